// CAS and CAS2, CHK2 and CMP2, the coprocessor forms, MOVEC and MOVES: the
// rows and where they land, the compare-and-swap and range-check results,
// their access order and cycles, the model and privilege gates and the
// exception frames, and the 68020 oracle for the user-state instructions.
#include "cpu/m68000/c68k/oracle.h"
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
using flatmem::peek16;
using flatmem::peek32;
using flatmem::peek8;
using flatmem::poke16;
using flatmem::poke32;
using flatmem::poke8;

// The models are numbered from 1 in ascending order because the tests compare them with < and use
// them as indexes into cycle tables whose slot 0 is a filler.
constexpr unsigned M68000 = 1, M68010 = 2, M68EC020 = 3, M68020 = 4;
// The condition code bits as they lie in the low five bits of SR, so expected values can be
// written as sums such as X | Z = 0x14.
constexpr std::uint32_t X = 0x10, N = 8, Z = 4, V = 2, C = 1;

// D and A return references into the one register file, data registers at 0 to 7 and address
// registers at 8 to 15. The top four bits of an extension word use the same numbering, so 0x9000
// names index 9, which is A1. A(7) is whichever stack pointer is live, so an SR write that
// switches stacks changes what it refers to.
std::uint32_t &D(int n) { return m68k_cpu.dar[n]; }
std::uint32_t &A(int n) { return m68k_cpu.dar[8 + n]; }
std::uint32_t ccr() { return m68k_get_sr() & 0x1f; }

// Vectors 4, 6, 8 and 11 lead to 0x4000 + 0x100 * vector.
void vectors()
{
    // Each handler address differs, so the PC after an exception identifies its vector: 6 leads to
    // 0x4600 and 11 to 0x4b00. The table is written at address 0 and therefore relies on VBR being
    // 0.
    for (unsigned v : {4u, 6u, 8u, 11u}) poke32(4 * v, 0x4000 + 0x100 * v);
}

// The exception just taken from supervisor state with SSP 0x8000: vector,
// stacked PC and SR, and the format word from the 68010 on.
void expect_short_frame(unsigned type, unsigned vector, std::uint32_t stacked_pc)
{
    // This is for the short frames: 6 bytes on the 68000 and 8 with a format word on the later
    // models. CHK2's 12-byte frame is checked by hand in its own test. The stacked SR lies at A(7)
    // in both layouts, where the coprocessor test reads it.
    EXPECT_EQ(m68k_cpu.pc, 0x4000 + 0x100 * vector);
    if (type == M68000) {
        EXPECT_EQ(A(7), 0x8000u - 6);
        EXPECT_EQ(peek32(0x7ffc), stacked_pc);
    } else {
        EXPECT_EQ(A(7), 0x8000u - 8);
        EXPECT_EQ(peek32(0x7ffa), stacked_pc);
        // Format 0 leaves the top four bits clear, so the whole word equals the vector offset:
        // vector 8 gives 0x0020.
        EXPECT_EQ(peek16(0x7ffe), 4 * vector);
    }
}

// ---------------------------------------------------------------------------
// The rows.

using c68k_rows::listed_row;

// Each row gives a name, the mask of the opcode bits that count, their required value, and the
// cycles for the 68000, the 68010 and the 68020 kind, with 0 where the instruction is absent. Mask
// 0xfff8 leaves the register field free, so 0x0ad3 & 0xfff8 = 0x0ad0 belongs to cas_b_ind. The
// coprocessor masks also leave bits 9 to 11 free, the coprocessor number. The cycles are base
// costs, to which a successful CAS or a trapping CHK2 adds.
const listed_row listed_rows[] = {
    {"cas_b_ind", 0xfff8, 0x0ad0, 0, 0, 16},          {"cas_b_postinc_a7", 0xffff, 0x0adf, 0, 0, 16},
    {"cas_b_predec_a7", 0xffff, 0x0ae7, 0, 0, 17},    {"cas_w_index", 0xfff8, 0x0cf0, 0, 0, 19},
    {"cas_w_disp", 0xfff8, 0x0ce8, 0, 0, 17},         {"cas_l_absl", 0xffff, 0x0ef9, 0, 0, 16},
    {"cas2_w", 0xffff, 0x0cfc, 0, 0, 12},             {"cas2_l", 0xffff, 0x0efc, 0, 0, 12},
    {"chk2cmp2_b_ind", 0xfff8, 0x00d0, 0, 0, 22},     {"chk2cmp2_w_index", 0xfff8, 0x02f0, 0, 0, 25},
    {"chk2cmp2_l_pcdisp", 0xffff, 0x04fa, 0, 0, 23},  {"chk2cmp2_l_pcindex", 0xffff, 0x04fb, 0, 0, 23},
    {"chk2cmp2_w_absw", 0xffff, 0x02f8, 0, 0, 22},    {"chk2cmp2_b_disp", 0xfff8, 0x00e8, 0, 0, 23},
    {"cpgen", 0xf1c0, 0xf000, 0, 0, 4},               {"cpscc", 0xf1c0, 0xf040, 0, 0, 4},
    {"cpdbcc", 0xf1f8, 0xf048, 0, 0, 4},              {"cptrapcc", 0xf1f8, 0xf078, 0, 0, 4},
    {"cpbcc", 0xf180, 0xf080, 0, 0, 4},               {"movec_to_reg", 0xffff, 0x4e7a, 0, 12, 6},
    {"movec_to_cr", 0xffff, 0x4e7b, 0, 10, 12},       {"moves_b_ind", 0xfff8, 0x0e10, 0, 18, 9},
    {"moves_b_postinc_a7", 0xffff, 0x0e1f, 0, 18, 9}, {"moves_b_predec_a7", 0xffff, 0x0e27, 0, 20, 10},
    {"moves_w_index", 0xfff8, 0x0e70, 0, 30, 12},     {"moves_w_absl", 0xffff, 0x0e79, 0, 30, 9},
    {"moves_l_predec", 0xfff8, 0x0ea0, 0, 28, 10},    {"moves_l_disp", 0xfff8, 0x0ea8, 0, 32, 10},
    {"moves_l_absw", 0xffff, 0x0eb8, 0, 32, 9},
};

TEST(C68kSystemRows, AsListed)
{
    start(M68000);
    c68k_rows::expect_as_listed(listed_rows);
}

