/*
 * Generates sound streams into one 16-bit buffer per mixer channel and hands the buffers to the
 * mixer once a frame. The mixer's channel number is also the index into slots, and a joined group
 * keeps its callback and channel count on its first slot. Within a frame stream_update may
 * generate some samples early and advance buffer_pos; stream_update_frame then generates the rest,
 * resets the position, filters and plays. stream_init clears the slots, so it must come before any
 * stream is created. A slot without a buffer counts as unused.
 */
#include "sound/streams.h"

#include "osd_log.h"
#include "sndintrf.h"
#include "sound/mixer.h"
#include "xobu.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

struct stream_slot {
    int joined = 1;   // channels filled by one callback, on the group's first slot
    std::unique_ptr<std::int16_t[]> buffer;
    int sample_rate = 0;
    int buffer_pos = 0;           // samples generated for the current frame
    int usec_per_sample = 0;
    int param = 0;
    stream_callback callback = nullptr;
    stream_multi_callback callback_multi = nullptr;
    int r1 = 0, r2 = 0, r3 = 0, c = 0;   // RC filter; c 0 = none
    int last_filtered = 0;
};

stream_slot slots[MAX_STREAM_CHANNELS];
// Set once and not cleared by stream_init, so the message appears at most once per run.
bool clamp_logged = false;

bool valid(int channel) { return channel >= 0 && channel < MAX_STREAM_CHANNELS; }

// The count, bounded by the room left in every channel of the group.
int bounded(int first, int count)
{
    for (int i = 0; i < slots[first].joined; i++) {
        int room = STREAM_BUFFER_SAMPLES - slots[first + i].buffer_pos;
        if (count > room) {
            if (!clamp_logged) {
                log_printf("stream %d: %d samples asked for a frame, %d fit\n", first + i, count, room);
                clamp_logged = true;
            }
            // The loop goes on with the lowered count, so the channel with the least room decides
            // for the group. The result can be zero or negative, which the callers check.
            count = room;
        }
    }
    return count;
}

// Generates count samples for the group that starts at `first`, after
// each channel's samples so far; false for a slot that is no group's first
// channel (it has no callback of its own).
bool generate(int first, int count)
{
    stream_slot &s = slots[first];
    if (s.callback) {
        s.callback(s.param, s.buffer.get() + s.buffer_pos, count);
        return true;
    }
    if (s.callback_multi) {
        std::int16_t *out[MAX_STREAM_CHANNELS];
        // Each pointer starts after the samples the channel already holds, so the callback writes
        // from index 0.
        for (int i = 0; i < s.joined; i++)
            out[i] = slots[first + i].buffer.get() + slots[first + i].buffer_pos;
        s.callback_multi(s.param, out, count);
        return true;
    }
    return false;
}

// Truncated to whole microseconds: 44100 Hz gives 22.
int usec_per_sample(int rate) { return rate ? 1000000 / rate : 0; }

// The board's RC low-pass over the first n samples, starting from the last
// filtered sample of the previous frame.
void apply_rc_filter(stream_slot &s, int n)
{
    // With no samples there is no y[n - 1] to remember, and last_filtered keeps its value for the
    // next frame.
    if (n <= 0)
        return;
    // R1 in parallel with R2 + R3: 1000, 500 and 500 give 500. C is in picofarads, and k is the
    // share of the previous output that is kept, as a fraction of 65536.
    double r = double(s.r1) * (s.r2 + s.r3) / (s.r1 + s.r2 + s.r3);
    float cf = float(s.c * 1e-12);
    std::int64_t k = std::int64_t(std::exp(-1 / (r * cf) / s.sample_rate) * 65536);
    std::int16_t *y = s.buffer.get();
    y[0] = std::int16_t(y[0] + (s.last_filtered - y[0]) * k / 65536);
    // Works in place and must run forward, since y[i - 1] has to be filtered already. With k =
    // 32768, a previous output of 0 and an input of 1000 give 500.
    for (int i = 1; i < n; i++)
        y[i] = std::int16_t(y[i] + (y[i - 1] - y[i]) * k / 65536);
    s.last_filtered = y[n - 1];
}

} // namespace

int stream_init()
{
    // Assigning a fresh slot also frees a buffer left from before.
    for (stream_slot &s : slots)
        s = stream_slot();
    return 0;
}

void stream_shutdown()
{
    for (stream_slot &s : slots)
        s.buffer.reset();
}

