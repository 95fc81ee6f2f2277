// MOVE, MOVEA, MOVEQ, MOVE to CCR, EXG, EXT, MOVEP and MOVEM: the rows as
// listed (mask, match, cycles on the three columns), the decode of the
// whole MOVE range, the edge cases of operand order, A7 steps and masking,
// MOVEM's order, write-back and cycles, MOVEP's byte placement, and the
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
using flatmem::poke16;
using flatmem::poke32;

// MOVEQ appears here as "MOVE.q". MOVE to CCR is not among these names, so in this file its checks
// are the move_to_ccr rows and the two cases run at the end of OperandOrderAndSteps.
C68K_CONFORMANCE_TEST(C68kMove, "MOVE.b", "MOVE.w", "MOVE.l", "MOVEA.w", "MOVEA.l", "MOVE.q", "EXG", "EXT.w",
                      "EXT.l", "MOVEP.w", "MOVEP.l", "MOVEM.w", "MOVEM.l");

using c68k_rows::listed_row;

// Rows as the instruction tables give them.
const listed_row listed_rows[] = {
    {"exg_areg_areg", 0xf1f8, 0xc148, 6, 6, 2},
    {"exg_dreg_areg", 0xf1f8, 0xc188, 6, 6, 2},
    {"exg_dreg_dreg", 0xf1f8, 0xc140, 6, 6, 2},
    {"ext_l", 0xfff8, 0x48c0, 4, 4, 4},
    {"ext_w", 0xfff8, 0x4880, 4, 4, 4},
    {"move_b_absl_absl", 0xFFFF, 0x13F9, 28, 28, 10},
    {"move_b_disp_dreg", 0xF1F8, 0x1028, 12, 12, 7},
    {"move_b_dreg_absl", 0xFFF8, 0x13C0, 16, 16, 6},
    {"move_b_dreg_dreg", 0xf1f8, 0x1000, 4, 4, 2},
    {"move_b_dreg_ind", 0xf1f8, 0x1080, 8, 8, 4},
    {"move_b_dreg_postinc", 0xf1f8, 0x10c0, 8, 8, 4},
    {"move_b_dreg_postinc_a7", 0xfff8, 0x1ec0, 8, 8, 4},
    {"move_b_dreg_predec", 0xf1f8, 0x1100, 8, 8, 5},
    {"move_b_dreg_predec_a7", 0xfff8, 0x1f00, 8, 8, 5},
    {"move_b_imm_dreg", 0xF1FF, 0x103C, 8, 8, 4},
    {"move_b_imm_predec_a7", 0xFFFF, 0x1F3C, 12, 12, 7},
    {"move_b_ind_dreg", 0xf1f8, 0x1010, 8, 8, 6},
    {"move_b_ind_ind", 0xf1f8, 0x1090, 12, 12, 8},
    {"move_b_ind_postinc", 0xf1f8, 0x10d0, 12, 12, 8},
    {"move_b_ind_postinc_a7", 0xfff8, 0x1ed0, 12, 12, 8},
    {"move_b_ind_predec", 0xf1f8, 0x1110, 12, 12, 9},
    {"move_b_ind_predec_a7", 0xfff8, 0x1f10, 12, 12, 9},
    {"move_b_index_index", 0xF1F8, 0x11B0, 24, 24, 14},
    {"move_b_pcdisp_postinc_a7", 0xFFFF, 0x1EFA, 16, 16, 9},
    {"move_b_pcindex_absw", 0xFFFF, 0x11FB, 22, 22, 11},
    {"move_b_postinc_a7_dreg", 0xf1ff, 0x101f, 8, 8, 6},
    {"move_b_postinc_a7_ind", 0xf1ff, 0x109f, 12, 12, 8},
    {"move_b_postinc_a7_postinc", 0xf1ff, 0x10df, 12, 12, 8},
    {"move_b_postinc_a7_postinc_a7", 0xffff, 0x1edf, 12, 12, 8},
    {"move_b_postinc_a7_predec", 0xf1ff, 0x111f, 12, 12, 9},
    {"move_b_postinc_a7_predec_a7", 0xffff, 0x1f1f, 12, 12, 9},
    {"move_b_postinc_dreg", 0xf1f8, 0x1018, 8, 8, 6},
    {"move_b_postinc_ind", 0xf1f8, 0x1098, 12, 12, 8},
    {"move_b_postinc_postinc", 0xf1f8, 0x10d8, 12, 12, 8},
    {"move_b_postinc_postinc_a7", 0xfff8, 0x1ed8, 12, 12, 8},
    {"move_b_postinc_predec", 0xf1f8, 0x1118, 12, 12, 9},
    {"move_b_postinc_predec_a7", 0xfff8, 0x1f18, 12, 12, 9},
    {"move_b_predec_a7_disp", 0xF1FF, 0x1167, 18, 18, 10},
    {"move_b_predec_a7_dreg", 0xf1ff, 0x1027, 10, 10, 7},
    {"move_b_predec_a7_ind", 0xf1ff, 0x10a7, 14, 14, 9},
    {"move_b_predec_a7_postinc", 0xf1ff, 0x10e7, 14, 14, 9},
    {"move_b_predec_a7_postinc_a7", 0xffff, 0x1ee7, 14, 14, 9},
    {"move_b_predec_a7_predec", 0xf1ff, 0x1127, 14, 14, 10},
    {"move_b_predec_a7_predec_a7", 0xffff, 0x1f27, 14, 14, 10},
    {"move_b_predec_dreg", 0xf1f8, 0x1020, 10, 10, 7},
    {"move_b_predec_ind", 0xf1f8, 0x10a0, 14, 14, 9},
    {"move_b_predec_postinc", 0xf1f8, 0x10e0, 14, 14, 9},
    {"move_b_predec_postinc_a7", 0xfff8, 0x1ee0, 14, 14, 9},
    {"move_b_predec_predec", 0xf1f8, 0x1120, 14, 14, 10},
    {"move_b_predec_predec_a7", 0xfff8, 0x1f20, 14, 14, 10},
    {"move_l_absl_absl", 0xFFFF, 0x23F9, 36, 36, 10},
    {"move_l_areg_dreg", 0xf1f8, 0x2008, 4, 4, 2},
    {"move_l_areg_ind", 0xf1f8, 0x2088, 12, 12, 4},
    {"move_l_areg_index", 0xF1F8, 0x2188, 18, 18, 7},
    {"move_l_areg_postinc", 0xf1f8, 0x20c8, 12, 12, 4},
    {"move_l_areg_predec", 0xf1f8, 0x2108, 12, 14, 5},
    {"move_l_disp_dreg", 0xF1F8, 0x2028, 16, 16, 7},
    {"move_l_dreg_dreg", 0xf1f8, 0x2000, 4, 4, 2},
    {"move_l_dreg_ind", 0xf1f8, 0x2080, 12, 12, 4},
    {"move_l_dreg_postinc", 0xf1f8, 0x20c0, 12, 12, 4},
    {"move_l_dreg_predec", 0xf1f8, 0x2100, 12, 14, 5},
    {"move_l_imm_absw", 0xFFFF, 0x21FC, 24, 24, 8},
    {"move_l_imm_dreg", 0xF1FF, 0x203C, 12, 12, 6},
    {"move_l_imm_predec", 0xF1FF, 0x213C, 20, 22, 9},
    {"move_l_ind_dreg", 0xf1f8, 0x2010, 12, 12, 6},
    {"move_l_ind_ind", 0xf1f8, 0x2090, 20, 20, 8},
    {"move_l_ind_postinc", 0xf1f8, 0x20d0, 20, 20, 8},
    {"move_l_ind_predec", 0xf1f8, 0x2110, 20, 22, 9},
    {"move_l_index_index", 0xF1F8, 0x21B0, 32, 32, 14},
    {"move_l_postinc_dreg", 0xf1f8, 0x2018, 12, 12, 6},
    {"move_l_postinc_ind", 0xf1f8, 0x2098, 20, 20, 8},
    {"move_l_postinc_predec", 0xF1F8, 0x2118, 20, 22, 9},
    {"move_l_predec_dreg", 0xf1f8, 0x2020, 14, 14, 7},
    {"move_l_predec_ind", 0xf1f8, 0x20a0, 22, 22, 9},
    {"move_to_ccr_dreg", 0xfff8, 0x44c0, 12, 12, 4},
    {"move_to_ccr_ind", 0xfff8, 0x44d0, 16, 16, 8},
    {"move_to_ccr_postinc", 0xfff8, 0x44d8, 16, 16, 8},
    {"move_to_ccr_predec", 0xfff8, 0x44e0, 18, 18, 9},
    {"move_w_absl_absl", 0xFFFF, 0x33F9, 28, 28, 10},
    {"move_w_areg_disp", 0xF1F8, 0x3148, 12, 12, 5},
    {"move_w_areg_dreg", 0xf1f8, 0x3008, 4, 4, 2},
    {"move_w_areg_ind", 0xf1f8, 0x3088, 8, 8, 4},
    {"move_w_areg_postinc", 0xf1f8, 0x30c8, 8, 8, 4},
    {"move_w_areg_predec", 0xf1f8, 0x3108, 8, 8, 5},
    {"move_w_disp_dreg", 0xF1F8, 0x3028, 12, 12, 7},
    {"move_w_dreg_absl", 0xFFF8, 0x33C0, 16, 16, 6},
    {"move_w_dreg_dreg", 0xf1f8, 0x3000, 4, 4, 2},
    {"move_w_dreg_ind", 0xf1f8, 0x3080, 8, 8, 4},
    {"move_w_dreg_postinc", 0xf1f8, 0x30c0, 8, 8, 4},
    {"move_w_dreg_predec", 0xf1f8, 0x3100, 8, 8, 5},
    {"move_w_imm_dreg", 0xF1FF, 0x303C, 8, 8, 4},
    {"move_w_ind_dreg", 0xf1f8, 0x3010, 8, 8, 6},
    {"move_w_ind_ind", 0xf1f8, 0x3090, 12, 12, 8},
    {"move_w_ind_postinc", 0xf1f8, 0x30d0, 12, 12, 8},
    {"move_w_ind_predec", 0xf1f8, 0x3110, 12, 12, 9},
    {"move_w_index_index", 0xF1F8, 0x31B0, 24, 24, 14},
    {"move_w_pcindex_absw", 0xFFFF, 0x31FB, 22, 22, 11},
    {"move_w_postinc_dreg", 0xf1f8, 0x3018, 8, 8, 6},
    {"move_w_postinc_ind", 0xf1f8, 0x3098, 12, 12, 8},
    {"move_w_predec_dreg", 0xf1f8, 0x3020, 10, 10, 7},
    {"move_w_predec_ind", 0xf1f8, 0x30a0, 14, 14, 9},
    {"move_w_predec_predec", 0xF1F8, 0x3120, 14, 14, 10},
    {"movea_l_areg", 0xf1f8, 0x2048, 4, 4, 2},
    {"movea_l_dreg", 0xf1f8, 0x2040, 4, 4, 2},
    {"movea_l_ind", 0xf1f8, 0x2050, 12, 12, 6},
    {"movea_l_postinc", 0xf1f8, 0x2058, 12, 12, 6},
    {"movea_l_predec", 0xf1f8, 0x2060, 14, 14, 7},
    {"movea_w_areg", 0xf1f8, 0x3048, 4, 4, 2},
    {"movea_w_dreg", 0xf1f8, 0x3040, 4, 4, 2},
    {"movea_w_ind", 0xf1f8, 0x3050, 8, 8, 6},
    {"movea_w_pcindex", 0xf1ff, 0x307b, 14, 14, 9},
    {"movea_w_postinc", 0xf1f8, 0x3058, 8, 8, 6},
    {"movea_w_predec", 0xf1f8, 0x3060, 10, 10, 7},
    {"movem_l_to_ea_absl", 0xffff, 0x48f9, 24, 24, 8},
    {"movem_l_to_ea_absw", 0xffff, 0x48f8, 20, 20, 8},
    {"movem_l_to_ea_disp", 0xfff8, 0x48e8, 20, 20, 9},
    {"movem_l_to_ea_ind", 0xfff8, 0x48d0, 16, 16, 8},
    {"movem_l_to_ea_index", 0xfff8, 0x48f0, 22, 22, 11},
    {"movem_l_to_ea_predec", 0xfff8, 0x48e0, 8, 8, 4},
    {"movem_l_to_reg_absl", 0xffff, 0x4cf9, 28, 28, 12},
    {"movem_l_to_reg_absw", 0xffff, 0x4cf8, 24, 24, 12},
    {"movem_l_to_reg_disp", 0xfff8, 0x4ce8, 24, 24, 13},
    {"movem_l_to_reg_ind", 0xfff8, 0x4cd0, 20, 20, 12},
    {"movem_l_to_reg_index", 0xfff8, 0x4cf0, 26, 26, 15},
    {"movem_l_to_reg_pcdisp", 0xffff, 0x4cfa, 20, 20, 9},
    {"movem_l_to_reg_pcindex", 0xffff, 0x4cfb, 22, 22, 11},
    {"movem_l_to_reg_postinc", 0xfff8, 0x4cd8, 12, 12, 8},
    {"movem_w_to_ea_absl", 0xffff, 0x48b9, 20, 20, 8},
    {"movem_w_to_ea_absw", 0xffff, 0x48b8, 16, 16, 8},
    {"movem_w_to_ea_disp", 0xfff8, 0x48a8, 16, 16, 9},
    {"movem_w_to_ea_ind", 0xfff8, 0x4890, 12, 12, 8},
    {"movem_w_to_ea_index", 0xfff8, 0x48b0, 18, 18, 11},
    {"movem_w_to_ea_predec", 0xfff8, 0x48a0, 8, 8, 4},
    {"movem_w_to_reg_absl", 0xffff, 0x4cb9, 24, 24, 12},
    {"movem_w_to_reg_absw", 0xffff, 0x4cb8, 20, 20, 12},
    {"movem_w_to_reg_disp", 0xfff8, 0x4ca8, 20, 20, 13},
    {"movem_w_to_reg_ind", 0xfff8, 0x4c90, 16, 16, 12},
    {"movem_w_to_reg_index", 0xfff8, 0x4cb0, 22, 22, 15},
    {"movem_w_to_reg_pcdisp", 0xffff, 0x4cba, 16, 16, 9},
    {"movem_w_to_reg_pcindex", 0xffff, 0x4cbb, 18, 18, 11},
    {"movem_w_to_reg_postinc", 0xfff8, 0x4c98, 12, 12, 8},
    {"movep_l_to_ea", 0xf1f8, 0x01c8, 24, 24, 17},
    {"movep_l_to_reg", 0xf1f8, 0x0148, 24, 24, 18},
    {"movep_w_to_ea", 0xf1f8, 0x0188, 16, 16, 11},
    {"movep_w_to_reg", 0xf1f8, 0x0108, 16, 16, 12},
    {"moveq", 0xf100, 0x7000, 4, 4, 2},
    {"movea_w_disp", 0xf1f8, 0x3068, 12, 12, 7},     {"movea_l_disp", 0xf1f8, 0x2068, 16, 16, 7},
    {"movea_w_index", 0xf1f8, 0x3070, 14, 14, 9},    {"movea_l_index", 0xf1f8, 0x2070, 18, 18, 9},
    {"movea_w_absw", 0xf1ff, 0x3078, 12, 12, 6},     {"movea_l_absw", 0xf1ff, 0x2078, 16, 16, 6},
    {"movea_w_absl", 0xf1ff, 0x3079, 16, 16, 6},     {"movea_l_absl", 0xf1ff, 0x2079, 20, 20, 6},
    {"movea_w_pcdisp", 0xf1ff, 0x307a, 12, 12, 7},   {"movea_l_pcdisp", 0xf1ff, 0x207a, 16, 16, 7},
    {"movea_l_pcindex", 0xf1ff, 0x207b, 18, 18, 9},
    {"movea_w_imm", 0xf1ff, 0x307c, 8, 8, 4},        {"movea_l_imm", 0xf1ff, 0x207c, 12, 12, 6},
};