TEST(C68kSystemRows, WhereTheyLand)
{
    start(M68000);
    struct landing {
        unsigned op;
        const char *handler;
    };
    // Several opcodes fit more than one mask, and the narrower row has to win. 0xf07c fits cpscc,
    // since 0xf07c & 0xf1c0 = 0xf040, and also cptrapcc, since 0xf07c & 0xf1f8 = 0xf078, and must
    // land in the latter. 0xf050 fits cpscc alone. Nothing is executed here; the names are looked
    // up for the opcode.
    const landing landings[] = {
        // The A7 byte forms replace the general row for register 7 only.
        {0x0ade, "m68k_insn_cas_b_postinc"}, {0x0cdf, "m68k_insn_cas_w_postinc"},
        {0x0e1e, "m68k_insn_moves_b_postinc"}, {0x0e5f, "m68k_insn_moves_w_postinc"},
        // Forms the instructions lack: CAS on Dn, An, (d16,PC), #imm; CHK2 on
        // Dn, (An)+, -(An), #imm; MOVES on Dn, An, (d16,PC), size 3.
        {0x0ac0, "m68k_insn_illegal"}, {0x0cc8, "m68k_insn_illegal"}, {0x0efa, "m68k_insn_illegal"},
        {0x0afc, "m68k_insn_illegal"}, {0x00c0, "m68k_insn_illegal"}, {0x02d8, "m68k_insn_illegal"},
        {0x04e0, "m68k_insn_illegal"}, {0x00fc, "m68k_insn_illegal"}, {0x0e00, "m68k_insn_illegal"},
        {0x0e48, "m68k_insn_illegal"}, {0x0e7a, "m68k_insn_illegal"},
        // Line F: the coprocessor rows over it, cpDBcc and cpTRAPcc over cpScc,
        // cpSAVE, cpRESTORE and types 6 and 7 left to line F.
        {0xfe3f, "m68k_insn_cpgen"}, {0xf047, "m68k_insn_cpscc"}, {0xf050, "m68k_insn_cpscc"},
        {0xfe4f, "m68k_insn_cpdbcc"}, {0xf07c, "m68k_insn_cptrapcc"}, {0xf07f, "m68k_insn_cptrapcc"},
        {0xf0ff, "m68k_insn_cpbcc"}, {0xfeff, "m68k_insn_cpbcc"}, {0xf100, "m68k_insn_line_f"},
        {0xf17f, "m68k_insn_line_f"}, {0xff3f, "m68k_insn_line_f"}, {0xf180, "m68k_insn_line_f"},
        {0xf1ff, "m68k_insn_line_f"},
    };
    for (const landing &l : landings) EXPECT_STREQ(m68k_handler_name(std::uint16_t(l.op)), l.handler) << std::hex << l.op;
}

// ---------------------------------------------------------------------------
// Model and privilege gates: nothing fetched, nothing stepped, the opcode's
// address stacked, the exception's cycles alone.

TEST(C68kSystemGates, ModelsWithoutTheInstruction)
{
    // The limit is exclusive: with M68020 here the instruction is tried on the 68000, 68010 and
    // 68EC020, and with M68010 on the 68000 alone.
    struct gated {
        const char *what;
        std::uint16_t op;
        unsigned below;   // models before this one take the illegal instruction
    };
    const gated gates[] = {
        {"CAS.B (A0)+", 0x0ad8, M68020}, {"CAS2.L", 0x0efc, M68020},    {"CHK2.W (A0)", 0x02d0, M68020},
        {"CMP2.L (d16,PC)", 0x04fa, M68020}, {"MOVEC to Dn", 0x4e7a, M68010}, {"MOVEC to Rc", 0x4e7b, M68010},
        {"MOVES.B (A0)+", 0x0e18, M68010},
    };
    // Cycles of the illegal instruction exception, indexed by model number.
    const int vector4[] = {0, 34, 38, 20, 20};
    for (const gated &g : gates)
        for (unsigned type = M68000; type < g.below; type++) {
            SCOPED_TRACE(std::string(g.what) + " on model " + std::to_string(type));
            start(type);
            vectors();
            // Three words cover the longest form listed, CAS2 with its two extension words; the
            // shorter ones leave the rest unread.
            code(0x1000, {g.op, 0x0800, 0x0800});
            A(0) = 0x3000;
            EXPECT_EQ(step(), vector4[type]);
            expect_short_frame(type, 4, 0x1000);
            // The (A0)+ forms would leave 0x3001 here if the address were worked out before the
            // model is checked.
            EXPECT_EQ(A(0), 0x3000u);
        }
}

TEST(C68kSystemGates, UserStateBeforeTheExtensionWord)
{
    // The 68000 has no entry and is not in the loop, because there these opcodes take vector 4
    // rather than the privilege violation.
    const int vector8[] = {0, 0, 38, 34, 34};
    for (std::uint16_t op : {0x4e7au, 0x4e7bu, 0x0e18u, 0x0e27u})
        for (unsigned type : {M68010, M68EC020, M68020}) {
            SCOPED_TRACE(std::to_string(op) + " on model " + std::to_string(type));
            start(type);
            vectors();
            code(0x1000, {op, 0x0801});
            // The SR write has to come before A(7) is set. It leaves supervisor state and banks
            // the supervisor pointer, so the next line sets the user stack pointer and the frame
            // still lands below 0x8000.
            m68k_set_sr(0x0000);
            A(7) = 0x6000;
            A(0) = 0x3000;
            EXPECT_EQ(step(), vector8[type]);
            expect_short_frame(type, 8, 0x1000);
            EXPECT_EQ(A(0), 0x3000u);
            // Taking the exception has moved the user pointer back to its slot. MOVES.B -(A7)
            // would leave 0x5ffe here if it stepped A7 before the privilege check.
            EXPECT_EQ(m68k_cpu.sp[0], 0x6000u);   // the user stack pointer untouched
            EXPECT_EQ(m68k_cpu.vbr, 0u);
        }
}

// ---------------------------------------------------------------------------
// CAS and CAS2 on the 68020. D1 is Dc, D2 Du unless a case says otherwise.

struct cas_case {
    // One CAS run: the state before, the state after and the cost.
    const char *what;
    // The opcode, the operand word and then any address extension words. The operand word 0x0081
    // holds Dc in bits 0 to 2 (1) and Du in bits 6 to 8 (2).
    std::vector<std::uint16_t> words;
    // mem is the whole long stored at mem_at, so a byte or word operand stands in its upper
    // digits: 0x7f000000 is the byte 0x7f. mem_at is the effective address, which differs from a0
    // for the predecrement, displacement and index forms.
    std::uint32_t a0, mem_at, mem, d1;
    std::uint32_t a0_after, d1_after, mem_after;
    std::uint32_t ccr_after;
    int cycles;
};

