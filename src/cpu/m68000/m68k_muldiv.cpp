// The second 68000-family core's handlers of MULS, MULU, DIVS, DIVU, the
// 68020's long multiply and divide, CHK, and the decimal instructions ABCD,
// SBCD, NBCD, PACK and UNPK: a few family templates over signedness, size
// and operand form. The rows come from m68k_muldiv_rows.inc (written by
// tools/c68k_muldiv_rows.py).
#include "cpu/m68000/m68kops.h"

namespace {

using c68k::cpu;
using c68k::D;
using c68k::ea;
using c68k::operand;
using c68k::reg_hi;
using c68k::reg_lo;
using c68k::sext;

// Vector 5 with the trap frame: PC already past the whole instruction, a
// stepped source register stays stepped, the flags as they were.
inline void zero_divide() { m68k_take_exception(5, m68k_frame_kind::trap, cpu.pc, m68k_cycle_rule::add); }

// MULS.W, MULU.W <ea>,Dn: 16 x 16 bits into all of Dn; fixed cycles.
template <bool SIGNED, ea SRC> inline void mul_w(std::uint32_t &pc)
{
    const operand<SRC, 2> src(pc, reg_lo());
    const std::uint32_t s = src.read();
    std::uint32_t &d = D(reg_hi());
    const std::uint32_t p = SIGNED ? std::uint32_t(std::int32_t(std::int16_t(s)) * std::int16_t(d))
                                   : s * (d & 0xffff);
    d = p;
    cpu.n_flag = p >> 24;
    cpu.not_z_flag = p;
    cpu.v_flag = cpu.c_flag = 0;
}

// MULS.L, MULU.L <ea>,Dl or Dh:Dl (68020). The extension word, then the
// source. The 64-bit form writes Dh before Dl (one register named twice
// keeps the low half) and takes N and Z from the whole product; the 32-bit
// form sets V when the product does not fit in 32 bits, Dl getting the low
// half all the same.
template <ea SRC> inline void mull(std::uint32_t &pc)
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t ext = c68k::fetch_word(pc);
    const operand<SRC, 4> src(pc, reg_lo());
    const std::uint32_t s = src.read();
    std::uint32_t &dl = D((ext >> 12) & 7);
    const bool is_signed = ext & 0x800;
    const std::uint64_t p = is_signed ? std::uint64_t(std::int64_t(std::int32_t(s)) * std::int32_t(dl))
                                      : std::uint64_t(s) * dl;
    const std::uint32_t hi = std::uint32_t(p >> 32), lo = std::uint32_t(p);
    cpu.c_flag = 0;
    if (ext & 0x400) {
        D(ext & 7) = hi;
        dl = lo;
        cpu.n_flag = hi >> 24;
        cpu.not_z_flag = hi | lo;
        cpu.v_flag = 0;
    } else {
        dl = lo;
        cpu.n_flag = lo >> 24;
        cpu.not_z_flag = lo;
        const std::uint32_t fits = is_signed ? std::uint32_t(std::int32_t(lo) >> 31) : 0;
        cpu.v_flag = hi != fits ? 0x80 : 0;
    }
}

// DIVS.W, DIVU.W <ea>,Dn: a 32-bit dividend by a 16-bit divisor, remainder
// in the high word and quotient in the low. A quotient that does not fit in
// 16 bits (0x80000000 / -1 included) sets V and changes nothing else.
template <bool SIGNED, ea SRC> inline void div_w(std::uint32_t &pc)
{
    const operand<SRC, 2> src(pc, reg_lo());
    const std::uint32_t s = src.read();
    if (s == 0) {
        zero_divide();
        return;
    }
    std::uint32_t &d = D(reg_hi());
    std::uint32_t q, r;
    if constexpr (SIGNED) {
        // 64-bit arithmetic: the one quotient that leaves 32 bits is an overflow too.
        const std::int64_t n = std::int32_t(d), v = std::int16_t(s);
        const std::int64_t sq = n / v;
        if (sq < -32768 || sq > 32767) {
            cpu.v_flag = 0x80;
            return;
        }
        q = std::uint32_t(sq);
        r = std::uint32_t(n % v);
    } else {
        q = d / s;
        if (q > 0xffff) {
            cpu.v_flag = 0x80;
            return;
        }
        r = d % s;
    }
    d = r << 16 | (q & 0xffff);
    cpu.n_flag = q >> 8;
    cpu.not_z_flag = q;
    cpu.v_flag = cpu.c_flag = 0;
}

