// Stand-ins for the memory system's globals and accessors and for the CPU
// table's active index, so that the 68000 programs link before those modules
// exist. Include it in exactly one file of a program.
#pragma once
#include "cpuintrf.h"
#include "memory.h"

data8_t *opcode_base = nullptr;
data8_t *opcode_arg_base = nullptr;
offs_t address_mask = 0xffffff;
data8_t opcode_region_handler = 0;
data8_t *bank_base[26];

data8_t cpu_readmem_d16be_a24(offs_t) { return 0; }
data16_t cpu_readmem_d16be_a24_word(offs_t) { return 0; }
void cpu_writemem_d16be_a24(offs_t, data8_t) {}
void cpu_writemem_d16be_a24_word(offs_t, data16_t) {}
void cpu_setopbase_d16_a24(offs_t) {}
int cpu_get_active() { return 0; }
