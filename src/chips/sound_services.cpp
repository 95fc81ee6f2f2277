// Weak stand-ins for the mixer's sample channels (see sound_services.h).
#include "chips/sound_services.h"

__attribute__((weak)) void mixer_set_volume(int, int) {}
__attribute__((weak)) void mixer_play_sample(int, const std::int8_t *, int, int, int) {}
__attribute__((weak)) void mixer_stop_sample(int) {}
__attribute__((weak)) int mixer_is_sample_playing(int) { return 0; }
