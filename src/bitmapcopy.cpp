// Bitmap to bitmap: plain copies with flips and transparency, scrolled
// copies with wrap-around, rotate-zoom copies, and fills. Source bitmaps hold
// pens already, and are of the destination's depth.
#include "drawgfx.h"

#include "osd_video.h"
#include "drawrules.h"
#include "orientation.h"
#include "tilemap.h"
#include "usrintrf.h"
#include "xobu.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace draw_rules;

namespace {

// ---------------------------------------------------------------------------
// copybitmap

struct copy_block {
    osd_bitmap *dest;
    const osd_bitmap *src;
    int x, y, cols, rows;           // destination area
    int src_col0, src_row0;         // source pixel under its top-left corner
    // A step of -1 makes copy_rows walk the source backwards, so src_col0 and src_row0 then name
    // the far end of the visible part instead of its left or top edge.
    int col_step, row_step;         // +1, or -1 when flipped
    std::uint32_t pen;              // mode 3
    int shift;                      // modes 9 and 10
};

// Mode is a template argument, so the branch is picked at compile time and the pixel loops carry
// no mode test. The two modes that go through machine_pen leave the destination pixel alone when
// that call returns false.
template <typename P, int Mode>
inline void copy_pixel(P &d, P s, const copy_block &b)
{
    std::uint32_t pen;
    if constexpr (Mode == TRANSPARENCY_NONE) {
        if (machine_pen(s, pen))
            d = P(pen);
    } else if constexpr (Mode == TRANSPARENCY_NONE_RAW) {
        d = s;
    } else if constexpr (Mode == TRANSPARENCY_PEN_RAW) {
        if (s != b.pen)
            d = s;
    } else if constexpr (Mode == TRANSPARENCY_BLEND) {
        // Destination and shifted source are ORed into one index, which machine_pen turns into a
        // pen: d = 0x05, s = 0x02 and a shift of 4 look up 0x25.
        if (machine_pen(std::uint32_t(d) | (std::uint32_t(s) << b.shift), pen))
            d = P(pen);
    } else {
        // TRANSPARENCY_BLEND_RAW ends up here and stores the ORed value itself, without a lookup.
        d = P(d | (std::uint32_t(s) << b.shift));
    }
}

// Draws a block that has already been clipped: no position is checked against either bitmap here,
// so the caller must have limited the area and adjusted the source start to match.
template <typename P, int Mode>
void copy_rows(const copy_block &b)
{
    for (int r = 0; r < b.rows; r++) {
        P *d = bitmap_line<P>(b.dest, b.y + r) + b.x;
        const P *s = bitmap_line<P>(b.src, b.src_row0 + r * b.row_step) + b.src_col0;
        // An unflipped raw row needs no per-pixel decision and is moved whole. Since memcpy does
        // that, the source and destination pixels must not overlap.
        if (b.col_step > 0) {
            if constexpr (Mode == TRANSPARENCY_NONE_RAW)
                std::memcpy(d, s, std::size_t(b.cols) * sizeof(P));
            else
                for (int c = 0; c < b.cols; c++)
                    copy_pixel<P, Mode>(d[c], s[c], b);
        } else {
            // The row pointer stands on the rightmost visible source pixel, so the source index
            // runs 0, -1, -2 while the destination moves right.
            for (int c = 0; c < b.cols; c++)
                copy_pixel<P, Mode>(d[c], s[-c], b);
        }
    }
}

using copy_proc = void (*)(const copy_block &);

// Turns the run-time mode into one of the compiled row loops. Modes without a loop of their own,
// such as TRANSPARENCY_PEN and TRANSPARENCY_COLOR before map_copy_mode has changed them, give
// nullptr, which copybitmap_core reports on screen.
template <typename P>
copy_proc copy_proc_for(int mode)
{
    switch (mode) {
    case TRANSPARENCY_NONE: return copy_rows<P, TRANSPARENCY_NONE>;
    case TRANSPARENCY_NONE_RAW: return copy_rows<P, TRANSPARENCY_NONE_RAW>;
    case TRANSPARENCY_PEN_RAW: return copy_rows<P, TRANSPARENCY_PEN_RAW>;
    case TRANSPARENCY_BLEND: return copy_rows<P, TRANSPARENCY_BLEND>;
    case TRANSPARENCY_BLEND_RAW: return copy_rows<P, TRANSPARENCY_BLEND_RAW>;
    default: return nullptr;
    }
}

// The lambda receives a value of the pixel type that belongs to the depth; only its type is used,
// to select the template.
copy_proc copy_proc_for(int depth, int mode)
{
    return with_pixel_type(depth, [mode]<typename P>(P) { return copy_proc_for<P>(mode); });
}

// The public modes 0, 2 and 6 as the raw ones copybitmap_core takes; false
// when mode 6's colour has no pen.
bool map_copy_mode(int &mode, std::uint32_t &transparent_color)
{
    switch (mode) {
    case TRANSPARENCY_NONE:
        mode = TRANSPARENCY_NONE_RAW;
        return true;
    case TRANSPARENCY_PEN:
        mode = TRANSPARENCY_PEN_RAW;
        return true;
    case TRANSPARENCY_COLOR:
        mode = TRANSPARENCY_PEN_RAW;
        // The colour is replaced in place by its pen, because TRANSPARENCY_PEN_RAW compares source
        // pixels, which are pens, with this value. On false the callers draw nothing.
        return machine_pen(transparent_color, transparent_color);
    default:
        // Other modes pass through unchanged; whether they are supported is decided later, in
        // copy_proc_for.
        return true;
    }
}

// ---------------------------------------------------------------------------
// copyscrollbitmap

// v reduced into 0 .. size - 1.
int wrap_scroll(int v, int size)
{
    // The remainder in C++ takes the sign of v, so a negative scroll needs one size added: -3 with
    // size 256 gives -3, then 253. The size must not be 0.
    const int m = v % size;
    return m < 0 ? m + size : m;
}

// One scroll copy of the source at two positions, v and v - size apart along
// the scrolled direction, inside `clip`.
struct scroll_copier {
    osd_bitmap *dest;
    const osd_bitmap *src;
    int mode;
    std::uint32_t pen;

