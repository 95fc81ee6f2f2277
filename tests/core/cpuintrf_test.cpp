/*
 * Checks the table of CPU cores and the services built on it. The table tests read rows of
 * cpuintrf directly, the init tests start machines from chosen slots and inspect the resulting
 * records, and the service tests run two CPUs on one scripted Z80 core. Because both CPUs share
 * that core's registers, a service acting on one must swap contexts through the buffers without
 * losing the other's state. The service tests that mark a CPU active end by setting it back to -1,
 * meaning none.
 */
#include "cpuintrf.h"
#include "fixtures/scripted_cpu.h"
#include "memory.h"
#include "timer.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

using scripted_cpu::cpu_slot;

namespace {

TEST(CpuTable, RowsHoldTheirFacts)
{
    struct row_facts {
        int type;
        const char *name;
        unsigned num_irqs;
        int default_vector, no_int, irq_int, nmi_int, databus_width;
        unsigned address_bits, endianness, align_unit, max_inst_len;
        bool burn;
    };
    const row_facts rows[] = {
        {CPU_DUMMY, "", 1, 0, 0, -1, -1, 8, 16, 0, 1, 1, false},
        {CPU_Z80, "Z80", 1, 255, -1, -1000, -2, 8, 16, 0, 1, 4, true},
        {CPU_M68000, "68000", 8, -1, 0, -1, -1, 16, 24, 1, 2, 10, false},
        {CPU_M68020, "68020", 8, -1, 0, -1, -1, 32, 32, 1, 4, 10, false},
    };
    for (const row_facts &f : rows) {
        SCOPED_TRACE(f.type);
        const cpu_interface &row = cpuintrf[f.type];
        EXPECT_EQ(row.type, f.type);
        // The dummy row's name is expected empty here, which agrees with its answer to a null
        // context in the next test.
        EXPECT_STREQ(cpu_type_name(f.type), f.name);
        EXPECT_EQ(row.num_irqs, f.num_irqs);
        EXPECT_EQ(row.default_vector, f.default_vector);
        EXPECT_EQ(row.no_int, f.no_int);
        EXPECT_EQ(row.irq_int, f.irq_int);
        EXPECT_EQ(row.nmi_int, f.nmi_int);
        EXPECT_EQ(row.databus_width, f.databus_width);
        EXPECT_EQ(row.address_bits, f.address_bits);
        EXPECT_EQ(row.endianness, f.endianness);
        EXPECT_EQ(row.align_unit, f.align_unit);
        EXPECT_EQ(row.max_inst_len, f.max_inst_len);
        // Only the presence of a burn function is compared; of these four rows the Z80's alone has
        // one.
        EXPECT_EQ(row.burn != nullptr, f.burn);
        EXPECT_EQ(row.overclock, 1.0);
        EXPECT_EQ(row.pgm_memory_base, 0u);
        EXPECT_EQ(row.address_shift, 0);
        EXPECT_EQ(row.internal_interrupt, nullptr);
        EXPECT_EQ(row.internal_read, nullptr);
        EXPECT_EQ(row.internal_write, nullptr);
    }
}

TEST(CpuTable, DummyAnswersNamedQueriesOnlyWithAContext)
{
    const cpu_interface &dummy = cpuintrf[CPU_DUMMY];
    // The value is irrelevant: the info function is only expected to tell a null context from a
    // non-null one.
    int context = 0;
    EXPECT_STREQ(dummy.info(nullptr, CPU_INFO_NAME), "");
    EXPECT_STREQ(dummy.info(&context, CPU_INFO_NAME), "Dummy");
    EXPECT_STREQ(dummy.info(&context, CPU_INFO_FAMILY), "no CPU");
    EXPECT_STREQ(dummy.info(&context, CPU_INFO_VERSION), "0.0");
    EXPECT_STREQ(dummy.info(&context, CPU_INFO_FILE), "src/cpuintrf");
    EXPECT_STRNE(dummy.info(&context, CPU_INFO_CREDITS), "");
    EXPECT_STREQ(dummy.info(&context, CPU_INFO_FLAGS), "");
    // Returning the full 1234 cycles asked for means the dummy uses up its whole slice, so nothing
    // is left over.
    EXPECT_EQ(dummy.execute(1234), 1234);
    EXPECT_EQ(dummy.get_context(nullptr), 0u);
    char text[8];
    EXPECT_EQ(dummy.dasm(text, 0), 1u);
    EXPECT_STREQ(text, "???");
}

TEST(CpuTableDeathTest, RowWhoseNumberIsNotItsIndexEndsTheProgram)
{
    machine_driver drv = scripted_cpu::machine({cpu_slot(CPU_M68000, 10000000)});
    // Set by hand because this test calls cpu_init itself instead of going through
    // scripted_cpu::start.
    Machine->drv = &drv;
    // The statement runs in a child process, so the changed type never reaches the table the other
    // tests use. The "#2" expected in the message is the row's index, not the CPU's place in the
    // machine: the 68000 is CPU 0 here.
    EXPECT_EXIT(
        {
            dup2(2, 1);   // the console message, where the death test reads
            cpuintrf[CPU_M68000].type = 7;
            cpu_init();
        },
        ::testing::ExitedWithCode(1), "CPU #2 \\[68000\\] wrong ID 7: check enum CPU_\\.\\.\\. in src/cpuintrf!");
}

TEST(CpuInit, SwapsContextsOnlyBetweenCpusOfOneCore)
{
    struct {
        std::vector<machine_cpu> cpus;
        // One flag per CPU: 1 where another CPU in the machine has the same core. In the last case
        // the lone 68000 gets 0 and both Z80s get 1.
        std::vector<int> save_context;
    } cases[] = {
        {{cpu_slot(CPU_M68000, 10000000), cpu_slot(CPU_Z80 | CPU_AUDIO_CPU, 3579545)}, {0, 0}},
        {{cpu_slot(CPU_Z80, 4000000), cpu_slot(CPU_Z80, 4000000)}, {1, 1}},
        {{cpu_slot(CPU_M68000, 10000000), cpu_slot(CPU_Z80, 4000000), cpu_slot(CPU_Z80, 4000000)}, {0, 1, 1}},
    };
    for (auto &c : cases) {
        machine_driver drv = scripted_cpu::machine(c.cpus);
        scripted_cpu::start(&drv, false);
        ASSERT_EQ(cpu_get_total(), int(c.save_context.size()));
        for (int i = 0; i < cpu_get_total(); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cpu_get_save_context(i), c.save_context[i]);
            // A buffer is expected even where the save flag is 0, so callers need not check the
            // flag before using it.
            EXPECT_NE(cpu_get_context_buffer(i), nullptr);
            EXPECT_EQ(irq_line_vector[i][7], cpu_records[i].intf->default_vector);
            EXPECT_TRUE(timer_is_cpu_suspended(i, SUSPEND_REASON_RESET));
        }
    }
}

