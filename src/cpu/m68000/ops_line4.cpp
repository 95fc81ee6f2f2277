// Line 4 (but the SR and CCR moves, LEA and PEA): NEGX, CLR, NEG, NOT, TST,
// TAS, NBCD, CHK, SWAP, EXT, MOVEM, TRAP, TRAPV, LINK, UNLK, MOVE USP, RESET,
// NOP, STOP, RTE, RTS, RTR, JMP, JSR, and the 68010's RTD and MOVEC.
#include "cpu/m68000/m68kcpu.h"

#include <array>
#include <bit>

namespace m68k {
namespace {

enum class unary { negx, clr, neg, not_ };
// Indexed by the same two opcode bits that are cast to unary, so both lists must keep one order: 0
// negx, 1 clr, 2 neg, 3 not.
inline constexpr const char *unary_names[] = {"negx", "clr", "neg", "not"};

// One body for the four read-modify-write operations. The operand object is built once, so its
// extension words and any (An)+ or -(An) step are dealt with once although the operand may be both
// read and written.
template <unary O, int S, ea M> std::uint32_t single(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, S> dst(pc, int(op & 7));
    if constexpr (O == unary::clr) {
        // Assigned rather than or-ed in, so N, V and C go to zero as Z is set. CLR does not need
        // the old value and skips the read.
        R.flags = ZF;
        dst.write(0);
    } else {
        std::uint32_t d = dst.read();
        std::uint32_t r;
        if constexpr (O == unary::neg) {
            // Negation is a subtraction from zero, which gives the flags as well: byte 0x01
            // becomes 0xff with a borrow, while 0 stays 0 without one. x_from_c has to follow at
            // once, since it takes the carry just made.
            r = sub_op<S>(0, d);
            x_from_c();
        } else if constexpr (O == unary::negx) {
            // Computes 0 - d - X, so the borrow of a lower part carries into this one when a long
            // number is negated piece by piece. X must be read here, before x_from_c replaces it.
            r = sub_op<S, true>(0, d, x_bit());
            x_from_c();
        } else {
            // The complement is made in 32 bits and must be cut to the operand size before the
            // flags are taken: byte 0x0f gives 0xfffffff0, then 0xf0.
            r = ~d & mask_of<S>;
            logic_flags<S>(r);
        }
        dst.write(r);
    }
    if constexpr (M == ea::dn) charge(S == 4 ? 6 : 4);
    else charge((S == 4 ? 6 : 4) + ea_time<S>(M));
    return pc;
}

template <int S, ea M> std::uint32_t tst(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    // For the shared register form four bits are used, and bit 3, the low mode bit, selects the
    // address registers: 0x4a49 gives 9, which is A1.
    operand<M, S> src(pc, int(M == ea::rn ? op & 15 : op & 7));
    logic_flags<S>(src.read());
    charge(4 + ea_time<S>(M));
    return pc;
}

template <ea M> std::uint32_t tas(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, 1> dst(pc, int(op & 7));
    std::uint32_t v = dst.read();
    // The flags describe the value before bit 7 is set: a zero byte sets Z and is then written
    // back as 0x80.
    logic_flags<1>(v);
    dst.write(v | 0x80);
    charge(M == ea::dn ? 4 : 14 + ea_time<1>(M));
    return pc;
}

template <ea M> std::uint32_t nbcd(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, 1> dst(pc, int(op & 7));
    std::uint32_t v = dst.read();
    // Decimal negation, done as a subtraction from zero. By the definition of NBCD the X flag is
    // subtracted too: 0x25 gives 0x75 with X clear and 0x74 with X set.
    dst.write(bcd_subtract(0, v, true));
    charge(M == ea::dn ? 6 : 8 + ea_time<1>(M));
    return pc;
}

// CHK.W: N set below zero, cleared above the bound; in range nothing changes.
template <ea M> std::uint32_t chk(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, 2> src(pc, int(op & 7));
    // Both sides are compared as signed words, so the upper half of Dn plays no part. A bound of
    // 0x8000 is -32768, and then no value is in range.
    std::int32_t bound = std::int16_t(src.read());
    std::int32_t v = std::int16_t(D((op >> 9) & 7));
    if (v < 0) {
        R.flags |= NF;
        m68000_exception(6, R.pc);
    } else if (v > bound) {
        R.flags &= ~NF;
        m68000_exception(6, R.pc);
    }
    charge(10 + ea_time<2>(M));
    // Returned on the path without a trap too, so R.pc must have followed the local pc over the
    // extension words by now.
    return R.pc;
}

std::uint32_t swap(std::uint32_t op, std::uint32_t pc)
{
    std::uint32_t &dn = D(op & 7);
    // 0x12348765 becomes 0x87651234. The flags then cover all 32 bits, so N is what was bit 15
    // before.
    dn = dn >> 16 | dn << 16;
    logic_flags<4>(dn);
    charge(4);
    return pc;
}

// S is the size of the result, not of the source: 2 widens a byte to a word, 4 widens a word to a
// long.
template <int S> std::uint32_t ext(std::uint32_t op, std::uint32_t pc)
{
    int n = int(op & 7);
    if constexpr (S == 2) {
        std::uint32_t v = std::uint32_t(std::int8_t(D(n))) & 0xffff;
        // Only the low word is replaced: 0x12345680 becomes 0x1234ff80. The mask on v keeps the
        // sign bits above bit 15 out of the flag test.
        set_dn<2>(n, v);
        logic_flags<2>(v);
    } else {
        D(n) = std::uint32_t(std::int16_t(D(n)));
        logic_flags<4>(D(n));
    }
    charge(4);
    return pc;
}

// ---------------------------------------------------------------------------
// MOVEM: the mask word comes first, then the EA's extension words.

constexpr int movem_base(ea m)
{
    // The part of the cost that does not depend on the list. Loads and stores share it, and each
    // adds its own per-register cycles.
    switch (m) {
    case ea::ind: return 16;
    case ea::pd: return 8;
    case ea::pi: return 0;
    case ea::di: case ea::absw: case ea::pcdi: return 24;
    case ea::pcix: return 26;
    default: return 28;   // d8(An,Xn), abs.L
    }
}

// The number of registers in a list byte.
inline constexpr auto list_bits = [] {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; i++) t[i] = std::uint8_t(std::popcount(unsigned(i)));
    return t;
}();
// Adds the counts of the two mask bytes; 0x80ff gives 8 + 1 = 9 registers.
inline int list_length(std::uint32_t mask) { return list_bits[mask & 0xff] + list_bits[(mask >> 8) & 0xff]; }

// The list is walked over its set bits only. On the default bus, when the
// registers' memory (below An for -(An), from the address up otherwise) lies
// in one page of host memory, the walk moves them straight to or from that
// memory; else each goes through the accessors. An installed interface's
// accessor is read once for the whole list: no access of one instruction
// replaces the interface.
template <int S, ea M> std::uint32_t movem_store(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    const std::uint32_t mask = fetch(pc);
    const std::uint32_t bytes = std::uint32_t(list_length(mask)) * S;
    // For -(An) the walk starts at An itself and steps down before each store. The other modes
    // have ea_addr work out the address, which may take further extension words after the mask.
    std::uint32_t a = M == ea::pd ? A(op & 7) : ea_addr<M, S>(pc, int(op & 7));
    // The lowest address of the list, whichever way the walk runs. With A0 = 0x1000 and three long
    // registers to -(A0), lo is 0xff4 and the first store goes to 0xffc, offset 8 in the block.
    const std::uint32_t lo = M == ea::pd ? a - bytes : a;
    data8_t *block = default_writes<S>() ? host_block(active_write_table, 1, lo, bytes) : nullptr;
    // The store is passed in as a callable, so how memory is reached is decided once, outside the
    // loop. An empty mask makes no access and leaves a at its start.
    auto walk = [&](auto store) {
        // m & (m - 1) clears the lowest set bit, so registers are visited from bit 0 upwards:
        // 0x0006 gives bit 1, then bit 2.
        for (std::uint32_t m = mask; m; m &= m - 1) {
            if constexpr (M == ea::pd) {
                // Bit 0 is A7, bit 15 D0; An is written once, at the end.
                a -= S;
                store(a, R.r[unsigned(std::countr_zero(m)) ^ 15]);
            } else {
                store(a, R.r[std::countr_zero(m)]);
                a += S;
            }
        }
    };
    if (block) walk([&](std::uint32_t at, std::uint32_t v) { host_put<S>(block + (at - lo), v); });
    else if (default_writes<S>()) walk([](std::uint32_t at, std::uint32_t v) { wr<S>(at, v); });
    else walk([write = installed_write<S>()](std::uint32_t at, std::uint32_t v) { write(at, v); });
    // Written after the walk, so if An is itself in the list its value from before the instruction
    // is what gets stored.
    if constexpr (M == ea::pd) A(op & 7) = a;
    // bytes / S is the register count again: three words to -(An) cost 8 + 3 * 4 = 20.
    charge(movem_base(M) + int(bytes / S) * (S == 2 ? 4 : 8));
    return pc;
}

template <int S, ea M> std::uint32_t movem_load(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    const std::uint32_t mask = fetch(pc);
    const std::uint32_t bytes = std::uint32_t(list_length(mask)) * S;
    // The address is held in a local, so loading An from the list midway does not shift the later
    // reads.
    std::uint32_t a = M == ea::pi ? A(op & 7) : ea_addr<M, S>(pc, int(op & 7));
    const std::uint32_t lo = a;
    // PC-relative sources stay off the block path and the default accessor, and are read through
    // installed_read with its PC-relative flag set.
    const data8_t *block =
        !is_pcrel(M) && default_reads<S>() ? host_block(active_read_table, 0, lo, bytes) : nullptr;
    auto walk = [&](auto load) {
        for (std::uint32_t m = mask; m; m &= m - 1) {
            std::uint32_t v = load(a);
            // A word load fills the whole register with its sign, data registers included: 0x8000
            // becomes 0xffff8000.
            R.r[std::countr_zero(m)] = S == 2 ? std::uint32_t(std::int16_t(v)) : v;
            a += S;
        }
    };
    if (block) walk([&](std::uint32_t at) { return host_get<S>(block + (at - lo)); });
    else if (!is_pcrel(M) && default_reads<S>()) walk([](std::uint32_t at) { return rd<S>(at); });
    else walk([read = installed_read<S, is_pcrel(M)>()](std::uint32_t at) { return std::uint32_t(read(at)); });
    // Coming last, this overrides a value the list may have loaded into the same An.
    if constexpr (M == ea::pi) A(op & 7) = a;
    charge(movem_base(M) + int(bytes / S) * (S == 2 ? 4 : 8));
    return pc;
}

// ---------------------------------------------------------------------------
// Traps, frames, stack and mode.

std::uint32_t trap(std::uint32_t op, std::uint32_t)
{
    // The low four bits choose vectors 32 to 47: 0x4e43 takes vector 35.
    m68000_exception(32 + int(op & 15), R.pc);
    return R.pc;
}

std::uint32_t trapv(std::uint32_t, std::uint32_t pc)
{
    // Vector 7 is taken only if V is set; otherwise the local pc stands and execution goes on in
    // line.
    if (R.flags & VF) {
        m68000_exception(7, R.pc);
        pc = R.pc;
    }
    charge(4);
    return pc;
}

// Saves An on the stack, points An at the saved copy and then moves A7 by the signed displacement.
// With A7 = 0x1000, LINK A6,#-8 stores at 0xffc, leaves A6 = 0xffc and A7 = 0xff4.
std::uint32_t link(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    int n = int(op & 7);
    std::uint32_t displacement = std::uint32_t(std::int16_t(fetch(pc)));
    std::uint32_t old = A(n);
    std::uint32_t sp = A7() - 4;
    A7() = sp;
    // LINK A7 stores the stack pointer already lowered by 4, not the value it had before.
    mem.write32(sp, n == 7 ? sp : old);
    A(n) = sp;
    A7() += displacement;
    charge(16);
    return pc;
}

std::uint32_t unlk(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    int n = int(op & 7);
    // The frame is found through An and not A7, so whatever was left on the stack below it is
    // dropped. An of 0xffc ends with A7 = 0x1000.
    std::uint32_t old = A(n);
    A(n) = mem.read32(old);
    A7() = old + 4;
    charge(12);
    return pc;
}

template <bool ToUsp> std::uint32_t move_usp(std::uint32_t op, std::uint32_t pc)
{
    // When the privilege test fails the exception has set R.pc, so the handler must leave at once,
    // without touching USP. The other privileged handlers follow the same pattern.
    if (!privileged(4)) return R.pc;
    if constexpr (ToUsp) R.usp = A(op & 7);
    else A(op & 7) = R.usp;
    charge(4);
    return pc;
}

std::uint32_t reset(std::uint32_t, std::uint32_t pc)
{
    if (!privileged(132)) return R.pc;
    // The callback is optional. Without one the local pc is still right and the base needs no
    // reload.
    if (R.reset_callback) {
        R.reset_callback();
        pc = R.pc;   // the callback may have moved the PC
        reload_base(pc);
    }
    charge(132);
    // The next opcode runs even when RESET spent the slice; a counter that is
    // still non-negative runs it anyway.
    if (m68000_icount < 0) dispatch_next();
    return pc;
}

std::uint32_t nop(std::uint32_t, std::uint32_t pc)
{
    charge(4);
    return pc;
}

std::uint32_t stop(std::uint32_t, std::uint32_t pc)
{
    if (!privileged(4)) return R.pc;
    // The immediate word replaces the whole status register, so the comparison below already sees
    // the new interrupt mask.
    write_sr(fetch(pc));
    std::uint32_t level = R.irq_level & 7;
    // Level 7 passes whatever the mask says; another level must be above it. With a mask of 3,
    // level 4 is served at once and level 3 leaves the processor stopped.
    if (level == 7 || level > (R.sr_high & 7)) {
        m68000_check_interrupts();
        return R.pc;
    }
    m68000_icount = 0;
    // The stopped mark shares irq_level with the pending level, which is why the level is read
    // with & 7. Zeroing the counter beforehand gives up the rest of the slice.
    R.irq_level |= M68K_STOPPED;
    charge(4);
    return pc;
}

// Pops a 6-byte frame: the status word, then the 32-bit PC.
std::uint32_t pop_frame(std::uint32_t &status)
{
    std::uint32_t a = A7();
    A7() = a + 6;
    status = mem.read16(a);
    return mem.read32(a + 2);
}

std::uint32_t rte(std::uint32_t, std::uint32_t pc)
{
    if (!privileged(20)) {
        interrupt_point();
        return R.pc;
    }
    note_ppc(pc);
    std::uint32_t sr;
    // The frame must be popped before write_sr: the restored status may leave supervisor mode, and
    // A7 would then be the user's stack pointer.
    std::uint32_t target = pop_frame(sr);
    write_sr(sr);
    jump(target);
    charge(20);
    // The restored mask may let a waiting interrupt in. It is looked for after the jump, so the PC
    // it interrupts is the return target.
    interrupt_point();
    return R.pc;
}

std::uint32_t rts(std::uint32_t, std::uint32_t pc)
{
    note_ppc(pc);
    pc = jump(pop32());
    charge(16);
    return pc;
}

std::uint32_t rtr(std::uint32_t, std::uint32_t pc)
{
    note_ppc(pc);
    std::uint32_t ccr;
    std::uint32_t target = pop_frame(ccr);
    // Only the condition codes are restored, so RTR needs neither the privilege test nor the
    // interrupt point that RTE has.
    m68000_set_ccr(ccr);
    pc = jump(target);
    charge(20);
    return pc;
}

std::uint32_t rtd(std::uint32_t op, std::uint32_t pc)
{
    if (!R.cpu_type) return illegal(op, pc);
    note_ppc(pc);
    std::uint32_t target = pop32();
    // The return address is popped first, then the signed displacement drops the arguments: from
    // A7 = 0x1000, RTD #8 ends at 0x100c. The word has to be fetched before jump replaces pc.
    A7() += std::uint32_t(std::int16_t(fetch(pc)));
    pc = jump(target);
    charge(16);
    return pc;
}

template <bool ToControl> std::uint32_t movec(std::uint32_t op, std::uint32_t pc)
{
    // Tested ahead of the privilege, so a 68000 takes the illegal-instruction path in user mode as
    // well.
    if (!R.cpu_type) return illegal(op, pc);
    if (!privileged(4)) return R.pc;
    std::uint32_t ext = read_opcode_word(pc ^ mem.opcode_xor);
    pc += 2;
    R.pc = pc;
    // The top four bits number the register, 0-7 for D0-D7 and 8-15 for A0-A7.
    std::uint32_t &reg = R.r[ext >> 12];
    std::uint32_t *control[4] = {&R.sfc, &R.dfc, &R.usp, &R.vbr};
    // Folds the control code into an index by bits 11 and 0: 0x000 SFC gives 0, 0x001 DFC 1, 0x800
    // USP 2, 0x801 VBR 3.
    int which = int((ext >> 10) & 2) | int(ext & 1);
    // SFC and DFC are three bits wide, hence the mask for the first two entries.
    if constexpr (ToControl) *control[which] = which < 2 ? (reg & 7) : reg;
    else reg = *control[which];
    charge(4);
    return pc;
}

// Both tables are in the order control_index returns. A JSR costs 8 more than the JMP of the same
// mode.
inline constexpr int jmp_cycles[7] = {16, 22, 28, 22, 26, 22, 24};
inline constexpr int jsr_cycles[7] = {24, 30, 36, 30, 34, 30, 32};

constexpr int control_index(ea m)
{
    switch (m) {
    case ea::ind: return 0;
    case ea::di: return 1;
    case ea::ix: return 2;
    case ea::absw: return 3;
    case ea::absl: return 4;
    case ea::pcdi: return 5;
    default: return 6;
    }
}

template <ea M> std::uint32_t jmp(std::uint32_t op, std::uint32_t pc)
{
    pc = jump(ea_addr<M, 4>(pc, int(op & 7)));
    charge(jmp_cycles[control_index(M)]);
    return pc;
}

template <ea M> std::uint32_t jsr(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    // Must precede the push: an address based on A7 uses its value before the push, and ea_addr
    // also moves pc past the extension words, which the return address depends on.
    std::uint32_t target = ea_addr<M, 4>(pc, int(op & 7));
    push32(return_address(pc));
    pc = jump(target);
    charge(jsr_cycles[control_index(M)]);
    return pc;
}

// ---------------------------------------------------------------------------
// Decoding.

template <int S> constexpr bool byte_a7_ok(ea m) { return S == 1 || (m != ea::pi7 && m != ea::pd7); }

// with_size and with_ea turn run-time values into template arguments. Combinations the instruction
// lacks yield null, and the if constexpr keeps them from being instantiated.
template <unary O> m68000_handler single_handler(int size, ea m)
{
    return with_size(size, [&]<int S>() {
        return with_ea(m, [&]<ea M>() -> m68000_handler {
            if constexpr (is_data_alterable(M) && byte_a7_ok<S>(M)) return &single<O, S, M>;
            else return nullptr;
        });
    });
}

m68000_handler pick_single(int which, int size, ea m)
{
    return with_index<4>(which, [&]<int K>() { return single_handler<unary(K)>(size, m); });
}

decoded decode_movem(std::uint32_t op, bool load)
{
    int size = op & 0x40 ? 4 : 2;
    ea m = ea_of(int(op >> 3) & 7, int(op & 7), size);
    m68000_handler h = with_size(size, [&]<int S>() {
        return with_ea(m, [&]<ea M>() -> m68000_handler {
            // The size is 2 or 4 here, but the lambda is compiled for 1 as well and needs a branch
            // for it.
            if constexpr (S == 1) return nullptr;
            else if (load) {
                // The legal modes differ by direction: loads take the control modes and (An)+,
                // stores the control modes without the PC-relative ones and -(An).
                if constexpr (is_control(M) || M == ea::pi) return &movem_load<S, M>;
                else return nullptr;
            } else {
                if constexpr ((is_control(M) && !is_pcrel(M)) || M == ea::pd) return &movem_store<S, M>;
                else return nullptr;
            }
        });
    });
    return make(h, "movem", size_char(size), load ? name_of(m) : "list", load ? "list" : name_of(m));
}

decoded decode_4e(std::uint32_t op)
{
    ea m = ea_of(int(op >> 3) & 7, int(op & 7), 4);
    // From here up bit 6 tells the two apart: JSR is 0x4e80-0x4ebf and JMP 0x4ec0-0x4eff.
    if (op >= 0x4e80) {
        bool is_jmp = op & 0x40;
        m68000_handler h = with_ea(m, [&]<ea M>() -> m68000_handler {
            if constexpr (is_control(M)) return is_jmp ? &jmp<M> : &jsr<M>;
            else return nullptr;
        });
        return make(h, is_jmp ? "jmp" : "jsr", 0, name_of(m));
    }
    switch (op & 0xfff8) {
    // TRAP has a four-bit vector number, so it fills two groups of eight.
    case 0x4e40: case 0x4e48: return make(&trap, "trap");
    case 0x4e50: return make(&link, "link", 'w', "an");
    case 0x4e58: return make(&unlk, "unlk", 0, "an");
    case 0x4e60: return make(&move_usp<true>, "move", 'l', "an", "usp");
    case 0x4e68: return make(&move_usp<false>, "move", 'l', "usp", "an");
    default: break;
    }
    switch (op) {
    case 0x4e70: return make(&reset, "reset");
    case 0x4e71: return make(&nop, "nop");
    case 0x4e72: return make(&stop, "stop");
    case 0x4e73: return make(&rte, "rte");
    // Decoded without regard to the processor in use; the handler tests cpu_type when it runs.
    case 0x4e74: return extend(make(&rtd, "rtd"), m68000_extension::m68010);
    case 0x4e75: return make(&rts, "rts");
    case 0x4e76: return make(&trapv, "trapv");
    case 0x4e77: return make(&rtr, "rtr");
    case 0x4e7a: return extend(make(&movec<false>, "movec", 0, "cr", "rn"), m68000_extension::m68010);
    case 0x4e7b: return extend(make(&movec<true>, "movec", 0, "rn", "cr"), m68000_extension::m68010);
    default: return {};
    }
}

}   // namespace

