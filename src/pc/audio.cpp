/*
 * Plays looping or one-shot waves through a set of software voices into one open device: Allegro,
 * a WAV file or a silent clock. Nothing is mixed in the background. Samples are taken when pump()
 * runs, from AUpdateAudioEx, AGetVoicePosition or ACloseAudio, and pump() calls mix_one() for each
 * sample the device is due. The calls build on each other: initialize, open the device, open the
 * voices, create a voice and a wave, prime, start. Closing the device drops the voices, while the
 * waves stay until they are destroyed or audio_reset() runs.
 */
#include "pc/audio.h"

#include "osd_time.h"
#include "pc/audio_allegro.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace {

// A device of kind none is listed and has capabilities, but AOpenAudio refuses it.
enum class kind { none, allegro, wav, silent };

struct device_desc {
    std::string name;
    kind how;
    int true_rate = 0;   // 0: the nominal rate
};

// The position in this list is the device number callers pass, and AUDIO_DEVICE_SILENT indexes it
// as well, so the order matters.
std::vector<device_desc> builtin_devices()
{
    return {{"No sound", kind::none},
            {"Allegro digital output", kind::allegro},
            {"WAV file writer", kind::wav},
            {"Silent (timed)", kind::silent}};
}

std::vector<device_desc> devices = builtin_devices();
bool initialized;

// The open device.
struct output {
    bool open = false;
    int id = 0;
    kind how = kind::none;
    bool stereo = false;
    int rate = 0;        // nominal
    // Paces how many samples are due; the voice steps and the WAV header use the nominal rate
    // instead. With 44100 nominal and 44000 here, one second of the ticker takes 44000 samples.
    int true_rate = 0;   // what it takes per second of the ticker
    TICKER start = 0;
    // Allegro advances this by whole buffers, the timed devices up to the exact count due.
    long taken = 0;      // samples (per side) taken since the open
    std::FILE *wav = nullptr;
    std::uint32_t wav_bytes = 0;          // in the file
    std::vector<std::int16_t> pending;    // taken, not yet in the file
};
output dev;

// 256 is full volume. It lives outside dev, so a level set before opening or between two openings
// is kept.
int master = 256;
long collisions, underruns;

// Per sample of a wave: never written, written since the device last took
// it, taken since its last write.
enum : std::uint8_t { never_written, fresh, taken };

// The AUDIOWAVE belongs to the caller and must stay at its address while the record exists: the
// calls compare the pointer, and mixing reads format, length and loop points from it for every
// sample. The sample memory it points to is allocated and freed here.
struct wave_record {
    AUDIOWAVE *wave;
    std::vector<std::uint8_t> state;
};
// Keyed by the handle written into the wave. Handles count up and are not restarted by
// audio_reset(), so a stale handle does not match a newer wave.
std::map<int, wave_record> waves;
int next_wave_handle = 1;

struct voice {
    bool allocated = false;
    bool playing = false;
    AUDIOWAVE *wave = nullptr;
    wave_record *rec = nullptr;   // the wave's record (map nodes stay put)
    // The upper 32 bits are the sample index, the lower 32 the fraction between two samples.
    std::uint64_t pos = 0;    // 32.32 samples
    std::uint64_t step = 0;   // 32.32 samples per device sample
    long frequency = 0;
    int volume = 64;
    int pan = 128;
};
std::vector<voice> voices;

// The range tests come before the index into voices. Closing the device or the voices makes every
// earlier handle invalid.
bool valid_voice(HAC v) { return dev.open && v >= 0 && v < int(voices.size()) && voices[v].allocated; }

unsigned bytes_per_sample(const AUDIOWAVE *w) { return (w->format & AUDIO_FORMAT_16BITS) ? 2 : 1; }

// Must run again whenever the frequency changes. A 22050 Hz wave on a 44100 Hz device gets
// 0x80000000, half a sample per device sample.
void set_step(voice &v)
{
    v.step = dev.rate > 0 ? (std::uint64_t(std::max(0L, v.frequency)) << 32) / std::uint64_t(dev.rate) : 0;
}

