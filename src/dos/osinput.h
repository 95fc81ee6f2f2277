// Keyboard, joystick and mouse input of the platform.
#pragma once
#include "input.h"

#include <cstdint>

struct ik;   // default-input-table row (the input-port module's)

// Input settings, filled by the options reader before the game starts.
extern int use_mouse;
extern int joystick;       // Allegro joystick type: 0 none, -1 autodetect, else a packed identifier
extern int use_hotrod;     // keyboard layout: 0 plain, 1 HotRod, 2 HotRod SE

// A row of the platform's key or joystick list; a list ends with a row
// whose name is null.
struct KeyboardInfo {
    const char *name;
    unsigned code;            // platform code
    input_code standardcode;  // standard input_code, or CODE_OTHER
};
using JoystickInfo = KeyboardInfo;

int msdos_init_input();
void msdos_shutdown_input();

const KeyboardInfo *osd_get_key_list();
const JoystickInfo *osd_get_joystick_list();
int osd_is_key_pressed(unsigned keycode);
// The next character of the keyboard buffer (after emptying it when flush
// is set), 0 when there is none.
int osd_read_key(int flush);
int osd_is_joystick_pressed(unsigned joycode);
void osd_analog_joystick_read(int player, int *analog_x, int *analog_y);
void osd_trackball_read(int player, int *deltax, int *deltay);
void osd_customize_input_defaults(ik *defaults);
// 1 when a joystick asks to be calibrated from the setup menu.
int osd_joystick_needs_calibration();
