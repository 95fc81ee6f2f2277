// Recordings: the first byte chooses where the rest is, the loose file
// INP/fuzzgame.inp or the member fuzzgame.inp of INP/fuzzgame.zip (stored or
// deflated); it is opened as "-playback" opens it, its header checked as the
// program checks it, and the game it names (or the fuzz game) played to the
// recording's end.
#include "dos/config.h"
#include "dos/fileio.h"
#include "dos/frontend.h"
#include "fuzz_support.h"

#include <string>

namespace {
// Frames a run may take: a recording holds at least two bytes per frame.
constexpr int max_frames = 200;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    fuzz::write_set_folder(fuzz::fuzz_clone_index);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return -1;
    fuzz::forget_caches();
    fuzz::clear_run_files();
    const std::string recording(reinterpret_cast<const char *>(data + 1), size - 1);
    if (data[0] & 1)
        fuzz::write("INP/fuzzgame.zip", fuzz::one_member_zip("fuzzgame.inp", recording, data[0] & 2));
    else
        fuzz::write("INP/fuzzgame.inp", recording);
    options.playback = osd_fopen(fuzz::fuzz_game_name, nullptr, file_type_input_log, 0);
    if (!options.playback)
        return 0;
    const int named = playback_game();
    fuzz::run_board(max_frames, true, named >= 0 ? named : fuzz::fuzz_game_index);
    osd_fclose(options.playback);
    options.playback = nullptr;
    return 0;
}
