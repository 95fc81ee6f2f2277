#include "dos/config.h"

#include "dos/cfgfile.h"
#include "cheat.h"
#include "osd_log.h"
#include "dos/msdos.h"
#include "dos/osinput.h"
#include "dos/sound.h"
#include "dos/video.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

// Each test gets its own configuration file with the given contents and a
// command line; the fixture game "fixpar" (index 0) is the game.
class Config : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(platform_start_allegro(), 0);
        platform_config_in_memory();
    }

    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("xobu_config_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        cfg = dir / "xobu.cfg";
        options = {};
        ignorecfg = 0;
    }
    void TearDown() override
    {
        cfgfile_open("");   // no file: nothing is written after the test
        fs::remove_all(dir);
    }

    void use_file(const std::string &contents)
    {
        std::ofstream(cfg, std::ios::binary) << contents;
        cfgfile_open(cfg.c_str());
    }
    void parse(std::vector<std::string> args, int game = 0, const char *gamedir = "")
    {
        args.insert(args.begin(), "xobu");
        argv_text = std::move(args);
        argv.clear();
        for (auto &a : argv_text)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        parse_options(int(argv_text.size()), argv.data(), game, gamedir);
    }
    std::string written()
    {
        std::ifstream in(cfg, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir, cfg;
    std::vector<std::string> argv_text;
    std::vector<char *> argv;
};

TEST_F(Config, MissingKeysAreWrittenBackWithTheirDefaults)
{
    use_file("");
    parse({});
    get_inp_dir();
    std::string text = written();
    for (const char *line : {"scanlines = yes", "vsync = no", "mmx = auto", "vgafreq = -1",
                             "samplerate = 44100", "beam = 1.000000", "frameskip = auto",
                             "cheatfile = CHEAT.DAT", "rompath = .;ROMS", "inp = INP",
                             "224x288_h = 95", "256x256_hor_v = 96", "640x480arc_v = 9",
                             "emulate_three = no", "waitinterlace = no"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // A key already present is left as the user wrote it.
    use_file("[config]\nsamplerate = 22050\n");
    parse({});
    text = written();
    EXPECT_NE(text.find("samplerate = 22050"), std::string::npos);
    EXPECT_EQ(text.find("samplerate = 44100"), std::string::npos);
    EXPECT_EQ(options.samplerate, 22050);
}

// Every missing key goes into its own section, whatever the file's layout:
// here sections without blank lines between them, CRLF line ends and a last
// line without its end. A second run finds them all and adds nothing.
TEST_F(Config, MissingKeysGoIntoTheirOwnSection)
{
    use_file("[config]\r\nscanlines = no\r\n[fixpar]\r\nvolume = -5");
    parse({});
    get_inp_dir();
    std::string text = written();
    EXPECT_EQ(text.rfind("emulate_three = no\r\n[config]\r\nscanlines = no\r\nstretch = yes\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n[fixpar]\r\nvolume = -5\r\n\r\n[directory]\r\n"), std::string::npos) << text;
    for (std::size_t i = 0; i < text.size(); i++)
        ASSERT_TRUE(text[i] != '\n' || (i > 0 && text[i - 1] == '\r')) << "a bare line end at " << i;
    EXPECT_EQ(use_scanlines, 0);
    EXPECT_EQ(attenuation, -5);
    use_file(text);
    parse({});
    get_inp_dir();
    EXPECT_EQ(written(), text);
}

TEST_F(Config, GameSectionThenCommandLine)
{
    use_file("[config]\nsamplerate = 22050\nscanlines = no\nvolume = -10\n"
             "[fixpar]\nsamplerate = 11025\nvolume = -20\n"
             "[fixclone]\nsamplerate = 8000\n");
    parse({});
    EXPECT_EQ(options.samplerate, 11025);
    EXPECT_EQ(attenuation, -20);
    EXPECT_EQ(use_scanlines, 0);
    parse({}, 1);
    EXPECT_EQ(options.samplerate, 8000);
    EXPECT_EQ(attenuation, -10);
    // The command line wins, the later occurrence first; the short form counts.
    parse({"-samplerate", "30000", "-sr", "32000", "-volume", "-5", "-scanlines"});
    EXPECT_EQ(options.samplerate, 32000);
    EXPECT_EQ(attenuation, -5);
    EXPECT_EQ(use_scanlines, 1);
    // A value option as the last argument has no value and changes nothing.
    parse({"-samplerate"});
    EXPECT_EQ(options.samplerate, 11025);
}

TEST_F(Config, BooleanForms)
{
    use_file("[config]\nstereo = 0\nmouse = AUTO\ndirty = 2\n");
    parse({});
    EXPECT_EQ(usestereo, 0);
    EXPECT_EQ(use_mouse, -1);
    EXPECT_EQ(use_dirty, 2);
    EXPECT_EQ(use_mmx, -1);
    parse({"-noscanlines", "-autommx", "-NoStereo", "-dirty", "-norotate", "-nocheat"});
    EXPECT_EQ(use_scanlines, 0);
    EXPECT_EQ(use_mmx, -1);
    EXPECT_EQ(usestereo, 0);
    EXPECT_EQ(use_dirty, 1);
    EXPECT_EQ(options.norotate, 1);
    EXPECT_EQ(options.cheat, 0);
    parse({"-hotrod"});
    EXPECT_EQ(use_hotrod, 1);
    parse({"-hotrod", "-hotrodse"});
    EXPECT_EQ(use_hotrod, 2);
    parse({"-ym3812opl"});
    EXPECT_EQ(options.emulated_opl, 0);
    parse({});
    EXPECT_EQ(options.emulated_opl, 1);
}

TEST_F(Config, NumbersAreHeldToTheirRanges)
{
    use_file("[config]\nsamplerate = 0x2000\n");
    parse({});
    EXPECT_EQ(options.samplerate, 8192);   // the file's integers know hexadecimal
    struct {
        std::vector<std::string> args;
        int options_record::*field;
        int expected;
    } cases[] = {
        {{"-samplerate", "4000"}, &options_record::samplerate, 5000},
        {{"-samplerate", "99999"}, &options_record::samplerate, 50000},
        {{"-samplerate", "0x2000"}, &options_record::samplerate, 5000},   // decimal: 0
        {{"-beam", "20.0"}, &options_record::beam, 0x100000},
        {{"-beam", "0.2"}, &options_record::beam, 0x10000},
        {{"-beam", "1.5"}, &options_record::beam, 0x18000},
        {{"-flicker", "50.0"}, &options_record::flicker, 127},
        {{"-flicker", "500"}, &options_record::flicker, 255},
        {{"-beam", "nan"}, &options_record::beam, 0x10000},   // not a number: 0, then held
        {{"-flicker", "-nan"}, &options_record::flicker, 0},
        {{"-depth", "15"}, &options_record::color_depth, 15},
        {{"-depth", "24"}, &options_record::color_depth, 0},
        {{"-depth", "auto"}, &options_record::color_depth, 0},
    };
    for (auto &c : cases) {
        parse(c.args);
        EXPECT_EQ(options.*c.field, c.expected) << c.args[0] << " " << c.args[1];
    }
    parse({"-volume", "5"});
    EXPECT_EQ(attenuation, 0);
    parse({"-volume", "-40"});
    EXPECT_EQ(attenuation, -32);
    parse({"-gamma", "3"});
    EXPECT_FLOAT_EQ(gamma_correction, 2.0f);
    use_file("[config]\ngamma = nan\n");
    parse({});
    EXPECT_FLOAT_EQ(gamma_correction, 0.5f);
    parse({"-gamma", "NaN"});
    EXPECT_FLOAT_EQ(gamma_correction, 0.5f);
    parse({"-fs", "3"});
    EXPECT_EQ(frameskip, 3);
    EXPECT_EQ(autoframeskip, 0);
    parse({"-frameskip", "AUTO"});
    EXPECT_EQ(frameskip, 0);
    EXPECT_EQ(autoframeskip, 1);
}

TEST_F(Config, IgnoreCfgReadsAndWritesNothing)
{
    const std::string file = "[config]\r\nsamplerate  =22050\r\n[fixpar\n";
    use_file(file);
    ignorecfg = 1;
    parse({"-volume", "-3"});
    get_inp_dir();
    EXPECT_EQ(options.samplerate, 44100);
    EXPECT_EQ(attenuation, -3);   // the command line still applies
    EXPECT_EQ(written(), file);
    EXPECT_STREQ(get_config_string(nullptr, "emulate_three", ""), "no");   // Allegro's own, in memory
}

TEST_F(Config, Resolution)
{
    use_file("[config]\nresolution = 800x600\n");
    parse({});
    EXPECT_EQ(gfx_width, 800);
    EXPECT_EQ(gfx_height, 600);
    EXPECT_EQ(options.vector_width, 800);
    parse({"-640x480"});
    EXPECT_EQ(gfx_width, 640);
    EXPECT_EQ(gfx_height, 480);
    parse({"-640"});   // not a resolution
    EXPECT_EQ(gfx_width, 800);
    parse({"-resolution", "1024X768", "-320x240"});
    EXPECT_EQ(gfx_width, 320);
    EXPECT_EQ(gfx_height, 240);
    parse({"-resolution", "512"});
    EXPECT_EQ(gfx_width, 512);
    EXPECT_EQ(gfx_height, 0);
    parse({"-resolution", "auto"});
    EXPECT_EQ(gfx_width, 0);
    EXPECT_EQ(gfx_height, 0);
    parse({"-vectorres", "640x480", "-resolution", "auto"});   // fixpar is no vector game
    EXPECT_EQ(gfx_width, 0);
}

TEST_F(Config, NamedTables)
{
    fs::path logfile = dir / "error.log";
    ASSERT_EQ(log_open(logfile.c_str()), 0);
    use_file("");
    struct {
        const char *name;
        int type;
    } joysticks[] = {
        {"none", 0}, {"auto", -1}, {"standard", 0x53544420}, {"SideWinder", 0x53574147},
        {"n64lpt3", 0x4e363433}, {"segapci", 0x53454750}, {"bogus", 0},
    };
    for (auto &j : joysticks) {
        parse({"-joy", j.name});
        EXPECT_EQ(joystick, j.type) << j.name;
    }
    parse({"-vesamode", "VESA2L", "-monitor", "Arcade"});
    EXPECT_EQ(gfx_mode, GFX_VESA2L);
    EXPECT_EQ(monitor_type, MONITOR_TYPE_ARCADE);
    parse({"-vesamode", "vesa9", "-monitor", "vga"});
    EXPECT_EQ(gfx_mode, GFX_VESA3);
    EXPECT_EQ(monitor_type, MONITOR_TYPE_STANDARD);
    log_close();
    std::ifstream in(logfile);
    std::stringstream s;
    s << in.rdbuf();
    std::string log = s.str();
    EXPECT_NE(log.find("using joystick SideWinder = 53574147\n"), std::string::npos);
    EXPECT_NE(log.find("using joystick auto = ffffffff\n"), std::string::npos);
    EXPECT_NE(log.find("bogus is not a valid entry for a joystick\n"), std::string::npos);
    EXPECT_NE(log.find("vesa9 is not a valid entry for vesamode\n"), std::string::npos);
    EXPECT_NE(log.find("cheatfile = CHEAT.DAT - cheatdir = .\n"), std::string::npos);
}

TEST_F(Config, TextsKeepAnyLength)
{
    use_file("");
    std::string name(600, 'c');
    parse({"-cf", name, "-historyfile", "h.dat"});
    EXPECT_EQ(cheatfile, name);
    // A switch that is also a directory takes the next argument as the directory.
    parse({"-cheat", "mycheats"});
    EXPECT_EQ(options.cheat, 1);
    EXPECT_EQ(directories.cheat, "mycheats");
}

// A file ending in a byte 0xFF and seven continuation bytes: decoded as
// UTF-8 the sequence runs past the end of the file and the reader never
// returns. Read as 8-bit text, the garbage gives the defaults and what comes
// before it is kept.
TEST_F(Config, DamagedTextIsReadWithoutAHang)
{
    const std::string garbage("\x80\xff\x80\x81\xa0\x80\x80\xa0\x80", 9);
    alarm(30);   // a hang ends the test program instead of stalling the suite
    use_file(garbage);
    parse({});
    EXPECT_EQ(options.samplerate, 44100);
    use_file("[config]\nsamplerate = 11025\n" + garbage);
    parse({});
    alarm(0);
    EXPECT_EQ(options.samplerate, 11025);
}

TEST_F(Config, RomAndSamplePaths)
{
    use_file("[directory]\nrompath = roms1;roms2\n[fixpar]\nrompath = parroms\n");
    parse({}, 1);
    EXPECT_EQ(directories.rompath, "roms1;roms2");
    parse({});
    EXPECT_EQ(directories.rompath, "parroms");
    EXPECT_EQ(directories.samplepath, ".;SAMPLES");
    EXPECT_FALSE(directories.romdir_given);
    // A directory given with the game replaces the ROM path, -rompath too.
    parse({"-rompath", "cmdroms", "-ROMDIR", "other"}, 0, "c:\\roms");
    EXPECT_EQ(directories.rompath, "c:\\roms");
    EXPECT_TRUE(directories.romdir_given);
    EXPECT_EQ(directories.romdir, "other");
    parse({"-rompath", "cmdroms"});
    EXPECT_EQ(directories.rompath, "cmdroms");
}

TEST_F(Config, InputDirectoryIgnoresTheGameSection)
{
    use_file("[directory]\ninp = recs\n[fixpar]\ninp = parrecs\n");
    parse({});
    get_inp_dir();
    EXPECT_EQ(directories.inp, "recs");
}

// The table of options the warnings go by knows every key the readers read.
TEST_F(Config, EveryKeyReadIsAKnownOption)
{
    use_file("");
    parse({});
    get_inp_dir();
    ASSERT_GT(config_keys_read().size(), 100u);
    for (const std::string &key : config_keys_read())
        EXPECT_TRUE(is_known_option(("-" + key).c_str())) << key;
}

// Unknown options and options missing their value are named, one line
// each; values are skipped whatever they look like.
TEST_F(Config, UnknownOptionsAndMissingValuesAreNamed)
{
    const struct {
        std::vector<std::string> args;
        std::string warnings;
    } cases[] = {
        {{"fixpar", "-volume", "-5", "-noscanlines", "-autommx", "-640x480", "-ROMDIR", "x", "-cheat", "-listroms",
          "-224x288_h", "90", "-ignorecfg", "-log", "-sr", "11025", "-nonorotate"},
         ""},
        {{"fixpar", "-bogus", "-novolume", "-5"},
         "Warning: unknown option -bogus, ignored\nWarning: unknown option -novolume, ignored\n"
         "Warning: unknown option -5, ignored\n"},
        {{"fixpar", "-record"}, "Warning: option -record is missing its value, ignored\n"},
        {{"fixpar", "-cheat"}, ""},   // a switch as well as a directory
        {{"/list", "-"}, "Warning: unknown option -, ignored\n"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> text = c.args;
        text.insert(text.begin(), "xobu");
        std::vector<char *> args;
        for (auto &a : text)
            args.push_back(a.data());
        testing::internal::CaptureStderr();
        warn_unknown_options(int(args.size()), args.data());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warnings) << c.args[1];
    }
}
