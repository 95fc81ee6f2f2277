// The platform input layer over the library's state arrays (set directly
// here) and its install and mouse calls (replaced here).
#include "dos/osinput.h"
#include "dos/cfgfile.h"
#include "dos/config.h"
#include "dos/msdos.h"
#include "inptport.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Drives the platform input layer without its devices by swapping entries of the library's call
// table for fakes and writing the library's state arrays by hand. The fixture puts the fakes in
// place, runs the layer's init, and afterwards restores the whole table. A test then sets key,
// joystick or mouse state, polls where key reads depend on it, and checks what the osd_ calls
// return. That state is global, so whatever SetUp and TearDown do not reset has to be put back by
// the test that changed it.
int mickey_x = 0, mickey_y = 0;
void fake_mickeys(int *x, int *y)
{
    *x = mickey_x;
    *y = mickey_y;
    // Reading empties the counters, so motion is handed out once. The second read of a pair in the
    // trackball test can therefore only return what the layer kept back from the first.
    mickey_x = mickey_y = 0;
}
// Allegro's install calls return zero on success, so -1 stands for a device that is not there.
int installs_fail() { return -1; }
int joystick_install_fails(int) { return -1; }
int no_data(const char *) { return -1; }
// The mouse install differs from the others: its result is the number of buttons, so 3 means
// success.
int mouse_with_three_buttons() { return 3; }

// The keyboard driver's part of a key event: the callback, then the array.
void press(int k)
{
    keyboard_lowlevel_callback(k);
    key[k] = 1;
}
void release(int k)
{
    // The driver marks a release by setting bit 7 of the key code. The array is still indexed by
    // the plain code.
    keyboard_lowlevel_callback(k | 0x80);
    key[k] = 0;
}

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key array is volatile, and memset does not take a volatile pointer, hence the cast.
        std::memset(const_cast<char *>(key), 0, KEY_MAX);
        // The fakes have to be in the table before msdos_init_input, which is what calls the
        // installers.
        input_lib.install_keyboard = installs_fail;
        input_lib.install_joystick = joystick_install_fails;
        input_lib.load_joystick_data = no_data;
        input_lib.install_mouse = mouse_with_three_buttons;
        input_lib.get_mouse_mickeys = fake_mickeys;
        joystick = 0;
        use_mouse = 1;
        msdos_init_input();
        // Cleared after the init, so a test starts with no button down whatever the init left
        // there.
        mouse_b = 0;
    }
    void TearDown() override
    {
        std::memset(const_cast<char *>(key), 0, KEY_MAX);
        // The count goes to zero before the rebuild, so the list drops the rows of a pad that
        // one_pad set up.
        num_joysticks = 0;
        build_joystick_list();
        // Copying the whole table back also undoes entries that a single test replaced, such as
        // remove_keyboard.
        input_lib = allegro_input_library;
        mouse_b = 0;
    }
    // One pad: `sticks` sticks of two axes ("X", "Y") and two buttons.
    void one_pad(int sticks)
    {
        // The pad's names and counts are filled in first and the list is built last, because the
        // rows are made from them.
        num_joysticks = 1;
        JOYSTICK_INFO &pad = joy[0];
        pad.num_sticks = sticks;
        for (int s = 0; s < sticks; s++) {
            pad.stick[s].name = s == 0 ? "Stick" : "Hat";
            pad.stick[s].num_axis = 2;
            pad.stick[s].axis[0].name = "X";
            pad.stick[s].axis[1].name = "Y";
            // This covers the stick's whole axis array, not just the two axes in use, so a flag
            // left in a third axis is cleared too.
            for (auto &a : pad.stick[s].axis)
                a.d1 = a.d2 = 0;
        }
        pad.num_buttons = 2;
        pad.button[0].name = "B1";
        pad.button[1].name = "B2";
        pad.button[0].b = pad.button[1].b = 0;
        build_joystick_list();
    }
};

