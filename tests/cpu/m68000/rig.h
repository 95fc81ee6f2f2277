// A small rig for the 68000 tests: clean flat memory, every exception vector
// pointing at a handler of its own (a NOP), a program at a fixed address.
#pragma once
#include "cpu/m68000/flatmem.h"

#include <cstring>
#include <initializer_list>

namespace rig {

inline constexpr offs_t code = 0x1000;        // programs start here
inline constexpr offs_t stack = 0x8000;       // supervisor stack pointer after reset
inline constexpr offs_t user_stack = 0x6000;
inline constexpr offs_t handlers = 0x10000;   // vector v points to handlers + 0x100 * v

inline offs_t handler(int vector) { return handlers + 0x100 * offs_t(vector); }

inline void load(offs_t at, std::initializer_list<std::uint16_t> words)
{
    for (std::uint16_t w : words) {
        flatmem::poke16(at, w);
        at += 2;
    }
}

// Clears memory, sets up the vectors, loads the program and resets the CPU.
inline void boot(std::initializer_list<std::uint16_t> program)
{
    std::memset(flatmem::memory(), 0, flatmem::size);
    flatmem::poke32(0, stack);
    flatmem::poke32(4, code);
    for (int v = 2; v < 256; v++) {
        flatmem::poke32(offs_t(4 * v), handler(v));
        flatmem::poke16(handler(v), 0x4e71);
    }
    load(code, program);
    flatmem::reset_cpu();
}

inline m68000_context &R() { return m68000_regs; }

// Drops to user mode with A7 = the user stack.
inline void enter_user()
{
    R().isp = R().r[15];
    R().r[15] = user_stack;
    R().sr_high &= ~M68K_SR_S;
}

inline int step() { return m68000_execute(0); }

inline std::uint32_t sr() { return m68000_get_sr(); }

}   // namespace rig
