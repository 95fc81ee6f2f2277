// The history and information databases: tokens, the index of records, and
// the texts of the fixture games (fixpar and its clone fixclone), each case
// from database files written in the test.
#include "datafile.h"

#include "osd_file.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fixture_games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Points the two global database names into a temporary directory for each test and restores the
// defaults afterwards. The indexes are kept between loads, so they must be forgotten whenever the
// names or the files behind them change.
class Databases : public testing::Test {
protected:
    void SetUp() override
    {
        history_filename = dir / "history.dat";
        rorudovu_filename = dir / "rorudovu.dat";
        datafile_forget_indexes();
    }
    void TearDown() override
    {
        history_filename = "HISTORY.DAT";
        rorudovu_filename = "RORUDOVU.DAT";
        datafile_forget_indexes();
    }
    // The files of one case (an empty text: no file), read afresh.
    void files(const std::string &history, const std::string &information)
    {
        // Removing a file that does not exist is no error. Without this step, a case that leaves
        // one text empty would still find the file of the case before it.
        std::filesystem::remove(history_filename);
        std::filesystem::remove(rorudovu_filename);
        if (!history.empty())
            write_file(history_filename, history);
        if (!information.empty())
            write_file(rorudovu_filename, information);
        datafile_forget_indexes();
    }
    // Overwrites the same test.dat on each call, so a handle should be closed before the next
    // call. The caller owns the handle and checks it for null.
    FakeFileHandle *open(const std::string &text)
    {
        write_file(dir / "test.dat", text);
        return osd_fopen(nullptr, (dir / "test.dat").c_str(), file_type_history, 0);
    }
    TempDir dir;
};

// The result is 0 when at least one of the two databases gave a text and 1 when neither did.
struct loaded {
    int result;
    std::string text;
};
loaded load(const game_driver *game, std::size_t size)
{
    // Filled with 'X' rather than zeros so that the string ends only where the loader wrote its
    // terminator. The cases with result 1 expect an empty text, so the terminator is needed on
    // failure too.
    std::vector<char> buffer(size, 'X');
    const int result = datafile_load_history(game, buffer.data(), size);
    return {result, std::string(buffer.data())};
}

} // namespace

TEST_F(Databases, Tokens)
{
    const std::string long_word(10000, 'w');
    // One line end of any style only separates words, while two or more in a row give a single
    // line break. A control character before a word is skipped, but inside one it is kept. The
    // letters after \x01 are not hex digits, so the escape stops where intended.
    FakeFileHandle *f = open("a,b = c\n\nd\r\n\r\ne\r\rf\ng\r\nh \x01i\tj\x01k\n\n\n" + long_word);
    ASSERT_TRUE(f);
    datafile_reader in(f);
    // Tokens other than words must leave the word empty, and reading past the end must keep
    // returning the end token.
    const std::vector<std::pair<int, std::string>> expected = {
        {datafile_word, "a"},   {datafile_comma, ""},      {datafile_word, "b"},       {datafile_equals, ""},
        {datafile_word, "c"},   {datafile_line_break, ""}, {datafile_word, "d"},       {datafile_line_break, ""},
        {datafile_word, "e"},   {datafile_line_break, ""}, {datafile_word, "f"},       {datafile_word, "g"},
        {datafile_word, "h"},   {datafile_word, "i"},      {datafile_word, "j\x01k"},  {datafile_line_break, ""},
        {datafile_word, long_word}, {datafile_end, ""},    {datafile_end, ""},
    };
    std::string word;
    for (std::size_t i = 0; i < expected.size(); i++) {
        const int token = in.get_token(word);
        EXPECT_EQ(token, expected[i].first) << i;
        EXPECT_EQ(word, expected[i].second) << i;
    }
    osd_fclose(f);
}

// A record line is indexed under its first name that is a game of this
// build, at the place after that name; "$info" counts at the start of a word
// only; the index ends after 1,274 entries.
TEST_F(Databases, Index)
{
    // The first line is filed once, under fixclone, because nosuch is no known game and fixpar
    // comes later. "x$info" does not begin a word, "$info fixpar" has no equals sign, and in the
    // last line a space instead of a comma ends the list after nosuch.
    FakeFileHandle *f = open("$info=nosuch,fixclone,fixpar,\n$bio\n\n"
                             "x$info=fixpar\n$information=fixpar\n$info fixpar\n$info=nosuch fixpar\n");
    ASSERT_TRUE(f);
    std::vector<datafile_index_entry> index = datafile_build_index(f);
    osd_fclose(f);
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0].drv, &driver_fixclone);
    // The offset is 21: 6 for "$info=", 6 for "nosuch", 1 for the comma and 8 for "fixclone".
    // Reading resumes at the rest of the name list.
    EXPECT_EQ(index[0].offset, long(std::string("$info=nosuch,fixclone").size()));
    EXPECT_EQ(index[1].drv, &driver_fixpar);   // "$information" begins with "$info"

    std::string many;
    // One record more than the index holds, so the limit is already passed before the fixpar
    // record is reached.
    for (int i = 0; i < 1275; i++)
        many += "$info=fixclone\n$bio\n\nclone\n\n$end\n";
    many += "$info=fixpar\n$bio\n\nparent\n\n$end\n";
    f = open(many);
    ASSERT_TRUE(f);
    index = datafile_build_index(f);
    osd_fclose(f);
    EXPECT_EQ(index.size(), datafile_max_index);
    // Shows that the earliest records are the ones kept; later ones do not displace them.
    EXPECT_EQ(std::count_if(index.begin(), index.end(), [](auto &e) { return e.drv == &driver_fixpar; }), 0);
}

