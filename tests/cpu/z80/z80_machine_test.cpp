// The Z80 row on the real CPU table and memory system, as the sound CPU (CPU
// 1) of a board whose main CPU is a 68000: a sound program in its ROM region
// runs through cpuintrf, reads and writes RAM, and switches bank 1 while it
// runs from it, so that its next opcode comes from the new page.
#include "cpu/z80/z80.h"
#include "drivers/cps_sndbank.h"
#include "fixtures/real_machine.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

const mem_read_entry sound_read[] = {
    MEMORY_READ_START8,
    {0x0000, 0x7fff, mem_rom},
    {0x8000, 0xbfff, mem_bank1},
    {0xc000, 0xcfff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry sound_write[] = {
    MEMORY_WRITE_START8,
    {0x0000, 0x7fff, mem_rom},
    {0xc000, 0xcfff, mem_ram},
    {0xf004, 0xf004, write_handler(cps1_snd_bankswitch_w)},
    MEMORY_WRITE_END,
};
const mem_read_entry main_read[] = {MEMORY_READ_START16, {0x000000, 0x000fff, mem_rom}, MEMORY_READ_END};
const mem_write_entry main_write[] = {MEMORY_WRITE_START16, MEMORY_WRITE_END};

class Z80MachineTest : public ::testing::Test {
protected:
    real_machine machine;
    machine_driver drv{};
    data8_t *region = nullptr;
    const cpu_interface &row = cpuintrf[CPU_Z80];

    void SetUp() override
    {
        z80_set_memory_hooks(nullptr);
        drv.cpu[0] = {CPU_M68000, 10000000, main_read, main_write, nullptr, nullptr,
                      nullptr, 0, nullptr, 0, nullptr};
        drv.cpu[1] = {CPU_Z80 | CPU_AUDIO_CPU, 4000000, sound_read, sound_write, nullptr, nullptr,
                      nullptr, 0, nullptr, 0, nullptr};
        machine.region(0, 0x1000);
        region = machine.region(1, 0x18000);
    }
    void load(std::initializer_list<data8_t> code, offs_t at)
    {
        for (data8_t b : code)
            region[at++] = b;
    }
    void start()
    {
        ASSERT_EQ(machine.start(&drv), 1);
        cpu_set_active(1);
        memory_set_context(1);
        row.reset(nullptr);
    }
};

TEST_F(Z80MachineTest, RunsFromRomAndFollowsABankSwitchUnderItsFeet)
{
    // 0x0000: LD SP,0xD000; XOR A; LD (0xF004),A; CALL 0x8000; LD (0xC000),A; HALT
    load({0x31, 0x00, 0xd0, 0xaf, 0x32, 0x04, 0xf0, 0xcd, 0x00, 0x80, 0x32, 0x00, 0xc0, 0x76}, 0x0000);
    // Page 0 at 0x8000: LD A,1; LD (0xF004),A; then LD A,0xAA; RET
    load({0x3e, 0x01, 0x32, 0x04, 0xf0, 0x3e, 0xaa, 0xc9}, 0x10000);
    // Page 1 at 0x8005: LD A,0x55; RET
    load({0x3e, 0x55, 0xc9}, 0x14005);
    start();
    EXPECT_GE(row.execute(200), 200);   // ends halted, the slice eaten in whole NOPs
    EXPECT_EQ(region[0xc000], 0x55);
    EXPECT_EQ(row.get_reg(Z80_HALT), 1u);
    EXPECT_EQ(row.get_pc(), 0x000eu);
    EXPECT_EQ(bank_base[1], region + 0x14000);
}

TEST_F(Z80MachineTest, TheTableKnowsTheRow)
{
    start();
    EXPECT_STREQ(cpu_type_name(CPU_Z80), "Z80");
    EXPECT_STREQ(cpu_file(1), "src/cpu/z80/z80.cpp");
    EXPECT_EQ(cpu_address_mask(1), 0xffffu);
    EXPECT_EQ(cpu_get_save_context(1), 0);   // the only Z80: nothing to swap
    row.set_reg(Z80_HL, 0xbeef);
    EXPECT_STREQ(cpunum_get_info(1, Z80_HL), "HL:BEEF");
}

}  // namespace
