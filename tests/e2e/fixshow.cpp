// "fixshow": a board to watch and hear. A 68000 moves a box with the
// player's left and right and sends sound commands; an audio Z80 on the CPS
// sound side (an FM chip and an ADPCM chip, the command through sound latch
// 1) plays a chime after reset, a tone while button 1 is held and a phrase
// on button 2. The picture is eight colour bars in colours set at run time
// and the box where the 68000 keeps it. Its ROM files are laid out from the
// programs assembled when the tests are built (fixshow_roms.py).
#include "fixshow.h"
#include "fixshow_crcs.h"

#include "drawgfx.h"
#include "drivers/cps1_sound.h"
#include "fixtures/fixture_games.h"
#include "inptport.h"
#include "palette.h"
#include "sndintrf.h"
#include "sound/adpcm.h"
#include "sound/ym2151.h"
#include "xobu.h"

#include <cstdint>

static std::uint16_t *fixshow_ram;

static const mem_read_entry fixshow_main_readmem[] = {
    MEMORY_READ_START16,
    {0x000000, fixture_main_rom_size - 1, mem_rom},
    {0x800000, 0x800001, input_port_0_read16},
    {fixture_main_ram_start, fixture_main_ram_start + fixture_main_ram_size - 1, mem_ram},
    MEMORY_READ_END,
};
static const mem_write_entry fixshow_main_writemem[] = {
    MEMORY_WRITE_START16,
    {0x000000, fixture_main_rom_size - 1, mem_rom},
    {0x800180, 0x800181, cps1_sound_command_w},
    {fixture_main_ram_start, fixture_main_ram_start + fixture_main_ram_size - 1, mem_ram, &fixshow_ram},
    MEMORY_WRITE_END,
};

static const mem_read_entry fixshow_sound_readmem[] = {
    MEMORY_READ_START8,
    {0x0000, 0x3fff, mem_rom},
    {0xd000, 0xd7ff, mem_ram},
    {0xf001, 0xf001, YM2151_status_port_0_r},
    {0xf002, 0xf002, OKIM6295_status_0_r},
    {0xf008, 0xf008, sound_latch_r},
    MEMORY_READ_END,
};
static const mem_write_entry fixshow_sound_writemem[] = {
    MEMORY_WRITE_START8,
    {0x0000, 0x3fff, mem_rom},
    {0xd000, 0xd7ff, mem_ram},
    {0xf000, 0xf000, YM2151_register_port_0_w},
    {0xf001, 0xf001, YM2151_data_port_0_w},
    {0xf002, 0xf002, OKIM6295_data_0_w},
    MEMORY_WRITE_END,
};

static int fixshow_vblank() { return 2; }

// The bars' colours, then the box's grey.
static const std::uint8_t fixshow_colours[9][3] = {
    {0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
    {255, 0, 255}, {0, 255, 255}, {255, 255, 255}, {128, 128, 128},
};

static void fixshow_update(osd_bitmap *bitmap, int)
{
    for (int i = 0; i < 9; i++)
        palette_change_color(i, fixshow_colours[i][0], fixshow_colours[i][1], fixshow_colours[i][2]);
    for (int b = 0; b < 8; b++) {
        const rectangle bar{b * fixshow_bar_width, b * fixshow_bar_width + fixshow_bar_width - 1, 0, 223};
        fillbitmap(bitmap, Machine->pens[b], &bar);
    }
    const int x = fixshow_ram ? fixshow_ram[0] : 0;
    const rectangle box{x, x + fixshow_box_size - 1, fixshow_box_y, fixshow_box_y + fixshow_box_size - 1};
    fillbitmap(bitmap, Machine->pens[8], &box);
}

static const machine_driver fixshow_machine = {
    {
        {CPU_M68000, 10000000, fixshow_main_readmem, fixshow_main_writemem, nullptr, nullptr, fixshow_vblank, 1,
         nullptr, 0, nullptr},
        {CPU_Z80 | CPU_AUDIO_CPU, 3579545, fixshow_sound_readmem, fixshow_sound_writemem, nullptr, nullptr,
         nullptr, 0, nullptr, 0, nullptr},
    },
    60.0f,
    0,
    4,           // slices per frame
    nullptr,
    384, 224,
    {0, 383, 0, 223},
    nullptr,
    16, 0,       // a modifiable palette: no colour initialisation of its own
    nullptr,
    0,
    nullptr, nullptr, nullptr, fixshow_update,
    0,
    {{SOUND_YM2151, &cps1_ym2151_interface}, {SOUND_OKIM6295, &cps1_okim6295_interface_7576}},
    nullptr,
};

static const RomModule rom_fixshow[] = {
    ROM_REGION(fixture_main_rom_size, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD16_BYTE("fs_main.u1", 0x0000, 0x4000, crc_fs_main_u1),
    ROM_LOAD16_BYTE("fs_main.u2", 0x0001, 0x4000, crc_fs_main_u2),
    ROM_REGION(0x10000, REGION_CPU2),
    ROM_LOAD("fs_snd.u3", 0x0000, 0x4000, crc_fs_snd_u3),
    ROM_REGION(0x8000, REGION_SOUND1),
    ROM_LOAD("fs_voice.u4", 0x0000, 0x8000, crc_fs_voice_u4),
    ROM_END(),
};

static const input_port_template input_ports_fixshow[] = {
    PORT_START(),
    PORT_BIT(0x0001, 0x0001, IPT_JOYSTICK_RIGHT | IPF_8WAY | IPF_PLAYER1),
    PORT_BIT(0x0002, 0x0002, IPT_JOYSTICK_LEFT | IPF_8WAY | IPF_PLAYER1),
    PORT_BIT(0x0004, 0x0004, IPT_JOYSTICK_DOWN | IPF_8WAY | IPF_PLAYER1),
    PORT_BIT(0x0008, 0x0008, IPT_JOYSTICK_UP | IPF_8WAY | IPF_PLAYER1),
    PORT_BIT(0x0010, 0x0010, IPT_BUTTON1 | IPF_PLAYER1),
    PORT_BIT(0x0020, 0x0020, IPT_BUTTON2 | IPF_PLAYER1),
    PORT_BIT(0x0040, 0x0040, IPT_START1),
    PORT_BIT(0x0080, 0x0080, IPT_COIN1),
    INPUT_PORTS_END(),
};

const game_driver driver_fixshow = {
    "fixshow.cpp", &root_driver, "fixshow", "Show Board Test", "1994", "Xobu Test",
    &fixshow_machine, input_ports_fixshow, nullptr, rom_fixshow, ROT0,
};
