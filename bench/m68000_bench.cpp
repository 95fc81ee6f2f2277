// The 68000 core on a fixed workload (m68000_workload.s, assembled at build
// time) in flat memory: reports emulated instructions per second.
#include "cpu/m68000/flatmem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool load_workload()
{
    std::FILE *f = std::fopen(XOBU_M68000_WORKLOAD, "rb");
    if (!f) return false;
    std::vector<unsigned char> bytes(0x10000);
    std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    for (std::size_t i = 0; i < n; i++) flatmem::poke8(offs_t(i), bytes[i]);
    flatmem::reset_cpu();
    return n > 8;
}

// Counts instructions through a trampoline in every jump-table entry.
m68000_handler real_table[65536];
long counted = 0;
void counting_handler(std::uint32_t op)
{
    counted++;
    real_table[op](op);
}

// The workload is a fixed loop: one counted run gives its mean cycles per
// instruction; the timed runs use the table as it is.
double cycles_per_instruction()
{
    std::copy(std::begin(m68000_jump_table), std::end(m68000_jump_table), real_table);
    std::fill(std::begin(m68000_jump_table), std::end(m68000_jump_table), &counting_handler);
    counted = 0;
    int cycles = m68000_execute(2000000);
    std::copy(std::begin(real_table), std::end(real_table), m68000_jump_table);
    return double(cycles) / double(counted);
}

bool loaded = load_workload();
double cpi = loaded ? cycles_per_instruction() : 0;

void BM_m68000_workload(benchmark::State &state)
{
    if (!loaded) {
        state.SkipWithError("workload binary missing");
        return;
    }
    long cycles = 0;
    for (auto _ : state) cycles += m68000_execute(1000000);
    double instructions = double(cycles) / cpi;
    state.counters["instructions/s"] = benchmark::Counter(instructions, benchmark::Counter::kIsRate);
    state.counters["instructions"] = instructions;
    state.counters["cycles/instruction"] = cpi;
    state.counters["emulated MHz"] = benchmark::Counter(double(cycles) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_m68000_workload)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
