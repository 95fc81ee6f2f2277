// run_game end to end inside the test program: a fixture board whose driver
// callbacks note what the life cycle did, run for a few frames or stopped at
// a failing start.
#include "xobu.h"

#include "common.h"
#include "osd_options.h"
#include "dos/fileio.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fixture_games.h"
#include "fixtures/scripted_keys.h"
#include "romload.h"
#include "unzip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the driver's callbacks saw.
struct observed {
    int video_start_result = 0;
    int video_starts = 0, video_stops = 0, frames = 0;
    bool gfx_region_at_first_frame = true;
    bool ports_at_first_frame = false;
    std::vector<std::string> nvram_calls;   // "read null", "read file", "write file"
};
observed seen;

int note_video_start()
{
    seen.video_starts++;
    return seen.video_start_result;
}
void note_video_stop() { seen.video_stops++; }
void note_eof()
{
    if (seen.frames++ == 0) {
        seen.gfx_region_at_first_frame = memory_region(REGION_GFX1) != nullptr;
        seen.ports_at_first_frame = Machine->input_ports != nullptr;
    }
}
void note_nvram(FakeFileHandle *file, int read_or_write)
{
    seen.nvram_calls.push_back(std::string(read_or_write ? "write " : "read ") + (file ? "file" : "null"));
    if (read_or_write && file)
        osd_fwrite(file, "NV", 2);
}

machine_driver make_board()
{
    machine_driver drv = fixture_machine;
    drv.video_start = note_video_start;
    drv.video_stop = note_video_stop;
    drv.video_eof = note_eof;
    drv.nvram_handler = note_nvram;
    return drv;
}
const machine_driver board = make_board();

// The main CPU handed an 8-bit map: the memory system refuses it.
const mem_read_entry narrow_readmem[] = {
    MEMORY_READ_START8,
    {0x000000, 0x7fff, mem_rom},
    MEMORY_READ_END,
};
machine_driver make_bad_map_board()
{
    machine_driver drv = make_board();
    drv.cpu[0].memory_read = narrow_readmem;
    return drv;
}
const machine_driver bad_map_board = make_bad_map_board();

