/*
 * Turns 4-bit ADPCM data from a ROM region into 16-bit stream output, one stream per voice. A
 * start function fills the tables, clears the voices, creates the streams and gives each voice its
 * region and rate. From then on adpcm_update pulls decoded samples out of decode and interpolates
 * between neighbours. Command and driver calls only edit voice state, and call stream_update
 * before doing so, so that the output due before the change is still made from the old state. Both
 * sound types share the voice array and its count, which each start sets anew.
 */
#include "sound/adpcm.h"

#include "common.h"
#include "osd_log.h"
#include "driver.h"
#include "sndintrf.h"
#include "sound/streams.h"
#include "xobu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

int adpcm_step_size[ADPCM_STEPS];
int adpcm_diff_lookup[ADPCM_STEPS][16];
const int adpcm_index_shift[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
int adpcm_volume_table[16];

namespace {

// Source positions are 14-bit fractions: ONE is one source sample.
constexpr std::uint32_t ONE = 0x4000;
// The most source samples one stream call decodes.
constexpr int MAX_DECODE = 10000;

// One voice's decoder state and resampler state. The decoder moves in nibbles, the resampler in
// fractions of a source sample, and both carry over from one stream call to the next.
struct adpcm_voice {
    int stream;
    // Cleared by decode after the last nibble, so it is only current once the stream has been
    // brought up to date.
    int playing;
    const std::uint8_t *region;
    std::int64_t region_length;
    std::int64_t base;         // the playing sample's first byte, an offset into the region
    std::int32_t sample;       // nibble index
    std::int32_t count;        // last nibble index
    std::int32_t signal;       // -2048..2047
    std::int32_t step;         // 0..48
    std::int32_t volume;       // 0..256
    // The two decoded samples the output lies between; both must be 0 before a stopped voice
    // counts as silent.
    std::int32_t last_sample, curr_sample;
    // Source samples per output sample in units of ONE: 8000 Hz at an output rate of 48000 gives
    // 2730, about a sixth of 0x4000.
    std::uint32_t source_step, source_pos;
};

adpcm_voice voices[ADPCM_MAX_VOICES];
int num_voices;
// Per OKI chip: the latched sample number (-1 for none) and each voice's
// bank offset.
int command[OKIM6295_MAX_CHIPS];
std::int64_t bank_offset[OKIM6295_MAX_CHIPS][OKIM6295_VOICES];
// Scratch shared by the voices; adpcm_update fills and empties it within one call, so nothing in
// it outlives that call.
std::int32_t work[MAX_DECODE];

int chips_allocated() { return num_voices / OKIM6295_VOICES; }

int rom_byte(const adpcm_voice &v, std::int64_t at)
{
    // A voice without a region has length 0, so its null pointer is never read here. The offset is
    // 64-bit so that bank, start and index can be added without wrapping.
    return at >= 0 && at < v.region_length ? v.region[at] : 0;
}

void clear_voices()
{
    for (adpcm_voice &v : voices) {
        v = adpcm_voice{};
        // Stream -1 is the same value that stream_create returns on failure.
        v.stream = -1;
    }
}

// The voice's common start-up: region, volume 255, signal -2 and the step
// from its frequency to the output rate.
void setup_voice(adpcm_voice &v, int region, int frequency)
{
    v.region = memory_region(region);
    v.region_length = v.region ? std::int64_t(memory_region_length(region)) : 0;
    v.volume = 255;
    v.signal = -2;
    // Without an output rate there is nothing to divide by, and the step keeps the 0 that
    // clear_voices gave it.
    if (Machine->sample_rate)
        v.source_step = std::uint32_t(double(frequency) * double(ONE) / Machine->sample_rate);
}

// Decodes up to n source samples of a playing voice into out; the rest of
// the n (once the voice has stopped) are 0.
void decode(adpcm_voice &v, std::int32_t *out, int n)
{
    int i = 0;
    if (v.playing) {
        // The state is worked on in locals and stored back after the loop, also when the voice
        // ends inside it.
        std::int32_t signal = v.signal, step = v.step, sample = v.sample;
        const std::int32_t count = v.count, volume = v.volume;
        const std::int64_t base = v.base;
        // Within the region the bytes are read straight; near its end (or
        // beyond it) through the bounded read.
        const bool inside = base >= 0 && base + (std::int64_t(std::max(count, 0)) >> 1) < v.region_length;
        while (i < n) {
            int byte = inside ? v.region[base + (sample >> 1)] : rom_byte(v, base + (sample >> 1));
            // The high nibble comes first: index 0 is the top half of byte 0, index 1 its bottom
            // half, index 2 the top half of byte 1.
            int nibble = (sample & 1) ? byte & 15 : byte >> 4;
            // The difference is looked up with the step left by the previous nibble; only
            // afterwards does this nibble move the step. Swapping the two lines would decode a
            // different waveform.
            signal = std::clamp(signal + adpcm_diff_lookup[step][nibble], -2048, 2047);
            // The clamp also keeps the next table lookup within its 49 rows.
            step = std::clamp(step + adpcm_index_shift[nibble & 7], 0, ADPCM_STEPS - 1);
            // At the top volume of 256 the 12-bit signal fills 16 bits: 2047 gives 32752 and -2048
            // gives -32768.
            out[i++] = (signal * volume) >> 4;
            // The count is the last index, not a length, so a count of 0 still plays one nibble,
            // as does a negative one.
            if (++sample > count) {
                v.playing = 0;
                break;
            }
        }
        v.signal = signal;
        v.step = step;
        v.sample = sample;
    }
    for (; i < n; i++)
        out[i] = 0;
}

// Reads the sample's 8-byte directory entry and restarts the voice from it. With a bank offset of
// 0, number 5 has its start address in bytes 40 to 42 and its end address in 43 to 45, high byte
// first.
void start_voice(int chip, int index, int number, int volume)
{
    adpcm_voice &v = voices[chip * OKIM6295_VOICES + index];
    stream_update(v.stream, 0);
    std::int64_t bank = bank_offset[chip][index];
    std::int64_t entry = bank + 8 * std::int64_t(number);
    auto read24 = [&](std::int64_t at) {
        return rom_byte(v, at) << 16 | rom_byte(v, at + 1) << 8 | rom_byte(v, at + 2);
    };
    int start = read24(entry), end = read24(entry + 3);
    // Addresses must fit in 18 bits. A refused entry also silences whatever the voice was playing.
    if (start > 0x3ffff || end > 0x3ffff) {
        log_printf("OKIM6295: requested to play invalid sample %02x\n", number);
        v.playing = 0;
        return;
    }
    v.playing = 1;
    // The entry's addresses are relative to the bank, so the offset is added to the data as well
    // as to the directory.
    v.base = bank + start;
    v.sample = 0;
    v.count = (end - start) * 2 + 2;
    // Signal and step go back to their start values, since each sample is coded as differences
    // from a fresh decoder.
    v.signal = -2;
    v.step = 0;
    v.volume = volume;
}

// Checks against the channels started, not the array size, and logs the calling function's name.
bool adpcm_channel_ok(const char *what, int channel)
{
    if (channel >= 0 && channel < num_voices)
        return true;
    log_printf("error: %s() called with channel = %d, but only %d channels allocated\n", what, channel,
               num_voices);
    return false;
}

const okim6295_interface *oki_record(const machine_sound *msound)
{
    return static_cast<const okim6295_interface *>(msound->sound_interface);
}

} // namespace

void adpcm_build_tables()
{
    for (int n = 0; n < ADPCM_STEPS; n++) {
        // The truncated sizes run 16, 17, 19 and so on, up to 1552 for the last row.
        int st = int(std::floor(16.0 * std::pow(1.1, n)));
        adpcm_step_size[n] = st;
        for (int nib = 0; nib < 16; nib++) {
            // Bits 2, 1 and 0 add a whole, a half and a quarter step to a fixed eighth, and bit 3
            // is the sign. At step size 16, nibble 7 gives 16 + 8 + 4 + 2 = 30, nibble 15 gives
            // -30, and nibble 0 still moves the signal by 2.
            int mag = st * ((nib >> 2) & 1) + st / 2 * ((nib >> 1) & 1) + st / 4 * (nib & 1) + st / 8;
            adpcm_diff_lookup[n][nib] = nib & 8 ? -mag : mag;
        }
    }
    // The entries begin 256, 181, 128; the last is 1, so even the strongest attenuation is not
    // complete silence.
    for (int i = 0; i < 16; i++)
        adpcm_volume_table[i] = int(256.0 / std::pow(1.412537545, i));
}

void adpcm_update(int num, std::int16_t *buffer, int length)
{
    // The voice number is the parameter that the start functions passed to stream_create.
    adpcm_voice &v = voices[num];
    const std::uint32_t step = v.source_step;
    // A position of 0 between calls stands at the next source sample, as a
    // full ONE does.
    std::uint64_t pos = v.source_pos ? v.source_pos : ONE;
    std::int32_t prev = v.last_sample, curr = v.curr_sample;
    if (length <= 0)
        return;

    // The source samples this call moves onto: one per whole ONE the
    // position crosses before its last output.
    std::uint64_t last = pos + std::uint64_t(length - 1) * step;
    // With a step of 0x2000, a position of ONE and 4 outputs, the last output stands at 0xA000,
    // which is 2 whole samples: each is used for two outputs.
    int needed = int(std::min<std::uint64_t>(last >> 14, MAX_DECODE));

    // A stopped voice whose neighbours are not yet 0 takes the long way, so that it slides to 0
    // instead of breaking off.
    if (!v.playing && prev == 0 && curr == 0) {
        // Silent: zeros, and the position where the outputs leave it.
        std::memset(buffer, 0, sizeof *buffer * std::size_t(length));
        v.source_pos = std::uint32_t((last & (ONE - 1)) + step);
        return;
    }

    decode(v, work, needed);
    int next = 0;
    while (length > 0) {
        // A loop rather than a test, because a source rate above the output rate can pass several
        // source samples per output.
        while (pos >= ONE) {
            pos -= ONE;
            prev = curr;
            curr = next < needed ? work[next] : 0;
            next++;
        }
        // Outputs until the position reaches the next source sample.
        int run = step ? int(std::min<std::uint64_t>(length, (ONE - pos + step - 1) / step)) : length;
        // The difference is constant over the run, and with positions below ONE its product stays
        // within 32 bits.
        const std::int32_t diff = curr - prev;
        std::uint32_t p = std::uint32_t(pos);
        for (int i = 0; i < run; i++) {
            buffer[i] = std::int16_t(prev + ((std::int32_t(p) * diff) >> 14));
            p += step;
        }
        buffer += run;
        length -= run;
        pos = p;
    }
    // A position that reached the next sample on the last output is left for
    // the next call to move on.
    v.source_pos = std::uint32_t(pos);
    v.last_sample = prev;
    v.curr_sample = curr;
}

int OKIM6295_num(const machine_sound *msound)
{
    const okim6295_interface *r = oki_record(msound);
    return r ? r->num : 0;
}

int OKIM6295_clock(const machine_sound *msound)
{
    const okim6295_interface *r = oki_record(msound);
    return r ? r->frequency[0] : 0;
}

int OKIM6295_sh_start(const machine_sound *msound)
{
    const okim6295_interface *intf = oki_record(msound);
    // Refused before any shared state changes; the arrays have room for just two chips.
    if (!intf || intf->num < 0 || intf->num > OKIM6295_MAX_CHIPS) {
        log_printf("OKIM6295: %d chips asked for, at most %d can be started\n", intf ? intf->num : 0,
                   OKIM6295_MAX_CHIPS);
        return 1;
    }
    num_voices = OKIM6295_VOICES * intf->num;
    adpcm_build_tables();
    clear_voices();
    const char *chip_name = sound_chip_name(msound);
    for (int i = 0; i < num_voices; i++) {
        // Voices are numbered chip by chip: index 6 is voice 2 of chip 1.
        int chip = i / OKIM6295_VOICES, voice = i % OKIM6295_VOICES;
        command[chip] = -1;
        bank_offset[chip][voice] = 0;
        char name[40];
        std::snprintf(name, sizeof name, "%s #%d (voice %d)", chip_name, chip, voice);
        adpcm_voice &v = voices[i];
        v.stream = stream_create(name, intf->mixing_level[chip], Machine->sample_rate, i, adpcm_update);
        if (v.stream == -1)
            return 1;
        setup_voice(v, intf->region[chip], intf->frequency[chip]);
    }
    return 0;
}

// Nothing to do at stop or per frame: the voices are static storage and the sound is made in the
// stream callback.
void OKIM6295_sh_stop() {}
void OKIM6295_sh_update() {}

// Works as a two-state machine on the latched number. The bytes 0x85, 0x21 latch sample 5 and
// start it on voice 1 at volume 181; a following 0x10 finds no latched number and stops voice 1.
void OKIM6295_data_w(int chip, int data)
{
    if (chip < 0 || chip >= chips_allocated()) {
        log_printf("error: OKIM6295_data_w() called with chip = %d, but only %d chips allocated\n", chip,
                   chips_allocated());
        return;
    }
    if (command[chip] == -1) {
        if (data & 0x80) {
            command[chip] = data & 0x7f;
            return;
        }
        for (int i = 0; i < OKIM6295_VOICES; i++) {
            if (data & (0x08 << i)) {
                adpcm_voice &v = voices[chip * OKIM6295_VOICES + i];
                stream_update(v.stream, 0);
                v.playing = 0;
            }
        }
        return;
    }
    // With a number latched, bit 7 no longer marks a new number: it selects voice 3.
    int volume = adpcm_volume_table[data & 0x0f];
    for (int i = 0; i < OKIM6295_VOICES; i++)
        if (data & (0x10 << i))
            start_voice(chip, i, command[chip], volume);
    // The latch is dropped even if no voice was selected or the sample was refused, so the next
    // byte is read as a first byte again.
    command[chip] = -1;
}

int OKIM6295_status_r(int chip)
{
    if (chip < 0 || chip >= chips_allocated()) {
        log_printf("error: OKIM6295_status_r() called with chip = %d, but only %d chips allocated\n", chip,
                   chips_allocated());
        return 0xff;
    }
    int result = 0xf0;
    for (int i = 0; i < OKIM6295_VOICES; i++) {
        adpcm_voice &v = voices[chip * OKIM6295_VOICES + i];
        // A voice only notices its end while decoding, so without this the bit could stay set
        // after the sample ran out.
        stream_update(v.stream, 0);
        if (v.playing)
            result |= 1 << i;
    }
    return result;
}

void OKIM6295_set_bank_base(int chip, int offset)
{
    if (chip < 0 || chip >= chips_allocated())
        return;
    for (int i = 0; i < OKIM6295_VOICES; i++) {
        stream_update(voices[chip * OKIM6295_VOICES + i].stream, 0);
        // Read only when a voice starts; a voice already playing keeps the base it began with.
        bank_offset[chip][i] = offset;
    }
}

data8_t OKIM6295_status_0_r(offs_t) { return data8_t(OKIM6295_status_r(0)); }
data8_t OKIM6295_status_1_r(offs_t) { return data8_t(OKIM6295_status_r(1)); }
data16_t OKIM6295_status_0_lsb_r(offs_t, data16_t) { return data16_t(OKIM6295_status_r(0)); }
data16_t OKIM6295_status_1_lsb_r(offs_t, data16_t) { return data16_t(OKIM6295_status_r(1)); }
data16_t OKIM6295_status_0_msb_r(offs_t, data16_t) { return data16_t(OKIM6295_status_r(0) << 8); }
data16_t OKIM6295_status_1_msb_r(offs_t, data16_t) { return data16_t(OKIM6295_status_r(1) << 8); }
void OKIM6295_data_0_w(offs_t, data8_t data) { OKIM6295_data_w(0, data); }
void OKIM6295_data_1_w(offs_t, data8_t data) { OKIM6295_data_w(1, data); }

void OKIM6295_data_0_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    // A set mask bit means "not written", so the write counts only when all eight low mask bits
    // are clear.
    if ((mem_mask & 0xff) == 0)
        OKIM6295_data_w(0, data & 0xff);
}
void OKIM6295_data_1_lsb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if ((mem_mask & 0xff) == 0)
        OKIM6295_data_w(1, data & 0xff);
}
void OKIM6295_data_0_msb_w(offs_t, data16_t data, data16_t mem_mask)
{
    // Below 0x100 the mask has no high bits set, meaning that the whole high byte was written.
    if (mem_mask < 0x100)
        OKIM6295_data_w(0, (data >> 8) & 0xff);
}
void OKIM6295_data_1_msb_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (mem_mask < 0x100)
        OKIM6295_data_w(1, (data >> 8) & 0xff);
}

