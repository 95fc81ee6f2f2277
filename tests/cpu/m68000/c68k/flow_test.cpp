// Program flow on the second 68000-family core: branches, DBcc, Scc, jumps
// and frames, traps, returns and processor control, checked against the
// public single-step data (68000), the 68020 oracle (long branches, DBcc,
// Scc, EXTB.L, LINK.L, TRAPcc not taken) and, for what neither reaches (the
// other models, exceptions, the per-model timing, change-PC and the
// prefetch), by cases of their own.
#include "cpu/m68000/c68k/conformance.h"
#include "cpu/m68000/c68k/oracle.h"
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68kops.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using c68k_rig::code;
using c68k_rig::recorder;
using c68k_rig::start;
using c68k_rig::step;
using flatmem::peek16;
using flatmem::peek32;
using flatmem::poke16;
using flatmem::poke32;

C68K_CONFORMANCE_TEST(C68kFlow, "Bcc", "BSR", "DBcc", "Scc", "JMP", "JSR", "LEA", "PEA", "LINK", "UNLINK", "RTE",
                      "RTR", "RTS", "TRAP", "TRAPV", "NOP", "RESET", "SWAP");

constexpr const char *model_names[5] = {"", "68000", "68010", "68EC020", "68020"};

// Every vector v leads to 0x3000 + 4v.
constexpr std::uint32_t handler_of(unsigned vector) { return 0x3000 + 4 * vector; }
void fill_vectors()
{
    for (unsigned v = 2; v < 256; v++) poke32(4 * v, handler_of(v));
}

// The addresses change-PC is given while it listens.
std::vector<offs_t> pc_changes;
void note_pc_change(offs_t pc) { pc_changes.push_back(pc); }
void listen_to_pc_changes()
{
    pc_changes.clear();
    m68k_active_memory.changepc = note_pc_change;
}

// Runs the opcode at PC as the execute loop does, without charging its
// row: m68k_icount then shows only what the handler itself charged.
void run_handler()
{
    m68k_icount = 0;
    m68k_cpu.ppc = m68k_cpu.pc;
    const std::uint32_t op = m68k_fetch_word();
    m68k_jump_table[op](op, m68k_cpu.pc);
}

// The builder's overrides inside the group: word and long displacements over
// the byte rows, A7 forms over the general ones, the three Scc encodings of
// mode 7 that are TRAPcc and the three that are nothing.
TEST(C68kFlowRows, OpcodesServedAsListed)
{
    struct listed {
        std::uint16_t op;
        const char *name;
        int c0, c1, c2;
    };
    const listed rows[] = {
        {0x6710, "m68k_insn_beq_b", 8, 8, 6},        {0x6700, "m68k_insn_beq_w", 10, 10, 6},
        {0x67ff, "m68k_insn_beq_l", 0, 0, 6},        {0x6001, "m68k_insn_bra_b", 10, 10, 10},
        {0x6000, "m68k_insn_bra_w", 10, 10, 10},     {0x60ff, "m68k_insn_bra_l", 0, 0, 10},
        {0x61fe, "m68k_insn_bsr_b", 18, 18, 7},      {0x6100, "m68k_insn_bsr_w", 18, 18, 7},
        {0x61ff, "m68k_insn_bsr_l", 0, 0, 7},        {0x51cf, "m68k_insn_dbf", 14, 14, 6},
        {0x50c8, "m68k_insn_dbt", 12, 12, 6},        {0x5ec9, "m68k_insn_dbgt", 12, 12, 6},
        {0x50c3, "m68k_insn_st_dreg", 6, 4, 4},      {0x51c3, "m68k_insn_sf_dreg", 4, 4, 4},
        {0x57c0, "m68k_insn_seq_dreg", 4, 4, 4},     {0x52de, "m68k_insn_shi_postinc", 12, 12, 10},
        {0x52df, "m68k_insn_shi_postinc_a7", 12, 12, 10}, {0x5fe7, "m68k_insn_sle_predec_a7", 14, 14, 11},
        {0x5ff0, "m68k_insn_sle_index", 18, 18, 13}, {0x51f9, "m68k_insn_sf_absl", 20, 20, 10},
        {0x50fa, "m68k_insn_trapt_w", 0, 0, 6},      {0x5ffb, "m68k_insn_traple_l", 0, 0, 8},
        {0x56fc, "m68k_insn_trapne", 0, 0, 4},       {0x50fd, "m68k_insn_illegal", 0, 0, 0},
        {0x5ffe, "m68k_insn_illegal", 0, 0, 0},      {0x53ff, "m68k_insn_illegal", 0, 0, 0},
        {0x4e4f, "m68k_insn_trap", 4, 4, 4},         {0x4e76, "m68k_insn_trapv", 4, 4, 4},
        {0x4efb, "m68k_insn_jmp_pcindex", 14, 14, 7}, {0x4eb5, "m68k_insn_jsr_index", 22, 22, 7},
        {0x4ffb, "m68k_insn_lea_pcindex", 12, 12, 9}, {0x4879, "m68k_insn_pea_absl", 20, 20, 9},
        {0x4e56, "m68k_insn_link_w", 16, 16, 5},     {0x4e57, "m68k_insn_link_w_a7", 16, 16, 5},
        {0x480f, "m68k_insn_link_l_a7", 0, 0, 6},    {0x4e5f, "m68k_insn_unlk_a7", 12, 12, 6},
        {0x49c7, "m68k_insn_extb_l", 0, 0, 4},       {0x4e73, "m68k_insn_rte", 20, 24, 20},
        {0x4e74, "m68k_insn_rtd", 0, 16, 10},        {0x06cf, "m68k_insn_rtm", 0, 0, 19},
        {0x4e70, "m68k_insn_reset", 0, 0, 0},        {0x4e72, "m68k_insn_stop", 4, 4, 8},
        {0x4847, "m68k_insn_swap", 4, 4, 4},         {0x484f, "m68k_insn_bkpt", 0, 10, 10},
        {0x06f0, "m68k_insn_callm_index", 0, 0, 67}, {0x06fb, "m68k_insn_callm_pcindex", 0, 0, 67},
    };
    start(1);
    for (const listed &r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.op);
        EXPECT_STREQ(m68k_handler_name(r.op), r.name);
        EXPECT_EQ(m68k_cycle_tables[0][r.op], r.c0);
        EXPECT_EQ(m68k_cycle_tables[1][r.op], r.c1);
        EXPECT_EQ(m68k_cycle_tables[2][r.op], r.c2);
    }
}

