// Internals shared by the 68000 engine and its handler files: opcode fetch,
// effective addresses, operand access, condition codes, cycle tables and the
// decoder's records. Nothing outside src/cpu/m68000 includes this.
#pragma once
#include "cpu/m68000/m68000.h"
#include "memory.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace m68k {

inline m68000_context &R = m68000_regs;
inline m68k_memory_interface &mem = m68k_memory_intf;

inline constexpr std::uint32_t address_bits_mask = 0xffffff;

// ---------------------------------------------------------------------------
// Opcode fetch. The working opcode base and the window of addresses it serves:
// a word at pc comes straight from op_base when pc - win_start < win_span;
// the run the window function gave as I/O is read through the word read.

extern data8_t *op_base;
extern const data8_t *op_window;          // op_base + win_start, the window's first word
extern offs_t win_start, win_span;
extern offs_t io_start, io_span;

// The default window function, on the memory system's read table.
bool memory_window(offs_t pc, offs_t *start, offs_t *end);

[[gnu::cold]] std::uint32_t fetch_slow(std::uint32_t pc);
void rebase(std::uint32_t pc);          // change-PC, then reload base and window

inline std::uint32_t load16(const data8_t *p)
{
    std::uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

// The word at the working PC pc, which moves past it; R.pc follows at once,
// for the memory calls and exceptions that read it. Inside a run the working
// PC lives in the handlers' registers: each handler takes it (past its
// opcode) and returns the address of the next opcode. The bus has no A0: a
// fetch at an odd PC reads the word at the even address below.
[[gnu::always_inline]] inline std::uint32_t fetch(std::uint32_t &pc)
{
    const std::uint32_t at = pc;
    pc = at + 2;
    R.pc = pc;
    if (const std::uint32_t off = at - win_start; off < win_span) [[likely]]
        return load16(op_window + (off & ~1u));
    return fetch_slow(at);
}

[[gnu::always_inline]] inline std::uint32_t fetch32(std::uint32_t &pc)
{
    std::uint32_t hi = fetch(pc);
    return hi << 16 | fetch(pc);
}

// The opcode word at an address, without moving the PC.
inline std::uint32_t read_opcode_word(std::uint32_t a)
{
    if (const std::uint32_t off = a - win_start; off < win_span) [[likely]]
        return load16(op_window + (off & ~1u));
    return fetch_slow(a);
}

// After a call that may have moved opcode_base (change-PC at a jump).
void reload_base(std::uint32_t pc);

[[gnu::always_inline]] inline void change_pc(std::uint32_t pc)
{
    // The default change-PC inline: a new opcode base only when the level-1
    // code of the target differs from the current base's.
    if (mem.changepc == &m68000_change_pc && !m68000_log_change_pc) [[likely]] {
        if (active_read_table && active_read_table[(pc & address_mask) >> 11] != opcode_region_handler)
            cpu_setopbase_d16_a24(pc);
    } else {
        mem.changepc(pc);
    }
    if (opcode_base != op_base) [[unlikely]]
        reload_base(pc);
}

// ---------------------------------------------------------------------------
// Registers, sizes and memory.

inline std::uint32_t &D(int n) { return R.r[n]; }
inline std::uint32_t &A(int n) { return R.r[8 + n]; }
inline std::uint32_t &A7() { return R.r[15]; }

template <int S> inline constexpr std::uint32_t mask_of = S == 1 ? 0xffu : S == 2 ? 0xffffu : 0xffffffffu;
template <int S> inline constexpr int bits_of = S * 8;

template <int S> inline std::int32_t sext(std::uint32_t v)
{
    if constexpr (S == 1) return std::int8_t(v);
    else if constexpr (S == 2) return std::int16_t(v);
    else return std::int32_t(v);
}

// Stores the low S bytes of v into data register n, keeping the rest.
template <int S> inline void set_dn(int n, std::uint32_t v)
{
    if constexpr (S == 4) R.r[n] = v;
    else R.r[n] = (R.r[n] & ~mask_of<S>) | (v & mask_of<S>);
}

// Data accesses: on the default interface the bus's RAM and bank path runs
// inline; an installed interface is called through its functions.
inline bool default_bus(auto fn, auto def) { return fn == def; }

[[gnu::always_inline]] inline std::uint32_t read8(std::uint32_t a)
{
    if (default_bus(mem.read8, &cpu_readmem_d16be_a24)) [[likely]] return cpu_readmem_d16be_a24(a);
    return mem.read8(a);
}
[[gnu::always_inline]] inline std::uint32_t read16(std::uint32_t a)
{
    if (default_bus(mem.read16, &cpu_readmem_d16be_a24_word)) [[likely]] return cpu_readmem_d16be_a24_word(a);
    return mem.read16(a);
}
// The host memory of the bytes [address, address + bytes) when they lie in
// one 2 KB page of RAM or a bank (table direction 0 reads, 1 writes), or null:
// they then go through the accessors. The start is taken at its even address.
[[gnu::always_inline]] inline data8_t *host_block(const data8_t *table, int direction, std::uint32_t address,
                                                  std::uint32_t bytes)
{
    const offs_t a = address & address_mask & ~offs_t(1);
    const data8_t code = table[a >> 11];
    if ((a & 0x7ff) + bytes > 0x800 || !memory_fast::is_host_memory(code)) return nullptr;
    return bank_base[code] + (a - memory_fast::bank_start16[direction][code]);
}

// A word or a long in host memory: each word is kept in host order, so a long
// is the host's 32-bit value with its halves swapped.
template <int S> [[gnu::always_inline]] inline std::uint32_t host_get(const data8_t *p)
{
    if constexpr (S == 2) {
        return load16(p);
    } else {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v << 16 | v >> 16;
    }
}
template <int S> [[gnu::always_inline]] inline void host_put(data8_t *p, std::uint32_t v)
{
    if constexpr (S == 2) {
        const std::uint16_t w = std::uint16_t(v);
        std::memcpy(p, &w, 2);
    } else {
        const std::uint32_t w = v << 16 | v >> 16;
        std::memcpy(p, &w, 4);
    }
}

// The default bus's long as two word accesses, out of line so that the
// inline paths stay small.
std::uint32_t read32_words(std::uint32_t a);
void write32_words(std::uint32_t a, std::uint32_t v);

[[gnu::always_inline]] inline std::uint32_t read32(std::uint32_t a)
{
    if (default_bus(mem.read32, &m68000_read_long)) [[likely]] {
        if (const data8_t *p = host_block(active_read_table, 0, a, 4)) [[likely]] return host_get<4>(p);
        return read32_words(a);
    }
    return mem.read32(a);
}
[[gnu::always_inline]] inline void write8(std::uint32_t a, std::uint32_t v)
{
    if (default_bus(mem.write8, &cpu_writemem_d16be_a24)) [[likely]] return cpu_writemem_d16be_a24(a, data8_t(v));
    mem.write8(a, data8_t(v));
}
[[gnu::always_inline]] inline void write16(std::uint32_t a, std::uint32_t v)
{
    if (default_bus(mem.write16, &cpu_writemem_d16be_a24_word)) [[likely]]
        return cpu_writemem_d16be_a24_word(a, data16_t(v));
    mem.write16(a, data16_t(v));
}
[[gnu::always_inline]] inline void write32(std::uint32_t a, std::uint32_t v)
{
    if (default_bus(mem.write32, &m68000_write_long)) [[likely]] {
        if (data8_t *p = host_block(active_write_table, 1, a, 4)) [[likely]] return host_put<4>(p, v);
        return write32_words(a, v);
    }
    mem.write32(a, v);
}

// Whether the reads or writes of size S (2 or 4) go to the default bus.
template <int S> inline bool default_reads()
{
    if constexpr (S == 2) return default_bus(mem.read16, &cpu_readmem_d16be_a24_word);
    else return default_bus(mem.read32, &m68000_read_long);
}
template <int S> inline bool default_writes()
{
    if constexpr (S == 2) return default_bus(mem.write16, &cpu_writemem_d16be_a24_word);
    else return default_bus(mem.write32, &m68000_write_long);
}

// The installed interface's accessor of size S (2 or 4); Pc: the PC-relative
// reader.
template <int S, bool Pc = false> inline auto installed_read()
{
    if constexpr (Pc && S == 2) return mem.read16pc;
    else if constexpr (Pc) return mem.read32pc;
    else if constexpr (S == 2) return mem.read16;
    else return mem.read32;
}
template <int S> inline auto installed_write()
{
    if constexpr (S == 2) return mem.write16;
    else return mem.write32;
}

template <int S> [[gnu::always_inline]] inline std::uint32_t rd(std::uint32_t a)
{
    if constexpr (S == 1) return read8(a);
    else if constexpr (S == 2) return read16(a);
    else return read32(a);
}

template <int S> inline std::uint32_t rd_pc(std::uint32_t a)
{
    if constexpr (S == 1) return mem.read8pc(a);
    else if constexpr (S == 2) return mem.read16pc(a);
    else return mem.read32pc(a);
}

template <int S> [[gnu::always_inline]] inline void wr(std::uint32_t a, std::uint32_t v)
{
    if constexpr (S == 1) write8(a, v);
    else if constexpr (S == 2) write16(a, v);
    else write32(a, v);
}

[[gnu::always_inline]] inline void push32(std::uint32_t v)
{
    A7() -= 4;
    write32(A7(), v);
}

[[gnu::always_inline]] inline std::uint32_t pop32()
{
    std::uint32_t a = A7();
    A7() = a + 4;
    return read32(a);
}

inline void charge(int cycles) { m68000_icount -= cycles; }

// Lines A and F, the illegal-instruction handler and the divisions end the
// slice when the counter is zero or below, not only when it is negative: a
// counter of exactly 0 becomes -1, and the run exit gives the cycle back.
extern int icount_bias;
inline void end_slice_if_spent()
{
    if (m68000_icount == 0) {
        m68000_icount = -1;
        icount_bias = 1;
    }
}

// The handler's own opcode, from the PC it was entered with.
inline void note_ppc(std::uint32_t pc) { R.previous_pc = pc - 2; }

inline bool supervisor() { return R.sr_high & M68K_SR_S; }

void privilege_violation(std::uint32_t opcode_pc);   // exception 8

// The privilege test, made before any extension word is read: in user mode
// exception 8 is taken with the opcode's address stacked, the instruction's
// own cycles are charged as well, and the answer is no.
inline bool privileged(int cycles)
{
    if (supervisor()) [[likely]] return true;
    privilege_violation(R.pc - 2);
    charge(cycles);
    return false;
}

// ---------------------------------------------------------------------------
// Condition codes: the flags word holds C in bit 0, Z bit 6, N bit 7, V bit 11.

inline constexpr std::uint32_t CF = M68K_FLAG_C, ZF = M68K_FLAG_Z, NF = M68K_FLAG_N, VF = M68K_FLAG_V;

template <int S> inline std::uint32_t n_of(std::uint32_t r)
{
    if constexpr (S == 1) return r & 0x80;
    else if constexpr (S == 2) return (r >> 8) & 0x80;
    else return (r >> 24) & 0x80;
}

// The operand's sign bit moved to V's place.
template <int S> inline std::uint32_t v_of(std::uint32_t x)
{
    if constexpr (S == 1) return (x << 4) & 0x800;
    else if constexpr (S == 2) return (x >> 4) & 0x800;
    else return (x >> 20) & 0x800;
}

inline std::uint32_t z_of(std::uint32_t r) { return std::uint32_t(r == 0) << 6; }

template <int S>
using unsigned_of =
    std::conditional_t<S == 1, std::uint8_t, std::conditional_t<S == 2, std::uint16_t, std::uint32_t>>;
template <int S> using signed_of = std::make_signed_t<unsigned_of<S>>;

// N and Z of a result of size S (masked), V and C cleared.
template <int S> inline void logic_flags(std::uint32_t r)
{
#if defined(__x86_64__)
    // The host's TEST at the result's width: N and Z land where the flags
    // word keeps them, and LAHF copies them into AH.
    std::uint32_t ax;
    asm("test %1, %1\n\tlahf" : "=a"(ax) : "r"(unsigned_of<S>(r)) : "cc");
    R.flags = (ax >> 8) & (ZF | NF);
#else
    R.flags = n_of<S>(r) | z_of(r);
#endif
}

// dst + src (+ x), or dst - src (- x), at size S: sets N, Z, V and C; with
// Extended (ADDX, SUBX, NEGX) Z is only ever cleared. Without the X operand
// C and V are the host's unsigned and signed overflow of the operation.
template <int S, bool Subtract, bool Extended>
inline std::uint32_t arith_op(std::uint32_t dst, std::uint32_t src, std::uint32_t x)
{
    if constexpr (!Extended) {
        using U = unsigned_of<S>;
#if defined(__x86_64__)
        // The host's add or subtract at the operand's width: its flags
        // register holds C, Z, N and V where the flags word keeps them. LAHF
        // copies C, Z and N into AH, SETO puts V into AL; shifted by 3 and
        // the halves of AX swapped, V lands in bit 11 above the others.
        U r = U(dst);
        std::uint32_t ax;
        if constexpr (Subtract)
            asm("sub %2, %0\n\tlahf\n\tseto %%al\n\tshl $3, %%al\n\trol $8, %%ax"
                : "+r"(r), "=&a"(ax) : "r"(U(src)) : "cc");
        else
            asm("add %2, %0\n\tlahf\n\tseto %%al\n\tshl $3, %%al\n\trol $8, %%ax"
                : "+r"(r), "=&a"(ax) : "r"(U(src)) : "cc");
        R.flags = ax & (CF | ZF | NF | VF);
        return r;
#else
        using I = signed_of<S>;
        U r;
        I ignored;
        bool c, v;
        if constexpr (Subtract) {
            c = __builtin_sub_overflow(U(dst), U(src), &r);
            v = __builtin_sub_overflow(I(U(dst)), I(U(src)), &ignored);
        } else {
            c = __builtin_add_overflow(U(dst), U(src), &r);
            v = __builtin_add_overflow(I(U(dst)), I(U(src)), &ignored);
        }
        R.flags = n_of<S>(r) | z_of(r) | (std::uint32_t(v) << 11) | std::uint32_t(c);
        return r;
#endif
    } else {
        dst &= mask_of<S>;
        src &= mask_of<S>;
        std::uint64_t full = Subtract ? std::uint64_t(dst) - src - x : std::uint64_t(dst) + src + x;
        std::uint32_t r = std::uint32_t(full) & mask_of<S>;
        std::uint32_t c = std::uint32_t(full >> bits_of<S>) & 1;
        std::uint32_t v = Subtract ? (src ^ dst) & (r ^ dst) : (src ^ r) & (dst ^ r);
        R.flags = n_of<S>(r) | v_of<S>(v) | c | (r ? 0 : (R.flags & ZF));
        return r;
    }
}

template <int S, bool Extended = false>
inline std::uint32_t add_op(std::uint32_t dst, std::uint32_t src, std::uint32_t x = 0)
{
    return arith_op<S, false, Extended>(dst, src, x);
}

template <int S, bool Extended = false>
inline std::uint32_t sub_op(std::uint32_t dst, std::uint32_t src, std::uint32_t x = 0)
{
    return arith_op<S, true, Extended>(dst, src, x);
}

inline std::uint32_t x_bit() { return R.x_flag & 1; }
inline void x_from_c() { R.x_flag = R.flags; }

// Condition cc (0 T ... 15 LE) on the flags word.
template <int CC> inline bool cond()
{
    std::uint32_t f = R.flags;
    bool c = f & CF, z = f & ZF, n = f & NF, v = f & VF;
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
    else if constexpr (CC == 12) return n == v;
    else if constexpr (CC == 13) return n != v;
    else if constexpr (CC == 14) return !z && n == v;
    else return z || n != v;
}

inline constexpr const char *cond_names[16] = {"t", "f", "hi", "ls", "cc", "cs", "ne", "eq",
                                               "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};

// The CCR (X, N, Z, V, C in bits 4-0) of a register block.
inline std::uint32_t pack_ccr(const m68000_context &c)
{
    std::uint32_t f = c.flags;
    return (c.x_flag & 1) << 4 | ((f >> 4) & 0x0c) | ((f >> 10) & 2) | (f & 1);
}
inline std::uint32_t get_ccr() { return pack_ccr(R); }
// The whole SR (system byte, then the CCR) of a register block.
inline std::uint32_t pack_sr(const m68000_context &c) { return c.sr_high << 8 | pack_ccr(c); }

// Writes SR the way MOVE to SR, the immediate forms, RTE and STOP do: the stack
// swap when S becomes clear, the system byte as written, the CCR unpacked.
inline void write_sr(std::uint32_t v)
{
    if (!(v & 0x2000)) {
        R.isp = A7();
        A7() = R.usp;
    }
    R.sr_high = (v >> 8) & 0xff;
    m68000_set_ccr(v);
}

// After a handler that changed SR has charged its cycles.
inline void interrupt_point()
{
    if (m68000_icount >= 0 && (R.irq_level & 7))
        m68000_check_interrupts();
}

// The jump procedure: an odd target takes the address error, stacking the
// target minus 2; otherwise the PC moves and change-PC follows. Returns the
// new PC.
[[gnu::always_inline]] inline std::uint32_t jump(std::uint32_t target)
{
    if (target & 1) [[unlikely]] {
        m68000_exception(3, target - 2);
        return R.pc;
    }
    R.last_jump_target = target;
    const std::uint32_t pc = target & address_bits_mask;
    R.pc = pc;
    change_pc(pc);
    return pc;
}

// The return address of BSR and JSR: bits 24-31 from the last jump target.
inline std::uint32_t return_address(std::uint32_t pc)
{
    return (pc & address_bits_mask) | (R.last_jump_target & ~address_bits_mask);
}

// ---------------------------------------------------------------------------
// Effective addresses. Register-direct sources take bits 0-3 (all sixteen
// registers); the byte forms of (A7)+ and -(A7) step by 2.

enum class ea : std::uint8_t {
    dn, an, rn, ind, pi, pd, di, ix, absw, absl, pcdi, pcix, imm, pi7, pd7, count
};

inline constexpr const char *ea_names[] = {"dn", "an", "rn", "ind", "pi", "pd", "di", "ix",
                                           "absw", "absl", "pcdi", "pcix", "imm", "pi7", "pd7", "none"};

constexpr bool is_reg(ea m) { return m == ea::dn || m == ea::an || m == ea::rn; }
constexpr bool is_memory(ea m)
{
    return (m >= ea::ind && m <= ea::pcix) || m == ea::pi7 || m == ea::pd7;
}
constexpr bool is_pcrel(ea m) { return m == ea::pcdi || m == ea::pcix; }
constexpr bool is_mem_alterable(ea m) { return is_memory(m) && !is_pcrel(m); }
constexpr bool is_data_alterable(ea m) { return m == ea::dn || is_mem_alterable(m); }
constexpr bool is_control(ea m)
{
    return m == ea::ind || m == ea::di || m == ea::ix || m == ea::absw || m == ea::absl || is_pcrel(m);
}

// Cycle-table column: Dn, An, (An), (An)+, -(An), d16(An), d8(An,Xn), abs.W,
// abs.L, d16(PC), d8(PC,Xn), #imm.
constexpr int col(ea m)
{
    switch (m) {
    case ea::dn: case ea::rn: return 0;
    case ea::an: return 1;
    case ea::ind: return 2;
    case ea::pi: case ea::pi7: return 3;
    case ea::pd: case ea::pd7: return 4;
    case ea::di: return 5;
    case ea::ix: return 6;
    case ea::absw: return 7;
    case ea::absl: return 8;
    case ea::pcdi: return 9;
    case ea::pcix: return 10;
    default: return 11;
    }
}

// The usual effective-address time for byte/word (S < 4) or long operands.
template <int S> constexpr int ea_time(ea m)
{
    constexpr int bw[12] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 0};
    constexpr int l[12] = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 0};
    return S == 4 ? l[col(m)] : bw[col(m)];
}

