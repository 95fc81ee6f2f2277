// The Z80 core's own state and the inline helpers its instruction handlers
// share: register file, the cursor of a running slice, memory and port
// access, opcode fetch. Only the files of src/cpu/z80/ include it.
#pragma once
#include "cpu/z80/z80.h"
#include "memory.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "register pairs assume a little-endian host");

namespace z80 {

// A register pair: w is the 16-bit value, h and l its halves.
union pair {
    struct {
        data8_t l, h;
    } b;
    std::uint16_t w;
};

// Flag bits of F.
enum : data8_t {
    CF = 0x01, NF = 0x02, PF = 0x04, VF = PF, XF = 0x08, HF = 0x10, YF = 0x20, ZF = 0x40, SF = 0x80
};

// Everything get_context copies: one CPU's state.
struct state {
    pair pc, sp, af, bc, de, hl, ix, iy, wz;
    pair af2, bc2, de2, hl2;
    std::uint16_t prvpc;
    data8_t r;            // refresh counter: bits 0-6 count, bit 7 see r2
    data8_t r2;           // bit 7 of R as last written
    data8_t i, im, iff1, iff2, halt;
    data8_t after_ei;     // EI just ran: no IRQ before the next instruction
    data8_t after_ldair;  // LD A,I or LD A,R just ran
    data8_t nmi_state, nmi_pending, irq_state;
    data8_t service;      // something for the instruction boundary to look at
    data8_t q;            // Q: the flags the last instruction wrote, 0 when it wrote none
    const z80_daisy_chain *daisy;   // the chain given at reset, or null
    irq_callback irq_cb;
};

extern state Z80;
extern z80_memory_hooks hooks;

// Cycle tables in use (Z80_TABLE_op ... Z80_TABLE_ex) and the built-in ones.
extern const data8_t *cc[Z80_TABLE_COUNT];
extern const data8_t *const cc_default[Z80_TABLE_COUNT];

// The addresses [win_lo, win_lo + win_span] where opcode_base and
// opcode_arg_base may be read; outside them the fetch re-bases first.
extern offs_t win_lo, win_span;

// The run loop dispatches an opcode at once from the addresses [win_lo,
// win_lo + dispatch_size): the window while the instruction boundary has
// nothing to do, none while Z80.service is set. One test then covers both.
extern offs_t dispatch_size;

// win_lo + dispatch_size, or 0 while dispatch_size is 0. After an instruction
// that does not jump the PC can only have moved forward from inside the
// window, so the run loop tests it against this end alone. That holds as
// long as the PC never lies below the window in the middle of a slice:
// whatever puts it there (a new PC from outside, a re-base for another
// address) empties the window.
extern offs_t dispatch_end;

// Flag tables: sign, zero, bits 3 and 5 (and parity for szp) of a byte.
extern data8_t SZ[256], SZP[256], SZ_BIT[256], SZHV_inc[256], SZHV_dec[256];

// The instruction boundary's work: interrupts, the EI delay, HALT.
// Returns false when the slice is over (a halted CPU ate it).
bool service_boundary();
void update_service();

// Runs an opcode that came from the data bus (interrupt mode 0).
void execute_bus_opcode(data8_t op);

// Re-bases the opcode fetch for address and sets the window.
void rebase(offs_t address);
[[gnu::cold]] data8_t fetch_outside(offs_t address, bool opcode);

inline data8_t rm(offs_t a) { return hooks.read(a); }
inline void wm(offs_t a, data8_t v) { hooks.write(a, v); }
inline std::uint16_t rm16(offs_t a)
{
    const data8_t lo = rm(a);
    return std::uint16_t(lo | (rm((a + 1) & 0xffff) << 8));
}
inline void wm16(offs_t a, std::uint16_t v)
{
    wm(a, data8_t(v));
    wm((a + 1) & 0xffff, data8_t(v >> 8));
}

inline void push(std::uint16_t v)
{
    Z80.sp.w -= 2;
    wm16(Z80.sp.w, v);
}

// What a running slice keeps out of the state record so that the compiler
// can hold it in registers: the PC and the cycles left. Z80.pc and
// z80_ICount are only up to date while the slice is out of the handlers.
// The PC is as wide as a host index, so a fetch need not wrap it: past
// 0xFFFF it lies outside every fetch window and the slow path wraps it;
// whatever stores it elsewhere takes its 16 bits. What empties the window
// runs inside bus, which brings the PC back as 16 bits.
struct cursor {
    std::size_t pc;
    int icount;
};

// Puts the cursor into the state record, and takes it back.
inline void publish(const cursor &c)
{
    Z80.pc.w = std::uint16_t(c.pc);
    z80_ICount = c.icount;
}
inline cursor collected() { return {Z80.pc.w, z80_ICount}; }

// Runs f with the PC and the cycle count published, as anything outside the
// handlers may read or change them (a memory handler that asks for the PC or
// ends the slice, a device of the daisy chain that asks for the time, the
// prefix tables and the instruction boundary, which run on the record).
template <class F>
[[gnu::always_inline]] inline auto bus(cursor &c, F f)
{
    publish(c);
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        c = collected();
    } else {
        const auto v = f();
        c = collected();
        return v;
    }
}

