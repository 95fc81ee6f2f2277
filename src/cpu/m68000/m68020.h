// The second 68000-family core as the CPU interface table sees it: the row
// of CPU type 3 (68020), its operations, and the two memory records of the
// 32-bit big-endian bus (24- and 32-bit addresses) that route the core's
// accesses to the memory system. Defined in m68kxobu.cpp.
#pragma once
#include "cpu/m68000/m68000.h"
#include "cpuintrf.h"

extern const cpu_interface m68020_interface;

extern const m68k_memory_interface m68k_memory_a24;
extern const m68k_memory_interface m68k_memory_a32;

// Word and long accesses: aligned ones in one bus access, unaligned ones
// split into byte and word accesses, most significant first.
data16_t m68020_read_word_a24(offs_t address);
data32_t m68020_read_long_a24(offs_t address);
void m68020_write_word_a24(offs_t address, data16_t value);
void m68020_write_long_a24(offs_t address, data32_t value);
data16_t m68020_read_word_a32(offs_t address);
data32_t m68020_read_long_a32(offs_t address);
void m68020_write_word_a32(offs_t address, data16_t value);
void m68020_write_long_a32(offs_t address, data32_t value);
// A new opcode base when the page of pc (2 KB or 32 KB) is not the base's.
void m68020_change_pc_a24(offs_t pc);
void m68020_change_pc_a32(offs_t pc);

// The core's save-state keys under the active CPU's index, and its pre-save
// and post-load functions for that CPU slot (part of the init).
void m68020_register_state();
void m68020_init();
void m68020_reset(void *param);
void m68020_exit();
int m68020_execute(int cycles);
unsigned m68020_get_context(void *dst);
void m68020_set_context(void *src);
unsigned m68020_get_pc();
void m68020_set_pc(unsigned pc);
unsigned m68020_get_sp();
void m68020_set_sp(unsigned sp);
// Emulator register numbers: 1 PC, 2 SP, 3 ISP, 4 USP, 5 MSP, 6 SR, 7 VBR,
// 8 SFC, 9 DFC, 10 CACR, 11 CAAR, 12 and 13 the prefetch (read only),
// 14-21 D0-D7, 22-29 A0-A7, -1 the previous PC, -2 and below the stack
// longs from A7 up.
unsigned m68020_get_reg(int regnum);
void m68020_set_reg(int regnum, unsigned value);
void m68020_set_nmi_line(int state);
void m68020_set_irq_line(int line, int state);
void m68020_set_irq_callback(irq_callback callback);
// Texts live in a ring of 32 buffers of 48 characters.
const char *m68020_info(void *context, int query);
unsigned m68020_dasm(char *buffer, unsigned pc);
