/*
 * Checks readroms from ROM list to finished memory regions and console report. Each test builds a
 * ROM list and a game_driver, usually writes generated files into a temporary ROM folder, and
 * calls load, which runs readroms and keeps its return value, report text and line-clearing
 * behaviour. The results are then read back through region as whole byte strings. The tests share
 * the global Machine record, which the fixture sets up before and restores after each one; a test
 * that loads more than once frees the regions between loads.
 */
#include "romload.h"

#include "common.h"
#include "osd_options.h"
#include "dos/fileio.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fixture_games.h"
#include "unzip.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The coded length: bits 0-7 shifted left by 4 x bits 8-10; 0x7ff is "no length".
static_assert(rom_code_length(0x20000) == 0x320);
// 0x180 doesn't fit in eight bits, so it is stored as 0x18 with a shift count of 1: 0x18 << 4 =
// 0x180. In the same way 0x20000 above is 0x20 << 12, count 3.
static_assert(rom_code_length(0x180) == 0x118);
static_assert(rom_decode_length(0x0ff) == 0xff && rom_decode_length(0x7ff) == 0);
constexpr RomModule continuation = ROM_CONTINUE(0, 0x8000);
static_assert(ROM_GETLENGTH(&continuation) == 0x8000 && ROM_INHERITSFLAGS(&continuation));

// A board without CPUs: every region takes its width and byte order from
// its own flags.
const machine_driver rom_machine = {};

game_driver make_game(const char *name, const RomModule *rom, const game_driver *parent = &root_driver)
{
    return {"romload_test.cpp", parent, name, name, "1990", "Xobu Test", &rom_machine, nullptr, nullptr, rom, 0};
}

// Bytes of a ROM file of the length whose CRC-32 is the one given.
std::string rom_file(std::size_t length, std::uint32_t crc, std::uint32_t seed)
{
    // The last four bytes are what with_crc adds to force the checksum, so length must be at least
    // 4; a smaller value would wrap around in the unsigned subtraction. The same length, CRC and
    // seed are used wherever two tests need the same file.
    return with_crc(sample_bytes(length - 4, seed), crc);
}

class RomLoad : public testing::Test {
protected:
    void SetUp() override
    {
        // Archives cached by an earlier test must not answer for the files of this one.
        unzip_cache_clear();
        roms = dir / "roms";
        fs::create_directories(roms);
        decompose_rom_sample_path(roms.c_str(), "");
        // Copied before the fields below are changed, so that TearDown can undo these changes and
        // those a test makes itself, such as a different drv or sample_rate.
        saved = *Machine;
        Machine->drv = &rom_machine;
        Machine->sample_rate = 44100;
        startup_message_printed = 0;
        free_memory_regions();
    }
    void TearDown() override
    {
        // The regions hang on Machine->regions, so they are freed while the record still points to
        // them; restoring the saved record first would lose their addresses.
        free_memory_regions();
        *Machine = saved;
        unzip_cache_clear();
    }

    // Runs readroms for the game with standard input closed, so that a key
    // wait ends at once; the console text after the loading lines and the
    // blank that clears them goes to report.
    int load(const game_driver &game)
    {
        // Only the address is stored, so the driver passed in has to outlive every use of
        // Machine->gamedrv.
        Machine->gamedrv = &game;
        console_capture_start();
        // The duplicate keeps the real standard input open while descriptor 0 is closed; dup2 puts
        // it back after readroms, so later tests find it unchanged.
        int saved_stdin = dup(STDIN_FILENO);
        close(STDIN_FILENO);
        int result = readroms();
        dup2(saved_stdin, STDIN_FILENO);
        close(saved_stdin);
        std::string console = console_capture_end();
        // The last carriage return separates the progress output from the report. When none was
        // printed, as may happen if loading stops early, the whole console text is the report.
        std::size_t cr = console.rfind('\r');
        report = cr == std::string::npos ? console : console.substr(cr + 1);
        // True when the 20 characters just before that carriage return are all spaces, which means
        // the loading line was blanked. The cr >= 20 test keeps the start position from going
        // below zero.
        clears_line = cr != std::string::npos && cr >= 20 && console.substr(cr - 20, 20) == std::string(20, ' ');
        return result;
    }

