#include "chips/avgdvg.h"

#include "artwork.h"
#include "osd_video.h"
#include "chips/vector.h"
#include "common.h"
#include "osd_options.h"
#include "dos/fileio.h"
#include "fixtures/chip_kit.h"
#include "fixtures/fixture_files.h"
#include "romload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <zlib.h>
#include <memory>
#include <vector>

using chip_kit::DrawingMachine;

namespace {

// A PNG of one row: an 8-bit palette picture using each colour once.
std::string palette_png(const std::vector<unsigned char> &rgb)
{
    auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const std::string &type, const std::string &data) {
        uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef *>(type.data()), 4),
                          reinterpret_cast<const Bytef *>(data.data()), uInt(data.size()));
        return be32(std::uint32_t(data.size())) + type + data + be32(std::uint32_t(crc));
    };
    const std::uint32_t count = std::uint32_t(rgb.size() / 3);
    std::string row(1, '\0');
    for (std::uint32_t i = 0; i < count; i++)
        row += char(i);
    uLongf size = compressBound(uLong(row.size()));
    std::string z(size, '\0');
    compress(reinterpret_cast<Bytef *>(z.data()), &size, reinterpret_cast<const Bytef *>(row.data()), uLong(row.size()));
    z.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(count) + be32(1) + std::string("\x08\x03\0\0\0", 5)) +
           chunk("PLTE", std::string(rgb.begin(), rgb.end())) + chunk("IDAT", z) + chunk("IEND", "");
}

// A point as the vector layer's list holds it.
struct P {
    int x, y, col, intensity;
    bool operator==(const P &) const = default;
};
std::ostream &operator<<(std::ostream &o, const P &p)
{
    return o << "{" << p.x / 65536.0 << ", " << p.y / 65536.0 << ", " << p.col << ", " << p.intensity << "}";
}

constexpr int px(int v) { return v * 65536; }

class Generator : public chip_kit::ChipTest {
protected:
    std::vector<unsigned char> ram = std::vector<unsigned char>(0x4000);
    std::unique_ptr<DrawingMachine> machine;
    options_record saved_options;

    void SetUp() override
    {
        chip_kit::ChipTest::SetUp();
        saved_options = options;
        options.translucency = 0;
        options.flicker = 0;
        options.antialias = 0;
        options.beam = 0x10000;
        vector_set_intensity(1.0f);
        machine = std::make_unique<DrawingMachine>();
        vectorram = ram.data();
        vectorram_size = ram.size();
        for (int i = 0; i < 16; i++)
            colour_ram[i] = i;
        vector_updates = 0;
    }
    void TearDown() override
    {
        avgdvg_stop();
        vectorram = nullptr;
        vectorram_size = 0;
        machine.reset();
        options = saved_options;
        vector_set_intensity(1.5f);
        chip_kit::ChipTest::TearDown();
    }
    // Writes words from a word address on, in the type's byte order.
    void words(int type, unsigned address, std::initializer_list<int> values)
    {
        for (int w : values) {
            const unsigned char lo = w & 0xff, hi = (w >> 8) & 0xff;
            ram[2 * address] = type == 7 ? hi : lo;
            ram[2 * address + 1] = type == 7 ? lo : hi;
            address++;
        }
    }
    std::vector<P> run(int type)
    {
        EXPECT_EQ(avgdvg_init(type), 0);
        avgdvg_go(0, 0);
        return points();
    }
    static std::vector<P> points()
    {
        std::vector<P> out;
        for (int i = 0; i < vector_list_count(); i++) {
            const vector_point &v = vector_list_points()[i];
            if (v.status != VCLIP)
                out.push_back({v.x, v.y, v.col, v.intensity});
        }
        return out;
    }
    static std::vector<std::vector<int>> clips()
    {
        std::vector<std::vector<int>> out;
        for (int i = 0; i < vector_list_count(); i++) {
            const vector_point &v = vector_list_points()[i];
            if (v.status == VCLIP)
                out.push_back({v.x >> 16, v.y >> 16, v.arg1 >> 16, v.arg2 >> 16});
        }
        return out;
    }
};

} // namespace

TEST_F(Generator, StartChecksItsSettings)
{
    chip_kit::LogLines log;
    vectorram_size = 0;
    EXPECT_EQ(avgdvg_init(1), 1);
    vectorram_size = ram.size();
    EXPECT_EQ(avgdvg_init(9), 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Error: vectorram_size not initialized",
                                                     "Error: unknown Atari Vector Game Type"}));
    EXPECT_EQ(dvg_start(), 0);
    EXPECT_EQ(avg_start_type8(), 0);
    EXPECT_EQ(vector_game_type, 8);
}

