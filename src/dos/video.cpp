// Provisional display: accepts every frame and shows nothing, as a headless
// machine would. The display layer replaces these bodies.
#include "dos/video.h"

#include "dos/dispmode.h"
#include "dos/log.h"

int use_scanlines = 1, use_stretch = 1;
int video_sync = 0, wait_vsync = 0, use_triplebuf = 0, use_tweaked = 0;
int gfx_mode = GFX_VESA3;
int use_mmx = -1, use_dirty = -1;
int vgafreq = -1;
int always_synced = 0;
int skiplines = 0, skipcolumns = 0;
float gamma_correction = 1.0f;
int frameskip = 0, autoframeskip = 1;
int gfx_width = 0, gfx_height = 0;
int monitor_type = MONITOR_TYPE_STANDARD;
int center_x = 0, center_y = 0;
int wait_interlace = 0;

const char *const tweaked_mode_names[tweaked_mode_count] = {
    "224x288", "240x256", "256x240", "256x256", "256x256_hor", "288x224", "240x320",
    "320x240", "336x240", "384x224", "384x240", "384x256",
    "224x288arc", "288x224arc", "256x240arc", "256x256arc", "320x240arc", "320x256arc",
    "352x240arc", "352x256arc", "368x224arc", "368x240arc", "368x256arc", "512x224arc",
    "512x256arc", "512x448arc", "512x512arc", "640x480arc",
};
tweaked_adjustment tweaked_adjustments[tweaked_mode_count];

// Provisional: no pens are kept yet, so none need sending again.
void mark_all_pens_dirty() {}

int osd_create_display(int, int, int, int, int, int) { return 0; }
void osd_close_display() {}
void osd_update_frame(osd_bitmap *, osd_bitmap *, std::uint32_t) {}
int osd_skip_this_frame() { return 0; }
void osd_set_visible_area(int min_x, int max_x, int min_y, int max_y)
{
    log_printf("set visible area %d-%d %d-%d\n", min_x, max_x, min_y, max_y);
}
void osd_mark_dirty(int, int, int, int) {}
void osd_save_snapshot(osd_bitmap *) {}
