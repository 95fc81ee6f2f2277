#include "pc/clock.h"

#include <time.h>

static std::int64_t monotonic_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uclock_t uclock()
{
    // Split seconds and the remainder so the product never overflows.
    std::int64_t ns = monotonic_ns();
    std::int64_t sec = ns / 1000000000, rem = ns % 1000000000;
    return sec * UCLOCKS_PER_SEC + rem * UCLOCKS_PER_SEC / 1000000000;
}

long dos_clock()
{
    std::int64_t ns = monotonic_ns();
    std::int64_t sec = ns / 1000000000, rem = ns % 1000000000;
    return long(sec * DOS_CLOCKS_PER_SEC + rem * DOS_CLOCKS_PER_SEC / 1000000000);
}
