/*
 * Connects the OPM core to the machine: sound goes out through joined streams, the core's timers
 * run as one-shot scheduler timers, and interrupt and port output go to the driver's handlers. A
 * register write from the CPU just fills a latch; the data write that follows sends latch and
 * value to the core. The core calls back with a chip number, which indexes the streams, timers and
 * driver functions kept here. A file-wide mode, set at start, decides whether port accesses, stop
 * and reset reach the core at all.
 */
#include "sound/ym2151.h"

#include "driver.h"
#include "osd_log.h"
#include "sndintrf.h"
#include "sound/opm.h"
#include "sound/streams.h"
#include "timer.h"
#include "xobu.h"

#include <cstdio>

namespace {

// Both none and alternative keep the port handlers away from the core. A nonzero start mode ends
// in alternative, a chip count out of range in none.
enum class ym_mode { none, fm, alternative };

ym_mode mode = ym_mode::none;
const ym2151_interface *intf = nullptr;
int stream[YM2151_MAX_CHIPS];
// Indexed by chip, then timer. Null means not running, which YM2151_timer_handler tests before it
// starts one.
timer_entry *running[YM2151_MAX_CHIPS][2];
// Chip 2's handlers exist too: its latch takes writes even though no record
// starts a third chip.
data8_t latch[3];

const ym2151_interface *record_of(const machine_sound *msound)
{
    return static_cast<const ym2151_interface *>(msound->sound_interface);
}

bool fm_in_use() { return mode == ym_mode::fm; }

template <int N> data8_t status_r(offs_t)
{
    return fm_in_use() ? data8_t(OPM_read_status(N, 1) & 0xff) : 0;
}

template <int N> void register_w(offs_t, data8_t data) { latch[N] = data; }

template <int N> void data_w(offs_t, data8_t data)
{
    if (!fm_in_use())
        return;
    // The register number has to reach the core before the value. As the latch is sent again with
    // every data write, two data writes in a row go to the same register.
    OPM_write(N, 0, latch[N]);
    OPM_write(N, 1, data);
}

template <int N> data16_t status_lsb_r(offs_t offset, data16_t) { return status_r<N>(offset); }

template <int N> void register_lsb_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    // Set bits in mem_mask are the ones the CPU did not drive: 0xff00 is a low-byte write and
    // passes, 0x00ff is a high-byte write and is ignored.
    if ((mem_mask & 0xff) == 0)
        register_w<N>(offset, data8_t(data & 0xff));
}

template <int N> void data_lsb_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    if ((mem_mask & 0xff) == 0)
        data_w<N>(offset, data8_t(data & 0xff));
}

} // namespace

int YM2151_num(const machine_sound *msound)
{
    const ym2151_interface *r = record_of(msound);
    return r ? r->num : 0;
}

int YM2151_clock(const machine_sound *msound)
{
    const ym2151_interface *r = record_of(msound);
    return r ? r->baseclock : 0;
}

int YM2151_start(const machine_sound *msound) { return YM2151_sh_start(msound, 0); }

int YM2151_sh_start(const machine_sound *msound, int start_mode)
{
    int rate = Machine->sample_rate ? Machine->sample_rate : 1000;

    intf = record_of(msound);
    if (start_mode != 0) {
        mode = ym_mode::alternative;
        return 1;
    }
    // The module keeps two chips' streams and timers, and the record two
    // chips' levels and handlers.
    if (!intf || intf->num < 1 || intf->num > YM2151_MAX_CHIPS) {
        mode = ym_mode::none;
        log_printf("YM2151: %d chips asked for, 1 to %d can be started\n", intf ? intf->num : 0,
                   YM2151_MAX_CHIPS);
        return 1;
    }
    mode = ym_mode::fm;

    const char *chip_name = sound_chip_name(msound);
    for (int i = 0; i < intf->num; i++) {
        char names[2][40];
        const char *name_ptrs[2] = {names[0], names[1]};
        // A volume of 0x00320064 gives level 0x64 to channel 1 and 0x32 to channel 2. The mask
        // after the shift removes the sign bits a negative int would bring down.
        int levels[2] = {intf->volume[i] & 0xffff, (intf->volume[i] >> 16) & 0xffff};
        for (int c = 0; c < 2; c++)
            std::snprintf(names[c], sizeof names[c], "%s #%d Ch%d", chip_name, i, c + 1);
        // The chip number i becomes the callback's param, so OPM_update can tell which chip to
        // generate.
        stream[i] = stream_create_multi(2, name_ptrs, levels, rate, i, OPM_update);
        if (stream[i] < 0)
            return 1;
    }

    // Cleared before the core receives the timer handler: a stale pointer would look like a
    // running timer and make a start request do nothing.
    for (auto &chip : running)
        chip[0] = chip[1] = nullptr;

    OPM_set_update_handler(YM2151_update_request);
    if (OPM_init(intf->num, intf->baseclock, Machine->sample_rate, YM2151_timer_handler,
                 YM2151_irq_handler) != 0)
        return 1;
    for (int i = 0; i < intf->num; i++)
        OPM_set_port_write_handler(i, intf->portwritehandler[i]);
    return 0;
}

