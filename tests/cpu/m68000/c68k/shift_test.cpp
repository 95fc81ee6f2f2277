// The shift, rotate, single-bit and bit-field groups of the second
// 68000-family core: the public single-step data, edge tables per family,
// and the 68020 oracle.
#include "cpu/m68000/c68k/conformance.h"
#include "cpu/m68000/c68k/oracle.h"
#include "cpu/m68000/c68k/rig.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

C68K_CONFORMANCE_TEST(C68kShift, "ASL.b", "ASL.w", "ASL.l", "ASR.b", "ASR.w", "ASR.l", "LSL.b", "LSL.w", "LSL.l",
                      "LSR.b", "LSR.w", "LSR.l", "ROL.b", "ROL.w", "ROL.l", "ROR.b", "ROR.w", "ROR.l", "ROXL.b",
                      "ROXL.w", "ROXL.l", "ROXR.b", "ROXR.w", "ROXR.l");
C68K_CONFORMANCE_TEST(C68kBit, "BTST", "BCHG", "BCLR", "BSET");

using c68k_rig::recorder;

std::uint32_t reg(int r) { return m68k_get_reg(nullptr, r); }
std::uint32_t ccr() { return reg(C68K_REG_SR) & 0x1f; }

// Runs the words at 0x1000 in supervisor state with the given CCR; the cycles.
int run(std::initializer_list<std::uint16_t> words, std::uint32_t ccr_in = 0)
{
    c68k_rig::code(0x1000, words);
    m68k_set_reg(C68K_REG_SR, 0x2700 | ccr_in);
    m68k_set_reg(C68K_REG_PC, 0x1000);
    m68k_cpu.pref_addr = 1;   // new code: no cached instruction long is valid
    return c68k_rig::step();
}

// Register shifts of D0 (count in the opcode, or in D1) from the edge lists.
struct shift_case {
    const char *what;
    unsigned type;          // 1 68000, 4 68020
    std::uint16_t op;
    std::uint32_t d0, d1, ccr_in;
    std::uint32_t d0_out, ccr_out;
    int cycles;
};

const shift_case shift_cases_by_hand[] = {
    {"ASR.B #3 of 0x80", 1, 0xE600, 0x80, 0, 0x10, 0xF0, 0x08, 12},
    {"ASR.B #8 of 0x80", 1, 0xE000, 0x80, 0, 0, 0xFF, 0x19, 22},
    {"ASR.B by 0 keeps D0 and X", 1, 0xE220, 0x80, 0, 0x13, 0x80, 0x18, 6},
    {"ASR.L by 40 of a positive value", 1, 0xE2A0, 0x12345678, 40, 0x11, 0, 0x04, 88},
    {"ASL.B #1 of 0x40 sets V", 1, 0xE300, 0x40, 0, 0, 0x80, 0x0A, 8},
    {"ASL.B #1 of 0xC0 carries", 1, 0xE300, 0xC0, 0, 0, 0x80, 0x19, 8},
    {"ASL.B #8 of 0xFF sets V", 1, 0xE100, 0xFF, 0, 0, 0, 0x17, 22},
    {"ASL.W by 16", 1, 0xE360, 0x00010001, 16, 0, 0x00010000, 0x17, 38},
    {"ASL.W by 17", 1, 0xE360, 0x00010001, 17, 0x11, 0x00010000, 0x06, 40},
    {"ASL.L by 33", 1, 0xE3A0, 0x80000001, 33, 0, 0, 0x06, 74},
    {"LSR.W by 64 counts 0", 1, 0xE268, 0xABCD8000, 64, 0x11, 0xABCD8000, 0x18, 6},
    {"LSR.W by 16", 1, 0xE268, 0xFFFF8000, 16, 0, 0xFFFF0000, 0x15, 38},
    {"LSR.W by 17", 1, 0xE268, 0xFFFF8000, 17, 0x11, 0xFFFF0000, 0x04, 40},
    {"LSR.L D0,D0 by its own 4", 1, 0xE0A8, 4, 0, 0x11, 0, 0x04, 16},
    {"LSL.L by 32", 1, 0xE3A8, 1, 32, 0, 0, 0x15, 72},
    {"LSL.L by 33", 1, 0xE3A8, 1, 33, 0x11, 0, 0x04, 74},
    {"LSL.L by 5 on the 68000", 1, 0xE3A8, 1, 5, 0, 0x20, 0x00, 18},
    {"LSL.L by 5 on the 68020", 4, 0xE3A8, 1, 5, 0, 0x20, 0x00, 11},
    {"ASL.L by 10 on the 68020", 4, 0xE3A0, 1, 10, 0, 0x400, 0x00, 18},
    {"ROL.W #8", 1, 0xE158, 0x1234ABCD, 0, 0, 0x1234CDAB, 0x09, 22},
    {"ROL.W #8 on the 68020", 4, 0xE158, 0x1234ABCD, 0, 0x10, 0x1234CDAB, 0x19, 8},
    {"ROR.B by 8 rotates by 0, C the top bit", 1, 0xE238, 0x81, 8, 0x10, 0x81, 0x19, 22},
    {"ROL.L by 0x41 rotates (and costs) 1", 1, 0xE3B8, 0x80000000, 0x41, 0, 1, 0x01, 10},
    {"ROL.L by 32", 1, 0xE3B8, 0x80000001, 32, 0, 0x80000001, 0x09, 72},
    {"ROL.L by 33", 1, 0xE3B8, 0x80000001, 33, 0, 3, 0x01, 74},
    {"ROR.L by 0 clears C", 1, 0xE2B8, 0x80000001, 0, 0x11, 0x80000001, 0x18, 8},
    {"ROXR.B by 9 copies X into C", 1, 0xE230, 0x00, 9, 0x10, 0x00, 0x15, 24},
    {"ROXR.L by 32", 1, 0xE2B0, 0x80000000, 32, 0, 0, 0x15, 72},
    {"ROXR.L by 33", 1, 0xE2B0, 0x80000000, 33, 0, 0x80000000, 0x08, 74},
    {"ROXL.W #1 through X", 1, 0xE350, 0x8000, 0, 0x10, 0x0001, 0x11, 8},
};

