/*
 * Adds up the channels in two 32-bit rings and once per frame clamps the sum to 16 bits for the
 * platform. Sample channels are mixed lazily: a call that changes one first mixes it up to "now"
 * with the old settings, and mixer_update_frame mixes what is left of the frame. Stream channels
 * are filled by mixer_play_stream_buffer and may run ahead into the next frame. A channel's write
 * position is accum_base plus its samples_available. mixer_start has to run before channels are
 * allocated, because it clears them all.
 */
#include "sound/mixer.h"

#include "osd_options.h"
#include "osd_file.h"
#include "osd_log.h"
#include "osd_sound.h"
#include "sndintrf.h"
#include "sound/filter.h"
#include "xobu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A channel is either a stream or a sample player; the data pointers, looping and playing fields
// serve only the latter.
struct mixer_channel {
    char name[40];
    int left_volume, right_volume;   // 0-100
    int gain;                        // left shift of the volume, 0-3
    // Selects the ring or rings written to: left, right, or both for any other value.
    int pan;
    int mixing_level;
    int default_mixing_level;
    int config_mixing_level, config_default_mixing_level;
    int samples_available;   // output samples mixed for this frame
    int frac;                // 16.16 position fraction of the plain resampler
    // A signed error term between the two rates; unlike frac it counts in Hz, not in 16.16.
    int pivot;               // phase of the filtered resampler
    int step;                // 16.16 source step per output sample
    unsigned from_frequency, to_frequency;
    std::unique_ptr<filter> lowpass;
    std::unique_ptr<filter_state> left_history, right_history;
    // Asks the next mixer_set_resample to empty the histories if the channel has a filter.
    int history_reset;
    int is_stream, is_playing, is_looping, is_16bit;
    // Byte pointers for both widths. The data is not copied, so the caller must keep it in place
    // while the sample plays.
    const std::uint8_t *data_start, *data_end, *data_current;
};

mixer_channel channels[MIXER_MAX_CHANNELS];
int first_free_channel;
unsigned char config_default_mixing_level[MIXER_MAX_CHANNELS];
unsigned char config_mixing_level[MIXER_MAX_CHANNELS];
int config_invalid;
int is_stereo;
// Ring index of the current frame's first sample.
unsigned accum_base;
std::int32_t left_accum[ACCUMULATOR_SAMPLES];
std::int32_t right_accum[ACCUMULATOR_SAMPLES];
std::int16_t mix_buffer[ACCUMULATOR_SAMPLES * 2];
int samples_this_frame;
int sound_enabled;
// As many zeros as the 31 taps asked for in mixer_set_resample, enough to push every real sample
// out of a history.
const std::int8_t zero_samples[31] = {};
bool frame_clamp_logged;

bool valid(int channel) { return channel >= 0 && channel < MIXER_MAX_CHANNELS; }

// A frame count from the platform, within what the rings and the output
// buffer hold.
int bounded_frame(int count)
{
    if (count >= 0 && count <= MIXER_MAX_FRAME_SAMPLES)
        return count;
    if (!frame_clamp_logged) {
        log_printf("mixer: a frame of %d samples, %d kept\n", count, MIXER_MAX_FRAME_SAMPLES);
        frame_clamp_logged = true;
    }
    return count < 0 ? 0 : MIXER_MAX_FRAME_SAMPLES;
}

// Full level and full side volume give 100 * 100 * 256 / 10000 = 256, which is unity; level 50
// gives 128, and a gain of 1 brings that back to 256.
unsigned effective_volume(const mixer_channel &ch, int side_volume)
{
    if (!sound_enabled)
        return 0;
    return (unsigned(ch.mixing_level * side_volume * 256) << ch.gain) / 10000;
}