inline std::uint32_t index_ea(std::uint32_t base, std::uint32_t &pc)
{
    std::uint32_t ext = fetch(pc);
    std::uint32_t x = R.r[ext >> 12];
    if (!(ext & 0x800)) x = std::uint32_t(std::int16_t(x));
    return base + std::uint32_t(std::int8_t(ext)) + x;
}

// The address of a memory operand; (An)+ and -(An) update An here.
template <ea M, int S> [[gnu::always_inline]] inline std::uint32_t ea_addr(std::uint32_t &pc, int reg)
{
    if constexpr (M == ea::ind) return A(reg);
    else if constexpr (M == ea::pi) { std::uint32_t a = A(reg); A(reg) = a + S; return a; }
    else if constexpr (M == ea::pi7) { std::uint32_t a = A7(); A7() = a + 2; return a; }
    else if constexpr (M == ea::pd) return A(reg) -= S;
    else if constexpr (M == ea::pd7) return A7() -= 2;
    else if constexpr (M == ea::di) return A(reg) + std::uint32_t(std::int16_t(fetch(pc)));
    else if constexpr (M == ea::ix) return index_ea(A(reg), pc);
    else if constexpr (M == ea::absw) return std::uint32_t(std::int16_t(fetch(pc)));
    else if constexpr (M == ea::absl) return fetch32(pc);
    else if constexpr (M == ea::pcdi) { std::uint32_t b = pc; return b + std::uint32_t(std::int16_t(fetch(pc))); }
    else if constexpr (M == ea::pcix) return index_ea(pc, pc);
    else static_assert(M == ea::ind, "not a memory form");
}

