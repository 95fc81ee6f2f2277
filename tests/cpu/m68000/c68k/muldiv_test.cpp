// MULS, MULU, DIVS, DIVU, the 68020's MULL and DIVL, CHK, ABCD, SBCD, NBCD,
// PACK and UNPK: rows as listed and the forms left illegal, results and
// flags at the edges of every operation (overflows, the most negative
// dividend, shared result registers, non-decimal digits), the zero-divide
// and CHK exceptions with their frames and costs per model, the model gates
// of the 68020 forms, the memory pairs' order and A7 steps, the public
// single-step data and the 68020 oracle.
#include "cpu/m68000/c68k/rows.h"
#include "cpu/m68000/c68k/conformance.h"
#include "cpu/m68000/c68k/oracle.h"
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68kops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using c68k_rig::recorder;
using c68k_rig::start;
using c68k_rig::step;
using flatmem::peek8;
using flatmem::peek16;
using flatmem::peek32;
using flatmem::poke8;
using flatmem::poke16;
using flatmem::poke32;

// Checks the multiply, divide, bounds-check and decimal instructions of the 68000 family core from
// several sides. The hand-written tests share one path: start resets the machine for a model, the
// instruction words go to 0x1000, registers and CCR are set, step runs one instruction, and the
// global m68k_cpu and flat memory are compared with the expected state. Plain results go through
// run_cases, exception tests through expect_frame, and the decimal memory pairs also compare
// recorded bus accesses. The last part feeds random inputs to the oracle: small functions shape
// each input before it runs, and overflow predicates pick the inputs whose flags may differ.
C68K_CONFORMANCE_TEST(C68kMulDiv, "MULS", "MULU", "DIVS", "DIVU", "CHK", "ABCD", "SBCD", "NBCD");

// Indexes into m68k_cpu.dar, where the data registers take 0-7, so address register n sits at 8 +
// n. The exception tests read the stack pointer through index 15.
constexpr int A0 = 8, A1 = 9, A7 = 15;

// ---------------------------------------------------------------------------
// Rows.

using c68k_rows::listed_row;

// As the instruction tables give them, some of every family and rule.
const listed_row listed_rows[] = {
    {"muls_w_dreg", 0xf1f8, 0xc1c0, 54, 32, 27},         {"mulu_w_dreg", 0xf1f8, 0xc0c0, 54, 30, 27},
    {"muls_w_predec", 0xf1f8, 0xc1e0, 60, 38, 32},       {"mulu_w_postinc", 0xf1f8, 0xc0d8, 58, 34, 31},
    {"muls_w_index", 0xf1f8, 0xc1f0, 64, 42, 34},        {"mulu_w_absl", 0xf1ff, 0xc0f9, 66, 42, 31},
    {"muls_w_imm", 0xf1ff, 0xc1fc, 58, 36, 29},          {"mulu_w_pcindex", 0xf1ff, 0xc0fb, 64, 40, 34},
    {"mull_l_dreg", 0xfff8, 0x4c00, 0, 0, 43},           {"mull_l_predec", 0xfff8, 0x4c20, 0, 0, 48},
    {"mull_l_index", 0xfff8, 0x4c30, 0, 0, 50},          {"mull_l_imm", 0xffff, 0x4c3c, 0, 0, 47},
    {"divs_w_dreg", 0xf1f8, 0x81c0, 158, 122, 56},       {"divu_w_dreg", 0xf1f8, 0x80c0, 140, 108, 44},
    {"divs_w_predec", 0xf1f8, 0x81e0, 164, 128, 61},     {"divu_w_disp", 0xf1f8, 0x80e8, 148, 116, 49},
    {"divs_w_absl", 0xf1ff, 0x81f9, 170, 134, 60},       {"divu_w_imm", 0xf1ff, 0x80fc, 144, 112, 46},
    {"divs_w_pcindex", 0xf1ff, 0x81fb, 168, 132, 63},    {"divl_l_dreg", 0xfff8, 0x4c40, 0, 0, 84},
    {"divl_l_postinc", 0xfff8, 0x4c58, 0, 0, 88},        {"divl_l_index", 0xfff8, 0x4c70, 0, 0, 91},
    {"divl_l_pcdisp", 0xffff, 0x4c7a, 0, 0, 89},         {"divl_l_imm", 0xffff, 0x4c7c, 0, 0, 88},
    {"chk_w_dreg", 0xf1f8, 0x4180, 10, 8, 8},            {"chk_w_predec", 0xf1f8, 0x41a0, 16, 14, 13},
    {"chk_w_absl", 0xf1ff, 0x41b9, 22, 20, 12},          {"chk_w_imm", 0xf1ff, 0x41bc, 14, 12, 10},
    {"chk_l_dreg", 0xf1f8, 0x4100, 0, 0, 8},             {"chk_l_index", 0xf1f8, 0x4130, 0, 0, 15},
    {"chk_l_imm", 0xf1ff, 0x413c, 0, 0, 12},             {"abcd_rr", 0xf1f8, 0xc100, 6, 6, 4},
    {"abcd_mm", 0xf1f8, 0xc108, 18, 18, 16},             {"abcd_mm_src_a7", 0xf1ff, 0xc10f, 18, 18, 16},
    {"abcd_mm_dst_a7", 0xfff8, 0xcf08, 18, 18, 16},      {"abcd_mm_both_a7", 0xffff, 0xcf0f, 18, 18, 16},
    {"sbcd_rr", 0xf1f8, 0x8100, 6, 6, 4},                {"sbcd_mm_both_a7", 0xffff, 0x8f0f, 18, 18, 16},
    {"nbcd_dreg", 0xfff8, 0x4800, 6, 6, 6},              {"nbcd_postinc_a7", 0xffff, 0x481f, 12, 12, 10},
    {"nbcd_predec", 0xfff8, 0x4820, 14, 14, 11},         {"nbcd_index", 0xfff8, 0x4830, 18, 18, 13},
    {"nbcd_absl", 0xffff, 0x4839, 20, 20, 10},           {"pack_rr", 0xf1f8, 0x8140, 0, 0, 6},
    {"pack_mm_dst_a7", 0xfff8, 0x8f48, 0, 0, 13},        {"unpk_rr", 0xf1f8, 0x8180, 0, 0, 8},
    {"unpk_mm_src_a7", 0xf1ff, 0x818f, 0, 0, 13},
};

