// The on-screen sliders. Volumes and overclock are kept as whole numbers
// (dB, level, percent); gamma and vector intensity move on a 0.05 grid and
// are rounded back onto it after each step so that repeated steps do not
// drift past a limit.
#include "ui_sliders.h"

#include "chips/vector.h"
#include "cpuintrf.h"
#include "osd_options.h"
#include "osd_sound.h"
#include "osd_video.h"
#include "input.h"
#include "inptport.h"
#include "sound/mixer.h"
#include "timer.h"
#include "ui_draw.h"
#include "ui_text.h"
#include "xobu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Keeps the list of sliders for the running machine and handles the open display one frame at a
// time. onscreen_display_init must run first, because it fills the table that onscreen_display
// indexes. Each frame, onscreen_display turns the UI keys into a selection and an increment, then
// calls the selected slider's procedure. That procedure reads its setting from the sound, video,
// timer or vector code, changes and writes it back only when the increment is nonzero, and hands a
// text and two percentages to onscreen_display_slider for drawing.
slider_entry sliders[MAX_SLIDERS];
int slider_count = 0;
int remembered_slider = 0;

// The levels of all channels when the current run of relative changes began.
int relative_levels[MIXER_MAX_CHANNELS];
// While true, relative_levels is the fixed base for Alt changes. An absolute volume change or a
// new init clears it, so the next Alt change takes fresh levels.
bool relative_snapshot = false;

void add_slider(slider_proc proc, int arg)
{
    // Entries past MAX_SLIDERS are dropped silently. With very many channels and CPUs, the sliders
    // added last, such as gamma, would be the ones to go.
    if (slider_count < MAX_SLIDERS)
        sliders[slider_count++] = {proc, arg};
}

bool shift_held() { return code_pressed(KEYCODE_LSHIFT) || code_pressed(KEYCODE_RSHIFT); }
bool control_held() { return code_pressed(KEYCODE_LCONTROL) || code_pressed(KEYCODE_RCONTROL); }
bool alt_held() { return code_pressed(KEYCODE_LALT) || code_pressed(KEYCODE_RALT); }

// Rounds to hundredths, not to multiples of 0.05: 1.02 plus a step becomes 1.07, while a value
// that starts on a multiple of 0.05 stays on one.
float on_grid(float v) { return std::round(v * 100.0f) / 100.0f; }

} // namespace

void onscreen_display_init()
{
    slider_count = 0;
    remembered_slider = 0;
    relative_snapshot = false;
    if (Machine->sample_rate) {
        add_slider(onscreen_master_volume, 0);
        // Names are looked up only here, so the mixer channels must be set up before init runs.
        for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
            if (mixer_get_name(ch))
                add_slider(onscreen_channel_volume, ch);
    }
    if (options.cheat)
        for (int cpu = 0; cpu < cpu_get_total(); cpu++)
            add_slider(onscreen_overclock_slider, cpu);
    add_slider(onscreen_brightness, 0);
    add_slider(onscreen_gamma, 0);
    if (Machine->drv->video_attributes & VIDEO_TYPE_VECTOR)
        add_slider(onscreen_vector_intensity_slider, 0);
}

int onscreen_slider_count() { return slider_count; }
const slider_entry *onscreen_sliders() { return sliders; }

