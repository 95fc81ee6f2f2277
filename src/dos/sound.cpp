#include "dos/sound.h"

#include "osd_log.h"
#include "osd_time.h"
#include "driver.h"
#include "pc/audio.h"
#include "pc/conio.h"
#include "xobu.h"

#include <cstdio>
#include <cstring>

#include "pc/ports.h"

int soundcard = -1;
int usestereo = 1;
int attenuation = 0;
int sampleratedetect = 1;

const audio_stream_hooks *audio_stream_fake = nullptr;
void (*audio_stream_tap)(const std::int16_t *buffer, int count, int stereo) = nullptr;

// The frame update's throttle flag (dos/frame.h). Its plain global there
// takes the place of this default whenever the frame code is linked, as in
// the program; programs that link the sound layer without the display keep
// this one and do not pull the whole display in for one flag.
__attribute__((weak)) int throttle = 1;

namespace {

bool audio_open;           // a device is open (sound on)
int nominal_rate;          // the rate the voices play at
int master_value = 256;    // 0-256
int opl_chips_used;

// The stream: one looping 16-bit voice per side, three frames and 20
// samples long, written behind the play position.
bool stream_stereo;
HAC voices[2];
AUDIOWAVE *waves[2];
int buffer_length;         // samples
int write_position;        // samples
double samples_per_frame;
double samples_fraction;
int current_count;         // the count of the frame being mixed
const std::int16_t *frame_buffer;   // the frame handed over, not yet written
int frame_count;
bool playing;

double frames_per_second() { return Machine->drv->frames_per_second; }

void run_without_sound(const char *message, const char *reason)
{
    std::printf("%s", message);
    std::printf("%s: the game runs without sound\n", reason);
    Machine->sample_rate = 0;
}

// The menu's answer when it is no device number at all (another key, the
// end of input).
constexpr int no_answer = -1000;

// The device menu: every device whose facts can be read, but the one that
// must not be offered; one key for up to nine devices, else a number.
int ask_device()
{
    std::printf("\nSelect the audio device:\n");
    int listed = 0;
    for (int i = 0; i < AGetAudioNumDevs(); i++) {
        AUDIOCAPS caps;
        if (AGetAudioDevCaps(i, &caps) != AUDIO_ERROR_NONE)
            continue;
        if (std::memcmp(caps.name, "Sound Blaster AWE32", 20) == 0)
            continue;
        std::printf("  %2d. %s\n", i, caps.name);
        listed++;
    }
    std::printf("\n");
    std::fflush(stdout);
    if (listed <= 9) {
        int key = pc_getch();
        return key >= '0' && key <= '9' ? key - '0' : no_answer;
    }
    int device = -1;
    if (std::scanf("%d", &device) != 1)
        return no_answer;
    return device;
}

// Whether the menu would offer the device.
bool listed_device(int device)
{
    AUDIOCAPS caps;
    return device >= 0 && device < AGetAudioNumDevs() && AGetAudioDevCaps(device, &caps) == AUDIO_ERROR_NONE &&
           std::memcmp(caps.name, "Sound Blaster AWE32", 20) != 0;
}

// Plays a silent voice and counts the samples the device takes in one
// second of the ticker, after a tenth of a second to settle: the rate the
// device really plays at, or 0 when the voice could not be made.
int measure_rate(int rate)
{
    HAC voice;
    if (ACreateAudioVoice(&voice) != AUDIO_ERROR_NONE)
        return 0;
    AUDIOWAVE *wave = new AUDIOWAVE{};
    wave->format = AUDIO_FORMAT_8BITS | AUDIO_FORMAT_MONO | AUDIO_FORMAT_LOOP;
    wave->rate = std::uint16_t(rate);
    wave->length = std::uint32_t(rate) * 3;
    wave->loop_start = 0;
    wave->loop_end = wave->length;
    if (ACreateAudioData(wave) != AUDIO_ERROR_NONE) {
        delete wave;
        ADestroyAudioVoice(voice);
        return 0;
    }
    std::memset(wave->data, 0, wave->length);
    AWriteAudioData(wave, 0, wave->length);
    APrimeVoice(voice, wave);
    ASetVoiceFrequency(voice, rate);
    ASetVoiceVolume(voice, 0);
    AStartVoice(voice);

    const int per_frame = int(rate / frames_per_second());
    TICKER start = read_ticker();
    while (read_ticker() - start < ticks_per_sec / 10)
        AUpdateAudioEx(per_frame);
    long first = 0, second = 0;
    AGetVoicePosition(voice, &first);
    start = read_ticker();
    while (read_ticker() - start < ticks_per_sec)
        AUpdateAudioEx(per_frame);
    AGetVoicePosition(voice, &second);

    AStopVoice(voice);
    ADestroyAudioData(wave);
    delete wave;
    ADestroyAudioVoice(voice);
    return int(second - first);
}

void write_audio_ring()
{
    const int count = frame_count;
    int end = write_position + count;
    if (end > buffer_length)
        end -= buffer_length;

    // Wait while the card plays inside the stretch to be written; a card
    // that stopped taking samples is given up on after about three frames.
    if (throttle) {
        const TICKER limit = TICKER(3 * double(ticks_per_sec) / frames_per_second());
        const int per_frame = int(Machine->sample_rate / frames_per_second());
        const TICKER start = read_ticker();
        for (;;) {
            long pos = 0;
            AGetVoicePosition(voices[0], &pos);
            bool inside = write_position < end ? (pos >= write_position && pos < end)
                                               : !(pos >= end && pos < write_position);
            if (!inside || read_ticker() - start >= limit)
                break;
            AUpdateAudioEx(per_frame);
        }
    }

    const int sides = stream_stereo ? 2 : 1;
    for (int side = 0; side < sides; side++) {
        auto *ring = reinterpret_cast<std::int16_t *>(waves[side]->data);
        int p = write_position;
        for (int i = 0; i < count; i++) {
            ring[p] = frame_buffer[i * sides + side];
            if (++p == buffer_length)
                p = 0;
        }
        if (write_position + count <= buffer_length) {
            AWriteAudioData(waves[side], std::uint32_t(write_position) * 2, std::uint32_t(count) * 2);
        } else {
            AWriteAudioData(waves[side], std::uint32_t(write_position) * 2,
                            std::uint32_t(buffer_length - write_position) * 2);
            AWriteAudioData(waves[side], 0, std::uint32_t(end) * 2);
        }
    }
    write_position = end == buffer_length ? 0 : end;
}

void free_stream_voices()
{
    for (int i = 0; i < 2; i++) {
        if (waves[i]) {
            AStopVoice(voices[i]);
            ADestroyAudioData(waves[i]);
            delete waves[i];
            waves[i] = nullptr;
            ADestroyAudioVoice(voices[i]);
        }
        voices[i] = -1;
    }
}

} // namespace

