/*
 * Drives the 6821 PIA emulation through register reads, register writes and input-line changes,
 * and checks both the register values and the callbacks that result. The callbacks append text to
 * a shared record, and take() hands it over and empties it, so each expected list covers what
 * happened since the previous take(). The fixture gives every test a freshly configured and reset
 * chip 0; tests that need another chip or wiring configure it and reset again. Bit 2 of a control
 * register matters throughout: it decides whether the port offset reaches the direction register
 * or the data.
 */
#include "chips/pia6821.h"

#include "fixtures/chip_kit.h"

#include <gtest/gtest.h>

using chip_kit::record;
using chip_kit::take;
using List = std::vector<std::string>;

namespace {

// Levels returned by the input callbacks; SetUp zeroes them so that no test inherits another's
// pins.
int pins_a = 0, pins_b = 0, ca1_pin = 0, ca2_pin = 0;

int port_a_in(int) { return pins_a; }
int port_b_in(int) { return pins_b; }
int ca1_in(int) { return ca1_pin; }
int ca2_in(int) { return ca2_pin; }
void port_a_out(int, int d) { record("pa(%02x)", d); }
void port_b_out(int, int d) { record("pb(%02x)", d); }
void ca2_out(int, int l) { record("ca2(%d)", l); }
void cb2_out(int, int l) { record("cb2(%d)", l); }
void irq_one(int l) { record("irq1(%d)", l); }
void irq_two(int l) { record("irq2(%d)", l); }

const pia6821_interface wired{port_a_in, port_b_in, nullptr, nullptr, nullptr, nullptr,
                              port_a_out, port_b_out, ca2_out, cb2_out, irq_one, irq_two};
// Reads CA1 and CA2 through callbacks, where the other wiring leaves those slots null and gets its
// edges from pia_set_input_*.
const pia6821_interface with_line_inputs{port_a_in, nullptr, ca1_in, nullptr, ca2_in, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, irq_one, nullptr};

class Pia : public ::testing::Test {
protected:
    void SetUp() override
    {
        pins_a = pins_b = ca1_pin = ca2_pin = 0;
        pia_unconfig();
        pia_config(0, 0, &wired);
        pia_reset();
        // Drops whatever the configuration and reset recorded, so a test's first list starts
        // empty.
        take();
    }
};

} // namespace

TEST_F(Pia, ResetClearsAndOffsetZeroReachesTheDirectionRegister)
{
    // Control bit 2 is still 0, so this sets directions; after 0x04 goes to offset 1, the same
    // offset takes data.
    pia_write(0, 0, 0xff);            // DDRA
    pia_write(0, 1, 0x04);
    pia_write(0, 0, 0x12);            // data
    pia_reset();
    EXPECT_EQ(pia_read(0, 0), 0);     // DDRA again, cleared
    EXPECT_EQ(pia_read(0, 1), 0);
    EXPECT_EQ(pia[0].output_a, 0);
    EXPECT_EQ(pia[0].intf, &wired);   // the configuration stays
    EXPECT_EQ(take(), (List{"pa(00)", "pa(12)"}));   // DDRA reports the pins, then the data
}

TEST_F(Pia, DataReadMixesOutputAndInputPins)
{
    pia_write(0, 0, 0xf0);
    pia_write(0, 1, 0x04);
    pia_write(0, 0, 0xab);
    pins_a = 0x5c;
    // Output bits come from the latch and input bits from the pins: (0xab & 0xf0) | (0x5c & 0x0f)
    // = 0xa0 | 0x0c = 0xac. The port callback gets just the output bits, 0xa0.
    EXPECT_EQ(pia_read(0, 0), 0xac);
    pia_write(0, 0, 0xab);            // every data write reaches the pins
    EXPECT_EQ(take(), (List{"pa(00)", "pa(a0)", "pa(a0)"}));
}

