// The 6522 VIA: ports, control lines, the interrupt flags, the two timers on
// core timers and the shift register's callbacks.
#include "chips/via6522.h"

#include "osd_log.h"
#include "timer.h"
#include "xobu.h"

#include <cmath>

// Models up to MAX_VIA interface chips as register state in one array, driven by CPU register
// accesses, input-line changes and timer expiries. via_config attaches the callbacks and the
// clock, via_reset clears the rest, and after that via_read and via_write decode the low four
// offset bits. Running counters are not stepped: a read derives the count from the remaining or
// elapsed emulated time. Events raise flags through set_flag and accesses drop them through
// clear_flags, which together with the enable-register write keep the summary bit and the irq_out
// callback in step. Timer callbacks get only the chip number and find their state through it.
via6522_state via[MAX_VIA];

namespace {

// Value-initialised, so every callback in it is null. wiring falls back to it, which lets callers
// test a single callback without first testing the interface pointer.
constexpr via6522_interface no_connections{};

// Whether a chip without a clock was reported since the last reset.
bool clockless_logged[MAX_VIA];

const via6522_interface &wiring(const via6522_state &v) { return v.intf ? *v.intf : no_connections; }

// The number comes from pointer arithmetic, so the reference must be to an element of via itself;
// a local copy of a state would give a meaningless index.
int chip_number(const via6522_state &v) { return static_cast<int>(&v - via); }

via6522_state *chip(int which, const char *caller)
{
    if (which < 0 || which >= MAX_VIA) {
        log_printf("%s: VIA %d does not exist (0-%d)\n", caller, which, MAX_VIA - 1);
        return nullptr;
    }
    return &via[which];
}

// Seconds turned into whole cycles of the chip's clock. The small allowance
// keeps an exact count of cycles from truncating to one less through the
// rounding of the times it was computed from.
long long cycles_in(const via6522_state &v, double seconds)
{
    // For example, 1000 cycles that come back as 999.9999999 would truncate to 999; with the
    // allowance they stay 1000.
    return static_cast<long long>(seconds * v.cycles_per_second + 1e-6);
}

// Takes a mask of flags to drop. Bit 7 is always stripped first and put back only if another
// enabled flag is still pending, so the interrupt line falls only when the last enabled cause is
// gone. irq_out(0) is called even if the line was already low.
void clear_flags(via6522_state &v, int flags)
{
    v.ifr &= ~flags & 0x7f;
    if (v.ifr & v.ier) {
        v.ifr |= VIA_INT_ANY;
    } else if (const auto out = wiring(v).irq_out) {
        out(0);
    }
}

// The flag is recorded even when its interrupt is disabled, so software can poll it; only an
// enabled one sets the summary bit and raises the line. Enabling it later raises the line from the
// enable-register write.
void set_flag(via6522_state &v, int flag)
{
    v.ifr |= flag;
    if (v.ifr & v.ier & 0x7f) {
        v.ifr |= VIA_INT_ANY;
        if (const auto out = wiring(v).irq_out)
            out(1);
    }
}

// Only bits set as outputs are passed on, input bits read as 0, and a port with no output bits
// reports nothing.
void report_port_b(const via6522_state &v)
{
    if (const auto out = wiring(v).port_b_out; out && v.ddrb)
        out(0, v.output_b & v.ddrb);
}

void report_port_a(const via6522_state &v)
{
    if (const auto out = wiring(v).port_a_out; out && v.ddra)
        out(0, v.output_a & v.ddra);
}

int t1_latch(const via6522_state &v) { return v.t1_latch_low + 256 * v.t1_latch_high; }
int t2_latch(const via6522_state &v) { return v.t2_latch_low + 256 * v.t2_latch_high; }

// A chip that was never configured has no clock and runs no timer.
bool has_clock(const via6522_state &v)
{
    if (v.cycles_per_second > 0)
        return true;
    const int n = chip_number(v);
    if (!clockless_logged[n]) {
        clockless_logged[n] = true;
        log_printf("VIA %d has no clock: its timers stay stopped\n", n);
    }
    return false;
}

// Whether a handle still names the timer that runs this chip's timeout.
bool owns(const timer_entry *timer, void (*timeout)(int), int chip)
{
    return timer && timer->callback == timeout && timer->param == chip;
}

// Starts or restarts a timer to expire latch + 3 cycles from now.
void start_timer(via6522_state &v, timer_entry *&timer, int latch, void (*timeout)(int))
{
    // Without a clock cycle_time is 0, so every delay would be 0 and a free-running timer would
    // expire again at once, forever.
    if (!has_clock(v))
        return;
    // With the configured latch of 0xb5f3 (46579) the delay is 46582 cycles, or 46.582 ms at 1
    // MHz.
    const double delay = (latch + 3) * v.cycle_time;
    // The handle is taken by reference: an existing timer is reused and a new one is stored in the
    // chip, so each counter has at most one timer. The timeout must null the handle when it lets
    // the timer end.
    if (timer)
        timer_rearm(timer, delay);
    else
        timer = timer_set_oneshot(delay, chip_number(v), timeout);
}

// The count of a stopped timer that ran out at `since`: it runs on below 0.
int stopped_count(const via6522_state &v, double since, int high)
{
    const long long e = cycles_in(v, timer_get_time() - since);
    return high ? ((~e) & 0xffff) >> 8 : (~e) & 0xff;
}

int running_count(const via6522_state &v, const timer_entry *timer, int high)
{
    const long long c = cycles_in(v, timer_remaining(timer));
    return high ? static_cast<int>(c >> 8) : static_cast<int>(c & 0xff);
}

int t1_count(const via6522_state &v, int high)
{
    if (v.t1_timer)
        return running_count(v, v.t1_timer, high);
    // Free-run mode without a live timer: the count is worked out from the time since t1_time,
    // modulo the latch.
    if (v.acr & 0x40) {
        const long long latch = t1_latch(v);
        // A latch of 0 has no period: the counter reads as -1.
        if (latch == 0)
            return 0xff;
        const long long e = cycles_in(v, timer_get_time() - v.t1_time);
        // With a latch of 1000 and 2500 cycles elapsed, the remainder is 500 and the count 499
        // (0x1f3): high reads 1, low 0xf3. The result stays within 0 to latch - 1.
        const long long c = latch - (e % latch) - 1;
        return high ? static_cast<int>(c >> 8) : static_cast<int>(c & 0xff);
    }
    return stopped_count(v, v.t1_time, high);
}

int t2_count(const via6522_state &v, int high)
{
    if (v.t2_timer)
        return running_count(v, v.t2_timer, high);
    // In pulse-counting mode time does not move the counter, so it reads as the value last loaded.
    if (v.acr & 0x20)
        return high ? v.t2_counter_high : v.t2_counter_low;
    return stopped_count(v, v.t2_time, high);
}

// The flags an access to port A or B clears: C1, and C2 unless C2 is an
// independent input (mode bits 0 1 of the side's C2 field: high bit 0, low 1).
int port_flags(data8_t c2_mode, int c1_flag, int c2_flag)
{
    const bool independent = (c2_mode & 0x4) == 0 && (c2_mode & 0x1) != 0;
    return independent ? c1_flag : c1_flag | c2_flag;
}

int ca2_mode(const via6522_state &v) { return (v.pcr >> 1) & 7; }
int cb2_mode(const via6522_state &v) { return (v.pcr >> 5) & 7; }

// Applies when CA2 is an output driven by port accesses (PCR bit 3 set, bit 2 clear). The callback
// runs only on a real high-to-low change; the next active CA1 edge raises the line again.
void ca2_strobe_low(via6522_state &v)
{
    if ((v.pcr & 0x0c) == 0x08 && v.ca2_output == 1) {
        v.ca2_output = 0;
        if (const auto out = wiring(v).ca2_out)
            out(0, 0);
    }
}

void cb2_strobe_low(via6522_state &v)
{
    if ((v.pcr & 0xc0) == 0x80 && v.cb2_output == 1) {
        v.cb2_output = 0;
        if (const auto out = wiring(v).cb2_out)
            out(0, 0);
    }
}

int read_port_a(via6522_state &v, bool handshake)
{
    const via6522_interface &i = wiring(v);
    // With latching off the pins are sampled now; with it on, input_a keeps what the last active
    // CA1 edge captured.
    if (!(v.acr & 0x01) && i.port_a_in)
        v.input_a = i.port_a_in(0);
    // Output bits read back the output register and input bits the pins: direction 0xf0, output
    // 0xa5 and input 0x3c give 0xac.
    const int value = (v.output_a & v.ddra) | (v.input_a & ~v.ddra);
    if (handshake) {
        clear_flags(v, port_flags(ca2_mode(v), VIA_INT_CA1, VIA_INT_CA2));
        ca2_strobe_low(v);
    }
    return value & 0xff;
}

// The output is reported before CA2 drops, so a device reacting to the strobe finds the new byte
// already delivered. Register 15 passes handshake as false and leaves flags and CA2 alone.
void write_port_a(via6522_state &v, int data, bool handshake)
{
    v.output_a = data;
    report_port_a(v);
    if (handshake) {
        clear_flags(v, port_flags(ca2_mode(v), VIA_INT_CA1, VIA_INT_CA2));
        ca2_strobe_low(v);
    }
}

// Changing direction can expose bits already held in the output register, so they are reported
// then. An unchanged direction, or one with no outputs, reports nothing.
void write_ddr(data8_t &ddr, data8_t output, void (*out)(int, int), int data)
{
    if (data == ddr)
        return;
    ddr = data;
    if (out && data != 0)
        out(0, output & data);
}

void set_c2_output(data8_t &output, void (*out)(int, int), int level)
{
    if (output == level)
        return;
    output = level;
    if (out)
        out(0, level);
}

} // namespace

