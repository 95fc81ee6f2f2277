// The profiler display: time shares of the emulation's parts, shown on the
// screen while it is switched on.
#pragma once
#include "dos/bitmap.h"

void profiler_start();
void profiler_stop();
void profiler_show(osd_bitmap *bitmap);
