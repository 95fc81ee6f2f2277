// Line 0: ORI, ANDI, SUBI, ADDI, EORI and CMPI (also to CCR and SR), the bit
// instructions BTST, BCHG, BCLR and BSET, and MOVEP.
#include "cpu/m68000/m68kcpu.h"

namespace m68k {
namespace {

// The order matters: imm_names, the values in imm_index and the cast in pick_imm count on it.
enum class imm_op { ori, andi, subi, addi, eori, cmpi };
inline constexpr const char *imm_names[] = {"ori", "andi", "subi", "addi", "eori", "cmpi"};

constexpr bool a7_byte_form(ea m) { return m == ea::pi7 || m == ea::pd7; }

// Meant for ORI, ANDI and EORI; any other value of O would fall into the XOR.
template <imm_op O> constexpr std::uint32_t combine(std::uint32_t a, std::uint32_t b)
{
    if constexpr (O == imm_op::ori) return a | b;
    else if constexpr (O == imm_op::andi) return a & b;
    else return a ^ b;
}

template <imm_op O, int S> constexpr int imm_cycles(ea m)
{
    if (m == ea::dn) {
        if (S < 4) return 8;
        return O == imm_op::andi || O == imm_op::cmpi ? 14 : 16;
    }
    // Cheaper than the other operations by 4 or 8, as a compare writes nothing back.
    if (O == imm_op::cmpi) return (S < 4 ? 8 : 12) + ea_time<S>(m);
    return (S < 4 ? 12 : 20) + ea_time<S>(m);
}

template <imm_op O, int S, ea M> std::uint32_t imm_alu(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M) && !a7_byte_form(M)) note_ppc(pc);
    // The immediate lies ahead of the destination's extension words, so it must be fetched before
    // the operand is built.
    std::uint32_t src = fetch_imm<S>(pc);
    operand<M, S> dst(pc, int(op & 7));
    std::uint32_t d = dst.read();
    std::uint32_t r;
    if constexpr (O == imm_op::addi) {
        r = add_op<S>(d, src);
        x_from_c();
    } else if constexpr (O == imm_op::subi || O == imm_op::cmpi) {
        r = sub_op<S>(d, src);
        if constexpr (O == imm_op::subi) x_from_c();
    } else {
        r = combine<O>(d, src);
        logic_flags<S>(r);
    }
    if constexpr (O != imm_op::cmpi) dst.write(r);
    charge(imm_cycles<O, S>(M));
    return pc;
}

template <imm_op O> std::uint32_t imm_ccr(std::uint32_t, std::uint32_t pc)
{
    std::uint32_t v = fetch(pc) & 0xff;
    m68000_set_ccr(combine<O>(get_ccr(), v));
    charge(20);
    return pc;
}

template <imm_op O> std::uint32_t imm_sr(std::uint32_t, std::uint32_t pc)
{
    // Tested before the immediate is fetched. On failure the exception has already set R.pc, so
    // the local pc must be dropped.
    if (!privileged(20)) return R.pc;
    std::uint32_t v = fetch(pc);
    write_sr(combine<O>(m68000_get_sr(), v));
    charge(20);
    // Comes after the new status is in force: a lowered interrupt mask can let a waiting interrupt
    // in at once.
    interrupt_point();
    return R.pc;   // an interrupt taken there moved it
}

// ---------------------------------------------------------------------------
// Bit instructions: the bit number modulo 32 on a data register, modulo 8 on
// a memory byte; Z tells whether the bit was clear, nothing else changes.

enum class bit_op { btst, bchg, bclr, bset };
inline constexpr const char *bit_names[] = {"btst", "bchg", "bclr", "bset"};

// The handler does not call this for BTST; the last branch is BSET.
template <bit_op O> constexpr std::uint32_t apply_bit(std::uint32_t v, std::uint32_t mask)
{
    if constexpr (O == bit_op::bchg) return v ^ mask;
    else if constexpr (O == bit_op::bclr) return v & ~mask;
    else return v | mask;
}

// An immediate bit number costs 4 more than one in a register in every case, for its extra word.
template <bit_op O, bool Imm> constexpr int bit_cycles(ea m)
{
    if (m == ea::dn) {
        if (O == bit_op::btst) return Imm ? 10 : 6;
        if (O == bit_op::bclr) return Imm ? 14 : 10;
        return Imm ? 12 : 8;
    }
    if (O == bit_op::btst) return (Imm ? 8 : 4) + ea_time<1>(m);
    return (Imm ? 12 : 8) + ea_time<1>(m);
}

template <bit_op O, bool Imm, ea M> std::uint32_t bit(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M) && !a7_byte_form(M)) note_ppc(pc);
    // Read first for the same reason as in imm_alu. The number is not range-checked, the masks
    // below wrap it: 10 means bit 10 of a register but bit 2 of a memory byte.
    std::uint32_t n = Imm ? fetch(pc) : D((op >> 9) & 7);
    if constexpr (M == ea::dn) {
        std::uint32_t &reg = D(op & 7);
        std::uint32_t mask = 1u << (n & 31);
        // Z describes the old value, so it is taken before the bit changes.
        R.flags = (R.flags & ~ZF) | ((reg & mask) ? 0 : ZF);
        if constexpr (O != bit_op::btst) reg = apply_bit<O>(reg, mask);
    } else {
        operand<M, 1> o(pc, int(op & 7));
        std::uint32_t v = o.read();
        std::uint32_t mask = 1u << (n & 7);
        R.flags = (R.flags & ~ZF) | ((v & mask) ? 0 : ZF);
        // BTST writes nothing, which is what allows pc-relative and immediate operands for it in
        // bit_handler.
        if constexpr (O != bit_op::btst) o.write(apply_bit<O>(v, mask));
    }
    charge(bit_cycles<O, Imm>(M));
    return pc;
}

