// The second 68000-family core's handlers of program flow: Bcc, BRA and BSR
// with byte, word and long displacements, DBcc, Scc, JMP, JSR, LEA, PEA,
// LINK, UNLK, EXTB.L, TRAP, TRAPV, TRAPcc, RTS, RTR, RTD, RTM, RTE, STOP,
// RESET, NOP, SWAP, BKPT and CALLM. Every family is one template over its
// condition (decided at compile time) and its operand form; the rows are
// spelled out once per condition by the list macros at the end.
#include "cpu/m68000/m68kops.h"

namespace {

using c68k::A;
using c68k::A7;
using c68k::cpu;
using c68k::D;
using c68k::ea;
using c68k::operand;
using c68k::reg_hi;
using c68k::reg_lo;
using c68k::sext;

using c68k::change_pc;

[[gnu::always_inline]] inline void push32(std::uint32_t v)
{
    A7() -= 4;
    c68k::write<4>(A7(), v);
}

// A jump to its own opcode is an idle loop: the rest of the slice counts as
// run (the execute loop still charges the instruction and then returns).
inline void end_slice_if_idle()
{
    if (cpu.pc == cpu.ppc) m68k_icount = 0;
}

// ---------------------------------------------------------------------------
// Branches. The base of every displacement is the opcode's address + 2.

// The working PC moves with cpu.pc (see m68kops.h).
inline void branch_to(std::uint32_t &pc, std::uint32_t target) { cpu.pc = pc = target; }

template <unsigned CC> void bcc_b(std::uint32_t &pc)
{
    if (m68k_condition<CC>()) branch_to(pc, pc + sext<1>(cpu.ir));
    else m68k_icount -= cpu.bcc_b_not_taken_cycles;
}

void bra_b(std::uint32_t &pc)
{
    branch_to(pc, pc + sext<1>(cpu.ir));
    end_slice_if_idle();
}

// The target counts from cpu.pc as the push left it.
void bsr_b(std::uint32_t &pc)
{
    push32(pc);
    branch_to(pc, cpu.pc + sext<1>(cpu.ir));
}

// A branch not taken steps over its displacement without reading it.
template <unsigned CC> void bcc_w(std::uint32_t &pc)
{
    if (m68k_condition<CC>()) {
        const std::uint32_t d = sext<2>(c68k::fetch_word(pc));
        branch_to(pc, pc - 2 + d);
    } else {
        branch_to(pc, pc + 2);
        m68k_icount -= cpu.bcc_w_not_taken_cycles;
    }
}

void bra_w(std::uint32_t &pc)
{
    const std::uint32_t d = sext<2>(c68k::fetch_word(pc));
    branch_to(pc, pc - 2 + d);
    end_slice_if_idle();
}

void bsr_w(std::uint32_t &pc)
{
    const std::uint32_t base = pc;
    const std::uint32_t d = sext<2>(c68k::fetch_word(pc));
    push32(pc);
    branch_to(pc, base + d);
}

// The long forms exist on the 68020 alone (elsewhere 0x6nFF is illegal).
template <unsigned CC> void bcc_l()
{
    if (!c68k::gate_68020()) return;
    if (m68k_condition<CC>()) {
        const std::uint32_t base = cpu.pc;
        cpu.pc = base + m68k_fetch_long();
        change_pc(cpu.pc);
    } else {
        cpu.pc += 4;
    }
}

void bra_l()
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t base = cpu.pc;
    cpu.pc = base + m68k_fetch_long();
    change_pc(cpu.pc);
    end_slice_if_idle();
}

void bsr_l()
{
    if (!c68k::gate_68020()) return;
    const std::uint32_t base = cpu.pc;
    const std::uint32_t d = m68k_fetch_long();
    push32(cpu.pc);
    cpu.pc = base + d;
    change_pc(cpu.pc);
}

// ---------------------------------------------------------------------------
// DBcc: the counter is the low word of Dn. A condition that holds ends the
// loop at no extra cost; otherwise the counter runs down and the loop
// branches back until it passes 0. DBF (CC 1) charges no adjustment on
// either outcome; DBT has a row of its own.

