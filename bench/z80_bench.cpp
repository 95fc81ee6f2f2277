// Speed of the Z80 interpreter on a fixed workload: a loop of loads, stores,
// 8- and 16-bit arithmetic, indexed and bit operations, a call, relative and
// absolute jumps, running from a flat 64 KB memory. Reports emulated T-states
// and instructions per second.
#include "cpu/z80/z80.h"
#include "cpu/z80/z80_flat.h"

#include <benchmark/benchmark.h>

namespace {

// The workload (z80asm source):
//         org 0
//         ld sp,0xf000
// pass:   ld hl,0x8000
//         ld de,0x9000
//         ld b,0
// inner:  ld a,(hl)
//         add a,b
//         ld (de),a
//         inc hl
//         inc de
//         xor c
//         ld c,a
//         and 0x0f
//         jr z,skip
//         call sub
// skip:   djnz inner
//         ld ix,0x8000
//         ld a,(ix+5)
//         rlca
//         ld (ix+6),a
//         push hl
//         or a
//         sbc hl,de
//         pop hl
//         ld iy,0x9100
//         ld (iy+0),l
//         bit 3,(iy+0)
//         jp pass
// sub:    inc a
//         rra
//         ex de,hl
//         ex de,hl
//         ret
const data8_t workload[] = {
    0x31, 0x00, 0xf0, 0x21, 0x00, 0x80, 0x11, 0x00, 0x90, 0x06, 0x00, 0x7e,
    0x80, 0x12, 0x23, 0x13, 0xa9, 0x4f, 0xe6, 0x0f, 0x28, 0x03, 0xcd, 0x39,
    0x00, 0x10, 0xf0, 0xdd, 0x21, 0x00, 0x80, 0xdd, 0x7e, 0x05, 0x07, 0xdd,
    0x77, 0x06, 0xe5, 0xb7, 0xed, 0x52, 0xe1, 0xfd, 0x21, 0x00, 0x91, 0xfd,
    0x75, 0x00, 0xfd, 0xcb, 0x00, 0x5e, 0xc3, 0x03, 0x00, 0x3c, 0x1f, 0xeb,
    0xeb, 0xc9,
};

void load_workload()
{
    z80_reset(nullptr);
    z80_flat::install();
    for (unsigned i = 0; i < sizeof workload; i++)
        z80_flat::ram[i] = workload[i];
    for (unsigned i = 0; i < 0x100; i++)
        z80_flat::ram[0x8000 + i] = data8_t(i * 37 + 11);
}

// Average T-states per instruction of the workload, found by running it one
// instruction at a time (execute with a budget of 1 runs exactly one).
double measure_cycles_per_instruction()
{
    load_workload();
    long long cycles = 0;
    constexpr int steps = 200000;
    for (int i = 0; i < steps; i++)
        cycles += z80_execute(1);
    return double(cycles) / steps;
}

void BM_z80_workload(benchmark::State &state)
{
    static const double cpi = measure_cycles_per_instruction();
    load_workload();
    const int slice = int(state.range(0));
    long long cycles = 0;
    for (auto _ : state)
        cycles += z80_execute(slice);
    state.counters["T-states/s"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
    state.counters["instructions/s"] = benchmark::Counter(double(cycles) / cpi, benchmark::Counter::kIsRate);
    state.counters["T-states/instruction"] = cpi;
}

}  // namespace

// A slice of 8 MHz / 60 frames.
BENCHMARK(BM_z80_workload)->Arg(133333);

BENCHMARK_MAIN();