TEST(C68kCas, CompareAndSwap)
{
    // Every byte differs, so the stored value shows which part of Du was written: 0xef for a byte,
    // 0xcdef for a word.
    const std::uint32_t d2 = 0x89abcdef;
    // The flags are those of the memory operand minus Dc. In the unequal word case 0x8000 - 0x0001
    // = 0x7fff overflows without a borrow, giving V alone; 1 - 2 borrows and is negative, giving N
    // and C; 9 - 8 gives none. An equal compare adds 3 cycles to the row's base, so the index form
    // costs 19 + 3 = 22.
    const cas_case cases[] = {
        {"CAS.B equal: Du's byte written, X kept, 3 cycles more", {0x0ad0, 0x0081}, 0x3000, 0x3000, 0x7f000000,
         0xffffff7f, 0x3000, 0xffffff7f, 0xef000000, X | Z, 19},
        {"CAS.W unequal: Dc keeps its upper word, memory kept", {0x0cd0, 0x0081}, 0x3000, 0x3000, 0x80000000,
         0x12340001, 0x3000, 0x12348000, 0x80000000, X | V, 16},
        {"CAS.L unequal: all of Dc loaded", {0x0ed0, 0x0081}, 0x3000, 0x3000, 0x00000001, 0x00000002, 0x3000,
         0x00000001, 0x00000001, X | N | C, 16},
        {"CAS.L equal", {0x0ed0, 0x0081}, 0x3000, 0x3000, 0xdeadbeef, 0xdeadbeef, 0x3000, 0xdeadbeef, d2, X | Z, 19},
        {"CAS.B (A0)+ steps by 1 when equal", {0x0ad8, 0x0081}, 0x3000, 0x3000, 0x55000000, 0x55, 0x3001, 0x55,
         0xef000000, X | Z, 19},
        {"CAS.W -(A0) steps first, also when unequal", {0x0ce0, 0x0081}, 0x3002, 0x3000, 0x12340000, 0x5678, 0x3000,
         0x1234, 0x12340000, X | N | C, 17},
        {"CAS.L (A0)+ steps by 4 when unequal", {0x0ed8, 0x0081}, 0x3000, 0x3000, 5, 6, 0x3004, 5, 5, X | N | C, 16},
        {"CAS.L (d16,A0): operand word, then displacement", {0x0ee8, 0x0081, 0x0010}, 0x2ff0, 0x3000, 7, 7, 0x2ff0,
         7, d2, X | Z, 20},
        {"CAS.W (d8,A0,D3.W)", {0x0cf0, 0x0081, 0x3002}, 0x2ff0, 0x3000, 0x00010000, 1, 0x2ff0, 1, 0xcdef0000,
         X | Z, 22},
        {"CAS.L (xxx).L", {0x0ef9, 0x0081, 0x0000, 0x3000}, 0, 0x3000, 9, 8, 0, 9, 9, X, 16},
    };
    for (const cas_case &c : cases) {
        SCOPED_TRACE(c.what);
        start(M68020);
        std::uint32_t at = 0x1000;
        // The address ends just behind the last word and so doubles as the expected PC, which
        // catches a form that reads too few or too many extension words.
        for (std::uint16_t w : c.words) poke16(at, w), at += 2;
        poke32(c.mem_at, c.mem);
        A(0) = c.a0;
        D(1) = c.d1;
        D(2) = d2;
        // Index for the (d8,A0,D3.W) case: 0x2ff0 + 0x0e + the displacement 2 = 0x3000.
        D(3) = 0x000e;
        // X is set beforehand and appears in every expected result, since the compare must leave
        // it alone.
        m68k_set_ccr(X);
        EXPECT_EQ(step(), c.cycles);
        EXPECT_EQ(m68k_cpu.pc, at);
        EXPECT_EQ(A(0), c.a0_after);
        EXPECT_EQ(D(1), c.d1_after);
        EXPECT_EQ(D(2), d2);
        EXPECT_EQ(peek32(c.mem_at), c.mem_after);
        EXPECT_EQ(ccr(), c.ccr_after);
    }
}

TEST(C68kCas, ByteFormsOnA7StepByTwo)
{
    // reg counts as the register file does, 15 being A7 and 14 A6. address is where the operand is
    // accessed and after is what the register holds at the end.
    struct step_case {
        const char *what;
        std::uint16_t op;
        int reg;
        std::uint32_t address, after;
    };
    // The A7 byte forms step by 2 so that the stack pointer stays even. The A6 form is the
    // contrast, stepping by 1, and the word form on A7 shows that its normal step of 2 is not
    // doubled.
    const step_case cases[] = {
        {"CAS.B (A7)+", 0x0adf, 15, 0x3000, 0x3002},
        {"CAS.B -(A7)", 0x0ae7, 15, 0x2ffe, 0x2ffe},
        {"CAS.B (A6)+", 0x0ade, 14, 0x3000, 0x3001},
        {"CAS.W -(A7)", 0x0ce7, 15, 0x2ffe, 0x2ffe},
    };
    for (const step_case &c : cases)
        for (bool equal : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (equal ? " equal" : " unequal"));
            start(M68020);
            code(0x1000, {c.op, 0x0081});
            m68k_cpu.dar[c.reg] = 0x3000;
            poke8(c.address, 0x42);
            D(1) = equal ? 0x42 : 0x43;
            // The byte 0x42 poked above is the high half of the word operand, so the matching word
            // in Dc is 0x4200.
            if (c.op == 0x0ce7) D(1) = equal ? 0x4200 : 0x4300;
            D(2) = 0x99;
            step();
            EXPECT_EQ(m68k_cpu.dar[c.reg], c.after);
            // The core keeps this flag inverted: a zero value means that Z is set.
            EXPECT_EQ(m68k_cpu.not_z_flag == 0, equal);
            // The word form stores 0x0099 and its high byte lands at the address, hence 0x00 on
            // success where the byte forms leave 0x99.
            EXPECT_EQ(peek8(c.address), equal ? (c.op == 0x0ce7 ? 0x00 : 0x99) : 0x42);
        }
}

