// The handler side of the second 68000-family core: what every opcode
// handler uses (instruction-stream fetch through the prefetch, effective
// addresses, data and PC-relative access, the split condition codes and the
// conditions, the exceptions an instruction raises) and the row machinery
// from which each instruction group defines its handlers and its rows of the
// opcode list. Only the core's own sources include this.
//
// A handler is named m68k_insn_<mnemonic>_<size>_<forms> and receives the
// opcode word, which it stores into ir first, and the working PC; on entry
// ppc holds the opcode's address and pc (and the working PC) the address
// after it. It returns the next opcode's address; the execute loop charges
// the row's base cycles after the handler returns.
#pragma once
#include "cpu/m68000/m68020.h"
#include "cpu/m68000/m68kx.h"
#include "cpuintrf.h"
#include "memory.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace c68k {

inline m68k_cpu_state &cpu = m68k_cpu;
inline m68k_memory_interface &mem = m68k_active_memory;

inline std::uint32_t &D(int n) { return cpu.dar[n]; }
inline std::uint32_t &A(int n) { return cpu.dar[8 + n]; }
inline std::uint32_t &A7() { return cpu.dar[15]; }
inline int reg_lo() { return int(cpu.ir & 7); }          // bits 0-2: the EA or source register
inline int reg_hi() { return int(cpu.ir >> 9) & 7; }     // bits 9-11: the second register

template <int S> inline constexpr std::uint32_t size_mask = S == 1 ? 0xffu : S == 2 ? 0xffffu : 0xffffffffu;

template <int S> inline std::uint32_t sext(std::uint32_t v)
{
    if constexpr (S == 1) return std::uint32_t(std::int32_t(std::int8_t(v)));
    else if constexpr (S == 2) return std::uint32_t(std::int32_t(std::int16_t(v)));
    else return v;
}

// ---------------------------------------------------------------------------
// Opcode memory and the window of addresses the current opcode base serves.
// A long at masked address q comes straight from opcode memory when
// q - start < long_span and opcode_base is still the base the window was
// asked for; otherwise the slow path re-bases once through change-PC and
// reads what the new window still leaves outside through the word read.
// The refill's direct form does not compare the bases itself: whatever may
// move opcode_base (change-PC, the start of a slice) drops the direct form
// when it did (change_pc, restore_direct_form), and the slow path compares.

struct opcode_window_state {
    const data8_t *base = nullptr;   // opcode_base when the window was asked for
    offs_t start = 0;                // the run opcode memory serves
    offs_t word_span = 0;            // a word at a is inside when a - start < word_span
    offs_t long_span = 0;            // a long at a is inside when a - start < long_span
    offs_t io_start = 0, io_span = 0;   // a run known to be read through the bus
    // The refill's direct form: when the whole window lies in opcode memory
    // without wrapping and the emulated words sit in one of the two layouts a
    // single host load can serve, the long at q is the host long at
    // host + (q - start), rotated by host_rotate. direct_span is long_span
    // then, 0 otherwise (every refill takes the general form); fast_span, what
    // the refill compares with, is direct_span but for the times it is 0: a
    // PC written from outside waits to be taken up, or opcode_base moved.
    const data8_t *host = nullptr;
    offs_t fast_span = 0;
    offs_t direct_span = 0;
    unsigned host_rotate = 0;
    // What the fetches compare the long-aligned PC with: pref_addr, or 1 (no
    // aligned address) after the PC was written from outside the working PC
    // (an exception, a register write from a memory handler, a new context),
    // so that the next fetch takes up cpu.pc again.
    offs_t fetch_tag = 1;
};
extern opcode_window_state window;

void rebase(offs_t address);          // change-PC, then ask for the window again
void forget_window();                 // the next refill asks afresh
std::uint32_t refill_slow(offs_t q);

