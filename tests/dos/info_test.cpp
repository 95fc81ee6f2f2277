/*
 * Checks, mostly as exact text, what the game information printers write for a driver. The
 * printers take a stdio stream, so written() hands them one backed by memory and returns the bytes
 * as a string. Quoting and identifier rules come first, then a parent and a clone whose tables
 * reach many branches of a record, then single sections and a whole list. Tests that need
 * variations change local copies of the shared fixture machine and driver and point the game at
 * the changed machine.
 */
#include "dos/info.h"

#include "driver.h"
#include "fixtures/fixture_games.h"
#include "sndintrf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Runs f on an in-memory stream and returns everything it wrote. The string is built from pointer
// and length, so a zero byte in the output would be kept and not end the text early.
template <typename F> std::string written(F f)
{
    char *buffer = nullptr;
    std::size_t length = 0;
    std::FILE *out = open_memstream(&buffer, &length);
    f(out);
    // Buffer and length are only up to date after a flush or close, so the string must not be
    // built before this. The buffer itself outlives the stream and is the caller's to free.
    std::fclose(out);
    std::string text(buffer, length);
    std::free(buffer);
    return text;
}

std::string c_string(const char *s)
{
    return written([&](std::FILE *out) { print_c_string(out, s); });
}

TEST(Info, CStrings)
{
    // The expected side is escaped twice: "\\x01" in the source is four visible characters in the
    // output. The tilde (0x7e) passes unchanged while the next code, 0x7f, is written in hex. A
    // null string prints like an empty one, as a bare pair of quotes.
    struct {
        const char *in, *out;
    } cases[] = {
        {"plain text ~", "\"plain text ~\""},
        {"say \"hi\"\n", "\"say \\\"hi\\\"\\n\""},
        {"a\\b", "\"a\\\\b\""},
        {"\a\b\t\v\f\r", "\"\\a\\b\\t\\v\\f\\r\""},
        {"\x01\x7f", "\"\\x01\\x7f\""},
        {"caf\xe9 \x80\xff", "\"caf\\xe9 \\x80\\xff\""},   // bytes above 127 by their unsigned value
        {"", "\"\""},
        {nullptr, "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c_string(c.in), c.out) << (c.in ? c.in : "(null)");
}

TEST(Info, Identifiers)
{
    auto ident = [](const char *s) { return written([&](std::FILE *out) { print_identifier(out, s); }); };
    // Each character other than a letter or digit gives its own underscore, with runs kept at full
    // length: space, parenthesis and quote after Z80 become three. A leading digit is left alone.
    EXPECT_EQ(ident("Z80 (\"sound\")\tA"), "Z80___sound___A");
    EXPECT_EQ(ident("68000"), "68000");
    EXPECT_EQ(ident(nullptr), "null");
}

// A parent and a clone that exercise every part of a record.
const RomModule rom_rpar[] = {
    ROM_REGION(0x1000, REGION_CPU1),
    ROM_LOAD("p1.bin", 0x000, 0x100, 0xabcdef01),
    ROM_LOAD("p1b.bin", 0x100, 0x100, 0xabcdef01),
    ROM_END(),
};
// The record prints sizes in decimal and offsets in hex. split.bin loads 0x80 bytes and continues
// with 0x80 more, which must come out as one line of size 256 at offset 200. The empty file name
// drops the name field, a zero CRC is still listed, and REGION_INVALID has no word of its own, so
// its number is printed.
const RomModule rom_rich[] = {
    ROM_REGION(0x1000, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD("q.bin", 0x000, 0x100, 0xabcdef01),     // merges with the first file of that CRC
    ROM_LOAD("p1b.bin", 0x100, 0x100, 0xabcdef01),   // ... unless one of the same name follows
    ROM_LOAD("split.bin", 0x200, 0x80, 0x00c0ffee),
    ROM_CONTINUE(0x400, 0x80),
    ROM_REGION(0x100, REGION_GFX2, ROMREGION_DISPOSE),
    ROM_LOAD("nodump.bin", 0x010, 0x40, 0),
    ROM_REGION(0x100, REGION_SOUND1, ROMREGION_SOUNDONLY),
    ROM_LOAD("", 0x000, 0x100, 0x5a5a5a5a),
    ROM_REGION(0x100, REGION_USER8),
    ROM_LOAD("u.bin", 0x000, 0x100, 0x01010101),
    ROM_REGION(0x100, REGION_PROMS),
    ROM_LOAD("p.bin", 0x000, 0x20, 0x02020202),
    ROM_REGION(0x100, REGION_INVALID),
    ROM_LOAD("odd.bin", 0x000, 0x20, 0x03030303),
    ROM_END(),
};

// Buttons and coins are reported by the highest number seen, not by how many entries there are:
// BUTTON3 alone gives "buttons 3" and COIN2 alone gives "coins 2". The two players come from the
// single IPF_PLAYER2 entry.
const input_port_template input_rich[] = {
    PORT_START(),
    PORT_BIT(0x0001, 0x0001, IPT_JOYSTICK_UP | IPF_4WAY | IPF_PLAYER2),
    PORT_BIT(0x0002, 0x0002, IPT_BUTTON3 | IPF_PLAYER1),
    PORT_BIT(0x0004, 0x0004, IPT_BUTTON9 | IPF_PLAYER1),   // beyond the eight counted
    PORT_BIT(0x0008, 0x0008, IPT_COIN2),
    PORT_BIT(0x0010, 0x0010, IPT_SERVICE),
    PORT_BIT(0x0020, 0x0020, IPT_TILT),
    PORT_START(),
    PORT_BIT(0x00ff, 0x0080, IPT_DIAL | IPF_PLAYER1),        // a later control wins
    PORT_ANALOG_EXT(0x00, 0xff, 50, 10),                     // its flag bits are no player
    PORT_START(),
    PORT_DIPNAME(0x0003, 0x0002, "Lives"),
    PORT_DIPSETTING(0x0003, "3"),
    PORT_DIPSETTING(0x0002, "4 \"extra\""),
    PORT_DIPSETTING(0x0000, "5"),
    PORT_DIPNAME(0x0004, 0x0004, "Demo Sounds"),             // no setting has the default
    PORT_DIPSETTING(0x0000, "Off"),
    PORT_BIT(0x0080, 0x0080, IPT_VBLANK),
    INPUT_PORTS_END(),
};

machine_driver rich_machine()
{
    machine_driver drv = fixture_machine;
    drv.cpu[0].cpu_clock = 12000000;
    drv.frames_per_second = 59.637405f;
    drv.sound_attributes = SOUND_SUPPORTS_STEREO;   // no sound chip, but an audio CPU
    return drv;
}
const machine_driver machine_rich = rich_machine();


const game_driver game_rpar = fixture_game("rpar", &root_driver, rom_rpar);

game_driver rich_game()
{
    game_driver g = fixture_game("rich", &game_rpar, rom_rich);
    g.description = "Say \"Hi\"\n(World)";
    g.year = "1992";
    g.manufacturer = "Maker\xe9";
    g.drv = &machine_rich;
    g.input_ports = input_rich;
    // ROT90 turns the fixture's 384 x 224 screen into "vertical x 224 y 384". The other four flags
    // each feed one field of the driver line: status, color, sound and colordeep, in that order.
    g.flags = ROT90 | GAME_NOT_WORKING | GAME_IMPERFECT_COLORS | GAME_NO_SOUND | GAME_REQUIRES_16BIT;
    return g;
}
const game_driver game_rich = rich_game();

TEST(Info, WholeRecordOfAClone)
{
    // Comparing the record as one string also fixes the order of its lines and the blank line that
    // ends it.
    EXPECT_EQ(written([](std::FILE *out) { print_game_info(out, &game_rich); }),
              "game (\n"
              "\tname rich\n"
              "\tdescription \"Say \\\"Hi\\\"\\n(World)\"\n"
              "\tyear 1992\n"
              "\tmanufacturer \"Maker\\xe9\"\n"
              "\tcloneof rpar\n"
              "\tromof rpar\n"
              "\trom ( name q.bin merge p1.bin size 256 crc abcdef01 region cpu1 flags 0x5 offs 0 )\n"
              "\trom ( name p1b.bin merge p1b.bin size 256 crc abcdef01 region cpu1 flags 0x5 offs 100 )\n"
              "\trom ( name split.bin size 256 crc 00c0ffee region cpu1 flags 0x5 offs 200 )\n"
              "\trom ( name nodump.bin size 64 crc 00000000 region gfx2 flags dispose offs 10 )\n"
              "\trom ( size 256 crc 5a5a5a5a region sound1 flags soundonly offs 0 )\n"
              "\trom ( name u.bin size 256 crc 01010101 region user8 offs 0 )\n"
              "\trom ( name p.bin size 32 crc 02020202 region proms offs 0 )\n"
              "\trom ( name odd.bin size 32 crc 03030303 region 0x80 offs 0 )\n"
              "\tchip ( type cpu name 68000 clock 12000000 )\n"
              "\tchip ( type cpu flags audio name Z80 clock 3579545 )\n"
              "\tvideo ( screen raster orientation vertical x 224 y 384 colors 4096 freq 59.637405 )\n"
              "\tsound ( channels 2 )\n"
              "\tinput ( players 2 control dial buttons 3 coins 2 service yes tilt yes )\n"
              "\tdipswitch ( name \"Lives\" entry \"3\" entry \"4 \\\"extra\\\"\" entry \"5\" default \"4 \\\"extra\\\"\" )\n"
              "\tdipswitch ( name \"Demo Sounds\" entry \"Off\" )\n"
              "\tdriver ( status preliminary color imperfect sound preliminary colordeep 16 )\n"
              ")\n\n");
}

// The parent hangs from root_driver, which must not be reported as a set to clone or merge from.
// Its two files share a CRC, yet that alone makes no merge within one set.
TEST(Info, ParentSetsNameNoParent)
{
    std::string text = written([](std::FILE *out) { print_game_info(out, &game_rpar); });
    EXPECT_EQ(text.find("cloneof"), std::string::npos);
    EXPECT_EQ(text.find("romof"), std::string::npos);
    EXPECT_EQ(text.find("merge"), std::string::npos);
    EXPECT_NE(text.find("\trom ( name p1.bin size 256 crc abcdef01 region cpu1 offs 0 )\n"), std::string::npos);
}

TEST(Info, OnlyYearsOfDigits)
{
    struct {
        const char *year;
        // A single character that is no digit suppresses the whole line, while an empty year
        // contains none and so still prints.
        const char *line;   // expected year line, or null for none
    } cases[] = {{"1992", "\tyear 1992\n"}, {"199?", nullptr}, {"", "\tyear \n"}};
    for (const auto &c : cases) {
        game_driver g = driver_fixpar;
        g.year = c.year;
        std::string text = written([&](std::FILE *out) { print_game_info(out, &g); });
        if (c.line)
            EXPECT_NE(text.find(c.line), std::string::npos) << c.year;
        else
            EXPECT_EQ(text.find("\tyear"), std::string::npos) << c.year;
    }
}

TEST(Info, ScreensAndSound)
{
    machine_driver drv = fixture_machine;
    game_driver g = driver_fixpar;
    // The game keeps a pointer to the local machine and the lambdas capture by reference, so each
    // change to drv shows in the next call. The steps build on each other and cannot be reordered
    // freely.
    g.drv = &drv;
    auto video = [&] { return written([&](std::FILE *out) { print_game_video(out, &g); }); };
    auto sound = [&] { return written([&](std::FILE *out) { print_game_sound(out, &g); }); };

    EXPECT_EQ(video(), "\tvideo ( screen raster orientation horizontal x 384 y 224 colors 4096 freq 60.000000 )\n");
    // A vector screen has no pixel size, so x and y disappear from the line.
    drv.video_attributes = VIDEO_TYPE_VECTOR;
    EXPECT_EQ(video(), "\tvideo ( screen vector orientation horizontal colors 4096 freq 60.000000 )\n");

    EXPECT_EQ(sound(), "\tsound ( channels 1 )\n");   // the audio CPU alone
    // The plain type no longer marks the second CPU as audio, which leaves nothing to count. One
    // chip then gives one channel, and stereo doubles it.
    drv.cpu[1].cpu_type = CPU_Z80;
    EXPECT_EQ(sound(), "\tsound ( channels 0 )\n");
    drv.sound[0] = {SOUND_YM2151, nullptr};
    EXPECT_EQ(sound(), "\tsound ( channels 1 )\n");
    drv.sound_attributes = SOUND_SUPPORTS_STEREO;
    EXPECT_EQ(sound(), "\tsound ( channels 2 )\n");
}

TEST(Info, OneChipLineForEverySoundChip)
{
    machine_driver drv = fixture_machine;
    drv.cpu[0].cpu_type = 0;
    drv.cpu[1].cpu_type = 0;
    // Slots 0 and 1 stay empty, so the printer has to look past unused slots. With both CPU types
    // cleared, only audio lines remain.
    drv.sound[2] = {SOUND_OKIM6295, nullptr};
    game_driver g = driver_fixpar;
    g.drv = &drv;
    std::string text = written([&](std::FILE *out) { print_game_chips(out, &g); });

    // The expected text is built from the same chip lookups, so it follows the chip table. A count
    // below one still gives one line, and a zero clock leaves out the clock field.
    int chips = std::max(1, sound_chip_count(&drv.sound[2]));
    std::string line = "\tchip ( type audio name " + std::string(sound_chip_name(&drv.sound[2]));
    if (int clock = sound_chip_clock(&drv.sound[2]))
        line += " clock " + std::to_string(clock);
    line += " )\n";
    std::string expected;
    for (int i = 0; i < chips; i++)
        expected += line;
    EXPECT_EQ(text, expected);
}

TEST(Info, EveryGameOfAList)
{
    // The list ends at the null entry, and nothing is printed between records or for an empty
    // list.
    const game_driver *const games[] = {&game_rpar, &game_rich, nullptr};
    std::string all = written([&](std::FILE *out) { print_all_game_info(out, games); });
    std::string each = written([](std::FILE *out) {
        print_game_info(out, &game_rpar);
        print_game_info(out, &game_rich);
    });
    EXPECT_EQ(all, each);
    const game_driver *const none[] = {nullptr};
    EXPECT_EQ(written([&](std::FILE *out) { print_all_game_info(out, none); }), "");
}

} // namespace
