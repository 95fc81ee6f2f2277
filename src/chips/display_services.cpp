// Weak stand-ins for the display layer's services (see display_services.h).
#include "chips/display_services.h"

#include "xobu.h"

// Holds fallback storage for the dirty grid and the run counter, and splits a pen into 8-bit
// components by the machine's colour depth, treating a missing machine as 8-bit.
__attribute__((weak)) unsigned char dirty_grid[DIRTY_GRID_CELLS];
__attribute__((weak)) int vector_updates;

unsigned char provisional_pen_rgb[256][3];

__attribute__((weak)) void osd_get_pen(int pen, unsigned char *red, unsigned char *green,
                                       unsigned char *blue)
{
    const int depth = Machine ? Machine->color_depth : 8;
    const unsigned p = unsigned(pen);
    if (depth == 32) {
        *red = (p >> 16) & 0xff;
        *green = (p >> 8) & 0xff;
        *blue = p & 0xff;
    } else if (depth == 15 || depth == 16) {
        // Repeating the top bits below fills the whole range: 31 becomes 248 | 7 = 255, and 16
        // becomes 132.
        const auto five = [](unsigned v) { return static_cast<unsigned char>((v << 3) | (v >> 2)); };
        *red = five((p >> 10) & 0x1f);
        *green = five((p >> 5) & 0x1f);
        *blue = five(p & 0x1f);
    } else {
        *red = provisional_pen_rgb[p & 0xff][0];
        *green = provisional_pen_rgb[p & 0xff][1];
        *blue = provisional_pen_rgb[p & 0xff][2];
    }
}
