/*
 * Exercises the driver helpers of common.h: coin counters, screen flips, snapshots, memory
 * regions, ROM lists and WAV samples. The helpers work on the global Machine record and on loose
 * globals, so the base fixture saves that record, installs a 384 x 256 screen and puts the record
 * back after each test. The WAV tests build on this fixture, add a sample folder and have the sox
 * program write their input, so they need sox on the path. Expected values are fixed numbers, or
 * for sample data a second decoding by sox.
 */
#include "common.h"

#include "osd_options.h"
#include "dos/fileio.h"
#include "fixtures/fixture_files.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A 384 x 256 screen whose default visible area is off centre, so that a
// flip moves it.
machine_driver make_screen_machine()
{
    machine_driver m{};
    m.screen_width = 384;
    m.screen_height = 256;
    m.default_visible_area = {0, 319, 16, 231};
    return m;
}
// Has static lifetime because Machine->drv and the game_driver records below keep its address.
const machine_driver screen_machine = make_screen_machine();

class Common : public testing::Test {
protected:
    void SetUp() override
    {
        // The copy must come before the first change, since TearDown writes it back whole.
        saved = *Machine;
        Machine->drv = &screen_machine;
        Machine->orientation = 0;
        Machine->color_depth = 16;
        Machine->screen_bitmap = osd_alloc_bitmap(384, 256, 16);
        // The flip flags and the refresh flag lie outside the Machine record, so the saved copy
        // does not cover them and they are cleared by hand.
        screen_flip_x = screen_flip_y = 0;
        full_refresh_pending = 0;
    }
    void TearDown() override
    {
        // The bitmap and the regions are reached through Machine, so they must be freed before the
        // saved record overwrites their pointers.
        osd_free_bitmap(Machine->screen_bitmap);
        free_memory_regions();
        *Machine = saved;
        // These two globals are not part of Machine. The snapshot test leaves screenshotdir
        // pointing into a local string, which is gone by now.
        options.samples = 0;
        screenshotdir = "SNAP";
    }

    TempDir dir;
    machine_record saved{};
};

bool same(const rectangle &a, const rectangle &b)
{
    return a.min_x == b.min_x && a.max_x == b.max_x && a.min_y == b.min_y && a.max_y == b.max_y;
}

} // namespace

TEST_F(Common, CoinCountersCountRisingEdges)
{
    // Counters and last states are globals, so the slot starts from a known low state.
    coin_count[1] = 0;
    last_coin_state[1] = 0;
    // Only a change from 0 to 1 counts: the first and the fourth value do, the repeated 1 does
    // not, which gives 2.
    for (int value : {1, 1, 0, 1})
        coin_counter_w(1, value);
    EXPECT_EQ(coin_count[1], 2);
    coin_counter_w(4, 1);   // no such slot
    coin_lockout_all_w(1);
    // Releasing one slot must leave the others locked, so slot 0 still reads 1. The last call
    // unlocks all again for later tests.
    coin_lockout_w(2, 0);
    EXPECT_EQ(coin_lockedout[0], 1u);
    EXPECT_EQ(coin_lockedout[2], 0u);
    coin_lockout_all_w(0);
}

TEST_F(Common, ScreenFlipsMoveTheVisibleArea)
{
    set_screen_flip_x(1);
    // An active flip is stored as -1, not as the 1 passed in.
    EXPECT_EQ(screen_flip_x, -1);
    EXPECT_EQ(full_refresh_pending, 1);
    // Edges mirror as width - 1 - x: 384 - 1 - 319 = 64 and 384 - 1 - 0 = 383.
    EXPECT_TRUE(same(Machine->visible_area, {64, 383, 16, 231}));
    set_screen_flip_y(1);
    // In y, 256 - 1 - 231 = 24 and 256 - 1 - 16 = 239; the x edges keep their earlier flip.
    EXPECT_TRUE(same(Machine->visible_area, {64, 383, 24, 239}));

    full_refresh_pending = 0;
    // Any nonzero value means flipped, so 5 equals the state already set and must not ask for a
    // refresh.
    set_screen_flip_x(5);   // no change: nothing happens
    EXPECT_EQ(full_refresh_pending, 0);
    set_screen_flip(0);
    EXPECT_TRUE(same(Machine->visible_area, screen_machine.default_visible_area));
    EXPECT_EQ(full_refresh_pending, 1);
}