inline std::uint32_t load16(const data8_t *p)
{
    std::uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

// The emulated word at address a of opcode memory.
inline std::uint32_t opcode_word(offs_t a)
{
    return load16(opcode_base + ((a ^ mem.opcode_xor) & address_mask));
}

// Subtracts an instruction's cycles from m68k_icount; true while cycles are
// left. On x86-64 one subtract in memory sets the flags the test reads.
[[gnu::always_inline]] inline bool charge(int cycles)
{
#if defined(__x86_64__)
    bool left;
    asm("subl %2, %0" : "+m"(m68k_icount), "=@ccg"(left) : "r"(cycles) : "cc");
    return left;
#else
    return (m68k_icount -= cycles) > 0;
#endif
}

// The PC was written other than through the handlers' working PC.
// It also takes the refill's direct form away, so that a fetch that finds
// the tag changed looks at the take-up only on the refill's slow path.
inline void pc_written()
{
    window.fetch_tag = 1;
    window.fast_span = 0;
}


// The refill's direct form back, unless opcode_base moved (at the start of a
// run, and when the fetch tag is set again after a PC written from outside).
inline void restore_direct_form()
{
    window.fast_span = opcode_base == window.base ? window.direct_span : 0;
}

// The memory interface hears of a new PC, masked to the model's bus.
inline void change_pc(std::uint32_t pc)
{
    mem.changepc(pc & cpu.cpu_address_mask);
    if (opcode_base != window.base) [[unlikely]]   // it moved the opcode base
        window.fast_span = 0;
}

// A PC set other than through a handler's working PC (an interrupt or
// exception vector, a register write): the record and the memory interface
// take it, and the next fetch takes it up.
inline void set_pc_from_outside(std::uint32_t pc)
{
    cpu.pc = pc;
    pc_written();
    change_pc(pc);
}

// The direct form needs no mask either: its window lies below the model's
// mask, so an address inside it is its own masked address. Returns false
// when the direct form did not serve.
[[gnu::always_inline]] inline bool refill_direct(std::uint32_t p)
{
    const offs_t off = p - window.start;
    if (off >= window.fast_span) [[unlikely]] return false;
    cpu.pref_addr = p;
    window.fetch_tag = p;
    std::uint32_t v;
    std::memcpy(&v, window.host + off, 4);
    cpu.pref_data = std::rotr(v, int(window.host_rotate));
    return true;
}

// A window the direct form cannot serve, or none while a PC written from
// outside waits: two word reads.
[[gnu::noinline]] void refill_words(std::uint32_t p);

[[gnu::always_inline]] inline void refill(std::uint32_t p)
{
    if (!refill_direct(p)) refill_words(p);
}

// ---------------------------------------------------------------------------
// Data access: every address masked with the model's mask, one call per size
// through the interface. The default 32-bit interface's functions run the
// bus's RAM and bank path inline; an instruction that makes many accesses of
// one kind (MOVEM) asks once whether the interface is the default one and then
// takes that path inline itself for accesses on their own alignment.

enum class bus_path { interface, default_bus };

template <int S> inline bool default_reads()
{
    if constexpr (S == 1) return mem.read8 == &cpu_readmem_d32be_a32;
    else if constexpr (S == 2) return mem.read16 == &m68020_read_word_a32;
    else return mem.read32 == &m68020_read_long_a32;
}
template <int S> inline bool default_writes()
{
    if constexpr (S == 1) return mem.write8 == &cpu_writemem_d32be_a32;
    else if constexpr (S == 2) return mem.write16 == &m68020_write_word_a32;
    else return mem.write32 == &m68020_write_long_a32;
}

template <int S, bus_path P = bus_path::interface>
[[gnu::always_inline]] inline std::uint32_t bus_read(std::uint32_t a)
{
    constexpr bool inline_bus = P == bus_path::default_bus;
    if constexpr (S == 1) {
        if (inline_bus) return cpu_readmem_d32be_a32(a);
        return mem.read8(a);
    } else if constexpr (S == 2) {
        if (inline_bus && !(a & 1)) return cpu_readmem_d32be_a32_word(a);
        return mem.read16(a);
    } else {
        if (inline_bus && !(a & 3)) return cpu_readmem_d32be_a32_dword(a);
        return mem.read32(a);
    }
}

template <int S, bus_path P = bus_path::interface>
[[gnu::always_inline]] inline void bus_write(std::uint32_t a, std::uint32_t v)
{
    constexpr bool inline_bus = P == bus_path::default_bus;
    if constexpr (S == 1) {
        if (inline_bus) return cpu_writemem_d32be_a32(a, data8_t(v));
        mem.write8(a, data8_t(v));
    } else if constexpr (S == 2) {
        if (inline_bus && !(a & 1)) return cpu_writemem_d32be_a32_word(a, data16_t(v));
        mem.write16(a, data16_t(v));
    } else {
        if (inline_bus && !(a & 3)) return cpu_writemem_d32be_a32_dword(a, v);
        mem.write32(a, v);
    }
}

template <int S, bus_path P = bus_path::interface>
[[gnu::always_inline]] inline std::uint32_t read(std::uint32_t a)
{
    return bus_read<S, P>(a & cpu.cpu_address_mask);
}

template <int S, bus_path P = bus_path::interface>
[[gnu::always_inline]] inline void write(std::uint32_t a, std::uint32_t v)
{
    bus_write<S, P>(a & cpu.cpu_address_mask, v);
}

// The host memory behind the longs [a, a + bytes) of an instruction that
// moves many (MOVEM) on the default bus, when they lie in one page of RAM or
// a bank at a long boundary, or null: each then goes through read or write.
template <int S, bus_path P>
[[gnu::always_inline]] inline data8_t *host_longs(std::uint32_t a, std::uint32_t bytes, int direction)
{
    if constexpr (S != 4 || P != bus_path::default_bus) {
        return nullptr;
    } else {
        const offs_t m = a & cpu.cpu_address_mask & address_mask;
        if ((m & 3) || (address_mask & 0x7fff) != 0x7fff) return nullptr;
        return memory_fast::host_longs_d32be_a32(direction ? active_write_table : active_read_table, direction, m,
                                                 bytes);
    }
}

// PC-relative data reads: inside the active CPU's opcode region (and the
// window of the current opcode base) from opcode memory, as the instruction
// stream is; elsewhere through the interface with the address unmasked.
template <int S> inline std::uint32_t read_pcrel(std::uint32_t a)
{
    const int c = cpu_get_active();
    if (a >= opcode_region_start[c] && a < opcode_region_end[c]) {
        const offs_t q = a & address_mask;
        if constexpr (S == 1) {
            if (q - window.start < window.word_span && opcode_base == window.base)
                return (a & 1) ? opcode_word(a & ~1u) & 0xff : opcode_word(a & ~1u) >> 8;
        } else if constexpr (S == 2) {
            if (q - window.start < window.word_span && opcode_base == window.base) return opcode_word(a);
        } else {
            if (q - window.start < window.long_span && opcode_base == window.base)
                return opcode_word(a) << 16 | opcode_word(a + 2);
        }
    }
    return bus_read<S>(a);
}

} // namespace c68k

