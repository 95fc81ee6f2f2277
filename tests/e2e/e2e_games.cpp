// The game list of the end-to-end program: the fixture games; "fixslow",
// fixpar on a board whose end of frame takes a millisecond, so that a run
// lasts long enough to be interrupted from outside; "fixrun", a set whose
// ROMs the harness writes in full (their CRCs are listed here), on a board
// whose main program counts its vblank interrupts in RAM and whose NVRAM
// handler keeps that count; and "fixaud" with its clone "fixaudc", whose ROM
// lists name real CRC-32s for the audits and the identification
// (e2e_actions.py makes files with these contents).
#include "fixshow.h"
#include "fixtures/fixture_games.h"

#include "osd_file.h"

#include <chrono>
#include <cstdint>
#include <thread>

static void slow_eof()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

static machine_driver make_slow_machine()
{
    machine_driver drv = fixture_machine;
    drv.video_eof = slow_eof;
    return drv;
}
static const machine_driver slow_machine = make_slow_machine();

static const game_driver driver_fixslow = {
    "e2e_games.cpp", &root_driver, "fixslow", "Slow Board Test", "1992", "Xobu Test",
    &slow_machine, driver_fixpar.input_ports, nullptr, driver_fixpar.rom, ROT0,
};

// fixrun's main RAM (host order: the word at 0xff0000 first); its first long
// word is the interrupt count. The board reads as the fixture board does; its
// write table also records where the RAM lies.
static std::uint16_t *fixrun_ram;

static const mem_write_entry fixrun_writemem[] = {
    MEMORY_WRITE_START16,
    {0x000000, fixture_main_rom_size - 1, mem_rom},
    {fixture_main_ram_start, fixture_main_ram_start + fixture_main_ram_size - 1, mem_ram, &fixrun_ram},
    MEMORY_WRITE_END,
};

// The count as four big-endian bytes; no file (the first run) starts at 0.
static void fixrun_nvram(FakeFileHandle *file, int read_or_write)
{
    unsigned char bytes[4] = {};
    if (read_or_write) {
        bytes[0] = std::uint8_t(fixrun_ram[0] >> 8);
        bytes[1] = std::uint8_t(fixrun_ram[0]);
        bytes[2] = std::uint8_t(fixrun_ram[1] >> 8);
        bytes[3] = std::uint8_t(fixrun_ram[1]);
        osd_fwrite(file, bytes, 4);
        return;
    }
    if (file)
        osd_fread(file, bytes, 4);
    fixrun_ram[0] = std::uint16_t(bytes[0] << 8 | bytes[1]);
    fixrun_ram[1] = std::uint16_t(bytes[2] << 8 | bytes[3]);
}

static machine_driver make_run_machine()
{
    machine_driver drv = fixture_machine;
    drv.cpu[0].memory_write = fixrun_writemem;
    drv.nvram_handler = fixrun_nvram;
    return drv;
}
static const machine_driver run_machine_driver = make_run_machine();

static const RomModule rom_fixrun[] = {
    ROM_REGION(fixture_main_rom_size, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD16_BYTE("fr_main.u1", 0x0000, 0x4000, 0x1adbb827),
    ROM_LOAD16_BYTE("fr_main.u2", 0x0001, 0x4000, 0xdb959698),
    ROM_REGION(0x10000, REGION_CPU2),
    ROM_LOAD("fr_snd.u3", 0x0000, fixture_sound_rom_size, 0x6ed09f05),
    ROM_REGION(0x8000, REGION_GFX1, ROMREGION_DISPOSE),
    ROM_LOAD("fr_gfx.u4", 0x0000, 0x8000, 0xd1df4327),
    ROM_END(),
};

static const game_driver driver_fixrun = {
    "e2e_games.cpp", &root_driver, "fixrun", "Complete Set Test", "1993", "Xobu Test",
    &run_machine_driver, driver_fixpar.input_ports, nullptr, rom_fixrun, ROT0,
};

// A square screen at more than 57 frames per second, so that the checks of
// orientation and frame rate have something to list.
static machine_driver make_square_machine()
{
    machine_driver drv = fixture_machine;
    drv.frames_per_second = 59.637405f;
    drv.default_visible_area = {0, 255, 0, 255};
    return drv;
}
static const machine_driver square_machine = make_square_machine();

static const RomModule rom_fixaud[] = {
    ROM_REGION(0x1000, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD16_BYTE("au_main.u1", 0x0000, 0x400, 0x6a191f4e),
    ROM_LOAD16_BYTE("au_main.u2", 0x0001, 0x400, 0x6f01f69b),
    ROM_REGION(0x10000, REGION_CPU2),
    ROM_LOAD("au_snd.u3", 0x0000, 0x200, 0xe2adbbad),
    ROM_CONTINUE(0x8000, 0x200),
    ROM_REGION(0x800, REGION_GFX1, ROMREGION_DISPOSE),
    ROM_LOAD("au_gfx.u4", 0x0000, 0x800, 0x7089b9aa),
    ROM_END(),
};

// The clone has its own main program, shares the sound ROM by name and the
// graphics ROM under another name.
static const RomModule rom_fixaudc[] = {
    ROM_REGION(0x1000, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD16_BYTE("auj_main.u1", 0x0000, 0x400, 0xcde122c3),
    ROM_LOAD16_BYTE("auj_main.u2", 0x0001, 0x400, 0xd5fb075d),
    ROM_REGION(0x10000, REGION_CPU2),
    ROM_LOAD("au_snd.u3", 0x0000, 0x200, 0xe2adbbad),
    ROM_CONTINUE(0x8000, 0x200),
    ROM_REGION(0x800, REGION_GFX1, ROMREGION_DISPOSE),
    ROM_LOAD("auj_gfx.u4", 0x0000, 0x800, 0x7089b9aa),
    ROM_END(),
};

// The source file names are laid out like the product's ("src/drivers/"
// first); the clone's is shorter than that folder.
static const game_driver driver_fixaud = {
    "src/drivers/e2e.cpp", &root_driver, "fixaud", "The Audit Board (World)", "1993", "Xobu Test",
    &square_machine, driver_fixpar.input_ports, nullptr, rom_fixaud, ROT0 | GAME_IMPERFECT_COLORS | GAME_NO_COCKTAIL,
};

static const game_driver driver_fixaudc = {
    "e2e.cpp", &driver_fixaud, "fixaudc", "The Audit Board (Japan)", "199?", "Xobu Test",
    &square_machine, driver_fixpar.input_ports, nullptr, rom_fixaudc, ROT0 | GAME_NOT_WORKING,
};

static const game_driver *const e2e_drivers[] = {&driver_fixpar, &driver_fixclone, &driver_fixslow,
                                                 &driver_fixrun, &driver_fixaud, &driver_fixaudc, &driver_fixshow,
                                                 nullptr};
const game_driver *const *driver_list = e2e_drivers;