TEST(C68kMulDivRows, AsListed)
{
    start(1);
    // A row matches an opcode when opcode & mask equals the match value: 0xc1c1 & 0xf1f8 = 0xc1c0,
    // so MULS.W D1,D0 is muls_w_dreg. The last three numbers are the cycles on the 68000, 68010
    // and 68020; a zero in the first two goes with a form that only the 68020 runs.
    c68k_rows::expect_as_listed(listed_rows);
    // The A7 memory pairs replace the general handler for register 7 only,
    // and the one with both registers A7 wins over either.
    EXPECT_STREQ(m68k_handler_name(0xcd0e), "m68k_insn_abcd_mm");
    // Bits 2-0 hold the source register and bits 11-9 the destination: 0xcd0f is source 7 with
    // destination 6, and 0xcf0e the reverse. The opcode 0xcf0f matches the masks of the general
    // row and of all three A7 rows, so its handler depends on which row takes precedence.
    EXPECT_STREQ(m68k_handler_name(0xcd0f), "m68k_insn_abcd_mm_src_a7");
    EXPECT_STREQ(m68k_handler_name(0xcf0e), "m68k_insn_abcd_mm_dst_a7");
    EXPECT_STREQ(m68k_handler_name(0xcf0f), "m68k_insn_abcd_mm_both_a7");
    EXPECT_STREQ(m68k_handler_name(0x8f4f), "m68k_insn_pack_mm_both_a7");
    // Both opcodes fit the nbcd_predec mask 0xfff8. Register 7 needs its own handler because a
    // byte predecrement moves A7 by 2 and the other address registers by 1.
    EXPECT_STREQ(m68k_handler_name(0x4826), "m68k_insn_nbcd_predec");
    EXPECT_STREQ(m68k_handler_name(0x4827), "m68k_insn_nbcd_predec_a7");
    // Address-register sources and mode 7 beyond the immediate stay illegal:
    // MULU.W A0, MULS.W A0, MULL A0, DIVU.W A0, DIVS.W A0, DIVL A0, CHK.W A0,
    // CHK.L A0, MULS.W mode 7/5, CHK.W mode 7/5, NBCD #imm, NBCD (d16,PC), MULL and
    // DIVL mode 7/5 (NBCD A0 is the 68020's LINK.L).
    for (unsigned op : {0xc0c8u, 0xc1c8u, 0x4c08u, 0x80c8u, 0x81c8u, 0x4c48u, 0x4188u, 0x4108u, 0xc1fdu, 0x41bdu,
                        0x483cu, 0x483au, 0x4c3du, 0x4c7du})
        EXPECT_EQ(m68k_jump_table[op], m68k_insn_illegal) << std::hex << op;
}

// ---------------------------------------------------------------------------
// One instruction at 0x1000 in supervisor state with registers and the CCR
// set, then registers, CCR and (where given) the cycles it took.

struct reg_value {
    int reg;   // 0-7 D0-D7, 8-15 A0-A7
    std::uint32_t value;
};

// One instruction with its starting state and expected result. Registers not named in the before
// list keep what start gave them, and registers not named in the after list are not compared, so a
// case that must prove a register untouched has to list it.
struct op_case {
    const char *what;
    unsigned type;   // 1 68000, 2 68010, 3 68EC020, 4 68020
    std::vector<std::uint16_t> code;
    std::vector<reg_value> before;
    std::uint32_t ccr_before;
    std::vector<reg_value> after;
    // Covers all five flags, not only those the instruction changes: a flag that must survive has
    // to be set here as well as in ccr_before.
    std::uint32_t ccr_after;
    int cycles = 0;   // 0: not checked
};

// Runs each case on a freshly started machine, so no case can lean on the state another one left
// behind.
void run_cases(const std::vector<op_case> &cases)
{
    for (const op_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.type);
        std::uint32_t at = 0x1000;
        // The address advances with each word, so after the loop it points just past the
        // instruction. The PC check below uses that to prove that every extension word was
        // consumed and that no exception was taken.
        for (std::uint16_t w : c.code) poke16(at, w), at += 2;
        m68k_set_ccr(c.ccr_before);
        for (const reg_value &r : c.before) m68k_cpu.dar[r.reg] = r.value;
        const int cycles = step();
        for (const reg_value &r : c.after) EXPECT_EQ(m68k_cpu.dar[r.reg], r.value) << "register " << r.reg;
        // 0x2700 is supervisor state with interrupt mask 7. Comparing the whole SR also catches an
        // instruction that disturbs the system byte.
        EXPECT_EQ(m68k_get_sr(), 0x2700u | c.ccr_after);
        EXPECT_EQ(m68k_cpu.pc, at) << "PC past the whole instruction";
        if (c.cycles) {
            EXPECT_EQ(cycles, c.cycles);
        }
    }
}

// CCR bits: X 0x10, N 8, Z 4, V 2, C 1.
TEST(C68kMulDiv, Multiply)
{
    // In the long forms the extension word selects the operation: 0x0800 means signed, 0x0400 a
    // 64-bit product, bits 14-12 name the low register and bits 2-0 the high one. So 0x0402 is
    // unsigned with the product in D2:D0. In the 32-bit form V reports a product that does not
    // fit, and N and Z come from the low half: -1 x -2^31 is +2^31, stored as 0x80000000 with N
    // and V. With one register for both halves, 0x80000000 x 2 signed is -2^32, so D0 becomes 0
    // while N is set and Z stays clear.
    run_cases({
        {"MULS.W 0x8000 x 0x8000, the upper word of D0 ignored", 1, {0xc1c1}, {{0, 0x12348000}, {1, 0x8000}}, 0x1f,
         {{0, 0x40000000}}, 0x10, 54},
        {"MULS.W -1 x 1", 1, {0xc1c1}, {{0, 0x0000ffff}, {1, 0xabcd0001}}, 0x00, {{0, 0xffffffff}}, 0x08, 54},
        {"MULU.W 0xFFFF x 0xFFFF", 4, {0xc0c1}, {{0, 0x5555ffff}, {1, 0xffff}}, 0x13, {{0, 0xfffe0001}}, 0x18, 27},
        {"MULU.W #3 by 0, Z", 2, {0xc0fc, 0x0003}, {{0, 0xffff0000}}, 0x0b, {{0, 0}}, 0x04, 34},
        {"MULS.L 0x10000 x 0x10000: 32 bits overflow to 0", 4, {0x4c01, 0x0800}, {{0, 0x10000}, {1, 0x10000}}, 0x1f,
         {{0, 0}}, 0x16, 43},
        {"MULS.L 0xFFFFFFFF x 0x80000000 is +2^31: overflow", 4, {0x4c01, 0x0800}, {{0, 0xffffffff}, {1, 0x80000000}},
         0x00, {{0, 0x80000000}}, 0x0a},
        {"MULS.L 0x80000000 x 1 fits", 4, {0x4c01, 0x0800}, {{0, 0x80000000}, {1, 1}}, 0x03, {{0, 0x80000000}}, 0x08},
        {"MULU.L 0x10000 x 0x10000 overflows", 4, {0x4c01, 0x0000}, {{0, 0x10000}, {1, 0x10000}}, 0x00, {{0, 0}},
         0x06},
        {"MULU.L 0xFFFF x 0x10001 fits", 4, {0x4c01, 0x0000}, {{0, 0xffff}, {1, 0x10001}}, 0x00, {{0, 0xffffffff}},
         0x08},
        {"MULU.L 64-bit 0xFFFFFFFF squared", 4, {0x4c01, 0x0402}, {{0, 0xffffffff}, {1, 0xffffffff}}, 0x05,
         {{2, 0xfffffffe}, {0, 1}}, 0x08},
        {"MULS.L 64-bit 0 x -5", 4, {0x4c01, 0x0c02}, {{0, 0}, {1, 0xfffffffb}, {2, 0x1234}}, 0x1b, {{2, 0}, {0, 0}},
         0x14},
        {"MULS.L 64-bit -1 x -1", 4, {0x4c01, 0x0c02}, {{0, 0xffffffff}, {1, 0xffffffff}}, 0x00, {{2, 0}, {0, 1}},
         0x00},
        {"MULS.L 64-bit into one register: the low half stays, N and Z of the whole", 4, {0x4c01, 0x0c00},
         {{0, 0x80000000}, {1, 2}}, 0x00, {{0, 0}}, 0x08},
        {"MULU.L #imm", 4, {0x4c3c, 0x0000, 0x0001, 0x0001}, {{0, 3}}, 0x00, {{0, 0x30003}}, 0x00, 47},
    });
}

