// The second 68000-family core outside its instructions: the model table,
// register access in both numberings, the execute loop and its cycle
// accounting, interrupts and their frames, STOP and halt, line A, reset,
// the save state through the real registry, and the context copy.
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68020.h"
#include "cpu/m68000/m68kops.h"
#include "dos/fileio.h"
#include "driver.h"
#include "fixtures/fixture_files.h"
#include "state.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using c68k_rig::code;
using c68k_rig::start;
using c68k_rig::step;
using flatmem::peek16;
using flatmem::peek32;
using flatmem::poke32;

constexpr std::uint16_t line_a = 0xa123;

TEST(C68kModels, EachModelSetsItsRow)
{
    struct row {
        unsigned type, model, address_mask, sr_mask;
        int column;
        std::int32_t adjust[9];
    };
    const row rows[] = {
        {1, 1, 0xffffff, 0xa71f, 0, {-2, 2, -2, 2, 2, 2, 3, 1, 132}},
        {2, 2, 0xffffff, 0xa71f, 1, {-4, 0, 0, 6, 0, 2, 3, 1, 130}},
        {3, 4, 0xffffff, 0xf71f, 2, {-2, 0, 0, 4, 0, 2, 2, 0, 518}},
        {4, 8, 0xffffffff, 0xf71f, 2, {-2, 0, 0, 4, 0, 2, 2, 0, 518}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.type);
        m68k_set_cpu_type(r.type);
        const m68k_cpu_state &c = m68k_cpu;
        EXPECT_EQ(c.cpu_model, r.model);
        EXPECT_EQ(c.cpu_address_mask, r.address_mask);
        EXPECT_EQ(c.sr_mask, r.sr_mask);
        EXPECT_EQ(c.instruction_cycles, m68k_cycle_tables[r.column]);
        EXPECT_EQ(c.exception_cycles, m68k_exception_cycle_tables[std::size_t(r.column)].data());
        const std::int32_t got[9] = {c.bcc_b_not_taken_cycles, c.bcc_w_not_taken_cycles, c.dbcc_not_expired_cycles,
                                     c.dbcc_expired_cycles, c.scc_true_cycles, c.movem_w_cycle_shift,
                                     c.movem_l_cycle_shift, c.shift_cycle_shift, c.reset_cycles};
        for (int i = 0; i < 9; i++) EXPECT_EQ(got[i], r.adjust[i]) << "adjustment " << i;
        EXPECT_EQ(m68k_get_reg(nullptr, C68K_REG_CPU_TYPE), r.type);
    }
    // Unknown types and the read-only registers change nothing.
    const m68k_cpu_state before = m68k_cpu;
    m68k_set_cpu_type(5);
    m68k_set_cpu_type(0);
    m68k_set_reg(C68K_REG_PREF_ADDR, 0x1234);
    m68k_set_reg(C68K_REG_PREF_DATA, 0x5678);
    EXPECT_EQ(std::memcmp(&before, &m68k_cpu, sizeof before), 0);
}

TEST(C68kModels, ExceptionCycleTable)
{
    struct row { unsigned vector; int c0, c1, c2; };
    const row rows[] = {{0, 4, 4, 4}, {3, 50, 126, 50}, {4, 34, 38, 20}, {5, 38, 44, 38}, {6, 40, 44, 40},
                        {7, 34, 34, 20}, {8, 34, 38, 34}, {9, 34, 38, 25}, {11, 4, 4, 20}, {15, 44, 44, 30},
                        {24, 44, 46, 30}, {31, 44, 46, 30}, {32, 34, 38, 20}, {47, 34, 38, 20}, {48, 4, 4, 4},
                        {255, 4, 4, 4}};
    for (const row &r : rows) {
        EXPECT_EQ(m68k_exception_cycle_tables[0][r.vector], r.c0) << r.vector;
        EXPECT_EQ(m68k_exception_cycle_tables[1][r.vector], r.c1) << r.vector;
        EXPECT_EQ(m68k_exception_cycle_tables[2][r.vector], r.c2) << r.vector;
    }
}

