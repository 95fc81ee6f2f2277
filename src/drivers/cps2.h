// The CPS2 board's encrypted main program: the start-up routine that builds
// the decrypted opcode copy, and the 68000's program-space operand readers
// that read it.
#pragma once
#include "xobutype.h"

// When byte 0x400000 of region cpu1 is non-zero, XORs the upper 4 MB of the
// region with the lower 4 MB, makes the upper half CPU 0's opcode copy and
// sets CPU 0's opcode region to 0-0x3FFFFF.
void init_cps2();

// The machine initialisation of the CPS2 board: installs the readers below
// into the 68000's PC-relative slots (byte 8, word 9 and 11, long 10 and 12).
void cps2_machine_init();

// The 68000's d16(PC) and d8(PC,Xn) source reads: inside CPU 0's opcode
// region they return the decrypted program, elsewhere the ordinary read.
data8_t cps2_pcrel_read_byte(offs_t address);
data16_t cps2_pcrel_read_word(offs_t address);
data32_t cps2_pcrel_read_long(offs_t address);