// How one source width enters the rings: the plain paths add s * volume
// scaled to 16 bits; the filtered paths push the same value into the history.
template <typename S> struct source;
template <> struct source<std::int16_t> {
    // Volume 256 returns the sample unchanged.
    static std::int32_t plain(std::int16_t s, int volume) { return (s * volume) >> 8; }
    // The division rounds towards 0, where the shift rounds down: -1 at volume 128 is pushed as 0
    // but mixed plainly as -1.
    static std::int32_t pushed(std::int16_t s, int volume) { return s * volume / 256; }
};
template <> struct source<std::int8_t> {
    // No shift back: at volume 256 the product itself widens 8 bits to 16.
    static std::int32_t plain(std::int8_t s, int volume) { return s * volume; }
    static std::int32_t pushed(std::int8_t s, int volume) { return s * volume; }
};

// Mixes one block of `count` source samples from `cursor` into the ring,
// writing at most `limit` output samples from the channel's position in the
// frame; returns the samples written and leaves the cursor after the source
// samples consumed. Every path (source width, plain or filtered) comes from
// this one definition.
template <typename S, bool Filtered>
int mix_block(mixer_channel &ch, filter_state *history, int volume, std::int32_t *ring, int limit,
              const S *&cursor, int count)
{
    if (count <= 0 || limit <= 0)
        return 0;
    // The mask wraps the position, so a block may begin near the ring's end and continue at its
    // start.
    unsigned pos = (accum_base + unsigned(ch.samples_available)) & ACCUMULATOR_MASK;
    int written = 0;
    if constexpr (!Filtered) {
        if (ch.from_frequency == ch.to_frequency) {
            // Equal rates: runs of four within the ring's contiguous part.
            int n = std::min(limit, count);
            const S *src = cursor;
            for (int left = n; left > 0;) {
                int run = std::min(left, int(ACCUMULATOR_SAMPLES - pos));
                std::int32_t *dst = ring + pos;
                int i = 0;
                // The run was cut at the ring's end, so these writes need no wrap of their own.
                for (; i + 4 <= run; i += 4) {
                    dst[i] += source<S>::plain(src[i], volume);
                    dst[i + 1] += source<S>::plain(src[i + 1], volume);
                    dst[i + 2] += source<S>::plain(src[i + 2], volume);
                    dst[i + 3] += source<S>::plain(src[i + 3], volume);
                }
                for (; i < run; i++)
                    dst[i] += source<S>::plain(src[i], volume);
                src += run;
                left -= run;
                pos = (pos + unsigned(run)) & ACCUMULATOR_MASK;
            }
            cursor += n;
            return n;
        }
        // Different rates: step through the source in 16.16; an overshoot
        // past the block's end is kept in the fraction for the next block.
        long idx = ch.frac >> 16;
        int frac = ch.frac & 0xffff;
        while (idx < count && written < limit) {
            ring[pos] += source<S>::plain(cursor[idx], volume);
            pos = (pos + 1) & ACCUMULATOR_MASK;
            written++;
            // From 22050 to 44100 Hz the step is 0x8000, so the index moves on every second
            // output.
            frac += ch.step;
            idx += frac >> 16;
            frac &= 0xffff;
        }
        // With a step of 2.0 and 3 source samples the index goes 0, 2, 4: the cursor stops at 3
        // and the fraction keeps 0x10000, so the next block begins at its sample 1.
        if (idx > count) {
            frac += int(idx - count) << 16;
            idx = count;
        }
        ch.frac = frac;
        cursor += idx;
        return written;
    } else {
        const filter *f = ch.lowpass.get();
        // Signed copies, because the pivot falls below 0 and must be compared as a signed number.
        const int from = int(ch.from_frequency), to = int(ch.to_frequency);
        int pivot = ch.pivot;
        int idx = 0;
        // Going up in rate, each output pushes one sample, and a source sample is pushed again
        // until the pivot passes 0. From 1 to 2 starting at pivot 0, the first sample is pushed
        // once and the following ones twice each. The filter therefore runs at the output rate.
        if (from < to) {
            while (idx < count && written < limit) {
                filter_insert(f, history, source<S>::pushed(cursor[idx], volume));
                pivot += from;
                if (pivot > 0) {
                    pivot -= to;
                    idx++;
                }
                ring[pos] += filter_compute(f, history);
                pos = (pos + 1) & ACCUMULATOR_MASK;
                written++;
            }
        } else {
            // Going down in rate, every source sample enters the history but an output is computed
            // only when the pivot falls below 0: from 2 to 1, on every second sample. The filter
            // here runs at the source rate.
            while (idx < count && written < limit) {
                filter_insert(f, history, source<S>::pushed(cursor[idx], volume));
                idx++;
                pivot -= to;
                if (pivot < 0) {
                    pivot += from;
                    ring[pos] += filter_compute(f, history);
                    pos = (pos + 1) & ACCUMULATOR_MASK;
                    written++;
                }
            }
        }
        ch.pivot = pivot;
        cursor += idx;
        return written;
    }
}

