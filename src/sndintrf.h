// The sound system as the core sees it: start, stop, per-frame update and
// reset of the machine's sound chips, and the chip facts the listings show.
#pragma once

struct machine_sound;

int sound_start();        // 0 on success
void sound_stop();
void sound_update();
void sound_reset();

int sound_chip_clock(const machine_sound *msound);   // Hz, 0 when none
int sound_chip_count(const machine_sound *msound);
const char *sound_chip_name(const machine_sound *msound);
