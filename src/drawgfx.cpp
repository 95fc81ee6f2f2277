// Element drawing: the drawgfx front ends, the drawing cores, the scaled path
// and the scanline runs. Every core is one template over the destination
// pixel type, the transparency mode, packed or byte pixels, straight or
// swapped traversal and priority; flips are run-time step signs.
#include "drawgfx.h"

#include "alpha.h"
#include "cpuexec.h"
#include "osd_video.h"
#include "drawrules.h"
#include "orientation.h"
#include "tilemap.h"
#include "usrintrf.h"
#include "xobu.h"

#include <array>
#include <cstring>
#include <utility>

// Draws graphics elements and runs of pixels into 8, 15/16 and 32-bit bitmaps. An unscaled draw
// passes through drawgfx_front, which checks and reduces its arguments and applies the machine
// orientation, then through the core for the bitmap's depth, which clips, builds the pixel rule
// and picks a draw_block instance from a compile-time table. A scaled draw has its own front end
// and its own table of draw_zoom_block instances, but at a scale of exactly 1 it joins the
// unscaled path. Scanline runs use neither elements nor pixel rules and just need orienting and
// clipping. The paths share Machine->orientation and priority_bitmap; the element paths also
// depend on alpha_active and raw_mode_flags.
std::uint8_t raw_mode_flags[TRANSPARENCY_MODES];
std::uint8_t pen_draw_mode_table[256];

