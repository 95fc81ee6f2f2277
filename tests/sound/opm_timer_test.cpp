// Both engines' timers on the real scheduler, with a recording interrupt
// handler: periods from the datasheet, periodic overflows, restarts, stops,
// and the interrupt edges.
#include "sound/opm.h"
#include "sound/opm_alt.h"
#include "osd_log.h"
#include "timer.h"
#include "fixtures/scripted_cpu.h"
#include "opm_timer_carrier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace opm_test;
using scripted_cpu::cpu_slot;

namespace {

constexpr int CPS_CLOCK = 3579580;

struct edge {
    int state;
    double time;
};
std::vector<edge> edges;

void on_irq(int, int state) { edges.push_back({state, timer_get_time()}); }
void on_alt_irq(int state) { edges.push_back({state, timer_get_time()}); }

class Timers : public ::testing::Test {
protected:
    scripted_cpu::install z80_{CPU_Z80};
    machine_driver drv_;

    void SetUp() override
    {
        edges.clear();
        reset_carrier();
        drv_ = scripted_cpu::machine({cpu_slot(CPU_Z80, 4000000)});
        scripted_cpu::start(&drv_);
        // Keeps the slices short while no chip timer runs.
        timer_set_periodic(0.0005, 0, nullptr);
        ASSERT_EQ(OPM_init(1, CPS_CLOCK, 44100, carry, on_irq), 0);
    }
    void TearDown() override
    {
        OPM_shutdown();
        alt_shutdown();
    }
    void w(int reg, int v)
    {
        OPM_write(0, 0, reg);
        OPM_write(0, 1, v);
    }
    void set_ta(int ta)
    {
        w(0x10, ta >> 2);
        w(0x11, ta & 3);
    }
};

double period_a(int ta) { return 64.0 * (1024 - ta) / CPS_CLOCK; }
double period_b(int tb) { return 1024.0 * (256 - tb) / CPS_CLOCK; }

// Timer A: 64 x (1024 - TA) / clock, timer B: 1024 x (256 - TB) / clock,
// each periodic until stopped, its core timer removed by the stop.
TEST_F(Timers, PeriodsFromTheDatasheet)
{
    struct { int timer, value; double period; } cases[] = {
        {0, 0, period_a(0)}, {0, 1, period_a(1)}, {0, 512, period_a(512)}, {0, 1023, period_a(1023)},
        {1, 0, period_b(0)}, {1, 255, period_b(255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "timer " << c.timer << " value " << c.value);
        carrier.overflows[c.timer].clear();
        if (c.timer == 0)
            set_ta(c.value);
        else
            w(0x12, c.value);
        double begin = timer_get_time();
        w(0x14, c.timer == 0 ? 0x01 : 0x02);
        ASSERT_NE(carrier.running[0][c.timer], nullptr);
        EXPECT_NEAR(timer_start_time(carrier.running[0][c.timer]), begin, 1e-12);
        timer_entry *t = carrier.running[0][c.timer];
        EXPECT_NEAR(timer_expire_time(t) - timer_start_time(t), c.period, 1e-12);
        scripted_cpu::run_until(begin + 3.5 * c.period);
        ASSERT_EQ(carrier.overflows[c.timer].size(), 3u);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(carrier.overflows[c.timer][k] - begin, (k + 1) * c.period, 1e-9);
        w(0x14, 0x00);
        EXPECT_EQ(carrier.running[0][c.timer], nullptr);
        scripted_cpu::run_until(timer_get_time() + 2 * c.period);
        EXPECT_EQ(carrier.overflows[c.timer].size(), 3u);
    }
    EXPECT_TRUE(edges.empty()) << "no flag was enabled";
}

// A second start changes nothing; a new TA applies from the next overflow.
TEST_F(Timers, RunningTimerKeepsItsPeriodUntilItsOverflow)
{
    set_ta(512);
    double begin = timer_get_time();
    w(0x14, 0x01);
    timer_entry *first = carrier.running[0][0];
    scripted_cpu::run_until(begin + period_a(512) / 2);
    set_ta(768);
    w(0x14, 0x01);
    EXPECT_EQ(carrier.running[0][0], first);
    EXPECT_NEAR(timer_expire_time(first), begin + period_a(512), 1e-12);
    scripted_cpu::run_until(begin + period_a(512) + 2.5 * period_a(768));
    ASSERT_EQ(carrier.overflows[0].size(), 3u);
    EXPECT_NEAR(carrier.overflows[0][0] - begin, period_a(512), 1e-9);
    EXPECT_NEAR(carrier.overflows[0][1] - carrier.overflows[0][0], period_a(768), 1e-9);
    EXPECT_NEAR(carrier.overflows[0][2] - carrier.overflows[0][1], period_a(768), 1e-9);
}

// With its enable bit an overflow sets the flag and raises the line once;
// clearing the flags lowers it when no enabled flag is left.
TEST_F(Timers, FlagsAndTheInterruptLine)
{
    EXPECT_EQ(OPM_read_status(0, 1), 0);
    set_ta(1000);
    w(0x12, 250);
    double begin = timer_get_time();
    w(0x14, 0x0f);   // both timers, both flags
    scripted_cpu::run_until(begin + 3.5 * period_b(250));
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].state, 1);
    EXPECT_NEAR(edges[0].time - begin, period_a(1000), 1e-9);
    EXPECT_EQ(OPM_read_status(0, 1), 3);
    w(0x14, 0x1f);   // clear A's flag: B's keeps the line up
    EXPECT_EQ(OPM_read_status(0, 1), 2);
    EXPECT_EQ(edges.size(), 1u);
    w(0x14, 0x2b);   // clear B's flag, timers and A's enable still on
    EXPECT_EQ(OPM_read_status(0, 1), 0);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[1].state, 0);
    // A's enable is clear now: its overflows raise nothing; B's do.
    double t = timer_get_time();
    scripted_cpu::run_until(t + period_b(250) * 1.01);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(OPM_read_status(0, 1), 2);
}

