#include "dos/frontend.h"

#include "dos/config.h"
#include "dos/fileio.h"
#include "driver.h"
#include "fixtures/fixture_games.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

TEST(FuzzyNameCompare, CountsSkippedRunsAndMissingCharacters)
{
    struct {
        const char *typed, *reference;
        int distance;
    } cases[] = {
        {"abc", "abc", 0},   {"abc", "xabc", 1}, {"ac", "abc", 1},  {"abc", "ab", 1},
        {"zz", "abc", 3},    {"", "anything", 0}, {"abc", "", 3},   {"ABC", "abc", 0},
        {"abc", "ABC", 0},   {"sf2", "Street Fighter II", 3},
        {"ab", "a-b", 1},    {"a-b", "a_b", 3},   // only letters fold case
        {"axc", "abc", 3},   // x is never found, so c is never reached
    };
    for (auto &c : cases)
        EXPECT_EQ(fuzzy_name_compare(c.typed, c.reference), c.distance) << c.typed << " / " << c.reference;
    // Initials of a title's words, with one character never found.
    EXPECT_EQ(fuzzy_name_compare("sfz", "Street Fighter"), 2 + 1);
}

TEST(GameArgument, DirectoryAndBaseName)
{
    struct {
        const char *argument, *directory, *base;
    } cases[] = {
        {"sf2", "", "sf2"},
        {"sf2.zip", "", "sf2"},
        {"c:\\roms\\sf2", "c:\\roms", "sf2"},
        {"/srv/roms/sf2.zip", "/srv/roms", "sf2"},
        {"a\\b/c.d.e", "a\\b", "c"},
        {"roms/", "roms", ""},
    };
    for (auto &c : cases) {
        game_argument g = split_game_argument(c.argument);
        EXPECT_EQ(g.directory, c.directory) << c.argument;
        EXPECT_EQ(g.base_name, c.base) << c.argument;
    }
    std::string long_name(1000, 'q');
    EXPECT_EQ(split_game_argument(("dir/" + long_name + ".zip").c_str()).base_name, long_name);
}

// A list in which ties between descriptions can be arranged.
static const game_driver parent_a = {"t", &root_driver, "aaa", "Alpha", "", "", &fixture_machine,
                                     nullptr, nullptr, nullptr, 0};
static const game_driver broken_clone = {"t", &parent_a, "aaab", "Alpha", "", "", &fixture_machine,
                                         nullptr, nullptr, nullptr, GAME_NOT_WORKING};
static const game_driver parent_b = {"t", &root_driver, "bbb", "Alpha", "", "", &fixture_machine,
                                     nullptr, nullptr, nullptr, 0};
static const game_driver working_clone = {"t", &parent_a, "aaac", "Alpha", "", "", &fixture_machine,
                                          nullptr, nullptr, nullptr, GAME_IMPERFECT_SOUND};
static const game_driver closer = {"t", &root_driver, "ccc", "Alphabet", "", "", &fixture_machine,
                                   nullptr, nullptr, nullptr, 0};

class FindGame : public ::testing::Test {
protected:
    void TearDown() override { driver_list = saved; }
    void use(std::initializer_list<const game_driver *> games)
    {
        list.assign(games);
        list.push_back(nullptr);
        driver_list = list.data();
    }
    const game_driver *const *saved = driver_list;
    std::vector<const game_driver *> list;
};

TEST_F(FindGame, ExactNameInAnyCaseBeforeFuzzy)
{
    use({&parent_a, &parent_b});
    testing::internal::CaptureStdout();
    EXPECT_EQ(find_game("BBB"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(FindGame, TiesGoToLaterWorkingClonesOnly)
{
    testing::internal::CaptureStdout();
    use({&parent_a, &broken_clone, &parent_b});
    EXPECT_EQ(find_game("alpha"), 0);   // a broken clone and a parent do not take a tie
    use({&parent_a, &broken_clone, &working_clone, &parent_b});
    EXPECT_EQ(find_game("alpha"), 2);
    use({&parent_a, &closer, &working_clone});
    EXPECT_EQ(find_game("alphab"), 1);  // a larger distance never takes it
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fuzzy name compare, running aaa\n"
              "fuzzy name compare, running aaac\n"
              "fuzzy name compare, running ccc\n");
}

TEST_F(FindGame, EmptyListFindsNothing)
{
    use({});
    EXPECT_EQ(find_game("anything"), -1);
}

// The recording's header names a game by its exact short name; the file is
// left after the 32 bytes, or at its start when the first byte is neither a
// letter nor a digit.
TEST_F(FindGame, PlaybackHeaderNamesTheGame)
{
    use({&parent_a, &broken_clone, &parent_b});
    ASSERT_TRUE(std::freopen("/dev/null", "r", stdin));   // the prompt's key wait ends at once
    struct {
        std::string header;
        int game;
        std::uint32_t offset;
    } cases[] = {
        {"bbb", 2, 32},
        {"aaab", 1, 32},
        {"aaa", 0, 32},
        {"aa", -1, 32},                        // no prefix match
        {"AAA", -1, 32},                       // nor one in another case
        {std::string(32, 'a'), -1, 32},        // no NUL: all 32 bytes are the name
        {"\x01" "aaa", -1, 0},                  // no header: played from the first byte
        {"", -1, 0},
    };
    for (auto &c : cases) {
        std::string bytes = c.header;
        bytes.resize(40, '\0');
        FakeFileHandle file;
        file.kind = zip_member;
        file.data.reset(new unsigned char[bytes.size()]);
        std::memcpy(file.data.get(), bytes.data(), bytes.size());
        file.length = std::uint32_t(bytes.size());
        options.playback = &file;
        testing::internal::CaptureStdout();
        EXPECT_EQ(playback_game(), c.game) << c.header;
        const std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(file.offset, c.offset) << c.header;
        EXPECT_EQ(shown.empty(), c.game < 0) << c.header;
        options.playback = nullptr;
    }
}
