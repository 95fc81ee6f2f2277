// Operand access of the second 68000-family core on each model: the
// instruction stream through the prefetch, index words in both formats,
// masked data addresses, PC-relative reads by the opcode region; and the
// exceptions instructions raise: frames by model, the replace rule, the
// MSP frame from user mode, the format-2 frame, trace bits, model gates.
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68kops.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using c68k::ea;
using c68k::operand;
using c68k_rig::code;
using c68k_rig::start;
using flatmem::peek16;
using flatmem::peek32;
using c68k_rig::recorder;

// Points the instruction stream at an address, the prefetch empty.
void stream_at(std::uint32_t pc)
{
    m68k_cpu.pc = pc;
    m68k_cpu.pref_addr = 1;
}

TEST(C68kAccess, LongFetchStraddlingTwoPrefetchLongs)
{
    start(1);
    code(0x2000, {0x1111, 0x2222, 0x3333, 0x4444});
    stream_at(0x2002);
    EXPECT_EQ(m68k_fetch_long(), 0x22223333u);
    EXPECT_EQ(m68k_cpu.pref_addr, 0x2004u);   // the next long stays cached
    EXPECT_EQ(m68k_cpu.pc, 0x2006u);
    stream_at(0x2000);
    EXPECT_EQ(m68k_fetch_long(), 0x11112222u);
    EXPECT_EQ(m68k_cpu.pref_addr, 0x2000u);
}

// Another CPU's slice may leave a different opcode base behind (its memory
// context, then this CPU's again): the next refill reads the base in force,
// while the long already cached stays as it was read.
TEST(C68kAccess, OpcodeBaseMovedBetweenSlicesIsFollowed)
{
    start(1);
    code(0x1000, {0x7001, 0x7002, 0x7202});   // MOVEQ #1,D0; MOVEQ #2,D0; MOVEQ #2,D1
    std::vector<data8_t> other(flatmem::memory(), flatmem::memory() + flatmem::size);
    EXPECT_EQ(m68k_execute(1), 4);
    opcode_base = other.data();
    flatmem::poke16(0x1002, 0x7005);   // inside the cached long: not seen
    other[0x1004 ^ 1] = 0x72;   // MOVEQ #3,D1 in the other base only
    other[0x1005 ^ 1] = 0x03;
    EXPECT_EQ(m68k_execute(1), 4);
    EXPECT_EQ(m68k_execute(1), 4);
    opcode_base = flatmem::memory();
    EXPECT_EQ(m68k_cpu.dar[0], 2u);
    EXPECT_EQ(m68k_cpu.dar[1], 3u);
}

// A jump whose change-PC moves the opcode base (code in another bank): the
// target's words come from the new base.
data8_t *next_base = nullptr;
void move_base(offs_t) { opcode_base = next_base; }

TEST(C68kAccess, OpcodeBaseMovedByAJumpIsFollowed)
{
    start(1);
    code(0x1000, {0x4ef8, 0x3000});   // JMP $3000.W
    code(0x3000, {0x7201, 0x60fe});   // MOVEQ #1,D1; BRA.S * (ends the slice)
    std::vector<data8_t> other(flatmem::memory(), flatmem::memory() + flatmem::size);
    other[0x3000 ^ 1] = 0x72;   // MOVEQ #7,D1 in the other base
    other[0x3001 ^ 1] = 0x07;
    other[0x3002 ^ 1] = 0x60;
    other[0x3003 ^ 1] = 0xfe;
    next_base = other.data();
    m68k_active_memory.changepc = move_base;
    m68k_execute(100);   // one slice: the jump, the move, the idle branch
    opcode_base = flatmem::memory();
    m68k_active_memory.changepc = flatmem::interface.changepc;
    EXPECT_EQ(m68k_cpu.dar[1], 7u);
}

