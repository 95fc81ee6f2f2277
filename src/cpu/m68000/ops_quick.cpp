// LEA, PEA, the SR and CCR moves of line 4, line 5 (ADDQ, SUBQ, Scc, DBcc),
// line 6 (BRA, BSR, Bcc) and line 7 (MOVEQ).
#include "cpu/m68000/m68kcpu.h"

namespace m68k {
namespace {

// Executes and decodes quick arithmetic, branches, address loads and status moves. decode_quick
// sends an opcode by its top four bits to a decoder for that line, which picks a handler instance
// by size, mode or condition. The handlers take the opcode and the PC past it, share the register
// file R and the cycle counter, and return the next PC. Changes of flow go through jump, except in
// DBcc, which sets R.pc itself; the status moves that can unmask an interrupt end with an
// interrupt point.
constexpr bool a7_byte_form(ea m) { return m == ea::pi7 || m == ea::pd7; }

// Control forms: (An), d16(An), d8(An,Xn), abs.W, abs.L, d16(PC), d8(PC,Xn).
constexpr int control_cycles(ea m, const int (&t)[7])
{
    switch (m) {
    case ea::ind: return t[0];
    case ea::di: return t[1];
    case ea::ix: return t[2];
    case ea::absw: return t[3];
    case ea::absl: return t[4];
    case ea::pcdi: return t[5];
    default: return t[6];
    }
}
inline constexpr int lea_cycles[7] = {12, 20, 26, 20, 24, 20, 22};
inline constexpr int pea_cycles[7] = {20, 28, 34, 28, 32, 28, 30};

template <ea M> std::uint32_t lea(std::uint32_t op, std::uint32_t pc)
{
    // Only the address is computed: memory at it is not read and no flag changes.
    A((op >> 9) & 7) = ea_addr<M, 4>(pc, int(op & 7));
    charge(control_cycles(M, lea_cycles));
    return pc;
}

template <ea M> std::uint32_t pea(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    // Computed before the push, so PEA (A7) pushes the value A7 had before it was lowered.
    std::uint32_t a = ea_addr<M, 4>(pc, int(op & 7));
    push32(a);
    charge(control_cycles(M, pea_cycles));
    return pc;
}

constexpr int status_move_cycles(ea m) { return m == ea::dn ? 6 : 8 + ea_time<2>(m); }

template <ea M> std::uint32_t move_from_sr(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, 2> dst(pc, int(op & 7));
    // The full status word is written, system byte included.
    dst.write(m68000_get_sr());
    charge(status_move_cycles(M));
    return pc;
}

// A 68010 instruction: on the 68000 it takes the illegal-instruction exception.
template <ea M> std::uint32_t move_from_ccr(std::uint32_t op, std::uint32_t pc)
{
    if (!R.cpu_type) return illegal(op, pc);
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, 2> dst(pc, int(op & 7));
    dst.write(get_ccr());
    charge(status_move_cycles(M));
    return pc;
}

template <ea M> std::uint32_t move_to_ccr(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, 2> src(pc, int(op & 7));
    m68000_set_ccr(src.read());
    charge(12 + ea_time<2>(M));
    return pc;
}

template <ea M> std::uint32_t move_to_sr(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    // Tested before the operand is built, so a refused move neither steps An nor reads the
    // operand.
    if (!privileged(12 + ea_time<2>(M))) return R.pc;
    operand<M, 2> src(pc, int(op & 7));
    write_sr(src.read());
    charge(12 + ea_time<2>(M));
    // The new mask may admit a waiting interrupt, so this has to come after write_sr.
    interrupt_point();
    return R.pc;   // an interrupt taken there moved it
}

// ---------------------------------------------------------------------------
// Line 5.

inline std::uint32_t quick_value(std::uint32_t op) { return (((op >> 9) - 1) & 7) + 1; }

template <bool Sub, int S, ea M> std::uint32_t quick(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M) && !a7_byte_form(M)) note_ppc(pc);
    operand<M, S> dst(pc, int(op & 7));
    std::uint32_t d = dst.read();
    // A count field of 0 stands for 8: quick_value subtracts 1, keeps three bits and adds 1, so 0
    // gives 7 + 1 = 8 and 3 gives 3.
    std::uint32_t r = Sub ? sub_op<S>(d, quick_value(op)) : add_op<S>(d, quick_value(op));
    x_from_c();
    dst.write(r);
    if constexpr (M == ea::dn) charge(S == 4 ? 8 : 4);
    else charge((S == 4 ? 12 : 8) + ea_time<S>(M));
    return pc;
}

// To an address register: all 32 bits, whatever the size field, no flags.
template <bool Sub> std::uint32_t quick_an(std::uint32_t op, std::uint32_t pc)
{
    std::uint32_t &an = A(op & 7);
    an = Sub ? an - quick_value(op) : an + quick_value(op);
    charge(8);
    return pc;
}