// Keeps the pointer, not a copy, so the interface must outlive the chip's use. The clock is that
// of CPU 0 and is 0 if no machine is set up yet; via_set_clock can supply it later. Flags, ports
// and running timers are left as they are.
void via_config(int which, const via6522_interface *intf)
{
    if (which < 0 || which >= MAX_VIA)
        return;
    via6522_state &v = via[which];
    v.intf = intf;
    v.t1_latch_low = 0xf3;
    v.t1_latch_high = 0xb5;
    v.t2_latch_low = v.t2_latch_high = 0xff;
    v.t1_time = v.t2_time = timer_get_time();
    const int clock = (Machine && Machine->drv) ? Machine->drv->cpu[0].cpu_clock : 0;
    v.cycles_per_second = clock > 0 ? clock : 0;
    v.cycle_time = clock > 0 ? 1.0 / clock : 0;
}

// A clock of 0 or less stops new timer starts. A timer already running keeps its expiry time,
// though its count is then read at the new rate.
void via_set_clock(int which, int clock)
{
    via6522_state *v = chip(which, "via_set_clock");
    if (!v)
        return;
    v->cycles_per_second = clock > 0 ? clock : 0;
    v->cycle_time = clock > 0 ? 1.0 / clock : 0;
}

void via_reset()
{
    // A clockless chip is reported once per machine reset.
    for (bool &logged : clockless_logged)
        logged = false;
    for (via6522_state &v : via) {
        // A timer left running would expire on the reset chip, and the next
        // start would make a second one. A handle left from an earlier
        // machine may name a timer that now serves someone else: only a
        // timer still running this chip's timeout is removed.
        const int n = chip_number(v);
        if (owns(v.t1_timer, via_t1_timeout, n))
            timer_remove(v.t1_timer);
        if (owns(v.t2_timer, via_t2_timeout, n))
            timer_remove(v.t2_timer);
        // Starts from a zeroed state and copies back only what survives a reset: wiring, latches,
        // time marks and clock. Ports, control registers, flags, enables and both timer handles
        // are cleared, and no output callback is called.
        via6522_state fresh{};
        fresh.intf = v.intf;
        fresh.t1_latch_low = v.t1_latch_low;
        fresh.t1_latch_high = v.t1_latch_high;
        fresh.t2_latch_low = v.t2_latch_low;
        fresh.t2_latch_high = v.t2_latch_high;
        fresh.t1_time = v.t1_time;
        fresh.t2_time = v.t2_time;
        fresh.cycle_time = v.cycle_time;
        fresh.cycles_per_second = v.cycles_per_second;
        v = fresh;
    }
}

