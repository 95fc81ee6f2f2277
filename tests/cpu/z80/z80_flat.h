// A flat 64 KB memory for the Z80 core without the memory system: the test
// programs, the conformance harness, the CP/M runner and the benchmark plug
// it in through the core's memory hooks.
#pragma once
#include "cpu/z80/z80.h"

#include <array>

namespace z80_flat {

extern std::array<data8_t, 0x10000> ram;

// Port handlers; by default reads give 0xFF and writes are dropped.
extern data8_t (*port_in)(offs_t port);
extern void (*port_out)(offs_t port, data8_t data);

// Installs the flat memory as the core's hooks, clears it and restores the
// default port handlers.
void install();

}  // namespace z80_flat
