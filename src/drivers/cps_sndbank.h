// The sound Z80's bank switches of the CPS1 and QSound boards: memory write
// handlers that point bank 1 (0x8000-0xBFFF) at a 16 KB page of the sound
// CPU's region above 0x10000.
#pragma once
#include "xobutype.h"

// CPS1: the page number wraps at the number of pages the region holds.
void cps1_snd_bankswitch_w(offs_t offset, data8_t data);
// QSound: bits 0-3 select the page; a page beyond the region falls back to
// the first one (and is logged).
void qsound_banksw_w(offs_t offset, data8_t data);
