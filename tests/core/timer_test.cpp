#include "timer.h"
#include "cpuintrf.h"
#include "fixtures/scripted_cpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unistd.h>
#include <vector>

using scripted_cpu::cpu_slot;

namespace {

// What the timer callbacks of a test saw: their parameter and the time.
struct firing {
    int param;
    double time;
};
std::vector<firing> fired;
void record(int param) { fired.push_back({param, timer_get_time()}); }

class Scheduler : public ::testing::Test {
protected:
    scripted_cpu::install z80_{CPU_Z80};
    scripted_cpu::install m68k_{CPU_M68000, true};
    machine_driver drv_;

    void start(const std::vector<machine_cpu> &cpus)
    {
        fired.clear();
        drv_ = scripted_cpu::machine(cpus);
        scripted_cpu::start(&drv_);
    }
    void start_1mhz() { start({cpu_slot(CPU_Z80, 1000000)}); }
};

// A new timer goes behind every timer that expires within 1e-9 s of it.
TEST_F(Scheduler, NearEqualExpiriesFireInTheOrderTheyWereSet)
{
    start_1mhz();
    scripted_cpu::set_instruction_cycles(0, 1);
    const double delays[] = {0.5, 0.5, 0.5 - 1e-10, 0.5 - 5e-9, 0.5 + 5e-10, 0.5 + 2e-9};
    for (int i = 0; i < 6; i++)
        timer_set_oneshot(delays[i], i, record);
    timer_set_periodic(0.3, 0, nullptr);
    scripted_cpu::run_until(0.6);
    std::vector<int> order;
    for (const firing &f : fired)
        order.push_back(f.param);
    EXPECT_EQ(order, (std::vector<int>{3, 0, 1, 2, 4, 5}));
    // The CPU ran right up to the first of them and, less than a cycle short,
    // waited for it.
    ASSERT_GE(scripted_cpu::slices.size(), 2u);
    EXPECT_EQ(scripted_cpu::slices[1].budget, 199999);
}

timer_entry *self_timer;
int self_count;

void rearm_self(int param)
{
    record(param);
    if (++self_count < 3)
        timer_rearm(self_timer, 0.03);
}

void remove_self(int param)
{
    record(param);
    if (++self_count == 2)
        timer_remove(self_timer);
}

void set_from_callback(int param)
{
    record(param);
    timer_set_oneshot(0, 10, record);      // due now: fires in the same pass
    timer_set_oneshot(0.05, 11, record);
}

TEST_F(Scheduler, TimersSetRearmedOrRemovedInsideCallbacks)
{
    start_1mhz();
    timer_set_periodic(1.0, 0, nullptr);   // keeps a timer ahead of the CPU
    self_count = 0;
    timer_set_oneshot(0.1, 1, set_from_callback);
    timer_entry *periodic = timer_set_periodic(0.07, 2, record);
    scripted_cpu::run_until(0.3);
    // The periodic timer keeps its phase whatever happens around it.
    const firing expected[] = {{2, 0.07}, {1, 0.1}, {10, 0.1}, {2, 0.14}, {11, 0.15}, {2, 0.21}, {2, 0.28}};
    ASSERT_EQ(fired.size(), std::size(expected));
    for (std::size_t i = 0; i < fired.size(); i++) {
        EXPECT_EQ(fired[i].param, expected[i].param) << i;
        EXPECT_NEAR(fired[i].time, expected[i].time, 1e-12) << i;
    }
    EXPECT_NEAR(timer_start_time(periodic), 0.28, 1e-12);
    EXPECT_NEAR(timer_expire_time(periodic), 0.35, 1e-12);
    EXPECT_NEAR(timer_elapsed(periodic) + timer_remaining(periodic), 0.07, 1e-12);
    timer_remove(periodic);

    // Re-armed in its own callback: neither freed nor advanced.
    fired.clear();
    self_count = 0;
    self_timer = timer_set_oneshot(0.1, 3, rearm_self);
    double t0 = timer_get_time();
    scripted_cpu::run_until(t0 + 0.3);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(fired[1].time - fired[0].time, 0.03, 1e-12);
    EXPECT_NEAR(fired[2].time - fired[1].time, 0.03, 1e-12);

    // Removed in its own callback: it stops and goes back to the pool once.
    fired.clear();
    self_count = 0;
    self_timer = timer_set_periodic(0.01, 4, remove_self);
    scripted_cpu::run_until(timer_get_time() + 0.1);
    EXPECT_EQ(fired.size(), 2u);

    std::set<timer_entry *> distinct;
    for (int i = 0; i < MAX_TIMERS - 1; i++)
        distinct.insert(timer_set_oneshot(1.0, 0, nullptr));
    EXPECT_EQ(distinct.size(), std::size_t(MAX_TIMERS - 1));
}

TEST_F(Scheduler, OutOfTimersEndsTheProgramWithAMessage)
{
    start_1mhz();
    for (int i = 0; i < MAX_TIMERS; i++)
        timer_set_oneshot(1.0, i, nullptr);
    EXPECT_EXIT(
        {
            dup2(2, 1);   // the console message, where the death test reads
            timer_set_periodic(0.1, 0, nullptr);
        },
        ::testing::ExitedWithCode(1), "Fatal error: out of timers");
}

void zero_delay(int param) { record(param); }

// A zero-delay timer set halfway through a slice stops the CPU after its
// current instruction; its callback runs before any CPU passes that time.
TEST_F(Scheduler, ZeroDelayTimerCutsTheRunningSlice)
{
    for (bool with_burn : {false, true}) {
        SCOPED_TRACE(with_burn);
        start({cpu_slot(with_burn ? CPU_M68000 : CPU_Z80, 1000000), cpu_slot(CPU_Z80, 2000000)});
        timer_set_periodic(0.01, 99, nullptr);
        scripted_cpu::at(0, 1000, [] { timer_set_oneshot(0, 7, zero_delay); });
        scripted_cpu::run_until(0.02);

        ASSERT_EQ(fired.size(), 1u);
        EXPECT_DOUBLE_EQ(fired[0].time, 0.001);
        const auto &s = scripted_cpu::slices;
        ASSERT_GE(s.size(), 4u);
        EXPECT_EQ(s[0].cpu, 0);
        EXPECT_EQ(s[0].budget, 10000);
        EXPECT_EQ(s[0].ran, 10000);          // cycles taken off count as run ...
        EXPECT_EQ(s[1].cpu, 1);              // ... and are subtracted as lost
        EXPECT_EQ(s[1].budget, 2000);        // CPU 1 runs only up to the timer
        EXPECT_EQ(s[2].cpu, 0);
        EXPECT_EQ(s[2].budget, 9000);
        EXPECT_DOUBLE_EQ(s[2].start_time, 0.001);
        bool burned = std::find(scripted_cpu::calls.begin(), scripted_cpu::calls.end(), "0 burn 9000") !=
                      scripted_cpu::calls.end();
        EXPECT_EQ(burned, with_burn);
    }
}

// Times are rebased by whole seconds; against a long-double model of a
// periodic timer, a million firings over many seconds show no drift.
long double period_ld = 1.0L / 15734.0L;
long max_error_count;
long double max_error;
long long cycles_at_event;
void periodic_check(int)
{
    long double expected = ++max_error_count * period_ld;
    max_error = std::max(max_error, std::fabs(expected - (long double)timer_get_time()));
    cycles_at_event = scripted_cpu::cycles_of(0);
}

TEST_F(Scheduler, RebasingKeepsTimeWithoutDriftOverAMillionEvents)
{
    const int clock = 3579545;
    start({cpu_slot(CPU_Z80, clock)});
    max_error_count = 0;
    max_error = 0;
    timer_set_periodic(double(period_ld), 0, periodic_check);
    const long events = 1000000;
    double previous = 0;
    while (max_error_count < events) {
        int cpu, cycles;
        if (timer_schedule_cpu(&cpu, &cycles)) {
            int ran = cpu_records[cpu].intf->execute(cycles);
            timer_update_cpu(cpu, ran);
        }
        double t = timer_get_time();
        ASSERT_GE(t, previous);
        previous = t;
    }
    EXPECT_LT(max_error, 1e-9L);
    // At the last event the CPU has run the machine's time in cycles, but for
    // the end of its last instruction.
    long double cycles_due = events * period_ld * clock;
    EXPECT_GE(cycles_at_event, (long long)std::floor(cycles_due));
    EXPECT_LT(cycles_at_event, (long long)std::floor(cycles_due) + 4);
}

TEST_F(Scheduler, OverclockScalesTheCyclesOfASlice)
{
    start_1mhz();
    timer_set_periodic(0.001, 0, nullptr);
    scripted_cpu::run_until(0.002);
    timer_set_overclock(0, 2.5);
    EXPECT_EQ(timer_get_overclock(0), 2.5);
    EXPECT_EQ(cycles_per_second[0], 2500000.0);
    scripted_cpu::run_until(0.004);
    timer_set_overclock(0, 0.5);
    scripted_cpu::run_until(0.006);
    std::vector<int> budgets;
    for (const auto &s : scripted_cpu::slices)
        budgets.push_back(s.budget);
    EXPECT_EQ(budgets, (std::vector<int>{1000, 1000, 2500, 2500, 500, 500}));
}

// Timed suspension: CPU 1 waits from 5 ms until a trigger at 10 ms, as a
// spin (its time moves on) or as a yield (held: it runs the missed time).
bool yield_mode;
void wait_and_wake(int param)
{
    if (param == 5 && yield_mode)
        timer_hold_cpu_until(1, 77);
    else if (param == 5)
        timer_suspend_cpu_until(1, 77);
    else
        timer_trigger(77);
}

double time_at_halt;

TEST_F(Scheduler, SuspendAndResumeByReasonSpinAndYield)
{
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold);
        yield_mode = hold;
        start({cpu_slot(CPU_Z80, 1000000), cpu_slot(CPU_Z80, 1000000)});
        timer_set_oneshot(0.005, 5, wait_and_wake);
        timer_set_oneshot(0.010, 10, wait_and_wake);
        timer_set_periodic(0.001, 0, nullptr);
        scripted_cpu::run_until(0.0099);
        EXPECT_EQ(timer_is_cpu_suspended(1, SUSPEND_REASON_TRIGGER), hold ? 0 : 1);
        EXPECT_EQ(timer_is_cpu_held(1, SUSPEND_REASON_TRIGGER), hold ? 1 : 0);
        scripted_cpu::run_until(0.012);
        EXPECT_EQ(timer_is_cpu_suspended(1, SUSPEND_REASON_TRIGGER), 0);
        EXPECT_EQ(timer_is_cpu_held(1, SUSPEND_REASON_TRIGGER), 0);