decoded decode_line4(std::uint32_t op)
{
    int mode = int(op >> 3) & 7, reg = int(op & 7);
    int ss = int(op >> 6) & 3;
    if (op & 0x100) {
        if ((op & 0x1c0) == 0x180) {
            ea m = ea_of(mode, reg, 2);
            return make(with_ea(m, []<ea M>() -> m68000_handler {
                            if constexpr (M != ea::an && M != ea::count && M != ea::rn) return &chk<M>;
                            else return nullptr;
                        }), "chk", 'w', name_of(m), "dn");
        }
        if ((op & 0xfff8) == 0x49c0) return extend(make(&ext<4>, "ext", 'l', "dn"));
        return {};
    }
    switch ((op >> 8) & 0xf) {
    case 0x0: case 0x2: case 0x4: case 0x6: {
        int which = int(op >> 9) & 3;
        int size = size_of_field(ss);
        // Size field 3 holds the SR and CCR moves, which decode_quick handles.
        if (!size) return {};
        ea m = ea_of(mode, reg, size);
        return make(pick_single(which, size, m), unary_names[which], size_char(size), name_of(m));
    }
    case 0x8:
        if (ss == 0) {
            ea m = ea_of(mode, reg, 1);
            return make(with_ea(m, []<ea M>() -> m68000_handler {
                            if constexpr (is_data_alterable(M)) return &nbcd<M>;
                            else return nullptr;
                        }), "nbcd", 'b', name_of(m));
        }
        if (ss == 1) return mode == 0 ? make(&swap, "swap", 'w', "dn") : decoded{};
        // Data register mode is no MOVEM operand, and EXT sits there: 0x4880 is EXT.W D0, 0x4890 a
        // MOVEM.W to (A0).
        if (mode == 0) return ss == 2 ? make(&ext<2>, "ext", 'w', "dn") : make(&ext<4>, "ext", 'l', "dn");
        return decode_movem(op, false);
    case 0xa: {
        if (ss == 3) {
            ea m = ea_of(mode, reg, 1);
            return make(with_ea(m, []<ea M>() -> m68000_handler {
                            if constexpr (is_data_alterable(M)) return &tas<M>;
                            else return nullptr;
                        }), "tas", 'b', name_of(m));
        }
        int size = size_of_field(ss);
        ea m = ea_of(mode, reg, size);
        if (m == ea::an && size == 1) return {};
        // Recorded before m becomes the shared register form, after which Dn and An can no longer
        // be told apart.
        const bool from_an = m == ea::an;
        if (m == ea::dn || m == ea::an) m = ea::rn;
        m68000_handler h = with_size(size, [&]<int S>() {
            return with_ea(m, [&]<ea M>() -> m68000_handler {
                if constexpr ((M == ea::rn || is_mem_alterable(M)) && byte_a7_ok<S>(M)) return &tst<S, M>;
                else return nullptr;
            });
        });
        decoded d = make(h, "tst", size_char(size), name_of(m));
        return from_an ? extend(d) : d;
    }
    case 0xc:
        if (ss >= 2) return decode_movem(op, true);
        return {};
    case 0xe:
        return decode_4e(op);
    default:
        return {};
    }
}

}   // namespace m68k
