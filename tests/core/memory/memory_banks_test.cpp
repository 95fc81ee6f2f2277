// Run-time map changes: the installers and their width checks, bank
// switches with the opcode base, redirected bank functions, RAM with an
// opcode copy, and the opcode-base hook.
#include "core/memory/memory_fixture.h"

#include "cpuintrf.h"

#include <cstring>

namespace {

offs_t last_offset;
int calls;
data8_t rd8(offs_t o)
{
    last_offset = o;
    calls++;
    return 0x5a;
}
data8_t rd8_other(offs_t) { return 0xa5; }
void wr8(offs_t, data8_t) {}
data16_t rd16(offs_t, data16_t) { return 0; }
void wr16(offs_t, data16_t, data16_t) {}
data32_t rd32(offs_t, data32_t) { return 0; }
void wr32(offs_t, data32_t, data32_t) {}

const mem_read_entry z80_read[] = {
    MEMORY_READ_START8,
    {0x0000, 0x3fff, mem_rom},
    {0x4000, 0x4fff, mem_bank3},
    {0x8000, 0xbfff, mem_bank1},
    {0xc000, 0xcfff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry z80_write[] = {
    MEMORY_WRITE_START8,
    {0x0000, 0x3fff, mem_rom},
    {0x4000, 0x4fff, mem_bank3},
    {0xc000, 0xcfff, mem_ram},
    MEMORY_WRITE_END,
};
const mem_read_entry m68k_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x0effff, mem_rom},
    {0x0f0000, 0x0fffff, mem_ramrom},
    MEMORY_READ_END,
};
const mem_write_entry m68k_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x0effff, mem_rom},
    {0x0f0000, 0x0fffff, mem_ramrom},
    MEMORY_WRITE_END,
};

// CPU 0 a 68000, CPU 1 a Z80.
class Banks : public testing::Test {
protected:
    void SetUp() override
    {
        m.cpu(0, CPU_M68000, m68k_read, m68k_write);
        m.cpu(1, CPU_Z80, z80_read, z80_write);
        region68k = m.region(0, 0x100000);
        z80 = m.region(1, 0x10000);
        for (std::size_t i = 0; i < 0x10000; i++)
            z80[i] = data8_t(i ^ (i >> 8));
        ASSERT_EQ(m.init(), 1);
        m.activate(1);
        log.take();   // start-up lines (the CPU cores' registrations) are not under test
    }
    test_machine m;
    data8_t *region68k = nullptr, *z80 = nullptr;
    log_capture log;
};