// USP, ISP and MSP are read where the S/M state puts them: A7 for the active
// one, the slot otherwise; from a saved context by that context's S and M.
TEST(C68kRegisters, StackPointersFollowSAndM)
{
    start(4);
    struct row { std::uint32_t sr; int active; };   // which of USP/ISP/MSP is A7
    const row rows[] = {{0x0000, C68K_REG_USP}, {0x2000, C68K_REG_ISP}, {0x3000, C68K_REG_MSP}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.sr);
        m68k_set_sr(r.sr);
        m68k_set_reg(C68K_REG_USP, 0x100);
        m68k_set_reg(C68K_REG_ISP, 0x200);
        m68k_set_reg(C68K_REG_MSP, 0x300);
        const std::uint32_t want_a7 = r.active == C68K_REG_USP ? 0x100 : r.active == C68K_REG_ISP ? 0x200 : 0x300;
        EXPECT_EQ(m68k_cpu.dar[15], want_a7);
        std::vector<unsigned char> saved(m68k_get_context(nullptr));
        m68k_get_context(saved.data());
        m68k_set_sr(r.sr ^ 0x2000);   // the live state moves; the saved one keeps its own
        for (int reg : {C68K_REG_USP, C68K_REG_ISP, C68K_REG_MSP})
            EXPECT_EQ(m68k_get_reg(saved.data(), reg), reg == C68K_REG_USP ? 0x100u : reg == C68K_REG_ISP ? 0x200u : 0x300u);
        EXPECT_EQ(m68k_get_reg(saved.data(), C68K_REG_SP), want_a7);
        m68k_set_context(saved.data());
    }
    // S cleared: A7 goes to the supervisor slot and comes from USP.
    m68k_set_sr(0x2000);
    m68k_cpu.dar[15] = 0x4444;
    m68k_set_sr(0x0000);
    EXPECT_EQ(m68k_cpu.sp[4], 0x4444u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x100u);
}

TEST(C68kRegisters, SrKeepsTheModelsBits)
{
    start(1);
    m68k_set_sr(0xffff);
    EXPECT_EQ(m68k_get_sr(), 0xa71fu);
    start(3);
    m68k_set_sr(0xffff);
    EXPECT_EQ(m68k_get_sr(), 0xf71fu);
    m68k_set_reg(C68K_REG_SFC, 0xff);
    m68k_set_reg(C68K_REG_IR, 0x12345);
    EXPECT_EQ(m68k_get_reg(nullptr, C68K_REG_SFC), 7u);
    EXPECT_EQ(m68k_get_reg(nullptr, C68K_REG_IR), 0x2345u);
}

// ---------------------------------------------------------------------------
// Interrupts.

struct acknowledge {
    static inline int result = -1;
    static inline int calls = 0;
    static int callback(int)
    {
        calls++;
        return result;
    }
};

class C68kInterrupts : public testing::Test {
protected:
    void SetUp() override
    {
        acknowledge::result = -1;
        acknowledge::calls = 0;
        m68k_set_interrupt_ack_callback(nullptr);
    }
    // A model with its vectors: every vector points at 0x2000 + 4 * v, where NOPs wait.
    void boot(unsigned type)
    {
        start(type);
        for (unsigned v = 2; v < 64; v++) poke32(4 * v, 0x2000 + 4 * v);
        for (std::uint32_t a = 0x1000; a < 0x2200; a += 2) flatmem::poke16(a, nop);
        m68k_set_interrupt_ack_callback(acknowledge::callback);
    }
    static constexpr std::uint16_t nop = 0x4e71;
    c68k_rig::borrowed_opcode nop_{nop, c68k_rig::do_nothing, 4};   // a 4-cycle instruction that does nothing
};

