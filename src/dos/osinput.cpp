/*
 * Turns Allegro's keyboard, joystick and mouse state into answers to the program's questions about
 * keys, joystick codes and motion. msdos_init_input installs the devices and builds the joystick
 * list. After that msdos_poll_input refreshes a key snapshot once per poll, which
 * osd_is_key_pressed reads, while joystick and mouse queries read the library's arrays directly.
 * Calls that can be replaced go through input_lib. Calibration shares one joystick index: start
 * resets it, next and calibrate alternate until next returns null, and end stores the result in
 * the settings.
 */
#include "dos/osinput.h"

#include "dos/cfgfile.h"
#include "dos/config.h"
#include "osd_log.h"
#include "inptport.h"
#include "pc/dpmi.h"
#include "pc/window.h"

#include <algorithm>
#include <allegro.h>
#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int use_mouse = 1;
int joystick = 0;
int use_hotrod = 0;

// True only between a successful install and the shutdown; reading typed keys, setting the lights
// and polling the keyboard all depend on it.
static bool keyboard_on = false;
static bool mouse_on = false;
// Set once by msdos_init_input; without it the second mouse's buttons and motion are not asked
// for.
static bool second_mouse = false;

// The installs need the library started (a test program may not start it);
// without it they fail like the driverless system's.
static bool library_started() { return system_driver != nullptr; }
static int call_install_keyboard() { return library_started() ? install_keyboard() : -1; }
static int call_install_joystick(int type) { return library_started() ? install_joystick(type) : -1; }
static int call_load_joystick_data(const char *file) { return library_started() ? load_joystick_data(file) : -1; }
static int call_keypressed() { return keypressed(); }
static int call_readkey() { return readkey(); }
static int call_install_mouse() { return library_started() ? install_mouse() : -1; }
// The lights belong to the keyboard driver.
static void call_set_leds(int flags)
{
    // Without the driver the request is dropped, so callers of platform_set_leds need no check of
    // their own.
    if (keyboard_on)
        set_leds(flags);
}

// The entries are matched to the members of input_library by position, so a member added there
// needs its entry at the same place here.
const input_library allegro_input_library = {
    call_install_keyboard, remove_keyboard, call_install_joystick, remove_joystick,
    call_load_joystick_data, save_joystick_data, calibrate_joystick_name, calibrate_joystick,
    call_install_mouse,    get_mouse_mickeys, call_keypressed,          call_readkey,
    clear_keybuf,          call_set_leds,
};
input_library input_lib = allegro_input_library;

// ---- key list --------------------------------------------------------------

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
    {"ALTGR", KEY_ALTGR, KEYCODE_RALT},
    {"LWIN", KEY_LWIN, CODE_OTHER}, {"RWIN", KEY_RWIN, CODE_OTHER}, {"MENU", KEY_MENU, CODE_OTHER},
    {"SCRLOCK", KEY_SCRLOCK, KEYCODE_SCRLOCK}, {"NUMLOCK", KEY_NUMLOCK, KEYCODE_NUMLOCK},
    {"CAPSLOCK", KEY_CAPSLOCK, KEYCODE_CAPSLOCK},
    {nullptr, 0, 0},
};

// The table ends with a row whose name is null; callers walk to that row, as no count is returned.
const KeyboardInfo *osd_get_key_list() { return key_list; }

// The key states a frame reads: a snapshot taken at each poll from the
// keyboard driver's array, in which a key pressed since the poll before
// counts as pressed even when it was let go again before this poll (a tap
// shorter than a frame counts once). The driver reports presses as they
// happen, on its own thread.
static std::array<std::atomic<bool>, KEY_MAX> pressed_since_poll;
static std::array<bool, KEY_MAX> key_snapshot;

static void on_key_event(int scancode)
{
    // Bit 7 of the scancode marks a release, so 0x9E, the release of scancode 0x1E, is ignored.
    // The second test keeps the index inside the array.
    if (!(scancode & 0x80) && scancode < KEY_MAX)
        pressed_since_poll[std::size_t(scancode)] = true;
}

