// A sound program on the real Z80 core and run loop talks to the main FM
// engine through its register and data ports: it starts timer A with its
// flag and interrupt enabled, and its interrupt routine, which clears the
// flag, runs once per timer period. The engine's interrupt output drives the
// Z80's IRQ line 0, and its timers ride on the scheduler.
#include "cpu/z80/z80.h"
#include "cpuint.h"
#include "fixtures/real_machine.h"
#include "opm_timer_carrier.h"
#include "sound/opm.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace opm_test;

namespace {

constexpr int CPS_CLOCK = 3579580;
constexpr int TA = 1000;

data8_t status_r(offs_t) { return static_cast<data8_t>(OPM_read_status(0, 1)); }
void register_w(offs_t, data8_t data) { OPM_write(0, 0, data); }
void data_w(offs_t, data8_t data) { OPM_write(0, 1, data); }

std::vector<double> rises;
void irq_line(int, int state)
{
    if (state)
        rises.push_back(timer_get_time());
    cpu_set_irq_line(0, 0, state ? ASSERT_LINE : CLEAR_LINE);
}

const mem_read_entry sound_read[] = {
    MEMORY_READ_START8,
    {0x0000, 0x7fff, mem_rom},
    {0xc000, 0xcfff, mem_ram},
    {0xf001, 0xf001, read_handler(status_r)},
    MEMORY_READ_END,
};
const mem_write_entry sound_write[] = {
    MEMORY_WRITE_START8,
    {0x0000, 0x7fff, mem_rom},
    {0xc000, 0xcfff, mem_ram},
    {0xf000, 0xf000, write_handler(register_w)},
    {0xf001, 0xf001, write_handler(data_w)},
    MEMORY_WRITE_END,
};

TEST(OpmWithZ80, TimerAInterruptsAtItsPeriod)
{
    rises.clear();
    reset_carrier();
    real_machine machine;
    machine_driver drv{};
    z80_set_memory_hooks(nullptr);
    drv.cpu[0] = {CPU_Z80, 3579580, sound_read, sound_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    drv.frames_per_second = 60;
    data8_t *rom = machine.region(0, 0x10000);
    auto load = [&](std::initializer_list<data8_t> code, offs_t at) {
        for (data8_t b : code)
            rom[at++] = b;
    };
    // 0x0000: LD SP,0xD000; IM 1; TA = 1000 through registers 0x10 and 0x11;
    // register 0x14 = 0x05 (run A, enable its flag); EI; HALT; JR back.
    load({0x31, 0x00, 0xd0, 0xed, 0x56,
          0x3e, 0x10, 0x32, 0x00, 0xf0, 0x3e, TA >> 2, 0x32, 0x01, 0xf0,
          0x3e, 0x11, 0x32, 0x00, 0xf0, 0x3e, TA & 3, 0x32, 0x01, 0xf0,
          0x3e, 0x14, 0x32, 0x00, 0xf0, 0x3e, 0x05, 0x32, 0x01, 0xf0,
          0xfb, 0x76, 0x18, 0xfd},
         0x0000);
    // 0x0038: PUSH AF; the count at 0xC000 + 1; status into 0xC001;
    // register 0x14 = 0x15 (clear A's flag); POP AF; EI; RETI.
    load({0xf5, 0x3a, 0x00, 0xc0, 0x3c, 0x32, 0x00, 0xc0,
          0x3a, 0x01, 0xf0, 0x32, 0x01, 0xc0,
          0x3e, 0x14, 0x32, 0x00, 0xf0, 0x3e, 0x15, 0x32, 0x01, 0xf0,
          0xf1, 0xfb, 0xed, 0x4d},
         0x0038);
    ASSERT_EQ(machine.start(&drv, 44100), 1);
    ASSERT_EQ(OPM_init(1, CPS_CLOCK, 44100, carry, irq_line), 0);
    struct stop_engine {
        ~stop_engine() { OPM_shutdown(); }
    } stop;

    const double period = 64.0 * (1024 - TA) / CPS_CLOCK;
    machine.run_until(40.5 * period);

    ASSERT_GE(rises.size(), 39u);
    for (size_t k = 1; k < rises.size(); k++)
        ASSERT_NEAR(rises[k] - rises[k - 1], period, 1e-9) << k;
    const data8_t *ram = static_cast<const data8_t *>(memory_find_base(0, 0xc000));
    EXPECT_EQ(ram[0], rises.size());    // one pass of the routine per interrupt
    EXPECT_EQ(ram[1], 0x01);            // it saw timer A's flag
    EXPECT_EQ(OPM_read_status(0, 1), 0);
}

} // namespace