int msdos_init_seal() { return AInitialize() != AUDIO_ERROR_NONE ? 1 : 0; }

int msdos_init_sound()
{
    audio_open = false;
    int device = soundcard;
    if (device == -1)
        device = ask_device();
    if (device == 0) {
        Machine->sample_rate = 0;
        return 0;
    }
    if (!listed_device(device)) {
        // No such device: the game runs silent rather than not at all.
        char reason[64];
        if (device == no_answer)
            std::snprintf(reason, sizeof reason, "no audio device chosen");
        else
            std::snprintf(reason, sizeof reason, "no audio device %d", device);
        run_without_sound("audio initialization failed\n", reason);
        return 0;
    }

    AUDIOINFO info{};
    info.device = std::uint32_t(device);
    info.format = AUDIO_FORMAT_FILTER | AUDIO_FORMAT_16BITS;
    if (usestereo && (Machine->drv->sound_attributes & SOUND_SUPPORTS_STEREO))
        info.format |= AUDIO_FORMAT_STEREO;
    info.rate = std::uint16_t(Machine->sample_rate);
    if (AOpenAudio(&info) != AUDIO_ERROR_NONE) {
        run_without_sound("audio initialization failed\n", "the device could not be opened");
        return 0;
    }

    AUDIOCAPS caps{};
    AGetAudioDevCaps(int(info.device), &caps);
    log_printf("Using %s at %d-bit %s %u Hz\n", caps.name, (info.format & AUDIO_FORMAT_16BITS) ? 16 : 8,
               (info.format & AUDIO_FORMAT_STEREO) ? "stereo" : "mono", unsigned(info.rate));

    if (AOpenVoices(2) != AUDIO_ERROR_NONE) {
        ACloseAudio();
        run_without_sound("voices initialization failed\n", "no voices");
        return 0;
    }
    audio_open = true;

    voices[0] = voices[1] = -1;
    waves[0] = waves[1] = nullptr;
    playing = false;
    frame_buffer = nullptr;
    Machine->sample_rate = info.rate;
    log_printf("set sample rate: %d\n", Machine->sample_rate);
    nominal_rate = info.rate;

    if (sampleratedetect) {
        int measured = measure_rate(nominal_rate);
        if (measured < nominal_rate / 2 || measured > 2 * nominal_rate) {
            // A device that stalled (or raced) must not turn the sound off.
            log_printf("actual sample rate: %d, not believable: %d kept\n", measured, nominal_rate);
        } else {
            Machine->sample_rate = measured;
            log_printf("actual sample rate: %d\n", measured);
        }
    }

    opl_chips_used = 0;
    osd_set_master_volume(attenuation);
    return 0;
}

