// AND, OR, EOR and their immediates, TST, TAS, MOVE to and from SR and CCR,
// MOVE USP: the rows as listed, flags and kept bits, the order and count of
// data accesses, the status register per model (mask, stack switch,
// interrupt check), the privilege and model gates, TAS's write-back, and the
// public single-step data.
#include "cpu/m68000/c68k/conformance.h"
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/c68k/rows.h"
#include "cpu/m68000/m68kops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using c68k_rig::code;
using c68k_rig::recorder;
using c68k_rig::start;
using c68k_rig::step;
using flatmem::peek8;
using flatmem::peek16;
using flatmem::peek32;
using flatmem::poke8;
using flatmem::poke16;
using flatmem::poke32;

C68K_CONFORMANCE_TEST(C68kLogic, "AND.b", "AND.w", "AND.l", "ANDItoCCR", "ANDItoSR", "EOR.b", "EOR.w", "EOR.l",
                      "EORItoCCR", "EORItoSR", "OR.b", "OR.w", "OR.l", "ORItoCCR", "ORItoSR", "TST.b", "TST.w",
                      "TST.l", "TAS", "MOVEfromSR", "MOVEtoSR", "MOVEtoCCR", "MOVEfromUSP", "MOVEtoUSP");

constexpr int A0 = 8, A1 = 9, A6 = 14, A7 = 15;

using c68k_rows::listed_row;

// Rows as the instruction tables give them, some of every family and rule.
const listed_row listed_rows[] = {
    {"and_b_to_reg_disp", 0xf1f8, 0xc028, 12, 12, 7},      {"and_b_to_reg_postinc_a7", 0xf1ff, 0xc01f, 8, 8, 6},
    {"and_w_to_reg_imm", 0xf1ff, 0xc07c, 10, 8, 4},        {"and_l_to_reg_imm", 0xf1ff, 0xc0bc, 16, 14, 6},
    {"and_l_to_reg_dreg", 0xf1f8, 0xc080, 6, 6, 2},        {"and_l_to_reg_predec", 0xf1f8, 0xc0a0, 16, 16, 7},
    {"and_l_to_reg_pcindex", 0xf1ff, 0xc0bb, 20, 20, 9},   {"and_w_to_ea_predec", 0xf1f8, 0xc160, 14, 14, 9},
    {"and_l_to_ea_predec", 0xf1f8, 0xc1a0, 22, 22, 9},     {"and_l_to_ea_absl", 0xf1ff, 0xc1b9, 28, 28, 8},
    {"and_b_to_ea_predec_a7", 0xf1ff, 0xc127, 14, 14, 9},  {"andi_l_dreg", 0xfff8, 0x0280, 14, 14, 2},
    {"andi_l_index", 0xfff8, 0x02b0, 34, 34, 11},          {"andi_b_postinc_a7", 0xffff, 0x021f, 16, 16, 8},
    {"andi_to_ccr", 0xffff, 0x023c, 20, 16, 12},           {"andi_to_sr", 0xffff, 0x027c, 20, 16, 12},
    {"eor_b_dreg", 0xf1f8, 0xb100, 4, 4, 2},               {"eor_l_dreg", 0xf1f8, 0xb180, 8, 6, 2},
    {"eor_b_predec_a7", 0xf1ff, 0xb127, 14, 14, 9},        {"eor_l_absl", 0xf1ff, 0xb1b9, 28, 28, 8},
    {"eor_w_index", 0xf1f8, 0xb170, 18, 18, 11},           {"eori_l_dreg", 0xfff8, 0x0a80, 16, 14, 2},
    {"eori_w_absl", 0xffff, 0x0a79, 24, 24, 8},            {"eori_b_predec_a7", 0xffff, 0x0a27, 18, 18, 9},
    {"eori_to_ccr", 0xffff, 0x0a3c, 20, 16, 12},           {"eori_to_sr", 0xffff, 0x0a7c, 20, 16, 12},
    {"or_b_to_reg_pcdisp", 0xf1ff, 0x803a, 12, 12, 7},     {"or_l_to_ea_index", 0xf1f8, 0x81b0, 26, 26, 11},
    {"ori_b_predec_a7", 0xffff, 0x0027, 18, 18, 9},        {"ori_l_absl", 0xffff, 0x00b9, 36, 36, 8},
    {"ori_to_ccr", 0xffff, 0x003c, 20, 16, 12},            {"ori_to_sr", 0xffff, 0x007c, 20, 16, 12},
    {"tst_l_dreg", 0xfff8, 0x4a80, 4, 4, 2},               {"tst_w_areg", 0xfff8, 0x4a48, 0, 0, 2},
    {"tst_l_absl", 0xffff, 0x4ab9, 20, 20, 6},             {"tst_l_pcindex", 0xffff, 0x4abb, 0, 0, 9},
    {"tst_b_imm", 0xffff, 0x4a3c, 0, 0, 6},                {"tst_b_predec_a7", 0xffff, 0x4a27, 10, 10, 7},
    {"tas_predec_a7", 0xffff, 0x4ae7, 20, 20, 17},         {"tas_absl", 0xffff, 0x4af9, 26, 26, 16},
    {"move_from_sr_dreg", 0xfff8, 0x40c0, 6, 4, 8},        {"move_from_sr_absl", 0xffff, 0x40f9, 20, 20, 12},
    {"move_from_ccr_dreg", 0xfff8, 0x42c0, 0, 4, 4},       {"move_from_ccr_index", 0xfff8, 0x42f0, 0, 18, 11},
    {"move_to_ccr_imm", 0xffff, 0x44fc, 16, 16, 6},        {"move_to_ccr_disp", 0xfff8, 0x44e8, 20, 20, 9},
    {"move_to_sr_imm", 0xffff, 0x46fc, 16, 16, 10},        {"move_to_sr_pcindex", 0xffff, 0x46fb, 22, 22, 15},
    {"move_to_usp", 0xfff8, 0x4e60, 4, 6, 2},              {"move_from_usp", 0xfff8, 0x4e68, 4, 6, 2},
};

