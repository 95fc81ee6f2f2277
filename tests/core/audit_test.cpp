/*
 * Checks the ROM audit by writing small made-up sets to temporary folders or archives and
 * comparing verdicts, records and printed lines. A fixture puts its own short game list in place
 * and points the ROM path at a new folder; each test then writes files whose CRCs are forged to
 * match, or miss, the ROM lists. Results are read in two ways: verify_rom_set gives a verdict and
 * prints through a callback that collects the text, and audit_rom_set gives the records file by
 * file. Since the file layer remembers what it found, a test that changes a set's files has to
 * move to a new folder first.
 */
#include "audit.h"

#include "dos/fileio.h"
#include "driver.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fixture_games.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t crc_a1 = 0x11a1a1a1, crc_a2 = 0x22a2a2a2, crc_c1 = 0x33c1c1c1;

// A parent with a split file (a load and its continuation), a clone that
// replaces one file and shares the other, a set without good dumps, and a
// game without a ROM list.
const RomModule rom_apar[] = {
    ROM_REGION(0x400, REGION_CPU1),
    ROM_LOAD("a1.bin", 0x000, 0x100, crc_a1),
    ROM_LOAD("a2.bin", 0x100, 0x80, crc_a2),
    ROM_CONTINUE(0x200, 0x80),
    ROM_END(),
};
// The shared a2.bin is one load of 0x100 here and a load plus a continuation in the parent. Both
// describe the same file of 256 bytes with the same CRC.
const RomModule rom_aclone[] = {
    ROM_REGION(0x400, REGION_CPU1),
    ROM_LOAD("c1.bin", 0x000, 0x100, crc_c1),
    ROM_LOAD("a2.bin", 0x100, 0x100, crc_a2),
    ROM_END(),
};
// A CRC of 0 in the list marks a file of which no good dump is known.
const RomModule rom_nodump[] = {
    ROM_REGION(0x100, REGION_CPU1),
    ROM_LOAD("n1.bin", 0x000, 0x40, 0),
    ROM_END(),
};

const game_driver game_apar = fixture_game("apar", &root_driver, rom_apar);
const game_driver game_aclone = fixture_game("aclone", &game_apar, rom_aclone);
const game_driver game_nodump = fixture_game("nodump", &root_driver, rom_nodump);
const game_driver game_norom = fixture_game("norom", &root_driver, nullptr);
const game_driver *const audit_games[] = {&game_apar, &game_aclone, &game_nodump, &game_norom, nullptr};
// These are positions in audit_games and must stay in its order, because the audit functions take
// a game by its number.
enum { APAR, ACLONE, NODUMP, NOROM };

// with_crc adds the four bytes that bring the data to the wanted CRC, so the result has exactly
// the given length. A length below 4 would wrap around in the subtraction.
std::string rom(std::size_t length, std::uint32_t crc, std::uint32_t seed)
{
    return with_crc(sample_bytes(length - 4, seed), crc);
}

// The audit takes a plain printf-like function, which cannot carry a target of its own, so the
// text is collected in a global. Output beyond 255 characters in one call is cut, though the
// return value still counts it.
std::string printed;
int capture(const char *format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    printed += line;
    return n;
}

class Audit : public ::testing::Test {
protected:
    GameListScope list{audit_games};
    TempDir dir;
    void SetUp() override
    {
        decompose_rom_sample_path(dir.path().c_str(), "");
        printed.clear();
    }
    int verify(int game)
    {
        // Starting empty each time means printed holds the lines of the latest call alone, even
        // when a test verifies several games.
        printed.clear();
        return verify_rom_set(game, capture);
    }
};