TEST_F(C68kInterrupts, LevelSevenIsTakenOncePerEdge)
{
    boot(1);
    m68k_set_sr(0x2700);
    m68k_set_int_level(7);
    EXPECT_EQ(acknowledge::calls, 1);
    EXPECT_EQ(m68k_cpu.pc, 0x2000u + 4 * 31);
    EXPECT_EQ(m68k_cpu.int_mask, 0x700u);
    m68k_set_int_level(7);   // no new edge
    m68k_set_sr(0x2700);
    EXPECT_EQ(acknowledge::calls, 1);
    m68k_set_int_level(3);
    m68k_set_int_level(7);
    EXPECT_EQ(acknowledge::calls, 2);
}

TEST_F(C68kInterrupts, VectorsFromTheAcknowledge)
{
    boot(1);
    m68k_set_sr(0x2000);
    acknowledge::result = -2;   // spurious
    m68k_set_int_level(2);
    EXPECT_EQ(m68k_cpu.pc, 0x2000u + 4 * 24);
    EXPECT_EQ(m68k_cpu.int_cycles, 44u);
    EXPECT_EQ(m68k_cpu.int_mask, 0x200u);

    boot(1);
    m68k_set_sr(0x2000);
    acknowledge::result = 0x40;
    poke32(0x100, 0);   // vector 64 is zero: the uninitialised-interrupt vector serves
    m68k_set_int_level(4);
    EXPECT_EQ(m68k_cpu.pc, 0x2000u + 4 * 15);
}

TEST_F(C68kInterrupts, FramesByModel)
{
    struct row { unsigned type; std::uint32_t sr; unsigned bytes; };
    const row rows[] = {{1, 0x2000, 6}, {2, 0x2000, 8}, {4, 0x2000, 8}, {4, 0x3000, 16}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.type * 0x10000 + r.sr);
        boot(r.type);
        m68k_set_sr(r.sr);
        m68k_cpu.dar[15] = 0x8000;   // the active stack, ISP or MSP
        const std::uint32_t pc = m68k_cpu.pc, isp = 0x6000;
        if (r.sr & 0x1000) m68k_cpu.sp[4] = isp;
        m68k_set_int_level(5);
        if (r.bytes == 16) {
            // Format 0 on the MSP, then the format-1 frame on the ISP.
            EXPECT_EQ(m68k_cpu.sp[6], 0x8000u - 8);
            EXPECT_EQ(peek16(0x8000 - 2), 4u * 29);
            EXPECT_EQ(m68k_cpu.dar[15], isp - 8);
            EXPECT_EQ(peek16(isp - 2), 0x1000u | (4 * 29));
            EXPECT_EQ(peek32(isp - 6), pc);
            EXPECT_EQ(peek16(isp - 8), 0x3000u);
            EXPECT_EQ(m68k_cpu.m_flag, 0u);
        } else {
            EXPECT_EQ(m68k_cpu.dar[15], 0x8000u - r.bytes);
            EXPECT_EQ(peek16(0x8000 - r.bytes), 0x2000u);
            EXPECT_EQ(peek32(0x8000 - r.bytes + 2), pc);
            if (r.bytes == 8) {
                EXPECT_EQ(peek16(0x8000 - 2), 4u * 29);
            }
        }
    }
}

// Owed interrupt cycles: from between slices at the start of the next one,
// from inside a slice at its end.
TEST_F(C68kInterrupts, CyclesOwedAreCharged)
{
    boot(1);
    m68k_set_sr(0x2000);
    m68k_set_int_level(1);   // taken now: 44 cycles owed
    EXPECT_EQ(m68k_cpu.int_cycles, 44u);
    EXPECT_EQ(m68k_execute(50), 52);   // 44 first, then two instructions of 4
    EXPECT_EQ(m68k_cpu.int_cycles, 0u);

    boot(1);
    m68k_set_sr(0x2700);
    m68k_set_int_level(3);   // masked: pending
    code(0x1000, {0x46fc});  // an instruction that unmasks it inside the slice
    c68k_rig::borrowed_opcode unmask(0x46fc, [](std::uint32_t, std::uint32_t pc) { m68k_set_sr(0x2000); return pc; }, 4);
    EXPECT_EQ(m68k_execute(1), 48);   // its 4, then the interrupt's 44 at the end
    EXPECT_EQ(m68k_cpu.int_cycles, 0u);
    EXPECT_EQ(m68k_cpu.pc, 0x2000u + 4 * 27);
}