// DIVS.L, DIVU.L <ea>,Dq or Dr:Dq (68020): a 32- or 64-bit dividend by a
// 32-bit divisor. Overflow exactly when the quotient leaves the 32-bit range
// of its kind: V set, nothing else changed. Dr gets the remainder before Dq
// the quotient, so one register named twice holds the quotient.
template <ea SRC> inline void divl(std::uint32_t &pc)
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t ext = c68k::fetch_word(pc);
    const operand<SRC, 4> src(pc, reg_lo());
    const std::uint32_t s = src.read();
    if (s == 0) {
        zero_divide();
        return;
    }
    std::uint32_t &dq = D((ext >> 12) & 7);
    std::uint32_t &dr = D(ext & 7);
    const bool wide = ext & 0x400;
    std::uint32_t q, r;
    if (ext & 0x800) {
        const std::int64_t n = wide ? std::int64_t(std::uint64_t(dr) << 32 | dq) : std::int64_t(std::int32_t(dq));
        const std::int64_t v = std::int32_t(s);
        // Magnitudes as unsigned 64-bit values: -2^63 and -2^31 stay exact.
        const std::uint64_t un = n < 0 ? 0 - std::uint64_t(n) : std::uint64_t(n);
        const std::uint64_t uv = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
        const std::uint64_t uq = un / uv, ur = un % uv;
        const bool negative = (n < 0) != (v < 0);
        if (uq > (negative ? 0x80000000u : 0x7fffffffu)) {
            cpu.v_flag = 0x80;
            return;
        }
        q = negative ? 0 - std::uint32_t(uq) : std::uint32_t(uq);
        r = n < 0 ? 0 - std::uint32_t(ur) : std::uint32_t(ur);
    } else {
        const std::uint64_t n = wide ? std::uint64_t(dr) << 32 | dq : dq;
        const std::uint64_t uq = n / s;
        if (uq > 0xffffffffu) {
            cpu.v_flag = 0x80;
            return;
        }
        q = std::uint32_t(uq);
        r = std::uint32_t(n % s);
    }
    dr = r;
    dq = q;
    cpu.n_flag = q >> 24;
    cpu.not_z_flag = q;
    cpu.v_flag = cpu.c_flag = 0;
}

// CHK <ea>,Dn: in bounds (0 <= Dn <= bound, signed, the word forms on the
// low words) nothing changes; otherwise N tells which side and vector 6 is
// taken with the trap frame, on top of the row's cycles.
template <int S, ea SRC> inline void chk(std::uint32_t &pc)
{
    if constexpr (S == 4)
        if (!c68k::gate_68020()) return;
    const operand<SRC, S> src(pc, reg_lo());
    const std::int32_t bound = std::int32_t(sext<S>(src.read()));
    const std::int32_t v = std::int32_t(sext<S>(D(reg_hi())));
    if (v >= 0 && v <= bound) [[likely]]
        return;
    cpu.n_flag = v < 0 ? 0x80 : 0;
    m68k_take_exception(6, m68k_frame_kind::trap, cpu.pc, m68k_cycle_rule::add);
}

// ---------------------------------------------------------------------------
// Decimal arithmetic on packed bytes. The corrections are fixed formulas,
// applied as they stand to digits above 9 too. X counts in; C and X take the
// decimal carry or borrow; N is bit 7 of the result; Z is only cleared; V
// is never changed.

enum class bcd { add, sub };

template <bcd OP> inline std::uint32_t decimal(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t x = (cpu.x_flag >> 8) & 1;
    std::uint32_t r;
    if constexpr (OP == bcd::add) {
        std::uint32_t low = (s & 0x0f) + (d & 0x0f) + x;
        if (low >= 10) low += 6;
        r = low + (s & 0xf0) + (d & 0xf0);
        if (r >= 0x9a) {
            cpu.x_flag = cpu.c_flag = 0x100;
            r -= 0xa0;
        } else
            cpu.x_flag = cpu.c_flag = 0;
    } else {
        std::uint32_t low = (d & 0x0f) - (s & 0x0f) - x;
        if (low > 9) low -= 6;
        r = low + (d & 0xf0) - (s & 0xf0);
        if (r > 0x99) {
            cpu.x_flag = cpu.c_flag = 0x100;
            r += 0xa0;
        } else
            cpu.x_flag = cpu.c_flag = 0;
    }
    r &= 0xff;
    cpu.n_flag = r;
    cpu.not_z_flag |= r;
    return r;
}

