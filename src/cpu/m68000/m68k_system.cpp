// The second 68000-family core's handlers of CAS and CAS2, CHK2 and CMP2,
// the coprocessor forms, MOVEC and MOVES: the instructions of the 68010 and
// the 68020 that the other groups do not have. CAS, CAS2, CHK2 and CMP2 run
// on the 68020 alone; MOVEC and MOVES are privileged and exist from the
// 68010 on. No coprocessor is attached, so the coprocessor forms take the
// line-F exception on every model.
#include "cpu/m68000/m68kops.h"

namespace {

using c68k::cpu;
using c68k::D;
using c68k::ea;
using c68k::operand;
using c68k::reg_lo;
using c68k::size_mask;

// Dc takes the memory operand in its low byte or word (all of it for a
// long) when a compare and swap fails.
template <int S> inline void load_compare(std::uint32_t &dc, std::uint32_t d)
{
    if constexpr (S == 4) dc = d;
    else dc = (dc & ~size_mask<S>) | d;
}

// CAS Dc,Du,<ea>: the operand word comes before the address's own words;
// (An)+ and -(An) stay stepped whether or not the operands match. A match
// writes Du at the same address and costs 3 cycles more.
template <int S, ea M> inline void cas()
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t w = m68k_fetch_word();
    const operand<M, S> dst(reg_lo());
    const std::uint32_t d = dst.read();
    std::uint32_t &dc = D(int(w & 7));
    c68k::cmp_flags<S>(dc & size_mask<S>, d);
    if (cpu.not_z_flag == 0) {
        m68k_icount -= 3;
        dst.write(D(int(w >> 6) & 7));
    } else {
        load_compare<S>(dc, d);
    }
}

// CAS2 Dc1:Dc2,Du1:Du2,(Rn1):(Rn2): both operands read first, in order;
// both written only when both match; otherwise Dc1 then Dc2 take the
// operands (so with Dc1 = Dc2 the second wins) and the flags are those of
// the compare that failed.
template <int S> inline void cas2()
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t x = m68k_fetch_long();
    const std::uint32_t e1 = x >> 16, e2 = x & 0xffff;
    const std::uint32_t a1 = cpu.dar[e1 >> 12], a2 = cpu.dar[e2 >> 12];
    const std::uint32_t d1 = c68k::read<S>(a1);
    const std::uint32_t d2 = c68k::read<S>(a2);
    c68k::cmp_flags<S>(D(int(e1 & 7)) & size_mask<S>, d1);
    if (cpu.not_z_flag == 0) {
        c68k::cmp_flags<S>(D(int(e2 & 7)) & size_mask<S>, d2);
        if (cpu.not_z_flag == 0) {
            m68k_icount -= 3;
            c68k::write<S>(a1, D(int(e1 >> 6) & 7));
            c68k::write<S>(a2, D(int(e2 >> 6) & 7));
            return;
        }
    }
    load_compare<S>(D(int(e1 & 7)), d1);
    load_compare<S>(D(int(e2 & 7)), d2);
}

// CHK2/CMP2 <ea>,Rn: the lower bound at the address, the upper bound right
// behind it (PC-relative bounds read as PC-relative data). Value and bounds
// are widened to 32 bits by sign extension (an address register and a long
// are taken whole) and compared unsigned: Z on either bound, C outside them.
// N, V and X stay. CHK2 out of bounds takes the CHK exception on top of the
// instruction's cycles, with the address behind the instruction stacked.
template <int S, ea M> inline void chk2cmp2()
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t w = m68k_fetch_word();
    const operand<M, S> bounds(reg_lo());
    std::uint32_t lo, hi;
    if constexpr (c68k::is_pcrel(M)) {
        lo = c68k::read_pcrel<S>(bounds.addr);
        hi = c68k::read_pcrel<S>(bounds.addr + S);
    } else {
        lo = c68k::read<S>(bounds.addr);
        hi = c68k::read<S>(bounds.addr + S);
    }
    lo = c68k::sext<S>(lo);
    hi = c68k::sext<S>(hi);
    const std::uint32_t r = cpu.dar[w >> 12];
    const std::uint32_t v = (w & 0x8000) ? r : c68k::sext<S>(r);
    cpu.not_z_flag = v != lo && v != hi;
    cpu.c_flag = (v < lo || v > hi) ? 0x100 : 0;
    if ((w & 0x800) && cpu.c_flag)
        m68k_take_exception(6, m68k_frame_kind::trap, cpu.pc, m68k_cycle_rule::add);
}

