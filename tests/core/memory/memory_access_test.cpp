// Bus accessors: every address class of a Z80-style, a 68000-style and a
// 68020-style map, byte lanes and mem_mask on wide buses in both byte
// orders, and the opcode-base update.
#include "core/memory/memory_fixture.h"

#include "cpuintrf.h"

#include <array>
#include <cstring>

namespace {

// What the test handlers were last given. Reads store 0 as data, and the 8-bit handlers, which get
// no mask, store 0 as mem_mask.
struct handler_call {
    int calls;
    offs_t offset;
    data32_t data;
    data32_t mem_mask;
};
// Shared by all the handlers below. A test that checks calls clears it right before the access, so
// the count covers that access alone.
handler_call last;

// The new value is built in full before it is assigned, so last.calls + 1 still uses the old
// count.
void record(offs_t offset, data32_t data, data32_t mem_mask) { last = {last.calls + 1, offset, data, mem_mask}; }

// The result depends on the offset, so a wrong offset shows in the value read as well as in the
// record: offset 0x0e reads as 0xae.
data8_t rd8(offs_t o)
{
    record(o, 0, 0);
    return data8_t(0xa0 ^ o);
}
void wr8(offs_t o, data8_t d) { record(o, d, 0); }
// The two bytes differ, so a byte read shows which lane it took: 0x11 is the high lane and 0x22
// the low one. Set bits in the mask mark lanes that the access does not touch.
data16_t rd16(offs_t o, data16_t m)
{
    record(o, 0, m);
    return 0x1122;
}
void wr16(offs_t o, data16_t d, data16_t m) { record(o, d, m); }
// Four different bytes, so each byte or word lane of the dword gives a value of its own.
data32_t rd32(offs_t o, data32_t m)
{
    record(o, 0, m);
    return 0x11223344;
}
void wr32(offs_t o, data32_t d, data32_t m) { record(o, d, m); }

enum where { REGION, BANK, HANDLER, NOTHING };

// One address of a map: where a read comes from and where a write goes, by
// index into the region, the bank buffer or the handler's offsets.
struct access_case {
    const char *what;
    offs_t address;
    where read_from;
    offs_t read_index;
    where write_to;
    offs_t write_index;
    // The exact text the access must log; an empty string demands that nothing is logged.
    const char *read_log;
    const char *write_log;
};

// ---------------------------------------------------------------------------
// Z80: 8-bit data, 16 address bits, 8-bit ports masked to 0xff.

const mem_read_entry z80_read[] = {
    MEMORY_READ_START8,
    {0x0000, 0x7fff, mem_rom},
    {0x8000, 0xbfff, mem_bank1},
    {0xc000, 0xcfff, mem_ram},
    {0xd012, 0xd0ff, rd8},
    {0xd100, 0xd1ff, mem_nop},
    MEMORY_READ_END,
};
// The handler range starts at 0xd012, off any round boundary, so its offsets must be counted from
// the range's own start: 0xd020 is offset 0x0e. Addresses from 0xd200 up are in no range, which
// leaves room for the unmapped cases.
const mem_write_entry z80_write[] = {
    MEMORY_WRITE_START8,
    {0x0000, 0x7fff, mem_rom},
    {0x8000, 0xbfff, mem_bank1},
    {0xc000, 0xcfff, mem_ram},
    {0xd012, 0xd0ff, wr8},
    {0xd100, 0xd1ff, mem_nop},
    MEMORY_WRITE_END,
};
// Port tables use the memory tables' end marker. Handler offsets count from 0x10, so port 0x15
// arrives as 5.
const port_read_entry z80_port_read[] = {
    PORT_READ_START8,
    {0x10, 0x1f, rd8},
    MEMORY_READ_END,
};
const port_write_entry z80_port_write[] = {
    PORT_WRITE_START8,
    {0x10, 0x1f, wr8},
    MEMORY_WRITE_END,
};

// The CPU and its region have to be set up before init, which builds the access tables from them.
// Each test then starts with CPU 0 active, known contents in region and bank buffer, and an empty
// log.
class Z80Map : public testing::Test {
protected:
    void SetUp() override
    {
        m.cpu(0, CPU_Z80, z80_read, z80_write, z80_port_read, z80_port_write);
        ram = m.region(0, 0x10000);
        // The multiplier is odd, so 256 neighbouring addresses hold 256 different bytes and a
        // slightly wrong address is noticed. Addresses 0x100 apart hold the same byte.
        for (std::size_t i = 0; i < 0x10000; i++)
            ram[i] = data8_t(i * 7 + 3);
        ASSERT_EQ(m.init(), 1);
        m.activate(0);
        // A code that has no function of its own, which no map may name.
        install_mem_read_handler(0, 0xd200, 0xd2ff, 29);
        install_mem_write_handler(0, 0xd200, 0xd2ff, 29);
        // This PC appears in every log line the tests expect.
        cpu_set_pc(0x1234);
        // The buffer differs from the region behind the same addresses: bank[0x10] is 0x90,
        // whereas the region holds 0x73 at 0x8010. A read shows which of the two it came from.
        for (std::size_t i = 0; i < bank.size(); i++)
            bank[i] = data8_t(0x80 + i);
        log.take();   // start-up lines (the CPU cores' registrations) are not under test
    }
    test_machine m;
    data8_t *ram = nullptr;
    std::array<data8_t, 0x4000> bank{};
    // Built before SetUp runs, so the start-up lines land in it and SetUp has to take them out.
    log_capture log;
};

TEST_F(Z80Map, EveryAddressClassReadsAndWritesWhatItShould)
{
    EXPECT_EQ(bank_base[1], ram + 0x8000);   // a bank starts at the memory behind its first range
    // The bank pointer is followed at each access, so moving it after init redirects the reads and
    // writes of the whole range.
    bank_base[1] = bank.data();
    // An unmapped address, or one with a code that has no function, still reaches the region byte
    // behind it but logs the access. Address 0x1c005 loses its bit 16 and becomes 0xc005. Cases
    // run in order on the same memory, so that last one reads back the 0x5a which the RAM case
    // wrote.
    const access_case cases[] = {
        {"ROM", 0x0123, REGION, 0x0123, NOTHING, 0, "", "cpu #0 (PC=00001234): byte write to ROM 00000123 = 5A\n"},
        {"bank", 0x8010, BANK, 0x10, BANK, 0x10, "", ""},
        {"RAM", 0xc005, REGION, 0xc005, REGION, 0xc005, "", ""},
        {"handler", 0xd020, HANDLER, 0x0e, HANDLER, 0x0e, "", ""},
        {"no-op", 0xd150, NOTHING, 0, NOTHING, 0, "", ""},
        {"code without a function", 0xd201, REGION, 0xd201, REGION, 0xd201,
         "cpu #0 (PC=00001234): unmapped memory byte read from 0000D201\n",
         "cpu #0 (PC=00001234): unmapped memory byte write to 0000D201 = 5A\n"},
        {"unmapped", 0xe000, REGION, 0xe000, REGION, 0xe000,
         "cpu #0 (PC=00001234): unmapped memory byte read from 0000E000\n",
         "cpu #0 (PC=00001234): unmapped memory byte write to 0000E000 = 5A\n"},
        {"beyond the address bits", 0x1c005, REGION, 0xc005, REGION, 0xc005, "", ""},
    };
    for (const access_case &c : cases) {
        SCOPED_TRACE(c.what);
        last = {};
        const data8_t expected = c.read_from == REGION ? ram[c.read_index]
                                 : c.read_from == BANK ? bank[c.read_index]
                                 : c.read_from == HANDLER ? data8_t(0xa0 ^ c.read_index)
                                                          : 0;
        EXPECT_EQ(cpu_readmem_d8_a16(c.address), expected);
        // The comparison turns into 1 or 0: exactly one call for a handler address and none for
        // the others.
        EXPECT_EQ(last.calls, c.read_from == HANDLER);
        EXPECT_EQ(last.offset, c.read_from == HANDLER ? c.read_index : 0);
        EXPECT_EQ(log.take(), c.read_log);

        // The copy is taken before the write and patched with the one byte that may change.
        // Comparing all 64 KB afterwards catches a missing write as well as one that landed
        // elsewhere. The ROM byte at 0x0123, for example, is 0xf8, so a 0x5a written there would
        // show.
        std::vector<data8_t> region_before(ram, ram + 0x10000);
        const auto bank_before = bank;
        last = {};
        cpu_writemem_d8_a16(c.address, 0x5a);
        if (c.write_to == REGION)
            region_before[c.write_index] = 0x5a;
        if (c.write_to == BANK)
            EXPECT_EQ(bank[c.write_index], 0x5a);
        else
            EXPECT_EQ(bank, bank_before);
        EXPECT_TRUE(std::equal(region_before.begin(), region_before.end(), ram));
        EXPECT_EQ(last.calls, c.write_to == HANDLER);
        if (c.write_to == HANDLER) {
            EXPECT_EQ(last.offset, c.write_index);
            EXPECT_EQ(last.data, 0x5au);
        }
        EXPECT_EQ(log.take(), c.write_log);
    }
}

TEST_F(Z80Map, PortsAreMaskedTo8BitsWithoutThe16BitPortFlag)
{
    EXPECT_EQ(port_address_mask, 0xffu);
    // 0x1215 is cut to 0x15, which is offset 5 in the range from 0x10, so the handler returns
    // 0xa5. In the same way 0x0317 below becomes port 0x17 and offset 7.
    EXPECT_EQ(cpu_readport_d8_a16(0x1215), 0xa0 ^ 0x05);
    EXPECT_EQ(last.offset, 5u);
    cpu_writeport_d8_a16(0x0317, 0x99);
    EXPECT_EQ(last.offset, 7u);
    EXPECT_EQ(last.data, 0x99u);
    // 0x1234 becomes 0x34, outside the range: it reads 0, and the log names the port after
    // masking.
    EXPECT_EQ(cpu_readport_d8_a16(0x1234), 0);
    cpu_writeport_d8_a16(0x40, 0x12);
    EXPECT_EQ(log.take(), "cpu #0 (PC=00001234): unmapped port byte read from 00000034\n"
                          "cpu #0 (PC=00001234): unmapped port byte write to 00000040 = 12\n");
}

TEST(Z80Ports, The16BitPortFlagKeepsAllSixteenBits)
{
    test_machine m;
    m.cpu(0, CPU_Z80 | CPU_16BIT_PORT, z80_read, z80_write, z80_port_read, z80_port_write);
    m.region(0, 0x10000);
    ASSERT_EQ(m.init(), 1);
    m.activate(0);
    EXPECT_EQ(port_address_mask, 0xffffu);
    // Created after the start, so the start-up lines stay out of it. The port that reached the
    // handler in the masked test now keeps its upper byte and matches no range.
    log_capture log;
    cpu_readport_d8_a16(0x1215);
    EXPECT_EQ(log.take(), "cpu #0 (PC=00000000): unmapped port byte read from 00001215\n");
}

TEST_F(Z80Map, OpcodeBaseFollowsThePcAcrossRegions)
{
    bank_base[1] = bank.data();
    // A decrypted copy keeps its distance to the operands through every move.
    static data8_t decrypted[0x10000];
    opcode_base = decrypted;
    // The two pointers belong to different arrays, so they are subtracted as unsigned integers,
    // where wrapping is well defined. Pointer subtraction would not be.
    auto distance_now = [] { return std::uintptr_t(opcode_base) - std::uintptr_t(opcode_arg_base); };
    const std::uintptr_t distance = distance_now();

    // ROM reports the code mem_ram too: both are fetched straight from the region. The base is
    // meant to be indexed with the full address, so here it equals the start of the region.
    cpu_setopbase_d8_a16(0x0100);
    EXPECT_EQ(opcode_region_handler, mem_ram);
    EXPECT_EQ(opcode_arg_base, ram);

    cpu_setopbase_d8_a16(0x8123);
    EXPECT_EQ(opcode_region_handler, 1);
    // The base is shifted back by the range's start: element 0x8123 of it is bank[0x123]. Only
    // addresses inside the bank's range may be used with it.
    EXPECT_EQ(&opcode_arg_base[0x8123], &bank[0x123]);
    EXPECT_EQ(distance_now(), distance);

    // A handler range: the code is taken, the bases stay, one warning.
    data8_t *const arg_before = opcode_arg_base, *const op_before = opcode_base;
    cpu_setopbase_d8_a16(0xd020);
    // Codes of handler functions start at 32; bank numbers and the fixed memory codes lie below.
    EXPECT_GE(opcode_region_handler, 32);
    EXPECT_EQ(opcode_arg_base, arg_before);
    EXPECT_EQ(opcode_base, op_before);
    EXPECT_EQ(log.take(), "cpu #0 (PC=00001234): warning - op-code execute on mapped I/O\n");

    // Leaving the handler range restores normal fetching: the region is the base again, and the
    // decrypted copy's distance has survived the refused move.
    cpu_setopbase_d8_a16(0xc000);
    EXPECT_EQ(opcode_region_handler, mem_ram);
    EXPECT_EQ(opcode_arg_base, ram);
    EXPECT_EQ(distance_now(), distance);
}

TEST(Z80Unmapped, UnmappedAccessesStayInsideTheRegion)
{
    // A region shorter than the address space: unmapped addresses beyond it
    // read 0 and drop writes instead of touching memory past its end.
    static const mem_read_entry r[] = {MEMORY_READ_START8, {0x0000, 0x7fff, mem_rom}, MEMORY_READ_END};
    // With no range in the write map, every write in this test is an unmapped one.
    static const mem_write_entry w[] = {MEMORY_WRITE_START8, MEMORY_WRITE_END};
    test_machine m;
    m.cpu(0, CPU_Z80, r, w);
    // The size makes 0xe000 the last valid index, so 0xe000 and 0xe001 test both sides of the
    // limit.
    data8_t *ram = m.region(0, 0xe001);
    ram[0xe000] = 0x42;
    ASSERT_EQ(m.init(), 1);
    m.activate(0);
    EXPECT_EQ(cpu_readmem_d8_a16(0xe000), 0x42);
    EXPECT_EQ(cpu_readmem_d8_a16(0xe001), 0);
    // These two addresses lie past the region and their writes are dropped. The write to 0xe000
    // after them still lands, as it hits the last byte.
    cpu_writemem_d8_a16(0xe001, 0x99);
    cpu_writemem_d8_a16(0xffff, 0x99);
    cpu_writemem_d8_a16(0xe000, 0x43);
    EXPECT_EQ(ram[0xe000], 0x43);
}

// ---------------------------------------------------------------------------
// 68000: 16-bit big-endian data, 24 address bits, a 1 MB region.

data16_t *sparse_ram = nullptr;
// Filled in by init along with sparse_ram, through the pointers in the last range of m68k_write.
// The size counts bytes, not 16-bit words.
int sparse_ram_size = 0;

const mem_read_entry m68k_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x07ffff, mem_rom},
    {0x0f0000, 0x0fffff, mem_ram},
    {0x200000, 0x20ffff, mem_bank2},
    {0x800100, 0x8001ff, rd16},
    {0x900000, 0x90ffff, mem_nop},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_READ_END,
};
// The RAM at 0x0f0000 is the top 64 KB of the 1 MB region. The RAM at 0xff0000 lies beyond the
// region and needs a block of its own, whose address and size are reported through the two extra
// pointers.
const mem_write_entry m68k_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x07ffff, mem_rom},
    {0x0f0000, 0x0fffff, mem_ram},
    {0x200000, 0x20ffff, mem_bank2},
    {0x800100, 0x8001ff, wr16},
    {0x900000, 0x90ffff, mem_nop},
    {0xff0000, 0xffffff, mem_ram, &sparse_ram, &sparse_ram_size},
    MEMORY_WRITE_END,
};