template <unsigned CC> void dbcc(std::uint32_t &pc)
{
    if constexpr (CC != 1) {
        if (m68k_condition<CC>()) {
            branch_to(pc, pc + 2);
            return;
        }
    }
    std::uint32_t &d = D(reg_lo());
    const std::uint32_t count = (d - 1) & 0xffff;
    d = (d & 0xffff0000u) | count;
    if (count == 0xffff) {
        branch_to(pc, pc + 2);
        if constexpr (CC != 1) m68k_icount -= cpu.dbcc_expired_cycles;
    } else {
        const std::uint32_t d = sext<2>(c68k::fetch_word(pc));
        branch_to(pc, pc - 2 + d);
        if constexpr (CC != 1) m68k_icount -= cpu.dbcc_not_expired_cycles;
    }
}

void dbt(std::uint32_t &pc) { branch_to(pc, pc + 2); }

// ---------------------------------------------------------------------------
// Scc: one byte written, never read; no flag changes. The register form of
// a real condition costs the Scc-true adjustment when it holds (ST's row
// already holds that cost, SF never pays it).

template <unsigned CC, ea M> void scc(std::uint32_t &pc)
{
    const operand<M, 1> dst(pc, reg_lo());
    const bool holds = m68k_condition<CC>();
    dst.write(holds ? 0xff : 0);
    if constexpr (M == ea::dreg && CC >= 2)
        if (holds) m68k_icount -= cpu.scc_true_cycles;
}

// ---------------------------------------------------------------------------
// Jumps, addresses and frames. Every control form's operand is only its
// address (the operand fetches the extension words and reads An).

template <ea M> void jmp(std::uint32_t &pc)
{
    const operand<M, 4> target(pc, reg_lo());
    branch_to(pc, target.addr);
    change_pc(pc);
    end_slice_if_idle();
}

// The target is formed (and the base register read) before the push; the
// return address is the PC after the last extension word.
template <ea M> void jsr(std::uint32_t &pc)
{
    const operand<M, 4> target(pc, reg_lo());
    push32(pc);
    branch_to(pc, target.addr);
    change_pc(pc);
}

template <ea M> void lea(std::uint32_t &pc)
{
    const operand<M, 4> src(pc, reg_lo());
    A(reg_hi()) = src.addr;
}

// PEA (A7) pushes A7 as it was before the push.
template <ea M> void pea(std::uint32_t &pc)
{
    const operand<M, 4> src(pc, reg_lo());
    push32(src.addr);
}

// LINK: push An, An = the new A7, then A7 += the displacement (fetched after
// the push). On A7 the value pushed is the decremented A7. LINK.L exists on
// the 68020 alone.
template <int S, bool ON_A7> void link(std::uint32_t &pc)
{
    if constexpr (S == 4)
        if (!c68k::gate_68020()) return;
    if constexpr (ON_A7) {
        A7() -= 4;
        c68k::write<4>(A7(), A7());
    } else {
        const int n = reg_lo();
        push32(A(n));
        A(n) = A7();
    }
    if constexpr (S == 4) A7() += c68k::fetch_long(pc);
    else A7() += sext<2>(c68k::fetch_word(pc));
}

// UNLK An: A7 = An + 4, An = the long at An. UNLK A7 loads A7 from the
// stack with no increment.
template <bool ON_A7> void unlk(std::uint32_t &)
{
    if constexpr (ON_A7) {
        A7() = c68k::read<4>(A7());
    } else {
        const int n = reg_lo();
        const std::uint32_t frame = A(n);
        const std::uint32_t saved = c68k::read<4>(frame);
        A7() = frame + 4;
        A(n) = saved;
    }
}

void extb_l(std::uint32_t &)
{
    if (!c68k::gate_68020()) return;
    std::uint32_t &d = D(reg_lo());
    d = sext<1>(d);
    c68k::logic_flags<4>(d);
}

// ---------------------------------------------------------------------------
// Traps: TRAP #n (format 0 everywhere), TRAPV and the 68020's TRAPcc (format
// 2 on the 68EC020 and 68020), each costing its row plus the exception.

void trap() { m68k_take_exception(32 + (cpu.ir & 15), m68k_frame_kind::short_frame, cpu.pc, m68k_cycle_rule::add); }

void trapv()
{
    if (cpu.v_flag & 0x80) m68k_take_exception(7, m68k_frame_kind::trap, cpu.pc, m68k_cycle_rule::add);
}

