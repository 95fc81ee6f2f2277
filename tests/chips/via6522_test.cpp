#include "chips/via6522.h"

#include "fixtures/chip_kit.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using chip_kit::record;
using chip_kit::take;
using List = std::vector<std::string>;

namespace {

int pins_a = 0;
int port_a_in(int) { return pins_a; }
void port_a_out(int, int d) { record("pa(%02x)", d); }
void port_b_out(int, int d) { record("pb(%02x)", d); }
void ca2_out(int, int l) { record("ca2(%d)", l); }
void cb2_out(int, int l) { record("cb2(%d)", l); }
void irq_out(int l) { record("irq(%d)", l); }
void shift_phi2(int d) { record("phi2(%02x)", d); }
void t2_elapsed(double s) { record("t2(%.0f)", s * chip_kit::CLOCK); }
void shift_ext(int d) { record("ext(%02x)", d); }
void shift_in() { record("shift_in"); }

const via6522_interface wired{port_a_in, nullptr, nullptr, nullptr, nullptr, nullptr,
                              port_a_out, port_b_out, ca2_out, cb2_out, irq_out,
                              shift_phi2, t2_elapsed, shift_ext, shift_in};
const via6522_interface no_shift_out{port_a_in, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     port_a_out, port_b_out, ca2_out, cb2_out, irq_out,
                                     nullptr, t2_elapsed, nullptr, nullptr};

class Via : public chip_kit::ChipTest {
protected:
    void SetUp() override
    {
        chip_kit::ChipTest::SetUp();
        pins_a = 0;
        std::memset(via, 0, sizeof via);   // the pool of the last test's timers is gone
        via_config(0, &wired);
        via_reset();
        take();
    }
    int t1() { return via_read(0, 4) | via_read(0, 5) << 8; }
};

} // namespace

TEST_F(Via, StartState)
{
    EXPECT_EQ(via_read(0, 6), 0xf3);
    EXPECT_EQ(via_read(0, 7), 0xb5);
    EXPECT_EQ(via_read(0, 14), 0x80);
    EXPECT_EQ(via_read(0, 13), 0);
    EXPECT_EQ(via[0].t2_latch_low + 256 * via[0].t2_latch_high, 0xffff);
    EXPECT_EQ(via[0].cycles_per_second, chip_kit::CLOCK);
    via_config(8, &no_shift_out);   // ignored
    EXPECT_EQ(via[0].intf, &wired);
}

TEST_F(Via, InterruptEnableAndFlagRegisters)
{
    via_write(0, 14, 0x80 | 0x12);
    EXPECT_EQ(via_read(0, 14), 0x92);
    via_write(0, 14, 0x02);
    EXPECT_EQ(via_read(0, 14), 0x90);
    via_set_input_cb1(0, 1);
    via_set_input_cb1(0, 0);          // CB1 flag, enabled: the IRQ is asserted
    via_set_input_ca1(0, 1);
    via_set_input_ca1(0, 0);          // CA1 flag, not enabled: the line reported again
    EXPECT_EQ(via_read(0, 13), 0x92);
    via_write(0, 13, 0x02);           // CB1 still holds bit 7
    EXPECT_EQ(via_read(0, 13), 0x90);
    via_write(0, 13, 0x10);           // the last enabled flag: released
    via_write(0, 13, 0x10);           // released again, every time
    EXPECT_EQ(take(), (List{"irq(1)", "irq(1)", "irq(0)", "irq(0)"}));
    via_set_input_cb1(0, 1);
    via_set_input_cb1(0, 0);
    via_set_input_ca1(0, 1);
    via_set_input_ca1(0, 0);
    via_write(0, 13, 0x80);           // clears every flag
    EXPECT_EQ(via_read(0, 13), 0);
    via_set_input_cb1(0, 1);
    via_set_input_cb1(0, 0);
    via_write(0, 14, 0x7f);           // every enable off: released
    EXPECT_EQ(via_read(0, 13), 0x10);
    EXPECT_EQ(take(), (List{"irq(1)", "irq(1)", "irq(0)", "irq(1)", "irq(0)"}));
}

TEST_F(Via, OneShotT1ExpiresAfterLatchPlusThree)
{
    via_write(0, 14, 0xc0);
    via_write(0, 4, 0x10);
    via_write(0, 5, 0x00);
    take();
    run_cycles(18);
    EXPECT_EQ(via_read(0, 13), 0);
    EXPECT_EQ(t1(), 1);
    EXPECT_EQ(take(), (List{"irq(0)"}));   // the T1C-L read releases the line, every time
    run_cycles(1);
    EXPECT_EQ(take(), (List{"irq(1)"}));
    EXPECT_EQ(via_read(0, 13), 0xc0);
    run_cycles(0x102);
    EXPECT_EQ(via_read(0, 5), 0xfe);
    EXPECT_EQ(via_read(0, 4), 0xfd);  // also clears the flag
    EXPECT_EQ(take(), (List{"irq(0)"}));
    EXPECT_EQ(via_read(0, 13), 0);
}

