// Audio output to the sound card: the choice and opening of the output
// device (with a menu when none is set), the measurement of its true rate,
// the audio stream that carries each mixed frame into a looping ring of
// three frames (one voice per side) behind the play position, the master
// volume, and the writes to a real OPL chip.
#pragma once
#include "osd_sound.h"

#include <cstdint>

// Audio settings, filled by the options reader before the game starts.
extern int soundcard;          // -1: ask the user; 0: no sound
extern int usestereo;
extern int attenuation;        // -32..0 dB
extern int sampleratedetect;

int msdos_init_seal();      // starts the audio library; 0 on success
// Opens the output for the game. A device that cannot be used leaves the
// game without sound (sample rate 0) after a message; the result is 0 then
// too.
int msdos_init_sound();
void msdos_shutdown_sound();

// Once per frame, from the frame update: pumps the audio library and puts
// the last frame into the ring. 1 when it ran.
int msdos_update_audio();

// A real OPL chip's index and data ports (chip 0 only, with sound on).
void opl_write_index(int chip, int reg);
void opl_write_data(int chip, int value);

// Test seams: while set, the three stream calls of osd_sound.h go to
// these instead; the tap sees every frame handed to the stream (count
// samples per side).
struct audio_stream_hooks {
    int (*start)(int stereo);
    int (*update)(std::int16_t *buffer);
    void (*stop)();
};
extern const audio_stream_hooks *audio_stream_fake;
extern void (*audio_stream_tap)(const std::int16_t *buffer, int count, int stereo);
// The ring's length in samples (per side) of the current stream.
int audio_stream_buffer_length();