// ---------------------------------------------------------------------------
// Instruction stream. Inside a run the working PC lives in the handlers'
// registers: each handler takes it (past its opcode) and returns the address
// of the next opcode, and cpu.pc follows every change at once, for the memory
// calls, callbacks and exceptions that read it. A PC written from outside
// (fetch_tag 1) is taken up at the next fetch, which then resumes at cpu.pc as
// the instruction left it.

namespace c68k {

// How a fetch finds the cached long: against fetch_tag from the working PC
// (a PC written from outside is taken up first), or against pref_addr from
// cpu.pc itself, which also serves code outside a run that sets the record
// directly.
enum class stream { working, record, opcode };   // opcode: the loop's fetch, which stores ppc

// A fetch the refill's direct form did not serve: after a PC written from
// outside, the take-up (the working PC becomes cpu.pc, ppc too for the
// loop's opcode fetch before any memory call of a refill, and the long there
// is made current in pref_data); else a refill by word reads. Returns the
// address fetched from.
[[gnu::noinline]] std::uint32_t refill_or_take_up(std::uint32_t at, bool opcode);

// The long holding the word at at is made current in pref_data; returns
// the address fetched from. While fetch_tag is pref_addr, a miss is a refill.
template <stream K> [[gnu::always_inline]] inline std::uint32_t fetch_at(std::uint32_t at)
{
    if constexpr (K == stream::record) {
        if ((at & ~3u) != cpu.pref_addr) refill(at & ~3u);
    } else if ((at & ~3u) != window.fetch_tag) [[unlikely]] {
        if (!refill_direct(at & ~3u)) return refill_or_take_up(at, K == stream::opcode);
    }
    return at;
}

// The word at the working PC pc, which moves past it.
template <stream K = stream::working> [[gnu::always_inline]] inline std::uint32_t fetch_word(std::uint32_t &pc)
{
    const std::uint32_t at = fetch_at<K>(pc);
    pc = at + 2;
    cpu.pc = pc;
    return (at & 2) ? cpu.pref_data & 0xffff : cpu.pref_data >> 16;
}

// The long at pc; one that straddles two cached longs refills for its second
// word with cpu.pc still at the first.
template <stream K = stream::working> [[gnu::always_inline]] inline std::uint32_t fetch_long(std::uint32_t &pc)
{
    std::uint32_t at = fetch_at<K>(pc);
    std::uint32_t v = cpu.pref_data;
    at += 2;
    if ((at & ~3u) != cpu.pref_addr) {
        refill(at & ~3u);
        v = v << 16 | cpu.pref_data >> 16;
    }
    pc = at + 2;
    cpu.pc = pc;
    return v;
}

} // namespace c68k