// cpGEN, cpScc, cpDBcc, cpTRAPcc, cpBcc: with no coprocessor attached the
// opcode is unimplemented on every model, so it takes the line-F exception
// (the opcode's address stacked, its cycles instead of the row's) and none
// of the words behind it is fetched.
inline void coprocessor()
{
    m68k_take_exception(11, m68k_frame_kind::short_frame, cpu.ppc, m68k_cycle_rule::replace);
}

// MOVEC's control registers: the register a code names on the running
// model, or null when the model has none (CACR, CAAR, MSP and ISP belong to
// the 68020 alone). The live A7 stands for the MSP with M set and for the
// ISP with M clear; the handlers run in supervisor state only.
inline std::uint32_t *control_register(std::uint32_t code)
{
    switch (code) {
    case 0x000: return &cpu.sfc;
    case 0x001: return &cpu.dfc;
    case 0x800: return &cpu.sp[0];
    case 0x801: return &cpu.vbr;
    default: break;
    }
    if (cpu.cpu_model != C68K_MODEL_68020) return nullptr;
    switch (code) {
    case 0x002: return &cpu.cacr;
    case 0x802: return &cpu.caar;
    case 0x803: return cpu.m_flag ? &cpu.dar[15] : &cpu.sp[6];
    case 0x804: return cpu.m_flag ? &cpu.sp[4] : &cpu.dar[15];
    default: return nullptr;
    }
}

// MOVEC Rc,Rn / Rn,Rc: a code the model lacks is illegal after its
// extension word, in both directions. Stack pointers are replaced where
// they are kept and no stack is switched; SFC and DFC keep 3 bits.
template <bool ToControl> inline void movec()
{
    if (!c68k::gate_68010() || !c68k::supervisor()) return;
    const std::uint32_t w = m68k_fetch_word();
    const std::uint32_t code = w & 0xfff;
    std::uint32_t *const cr = control_register(code);
    if (!cr) {
        m68k_illegal_instruction();
        return;
    }
    std::uint32_t &r = cpu.dar[w >> 12];
    if constexpr (ToControl) *cr = code <= 0x001 ? r & 7 : r;
    else r = *cr;
}

// MOVES: a privileged move through the ordinary data slots (SFC and DFC
// name no address space here). The address register is stepped before the
// general register is read or written; byte and word loads sign-extend into
// An and fill the low part of Dn. The 68EC020 and 68020 take 2 cycles more
// on loads and on long stores.
template <int S, ea M> inline void moves()
{
    if (!c68k::gate_68010() || !c68k::supervisor()) return;
    const std::uint32_t w = m68k_fetch_word();
    const operand<M, S> mem(reg_lo());
    const int r = int(w >> 12);
    if (w & 0x800) {
        mem.write(cpu.dar[r]);
        if constexpr (S == 4)
            if (cpu.cpu_model & (C68K_MODEL_68EC020 | C68K_MODEL_68020)) m68k_icount -= 2;
        return;
    }
    const std::uint32_t v = mem.read();
    if constexpr (S == 4) cpu.dar[r] = v;
    else if (r & 8) cpu.dar[r] = c68k::sext<S>(v);
    else D(r) = (D(r) & ~size_mask<S>) | v;
    if (cpu.cpu_model & (C68K_MODEL_68EC020 | C68K_MODEL_68020)) m68k_icount -= 2;
}

}   // namespace