static void take_key_snapshot()
{
    // The exchange must stand on the left of the ||. On the right it would be skipped while the
    // key is held, and the flag left set would show the key as pressed for one poll after its
    // release. Reading and clearing in one step also keeps a press that arrives meanwhile for the
    // next poll.
    for (std::size_t k = 0; k < key_snapshot.size(); k++)
        key_snapshot[k] = pressed_since_poll[k].exchange(false) || key[k] != 0;
}

// PAUSE reports a change of its state: while the key differs from the state
// last accepted it reads as pressed, and the new state is accepted after 10
// polls, so each press and each release gives one pulse.
static int pause_accepted = 0, pause_countdown = 0;

int osd_is_key_pressed(unsigned keycode)
{
    // Bounds the index into the snapshot; a negative code converted to unsigned is very large and
    // is refused here too.
    if (keycode >= KEY_MAX)
        return 0;
    // The display window's close button reads as ESC, the key that ends a run.
    if (keycode == KEY_ESC && pc::window_close_requested())
        return 1;
    int state = key_snapshot[keycode];
    if (keycode != KEY_PAUSE)
        return state;
    // A PAUSE key that is simply held, or simply left alone, reads as not pressed once its state
    // has been accepted.
    if (state == pause_accepted)
        return 0;
    // The countdown moves with calls that find a difference, not with polls. The first such call
    // sets 10, the tenth after it reaches 0 and accepts the state, so eleven calls in a row return
    // 1.
    if (pause_countdown == 0)
        pause_countdown = 10;
    else if (--pause_countdown == 0)
        pause_accepted = state;
    return 1;
}

int osd_read_key(int flush)
{
    // The calls below need the keyboard driver; without it the answer is the same as for no key.
    if (!keyboard_on)
        return 0;
    if (flush)
        input_lib.clear_keybuf();
    // Asked first because readkey waits for a key when the buffer is empty, which would halt the
    // program.
    if (!input_lib.keypressed())
        return 0;
    // Allegro puts the character in the low byte and the scancode above it. A key without a
    // character, such as F1, therefore gives 0, like no key at all.
    return input_lib.readkey() & 0xFF;
}

// ---- joystick list ---------------------------------------------------------

static std::vector<std::string> joy_names;
// The rows' name pointers point into joy_names, so the two vectors must stay in step and be
// rebuilt together.
static std::vector<JoystickInfo> joy_list;

// The upper limit is what fits in the three joystick bits of a code.
static int listed_joysticks() { return std::clamp(num_joysticks, 0, max_listed_joysticks); }

