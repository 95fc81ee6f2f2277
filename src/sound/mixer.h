// The mixer: 16 output channels, each fed a frame of a stream's samples or
// playing a sample from memory (8- or 16-bit, one-shot or looping),
// resampled to the machine's output rate (plainly or through the low-pass of
// sound/filter.h), scaled by volume, mixing level and gain, panned, summed
// into two 32-bit accumulator rings, and once per frame clipped to 16 bits
// and handed to the platform's audio stream. The levels persist in the
// game's configuration file.
#pragma once
#include <cstdint>

struct FakeFileHandle;

inline constexpr int MIXER_MAX_CHANNELS = 16;
// The accumulator rings.
inline constexpr int ACCUMULATOR_SAMPLES = 8192;
inline constexpr int ACCUMULATOR_MASK = ACCUMULATOR_SAMPLES - 1;
// Samples of a frame, bounded by the rings.
inline constexpr int MIXER_MAX_FRAME_SAMPLES = ACCUMULATOR_MASK;

// A channel's level word: bits 0-7 level (0-100; above 100 scaled by
// 25/255), bits 8-9 pan, bits 10-11 gain (a left shift of the volume).
enum : int { MIXER_PAN_CENTER = 0, MIXER_PAN_LEFT = 1, MIXER_PAN_RIGHT = 2 };

int mixer_start();   // 0
void mixer_stop();

// New channels with the chips' level words: the first one. More than 16
// channels in all ends the program (status 1).
int mixer_allocate_channel(int default_mixing_level);
int mixer_allocate_channels(int channels, const int *default_mixing_levels);

// The given name, or "<channel #n>" for null, with " (Lt)" or " (Rt)" for a
// panned channel. mixer_get_name gives null for a channel never named.
void mixer_set_name(int channel, const char *name);
const char *mixer_get_name(int channel);

void mixer_set_volume(int channel, int volume);   // 0-100
void mixer_set_stereo_volume(int channel, int left, int right);
void mixer_set_mixing_level(int channel, int level);
int mixer_get_mixing_level(int channel);
int mixer_get_default_mixing_level(int channel);

// Samples from memory (the bytes stay the caller's while they play). A
// negative frequency, at the start or later, stops the channel and is logged.
void mixer_play_sample(int channel, const std::int8_t *data, int length, int frequency, int loop);
void mixer_play_sample_16(int channel, const std::int16_t *data, int length, int frequency, int loop);
void mixer_stop_sample(int channel);
int mixer_is_sample_playing(int channel);
void mixer_set_sample_frequency(int channel, int frequency);

// Muting: the channels keep playing at volume 0.
void mixer_sound_enable(int on);

int mixer_samples_this_frame();
// Source samples at `frequency` that fill the channel's rest of the frame,
// with one more for the resampler.
int mixer_need_samples(int channel, int frequency);
// Mixes a stream's frame (length in bytes) at its rate.
void mixer_play_stream_buffer(int channel, const std::int16_t *data, int length, int frequency);

// The frame's end: finishes the sample channels, clips and interleaves the
// frame (left, right in stereo), hands it to the platform and takes the
// next frame's count from it.
void mixer_update_frame();

// Reads 16 default levels then 16 levels, one byte each (255 when missing).
void mixer_read_config(FakeFileHandle *file);
// Writes the 16 default levels then the 16 current levels.
void mixer_write_config(FakeFileHandle *file);