// Same order as for the Z80: CPU and region first, then init, then activation. The log is not
// emptied here, so init and activation must log nothing for the tests to pass.
class M68000Map : public testing::Test {
protected:
    void SetUp() override
    {
        m.cpu(0, CPU_M68000, m68k_read, m68k_write);
        region = m.region(0, 0x100000);
        // An odd multiplier again, so neighbouring bytes differ.
        for (std::size_t i = 0; i < 0x100000; i++)
            region[i] = data8_t(i * 13 + 1);
        ASSERT_EQ(m.init(), 1);
        m.activate(0);
        cpu_set_pc(0x4242);
    }
    test_machine m;
    data8_t *region = nullptr;
    log_capture log;
};

TEST_F(M68000Map, RamAndBanksLieInHostOrder)
{
    data8_t *const sparse = static_cast<data8_t *>(memory_find_base(0, 0xff0000));
    ASSERT_NE(sparse, nullptr);
    EXPECT_TRUE(sparse < region || sparse >= region + 0x100000);   // an extra block, not the region
    EXPECT_EQ(reinterpret_cast<data8_t *>(sparse_ram), sparse);
    EXPECT_EQ(sparse_ram_size, 0x10000);
    // No buffer is installed for this bank, so it keeps the memory init gave it, and both ways of
    // finding that memory must agree.
    data8_t *const bank2 = static_cast<data8_t *>(memory_find_base(0, 0x200000));
    EXPECT_EQ(bank_base[2], bank2);

    // For each class: the host byte behind CPU address a is at a ^ 1.
    struct {
        const char *what;
        offs_t address;
        data8_t *host;       // host memory behind address & ~1
        bool writable;
    } cases[] = {
        {"ROM", 0x000100, region + 0x100, false},
        {"RAM in the region", 0x0f0010, region + 0xf0010, true},
        {"bank", 0x200020, bank2 + 0x20, true},
        {"sparse RAM", 0xff0030, sparse + 0x30, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(c.host, "\x34\x12", 2);   // host word 0x1234
        EXPECT_EQ(cpu_readmem_d16be_a24_word(c.address), 0x1234);
        EXPECT_EQ(cpu_readmem_d16be_a24(c.address), 0x12);       // even address: high byte, host a + 1
        EXPECT_EQ(cpu_readmem_d16be_a24(c.address + 1), 0x34);
        // The writes build on each other: 0xbeef, then 0x55 at the odd address gives 0xbe55, then
        // 0x66 at the even address gives 0x6655. In ROM the word stays 0x1234 throughout.
        cpu_writemem_d16be_a24_word(c.address, 0xbeef);
        cpu_writemem_d16be_a24(c.address + 1, 0x55);
        EXPECT_EQ(host16(c.host), c.writable ? 0xbe55 : 0x1234);
        cpu_writemem_d16be_a24(c.address, 0x66);
        EXPECT_EQ(host16(c.host), c.writable ? 0x6655 : 0x1234);
        // The log gives the word's address and, after the ampersand, the lanes that were written.
        // This is the inverse of the mem_mask a handler gets: the odd byte logs as 00FF, while a
        // handler would see 0xff00.
        EXPECT_EQ(log.take(), c.writable ? ""
                                         : "cpu #0 (PC=00004242): word write to 00000100 = BEEF & FFFF\n"
                                           "cpu #0 (PC=00004242): word write to 00000100 = 0055 & 00FF\n"
                                           "cpu #0 (PC=00004242): word write to 00000100 = 6600 & FF00\n");
    }
    // The 24 address bits wrap.
    EXPECT_EQ(cpu_readmem_d16be_a24_word(0x7f0f0010), 0x6655);
}

TEST_F(M68000Map, HandlersSeeWordOffsetsAndByteLanes)
{
    // Offsets count words from the range's start: 0x800104 is offset 2 and 0x8001fe is 0xfe / 2 =
    // 0x7f. A byte written to an even address moves to the high lane, so 0xab arrives as 0xab00
    // with mask 0x00ff. For reads the handler returns the whole word 0x1122 and the accessor picks
    // the byte.
    struct {
        const char *what;
        bool write, byte;
        offs_t address;
        data16_t data;
        offs_t offset;
        data32_t handler_data, mem_mask, result;
    } cases[] = {
        {"word read", false, false, 0x800104, 0, 2, 0, 0x0000, 0x1122},
        {"byte read, even", false, true, 0x800104, 0, 2, 0, 0x00ff, 0x11},
        {"byte read, odd", false, true, 0x800105, 0, 2, 0, 0xff00, 0x22},
        {"word write", true, false, 0x8001fe, 0xabcd, 0x7f, 0xabcd, 0x0000, 0},
        {"byte write, even", true, true, 0x800100, 0xab, 0, 0xab00, 0x00ff, 0},
        {"byte write, odd", true, true, 0x800101, 0xab, 0, 0x00ab, 0xff00, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        last = {};
        data32_t result = 0;
        if (c.write && c.byte)
            cpu_writemem_d16be_a24(c.address, data8_t(c.data));
        else if (c.write)
            cpu_writemem_d16be_a24_word(c.address, c.data);
        else if (c.byte)
            result = cpu_readmem_d16be_a24(c.address);
        else
            result = cpu_readmem_d16be_a24_word(c.address);
        // A byte access must be one handler call as well, since a handler may have side effects.
        EXPECT_EQ(last.calls, 1);
        EXPECT_EQ(last.offset, c.offset);
        EXPECT_EQ(last.data, c.handler_data);
        EXPECT_EQ(last.mem_mask, c.mem_mask);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(M68000Map, NoOpAndUnmappedAddresses)
{
    EXPECT_EQ(cpu_readmem_d16be_a24_word(0x900000), 0);
    cpu_writemem_d16be_a24_word(0x900000, 0x1234);
    EXPECT_EQ(log.take(), "");

    // A wide-address CPU reads 0 and drops writes at unmapped addresses.
    const std::vector<data8_t> before(region, region + 0x100000);
    EXPECT_EQ(cpu_readmem_d16be_a24_word(0xa00010), 0);
    EXPECT_EQ(cpu_readmem_d16be_a24(0xa00011), 0);
    // The low 20 bits of this address are 0x10, which is inside the region. An address wrongly cut
    // to the region's size would change that word, and the comparison below would notice.
    cpu_writemem_d16be_a24_word(0x000010 + 0xa00000, 0x1234);
    cpu_writemem_d16be_a24(0xa00010, 0x56);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), region));
    // Byte accesses are logged as the word that holds them: 0xa00011 appears as 00A00010 with lane
    // 00FF, and the byte 0x56 at the even address as 5600 with lane FF00.
    EXPECT_EQ(log.take(), "cpu #0 (PC=00004242): unmapped memory word read from 00A00010 & FFFF\n"
                          "cpu #0 (PC=00004242): unmapped memory word read from 00A00010 & 00FF\n"
                          "cpu #0 (PC=00004242): unmapped memory word write to 00A00010 = 1234 & FFFF\n"
                          "cpu #0 (PC=00004242): unmapped memory word write to 00A00010 = 5600 & FF00\n");
}

TEST_F(M68000Map, OpcodeBaseMovesIntoSparseRamAndBanks)
{
    cpu_setopbase_d16_a24(0xff0100);
    EXPECT_EQ(opcode_region_handler, 1);   // the first bank no map names
    EXPECT_EQ(&opcode_arg_base[0xff0100], memory_find_base(0, 0xff0100));
    // The bank's range starts at 0x200000, so address 0x200010 must be byte 0x10 of the bank. The
    // handler code of a bank is its number.
    cpu_setopbase_d16_a24(0x200010);
    EXPECT_EQ(opcode_region_handler, 2);
    EXPECT_EQ(&opcode_arg_base[0x200010], bank_base[2] + 0x10);
    // Going back to ROM must drop the bank's shifted base and use the region's start again.
    cpu_setopbase_d16_a24(0x000400);
    EXPECT_EQ(opcode_region_handler, mem_ram);
    EXPECT_EQ(opcode_arg_base, region);
    EXPECT_EQ(log.take(), "");
}

// ---------------------------------------------------------------------------
// 68020: 32-bit big-endian data, 32 address bits.

const mem_read_entry m68020_read[] = {
    MEMORY_READ_START32,
    {0x00000000, 0x00007fff, mem_rom},
    {0x00008000, 0x0000ffff, mem_ram},
    {0x80000000, 0x800000ff, rd32},
    MEMORY_READ_END,
};
// The handler range needs address bit 31, so an access reaches it only if the full 32-bit address
// is decoded.
const mem_write_entry m68020_write[] = {
    MEMORY_WRITE_START32,
    {0x00000000, 0x00007fff, mem_rom},
    {0x00008000, 0x0000ffff, mem_ram},
    {0x80000000, 0x800000ff, wr32},
    MEMORY_WRITE_END,
};

TEST(M68020Map, DwordBusLanesOnRamAndHandlers)
{
    test_machine m;
    m.cpu(0, CPU_M68020, m68020_read, m68020_write);
    data8_t *region = m.region(0, 0x10000);
    ASSERT_EQ(m.init(), 1);
    m.activate(0);

    data8_t *ram = region + 0x8010;
    std::memcpy(ram, "\x44\x33\x22\x11", 4);   // host dword 0x11223344
    // Big-endian order puts the most significant byte at the lowest address: 0x8010 reads 0x11,
    // which is host byte 3, and 0x8013 reads 0x44, which is host byte 0.
    EXPECT_EQ(cpu_readmem_d32be_a32_dword(0x8010), 0x11223344u);
    EXPECT_EQ(cpu_readmem_d32be_a32_word(0x8010), 0x1122);
    EXPECT_EQ(cpu_readmem_d32be_a32_word(0x8012), 0x3344);
    EXPECT_EQ(cpu_readmem_d32be_a32(0x8010), 0x11);
    EXPECT_EQ(cpu_readmem_d32be_a32(0x8013), 0x44);
    // The byte replaces 0x22 and the word replaces 0x3344, which turns 0x11223344 into 0x11aabbcc.
    cpu_writemem_d32be_a32(0x8011, 0xaa);
    cpu_writemem_d32be_a32_word(0x8012, 0xbbcc);
    EXPECT_EQ(host32(ram), 0x11aabbccu);
    cpu_writemem_d32be_a32_dword(0x8010, 0xdeadbeef);
    EXPECT_EQ(host32(ram), 0xdeadbeefu);

    // The addresses all lie in the dword at 0x80000008, so only the lanes change. Byte 1 is bits
    // 16 to 23: its mask is 0xff00ffff and it reads 0x22 of 0x11223344. A word written to the
    // upper half is shifted up by 16 bits, so 0xabcd arrives as 0xabcd0000.
    struct {
        const char *what;
        int size;   // bytes
        bool write;
        offs_t address;
        data32_t data, handler_data, mem_mask, result;
    } cases[] = {
        {"dword read", 4, false, 0x80000008, 0, 0, 0x00000000, 0x11223344},
        {"word read, high", 2, false, 0x80000008, 0, 0, 0x0000ffff, 0x1122},
        {"word read, low", 2, false, 0x8000000a, 0, 0, 0xffff0000, 0x3344},
        {"byte read 1", 1, false, 0x80000009, 0, 0, 0xff00ffff, 0x22},
        {"byte read 3", 1, false, 0x8000000b, 0, 0, 0xffffff00, 0x44},
        {"word write, high", 2, true, 0x80000008, 0xabcd, 0xabcd0000, 0x0000ffff, 0},
        {"byte write 0", 1, true, 0x80000008, 0xab, 0xab000000, 0x00ffffff, 0},
        {"dword write", 4, true, 0x80000008, 0x01020304, 0x01020304, 0x00000000, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        last = {};
        data32_t result = 0;
        if (c.write)
            c.size == 1 ? cpu_writemem_d32be_a32(c.address, data8_t(c.data))
            : c.size == 2 ? cpu_writemem_d32be_a32_word(c.address, data16_t(c.data))
                          : cpu_writemem_d32be_a32_dword(c.address, c.data);
        else
            result = c.size == 1 ? cpu_readmem_d32be_a32(c.address)
                     : c.size == 2 ? cpu_readmem_d32be_a32_word(c.address)
                                   : cpu_readmem_d32be_a32_dword(c.address);
        EXPECT_EQ(last.offset, 2u);   // dword index of 0x80000008
        EXPECT_EQ(last.data, c.handler_data);
        EXPECT_EQ(last.mem_mask, c.mem_mask);
        EXPECT_EQ(result, c.result);
    }

    log_capture log;
    // Address 0x106 is the lower half of the ROM dword at 0x104, so the log shows 1234 in lane
    // 0000FFFF. The unmapped byte at 0x90000001 is logged as byte 1 of the dword at 0x90000000,
    // lane 00FF0000.
    cpu_writemem_d32be_a32_word(0x00000106, 0x1234);
    cpu_readmem_d32be_a32(0x90000001);
    EXPECT_EQ(log.take(), "cpu #0 (PC=00000000): dword write to 00000104 = 00001234 & 0000FFFF\n"
                          "cpu #0 (PC=00000000): unmapped memory dword read from 90000000 & 00FF0000\n");
}

// Banks on the 32-bit bus start where their first range starts, in a whole
// 32 KB page or inside a subtable beside a handler; RAM and banks are written
// through, ROM is not.
const mem_read_entry m68020_bank_read[] = {
    MEMORY_READ_START32,
    {0x00000000, 0x00007fff, mem_rom},
    {0x00008000, 0x000080ff, mem_ram},
    {0x00008100, 0x000081ff, rd32},
    {0x00210000, 0x00217fff, mem_bank2},
    {0x00300100, 0x003001ff, mem_bank3},
    MEMORY_READ_END,
};
// Bank 2 covers exactly 0x8000 bytes from a 32 KB boundary, while bank 3 covers 0x100 bytes
// starting inside a page. RAM and handler share the page at 0x8000, so that page cannot be
// resolved as a whole.
const mem_write_entry m68020_bank_write[] = {
    MEMORY_WRITE_START32,
    {0x00000000, 0x00007fff, mem_rom},
    {0x00008000, 0x000080ff, mem_ram},
    {0x00008100, 0x000081ff, wr32},
    {0x00210000, 0x00217fff, mem_bank2},
    {0x00300100, 0x003001ff, mem_bank3},
    MEMORY_WRITE_END,
};

TEST(M68020Map, BanksAndRamOnTheDwordBus)
{
    test_machine m;
    m.cpu(0, CPU_M68020, m68020_bank_read, m68020_bank_write);
    data8_t *region = m.region(0, 0x10000);
    ASSERT_EQ(m.init(), 1);
    m.activate(0);
    std::array<data8_t, 0x8000> bank2{}, bank3{};
    // This has to follow init, which sets the bank pointers itself. Bank 3's buffer starts at
    // address 0x300100, so 0x300120 is its byte 0x20.
    bank_base[2] = bank2.data();
    bank_base[3] = bank3.data();

    struct {
        const char *what;
        offs_t address;     // a long-aligned address of the class
        data8_t *host;      // host memory of that long
        bool writable;
    } cases[] = {
        {"ROM", 0x00000100, region + 0x100, false},
        {"RAM in a subtable", 0x00008010, region + 0x8010, true},
        {"bank in a whole page", 0x00210040, bank2.data() + 0x40, true},
        {"bank in a subtable", 0x00300120, bank3.data() + 0x20, true},
    };
    log_capture log;
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(c.host, "\x44\x33\x22\x11", 4);   // host long 0x11223344
        EXPECT_EQ(cpu_readmem_d32be_a32_dword(c.address), 0x11223344u);
        EXPECT_EQ(cpu_readmem_d32be_a32_dword(c.address + 2), 0x11223344u);   // the long below
        EXPECT_EQ(cpu_readmem_d32be_a32_word(c.address + 2), 0x3344);
        EXPECT_EQ(cpu_readmem_d32be_a32_word(c.address + 1), 0x1122);         // the word below
        EXPECT_EQ(cpu_readmem_d32be_a32(c.address), 0x11);
        EXPECT_EQ(cpu_readmem_d32be_a32(c.address + 2), 0x33);
        // The word replaces the lower half and the byte replaces byte 1: 0x11223344 becomes
        // 0x1122beef and then 0x1155beef.
        cpu_writemem_d32be_a32_word(c.address + 2, 0xbeef);
        cpu_writemem_d32be_a32(c.address + 1, 0x55);
        EXPECT_EQ(host32(c.host), c.writable ? 0x1155beefu : 0x11223344u);
        cpu_writemem_d32be_a32_dword(c.address, 0xcafef00d);
        EXPECT_EQ(host32(c.host), c.writable ? 0xcafef00du : 0x11223344u);
        // Only the ROM case may log, because its writes are refused. The misaligned accesses above
        // are silent in every class.
        EXPECT_EQ(log.take().empty(), c.writable);
    }
    // The handler beside the subtable's RAM still sees its accesses.
    last = {};
    // 0x8102 is the lower half of the handler's first dword, hence 0x3344 and a mask that covers
    // the upper half.
    EXPECT_EQ(cpu_readmem_d32be_a32_word(0x00008102), 0x3344);
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(last.mem_mask, 0xffff0000u);
}

// ---------------------------------------------------------------------------
// Ports of 16- and 32-bit CPUs: the same tables read in either byte order.

const port_read_entry port16_read[] = {
    PORT_READ_START16,
    {0x0000, 0x00ff, mem_ram},
    {0x0100, 0x01ff, rd16},
    MEMORY_READ_END,
};
// RAM in a port map is kept in the CPU's own region: port 0x10 is region byte 0x10, which the test
// fills and checks directly.
const port_write_entry port16_write[] = {
    PORT_WRITE_START16,
    {0x0000, 0x00ff, mem_ram},
    {0x0100, 0x01ff, wr16},
    MEMORY_WRITE_END,
};
const port_read_entry port32_read[] = {
    PORT_READ_START32,
    {0x0000, 0x00ff, mem_ram},
    {0x0100, 0x01ff, rd32},
    MEMORY_READ_END,
};
const port_write_entry port32_write[] = {
    PORT_WRITE_START32,
    {0x0000, 0x00ff, mem_ram},
    {0x0100, 0x01ff, wr32},
    MEMORY_WRITE_END,
};

// Two CPUs share one machine, each with its own region and port tables, and activate decides whose
// tables the accessors use. Either byte order can be tried on either CPU as long as the accessor's
// width matches the bus.
TEST(WidePorts, ByteLanesInBothByteOrders)
{
    test_machine m;
    m.cpu(0, CPU_M68000, m68k_read, m68k_write, port16_read, port16_write);
    m.cpu(1, CPU_M68020, m68020_read, m68020_write, port32_read, port32_write);
    data8_t *r16 = m.region(0, 0x100000);
    data8_t *r32 = m.region(1, 0x10000);
    ASSERT_EQ(m.init(), 1);
    std::memcpy(r16 + 0x10, "\x11\x22", 2);
    std::memcpy(r32 + 0x20, "\x11\x22\x33\x44", 4);

    // Port RAM: byte n of a unit in host memory is byte n in little-endian
    // order and byte n ^ (width - 1) in big-endian order.
    m.activate(0);
    EXPECT_EQ(cpu_readport_d16le_a16(0x11), 0x22);
    EXPECT_EQ(cpu_readport_d16be_a16(0x11), 0x11);
    // A full word has no lanes to choose, so both byte orders give the same host word, 0x2211.
    EXPECT_EQ(cpu_readport_d16le_a16_word(0x10), 0x2211);
    EXPECT_EQ(cpu_readport_d16be_a16_word(0x10), 0x2211);
    // Port 0x10 is host byte 0 in little-endian order and host byte 1 in big-endian order, so the
    // two writes fill different halves and leave 0xbbaa.
    cpu_writeport_d16le_a16(0x10, 0xaa);
    cpu_writeport_d16be_a16(0x10, 0xbb);
    EXPECT_EQ(host16(r16 + 0x10), 0xbbaa);

    struct {
        const char *what;
        // Lambdas without captures convert to plain function pointers, and widening the result to
        // 32 bits lets byte and word accessors share this column.
        data32_t (*access)(offs_t);
        offs_t port;
        offs_t offset;
        data32_t mem_mask, result;
    } reads[] = {
        {"d16le byte 1", [](offs_t p) -> data32_t { return cpu_readport_d16le_a16(p); }, 0x101, 0, 0x00ff, 0x11},
        {"d16be byte 1", [](offs_t p) -> data32_t { return cpu_readport_d16be_a16(p); }, 0x101, 0, 0xff00, 0x22},
        {"d16le word", [](offs_t p) -> data32_t { return cpu_readport_d16le_a16_word(p); }, 0x104, 2, 0, 0x1122},
        {"d32le byte 1", [](offs_t p) -> data32_t { return cpu_readport_d32le_a16(p); }, 0x101, 0, 0xffff00ff, 0x33},
        {"d32be byte 1", [](offs_t p) -> data32_t { return cpu_readport_d32be_a16(p); }, 0x101, 0, 0xff00ffff, 0x22},
        {"d32le word 2", [](offs_t p) -> data32_t { return cpu_readport_d32le_a16_word(p); }, 0x106, 1, 0x0000ffff,
         0x1122},
        {"d32be word 2", [](offs_t p) -> data32_t { return cpu_readport_d32be_a16_word(p); }, 0x106, 1, 0xffff0000,
         0x3344},
    };
    for (auto &c : reads) {
        SCOPED_TRACE(c.what);
        // The digit after the d in the label picks the CPU: d16 runs on CPU 0 and d32 on CPU 1. A
        // new case must keep that form of label, or it will run on a bus of the wrong width.
        m.activate(c.what[1] == '1' ? 0 : 1);
        last = {};
        EXPECT_EQ(c.access(c.port), c.result);
        EXPECT_EQ(last.offset, c.offset);
        EXPECT_EQ(last.mem_mask, c.mem_mask);
    }

    m.activate(1);
    // The host bytes are 11 22 33 44. Port 0x21 is byte 1 in little-endian order, 0x22, and byte 1
    // ^ 3 = 2 in big-endian order, 0x33.
    EXPECT_EQ(cpu_readport_d32le_a16(0x21), 0x22);
    EXPECT_EQ(cpu_readport_d32be_a16(0x21), 0x33);
    EXPECT_EQ(cpu_readport_d32be_a16_word(0x20), 0x4433);
    EXPECT_EQ(cpu_readport_d32le_a16_word(0x20), 0x2211);
    EXPECT_EQ(cpu_readport_d32le_a16_dword(0x20), cpu_readport_d32be_a16_dword(0x20));
    // Port 0x22 is the upper half of the dword in little-endian order and the lower half in
    // big-endian order. The two writes therefore do not overlap and end as 0xcafef00d.
    cpu_writeport_d32le_a16_word(0x22, 0xcafe);
    EXPECT_EQ(host32(r32 + 0x20), 0xcafe2211u);
    cpu_writeport_d32be_a16_word(0x22, 0xf00d);
    EXPECT_EQ(host32(r32 + 0x20), 0xcafef00du);
    // Port 0x107 is byte 3 of the range's second dword. In little-endian order that is the top
    // lane, so 0x5a moves up by 24 bits and the mask covers the other three bytes.
    cpu_writeport_d32le_a16(0x107, 0x5a);
    EXPECT_EQ(last.data, 0x5a000000u);
    EXPECT_EQ(last.mem_mask, 0x00ffffffu);
}

} // namespace
