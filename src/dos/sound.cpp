// Provisional audio output: no sound card, every start succeeds and nothing
// plays. The stream only counts each frame's samples, so the mixer runs as
// it will on a card. The audio layer replaces these bodies.
#include "dos/sound.h"

#include "xobu.h"

int soundcard = -1;
int usestereo = 1;
int attenuation = 0;
int sampleratedetect = 1;

const audio_stream_hooks *audio_stream_fake = nullptr;

int msdos_init_seal() { return 0; }
int msdos_init_sound() { return 0; }
void msdos_shutdown_sound() {}

static double samples_per_frame;
static double samples_frac;

int osd_start_audio_stream(int stereo)
{
    if (audio_stream_fake)
        return audio_stream_fake->start(stereo);
    samples_per_frame = double(Machine->sample_rate) / Machine->drv->frames_per_second;
    int count = int(samples_per_frame);
    samples_frac = samples_per_frame - count;
    return count;
}

int osd_update_audio_stream(std::int16_t *buffer)
{
    if (audio_stream_fake)
        return audio_stream_fake->update(buffer);
    double t = samples_frac + samples_per_frame;
    int count = int(t);
    samples_frac = t - count;
    return count;
}

void osd_stop_audio_stream()
{
    if (audio_stream_fake)
        audio_stream_fake->stop();
}
