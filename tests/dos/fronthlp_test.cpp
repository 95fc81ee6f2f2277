#include "dos/fronthlp.h"

#include "driver.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fixture_games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WildcardMatch, PatternsAgainstShortNames)
{
    struct {
        const char *pattern, *name;
        bool match;
    } cases[] = {
        {"sf2", "sf2", true},        {"SF2", "sf2", true},       {"sf2", "sf2ce", false},
        {"sf*", "sf2ce", true},      {"sf*", "sf", true},        {"sf*", "s", false},
        {"sf?", "sf2", true},        {"sf?", "sf", true},        {"sf?", "sf2ce", false},
        {"s?2", "sf2", true},        {"s?2", "sfz", false},      {"*", "anything", true},
        {"", "anything", true},      {"sf2", "", true},          {"?", "", true},   // an empty side is "*"
        {"a*b", "axyz", true},       // every position from the first "*" on is "?"
        {"abcdefghij", "abcdefgh", true},   // both sides are cut to 8 characters
        {"abcdefgh", "abcdefghzz", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name) == 0, c.match) << '"' << c.pattern << "\" vs \"" << c.name << '"';
}

// Runs the front end on a command line; what it printed, the status and the
// arguments as it left them.
struct FrontEndRun {
    int status;
    std::string out;
    std::vector<std::string> args;
};

