// Recordings: the bytes as the game's input recording, opened as
// "-playback" opens it (a header naming a game is skipped, a file without
// one is played from its first byte) and played to its end.
#include "dos/config.h"
#include "dos/fileio.h"
#include "fuzz_support.h"

#include <cctype>
#include <cstdio>

namespace {
// The header a recording may begin with.
constexpr int header_size = 32;
// Frames a run may take: a recording holds at least two bytes per frame.
constexpr int max_frames = 200;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::forget_caches();
    fuzz::clear_run_files();
    fuzz::write("INP/fuzzgame.inp", data, size);
    options.playback = osd_fopen(fuzz::fuzz_game_name, nullptr, file_type_input_log, 0);
    if (!options.playback)
        return 0;
    char header[header_size] = {};
    osd_fread(options.playback, header, sizeof header);
    if (!std::isalnum(static_cast<unsigned char>(header[0])))
        osd_fseek(options.playback, 0, SEEK_SET);
    fuzz::run_board(max_frames, true);
    osd_fclose(options.playback);
    options.playback = nullptr;
    return 0;
}