// A row stands for the opcodes where op & mask equals match, and rows may overlap. For example
// 0x1ec0 & 0xf1f8 is 0x10c0, so opcode 0x1ec0 fits move_b_dreg_postinc as well as
// move_b_dreg_postinc_a7. The narrower mask, 0xfff8, has to win there, and the decode test below
// expects exactly that handler.
TEST(C68kMoveRows, AsListed)
{
    start(1);
    c68k_rows::expect_as_listed(listed_rows);
}

// The name of the form an effective-address field selects, or "" where the
// instruction has none.
std::string form(unsigned mode, unsigned reg, bool byte, bool destination)
{
    // The pieces returned here are joined into handler names, so their spelling must match the
    // handlers' own. An empty string makes the caller expect the illegal handler.
    switch (mode) {
    case 0: return "dreg";
    // An address register cannot be a byte source. As a destination it means MOVEA, which the
    // caller deals with before it asks for a destination form, so no name is given for it here.
    case 1: return byte || destination ? "" : "areg";
    case 2: return "ind";
    // Byte steps through A7 move it by 2 rather than 1, which keeps the stack pointer's parity.
    // That is why byte forms on register 7 have handlers of their own, while word and long forms
    // share one handler for all eight registers.
    case 3: return byte && reg == 7 ? "postinc_a7" : "postinc";
    case 4: return byte && reg == 7 ? "predec_a7" : "predec";
    case 5: return "disp";
    case 6: return "index";
    default: {
        static const char *const mode7[] = {"absw", "absl", "pcdisp", "pcindex", "imm"};
        // In mode 7 the register field picks the form. Values 5 to 7 select nothing, and this test
        // has to come before the lookup because the array has five entries. A destination may only
        // be absw or absl: the PC-relative and immediate forms cannot be written.
        if (reg > 4 || (destination && reg > 1)) return "";
        return mode7[reg];
    }
    }
}