TEST(C68kShift, RegisterEdges)
{
    for (const shift_case &c : shift_cases_by_hand) {
        SCOPED_TRACE(c.what);
        c68k_rig::start(c.type);
        m68k_set_reg(C68K_REG_D0, c.d0);
        m68k_set_reg(C68K_REG_D0 + 1, c.d1);
        const int cycles = run({c.op}, c.ccr_in);
        EXPECT_EQ(reg(C68K_REG_D0), c.d0_out);
        EXPECT_EQ(ccr(), c.ccr_out);
        EXPECT_EQ(cycles, c.cycles);
    }
}

// The memory forms step A7 by 2 like any other register; the word is read
// and written back once.
TEST(C68kShift, MemoryWordOnTheStack)
{
    c68k_rig::start(1);
    m68k_set_reg(C68K_REG_A0 + 7, 0x3000);
    flatmem::poke16(0x3000, 0x8001);
    EXPECT_EQ(run({0xE0DF}), 12);   // ASR.W (A7)+
    EXPECT_EQ(flatmem::peek16(0x3000), 0xC000);
    EXPECT_EQ(ccr(), 0x19u);
    EXPECT_EQ(reg(C68K_REG_A0 + 7), 0x3002u);

    flatmem::poke16(0x3000, 0xC000);
    recorder::install();
    EXPECT_EQ(run({0xE3E7}), 14);   // LSL.W -(A7)
    EXPECT_EQ(flatmem::peek16(0x3000), 0x8000);
    EXPECT_EQ(ccr(), 0x19u);
    EXPECT_EQ(reg(C68K_REG_A0 + 7), 0x3000u);
    EXPECT_EQ(recorder::accesses, (std::vector<recorder::access>{{0x3000, 2, false}, {0x3000, 2, true}}));
}

// Single-bit operations on the 68000: only Z changes (the other flags are
// set before and must stay).
struct bit_case {
    const char *what;
    std::vector<std::uint16_t> words;
    std::uint32_t d0, d1, d2, a0;
    std::uint32_t byte_in, byte_out;   // at 0x3000
    bool z;
};

