/*
 * Builds and releases the pixel bitmaps: one zeroed block holding the picture with a border on all
 * four sides, and a table of line pointers aimed past the left border, so that negative line and
 * column indexes reach border pixels.
 */
#include "osd_bitmap.h"

#include "osd_log.h"

#include <cstdlib>
#include <new>

osd_bitmap *osd_alloc_bitmap(int width, int height, int depth)
{
    int bytes_per_pixel;
    switch (depth) {
    case 8: bytes_per_pixel = 1; break;
    case 15: case 16: bytes_per_pixel = 2; break;
    case 32: bytes_per_pixel = 4; break;
    default:
        log_printf("osd_alloc_bitmap() unknown depth %d\n", depth);
        return nullptr;
    }
    if (width < 0 || height < 0)
        return nullptr;

    // The width is rounded up to a multiple of 8 before the borders are added: 321 becomes 328.
    const std::size_t line_pixels = ((std::size_t(width) + 7) & ~std::size_t(7)) + 2 * osd_bitmap_border;
    const std::size_t line_bytes = line_pixels * bytes_per_pixel;
    const std::size_t lines = std::size_t(height) + 2 * osd_bitmap_border;

    auto *bitmap = new (std::nothrow) osd_bitmap{};
    if (!bitmap)
        return nullptr;
    auto *pixels = static_cast<unsigned char *>(std::calloc(lines, line_bytes));
    auto **table = static_cast<unsigned char **>(std::malloc(lines * sizeof(unsigned char *)));
    // Either allocation may have failed alone; free accepts null, so both can be released here.
    if (!pixels || !table) {
        std::free(pixels);
        std::free(table);
        delete bitmap;
        return nullptr;
    }
    for (std::size_t i = 0; i < lines; i++)
        table[i] = pixels + i * line_bytes + osd_bitmap_border * bytes_per_pixel;

    bitmap->width = width;
    bitmap->height = height;
    bitmap->depth = depth;
    bitmap->_private = pixels;
    // The stored pointer lies inside the table, so osd_free_bitmap must step back by the same
    // border before freeing it.
    bitmap->line = table + osd_bitmap_border;
    return bitmap;
}

void osd_free_bitmap(osd_bitmap *bitmap)
{
    if (!bitmap)
        return;
    std::free(bitmap->line - osd_bitmap_border);
    std::free(bitmap->_private);
    delete bitmap;
}
