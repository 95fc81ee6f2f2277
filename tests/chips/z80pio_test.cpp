#include "chips/z80pio.h"

#include "cpu/z80/z80.h"
#include "fixtures/chip_kit.h"

#include <gtest/gtest.h>

using chip_kit::record;
using chip_kit::take;
using List = std::vector<std::string>;

namespace {

void intr(int state) { record("int(%d)", state); }
void ready_a(int level) { record("rdyA(%d)", level); }
void ready_b(int level) { record("rdyB(%d)", level); }

const pio_interface one_chip{1, {intr, nullptr}, ready_a, ready_b};

class Pio : public ::testing::Test {
protected:
    void SetUp() override
    {
        chip_kit::calls.clear();
        pio_init(&one_chip);
        take();
    }
    void control(int port, std::initializer_list<int> words)
    {
        for (int w : words)
            pio_control_w(0, port, w);
    }
};

} // namespace

TEST_F(Pio, ResetLeavesInputsWithInterruptsOff)
{
    pio_reset(0);
    EXPECT_EQ(take(), (List{"rdyA(0)", "rdyB(0)", "int(0)"}));
    EXPECT_EQ(pios[0].mode[1], PIO_MODE1);
    EXPECT_EQ(pios[0].mask[0], 0xff);
}

TEST_F(Pio, ModeWords)
{
    chip_kit::LogLines log;
    struct Case {
        int word, mode;
        const char *text;
    } cases[] = {
        {0x0f, PIO_MODE0, "PIO-A Mode 0"},
        {0x4f, PIO_MODE1, "PIO-A Mode 1"},
        {0x8f, PIO_MODE2, "PIO-A Mode 2"},
        {0xcf, PIO_MODE3_DIRECTION, "PIO-A Mode 13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        pio_control_w(0, 0, c.word);
        EXPECT_EQ(pios[0].mode[0], c.mode);
        EXPECT_TRUE(log.contains(c.text));
    }
    pio_control_w(0, 0, 0xff);                 // the direction word
    EXPECT_EQ(pios[0].mode[0], PIO_MODE3);
    EXPECT_EQ(pios[0].dir[0], 0xff);
}

TEST_F(Pio, InterruptControlWithItsMaskWord)
{
    chip_kit::LogLines log;
    control(1, {0x97, 0xfe});
    EXPECT_EQ(pios[0].enable[1], PIO_INT_ENABLE);   // OR, active low, mask word taken
    EXPECT_EQ(pios[0].mask[1], 0xfe);
    control(1, {0x03});
    EXPECT_EQ(pios[0].enable[1], 0);
    control(1, {0x83, 0x5a, 0x01});
    EXPECT_EQ(pios[0].vector[1], 0x5a);
    EXPECT_EQ(log.lines(), (List{"PIO-B Controll 97", "PIO-B interrupt mask fe", "PIO-B enable 00",
                                 "PIO-B enable 80", "PIO-B vector 5a", "PIO-B illegal command 01"}));
}

TEST_F(Pio, BitModeRequests)
{
    struct Case {
        int control, mask, pins;
        bool request;
    } cases[] = {
        {0x97, 0xfe, 0x00, true},    // OR, low, bit 0 monitored: low
        {0x97, 0xfe, 0x01, false},
        {0xb7, 0xfe, 0x01, true},    // OR, high
        {0xb7, 0xfc, 0x02, true},    // any of bits 0 and 1
        {0xf7, 0xfc, 0x02, false},   // AND, high: both needed
        {0xf7, 0xfc, 0x03, true},
        {0xd7, 0xfc, 0x00, true},    // AND, low
        {0xd7, 0xfc, 0x01, false},
        {0xb7, 0xfe, 0xfe, false},   // unmonitored bits count for nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.control << " " << c.mask << " " << c.pins);
        pio_reset(0);
        control(0, {0xcf, 0xff, c.control, c.mask});
        pio_port_w(0, 0, c.pins);
        EXPECT_EQ(pios[0].int_state[0], c.request ? Z80_DAISY_INT : 0);
    }
    pio_reset(0);
    control(0, {0xcf, 0x0f, 0xb7, 0x00});    // outputs are never monitored
    pio_data_w(0, 0, 0xf0);
    pio_port_w(0, 0, 0xf0);
    EXPECT_EQ(pios[0].int_state[0], 0);
    EXPECT_EQ(pio_data_r(0, 0), 0xf0);       // outputs read the latch, inputs the pins
}

TEST_F(Pio, OutputHandshakeAndStrobe)
{
    chip_kit::LogLines log;
    control(0, {0x0f, 0x10});
    pio_data_w(0, 0, 0x42);                    // the CPU writes: ready high
    control(0, {0x87});
    take();
    EXPECT_EQ(pio_port_r(0, 0), 0x42);         // the board reads: ready low, request
    EXPECT_EQ(take(), (List{"rdyA(0)", "int(1)"}));
    pio_data_w(0, 0, 0x43);
    EXPECT_EQ(take(), (List{"rdyA(1)", "int(0)"}));
    pio_strobe_a_w(0, 1);                      // rising strobe: ready low, request
    EXPECT_EQ(take(), (List{"rdyA(0)", "int(1)"}));
    EXPECT_TRUE(log.contains("PIO-A positive strobe"));
    pio_strobe_a_w(0, 1);                      // no edge: the state reported again
    EXPECT_EQ(take(), (List{"int(1)"}));
    pio_strobe_b_w(0, 1);                      // port B is an input: nothing
    EXPECT_EQ(take(), List{});
}

TEST_F(Pio, DaisyChainTakesPortAFirst)
{
    chip_kit::LogLines log;
    control(0, {0x10, 0x4f, 0x87});            // both ports input, interrupts on
    control(1, {0x20, 0x4f, 0x87});
    EXPECT_EQ(pio_irq_state(0), Z80_DAISY_INT);   // ready low in input mode: both request
    EXPECT_EQ(pio_interrupt_entry(0), 0x10);
    EXPECT_EQ(pio_irq_state(0), Z80_DAISY_IEO);
    EXPECT_EQ(pio_interrupt_entry(0), 0x10);   // A in service: its vector, no message
    EXPECT_FALSE(log.contains("non IRQ"));
    pio_data_r(0, 0);                          // A's request withdrawn
    pio_reti(0);
    EXPECT_EQ(pio_irq_state(0), Z80_DAISY_INT);
    EXPECT_EQ(pio_interrupt_entry(0), 0x20);
    EXPECT_EQ(pio_irq_state(0), Z80_DAISY_IEO);
    pio_data_r(0, 1);
    pio_reti(0);
    EXPECT_EQ(pio_irq_state(0), 0);
    EXPECT_EQ(pio_interrupt_entry(0), 0x10);
    EXPECT_TRUE(log.contains("PIO entry INT : non IRQ\n"));
}

TEST_F(Pio, WrongModeAccessesAreLogged)
{
    chip_kit::LogLines log;
    control(0, {0xcf});
    pio_data_w(0, 0, 1);
    EXPECT_EQ(pio_data_r(0, 0), 0);
    control(0, {0xff});
    control(1, {0x0f});
    pio_port_w(0, 1, 5);
    pio_control_w(0, 1, 0x4f);
    pio_port_r(0, 1);
    EXPECT_EQ(pio_0_r(3), 0);
    EXPECT_EQ(log.lines(), (List{"PIO-A Mode 13", "PIO-A data write,bad mode", "PIO-A data read,bad mode",
                                 "PIO-B Mode 0", "PIO-B OUTPUT mode and data write", "PIO-B Mode 1",
                                 "PIO-B INPUT mode and data read", "PIO-B controll read"}));
}

TEST_F(Pio, HandlersAndBadChips)
{
    chip_kit::LogLines log;
    pio_0_w(3, 0x0f);                          // port B control
    pio_0_w(2, 0x99);                          // port B data
    EXPECT_EQ(pio_0_port_b_r(0), 0x99);
    pio_0_port_a_w(0, 0x12);
    EXPECT_EQ(pio_0_r(0), 0x12);
    pio_0_port_b_w(0, 0x34);
    EXPECT_EQ(pio_0_port_a_r(0), 0);
    pio_data_w(1, 0, 1);
    EXPECT_EQ(pio_data_r(1, 0), 0);
    EXPECT_TRUE(log.contains("pio_data_w: PIO 1 does not exist"));
    const pio_interface two{2, {intr, intr}, nullptr, nullptr};
    pio_init(&two);
    EXPECT_TRUE(log.contains("2 chips asked for, 1 exists"));
}

// The interrupt control word checks its condition with the mask cleared; the
// mask (or direction) word that follows decides what is monitored, so the
// request follows the words as they end up, not the moment in between.
TEST_F(Pio, BitModeRequestFollowsTheMaskAndDirectionWords)
{
    pio_port_w(0, 0, 0x01);                    // bit 0 high, the others low
    control(0, {0xcf, 0xff, 0x97, 0xfe});      // OR, active low, bit 0 only
    EXPECT_EQ(pios[0].int_state[0], 0);
    control(0, {0xcf, 0xfe});                  // bit 0 made an output: nothing monitored
    control(0, {0x97, 0xfe});
    EXPECT_EQ(pios[0].int_state[0], 0);
    control(0, {0xcf, 0xff});                  // bit 0 an input again
    EXPECT_EQ(pios[0].int_state[0], 0);
    pio_port_w(0, 0, 0x00);
    EXPECT_EQ(pios[0].int_state[0], Z80_DAISY_INT);
    control(0, {0xcf, 0xfe});                  // and an output once more: withdrawn
    EXPECT_EQ(pios[0].int_state[0], 0);
}

// A bidirectional port A takes its input handshake on port B's ready line and
// interrupt: the board's write raises B's request, the CPU's read ends it.
TEST_F(Pio, BidirectionalInputHandshakeOnPortB)
{
    control(0, {0x8f});
    control(1, {0xcf, 0xff, 0x20, 0x97, 0xff});   // B: bit mode, nothing monitored
    pio_data_r(0, 0);                             // input side empty: ready high
    take();
    EXPECT_EQ(pio_irq_state(0), 0);
    pio_port_w(0, 0, 0x5a);                       // the board writes port A
    EXPECT_EQ(take(), (List{"rdyB(0)", "int(1)"}));
    EXPECT_EQ(pio_interrupt_entry(0), 0x20);
    EXPECT_EQ(pio_data_r(0, 0), 0x5a);            // the handler reads it
    pio_reti(0);
    EXPECT_EQ(pio_irq_state(0), 0);
    EXPECT_EQ(take(), (List{"int(2)", "rdyB(1)", "int(2)", "int(0)"}));
}