// The same on cpu.pc, for the handlers that keep no working PC.
[[gnu::always_inline]] inline std::uint32_t m68k_fetch_word()
{
    return c68k::fetch_word<c68k::stream::record>(c68k::cpu.pc);
}
[[gnu::always_inline]] inline std::uint32_t m68k_fetch_long()
{
    return c68k::fetch_long<c68k::stream::record>(c68k::cpu.pc);
}

inline std::uint32_t m68k_read_pcrel_8(std::uint32_t a) { return c68k::read_pcrel<1>(a); }
inline std::uint32_t m68k_read_pcrel_16(std::uint32_t a) { return c68k::read_pcrel<2>(a); }
inline std::uint32_t m68k_read_pcrel_32(std::uint32_t a) { return c68k::read_pcrel<4>(a); }

// The full extension-word format (68EC020 and 68020), out of line.
std::uint32_t m68k_indexed_ea_full(std::uint32_t base, std::uint32_t ext);

// (d8,An,Xn) and (d8,PC,Xn): the base is An or, with PcBase, the address of
// the index word.
template <bool PcBase = false> inline std::uint32_t m68k_indexed_ea(std::uint32_t base, std::uint32_t &pc)
{
    using c68k::cpu;
    const std::uint32_t w = c68k::fetch_word(pc);
    if constexpr (PcBase) base = pc - 2;
    if ((cpu.cpu_model & 3) || !(w & 0x100)) [[likely]] {   // brief format
        std::uint32_t x = cpu.dar[w >> 12];
        if (!(w & 0x800)) x = c68k::sext<2>(x);
        if (cpu.cpu_model & 8) x <<= (w >> 9) & 3;
        return base + x + c68k::sext<1>(w);
    }
    // The full format reads its words on cpu.pc, which the working PC then takes up.
    const std::uint32_t ea = m68k_indexed_ea_full(base, w);
    pc = cpu.pc;
    return ea;
}
inline std::uint32_t m68k_indexed_ea(std::uint32_t base)
{
    return m68k_indexed_ea(base, c68k::cpu.pc);
}

// ---------------------------------------------------------------------------
// Condition codes. The flag fields of m68k_cpu_state hold raw results:
// N and V bit 7, C and X bit 8, Z set when not_z_flag is 0.

// Condition cc (0 T ... 15 LE), decided at compile time where the handler
// is specialised for it.
template <unsigned CC> inline bool m68k_condition()
{
    using c68k::cpu;
    static_assert(CC < 16);
    const bool c = cpu.c_flag & 0x100, z = cpu.not_z_flag == 0;
    const bool n = cpu.n_flag & 0x80, v = cpu.v_flag & 0x80;
    const bool nv = (cpu.n_flag ^ cpu.v_flag) & 0x80;
    if constexpr (CC == 0) return true;
    else if constexpr (CC == 1) return false;
    else if constexpr (CC == 2) return !c && !z;
    else if constexpr (CC == 3) return c || z;
    else if constexpr (CC == 4) return !c;
    else if constexpr (CC == 5) return c;
    else if constexpr (CC == 6) return !z;
    else if constexpr (CC == 7) return z;
    else if constexpr (CC == 8) return !v;
    else if constexpr (CC == 9) return v;
    else if constexpr (CC == 10) return !n;
    else if constexpr (CC == 11) return n;
    else if constexpr (CC == 12) return !nv;
    else if constexpr (CC == 13) return nv;
    else if constexpr (CC == 14) return !nv && !z;
    else return nv || z;
}