TEST_F(Common, VisibleAreaInScreenOrientation)
{
    // Swapped and flipped in x: the screen bitmap is 256 wide and 384 high.
    osd_free_bitmap(Machine->screen_bitmap);
    // The orientation must be set before bitmap_alloc, which swaps the requested 384 x 256
    // according to it.
    Machine->orientation = ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X;
    Machine->screen_bitmap = bitmap_alloc(384, 256);
    ASSERT_EQ(Machine->screen_bitmap->width, 256);
    ASSERT_EQ(Machine->screen_bitmap->height, 384);
    change_visible_area(0, 319, 16, 231);
    EXPECT_TRUE(same(Machine->visible_area, {0, 319, 16, 231}));
    // visible_area stays in the game's own coordinates, while this one is in bitmap coordinates:
    // the game's y range 16 to 231 becomes x 24 to 239, and its x range becomes y.
    EXPECT_TRUE(same(Machine->absolute_visible_area, {256 - 231 - 1, 256 - 16 - 1, 0, 319}));
}

TEST_F(Common, SnapshotTakesTheFirstFreeName)
{
    static const game_driver game = {"common_test.cpp", &root_driver, "longgamename", "", "", "", &screen_machine,
                                     nullptr, nullptr, nullptr, 0};
    Machine->gamedrv = &game;
    std::string snap = dir / "SNAP";
    screenshotdir = snap.c_str();
    // The first choice is the game name cut to eight letters; after that come four letters and a
    // four-digit number. With 0000 and 0001 taken, 0002 is used and the counter moves on to 3.
    for (const char *present : {"longgame.png", "long0000.png", "long0001.png"})
        write_file(fs::path(snap) / present, "png");
    snapshot_no = 0;
    change_visible_area(0, 319, 16, 231);
    save_screen_snapshot(Machine->screen_bitmap);
    EXPECT_TRUE(fs::exists(fs::path(snap) / "long0002.png"));
    EXPECT_EQ(snapshot_no, 3);
}

TEST_F(Common, MemoryRegionsBySlotOrCode)
{
    ASSERT_EQ(allocate_memory_region(REGION_GFX2, 0x100, ROMREGION_DISPOSE), 0);
    // A small number picks the slot directly, while a REGION_ code is looked up by the type stored
    // in a slot.
    ASSERT_EQ(allocate_memory_region(3, 0x40, 0), 0);
    EXPECT_NE(memory_region(REGION_GFX2), nullptr);
    EXPECT_EQ(memory_region_length(REGION_GFX2), 0x100u);
    EXPECT_EQ(memory_region_length(3), 0x40u);
    EXPECT_EQ(memory_region(REGION_CPU3), nullptr);
    EXPECT_EQ(memory_region_length(REGION_CPU3), 0u);
    int slot = 0;
    // The loop has no bound of its own; it ends because the allocation asserted above put this
    // type in some slot.
    while (Machine->regions[slot].type != REGION_GFX2)
        slot++;
    EXPECT_EQ(memory_region(slot), memory_region(REGION_GFX2));
    EXPECT_EQ(Machine->regions[slot].flags, ROMREGION_DISPOSE);
    release_memory_region(REGION_GFX2);
    EXPECT_EQ(memory_region(REGION_GFX2), nullptr);
    release_memory_region(REGION_GFX2);   // not found: nothing happens
}

