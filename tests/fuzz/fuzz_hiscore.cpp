// High scores: the bytes as the high-score database "hiscore.dat", read for
// the fuzz game by hiscore_open as a game's start reads it (from the working
// folder, the scratch folder for the call), then the markers, the readiness
// check and the load on a machine of a 68000 and a Z80 with RAM, the same
// bytes as the game's high-score file.
#include "fuzz_support.h"
#include "hiscore.h"

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    fuzz::make_still_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::forget_caches();
    fuzz::write("hiscore.dat", data, size);
    fuzz::write("HI/fuzzgame.hi", data, size);
    // The working folder stays elsewhere for libFuzzer's own paths.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(fuzz::scratch());
    hiscore_open(fuzz::fuzz_game_name);
    std::filesystem::current_path(working);
    hiscore_init();
    hiscore_is_ready();
    hiscore_load();
    return 0;
}