int via_read(int which, int offset)
{
    via6522_state *vp = chip(which, "via_read");
    if (!vp)
        return 0;
    via6522_state &v = *vp;
    const via6522_interface &i = wiring(v);
    switch (offset & 15) {
    case 0: {
        if (!(v.acr & 0x02) && i.port_b_in)
            v.input_b = i.port_b_in(0);
        clear_flags(v, port_flags(cb2_mode(v), VIA_INT_CB1, VIA_INT_CB2));
        // While timer 1 drives bit 7 of port B, that bit reads from the output register whatever
        // its direction bit says.
        const int m = v.ddrb | ((v.acr & 0x80) ? 0x80 : 0);
        return ((v.output_b & m) | (v.input_b & ~m)) & 0xff;
    }
    case 1: return read_port_a(v, true);
    case 2: return v.ddrb;
    case 3: return v.ddra;
    case 4: {
        // The count is taken before the flag is cleared, because clearing can call irq_out.
        // Reading the high byte leaves the flag alone.
        const int value = t1_count(v, 0);
        clear_flags(v, VIA_INT_T1);
        return value;
    }
    case 5: return t1_count(v, 1);
    case 6: return v.t1_latch_low;
    case 7: return v.t1_latch_high;
    case 8: {
        const int value = t2_count(v, 0);
        clear_flags(v, VIA_INT_T2);
        return value;
    }
    case 9: return t2_count(v, 1);
    case 10: return v.shift_register;
    case 11: return v.acr;
    case 12: return v.pcr;
    case 13: return v.ifr;
    case 14: return v.ier | 0x80;
    default: return read_port_a(v, false);
    }
}