// One device sample of every playing voice, left and right (mono: left).
void mix_one(std::int32_t &left, std::int32_t &right)
{
    // At most 32 voices of at most twice full scale (65536) add up to 2097152, so the sums fit the
    // 32-bit results. Limiting to 16 bits is left to the caller, after all voices are added.
    std::int64_t l = 0, r = 0;
    for (voice &v : voices) {
        if (!v.playing || !v.wave)
            continue;
        AUDIOWAVE *w = v.wave;
        const unsigned bps = bytes_per_sample(w);
        // Length and loop points are in bytes in the wave and become sample indexes here, held to
        // the wave's length so that the index stays inside data and state.
        const std::uint64_t samples = w->length / bps;
        const bool loop = (w->format & AUDIO_FORMAT_LOOP) != 0;
        std::uint64_t loop_start = std::min<std::uint64_t>(w->loop_start / bps, samples);
        std::uint64_t loop_end = std::min<std::uint64_t>(w->loop_end / bps, samples);
        // Without a usable loop the whole wave plays once, and its end serves as the stop point.
        if (!loop || loop_end <= loop_start)
            loop_end = samples;
        std::uint64_t idx = v.pos >> 32;
        if (idx >= loop_end) {
            v.playing = false;
            continue;
        }
        // 8-bit samples are signed and scaled to the 16-bit range: -128 becomes -32768.
        std::int32_t s = bps == 2 ? std::int32_t(reinterpret_cast<const std::int16_t *>(w->data)[idx])
                                  : std::int32_t(std::int8_t(w->data[idx])) * 256;
        // Taking a sample again with no write in between counts as an underrun. Samples never
        // written keep their state and are not counted.
        std::uint8_t &state = v.rec->state[idx];
        if (state == taken)
            underruns++;
        if (state != never_written)
            state = taken;
        // 8160 is 64 * 255 / 2, so a centred voice at full volume comes out at about its own level
        // on both sides (128 * 64 / 8160 is 1.004), and a hard-panned one at twice its level on
        // one side.
        if (dev.stereo) {
            l += std::int64_t(s) * v.volume * (255 - v.pan) / 8160;
            r += std::int64_t(s) * v.volume * v.pan / 8160;
        } else {
            l += std::int64_t(s) * v.volume / 64;
        }
        v.pos += v.step;
        idx = v.pos >> 32;
        // Going back by the loop length, not to the loop start, keeps the fraction and so the
        // pitch: with a loop from 0 to 100, position 100.5 becomes 0.5.
        if (idx >= loop_end) {
            if (loop && loop_end > loop_start)
                v.pos -= (loop_end - loop_start) << 32;
            else
                v.playing = false;
        }
    }
    left = std::int32_t(l);
    right = std::int32_t(r);
}

// Saturates, so that loud mixes flatten at the limits and do not wrap round to the opposite sign.
std::int16_t clip(std::int64_t x) { return std::int16_t(std::clamp<std::int64_t>(x, -32768, 32767)); }

void put32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = std::uint8_t(v >> (8 * i));
}

// Rewrites the 44-byte header of a 16-bit PCM file from the current byte count. The RIFF size is
// 36 plus the data, as it leaves out its own first 8 bytes. The final seek to the end lets the
// next samples be appended.
void write_wav_header()
{
    const unsigned channels = dev.stereo ? 2 : 1;
    std::uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                          16,  0,   0,   0,   1, 0, 0, 0, 0,   0,   0,   0,   0,   0,   0,   0,
                          0,   0,   16,  0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
    put32(h + 4, 36 + dev.wav_bytes);
    h[22] = std::uint8_t(channels);
    put32(h + 24, std::uint32_t(dev.rate));
    put32(h + 28, std::uint32_t(dev.rate) * channels * 2);
    h[32] = std::uint8_t(channels * 2);
    put32(h + 40, dev.wav_bytes);
    std::fseek(dev.wav, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, dev.wav);
    std::fseek(dev.wav, 0, SEEK_END);
}

// The samples taken so far into the file, the sizes in the header after
// them, so that a run that is killed leaves a readable file.
void flush_wav()
{
    if (!dev.wav || dev.pending.empty())
        return;
    // Little-endian on disk, as the host stores them here.
    std::fwrite(dev.pending.data(), sizeof(std::int16_t), dev.pending.size(), dev.wav);
    dev.wav_bytes += std::uint32_t(dev.pending.size() * 2);
    dev.pending.clear();
    write_wav_header();
    std::fflush(dev.wav);
}