const bit_case bit_cases[] = {
    {"BTST #33,D0 tests bit 1", {0x0800, 33}, 0x2, 0, 0, 0, 0, 0, false},
    {"BTST #33,D0 with bit 1 clear", {0x0800, 33}, 0xFFFFFFFD, 0, 0, 0, 0, 0, true},
    {"BSET #9,(A0) sets bit 1", {0x08D0, 9}, 0, 0, 0, 0x3000, 0x00, 0x02, true},
    {"BCHG D1,(4,A0) with D1 = -1 inverts bit 7", {0x0368, 4}, 0, 0xFFFFFFFF, 0, 0x2FFC, 0x81, 0x01, false},
    {"BCLR #0,(A0) on a clear bit", {0x0890, 0}, 0, 0, 0, 0x3000, 0xFE, 0xFE, true},
    {"BTST D2,#0x0180 with D2 = 7", {0x053C, 0x0180}, 0, 0, 7, 0, 0, 0, false},
    {"BTST D2,#0x0180 with D2 = 8", {0x053C, 0x0180}, 0, 0, 8, 0, 0, 0, true},
};

TEST(C68kBit, Edges)
{
    for (const bit_case &c : bit_cases) {
        SCOPED_TRACE(c.what);
        c68k_rig::start(1);
        m68k_set_reg(C68K_REG_D0, c.d0);
        m68k_set_reg(C68K_REG_D0 + 1, c.d1);
        m68k_set_reg(C68K_REG_D0 + 2, c.d2);
        m68k_set_reg(C68K_REG_A0, c.a0);
        flatmem::poke8(0x3000, std::uint8_t(c.byte_in));
        c68k_rig::code(0x1000, {});
        for (std::size_t i = 0; i < c.words.size(); i++) flatmem::poke16(0x1000 + 2 * std::uint32_t(i), c.words[i]);
        m68k_set_reg(C68K_REG_SR, 0x2700 | 0x1b);
        c68k_rig::step();
        EXPECT_EQ(ccr(), c.z ? 0x1fu : 0x1bu);
        EXPECT_EQ(flatmem::peek8(0x3000), c.byte_out);
        EXPECT_EQ(reg(C68K_REG_PC), 0x1000 + 2 * c.words.size());
    }
}

// BCLR writes the byte back even when the bit was already clear; the A7
// byte forms step by 2, the others by 1.
TEST(C68kBit, WritesAndSteps)
{
    c68k_rig::start(1);
    m68k_set_reg(C68K_REG_A0, 0x3000);
    recorder::install();
    run({0x0890, 0});   // BCLR #0,(A0)
    EXPECT_EQ(recorder::accesses, (std::vector<recorder::access>{{0x3000, 1, false}, {0x3000, 1, true}}));

    m68k_set_reg(C68K_REG_A0 + 7, 0x3000);
    m68k_set_reg(C68K_REG_A0 + 6, 0x3000);
    run({0x08DF, 3});   // BSET #3,(A7)+
    EXPECT_EQ(reg(C68K_REG_A0 + 7), 0x3002u);
    EXPECT_EQ(flatmem::peek8(0x3000), 0x08);
    run({0x08DE, 4});   // BSET #4,(A6)+
    EXPECT_EQ(reg(C68K_REG_A0 + 6), 0x3001u);
    EXPECT_EQ(flatmem::peek8(0x3000), 0x18);
}

// Bit fields on the 68020.
struct field_case {
    const char *what;
    std::uint16_t op, ext;
    std::uint32_t d0, d1, d2;
    std::uint32_t d3_out;
    std::uint32_t ccr_out;
};

const field_case register_fields[] = {
    {"width 0 means 32", 0xE9C0, 0x3000, 0x89ABCDEF, 0, 0, 0x89ABCDEF, 0x08},
    {"a width register of 33 means 1", 0xE9C0, 0x3022, 0x89ABCDEF, 0, 33, 1, 0x08},
    {"BFEXTU D0{4:8}", 0xE9C0, 0x3108, 0x12345678, 0, 0, 0x23, 0x00},
    {"BFEXTS D0{0:4}", 0xEBC0, 0x3004, 0xF0000000, 0, 0, 0xFFFFFFFF, 0x08},
    {"BFEXTU D0{28:8} wraps", 0xE9C0, 0x3708, 0xA000000B, 0, 0, 0xBA, 0x08},
    {"BFFFO D0{D1:8} with D1 = 100", 0xEDC0, 0x3848, 0, 100, 0, 12, 0x04},
    {"BFFFO D0{D1:8} finds bit 2 of the field", 0xEDC0, 0x3848, 0x02000000, 100, 0, 6, 0x00},
};