// What each outcome costs on each model (type 1-4), with the PC it leaves.
TEST(C68kFlowTiming, OutcomesByModel)
{
    struct timing {
        const char *what;
        std::array<std::uint16_t, 3> words;
        std::uint32_t ccr, d0;
        std::array<int, 4> cycles;   // 0: not on that model
        std::uint32_t pc;
    };
    constexpr std::uint32_t Z = 4, C = 1;
    const timing cases[] = {
        {"BEQ.B taken", {0x6710}, Z, 0, {8, 8, 6, 6}, 0x1012},
        {"BEQ.B not taken", {0x6710}, 0, 0, {6, 4, 4, 4}, 0x1002},
        {"BNE.W taken", {0x6600, 0x0020}, 0, 0, {10, 10, 6, 6}, 0x1022},
        {"BNE.W not taken", {0x6600, 0x0020}, Z, 0, {12, 10, 6, 6}, 0x1004},
        {"BNE.L taken", {0x66ff, 0x0000, 0x0100}, 0, 0, {0, 0, 0, 6}, 0x1102},
        {"BNE.L not taken", {0x66ff, 0x0000, 0x0100}, Z, 0, {0, 0, 0, 6}, 0x1006},
        {"BRA.W", {0x6000, 0x0020}, 0, 0, {10, 10, 10, 10}, 0x1022},
        {"DBEQ condition holds", {0x57c8, 0xfff0}, Z, 0, {12, 12, 6, 6}, 0x1004},
        {"DBEQ branch taken", {0x57c8, 0xfff0}, C, 5, {10, 12, 6, 6}, 0x0ff2},
        {"DBEQ counter expired", {0x57c8, 0xfff0}, C, 0, {14, 18, 10, 10}, 0x1004},
        {"DBF branch taken", {0x51c8, 0xfff0}, Z, 1, {14, 14, 6, 6}, 0x0ff2},
        {"DBF counter expired", {0x51c8, 0xfff0}, Z, 0x12340000, {14, 14, 6, 6}, 0x1004},
        {"DBT", {0x50c8, 0xfff0}, 0, 0, {12, 12, 6, 6}, 0x1004},
        {"SEQ D0 condition holds", {0x57c0}, Z, 0, {6, 4, 4, 4}, 0x1002},
        {"SEQ D0 condition false", {0x57c0}, 0, 0, {4, 4, 4, 4}, 0x1002},
        {"ST D0", {0x50c0}, 0, 0, {6, 4, 4, 4}, 0x1002},
        {"SF D0", {0x51c0}, 0, 0, {4, 4, 4, 4}, 0x1002},
        {"TRAPF.L", {0x51fb, 0x1234, 0x5678}, 0, 0, {0, 0, 0, 8}, 0x1006},
        {"TRAPV V clear", {0x4e76}, 0, 0, {4, 4, 4, 4}, 0x1002},
        {"RESET", {0x4e70}, 0, 0, {132, 130, 518, 518}, 0x1002},
        {"NOP", {0x4e71}, 0, 0, {4, 4, 2, 2}, 0x1002},
    };
    for (const timing &t : cases)
        for (unsigned type = 1; type <= 4; type++) {
            if (!t.cycles[type - 1]) continue;
            SCOPED_TRACE(testing::Message() << t.what << " on the " << model_names[type]);
            start(type);
            code(0x1000, {t.words[0], t.words[1], t.words[2]});
            m68k_set_ccr(t.ccr);
            m68k_cpu.dar[0] = t.d0;
            EXPECT_EQ(step(), t.cycles[type - 1]);
            EXPECT_EQ(m68k_cpu.pc, t.pc);
        }
}

