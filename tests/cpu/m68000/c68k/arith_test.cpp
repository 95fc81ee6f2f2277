// ADD, ADDA, ADDI, ADDQ, ADDX, SUB, SUBA, SUBI, SUBQ, SUBX, CLR, CMP, CMPA,
// CMPI, CMPM, NEG, NEGX and NOT: every row against the instruction tables
// (mask, match, the three cycle columns), the forms left illegal, the flag
// boundaries of each operation and size, the X and sticky-Z chains, operand
// order, register steps and address masking, CMPI's model gate, and the
// public single-step data.
#include "cpu/m68000/c68k/conformance.h"
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68kops.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using c68k_rig::recorder;
using c68k_rig::start;
using c68k_rig::step;
using flatmem::peek16;
using flatmem::peek32;
using flatmem::poke16;
using flatmem::poke32;

// Checks the add, subtract, compare, clear, negate and complement instructions from two sides: the
// decode and cycle tables, and the effects of running code. The row tables are expanded into
// handler names, masks, opcodes and cycles, then compared with the opcode list, the jump table and
// the cycle tables. The behaviour tests place words at 0x1000, preset registers and CCR in the
// shared m68k_cpu, step, and compare registers, flags and recorded data accesses. That CPU state,
// the flat memory and the opcode region are global, so a test calls start() before its setup and
// puts back an opcode region it has changed.
C68K_CONFORMANCE_TEST(C68kArith, "ADD.b", "ADD.w", "ADD.l", "ADDA.w", "ADDA.l", "ADDX.b", "ADDX.w", "ADDX.l", "SUB.b",
                      "SUB.w", "SUB.l", "SUBA.w", "SUBA.l", "SUBX.b", "SUBX.w", "SUBX.l", "CMP.b", "CMP.w", "CMP.l",
                      "CMPA.w", "CMPA.l", "CLR.b", "CLR.w", "CLR.l", "NEG.b", "NEG.w", "NEG.l", "NEGX.b", "NEGX.w",
                      "NEGX.l", "NOT.b", "NOT.w", "NOT.l");

// ---------------------------------------------------------------------------
// Rows. Each family table gives, per operand form, the cycles of the byte,
// word and long rows (68000/68010/68020; {-1} where the size has no row), as
// the instruction tables list them.

using cyc = std::array<int, 3>;
// Marks a size that has no row at all. It has to differ from a real zero: cmpi_rows lists {0, 0,
// 7}, a row that exists and is checked.
constexpr cyc no = {-1, -1, -1};

// The form is both the suffix of the handler name and the key low_bits() looks up, so its spelling
// must fit both.
struct form_row {
    const char *form;
    cyc b, w, l;
};

// One family expands to a row per form and size. With base 0xd040 and form "ind" the expected
// match is 0xd050, the name add_w_to_reg_ind. A base of 0, as in ADDA's byte column, is never used
// because each byte entry of that family is `no`.
struct family {
    const char *prefix;    // "add_%_to_reg_": % is the size letter
    unsigned base[3];      // match of the byte, word and long rows before the form's bits
    bool register_field;   // bits 9-11 free in the mask
    std::vector<form_row> rows;
};

// Gives the effective-address field, mode in bits 3-5 and register in bits 0-2. Forms whose
// register varies return register 0: "disp" is 0x28, mode 5. The _a7 forms and the mode 7 forms
// carry their register number, so "postinc_a7" is 0x1f, mode 3 with register 7.
unsigned low_bits(const std::string &f)
{
    static const std::pair<const char *, unsigned> forms[] = {
        {"dreg", 0x00}, {"areg", 0x08}, {"ind", 0x10}, {"postinc", 0x18}, {"postinc_a7", 0x1f}, {"predec", 0x20},
        {"predec_a7", 0x27}, {"disp", 0x28}, {"index", 0x30}, {"absw", 0x38}, {"absl", 0x39}, {"pcdisp", 0x3a},
        {"pcindex", 0x3b}, {"imm", 0x3c}};
    for (auto [name, bits] : forms)
        if (f == name) return bits;
    // A misspelt form in a table is reported here. The 0 that follows only lets the run go on, as
    // 0 is also the valid answer for "dreg".
    ADD_FAILURE() << f;
    return 0;
}

// True when the low three opcode bits are part of the match and not a free register number. That
// holds for the A7 byte rows and for everything from 0x38 up, where mode 7 uses the register bits
// to select the addressing form.
bool fixed_register(const std::string &f) { return f.find("_a7") != std::string::npos || low_bits(f) >= 0x38; }

// Sources of ADD and SUB into a data register. An address register has no byte row, and the _a7
// forms have only a byte row, since words and longs step A7 by the operand size like the other
// address registers.
const std::vector<form_row> to_reg_rows = {
    {"dreg", {4, 4, 2}, {4, 4, 2}, {6, 6, 2}},          {"areg", no, {4, 4, 2}, {6, 6, 2}},
    {"ind", {8, 8, 6}, {8, 8, 6}, {14, 14, 6}},         {"postinc", {8, 8, 6}, {8, 8, 6}, {14, 14, 6}},
    {"postinc_a7", {8, 8, 6}, no, no},                  {"predec", {10, 10, 7}, {10, 10, 7}, {16, 16, 7}},
    {"predec_a7", {10, 10, 7}, no, no},                 {"disp", {12, 12, 7}, {12, 12, 7}, {18, 18, 7}},
    {"index", {14, 14, 9}, {14, 14, 9}, {20, 20, 9}},   {"absw", {12, 12, 6}, {12, 12, 6}, {18, 18, 6}},
    {"absl", {16, 16, 6}, {16, 16, 6}, {22, 22, 6}},    {"pcdisp", {12, 12, 7}, {12, 12, 7}, {18, 18, 7}},
    {"pcindex", {14, 14, 9}, {14, 14, 9}, {20, 20, 9}}, {"imm", {10, 8, 4}, {10, 8, 4}, {16, 14, 6}},
};

// Memory destinations only. The two register encodings of these opcodes belong to ADDX and SUBX:
// 0xd100 is addx_b_rr and 0xd108 is addx_b_mm in pair_rows.
const std::vector<form_row> to_ea_rows = {
    {"ind", {12, 12, 8}, {12, 12, 8}, {20, 20, 8}},       {"postinc", {12, 12, 8}, {12, 12, 8}, {20, 20, 8}},
    {"postinc_a7", {12, 12, 8}, no, no},                  {"predec", {14, 14, 9}, {14, 14, 9}, {22, 22, 9}},
    {"predec_a7", {14, 14, 9}, no, no},                   {"disp", {16, 16, 9}, {16, 16, 9}, {24, 24, 9}},
    {"index", {18, 18, 11}, {18, 18, 11}, {26, 26, 11}}, {"absw", {16, 16, 8}, {16, 16, 8}, {24, 24, 8}},
    {"absl", {20, 20, 8}, {20, 20, 8}, {28, 28, 8}},
};

// ADDA and SUBA: the word column holds the .W row, the long column the .L.
const std::vector<form_row> to_areg_rows = {
    {"dreg", no, {8, 8, 2}, {6, 6, 2}},          {"areg", no, {8, 8, 2}, {6, 6, 2}},
    {"ind", no, {12, 12, 6}, {14, 14, 6}},       {"postinc", no, {12, 12, 6}, {14, 14, 6}},
    {"predec", no, {14, 14, 7}, {16, 16, 7}},    {"disp", no, {16, 16, 7}, {18, 18, 7}},
    {"index", no, {18, 18, 9}, {20, 20, 9}},     {"absw", no, {16, 16, 6}, {18, 18, 6}},
    {"absl", no, {20, 20, 6}, {22, 22, 6}},      {"pcdisp", no, {16, 16, 7}, {18, 18, 7}},
    {"pcindex", no, {18, 18, 9}, {20, 20, 9}},   {"imm", no, {14, 12, 4}, {16, 14, 6}},
};