TEST_F(Input, KeyListHas105RowsWithTheStandardCodes)
{
    std::map<std::string, std::pair<unsigned, input_code>> rows;
    int n = 0;
    for (const KeyboardInfo *row = osd_get_key_list(); row->name; row++, n++)
        rows[row->name] = {row->code, row->standardcode};
    // Both counts are needed: a repeated name would shrink the map while n stayed at 105.
    EXPECT_EQ(n, 105);
    EXPECT_EQ(rows.size(), 105u);
    // Up to PAUSE the sampled standard codes are one below the key code (93 gives 92). The
    // modifiers carry on from there, LSHIFT being 115 and 93, and keys without a standard code
    // give CODE_OTHER.
    struct expect {
        const char *name;
        unsigned code;
        input_code standard;
    } table[] = {
        {"A", 1, 0},          {"Z", 26, 25},         {"0", 27, 26},      {"9 PAD", 46, 45},
        {"F12", 58, 57},      {"ESC", 59, 58},       {"\\", 70, 69},     {"<", 71, 70},
        {"PAUSE", 93, 92},    {"LSHIFT", 115, 93},   {"ALT", 119, 97},   {"ALTGR", 120, 98},
        {"LWIN", 121, CODE_OTHER}, {"MENU", 123, CODE_OTHER}, {"SCRLOCK", 124, 99},
        {"CAPSLOCK", 126, 101},
    };
    for (auto &e : table) {
        SCOPED_TRACE(e.name);
        // Checked before the lookups below, since operator[] would quietly insert an empty row for
        // a missing name.
        ASSERT_EQ(rows.count(e.name), 1u);
        EXPECT_EQ(rows[e.name].first, e.code);
        EXPECT_EQ(rows[e.name].second, e.standard);
    }
}

TEST_F(Input, KeysReadTheKeyArrayAndCodesPastItReadNothing)
{
    key[KEY_SPACE] = 1;
    // Key reads answer from the state the last poll took, so the poll has to come between the
    // array write and the reads.
    msdos_poll_input();
    EXPECT_EQ(osd_is_key_pressed(KEY_SPACE), 1);
    EXPECT_EQ(osd_is_key_pressed(KEY_A), 0);
    // KEY_MAX is the first index past the array, and 0xFFFFFFFF would be -1 as a signed number.
    // Both must give 0 instead of indexing the array.
    EXPECT_EQ(osd_is_key_pressed(KEY_MAX), 0);
    EXPECT_EQ(osd_is_key_pressed(0xFFFFFFFFu), 0);
    EXPECT_EQ(osd_read_key(1), 0);   // no keyboard installed: an empty buffer
}

// The pulse is counted in reads, not in polls or time. After one poll, thirty reads give eleven
// ones and nineteen zeros, both when the key goes down and when it comes up.
TEST_F(Input, PauseGivesOnePulseOnPressAndOneOnRelease)
{
    auto polls = [](int n) {
        std::string s;
        for (int i = 0; i < n; i++)
            s += char('0' + osd_is_key_pressed(KEY_PAUSE));
        return s;
    };
    EXPECT_EQ(polls(5), "00000");
    key[KEY_PAUSE] = 1;
    msdos_poll_input();
    const std::string press = polls(30);
    key[KEY_PAUSE] = 0;
    msdos_poll_input();
    const std::string release = polls(30);
    EXPECT_EQ(press, std::string(11, '1') + std::string(19, '0'));
    EXPECT_EQ(release, std::string(11, '1') + std::string(19, '0'));
}

