// The second 68000-family core's handlers of ADD, ADDA, ADDI, ADDQ, ADDX,
// SUB, SUBA, SUBI, SUBQ, SUBX, CLR, CMP, CMPA, CMPI, CMPM, NEG, NEGX and
// NOT: a few family templates over operation, size and operand form. The
// rows come from m68k_arith_rows.inc (written by tools/c68k_arith_rows.py).
#include "cpu/m68000/m68kops.h"

namespace {

using c68k::A;
using c68k::cpu;
using c68k::D;
using c68k::ea;
using c68k::operand;
using c68k::reg_hi;
using c68k::reg_lo;
using c68k::sext;
using c68k::size_mask;

enum class alu { add, sub, cmp };
enum class unary { neg, negx, not_ };

// S op D at size S with the instruction's flags; the result masked to S
// (compares return nothing anyone stores).
template <alu OP, int S> inline std::uint32_t apply(std::uint32_t s, std::uint32_t d)
{
    if constexpr (OP == alu::add) return c68k::add_flags<S>(s, d);
    else if constexpr (OP == alu::sub) return c68k::sub_flags<S>(s, d);
    else {
        c68k::cmp_flags<S>(s, d);
        return 0;
    }
}

// ADDX, SUBX, NEGX: X counted in, Z only cleared. The V and long-carry
// formulas hold with the carry or borrow coming in.
template <alu OP, int S> inline std::uint32_t extend(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t x = (cpu.x_flag >> 8) & 1;
    const std::uint32_t r = OP == alu::add ? d + s + x : d - s - x;
    std::uint32_t v, c;
    if constexpr (OP == alu::add) {
        v = (s ^ r) & (d ^ r);
        c = S == 4 ? ((s & d) | (~r & (s | d))) >> 23 : r >> (S == 1 ? 0 : 8);
    } else {
        v = (s ^ d) & (r ^ d);
        c = S == 4 ? ((s & r) | (~d & (s | r))) >> 23 : r >> (S == 1 ? 0 : 8);
    }
    constexpr int shift = S == 1 ? 0 : S == 2 ? 8 : 24;
    cpu.n_flag = r >> shift;
    cpu.v_flag = v >> shift;
    cpu.x_flag = cpu.c_flag = c;
    cpu.not_z_flag |= r & size_mask<S>;
    return r & size_mask<S>;
}

// ADD, SUB, CMP <ea>,Dn: the source first (its step or extension words),
// then Dn; compares write nothing.
template <alu OP, int S, ea SRC> inline void to_reg(std::uint32_t &pc)
{
    const operand<SRC, S> src(pc, reg_lo());
    const std::uint32_t s = src.read();
    const operand<ea::dreg, S> dst(pc, reg_hi());
    const std::uint32_t r = apply<OP, S>(s, dst.read());
    if constexpr (OP != alu::cmp) dst.write(r);
}

// ADD, SUB Dn,<ea>: the address formed once, read once, written once.
template <alu OP, int S, ea DST> inline void to_ea(std::uint32_t &pc)
{
    const std::uint32_t s = D(reg_hi()) & size_mask<S>;
    const operand<DST, S> dst(pc, reg_lo());
    dst.write(apply<OP, S>(s, dst.read()));
}

// ADDA, SUBA, CMPA: a word source sign-extended, the whole An; only CMPA
// touches the flags. An that the source stepped is used as stepped.
template <alu OP, int S, ea SRC> inline void to_areg(std::uint32_t &pc)
{
    const operand<SRC, S> src(pc, reg_lo());
    const std::uint32_t s = sext<S>(src.read());
    std::uint32_t &a = A(reg_hi());
    if constexpr (OP == alu::add) a += s;
    else if constexpr (OP == alu::sub) a -= s;
    else c68k::cmp_flags<4>(s, a);
}

// ADDI, SUBI, CMPI: the immediate, then the destination's extension words.
// CMPI on a PC-relative destination exists on the 68020 only, tested before
// anything is fetched.
template <alu OP, int S, ea DST> inline void imm_to_ea(std::uint32_t &pc)
{
    if constexpr (c68k::is_pcrel(DST))
        if (!c68k::gate_68020()) return;
    const operand<ea::imm, S> imm(pc, 0);
    const operand<DST, S> dst(pc, reg_lo());
    const std::uint32_t r = apply<OP, S>(imm.value, dst.read());
    if constexpr (OP != alu::cmp) dst.write(r);
}

// ADDQ, SUBQ: 1-8 from bits 9-11 (0 means 8); to An the whole register and
// no flag.
template <alu OP, int S, ea DST> inline void quick(std::uint32_t &pc)
{
    const std::uint32_t q = (((cpu.ir >> 9) - 1) & 7) + 1;
    if constexpr (DST == ea::areg) {
        if constexpr (OP == alu::add) A(reg_lo()) += q;
        else A(reg_lo()) -= q;
    } else {
        const operand<DST, S> dst(pc, reg_lo());
        dst.write(apply<OP, S>(q, dst.read()));
    }
}

// ADDX, SUBX Dy,Dx.
template <alu OP, int S> inline void extend_rr(std::uint32_t &pc)
{
    const operand<ea::dreg, S> dst(pc, reg_hi());
    dst.write(extend<OP, S>(D(reg_lo()) & size_mask<S>, dst.read()));
}

// ADDX, SUBX -(Ay),-(Ax): Ay stepped and read, then Ax stepped, read and
// written; with Ax = Ay the two steps follow each other.
template <alu OP, int S, ea SRC, ea DST> inline void extend_mm(std::uint32_t &pc)
{
    const operand<SRC, S> src(pc, reg_lo());
    const std::uint32_t s = src.read();
    const operand<DST, S> dst(pc, reg_hi());
    dst.write(extend<OP, S>(s, dst.read()));
}

// CMPM (Ay)+,(Ax)+: the source is the first read.
template <int S, ea SRC, ea DST> inline void cmpm(std::uint32_t &pc)
{
    const operand<SRC, S> src(pc, reg_lo());
    const std::uint32_t s = src.read();
    const operand<DST, S> dst(pc, reg_hi());
    c68k::cmp_flags<S>(s, dst.read());
}

// CLR: the destination is written, never read.
template <int S, ea DST> inline void clr(std::uint32_t &pc)
{
    const operand<DST, S> dst(pc, reg_lo());
    dst.write(0);
    cpu.n_flag = cpu.v_flag = cpu.c_flag = cpu.not_z_flag = 0;
}

// NEG, NEGX, NOT: read once, written once at the same address.
template <unary OP, int S, ea DST> inline void negate(std::uint32_t &pc)
{
    const operand<DST, S> dst(pc, reg_lo());
    const std::uint32_t v = dst.read();
    if constexpr (OP == unary::neg) dst.write(c68k::sub_flags<S>(v, 0));
    else if constexpr (OP == unary::negx) dst.write(extend<alu::sub, S>(v, 0));
    else {
        const std::uint32_t r = ~v & size_mask<S>;
        c68k::logic_flags<S>(r);
        dst.write(r);
    }
}

}   // namespace

#include "cpu/m68000/m68k_arith_rows.inc"

C68K_DEFINE_ROWS(arith, C68K_ARITH_ROWS)
