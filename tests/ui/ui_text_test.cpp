// The UI texts and the language-file reader: files written from the
// grammar, each read with LF and with CRLF line ends.
#include "osd_file.h"
#include "ui_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace std::string_literals;

// A stream handle of the file layer over the bytes, as the options reader
// hands the language file over.
FakeFileHandle *stream_over(const std::string &bytes)
{
    // tmpfile opens its stream in binary update mode, so CR, LF and NUL bytes reach the reader
    // exactly as a case spells them.
    auto *h = new FakeFileHandle;
    h->file = std::tmpfile();
    // The length comes from size(), so bytes after an embedded NUL are written too.
    std::fwrite(bytes.data(), 1, bytes.size(), h->file);
    // Writing leaves the position at the end; without the rewind the reader would meet end of file
    // at once.
    std::rewind(h->file);
    return h;
}

// Puts a CR before every LF and leaves other bytes alone, NUL included: "On\nAn\n" grows from 6
// bytes to 8.
std::string crlf(const std::string &s)
{
    std::string out;
    for (char c : s)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Reads one language file through the real reader. The stream is closed before a test looks at a
// text, so loaded texts must not depend on the handle.
void load(const std::string &bytes)
{
    FakeFileHandle *h = stream_over(bytes);
    // EXPECT rather than ASSERT, so that the handle is closed even when the reading fails.
    EXPECT_EQ(uisting_init(h), 0);
    osd_fclose(h);
}

class UiTextTest : public testing::Test {
protected:
    // Loaded texts outlive a test, so they are dropped here or the next test would start with
    // them. This also runs when nothing is loaded, as after TableAndRange.
    void TearDown() override { ui_strings_free(); }
};

struct language_case {
    const char *name;
    std::string file;
    std::map<int, std::string> changed;   // every other index keeps its built-in text
};

TEST_F(UiTextTest, LanguageFilesChangeOnlyTheirPairs)
{
    const std::string long_line(254, 'x');
    // Pairs are an English line followed by its translation. The cases with ui_text_table[2]
    // expect a translation to be taken only with a single %s, %% being allowed. The cut keeps 254
    // characters: 254 + 3 + 43 makes the 300-character line. Cases with a NUL need the s suffix,
    // since a plain literal would end at the NUL.
    const language_case cases[] = {
        {"pair for index 4", "[Strings]\nReturn to Main Menu\nZurueck zum Hauptmenue\n",
         {{4, "Zurueck zum Hauptmenue"}}},
        {"comments and empty lines", "; a comment\n\n[Strings]\n; another\n\nOn\nAn\n\nOff\nAus\n",
         {{7, "An"}, {8, "Aus"}}},
        {"unknown section", "[Other]\nOn\nAn\n[Strings]\nOff\nAus\n", {{8, "Aus"}}},
        {"section names are exact", "[strings]\nOn\nAn\n[Strings ]\nOff\nAus\n", {}},
        {"a section without its bracket", "[Strings\nOn\nAn\n", {{7, "An"}}},
        {"English lines compared exactly", "[Strings]\non\nAn\nOn \nAn\nOn\nEin\n", {{7, "Ein"}}},
        {"control-character pair", "[Strings]\n\x11\n<\n\x1a\n>\n", {{30, "<"}, {34, ">"}}},
        {"a later pair replaces an earlier", "[Strings]\nOn\nA\nOn\nB\n", {{7, "B"}}},
        {"an empty translation", "[Strings]\nOn\n\nOff\nAus\n", {{7, ""}, {8, "Aus"}}},
        // The rest of a cut line ("Off") is dropped, not paired with "Aus".
        {"300-character line", "[Strings]\nOn\n" + long_line + "Off" + std::string(43, 'y') + "\nOff\nAus\n",
         {{7, long_line}, {8, "Aus"}}},
        {"rest of a cut line is no line", "[Strings]\nOn\n" + long_line + "Off\nAus\n", {{7, long_line}}},
        {"end of file after an English line", "[Strings]\nOff\nAus\nOn\n", {{8, "Aus"}}},
        {"end of file inside an English line", "[Strings]\nOn", {}},
        {"format with %d", std::string("[Strings]\n") + ui_text_table[2] + "\nSPIEL %d\n", {}},
        {"format with two %s", std::string("[Strings]\n") + ui_text_table[2] + "\n%s SPIEL %s\n", {}},
        {"format with a trailing %", std::string("[Strings]\n") + ui_text_table[2] + "\n%s 100%\n", {}},
        {"format with %s and %%", std::string("[Strings]\n") + ui_text_table[2] + "\n100%% \"%s\"\n",
         {{2, "100%% \"%s\""}}},
        {"LangInfo lines are not texts", "[LangInfo]\nOn\nAn\n", {}},
        // A NUL byte ends the line's text; the next line is a line of its own.
        {"NUL in a translation", "[Strings]\nOn\nA\0junk\nOff\nAus\n"s, {{7, "A"}, {8, "Aus"}}},
        {"NUL in an English line", "[Strings]\nOn\0junk\nAn\n"s, {{7, "An"}}},
        {"NUL before a cut", "[Strings]\nOn\nA\0"s + std::string(300, 'x') + "\nOff\nAus\n", {{7, "A"}, {8, "Aus"}}},
    };
    // Nothing is freed between cases, so each one also shows that a new reading starts again from
    // the built-in texts.
    for (const language_case &c : cases) {
        for (const bool windows : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (windows ? " (CRLF)" : " (LF)"));
            load(windows ? crlf(c.file) : c.file);
            // Checks the whole table, so a pair stored under a wrong index fails as well as a
            // missing one.
            for (int i = 0; i < UI_TEXT_COUNT; i++) {
                const auto it = c.changed.find(i);
                EXPECT_STREQ(ui_get_string(i), it != c.changed.end() ? it->second.c_str() : ui_text_table[i])
                    << "index " << i;
            }
        }
    }
}