TEST_F(Generator, DvgVectorsPositionsAndSubroutines)
{
    colour_ram[1] = 9;
    words(1, 0, {0xe010});                               // jump to 0x10
    words(1, 0x10, {0xa080, 0x0080,                      // position (128, 256 - 128), scale 0
                    0xc020,                              // call 0x20
                    0xa080, 0x5080,                      // position again, global scale 5
                    0x9000 | 0x3ff, 0x3ff,               // long vector, 5 + 9: shift 10, z 0
                    0xb000});                            // halt
    words(1, 0x20, {0x9000 | 0x400 | 0x20, 0x7000 | 0x10,   // scale 0 + 9: whole units; dy negative
                    0x0000 | 0x100, 0xf000 | 0x200,         // scale 0 + 0: shift 9, z 15
                    0xf000 | 0x800 | 0x100 | 0xa0 | 0x08 | 0x01,   // short: s 5, dx +0x100, dy +0x100
                    0xd000});                               // return
    const std::vector<P> expected = {
        {px(128 + 16), px(128 + 32), 9, 0x7f},
        {px(128 + 16) + (0x200 << 16 >> 9), px(128 + 32) - (0x100 << 16 >> 9), 9, 0xff},
        {px(128 + 16 + 1 + 16), px(128 + 32 - 0) - (0x100 << 16 >> 9) - px(16), 9, 0xaf},
        {px(128) + (0x3ff << 6), px(128) - (0x3ff << 6), 9, 0},
    };
    EXPECT_EQ(run(1), expected);
}

TEST_F(Generator, DvgStackLimits)
{
    chip_kit::LogLines log;
    words(1, 0, {0x0000 | 0x001, 0x1000 | 0x001});       // a point before the calls
    for (int i = 0; i < 8; i++)
        words(1, 2 + i, {0xc000 | (3 + i)});             // eight nested calls
    EXPECT_EQ(run(1).size(), 1u);                          // kept when the run ends
    EXPECT_TRUE(log.contains("\n*** Vector generator stack overflow! ***\n"));
    EXPECT_FALSE(log.contains("underflow"));

    avgdvg_reset(0, 0);
    words(1, 0, {0xd000});
    run(1);
    EXPECT_TRUE(log.contains("\n*** Vector generator stack underflow! ***\n"));
}

TEST_F(Generator, AvgVectorsScaleAndCentre)
{
    const int half = 0x707f;                              // scale: linear 0x80, exponent 0: 0.5
    words(2, 0, {0x60c5,                                  // status: colour 5, intensity 12
                 half,
                 0x0020, 0xe000 | 0x0040,                 // vector (64, 32) z 14
                 0x1ff0, 0x2000 | 0x1fe0,                 // vector (-32, -16) z 2: the status intensity
                 0x8000,                                  // centre
                 0x4000 | 0x1f00 | 0x01,                  // short vector (2, -2) z 0
                 0x2000});                                // halt
    const std::vector<P> expected = {
        {px(128 + 32), px(128 - 16), 5, 0xff},
        {px(128 + 16), px(128 - 8), 5, (12 << 4) | 0x1f},
        {px(128), px(128), 0, 0},
        {px(128) + 0x8000 * 2, px(128) + 0x8000 * 2, 5, 0},
    };
    EXPECT_EQ(run(2), expected);
}

TEST_F(Generator, AvgCoordinateWidthsAndIntensityByType)
{
    struct Case {
        int type, translucency, status, vector_x;
        P point;
    } cases[] = {
        {2, 0, 0x6085, 0x0ff0, {px(128) + 0x8000 * 4080, px(128), 5, 0xff}},   // 13 bits: +4080
        {8, 0, 0x6085, 0x0ff0, {px(128) - 0x8000 * 16, px(128), 5, 0xff}},     // 12 bits: -16
        {2, 1, 0x6085, 0x0010, {px(128 + 8), px(128), 5, 14 * 12}},
        {7, 0, 0x6390, 0x0010, {px(128 + 8), px(128), 3, (14 * 0x90) >> 3}},
        {7, 1, 0x6390, 0x0010, {px(128 + 8), px(128), 3, 14 * 0x90 / 12}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 10 + c.translucency);
        std::fill(ram.begin(), ram.end(), 0);
        options.translucency = c.translucency;
        words(c.type, 0, {c.status, 0x707f, 0x0000, 0xe000 | c.vector_x, 0x2000});
        EXPECT_EQ(run(c.type), std::vector<P>{c.point});
        avgdvg_reset(0, 0);
    }
}

