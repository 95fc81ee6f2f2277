/*
 * Checks the 8255 PPI emulation: port directions, output latches, single-bit writes to port C, and
 * the handling of bad chips, registers and modes. Each test starts from ppi8255_init with two
 * chips whose ports are all inputs. Port writes reach handlers that record chip and value, and
 * take() returns and empties that record, so lists compare what was sent since the last take().
 * Input bits are sent as 1s whatever is written to them.
 */
#include "chips/ppi8255.h"

#include "fixtures/chip_kit.h"

#include <gtest/gtest.h>

using chip_kit::record;
using chip_kit::take;
using List = std::vector<std::string>;

namespace {

int read_a(int chip) { return 0x40 + chip; }
int read_c(int) { return 0x5a; }
void write_a(int chip, int d) { record("A%d(%02x)", chip, d); }
void write_b(int chip, int d) { record("B%d(%02x)", chip, d); }
void write_c(int chip, int d) { record("C%d(%02x)", chip, d); }

const ppi8255_interface two_chips{2, read_a, nullptr, read_c, write_a, write_b, write_c};

class Ppi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the init rather than after, so a port write made by the init itself would
        // appear in a test's first list.
        chip_kit::calls.clear();
        ppi8255_init(&two_chips);
    }
};

} // namespace

TEST_F(Ppi, InputPortsReadTheirHandlers)
{
    chip_kit::LogLines log;
    EXPECT_EQ(ppi8255_r(1, 0), 0x41);
    EXPECT_EQ(ppi8255_r(0, 1), 0);
    EXPECT_TRUE(log.contains("8255 chip 0: Port B is being read but has no handler"));
    EXPECT_EQ(ppi8255_r(0, 2), 0x5a);          // all of C an input
    // The four direction bits (4, 3, 1 and 0) all set, meaning every port is an input.
    EXPECT_EQ(ppi8255[0].control, 0x1b);
}

TEST_F(Ppi, ModeSetMakesOutputsAndClearsTheLatches)
{
    // The port sends ff while an input. The mode set then clears the latch, which is why A0(00)
    // follows and not A0(77).
    ppi8255_w(0, 0, 0x77);                     // latched while an input
    ppi8255_w(0, 3, 0x80);                     // all outputs
    EXPECT_EQ(take(), (List{"A0(ff)", "A0(00)", "B0(00)", "C0(00)"}));
    ppi8255_w(0, 0, 0x12);
    ppi8255_w(0, 1, 0x34);
    EXPECT_EQ(ppi8255_r(0, 0), 0x12);
    EXPECT_EQ(ppi8255_r(0, 1), 0x34);
    ppi8255_w(0, 3, 0x88);                     // C upper half an input
    ppi8255_w(0, 2, 0x33);
    // The pins give 0x5a and the latch holds 0x33: 0x50 | 0x03 = 0x53.
    EXPECT_EQ(ppi8255_r(0, 2), 0x53);          // upper from the pins, lower from the latch
    EXPECT_EQ(take(), (List{"A0(12)", "B0(34)", "A0(00)", "B0(00)", "C0(f0)", "C0(f3)"}));
    EXPECT_EQ(ppi8255_r(0, 3), 0xff);
}

