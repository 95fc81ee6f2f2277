// Speech of a phoneme speech chip played from recorded samples: each byte
// written selects one of 64 phonemes and an intonation, and the phoneme's
// sample of the set "votrax" plays on one mixer channel, pitched and louder
// by the intonation.
#pragma once
#include <cstdint>

struct sample_set;

// The mixer's sample-channel calls that speech makes (the mixer's own by
// default; a test may put recorders in their place).
struct votrax_mixer_calls {
    void (*set_volume)(int channel, int volume);
    void (*play_sample)(int channel, const std::int8_t *data, int length, int frequency, int loop);
    void (*stop_sample)(int channel);
    int (*is_playing)(int channel);
};
extern votrax_mixer_calls votrax_mixer;

inline constexpr int VOTRAX_PHONEMES = 64;
inline constexpr int VOTRAX_STOP = 63;

// The phoneme names in code order, ended by null: the sample list and the
// log text.
extern const char *const votrax_phonemes[VOTRAX_PHONEMES + 1];

int votrax_sh_start(int channel);   // 0
void votrax_sh_stop();
void votrax_w(int data);
int votrax_status_r();              // non-zero while the channel plays
