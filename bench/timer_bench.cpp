// The scheduler's own cost: picking a CPU, firing timers and accounting a
// slice, with cores that use up their slice at once; and setting and
// removing timers in a list of live ones.
#include "cpuintrf.h"
#include "memory.h"
#include "timer.h"
#include "xobu.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

machine_driver two_cpus()
{
    machine_driver drv{};
    drv.cpu[0].cpu_type = CPU_M68000;
    drv.cpu[0].cpu_clock = 10000000;
    drv.cpu[1].cpu_type = CPU_Z80;
    drv.cpu[1].cpu_clock = 4000000;
    drv.frames_per_second = 60;
    return drv;
}

void start(const machine_driver &drv)
{
    Machine->drv = &drv;
    cpu_init();
    for (int i = 0; i < cpu_get_total(); i++)
        timer_suspend_cpu(i, 0, SUSPEND_REASON_RESET);
}

// One step of the run loop's inner loop; range(0) periodic timers per frame.
void BM_ScheduleAndUpdate(benchmark::State &state)
{
    machine_driver drv = two_cpus();
    start(drv);
    timer_set_periodic(1.0 / (60.0 * state.range(0)), 0, nullptr);
    timer_set_oneshot(TIME_NEVER, 0, nullptr);
    for (auto _ : state) {
        int cpu, cycles;
        if (timer_schedule_cpu(&cpu, &cycles))
            timer_update_cpu(cpu, cycles);   // a core that uses up its slice at once
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleAndUpdate)->Arg(1)->Arg(262);

// A timer set and removed again among range(0) live timers.
void BM_SetAndRemove(benchmark::State &state)
{
    machine_driver drv = two_cpus();
    start(drv);
    for (int i = 0; i < state.range(0); i++)
        timer_set_oneshot(0.001 * (i + 1), 0, nullptr);
    double delay = 0;
    for (auto _ : state) {
        delay = delay > 0.05 ? 0 : delay + 0.0007;
        timer_remove(timer_set_oneshot(delay, 0, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetAndRemove)->Arg(4)->Arg(64);

} // namespace

BENCHMARK_MAIN();
