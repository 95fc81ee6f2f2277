// Off-screen bitmaps: every osd_bitmap of the program is made by
// osd_alloc_bitmap.
#pragma once

// A clipping rectangle; all four bounds are inclusive.
struct rectangle {
    int min_x, max_x, min_y, max_y;
};

// A bitmap of 8, 15, 16 or 32 bits per pixel with a 16-pixel border on every
// side. line[y] points at the first visible pixel of line y; entries -16 to
// height + 15 are valid, so drawing up to 16 pixels outside stays inside.
struct osd_bitmap {
    int width, height;   // visible size in pixels
    int depth;           // 8, 15, 16 or 32
    void *_private;      // start of the pixel memory, owned by the bitmap
    unsigned char **line;  // entry of visible line 0 in the line table
};

inline constexpr int osd_bitmap_border = 16;

// The new bitmap, cleared to 0, or null for a bad depth or a failed allocation.
osd_bitmap *osd_alloc_bitmap(int width, int height, int depth);

// Frees the line table, the pixels and the header of a bitmap made above.
void osd_free_bitmap(osd_bitmap *bitmap);

// Typed line access: pixel x of line y of a bitmap of that pixel type.
template <typename Pixel>
inline Pixel *bitmap_line(const osd_bitmap *b, int y)
{
    return reinterpret_cast<Pixel *>(b->line[y]);
}