// OPERAND: the bytes of the unread operand after the opcode (0, 2 or 4),
// stepped over before the trap so that the frame returns past them.
template <unsigned CC, int OPERAND> void trapcc()
{
    if (!c68k::gate_68020()) return;
    cpu.pc += OPERAND;
    if (m68k_condition<CC>()) m68k_take_exception(7, m68k_frame_kind::trap, cpu.pc, m68k_cycle_rule::add);
}

// ---------------------------------------------------------------------------
// Returns.

void rts(std::uint32_t &pc)
{
    branch_to(pc, c68k::read<4>(A7()));
    A7() += 4;
    change_pc(pc);
}

// The CCR from the low byte of the stacked word; the system byte stays.
void rtr()
{
    const std::uint32_t ccr = c68k::read<2>(A7());
    m68k_set_ccr(ccr);
    cpu.pc = c68k::read<4>(A7() + 2);
    A7() += 6;
    change_pc(cpu.pc);
}

void rtd()
{
    if (!c68k::gate_68010()) return;
    const std::uint32_t d = sext<2>(m68k_fetch_word());
    const std::uint32_t target = c68k::read<4>(A7());
    A7() += 4 + d;
    cpu.pc = target;
    change_pc(cpu.pc);
}

// No module state is kept: RTM only costs its cycles where it exists.
void rtm() { c68k::gate_68ec020(); }

// An SR loaded from a throwaway frame: flags, trace bits, mask and the
// stack its S and M select, without the interrupt check.
void load_sr_quietly(std::uint32_t v)
{
    v &= cpu.sr_mask;
    cpu.t1_flag = v & 0x8000;
    cpu.t0_flag = v & 0x4000;
    cpu.int_mask = v & 0x700;
    m68k_set_ccr(v);
    auto slot = [] { return cpu.s_flag | ((cpu.s_flag >> 1) & cpu.m_flag); };
    cpu.sp[slot()] = A7();
    cpu.s_flag = (v >> 11) & 4;
    cpu.m_flag = (v >> 11) & 2;
    A7() = cpu.sp[slot()];
}

// The CPU itself never stacks two throwaway frames in a row (the SR of one
// selects the master stack, where a frame of its own lies); a longer chain
// is one the program built, bounded so that one RTE cannot run for ever.
constexpr int max_throwaway_frames = 64;

// RTE: the 68000's frame has no format word; the 68010 takes format 0; the
// 68EC020 and 68020 take formats 0 and 2 after up to max_throwaway_frames
// throwaway format-1 frames. Any other format, and a format 1 past the
// bound, is the format error (vector 14), taken on the stack as it stands.
// The SR is loaded last, so a pending interrupt above the new mask is taken
// before the next instruction.
void rte()
{
    if (!c68k::supervisor()) return;
    std::uint32_t sr, target;
    if (cpu.cpu_model == C68K_MODEL_68000) {
        sr = c68k::read<2>(A7());
        target = c68k::read<4>(A7() + 2);
        A7() += 6;
    } else {
        std::uint32_t format = c68k::read<2>(A7() + 6) >> 12;
        if (cpu.cpu_model & (C68K_MODEL_68EC020 | C68K_MODEL_68020)) {
            for (int n = 0; format == 1 && n < max_throwaway_frames; n++) {
                const std::uint32_t inner = c68k::read<2>(A7());
                A7() += 8;
                load_sr_quietly(inner);
                format = c68k::read<2>(A7() + 6) >> 12;
            }
        } else if (format != 0) {
            format = 15;
        }
        if (format != 0 && format != 2) {
            m68k_take_exception(14, m68k_frame_kind::short_frame, cpu.pc, m68k_cycle_rule::replace);
            return;
        }
        sr = c68k::read<2>(A7());
        target = c68k::read<4>(A7() + 2);
        A7() += format == 0 ? 8 : 12;
    }
    cpu.pc = target;
    change_pc(cpu.pc);
    m68k_set_sr(sr);
}

// ---------------------------------------------------------------------------
// Processor control.

// STOP: the stop bit, then the new SR (an interrupt above its mask is taken
// here and clears the bit again); the slice ends either way.
void stop()
{
    if (!c68k::supervisor()) return;
    const std::uint32_t sr = m68k_fetch_word();
    cpu.stopped |= 1;
    m68k_set_sr(sr);
    m68k_icount = 0;
}