TEST(C68kLogicRows, AsListed)
{
    start(1);
    c68k_rows::expect_as_listed(listed_rows);
    // The A7 byte forms replace the general handler for register 7 only.
    EXPECT_STREQ(m68k_handler_name(0xc01e), "m68k_insn_and_b_to_reg_postinc");
    EXPECT_STREQ(m68k_handler_name(0xc11f), "m68k_insn_and_b_to_ea_postinc_a7");
    EXPECT_STREQ(m68k_handler_name(0x0027), "m68k_insn_ori_b_predec_a7");
    EXPECT_STREQ(m68k_handler_name(0x0026), "m68k_insn_ori_b_predec");
    // Forms the instructions do not have stay illegal: OR.W A0,D0, ORI.L to
    // #imm, EORI.L to #imm, ANDI.B to A0, OR.B D0,(d16,PC), TST.B A0, TAS A0,
    // TAS (d16,PC), MOVE SR,A0, MOVE A0,CCR, mode 7 register 5.
    for (unsigned op : {0x8048u, 0x00bcu, 0x0abcu, 0x0208u, 0x813au, 0x4a08u, 0x4ac8u, 0x4afau, 0x40c8u, 0x44c8u,
                        0x4a3du})
        EXPECT_EQ(m68k_jump_table[op], m68k_insn_illegal) << std::hex << op;
    EXPECT_STREQ(m68k_handler_name(0x4afc), "m68k_insn_illegal");   // ILLEGAL, not TAS #imm
}

// ---------------------------------------------------------------------------
// Behaviour: one instruction at 0x1000 with registers and CCR set, then its
// effects. The system byte stays 0x27 for everything here.

struct reg_value {
    int reg;   // 0-7 D0-D7, 8-15 A0-A7
    std::uint32_t value;
};

