// The run loop: resets the machine, hands out slices to the CPUs in the order
// the timer scheduler chooses, serves save-state jobs between slices, and
// turns the machine driver's timing into events (vblank and its interrupts,
// timed interrupts, the watchdog); with the frame-timing queries and the
// services that let a CPU wait for an event.
#pragma once
#include "xobutype.h"

#include <cstdint>

// Triggers: every timeslice; timed yields and spins add a counter 0-255.
inline constexpr int TRIGGER_TIMESLICE = -1000;
inline constexpr int TRIGGER_YIELDTIME = -3000;
inline constexpr int TRIGGER_SUSPENDTIME = -4000;

// Runs the machine until the user quits or a quit is asked for.
void cpu_run();

// Asks the running machine to quit at the end of the current frame, as the
// user's quit key does, so that the run ends by its normal path (NVRAM and
// input settings saved, files closed); with dump_states, every CPU's state
// is printed first. Safe in a signal handler. False, and nothing asked,
// when no machine runs or a request was already made in this run.
bool cpu_request_quit(bool dump_states);
// True while such a request waits for the frame's end: the interface's own
// waiting loops (a viewer, the pause, a key wait) give way to it.
bool cpu_quit_pending();
// True while cpu_run runs the machine (not during the start-up screens).
bool cpu_running();

// Saves the high scores and asks the run loop for a reset, taken when the
// current slice has ended.
void machine_reset();

// Frame timing of the machine driver, rebuilt at every reset.
void cpu_init_timers();
// Called by cpu_init: the frame timers of an earlier machine are gone.
void cpu_forget_frame_timers();

// Save-state jobs served between slices: kind 1 save, 2 load; name is the
// one-character state name.
void cpu_schedule_state(int kind, int name);
void cpu_clear_scheduled_state();

// Watchdog handlers for memory maps: each (re)arms it for 2 x fps frames.
void watchdog_reset_w(offs_t offset, data8_t data);
data8_t watchdog_reset_r(offs_t offset);
void watchdog_reset16_w(offs_t offset, data16_t data, data16_t mem_mask);
data16_t watchdog_reset16_r(offs_t offset, data16_t mem_mask);

// Queries on the active CPU and the frame.
int cpu_get_iloops();
int cpu_get_vblank();          // 1 from a vblank to its end
std::int64_t cpu_get_current_frame();   // frames ended since the reset
int cpu_is_running(int cpunum);
int cpu_get_scanline();
double cpu_get_scanline_period();
int cpu_cycles_per_scanline();
int cpu_get_hpos();
int cpu_cycles_since_frame();
int cpu_cycles_per_frame();
int cpu_cycles_left_in_frame();
int cpu_cycles_to_interrupt();
int cpu_scale_by_frame(int value);

// Waiting: a spin suspends the active CPU (its time moves on with the
// machine), a yield holds it (it runs the missed time afterwards).
void cpu_spin_until_trigger(int trigger);
void cpu_spin_until_interrupt();
void cpu_spin_until_slice();
void cpu_spin_for_time(double seconds);
void cpu_yield_until_trigger(int trigger);
void cpu_yield_until_interrupt();
void cpu_yield_until_slice();
void cpu_yield_for_time(double seconds);
void cpu_trigger_after(double seconds, int trigger);
void cpu_trigger_callback(int trigger);
