// The YM2151 as a sound chip of the machine: starts and stops the OPM core
// (sound/opm.h) for the chips of a driver's interface record, gives each chip
// a joined stereo stream, carries the core's timers on the scheduler, hands
// the core's interrupt output to the driver's handler, and offers the memory
// handlers through which a sound CPU reads the status and writes the register
// and data ports of chips 0 to 2, on 8- and 16-bit buses.
#pragma once
#include "memory.h"

struct machine_sound;

inline constexpr int YM2151_MAX_CHIPS = 2;

// What a driver's machine_sound slot of the YM2151 type points to.
struct ym2151_interface {
    int num;         // chips, 1 or 2
    int baseclock;   // Hz, the same for every chip
    // Per chip, two mixing-level words: the low half for channel 1 (left
    // output), the high half for channel 2 (right output).
    int volume[YM2151_MAX_CHIPS];
    // Per chip, called with 1 when the interrupt output rises and 0 when it
    // falls; may be null.
    void (*irqhandler[YM2151_MAX_CHIPS])(int state);
    // Per chip, receives the CT output pins; may be null.
    write8_handler portwritehandler[YM2151_MAX_CHIPS];
};

// The sound-chip table's entries: chip count and clock from the record (0
// without one), start (0 on success, 1 on failure), stop and reset.
int YM2151_num(const machine_sound *msound);
int YM2151_clock(const machine_sound *msound);
int YM2151_start(const machine_sound *msound);
void YM2151_stop();
void YM2151_reset();

// Mode 0 starts the OPM core; any other mode fails with nothing created. With
// sound off the streams run at 1000 Hz and the core at rate 0.
int YM2151_sh_start(const machine_sound *msound, int mode);

// Status reads (0 before a start and for chips not started), register writes
// (always latched) and data writes (to the latched register; dropped before a
// start and for chips not started). The 16-bit writes act only when the low
// byte is written.
data8_t YM2151_status_port_0_r(offs_t offset);
data8_t YM2151_status_port_1_r(offs_t offset);
data8_t YM2151_status_port_2_r(offs_t offset);
void YM2151_register_port_0_w(offs_t offset, data8_t data);
void YM2151_register_port_1_w(offs_t offset, data8_t data);
void YM2151_register_port_2_w(offs_t offset, data8_t data);
void YM2151_data_port_0_w(offs_t offset, data8_t data);
void YM2151_data_port_1_w(offs_t offset, data8_t data);
void YM2151_data_port_2_w(offs_t offset, data8_t data);
data16_t YM2151_status_port_0_lsb_r(offs_t offset, data16_t mem_mask);
data16_t YM2151_status_port_1_lsb_r(offs_t offset, data16_t mem_mask);
data16_t YM2151_status_port_2_lsb_r(offs_t offset, data16_t mem_mask);
void YM2151_register_port_0_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_register_port_1_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_register_port_2_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_data_port_0_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_data_port_1_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void YM2151_data_port_2_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);

// What the core calls: generate the chip's stream up to now; the interrupt
// output changed; start (count ticks of period seconds) or stop (count 0) a
// timer, 0 = A, 1 = B.
void YM2151_update_request(int chip);
void YM2151_irq_handler(int chip, int state);
void YM2151_timer_handler(int chip, int timer, int count, double period);
// Expiry of a core timer; param is chip | timer << 7.
void YM2151_timer_callback(int param);