// The log-domain engine starts scheduler timers itself, at its period
// tables; an overflow raises the line only when no flag was set before.
TEST_F(Timers, LogDomainEngineTimers)
{
    ASSERT_EQ(alt_init(1, CPS_CLOCK, 44100), 0);
    alt_set_irq_handler(0, on_alt_irq);
    alt_chip &chip = alt_core.chips[0];
    EXPECT_DOUBLE_EQ(chip.timer_a_period[0], period_a(0));
    EXPECT_DOUBLE_EQ(chip.timer_a_period[1023], period_a(1023));
    EXPECT_DOUBLE_EQ(chip.timer_b_period[255], period_b(255));

    alt_write_register(0, 0x10, 1000 >> 2);
    alt_write_register(0, 0x11, 1000 & 3);
    alt_write_register(0, 0x12, 250);
    double begin = timer_get_time();
    alt_write_register(0, 0x14, 0x03);   // both running, no flags
    ASSERT_NE(chip.timer_a, nullptr);
    EXPECT_NEAR(timer_expire_time(chip.timer_a) - begin, period_a(1000), 1e-12);
    EXPECT_NEAR(timer_expire_time(chip.timer_b) - begin, period_b(250), 1e-12);
    scripted_cpu::run_until(begin + 2.5 * period_b(250));
    EXPECT_EQ(alt_read_status(0), 0);
    EXPECT_TRUE(edges.empty());

    alt_write_register(0, 0x14, 0x0f);   // flags on: a second start changes nothing
    scripted_cpu::run_until(begin + 4.5 * period_b(250));
    EXPECT_EQ(alt_read_status(0), 3);
    ASSERT_EQ(edges.size(), 1u);   // A first; B's flag is not a new edge
    EXPECT_EQ(edges[0].state, 1);
    EXPECT_NEAR(std::remainder(edges[0].time - begin, period_a(1000)), 0.0, 1e-9);
    alt_write_register(0, 0x14, 0x1f);   // A's flag cleared, B's left
    EXPECT_EQ(edges.size(), 1u);
    alt_write_register(0, 0x14, 0x2f);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[1].state, 0);
    // A reset clears a raised flag and lowers the line with it.
    scripted_cpu::run_until(timer_get_time() + period_b(250));
    ASSERT_EQ(edges.size(), 3u);
    alt_reset_chip(0);
    EXPECT_EQ(alt_read_status(0), 0);
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[3].state, 0);
    EXPECT_EQ(chip.timer_a, nullptr);
    alt_write_register(0, 0x14, 0x0f);
    alt_write_register(0, 0x14, 0x00);
    EXPECT_EQ(chip.timer_a, nullptr);
    EXPECT_EQ(chip.timer_b, nullptr);
}

// CSM: each timer A overflow keys every idle operator for one sample.
TEST_F(Timers, LogDomainEngineCsm)
{
    ASSERT_EQ(alt_init(1, CPS_CLOCK, 44100), 0);
    alt_write_register(0, 0x20, 0xc7);
    for (int slot = 0; slot < 4; slot++) {
        alt_write_register(0, 0x80 + 8 * slot, 0x1f);
        alt_write_register(0, 0xe0 + 8 * slot, 0x0f);
    }
    alt_write_register(0, 0x10, 0xff);
    alt_write_register(0, 0x14, 0x81);
    int16_t l[4], r[4];
    int16_t *b[2] = {l, r};
    alt_chip &chip = alt_core.chips[0];
    scripted_cpu::run_until(timer_get_time() + period_a(1020) * 1.01);
    EXPECT_EQ(chip.csm_request, 2);
    alt_update(0, b, 1);
    EXPECT_EQ(chip.ops[0].state, ALT_DECAY);   // keyed on, attack done within the sample
    alt_update(0, b, 1);
    EXPECT_EQ(chip.ops[0].state, ALT_RELEASE);
    EXPECT_EQ(chip.csm_request, 0);
}

} // namespace