FrontEndRun front_end(std::vector<std::string> args)
{
    args.insert(args.begin(), "xobu");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    testing::internal::CaptureStdout();
    int status = run_frontend_action(int(argv.size()), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    return {status, out, std::vector<std::string>(args.begin() + 1, args.end())};
}

TEST(FrontEnd, SlashStandsForMinusOnlyBeforeAnActionKey)
{
    FrontEndRun r = front_end({"fixpar", "/NOCLONES", "-rompath", "/srv/roms", "/?x"});
    EXPECT_EQ(r.status, 1234);
    EXPECT_EQ(r.args, (std::vector<std::string>{"fixpar", "-NOCLONES", "-rompath", "/srv/roms", "/?x"}));
    r = front_end({"/?"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.args[0], "-?");
    EXPECT_EQ(r.out.rfind("XOBU v", 0), 0u);
}

TEST(FrontEnd, HelpGameOrAction)
{
    struct {
        std::vector<std::string> args;
        int status;
        bool help;
    } cases[] = {
        {{}, 0, true},
        {{"fixpar"}, 1234, false},
        {{"fixpar", "-h"}, 0, true},
        {{"-listroms"}, 0, true},            // needs a game name
        {{"", ".x", "-listroms"}, 0, true},   // empty and "." arguments give no name
        {{"-noclones"}, 0, true},
        {{"-listsamdir"}, 0, false},
        {{"fixpar", "-verifyroms", "-listsamdir"}, 0, false},   // a listing before an audit
    };
    for (const auto &c : cases) {
        FrontEndRun r = front_end(c.args);
        std::string line;
        for (const auto &a : c.args)
            line += " [" + a + "]";
        EXPECT_EQ(r.status, c.status) << line;
        EXPECT_EQ(r.out.find("Usage:  XOBU gamename [options]") != std::string::npos, c.help) << line;
    }
}

TEST(FrontEnd, LaterActionsWin)
{
    EXPECT_EQ(front_end({"-listfull", "-listsamdir"}).out, "Name:     Samples dir:\n");
    EXPECT_EQ(front_end({"-listsamdir", "-listfull"}).out,
              "Name:     Description:\nfixpar    \"Fixture Parent\"\nfixclone  \"Fixture Parent (clone set)\"\n");
}

// A parent with two clones and a second parent set. The first clone renames
// one file and holds another under the parent's name with a new CRC; the
// second holds a known bad dump and a file without a good dump under the
// parent's names.
const RomModule rom_mpar[] = {
    ROM_REGION(0x1000, REGION_CPU1),
    ROM_LOAD("x.bin", 0x000, 0x100, 0x11111111),
    ROM_LOAD("y.bin", 0x100, 0x100, 0x22222222),
    ROM_END(),
};
const RomModule rom_mother[] = {
    ROM_REGION(0x1000, REGION_CPU1),
    ROM_LOAD("x.bin", 0x000, 0x100, 0x44444444),
    ROM_END(),
};
const RomModule rom_mc1[] = {
    ROM_REGION(0x1000, REGION_CPU1),
    ROM_LOAD("x.bin", 0x000, 0x100, 0x33333333),
    ROM_LOAD("z.bin", 0x100, 0x100, 0x22222222),
    ROM_END(),
};
const RomModule rom_mc2[] = {
    ROM_REGION(0x1000, REGION_CPU1),
    ROM_LOAD("x.bin", 0x000, 0x100, 0xeeeeeeee),
    ROM_LOAD("y.bin", 0x100, 0x100, 0),
    ROM_END(),
};

const game_driver game_mpar = fixture_game("mpar", &root_driver, rom_mpar);
const game_driver game_mother = fixture_game("mother", &root_driver, rom_mother);
const game_driver game_mc1 = fixture_game("mc1", &game_mpar, rom_mc1);
const game_driver game_mc2 = fixture_game("mc2", &game_mpar, rom_mc2);

TEST(FrontEnd, WrongMerges)
{
    const game_driver *const games[] = {&game_mpar, &game_mother, &game_mc1, &game_mc2, nullptr};
    GameListScope scope(games);
    // Another parent set shares no parent; a complemented CRC or no good
    // dump under the same name is no wrong merge; an earlier sibling is not
    // compared again.
    EXPECT_EQ(front_end({"-listwrongmerge"}).out,
              "x.bin        11111111 mpar     <-> 33333333 mc1     \n"
              "22222222 y.bin        mpar     <-> z.bin        mc1     \n"
              "x.bin        33333333 mc1      <-> eeeeeeee mc2     \n");
}

// The sound columns of the details listing name each chip and its count from
// the sound-chip table.
const int ym2151_record[] = {2, 3579580};
const int oki_record[] = {1, 7576};
const int qsound_record[] = {4000000};
machine_driver board_with_chips()
{
    machine_driver drv = fixture_machine;
    drv.sound[0] = {SOUND_YM2151, ym2151_record};
    drv.sound[1] = {SOUND_OKIM6295, oki_record};
    drv.sound[2] = {SOUND_QSOUND, qsound_record};
    return drv;
}
const machine_driver chip_board = board_with_chips();
game_driver chip_game()
{
    game_driver game = fixture_game("chips", &root_driver, nullptr);
    game.drv = &chip_board;
    return game;
}
const game_driver game_chips = chip_game();

TEST(FrontEnd, DetailsNameTheSoundChipsAndTheirCounts)
{
    const game_driver *const games[] = {&game_chips, nullptr};
    GameListScope scope(games);
    std::string out = front_end({"-listdetails"}).out;
    std::string line = out.substr(out.rfind("chips"));
    EXPECT_NE(line.find("2xYM-2151   1xOKI6295   QSound                              "), std::string::npos) << line;
}

// The driver column drops the drivers' folder from a source name, and only
// that folder.
game_driver game_from(const char *name, const char *source)
{
    game_driver game = fixture_game(name, &root_driver, nullptr);
    game.source_file = source;
    return game;
}
const game_driver game_in_drivers = game_from("indrv", "src/drivers/cps.cpp");
const game_driver game_bare = game_from("bare", "e2e.cpp");
const game_driver game_short = game_from("short", "p.cpp");
const game_driver game_elsewhere = game_from("other", "tests/e2e/x.cpp");
const game_driver game_unnamed = game_from("unnamed", nullptr);

TEST(FrontEnd, DetailsDropOnlyTheDriversFolder)
{
    const game_driver *const games[] = {&game_in_drivers, &game_bare, &game_short, &game_elsewhere, &game_unnamed,
                                        nullptr};
    GameListScope scope(games);
    const std::string out = front_end({"-listdetails"}).out;
    for (const char *start : {"indrv    cps.cpp    68000", "bare     e2e.cpp    68000", "short    p.cpp      68000",
                              "other    tests/e2e/x.cpp 68000", "unnamed             68000"})
        EXPECT_NE(out.find(std::string("\n") + start), std::string::npos) << start << "\n" << out;
}

// The audit's last line names the pattern as it was typed.
TEST(FrontEnd, AuditsNameThePatternUnpadded)
{
    const game_driver *const games[] = {&game_mpar, nullptr};
    GameListScope scope(games);
    TempDir dir;
    const std::string rompath = dir / "roms";
    struct {
        std::vector<std::string> args;
        const char *last_line;
    } cases[] = {
        {{"nosuch", "-verifyroms"}, "romset \"nosuch\" not supported!\n"},
        {{"mpar", "-rompath", rompath, "-verifyroms"}, "romset \"mpar\" not found!\n"},
        {{"mpar", "-verifysamples"}, "sampleset \"mpar\" not supported!\n"},
    };
    for (const auto &c : cases) {
        const FrontEndRun r = front_end(c.args);
        EXPECT_EQ(r.status, 1) << c.last_line;
        const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
        EXPECT_EQ(last, c.last_line) << r.out;
    }
}

// -romident on a path that cannot be examined says so and fails.
TEST(FrontEnd, IdentifyingAMissingFileFails)
{
    TempDir dir;
    const std::string missing = dir / "missing.bin";
    FrontEndRun r = front_end({"-romident", missing});
    EXPECT_EQ(r.out, missing + ": No such file or directory\n");
    EXPECT_EQ(r.status, 1);
    write_file(dir / "present.bin", std::string(16, 'x'));
    r = front_end({"-romident", dir / "present.bin"});
    EXPECT_EQ(r.out, "present.bin  NO MATCH\n");
    EXPECT_EQ(r.status, 0);
}

} // namespace
