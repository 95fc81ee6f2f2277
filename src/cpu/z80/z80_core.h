// The Z80 core's own state and the inline helpers its instruction handlers
// share: register file, memory and port access, opcode fetch. Only the files
// of src/cpu/z80/ include it.
#pragma once
#include "cpu/z80/z80.h"
#include "memory.h"

#include <bit>
#include <cstdint>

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
data8_t fetch_outside(offs_t address, bool opcode);

[[gnu::always_inline]] inline data8_t rop()
{
    const offs_t a = Z80.pc.w++;
    if (a - win_lo > win_span) [[unlikely]]
        return fetch_outside(a, true);
    return opcode_base[a];
}

[[gnu::always_inline]] inline data8_t arg()
{
    const offs_t a = Z80.pc.w++;
    if (a - win_lo > win_span) [[unlikely]]
        return fetch_outside(a, false);
    return opcode_arg_base[a];
}

[[gnu::always_inline]] inline std::uint16_t arg16()
{
    const data8_t lo = arg();
    return std::uint16_t(lo | (arg() << 8));
}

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
inline data8_t in(offs_t port) { return hooks.in(port); }
inline void out(offs_t port, data8_t v) { hooks.out(port, v); }

[[gnu::always_inline]] inline void push(std::uint16_t v)
{
    Z80.sp.w -= 2;
    wm16(Z80.sp.w, v);
}
[[gnu::always_inline]] inline std::uint16_t pop()
{
    const std::uint16_t v = rm16(Z80.sp.w);
    Z80.sp.w += 2;
    return v;
}

// Every instruction leaves Q: a handler clears it as it starts (SCF and CCF
// first read it: it is the Q of the instruction before), and one that writes
// the flags sets it to F as they end up.
inline void q_clear() { Z80.q = 0; }
inline void q_set() { Z80.q = Z80.af.b.l; }

}  // namespace z80
