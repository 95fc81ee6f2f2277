/*
 * Checks the memory layout of bitmaps from osd_alloc_bitmap by comparing the line pointers with
 * the raw allocation in _private. The expected layout has 16 extra pixels on each side, added
 * after the width is rounded up to a multiple of 8. The helpers recompute that geometry from the
 * bitmap's own fields, and the tests use them to look for nonzero bytes after allocation and after
 * drawing.
 */
#include "osd_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

int bytes_per_pixel(int depth) { return depth == 32 ? 4 : depth == 8 ? 1 : 2; }

// Every byte of the allocation outside the visible area.
bool border_is_clear(const osd_bitmap *b)
{
    const int bpp = bytes_per_pixel(b->depth);
    // Width 21 rounds up to 24, and the border makes it 56 pixels, so a line takes 224 bytes at
    // depth 32.
    const int line_bytes = (((b->width + 7) & ~7) + 32) * bpp;
    const auto *base = static_cast<const std::uint8_t *>(b->_private);
    for (int y = -16; y < b->height + 16; y++)
        for (int x = -16; x < line_bytes / bpp - 16; x++) {
            // The rounding pixels count as border too: at width 21, columns 21 to 39 must be zero.
            bool inside = y >= 0 && y < b->height && x >= 0 && x < b->width;
            if (inside)
                continue;
            const std::uint8_t *p = base + (y + 16) * line_bytes + (x + 16) * bpp;
            for (int i = 0; i < bpp; i++)
                if (p[i] != 0)
                    return false;
        }
    return true;
}

} // namespace

TEST(OsdAllocBitmap, GeometryAtEveryDepth)
{
    struct Case { int w, h, depth, line_bytes; } cases[] = {
        {1, 1, 8, 40}, {320, 240, 16, 704}, {320, 240, 15, 704}, {33, 7, 32, (40 + 32) * 4}, {384, 224, 8, 416},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.depth);
        osd_bitmap *b = osd_alloc_bitmap(c.w, c.h, c.depth);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->width, c.w);
        EXPECT_EQ(b->height, c.h);
        EXPECT_EQ(b->depth, c.depth);
        const auto *base = static_cast<const std::uint8_t *>(b->_private);
        const int bpp = bytes_per_pixel(c.depth);
        // Line pointers -16 .. height+15, each one line apart, 16 pixels in.
        for (int y = -16; y < c.h + 16; y++)
            EXPECT_EQ(b->line[y], base + (y + 16) * c.line_bytes + 16 * bpp) << "line " << y;
        EXPECT_TRUE(border_is_clear(b));
        osd_free_bitmap(b);
    }
}

TEST(OsdAllocBitmap, DrawingInsideLeavesTheBorderUntouched)
{
    for (int depth : {8, 15, 16, 32}) {
        SCOPED_TRACE(depth);
        osd_bitmap *b = osd_alloc_bitmap(21, 13, depth);
        ASSERT_NE(b, nullptr);
        for (int y = 0; y < b->height; y++)
            std::memset(b->line[y], 0xff, std::size_t(b->width) * bytes_per_pixel(depth));
        // Has to run before the two writes below, which put nonzero bytes into the border on
        // purpose.
        EXPECT_TRUE(border_is_clear(b));
        // Up to 16 pixels outside on every side is still inside the allocation.
        b->line[-16][-16 * bytes_per_pixel(depth)] = 1;
        b->line[b->height + 15][(b->width + 15) * bytes_per_pixel(depth)] = 1;
        osd_free_bitmap(b);
    }
}

TEST(OsdAllocBitmap, UnknownDepthGivesNull)
{
    for (int depth : {0, 1, 4, 24, 64})
        EXPECT_EQ(osd_alloc_bitmap(16, 16, depth), nullptr) << depth;
}
