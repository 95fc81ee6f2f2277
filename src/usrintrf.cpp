// The per-frame user interface: snapshots, cheats, the setup menu, the
// on-screen display, reset, save and load of states, pause and single step,
// the message line, the profiler and the graphics viewer. Every wait (a
// state key, the pause) goes round through update_video_and_audio, so the
// display stays live and the input devices are polled.
#include "usrintrf.h"

#include "cheat.h"
#include "common.h"
#include "cpuexec.h"
#include "osd_options.h"

#include "osd_sound.h"
#include "osd_video.h"
#include "input.h"
#include "inptport.h"
#include "profiler.h"
#include "ui_menu.h"
#include "ui_sliders.h"
#include "xobu.h"

namespace {

int setup_selected = 0;   // setup-menu state
int osd_selected = 0;     // on-screen-display state
int single_step = 0;
int show_profiler = 0;

bool shift_held() { return code_pressed(KEYCODE_LSHIFT) || code_pressed(KEYCODE_RSHIFT); }

// The setup menu's part of a frame: 1 when the user quits.
int setup_menu_frame(osd_bitmap *bitmap)
{
    if (setup_selected == 0 && input_ui_pressed(IPT_UI_CANCEL))
        return 1;
    if (setup_selected == 0 && input_ui_pressed(IPT_UI_CONFIGURE)) {
        setup_selected = -1;
        if (osd_selected != 0) {
            osd_selected = 0;
            schedule_full_refresh();
        }
    }
    if (setup_selected != 0)
        setup_selected = setup_menu(bitmap, setup_selected);
    return 0;
}

void onscreen_display_frame(osd_bitmap *bitmap)
{
    if (options.debug)
        return;
    if (osd_selected == 0 && input_ui_pressed(IPT_UI_ON_SCREEN_DISPLAY)) {
        osd_selected = -1;
        if (setup_selected != 0) {
            setup_selected = 0;
            schedule_full_refresh();
        }
    }
    if (osd_selected != 0)
        osd_selected = onscreen_display(bitmap, osd_selected);
}

// The name character of a state key: "a"-"z" for A-Z, "0"-"9" for the
// digits of the main row and the keypad; 0 for any other key.
int state_name_of(input_code code)
{
    if (code >= KEYCODE_A && code <= KEYCODE_Z)
        return 'a' + int(code - KEYCODE_A);
    if (code >= KEYCODE_0 && code <= KEYCODE_9)
        return '0' + int(code - KEYCODE_0);
    if (code >= KEYCODE_0_PAD && code <= KEYCODE_9_PAD)
        return '0' + int(code - KEYCODE_0_PAD);
    return 0;
}

// Waits, frame by frame, for the key that names the state to save or load
// and schedules the job; UI Cancel gives up. A key that names no state is
// refused and the wait goes on; several keys at once start it again.
void state_key_wait(int kind)
{
    osd_sound_enable(0);
    osd_pause(1);
    input_sequence seq;
    seq_clear(&seq);
    seq_record_start();
    int name = 0;
    for (;;) {
        update_video_and_audio();
        if (cpu_quit_pending())
            break;
        const int result = seq_record_step(&seq, 1);
        if (result == 1)
            break;
        if (result != 0)
            continue;
        int codes = 0;
        while (codes < SEQ_MAX && seq[codes] != CODE_NONE)
            codes++;
        if (codes == 1)
            name = state_name_of(seq[0]);
        if (name)
            break;
        seq_clear(&seq);
        seq_record_start();
    }
    osd_pause(0);
    osd_sound_enable(1);
    if (name)
        cpu_schedule_state(kind, name);
}

// The pause: 1 when the user quits from the menu while paused.
int pause_loop(osd_bitmap *bitmap)
{
    while (!input_ui_pressed(IPT_UI_PAUSE)) {
        if (!osd_skip_this_frame())
            draw_screen();
        if (input_ui_pressed(IPT_UI_SNAPSHOT))
            osd_save_snapshot(bitmap);
        if (setup_menu_frame(bitmap) || cpu_quit_pending())
            return 1;
        onscreen_display_frame(bitmap);
        if (ui_message.frames > 0)
            ui_display_message_line(bitmap, ui_message.text);
        update_video_and_audio();
    }
    if (shift_held()) {
        single_step = 1;
    } else {
        single_step = 0;
        osd_pause(0);
        osd_sound_enable(1);
    }
    return 0;
}

} // namespace

void ui_init()
{
    setup_menu_init();
    onscreen_display_init();
    setup_selected = 0;
    osd_selected = 0;
    single_step = 0;
    show_profiler = 0;
    ui_reset_orientation_nesting();
    snapshot_no = 0;
}

int handle_user_interface(osd_bitmap *bitmap)
{
    if (input_ui_pressed(IPT_UI_SNAPSHOT))
        osd_save_snapshot(bitmap);

    if (options.cheat)
        cheat_update(bitmap);

    if (setup_menu_frame(bitmap))
        return 1;
    onscreen_display_frame(bitmap);

    if (input_ui_pressed(IPT_UI_RESET_MACHINE))
        machine_reset();

    const int load = input_ui_pressed(IPT_UI_LOAD_STATE);
    const int save = input_ui_pressed(IPT_UI_SAVE_STATE);
    if (load || save)
        state_key_wait(load ? 2 : 1);

    if (single_step || input_ui_pressed(IPT_UI_PAUSE)) {
        if (!single_step) {
            osd_sound_enable(0);
            osd_pause(1);
        }
        if (pause_loop(bitmap))
            return 1;
    }

    if (ui_message.frames > 0) {
        ui_display_message_line(bitmap, ui_message.text);
        if (--ui_message.frames == 0)
            schedule_full_refresh();
    }

    if (input_ui_pressed(IPT_UI_SHOW_PROFILER)) {
        show_profiler ^= 1;
        if (show_profiler) {
            profiler_start();
        } else {
            profiler_stop();
            schedule_full_refresh();
        }
    }
    if (show_profiler)
        profiler_show(bitmap);

    if (input_ui_pressed(IPT_UI_SHOW_GFX)) {
        osd_sound_enable(0);
        ui_show_gfx(bitmap);
        osd_sound_enable(1);
    }
    return 0;
}

int ui_setup_menu_state() { return setup_selected; }
void ui_set_setup_menu_state(int state) { setup_selected = state; }
int ui_onscreen_state() { return osd_selected; }
