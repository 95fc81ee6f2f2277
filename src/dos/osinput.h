// Keyboard, joystick and mouse input of the platform: its settings, the
// joystick code numbers, the start, stop and once-per-frame poll, the
// keyboard lights and the library seam behind the services of osd_input.h.
// State is read from the input library's arrays (`key`, `joy`,
// `num_joysticks`, `mouse_b`).
#pragma once
#include "osd_input.h"

#include <cstdint>

// Input settings, filled by the options reader before the game starts.
extern int use_mouse;
extern int joystick;       // library joystick type: 0 none, -1 autodetect, else a packed identifier
extern int use_hotrod;     // keyboard layout: 0 plain, 1 "hotrod", 2 "hotrodse"

// Joystick codes: joystick 1-7 in bits 0-2, stick 1-based in bits 3-7,
// axis (or button) 1-based in bits 8-13, direction 1 (towards the low end)
// or 2 in bits 14-15; buttons have stick 0 and no direction. Mouse buttons
// are stick 0 with direction 1: 0x4001 | n << 8, n = 1-3 for the first
// mouse and 4-6 for the second.
constexpr unsigned joy_axis_code(int joystick, int stick, int axis, int direction)
{
    return unsigned(joystick) | unsigned(stick) << 3 | unsigned(axis) << 8 | unsigned(direction) << 14;
}
constexpr unsigned joy_button_code(int joystick, int button) { return unsigned(joystick) | unsigned(button) << 8; }
constexpr unsigned mouse_button_code(int n) { return 0x4001u | unsigned(n) << 8; }
inline constexpr int max_listed_joysticks = 7;

// Starts the keyboard, the joystick of the configured type (with its
// calibration data, kept in the settings file's section "joystick") and the
// mouse; an input that cannot be installed is
// logged and reads as never pressed. 0.
int msdos_init_input();
void msdos_shutdown_input();
// Once per frame: polls the keyboard when the library needs it, takes the
// snapshot of the key states the next frame reads (with the keys pressed
// since the last poll), and polls the joysticks.
void msdos_poll_input();

// Rebuilds the joystick list from the library's joystick state.
void build_joystick_list();

// The keyboard lights: the library's lock flags (0x100 scroll, 0x200 num,
// 0x400 caps).
void platform_set_leds(int flags);

// The library calls behind the inputs that are functions rather than state
// arrays; tests replace them.
struct input_library {
    int (*install_keyboard)();
    void (*remove_keyboard)();
    int (*install_joystick)(int type);
    void (*remove_joystick)();
    int (*load_joystick_data)(const char *file);
    int (*save_joystick_data)(const char *file);
    const char *(*calibrate_joystick_name)(int n);
    int (*calibrate_joystick)(int n);
    int (*install_mouse)();
    void (*get_mouse_mickeys)(int *x, int *y);
    int (*keypressed)();
    int (*readkey)();
    void (*clear_keybuf)();
    void (*set_leds)(int flags);
};
extern input_library input_lib;
// The library's own calls.
extern const input_library allegro_input_library;
