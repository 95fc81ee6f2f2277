// The 15.75 kHz driver for chips of the Mach64 family: detection through
// the chip's signature and BIOS configuration, the clock synthesiser's
// arithmetic, the CRTC totals and the display FIFO (DSP) values.
#pragma once
#include "dos/svga15k.h"

extern svga15k_driver ati_15k_driver;

// The synthesiser settings for a target frequency (units of 10 kHz).
struct ati_clock {
    double q;          // target x reference divider / (2 x reference frequency), at most 255
    bool q_clamped;    // Q was above 255
    int post_divider;  // 1, 2, 3, 4, 6, 8 or 12
    int post_code;     // the divider's code
    int external;      // 1 when the external divide-by-3 is used with the code
    int n;             // feedback divider
    int actual;        // the frequency that results, units of 10 kHz
};
ati_clock ati_clock_for(int target, int ref_freq, int ref_divider, int min_freq, int max_freq);

// The display FIFO value for a colour depth and memory clock (units of
// 10 kHz); -1 for a depth the driver does not support.
int ati_dsp_value(int depth, int mem_clock);