TEST_F(C68kInterrupts, StopWakesOnlyOnATakenInterrupt)
{
    boot(1);
    m68k_set_sr(0x2300);
    m68k_cpu.stopped = 1;
    EXPECT_EQ(m68k_execute(100), 100);
    EXPECT_EQ(m68k_icount, 0);
    m68k_set_int_level(2);   // masked
    EXPECT_EQ(m68k_cpu.stopped, 1u);
    acknowledge::result = 256;   // no vector: still pending, still stopped
    m68k_set_int_level(5);
    EXPECT_EQ(m68k_cpu.stopped, 1u);
    EXPECT_EQ(m68k_cpu.int_mask, 0x300u);
    acknowledge::result = -1;
    m68k_check_interrupts();
    EXPECT_EQ(m68k_cpu.stopped, 0u);
    EXPECT_EQ(m68k_cpu.pc, 0x2000u + 4 * 29);
}

TEST_F(C68kInterrupts, HaltBlocksEverything)
{
    boot(1);
    m68k_set_sr(0x2000);
    m68k_cpu.stopped = 1;
    m68k_halt();
    const std::uint32_t pc = m68k_cpu.pc;
    m68k_set_int_level(7);
    EXPECT_EQ(acknowledge::calls, 0);
    EXPECT_EQ(m68k_cpu.stopped, 3u);
    EXPECT_EQ(m68k_execute(10), 10);
    EXPECT_EQ(m68k_cpu.pc, pc);
}

TEST_F(C68kInterrupts, LineAStacksItsOwnAddress)
{
    boot(2);
    code(0x1000, {line_a});
    poke32(4 * 10, 0);   // a zero line-A vector jumps to 0
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(m68k_cpu.pc, 0u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x8000u - 8);
    EXPECT_EQ(peek32(0x8000 - 6), 0x1000u);
    EXPECT_EQ(peek16(0x8000 - 2), 4u * 10);
}

// ---------------------------------------------------------------------------
// Reset, slices, save state, context.

TEST(C68kReset, FirstResetBuildsTheTablesOnce)
{
    start(1);
    EXPECT_EQ(m68k_tables_built, 1);
    const m68k_handler kept = m68k_jump_table[0x4afc];
    m68k_jump_table[0x4afc] = m68k_insn_line_a;
    start(1);   // a second reset leaves the tables alone
    EXPECT_EQ(m68k_jump_table[0x4afc], m68k_insn_line_a);
    m68k_jump_table[0x4afc] = kept;

    // The vectors and the state reset sets; no model chosen runs as a 68000.
    start(4, 0x12345678, 0x00abcdef);
    m68k_cpu.cpu_model = 0;
    m68k_cpu.int_level = 0x300;
    m68k_reset();
    EXPECT_EQ(m68k_cpu.cpu_model, 1u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x12345678u);
    EXPECT_EQ(m68k_cpu.pc, 0x00abcdefu);
    EXPECT_EQ(m68k_get_sr() & 0xff00, 0x2700u);
    EXPECT_EQ(m68k_cpu.int_level, 0x300u);
}