TEST_F(Audit, ParentSetVerdictsAndLines)
{
    const std::string a1 = rom(0x100, crc_a1, 1), a2 = rom(0x100, crc_a2, 2);
    struct Case {
        const char *what;
        std::map<std::string, std::string> files;
        int verdict;
        std::string lines;
    } cases[] = {
        {"every file right", {{"a1.bin", a1}, {"a2.bin", a2}}, VERIFY_CORRECT, ""},
        {"wrong CRC",
         {{"a1.bin", rom(0x100, 0xdeadbeef, 1)}, {"a2.bin", a2}},
         VERIFY_INCORRECT,
         "apar    : a1.bin           256 bytes 11a1a1a1 INCORRECT CHECKSUM: deadbeef\n"},
        {"complemented CRC",
         {{"a1.bin", rom(0x100, ~crc_a1, 1)}, {"a2.bin", a2}},
         VERIFY_BEST_AVAILABLE,
         "apar    : a1.bin           256 bytes ROM NEEDS REDUMP\n"},
        {"right CRC, wrong length",
         {{"a1.bin", a1}, {"a2.bin", rom(0x80, crc_a2, 2)}},
         VERIFY_INCORRECT,
         "apar    : a2.bin           256 bytes 22a2a2a2 INCORRECT LENGTH:      128\n"},
        {"one file missing",
         {{"a2.bin", a2}},
         VERIFY_INCORRECT,
         "apar    : a1.bin           256 bytes 11a1a1a1 NOT FOUND\n"},
        // All of a parent set's files are its own: none there is verdict 3.
        {"folder without the files", {{"other.bin", "x"}}, VERIFY_CLONE_NOT_FOUND, ""},
    };
    for (const char *form : {"dir", "zip"}) {
        for (const Case &c : cases) {
            // Each case gets its own folder, because answers kept from the case before would
            // otherwise hide the new files.
            TempDir roms;
            decompose_rom_sample_path(roms.path().c_str(), "");
            make_set(roms.path(), "apar", form, c.files);
            EXPECT_EQ(verify(APAR), c.verdict) << form << ": " << c.what;
            EXPECT_EQ(printed, c.lines) << form << ": " << c.what;
        }
    }
}

TEST_F(Audit, ArchiveMembersAreFoundByCrcUnderAnyName)
{
    // The first file has the bytes of a1.bin under a foreign name, so only its CRC can identify it
    // in the archive.
    make_set(dir.path(), "apar", "zip", {{"first.rom", rom(0x100, crc_a1, 1)}, {"a2.bin", rom(0x100, crc_a2, 2)}});
    EXPECT_EQ(verify(APAR), VERIFY_CORRECT);
    EXPECT_EQ(printed, "");
}

TEST_F(Audit, RecordsOfAnAudit)
{
    // This a2.bin is wrong in both length and CRC. The status must name the length, which
    // therefore takes precedence.
    make_set(dir.path(), "apar", "dir", {{"a1.bin", rom(0x100, crc_a1, 1)}, {"a2.bin", rom(0x40, 0x1234, 2)}});
    const audit_record *r;
    ASSERT_EQ(audit_rom_set(APAR, &r), 2);
    EXPECT_STREQ(r[0].name, "a1.bin");
    EXPECT_EQ(r[0].status, AUDIT_CORRECT);
    EXPECT_STREQ(r[1].name, "a2.bin");
    EXPECT_EQ(r[1].expected_length, 0x100);   // the load and its continuation
    EXPECT_EQ(r[1].length, 0x40);
    EXPECT_EQ(r[1].expected_crc, crc_a2);
    EXPECT_EQ(r[1].crc, 0x1234u);
    EXPECT_EQ(r[1].status, AUDIT_BAD_LENGTH);
}

TEST_F(Audit, MissingSetsAndGamesWithoutRoms)
{
    const audit_record *r;
    EXPECT_EQ(audit_rom_set(APAR, &r), 0);
    EXPECT_EQ(verify(APAR), VERIFY_NOT_FOUND);
    EXPECT_EQ(verify(ACLONE), VERIFY_NOT_FOUND);   // neither it nor its parent
    EXPECT_EQ(rom_set_missing(APAR), 1);
    // A game without a ROM list gives -1, distinct from the 0 of a set that was not found, and it
    // counts as correct and not missing.
    EXPECT_EQ(audit_rom_set(NOROM, &r), -1);
    EXPECT_EQ(verify(NOROM), VERIFY_CORRECT);
    EXPECT_EQ(rom_set_missing(NOROM), 0);
    EXPECT_EQ(printed, "");
}

TEST_F(Audit, ClonesFindSharedFilesInTheParent)
{
    const std::map<std::string, std::string> parent_files{{"a1.bin", rom(0x100, crc_a1, 1)},
                                                          {"a2.bin", rom(0x100, crc_a2, 2)}};
    make_set(dir.path(), "apar", "dir", parent_files);
    // Only the parent's set: the clone's own file is missing, which is
    // "not found" with no lines, though the shared file is there.
    EXPECT_EQ(verify(ACLONE), VERIFY_CLONE_NOT_FOUND);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(rom_set_missing(ACLONE), 1);
    const audit_record *r;
    // The records exist even though the verdict came without lines, and they show which of the two
    // files was found in the parent.
    ASSERT_EQ(audit_rom_set(ACLONE, &r), 2);
    EXPECT_EQ(r[0].status, AUDIT_NOT_FOUND);
    EXPECT_EQ(r[1].status, AUDIT_CORRECT);

    // The file layer keeps its answers for the run: a new folder for the
    // clone's set.
    TempDir both;
    decompose_rom_sample_path(both.path().c_str(), "");
    make_set(both.path(), "apar", "dir", parent_files);
    make_set(both.path(), "aclone", "zip", {{"c1.bin", rom(0x100, crc_c1, 3)}});
    EXPECT_EQ(verify(ACLONE), VERIFY_CORRECT);
    EXPECT_EQ(rom_set_missing(ACLONE), 0);
    EXPECT_EQ(rom_set_missing(APAR), 0);
}