struct logic_case {
    const char *what;
    std::vector<std::uint16_t> code;
    std::vector<reg_value> before;
    std::uint32_t ccr_before;
    std::vector<reg_value> after;
    std::uint32_t ccr_after;
    std::uint32_t pc_after = 0;
    unsigned type = 1;
};

void run_flag_cases(const std::vector<logic_case> &cases)
{
    for (const logic_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.type);
        std::uint32_t at = 0x1000;
        for (std::uint16_t w : c.code) poke16(at, w), at += 2;
        m68k_set_ccr(c.ccr_before);
        for (const reg_value &r : c.before) m68k_cpu.dar[r.reg] = r.value;
        step();
        for (const reg_value &r : c.after) EXPECT_EQ(m68k_cpu.dar[r.reg], r.value) << "register " << r.reg;
        EXPECT_EQ(m68k_get_sr(), 0x2700u | c.ccr_after);
        if (c.pc_after) {
            EXPECT_EQ(m68k_cpu.pc, c.pc_after);
        }
    }
}

// CCR bits: X 0x10, N 8, Z 4, V 2, C 1.
TEST(C68kLogic, FlagsAndKeptBits)
{
    run_flag_cases({
        {"AND.B D1,D0 giving 0x80: N, V and C cleared, X kept", {0xc001}, {{0, 0x123456ff}, {1, 0x80}}, 0x13,
         {{0, 0x12345680}}, 0x18},
        {"AND.B with D1's upper bits clear keeps D0's", {0xc001}, {{0, 0xffffffff}, {1, 0x0f}}, 0x00,
         {{0, 0xffffff0f}}, 0x00},
        {"ANDI.B #0x0F,D0", {0x0200, 0x000f}, {{0, 0x12345678}}, 0x1f, {{0, 0x12345608}}, 0x10, 0x1004},
        {"EORI.B uses the low byte of the word 0xA5F0", {0x0a00, 0xa5f0}, {{0, 0x12345678}}, 0x00,
         {{0, 0x12345688}}, 0x08, 0x1004},
        {"EORI.W #0xFFFF,D3 keeps the upper word", {0x0a43, 0xffff}, {{3, 0x12340f0f}}, 0x00, {{3, 0x1234f0f0}},
         0x08},
        {"EOR.B D1,D0", {0xb300}, {{0, 0x123456ff}, {1, 0x0f}}, 0x10, {{0, 0x123456f0}}, 0x18},
        {"EOR.L D0,D0 sets Z", {0xb180}, {{0, 0x89abcdef}}, 0x0b, {{0, 0}}, 0x04},
        {"OR.L giving 0x80000000", {0x8081}, {{0, 0}, {1, 0x80000000}}, 0x03, {{0, 0x80000000}}, 0x08},
        {"OR.W giving zero keeps the upper word", {0x8041}, {{0, 0xabcd0000}, {1, 0x12340000}}, 0x1b,
         {{0, 0xabcd0000}}, 0x14},
        {"ORI.L moves the PC by 6", {0x0082, 0x0001, 0x0000}, {{2, 0x00000001}}, 0x00, {{2, 0x00010001}}, 0x00,
         0x1006},
        {"OR.B #imm,D0 ignores the high byte", {0x803c, 0xff01}, {{0, 0x10}}, 0x00, {{0, 0x11}}, 0x00, 0x1004},
        {"TST.B D0", {0x4a00}, {{0, 0x12345680}}, 0x17, {{0, 0x12345680}}, 0x18},
        {"TST.W D0 counts the low word only", {0x4a40}, {{0, 0xffff0000}}, 0x1b, {}, 0x14},
        {"TST.L D0", {0x4a80}, {{0, 0x80000000}}, 0x00, {}, 0x08},
        {"TAS D0 keeps bits 8-31", {0x4ac0}, {{0, 0x12345601}}, 0x0f, {{0, 0x12345681}}, 0x00},
        {"ANDI #0,CCR clears all five", {0x023c, 0x0000}, {}, 0x1f, {}, 0x00, 0x1004},
        {"ANDI #0xFF1B,CCR", {0x023c, 0xff1b}, {}, 0x1f, {}, 0x1b},
        {"EORI #4,CCR toggles Z only", {0x0a3c, 0x0004}, {}, 0x1b, {}, 0x1f},
        {"EORI #0x0100,CCR changes nothing", {0x0a3c, 0x0100}, {}, 0x0a, {}, 0x0a},
        {"EORI #0x1F,CCR inverts all five", {0x0a3c, 0x001f}, {}, 0x0a, {}, 0x15},
        {"ORI #0xFF00,CCR changes nothing", {0x003c, 0xff00}, {}, 0x00, {}, 0x00},
        {"ORI #4,CCR sets Z only", {0x003c, 0x0004}, {}, 0x0b, {}, 0x0f},
        {"MOVE #0xFF00,CCR clears all five", {0x44fc, 0xff00}, {}, 0x1f, {}, 0x00, 0x1004},
        {"MOVE SR,D3 keeps the upper word", {0x40c3}, {{3, 0xffffffff}}, 0x15, {{3, 0xffff2715}}, 0x15},
        {"MOVE CCR,D3 keeps the upper word, clears bits 5-15", {0x42c3}, {{3, 0xffffffff}}, 0x15,
         {{3, 0xffff0015}}, 0x15, 0x1002, 2},
    });
}