// Index words by model: what the address is, how many words are consumed
// and what extra cycles are charged.
TEST(C68kAccess, IndexWordsByModel)
{
    struct row {
        const char *what;
        std::uint16_t words[3];
        std::uint32_t want[4];   // 68000, 68010, 68EC020, 68020
        std::uint32_t pc_after[4];
        int cycles[4];
    };
    const std::uint32_t a0 = 0x10000, d1 = 2, d0 = 0xfffe;   // D0.W is -2
    const row rows[] = {
        {"brief, D1.W*8 + 16", {0x1610, 0, 0},
         {a0 + d1 + 16, a0 + d1 + 16, a0 + d1 + 16, a0 + 8 * d1 + 16}, {2, 2, 2, 2}, {0, 0, 0, 0}},
        {"0x0130: full on the 68020 models, brief before", {0x0130, 0x0000, 0x0100},
         {a0 - 2 + 0x30, a0 - 2 + 0x30, a0 + 0x100 - 2, a0 + 0x100 - 2}, {2, 2, 6, 6}, {0, 0, 6, 6}},
        {"0x01C0: base and index suppressed", {0x01c0, 0, 0},
         {a0 - 2 - 64, a0 - 2 - 64, 0, 0}, {2, 2, 2, 2}, {0, 0, 0, 0}},
    };
    for (unsigned type = 1; type <= 4; type++) {
        for (const row &r : rows) {
            SCOPED_TRACE(std::string(r.what) + ", model " + std::to_string(type));
            start(type);
            m68k_cpu.dar[8] = a0;
            m68k_cpu.dar[0] = d0;
            m68k_cpu.dar[1] = d1;
            code(0x2000, {r.words[0], r.words[1], r.words[2]});
            stream_at(0x2000);
            m68k_icount = 100;
            const std::uint32_t got = m68k_indexed_ea(a0);
            EXPECT_EQ(got, r.want[type - 1]);
            EXPECT_EQ(m68k_cpu.pc - 0x2000, r.pc_after[type - 1]);
            EXPECT_EQ(100 - m68k_icount, r.cycles[type - 1]);
        }
    }
}

TEST(C68kAccess, FullFormatMemoryIndirect)
{
    start(4);
    m68k_cpu.dar[8] = 0x10000;
    m68k_cpu.dar[2] = 4;
    // bd word 0x10, pre-indexed ([bd,A0,D2.L],od.W): pointer at 0x10014.
    code(0x2000, {0x2922, 0x0010, 0x0008});
    flatmem::poke32(0x10014, 0x30000);
    stream_at(0x2000);
    m68k_icount = 100;
    EXPECT_EQ(m68k_indexed_ea(0x10000), 0x30008u);
    EXPECT_EQ(100 - m68k_icount, 9);
    // Post-indexed ([bd,A0],D2.L,od.W): pointer at 0x10010.
    code(0x2000, {0x2926, 0x0010, 0x0008});
    flatmem::poke32(0x10010, 0x40000);
    stream_at(0x2000);
    EXPECT_EQ(m68k_indexed_ea(0x10000), 0x40000u + 4 + 8);
}

TEST(C68kAccess, DataAddressesAreMaskedRegistersAreNot)
{
    for (unsigned type : {1u, 4u}) {
        start(type);
        recorder::install();
        code(0x2000, {0x8000});
        stream_at(0x2000);
        m68k_cpu.ir = 0x3038;   // a word read through (xxx).W
        operand<ea::absw, 2> o(0);
        EXPECT_EQ(o.addr, 0xffff8000u);
        o.read();
        ASSERT_EQ(recorder::addresses.size(), 1u);
        EXPECT_EQ(recorder::addresses[0], type == 1 ? 0x00ff8000u : 0xffff8000u);
        // A7 steps by 2 for bytes, other registers by 1; stored before the access.
        m68k_cpu.dar[15] = 0x8000;
        m68k_cpu.dar[14] = 0x8000;
        operand<ea::predec_a7, 1> p7(7);
        operand<ea::predec, 1> p6(6);
        operand<ea::postinc_a7, 1> q7(7);
        EXPECT_EQ(p7.addr, 0x7ffeu);
        EXPECT_EQ(p6.addr, 0x7fffu);
        EXPECT_EQ(m68k_cpu.dar[14], 0x7fffu);
        EXPECT_EQ(q7.addr, 0x7ffeu);
        EXPECT_EQ(m68k_cpu.dar[15], 0x8000u);
    }
}

// PC-relative reads: inside the opcode region from opcode memory, outside
// through the record with the address unmasked.
TEST(C68kAccess, PcRelativeReadsByRegion)
{
    start(1);
    recorder::install();
    opcode_region_start[0] = 0x1000;
    opcode_region_end[0] = 0x3000;
    code(0x2ffc, {0x1234, 0x5678});
    EXPECT_EQ(m68k_read_pcrel_32(0x2ffc), 0x12345678u);
    EXPECT_EQ(m68k_read_pcrel_8(0x2ffd), 0x34u);   // the low half of the word
    EXPECT_TRUE(recorder::addresses.empty());
    EXPECT_EQ(m68k_read_pcrel_32(0x2ffe), 0x56780000u);   // starts 2 below the end: still inside
    EXPECT_TRUE(recorder::addresses.empty());
    m68k_read_pcrel_32(0x3000);
    m68k_read_pcrel_16(0x7f003000);
    EXPECT_EQ(recorder::addresses, (std::vector<offs_t>{0x3000, 0x7f003000}));
    opcode_region_start[0] = opcode_region_end[0] = 0;
}

