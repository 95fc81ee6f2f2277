// A bench for the second 68000-family core on the flat 16 MB test memory:
// the opcode base and the window over all of it, the flat memory record
// (opcode XOR 0, addresses masked to 24 bits by the record), an empty opcode
// region, and helpers to place code and run single instructions.
#pragma once
#include "cpu/m68000/flatmem.h"
#include "cpu/m68000/m68kx.h"
#include "memory.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace c68k_rig {

// Clears the memory, selects the model (1 68000, 2 68010, 3 68EC020,
// 4 68020), puts SSP and PC into the reset vectors and resets the core.
inline void start(unsigned type = 1, std::uint32_t ssp = 0x8000, std::uint32_t pc = 0x1000)
{
    std::memset(flatmem::memory(), 0, flatmem::size);
    opcode_base = flatmem::memory();
    opcode_arg_base = flatmem::memory();
    address_mask = flatmem::mask;
    opcode_region_start[0] = opcode_region_end[0] = 0;
    m68k_set_opcode_window_fn(flatmem::window);
    m68k_active_memory = flatmem::interface;
    // A clean record: nothing pending from an earlier test, default callbacks.
    m68k_cpu = m68k_cpu_state{};
    m68k_set_interrupt_ack_callback(nullptr);
    m68k_set_breakpoint_ack_callback(nullptr);
    m68k_set_reset_instruction_callback(nullptr);
    m68k_set_pc_change_callback(nullptr);
    m68k_set_function_code_callback(nullptr);
    m68k_set_instruction_hook_callback(nullptr);
    m68k_set_cpu_type(type);
    flatmem::poke32(0, ssp);
    flatmem::poke32(4, pc);
    m68k_reset();
}

// Words of code at an address.
inline void code(std::uint32_t at, std::initializer_list<std::uint16_t> words)
{
    for (std::uint16_t w : words) {
        flatmem::poke16(at, w);
        at += 2;
    }
}

// An opcode served by a handler of the test's own with the given base cycles
// on every model, for as long as the object lives.
class borrowed_opcode {
public:
    // The tables are built first, so that the first reset does not put the
    // real handler back.
    borrowed_opcode(std::uint16_t op, m68k_handler handler, std::uint8_t cycles)
        : op_(op), handler_((m68k_build_tables_once(), m68k_jump_table[op]))
    {
        for (int k = 0; k < 3; k++) {
            cycles_[k] = m68k_cycle_tables[k][op];
            m68k_cycle_tables[k][op] = cycles;
        }
        m68k_jump_table[op] = handler;
    }
    ~borrowed_opcode()
    {
        m68k_jump_table[op_] = handler_;
        for (int k = 0; k < 3; k++) m68k_cycle_tables[k][op_] = cycles_[k];
    }
    borrowed_opcode(const borrowed_opcode &) = delete;
    borrowed_opcode &operator=(const borrowed_opcode &) = delete;

private:
    std::uint16_t op_;
    m68k_handler handler_;
    std::uint8_t cycles_[3];
};

inline std::uint32_t do_nothing(std::uint32_t, std::uint32_t pc) { return pc; }

// The flat memory behind a record that remembers every address it is given
// (and whether it was a write), for tests of masking and access order.
struct recorder {
    struct access {
        offs_t address;
        int size;
        bool write;
        bool operator==(const access &) const = default;
    };
    static inline std::vector<offs_t> addresses;
    static inline std::vector<access> accesses;
    static void note(offs_t a, int size, bool write)
    {
        addresses.push_back(a);
        accesses.push_back({a, size, write});
    }
    static data8_t r8(offs_t a) { note(a, 1, false); return flatmem::read8(a); }
    static data16_t r16(offs_t a) { note(a, 2, false); return flatmem::read16(a); }
    static data32_t r32(offs_t a) { note(a, 4, false); return flatmem::read32(a); }
    static void w8(offs_t a, data8_t v) { note(a, 1, true); flatmem::write8(a, v); }
    static void w16(offs_t a, data16_t v) { note(a, 2, true); flatmem::write16(a, v); }
    static void w32(offs_t a, data32_t v) { note(a, 4, true); flatmem::write32(a, v); }
    static void install()
    {
        addresses.clear();
        accesses.clear();
        m68k_active_memory = {0, r8, r16, r32, w8, w16, w32, flatmem::changepc,
                              nullptr, nullptr, nullptr, nullptr, nullptr};
    }
};

// Runs the instruction at PC alone; returns the cycles it took.
inline int step() { return m68k_execute(1); }

}   // namespace c68k_rig
