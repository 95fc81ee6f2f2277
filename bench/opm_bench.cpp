// The two FM engines' generators side by side: one chip, eight channels
// keyed across all eight algorithms with feedback, the LFO modulating
// amplitude and pitch, and noise on channel 7. Reports emulated samples per
// second and the multiple of real time at 44,100 Hz.
#include "sound/opm.h"
#include "sound/opm_alt.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int CLOCK = 3579545;
constexpr int RATE = 44100;
constexpr int BLOCK = 735;   // one frame at 60 Hz

// The register script, played through a write function of either engine.
template <typename Write>
void busy_chip(Write w, bool noise)
{
    for (int c = 0; c < 8; c++) {
        w(0x20 + c, 0xc0 | ((c & 7) << 3) | c);   // algorithm c, feedback c
        w(0x28 + c, 0x2a + 0x08 * c);
        w(0x30 + c, (c * 7) << 2);
        w(0x38 + c, ((c & 7) << 4) | (c & 3));     // PMS and AMS
        for (int s = 0; s < 4; s++) {
            int r = 8 * s + c;
            w(0x40 + r, ((s & 3) << 4) | (s + 1));
            w(0x60 + r, s == 3 ? 0x08 : 0x20);
            w(0x80 + r, 0x1c);
            w(0xa0 + r, 0x85);
            w(0xc0 + r, (s & 3) << 6);   // DT2, no second decay: the tones hold
            w(0xe0 + r, 0x27);
        }
        w(0x08, 0x78 | c);
    }
    w(0x18, 0xc8);
    w(0x19, 0x40);
    w(0x19, 0xa0);
    w(0x1b, 0x02);
    if (noise)
        w(0x0f, 0x8c);
}

void report(benchmark::State &state)
{
    double samples = static_cast<double>(state.iterations()) * BLOCK;
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(samples / RATE, benchmark::Counter::kIsRate);
}

void BM_OPM_update(benchmark::State &state)
{
    OPM_init(1, CLOCK, RATE, nullptr, nullptr);
    busy_chip([](int r, int v) { OPM_write_register(0, r, v); }, state.range(0) != 0);
    std::vector<int16_t> l(BLOCK), r(BLOCK);
    int16_t *b[2] = {l.data(), r.data()};
    for (auto _ : state) {
        OPM_update(0, b, BLOCK);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    report(state);
    OPM_shutdown();
}
BENCHMARK(BM_OPM_update)->Arg(0)->Arg(1);

void BM_alt_update(benchmark::State &state)
{
    alt_init(1, CLOCK, RATE);
    busy_chip([](int r, int v) { alt_write_register(0, r, v); }, state.range(0) != 0);
    std::vector<int16_t> l(BLOCK), r(BLOCK);
    int16_t *b[2] = {l.data(), r.data()};
    for (auto _ : state) {
        alt_update(0, b, BLOCK);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    report(state);
    alt_shutdown();
}
BENCHMARK(BM_alt_update)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