TEST_F(Input, KeysReadThePollsSnapshotWhereATapBetweenPollsCountsOnce)
{
    // A successful install is needed here, because the init then sets the low-level callback that
    // press and release call.
    input_lib.install_keyboard = [] { return 0; };
    input_lib.remove_keyboard = [] {};
    msdos_init_input();
    // An assertion that ends the test, as the steps would otherwise call through a null pointer.
    ASSERT_NE(keyboard_lowlevel_callback, nullptr);
    // Per step: what the driver does, then the state a read sees before the
    // poll and after it.
    struct step {
        const char *what;
        void (*driver)();
        int before_poll, after_poll;
    };
    // After a tap the array is already back at 0 when the poll comes, so only the callback can
    // have told the layer about it. The poll then shows 1 for one frame, and two taps in a frame
    // still show as a single 1.
    const step steps[] = {
        {"held", [] { press(KEY_SPACE); }, 0, 1},
        {"still held", [] {}, 1, 1},
        {"let go", [] { release(KEY_SPACE); }, 1, 0},
        {"a tap", [] { press(KEY_SPACE); release(KEY_SPACE); }, 0, 1},
        {"after the tap", [] {}, 1, 0},
        {"two taps in one frame", [] { press(KEY_SPACE); release(KEY_SPACE); press(KEY_SPACE); release(KEY_SPACE); }, 0, 1},
        {"after them", [] {}, 1, 0},
    };
    for (const step &s : steps) {
        s.driver();
        // What is read before the poll is the after_poll value of the step above, or 0 for the
        // first step.
        EXPECT_EQ(osd_is_key_pressed(KEY_SPACE), s.before_poll) << s.what;
        msdos_poll_input();
        EXPECT_EQ(osd_is_key_pressed(KEY_SPACE), s.after_poll) << s.what;
    }
    EXPECT_EQ(osd_is_key_pressed(KEY_A), 0);
    msdos_shutdown_input();
    EXPECT_EQ(keyboard_lowlevel_callback, nullptr);
}