// The word forms put the remainder in the upper half of the register and the quotient in the
// lower. The quotient truncates toward zero and the remainder takes the dividend's sign: -7 / 2
// gives -3 and -1, stored as 0xfffffffd, while 7 / -2 gives -3 and 1, stored as 0x0001fffd. On
// overflow the registers stay as they were and V is the one flag that changes; a division that
// fits clears V and C and keeps X.
TEST(C68kMulDiv, Divide)
{
    // The dividend's width decides some of the edges. With 0x0c01 the dividend is D1:D0, so
    // 0:0x80000000 is +2^31 and dividing by -1 fits; with 0x0800 it is D0 alone, -2^31, and the
    // same divisor overflows. When one register is named for both quotient and remainder, the
    // quotient wins. In the last case D0 is also both halves of the dividend: 3:3 is 12884901891,
    // and divided by 7 it gives 0x6db6db6e, with the remainder 1 dropped.
    run_cases({
        {"DIVS.W 0x00010000 / -2: quotient -32768 fits", 1, {0x81c1}, {{0, 0x00010000}, {1, 0xfffe}}, 0x00,
         {{0, 0x00008000}}, 0x08, 158},
        {"DIVS.W 32768 / 1 overflows; D0, N, Z and C kept", 1, {0x81c1}, {{0, 0x8000}, {1, 1}}, 0x1d, {{0, 0x8000}},
         0x1f, 158},
        {"DIVU.W 0x00010000 / 1 overflows, C kept", 2, {0x80c1}, {{0, 0x10000}, {1, 1}}, 0x01, {{0, 0x10000}}, 0x03,
         108},
        {"DIVS.W -7 / 2: quotient -3, remainder -1", 1, {0x81c1}, {{0, 0xfffffff9}, {1, 2}}, 0x00, {{0, 0xfffffffd}},
         0x08},
        {"DIVS.W 7 / -2 by immediate: quotient -3, remainder 1", 4, {0x81fc, 0xfffe}, {{0, 7}}, 0x00,
         {{0, 0x0001fffd}}, 0x08, 58},
        {"DIVU.W 0xFFFFFFFF / 0xFFFF: 0x10001 overflows", 1, {0x80c1}, {{0, 0xffffffff}, {1, 0xffff}}, 0x00,
         {{0, 0xffffffff}}, 0x02},
        {"DIVU.W 0x8000 / 1: bit 15 of the quotient gives N", 1, {0x80c1}, {{0, 0x8000}, {1, 0x12340001}}, 0x00,
         {{0, 0x8000}}, 0x08},
        {"DIVU.W 5 / 7: quotient 0, Z", 1, {0x80c1}, {{0, 5}, {1, 7}}, 0x1b, {{0, 0x00050000}}, 0x14},
        {"DIVS.W 0x80000000 / -1: +2^31 leaves 16 bits, an overflow", 1, {0x81c1}, {{0, 0x80000000}, {1, 0xffff}},
         0x19, {{0, 0x80000000}}, 0x1b},
        {"DIVS.W -32768 * 2 - 1 / 2 fits at -32768", 4, {0x81c1}, {{0, 0xffff0000}, {1, 2}}, 0x00, {{0, 0x8000}},
         0x08},
        // 68020 long division: D1 is the remainder register (bits 2-0), D0 the quotient.
        {"DIVS.L #-1,D1:D0 of 0:0x80000000 gives -2^31", 4, {0x4c7c, 0x0c01, 0xffff, 0xffff},
         {{0, 0x80000000}, {1, 0}}, 0x00, {{1, 0}, {0, 0x80000000}}, 0x08, 88},
        {"DIVS.L #1,D1:D0 of -2^31 gives -2^31", 4, {0x4c7c, 0x0c01, 0x0000, 0x0001},
         {{0, 0x80000000}, {1, 0xffffffff}}, 0x13, {{1, 0}, {0, 0x80000000}}, 0x18},
        {"DIVS.L #-1,D0 of 0x80000000: +2^31 leaves 32 bits, an overflow", 4, {0x4c7c, 0x0800, 0xffff, 0xffff},
         {{0, 0x80000000}}, 0x05, {{0, 0x80000000}}, 0x07},
        {"DIVS.L #2,D1:D0 of 2^32: +2^31 overflows", 4, {0x4c7c, 0x0c01, 0x0000, 0x0002}, {{0, 0}, {1, 1}}, 0x00,
         {{0, 0}, {1, 1}}, 0x02},
        {"DIVS.L #-2,D1:D0 of 2^32 gives -2^31", 4, {0x4c7c, 0x0c01, 0xffff, 0xfffe}, {{0, 0}, {1, 1}}, 0x00,
         {{0, 0x80000000}, {1, 0}}, 0x08},
        {"DIVSL.L #3,D2:D0 of -7: quotient -2, remainder -1", 4, {0x4c7c, 0x0802, 0x0000, 0x0003},
         {{0, 0xfffffff9}}, 0x00, {{0, 0xfffffffe}, {2, 0xffffffff}}, 0x08},
        {"DIVU.L #2,D1:D0 of 2:0 overflows", 4, {0x4c7c, 0x0401, 0x0000, 0x0002}, {{0, 0}, {1, 2}}, 0x0d,
         {{0, 0}, {1, 2}}, 0x0f},
        {"DIVU.L #0x80000001,D1:D0 of 0x80000000:0", 4, {0x4c7c, 0x0401, 0x8000, 0x0001}, {{0, 0}, {1, 0x80000000}},
         0x00, {{0, 0xfffffffe}, {1, 2}}, 0x08},
        {"DIVU.L D1:D0 of 0:0xFFFFFFFF by 1", 4, {0x4c42, 0x0401}, {{0, 0xffffffff}, {1, 0}, {2, 1}}, 0x00,
         {{0, 0xffffffff}, {1, 0}}, 0x08, 84},
        {"DIVS.L D1:D0 of 0:0xFFFFFFFF by 1 overflows", 4, {0x4c42, 0x0c01}, {{0, 0xffffffff}, {1, 0}, {2, 1}}, 0x00,
         {{0, 0xffffffff}, {1, 0}}, 0x02},
        {"DIVU.L #7,D0 with Dr = Dq keeps the quotient", 4, {0x4c7c, 0x0000, 0x0000, 0x0007}, {{0, 100}}, 0x1f,
         {{0, 14}}, 0x10},
        {"DIVU.L 64-bit of D0:D0 with Dr = Dq keeps the quotient", 4, {0x4c7c, 0x0400, 0x0000, 0x0007}, {{0, 3}},
         0x04, {{0, 0x6db6db6e}}, 0x00},
    });
}