TEST_F(Generator, AvgSparkleColoursComeFromRand)
{
    for (int i = 0; i < 16; i++)
        colour_ram[i] = 5 + i;   // generator colours 0-7: the machine's colours 5-12
    words(5, 0, {0x6085 & ~0x800, 0x707f, 0, 0xe010, 0, 0xe010, 0, 0xe010, 0x2000});
    std::srand(99);
    std::vector<int> colours;
    for (int i = 0; i < 3; i++)
        colours.push_back(5 + (std::rand() & 7));
    std::srand(99);
    const std::vector<P> got = run(5);
    ASSERT_EQ(got.size(), 3u);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(got[i].col, colours[i]);
}

TEST_F(Generator, Type3WindowClipAndColours)
{
    colour_ram[2] = 2;
    colour_ram[4] = 4;
    words(3, 0, {0x6080,                                  // colour 0: the lower window, colour 2
                 0x707f, 0x0000, 0xe010,                  // vector at y 128: not above line 80
                 0x6083,                                  // colour 3: the whole screen
                 0x0080, 0xe000,                          // up 64: y 64, above line 80
                 0x2000});
    const std::vector<P> got = run(3);
    EXPECT_EQ(clips(), (std::vector<std::vector<int>>{{0, 80, 256, 256}, {0, 0, 256, 256}}));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].col, 2);
    EXPECT_EQ(got[1].col, 4);
}

TEST_F(Generator, Type6ClipToggleAndBankSwitch)
{
    chip_kit::LogLines log;
    ASSERT_EQ(allocate_memory_region(REGION_CPU1, 0x1f000, 0), 0);   // banks 0 to 2
    unsigned char *cpu1 = memory_region(REGION_CPU1);
    // Bank 1 selected as region cpu1 + 0x18000 + 2 x 0x2000: a vector and a halt there.
    const unsigned bank2 = 0x18000 + 2 * 0x2000;
    const int there[] = {0x0000, 0xe000 | 0x0020, 0x2000};
    for (int i = 0; i < 3; i++) {
        cpu1[bank2 + 2 * i] = there[i] & 0xff;
        cpu1[bank2 + 2 * i + 1] = there[i] >> 8;
    }
    words(6, 0, {0x6285,                                  // status: bank 2, colour 5
                 0x787f, 0x787f,                          // scale with bit 11, twice: the toggle
                 0xe000 | 0x1000});                       // jump to word 0x1000: bank 1
    const std::vector<P> got = run(6);
    EXPECT_EQ(got, (std::vector<P>{{px(128 + 16), px(128), 5, 0xff}}));
    EXPECT_EQ(clips(), (std::vector<std::vector<int>>{{0, 0, 256, 256}, {0, 72, 256, 256}}));
    EXPECT_TRUE(log.contains("CLIP 2048"));

    avgdvg_reset(0, 0);
    words(6, 0, {0x6385, 0x2000});                        // bank 3: past the region's end
    run(6);
    EXPECT_TRUE(log.contains("region cpu1 ends before"));
    release_memory_region(REGION_CPU1);
    avgdvg_reset(0, 0);
    EXPECT_EQ(avgdvg_init(6), 0);                         // no region at all: logged, read as 0
    words(6, 0, {0xafe2, 0x1234});                        // and this first word ends silently
    avgdvg_go(0, 0);
    EXPECT_EQ(vector_updates, 1);                         // only the first run drew
}

TEST_F(Generator, AvgRunEndsAtTargetZeroAndOnZeroedMemory)
{
    chip_kit::LogLines log;
    words(2, 0, {0x707f, 0x0000, 0xe010, 0xe000});        // jump to 0 ends the run
    EXPECT_EQ(run(2).size(), 1u);
    avgdvg_reset(0, 0);
    words(2, 3, {0xa000});                                // call to 0 as well
    EXPECT_EQ(run(2).size(), 1u);
    std::fill(ram.begin(), ram.end(), 0);
    avgdvg_reset(0, 0);
    const int before = vector_updates;
    avgdvg_go(0, 0);
    EXPECT_TRUE(log.contains("VGO with zeroed vector memory\n"));
    EXPECT_EQ(vector_list_count(), 1);                    // the list is left as it was
    EXPECT_EQ(vector_updates, before);                    // nothing drawn: not counted
    EXPECT_EQ(avgdvg_done(), 1);
}

