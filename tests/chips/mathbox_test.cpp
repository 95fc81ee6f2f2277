#include "chips/mathbox.h"

#include "fixtures/chip_kit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class MathBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(mb_reg, 0, sizeof mb_reg);
        mb_result = 0;
    }
    // Loads a register through its low and high byte codes.
    void load(int low_code, int value)
    {
        mb_go_w(low_code, value & 0xff);
        mb_go_w(low_code + 1, (value >> 8) & 0xff);
    }
    int result() const { return std::int16_t(mb_hi_r(0) << 8 | mb_lo_r(0)); }
};

} // namespace

TEST_F(MathBox, LoadsAndReads)
{
    mb_go_w(0x00, 0x34);
    EXPECT_EQ(result(), 0x34);
    mb_go_w(0x01, 0x12);
    EXPECT_EQ(mb_reg[0], 0x1234);
    EXPECT_EQ(result(), 0x1234);
    struct Case {
        int code, reg;
    } cases[] = {{0x02, 1}, {0x04, 2}, {0x06, 3}, {0x08, 4}, {0x0d, 10}, {0x0f, 11}, {0x15, 7}, {0x1a, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        load(c.code, 0x5a00 + c.code);
        EXPECT_EQ(mb_reg[c.reg], 0x5a00 + c.code);
    }
    mb_go_w(0x0a, 0x77);
    EXPECT_EQ(mb_reg[5] & 0xff, 0x77);
    mb_go_w(0x0c, 0x85);
    EXPECT_EQ(mb_reg[6], 0x85);                            // high byte 0
    mb_reg[9] = 0x0999;
    mb_go_w(0x17, 0);
    EXPECT_EQ(result(), 0x5a15);
    mb_go_w(0x18, 0);
    EXPECT_EQ(result(), 0x0999);
    mb_go_w(0x19, 0);
    EXPECT_EQ(result(), 0x5a1a);
    EXPECT_EQ(mb_status_r(0), 0);
}

TEST_F(MathBox, RotationStopsAfterStepAForCode0B)
{
    // R7 = hi(-R1 x R5) + hi(R0 x R4) + 1 for the carry out of the low halves:
    // -0x1fff x 0x100 = -0x1fff00: hi -32, low half 0x0080; 0x40ff x 0x100 =
    // 0x40ff00: hi 64, low half 0x7f80; 0x7f80 + 0x0080 is negative as 16 bits.
    mb_reg[0] = 0x40ff;
    mb_reg[1] = 0x1fff;
    mb_reg[4] = 0x100;
    mb_go_w(0x0b, 0x01);                                   // R5 = 0x0100 - R3
    EXPECT_EQ(mb_reg[5], 0x100);
    EXPECT_EQ(result(), 33);
    EXPECT_EQ(mb_reg[7], 33);
    EXPECT_EQ(mb_reg[8], 0);                               // no step B
}

TEST_F(MathBox, DivisionWithOneQuotientBit)
{
    struct Case {
        int n, d, divisor, quotient;
    } cases[] = {
        {5, 0, 4, 1},      // 5 - 4 fits: bit 1
        {1, 0, 4, 0},      // does not fit: bit 0
        {-5, 0, 4, -1},    // the sign from R7 xor n
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        mb_reg[6] = 0;
        mb_reg[7] = std::int16_t(c.divisor);
        mb_reg[10] = std::int16_t(c.d);
        mb_reg[11] = std::int16_t(c.n);
        mb_go_w(0x14, 0);
        EXPECT_EQ(result(), c.quotient);
        EXPECT_EQ(mb_reg[15], -1);
    }
}

TEST_F(MathBox, MidpointSearch)
{
    // One step (R6 = 0): R14 = (10 + 20) / 2 = 15, R15 = (6 + 2) / 2 = 4.
    struct Case {
        int r11, r8, r4, r5;
    } cases[] = {{0, 4, 20, 2}, {20, 6, 15, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.r11);
        mb_reg[4] = 20;
        mb_reg[5] = 2;
        mb_reg[6] = 0;
        mb_reg[7] = 10;
        mb_reg[8] = 6;
        mb_reg[11] = std::int16_t(c.r11);
        mb_go_w(0x1c, 0);
        EXPECT_EQ(result(), c.r8);
        EXPECT_EQ(mb_reg[4], c.r4);
        EXPECT_EQ(mb_reg[5], c.r5);
        EXPECT_EQ(mb_reg[6], -1);
    }
}

TEST_F(MathBox, DistanceEstimates)
{
    mb_reg[2] = 8;
    mb_reg[3] = 16;
    mb_go_w(0x1e, 0);
    EXPECT_EQ(result(), 16 + 1 + 2);
    EXPECT_EQ(mb_reg[13], 19);
    // 0x1d: |40 - 10| = 30 and |5 - 20| = 15: 30 + 15/8 + 15/4.
    mb_reg[0] = 10;
    mb_reg[1] = 20;
    mb_reg[2] = 40;
    mb_reg[3] = 5;
    mb_go_w(0x1d, 0);
    EXPECT_EQ(mb_reg[2], 30);
    EXPECT_EQ(mb_reg[3], 15);
    EXPECT_EQ(result(), 30 + 1 + 3);
}

TEST_F(MathBox, Function1FIsLogged)
{
    chip_kit::LogLines log;
    mb_go_w(0x1f, 0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"math box function 0x1f"});
}
