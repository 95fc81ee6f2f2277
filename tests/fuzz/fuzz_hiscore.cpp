// High scores: the bytes as the high-score database, read for the fuzz game,
// then the markers, the readiness check and the load on a machine of a
// 68000 and a Z80 with RAM, the same bytes as the game's high-score file.
#include "cpuintrf.h"
#include "dos/fileio.h"
#include "fuzz_support.h"
#include "hiscore.h"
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
    fuzz::forget_caches();
    fuzz::write("hiscore.dat", data, size);
    fuzz::write("HI/fuzzgame.hi", data, size);
    FakeFileHandle *db = osd_fopen(nullptr, fuzz::path("hiscore.dat").c_str(), file_type_hiscore_db, 0);
    if (!db)
        std::abort();
    hiscore_read_database(db, fuzz::fuzz_game_name);
    osd_fclose(db);
    hiscore_init();
    hiscore_is_ready();
    hiscore_load();
    return 0;
}
