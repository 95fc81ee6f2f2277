// The entry points of the sound chips that the sound-chip table calls. The
// chip modules define them; sound/chip_entries.cpp holds weak stand-ins
// (silent chips whose facts come from their interface records) for the chips
// not built yet.
#pragma once
#include "sound/ym2151.h"

struct machine_sound;

int OKIM6295_num(const machine_sound *msound);
int OKIM6295_clock(const machine_sound *msound);
int OKIM6295_sh_start(const machine_sound *msound);
void OKIM6295_sh_stop();
void OKIM6295_sh_update();

int QSound_clock(const machine_sound *msound);
int QSound_sh_start(const machine_sound *msound);
void QSound_sh_stop();
