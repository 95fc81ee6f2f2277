// High scores on a machine of a real 68000 and a real Z80 on the real memory
// system: the database reader, the markers of the reset pass, the load once
// the game has set up its table, the saves before a reset and at the end of
// the run, and the CPU byte access they go through.
#include "hiscore.h"
#include "fixtures/ram_board.h"

#include "cpuexec.h"
#include "cpuintrf.h"
#include "dos/fileio.h"
#include "fixtures/fixture_files.h"
#include "fixtures/real_machine.h"
#include "memory.h"
#include "timer.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr offs_t main_ram = 0xff0000;
constexpr offs_t sound_ram = 0xf000;

using ram_board::main_read;
using ram_board::main_write;
using ram_board::sound_read;
using ram_board::sound_write;

void put_host16(data8_t *region, offs_t a, std::uint16_t w) { std::memcpy(region + a, &w, 2); }

// The game's database block: two name lines (the second one looks like hex
// but holds no range), then one range on each CPU.
const std::string database = "other:\n0:ff0000:2:11:22\n\n"
                             "hiboard:\ncafe:\n"
                             "0:ff0100:8:5a:a5\n"
                             "1:f010:4:c3:3c\n"
                             "next:\n1:f000:2:01:02\n";

// The 68000 stops with its interrupts masked, the Z80 halts: neither
// touches memory, so every byte there is the test's or the high scores'.
class HighScores : public testing::Test {
protected:
    void SetUp() override
    {
        saved_cwd = fs::current_path();
        fs::current_path(dir.path());
        hi = dir / "HI";
        hidir = hi.c_str();
        inp = dir / "INP";
        inpdir = inp.c_str();

        drv.frames_per_second = 60;
        drv.cpu[0] = {CPU_M68000, 8000000, main_read, main_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
        drv.cpu[1] = {CPU_Z80, 4000000, sound_read, sound_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
        data8_t *rom = machine.region(0, 0x1000);
        put_host16(rom, 0, 0x00ff);   // stack 0xff1000
        put_host16(rom, 2, 0x1000);
        put_host16(rom, 4, 0x0000);   // start 0x100
        put_host16(rom, 6, 0x0100);
        put_host16(rom, 0x100, 0x4e72);   // STOP #$2700
        put_host16(rom, 0x102, 0x2700);
        sound = machine.region(1, 0x10000);
        sound[0] = 0x76;   // HALT
        machine.game.name = "hiboard";
        ASSERT_EQ(machine.start(&drv), 1);
    }
    void TearDown() override
    {
        hiscore_close();
        hidir = "HI";
        inpdir = "INP";
        fs::current_path(saved_cwd);
    }

    std::string file() const { return read_file(dir.path() / "HI/hiboard.hi"); }
    void read_database(const std::string &text)
    {
        write_file(dir.path() / "test.dat", text);
        FakeFileHandle *f = osd_fopen(nullptr, (dir / "test.dat").c_str(), file_type_hiscore_db, 0);
        ASSERT_TRUE(f);
        hiscore_read_database(f, "hiboard");
        osd_fclose(f);
    }

    TempDir dir;
    fs::path saved_cwd;
    std::string hi, inp;
    machine_driver drv{};
    real_machine machine;
    data8_t *sound = nullptr;
};

// Bytes of a CPU's memory through the byte access.
std::string bytes_at(int cpu, offs_t address, unsigned length)
{
    std::string s;
    for (unsigned i = 0; i < length; i++)
        s += char(cpu_memory_read_byte(cpu, address + i));
    return s;
}
void put_bytes(int cpu, offs_t address, const std::string &bytes)
{
    for (std::size_t i = 0; i < bytes.size(); i++)
        cpu_memory_write_byte(cpu, address + offs_t(i), data8_t(bytes[i]));
}

// What the timed steps of a run saw.
struct run_view {
    std::string markers_main, markers_sound;
    bool ready_before = true;
    std::string loaded_main, loaded_sound;
    std::string file_after_reset, markers_after_reset;
    std::string after_missing_file;
};
run_view view;

// The game's own start-up: its default table, whose first and last bytes
// are the start and end bytes the database names.
void game_writes_default_table()
{
    put_bytes(0, main_ram + 0x100, "\x5a" "defaul" "\xa5");
    put_bytes(1, sound_ram + 0x10, "\xc3" "dd" "\x3c");
}

} // namespace

TEST_F(HighScores, LoadOnceReadySaveBeforeResetAndAtTheEnd)
{
    write_file(dir.path() / "hiscore.dat", database);
    write_file(dir.path() / "HI/hiboard.hi", "\x5a" "SCORE1" "\xa5" "\xc3" "S2" "\x3c");
    view = {};

    timer_set_oneshot(0.010, 0, [](int) {
        view.markers_main = bytes_at(0, main_ram + 0x100, 8);
        view.markers_sound = bytes_at(1, sound_ram + 0x10, 4);
        view.ready_before = hiscore_is_ready();
        game_writes_default_table();   // loaded at the vblank of 1/60 s
    });
    timer_set_oneshot(0.020, 0, [](int) {
        view.loaded_main = bytes_at(0, main_ram + 0x100, 8);
        view.loaded_sound = bytes_at(1, sound_ram + 0x10, 4);
        put_bytes(0, main_ram + 0x101, "NEW");
        machine_reset();   // saves, then the reset pass re-arms
    });
    timer_set_oneshot(0.030, 0, [](int) {
        view.file_after_reset = read_file("HI/hiboard.hi");
        view.markers_after_reset = bytes_at(0, main_ram + 0x100, 8) + bytes_at(1, sound_ram + 0x10, 4);
        // A deleted file: the load finds nothing, still counts as done, and
        // the end of the run writes the table.
        fs::remove("HI/hiboard.hi");
        game_writes_default_table();
    });
    timer_set_oneshot(0.040, 0, [](int) {
        view.after_missing_file = bytes_at(0, main_ram + 0x100, 8);
        put_bytes(0, main_ram + 0x101, "LAST");
        cpu_request_quit(false);
    });
    timer_set_oneshot(1.0, 0, [](int) { FAIL() << "the run did not end"; });
    machine.run_until(1.0);

    // The complements of the start and end bytes at each range's ends;
    // between them the memory is as it was.
    EXPECT_EQ(view.markers_main, std::string("\xa5\0\0\0\0\0\0\x5a", 8));
    EXPECT_EQ(view.markers_sound, std::string("\x3c\0\0\xc3", 4));
    EXPECT_FALSE(view.ready_before);
    EXPECT_EQ(view.loaded_main, "\x5a" "SCORE1" "\xa5");
    EXPECT_EQ(view.loaded_sound, "\xc3" "S2" "\x3c");
    EXPECT_EQ(view.file_after_reset, "\x5a" "NEWRE1" "\xa5" "\xc3" "S2" "\x3c");
    EXPECT_EQ(view.markers_after_reset, std::string("\xa5" "NEWRE1" "\x5a" "\x3c" "S2" "\xc3"));
    EXPECT_EQ(view.after_missing_file, "\x5a" "defaul" "\xa5");
    EXPECT_EQ(file(), "\x5a" "LASTul" "\xa5" "\xc3" "dd" "\x3c");
}

TEST_F(HighScores, AGameAbsentFromTheDatabaseTouchesNothing)
{
    write_file(dir.path() / "hiscore.dat", "other:\n0:ff0100:8:00:00\n1:f010:4:00:00\n");
    timer_set_oneshot(0.05, 0, [](int) { cpu_request_quit(false); });
    machine.run_until(1.0);
    const data8_t *ram = static_cast<const data8_t *>(memory_find_base(0, main_ram));
    EXPECT_EQ(std::count(ram, ram + 0x1000, 0), 0x1000);
    EXPECT_EQ(std::count(sound + sound_ram, sound + sound_ram + 0x100, 0), 0x100);
    EXPECT_FALSE(fs::exists(dir.path() / "HI"));
}

// While inputs are recorded the file layer opens no high-score file: the
// table is neither loaded nor saved.
TEST_F(HighScores, NoFileWhileRecording)
{
    write_file(dir.path() / "hiscore.dat", database);
    write_file(dir.path() / "HI/hiboard.hi", "\x5a" "SCORE1" "\xa5" "\xc3" "S2" "\x3c");
    record_file = osd_fopen("hiboard", nullptr, file_type_input_log, 1);
    ASSERT_TRUE(record_file);
    view = {};
    timer_set_oneshot(0.010, 0, [](int) { game_writes_default_table(); });
    timer_set_oneshot(0.030, 0, [](int) {
        view.loaded_main = bytes_at(0, main_ram + 0x100, 8);
        cpu_request_quit(false);
    });
    machine.run_until(1.0);
    osd_fclose(record_file);
    record_file = nullptr;
    EXPECT_EQ(view.loaded_main, "\x5a" "defaul" "\xa5");
    EXPECT_EQ(file(), "\x5a" "SCORE1" "\xa5" "\xc3" "S2" "\x3c");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "HI"), fs::directory_iterator()), 1);
}

