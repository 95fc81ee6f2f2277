/*
 * Draws and reads pixels and boxes given in game coordinates on bitmaps laid out in screen
 * orientation. Templates are instantiated for pixel type, dirty marking and orientation into
 * pixel_function_table, so the drawing routines test none of these at run time.
 * set_pixel_functions picks one entry per operation for the four global pointers, which are null
 * before its first call and must be chosen again when depth, orientation or dirty tracking
 * changes. The crosshair and the two-bitmap plot go through plot_pixel and follow the same choice.
 */
#include "pixel.h"

#include "osd_video.h"
#include "drawgfx.h"
#include "drawrules.h"
#include "orientation.h"
#include "xobu.h"

#include <algorithm>
#include <array>
#include <utility>

plot_pixel_proc plot_pixel;
read_pixel_proc read_pixel;
plot_box_proc plot_box;
mark_dirty_proc flag_dirty;

namespace {

// The screen position of game pixel (x, y) on a bitmap, under orientation O.
template <int O>
inline void orient_point(const osd_bitmap *b, int &x, int &y)
{
    // The swap comes first because the flips work on screen axes and the bitmap's stored size.
    // With swap and flip X on a bitmap 320 wide, (10, 20) becomes (20, 10), then (299, 10).
    if constexpr ((O & ORIENTATION_SWAP_XY) != 0)
        std::swap(x, y);
    if constexpr ((O & ORIENTATION_FLIP_X) != 0)
        x = b->width - 1 - x;
    if constexpr ((O & ORIENTATION_FLIP_Y) != 0)
        y = b->height - 1 - y;
}

template <typename P, bool Dirty, int O>
void plot_pixel_o(osd_bitmap *b, int x, int y, std::uint32_t pen)
{
    orient_point<O>(b, x, y);
    // No clipping is done: the caller must keep the point inside the bitmap. The pen is cut to the
    // pixel type.
    bitmap_line<P>(b, y)[x] = P(pen);
    if constexpr (Dirty)
        osd_mark_dirty(x, y, x, y);
}

template <typename P, int O>
std::uint32_t read_pixel_o(osd_bitmap *b, int x, int y)
{
    orient_point<O>(b, x, y);
    return bitmap_line<P>(b, y)[x];
}

template <typename P, bool Dirty, int O>
void plot_box_o(osd_bitmap *b, int x, int y, int width, int height, std::uint32_t pen)
{
    if constexpr ((O & ORIENTATION_SWAP_XY) != 0) {
        std::swap(x, y);
        std::swap(width, height);
    }
    // A flip turns the box's far edge into its near one: on a width of 320, a box at 10 of width 5
    // starts at 320 - 10 - 5 = 305.
    if constexpr ((O & ORIENTATION_FLIP_X) != 0)
        x = b->width - x - width;
    if constexpr ((O & ORIENTATION_FLIP_Y) != 0)
        y = b->height - y - height;
    for (int row = y; row < y + height; row++)
        std::fill_n(bitmap_line<P>(b, row) + x, std::max(width, 0), P(pen));
    if constexpr (Dirty)
        osd_mark_dirty(x, y, x + width - 1, y + height - 1);
}

template <int O>
void mark_dirty_o(int min_x, int min_y, int max_x, int max_y)
{
    // No bitmap is passed, so the flips use the screen bitmap's size; the rectangle's fields are
    // ordered min_x, max_x, min_y, max_y.
    const osd_bitmap *screen = Machine->screen_bitmap;
    const rectangle r = orient_rect({min_x, max_x, min_y, max_y}, O, screen->width, screen->height);
    osd_mark_dirty(r.min_x, r.min_y, r.max_x, r.max_y);
}

// One table row: make.template operator()<O>() for the orientations 0-7.
constexpr auto orientation_row(auto make)
{
    // The array position equals the orientation value, and the pointer's type selects the union
    // member that gets filled.
    return [&]<int... O>(std::integer_sequence<int, O...>) {
        return std::array<pixel_function, 8>{pixel_function(make.template operator()<O>())...};
    }(std::make_integer_sequence<int, 8>{});
}

template <typename P, bool Dirty>
constexpr auto plot_pixels()
{
    return orientation_row([]<int O>() { return plot_pixel_o<P, Dirty, O>; });
}

template <typename P>
constexpr auto read_pixels()
{
    return orientation_row([]<int O>() { return read_pixel_o<P, O>; });
}

template <typename P, bool Dirty>
constexpr auto plot_boxes()
{
    return orientation_row([]<int O>() { return plot_box_o<P, Dirty, O>; });
}

constexpr auto mark_dirties()
{
    return orientation_row([]<int O>() { return mark_dirty_o<O>; });
}

} // namespace

