// The graphics viewer: pages through the machine's palette and its decoded
// graphics sets until the user leaves it.
#include "usrintrf.h"

#include "osd_video.h"
#include "cpuexec.h"
#include "drawgfx.h"
#include "gfxdecode.h"
#include "input.h"
#include "inptport.h"
#include "orientation.h"
#include "palette.h"
#include "pixel.h"
#include "xobu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Runs the viewer as a loop inside one call: ui_show_gfx holds the position in a viewer_state,
// lets the keys change it and redraws only when something changed. A redraw clears the bitmap,
// marks the colours about to be shown in palette_used_colors, recalculates the palette and then
// draws one palette page or one screen of elements in the UI orientation. Marking overwrites the
// usage table the game relies on, so it is copied before the loop and put back after it.
struct viewer_state {
    int set = -1;        // -1 the palette, else a graphics set
    int color = 0;
    int first = 0;       // first code shown
    int page = 0;        // palette page of 256 colours
};

// Zero without a driver record, so a palette page then draws no colour cells and the backup is
// empty.
unsigned total_colours() { return Machine->drv ? Machine->drv->total_colors : 0; }

// Marks colour index i of the game palette, ignoring indexes the table lacks.
void mark_colour(unsigned i, std::uint8_t value)
{
    // The unsigned compare also drops the ~0u that colour_of returns for a missing entry.
    if (i < total_colours())
        palette_used_colors[i] = value;
}

// The game colour behind pen p of colour code c of the set.
unsigned colour_of(const gfx_element *gfx, int c, int p)
{
    // The set's colortable points into remapped_colortable, so the pointer difference is the index
    // of its first entry. A set starting at entry 32 with 16 pens per colour gives 32 + 2 * 16 + 3
    // = 67 for colour code 2, pen 3.
    const std::size_t index =
        std::size_t(gfx->colortable - Machine->remapped_colortable) + std::size_t(c) * gfx->pens_per_color + p;
    // With a colour table, entry 67 names the game colour; without one, 67 is itself the colour.
    if (Machine->drv->color_table_len)
        return index < Machine->drv->color_table_len ? Machine->game_colortable[index] : ~0u;
    return unsigned(index);
}

void mark_used(const viewer_state &s)
{
    // Without a usage table there is nothing to mark, and the recalculation is skipped too.
    if (!palette_used_colors)
        return;
    const unsigned n = total_colours();
    if (s.set < 0) {
        std::memset(palette_used_colors, 0, n);
        for (unsigned i = 0; i < 256; i++)
            mark_colour(unsigned(s.page) * 256 + i, 3);
    } else {
        const gfx_element *gfx = Machine->gfx[s.set];
        // The fill has to come first: the pens of the selected colour code then overwrite their
        // own entries.
        std::memset(palette_used_colors, 7, n);
        // colour_of subtracts these two pointers, so both must be set before it is called.
        if (gfx->colortable && Machine->remapped_colortable)
            for (int p = 0; p < gfx->pens_per_color; p++)
                mark_colour(colour_of(gfx, s.color, p), 3);
    }
    palette_recalc();
    palette_recalc();
}

void text_at(osd_bitmap *bitmap, const char *text, int x, int y) { ui_text_at(bitmap, text, x, y); }