int ADPCM_sh_start(const machine_sound *msound)
{
    const adpcm_interface *intf = static_cast<const adpcm_interface *>(msound->sound_interface);
    if (!intf || intf->num < 0 || intf->num > ADPCM_MAX_VOICES) {
        log_printf("ADPCM: %d channels asked for, at most %d can be started\n", intf ? intf->num : 0,
                   ADPCM_MAX_VOICES);
        return 1;
    }
    num_voices = intf->num;
    adpcm_build_tables();
    clear_voices();
    const char *chip_name = sound_chip_name(msound);
    for (int i = 0; i < num_voices; i++) {
        char name[40];
        std::snprintf(name, sizeof name, "%s #%d", chip_name, i);
        adpcm_voice &v = voices[i];
        v.stream = stream_create(name, intf->mixing_level[i], Machine->sample_rate, i, adpcm_update);
        if (v.stream == -1)
            return 1;
        // Unlike the OKI chips, the channels share one region and one frequency.
        setup_voice(v, intf->region, intf->frequency);
    }
    return 0;
}

void ADPCM_trigger(int channel, int offset, int count)
{
    if (Machine->sample_rate == 0 || !adpcm_channel_ok("ADPCM_trigger", channel))
        return;
    // The volume is left alone: it stays at the start-up 255 or the last ADPCM_setvol value.
    adpcm_voice &v = voices[channel];
    stream_update(v.stream, 0);
    v.base = offset;
    v.playing = 1;
    v.sample = 0;
    v.count = count;
    v.signal = -2;
    v.step = 0;
}

void ADPCM_setvol(int channel, int volume)
{
    if (Machine->sample_rate == 0 || !adpcm_channel_ok("ADPCM_setvol", channel))
        return;
    stream_update(voices[channel].stream, 0);
    // Values from 0 to 256 keep decode's output within 16 bits.
    voices[channel].volume = volume;
}

void ADPCM_stop(int channel)
{
    if (Machine->sample_rate == 0 || !adpcm_channel_ok("ADPCM_stop", channel))
        return;
    stream_update(voices[channel].stream, 0);
    voices[channel].playing = 0;
}

int ADPCM_playing(int channel)
{
    if (Machine->sample_rate == 0 || !adpcm_channel_ok("ADPCM_playing", channel))
        return 0;
    stream_update(voices[channel].stream, 0);
    return voices[channel].playing;
}
