// Provisional platform input: the key and joystick lists exist, with their
// names and standard codes; keys, joystick directions and buttons and mouse
// buttons are read from the library's state arrays, but no analog stick or
// mouse moves. The platform input layer replaces these bodies.
#include "dos/osinput.h"

#include "pc/window.h"

#include <allegro.h>
#include <cstdio>
#include <string>
#include <vector>

int use_mouse = 1;
int joystick = 0;
int use_hotrod = 0;

static const KeyboardInfo key_list[] = {
    {"A", KEY_A, KEYCODE_A}, {"B", KEY_B, KEYCODE_B}, {"C", KEY_C, KEYCODE_C},
    {"D", KEY_D, KEYCODE_D}, {"E", KEY_E, KEYCODE_E}, {"F", KEY_F, KEYCODE_F},
    {"G", KEY_G, KEYCODE_G}, {"H", KEY_H, KEYCODE_H}, {"I", KEY_I, KEYCODE_I},
    {"J", KEY_J, KEYCODE_J}, {"K", KEY_K, KEYCODE_K}, {"L", KEY_L, KEYCODE_L},
    {"M", KEY_M, KEYCODE_M}, {"N", KEY_N, KEYCODE_N}, {"O", KEY_O, KEYCODE_O},
    {"P", KEY_P, KEYCODE_P}, {"Q", KEY_Q, KEYCODE_Q}, {"R", KEY_R, KEYCODE_R},
    {"S", KEY_S, KEYCODE_S}, {"T", KEY_T, KEYCODE_T}, {"U", KEY_U, KEYCODE_U},
    {"V", KEY_V, KEYCODE_V}, {"W", KEY_W, KEYCODE_W}, {"X", KEY_X, KEYCODE_X},
    {"Y", KEY_Y, KEYCODE_Y}, {"Z", KEY_Z, KEYCODE_Z},
    {"0", KEY_0, KEYCODE_0}, {"1", KEY_1, KEYCODE_1}, {"2", KEY_2, KEYCODE_2},
    {"3", KEY_3, KEYCODE_3}, {"4", KEY_4, KEYCODE_4}, {"5", KEY_5, KEYCODE_5},
    {"6", KEY_6, KEYCODE_6}, {"7", KEY_7, KEYCODE_7}, {"8", KEY_8, KEYCODE_8},
    {"9", KEY_9, KEYCODE_9},
    {"0 PAD", KEY_0_PAD, KEYCODE_0_PAD}, {"1 PAD", KEY_1_PAD, KEYCODE_1_PAD},
    {"2 PAD", KEY_2_PAD, KEYCODE_2_PAD}, {"3 PAD", KEY_3_PAD, KEYCODE_3_PAD},
    {"4 PAD", KEY_4_PAD, KEYCODE_4_PAD}, {"5 PAD", KEY_5_PAD, KEYCODE_5_PAD},
    {"6 PAD", KEY_6_PAD, KEYCODE_6_PAD}, {"7 PAD", KEY_7_PAD, KEYCODE_7_PAD},
    {"8 PAD", KEY_8_PAD, KEYCODE_8_PAD}, {"9 PAD", KEY_9_PAD, KEYCODE_9_PAD},
    {"F1", KEY_F1, KEYCODE_F1}, {"F2", KEY_F2, KEYCODE_F2}, {"F3", KEY_F3, KEYCODE_F3},
    {"F4", KEY_F4, KEYCODE_F4}, {"F5", KEY_F5, KEYCODE_F5}, {"F6", KEY_F6, KEYCODE_F6},
    {"F7", KEY_F7, KEYCODE_F7}, {"F8", KEY_F8, KEYCODE_F8}, {"F9", KEY_F9, KEYCODE_F9},
    {"F10", KEY_F10, KEYCODE_F10}, {"F11", KEY_F11, KEYCODE_F11}, {"F12", KEY_F12, KEYCODE_F12},
    {"ESC", KEY_ESC, KEYCODE_ESC}, {"~", KEY_TILDE, KEYCODE_TILDE},
    {"-", KEY_MINUS, KEYCODE_MINUS}, {"=", KEY_EQUALS, KEYCODE_EQUALS},
    {"BKSPACE", KEY_BACKSPACE, KEYCODE_BACKSPACE}, {"TAB", KEY_TAB, KEYCODE_TAB},
    {"[", KEY_OPENBRACE, KEYCODE_OPENBRACE}, {"]", KEY_CLOSEBRACE, KEYCODE_CLOSEBRACE},
    {"ENTER", KEY_ENTER, KEYCODE_ENTER}, {";", KEY_COLON, KEYCODE_COLON},
    {":", KEY_QUOTE, KEYCODE_QUOTE}, {"\\", KEY_BACKSLASH, KEYCODE_BACKSLASH},
    {"<", KEY_BACKSLASH2, KEYCODE_BACKSLASH2}, {",", KEY_COMMA, KEYCODE_COMMA},
    {".", KEY_STOP, KEYCODE_STOP}, {"/", KEY_SLASH, KEYCODE_SLASH},
    {"SPACE", KEY_SPACE, KEYCODE_SPACE}, {"INS", KEY_INSERT, KEYCODE_INSERT},
    {"DEL", KEY_DEL, KEYCODE_DEL}, {"HOME", KEY_HOME, KEYCODE_HOME},
    {"END", KEY_END, KEYCODE_END}, {"PGUP", KEY_PGUP, KEYCODE_PGUP},
    {"PGDN", KEY_PGDN, KEYCODE_PGDN}, {"LEFT", KEY_LEFT, KEYCODE_LEFT},
    {"RIGHT", KEY_RIGHT, KEYCODE_RIGHT}, {"UP", KEY_UP, KEYCODE_UP},
    {"DOWN", KEY_DOWN, KEYCODE_DOWN}, {"/ PAD", KEY_SLASH_PAD, KEYCODE_SLASH_PAD},
    {"* PAD", KEY_ASTERISK, KEYCODE_ASTERISK}, {"- PAD", KEY_MINUS_PAD, KEYCODE_MINUS_PAD},
    {"+ PAD", KEY_PLUS_PAD, KEYCODE_PLUS_PAD}, {". PAD", KEY_DEL_PAD, KEYCODE_DEL_PAD},
    {"ENTER PAD", KEY_ENTER_PAD, KEYCODE_ENTER_PAD}, {"PRTSCR", KEY_PRTSCR, KEYCODE_PRTSCR},
    {"PAUSE", KEY_PAUSE, KEYCODE_PAUSE}, {"LSHIFT", KEY_LSHIFT, KEYCODE_LSHIFT},
    {"RSHIFT", KEY_RSHIFT, KEYCODE_RSHIFT}, {"LCTRL", KEY_LCONTROL, KEYCODE_LCONTROL},
    {"RCTRL", KEY_RCONTROL, KEYCODE_RCONTROL}, {"ALT", KEY_ALT, KEYCODE_LALT},
    {"ALTGR", KEY_ALTGR, KEYCODE_RALT}, {"SCRLOCK", KEY_SCRLOCK, KEYCODE_SCRLOCK},
    {"NUMLOCK", KEY_NUMLOCK, KEYCODE_NUMLOCK}, {"CAPSLOCK", KEY_CAPSLOCK, KEYCODE_CAPSLOCK},
    {"LWIN", KEY_LWIN, CODE_OTHER}, {"RWIN", KEY_RWIN, CODE_OTHER}, {"MENU", KEY_MENU, CODE_OTHER},
    {nullptr, 0, 0},
};