// MOVEP: alternate bytes at d16(An), most significant first; flags unchanged.
template <int S, bool ToMemory> std::uint32_t movep(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    std::uint32_t a = A(op & 7) + std::uint32_t(std::int16_t(fetch(pc)));
    std::uint32_t &dn = D((op >> 9) & 7);
    if constexpr (ToMemory) {
        // MOVEP.L of 0x11223344 to 0x1001 writes 0x11 at 0x1001, 0x22 at 0x1003, 0x33 at 0x1005
        // and 0x44 at 0x1007; the bytes between are not touched.
        for (int shift = S * 8 - 8; shift >= 0; shift -= 8, a += 2)
            mem.write8(a, data8_t(dn >> shift));
    } else {
        std::uint32_t v = 0;
        for (int i = 0; i < S; i++, a += 2)
            v = v << 8 | mem.read8(a);
        set_dn<S>(int((op >> 9) & 7), v);
    }
    charge(S == 2 ? 28 : 36);
    return pc;
}

template <bit_op O, bool Imm> m68000_handler bit_handler(ea m)
{
    return with_ea(m, [&]<ea M>() -> m68000_handler {
        // An immediate operand goes with a bit number in a register, not with an immediate one.
        constexpr bool btst_extra = O == bit_op::btst && (is_pcrel(M) || (M == ea::imm && !Imm));
        if constexpr (is_data_alterable(M) || btst_extra) return &bit<O, Imm, M>;
        else return nullptr;
    });
}

m68000_handler pick_bit(int which, bool imm, ea m)
{
    return with_index<4>(which, [&]<int K>() {
        return imm ? bit_handler<bit_op(K), true>(m) : bit_handler<bit_op(K), false>(m);
    });
}

template <imm_op O> m68000_handler imm_handler(int size, ea m)
{
    return with_size(size, [&]<int S>() {
        return with_ea(m, [&]<ea M>() -> m68000_handler {
            if constexpr (is_data_alterable(M) && (S == 1 || (M != ea::pi7 && M != ea::pd7)))
                return &imm_alu<O, S, M>;
            else
                return nullptr;
        });
    });
}

m68000_handler pick_imm(int which, int size, ea m)
{
    return with_index<6>(which, [&]<int K>() { return imm_handler<imm_op(K)>(size, m); });
}

}   // namespace

decoded decode_line0(std::uint32_t op)
{
    int mode = int(op >> 3) & 7, reg = int(op & 7);
    int which = int(op >> 6) & 3;
    // Bit 8 selects the forms with a data register in bits 11-9. An address register cannot be the
    // target of a bit instruction, so mode 1 is free for MOVEP.
    if (op & 0x100) {
        if (mode == 1) {
            static constexpr m68000_handler movep_handlers[4] = {
                &movep<2, false>, &movep<4, false>, &movep<2, true>, &movep<4, true>};
            return make(movep_handlers[which], "movep", (which & 1) ? 'l' : 'w',
                        which & 2 ? "dn" : "di", which & 2 ? "di" : "dn");
        }
        ea m = ea_of(mode, reg, 1);
        return make(pick_bit(which, false, m), bit_names[which], 0, "dn", name_of(m));
    }
    int kind = int(op >> 9) & 7;
    if (kind == 4) {
        ea m = ea_of(mode, reg, 1);
        return make(pick_bit(which, true, m), bit_names[which], 0, "imm", name_of(m));
    }
    if (kind == 7) return {};   // MOVES belongs to later family members
    // The two -1 entries are kinds 4 and 7, which have returned above, so the names are not
    // indexed with them.
    static constexpr int imm_index[8] = {0, 1, 2, 3, -1, 4, 5, -1};   // by bits 11-9
    int which_imm = imm_index[kind];
    const char *mn = imm_names[which_imm];
    // The immediate mode as a destination stands for CCR at byte size and SR at word size: 0x003c
    // is ORI to CCR, 0x007c ORI to SR. Other combinations fall through and find no handler, since
    // an immediate is not data-alterable.
    if (mode == 7 && reg == 4 && (kind == 0 || kind == 1 || kind == 5)) {
        if (which == 0) {
            m68000_handler h = kind == 0 ? &imm_ccr<imm_op::ori>
                             : kind == 1 ? &imm_ccr<imm_op::andi> : &imm_ccr<imm_op::eori>;
            return make(h, mn, 0, "ccr");
        }
        if (which == 1) {
            m68000_handler h = kind == 0 ? &imm_sr<imm_op::ori>
                             : kind == 1 ? &imm_sr<imm_op::andi> : &imm_sr<imm_op::eori>;
            return make(h, mn, 0, "sr");
        }
    }
    int size = size_of_field(which);
    if (!size) return {};
    ea m = ea_of(mode, reg, size);
    return make(pick_imm(which_imm, size, m), mn, size_char(size), name_of(m));
}

}   // namespace m68k