    void copy(int x, int y, const rectangle &clip) const
    {
        // limit_x and limit_y return a rectangle with min above max when a strip lies outside the
        // clip, and such a copy is dropped here.
        if (clip.min_x <= clip.max_x && clip.min_y <= clip.max_y)
            copybitmap_core(dest, src, 0, 0, x, y, &clip, mode, pen);
    }
};

// Runs of equal values among n scroll values, each `size` pixels wide: calls
// run(first pixel, last pixel, value) for each.
template <typename Run>
void for_each_scroll_run(int n, const int *values, int size, Run run)
{
    // Neighbours with the same scroll are joined so that they cost one pair of copies instead of
    // several. Values {5, 5, 9} with size 8 give run(0, 15, 5) and run(16, 23, 9).
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && values[j] == values[i])
            j++;
        run(i * size, j * size - 1, values[i]);
        i = j;
    }
}

// Works on its own copy of the rectangle, so the caller's clip can be narrowed afresh for the next
// strip.
rectangle limit_x(rectangle r, int min_x, int max_x)
{
    r.min_x = std::max(r.min_x, min_x);
    r.max_x = std::min(r.max_x, max_x);
    return r;
}

rectangle limit_y(rectangle r, int min_y, int max_y)
{
    r.min_y = std::max(r.min_y, min_y);
    r.max_y = std::min(r.max_y, max_y);
    return r;
}

// ---------------------------------------------------------------------------
// copyrozbitmap

struct roz_block {
    osd_bitmap *dest;
    const osd_bitmap *src;
    int x, y, cols, rows;
    // The upper bits are the source pixel and the low 16 its fraction: 0x18000 is pixel 1.5. With
    // 64 bits, a product of a coordinate and a 32-bit step has room.
    std::int64_t cx, cy;                // 16.16 source position of (x, y)
    std::int64_t cx_per_x, cy_per_x;    // per destination column
    std::int64_t cx_per_y, cy_per_y;    // per destination row
    bool wrap;
    std::uint32_t pen;
    std::uint8_t priority;
};

