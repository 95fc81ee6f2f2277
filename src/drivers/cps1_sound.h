// The CPS sound boards as the sound system sees them: the 68000's sound
// command for the sound Z80 (CPU 1), which reads it from sound latch 1, the
// FM chip's interface record and the interrupt line it drives, the ADPCM
// chip's two records, and the QSound board's record.
#pragma once
#include "sound/adpcm.h"
#include "sound/qsound.h"
#include "sound/ym2151.h"
#include "xobutype.h"

// Hands the low byte of the word to sound latch 1.
void cps1_sound_command_w(offs_t offset, data16_t data, data16_t mem_mask);

// The FM chip's interrupt output on the sound Z80's IRQ line 0: 1 raises
// it, 0 clears it.
void cps1_irq_handler(int state);

// One FM chip at 3,579,580 Hz, channel 1 at level 35 on the left and
// channel 2 at level 35 on the right, interrupts to cps1_irq_handler, no
// CT port handler.
extern const ym2151_interface cps1_ym2151_interface;

// One ADPCM chip playing from region sound1 at mixing level 30, at a
// sample frequency of 6061 or 7576 Hz.
extern const okim6295_interface cps1_okim6295_interface_6061;
extern const okim6295_interface cps1_okim6295_interface_7576;

// The QSound chip at 4 MHz playing from region sound1, both sides at 100.
extern const qsound_interface cps_qsound_interface;