void draw_palette(osd_bitmap *bitmap, const viewer_state &s)
{
    const int fw = Machine->ui_font_width, fh = Machine->ui_font_height;
    char buf[16];
    for (int col = 0; col < 16; col++) {
        std::snprintf(buf, sizeof buf, "%X", col);
        // Three characters are left for the row labels, and a column is 4/3 of a character wide:
        // with a 6-pixel font, column 3 starts at 18 + 24 = 42.
        text_at(bitmap, buf, 3 * fw + 4 * fw * col / 3, 2 * fh);
    }
    const unsigned n = total_colours();
    for (int row = 0; row < 16; row++) {
        // The label is the colour index without its last hex digit: page 1, row 2 shows 12, and
        // column 5 of that row is colour 0x125.
        std::snprintf(buf, sizeof buf, "%3X", s.page * 16 + row);
        text_at(bitmap, buf, 0, (row + 3) * fh);
        for (int col = 0; col < 16; col++) {
            const unsigned colour = unsigned(s.page) * 256 + unsigned(row) * 16 + unsigned(col);
            // The last page may be only partly filled; cells past the palette stay background.
            if (colour >= n || !Machine->pens)
                continue;
            const int x = 3 * fw + 4 * fw * col / 3, y = (row + 3) * fh;
            // Cells are cut at the edge of the UI area and dropped when nothing is left of them.
            const int w = std::min(4 * fw / 3, Machine->ui_width - x);
            const int h = std::min(fh, Machine->ui_height - y);
            if (w > 0 && h > 0)
                plot_box(bitmap, x + Machine->ui_x, y + Machine->ui_y, w, h, Machine->pens[colour]);
        }
    }
    text_at(bitmap, "PALETTE", 0, 0);
}

// Elements are stored for the game's orientation; drawing them in the UI
// orientation with these flips shows them as the game does.
void element_flips(int game_orientation, int &flipx, int &flipy)
{
    // A flip present in both orientations cancels out; only a difference needs a flip when
    // drawing.
    const int diff = Machine->ui_orientation ^ game_orientation;
    flipx = (diff & ORIENTATION_FLIP_X) != 0;
    flipy = (diff & ORIENTATION_FLIP_Y) != 0;
    if (Machine->ui_orientation & ORIENTATION_SWAP_XY)
        std::swap(flipx, flipy);
}

void draw_set(osd_bitmap *bitmap, const viewer_state &s, int game_orientation)
{
    const gfx_element *gfx = Machine->gfx[s.set];
    const int fh = Machine->ui_font_height;
    // On a UI that swaps x and y, an element's stored height becomes its width on screen, so the
    // grid is laid out with the two exchanged.
    int w = gfx->width, h = gfx->height;
    if (Machine->ui_orientation & ORIENTATION_SWAP_XY)
        std::swap(w, h);
    const int columns = w > 0 ? Machine->ui_width / w : 0;
    // The title takes the top text line. A UI height of 240 with an 8-pixel font and 16-pixel
    // elements gives 232 / 16 = 14 full rows.
    const int rows = h > 0 ? (Machine->ui_height - fh) / h : 0;
    int flipx, flipy;
    element_flips(game_orientation, flipx, flipy);
    const rectangle clip{Machine->ui_x, Machine->ui_x + Machine->ui_width - 1, Machine->ui_y,
                         Machine->ui_y + Machine->ui_height - 1};
    // Keeps the title's range valid when not a single element fits.
    int last = s.first;
    for (int k = 0; k < columns * rows; k++) {
        const unsigned code = unsigned(s.first + k);
        if (code >= gfx->element_count)
            break;
        last = int(code);
        // The loop body runs only when columns and rows are both positive, so the modulo and
        // division never meet zero.
        drawgfx(bitmap, gfx, code, unsigned(s.color), flipx, flipy, Machine->ui_x + (k % columns) * w,
                Machine->ui_y + fh + (k / columns) * h, &clip, TRANSPARENCY_NONE, 0);
    }
    char title[64];
    std::snprintf(title, sizeof title, "GFXSET %d COLOR %2X CODE %X-%X", s.set, s.color, s.first, last);
    text_at(bitmap, title, 0, 0);
}

void redraw(osd_bitmap *bitmap, const viewer_state &s)
{
    fillbitmap(bitmap, Machine->ui_font ? Machine->ui_font->colortable[0] : 0, nullptr);
    mark_used(s);
    // Read before the switch, which replaces the machine orientation; element_flips would
    // otherwise compare the UI orientation with itself.
    const int game_orientation = Machine->orientation;
    switch_ui_orientation();
    if (s.set < 0)
        draw_palette(bitmap, s);
    else
        draw_set(bitmap, s, game_orientation);
    switch_true_orientation();
}

