// The display's settings and state: what the options reader fills, the
// geometry, the colours and the frame counts behind the services of
// osd_video.h.
#pragma once
#include "osd_bitmap.h"
#include "osd_video.h"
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

// ---- display state, geometry and colours ---------------------------------

extern int video_depth;        // 8, 16 or 32 (15 is held as 16)
extern int video_attributes, video_orientation;
extern int show_debugger, display_created;
extern int gfx_xoffset, gfx_yoffset;       // where the image starts on the screen (x a multiple of 8)
extern int xmultiply, ymultiply;           // 1-4 across, 1-3 down
extern int gfx_display_columns, gfx_display_lines;
extern int max_skipcolumns, max_skiplines;
extern int total_pens;
extern std::uint8_t *current_palette;      // 3 bytes a pen
extern int *dirtycolor;                    // 1 = upload pending
extern int dirtypalette;
extern int modifiable_palette;
extern int brightness;                     // percent
extern float pause_dim;
extern int use_lookup;                     // 16-bit pens shown through palette_16bit_lookup
extern std::uint32_t ui_pens[4];           // the UI font's colours: black, white, white, black
extern std::uint32_t debug_pens_out[16];

// Moves the shown part of a larger area by dx columns and dy lines within
// its limits, tells the user interface the new area and redraws it all.
void pan_display(int dx, int dy);

// The geometry for a visible area (debug: the debugger's bitmap, unscaled).
void set_visible_area_geometry(int min_x, int max_x, int min_y, int max_y, int debug);
// Pixels of the screen line that the picture is laid out over and drawn
// into, for a mode `mode_width` wide: the 15.75 kHz SVGA driver's line for
// it (the generic driver shows twice the mode's width), else the mode's.
int screen_line_width(int mode_width);

// The per-frame pen upload: the changed pens to the DAC (8 bits) or into
// palette_16bit_lookup (16 bits).
void update_palette();

// Frame counts for the average printed when the display closes.
extern int frames_displayed;
extern std::uint64_t start_time, end_time;
