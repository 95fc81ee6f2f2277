#include "drivers/cps1_sound.h"

#include "sndintrf.h"

void cps1_sound_command_w(offs_t, data16_t data, data16_t) { sound_latch_w(0, data8_t(data & 0xff)); }