// Every opcode of 0x1000-0x3FFF: the handler its fields name, and the count
// of opcodes left illegal per size.
TEST(C68kMoveRows, DecodeOfTheWholeRange)
{
    start(1);
    // Indexed by the size field, 1 to 3, so element 0 stays unused.
    int illegal[4] = {};
    for (unsigned op = 0x1000; op < 0x4000; op++) {
        const unsigned size = op >> 12;   // 1 byte, 3 word, 2 long
        const char *sz = size == 1 ? "b" : size == 3 ? "w" : "l";
        const bool byte = size == 1;
        const std::string src = form((op >> 3) & 7, op & 7, byte, false);
        // The destination field holds its register above its mode, the reverse of the source
        // field. For 0x1ec0, bits 11-9 give register 7, bits 8-6 give mode 3 and the low six bits
        // give D0, so the name becomes move_b_dreg_postinc_a7.
        const unsigned dmode = (op >> 6) & 7, dreg = (op >> 9) & 7;
        std::string want;
        // Destination mode 1 is MOVEA. It exists for word and long only, and its handler is named
        // by the source alone, since the destination is always an address register.
        if (dmode == 1) {
            if (!byte && !src.empty()) want = std::string("m68k_insn_movea_") + sz + "_" + src;
        } else {
            const std::string dst = form(dmode, dreg, byte, true);
            if (!src.empty() && !dst.empty()) want = std::string("m68k_insn_move_") + sz + "_" + src + "_" + dst;
        }
        // The name is still empty when either operand has no form or when MOVEA has byte size.
        // Such an opcode is counted and must also decode to the illegal handler, so the counts
        // below and the decode table are tied together.
        if (want.empty()) {
            illegal[size]++;
            want = "m68k_insn_illegal";
        }
        // An assertion rather than an expectation: the loop covers 12288 opcodes, and one
        // systematic decode error would otherwise print thousands of failures.
        ASSERT_STREQ(m68k_handler_name(std::uint16_t(op)), want.c_str()) << std::hex << op;
    }
    // The totals follow from the operand forms. A byte source has 6 * 8 + 5 = 53 encodings and a
    // destination has 6 * 8 + 2 = 50, which leaves 4096 - 53 * 50 = 1446. Word and long add An as
    // a source, making 61, and the eight MOVEA destinations, making 58, which leaves 4096 - 61 *
    // 58 = 558.
    EXPECT_EQ(illegal[1], 1446);
    EXPECT_EQ(illegal[3], 558);
    EXPECT_EQ(illegal[2], 558);
    // One opcode for each way to be illegal, looked up in the jump table itself rather than by
    // name: An as a byte source (0x1008), MOVEA with byte size (0x1040), a PC-relative destination
    // (0x15fc, 0x25c0) and source mode 7 with register 5 (0x303d, 0x207d).
    for (unsigned op : {0x1008u, 0x1040u, 0x15fcu, 0x303du, 0x25c0u, 0x207du})
        EXPECT_EQ(m68k_jump_table[op], m68k_insn_illegal) << std::hex << op;
    // These names are written out in full, so they hold independently of form(). Opcodes 0x11fc
    // and 0x13fc differ only in the destination register field, 0 against 1, which selects absw or
    // absl.
    EXPECT_STREQ(m68k_handler_name(0x101f), "m68k_insn_move_b_postinc_a7_dreg");
    EXPECT_STREQ(m68k_handler_name(0x11fc), "m68k_insn_move_b_imm_absw");
    EXPECT_STREQ(m68k_handler_name(0x13fc), "m68k_insn_move_b_imm_absl");
    EXPECT_STREQ(m68k_handler_name(0x31fc), "m68k_insn_move_w_imm_absw");
    EXPECT_STREQ(m68k_handler_name(0x21fc), "m68k_insn_move_l_imm_absw");
}

