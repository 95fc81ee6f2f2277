// A sound program on the real Z80 core and run loop, as the sound CPU (CPU 1)
// of a board whose main CPU is an idle 68000, talks to the FM chip through
// its register and data ports: it starts timer A with its flag and interrupt
// enabled, and its interrupt routine, which clears the flag, runs once per
// timer period. The sound system starts the chip from the board's interface
// record, whose interrupt handler drives the Z80's IRQ line 0, and the chip's
// timers ride on the scheduler.
#include "cpu/z80/z80.h"
#include "drivers/cps1_sound.h"
#include "fixtures/real_machine.h"
#include "sndintrf.h"
#include "sound/opm.h"
#include "sound/ym2151.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

constexpr int CPS_CLOCK = 3579580;
constexpr int TA = 1000;

// The board's own handler, with the times of the rising edges noted.
std::vector<double> rises;
void irq_line(int state)
{
    if (state)
        rises.push_back(timer_get_time());
    cps1_irq_handler(state);
}

const mem_read_entry sound_read[] = {
    MEMORY_READ_START8,
    {0x0000, 0x7fff, mem_rom},
    {0xc000, 0xcfff, mem_ram},
    {0xf001, 0xf001, read_handler(YM2151_status_port_0_r)},
    MEMORY_READ_END,
};
const mem_write_entry sound_write[] = {
    MEMORY_WRITE_START8,
    {0x0000, 0x7fff, mem_rom},
    {0xc000, 0xcfff, mem_ram},
    {0xf000, 0xf000, write_handler(YM2151_register_port_0_w)},
    {0xf001, 0xf001, write_handler(YM2151_data_port_0_w)},
    MEMORY_WRITE_END,
};
const mem_read_entry main_read[] = {MEMORY_READ_START16, {0x000000, 0x000fff, mem_rom}, MEMORY_READ_END};
const mem_write_entry main_write[] = {MEMORY_WRITE_START16, MEMORY_WRITE_END};

TEST(Cps1BoardRecord, OneChipLevelsPannedApartInterruptsToTheSoundCpu)
{
    const ym2151_interface &r = cps1_ym2151_interface;
    EXPECT_EQ(r.num, 1);
    EXPECT_EQ(r.baseclock, CPS_CLOCK);
    EXPECT_EQ(r.volume[0] & 0xffff, 0x0123);
    EXPECT_EQ(r.volume[0] >> 16 & 0xffff, 0x0223);
    EXPECT_EQ(r.irqhandler[0], cps1_irq_handler);
    EXPECT_EQ(r.portwritehandler[0], nullptr);
}

TEST(OpmWithZ80, TimerAInterruptsAtItsPeriod)
{
    rises.clear();
    real_machine machine;
    machine_driver drv{};
    z80_set_memory_hooks(nullptr);
    drv.cpu[0] = {CPU_M68000, 10000000, main_read, main_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    drv.cpu[1] = {CPU_Z80 | CPU_AUDIO_CPU, CPS_CLOCK, sound_read, sound_write, nullptr, nullptr, nullptr, 0,
                  nullptr, 0, nullptr};
    drv.frames_per_second = 60;
    ym2151_interface board = cps1_ym2151_interface;
    board.irqhandler[0] = irq_line;
    drv.sound[0] = {SOUND_YM2151, &board};

    // The 68000: stack at 0x1000, start at 8, BRA.S to itself.
    data8_t *main_rom = machine.region(0, 0x1000);
    const data16_t idle[] = {0x0000, 0x1000, 0x0000, 0x0008, 0x60fe};
    std::memcpy(main_rom, idle, sizeof idle);   // the region holds words in host order
    data8_t *rom = machine.region(1, 0x10000);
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
    ASSERT_EQ(sound_start(), 0);
    struct stop_sound {
        ~stop_sound() { sound_stop(); }
    } stop;

    const double period = 64.0 * (1024 - TA) / CPS_CLOCK;
    machine.run_until(40.5 * period);

    ASSERT_GE(rises.size(), 39u);
    for (size_t k = 1; k < rises.size(); k++)
        ASSERT_NEAR(rises[k] - rises[k - 1], period, 1e-9) << k;
    const data8_t *ram = static_cast<const data8_t *>(memory_find_base(1, 0xc000));
    EXPECT_EQ(ram[0], rises.size());    // one pass of the routine per interrupt
    EXPECT_EQ(ram[1], 0x01);            // it saw timer A's flag
    EXPECT_EQ(YM2151_status_port_0_r(0), 0);
}

} // namespace