// CAS2 D1:D2,D3:D4,(R1):(R2) with the extension words given.
struct cas2_fixture {
    // A copy of the accesses the instruction made, in order. The lists the tests expect contain
    // operand reads and writes alone, neither instruction fetches nor the pokes made between
    // construction and run().
    std::vector<recorder::access> accesses;
    int cycles = 0;
    cas2_fixture(std::uint16_t op, std::uint16_t ext1, std::uint16_t ext2)
    {
        // The constructor starts the machine and loads the code and both update values, so the
        // tests must set addresses, memory and compare registers after it and before run().
        start(M68020);
        code(0x1000, {op, ext1, ext2});
        D(3) = 0x11112222;
        D(4) = 0x33334444;
        m68k_set_ccr(X);
        recorder::install();
    }
    void run()
    {
        cycles = step();
        accesses = recorder::accesses;
    }
};

TEST(C68kCas, Cas2)
{
    {
        SCOPED_TRACE("CAS2.L, the first compare failing: both read, neither written, both Dc loaded");
        // An extension word has the address register in its top four bits, Du in bits 6 to 8 and
        // Dc in bits 0 to 2. 0x80c1 is therefore A0, D3, D1 and 0x9102 is A1, D4, D2.
        cas2_fixture f(0x0efc, 0x80c1, 0x9102);   // Rn1 = A0, Rn2 = A1
        A(0) = 0x3000, A(1) = 0x3010;
        poke32(0x3000, 0x00000005), poke32(0x3010, 0x00000007);
        // The second pair matches, which must neither trigger a write nor replace the flags of the
        // first, failing compare.
        D(1) = 0x00000006, D(2) = 0x00000007;
        f.run();
        const std::vector<recorder::access> reads = {{0x3000, 4, false}, {0x3010, 4, false}};
        EXPECT_EQ(f.accesses, reads);
        EXPECT_EQ(D(1), 5u);
        EXPECT_EQ(D(2), 7u);
        EXPECT_EQ(ccr(), X | N | C);   // 5 - 6
        EXPECT_EQ(f.cycles, 12);
        EXPECT_EQ(m68k_cpu.pc, 0x1006u);
    }
    {
        SCOPED_TRACE("CAS2.W, the second compare failing: its flags, Dc upper words kept");
        cas2_fixture f(0x0cfc, 0x80c1, 0x9102);
        A(0) = 0x3000, A(1) = 0x3010;
        poke16(0x3000, 0x1234), poke16(0x3010, 0x8000);
        // The first pair matches on its low words although D1 has other bits above them, so the
        // flags have to come from the second compare.
        D(1) = 0xaaaa1234, D(2) = 0xbbbb0001;
        f.run();
        EXPECT_EQ(f.accesses.size(), 2u);
        EXPECT_EQ(D(1), 0xaaaa1234u);
        EXPECT_EQ(D(2), 0xbbbb8000u);
        EXPECT_EQ(ccr(), X | V);   // 0x8000 - 1
    }
    {
        SCOPED_TRACE("CAS2.L both equal: Du1 then Du2 written, 3 cycles more; data registers as addresses");
        // With bit 15 of the extension word clear the address comes from a data register: 0x50c1
        // names D5 and 0x6102 names D6.
        cas2_fixture f(0x0efc, 0x50c1, 0x6102);   // Rn1 = D5, Rn2 = D6
        D(5) = 0x3000, D(6) = 0x3010;
        poke32(0x3000, 0x01020304), poke32(0x3010, 0x05060708);
        D(1) = 0x01020304, D(2) = 0x05060708;
        f.run();
        const std::vector<recorder::access> order = {
            {0x3000, 4, false}, {0x3010, 4, false}, {0x3000, 4, true}, {0x3010, 4, true}};
        EXPECT_EQ(f.accesses, order);
        EXPECT_EQ(peek32(0x3000), 0x11112222u);
        EXPECT_EQ(peek32(0x3010), 0x33334444u);
        EXPECT_EQ(ccr(), X | Z);
        EXPECT_EQ(f.cycles, 15);
    }
    {
        SCOPED_TRACE("CAS2.L with Dc1 = Dc2 failing: the register ends with the second operand");
        // Both extension words name D1 as Dc. The operands 9 and 0x0a are loaded in that order, so
        // the second one remains.
        cas2_fixture f(0x0efc, 0x80c1, 0x9101);
        A(0) = 0x3000, A(1) = 0x3010;
        poke32(0x3000, 0x00000009), poke32(0x3010, 0x0000000a);
        D(1) = 0x00000001;
        f.run();
        EXPECT_EQ(D(1), 0x0000000au);
    }
    {
        SCOPED_TRACE("CAS2.W on one address, both equal: memory ends with Du2");
        // Both operands have to be read before either write. If Du1 (0x2222) were stored first,
        // the second compare would see it instead of 0x4321 and fail. Then 0x2222 and 0x4444 go to
        // the same word, and the later one stays.
        cas2_fixture f(0x0cfc, 0x80c1, 0x8102);
        A(0) = 0x3000;
        poke16(0x3000, 0x4321);
        D(1) = D(2) = 0x4321;
        f.run();
        EXPECT_EQ(peek16(0x3000), 0x4444u);
    }
}

// ---------------------------------------------------------------------------
// CHK2 and CMP2 on the 68020.

// One CMP2/CHK2 with the bounds at 0x3000 (through A0) and the compared
// register given; returns the cycles.
int range_check(std::uint16_t op, std::uint16_t ext, std::uint32_t lower, std::uint32_t upper, int size,
                std::uint32_t reg_value, std::uint32_t ccr_before = 0)
{
    // Bit 11 of ext chooses between the two instructions, set for CHK2 and clear for CMP2, and its
    // top four bits name the compared register. The machine is started afresh on each call, so a
    // caller must check registers and memory before calling again.
    start(M68020);
    vectors();
    code(0x1000, {op, ext});
    // The upper bound follows the lower directly, at 0x3000 plus the operand size.
    if (size == 1) poke8(0x3000, std::uint8_t(lower)), poke8(0x3001, std::uint8_t(upper));
    else if (size == 2) poke16(0x3000, std::uint16_t(lower)), poke16(0x3002, std::uint16_t(upper));
    else poke32(0x3000, lower), poke32(0x3004, upper);
    A(0) = 0x3000;
    // This comes after A(0) is set, so an ext that names A0 would replace the pointer to the
    // bounds; the callers use other registers.
    m68k_cpu.dar[ext >> 12] = reg_value;
    m68k_set_ccr(ccr_before);
    return step();
}