TEST_F(UiTextTest, LangInfoFields)
{
    for (const bool windows : {false, true}) {
        // The lines Other=1 and NoEquals must be passed over, and Version=99 under [Strings] must
        // not replace the 12.
        const std::string file = "[LangInfo]\nVersion=12\nLanguage=Deutsch\nAuthor=A. Writer\nFont=plain\n"
                                 "Other=1\nNoEquals\n[Strings]\nVersion=99\n";
        load(windows ? crlf(file) : file);
        const ui_language_info &info = ui_lang_info();
        EXPECT_EQ(info.Version, 12);
        EXPECT_STREQ(info.Language, "Deutsch");
        EXPECT_STREQ(info.Author, "A. Writer");
        EXPECT_STREQ(info.Font, "plain");
    }
    // Each reading starts from a cleared record.
    load("[LangInfo]\nLanguage=Francais\n");
    // The file just read names neither Version nor Author, so 12 or "A. Writer" here would be left
    // over from the loop.
    EXPECT_EQ(ui_lang_info().Version, 0);
    EXPECT_STREQ(ui_lang_info().Author, "");
    EXPECT_STREQ(ui_lang_info().Language, "Francais");
}

TEST_F(UiTextTest, DefaultsComeBack)
{
    load("[Strings]\nOn\nAn\n");
    // Without this the check after the free could pass although nothing had been loaded.
    ASSERT_STREQ(ui_get_string(7), "An");
    ui_strings_free();
    EXPECT_STREQ(ui_get_string(7), "On");

    // A new reading drops what an earlier one loaded, and no file is fine.
    load("[Strings]\nOn\nAn\n");
    EXPECT_EQ(uisting_init(nullptr), 0);
    EXPECT_STREQ(ui_get_string(7), "On");
}

TEST_F(UiTextTest, TableAndRange)
{
    EXPECT_STREQ(ui_text_table[0], "Xobu");
    // The table has one entry more than UI_TEXT_COUNT, a null that marks its end.
    EXPECT_EQ(ui_text_table[UI_TEXT_COUNT], nullptr);
    // Indexes 30 to 35 are one-character texts of control codes; the control-character pair above
    // translates two of them, 30 (0x11) and 34 (0x1a).
    const char arrows[] = {0x11, 0x10, 0x18, 0x19, 0x1a, 0x1b};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(std::string(ui_text_table[30 + i]), std::string(1, arrows[i])) << "index " << 30 + i;
    EXPECT_STREQ(ui_text_table[109], "Restoration successful");
    // An index outside the table, on either side, gives an empty string and not null.
    EXPECT_STREQ(ui_get_string(-1), "");
    EXPECT_STREQ(ui_get_string(UI_TEXT_COUNT), "");
}

} // namespace