namespace {

using namespace draw_rules;

// A mode outside the table counts as not raw, so drawgfx_front can ask before the core has checked
// the mode's range.
bool is_raw_mode(int mode)
{
    return mode >= 0 && mode < TRANSPARENCY_MODES && raw_mode_flags[mode];
}

// ---------------------------------------------------------------------------
// 1:1 cores

// One clipped draw: the destination area and where its pixels come from.
// Destination column c, row r shows element column col0 + c*col_step_x +
// r*col_step_y, row row0 + c*row_step_x + r*row_step_y; straight elements
// step columns along destination rows, swapped ones rows.
struct block {
    osd_bitmap *dest;
    // Null for a draw without priority; the instance chosen from the table must match, since the
    // priority ones dereference it.
    osd_bitmap *pri;
    const std::uint8_t *elem;
    int row_stride;
    int x, y, cols, rows;
    // Element position of the first pixel left after clipping, with flips already applied.
    int col0, row0;
    // One step of each pair is zero: straight elements use col_step_x and row_step_y, swapped ones
    // row_step_x and col_step_y.
    int col_step_x, row_step_x;
    int col_step_y, row_step_y;
    pixel_rule rule;
};

// A run of byte pixels `step` bytes apart; Step is that step when it is known
// here (1 or -1: a row read forwards or backwards), else 0. The single-pen
// modes skip four transparent pixels at a time along a row.
template <typename P, int Mode, bool Pri, int Step>
inline void byte_run(P *d, std::uint8_t *pr, const std::uint8_t *s, int step, int n,
                     const pixel_rule &rule)
{
    // Replacing the argument with the template constant lets the compiler build the row loops
    // around a fixed stride of 1 or -1.
    if constexpr (Step != 0)
        step = Step;
    int c = 0;
    if constexpr (Step != 0 && (Mode == TRANSPARENCY_PEN || Mode == TRANSPARENCY_PEN_RAW ||
                                Mode == TRANSPARENCY_BLEND_RAW)) {
        // A pen of 256 or more can match no byte pixel, and multiplying it would not give four
        // equal bytes, so such pens go straight to the plain loop.
        if (rule.pen < 256) {
            // The pen repeated in all four bytes: pen 0x0f gives 0x0f0f0f0f. As the bytes are
            // equal, the machine's byte order and the reading direction do not matter.
            const std::uint32_t all_pen = rule.pen * 0x01010101u;
            for (; c + 4 <= n; c += 4) {
                std::uint32_t word;
                // Going backwards, pixels c to c+3 lie at s-c down to s-c-3, so the load starts at
                // the lowest of those addresses. memcpy keeps the load valid at any alignment.
                std::memcpy(&word, Step > 0 ? s + c : s - c - 3, 4);
                if (word == all_pen)
                    continue;
                // One differing byte is enough to send all four pixels through put, which applies
                // the mode's rule to each of them.
                for (int i = c; i < c + 4; i++)
                    put<P, Mode, Pri>(d, pr, i, s[i * Step], rule);
            }
        }
    }
    // Finishes the last one to three pixels after the groups of four, or does the whole run when
    // no groups were taken.
    for (; c < n; c++)
        put<P, Mode, Pri>(d, pr, c, s[c * step], rule);
}

// Turns the run-time step into a template argument once per run. Swapped elements usually arrive
// with plus or minus the row stride and take the general version, which reads the step from its
// argument.
template <typename P, int Mode, bool Pri>
inline void draw_byte_run(P *d, std::uint8_t *pr, const std::uint8_t *s, int step, int n,
                          const pixel_rule &rule)
{
    if (step == 1)
        byte_run<P, Mode, Pri, 1>(d, pr, s, step, n, rule);
    else if (step == -1)
        byte_run<P, Mode, Pri, -1>(d, pr, s, step, n, rule);
    else
        byte_run<P, Mode, Pri, 0>(d, pr, s, step, n, rule);
}

// A run along a packed row from column `col`, one column per pixel to the
// right (Dir 1) or left (-1): the two pixels of each byte are taken together.
template <typename P, int Mode, bool Pri, int Dir>
inline void nibble_run(P *d, std::uint8_t *pr, const std::uint8_t *row, int col, int n,
                       const pixel_rule &rule)
{
    // Even columns are in the low four bits and odd ones in the high four: column 5 is the high
    // half of byte 2.
    auto nibble = [row](int k) { return (row[k >> 1] >> ((k & 1) * 4)) & 0x0f; };
    int c = 0;
    // Draws a single pixel first when the run starts in the second half of a byte as seen in its
    // direction: an odd column going right, an even one going left. The pair loop relies on this
    // to begin on a whole byte.
    if (n > 0 && (col & 1) == (Dir > 0 ? 1 : 0)) {
        put<P, Mode, Pri>(d, pr, c++, nibble(col), rule);
        col += Dir;
    }
    // col is now the first column of a byte (Dir 1) or its last (Dir -1).
    const std::uint8_t *bytes = row + (col >> 1);
    // Going right from column 3 for 6 pixels, column 3 is drawn alone, two pairs cover columns 4
    // to 7, and column 8 is left for the final test.
    const int pairs = (n - c) / 2;
    for (int i = 0; i < pairs; i++) {
        const unsigned byte = bytes[i * Dir];
        // The nearer pixel in drawing order comes first: the low half going right, the high half
        // going left.
        put<P, Mode, Pri>(d, pr, c + 2 * i, Dir > 0 ? byte & 0x0f : byte >> 4, rule);
        put<P, Mode, Pri>(d, pr, c + 2 * i + 1, Dir > 0 ? byte >> 4 : byte & 0x0f, rule);
    }
    c += 2 * pairs;
    // An odd pixel remains when the pairs do not fill the run. It is fetched by column, so the
    // other half of its byte is not drawn.
    if (c < n)
        put<P, Mode, Pri>(d, pr, c, nibble(col + 2 * pairs * Dir), rule);
}

// Draws a clipped area one destination row at a time. For a swapped element a destination row runs
// along an element column, so the next row moves to another column while the starting element row
// stays the same.
template <typename P, int Mode, bool Packed, bool Swap, bool Pri>
void draw_block(const block &b)
{
    // A local copy: stores to 8-bit pixels could alias the caller's record.
    const pixel_rule rule = b.rule;
    const int stride = b.row_stride;
    for (int r = 0; r < b.rows; r++) {
        // Both pointers are moved to the area's left edge, so put can index the pixel and its
        // priority byte with the same column number.
        P *d = bitmap_line<P>(b.dest, b.y + r) + b.x;
        std::uint8_t *pr = Pri ? b.pri->line[b.y + r] + b.x : nullptr;
        const int col = Swap ? b.col0 + r * b.col_step_y : b.col0;
        const int row = Swap ? b.row0 : b.row0 + r * b.row_step_y;
        if constexpr (!Packed) {
            const std::uint8_t *s = b.elem + row * stride + col;
            // In bytes. A swapped element moves a whole element row per destination pixel: with a
            // stride of 16 and a flip the step is -16.
            const int step = Swap ? b.row_step_x * stride : b.col_step_x;
            draw_byte_run<P, Mode, Pri>(d, pr, s, step, b.cols, rule);
        } else if constexpr (Swap) {
            // The column, and so the nibble, is the same all along the run.
            const std::uint8_t *s = b.elem + row * stride + (col >> 1);
            const int shift = (col & 1) * 4;
            const int step = b.row_step_x * stride;
            for (int c = 0; c < b.cols; c++)
                put<P, Mode, Pri>(d, pr, c, (s[c * step] >> shift) & 0x0f, rule);
        } else {
            const std::uint8_t *s = b.elem + row * stride;
            if (b.col_step_x > 0)
                nibble_run<P, Mode, Pri, 1>(d, pr, s, col, b.cols, rule);
            else
                nibble_run<P, Mode, Pri, -1>(d, pr, s, col, b.cols, rule);
        }
    }
}

using block_proc = void (*)(const block &);

// [mode][packed][swap][priority]; null where the depth has no such mode.
template <typename P>
constexpr auto make_block_table()
{
    // Value-initialised, so modes that mode_draws rejects for this pixel type stay null;
    // drawgfx_core tests for that before calling.
    std::array<block_proc, TRANSPARENCY_MODES * 8> table{};
    auto add = [&]<int Mode>() {
        if constexpr (mode_draws<P>(Mode)) {
            // Eight entries a mode: packed adds 4, swap 2 and priority 1. The index sum at the end
            // of drawgfx_core must keep the same weights.
            block_proc *t = &table[Mode * 8];
            t[0] = draw_block<P, Mode, false, false, false>;
            t[1] = draw_block<P, Mode, false, false, true>;
            t[2] = draw_block<P, Mode, false, true, false>;
            t[3] = draw_block<P, Mode, false, true, true>;
            t[4] = draw_block<P, Mode, true, false, false>;
            t[5] = draw_block<P, Mode, true, false, true>;
            t[6] = draw_block<P, Mode, true, true, false>;
            t[7] = draw_block<P, Mode, true, true, true>;
        }
    };
    for_each_mode<TRANSPARENCY_MODES>(add);
    return table;
}

// Built at compile time, one table for each pixel type, so a draw pays for one indexed call and no
// mode tests inside its loops.
template <typename P>
constexpr std::array<block_proc, TRANSPARENCY_MODES * 8> block_table = make_block_table<P>();

// Expects a position, flips and clip already in screen terms and a code already reduced to the
// element count; drawgfx_front sees to both. The steps that can reject the draw come before the
// dirty mark, so a rejected draw marks nothing.
template <typename P>
void drawgfx_core(osd_bitmap *dest, const gfx_element *gfx, unsigned int code, unsigned int color,
                  int flipx, int flipy, int sx, int sy, const rectangle *clip, int transparency,
                  std::uint32_t transparent_color, osd_bitmap *pri_buffer, std::uint32_t pri_mask)
{
    // This range test has to come before the table lookup, which it protects from an index out of
    // bounds.
    if (transparency < 0 || transparency >= TRANSPARENCY_MODES ||
        transparency == TRANSPARENCY_BLEND) {
        ui_show_message(pri_buffer ? "pdrawgfx pen mode not supported"
                                   : "drawgfx pen mode not supported");
        return;
    }
    // The eight entries of a mode are filled together, so testing the first one settles it for all
    // of them.
    const block_proc *procs = &block_table<P>[transparency * 8];
    if (!procs[0])
        return;   // the alpha modes on 8-bit bitmaps

    const bool swap = (gfx->flags & GFX_SWAP_XY) != 0;
    // Screen extents: a swapped element of width 8 and height 16 covers 16 columns and 8 rows.
    const int across = swap ? gfx->height : gfx->width;
    const int down = swap ? gfx->width : gfx->height;
    // Rectangles here include their last column and row, hence the -1.
    rectangle area{sx, sx + across - 1, sy, sy + down - 1};
    if (!clip_area(area, dest, clip))
        return;

    // Zeroing the record matters: the two steps that the swap branch below does not set must be 0.
    block b{};
    if (!make_rule(b.rule, gfx, color, transparency, transparent_color, is_raw_mode(transparency)))
        return;
    b.rule.pri_mask = pri_mask;

    if (dirty_tracking())
        osd_mark_dirty(area.min_x, area.min_y, area.max_x, area.max_y);

    b.dest = dest;
    b.pri = pri_buffer;
    b.elem = gfx->pixels + std::size_t(code) * gfx->element_stride;
    b.row_stride = gfx->row_stride;
    set_area(b, area);
    // Pixels cut off at the left and top by the clip. The walk through the element has to skip as
    // many.
    const int left = area.min_x - sx, top = area.min_y - sy;
    // A flipped axis starts from the far end and counts down. With 16 columns and 3 clipped at the
    // left, a plain draw starts at column 3 and a flipped one at 16 - 1 - 3 = 12.
    const int along0 = flipx ? across - 1 - left : left, along_step = flipx ? -1 : 1;
    const int down0 = flipy ? down - 1 - top : top, down_step = flipy ? -1 : 1;
    // In a swapped element the horizontal walk moves through rows and the vertical one through
    // columns, so the two results change places.
    if (swap) {
        b.row0 = along0;
        b.row_step_x = along_step;
        b.col0 = down0;
        b.col_step_y = down_step;
    } else {
        b.col0 = along0;
        b.col_step_x = along_step;
        b.row0 = down0;
        b.row_step_y = down_step;
    }
    const int packed = (gfx->flags & GFX_PACKED) ? 4 : 0;
    procs[packed + (swap ? 2 : 0) + (pri_buffer ? 1 : 0)](b);
}

// ---------------------------------------------------------------------------
// The scaled path

struct zoom_block {
    osd_bitmap *dest;
    osd_bitmap *pri;
    const std::uint8_t *elem;
    int row_stride;
    int x, y, ex, ey;                   // destination area, ends exclusive
    // Whole element pixels are in the upper 16 bits and the fraction in the lower 16.
    std::int32_t x_index, y_index;      // 16.16 element position of (x, y)
    // Element distance per destination pixel in 16.16, negative on a flipped axis.
    std::int32_t dx, dy;
    pixel_rule rule;
};

// Picks the nearest element pixel without filtering, by dropping the fraction of the running
// index. At double size the step is 0x8000, so the columns read are 0, 0, 1, 1 and so on.
template <typename P, int Mode, bool Packed, bool Pri>
void draw_zoom_block(const zoom_block &z)
{
    const pixel_rule rule = z.rule;
    std::int32_t y_index = z.y_index;
    for (int y = z.y; y < z.ey; y++, y_index += z.dy) {
        const std::uint8_t *s = z.elem + (y_index >> 16) * z.row_stride;
        P *d = bitmap_line<P>(z.dest, y) + z.x;
        std::uint8_t *pr = Pri ? z.pri->line[y] + z.x : nullptr;
        // Restarted on each row so that all rows sample the same columns.
        std::int32_t x_index = z.x_index;
        for (int c = 0; c < z.ex - z.x; c++, x_index += z.dx) {
            const int k = x_index >> 16;
            const unsigned v = Packed ? (s[k >> 1] >> ((k & 1) * 4)) & 0x0f : s[k];
            put<P, Mode, Pri>(d, pr, c, v, rule);
        }
    }
}

using zoom_proc = void (*)(const zoom_block &);

// The modes that can be scaled. It is used twice, to fill the tables and to check a caller's mode.
// TRANSPARENCY_NONE is not in the list, so an opaque draw is refused with a message unless both
// scales are 1:1. TRANSPARENCY_COLOR is absent because the front end maps it to MODE_PEN_VALUE.
constexpr bool zoom_mode(int mode)
{
    switch (mode) {
    case TRANSPARENCY_PEN: case TRANSPARENCY_PEN_RAW: case TRANSPARENCY_PENS:
    case MODE_PEN_VALUE: case TRANSPARENCY_PEN_TABLE: case TRANSPARENCY_PEN_TABLE_RAW:
    case TRANSPARENCY_BLEND_RAW: case TRANSPARENCY_ALPHAONE: case TRANSPARENCY_ALPHA:
        return true;
    default:
        return false;
    }
}

// [mode][packed][priority], the mode numbers of the rules (6 compares pens).
template <typename P>
constexpr auto make_zoom_table()
{
    // Indexed by rule mode, not by the caller's mode, hence RULE_MODES. Packed adds 2 and priority
    // 1, as zoom_proc_for computes; there is no swap variant.
    std::array<zoom_proc, RULE_MODES * 4> table{};
    auto add = [&]<int Mode>() {
        if constexpr (zoom_mode(Mode) && mode_draws<P>(Mode)) {
            zoom_proc *t = &table[Mode * 4];
            t[0] = draw_zoom_block<P, Mode, false, false>;
            t[1] = draw_zoom_block<P, Mode, false, true>;
            t[2] = draw_zoom_block<P, Mode, true, false>;
            t[3] = draw_zoom_block<P, Mode, true, true>;
        }
    };
    for_each_mode<RULE_MODES>(add);
    return table;
}

template <typename P>
constexpr std::array<zoom_proc, RULE_MODES * 4> zoom_table = make_zoom_table<P>();

// Gives null when the depth cannot draw the mode. The caller must have checked the mode first, as
// the index is not tested here.
zoom_proc zoom_proc_for(int depth, int mode, bool packed, bool pri)
{
    const int i = mode * 4 + (packed ? 2 : 0) + (pri ? 1 : 0);
    return with_pixel_type(depth, [i]<typename P>(P) { return zoom_table<P>[i]; });
}

// ---------------------------------------------------------------------------
// Front ends

// Applies the machine orientation to a draw's position, flips and clip; the
// drawn extent across and down is in screen terms.
void orient_draw(const osd_bitmap *dest, int across, int down, int &sx, int &sy, int &flipx,
                 int &flipy, rectangle *clip)
{
    // The order is part of the result: the swap comes first, so the two flips and the extents then
    // refer to screen axes.
    const int o = Machine->orientation;
    if (o & ORIENTATION_SWAP_XY) {
        std::swap(sx, sy);
        std::swap(flipx, flipy);
        if (clip)
            swap_rect_axes(*clip);
    }
    if (o & ORIENTATION_FLIP_X) {
        // Mirrors the whole span, not just its first pixel: on a bitmap 320 wide, 16 columns at 10
        // move to 320 - 16 - 10 = 294, so columns 10-25 become 294-309.
        sx = dest->width - across - sx;
        if (clip)
            mirror_rect_x(*clip, dest->width);
        // The picture has to turn over along with its position, so a draw that was already flipped
        // becomes a plain one.
        flipx = !flipx;
    }
    if (o & ORIENTATION_FLIP_Y) {
        sy = dest->height - down - sy;
        if (clip)
            mirror_rect_y(*clip, dest->height);
        flipy = !flipy;
    }
}

// Depths 15 and 16 share the 16-bit core, and any depth not listed is taken as 32 bits.
drawgfx_core_proc core_for(const osd_bitmap *dest)
{
    switch (dest->depth) {
    case 8: return drawgfx_core8;
    case 15: case 16: return drawgfx_core16;
    default: return drawgfx_core32;
    }
}

void drawgfx_front(osd_bitmap *dest, const gfx_element *gfx, unsigned int code, unsigned int color,
                   int flipx, int flipy, int sx, int sy, const rectangle *clip, int transparency,
                   std::uint32_t transparent_color, osd_bitmap *pri_buffer,
                   std::uint32_t pri_mask)
{
    if (!gfx) {
        ui_show_message("drawgfx() gfx == 0");
        return;
    }
    // Raw modes do without a colour table, so the colour checks and the colour reduction below are
    // skipped for them.
    const bool raw = is_raw_mode(transparency);
    if (!gfx->colortable && !raw) {
        ui_show_message("drawgfx() gfx->colortable == 0");
        return;
    }
    // Keeps the two remainders below from dividing by zero.
    if (gfx->element_count == 0 || (!raw && gfx->total_colors == 0))
        return;
    // Codes past the end wrap round: with 128 elements, code 130 draws element 2.
    code %= gfx->element_count;
    if (!raw)
        color %= gfx->total_colors;

    // Without blend tables the alpha modes fall back to plain transparency;
    // mode 11's alpha pen then flickers, hidden on odd frames.
    if (!alpha_active) {
        const std::uint32_t pen = transparent_color & 0xff;
        if (transparency == TRANSPARENCY_ALPHA) {
            transparency = TRANSPARENCY_PEN;
            transparent_color = pen;
        } else if (transparency == TRANSPARENCY_ALPHAONE) {
            // With 0x0300 the transparent pen is 0 and the alpha pen 3. Odd frames hide both
            // through mask 0x09; even frames hide pen 0 and draw pen 3 solid. The & 31 keeps each
            // shift within the 32-bit mask.
            if (cpu_get_current_frame() & 1) {
                const std::uint32_t alpha_pen = (transparent_color >> 8) & 0xff;
                transparency = TRANSPARENCY_PENS;
                transparent_color = (1u << (pen & 31)) | (1u << (alpha_pen & 31));
            } else {
                transparency = TRANSPARENCY_PEN;
                transparent_color = pen;
            }
        }
    }

    // An element made only of transparent pens draws nothing; one that has
    // none of them draws opaque. The single pen's mask bit comes from its
    // low byte; pens that do not fit the 32-bit masks take no shortcut.
    const std::uint32_t pen_byte = transparent_color & 0xff;
    // Placed after the alpha fallback so that draws just turned into PEN or PENS can take the
    // shortcut too. Elements without usage masks skip it.
    if (gfx->pens_used && (transparency == TRANSPARENCY_PENS ||
                           (transparency == TRANSPARENCY_PEN && pen_byte < 32))) {
        const std::uint32_t hidden =
            transparency == TRANSPARENCY_PEN ? 1u << pen_byte : transparent_color;
        // With pen 0 hidden, a used mask of 0x01 draws nothing, 0x0e draws opaque, and 0x0f keeps
        // the test on each pixel. An empty mask also draws nothing.
        const std::uint32_t used = gfx->pens_used[code];
        if ((used & ~hidden) == 0)
            return;
        if ((used & hidden) == 0)
            transparency = TRANSPARENCY_NONE;
    }

    const bool swap = (gfx->flags & GFX_SWAP_XY) != 0;
    rectangle oriented_clip;
    // orient_draw changes the rectangle in place, so it works on a copy and the caller's clip
    // stays as it was.
    if (clip)
        oriented_clip = *clip;
    flipx = flipx != 0;
    flipy = flipy != 0;
    // The extents are passed in screen terms, so those of an element with swapped axes are
    // exchanged here, just as the core does for itself.
    orient_draw(dest, swap ? gfx->height : gfx->width, swap ? gfx->width : gfx->height, sx, sy,
                flipx, flipy, clip ? &oriented_clip : nullptr);
    core_for(dest)(dest, gfx, code, color, flipx, flipy, sx, sy, clip ? &oriented_clip : nullptr,
                   transparency, transparent_color, pri_buffer, pri_mask);
}

// Scales are 16.16 factors, 0x10000 being full size. After the checks it orients the position,
// works out the drawn size and element steps, clips, and hands the remaining area to a
// draw_zoom_block instance. Positions and indices stay in 64 bits until clipping has brought them
// into range.
void drawgfxzoom_front(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                       unsigned int color, int flipx, int flipy, int sx, int sy,
                       const rectangle *clip, int transparency, std::uint32_t transparent_color,
                       std::uint32_t scalex, std::uint32_t scaley, osd_bitmap *pri_buffer,
                       std::uint32_t pri_mask)
{
    if (scalex == 0 || scaley == 0)
        return;
    if (scalex == 0x10000 && scaley == 0x10000) {
        drawgfx_front(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency,
                      transparent_color, pri_buffer, pri_mask);
        return;
    }
    // The range test keeps rule-mode numbers from TRANSPARENCY_MODES upwards from being passed in
    // by callers, even where zoom_mode would accept them.
    if (transparency != TRANSPARENCY_COLOR &&
        (transparency >= TRANSPARENCY_MODES || !zoom_mode(transparency))) {
        ui_show_message("drawgfxzoom unsupported trans %02x", transparency);
        return;
    }
    // Unlike the unscaled path, this returns without a message, and raw modes need a colour table
    // here too.
    if (!gfx || !gfx->colortable || gfx->element_count == 0 || gfx->total_colors == 0)
        return;
    code %= gfx->element_count;
    color %= gfx->total_colors;

    // Here the alpha pen does not flicker: masking to the low byte drops it, and it is drawn solid
    // on every frame.
    if (!alpha_active &&
        (transparency == TRANSPARENCY_ALPHA || transparency == TRANSPARENCY_ALPHAONE)) {
        transparency = TRANSPARENCY_PEN;
        transparent_color &= 0xff;
    }
    // The scaled path compares pens, not game colours, in mode 6.
    int rule_mode = transparency == TRANSPARENCY_COLOR ? MODE_PEN_VALUE : transparency;
    zoom_proc proc = zoom_proc_for(dest->depth, rule_mode, (gfx->flags & GFX_PACKED) != 0,
                                   pri_buffer != nullptr);
    if (!proc)
        return;   // the alpha modes on 8-bit bitmaps

    zoom_block z{};
    if (!make_rule(z.rule, gfx, color, rule_mode, transparent_color, is_raw_mode(transparency)))
        return;
    z.rule.pri_mask = pri_mask;

    flipx = flipx != 0;
    flipy = flipy != 0;
    // The scales were given along the game's axes. They have to change places along with the
    // position that orient_draw swaps.
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(scalex, scaley);
    // This size serves to mirror the position. An exact half rounds down here but up in the drawn
    // size below: 5 columns at scale 0x8000 give 2 here and 3 there. The 64-bit product keeps
    // large scales from overflowing.
    const int across = int((std::uint64_t(gfx->width) * scalex + 0x7fff) >> 16);
    const int down = int((std::uint64_t(gfx->height) * scaley + 0x7fff) >> 16);
    // Without a clip the area is the whole bitmap in screen terms already, which is why
    // orient_draw is then given null instead of this rectangle.
    rectangle area = clip ? *clip : rectangle{0, dest->width - 1, 0, dest->height - 1};
    orient_draw(dest, across, down, sx, sy, flipx, flipy, clip ? &area : nullptr);
    if (!clip_to_bitmap(area, dest))
        return;

    // Drawn size rounded to nearest, 16.16 steps through the element.
    const std::int64_t w = std::int64_t((std::uint64_t(gfx->width) * scalex + 0x8000) >> 16);
    const std::int64_t h = std::int64_t((std::uint64_t(gfx->height) * scaley + 0x8000) >> 16);
    // A very small scale can round the size to nothing; leaving here also keeps the divisions
    // below from dividing by zero.
    if (w == 0 || h == 0)
        return;
    // Rounded down, so the last sample stays inside the element. 16 columns at scale 0x18000 are
    // drawn as 24 with a step of 43690; column 23 then reads 23 * 43690 >> 16 = 15.
    std::int64_t dx = (std::int64_t(gfx->width) << 16) / w;
    std::int64_t dy = (std::int64_t(gfx->height) << 16) / h;
    std::int64_t x_index = 0, y_index = 0;
    // Starting from the last sample of the plain draw makes the flipped one read exactly the same
    // element columns in reverse order.
    if (flipx) {
        x_index = (w - 1) * dx;
        dx = -dx;
    }
    if (flipy) {
        y_index = (h - 1) * dy;
        dy = -dy;
    }
    std::int64_t x = sx, y = sy;
    std::int64_t ex = x + w, ey = y + h;
    // Pixels cut off at the start still advance the index; otherwise the picture would slide
    // instead of being clipped. With sx at -4 and the area starting at 0, the index moves on by 4
    // * dx.
    if (x < area.min_x) {
        x_index += (area.min_x - x) * dx;
        x = area.min_x;
    }
    if (y < area.min_y) {
        y_index += (area.min_y - y) * dy;
        y = area.min_y;
    }
    // The area includes its last column while ex is exclusive, hence the + 1.
    if (ex > area.max_x + 1)
        ex = area.max_x + 1;
    if (ey > area.max_y + 1)
        ey = area.max_y + 1;
    // Must come before the narrowing below: for a draw wholly outside the area, the position and
    // index can be far out of range.
    if (ex <= x || ey <= y)
        return;

    z.dest = dest;
    z.pri = pri_buffer;
    z.elem = gfx->pixels + std::size_t(code) * gfx->element_stride;
    z.row_stride = gfx->row_stride;
    z.x = int(x);
    z.y = int(y);
    z.ex = int(ex);
    z.ey = int(ey);
    // The first visible pixel now lies within the drawn size, so the index is between 0 and the
    // element's 16.16 extent, which fits 32 bits for elements under 32768 pixels a side.
    z.x_index = std::int32_t(x_index);
    z.y_index = std::int32_t(y_index);
    z.dx = std::int32_t(dx);
    z.dy = std::int32_t(dy);
    proc(z);
}

// ---------------------------------------------------------------------------
// Scanline runs

template <typename P, typename S, bool Pri>
void scanline(osd_bitmap *bitmap, int x, int y, int length, const S *src,
              const std::uint32_t *pens, int transparent, int orientation, int pri)
{
    // Direction of the run in screen coordinates.
    int dx = 1, dy = 0;
    // The swap turns the horizontal run into a vertical one. It is done before the flips, which
    // mirror about the bitmap's own width and height.
    if (orientation & ORIENTATION_SWAP_XY) {
        std::swap(x, y);
        dx = 0;
        dy = 1;
    }
    if (orientation & ORIENTATION_FLIP_X) {
        x = bitmap->width - 1 - x;
        dx = -dx;
    }
    if (orientation & ORIENTATION_FLIP_Y) {
        y = bitmap->height - 1 - y;
        dy = -dy;
    }

    // The part of the run that lies on the bitmap: i0 <= i < i1.
    int i0 = 0, i1 = length;
    // Narrows the run along one axis. An axis that does not move either keeps the run whole or
    // empties it. Otherwise the bounds solve 0 <= pos + i * step < size: ten pixels from x = -5
    // going right keep i = 5 to 9.
    auto limit = [&](int pos, int step, int size) {
        if (step == 0) {
            if (pos < 0 || pos >= size)
                i1 = 0;
        } else if (step > 0) {
            i0 = std::max(i0, -pos);
            i1 = std::min(i1, size - pos);
        } else {
            i0 = std::max(i0, pos - (size - 1));
            i1 = std::min(i1, pos + 1);
        }
    };
    limit(x, dx, bitmap->width);
    limit(y, dy, bitmap->height);
    // Also catches a length of zero or less.
    if (i0 >= i1)
        return;

    // Moves the start to the first visible pixel; the loop still counts from i0, so source and
    // destination stay in step.
    x += i0 * dx;
    y += i0 * dy;
    P *d = bitmap_line<P>(bitmap, y) + x;
    // Distance between neighbouring pixels of the run, counted in P units: 1 or -1 along a row, a
    // whole line when the run is vertical.
    const std::ptrdiff_t step = dx + dy * line_pitch<P>(bitmap);
    std::uint8_t *pr = Pri ? priority_bitmap->line[y] + x : nullptr;
    // The priority bitmap has its own pitch, so its pointer needs a separate step.
    const std::ptrdiff_t pri_step = Pri ? dx + dy * line_pitch<std::uint8_t>(priority_bitmap) : 0;
    // -1 means that nothing is transparent. The separate flag is needed because -1 converts to
    // 0xffffffff, which a 32-bit source pixel may really hold.
    const bool has_transparent = transparent != -1;
    const std::uint32_t transparent_value = std::uint32_t(transparent);
    for (int i = i0; i < i1; i++, d += step) {
        const std::uint32_t v = src[i];
        // A transparent pixel leaves both the picture and its priority untouched. Without a pen
        // table the source value itself is stored, cut to the pixel's width.
        if (!(has_transparent && v == transparent_value)) {
            *d = P(pens ? pens[v] : v);
            // The priority is written outright, with no comparison against what was there, so a
            // run covers whatever lies below it.
            if constexpr (Pri)
                *pr = std::uint8_t(pri);
        }
        if constexpr (Pri)
            pr += pri_step;
    }
}

template <typename S>
void scanline_front(osd_bitmap *bitmap, int x, int y, int length, const S *src,
                    const std::uint32_t *pens, int transparent, int orientation, bool with_pri,
                    int pri)
{
    // With no priority bitmap the pdraw functions still draw, just without recording priorities.
    const bool p = with_pri && priority_bitmap;
    with_pixel_type(bitmap->depth, [&]<typename P>(P) {
        (p ? scanline<P, S, true> : scanline<P, S, false>)(bitmap, x, y, length, src, pens,
                                                           transparent, orientation, pri);
    });
}

} // namespace