// Builds the ADDQ and SUBQ rows from the two register forms plus the memory destinations shared
// with ADD and SUB. The word form on an address register is a parameter because the two differ
// there on the 68000: 4 cycles for ADDQ, 8 for SUBQ.
std::vector<form_row> quick_rows(cyc areg_w)
{
    std::vector<form_row> r = {{"dreg", {4, 4, 2}, {4, 4, 2}, {8, 8, 2}}, {"areg", no, areg_w, {8, 8, 2}}};
    // The memory rows are copied in, so a change to to_ea_rows moves the expectations of ADD, SUB,
    // ADDQ and SUBQ together.
    r.insert(r.end(), to_ea_rows.begin(), to_ea_rows.end());
    return r;
}

// ADDI and SUBI. The times include fetching the immediate: on the 68000 a word to (An) takes 16
// cycles here against 12 in to_ea_rows, and a long, with two immediate words, 28 against 20.
const std::vector<form_row> imm_rows = {
    {"dreg", {8, 8, 2}, {8, 8, 2}, {16, 14, 2}},          {"ind", {16, 16, 8}, {16, 16, 8}, {28, 28, 8}},
    {"postinc", {16, 16, 8}, {16, 16, 8}, {28, 28, 8}},   {"postinc_a7", {16, 16, 8}, no, no},
    {"predec", {18, 18, 9}, {18, 18, 9}, {30, 30, 9}},    {"predec_a7", {18, 18, 9}, no, no},
    {"disp", {20, 20, 9}, {20, 20, 9}, {32, 32, 9}},      {"index", {22, 22, 11}, {22, 22, 11}, {34, 34, 11}},
    {"absw", {20, 20, 8}, {20, 20, 8}, {32, 32, 8}},      {"absl", {24, 24, 8}, {24, 24, 8}, {36, 36, 8}},
};

// NEG, NEGX and NOT, which read and write back their operand, so the memory rows cost the same as
// in to_ea_rows.
const std::vector<form_row> unary_rows = {
    {"dreg", {4, 4, 2}, {4, 4, 2}, {6, 6, 2}},
    {"ind", {12, 12, 8}, {12, 12, 8}, {20, 20, 8}},       {"postinc", {12, 12, 8}, {12, 12, 8}, {20, 20, 8}},
    {"postinc_a7", {12, 12, 8}, no, no},                  {"predec", {14, 14, 9}, {14, 14, 9}, {22, 22, 9}},
    {"predec_a7", {14, 14, 9}, no, no},                   {"disp", {16, 16, 9}, {16, 16, 9}, {24, 24, 9}},
    {"index", {18, 18, 11}, {18, 18, 11}, {26, 26, 11}}, {"absw", {16, 16, 8}, {16, 16, 8}, {24, 24, 8}},
    {"absl", {20, 20, 8}, {20, 20, 8}, {28, 28, 8}},
};

// CLR, CMP, CMPA and CMPI: base + address time, with the rows set apart
// (CLR on the 68010, CMPI on a PC-relative destination).
const std::vector<form_row> clr_rows = {
    {"dreg", {4, 4, 2}, {4, 4, 2}, {6, 6, 2}},
    {"ind", {12, 8, 8}, {12, 8, 8}, {20, 12, 8}},          {"postinc", {12, 8, 8}, {12, 8, 8}, {20, 12, 8}},
    {"postinc_a7", {12, 8, 8}, no, no},                    {"predec", {14, 10, 9}, {14, 10, 9}, {22, 14, 9}},
    {"predec_a7", {14, 10, 9}, no, no},                    {"disp", {16, 12, 9}, {16, 12, 9}, {24, 16, 9}},
    {"index", {18, 14, 11}, {18, 14, 11}, {26, 20, 11}},  {"absw", {16, 12, 8}, {16, 12, 8}, {24, 16, 8}},
    {"absl", {20, 14, 8}, {20, 14, 8}, {28, 20, 8}},
};

// Differs from to_reg_rows only in the immediate row, where CMP is cheaper on the first two
// columns.
const std::vector<form_row> cmp_rows = {
    {"dreg", {4, 4, 2}, {4, 4, 2}, {6, 6, 2}},          {"areg", no, {4, 4, 2}, {6, 6, 2}},
    {"ind", {8, 8, 6}, {8, 8, 6}, {14, 14, 6}},         {"postinc", {8, 8, 6}, {8, 8, 6}, {14, 14, 6}},
    {"postinc_a7", {8, 8, 6}, no, no},                  {"predec", {10, 10, 7}, {10, 10, 7}, {16, 16, 7}},
    {"predec_a7", {10, 10, 7}, no, no},                 {"disp", {12, 12, 7}, {12, 12, 7}, {18, 18, 7}},
    {"index", {14, 14, 9}, {14, 14, 9}, {20, 20, 9}},   {"absw", {12, 12, 6}, {12, 12, 6}, {18, 18, 6}},
    {"absl", {16, 16, 6}, {16, 16, 6}, {22, 22, 6}},    {"pcdisp", {12, 12, 7}, {12, 12, 7}, {18, 18, 7}},
    {"pcindex", {14, 14, 9}, {14, 14, 9}, {20, 20, 9}}, {"imm", {8, 8, 4}, {8, 8, 4}, {14, 14, 6}},
};

// Unlike ADDA, the register forms cost the same for word and long, 6 cycles on the 68000. The _a7
// forms are absent because there is no byte size.
const std::vector<form_row> cmpa_rows = {
    {"dreg", no, {6, 6, 4}, {6, 6, 4}},          {"areg", no, {6, 6, 4}, {6, 6, 4}},
    {"ind", no, {10, 10, 8}, {14, 14, 8}},       {"postinc", no, {10, 10, 8}, {14, 14, 8}},
    {"predec", no, {12, 12, 9}, {16, 16, 9}},    {"disp", no, {14, 14, 9}, {18, 18, 9}},
    {"index", no, {16, 16, 11}, {20, 20, 11}},   {"absw", no, {14, 14, 8}, {18, 18, 8}},
    {"absl", no, {18, 18, 8}, {22, 22, 8}},      {"pcdisp", no, {14, 14, 9}, {18, 18, 9}},
    {"pcindex", no, {16, 16, 11}, {20, 20, 11}}, {"imm", no, {10, 10, 6}, {14, 14, 8}},
};

// The PC-relative rows hold 0 for the 68000 and 68010: the handler is entered on these models but
// raises the illegal-instruction exception, which brings its own cycles. A non-zero entry would be
// charged on top of that.
const std::vector<form_row> cmpi_rows = {
    {"dreg", {8, 8, 2}, {8, 8, 2}, {14, 12, 2}},         {"ind", {12, 12, 6}, {12, 12, 6}, {20, 20, 6}},
    {"postinc", {12, 12, 6}, {12, 12, 6}, {20, 20, 6}},  {"postinc_a7", {12, 12, 6}, no, no},
    {"predec", {14, 14, 7}, {14, 14, 7}, {22, 22, 7}},   {"predec_a7", {14, 14, 7}, no, no},
    {"disp", {16, 16, 7}, {16, 16, 7}, {24, 24, 7}},     {"index", {18, 18, 9}, {18, 18, 9}, {26, 26, 9}},
    {"absw", {16, 16, 6}, {16, 16, 6}, {24, 24, 6}},     {"absl", {20, 20, 6}, {20, 20, 6}, {28, 28, 6}},
    {"pcdisp", {0, 0, 7}, {0, 0, 7}, {0, 0, 7}},         {"pcindex", {0, 0, 9}, {0, 0, 9}, {0, 0, 9}},
};

// A row written out in full, for instructions whose two register fields do not fit the
// effective-address scheme of the families.
struct listed_row {
    const char *name;
    unsigned mask, match;
    cyc c;
};

