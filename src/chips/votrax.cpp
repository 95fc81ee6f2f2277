// Speech through samples: the phoneme table, the intonation's pitch and
// volume, and the mixer channel it plays on.
#include "chips/votrax.h"

#include "sound/mixer.h"
#include "common.h"
#include "osd_log.h"

// The position is the phoneme code: votrax_w uses the same number for this table and for the
// loaded set, so moving an entry changes both sound and log. The final null is where load_samples
// stops counting.
const char *const votrax_phonemes[VOTRAX_PHONEMES + 1] = {
    "EH3", "EH2", "EH1", "PA0", "DT",  "A1",  "A2",  "ZH",  "AH2", "I3",  "I2",  "I1",  "M",
    "N",   "B",   "V",   "CH",  "SH",  "Z",   "AW1", "NG",  "AH1", "OO1", "OO",  "L",   "K",
    "J",   "H",   "G",   "F",   "D",   "S",   "A",   "AY",  "Y1",  "UH3", "AH",  "P",   "O",
    "I",   "U",   "Y",   "T",   "R",   "E",   "W",   "AE",  "AE1", "AW2", "UH2", "UH1", "UH",
    "O2",  "O1",  "IU",  "U1",  "THV", "TH",  "ER",  "EH",  "E1",  "AW",  "PA1", "STOP", nullptr};

votrax_mixer_calls votrax_mixer = {mixer_set_volume, mixer_play_sample, mixer_stop_sample,
                                   mixer_is_sample_playing};

namespace {

constexpr int BASE_FREQUENCY = 8000;
constexpr int BASE_VOLUME = 230;

sample_set *samples;
int channel;

} // namespace

int votrax_sh_start(int mixer_channel)
{
    channel = mixer_channel;
    // This may be null, for instance with samples switched off; starting still succeeds, and
    // votrax_w then logs without playing.
    samples = load_samples(votrax_phonemes, "votrax");
    return 0;
}

void votrax_sh_stop()
{
    free_samples(samples);
    samples = nullptr;
}

void votrax_w(int data)
{
    // Data 0xc5 gives phoneme 5, "A1", at intonation 3.
    const int phoneme = data & 0x3f, intonation = (data >> 6) & 3;
    log_printf("Speech : %s at intonation %d\n", votrax_phonemes[phoneme], intonation);
    if (phoneme == VOTRAX_STOP)
        votrax_mixer.stop_sample(channel);
    if (!samples || phoneme >= samples->total())
        return;
    const sound_sample *s = samples->sample[std::size_t(phoneme)].get();
    if (!s)
        return;
    // Intonation 3 adds 2400 / 255 = 9 to the volume, making 239, and 768 to the frequency, making
    // 8768. The rate stored with the sample is not used.
    votrax_mixer.set_volume(channel, intonation * 800 / 255 + BASE_VOLUME);
    votrax_mixer.play_sample(channel, s->data.data(), s->length, intonation * 256 + BASE_FREQUENCY, 0);
}

int votrax_status_r() { return votrax_mixer.is_playing(channel); }