// ABCD, SBCD Dy,Dx: the low bytes; Dx keeps its upper 24 bits.
template <bcd OP> inline void bcd_rr(std::uint32_t &pc)
{
    const operand<ea::dreg, 1> dst(pc, reg_hi());
    dst.write(decimal<OP>(D(reg_lo()) & 0xff, dst.read()));
}

// ABCD, SBCD -(Ay),-(Ax): Ay stepped and read, then Ax stepped, read and
// written (A7 steps by 2).
template <bcd OP, ea SRC, ea DST> inline void bcd_mm(std::uint32_t &pc)
{
    const operand<SRC, 1> src(pc, reg_lo());
    const std::uint32_t s = src.read();
    const operand<DST, 1> dst(pc, reg_hi());
    dst.write(decimal<OP>(s, dst.read()));
}

// NBCD <ea>: 0 - operand - X. When operand + X is a multiple of 256 there
// is nothing to write: C and X cleared, N set, Z kept.
template <ea DST> inline void nbcd(std::uint32_t &pc)
{
    const operand<DST, 1> dst(pc, reg_lo());
    const std::uint32_t c = 0x9a - dst.read() - ((cpu.x_flag >> 8) & 1);
    std::uint32_t r = c & 0xff;
    if (r == 0x9a) {
        cpu.x_flag = cpu.c_flag = 0;
        cpu.n_flag = r;
        return;
    }
    if ((c & 0x0f) == 0x0a) r = ((c & 0xf0) + 0x10) & 0xff;
    dst.write(r);
    cpu.x_flag = cpu.c_flag = 0x100;
    cpu.n_flag = r;
    cpu.not_z_flag |= r;
}

// PACK and UNPK (68020): flags untouched. PACK keeps bits 11-8 and 3-0 of
// source + adjustment; UNPK spreads the two digits of a byte into a word and
// adds the adjustment.
inline std::uint32_t packed(std::uint32_t t) { return ((t >> 4) & 0xf0) | (t & 0x0f); }
inline std::uint32_t unpacked(std::uint32_t s, std::uint32_t a)
{
    return ((((s << 4) & 0x0f00) | (s & 0x0f)) + a) & 0xffff;
}

inline void pack_rr(std::uint32_t &pc)
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t a = c68k::fetch_word(pc);
    operand<ea::dreg, 1>(reg_hi()).write(packed(D(reg_lo()) + a));
}

// The source word is read low byte first (at the first step down), then its
// high byte; then the adjustment; the packed byte goes one step below Ax.
template <ea SRC, ea DST> inline void pack_mm(std::uint32_t &pc)
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t lo = operand<SRC, 1>(pc, reg_lo()).read();
    const std::uint32_t hi = operand<SRC, 1>(pc, reg_lo()).read();
    const std::uint32_t a = c68k::fetch_word(pc);
    operand<DST, 1>(reg_hi()).write(packed((hi << 8 | lo) + a));
}

inline void unpk_rr(std::uint32_t &pc)
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t a = c68k::fetch_word(pc);
    operand<ea::dreg, 2>(reg_hi()).write(unpacked(D(reg_lo()) & 0xff, a));
}

// One source byte; the word is written low byte first, each one step down.
template <ea SRC, ea DST> inline void unpk_mm(std::uint32_t &pc)
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t s = operand<SRC, 1>(pc, reg_lo()).read();
    const std::uint32_t t = unpacked(s, c68k::fetch_word(pc));
    operand<DST, 1>(reg_hi()).write(t);
    operand<DST, 1>(reg_hi()).write(t >> 8);
}

}   // namespace

#include "cpu/m68000/m68k_muldiv_rows.inc"

C68K_DEFINE_ROWS(muldiv, C68K_MULDIV_ROWS)
