// The user-interface test kit: a machine that draws the user interface into
// an 8-bit screen bitmap, a reference renderer that places glyphs and boxes
// without the UI code, and a row reader that reads drawn text back.
//
//   class MenuTest : public ui_test::UiMachine {};
//   TEST_F(MenuTest, Shows) {
//       make(384, 224);                        // UI area 384x224, upright
//       ui_display_menu(bitmap(), items, nullptr, nullptr, 0, 0);
//       EXPECT_EQ(row_text(y), "Volume -12dB");
//   }
//
// Pens equal their numbers: the font's colour table is {0, 1, 1, 0}, so UI
// black is pen 0 and UI white pen 1; untouched pixels hold `background`.
// The border of the bitmap holds a canary and every test ends by checking
// it, and that the orientation nesting is back at 0.
#pragma once
#include "gfxdecode.h"
#include "pixel.h"
#include "ui_draw.h"
#include "ui_font.h"
#include "video/video_util.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ui_test {

inline constexpr std::uint32_t background = 7;

// One piece of text found on a row: where it starts (UI x), its characters
// and whether it was drawn inverted (colour 1).
struct text_run {
    int x;
    std::string text;
    bool inverted;
};

// An image in UI coordinates of the whole oriented bitmap, drawn by the
// test's own rules: the expected picture of a drawing test.
struct reference {
    int width = 0, height = 0;         // of the oriented bitmap
    int ui_x = 0, ui_y = 0, ui_w = 0, ui_h = 0, fw = 6, fh = 8;
    std::vector<std::uint32_t> px;

    std::uint32_t &at(int x, int y) { return px[std::size_t(y) * width + x]; }
    std::uint32_t get(int x, int y) const { return px[std::size_t(y) * width + x]; }

    // One pixel at UI position (x, y), dropped outside the UI area.
    void plot(int x, int y, std::uint32_t pen)
    {
        if (x < 0 || y < 0 || x >= ui_w || y >= ui_h)
            return;
        at(ui_x + x, ui_y + y) = pen;
    }
    void rect(int x, int y, int w, int h, std::uint32_t pen)
    {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                plot(i, j, pen);
    }
    // Glyph `code` with its top left at UI (x, y); colour 1 inverts.
    void glyph(unsigned char code, int color, int x, int y)
    {
        for (int cy = 0; cy < fh; cy++)
            for (int cx = 0; cx < fw; cx++) {
                const std::uint8_t row = ui_font_cells[std::size_t(code) * 8 + std::size_t(cy * 8 / fh)];
                const bool lit = (row & (0x80 >> (cx * 6 / fw))) != 0;
                plot(x + cx, y + cy, lit != (color == 1) ? 1u : 0u);
            }
    }
    void text(const std::string &s, int color, int x, int y)
    {
        for (std::size_t i = 0; i < s.size(); i++)
            glyph(static_cast<unsigned char>(s[i]), color, x + int(i) * fw, y);
    }
    // A box by the rule: position clamped at 0, size limited to the UI
    // area, a white frame round a black inside.
    void box(int x, int y, int w, int h)
    {
        x = std::max(x, 0);
        y = std::max(y, 0);
        w = std::min(w, ui_w);
        h = std::min(h, ui_h);
        rect(x, y, w, h, 0);
        rect(x, y, w, 1, 1);
        rect(x, y + h - 1, w, 1, 1);
        rect(x, y, 1, h, 1);
        rect(x + w - 1, y, 1, h, 1);
    }
};

class UiMachine : public testing::Test {
protected:
    machine_driver driver{};
    game_driver game{};
    video_test::bitmap_ptr screen;

    void SetUp() override
    {
        *Machine = machine_record{};
        driver.frames_per_second = 60;
        make(384, 224);
    }