void via_write(int which, int offset, int data)
{
    via6522_state *vp = chip(which, "via_write");
    if (!vp)
        return;
    via6522_state &v = *vp;
    const via6522_interface &i = wiring(v);
    data &= 0xff;
    switch (offset & 15) {
    case 0:
        // With ACR bit 7 set, timer 1 owns the top bit and a write cannot change it: 0x05 written
        // over 0x80 gives 0x85.
        v.output_b = (v.acr & 0x80) ? (v.output_b & 0x80) | (data & 0x7f) : data;
        report_port_b(v);
        clear_flags(v, port_flags(cb2_mode(v), VIA_INT_CB1, VIA_INT_CB2));
        cb2_strobe_low(v);
        break;
    case 1: write_port_a(v, data, true); break;
    case 2: write_ddr(v.ddrb, v.output_b, i.port_b_out, data); break;
    case 3: write_ddr(v.ddra, v.output_a, i.port_a_out, data); break;
    case 4:
    // Both offsets only fill the latch; a running countdown goes on and takes the new value at its
    // next start.
    case 6: v.t1_latch_low = data; break;
    case 5:
        v.t1_latch_high = data;
        clear_flags(v, VIA_INT_T1);
        // Starting the timer pulls bit 7 of port B low; the timeout raises it in one-shot mode or
        // toggles it in free-run mode.
        if (v.acr & 0x80) {
            v.output_b &= 0x7f;
            report_port_b(v);
        }
        // Must follow the latch store above, as the delay is computed from both latch bytes.
        start_timer(v, v.t1_timer, t1_latch(v), via_t1_timeout);
        break;
    case 7:
        v.t1_latch_high = data;
        clear_flags(v, VIA_INT_T1);
        break;
    case 8: v.t2_latch_low = data; break;
    case 9:
        v.t2_latch_high = v.t2_counter_high = data;
        v.t2_counter_low = v.t2_latch_low;
        clear_flags(v, VIA_INT_T2);
        if (v.acr & 0x20) {
            v.t2_time = timer_get_time();
            break;
        }
        // The elapsed time has to be reported before the restart, which begins a new countdown on
        // the same timer.
        if (v.t2_timer && i.t2_elapsed_out)
            i.t2_elapsed_out(timer_elapsed(v.t2_timer));
        start_timer(v, v.t2_timer, t2_latch(v), via_t2_timeout);
        break;
    case 10:
        v.shift_register = data;
        switch ((v.acr >> 2) & 7) {
        case 6:
            if (i.shift_out_phi2)
                i.shift_out_phi2(data);
            break;
        case 7:
            // The whole byte is handed over at once instead of bit by bit, so the shift counts as
            // finished and its flag is set straight away.
            if (i.shift_out_external) {
                i.shift_out_external(data);
                set_flag(v, VIA_INT_SR);
            }
            break;
        }
        break;
    case 11:
        v.acr = data;
        if (data & 0x80) {
            // Bit 7 takes the level the timer would be giving: low while a countdown runs, high
            // otherwise.
            v.output_b = (v.output_b & 0x7f) | (v.t1_timer ? 0 : 0x80);
            report_port_b(v);
        }
        // Any write with the free-run bit set restarts timer 1 from its latch, even if it was
        // already running.
        if (data & 0x40)
            start_timer(v, v.t1_timer, t1_latch(v), via_t1_timeout);
        if (((data >> 2) & 7) == 3 && i.shift_in_external)
            i.shift_in_external();
        break;
    case 12:
        // When both upper bits of a C2 field are set, the lowest one is the level itself: 0x0c
        // drives CA2 low and 0x0e drives it high.
        v.pcr = data;
        if ((data & 0x0c) == 0x0c)
            set_c2_output(v.ca2_output, i.ca2_out, (data >> 1) & 1);
        if ((data & 0xc0) == 0xc0)
            set_c2_output(v.cb2_output, i.cb2_out, (data >> 5) & 1);
        break;
    case 13:
        clear_flags(v, (data & 0x80) ? 0x7f : data & 0x7f);
        break;
    case 14:
        // Bit 7 chooses between setting and clearing the enables named by the other bits: 0xc0
        // enables bit 6, 0x40 disables it.
        if (data & 0x80)
            v.ier |= data & 0x7f;
        else
            v.ier &= ~data & 0x7f;
        // A changed mask can expose or hide flags already pending, so the summary bit is
        // recomputed here, and irq_out is called only when it changes.
        if ((v.ifr & VIA_INT_ANY) && !(v.ifr & v.ier & 0x7f)) {
            v.ifr &= 0x7f;
            if (i.irq_out)
                i.irq_out(0);
        } else if (!(v.ifr & VIA_INT_ANY) && (v.ifr & v.ier & 0x7f)) {
            v.ifr |= VIA_INT_ANY;
            if (i.irq_out)
                i.irq_out(1);
        }
        break;
    default: write_port_a(v, data, false); break;
    }
}

