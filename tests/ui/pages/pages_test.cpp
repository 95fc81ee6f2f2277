// The setup menu's pages driven by scripted keys, read back by the row
// reader: DIP switches, the two input pages, analog controls, joystick
// calibration, bookkeeping, game information, history and the scrolled
// text, and a scripted run through every page of the main list.
#include "ui/ui_kit.h"

#include "chips/ticket.h"
#include "common.h"
#include "datafile.h"
#include "osd_options.h"
#include "osd_system.h"
#include "dos/osinput.h"
#include "osd_input.h"
#include "input.h"
#include "inptport.h"
#include "pc/clock.h"
#include "sndintrf.h"
#include "sound/adpcm.h"
#include "sound/ym2151.h"
#include "ui_menu.h"
#include "ui_text.h"
#include "xobu.h"

#include <allegro.h>
#include <cstring>
#include <string>
#include <vector>

// ---- fakes of the platform's calibration and of the history reader ----

namespace fake {
std::vector<std::string> steps;
int next_step = 0, calibrated = 0, started = 0, ended = 0;
bool history_found = false;
std::string history;
} // namespace fake

int osd_joystick_needs_calibration() { return 1; }
void osd_joystick_start_calibration()
{
    fake::started++;
    fake::next_step = 0;
}
const char *osd_joystick_calibrate_next()
{
    return fake::next_step < int(fake::steps.size()) ? fake::steps[fake::next_step++].c_str() : nullptr;
}
void osd_joystick_calibrate() { fake::calibrated++; }
void osd_joystick_end_calibration() { fake::ended++; }

int datafile_load_history(const game_driver *, char *buffer, std::size_t size)
{
    if (!fake::history_found) {
        buffer[0] = 0;
        return 1;
    }
    // Fills the whole buffer when the text is that long, as a reader may.
    const std::size_t n = std::min(size, fake::history.size() + 1);
    std::memcpy(buffer, fake::history.c_str(), n);
    return 0;
}

namespace {

unsigned platform_key(input_code standard)
{
    for (const KeyboardInfo *row = osd_get_key_list(); row->name; row++)
        if (row->standardcode == standard)
            return row->code;
    ADD_FAILURE() << "no key row for code " << standard;
    return 0;
}

const std::string RETURN_LINE = "\x1a Return to Main Menu \x1b";

class Pages : public ui_test::UiMachine {
protected:
    std::array<ik, DEFAULT_INPUT_ROWS> saved_defaults = default_input_table;
    std::vector<input_port_template> ports;

    void SetUp() override
    {
        UiMachine::SetUp();
        game.description = "Fixture Game";
        game.year = "1991";
        game.manufacturer = "Xobu Test";
        ASSERT_EQ(code_init(), 0);
        clock_use_virtual(true, 1, 0);
        options.cheat = 0;
        release();
        // Let the UI memories of earlier tests run out with nothing held.
        for (int i = 0; i < 4; i++)
            for (int type = IPT_UI_CONFIGURE; type <= int(IPT_UI_LOAD_STATE); type++)
                input_ui_pressed(type);
        fake::steps.clear();
        fake::next_step = fake::calibrated = fake::started = fake::ended = 0;
        fake::history_found = false;
    }

    void TearDown() override
    {
        release();
        input_port_free(Machine->input_ports);
        Machine->input_ports = nullptr;
        code_close();
        clock_use_virtual(false);
        default_input_table = saved_defaults;
        options.cheat = 0;
        dispensed_tickets = 0;
        for (int i = 0; i < COIN_COUNTERS; i++)
            coin_count[i] = 0, coin_lockedout[i] = 0;
        UiMachine::TearDown();
    }

    void use_ports(std::vector<input_port_template> list)
    {
        ports = std::move(list);
        ports.push_back(INPUT_PORTS_END());
        input_port_free(Machine->input_ports);
        Machine->input_ports = input_port_allocate(ports.data());
        ASSERT_NE(Machine->input_ports, nullptr);
    }

