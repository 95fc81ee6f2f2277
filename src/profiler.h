// The profiler: where the time of each frame goes, by category, measured
// with the ticker and shown on the screen while it is switched on. Code of
// other modules brackets its work with profiler_mark(category) and
// profiler_mark(PROFILER_END).
#pragma once
#include "osd_bitmap.h"

enum : int {
    PROFILER_END = -1,
    PROFILER_CPU1 = 0,   // 0-7: one per CPU; each mark counts a CPU switch
    PROFILER_MEMREAD = 8,
    PROFILER_MEMWRITE,
    PROFILER_VIDEO,
    PROFILER_DRAWGFX,
    PROFILER_COPYBITMAP,
    PROFILER_TILEMAP_UPDATE,
    PROFILER_TILEMAP_DRAW,
    PROFILER_BLIT,
    PROFILER_SOUND,
    PROFILER_MIXER,
    PROFILER_TIMER_CALLBACK,
    PROFILER_HISCORE,
    PROFILER_INPUT,
    PROFILER_EXTRA,
    PROFILER_USER1,
    PROFILER_USER2,
    PROFILER_USER3,
    PROFILER_USER4,
    PROFILER_PROFILER,
    PROFILER_IDLE,
    PROFILER_TOTAL
};

void profiler_start();
void profiler_stop();
// Starts charging the category (0..27), or ends the innermost mark (-1).
void profiler_mark(int category);
// Once per frame while on: the shares of the last six frames.
void profiler_show(osd_bitmap *bitmap);