TEST_F(HighScores, DamagedDatabaseLines)
{
    LogCapture log(dir);
    // 47 characters end inside the end byte; the rest, which looks like a
    // range, is no line of its own.
    const std::string long_line = "1:" + std::string(30, '0') + "f000:2:aa:" + "bbbbbcc" + " 1:f010:2:cc:dd";
    struct {
        const char *what;
        std::string text;
        std::vector<hiscore_range> expected;
        int skipped;   // ranges logged as skipped
    } cases[] = {
        {"CRLF", "hiboard:\r\ncafe:\r\n0:ff0100:8:5a:a5\r\n1:f010:4:c3:3c\r\n",
         {{0, 0xff0100, 8, 0x5a, 0xa5}, {1, 0xf010, 4, 0xc3, 0x3c}}, 0},
        {"a 64-character line", "hiboard:\n" + long_line + "\n", {{1, 0xf000, 2, 0xaa, 0xbbbbb}}, 0},
        {"a bad CPU", "hiboard:\n2:f000:2:00:00\n1:f000:2:00:00\n", {{1, 0xf000, 2, 0, 0}}, 1},
        {"a length of 0", "hiboard:\n1:f000:0:00:00\n", {}, 1},
        {"past the mask", "hiboard:\n1:fff0:11:00:00\n1:fff0:10:00:00\n0:fffffe:2:00:00\n0:fffffe:3:00:00\n",
         {{1, 0xfff0, 0x10, 0, 0}, {0, 0xfffffe, 2, 0, 0}}, 2},
        {"a short field list", "hiboard:\n1:f000:2\n0:ff0000\n", {{1, 0xf000, 2, 0, 0}}, 1},
        {"a name line between two games", "hiboard:\n1:f000:2:01:02\nother:\n1:f010:2:03:04\n",
         {{1, 0xf000, 2, 1, 2}}, 0},
        {"the name inside a longer name", "xhiboard:\nhiboardx:\n1:f000:2:01:02\n", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t logged = log.text().size();
        read_database(c.text);
        const std::vector<hiscore_range> &got = hiscore_ranges();
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].cpu, c.expected[i].cpu) << i;
            EXPECT_EQ(got[i].address, c.expected[i].address) << i;
            EXPECT_EQ(got[i].length, c.expected[i].length) << i;
            EXPECT_EQ(got[i].start_value, c.expected[i].start_value) << i;
            EXPECT_EQ(got[i].end_value, c.expected[i].end_value) << i;
        }
        const std::string lines = log.text().substr(logged);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), c.skipped) << lines;
    }
}

