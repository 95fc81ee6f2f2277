// The graphics viewer driven by key scripts: its title after each redraw
// shows where the keys moved it; the used-colours table it marks and
// restores; and the elements it draws under a rotated game.
#include "ui_kit.h"
#include "ui_script.h"

#include "gfxdecode.h"
#include "input.h"
#include "orientation.h"
#include "palette.h"
#include "usrintrf.h"
#include "xobu.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class GfxViewer : public ui_test::UiRun {
protected:
    static inline GfxViewer *self = nullptr;
    std::vector<std::string> titles;              // row 0 at each frame of the viewer
    std::function<void()> on_frame;               // also run at each frame
    std::vector<std::uint32_t> pens, remapped;
    std::vector<std::uint8_t> used;               // exactly total_colors bytes
    std::uint8_t *saved_used = nullptr;

    void SetUp() override
    {
        UiRun::SetUp();
        self = this;
        update_video_hook = [] {
            self->titles.push_back(self->row_text(0));
            if (self->on_frame)
                self->on_frame();
            ui_test::active_script->advance();
        };
        saved_used = palette_used_colors;
        colours(64);
    }
    void TearDown() override
    {
        for (auto &g : Machine->gfx) {
            free_gfx_element(g);
            g = nullptr;
        }
        palette_used_colors = saved_used;
        Machine->pens = nullptr;
        Machine->remapped_colortable = nullptr;
        UiRun::TearDown();
    }

    // A palette of n colours, colour i shown in pen 8 + i % 200, with a
    // used-colours table holding i % 5.
    void colours(unsigned n)
    {
        driver.total_colors = n;
        pens.assign(n, 0);
        remapped.assign(n, 0);
        used.assign(n, 0);
        for (unsigned i = 0; i < n; i++) {
            pens[i] = 8 + i % 200;
            remapped[i] = pens[i];
            used[i] = std::uint8_t(i % 5);
        }
        Machine->pens = pens.data();
        Machine->remapped_colortable = remapped.data();
        palette_used_colors = used.data();
    }

    // Set `set`: count elements of w x h as stored, 4 pens per colour,
    // `colors` colour codes from the palette's start; pixel values from the
    // element's code and position.
    gfx_element *add_set(int set, int w, int h, unsigned count, unsigned colors)
    {
        auto *g = static_cast<gfx_element *>(std::calloc(1, sizeof(gfx_element)));
        g->width = w;
        g->height = h;
        g->row_stride = w;
        g->element_stride = w * h;
        g->element_count = count;
        g->pens_per_color = 4;
        g->colortable = remapped.data();
        g->total_colors = colors;
        g->pixels = static_cast<std::uint8_t *>(std::malloc(std::size_t(w) * h * count));
        for (unsigned c = 0; c < count; c++)
            for (int i = 0; i < w * h; i++)
                g->pixels[c * w * h + i] = std::uint8_t((c + i * 7 + i / w) % 4);
        Machine->gfx[set] = g;
        return g;
    }

    void view() { start(); ui_show_gfx(bitmap()); }
};

