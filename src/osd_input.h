// Keyboard, joystick and mouse input as the core reads it: the key and
// joystick code lists with their names, the pressed tests, analog sticks and
// trackballs, the default keys of the panel, and joystick calibration.
#pragma once
#include "input.h"

struct ik;   // default-input-table row (the input-port module's)

// A row of the platform's key or joystick list; a list ends with a row
// whose name is null.
struct KeyboardInfo {
    const char *name;
    unsigned code;            // platform code
    input_code standardcode;  // standard input_code, or CODE_OTHER
};
using JoystickInfo = KeyboardInfo;

const KeyboardInfo *osd_get_key_list();
const JoystickInfo *osd_get_joystick_list();

// The key's state in the last poll's snapshot.
int osd_is_key_pressed(unsigned keycode);
// The next character of the keyboard buffer (after emptying it when flush
// is set), 0 when there is none.
int osd_read_key(int flush);
int osd_is_joystick_pressed(unsigned joycode);
void osd_analog_joystick_read(int player, int *analog_x, int *analog_y);
void osd_trackball_read(int player, int *deltax, int *deltay);
void osd_customize_input_defaults(ik *defaults);

int osd_joystick_needs_calibration();
void osd_joystick_start_calibration();
// The text of the next calibration step, or null when all are done.
const char *osd_joystick_calibrate_next();
void osd_joystick_calibrate();
// Saves the calibration data into the settings file and writes it.
void osd_joystick_end_calibration();