// A required file that no test provides.
const RomModule rom_required[] = {
    ROM_REGION(fixture_main_rom_size, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD("absent.u1", 0x0000, fixture_main_rom_size, 0x12345678),
    ROM_END(),
};

const game_driver game_observed = {
    "run_game_test.cpp", &root_driver, "runobs", "Observed Board", "1994", "Xobu Test",
    &board, driver_fixpar.input_ports, nullptr, driver_fixpar.rom, ROT0,
};
const game_driver game_missing = {
    "run_game_test.cpp", &root_driver, "runmiss", "Missing Set", "1994", "Xobu Test",
    &board, driver_fixpar.input_ports, nullptr, rom_required, ROT0,
};
const game_driver game_bad_map = {
    "run_game_test.cpp", &root_driver, "runmap", "Bad Map", "1994", "Xobu Test",
    &bad_map_board, driver_fixpar.input_ports, nullptr, driver_fixpar.rom, ROT0,
};
const game_driver *const games[] = {&game_observed, &game_missing, &game_bad_map, nullptr};

class RunGame : public testing::Test {
protected:
    void SetUp() override
    {
        seen = observed{};
        saved_list = driver_list;
        driver_list = games;
        saved_options = options;
        options = {};
        options.no_key_wait = 1;   // the loader's warning for fixpar's unknown dumps
        saved_nv = nvdir;
        saved_cfg = cfgdir;
        nv = dir / "nv";
        cfg = dir / "cfg";
        nvdir = nv.c_str();
        cfgdir = cfg.c_str();
        decompose_rom_sample_path((dir / "roms").c_str(), "");
        unzip_cache_clear();
    }
    void TearDown() override
    {
        update_video_hook = nullptr;
        frames_until_quit = 0;
        driver_list = saved_list;
        options = saved_options;
        nvdir = saved_nv;
        cfgdir = saved_cfg;
        unzip_cache_clear();
    }

    int run(int game, std::string &console)
    {
        LogCapture log(dir);
        console_capture_start();
        int result = run_game(game);
        console = console_capture_end();
        log_text = log.text();
        return result;
    }

    TempDir dir;
    std::string nv, cfg, log_text;
    const game_driver *const *saved_list = nullptr;
    options_record saved_options{};
    const char *saved_nv = nullptr, *saved_cfg = nullptr;
};

TEST_F(RunGame, RunsFramesThenStopsInReverseOrder)
{
    frames_until_quit = 3;
    std::string console;
    EXPECT_EQ(run(0, console), 0);
    EXPECT_EQ(console.find("Unable"), std::string::npos) << console;

    EXPECT_EQ(seen.video_starts, 1);
    EXPECT_EQ(seen.video_stops, 1);
    // The quit request comes from the third frame's step, before its end.
    EXPECT_EQ(seen.frames, 2);
    EXPECT_FALSE(seen.gfx_region_at_first_frame) << "the region marked for disposal is freed before the run";
    EXPECT_TRUE(seen.ports_at_first_frame);
    EXPECT_EQ(seen.nvram_calls, (std::vector<std::string>{"read null", "write file"}));
    EXPECT_EQ(read_file(fs::path(nv) / "runobs.nv"), "NV");

    // Everything the start built is gone again.
    EXPECT_EQ(Machine->input_ports, nullptr);
    EXPECT_EQ(Machine->input_ports_default, nullptr);
    for (const auto &region : Machine->regions)
        EXPECT_EQ(region.base, nullptr);

    // The second run hands the saved NVRAM to the handler.
    seen = observed{};
    frames_until_quit = 1;
    EXPECT_EQ(run(0, console), 0);
    EXPECT_EQ(seen.nvram_calls, (std::vector<std::string>{"read file", "write file"}));
}

// With a keyboard (the frame hook stands for one) Esc held throughout
// refuses the disclaimer of a game without a settings file: the game is
// not run. Once the settings file exists the disclaimer is not shown, the
// held Esc passes the information page and then quits the running game.
ScriptedInput *held_keys = nullptr;
int hook_calls = 0;

TEST_F(RunGame, RefusedDisclaimerSkipsTheGameUntilItsSettingsExist)
{
    ScriptedInput keys;
    held_keys = &keys;
    hook_calls = 0;
    update_video_hook = [] {
        if (hook_calls++ % 2 == 0)
            held_keys->press(KEYCODE_ESC);
        else
            held_keys->release_all();
    };
    std::string console;
    EXPECT_EQ(run(0, console), 0);
    EXPECT_EQ(seen.frames, 0);
    EXPECT_TRUE(seen.nvram_calls.empty()) << "the game was started";
    EXPECT_GT(hook_calls, 0);
    EXPECT_FALSE(fs::exists(fs::path(cfg) / "runobs.cfg"));

    // A run without a keyboard accepts the start-up screens and writes the
    // settings file.
    update_video_hook = nullptr;
    keys.release_all();
    frames_until_quit = 1;
    EXPECT_EQ(run(0, console), 0);
    frames_until_quit = 0;
    ASSERT_TRUE(fs::exists(fs::path(cfg) / "runobs.cfg"));

    seen = observed{};
    hook_calls = 0;
    update_video_hook = [] {
        if (hook_calls++ % 2 == 0)
            held_keys->press(KEYCODE_ESC);
        else
            held_keys->release_all();
    };
    EXPECT_EQ(run(0, console), 0);
    update_video_hook = nullptr;
    EXPECT_EQ(seen.nvram_calls, (std::vector<std::string>{"read file", "write file"}));
    held_keys = nullptr;
}

TEST_F(RunGame, FailedVideoStartPrintsOneMessageAndSkipsTheRun)
{
    seen.video_start_result = 1;
    std::string console;
    EXPECT_EQ(run(0, console), 1);
    std::size_t report_end = console.find("WARNING: the game might not run correctly.\n");
    ASSERT_NE(report_end, std::string::npos) << console;
    EXPECT_EQ(console.substr(console.find('\n', report_end) + 1), "Unable to start video emulation\n");
    EXPECT_EQ(seen.video_stops, 0);
    EXPECT_TRUE(seen.nvram_calls.empty());
    EXPECT_FALSE(fs::exists(fs::path(nv) / "runobs.nv"));
}

TEST_F(RunGame, MissingRomsFailTheStartWithTheLoaderReportAlone)
{
    std::string console;
    EXPECT_EQ(run(1, console), 1);
    EXPECT_NE(console.find("absent.u1    NOT FOUND\n"), std::string::npos) << console;
    EXPECT_EQ(console.find("Unable"), std::string::npos) << console;
    EXPECT_NE(log_text.find("readroms failed\n"), std::string::npos) << log_text;
    EXPECT_EQ(seen.video_starts, 0);
    EXPECT_EQ(Machine->input_ports, nullptr);
    EXPECT_EQ(Machine->input_ports_default, nullptr);
    EXPECT_EQ(memory_region(REGION_CPU1), nullptr);
}

TEST_F(RunGame, RefusedMemoryMapFailsTheMachineStart)
{
    std::string console;
    EXPECT_EQ(run(2, console), 1);
    ASSERT_GE(console.size(), 40u);
    EXPECT_EQ(console.substr(console.size() - 39), "Unable to initialize machine emulation\n") << console;
    EXPECT_NE(console.find("wrong data width"), std::string::npos) << console;
    EXPECT_NE(log_text.find("memory_init failed\n"), std::string::npos) << log_text;
    EXPECT_EQ(seen.video_starts, 0);
    EXPECT_EQ(Machine->input_ports, nullptr);
    EXPECT_EQ(Machine->input_ports_default, nullptr);
    EXPECT_EQ(memory_region(REGION_CPU1), nullptr);
}

} // namespace