// The byte memory forms need four rows each because A7 steps by 2. A7 as source fixes the low
// three bits, A7 as destination fixes bits 9-11, and both together leave no bit free, giving mask
// 0xffff. In the names the source comes first.
const listed_row pair_rows[] = {
    {"addx_b_rr", 0xf1f8, 0xd100, {4, 4, 2}},           {"addx_w_rr", 0xf1f8, 0xd140, {4, 4, 2}},
    {"addx_l_rr", 0xf1f8, 0xd180, {8, 6, 2}},           {"addx_b_mm", 0xf1f8, 0xd108, {18, 18, 12}},
    {"addx_w_mm", 0xf1f8, 0xd148, {18, 18, 12}},        {"addx_l_mm", 0xf1f8, 0xd188, {30, 30, 12}},
    {"addx_b_mm_src_a7", 0xf1ff, 0xd10f, {18, 18, 12}}, {"addx_b_mm_dst_a7", 0xfff8, 0xdf08, {18, 18, 12}},
    {"addx_b_mm_both_a7", 0xffff, 0xdf0f, {18, 18, 12}},
    {"subx_b_rr", 0xf1f8, 0x9100, {4, 4, 2}},           {"subx_w_rr", 0xf1f8, 0x9140, {4, 4, 2}},
    {"subx_l_rr", 0xf1f8, 0x9180, {8, 6, 2}},           {"subx_b_mm", 0xf1f8, 0x9108, {18, 18, 12}},
    {"subx_w_mm", 0xf1f8, 0x9148, {18, 18, 12}},        {"subx_l_mm", 0xf1f8, 0x9188, {30, 30, 12}},
    {"subx_b_mm_src_a7", 0xf1ff, 0x910f, {18, 18, 12}}, {"subx_b_mm_dst_a7", 0xfff8, 0x9f08, {18, 18, 12}},
    {"subx_b_mm_both_a7", 0xffff, 0x9f0f, {18, 18, 12}},
    {"cmpm_b", 0xf1f8, 0xb108, {12, 12, 9}},            {"cmpm_b_postinc_a7_postinc", 0xf1ff, 0xb10f, {12, 12, 9}},
    {"cmpm_b_postinc_postinc_a7", 0xfff8, 0xbf08, {12, 12, 9}},
    {"cmpm_b_postinc_a7_postinc_a7", 0xffff, 0xbf0f, {12, 12, 9}},
    {"cmpm_w", 0xf1f8, 0xb148, {12, 12, 9}},            {"cmpm_l", 0xf1f8, 0xb188, {20, 20, 9}},
};

// The row of the opcode list a handler name stands for, or null.
const m68k_opcode_entry *listed(const std::string &name)
{
    // The tables use names without the common prefix, which is added here: "cmpm_b" becomes
    // m68k_insn_cmpm_b.
    const m68k_handler h = m68k_handler_by_name(("m68k_insn_" + name).c_str());
    if (!h) return nullptr;
    // The list ends at an entry with a null handler. The scan returns the first entry for the
    // handler, so the check relies on each listed handler having one row.
    for (const m68k_opcode_entry *e = m68k_opcode_list(); e->handler; e++)
        if (e->handler == h) return e;
    // A handler that has a name but no entry in the opcode list is reported like an unknown name.
    return nullptr;
}

// Returns 1 when the row exists and 0 when it does not, so the caller can compare the total with
// the size of the group. Wrong values are reported as failures but the row still counts as
// checked.
int check_row(const std::string &name, unsigned mask, unsigned match, const cyc &c)
{
    SCOPED_TRACE(name);
    const m68k_opcode_entry *e = listed(name);
    if (!e) {
        ADD_FAILURE() << "no row";
        return 0;
    }
    EXPECT_EQ(e->mask, mask);
    EXPECT_EQ(e->match, match);
    // The match is itself a valid opcode, with each free field zero. Looking it up shows that no
    // other row has taken that opcode in the built table, which comparing the list entry alone
    // could not show.
    EXPECT_EQ(m68k_jump_table[match], e->handler);
    // The three columns are in the order of cyc: 68000, 68010, 68020.
    for (int k = 0; k < 3; k++) EXPECT_EQ(m68k_cycle_tables[k][match], c[k]) << "column " << k;
    return 1;
}

// Walks each family by form and size, then the written-out pairs. Failures inside a row do not
// stop the walk, so one run shows every wrong row.
TEST(C68kArithRows, AsTabled)
{
    start(1);
    const std::vector<family> families = {
        {"add_%_to_reg_", {0xd000, 0xd040, 0xd080}, true, to_reg_rows},
        {"sub_%_to_reg_", {0x9000, 0x9040, 0x9080}, true, to_reg_rows},
        {"add_%_to_ea_", {0xd100, 0xd140, 0xd180}, true, to_ea_rows},
        {"sub_%_to_ea_", {0x9100, 0x9140, 0x9180}, true, to_ea_rows},
        {"adda_%_", {0, 0xd0c0, 0xd1c0}, true, to_areg_rows},
        {"suba_%_", {0, 0x90c0, 0x91c0}, true, to_areg_rows},
        {"addq_%_", {0x5000, 0x5040, 0x5080}, true, quick_rows({4, 4, 2})},
        {"subq_%_", {0x5100, 0x5140, 0x5180}, true, quick_rows({8, 4, 2})},
        {"addi_%_", {0x0600, 0x0640, 0x0680}, false, imm_rows},
        {"subi_%_", {0x0400, 0x0440, 0x0480}, false, imm_rows},
        {"neg_%_", {0x4400, 0x4440, 0x4480}, false, unary_rows},
        {"negx_%_", {0x4000, 0x4040, 0x4080}, false, unary_rows},
        {"not_%_", {0x4600, 0x4640, 0x4680}, false, unary_rows},
        {"clr_%_", {0x4200, 0x4240, 0x4280}, false, clr_rows},
        {"cmp_%_", {0xb000, 0xb040, 0xb080}, true, cmp_rows},
        {"cmpa_%_", {0, 0xb0c0, 0xb1c0}, true, cmpa_rows},
        {"cmpi_%_", {0x0c00, 0x0c40, 0x0c80}, false, cmpi_rows},
    };
    // Counts the rows found in the opcode list, not the rows expected, so a missing handler also
    // makes the final total too small.
    int checked = 0;
    for (const family &f : families)
        for (const form_row &r : f.rows)
            for (int s = 0; s < 3; s++) {
                const cyc &c = s == 0 ? r.b : s == 1 ? r.w : r.l;
                if (c == no) continue;
                std::string name = f.prefix;
                // Puts the size letter in place of the single %: with s = 1, "add_%_to_reg_"
                // becomes "add_w_to_reg_", and the form completes the name.
                name.replace(name.find('%'), 1, 1, "bwl"[s]);
                name += r.form;
                // The mask is built from two independent choices. ADD.B (An),Dn frees both
                // register fields: 0xf1ff & ~7 = 0xf1f8. With an absolute word address the low
                // bits are fixed and it stays 0xf1ff. ADDI.B to Dn gives 0xfff8, and ADDI.B to
                // (A7)+ gives 0xffff.
                const unsigned mask = (f.register_field ? 0xf1ff : 0xffff) & (fixed_register(r.form) ? 0xffff : ~7u);
                checked += check_row(name, mask, f.base[s] | low_bits(r.form), c);
            }
    for (const listed_row &r : pair_rows) checked += check_row(r.name, r.mask, r.match, r.c);
    // The comparison in the other direction: the rows above were looked up by name, so a row added
    // to the group but not to these tables would go unnoticed without this count.
    EXPECT_EQ(std::size_t(checked), c68k::rows_arith().count);   // no row of the group left unchecked
}