int osd_start_audio_stream(int stereo)
{
    if (audio_stream_fake)
        return audio_stream_fake->start(stereo);
    stream_stereo = stereo != 0;
    samples_per_frame = double(Machine->sample_rate) / frames_per_second();
    current_count = int(samples_per_frame);
    samples_fraction = samples_per_frame - current_count;
    buffer_length = int(3 * samples_per_frame + 20);
    playing = false;
    frame_buffer = nullptr;
    if (Machine->sample_rate == 0 || !audio_open)
        return 0;

    const int sides = stream_stereo ? 2 : 1;
    for (int i = 0; i < sides; i++) {
        if (ACreateAudioVoice(&voices[i]) != AUDIO_ERROR_NONE) {
            voices[i] = -1;
            free_stream_voices();
            return 0;
        }
        waves[i] = new AUDIOWAVE{};
        waves[i]->format = AUDIO_FORMAT_16BITS | AUDIO_FORMAT_MONO | AUDIO_FORMAT_LOOP;
        waves[i]->rate = std::uint16_t(nominal_rate);
        waves[i]->length = std::uint32_t(buffer_length) * 2;
        waves[i]->loop_start = 0;
        waves[i]->loop_end = waves[i]->length;
        if (ACreateAudioData(waves[i]) != AUDIO_ERROR_NONE) {
            delete waves[i];
            waves[i] = nullptr;
            ADestroyAudioVoice(voices[i]);
            voices[i] = -1;
            free_stream_voices();
            return 0;
        }
        std::memset(waves[i]->data, 0, waves[i]->length);
        APrimeVoice(voices[i], waves[i]);
        ASetVoiceFrequency(voices[i], nominal_rate);
    }
    if (stream_stereo) {
        ASetVoiceVolume(voices[0], 32);
        ASetVoiceVolume(voices[1], 32);
        ASetVoicePanning(voices[0], 0);
        ASetVoicePanning(voices[1], 255);
        AStartVoice(voices[0]);
        AStartVoice(voices[1]);
    } else {
        ASetVoiceVolume(voices[0], 64);
        ASetVoicePanning(voices[0], 128);
        AStartVoice(voices[0]);
    }
    playing = true;
    write_position = 0;
    return current_count;
}

int osd_update_audio_stream(std::int16_t *buffer)
{
    if (audio_stream_fake)
        return audio_stream_fake->update(buffer);
    if (audio_stream_tap)
        audio_stream_tap(buffer, current_count, stream_stereo ? 1 : 0);
    if (!playing)
        return 0;
    frame_buffer = buffer;
    frame_count = current_count;
    double t = samples_fraction + samples_per_frame;
    current_count = int(t);
    samples_fraction = t - current_count;
    return current_count;
}

void osd_stop_audio_stream()
{
    if (audio_stream_fake) {
        audio_stream_fake->stop();
        return;
    }
    free_stream_voices();
    playing = false;
    frame_buffer = nullptr;
}

int msdos_update_audio()
{
    if (Machine->sample_rate == 0 || !playing || !frame_buffer)
        return 0;
    AUpdateAudioEx(int(Machine->sample_rate / frames_per_second()));
    write_audio_ring();
    frame_buffer = nullptr;   // each frame goes into the ring once
    return 1;
}

void osd_set_master_volume(int attenuation_db)
{
    if (attenuation_db > 0)
        attenuation_db = 0;
    if (attenuation_db < -32)
        attenuation_db = -32;
    attenuation = attenuation_db;
    float volume = 256.0f;
    for (int i = 0; i > attenuation_db; i--)
        volume = float(volume / 1.122018454);
    master_value = int(volume);
    ASetAudioMixerValue(AUDIO_MIXER_MASTER_VOLUME, master_value);
}

int osd_get_master_volume() { return attenuation; }

int audio_stream_buffer_length() { return buffer_length; }

void osd_sound_enable(int enable)
{
    ASetAudioMixerValue(AUDIO_MIXER_MASTER_VOLUME, enable ? master_value : 0);
}

void opl_write_index(int chip, int reg)
{
    if (!audio_open || chip != 0)
        return;
    for (int i = 0; i < 16; i++)
        inportb(0x80);
    outportb(std::uint16_t(0x388 + 2 * chip), std::uint8_t(reg));
}

void opl_write_data(int chip, int value)
{
    if (!audio_open || chip != 0)
        return;
    for (int i = 0; i < 16; i++)
        inportb(0x80);
    outportb(std::uint16_t(0x389 + 2 * chip), std::uint8_t(value));
    if (opl_chips_used <= chip)
        opl_chips_used = chip + 1;
}

void msdos_shutdown_sound()
{
    if (!audio_open)
        return;
    // Silence the real OPL chips that were used: every operator at its
    // lowest level, fastest release, every channel keyed off.
    for (int chip = 0; chip < opl_chips_used; chip++) {
        for (int reg = 0x40; reg <= 0x55; reg++) {
            opl_write_index(chip, reg);
            opl_write_data(chip, 0x3f);
        }
        for (int reg = 0x60; reg <= 0x95; reg++) {
            opl_write_index(chip, reg);
            opl_write_data(chip, 0xff);
        }
        for (int reg = 0xa0; reg <= 0xb0; reg++) {
            opl_write_index(chip, reg);
            opl_write_data(chip, 0);
        }
    }
    opl_chips_used = 0;
    ACloseVoices();
    ACloseAudio();
    audio_open = false;
}