// ---------------------------------------------------------------------------
// Behaviour: one instruction at 0x1000 with registers set, then its effects.

struct reg_value {
    int reg;   // 0-7 D0-D7, 8-15 A0-A7
    std::uint32_t value;
};

// One instruction with its starting state and its expected effects. Only what a case fills in is
// compared: registers missing from after go unchecked, and an empty accesses list means "not
// compared", not "no accesses". The cases are written as positional initializers, so the order of
// the fields matters and {} skips one.
struct move_case {
    const char *what;
    std::vector<std::uint16_t> code;
    std::vector<reg_value> before = {};
    std::vector<reg_value> after = {};
    std::vector<recorder::access> accesses = {};   // data accesses in order
    std::uint32_t ccr = 0xffff;               // the CCR afterwards when not 0xffff
    // Zero means the PC is not compared.
    std::uint32_t pc_after = 0;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> memory = {};   // words set before the run
};

// Each case begins with its own start(), so cases do not depend on each other's registers or
// memory. Some expected values need this: the first case of OperandOrderAndSteps stores 0x01 at
// 0x2000, and the later MOVEA.L (A0)+,A0 case expects to load 0 from there. The type chooses the
// CPU model; types 1 and 3 mask addresses to 24 bits and type 4 does not.
void run_cases(const std::vector<move_case> &cases, unsigned type = 1)
{
    for (const move_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(type);
        std::vector<std::uint16_t> words = c.code;
        for (std::size_t i = 0; i < words.size(); i++) poke16(0x1000 + 2 * std::uint32_t(i), words[i]);
        // Starting from 0x10 makes the expected values readable: 0x18 is X kept plus N, 0x14 is X
        // kept plus Z, and 0x10 means that nothing changed, as for MOVEA. Only MOVE to CCR may
        // alter X here.
        m68k_set_ccr(0x10);   // X set: moves keep it
        for (const reg_value &r : c.before) m68k_cpu.dar[r.reg] = r.value;
        for (const auto &[at, word] : c.memory) poke16(at, word);
        // The access list is shared by all cases and compared from index 0, so recording begins
        // only after the code, registers and memory are in place, directly before the step.
        recorder::install();
        step();
        for (const reg_value &r : c.after) EXPECT_EQ(m68k_cpu.dar[r.reg], r.value) << "register " << r.reg;
        if (!c.accesses.empty()) {
            EXPECT_EQ(recorder::accesses.size(), c.accesses.size());
            // A wrong count does not end the test, so the loop stops at the shorter of the two
            // lists. The accesses that did happen are still compared, with no read past the end.
            for (std::size_t i = 0; i < c.accesses.size() && i < recorder::accesses.size(); i++) {
                EXPECT_EQ(recorder::accesses[i].address, c.accesses[i].address) << "access " << i;
                EXPECT_EQ(recorder::accesses[i].size, c.accesses[i].size) << "access " << i;
                EXPECT_EQ(recorder::accesses[i].write, c.accesses[i].write) << "access " << i;
            }
        }
        if (c.ccr != 0xffff) {
            EXPECT_EQ(m68k_get_sr() & 0x1f, c.ccr);
        }
        if (c.pc_after) {
            EXPECT_EQ(m68k_cpu.pc, c.pc_after);
        }
    }
}