TEST(C68kBitField, RegisterEdges)
{
    for (const field_case &c : register_fields) {
        SCOPED_TRACE(c.what);
        c68k_rig::start(4);
        m68k_set_reg(C68K_REG_D0, c.d0);
        m68k_set_reg(C68K_REG_D0 + 1, c.d1);
        m68k_set_reg(C68K_REG_D0 + 2, c.d2);
        m68k_set_reg(C68K_REG_D0 + 3, 0x5555);
        run({c.op, c.ext}, 0x13);
        EXPECT_EQ(reg(C68K_REG_D0 + 3), c.d3_out);
        EXPECT_EQ(ccr(), 0x10 | c.ccr_out);   // X kept, V and C cleared
    }
    c68k_rig::start(4);
    m68k_set_reg(C68K_REG_D0, 0xFFFFFFFF);
    run({0xECC0, 0x0708});   // BFCLR D0{28:8}
    EXPECT_EQ(reg(C68K_REG_D0), 0x0FFFFFF0u);
}

// Memory fields: the bytes touched and the order of the accesses.
TEST(C68kBitField, MemoryAccesses)
{
    using acc = std::vector<recorder::access>;
    c68k_rig::start(4);
    m68k_set_reg(C68K_REG_A0, 0x3000);
    flatmem::poke8(0x3004, 0x01);
    recorder::install();
    run({0xEED0, 0x01C0});   // BFSET (A0){7:32}
    EXPECT_EQ(flatmem::peek32(0x3000), 0x01FFFFFFu);
    EXPECT_EQ(flatmem::peek8(0x3004), 0xFF);   // 0xFE set, bit 0 kept
    EXPECT_EQ(recorder::accesses, (acc{{0x3000, 4, false}, {0x3000, 4, true}, {0x3004, 1, false}, {0x3004, 1, true}}));
    EXPECT_EQ(ccr(), 0x04u);   // Z: the field was clear (bit 0 of 0x3004 is outside it)

    recorder::install();
    run({0xE8D0, 0x00C8});   // BFTST (A0){3:8}: one long
    EXPECT_EQ(recorder::accesses, (acc{{0x3000, 4, false}}));

    flatmem::poke32(0x2FFC, 0x00000001);
    flatmem::poke32(0x3000, 0x00000000);
    m68k_set_reg(C68K_REG_D0 + 1, 0xFFFFFFFF);
    recorder::install();
    run({0xE8D0, 0x0848});   // BFTST (A0){D1:8}: bit 0 of 0x2FFF, bits 7-1 of 0x3000
    EXPECT_EQ(recorder::accesses, (acc{{0x2FFF, 4, false}}));
    EXPECT_EQ(ccr(), 0x08u);

    m68k_set_reg(C68K_REG_D0 + 1, 100);
    recorder::install();
    run({0xEDD0, 0x3848});   // BFFFO (A0){D1:8},D3 on a zero field
    EXPECT_EQ(recorder::accesses, (acc{{0x300C, 4, false}}));
    EXPECT_EQ(reg(C68K_REG_D0 + 3), 108u);

    for (std::uint32_t a = 0x3000; a < 0x3005; a++) flatmem::poke8(a, 0xFF);
    m68k_set_reg(C68K_REG_D0 + 3, 0);
    run({0xEFD0, 0x3708});   // BFINS D3,(A0){28:8}
    EXPECT_EQ(ccr(), 0x04u);
    EXPECT_EQ(flatmem::peek32(0x3000), 0xFFFFFFF0u);
    EXPECT_EQ(flatmem::peek8(0x3004), 0x0F);
}

// Below the 68020 the bit fields are illegal before their extension word;
// the exception's cycles are the instruction's.
TEST(C68kBitField, IllegalBelowThe68020)
{
    for (const auto &[type, cycles] : {std::pair{1u, 34}, {2u, 38}, {3u, 20}}) {
        SCOPED_TRACE(type);
        c68k_rig::start(type);
        flatmem::poke32(0x10, 0x4000);   // vector 4
        EXPECT_EQ(run({0xE8C0, 0x0000}), cycles);
        EXPECT_EQ(reg(C68K_REG_PC), 0x4000u);
    }
}

