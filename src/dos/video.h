// The display: mode setting, the per-frame update, frame skipping, the dirty
// grid and the visible area.
#pragma once
#include "dos/bitmap.h"
#include "pc/vesa_ids.h"

#include <cstdint>

// Display settings, filled by the options reader before the game starts.
extern int use_scanlines, use_stretch;
extern int video_sync, wait_vsync, use_triplebuf, use_tweaked;
extern int gfx_mode;                 // Allegro VESA driver: VESA1, VESA2B, VESA2L or VESA3
extern int use_mmx, use_dirty;       // 1, 0 or -1 (automatic)
extern int vgafreq;
extern int always_synced;
extern int skiplines, skipcolumns;
extern float gamma_correction;       // 0.5-2.0
extern int frameskip, autoframeskip;
extern int gfx_width, gfx_height;    // 0: chosen by the display
extern int monitor_type;             // MONITOR_TYPE_*
extern int center_x, center_y;
extern int wait_interlace;

enum : int { MONITOR_TYPE_STANDARD = 0, MONITOR_TYPE_NTSC = 1, MONITOR_TYPE_PAL = 2, MONITOR_TYPE_ARCADE = 3 };

// Horizontal and vertical adjustments (low byte each) of the tweaked modes,
// "arc" modes being the 15.75 kHz arcade-monitor ones; same order as
// tweaked_mode_names.
inline constexpr int tweaked_mode_count = 28;
extern const char *const tweaked_mode_names[tweaked_mode_count];
struct tweaked_adjustment {
    int h, v;
};
extern tweaked_adjustment tweaked_adjustments[tweaked_mode_count];
// Their defaults, in the same order.
inline constexpr tweaked_adjustment tweaked_defaults[tweaked_mode_count] = {
    {95, 84}, {103, 35}, {85, 67}, {108, 35}, {85, 96}, {95, 12}, {90, 140},
    {95, 12}, {95, 12}, {108, 12}, {108, 12}, {108, 35},
    {93, 56}, {93, 9}, {93, 9}, {93, 23}, {105, 9}, {105, 23},
    {106, 9}, {106, 23}, {106, 9}, {106, 9}, {106, 23}, {191, 9},
    {191, 23}, {191, 9}, {191, 23}, {193, 9},
};

int osd_create_display(int width, int height, int depth, int fps, int attributes, int orientation);
void osd_close_display();
void osd_update_frame(osd_bitmap *bitmap, osd_bitmap *debug_bitmap, std::uint32_t led_status);
int osd_skip_this_frame();
void osd_set_visible_area(int min_x, int max_x, int min_y, int max_y);
void osd_mark_dirty(int min_x, int min_y, int max_x, int max_y);
void osd_save_snapshot(osd_bitmap *bitmap);
