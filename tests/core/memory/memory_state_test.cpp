// Memory save-state registration: which ranges of each CPU become items of
// module "memory", and which banks items of module "bank".
#include "core/memory/memory_fixture.h"

#include <sstream>

namespace {

data8_t rd8(offs_t) { return 0; }
void wr8(offs_t, data8_t) {}
data16_t rd16(offs_t, data16_t) { return 0; }
void wr16(offs_t, data16_t, data16_t) {}

// The memory system's part of the registry as state_dump_registry logs it,
// one line per item.
std::string registry_dump()
{
    log_capture log;
    state_dump_registry();
    std::istringstream lines(log.take());
    std::string mine;
    for (std::string line; std::getline(lines, line);)
        if (line.find(" memory.") != std::string::npos || line.find(" bank.") != std::string::npos)
            mine += line + "\n";
    return mine;
}

TEST(MemoryState, Z80SavesItsRamAndUnmappedRegionButNotRom)
{
    static const mem_read_entry read[] = {
        MEMORY_READ_START8,
        {0x0000, 0x7fff, mem_rom},
        {0x8000, 0x9fff, mem_bank1},
        {0xa000, 0xbfff, mem_bank1},   // a bank of several ranges: once, with the largest size
        {0xc000, 0xcfff, mem_ram},
        {0xd000, 0xdfff, rd8},
        {0xf000, 0xf7ff, mem_ram},
        {0xf800, 0xfbff, mem_ramrom},  // adjacent RAM: one item
        {0xfc00, 0xffff, mem_nop},
        MEMORY_READ_END,
    };
    static const mem_write_entry write[] = {
        MEMORY_WRITE_START8,
        {0x0000, 0x7fff, mem_rom},
        {0x8000, 0x8fff, mem_bank1},
        {0x9000, 0xbfff, mem_bank1},
        {0xc000, 0xcfff, mem_ram},
        {0xd000, 0xdfff, wr8},
        {0xf000, 0xffff, mem_ram},
        MEMORY_WRITE_END,
    };
    test_machine m;
    m.cpu(0, CPU_Z80, read, write);
    m.region(0, 0x10000);
    ASSERT_EQ(m.init(), 1);
    // 0xe000-0xefff is in no map: the region there counts as RAM. 0xfc00 is
    // read as a no-op but written as RAM, which is enough.
    EXPECT_EQ(registry_dump(), "0 bank.1.ram: u8, 3000\n"
                               "0 memory.0.0000c000-0000cfff: u8, 1000\n"
                               "0 memory.0.0000e000-0000ffff: u8, 2000\n");
}

TEST(MemoryState, A68000SavesOnlyWhatItsMapsGiveAsRam)
{
    static data16_t *video;
    static const mem_read_entry read[] = {
        MEMORY_READ_START16,
        {0x000000, 0x07ffff, mem_rom},
        {0x800000, 0x8000ff, rd16},
        {0x900000, 0x90ffff, mem_ram},
        {0xff0000, 0xffffff, mem_ram},
        MEMORY_READ_END,
    };
    static const mem_write_entry write[] = {
        MEMORY_WRITE_START16,
        {0x000000, 0x07ffff, mem_rom},
        {0x800000, 0x8000ff, wr16},
        {0x900000, 0x90ffff, wr16, &video},   // a handler with a base pointer keeps RAM behind it
        {0xff0000, 0xffffff, mem_ram},
        MEMORY_WRITE_END,
    };
    test_machine m;
    m.cpu(0, CPU_M68000, read, write);
    m.region(0, 0x80000);
    ASSERT_EQ(m.init(), 1);
    EXPECT_EQ(registry_dump(), "0 memory.0.00900000-0090ffff: u16, 8000\n"
                               "0 memory.0.00ff0000-00ffffff: u16, 8000\n");
}

TEST(MemoryState, RegionAndExtraMemoryAreNeverOneItem)
{
    // The region ends at 0x8000, where a base pointer gets extra memory:
    // adjacent in addresses, apart on the host.
    static data8_t *shared;
    static const mem_read_entry read[] = {MEMORY_READ_START8, {0x8000, 0x80ff, rd8}, MEMORY_READ_END};
    static const mem_write_entry write[] = {MEMORY_WRITE_START8, {0x8000, 0x80ff, wr8, &shared}, MEMORY_WRITE_END};
    test_machine m;
    m.cpu(0, CPU_Z80, read, write);
    m.region(0, 0x8000);
    ASSERT_EQ(m.init(), 1);
    EXPECT_EQ(registry_dump(), "0 memory.0.00000000-00007fff: u8, 8000\n"
                               "0 memory.0.00008000-000080ff: u8, 100\n");
}

TEST(MemoryState, ACpuWithoutARegionFlagsNothingByItself)
{
    static const mem_read_entry read[] = {MEMORY_READ_START8, {0x0000, 0x00ff, rd8}, MEMORY_READ_END};
    test_machine m;
    m.cpu(0, CPU_Z80, read, nullptr);
    ASSERT_EQ(m.init(), 1);
    EXPECT_EQ(registry_dump(), "");
}

TEST(MemoryState, ACodeNoMapMayHoldAborts)
{
    static const mem_read_entry read[] = {MEMORY_READ_START8, {0x0000, 0x00ff, read_handler(30)}, MEMORY_READ_END};
    test_machine m;
    m.cpu(0, CPU_Z80, read, nullptr);
    m.region(0, 0x10000);
    EXPECT_DEATH_IF_SUPPORTED(
        {
            ::dup2(2, 1);
            m.init();
        },
        "cpu #0 has handler code 30 in its maps at 00000000-000000ff");
}

} // namespace