// Visits each destination pixel of the area and fetches the source pixel that its 16.16 position
// falls on. Pri removes the priority work at compile time when no priority is to be written.
template <typename P, bool Pri>
void roz_rows(const roz_block &b)
{
    const int sw = b.src->width, sh = b.src->height;
    // True when a step right stays on the same source row and a step down stays on the same source
    // column, so one row pointer serves a whole destination line.
    const bool no_rotation = b.cy_per_x == 0 && b.cx_per_y == 0;
    for (int r = 0; r < b.rows; r++) {
        P *d = bitmap_line<P>(b.dest, b.y + r) + b.x;
        // The priority map is addressed with the destination's screen coordinates, so it has to
        // cover the same area as the destination.
        std::uint8_t *pr = Pri ? priority_bitmap->line[b.y + r] + b.x : nullptr;
        // Worked out anew from the row number, because the column loops below advance cx and cy.
        std::int64_t cx = b.cx + r * b.cx_per_y, cy = b.cy + r * b.cy_per_y;
        auto plot = [&](int c, P v) {
            // A transparent pixel leaves both the destination and the priority map untouched.
            // Otherwise the priority is ORed in, which keeps bits set by earlier drawing.
            if (v == b.pen)
                return;
            d[c] = v;
            if constexpr (Pri)
                pr[c] |= b.priority;
        };
        if (no_rotation && !b.wrap) {
            // One source row; only the columns inside the source are visited.
            const std::int64_t row = cy >> 16;
            // The shift rounds down, so a position just above the source gives row -1 and is
            // rejected here instead of falling on row 0.
            if (row < 0 || row >= sh)
                continue;
            const P *s = bitmap_line<P>(b.src, int(row));
            int c0 = 0, c1 = b.cols;
            // At a scale of exactly 1 the source column grows by one per pixel, so the visible
            // range can be worked out once. With first = -3, sw = 16 and 20 columns, c0 is 3 and
            // c1 is 19, which reads source columns 0 to 15.
            if (b.cx_per_x == 0x10000) {
                const std::int64_t first = cx >> 16;
                c0 = int(std::clamp<std::int64_t>(-first, 0, b.cols));
                c1 = int(std::clamp<std::int64_t>(sw - first, 0, b.cols));
                for (int c = c0; c < c1; c++)
                    plot(c, s[first + c]);
                continue;
            }
            for (int c = c0; c < c1; c++, cx += b.cx_per_x) {
                const std::int64_t col = cx >> 16;
                if (col >= 0 && col < sw)
                    plot(c, s[col]);
            }
            continue;
        }
        for (int c = 0; c < b.cols; c++, cx += b.cx_per_x, cy += b.cy_per_x) {
            std::int64_t col = cx >> 16, row = cy >> 16;
            if (b.wrap) {
                // The masks wrap correctly only for a source whose width and height are powers of
                // two: with a width of 256, column 300 becomes 44 and -1 becomes 255.
                col &= sw - 1;
                row &= sh - 1;
            } else if (col < 0 || col >= sw || row < 0 || row >= sh) {
                continue;
            }
            plot(c, bitmap_line<P>(b.src, int(row))[col]);
        }
    }
}

// ---------------------------------------------------------------------------
// fillbitmap

template <typename P>
void fill_rows(osd_bitmap *dest, const rectangle &area, P pen)
{
    for (int y = area.min_y; y <= area.max_y; y++)
        std::fill_n(bitmap_line<P>(dest, y) + area.min_x, area.max_x - area.min_x + 1, pen);
}

} // namespace

// Takes the modes of copy_proc_for and a position and clip in game coordinates, converts these to
// screen coordinates, clips, and hands the rest to a row loop.
void copybitmap_core(osd_bitmap *dest, const osd_bitmap *src, int flipx, int flipy, int sx,
                     int sy, const rectangle *clip, int transparency,
                     std::uint32_t transparent_color)
{
    const copy_proc proc = copy_proc_for(dest->depth, transparency);
    if (!proc) {
        ui_show_message("copybitmap pen mode not supported");
        return;
    }

    // The orientation moves the copy; the source is stored oriented already.
    flipx = flipx != 0;
    flipy = flipy != 0;
    rectangle oriented_clip;
    if (clip)
        oriented_clip = *clip;
    const int o = Machine->orientation;
    // The axes are exchanged before the mirroring, since the flips below measure against the
    // destination's screen width and height.
    if (o & ORIENTATION_SWAP_XY) {
        std::swap(sx, sy);
        std::swap(flipx, flipy);
        if (clip)
            swap_rect_axes(oriented_clip);
    }
    if (o & ORIENTATION_FLIP_X) {
        // Mirrors the left edge of the copy, not just a point: a 16 wide source at 10 in a 320
        // wide destination moves to 294.
        sx = dest->width - src->width - sx;
        if (clip)
            mirror_rect_x(oriented_clip, dest->width);
    }
    if (o & ORIENTATION_FLIP_Y) {
        sy = dest->height - src->height - sy;
        if (clip)
            mirror_rect_y(oriented_clip, dest->height);
    }

    rectangle area{sx, sx + src->width - 1, sy, sy + src->height - 1};
    if (!clip_area(area, dest, clip ? &oriented_clip : nullptr))
        return;
    // The columns and rows that clipping cut off at the left and top; the source start has to skip
    // as many.
    const int left = area.min_x - sx, top = area.min_y - sy;
    copy_block b{};
    b.dest = dest;
    b.src = src;
    set_area(b, area);
    // A flipped copy skips from the far end: with a width of 16 and 3 columns cut off it starts at
    // column 12 and walks down.
    b.src_col0 = flipx ? src->width - 1 - left : left;
    b.src_row0 = flipy ? src->height - 1 - top : top;
    b.col_step = flipx ? -1 : 1;
    b.row_step = flipy ? -1 : 1;
    b.pen = transparent_color;
    // The same argument is a pen or a shift, depending on the mode. The remainder keeps the shift
    // below 32, as a larger one is undefined for a 32-bit value.
    b.shift = int(transparent_color % 32);
    proc(b);
}

