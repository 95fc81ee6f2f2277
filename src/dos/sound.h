// Audio output to the sound card.
#pragma once
#include <cstdint>

// Audio settings, filled by the options reader before the game starts.
extern int soundcard;          // -1: ask the user; 0: no sound
extern int usestereo;
extern int attenuation;        // -32..0 dB
extern int sampleratedetect;

int msdos_init_seal();      // starts the audio library; 0 on success
int msdos_init_sound();     // opens output for the game; 0 on success
void msdos_shutdown_sound();

// The mixer's audio stream: the start gives the first frame's sample count;
// each update takes a frame (interleaved left, right in stereo) and gives
// the next frame's count; counts follow the output rate and the driver's
// frame rate, the fraction carried from frame to frame.
int osd_start_audio_stream(int stereo);
int osd_update_audio_stream(std::int16_t *buffer);
void osd_stop_audio_stream();

// Test seam: while set, the three stream calls above go to these instead.
struct audio_stream_hooks {
    int (*start)(int stereo);
    int (*update)(std::int16_t *buffer);
    void (*stop)();
};
extern const audio_stream_hooks *audio_stream_fake;