// Exception frames, pushed from SSP 0x8000 in supervisor state.
void expect_frame(unsigned type, std::uint32_t sr, std::uint32_t pc, unsigned vector, std::uint32_t ppc)
{
    // The 68000 pushes six bytes, SR below PC, so A7 ends at 0x8000 - 6 = 0x7ffa. This frame
    // carries neither the vector nor the instruction address, so those arguments go unused here.
    if (type == 1) {
        EXPECT_EQ(m68k_cpu.dar[A7], 0x7ffau);
        EXPECT_EQ(peek16(0x7ffa), sr);
        EXPECT_EQ(peek32(0x7ffc), pc);
    } else if (type == 2) {
        // The 68010 adds a word above the PC with frame format 0 in its top four bits and the
        // vector offset below them: vector 5 gives 0x0014.
        EXPECT_EQ(m68k_cpu.dar[A7], 0x7ff8u);
        EXPECT_EQ(peek16(0x7ff8), sr);
        EXPECT_EQ(peek32(0x7ffa), pc);
        EXPECT_EQ(peek16(0x7ffe), vector * 4);
    } else {
        // Format 2 takes twelve bytes, 0x7ff4 to 0x7fff. The stacked PC points at the next
        // instruction, and the last longword holds the address of the instruction that trapped.
        // For vector 5 the format word is 0x2014.
        EXPECT_EQ(m68k_cpu.dar[A7], 0x7ff4u);
        EXPECT_EQ(peek16(0x7ff4), sr);
        EXPECT_EQ(peek32(0x7ff6), pc);
        EXPECT_EQ(peek16(0x7ffa), 0x2000 | vector * 4);
        EXPECT_EQ(peek32(0x7ffc), ppc);
    }
}

TEST(C68kMulDiv, ZeroDivide)
{
    // DIVU.W (A0)+,D0 of a zero word: A0 stepped, the frame and the cost of each model.
    const int cost[] = {0, 182, 156, 86, 86};
    // The cost table is indexed by model number, so its entry 0 is a filler. Each figure is the
    // division's own cost plus the exception's: on the 68000, 140 for the register form, 4 for the
    // (A0)+ operand and 38 for the exception make 182.
    for (unsigned type : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(type);
        start(type);
        // Vector 5 is read from 5 * 4 = 0x14. Pointing it at 0x2000 makes the taken exception
        // visible in the PC.
        poke32(0x14, 0x2000);
        c68k_rig::code(0x1000, {0x80d8});
        poke16(0x3000, 0);
        m68k_cpu.dar[A0] = 0x3000;
        m68k_cpu.dar[0] = 0x12345678;
        m68k_set_ccr(0x0b);
        EXPECT_EQ(step(), cost[type]);
        EXPECT_EQ(m68k_cpu.dar[A0], 0x3002u) << "the step stays";
        // The destination must come through a zero divide unchanged, so it starts with a pattern
        // that no partly written quotient or remainder would leave in place.
        EXPECT_EQ(m68k_cpu.dar[0], 0x12345678u);
        EXPECT_EQ(m68k_cpu.pc, 0x2000u);
        // The stacked SR still holds N, V and C from the 0x0b set above, so the trap leaves the
        // flags alone. The saved PC is 0x1002, past the one-word instruction.
        expect_frame(type, 0x270b, 0x1002, 5, 0x1000);
    }
    // DIVS.W #0 and a 32-bit D1 with a zero low word.
    for (std::vector<std::uint16_t> insn : {std::vector<std::uint16_t>{0x81fc, 0x0000}, {0x81c1}}) {
        start(1);
        poke32(0x14, 0x2000);
        std::uint32_t at = 0x1000;
        for (std::uint16_t w : insn) poke16(at, w), at += 2;
        // D1 as a whole is not zero, but its low word is. A divisor check on all 32 bits would
        // miss this trap.
        m68k_cpu.dar[1] = 0x10000;
        step();
        EXPECT_EQ(m68k_cpu.pc, 0x2000u);
        // In the 68000 frame the PC lies two bytes above A7, at 0x7ffc. It has to be past the
        // whole instruction, 0x1004 for the immediate form and 0x1002 for the register form, so
        // the immediate is consumed before the trap is taken.
        EXPECT_EQ(peek32(0x7ffc), at);
    }
    // DIVL (A0)+ on the 68020: the extension word first, A0 stepped by 4.
    start(4);
    poke32(0x14, 0x2000);
    c68k_rig::code(0x1000, {0x4c58, 0x0401});
    m68k_cpu.dar[A0] = 0x3000;
    poke32(0x3000, 0);
    m68k_set_ccr(0x1f);
    // 88 is the listed cost of DIVL with (A0)+, and 38 is the cost of the zero-divide exception.
    EXPECT_EQ(step(), 88 + 38);
    EXPECT_EQ(m68k_cpu.dar[A0], 0x3004u);
    // 0x1004 lies past both the opcode and the extension word, while the instruction address stays
    // 0x1000. All five flags are set going in and must be set in the stacked SR.
    expect_frame(4, 0x271f, 0x1004, 5, 0x1000);
}

// The 68020 forms on the other models: the illegal-instruction exception at
// the opcode's own address, nothing fetched or changed, its cycles alone.
TEST(C68kMulDiv, LongFormsNeedThe68020)
{
    // Indexed by model number, entry 0 unused. The 68EC020 is gated here like the 68000 and 68010,
    // although expect_frame gives it the same format 2 frame as the 68020 for zero divide and CHK.
    const int cost[] = {0, 34, 38, 20};
    const std::vector<std::uint16_t> insns[] = {
        {0x4c01, 0x0800},   // MULS.L D1,D0
        {0x4c58, 0x0c01},   // DIVS.L (A0)+,D1:D0
        {0x4118},           // CHK.L (A0)+,D0
        {0x8340, 0xcfd0},   // PACK D0,D1,#adj
        {0x8388, 0x3030},   // UNPK -(A0),-(A1),#adj
        {0x8f4f, 0x0000},   // PACK -(A7),-(A7),#adj
    };
    for (unsigned type : {1u, 2u, 3u})
        for (const auto &insn : insns) {
            SCOPED_TRACE(testing::Message() << "type " << type << " opcode " << std::hex << insn[0]);
            start(type);
            // Illegal instruction is vector 4, read from 0x10.
            poke32(0x10, 0x4000);
            std::uint32_t at = 0x1000;
            for (std::uint16_t w : insn) poke16(at, w), at += 2;
            // The register values are chosen so that an instruction that ran by mistake would
            // show: MULS.L would change D0, PACK would replace the low byte of D1, and the memory
            // forms would step A0 or A1.
            m68k_cpu.dar[0] = 0x3334;
            m68k_cpu.dar[1] = 0x11111111;
            m68k_cpu.dar[A0] = 0x3000;
            m68k_cpu.dar[A1] = 0x3100;
            EXPECT_EQ(step(), cost[type]);
            EXPECT_EQ(m68k_cpu.pc, 0x4000u);
            EXPECT_EQ(m68k_cpu.dar[0], 0x3334u);
            EXPECT_EQ(m68k_cpu.dar[1], 0x11111111u);
            EXPECT_EQ(m68k_cpu.dar[A0], 0x3000u);
            EXPECT_EQ(m68k_cpu.dar[A1], 0x3100u);
            // The PC sits two bytes above the SR in either frame: at 0x7ffc when the six-byte
            // frame starts at 0x7ffa, and at 0x7ffa when the eight-byte one starts at 0x7ff8.
            // Unlike the zero-divide and CHK frames, it names the opcode itself and not the
            // instruction after it.
            EXPECT_EQ(peek32(type == 1 ? 0x7ffc : 0x7ffa), 0x1000u) << "stacked PC: the opcode";
            // Illegal instruction uses the short format 0 frame on the 68EC020 too, so the format
            // word is the bare vector offset, 4 * 4 = 0x0010.
            if (type > 1) {
                EXPECT_EQ(m68k_cpu.dar[A7], 0x7ff8u);
                EXPECT_EQ(peek16(0x7ffe), 0x0010u);
            }
        }
}