TEST_F(Generator, RunawayListsStopAtTheCap)
{
    chip_kit::LogLines log;
    words(2, 0, {0x707f, 0x0000, 0xe010, 0xe000 | 3});    // word 3 jumps to itself
    EXPECT_EQ(run(2).size(), 1u);
    EXPECT_TRUE(log.contains("Vector generator stopped after 65536 instructions"));
    avgdvg_reset(0, 0);
    std::fill(ram.begin(), ram.end(), 0);
    words(1, 0, {0x9000 | 1, 0x1000 | 1, 0xe002});        // DVG: word 2 jumps to itself
    EXPECT_EQ(run(1).size(), 1u);
    avgdvg_reset(0, 0);
    words(1, 0, {0x9000 | 0x3ff, 0xf3ff, 0xe000});        // long vectors for ever: the beam wraps
    EXPECT_EQ(run(1).size(), 4999u);                      // the list full, the run capped
}

TEST_F(Generator, ReadsStayInsideVectorRam)
{
    vectorram_size = 0x100;                               // the buffer goes on; the RAM does not
    words(1, 0, {0xe100});                                // jump past the RAM
    words(1, 0x100, {0xb000});                            // a halt there must not be seen
    EXPECT_EQ(avgdvg_init(1), 0);
    chip_kit::LogLines log;
    avgdvg_go(0, 0);                                      // ends at the cap, reading 0s only
    EXPECT_TRUE(log.contains("stopped after"));
}

TEST_F(Generator, BusyTimeAndUpdateCount)
{
    words(2, 0, {0x707f, 0x0000, 0xe000 | 0x40, 0x2000});   // length 1 + 32
    EXPECT_EQ(avgdvg_init(2), 0);
    avgdvg_go(0, 0);
    EXPECT_EQ(vector_updates, 1);
    EXPECT_EQ(avgdvg_done(), 0);
    vector_clear_list();
    avgdvg_go(0, 0);                                      // busy: nothing
    EXPECT_EQ(vector_list_count(), 0);
    EXPECT_EQ(vector_updates, 1);
    run_cycles(49);                                       // 33 x 1.5 us = 49.5 us
    EXPECT_EQ(avgdvg_done(), 0);
    run_cycles(1);
    EXPECT_EQ(avgdvg_done(), 1);

    std::fill(ram.begin(), ram.end(), 0);
    words(1, 0, {0x9000 | 1, 0x1000 | 1, 0x9000 | 1, 0x1000 | 1, 0xb000});   // DVG length 1 + 9 + 9
    EXPECT_EQ(avgdvg_init(1), 0);
    avgdvg_go(0, 0);
    EXPECT_EQ(vector_updates, 2);
    run_cycles(85);                                       // 19 x 4.5 us = 85.5 us
    EXPECT_EQ(avgdvg_done(), 0);
    run_cycles(1);
    EXPECT_EQ(avgdvg_done(), 1);
    avgdvg_go_word(0, 0, 0);
    avgdvg_reset_word(0, 0, 0);
    EXPECT_EQ(avgdvg_done(), 1);
}