// Where the rows land: the A7 byte forms over the general ones, the forms
// that have no row, and a model-specific count.
TEST(C68kShift, Rows)
{
    c68k_rig::start(1);
    const std::pair<std::uint16_t, const char *> names[] = {
        {0xE000, "m68k_insn_asr_b_imm_dreg"},  {0xE028, "m68k_insn_lsr_b_dreg_dreg"},
        {0xE008, "m68k_insn_lsr_b_imm"},       {0xE038, "m68k_insn_ror_b_dreg"},
        {0xE5F9, "m68k_insn_roxl_w_absl"},     {0x0110, "m68k_insn_btst_dreg_ind"},
        {0x011F, "m68k_insn_btst_dreg_postinc_a7"}, {0x0128, "m68k_insn_btst_b_dreg_disp"},
        {0x081F, "m68k_insn_btst_b_imm_postinc_a7"}, {0x08E7, "m68k_insn_bset_b_imm_predec_a7"},
        {0x0840, "m68k_insn_bchg_l_imm_dreg"}, {0xE8FA, "m68k_insn_bftst_pcdisp"},
        {0xEFE8, "m68k_insn_bfins_disp"},      {0xE8D8, "m68k_insn_illegal"},   // no (An)+ field
        {0xEEFA, "m68k_insn_illegal"},         {0x017A, "m68k_insn_illegal"},   // no BSET/BCHG (d16,PC)
    };
    for (const auto &[op, name] : names) EXPECT_STREQ(m68k_handler_name(op), name) << std::hex << op;
    EXPECT_EQ(m68k_cycle_tables[0][0x03A8], 16);   // BCLR D1,(d16,A0): 68000
    EXPECT_EQ(m68k_cycle_tables[1][0x03A8], 18);   // 68010
    EXPECT_EQ(m68k_cycle_tables[2][0x03A8], 9);    // 68EC020 and 68020
}

}   // namespace

// ---------------------------------------------------------------------------
// The 68020 oracle.