// RESET resets no device here: it only takes its time.
void reset()
{
    if (!c68k::supervisor()) return;
    m68k_icount -= cpu.reset_cycles;
}

void nop() {}

void swap()
{
    std::uint32_t &d = D(reg_lo());
    d = d << 16 | d >> 16;
    c68k::logic_flags<4>(d);
}

// BKPT is never carried out: the illegal-instruction exception, no
// acknowledge, no extension word.
void bkpt() { m68k_illegal_instruction(); }

// CALLM steps over its argument-count word and its operand's extension
// words (a memory-indirect index word makes its reads) and does nothing
// else, on the 68EC020 and 68020.
template <ea M> void callm()
{
    if (!c68k::gate_68ec020()) return;
    cpu.pc += 2;
    const operand<M, 4> module(reg_lo());
    (void)module;
}

}   // namespace

// ---------------------------------------------------------------------------
// Rows. The conditions 2-15 by name and number; T and F where they have
// forms of their own.

#define C68K_FLOW_CC14(R, X)                                                                                   \
    R(X, hi, 2) R(X, ls, 3) R(X, cc, 4) R(X, cs, 5) R(X, ne, 6) R(X, eq, 7) R(X, vc, 8) R(X, vs, 9)            \
    R(X, pl, 10) R(X, mi, 11) R(X, ge, 12) R(X, lt, 13) R(X, gt, 14) R(X, le, 15)
#define C68K_FLOW_CC16(R, X) R(X, t, 0) R(X, f, 1) C68K_FLOW_CC14(R, X)