template <int CC, ea M> std::uint32_t scc(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M) && !a7_byte_form(M)) note_ppc(pc);
    bool t = cond<CC>();
    operand<M, 1> dst(pc, int(op & 7));
    dst.write(t ? 0xff : 0);
    // In a data register a true condition costs 2 cycles more; in memory the outcome makes no
    // difference.
    if constexpr (M == ea::dn) charge(t ? 6 : 4);
    else charge(8 + ea_time<1>(M));
    return pc;
}

// The branch is a plain PC change: no odd test, no change-PC.
template <int CC> std::uint32_t dbcc(std::uint32_t op, std::uint32_t pc)
{
    // A true condition ends the loop: the counter is left alone and the displacement word is
    // stepped over unread.
    if (cond<CC>()) {
        R.pc = pc += 2;
        charge(12);
        return pc;
    }
    int n = int(op & 7);
    // The counter is the low word alone; set_dn<2> keeps the upper half of Dn. Zero wraps to
    // 0xffff and ends the loop, so a starting count of 4 runs the body five times.
    std::uint32_t count = (D(n) - 1) & 0xffff;
    set_dn<2>(n, count);
    if (count == 0xffff) {
        R.pc = pc += 2;
        charge(12);
        return pc;
    }
    // The displacement counts from its own word, so the address is kept before fetch moves pc. A
    // DBcc at 0x1000 with displacement 0xfffe has base 0x1002 and goes back to 0x1000.
    const std::uint32_t base = pc;
    R.pc = pc = base + std::uint32_t(std::int16_t(fetch(pc)));
    charge(10);
    return pc;
}

// ---------------------------------------------------------------------------
// Line 6: both outcomes of a branch go through the jump procedure.

template <bool Word> inline std::uint32_t branch_target(std::uint32_t op, std::uint32_t &pc)
{
    // Displacements count from just past the opcode in both forms. The word form also moves the
    // caller's pc over the displacement, which an untaken branch and a return address rely on.
    const std::uint32_t base = pc;
    if constexpr (Word) return base + std::uint32_t(std::int16_t(fetch(pc)));
    else return base + std::uint32_t(std::int8_t(op));
}

template <int CC, bool Word> std::uint32_t bcc(std::uint32_t op, std::uint32_t pc)
{
    // Worked out even if the branch is not taken, because this is what carries pc past a
    // displacement word. BRA uses this handler too, with condition 0.
    std::uint32_t target = branch_target<Word>(op, pc);
    if (cond<CC>()) {
        pc = jump(target);
        charge(10);
    } else {
        pc = jump(pc);
        charge(8);
    }
    return pc;
}

// BRA.S to itself, the loop a program idles in until an interrupt. Once a
// pass has jumped back to the opcode, each further pass does the same (the
// PC, the jump target and the opcode stay; no operand is read, so nothing can
// raise a line inside the slice) as long as change-PC is the default one with
// nothing left to change and the opcode comes from the window; the passes up
// to the end of the slice are then charged at once.
std::uint32_t bra_self(std::uint32_t op, std::uint32_t pc)
{
    const std::uint32_t self = pc - 2;
    pc = bcc<0, false>(op, pc);
    // The counter test matches the rule for running another opcode: at zero or above, one more
    // pass would follow. Comparing the word in memory with op makes sure the loop is still there.
    const bool quiet = m68000_icount >= 0 && !(self & 1) && pc == (self & address_bits_mask) &&
                       mem.changepc == &m68000_change_pc && !m68000_log_change_pc && active_read_table &&
                       active_read_table[(pc & address_mask) >> 11] == opcode_region_handler &&
                       pc - win_start < win_span && load16(op_base + pc) == op;
    // Takes off as many passes of 10 as bring the counter below zero: 25 left means 3 passes and
    // ends at -5, and 0 left means one pass and ends at -10.
    if (quiet) m68000_icount -= 10 * (m68000_icount / 10 + 1);
    return pc;
}

template <bool Word> std::uint32_t bsr(std::uint32_t op, std::uint32_t pc)
{
    std::uint32_t target = branch_target<Word>(op, pc);
    // Has to follow branch_target, so that the word form's return address lies past the
    // displacement.
    push32(return_address(pc));
    pc = jump(target);
    charge(18);
    return pc;
}

std::uint32_t moveq(std::uint32_t op, std::uint32_t pc)
{
    // The low byte is sign-extended to 32 bits: 0x70ff puts 0xffffffff in D0 and sets N.
    std::uint32_t v = std::uint32_t(std::int8_t(op));
    D((op >> 9) & 7) = v;
    logic_flags<4>(v);
    charge(4);
    return pc;
}

// ---------------------------------------------------------------------------