// The three cores are plain functions of one type, so that core_for can return any of them. A
// direct caller skips the orientation, the wrapping of code and colour and the alpha fallback done
// by drawgfx_front.
void drawgfx_core8(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                   unsigned int color, int flipx, int flipy, int sx, int sy,
                   const rectangle *clip, int transparency, std::uint32_t transparent_color,
                   osd_bitmap *pri_buffer, std::uint32_t pri_mask)
{
    drawgfx_core<std::uint8_t>(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency,
                               transparent_color, pri_buffer, pri_mask);
}

void drawgfx_core16(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                    unsigned int color, int flipx, int flipy, int sx, int sy,
                    const rectangle *clip, int transparency, std::uint32_t transparent_color,
                    osd_bitmap *pri_buffer, std::uint32_t pri_mask)
{
    drawgfx_core<std::uint16_t>(dest, gfx, code, color, flipx, flipy, sx, sy, clip,
                                transparency, transparent_color, pri_buffer, pri_mask);
}

void drawgfx_core32(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                    unsigned int color, int flipx, int flipy, int sx, int sy,
                    const rectangle *clip, int transparency, std::uint32_t transparent_color,
                    osd_bitmap *pri_buffer, std::uint32_t pri_mask)
{
    drawgfx_core<std::uint32_t>(dest, gfx, code, color, flipx, flipy, sx, sy, clip,
                                transparency, transparent_color, pri_buffer, pri_mask);
}

