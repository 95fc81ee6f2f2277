#include "pc/audio_allegro.h"

#include <allegro.h>

namespace pc::allegro_audio {

static AUDIOSTREAM *stream;

bool open(int rate, bool stereo, std::string &why)
{
    if (!system_driver || system_driver->id == SYSTEM_NONE) {
        why = "Allegro runs without a display system";
        return false;
    }
    // The one stream carries the whole mix: it plays at full scale instead
    // of the share Allegro gives each voice by default.
    set_volume_per_voice(0);
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) {
        why = std::string("Allegro found no sound card (") + allegro_error + ")";
        return false;
    }
    if (digi_card == DIGI_NONE) {
        remove_sound();
        why = "Allegro found no sound card";
        return false;
    }
    stream = play_audio_stream(buffer_samples, 16, stereo ? 1 : 0, rate, 255, 128);
    if (!stream) {
        remove_sound();
        why = "Allegro could not start an audio stream";
        return false;
    }
    return true;
}

void close()
{
    if (stream) {
        stop_audio_stream(stream);
        stream = nullptr;
        remove_sound();
    }
}

std::uint16_t *buffer()
{
    return stream ? static_cast<std::uint16_t *>(get_audio_stream_buffer(stream)) : nullptr;
}

void release()
{
    if (stream)
        free_audio_stream_buffer(stream);
}

void set_volume(int volume) { ::set_volume(volume, -1); }

} // namespace pc::allegro_audio
