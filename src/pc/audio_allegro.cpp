#include "pc/audio_allegro.h"

#include "osd_log.h"

#include <allegro.h>
#include <cstdio>
#include <unistd.h>

namespace pc::allegro_audio {

static AUDIOSTREAM *stream;

// Allegro's sound drivers try the devices, and the sound libraries they load
// write a line to standard error for every device that fails to open. While
// the devices are tried standard error goes to a temporary file, whose lines
// then go to the log: the terminal shows only the program's own line on the
// outcome.
static int install_sound_quietly()
{
    std::fflush(stderr);
    std::FILE *sink = std::tmpfile();
    const int saved = sink ? dup(STDERR_FILENO) : -1;
    const bool quiet = saved >= 0 && dup2(fileno(sink), STDERR_FILENO) >= 0;
    const int result = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);
    if (quiet) {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        std::rewind(sink);
        char line[512];
        while (std::fgets(line, sizeof line, sink))
            log_printf("sound library: %s", line);
    }
    if (saved >= 0)
        ::close(saved);
    if (sink)
        std::fclose(sink);
    return result;
}

bool open(int rate, bool stereo, std::string &why)
{
    if (!system_driver || system_driver->id == SYSTEM_NONE) {
        why = "Allegro runs without a display system";
        return false;
    }
    // The one stream carries the whole mix: it plays at full scale instead
    // of the share Allegro gives each voice by default.
    set_volume_per_voice(0);
    if (install_sound_quietly() != 0) {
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
