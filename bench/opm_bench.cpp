// The two FM engines' generators side by side: one chip, eight channels
// keyed across all eight algorithms with feedback, the LFO modulating
// amplitude and pitch, and noise on channel 7; at 44,100 Hz and at the
// chip's own rate (clock / 64), there with one channel keyed as well.
// Reports emulated samples per second and the multiple of real time.
#include "sound/opm.h"
#include "sound/opm_alt.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int CLOCK = 3579545;
constexpr int RATE = 44100;
constexpr int CHIP_RATE = CLOCK / 64;
constexpr int BLOCK = 735;   // one frame at 60 Hz

// The register script, played through a write function of either engine:
// the first `keyed` channels are set up and keyed on.
template <typename Write>
void busy_chip(Write w, bool noise, int keyed)
{
    for (int c = 0; c < keyed; c++) {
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

// The arguments: noise (0 or 1), keyed channels, output rate.
struct bench_case {
    bool noise;
    int keyed;
    int rate;
};
bench_case case_of(const benchmark::State &state)
{
    return {state.range(0) != 0, int(state.range(1)), int(state.range(2))};
}

void report(benchmark::State &state, int rate)
{
    double samples = static_cast<double>(state.iterations()) * BLOCK;
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(samples / rate, benchmark::Counter::kIsRate);
}

void cases(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"noise", "keyed", "rate"});
    b->Args({0, 8, RATE})->Args({1, 8, RATE});
    b->Args({0, 1, CHIP_RATE})->Args({0, 8, CHIP_RATE})->Args({1, 8, CHIP_RATE});
}

void BM_OPM_update(benchmark::State &state)
{
    const bench_case k = case_of(state);
    OPM_init(1, CLOCK, k.rate, nullptr, nullptr);
    busy_chip([](int r, int v) { OPM_write_register(0, r, v); }, k.noise, k.keyed);
    std::vector<int16_t> l(BLOCK), r(BLOCK);
    int16_t *b[2] = {l.data(), r.data()};
    for (auto _ : state) {
        OPM_update(0, b, BLOCK);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    report(state, k.rate);
    OPM_shutdown();
}
BENCHMARK(BM_OPM_update)->Apply(cases);

void BM_alt_update(benchmark::State &state)
{
    const bench_case k = case_of(state);
    alt_init(1, CLOCK, k.rate);
    busy_chip([](int r, int v) { alt_write_register(0, r, v); }, k.noise, k.keyed);
    std::vector<int16_t> l(BLOCK), r(BLOCK);
    int16_t *b[2] = {l.data(), r.data()};
    for (auto _ : state) {
        alt_update(0, b, BLOCK);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    report(state, k.rate);
    alt_shutdown();
}
BENCHMARK(BM_alt_update)->Apply(cases);

} // namespace

BENCHMARK_MAIN();