// The null priority buffer selects the instances that do no priority work, so the mask of 0 is not
// consulted by them.
void drawgfx(osd_bitmap *dest, const gfx_element *gfx, unsigned int code, unsigned int color,
             int flipx, int flipy, int sx, int sy, const rectangle *clip, int transparency,
             std::uint32_t transparent_color)
{
    drawgfx_front(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency,
                  transparent_color, nullptr, 0);
}

// Bit 31 is forced into the mask, which is the whole difference from pdrawgfx_overwrite. If
// priority_bitmap is null the draw goes ahead without priority.
void pdrawgfx(osd_bitmap *dest, const gfx_element *gfx, unsigned int code, unsigned int color,
              int flipx, int flipy, int sx, int sy, const rectangle *clip, int transparency,
              std::uint32_t transparent_color, std::uint32_t priority_mask)
{
    drawgfx_front(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency,
                  transparent_color, priority_bitmap, priority_mask | 0x80000000u);
}

// Passes the mask through unchanged, so bit 31 is the caller's choice.
void pdrawgfx_overwrite(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                        unsigned int color, int flipx, int flipy, int sx, int sy,
                        const rectangle *clip, int transparency, std::uint32_t transparent_color,
                        std::uint32_t priority_mask)
{
    drawgfx_front(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency,
                  transparent_color, priority_bitmap, priority_mask);
}