TEST(C68kChk2Cmp2, Comparisons)
{
    // One comparison, with the condition codes expected apart from the ones that are kept.
    struct range_case {
        const char *what;
        std::uint16_t op, ext;
        int size;
        std::uint32_t lower, upper, value, ccr_after;
    };
    // A data register is compared by its operand-size part, unsigned: 0xffffff15 counts as 0x15,
    // and 0x90 lies between 0x10 and 0xf0. For an address register the bounds are sign-extended
    // and all 32 bits count, so the word 0x8000 becomes 0xffff8000 and A1 = 0x00008000 falls below
    // it. Z and C are independent: with bounds 0x20 and 0x10 the value 0x20 equals one bound and
    // exceeds the other, setting both.
    const range_case cases[] = {
        {"byte inside", 0x00d0, 0x0000, 1, 0x10, 0x20, 0xffffff15, 0},
        {"byte on the lower bound", 0x00d0, 0x0000, 1, 0x10, 0x20, 0x00000010, Z},
        {"byte on the upper bound", 0x00d0, 0x0000, 1, 0x10, 0x20, 0x12345620, Z},
        {"byte below", 0x00d0, 0x0000, 1, 0x10, 0x20, 0x0000000f, C},
        {"byte above", 0x00d0, 0x0000, 1, 0x10, 0x20, 0xffffff21, C},
        {"byte bounds 0x10/0xF0 hold 0x90", 0x00d0, 0x0000, 1, 0x10, 0xf0, 0x90, 0},
        {"word bounds widened for A1 = 0xFFFF8000", 0x02d0, 0x9000, 2, 0x8000, 0xffff, 0xffff8000, Z},
        {"word bounds widened for A1 = 0x00008000", 0x02d0, 0x9000, 2, 0x8000, 0xffff, 0x00008000, C},
        {"long unsigned above", 0x04d0, 0x0000, 4, 0x00000000, 0x7fffffff, 0x80000000, C},
        {"lower above upper: no value inside", 0x00d0, 0x0000, 1, 0x20, 0x10, 0x18, C},
        {"lower above upper, on a bound", 0x00d0, 0x0000, 1, 0x20, 0x10, 0x20, Z | C},
    };
    for (const range_case &c : cases) {
        SCOPED_TRACE(c.what);
        // N, V and X keep their values either way.
        for (std::uint32_t kept : {0u, X | N | V}) {
            // Z and C are set beforehand so that a result without them proves they were cleared,
            // not merely left alone.
            EXPECT_EQ(range_check(c.op, c.ext, c.lower, c.upper, c.size, c.value, kept | Z | C), 22);
            EXPECT_EQ(ccr(), c.ccr_after | kept);
            EXPECT_EQ(m68k_cpu.pc, 0x1004u);
        }
    }
}

TEST(C68kChk2Cmp2, UpperBoundBehindTheLower)
{
    // Opcode and the two reads expected, lower bound first.
    struct bounds_case {
        std::uint16_t op;
        std::vector<recorder::access> reads;
    };
    const bounds_case cases[] = {
        {0x00d0, {{0x3000, 1, false}, {0x3001, 1, false}}},
        {0x02d0, {{0x3000, 2, false}, {0x3002, 2, false}}},
        {0x04d0, {{0x3000, 4, false}, {0x3004, 4, false}}},
    };
    for (const bounds_case &c : cases) {
        start(M68020);
        code(0x1000, {c.op, 0x0800});
        A(0) = 0x3000;
        // The list must hold the two bound reads and nothing else. A trap would add its stack
        // writes, so this test depends on the compared value lying within the bounds.
        recorder::install();
        step();
        EXPECT_EQ(recorder::accesses, c.reads);
    }
}

TEST(C68kChk2Cmp2, Chk2OutOfBoundsTrapsWithTheFormat2Frame)
{
    // CHK2.L (A0),D0 with D0 above the bounds 0..0x100.
    EXPECT_EQ(range_check(0x04d0, 0x0800, 0, 0x100, 4, 0x200), 22 + 40);
    // Vector 6. The exception's 40 cycles come on top of the row's 22.
    EXPECT_EQ(m68k_cpu.pc, 0x4600u);
    // This frame is four bytes longer than the usual one, because the address of the instruction
    // follows the format word.
    EXPECT_EQ(A(7), 0x8000u - 12);
    EXPECT_EQ(peek16(0x7ff4), 0x2701u);          // SR with the C just set
    EXPECT_EQ(peek32(0x7ff6), 0x1004u);          // behind the instruction
    // Format 2 in the top four bits and the vector offset 4 * 6 = 0x18 below.
    EXPECT_EQ(peek16(0x7ffa), 0x2018u);
    EXPECT_EQ(peek32(0x7ffc), 0x1000u);          // the instruction
    // CMP2 on the same operands only sets C; CHK2 inside costs the row alone.
    EXPECT_EQ(range_check(0x04d0, 0x0000, 0, 0x100, 4, 0x200), 22);
    EXPECT_EQ(ccr(), C);
    EXPECT_EQ(m68k_cpu.pc, 0x1004u);
    EXPECT_EQ(range_check(0x04d0, 0x0800, 0, 0x100, 4, 0x100), 22);
    // 0x100 equals the upper bound, and a value on a bound counts as inside, so no trap is taken.
    EXPECT_EQ(m68k_cpu.pc, 0x1004u);
    // CHK2.B on A2 (whole register against the widened bounds) traps too.
    EXPECT_EQ(range_check(0x00d0, 0xa800, 0x10, 0x20, 1, 0x00000115), 62);
    // The low byte 0x15 alone would lie inside 0x10 to 0x20. It is the full register value 0x115
    // that exceeds the upper bound.
    EXPECT_EQ(m68k_cpu.pc, 0x4600u);
}

TEST(C68kChk2Cmp2, PcRelativeBoundsInsideAndOutsideTheOpcodeRegion)
{
    // CMP2.W (0x0ffc,PC),D0 at 0x1000: bounds at 0x1004 + 0x0ffc.
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside" : "outside");
        start(M68020);
        // The displacement counts from its own word at 0x1004, behind the opcode and the operand
        // word, so the bounds are at 0x2000.
        code(0x1000, {0x02fa, 0x0000, 0x0ffc});
        poke16(0x2000, 0x0100), poke16(0x2002, 0x0200);
        opcode_region_start[0] = 0x1000;
        // The end is exclusive: with 0x2000 the bounds lie just outside the region. Inside it they
        // are taken from the opcode memory and the recorder sees nothing, while outside they go
        // through the ordinary reads. The result has to be the same on both paths.
        opcode_region_end[0] = inside ? 0x3000 : 0x2000;
        D(0) = 0x0200;
        recorder::install();
        step();
        const std::vector<recorder::access> reads = {{0x2000, 2, false}, {0x2002, 2, false}};
        EXPECT_EQ(recorder::accesses, inside ? std::vector<recorder::access>{} : reads);
        EXPECT_EQ(ccr(), Z);
        EXPECT_EQ(m68k_cpu.pc, 0x1006u);
    }
}