TEST_F(Pia, DirectionWritesCallThePortOnlyOnAChangeToNonZero)
{
    pia_write(0, 0, 0);               // unchanged
    pia_write(0, 2, 0);
    pia_write(0, 1, 0x04);
    pia_write(0, 0, 0x3c);            // DDR 0: no callback
    EXPECT_EQ(take(), List{});
    // Clearing bit 2 brings the direction register back. The latch still holds 0x3c, so direction
    // 0x0f sends 0x3c & 0x0f = 0x0c; the repeated 0x0f and the final 0 send nothing.
    pia_write(0, 1, 0x00);
    pia_write(0, 0, 0x0f);
    pia_write(0, 0, 0x0f);
    pia_write(0, 0, 0x00);
    EXPECT_EQ(take(), (List{"pa(0c)"}));
}

TEST_F(Pia, ControlWriteStoresSixBitsAndKeepsTheFlags)
{
    pia_write(0, 1, 0x00);            // CA1 active on a falling edge
    pia_set_input_ca1(0, 1);          // rising: recorded, no flag
    EXPECT_EQ(pia_read(0, 1), 0x00);
    pia_set_input_ca1(0, 1);          // same level: no transition
    pia_set_input_ca1(0, 0);
    EXPECT_EQ(pia_read(0, 1), 0x80);
    // Bits 6 and 7 are flags that a write can neither set nor clear: 0xff stores 0x3f, and the
    // read adds the pending 0x80 to give 0xbf.
    pia_write(0, 1, 0xff);
    EXPECT_EQ(pia[0].cra, 0x3f);
    EXPECT_EQ(pia_read(0, 1), 0xbf);  // IRQA1 kept; bit 6 hidden, CA2 being an output
}

TEST_F(Pia, DataReadClearsBothFlags)
{
    pia_write(0, 1, 0x06);            // rising CA1; CA2 input rising (bit 4 clear: falling)
    pia_set_input_ca2(0, 1);
    pia_set_input_ca2(0, 0);          // falling CA2: IRQA2
    pia_set_input_ca1(0, 1);
    // 0x80 for CA1, 0x40 for CA2 and the control value 0x06. Because bit 2 is set, the next read
    // at offset 0 is a data read, which is what drops both flags.
    EXPECT_EQ(pia_read(0, 1), 0xc6);
    pia_read(0, 0);
    EXPECT_EQ(pia_read(0, 1), 0x06);
}

