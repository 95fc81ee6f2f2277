// The Z80 row beyond what the single-step data checks: the row's values,
// the execute and burn contract, interrupts (modes 0-2, NMI, EI delay, HALT,
// the daisy chain), contexts, cycle tables, registers, info, disassembly and
// the opcode-fetch window.
#include "cpu/z80/z80.h"
#include "memory.h"
#include "z80_flat.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using z80_flat::ram;

class Z80Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        z80_set_irq_callback(nullptr);
        z80_reset(nullptr);
        z80_flat::install();
        z80_set_reg(Z80_SP, 0xf000);
    }
    void TearDown() override { z80_set_memory_hooks(nullptr); }

    static void load(std::initializer_list<data8_t> code, offs_t at = 0)
    {
        for (data8_t b : code)
            ram[at++ & 0xffff] = b;
    }
    static unsigned stack_top() { return z80_get_reg(REG_SP_CONTENTS); }
};

TEST_F(Z80Test, RowValues)
{
    const cpu_interface &r = z80_interface;
    EXPECT_EQ(r.type, 1);
    EXPECT_EQ(r.num_irqs, 1u);
    EXPECT_EQ(r.default_vector, 255);
    EXPECT_EQ(r.overclock, 1.0);
    EXPECT_EQ(r.no_int, -1);
    EXPECT_EQ(r.irq_int, -1000);
    EXPECT_EQ(r.nmi_int, -2);
    EXPECT_EQ(r.databus_width, 8);
    EXPECT_EQ(r.memory_read, &cpu_readmem_d8_a16);
    EXPECT_EQ(r.memory_write, &cpu_writemem_d8_a16);
    EXPECT_EQ(r.set_op_base, &cpu_setopbase_d8_a16);
    EXPECT_EQ(r.pgm_memory_base, 0u);
    EXPECT_EQ(r.address_shift, 0);
    EXPECT_EQ(r.address_bits, 16u);
    EXPECT_EQ(r.endianness, unsigned(CPU_IS_LE));
    EXPECT_EQ(r.align_unit, 1u);
    EXPECT_EQ(r.max_inst_len, 4u);
    EXPECT_EQ(r.icount, &z80_ICount);
    EXPECT_NE(r.burn, nullptr);
    EXPECT_NE(r.get_cycle_table, nullptr);
    EXPECT_NE(r.set_cycle_table, nullptr);
    EXPECT_EQ(r.internal_interrupt, nullptr);
    EXPECT_EQ(r.internal_read, nullptr);
    EXPECT_EQ(r.internal_write, nullptr);
    EXPECT_GT(r.get_context(nullptr), 0u);
    EXPECT_STREQ(r.info(nullptr, CPU_INFO_FILE), "src/cpu/z80/z80.cpp");
    EXPECT_STREQ(r.info(nullptr, CPU_INFO_NAME), "Z80");
}

TEST_F(Z80Test, ExecuteCountsTheOverrunAndBurnLowersTheCounter)
{
    // NOPs: a budget of 10 runs three (12 T-states), and the counter ends at -2.
    EXPECT_EQ(z80_execute(10), 12);
    EXPECT_EQ(z80_ICount, -2);
    EXPECT_EQ(z80_get_pc(), 3u);
    z80_burn(5);
    EXPECT_EQ(z80_ICount, -7);
}

TEST_F(Z80Test, RefreshRegisterKeepsBit7)
{
    z80_set_reg(Z80_R, 0xfe);
    z80_execute(12);   // three NOPs
    EXPECT_EQ(z80_get_reg(Z80_R), 0x81u);
}

// --- Q ------------------------------------------------------------------------

// Q is the flags the last instruction wrote, 0 after one that wrote none,
// wherever the instructions lie: a DJNZ that jumps to itself, right after
// a flag-changing instruction that ended at its address, writes none.
TEST_F(Z80Test, QIsZeroAfterAJumpToItselfThatWritesNoFlags)
{
    for (bool prefixed : {false, true}) {
        SetUp();
        // LD B,2; OR 0FFh; DJNZ $ (or DD DJNZ $, the prefix at the loop's start)
        if (prefixed)
            load({0x06, 0x02, 0xf6, 0xff, 0xdd, 0x10, 0xfd});
        else
            load({0x06, 0x02, 0xf6, 0xff, 0x10, 0xfe});
        z80_execute(1);
        z80_execute(1);
        EXPECT_EQ(z80_get_reg(Z80_Q), z80_get_reg(Z80_AF) & 0xff) << "after OR, prefixed " << prefixed;
        EXPECT_NE(z80_get_reg(Z80_Q), 0u);
        z80_execute(1);   // DJNZ taken: back to its own address, where OR ended
        EXPECT_EQ(z80_get_pc(), 4u);
        EXPECT_EQ(z80_get_reg(Z80_Q), 0u) << "prefixed " << prefixed;
    }
}