TEST(CpuInit, CountsSlotsUpToTheFirstEmptyTypeIgnoringFlags)
{
    machine_driver drv = scripted_cpu::machine(
        {cpu_slot(CPU_M68000, 10000000), cpu_slot(CPU_Z80 | CPU_AUDIO_CPU, 4000000),
         cpu_slot(CPU_DUMMY | CPU_AUDIO_CPU, 0), cpu_slot(CPU_Z80, 4000000)});
    scripted_cpu::start(&drv, false);
    // Slot 2 is empty once its audio flag is masked off, so counting stops there and the Z80 in
    // slot 3 is not reached.
    EXPECT_EQ(cpu_get_total(), 2);
}

// Two CPUs of the same type, so each test works with contexts that have to be swapped. Members are
// built in declaration order, so the scripted core is installed before SetUp starts the machine,
// and drv_ is a member so that its address stays valid through the test body.
class CpuServices : public ::testing::Test {
protected:
    scripted_cpu::install z80_{CPU_Z80};
    machine_driver drv_ = scripted_cpu::machine({cpu_slot(CPU_Z80, 4000000), cpu_slot(CPU_Z80, 4000000)});
    void SetUp() override { scripted_cpu::start(&drv_); }
};

TEST_F(CpuServices, ActiveIndexIsZeroForCpu0AndForNone)
{
    // No CPU is active yet, and the answer is the same 0 as for CPU 0; only the name and address
    // queries below tell the two states apart.
    EXPECT_EQ(cpu_get_active(), 0);
    EXPECT_STREQ(activecpu_name(), "");
    EXPECT_EQ(activecpu_address_bits(), 0u);
    char text[16] = "x";
    EXPECT_EQ(activecpu_dasm(text, 0), 0u);
    cpu_set_active(0);
    EXPECT_EQ(cpu_get_active(), 0);
    EXPECT_STREQ(activecpu_name(), "Scripted");
    EXPECT_EQ(activecpu_address_mask(), 0xffffu);
    cpu_set_active(1);
    EXPECT_EQ(cpu_get_active(), 1);
    cpu_set_active(-1);
}

TEST_F(CpuServices, TypeAndCpuQueriesAnswerZeroOrEmptyBeyondTheTable)
{
    EXPECT_EQ(cpu_type_address_mask(CPU_M68000), 0xffffffu);
    EXPECT_EQ(cpu_type_address_mask(CPU_M68000 | CPU_AUDIO_CPU), 0xffffffu);
    // With 32 address bits the mask must be all ones; computing it as a 32-bit 1 shifted by 32
    // would be undefined, whereas 24 bits give 0xffffff by the plain formula.
    EXPECT_EQ(cpu_type_address_mask(CPU_M68020), 0xffffffffu);
    EXPECT_EQ(cpu_type_databus_width(CPU_M68020), 32u);
    EXPECT_EQ(cpu_type_address_bits(4), 0u);
    EXPECT_STREQ(cpu_type_name(4), "");
    EXPECT_STREQ(cpu_type_file(CPU_M68000), "src/cpu/m68000/asmintf");
    EXPECT_EQ(cpu_address_mask(1), 0xffffu);
    EXPECT_EQ(cpu_address_mask(5), 0u);
    // CPU 2 is the first index past the fixture's two CPUs.
    EXPECT_EQ(cpu_databus_width(2), 0u);
    EXPECT_STREQ(cpu_name(1), "Scripted");
    EXPECT_STREQ(cpu_name(2), "");
    EXPECT_EQ(cpu_get_context_buffer(2), nullptr);
    // Layout queries differ from the others: an index out of range still yields a usable 20-byte
    // layout. It holds zero bytes, so it is compared with memcmp, as a string comparison would
    // stop at the first byte.
    const char expected_layout[20] = {0, 0, 80, 5, 0, 5, 24, 17, 25, 5, 55, 8, 25, 14, 55, 8, 0, 23, 80, 1};
    EXPECT_EQ(std::memcmp(cpu_type_win_layout(9), expected_layout, 20), 0);
    EXPECT_EQ(std::memcmp(cpu_win_layout(3), expected_layout, 20), 0);
}