template <int S> [[gnu::always_inline]] inline std::uint32_t fetch_imm(std::uint32_t &pc)
{
    if constexpr (S == 1) return fetch(pc) & 0xff;
    else if constexpr (S == 2) return fetch(pc);
    else return fetch32(pc);
}

// One operand of size S in form M: the address is computed at construction
// (register forms keep the register number), then read and write as needed;
// extension words and immediates come from the working PC pc.
template <ea M, int S> struct operand {
    std::uint32_t &pc;
    int reg;
    std::uint32_t addr = 0;

    [[gnu::always_inline]] operand(std::uint32_t &working_pc, int r) : pc(working_pc), reg(r)
    {
        if constexpr (is_memory(M)) addr = ea_addr<M, S>(pc, r);
    }
    [[gnu::always_inline]] std::uint32_t read()
    {
        if constexpr (M == ea::dn || M == ea::rn) return R.r[reg] & mask_of<S>;
        else if constexpr (M == ea::an) return A(reg) & mask_of<S>;
        else if constexpr (M == ea::imm) return fetch_imm<S>(pc);
        else if constexpr (is_pcrel(M)) return rd_pc<S>(addr);
        else return rd<S>(addr);
    }
    [[gnu::always_inline]] void write(std::uint32_t v)
    {
        static_assert(is_data_alterable(M), "not an alterable form");
        if constexpr (M == ea::dn) set_dn<S>(reg, v);
        else wr<S>(addr, v);
    }
};