// ---------------------------------------------------------------------------
// Exceptions.

TEST(C68kExceptions, IllegalFramesAndCycles)
{
    struct row { unsigned type; std::uint32_t a7_after; int cycles; };
    const row rows[] = {{1, 0x7ffa, 34}, {2, 0x7ff8, 38}, {3, 0x7ff8, 20}, {4, 0x7ff8, 20}};
    for (const row &r : rows) {
        for (std::uint16_t op : {std::uint16_t(0x4afc), std::uint16_t(0x0008)}) {
            SCOPED_TRACE(r.type * 0x10000 + op);
            start(r.type);
            flatmem::poke32(16, 0x3000);
            code(0x1000, {op});
            EXPECT_EQ(c68k_rig::step(), r.cycles);
            EXPECT_EQ(m68k_cpu.sp[4], 0x8000u);
            EXPECT_EQ(m68k_cpu.dar[15], r.a7_after);
            EXPECT_EQ(peek16(r.a7_after) & 0xff00u, 0x2700u);   // SR with S set
            EXPECT_EQ(peek32(r.a7_after + 2), 0x1000u);
            if (r.type > 1) {
                EXPECT_EQ(peek16(0x7ffe), 0x0010u);
            }
            EXPECT_EQ(m68k_cpu.pc, 0x3000u);
        }
    }
}

TEST(C68kExceptions, UserModeWithMasterBitUsesTheMsp)
{
    start(4);
    m68k_cpu.sp[6] = 0x6000;
    m68k_set_sr(0x1000);   // user state, M set
    m68k_cpu.dar[15] = 0x9000;
    m68k_cpu.ppc = 0x1000;
    m68k_illegal_instruction();
    EXPECT_EQ(m68k_cpu.sp[0], 0x9000u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x6000u - 8);
    EXPECT_EQ(peek16(0x6000 - 8), 0x1000u);   // SR with S clear, M set
}

TEST(C68kExceptions, TrapFramesByModel)
{
    struct row { unsigned type; unsigned bytes; std::uint32_t format; };
    const row rows[] = {{1, 6, 0}, {2, 8, 0x0018}, {3, 12, 0x2018}, {4, 12, 0x2018}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.type);
        start(r.type);
        m68k_cpu.ppc = 0x1000;
        m68k_cpu.ir = 0x4180;
        m68k_icount = 100;
        m68k_take_exception(6, m68k_frame_kind::trap, 0x1002, m68k_cycle_rule::add);
        EXPECT_EQ(m68k_cpu.dar[15], 0x8000u - r.bytes);
        EXPECT_EQ(peek32(0x8000 - r.bytes + 2), 0x1002u);
        if (r.bytes >= 8) {
            EXPECT_EQ(peek16(0x8000 - r.bytes + 6), r.format);
        }
        if (r.bytes == 12) {
            EXPECT_EQ(peek32(0x8000 - 4), 0x1000u);
        }
        EXPECT_EQ(100 - m68k_icount, int(m68k_cpu.exception_cycles[6]));
    }
}

TEST(C68kExceptions, TraceBitsStackedAndCleared)
{
    start(4);
    m68k_set_sr(0xe700);
    m68k_cpu.ppc = 0x1000;
    m68k_privilege_violation();
    EXPECT_EQ(peek16(m68k_cpu.dar[15]), 0xe700u);
    EXPECT_EQ(m68k_cpu.t1_flag | m68k_cpu.t0_flag, 0u);
}

TEST(C68kExceptions, PrivilegeViolationStacksTheOpcodeAddress)
{
    start(1);
    m68k_set_sr(0x0000);
    m68k_cpu.ppc = 0x1234;
    m68k_cpu.pc = 0x1236;
    EXPECT_FALSE(c68k::supervisor());
    EXPECT_EQ(peek16(m68k_cpu.dar[15]), 0x0000u);
    EXPECT_EQ(peek32(m68k_cpu.dar[15] + 2), 0x1234u);
    EXPECT_EQ(m68k_cpu.s_flag, 4u);
}

