// The cheat engine on a machine of a 68000 (24 address bits) and a Z80
// flagged as the audio CPU, both with RAM on the real memory system: the
// cheat files, the per-frame cheats, Toggle Cheat and the cheat menu's
// pages driven by scripted keys and read back by the row reader.
#include "cheat.h"
#include "fixtures/ram_board.h"

#include "cpuintrf.h"
#include "fixtures/fixture_files.h"
#include "fixtures/real_machine.h"
#include "ui_draw.h"
#include "ui_menu.h"
#include "ui_script.h"
#include "ui_text.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Characters the key buffer hands out, in place of the platform's.
static std::deque<int> typed_keys;
int osd_read_key(int flush)
{
    if (flush)
        typed_keys.clear();
    if (typed_keys.empty())
        return 0;
    const int k = typed_keys.front();
    typed_keys.pop_front();
    return k;
}

namespace {

using ram_board::main_read;
using ram_board::main_write;
using ram_board::sound_read;
using ram_board::sound_write;

// A 68020 board: 32 address bits.
const mem_read_entry wide_read[] = {
    MEMORY_READ_START32,
    {0x00000000, 0x00007fff, mem_rom},
    {0x00010000, 0x000100ff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry wide_write[] = {
    MEMORY_WRITE_START32,
    {0x00000000, 0x00007fff, mem_rom},
    {0x00010000, 0x000100ff, mem_ram},
    MEMORY_WRITE_END,
};

using page_fn = int (*)(osd_bitmap *, int);

class Cheats : public ui_test::UiRun {
protected:
    void SetUp() override
    {
        UiRun::SetUp();
        driver.cpu[0] = {CPU_M68000, 8000000, main_read, main_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
        if (wide)
            driver.cpu[0] = {CPU_M68020, 8000000, wide_read, wide_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
        driver.cpu[1] = {CPU_Z80 | CPU_AUDIO_CPU, 4000000, sound_read, sound_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
        machine.region(0, wide ? 0x10100 : 0x1000);
        machine.region(1, 0x10000);
        ASSERT_EQ(machine.start(&driver), 1);
        game.name = "chboard";
        game.drv = &driver;
        Machine->gamedrv = &game;
        saved_file = cheatfile;
        typed_keys.clear();
        cheat_used = 0;
    }
    void TearDown() override
    {
        cheat_exit();
        cheat_used = 0;
        cheatfile = saved_file;
        UiRun::TearDown();
        tear_down_machine();
    }

    // Writes the files and starts the engine over them (";" list).
    void load(const std::vector<std::string> &files)
    {
        cheatfile.clear();
        for (std::size_t i = 0; i < files.size(); i++) {
            const std::string name = dir / ("c" + std::to_string(i) + ".dat");
            write_file(name, files[i]);
            cheatfile += (i ? ";" : "") + name;
        }
        cheat_init();
    }

    // Text anywhere on the screen (rows read at every y).
    bool shows(const std::string &text)
    {
        for (int y = 0; y + fh() <= H(); y++)
            if (row_text(y).find(text) != std::string::npos)
                return true;
        return false;
    }
    // The menu row that carries the selection marker, or "".
    std::string marked_row()
    {
        for (int y = 0; y + fh() <= H(); y++)
            if (const std::string row = row_text(y); row.rfind("\x1a", 0) == 0)
                return row;
        return "";
    }
    // One frame of a page: drawn on a cleared screen, then the script moves on.
    int step(page_fn page, int state)
    {
        clear();
        state = page(bitmap(), state);
        update_video_and_audio();
        return state;
    }
    // The page run over the whole script; the state at the end.
    int run_page(page_fn page, int state)
    {
        start();
        while (!script.done())
            state = step(page, state);
        return step(page, state);
    }

    // Frames of the run loop until the script has run out, each on a
    // cleared screen (the fixture's game draws nothing).
    void run_cleared()
    {
        while (!script.done()) {
            clear();
            frame();
        }
        script.idle();   // one more frame to show the result, the script kept at its end
        clear();
        frame();
    }

    static int mem(offs_t a, int cpu = 0) { return cpu_memory_read_byte(cpu, a); }

    bool wide = false;   // the main CPU a 68020
    real_machine machine;
    TempDir dir;
    std::string saved_file;
};

const std::string game_file = "; chboard:0:ff0000:01:0:Commented out\n"
                              "other:0:ff0000:01:0:Other game\n"
                              "chboard:0:ff0010:05:0:Lives:Keeps five\n"
                              "chboard:1:f020:aa:1:Sound\n"
                              "chboard:2:0:0:0:CPU two\n"
                              "chboard:-1:0:0:0:CPU minus one\n"
                              "chboard:0:1ff0020:7:0:Masked\n"
                              "chboard:0:ff0030:1:0\n"
                              "chboard:0:ff0040:3:0:Crlf:A comment\r\n"
                              "chboardx:0:ff0040:3:0:Longer name\n";
const std::string second_file = "chboard:0:ff0050:09:501\n"
                                "chboard:0:ff0060:2:998:Flagged\n"
                                "chboard:0:ff0070:2:999:A note:Read me\n";

TEST_F(Cheats, LoadsTheGamesLinesOfEveryFile)
{
    LogCapture log(dir);
    load({game_file, second_file});
    ASSERT_EQ(cheat_count, 6);
    struct row {
        const char *name;
        bool has_comment;
        const char *comment;
        int cpu, address, data, code;
    } rows[] = {
        {"Lives", true, "Keeps five", 0, 0xff0010, 5, 0},
        {"Sound", false, "", 1, 0xf020, 0xaa, 1},
        {"Masked", false, "", 0, 0xff0020, 7, 0},
        {"Crlf", true, "A comment", 0, 0xff0040, 3, 0},
        {"Flagged", false, "", 0, 0xff0060, 0, 998},
        {"A note", true, "Read me", 0, 0, 0, 999},
    };
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(rows[i].name);
        const cheat_entry &c = cheat_list[i];
        EXPECT_EQ(c.name, rows[i].name);
        EXPECT_EQ(c.has_comment, rows[i].has_comment);
        EXPECT_EQ(c.comment, rows[i].comment);
        EXPECT_EQ(c.subcheats[0].cpu, rows[i].cpu);
        EXPECT_EQ(c.subcheats[0].address, rows[i].address);
        EXPECT_EQ(c.subcheats[0].data, rows[i].data);
        EXPECT_EQ(c.subcheats[0].code, rows[i].code);
        EXPECT_EQ(c.flags & CHEAT_ACTIVE, 0);
    }
    // The 501 line opening the second file is a type-1 write of the first
    // file's last cheat.
    ASSERT_EQ(cheat_list[3].subcheats.size(), 2u);
    EXPECT_EQ(cheat_list[3].subcheats[1].code, 1);
    EXPECT_EQ(cheat_list[3].subcheats[1].address, 0xff0050);
    EXPECT_EQ(cheat_list[3].subcheats[1].data, 9);
    EXPECT_EQ(cheat_list[4].flags, CHEAT_998);
    EXPECT_EQ(cheat_list[5].flags, CHEAT_NOTE);
    // The running game's skipped lines are logged by number.
    const std::string text = log.text();
    EXPECT_NE(text.find("line 5 "), std::string::npos) << text;
    EXPECT_NE(text.find("line 6 "), std::string::npos);
    EXPECT_NE(text.find("line 8 "), std::string::npos);
    EXPECT_EQ(text.find("line 2 "), std::string::npos);
}

TEST_F(Cheats, SkipsWhatItCannotPlace)
{
    // A sub-cheat with no cheat before it, and a line past 2048 bytes (not
    // read as a line of its own afterwards), then one good line.
    load({"chboard:0:ff0000:1:501\n"
          "chboard:0:ff0000:1:0:" + std::string(3000, 'x') + ":chboard:0:ff0002:1:0:Tail\n"
          "chboard:0:ff0004:1:0:Good\n"});
    ASSERT_EQ(cheat_count, 1);
    EXPECT_EQ(cheat_list[0].name, "Good");

    // A NUL byte ends its line's text; the next line is still a line of its
    // own, as is a last line without a line feed.
    load({std::string("chboard:0:ff0001:22:0:After junk\0with nul\n", 42) +
          std::string("chboard:0:ff0002:1:0:\0", 22) + std::string(3000, 'x') + "\n" +
          "chboard:0:ff0003:23:0:No newline at end"});
    ASSERT_EQ(cheat_count, 3);
    EXPECT_EQ(cheat_list[0].name, "After junk");
    EXPECT_EQ(cheat_list[1].name, "");
    EXPECT_EQ(cheat_list[2].name, "No newline at end");
    EXPECT_EQ(cheat_list[2].subcheats[0].data, 0x23);

    std::string many;
    for (int i = 0; i < 201; i++)
        many += "chboard:0:ff0000:1:0:Cheat " + std::to_string(i) + "\n";
    load({many, "chboard:0:ff0000:1:0:More\n"});
    EXPECT_EQ(cheat_count, MAX_CHEATS);
    EXPECT_EQ(cheat_list[MAX_CHEATS - 1].name, "Cheat 199");
    EXPECT_EQ(cheat_insert(0), 1);
    EXPECT_EQ(cheat_count, MAX_CHEATS);
}

TEST_F(Cheats, SetsUpEachType)
{
    driver.frames_per_second = 59.637f;
    std::string file;
    const int types[] = {2, 3, 4, 5, 22, 44, 1, 60, 62, 65, 72, 75, 76};
    for (int t : types)
        file += "chboard:0:ff0000:33:" + std::to_string(t) + ":T" + std::to_string(t) + "\n";
    load({file});
    struct row {
        int frames, bcd, max, data;
    } want[] = {{59, 0, 255, 0x33},  {119, 0, 255, 0x33}, {298, 0, 255, 0x33}, {59, 0, 255, 0x33},
                {59, 0, 255, 0x33},  {298, 0, 255, 0x33}, {0, 0, 255, 0x33},   {0, 0, 0x33, 0},
                {0, 1, 0x33, 0},     {0, 1, 0x33, 0},     {0, 1, 0x33, 0},     {0, 1, 0x33, 0},
                {0, 0, 255, 0x33}};
    ASSERT_EQ(cheat_count, int(std::size(types)));
    for (std::size_t i = 0; i < std::size(types); i++) {
        SCOPED_TRACE(types[i]);
        const subcheat &s = cheat_list[i].subcheats[0];
        EXPECT_EQ(s.frames, want[i].frames);
        EXPECT_EQ(s.bcd, want[i].bcd);
        EXPECT_EQ(s.max, want[i].max);
        EXPECT_EQ(s.data, want[i].data);
    }
}

// Per frame: what the game writes before each frame (-1 nothing) and the
// byte after the frame's cheats, at 2 frames per second (timed types of
// one second wait 2 frames).
TEST_F(Cheats, AppliesEachTypeFrameByFrame)
{
    driver.frames_per_second = 2;
    struct row {
        int code, data, start;
        std::vector<int> game, want;
    } rows[] = {
        {0, 5, 9, {-1, 1, -1, 7}, {5, 5, 5, 5}},
        {1, 5, 9, {-1, 1, 7}, {5, 1, 7}},
        {2, 5, 9, {-1, 1, -1, -1}, {5, 1, 1, 5}},
        {5, 5, 9, {-1, -1, -1, -1, -1}, {9, 9, 9, 5, 5}},
        {8, 5, 9, {-1, -1, 8, -1, -1, 3}, {9, 9, 8, 8, 8, 5}},
        {9, 5, 9, {-1, -1, -1, -1, -1, 4}, {9, 9, 9, 9, 9, 5}},
        {20, 5, 8, {-1, 0x10}, {0x0d, 0x15}},
        {21, 5, 8, {-1, 0x10}, {0x0d, 0x10}},
        {22, 5, 8, {-1, 0x10, -1, -1}, {0x0d, 0x10, 0x10, 0x15}},
        {40, 5, 0x0f, {-1, 0xff}, {0x0a, 0xfa}},
        {41, 5, 0x0f, {-1, 0xff}, {0x0a, 0xff}},
        {42, 5, 0x0f, {-1, 0xff, -1, -1}, {0x0a, 0xff, 0xff, 0xfa}},
        // Types 60-75 write 0: the file's value is their maximum.
        {60, 5, 9, {-1, -1, 3, 3}, {9, 9, 0, 3}},
        {70, 5, 9, {-1, 7}, {0, 7}},
        {99, 5, 9, {-1}, {9}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.code);
        load({"chboard:0:ff0010:" + std::to_string(r.data) + ":" + std::to_string(r.code) + ":C\n"});
        cpu_memory_write_byte(0, 0xff0010, r.start);
        cheat_set_active(0, 1);
        for (std::size_t f = 0; f < r.game.size(); f++) {
            if (r.game[f] >= 0)
                cpu_memory_write_byte(0, 0xff0010, r.game[f]);
            cheat_update(bitmap());
            EXPECT_EQ(mem(0xff0010), r.want[f]) << "frame " << f;
        }
        cheat_exit();
    }
}

TEST_F(Cheats, SwitchingOnAndOff)
{
    load({"chboard:1:f010:5:1:Once\nchboard:0:0:0:999:Note\n"});
    EXPECT_EQ(highscore_enabled(), 1);
    cheat_set_active(1, 1);
    EXPECT_EQ(cheat_active_count, 0);
    EXPECT_EQ(cheat_used, 0);

    cheat_set_active(0, 1);
    EXPECT_EQ(cheat_used, 1);
    EXPECT_EQ(highscore_enabled(), 0);
    cheat_update(bitmap());
    cpu_memory_write_byte(1, 0xf010, 1);
    cheat_update(bitmap());
    EXPECT_EQ(mem(0xf010, 1), 1);
    // Off and on again: written once more.
    cheat_set_active(0, 0);
    cheat_set_active(0, 1);
    cheat_update(bitmap());
    EXPECT_EQ(mem(0xf010, 1), 5);
    cheat_delete(0);
    EXPECT_EQ(cheat_active_count, 0);
}

TEST_F(Cheats, ToggleCheatSwitchesTheDisplays)
{
    load({"chboard:0:ff0010:5:0:Hold\n"});
    script.hold({KEYCODE_F6}).idle().hold({KEYCODE_F6, KEYCODE_LSHIFT}).idle().hold({KEYCODE_F6});
    start();
    cheat_update(bitmap());   // no cheat on: F6 does nothing
    EXPECT_EQ(cheat_display_on, 1);
    EXPECT_EQ(ui_message.frames, 0);
    cheat_set_active(0, 1);
    auto next = [&] {
        update_video_and_audio();
        cheat_update(bitmap());
    };
    next();
    next();   // F6 with Shift
    EXPECT_EQ(watch_display_on, 0);
    EXPECT_STREQ(ui_message.text, "Watchpoints Off");
    next();
    next();   // F6
    EXPECT_EQ(cheat_display_on, 0);
    EXPECT_STREQ(ui_message.text, "Cheats Off");
    cpu_memory_write_byte(0, 0xff0010, 1);
    next();
    EXPECT_EQ(mem(0xff0010), 1);   // off: no longer held
}

// ---- the menus ---------------------------------------------------------------

TEST_F(Cheats, CheatMenuItems)
{
    load({"chboard:0:ff0010:5:0:Hold\n"});
    // "Continue Search" (item 3) opens nothing.
    script.hold({KEYCODE_ENTER}).idle();
    int state = run_page(cheat_menu, 4);
    EXPECT_EQ(state, 4);
    EXPECT_TRUE(shows("Continue Search"));

    // Into the enable page; Config Menu there goes back to the cheat menu.
    script.clear();
    script.hold({KEYCODE_ENTER}).idle().hold({KEYCODE_TAB}).idle();
    state = run_page(cheat_menu, 1);
    EXPECT_EQ(state, 1);
    EXPECT_TRUE(shows("Enable/Disable a Cheat"));
    // In the cheat menu itself, Config Menu closes the setup menu.
    script.clear();
    script.hold({KEYCODE_TAB});
    start();
    EXPECT_EQ(step(cheat_menu, 1), -1);
    script.clear();
    script.hold({KEYCODE_ESC});
    start();
    EXPECT_EQ(step(cheat_menu, 3), 0);
}

TEST_F(Cheats, EnablePage)
{
    load({"chboard:0:ff0010:5:0:Hold:Keeps it\nchboard:0:0:0:999:Note\nchboard:0:ff0012:1:0:Plain\n"});
    start();
    step(cheat_enable_page, 1);
    EXPECT_TRUE(shows("Hold (More Info...)|Off"));
    EXPECT_TRUE(shows("Plain|Off"));
    EXPECT_TRUE(shows("Note"));
    EXPECT_FALSE(shows("Note|"));

    cheat_display_on = 0;
    script.clear();
    script.hold({KEYCODE_RIGHT}).idle();
    int state = run_page(cheat_enable_page, 1);
    EXPECT_EQ(cheat_list[0].flags & CHEAT_ACTIVE, CHEAT_ACTIVE);
    EXPECT_EQ(cheat_display_on, 1);
    EXPECT_TRUE(shows("Hold (More Info...)|On"));
    // Left on the note does nothing.
    script.clear();
    script.hold({KEYCODE_LEFT}).idle();
    run_page(cheat_enable_page, 2);
    EXPECT_EQ(cheat_active_count, 1);

    // More Info: its window, closed by Select.
    script.clear();
    script.hold({KEYCODE_ENTER}).idle();
    state = run_page(cheat_enable_page, state);
    EXPECT_TRUE(shows("More Info for"));
    EXPECT_TRUE(shows("Keeps it"));
    EXPECT_TRUE(shows("\x1a Return to Prior Menu \x1b"));
    script.clear();
    script.hold({KEYCODE_ENTER}).idle();
    run_page(cheat_enable_page, state);
    EXPECT_TRUE(shows("Hold (More Info...)|On"));
}

// The cheat menu keeps an open page's selection, and the edit list its
// editor's: past 127 rows each stays the row chosen.
TEST_F(Cheats, PagesOfMoreThan127Rows)
{
    std::string many;
    for (int i = 0; i < 130; i++)
        many += "chboard:0:ff0000:1:0:Cheat " + std::to_string(i) + "\n";
    for (int k = 1; k < 32; k++)   // the last cheat gets 32 sub-cheats: 131 rows in its editor
        many += "chboard:0:ff00" + std::to_string(10 + k) + ":1:501\n";
    load({many});
    ASSERT_EQ(cheat_count, 130);
    ASSERT_EQ(cheat_list[129].subcheats.size(), 32u);

    // The enable page: Up from the first row wraps to the return line, then
    // to the last cheat, which Right switches on.
    script.hold({KEYCODE_ENTER}).idle().hold({KEYCODE_UP}).idle().hold({KEYCODE_UP}).idle().hold({KEYCODE_RIGHT}).idle();
    run_page(cheat_menu, 1);
    EXPECT_EQ(cheat_list[129].flags & CHEAT_ACTIVE, CHEAT_ACTIVE);
    EXPECT_EQ(cheat_active_count, 1);
    EXPECT_EQ(marked_row(), "\x1a" "Cheat 129|\x11|On\x10");
    script.clear();
    script.hold({KEYCODE_ESC}).idle();
    run_page(cheat_menu, 1);

    // The edit list the same way; the editor of the last cheat, and there
    // the last sub-cheat's code, two rows up from its name.
    script.clear();
    script.hold({KEYCODE_ENTER}).idle().hold({KEYCODE_UP}).idle().hold({KEYCODE_UP}).idle();
    script.hold({KEYCODE_ENTER}).idle().hold({KEYCODE_UP}).idle().hold({KEYCODE_UP}).idle();
    script.hold({KEYCODE_RIGHT}).idle();
    run_page(cheat_menu, 2);
    EXPECT_EQ(cheat_list[129].subcheats[31].code, 2);
    EXPECT_EQ(cheat_list[129].subcheats[0].code, 0);
    EXPECT_NE(marked_row().find("Code"), std::string::npos) << marked_row();
}

TEST_F(Cheats, EditListSkipsNotes)
{
    load({"chboard:0:0:0:999:Note\nchboard:0:ff0010:5:0:First\nchboard:0:ff0012:1:0:Second\n"});
    // Item 1 is "Second" (list index 2): Insert puts the new cheat before it.
    script.hold({KEYCODE_INSERT}).idle();
    run_page(cheat_edit_list_page, 2);
    ASSERT_EQ(cheat_count, 4);
    EXPECT_EQ(cheat_list[2].name, "(none)");
    EXPECT_EQ(cheat_list[3].name, "Second");
    // Delete on item 0 removes "First", not the note.
    script.clear();
    script.hold({KEYCODE_DEL}).idle();
    run_page(cheat_edit_list_page, 1);
    ASSERT_EQ(cheat_count, 3);
    EXPECT_EQ(cheat_list[0].name, "Note");
    EXPECT_EQ(cheat_list[1].name, "(none)");
    // On the return line: Insert appends, Delete removes the last shown cheat.
    script.clear();
    script.hold({KEYCODE_INSERT}).idle().hold({KEYCODE_DEL}).idle().hold({KEYCODE_DEL}).idle();
    int state = run_page(cheat_edit_list_page, 3);
    ASSERT_EQ(cheat_count, 2);
    EXPECT_EQ(cheat_list[1].name, "(none)");
    EXPECT_EQ(state, 2);   // still the return line
    script.clear();
    script.hold({KEYCODE_DEL}).idle().hold({KEYCODE_DEL}).idle();
    run_page(cheat_edit_list_page, 2);
    EXPECT_EQ(cheat_count, 1);
    EXPECT_EQ(cheat_list[0].name, "Note");
}

TEST_F(Cheats, EditPage)
{
    load({"chboard:0:ff0010:ff:0:Hold:Info\n"});
    script.hold({KEYCODE_ENTER}).idle();
    run_page(cheat_edit_list_page, 1);   // opens the editor for "Hold"
    script.clear();
    start();
    step(cheat_edit_page, 1);
    EXPECT_TRUE(shows("Name|Hold"));
    EXPECT_TRUE(shows("Description|More Info..."));
    EXPECT_TRUE(shows("Address|00FF0010"));
    EXPECT_TRUE(shows("Value|255"));

    // Value wraps at 8 bits; Delete keeps the one sub-cheat, Insert adds one.
    script.clear();
    script.hold({KEYCODE_RIGHT}).idle().hold({KEYCODE_DEL}).idle().hold({KEYCODE_INSERT}).idle();
    run_page(cheat_edit_page, 5);
    const cheat_entry &c = cheat_list[0];
    ASSERT_EQ(c.subcheats.size(), 2u);
    EXPECT_EQ(c.subcheats[1].data, 0);
    EXPECT_EQ(c.subcheats[0].address, 0);   // the new one, before the selected

    // CPU steps skip the audio CPU without sound; with sound they reach it
    // and the address is masked to 16 bits.
    script.clear();
    script.hold({KEYCODE_RIGHT}).idle();
    run_page(cheat_edit_page, 7);
    EXPECT_EQ(c.subcheats[1].cpu, 0);
    Machine->sample_rate = 44100;
    script.clear();
    script.hold({KEYCODE_RIGHT}).idle();
    run_page(cheat_edit_page, 7);
    EXPECT_EQ(c.subcheats[1].cpu, 1);
    EXPECT_EQ(c.subcheats[1].address, 0x0010);
    EXPECT_TRUE(shows("Address|0010"));

    // Name editing: Backspace empties, keys append, a move ends it.
    typed_keys = {};
    script.clear();
    script.hold({KEYCODE_ENTER}).idle();
    int state = run_page(cheat_edit_page, 1);
    typed_keys = {8, 'A', 'b'};
    script.clear();
    script.idle(3).hold({KEYCODE_DOWN}).idle();
    run_page(cheat_edit_page, state);
    EXPECT_EQ(c.name, "Ab");
    typed_keys = {'x'};
    script.clear();
    script.idle(2);
    run_page(cheat_edit_page, 1);
    EXPECT_EQ(c.name, "Ab");
}

} // namespace

// ---- memory search and watches ---------------------------------------------

namespace {

void ignore_write(offs_t, data16_t, data16_t) {}

int alloc_calls = 0, alloc_fail_at = 0;
void *failing_alloc(std::size_t n)
{
    return ++alloc_calls == alloc_fail_at ? nullptr : std::malloc(n);
}

int area_count(int table)
{
    int n = 0;
    while (n < SEARCH_AREAS && search_tables[table][n].buffer)
        n++;
    return n;
}

class Search : public Cheats {
protected:
    void TearDown() override
    {
        search_buffer_alloc = std::malloc;
        driver.cpu[0].memory_write = main_write;
        Cheats::TearDown();
    }
};

TEST_F(Search, AreasOfRamAndTheFirstEightBanks)
{
    const mem_write_entry map[] = {
        MEMORY_WRITE_START16,
        {0x000000, 0x000fff, mem_rom},
        {0xff0000, 0xff00ff, mem_ram},
        {0x800000, 0x80000f, ignore_write},
        {0x900000, 0x90001f, mem_bank1},
        {0xa00000, 0xa0001f, mem_bank9},
        {0xff1000, 0xff100f, mem_ram},
        MEMORY_WRITE_END,
    };
    load({""});
    driver.cpu[0].memory_write = map;
    ASSERT_EQ(search_areas_build(0), 0);
    const std::uint32_t want[][2] = {{0xff0000, 0xff00ff}, {0x900000, 0x90001f}, {0xff1000, 0xff100f}};
    for (int t = 0; t < 5; t++) {
        ASSERT_EQ(area_count(t), 3) << "table " << t;
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(search_tables[t][i].start, want[i][0]);
            EXPECT_EQ(search_tables[t][i].end, want[i][1]);
            EXPECT_EQ(search_tables[t][i].region, 0x81);
        }
    }

    // 70 RAM ranges: 63 areas and a log line.
    std::vector<mem_write_entry> many{MEMORY_WRITE_START16};
    for (offs_t i = 0; i < 70; i++)
        many.push_back({0xff0000 + i * 16, 0xff000f + i * 16, mem_ram});
    many.push_back(MEMORY_WRITE_END);
    driver.cpu[0].memory_write = many.data();
    {
        LogCapture log(dir);
        ASSERT_EQ(search_areas_build(0), 0);
        EXPECT_EQ(area_count(0), 63);
        EXPECT_NE(log.text().find("7 RAM ranges of CPU 0 left out"), std::string::npos) << log.text();
    }

    // A failed allocation leaves no area; the results show the return line only.
    driver.cpu[0].memory_write = map;
    alloc_calls = 0;
    alloc_fail_at = 8;
    search_buffer_alloc = failing_alloc;
    EXPECT_EQ(search_areas_build(0), 1);
    for (int t = 0; t < 5; t++)
        EXPECT_EQ(area_count(t), 0);
    EXPECT_EQ(search_areas_build(0), 0);   // the next build starts afresh
    alloc_calls = 0;
    alloc_fail_at = 1;
    EXPECT_EQ(search_areas_build(0), 1);
    start();
    EXPECT_EQ(step(cheat_results_page, 5), 1);
    EXPECT_TRUE(shows("Return to Prior Menu"));
}

TEST_F(Search, SearchPageAndResults)
{
    load({""});
    cpu_memory_write_byte(0, 0xff0010, 3);
    cpu_memory_write_byte(0, 0xff0020, 2);
    cpu_memory_write_byte(0, 0xff0030, 4);

    // Restore before any search.
    search_restore();
    EXPECT_STREQ(ui_message.text, "Search not initialized");

    // The start value wraps both ways; the CPU item skips the audio CPU.
    script.hold({KEYCODE_LEFT}).idle();
    run_page(cheat_search_page, 2);
    EXPECT_EQ(search_start_value, 255);
    script.clear();
    script.hold({KEYCODE_RIGHT}).idle().hold({KEYCODE_RIGHT}).idle().hold({KEYCODE_RIGHT}).idle().hold({KEYCODE_RIGHT}).idle();
    run_page(cheat_search_page, 2);
    EXPECT_EQ(search_start_value, 3);
    script.clear();
    script.hold({KEYCODE_RIGHT}).idle();
    run_page(cheat_search_page, 1);
    EXPECT_EQ(search_cpu, 0);
    EXPECT_TRUE(shows("Lives (or some other value)|3"));

    // "Lives" with 3 keeps the bytes holding 3 or 2.
    script.clear();
    script.hold({KEYCODE_ENTER}).idle();
    run_page(cheat_search_page, 2);
    EXPECT_STREQ(ui_message.text, "Matches found: 2");
    EXPECT_EQ(ui_message.frames, 4 * 60);
    search_restore();
    EXPECT_STREQ(ui_message.text, "No previous values saved");
    script.clear();
    start();
    step(cheat_results_page, 1);
    EXPECT_TRUE(shows("FF0010 = 03"));
    EXPECT_TRUE(shows("FF0020 = 02"));
    EXPECT_FALSE(shows("FF0030"));

    // Another method: no filter, every byte a candidate.
    script.clear();
    script.hold({KEYCODE_ENTER}).idle();
    run_page(cheat_search_page, 3);
    EXPECT_STREQ(ui_message.text, "Matches found: 0");
    EXPECT_EQ(std::count(search_tables[2][0].buffer, search_tables[2][0].buffer + 0x1000, 0xff), 0x1000);

    // Start value 0 keeps only zeros; the results stop at 500 lines.
    search_start_value = 0;
    script.clear();
    script.hold({KEYCODE_ENTER}).idle();
    run_page(cheat_search_page, 2);
    EXPECT_STREQ(ui_message.text, "Matches found: 4093");
    script.clear();
    start();
    step(cheat_results_page, 500);
    EXPECT_TRUE(shows("FF01F6 = 00"));
    EXPECT_EQ(step(cheat_results_page, 600), 501);

    // The sound CPU's 16 address bits give 4 digits.
    Machine->sample_rate = 44100;
    search_cpu = 1;
    search_start_value = 0;
    script.clear();
    script.hold({KEYCODE_ENTER}).idle();
    run_page(cheat_search_page, 2);
    script.clear();
    start();
    step(cheat_results_page, 1);
    EXPECT_TRUE(shows("F000 = 00"));
}

// Opened from the cheat menu, the results list keeps its selection past the
// 127th line.
TEST_F(Search, ResultsPastLine127)
{
    load({""});
    search_start_value = 0;
    script.hold({KEYCODE_ENTER}).idle();
    run_page(cheat_search_page, 2);
    ASSERT_STREQ(ui_message.text, "Matches found: 4096");

    script.clear();
    script.hold({KEYCODE_ENTER}).idle();
    for (int i = 0; i < 127; i++)
        script.hold({KEYCODE_DOWN}).idle();
    run_page(cheat_menu, 5);
    EXPECT_NE(marked_row().find("FF007F = 00"), std::string::npos) << marked_row();
    script.clear();
    script.hold({KEYCODE_DOWN}).idle();
    run_page(cheat_menu, 5);
    EXPECT_NE(marked_row().find("FF0080 = 00"), std::string::npos) << marked_row();
}

class WideSearch : public Search {
protected:
    WideSearch() { wide = true; }
};

TEST_F(WideSearch, ResultsShowEightDigits)
{
    load({""});
    cpu_memory_write_byte(0, 0x10004, 7);
    search_start_value = 7;
    script.hold({KEYCODE_ENTER}).idle();
    run_page(cheat_search_page, 2);
    EXPECT_STREQ(ui_message.text, "Matches found: 1");
    script.clear();
    start();
    step(cheat_results_page, 1);
    EXPECT_TRUE(shows("00010004 = 07"));
}

TEST_F(Search, Watches)
{
    load({""});
    cpu_memory_write_byte(0, 0xff0010, 0xa5);
    cpu_memory_write_byte(0, 0xff001f, 0x5a);
    watch &w = watches[0];
    w.cpu = 0;
    w.address = 0xff0010;
    w.num_bytes = 16;
    w.label_type = 2;
    std::strcpy(w.label, "Lives");
    watches_in_use = 1;
    cheat_draw_watches(bitmap());
    EXPECT_EQ(row_text(0), "a5 00 00 00 00 00 00 00 00 00 00 00 00 00 00 5a (Lives)");
    clear();
    w.num_bytes = 1;
    w.label_type = 1;
    cheat_draw_watches(bitmap());
    EXPECT_EQ(row_text(0), "a5 (00ff0010)");
    // Hidden by the watch display switch.
    clear();
    watch_display_on = 0;
    cheat_draw_watches(bitmap());
    EXPECT_EQ(row_text(0), "");
    watch_display_on = 1;
    // At the right edge: clipped to the UI area (the border canary stays).
    clear();
    w.x = std::int16_t(W() - fw());
    w.num_bytes = 4;
    cheat_draw_watches(bitmap());

    // The list and the editor: address digits shifted in and masked.
    w.x = 0;
    start();
    step(watch_list_page, 1);
    EXPECT_TRUE(shows("Watchpoint 0: 00ff0010"));
    EXPECT_TRUE(shows("Watchpoint 1: Disabled"));
    script.clear();
    script.hold({KEYCODE_ENTER}).idle().hold({KEYCODE_DOWN}).idle().hold({KEYCODE_ENTER}).idle()
        .hold({KEYCODE_1}).idle().hold({KEYCODE_2}).idle().hold({KEYCODE_RIGHT}).idle().hold({KEYCODE_3}).idle();
    run_page(watch_list_page, 1);
    EXPECT_EQ(w.address, 0x001013u);   // 0xff0010 -> 0xf00101 -> 0x001012, then Right: + 1

    // Label entry: at most 254 characters, Backspace empties.
    std::memset(w.label, 'a', 253);
    w.label[253] = 0;
    script.clear();
    script.hold({KEYCODE_ENTER}).idle(3);
    typed_keys.clear();
    start();
    int state = step(watch_edit_page, 5);
    typed_keys = {'b', 'c'};
    while (!script.done())
        state = step(watch_edit_page, state);
    EXPECT_EQ(std::strlen(w.label), 254u);
    EXPECT_EQ(w.label[253], 'b');
    // Full: no more keys are read, not even Backspace; shorter, it empties.
    typed_keys = {8};
    step(watch_edit_page, state);
    EXPECT_EQ(std::strlen(w.label), 254u);
    w.label[10] = 0;
    step(watch_edit_page, state);
    EXPECT_EQ(w.label[0], 0);

    // x and y wrap within the UI area; no bytes switch the watch off.
    w.y = std::int16_t(H() - 1);
    script.clear();
    script.hold({KEYCODE_LEFT}).idle();
    run_page(watch_edit_page, 6);
    EXPECT_EQ(w.x, W() - 1);
    script.clear();
    script.hold({KEYCODE_RIGHT}).idle();
    run_page(watch_edit_page, 7);
    EXPECT_EQ(w.y, 0);
    w.num_bytes = 1;
    script.clear();
    script.hold({KEYCODE_LEFT}).idle();
    run_page(watch_edit_page, 3);
    EXPECT_EQ(w.num_bytes, 0);
    EXPECT_EQ(watches_in_use, 0);
}

} // namespace

namespace {

// The whole way through the setup menu: every item of the cheat menu opens
// its page (or acts) and comes back, then the cheat menu returns to the
// main list.
TEST_F(Cheats, EveryCheatMenuItemFromTheSetupMenu)
{
    options.cheat = 1;
    load({"chboard:0:ff0010:5:0:Hold\n"});
    script.hold({KEYCODE_TAB}).idle();
    start();
    int cheat_item = -1;
    for (int i = 0; i < setup_menu_count(); i++)
        if (setup_menu_page(i) == SETUP_PAGE_CHEAT)
            cheat_item = i;
    ASSERT_GE(cheat_item, 0);
    for (int i = 0; i < cheat_item; i++)
        script.hold({KEYCODE_DOWN}).idle();
    script.hold({KEYCODE_ENTER}).idle(2);
    run_cleared();
    ASSERT_TRUE(shows("Enable/Disable a Cheat"));

    const char *opened[] = {"Off", "Hold", "Lives (or some other value)|0", nullptr,
                            "Return to Prior Menu", nullptr, "Watchpoint 0: Disabled", nullptr};
    for (int item = 0; item < 8; item++) {
        SCOPED_TRACE(item);
        script.hold({KEYCODE_ENTER}).idle(2);
        run_cleared();
        if (opened[item]) {
            EXPECT_TRUE(shows(opened[item]));
            EXPECT_FALSE(shows("General Help"));
            script.hold({KEYCODE_ESC}).idle(2);
            run_cleared();
        }
        EXPECT_TRUE(shows("General Help"));
        if (item == 5) {
            EXPECT_STREQ(ui_message.text, "Search not initialized");
        }
        script.hold({KEYCODE_DOWN}).idle();
        run_cleared();
    }
    script.hold({KEYCODE_ENTER}).idle(2);
    run_cleared();
    EXPECT_FALSE(shows("General Help"));
    EXPECT_TRUE(shows(setup_menu_text(0)));
}

} // namespace
