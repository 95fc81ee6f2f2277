// The second 68000-family core on a straight block of moves (register,
// post-increment, displacement, immediate and MOVEM forms) on the flat test
// memory, as a 68000 and as a 68020, beside the first 68000 core running the
// same block. Reports emulated instructions per second.
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/flatmem.h"
#include "cpu/m68000/m68000.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// One round of the block: words and instruction count.
const std::vector<std::uint16_t> round_code = {
    0x2200,           // MOVE.L D0,D1
    0x32d8,           // MOVE.W (A0)+,(A1)+
    0x2410,           // MOVE.L (A0),D2
    0x1343, 0x0004,   // MOVE.B D3,(4,A1)
    0x7801,           // MOVEQ #1,D4
    0x203c, 0x1234, 0x5678,   // MOVE.L #$12345678,D0
    0x48e7, 0xf000,   // MOVEM.L D0-D3,-(A7)
    0x4cdf, 0x000f,   // MOVEM.L (A7)+,D0-D3
};
constexpr int round_instructions = 8;
constexpr int rounds = 4096;
constexpr std::uint32_t start_pc = 0x1000;

void place_block()
{
    std::uint32_t at = start_pc;
    for (int r = 0; r < rounds; r++)
        for (std::uint16_t w : round_code) {
            flatmem::poke16(at, w);
            at += 2;
        }
}

std::uint32_t block_end() { return start_pc + 2 * std::uint32_t(rounds * round_code.size()); }

// The cycles the block costs on the running model of the second core.
int block_cycles()
{
    int cycles = 0;
    m68k_cpu.pc = start_pc;
    m68k_cpu.pref_addr = 1;
    m68k_cpu.dar[8] = 0x100000;
    m68k_cpu.dar[9] = 0x200000;
    m68k_cpu.dar[15] = 0x300000;
    for (int i = 0; i < rounds * round_instructions; i++) cycles += m68k_execute(1);
    return cycles;
}

void run_c68k(benchmark::State &state, unsigned type)
{
    c68k_rig::start(type);
    place_block();
    const int cycles = block_cycles() - 8;   // stop inside the last instruction
    long instructions = 0;
    for (auto _ : state) {
        m68k_cpu.pc = start_pc;
        m68k_cpu.pref_addr = 1;
        m68k_cpu.dar[8] = 0x100000;
        m68k_cpu.dar[9] = 0x200000;
        m68k_cpu.dar[15] = 0x300000;
        benchmark::DoNotOptimize(m68k_execute(cycles));
        instructions += rounds * round_instructions;
    }
    if (m68k_cpu.pc != block_end()) state.SkipWithError("the block did not run to its end");
    state.counters["instructions/s"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
}

void BM_c68k_moves_68000(benchmark::State &state) { run_c68k(state, 1); }
void BM_c68k_moves_68020(benchmark::State &state) { run_c68k(state, 4); }
BENCHMARK(BM_c68k_moves_68000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_c68k_moves_68020)->Unit(benchmark::kMicrosecond);

void first_core_at_start()
{
    m68000_set_reg(M68K_PC, start_pc);
    m68000_set_reg(M68K_A0 + 0, 0x100000);
    m68000_set_reg(M68K_A0 + 1, 0x200000);
    m68000_set_reg(M68K_A7, 0x300000);
}

void BM_first_core_moves(benchmark::State &state)
{
    std::memset(flatmem::memory(), 0, flatmem::size);
    flatmem::poke32(0, 0x8000);
    flatmem::poke32(4, start_pc);
    place_block();
    flatmem::reset_cpu();
    // The same block, stopped inside its last instruction as above.
    first_core_at_start();
    int cycles = 0;
    for (int i = 0; i < rounds * round_instructions; i++) cycles += m68000_execute(0);
    cycles -= 8;
    long instructions = 0;
    for (auto _ : state) {
        first_core_at_start();
        benchmark::DoNotOptimize(m68000_execute(cycles));
        instructions += rounds * round_instructions;
    }
    if (m68000_get_reg(M68K_PC) != block_end()) state.SkipWithError("the block did not run to its end");
    state.counters["instructions/s"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_first_core_moves)->Unit(benchmark::kMicrosecond);

}   // namespace

BENCHMARK_MAIN();
