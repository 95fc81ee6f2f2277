// CPU type 3 on the emulation core: the row, the register mapping with the
// stack entries, the interrupt lines, the info texts and layouts, the
// one-word disassembler, and on the real memory system the split accesses,
// change-PC's page test, the context restore, the instruction stream in the
// bus's word order and a PC that runs off its region into I/O.
#include "core/memory/memory_fixture.h"
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68020.h"
#include "cpu/m68000/m68kops.h"
#include "fixtures/fixture_games.h"
#include "fixtures/real_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using c68k_rig::start;

TEST(C68kGlue, RowOfTypeThree)
{
    const cpu_interface &row = cpuintrf[CPU_M68020];
    EXPECT_EQ(row.init, m68020_init);
    EXPECT_EQ(row.execute, m68020_execute);
    EXPECT_EQ(row.icount, &m68k_icount);
    EXPECT_EQ(row.set_op_base, cpu_setopbase_d32_a32);
    EXPECT_STREQ(row.info(nullptr, CPU_INFO_NAME), "68020");
    EXPECT_STREQ(row.info(nullptr, CPU_INFO_FAMILY), "Motorola 68K");
    EXPECT_STREQ(row.info(nullptr, CPU_INFO_VERSION), "3.2");
    EXPECT_STREQ(row.info(nullptr, CPU_INFO_FILE), "src/cpu/m68000/m68kxobu.c");
    EXPECT_EQ(m68k_memory_a32.opcode_xor, 2u);
    EXPECT_EQ(m68k_memory_a24.read8, cpu_readmem_d32be_a24);
    EXPECT_EQ(m68k_memory_a32.read8pc, nullptr);
}

TEST(C68kGlue, RegisterNumbersAndStackEntries)
{
    start(4, 0x8000);
    m68k_cpu.dar[3] = 0x33;
    m68k_cpu.dar[9] = 0x99;
    m68k_cpu.ppc = 0x1234;
    EXPECT_EQ(m68020_get_reg(17), 0x33u);    // D3
    EXPECT_EQ(m68020_get_reg(23), 0x99u);    // A1
    EXPECT_EQ(m68020_get_reg(-1), 0x1234u);  // previous PC
    EXPECT_EQ(m68020_get_reg(3), 0x8000u);   // ISP is A7 in supervisor state
    const std::uint32_t pref = m68k_cpu.pref_addr;
    m68020_set_reg(12, 0x4444);               // read only
    EXPECT_EQ(m68k_cpu.pref_addr, pref);
    m68020_set_reg(-3, 0xcafef00d);           // the long 4 bytes above A7
    EXPECT_EQ(flatmem::peek32(0x8004), 0xcafef00du);
    EXPECT_EQ(m68020_get_reg(-3), 0xcafef00du);
    m68k_cpu.dar[15] = 0xfffffc;
    flatmem::poke32(0xfffffc, 0x5555);
    EXPECT_EQ(m68020_get_reg(-2), 0x5555u);
    EXPECT_EQ(m68020_get_reg(-3), 0u);        // past the last long
    m68020_set_reg(-3, 1);
    EXPECT_EQ(flatmem::peek32(0), 0x8000u);   // nothing wrapped round
}

TEST(C68kGlue, IrqLinesAreNotCombined)
{
    start(4);
    m68020_set_irq_callback([](int) { return -1; });   // an acknowledge that leaves the line alone
    m68020_set_irq_line(5, 1);
    m68020_set_irq_line(2, 0);
    EXPECT_EQ(m68k_cpu.int_level, 0u);
    m68020_set_nmi_line(1);
    EXPECT_EQ(m68k_cpu.int_level, 0x700u);
    m68020_set_nmi_line(0);
    EXPECT_EQ(m68k_cpu.int_level, 0u);
}