// Bcc: the byte forms over 256 opcodes, then the word (low byte 0x00) and
// long (0xFF) rows that take those two opcodes over.
#define C68K_BCC_OF(X, c, n)                                                  \
    X(b##c##_b, 0xFF00, 0x6000 + (n << 8), 8, 8, 6, (bcc_b<n>))               \
    X(b##c##_w, 0xFFFF, 0x6000 + (n << 8), 10, 10, 6, (bcc_w<n>))             \
    X(b##c##_l, 0xFFFF, 0x60FF + (n << 8), 0, 0, 6, (bcc_l<n>))
#define C68K_BRANCH_ROWS(X)                          \
    C68K_FLOW_CC14(C68K_BCC_OF, X)                   \
    X(bra_b, 0xFF00, 0x6000, 10, 10, 10, bra_b)      \
    X(bra_w, 0xFFFF, 0x6000, 10, 10, 10, bra_w)      \
    X(bra_l, 0xFFFF, 0x60FF, 0, 0, 10, bra_l)        \
    X(bsr_b, 0xFF00, 0x6100, 18, 18, 7, bsr_b)       \
    X(bsr_w, 0xFFFF, 0x6100, 18, 18, 7, bsr_w)       \
    X(bsr_l, 0xFFFF, 0x61FF, 0, 0, 7, bsr_l)

#define C68K_DBCC_OF(X, c, n) X(db##c, 0xFFF8, 0x50C8 + (n << 8), 12, 12, 6, (dbcc<n>))
#define C68K_DBCC_ROWS(X)                             \
    C68K_FLOW_CC14(C68K_DBCC_OF, X)                   \
    X(dbf, 0xFFF8, 0x51C8, 14, 14, 6, (dbcc<1>))      \
    X(dbt, 0xFFF8, 0x50C8, 12, 12, 6, dbt)

// Scc: ten forms per condition; only the register form's 68000 cycles
// depend on the condition (ST 6, the others 4 plus the adjustment).
#define C68K_SCC_OF_CYCLES(X, c, n, dreg0)                                                   \
    X(s##c##_dreg, 0xFFF8, 0x50C0 + (n << 8), dreg0, 4, 4, (scc<n, ea::dreg>))               \
    X(s##c##_ind, 0xFFF8, 0x50D0 + (n << 8), 12, 12, 10, (scc<n, ea::ind>))                  \
    X(s##c##_postinc, 0xFFF8, 0x50D8 + (n << 8), 12, 12, 10, (scc<n, ea::postinc>))          \
    X(s##c##_postinc_a7, 0xFFFF, 0x50DF + (n << 8), 12, 12, 10, (scc<n, ea::postinc_a7>))    \
    X(s##c##_predec, 0xFFF8, 0x50E0 + (n << 8), 14, 14, 11, (scc<n, ea::predec>))            \
    X(s##c##_predec_a7, 0xFFFF, 0x50E7 + (n << 8), 14, 14, 11, (scc<n, ea::predec_a7>))      \
    X(s##c##_disp, 0xFFF8, 0x50E8 + (n << 8), 16, 16, 11, (scc<n, ea::disp>))                \
    X(s##c##_index, 0xFFF8, 0x50F0 + (n << 8), 18, 18, 13, (scc<n, ea::index>))              \
    X(s##c##_absw, 0xFFFF, 0x50F8 + (n << 8), 16, 16, 10, (scc<n, ea::absw>))                \
    X(s##c##_absl, 0xFFFF, 0x50F9 + (n << 8), 20, 20, 10, (scc<n, ea::absl>))
#define C68K_SCC_OF(X, c, n) C68K_SCC_OF_CYCLES(X, c, n, 4)
#define C68K_SCC_ROWS(X) C68K_SCC_OF_CYCLES(X, t, 0, 6) C68K_SCC_OF_CYCLES(X, f, 1, 4) C68K_FLOW_CC14(C68K_SCC_OF, X)

#define C68K_TRAPCC_OF(X, c, n)                                          \
    X(trap##c, 0xFFFF, 0x50FC + (n << 8), 0, 0, 4, (trapcc<n, 0>))       \
    X(trap##c##_w, 0xFFFF, 0x50FA + (n << 8), 0, 0, 6, (trapcc<n, 2>))   \
    X(trap##c##_l, 0xFFFF, 0x50FB + (n << 8), 0, 0, 8, (trapcc<n, 4>))
#define C68K_TRAP_ROWS(X)                          \
    C68K_FLOW_CC16(C68K_TRAPCC_OF, X)              \
    X(trap, 0xFFF0, 0x4E40, 4, 4, 4, trap)         \
    X(trapv, 0xFFFF, 0x4E76, 4, 4, 4, trapv)

#define C68K_JUMP_ROWS(X)                                                       \
    X(jmp_ind, 0xFFF8, 0x4ED0, 8, 8, 4, (jmp<ea::ind>))                         \
    X(jmp_disp, 0xFFF8, 0x4EE8, 10, 10, 5, (jmp<ea::disp>))                     \
    X(jmp_index, 0xFFF8, 0x4EF0, 12, 12, 7, (jmp<ea::index>))                   \
    X(jmp_absw, 0xFFFF, 0x4EF8, 10, 10, 4, (jmp<ea::absw>))                     \
    X(jmp_absl, 0xFFFF, 0x4EF9, 12, 12, 4, (jmp<ea::absl>))                     \
    X(jmp_pcdisp, 0xFFFF, 0x4EFA, 10, 10, 5, (jmp<ea::pcdisp>))                 \
    X(jmp_pcindex, 0xFFFF, 0x4EFB, 14, 14, 7, (jmp<ea::pcindex>))               \
    X(jsr_ind, 0xFFF8, 0x4E90, 16, 16, 4, (jsr<ea::ind>))                       \
    X(jsr_disp, 0xFFF8, 0x4EA8, 18, 18, 5, (jsr<ea::disp>))                     \
    X(jsr_index, 0xFFF8, 0x4EB0, 22, 22, 7, (jsr<ea::index>))                   \
    X(jsr_absw, 0xFFFF, 0x4EB8, 18, 18, 4, (jsr<ea::absw>))                     \
    X(jsr_absl, 0xFFFF, 0x4EB9, 20, 20, 4, (jsr<ea::absl>))                     \
    X(jsr_pcdisp, 0xFFFF, 0x4EBA, 18, 18, 5, (jsr<ea::pcdisp>))                 \
    X(jsr_pcindex, 0xFFFF, 0x4EBB, 22, 22, 7, (jsr<ea::pcindex>))               \
    X(lea_ind, 0xF1F8, 0x41D0, 4, 4, 6, (lea<ea::ind>))                         \
    X(lea_disp, 0xF1F8, 0x41E8, 8, 8, 7, (lea<ea::disp>))                       \
    X(lea_index, 0xF1F8, 0x41F0, 12, 12, 9, (lea<ea::index>))                   \
    X(lea_absw, 0xF1FF, 0x41F8, 8, 8, 6, (lea<ea::absw>))                       \
    X(lea_absl, 0xF1FF, 0x41F9, 12, 12, 6, (lea<ea::absl>))                     \
    X(lea_pcdisp, 0xF1FF, 0x41FA, 8, 8, 7, (lea<ea::pcdisp>))                   \
    X(lea_pcindex, 0xF1FF, 0x41FB, 12, 12, 9, (lea<ea::pcindex>))               \
    X(pea_ind, 0xFFF8, 0x4850, 10, 10, 9, (pea<ea::ind>))                       \
    X(pea_disp, 0xFFF8, 0x4868, 16, 16, 10, (pea<ea::disp>))                    \
    X(pea_index, 0xFFF8, 0x4870, 20, 20, 12, (pea<ea::index>))                  \
    X(pea_absw, 0xFFFF, 0x4878, 16, 16, 9, (pea<ea::absw>))                     \
    X(pea_absl, 0xFFFF, 0x4879, 20, 20, 9, (pea<ea::absl>))                     \
    X(pea_pcdisp, 0xFFFF, 0x487A, 16, 16, 10, (pea<ea::pcdisp>))                \
    X(pea_pcindex, 0xFFFF, 0x487B, 20, 20, 12, (pea<ea::pcindex>))              \
    X(link_w, 0xFFF8, 0x4E50, 16, 16, 5, (link<2, false>))                      \
    X(link_w_a7, 0xFFFF, 0x4E57, 16, 16, 5, (link<2, true>))                    \
    X(link_l, 0xFFF8, 0x4808, 0, 0, 6, (link<4, false>))                        \
    X(link_l_a7, 0xFFFF, 0x480F, 0, 0, 6, (link<4, true>))                      \
    X(unlk, 0xFFF8, 0x4E58, 12, 12, 6, unlk<false>)                             \
    X(unlk_a7, 0xFFFF, 0x4E5F, 12, 12, 6, unlk<true>)                           \
    X(extb_l, 0xFFF8, 0x49C0, 0, 0, 4, extb_l)

#define C68K_RETURN_ROWS(X)                                 \
    X(rte, 0xFFFF, 0x4E73, 20, 24, 20, rte)                 \
    X(rtd, 0xFFFF, 0x4E74, 0, 16, 10, rtd)                  \
    X(rts, 0xFFFF, 0x4E75, 16, 16, 10, rts)                 \
    X(rtr, 0xFFFF, 0x4E77, 20, 20, 14, rtr)                 \
    X(rtm, 0xFFF0, 0x06C0, 0, 0, 19, rtm)

#define C68K_CONTROL_ROWS(X)                                                     \
    X(reset, 0xFFFF, 0x4E70, 0, 0, 0, reset)                                     \
    X(nop, 0xFFFF, 0x4E71, 4, 4, 2, nop)                                         \
    X(stop, 0xFFFF, 0x4E72, 4, 4, 8, stop)                                       \
    X(swap, 0xFFF8, 0x4840, 4, 4, 4, swap)                                       \
    X(bkpt, 0xFFF8, 0x4848, 0, 10, 10, bkpt)                                     \
    X(callm_ind, 0xFFF8, 0x06D0, 0, 0, 64, (callm<ea::ind>))                     \
    X(callm_disp, 0xFFF8, 0x06E8, 0, 0, 65, (callm<ea::disp>))                   \
    X(callm_index, 0xFFF8, 0x06F0, 0, 0, 67, (callm<ea::index>))                 \
    X(callm_absw, 0xFFFF, 0x06F8, 0, 0, 64, (callm<ea::absw>))                   \
    X(callm_absl, 0xFFFF, 0x06F9, 0, 0, 64, (callm<ea::absl>))                   \
    X(callm_pcdisp, 0xFFFF, 0x06FA, 0, 0, 65, (callm<ea::pcdisp>))               \
    X(callm_pcindex, 0xFFFF, 0x06FB, 0, 0, 67, (callm<ea::pcindex>))

#define C68K_FLOW_ROWS(X)  \
    C68K_BRANCH_ROWS(X)    \
    C68K_DBCC_ROWS(X)      \
    C68K_SCC_ROWS(X)       \
    C68K_TRAP_ROWS(X)      \
    C68K_JUMP_ROWS(X)      \
    C68K_RETURN_ROWS(X)    \
    C68K_CONTROL_ROWS(X)

C68K_DEFINE_ROWS(flow, C68K_FLOW_ROWS)