void via_set_input_a(int which, int data)
{
    if (via6522_state *v = chip(which, "via_set_input_a"))
        v->input_a = data;
}

void via_set_input_b(int which, int data)
{
    if (via6522_state *v = chip(which, "via_set_input_b"))
        v->input_b = data;
}

void via_set_input_ca1(int which, int level)
{
    via6522_state *vp = chip(which, "via_set_input_ca1");
    if (!vp)
        return;
    via6522_state &v = *vp;
    const via6522_interface &i = wiring(v);
    const int n = level ? 1 : 0;
    // Only a change of level in the direction chosen by PCR bit 0 counts: rising if set, falling
    // if clear.
    if (n != v.ca1_level && (n == 1) == ((v.pcr & 0x01) != 0)) {
        // The port is captured before the flag is raised, so an interrupt handler called from
        // irq_out finds the latched data in place.
        if ((v.acr & 0x01) && i.port_a_in)
            v.input_a = i.port_a_in(0);
        set_flag(v, VIA_INT_CA1);
        if ((v.pcr & 0x0c) == 0x08 && v.ca2_output == 0)
            set_c2_output(v.ca2_output, i.ca2_out, 1);
    }
    // Stored on inactive edges too, otherwise the next active one would not be seen as a change.
    v.ca1_level = n;
}

void via_set_input_cb1(int which, int level)
{
    via6522_state *vp = chip(which, "via_set_input_cb1");
    if (!vp)
        return;
    via6522_state &v = *vp;
    const via6522_interface &i = wiring(v);
    const int n = level ? 1 : 0;
    if (n != v.cb1_level && (n == 1) == ((v.pcr & 0x10) != 0)) {
        if ((v.acr & 0x02) && i.port_b_in)
            v.input_b = i.port_b_in(0);
        set_flag(v, VIA_INT_CB1);
        if ((v.pcr & 0xc0) == 0x80 && v.cb2_output == 0)
            set_c2_output(v.cb2_output, i.cb2_out, 1);
    }
    v.cb1_level = n;
}

