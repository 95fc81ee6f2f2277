// The Z80 benchmark's workload, shared by z80_bench and z80_slices: a loop
// of loads, stores, 8- and 16-bit arithmetic, indexed and bit operations, a
// call, relative and absolute jumps, running from a flat 64 KB memory.
#pragma once
#include "cpu/z80/z80.h"
#include "cpu/z80/z80_flat.h"

namespace z80_workload {

// The workload (z80asm source):
//         org 0
//         ld sp,0xf000
// pass:   ld hl,0x8000
//         ld de,0x9000
//         ld b,0
// inner:  ld a,(hl)
//         add a,b
//         ld (de),a
//         inc hl
//         inc de
//         xor c
//         ld c,a
//         and 0x0f
//         jr z,skip
//         call sub
// skip:   djnz inner
//         ld ix,0x8000
//         ld a,(ix+5)
//         rlca
//         ld (ix+6),a
//         push hl
//         or a
//         sbc hl,de
//         pop hl
//         ld iy,0x9100
//         ld (iy+0),l
//         bit 3,(iy+0)
//         jp pass
// sub:    inc a
//         rra
//         ex de,hl
//         ex de,hl
//         ret
inline const data8_t workload[] = {
    0x31, 0x00, 0xf0, 0x21, 0x00, 0x80, 0x11, 0x00, 0x90, 0x06, 0x00, 0x7e,
    0x80, 0x12, 0x23, 0x13, 0xa9, 0x4f, 0xe6, 0x0f, 0x28, 0x03, 0xcd, 0x39,
    0x00, 0x10, 0xf0, 0xdd, 0x21, 0x00, 0x80, 0xdd, 0x7e, 0x05, 0x07, 0xdd,
    0x77, 0x06, 0xe5, 0xb7, 0xed, 0x52, 0xe1, 0xfd, 0x21, 0x00, 0x91, 0xfd,
    0x75, 0x00, 0xfd, 0xcb, 0x00, 0x5e, 0xc3, 0x03, 0x00, 0x3c, 0x1f, 0xeb,
    0xeb, 0xc9,
};

inline void load_workload()
{
    z80_reset(nullptr);
    z80_flat::install();
    for (unsigned i = 0; i < sizeof workload; i++)
        z80_flat::ram[i] = workload[i];
    for (unsigned i = 0; i < 0x100; i++)
        z80_flat::ram[0x8000 + i] = data8_t(i * 37 + 11);
}

}  // namespace z80_workload