TEST(C68kSlices, EndTimesliceInsideAHandler)
{
    start(1);
    code(0x1000, {0x4e71, 0x4e71, 0x4e71});
    c68k_rig::borrowed_opcode ender(0x4e71, [](std::uint32_t, std::uint32_t pc) { m68k_end_timeslice(); return pc; }, 4);
    const int used = m68k_execute(100);
    // 100 left when the handler ended the slice, then its own 4 charged.
    EXPECT_EQ(used, 104);
    EXPECT_EQ(m68k_cpu.pc, 0x1002u);
    EXPECT_EQ(m68k_cycles_remaining(), -4);
}

// A PC written from outside while an instruction runs (by a read handler
// here): the rest of the instruction and the run go on from the PC written.
namespace pc_writer {
std::uint32_t target = 0;
data16_t r16(offs_t a)
{
    if (a == 0x5000 && target) {
        m68k_set_reg(C68K_REG_PC, target);
        target = 0;
    }
    return flatmem::read16(a);
}
}   // namespace pc_writer

TEST(C68kSlices, PcWrittenByAMemoryHandlerMidInstruction)
{
    start(1);
    // MOVE.W (A0),(d16,A1), then MOVEQ #1,D3; the source read moves the PC
    // to 0x2000, where the displacement 0x10 and MOVEQ #5,D3 are.
    code(0x1000, {0x3350, 0x0020, 0x7601});
    code(0x2000, {0x0010, 0x7605});
    flatmem::poke16(0x5000, 0xbeef);
    m68k_cpu.dar[8] = 0x5000;
    m68k_cpu.dar[9] = 0x6000;
    m68k_active_memory.read16 = pc_writer::r16;
    pc_writer::target = 0x2000;
    EXPECT_EQ(m68k_execute(17), 20);   // the MOVE (16 cycles) and one more
    EXPECT_EQ(peek16(0x6010), 0xbeefu);
    EXPECT_EQ(peek16(0x6020), 0u);
    EXPECT_EQ(m68k_cpu.dar[3], 5u);
    EXPECT_EQ(m68k_cpu.pc, 0x2004u);
}

// What a memory handler reads of PC and PPC while an instruction runs: the
// PC past the extension words fetched so far, PPC the opcode's address.
namespace pc_reader {
std::vector<std::uint32_t> seen;
void note()
{
    seen.push_back(m68k_get_reg(nullptr, C68K_REG_PC));
    seen.push_back(m68k_get_reg(nullptr, C68K_REG_PPC));
}
data16_t r16(offs_t a)
{
    note();
    return flatmem::read16(a);
}
void w16(offs_t a, data16_t v)
{
    note();
    flatmem::write16(a, v);
}
}   // namespace pc_reader

TEST(C68kSlices, MemoryHandlersSeeTheRunningPc)
{
    start(1);
    // MOVE.W (2,A0),(4,A1); BRA.S +2; (skipped word); MOVE.W (A0),D0
    code(0x1000, {0x3368, 0x0002, 0x0004, 0x6002, 0x4e71, 0x3010});
    m68k_cpu.dar[8] = 0x5000;
    m68k_cpu.dar[9] = 0x6000;
    m68k_active_memory.read16 = pc_reader::r16;
    m68k_active_memory.write16 = pc_reader::w16;
    pc_reader::seen.clear();
    m68k_execute(20 + 10 + 1);
    const std::vector<std::uint32_t> expected = {0x1004, 0x1000,    // the source read
                                                 0x1006, 0x1000,    // the destination write
                                                 0x100c, 0x100a};   // after the branch
    EXPECT_EQ(pc_reader::seen, expected);
}