int onscreen_display(osd_bitmap *bitmap, int selected)
{
    // Besides closing an empty display, this keeps the modulo operations below from dividing by
    // zero.
    if (slider_count == 0)
        return 0;
    // The state is one more than the table index, which leaves 0 free to mean closed: state 3
    // selects index 2.
    int s = selected == -1 ? remembered_slider : selected - 1;
    if (s < 0 || s >= slider_count)
        s = 0;
    int increment = 0;
    if (input_ui_pressed_repeat(IPT_UI_LEFT, 8))
        increment = -1;
    if (input_ui_pressed_repeat(IPT_UI_RIGHT, 8))
        increment = 1;
    if (input_ui_pressed_repeat(IPT_UI_DOWN, 8))
        s = (s + 1) % slider_count;
    // Adding the count first keeps the left operand of % from going negative: with 8 sliders,
    // index 0 moves to 7.
    if (input_ui_pressed_repeat(IPT_UI_UP, 8))
        s = (s + slider_count - 1) % slider_count;
    // Runs after the selection has moved, so an increment in the same frame goes to the newly
    // selected slider.
    sliders[s].proc(bitmap, increment, sliders[s].arg);
    // Stored before the close check, so that reopening with -1 returns to this slider.
    remembered_slider = s;
    if (input_ui_pressed(IPT_UI_ON_SCREEN_DISPLAY)) {
        schedule_full_refresh();
        return 0;
    }
    return s + 1;
}

void onscreen_display_slider(osd_bitmap *bitmap, const char *text, int percent, int default_percent)
{
    const int W = Machine->ui_width, H = Machine->ui_height;
    const int fw = Machine->ui_font_width, fh = Machine->ui_font_height;
    const int cols = (W / fw) * 19 / 20;
    // The box is three text rows high and ends half a row above the bottom: with a font height of
    // 8 it spans H - 28 to H - 4.
    ui_draw_box(bitmap, (W - cols * fw) / 2, H - 7 * fh / 2, cols * fw, 3 * fh);
    ui_draw_slider_bar(bitmap, (W - (cols - 1) * fw) / 2, H - 3 * fh, (cols - 1) * fw, fh, percent,
                       default_percent);
    const display_text list[2] = {{text, 0, (W - int(std::strlen(text)) * fw) / 2, H - 2 * fh + 2},
                                  {nullptr, 0, 0, 0}};
    ui_display_text(bitmap, list);
}