// The form of EA mode and register fields for an operation of size S, or
// ea::count when the encoding names none. Mode 0 gives dn; the callers that
// accept An sources as well switch to rn.
constexpr ea ea_of(int mode, int reg, int size)
{
    switch (mode) {
    case 0: return ea::dn;
    case 1: return ea::an;
    case 2: return ea::ind;
    case 3: return size == 1 && reg == 7 ? ea::pi7 : ea::pi;
    case 4: return size == 1 && reg == 7 ? ea::pd7 : ea::pd;
    case 5: return ea::di;
    case 6: return ea::ix;
    default:
        switch (reg) {
        case 0: return ea::absw;
        case 1: return ea::absl;
        case 2: return ea::pcdi;
        case 3: return ea::pcix;
        case 4: return ea::imm;
        default: return ea::count;
        }
    }
}

// Calls f.template operator()<M>() with the form m as a template argument.
template <typename F> m68000_handler with_ea(ea m, F &&f)
{
    switch (m) {
    case ea::dn: return f.template operator()<ea::dn>();
    case ea::an: return f.template operator()<ea::an>();
    case ea::rn: return f.template operator()<ea::rn>();
    case ea::ind: return f.template operator()<ea::ind>();
    case ea::pi: return f.template operator()<ea::pi>();
    case ea::pd: return f.template operator()<ea::pd>();
    case ea::di: return f.template operator()<ea::di>();
    case ea::ix: return f.template operator()<ea::ix>();
    case ea::absw: return f.template operator()<ea::absw>();
    case ea::absl: return f.template operator()<ea::absl>();
    case ea::pcdi: return f.template operator()<ea::pcdi>();
    case ea::pcix: return f.template operator()<ea::pcix>();
    case ea::imm: return f.template operator()<ea::imm>();
    case ea::pi7: return f.template operator()<ea::pi7>();
    case ea::pd7: return f.template operator()<ea::pd7>();
    default: return nullptr;
    }
}

