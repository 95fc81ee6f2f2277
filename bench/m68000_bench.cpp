// The 68000 core on a fixed workload (m68000_workload.s, assembled at build
// time): once on a flat memory, which measures the core alone, and once from
// a ROM region through the memory system, as a game's program runs. Reports
// emulated instructions per second.
#include "cpu/m68000/flatmem.h"
#include "cpuintrf.h"
#include "driver.h"
#include "memory.h"
#include "romload.h"
#include "xobu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// A one-CPU board: the workload in ROM at 0, work RAM at 0xFF0000.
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
const RomModule board_rom[] = {ROM_END()};

bool board_start()
{
    static machine_driver drv{};
    static game_driver game{};
    static std::vector<data8_t> region(0x10000);
    for (std::size_t a = 0; a + 1 < program.size(); a += 2) {
        std::uint16_t w = std::uint16_t(program[a] << 8 | program[a + 1]);
        std::memcpy(&region[a], &w, 2);
    }
    drv.cpu[0] = {CPU_M68000, 10000000, board_read, board_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    game.drv = &drv;
    game.rom = board_rom;
    game.name = "bench";
    Machine->drv = &drv;
    Machine->gamedrv = &game;
    Machine->regions[0] = {region.data(), region.size(), REGION_CPU1, 0};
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
void counting_handler(std::uint32_t op)
{
    counted++;
    real_table[op](op);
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

void run_workload(benchmark::State &state, double cpi)
{
    long cycles = 0;
    for (auto _ : state) cycles += m68000_execute(1000000);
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

}   // namespace

BENCHMARK_MAIN();