TEST(C68kFlowTiming, DbccCounterIsTheLowWordOnly)
{
    start(1);
    code(0x1000, {0x51c8, 0xfff0});   // DBF D0
    m68k_cpu.dar[0] = 0x12340000;
    step();
    EXPECT_EQ(m68k_cpu.dar[0], 0x1234ffffu);
    start(1);
    code(0x1000, {0x57c8, 0xfff0});   // DBEQ D0 with Z set: the counter stays, also at 0
    m68k_set_ccr(4);
    step();
    EXPECT_EQ(m68k_cpu.dar[0], 0u);
}

// The models without an instruction take the illegal-instruction exception
// before any extension word: the frame holds the opcode's address and the
// cost is the exception's alone.
TEST(C68kFlowModels, MissingInstructionsAreIllegal)
{
    struct missing {
        const char *what;
        std::uint16_t op;
        unsigned type;
        int cycles;
    };
    const missing cases[] = {
        {"BNE.L", 0x66ff, 1, 34},       {"BNE.L", 0x66ff, 2, 38},      {"BNE.L", 0x66ff, 3, 20},
        {"BRA.L", 0x60ff, 3, 20},       {"BSR.L", 0x61ff, 2, 38},      {"TRAPT.W", 0x50fa, 3, 20},
        {"TRAPEQ", 0x57fc, 1, 34},      {"RTD", 0x4e74, 1, 34},        {"RTM", 0x06c3, 2, 38},
        {"LINK.L A7", 0x480f, 3, 20},   {"EXTB.L", 0x49c0, 3, 20},     {"CALLM (d16,A0)", 0x06e8, 2, 38},
        {"BKPT #3", 0x484b, 1, 34},     {"BKPT #3", 0x484b, 4, 20},
    };
    static int breakpoints;
    for (const missing &m : cases) {
        SCOPED_TRACE(testing::Message() << m.what << " on the " << model_names[m.type]);
        start(m.type);
        fill_vectors();
        breakpoints = 0;
        m68k_set_breakpoint_ack_callback([](unsigned) { breakpoints++; });
        code(0x1000, {m.op, 0x0000, 0x0100});
        EXPECT_EQ(step(), m.cycles);
        EXPECT_EQ(m68k_cpu.pc, handler_of(4));
        EXPECT_EQ(peek32(m68k_cpu.dar[15] + 2), 0x1000u);
        EXPECT_EQ(m68k_cpu.dar[15], m.type == 1 ? 0x7ffau : 0x7ff8u);
        EXPECT_EQ(breakpoints, 0);
    }
}

// ---------------------------------------------------------------------------
// Branches and jumps.

TEST(C68kFlowBranch, SubroutineCallsPushTheReturnAddress)
{
    start(1);
    code(0x1000, {0x6100, 0x0010});   // BSR.W +0x10
    listen_to_pc_changes();
    step();
    EXPECT_EQ(m68k_cpu.dar[15], 0x7ffcu);
    EXPECT_EQ(peek32(0x7ffc), 0x1004u);
    EXPECT_EQ(m68k_cpu.pc, 0x1012u);
    EXPECT_TRUE(pc_changes.empty());

    start(4);
    code(0x1000, {0x61ff, 0x0000, 0x0100});   // BSR.L +0x100
    listen_to_pc_changes();
    step();
    EXPECT_EQ(peek32(0x7ffc), 0x1006u);
    EXPECT_EQ(m68k_cpu.pc, 0x1102u);
    EXPECT_EQ(pc_changes, std::vector<offs_t>{0x1102});
}

// The displacement word of a branch not taken is stepped over, not fetched:
// with it in the next prefetch long, the prefetch stays where it was.
TEST(C68kFlowBranch, WordBranchNotTakenReadsNothing)
{
    start(1);
    code(0x1000, {0x4e71, 0x6600, 0x0020});   // NOP; BNE.W +0x20 with Z set
    step();
    m68k_set_ccr(4);
    run_handler();
    EXPECT_EQ(m68k_cpu.pc, 0x1006u);
    EXPECT_EQ(m68k_cpu.pref_addr, 0x1000u);
    EXPECT_EQ(m68k_icount, -2);   // the 68000's not-taken adjustment
}

