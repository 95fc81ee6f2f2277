// The math box's function codes.
#include "chips/mathbox.h"

#include "osd_log.h"

// Emulates a 16-bit arithmetic unit driven by writes: the offset picks the function and the data
// byte is its operand. Byte loads fill mb_reg, other codes run a rotation, a division, a bisection
// or a distance estimate on it, and mb_result holds what the two read handlers return. The
// registers keep their values between writes and the routines also use them for scratch, so the
// order of writes matters.
std::int16_t mb_reg[16];
std::int16_t mb_result;

namespace {

using s16 = std::int16_t;

// Brings an int result back to 16 bits modulo 65536, so 32768 becomes -32768. Each register store
// relies on this.
s16 wrap(int v) { return static_cast<s16>(static_cast<std::uint16_t>(v)); }

// The high and low halves of a register product, as the routines use them.
s16 hi(s16 a, s16 b) { return wrap((std::int32_t(a) * b) >> 16); }
// Drops the lowest product bit and leaves bit 15 clear, so the sum of two such halves turns
// negative exactly when they carry into the high half.
s16 lo(s16 a, s16 b) { return wrap(((std::int32_t(a) * b) >> 1) & 0x7fff); }

s16 &R(int n) { return mb_reg[n]; }

void set_low(s16 &r, int data) { r = wrap((r & 0xff00) | (data & 0xff)); }
void set_high(s16 &r, int data) { r = wrap((r & 0x00ff) | (data & 0xff) << 8); }

s16 divide(s16 d, s16 n)
{
    // The sign of R14 is the sign of the quotient; the loop itself works on magnitudes.
    R(14) = wrap(R(7) ^ n);
    s16 q;
    if (n >= 0) {
        q = d;
        R(13) = n;
    } else {
        q = wrap(-d);
        R(13) = wrap(-n - 1);
        if (wrap(-d - 1) < -1)
            R(13) = wrap(-n);
    }
    R(12) = wrap(R(7) < 0 ? -R(7) : R(7));
    // Restoring division, one quotient bit for each of the R6 + 1 rounds: subtract, add back if
    // negative, then shift in the next dividend bit. With n = 1, d = 0, R7 = 2 and R6 = 15 the
    // second round sets the only bit, giving 0x4000. A negative R6 skips the loop.
    for (R(15) = R(6); R(15) >= 0; R(15) = wrap(R(15) - 1)) {
        R(13) = wrap(R(13) - R(12));
        const int carry = (q >> 15) & 1;
        q = wrap(q * 2);
        if (R(13) < 0)
            R(13) = wrap(R(13) + R(12));
        else
            q = wrap(q + 1);
        R(13) = wrap(R(13) * 2 + carry);
    }
    return R(14) < 0 ? wrap(-q) : q;
}

// Step C: the division of R8:R9 by R7.
void step_c() { mb_result = divide(R(9), R(8)); }

void step_b()
{
    // Second half of the rotation, R1 * R4 + R0 * R5, with the carry of the low halves added
    // below.
    R(8) = wrap(hi(R(1), R(4)) + hi(R(0), R(5)));
    R(12) = lo(R(0), R(5));
    const s16 u = wrap(lo(R(1), R(4)) + R(12));
    if (u < 0)
        R(8) = wrap(R(8) + 1);
    R(9) = wrap(u * 2);
    mb_result = R(8);
    // A negative R15 ends the chain with the rotated value as the result. Otherwise R3 is added
    // and step C replaces the result with the quotient.
    if (R(15) < 0)
        return;
    R(8) = wrap(R(8) + R(3));
    R(9) = wrap((u >> 7) * 256);
    step_c();
}

void step_a()
{
    // First half of the rotation, R0 * R4 - R1 * R5. R2 is added only when the chain goes on to
    // step B.
    const s16 minus_r1 = wrap(-R(1));
    R(7) = wrap(hi(minus_r1, R(5)) + hi(R(0), R(4)));
    R(14) = lo(R(0), R(4));
    R(12) = lo(minus_r1, R(5));
    if (wrap(R(14) + R(12)) < 0)
        R(7) = wrap(R(7) + 1);
    mb_result = R(7);
    if (R(15) < 0)
        return;
    R(7) = wrap(R(7) + R(2));
    step_b();
}

s16 magnitude(int v)
{
    // -32768 has no positive counterpart in 16 bits and stays negative.
    const s16 w = wrap(v);
    return w < 0 ? wrap(-w) : w;
}

void distance()
{
    // Estimates the length of a vector as the larger part plus 3/8 of the smaller: 40 and 30 give
    // 3 + 7 + 40 = 50.
    if (R(2) > R(3)) {
        R(13) = R(2);
        R(12) = R(3);
    } else {
        R(13) = R(3);
        R(12) = R(2);
    }
    mb_result = wrap((R(12) >> 3) + (R(12) >> 2) + R(13));
    R(13) = mb_result;
}

// Code -> register for the byte loads; -1 where the code is no load.
struct load {
    int reg;
    bool high;
};
constexpr load no_load{-1, false};
constexpr load loads[32] = {
    {0, false},  {0, true},  {1, false},  {1, true},  {2, false}, {2, true}, {3, false}, {3, true},
    {4, false},  {4, true},  {5, false},  no_load,    no_load,    {10, false}, {10, true}, {11, false},
    {11, true},  no_load,    no_load,     no_load,    no_load,    {7, false}, {7, true}, no_load,
    no_load,     no_load,    {8, false},  {8, true},  no_load,    no_load,    no_load,   no_load,
};

} // namespace

