// The sample-playing chips' generators at 44,100 Hz, one 60 Hz frame per
// iteration: the ADPCM voices (four of a chip playing long samples at 7576
// Hz, and the same voices silent) and the QSound chip with all 16 channels
// keyed at different pitches. Reports samples per second and the multiple of
// real time.
#include "common.h"
#include "driver.h"
#include "romload.h"
#include "sound/adpcm.h"
#include "sound/mixer.h"
#include "sound/qsound.h"
#include "sound/streams.h"
#include "xobu.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr int BLOCK = 735;
constexpr std::size_t ROM = 0x100000;

machine_driver drv;

void machine_up()
{
    drv.frames_per_second = 60.0f;
    Machine->drv = &drv;
    Machine->sample_rate = RATE;
    release_memory_region(REGION_SOUND1);
    allocate_memory_region(REGION_SOUND1, ROM, 0);
    unsigned char *rom = memory_region(REGION_SOUND1);
    unsigned seed = 1;
    for (std::size_t i = 0; i < ROM; i++) {
        seed = seed * 1103515245 + 12345;
        rom[i] = static_cast<unsigned char>(seed >> 16);
    }
    mixer_start();
    stream_init();
}

void machine_down()
{
    stream_shutdown();
    mixer_stop();
    release_memory_region(REGION_SOUND1);
}

void report(benchmark::State &state, int streams)
{
    double samples = static_cast<double>(state.iterations()) * BLOCK;
    state.counters["samples/s"] = benchmark::Counter(samples * streams, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(samples / RATE, benchmark::Counter::kIsRate);
}

// Four voices of one chip; range(0) 1 plays, 0 leaves them silent.
void BM_adpcm_voices(benchmark::State &state)
{
    machine_up();
    unsigned char *rom = memory_region(REGION_SOUND1);
    // Sample n runs from 0x1000 + n x 0xF000 for 0xF000 bytes: 16 s each.
    for (int n = 0; n < 4; n++) {
        int start = 0x1000 + n * 0xf000, end = start + 0xf000 - 1;
        unsigned char *e = rom + 8 * (n + 1);
        e[0] = start >> 16, e[1] = start >> 8, e[2] = start;
        e[3] = end >> 16, e[4] = end >> 8, e[5] = end;
    }
    okim6295_interface intf{1, {7576}, {REGION_SOUND1}, {100}};
    machine_sound slot{SOUND_OKIM6295, &intf};
    OKIM6295_sh_start(&slot);
    std::vector<std::int16_t> out(BLOCK);
    auto restart = [] {
        for (int v = 0; v < 4; v++) {
            OKIM6295_data_w(0, 0x80 | (v + 1));
            OKIM6295_data_w(0, 0x10 << v);
        }
    };
    if (state.range(0))
        restart();
    long frames = 0;
    for (auto _ : state) {
        for (int v = 0; v < 4; v++)
            adpcm_update(v, out.data(), BLOCK);
        benchmark::DoNotOptimize(out.data());
        if (state.range(0) && ++frames % 900 == 0)
            restart();
    }
    report(state, 4);
    machine_down();
}
BENCHMARK(BM_adpcm_voices)->Arg(1)->Arg(0);

void BM_qsound_update(benchmark::State &state)
{
    machine_up();
    qsound_interface intf{4000000, REGION_SOUND1, {100, 100}};
    machine_sound slot{SOUND_QSOUND, &intf};
    QSound_sh_start(&slot);
    for (int ch = 0; ch < 16; ch++) {
        QSound_set_command(((ch - 1) & 15) * 8, ch & 7);   // bank
        QSound_set_command(ch * 8 + 1, 0);
        QSound_set_command(ch * 8 + 2, 0x1000 + ch * 0x123);
        QSound_set_command(ch * 8 + 4, 0x8000);
        QSound_set_command(ch * 8 + 5, 0xfff0);
        QSound_set_command(0x80 + ch, 0x10 + 2 * ch);
        QSound_set_command(ch * 8 + 6, 0x2000);
    }
    std::vector<std::int16_t> l(BLOCK), r(BLOCK);
    std::int16_t *b[2] = {l.data(), r.data()};
    for (auto _ : state) {
        QSound_update(0, b, BLOCK);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    report(state, 2);
    machine_down();
}
BENCHMARK(BM_qsound_update);

} // namespace

BENCHMARK_MAIN();