static bool setup_slot(int channel, int sample_rate)
{
    stream_slot &s = slots[channel];
    // The buffer has a fixed size whatever the rate, and starts zeroed.
    s.buffer.reset(new (std::nothrow) std::int16_t[STREAM_BUFFER_SAMPLES]());
    if (!s.buffer)
        return false;
    s.sample_rate = sample_rate;
    s.buffer_pos = 0;
    s.usec_per_sample = usec_per_sample(sample_rate);
    // Creating a stream clears its filter, so stream_set_rc_filter takes effect only when called
    // afterwards.
    s.r1 = s.r2 = s.r3 = s.c = 0;
    s.last_filtered = 0;
    return true;
}

int stream_create(const char *name, int mixing_level, int sample_rate, int param, stream_callback callback)
{
    int channel = mixer_allocate_channel(mixing_level);
    stream_slot &s = slots[channel];
    s.joined = 1;
    mixer_set_name(channel, name);
    if (!setup_slot(channel, sample_rate))
        return -1;
    s.param = param;
    s.callback = callback;
    s.callback_multi = nullptr;
    return channel;
}

int stream_create_multi(int count, const char *const *names, const int *mixing_levels, int sample_rate,
                        int param, stream_multi_callback callback)
{
    if (count < 1)
        return -1;
    int channel = mixer_allocate_channels(count, mixing_levels);
    // stream_update_frame steps through the slots by this count, which makes it pass over the
    // other channels of the group.
    slots[channel].joined = count;
    for (int i = 0; i < count; i++) {
        mixer_set_name(channel + i, names[i]);
        if (!setup_slot(channel + i, sample_rate))
            return -1;
    }
    slots[channel].param = param;
    // generate tries the single callback first, so one left here would be called instead of the
    // group's.
    slots[channel].callback = nullptr;
    slots[channel].callback_multi = callback;
    return channel;
}

int stream_get_sample_rate(int channel)
{
    return valid(channel) && slots[channel].buffer ? slots[channel].sample_rate : 0;
}

void stream_set_rc_filter(int channel, int R1, int R2, int R3, int C)
{
    if (!valid(channel))
        return;
    stream_slot &s = slots[channel];
    s.r1 = R1;
    s.r2 = R2;
    s.r3 = R3;
    s.c = C;
}

// Brings a stream forward within the frame. The channel must be the first of its group; for
// another one generate returns false and no position moves.
void stream_update(int channel, int min_interval)
{
    if (Machine->sample_rate == 0 || !valid(channel) || !slots[channel].buffer)
        return;
    stream_slot &s = slots[channel];
    int target = sound_scale_buffer_position(mixer_need_samples(channel, s.sample_rate));
    int count = target - s.buffer_pos;
    // The interval is in microseconds and must be exceeded: at 44100 Hz and an interval of 100, 4
    // samples (88) wait and 5 (110) are generated.
    if (std::int64_t(count) * s.usec_per_sample > min_interval) {
        count = bounded(channel, count);
        if (count > 0 && generate(channel, count))
            for (int i = 0; i < s.joined; i++)
                slots[channel + i].buffer_pos += count;
    }
}

void stream_update_frame()
{
    if (Machine->sample_rate == 0)
        return;
    for (int channel = 0; channel < MAX_STREAM_CHANNELS; channel += slots[channel].joined) {
        stream_slot &s = slots[channel];
        if (!s.buffer)
            continue;
        int need = mixer_need_samples(channel, s.sample_rate);
        // Only what earlier updates left over is generated: a need of 735 with 300 done asks for
        // 435.
        int count = bounded(channel, need - s.buffer_pos);
        if (count <= 0 || !generate(channel, count))
            count = 0;
        int filled = s.buffer_pos + count;
        for (int i = 0; i < s.joined; i++) {
            stream_slot &c = slots[channel + i];
            // The position goes back to 0 only after generating, because bounded and generate both
            // work from the old one.
            c.buffer_pos = 0;
            // The filter runs over the whole frame, catch-ups included.
            if (c.c != 0)
                apply_rc_filter(c, filled);
        }
    }
    // Playing is a second pass, begun once the first has finished generating and filtering the
    // streams.
    for (int channel = 0; channel < MAX_STREAM_CHANNELS; channel += slots[channel].joined) {
        stream_slot &s = slots[channel];
        if (!s.buffer)
            continue;
        for (int i = 0; i < s.joined; i++) {
            if (!slots[channel + i].buffer)
                continue;
            int need = mixer_need_samples(channel + i, s.sample_rate);
            if (need > STREAM_BUFFER_SAMPLES)
                need = STREAM_BUFFER_SAMPLES;
            // The length is in bytes, two per sample.
            mixer_play_stream_buffer(channel + i, slots[channel + i].buffer.get(), need * 2, s.sample_rate);
        }
    }
}
