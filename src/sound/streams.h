// Sound streams: the link between a chip that generates signed 16-bit
// samples on demand and the mixer. A stream's channel is the mixer channel
// of the same number; a joined stream fills several channels with one
// callback. Each frame's samples are the catch-ups made before the chip's
// register changes followed by the fill at the frame's end.
#pragma once
#include <cstdint>

inline constexpr int MAX_STREAM_CHANNELS = 16;
// Samples one stream slot holds for a frame.
inline constexpr int STREAM_BUFFER_SAMPLES = 16384;

using stream_callback = void (*)(int param, std::int16_t *buffer, int length);
using stream_multi_callback = void (*)(int param, std::int16_t **buffers, int length);

int stream_init();   // 0
void stream_shutdown();

// A mono stream on a new mixer channel: the channel, or -1.
int stream_create(const char *name, int mixing_level, int sample_rate, int param, stream_callback callback);
// `count` joined channels on consecutive mixer channels: the first one, or -1.
int stream_create_multi(int count, const char *const *names, const int *mixing_levels, int sample_rate,
                        int param, stream_multi_callback callback);

// The rate a channel's stream was made with; 0 for a channel without one.
int stream_get_sample_rate(int channel);

// The board's RC output filter of one channel (C in picofarads; 0 switches
// it off).
void stream_set_rc_filter(int channel, int R1, int R2, int R3, int C);

// Catch-up: generates the channel's samples up to "now" in the frame, when
// they span more than min_interval microseconds.
void stream_update(int channel, int min_interval);

// The frame's fill: every stream to the end of the frame, then every
// channel's samples to the mixer.
void stream_update_frame();