TEST(C68kMulDiv, ChkInBounds)
{
    // The range is 0 to the bound with both ends included, and a value inside it leaves every flag
    // alone, whatever the flags were. The word form ignores the upper halves: 0x80000007 against
    // 0x00010007 compares 7 with 7. The last case sets no bound in memory; D0 = 0 passes against
    // any word there that is not negative.
    run_cases({
        {"CHK.W D1,D0: D0 equal to the bound, N kept set", 1, {0x4181}, {{0, 5}, {1, 5}}, 0x1f, {{0, 5}}, 0x1f, 10},
        {"CHK.W 0 against 0, flags kept", 1, {0x4181}, {{0, 0xffff0000}, {1, 0x1230000}}, 0x0a, {}, 0x0a, 10},
        {"CHK.W counts the low words only", 2, {0x4181}, {{0, 0x80000007}, {1, 0x00010007}}, 0x00, {}, 0x00, 8},
        {"CHK.L #0x7FFFFFFF with D0 = 0x7FFFFFFF", 4, {0x413c, 0x7fff, 0xffff}, {{0, 0x7fffffff}}, 0x08, {}, 0x08,
         12},
        {"CHK.W (A0)+ steps A0 by 2", 1, {0x4198}, {{0, 0}, {A0, 0x3000}}, 0x00, {{A0, 0x3002}}, 0x00},
    });
}

TEST(C68kMulDiv, ChkOutOfBounds)
{
    // One trapping CHK. The same bound goes into D1 and to 0x3000, so a single layout serves both
    // register and memory operands, and a0_after tells whether the operand stepped A0.
    struct chk_case {
        const char *what;
        unsigned type;
        std::vector<std::uint16_t> code;
        std::uint32_t d0, bound_reg;   // D1 or the bound in memory at 0x3000
        std::uint32_t ccr_before, ccr_after;
        int cycles;
        std::uint32_t a0_after;
    };
    // N is the one flag that moves: a negative D0 sets it (0x17 becomes 0x1f), and a D0 above the
    // bound clears it (0x1f becomes 0x17). Both operands are signed, so the bound 0xffff is -1 and
    // even D0 = 0 exceeds it. Where a cost is written as a sum, the second part is the exception:
    // 44 on the 68010 and 40 on the 68020.
    const chk_case cases[] = {
        {"CHK.W D1,D0 with D0 = 0x00018000: negative low word", 1, {0x4181}, 0x00018000, 0x7fff, 0x17, 0x1f, 50,
         0x3000},
        {"CHK.W D1,D0 with the bound -1 and D0 = 0: N cleared", 1, {0x4181}, 0, 0xffff, 0x1f, 0x17, 50, 0x3000},
        {"CHK.W D1,D0 on the 68010", 2, {0x4181}, 9, 8, 0x00, 0x00, 8 + 44, 0x3000},
        {"CHK.W (d16,A0),D0 on the 68020", 4, {0x41a8, 0x0000}, 0x8000, 0x1234, 0x00, 0x08, 13 + 40, 0x3000},
        {"CHK.W (d16,A0),D0 on the 68EC020: the same frame", 3, {0x41a8, 0x0000}, 0x8000, 0x1234, 0x00, 0x08, 53,
         0x3000},
        {"CHK.L (A0)+,D0 keeps the step", 4, {0x4118}, 0x10000, 0xffff, 0x02, 0x02, 12 + 40, 0x3004},
    };
    for (const chk_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.type);
        // CHK traps through vector 6, read from 6 * 4 = 0x18.
        poke32(0x18, 0x2000);
        std::uint32_t at = 0x1000;
        for (std::uint16_t w : c.code) poke16(at, w), at += 2;
        m68k_cpu.dar[0] = c.d0;
        m68k_cpu.dar[1] = c.bound_reg;
        // Bit 7 of the opcode is set in the word form and clear in the long one. Memory is
        // big-endian, so a word bound must fill the upper half of the longword to be found at
        // 0x3000: 0x1234 is stored as 0x12340000.
        poke32(0x3000, c.code[0] & 0x80 ? c.bound_reg << 16 : c.bound_reg);
        m68k_cpu.dar[A0] = 0x3000;
        m68k_set_ccr(c.ccr_before);
        EXPECT_EQ(step(), c.cycles);
        EXPECT_EQ(m68k_cpu.pc, 0x2000u);
        EXPECT_EQ(m68k_cpu.dar[A0], c.a0_after);
        EXPECT_EQ(m68k_get_sr() & 0x1f, c.ccr_after);
        // The frame must hold the SR with N already updated, so the flag is settled before the SR
        // is pushed. The saved PC is past any extension words.
        expect_frame(c.type, 0x2700 | c.ccr_after, at, 6, 0x1000);
    }
    // CHK.W -(A7),D0: A7 stepped by 2, the frame below it.
    start(1);
    poke32(0x18, 0x2000);
    c68k_rig::code(0x1000, {0x41a7});
    // The operand address is 0x8000 - 2 = 0x7ffe, so the bound 3 lies at the top of the stack and
    // D0 = 4 exceeds it.
    poke16(0x7ffe, 3);
    m68k_cpu.dar[0] = 4;
    EXPECT_EQ(step(), 16 + 40);
    // The six frame bytes go below the stepped A7 and start at 0x7ff8. Had the frame been built
    // from the old A7, it would start at 0x7ffa and overwrite the operand.
    EXPECT_EQ(m68k_cpu.dar[A7], 0x7ffe - 6u);
    EXPECT_EQ(peek32(0x7ffa), 0x1002u);
}

