#include "chips/z80ctc.h"

#include "cpu/z80/z80.h"
#include "fixtures/chip_kit.h"
#include "timer.h"

#include <gtest/gtest.h>

using chip_kit::record;
using chip_kit::take;
using List = std::vector<std::string>;

namespace {

void intr(int state) { record("int(%d)", state); }
void zc0(offs_t, data8_t d) { record("zc0(%d)", d); }
void zc1(offs_t, data8_t d) { record("zc1(%d)", d); }

constexpr int CTC_CLOCK = 4000000;   // 4 us per count at prescaler 16

const ctc_interface two_chips{2, {CTC_CLOCK, CTC_CLOCK}, {0, NOTIMER_1}, {intr, nullptr},
                              {zc0, nullptr}, {zc1, nullptr}, {nullptr, nullptr}};

class Ctc : public chip_kit::ChipTest {
protected:
    void SetUp() override
    {
        chip_kit::ChipTest::SetUp();
        ctc_init(&two_chips);
        take();
    }
    // A control word with a constant after it.
    void program(int chip, int channel, int mode, int constant)
    {
        ctc_write(chip, channel, mode | CTC_CONTROL | CTC_TCONST);
        ctc_write(chip, channel, constant);
    }
    void edge(int chip, int channel)
    {
        ctc_trigger_w(chip, channel, 0, 1);
        ctc_trigger_w(chip, channel, 0, 0);   // falling: the active edge unless CTC_RISING
    }
};

} // namespace

TEST_F(Ctc, InitReportsAndResetsEveryChannel)
{
    ctc_init(&two_chips);
    EXPECT_EQ(take(), (List{"int(0)"}));
    EXPECT_EQ(ctcs[0].channel[3].mode, CTC_RESET);
    EXPECT_EQ(ctcs[0].channel[3].tconst, 256);
    EXPECT_EQ(ctc_period(0, 0), 0.0);   // still in reset
}

TEST_F(Ctc, TimerPeriods)
{
    struct Case {
        int mode, constant;
        double period_us;
    } cases[] = {
        {0, 100, 400},                      // 100 x 16 / 4 MHz
        {0, 0, 256 * 4},                    // a constant of 0 counts 256
        {CTC_PRESCALE256, 10, 640},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.constant);
        program(0, 0, c.mode, c.constant);
        EXPECT_NEAR(ctc_period(0, 0) * 1e6, c.period_us, 1e-6);
    }
}

TEST_F(Ctc, TimerModeFiresEveryPeriodThroughTheZeroCountOutput)
{
    program(0, 0, CTC_INTERRUPT, 100);
    run_cycles(399);
    EXPECT_EQ(take(), List{});
    run_cycles(1);
    EXPECT_EQ(take(), (List{"int(1)", "zc0(1)", "zc0(0)"}));
    run_cycles(400);
    EXPECT_EQ(take(), (List{"zc0(1)", "zc0(0)"}));   // the request is still pending
    run_cycles(302);
    EXPECT_EQ(ctc_read(0, 0), 25);                   // 98 us: 24.5 counts left, + 1
}

TEST_F(Ctc, TriggeredTimerWaitsForItsFirstActiveEdge)
{
    chip_kit::LogLines log;
    program(0, 0, CTC_TRIGGER | CTC_RISING, 25);
    run_cycles(1000);
    EXPECT_EQ(ctcs[0].channel[0].timer, nullptr);
    ctc_trigger_w(0, 0, 0, 1);                      // rising: active
    EXPECT_TRUE(log.contains("CTC clock 250000.000000"));
    run_cycles(100);
    EXPECT_EQ(take(), (List{"zc0(1)", "zc0(0)"}));
    ctc_trigger_w(0, 0, 0, 0);
    ctc_trigger_w(0, 0, 0, 1);                      // later edges change nothing
    run_cycles(100);
    EXPECT_EQ(take(), (List{"zc0(1)", "zc0(0)"}));
}

// A running timer given a new control word without the reset bit: a counter
// stops it at once, a triggered start with its new constant, and only edges
// make the channel count (or start) from then on.
TEST_F(Ctc, TimerSwitchedWithoutResetWaitsForItsEdges)
{
    struct Case {
        const char *name;
        int mode;          // the second control word
        int constant;      // -1: none follows, the channel keeps its 40
        int edges;         // active edges given afterwards
        int after_edges;   // microseconds run after them
    } cases[] = {
        {"counter", CTC_COUNTER | CTC_INTERRUPT, 5, 5, 0},
        {"counter without a constant", CTC_COUNTER | CTC_INTERRUPT, -1, 40, 0},
        {"triggered timer", CTC_TRIGGER | CTC_INTERRUPT, 25, 1, 100},   // 25 x 16 / 4 MHz
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ctc_reset(0);
        program(0, 0, CTC_INTERRUPT, 40);   // a 160 us timer
        run_cycles(200);
        EXPECT_EQ(take(), (List{"int(0)", "int(1)", "zc0(1)", "zc0(0)"}));
        if (c.constant < 0)
            ctc_write(0, 0, c.mode | CTC_CONTROL);
        else
            program(0, 0, c.mode, c.constant);
        run_cycles(1000);
        EXPECT_EQ(take(), List{});
        EXPECT_EQ(ctcs[0].channel[0].timer, nullptr);
        for (int i = 0; i < c.edges; i++)
            edge(0, 0);
        run_cycles(c.after_edges);
        EXPECT_EQ(take(), (List{"zc0(1)", "zc0(0)"}));
    }
}