// A jump or branch to itself uses up the slice: the execute call returns
// after it, having run the rest as if spent; a jump elsewhere does not, nor
// does a call to itself.
TEST(C68kFlowBranch, JumpToItselfEndsTheSlice)
{
    struct idle {
        const char *what;
        std::array<std::uint16_t, 3> words;
        int base;
    };
    const idle cases[] = {
        {"BRA.B", {0x60fe}, 10},           {"BRA.W", {0x6000, 0xfffe}, 10},
        {"JMP (d16,PC)", {0x4efa, 0xfffe}, 10}, {"JMP abs.w", {0x4ef8, 0x1000}, 10},
        {"JMP abs.l", {0x4ef9, 0x0000, 0x1000}, 12}, {"JMP (A0)", {0x4ed0}, 8},
        {"JMP (d8,A0,D0.W)", {0x4ef0, 0x0000}, 12},
    };
    for (const idle &c : cases) {
        SCOPED_TRACE(c.what);
        start(1);
        code(0x1000, {c.words[0], c.words[1], c.words[2]});
        m68k_cpu.dar[8] = 0x1000;
        EXPECT_EQ(m68k_execute(1000), 1000 + c.base);
        EXPECT_EQ(m68k_icount, -c.base);
        EXPECT_EQ(m68k_cpu.pc, 0x1000u);
    }

    start(1);
    code(0x1000, {0x4ef8, 0x1004, 0x4e71, 0x4e71});   // JMP to the next instruction, NOPs
    EXPECT_EQ(m68k_execute(12), 14);
    EXPECT_EQ(m68k_cpu.pc, 0x1006u);

    start(1);
    code(0x1000, {0x4eba, 0xfffe});   // JSR (d16,PC) to itself
    EXPECT_EQ(m68k_execute(54), 54);
    EXPECT_EQ(m68k_cpu.dar[15], 0x8000u - 12);
}

// The new PC keeps 32 bits; change-PC gets it masked to the model's bus.
TEST(C68kFlowBranch, JumpTargetsMaskedOnlyForChangePc)
{
    for (unsigned type : {1u, 4u}) {
        SCOPED_TRACE(model_names[type]);
        start(type);
        code(0x1000, {0x4ef9, 0x0100, 0x0010});   // JMP 0x01000010
        listen_to_pc_changes();
        run_handler();
        EXPECT_EQ(m68k_cpu.pc, 0x01000010u);
        EXPECT_EQ(pc_changes, std::vector<offs_t>{type == 1 ? 0x10u : 0x01000010u});
    }
}

TEST(C68kFlowFrames, AddressesAndFrames)
{
    start(1);
    code(0x1000, {0x4eaf, 0x0008});   // JSR (8,A7): the target from A7 before the push
    m68k_cpu.dar[15] = 0x1000;
    step();
    EXPECT_EQ(m68k_cpu.pc, 0x1008u);
    EXPECT_EQ(m68k_cpu.dar[15], 0xffcu);
    EXPECT_EQ(peek32(0xffc), 0x1004u);

    start(1);
    code(0x1000, {0x41fa, 0x0000});   // LEA (0,PC),A0
    step();
    EXPECT_EQ(m68k_cpu.dar[8], 0x1002u);

    start(1);
    code(0x1000, {0x4e56, 0xfff8});   // LINK.W A6,#-8
    m68k_cpu.dar[14] = 0x2000;
    m68k_cpu.dar[15] = 0x1000;
    step();
    EXPECT_EQ(peek32(0xffc), 0x2000u);
    EXPECT_EQ(m68k_cpu.dar[14], 0xffcu);
    EXPECT_EQ(m68k_cpu.dar[15], 0xff4u);

    start(1);
    code(0x1000, {0x4e57, 0xfff8});   // LINK.W A7,#-8 pushes the decremented A7
    m68k_cpu.dar[15] = 0x1000;
    step();
    EXPECT_EQ(peek32(0xffc), 0xffcu);
    EXPECT_EQ(m68k_cpu.dar[15], 0xff4u);

    start(4);
    code(0x1000, {0x4808, 0xffff, 0xfff0});   // LINK.L A0,#-16
    m68k_cpu.dar[8] = 0x2000;
    m68k_cpu.dar[15] = 0x1000;
    EXPECT_EQ(step(), 6);
    EXPECT_EQ(peek32(0xffc), 0x2000u);
    EXPECT_EQ(m68k_cpu.dar[8], 0xffcu);
    EXPECT_EQ(m68k_cpu.dar[15], 0xfecu);
    EXPECT_EQ(m68k_cpu.pc, 0x1006u);

    start(1);
    code(0x1000, {0x4e5b});   // UNLK A3
    m68k_cpu.dar[11] = 0x8100;
    poke32(0x8100, 0x12345678);
    step();
    EXPECT_EQ(m68k_cpu.dar[15], 0x8104u);
    EXPECT_EQ(m68k_cpu.dar[11], 0x12345678u);

    start(1);
    code(0x1000, {0x4e5f});   // UNLK A7: loaded, not stepped
    poke32(0x8000, 0x6000);
    step();
    EXPECT_EQ(m68k_cpu.dar[15], 0x6000u);

    start(1);
    code(0x1000, {0x4857});   // PEA (A7) pushes A7 from before the push
    step();
    EXPECT_EQ(peek32(0x7ffc), 0x8000u);
}