void via_set_input_ca2(int which, int level)
{
    via6522_state *vp = chip(which, "via_set_input_ca2");
    if (!vp)
        return;
    via6522_state &v = *vp;
    const int n = level ? 1 : 0;
    // As an output CA2 ignores the outside level and does not record it.
    if ((v.pcr & 0x08) || n == v.ca2_level)
        return;
    // PCR bit 2 picks the edge, rising if set and falling if clear. The independent-input bit is
    // masked out, since it affects only how the flag is cleared.
    if ((n == 1 && (v.pcr & 0x0c) == 0x04) || (n == 0 && (v.pcr & 0x0c) == 0x00))
        set_flag(v, VIA_INT_CA2);
    v.ca2_level = n;
}

void via_set_input_cb2(int which, int level)
{
    via6522_state *vp = chip(which, "via_set_input_cb2");
    if (!vp)
        return;
    via6522_state &v = *vp;
    const int n = level ? 1 : 0;
    if ((v.pcr & 0x80) || n == v.cb2_level)
        return;
    if ((n == 1 && (v.pcr & 0xc0) == 0x40) || (n == 0 && (v.pcr & 0xc0) == 0x00))
        set_flag(v, VIA_INT_CB2);
    v.cb2_level = n;
}

void via_set_input_sr(int which, int data)
{
    via6522_state *v = chip(which, "via_set_input_sr");
    if (!v)
        return;
    set_flag(*v, VIA_INT_SR);
    v->shift_register = data;
}

// In free-run mode the timer is rearmed and its handle kept, so bit 7 of port B, if enabled,
// toggles every latch + 3 cycles. In one-shot mode the handle is dropped and t1_time marks where
// the count goes on below 0.
void via_t1_timeout(int which)
{
    via6522_state *vp = chip(which, "via_t1_timeout");
    if (!vp)
        return;
    via6522_state &v = *vp;
    if (v.acr & 0x40) {
        if (v.acr & 0x80)
            v.output_b ^= 0x80;
        start_timer(v, v.t1_timer, t1_latch(v), via_t1_timeout);
    } else {
        if (v.acr & 0x80)
            v.output_b |= 0x80;
        v.t1_timer = nullptr;
        v.t1_time = timer_get_time();
    }
    report_port_b(v);
    // A flag still pending is not raised again, which avoids a repeated irq_out(1) when software
    // is slow to acknowledge.
    if (!(v.ifr & VIA_INT_T1))
        set_flag(v, VIA_INT_T1);
}

void via_t2_timeout(int which)
{
    via6522_state *vp = chip(which, "via_t2_timeout");
    if (!vp)
        return;
    via6522_state &v = *vp;
    // The elapsed time is read while the handle still names the timer, so this must come before it
    // is nulled. Timer 2 never rearms itself; only a write to its high byte starts it again.
    if (const auto out = wiring(v).t2_elapsed_out; out && v.t2_timer)
        out(timer_elapsed(v.t2_timer));
    v.t2_timer = nullptr;
    v.t2_time = timer_get_time();
    if (!(v.ifr & VIA_INT_T2))
        set_flag(v, VIA_INT_T2);
}

namespace via_handlers {

// Returns the last stored level without sampling callbacks, clearing flags or moving handshake
// lines, unlike a read through via_read. A field not listed reads as CB2.
data8_t port_level(int which, int field)
{
    const via6522_state *v = chip(which, "via port handler");
    if (!v)
        return 0;
    switch (field) {
    case IN_A: return v->input_a;
    case IN_B: return v->input_b;
    case CA1: return v->ca1_level;
    case CA2: return v->ca2_level;
    case CB1: return v->cb1_level;
    default: return v->cb2_level;
    }
}

// Side 0 is port A and anything else port B. Only the stored pin levels change; no flag is raised,
// and a port_in callback can replace the value at the next sampling.
void set_port(int which, int side, int data)
{
    if (side == 0)
        via_set_input_a(which, data & 0xff);
    else
        via_set_input_b(which, data & 0xff);
}

} // namespace via_handlers
