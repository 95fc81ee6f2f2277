// The input ports inside the real run loop: rebuilt at reset and at every
// vblank, the vblank bit set from the vblank to its end, and the reset input
// pulsing CPU 0.
#include "cpuexec.h"
#include "osd_input.h"
#include "fixtures/scripted_cpu.h"
#include "inptport.h"
#include "xobu.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The platform library's key states (its header clashes with the CPU table's
// names).
extern "C" volatile char key[];

namespace {

const input_port_template run_ports[] = {
    PORT_START(),
    PORT_BIT(0x01, 0x00, IPT_SERVICE1 | IPF_RESETCPU),
    PORT_BIT(0x80, 0x00, IPT_VBLANK),
    INPUT_PORTS_END(),
};

unsigned key_of(input_code code)
{
    for (const KeyboardInfo *row = osd_get_key_list(); row->name; row++)
        if (row->standardcode == code)
            return row->code;
    return 0;
}

struct InputRun : ::testing::Test {
    scripted_cpu::install m68k{CPU_M68000};
    machine_driver drv = scripted_cpu::machine({scripted_cpu::cpu_slot(CPU_M68000, 1000000)});
    InputRun()
    {
        drv.vblank_duration = 2500;
        code_init();
        scripted_cpu::start(&drv);
        Machine->input_ports = input_port_allocate(run_ports);
    }
    ~InputRun() override
    {
        key[key_of(KEYCODE_9)] = 0;
        input_port_free(Machine->input_ports);
        Machine->input_ports = nullptr;
        code_close();
    }
    long resets() { return std::count(scripted_cpu::calls.begin(), scripted_cpu::calls.end(), "0 reset"); }
};

TEST_F(InputRun, VblankBitFromTheVblankToItsEnd)
{
    // 1 MHz: a frame is 16667 cycles, its vblank the last 2500 microseconds.
    // (The rebuild at reset sets the bit until the first vblank end.)
    std::vector<int> seen;
    for (long long cycle : {20000, 31500, 35000, 48000})
        scripted_cpu::at(0, cycle, [&] { seen.push_back(input_port_read(0) & 0x80); });
    scripted_cpu::run_machine_until(0.05);
    EXPECT_EQ(seen, (std::vector<int>{0, 0x80, 0, 0x80}));
}

TEST_F(InputRun, ResetInputPulsesCpuZeroOncePerPress)
{
    scripted_cpu::run_machine_until(0.05);
    long without = resets();
    scripted_cpu::clear();
    scripted_cpu::start(&drv);
    key[key_of(KEYCODE_9)] = 1;
    scripted_cpu::run_machine_until(0.05);
    EXPECT_EQ(resets(), without + 1);
}

} // namespace