// Each mode-set word's direction bits: A (bit 4), C upper (bit 3), B (bit 1)
// and C lower (bit 0). After the word, 33 is written to every port: inputs
// read their pins and send 1s, outputs read and send their latch.
TEST_F(Ppi, ModeSetDirectionsPerPort)
{
    // Unlike two_chips, port B has a read handler here, so its input direction yields a
    // recognisable 0x6b.
    const ppi8255_interface pins{1, read_a, [](int) { return 0x6b; }, read_c, write_a, write_b, write_c};
    struct Case {
        int control;
        int a, b, c;   // what the three ports read back
        List sent;
    } cases[] = {
        {0x80, 0x33, 0x33, 0x33, {"A0(00)", "B0(00)", "C0(00)", "A0(33)", "B0(33)", "C0(33)"}},
        {0x90, 0x40, 0x33, 0x33, {"A0(ff)", "B0(00)", "C0(00)", "A0(ff)", "B0(33)", "C0(33)"}},
        {0x88, 0x33, 0x33, 0x53, {"A0(00)", "B0(00)", "C0(f0)", "A0(33)", "B0(33)", "C0(f3)"}},
        {0x82, 0x33, 0x6b, 0x33, {"A0(00)", "B0(ff)", "C0(00)", "A0(33)", "B0(ff)", "C0(33)"}},
        {0x81, 0x33, 0x33, 0x3a, {"A0(00)", "B0(00)", "C0(0f)", "A0(33)", "B0(33)", "C0(3f)"}},
        {0x83, 0x33, 0x6b, 0x3a, {"A0(00)", "B0(ff)", "C0(0f)", "A0(33)", "B0(ff)", "C0(3f)"}},
        {0x9b, 0x40, 0x6b, 0x5a, {"A0(ff)", "B0(ff)", "C0(ff)", "A0(ff)", "B0(ff)", "C0(ff)"}},
    };
    ppi8255_init(&pins);
    // No new init between rows: the previous row leaves 33 in the latches, and the 00s sent by the
    // next mode set show that it clears them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        ppi8255_w(0, 3, c.control);
        for (int port = 0; port < 3; port++)
            ppi8255_w(0, port, 0x33);
        EXPECT_EQ(ppi8255_r(0, 0), c.a);
        EXPECT_EQ(ppi8255_r(0, 1), c.b);
        EXPECT_EQ(ppi8255_r(0, 2), c.c);
        EXPECT_EQ(take(), c.sent);
    }
}

TEST_F(Ppi, BitSetResetOnPortC)
{
    // With bit 7 clear, bits 3 to 1 pick the port C bit and bit 0 is its new value: 0x0f sets bit
    // 7, 0x0e resets it. An input port sends ff both times.
    ppi8255_w(0, 3, 0x0f);                     // right after init C is an input
    ppi8255_w(0, 3, 0x0e);
    EXPECT_EQ(take(), (List{"C0(ff)", "C0(ff)"}));
    ppi8255_w(1, 3, 0x80);
    ppi8255_w(1, 3, 0x0f);
    // Sets bit 1 and leaves the others alone: 0x80 becomes 0x82, and resetting bit 7 next leaves
    // 0x02.
    ppi8255_w(1, 3, 0x03);
    ppi8255_w(1, 3, 0x0e);
    EXPECT_EQ(take(), (List{"A1(00)", "B1(00)", "C1(00)", "C1(80)", "C1(82)", "C1(02)"}));
}

TEST_F(Ppi, MisuseIsLogged)
{
    chip_kit::LogLines log;
    EXPECT_EQ(ppi8255_r(2, 0), 0);
    ppi8255_w(2, 0, 0);
    EXPECT_EQ(ppi8255_r(0, 4), 0);
    ppi8255_w(0, 7, 0);
    // The word is 0xa4: bits 6 and 5 hold group A's mode, bit 2 group B's. Both modes are stored
    // although a message is logged.
    ppi8255_w(1, 3, 0xa0 | 0x04 | 0x80);       // group A mode 1, group B mode 1
    EXPECT_EQ(ppi8255[1].groupA_mode, 1);
    EXPECT_EQ(ppi8255[1].groupB_mode, 1);
    EXPECT_EQ(ppi8255[1].io[0], 0);            // and runs as mode 0
    EXPECT_EQ(log.lines(), (List{"Attempting to read an unmapped 8255 chip",
                                 "Attempting to write an unmapped 8255 chip",
                                 "Attempting to read an invalid 8255 register",
                                 "Attempting to write an invalid 8255 register",
                                 "8255 chip 1: Setting an unsupported mode!"}));
    const ppi8255_interface five{5, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ppi8255_init(&five);
    EXPECT_TRUE(log.contains("5 chips asked for, 4 exist"));
    // The count is cut to 4, so chip 3 answers while chip 4 reads 0 as unmapped.
    EXPECT_EQ(ppi8255_r(3, 3), 0xff);
    EXPECT_EQ(ppi8255_r(4, 3), 0);
}

TEST_F(Ppi, HandlersReachTheirChip)
{
    ppi8255_1_w(3, 0x80);
    take();
    ppi8255_1_w(0, 0x5a);
    EXPECT_EQ(ppi8255_1_r(0), 0x5a);
    // Chip 0 was never switched to outputs, so it still reads its pins, 0x40 + 0, while chip 1
    // returns its latch.
    EXPECT_EQ(ppi8255_0_r(0), 0x40);
    EXPECT_EQ(take(), (List{"A1(5a)"}));
}