TEST(C68kExceptions, ModelGates)
{
    struct row { unsigned type; bool has_68010, has_ec020, has_68020; };
    const row rows[] = {{1, false, false, false}, {2, true, false, false}, {3, true, true, false}, {4, true, true, true}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.type);
        start(r.type);
        m68k_cpu.ppc = 0x1000;
        const std::uint32_t a7 = m68k_cpu.dar[15];
        EXPECT_EQ(c68k::gate_68010(), r.has_68010);
        EXPECT_EQ(c68k::gate_68ec020(), r.has_ec020);
        EXPECT_EQ(c68k::gate_68020(), r.has_68020);
        const int frames = !r.has_68010 + !r.has_ec020 + !r.has_68020;
        EXPECT_EQ(a7 - m68k_cpu.dar[15], std::uint32_t(frames * (r.type == 1 ? 6 : 8)));
        if (r.type == 3) {
            EXPECT_EQ(peek16(m68k_cpu.dar[15] + 6), 0x0010u);   // the 68EC020 fails the 68020 gate
        }
    }
}

TEST(C68kFlags, ConditionsAndSr)
{
    start(1);
    m68k_set_ccr(0x0a);   // N and V: GE true, LT false
    EXPECT_TRUE(m68k_condition<12>());
    EXPECT_FALSE(m68k_condition<13>());
    m68k_set_ccr(0x04);   // Z: LE and LS true, GT false
    EXPECT_TRUE(m68k_condition<15>());
    EXPECT_TRUE(m68k_condition<3>());
    EXPECT_FALSE(m68k_condition<14>());
    m68k_set_ccr(0x1f);
    EXPECT_EQ(m68k_get_sr() & 0x1f, 0x1fu);
    // Only bit 7 of N and V and bit 8 of C and X count.
    m68k_cpu.n_flag = 0x17f;
    m68k_cpu.v_flag = 0x7f;
    m68k_cpu.c_flag = 0xff;
    m68k_cpu.x_flag = 0x100;
    m68k_cpu.not_z_flag = 0x100;
    EXPECT_EQ(m68k_get_sr() & 0x1f, 0x10u);
}

// The shared add and subtract flag rules, by size: X N Z V C afterwards.
TEST(C68kFlags, AddAndSubtract)
{
    start(1);
    struct row { int size; bool sub; std::uint32_t s, d, result, ccr; };
    const row rows[] = {
        {1, false, 0x01, 0xff, 0x00, 0x15},             {1, false, 0x01, 0x7f, 0x80, 0x0a},
        {2, false, 0x8000, 0x8000, 0x0000, 0x17},       {2, false, 0x0001, 0x1234, 0x1235, 0x00},
        {4, false, 1, 0xffffffff, 0, 0x15},             {4, false, 0x40000000, 0x40000000, 0x80000000, 0x0a},
        {1, true, 0x01, 0x00, 0xff, 0x19},              {1, true, 0x01, 0x80, 0x7f, 0x02},
        {2, true, 0x0001, 0x0001, 0x0000, 0x04},        {2, true, 0xffff, 0x7fff, 0x8000, 0x1b},
        {4, true, 1, 0, 0xffffffff, 0x19},              {4, true, 1, 0x80000000, 0x7fffffff, 0x02},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.size) + (r.sub ? " sub " : " add ") + std::to_string(r.s) + "," + std::to_string(r.d));
        m68k_set_ccr(0);
        std::uint32_t got = 0;
        if (r.size == 1) got = r.sub ? c68k::sub_flags<1>(r.s, r.d) : c68k::add_flags<1>(r.s, r.d);
        if (r.size == 2) got = r.sub ? c68k::sub_flags<2>(r.s, r.d) : c68k::add_flags<2>(r.s, r.d);
        if (r.size == 4) got = r.sub ? c68k::sub_flags<4>(r.s, r.d) : c68k::add_flags<4>(r.s, r.d);
        EXPECT_EQ(got, r.result);
        EXPECT_EQ(m68k_get_sr() & 0x1f, r.ccr);
    }
    // CMP leaves X alone.
    m68k_set_ccr(0x10);
    c68k::cmp_flags<1>(1, 0);
    EXPECT_EQ(m68k_get_sr() & 0x1f, 0x19u);
    m68k_set_ccr(0);
    c68k::cmp_flags<4>(1, 0);
    EXPECT_EQ(m68k_get_sr() & 0x1f, 0x09u);
}

}   // namespace
