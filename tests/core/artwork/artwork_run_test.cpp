// A fixture game whose video start loads a backdrop: the run shows the
// combined bitmap, and a snapshot taken during the run holds the game over
// the backdrop.
#include "artwork.h"
#include "common.h"
#include "osd_options.h"
#include "dos/fileio.h"
#include "osd_video.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fixture_games.h"
#include "palette.h"
#include "xobu.h"

#include "../png/libpng_io.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

// Game colours 0-3: black, red, green, blue; the backdrop's four colours
// (dark grey, yellow, dark blue, light grey) from colour 16 on.
const unsigned char backdrop_rgb[] = {60, 60, 60, 255, 255, 0, 0, 0, 90, 200, 200, 200};
// Set by the end-of-frame callback and read after the run, when the artwork bitmap it was compared
// with is gone.
bool shown_combined = false;
int frames = 0;

int backdrop_start()
{
    static const unsigned char game_rgb[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    for (int i = 0; i < 4; i++)
        palette_change_color(i, game_rgb[3 * i], game_rgb[3 * i + 1], game_rgb[3 * i + 2]);
    // The picture's colours start at 16, clear of the game's own 0-3. Loading comes before the
    // loop below, which copies the palette that was read.
    backdrop_load("scenery", 16, 4);
    if (!artwork_backdrop)
        return 1;
    for (int i = 0; i < artwork_backdrop->num_pens_used; i++)
        palette_change_color(16 + i, artwork_backdrop->orig_palette[3 * i], artwork_backdrop->orig_palette[3 * i + 1],
                             artwork_backdrop->orig_palette[3 * i + 2]);
    return 0;
}
// Black, with a red, a green and a blue bar across the middle.
int game_colour(int x, int y) { return y >= 100 && y < 140 ? 1 + x / 128 : 0; }
void bars_update(osd_bitmap *bitmap, int)
{
    palette_recalc();   // as drivers do: changed colours reach the artwork too
    for (int y = 0; y < bitmap->height; y++)
        for (int x = 0; x < bitmap->width; x++) {
            // The bitmap holds pens, not game colours, so the colour goes through the machine's
            // table first.
            const std::uint32_t pen = Machine->pens[game_colour(x, y)];
            if (bitmap->depth == 8)
                bitmap->line[y][x] = std::uint8_t(pen);
            else
                bitmap_line<std::uint16_t>(bitmap, y)[x] = std::uint16_t(pen);
        }
}
void snapshot_second_frame()
{
    // Equality, not >=, so one snapshot is taken, within the 4 frames the test lets the game run.
    if (++frames == 2) {
        // The second operand rules out two null pointers comparing equal.
        shown_combined = shown_bitmap == artwork_bitmap && artwork_bitmap;
        osd_save_snapshot(shown_bitmap);
    }
}
machine_driver make_board()
{
    machine_driver drv = fixture_machine;
    drv.video_start = backdrop_start;
    drv.video_update = bars_update;
    drv.video_eof = snapshot_second_frame;
    return drv;
}
const machine_driver board = make_board();
const game_driver game = {"artwork_run_test.cpp", &root_driver, "scenery", "Scenery Board", "1998", "Xobu Test",
                          &board, driver_fixpar.input_ports, nullptr, driver_fixpar.rom, ROT0};
const game_driver *const games[] = {&game, nullptr};

// The backdrop picture: four quarters, one colour each.
int backdrop_index(int x, int y) { return (x >= 192) + 2 * (y >= 128); }

TEST(ArtworkRun, BackdropBehindTheGameInTheSnapshot)
{
    TempDir dir;
    GameListScope list(games);
    const options_record saved_options = options;
    // Start from cleared options, so that settings left by other tests cannot change the run.
    options = {};
    options.no_key_wait = 1;
    options.use_artwork = 1;
    const char *saved[] = {screenshotdir, nvdir, cfgdir, artworkdir};
    // The global folder pointers point into these strings, so the strings have to outlive the run,
    // and the pointers are put back before the test returns.
    const std::string snap = dir / "SNAP", nv = dir / "nv", cfg = dir / "cfg", art = dir / "ARTWORK";
    screenshotdir = snap.c_str();
    nvdir = nv.c_str();
    cfgdir = cfg.c_str();
    artworkdir = art.c_str();
    fs::create_directories(snap);
    ref::picture p;
    p.width = 384;
    p.height = 256;
    // A palette picture: each row byte is an index into the four RGB triples.
    p.color_type = 3;
    p.palette.assign(std::begin(backdrop_rgb), std::end(backdrop_rgb));
    for (int y = 0; y < 256; y++) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < 384; x++)
            row.push_back(std::uint8_t(backdrop_index(x, y)));
        p.rows.push_back(row);
    }
    write_file(dir.path() / "ARTWORK" / "scenery.png", ref::write(p));
    decompose_rom_sample_path((dir / "roms").c_str(), "");
    frames = 0;
    frames_until_quit = 4;
    console_capture_start();
    EXPECT_EQ(run_game(0), 0);
    const std::string console = console_capture_end();
    frames_until_quit = 0;
    // The globals go back before the first ASSERT, which leaves the test at once when it fails.
    options = saved_options;
    screenshotdir = saved[0];
    nvdir = saved[1];
    cfgdir = saved[2];
    artworkdir = saved[3];

    EXPECT_TRUE(shown_combined);
    EXPECT_EQ(artwork_backdrop, nullptr);   // killed at the end of the run
    EXPECT_EQ(artwork_bitmap, nullptr);
    const fs::path file = fs::path(snap) / "scenery.png";
    ASSERT_TRUE(fs::exists(file)) << console;
    EXPECT_EQ(run_in(snap, "pngcheck -q scenery.png"), 0);
    if (const char *keep = std::getenv("XOBU_KEEP_SNAPSHOT"))
        fs::copy_file(file, keep, fs::copy_options::overwrite_existing);
    const ref::pixels got = ref::read(file.string());
    ASSERT_EQ(got.width, 384);
    ASSERT_EQ(got.height, 224);
    static const unsigned char game_rgb[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    auto bright = [](const unsigned char *c) { return (222 * c[0] + 707 * c[1] + 71 * c[2]) / 1000; };
    for (int y = 0; y < 224; y += 3)
        for (int x = 0; x < 384; x += 3) {
            // Row 0 of the snapshot is row 16 of the bitmap, so both the game and the picture are
            // looked up at y + 16.
            const unsigned char *g = game_rgb + 3 * game_colour(x, y + 16);
            const unsigned char *b = backdrop_rgb + 3 * backdrop_index(x, y + 16);
            // The brighter colour wins, and a tie goes to the backdrop. In the upper half the red
            // bar (255 * 222 / 1000 = 56) loses to dark grey (60), but from bitmap row 128 down it
            // beats dark blue (6). Green (180) beats dark grey up to x = 191 and loses to yellow
            // (236) from 192 on. Black (0) loses everywhere, so the backdrop fills all of the
            // picture outside the bars.
            const unsigned char *want = bright(g) > bright(b) ? g : b;
            for (int k = 0; k < 3; k++)
                ASSERT_EQ(got.rgb[3 * (y * 384 + x) + k], want[k]) << x << "," << y;
        }
}

} // namespace
