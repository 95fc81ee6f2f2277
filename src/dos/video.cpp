// Provisional display: accepts every frame and shows nothing, as a headless
// machine would. The display layer replaces these bodies.
#include "dos/video.h"

#include "dos/log.h"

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
