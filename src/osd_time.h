// The high-resolution timing source of the frame throttle and the audio
// layer's sample-rate measurement.
#pragma once
#include <cstdint>

using TICKER = std::uint64_t;

// Ticks of read_ticker() per second; set by init_ticker().
extern TICKER ticks_per_sec;

// Chooses the source and sets ticks_per_sec; called once at start-up.
void init_ticker();

// The current tick count: one counter read, no conversion.
TICKER read_ticker();

// Wall time at 91 units per second (five per timer interrupt of 18.2 Hz),
// never going backwards. The input-sequence recorder measures its pause on it.
long osd_clock();