// Rows: name, mask, match, cycles 68000, 68010, 68EC020/68020, family.
#define CAS_ROWS(X) \
    X(cas_b_ind, 0xfff8, 0x0ad0, 0, 0, 16, (cas<1, ea::ind>)) \
    X(cas_b_postinc, 0xfff8, 0x0ad8, 0, 0, 16, (cas<1, ea::postinc>)) \
    X(cas_b_postinc_a7, 0xffff, 0x0adf, 0, 0, 16, (cas<1, ea::postinc_a7>)) \
    X(cas_b_predec, 0xfff8, 0x0ae0, 0, 0, 17, (cas<1, ea::predec>)) \
    X(cas_b_predec_a7, 0xffff, 0x0ae7, 0, 0, 17, (cas<1, ea::predec_a7>)) \
    X(cas_b_disp, 0xfff8, 0x0ae8, 0, 0, 17, (cas<1, ea::disp>)) \
    X(cas_b_index, 0xfff8, 0x0af0, 0, 0, 19, (cas<1, ea::index>)) \
    X(cas_b_absw, 0xffff, 0x0af8, 0, 0, 16, (cas<1, ea::absw>)) \
    X(cas_b_absl, 0xffff, 0x0af9, 0, 0, 16, (cas<1, ea::absl>)) \
    X(cas_w_ind, 0xfff8, 0x0cd0, 0, 0, 16, (cas<2, ea::ind>)) \
    X(cas_w_postinc, 0xfff8, 0x0cd8, 0, 0, 16, (cas<2, ea::postinc>)) \
    X(cas_w_predec, 0xfff8, 0x0ce0, 0, 0, 17, (cas<2, ea::predec>)) \
    X(cas_w_disp, 0xfff8, 0x0ce8, 0, 0, 17, (cas<2, ea::disp>)) \
    X(cas_w_index, 0xfff8, 0x0cf0, 0, 0, 19, (cas<2, ea::index>)) \
    X(cas_w_absw, 0xffff, 0x0cf8, 0, 0, 16, (cas<2, ea::absw>)) \
    X(cas_w_absl, 0xffff, 0x0cf9, 0, 0, 16, (cas<2, ea::absl>)) \
    X(cas_l_ind, 0xfff8, 0x0ed0, 0, 0, 16, (cas<4, ea::ind>)) \
    X(cas_l_postinc, 0xfff8, 0x0ed8, 0, 0, 16, (cas<4, ea::postinc>)) \
    X(cas_l_predec, 0xfff8, 0x0ee0, 0, 0, 17, (cas<4, ea::predec>)) \
    X(cas_l_disp, 0xfff8, 0x0ee8, 0, 0, 17, (cas<4, ea::disp>)) \
    X(cas_l_index, 0xfff8, 0x0ef0, 0, 0, 19, (cas<4, ea::index>)) \
    X(cas_l_absw, 0xffff, 0x0ef8, 0, 0, 16, (cas<4, ea::absw>)) \
    X(cas_l_absl, 0xffff, 0x0ef9, 0, 0, 16, (cas<4, ea::absl>)) \
    X(cas2_w, 0xffff, 0x0cfc, 0, 0, 12, (cas2<2>)) \
    X(cas2_l, 0xffff, 0x0efc, 0, 0, 12, (cas2<4>))

#define CHK2CMP2_ROWS(X) \
    X(chk2cmp2_b_ind, 0xfff8, 0x00d0, 0, 0, 22, (chk2cmp2<1, ea::ind>)) \
    X(chk2cmp2_b_disp, 0xfff8, 0x00e8, 0, 0, 23, (chk2cmp2<1, ea::disp>)) \
    X(chk2cmp2_b_index, 0xfff8, 0x00f0, 0, 0, 25, (chk2cmp2<1, ea::index>)) \
    X(chk2cmp2_b_absw, 0xffff, 0x00f8, 0, 0, 22, (chk2cmp2<1, ea::absw>)) \
    X(chk2cmp2_b_absl, 0xffff, 0x00f9, 0, 0, 22, (chk2cmp2<1, ea::absl>)) \
    X(chk2cmp2_b_pcdisp, 0xffff, 0x00fa, 0, 0, 23, (chk2cmp2<1, ea::pcdisp>)) \
    X(chk2cmp2_b_pcindex, 0xffff, 0x00fb, 0, 0, 23, (chk2cmp2<1, ea::pcindex>)) \
    X(chk2cmp2_w_ind, 0xfff8, 0x02d0, 0, 0, 22, (chk2cmp2<2, ea::ind>)) \
    X(chk2cmp2_w_disp, 0xfff8, 0x02e8, 0, 0, 23, (chk2cmp2<2, ea::disp>)) \
    X(chk2cmp2_w_index, 0xfff8, 0x02f0, 0, 0, 25, (chk2cmp2<2, ea::index>)) \
    X(chk2cmp2_w_absw, 0xffff, 0x02f8, 0, 0, 22, (chk2cmp2<2, ea::absw>)) \
    X(chk2cmp2_w_absl, 0xffff, 0x02f9, 0, 0, 22, (chk2cmp2<2, ea::absl>)) \
    X(chk2cmp2_w_pcdisp, 0xffff, 0x02fa, 0, 0, 23, (chk2cmp2<2, ea::pcdisp>)) \
    X(chk2cmp2_w_pcindex, 0xffff, 0x02fb, 0, 0, 23, (chk2cmp2<2, ea::pcindex>)) \
    X(chk2cmp2_l_ind, 0xfff8, 0x04d0, 0, 0, 22, (chk2cmp2<4, ea::ind>)) \
    X(chk2cmp2_l_disp, 0xfff8, 0x04e8, 0, 0, 23, (chk2cmp2<4, ea::disp>)) \
    X(chk2cmp2_l_index, 0xfff8, 0x04f0, 0, 0, 25, (chk2cmp2<4, ea::index>)) \
    X(chk2cmp2_l_absw, 0xffff, 0x04f8, 0, 0, 22, (chk2cmp2<4, ea::absw>)) \
    X(chk2cmp2_l_absl, 0xffff, 0x04f9, 0, 0, 22, (chk2cmp2<4, ea::absl>)) \
    X(chk2cmp2_l_pcdisp, 0xffff, 0x04fa, 0, 0, 23, (chk2cmp2<4, ea::pcdisp>)) \
    X(chk2cmp2_l_pcindex, 0xffff, 0x04fb, 0, 0, 23, (chk2cmp2<4, ea::pcindex>))

