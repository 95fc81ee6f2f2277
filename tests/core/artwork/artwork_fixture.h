// A machine for the artwork at 8 or 16 bits whose pens the tests know: game
// colour i has pen pen_of(i), and the display reads each pen's colour from a
// table the test fills (colour_of). Pictures are written by libpng into a
// fresh artwork folder.
#pragma once
#include "artwork.h"
#include "osd_options.h"
#include "dos/fileio.h"
#include "dos/video.h"
#include "driver.h"
#include "fixtures/fixture_files.h"
#include "xobu.h"

#include "../png/libpng_io.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

class ArtworkTest : public testing::Test {
protected:
    static constexpr int screen_w = 24, screen_h = 16;

    void SetUp() override
    {
        saved_machine = Machine;
        saved_artworkdir = artworkdir;
        saved_options = options;
        saved_palette = current_palette;
        saved_total = total_pens;
        saved_depth = video_depth;
        saved_modifiable = modifiable_palette;
        art = dir / "ARTWORK";
        artworkdir = art.c_str();
        options.use_artwork = 1;
        machine.drv = &drv;
        machine.gamedrv = &game;
        Machine = &machine;
        drv.screen_width = screen_w;
        drv.screen_height = screen_h;
        use_depth(8);
    }
    void TearDown() override
    {
        artwork_kill();
        Machine = saved_machine;
        artworkdir = saved_artworkdir;
        options = saved_options;
        current_palette = saved_palette;
        total_pens = saved_total;
        video_depth = saved_depth;
        modifiable_palette = saved_modifiable;
    }

    // 8 bits: 256 colours, pen 255 - i. 16 bits: 3 + 32768 colours, pen
    // i XOR 0x5A5A. Every pen starts black.
    void use_depth(int depth, int orientation = 0)
    {
        machine.color_depth = depth;
        machine.orientation = orientation;
        drv.total_colors = depth == 8 ? 256 : 3 + 32768;
        pens.assign(drv.total_colors, 0);
        for (unsigned i = 0; i < drv.total_colors; i++)
            pens[i] = pen_of(int(i));
        machine.pens = pens.data();
        display.assign(65536 * 3, 0);
        current_palette = display.data();
        total_pens = 65536;
        video_depth = depth;
        modifiable_palette = 1;
    }
    std::uint32_t pen_of(int colour) const
    {
        return machine.color_depth == 8 ? std::uint32_t(255 - colour) : std::uint32_t(colour ^ 0x5A5A);
    }
    // The colour the display shows for a game colour.
    void set_colour(int colour, int r, int g, int b)
    {
        std::uint8_t *c = &display[3 * pen_of(colour)];
        c[0] = std::uint8_t(r), c[1] = std::uint8_t(g), c[2] = std::uint8_t(b);
    }
    std::array<int, 3> colour_of_pen(std::uint32_t pen) const
    {
        return {display[3 * pen], display[3 * pen + 1], display[3 * pen + 2]};
    }
    // Game colours from `start` on take the 15-bit palette's colours.
    void colours_15bit(int start)
    {
        for (int i = 0; i < 32768; i++) {
            auto w = [](int v) { return v << 3 | v >> 2; };
            set_colour(start + i, w(i >> 10 & 31), w(i >> 5 & 31), w(i & 31));
        }
    }
    void picture(const std::string &name, const ref::picture &p) { write_file(dir.path() / "ARTWORK" / name, ref::write(p)); }

    TempDir dir;
    std::string art;
    machine_driver drv{};
    game_driver game{"artwork_test.cpp", &root_driver, "arttest", "Artwork Board", "1997", "Xobu Test", &drv,
                     nullptr, nullptr, nullptr, 0};
    machine_record machine{};
    std::vector<std::uint32_t> pens;
    std::vector<std::uint8_t> display;

    machine_record *saved_machine = nullptr;
    const char *saved_artworkdir = nullptr;
    options_record saved_options{};
    std::uint8_t *saved_palette = nullptr;
    int saved_total = 0, saved_depth = 0, saved_modifiable = 0;
};

// Pixel access in stored coordinates.
inline std::uint32_t pixel(const osd_bitmap *b, int x, int y)
{
    return b->depth == 8 ? b->line[y][x] : bitmap_line<std::uint16_t>(b, y)[x];
}
inline void set_pixel(osd_bitmap *b, int x, int y, std::uint32_t v)
{
    if (b->depth == 8)
        b->line[y][x] = std::uint8_t(v);
    else
        bitmap_line<std::uint16_t>(b, y)[x] = std::uint16_t(v);
}
inline int index15(int r, int g, int b) { return (r & 0xF8) << 7 | (g & 0xF8) << 2 | (b >> 3); }
inline int brightness_of(int r, int g, int b) { return (222 * r + 707 * g + 71 * b) / 1000; }