// Calls f.template operator()<S>() with size 1, 2 or 4 as a template argument.
template <typename F> m68000_handler with_size(int size, F &&f)
{
    switch (size) {
    case 1: return f.template operator()<1>();
    case 2: return f.template operator()<2>();
    case 4: return f.template operator()<4>();
    default: return nullptr;
    }
}

// Calls f.template operator()<I>() with i (0 to N - 1) as a template argument.
template <typename F, int... I>
m68000_handler with_index_of(int i, F &&f, std::integer_sequence<int, I...>)
{
    m68000_handler h = nullptr;
    (void)((i == I ? (h = f.template operator()<I>(), true) : false) || ...);
    return h;
}
template <int N, typename F> m68000_handler with_index(int i, F &&f)
{
    return with_index_of(i, f, std::make_integer_sequence<int, N>{});
}

// Calls f.template operator()<CC>() with condition cc as a template argument.
template <typename F> m68000_handler with_cond(int cc, F &&f) { return with_index<16>(cc & 15, f); }

constexpr char size_char(int size) { return size == 1 ? 'b' : size == 2 ? 'w' : 'l'; }

// Size field 00/01/10 as a byte count, 0 for 11.
constexpr int size_of_field(int ss) { return ss == 0 ? 1 : ss == 1 ? 2 : ss == 2 ? 4 : 0; }