TEST(C68kFlowFrames, ExtbSignExtendsTheLowByte)
{
    start(4);
    code(0x1000, {0x49c1, 0x49c2});   // EXTB.L D1; EXTB.L D2
    m68k_cpu.dar[1] = 0x12345680;
    m68k_cpu.dar[2] = 0x12345600;
    m68k_set_ccr(0x13);   // X, V and C set
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(m68k_cpu.dar[1], 0xffffff80u);
    EXPECT_EQ(m68k_get_sr() & 0x1f, 0x18u);   // X kept, N set
    step();
    EXPECT_EQ(m68k_cpu.dar[2], 0u);
    EXPECT_EQ(m68k_get_sr() & 0x1f, 0x14u);
}

// Scc writes its byte once and reads nothing; the A7 byte forms step by 2
// and the address, not the register, is masked.
TEST(C68kFlowScc, OneWriteNoRead)
{
    using acc = recorder::access;
    struct write_case {
        const char *what;
        std::array<std::uint16_t, 2> words;
        acc access;
        std::uint32_t a0, a7;
    };
    const write_case cases[] = {
        {"ST (A7)+", {0x50df}, {0x8000, 1, true}, 0x01000010, 0x8002},
        {"SF -(A7)", {0x51e7}, {0x7ffe, 1, true}, 0x01000010, 0x7ffe},
        {"SNE -(A0)", {0x56e0}, {0x0f, 1, true}, 0x0100000f, 0x8000},
        {"SEQ abs.w", {0x57f8, 0x8010}, {0xff8010, 1, true}, 0x01000010, 0x8000},
    };
    for (const write_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(1);
        code(0x1000, {c.words[0], c.words[1]});
        m68k_cpu.dar[8] = 0x01000010;
        m68k_set_ccr(0x1f);
        recorder::install();
        step();
        EXPECT_EQ(recorder::accesses, std::vector<acc>{c.access});
        EXPECT_EQ(m68k_cpu.dar[8], c.a0);
        EXPECT_EQ(m68k_cpu.dar[15], c.a7);
        EXPECT_EQ(m68k_get_sr() & 0x1f, 0x1fu);
    }
}

// ---------------------------------------------------------------------------
// Traps.

TEST(C68kFlowTrap, TrapFifteenOnThe68010)
{
    start(2);
    code(0x1000, {0x4e4f});
    m68k_cpu.vbr = 0x10000;
    poke32(0x100bc, 0x4000);
    m68k_set_ccr(0);
    EXPECT_EQ(step(), 4 + 38);
    EXPECT_EQ(m68k_cpu.pc, 0x4000u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x7ff8u);
    EXPECT_EQ(peek16(0x7ff8), 0x2700u);
    EXPECT_EQ(peek32(0x7ffa), 0x1002u);
    EXPECT_EQ(peek16(0x7ffe), 0x00bcu);
}

// From user state the frame goes to the MSP when M is set, else the ISP; the
// stacked SR shows the state before the trap.
TEST(C68kFlowTrap, UserTrapOnThe68020PicksTheStackByM)
{
    for (std::uint32_t sr : {0x1000u, 0x0000u}) {
        SCOPED_TRACE(sr);
        start(4);
        fill_vectors();
        code(0x1000, {0x4e40});
        m68k_set_sr(sr);
        m68k_set_reg(C68K_REG_MSP, 0x6000);
        m68k_set_reg(C68K_REG_ISP, 0x7000);
        step();
        const std::uint32_t sp = sr ? 0x6000 - 8 : 0x7000 - 8;
        EXPECT_EQ(m68k_cpu.dar[15], sp);
        EXPECT_EQ(peek16(sp), sr);
        EXPECT_EQ(peek32(sp + 2), 0x1002u);
        EXPECT_EQ(peek16(sp + 6), 0x0080u);
        EXPECT_EQ(m68k_cpu.pc, handler_of(32));
    }
}

// TRAPcc steps over its operand unread and, when the condition holds,
// stacks a format-2 frame returning past the operand.
TEST(C68kFlowTrap, TrapccOnThe68020)
{
    struct trapcc_case {
        const char *what;
        std::array<std::uint16_t, 3> words;
        std::uint32_t ccr;
        bool taken;
        int cycles;
        std::uint32_t next;
    };
    const trapcc_case cases[] = {
        {"TRAPHI.W, C and Z clear", {0x52fa, 0x1234}, 0x00, true, 6 + 20, 0x1004},
        {"TRAPHI.W, C set", {0x52fa, 0x1234}, 0x01, false, 6, 0x1004},
        {"TRAPT.L", {0x50fb, 0x1234, 0x5678}, 0x00, true, 8 + 20, 0x1006},
        {"TRAPF.L", {0x51fb, 0x1234, 0x5678}, 0x1f, false, 8, 0x1006},
        {"TRAPEQ, Z set", {0x57fc}, 0x04, true, 4 + 20, 0x1002},
        {"TRAPVS.W, V clear", {0x59fa, 0x0000}, 0x1d, false, 6, 0x1004},
    };
    for (const trapcc_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(4);
        fill_vectors();
        code(0x1000, {c.words[0], c.words[1], c.words[2]});
        m68k_set_ccr(c.ccr);
        recorder::install();
        EXPECT_EQ(step(), c.cycles);
        if (!c.taken) {
            EXPECT_EQ(m68k_cpu.pc, c.next);
            EXPECT_TRUE(recorder::accesses.empty());
            continue;
        }
        EXPECT_EQ(m68k_cpu.pc, handler_of(7));
        EXPECT_EQ(m68k_cpu.dar[15], 0x8000u - 12);
        EXPECT_EQ(peek16(0x7ff4), 0x2700u | c.ccr);
        EXPECT_EQ(peek32(0x7ff6), c.next);
        EXPECT_EQ(peek16(0x7ffa), 0x201cu);
        EXPECT_EQ(peek32(0x7ffc), 0x1000u);
    }
}

