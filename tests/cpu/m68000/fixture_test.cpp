// The assembled fixture program: runs from ROM, takes vblank interrupts,
// waits with STOP and leaves its results in work RAM.
#include "cpu/m68000/rig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<unsigned char> fixture_program()
{
    std::vector<unsigned char> bytes(0x8000);
    std::FILE *f = std::fopen(XOBU_M68000_FIXTURE_PROGRAM, "rb");
    if (!f) return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

TEST(M68000Fixture, ProgramRunsOnFlatMemory)
{
    std::vector<unsigned char> program = fixture_program();
    ASSERT_GT(program.size(), 0x100u);
    rig::boot({});
    for (std::size_t i = 0; i < program.size(); i++) flatmem::poke8(offs_t(i), program[i]);
    flatmem::reset_cpu();
    const int cycles_per_frame = 10000000 / 60;
    for (int frame = 0; frame < 12; frame++) {
        m68000_execute(cycles_per_frame);
        m68000_set_irq_line(2, HOLD_LINE);
    }
    m68000_execute(cycles_per_frame);
    EXPECT_GE(flatmem::peek16(0xff0000), 10u);
    EXPECT_EQ(flatmem::peek16(0xff0004), 0x2424u);
    EXPECT_EQ(flatmem::peek16(0xff0006), 0x2424u);
    EXPECT_EQ(flatmem::peek32(0xff0008), 0x600d600du);
}

}   // namespace
