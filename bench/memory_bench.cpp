// RAM reads and writes through the 68000's bus accessor (16-bit big-endian
// data, 24 address bits) against plain array accesses on the same memory.
#include "cpuintrf.h"
#include "driver.h"
#include "memory.h"
#include "xobu.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr offs_t ram_start = 0xff0000;
constexpr offs_t ram_words = 0x8000;

const mem_read_entry bench_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x0fffff, mem_rom},
    {ram_start, ram_start + 2 * ram_words - 1, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry bench_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x0fffff, mem_rom},
    {ram_start, ram_start + 2 * ram_words - 1, mem_ram},
    MEMORY_WRITE_END,
};
const RomModule bench_rom[] = {ROM_END()};

// A one-CPU 68000 machine whose RAM lies beyond its region, as on the boards
// this build runs; returns the host memory behind the RAM.
data16_t *machine_start()
{
    static machine_driver drv{};
    static game_driver game{};
    static std::vector<data8_t> region(0x100000);
    drv.cpu[0] = {CPU_M68000, 10000000, bench_read, bench_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    game.drv = &drv;
    game.rom = bench_rom;
    Machine->drv = &drv;
    Machine->gamedrv = &game;
    Machine->regions[0] = {region.data(), region.size(), REGION_CPU1, 0};
    cpu_init();
    if (!memory_init())
        return nullptr;
    memory_set_context(0);
    return static_cast<data16_t *>(memory_find_base(0, ram_start));
}

// Started on first use: the CPU table is filled during static initialisation.
data16_t *bench_ram()
{
    static data16_t *const ram = machine_start();
    return ram;
}

void BM_AccessorReadWord(benchmark::State &state)
{
    bench_ram();
    for (auto _ : state)
        for (offs_t i = 0; i < ram_words; i++)
            benchmark::DoNotOptimize(cpu_readmem_d16be_a24_word(ram_start + 2 * i));
    state.SetItemsProcessed(state.iterations() * ram_words);
}

void BM_ArrayReadWord(benchmark::State &state)
{
    const data16_t *ram = bench_ram();
    for (auto _ : state)
        for (offs_t i = 0; i < ram_words; i++)
            benchmark::DoNotOptimize(ram[i]);
    state.SetItemsProcessed(state.iterations() * ram_words);
}

void BM_AccessorReadByte(benchmark::State &state)
{
    bench_ram();
    for (auto _ : state)
        for (offs_t i = 0; i < 2 * ram_words; i++)
            benchmark::DoNotOptimize(cpu_readmem_d16be_a24(ram_start + i));
    state.SetItemsProcessed(state.iterations() * 2 * ram_words);
}

void BM_ArrayReadByte(benchmark::State &state)
{
    const data8_t *bytes = reinterpret_cast<const data8_t *>(bench_ram());
    for (auto _ : state)
        for (offs_t i = 0; i < 2 * ram_words; i++)
            benchmark::DoNotOptimize(bytes[i ^ 1]);
    state.SetItemsProcessed(state.iterations() * 2 * ram_words);
}

void BM_AccessorWriteWord(benchmark::State &state)
{
    bench_ram();
    for (auto _ : state) {
        for (offs_t i = 0; i < ram_words; i++)
            cpu_writemem_d16be_a24_word(ram_start + 2 * i, data16_t(i));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ram_words);
}

void BM_ArrayWriteWord(benchmark::State &state)
{
    data16_t *ram = bench_ram();
    for (auto _ : state) {
        for (offs_t i = 0; i < ram_words; i++) {
            ram[i] = data16_t(i);
            benchmark::ClobberMemory();   // one store per element, as a CPU core makes them
        }
    }
    state.SetItemsProcessed(state.iterations() * ram_words);
}

} // namespace

BENCHMARK(BM_AccessorReadWord);
BENCHMARK(BM_ArrayReadWord);
BENCHMARK(BM_AccessorReadByte);
BENCHMARK(BM_ArrayReadByte);
BENCHMARK(BM_AccessorWriteWord);
BENCHMARK(BM_ArrayWriteWord);
BENCHMARK_MAIN();