struct access_case {
    const char *what;
    std::vector<std::uint16_t> code;
    std::vector<reg_value> before;
    std::vector<reg_value> after;
    std::vector<recorder::access> accesses;   // data accesses in order
    std::uint32_t pc_after = 0;
    unsigned type = 1;
};

void run_access_cases(const std::vector<access_case> &cases)
{
    for (const access_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.type);
        std::uint32_t at = 0x1000;
        for (std::uint16_t w : c.code) poke16(at, w), at += 2;
        for (const reg_value &r : c.before) m68k_cpu.dar[r.reg] = r.value;
        recorder::install();
        step();
        for (const reg_value &r : c.after) EXPECT_EQ(m68k_cpu.dar[r.reg], r.value) << "register " << r.reg;
        EXPECT_EQ(recorder::accesses, c.accesses);
        if (c.pc_after) {
            EXPECT_EQ(m68k_cpu.pc, c.pc_after);
        }
    }
}

// Memory destinations: one address formed, one read, one write; register
// steps by size (2 for a byte on A7); the immediate before the destination's
// extension words; the address masked, the register not.
TEST(C68kLogic, OperandAccesses)
{
    run_access_cases({
        {"AND.L D0,(A0)+", {0xc198}, {{A0, 0x2000}}, {{A0, 0x2004}}, {{0x2000, 4, false}, {0x2000, 4, true}}},
        {"OR.W D0,-(A6)", {0x8166}, {{A6, 0x2000}}, {{A6, 0x1ffe}}, {{0x1ffe, 2, false}, {0x1ffe, 2, true}}},
        {"EOR.B D0,(A1)+ steps by 1", {0xb119}, {{A1, 0x2000}}, {{A1, 0x2001}}, {{0x2000, 1, false}, {0x2000, 1, true}}},
        {"AND.B D0,(A7)+ steps by 2", {0xc11f}, {{A7, 0x2000}}, {{A7, 0x2002}}, {{0x2000, 1, false}, {0x2000, 1, true}}},
        {"OR.B (A7)+,D0 steps by 2", {0x801f}, {{A7, 0x2000}}, {{A7, 0x2002}}, {{0x2000, 1, false}}},
        {"ANDI.B #1,-(A7) steps by 2", {0x0227, 0x0001}, {{A7, 0x2000}}, {{A7, 0x1ffe}},
         {{0x1ffe, 1, false}, {0x1ffe, 1, true}}},
        {"EORI.B #1,(A7)+ steps by 2", {0x0a1f, 0x0001}, {{A7, 0x2000}}, {{A7, 0x2002}},
         {{0x2000, 1, false}, {0x2000, 1, true}}},
        {"ORI.W #0x00FF,(8,A0): the immediate, then the displacement", {0x0068, 0x00ff, 0x0008}, {{A0, 0x2000}},
         {{A0, 0x2000}}, {{0x2008, 2, false}, {0x2008, 2, true}}, 0x1006},
        {"ANDI.L #imm,abs.W: the long immediate first", {0x02b8, 0x0000, 0x00ff, 0x3000}, {}, {},
         {{0x3000, 4, false}, {0x3000, 4, true}}, 0x1008},
        {"OR.B D0,(A0) through the 24-bit mask of the 68EC020", {0x8110}, {{A0, 0x01000010}}, {{A0, 0x01000010}},
         {{0x000010, 1, false}, {0x000010, 1, true}}, 0, 3},
        {"TST.L (A0)+", {0x4a98}, {{A0, 0x2000}}, {{A0, 0x2004}}, {{0x2000, 4, false}}},
        {"TST.B (A7)+ steps by 2", {0x4a1f}, {{A7, 0x2000}}, {{A7, 0x2002}}, {{0x2000, 1, false}}},
        {"TST.B (A6)+ steps by 1", {0x4a1e}, {{A6, 0x2000}}, {{A6, 0x2001}}, {{0x2000, 1, false}}},
        {"TST.W -(A6)", {0x4a66}, {{A6, 0x2000}}, {{A6, 0x1ffe}}, {{0x1ffe, 2, false}}},
        {"TAS (A7)+ steps by 2", {0x4adf}, {{A7, 0x2000}}, {{A7, 0x2002}}, {{0x2000, 1, false}, {0x2000, 1, true}}},
        {"TAS -(A7) steps by 2", {0x4ae7}, {{A7, 0x2000}}, {{A7, 0x1ffe}}, {{0x1ffe, 1, false}, {0x1ffe, 1, true}}},
        {"TAS (A0) through the 24-bit mask", {0x4ad0}, {{A0, 0x7f000010}}, {{A0, 0x7f000010}},
         {{0x000010, 1, false}, {0x000010, 1, true}}},
        {"MOVE SR,-(A7) writes without reading", {0x40e7}, {{A7, 0x2000}}, {{A7, 0x1ffe}}, {{0x1ffe, 2, true}}},
        {"MOVE (A7)+,CCR", {0x44df}, {{A7, 0x2000}}, {{A7, 0x2002}}, {{0x2000, 2, false}}},
        {"MOVE (4,A0),SR", {0x46e8, 0x0004}, {{A0, 0x2000}}, {}, {{0x2004, 2, false}}, 0x1004},
    });
}