void onscreen_master_volume(osd_bitmap *bitmap, int increment, int)
{
    int attenuation = osd_get_master_volume();
    if (increment) {
        attenuation = std::clamp(attenuation + increment, -32, 0);
        osd_set_master_volume(attenuation);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %3ddB", ui_get_string(UIS_VOLUME), attenuation);
    // Maps -32..0 dB onto 0..100, multiplying before the division to keep precision: -16 gives
    // 1600 / 32 = 50.
    onscreen_display_slider(bitmap, text, (attenuation * 100 + 3200) / 32, 100);
}

void onscreen_channel_volume(osd_bitmap *bitmap, int increment, int channel)
{
    const int step = control_held() ? 1 : 5;
    const bool all = shift_held();
    char text[128];
    // Alt is tested first, so it wins over Shift when both are held.
    if (alt_held()) {
        if (increment) {
            if (!relative_snapshot) {
                for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
                    relative_levels[ch] = mixer_get_mixing_level(ch);
                relative_snapshot = true;
            }
            const int base = relative_levels[channel];
            // The new level is divided by the snapshot level, not the current one, so truncation
            // does not build up over repeated steps. From a base of 50, one step of 5 gives 55 /
            // 50 = 1.1, which takes a channel at 80 to 88. A base of 0 cannot be scaled, so the
            // ratio stays 1.
            const float ratio =
                base == 0 ? 1.0f : float(mixer_get_mixing_level(channel) + step * increment) / float(base);
            bool fits = true;
            for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
                if (mixer_get_name(ch)) {
                    const float v = relative_levels[ch] * ratio;
                    if (v < 0 || v > 100)
                        fits = false;
                }
            // If one named channel would leave 0..100, no channel changes; clamping it alone would
            // spoil the balance between them.
            if (fits)
                for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
                    mixer_set_mixing_level(ch, int(relative_levels[ch] * ratio));
        }
        std::snprintf(text, sizeof text, "%s %s %3d%%", ui_get_string(UIS_ALL_CHANNELS),
                      ui_get_string(UIS_RELATIVE), mixer_get_mixing_level(channel));
    } else {
        if (increment) {
            relative_snapshot = false;
            const int level = std::clamp(mixer_get_mixing_level(channel) + step * increment, 0, 100);
            if (all)
                for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
                    mixer_set_mixing_level(ch, level);
            else
                mixer_set_mixing_level(channel, level);
        }
        std::snprintf(text, sizeof text, "%s %s %3d%%",
                      all ? ui_get_string(UIS_ALL_CHANNELS) : mixer_get_name(channel),
                      ui_get_string(UIS_VOLUME), mixer_get_mixing_level(channel));
    }
    onscreen_display_slider(bitmap, text, mixer_get_mixing_level(channel),
                            mixer_get_default_mixing_level(channel));
}

void onscreen_overclock_slider(osd_bitmap *bitmap, int increment, int cpu)
{
    const int step = control_held() ? 1 : 5;
    const bool all = shift_held();
    // Rounded because a factor such as 0.29 times 100 can land just below 29 and would truncate to
    // 28.
    int percent = int(std::lround(timer_get_overclock(cpu) * 100));
    if (increment) {
        // The lower limit of 1 keeps the factor above zero. It can also shift the steps: 5 goes
        // down to 1, then up to 6.
        percent = std::clamp(percent + step * increment, 1, 200);
        // With Shift, every CPU takes the selected CPU's new percentage rather than a step from
        // its own.
        if (all)
            for (int c = 0; c < cpu_get_total(); c++)
                timer_set_overclock(c, percent / 100.0);
        else
            timer_set_overclock(cpu, percent / 100.0);
    }
    char text[128];
    if (all)
        std::snprintf(text, sizeof text, "%s %s %3d%%", ui_get_string(UIS_ALL_CPUS),
                      ui_get_string(UIS_OVERCLOCK), percent);
    else
        std::snprintf(text, sizeof text, "%s %s%d %3d%%", ui_get_string(UIS_OVERCLOCK),
                      ui_get_string(UIS_CPU), cpu, percent);
    // Halving fits 1..200 onto the bar, so normal speed, 100, sits on the tick at 50.
    onscreen_display_slider(bitmap, text, percent / 2, 50);
}

void onscreen_brightness(osd_bitmap *bitmap, int increment, int)
{
    int value = osd_get_brightness();
    if (increment) {
        value = std::clamp(value + 5 * increment, 0, 100);
        osd_set_brightness(value);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %3d%%", ui_get_string(UIS_BRIGHTNESS), value);
    onscreen_display_slider(bitmap, text, value, 100);
}

void onscreen_gamma(osd_bitmap *bitmap, int increment, int)
{
    float value = osd_get_gamma();
    if (increment) {
        // Rounding comes before the clamp, so the stored value cannot end up outside the limits.
        value = std::clamp(on_grid(value + 0.05f * float(increment)), 0.5f, 2.0f);
        osd_set_gamma(value);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %1.2f", ui_get_string(UIS_GAMMA), double(value));
    // Gamma 1.0 gives 33.3, truncated to 33 to match the tick. The small addition keeps a result
    // just under a whole number from losing a percent.
    onscreen_display_slider(bitmap, text, int((value - 0.5f) * 100 / 1.5f + 0.0001f), 33);
}

void onscreen_vector_intensity_slider(osd_bitmap *bitmap, int increment, int)
{
    float value = vector_get_intensity();
    if (increment) {
        value = std::clamp(on_grid(value + 0.05f * float(increment)), 0.5f, 3.0f);
        vector_set_intensity(value);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %1.2f", ui_get_string(UIS_VECTOR_INTENSITY), double(value));
    // The range of 0.5 to 3.0 is 2.5 wide, so an intensity of 1.5 falls on the tick at 40.
    onscreen_display_slider(bitmap, text, int((value - 0.5f) * 100 / 2.5f + 0.0001f), 40);
}
