// What the vector display and the vector generators use of the display layer:
// the read-back of a pen's colour, the grid of dirty 16x16-pixel cells the
// display redraws, and the count of vector-generator runs it shows.
//
// Until the display layer defines them, display_services.cpp provides weak
// stand-ins: the display's own definitions replace them at link time.
#pragma once
#include <cstdint>

// One byte per 16x16-pixel cell of the game bitmap, 256 cells per grid row:
// cell (x / 16, y / 16) is byte (y / 16) * 256 + x / 16; 1 = changed.
inline constexpr int DIRTY_GRID_CELLS = 10000;
inline constexpr int DIRTY_GRID_ROW = 256;
extern unsigned char dirty_grid[DIRTY_GRID_CELLS];

// The 8-bit red, green and blue of a pen as the display shows it.
void osd_get_pen(int pen, unsigned char *red, unsigned char *green, unsigned char *blue);

// Vector-generator runs since the display last showed the count.
extern int vector_updates;

// The stand-in's colours of the 8-bit pens (the display keeps its own
// palette once it defines osd_get_pen); 15/16-bit pens are read as 5-5-5 and
// 32-bit pens as 8-8-8 direct colour.
extern unsigned char provisional_pen_rgb[256][3];
