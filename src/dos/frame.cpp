#include "dos/frame.h"

#include "cpuexec.h"
#include "dos/blit.h"
#include "dos/dispmode.h"
#include "dos/osinput.h"
#include "dos/sound.h"
#include "dos/svga15k.h"
#include "osd_time.h"
#include "dos/video.h"
#include "driver.h"
#include "inptport.h"
#include "profiler.h"
#include "pc/gfx.h"
#include "pc/window.h"
#include "usrintrf.h"
#include "xobu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using table12 = std::array<std::array<std::uint8_t, 12>, 12>;

const table12 frameskip_table = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},
    {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
    {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
    {0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1},
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1},
    {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1},
    {0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
}};

const table12 frameskip_count_table = {{
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {2, 1, 1, 1, 1, 0, 2, 1, 1, 1, 1, 0},
    {2, 1, 1, 0, 2, 1, 1, 0, 2, 1, 1, 0},
    {2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0},
    {2, 0, 2, 1, 0, 2, 0, 2, 1, 0, 2, 0},
    {2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0},
    {2, 0, 2, 0, 0, 3, 0, 2, 0, 0, 3, 0},
    {3, 0, 0, 3, 0, 0, 3, 0, 0, 3, 0, 0},
    {4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0},
    {6, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0},
    {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

int throttle = 1;
int vector_updates = 0;   // vector-generator runs since the speed text last showed them
int throttle_at_start = 1;
int frameskip_counter = 0;
int frameskip_adjust = 0;
int speed = 100;
int shown_frame_rate = 0;
int showfps = 0, showfpstemp = 0;
int display_mode_changed = 0;
int (*frame_audio_step)() = msdos_update_audio;
void (*frame_text_out)(osd_bitmap *, const char *, int, int) = ui_text_at;

static bool started = false;         // the references below are set
static TICKER cycle_start = 0;       // ticker at the last counter-0 frame
static TICKER previous_call = 0;     // ticker at the previous update
static TICKER previous_retrace = 0;  // ticker after the last retrace wait
static std::int64_t previous_leds = -1;
static int rate_game_frames = 0, rate_drawn_frames = 0;

static double game_fps()
{
    if (Machine && Machine->drv && Machine->drv->frames_per_second > 0)
        return Machine->drv->frames_per_second;
    return video_fps > 0 ? video_fps : 60;
}
static TICKER frame_ticks(double frames) { return TICKER(double(ticks_per_sec) * frames / game_fps()); }

void frame_update_reset()
{
    frameskip_counter = 0;
    frameskip_adjust = 0;
    speed = 100;
    shown_frame_rate = 0;
    showfps = showfpstemp = 0;
    throttle = throttle_at_start;
    display_mode_changed = 0;
    started = false;
    previous_leds = -1;
    rate_game_frames = rate_drawn_frames = 0;
}

int osd_skip_this_frame() { return frameskip_table[frameskip][frameskip_counter]; }

// Ticks since the previous retrace, and waits for the next one while less
// than 10/11 of a frame passed (a display faster than the game shows each
// frame once).
static void wait_retraces()
{
    const double limit = game_fps() * 11 / 10;
    TICKER now;
    do {
        vsync();
        now = read_ticker();
    } while (now == previous_retrace || double(ticks_per_sec) / double(now - previous_retrace) > limit);
    previous_retrace = now;
}

static void restart_average() { frames_displayed = 0; }

static void draw_speed_text(osd_bitmap *bitmap)
{
    const int fps = int(std::lround(game_fps()));
    char text[80];
    std::snprintf(text, sizeof text, "%s%2d%4d%%%4d/%d fps", autoframeskip ? "auto" : "fskp", frameskip, speed,
                  ((12 - frameskip) * fps * speed + 600) / 1200, fps);
    const int w = Machine ? Machine->ui_width : 0, fw = Machine ? Machine->ui_font_width : 0;
    frame_text_out(bitmap, text, w - int(std::strlen(text)) * fw, 0);
    if (vector_game) {
        std::snprintf(text, sizeof text, " %d vector updates", vector_updates);
        frame_text_out(bitmap, text, w - int(std::strlen(text)) * fw, Machine ? Machine->ui_font_height : 0);
    }
}

static void automatic_frameskip()
{
    const int s = video_rate > 0 ? int(speed * game_fps() / video_rate) : speed;
    if (s >= 100) {
        if (++frameskip_adjust > 2) {
            frameskip_adjust = 0;
            frameskip = std::max(frameskip - 1, 0);
        }
    } else if (s <= 79) {
        frameskip_adjust -= (90 - s) / 5;
    } else if (frameskip <= 7) {
        frameskip_adjust -= 1;
    }
    while (frameskip_adjust <= -2) {
        frameskip_adjust += 2;
        frameskip = std::min(frameskip + 1, 11);
    }
}

void osd_update_frame(osd_bitmap *bitmap, osd_bitmap *debug_bitmap, std::uint32_t leds_status)
{
    // 1. Keyboard lights: LED 0 and 1 on num and caps lock, LED 2 on scroll lock.
    if (std::int64_t(leds_status) != previous_leds) {
        previous_leds = leds_status;
        platform_set_leds(int((leds_status & 3) << 9 | (leds_status & 4) << 6));
    }

    // 2. The debugger display.
    if (debug_bitmap && input_ui_pressed(IPT_UI_TOGGLE_DEBUGGER))
        osd_debugger_focus(!show_debugger);

    // 3. The throttle reference.
    TICKER now = read_ticker();
    if (!started) {
        started = true;
        cycle_start = now - frame_ticks(12);  // the first frame does not wait a whole cycle
        previous_call = now;
        previous_retrace = now;
    }
    if (display_mode_changed) {
        display_mode_changed = 0;
        cycle_start -= frame_ticks(3);
    }

    // 4. The audio step; after a late frame the audio does not wait for the
    // card, and the frame does not wait either.
    const bool late = throttle && now - previous_call > frame_ticks(2);
    previous_call = now;
    const int saved_throttle = throttle;
    if (late)
        throttle = 0;
    const int audio_ran = frame_audio_step ? frame_audio_step() : 0;
    throttle = saved_throttle;

    const int fs_down = input_ui_pressed(IPT_UI_FRAMESKIP_DEC);
    const int fs_up = input_ui_pressed(IPT_UI_FRAMESKIP_INC);

    // 5. The drawn frame.
    if (!frameskip_table[frameskip][frameskip_counter]) {
        if (input_ui_pressed(IPT_UI_SHOW_FPS)) {
            if (showfpstemp)
                showfpstemp = 0;
            else
                showfps ^= 1;
            schedule_full_refresh();
        }
        profiler_mark(PROFILER_IDLE);
        if (throttle) {
            if (video_sync) {
                wait_retraces();
            } else {
                if (wait_vsync)
                    vsync();
                if (!audio_ran && !late) {
                    const int so_far = frameskip_counter ? frameskip_counter : 12;
                    const TICKER target = cycle_start + frame_ticks(so_far);
                    while (read_ticker() < target) {
                    }
                }
            }
        }
        profiler_mark(PROFILER_END);
        now = read_ticker();

        frames_displayed++;
        if (frames_displayed == 20)
            start_time = now;
        if (frames_displayed >= 20)
            end_time = now;

        if (frameskip_counter == 0) {
            const TICKER cycle = now - cycle_start;
            if (cycle > 0)
                speed = int((double(ticks_per_sec) * 1200 / (double(cycle) * game_fps())) + 0.5);
            cycle_start = now;
        }

        rate_drawn_frames++;
        rate_game_frames += frameskip_count_table[frameskip][frameskip_counter];
        if (rate_game_frames >= int(std::lround(game_fps()))) {
            shown_frame_rate = rate_drawn_frames;
            rate_game_frames = rate_drawn_frames = 0;
        }

        if (!show_debugger && (showfps || showfpstemp)) {
            draw_speed_text(bitmap);
            if (showfpstemp && --showfpstemp == 0)
                schedule_full_refresh();
        }

        update_palette();
        profiler_mark(PROFILER_BLIT);
        if (show_debugger && debug_bitmap)
            update_screen_clear(debug_bitmap);
        else
            update_screen(bitmap);
        profiler_mark(PROFILER_END);
        if (use_dirty == 1)
            std::memset(dirty_grid, 0, sizeof dirty_grid);
        pc::display_present();
    }

    // 6. Automatic frame skipping, once a cycle.
    if (throttle && autoframeskip && frameskip_counter == 0)
        automatic_frameskip();

    // 7. Panning.
    int dx = 0, dy = 0;
    if (input_ui_pressed_repeat(IPT_UI_PAN_UP, 4))
        dy -= pan_step;
    if (input_ui_pressed_repeat(IPT_UI_PAN_DOWN, 4))
        dy += pan_step;
    if (input_ui_pressed_repeat(IPT_UI_PAN_LEFT, 4))
        dx -= pan_step;
    if (input_ui_pressed_repeat(IPT_UI_PAN_RIGHT, 4))
        dx += pan_step;
    if (dx || dy)
        pan_display(dx, dy);

    // 8. The frame-skip and throttle keys.
    if (fs_up || fs_down) {
        if (fs_up) {
            if (autoframeskip) {
                autoframeskip = 0;
                frameskip = 0;
            } else if (frameskip == 11) {
                autoframeskip = 1;
            } else {
                frameskip++;
            }
        } else {
            if (autoframeskip) {
                autoframeskip = 0;
                frameskip = 11;
            } else if (frameskip == 0) {
                autoframeskip = 1;
            } else {
                frameskip--;
            }
        }
        if (!showfps)
            showfpstemp = 2 * int(std::lround(game_fps()));
        restart_average();
    }
    if (input_ui_pressed(IPT_UI_THROTTLE)) {
        throttle ^= 1;
        restart_average();
    }

    if (wait_interlace && interlace)
        interlace_sync();

    // 9. The counter and the input poll.
    frameskip_counter = (frameskip_counter + 1) % 12;
    msdos_poll_input();

    // A window that went away, or its close button, ends the run here, by
    // its normal path, like a quit asked for from outside (whatever menu or
    // wait is open: there the close button's Esc would only leave the menu or
    // count as the awaited key).
    if (pc::window_close_requested())
        cpu_request_quit(false);
}
