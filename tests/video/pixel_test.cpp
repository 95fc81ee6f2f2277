/*
 * Checks the pixel, box and dirty functions that set_machine selects for a colour depth, an
 * orientation and dirty tracking, then the alpha tables and the crosshair. Drawing goes through
 * the global function pointers in game coordinates, and the result is compared with a snapshot
 * model whose cells to_screen locates. The driver's attributes must be set before set_machine,
 * because the choice is made there.
 */
#include "pixel.h"

#include "alpha.h"
#include "drawgfx.h"
#include "video_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace video_test;

namespace {

class PixelFunctions : public VideoTest {};

} // namespace

TEST_F(PixelFunctions, ChoiceByDepthOrientationAndDirtyTracking)
{
    // Columns are rows of pixel_function_table: 0-5 plot, 6-8 read, 9-14 box. Reading ignores
    // dirty tracking, and depths 15 and 16 share their functions, so a dirty 16-bit screen gives
    // 3, 7 and 12.
    struct Case { int depth; bool dirty; int plot, read, box; } cases[] = {
        {8, false, 0, 6, 9}, {8, true, 1, 6, 10}, {15, false, 2, 7, 11}, {16, true, 3, 7, 12},
        {32, false, 4, 8, 13}, {32, true, 5, 8, 14},
    };
    for (const auto &c : cases)
        for (int o = 0; o < 8; o++) {
            driver.video_attributes = c.dirty ? VIDEO_SUPPORTS_DIRTY : 0;
            set_machine(c.depth, o);
            EXPECT_EQ(plot_pixel, pixel_function_table[c.plot][o].plot) << c.depth << " " << o;
            EXPECT_EQ(read_pixel, pixel_function_table[c.read][o].read);
            EXPECT_EQ(plot_box, pixel_function_table[c.box][o].box);
            EXPECT_EQ(flag_dirty, pixel_function_table[15][o].dirty);
        }
    for (int mode = 0; mode < TRANSPARENCY_MODES; mode++)
        EXPECT_EQ(raw_mode_flags[mode], mode == 1 || mode == 3 || mode == 5 || mode == 8 || mode == 10) << mode;
}

TEST_F(PixelFunctions, PlotAndReadRoundTripInEveryOrientation)
{
    for (int depth : {8, 15, 16, 32})
        for (int dirty = 0; dirty < 2; dirty++)
            for (int o = 0; o < 8; o++) {
                driver.video_attributes = dirty ? VIDEO_SUPPORTS_DIRTY : 0;
                set_machine(depth, o);
                auto b = make_bitmap(23, 17, depth);
                guard_border(b.get());
                const auto [gw, gh] = game_size(o, b.get());
                auto want = snapshot(b.get());
                const int points[][2] = {{0, 0}, {gw - 1, 0}, {0, gh - 1}, {gw - 1, gh - 1}, {5, 2}};
                // The multiplication wraps at 32 bits and gives each point a different pen, so a
                // value landing in the wrong cell shows up.
                std::uint32_t pen = 0x12345678;
                for (const auto &p : points) {
                    pen = pen * 2654435761u + 1;
                    plot_pixel(b.get(), p[0], p[1], pen);
                    const auto [x, y] = to_screen(o, b->width, b->height, p[0], p[1]);
                    // Pens are wider than the shallower depths, so the model keeps just the bits a
                    // cell can hold.
                    want[std::size_t(y) * b->width + x] = pen & depth_mask(depth);
                    EXPECT_EQ(read_pixel(b.get(), p[0], p[1]), pen & depth_mask(depth));
                }
                EXPECT_EQ(snapshot(b.get()), want) << depth << " " << o;

                // A box of game cells lands on their stored cells.
                plot_box(b.get(), 2, 3, 7, 4, 0x5a5a5a5a);
                // The box arguments are x, y, width and height: 2 + 7 and 3 + 4 give the exclusive
                // ends 9 and 7.
                for (int y = 3; y < 7; y++)
                    for (int x = 2; x < 9; x++) {
                        const auto [sx, sy] = to_screen(o, b->width, b->height, x, y);
                        want[std::size_t(sy) * b->width + sx] = 0x5a5a5a5a & depth_mask(depth);
                    }
                // Comparing whole snapshots also catches cells written outside the box.
                EXPECT_EQ(snapshot(b.get()), want) << depth << " " << o;
                EXPECT_TRUE(border_intact(b.get()));

                // plot_pixel_both writes the same game pixel into both.
                auto other = make_bitmap(23, 17, depth);
                plot_pixel_both(b.get(), other.get(), 4, 1, 9);
                EXPECT_EQ(read_pixel(b.get(), 4, 1), 9u);
                EXPECT_EQ(read_pixel(other.get(), 4, 1), 9u);
            }
}

TEST_F(PixelFunctions, AlphaTables)
{
    build_alpha_tables();
    // An entry is level * value >> 8, rounded down: 128 * 255 = 32640 gives 127. Level 256 returns
    // the value unchanged, so there are 257 levels.
    EXPECT_EQ(alpha_rows[128][255], 127);
    EXPECT_EQ(alpha_rows[256][200], 200);
    EXPECT_EQ(alpha_rows[0][255], 0);
    EXPECT_EQ(alpha_rows[77][100], 77 * 100 >> 8);
    // Building the tables also selects full source and no destination.
    EXPECT_EQ(alpha_source_row, alpha_rows[256]);
    EXPECT_EQ(alpha_dest_row, alpha_rows[0]);
}

TEST_F(PixelFunctions, CrosshairDrawsFivePixelsEachWayInsideTheClip)
{
    std::uint32_t colors[2] = {0, 0xabcd};
    gfx_element font{};
    font.colortable = colors;
    Machine->ui_font = &font;
    set_machine(16, 0);
    auto b = make_bitmap(32, 24, 16);
    const rectangle screen{0, 31, 0, 23};
    auto count = [&] {
        int n = 0;
        for (auto v : snapshot(b.get()))
            n += v == 0xabcd;
        return n;
    };
    draw_crosshair(b.get(), 0, 0, screen);
    // At the corner the left and up arms are clipped away, leaving 5 right and 5 down; the centre
    // itself is not drawn.
    EXPECT_EQ(count(), 10);
    for (int i = 1; i <= 5; i++) {
        EXPECT_EQ(get_pixel(b.get(), i, 0), 0xabcdu);
        EXPECT_EQ(get_pixel(b.get(), 0, i), 0xabcdu);
    }
    EXPECT_EQ(get_pixel(b.get(), 0, 0), 0u);

    fillbitmap(b.get(), 0, nullptr);
    draw_crosshair(b.get(), 15, 10, screen);
    EXPECT_EQ(count(), 20);
    fillbitmap(b.get(), 0, nullptr);
    const rectangle tight{13, 31, 8, 12};   // cuts 3 to the left, 3 up, 3 down
    draw_crosshair(b.get(), 15, 10, tight);
    // Clip edges are inclusive: right keeps 5, left keeps columns 13-14, up rows 8-9 and down rows
    // 11-12.
    EXPECT_EQ(count(), 5 + 2 + 2 + 2);

    // No font: nothing.
    fillbitmap(b.get(), 0, nullptr);
    // A missing font and a font without colours are both tried before the single count, so a pixel
    // from either call would fail it.
    Machine->ui_font = nullptr;
    draw_crosshair(b.get(), 15, 10, screen);
    font.colortable = nullptr;
    Machine->ui_font = &font;
    draw_crosshair(b.get(), 15, 10, screen);
    EXPECT_EQ(count(), 0);
}