    std::string region(std::uint32_t code) const
    {
        const unsigned char *base = memory_region(int(code));
        return base ? std::string(reinterpret_cast<const char *>(base), memory_region_length(int(code))) : "<none>";
    }

    TempDir dir;
    std::string roms;
    std::string report;
    bool clears_line = false;
    machine_record saved{};
};

constexpr std::uint32_t crc_hi = 0x1badb002, crc_lo = 0x2badb003, crc_gfx = 0x3badb004, crc_chi = 0x4badb005,
                        crc_renamed = 0x5badb006;

// Covers the main list entries in one set. The CPU region takes even bytes from rp_hi.bin and odd
// bytes from rp_lo.bin. rp_gfx.bin is 0x200 bytes long: its first half goes to 0x000 and the
// continuation puts the second at 0x200. The fill covers 0x100-0x17f and leaves 0x180-0x1ff
// untouched. ROM_COPY reads REGION_GFX1, so that region has to come earlier in the list.
const RomModule rom_rtpar[] = {
    ROM_REGION(0x200, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD16_BYTE("rp_hi.bin", 0x000, 0x100, crc_hi),
    ROM_LOAD16_BYTE("rp_lo.bin", 0x001, 0x100, crc_lo),
    ROM_REGION(0x300, REGION_GFX1),
    ROM_LOAD("rp_gfx.bin", 0x000, 0x100, crc_gfx),
    ROM_CONTINUE(0x200, 0x100),
    ROM_FILL(0x100, 0x80, 0x5a),
    ROM_REGION(0x100, REGION_USER1, ROMREGION_ERASEVAL(0xa5)),
    ROM_COPY(REGION_GFX1, 0x10, 0x20, 0x40),
    ROM_END(),
};
const game_driver rtpar = make_game("rtpar", rom_rtpar);

// Shares rp_lo.bin with the parent by name and CRC, has its own high half, and names a graphics
// file that the test stores under another name.
const RomModule rom_rtclone[] = {
    ROM_REGION(0x200, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD16_BYTE("rc_hi.bin", 0x000, 0x100, crc_chi),
    ROM_LOAD16_BYTE("rp_lo.bin", 0x001, 0x100, crc_lo),
    ROM_REGION(0x100, REGION_GFX1),
    ROM_LOAD("renamed.bin", 0x000, 0x100, crc_renamed),
    ROM_END(),
};
const game_driver rtclone = make_game("rtclone", rom_rtclone, &rtpar);

} // namespace

TEST_F(RomLoad, CompleteSetFromAFolderOrAnArchive)
{
    const std::string hi = rom_file(0x100, crc_hi, 1), lo = rom_file(0x100, crc_lo, 2),
                      gfx = rom_file(0x200, crc_gfx, 3);
    for (const char *form : {"dir", "zip"}) {
        // Drops what the previous pass cached before its files are removed, so the zip pass can't
        // be served by the folder pass or the other way round.
        unzip_cache_clear();
        fs::remove_all(roms);
        make_set(roms, "rtpar", form, {{"rp_hi.bin", hi}, {"rp_lo.bin", lo}, {"rp_gfx.bin", gfx}});
        ASSERT_EQ(load(rtpar), 0) << form << report;
        EXPECT_TRUE(clears_line);
        EXPECT_EQ(report, "") << form;   // nothing to report, no key asked for

        // Interleaved bytes, then each 16-bit big-endian word in host order.
        std::string cpu = region(REGION_CPU1);
        ASSERT_EQ(cpu.size(), 0x200u);
        for (int i = 0; i < 0x100; i++) {
            // The list puts the high byte at the even address; turning the big-endian word into
            // host order on a little-endian machine swaps the pair, so lo comes first here.
            ASSERT_EQ(cpu[2 * i], lo[i]) << form << " " << i;
            ASSERT_EQ(cpu[2 * i + 1], hi[i]) << form << " " << i;
        }
        std::string g = region(REGION_GFX1);
        EXPECT_EQ(g.substr(0, 0x100), gfx.substr(0, 0x100));
        EXPECT_EQ(g.substr(0x100, 0x80), std::string(0x80, '\x5a'));
        EXPECT_EQ(g.substr(0x180, 0x80), std::string(0x80, '\0'));   // cleared
        EXPECT_EQ(g.substr(0x200), gfx.substr(0x100));
        std::string u = region(REGION_USER1);
        EXPECT_EQ(u.substr(0, 0x20), std::string(0x20, '\xa5'));   // erased
        EXPECT_EQ(u.substr(0x20, 0x40), g.substr(0x10, 0x40));
        EXPECT_EQ(u.substr(0x60), std::string(0xa0, '\xa5'));
        free_memory_regions();
    }
}

TEST_F(RomLoad, CloneFindsParentFilesAndFilesByCrc)
{
    const std::string chi = rom_file(0x100, crc_chi, 4), lo = rom_file(0x100, crc_lo, 2),
                      renamed = rom_file(0x100, crc_renamed, 5);
    make_set(roms, "rtclone", "dir", {{"rc_hi.bin", chi}});
    // renamed.bin exists only as other.bin inside the parent's archive, so nothing but its CRC can
    // lead to it. rp_lo.bin is absent from the clone's folder and comes from the parent under its
    // own name.
    make_set(roms, "rtpar", "zip", {{"rp_lo.bin", lo}, {"other.bin", renamed}});
    ASSERT_EQ(load(rtclone), 0) << report;
    EXPECT_EQ(report, "");
    std::string cpu = region(REGION_CPU1);
    EXPECT_EQ(cpu[0], lo[0]);
    EXPECT_EQ(cpu[1], chi[0]);
    EXPECT_EQ(region(REGION_GFX1), renamed);
}

TEST_F(RomLoad, FilesInTheRomFolderItselfBelongToTheRootRecord)
{
    // No rtpar folder or archive is made, so the search has to go on past the game to its parent,
    // root_driver, to find these.
    write_file(roms + "/rp_hi.bin", rom_file(0x100, crc_hi, 1));
    write_file(roms + "/rp_lo.bin", rom_file(0x100, crc_lo, 2));
    write_file(roms + "/rp_gfx.bin", rom_file(0x200, crc_gfx, 3));
    EXPECT_EQ(load(rtpar), 0) << report;
}

TEST_F(RomLoad, ReportLinesForEveryCheck)
{
    constexpr std::uint32_t crc_good = 0x600df00d, crc_short = 0x5407a11, crc_dump = 0x0dd0c0de;
    // One entry for each outcome. A CRC of 0 marks a file with no good dump, so its absence is
    // only a warning. redump.bin is listed with the complement of the CRC its file really has,
    // which is how a dump known to be bad is recognised. good.bin must produce no line at all.
    static const RomModule list[] = {
        ROM_REGION(0x400, REGION_USER1),
        ROM_LOAD("good.bin", 0x000, 0x100, crc_good),
        ROM_LOAD("short.bin", 0x100, 0x100, crc_short),
        ROM_LOAD("badcrc.bin", 0x200, 0x40, 0x12345678),
        ROM_LOAD("nodump.bin", 0x240, 0x40, 0),
        ROM_LOAD("redump.bin", 0x280, 0x40, ~crc_dump),
        ROM_LOAD_OPTIONAL("opt.bin", 0x2c0, 0x40, 0x0badf00d),
        ROM_LOAD("nodump2.bin", 0x300, 0x40, 0),
        ROM_END(),
    };
    const game_driver game = make_game("rtwarn", list);
    const std::string bad = rom_file(0x40, 0xcafe0001, 7);
    // short.bin has the listed CRC but half the listed length, so only the length line appears for
    // it. badcrc.bin and nodump.bin hold the same bytes, which shows that the listed CRC alone
    // decides between their two messages.
    make_set(roms, "rtwarn", "dir",
             {{"good.bin", rom_file(0x100, crc_good, 6)}, {"short.bin", rom_file(0x80, crc_short, 8)},
              {"badcrc.bin", bad}, {"nodump.bin", bad}, {"redump.bin", rom_file(0x40, crc_dump, 9)}});

    // Warnings only: the game runs after the key.
    EXPECT_EQ(load(game), 0);
    EXPECT_EQ(report, ""
                      "short.bin    WRONG LENGTH (expected: 00000100 found: 00000080)\n"
                      "badcrc.bin   WRONG CRC (expected: 12345678 found: cafe0001)\n"
                      "nodump.bin   NO GOOD DUMP KNOWN\n"
                      "redump.bin   ROM NEEDS REDUMP\n"
                      "OPTIONAL opt.bin      NOT FOUND\n"
                      "nodump2.bin  NOT FOUND (NO GOOD DUMP KNOWN)\n"
                      "WARNING: the game might not run correctly.\n"
                      "Press any key to continue\n");
    EXPECT_EQ(startup_message_printed, 0);
    // The missing optional file's space holds pseudo-random bytes.
    EXPECT_NE(region(REGION_USER1).substr(0x2c0, 0x40), std::string(0x40, '\0'));

    free_memory_regions();
    // options is not part of the record that TearDown restores, so the flag is reset by hand
    // below. The check between them is an EXPECT, which doesn't leave the test on failure, so the
    // reset is still reached.
    options.no_key_wait = 1;
    EXPECT_EQ(load(game), 0);
    options.no_key_wait = 0;
    EXPECT_EQ(report.find("Press any key"), std::string::npos);
}

TEST_F(RomLoad, MissingRequiredFileFailsAndFreesTheRegions)
{
    static const RomModule list[] = {
        ROM_REGION(0x100, REGION_USER1),
        ROM_LOAD("missing.bin", 0x000, 0x100, 0x11223344),
        ROM_REGION(0x100, REGION_USER2),
        ROM_LOAD("nodump.bin", 0x000, 0x100, 0),
        ROM_END(),
    };
    // One missing file with a known CRC is enough to fail the load, yet checking goes on:
    // nodump.bin is still reported after it. The error line replaces the warning and no key is
    // asked for.
    EXPECT_EQ(load(make_game("rtmiss", list)), 1);
    EXPECT_EQ(report, ""
                      "missing.bin  NOT FOUND\n"
                      "nodump.bin   NOT FOUND (NO GOOD DUMP KNOWN)\n"
                      "ERROR: required files are missing, the game cannot be run.\n");
    EXPECT_EQ(startup_message_printed, 1);
    // A failed load must leave no slot allocated, whatever had been set up before the missing file
    // was noticed.
    for (const memory_region_slot &slot : Machine->regions)
        EXPECT_EQ(slot.base, nullptr);
}

TEST_F(RomLoad, InterleavedLoadsByteByByte)
{
    constexpr std::uint32_t c1 = 0x01010101, c2 = 0x02020202, c3 = 0x03030303, c4 = 0x04040404, c5 = 0x05050505,
                            c6 = 0x06060606, c7 = 0x07070707, c8 = 0x08080808, c9 = 0x09090909, c10 = 0x0a0a0a0a;
    // ROM_GROUPWORD moves two bytes at a time, ROM_GROUPDWORD four; ROM_SKIP(n) leaves n bytes
    // free after each group, and ROM_REVERSE turns the bytes round within a group. Region sizes
    // follow from this: 0x10 bytes in pairs with a skip of 6 are 8 groups of 8, or 0x40.
    static const RomModule list[] = {
        ROM_REGION(0x10, REGION_USER1),
        ROMX_LOAD("swap.bin", 0, 0x10, c1, ROM_GROUPWORD | ROM_REVERSE),
        ROM_REGION(0x40, REGION_USER2),   // four files in 64-bit rows
        ROMX_LOAD("row_a.bin", 0, 0x10, c2, ROM_GROUPWORD | ROM_SKIP(6)),
        ROMX_LOAD("row_b.bin", 2, 0x10, c3, ROM_GROUPWORD | ROM_SKIP(6)),
        ROMX_LOAD("row_c.bin", 4, 0x10, c4, ROM_GROUPWORD | ROM_SKIP(6)),
        ROMX_LOAD("row_d.bin", 6, 0x10, c5, ROM_GROUPWORD | ROM_SKIP(6)),
        ROM_REGION(0x10, REGION_USER3),
        ROM_LOAD_NIB_HIGH("nib_hi.bin", 0, 0x10, c6),
        ROM_LOAD_NIB_LOW("nib_lo.bin", 0, 0x10, c7),
        ROM_REGION(0x40, REGION_USER4),   // a continuation inherits group and skip
        ROMX_LOAD("inherit.bin", 0, 0x10, c8, ROM_GROUPWORD | ROM_SKIP(2)),
        ROM_CONTINUE(0x20, 0x10),
        ROM_REGION(0x20, REGION_USER5),
        ROM_LOAD("reload.bin", 0, 0x10, c9),
        ROM_RELOAD(0x10, 0x10),
        ROM_REGION(0x40, REGION_USER6),   // groups of 4 reversed, every other one
        ROMX_LOAD("quad.bin", 0, 0x20, c10, ROM_GROUPDWORD | ROM_REVERSE | ROM_SKIP(4)),
        ROM_END(),
    };
    // inherit.bin is 0x20 long because the continuation reads on from where the load ended.
    // reload.bin is only 0x10, since ROM_RELOAD starts again at the beginning of the file.
    std::map<std::string, std::string> files = {
        {"swap.bin", rom_file(0x10, c1, 1)},    {"row_a.bin", rom_file(0x10, c2, 2)},
        {"row_b.bin", rom_file(0x10, c3, 3)},   {"row_c.bin", rom_file(0x10, c4, 4)},
        {"row_d.bin", rom_file(0x10, c5, 5)},   {"nib_hi.bin", rom_file(0x10, c6, 6)},
        {"nib_lo.bin", rom_file(0x10, c7, 7)},  {"inherit.bin", rom_file(0x20, c8, 8)},
        {"reload.bin", rom_file(0x10, c9, 9)},  {"quad.bin", rom_file(0x20, c10, 10)}};
    make_set(roms, "rtweave", "dir", files);
    ASSERT_EQ(load(make_game("rtweave", list)), 0) << report;

    const std::string u1 = region(REGION_USER1), u2 = region(REGION_USER2), u3 = region(REGION_USER3),
                      u4 = region(REGION_USER4), u5 = region(REGION_USER5), u6 = region(REGION_USER6);
    for (int i = 0; i < 0x10; i++) {
        EXPECT_EQ(u1[i], files["swap.bin"][i ^ 1]) << i;
        const char *row[] = {"row_a.bin", "row_b.bin", "row_c.bin", "row_d.bin"};
        // Pair i / 2 picks the 8-byte row and f the column in it: byte 5 of row_b.bin lands at 2 *
        // 8 + 2 + 1 = 19.
        for (int f = 0; f < 4; f++)
            EXPECT_EQ(u2[(i / 2) * 8 + f * 2 + i % 2], files[row[f]][i]) << f << " " << i;
        // Both files supply their low four bits: 0x3a from nib_hi.bin and 0x57 from nib_lo.bin
        // give 0xa7. The casts keep a negative char from being sign-extended before the
        // comparison.
        EXPECT_EQ(std::uint8_t(u3[i]),
                  ((std::uint8_t(files["nib_hi.bin"][i]) << 4) & 0xf0) | (std::uint8_t(files["nib_lo.bin"][i]) & 0x0f))
            << i;
        EXPECT_EQ(u4[(i / 2) * 4 + i % 2], files["inherit.bin"][i]) << i;
        EXPECT_EQ(u4[0x20 + (i / 2) * 4 + i % 2], files["inherit.bin"][0x10 + i]) << i;
        EXPECT_EQ(u5[i], files["reload.bin"][i]) << i;
        EXPECT_EQ(u5[0x10 + i], files["reload.bin"][i]) << i;
    }
    // Each group of four is stored backwards in the first half of an 8-byte row: file byte 5 goes
    // to 8 + 3 - 1 = 10.
    for (int i = 0; i < 0x20; i++)
        EXPECT_EQ(u6[(i / 4) * 8 + 3 - i % 4], files["quad.bin"][i]) << i;
    EXPECT_EQ(u4.substr(2, 2), std::string(2, '\0'));   // skipped bytes stay clear
}

TEST_F(RomLoad, RegionFinishingByFlags)
{
    constexpr std::uint32_t c1 = 0x11111111, c2 = 0x22222222, c3 = 0x33333333;
    static const RomModule list[] = {
        ROM_REGION(0x10, REGION_USER3, ROMREGION_32BIT | ROMREGION_BE),
        ROM_LOAD("be32.bin", 0, 0x10, c1),
        ROM_REGION(0x10, REGION_USER1, ROMREGION_16BIT | ROMREGION_BE),
        ROM_LOAD("be16.bin", 0, 0x10, c2),
        ROM_REGION(0x10, REGION_USER2, ROMREGION_16BIT | ROMREGION_INVERT),   // little-endian: inverted only
        ROM_LOAD("inv.bin", 0, 0x10, c3),
        ROM_REGION(0x10, REGION_SOUND1, ROMREGION_SOUNDONLY),
        ROM_LOAD("snd.bin", 0, 0x10, 0x44444444),
        ROM_END(),
    };
    std::map<std::string, std::string> files = {
        {"be32.bin", rom_file(0x10, c1, 1)}, {"be16.bin", rom_file(0x10, c2, 2)}, {"inv.bin", rom_file(0x10, c3, 3)}};
    make_set(roms, "rtflags", "dir", files);
    const game_driver game = make_game("rtflags", list);

    // Without sound the sound-only region gets no slot and its file is not
    // looked for.
    Machine->sample_rate = 0;
    ASSERT_EQ(load(game), 0) << report;
    EXPECT_EQ(report, "");
    EXPECT_EQ(memory_region(REGION_SOUND1), nullptr);
    std::string be32 = region(REGION_USER3), be16 = region(REGION_USER1), inv = region(REGION_USER2);
    for (int i = 0; i < 0x10; i++) {
        // Mirrors the index inside its 32-bit word: for i = 5, 4 + 3 - 1 = 6.
        EXPECT_EQ(be32[i], files["be32.bin"][(i & ~3) + 3 - (i & 3)]) << i;
        EXPECT_EQ(be16[i], files["be16.bin"][i ^ 1]) << i;
        // ~ works on int, so the result is cast back to char to compare equal to the region byte.
        EXPECT_EQ(inv[i], char(~files["inv.bin"][i])) << i;
    }
    free_memory_regions();

    // With sound on, the same set lacks a required file. This shows that the first load passed
    // because the region was skipped, not because snd.bin is optional.
    Machine->sample_rate = 44100;
    EXPECT_EQ(load(game), 1);
    EXPECT_NE(report.find("snd.bin      NOT FOUND\n"), std::string::npos) << report;
}

TEST_F(RomLoad, CpuRegionsTakeTheCpusByteOrder)
{
    // The fixture board: a 68000 (16-bit big-endian bus) and a Z80 (8-bit);
    // the CPU's facts win over the region flags.
    constexpr std::uint32_t c1 = 0x68000000, c2 = 0x00000080;
    // The flags are set against the CPUs on purpose: the 68000 region has none but must come out
    // swapped, while the Z80 region claims 16-bit big-endian and must stay as loaded.
    static const RomModule list[] = {
        ROM_REGION(0x10, REGION_CPU1),
        ROM_LOAD("main.bin", 0, 0x10, c1),
        ROM_REGION(0x10, REGION_CPU2, ROMREGION_16BIT | ROMREGION_BE),
        ROM_LOAD("sound.bin", 0, 0x10, c2),
        ROM_END(),
    };
    game_driver game = make_game("rtcpu", list);
    // Game and Machine have to name the same board, because SetUp has already put the CPU-less one
    // into Machine.
    game.drv = &fixture_machine;
    Machine->drv = &fixture_machine;
    const std::string main = rom_file(0x10, c1, 1), sound = rom_file(0x10, c2, 2);
    make_set(roms, "rtcpu", "dir", {{"main.bin", main}, {"sound.bin", sound}});
    ASSERT_EQ(load(game), 0) << report;
    std::string cpu1 = region(REGION_CPU1);
    for (int i = 0; i < 0x10; i++)
        EXPECT_EQ(cpu1[i], main[i ^ 1]) << i;
    EXPECT_EQ(region(REGION_CPU2), sound);
}

TEST_F(RomLoad, DefinitionErrorsStopAtOnce)
{
    struct Case {
        std::vector<RomModule> list;
        const char *message;
    };
    // Inside this test the name hides the fixture's region method.
    const RomModule region = ROM_REGION(0x10, REGION_USER1);
    // The list entries also pin down the order of the checks. Copying to 0x8 fails on the target
    // range although REGION_USER2 doesn't exist, and a zero length is reported before the invalid
    // source. wide.bin writes every other byte from 1, so its ninth lands at 1 + 8 * 2 = 17, past
    // the 16-byte region; eight would have fitted.
    const Case cases[] = {
        {{ROM_LOAD("x.bin", 0, 0x10, 1), ROM_END()}, "Error: missing ROM_REGION header\n"},
        {{region, ROM_CONTINUE(0, 0x10), ROM_END()},
         "Error in RomModule definition: ROM_CONTINUE not preceded by ROM_LOAD\n"},
        {{region, ROM_RELOAD(0, 0x10), ROM_END()}, "Error in RomModule definition: ROM_RELOAD not preceded by ROM_LOAD\n"},
        {{region, ROM_FILL(0x8, 0x10, 0), ROM_END()}, "Error in RomModule definition: FILL out of memory region space\n"},
        {{region, ROM_FILL(0, 0, 0), ROM_END()}, "Error in RomModule definition: FILL has an invalid length\n"},
        {{region, ROM_COPY(REGION_USER2, 0, 0x8, 0x10), ROM_END()},
         "Error in RomModule definition: COPY out of target memory region space\n"},
        {{region, ROM_COPY(REGION_USER2, 0, 0, 0), ROM_END()}, "Error in RomModule definition: COPY has an invalid length\n"},
        {{region, ROM_COPY(REGION_USER2, 0, 0, 0x10), ROM_END()},
         "Error in RomModule definition: COPY from an invalid region\n"},
        {{ROM_REGION(0x10, REGION_USER2), region, ROM_COPY(REGION_USER2, 0x8, 0, 0x10), ROM_END()},
         "Error in RomModule definition: COPY out of source memory region space\n"},
        {{region, ROMX_LOAD("odd.bin", 0, 3, 0, ROM_GROUPWORD), ROM_END()},
         "Error in RomModule definition: odd.bin length not an even multiple of group size\n"},
        {{region, ROM_LOAD("big.bin", 0x8, 0x10, 0), ROM_END()},
         "Error in RomModule definition: big.bin out of memory region space\n"},
        {{region, ROM_LOAD16_BYTE("wide.bin", 1, 0x9, 0), ROM_END()},
         "Error in RomModule definition: wide.bin out of memory region space\n"},
        {{region, ROM_LOAD("zero.bin", 0, 0, 0), ROM_END()}, "Error in RomModule definition: zero.bin has an invalid length\n"},
    };
    // No files are written for these lists, so a definition error has to win over a missing-file
    // line. The exact comparison also proves that neither the closing error line nor a key prompt
    // follows the message.
    for (const Case &c : cases) {
        free_memory_regions();
        game_driver game = make_game("rtdef", c.list.data());
        EXPECT_EQ(load(game), 1) << c.message;
        EXPECT_EQ(report, c.message);
    }
}