// Titles read by the row reader: runs are split at two blanks ("COLOR  0").
TEST_F(GfxViewer, KeysMoveThroughSetsCodesAndColours)
{
    add_set(0, 8, 8, 40, 3);
    add_set(1, 32, 32, 100, 3);   // 12 columns, 6 rows: 72 codes a screen
    struct Case {
        const char *what;
        std::vector<std::vector<input_code>> keys;
        std::string last_title;
    } cases[] = {
        {"left on the palette stays", {{KEYCODE_LEFT}}, "PALETTE"},
        {"right stops at the last set", {{KEYCODE_RIGHT}, {KEYCODE_RIGHT}, {KEYCODE_RIGHT}},
         "GFXSET 1 COLOR|0 CODE 0-47"},
        {"a screen, then no further than the count",
         {{KEYCODE_RIGHT}, {KEYCODE_RIGHT}, {KEYCODE_PGDN}, {KEYCODE_PGDN}},
         "GFXSET 1 COLOR|0 CODE 48-63"},
        {"a row with Control, one with Shift",
         {{KEYCODE_RIGHT}, {KEYCODE_RIGHT}, {KEYCODE_PGDN, KEYCODE_LCONTROL},
          {KEYCODE_PGDN, KEYCODE_LSHIFT}},
         "GFXSET 1 COLOR|0 CODE D-54"},
        {"page up goes back, not below 0",
         {{KEYCODE_RIGHT}, {KEYCODE_RIGHT}, {KEYCODE_PGDN, KEYCODE_LSHIFT}, {KEYCODE_PGUP},
          {KEYCODE_PGUP}},
         "GFXSET 1 COLOR|0 CODE 0-47"},
        {"colour stops at the count - 1, down stops at 0",
         {{KEYCODE_RIGHT}, {KEYCODE_UP}, {KEYCODE_UP}, {KEYCODE_UP}}, "GFXSET 0 COLOR|2 CODE 0-27"},
        {"colour down", {{KEYCODE_RIGHT}, {KEYCODE_UP}, {KEYCODE_DOWN}, {KEYCODE_DOWN}},
         "GFXSET 0 COLOR|0 CODE 0-27"},
        {"left back to the palette", {{KEYCODE_RIGHT}, {KEYCODE_LEFT}, {KEYCODE_LEFT}}, "PALETTE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script.clear();
        titles.clear();
        script.idle();
        for (const auto &k : c.keys)
            script.hold(k).idle();
        script.hold({KEYCODE_ESC}).idle();
        forget_held_inputs();
        view();
        ASSERT_GE(titles.size(), 2u);
        // The last title is drawn before the Esc is read.
        EXPECT_EQ(titles.back(), c.last_title);
        EXPECT_EQ(titles.front(), "PALETTE");
    }
}

TEST_F(GfxViewer, ShowGfxKeyLeavesToo)
{
    script.idle().hold({KEYCODE_F4}).idle(3);
    view();
    EXPECT_LE(script.position(), 3);
}

// 300 colours: the second page marks 256..299 only (the table is exactly
// 300 bytes, so a write past it is caught by the address checker), draws
// boxes only for them, and the table comes back on exit.
TEST_F(GfxViewer, ShortLastPaletteMarksOnlyExistingColours)
{
    colours(300);
    const std::vector<std::uint8_t> before = used;
    bool checked = false;
    on_frame = [&] {
        if (titles.back() != "PALETTE" || script.position() != 3)
            return;
        checked = true;
        for (unsigned i = 0; i < 300; i++)
            ASSERT_EQ(used[i], i >= 256 ? 3 : 0) << i;
        // Row 2 holds colours 0x120..0x12F: 0x12B is the last one.
        const int y = 5 * fh() + fh() / 2;
        EXPECT_EQ(pixel(3 * fw() + 4 * fw() * 11 / 3 + 1, y), 8 + 299 % 200);
        EXPECT_EQ(pixel(3 * fw() + 4 * fw() * 12 / 3 + 1, y), 0);
    };
    script.idle().hold({KEYCODE_PGDN}).idle().hold({KEYCODE_PGDN}).idle().hold({KEYCODE_ESC}).idle();
    view();
    EXPECT_TRUE(checked);
    EXPECT_EQ(used, before);
}

// Under a rotated game the viewer shows each element as the game puts it
// on the screen, seen in the UI orientation: with the UI turned like the
// game that is the element's pixels upright, with an upright UI the
// stored pixels mirrored left to right.
TEST_F(GfxViewer, ElementsUnderRotatedGame)
{
    const int rot = ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X;
    struct Case {
        int ui_orientation;
        bool mirrored;
    } cases[] = {{rot, false}, {0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ui_orientation);
        make(384, 224, c.ui_orientation);
        Machine->orientation = rot;
        set_pixel_functions();
        for (auto &g : Machine->gfx) {
            free_gfx_element(g);
            g = nullptr;
        }
        // Stored 8 wide, 16 high: 16 x 8 in the UI when the UI swaps.
        const gfx_element *g = add_set(0, 8, 16, 5, 1);
        const int uw = c.ui_orientation ? 16 : 8, uh = c.ui_orientation ? 8 : 16;
        bool checked = false;
        on_frame = [&] {
            if (script.position() != 1)
                return;
            checked = true;
            for (int k = 0; k < 5; k++)
                for (int v = 0; v < uh; v++)
                    for (int u = 0; u < uw; u++) {
                        const int sx = c.mirrored ? 8 - 1 - u : v, sy = c.mirrored ? v : u;
                        const int value = g->pixels[k * 128 + sy * 8 + sx];
                        ASSERT_EQ(pixel(k * uw + u, fh() + v), int(pens[value]))
                            << "element " << k << " at " << u << "," << v;
                    }
        };
        script.clear();
        script.idle().hold({KEYCODE_RIGHT}).idle().hold({KEYCODE_ESC}).idle();
        forget_held_inputs();
        view();
        EXPECT_TRUE(checked);
        Machine->orientation = 0;
        set_pixel_functions();
    }
}

} // namespace
