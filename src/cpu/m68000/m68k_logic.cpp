// The second 68000-family core's handlers of AND, OR and EOR (register,
// memory and immediate forms, and the immediates into CCR and SR), TST, TAS,
// MOVE to and from SR and CCR beyond MOVE's short forms, and MOVE USP. The
// rows come from m68k_logic_rows.inc (written by tools/c68k_logic_rows.py
// from the group's rules).
#include "cpu/m68000/m68kops.h"

namespace {

using c68k::A;
using c68k::cpu;
using c68k::ea;
using c68k::operand;
using c68k::reg_hi;
using c68k::reg_lo;

enum class op { and_, or_, eor_ };

template <op O> inline std::uint32_t apply(std::uint32_t s, std::uint32_t d)
{
    if constexpr (O == op::and_) return s & d;
    else if constexpr (O == op::or_) return s | d;
    else return s ^ d;
}

// <ea>,Dn: the source read once; Dn keeps its bits above the size.
template <op O, int S, ea M> inline void logic_to_reg(std::uint32_t &pc)
{
    const operand<M, S> src(pc, reg_lo());
    const std::uint32_t s = src.read();
    const operand<ea::dreg, S> dst(pc, reg_hi());
    const std::uint32_t r = apply<O>(s, dst.read());
    dst.write(r);
    c68k::logic_flags<S>(r);
}

// Dn,<ea>: the destination formed once, read once and written once at the
// same address (EOR also on a data register).
template <op O, int S, ea M> inline void logic_to_ea(std::uint32_t &pc)
{
    const operand<M, S> dst(pc, reg_lo());
    const std::uint32_t d = dst.read();
    const std::uint32_t r = apply<O>(c68k::D(reg_hi()) & c68k::size_mask<S>, d);
    dst.write(r);
    c68k::logic_flags<S>(r);
}

// #imm,<ea>: the immediate comes first in the instruction stream, then the
// destination's extension words.
template <op O, int S, ea M> inline void logic_imm(std::uint32_t &pc)
{
    const operand<ea::imm, S> imm(pc, 0);
    const operand<M, S> dst(pc, reg_lo());
    const std::uint32_t r = apply<O>(imm.value, dst.read());
    dst.write(r);
    c68k::logic_flags<S>(r);
}

// #imm,CCR: any mode; only the five condition-code bits of the word count.
template <op O> inline void logic_to_ccr(std::uint32_t &pc)
{
    const std::uint32_t w = c68k::fetch_word(pc);
    m68k_set_ccr(apply<O>(m68k_get_sr() & 0x1f, w));
}

// #imm,SR: privileged, tested before the immediate is fetched; the new SR
// goes through m68k_set_sr (model mask, stack switch, interrupt check).
template <op O> inline void logic_to_sr(std::uint32_t &pc)
{
    if (!c68k::supervisor()) return;
    const std::uint32_t w = c68k::fetch_word(pc);
    m68k_set_sr(apply<O>(m68k_get_sr(), w));
}

// TST: the operand read once, flags from it. The address-register,
// PC-relative and immediate forms exist on the 68020 alone: elsewhere the
// illegal-instruction exception comes before any extension word.
template <int S, ea M> inline void tst(std::uint32_t &pc)
{
    if constexpr (M == ea::areg || c68k::is_pcrel(M) || M == ea::imm)
        if (!c68k::gate_68020()) return;
    const operand<M, S> src(pc, reg_lo());
    c68k::logic_flags<S>(src.read());
}

// TAS: the byte read, flags from it, then written back with bit 7 set, also
// when it was set already. No locked cycle is signalled.
template <ea M> inline void tas(std::uint32_t &pc)
{
    const operand<M, 1> dst(pc, reg_lo());
    const std::uint32_t v = dst.read();
    c68k::logic_flags<1>(v);
    dst.write(v | 0x80);
}

// MOVE from SR: any mode on the 68000, privileged on the later models. The
// destination is written without being read.
template <ea M> inline void move_from_sr(std::uint32_t &pc)
{
    if (!(cpu.cpu_model & C68K_MODEL_68000) && !c68k::supervisor()) return;
    const operand<M, 2> dst(pc, reg_lo());
    dst.write(m68k_get_sr());
}

// MOVE from CCR: not on the 68000; unprivileged elsewhere.
template <ea M> inline void move_from_ccr(std::uint32_t &pc)
{
    if (!c68k::gate_68010()) return;
    const operand<M, 2> dst(pc, reg_lo());
    dst.write(m68k_get_sr() & 0x1f);
}

template <ea M> inline void move_to_ccr(std::uint32_t &pc)
{
    const operand<M, 2> src(pc, reg_lo());
    m68k_set_ccr(src.read());
}

// MOVE to SR: privileged. An (A7)+ or -(A7) source is stepped before the
// stack switch, so the stepped value is what the old mode's slot keeps.
template <ea M> inline void move_to_sr(std::uint32_t &pc)
{
    if (!c68k::supervisor()) return;
    const operand<M, 2> src(pc, reg_lo());
    m68k_set_sr(src.read());
}

// MOVE An,USP and MOVE USP,An: privileged; the USP waits in slot 0 while the
// core is in supervisor state, so A7 here is the live supervisor pointer.
void move_to_usp(std::uint32_t &)
{
    if (!c68k::supervisor()) return;
    cpu.sp[0] = A(reg_lo());
}

void move_from_usp(std::uint32_t &)
{
    if (!c68k::supervisor()) return;
    A(reg_lo()) = cpu.sp[0];
}

}   // namespace

#include "cpu/m68000/m68k_logic_rows.inc"

#define C68K_ALL_LOGIC_ROWS(X) C68K_LOGIC_ROWS(X) C68K_TEST_ROWS(X) C68K_SR_ROWS(X)

C68K_DEFINE_ROWS(logic, C68K_ALL_LOGIC_ROWS)