// SCF and CCF take bits 3 and 5 from A when the instruction before wrote the
// flags (Q = F), else from A or F (Q = 0).
TEST_F(Z80Test, ScfAndCcfReadTheQOfTheInstructionBefore)
{
    struct { data8_t op; bool nop_between; unsigned f; } cases[] = {
        {0x37, false, 0x81}, {0x37, true, 0xa9},   // SCF
        {0x3f, false, 0x90}, {0x3f, true, 0xb8},   // CCF
    };
    for (const auto &c : cases) {
        SetUp();
        // XOR A; CP 28h (F = BBh, A = 0); [NOP;] SCF or CCF
        if (c.nop_between)
            load({0xaf, 0xfe, 0x28, 0x00, c.op});
        else
            load({0xaf, 0xfe, 0x28, c.op});
        for (int i = 0; i < (c.nop_between ? 4 : 3); i++)
            z80_execute(1);
        EXPECT_EQ(z80_get_reg(Z80_AF), c.f) << "op " << int(c.op) << ", NOP between " << c.nop_between;
        EXPECT_EQ(z80_get_reg(Z80_Q), c.f);   // SCF and CCF write the flags themselves
    }
    // Q as set from outside is what the next instruction sees.
    for (unsigned q : {0x28u, 0x00u}) {
        SetUp();
        load({0x37});   // SCF with A = 0, F = 28h
        z80_set_reg(Z80_AF, 0x0028);
        z80_set_reg(Z80_Q, q);
        z80_execute(1);
        EXPECT_EQ(z80_get_reg(Z80_AF), q ? 0x01u : 0x29u) << "Q " << q;
    }
}

// --- Interrupts -------------------------------------------------------------

int vector_given;
int line_asked;
int give_vector(int line)
{
    line_asked = line;
    return vector_given;
}

TEST_F(Z80Test, EiDelaysTheInterruptByOneInstruction)
{
    load({0xed, 0x56, 0xfb, 0x00, 0x00});   // IM 1; EI; NOP; NOP
    z80_set_irq_line(0, ASSERT_LINE);
    // IM 1 (8) and EI (4) run, then the NOP after EI (4), then the interrupt (13).
    z80_execute(1);
    z80_execute(1);
    EXPECT_EQ(z80_get_pc(), 3u);
    EXPECT_EQ(z80_get_reg(Z80_EI_DELAY), 1u);
    EXPECT_EQ(z80_execute(1), 4);
    EXPECT_EQ(z80_get_pc(), 4u);
    EXPECT_EQ(z80_execute(1), 13 + 4);   // the interrupt, then the NOP at 0x38
    EXPECT_EQ(z80_get_pc(), 0x39u);
    EXPECT_EQ(stack_top(), 4u);
    EXPECT_EQ(z80_get_reg(Z80_IFF1), 0u);
    EXPECT_EQ(z80_get_reg(Z80_IFF2), 0u);
}

TEST_F(Z80Test, InterruptModesAndTheirCosts)
{
    struct mode_case {
        const char *what;
        int im;
        int vector;
        unsigned pc;
        int cycles;
        bool pushed;
    };
    const mode_case cases[] = {
        {"IM 0 RST 38h", 0, 0xff, 0x38, 13, true},
        {"IM 0 RST 10h", 0, 0xd7, 0x10, 13, true},
        {"IM 0 CALL", 0, 0xcd1234, 0x1234, 19, true},
        {"IM 0 JP", 0, 0xc34321, 0x4321, 12, false},
        {"IM 0 other opcode", 0, 0x04, 0x0100, 6, false},   // INC B from the bus
        {"IM 1", 1, 0x00, 0x38, 13, true},
        {"IM 2", 2, 0x34, 0x5678, 19, true},
    };
    for (const mode_case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        load({0x78, 0x56}, 0x1234);   // the IM 2 table entry at I=12h, vector 34h
        z80_set_reg(Z80_I, 0x12);
        z80_set_reg(Z80_IM, unsigned(c.im));
        z80_set_reg(Z80_PC, 0x0100);
        z80_set_reg(Z80_IFF1, 1);
        z80_set_reg(Z80_IFF2, 1);
        vector_given = c.vector;
        line_asked = -1;
        z80_set_irq_callback(give_vector);
        z80_set_irq_line(0, ASSERT_LINE);
        // The interrupt and then one instruction (the NOP at the target: 4).
        EXPECT_EQ(z80_execute(1), c.cycles + 4);
        EXPECT_EQ(z80_get_pc(), c.pc + 1);
        EXPECT_EQ(line_asked, 0);
        EXPECT_EQ(z80_get_reg(Z80_BC) >> 8, c.vector == 0x04 ? 1u : 0u);
        EXPECT_EQ(z80_get_sp(), c.pushed ? 0xeffeu : 0xf000u);
        if (c.pushed) {
            EXPECT_EQ(stack_top(), 0x0100u);
        }
    }
}