TEST_F(Common, RomListWalkersAndPrintout)
{
    // The first region covers a file in two pieces, a fill that belongs to no file and a file
    // without a known checksum. The second region is empty.
    static const RomModule list[] = {
        ROM_REGION(0x4000, REGION_CPU1),
        ROM_LOAD("prog.bin", 0x0000, 0x1000, 0xdeadbeef),
        ROM_CONTINUE(0x2000, 0x1000),
        ROM_FILL(0x3000, 0x100, 0xff),
        ROM_LOAD("nodump.bin", 0x1000, 0x800, 0),
        ROM_REGION(0x100, REGION_USER1),
        ROM_REGION(0x100, REGION_GFX1),
        ROM_LOAD("gfx.bin", 0, 0x100, 0x00000001),
        ROM_END(),
    };
    static const game_driver game = {"common_test.cpp", &root_driver, "walk", "", "", "", &screen_machine,
                                     nullptr, nullptr, list, 0};
    const RomModule *r1 = rom_first_region(&game);
    const RomModule *f1 = rom_first_file(r1);
    EXPECT_EQ(f1, &list[1]);
    EXPECT_EQ(rom_next_chunk(rom_first_chunk(f1)), &list[2]);
    // The fill at index 3 ends the chunks of prog.bin.
    EXPECT_EQ(rom_next_chunk(&list[2]), nullptr);
    EXPECT_EQ(rom_next_file(f1), &list[4]);
    // The file walk stops at the region's end and does not run on into gfx.bin.
    EXPECT_EQ(rom_next_file(&list[4]), nullptr);
    const RomModule *r2 = rom_next_region(r1);
    EXPECT_EQ(r2, &list[5]);
    EXPECT_EQ(rom_first_file(r2), nullptr);
    EXPECT_EQ(rom_first_chunk(r2), nullptr);
    EXPECT_EQ(rom_next_region(rom_next_region(r2)), nullptr);

    console_capture_start();
    print_rom_list(list, "walk");
    print_rom_list(nullptr, "none");
    // Sizes add up a file's chunks, 0x1000 + 0x1000 = 8192 for prog.bin, without the fill. A
    // checksum of 0 prints as no good dump, and the null list prints nothing.
    EXPECT_EQ(console_capture_end(), "This is the list of the ROMs required for driver \"walk\".\n"
                                     "Name              Size       Checksum\n"
                                     "prog.bin         8192 bytes  deadbeef\n"
                                     "nodump.bin       2048 bytes  NO GOOD DUMP KNOWN\n"
                                     "gfx.bin           256 bytes  00000001\n");
}

TEST_F(Common, DisclaimerIsEightLines)
{
    console_capture_start();
    print_disclaimer();
    std::string text = console_capture_end();
    // The exact length pins the text, so any change of wording has to be made here too.
    EXPECT_EQ(text.size(), 602u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
}

// WAV files written by sox: mono 8- and 16-bit PCM load; everything else,
// and damaged files, give no sample.
class Wav : public Common {
protected:
    void SetUp() override
    {
        Common::SetUp();
        fs::create_directories(dir.path() / "samples/wavgame");
        // Points the sample search at the temporary folder, where read() finds files by game name
        // and file name.
        decompose_rom_sample_path("", (dir / "samples").c_str());
    }
    // Makes the file with sox; false when sox failed.
    bool sox(const std::string &name, const std::string &format)
    {
        return run_in(dir.path() / "samples/wavgame", "sox -n " + format + " " + name + " synth 0.05 sine 300") == 0;
    }
    // Returns null both when the file cannot be opened and when the reader refuses it.
    std::unique_ptr<sound_sample> read(const std::string &name)
    {
        FakeFileHandle *f = osd_fopen("wavgame", name.c_str(), file_type_sample, 0);
        if (!f)
            return nullptr;
        std::unique_ptr<sound_sample> s = read_wav_sample(f);
        osd_fclose(f);
        return s;
    }
    // Lets sox decode the same file to headerless data, as a reference independent of the reader
    // under test.
    std::string raw_of(const std::string &name, const std::string &type)
    {
        fs::path folder = dir.path() / "samples/wavgame";
        run_in(folder, "sox " + name + " -t " + type + " " + name + ".raw");
        return read_file(folder / (name + ".raw"));
    }
};

TEST_F(Wav, MonoPcmLoads)
{
    ASSERT_TRUE(sox("w8.wav", "-r 8000 -b 8 -c 1 -e unsigned-integer"));
    ASSERT_TRUE(sox("w16.wav", "-r 11025 -b 16 -c 1 -e signed-integer"));
    auto s8 = read("w8.wav"), s16 = read("w16.wav");
    ASSERT_TRUE(s8 && s16);
    EXPECT_EQ(s8->resolution, 8);
    EXPECT_EQ(s8->smpfreq, 8000);
    // 0.05 s at 8000 Hz is 400 samples, one byte each.
    EXPECT_EQ(s8->length, 400);
    std::string u8 = raw_of("w8.wav", "u8");   // unsigned bytes; the sample holds them signed
    ASSERT_EQ(u8.size(), 400u);
    for (std::size_t i = 0; i < u8.size(); i++)
        ASSERT_EQ(std::uint8_t(s8->data[i]), std::uint8_t(u8[i]) ^ 0x80) << i;
    EXPECT_EQ(s16->resolution, 16);
    EXPECT_EQ(s16->smpfreq, 11025);
    std::string s16le = raw_of("w16.wav", "s16");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(s16->data.data()), s16->data.size()), s16le);
}