void copybitmap(osd_bitmap *dest, const osd_bitmap *src, int flipx, int flipy, int sx, int sy,
                const rectangle *clip, int transparency, std::uint32_t transparent_color)
{
    if (map_copy_mode(transparency, transparent_color))
        copybitmap_core(dest, src, flipx, flipy, sx, sy, clip, transparency, transparent_color);
}

// Splits the picture into strips of equal scroll and draws each at its wrapped position and again
// one source size earlier, so that the part pushed out at one edge comes in at the other.
void copyscrollbitmap(osd_bitmap *dest, const osd_bitmap *src, int rows, const int *rowscroll,
                      int cols, const int *colscroll, const rectangle *clip, int transparency,
                      std::uint32_t transparent_color)
{
    // Sizes in game orientation.
    const bool swap = (Machine->orientation & ORIENTATION_SWAP_XY) != 0;
    // Strips and offsets are reckoned in game coordinates, and copybitmap_core does the swapping
    // itself, so the stored sizes are turned back here.
    const int sw = swap ? src->height : src->width, sh = swap ? src->width : src->height;
    const int dw = swap ? dest->height : dest->width, dh = swap ? dest->width : dest->height;
    const rectangle area = clip ? *clip : rectangle{0, dw - 1, 0, dh - 1};
    // The sizes serve as divisors in wrap_scroll and as loop steps below, so neither may be 0.
    if (sw <= 0 || sh <= 0)
        return;
    // The mode is mapped once for all strips, which is why scroll_copier calls copybitmap_core
    // directly.
    if (!map_copy_mode(transparency, transparent_color))
        return;
    const scroll_copier out{dest, src, transparency, transparent_color};

    if (rows == 0 && cols == 0) {
        out.copy(0, 0, area);
    } else if (rows == 0) {
        for_each_scroll_run(cols, colscroll, sw / cols, [&](int first, int last, int v) {
            const rectangle c = limit_x(area, first, last);
            v = wrap_scroll(v, sh);
            out.copy(0, v, c);
            out.copy(0, v - sh, c);
        });
    } else if (cols == 0) {
        for_each_scroll_run(rows, rowscroll, sh / rows, [&](int first, int last, int v) {
            const rectangle c = limit_y(area, first, last);
            v = wrap_scroll(v, sw);
            out.copy(v, 0, c);
            out.copy(v - sw, 0, c);
        });
    } else if (rows == 1 && cols == 1) {
        const int x0 = wrap_scroll(rowscroll[0], sw), y0 = wrap_scroll(colscroll[0], sh);
        // Starts one source size before the origin and tiles to the far edge, so a destination
        // larger than the source is filled too. With x0 = 10, sw = 256 and dw = 320, the copies
        // stand at -246, 10 and 266.
        for (int x = x0 - sw; x < dw; x += sw)
            for (int y = y0 - sh; y < dh; y += sh)
                out.copy(x, y, area);
    } else if (rows == 1) {
        const int x = wrap_scroll(rowscroll[0], sw);
        for_each_scroll_run(cols, colscroll, sw / cols, [&](int first, int last, int v) {
            v = wrap_scroll(v, sh);
            // The strips belong to source columns, so their clip windows move along with the
            // horizontal scroll. The second pair of copies, one source width to the left, brings
            // back strips that went past the right edge.
            const rectangle c = limit_x(area, x + first, x + last);
            out.copy(x, v, c);
            out.copy(x, v - sh, c);
            const rectangle left = limit_x(area, x + first - sw, x + last - sw);
            out.copy(x - sw, v, left);
            out.copy(x - sw, v - sh, left);
        });
    } else if (cols == 1) {
        const int y = wrap_scroll(colscroll[0], sh);
        for_each_scroll_run(rows, rowscroll, sh / rows, [&](int first, int last, int v) {
            v = wrap_scroll(v, sw);
            // The same with the axes exchanged: the row strips travel with the vertical scroll and
            // reappear one source height higher.
            const rectangle c = limit_y(area, y + first, y + last);
            out.copy(v, y, c);
            out.copy(v - sw, y, c);
            const rectangle up = limit_y(area, y + first - sh, y + last - sh);
            out.copy(v, y - sh, up);
            out.copy(v - sw, y - sh, up);
        });
    }
}