TEST_F(Z80Test, IrqWaitsWhileDisabled)
{
    z80_set_irq_line(0, ASSERT_LINE);
    z80_execute(100);
    EXPECT_EQ(z80_get_sp(), 0xf000u);   // never taken with IFF1 clear
    z80_set_irq_line(0, CLEAR_LINE);
    load({0xfb, 0x00}, z80_get_pc());   // EI; NOP
    z80_execute(8);
    EXPECT_EQ(z80_get_sp(), 0xf000u);   // a cleared line is not remembered
}

TEST_F(Z80Test, NmiOnTheRisingEdgeEvenWhenDisabled)
{
    z80_set_reg(Z80_IFF2, 1);
    z80_set_nmi_line(ASSERT_LINE);
    EXPECT_EQ(z80_execute(1), 11 + 4);
    EXPECT_EQ(z80_get_pc(), 0x67u);
    EXPECT_EQ(stack_top(), 0u);
    EXPECT_EQ(z80_get_reg(Z80_IFF1), 0u);
    EXPECT_EQ(z80_get_reg(Z80_IFF2), 1u);
    // A line held asserted does not interrupt again.
    z80_execute(40);
    EXPECT_EQ(z80_get_sp(), 0xeffeu);
    // RETN goes back and restores IFF1 from IFF2.
    load({0xed, 0x45}, z80_get_pc());
    z80_execute(1);
    EXPECT_EQ(z80_get_pc(), 0u);
    EXPECT_EQ(z80_get_reg(Z80_IFF1), 1u);
    // Release and assert again: a new edge.
    z80_set_nmi_line(CLEAR_LINE);
    z80_set_nmi_line(ASSERT_LINE);
    z80_execute(1);
    EXPECT_EQ(z80_get_pc(), 0x67u);
}

TEST_F(Z80Test, HaltEatsTheSliceUntilAnInterrupt)
{
    load({0xed, 0x56, 0xfb, 0x76});   // IM 1; EI; HALT
    EXPECT_EQ(z80_execute(1000), 1000);
    EXPECT_EQ(z80_get_reg(Z80_HALT), 1u);
    EXPECT_EQ(z80_get_pc(), 4u);
    EXPECT_LE(z80_ICount, 0);
    const unsigned r = z80_get_reg(Z80_R);
    z80_execute(400);
    EXPECT_EQ(z80_get_reg(Z80_R), (r + 100) & 0x7fu);   // one refresh per 4 T-states
    z80_set_irq_line(0, ASSERT_LINE);
    z80_execute(1);
    EXPECT_EQ(z80_get_reg(Z80_HALT), 0u);
    EXPECT_EQ(stack_top(), 4u);   // returns past the HALT
}

TEST_F(Z80Test, InterruptRightAfterLdAIClearsParity)
{
    load({0xed, 0x57});   // LD A,I with IFF2 set: P/V would read 1
    z80_set_reg(Z80_IM, 1);
    z80_set_reg(Z80_IFF1, 1);
    z80_set_reg(Z80_IFF2, 1);
    z80_execute(1);
    EXPECT_TRUE(z80_get_reg(Z80_AF) & 0x04);
    z80_set_irq_line(0, ASSERT_LINE);
    z80_execute(1);
    EXPECT_FALSE(z80_get_reg(Z80_AF) & 0x04);
}

// Two daisy-chain devices, 0 before 1.
struct device {
    int state = 0;
    int vector = 0;
    int resets = 0, retis = 0;
};
device devices[2];

int dev_state(int n) { return devices[n].state; }
int dev_entry(int n)
{
    devices[n].state = Z80_DAISY_IEO;
    return devices[n].vector;
}
void dev_reti(int n)
{
    devices[n].state &= ~Z80_DAISY_IEO;
    devices[n].retis++;
}
void dev_reset(int n) { devices[n] = device{0, n == 0 ? 0x10 : 0x20, devices[n].resets + 1, 0}; }