TEST_F(Via, FreeRunningT1TogglesPb7AndSetsTheFlagOnce)
{
    via_write(0, 2, 0x80);
    via_write(0, 14, 0xc0);
    via_write(0, 4, 7);               // period 10 cycles
    via_write(0, 11, 0xc0);           // free-running with PB7: starts T1
    via_write(0, 5, 0);
    take();
    via_write(0, 0, 0xff);            // PB7 stays as T1 drives it
    EXPECT_EQ(via[0].output_b & 0x80, 0);
    take();
    run_cycles(35);
    EXPECT_EQ(take(), (List{"pb(80)", "irq(1)", "pb(00)", "pb(80)"}));
    EXPECT_EQ(t1(), 5);               // 5 cycles to the expiry at 40
}

TEST_F(Via, StoppedFreeRunningT1WithLatchZeroReadsMinusOne)
{
    via[0].acr = 0x40;                // as after a start that found no timer
    via[0].t1_latch_low = via[0].t1_latch_high = 0;
    EXPECT_EQ(via_read(0, 4), 0xff);
    EXPECT_EQ(via_read(0, 5), 0xff);
    via[0].t1_latch_low = 100;
    via[0].t1_time = timer_get_time();
    run_cycles(30);
    EXPECT_EQ(t1(), 100 - 30 - 1);
}

TEST_F(Via, T2TimedRestartReportsTheTimeRun)
{
    via_write(0, 8, 97);
    via_write(0, 9, 0);               // 100 cycles
    run_cycles(40);
    via_write(0, 9, 0);               // restart: reported 40, then a full period
    run_cycles(99);
    EXPECT_EQ(via_read(0, 13), 0);
    run_cycles(1);
    EXPECT_EQ(via_read(0, 13), 0x20);
    // Each T2C-H write clears the T2 flag, releasing the line.
    EXPECT_EQ(take(), (List{"irq(0)", "irq(0)", "t2(40)", "t2(100)"}));
    run_cycles(300);                  // T2 does not restart by itself
    EXPECT_EQ(take(), List{});
}

TEST_F(Via, T2PulseCountingHoldsWhatWasLoaded)
{
    via_write(0, 11, 0x20);
    via_write(0, 8, 0x34);
    via_write(0, 9, 0x56);
    run_cycles(1000);
    EXPECT_EQ(via_read(0, 8), 0x34);
    EXPECT_EQ(via_read(0, 9), 0x56);
    EXPECT_EQ(via[0].t2_timer, nullptr);
}

TEST_F(Via, PortAccessesClearFlagsByTheCa2Mode)
{
    struct Case {
        int pcr;
        int offset;
        int left;   // flags left after the access
    } cases[] = {
        {0x00, 1, 0x00}, {0x02, 1, 0x01}, {0x06, 1, 0x01}, {0x04, 1, 0x00},
        {0x00, 15, 0x03},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pcr * 100 + c.offset);
        via_write(0, 12, c.pcr);
        via[0].ifr = 0x03;
        via_read(0, c.offset);
        EXPECT_EQ(via[0].ifr & 0x7f, c.left);
        via[0].ifr = 0x03;
        via_write(0, c.offset, 0);
        EXPECT_EQ(via[0].ifr & 0x7f, c.left);
    }
}

TEST_F(Via, Ca2HandshakeAndManualOutputs)
{
    via_write(0, 12, 0x0e);           // manual high
    via_write(0, 12, 0x08 | 0x01);    // handshake, rising CA1: the level stays
    via_read(0, 15);                  // no handshake at offset 15
    via_read(0, 1);                   // low
    via_write(0, 1, 0);               // already low
    via_set_input_ca1(0, 1);          // high again
    via_set_input_ca1(0, 1);          // repeated level: nothing
    via_write(0, 12, 0x0a | 0x01);    // pulse mode behaves as handshake
    via_write(0, 1, 0);
    // The offset-1 accesses also clear the CA1 flag, releasing the line.
    EXPECT_EQ(take(), (List{"ca2(1)", "irq(0)", "ca2(0)", "irq(0)", "ca2(1)", "irq(0)", "ca2(0)"}));
    via_set_input_ca2(0, 1);          // CA2 is an output: not even recorded
    EXPECT_EQ(via[0].ca2_level, 0);
}