void copyrozbitmap(osd_bitmap *dest, const osd_bitmap *src, std::int32_t startx,
                   std::int32_t starty, std::int32_t incxx, std::int32_t incxy, std::int32_t incyx,
                   std::int32_t incyy, int wraparound, const rectangle *clip, int transparency,
                   std::uint32_t transparent_color, std::uint32_t priority)
{
    std::uint32_t pen;
    switch (transparency) {
    case TRANSPARENCY_NONE:
        // A value beyond the range of 8 and 16 bit pixels, so that no pixel of those depths counts
        // as transparent.
        pen = 0xffffffffu;
        break;
    case TRANSPARENCY_PEN:
        pen = transparent_color;
        break;
    case TRANSPARENCY_COLOR:
        if (!machine_pen(transparent_color, pen))
            return;
        break;
    default:
        ui_show_message("copyrozbitmap unsupported trans %02x", transparency);
        return;
    }

    const int o = Machine->orientation;
    rectangle area = clip ? orient_rect(*clip, o, dest->width, dest->height)
                          : rectangle{0, dest->width - 1, 0, dest->height - 1};
    if (!clip_to_bitmap(area, dest))
        return;

    // The 16.16 source position, in the source's screen coordinates, of the
    // destination's screen pixel (x, y): through game coordinates and back.
    auto source_at = [&](int x, int y, std::int64_t &cx, std::int64_t &cy) {
        // Screen to game coordinates undoes the orientation in reverse, flips first and then the
        // swap. The way back for the source position applies the swap first and the flips after
        // it.
        if (o & ORIENTATION_FLIP_Y)
            y = dest->height - 1 - y;
        if (o & ORIENTATION_FLIP_X)
            x = dest->width - 1 - x;
        if (o & ORIENTATION_SWAP_XY)
            std::swap(x, y);
        cx = startx + std::int64_t(x) * incxx + std::int64_t(y) * incyx;
        cy = starty + std::int64_t(x) * incxy + std::int64_t(y) * incyy;
        if (o & ORIENTATION_SWAP_XY)
            std::swap(cx, cy);
        // Mirrors a position including its fraction. For a width of 256, position 0 becomes
        // 0xffffff, whose pixel part is 255, the last column.
        if (o & ORIENTATION_FLIP_X)
            cx = (std::int64_t(src->width) << 16) - 1 - cx;
        if (o & ORIENTATION_FLIP_Y)
            cy = (std::int64_t(src->height) << 16) - 1 - cy;
    };

    roz_block b{};
    b.dest = dest;
    b.src = src;
    set_area(b, area);
    std::int64_t nx, ny;
    source_at(b.x, b.y, b.cx, b.cy);
    // The mapping is linear, so the difference between neighbouring pixels holds for the whole
    // area. Taking it from source_at covers every orientation without separate formulas.
    source_at(b.x + 1, b.y, nx, ny);
    b.cx_per_x = nx - b.cx;
    b.cy_per_x = ny - b.cy;
    source_at(b.x, b.y + 1, nx, ny);
    b.cx_per_y = nx - b.cx;
    b.cy_per_y = ny - b.cy;
    b.wrap = wraparound != 0;
    b.pen = pen;
    b.priority = std::uint8_t(priority);
    const bool pri = priority != 0 && priority_bitmap;
    with_pixel_type(dest->depth,
                    [&]<typename P>(P) { (pri ? roz_rows<P, true> : roz_rows<P, false>)(b); });
}

void fillbitmap(osd_bitmap *dest, std::uint32_t pen, const rectangle *clip)
{
    rectangle area = clip ? orient_rect(*clip, Machine->orientation, dest->width, dest->height)
                          : rectangle{0, dest->width - 1, 0, dest->height - 1};
    if (!clip_to_bitmap(area, dest))
        return;
    // The area is already clipped and in screen coordinates here, which is what gets marked as
    // changed.
    if (dirty_tracking())
        osd_mark_dirty(area.min_x, area.min_y, area.max_x, area.max_y);
    with_pixel_type(dest->depth, [&]<typename P>(P) { fill_rows<P>(dest, area, P(pen)); });
}