TEST_F(Ctc, CounterModeFiresOnTheSecondEdgeAndReloads)
{
    chip_kit::LogLines log;
    program(0, 1, CTC_COUNTER | CTC_INTERRUPT, 2);
    edge(0, 1);
    EXPECT_EQ(ctc_read(0, 1), 1);
    EXPECT_EQ(take(), List{});
    edge(0, 1);
    EXPECT_EQ(take(), (List{"int(1)", "zc1(1)", "zc1(0)"}));
    EXPECT_EQ(ctc_read(0, 1), 2);
    ctc_trigger_w(0, 1, 0, 0);                      // the same level: no edge
    EXPECT_EQ(ctc_read(0, 1), 2);
    EXPECT_EQ(ctc_period(0, 1), 0.0);
    EXPECT_TRUE(log.contains("CTC 1 is CounterMode : Can't calcrate period\n"));
    EXPECT_EQ(ctcs[0].channel[1].timer, nullptr);
}

TEST_F(Ctc, NoTimerChannelRunsNoTimerAndReadsZero)
{
    program(1, 1, 0, 50);
    EXPECT_EQ(ctcs[1].channel[1].timer, nullptr);
    EXPECT_EQ(ctc_read(1, 1), 0);
    program(1, 0, 0, 50);
    EXPECT_NE(ctcs[1].channel[0].timer, nullptr);
}

TEST_F(Ctc, VectorOnChannelZeroOnly)
{
    chip_kit::LogLines log;
    ctc_write(0, 0, 0x41);                          // control word: no constant
    ctc_write(0, 2, 0x40);                          // a vector on channel 2: dropped
    EXPECT_EQ(ctcs[0].vector, 0);
    EXPECT_EQ(ctcs[0].channel[2].mode, CTC_RESET);
    ctc_write(0, 0, 0x46);
    EXPECT_EQ(ctcs[0].vector, 0x40);
    EXPECT_EQ(log.lines(), (List{"CTC ch.0 mode = 41", "CTC Vector = 40"}));
}

TEST_F(Ctc, SoftwareResetStopsTheTimerAndWithdrawsTheRequest)
{
    program(0, 0, CTC_INTERRUPT, 10);
    run_cycles(40);
    EXPECT_EQ(ctc_irq_state(0), Z80_DAISY_INT);
    take();
    ctc_write(0, 0, CTC_CONTROL | CTC_RESET);
    EXPECT_EQ(take(), (List{"int(0)"}));
    run_cycles(100);
    EXPECT_EQ(take(), List{});
}

TEST_F(Ctc, DaisyChainEntryAndReturnOrder)
{
    chip_kit::LogLines log;
    ctc_write(0, 0, 0x20);
    for (int ch = 0; ch < 4; ch++)
        program(0, ch, CTC_COUNTER | CTC_INTERRUPT, 1);
    edge(0, 2);
    edge(0, 1);
    EXPECT_EQ(ctc_irq_state(0), Z80_DAISY_INT);
    EXPECT_EQ(ctc_interrupt_entry(0), 0x22);        // channel 1 before 2
    EXPECT_EQ(ctc_irq_state(0), Z80_DAISY_IEO);     // in service masks channel 2
    edge(0, 0);                                     // a higher channel requests
    EXPECT_EQ(ctc_irq_state(0), Z80_DAISY_IEO | Z80_DAISY_INT);
    EXPECT_EQ(ctc_interrupt_entry(0), 0x20);        // nested: channel 0
    ctc_reti(0);                                    // ends channel 0 first
    EXPECT_EQ(ctcs[0].channel[0].int_state, 0);
    EXPECT_EQ(ctcs[0].channel[1].int_state, Z80_DAISY_IEO);
    ctc_reti(0);
    EXPECT_EQ(ctc_irq_state(0), Z80_DAISY_INT);     // channel 2 is seen again
    EXPECT_EQ(ctc_interrupt_entry(0), 0x24);
    ctc_reti(0);
    EXPECT_EQ(ctc_irq_state(0), 0);
    EXPECT_FALSE(log.contains("non IRQ"));
    EXPECT_EQ(ctc_interrupt_entry(0), 0x20);
    EXPECT_TRUE(log.contains("CTC entry INT : non IRQ\n"));
    EXPECT_EQ(take(), (List{"int(1)", "int(1)", "zc1(1)", "zc1(0)", "int(2)", "int(3)", "zc0(1)",
                            "zc0(0)", "int(2)", "int(2)", "int(1)", "int(2)", "int(0)", "int(0)"}));
}