// Indexes into m68k_cpu.dar, where the address registers follow the eight data registers. Data
// registers are written as plain 0 to 7 in the cases.
constexpr int A0 = 8, A1 = 9, A2 = 10, A3 = 11, A6 = 14, A7 = 15;

// The source operand is finished, including its register step, before the destination address is
// formed. In MOVE.W -(A0),(2,A0), A0 drops from 0x2000 to 0x1ffe, the read happens there, and the
// write goes to 0x1ffe + 2 = 0x2000. Forming the destination first would write to 0x2002.
TEST(C68kMove, OperandOrderAndSteps)
{
    // Further numbers from the cases: an odd A7 of 0x1001 goes down by 2 to 0x0fff; a PC-relative
    // displacement counts from its extension word, so 0x1002 + 6 = 0x1008; and a long immediate
    // takes the PC from 0x1000 past 2 + 4 bytes to 0x1006.
    run_cases({
        {"MOVE.B #1,(A7)+ steps A7 by 2", {0x1efc, 0x0001}, {{A7, 0x2000}}, {{A7, 0x2002}}, {{0x2000, 1, true}}},
        {"MOVE.B #1,-(A7) with an odd A7 leaves it odd", {0x1f3c, 0x0001}, {{A7, 0x1001}}, {{A7, 0x0fff}},
         {{0x0fff, 1, true}}},
        {"MOVE.B #1,(A3)+ steps A3 by 1", {0x16fc, 0x0001}, {{A3, 0x2000}}, {{A3, 0x2001}}},
        {"MOVE.W (A7)+,D0 steps A7 by 2", {0x301f}, {{A7, 0x2000}}, {{A7, 0x2002}}},
        {"MOVE.L (A6)+,D0 steps A6 by 4", {0x201e}, {{A6, 0x2000}}, {{A6, 0x2004}}},
        {"MOVE.W (A1)+,(A1)+", {0x32d9}, {{A1, 0x2000}}, {{A1, 0x2004}}, {{0x2000, 2, false}, {0x2002, 2, true}}},
        {"MOVE.W -(A0),(2,A0)", {0x3160, 0x0002}, {{A0, 0x2000}}, {{A0, 0x1ffe}},
         {{0x1ffe, 2, false}, {0x2000, 2, true}}},
        {"MOVE.L (A3)+,-(A3)", {0x271b}, {{A3, 0x2000}}, {{A3, 0x2000}}, {{0x2000, 4, false}, {0x2000, 4, true}}},
        {"MOVE.B (A7)+,(4,A7) forms the destination from A7 + 2", {0x1f5f, 0x0004}, {{A7, 0x2000}}, {{A7, 0x2002}},
         {{0x2000, 1, false}, {0x2006, 1, true}}},
        {"MOVE.B -(A7),(A7)+ leaves A7 as it was", {0x1ee7}, {{A7, 0x2000}}, {{A7, 0x2000}},
         {{0x1ffe, 1, false}, {0x1ffe, 1, true}}},
        {"MOVE.W A0,-(A0) stores A0 before the step", {0x3108}, {{A0, 0x12345678}}, {{A0, 0x12345676}},
         {{0x345676, 2, true}}},
        {"MOVE.W 0x1234.W,0x5678.W: the first word is the source's", {0x31f8, 0x1234, 0x5678}, {}, {},
         {{0x1234, 2, false}, {0x5678, 2, true}}},
        {"MOVE.L #imm,D0 with the immediate at 4k+2", {0x203c, 0x8765, 0x4321}, {}, {{0, 0x87654321}}, {}, 0x18,
         0x1006},
        {"MOVE.B #imm ignores the high byte", {0x103c, 0x1280}, {{0, 0xffffff00}}, {{0, 0xffffff80}}, {}, 0x18},
        {"MOVE.B D1,D0 keeps D0's upper bits", {0x1001}, {{0, 0x12345678}, {1, 0xf0}}, {{0, 0x123456f0}}, {}, 0x18},
        {"MOVE.W #0,D5 sets Z", {0x3a3c, 0x0000}, {{5, 0xffffffff}}, {{5, 0xffff0000}}, {}, 0x14},
        {"MOVE.B (6,PC),D0 reads the opcode's address + 8", {0x103a, 0x0006}, {}, {}, {{0x1008, 1, false}}},
        {"MOVEA.W #0x8000,A0 sign-extends, no flags", {0x307c, 0x8000}, {}, {{A0, 0xffff8000}}, {}, 0x10},
        {"MOVEA.W (4,A0),A0 reads at the old A0", {0x3068, 0x0004}, {{A0, 0x2000}}, {}, {{0x2004, 2, false}}},
        {"MOVEA.L (A0)+,A0 keeps the loaded value", {0x2058}, {{A0, 0x2000}}, {{A0, 0}}},
        {"MOVEQ #-1,D3", {0x76ff}, {}, {{3, 0xffffffff}}, {}, 0x18},
        {"EXG D0,A0", {0xc188}, {{0, 1}, {A0, 2}}, {{0, 2}, {A0, 1}}},
        {"EXT.W", {0x4880}, {{0, 0x12345680}}, {{0, 0x1234ff80}}, {}, 0x18},
        {"EXT.L", {0x48c0}, {{0, 0x0000ffff}}, {{0, 0xffffffff}}, {}, 0x18},
    });
    // MOVE to CCR: the low five bits of a word.
    run_cases({{"MOVE D0,CCR", {0x44c0}, {{0, 0xff1f}}, {}, {}, 0x1f},
               {"MOVE (A0),CCR reads a word", {0x44d0}, {{A0, 0x2000}}, {}, {{0x2000, 2, false}}, 0x00}});
}

