// Provisional sound system: a silent machine. The sound system replaces these
// bodies.
#include "sndintrf.h"

int sound_start() { return 0; }
void sound_stop() {}
void sound_update() {}
void sound_reset() {}

int sound_chip_clock(const machine_sound *) { return 0; }
int sound_chip_count(const machine_sound *) { return 0; }
const char *sound_chip_name(const machine_sound *) { return ""; }