// ---------------------------------------------------------------------------
// Decoding: each handler file decodes its lines into a handler and the parts
// of its name; a null handler means the illegal-instruction handler.

struct decoded {
    m68000_handler handler = nullptr;
    const char *mnemonic = "illegal";
    char size = 0;            // 'b', 'w', 'l' or none
    const char *form1 = nullptr;
    const char *form2 = nullptr;
    m68000_extension extension = m68000_extension::none;
};

inline decoded make(m68000_handler h, const char *mn, char size = 0, const char *f1 = nullptr,
                    const char *f2 = nullptr)
{
    return decoded{h, mn, size, f1, f2};
}
// The same, marked as an opcode the 68000 does not define (see m68000_extension).
inline decoded extend(decoded d, m68000_extension e = m68000_extension::undefined_form)
{
    d.extension = e;
    return d;
}
inline const char *name_of(ea m) { return ea_names[int(m)]; }

decoded decode_move(std::uint32_t op);      // lines 1-3
decoded decode_line0(std::uint32_t op);     // immediate, bit and MOVEP
decoded decode_quick(std::uint32_t op);     // lines 5-7, LEA, PEA, SR and CCR moves
decoded decode_arith(std::uint32_t op);     // lines 8, 9, B, C, D
decoded decode_line4(std::uint32_t op);     // the rest of line 4
decoded decode_shift(std::uint32_t op);     // line E, lines A and F

bool is_running();                          // inside m68000_run
void move_pc(std::uint32_t pc);             // a PC written from outside the core
void dispatch_next();                       // the next opcode runs whatever the counter says

// dst - src - X in decimal, for SBCD and NBCD (N from bit 7 for NBCD, else = C).
std::uint32_t bcd_subtract(std::uint32_t dst, std::uint32_t src, bool n_from_result);

std::uint32_t illegal(std::uint32_t op, std::uint32_t pc);   // exception 4 with the opcode's address

}   // namespace m68k