// Registers keep 32 bits; only the address handed to memory is masked.
TEST(C68kMove, AddressMaskByModel)
{
    // A3 holds 0x81000000 and must keep it, while memory sees address 0. The short absolute
    // address 0x8000 is first sign-extended to 0xffff8000 and then masked to 0xff8000. In the last
    // case A0 steps from 0x01000010 to 0x01000012 in full, although the write lands at 0x000010.
    const std::vector<move_case> cases24 = {
        {"MOVE.W (0,A3),D0", {0x3028 | 3, 0x0000}, {{A3, 0x81000000}}, {{A3, 0x81000000}}, {{0x000000, 2, false}}},
        {"MOVE.W 0x8000.W,D0", {0x3038, 0x8000}, {}, {}, {{0xff8000, 2, false}}},
        {"MOVE.W D0,(A0)+ past the mask", {0x30c0}, {{A0, 0x01000010}}, {{A0, 0x01000012}}, {{0x000010, 2, true}}},
    };
    // The same expectations hold for both models with a 24-bit address bus.
    run_cases(cases24, 1);
    run_cases(cases24, 3);
    // With all 32 address bits in use, the same two instructions reach memory at the unmasked
    // addresses.
    run_cases({
        {"MOVE.W (0,A3),D0", {0x3028 | 3, 0x0000}, {{A3, 0x81000000}}, {{A3, 0x81000000}}, {{0x81000000, 2, false}}},
        {"MOVE.W 0x8000.W,D0", {0x3038, 0x8000}, {}, {}, {{0xffff8000, 2, false}}},
    }, 4);
}