namespace {

using c68k_oracle::input;
using c68k_oracle::rng;

// Counts 0-70 half the time, noise above bit 5 now and then.
void count_d1(input &in, rng &r)
{
    if (r.below(2)) in.d[1] = r.below(71) | (r.below(4) == 0 ? r.u32() << 7 : 0);
}

void small_index_d1(input &in, rng &r) { in.d[1] = (r.u32() << 16) | ((r.below(32) - 16) & 0xffff); }

// A memory field near the middle of the scratch area, offsets -200 to 199.
void memory_field(input &in, rng &r)
{
    in.a[0] = in.at(128);
    in.d[1] = std::uint32_t(int(r.below(400)) - 200);
}

void pc_field(input &in, rng &r) { in.d[1] = r.below(256); }

// A memory field as above through (4,A0,D4.W*2), D4's low word -8 to 7.
void indexed_field(input &in, rng &r)
{
    memory_field(in, r);
    in.d[4] = (r.u32() << 16) | ((r.below(16) - 8) & 0xffff);
}

// Bit 15 of the input's word at address a (inside the scratch area).
bool word_sign(const input &in, std::uint32_t a) { return in.mem[(a - in.base) % c68k_oracle::scratch_size] & 0x80; }

std::vector<c68k_oracle::case_row> shift_cases()
{
    std::vector<c68k_oracle::case_row> v;
    static std::vector<std::string> names;   // the rows keep pointers into it
    names.clear();
    names.reserve(256);
    for (const char *op : {"asr", "asl", "lsr", "lsl", "roxr", "roxl", "ror", "rol"}) {
        for (const char *sz : {"b", "w", "l"}) {
            names.push_back(std::string(op) + "_" + sz + "_dreg");
            v.push_back({names.back().c_str(), 60, count_d1});
            for (const char *imm : {"imm1", "imm3", "imm8"}) {
                names.push_back(std::string(op) + "_" + sz + "_" + imm);
                v.push_back({names.back().c_str(), 12});
            }
        }
        names.push_back(std::string(op) + "_w_ind");
        v.push_back({names.back().c_str(), 12});
        names.push_back(std::string(op) + "_w_predec_a7");
        v.push_back({names.back().c_str(), 12});
        names.push_back(std::string(op) + "_w_index");
        v.push_back({names.back().c_str(), 12, small_index_d1});
        names.push_back(std::string(op) + "_w_postinc");
        v.push_back({names.back().c_str(), 12});
        names.push_back(std::string(op) + "_w_absl");
        v.push_back({names.back().c_str(), 12});
    }
    v.push_back({"lsr_l_self", 20, [](input &in, rng &r) { in.d[0] = r.below(70); }});
    for (const char *op : {"btst", "bchg", "bclr", "bset"})
        for (const char *form : {"dreg_dreg", "imm_dreg", "dreg_ind", "imm_postinc", "dreg_postinc_a7",
                                 "imm_predec_a7", "dreg_disp"}) {
            names.push_back(std::string(op) + "_" + form);
            v.push_back({names.back().c_str(), 16});
        }
    v.push_back({"btst_dreg_pcdisp", 16});
    v.push_back({"btst_dreg_pcindex", 16, [](input &in, rng &r) { in.d[4] = (r.u32() << 16) | r.below(2); }});
    v.push_back({"btst_dreg_imm", 16});
    v.push_back({"btst_dreg_imm_word", 16});
    for (const char *op : {"bftst", "bfchg", "bfclr", "bfset", "bfextu", "bfexts", "bfffo", "bfins"}) {
        const std::string o = op;
        names.push_back(o + "_dreg");
        v.push_back({names.back().c_str(), 60});
        names.push_back(o + "_dreg_wrap");
        v.push_back({names.back().c_str(), 8});
        names.push_back(o + "_ind");
        v.push_back({names.back().c_str(), 60, memory_field});
        names.push_back(o + "_disp_fixed");
        v.push_back({names.back().c_str(), 8});
        names.push_back(o + "_index");
        v.push_back({names.back().c_str(), 30, indexed_field});
        names.push_back(o + "_absl");
        v.push_back({names.back().c_str(), 30, memory_field});
        if (o == "bfextu" || o == "bfexts" || o == "bfffo") {
            names.push_back(o + "_pcdisp");
            v.push_back({names.back().c_str(), 30, pc_field});
        }
    }
    v.push_back({"bfins_self", 30});
    return v;
}

TEST(C68kOracle, ShiftsBitsAndBitFields)
{
    // On a memory word the emulator clears V of ASL, and takes the kind of
    // a right shift from opcode bit 3 (the register forms' bit, here part
    // of the mode): ASR on (An)+ and abs.L shifts in zeros, LSR on (An),
    // -(An) and (d8,An,Xn) keeps bit 15. The rules set V when bits 15 and
    // 14 differ, keep bit 15 in ASR and shift a zero into it in LSR, as the
    // register forms, on which the two agree, do.
    const char *asl_v = "V of ASL on a memory word: the emulator clears it";
    const char *asr_zero = "ASR of a memory word with bit 15 set, opcode bit 3 set: the emulator shifts in 0";
    const char *lsr_sign = "LSR of a memory word with bit 15 set, opcode bit 3 clear: the emulator keeps bit 15";
    const c68k_oracle::table t{
        "shift",
        shift_cases(),
        {
            {"asl_w_ind", 0, 0x02, false, nullptr, asl_v},
            {"asl_w_postinc", 0, 0x02, false, nullptr, asl_v},
            {"asl_w_predec_a7", 0, 0x02, false, nullptr, asl_v},
            {"asl_w_index", 0, 0x02, false, nullptr, asl_v},
            {"asl_w_absl", 0, 0x02, false, nullptr, asl_v},
            {"asr_w_postinc", 0, 0x08, true, [](const input &in) { return word_sign(in, in.a[0]); }, asr_zero},
            {"asr_w_absl", 0, 0x08, true, [](const input &in) { return word_sign(in, in.base + 100); }, asr_zero},
            {"lsr_w_ind", 0, 0x08, true, [](const input &in) { return word_sign(in, in.a[0]); }, lsr_sign},
            {"lsr_w_predec_a7", 0, 0x08, true, [](const input &in) { return word_sign(in, in.a[7] - 2); },
             lsr_sign},
            {"lsr_w_index", 0, 0x08, true,
             [](const input &in) { return word_sign(in, in.a[0] + 2 + 4 * std::uint32_t(std::int16_t(in.d[1]))); },
             lsr_sign},
        },
    };
    c68k_oracle::run(t);
}

}   // namespace
