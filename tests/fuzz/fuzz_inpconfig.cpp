// Input settings: the first byte chooses the file the rest becomes, the
// game's settings or the default keys (the other is absent), in any of the
// formats their reader takes. A few frames run on the settings, then the
// run's end writes both files back.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return -1;
    fuzz::forget_caches();
    fuzz::clear_run_files();
    const bool defaults = data[0] & 1;
    fuzz::write(defaults ? "CFG/default.cfg" : "CFG/fuzzgame.cfg", data + 1, size - 1);
    fuzz::run_board(3);
    return 0;
}