const z80_daisy_chain chain[] = {
    {dev_reset, dev_state, dev_entry, dev_reti, 0},
    {dev_reset, dev_state, dev_entry, dev_reti, 1},
    {nullptr, nullptr, nullptr, nullptr, -1},
};

TEST_F(Z80Test, DaisyChainGivesVectorsByPriorityAndRetiEndsService)
{
    devices[0].resets = devices[1].resets = 0;
    z80_reset(const_cast<z80_daisy_chain *>(chain));
    EXPECT_EQ(devices[0].resets, 1);
    EXPECT_EQ(devices[1].resets, 1);

    // IM 2 table at 0x4000: vector 10h -> 0x1000, 20h -> 0x2000; each
    // device's routine is EI; NOP; RETI.
    load({0x00, 0x10}, 0x4010);
    load({0x00, 0x20}, 0x4020);
    load({0xfb, 0x00, 0xed, 0x4d}, 0x1000);
    load({0xfb, 0x00, 0xed, 0x4d}, 0x2000);
    z80_set_reg(Z80_SP, 0xf000);
    z80_set_reg(Z80_I, 0x40);
    z80_set_reg(Z80_IM, 2);
    z80_set_reg(Z80_IFF1, 1);
    z80_set_reg(Z80_IFF2, 1);
    z80_set_reg(Z80_PC, 0x0100);

    devices[1].state = Z80_DAISY_INT;
    z80_set_irq_line(0, ASSERT_LINE);
    z80_execute(1);   // device 1 is acknowledged; its routine's EI runs
    EXPECT_EQ(z80_get_pc(), 0x2001u);
    EXPECT_EQ(devices[1].state, Z80_DAISY_IEO);

    // Device 0 comes first, and may interrupt device 1's routine.
    devices[0].state = Z80_DAISY_INT;
    z80_execute(1);   // the NOP after EI
    EXPECT_EQ(z80_get_pc(), 0x2002u);
    z80_execute(1);   // device 0's interrupt and its EI
    EXPECT_EQ(z80_get_pc(), 0x1001u);
    EXPECT_EQ(devices[0].state, Z80_DAISY_IEO);
    z80_execute(1);   // NOP
    z80_execute(1);   // RETI: device 0 ends its service, not device 1
    EXPECT_EQ(devices[0].retis, 1);
    EXPECT_EQ(devices[1].retis, 0);
    EXPECT_EQ(z80_get_pc(), 0x2002u);
    z80_execute(1);   // device 1's RETI; nothing new is taken while it is in service
    EXPECT_EQ(devices[1].retis, 1);
    EXPECT_EQ(z80_get_pc(), 0x0100u);
    EXPECT_EQ(z80_get_sp(), 0xf000u);
}

TEST_F(Z80Test, DaisyChainHoldsLowerDevicesWhileOneIsInService)
{
    z80_reset(const_cast<z80_daisy_chain *>(chain));
    load({0x00, 0x10}, 0x4010);
    load({0x00, 0x20}, 0x4020);
    z80_set_reg(Z80_SP, 0xf000);
    z80_set_reg(Z80_I, 0x40);
    z80_set_reg(Z80_IM, 2);
    z80_set_reg(Z80_PC, 0x0100);
    devices[0].state = Z80_DAISY_IEO;   // in service already
    devices[1].state = Z80_DAISY_INT;
    z80_set_reg(Z80_IFF1, 1);
    z80_set_irq_line(0, ASSERT_LINE);
    z80_execute(20);
    EXPECT_EQ(z80_get_sp(), 0xf000u);   // device 1 waits
    devices[0].state = 0;
    z80_execute(1);
    EXPECT_EQ(z80_get_sp(), 0xeffeu);
    EXPECT_EQ(z80_get_pc(), 0x2001u);
}

// --- Contexts, cycle tables, registers, info ----------------------------------

TEST_F(Z80Test, ContextsSwapWholeStates)
{
    std::vector<unsigned char> a(z80_get_context(nullptr)), b(a.size());
    z80_set_reg(Z80_HL, 0x1111);
    z80_set_reg(Z80_IM, 2);
    z80_get_context(a.data());
    z80_reset(nullptr);
    z80_set_reg(Z80_HL, 0x2222);
    z80_get_context(b.data());
    z80_set_context(a.data());
    EXPECT_EQ(z80_get_reg(Z80_HL), 0x1111u);
    EXPECT_EQ(z80_get_reg(Z80_IM), 2u);
    z80_set_context(b.data());
    EXPECT_EQ(z80_get_reg(Z80_HL), 0x2222u);
    EXPECT_EQ(z80_get_reg(Z80_IM), 0u);
}

