// Allegro's side of the audio library's device 1: its sound driver and one
// audio stream that the library fills when Allegro asks for more.
#pragma once
#include <cstdint>
#include <string>

namespace pc::allegro_audio {

// Samples (per side) in each buffer Allegro asks for.
inline constexpr int buffer_samples = 512;

// Starts Allegro's digital sound and an audio stream at `rate`: false, with
// the reason, when Allegro runs without a display system (then its sound
// driver is never started) or finds no sound card.
bool open(int rate, bool stereo, std::string &why);
void close();

// Allegro's buffer to fill now (buffer_samples frames, unsigned), or null
// while it needs nothing; then release() hands it back.
std::uint16_t *buffer();
void release();

// Digital volume 0-255.
void set_volume(int volume);

} // namespace pc::allegro_audio
