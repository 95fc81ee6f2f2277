// Save states: the bytes as the game's state file "1", loaded at start as
// "-savegame 1" asks, and two frames run after it.
#include "dos/config.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::forget_caches();
    fuzz::clear_run_files();
    fuzz::write("STA/fuzzgame-1.sta", data, size);
    options.savegame = '1';
    fuzz::run_board(2);
    options.savegame = 0;
    return 0;
}