[[gnu::always_inline]] inline data8_t rm(cursor &c, offs_t a) { return bus(c, [&] { return rm(a); }); }
[[gnu::always_inline]] inline void wm(cursor &c, offs_t a, data8_t v) { bus(c, [&] { wm(a, v); }); }
[[gnu::always_inline]] inline std::uint16_t rm16(cursor &c, offs_t a) { return bus(c, [&] { return rm16(a); }); }
[[gnu::always_inline]] inline void wm16(cursor &c, offs_t a, std::uint16_t v) { bus(c, [&] { wm16(a, v); }); }
[[gnu::always_inline]] inline data8_t in(cursor &c, offs_t port) { return bus(c, [&] { return hooks.in(port); }); }
[[gnu::always_inline]] inline void out(cursor &c, offs_t port, data8_t v) { bus(c, [&] { hooks.out(port, v); }); }
[[gnu::always_inline]] inline void push(cursor &c, std::uint16_t v) { bus(c, [&] { push(v); }); }
[[gnu::always_inline]] inline std::uint16_t pop(cursor &c)
{
    const std::uint16_t v = rm16(c, Z80.sp.w);
    Z80.sp.w += 2;
    return v;
}

// Opcode and argument fetches at the PC. The byte comes as an unsigned, so
// that the run loop can index by it as it is.
template <bool Opcode>
[[gnu::always_inline]] inline unsigned fetch(cursor &c)
{
    // Only the PC past the byte stays live: one register for the PC.
    const std::size_t a = ++c.pc - 1;
    if (offs_t(a) - win_lo > win_span) [[unlikely]] {
        c.pc = (a + 1) & 0xffff;
        return bus(c, [&] { return unsigned(fetch_outside(offs_t(a), Opcode)); });
    }
    return (Opcode ? opcode_base : opcode_arg_base)[a];
}
[[gnu::always_inline]] inline data8_t rop(cursor &c) { return fetch<true>(c); }
[[gnu::always_inline]] inline data8_t arg(cursor &c) { return fetch<false>(c); }
[[gnu::always_inline]] inline std::uint16_t arg16(cursor &c)
{
    const data8_t lo = arg(c);
    return std::uint16_t(lo | (arg(c) << 8));
}

// Every instruction leaves Q: a handler clears it as it starts (SCF and CCF
// first read it: it is the Q of the instruction before), and one that writes
// the flags sets it to F as they end up.
inline void q_clear() { Z80.q = 0; }
inline void q_set() { Z80.q = Z80.af.b.l; }

}  // namespace z80