    void TearDown() override
    {
        EXPECT_EQ(ui_orientation_nesting(), 0) << "a UI call left the orientation switched";
        if (screen) {
            EXPECT_TRUE(video_test::border_intact(screen.get())) << "drawing reached the bitmap border";
        }
        free_gfx_element(Machine->ui_font);
        *Machine = machine_record{};
        ui_message = {};
    }

    // A machine whose UI area is ui_width x ui_height in the UI orientation,
    // covering the whole bitmap (stored swapped when the UI orientation
    // swaps). Video attributes and the game driver's flags take part in the
    // choice of font.
    void make(int ui_width, int ui_height, int ui_orientation = 0, int video_attributes = 0,
              int game_flags = 0)
    {
        free_gfx_element(Machine->ui_font);
        Machine->ui_font = nullptr;
        const bool swap = (ui_orientation & ORIENTATION_SWAP_XY) != 0;
        const int bw = swap ? ui_height : ui_width, bh = swap ? ui_width : ui_height;
        driver.screen_width = bw;
        driver.screen_height = bh;
        driver.video_attributes = video_attributes;
        game.flags = std::uint32_t(game_flags);
        Machine->drv = &driver;
        Machine->gamedrv = &game;
        Machine->color_depth = 8;
        Machine->orientation = 0;
        Machine->ui_orientation = ui_orientation;
        screen = video_test::make_bitmap(bw, bh, 8);
        clear();
        Machine->screen_bitmap = screen.get();
        set_pixel_functions();
        set_ui_visible_area(0, 0, bw - 1, bh - 1);
        Machine->ui_font = ui_build_font();
        ASSERT_NE(Machine->ui_font, nullptr);
        const std::uint32_t pens[4] = {0, 1, 1, 0};
        std::copy(pens, pens + 4, Machine->ui_font->colortable);
    }

    // Every visible pixel back to the background, the border to the canary.
    void clear()
    {
        for (int y = 0; y < screen->height; y++)
            for (int x = 0; x < screen->width; x++)
                video_test::set_pixel(screen.get(), x, y, background);
        video_test::guard_border(screen.get());
    }

    // A UI area inside the bitmap, given in UI coordinates.
    void set_area(int x, int y, int w, int h)
    {
        Machine->ui_x = x;
        Machine->ui_y = y;
        Machine->ui_width = w;
        Machine->ui_height = h;
    }

    osd_bitmap *bitmap() { return screen.get(); }
    int W() const { return Machine->ui_width; }
    int H() const { return Machine->ui_height; }
    int fw() const { return Machine->ui_font_width; }
    int fh() const { return Machine->ui_font_height; }

    // The bitmap's size in UI orientation.
    int oriented_width() const
    {
        return (Machine->ui_orientation & ORIENTATION_SWAP_XY) ? screen->height : screen->width;
    }
    int oriented_height() const
    {
        return (Machine->ui_orientation & ORIENTATION_SWAP_XY) ? screen->width : screen->height;
    }

    // The pixel at an absolute position of the oriented bitmap.
    std::uint32_t oriented_pixel(int x, int y) const
    {
        const auto [sx, sy] = video_test::to_screen(Machine->ui_orientation, screen->width, screen->height, x, y);
        return video_test::get_pixel(screen.get(), sx, sy);
    }
    // The pixel at a position relative to the UI area.
    std::uint32_t pixel(int x, int y) const { return oriented_pixel(Machine->ui_x + x, Machine->ui_y + y); }

    // The whole oriented bitmap, row by row.
    std::vector<std::uint32_t> oriented_image() const
    {
        std::vector<std::uint32_t> v;
        for (int y = 0; y < oriented_height(); y++)
            for (int x = 0; x < oriented_width(); x++)
                v.push_back(oriented_pixel(x, y));
        return v;
    }

    // A blank reference for the current machine.
    reference expected() const
    {
        reference r;
        r.width = oriented_width();
        r.height = oriented_height();
        r.ui_x = Machine->ui_x;
        r.ui_y = Machine->ui_y;
        r.ui_w = W();
        r.ui_h = H();
        r.fw = fw();
        r.fh = fh();
        r.px.assign(std::size_t(r.width) * r.height, background);
        return r;
    }