// Codes moved by one Page Up / Page Down: a screen, a row with Control, one
// element with Shift.
int page_step(const viewer_state &s)
{
    const gfx_element *gfx = Machine->gfx[s.set];
    int w = gfx->width, h = gfx->height;
    if (Machine->ui_orientation & ORIENTATION_SWAP_XY)
        std::swap(w, h);
    // This grid must match the one in draw_set, or paging would skip or repeat elements.
    const int columns = w > 0 ? Machine->ui_width / w : 0;
    const int rows = h > 0 ? (Machine->ui_height - Machine->ui_font_height) / h : 0;
    if (code_pressed(KEYCODE_LSHIFT) || code_pressed(KEYCODE_RSHIFT))
        return 1;
    if (code_pressed(KEYCODE_LCONTROL) || code_pressed(KEYCODE_RCONTROL))
        return std::max(columns, 1);
    // At least 1, so that paging still moves when an element is larger than the UI area.
    return std::max(columns * rows, 1);
}

} // namespace

void ui_show_gfx(osd_bitmap *bitmap)
{
    // A full copy is needed because mark_used rewrites every entry of the table.
    std::vector<std::uint8_t> backup;
    if (palette_used_colors)
        backup.assign(palette_used_colors, palette_used_colors + total_colours());

    viewer_state s;
    bool changed = true;
    for (;;) {
        if (changed)
            redraw(bitmap, s);
        changed = false;
        update_video_and_audio();

        const gfx_element *gfx = s.set >= 0 ? Machine->gfx[s.set] : nullptr;
        // Sets are reached in sequence, so the first empty slot ends the range; the bound is
        // tested before the slot is read.
        if (input_ui_pressed_repeat(IPT_UI_RIGHT, 8) && s.set + 1 < MAX_GFX_ELEMENTS &&
            Machine->gfx[s.set + 1]) {
            s.set++;
            // The new set may have fewer colours and elements, so both positions start again at 0.
            s.color = 0;
            s.first = 0;
            changed = true;
        }
        if (input_ui_pressed_repeat(IPT_UI_LEFT, 8) && s.set > -1) {
            s.set--;
            s.color = 0;
            s.first = 0;
            changed = true;
        }
        if (code_pressed_repeat(KEYCODE_PGDN, 4)) {
            if (gfx) {
                const int next = s.first + page_step(s);
                // A step past the end is refused, not clamped: with 1000 elements and a step of
                // 224, 896 is the last start.
                if (next < int(gfx->element_count)) {
                    s.first = next;
                    changed = true;
                }
            } else if (unsigned(s.page + 1) * 256 < total_colours()) {
                // With 300 colours page 1 is reachable, as 256 < 300, but page 2 is not.
                s.page++;
                changed = true;
            }
        }
        if (code_pressed_repeat(KEYCODE_PGUP, 4)) {
            if (gfx) {
                const int prev = std::max(s.first - page_step(s), 0);
                changed = prev != s.first;
                s.first = prev;
            } else if (s.page > 0) {
                s.page--;
                changed = true;
            }
        }
        if (input_ui_pressed_repeat(IPT_UI_UP, 6) && gfx && s.color < int(gfx->total_colors) - 1) {
            s.color++;
            changed = true;
        }
        if (input_ui_pressed_repeat(IPT_UI_DOWN, 6) && gfx && s.color > 0) {
            s.color--;
            changed = true;
        }
        if (input_ui_pressed(IPT_UI_SNAPSHOT))
            osd_save_snapshot(bitmap);
        // A pending quit must also end the loop, since nothing outside it runs until this function
        // returns.
        if (input_ui_pressed(IPT_UI_SHOW_GFX) || input_ui_pressed(IPT_UI_CANCEL) || cpu_quit_pending())
            break;
    }

    fillbitmap(bitmap, Machine->ui_font ? Machine->ui_font->colortable[0] : 0, nullptr);
    if (palette_used_colors) {
        std::memcpy(palette_used_colors, backup.data(), backup.size());
        palette_recalc();
    }
    schedule_full_refresh();
}
