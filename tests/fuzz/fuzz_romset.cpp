// ROM-set loading and the audits. The first byte chooses the game (parent
// or clone), the form of the fuzzed set and which set it is: its bytes are
// either the set's whole archive "<set>.zip" or one file of a folder set
// (the second byte picks which), the other files and sets being the good
// folders written at start. Then the audit, the verification, the clone
// check and the loader all read it.
#include "audit.h"
#include "dos/fileio.h"
#include "fuzz_support.h"
#include "romload.h"
#include "xobu.h"

#include <string>

namespace {

int quiet(const char *, ...) { return 0; }

void put_set(int game, bool good)
{
    const char *set = game == fuzz::fuzz_game_index ? fuzz::fuzz_game_name : fuzz::fuzz_clone_name;
    if (good)
        fuzz::write_set_folder(game);
    else {
        fuzz::remove(std::string("roms/") + set);
        fuzz::remove(std::string("roms/") + set + ".zip");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return -1;
    const int mode = data[0];
    const int game = mode & 1 ? fuzz::fuzz_clone_index : fuzz::fuzz_game_index;
    const bool archive = mode & 2;
    // The fuzzed set: the game's own, or (for the clone) its parent's.
    const int fuzzed = game == fuzz::fuzz_clone_index && (mode & 4) ? fuzz::fuzz_game_index : game;
    const int other = fuzzed == fuzz::fuzz_game_index ? fuzz::fuzz_clone_index : fuzz::fuzz_game_index;
    const char *set = fuzzed == fuzz::fuzz_game_index ? fuzz::fuzz_game_name : fuzz::fuzz_clone_name;

    fuzz::forget_caches();
    put_set(other, !(mode & 8));
    if (archive) {
        fuzz::remove(std::string("roms/") + set);
        fuzz::write(std::string("roms/") + set + ".zip", data + 1, size - 1);
    } else {
        fuzz::write_set_folder(fuzzed);
        int count = 0;
        const fuzz::rom_file *files =
            fuzzed == fuzz::fuzz_game_index ? fuzz::parent_roms(count) : fuzz::clone_roms(count);
        fuzz::write(std::string("roms/") + set + "/" + files[data[1] % count].name, data + 2, size - 2);
    }

    const audit_record *records = nullptr;
    audit_rom_set(game, &records);
    verify_rom_set(game, quiet);
    rom_set_missing(game);

    Machine->gamedrv = driver_list[game];
    Machine->drv = Machine->gamedrv->drv;
    readroms();
    free_memory_regions();
    Machine->gamedrv = nullptr;
    Machine->drv = nullptr;
    fuzz::forget_caches();
    return 0;
}