// The forms without a row stay illegal; the A7 byte rows win over the
// general ones for register 7.
TEST(C68kArithRows, Decode)
{
    start(1);
    // Each entry is an encoding that lies next to valid ones and could be caught by a mask that is
    // too wide. For example 0xd03d is ADD.B with mode 7 register 5, one above the immediate form
    // 0xd03c.
    const unsigned illegal[] = {
        0xd008,   // ADD.B A0,D0
        0x9008,   // SUB.B A0,D0
        0xb008,   // CMP.B A0,D0
        0x5208,   // ADDQ.B #1,A0
        0x5108,   // SUBQ.B #8,A0
        0x4248, 0x4288, 0x423a, 0x427b, 0x423c,   // CLR An, PC-relative, immediate
        0x0c48, 0x0c88, 0x0c3c,                   // CMPI to An, to an immediate
        0x0648, 0x043a, 0x067b, 0x043c,           // ADDI and SUBI to An, PC-relative, immediate
        0x913a, 0xd17b, 0x913c, 0xd1bd,           // ADD and SUB Dn,<ea> to PC-relative, immediate, mode 7 reg 5
        0x5c3a, 0x517c,                           // ADDQ, SUBQ to PC-relative, immediate
        0x4448, 0x403a, 0x467c,                   // NEG An, NEGX (d16,PC), NOT #imm
        0xd03d, 0x90fe, 0xb1ff,                   // mode 7 registers 5-7 as sources
    };
    for (unsigned op : illegal) EXPECT_EQ(m68k_jump_table[op], m68k_insn_illegal) << std::hex << op;
    // Neighbouring opcodes pin down which row wins. 0xbf0f has A7 on both sides, 0xbf0e only as
    // destination, 0xb30f only as source and 0xb30e on neither. 0x9e5f uses A7 too, but as a word
    // form it stays with the general handler.
    const std::pair<unsigned, const char *> served[] = {
        {0xbf0f, "m68k_insn_cmpm_b_postinc_a7_postinc_a7"}, {0xbf08, "m68k_insn_cmpm_b_postinc_postinc_a7"},
        {0xbf0e, "m68k_insn_cmpm_b_postinc_postinc_a7"},    {0xb30f, "m68k_insn_cmpm_b_postinc_a7_postinc"},
        {0xb30e, "m68k_insn_cmpm_b"},                       {0xdf0f, "m68k_insn_addx_b_mm_both_a7"},
        {0x9f0f, "m68k_insn_subx_b_mm_both_a7"},            {0x9b0f, "m68k_insn_subx_b_mm_src_a7"},
        {0xdf09, "m68k_insn_addx_b_mm_dst_a7"},             {0xd11f, "m68k_insn_add_b_to_ea_postinc_a7"},
        {0xd11e, "m68k_insn_add_b_to_ea_postinc"},          {0x5e27, "m68k_insn_addq_b_predec_a7"},
        {0x0c1f, "m68k_insn_cmpi_b_postinc_a7"},            {0x4227, "m68k_insn_clr_b_predec_a7"},
        {0x9e5f, "m68k_insn_sub_w_to_reg_postinc"},         {0xbfc9, "m68k_insn_cmpa_l_areg"},
    };
    // Compares names and not pointers, so a failure shows which handler took the opcode.
    for (auto [op, name] : served) EXPECT_STREQ(m68k_handler_name(std::uint16_t(op)), name) << std::hex << op;
}

// ---------------------------------------------------------------------------
// Behaviour: instructions from 0x1000, registers set, then their effects.

constexpr int A0 = 8, A1 = 9, A6 = 14, A7 = 15;
// The bits of the CCR as they stand in the low byte of SR. An expectation such as X | Z | C is
// 0x15.
constexpr std::uint32_t X = 0x10, N = 8, Z = 4, V = 2, C = 1;

// The number indexes m68k_cpu.dar directly, where the address registers follow the data registers,
// so A7 is entry 15.
struct reg_value {
    int reg;   // 0-7 D0-D7, 8-15 A0-A7
    std::uint32_t value;
};

// Only the registers listed in `after` are compared, so a compare case may leave it empty. The
// flags are compared in every case, all five bits, which means a flag an instruction must keep has
// to be listed in ccr_after as well.
struct arith_case {
    const char *what;
    std::vector<std::uint16_t> code;   // one or more instructions, all run
    std::vector<reg_value> before;
    std::vector<reg_value> after;
    std::uint32_t ccr_before;
    std::uint32_t ccr_after;   // compared through the packed SR
};

// Runs each case on a fresh 68000. The start() comes first so that nothing from the previous case,
// neither registers nor flags, reaches the next one.
void run(const std::vector<arith_case> &cases)
{
    for (const arith_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(1);
        for (std::size_t i = 0; i < c.code.size(); i++) poke16(0x1000 + 2 * std::uint32_t(i), c.code[i]);
        for (const reg_value &r : c.before) m68k_cpu.dar[r.reg] = r.value;
        m68k_set_ccr(c.ccr_before);
        // The number of steps is the number of code words. An instruction with an extension word
        // would therefore be stepped too often and run on into the memory behind it; such cases
        // belong in access_case.
        for (std::size_t i = 0; i < c.code.size(); i++) step();   // one-word instructions
        for (const reg_value &r : c.after) EXPECT_EQ(m68k_cpu.dar[r.reg], r.value) << "register " << r.reg;
        EXPECT_EQ(m68k_get_sr() & 0x1f, c.ccr_after);
    }
}

// 0x80 + 0x80 is 0x100: the byte result is 0, bit 8 sets C and X, and two negative operands with a
// non-negative result set V. Several cases start with flags that must go away. The
// address-register forms keep the flags they started with. ADDA.W extends 0x8000 to 0xffff8000, so
// 0x10000 becomes 0x8000.
TEST(C68kArith, AddBoundaries)
{
    run({
        {"ADD.B 0x80+0x80", {0xd001}, {{0, 0x80}, {1, 0x80}}, {{0, 0}}, 0, X | Z | V | C},
        {"ADD.B 0xFF+1 keeps the upper bits", {0xd001}, {{0, 0x123456ff}, {1, 1}}, {{0, 0x12345600}}, 0, X | Z | C},
        {"ADD.B 0x7F+1", {0xd001}, {{0, 0x7f}, {1, 1}}, {{0, 0x80}}, X | Z | C, N | V},
        {"ADD.W 0x7FFF+1", {0xd041}, {{0, 0x7fff}, {1, 1}}, {{0, 0x8000}}, 0, N | V},
        {"ADD.W 0xFFFF+1", {0xd041}, {{0, 0xabcdffff}, {1, 1}}, {{0, 0xabcd0000}}, 0, X | Z | C},
        {"ADD.L 0xFFFFFFFF+1", {0xd081}, {{0, 0xffffffff}, {1, 1}}, {{0, 0}}, 0, X | Z | C},
        {"ADD.L 0x7FFFFFFF+1", {0xd081}, {{0, 0x7fffffff}, {1, 1}}, {{0, 0x80000000}}, 0, N | V},
        {"ADD.L 0x80000000+0x80000000", {0xd081}, {{0, 0x80000000}, {1, 0x80000000}}, {{0, 0}}, 0, X | Z | V | C},
        {"ADD.W A1,D0 adds A1's low word", {0xd049}, {{0, 0x10000}, {A1, 0x12340001}}, {{0, 0x10001}}, 0, 0},
        {"ADD.L A1,D0 adds all of A1", {0xd089}, {{0, 1}, {A1, 0x12340001}}, {{0, 0x12340002}}, 0, 0},
        {"ADDQ.B #8,D0 (field 0)", {0x5000}, {{0, 0xf8}}, {{0, 0}}, 0, X | Z | C},
        {"ADDQ.W #1,A0 works on all of A0, no flags", {0x5248}, {{A0, 0xffff}}, {{A0, 0x10000}}, N | V, N | V},
        {"ADDQ.L #8,A0", {0x5088}, {{A0, 0xfffffffc}}, {{A0, 4}}, Z, Z},
        {"ADDA.W 0x8000 subtracts 0x8000, no flags", {0xd0c1}, {{A0, 0x10000}, {1, 0x8000}}, {{A0, 0x8000}}, X | C,
         X | C},
        {"ADDA.L", {0xd1c1}, {{A0, 0xffffffff}, {1, 2}}, {{A0, 1}}, 0, 0},
    });
}

