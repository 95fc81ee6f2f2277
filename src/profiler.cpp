// Provisional profiler: nothing is measured or drawn until the profiler is
// built.
#include "profiler.h"

void profiler_start() {}
void profiler_stop() {}
void profiler_show(osd_bitmap *) {}