// ABCD and SBCD only ever clear Z: a zero result leaves it as it was, so a chain of byte
// operations can test a long number if Z is set first. V is kept and N is bit 7 of the result. For
// 0x45 + 0x38 with X, the low digits give 5 + 8 + 1 = 14, so 4 is kept and 1 carried, and the high
// digits give 4 + 3 + 1 = 8: the result is 0x84 with N set and no carry.
TEST(C68kMulDiv, Decimal)
{
    // The NBCD results follow 0x9a - operand - X, with a low digit of 0xa carried upward: 0x45
    // gives 0x55, and 0x40 gives 0x5a, which becomes 0x60. When the difference is 0x9a itself, as
    // for 0 without X or 0xff with X, nothing is written and X and C are cleared. PACK adds the
    // adjustment first and then keeps bits 11-8 and 3-0: 0x3334 + 0xcfd0 wraps to 0x0304 and packs
    // to 0x34. UNPK spreads the digits first and adds afterwards.
    run_cases({
        {"ABCD 0x09 + 0x01: V kept, Z cleared", 1, {0xc101}, {{0, 0x12345609}, {1, 0x01}}, 0x06, {{0, 0x12345610}},
         0x02, 6},
        {"ABCD 0x45 + 0x55: carry, Z kept set", 4, {0xc101}, {{0, 0x45}, {1, 0x55}}, 0x04, {{0, 0}}, 0x15, 4},
        {"ABCD 0x99 + 0x01: carry, Z kept clear", 1, {0xc101}, {{0, 0x99}, {1, 0x01}}, 0x00, {{0, 0}}, 0x11},
        {"ABCD 0x99 + 0x00 with X", 1, {0xc101}, {{0, 0x99}, {1, 0}}, 0x10, {{0, 0}}, 0x11},
        {"ABCD 0x45 + 0x38 with X", 1, {0xc101}, {{0, 0x45}, {1, 0x38}}, 0x10, {{0, 0x84}}, 0x08},
        {"ABCD 0x0A + 0x0A: digits above 9 as the formula gives", 1, {0xc101}, {{0, 0x0a}, {1, 0x0a}}, 0x00,
         {{0, 0x1a}}, 0x00},
        {"ABCD 0xFF + 0xFF", 1, {0xc101}, {{0, 0xff}, {1, 0xff}}, 0x00, {{0, 0x64}}, 0x11},
        {"SBCD 0x10 - 0x08", 1, {0x8101}, {{0, 0x10}, {1, 0x08}}, 0x00, {{0, 0x02}}, 0x00, 6},
        {"SBCD 0x00 - 0x09: borrow", 1, {0x8101}, {{0, 0xaa00}, {1, 0x09}}, 0x02, {{0, 0xaa91}}, 0x1b},
        {"SBCD 0x45 - 0x45 - X", 1, {0x8101}, {{0, 0x45}, {1, 0x45}}, 0x10, {{0, 0x99}}, 0x19},
        {"SBCD d = s: 0, Z kept", 1, {0x8101}, {{0, 0x37}, {1, 0x37}}, 0x04, {{0, 0}}, 0x04},
        {"NBCD 0 without X: nothing written, N set, Z and V kept", 1, {0x4800}, {{0, 0x12345600}}, 0x07,
         {{0, 0x12345600}}, 0x0e, 6},
        {"NBCD 0xFF with X: nothing written", 1, {0x4800}, {{0, 0x000000ff}}, 0x11, {{0, 0xff}}, 0x08},
        {"NBCD 0 with X: 0x99", 1, {0x4800}, {{0, 0x12345600}}, 0x14, {{0, 0x12345699}}, 0x19},
        {"NBCD 0x99 with X: 0 written, Z kept", 1, {0x4800}, {{0, 0x99}}, 0x14, {{0, 0}}, 0x15},
        {"NBCD 0x40", 1, {0x4800}, {{0, 0x40}}, 0x00, {{0, 0x60}}, 0x11},
        {"NBCD 0x45", 1, {0x4800}, {{0, 0x45}}, 0x00, {{0, 0x55}}, 0x11},
        {"PACK D0,D1,#0xCFD0", 4, {0x8340, 0xcfd0}, {{0, 0x3334}, {1, 0xffffffff}}, 0x15, {{1, 0xffffff34}}, 0x15, 6},
        {"PACK adds the whole register", 4, {0x8340, 0x0000}, {{0, 0x12345678}}, 0x00, {{1, 0x68}}, 0x00},
        {"UNPK D0,D1,#0x3030", 4, {0x8380, 0x3030}, {{0, 0xffffff34}, {1, 0xabcdffff}}, 0x0a, {{1, 0xabcd3334}}, 0x0a,
         8},
        {"UNPK wraps at 16 bits", 4, {0x8380, 0xffff}, {{0, 0x99}, {1, 0}}, 0x00, {{1, 0x0908}}, 0x00},
    });
}

// The memory pairs: source stepped and read first, then the destination;
// A7 steps by 2; NBCD reads without writing when there is nothing to write.
TEST(C68kMulDiv, DecimalMemory)
{
    using acc = recorder::access;
    // One decimal instruction on memory, with the expected bus accesses in order. Each access
    // gives the address, the size in bytes and whether it is a write.
    struct mem_case {
        const char *what;
        std::vector<std::uint16_t> code;
        std::uint32_t a0, a1, a7;
        std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;
        std::uint32_t ccr;
        std::vector<acc> accesses;   // data accesses only
        std::vector<std::pair<std::uint32_t, std::uint8_t>> after;
        std::uint32_t a0_after, a1_after, a7_after;
    };
    // PACK reads its source from the top down, so the low byte comes first: with A7 = 0x6000 it
    // reads 0x34 at 0x5ffe and 0x12 at 0x5ffc, then writes 0x24 at 0x5ffa. UNPK writes its two
    // bytes in the same downward order, which leaves the high digit at the lower address. A step
    // of 2 leaves a gap between the bytes on the A7 stack.
    const mem_case cases[] = {
        {"ABCD -(A1),-(A0)", {0xc109}, 0x3010, 0x3020, 0x8000, {{0x301f, 0x38}, {0x300f, 0x45}}, 0x10,
         {{0x301f, 1, false}, {0x300f, 1, false}, {0x300f, 1, true}}, {{0x300f, 0x84}}, 0x300f, 0x301f, 0x8000},
        {"ABCD -(A7),-(A7)", {0xcf0f}, 0, 0, 0x6000, {{0x5ffe, 0x01}, {0x5ffc, 0x99}}, 0,
         {{0x5ffe, 1, false}, {0x5ffc, 1, false}, {0x5ffc, 1, true}}, {{0x5ffc, 0x00}}, 0, 0, 0x5ffc},
        {"SBCD -(A7),-(A7)", {0x8f0f}, 0, 0, 0x6000, {{0x5ffe, 0x09}, {0x5ffc, 0x00}}, 0,
         {{0x5ffe, 1, false}, {0x5ffc, 1, false}, {0x5ffc, 1, true}}, {{0x5ffc, 0x91}}, 0, 0, 0x5ffc},
        {"SBCD -(A7),-(A0)", {0x810f}, 0x3010, 0, 0x6000, {{0x5ffe, 0x01}, {0x300f, 0x10}}, 0,
         {{0x5ffe, 1, false}, {0x300f, 1, false}, {0x300f, 1, true}}, {{0x300f, 0x09}}, 0x300f, 0, 0x5ffe},
        {"NBCD (A0) of 0: read, not written", {0x4810}, 0x3000, 0, 0x8000, {{0x3000, 0}}, 0, {{0x3000, 1, false}},
         {{0x3000, 0}}, 0x3000, 0, 0x8000},
        {"NBCD -(A7)", {0x4827}, 0, 0, 0x6000, {{0x5ffe, 0x45}}, 0, {{0x5ffe, 1, false}, {0x5ffe, 1, true}},
         {{0x5ffe, 0x55}}, 0, 0, 0x5ffe},
        {"PACK -(A0),-(A1),#0xCFD0", {0x8348, 0xcfd0}, 0x3010, 0x3020, 0x8000, {{0x300e, 0x33}, {0x300f, 0x34}}, 0,
         {{0x300f, 1, false}, {0x300e, 1, false}, {0x301f, 1, true}}, {{0x301f, 0x34}}, 0x300e, 0x301f, 0x8000},
        {"PACK -(A7),-(A7),#0", {0x8f4f, 0x0000}, 0, 0, 0x6000, {{0x5ffc, 0x12}, {0x5ffe, 0x34}}, 0,
         {{0x5ffe, 1, false}, {0x5ffc, 1, false}, {0x5ffa, 1, true}}, {{0x5ffa, 0x24}}, 0, 0, 0x5ffa},
        {"UNPK -(A0),-(A1),#0x3030", {0x8388, 0x3030}, 0x3010, 0x3020, 0x8000, {{0x300f, 0x34}}, 0,
         {{0x300f, 1, false}, {0x301f, 1, true}, {0x301e, 1, true}}, {{0x301e, 0x33}, {0x301f, 0x34}}, 0x300f,
         0x301e, 0x8000},
        {"UNPK -(A7),-(A7),#0", {0x8f8f, 0x0000}, 0, 0, 0x6000, {{0x5ffe, 0x5a}}, 0,
         {{0x5ffe, 1, false}, {0x5ffc, 1, true}, {0x5ffa, 1, true}}, {{0x5ffa, 0x05}, {0x5ffc, 0x0a}}, 0, 0, 0x5ffa},
    };
    for (const mem_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Model 4 serves every case because PACK and UNPK run on no other model here.
        start(4);
        std::uint32_t at = 0x1000;
        for (std::uint16_t w : c.code) poke16(at, w), at += 2;
        for (auto [a, v] : c.bytes) poke8(a, v);
        m68k_cpu.dar[A0] = c.a0;
        m68k_cpu.dar[A1] = c.a1;
        m68k_cpu.dar[A7] = c.a7;
        m68k_set_ccr(c.ccr);
        // Installed after the memory and registers are prepared, just before the step, so that the
        // log holds the accesses of this one instruction.
        recorder::install();
        step();
        std::vector<acc> data;
        // The instruction lies at 0x1000 and the operands at 0x3000 and above, so dropping
        // 0x1000-0x1fff removes the code fetches and keeps the data accesses in their order.
        for (const acc &x : recorder::accesses)
            if (x.address < 0x1000 || x.address >= 0x2000) data.push_back(x);
        EXPECT_EQ(data, c.accesses);
        for (auto [a, v] : c.after) EXPECT_EQ(peek8(a), v) << std::hex << a;
        EXPECT_EQ(m68k_cpu.dar[A0], c.a0_after);
        EXPECT_EQ(m68k_cpu.dar[A1], c.a1_after);
        EXPECT_EQ(m68k_cpu.dar[A7], c.a7_after);
        EXPECT_EQ(m68k_cpu.pc, at);
    }
}