// Lets the open device take what it is due.
void pump()
{
    if (!dev.open)
        return;
    if (dev.how == kind::allegro) {
        // Fills every buffer Allegro has free, which may be none. The XOR with 0x8000 turns signed
        // into unsigned: -32768 becomes 0 and silence becomes 0x8000.
        while (std::uint16_t *buf = pc::allegro_audio::buffer()) {
            const int per = dev.stereo ? 2 : 1;
            for (int i = 0; i < pc::allegro_audio::buffer_samples; i++) {
                std::int32_t l, r;
                mix_one(l, r);
                // Allegro's samples are unsigned; the master volume is its own.
                buf[i * per] = std::uint16_t(std::uint16_t(clip(l)) ^ 0x8000);
                if (per == 2)
                    buf[i * per + 1] = std::uint16_t(std::uint16_t(clip(r)) ^ 0x8000);
            }
            pc::allegro_audio::release();
            dev.taken += pc::allegro_audio::buffer_samples;
        }
        return;
    }
    TICKER now = read_ticker();
    // Counted from the opening, not from the last call, so rounding does not build up. At a
    // million ticks a second, 10000 ticks at 44100 Hz give 441 samples. The 128-bit product keeps
    // long runs from overflowing.
    long due = long((unsigned __int128)(now - dev.start) * unsigned(dev.true_rate) / ticks_per_sec);
    long n = due - dev.taken;
    if (n <= 0)
        return;
    // The silent device mixes too, and drops the result, so that voices advance and end as they
    // would on a real one.
    for (long i = 0; i < n; i++) {
        std::int32_t l, r;
        mix_one(l, r);
        if (dev.wav) {
            dev.pending.push_back(clip(std::int64_t(l) * master / 256));
            if (dev.stereo)
                dev.pending.push_back(clip(std::int64_t(r) * master / 256));
        }
    }
    dev.taken = due;
    // A tenth of a second at a time into the file.
    if (dev.wav && dev.pending.size() >= std::size_t(dev.rate / 10) * (dev.stereo ? 2 : 1))
        flush_wav();
}

} // namespace

int AInitialize()
{
    initialized = true;
    return AUDIO_ERROR_NONE;
}

int AGetAudioNumDevs() { return int(devices.size()); }

int AGetAudioDevCaps(int device, AUDIOCAPS *caps)
{
    if (device < 0 || device >= int(devices.size()) || !caps)
        return AUDIO_ERROR_BADDEVICEID;
    *caps = AUDIOCAPS{};
    caps->product_id = std::uint16_t(device);
    std::snprintf(caps->name, sizeof caps->name, "%s", devices[device].name.c_str());
    caps->formats = AUDIO_FORMAT_16BITS | AUDIO_FORMAT_STEREO;
    return AUDIO_ERROR_NONE;
}

int AOpenAudio(AUDIOINFO *info)
{
    if (!initialized)
        return AUDIO_ERROR_NOTINITIALIZED;
    if (!info)
        return AUDIO_ERROR_INVALPARAM;
    if (dev.open)
        return AUDIO_ERROR_DEVICEBUSY;
    int id = int(info->device);
    if (id < 0 || id >= int(devices.size()))
        return AUDIO_ERROR_BADDEVICEID;
    // The mode checks come before anything is opened, so a refused call leaves the state as it
    // was.
    if (devices[id].how == kind::none)
        return AUDIO_ERROR_NODEVICE;
    if (info->rate == 0)
        return AUDIO_ERROR_INVALPARAM;

    output o;
    o.id = id;
    o.how = devices[id].how;
    o.stereo = (info->format & AUDIO_FORMAT_STEREO) != 0;
    o.rate = info->rate;
    o.true_rate = devices[id].true_rate ? devices[id].true_rate : o.rate;
    if (o.how == kind::allegro) {
        std::string why;
        if (!pc::allegro_audio::open(o.true_rate, o.stereo, why)) {
            // A failed Allegro opening still succeeds for the caller, on the silent device;
            // info->device tells which one is in use.
            std::fprintf(stderr, "%s: %s; using %s\n", devices[id].name.c_str(), why.c_str(),
                         devices[AUDIO_DEVICE_SILENT].name.c_str());
            o.id = AUDIO_DEVICE_SILENT;
            o.how = kind::silent;
            o.true_rate = devices[o.id].true_rate ? devices[o.id].true_rate : o.rate;
        }
    } else if (o.how == kind::wav) {
        const char *name = std::getenv("XOBU_WAV");
        if (!name || !*name)
            name = "xobu.wav";
        o.wav = std::fopen(name, "wb");
        if (!o.wav)
            return AUDIO_ERROR_NODEVICE;
    }
    o.open = true;
    o.start = read_ticker();
    dev = o;
    // Needs dev already set, since the header is built from it. Its sizes are 0 until the first
    // flush.
    if (dev.wav)
        write_wav_header();
    if (dev.how == kind::allegro)
        pc::allegro_audio::set_volume(std::min(master, 255));
    info->device = std::uint32_t(dev.id);
    info->rate = std::uint16_t(dev.rate);
    return AUDIO_ERROR_NONE;
}