// ---------------------------------------------------------------------------
// The coprocessor forms: the line-F exception on every model.

TEST(C68kCoprocessor, LineFOnEveryModel)
{
    // Cycles of the line F exception, indexed by model number.
    const int cycles[] = {0, 4, 4, 20, 20};
    for (std::uint16_t op : {0xf280u, 0xfe80u, 0xf000u, 0xf048u, 0xf07au, 0xf040u, 0xf100u, 0xf17fu})
        for (unsigned type : {M68000, M68010, M68EC020, M68020}) {
            SCOPED_TRACE(std::to_string(op) + " on model " + std::to_string(type));
            start(type);
            vectors();
            code(0x1000, {op, 0x0000, 0x0000});
            // All five flags are set so that the stacked SR, 0x271f, shows that none of them
            // changed before the exception was taken.
            m68k_set_ccr(0x1f);
            EXPECT_EQ(step(), cycles[type]);
            expect_short_frame(type, 11, 0x1000);
            EXPECT_EQ(peek16(A(7)), 0x271fu);
        }
}

// ---------------------------------------------------------------------------
// MOVEC, in supervisor state.

TEST(C68kMovec, FunctionCodesAndVbr)
{
    start(M68010);
    // The low 12 bits of the extension word select the control register and the top four the
    // general one: D0 to SFC, SFC to D1, then A0 to DFC.
    code(0x1000, {0x4e7b, 0x0000, 0x4e7a, 0x1000, 0x4e7b, 0x8001});
    // The function code registers keep three bits, so 0xf9 becomes 1 and 0x0f becomes 7. D1 starts
    // with all bits set to show that a read replaces the full 32 bits.
    D(0) = 0xf9, D(1) = 0xffffffff, A(0) = 0x0000000f;
    EXPECT_EQ(step(), 10);
    EXPECT_EQ(m68k_cpu.sfc, 1u);
    EXPECT_EQ(step(), 12);
    EXPECT_EQ(D(1), 1u);
    step();   // A0 -> DFC
    EXPECT_EQ(m68k_cpu.dfc, 7u);
    // VBR into A7 replaces the live supervisor stack pointer.
    start(M68020);
    // 0xf801 is register 15, A7, with the control code of VBR, 0x801.
    code(0x1000, {0x4e7a, 0xf801});
    m68k_cpu.vbr = 0x00012340;
    EXPECT_EQ(step(), 6);
    EXPECT_EQ(A(7), 0x00012340u);
}

TEST(C68kMovec, StackPointers)
{
    // MSP and ISP on the 68020 through A7 or the slot by M.
    struct sp_case {
        // m selects the master stack, ext the control register to read into D0, and d0_after tells
        // whether the value came from A7 or from a slot.
        const char *what;
        bool m;
        std::uint16_t ext;
        std::uint32_t d0_after;
    };
    const sp_case reads[] = {
        {"M set: MSP is A7", true, 0x0803, 0xa7},   {"M set: ISP is the slot", true, 0x0804, 0x44},
        {"M clear: ISP is A7", false, 0x0804, 0xa7}, {"M clear: MSP is the slot", false, 0x0803, 0x66},
        {"USP is the slot", false, 0x0800, 0x10},
    };
    for (const sp_case &c : reads) {
        SCOPED_TRACE(c.what);
        start(M68020);
        code(0x1000, {0x4e7a, c.ext});
        // The SR write exchanges the live stack pointer with a slot, so it has to precede the
        // assignments of the slots and A7 below.
        if (c.m) m68k_set_sr(0x3700);
        // The live supervisor pointer is held in A7, so its value 0xa7 must differ from what the
        // slots hold. sp[0] belongs to the USP, sp[4] to the ISP and sp[6] to the MSP.
        m68k_cpu.sp[0] = 0x10, m68k_cpu.sp[4] = m68k_cpu.sp[6] = c.m ? 0x44 : 0x66, A(7) = 0xa7;
        step();
        EXPECT_EQ(D(0), c.d0_after);
    }
    // Writes replace the pointer where it is kept and switch no stack.
    start(M68020);
    // Three writes to control registers, to the ISP and MSP from D0 and to the USP from A0,
    // followed by MOVE USP,A1.
    code(0x1000, {0x4e7b, 0x0804, 0x4e7b, 0x0803, 0x4e7b, 0x8800, 0x4e69});
    D(0) = 0x5000, A(0) = 0x7770;
    step();   // D0 -> ISP, M clear: A7
    EXPECT_EQ(A(7), 0x5000u);
    step();   // D0 -> MSP: the slot
    EXPECT_EQ(m68k_cpu.sp[6], 0x5000u);
    EXPECT_EQ(A(7), 0x5000u);
    step();   // A0 -> USP, then MOVE USP,A1 reads it back
    step();
    EXPECT_EQ(A(1), 0x7770u);
    EXPECT_EQ(m68k_get_sr() & 0xff00, 0x2700u);   // still on the ISP
    // With M set, D0 -> ISP goes to the slot and A7 (the MSP) stays.
    start(M68020);
    code(0x1000, {0x4e7b, 0x0804});
    m68k_set_sr(0x3700);
    // Taken after the SR write, since that is what brings the MSP into A7.
    const std::uint32_t msp = A(7);
    D(0) = 0x1234;
    step();
    EXPECT_EQ(m68k_cpu.sp[4], 0x1234u);
    EXPECT_EQ(A(7), msp);
}

