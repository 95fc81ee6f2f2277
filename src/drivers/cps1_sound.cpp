#include "drivers/cps1_sound.h"

#include "cpuint.h"
#include "romload.h"
#include "sndintrf.h"

void cps1_sound_command_w(offs_t, data16_t data, data16_t) { sound_latch_w(0, data8_t(data & 0xff)); }

void cps1_irq_handler(int state) { cpu_set_irq_line(1, 0, state ? ASSERT_LINE : CLEAR_LINE); }

const ym2151_interface cps1_ym2151_interface = {
    1,
    3579580,
    {0x0223 << 16 | 0x0123, 0},
    {cps1_irq_handler, nullptr},
    {nullptr, nullptr},
};

const okim6295_interface cps1_okim6295_interface_6061 = {1, {6061}, {REGION_SOUND1}, {30}};
const okim6295_interface cps1_okim6295_interface_7576 = {1, {7576}, {REGION_SOUND1}, {30}};

const qsound_interface cps_qsound_interface = {4000000, REGION_SOUND1, {100, 100}};