// The register mask reads in two directions. For -(An), bit 15 is D0 and bit 0 is A7, so 0xc080
// means D0, D1 and A0. For the other modes bit 0 is D0 and bit 15 is A7, so 0x0101 means D0 and
// A0, and 0x0408 means D3 and A2.
TEST(C68kMovem, OrderWriteBackAndCycles)
{
    // Storing through -(A7) starts with the highest register: A0 goes to 0xffc, D1 to 0xff8 and D0
    // to 0xff4, so the registers lie in ascending order in memory. With (A0)+ the final address,
    // 0x2000 + 2 * 4, is written back after the loads and replaces the value just loaded into A0.
    // For the PC-relative load the displacement follows the mask word, so its base is 0x1004 and
    // the read is at 0x1014.
    run_cases({
        {"MOVEM.L D0-D1/A0,-(A7)", {0x48e7, 0xc080}, {{A7, 0x1000}, {A0, 0xa0}}, {{A7, 0xff4}},
         {{0xffc, 4, true}, {0xff8, 4, true}, {0xff4, 4, true}}},
        {"an empty mask writes -(An) back unchanged", {0x48a0, 0x0000}, {{A0, 0x2000}}, {{A0, 0x2000}}},
        {"MOVEM.W D0/A0,(A1)", {0x4891, 0x0101}, {{A1, 0x2000}}, {{A1, 0x2000}}, {{0x2000, 2, true}, {0x2002, 2, true}}},
        {"(An)+ to registers loses the value loaded into An", {0x4cd8, 0x0101}, {{A0, 0x2000}}, {{A0, 0x2008}}},
        {"MOVEM.W loads sign-extended", {0x4c90, 0x0408}, {{A0, 0x3000}}, {{3, 0xffff8000}, {A2, 0x00007fff}},
         {}, 0xffff, 0, {{0x3000, 0x8000}, {0x3002, 0x7fff}}},
        {"MOVEM.L (d16,PC),D0 reads unmasked from the displacement's address", {0x4cfa, 0x0001, 0x0010}, {},
         {{0, 0x11112222}}, {{0x1014, 4, false}}, 0xffff, 0, {{0x1014, 0x1111}, {0x1016, 0x2222}}},
        {"MOVEM.L A0,-(A0) stores A0's old value", {0x48e0, 0x0080}, {{A0, 0x2000}}, {{A0, 0x1ffc}}, {}, 0xffff, 0},
    });
    // Reads the result of the last case above, which stored A0's value from before the decrement.
    // That case must stay last, because a later one would call start() again before this check.
    EXPECT_EQ(peek32(0x1ffc), 0x2000u);
    // Five registers: the per-register cost is charged once, after the list.
    struct row { unsigned type; int word_extra, long_extra; };
    // The extra cost is per register moved. Types 1 and 2 pay 4 cycles for a word and 8 for a
    // long, giving 20 and 40 for five registers; types 3 and 4 pay 4 for either size.
    for (const row &r : {row{1, 20, 40}, row{2, 20, 40}, row{3, 20, 20}, row{4, 20, 20}}) {
        SCOPED_TRACE(r.type);
        start(r.type);
        code(0x1000, {0x4890, 0x001f, 0x48d0, 0x001f});   // MOVEM.W and MOVEM.L D0-D4,(A0)
        // Set once for both instructions, since the plain (A0) form does not write the address
        // register back.
        m68k_cpu.dar[A0] = 0x2000;
        // The base cost comes from the running model's own cycle table and the register cost is
        // added to it. On type 1 the listed base of 12 gives 12 + 20 = 32, and the long form below
        // gives 16 + 40 = 56.
        EXPECT_EQ(step(), m68k_cpu.instruction_cycles[0x4890] + r.word_extra);
        EXPECT_EQ(step(), m68k_cpu.instruction_cycles[0x48d0] + r.long_extra);
    }
}