void mb_go_w(offs_t offset, data8_t data)
{
    const int code = offset & 0x1f;
    // A load replaces one byte of the register and returns the whole register as the result.
    if (loads[code].reg >= 0) {
        s16 &r = R(loads[code].reg);
        if (loads[code].high)
            set_high(r, data);
        else
            set_low(r, data);
        mb_result = r;
        return;
    }
    switch (code) {
    case 0x0b:
        // Stops the chain after step A. R4 and R5 are first made relative to R2 and R3, and R7
        // becomes the result.
        R(15) = -1;
        R(4) = wrap(R(4) - R(2));
        R(5) = wrap(((data << 8) | (R(5) & 0xff)) - R(3));
        step_a();
        break;
    case 0x0c:
        // Sets the round count used by divide and by the bisection, which each make R6 + 1 rounds.
        R(6) = data;
        mb_result = R(6);
        break;
    case 0x11:
        set_high(R(5), data);
        // Zero lets step A run on through B and C, so this one write rotates, translates and
        // divides.
        R(15) = 0;
        step_a();
        break;
    case 0x12:
        step_b();
        break;
    case 0x13:
        step_c();
        break;
    case 0x14:
        mb_result = divide(R(10), R(11));
        break;
    case 0x17:
        mb_result = R(7);
        break;
    case 0x18:
        mb_result = R(9);
        break;
    case 0x19:
        mb_result = R(8);
        break;
    case 0x1c:
        set_high(R(5), data);
        // Bisects between the points (R7, R8) and (R4, R5): the midpoint replaces the first if it
        // passes all three tests, otherwise the second. R6 ends at -1, so it has to be loaded
        // again before the next use.
        while (R(6) >= 0) {
            R(14) = wrap((R(7) + R(4)) >> 1);
            R(15) = wrap((R(8) + R(5)) >> 1);
            if (R(11) < R(14) && R(15) < R(14) && R(14) + R(15) >= 0) {
                R(7) = R(14);
                R(8) = R(15);
            } else {
                R(4) = R(14);
                R(5) = R(15);
            }
            R(6) = wrap(R(6) - 1);
        }
        mb_result = R(8);
        break;
    case 0x1d:
        set_high(R(3), data);
        // Turns the two points into absolute differences, overwriting R2 and R3, before the length
        // is estimated.
        R(2) = magnitude(R(2) - R(0));
        R(3) = magnitude(R(3) - R(1));
        distance();
        break;
    case 0x1e:
        distance();
        break;
    default:   // 0x1f
        log_printf("math box function 0x1f\n");
        break;
    }
}

// Reports 0 at all times, since mb_go_w has finished the calculation when it returns.
data8_t mb_status_r(offs_t) { return 0; }
data8_t mb_lo_r(offs_t) { return data8_t(mb_result & 0xff); }
data8_t mb_hi_r(offs_t) { return data8_t((mb_result >> 8) & 0xff); }