#define MOVES_ROWS(X) \
    X(moves_b_ind, 0xfff8, 0x0e10, 0, 18, 9, (moves<1, ea::ind>)) \
    X(moves_b_postinc, 0xfff8, 0x0e18, 0, 18, 9, (moves<1, ea::postinc>)) \
    X(moves_b_postinc_a7, 0xffff, 0x0e1f, 0, 18, 9, (moves<1, ea::postinc_a7>)) \
    X(moves_b_predec, 0xfff8, 0x0e20, 0, 20, 10, (moves<1, ea::predec>)) \
    X(moves_b_predec_a7, 0xffff, 0x0e27, 0, 20, 10, (moves<1, ea::predec_a7>)) \
    X(moves_b_disp, 0xfff8, 0x0e28, 0, 26, 10, (moves<1, ea::disp>)) \
    X(moves_b_index, 0xfff8, 0x0e30, 0, 30, 12, (moves<1, ea::index>)) \
    X(moves_b_absw, 0xffff, 0x0e38, 0, 26, 9, (moves<1, ea::absw>)) \
    X(moves_b_absl, 0xffff, 0x0e39, 0, 30, 9, (moves<1, ea::absl>)) \
    X(moves_w_ind, 0xfff8, 0x0e50, 0, 18, 9, (moves<2, ea::ind>)) \
    X(moves_w_postinc, 0xfff8, 0x0e58, 0, 18, 9, (moves<2, ea::postinc>)) \
    X(moves_w_predec, 0xfff8, 0x0e60, 0, 20, 10, (moves<2, ea::predec>)) \
    X(moves_w_disp, 0xfff8, 0x0e68, 0, 26, 10, (moves<2, ea::disp>)) \
    X(moves_w_index, 0xfff8, 0x0e70, 0, 30, 12, (moves<2, ea::index>)) \
    X(moves_w_absw, 0xffff, 0x0e78, 0, 26, 9, (moves<2, ea::absw>)) \
    X(moves_w_absl, 0xffff, 0x0e79, 0, 30, 9, (moves<2, ea::absl>)) \
    X(moves_l_ind, 0xfff8, 0x0e90, 0, 22, 9, (moves<4, ea::ind>)) \
    X(moves_l_postinc, 0xfff8, 0x0e98, 0, 22, 9, (moves<4, ea::postinc>)) \
    X(moves_l_predec, 0xfff8, 0x0ea0, 0, 28, 10, (moves<4, ea::predec>)) \
    X(moves_l_disp, 0xfff8, 0x0ea8, 0, 32, 10, (moves<4, ea::disp>)) \
    X(moves_l_index, 0xfff8, 0x0eb0, 0, 36, 12, (moves<4, ea::index>)) \
    X(moves_l_absw, 0xffff, 0x0eb8, 0, 32, 9, (moves<4, ea::absw>)) \
    X(moves_l_absl, 0xffff, 0x0eb9, 0, 36, 9, (moves<4, ea::absl>))

// The coprocessor rows of mask 0xF1C0 and 0xF180 are first-pass rows laid
// after line F; the two 0xF1F8 rows come later and take their opcodes from
// cpScc. cpSAVE and cpRESTORE (types 4 and 5) stay with line F.
#define COPROCESSOR_ROWS(X) \
    X(cpgen, 0xf1c0, 0xf000, 0, 0, 4, coprocessor) \
    X(cpscc, 0xf1c0, 0xf040, 0, 0, 4, coprocessor) \
    X(cpdbcc, 0xf1f8, 0xf048, 0, 0, 4, coprocessor) \
    X(cptrapcc, 0xf1f8, 0xf078, 0, 0, 4, coprocessor) \
    X(cpbcc, 0xf180, 0xf080, 0, 0, 4, coprocessor)

#define MOVEC_ROWS(X) \
    X(movec_to_reg, 0xffff, 0x4e7a, 0, 12, 6, (movec<false>)) \
    X(movec_to_cr, 0xffff, 0x4e7b, 0, 10, 12, (movec<true>))

#define SYSTEM_ROWS(X) CAS_ROWS(X) CHK2CMP2_ROWS(X) COPROCESSOR_ROWS(X) MOVEC_ROWS(X) MOVES_ROWS(X)

C68K_DEFINE_ROWS(system, SYSTEM_ROWS)
