// Single pixels, boxes and dirty rectangles in game coordinates, through four
// pointers chosen for the machine's depth, orientation and dirty tracking;
// and the light-gun crosshair.
#pragma once
#include "osd_bitmap.h"

#include <array>
#include <cstdint>

using plot_pixel_proc = void (*)(osd_bitmap *bitmap, int x, int y, std::uint32_t pen);
using read_pixel_proc = std::uint32_t (*)(osd_bitmap *bitmap, int x, int y);
using plot_box_proc = void (*)(osd_bitmap *bitmap, int x, int y, int width, int height,
                               std::uint32_t pen);
using mark_dirty_proc = void (*)(int min_x, int min_y, int max_x, int max_y);

// One entry of pixel_function_table; its row says which member it holds.
union pixel_function {
    plot_pixel_proc plot;
    read_pixel_proc read;
    plot_box_proc box;
    mark_dirty_proc dirty;

    constexpr pixel_function() : plot(nullptr) {}
    constexpr pixel_function(plot_pixel_proc f) : plot(f) {}
    constexpr pixel_function(read_pixel_proc f) : read(f) {}
    constexpr pixel_function(plot_box_proc f) : box(f) {}
    constexpr pixel_function(mark_dirty_proc f) : dirty(f) {}
};

// Rows of pixel_function_table; the column is the orientation 0-7.
enum : int {
    PIXEL_ROW_PLOT8 = 0,          // plot_pixel, 8-bit; the next row also marks dirty
    PIXEL_ROW_PLOT16 = 2,         // 15/16-bit
    PIXEL_ROW_PLOT32 = 4,         // 32-bit
    PIXEL_ROW_READ8 = 6,          // read_pixel
    PIXEL_ROW_READ16 = 7,
    PIXEL_ROW_READ32 = 8,
    PIXEL_ROW_BOX8 = 9,           // plot_box; the next row also marks dirty
    PIXEL_ROW_BOX16 = 11,
    PIXEL_ROW_BOX32 = 13,
    PIXEL_ROW_MARK_DIRTY = 15,    // a game rectangle to osd_mark_dirty
    PIXEL_ROWS = 16
};

extern const std::array<std::array<pixel_function, 8>, PIXEL_ROWS> pixel_function_table;

// Valid after the first set_pixel_functions.
extern plot_pixel_proc plot_pixel;
extern read_pixel_proc read_pixel;
extern plot_box_proc plot_box;
extern mark_dirty_proc flag_dirty;

// Chooses the four pointers for the machine's depth and orientation and
// marks the raw transparency modes.
void set_pixel_functions();

// Five pixels on each side of (x, y), inside clip, in the font's pen 1.
void draw_crosshair(osd_bitmap *bitmap, int x, int y, const rectangle &clip);

// plot_pixel into both bitmaps.
void plot_pixel_both(osd_bitmap *first, osd_bitmap *second, int x, int y, std::uint32_t pen);
