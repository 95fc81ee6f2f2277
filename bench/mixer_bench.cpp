// The mixer's cost for one frame at 44,100 Hz and 60 fps: 16 stream channels
// at the output rate (the plain equal-rate path), and 4 sample channels at
// 8 kHz through the resampling low-pass. Reported as output samples per
// second per channel ("samples/s") and as a multiple of the real-time need
// of 44,100 samples a second per channel ("x_realtime"); the equal-rate
// frame also in bytes of source per second, beside memcpy of as many bytes.
#include "dos/config.h"
#include "dos/sound.h"
#include "driver.h"
#include "sound/mixer.h"
#include "xobu.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int rate = 44100;

// The platform takes each frame and asks for 735 samples again.
int fixed_count(int) { return 735; }
int next_frame(std::int16_t *) { return 735; }
void no_stop() {}
const audio_stream_hooks fixed_platform = {fixed_count, next_frame, no_stop};

struct mixer_scope {
    machine_driver drv{};
    mixer_scope(int resamplefilter)
    {
        drv.frames_per_second = 60;
        Machine->drv = &drv;
        Machine->sample_rate = rate;
        options.resamplefilter = resamplefilter;
        audio_stream_fake = &fixed_platform;
        mixer_start();
    }
    ~mixer_scope()
    {
        mixer_stop();
        audio_stream_fake = nullptr;
        options.resamplefilter = 0;
    }
};

void report(benchmark::State &state, std::int64_t output_per_iteration)
{
    double per_channel = double(output_per_iteration) * double(state.iterations());
    state.counters["samples/s"] = benchmark::Counter(per_channel, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(per_channel / rate, benchmark::Counter::kIsRate);
}

void BM_SixteenEqualRateStreams(benchmark::State &state)
{
    mixer_scope scope(0);
    std::vector<std::int16_t> source(1000);
    for (std::size_t i = 0; i < source.size(); i++)
        source[i] = std::int16_t(10000 * std::sin(i * 0.05));
    for (int i = 0; i < 16; i++)
        mixer_allocate_channel(50);
    std::int64_t output = 0;
    for (auto _ : state) {
        int frame = mixer_samples_this_frame();
        for (int ch = 0; ch < 16; ch++)
            mixer_play_stream_buffer(ch, source.data(), mixer_need_samples(ch, rate) * 2, rate);
        mixer_update_frame();
        output += frame;
    }
    report(state, output / std::int64_t(state.iterations()));
    state.SetBytesProcessed(std::int64_t(output) * 16 * 2);
}
BENCHMARK(BM_SixteenEqualRateStreams);

void BM_MemcpyOfAsManyBytes(benchmark::State &state)
{
    std::vector<char> from(735 * 2 * 16), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(from.size()));
}
BENCHMARK(BM_MemcpyOfAsManyBytes);

void BM_FourFilteredSampleChannels(benchmark::State &state)
{
    mixer_scope scope(1);
    std::vector<std::int8_t> data(8000);
    for (std::size_t i = 0; i < data.size(); i++)
        data[i] = std::int8_t(100 * std::sin(i * 0.3));
    for (int i = 0; i < 4; i++) {
        int ch = mixer_allocate_channel(50);
        mixer_play_sample(ch, data.data(), int(data.size()), 8000, 1);
    }
    std::int64_t output = 0;
    for (auto _ : state) {
        output += mixer_samples_this_frame();
        mixer_update_frame();
    }
    report(state, output / std::int64_t(state.iterations()));
}
BENCHMARK(BM_FourFilteredSampleChannels);

} // namespace

BENCHMARK_MAIN();