TEST_F(CpuServices, PcByteFollowsTheAddressShiftAndProgramBase)
{
    struct {
        // Positive shifts go right and negative ones left: 0x1234 >> 1 is 0x091a, and 0x1234 << 3
        // is 0x91a0. The base is then added, 0x1234 + 0x100 giving 0x1334.
        int shift;
        offs_t base;
        unsigned pc;
        offs_t byte;
    } cases[] = {
        {0, 0, 0x1234, 0x1234},
        {1, 0, 0x1234, 0x091a},
        {-3, 0, 0x1234, 0x91a0},
        {0, 0x100, 0x1234, 0x1334},
    };
    cpu_set_active(0);
    for (auto &c : cases) {
        // The row changes after the machine has started, so the shift and base have to be looked
        // up at each call.
        cpuintrf[CPU_Z80].address_shift = c.shift;
        cpuintrf[CPU_Z80].pgm_memory_base = c.base;
        cpu_set_pc(c.pc);
        EXPECT_EQ(cpu_get_pc_byte(), c.byte) << c.shift;
    }
    cpu_set_active(-1);
}

// Two CPUs on one core: a cpunum service on CPU 1 while CPU 0 runs puts CPU
// 0's live state aside and brings it back.
TEST_F(CpuServices, CpunumServicesSwitchStateWhileAnotherCpuRuns)
{
    cpu_set_active(0);
    // Loads CPU 0's buffer into the core, so that the live registers belong to the CPU marked
    // active before one is written.
    cpu_records[0].intf->set_context(cpu_get_context_buffer(0));
    cpu_set_reg(3, 0xaaaa);

    cpunum_set_reg(1, 3, 0x1234);
    EXPECT_EQ(cpu_get_active(), 0);
    EXPECT_EQ(cpu_get_reg(3), 0xaaaau);
    EXPECT_EQ(cpunum_get_reg(1, 3), 0x1234u);
    EXPECT_EQ(cpunum_get_reg(0, 3), 0xaaaau);
    EXPECT_EQ(cpunum_get_reg(7, 3), 0u);
    EXPECT_STREQ(cpunum_get_info(1, 3), "R3:00000000000001234");
    EXPECT_STREQ(cpunum_get_info(0, 3), "R3:0000000000000AAAA");
    cpu_set_active(-1);

    // Outside any CPU the timer-callback switch lands CPU 1's state in the core
    // and files it back afterwards.
    {
        cpu_switch to(1);
        EXPECT_EQ(cpu_get_active(), 1);
        EXPECT_EQ(cpu_get_reg(3), 0x1234u);
        cpu_set_reg(4, 0x55);
    }
    EXPECT_EQ(cpunum_get_reg(1, 4), 0x55u);
    // Register 4 was written only while CPU 1 was switched in; a nonzero value here would mean its
    // state had leaked into CPU 0's.
    EXPECT_EQ(cpunum_get_reg(0, 4), 0u);
}

TEST_F(CpuServices, RegisterDumpWrapsLinesBeforeColumn80)
{
    {
        // The inner scope matters: leaving it files the registers back into CPU 1's buffer before
        // the cpunum services read them.
        cpu_switch to(1);
        for (int r = 1; r <= 8; r++)
            cpu_set_reg(r, r * 0x11);
        cpu_set_pc(0x123);
    }

    std::string reg[9];
    for (int r = 1; r <= 8; r++)
        reg[r] = cpunum_get_info(1, r) + std::string(" ");
    // "R1:" takes 3 characters, the value 17 and the added space 1. Three such entries fill 63
    // columns and a fourth would reach 84, so R4 starts a new line.
    EXPECT_EQ(reg[1].size(), 21u);
    // The last line pairs the PC in hex with the scripted disassembly, which shows it in decimal:
    // 0x123 is 291.
    std::string expected = "CPU #1 [Scripted]\n" + reg[1] + reg[2] + reg[3] + "\n" + reg[4] + reg[5] + "\n" +
                           reg[6] + reg[7] + reg[8] + "\n0123: op291\n\n";
    EXPECT_EQ(cpunum_dump_state(1), expected);
    EXPECT_STREQ(cpunum_dump_state(4), "");
}

} // namespace
