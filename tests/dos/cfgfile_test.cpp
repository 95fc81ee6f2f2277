// A setting's value replaced where it stands in the settings file: every
// other byte of the file kept.
#include "dos/cfgfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a settings file on disk, loaded with use() and read back as raw bytes with
// on_disk().
class CfgFile : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time off each other's file.
    fs::path path = fs::temp_directory_path() / ("xobu_cfgfile_" + std::to_string(::getpid()) + ".cfg");

    void TearDown() override
    {
        cfgfile_open("");
        fs::remove(path);
    }
    void use(const std::string &text)
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // cfgfile_open looks at it. Binary mode keeps CRLF as written.
        std::ofstream(path, std::ios::binary) << text;
        cfgfile_open(path.c_str());
    }
    std::string on_disk()
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(CfgFile, SetReplacesTheValueInPlaceOrAddsTheKey)
{
    struct row {
        const char *what, *before, *section, *key, *after;
    };
    // A new key is expected right after its section's last setting, ahead of the blank line before
    // the next section. Where a key stands twice and the first has no value, the second must
    // change, because that is the one a lookup returns.
    const row rows[] = {
        {"in place", "[joystick]\njoytype = STD\nx = 1\n", "joystick", "joytype",
         "[joystick]\njoytype = LNXA\nx = 1\n"},
        {"CRLF, spacing and case kept", "# mine\r\n[Joystick]\r\n  JoyType\t=\t STD  \r\n", "joystick", "joytype",
         "# mine\r\n[Joystick]\r\n  JoyType\t=\t LNXA  \r\n"},
        {"no end on the last line", "[joystick]\njoytype = STD", "joystick", "joytype",
         "[joystick]\njoytype = LNXA"},
        {"the key only in another section", "[config]\njoytype = STD\n", "joystick", "joytype",
         "[config]\njoytype = STD\n\n[joystick]\njoytype = LNXA\n"},
        {"the key absent from its section", "[joystick]\nother = 1\n\n[config]\n", "joystick", "joytype",
         "[joystick]\nother = 1\njoytype = LNXA\n\n[config]\n"},
        {"no file at all", "", "joystick", "joytype", "[joystick]\njoytype = LNXA\n"},
        {"a key without a value", "[joystick]\njoytype =\r\n", "joystick", "joytype",
         "[joystick]\njoytype = LNXA\r\n"},
        {"the line that is read, past one without a value", "[joystick]\njoytype =\njoytype = STD\n", "joystick",
         "joytype", "[joystick]\njoytype =\njoytype = LNXA\n"},
        {"the settings before the first section", "joytype = STD\n[joystick]\n", "", "joytype",
         "joytype = LNXA\n[joystick]\n"},
    };
    for (const row &r : rows) {
        use(r.before);
        cfgfile_set(r.section, r.key, "LNXA");
        // Comes before the save, so the new value has to be visible to readers without one.
        EXPECT_STREQ(cfgfile_get(r.section, r.key), "LNXA") << r.what;
        cfgfile_save();
        EXPECT_EQ(on_disk(), r.after) << r.what;
    }
}

TEST_F(CfgFile, SettingTheSameValueWritesNothing)
{
    use("[joystick]\njoytype = STD\n");
    // With the file gone after loading, a save that writes anything would create it again.
    // Comparing contents could not tell an untouched file from one rewritten with the same bytes.
    fs::remove(path);
    cfgfile_set("joystick", "joytype", "STD");
    cfgfile_save();
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