// The first read gives half, rounded towards zero, and the next adds what was left over: 5 comes
// as 2 and 3, -7 as -3 and -4, and 1 as 0 and 1. No motion is lost.
TEST_F(Input, TrackballMotionComesHalfNowAndTheRestNext)
{
    struct row {
        int mx, my;
        int first_x, first_y, second_x, second_y;
    } rows[] = {{5, -5, 2, -2, 3, -3}, {0, 1, 0, 0, 0, 1}, {-7, 8, -3, 4, -4, 4}};
    for (auto &r : rows) {
        mickey_x = r.mx;
        mickey_y = r.my;
        // 99 occurs in no row, so a coordinate that was not written would be noticed.
        int x = 99, y = 99;
        osd_trackball_read(0, &x, &y);
        EXPECT_EQ(x, r.first_x);
        EXPECT_EQ(y, r.first_y);
        osd_trackball_read(0, &x, &y);
        EXPECT_EQ(x, r.second_x);
        EXPECT_EQ(y, r.second_y);
    }
    // The second mouse: the interrupt reports none.
    int x = 1, y = 1;
    osd_trackball_read(1, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// A joystick code holds the joystick number in the low bits, the stick from bit 3, the axis or
// button from bit 8 and the direction from bit 14. "J1 Stick Y +" is thus 1 + 8 + 0x200 + 0x8000 =
// 0x8209. Mouse codes have no stick and a set bit 14, and the second mouse's buttons count on from
// 4.
TEST_F(Input, JoystickListNamesAndEncodesEveryControl)
{
    one_pad(2);
    std::map<std::string, std::pair<unsigned, input_code>> rows;
    for (const JoystickInfo *row = osd_get_joystick_list(); row->name; row++)
        rows[row->name] = {row->code, row->standardcode};
    struct expect {
        const char *name;
        unsigned code;
        input_code standard;
    } table[] = {
        {"MOUSE1 B1", 0x4101, CODE_OTHER},
        {"MOUSE1 B3", 0x4301, CODE_OTHER},
        {"MOUSE2 B1", 0x4401, CODE_OTHER},
        {"MOUSE2 B3", 0x4601, CODE_OTHER},
        {"J1 Stick X -", 1 | 1 << 3 | 1 << 8 | 1 << 14, JOYCODE_1_LEFT},
        {"J1 Stick X +", 1 | 1 << 3 | 1 << 8 | 2 << 14, JOYCODE_1_RIGHT},
        {"J1 Stick Y -", 1 | 1 << 3 | 2 << 8 | 1 << 14, JOYCODE_1_UP},
        {"J1 Stick Y +", 1 | 1 << 3 | 2 << 8 | 2 << 14, JOYCODE_1_DOWN},
        {"J1 Hat X -", 1 | 2 << 3 | 1 << 8 | 1 << 14, CODE_OTHER},
        {"J1 B1", 1 | 1 << 8, JOYCODE_1_BUTTON1},
        {"J1 B2", 1 | 2 << 8, JOYCODE_1_BUTTON2},
    };
    for (auto &e : table) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(rows.count(e.name), 1u);
        EXPECT_EQ(rows[e.name].first, e.code);
        EXPECT_EQ(rows[e.name].second, e.standard);
    }
    // Six mouse buttons, two sticks of two axes with two directions each, and the pad's two
    // buttons.
    EXPECT_EQ(rows.size(), 6u + 8u + 2u);
}

TEST_F(Input, JoystickCodesReadTheirFlagsAndMissingOnesReadNothing)
{
    one_pad(1);
    joy[0].stick[0].axis[0].d1 = 1;   // left
    joy[0].stick[0].axis[1].d2 = 1;   // down
    joy[0].button[1].b = 1;
    // The codes count from 1 and the arrays from 0: joy_axis_code(1, 1, 2, 2) reads d2 of
    // joy[0].stick[0].axis[1].
    EXPECT_EQ(osd_is_joystick_pressed(joy_axis_code(1, 1, 1, 1)), 1);
    EXPECT_EQ(osd_is_joystick_pressed(joy_axis_code(1, 1, 1, 2)), 0);
    EXPECT_EQ(osd_is_joystick_pressed(joy_axis_code(1, 1, 2, 2)), 1);
    EXPECT_EQ(osd_is_joystick_pressed(joy_button_code(1, 2)), 1);
    EXPECT_EQ(osd_is_joystick_pressed(joy_button_code(1, 1)), 0);
    // Stick 3 of a one-stick pad, axis 3, button 3, joystick 2: nothing.
    joy[0].stick[2].axis[0].d1 = 1;
    joy[0].stick[0].axis[2].d1 = 1;
    joy[0].button[2].b = 1;
    joy[1].button[0].b = 1;
    // The flags behind these four codes are all set, so a 0 shows that the pad's counts are
    // respected and not merely that a flag was clear.
    EXPECT_EQ(osd_is_joystick_pressed(joy_axis_code(1, 3, 1, 1)), 0);
    EXPECT_EQ(osd_is_joystick_pressed(joy_axis_code(1, 1, 3, 1)), 0);
    EXPECT_EQ(osd_is_joystick_pressed(joy_button_code(1, 3)), 0);
    EXPECT_EQ(osd_is_joystick_pressed(joy_button_code(2, 1)), 0);
    // one_pad does not touch stick 2, button 2 or the second joystick, so these flags would
    // outlive the test.
    joy[0].stick[2].axis[0].d1 = joy[0].stick[0].axis[2].d1 = 0;
    joy[0].button[2].b = joy[1].button[0].b = 0;

    int x = 0, y = 0;
    joy[0].stick[0].axis[0].pos = -90;
    joy[0].stick[0].axis[1].pos = 40;
    // Positions come back unscaled, and the joystick index here counts from 0, unlike in the
    // codes.
    osd_analog_joystick_read(0, &x, &y);
    EXPECT_EQ(x, -90);
    EXPECT_EQ(y, 40);
    osd_analog_joystick_read(1, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(Input, MouseButtonsReadTheirBits)
{
    for (int bits : {1, 2, 4}) {
        mouse_b = bits;
        // Button n is bit n - 1, so a mouse_b of 4 is button 3 alone.
        for (int n = 1; n <= 3; n++)
            EXPECT_EQ(osd_is_joystick_pressed(mouse_button_code(n)), bits == 1 << (n - 1)) << bits << " " << n;
        for (int n = 4; n <= 6; n++)
            EXPECT_EQ(osd_is_joystick_pressed(mouse_button_code(n)), 0);   // no second mouse
    }
}

TEST_F(Input, AMissingJoystickLeavesJoysticksOff)
{
    // A non-zero setting makes the init look for a joystick. Loading the calibration data and
    // installing both fail here, which gives the two lines in this order.
    joystick = -1;
    num_joysticks = 2;   // stale state of the library
    testing::internal::CaptureStdout();
    msdos_init_input();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "No calibration data found\nJoystick not found\n");
    EXPECT_EQ(joystick, 0);
    // A count left at 2 would put rows for absent joysticks into the list.
    EXPECT_EQ(num_joysticks, 0);
    int rows = 0;
    for (const JoystickInfo *row = osd_get_joystick_list(); row->name; row++)
        rows++;
    EXPECT_EQ(rows, 6);   // the mouse buttons only
    EXPECT_EQ(osd_joystick_needs_calibration(), 0);
}

TEST_F(Input, HotrodLayoutsRewriteTheDefaults)
{
    ik table[] = {
        {IPT_JOYSTICK_UP | IPF_PLAYER1, "P1 Up", make_seq(KEYCODE_Q)},
        {IPT_BUTTON1 | IPF_PLAYER2, "P2 Button 1", make_seq(KEYCODE_Q)},
        {IPT_BUTTON5 | IPF_PLAYER2, "P2 Button 5", make_seq(KEYCODE_Q)},
        {IPT_COIN1, "Coin 1", make_seq(KEYCODE_Q)},
        {IPT_UI_PAUSE, "Pause", make_seq(KEYCODE_P)},
        {IPT_END, nullptr, make_seq()},
    };
    struct row {
        int layout;
        input_code up, p2b1, p2b5, coin1;
    } rows[] = {
        {0, KEYCODE_Q, KEYCODE_Q, KEYCODE_Q, KEYCODE_Q},
        {1, KEYCODE_UP, KEYCODE_A, KEYCODE_E, KEYCODE_3},
        {2, KEYCODE_UP, KEYCODE_A, KEYCODE_I, KEYCODE_5},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.layout);
        // The call rewrites the sequences in place, so each layout gets a fresh copy. The six
        // entries include the IPT_END marker that closes the table.
        ik copy[6];
        std::copy(std::begin(table), std::end(table), copy);
        use_hotrod = r.layout;
        osd_customize_input_defaults(copy);
        EXPECT_EQ(copy[0].seq, make_seq(r.up));
        EXPECT_EQ(copy[1].seq, make_seq(r.p2b1));
        EXPECT_EQ(copy[2].seq, make_seq(r.p2b5));
        EXPECT_EQ(copy[3].seq, make_seq(r.coin1));
        EXPECT_EQ(copy[4].seq, make_seq(KEYCODE_P));   // not a panel input
    }
    // SetUp does not reset this setting, and later tests share it.
    use_hotrod = 0;
}

// The library's calibration data (its section "joystick") is read from the
// settings file and saved into it, replacing the old values in place; with
// the settings file ignored it is neither read nor written.
TEST_F(Input, CalibrationIsKeptInTheSettingsFile)
{
    // The process number keeps test runs that share the temporary directory apart.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("xobu_calibration_" + std::to_string(::getpid()) + ".cfg");
    // Read in binary, so the comparison also sees the \r\n line ends.
    auto file = [&] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // The library's own settings need it started (once: a second start
    // reloads its settings).
    if (system_driver == nullptr) {
        ASSERT_EQ(platform_start_allegro(), 0);
        platform_config_in_memory();
    }
    const std::string before = "# mine\r\n[joystick]\r\njoytype = STD\r\njoystick_x_c = 0x10\r\n";
    for (int ignore : {0, 1}) {
        // The temporary stream is destroyed at the end of this statement, so the file is complete
        // before it is opened as the settings file.
        std::ofstream(path, std::ios::binary) << before;
        cfgfile_open(path.c_str());
        ignorecfg = ignore;
        msdos_init_input();
        // An id has four characters, so STD is padded with a space.
        EXPECT_EQ(get_config_id("joystick", "joytype", -1), ignore ? -1 : AL_ID('S', 'T', 'D', ' ')) << ignore;
        EXPECT_EQ(get_config_int("joystick", "joystick_x_c", -1), ignore ? -1 : 16) << ignore;
        // No joystick is installed here: the library saves the type "none".
        osd_joystick_end_calibration();
        // Saving changes the joytype line alone: the comment, the line ends and the spelling 0x10
        // stay as they were.
        EXPECT_EQ(file(), ignore ? before : "# mine\r\n[joystick]\r\njoytype = 0\r\njoystick_x_c = 0x10\r\n")
            << ignore;
    }
    ignorecfg = 0;
    cfgfile_open("");
    std::filesystem::remove(path);
}

}  // namespace