TEST(C68kLogic, ReadModifyWriteResults)
{
    start(1);
    code(0x1000, {0xb3a8, 0x0010});   // EOR.L D1,(16,A0) with the long equal to D1
    m68k_cpu.dar[1] = 0x11112222;
    m68k_cpu.dar[A0] = 0x2000;
    poke32(0x2010, 0x11112222);
    step();
    EXPECT_EQ(peek32(0x2010), 0u);
    EXPECT_EQ(m68k_get_sr() & 0x1f, 0x04u);

    // TAS writes the byte back with bit 7 set, also when it was set already.
    for (std::uint8_t byte : {std::uint8_t(0x00), std::uint8_t(0x80)}) {
        SCOPED_TRACE(int(byte));
        start(1);
        code(0x1000, {0x4ad0});
        m68k_cpu.dar[A0] = 0x2000;
        poke8(0x2000, byte);
        recorder::install();
        step();
        EXPECT_EQ(peek8(0x2000), 0x80u);
        EXPECT_EQ(recorder::accesses.size(), 2u);
        EXPECT_EQ(m68k_get_sr() & 0x1f, byte ? 0x08u : 0x04u);
    }
}

// ---------------------------------------------------------------------------
// The status register: the model's mask, the stack switch, the interrupt check.

// A bench whose vectors all point at 0x2000 + 4 * v; ISP 0x8000, MSP 0x6000,
// USP 0x4000.
void boot(unsigned type)
{
    start(type);
    for (unsigned v = 2; v < 64; v++) poke32(4 * v, 0x2000 + 4 * v);
    m68k_cpu.sp[6] = 0x6000;
    m68k_cpu.sp[0] = 0x4000;
}