// The order must match the PIXEL_ROW_ constants, with each plain row directly before its
// dirty-marking twin: 16-bit plotting with dirty marking is row 2 + 1 = 3.
const std::array<std::array<pixel_function, 8>, PIXEL_ROWS> pixel_function_table = {
    plot_pixels<std::uint8_t, false>(),  plot_pixels<std::uint8_t, true>(),
    plot_pixels<std::uint16_t, false>(), plot_pixels<std::uint16_t, true>(),
    plot_pixels<std::uint32_t, false>(), plot_pixels<std::uint32_t, true>(),
    read_pixels<std::uint8_t>(),         read_pixels<std::uint16_t>(),
    read_pixels<std::uint32_t>(),        plot_boxes<std::uint8_t, false>(),
    plot_boxes<std::uint8_t, true>(),    plot_boxes<std::uint16_t, false>(),
    plot_boxes<std::uint16_t, true>(),   plot_boxes<std::uint32_t, false>(),
    plot_boxes<std::uint32_t, true>(),   mark_dirties(),
};

void set_pixel_functions()
{
    const int o = Machine->orientation & ORIENTATION_MASK;
    const bool dirty = draw_rules::dirty_tracking();
    int plot_row = PIXEL_ROW_PLOT32, read_row = PIXEL_ROW_READ32, box_row = PIXEL_ROW_BOX32;
    if (Machine->color_depth == 8) {
        plot_row = PIXEL_ROW_PLOT8;
        read_row = PIXEL_ROW_READ8;
        box_row = PIXEL_ROW_BOX8;
    } else if (Machine->color_depth == 15 || Machine->color_depth == 16) {
        plot_row = PIXEL_ROW_PLOT16;
        read_row = PIXEL_ROW_READ16;
        box_row = PIXEL_ROW_BOX16;
    }
    // The member read must be the one its row was built with, since the union holds a single
    // pointer.
    flag_dirty = pixel_function_table[PIXEL_ROW_MARK_DIRTY][o].dirty;
    read_pixel = pixel_function_table[read_row][o].read;
    plot_pixel = pixel_function_table[plot_row + dirty][o].plot;
    plot_box = pixel_function_table[box_row + dirty][o].box;

    for (int mode : {TRANSPARENCY_NONE_RAW, TRANSPARENCY_PEN_RAW, TRANSPARENCY_PENS_RAW,
                     TRANSPARENCY_PEN_TABLE_RAW, TRANSPARENCY_BLEND_RAW})
        raw_mode_flags[mode] = 1;
}

void draw_crosshair(osd_bitmap *bitmap, int x, int y, const rectangle &clip)
{
    const gfx_element *font = Machine->ui_font;
    if (!font || !font->colortable)
        return;
    const std::uint32_t pen = font->colortable[1];
    auto inside = [&](int px, int py) {
        return px >= clip.min_x && px <= clip.max_x && py >= clip.min_y && py <= clip.max_y;
    };
    // Starting at 1 leaves the centre pixel unpainted. The clip test is in game coordinates,
    // before plot_pixel applies the orientation.
    for (int i = 1; i <= 5; i++) {
        const int points[4][2] = {{x + i, y}, {x - i, y}, {x, y + i}, {x, y - i}};
        for (const auto &p : points)
            if (inside(p[0], p[1]))
                plot_pixel(bitmap, p[0], p[1], pen);
    }
}

void plot_pixel_both(osd_bitmap *first, osd_bitmap *second, int x, int y, std::uint32_t pen)
{
    // Both bitmaps need the pixel size plot_pixel was chosen for.
    plot_pixel(first, x, y, pen);
    plot_pixel(second, x, y, pen);
}