TEST_F(Ctc, ChipsBeyondTheRecordsAreLoggedAndIgnored)
{
    chip_kit::LogLines log;
    const ctc_interface three{3, {CTC_CLOCK, CTC_CLOCK}, {0, 0}, {nullptr, nullptr},
                              {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}};
    ctc_init(&three);
    EXPECT_TRUE(log.contains("3 chips asked for, 2 exist"));
    ctc_write(2, 0, 0x85);
    EXPECT_EQ(ctc_read(2, 0), 0);
    ctc_trigger_w(-1, 0, 0, 1);
    EXPECT_EQ(ctc_interrupt_entry(5), 0);
    EXPECT_TRUE(log.contains("ctc_write: CTC 2 does not exist"));
}

TEST_F(Ctc, HandlersReachTheirChipAndChannel)
{
    ctc_1_w(0x102, CTC_CONTROL | CTC_TCONST | CTC_COUNTER);
    ctc_1_w(2, 3);
    ctc_1_trg2_w(0, 1);
    ctc_1_trg2_w(0, 0);
    EXPECT_EQ(ctc_1_r(2), 2);
    EXPECT_EQ(ctcs[0].channel[2].down, 0);
    ctc_0_w(0, 0x10);
    EXPECT_EQ(ctcs[0].vector, 0x10);
    program(0, 3, CTC_COUNTER, 5);
    ctc_0_trg3_w(0, 1);
    ctc_0_trg3_w(0, 0);
    EXPECT_EQ(ctc_0_r(3), 4);
    ctc_1_reset();
    EXPECT_EQ(ctcs[1].channel[2].mode, CTC_RESET);
    EXPECT_EQ(ctcs[0].channel[3].mode, CTC_COUNTER | CTC_CONTROL);
}

// A handler that resets its own channel (or another) withdraws requests but
// stays in service until its RETI: lower channels keep waiting, and the RETI
// ends that channel's service rather than the next one's.
TEST_F(Ctc, SoftwareResetInsideTheHandlerKeepsTheChannelInService)
{
    ctc_write(0, 0, 0x20);
    for (int ch = 0; ch < 4; ch++)
        program(0, ch, CTC_COUNTER | CTC_INTERRUPT, 1);
    edge(0, 1);
    EXPECT_EQ(ctc_interrupt_entry(0), 0x22);
    edge(0, 1);                                     // channel 1 again while in service
    edge(0, 2);
    edge(0, 3);
    take();
    ctc_write(0, 1, CTC_CONTROL | CTC_RESET);       // the handler resets its channel
    ctc_write(0, 3, CTC_CONTROL | CTC_RESET);       // and withdraws channel 3's request
    EXPECT_EQ(ctcs[0].channel[1].int_state, Z80_DAISY_IEO);
    EXPECT_EQ(ctcs[0].channel[3].int_state, 0);
    EXPECT_EQ(ctc_irq_state(0), Z80_DAISY_IEO);     // channel 2 still held
    edge(0, 0);
    EXPECT_EQ(ctc_interrupt_entry(0), 0x20);        // nested above it
    ctc_write(0, 0, CTC_CONTROL | CTC_RESET);
    ctc_reti(0);                                    // ends channel 0
    EXPECT_EQ(ctcs[0].channel[1].int_state, Z80_DAISY_IEO);
    ctc_reti(0);                                    // ends channel 1
    EXPECT_EQ(ctc_irq_state(0), Z80_DAISY_INT);
    EXPECT_EQ(ctc_interrupt_entry(0), 0x24);
    EXPECT_EQ(take(), (List{"int(2)", "int(2)", "int(3)", "zc0(1)", "zc0(0)", "int(2)", "int(2)",
                            "int(1)", "int(2)"}));
}

// A reset channel stops: a counter counts no edges until its next constant.
TEST_F(Ctc, ResetCounterCountsNoEdgesUntilItsConstant)
{
    program(0, 1, CTC_COUNTER | CTC_INTERRUPT, 2);
    edge(0, 1);
    ctc_write(0, 1, CTC_CONTROL | CTC_RESET | CTC_COUNTER | CTC_INTERRUPT);
    for (int i = 0; i < 3; i++)
        edge(0, 1);
    EXPECT_EQ(take(), List{});
    EXPECT_EQ(ctc_read(0, 1), 1);
    ctc_write(0, 1, CTC_CONTROL | CTC_RESET | CTC_TCONST | CTC_COUNTER | CTC_INTERRUPT);
    edge(0, 1);                                     // still in reset until the constant
    EXPECT_EQ(ctc_read(0, 1), 1);
    ctc_write(0, 1, 2);
    edge(0, 1);
    edge(0, 1);
    EXPECT_EQ(take(), (List{"int(1)", "zc1(1)", "zc1(0)"}));
}
