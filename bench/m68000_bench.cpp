// Both 68000-family cores on a fixed workload (m68000_workload.s, assembled
// at build time): on a flat memory, which measures a core alone, and from a
// ROM region through the memory system, as a game's program runs (the first
// core as CPU type 2 on a 16-bit board, the second as CPU type 3 on a 32-bit
// one). The second core runs as a 68000 and as a 68020. Reports emulated
// instructions per second.
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/flatmem.h"
#include "cpu/m68000/m68020.h"
#include "cpuintrf.h"
#include "driver.h"
#include "memory.h"
#include "romload.h"
#include "xobu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

std::vector<unsigned char> workload()
{
    std::vector<unsigned char> bytes(0x10000);
    std::FILE *f = std::fopen(XOBU_M68000_WORKLOAD, "rb");
    if (!f) return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

const std::vector<unsigned char> program = workload();

void use_flat_memory()
{
    for (std::size_t i = 0; i < program.size(); i++) flatmem::poke8(offs_t(i), program[i]);
    flatmem::reset_cpu();
}

// A board of two CPUs, one for each core: the workload in ROM at 0, work RAM
// at 0xFF0000.
const mem_read_entry board_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x00ffff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry board_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x00ffff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_WRITE_END,
};
const mem_read_entry board_read32[] = {
    MEMORY_READ_START32,
    {0x000000, 0x00ffff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry board_write32[] = {
    MEMORY_WRITE_START32,
    {0x000000, 0x00ffff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_WRITE_END,
};
const RomModule board_rom[] = {ROM_END()};

bool board_start()
{
    static machine_driver drv{};
    static game_driver game{};
    static std::vector<data8_t> region(0x10000), region32(0x10000);
    for (std::size_t a = 0; a + 1 < program.size(); a += 2) {
        std::uint16_t w = std::uint16_t(program[a] << 8 | program[a + 1]);
        std::memcpy(&region[a], &w, 2);
    }
    // The 32-bit big-endian bus: the byte at a is at a ^ 3.
    for (std::size_t a = 0; a < program.size(); a++) region32[a ^ 3] = program[a];
    drv.cpu[0] = {CPU_M68000, 10000000, board_read, board_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    drv.cpu[1] = {CPU_M68020, 10000000, board_read32, board_write32, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    game.drv = &drv;
    game.rom = board_rom;
    game.name = "bench";
    Machine->drv = &drv;
    Machine->gamedrv = &game;
    Machine->regions[0] = {region.data(), region.size(), REGION_CPU1, 0};
    Machine->regions[1] = {region32.data(), region32.size(), REGION_CPU2, 0};
    cpu_init();
    return memory_init() == 1;
}

bool use_memory_system()
{
    static const bool started = board_start();   // once: the CPU table is filled at static initialisation
    if (!started) return false;
    cpu_set_active(0);
    memory_set_context(0);
    m68000_set_opcode_window_fn(nullptr);
    m68000_reset(nullptr);
    return true;
}

// Counts instructions through a trampoline in every jump-table entry.
m68000_handler real_table[65536];
long counted = 0;
std::uint32_t counting_handler(std::uint32_t op, std::uint32_t pc)
{
    counted++;
    return real_table[op](op, pc);
}

// The workload is a fixed loop: one counted run gives its mean cycles per
// instruction; the timed runs use the table as it is.
double cycles_per_instruction()
{
    use_flat_memory();
    std::copy(std::begin(m68000_jump_table), std::end(m68000_jump_table), real_table);
    std::fill(std::begin(m68000_jump_table), std::end(m68000_jump_table), &counting_handler);
    counted = 0;
    int cycles = m68000_execute(2000000);
    std::copy(std::begin(real_table), std::end(real_table), m68000_jump_table);
    return double(cycles) / double(counted);
}

double workload_cpi()
{
    static const double cpi = cycles_per_instruction();
    return cpi;
}

// The timed loops stand apart, so that a profiler can count what they run.
[[gnu::noinline]] long timed_first_core(benchmark::State &state)
{
    long cycles = 0;
    for (auto _ : state) cycles += m68000_execute(1000000);
    return cycles;
}

[[gnu::noinline]] long timed_c68k(benchmark::State &state)
{
    long cycles = 0;
    for (auto _ : state) cycles += m68k_execute(1000000);
    return cycles;
}

void run_workload(benchmark::State &state, double cpi)
{
    const long cycles = timed_first_core(state);
    double instructions = double(cycles) / cpi;
    state.counters["instructions/s"] = benchmark::Counter(instructions, benchmark::Counter::kIsRate);
    state.counters["instructions"] = instructions;
    state.counters["cycles/instruction"] = cpi;
    state.counters["emulated MHz"] = benchmark::Counter(double(cycles) / 1e6, benchmark::Counter::kIsRate);
}

void BM_m68000_workload(benchmark::State &state)
{
    if (program.size() <= 8) {
        state.SkipWithError("workload binary missing");
        return;
    }
    double cpi = workload_cpi();
    use_flat_memory();
    run_workload(state, cpi);
}
BENCHMARK(BM_m68000_workload)->Unit(benchmark::kMillisecond);

void BM_m68000_workload_memory_system(benchmark::State &state)
{
    if (program.size() <= 8) {
        state.SkipWithError("workload binary missing");
        return;
    }
    double cpi = workload_cpi();
    if (!use_memory_system()) {
        state.SkipWithError("machine not started");
        return;
    }
    run_workload(state, cpi);
}
BENCHMARK(BM_m68000_workload_memory_system)->Unit(benchmark::kMillisecond);

// The second core. Its cycles per instruction differ from the first core's
// (its own cycle tables, and per model), so each setting counts its own: the
// loop is fixed, a run of single steps gives the mean.
double c68k_cycles_per_instruction()
{
    const int n = 200000;
    long cycles = 0;
    for (int i = 0; i < n; i++) cycles += m68k_execute(1);
    m68k_reset();
    return double(cycles) / n;
}

bool c68k_flat(unsigned type)
{
    c68k_rig::start(type);
    for (std::size_t i = 0; i < program.size(); i++) flatmem::poke8(offs_t(i), program[i]);
    m68k_reset();
    return true;
}

bool c68k_memory_system(unsigned type)
{
    static const bool started = board_start();
    if (!started) return false;
    cpu_set_active(1);
    memory_set_context(1);
    m68k_set_opcode_window_fn(nullptr);
    m68k_active_memory = m68k_memory_a32;
    m68k_set_cpu_type(type);
    m68k_reset();
    return true;
}

void run_c68k(benchmark::State &state, bool (*setup)(unsigned), unsigned type)
{
    if (program.size() <= 8) {
        state.SkipWithError("workload binary missing");
        return;
    }
    if (!setup(type)) {
        state.SkipWithError("machine not started");
        return;
    }
    // Counted once per setting (the benchmark may call this several times).
    static std::map<std::pair<void *, unsigned>, double> counted_cpi;
    const auto key = std::make_pair(reinterpret_cast<void *>(setup), type);
    if (!counted_cpi.count(key)) counted_cpi[key] = c68k_cycles_per_instruction();
    const double cpi = counted_cpi[key];
    const long cycles = timed_c68k(state);
    const double instructions = double(cycles) / cpi;
    state.counters["instructions/s"] = benchmark::Counter(instructions, benchmark::Counter::kIsRate);
    state.counters["instructions"] = instructions;
    state.counters["cycles/instruction"] = cpi;
    state.counters["emulated MHz"] = benchmark::Counter(double(cycles) / 1e6, benchmark::Counter::kIsRate);
}

void BM_c68k_workload_68000(benchmark::State &state) { run_c68k(state, c68k_flat, 1); }
void BM_c68k_workload_68020(benchmark::State &state) { run_c68k(state, c68k_flat, 4); }
void BM_c68k_workload_memory_system_68000(benchmark::State &state) { run_c68k(state, c68k_memory_system, 1); }
void BM_c68k_workload_memory_system_68020(benchmark::State &state) { run_c68k(state, c68k_memory_system, 4); }
BENCHMARK(BM_c68k_workload_68000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_c68k_workload_68020)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_c68k_workload_memory_system_68000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_c68k_workload_memory_system_68020)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