TEST(C68kMovec, CodesTheModelLacks)
{
    struct lacking {
        unsigned type;
        std::uint16_t op, ext;
    };
    // These opcodes exist on the model given and fail on the control register code alone, so the
    // extension word has to be read first. The exception must still stack the opcode's address,
    // 0x1000. The register field is 0 in every row, making D0 the source or the destination.
    const lacking cases[] = {
        // The 68020's own registers elsewhere, in both directions (CACR read too).
        {M68EC020, 0x4e7b, 0x0803}, {M68EC020, 0x4e7a, 0x0802}, {M68EC020, 0x4e7a, 0x0002},
        {M68EC020, 0x4e7b, 0x0804}, {M68010, 0x4e7a, 0x0002},   {M68010, 0x4e7b, 0x0002},
        {M68010, 0x4e7a, 0x0803},
        // Codes no model has.
        {M68010, 0x4e7a, 0x0003},   {M68EC020, 0x4e7b, 0x0805}, {M68020, 0x4e7a, 0x0fff},
        {M68020, 0x4e7b, 0x0003},   {M68020, 0x4e7b, 0x0805},
    };
    const int vector4[] = {0, 34, 38, 20, 20};
    for (const lacking &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.op) + " " + std::to_string(c.ext));
        start(c.type);
        vectors();
        code(0x1000, {c.op, c.ext});
        D(0) = 0x12345678;
        // Noted before the step, because a rejected write to 0x803 or a similar code must leave
        // both slots as they were.
        const std::uint32_t usp = m68k_cpu.sp[0], msp = m68k_cpu.sp[6];
        EXPECT_EQ(step(), vector4[c.type]);
        expect_short_frame(c.type, 4, 0x1000);
        EXPECT_EQ(D(0), 0x12345678u);
        EXPECT_EQ(m68k_cpu.cacr | m68k_cpu.caar, 0u);
        EXPECT_EQ(m68k_cpu.sp[0], usp);
        EXPECT_EQ(m68k_cpu.sp[6], msp);
    }
    // The 68020 has CACR and CAAR, all 32 bits.
    start(M68020);
    // D0 goes to CACR (0x002) and CAAR (0x802), and then CACR is read back into D1. The check on
    // D(1) thus covers CACR, and CAAR is looked at directly.
    code(0x1000, {0x4e7b, 0x0002, 0x4e7b, 0x0802, 0x4e7a, 0x1002});
    D(0) = 0xffffffff;
    step(), step(), step();
    EXPECT_EQ(m68k_cpu.caar, 0xffffffffu);
    EXPECT_EQ(D(1), 0xffffffffu);
}

// ---------------------------------------------------------------------------
// MOVES, in supervisor state; SFC and DFC hold codes that must not matter.

struct moves_fixture {
    // The constructor leaves the machine ready for step() and the object itself holds nothing.
    // Registers and memory operands have to be set after it.
    moves_fixture(unsigned type, std::initializer_list<std::uint16_t> words)
    {
        start(type);
        code(0x1000, words);
        m68k_cpu.sfc = 5, m68k_cpu.dfc = 6;
    }
};

TEST(C68kMoves, Loads)
{
    // mem is stored as a long at 0x3000, so a byte or word operand is its upper part. reg indexes
    // the register file, with 9 for A1.
    struct load_case {
        const char *what;
        std::uint16_t op, ext;
        std::uint32_t mem, reg_before, reg_after;
        int reg;
    };
    // Bit 11 of the extension word is clear for a load. 0x17ff sets every bit below it and must
    // behave as 0x1000 does. A data register takes the operand into its low part, while an address
    // register is replaced whole: the byte 0x80 turns 0x12345678 into 0x12345680 in D1 but into
    // 0xffffff80 in A1.
    const load_case cases[] = {
        {"MOVES.B (A0),D1: the low byte only", 0x0e10, 0x1000, 0x80000000, 0x12345678, 0x12345680, 1},
        {"bits 0-10 not examined", 0x0e10, 0x17ff, 0x80000000, 0x12345678, 0x12345680, 1},
        {"MOVES.B (A0),A1 sign-extends", 0x0e10, 0x9000, 0x80000000, 0x12345678, 0xffffff80, 9},
        {"MOVES.W (A0),A1 sign-extends", 0x0e50, 0x9000, 0x80010000, 0, 0xffff8001, 9},
        {"MOVES.W (A0),D1 keeps the upper word", 0x0e50, 0x1000, 0x80010000, 0x12345678, 0x12348001, 1},
        {"MOVES.L (A0),A1", 0x0e90, 0x9000, 0x01020304, 0, 0x01020304, 9},
    };
    for (const load_case &c : cases) {
        SCOPED_TRACE(c.what);
        moves_fixture f(M68020, {c.op, c.ext});
        A(0) = 0x3000;
        poke32(0x3000, c.mem);
        m68k_cpu.dar[c.reg] = c.reg_before;
        step();
        EXPECT_EQ(m68k_cpu.dar[c.reg], c.reg_after);
        EXPECT_EQ(A(0), 0x3000u);
    }
}

TEST(C68kMoves, StepBeforeTheRegister)
{
    {
        SCOPED_TRACE("MOVES.L A0,(A0)+ writes the stepped A0 at the old address");
        // The extension word 0x8800 is A0 with bit 11 set, a store. The address 0x3000 is taken
        // and A0 stepped to 0x3004 before A0 is read as the source.
        moves_fixture f(M68020, {0x0e98, 0x8800});
        A(0) = 0x3000;
        step();
        EXPECT_EQ(peek32(0x3000), 0x3004u);
        EXPECT_EQ(A(0), 0x3004u);
    }
    {
        SCOPED_TRACE("MOVES.L A0,-(A0) writes the stepped A0 at the stepped address");
        moves_fixture f(M68020, {0x0ea0, 0x8800});
        A(0) = 0x3004;
        step();
        EXPECT_EQ(peek32(0x3000), 0x3000u);
        EXPECT_EQ(A(0), 0x3000u);
    }
    {
        SCOPED_TRACE("MOVES.L (A0)+,A0 ends with the long read");
        // The step to 0x3004 happens before the load writes A0. In the other order the increment
        // would spoil or replace the loaded value.
        moves_fixture f(M68020, {0x0e98, 0x8000});
        A(0) = 0x3000;
        poke32(0x3000, 0x00abcdef);
        step();
        EXPECT_EQ(A(0), 0x00abcdefu);
    }
    {
        SCOPED_TRACE("MOVES.B -(A7),D0 and MOVES.B D0,(A7)+ step A7 by 2");
        moves_fixture f(M68010, {0x0e27, 0x0000, 0x0e1f, 0x0800});
        A(7) = 0x3002;
        poke8(0x3000, 0x5a);
        step();
        EXPECT_EQ(A(7), 0x3000u);
        EXPECT_EQ(D(0) & 0xff, 0x5au);
        D(0) = 0xa5;
        step();
        EXPECT_EQ(A(7), 0x3002u);
        EXPECT_EQ(peek8(0x3000), 0xa5u);
    }
    {
        SCOPED_TRACE("MOVES.W D1,(d16,A0): extension word, then displacement");
        // Taking the two words in the wrong order would use 0x1800 as the displacement and miss
        // 0x3000.
        moves_fixture f(M68010, {0x0e68, 0x1800, 0x0010});
        A(0) = 0x2ff0, D(1) = 0xffff1234;
        step();
        EXPECT_EQ(peek16(0x3000), 0x1234u);
        // A store of all 32 bits of D1 would have reached this word.
        EXPECT_EQ(peek16(0x3002), 0u);
        EXPECT_EQ(m68k_cpu.pc, 0x1006u);
    }
}