// A reset ends the busy time and its timer: many resets and starts inside
// one busy time use no more timers than one, and each start's busy time is
// its own, not cut short by an earlier start's.
TEST_F(Generator, ResetEndsTheBusyTimer)
{
    words(2, 0, {0x707f, 0x0000, 0xe000 | 0x40, 0x2000});   // length 1 + 32: 49.5 us
    EXPECT_EQ(avgdvg_init(2), 0);
    EXPECT_EXIT(
        {
            for (int i = 0; i < 300; i++) {
                avgdvg_reset(0, 0);
                avgdvg_go(0, 0);
            }
            std::exit(avgdvg_done() == 0 ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    avgdvg_go(0, 0);
    run_cycles(30);
    avgdvg_reset(0, 0);
    avgdvg_go(0, 0);
    run_cycles(49);                                       // past the first start's end
    EXPECT_EQ(avgdvg_done(), 0);
    run_cycles(1);
    EXPECT_EQ(avgdvg_done(), 1);
    // A busy flag cleared by hand leaves the timer to the next start.
    avgdvg_go(0, 0);
    run_cycles(30);
    avgdvg_clear_busy(0);
    avgdvg_go(0, 0);
    run_cycles(49);
    EXPECT_EQ(avgdvg_done(), 0);
    run_cycles(1);
    EXPECT_EQ(avgdvg_done(), 1);
}

TEST_F(Generator, ColourRamWriters)
{
    chip_kit::LogLines log;
    avgdvg_colour_w(0x13, 0x0c);
    EXPECT_EQ(colour_ram[3], 4);
    avgdvg_colour_logged_w(5, 0x09);
    EXPECT_EQ(colour_ram[5], 2);
    EXPECT_TRUE(log.contains("colorram: 05: 09\n"));
    avgdvg_colour_word_w(6, 0x0005, 0xff00);
    EXPECT_EQ(colour_ram[6], 5);
    avgdvg_colour_word_w(6, 0x0003, 0x00ff);              // the low byte untouched: no write
    EXPECT_EQ(colour_ram[6], 5);
}

TEST_F(Generator, Palettes)
{
    std::vector<unsigned char> pal(256 * 3);
    auto rgb = [&](int i) { return std::vector<int>{pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]}; };
    using V = std::vector<int>;
    machine->drv.total_colors = 256;
    std::vector<std::uint32_t> pens(256);
    for (int i = 0; i < 256; i++)
        pens[i] = std::uint32_t(i);
    Machine->pens = pens.data();
    static const game_driver game = {"avgdvg_test.cpp", &root_driver, "avgtest", "", "", "", &machine->drv,
                                     nullptr, nullptr, nullptr, 0};
    Machine->gamedrv = &game;
    TempDir art;
    const std::string art_dir = art / "ARTWORK";
    const char *saved_artwork = artworkdir;
    artworkdir = art_dir.c_str();
    options.use_artwork = 1;

    avg_init_palette_type1(pal.data(), nullptr, nullptr);
    EXPECT_EQ(rgb(5), (V{255, 0, 255}));
    EXPECT_EQ(rgb(8 + 64), (V{127, 127, 127}));
    EXPECT_EQ(colour_ram[1], 7);
    EXPECT_EQ(colour_ram[9], 1);
    avg_init_palette_type2(pal.data(), nullptr, nullptr);
    EXPECT_EQ(rgb(8 + 128), (V{0, 254, 254}));
    EXPECT_EQ(colour_ram[0], 3);
    avg_init_palette_type4(pal.data(), nullptr, nullptr);
    EXPECT_EQ(rgb(8 + 39), (V{250, 0, 0}));
    EXPECT_EQ(rgb(8 + 120), (V{0, 10, 0}));
    EXPECT_EQ(rgb(195), (V{111, 55, 0}));
    EXPECT_EQ(rgb(254), (V{0, 255, 127}));

    // Type 6 without its backdrop: the cyan ramp of type 2.
    avg_init_palette_type6(pal.data(), nullptr, nullptr);
    EXPECT_EQ(rgb(8 + 128), (V{0, 254, 254}));
    EXPECT_EQ(colour_ram[1], 3);
    // With it: two short cyan ramps, the second with red 0x50, and the picture's colours from 32.
    const std::string picture = palette_png({1, 2, 3, 200, 100, 50});
    write_file(art.path() / "ARTWORK" / "astdelux.png", picture);
    avg_init_palette_type6(pal.data(), nullptr, nullptr);
    EXPECT_EQ(rgb(8 + 15), (V{0, 254, 254}));
    EXPECT_EQ(rgb(24), (V{0x50, 1, 1}));
    EXPECT_EQ(rgb(33), (V{200, 100, 50}));
    write_file(art.path() / "ARTWORK" / "bzone.png", picture);
    avg_init_palette_type3(pal.data(), nullptr, nullptr);
    EXPECT_EQ(rgb(8 + 15), (V{254, 0, 0}));
    EXPECT_EQ(rgb(24 + 7), (V{0, 254, 0}));
    EXPECT_EQ(rgb(48), (V{1, 2, 3}));
    EXPECT_EQ(rgb(49), (V{200, 100, 50}));
    ASSERT_NE(artwork_backdrop, nullptr);
    EXPECT_EQ(artwork_backdrop->start_pen, 48);
    artwork_kill();
    artworkdir = saved_artwork;

    chip_kit::LogLines log;
    avg_init_palette(7, pal.data(), nullptr, nullptr);
    EXPECT_TRUE(log.contains("Wrong palette type in avgdvg.c"));
}

// Every palette type writes no colour past the machine's (a smaller
// palette than the type's ramps), and the colours it writes are those of the
// full palette.
TEST_F(Generator, PalettesKeepToTheMachinesColours)
{
    for (int type = 1; type <= 6; type++) {
        std::vector<unsigned char> full(256 * 3);
        machine->drv.total_colors = 256;
        avg_init_palette(type, full.data(), nullptr, nullptr);
        for (int colours : {5, 13, 100}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << colours << " colours");
            machine->drv.total_colors = unsigned(colours);
            std::vector<unsigned char> pal(std::size_t(colours) * 3);
            avg_init_palette(type, pal.data(), nullptr, nullptr);
            EXPECT_TRUE(std::equal(pal.begin(), pal.end(), full.begin()));
        }
    }
}