// C and X report the unsigned borrow, V the signed overflow: 0 - 1 borrows without overflow, 0x80
// - 1 overflows without borrow, and 0x7fffffff - 0xffffffff does both. SUBQ.B on 0x100 gives
// 0x1ff, as the borrow stops at the operand size, while SUBQ.W on an address register lets it run
// through: 0x10004 - 8 = 0xfffc.
TEST(C68kArith, SubBoundaries)
{
    run({
        {"SUB.B 0x10-0x20", {0x9001}, {{0, 0x12345610}, {1, 0x20}}, {{0, 0x123456f0}}, 0, X | N | C},
        {"SUB.B 0x80-1", {0x9001}, {{0, 0x80}, {1, 1}}, {{0, 0x7f}}, X | C, V},
        {"SUB.W equal operands", {0x9041}, {{0, 0xabcd1234}, {1, 0x1234}}, {{0, 0xabcd0000}}, X | N | V | C, Z},
        {"SUB.W 0-1", {0x9041}, {{0, 0}, {1, 1}}, {{0, 0xffff}}, 0, X | N | C},
        {"SUB.W 0x8000-1", {0x9041}, {{0, 0x8000}, {1, 1}}, {{0, 0x7fff}}, 0, V},
        {"SUB.L 0-1", {0x9081}, {{0, 0}, {1, 1}}, {{0, 0xffffffff}}, 0, X | N | C},
        {"SUB.L 0x80000000-1", {0x9081}, {{0, 0x80000000}, {1, 1}}, {{0, 0x7fffffff}}, 0, V},
        {"SUB.L 0x7FFFFFFF-0xFFFFFFFF", {0x9081}, {{0, 0x7fffffff}, {1, 0xffffffff}}, {{0, 0x80000000}}, 0,
         X | N | V | C},
        {"SUB.W A3,D2 the low word", {0x944b}, {{2, 0x20000}, {11, 0x10001}}, {{2, 0x2ffff}}, 0, X | N | C},
        {"SUB.L A3,D2 all of it", {0x948b}, {{2, 0x20000}, {11, 0x10001}}, {{2, 0xffff}}, 0, 0},
        {"SUBQ.B #1 of 0", {0x5300}, {{0, 0x100}}, {{0, 0x1ff}}, 0, X | N | C},
        {"SUBQ.W #8,A0 works on all of A0, no flags", {0x5148}, {{A0, 0x00010004}}, {{A0, 0x0000fffc}}, Z, Z},
        {"SUBA.W 0x8000 adds 0x8000, no flags", {0x90c1}, {{A0, 0x10000}, {1, 0x8000}}, {{A0, 0x18000}}, N, N},
        {"SUBA.L", {0x91c1}, {{A0, 1}, {1, 2}}, {{A0, 0xffffffff}}, 0, 0},
    });
}

// Flags follow the SUB rules except that X keeps its old value, so cases run with X both set and
// clear. CMPA.W extends the source and compares all 32 bits: 0x8000 becomes 0xffff8000, which
// equals A0 = 0xffff8000 but borrows from A0 = 0x00008000.
TEST(C68kArith, CompareBoundariesKeepX)
{
    run({
        {"CMP.B 0-1", {0xb001}, {{0, 0}, {1, 1}}, {{0, 0}}, X, X | N | C},
        {"CMP.B 0x80-1", {0xb001}, {{0, 0x80}, {1, 1}}, {{0, 0x80}}, 0, V},
        {"CMP.B equal low bytes", {0xb001}, {{0, 0x1280}, {1, 0x3480}}, {}, X | N | C, X | Z},
        {"CMP.W 0x8000-1", {0xb041}, {{0, 0x8000}, {1, 1}}, {}, X, X | V},
        {"CMP.W 0xFFFF-0x7FFF", {0xb041}, {{0, 0xffff}, {1, 0x7fff}}, {}, 0, N},
        {"CMP.L 0-1", {0xb081}, {{0, 0}, {1, 1}}, {}, 0, N | C},
        {"CMP.L 0x7FFFFFFF-0xFFFFFFFF", {0xb081}, {{0, 0x7fffffff}, {1, 0xffffffff}}, {}, 0, N | V | C},
        {"CMP.W A1,D0 compares A1's low word", {0xb049}, {{0, 0x5}, {A1, 0xffff0005}}, {}, 0, Z},
        {"CMP.L A1,D0 compares all of A1", {0xb089}, {{0, 0x5}, {A1, 0xffff0005}}, {}, 0, C},
        {"CMPA.W sign-extends: equal", {0xb0c1}, {{A0, 0xffff8000}, {1, 0x8000}}, {}, X, X | Z},
        {"CMPA.W sign-extends: borrow", {0xb0c1}, {{A0, 0x8000}, {1, 0x8000}}, {}, 0, C},
        {"CMPA.L", {0xb1c1}, {{A0, 0x80000000}, {1, 1}}, {{A0, 0x80000000}}, 0, V},
    });
}

// NEG is 0 minus the operand, so it borrows for anything but 0, and the most negative value maps
// to itself with V set. NEGX also takes X away and can only clear Z: a zero result leaves Z as it
// was, hence the two cases for each start value. NOT and CLR clear V and C and leave X alone.
TEST(C68kArith, NegateAndComplement)
{
    run({
        {"NEG.B 0x80", {0x4400}, {{0, 0x80}}, {{0, 0x80}}, 0, X | N | V | C},
        {"NEG.B 0", {0x4400}, {{0, 0xff00}}, {{0, 0xff00}}, X | N | V | C, Z},
        {"NEG.B 1 keeps the upper bits", {0x4400}, {{0, 0x12345601}}, {{0, 0x123456ff}}, 0, X | N | C},
        {"NEG.W 1", {0x4440}, {{0, 1}}, {{0, 0xffff}}, 0, X | N | C},
        {"NEG.W 0x8000", {0x4440}, {{0, 0x8000}}, {{0, 0x8000}}, 0, X | N | V | C},
        {"NEG.L 0x80000000", {0x4480}, {{0, 0x80000000}}, {{0, 0x80000000}}, 0, X | N | V | C},
        {"NEG.L 0", {0x4480}, {{0, 0}}, {{0, 0}}, X | C, Z},
        {"NEGX.L 0 with X", {0x4080}, {{0, 0}}, {{0, 0xffffffff}}, X | Z, X | N | C},
        {"NEGX.B 0 without X keeps Z set", {0x4000}, {{0, 0}}, {{0, 0}}, Z | C, Z},
        {"NEGX.B 0 without X keeps Z clear", {0x4000}, {{0, 0}}, {{0, 0}}, C, 0},
        {"NEGX.B 0x7F with X", {0x4000}, {{0, 0x7f}}, {{0, 0x80}}, X, X | N | C},
        {"NEGX.W 0x8000 without X", {0x4040}, {{0, 0x8000}}, {{0, 0x8000}}, 0, X | N | V | C},
        {"NOT.W 0xFFFF keeps the upper word and X", {0x4640}, {{0, 0x1234ffff}}, {{0, 0x12340000}}, X | V | C, X | Z},
        {"NOT.B", {0x4600}, {{0, 0x0f}}, {{0, 0xf0}}, Z, N},
        {"NOT.L", {0x4680}, {{0, 0x80000000}}, {{0, 0x7fffffff}}, N, 0},
        {"CLR.B keeps the upper bits and X", {0x4200}, {{0, 0x12345678}}, {{0, 0x12345600}}, X | N | V | C, X | Z},
        {"CLR.W", {0x4240}, {{0, 0x12345678}}, {{0, 0x12340000}}, N, Z},
        {"CLR.L", {0x4280}, {{0, 0x12345678}}, {{0, 0}}, 0, Z},
    });
}