TEST(C68kMoves, Cycles)
{
    // The c68020 figure holds for the 68EC020 as well.
    struct cycle_case {
        const char *what;
        std::uint16_t op, ext;
        int c68010, c68020;
    };
    // On the 68010 both directions cost the same, 18 for a word and 22 for a long through (A0). On
    // the 68020 kind a word load costs 2 more than the store, 11 against 9, while the long forms
    // cost 11 either way.
    const cycle_case cases[] = {
        {"MOVES.W D0,(A0)", 0x0e50, 0x0800, 18, 9}, {"MOVES.W (A0),D0", 0x0e50, 0x0000, 18, 11},
        {"MOVES.L D0,(A0)", 0x0e90, 0x0800, 22, 11}, {"MOVES.L (A0),D0", 0x0e90, 0x0000, 22, 11},
        {"MOVES.B D0,-(A0)", 0x0e20, 0x0800, 20, 10}, {"MOVES.L (xxx).L,D0", 0x0eb9, 0x0000, 36, 11},
    };
    for (const cycle_case &c : cases) {
        SCOPED_TRACE(c.what);
        for (unsigned type : {M68010, M68EC020, M68020}) {
            // The last two words are the absolute address 0x00003000 for the (xxx).L form. The
            // other forms do not reach them in the single step taken.
            moves_fixture f(type, {c.op, c.ext, 0x0000, 0x3000});
            A(0) = 0x3004;
            EXPECT_EQ(step(), type == M68010 ? c.c68010 : c.c68020) << "model " << type;
        }
    }
}

// ---------------------------------------------------------------------------
// The 68020 oracle: CAS and CAS2. The emulator (7.2) takes CMP2 and CHK2
// as illegal instructions on its 68020, so the range checks rest on the
// hand-worked cases above.

using c68k_oracle::input;
using c68k_oracle::rng;

// The subtraction is unsigned, so an address below base wraps to a large number, and the remainder
// brings every address into the scratch range.
std::uint32_t offset_of(const input &in, std::uint32_t a) { return (a - in.base) % c68k_oracle::scratch_size; }
std::uint32_t peek_in(const input &in, std::uint32_t a, int size)
{
    std::uint32_t v = 0;
    // The most significant byte comes first, as the 68000 family stores it. Each byte's offset is
    // reduced separately, so an operand crossing the end of the scratch memory continues at its
    // start.
    for (int i = 0; i < size; i++) v = v << 8 | in.mem[offset_of(in, a + std::uint32_t(i))];
    return v;
}
std::uint32_t merge(std::uint32_t reg, std::uint32_t v, int size)
{
    // Size 4 is handled apart because shifting a 32-bit value by 32 is undefined. For size 1 the
    // mask is 0xff, so merging 0x80 into 0x12345678 gives 0x12345680.
    const std::uint32_t m = size == 4 ? 0xffffffff : (1u << (8 * size)) - 1;
    return (reg & ~m) | (v & m);
}

// CAS D1,D2,<ea> on register Reg + Offset (+ D3, a small even index, when
// Indexed): half the time D1 matches the operand there.
template <int Size, int Reg, int Offset, bool Indexed = false> void cas_input(input &in, rng &r)
{
    // Even values from 0 to 14 keep word and long operands on even addresses, and being small and
    // positive they read the same as a word or a long index.
    in.d[3] = r.below(8) * 2;
    // This has to be the address the instruction will access, so Offset is 0 for a postincrement
    // and minus the size for a predecrement. A negative one works through unsigned wraparound, -4
    // adding 0xfffffffc.
    const std::uint32_t a = in.a[Reg] + std::uint32_t(Offset) + (Indexed ? in.d[3] : 0);
    // Two random longs would almost never be equal, so without this the write path would go
    // untested. The bits of D1 above the operand size stay random, which checks that the compare
    // ignores them.
    if (r.below(2)) in.d[1] = merge(in.d[1], peek_in(in, a, Size), Size);
}

// CAS2 D1:D2,D3:D4,(A0):(A1) for words, (A0):(D5) for longs; the second
// address is A0 itself a quarter of the time, and each compare matches with
// even odds.
template <int Size> void cas2_input(input &in, rng &r)
{
    // A reference, so the assignment below sets the register that the instruction uses as its
    // second address.
    std::uint32_t &second = Size == 2 ? in.a[1] : in.d[5];
    // Otherwise the offset runs from 96 to 156 in steps of 4. The shared address tests that both
    // operands are read before the first write.
    second = r.below(4) ? in.at(96 + 4 * r.below(16)) : in.a[0];
    // Both compare values are taken from the memory as it is before the instruction, which is what
    // CAS2 compares with even when the two addresses coincide.
    if (r.below(2)) in.d[1] = merge(in.d[1], peek_in(in, in.a[0], Size), Size);
    if (r.below(2)) in.d[2] = merge(in.d[2], peek_in(in, second, Size), Size);
}

TEST(C68kOracle, System)
{
    const c68k_oracle::table t{
        "system",
        {
            {"cas_b_ind", 200, cas_input<1, 0, 0>},
            {"cas_w_postinc", 200, cas_input<2, 0, 0>},
            {"cas_l_predec", 200, cas_input<4, 0, -4>},
            {"cas_b_postinc_a7", 100, cas_input<1, 7, 0>},
            {"cas_b_predec_a6", 100, cas_input<1, 6, -1>},
            {"cas_w_disp", 200, cas_input<2, 0, 8>},
            {"cas_l_index", 200, cas_input<4, 0, 4, true>},
            {"cas2_w", 300, cas2_input<2>},
            {"cas2_l", 300, cas2_input<4>},
        },
        {{"cas_b_postinc_a7", 1u << 15, 0, false, nullptr,
          "A7: the emulator steps A7 by 1 for a byte; a byte access through (A7)+ keeps the stack even"}},
    };
    c68k_oracle::run(t);
}

}   // namespace