    // Each change is polled at once into the key snapshot the pages read.
    static void release()
    {
        std::memset(const_cast<char *>(key), 0, KEY_MAX);
        msdos_poll_input();
    }
    static void hold(input_code code)
    {
        key[platform_key(code)] = 1;
        msdos_poll_input();
    }

    // One frame of a page with exactly the given keys held; the bitmap is
    // cleared first so that only this frame's drawing is read.
    int frame(setup_page_proc page, int state, std::initializer_list<input_code> held = {})
    {
        release();
        for (input_code c : held)
            hold(c);
        clear();
        return page(bitmap(), state);
    }
    // A key pressed for a frame and released for the next (unless the page
    // was left in the first).
    int tap(setup_page_proc page, int state, input_code code)
    {
        state = frame(page, state, {code});
        return state > 0 ? frame(page, state) : state;
    }
    // Recording: the keys pressed one after the other, then the pause that
    // ends the recording.
    int record(setup_page_proc page, int state, std::initializer_list<input_code> codes)
    {
        for (input_code c : codes)
            state = tap(page, state, c);
        clock_virtual_advance(2 * UCLOCKS_PER_SEC);
        return frame(page, state);
    }

    // The rows of a centred list or window of n lines (menus, message
    // windows and the scrolled text share the layout).
    std::vector<std::string> lines(int n)
    {
        std::vector<std::string> out;
        const int top = (H() - (3 * n + 1) * fh() / 2) / 2;
        for (int i = 0; i < n; i++)
            out.push_back(row_text(top + (3 * i + 1) * fh() / 2));
        return out;
    }
    std::vector<ui_test::text_run> runs_of_line(int n, int i)
    {
        const int top = (H() - (3 * n + 1) * fh() / 2) / 2;
        return read_row(top + (3 * i + 1) * fh() / 2);
    }
};

input_port_template setting(std::uint16_t value, const char *name, std::uint32_t flags = 0)
{
    return {0, value, IPT_DIPSWITCH_SETTING | flags, name};
}

// ---- DIP switches ----

class DipSwitches : public Pages {
protected:
    void SetUp() override
    {
        Pages::SetUp();
        use_ports({
            PORT_START(),
            PORT_DIPNAME(0x03, 0x01, "Lives"), setting(0x00, "1"), setting(0x01, "2"), setting(0x02, "3"),
            PORT_DIPNAME(0x0c, 0x0c, "Level"), setting(0x00, "Easy"), setting(0x04, "Hard"),
            PORT_DIPNAME(0x30, 0x00, "Demo"), setting(0x00, "Off"), setting(0x10, "On", IPF_CHEAT),
            {0x40, 0x40, IPT_DIPSWITCH_NAME | IPF_UNUSED, "Unused"}, setting(0x40, "Off"),
            {0x80, 0x00, IPT_DIPSWITCH_NAME | IPF_CHEAT, "Secret"}, setting(0x00, "Off"), setting(0x80, "On"),
        });
    }
    InputPort *port_named(const char *name)
    {
        for (InputPort *in = Machine->input_ports; (in->type & 0xff) != IPT_END; in++)
            if (in->name && std::strcmp(in->name, name) == 0 && (in->type & 0xff) == IPT_DIPSWITCH_NAME)
                return in;
        return nullptr;
    }
};

TEST_F(DipSwitches, ValuesArrowsAndMoves)
{
    struct Case {
        int item;                 // position in the list
        const char *name;
        std::uint16_t value;
        bool cheats;
        const char *shown;
        bool left, right;         // arrows shown
        input_code key;
        std::uint16_t after;
    } cases[] = {
        {0, "Lives", 0x00, false, "1", false, true, KEYCODE_LEFT, 0x00},    // first: no earlier one
        {0, "Lives", 0x00, false, "1", false, true, KEYCODE_RIGHT, 0x01},
        {0, "Lives", 0x01, false, "2", true, true, KEYCODE_LEFT, 0x00},     // middle
        {0, "Lives", 0x01, false, "2", true, true, KEYCODE_RIGHT, 0x02},
        {0, "Lives", 0x02, false, "3", true, false, KEYCODE_RIGHT, 0x02},   // last: no later one
        {1, "Level", 0x0c, false, "INVALID", false, true, KEYCODE_RIGHT, 0x00},
        {1, "Level", 0x0c, false, "INVALID", false, true, KEYCODE_LEFT, 0x0c},
        {2, "Demo", 0x00, false, "Off", false, false, KEYCODE_RIGHT, 0x00},  // cheat-only setting skipped
        {2, "Demo", 0x00, true, "Off", false, true, KEYCODE_RIGHT, 0x10},    // offered with cheats on
        {2, "Demo", 0x10, true, "On", true, false, KEYCODE_LEFT, 0x00},
        {3, "Secret", 0x00, true, "Off", false, true, KEYCODE_RIGHT, 0x80},  // cheat-only switch
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value) + " key " + std::to_string(c.key));
        options.cheat = c.cheats;
        InputPort *sw = port_named(c.name);
        sw->default_value = c.value;
        const int count = c.cheats ? 5 : 4;   // the switches shown and the return item
        const int state = c.item + 1;
        frame(setup_dip_switches, state);
        const std::vector<std::string> rows = lines(count);
        const std::string &row = rows[c.item];
        EXPECT_NE(row.find(c.name), std::string::npos) << row;
        EXPECT_NE(row.find(c.shown), std::string::npos) << row;
        EXPECT_EQ(row.find('\x11') != std::string::npos, c.left) << row;
        EXPECT_EQ(row.find('\x10') != std::string::npos, c.right) << row;
        EXPECT_EQ(rows[count - 1], "Return to Main Menu");
        EXPECT_EQ(rows.back().find("Unused"), std::string::npos);
        EXPECT_EQ(tap(setup_dip_switches, state, c.key), state);
        EXPECT_EQ(sw->default_value, c.after);
    }
}