// The sticky Z makes multi-word results testable for zero. In the 64-bit add, ADD.L gives 0 with Z
// and X set, then ADDX.L computes 0xffffffff + 0 + 1 = 0 and keeps Z. For the negation of 2^32 the
// low half sets Z, but the high half becomes 0xffffffff and clears it again. ADDX that set Z from
// its own result would pass the first case and fail "Z kept clear".
TEST(C68kArith, ExtendChains)
{
    run({
        {"ADDX.B 0xFF+0 with X: Z kept set", {0xd101}, {{0, 0xff}, {1, 0}}, {{0, 0}}, X | Z, X | Z | C},
        {"ADDX.B 0xFF+0 with X: Z kept clear", {0xd101}, {{0, 0xff}, {1, 0}}, {{0, 0}}, X, X | C},
        {"ADDX.B 0+0 with X clears Z", {0xd101}, {{0, 0}, {1, 0}}, {{0, 1}}, X | Z, 0},
        {"ADDX.W 0x7FFF+0 with X", {0xd141}, {{0, 0x7fff}, {1, 0}}, {{0, 0x8000}}, X, N | V},
        {"ADDX.L 0xFFFFFFFF+0 with X", {0xd181}, {{0, 0xffffffff}, {1, 0}}, {{0, 0}}, X | Z, X | Z | C},
        {"ADDX.L 0x7FFFFFFF+0x7FFFFFFF with X", {0xd181}, {{0, 0x7fffffff}, {1, 0x7fffffff}}, {{0, 0xffffffff}}, X,
         N | V},
        {"SUBX.L 5-2-1", {0x9181}, {{0, 5}, {1, 2}}, {{0, 2}}, X | Z | C, 0},
        {"SUBX.B 0-0-1", {0x9101}, {{0, 0}, {1, 0}}, {{0, 0xff}}, X | Z, X | N | C},
        {"SUBX.W 0x8000-0-1", {0x9141}, {{0, 0x8000}, {1, 0}}, {{0, 0x7fff}}, X, V},
        {"SUBX.L equal without X keeps Z set", {0x9181}, {{0, 7}, {1, 7}}, {{0, 0}}, Z | N | V | C, Z},
        {"SUBX.L equal without X keeps Z clear", {0x9181}, {{0, 7}, {1, 7}}, {{0, 0}}, N, 0},
        {"SUBX.L 0-0xFFFFFFFF-1", {0x9181}, {{0, 0}, {1, 0xffffffff}}, {{0, 0}}, X | Z, X | Z | C},
        // D1:D0 += D3:D2
        {"64-bit add to zero", {0xd082, 0xd383}, {{0, 0xffffffff}, {1, 0xffffffff}, {2, 1}, {3, 0}},
         {{0, 0}, {1, 0}}, 0, X | Z | C},
        {"64-bit add, carry into a non-zero high part", {0xd082, 0xd383}, {{0, 0xffffffff}, {1, 0}, {2, 1}, {3, 0}},
         {{0, 0}, {1, 1}}, 0, 0},
        // D1:D0 -= D3:D2
        {"64-bit subtract", {0x9082, 0x9383}, {{0, 0}, {1, 1}, {2, 1}, {3, 0}}, {{0, 0xffffffff}, {1, 0}}, Z, 0},
        {"64-bit subtract to zero", {0x9082, 0x9383}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 0}, {1, 0}}, 0, Z},
        // D1:D0 = -D1:D0
        {"64-bit negate of 1", {0x4480, 0x4081}, {{0, 1}, {1, 0}}, {{0, 0xffffffff}, {1, 0xffffffff}}, 0,
         X | N | C},
        {"64-bit negate of 0", {0x4480, 0x4081}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, X, Z},
        {"64-bit negate of 2^32", {0x4480, 0x4081}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 0xffffffff}}, 0, X | N | C},
    });
}

// ---------------------------------------------------------------------------
// Memory forms: the data accesses in order, register steps, masking.

struct access_case {
    // Shown in the failure message. Each case runs one instruction, and its flags are not
    // compared.
    const char *what;
    std::vector<std::uint16_t> code;
    std::vector<reg_value> before;
    std::vector<reg_value> after;
    // The expected data accesses as address, size in bytes and whether it is a write. The whole
    // list must match, so an extra, missing or reordered access fails. Instruction words are not
    // expected in it.
    std::vector<recorder::access> accesses;
    // 0 leaves the program counter unchecked. Otherwise it shows that all extension words were
    // consumed: 0x1006 stands for three words from 0x1000.
    std::uint32_t pc_after = 0;
    // The model number start() takes: 1 is the 68000, 2 the 68010, 3 the 68EC020 and 4 the 68020.
    unsigned type = 1;
};

// Unlike the overload for arith_case, this one steps once whatever the number of code words, so
// the extension words belong to a single instruction.
void run(const std::vector<access_case> &cases)
{
    for (const access_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.type);
        for (std::size_t i = 0; i < c.code.size(); i++) poke16(0x1000 + 2 * std::uint32_t(i), c.code[i]);
        for (const reg_value &r : c.before) m68k_cpu.dar[r.reg] = r.value;
        // Installed after start() and the setup, directly before the step, so the list holds the
        // accesses of this one instruction.
        recorder::install();
        step();
        for (const reg_value &r : c.after) EXPECT_EQ(m68k_cpu.dar[r.reg], r.value) << "register " << r.reg;
        EXPECT_EQ(recorder::accesses, c.accesses);
        if (c.pc_after) {
            EXPECT_EQ(m68k_cpu.pc, c.pc_after);
        }
    }
}

