// Provisional: weak stand-ins for the memory system's Z80 accessors and the
// CPU-table services the Z80 core and its bank switches call, so that the
// core links before those modules are in. The real definitions replace them
// (a strong definition wins over a weak one); this file goes once they are.
#include "cpuintrf.h"
#include "memory.h"

#define XOBU_WEAK __attribute__((weak))

XOBU_WEAK data8_t *opcode_base;
XOBU_WEAK data8_t *opcode_arg_base;
XOBU_WEAK data8_t opcode_region_handler;
XOBU_WEAK data8_t *bank_base[26];

XOBU_WEAK data8_t cpu_readmem_d8_a16(offs_t) { return 0; }
XOBU_WEAK void cpu_writemem_d8_a16(offs_t, data8_t) {}
XOBU_WEAK data8_t cpu_readport_d8_a16(offs_t) { return 0; }
XOBU_WEAK void cpu_writeport_d8_a16(offs_t, data8_t) {}
XOBU_WEAK void cpu_setopbase_d8_a16(offs_t) {}

XOBU_WEAK int cpu_get_active() { return 0; }
XOBU_WEAK unsigned cpu_get_pc() { return 0; }
XOBU_WEAK offs_t cpu_get_pc_byte() { return 0; }
XOBU_WEAK void cpu_set_op_base(unsigned) {}