TEST_F(Audit, CloneSetWithoutItsParentsSet)
{
    make_set(dir.path(), "aclone", "dir", {{"c1.bin", rom(0x100, crc_c1, 3)}});
    // The clone's own file is present, so the set counts as found and the missing shared file is
    // reported, unlike a clone that lacks its own file.
    EXPECT_EQ(verify(ACLONE), VERIFY_INCORRECT);
    EXPECT_EQ(printed, "aclone  : a2.bin           256 bytes 22a2a2a2 NOT FOUND\n");
}

TEST_F(Audit, FilesWithoutAGoodDump)
{
    make_set(dir.path(), "nodump", "dir", {{"n1.bin", sample_bytes(0x40, 4)}});
    EXPECT_EQ(verify(NODUMP), VERIFY_BEST_AVAILABLE);
    EXPECT_EQ(printed, "nodump  : n1.bin            64 bytes NO GOOD DUMP KNOWN\n");

    TempDir other;
    decompose_rom_sample_path(other.path().c_str(), "");
    // The unrelated file makes the set's folder exist, so that only the ROM itself is missing. The
    // verdict stays the same as with the file; just the line differs.
    make_set(other.path(), "nodump", "dir", {{"unrelated", "x"}});
    EXPECT_EQ(verify(NODUMP), VERIFY_BEST_AVAILABLE);
    EXPECT_EQ(printed, "nodump  : n1.bin            64 bytes NOT FOUND - NO GOOD DUMP KNOWN\n");
}

TEST_F(Audit, LongNamesAreCutAndLongListsFit)
{
    // 150 files, the first with a name longer than a record holds.
    std::vector<std::string> names{"a_rather_long_rom_file_name.bin"};
    for (int i = 1; i < 150; i++)
        names.push_back("f" + std::to_string(i) + ".bin");
    std::vector<RomModule> list{ROM_REGION(0x10000, REGION_CPU1)};
    // The entries are given pointers into names, so names has to be complete by now: adding to it
    // later could move the strings. The CRCs start at 0x1000 because 0 would mean that no good
    // dump is known.
    for (std::size_t i = 0; i < names.size(); i++)
        list.push_back(ROM_LOAD(names[i].c_str(), std::uint32_t(i * 0x10), 0x10, std::uint32_t(0x1000 + i)));
    list.push_back(ROM_END());
    game_driver big = fixture_game("big", &root_driver, list.data());
    const game_driver *const games[] = {&big, nullptr};
    // Replaces the fixture's game list while this test runs, which makes the big set game 0. It is
    // declared after the game and the array, so it goes before them.
    GameListScope scope(games);

    make_set(dir.path(), "big", "dir",
             {{names[0], rom(0x10, 0x1000, 5)}, {names[149], rom(0x10, 0x1000 + 149, 6)}});
    const audit_record *r;
    ASSERT_EQ(audit_rom_set(0, &r), 150);
    // The record keeps 19 characters of the name. The file is still looked up by its full name, as
    // its status shows.
    EXPECT_STREQ(r[0].name, "a_rather_long_rom_f");
    EXPECT_EQ(r[0].status, AUDIT_CORRECT);
    EXPECT_EQ(r[1].status, AUDIT_NOT_FOUND);
    EXPECT_STREQ(r[149].name, "f149.bin");
    EXPECT_EQ(r[149].status, AUDIT_CORRECT);
}

TEST(AuditHelpers, CrcInRomSetAndSamples)
{
    EXPECT_EQ(crc_in_rom_set(&game_apar, crc_a2), 1);
    EXPECT_EQ(crc_in_rom_set(&game_apar, crc_c1), 0);
    // A driver without ROMs contains no CRC, not even 0, and a null driver is accepted and gives 0
    // as well.
    EXPECT_EQ(crc_in_rom_set(&root_driver, 0), 0);
    EXPECT_EQ(crc_in_rom_set(nullptr, crc_a1), 0);
    const missing_sample *s;
    EXPECT_EQ(audit_sample_set(0, &s), 0);
    EXPECT_EQ(verify_sample_set(0, capture), 0);
}

} // namespace
