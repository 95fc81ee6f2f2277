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

// The virtual clock: while it is on, uclock() returns its count and moves it
// on by the quantum, so busy-waits on the clock end after a known number of
// reads and a run's timing is the same on every machine.
static bool virtual_on = false;
static uclock_t virtual_now = 0;
static uclock_t virtual_quantum = 1;

void clock_use_virtual(bool on, uclock_t quantum, uclock_t start)
{
    virtual_on = on;
    virtual_quantum = quantum;
    virtual_now = start;
}

bool clock_is_virtual() { return virtual_on; }

void clock_virtual_advance(uclock_t ticks) { virtual_now += ticks; }

void clock_wait_until(uclock_t when)
{
    if (virtual_on) {
        if (virtual_now < when)
            virtual_now = when;
        return;
    }
    while (uclock() < when) {
    }
}

uclock_t uclock()
{
    if (virtual_on) {
        uclock_t now = virtual_now;
        virtual_now += virtual_quantum;
        return now;
    }
    return monotonic_ticks(UCLOCKS_PER_SEC);
}

long dos_clock()
{
    if (virtual_on)
        return long(virtual_now * DOS_CLOCKS_PER_SEC / UCLOCKS_PER_SEC);
    return long(monotonic_ticks(DOS_CLOCKS_PER_SEC));
}