// MOVEP transfers a data register one byte at a time, high byte first, to or from every second
// address.
TEST(C68kMovep, BytePlacementBothWays)
{
    start(1);
    m68k_cpu.dar[0] = 0x9abcde70;
    m68k_cpu.dar[A0] = 0x3000;
    code(0x1000, {0x01c8, 0x0000});   // MOVEP.L D0,(0,A0)
    recorder::install();
    step();
    // Exact equality checks the number, order and size of the accesses: four single-byte writes
    // two apart, not two words or one long.
    EXPECT_EQ(recorder::accesses, (std::vector<recorder::access>{
                                      {0x3000, 1, true}, {0x3002, 1, true}, {0x3004, 1, true}, {0x3006, 1, true}}));
    // The bytes 9a, bc, de and 70 land at the even addresses. The zeros between them show that the
    // odd addresses were left alone.
    EXPECT_EQ(peek32(0x3000), 0x9a00bc00u);
    EXPECT_EQ(peek32(0x3004), 0xde007000u);
    // MOVEP.W (1,A0),D1 reads the odd bytes and keeps D1's high word.
    start(1);
    // The high word is filled with 0x5555 so that a load which cleared or sign-extended the
    // register would show up in the result.
    m68k_cpu.dar[1] = 0x5555aaaa;
    m68k_cpu.dar[A0] = 0x2000;
    // The displacement of 1 selects the odd addresses: 0x2001 supplies the high byte and 0x2003
    // the low byte, giving 0x1234 in D1's low word.
    flatmem::poke8(0x2001, 0x12);
    flatmem::poke8(0x2003, 0x34);
    code(0x1000, {0x0308, 0x0001});
    step();
    EXPECT_EQ(m68k_cpu.dar[1], 0x55551234u);
    // The displacement and the byte steps affect only the addresses used; the base register is not
    // written back.
    EXPECT_EQ(m68k_cpu.dar[A0], 0x2000u);
    // A negative displacement, and a run past the 24-bit mask wraps between bytes.
    start(1);
    m68k_cpu.dar[1] = 0xabcd;
    // The second byte goes to 0x00fffffe + 2 = 0x01000000, which the 24-bit mask turns into 0.
    // Masking has to be applied to each byte's address, not just to the first.
    m68k_cpu.dar[A1] = 0x00fffffe;
    code(0x1000, {0x0389, 0x0000});   // MOVEP.W D1,(0,A1)
    recorder::install();
    step();
    EXPECT_EQ(recorder::accesses, (std::vector<recorder::access>{{0xfffffe, 1, true}, {0x000000, 1, true}}));
    // The wrap concerns only the address sent to memory, so A1 still holds its starting value.
    EXPECT_EQ(m68k_cpu.dar[A1], 0x00fffffeu);
}

}   // namespace