template <typename S>
int mix_side(mixer_channel &ch, filter_state *history, int volume, std::int32_t *ring, int limit,
             const S *&cursor, int count)
{
    // The filtered path needs both the taps and a history; lacking either, the channel is
    // resampled plainly.
    if (ch.lowpass && history)
        return mix_block<S, true>(ch, history, volume, ring, limit, cursor, count);
    return mix_block<S, false>(ch, history, volume, ring, limit, cursor, count);
}

// Mixes a block by the channel's pan: one ring in mono or when panned, both
// in stereo for a centred channel (the second side from the same start).
// Returns the output samples of the first side.
template <typename S>
int mix_by_pan(mixer_channel &ch, int left_volume, int right_volume, int limit, const S *&cursor, int count)
{
    // In mono only the left volume counts.
    if (!is_stereo || ch.pan == MIXER_PAN_LEFT)
        return mix_side(ch, ch.left_history.get(), left_volume, left_accum, limit, cursor, count);
    if (ch.pan == MIXER_PAN_RIGHT)
        return mix_side(ch, ch.right_history.get(), right_volume, right_accum, limit, cursor, count);
    // Both sides must take the same steps through the source, so the phase is put back before the
    // right side is mixed.
    int frac = ch.frac, pivot = ch.pivot;
    const S *start = cursor;
    int written = mix_side(ch, ch.left_history.get(), left_volume, left_accum, limit, cursor, count);
    ch.frac = frac;
    ch.pivot = pivot;
    cursor = start;
    mix_side(ch, ch.right_history.get(), right_volume, right_accum, limit, cursor, count);
    return written;
}

// Pushes silence through the channel's filter so that its tail reaches the
// rings when a sample ends; the channel's position stays where it was.
void mixer_flush_filter(mixer_channel &ch)
{
    ch.history_reset = 1;
    if (!ch.lowpass)
        return;
    int available = ch.samples_available;
    const std::int8_t *cursor = zero_samples;
    // The input is all zeros, so the volumes do not matter. The limit is the ring's and not the
    // frame's, since the tail may reach into the next frame.
    mix_by_pan(ch, 0, 0, ACCUMULATOR_MASK, cursor, int(sizeof zero_samples));
    ch.samples_available = available;
}

// Plays `count` output samples of a sample channel, looping or stopping at
// the end of its data.
template <typename S> void mix_sample_channel(mixer_channel &ch, int count)
{
    // Computed once for the whole call; the functions that change volume, level or sound enable
    // mix up to now first, so one value holds for the stretch.
    int left_volume = int(effective_volume(ch, ch.left_volume));
    int right_volume = int(effective_volume(ch, ch.right_volume));
    const S *start = reinterpret_cast<const S *>(ch.data_start);
    const S *cursor = reinterpret_cast<const S *>(ch.data_current);
    // Counted in whole samples; an odd last byte of 16-bit data is left out.
    const int total = int((ch.data_end - ch.data_start) / int(sizeof(S)));
    while (count > 0) {
        int remaining = total - int(cursor - start);
        int written = mix_by_pan(ch, left_volume, right_volume, count, cursor, remaining);
        ch.samples_available += written;
        count -= written;
        // mix_block never leaves the cursor beyond the block, so going back by the total lands
        // exactly on the start, while any overshoot lives on in the fraction.
        if (cursor - start >= total) {
            // An empty sample cannot loop: it would never move.
            if (!ch.is_looping || total == 0) {
                ch.is_playing = 0;
                break;
            }
            cursor -= total;
        } else if (written == 0) {
            // Neither output nor the end of the data was reached, so another round could not get
            // further.
            break;
        }
    }
    ch.data_current = reinterpret_cast<const std::uint8_t *>(cursor);
}

