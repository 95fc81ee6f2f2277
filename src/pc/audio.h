// The audio library the sound-card layer plays through: output devices, a
// set of voices that each play a looping (or one-shot) wave, and a small
// mixer that turns the playing voices into the device's samples. Devices:
//   0 "No sound"                 (the sound-card layer handles it itself)
//   1 "Allegro digital output"   (Allegro's sound driver and an audio stream)
//   2 "WAV file writer"          (RIFF PCM 16-bit into the file named by the
//                                 environment variable XOBU_WAV, default
//                                 "xobu.wav"; paced by the ticker like a card)
//   3 "Silent (timed)"           (paced by the ticker, plays nowhere)
// A device takes samples as time passes (the ticker for devices 2 and 3,
// Allegro's requests for device 1); the library mixes them when it is pumped
// (AUpdateAudioEx) or asked for a voice's position, so a voice's position is
// always what the device has taken. Voice settings and
// starts take effect from the last of those points on (voices started one
// after another start together). Device 1 falls back to device 3, with one
// line on stderr, when Allegro runs without a display system or finds no
// sound card.
#pragma once
#include <cstdint>
#include <string>

using HAC = int;   // a voice handle

enum : int {
    AUDIO_ERROR_NONE = 0,
    AUDIO_ERROR_INVALHANDLE = 1,
    AUDIO_ERROR_INVALPARAM = 2,
    AUDIO_ERROR_NOTSUPPORTED = 3,
    AUDIO_ERROR_BADDEVICEID = 4,
    AUDIO_ERROR_NODEVICE = 5,
    AUDIO_ERROR_DEVICEBUSY = 6,
    AUDIO_ERROR_BADFORMAT = 7,
    AUDIO_ERROR_NOMEMORY = 8,
    AUDIO_ERROR_NOTINITIALIZED = 9,
};

// Format bits of a device and of a wave.
enum : std::uint16_t {
    AUDIO_FORMAT_8BITS = 0x0000,
    AUDIO_FORMAT_16BITS = 0x0001,
    AUDIO_FORMAT_LOOP = 0x0010,
    AUDIO_FORMAT_MONO = 0x0000,
    AUDIO_FORMAT_STEREO = 0x0100,
    AUDIO_FORMAT_FILTER = 0x4000,   // asks for the device's best quality; accepted, nothing to do here
};

// The mixer value that is the master volume (0-256).
inline constexpr int AUDIO_MIXER_MASTER_VOLUME = 1;

inline constexpr int AUDIO_DEVICE_NONE = 0;
inline constexpr int AUDIO_DEVICE_ALLEGRO = 1;
inline constexpr int AUDIO_DEVICE_WAV = 2;
inline constexpr int AUDIO_DEVICE_SILENT = 3;

struct AUDIOINFO {
    std::uint32_t device;   // written back: the device actually opened
    std::uint16_t format;
    std::uint16_t rate;     // written back: the rate the device plays
};

struct AUDIOCAPS {
    std::uint16_t product_id;
    char name[30];
    std::uint32_t formats;
};

struct AUDIOWAVE {
    std::uint8_t *data;     // set by ACreateAudioData
    int handle;
    std::uint32_t length;   // bytes
    std::uint32_t loop_start, loop_end;   // bytes
    std::uint16_t rate;
    std::uint16_t format;
};

int AInitialize();
int AGetAudioNumDevs();
int AGetAudioDevCaps(int device, AUDIOCAPS *caps);
int AOpenAudio(AUDIOINFO *info);
int ACloseAudio();
int AOpenVoices(int count);
int ACloseVoices();
int ACreateAudioVoice(HAC *voice);
int ADestroyAudioVoice(HAC voice);
int ACreateAudioData(AUDIOWAVE *wave);
int ADestroyAudioData(AUDIOWAVE *wave);
// Makes bytes [offset, offset + length) of the wave current for the device.
int AWriteAudioData(AUDIOWAVE *wave, std::uint32_t offset, std::uint32_t length);
int APrimeVoice(HAC voice, AUDIOWAVE *wave);
int AStartVoice(HAC voice);
int AStopVoice(HAC voice);
int ASetVoiceFrequency(HAC voice, long frequency);
int ASetVoiceVolume(HAC voice, int volume);     // 0-64
int ASetVoicePanning(HAC voice, int panning);   // 0 left .. 255 right
// The sample the voice plays next, in samples from the wave's start.
int AGetVoicePosition(HAC voice, long *position);
// Lets the device take what it is due; `samples` is how much the caller
// expects to be taken before its next call (a hint).
int AUpdateAudioEx(int samples);
int ASetAudioMixerValue(int channel, int value);

// Facts and settings for tests and measurements.
namespace pc {

// The rate a device really plays at, in place of the nominal one it reports
// (0: the nominal rate). Set before the device is opened.
void audio_set_true_rate(int device, int rate);
// One more timed silent device of that name, numbered after the others (for
// the device menu); gone at the next audio_reset.
void audio_add_test_device(const std::string &name);
// Back to the state at program start (every device closed, settings gone).
void audio_reset();

int audio_master_value();        // 0-256
long audio_samples_taken();      // by the open device since it was opened
// Writes to a voice's wave that covered the sample the voice was playing.
long audio_write_collisions();
// Samples a device took again without a write since it last took them.
long audio_underruns();

} // namespace pc