// Flat memory whose write to 0x4000 looks at the running CPU from outside:
// it notes the PC and the cycles left, may put the context aside and back
// (as the services of another CPU of the same kind do) and may burn cycles.
struct hook_probe {
    unsigned pc;
    int icount;
    bool swap_context;
    int burn;
} probe;

data8_t probe_read(offs_t a) { return ram[a & 0xffff]; }
void probe_write(offs_t a, data8_t v)
{
    ram[a & 0xffff] = v;
    if (a != 0x4000)
        return;
    probe.pc = z80_get_pc();
    probe.icount = z80_ICount;
    if (probe.swap_context) {
        std::vector<unsigned char> saved(z80_get_context(nullptr));
        z80_get_context(saved.data());
        z80_set_context(saved.data());
    }
    z80_burn(probe.burn);
}
data8_t probe_in(offs_t) { return 0xff; }
void probe_out(offs_t, data8_t) {}
int probe_set_op_base(offs_t)
{
    opcode_base = opcode_arg_base = ram.data();
    return mem_ram;
}

class Z80HookTest : public Z80Test {
protected:
    void SetUp() override
    {
        Z80Test::SetUp();
        probe = {};
        static const z80_memory_hooks hooks = {probe_read, probe_write, probe_in, probe_out, probe_set_op_base, 16};
        z80_set_memory_hooks(&hooks);
    }
};

TEST_F(Z80HookTest, AMemoryHandlerSeesThePcAndTheCyclesAndCanEndTheSlice)
{
    load({0x21, 0x00, 0x40, 0x77, 0x00, 0x00}, 0x100);   // LD HL,0x4000; LD (HL),A; NOPs
    z80_set_reg(Z80_PC, 0x100);
    probe.burn = 1000;
    EXPECT_EQ(z80_execute(100), 10 + 7 + 1000);   // the slice ends after the store
    EXPECT_EQ(probe.pc, 0x104u);                  // past the store
    EXPECT_EQ(probe.icount, 100 - 10 - 7);        // the store already charged
    EXPECT_EQ(z80_get_pc(), 0x104u);
}

TEST_F(Z80HookTest, InstructionsRunOverTheTopOfMemory)
{
    // DJNZ not taken at 0xFFFF, its displacement at 0x0000, then LD A,0x42.
    load({0x10, 0x00, 0x3e, 0x42}, 0xffff);
    z80_set_reg(Z80_BC, 0x0100);
    z80_set_reg(Z80_PC, 0xffff);
    EXPECT_EQ(z80_execute(8 + 7), 8 + 7);
    EXPECT_EQ(z80_get_reg(Z80_AF) >> 8, 0x42u);
    EXPECT_EQ(z80_get_pc(), 0x0003u);

    // LD (HL),A at 0xFFFF whose write puts the context aside and back, which
    // empties the fetch window; then LD A,0x24 from 0x0000.
    load({0x77, 0x3e, 0x24}, 0xffff);
    z80_set_reg(Z80_HL, 0x4000);
    z80_set_reg(Z80_PC, 0xffff);
    probe.swap_context = true;
    EXPECT_EQ(z80_execute(7 + 7), 7 + 7);
    EXPECT_EQ(ram[0x4000], 0x42);
    EXPECT_EQ(z80_get_reg(Z80_AF) >> 8, 0x24u);
    EXPECT_EQ(z80_get_pc(), 0x0002u);
}

TEST_F(Z80Test, ARepeatingBlockInstructionTakesBits3And5FromItsOwnAddress)
{
    // LDIR at 0x07FE: going back to itself, F's bits 3 and 5 come from 0x07,
    // the high byte of its own address, not from 0x08 past it.
    load({0xed, 0xb0}, 0x07fe);
    z80_set_reg(Z80_HL, 0x4000);
    z80_set_reg(Z80_DE, 0x5000);
    z80_set_reg(Z80_BC, 2);
    z80_set_reg(Z80_AF, 0x0000);
    z80_set_reg(Z80_PC, 0x07fe);
    EXPECT_EQ(z80_execute(1), 21);
    EXPECT_EQ(z80_get_pc(), 0x07feu);
    EXPECT_EQ(z80_get_reg(Z80_AF) & 0x28, 0x07u & 0x28);
}

