/*
 * Turns clock readings into a dot count since the frame origin and works out the beam position
 * from it. Nothing advances between calls, so the same valid timing and readings give the same
 * answer.
 */
#include "pc/raster.h"

namespace pc {

using wide = __int128;

// Dots since `origin`, exact: ticks x dot clock / ticks per second.
static wide dots_at(const raster_timing &t, uclock_t origin, uclock_t now)
{
    // The multiplication is done in 128 bits and before the division, so long running times
    // neither overflow nor lose fractions of a dot.
    return wide(now - origin) * t.dot_clock_hz / UCLOCKS_PER_SEC;
}

int raster_status(const raster_timing &t, uclock_t origin, uclock_t now)
{
    if (!t.valid()) {
        static bool phase = false;
        phase = !phase;
        return phase ? 0x09 : 0x00;
    }
    wide frame = wide(t.htotal) * t.vtotal;
    wide pos = dots_at(t, origin, now) % frame;
    // The remainder is negative when `now` lies before `origin`; adding a frame brings it back
    // into range.
    if (pos < 0)
        pos += frame;
    int line = int(pos / t.htotal), dot = int(pos % t.htotal);
    int status = 0;
    if (dot >= t.hdisplay || line >= t.vdisplay)
        status |= 0x01;
    if (line >= t.vretrace_start && line < t.vretrace_end)
        status |= 0x08;
    return status;
}

uclock_t raster_next_retrace(const raster_timing &t, uclock_t origin, uclock_t now)
{
    if (!t.valid())
        return now;
    wide frame = wide(t.htotal) * t.vtotal;
    wide dots = dots_at(t, origin, now);
    wide frame_start = dots - dots % frame;
    wide target = frame_start + wide(t.vretrace_start) * t.htotal;
    for (;;) {
        // The first tick whose dot count reaches the target.
        wide ticks = (target * UCLOCKS_PER_SEC + t.dot_clock_hz - 1) / t.dot_clock_hz;
        // Rounding up keeps the tick from falling just before the retrace. If this frame's retrace
        // has already begun, the next frame's is tried.
        if (origin + uclock_t(ticks) >= now)
            return origin + uclock_t(ticks);
        target += frame;
    }
}

}  // namespace pc