    // Compares the bitmap with the reference; names the first differing
    // pixel and the count.
    testing::AssertionResult matches(const reference &r) const
    {
        int wrong = 0, fx = -1, fy = -1;
        std::uint32_t got = 0, want = 0;
        for (int y = 0; y < r.height; y++)
            for (int x = 0; x < r.width; x++)
                if (oriented_pixel(x, y) != r.get(x, y)) {
                    if (wrong++ == 0)
                        fx = x, fy = y, got = oriented_pixel(x, y), want = r.get(x, y);
                }
        if (wrong == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << wrong << " pixels differ, first at (" << fx << ", " << fy
                                           << "): " << got << " instead of " << want;
    }

    // True when every pixel outside the UI area still holds the background.
    bool outside_untouched() const
    {
        for (int y = 0; y < oriented_height(); y++)
            for (int x = 0; x < oriented_width(); x++) {
                const bool in = x >= Machine->ui_x && x < Machine->ui_x + W() && y >= Machine->ui_y &&
                                y < Machine->ui_y + H();
                if (!in && oriented_pixel(x, y) != background)
                    return false;
            }
        return true;
    }

    // The glyph drawn in the cell whose top left is UI (x, y): its code, or
    // -1 when the cell is no glyph; blank cells read as ' '. inverted says
    // which form to match.
    int cell_at(int x, int y, bool inverted) const
    {
        if (x < 0 || y < 0 || x + fw() > W() || y + fh() > H())
            return -1;
        auto is_code = [&](int code) {
            for (int cy = 0; cy < fh(); cy++) {
                const std::uint8_t row = ui_font_cells[std::size_t(code) * 8 + std::size_t(cy * 8 / fh())];
                for (int cx = 0; cx < fw(); cx++) {
                    const bool lit = (row & (0x80 >> (cx * 6 / fw()))) != 0;
                    if (pixel(x + cx, y + cy) != (lit != inverted ? 1u : 0u))
                        return false;
                }
            }
            return true;
        };
        if (is_code(' '))
            return ' ';
        for (int code = 0; code < UI_FONT_CELLS; code++)
            if (code != ' ' && is_code(code))
                return code;
        return -1;
    }

    // Every run of text on the row whose glyph tops are at UI y, left to
    // right; a run starts at a non-blank glyph and ends at two blank cells
    // or where cells stop matching glyphs of the same form (a trailing blank
    // dropped). Items and values drawn apart read as separate runs unless
    // they lie on one cell grid with a single blank between them.
    std::vector<text_run> read_row(int y) const
    {
        std::vector<text_run> runs;
        int x = 0;
        while (x + fw() <= W()) {
            bool found = false;
            for (const bool inv : {false, true}) {
                const int c = cell_at(x, y, inv);
                if (c < 0 || c == ' ')
                    continue;
                text_run run{x, "", inv};
                int cx = x;
                for (int g; (g = cell_at(cx, y, inv)) >= 0; cx += fw()) {
                    if (g == ' ' && cell_at(cx + fw(), y, inv) == ' ')
                        break;
                    run.text += char(g);
                }
                while (!run.text.empty() && run.text.back() == ' ')
                    run.text.pop_back();
                runs.push_back(run);
                x = cx;
                found = true;
                break;
            }
            if (!found)
                x++;
        }
        return runs;
    }

    // The texts of the row joined by "|".
    std::string row_text(int y) const
    {
        std::string s;
        for (const text_run &r : read_row(y))
            s += (s.empty() ? "" : "|") + r.text;
        return s;
    }

    // How many pixels of pen 1 run from UI (x, y) to the right.
    int filled_width(int x, int y) const
    {
        int n = 0;
        while (x + n < W() && pixel(x + n, y) == 1)
            n++;
        return n;
    }
};

} // namespace ui_test
