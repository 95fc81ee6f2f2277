// The display as the core uses it: its creation for a game, the per-frame
// update and frame skipping, the visible area and the dirty grid, the pens,
// gamma and brightness, pause, and snapshots.
#pragma once
#include "osd_bitmap.h"

#include <cstdint>

int osd_create_display(int width, int height, int depth, int fps, int attributes, int orientation);
void osd_close_display();
void osd_update_frame(osd_bitmap *bitmap, osd_bitmap *debug_bitmap, std::uint32_t led_status);
int osd_skip_this_frame();
// Vector-generator runs since the frame update last showed the count.
extern int vector_updates;
void osd_set_visible_area(int min_x, int max_x, int min_y, int max_y);
void osd_mark_dirty(int min_x, int min_y, int max_x, int max_y);
void osd_save_snapshot(osd_bitmap *bitmap);

// The dirty grid of the display, one byte per 16x16 cell of the screen;
// osd_mark_dirty marks the cells of the shown area that a bitmap rectangle
// touches, and the vector layer marks the cells it draws in. Grid geometry:
// 256 cells a row, 39 rows (624 lines).
extern unsigned char dirty_grid[10000];
inline constexpr int dirty_grid_columns = 256;
inline constexpr int dirty_grid_rows = 39;

int osd_allocate_colors(unsigned total, const std::uint8_t *palette, std::uint32_t *pens, int modifiable,
                        const std::uint8_t *debug_palette, std::uint32_t *debug_pens);
void osd_modify_pen(int pen, unsigned char red, unsigned char green, unsigned char blue);
void osd_get_pen(int pen, unsigned char *red, unsigned char *green, unsigned char *blue);
void osd_set_gamma(float gamma);
float osd_get_gamma();
void osd_set_brightness(int percent);
int osd_get_brightness();
void osd_pause(int paused);
void osd_debugger_focus(int debugger);

// Whether the display is shown in a window. A run without one (headless)
// has no keyboard either.
bool osd_display_shown();
