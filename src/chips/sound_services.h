// What the speech emulation uses of the mixer's sample channels.
//
// Until the sound core's mixer defines them, sound_services.cpp provides weak
// stand-ins (a channel that never plays); the mixer's own definitions
// replace them at link time.
#pragma once
#include <cstdint>

void mixer_set_volume(int channel, int volume);
void mixer_play_sample(int channel, const std::int8_t *data, int length, int frequency, int loop);
void mixer_stop_sample(int channel);
int mixer_is_sample_playing(int channel);
