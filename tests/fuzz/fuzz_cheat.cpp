// Cheat files: the bytes as the cheat file of the fuzz game on a machine of
// a 68000 and a Z80 with RAM, then every loaded cheat switched on, a few
// frames of cheats and the engine stopped.
#include "cheat.h"
#include "cpuintrf.h"
#include "dos/fileio.h"
#include "fuzz_support.h"
#include "memory.h"
#include "state.h"
#include "xobu.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    fuzz::make_still_machine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::write("cheat.dat", data, size);
    cheatfile = fuzz::path("cheat.dat");
    cheat_init();
    for (int i = 0; i < cheat_count; i++)
        cheat_set_active(i, 1);
    for (int frame = 0; frame < 4; frame++)
        cheat_update(nullptr);
    cheat_exit();
    return 0;
}