TEST_F(DipSwitches, LeavingAndNoSwitches)
{
    EXPECT_EQ(tap(setup_dip_switches, 1, KEYCODE_DOWN), 2);
    EXPECT_EQ(tap(setup_dip_switches, 3, KEYCODE_DOWN), 4);   // the return item
    EXPECT_EQ(tap(setup_dip_switches, 4, KEYCODE_DOWN), 1);   // wraps
    EXPECT_EQ(tap(setup_dip_switches, 1, KEYCODE_UP), 4);
    EXPECT_EQ(tap(setup_dip_switches, 4, KEYCODE_ENTER), 0);
    EXPECT_EQ(tap(setup_dip_switches, 2, KEYCODE_ENTER), 2);  // Select on a switch stays
    EXPECT_EQ(tap(setup_dip_switches, 2, KEYCODE_ESC), 0);
    EXPECT_EQ(tap(setup_dip_switches, 2, KEYCODE_TAB), -1);

    use_ports({PORT_START(), PORT_BIT(0x01, 0x01, IPT_BUTTON1)});
    EXPECT_EQ(frame(setup_dip_switches, 1), 0);
}

// ---- input assignment ----

class InputPages : public Pages {
protected:
    void SetUp() override
    {
        Pages::SetUp();
        use_ports({PORT_START(), PORT_BIT(0x01, 0x01, IPT_BUTTON1), PORT_BIT(0x02, 0x02, IPT_BUTTON2)});
        setup_page_entered();
    }
    // The value text of list row i of a page of n rows.
    std::string row(int n, int i) { return lines(n)[i]; }
    static std::string text_of(const input_sequence &seq)
    {
        char buffer[96];
        seq_to_text(&seq, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(InputPages, GeneralRecordingReplacesAddsAndCancels)
{
    const int n = 17;   // a long list: as many rows as fit
    const ik &first = default_input_table[0];
    int state = tap(setup_default_keys, 1, KEYCODE_ENTER);
    EXPECT_EQ(state, 0x1000 + 1);   // recording
    const std::string recording = row(n, 0);
    EXPECT_NE(recording.find('\x11'), std::string::npos) << recording;
    EXPECT_NE(recording.find('\x10'), std::string::npos) << recording;

    state = record(setup_default_keys, state, {KEYCODE_F5});
    EXPECT_EQ(state, 1);   // the flag is gone with the recording
    EXPECT_EQ(text_of(first.seq), "F5");
    frame(setup_default_keys, state);
    EXPECT_NE(row(n, 0).find("F5"), std::string::npos) << row(n, 0);

    // A second recording without moving adds an alternative.
    state = record(setup_default_keys, tap(setup_default_keys, state, KEYCODE_ENTER), {KEYCODE_F6});
    EXPECT_EQ(text_of(first.seq), "F5 or F6");

    // Moving first: the next recording replaces.
    state = tap(setup_default_keys, tap(setup_default_keys, state, KEYCODE_DOWN), KEYCODE_UP);
    EXPECT_EQ(state, 1);
    state = record(setup_default_keys, tap(setup_default_keys, state, KEYCODE_ENTER), {KEYCODE_F7});
    EXPECT_EQ(text_of(first.seq), "F7");

    // Esc while recording empties the entry.
    state = tap(setup_default_keys, state, KEYCODE_ENTER);
    EXPECT_EQ(state, 0x1000 + 1);
    state = tap(setup_default_keys, state, KEYCODE_ESC);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(text_of(first.seq), "None");
    // Entering the page again starts afresh: the recording replaces.
    state = record(setup_default_keys, tap(setup_default_keys, state, KEYCODE_ENTER), {KEYCODE_F9});
    setup_page_entered();
    state = record(setup_default_keys, tap(setup_default_keys, state, KEYCODE_ENTER), {KEYCODE_F10});
    EXPECT_EQ(text_of(first.seq), "F10");
}

TEST_F(InputPages, GameEntryOwnSequenceAndRestore)
{
    InputPort *button = Machine->input_ports + 1;
    const std::string general = text_of(*input_port_seq(button));
    frame(setup_game_keys, 1);
    std::vector<ui_test::text_run> runs = runs_of_line(3, 0);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs.back().text.substr(0, general.size()), general);
    EXPECT_FALSE(runs.back().inverted);

    int state = record(setup_game_keys, tap(setup_game_keys, 1, KEYCODE_ENTER), {KEYCODE_F5});
    EXPECT_EQ(text_of(button->seq), "F5");
    frame(setup_game_keys, state);
    runs = runs_of_line(3, 0);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_NE(runs[runs.size() - 2].text.find("F5"), std::string::npos);
    EXPECT_TRUE(runs[runs.size() - 2].inverted);   // a sequence of its own

    state = tap(setup_game_keys, tap(setup_game_keys, state, KEYCODE_ENTER), KEYCODE_ESC);
    EXPECT_EQ(button->seq, make_seq(CODE_DEFAULT));
    frame(setup_game_keys, state);
    runs = runs_of_line(3, 0);
    EXPECT_EQ(runs.back().text.substr(0, general.size()), general);
    EXPECT_FALSE(runs.back().inverted);
}

// ---- analog controls ----

TEST_F(Pages, AnalogLimitsAndReverse)
{
    use_ports({PORT_START(), PORT_BITX(0xff, 0x80, IPT_DIAL, "Dial"), PORT_ANALOG_EXT(0, 0xff, 254, 2),
               PORT_START(), {0xff, 0x80, IPT_PADDLE | IPF_CHEAT, "Paddle"}, PORT_ANALOG_EXT(0, 0xff, 50, 5)});
    InputPort *dial = Machine->input_ports + 1;
    frame(setup_analog, 1);
    const std::vector<std::string> rows = lines(4);   // the cheat-only paddle is left out
    EXPECT_EQ(rows[0], "\x1a" "Dial Key/Joy Speed|\x11|2\x10");
    EXPECT_EQ(rows[1], "Dial Reverse|Off");
    EXPECT_EQ(rows[2], "Dial Sensitivity|254%");

    int state = 1;
    for (int i = 0; i < 3; i++)
        state = tap(setup_analog, state, KEYCODE_LEFT);
    EXPECT_EQ(((dial + 1)->type >> 16) & 0xff, 1u);
    state = tap(setup_analog, tap(setup_analog, state, KEYCODE_DOWN), KEYCODE_DOWN);
    for (int i = 0; i < 3; i++)
        state = tap(setup_analog, state, KEYCODE_RIGHT);
    EXPECT_EQ(((dial + 1)->type >> 8) & 0xff, 255u);
    EXPECT_EQ((dial + 1)->type & 0xff, IPT_EXTENSION);
    state = tap(setup_analog, tap(setup_analog, state, KEYCODE_UP), KEYCODE_RIGHT);
    EXPECT_TRUE(dial->type & IPF_REVERSE);
    EXPECT_NE(lines(4)[1].find("On"), std::string::npos) << lines(4)[1];

    options.cheat = 1;
    frame(setup_analog, 1);
    EXPECT_EQ(lines(7)[3], "Paddle Key/Joy Speed|5");
}

// ---- calibration ----

TEST_F(Pages, CalibrationSteps)
{
    fake::steps = {"Center the joystick", "Move to the corner"};
    int state = frame(calibrate_joysticks, 1);
    EXPECT_EQ(state, 0x1000 + 1);
    EXPECT_EQ(fake::started, 1);
    EXPECT_EQ(lines(1)[0], "Center the joystick");
    state = tap(calibrate_joysticks, state, KEYCODE_ENTER);
    EXPECT_EQ(fake::calibrated, 1);
    EXPECT_EQ(lines(1)[0], "Move to the corner");
    EXPECT_EQ(frame(calibrate_joysticks, state, {KEYCODE_ENTER}), 0);
    EXPECT_EQ(fake::calibrated, 2);
    EXPECT_EQ(fake::ended, 1);

    // Cancel in a step goes back; no step at all goes back at once.
    release();
    state = frame(calibrate_joysticks, 1);
    EXPECT_EQ(frame(calibrate_joysticks, state, {KEYCODE_ESC}), 0);
    fake::steps.clear();
    release();
    EXPECT_EQ(frame(calibrate_joysticks, 1), 0);
    EXPECT_EQ(fake::ended, 2);
}

// ---- bookkeeping and game information ----

TEST_F(Pages, BookkeepingText)
{
    dispensed_tickets = 3;
    coin_count[0] = 5;
    coin_lockedout[2] = 1;
    EXPECT_EQ(frame(setup_bookkeeping, 1), 1);
    const std::vector<std::string> expected = {
        "Tickets dispensed: 3", "", "Coin A: 5", "Coin B: NA", "Coin C: NA (locked)", "Coin D: NA", "",
        RETURN_LINE};
    EXPECT_EQ(lines(8), expected);
    EXPECT_EQ(tap(setup_bookkeeping, 1, KEYCODE_ENTER), 0);
    EXPECT_EQ(tap(setup_bookkeeping, 1, KEYCODE_ESC), 0);
    EXPECT_EQ(tap(setup_bookkeeping, 1, KEYCODE_TAB), -1);

    dispensed_tickets = 0;
    frame(setup_bookkeeping, 1);
    EXPECT_EQ(lines(6)[0], "Coin A: 5");
}

class GameInfo : public Pages {
protected:
    ym2151_interface ym{};
    okim6295_interface oki{};
    void SetUp() override
    {
        Pages::SetUp();
        ym.num = 1;
        ym.baseclock = 3579545;
        oki.num = 2;
        oki.frequency[0] = oki.frequency[1] = 7575;
        driver.cpu[0].cpu_type = CPU_M68000;
        driver.cpu[0].cpu_clock = 10000000;
        driver.cpu[1].cpu_type = CPU_Z80 | CPU_AUDIO_CPU;
        driver.cpu[1].cpu_clock = 3579545;
        driver.sound_attributes = SOUND_SUPPORTS_STEREO;
        driver.sound[0] = {SOUND_YM2151, &ym};
        driver.sound[1] = {SOUND_OKIM6295, &oki};
        driver.frames_per_second = 59.637f;
        Machine->visible_area = {0, 383, 16, 239};
    }
};

TEST_F(GameInfo, MenuText)
{
    const std::vector<std::string> expected = {
        "Fixture Game", "1991 Xobu Test", "", "CPU:", "68000 10.000000 MHz", "Z80 3.579545 MHz (sound)", "",
        "Sound (stereo):", "1xYM-2151 3.579545 MHz", "2xOKI6295 7.575 kHz", "", "Screen Resolution:",
        "384 x 224 (H) 59.637001 Hz", "", RETURN_LINE};
    EXPECT_EQ(frame(ui_game_info, 1), 1);
    EXPECT_EQ(lines(15), expected);
    EXPECT_EQ(tap(ui_game_info, 1, KEYCODE_ESC), 0);

    // A vertical game says V; a vector game has no resolution.
    game.flags = ROT90;
    EXPECT_NE(game_info_text().find("384 x 224 (V)"), std::string::npos);
    driver.video_attributes = VIDEO_TYPE_VECTOR;
    driver.sound_attributes = 0;
    const std::string text = game_info_text();
    EXPECT_NE(text.find("\nSound:\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 13), "\nVector Game\n");
    EXPECT_EQ(text.find("Resolution"), std::string::npos);
}

TEST_F(GameInfo, StartupFormEndsOnANewKey)
{
    hold(KEYCODE_A);   // held from before: not newly pressed once seen
    code_read_any();
    clear();
    EXPECT_EQ(ui_game_info_startup(bitmap()), 0);
    const std::vector<std::string> rows = lines(16);
    EXPECT_EQ(rows[12], "384 x 224 (H) 59.637001 Hz");
    EXPECT_EQ(rows[13], "");
    // The screen reader ends a run of text at two blanks, and a build made on
    // the 1st to the 9th of a month has two in its date ("Jan  1 2027").
    std::string version = std::string("Xobu ") + xobu_version;
    for (std::size_t at; (at = version.find("  ")) != std::string::npos;)
        version.replace(at, 2, "|");
    EXPECT_EQ(rows[14], version);
    EXPECT_EQ(rows[15], "Press Any Key");
    // The box over the whole UI area: its frame runs along the edges.
    EXPECT_EQ(pixel(0, H() / 2), 1);
    EXPECT_EQ(pixel(W() - 1, 3), 1);
    hold(KEYCODE_B);
    EXPECT_EQ(ui_game_info_startup(bitmap()), 1);
}

// ---- history and the scrolled text ----

TEST_F(Pages, ScrollTextClampsAndMarks)
{
    std::string text;
    for (int i = 0; i < 11; i++)
        text += "Line " + std::to_string(i) + "\n";
    text += "\tCentred\n";   // 12 lines
    const int rows = 5;
    struct Case {
        int scroll, clamped;
        std::vector<std::string> shown;
    } cases[] = {
        {0, 0, {"Line 0", "Line 1", "Line 2", "Line 3", "\x19"}},
        {2, 2, {"\x18", "Line 2", "Line 3", "Line 4", "\x19"}},
        {100, 8, {"\x18", "Line 8", "Line 9", "Line 10", "Centred"}},
        {-3, 0, {"Line 0", "Line 1", "Line 2", "Line 3", "\x19"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scroll);
        clear();
        int scroll = c.scroll;
        ui_scroll_text(bitmap(), &scroll, 20, rows, text.c_str());
        EXPECT_EQ(scroll, c.clamped);
        EXPECT_EQ(lines(rows), c.shown);
        const std::vector<ui_test::text_run> line = runs_of_line(rows, 1);
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].x, (W() - 21 * fw()) / 2 + fw() / 2);   // half a cell inside the box
        if (c.shown.back() == "Centred") {
            const std::vector<ui_test::text_run> centred = runs_of_line(rows, rows - 1);
            ASSERT_EQ(centred.size(), 1u);
            EXPECT_EQ(centred[0].x, (W() - 7 * fw()) / 2);
        }
    }
    // Fewer lines than rows: no scrolling.
    int scroll = 4;
    clear();
    ui_scroll_text(bitmap(), &scroll, 20, rows, "One\nTwo\n");
    EXPECT_EQ(scroll, 0);
    EXPECT_EQ(lines(rows)[1], "Two");
}

TEST_F(Pages, HistoryMissingAndShown)
{
    EXPECT_EQ(frame(ui_game_history, 1), 1);
    const std::vector<std::string> missing = {"History not available", "", RETURN_LINE};
    EXPECT_EQ(lines(3), missing);
    EXPECT_EQ(tap(ui_game_history, 1, KEYCODE_ESC), 0);

    // A long history: wrapped to W / fw - 3 = 61 columns, the return line
    // appended, 10 rows at 384 x 224; Down goes from 0 straight to 2.
    fake::history_found = true;
    fake::history.clear();
    for (int i = 0; i < 30; i++)
        fake::history += "word" + std::to_string(i % 10) + " ";
    fake::history += "\nshort\n";
    for (int i = 0; i < 20; i++)
        fake::history += "line\n";
    EXPECT_EQ(frame(ui_game_history, 1), 1);
    std::vector<std::string> rows = lines(10);
    const std::string first_line = rows[0];
    EXPECT_LE(first_line.size(), 61u);
    EXPECT_EQ(first_line.back(), '9');   // broken at a blank, after a whole word
    EXPECT_EQ(rows[9], "\x19");
    tap(ui_game_history, 1, KEYCODE_DOWN);
    rows = lines(10);
    EXPECT_EQ(rows[0], "\x18");
    EXPECT_EQ(rows[2], "short");          // line 3: lines 0 and 1 are hidden
    tap(ui_game_history, 1, KEYCODE_UP);
    EXPECT_EQ(lines(10)[0], first_line);  // from 2 straight to 0
    for (int i = 0; i < 30; i++)
        tap(ui_game_history, 1, KEYCODE_DOWN);
    rows = lines(10);
    EXPECT_EQ(rows[9], RETURN_LINE);
    EXPECT_EQ(tap(ui_game_history, 1, KEYCODE_ENTER), 0);

    // A text that fills the reader's whole buffer still gets its return line.
    fake::history = std::string(9000, 'x');
    frame(ui_game_history, 1);
    for (int i = 0; i < 3; i++)
        tap(ui_game_history, 1, KEYCODE_DOWN);
    EXPECT_EQ(lines(10)[1], RETURN_LINE);
    EXPECT_EQ(tap(ui_game_history, 1, KEYCODE_TAB), -1);
}

// ---- the main list ----

TEST_F(Pages, EveryPageOpensAndReturns)
{
    use_ports({PORT_START(), PORT_DIPNAME(0x01, 0x01, "Lives"), setting(0x00, "1"), setting(0x01, "2"),
               PORT_BITX(0xff, 0x80, IPT_DIAL, "Dial"), PORT_ANALOG_EXT(0, 0xff, 50, 5)});
    fake::steps = {"Center"};
    setup_menu_init();
    auto menu = [](osd_bitmap *b, int s) { return setup_menu(b, s); };
    const int count = setup_menu_count();
    for (int i = 0; i < count; i++) {
        const int page = setup_menu_page(i);
        if (page == SETUP_PAGE_RESET || page == SETUP_PAGE_RETURN)
            continue;
        SCOPED_TRACE(setup_menu_text(i));
        int state = frame(menu, i + 1, {KEYCODE_ENTER});   // enter
        EXPECT_EQ((state - 1) & 0xfff, i);
        EXPECT_EQ((state - 1) >> 12, 1);
        release();
        state = frame(menu, state);                        // the page's first frame
        EXPECT_GT(state, 0);
        state = frame(menu, state, {KEYCODE_ESC});         // back to the main list
        EXPECT_EQ(state, i + 1);
        release();
        frame(menu, state);
    }
    // Config Menu inside a page closes the menu; opening again returns there.
    int state = frame(menu, 6 + 1, {KEYCODE_ENTER});
    release();
    state = frame(menu, state);
    EXPECT_EQ(frame(menu, state, {KEYCODE_TAB}), 0);
    release();
    EXPECT_EQ(frame(menu, -1), state);
}

} // namespace
