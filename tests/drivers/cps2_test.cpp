// The CPS2 program decryption set-up and the PC-relative readers at the edges
// of the opcode region. (The whole board runs an encrypted program in
// tests/cpu/m68000.)
#include "drivers/cps2.h"
#include "cpu/m68000/m68000.h"
#include "fixtures/real_machine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr offs_t half = 0x400000;

// Above the program, a handler marks what the ordinary read returns.
data16_t marker_r(offs_t offset, data16_t) { return data16_t(0xab00 | (offset & 0xff)); }

const mem_read_entry board_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x3fffff, mem_rom},
    {0x400000, 0x40ffff, read_handler(marker_r)},
    MEMORY_READ_END,
};
const mem_write_entry board_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x3fffff, mem_rom},
    MEMORY_WRITE_END,
};

class Cps2Test : public ::testing::Test {
protected:
    real_machine machine;
    machine_driver drv{};
    data8_t *rom = nullptr;

    void put(offs_t a, data16_t w) { std::memcpy(rom + a, &w, 2); }
    data16_t host(offs_t a) const
    {
        data16_t w;
        std::memcpy(&w, rom + a, 2);
        return w;
    }
    // An 8 MB region (or the given length) whose ROM words are 0x1111 and
    // whose XOR words are `x` at both ends of the half.
    void start(std::size_t length, data16_t x)
    {
        drv.cpu[0] = {CPU_M68000, 11800000, board_read, board_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
        drv.frames_per_second = 60.0f;
        rom = machine.region(0, length);
        for (offs_t a : {offs_t(0), half - 2}) put(a, 0x1111);
        if (length >= 2 * half)
            for (offs_t a : {offs_t(0), half - 2}) put(half + a, x);
        ASSERT_EQ(machine.start(&drv), 1);
        cpu_set_active(0);
        memory_set_context(0);
    }
    void TearDown() override { cpu_set_active(-1); }
};

TEST_F(Cps2Test, ReadersTakeTheDecryptedCopyInsideTheRegionOnly)
{
    start(2 * half, 0x2323);
    init_cps2();
    EXPECT_EQ(opcode_region_start[0], 0u);
    EXPECT_EQ(opcode_region_end[0], half);
    EXPECT_EQ(host(half), 0x1111 ^ 0x2323);
    memory_set_context(0);
    EXPECT_EQ(opcode_base, rom + half);   // the opcode fetches' base follows

    const data16_t plain = 0x1111 ^ 0x2323;
    EXPECT_EQ(cps2_pcrel_read_word(0), plain);
    EXPECT_EQ(cps2_pcrel_read_byte(0), plain >> 8);
    EXPECT_EQ(cps2_pcrel_read_byte(1), plain & 0xff);
    EXPECT_EQ(cps2_pcrel_read_word(half - 2), plain);
    EXPECT_EQ(cps2_pcrel_read_word(0x01000000), plain);   // A24 and up are not wired
    // The region's end is exclusive: from there on the ordinary read.
    EXPECT_EQ(cps2_pcrel_read_word(half), 0xab00);
    EXPECT_EQ(cps2_pcrel_read_byte(half + 3), 0x01);
    EXPECT_EQ(cps2_pcrel_read_long(0), data32_t(plain) << 16);
    EXPECT_EQ(cps2_pcrel_read_long(half - 2), data32_t(plain) << 16 | 0xab00);
    // The ordinary reads see the ROM as it is.
    EXPECT_EQ(cpu_readmem_d16be_a24_word(0), 0x1111);
}

TEST_F(Cps2Test, MachineInitInstallsTheReadersInTheirSlots)
{
    start(2 * half, 0x2323);
    m68k_memory_intf = m68000_default_memory_interface;
    cps2_machine_init();
    EXPECT_EQ(m68k_memory_intf.read8pc, cps2_pcrel_read_byte);
    EXPECT_EQ(m68k_memory_intf.read16pc, cps2_pcrel_read_word);
    EXPECT_EQ(m68k_memory_intf.read32pc, cps2_pcrel_read_long);
    EXPECT_EQ(m68k_memory_intf.read16d, cps2_pcrel_read_word);
    EXPECT_EQ(m68k_memory_intf.read32d, cps2_pcrel_read_long);
    EXPECT_EQ(m68k_memory_intf.read16, m68000_default_memory_interface.read16);
    m68000_reset(nullptr);   // leaves no kept override behind
}

TEST_F(Cps2Test, UnencryptedOrShortRegionKeepsOpcodesAndReadsAsTheyAre)
{
    start(2 * half, 0x0000);   // byte 0x400000 is zero: nothing is encrypted
    init_cps2();
    EXPECT_EQ(opcode_region_end[0], 0u);
    EXPECT_EQ(host(half + half - 2), 0x0000);   // no XOR made
    memory_set_context(0);
    EXPECT_EQ(opcode_base, rom);
    EXPECT_EQ(cps2_pcrel_read_word(0), 0x1111);
}

TEST_F(Cps2Test, RegionTooShortForTheCopyIsLeftAlone)
{
    start(half, 0);   // no upper half: byte 0x400000 lies past the region
    init_cps2();
    EXPECT_EQ(opcode_region_end[0], 0u);
    EXPECT_EQ(cps2_pcrel_read_word(0), 0x1111);
}

}   // namespace