// ---------------------------------------------------------------------------
// The 68020 oracle.

using c68k_oracle::input;
using c68k_oracle::rng;

// Divisors never zero; the signed divisions of the most negative dividend
// by -1 are left out (the emulator faults on the host there).
void nonzero_w(input &in, rng &)
{
    // Only the low word divides, so it alone is tested; setting its lowest bit turns a zero into 1
    // and leaves the upper half random.
    if ((in.d[1] & 0xffff) == 0) in.d[1] |= 1;
    // Flipping bit 1 turns -1 into 0xfffd, which is -3.
    if (in.d[0] == 0x80000000u && (in.d[1] & 0xffff) == 0xffff) in.d[1] ^= 2;
}
void nonzero_l(input &in, rng &r)
{
    // Cutting the divisor to 16 bits can make it zero, so this has to come before the zero test.
    if (r.below(4) == 0) in.d[1] &= 0xffff;   // quotients that fit more often
    if (in.d[1] == 0) in.d[1] = 1;
    // A low half of 0 is caught as well as 0x80000000, because the most negative 64-bit dividend
    // is 0x80000000:0. The high half is not looked at, so small_high can still change D2
    // afterwards without bringing that case back.
    if (in.d[1] == 0xffffffffu && (in.d[0] == 0x80000000u || in.d[0] == 0)) in.d[1] = 0xfffffffd;
}
void small_high(input &in, rng &r)   // 64-bit dividends whose quotient often fits
{
    nonzero_l(in, r);
    // In half of the inputs the high longword becomes a small number, 0 to 255 or -256 to -1 with
    // equal chance. A full random high half would make nearly every 64-bit quotient overflow.
    if (r.below(2)) in.d[2] = r.below(2) ? in.d[2] & 0xff : 0xffffff00 | (in.d[2] & 0xff);
}
void nonzero_mem(input &in, rng &)
{
    // The input's memory is a 256-byte window that starts at base and is indexed modulo 256, so an
    // operand that straddles the end wraps to the front.
    const std::uint32_t o = in.a[0] - in.base;
    if (!(in.mem[o % 256] | in.mem[(o + 1) % 256])) in.mem[(o + 1) % 256] = 3;
}
void nonzero_mem6(input &in, rng &r)
{
    in.a[0] -= 6;
    nonzero_mem(in, r);
    in.a[0] += 6;
}
void nonzero_mem_l(input &in, rng &)
{
    // Same window as for words, with all four bytes tested. Memory is big-endian, so writing the
    // last byte makes the divisor 7.
    const std::uint32_t o = in.a[0] - in.base;
    if (!(in.mem[o % 256] | in.mem[(o + 1) % 256] | in.mem[(o + 2) % 256] | in.mem[(o + 3) % 256]))
        in.mem[(o + 3) % 256] = 7;
}
// Draws a non-negative bound and then a D0 from 0 to that bound, both ends included, so the
// comparison never traps. Both upper halves stay random, which shows that they are ignored.
void chk_w(input &in, rng &r)
{
    const std::uint32_t b = r.below(0x8000);
    in.d[1] = (in.d[1] & 0xffff0000) | b;
    in.d[0] = (in.d[0] & 0xffff0000) | r.below(b + 1);
}
void chk_l(input &in, rng &r)
{
    in.d[1] &= 0x7fffffff;
    // Scales a random 32-bit number into 0 to D1 inclusive. The product needs 64 bits: with D1 = 9
    // it is 10 times the random number, and its upper half runs from 0 to 9.
    in.d[0] = std::uint32_t((std::uint64_t(in.d[1]) + 1) * r.u32() >> 32);
}
void chk_w_mem(input &in, rng &r)
{
    const std::uint32_t o = in.a[0] - in.base;
    const std::uint32_t b = r.below(0x8000);
    // Stores the bound through the memory offset, not the address, at the place where (A0) will
    // read it.
    c68k_oracle::poke16(in, o, b);
    in.d[0] = (in.d[0] & 0xffff0000) | r.below(b + 1);
}
// The bound is part of the instruction, so all that is prepared is a D0 that is not negative.
void chk_l_imm(input &in, rng &) { in.d[0] &= 0x7fffffff; }

// Decimal digits only: the emulator's non-decimal results are its own.
std::uint32_t bcd_byte(rng &r) { return r.below(10) << 4 | r.below(10); }
// Replaces the low bytes alone; the random upper 24 bits check that the register forms leave them
// unchanged.
void bcd_regs(input &in, rng &r)
{
    in.d[0] = (in.d[0] & ~0xffu) | bcd_byte(r);
    in.d[1] = (in.d[1] & ~0xffu) | bcd_byte(r);
}
void bcd_bytes(input &in, rng &r)
{
    bcd_regs(in, r);
    // Fills four bytes below each pointer with valid digits. That covers the predecrement of 1 on
    // A0 and A1 and the two-byte steps of A7, even when both operands use A7.
    for (int a : {0, 1, 7}) {
        const std::uint32_t o = in.a[a] - in.base;
        for (std::uint32_t k = 1; k <= 4; k++) in.mem[(o - k) % 256] = std::uint8_t(bcd_byte(r));
    }
    // The plain (A0) form of NBCD reads the byte at the pointer itself, which the loop does not
    // reach.
    in.mem[(in.a[0] - in.base) % 256] = std::uint8_t(bcd_byte(r));
}