// The order is visible in the addresses. In the first case a displacement taken before the
// immediate would give 0x3000 + 0x1234 and not 0x3010. In ADDX.B -(A7),-(A7) the source is read at
// 0x2ffe and the destination at 0x2ffc, which requires the first step to be stored before the
// second. CMPM reads its source before its destination. On the 68EC020, A0 = 0x01000010 accesses
// 0x10 but steps to 0x01000012.
TEST(C68kArith, OperandOrderAndSteps)
{
    run({
        {"ADDI.W #imm,(d16,A0): the immediate first", {0x0668, 0x1234, 0x0010}, {{A0, 0x3000}}, {},
         {{0x3010, 2, false}, {0x3010, 2, true}}, 0x1006},
        {"SUBI.W #imm,(d16,A0)", {0x0468, 0x0010, 0x0020}, {{A0, 0x3000}}, {},
         {{0x3020, 2, false}, {0x3020, 2, true}}, 0x1006},
        {"SUBI.L #imm,abs.L", {0x04b9, 0x0000, 0x0001, 0x0000, 0x3000}, {}, {}, {{0x3000, 4, false}, {0x3000, 4, true}},
         0x100a},
        {"ADDI.L #imm,D0 with the immediate at 4k+2", {0x0680, 0x1234, 0x5678}, {{0, 1}}, {{0, 0x12345679}}, {},
         0x1006},
        {"SUBI.B uses the low byte of its word", {0x0400, 0xab01}, {{0, 0}}, {{0, 0xff}}, {}, 0x1004},
        {"CMPI.W #imm,(A0)+ reads, never writes", {0x0c58, 0x0001}, {{A0, 0x3000}}, {{A0, 0x3002}},
         {{0x3000, 2, false}}, 0x1004},
        {"CMPI.B #imm,(d16,A0): the immediate first", {0x0c28, 0x0010, 0x0004}, {{A0, 0x3000}}, {},
         {{0x3004, 1, false}}, 0x1006},
        {"ADDX.B -(A7),-(A7)", {0xdf0f}, {{A7, 0x3000}}, {{A7, 0x2ffc}},
         {{0x2ffe, 1, false}, {0x2ffc, 1, false}, {0x2ffc, 1, true}}},
        {"ADDX.B -(A0),-(A7)", {0xdf08}, {{A0, 0x3000}, {A7, 0x4000}}, {{A0, 0x2fff}, {A7, 0x3ffe}},
         {{0x2fff, 1, false}, {0x3ffe, 1, false}, {0x3ffe, 1, true}}},
        {"SUBX.B -(A0),-(A0)", {0x9108}, {{A0, 0x3000}}, {{A0, 0x2ffe}},
         {{0x2fff, 1, false}, {0x2ffe, 1, false}, {0x2ffe, 1, true}}},
        {"SUBX.B -(A7),-(A1)", {0x930f}, {{A1, 0x3000}, {A7, 0x4000}}, {{A1, 0x2fff}, {A7, 0x3ffe}},
         {{0x3ffe, 1, false}, {0x2fff, 1, false}, {0x2fff, 1, true}}},
        {"ADDX.L -(A1),-(A0)", {0xd189}, {{A0, 0x3000}, {A1, 0x4000}}, {{A0, 0x2ffc}, {A1, 0x3ffc}},
         {{0x3ffc, 4, false}, {0x2ffc, 4, false}, {0x2ffc, 4, true}}},
        {"CMPM.B (A0)+,(A0)+", {0xb108}, {{A0, 0x3000}}, {{A0, 0x3002}}, {{0x3000, 1, false}, {0x3001, 1, false}}},
        {"CMPM.B (A7)+,(A7)+", {0xbf0f}, {{A7, 0x3000}}, {{A7, 0x3004}}, {{0x3000, 1, false}, {0x3002, 1, false}}},
        {"CMPM.B (A7)+,(A1)+", {0xb30f}, {{A1, 0x4000}, {A7, 0x3000}}, {{A1, 0x4001}, {A7, 0x3002}},
         {{0x3000, 1, false}, {0x4000, 1, false}}},
        {"CMPM.L (A1)+,(A0)+", {0xb189}, {{A0, 0x3000}, {A1, 0x4000}}, {{A0, 0x3004}, {A1, 0x4004}},
         {{0x4000, 4, false}, {0x3000, 4, false}}},
        {"SUB.B (A7)+,D0 steps A7 by 2", {0x901f}, {{A7, 0x3000}}, {{A7, 0x3002}}, {{0x3000, 1, false}}},
        {"SUB.B (A6)+,D0 steps A6 by 1", {0x901e}, {{A6, 0x3000}}, {{A6, 0x3001}}, {{0x3000, 1, false}}},
        {"SUB.W D0,-(A6)", {0x9166}, {{A6, 0x3000}}, {{A6, 0x2ffe}}, {{0x2ffe, 2, false}, {0x2ffe, 2, true}}},
        {"SUB.L D0,-(A6)", {0x91a6}, {{A6, 0x3000}}, {{A6, 0x2ffc}}, {{0x2ffc, 4, false}, {0x2ffc, 4, true}}},
        {"ADD.B D0,(A7)+", {0xd11f}, {{A7, 0x3000}}, {{A7, 0x3002}}, {{0x3000, 1, false}, {0x3000, 1, true}}},
        {"ADDQ.B #1,-(A7)", {0x5227}, {{A7, 0x3000}}, {{A7, 0x2ffe}}, {{0x2ffe, 1, false}, {0x2ffe, 1, true}}},
        {"ADD.L D0,(A0)+", {0xd198}, {{A0, 0x3000}}, {{A0, 0x3004}}, {{0x3000, 4, false}, {0x3000, 4, true}}},
        {"CLR.W (A0) writes, never reads", {0x4250}, {{A0, 0x3000}}, {}, {{0x3000, 2, true}}},
        {"CLR.B -(A7)", {0x4227}, {{A7, 0x3000}}, {{A7, 0x2ffe}}, {{0x2ffe, 1, true}}},
        {"CLR.B (A0)+", {0x4218}, {{A0, 0x3000}}, {{A0, 0x3001}}, {{0x3000, 1, true}}},
        {"NEG.B -(A7)", {0x4427}, {{A7, 0x3000}}, {{A7, 0x2ffe}}, {{0x2ffe, 1, false}, {0x2ffe, 1, true}}},
        {"NOT.L (d8,A0,D1.W)", {0x46b0, 0x1004}, {{A0, 0x3000}, {1, 0xffff0010}}, {},
         {{0x3014, 4, false}, {0x3014, 4, true}}, 0x1004},
        {"SUB.W (d16,PC),D0 outside the opcode region reads through the interface", {0x907a, 0x0100}, {}, {},
         {{0x1102, 2, false}}},
        // a 24-bit model masks the address handed to memory, not the register
        {"SUB.B D0,(A0) on the 68EC020", {0x9110}, {{A0, 0x01000010}}, {{A0, 0x01000010}},
         {{0x10, 1, false}, {0x10, 1, true}}, 0, 3},
        {"SUBX.W -(A1),-(A0) on the 68EC020", {0x9149}, {{A0, 0x01000010}, {A1, 0x3000}},
         {{A0, 0x0100000e}, {A1, 0x2ffe}}, {{0x2ffe, 2, false}, {0x0e, 2, false}, {0x0e, 2, true}}, 0, 3},
        {"NEG.W (A0)+ on the 68EC020", {0x4458}, {{A0, 0x01000010}}, {{A0, 0x01000012}},
         {{0x10, 2, false}, {0x10, 2, true}}, 0, 3},
        {"SUBA.L (A0)+,A0 on the 68020 keeps 32 bits", {0x91d8}, {{A0, 0x01003000}}, {{A0, 0x01003004}},
         {{0x01003000, 4, false}}, 0, 4},
    });
}

// Checks stored results and cycles together, where the access lists above compare only addresses
// and directions.
TEST(C68kArith, StepThenSubtractAndReadModifyWrite)
{
    start(1);
    poke16(0x1000, 0x91d8);   // SUBA.L (A0)+,A0
    // This is 0x3000, the address A0 points to.
    poke32(0x1000 + 0x2000, 0x10);
    m68k_cpu.dar[A0] = 0x3000;
    EXPECT_EQ(step(), 14);
    // The source 0x10 is read and A0 stepped to 0x3004 before the subtraction, which leaves
    // 0x2ff4. Taking the destination before the step would give 0x2ff0.
    EXPECT_EQ(m68k_cpu.dar[A0], 0x2ff4u);

    start(1);
    poke16(0x1000, 0x0668);   // ADDI.W #0x1234,(0x10,A0)
    poke16(0x1002, 0x1234);
    poke16(0x1004, 0x0010);
    poke16(0x3010, 0x8000);
    m68k_cpu.dar[A0] = 0x3000;
    EXPECT_EQ(step(), 20);
    // 0x8000 + 0x1234, written back to the address it was read from.
    EXPECT_EQ(peek16(0x3010), 0x9234);

    start(2);
    poke16(0x1000, 0x4250);   // CLR.W (A0)
    poke16(0x3000, 0xffff);
    m68k_cpu.dar[A0] = 0x3000;
    // On the 68010 this takes 8 cycles where the 68000 column of clr_rows has 12.
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(peek16(0x3000), 0);

    start(1);
    poke16(0x1000, 0xdf0f);   // ADDX.B -(A7),-(A7) with X set
    // A byte at an even address is the high half of its word, so the operands are 0x70 here and
    // 0x0f at 0x2ffe.
    poke16(0x2ffc, 0x7000);
    poke16(0x2ffe, 0x0f00);
    m68k_cpu.dar[A7] = 0x3000;
    m68k_set_ccr(X);
    EXPECT_EQ(step(), 18);
    // 0x70 + 0x0f + 1 for X is 0x80: positive operands with a negative result, so N and V are set
    // and the incoming X is cleared. The low half of the word is untouched.
    EXPECT_EQ(peek16(0x2ffc), 0x8000);
    EXPECT_EQ(m68k_get_sr() & 0x1f, N | V);
}

// ADDI, SUBI, CMPI, ADDQ, SUBQ and CMPM have no single-step data of their
// own: over random operands each must leave the same result and CCR as its
// register twin (ADD, SUB, CMP Dy,Dx), which the data checks.
struct outcome {
    // D0 is kept in full, so a form that disturbs the bits above its operand size differs from its
    // twin.
    std::uint32_t d0, ccr;
    bool operator==(const outcome &) const = default;
};

// Does not call start(), so memory, address registers and the model carry over from the caller.
// The CMPM comparison depends on this: it sets A0 and A1 beforehand. Successive calls overwrite
// the same code address, which is why the prefetch has to be emptied each time.
outcome run_once(const std::vector<std::uint16_t> &code, std::uint32_t d0, std::uint32_t d1, std::uint32_t ccr)
{
    for (std::size_t i = 0; i < code.size(); i++) poke16(0x1000 + 2 * std::uint32_t(i), code[i]);
    m68k_cpu.pc = 0x1000;
    m68k_cpu.pref_addr = ~0u;   // the code changed under the prefetch
    m68k_cpu.dar[0] = d0;
    m68k_cpu.dar[1] = d1;
    m68k_set_ccr(ccr);
    step();
    return {m68k_cpu.dar[0], m68k_get_sr() & 0x1f};
}

