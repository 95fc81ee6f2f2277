// The machine record of the running game, the life cycle's state, the
// once-per-frame step and the small services other modules call while a
// game runs. Kept apart from the start and stop of the machine (xobu.cpp),
// so that a module that needs only these does not bring in the whole
// machine and the game list.
#include "xobu.h"

#include "artwork.h"
#include "cheat.h"
#include "cpuexec.h"
#include "osd_video.h"
#include "palette.h"
#include "profiler.h"
#include "sndintrf.h"
#include "usrintrf.h"

#include <cstdarg>
#include <cstdio>

static machine_record the_machine;
machine_record *Machine = &the_machine;

FakeFileHandle *record_file;
FakeFileHandle *playback_file;
int debug_active;
osd_bitmap *shown_bitmap;
int settings_loaded;
std::uint32_t led_status;
int full_refresh_pending;
int startup_message_printed;
int frames_until_quit;
void (*update_video_hook)();

namespace {
bool frame_own_update;   // frame_update's own call of update_video_and_audio
}

std::size_t spriteram_size, spriteram_2_size;
unsigned char *buffered_spriteram, *buffered_spriteram_2;
std::uint16_t *buffered_spriteram16, *buffered_spriteram16_2;
std::uint32_t *buffered_spriteram32, *buffered_spriteram32_2;

void startup_message(const char *fmt, ...)
{
    if (startup_message_printed)
        return;
    startup_message_printed = 1;
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
}

int frame_update()
{
    profiler_mark(PROFILER_SOUND);
    sound_update();
    profiler_mark(PROFILER_END);
    if (!osd_skip_this_frame())
        draw_screen();
    if (handle_user_interface(shown_bitmap))
        return 1;
    if (frames_until_quit > 0 && --frames_until_quit == 0)
        return 1;
    frame_own_update = true;
    update_video_and_audio();
    frame_own_update = false;
    if (Machine->drv->video_eof)
        Machine->drv->video_eof();
    return 0;
}

void draw_screen()
{
    if (full_refresh_pending)
        osd_mark_dirty(Machine->ui_x, Machine->ui_y, Machine->ui_x + Machine->ui_width - 1,
                       Machine->ui_y + Machine->ui_height - 1);
    profiler_mark(PROFILER_VIDEO);
    if (Machine->drv->video_update)
        Machine->drv->video_update(Machine->screen_bitmap, full_refresh_pending);
    profiler_mark(PROFILER_END);
    if (artwork_backdrop || artwork_overlay)
        artwork_draw(artwork_bitmap, Machine->screen_bitmap, full_refresh_pending);
    full_refresh_pending = 0;
    palette_post_screen_update();
}

void update_video_and_audio()
{
    if (update_video_hook)
        update_video_hook();
    osd_update_frame(shown_bitmap, Machine->debug_bitmap, led_status);
    // A waiting loop of the interface (the graphics viewer, the pause, a
    // key wait) shows frames of its own while the machine runs: they count
    // towards the frame limit, whose end asks the run to quit, which also
    // ends the wait.
    if (!frame_own_update && frames_until_quit > 1 && cpu_running() && --frames_until_quit == 1)
        cpu_request_quit(false);
}

void schedule_full_refresh()
{
    full_refresh_pending = 1;
}

int highscore_enabled()
{
    return record_file || playback_file || cheat_used ? 0 : 1;
}

void set_led_status(int num, int state)
{
    std::uint32_t bit = 1u << (num & 31);
    if (state)
        led_status |= bit;
    else
        led_status &= ~bit;
}
