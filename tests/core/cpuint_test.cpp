#include "cpuint.h"
#include "cpuintrf.h"
#include "osd_log.h"
#include "fixtures/scripted_cpu.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using scripted_cpu::calls;
using scripted_cpu::cpu_slot;

namespace {

// CPU 0 a 68000, CPU 1 a Z80, both scripted, reset with their acknowledge
// callbacks installed as after a machine reset.
class Interrupts : public ::testing::Test {
protected:
    scripted_cpu::install z80_{CPU_Z80};
    scripted_cpu::install m68k_{CPU_M68000};
    machine_driver drv_ = scripted_cpu::machine({cpu_slot(CPU_M68000, 1000000), cpu_slot(CPU_Z80, 1000000)});

    void SetUp() override
    {
        scripted_cpu::start(&drv_);
        timer_set_periodic(0.001, 0, nullptr);
        cpu_reset_interrupt_state();
        for (int i = 0; i < 2; i++)
            cpu_reset_with_acknowledge(i);
        calls.clear();
    }
    // Lets the scheduler fire what was posted and run the CPUs a little.
    void settle() { scripted_cpu::run_until(timer_get_time() + 0.0015); }
    std::vector<std::string> calls_of(int cpu) const
    {
        std::vector<std::string> mine;
        std::string prefix = std::to_string(cpu) + " ";
        for (const std::string &c : calls)
            if (c.rfind(prefix, 0) == 0)
                mine.push_back(c.substr(prefix.size()));
        return mine;
    }
    static void on_cpu(int cpu, void (*handler)(offs_t, data8_t), data8_t data)
    {
        cpu_set_active(cpu);
        handler(0, data);
        cpu_set_active(-1);
    }
};

using strings = std::vector<std::string>;

int returns_0() { return 0; }
int returns_5() { return 5; }
int returns_minus_1() { return -1; }

TEST_F(Interrupts, RoutineResultsBecomeLineChanges)
{
    struct {
        int cpu;
        int (*routine)();
        strings expected;
        int line, vector;   // the held line and its vector, or line -1
    } cases[] = {
        {0, returns_0, {}, -1, 0},                            // 68000 no_int
        {0, returns_5, {"irq 5=1"}, 5, -1},                   // level 5, autovector
        {0, returns_minus_1, {"nmi 1", "nmi 0"}, -1, 0},      // -1 is nmi_int: a pulse
        {0, interrupt_gen_level3, {"irq 3=1"}, 3, -1},
        {1, interrupt_gen_irq, {"irq 0=1"}, 0, 0xff},         // Z80: the irq vector on line 0
        {1, interrupt_gen_nmi, {"nmi 1", "nmi 0"}, -1, 0},
        {1, interrupt_gen_none, {}, -1, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.expected.empty() ? "none" : c.expected[0]);
        calls.clear();
        cpu_generate_interrupt(c.cpu, c.routine, 0);
        EXPECT_EQ(calls_of(c.cpu), c.expected);
        if (c.line >= 0) {
            EXPECT_EQ(irq_line_state[c.cpu][c.line], HOLD_LINE);
            EXPECT_EQ(irq_line_vector[c.cpu][c.line], c.vector);
            irq_line_state[c.cpu][c.line] = CLEAR_LINE;
        }
    }

    // A vector written through interrupt_vector_w; disabled interrupts give
    // the Z80's no_int and nothing happens.
    on_cpu(1, interrupt_vector_w, 0x38);
    settle();
    calls.clear();
    cpu_generate_interrupt(1, interrupt_gen_irq, 0);
    EXPECT_EQ(irq_line_vector[1][0], 0x38);
    on_cpu(1, interrupt_enable_w, 0);
    settle();
    calls.clear();
    cpu_generate_interrupt(1, interrupt_gen_irq, 0);
    cpu_generate_interrupt(1, interrupt_gen_nmi, 0);
    EXPECT_EQ(calls_of(1), strings{});
}

TEST_F(Interrupts, SameVectorTwiceClearsPendingOnlyOnce)
{
    on_cpu(1, interrupt_vector_w, 0x10);
    on_cpu(1, interrupt_vector_w, 0x10);
    settle();
    auto mine = calls_of(1);
    EXPECT_EQ(std::count(mine.begin(), mine.end(), "nmi 0"), 1);
    EXPECT_EQ(std::count(mine.begin(), mine.end(), "irq 0=0"), 1);
    EXPECT_EQ(interrupt_vector[1], 0x10);
}

int driver_hook(int) { return 0x42; }

TEST_F(Interrupts, HeldLineIsClearedByTheFirstAcknowledgeAssertedLineStays)
{
    cpu_generate_interrupt(0, returns_5, 0);
    cpu_set_irq_line(0, 3, ASSERT_LINE);
    settle();
    settle();
    auto mine = calls_of(0);
    // Held: cleared before the first acknowledge gives its vector, once.
    EXPECT_EQ(std::count(mine.begin(), mine.end(), "ack 5 -> -1"), 1);
    auto first_ack = std::find(mine.begin(), mine.end(), "ack 5 -> -1");
    ASSERT_NE(first_ack, mine.begin());
    EXPECT_EQ(*(first_ack - 1), "irq 5=0");
    // Asserted: taken at every slice until cleared.
    EXPECT_GE(std::count(mine.begin(), mine.end(), "ack 3 -> -1"), 2);
    EXPECT_EQ(irq_line_state[0][3], ASSERT_LINE);

    // The driver's hook replaces the vector; the held line is still cleared.
    cpu_set_irq_line(0, 3, CLEAR_LINE);
    cpu_set_irq_callback(0, driver_hook);
    settle();
    calls.clear();
    cpu_generate_interrupt(0, returns_5, 0);
    settle();
    EXPECT_EQ(calls_of(0), (strings{"irq 5=1", "irq 5=0", "ack 5 -> 66"}));
}

TEST_F(Interrupts, ResetAndHaltLinesSuspendAndResetTheCpu)
{
    cpu_set_reset_line(1, ASSERT_LINE);
    settle();
    EXPECT_TRUE(timer_is_cpu_suspended(1, SUSPEND_REASON_RESET));
    EXPECT_FALSE(cpu_refuses_interrupts(0));
    EXPECT_TRUE(cpu_refuses_interrupts(1));
    calls.clear();
    cpu_set_irq_line(1, 0, ASSERT_LINE);   // dropped: held in reset
    cpu_generate_interrupt(1, interrupt_gen_irq, 0);
    settle();
    EXPECT_EQ(calls_of(1), strings{});

    cpu_set_reset_line(1, CLEAR_LINE);     // released: reset before it runs again
    settle();
    auto mine = calls_of(1);
    ASSERT_GE(mine.size(), 2u);
    EXPECT_EQ(strings(mine.begin(), mine.begin() + 2), (strings{"reset", "callback"}));
    EXPECT_FALSE(timer_is_cpu_suspended(1, SUSPEND_REASON_RESET));

    calls.clear();
    cpu_set_reset_line(0, PULSE_LINE);
    cpu_set_halt_line(1, ASSERT_LINE);
    settle();
    EXPECT_EQ(calls_of(0).front(), "reset");
    EXPECT_FALSE(timer_is_cpu_suspended(0, SUSPEND_REASON_RESET));
    EXPECT_TRUE(timer_is_cpu_suspended(1, SUSPEND_REASON_HALT));
    cpu_set_halt_line(1, CLEAR_LINE);
    settle();
    EXPECT_FALSE(timer_is_cpu_suspended(1, SUSPEND_REASON_HALT));
}

// Postings to CPUs the machine does not have are dropped, and logged where
// the line would otherwise reach a record beyond the machine's CPUs.
TEST_F(Interrupts, PostingsBeyondTheMachinesCpusAreDropped)
{
    std::string path = ::testing::TempDir() + "cpuint_log.txt";
    ASSERT_EQ(log_open(path.c_str()), 0);
    std::int32_t vector6 = irq_line_vector[6][0];
    cpu_set_reset_line(5, ASSERT_LINE);
    cpu_set_halt_line(9, ASSERT_LINE);   // packed, 9 would read as CPU 1
    cpu_clear_pending_interrupts(2);
    cpu_generate_internal_interrupt(8, 0);
    cpu_irq_line_vector_w(6, 0, 0x10);
    cpu_set_irq_line(8, 0, ASSERT_LINE);
    cpu_set_nmi_line(-1, ASSERT_LINE);
    settle();
    log_close();

    EXPECT_FALSE(timer_is_cpu_suspended(1, SUSPEND_REASON_HALT));
    EXPECT_EQ(irq_line_vector[6][0], vector6);
    for (int cpu = 0; cpu < 2; cpu++)
        for (const std::string &c : calls_of(cpu))
            EXPECT_EQ(c.find("irq"), std::string::npos) << c;
    std::ifstream log(path);
    std::stringstream text;
    text << log.rdbuf();
    int dropped = 0;
    for (std::size_t at = 0; (at = text.str().find("no CPU #", at)) != std::string::npos; at++)
        dropped++;
    EXPECT_EQ(dropped, 5);
    std::remove(path.c_str());
}

TEST_F(Interrupts, LineVectorWritersKeepToTheCpusLines)
{
    cpu_1_irq_line_vector_w(0, 0x20);
    cpu_1_irq_line_vector_w(9, 0x30);     // line 1: beyond the Z80's one line
    cpu_0_irq_line_vector_w(0x0e, 0x40);  // line 6 of the 68000
    EXPECT_EQ(irq_line_vector[1][0], 0x20);
    EXPECT_EQ(irq_line_vector[1][1], 255);
    EXPECT_EQ(irq_line_vector[0][6], 0x40);
}

} // namespace