TEST(C68kArith, ImmediateQuickAndMemoryFormsMatchTheRegisterForms)
{
    start(1);
    // A fixed seed makes every run use the same operands, so a failure can be repeated. It must
    // not be 0, since the shift and XOR steps below would then yield only zeros.
    std::uint32_t seed = 0x2545f491;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    const std::uint32_t edges[] = {0, 1, 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x7fffffff, 0x80000000, 0xffffffff};
    // About half of the operands come from the size boundaries, which plain 32-bit random values
    // would hardly ever hit.
    auto operand = [&] { return (next() & 1) ? edges[next() % std::size(edges)] : next(); };
    for (unsigned size = 0; size < 3; size++)
        for (int i = 0; i < 300; i++) {
            const std::uint32_t d = operand(), ccr = next() & 0x1f;
            // The quick operand lies between 1 and 8, the range ADDQ and SUBQ can encode.
            const std::uint32_t s = operand(), q = next() % 8 + 1;
            const std::uint16_t sz = std::uint16_t(size << 6);
            // A byte immediate occupies a whole word of which only the low byte counts. The high
            // byte is random so that an instruction using it gives a different result.
            std::vector<std::uint16_t> imm = {std::uint16_t(size == 0 ? (next() & 0xff00) | (s & 0xff) : s & 0xffff)};
            // A long immediate is stored with its high word first.
            if (size == 2) imm = {std::uint16_t(s >> 16), std::uint16_t(s)};
            // Base opcodes for D0 as destination. The size is OR-ed in at bits 6-7: twin 0xd001
            // with size 1 is 0xd041, ADD.W D1,D0.
            const struct {
                const char *what;
                std::uint16_t twin, op;
                bool quick;
            } pairs[] = {
                {"ADDI", 0xd001, 0x0600, false}, {"SUBI", 0x9001, 0x0400, false}, {"CMPI", 0xb001, 0x0c00, false},
                {"ADDQ", 0xd001, 0x5000, true},  {"SUBQ", 0x9001, 0x5100, true},
            };
            for (const auto &p : pairs) {
                SCOPED_TRACE(std::string(p.what) + " size " + std::to_string(size) + " d " + std::to_string(d));
                const std::uint32_t src = p.quick ? q : s;
                const outcome want = run_once({std::uint16_t(p.twin | sz)}, d, src, ccr);
                // The quick value goes into bits 9-11, where 8 is encoded as 0 by the mask: q = 3
                // gives 0x0600, q = 8 gives 0.
                std::vector<std::uint16_t> code = {std::uint16_t(p.op | sz | (p.quick ? (q & 7) << 9 : 0))};
                if (!p.quick) code.insert(code.end(), imm.begin(), imm.end());
                // D1 holds the complement of the source here. The form under test must take its
                // operand from the instruction, and one that read D1 would not match the twin. An
                // assertion that stops the test avoids a flood of messages from later operands.
                ASSERT_EQ(run_once(code, d, ~src, ccr), want) << "src " << src;
            }
            // CMPM.x (A1)+,(A0)+ against CMP.x D1,D0 on the same values in memory
            SCOPED_TRACE("CMPM size " + std::to_string(size));
            const outcome want = run_once({std::uint16_t(0xb001 | sz)}, d, s, ccr);
            // Memory is big-endian, so a short operand must be shifted to the top of the long to
            // lie at the address itself. With d = 0x12345678 the byte case stores 0x78000000 and
            // the byte at 0x3000 is 0x78.
            poke32(0x3000, size == 0 ? d << 24 : size == 1 ? d << 16 : d);
            poke32(0x4000, size == 0 ? s << 24 : size == 1 ? s << 16 : s);
            // Set again in each round because the postincrement has moved both registers.
            m68k_cpu.dar[A0] = 0x3000;
            m68k_cpu.dar[A1] = 0x4000;
            // The added 1 selects A1 as source and leaves A0 as destination. D0 still receives d,
            // so the unchanged D0 agrees with the twin, while D1 gets the complement to show it
            // plays no part.
            ASSERT_EQ(run_once({std::uint16_t(0xb108 | sz | 1)}, d, ~s, ccr), want);
        }
}

// A PC-relative source inside the opcode region comes from opcode memory,
// without a data access.
TEST(C68kArith, PcRelativeSourceInsideTheOpcodeRegion)
{
    // The displacement counts from the extension word: 0x1002 + 0x100 = 0x1102, which lies inside
    // the region set below. Without the region the same instruction is a recorded data read, as in
    // OperandOrderAndSteps.
    start(1);
    poke16(0x1000, 0x907a);   // SUB.W (0x100,PC),D0
    poke16(0x1002, 0x0100);
    poke16(0x1102, 0x0001);
    m68k_cpu.dar[0] = 0x10005;
    opcode_region_start[0] = 0x1000;
    opcode_region_end[0] = 0x2000;
    recorder::install();
    EXPECT_EQ(step(), 12);
    // The region is global and is emptied before the checks, so that later tests find their
    // PC-relative reads going through the interface again.
    opcode_region_start[0] = opcode_region_end[0] = 0;
    // The low word goes from 5 to 4 and the upper word stays 1.
    EXPECT_EQ(m68k_cpu.dar[0], 0x10004u);
    EXPECT_TRUE(recorder::accesses.empty());
}

// CMPI to a PC-relative destination: the 68020 compares, the others take
// the illegal-instruction exception before any extension word, costing
// exactly the exception.
TEST(C68kArith, CmpiPcRelativeOnlyOnThe68020)
{
    for (unsigned type : {1u, 2u, 3u}) {
        SCOPED_TRACE(type);
        start(type);
        // Vector 4, illegal instruction, lies at address 16 and supplies the new program counter.
        poke32(4 * 4, 0x4000);
        poke16(0x1000, 0x0c3a);   // CMPI.B #1,(0x10,PC)
        poke16(0x1002, 0x0001);
        poke16(0x1004, 0x0010);
        recorder::install();
        // The same totals as for a plain illegal opcode on each model. The 68EC020 shares the
        // 68020 column, which lists 7 for this row, yet must be charged 20 and not 27.
        EXPECT_EQ(step(), type == 1 ? 34 : type == 2 ? 38 : 20);
        EXPECT_EQ(m68k_cpu.pc, 0x4000u);
        const std::uint32_t sp = m68k_cpu.dar[A7];
        EXPECT_EQ(peek32(sp + 2), 0x1000u);   // the opcode's own address
        // The 68000 frame is three words long and has no format word. On the later models the word
        // reads 0x0010: format 0 and vector offset 4 * 4.
        if (type != 1) {
            EXPECT_EQ(peek16(sp + 6), 0x0010);
        }
    }
    start(4);
    poke16(0x1000, 0x0c3a);
    poke16(0x1002, 0x0001);
    poke16(0x1004, 0x0010);
    // The base is the displacement word at 0x1004, after the immediate. Counting from the
    // immediate word would read 0x1012. The high half of the word, 0x01, is the byte at 0x1014.
    poke16(0x1014, 0x0100);   // the byte at the displacement word's address + 0x10
    recorder::install();
    EXPECT_EQ(step(), 7);
    // 1 - 1 is zero without a borrow, so only Z is set.
    EXPECT_EQ(m68k_get_sr() & 0x1f, Z);
    EXPECT_EQ(m68k_cpu.pc, 0x1006u);
    // A single byte read and no write. With no opcode region set, the PC-relative operand goes
    // through the data interface and is recorded.
    EXPECT_EQ(recorder::accesses, (std::vector<recorder::access>{{0x1014, 1, false}}));
}

}   // namespace