TEST(C68kLogicSr, MaskAndStackByModel)
{
    // MOVE #0xFFFF,SR; MOVE SR,D0.
    struct mask_row { unsigned type; std::uint32_t sr; std::uint32_t a7; };
    for (const mask_row &r : {mask_row{1, 0xa71f, 0x8000}, mask_row{2, 0xa71f, 0x8000}, mask_row{4, 0xf71f, 0x6000}}) {
        SCOPED_TRACE(r.type);
        boot(r.type);
        code(0x1000, {0x46fc, 0xffff, 0x40c0});
        step();
        step();
        EXPECT_EQ(m68k_cpu.dar[0] & 0xffff, r.sr);
        EXPECT_EQ(m68k_cpu.dar[A7], r.a7);
        EXPECT_EQ(m68k_cpu.sp[4], 0x8000u);
    }

    // One instruction from supervisor state (M as given), then where A7 came
    // from and where the old one went.
    struct switch_row {
        const char *what;
        unsigned type;
        std::uint32_t sr_before;
        std::vector<std::uint16_t> code;
        std::uint32_t sr_after, a7, slot, slot_value;
    };
    const switch_row rows[] = {
        {"ORI #0x1000,SR sets M", 4, 0x2700, {0x007c, 0x1000}, 0x3700, 0x6000, 4, 0x8000},
        {"ORI #0x1000,SR has no M to set", 1, 0x2700, {0x007c, 0x1000}, 0x2700, 0x8000, 4, 0x8000},
        {"EORI #0x5000,SR has no T0 or M", 1, 0x2700, {0x0a7c, 0x5000}, 0x2700, 0x8000, 4, 0x8000},
        {"EORI #0x5000,SR sets T0 and M", 4, 0x2700, {0x0a7c, 0x5000}, 0x7700, 0x6000, 4, 0x8000},
        {"EORI #0x2000,SR leaves for the USP", 1, 0x2700, {0x0a7c, 0x2000}, 0x0700, 0x4000, 4, 0x8000},
        {"ANDI #0xDFFF,SR leaves for the USP", 2, 0x2700, {0x027c, 0xdfff}, 0x0700, 0x4000, 4, 0x8000},
        {"ANDI #0xCFFF,SR from the MSP", 4, 0x3700, {0x027c, 0xcfff}, 0x0700, 0x4000, 6, 0x6000},
        {"MOVE #0x2000,SR keeps A7", 1, 0x2700, {0x46fc, 0x2000}, 0x2000, 0x8000, 4, 0x8000},
        {"MOVE #0,SR leaves for the USP", 1, 0x2700, {0x46fc, 0x0000}, 0x0000, 0x4000, 4, 0x8000},
        {"MOVE (A7)+,SR keeps the stepped A7", 1, 0x2700, {0x46df}, 0x0000, 0x4000, 4, 0x8002},
        {"MOVE -(A7),SR keeps the stepped A7", 1, 0x2700, {0x46e7}, 0x0000, 0x4000, 4, 0x7ffe},
        {"MOVE A7,USP copies the SSP", 1, 0x2700, {0x4e67}, 0x2700, 0x8000, 0, 0x8000},
        {"MOVE USP,A7 replaces the live SSP", 1, 0x2700, {0x4e6f}, 0x2700, 0x4000, 0, 0x4000},
    };
    for (const switch_row &r : rows) {
        SCOPED_TRACE(r.what);
        boot(r.type);
        m68k_set_sr(r.sr_before);
        if (r.sr_before & 0x1000) m68k_cpu.dar[A7] = 0x6000, m68k_cpu.sp[4] = 0x8000;
        std::vector<std::uint16_t> words = r.code;
        std::uint32_t at = 0x1000;
        for (std::uint16_t w : words) poke16(at, w), at += 2;
        poke16(0x7ffe, 0x0000);   // the words MOVE (A7)+ and -(A7) read
        poke16(0x8000, 0x0000);
        step();
        EXPECT_EQ(m68k_get_sr(), r.sr_after);
        EXPECT_EQ(m68k_cpu.dar[A7], r.a7);
        EXPECT_EQ(m68k_cpu.sp[r.slot], r.slot_value);
        EXPECT_EQ(m68k_cpu.pc, at);
    }
}

