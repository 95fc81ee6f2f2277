// memory_init: the map checks with their messages, the table limits, how
// ranges land in the lookup tables, sparse RAM, extra memory and handler
// indices.
#include "core/memory/memory_fixture.h"

#include "cpuintrf.h"

#include <functional>

namespace {

// Each test describes CPU slots, maps and regions on a test_machine, runs init, and then checks
// the return value, the printed text or the lookup tables. The maps and regions have to be set
// before init, because that is where the tables are built from them. The active tables belong to
// one CPU at a time, so a test calls activate before it reads them. The machine keeps plain
// pointers to the maps, so these are static or declared ahead of the machine to outlive it.
data8_t rd8(offs_t) { return 0; }
data8_t rd8_other(offs_t) { return 1; }
data16_t rd16(offs_t, data16_t) { return 0; }

const mem_read_entry empty_read8[] = {MEMORY_READ_START8, MEMORY_READ_END};
const mem_write_entry empty_write8[] = {MEMORY_WRITE_START8, MEMORY_WRITE_END};
const mem_write_entry empty_write16[] = {MEMORY_WRITE_START16, MEMORY_WRITE_END};

// memory_init's result and what it printed.
std::pair<int, std::string> init_printing(test_machine &m)
{
    // Capturing starts just before init and ends when the text is fetched, so the string holds
    // what starting the CPUs and building the maps printed and nothing from the test around it.
    testing::internal::CaptureStdout();
    const int result = m.init();
    return {result, testing::internal::GetCapturedStdout()};
}

TEST(MemoryInit, BadMapsFailWithTheirMessages)
{
    // The start marker carries direction, type and width flags. The write flag is spelled out here
    // because the read macros would set the right direction; type and width stay correct, so only
    // the direction check can fail.
    static const mem_read_entry read_says_write[] = {
        {MEMPORT_MARKER, MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_8, read_handler()},
        MEMORY_READ_END};
    // Only the type is wrong here: the marker is for reads and 8 bits wide, as a Z80 read map
    // needs, but it says port instead of memory.
    static const mem_read_entry read_says_port[] = {PORT_READ_START8, MEMORY_READ_END};
    static const mem_write_entry write_says_read[] = {
        {MEMPORT_MARKER, MEMPORT_DIRECTION_READ | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_8}, MEMORY_WRITE_END};
    static const mem_write_entry write_says_port[] = {PORT_WRITE_START8, MEMORY_WRITE_END};
    static const port_read_entry port_says_memory[] = {MEMORY_READ_START8, MEMORY_READ_END};
    static const port_read_entry port_read_says_write[] = {
        {MEMPORT_MARKER, MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_IO | MEMPORT_WIDTH_8, read_handler()},
        MEMORY_READ_END};
    static const port_write_entry port_write_says_memory[] = {MEMORY_WRITE_START8, MEMORY_WRITE_END};
    static const port_write_entry port_write_says_read[] = {
        {MEMPORT_MARKER, MEMPORT_DIRECTION_READ | MEMPORT_TYPE_IO | MEMPORT_WIDTH_8}, MEMORY_WRITE_END};
    static const port_read_entry port16_on_z80[] = {PORT_READ_START16, MEMORY_READ_END};
    // The marker matches the 68000's 16 bits, so the map passes the width check and fails only at
    // the entry, whose function is an 8-bit one.
    static const mem_read_entry wrong_function[] = {MEMORY_READ_START16, {0x0, 0xff, rd8}, MEMORY_READ_END};
    // The map itself is well formed. It fails because its case gives the CPU a region of 0x8000
    // bytes, which ends below 0xc000.
    static const mem_read_entry ram_past_region[] = {MEMORY_READ_START8, {0xc000, 0xcfff, mem_ram},
                                                     MEMORY_READ_END};

    struct {
        const char *what;
        int type;
        const mem_read_entry *mr;
        const mem_write_entry *mw;
        const port_read_entry *pr;
        const port_write_entry *pw;
        std::size_t region;
        // Compared as the whole output, so a case also fails if a second message follows the
        // first.
        const char *message;
    } cases[] = {
        {"read map marked write", CPU_Z80, read_says_write, empty_write8, nullptr, nullptr, 0x10000,
         "cpu #0 has memory write handlers in place of memory read handlers!\n"},
        {"read map marked port", CPU_Z80, read_says_port, empty_write8, nullptr, nullptr, 0x10000,
         "cpu #0 has port handlers in place of memory read handlers!\n"},
        {"write map marked read", CPU_Z80, empty_read8, write_says_read, nullptr, nullptr, 0x10000,
         "cpu #0 has memory read handlers in place of memory write handlers!\n"},
        {"write map marked port", CPU_Z80, empty_read8, write_says_port, nullptr, nullptr, 0x10000,
         "cpu #0 has port handlers in place of memory write handlers!\n"},
        {"8-bit map on a 68000", CPU_M68000, empty_read8, empty_write16, nullptr, nullptr, 0x10000,
         "cpu #0 uses wrong data width memory handlers! (width = 16, memory = 50000001)\n"},
        {"16-bit write map on a Z80", CPU_Z80, empty_read8, empty_write16, nullptr, nullptr, 0x10000,
         "cpu #0 uses wrong data width memory handlers! (width = 8, memory = 90000002)\n"},
        {"port read map marked memory", CPU_Z80, empty_read8, empty_write8, port_says_memory, nullptr, 0x10000,
         "cpu #0 has memory handlers in place of I/O read handlers!\n"},
        {"port read map marked write", CPU_Z80, empty_read8, empty_write8, port_read_says_write, nullptr, 0x10000,
         "cpu #0 has port write handlers in place of port read handlers!\n"},
        {"port write map marked memory", CPU_Z80, empty_read8, empty_write8, nullptr, port_write_says_memory,
         0x10000, "cpu #0 has memory handlers in place of I/O write handlers!\n"},
        {"port write map marked read", CPU_Z80, empty_read8, empty_write8, nullptr, port_write_says_read, 0x10000,
         "cpu #0 has port read handlers in place of port write handlers!\n"},
        {"16-bit ports on a Z80", CPU_Z80, empty_read8, empty_write8, port16_on_z80, nullptr, 0x10000,
         "cpu #0 uses wrong data width port handlers! (width = 8, memory = 60000002)\n"},
        {"8-bit function in a 16-bit map", CPU_M68000, wrong_function, empty_write16, nullptr, nullptr, 0x10000,
         "cpu #0 has a handler of the wrong kind at 00000000-000000ff (width = 16)\n"},
        {"RAM past the end of the region", CPU_Z80, ram_past_region, empty_write8, nullptr, nullptr, 0x8000,
         "cpu #0: RAM at 0000c000-0000cfff has no memory behind it\n"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each case; its destructor tears everything down, so a failed init
        // leaves nothing for the next case.
        test_machine m;
        m.cpu(0, c.type, c.mr, c.mw, c.pr, c.pw);
        m.region(0, c.region);
        auto [result, printed] = init_printing(m);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(printed, c.message);
    }
}

TEST(MemoryInit, EmptyAndUnmarkedMapsPass)
{
    // The map holds nothing but its end entry, and CPU 0 is also given a null write map; both have
    // to be accepted.
    static const mem_read_entry flags_zero[] = {MEMORY_READ_END};
    // There is no start marker, so no flags can be checked, yet the range must still be installed.
    static const mem_read_entry unmarked[] = {{0x0000, 0x00ff, mem_ram}, MEMORY_READ_END};
    test_machine m;
    m.cpu(0, CPU_Z80, flags_zero, nullptr);
    m.cpu(1, CPU_Z80, unmarked, empty_write8);
    m.region(0, 0x10000);
    m.region(1, 0x10000);
    auto [result, printed] = init_printing(m);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(printed, "");
    m.activate(1);
    // Level-1 entry 0 covers 0x0000-0x000f on a Z80, so RAM here shows that the unmarked map was
    // really used.
    EXPECT_EQ(active_read_table[0x00], mem_ram);
}

TEST(MemoryInit, ACpuTypeWithoutABusFamilyEndsTheProgram)
{
    test_machine m;
    m.cpu(0, 7, empty_read8, empty_write8);
    // Set by hand because init, which normally does it, is not called: the bus lookup alone is
    // under test, and it ends the process.
    Machine->drv = &m.drv;
    EXPECT_EXIT_PRINTING(cpu_map_address_bits(0), 1,
                         "CPU #0 memory handlers don't have a table entry in readmem_to_bits!");
}

// A Z80 read map with one single-byte range in each of n level-1 blocks:
// every one needs a subtable of its own.
std::vector<mem_read_entry> map_of_subtables(int n)
{
    std::vector<mem_read_entry> map = {MEMORY_READ_START8};
    // A step of 16 moves on by one level-1 block, and the added 1 keeps the range from filling it:
    // i = 0 gives 0x1001 in block 0x100, i = 1 gives 0x1011 in block 0x101.
    for (int i = 0; i < n; i++)
        map.push_back({offs_t(0x1000 + 16 * i + 1), offs_t(0x1000 + 16 * i + 1), mem_nop});
    map.push_back(MEMORY_READ_END);
    return map;
}

// A 68000 map with n handler ranges beyond a small region, apart from each
// other: each needs an extra block of its own.
std::vector<mem_read_entry> map_of_blocks(int n)
{
    std::vector<mem_read_entry> map = {MEMORY_READ_START16};
    // Ranges are 0x100 bytes long and start 0x1000 apart, so gaps of 0xf00 bytes separate them.
    // Each covers only part of a 0x800-byte level-1 block and so needs a subtable as well; 63 of
    // them stay one short of the subtable warning, which is why that case expects no output.
    for (int i = 0; i < n; i++)
        map.push_back({offs_t(0x100000 + 0x1000 * i), offs_t(0x100000 + 0x1000 * i + 0xff), rd16});
    map.push_back(MEMORY_READ_END);
    return map;
}

TEST(MemoryInit, TableLimitsHoldUpToTheLastAndFailBeyond)
{
    struct {
        const char *what;
        int type;
        std::vector<mem_read_entry> (*map)(int);
        // The largest count that still succeeds. Each case runs with this count and with one more,
        // so both sides of the limit are tested.
        int most;
        const char *at_most;   // printed when the map takes the last one
        const char *message;   // printed when it needs one more
        void (*check)();
    } cases[] = {
        // The 64th subtable is made with a warning; a 65th fails.
        {"64 subtables", CPU_Z80, map_of_subtables, 64, "error: ran out of memory subtables\n",
         "error: ran out of memory subtables\nerror: ran out of memory subtables\n",
         [] {
             // Maps install backwards: the first entry took the last subtable.
             EXPECT_EQ(active_read_table[0x100], 255);
             // Codes 192 to 255 stand for the 64 subtables. Range 63 lies in block 0x13f and is
             // installed first, so it gets 192; range 0 is installed last and gets 255.
             EXPECT_EQ(active_read_table[0x100 + 63], 192);
         }},
        {"63 extra blocks and the empty one that ends them", CPU_M68000, map_of_blocks, 63, "",
         "error: ran out of extra memory blocks\n",
         [] {
             // The start of the 63rd range, 0x13e000, which is the last one that fits.
             const offs_t last = 0x100000 + 0x1000 * 62;
             data8_t *const block = static_cast<data8_t *>(memory_find_base(0, last));
             EXPECT_EQ(static_cast<data8_t *>(memory_find_base(0, last + 0xff)), block + 0xff);
         }},
    };
    for (auto &c : cases)
        for (int n : {c.most, c.most + 1}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << n);
            // Declared before the machine so that it is destroyed after it; the machine only
            // stores the pointer from data().
            const std::vector<mem_read_entry> map = c.map(n);
            test_machine m;
            m.cpu(0, c.type, map.data(), c.type == CPU_Z80 ? empty_write8 : empty_write16);
            // All generated ranges start at 0x1000 or above, so none of them lies in this region.
            // The Z80 ranges can do without memory because they are read no-ops.
            m.region(0, 0x1000);
            auto [result, printed] = init_printing(m);
            EXPECT_EQ(result, n == c.most);
            EXPECT_EQ(printed, n == c.most ? c.at_most : c.message);
            // The tables are inspected only after a successful init; at one over the limit there
            // is no finished map to activate.
            if (n == c.most) {
                m.activate(0);
                c.check();
            }
        }
}

TEST(MemoryInit, SparseRamRunsOutOfBanksIntoADefinedState)
{
    std::vector<mem_read_entry> read = {MEMORY_READ_START16};
    // Each range is 0x800 bytes, exactly one level-1 block, so its bank code stands directly in
    // the level-1 table and no subtables are used up. There are 25 ranges for 24 banks, from
    // 0x100000 to 0x280000.
    for (int i = 0; i < 25; i++)
        read.push_back({offs_t(0x100000 + 0x10000 * i), offs_t(0x100000 + 0x10000 * i + 0x7ff), mem_ram});
    read.push_back(MEMORY_READ_END);
    test_machine m;
    m.cpu(0, CPU_M68000, read.data(), empty_write16);
    // The region ends at 0x1000, far below the first range, so every range counts as sparse RAM
    // and asks for a bank.
    m.region(0, 0x1000);
    auto [result, printed] = init_printing(m);
    EXPECT_EQ(result, 1);   // running out of banks does not stop memory_init
    EXPECT_EQ(printed, "cpu #0: ran out of banks for sparse memory regions!\n");
    m.activate(0);
    // Installed backwards, so the first range is the one left without a bank:
    // it behaves as unmapped; the others are RAM of their own.
    log_capture log;
    EXPECT_EQ(cpu_readmem_d16be_a24_word(0x100010), 0);
    EXPECT_EQ(log.take(), "cpu #0 (PC=00000000): unmapped memory word read from 00100010 & FFFF\n");
    // Range 1 is the last to get a bank, so it holds number 24. The 68000 index drops one bit for
    // the word and ten for the block: 0x110000 becomes entry 0x220.
    EXPECT_EQ(active_read_table[(0x110000 >> 1) >> 10], 24);
    data8_t *const last_bank = static_cast<data8_t *>(memory_find_base(0, 0x280000));
    // Words are kept in host order, so the byte at even 68000 address 0x280010 is found at host
    // offset 0x10 ^ 1 = 0x11.
    last_bank[0x11] = 0x77;
    EXPECT_EQ(cpu_readmem_d16be_a24(0x280010), 0x77);
}

TEST(LookupTables, RangesLandInLevelOneEntriesOrSubtables)
{
    static const mem_read_entry read[] = {
        MEMORY_READ_START8,
        {0xd005, 0xd005, rd8},            // listed first: wins over the RAM below
        {0xc000, 0xdfff, mem_ram},     // whole 16-byte blocks: level-1 entries only
        {0xe003, 0xe001, mem_nop},     // end below start: nothing
        {0xf008, 0xf027, mem_nop},     // a partial block at each end
        {0xfff8, 0x12345, mem_nop},    // runs past the 16 address bits: clipped
        MEMORY_READ_END,
    };
    test_machine m;
    m.cpu(0, CPU_Z80, read, empty_write8);
    m.region(0, 0x10000);
    ASSERT_EQ(m.init(), 1);
    m.activate(0);
    const data8_t *t = active_read_table;
    // Finds the subtable behind a level-1 code. The 4096 level-1 entries (16 address bits less the
    // low 4) come first, then subtables of 16 codes each, so code 193 leads to t + 4096 + 16. The
    // result means something only if the code is 192 or more.
    auto sub = [&](offs_t l1) { return t + 4096 + 16 * (t[l1] - 192); };

    EXPECT_EQ(t[0xc00], mem_ram);
    EXPECT_EQ(t[0xcff], mem_ram);
    ASSERT_GE(t[0xd00], 192);         // the one byte took a subtable of the block
    // Address 0xd005 is entry 5 of block 0xd00. A code of 32 or more is a handler index, not one
    // of the static codes such as mem_ram.
    EXPECT_GE(sub(0xd00)[5], 32);
    // The RAM range is installed before the single byte listed above it, so the new subtable must
    // start out filled with the block's RAM code.
    for (int i : {0, 4, 6, 15})
        EXPECT_EQ(sub(0xd00)[i], mem_ram) << "the rest keeps the block's code";
    EXPECT_EQ(t[0xe00], mem_unmapped);
    // 0xf008-0xf027 splits into entries 8 to 15 of block 0xf00, all of block 0xf01 and entries 0
    // to 7 of block 0xf02. Only the two partial blocks need subtables.
    ASSERT_GE(t[0xf00], 192);
    ASSERT_GE(t[0xf02], 192);
    EXPECT_EQ(t[0xf01], mem_nop);
    EXPECT_EQ(sub(0xf00)[7], mem_unmapped);
    EXPECT_EQ(sub(0xf00)[8], mem_nop);
    EXPECT_EQ(sub(0xf02)[7], mem_nop);
    EXPECT_EQ(sub(0xf02)[8], mem_unmapped);
    // Clipped to 0xfff8-0xffff, the range fills entries 8 to 15 of the last block and leaves entry
    // 7 unmapped.
    EXPECT_EQ(sub(0xfff)[7], mem_unmapped);
    EXPECT_EQ(sub(0xfff)[15], mem_nop);
}

TEST(LookupTables, HandlerIndicesAreSharedByFunctionAndStart)
{
    static const mem_read_entry cpu0[] = {
        MEMORY_READ_START8,
        {0x1000, 0x10ff, rd8},
        {0x2000, 0x20ff, rd8},        // same function, another start: another index
        {0x3000, 0x30ff, rd8_other},
        MEMORY_READ_END,
    };
    static const mem_read_entry cpu1[] = {MEMORY_READ_START8, {0x1000, 0x10ff, rd8}, MEMORY_READ_END};
    test_machine m;
    m.cpu(0, CPU_Z80, cpu0, empty_write8);
    m.cpu(1, CPU_Z80, cpu1, empty_write8);
    m.region(0, 0x10000);
    m.region(1, 0x10000);
    ASSERT_EQ(m.init(), 1);
    m.activate(0);
    // A handler receives its offset from the start of its range, so an index stands for a function
    // together with a start; 0x1000 and 0x2000 cannot share one even though both use rd8.
    const data8_t a = active_read_table[0x100], b = active_read_table[0x200], c = active_read_table[0x300];
    EXPECT_GE(a, 32);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    m.activate(1);
    EXPECT_EQ(active_read_table[0x100], a) << "same function at the same start on another CPU of that width";
}

TEST(LookupTables, SparseRamExtraMemoryAndBasePointers)
{
    // The write map stores the addresses of these variables, and init fills them in while it
    // installs the entries.
    static data8_t *rom_base, *video_base;
    static int video_size;
    static const mem_read_entry read[] = {
        MEMORY_READ_START16,
        {0x000000, 0x0effff, mem_rom},
        {0x0f0000, 0x0fffff, mem_ram},   // inside the 1 MB region: stays region RAM
        {0x400000, 0x40ffff, mem_bank1},  // a bank a map names is never taken for sparse RAM
        {0x900000, 0x9000ff, mem_nop},   // a no-op needs no memory
        {0xff0000, 0xffffff, mem_ram},
        MEMORY_READ_END,
    };
    static const mem_write_entry write[] = {
        MEMORY_WRITE_START16,
        {0x000000, 0x0effff, mem_rom, &rom_base},
        {0x0f0000, 0x0fffff, mem_ram},
        {0x700000, 0x7007ff, mem_nop, &video_base, &video_size},
        {0xff0000, 0xffffff, mem_ram},
        MEMORY_WRITE_END,
    };
    test_machine m;
    m.cpu(0, CPU_M68000, read, write);
    data8_t *region = m.region(0, 0x100000);
    ASSERT_EQ(m.init(), 1);
    m.activate(0);
    EXPECT_EQ(active_read_table[0x0f0000 >> 11], mem_ram);
    EXPECT_EQ(active_read_table[0x400000 >> 11], 1);
    // Bank 1 is named by the map, so the sparse RAM takes the next free one, bank 2.
    EXPECT_EQ(active_read_table[0xff0000 >> 11], 2);
    EXPECT_EQ(active_write_table[0xff0000 >> 11], 2) << "read and write share the sparse bank";
    EXPECT_EQ(rom_base, region);
    data8_t *const sparse = static_cast<data8_t *>(memory_find_base(0, 0xff0000));
    EXPECT_EQ(bank_base[2], sparse);
    // A pointer outside the 1 MB region shows that the sparse RAM has memory of its own.
    EXPECT_TRUE(sparse < region || sparse >= region + 0x100000);
    // A write entry with a base pointer gets memory even as a no-op.
    ASSERT_NE(video_base, nullptr);
    EXPECT_TRUE(video_base < region || video_base >= region + 0x100000);
    // The size counts both ends: 0x7007ff - 0x700000 + 1 = 0x800.
    EXPECT_EQ(video_size, 0x800);
    video_base[0x7ff] = 1;   // all of it is there
    // Where no extra block covers an address, the result is simply the region's base plus that
    // address, and this is what the comparison looks for.
    EXPECT_EQ(memory_find_base(0, 0x900000), region + 0x900000) << "no extra block for a read no-op";
}

TEST(LookupTables, AddressBitsMarkersNarrowTheSpace)
{
    static const mem_read_entry read[] = {
        MEMORY_READ_START16,
        MEMPORT_SET_BITS_READ(20),
        {0x000000, 0x0fffff, mem_ram},
        MEMORY_READ_END,
    };
    test_machine m;
    m.cpu(0, CPU_M68000, read, empty_write16);
    data8_t *region = m.region(0, 0x100000);
    ASSERT_EQ(m.init(), 1);
    m.activate(0);
    // Twenty address bits give the mask 2^20 - 1 = 0xfffff.
    EXPECT_EQ(address_mask, 0xfffffu);
    region[0x12345 ^ 1] = 0x9c;
    // The mask drops the top four bits, so 0xf12345 reads 0x12345. That odd address is kept at
    // host offset 0x12344, where the line above stored the byte.
    EXPECT_EQ(cpu_readmem_d16be_a24(0xf12345), 0x9c);
}

} // namespace
