// A flat 16 MB memory for running the 68000 core without the memory system:
// big-endian words kept in host order (the byte at address a lives at host
// a ^ 1), installed as the core's memory interface and opcode base.
#pragma once
#include "cpu/m68000/m68000.h"
#include "memory.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace flatmem {

inline constexpr offs_t size = 0x1000000;
inline constexpr offs_t mask = size - 1;

inline data8_t *memory()
{
    static std::vector<data8_t> bytes(size);
    return bytes.data();
}

// Addresses written through the interface, for the conformance harness, which
// clears them after each case; null when nobody listens.
inline std::vector<offs_t> *&write_log()
{
    static std::vector<offs_t> *log = nullptr;
    return log;
}

inline data8_t peek8(offs_t a) { return memory()[(a & mask) ^ 1]; }
inline void poke8(offs_t a, data8_t v) { memory()[(a & mask) ^ 1] = v; }
inline data16_t peek16(offs_t a) { return data16_t(peek8(a) << 8 | peek8(a + 1)); }
inline void poke16(offs_t a, data16_t v) { poke8(a, data8_t(v >> 8)); poke8(a + 1, data8_t(v)); }
inline data32_t peek32(offs_t a) { return data32_t(peek16(a)) << 16 | peek16(a + 2); }
inline void poke32(offs_t a, data32_t v) { poke16(a, data16_t(v >> 16)); poke16(a + 2, data16_t(v)); }

inline data8_t read8(offs_t a) { return peek8(a); }
inline data16_t read16(offs_t a)
{
    a &= mask;
    if (a & 1) return peek16(a);
    std::uint16_t w;
    std::memcpy(&w, memory() + a, 2);
    return w;
}
inline data32_t read32(offs_t a) { return data32_t(read16(a)) << 16 | read16(a + 2); }
inline void write8(offs_t a, data8_t v)
{
    if (write_log()) [[unlikely]] write_log()->push_back(a & mask);
    poke8(a, v);
}
inline void write16(offs_t a, data16_t v)
{
    a &= mask;
    if ((a & 1) || write_log()) [[unlikely]] {
        write8(a, data8_t(v >> 8));
        write8(a + 1, data8_t(v));
        return;
    }
    std::memcpy(memory() + a, &v, 2);
}
inline void write32(offs_t a, data32_t v)
{
    write16(a, data16_t(v >> 16));
    write16(a + 2, data16_t(v));
}
inline int &changepc_calls()
{
    static int calls = 0;
    return calls;
}
inline void changepc(offs_t) { changepc_calls()++; }
inline bool window(offs_t, offs_t *start, offs_t *end)
{
    *start = 0;
    *end = mask;
    return true;
}

inline const m68k_memory_interface interface = {
    0, read8, read16, read32, write8, write16, write32, changepc,
    read8, read16, read32, read16, read32,
};

// Points the opcode base at the flat memory, resets the core (which reads
// SP and PC from addresses 0 and 4) and installs the flat interface.
inline void reset_cpu()
{
    opcode_base = memory();
    opcode_arg_base = memory();
    address_mask = mask;
    m68000_set_opcode_window_fn(window);
    m68000_reset(nullptr);
    m68k_memory_intf = interface;
    m68000_regs.memory = interface;
}

}   // namespace flatmem
