// The beam of a display: where it is at a moment of the fine clock, given a
// dot clock and the frame's totals, display ends and vertical retrace.
#pragma once
#include "pc/clock.h"

namespace pc {

struct raster_timing {
    long long dot_clock_hz = 0;  // 0: no valid timing
    int htotal = 0;              // dots per line
    int hdisplay = 0;            // dots of a line with display enable on
    int vtotal = 0;              // lines per frame
    int vdisplay = 0;            // lines with display enable on
    int vretrace_start = 0;      // first line of the vertical retrace
    int vretrace_end = 0;        // first line after it
    bool valid() const
    {
        return dot_clock_hz > 0 && htotal > 0 && vtotal > 0 && hdisplay <= htotal && vdisplay <= vtotal;
    }
};

// Input status 1 bits: 0x01 display enable off (any blanking), 0x08 in
// vertical retrace. `origin` is the clock reading at which the frame began.
// Without a valid timing both bits flip on every read, so waits still end.
int raster_status(const raster_timing &t, uclock_t origin, uclock_t now);

// The first clock reading at or after `now` at which a vertical retrace
// begins (`now` itself without a valid timing).
uclock_t raster_next_retrace(const raster_timing &t, uclock_t origin, uclock_t now);

}  // namespace pc
