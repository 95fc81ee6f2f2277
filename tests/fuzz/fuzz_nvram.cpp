// NVRAM: the bytes as the game's NVRAM file, handed to the board's handler
// at the start of a run; a frame runs and the handler writes it back.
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
    fuzz::write("NVRAM/fuzzgame.nv", data, size);
    fuzz::run_board(1);
    return 0;
}