TEST_F(HighScores, AShortFileLoadsOnlyWhatItHolds)
{
    LogCapture log(dir);
    read_database(database);
    put_bytes(0, main_ram + 0x100, "\x5a" "defaul" "\xa5");
    put_bytes(1, sound_ram + 0x10, "\xc3" "dd" "\x3c");
    write_file(dir.path() / "HI/hiboard.hi", "ABCDE");
    hiscore_load();
    EXPECT_EQ(bytes_at(0, main_ram + 0x100, 8), "ABCDEul\xa5");
    EXPECT_EQ(bytes_at(1, sound_ram + 0x10, 4), "\xc3" "dd" "\x3c");
    EXPECT_NE(log.text().find("hiboard"), std::string::npos) << log.text();
}

TEST_F(HighScores, AFailedSaveKeepsTheOldFile)
{
    read_database(database);
    const std::string old = "\x5a" "SCORE1" "\xa5" "\xc3" "S2" "\x3c";
    write_file(dir.path() / "HI/hiboard.hi", old);
    hiscore_load();
    put_bytes(0, main_ram + 0x101, "NEW");
    fs::create_symlink("/dev/full", dir.path() / "HI/hiboard.hi.new");
    hiscore_save();
    EXPECT_EQ(file(), old);
    EXPECT_FALSE(fs::is_symlink(dir.path() / "HI/hiboard.hi"));
    // Without the block the save goes through.
    fs::remove(dir.path() / "HI/hiboard.hi.new");
    hiscore_save();
    EXPECT_EQ(file(), "\x5a" "NEWRE1" "\xa5" "\xc3" "S2" "\x3c");
}

// The byte access of a CPU that is not the one being executed switches its
// memory in and back out.
TEST_F(HighScores, ByteAccessOfAnotherCpu)
{
    cpu_set_active(1);
    memory_set_context(1);
    sound[sound_ram + 5] = 0x77;
    cpu_memory_write_byte(0, main_ram + 3, 0x1234);
    EXPECT_EQ(cpu_memory_read_byte(0, main_ram + 3), 0x34);
    EXPECT_EQ(cpu_readmem_d8_a16(sound_ram + 5), 0x77) << "the Z80's memory is active again";
    EXPECT_EQ(cpu_memory_read_byte(1, sound_ram + 5), 0x77);
    cpu_memory_write_byte(1, sound_ram + 6, 0x88);
    EXPECT_EQ(sound[sound_ram + 6], 0x88);
    EXPECT_EQ(cpu_memory_read_byte(2, 0), 0) << "no such CPU";
    cpu_set_active(-1);
}