TEST(C68kGlue, InfoTexts)
{
    start(4);
    m68k_set_sr(0xa71f);
    m68k_cpu.dar[0] = 0xdeadbeef;
    EXPECT_STREQ(m68020_info(nullptr, 14), "D0 :DEADBEEF");
    EXPECT_STREQ(m68020_info(nullptr, 6), "SR :A71F");
    EXPECT_STREQ(m68020_info(nullptr, 8), "SFC:0");
    EXPECT_STREQ(m68020_info(nullptr, CPU_INFO_FLAGS), "T.S..III...XNZVC");
    EXPECT_STREQ(m68020_info(nullptr, 999), "");
    const std::string credits = m68020_info(nullptr, CPU_INFO_CREDITS);
    EXPECT_EQ(credits.size(), 47u);   // cut to its buffer
    // A saved context answers with its own registers.
    std::vector<unsigned char> saved(m68k_context_size());
    m68k_get_context(saved.data());
    m68k_cpu.dar[0] = 0;
    EXPECT_STREQ(m68020_info(saved.data(), 14), "D0 :DEADBEEF");
    // A text stays valid over the next 31 calls.
    const char *first = m68020_info(nullptr, 14);
    for (int i = 0; i < 31; i++) m68020_info(nullptr, 1);
    EXPECT_STREQ(first, "D0 :00000000");
    const auto *layout = reinterpret_cast<const unsigned char *>(m68020_info(nullptr, CPU_INFO_REG_LAYOUT));
    EXPECT_EQ(layout[0], 1);     // PC
    EXPECT_EQ(layout[1], 5);     // MSP
    EXPECT_EQ(layout[2], 255);
    const auto *win = reinterpret_cast<const unsigned char *>(m68020_info(nullptr, CPU_INFO_WIN_LAYOUT));
    EXPECT_EQ(win[0], 48);
    EXPECT_EQ(win[19], 1);
}

// ---------------------------------------------------------------------------
// On the memory system.

struct calls {
    static inline int count = 0;
    static inline std::vector<data32_t> masks;
};
data32_t rd32(offs_t, data32_t mem_mask)
{
    calls::count++;
    calls::masks.push_back(mem_mask);
    return 0x4e714e71;
}
void wr32(offs_t, data32_t, data32_t) { calls::count++; }