decoded decode_status_move(std::uint32_t op)
{
    ea m = ea_of(int(op >> 3) & 7, int(op & 7), 2);
    // Bits 9-10 choose the move: 0x40c0 from SR, 0x42c0 from CCR, 0x44c0 to CCR, 0x46c0 to SR.
    switch ((op >> 9) & 3) {
    case 0:
        return make(with_ea(m, []<ea M>() -> m68000_handler {
                        if constexpr (is_data_alterable(M)) return &move_from_sr<M>;
                        else return nullptr;
                    }), "move", 'w', "sr", name_of(m));
    case 1:
        return extend(make(with_ea(m, []<ea M>() -> m68000_handler {
                               if constexpr (is_data_alterable(M)) return &move_from_ccr<M>;
                               else return nullptr;
                           }), "move", 'w', "ccr", name_of(m)),
                      m68000_extension::m68010);
    case 2:
        return make(with_ea(m, []<ea M>() -> m68000_handler {
                        // As a source the operand need not be writable, so this test is wider than
                        // the data-alterable one used for the two moves to an operand.
                        if constexpr (M != ea::an && M != ea::count) return &move_to_ccr<M>;
                        else return nullptr;
                    }), "move", 'w', name_of(m), "ccr");
    default:
        return make(with_ea(m, []<ea M>() -> m68000_handler {
                        if constexpr (M != ea::an && M != ea::count) return &move_to_sr<M>;
                        else return nullptr;
                    }), "move", 'w', name_of(m), "sr");
    }
}

decoded decode_line4_moves(std::uint32_t op)
{
    ea m = ea_of(int(op >> 3) & 7, int(op & 7), 4);
    if ((op & 0x1c0) == 0x1c0) {
        return make(with_ea(m, []<ea M>() -> m68000_handler {
                        if constexpr (is_control(M)) return &lea<M>;
                        else return nullptr;
                    }), "lea", 'l', name_of(m), "an");
    }
    // SWAP shares these bits with mode 0, which is not a control mode, so it gets a null handler
    // here.
    if ((op & 0xffc0) == 0x4840) {
        return make(with_ea(m, []<ea M>() -> m68000_handler {
                        if constexpr (is_control(M)) return &pea<M>;
                        else return nullptr;
                    }), "pea", 'l', name_of(m));
    }
    // The mask leaves out bits 9-10, so one test matches all four status moves.
    if ((op & 0xf9c0) == 0x40c0) return decode_status_move(op);
    return {};
}

template <bool Sub> m68000_handler quick_handler(int size, ea m)
{
    return with_size(size, [&]<int S>() {
        return with_ea(m, [&]<ea M>() -> m68000_handler {
            if constexpr (is_data_alterable(M) && (S == 1 || !a7_byte_form(M))) return &quick<Sub, S, M>;
            else return nullptr;
        });
    });
}

decoded decode_line5(std::uint32_t op)
{
    int mode = int(op >> 3) & 7;
    int cc = int(op >> 8) & 15;
    int size = size_of_field(int(op >> 6) & 3);
    // Size field 3 marks Scc and DBcc. Mode 1, which would be an address register for Scc, is
    // DBcc.
    if (!size) {
        if (mode == 1)
            return make(with_cond(cc, []<int CC>() -> m68000_handler { return &dbcc<CC>; }),
                        "db", 0, cond_names[cc]);
        ea m = ea_of(mode, int(op & 7), 1);
        return make(with_cond(cc, [&]<int CC>() {
                        return with_ea(m, []<ea M>() -> m68000_handler {
                            if constexpr (is_data_alterable(M)) return &scc<CC, M>;
                            else return nullptr;
                        });
                    }), "s", 0, cond_names[cc], name_of(m));
    }
    bool sub = op & 0x100;
    const char *mn = sub ? "subq" : "addq";
    // An address register has its own handler, since it takes no size and sets no flags. The byte
    // form is accepted but marked through extend.
    if (mode == 1) {
        decoded d = make(sub ? &quick_an<true> : &quick_an<false>, mn, size_char(size), "an");
        return size == 1 ? extend(d) : d;
    }
    ea m = ea_of(mode, int(op & 7), size);
    return make(sub ? quick_handler<true>(size, m) : quick_handler<false>(size, m), mn, size_char(size),
                name_of(m));
}

decoded decode_line6(std::uint32_t op)
{
    int cc = int(op >> 8) & 15;
    // A zero low byte means that the displacement is in the next word; any other value is the
    // displacement itself.
    bool word = (op & 0xff) == 0;
    char size = word ? 'w' : 'b';
    // Condition 1, never true, would make a useless branch, and its place encodes BSR.
    if (cc == 1) return make(word ? &bsr<true> : &bsr<false>, "bsr", size);
    // Displacement 0xfe is -2, which leads back to this opcode. It must be caught before the
    // general case, which would accept it as a plain BRA.
    if (op == 0x60fe) return make(&bra_self, "bra", size);
    m68000_handler h = with_cond(cc, [&]<int CC>() -> m68000_handler {
        return word ? &bcc<CC, true> : &bcc<CC, false>;
    });
    return make(h, cc == 0 ? "bra" : "b", size, cc == 0 ? nullptr : cond_names[cc]);
}

}   // namespace

decoded decode_quick(std::uint32_t op)
{
    switch (op >> 12) {
    case 4: return decode_line4_moves(op);
    case 5: return decode_line5(op);
    case 6: return decode_line6(op);
    default: {
        decoded d = make(&moveq, "moveq", 'l', "imm", "dn");
        // MOVEQ has bit 8 clear; with it set the opcode runs the same handler but is marked
        // through extend.
        return op & 0x100 ? extend(d) : d;
    }
    }
}

}   // namespace m68k