int ACloseAudio()
{
    if (!dev.open)
        return AUDIO_ERROR_NOTINITIALIZED;
    // Takes what is still due while voices and device exist, so the end of the run reaches the
    // file.
    pump();
    if (dev.how == kind::allegro)
        pc::allegro_audio::close();
    if (dev.wav) {
        flush_wav();
        write_wav_header();
        std::fclose(dev.wav);
    }
    dev = output{};
    voices.clear();
    return AUDIO_ERROR_NONE;
}

// Replaces any earlier set, which makes all voices in it unallocated. Without this call
// ACreateAudioVoice finds no free voice and returns AUDIO_ERROR_NOMEMORY.
int AOpenVoices(int count)
{
    if (!dev.open)
        return AUDIO_ERROR_NOTINITIALIZED;
    if (count < 1 || count > 32)
        return AUDIO_ERROR_INVALPARAM;
    voices.assign(std::size_t(count), voice{});
    return AUDIO_ERROR_NONE;
}

int ACloseVoices()
{
    if (!dev.open)
        return AUDIO_ERROR_NOTINITIALIZED;
    voices.clear();
    return AUDIO_ERROR_NONE;
}

int ACreateAudioVoice(HAC *handle)
{
    if (!dev.open || !handle)
        return AUDIO_ERROR_INVALPARAM;
    for (std::size_t i = 0; i < voices.size(); i++)
        if (!voices[i].allocated) {
            voices[i] = voice{};
            voices[i].allocated = true;
            *handle = HAC(i);
            return AUDIO_ERROR_NONE;
        }
    return AUDIO_ERROR_NOMEMORY;
}

int ADestroyAudioVoice(HAC handle)
{
    if (!valid_voice(handle))
        return AUDIO_ERROR_INVALHANDLE;
    voices[handle] = voice{};
    return AUDIO_ERROR_NONE;
}

int ACreateAudioData(AUDIOWAVE *wave)
{
    if (!wave || wave->length == 0)
        return AUDIO_ERROR_INVALPARAM;
    // Zeroed, so parts not yet written play as silence.
    std::uint8_t *data = new (std::nothrow) std::uint8_t[wave->length]();
    if (!data)
        return AUDIO_ERROR_NOMEMORY;
    wave->data = data;
    wave->handle = next_wave_handle++;
    waves[wave->handle] = wave_record{wave, std::vector<std::uint8_t>(wave->length / bytes_per_sample(wave), never_written)};
    return AUDIO_ERROR_NONE;
}

int ADestroyAudioData(AUDIOWAVE *wave)
{
    if (!wave)
        return AUDIO_ERROR_INVALPARAM;
    auto rec = waves.find(wave->handle);
    if (rec == waves.end() || rec->second.wave != wave)
        return AUDIO_ERROR_INVALHANDLE;
    // Voices must let go of the wave and its record before both are freed, or the next mix would
    // read freed memory.
    for (voice &v : voices)
        if (v.wave == wave) {
            v.wave = nullptr;
            v.rec = nullptr;
            v.playing = false;
        }
    waves.erase(rec);
    delete[] wave->data;
    wave->data = nullptr;
    return AUDIO_ERROR_NONE;
}

// Copies nothing: it marks a byte range of wave->data as fresh. For a 16-bit wave, offset 4 and
// length 8 mark samples 2 to 5.
int AWriteAudioData(AUDIOWAVE *wave, std::uint32_t offset, std::uint32_t length)
{
    if (!wave)
        return AUDIO_ERROR_INVALPARAM;
    auto rec = waves.find(wave->handle);
    if (rec == waves.end() || rec->second.wave != wave)
        return AUDIO_ERROR_INVALHANDLE;
    // Testing the offset first keeps the subtraction from wrapping below zero.
    if (offset > wave->length || length > wave->length - offset)
        return AUDIO_ERROR_INVALPARAM;
    const unsigned bps = bytes_per_sample(wave);
    const std::uint64_t first = offset / bps, last = (offset + length) / bps;
    // A card is playing this wave by itself: a write over the sample it is
    // at (as of the last time it took samples) would be heard half old, half
    // new.
    for (const voice &v : voices)
        if (v.playing && v.wave == wave) {
            std::uint64_t idx = v.pos >> 32;
            if (idx >= first && idx < last)
                collisions++;
        }
    for (std::uint64_t i = first; i < last; i++)
        rec->second.state[i] = fresh;
    return AUDIO_ERROR_NONE;
}

