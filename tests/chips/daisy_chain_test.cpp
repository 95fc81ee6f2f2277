// The CTC and the PIO in the daisy chain of the real Z80 core, on the real
// memory system and run loop: assembled programs in interrupt mode 2 take
// CTC and PIO interrupts through their vectors, return from each with RETI,
// and leave their counts and their order in RAM.
#include "chips/z80ctc.h"
#include "chips/z80pio.h"
#include "cpu/z80/z80.h"
#include "cpuint.h"
#include "fixtures/real_machine.h"
#include "memory.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<data8_t> program(const char *path)
{
    std::vector<data8_t> bytes(0x4000);
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

// The two devices share the CPU's IRQ line.
int ctc_level, pio_level;
void update_line() { cpu_set_irq_line(0, 0, ((ctc_level | pio_level) & Z80_DAISY_INT) ? ASSERT_LINE : CLEAR_LINE); }
void ctc_intr(int state) { ctc_level = state; update_line(); }
void pio_intr(int state) { pio_level = state; update_line(); }

const ctc_interface ctc_intf{1, {4000000, 0}, {0, 0}, {ctc_intr, nullptr}, {nullptr, nullptr},
                             {nullptr, nullptr}, {nullptr, nullptr}};
const pio_interface pio_intf{1, {pio_intr, nullptr}, nullptr, nullptr};

const z80_daisy_chain chain[] = {
    {ctc_reset, ctc_irq_state, ctc_interrupt_entry, ctc_reti, 0},
    {pio_reset, pio_irq_state, pio_interrupt_entry, pio_reti, 0},
    {nullptr, nullptr, nullptr, nullptr, -1},
};

const mem_read_entry reads[] = {
    MEMORY_READ_START8,
    {0x0000, 0x3fff, mem_rom},
    {0x8000, 0x8fff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry writes[] = {
    MEMORY_WRITE_START8,
    {0x0000, 0x3fff, mem_rom},
    {0x8000, 0x8fff, mem_ram},
    MEMORY_WRITE_END,
};
const port_read_entry port_reads[] = {
    PORT_READ_START8,
    {0x00, 0x03, read_handler(ctc_0_r)},
    {0x10, 0x13, read_handler(pio_0_r)},
    MEMORY_READ_END,
};
const port_write_entry port_writes[] = {
    PORT_WRITE_START8,
    {0x00, 0x03, write_handler(ctc_0_w)},
    {0x10, 0x13, write_handler(pio_0_w)},
    MEMORY_WRITE_END,
};

void strobe(int level) { pio_strobe_a_w(0, level); }

// The board's inputs: CTC channel 0 and 1 CLK/TRG, the PIO strobes.
void clk0(int level) { ctc_trigger_w(0, 0, 0, level); }
void clk1(int level) { ctc_trigger_w(0, 1, 0, level); }
void strobe_b(int level) { pio_strobe_b_w(0, level); }

// Starts a 4 MHz Z80 with the CTC first and the PIO second in its chain on
// the program's code; the caller runs it.
void start(real_machine &machine, machine_driver &drv, const std::vector<data8_t> &code)
{
    z80_set_memory_hooks(nullptr);
    drv.cpu[0] = {CPU_Z80, 4000000, reads, writes, port_reads, port_writes, nullptr, 0, nullptr, 0,
                  const_cast<z80_daisy_chain *>(chain)};
    drv.frames_per_second = 60.0f;
    drv.cpu_slices_per_frame = 1;
    drv.screen_width = 320;
    drv.screen_height = 240;
    drv.default_visible_area = {0, 319, 0, 239};
    data8_t *rom = machine.region(0, 0x10000);
    std::copy(code.begin(), code.end(), rom);
    ASSERT_EQ(machine.start(&drv), 1);
    ctc_level = pio_level = 0;
    ctc_init(&ctc_intf);
    pio_init(&pio_intf);
}

const data8_t *work_ram() { return static_cast<const data8_t *>(memory_find_base(0, 0x8000)); }

} // namespace

TEST(DaisyChain, CtcAndPioInterruptsReachTheirHandlersInOrder)
{
    const std::vector<data8_t> code = program(XOBU_DAISY_PROGRAM);
    ASSERT_GT(code.size(), 0x120u);
    real_machine machine;
    machine_driver drv{};
    start(machine, drv, code);
    if (HasFatalFailure())
        return;

    // The board strobes PIO port A at 1 ms.
    timer_set_oneshot(1000e-6, 1, strobe);
    timer_set_oneshot(1010e-6, 0, strobe);
    machine.run_until(3000e-6);

    const data8_t *ram = work_ram();
    ASSERT_NE(ram, nullptr);
    EXPECT_EQ(ram[0], 4);   // channel 0: 400, 800, 1200, 1600 us
    EXPECT_EQ(ram[1], 3);   // channel 1: 640, 1280, 1920 us
    EXPECT_EQ(ram[2], 1);   // the strobe at 1000 us
    EXPECT_EQ(ram[3], 8);
    const std::vector<int> order(ram + 0x10, ram + 0x18);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 2, 0, 1, 0, 1}));
    EXPECT_EQ(ram[0x18], 0);
    EXPECT_EQ(ctc_irq_state(0), 0);
    EXPECT_EQ(pio_irq_state(0), 0);
}

// Each handler of the nesting program enables interrupts at once and runs for
// 832 us, logging its device on entry (CTC channels 0 and 1: 00, 01; PIO
// ports A and B: 02, 03) and 10h more on its way out. The board pulses two
// inputs, at 200 and 400 us: a device of higher priority interrupts the
// handler in service; a lower one, or the same one again, waits for its RETI.
TEST(DaisyChain, HigherPriorityInterruptsNestInARunningHandler)
{
    const std::vector<data8_t> code = program(XOBU_DAISY_NEST_PROGRAM);
    ASSERT_GT(code.size(), 0x120u);
    struct Case {
        const char *name;
        void (*first)(int), (*second)(int);
        std::vector<int> log;
    } cases[] = {
        {"CTC channel 0 inside channel 1", clk1, clk0, {0x01, 0x00, 0x10, 0x11}},
        {"PIO port A inside port B", strobe_b, strobe, {0x03, 0x02, 0x12, 0x13}},
        {"CTC channel 1 after channel 0", clk0, clk1, {0x00, 0x10, 0x01, 0x11}},
        {"CTC channel 0 again after its RETI", clk0, clk0, {0x00, 0x10, 0x00, 0x10}},
        {"PIO after the CTC", clk1, strobe, {0x01, 0x11, 0x02, 0x12}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        real_machine machine;
        machine_driver drv{};
        start(machine, drv, code);
        if (HasFatalFailure())
            return;
        timer_set_oneshot(200e-6, 1, c.first);
        timer_set_oneshot(210e-6, 0, c.first);   // the falling edge counts
        timer_set_oneshot(400e-6, 1, c.second);
        timer_set_oneshot(410e-6, 0, c.second);
        machine.run_until(3000e-6);

        const data8_t *ram = work_ram();
        ASSERT_NE(ram, nullptr);
        const data8_t *entries = ram + 0x10;
        EXPECT_EQ(std::vector<int>(entries, entries + c.log.size()), c.log);
        EXPECT_EQ(entries[c.log.size()], 0);   // and nothing after
        EXPECT_EQ(ctc_irq_state(0), 0);
        EXPECT_EQ(pio_irq_state(0), 0);
    }
}
