#include "pc/clock.h"

#include <time.h>

// The monotonic clock in ticks of the given rate. Seconds and the remainder
// are scaled apart so the product never overflows.
static std::int64_t monotonic_ticks(std::int64_t per_sec)
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * per_sec + std::int64_t(ts.tv_nsec) * per_sec / 1000000000;
}

uclock_t uclock() { return monotonic_ticks(UCLOCKS_PER_SEC); }

long dos_clock() { return long(monotonic_ticks(DOS_CLOCKS_PER_SEC)); }
