// Instruction behaviour the conformance data cannot reach: the encodings this
// core accepts beyond Motorola's set, user mode, the 68010 instructions, the
// core's own rules where the data disagrees, and the cycle figures.
#include "cpu/m68000/rig.h"

#include <gtest/gtest.h>

#include <vector>

using rig::R;
using rig::step;

namespace {

constexpr std::uint16_t NOP = 0x4e71;

std::uint32_t ccr() { return rig::sr() & 0x1f; }
std::uint32_t stacked_pc() { return flatmem::peek32(R().r[15] + 2); }

TEST(M68000Insn, EncodingsBeyondTheOfficialSet)
{
    rig::boot({0x1009,           // MOVE.B A1,D0
               0x5208,           // ADDQ.B #1,A0
               0xb009,           // CMP.B A1,D0
               0x7180,           // MOVEQ #$80,D0 with bit 8 set
               0x49c1,           // EXT.L D1 through the LEA-shaped encoding
               0x4a4a,           // TST.W A2
               0x4a8a});         // TST.L A2
    R().r[9] = 0x12345678;
    R().r[8] = 0x000000ff;
    R().r[1] = 0x0000ff80;
    R().r[10] = 0x80010000;
    R().x_flag = 1;
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(R().r[0], 0x78u);
    EXPECT_EQ(ccr(), 0x10u);
    m68000_set_ccr(0x0f);
    step();
    EXPECT_EQ(R().r[8], 0x100u);          // all 32 bits, flags kept
    EXPECT_EQ(ccr(), 0x0fu);
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(ccr() & 0x04, 0x04u);       // low byte of A1 equals D0's
    step();
    EXPECT_EQ(R().r[0], 0xffffff80u);
    step();
    EXPECT_EQ(R().r[1], 0xffffff80u);
    step();
    EXPECT_EQ(ccr() & 0x0c, 0x04u);       // TST.W: the low word is zero
    step();
    EXPECT_EQ(ccr() & 0x0c, 0x08u);       // TST.L: negative
}

TEST(M68000Insn, SixtyEightTenInstructionsAreIllegalOnTheSixtyEightThousand)
{
    for (std::uint16_t op : {0x42c0, 0x4e74, 0x4e7a, 0x4e7b}) {   // MOVE CCR,D0; RTD; MOVEC
        rig::boot({op, 0x0000});
        step();
        EXPECT_EQ(R().pc, rig::handler(4)) << std::hex << op;
        EXPECT_EQ(stacked_pc(), rig::code);
    }
}

TEST(M68000Insn, SixtyEightTenInstructionsWithTheTypeSet)
{
    rig::boot({0x4e7b, 0xf000,   // MOVEC A7,SFC
               0x4e7b, 0x0801,   // MOVEC D0,VBR
               0x4e7a, 0x1801,   // MOVEC VBR,D1
               0x42c2,           // MOVE CCR,D2
               0x4e74, 0x0008}); // RTD #8
    R().cpu_type = 1;
    R().r[15] = 0x700f;
    R().r[0] = 0x400;
    step();
    EXPECT_EQ(R().sfc, 7u);
    step();
    EXPECT_EQ(R().vbr, 0x400u);
    step();
    EXPECT_EQ(R().r[1], 0x400u);
    m68000_set_ccr(0x13);
    R().r[2] = 0xffffffff;
    step();
    EXPECT_EQ(R().r[2], 0xffff0013u);
    R().r[15] = 0x7000;
    flatmem::poke32(0x7000, 0x2000);
    EXPECT_EQ(step(), 16);
    EXPECT_EQ(R().pc, 0x2000u);
    EXPECT_EQ(R().r[15], 0x700cu);   // 4 for the address, 8 more
}

TEST(M68000Insn, UserModeAndTheStatusRegister)
{
    // EORI #$2000,SR in supervisor mode drops to user mode, swapping stacks.
    rig::boot({0x0a7c, 0x2000});
    R().usp = rig::user_stack;
    step();
    EXPECT_EQ(rig::sr(), 0x0700u);
    EXPECT_EQ(R().isp, rig::stack);
    EXPECT_EQ(R().r[15], rig::user_stack);

    // MOVE #$0700,SR likewise, and raises nothing with the mask at 7.
    rig::boot({0x46fc, 0x0700});
    R().usp = rig::user_stack;
    step();
    EXPECT_EQ(rig::sr(), 0x0700u);
    EXPECT_EQ(R().r[15], rig::user_stack);

    // Privileged instructions in user mode: SR unchanged, vector 8.
    for (std::initializer_list<std::uint16_t> program :
         {std::initializer_list<std::uint16_t>{0x0a7c, 0x2000}, {0x46c0}, {0x4e70}, {0x4e72, 0x2700}}) {
        rig::boot(program);
        rig::enter_user();
        m68000_set_ccr(0x04);
        step();
        EXPECT_EQ(R().pc, rig::handler(8));
        EXPECT_EQ(flatmem::peek16(R().r[15]), 0x0704u);
        EXPECT_EQ(R().usp, rig::user_stack);
    }

    // MOVE SR,<ea> is not privileged on the 68000.
    rig::boot({0x40c0});
    rig::enter_user();
    step();
    EXPECT_EQ(R().r[0] & 0xffff, 0x0700u);
}

TEST(M68000Insn, RteToUserModeTakesAWaitingInterrupt)
{
    rig::boot({0x4e73});
    R().usp = rig::user_stack;
    R().r[15] = 0x7000;
    flatmem::poke16(0x7000, 0x0000);      // SR: user, mask 0
    flatmem::poke32(0x7002, 0x2000);
    R().irq_level = 2;
    m68000_execute(40);
    EXPECT_EQ(R().pc, rig::handler(26));
    EXPECT_EQ(R().isp, 0x7006u - 6);      // the interrupt frame on the supervisor stack
    EXPECT_EQ(flatmem::peek32(R().isp + 2), 0x2000u);
    EXPECT_EQ(R().usp, rig::user_stack);
}

TEST(M68000Insn, BranchesAndLoops)
{
    // BNE.S -1 taken: the target is odd; not taken: falls through.
    rig::boot({0x66ff, NOP});
    step();
    EXPECT_EQ(R().pc, rig::handler(3));
    rig::boot({0x66ff, NOP});
    m68000_set_ccr(0x04);
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(R().pc, rig::code + 2);

    // BEQ.W not taken calls change-PC with the address after the displacement.
    rig::boot({0x6700, 0x0100, NOP});
    int calls = flatmem::changepc_calls();
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(R().pc, rig::code + 4);
    EXPECT_EQ(flatmem::changepc_calls(), calls + 1);

    // DBF with the counter at 0: 0xFFFF, falls through, the high word kept.
    rig::boot({0x51c8, 0xfffe});
    R().r[0] = 0x12340000;
    EXPECT_EQ(step(), 12);
    EXPECT_EQ(R().r[0], 0x1234ffffu);
    EXPECT_EQ(R().pc, rig::code + 4);

    // SNE with Z clear.
    rig::boot({0x56c2});
    R().r[2] = 0x11111100;
    EXPECT_EQ(step(), 6);
    EXPECT_EQ(R().r[2], 0x111111ffu);

    // JSR to an odd address pushes the return address first.
    rig::boot({0x4eb9, 0x0000, 0x2001});
    step();
    EXPECT_EQ(R().pc, rig::handler(3));
    EXPECT_EQ(flatmem::peek32(rig::stack - 4), rig::code + 6);
    EXPECT_EQ(stacked_pc(), 0x1fffu);

    // TRAPV with V set stacks the next instruction.
    rig::boot({0x4e76, NOP});
    m68000_set_ccr(0x02);
    EXPECT_EQ(step(), 42);
    EXPECT_EQ(R().pc, rig::handler(7));
    EXPECT_EQ(stacked_pc(), rig::code + 2);
}

TEST(M68000Insn, ArithmeticRulesOfTheCore)
{
    // DIVU #0: vector 5 behind the immediate, C cleared, D0 and N, Z, V kept.
    rig::boot({0x80fc, 0x0000});
    R().r[0] = 1234;
    m68000_set_ccr(0x0f);
    step();
    EXPECT_EQ(R().pc, rig::handler(5));
    EXPECT_EQ(stacked_pc(), rig::code + 4);
    EXPECT_EQ(flatmem::peek16(R().r[15]) & 0x1f, 0x0eu);
    EXPECT_EQ(R().r[0], 1234u);

    // DIVS $80000000 / -1 overflows without a host fault; DIVU overflow too.
    rig::boot({0x81c1, 0x80c1});
    R().r[0] = 0x80000000;
    R().r[1] = 0xffff;
    m68000_set_ccr(0x01);
    EXPECT_EQ(step(), 150);
    EXPECT_EQ(R().r[0], 0x80000000u);
    EXPECT_EQ(ccr() & 0x03, 0x02u);
    R().r[0] = 0x00100000;
    R().r[1] = 1;
    EXPECT_EQ(step(), 133);
    EXPECT_EQ(R().r[0], 0x00100000u);
    EXPECT_EQ(ccr() & 0x03, 0x02u);

    // ABCD and SBCD: N follows the new C, Z is only cleared, V kept.
    rig::boot({0xc101, 0x8101});   // ABCD D1,D0; SBCD D1,D0
    R().r[0] = 0x99;
    R().r[1] = 0x01;
    m68000_set_ccr(0x06);          // Z, V
    step();
    EXPECT_EQ(R().r[0] & 0xff, 0u);
    EXPECT_EQ(ccr(), 0x1fu);       // X N Z V C
    R().r[0] = 0;
    m68000_set_ccr(0x04);
    step();
    EXPECT_EQ(R().r[0] & 0xff, 0x99u);
    EXPECT_EQ(ccr(), 0x19u);       // X N C, Z cleared

    // NBCD: N is bit 7 of the result (not C), V is kept, Z only cleared.
    struct { std::uint32_t v, ccr_in, result, ccr_out; } nbcd_cases[] = {
        {0x01, 0x02, 0x99, 0x1b},   // 0 - 1: 99 and a borrow; N from bit 7, V kept
        {0x00, 0x04, 0x00, 0x04},   // 0 - 0: Z kept, no borrow
        {0x50, 0x10, 0x49, 0x11},   // 0 - 50 - X: 49 and a borrow, N clear with C set
        {0x00, 0x16, 0x99, 0x1b},   // 0 - 0 - X: Z cleared, V kept
    };
    for (const auto &c : nbcd_cases) {
        rig::boot({0x4800});       // NBCD D0
        R().r[0] = c.v;
        m68000_set_ccr(c.ccr_in);
        step();
        EXPECT_EQ(R().r[0] & 0xff, c.result) << std::hex << c.v << " ccr " << c.ccr_in;
        EXPECT_EQ(ccr(), c.ccr_out) << std::hex << c.v << " ccr " << c.ccr_in;
    }

    // CHK: N set when negative even against a negative bound; in range
    // nothing changes, not even the flags.
    rig::boot({0x4181, 0x4181});
    R().r[0] = 0xffff;
    R().r[1] = 0x8000;
    EXPECT_EQ(step(), 54);
    EXPECT_EQ(R().pc, rig::handler(6));
    EXPECT_EQ(ccr() & 0x08, 0x08u);
    rig::boot({0x4181});
    R().r[0] = 5;
    R().r[1] = 10;
    m68000_set_ccr(0x17);
    step();
    EXPECT_EQ(ccr(), 0x17u);
    EXPECT_EQ(R().pc, rig::code + 2);

    // UNLK A7 leaves A7 at its old value plus 4; LINK A7 stores the lowered A7.
    rig::boot({0x4e5f, 0x4e57, 0xfff0});
    R().r[15] = 0x7000;
    flatmem::poke32(0x7000, 0x12345678);
    step();
    EXPECT_EQ(R().r[15], 0x7004u);
    step();
    EXPECT_EQ(flatmem::peek32(0x7000), 0x7000u);
    EXPECT_EQ(R().r[15], 0x7000u - 0x10);

    // MOVEM.L D0/A7,-(A7) stores A7 as it was; MOVEM.W sign-extends.
    rig::boot({0x48e7, 0x8001, 0x4c98, 0x0001});
    R().r[0] = 0x11111111;
    step();
    EXPECT_EQ(flatmem::peek32(rig::stack - 4), rig::stack);
    EXPECT_EQ(flatmem::peek32(rig::stack - 8), 0x11111111u);
    R().r[8] = 0x7100;
    flatmem::poke16(0x7100, 0x8001);
    step();
    EXPECT_EQ(R().r[0], 0xffff8001u);
    EXPECT_EQ(R().r[8], 0x7102u);
}

TEST(M68000Insn, ShiftCountsAndFlags)
{
    struct { std::uint16_t op; std::uint32_t d0, d1, ccr_in, d0_out, ccr_out; } cases[] = {
        {0xe228, 0x80, 0, 0x10, 0x80, 0x18},              // LSR.B D1,D0 by 0: X kept, C 0
        {0xe370, 0x1234, 0, 0x10, 0x1234, 0x11},          // ROXL.W by 0: C = X
        {0xe3a8, 0x80000001, 32, 0, 0, 0x15},             // LSL.L by 32: C = X = bit 0
        {0xe3a8, 0x80000001, 40, 0x11, 0, 0x04},          // LSL.L by 40: C = X = 0
        {0xe000, 0x80, 0, 0, 0xff, 0x19},                 // ASR.B #8 of $80
        {0xe100, 0xff, 0, 0, 0, 0x17},                    // ASL.B #8 of $FF: V, C, X
        {0xe500, 0x40, 0, 0, 0, 0x17},                    // ASL.B #2 of $40: the sign changed
        {0xe3a8, 0x3, 65, 0, 0x6, 0x00},                  // LSL.L by 65 = 1
        {0xe338, 0x81, 32, 0x10, 0x81, 0x19},             // ROL.B by 32: C = bit 0, X kept
        {0xe2a0, 0x01, 40, 0, 0, 0x04},                   // ASR.L by 40 of a positive: C 0
        {0xe2a0, 0x80000000, 40, 0, 0xffffffff, 0x19},    // ASR.L by 40: C = X = sign
    };
    for (auto c : cases) {
        rig::boot({c.op});
        R().r[0] = c.d0;
        R().r[1] = c.d1;
        m68000_set_ccr(c.ccr_in);
        step();
        EXPECT_EQ(R().r[0], c.d0_out) << m68000_handler_name(c.op) << " " << c.d1;
        EXPECT_EQ(ccr(), c.ccr_out) << m68000_handler_name(c.op) << " " << c.d1;
    }
    // ROXR.L #1 rotates X into bit 31 and bit 0 into C and X.
    rig::boot({0xe290});
    R().r[0] = 1;
    m68000_set_ccr(0x10);
    step();
    EXPECT_EQ(R().r[0], 0x80000000u);
    EXPECT_EQ(ccr(), 0x19u);
}

// Cycle figures of chosen opcodes; "Motorola" notes where they differ.
struct cycle_case {
    std::vector<std::uint16_t> program;
    int cycles;
    const char *what;
    std::uint32_t d0 = 5, d1 = 1, ccr = 0;
    bool user = false;
};

TEST(M68000Insn, CycleFigures)
{
    const cycle_case cases[] = {
        {{0x3010}, 8, "MOVE.W (A0),D0"},
        {{0x23f0, 0x0000, 0x0000, 0x4000}, 34, "MOVE.L d8(A0,D0),abs.L"},
        {{0x1f00}, 10, "MOVE.B D0,-(A7)"},
        {{0x303c, 0x1234}, 4, "MOVE.W #,D0 (Motorola 8)"},
        {{0x20bc, 0x1234, 0x5678}, 12, "MOVE.L #,(A0) (Motorola 20)"},
        {{0x227c, 0x0000, 0x1000}, 4, "MOVEA.L #,A1 (Motorola 12)"},
        {{0x3300}, 10, "MOVE.W D0,-(A1) (Motorola 8)"},
        {{0x2310}, 22, "MOVE.L (A0),-(A1) (Motorola 20)"},
        {{0x0680, 0x0001, 0x0000}, 16, "ADDI.L #,D0"},
        {{0x0280, 0x0001, 0x0000}, 14, "ANDI.L #,D0"},
        {{0x0c50, 0x0001}, 12, "CMPI.W #,(A0)"},
        {{0x003c, 0x0000}, 20, "ORI #,CCR"},
        {{0x033c, 0x0081}, 4, "BTST D1,#imm (Motorola 10)"},
        {{0x0380}, 10, "BCLR D1,D0 at its maximum"},
        {{0x08d0, 0x0003}, 16, "BSET #3,(A0)"},
        {{0x0108, 0x0000}, 28, "MOVEP.W (0,A0),D0 (Motorola 16)"},
        {{0x01c8, 0x0000}, 36, "MOVEP.L D0,(0,A0) (Motorola 24)"},
        {{0x43d0}, 12, "LEA (A0),A1 (Motorola 4)"},
        {{0x4870, 0x0000}, 34, "PEA d8(A0,D0) (Motorola 20)"},
        {{0x44fc, 0x0000}, 12, "MOVE #,CCR (Motorola 16)"},
        {{0x40c0}, 6, "MOVE SR,D0"},
        {{0x6700, 0x0010}, 8, "BEQ.W not taken (Motorola 12)"},
        {{0x6002}, 10, "BRA.S"},
        {{0x6102}, 18, "BSR.S"},
        {{0x51c8, 0xfffe}, 12, "DBF expired (Motorola 14)", 0},
        {{0x51c8, 0xfffe}, 10, "DBF branching"},
        {{0x50c8, 0x0000}, 12, "DBT"},
        {{0x56c0}, 6, "SNE true"},
        {{0x57c0}, 4, "SEQ false"},
        {{0x5280}, 8, "ADDQ.L #1,D0"},
        {{0x5248}, 8, "ADDQ.W #1,A0"},
        {{0x5210}, 12, "ADDQ.B #1,(A0)"},
        {{0x7001}, 4, "MOVEQ"},
        {{0xd0bc, 0x0000, 0x0001}, 6, "ADD.L #,D0 (Motorola 16)"},
        {{0xd0c0}, 4, "ADDA.W D0,A0 (Motorola 8)"},
        {{0xb0c0}, 4, "CMPA.W D0,A0 (Motorola 6)"},
        {{0xb081}, 8, "CMP.L D1,D0 (Motorola 6)"},
        {{0xb300}, 8, "EOR.B D1,D0 (Motorola 4)"},
        {{0xc0c1}, 70, "MULU D1,D0 (Motorola at most 70)"},
        {{0xc1fc, 0x8000}, 70, "MULS #,D0 (Motorola 74 at most)"},
        {{0x80c1}, 133, "DIVU D1,D0 (Motorola at most 140)"},
        {{0x81c1}, 150, "DIVS D1,D0 (Motorola at most 158)"},
        {{0x80fc, 0x0000}, 84, "DIVU #0,D0: 38 + 4, then the exception's 42"},
        {{0x4410}, 8, "NEG.B (A0) (Motorola 12)"},
        {{0x4290}, 14, "CLR.L (A0) (Motorola 20)"},
        {{0x4ad0}, 18, "TAS (A0) (Motorola 14)"},
        {{0x4ed0}, 16, "JMP (A0) (Motorola 8)"},
        {{0x4e90}, 24, "JSR (A0) (Motorola 16)"},
        {{0x4cd8, 0x000f}, 32, "MOVEM.L (A0)+,D0-D3 (Motorola 44)"},
        {{0x4890, 0x0003}, 24, "MOVEM.W D0-D1,(A0) (Motorola 16)"},
        {{0x4e56, 0xfff8}, 16, "LINK A6,#-8"},
        {{0x4e5e}, 12, "UNLK A6"},
        {{0x4e75}, 16, "RTS"},
        {{0x4e73}, 20, "RTE"},
        {{0x4840}, 4, "SWAP"},
        {{0x4e70, 0x4e71}, 136, "RESET, and the NOP it runs on into"},
        {{0x4e40}, 38, "TRAP #0 (Motorola 34)"},
        {{0x4e76}, 42, "TRAPV taken (Motorola 34)", 5, 1, 0x02},
        {{0x4181}, 54, "CHK.W D1,D0 out of range (Motorola 40)", 0xffff},
        {{0xe380}, 8, "ASL.L #1,D0 (Motorola 10)"},
        {{0xe368}, 132, "LSL.W D1,D0 by 63", 5, 63},
        {{0xe2b8}, 8, "ROR.L D1,D0 by 0", 5, 0},
        {{0xe0d0}, 12, "ASR.W (A0)"},
        {{0xc109}, 18, "ABCD -(A1),-(A0)"},
        {{0xc101}, 6, "ABCD D1,D0"},
        {{0xd189}, 30, "ADDX.L -(A1),-(A0)"},
        {{0xb149}, 12, "CMPM.W (A1)+,(A0)+"},
        {{0xc141}, 6, "EXG D0,D1"},
        {{0x4afc}, 38, "ILLEGAL"},
        {{0xa000}, 38, "line A"},
        {{0x4e68}, 42, "MOVE USP,A0 in user mode: 38 + 4", 5, 1, 0, true},
        {{0x46c0}, 50, "MOVE D0,SR in user mode: 38 + 12", 5, 1, 0, true},
        {{0x007c, 0x0000}, 58, "ORI #,SR in user mode: 38 + 20", 5, 1, 0, true},
    };
    for (const cycle_case &c : cases) {
        rig::boot({});
        std::uint32_t at = rig::code;
        for (std::uint16_t w : c.program) {
            flatmem::poke16(at, w);
            at += 2;
        }
        for (int i = 0; i < 7; i++) R().r[8 + i] = 0x3000 + 0x100 * std::uint32_t(i);
        R().r[0] = c.d0;
        R().r[1] = c.d1;
        m68000_set_ccr(c.ccr);
        flatmem::poke32(rig::stack, rig::code + 0x100);       // RTS
        flatmem::poke16(rig::stack, 0x2700);                  // RTE: SR, then the PC
        flatmem::poke32(rig::stack + 2, rig::code + 0x100);
        if (c.user) rig::enter_user();
        EXPECT_EQ(step(), c.cycles) << c.what;
    }
}

}   // namespace