// Lowering the mask below a pending level takes the interrupt before the
// next instruction; MOVE to CCR and a raised mask take none.
TEST(C68kLogicSr, InterruptCheck)
{
    const std::vector<std::uint16_t> lowering[] = {{0x0a7c, 0x0700}, {0x027c, 0xf8ff}, {0x46fc, 0x2000}};
    for (const auto &words : lowering) {
        SCOPED_TRACE(words[0]);
        boot(1);
        code(0x1000, {words[0], words[1]});
        m68k_set_int_level(3);   // masked by the 7 of reset
        EXPECT_EQ(m68k_cpu.pc, 0x1000u);
        step();
        EXPECT_EQ(m68k_cpu.pc, 0x2000u + 4 * 27);
        EXPECT_EQ(m68k_cpu.int_mask, 0x300u);
        EXPECT_EQ(peek32(m68k_cpu.dar[A7] + 2), 0x1004u);   // the instruction after
    }
    // A level above the mask not yet taken stays untaken by MOVE to CCR and
    // by ORI raising the mask.
    for (const std::vector<std::uint16_t> &words : {std::vector<std::uint16_t>{0x44fc, 0x0000},
                                                     std::vector<std::uint16_t>{0x007c, 0x0700}}) {
        SCOPED_TRACE(words[0]);
        boot(1);
        code(0x1000, {words[0], words[1]});
        m68k_set_sr(0x2000);
        m68k_cpu.int_level = 0x300;
        step();
        EXPECT_EQ(m68k_cpu.pc, 0x1004u);
    }
}

// ---------------------------------------------------------------------------
// Privilege and model gates: the exception before any extension word, the
// opcode's own address stacked, the exception's cycles instead of the row's.

struct trap_expect {
    unsigned vector;
    int cycles;
};

// Runs the code once from user state (USP 0x4000, ISP 0x8000) and checks the
// frame; A0 and D0 start as 0x2000 and must not change.
void expect_trap(unsigned type, const std::vector<std::uint16_t> &words, trap_expect t)
{
    boot(type);
    std::uint32_t at = 0x1000;
    for (std::uint16_t w : words) poke16(at, w), at += 2;
    m68k_set_sr(0x0015);
    m68k_cpu.dar[A0] = 0x2000;
    m68k_cpu.dar[0] = 0x2000;
    EXPECT_EQ(step(), t.cycles);
    EXPECT_EQ(m68k_cpu.pc, 0x2000u + 4 * t.vector);
    const std::uint32_t frame = type == 1 ? 6 : 8;
    EXPECT_EQ(m68k_cpu.dar[A7], 0x8000u - frame);
    EXPECT_EQ(peek16(0x8000 - frame), 0x0015u);        // the SR as it was, S clear
    EXPECT_EQ(peek32(0x8000 - frame + 2), 0x1000u);    // the opcode's own address
    if (type != 1) {
        EXPECT_EQ(peek16(0x8000 - 2), 4 * t.vector);
    }
    EXPECT_EQ(m68k_cpu.sp[0], 0x4000u);
    EXPECT_EQ(m68k_cpu.dar[A0], 0x2000u);
    EXPECT_EQ(m68k_cpu.dar[0], 0x2000u);
}