TEST_F(Wav, OtherFormatsAndDamagedFilesGiveNoSample)
{
    ASSERT_TRUE(sox("stereo.wav", "-r 8000 -b 16 -c 2"));
    ASSERT_TRUE(sox("w24.wav", "-r 8000 -b 24 -c 1"));
    ASSERT_TRUE(sox("alaw.wav", "-r 8000 -b 8 -c 1 -e a-law"));
    ASSERT_TRUE(sox("good.wav", "-r 8000 -b 16 -c 1"));
    fs::path folder = dir.path() / "samples/wavgame";
    std::string good = read_file(folder / "good.wav");
    // The header still announces the full data length, but only part of the data follows.
    write_file(folder / "truncated.wav", good.substr(0, good.size() / 2));
    // 30 bytes end inside the "fmt " chunk, whose 16 bytes of content start at offset 20.
    write_file(folder / "headeronly.wav", good.substr(0, 30));
    std::string shortfmt = good;
    // Offset 16 is the low byte of the chunk's length, after the 12-byte RIFF header and the
    // four-letter tag.
    shortfmt[16] = 14;   // "fmt " chunk of 14 bytes
    write_file(folder / "shortfmt.wav", shortfmt);
    write_file(folder / "riff.wav", "RIFF");
    for (const char *name :
         {"stereo.wav", "w24.wav", "alaw.wav", "truncated.wav", "headeronly.wav", "shortfmt.wav", "riff.wav"})
        EXPECT_EQ(read(name), nullptr) << name;
    // The unchanged source loads, so the damaged copies made from it fail because of their
    // changes.
    EXPECT_NE(read("good.wav"), nullptr);
}

// A chunk length of 0x80000000 or more would seek backwards; one past the
// end of the file cannot be skipped. Both end the chunk search.
TEST_F(Wav, ChunkLengthsPastTheFileEndGiveNoSample)
{
    ASSERT_TRUE(sox("good.wav", "-r 8000 -b 16 -c 1"));
    fs::path folder = dir.path() / "samples/wavgame";
    std::string good = read_file(folder / "good.wav");
    auto le32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    // RIFF header, then a chunk before "fmt " that points back at itself.
    std::string head = "RIFF" + le32(0xffffffff) + "WAVE";
    alarm(30);   // a search that loops ends the test program instead of stalling the suite
    // As a signed number 0xfffffff8 is -8, exactly the size of a chunk header, so a skip by it
    // would land on the same chunk forever. The last length is just too long: only good.size() -
    // 12 bytes follow the LIST header.
    for (std::uint32_t length : {0xfffffff8u, 0x80000000u, 0x7fffffffu, std::uint32_t(good.size())}) {
        std::string bytes = head + "LIST" + le32(length) + good.substr(12);
        write_file(folder / "loop.wav", bytes);
        EXPECT_EQ(read("loop.wav"), nullptr) << std::hex << length;
    }
    alarm(0);
    // The same chunk with its true length is skipped and the sample loads.
    write_file(folder / "skip.wav", head + "LIST" + le32(4) + "abcd" + good.substr(12));
    EXPECT_NE(read("skip.wav"), nullptr);
}

TEST_F(Wav, LoadSamplesWithASharedSet)
{
    ASSERT_TRUE(sox("a.wav", "-r 8000 -b 8 -c 1 -e unsigned-integer"));
    fs::create_directories(dir.path() / "samples/shared");
    ASSERT_EQ(run_in(dir.path() / "samples/shared", "sox -n -r 8000 -b 16 -c 1 b.wav synth 0.02 sine 200"), 0);
    // The leading "*shared" names a second folder to search and takes no slot. The four names
    // after it each keep their position, even the empty and the missing one.
    const char *const names[] = {"*shared", "a.wav", "", "missing.wav", "b.wav", nullptr};

    options.samples = 0;
    EXPECT_EQ(load_samples(names, "wavgame"), nullptr);
    options.samples = 1;
    sample_set *set = load_samples(names, "wavgame");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->total(), 4);
    EXPECT_TRUE(set->sample[0] && set->sample[0]->resolution == 8);
    EXPECT_EQ(set->sample[1], nullptr);
    EXPECT_EQ(set->sample[2], nullptr);
    // b.wav exists only in the shared folder, so this slot shows that the second folder was
    // searched.
    EXPECT_TRUE(set->sample[3] && set->sample[3]->resolution == 16);
    free_samples(set);
    free_samples(nullptr);
    const char *const empty[] = {"*shared", nullptr};
    // With no names after the shared folder there is nothing to load, so no set is made.
    EXPECT_EQ(load_samples(empty, "wavgame"), nullptr);
}
