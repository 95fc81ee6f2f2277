// The 68020 oracle: an image of cases assembled from oracle/*.s and linked
// at 0x10000, run once under the user-mode 68020 emulator
// (qemu-m68k-static -cpu m68020, or XOBU_QEMU_M68K) and once on this core,
// model 68020, on the flat test memory; the two results compared case by
// case. Each case gets inputs (all sixteen registers, the CCR and a scratch
// area of memory) made on the host from a fixed seed, so both runs see the
// same values; XOBU_ORACLE_RUNS=N runs N times as many inputs a case.
//
// On this core a case starts at its first instruction in user state and
// runs until it reaches the case's end; only the runner's own loop is
// left to the emulator. Results compared: D0-D7, A0-A7, the CCR and the
// scratch area. What differs for a known reason is declared in the table,
// with that reason; each declared difference is counted and printed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace c68k_oracle {

inline constexpr std::uint32_t scratch_size = 256;

// A small deterministic generator for the inputs.
struct rng {
    std::uint64_t s;
    explicit rng(std::uint64_t seed) : s(seed * 0x9e3779b97f4a7c15ull + 1) {}
    std::uint32_t u32()
    {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return std::uint32_t((s * 0x2545f4914f6cdd1dull) >> 32);
    }
    std::uint32_t below(std::uint32_t n) { return std::uint32_t((std::uint64_t(u32()) * n) >> 32); }
    // Half the time a value at an edge (0, 1, signs, all ones, small), else any.
    std::uint32_t edgy();
};

struct input {
    std::uint32_t d[8] = {}, a[8] = {};
    std::uint32_t ccr = 0;                      // XNZVC in bits 4-0
    std::uint8_t mem[scratch_size] = {};        // the scratch area
    std::uint32_t base = 0;                     // its address (set by the runner; read only)
    std::uint32_t at(std::uint32_t offset) const { return base + offset; }
};

// Fills in a case's input after the defaults: D0-D7 edgy, A0-A6 pointing
// at even addresses between base + 96 and base + 158, A7 at base + 128,
// the CCR and the scratch bytes random.
using maker = void (*)(input &, rng &);

struct case_row {
    const char *name;     // the CASE name in the image
    int count;            // inputs a run
    maker make = nullptr;
};

// A known difference: on the named case (a trailing '*' matches a prefix),
// when applies says so (null: always), the given registers (bit n: D0-D7
// as 0-7, A0-A7 as 8-15), CCR bits and, with memory set, the scratch area
// are not compared.
struct difference {
    const char *name;
    std::uint32_t regs = 0;
    std::uint32_t ccr = 0;
    bool memory = false;
    bool (*applies)(const input &) = nullptr;
    const char *reason = "";
};

struct table {
    const char *name;
    std::vector<case_row> cases;
    std::vector<difference> differences;
};

// Runs the table's cases on both; a GoogleTest failure per differing case
// (the first few printed), SKIPPED without the emulator.
void run(const table &t);

}   // namespace c68k_oracle

namespace c68k_oracle {

// Big-endian values in the scratch area of an input.
inline void poke8(input &in, std::uint32_t offset, std::uint32_t v) { in.mem[offset % scratch_size] = std::uint8_t(v); }
inline void poke16(input &in, std::uint32_t offset, std::uint32_t v)
{
    poke8(in, offset, v >> 8);
    poke8(in, offset + 1, v);
}
inline void poke32(input &in, std::uint32_t offset, std::uint32_t v)
{
    poke16(in, offset, v >> 16);
    poke16(in, offset + 2, v);
}

}   // namespace c68k_oracle
