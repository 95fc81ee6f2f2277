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

namespace {

const mem_read_entry main_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x000fff, mem_rom},
    {0xff0000, 0xff07ff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry main_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x000fff, mem_rom},
    {0xff0000, 0xff07ff, mem_ram},
    MEMORY_WRITE_END,
};
const mem_read_entry sound_read[] = {
    MEMORY_READ_START8,
    {0x0000, 0x0fff, mem_rom},
    {0xf000, 0xf0ff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry sound_write[] = {
    MEMORY_WRITE_START8,
    {0xf000, 0xf0ff, mem_ram},
    MEMORY_WRITE_END,
};

machine_driver machine{};
const RomModule no_roms[] = {ROM_END()};   // a ROM list, so that memory beyond the regions is allocated
game_driver game{};
std::vector<unsigned char> main_region(0x1000), sound_region(0x10000);

// The machine is made once: its CPUs are set up and its memory system built,
// but it never runs.
void make_machine()
{
    machine.frames_per_second = 60;
    machine.cpu[0] = {CPU_M68000, 8000000, main_read, main_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    machine.cpu[1] = {CPU_Z80, 4000000, sound_read, sound_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    game = fuzz::fuzz_game;
    game.drv = &machine;
    game.rom = no_roms;
    Machine->regions[0] = {main_region.data(), main_region.size(), REGION_CPU1, 0};
    Machine->regions[1] = {sound_region.data(), sound_region.size(), REGION_CPU2, 0};
    Machine->drv = &machine;
    Machine->gamedrv = &game;
    state_reset();
    if (cpu_init() != 0 || memory_init() != 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    make_machine();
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
