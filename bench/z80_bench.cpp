// Speed of the Z80 interpreter on a fixed workload (z80_workload.h). Reports
// emulated T-states and instructions per second.
#include "z80_workload.h"

#include <benchmark/benchmark.h>

namespace {

using z80_workload::load_workload;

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