// Binds the wave, rewinds and takes over its rate, but does not start the voice. Volume and
// panning stay as set.
int APrimeVoice(HAC handle, AUDIOWAVE *wave)
{
    if (!valid_voice(handle))
        return AUDIO_ERROR_INVALHANDLE;
    auto rec = wave ? waves.find(wave->handle) : waves.end();
    if (rec == waves.end() || rec->second.wave != wave)
        return AUDIO_ERROR_INVALHANDLE;
    voice &v = voices[handle];
    v.wave = wave;
    v.rec = &rec->second;
    v.pos = 0;
    v.playing = false;
    v.frequency = wave->rate;
    set_step(v);
    return AUDIO_ERROR_NONE;
}

// Continues from the current position, so it also resumes a stopped voice. A one-shot voice that
// has reached its end stops again at the next mix unless it is primed first.
int AStartVoice(HAC handle)
{
    if (!valid_voice(handle) || !voices[handle].wave)
        return AUDIO_ERROR_INVALHANDLE;
    voices[handle].playing = true;
    return AUDIO_ERROR_NONE;
}

int AStopVoice(HAC handle)
{
    if (!valid_voice(handle))
        return AUDIO_ERROR_INVALHANDLE;
    voices[handle].playing = false;
    return AUDIO_ERROR_NONE;
}

int ASetVoiceFrequency(HAC handle, long frequency)
{
    if (!valid_voice(handle))
        return AUDIO_ERROR_INVALHANDLE;
    if (frequency < 0)
        return AUDIO_ERROR_INVALPARAM;
    voices[handle].frequency = frequency;
    set_step(voices[handle]);
    return AUDIO_ERROR_NONE;
}

int ASetVoiceVolume(HAC handle, int volume)
{
    if (!valid_voice(handle))
        return AUDIO_ERROR_INVALHANDLE;
    voices[handle].volume = std::clamp(volume, 0, 64);
    return AUDIO_ERROR_NONE;
}

int ASetVoicePanning(HAC handle, int panning)
{
    if (!valid_voice(handle))
        return AUDIO_ERROR_INVALHANDLE;
    voices[handle].pan = std::clamp(panning, 0, 255);
    return AUDIO_ERROR_NONE;
}

int AGetVoicePosition(HAC handle, long *position)
{
    if (!valid_voice(handle) || !position)
        return AUDIO_ERROR_INVALHANDLE;
    // Brings the position up to the present first; it would otherwise date from the last time
    // samples were taken.
    pump();
    *position = long(voices[handle].pos >> 32);
    return AUDIO_ERROR_NONE;
}

int AUpdateAudioEx(int)
{
    if (!dev.open)
        return AUDIO_ERROR_NOTINITIALIZED;
    pump();
    return AUDIO_ERROR_NONE;
}

int ASetAudioMixerValue(int channel, int value)
{
    if (channel != AUDIO_MIXER_MASTER_VOLUME)
        return AUDIO_ERROR_INVALPARAM;
    // The timed devices read this while mixing; Allegro has to be told, and its scale ends at 255.
    master = std::clamp(value, 0, 256);
    if (dev.open && dev.how == kind::allegro)
        pc::allegro_audio::set_volume(std::min(master, 255));
    return AUDIO_ERROR_NONE;
}

namespace pc {

// Takes effect at the next opening, because AOpenAudio copies the rate. 0 or a negative value
// selects the nominal rate.
void audio_set_true_rate(int device, int rate)
{
    if (device >= 0 && device < int(devices.size()))
        devices[device].true_rate = std::max(0, rate);
}

void audio_add_test_device(const std::string &name) { devices.push_back({name, kind::silent}); }

void audio_reset()
{
    // Closing comes first because it mixes once more and reads the wave data freed below. The
    // callers' AUDIOWAVE structures must still exist here, as their data pointers are cleared.
    if (dev.open)
        ACloseAudio();
    for (auto &[handle, rec] : waves) {
        delete[] rec.wave->data;
        rec.wave->data = nullptr;
    }
    waves.clear();
    voices.clear();
    devices = builtin_devices();
    master = 256;
    collisions = underruns = 0;
    initialized = false;
}

int audio_master_value() { return master; }
long audio_samples_taken() { return dev.taken; }
long audio_write_collisions() { return collisions; }
long audio_underruns() { return underruns; }

} // namespace pc