// Platform joystick codes: joystick j (0-3), stick, axis and direction, or
// button, packed into one number; mouse buttons come first.
static std::vector<std::string> joy_names;
static std::vector<JoystickInfo> joy_list;

template <typename... Args>
static std::string row_name(const char *fmt, Args... args)
{
    char text[64];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

static void build_joystick_list()
{
    joy_names.clear();
    joy_list.clear();
    joy_names.reserve(64);
    auto add = [](std::string name, unsigned code, input_code standard) {
        joy_names.push_back(std::move(name));
        joy_list.push_back({nullptr, code, standard});
    };
    for (int mouse = 1; mouse <= 2; mouse++)
        for (int b = 1; b <= 3; b++)
            add(row_name("MOUSE%d B%d", mouse, b), 0x10000u | (mouse << 4) | b,
                CODE_OTHER);
    for (int j = 1; j <= 4; j++) {
        static const char *const dirs[2] = {"-", "+"};
        for (int axis = 1; axis <= 2; axis++)
            for (int d = 0; d < 2; d++) {
                input_code standard = JOYCODE(j, axis == 1 ? d : 2 + d);
                add(row_name("J%d Stick Axis %d %s", j, axis, dirs[d]),
                    0x20000u | (j << 8) | (axis << 4) | d, standard);
            }
        for (int b = 1; b <= 6; b++)
            add(row_name("J%d B%d", j, b), 0x30000u | (j << 8) | b, JOYCODE(j, 3 + b));
    }
    for (std::size_t i = 0; i < joy_list.size(); i++)
        joy_list[i].name = joy_names[i].c_str();
    joy_list.push_back({nullptr, 0, 0});
}

int msdos_init_input()
{
    build_joystick_list();
    return 0;
}
void msdos_shutdown_input() {}

const KeyboardInfo *osd_get_key_list() { return key_list; }
const JoystickInfo *osd_get_joystick_list()
{
    if (joy_list.empty())
        build_joystick_list();
    return joy_list.data();
}
// The display window's close button reads as ESC, the key that ends a run.
int osd_is_key_pressed(unsigned keycode)
{
    if (keycode == KEY_ESC && pc::window_close_requested())
        return 1;
    return keycode < KEY_MAX && key[keycode];
}

// Provisional: the keyboard buffer is not read yet.
int osd_read_key(int) { return 0; }

int osd_is_joystick_pressed(unsigned joycode)
{
    unsigned joystick = ((joycode >> 8) & 0xff) - 1, axis = ((joycode >> 4) & 0xf) - 1, low = joycode & 0xf;
    switch (joycode >> 16) {
    case 1:   // mouse buttons: the first mouse only
        return ((joycode >> 4) & 0xf) == 1 && (mouse_b & (1 << (low - 1))) != 0;
    case 2:
        if (joystick >= MAX_JOYSTICKS || axis >= MAX_JOYSTICK_AXIS)
            return 0;
        return low ? joy[joystick].stick[0].axis[axis].d2 : joy[joystick].stick[0].axis[axis].d1;
    case 3:
        if (joystick >= MAX_JOYSTICKS || low - 1 >= MAX_JOYSTICK_BUTTONS)
            return 0;
        return joy[joystick].button[low - 1].b;
    default:
        return 0;
    }
}
void osd_analog_joystick_read(int, int *x, int *y) { *x = *y = 0; }
void osd_trackball_read(int, int *dx, int *dy) { *dx = *dy = 0; }
void osd_customize_input_defaults(ik *) {}
// Provisional until the joystick calibration is built: no joystick asks.
int osd_joystick_needs_calibration() { return 0; }
