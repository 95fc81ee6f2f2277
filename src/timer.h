// The timer scheduler: emulated time shared by all CPUs and timed events. It
// keeps a fixed pool of timers sorted by expiry and each CPU's local time,
// hands out slices that end at the next timer, fires due timers between
// slices, and suspends, holds and wakes CPUs.
//
// Times are double-precision seconds relative to a base that moves by whole
// seconds (time_base_offset), so that they stay below about 1 s and resolve
// single cycles of the fastest clock.
#pragma once
#include "driver.h"

inline constexpr int MAX_TIMERS = 256;

// The time of a timer that should never fire.
inline constexpr double TIME_NEVER = 1e30;

// Slack within which two expiries count as equal: such timers fire in the
// order they were placed.
inline constexpr double TIME_ORDER_SLACK = 1e-9;

// Suspend reasons (bits of a CPU's reason word).
enum : int {
    SUSPEND_REASON_HALT = 0x0001,      // halt line
    SUSPEND_REASON_RESET = 0x0002,     // reset line; every CPU starts with it
    SUSPEND_REASON_TRIGGER = 0x0008,   // waiting for a trigger
    SUSPEND_REASON_DISABLE = 0x0010    // audio CPU while sound is off
};

struct timer_entry {
    timer_entry *next, *prev;   // sorted-list neighbours (the free list uses next)
    void (*callback)(int param);   // may be null
    int param;
    int enabled;                // 1 for every timer the scheduler makes
    double period;              // 0 for a one-shot timer
    double start;               // when it was last set
    double expire;              // when it fires
};

// Clock rates of each CPU of the machine (slot clock x overclock), for the
// frame-timing services.
extern double cycles_per_second[MAX_CPU];
extern double sec_per_cycle[MAX_CPU];

// Start of a machine: empties the pool and builds the CPUs' timing records
// from the CPU interface table (after cpu_init has counted the CPUs).
void timer_init();

// New timers. The pool never runs dry silently: when all 256 timers are in
// use the program ends with "out of timers", so the result is never null.
timer_entry *timer_set_periodic(double period, int param, void (*callback)(int));
timer_entry *timer_set_oneshot(double delay, int param, void (*callback)(int));
void timer_rearm(timer_entry *timer, double delay);
void timer_remove(timer_entry *timer);   // null: nothing to remove

double timer_elapsed(const timer_entry *timer);
double timer_remaining(const timer_entry *timer);
double timer_get_time();
double timer_start_time(const timer_entry *timer);
double timer_expire_time(const timer_entry *timer);

// The run loop's two steps: pick the next CPU and its budget (firing the due
// timers when every CPU has caught up), then report what it ran.
int timer_schedule_cpu(int *cpu, int *cycles);
void timer_update_cpu(int cpu, int cycles_run);

void timer_suspend_cpu(int cpu, int suspend, int reason);
void timer_hold_cpu(int cpu, int hold, int reason);
void timer_suspend_cpu_until(int cpu, int trigger);
void timer_hold_cpu_until(int cpu, int trigger);
int timer_is_cpu_suspended(int cpu, int reason);
int timer_is_cpu_held(int cpu, int reason);
void timer_trigger(int trigger);

double timer_get_overclock(int cpu);
void timer_set_overclock(int cpu, double factor);
