// The display: mode setting, the per-frame update, frame skipping, the dirty
// grid and the visible area.
#pragma once
#include "dos/bitmap.h"

#include <cstdint>

int osd_create_display(int width, int height, int depth, int fps, int attributes, int orientation);
void osd_close_display();
void osd_update_frame(osd_bitmap *bitmap, osd_bitmap *debug_bitmap, std::uint32_t led_status);
int osd_skip_this_frame();
void osd_set_visible_area(int min_x, int max_x, int min_y, int max_y);
void osd_mark_dirty(int min_x, int min_y, int max_x, int max_y);
void osd_save_snapshot(osd_bitmap *bitmap);