// Whether a division of the input overflows (the divisor is never zero).
std::uint32_t word_at(const input &in, std::uint32_t a)
{
    // Wraps at 256 in the same way as the functions that prepare memory, so the predicates see the
    // divisor the instruction reads.
    const std::uint32_t o = a - in.base;
    return std::uint32_t(in.mem[o % 256]) << 8 | in.mem[(o + 1) % 256];
}
std::uint32_t long_at(const input &in, std::uint32_t a) { return word_at(in, a) << 16 | word_at(in, a + 2); }
bool word_overflow(bool is_signed, std::uint32_t n, std::uint32_t s)
{
    if (!is_signed) return n / (s & 0xffff) > 0xffff;
    // Divides in 64 bits so that -2^31 / -1 gives +2^31 without overflowing on the host. A
    // dividend of 32768 by 1 gives 32768, one above the signed limit, and counts as an overflow.
    const std::int64_t q = std::int64_t(std::int32_t(n)) / std::int16_t(s);
    return q < -32768 || q > 32767;
}
bool long_overflow(bool is_signed, std::uint32_t hi, std::uint32_t lo, std::uint32_t s)
{
    const std::uint64_t n = std::uint64_t(hi) << 32 | lo;
    if (!is_signed) return n / s > 0xffffffffu;
    const bool nn = hi >> 31, ns = s >> 31;
    // Takes magnitudes in unsigned arithmetic, which holds even 2^63, the magnitude of the most
    // negative dividend. The 32-bit divisor is sign-extended before it is negated.
    const std::uint64_t un = nn ? 0 - n : n, us = ns ? 0 - std::uint64_t(std::int64_t(std::int32_t(s))) : s;
    // A negative quotient may reach 2^31, a positive one only 2^31 - 1. So 2^32 / -2 fits, while
    // 2^32 / 2 overflows.
    return un / us > (nn != ns ? 0x80000000u : 0x7fffffffu);
}

// PACK and UNPK have no cases: the emulator's 68020 lacks them (it runs
// PACK D1,D0,#adj as OR.W D0,D1 and then the adjustment word as an
// instruction); the unit tests above hold their hand-computed results.
TEST(C68kOracle, MulDiv)
{
    // These texts are the reasons attached to the tolerated differences. The masks in the second
    // list select the CCR bits concerned: 0x09 is N and C, 0x0a is N and V, and 0x0d is N, Z and
    // C. V stays outside the division mask, so the overflow itself must still agree.
    const char *chk_flags = "CHK in bounds: the emulator clears N and C; the rules leave every flag as it was";
    const char *bcd_nv = "ABCD, SBCD, NBCD: the emulator's V and N; the rules keep V and take N from the result";
    const char *div_overflow = "division overflow: the emulator changes N, Z and C; the rules set V alone";
    // The first list names each case, how many inputs it gets and the function that shapes them.
    // The second lists the accepted flag differences by case name or pattern; where a predicate is
    // given, the exception holds for the inputs it picks, so divisions that fit are compared on
    // all flags. The plain 32-bit long divisions need no entry: unsigned ones cannot overflow, and
    // nonzero_l leaves out the one signed pair that would.
    const c68k_oracle::table t{
        "muldiv",
        {
            {"muls_w_dreg", 100},
            {"mulu_w_dreg", 100},
            {"muls_w_imm", 20},
            {"mulu_w_ind", 20},
            {"muls_w_predec_a7", 20},
            {"divs_w_dreg", 200, nonzero_w},
            {"divu_w_dreg", 200, nonzero_w},
            {"divs_w_imm", 50},
            {"divu_w_postinc", 50, nonzero_mem},
            {"divs_w_disp", 50, nonzero_mem6},
            {"muls_l_32", 150},
            {"mulu_l_32", 150},
            {"muls_l_64", 150},
            {"mulu_l_64", 150},
            {"muls_l_64_same", 50},
            {"mulu_l_64_same", 50},
            {"mulu_l_imm", 30},
            {"muls_l_ind", 30},
            {"mulu_l_predec", 30},
            {"divs_l_32", 200, nonzero_l},
            {"divu_l_32", 200, nonzero_l},
            {"divsl_l_32", 100, nonzero_l},
            {"divul_l_32", 100, nonzero_l},
            {"divs_l_64", 300, small_high},
            {"divu_l_64", 300, small_high},
            {"divs_l_64_same", 50, nonzero_l},
            {"divu_l_64_same", 50, nonzero_l},
            {"divu_l_ind", 50, [](input &in, rng &r) { small_high(in, r); nonzero_mem_l(in, r); }},
            {"divs_l_imm", 50, small_high},
            {"chk_w_dreg", 100, chk_w},
            {"chk_l_dreg", 100, chk_l},
            {"chk_w_ind", 50, chk_w_mem},
            {"chk_l_imm", 30, chk_l_imm},
            {"abcd_rr", 200, bcd_regs},
            {"abcd_mm", 50, bcd_bytes},
            {"abcd_mm_a7", 50, bcd_bytes},
            {"sbcd_rr", 200, bcd_regs},
            {"sbcd_mm", 50, bcd_bytes},
            {"sbcd_mm_src_a7", 50, bcd_bytes},
            {"nbcd_dreg", 100, bcd_regs},
            {"nbcd_ind", 50, bcd_bytes},
            {"nbcd_predec_a7", 50, bcd_bytes},
        },
        {
            {"chk_*", 0, 0x09, false, nullptr, chk_flags},
            {"abcd_*", 0, 0x0a, false, nullptr, bcd_nv},
            {"sbcd_*", 0, 0x0a, false, nullptr, bcd_nv},
            {"nbcd_*", 0, 0x0a, false, nullptr, bcd_nv},
            {"divs_w_dreg", 0, 0x0d, false, [](const input &in) { return word_overflow(true, in.d[0], in.d[1]); },
             div_overflow},
            {"divu_w_dreg", 0, 0x0d, false, [](const input &in) { return word_overflow(false, in.d[0], in.d[1]); },
             div_overflow},
            {"divs_w_imm", 0, 0x0d, false, [](const input &in) { return word_overflow(true, in.d[0], 0xfff9); },
             div_overflow},
            {"divu_w_postinc", 0, 0x0d, false,
             [](const input &in) { return word_overflow(false, in.d[0], word_at(in, in.a[0])); }, div_overflow},
            {"divs_w_disp", 0, 0x0d, false,
             [](const input &in) { return word_overflow(true, in.d[0], word_at(in, in.a[0] + 6)); }, div_overflow},
            {"divs_l_64", 0, 0x0d, false,
             [](const input &in) { return long_overflow(true, in.d[2], in.d[0], in.d[1]); }, div_overflow},
            {"divu_l_64", 0, 0x0d, false,
             [](const input &in) { return long_overflow(false, in.d[2], in.d[0], in.d[1]); }, div_overflow},
            {"divs_l_64_same", 0, 0x0d, false,
             [](const input &in) { return long_overflow(true, in.d[0], in.d[0], in.d[1]); }, div_overflow},
            {"divu_l_64_same", 0, 0x0d, false,
             [](const input &in) { return long_overflow(false, in.d[0], in.d[0], in.d[1]); }, div_overflow},
            {"divu_l_ind", 0, 0x0d, false,
             [](const input &in) { return long_overflow(false, in.d[2], in.d[0], long_at(in, in.a[0])); },
             div_overflow},
            {"divs_l_imm", 0, 0x0d, false,
             [](const input &in) { return long_overflow(true, in.d[2], in.d[0], 0xfffffffd); }, div_overflow},
        },
    };
    c68k_oracle::run(t);
}

}   // namespace