void mix_sample(mixer_channel &ch, int count)
{
    if (ch.is_16bit)
        mix_sample_channel<std::int16_t>(ch, count);
    else
        mix_sample_channel<std::int8_t>(ch, count);
}

// Brings a playing sample channel up to "now" in the frame.
void mix_to_now(mixer_channel &ch)
{
    // Streams are positioned by the buffers they are given, not by the clock.
    if (ch.is_stream || !ch.is_playing)
        return;
    int target = sound_scale_buffer_position(samples_this_frame);
    // A channel can already be level with or ahead of now; what has been added to the ring is not
    // taken back.
    if (ch.samples_available >= target)
        return;
    mix_sample(ch, target - ch.samples_available);
    // The sample ended inside this stretch, so its filter tail follows directly.
    if (!ch.is_playing)
        mixer_flush_filter(ch);
}

// Shared by mixer_start and mixer_set_resample, so the lack of memory is logged only once.
bool filter_logged;

// Sets the channel's step and, when either rate changed, its filter. The reset is for a new
// sample; a mere change of pitch keeps the phase so that playback goes on from the same spot.
void mixer_set_resample(mixer_channel &ch, int frequency, bool reset)
{
    if (reset)
        ch.pivot = ch.frac = 0;
    unsigned from = unsigned(frequency), to = unsigned(Machine->sample_rate);
    if (from != ch.from_frequency || to != ch.to_frequency) {
        ch.lowpass.reset();
        if (options.resamplefilter && from && to && from != to) {
            // The cutoff is half the lower rate, expressed relative to the higher one, at which
            // the filter runs: 22050 against 44100 gives 0.25.
            ch.lowpass = filter_lowpass_create(double(std::min(from, to)) / std::max(from, to) * 0.5, 31);
            if (!ch.lowpass || !ch.left_history || !ch.right_history) {
                ch.lowpass.reset();
                if (!filter_logged) {
                    log_printf("mixer: no memory for a resampling filter, plain resampling used\n");
                    filter_logged = true;
                }
            }
            // A new filter (maybe of another order) starts from empty histories.
            ch.history_reset = 1;
        }
        ch.from_frequency = from;
        ch.to_frequency = to;
    }
    // 16.16 source samples per output: 22050 Hz at an output rate of 44100 gives 32768.
    ch.step = to ? int(frequency * 65536.0 / to) : 0;
    if (ch.lowpass && ch.history_reset) {
        ch.history_reset = 0;
        filter_state_reset(ch.lowpass.get(), ch.left_history.get());
        filter_state_reset(ch.lowpass.get(), ch.right_history.get());
    }
}

// A negative rate would step backwards from the start of the sample's data:
// the channel stops instead (after it is mixed up to now), and the call is
// logged.
bool refuse_negative_frequency(mixer_channel &ch, int channel, int frequency)
{
    if (frequency >= 0)
        return false;
    // Callers have already mixed up to now, so only the filter tail is still to be added.
    if (ch.is_playing) {
        ch.is_playing = 0;
        mixer_flush_filter(ch);
    }
    log_printf("mixer: channel %d: a negative sample frequency, the sample is not played\n", channel);
    return true;
}

void play_sample(int channel, const void *data, int length, int frequency, int loop, int is_16bit)
{
    if (Machine->sample_rate == 0 || !valid(channel))
        return;
    mixer_channel &ch = channels[channel];
    if (ch.is_stream)
        return;
    // The old sample's share up to now has to be in the ring before its pointers are replaced.
    mix_to_now(ch);
    if (refuse_negative_frequency(ch, channel, frequency))
        return;
    mixer_set_resample(ch, frequency, true);
    ch.data_start = ch.data_current = static_cast<const std::uint8_t *>(data);
    // A length of 0 or less makes an empty sample, which stops at its first mix even if it was to
    // loop.
    ch.data_end = ch.data_start + (length > 0 ? length : 0);
    ch.is_playing = 1;
    ch.is_looping = loop;
    ch.is_16bit = is_16bit;
}

} // namespace