template <typename... Args>
static std::string row_name(const char *fmt, Args... args)
{
    // snprintf cuts a longer name at 95 characters, so driver texts of unknown length cannot
    // overrun the buffer.
    char text[96];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

static const char *text_or_blank(const char *s) { return s ? s : ""; }

// The standard code of a joystick row, for the first joysticks' first stick
// and buttons 1-6.
static input_code standard_axis(int j, int stick, int axis, int direction)
{
    if (j > 4 || stick != 1 || axis > 2)
        return CODE_OTHER;
    // Gives 0-3: axis 1 towards the low end is 0, axis 2 towards the high end is 3. The buttons
    // follow at 4.
    return JOYCODE(j, (axis - 1) * 2 + (direction - 1));
}
static input_code standard_button(int j, int button)
{
    // Button 1 gives 4 and button 6 gives 9, directly after the four stick directions.
    return j <= 4 && button <= 6 ? JOYCODE(j, 3 + button) : CODE_OTHER;
}

// Rebuilding frees the old rows and names, so pointers got earlier from osd_get_joystick_list are
// no longer valid afterwards.
void build_joystick_list()
{
    joy_names.clear();
    joy_list.clear();
    auto add = [](std::string name, unsigned code, input_code standard) {
        joy_names.push_back(std::move(name));
        joy_list.push_back({nullptr, code, standard});
    };
    // Both mice are listed whether present or not; a missing one just reads as not pressed.
    // Buttons are numbered through: mouse 2, button 1 is n = 4, code 0x4401.
    for (int mouse = 1; mouse <= 2; mouse++)
        for (int b = 1; b <= 3; b++)
            add(row_name("MOUSE%d B%d", mouse, b), mouse_button_code((mouse - 1) * 3 + b), CODE_OTHER);
    for (int j = 1; j <= listed_joysticks(); j++) {
        const JOYSTICK_INFO &info = joy[j - 1];
        // The driver's counts are held to the sizes of the library's arrays, here and in the loops
        // below.
        for (int s = 1; s <= std::min(info.num_sticks, MAX_JOYSTICK_STICKS); s++) {
            const JOYSTICK_STICK_INFO &stick = info.stick[s - 1];
            for (int a = 1; a <= std::min(stick.num_axis, MAX_JOYSTICK_AXIS); a++)
                for (int d = 1; d <= 2; d++)
                    add(row_name("J%d %s %s %s", j, text_or_blank(stick.name), text_or_blank(stick.axis[a - 1].name),
                                 d == 1 ? "-" : "+"),
                        joy_axis_code(j, s, a, d), standard_axis(j, s, a, d));
        }
        for (int b = 1; b <= std::min(info.num_buttons, MAX_JOYSTICK_BUTTONS); b++)
            add(row_name("J%d %s", j, text_or_blank(info.button[b - 1].name)), joy_button_code(j, b),
                standard_button(j, b));
    }
    // The pointers are set only after the last push_back: a growing joy_names moves its strings,
    // which could leave pointers taken earlier dangling.
    for (std::size_t i = 0; i < joy_list.size(); i++)
        joy_list[i].name = joy_names[i].c_str();
    // The row with the null name ends the list for callers. It also keeps a built list from ever
    // being empty, which osd_get_joystick_list takes as not yet built.
    joy_list.push_back({nullptr, 0, 0});
}

const JoystickInfo *osd_get_joystick_list()
{
    if (joy_list.empty())
        build_joystick_list();
    return joy_list.data();
}

// ---- joysticks and mice ----------------------------------------------------

// The second mouse's buttons (int 0x33 function 103).
static int second_mouse_buttons()
{
    __dpmi_regs r{};
    r.x.ax = 103;
    __dpmi_int(0x33, &r);
    return r.x.bx;
}

int osd_is_joystick_pressed(unsigned code)
{
    // Undoes the packing of joy_axis_code. For example 0x4209 gives joystick 1, stick 1, axis 2,
    // direction 1, and 0x0302 gives joystick 2, stick 0, button 3.
    int j = code & 7, stick = (code >> 3) & 31, axis = (code >> 8) & 63, direction = (code >> 14) & 3;
    // A stick of 0 with a direction can only be a mouse button, so this is settled before the
    // joystick checks, which would fail on a machine without joysticks.
    if (stick == 0 && direction == 1) {
        if (j != 1 || axis < 1 || axis > 6)
            return 0;
        if (axis <= 3)
            return (mouse_b & (1 << (axis - 1))) != 0;
        // Buttons 4-6 map to bits 0-2 of the second mouse, which is asked through the interrupt at
        // each query rather than from a snapshot.
        return second_mouse && (second_mouse_buttons() & (1 << (axis - 4))) != 0;
    }
    // Codes may name a joystick that is not there now, so each part is checked against the present
    // counts before it is used as an index.
    if (j < 1 || j > listed_joysticks() || axis < 1)
        return 0;
    const JOYSTICK_INFO &info = joy[j - 1];
    if (stick == 0) {
        if (direction != 0 || axis > std::min(info.num_buttons, MAX_JOYSTICK_BUTTONS))
            return 0;
        return info.button[axis - 1].b != 0;
    }
    if (stick > std::min(info.num_sticks, MAX_JOYSTICK_STICKS))
        return 0;
    const JOYSTICK_STICK_INFO &s = info.stick[stick - 1];
    if (axis > std::min(s.num_axis, MAX_JOYSTICK_AXIS))
        return 0;
    // d1 is the library's flag for left or up, d2 for right or down.
    if (direction == 1)
        return s.axis[axis - 1].d1 != 0;
    if (direction == 2)
        return s.axis[axis - 1].d2 != 0;
    return 0;
}

void osd_analog_joystick_read(int player, int *analog_x, int *analog_y)
{
    *analog_x = *analog_y = 0;
    // The player counts from 0 here, unlike the joystick number in a code. Only the first stick is
    // read, and a missing axis stays at 0.
    if (player < 0 || player >= listed_joysticks() || joy[player].num_sticks < 1)
        return;
    const JOYSTICK_STICK_INFO &s = joy[player].stick[0];
    if (s.num_axis > 0)
        *analog_x = s.axis[0].pos;
    if (s.num_axis > 1)
        *analog_y = s.axis[1].pos;
}

// A trackball's motion comes half on one call and the rest on the next, which
// reads nothing new.
struct trackball_half {
    bool rest_pending = false;
    int rest_x = 0, rest_y = 0;
};
static trackball_half trackballs[2];

void osd_trackball_read(int player, int *deltax, int *deltay)
{
    *deltax = *deltay = 0;
    if (player < 0 || player > 1)
        return;
    trackball_half &t = trackballs[player];
    // The second call of a pair only hands out the rest; the mouse is read again on the call after
    // it.
    if (t.rest_pending) {
        *deltax = t.rest_x;
        *deltay = t.rest_y;
        t.rest_pending = false;
        return;
    }
    int mx = 0, my = 0;
    if (player == 0 && use_mouse && mouse_on) {
        input_lib.get_mouse_mickeys(&mx, &my);
    } else if (player == 1 && second_mouse) {
        __dpmi_regs r{};
        r.x.ax = 111;
        __dpmi_int(0x33, &r);
        // The registers hold signed 16-bit counts: without the cast 0xFFFE would read as 65534
        // instead of -2.
        mx = std::int16_t(r.x.cx);
        my = std::int16_t(r.x.dx);
    } else {
        // Nothing is left pending here, so the next call looks for the mouse again.
        return;
    }
    *deltax = mx / 2;
    *deltay = my / 2;
    // The rest is a difference, not a second halving, so odd counts are not lost: 5 gives 2 then
    // 3, and -5 gives -2 then -3.
    t.rest_x = mx - *deltax;
    t.rest_y = my - *deltay;
    t.rest_pending = true;
}

// ---- keyboard-encoder panels -----------------------------------------------

struct layout_row {
    // Compared whole with the type of an input row, player flag included.
    std::uint32_t type;
    input_code code;
};

// Both panels send plain keys: player 1 on the arrows with the left-hand
// modifiers and Space, Z and X as buttons, player 2 on R, F, D and G with
// A, S, Q, W, E and the [ key; starts on 1 and 2.
static const layout_row hotrod_rows[] = {
    {IPT_JOYSTICK_UP | IPF_PLAYER1, KEYCODE_UP},        {IPT_JOYSTICK_DOWN | IPF_PLAYER1, KEYCODE_DOWN},
    {IPT_JOYSTICK_LEFT | IPF_PLAYER1, KEYCODE_LEFT},    {IPT_JOYSTICK_RIGHT | IPF_PLAYER1, KEYCODE_RIGHT},
    {IPT_BUTTON1 | IPF_PLAYER1, KEYCODE_LCONTROL},      {IPT_BUTTON2 | IPF_PLAYER1, KEYCODE_LALT},
    {IPT_BUTTON3 | IPF_PLAYER1, KEYCODE_SPACE},         {IPT_BUTTON4 | IPF_PLAYER1, KEYCODE_LSHIFT},
    {IPT_BUTTON5 | IPF_PLAYER1, KEYCODE_Z},             {IPT_BUTTON6 | IPF_PLAYER1, KEYCODE_X},
    {IPT_JOYSTICK_UP | IPF_PLAYER2, KEYCODE_R},         {IPT_JOYSTICK_DOWN | IPF_PLAYER2, KEYCODE_F},
    {IPT_JOYSTICK_LEFT | IPF_PLAYER2, KEYCODE_D},       {IPT_JOYSTICK_RIGHT | IPF_PLAYER2, KEYCODE_G},
    {IPT_BUTTON1 | IPF_PLAYER2, KEYCODE_A},             {IPT_BUTTON2 | IPF_PLAYER2, KEYCODE_S},
    {IPT_BUTTON3 | IPF_PLAYER2, KEYCODE_Q},             {IPT_BUTTON4 | IPF_PLAYER2, KEYCODE_W},
    {IPT_BUTTON5 | IPF_PLAYER2, KEYCODE_E},             {IPT_BUTTON6 | IPF_PLAYER2, KEYCODE_OPENBRACE},
    {IPT_START1, KEYCODE_1},                            {IPT_START2, KEYCODE_2},
};
// The plain panel's coins are on 3 and 4; the SE panel adds coin buttons of
// its own, on 5 and 6, and moves player 2's last two buttons to I and K.
static const layout_row hotrod_coins[] = {{IPT_COIN1, KEYCODE_3}, {IPT_COIN2, KEYCODE_4}};
static const layout_row hotrodse_changes[] = {
    {IPT_COIN1, KEYCODE_5}, {IPT_COIN2, KEYCODE_6},
    {IPT_BUTTON5 | IPF_PLAYER2, KEYCODE_I}, {IPT_BUTTON6 | IPF_PLAYER2, KEYCODE_K},
};

template <std::size_t N>
static void apply_layout(ik *defaults, const layout_row (&rows)[N])
{
    // The defaults must end with an IPT_END row. Rows whose type is not in the table keep their
    // keys.
    for (ik *row = defaults; row->type != IPT_END; row++)
        for (const layout_row &r : rows)
            if (row->type == r.type)
                seq_set_single(&row->seq, r.code);
}

void osd_customize_input_defaults(ik *defaults)
{
    if (!defaults || (use_hotrod != 1 && use_hotrod != 2))
        return;
    // The common rows go first, since the SE changes must overwrite the two keys set here for
    // player 2's buttons 5 and 6.
    apply_layout(defaults, hotrod_rows);
    if (use_hotrod == 1)
        apply_layout(defaults, hotrod_coins);
    else
        apply_layout(defaults, hotrodse_changes);
}

// ---- calibration -----------------------------------------------------------

// The library keeps the joystick calibration in its configuration section
// "joystick": the joystick type under "joytype", then the driver's own keys.
// Its reads and writes of that section go to the settings file, so that the
// data saved at the end of a calibration is found there at the next start.
// With the settings file ignored the section is the library's own, in
// memory, and lasts for the run only.
static const char *const calibration_section = "joystick";

static const char *calibration_string(const char *name, const char *def)
{
    // Null from the settings file means the key is absent, and only then does the library's
    // default apply.
    const char *value = cfgfile_get(calibration_section, name);
    return value ? value : def;
}

// Numbers with base detection, held to the int range.
static int calibration_int(const char *name, int def)
{
    const char *value = cfgfile_get(calibration_section, name);
    // Base 0 lets the text choose: "0x10" is 16, "010" is 8 and "10" is 10. Text that is no number
    // gives 0, not the default.
    return value ? int(std::clamp<long>(std::strtol(value, nullptr, 0), INT_MIN, INT_MAX)) : def;
}

static void set_calibration_string(const char *name, const char *value)
{
    cfgfile_set(calibration_section, name, value ? value : "");
}

static void calibration_in_settings_file()
{
    // Null hooks hand the section back to the library, which also undoes hooks set by an earlier
    // start.
    if (ignorecfg)
        hook_config_section(calibration_section, nullptr, nullptr, nullptr);
    else
        hook_config_section(calibration_section, calibration_int, calibration_string, set_calibration_string);
}

// Index of the joystick being calibrated; it reaches num_joysticks when none is left.
static int calibrating = 0;

int osd_joystick_needs_calibration() { return joystick != 0; }

void osd_joystick_start_calibration()
{
    // The driver is installed afresh, so the calibration starts from the beginning and not from
    // loaded data.
    input_lib.remove_joystick();
    if (input_lib.install_joystick(joystick) != 0)
        log_printf("joystick: %s\n", allegro_error);
    calibrating = 0;
}

const char *osd_joystick_calibrate_next()
{
    while (calibrating < num_joysticks) {
        // The index stays on a joystick as long as its flag is set, so one that needs several
        // positions is returned once for each; the library clears the flag after the last.
        if (joy[calibrating].flags & JOYFLAG_CALIBRATE)
            return input_lib.calibrate_joystick_name(calibrating);
        calibrating++;
    }
    return nullptr;
}

void osd_joystick_calibrate()
{
    if (calibrating < num_joysticks)
        input_lib.calibrate_joystick(calibrating);
}

void osd_joystick_end_calibration()
{
    // A null file name means the current configuration, so the data passes through
    // set_calibration_string into the settings. It must come before cfgfile_save, which would
    // otherwise write the file without it.
    input_lib.save_joystick_data(nullptr);
    cfgfile_save();
}

// ---- start, stop and poll ----------------------------------------------------

static void install_joysticks()
{
    if (!joystick)
        return;
    // Loading also installs the driver that the saved data names, so on success no install call is
    // needed.
    if (input_lib.load_joystick_data(nullptr) != 0) {
        std::printf("No calibration data found\n");
        if (input_lib.install_joystick(joystick) != 0) {
            std::printf("Joystick not found\n");
            // Turning the setting off lets msdos_init_input clear the joystick count and keeps
            // msdos_poll_input from polling.
            joystick = 0;
            return;
        }
    } else if (joystick != -1 && (!joystick_driver || joystick_driver->id != joystick)) {
        // Reached only when a certain type was configured; with autodetect, -1, whatever driver
        // the data names is accepted.
        std::printf("Calibration data is from different joystick\n");
        input_lib.remove_joystick();
        if (input_lib.install_joystick(joystick) != 0) {
            std::printf("Joystick not found.\n");
            joystick = 0;
            return;
        }
    }
    if (joystick_driver)
        log_printf("Installed %s %s\n", joystick_driver->name, joystick_driver->desc);
}

int msdos_init_input()
{
    keyboard_on = input_lib.install_keyboard() == 0;
    if (!keyboard_on)
        log_printf("keyboard: not installed; no key reads as pressed\n");
    // Presses left from an earlier run are cleared before the callback is attached, so that they
    // do not show up in the first snapshot.
    for (auto &pressed : pressed_since_poll)
        pressed = false;
    if (keyboard_on)
        keyboard_lowlevel_callback = on_key_event;
    take_key_snapshot();
    pause_accepted = pause_countdown = 0;
    // Must come before install_joysticks, whose load reads the calibration section through these
    // hooks.
    calibration_in_settings_file();
    install_joysticks();
    // With a count of 0 the list built next holds only the mouse buttons, and joystick codes read
    // as not pressed.
    if (!joystick)
        num_joysticks = 0;
    build_joystick_list();
    mouse_on = false;
    if (use_mouse) {
        // Allegro returns -1 on failure, otherwise the button count or 0 when the mouse is already
        // installed, so 0 counts as success.
        mouse_on = input_lib.install_mouse() >= 0;
        if (!mouse_on)
            log_printf("mouse: not installed; no trackball motion\n");
    }
    __dpmi_regs r{};
    r.x.ax = 103;
    // The second mouse is looked for whatever use_mouse says; that setting governs only the first
    // one's installation and motion.
    second_mouse = __dpmi_int(0x33, &r) == 0 && r.x.ax != 0;
    // Drops a half motion still pending from an earlier run.
    trackballs[0] = trackballs[1] = {};
    return 0;
}

void msdos_shutdown_input()
{
    if (keyboard_on) {
        // Detached first, so that no key event reaches on_key_event while the driver is being
        // removed.
        keyboard_lowlevel_callback = nullptr;
        input_lib.remove_keyboard();
    }
    keyboard_on = false;
}

void msdos_poll_input()
{
    if (keyboard_on && keyboard_needs_poll())
        poll_keyboard();
    // Taken after the keyboard poll, so that the snapshot holds what that poll has just found.
    take_key_snapshot();
    if (joystick)
        poll_joystick();
}

void platform_set_leds(int flags) { input_lib.set_leds(flags); }