TEST_F(Databases, TextsOfTheFixtureGames)
{
    const std::string record = "$info=fixpar,\n$bio\n\nFirst made in 1990, a test = board\n\n$end\n";
    // Fills the index exactly, so that a fixpar record appended after these is the first one left
    // out.
    std::string many;
    for (std::size_t i = 0; i < datafile_max_index; i++)
        many += "$info=fixclone\n$bio\n\nclone\n\n$end\n";
    struct {
        const char *what;
        std::string history, information;
        const game_driver *game;
        // Counts the terminator, and a token goes in whole or not at all. "\nFirst made " is 12
        // characters, so it fits in 13 bytes, while with 12 the text stops after "First ". The
        // joined case at 45 has 41 characters after "Set ", and "up: " would need 46 bytes with
        // the terminator.
        std::size_t size;
        // Tells whether a text was found, not whether it fitted: the one-byte buffer gives 0 with
        // an empty text.
        int result;
        // Each word is followed by a space, which a comma or equals sign takes back before adding
        // its own, so "test = board" becomes "test= board ". A line break becomes a newline.
        // "$end" closes a text only after a line break, and a text that runs to the end of the
        // file, like "More ", has no final newline.
        std::string text;
    } cases[] = {
        {"the game's own record", record, "", &driver_fixpar, 1000, 0,
         "\nFirst made in 1990, a test= board \n"},
        {"a clone without a record shows its parent's", record, "", &driver_fixclone, 1000, 0,
         "\nFirst made in 1990, a test= board \n"},
        {"a line naming the parent and then its clone", "$info=fixpar,fixclone\n$bio\n\nshared\n\n$end\n", "",
         &driver_fixclone, 1000, 0, "\nshared \n"},
        {"a clone with its own record", record + "$info=fixclone\n$bio\n\nmine\n\n$end\n", "", &driver_fixclone,
         1000, 0, "\nmine \n"},
        {"history and information joined", record, "$info=fixpar\n$xobu\n\nSet up: none\n\n$end\n", &driver_fixpar,
         1000, 0, "\nFirst made in 1990, a test= board \n\nSet up: none \n"},
        {"only information", "", "$info=fixpar\n$xobu\n\nSet up: none\n\n$end\n", &driver_fixpar, 1000, 0,
         "\nSet up: none \n"},
        {"the information cut to the room left", record, "$info=fixpar\n$xobu\n\nSet up: none\n\n$end\n",
         &driver_fixpar, 45, 0, "\nFirst made in 1990, a test= board \n\nSet "},
        {"cut at a token boundary", record, "", &driver_fixpar, 13, 0, "\nFirst made "},
        {"a word one byte too long for the room", record, "", &driver_fixpar, 12, 0, "\nFirst "},
        {"a comma that does not fit", record, "", &driver_fixpar, 21, 0, "\nFirst made in 1990 "},
        {"a buffer of one byte", record, "", &driver_fixpar, 1, 0, ""},
        {"CRLF paragraphs", "$info=fixpar\r\n$bio\r\n\r\nOne\r\ntwo.\r\n\r\nThree\r\n\r\n$end\r\n", "",
         &driver_fixpar, 1000, 0, "\nOne two. \nThree \n"},
        {"LF paragraphs", "$info=fixpar\n$bio\n\nOne\ntwo.\n\nThree\n\n$end\n", "", &driver_fixpar, 1000, 0,
         "\nOne two. \nThree \n"},
        {"a $ word inside a paragraph is text", "$info=fixpar\n$bio\n\nworth $5\n$end\n\n$end\n", "",
         &driver_fixpar, 1000, 0, "\nworth $5 $end \n"},
        {"tags and names in any case", "$INFO=FixPar\n$Bio\n\nText\n\n$END\n", "$Info=FIXPAR\n$XOBU\n\nMore\n", &driver_fixpar,
         1000, 0, "\nText \n\nMore "},
        {"$info met before the tag", "$info=fixpar\n$info=fixother\n$bio\n\ntext\n\n$end\n", "", &driver_fixpar,
         1000, 1, ""},
        {"no record", "$info=nosuch\n$bio\n\ntext\n\n$end\n", "", &driver_fixclone, 1000, 1, ""},
        {"no files", "", "", &driver_fixpar, 1000, 1, ""},
        {"a record after 1,274 others", many + "$info=fixpar\n$bio\n\nparent\n\n$end\n", "", &driver_fixpar, 1000,
         1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Rewrites both files and drops the indexes, so no case depends on the ones before it.
        files(c.history, c.information);
        const loaded got = load(c.game, c.size);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.text, c.text);
        // Strictly less, since the terminator needs a byte of the buffer as well.
        EXPECT_LT(got.text.size(), c.size);
    }
}