int mixer_start()
{
    for (int i = 0; i < MIXER_MAX_CHANNELS; i++) {
        mixer_channel &ch = channels[i];
        // Assigning a fresh channel also frees the filter and histories left by an earlier run.
        ch = mixer_channel{};
        // Channels that are never allocated keep 255, the same value mixer_read_config fills in
        // for missing data.
        ch.mixing_level = 255;
        ch.default_mixing_level = 255;
        // The settings are copied here, so a configuration read later has no effect on these
        // channels until the next start.
        ch.config_mixing_level = config_mixing_level[i];
        ch.config_default_mixing_level = config_default_mixing_level[i];
        ch.left_history = filter_state_create();
        ch.right_history = filter_state_create();
        if ((!ch.left_history || !ch.right_history) && !filter_logged) {
            log_printf("mixer: no memory for filter histories, plain resampling used\n");
            filter_logged = true;
        }
    }
    first_free_channel = 0;
    is_stereo = Machine->drv->sound_attributes & SOUND_SUPPORTS_STEREO;
    accum_base = 0;
    std::memset(left_accum, 0, sizeof left_accum);
    std::memset(right_accum, 0, sizeof right_accum);
    // The platform answers with the length of the first frame.
    samples_this_frame = bounded_frame(osd_start_audio_stream(is_stereo));
    sound_enabled = 1;
    return 0;
}

void mixer_stop()
{
    osd_stop_audio_stream();
    for (mixer_channel &ch : channels) {
        filter_free(ch.lowpass);
        filter_state_free(ch.left_history);
        filter_state_free(ch.right_history);
    }
}

// Hands out consecutive channels and returns the first. Each level packs the volume in bits 0 to
// 7, the pan in bits 8 and 9 and the gain in bits 10 and 11.
int mixer_allocate_channels(int count, const int *levels)
{
    if (first_free_channel + count > MIXER_MAX_CHANNELS) {
        // The program cannot go on; the reason goes to the user as well as
        // to the log.
        log_printf("Too many mixer channels (requested %d, available %d)\n", first_free_channel + count,
                   MIXER_MAX_CHANNELS);
        std::fprintf(stderr, "Too many mixer channels (requested %d, available %d)\n",
                     first_free_channel + count, MIXER_MAX_CHANNELS);
        std::exit(1);
    }
    for (int i = 0; i < count; i++) {
        int channel = first_free_channel + i;
        mixer_channel &ch = channels[channel];
        int level = levels[i] & 0xff;
        // Volumes up to 100 are taken as they are; higher ones are scaled down, so that 255
        // becomes 25.
        if (level > 100)
            level = level * 25 / 255;
        ch.default_mixing_level = level;
        ch.pan = (levels[i] >> 8) & 3;
        ch.gain = (levels[i] >> 10) & 3;
        ch.left_volume = ch.right_volume = 100;
        ch.mixing_level = level;
        if (!config_invalid) {
            // A saved level is used only if the default saved with it matches this channel's
            // default.
            if (ch.default_mixing_level == ch.config_default_mixing_level) {
                ch.mixing_level = ch.config_mixing_level;
            } else {
                // The file was written for other defaults: every level
                // returns to its default for the rest of the game.
                config_invalid = 1;
                // Channels before this one may already have taken saved levels; this one still has
                // its default.
                for (int j = 0; j < channel; j++)
                    mixer_set_mixing_level(j, channels[j].default_mixing_level);
            }
        }
        // Comes after the pan is set, because the name ends in a mark for the side.
        mixer_set_name(channel, nullptr);
    }
    int first = first_free_channel;
    first_free_channel += count;
    return first;
}

int mixer_allocate_channel(int default_mixing_level)
{
    return mixer_allocate_channels(1, &default_mixing_level);
}