TEST_F(Z80Test, CycleTablesCanBeReplaced)
{
    const auto *op = static_cast<const data8_t *>(z80_get_cycle_table(Z80_TABLE_op));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op[0x00], 4);
    EXPECT_EQ(z80_get_cycle_table(Z80_TABLE_COUNT), nullptr);
    data8_t slow[256];
    std::memcpy(slow, op, sizeof slow);
    slow[0x00] = 10;
    z80_set_cycle_table(Z80_TABLE_op, slow);
    EXPECT_EQ(z80_execute(1), 10);
    z80_set_cycle_table(Z80_TABLE_op, nullptr);   // back to the built-in table
    EXPECT_EQ(z80_execute(1), 4);
}

TEST_F(Z80Test, RegistersAndTheirTexts)
{
    z80_set_reg(Z80_AF, 0x12c5);
    EXPECT_STREQ(z80_info(nullptr, Z80_AF), "AF:12C5");
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_FLAGS), "SZ...P.C");
    z80_set_reg(Z80_IM, 1);
    EXPECT_STREQ(z80_info(nullptr, Z80_IM), "IM:01");

    // The stack's words: REG_SP_CONTENTS the top one, below it the next.
    load({0x34, 0x12, 0x78, 0x56}, 0xf000);
    EXPECT_EQ(z80_get_reg(REG_SP_CONTENTS), 0x1234u);
    EXPECT_EQ(z80_get_reg(REG_SP_CONTENTS - 1), 0x5678u);

    z80_execute(1);
    EXPECT_EQ(z80_get_reg(REG_PREVIOUSPC), 0u);
    EXPECT_EQ(z80_get_reg(REG_PC), 1u);

    // Info of a saved context, not the current one.
    std::vector<unsigned char> saved(z80_get_context(nullptr));
    z80_get_context(saved.data());
    z80_set_reg(Z80_AF, 0);
    EXPECT_STREQ(z80_info(saved.data(), Z80_AF), "AF:12C5");
}