void YM2151_stop()
{
    if (!fm_in_use())
        return;
    OPM_shutdown();
    // A core timer left running would reach the next start's chips.
    for (auto &chip : running)
        for (timer_entry *&t : chip) {
            timer_remove(t);
            t = nullptr;
        }
}

void YM2151_reset()
{
    if (!fm_in_use() || !intf)
        return;
    for (int i = 0; i < intf->num && i < YM2151_MAX_CHIPS; i++)
        OPM_reset_chip(i);
}

data8_t YM2151_status_port_0_r(offs_t offset) { return status_r<0>(offset); }
data8_t YM2151_status_port_1_r(offs_t offset) { return status_r<1>(offset); }
data8_t YM2151_status_port_2_r(offs_t offset) { return status_r<2>(offset); }
void YM2151_register_port_0_w(offs_t offset, data8_t data) { register_w<0>(offset, data); }
void YM2151_register_port_1_w(offs_t offset, data8_t data) { register_w<1>(offset, data); }
void YM2151_register_port_2_w(offs_t offset, data8_t data) { register_w<2>(offset, data); }
void YM2151_data_port_0_w(offs_t offset, data8_t data) { data_w<0>(offset, data); }
void YM2151_data_port_1_w(offs_t offset, data8_t data) { data_w<1>(offset, data); }
void YM2151_data_port_2_w(offs_t offset, data8_t data) { data_w<2>(offset, data); }
data16_t YM2151_status_port_0_lsb_r(offs_t offset, data16_t mask) { return status_lsb_r<0>(offset, mask); }
data16_t YM2151_status_port_1_lsb_r(offs_t offset, data16_t mask) { return status_lsb_r<1>(offset, mask); }
data16_t YM2151_status_port_2_lsb_r(offs_t offset, data16_t mask) { return status_lsb_r<2>(offset, mask); }
void YM2151_register_port_0_lsb_w(offs_t offset, data16_t data, data16_t mask) { register_lsb_w<0>(offset, data, mask); }
void YM2151_register_port_1_lsb_w(offs_t offset, data16_t data, data16_t mask) { register_lsb_w<1>(offset, data, mask); }
void YM2151_register_port_2_lsb_w(offs_t offset, data16_t data, data16_t mask) { register_lsb_w<2>(offset, data, mask); }
void YM2151_data_port_0_lsb_w(offs_t offset, data16_t data, data16_t mask) { data_lsb_w<0>(offset, data, mask); }
void YM2151_data_port_1_lsb_w(offs_t offset, data16_t data, data16_t mask) { data_lsb_w<1>(offset, data, mask); }
void YM2151_data_port_2_lsb_w(offs_t offset, data16_t data, data16_t mask) { data_lsb_w<2>(offset, data, mask); }

void YM2151_update_request(int chip)
{
    // An interval of 0 asks for the catch-up however short the span is, so samples due before a
    // register change are made with the old values.
    if (chip >= 0 && chip < YM2151_MAX_CHIPS)
        stream_update(stream[chip], 0);
}

void YM2151_irq_handler(int chip, int state)
{
    if (intf && chip >= 0 && chip < YM2151_MAX_CHIPS && intf->irqhandler[chip])
        intf->irqhandler[chip](state);
}

void YM2151_timer_handler(int chip, int timer, int count, double period)
{
    // timer & ~1 is nonzero for every value but 0 and 1, negative ones included, which keeps the
    // index in range.
    if (chip < 0 || chip >= YM2151_MAX_CHIPS || (timer & ~1))
        return;
    timer_entry *&t = running[chip][timer];
    if (count == 0) {
        if (t) {
            timer_remove(t);
            t = nullptr;
        }
    } else if (!t) {
        // Starting a timer that already runs changes nothing, so its expiry stays as set. For chip
        // 1, timer 1 the param is 1 | 1 << 7 = 129.
        t = timer_set_oneshot(count * period, chip | timer << 7, YM2151_timer_callback);
    }
}

void YM2151_timer_callback(int param)
{
    // Undoes the packing: 129 & 0x7f is chip 1 and 129 >> 7 is timer 1.
    int chip = param & 0x7f, timer = param >> 7;
    // The slot is emptied before the core is told. If the core restarts the timer from inside
    // OPM_timer_over, YM2151_timer_handler must find null here or it would drop the restart.
    if (chip < YM2151_MAX_CHIPS && timer < 2)
        running[chip][timer] = nullptr;
    OPM_timer_over(chip, timer);
}