// An exception inside a run: the next instruction is the vector's.
TEST(C68kSlices, RunGoesOnAtTheExceptionVector)
{
    start(1);
    poke32(0x20, 0x3000);                // privilege violation
    code(0x1000, {0x027c, 0x00ff});      // ANDI #$00FF,SR in user state
    code(0x3000, {0x7807});              // MOVEQ #7,D4
    m68k_set_reg(C68K_REG_USP, 0x7000);
    m68k_set_sr(0x0000);
    EXPECT_EQ(m68k_execute(35), 38);     // the exception's 34, then the MOVEQ
    EXPECT_EQ(m68k_cpu.dar[4], 7u);
    EXPECT_EQ(m68k_cpu.pc, 0x3002u);
    EXPECT_EQ(peek32(0x8000 - 4), 0x1000u);   // the stacked PC
    // The take-up at the vector gave the refills their direct form back.
    EXPECT_NE(c68k::window.direct_span, 0u);
    EXPECT_EQ(c68k::window.fast_span, c68k::window.direct_span);
}

TEST(C68kContext, SizeAndCopy)
{
    start(1);
    EXPECT_EQ(m68k_get_context(nullptr), sizeof(m68k_cpu_state));
    EXPECT_EQ(m68k_context_size(), sizeof(m68k_cpu_state));
    std::vector<unsigned char> saved(sizeof(m68k_cpu_state));
    m68k_cpu.dar[3] = 0x33;
    m68k_get_context(saved.data());
    m68k_cpu.dar[3] = 0;
    m68k_set_context(nullptr);
    EXPECT_EQ(m68k_cpu.dar[3], 0u);
    m68k_set_context(saved.data());
    EXPECT_EQ(m68k_cpu.dar[3], 0x33u);
}

class C68kSaveState : public testing::Test {
protected:
    void SetUp() override
    {
        state_reset();
        stadir_text = dir / "sta";
        stadir = stadir_text.c_str();
        game.name = "c68k";
        Machine->gamedrv = &game;
    }
    void TearDown() override
    {
        state_reset();
        cpu_set_total(0);
        cpu_records[0].intf = &cpuintrf[CPU_DUMMY];
        stadir = "STA";
        Machine->gamedrv = nullptr;
    }
    void save()
    {
        FakeFileHandle *f = osd_fopen("c68k", "1", file_type_state, 1);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(state_save_begin(f), 0);
        for (int tag : {0, 1}) {
            state_set_tag(tag);
            state_save_tag();
        }
        EXPECT_EQ(state_save_finish(), 0);
        osd_fclose(f);
    }
    void load()
    {
        FakeFileHandle *f = osd_fopen("c68k", "1", file_type_state, 0);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(state_load_begin(f), 0);
        for (int tag : {0, 1}) {
            state_set_tag(tag);
            state_load_tag();
        }
        state_load_finish();
        osd_fclose(f);
    }
    TempDir dir;
    std::string stadir_text;
    game_driver game{};
};

TEST_F(C68kSaveState, RoundTripKeepsStoppedAndHalted)
{
    start(4);
    // CPU 0 runs the core: its keys and functions, as the CPU start-up
    // registers them.
    cpu_set_total(1);
    cpu_records[0].intf = &cpuintrf[CPU_M68020];
    state_set_tag(1);
    m68020_register_state();
    state_set_tag(0);
    m68k_set_sr(0x3415);   // S, M, mask 4, X, Z, C
    m68k_cpu.dar[2] = 0x22;
    m68k_cpu.sp[0] = 0x1111;
    m68k_cpu.int_level = 0x500;
    m68k_cpu.stopped = 3;
    const std::uint32_t a7 = m68k_cpu.dar[15];
    save();
    m68k_set_sr(0x0000);
    m68k_cpu.dar[2] = 0;
    m68k_cpu.sp[0] = 0;
    m68k_cpu.stopped = 0;
    m68k_cpu.int_level = 0;
    load();
    EXPECT_EQ(m68k_get_sr(), 0x3415u);
    EXPECT_EQ(m68k_cpu.dar[2], 0x22u);
    EXPECT_EQ(m68k_cpu.sp[0], 0x1111u);
    EXPECT_EQ(m68k_cpu.dar[15], a7);
    EXPECT_EQ(m68k_cpu.int_level, 0x500u);
    EXPECT_EQ(m68k_cpu.stopped, 3u);
}

}   // namespace