// ---------------------------------------------------------------------------
// Exceptions.

enum class m68k_frame_kind { short_frame, trap };   // trap: format 2 on the 68EC020 and 68020
enum class m68k_cycle_rule { replace, add };

// The whole entry of an exception an instruction raises: stacks the SR as
// it stands, enters supervisor state (ISP, or MSP with M set), pushes the
// model's frame (trap kind: format 2 with the opcode's address on the
// 68EC020 and 68020), loads PC from the vector and settles the cycles
// (replace: the exception's count instead of the row's; add: on top).
void m68k_take_exception(unsigned vector, m68k_frame_kind kind, std::uint32_t stacked_pc, m68k_cycle_rule rule);
void m68k_privilege_violation();
void m68k_illegal_instruction();
// Takes the pending interrupt; the inline check below decides whether one is.
void m68k_take_interrupt();

namespace c68k {

// The interrupt check every SR-changing handler ends with.
inline void check_interrupts()
{
    if (cpu.int_level > cpu.int_mask) [[unlikely]]
        m68k_take_interrupt();
}

// Model gates: true when the running model has the instruction; otherwise
// the illegal-instruction exception has been taken and the handler returns.
inline bool model_has(std::uint32_t models)
{
    if (cpu.cpu_model & models) [[likely]]
        return true;
    m68k_illegal_instruction();
    return false;
}
inline bool gate_68010() { return model_has(0xe); }
inline bool gate_68ec020() { return model_has(0xc); }
inline bool gate_68020() { return model_has(0x8); }

// Privileged instructions: true in supervisor state, else the privilege
// violation has been taken.
inline bool supervisor()
{
    if (cpu.s_flag) [[likely]]
        return true;
    m68k_privilege_violation();
    return false;
}

// ---------------------------------------------------------------------------
// Flags.

// N from a result of size S (N is bit 7 of the field).
template <int S> inline std::uint32_t n_of(std::uint32_t r)
{
    if constexpr (S == 1) return r;
    else if constexpr (S == 2) return r >> 8;
    else return r >> 24;
}

// Moves and logic: N and Z from the result, V and C cleared, X kept.
template <int S> inline void logic_flags(std::uint32_t r)
{
    cpu.n_flag = n_of<S>(r);
    cpu.not_z_flag = r & size_mask<S>;
    cpu.v_flag = 0;
    cpu.c_flag = 0;
}

// V (bit 7) and C (bit 8) of a long D + S or D - S. On x86-64 the host's own
// add or subtract sets them; elsewhere they come from the operands' top bits.
struct long_vc {
    std::uint32_t v, c;
};
template <bool Subtract> inline long_vc long_flags_vc(std::uint32_t s, std::uint32_t d)
{
#if defined(__x86_64__)
    bool v, c;
    if constexpr (Subtract) asm("subl %3, %2" : "=@cco"(v), "=@ccc"(c), "+r"(d) : "r"(s));
    else asm("addl %3, %2" : "=@cco"(v), "=@ccc"(c), "+r"(d) : "r"(s));
    return {std::uint32_t(v) << 7, std::uint32_t(c) << 8};
#else
    if constexpr (Subtract) {
        const std::uint32_t r = d - s;
        return {((s ^ d) & (r ^ d)) >> 24, ((s & r) | (~d & (s | r))) >> 23};
    } else {
        const std::uint32_t r = d + s;
        return {((s ^ r) & (d ^ r)) >> 24, ((s & d) | (~r & (s | d))) >> 23};
    }
#endif
}

// Additions and subtractions at size S on operands zero-extended from S: the
// flag fields as every instruction of the kind stores them (byte: the 32-bit
// result itself, carry or borrow in bit 8; word: the result >> 8; long: N
// and V from bits 31, C from the carry formula into bit 8). Return the result
// masked to S.
template <int S> inline std::uint32_t add_flags(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t r = d + s;
    if constexpr (S == 4) {
        cpu.n_flag = r >> 24;
        const long_vc f = long_flags_vc<false>(s, d);
        cpu.v_flag = f.v;
        cpu.x_flag = cpu.c_flag = f.c;
    } else {
        constexpr int shift = S == 1 ? 0 : 8;
        cpu.n_flag = r >> shift;
        cpu.v_flag = ((s ^ r) & (d ^ r)) >> shift;
        cpu.x_flag = cpu.c_flag = r >> shift;
    }
    cpu.not_z_flag = r & size_mask<S>;
    return r & size_mask<S>;
}

// D - S; cmp_flags is the same without X.
template <int S, bool SetX = true> inline std::uint32_t sub_flags(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t r = d - s;
    std::uint32_t c;
    if constexpr (S == 4) {
        cpu.n_flag = r >> 24;
        const long_vc f = long_flags_vc<true>(s, d);
        cpu.v_flag = f.v;
        c = f.c;
    } else {
        constexpr int shift = S == 1 ? 0 : 8;
        cpu.n_flag = r >> shift;
        cpu.v_flag = ((s ^ d) & (r ^ d)) >> shift;
        c = r >> shift;
    }
    cpu.c_flag = c;
    if constexpr (SetX) cpu.x_flag = c;
    cpu.not_z_flag = r & size_mask<S>;
    return r & size_mask<S>;
}

template <int S> inline void cmp_flags(std::uint32_t s, std::uint32_t d) { sub_flags<S, false>(s, d); }

// ---------------------------------------------------------------------------
// Effective-address forms. An operand is formed once, in instruction order:
// its constructor fetches the extension words and steps the register (the
// stepped value stored before any access); read and write then reach it.

enum class ea {
    dreg, areg, ind, postinc, predec, disp, index, absw, absl, pcdisp, pcindex, imm,
    postinc_a7, predec_a7   // the byte forms on A7, which step by 2
};

inline constexpr bool is_register(ea m) { return m == ea::dreg || m == ea::areg; }
inline constexpr bool is_pcrel(ea m) { return m == ea::pcdisp || m == ea::pcindex; }

template <ea M, int S> struct operand {
    std::uint32_t addr = 0;    // memory forms: the effective address, unmasked
    std::uint32_t value = 0;   // #imm: the immediate
    int reg = 0;

    // n: the form's register field (ignored by the absolute, PC and A7 forms);
    // extension words and immediates come from the working PC pc.
    [[gnu::always_inline]] operand(std::uint32_t &pc, int n) : reg(n)
    {
        if constexpr (M == ea::ind) addr = A(n);
        else if constexpr (M == ea::postinc) { addr = A(n); A(n) = addr + S; }
        else if constexpr (M == ea::predec) addr = A(n) -= S;
        else if constexpr (M == ea::postinc_a7) { addr = A7(); A7() = addr + (S == 1 ? 2 : S); }
        else if constexpr (M == ea::predec_a7) addr = A7() -= (S == 1 ? 2 : S);
        else if constexpr (M == ea::disp) addr = A(n) + sext<2>(fetch_word(pc));
        else if constexpr (M == ea::index) addr = m68k_indexed_ea(A(n), pc);
        else if constexpr (M == ea::absw) addr = sext<2>(fetch_word(pc));
        else if constexpr (M == ea::absl) addr = fetch_long(pc);
        else if constexpr (M == ea::pcdisp) {
            const std::uint32_t d = sext<2>(fetch_word(pc));
            addr = pc - 2 + d;   // the extension word's address
        } else if constexpr (M == ea::pcindex) addr = m68k_indexed_ea<true>(0, pc);
        else if constexpr (M == ea::imm) {
            if constexpr (S == 4) value = fetch_long(pc);
            else value = fetch_word(pc) & size_mask<S>;
        }
    }
    // The same on cpu.pc.
    [[gnu::always_inline]] explicit operand(int n) : operand(cpu.pc, n) {}

    // The operand zero-extended from size S (An: its low word or all of it).
    std::uint32_t read() const
    {
        if constexpr (M == ea::dreg) return D(reg) & size_mask<S>;
        else if constexpr (M == ea::areg) return A(reg) & size_mask<S>;
        else if constexpr (M == ea::imm) return value;
        else if constexpr (is_pcrel(M)) return read_pcrel<S>(addr);
        else return c68k::read<S>(addr);
    }

    // Dn keeps its bits above the size; An is written whole with what is given.
    void write(std::uint32_t v) const
    {
        static_assert(M != ea::imm && !is_pcrel(M), "no writes through immediate or PC-relative forms");
        if constexpr (M == ea::dreg) {
            if constexpr (S == 4) D(reg) = v;
            else D(reg) = (D(reg) & ~size_mask<S>) | (v & size_mask<S>);
        } else if constexpr (M == ea::areg) A(reg) = v;
        else c68k::write<S>(addr, v);
    }
};

// ---------------------------------------------------------------------------
// Rows. Each instruction group lists its rows once, as an X-macro of
//     X(name, mask, match, cycles 68000, 68010, 68020, (family<arguments>))
// and C68K_DEFINE_ROWS(group, LIST) turns the list into the named handlers
// (std::uint32_t m68k_insn_<name>(op, pc), each storing ir and calling its
// family template, whose reads of ir then take the handed word) and the
// group's rows of m68k_opcode_list. The list is assembled from every group
// at the first table build and ordered by the mask groups; no row is
// written twice and nothing is decoded at run time.

struct row {
    m68k_opcode_entry entry;
    const char *name;
};

struct row_span {
    const row *rows = nullptr;
    std::size_t count = 0;
};

// The groups, one source file each (m68k_<group>.cpp). The registration
// table of all of them is in m68k_table.cpp; a group without rows yet
// says C68K_NO_ROWS(group).
row_span rows_core();       // ILLEGAL, line A, line F
row_span rows_move();       // MOVE, MOVEA, MOVEQ, MOVE to CCR, EXG, EXT, MOVEP, MOVEM
row_span rows_arith();      // ADD, SUB, CMP, CLR, NEG, NEGX, NOT and their relatives
row_span rows_logic();      // AND, OR, EOR, immediates to CCR/SR, TST, TAS, MOVE to/from SR, USP
row_span rows_shift();      // shifts and rotates, single-bit and bit-field operations
row_span rows_flow();       // branches, DBcc, Scc, jumps, frames, traps, returns, system control
row_span rows_muldiv();     // multiply, divide, CHK, decimal arithmetic
row_span rows_system();     // CAS, CAS2, CHK2, CMP2, coprocessor forms, MOVEC, MOVES

// A family that takes the working PC (void f(std::uint32_t &pc)) moves it
// itself; one that takes none reads and writes cpu.pc, which then holds the
// next opcode's address.
template <auto F> [[gnu::always_inline]] inline std::uint32_t run_family(std::uint32_t pc)
{
    if constexpr (std::is_invocable_v<decltype(F), std::uint32_t &>) {
        F(pc);
        return pc;
    } else {
        F();
        return cpu.pc;
    }
}

} // namespace c68k

#define C68K_HANDLER_DEF(name, mask, match, c0, c1, c2, family)   \
    std::uint32_t m68k_insn_##name(std::uint32_t op, std::uint32_t pc) \
    {                                                                \
        c68k::cpu.ir = op;                                           \
        return c68k::run_family<&family>(pc);                        \
    }
#define C68K_ROW_ENTRY(name, mask, match, c0, c1, c2, family) \
    c68k::row{{m68k_insn_##name, mask, match, {c0, c1, c2}, 0}, "m68k_insn_" #name},
#define C68K_DEFINE_ROWS(group, LIST)                               \
    LIST(C68K_HANDLER_DEF)                                          \
    c68k::row_span c68k::rows_##group()                             \
    {                                                               \
        static constexpr c68k::row rows[] = {LIST(C68K_ROW_ENTRY)}; \
        return {rows, std::size(rows)};                             \
    }
#define C68K_NO_ROWS(group) \
    c68k::row_span c68k::rows_##group() { return {}; }