TEST(C68kLogicGates, PrivilegedFormsInUserState)
{
    const std::vector<std::uint16_t> privileged[] = {
        {0x027c, 0x2700},   // ANDI #,SR
        {0x007c, 0x2700},   // ORI #,SR
        {0x0a7c, 0x2000},   // EORI #,SR
        {0x46fc, 0x2700},   // MOVE #,SR
        {0x46d8},           // MOVE (A0)+,SR
        {0x46e8, 0x0008},   // MOVE (8,A0),SR
        {0x4e60},           // MOVE A0,USP
        {0x4e68},           // MOVE USP,A0
    };
    const int cycles[] = {34, 38, 34, 34};
    for (unsigned type = 1; type <= 4; type++)
        for (const auto &words : privileged) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(words[0]));
            expect_trap(type, words, {8, cycles[type - 1]});
        }
    // MOVE SR,D0 and MOVE SR,-(A0): privileged after the 68000.
    for (unsigned type = 2; type <= 4; type++) {
        SCOPED_TRACE(type);
        expect_trap(type, {0x40c0}, {8, cycles[type - 1]});
        expect_trap(type, {0x40e0}, {8, cycles[type - 1]});
    }
}

TEST(C68kLogicGates, ModelGates)
{
    // MOVE SR,D0 runs in user state on the 68000.
    boot(1);
    code(0x1000, {0x40c0});
    m68k_set_sr(0x0015);
    EXPECT_EQ(step(), 6);
    EXPECT_EQ(m68k_cpu.dar[0], 0x0015u);
    // MOVE CCR,D0 runs in user state on the 68010 ...
    boot(2);
    code(0x1000, {0x42c0});
    m68k_set_sr(0x0015);
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(m68k_cpu.dar[0], 0x0015u);
    EXPECT_EQ(m68k_cpu.pc, 0x1002u);
    // ... and is illegal on the 68000.
    expect_trap(1, {0x42c0}, {4, 34});
    expect_trap(1, {0x42e8, 0x0008}, {4, 34});

    // TST on An, PC-relative and immediate: the 68020 alone; TST.B An nowhere.
    const std::vector<std::uint16_t> tst020[] = {{0x4a48}, {0x4aba, 0x0010}, {0x4a3b, 0x0000}, {0x4a7c, 0x1234}};
    const int illegal_cycles[] = {34, 38, 20};
    for (unsigned type = 1; type <= 3; type++)
        for (const auto &words : tst020) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(words[0]));
            expect_trap(type, words, {4, illegal_cycles[type - 1]});
        }
    for (unsigned type = 1; type <= 4; type++) {
        SCOPED_TRACE(type);
        expect_trap(type, {0x4a08}, {4, type == 4 ? 20 : illegal_cycles[type - 1]});
    }
}

TEST(C68kLogicGates, TstFormsOfThe68020)
{
    struct row {
        const char *what;
        std::vector<std::uint16_t> code;
        std::uint32_t a0, ccr, pc_after;
        int cycles;
    };
    const row rows[] = {
        {"TST.W A0: bit 15 of the low word", {0x4a48}, 0x00018000, 0x08, 0x1002, 2},
        {"TST.L A0", {0x4a88}, 0x00018000, 0x00, 0x1002, 2},
        {"TST.B #imm: the low byte of one word", {0x4a3c, 0x0080}, 0, 0x08, 0x1004, 6},
        {"TST.L #imm: two words", {0x4abc, 0x0000, 0x0000}, 0, 0x04, 0x1006, 6},
        {"TST.W (d16,PC) from the extension word's address", {0x4a7a, 0x0002, 0x8000}, 0, 0x08, 0x1004, 7},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        boot(4);
        std::uint32_t at = 0x1000;
        for (std::uint16_t w : r.code) poke16(at, w), at += 2;
        m68k_cpu.dar[A0] = r.a0;
        m68k_set_ccr(0x10);
        EXPECT_EQ(step(), r.cycles);
        EXPECT_EQ(m68k_get_sr() & 0x1f, 0x10 | r.ccr);
        EXPECT_EQ(m68k_cpu.pc, r.pc_after);
    }
}

}   // namespace