        const scripted_cpu::slice *resumed = nullptr;
        for (const auto &s : scripted_cpu::slices)
            if (s.cpu == 1 && s.start_time >= 0.005 - 1e-12) {
                resumed = &s;
                break;
            }
        ASSERT_NE(resumed, nullptr);
        if (hold) {
            EXPECT_DOUBLE_EQ(resumed->start_time, 0.005);   // catches up to the next timer
            EXPECT_EQ(resumed->budget, 5000);
        } else {
            EXPECT_DOUBLE_EQ(resumed->start_time, 0.010);   // moved on
            EXPECT_EQ(resumed->budget, 1000);
        }
    }

    // Reasons add up and are removed one by one.
    start({cpu_slot(CPU_Z80, 1000000), cpu_slot(CPU_Z80, 1000000)});
    timer_suspend_cpu(1, 1, SUSPEND_REASON_HALT | SUSPEND_REASON_DISABLE);
    timer_suspend_cpu(1, 0, SUSPEND_REASON_DISABLE);
    EXPECT_TRUE(timer_is_cpu_suspended(1, SUSPEND_REASON_HALT));
    EXPECT_FALSE(timer_is_cpu_suspended(1, SUSPEND_REASON_DISABLE));
    timer_set_periodic(0.001, 0, nullptr);
    scripted_cpu::run_until(0.002);
    for (const auto &s : scripted_cpu::slices)
        EXPECT_EQ(s.cpu, 0);
    timer_suspend_cpu(1, 0, SUSPEND_REASON_HALT);
    scripted_cpu::run_until(0.0031);   // CPU 0 to 4 ms, CPU 1 from 2 to 3 ms
    auto first_of_1 = std::find_if(scripted_cpu::slices.begin(), scripted_cpu::slices.end(),
                                   [](const scripted_cpu::slice &s) { return s.cpu == 1; });
    ASSERT_NE(first_of_1, scripted_cpu::slices.end());
    EXPECT_DOUBLE_EQ(first_of_1->start_time, 0.002);

    // The running CPU suspended in mid-slice stops at once, at that time.
    scripted_cpu::at(0, scripted_cpu::cycles_of(0) + 400, [] {
        timer_suspend_cpu(0, 1, SUSPEND_REASON_HALT);
        time_at_halt = timer_get_time();
    });
    scripted_cpu::run_until(0.005);
    EXPECT_DOUBLE_EQ(time_at_halt, 0.0044);
    EXPECT_TRUE(timer_is_cpu_suspended(0, SUSPEND_REASON_HALT));
}

} // namespace