TEST(Z80Dasm, Texts)
{
    struct dasm_case {
        std::vector<data8_t> bytes;
        unsigned pc;
        const char *text;
        unsigned length;
    };
    const dasm_case cases[] = {
        {{0x00}, 0, "NOP", 1},
        {{0x3e, 0x12}, 0, "LD A,$12", 2},
        {{0x21, 0x34, 0x12}, 0, "LD HL,$1234", 3},
        {{0x18, 0xfe}, 0x100, "JR $0100", 2},
        {{0x10, 0x05}, 0x100, "DJNZ $0107", 2},
        {{0xc2, 0x00, 0x80}, 0, "JP NZ,$8000", 3},
        {{0x86}, 0, "ADD A,(HL)", 1},
        {{0x76}, 0, "HALT", 1},
        {{0xcb, 0x7e}, 0, "BIT 7,(HL)", 2},
        {{0xcb, 0x30}, 0, "SLL B", 2},
        {{0xed, 0xb0}, 0, "LDIR", 2},
        {{0xed, 0x43, 0x00, 0x40}, 0, "LD ($4000),BC", 4},
        {{0xed, 0x71}, 0, "OUT (C),0", 2},
        {{0xed, 0x4d}, 0, "RETI", 2},
        {{0xed, 0x00}, 0, "DB $ED,$00", 2},
        {{0xdd, 0x7e, 0xfe}, 0, "LD A,(IX-$02)", 3},
        {{0xfd, 0x36, 0x05, 0x99}, 0, "LD (IY+$05),$99", 4},
        {{0xdd, 0x66, 0x01}, 0, "LD H,(IX+$01)", 3},
        {{0xdd, 0x65}, 0, "LD IXH,IXL", 2},
        {{0xfd, 0x84}, 0, "ADD A,IYH", 2},
        {{0xdd, 0xe9}, 0, "JP (IX)", 2},
        {{0xdd, 0xcb, 0x03, 0x06}, 0, "RLC (IX+$03)", 4},
        {{0xfd, 0xcb, 0x80, 0x00}, 0, "RLC (IY-$80),B", 4},
        {{0xdd, 0xcb, 0x00, 0x46}, 0, "BIT 0,(IX+$00)", 4},
        {{0xdd, 0xdd}, 0, "DB $DD", 1},
        {{0xdd, 0x00}, 0, "NOP", 2},
    };
    for (const dasm_case &c : cases) {
        data8_t bytes[4] = {};
        std::copy(c.bytes.begin(), c.bytes.end(), bytes);
        char text[32];
        EXPECT_EQ(z80_disassemble(text, c.pc, bytes), c.length) << c.text;
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(Z80Test, DasmReadsTheProgram)
{
    load({0xdd, 0x21, 0x34, 0x12}, 0x200);
    char text[32];
    EXPECT_EQ(z80_dasm(text, 0x200), 4u);
    EXPECT_STREQ(text, "LD IX,$1234");
}

// --- The opcode-fetch window -------------------------------------------------

// Host memory for a fetch test: opcodes and operands in separate copies below
// 0x8000 (as a decrypted program would be), served as ROM below 0x4000 and as
// RAM above; 0x8000-0xFFFF has no host memory.
data8_t op_copy[0x8000], arg_copy[0x8000];
int rebases, bus_reads;

int split_set_op_base(offs_t a)
{
    rebases++;
    if (a >= 0x8000)
        return -1;
    opcode_base = op_copy;
    opcode_arg_base = arg_copy;
    return a < 0x4000 ? mem_rom : mem_ram;
}
data8_t split_read(offs_t a)
{
    bus_reads++;
    return a < 0x8000 ? arg_copy[a] : 0x00;   // the I/O range reads NOPs
}
void drop_write(offs_t, data8_t) {}
data8_t no_in(offs_t) { return 0xff; }
void no_out(offs_t, data8_t) {}

class Z80WindowTest : public Z80Test {
protected:
    void SetUp() override
    {
        Z80Test::SetUp();
        std::memset(op_copy, 0, sizeof op_copy);
        std::memset(arg_copy, 0, sizeof arg_copy);
        static const z80_memory_hooks hooks = {split_read, drop_write, no_in, no_out, split_set_op_base, 4};
        z80_set_memory_hooks(&hooks);
        rebases = bus_reads = 0;
    }
};

TEST_F(Z80WindowTest, OpcodesAndOperandsComeFromTheirOwnBases)
{
    op_copy[0x10] = 0x3e;    // LD A,n in the opcode copy
    arg_copy[0x10] = 0x06;   // the operand copy holds LD B,n there
    arg_copy[0x11] = 0x5a;
    op_copy[0x11] = 0xff;
    z80_set_reg(Z80_PC, 0x10);
    z80_execute(1);
    EXPECT_EQ(z80_get_reg(Z80_AF) >> 8, 0x5au);
    EXPECT_EQ(bus_reads, 0);
}

TEST_F(Z80WindowTest, ALoopReBasesOnlyWhileTheWindowGrows)
{
    // 0x0100: 64 NOPs, then JP 0x0100.
    op_copy[0x140] = 0xc3;
    arg_copy[0x141] = 0x00;
    arg_copy[0x142] = 0x01;
    z80_set_reg(Z80_PC, 0x100);
    z80_execute(4 * 64 + 10);
    const int first_pass = rebases;
    EXPECT_GE(first_pass, 5);    // one per 16-byte block on the way
    z80_execute(20 * (4 * 64 + 10));
    EXPECT_EQ(rebases, first_pass + 1);   // the next slice's start only
}

TEST_F(Z80WindowTest, BlocksServedOtherwiseStayOutOfTheWindow)
{
    // 0x3FF8: NOPs into the RAM above 0x4000, then JP 0x3FF8. Both sides use
    // the same bases, but each crossing of 0x4000 re-bases.
    op_copy[0x4008] = 0xc3;
    arg_copy[0x4009] = 0xf8;
    arg_copy[0x400a] = 0x3f;
    z80_set_reg(Z80_PC, 0x3ff8);
    const int pass = 16 * 4 + 10;
    z80_execute(pass);
    rebases = 0;
    z80_execute(10 * pass);
    // The slice's start, then each pass's step into RAM and, but for the
    // last, the fetch after the jump back.
    EXPECT_EQ(rebases, 1 + 10 + 9);
}

TEST_F(Z80WindowTest, RunningIntoMemoryWithoutHostBaseReadsTheBus)
{
    z80_set_reg(Z80_PC, 0x7ffe);   // NOPs up to 0x7FFF, then the I/O range
    z80_execute(4 * 6);
    EXPECT_EQ(z80_get_pc(), 0x8004u);
    EXPECT_EQ(bus_reads, 4);
}

// Program memory seen through two views: below 0x4000 the low one, above it
// the high one. Where the high view holds the low addresses it holds INC E,
// so an opcode fetched there through the wrong view shows in E. Data reads
// and writes go to the flat memory; a write to 0x5000 can set the PC.
std::array<data8_t, 0x10000> low_view, high_view;
bool store_sets_pc;

int view_set_op_base(offs_t a)
{
    opcode_base = opcode_arg_base = (a < 0x4000 ? low_view : high_view).data();
    return a < 0x4000 ? mem_rom : mem_ram;
}
data8_t view_read(offs_t a) { return ram[a & 0xffff]; }
void view_write(offs_t a, data8_t v)
{
    ram[a & 0xffff] = v;
    if (a == 0x5000 && store_sets_pc)
        z80_set_pc(0x3ff0);
}

class Z80ViewTest : public Z80Test {
protected:
    void SetUp() override
    {
        Z80Test::SetUp();
        low_view.fill(0x00);
        high_view.fill(0x00);
        std::memset(high_view.data(), 0x1c, 0x4000);   // INC E
        // LD A,0x5A; HALT at the targets, in the low view only.
        for (offs_t at : {0x0000u, 0x0038u, 0x3ff0u}) {
            low_view[at] = 0x3e;
            low_view[at + 1] = 0x5a;
            low_view[at + 2] = 0x76;
        }
        store_sets_pc = false;
        static const z80_memory_hooks hooks = {view_read, view_write, no_in, no_out, view_set_op_base, 4};
        z80_set_memory_hooks(&hooks);
        for (int r : {Z80_AF, Z80_BC, Z80_DE, Z80_HL, Z80_IX, Z80_IY})
            z80_set_reg(r, 0);
        z80_set_reg(Z80_SP, 0x5000);
        ram[0x5000] = 0xf0;   // a return address of 0x3FF0
        ram[0x5001] = 0x3f;
    }
    // Runs code placed at 0x4000 in one slice; it should end up at the
    // target's LD A,0x5A and HALT, fetched through the low view.
    static void run_from_0x4000(const std::vector<data8_t> &code)
    {
        offs_t at = 0x4000;
        for (data8_t b : code)
            high_view[at++] = b;
        z80_set_reg(Z80_PC, 0x4000);
        z80_execute(200);
    }
    // The target ran through the low view only and halted at halted_pc.
    static void expect_target_ran(unsigned halted_pc)
    {
        EXPECT_EQ(z80_get_reg(Z80_AF) >> 8, 0x5au);
        EXPECT_EQ(z80_get_reg(Z80_DE) & 0xff, 0u);
        EXPECT_EQ(z80_get_pc(), halted_pc);
    }
};

TEST_F(Z80ViewTest, EveryKindOfJumpBelowTheWindowFetchesThroughTheRightView)
{
    const struct {
        const char *name;
        std::vector<data8_t> code;   // at 0x4000
        unsigned target;
    } cases[] = {
        {"JR", {0x18, 0xee}, 0x3ff0},
        {"JR NZ", {0x20, 0xee}, 0x3ff0},
        {"DJNZ", {0x06, 0x02, 0x10, 0xec}, 0x3ff0},
        {"JP", {0xc3, 0xf0, 0x3f}, 0x3ff0},
        {"JP NZ", {0xc2, 0xf0, 0x3f}, 0x3ff0},
        {"CALL", {0xcd, 0xf0, 0x3f}, 0x3ff0},
        {"CALL NZ", {0xc4, 0xf0, 0x3f}, 0x3ff0},
        {"RET", {0xc9}, 0x3ff0},
        {"RET NZ", {0xc0}, 0x3ff0},
        {"RST 38H", {0xff}, 0x0038},
        {"JP (HL)", {0x21, 0xf0, 0x3f, 0xe9}, 0x3ff0},
        {"JP (IX)", {0xdd, 0x21, 0xf0, 0x3f, 0xdd, 0xe9}, 0x3ff0},
        {"JP (IY)", {0xfd, 0x21, 0xf0, 0x3f, 0xfd, 0xe9}, 0x3ff0},
        {"RETN", {0xed, 0x45}, 0x3ff0},
        {"RETI", {0xed, 0x4d}, 0x3ff0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        run_from_0x4000(k.code);
        expect_target_ran(k.target + 3);
        TearDown();
    }
}

TEST_F(Z80ViewTest, TheFetchAtTheTopWrapsToTheLowView)
{
    high_view[0xffff] = 0x00;   // NOP at 0xFFFF, reached by a jump
    run_from_0x4000({0xc3, 0xff, 0xff});
    expect_target_ran(0x0003);
}

TEST_F(Z80ViewTest, APcSetByAMemoryHandlerBelowTheWindowFetchesThroughTheRightView)
{
    store_sets_pc = true;
    run_from_0x4000({0x32, 0x00, 0x50});   // LD (0x5000),A
    expect_target_ran(0x3ff3);
}

}  // namespace
