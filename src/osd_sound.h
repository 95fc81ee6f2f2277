// Audio output as the core uses it: the mixer's audio stream and the master
// volume.
#pragma once
#include <cstdint>

// The mixer's audio stream: the start gives the first frame's sample count;
// each update takes a frame (interleaved left, right in stereo) and gives
// the next frame's count; counts follow the output rate and the driver's
// frame rate, the fraction carried from frame to frame. A stream whose
// voices could not be made stays silent (count 0).
int osd_start_audio_stream(int stereo);
int osd_update_audio_stream(std::int16_t *buffer);
void osd_stop_audio_stream();

// Attenuation in dB, -32..0 (clamped); kept as the `volume` setting.
void osd_set_master_volume(int attenuation);
int osd_get_master_volume();
// Mutes (0) or restores the master volume, as while the game is paused.
void osd_sound_enable(int enable);
