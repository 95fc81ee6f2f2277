// The execution engine: slices, interrupts, exceptions, jumps and the decode.
#include "cpu/m68000/bus_stand_in.h"
#include "cpu/m68000/flatmem.h"

#include <gtest/gtest.h>

TEST(M68000Engine, Smoke)
{
    flatmem::poke32(0, 0x1000);
    flatmem::poke32(4, 0x400);
    flatmem::poke16(0x400, 0x4e71);
    flatmem::reset_cpu();
    EXPECT_EQ(m68000_execute(0), 4);
    EXPECT_EQ(m68000_regs.pc, 0x402u);
}