// ---------------------------------------------------------------------------
// Returns.

TEST(C68kFlowReturn, RtrLoadsTheCcrOnly)
{
    start(1);
    code(0x1000, {0x4e77});
    m68k_cpu.dar[15] = 0x7000;
    poke16(0x7000, 0xff15);
    poke32(0x7002, 0x2000);
    step();
    EXPECT_EQ(m68k_get_sr(), 0x2715u);   // X, Z, C; mask and S as they were
    EXPECT_EQ(m68k_cpu.pc, 0x2000u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x7006u);
}

TEST(C68kFlowReturn, RtdAddsItsDisplacement)
{
    start(2);
    code(0x1000, {0x4e74, 0xfff0});   // RTD #-16
    poke32(0x8000, 0x2000);
    EXPECT_EQ(step(), 16);
    EXPECT_EQ(m68k_cpu.dar[15], 0x7ff4u);
    EXPECT_EQ(m68k_cpu.pc, 0x2000u);
}

TEST(C68kFlowReturn, RtmAndCallmStepOverTheirWords)
{
    struct step_case {
        const char *what;
        unsigned type;
        std::array<std::uint16_t, 4> words;
        int cycles;
        std::uint32_t pc;
    };
    const step_case cases[] = {
        {"RTM D3", 3, {0x06c3}, 19, 0x1002},
        {"CALLM #0,(A0)", 4, {0x06d0, 0x0000}, 64, 0x1004},
        {"CALLM #0,abs.L", 3, {0x06f9, 0x0000, 0x0001, 0x2000}, 64, 0x1008},
        {"CALLM #0,(d8,A0,D1.W)", 4, {0x06f0, 0x0000, 0x1004}, 67, 0x1006},
        {"CALLM #0,(d16,PC)", 4, {0x06fa, 0x0000, 0x0010}, 65, 0x1006},
    };
    for (const step_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.type);
        code(0x1000, {c.words[0], c.words[1], c.words[2], c.words[3]});
        for (int i = 0; i < 15; i++) m68k_cpu.dar[i] = 0x100 * std::uint32_t(i + 1);
        const m68k_cpu_state before = m68k_cpu;
        const std::uint32_t sr = m68k_get_sr();
        recorder::install();
        EXPECT_EQ(step(), c.cycles);
        EXPECT_EQ(m68k_cpu.pc, c.pc);
        EXPECT_TRUE(recorder::accesses.empty());
        for (int i = 0; i < 16; i++) EXPECT_EQ(m68k_cpu.dar[i], before.dar[i]) << i;
        EXPECT_EQ(m68k_get_sr(), sr);
    }
}

// A format-1 frame whose SR selects the master stack: the next frame is
// popped there and its SR decides the stack that remains. The throwaway
// frame's SR (mask 0) does not let the pending level in; the final one
// (mask 7) keeps it out.
TEST(C68kFlowRte, ThrowawayFrameThenFormatZero)
{
    start(4);
    fill_vectors();
    code(0x1000, {0x4e73});
    m68k_set_int_level(3);
    m68k_set_reg(C68K_REG_USP, 0x5000);
    m68k_cpu.dar[15] = 0x7ff8;   // the ISP
    poke16(0x7ff8, 0x3000);      // S and M
    poke32(0x7ffa, 0xdead0000);
    poke16(0x7ffe, 0x1064);
    m68k_set_reg(C68K_REG_MSP, 0x5ff8);
    poke16(0x5ff8, 0x0711);      // user state, mask 7, X and C
    poke32(0x5ffa, 0x2000);
    poke16(0x5ffe, 0x0000);
    step();
    EXPECT_EQ(m68k_cpu.pc, 0x2000u);
    EXPECT_EQ(m68k_get_sr(), 0x0711u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x5000u);
    EXPECT_EQ(m68k_get_reg(nullptr, C68K_REG_ISP), 0x8000u);
    EXPECT_EQ(m68k_get_reg(nullptr, C68K_REG_MSP), 0x6000u);
}