void mixer_set_name(int channel, const char *name)
{
    if (!valid(channel))
        return;
    mixer_channel &ch = channels[channel];
    if (name)
        std::snprintf(ch.name, sizeof ch.name, "%s", name);
    else
        std::snprintf(ch.name, sizeof ch.name, "<channel #%d>", channel);
    const char *side = ch.pan == MIXER_PAN_LEFT ? " (Lt)" : ch.pan == MIXER_PAN_RIGHT ? " (Rt)" : "";
    std::size_t used = std::strlen(ch.name);
    // Appends within the room left of the 40 bytes, so a long name loses part or all of its side
    // mark.
    std::snprintf(ch.name + used, sizeof ch.name - used, "%s", side);
}

const char *mixer_get_name(int channel)
{
    if (!valid(channel) || channels[channel].name[0] == 0)
        return nullptr;
    return channels[channel].name;
}

void mixer_set_volume(int channel, int volume) { mixer_set_stereo_volume(channel, volume, volume); }

void mixer_set_stereo_volume(int channel, int left, int right)
{
    if (!valid(channel))
        return;
    mixer_channel &ch = channels[channel];
    // Output up to now keeps the old volumes; the new ones count from here on.
    mix_to_now(ch);
    ch.left_volume = left;
    ch.right_volume = right;
}

void mixer_set_mixing_level(int channel, int level)
{
    if (!valid(channel))
        return;
    mix_to_now(channels[channel]);
    channels[channel].mixing_level = level;
}

int mixer_get_mixing_level(int channel) { return valid(channel) ? channels[channel].mixing_level : 0; }

int mixer_get_default_mixing_level(int channel)
{
    return valid(channel) ? channels[channel].default_mixing_level : 0;
}

void mixer_play_sample(int channel, const std::int8_t *data, int length, int frequency, int loop)
{
    play_sample(channel, data, length, frequency, loop, 0);
}

void mixer_play_sample_16(int channel, const std::int16_t *data, int length, int frequency, int loop)
{
    play_sample(channel, data, length, frequency, loop, 1);
}

void mixer_stop_sample(int channel)
{
    if (!valid(channel))
        return;
    mixer_channel &ch = channels[channel];
    mix_to_now(ch);
    // Tested after mixing, which may itself have ended the sample and flushed its filter; flushing
    // twice would add a second run of filter output.
    if (ch.is_playing) {
        ch.is_playing = 0;
        mixer_flush_filter(ch);
    }
}

int mixer_is_sample_playing(int channel)
{
    if (!valid(channel))
        return 0;
    mixer_channel &ch = channels[channel];
    // Without this a sample that ran out earlier in the frame would still be reported as playing.
    if (!ch.is_stream)
        mix_to_now(ch);
    return ch.is_playing;
}

void mixer_set_sample_frequency(int channel, int frequency)
{
    if (!valid(channel))
        return;
    mixer_channel &ch = channels[channel];
    if (!ch.is_playing)
        return;
    mix_to_now(ch);
    // The phase is kept, so the pitch changes without a jump in the data.
    if (!refuse_negative_frequency(ch, channel, frequency))
        mixer_set_resample(ch, frequency, false);
}

void mixer_sound_enable(int on)
{
    // Switching off only sets the volumes to 0: samples keep moving and come back at the place
    // they would have reached.
    for (int i = 0; i < first_free_channel; i++)
        mix_to_now(channels[i]);
    sound_enabled = on;
}

int mixer_samples_this_frame() { return samples_this_frame; }

int mixer_need_samples(int channel, int frequency)
{
    if (Machine->sample_rate == 0 || !valid(channel))
        return 0;
    std::int64_t rest = samples_this_frame - channels[channel].samples_available;
    // Rounded down plus one spare, so that resampling does not run short: 800 outputs at 48000
    // from a 22050 Hz source need 367.5, and 368 are asked for. The product is formed in 64 bits.
    return int(rest * frequency / Machine->sample_rate + 1);
}

