// The core's opcode fetch on the real memory system: code in the ROM region,
// in work RAM (a bank of its own), and in a range a read handler serves that
// starts inside a 2 KB page. Opcodes come straight from host memory only where
// the memory system maps host memory; everywhere else through the word read.
#include "cpu/m68000/m68000.h"
#include "fixtures/real_machine.h"
#include "memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// The handler's range serves this routine: MOVEQ #7,D0; JMP $1300.
const data16_t io_code[] = {0x7007, 0x4ef9, 0x0000, 0x1300};
int io_reads;
data16_t io_r(offs_t offset, data16_t)
{
    io_reads++;
    return offset < 4 ? io_code[offset] : 0x4e71;
}

const mem_read_entry board_read[] = {
    MEMORY_READ_START16,
    {0x001200, 0x0012ff, read_handler(io_r)},   // the earlier entry wins
    {0x000000, 0x007fff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry board_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x007fff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_WRITE_END,
};

class M68000Bus : public ::testing::Test {
protected:
    real_machine machine;
    machine_driver drv{};
    data8_t *rom = nullptr;

    void put(data8_t *at, std::initializer_list<data16_t> words)
    {
        for (data16_t w : words) {
            std::memcpy(at, &w, 2);
            at += 2;
        }
    }
    void SetUp() override
    {
        drv.cpu[0] = {CPU_M68000, 10000000, board_read, board_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
        drv.frames_per_second = 60.0f;
        rom = machine.region(0, 0x8000);
        put(rom, {0x0000, 0x8000, 0x0000, 0x0100});           // SP, PC
        put(rom + 0x100, {0x4ef9, 0x00ff, 0x0000});           // JMP $FF0000
        put(rom + 0x11f8, {0x4e71, 0x4e71, 0x4e71, 0x4e71});  // NOPs up to the handler's range
        for (offs_t a = 0x1200; a < 0x1300; a += 2)
            put(rom + a, {0x7001});                           // what lies under the handler
        put(rom + 0x1300, {0x7209, 0x60fe});                  // MOVEQ #9,D1; BRA.S *
        ASSERT_EQ(machine.start(&drv), 1);
        // MOVEQ #3,D2; JMP $11F8 in work RAM
        put(static_cast<data8_t *>(memory_find_base(0, 0xff0000)), {0x7403, 0x4ef9, 0x0000, 0x11f8});
        cpu_set_active(0);
        memory_set_context(0);
        m68000_set_opcode_window_fn(nullptr);
        m68000_reset(nullptr);
        io_reads = 0;
    }
    void TearDown() override { cpu_set_active(-1); }
};

TEST_F(M68000Bus, CodeRunsFromRomRamAndAHandlerRange)
{
    m68000_execute(400);
    EXPECT_EQ(m68000_regs.r[2], 3u);   // ran in RAM
    EXPECT_EQ(m68000_regs.r[0], 7u);   // ran off the ROM into the handler's words
    EXPECT_EQ(m68000_regs.r[1], 9u);   // and jumped back into ROM
    EXPECT_EQ(m68000_regs.pc, 0x1302u);
    EXPECT_EQ(io_reads, 4);
    // A PC set from outside leaves the window: the next fetch re-bases.
    m68000_regs.r[2] = 0;
    m68000_set_pc(0xff0000);
    m68000_execute(100);
    EXPECT_EQ(m68000_regs.r[2], 3u);
    EXPECT_EQ(m68000_regs.pc, 0x1302u);
}

// With an opcode copy (a decrypted program) the region's opcodes come from
// the copy; RAM and the handler's range still give their own words.
TEST_F(M68000Bus, OpcodeCopyServesTheRegionOnly)
{
    std::vector<data8_t> copy(rom, rom + 0x8000);
    put(copy.data() + 0x1300, {0x720a});   // MOVEQ #10,D1 in the copy
    memory_set_opcode_base(0, copy.data());
    memory_set_context(0);
    m68000_reset(nullptr);
    m68000_execute(400);
    EXPECT_EQ(m68000_regs.r[2], 3u);
    EXPECT_EQ(m68000_regs.r[0], 7u);
    EXPECT_EQ(m68000_regs.r[1], 10u);
    EXPECT_EQ(m68000_regs.pc, 0x1302u);
}

// A PC set from outside before the first run (a reset, then a state or a
// debugger moving it) lies in memory the current opcode base does not serve:
// the first opcodes there come through the word read, not from that base.
TEST_F(M68000Bus, PcSetBeforeTheFirstRunFetchesFromItsOwnMemory)
{
    m68000_set_pc(0xff0000);
    m68000_execute(100);
    EXPECT_EQ(m68000_regs.r[2], 3u);   // MOVEQ #3,D2 in work RAM
    EXPECT_EQ(m68000_regs.r[0], 7u);   // and on through the handler's range
    EXPECT_EQ(m68000_regs.pc, 0x1302u);
}

// MOVEM on work RAM, with the registers' memory inside one 2 KB page and
// across a page boundary: the longs land as the word reads see them, come
// back whole, and the word form sign-extends.
TEST_F(M68000Bus, MovemMovesRegistersToAndFromRamInAndAcrossPages)
{
    put(static_cast<data8_t *>(memory_find_base(0, 0xff0100)),
        {0x48e7, 0xfffe,           // MOVEM.L D0-D7/A0-A6,-(A7)
         0x7000, 0x7e00, 0x91c8,   // MOVEQ #0,D0; MOVEQ #0,D7; SUBA.L A0,A0
         0x4cdf, 0x7fff,           // MOVEM.L (A7)+,D0-D7/A0-A6
         0x4caf, 0x000f, 0xffc4,   // MOVEM.W -60(A7),D0-D3
         0x60fe});                 // BRA.S *
    for (std::uint32_t sp : {0xff8000u, 0xff7820u}) {
        SCOPED_TRACE(sp);
        std::uint32_t regs[15];
        for (int i = 0; i < 15; i++) regs[i] = 0x8001fffeu + 0x01020304u * std::uint32_t(i);
        std::memcpy(m68000_regs.r, regs, sizeof regs);
        m68000_regs.r[15] = sp;
        m68000_set_pc(0xff0100);
        m68000_execute(400);
        ASSERT_EQ(m68000_regs.pc, 0xff0114u);
        for (int i = 0; i < 15; i++) {
            const offs_t at = sp - 60 + 4 * offs_t(i);
            EXPECT_EQ(cpu_readmem_d16be_a24_word(at), regs[i] >> 16) << i;
            EXPECT_EQ(cpu_readmem_d16be_a24_word(at + 2), regs[i] & 0xffff) << i;
        }
        auto sext = [](std::uint32_t w) { return std::uint32_t(std::int32_t(std::int16_t(w))); };
        EXPECT_EQ(m68000_regs.r[0], sext(regs[0] >> 16));
        EXPECT_EQ(m68000_regs.r[1], sext(regs[0]));
        EXPECT_EQ(m68000_regs.r[2], sext(regs[1] >> 16));
        EXPECT_EQ(m68000_regs.r[3], sext(regs[1]));
        for (int i = 4; i < 15; i++) EXPECT_EQ(m68000_regs.r[i], regs[i]) << i;
        EXPECT_EQ(m68000_regs.r[15], sp);
    }
}

int change_pc_calls;
void counting_change_pc(offs_t pc)
{
    change_pc_calls++;
    m68000_change_pc(pc);
}

// BRA.S * idles: a slice of n cycles runs passes of 10 until the counter is
// negative, whether the core charges them one by one or at once, and every
// pass goes through an installed change-PC. Both loops: in work RAM, whose
// page has one handler code, and in ROM beside the handler's range.
TEST_F(M68000Bus, BranchToItselfSpendsTheSliceInWholePasses)
{
    put(static_cast<data8_t *>(memory_find_base(0, 0xff0000)), {0x60fe});
    for (std::uint32_t loop : {0xff0000u, 0x1302u}) {
        SCOPED_TRACE(loop);
        m68000_set_pc(loop);
        m68000_execute(0);
        const std::uint32_t target = m68000_regs.last_jump_target;
        for (int n : {0, 9, 10, 95, 1000, 99999}) {
            SCOPED_TRACE(n);
            EXPECT_EQ(m68000_execute(n), (n / 10 + 1) * 10);
            EXPECT_EQ(m68000_regs.pc, loop);
            EXPECT_EQ(m68000_regs.last_jump_target, target);
        }
        change_pc_calls = 0;
        m68k_memory_intf.changepc = counting_change_pc;
        EXPECT_EQ(m68000_execute(95), 100);
        EXPECT_EQ(change_pc_calls, 10);
        EXPECT_EQ(m68000_regs.pc, loop);
        m68k_memory_intf.changepc = m68000_change_pc;
    }
}

}   // namespace