// A chain of throwaway frames without end (every word of memory reads
// 0x1000: format 1, its SR the user state with M set): the chain is
// bounded, and past it the RTE takes the format error on the master stack
// that SR selects, returning past the RTE; the slice returns. The alarm
// turns a loop that never ends into a failed run.
TEST(C68kFlowRte, EndlessThrowawayChainEndsInTheFormatError)
{
    for (unsigned type : {3u, 4u}) {
        SCOPED_TRACE(type);
        start(type);
        for (offs_t a = 0; a < flatmem::size; a += 2) poke16(a, 0x1000);
        code(0x1000, {0x4e73});
        m68k_set_reg(C68K_REG_PC, 0x1000);
        m68k_set_reg(C68K_REG_MSP, 0x9000);
        alarm(20);
        step();
        alarm(0);
        EXPECT_EQ(m68k_cpu.pc, 0x10001000u);   // the format error's vector
        EXPECT_EQ(m68k_get_sr() & 0x3000, 0x3000u);
        EXPECT_EQ(m68k_cpu.dar[15], 0x8ff8u);
        EXPECT_EQ(peek32(0x8ffa), 0x1002u);
        EXPECT_EQ(peek16(0x8ffe), 0x0038u);
    }
}

TEST(C68kFlowRte, FormatTwoPopsTwelveBytes)
{
    start(3);
    code(0x1000, {0x4e73});
    m68k_cpu.dar[15] = 0x7000;
    poke16(0x7000, 0x2004);
    poke32(0x7002, 0x2000);
    poke16(0x7006, 0x201c);
    step();
    EXPECT_EQ(m68k_cpu.dar[15], 0x700cu);
    EXPECT_EQ(m68k_get_sr(), 0x2004u);
    EXPECT_EQ(m68k_cpu.pc, 0x2000u);
}

// Format 2 on the 68010 is a format error: vector 14 on the stack as it
// stands, returning past the RTE, at 4 cycles in all.
TEST(C68kFlowRte, FormatErrorOnThe68010)
{
    start(2);
    fill_vectors();
    code(0x1000, {0x4e73});
    m68k_cpu.dar[15] = 0x7ff8;
    poke16(0x7ff8, 0x2000);
    poke32(0x7ffa, 0x2000);
    poke16(0x7ffe, 0x2000);
    m68k_set_ccr(0);
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(m68k_cpu.pc, handler_of(14));
    EXPECT_EQ(m68k_cpu.dar[15], 0x7ff0u);
    EXPECT_EQ(peek16(0x7ff0), 0x2700u);
    EXPECT_EQ(peek32(0x7ff2), 0x1002u);
    EXPECT_EQ(peek16(0x7ff6), 0x0038u);
}

// The SR is loaded last: a pending level above the new mask is entered
// before the next instruction, returning to the popped PC.
TEST(C68kFlowRte, LoweredMaskTakesThePendingInterrupt)
{
    start(1);
    fill_vectors();
    code(0x1000, {0x4e73});
    m68k_set_int_level(3);
    m68k_cpu.dar[15] = 0x7ffa;
    poke16(0x7ffa, 0x2000);
    poke32(0x7ffc, 0x2000);
    step();
    EXPECT_EQ(m68k_cpu.pc, handler_of(27));
    EXPECT_EQ(m68k_cpu.int_mask, 0x300u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x7ffau);
    EXPECT_EQ(peek16(0x7ffa), 0x2000u);
    EXPECT_EQ(peek32(0x7ffc), 0x2000u);
}

// ---------------------------------------------------------------------------
// Processor control.

TEST(C68kFlowControl, StopTakesAnInterruptAboveTheNewMask)
{
    start(1);
    fill_vectors();
    code(0x1000, {0x4e72, 0x2000});   // STOP #0x2000
    m68k_set_int_level(3);
    run_handler();
    EXPECT_EQ(m68k_cpu.stopped, 0u);
    EXPECT_EQ(m68k_cpu.pc, handler_of(27));
    EXPECT_EQ(peek16(0x7ffa), 0x2000u);
    EXPECT_EQ(peek32(0x7ffc), 0x1004u);
    EXPECT_EQ(m68k_cpu.int_cycles, 44u);
    EXPECT_EQ(m68k_icount, 0);
}

TEST(C68kFlowControl, StopWithNothingPendingStaysStopped)
{
    start(1);
    code(0x1000, {0x4e72, 0x2700});
    m68k_execute(100);
    EXPECT_EQ(m68k_cpu.stopped, 1u);
    EXPECT_EQ(m68k_icount, -4);
    EXPECT_EQ(m68k_cpu.pc, 0x1004u);
    EXPECT_EQ(m68k_execute(500), 500);
    EXPECT_EQ(m68k_cpu.pc, 0x1004u);
}

// The SR bits a model lacks are dropped; on the 68020 models M selects the
// master stack.
TEST(C68kFlowControl, StopLoadsTheModelsSr)
{
    const std::uint32_t sr[5] = {0, 0xa71f, 0xa71f, 0xf71f, 0xf71f};
    for (unsigned type = 1; type <= 4; type++) {
        SCOPED_TRACE(model_names[type]);
        start(type);
        code(0x1000, {0x4e72, 0xffff});
        m68k_set_reg(C68K_REG_MSP, 0x6000);
        step();
        EXPECT_EQ(m68k_get_sr(), sr[type]);
        EXPECT_EQ(m68k_cpu.dar[15], type >= 3 ? 0x6000u : 0x8000u);
    }
}

