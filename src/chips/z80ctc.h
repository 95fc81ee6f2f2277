// Up to two Z80 counter/timer chips of four channels each. Timer mode runs on
// the core's periodic timers, counter mode counts edges written to the
// CLK/TRG inputs; interrupts go through the Z80 daisy chain (reset, state,
// entry and return functions taking the chip number).
#pragma once
#include "memory.h"
#include "xobutype.h"

struct timer_entry;

inline constexpr int MAX_CTC = 2;

// No-timer mask bits: the channel never starts a core timer.
enum : int { NOTIMER_0 = 1, NOTIMER_1 = 2, NOTIMER_2 = 4, NOTIMER_3 = 8 };

// Channel mode bits (the control word, plus bit 8 kept by the chip).
enum : int {
    CTC_CONTROL = 0x01,       // a control word (else a vector)
    CTC_RESET = 0x02,         // software reset
    CTC_TCONST = 0x04,        // a time constant follows
    CTC_TRIGGER = 0x08,       // the timer starts at a trigger edge
    CTC_RISING = 0x10,        // rising active edge (else falling)
    CTC_PRESCALE256 = 0x20,   // prescaler 256 (else 16)
    CTC_COUNTER = 0x40,       // counter mode (else timer)
    CTC_INTERRUPT = 0x80,     // interrupt enable
    CTC_WAITING = 0x100       // a timer waiting for its trigger edge
};

struct ctc_interface {
    int num;                                 // chips, at most MAX_CTC
    int baseclock[MAX_CTC];                  // Hz
    int notimer[MAX_CTC];                    // NOTIMER_n bits
    void (*intr[MAX_CTC])(int state);        // the combined interrupt state
    write8_handler zc0[MAX_CTC];             // zero-count outputs of channels 0-2
    write8_handler zc1[MAX_CTC];
    write8_handler zc2[MAX_CTC];
};

struct ctc_channel {
    int mode;
    int tconst;      // 1..256
    int down;        // the down counter
    int extclk;      // last CLK/TRG level
    timer_entry *timer;
    int int_state;   // Z80_DAISY_INT / Z80_DAISY_IEO
};

struct ctc_state {
    int vector;                  // bits 3-7
    int clock;
    double invclock16, invclock256;   // seconds per prescaled count
    void (*intr)(int state);
    write8_handler zc[4];        // the fourth is always null
    int notimer;
    ctc_channel channel[4];
};

extern ctc_state ctcs[MAX_CTC];

void ctc_init(const ctc_interface *intf);
void ctc_reset(int which);
void ctc_0_reset();
void ctc_1_reset();
void ctc_write(int which, int offset, int data);
int ctc_read(int which, int offset);
void ctc_trigger_w(int which, int channel, offs_t offset, int data);
double ctc_period(int which, int channel);
int ctc_irq_state(int which);        // the combined state the daisy chain asks for
int ctc_interrupt_entry(int which);
void ctc_reti(int which);
void ctc_timer_callback(int param);  // param: chip x 4 + channel

namespace ctc_handlers {
template <int N> void w(offs_t offset, data8_t data) { ctc_write(N, offset, data); }
template <int N> data8_t r(offs_t offset) { return data8_t(ctc_read(N, offset)); }
template <int N, int C> void trg_w(offs_t offset, data8_t data) { ctc_trigger_w(N, C, offset, data); }
} // namespace ctc_handlers

#define XOBU_CTC_FAMILY(N)                                                      \
    inline constexpr auto ctc_##N##_w = &ctc_handlers::w<N>;                    \
    inline constexpr auto ctc_##N##_r = &ctc_handlers::r<N>;                    \
    inline constexpr auto ctc_##N##_trg0_w = &ctc_handlers::trg_w<N, 0>;        \
    inline constexpr auto ctc_##N##_trg1_w = &ctc_handlers::trg_w<N, 1>;        \
    inline constexpr auto ctc_##N##_trg2_w = &ctc_handlers::trg_w<N, 2>;        \
    inline constexpr auto ctc_##N##_trg3_w = &ctc_handlers::trg_w<N, 3>;
XOBU_CTC_FAMILY(0)
XOBU_CTC_FAMILY(1)
#undef XOBU_CTC_FAMILY