TEST_F(Via, PortALatchingSamplesAtTheActiveCa1Edge)
{
    via_write(0, 11, 0x01);
    pins_a = 0x11;
    via_set_input_ca1(0, 1);          // rising, but PCR bit 0 is 0: inactive
    via_set_input_ca1(0, 0);          // active: latched
    pins_a = 0x22;
    EXPECT_EQ(via_read(0, 1), 0x11);
    via_write(0, 11, 0x00);
    EXPECT_EQ(via_read(0, 15), 0x22);
}

TEST_F(Via, ShiftRegisterModes)
{
    struct Case {
        const via6522_interface *intf;
        int mode;
        List calls;
        int flag;
    } cases[] = {
        {&wired, 6, {"phi2(5a)"}, 0},
        {&wired, 7, {"ext(5a)"}, 0x04},
        {&no_shift_out, 7, {}, 0},
        {&wired, 0, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        via_config(0, c.intf);
        via_reset();
        via_write(0, 11, c.mode << 2);
        via_write(0, 10, 0x5a);
        EXPECT_EQ(take(), c.calls);
        EXPECT_EQ(via_read(0, 13) & 0x04, c.flag);
        EXPECT_EQ(via_read(0, 10), 0x5a);
    }
    via_write(0, 11, 3 << 2);
    EXPECT_EQ(take(), (List{"shift_in"}));
}

TEST_F(Via, ResetWithT1RunningLeavesNoExpiryBehind)
{
    via_write(0, 4, 10);
    via_write(0, 5, 0);
    via_write(0, 14, 0xc0);
    via_reset();
    run_cycles(50);
    EXPECT_EQ(via_read(0, 13), 0);
    via_write(0, 14, 0xc0);
    via_write(0, 5, 0);               // one new timer, one expiry
    run_cycles(50);
    EXPECT_EQ(take(), (List{"irq(0)", "irq(0)", "irq(1)"}));   // the T1C-H writes, then one expiry
}

namespace {
void other_timer(int) { record("other"); }
} // namespace

TEST_F(Via, ResetLeavesATimerOfSomeoneElseAlone)
{
    // A handle left from an earlier machine, now naming another user's timer.
    via[0].t1_timer = timer_set_oneshot(10.0 / chip_kit::CLOCK, 0, other_timer);
    via_reset();
    run_cycles(20);
    EXPECT_EQ(take(), (List{"other"}));
}

TEST_F(Via, UnconfiguredChipAndBadNumbersAreHarmless)
{
    chip_kit::LogLines log;
    via_write(5, 4, 0x10);            // never configured: no interface, no clock
    via_write(5, 5, 0);
    via_write(5, 9, 0);
    via_set_input_ca1(5, 1);
    EXPECT_EQ(via[5].t1_timer, nullptr);
    EXPECT_EQ(via[5].t2_timer, nullptr);
    EXPECT_EQ(log.lines().size(), 1u);   // logged once
    EXPECT_EQ(via_read(8, 13), 0);
    via_write(-1, 0, 0);
    via_set_input_sr(8, 1);
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(take(), List{});
}

#define XOBU_EACH_CHIP(F) F(0) F(1) F(2) F(3) F(4) F(5) F(6) F(7)

TEST_F(Via, HandlerFamiliesReachTheirChip)
{
    for (int n = 0; n < MAX_VIA; n++)
        via_config(n, nullptr);
    via_reset();
#define CHECK_CHIP(N)                                                           \
    via_##N##_w(3, 0x40 + N);                                                   \
    EXPECT_EQ(via[N].ddra, 0x40 + N);                                           \
    EXPECT_EQ(via_##N##_r(3), 0x40 + N);                                        \
    via_##N##_porta_w(0, 0x10 + N);                                             \
    via_##N##_portb_w(0, 0x20 + N);                                             \
    EXPECT_EQ(via_##N##_porta_r(0) + via_##N##_portb_r(0), 0x30 + 2 * N);       \
    via_##N##_ca1_w(0, 1);                                                      \
    via_##N##_ca2_w(0, 1);                                                      \
    via_##N##_cb1_w(0, 1);                                                      \
    via_##N##_cb2_w(0, 1);                                                      \
    EXPECT_EQ(via_##N##_ca1_r(0) + via_##N##_ca2_r(0) + via_##N##_cb1_r(0) +    \
                  via_##N##_cb2_r(0),                                           \
              4);
    XOBU_EACH_CHIP(CHECK_CHIP)
#undef CHECK_CHIP
    via_3_w(12, 0x21);
    EXPECT_EQ(via[3].pcr, 0x21);
    EXPECT_EQ(via[2].pcr, 0);
}