TEST_F(Banks, InstallersRefuseACpuOfAnotherWidth)
{
    // The 8-bit installers are tried on the 68000, the others on the Z80,
    // but for the 32-bit port ones, which the 68000's 16-bit ports refuse.
    struct {
        const char *name;
        int width;   // the data bits the message names
        void (*install)();
    } cases[] = {
        {"install_mem_read_handler", 16, [] { install_mem_read_handler(0, 0, 1, rd8); }},
        {"install_mem_write_handler", 16, [] { install_mem_write_handler(0, 0, 1, wr8); }},
        {"install_port_read_handler", 16, [] { install_port_read_handler(0, 0, 1, rd8); }},
        {"install_port_write_handler", 16, [] { install_port_write_handler(0, 0, 1, wr8); }},
        {"install_mem_read16_handler", 8, [] { install_mem_read16_handler(1, 0, 1, rd16); }},
        {"install_mem_write16_handler", 8, [] { install_mem_write16_handler(1, 0, 1, wr16); }},
        {"install_port_read16_handler", 8, [] { install_port_read16_handler(1, 0, 1, rd16); }},
        {"install_port_write16_handler", 8, [] { install_port_write16_handler(1, 0, 1, wr16); }},
        {"install_mem_read32_handler", 8, [] { install_mem_read32_handler(1, 0, 3, rd32); }},
        {"install_mem_write32_handler", 8, [] { install_mem_write32_handler(1, 0, 3, wr32); }},
        {"install_port_read32_handler", 16, [] { install_port_read32_handler(0, 0, 3, rd32); }},
        {"install_port_write32_handler", 16, [] { install_port_write32_handler(0, 0, 3, wr32); }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT_PRINTING(c.install(), 1,
                             std::string("fatal: ") + c.name + " called on " + std::to_string(c.width) + "-bit cpu");
    }
}

TEST_F(Banks, InstallersOverrideAndShareHandlerIndices)
{
    EXPECT_EQ(install_mem_read_handler(1, 0xc100, 0xc1ff, rd8), z80 + 0xc100);
    const data8_t code = active_read_table[0xc10];
    EXPECT_GE(code, 32);
    install_mem_read_handler(1, 0xc100, 0xc1ff, rd8);
    EXPECT_EQ(active_read_table[0xc10], code) << "the same function at the same start keeps its index";
    install_mem_read_handler(1, 0xc200, 0xc2ff, rd8);
    EXPECT_NE(active_read_table[0xc20], code);
    EXPECT_EQ(cpu_readmem_d8_a16(0xc105), 0x5a);
    EXPECT_EQ(last_offset, 5u);
    // A static code: back to RAM.
    install_mem_read_handler(1, 0xc100, 0xc1ff, mem_ram);
    EXPECT_EQ(cpu_readmem_d8_a16(0xc105), z80[0xc105]);

    // Port installers take the port tables.
    install_port_read_handler(1, 0x20, 0x2f, rd8_other);
    EXPECT_EQ(cpu_readport_d8_a16(0x1125), 0xa5);
}

TEST_F(Banks, InstallsOnTheRunningCpuFollowTheGrowingTable)
{
    // Every single-byte range needs a subtable; the table grows and moves
    // several times while it is the active one.
    for (offs_t i = 0; i < 40; i++)
        install_mem_read_handler(1, 0xd001 + 16 * i, 0xd001 + 16 * i, rd8);
    calls = 0;
    for (offs_t i = 0; i < 40; i++) {
        EXPECT_EQ(cpu_readmem_d8_a16(0xd001 + 16 * i), 0x5a);
        EXPECT_EQ(cpu_readmem_d8_a16(0xd002 + 16 * i), z80[0xd002 + 16 * i]);
    }
    EXPECT_EQ(calls, 40);
}

TEST_F(Banks, RamBeyondTheRegionNeedsMemoryBehindIt)
{
    testing::internal::CaptureStdout();
    m.activate(0);
    install_mem_write16_handler(0, 0x400000, 0x40ffff, mem_ram);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cpu #0: RAM at 00400000-0040ffff has no memory behind it\n");
    EXPECT_EQ(active_write_table[0x400000 >> 11], mem_unmapped) << "nothing installed";
}

TEST_F(Banks, SwitchingTheBankTheCpuRunsFrom)
{
    static data8_t other[0x4000];
    other[0x10] = 0xee;
    cpu_set_pc(0x8010);
    cpu_setopbase_d8_a16(0x8010);
    ASSERT_EQ(opcode_region_handler, 1);

    // The driver's bank switch.
    bank_base[1] = other;
    if (opcode_region_handler == 1) {
        opcode_region_handler = 255;
        EXPECT_EQ(opcode_region_handler, 255);
        cpu_set_op_base(cpu_get_pc_byte());
    }
    EXPECT_EQ(opcode_region_handler, 1);
    EXPECT_EQ(opcode_arg_base[0x8010], 0xee);
    EXPECT_EQ(cpu_readmem_d8_a16(0x8010), 0xee);
}

TEST_F(Banks, RedirectedBankFunctions)
{
    EXPECT_EQ(cpu_readmem_d8_a16(0x4010), z80[0x4010]);

    bank_read_function_set(3, 0x100, mem_ram);   // address a reads RAM a + 0x100
    EXPECT_EQ(cpu_readmem_d8_a16(0x4010), z80[0x4110]);

    bank_read_function_set(3, 0x10, rd8);           // a function sees a - range start + offset
    EXPECT_EQ(cpu_readmem_d8_a16(0x4020), 0x5a);
    EXPECT_EQ(last_offset, 0x30u);

    static data8_t bank1[0x4000];
    bank1[0x25] = 0x77;
    bank_base[1] = bank1;
    bank_read_function_set(3, 0x4000, mem_bank1);  // bank 1's function, from bank 1's start - 0x4000
    EXPECT_EQ(cpu_readmem_d8_a16(0x4025), 0x77);
    EXPECT_EQ(cpu_readmem_d8_a16(0x8025), 0x77);

    // Codes without a function of their own behave as unmapped; RAM-ROM
    // reads as RAM.
    bank_read_function_set(3, 0, 29);
    EXPECT_EQ(cpu_readmem_d8_a16(0x4001), z80[0x4001 - 0x4000]);
    EXPECT_EQ(log.take(), "cpu #1 (PC=00000000): unmapped memory byte read from 00000001\n");
    bank_read_function_set(3, 0, mem_ramrom);
    EXPECT_EQ(cpu_readmem_d8_a16(0x4003), z80[0x4003]);

    bank_write_function_set(3, 0, mem_rom);       // writes to the bank now drop, logged
    const data8_t before = bank_base[3][5];
    cpu_writemem_d8_a16(0x4005, 0x99);
    EXPECT_EQ(bank_base[3][5], before);
    EXPECT_EQ(log.take(), "cpu #1 (PC=00000000): byte write to ROM 00004005 = 99\n");
    bank_write_function_set(3, 0x20, mem_ram);
    cpu_writemem_d8_a16(0x4005, 0x98);
    EXPECT_EQ(z80[0x4025], 0x98);
}

TEST_F(Banks, RamRomWritesReachTheOpcodeCopy)
{
    static data8_t copy[0x100000];
    memory_set_opcode_base(0, copy);
    m.activate(0);
    EXPECT_EQ(opcode_base, copy);
    data8_t *const ram = region68k + 0xf0010;
    std::memcpy(ram, "\x34\x12", 2);
    std::memcpy(copy + 0xf0010, "\x34\x12", 2);
    // A byte write to an even address: the handler gets 0xab00 with mem_mask
    // 0x00ff, and only the high byte changes in both places.
    cpu_writemem_d16be_a24(0x0f0010, 0xab);
    EXPECT_EQ(host16(ram), 0xab34);
    EXPECT_EQ(host16(copy + 0xf0010), 0xab34);
    EXPECT_EQ(cpu_readmem_d16be_a24_word(0x0f0010), 0xab34) << "RAM-ROM reads as RAM";
}

offs_t hook_plus_0x8000(offs_t a) { return a + 0x8000; }
offs_t hook_sets_bases(offs_t) { return 0xffffffffu; }

TEST_F(Banks, OpcodeBaseHooksAndOpcodeRegions)
{
    EXPECT_EQ(opcode_base_hook_set(1, hook_plus_0x8000), nullptr);
    cpu_setopbase_d8_a16(0x0010);   // the hook moves it into bank 1
    EXPECT_EQ(opcode_region_handler, 1);
    EXPECT_EQ(opcode_base_hook_set(1, hook_sets_bases), &hook_plus_0x8000);
    data8_t *const before = opcode_arg_base;
    opcode_region_handler = 7;
    cpu_setopbase_d8_a16(0xc000);
    EXPECT_EQ(opcode_region_handler, 7);
    EXPECT_EQ(opcode_arg_base, before);
    // A hook set for a CPU that is not running waits for its next context.
    EXPECT_EQ(opcode_base_hook_set(0, hook_sets_bases), nullptr);
    opcode_base_hook_set(1, nullptr);
    cpu_setopbase_d8_a16(0xc000);
    EXPECT_EQ(opcode_region_handler, mem_ram);

    memory_set_opcode_region(0, 0, 0x400000);
    EXPECT_EQ(opcode_region_start[0], 0u);
    EXPECT_EQ(opcode_region_end[0], 0x400000u);
}

} // namespace
