// Clocks of the DOS run-time that the emulator was written against.
#pragma once
#include <cstdint>

// The run-time's fine clock: 1,193,180 ticks per second (the PC timer's input
// frequency), counted from an arbitrary start and never going backwards.
using uclock_t = std::int64_t;
inline constexpr uclock_t UCLOCKS_PER_SEC = 1193180;
uclock_t uclock();

// The run-time's clock(): wall time at 91 units per second (five per timer
// interrupt of 18.2 Hz). The input-sequence recorder measures its pause on it.
inline constexpr long DOS_CLOCKS_PER_SEC = 91;
long dos_clock();

// A virtual clock behind uclock() and dos_clock(), for tests: while it is on,
// every uclock() read returns the count and then moves it on by `quantum`
// ticks, and clock_virtual_advance() jumps it. Off (the default), both clocks
// follow the host's monotonic clock.
void clock_use_virtual(bool on, uclock_t quantum = 1, uclock_t start = 0);
bool clock_is_virtual();
void clock_virtual_advance(uclock_t ticks);

// Waits until uclock() reaches `when`: a busy-wait on the real clock, a jump
// on the virtual one.
void clock_wait_until(uclock_t when);
