// The entry points of the sound chips that the sound-chip table calls. The
// chip modules define them; sound/chip_entries.cpp holds weak stand-ins
// (silent chips whose facts come from their interface records) for the chips
// not built yet.
#pragma once

struct machine_sound;

int YM2151_num(const machine_sound *msound);
int YM2151_clock(const machine_sound *msound);
int YM2151_start(const machine_sound *msound);
void YM2151_stop();
void YM2151_reset();

int OKIM6295_num(const machine_sound *msound);
int OKIM6295_clock(const machine_sound *msound);
int OKIM6295_sh_start(const machine_sound *msound);
void OKIM6295_sh_stop();
void OKIM6295_sh_update();

int QSound_clock(const machine_sound *msound);
int QSound_sh_start(const machine_sound *msound);
void QSound_sh_stop();