void drawgfxzoom(osd_bitmap *dest, const gfx_element *gfx, unsigned int code, unsigned int color,
                 int flipx, int flipy, int sx, int sy, const rectangle *clip, int transparency,
                 std::uint32_t transparent_color, std::uint32_t scalex, std::uint32_t scaley)
{
    drawgfxzoom_front(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency,
                      transparent_color, scalex, scaley, nullptr, 0);
}

// Forces bit 31 as pdrawgfx does; the mask also reaches the unscaled path when both scales are
// 0x10000.
void pdrawgfxzoom(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                  unsigned int color, int flipx, int flipy, int sx, int sy,
                  const rectangle *clip, int transparency, std::uint32_t transparent_color,
                  std::uint32_t scalex, std::uint32_t scaley, std::uint32_t priority_mask)
{
    drawgfxzoom_front(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency,
                      transparent_color, scalex, scaley, priority_bitmap,
                      priority_mask | 0x80000000u);
}

void pdrawgfxzoom_overwrite(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                            unsigned int color, int flipx, int flipy, int sx, int sy,
                            const rectangle *clip, int transparency,
                            std::uint32_t transparent_color, std::uint32_t scalex,
                            std::uint32_t scaley, std::uint32_t priority_mask)
{
    drawgfxzoom_front(dest, gfx, code, color, flipx, flipy, sx, sy, clip, transparency,
                      transparent_color, scalex, scaley, priority_bitmap, priority_mask);
}