TEST_F(Pia, InterruptOutputFollowsFlagsAndEnables)
{
    // Bit 0 enables CA1 and bit 3 enables CA2, each for its own flag alone: 0x0a ignores a CA1
    // edge and 0x03 ignores a CA2 edge. c1 raises CA1; c2 pulses CA2, whose falling edge is the
    // active one here.
    struct Case {
        int control;
        bool c1, c2;
        int line;
    } cases[] = {
        {0x02, true, false, 0}, {0x03, true, false, 1}, {0x02, false, true, 0},
        {0x0a, false, true, 1}, {0x08 | 0x02, true, false, 0}, {0x01 | 0x02, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        // Also forgets the line levels. The first case leaves CA1 high, and without the reset the
        // second would see no rising edge.
        pia_reset();
        pia_write(0, 1, c.control);
        if (c.c1)
            pia_set_input_ca1(0, 1);
        if (c.c2) {
            pia_set_input_ca2(0, 1);
            pia_set_input_ca2(0, 0);
        }
        EXPECT_EQ(pia[0].irqa_line, c.line);
    }
}

TEST_F(Pia, LineInputsAreSampledByAControlRead)
{
    pia_config(1, 0, &with_line_inputs);
    pia_reset();
    pia_write(1, 1, 0x03);
    // Nothing calls pia_set_input_ca1 here; the control read itself fetches the level, finds the
    // rising edge and raises the interrupt.
    ca1_pin = 1;
    EXPECT_EQ(pia_read(1, 1), 0x83);  // the edge seen in the same read
    EXPECT_EQ(take(), (List{"irq1(1)"}));
}

TEST_F(Pia, Ca2OutputModes)
{
    // Bits 5 and 4 set select manual output, and bit 3 is then the level: 0x3c drives high, 0x34
    // low.
    pia_write(0, 1, 0x3c);            // manual high
    pia_write(0, 1, 0x34);            // manual low
    EXPECT_EQ(take(), (List{"ca2(1)", "ca2(0)"}));

    // In pulse mode each data read gives a low and a high, so two reads add four entries to the
    // one from the write.
    pia_write(0, 1, 0x2c | 0x02);     // pulse: high at the write
    pia_read(0, 0);
    pia_read(0, 0);
    EXPECT_EQ(take(), (List{"ca2(1)", "ca2(0)", "ca2(1)", "ca2(0)", "ca2(1)"}));

    pia_write(0, 1, 0x26);            // handshake: low at the write, rising CA1 active
    pia_set_input_ca1(0, 1);          // high again
    pia_read(0, 0);                   // low on the read
    // Going low is not the active edge and records nothing, but CA1 has to fall before it can rise
    // again.
    pia_set_input_ca1(0, 0);
    pia_set_input_ca1(0, 1);          // high on the next active edge
    EXPECT_EQ(take(), (List{"ca2(0)", "ca2(1)", "ca2(0)", "ca2(1)"}));
}

TEST_F(Pia, Cb2HandshakeIsTriggeredByAWriteNotARead)
{
    pia_write(0, 3, 0x3c);            // CB2 high
    pia_write(0, 3, 0x26);            // handshake: low
    pia_set_input_cb1(0, 1);          // high
    // Discards the set-up transitions, leaving CB2 high so that a low caused by the port B read
    // would show.
    take();
    pia_read(0, 2);
    EXPECT_EQ(take(), List{});
    pia_write(0, 2, 0x55);            // DDRB 0: no port callback
    pia_set_input_cb1(0, 0);
    pia_set_input_cb1(0, 1);
    EXPECT_EQ(take(), (List{"cb2(0)", "cb2(1)"}));
}

// The shared callback receives the OR of both chips' requests, and is called whenever either
// chip's own request changes, even if the combined level stays at 1.
TEST_F(Pia, TwoChipsOnOneCallbackActAsOneWiredOrLine)
{
    pia_config(1, 0, &wired);
    pia_reset();
    pia_write(0, 1, 0x07);
    pia_write(1, 1, 0x07);
    pia_set_input_ca1(0, 1);          // first chip asserts
    pia_set_input_ca1(1, 1);          // second asserts: the line is still 1
    pia_read(0, 0);                   // first clears, second holds the line
    pia_read(1, 0);                   // last one clears
    EXPECT_EQ(take(), (List{"irq1(1)", "irq1(1)", "irq1(1)", "irq1(0)"}));
}

TEST_F(Pia, AlternativeOrderPutsPortBAtOffsetOne)
{
    pia_config(0, PIA_ALTERNATE_ORDERING, &wired);
    pia_reset();
    pia_write(0, 1, 0xff);            // DDRB
    pia_write(0, 2, 0x04);            // CRA
    pia_write(0, 3, 0x04);            // CRB
    // Same offset as the direction write above, but CRB bit 2 is now set through offset 3, so the
    // value lands in the data latch.
    pia_write(0, 1, 0x42);
    EXPECT_EQ(pia[0].ddrb, 0xff);
    EXPECT_EQ(pia[0].cra, 0x04);
    EXPECT_EQ(pia[0].output_b, 0x42);
    EXPECT_EQ(take(), (List{"pb(00)", "pb(42)"}));
}

TEST_F(Pia, SixteenBitHandlersHonourTheMask)
{
    // The msb handlers use the high byte, 0x12 of 0x1234, and the lsb handlers the low byte, 0x34.
    // A write is dropped when the mask covers that handler's byte.
    struct Case {
        bool msb;
        data16_t mask;
        int written;   // -1: nothing
    } cases[] = {
        {true, 0x00ff, 0x12}, {true, 0xff00, -1}, {true, 0x0000, 0x12},
        {false, 0xff00, 0x34}, {false, 0x00ff, -1}, {false, 0x0000, 0x34},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        pia_reset();
        pia[0].ddra = 0x77;
        (c.msb ? pia_0_msb_w : pia_0_lsb_w)(1, 0x1234, c.mask);
        EXPECT_EQ(pia[0].cra, c.written < 0 ? 0 : c.written & 0x3f);
    }
    pia_write(0, 1, 0x04);
    pia[0].output_a = 0x5a;
    pia[0].ddra = 0xff;
    EXPECT_EQ(pia_0_msb_r(0, 0), 0x5a00);
    EXPECT_EQ(pia_0_lsb_r(0, 0), 0x005a);
}

TEST_F(Pia, MisuseIsLoggedAndIgnored)
{
    chip_kit::LogLines log;
    pia_config(8, 0, &wired);           // ignored
    EXPECT_EQ(pia_read(8, 0), 0);
    pia_write(-1, 0, 0xff);
    pia_set_input_ca1(9, 1);
    // Four out-of-range calls, three messages: one of them is ignored silently.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains("pia_read"));

    pia_unconfig();                     // a chip never configured has nothing wired
    pia_write(3, 0, 0xff);
    pia_write(3, 1, 0x3f);
    pia_set_input_ca1(3, 1);            // active rising edge: the flag, no callback
    EXPECT_EQ(pia_read(3, 1), 0xbf);
    EXPECT_EQ(take(), List{});
}

// Every name of the families exists and reaches its own chip.
#define XOBU_EACH_CHIP(F) F(0) F(1) F(2) F(3) F(4) F(5) F(6) F(7)

TEST_F(Pia, HandlerFamiliesReachTheirChip)
{
    // A null interface on every chip, chip 0 included: its SetUp wiring would answer port reads
    // with pins_a and pins_b instead of the values set through the handlers.
    for (int n = 0; n < MAX_PIA; n++)
        pia_config(n, 0, nullptr);
    pia_reset();
// Directions stay 0, so ports read back what the porta and portb handlers put on the pins. Values
// carry the chip number to expose a handler bound to the wrong chip: for N = 3 the ports hold 0x13
// and 0x23, and their sum is 0x36. The last check adds four lines, each set to 1.
#define CHECK_CHIP(N)                                                           \
    pia_##N##_w(1, 0x04);                                                       \
    pia_##N##_lsb_w(3, 0x04, 0);                                                \
    pia_##N##_porta_w(0, 0x10 + N);                                             \
    pia_##N##_portb_w(0, 0x20 + N);                                             \
    pia_##N##_ca1_w(0, 1);                                                      \
    pia_##N##_ca2_w(0, 1);                                                      \
    pia_##N##_cb1_w(0, 1);                                                      \
    pia_##N##_cb2_w(0, 1);                                                      \
    EXPECT_EQ(pia[N].cra, 0x04);                                                \
    EXPECT_EQ(pia_##N##_r(0), 0x10 + N);                                        \
    EXPECT_EQ(pia_##N##_msb_r(2, 0), (0x20 + N) << 8);                          \
    pia_##N##_msb_w(3, 0x0500, 0);                                              \
    EXPECT_EQ(pia[N].crb, 0x05);                                                \
    EXPECT_EQ(pia_##N##_porta_r(0) + pia_##N##_portb_r(0), 0x30 + 2 * N);       \
    EXPECT_EQ(pia_##N##_ca1_r(0) + pia_##N##_ca2_r(0) + pia_##N##_cb1_r(0) +    \
                  pia_##N##_cb2_r(0),                                           \
              4);
    XOBU_EACH_CHIP(CHECK_CHIP)
#undef CHECK_CHIP
    pia_5_w(1, 0x3c);
    EXPECT_EQ(pia[5].cra, 0x3c);
    EXPECT_EQ(pia[4].cra, 0x04);
}