const mem_read_entry map_read[] = {
    MEMORY_READ_START32,
    {0x00000000, 0x00007fff, mem_rom},
    {0x00008000, 0x000080ff, rd32},
    {0x00010000, 0x00017fff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry map_write[] = {
    MEMORY_WRITE_START32,
    {0x00000000, 0x00007fff, mem_rom},
    {0x00008000, 0x000080ff, wr32},
    {0x00010000, 0x00017fff, mem_ram},
    MEMORY_WRITE_END,
};

int opbase_updates = 0;
offs_t count_opbase(offs_t pc)
{
    opbase_updates++;
    return pc;
}

class C68kOnMemory : public testing::Test {
protected:
    void SetUp() override
    {
        m.cpu(0, CPU_M68020, map_read, map_write);
        region = m.region(0, 0x18000);
        ASSERT_EQ(m.init(), 1);
        m.activate(0);
        m68k_set_opcode_window_fn(nullptr);
        calls::count = 0;
        calls::masks.clear();
    }
    void TearDown() override { opcode_base_hook_set(0, nullptr); }
    // A word of the region as the 32-bit big-endian bus lays it out.
    void poke16(offs_t a, std::uint16_t v)
    {
        region[(a ^ 3)] = data8_t(v >> 8);
        region[(a + 1) ^ 3] = data8_t(v);
    }
    test_machine m;
    data8_t *region = nullptr;
};

TEST_F(C68kOnMemory, UnalignedAccessesAreSplit)
{
    m68k_active_memory = m68k_memory_a32;
    // Remainder 1: byte, word, byte.
    EXPECT_EQ(m68020_read_long_a32(0x8001), 0x714e714eu);
    EXPECT_EQ(calls::count, 3);
    EXPECT_EQ(calls::masks, (std::vector<data32_t>{0xff00ffff, 0xffff0000, 0x00ffffff}));
    calls::count = 0;
    EXPECT_EQ(m68020_read_long_a32(0x8002), 0x4e714e71u);   // two words
    EXPECT_EQ(calls::count, 2);
    calls::count = 0;
    EXPECT_EQ(m68020_read_word_a32(0x8001), 0x714eu);      // two bytes
    EXPECT_EQ(calls::count, 2);
    calls::count = 0;
    m68020_write_long_a32(0x8003, 0);
    EXPECT_EQ(calls::count, 3);
}

// The core's own data accesses on the default bus: RAM at every alignment
// (the bytes as the bus lays them out, a ^ 3), ROM that keeps its bytes, the
// handler that sees each access, and the model's address mask first.
TEST_F(C68kOnMemory, DataAccessesReachTheBus)
{
    m68k_active_memory = m68k_memory_a32;
    const std::uint32_t model = m68k_get_reg(nullptr, C68K_REG_CPU_TYPE);
    m68k_set_cpu_type(4);
    auto bus_byte = [&](offs_t a) { return region[a ^ 3]; };
    const data8_t ram_bytes[] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87};
    for (offs_t at = 0x10010; at < 0x10014; at++) {
        SCOPED_TRACE(at);
        for (offs_t i = 0; i < 8; i++) region[(0x10010 + i) ^ 3] = ram_bytes[i];
        const offs_t k = at - 0x10010;
        const std::uint32_t want = std::uint32_t(ram_bytes[k]) << 24 | ram_bytes[k + 1] << 16 |
                                   ram_bytes[k + 2] << 8 | ram_bytes[k + 3];
        EXPECT_EQ(c68k::read<4>(at), want);
        EXPECT_EQ(c68k::read<2>(at), want >> 16);
        EXPECT_EQ(c68k::read<1>(at), want >> 24);
        c68k::write<4>(at, 0xa1b2c3d4);
        EXPECT_EQ((std::vector<data8_t>{bus_byte(at), bus_byte(at + 1), bus_byte(at + 2), bus_byte(at + 3)}),
                  (std::vector<data8_t>{0xa1, 0xb2, 0xc3, 0xd4}));
        c68k::write<2>(at + 1, 0xe5f6);
        c68k::write<1>(at + 3, 0x07);
        EXPECT_EQ(c68k::read<4>(at), 0xa1e5f607u);
    }
    EXPECT_EQ(calls::count, 0);

    region[0x100 ^ 3] = 0x5a;   // ROM
    c68k::write<1>(0x100, 0);
    c68k::write<4>(0x100, 0);
    EXPECT_EQ(c68k::read<1>(0x100), 0x5a);

    EXPECT_EQ(c68k::read<4>(0x8010), 0x4e714e71u);   // the handler, once per access
    EXPECT_EQ(c68k::read<2>(0x8012), 0x4e71u);
    c68k::write<4>(0x8010, 0);
    EXPECT_EQ(calls::count, 3);

    m68k_set_cpu_type(1);   // 24 address bits
    EXPECT_EQ(c68k::read<4>(0xff010010), c68k::read<4>(0x10010));
    m68k_set_cpu_type(model);
}

// MOVEM decides the bus path once for its list: stores and loads at a long
// boundary and between two, and a list that reaches the handler.
TEST_F(C68kOnMemory, MovemReachesTheBus)
{
    m68k_build_tables_once();
    m68k_active_memory = m68k_memory_a32;
    const std::uint32_t model = m68k_get_reg(nullptr, C68K_REG_CPU_TYPE);
    m68k_set_cpu_type(4);
    poke16(0x1000, 0x48e0);   // MOVEM.L D0-D1,-(A0)
    poke16(0x1002, 0xc000);
    poke16(0x1004, 0x4cd8);   // MOVEM.L (A0)+,D2-D3
    poke16(0x1006, 0x000c);
    for (const offs_t end : {0x10018u, 0x1001au}) {
        SCOPED_TRACE(end);
        m68k_set_reg(C68K_REG_PC, 0x1000);
        m68k_set_reg(C68K_REG_D0, 0x01234567);
        m68k_set_reg(C68K_REG_D0 + 1, 0x89abcdef);
        m68k_set_reg(C68K_REG_A0, end);
        m68k_execute(1);
        std::vector<data8_t> bytes;
        for (offs_t a = end - 8; a < end; a++) bytes.push_back(region[a ^ 3]);
        EXPECT_EQ(bytes, (std::vector<data8_t>{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}));
        m68k_execute(1);
        EXPECT_EQ(m68k_get_reg(nullptr, C68K_REG_D0 + 2), 0x01234567u);
        EXPECT_EQ(m68k_get_reg(nullptr, C68K_REG_D0 + 3), 0x89abcdefu);
        EXPECT_EQ(m68k_get_reg(nullptr, C68K_REG_A0), end);
    }
    EXPECT_EQ(calls::count, 0);
    m68k_set_reg(C68K_REG_PC, 0x1004);
    m68k_set_reg(C68K_REG_A0, 0x8010);
    m68k_execute(1);
    EXPECT_EQ(m68k_get_reg(nullptr, C68K_REG_D0 + 3), 0x4e714e71u);
    EXPECT_EQ(calls::count, 2);
    m68k_set_cpu_type(model);
}

TEST_F(C68kOnMemory, ChangePcOnlyOnAnotherPage)
{
    m68020_change_pc_a32(0x0000);
    opcode_base_hook_set(0, count_opbase);
    m68020_change_pc_a32(0x7ffe);    // the same 32 KB page
    EXPECT_EQ(opbase_updates, 0);
    m68020_change_pc_a32(0x8000);    // a page of handlers
    EXPECT_EQ(opbase_updates, 1);
    m68020_change_pc_a32(0x0004);    // back to the region
    EXPECT_EQ(opbase_updates, 2);
    m68020_change_pc_a32(0x10000);   // RAM reads as the region does
    EXPECT_EQ(opbase_updates, 2);
}

TEST_F(C68kOnMemory, ContextRestoreActivatesTheBus)
{
    std::vector<unsigned char> saved(m68020_get_context(nullptr));
    m68020_get_context(saved.data());
    m68k_active_memory = m68k_memory_a24;
    m68020_set_context(saved.data());
    EXPECT_EQ(m68k_active_memory.read8, cpu_readmem_d32be_a32);
}

// The 32-bit bus keeps the two words of each long exchanged: the stream
// must still come out in address order, from a long boundary or from the
// middle of one, across several refills.
TEST_F(C68kOnMemory, StreamComesInAddressOrder)
{
    m68k_active_memory = m68k_memory_a32;
    for (offs_t i = 0; i < 8; i++) poke16(0x2000 + 2 * i, std::uint16_t(0x1111 * (i + 1)));
    for (const offs_t at : {0x2000u, 0x2002u}) {
        m68k_set_reg(C68K_REG_PC, at);
        for (offs_t a = at; a < 0x2010; a += 2) EXPECT_EQ(m68k_fetch_word(), 0x1111 * ((a - 0x2000) / 2 + 1)) << a;
        m68k_set_reg(C68K_REG_PC, at);
        EXPECT_EQ(m68k_fetch_long(), (0x1111u * ((at - 0x2000) / 2 + 1)) << 16 | 0x1111u * ((at - 0x2000) / 2 + 2));
    }
}

// The PC runs from the end of the ROM into I/O: the prefetch must not read
// past the region, and the words there come through the read handler.
TEST_F(C68kOnMemory, PcRunsOffItsRegion)
{
    poke16(0, 0);
    poke16(2, 0x8000);   // SSP
    poke16(4, 0);
    poke16(6, 0x7ff0);   // PC
    for (offs_t a = 0x7ff0; a < 0x8000; a += 2) poke16(a, 0x4e71);
    c68k_rig::borrowed_opcode nop(0x4e71, c68k_rig::do_nothing, 4);
    m68020_reset(nullptr);
    EXPECT_EQ(m68k_cpu.pc, 0x7ff0u);
    EXPECT_EQ(m68020_execute(40), 40);
    EXPECT_EQ(m68k_cpu.pc, 0x8004u);
    EXPECT_GT(calls::count, 0);

    char text[16];
    EXPECT_EQ(m68020_dasm(text, 0x7ff0), 2u);
    EXPECT_STREQ(text, "$4E71");
}

TEST_F(C68kOnMemory, DasmPutsTheOpcodeBaseBack)
{
    poke16(0x10000, 0x1234);   // RAM is region memory at 0x10000 too
    m68020_change_pc_a32(0x0000);
    const data8_t *base = opcode_base;
    const data8_t handler = opcode_region_handler;
    char text[16];
    m68020_dasm(text, 0x10000);
    EXPECT_STREQ(text, "$1234");
    EXPECT_EQ(opcode_base, base);
    EXPECT_EQ(opcode_region_handler, handler);
}

// The core's pre-save and post-load functions (here: the CCR packed into SR
// and back) run for every machine, whichever CPU slot the core has: a first
// machine has it as CPU 0, a later one as CPU 1 beside a 68000 at 0. Two
// states, each loaded after the other was saved, each bring back their own.
TEST(C68kStateFunctions, RunForEveryMachineWhateverItsCpuSlot)
{
    for (int slot : {0, 1}) {
        real_machine machine;
        machine_driver drv = fixture_machine;
        drv.cpu[1] = {};
        drv.cpu[slot] = {CPU_M68020, 16000000, map_read, map_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
        machine.region(slot, 0x18000);
        if (slot == 1) machine.region(0, fixture_main_rom_size);
        ASSERT_EQ(machine.start(&drv), 1);
        const std::uint32_t ccrs[2] = {0x1f, 0x0a};
        std::FILE *files[2] = {std::tmpfile(), std::tmpfile()};
        ASSERT_NE(files[0], nullptr);
        ASSERT_NE(files[1], nullptr);
        for (int i : {0, 1}) {
            {
                cpu_switch to(slot);
                m68k_set_ccr(ccrs[i]);
            }
            save_machine_state(files[i]);
        }
        for (int i : {0, 1}) {
            load_machine_state(files[i]);
            cpu_switch to(slot);
            EXPECT_EQ(m68k_get_sr() & 0x1f, ccrs[i]) << "the C core as CPU " << slot << ", state " << i;
        }
        for (std::FILE *f : files) std::fclose(f);
    }
}

}   // namespace