// In user state STOP, RESET and RTE are privilege violations that stack the
// opcode's address and consume nothing after the opcode word.
TEST(C68kFlowControl, PrivilegedInUserState)
{
    const int cycles[5] = {0, 34, 38, 34, 34};
    for (std::uint16_t op : {std::uint16_t(0x4e72), std::uint16_t(0x4e70), std::uint16_t(0x4e73)})
        for (unsigned type = 1; type <= 4; type++) {
            SCOPED_TRACE(testing::Message() << std::hex << op << " on the " << model_names[type]);
            start(type);
            fill_vectors();
            code(0x1000, {op, 0x2000});
            m68k_set_sr(0x0000);
            EXPECT_EQ(step(), cycles[type]);
            EXPECT_EQ(m68k_cpu.pc, handler_of(8));
            EXPECT_EQ(peek32(m68k_cpu.dar[15] + 2), 0x1000u);
            EXPECT_EQ(m68k_cpu.stopped, 0u);
        }
}

// ---------------------------------------------------------------------------
// The 68020 oracle: long branches, DBcc, Scc, EXTB.L, LINK.L and the TRAPcc
// forms whose condition does not hold, run under the reference emulator and
// on this core from the same inputs.

using c68k_oracle::input;
using c68k_oracle::rng;

// Whether condition cc (0 T ... 15 LE) holds for a CCR value.
bool holds(unsigned cc, std::uint32_t ccr)
{
    const bool c = ccr & 1, v = ccr & 2, z = ccr & 4, n = ccr & 8;
    const bool lt = n != v;
    switch (cc) {
    case 0: return true;
    case 1: return false;
    case 2: return !c && !z;
    case 3: return c || z;
    case 4: return !c;
    case 5: return c;
    case 6: return !z;
    case 7: return z;
    case 8: return !v;
    case 9: return v;
    case 10: return !n;
    case 11: return n;
    case 12: return !lt;
    case 13: return lt;
    case 14: return !lt && !z;
    default: return lt || z;
    }
}

// A TRAPcc case must not trap: a CCR under which its condition fails.
template <unsigned CC> void condition_fails(input &in, rng &r)
{
    while (holds(CC, in.ccr)) in.ccr = r.below(32);
}

// A counter low word of at most 19 under a random upper word.
void short_count(input &in, rng &r) { in.d[1] = (r.u32() << 16) | r.below(20); }

void small_index(input &in, rng &r) { in.d[1] = (r.u32() << 16) | r.below(16); }

c68k_oracle::table flow_table()
{
    static const char *const cc[16] = {"t", "f", "hi", "ls", "cc", "cs", "ne", "eq",
                                       "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};
    static const c68k_oracle::maker fails[16] = {
        nullptr,              condition_fails<1>,  condition_fails<2>,  condition_fails<3>,
        condition_fails<4>,   condition_fails<5>,  condition_fails<6>,  condition_fails<7>,
        condition_fails<8>,   condition_fails<9>,  condition_fails<10>, condition_fails<11>,
        condition_fails<12>,  condition_fails<13>, condition_fails<14>, condition_fails<15>,
    };
    // The case names, kept for the table's lifetime.
    static std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 16; i++) {
            const std::string c = cc[i];
            v.push_back("b" + c + "_l");
            v.push_back("db" + c);
            v.push_back("s" + c + "_dreg");
            v.push_back("trap" + c);
            v.push_back("trap" + c + "_w");
            v.push_back("trap" + c + "_l");
        }
        return v;
    }();
    c68k_oracle::table t{"flow",
                         {},
                         {{"link_l_a7", 0, 0, true, nullptr,
                           "LINK on A7 pushes the decremented A7, as the single-step data of the 68000 records; "
                           "the emulator pushes A7 from before the instruction"}}};
    for (int i = 0; i < 16; i++) {
        const std::string *n = &names[std::size_t(6 * i)];
        if (i >= 2) t.cases.push_back({n[0].c_str(), 60});
        t.cases.push_back({n[1].c_str(), 60});
        t.cases.push_back({n[2].c_str(), 40});
        if (i >= 1)
            for (int k = 3; k < 6; k++) t.cases.push_back({n[k].c_str(), 20, fails[i]});
    }
    const c68k_oracle::case_row others[] = {
        {"bra_l_back", 10},       {"bsr_l", 20},          {"dbf_loop", 60, short_count},
        {"dbeq_loop", 60, short_count}, {"shi_postinc", 40}, {"sne_predec_a7", 40},
        {"slt_postinc_a7", 40},   {"sgt_disp", 40},       {"sle_index", 40, small_index},
        {"extb_l", 100},          {"link_l", 40},         {"link_l_a7", 40},
        {"link_l_unlk", 40},
    };
    t.cases.insert(t.cases.end(), std::begin(others), std::end(others));
    return t;
}

TEST(C68kOracle, Flow) { c68k_oracle::run(flow_table()); }

}   // namespace