void mixer_play_stream_buffer(int channel, const std::int16_t *data, int length, int frequency)
{
    // A stream without a rate has nothing to resample: its step would be 0
    // and its first sample would fill the whole ring.
    if (Machine->sample_rate == 0 || !valid(channel) || frequency <= 0)
        return;
    mixer_channel &ch = channels[channel];
    // The channel stays a stream until the next mixer_start, and play_sample ignores it from now
    // on.
    ch.is_stream = 1;
    int left_volume = int(effective_volume(ch, ch.left_volume));
    int right_volume = int(effective_volume(ch, ch.right_volume));
    mixer_set_resample(ch, frequency, false);
    // The limit is the room left in the ring, not the frame's rest: the
    // resampler's extra sample then starts the next frame instead of being
    // dropped.
    int room = std::max(0, ACCUMULATOR_MASK - ch.samples_available);
    const std::int16_t *cursor = data;
    // The length is in bytes, hence the halving to 16-bit samples.
    ch.samples_available += mix_by_pan(ch, left_volume, right_volume, room, cursor, length / 2);
}

void mixer_update_frame()
{
    for (int i = 0; i < first_free_channel; i++) {
        mixer_channel &ch = channels[i];
        if (!ch.is_stream && ch.is_playing && ch.samples_available < samples_this_frame) {
            mix_sample(ch, samples_this_frame - ch.samples_available);
            if (!ch.is_playing)
                mixer_flush_filter(ch);
        }
        // Samples beyond the frame are already in the ring behind the new base: a channel at 802
        // in an 800-sample frame starts the next one at 2. One that fell short starts at 0, its
        // gap left silent.
        if (ch.samples_available >= samples_this_frame)
            ch.samples_available -= samples_this_frame;
        else
            ch.samples_available = 0;
    }

    std::int16_t *out = mix_buffer;
    unsigned base = accum_base;
    for (int i = 0; i < samples_this_frame; i++) {
        *out++ = std::int16_t(std::clamp(left_accum[base], -32768, 32767));
        // Each slot is emptied as it is read, because mixing only adds and the ring will come
        // round to it again.
        left_accum[base] = 0;
        // Stereo output interleaves left and right.
        if (is_stereo) {
            *out++ = std::int16_t(std::clamp(right_accum[base], -32768, 32767));
            right_accum[base] = 0;
        }
        base = (base + 1) & ACCUMULATOR_MASK;
    }
    accum_base = base;

    // Hands over the finished frame and learns the next one's length. It comes last, since the
    // steps above still need the old length.
    samples_this_frame = bounded_frame(osd_update_audio_stream(mix_buffer));
}

void mixer_read_config(FakeFileHandle *file)
{
    unsigned char defaults[MIXER_MAX_CHANNELS], levels[MIXER_MAX_CHANNELS];
    // Data that cannot be read stays 0xff. No allocated channel has a default above 100, so such
    // an entry never matches and the defaults are used.
    std::memset(defaults, 0xff, sizeof defaults);
    std::memset(levels, 0xff, sizeof levels);
    int got = osd_fread(file, defaults, MIXER_MAX_CHANNELS);
    if (got == MIXER_MAX_CHANNELS)
        osd_fread(file, levels, MIXER_MAX_CHANNELS);
    std::memcpy(config_default_mixing_level, defaults, sizeof defaults);
    std::memcpy(config_mixing_level, levels, sizeof levels);
    config_invalid = 0;
}

// The defaults go first and the levels second, the order mixer_read_config expects; the defaults
// let it tell whether the levels still apply.
void mixer_write_config(FakeFileHandle *file)
{
    unsigned char defaults[MIXER_MAX_CHANNELS], levels[MIXER_MAX_CHANNELS];
    for (int i = 0; i < MIXER_MAX_CHANNELS; i++) {
        defaults[i] = static_cast<unsigned char>(channels[i].default_mixing_level);
        levels[i] = static_cast<unsigned char>(channels[i].mixing_level);
    }
    osd_fwrite(file, defaults, MIXER_MAX_CHANNELS);
    osd_fwrite(file, levels, MIXER_MAX_CHANNELS);
}
