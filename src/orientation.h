// Game coordinates to screen coordinates. Bitmaps are stored in screen
// orientation; the drawing operations take game coordinates and transform
// them by the machine orientation: swap x/y first, then flip x, then flip y
// (flips mirror within the stored bitmap's size).
#pragma once
#include "osd_bitmap.h"
#include "driver.h"

#include <utility>

inline void swap_rect_axes(rectangle &r)
{
    std::swap(r.min_x, r.min_y);
    std::swap(r.max_x, r.max_y);
}

inline void mirror_rect_x(rectangle &r, int width)
{
    const int min_x = width - 1 - r.max_x;
    r.max_x = width - 1 - r.min_x;
    r.min_x = min_x;
}

inline void mirror_rect_y(rectangle &r, int height)
{
    const int min_y = height - 1 - r.max_y;
    r.max_y = height - 1 - r.min_y;
    r.min_y = min_y;
}

// The rectangle in screen coordinates of a bitmap width x height (stored).
inline rectangle orient_rect(rectangle r, int orientation, int width, int height)
{
    if (orientation & ORIENTATION_SWAP_XY)
        swap_rect_axes(r);
    if (orientation & ORIENTATION_FLIP_X)
        mirror_rect_x(r, width);
    if (orientation & ORIENTATION_FLIP_Y)
        mirror_rect_y(r, height);
    return r;
}

// Limits r to the bitmap; false when nothing is left.
inline bool clip_to_bitmap(rectangle &r, const osd_bitmap *b)
{
    if (r.min_x < 0) r.min_x = 0;
    if (r.min_y < 0) r.min_y = 0;
    if (r.max_x > b->width - 1) r.max_x = b->width - 1;
    if (r.max_y > b->height - 1) r.max_y = b->height - 1;
    return r.min_x <= r.max_x && r.min_y <= r.max_y;
}

// Limits r to another rectangle too when one is given.
inline bool clip_area(rectangle &r, const osd_bitmap *b, const rectangle *clip)
{
    if (clip) {
        if (r.min_x < clip->min_x) r.min_x = clip->min_x;
        if (r.min_y < clip->min_y) r.min_y = clip->min_y;
        if (r.max_x > clip->max_x) r.max_x = clip->max_x;
        if (r.max_y > clip->max_y) r.max_y = clip->max_y;
    }
    return clip_to_bitmap(r, b);
}
