// The CPS1 68000's side of the sound board: the sound command it writes
// for the sound Z80, which reads it from sound latch 1.
#pragma once
#include "xobutype.h"

// Hands the low byte of the word to sound latch 1.
void cps1_sound_command_w(offs_t offset, data16_t data, data16_t mem_mask);