// The plain scanline functions follow the machine orientation and leave the priority bitmap alone;
// x, y and length are in game terms and may reach outside the bitmap.
void draw_scanline8(osd_bitmap *bitmap, int x, int y, int length, const std::uint8_t *src,
                    const std::uint32_t *pens, int transparent)
{
    scanline_front(bitmap, x, y, length, src, pens, transparent, Machine->orientation, false, 0);
}

void draw_scanline16(osd_bitmap *bitmap, int x, int y, int length, const std::uint16_t *src,
                     const std::uint32_t *pens, int transparent)
{
    scanline_front(bitmap, x, y, length, src, pens, transparent, Machine->orientation, false, 0);
}

void draw_scanline32(osd_bitmap *bitmap, int x, int y, int length, const std::uint32_t *src,
                     const std::uint32_t *pens, int transparent)
{
    scanline_front(bitmap, x, y, length, src, pens, transparent, Machine->orientation, false, 0);
}

// The caller's orientation is combined with the machine's by exclusive or, so a flip set in both
// cancels out and the run goes in its plain direction. Just the low eight bits of pri are stored.
void pdraw_scanline8(osd_bitmap *bitmap, int x, int y, int length, const std::uint8_t *src,
                     const std::uint32_t *pens, int transparent, int orientation, int pri)
{
    scanline_front(bitmap, x, y, length, src, pens, transparent,
                   Machine->orientation ^ orientation, true, pri);
}

void pdraw_scanline16(osd_bitmap *bitmap, int x, int y, int length, const std::uint16_t *src,
                      const std::uint32_t *pens, int transparent, int orientation, int pri)
{
    scanline_front(bitmap, x, y, length, src, pens, transparent,
                   Machine->orientation ^ orientation, true, pri);
}

void pdraw_scanline32(osd_bitmap *bitmap, int x, int y, int length, const std::uint32_t *src,
                      const std::uint32_t *pens, int transparent, int orientation, int pri)
{
    scanline_front(bitmap, x, y, length, src, pens, transparent,
                   Machine->orientation ^ orientation, true, pri);
}
