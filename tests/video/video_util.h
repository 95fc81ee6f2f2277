// Helpers of the video tests: owned bitmaps, pixel access at any depth,
// guard values around the visible area, the orientation as a plain
// coordinate map, and a machine set up for drawing.
#pragma once
#include "osd_bitmap.h"
#include "drawgfx.h"
#include "pixel.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace video_test {

struct bitmap_deleter {
    void operator()(osd_bitmap *b) const { osd_free_bitmap(b); }
};
using bitmap_ptr = std::unique_ptr<osd_bitmap, bitmap_deleter>;

inline bitmap_ptr make_bitmap(int width, int height, int depth)
{
    bitmap_ptr b(osd_alloc_bitmap(width, height, depth));
    EXPECT_NE(b, nullptr);
    return b;
}

inline int bytes_per_pixel(int depth) { return depth == 8 ? 1 : depth == 32 ? 4 : 2; }

inline std::uint32_t depth_mask(int depth)
{
    return depth == 8 ? 0xffu : depth == 32 ? 0xffffffffu : 0xffffu;
}

// Pixel (x, y) of the stored bitmap; x and y may lie in the border.
inline std::uint32_t get_pixel(const osd_bitmap *b, int x, int y)
{
    const unsigned char *p = b->line[y] + x * bytes_per_pixel(b->depth);
    switch (b->depth) {
    case 8: return *p;
    case 32: { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
    default: { std::uint16_t v; std::memcpy(&v, p, 2); return v; }
    }
}

inline void set_pixel(osd_bitmap *b, int x, int y, std::uint32_t v)
{
    unsigned char *p = b->line[y] + x * bytes_per_pixel(b->depth);
    switch (b->depth) {
    case 8: *p = std::uint8_t(v); break;
    case 32: std::memcpy(p, &v, 4); break;
    default: { const std::uint16_t w = std::uint16_t(v); std::memcpy(p, &w, 2); break; }
    }
}

// Pixels per stored line, border included.
inline int line_pixels(const osd_bitmap *b)
{
    return int((b->line[1] - b->line[0]) / bytes_per_pixel(b->depth));
}

inline bool in_border(const osd_bitmap *b, int x, int y)
{
    return x < 0 || y < 0 || x >= b->width || y >= b->height;
}

inline constexpr std::uint32_t guard_value = 0xa5c3e7d1u;

// Fills every border pixel with the guard value.
inline void guard_border(osd_bitmap *b)
{
    for (int y = -osd_bitmap_border; y < b->height + osd_bitmap_border; y++)
        for (int x = -osd_bitmap_border; x < line_pixels(b) - osd_bitmap_border; x++)
            if (in_border(b, x, y))
                set_pixel(b, x, y, guard_value);
}

inline bool border_intact(const osd_bitmap *b)
{
    const std::uint32_t want = guard_value & depth_mask(b->depth);
    for (int y = -osd_bitmap_border; y < b->height + osd_bitmap_border; y++)
        for (int x = -osd_bitmap_border; x < line_pixels(b) - osd_bitmap_border; x++)
            if (in_border(b, x, y) && get_pixel(b, x, y) != want)
                return false;
    return true;
}

// The visible pixels, row by row.
inline std::vector<std::uint32_t> snapshot(const osd_bitmap *b)
{
    std::vector<std::uint32_t> v;
    v.reserve(std::size_t(b->width) * b->height);
    for (int y = 0; y < b->height; y++)
        for (int x = 0; x < b->width; x++)
            v.push_back(get_pixel(b, x, y));
    return v;
}

inline void fill_random(osd_bitmap *b, std::mt19937 &rng, std::uint32_t limit)
{
    for (int y = 0; y < b->height; y++)
        for (int x = 0; x < b->width; x++)
            set_pixel(b, x, y, std::uint32_t(rng() % (std::uint64_t(limit) + 1)));
}

// The stored position of game pixel (x, y) on a bitmap stored width x height:
// swap, then flip x, then flip y.
inline std::pair<int, int> to_screen(int orientation, int width, int height, int x, int y)
{
    if (orientation & ORIENTATION_SWAP_XY)
        std::swap(x, y);
    if (orientation & ORIENTATION_FLIP_X)
        x = width - 1 - x;
    if (orientation & ORIENTATION_FLIP_Y)
        y = height - 1 - y;
    return {x, y};
}

// The game position of stored pixel (x, y).
inline std::pair<int, int> to_game(int orientation, int width, int height, int x, int y)
{
    if (orientation & ORIENTATION_FLIP_Y)
        y = height - 1 - y;
    if (orientation & ORIENTATION_FLIP_X)
        x = width - 1 - x;
    if (orientation & ORIENTATION_SWAP_XY)
        std::swap(x, y);
    return {x, y};
}

// A bitmap's size in game coordinates.
inline std::pair<int, int> game_size(int orientation, const osd_bitmap *b)
{
    if (orientation & ORIENTATION_SWAP_XY)
        return {b->height, b->width};
    return {b->width, b->height};
}

inline bool inside(const rectangle &r, int x, int y)
{
    return x >= r.min_x && x <= r.max_x && y >= r.min_y && y <= r.max_y;
}

// Resets the machine record to a drawing machine of the given depth and
// orientation before each test, and clears it after.
class VideoTest : public testing::Test {
protected:
    machine_driver driver{};

    void SetUp() override
    {
        *Machine = machine_record{};
        driver.total_colors = 64;
        Machine->drv = &driver;
        set_machine(16, 0);
    }
    void TearDown() override { *Machine = machine_record{}; }

    void set_machine(int depth, int orientation)
    {
        Machine->color_depth = depth;
        Machine->orientation = orientation;
        set_pixel_functions();
    }
};

} // namespace video_test
