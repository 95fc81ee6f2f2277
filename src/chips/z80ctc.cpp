// The Z80 CTC: four channels per chip in timer or counter mode, their
// zero-count outputs and their interrupt states in the daisy chain.
#include "chips/z80ctc.h"

#include "cpu/z80/z80.h"
#include "osd_log.h"
#include "timer.h"

ctc_state ctcs[MAX_CTC];

namespace {

int chips_configured;   // how many records the interface filled

ctc_state *chip(int which, const char *caller)
{
    if (which < 0 || which >= MAX_CTC) {
        log_printf("%s: CTC %d does not exist (0-%d)\n", caller, which, MAX_CTC - 1);
        return nullptr;
    }
    return &ctcs[which];
}

// From channel 3 up to 0: a channel in service holds every request below it
// and its own next one (taken after its RETI); a request above it shows.
int combined_state(const ctc_state &c)
{
    int state = 0;
    for (int ch = 3; ch >= 0; ch--) {
        const int s = c.channel[ch].int_state;
        if (s & Z80_DAISY_IEO)
            state = Z80_DAISY_IEO;
        else
            state |= s;
    }
    return state;
}

void report(const ctc_state &c)
{
    if (c.intr)
        c.intr(combined_state(c));
}

double seconds_per_count(const ctc_state &c, const ctc_channel &ch)
{
    return (ch.mode & CTC_PRESCALE256) ? c.invclock256 : c.invclock16;
}

// Starts the channel's periodic timer anew, unless the channel has none.
void start_timer(ctc_state &c, int which, int n)
{
    ctc_channel &ch = c.channel[n];
    timer_remove(ch.timer);
    ch.timer = nullptr;
    // A chip without a clock (left out by the interface) would make a
    // timer of period 0 that fires forever at the same time.
    const double period = ch.tconst * seconds_per_count(c, ch);
    if ((c.notimer & (1 << n)) || period <= 0)
        return;
    ch.timer = timer_set_periodic(period, which * 4 + n, ctc_timer_callback);
}

void stop_timer(ctc_channel &ch)
{
    timer_remove(ch.timer);
    ch.timer = nullptr;
}

} // namespace

void ctc_init(const ctc_interface *intf)
{
    for (ctc_state &c : ctcs)
        c = ctc_state{};
    chips_configured = 0;
    if (!intf)
        return;
    int count = intf->num;
    if (count > MAX_CTC) {
        log_printf("CTC: %d chips asked for, %d exist; the others are left out\n", count, MAX_CTC);
        count = MAX_CTC;
    }
    chips_configured = count < 0 ? 0 : count;
    for (int i = 0; i < chips_configured; i++) {
        ctc_state &c = ctcs[i];
        c.clock = intf->baseclock[i];
        c.invclock16 = c.clock > 0 ? 16.0 / c.clock : 0;
        c.invclock256 = c.clock > 0 ? 256.0 / c.clock : 0;
        c.notimer = intf->notimer[i];
        c.intr = intf->intr[i];
        c.zc[0] = intf->zc0[i];
        c.zc[1] = intf->zc1[i];
        c.zc[2] = intf->zc2[i];
        c.zc[3] = nullptr;
        ctc_reset(i);
    }
}

void ctc_reset(int which)
{
    ctc_state *c = chip(which, "ctc_reset");
    if (!c)
        return;
    for (ctc_channel &ch : c->channel) {
        ch.mode = CTC_RESET;
        ch.tconst = 256;
        stop_timer(ch);
        ch.int_state = 0;
    }
    report(*c);
}

void ctc_0_reset() { ctc_reset(0); }
void ctc_1_reset() { ctc_reset(1); }

void ctc_write(int which, int offset, int data)
{
    ctc_state *cp = chip(which, "ctc_write");
    if (!cp)
        return;
    ctc_state &c = *cp;
    const int n = offset & 3;
    ctc_channel &ch = c.channel[n];
    data &= 0xff;

    if (ch.mode & CTC_TCONST) {
        ch.tconst = data ? data : 256;
        ch.mode &= ~(CTC_RESET | CTC_TCONST);
        // Only an automatic timer runs from here: a counter counts edges and
        // a triggered timer waits for one, so a timer left running from an
        // earlier control word without the reset bit stops.
        if (!(ch.mode & (CTC_COUNTER | CTC_TRIGGER)))
            start_timer(c, which, n);
        else
            stop_timer(ch);
        if ((ch.mode & (CTC_COUNTER | CTC_TRIGGER)) == CTC_TRIGGER)
            ch.mode |= CTC_WAITING;
        ch.down = ch.tconst;
    } else if (!(data & CTC_CONTROL)) {
        if (n == 0) {
            c.vector = data & 0xf8;
            log_printf("CTC Vector = %02x\n", c.vector);
        }
    } else {
        ch.mode = data;
        log_printf("CTC ch.%d mode = %02x\n", n, data);
        if (data & CTC_COUNTER)
            stop_timer(ch);   // a counter counts edges only
        // A reset stops the channel and withdraws its request; a channel in
        // service stays so until its RETI, which the handler still runs.
        if (data & CTC_RESET) {
            stop_timer(ch);
            if (ch.int_state & Z80_DAISY_INT) {
                ch.int_state &= ~Z80_DAISY_INT;
                report(c);
            }
        }
    }
}

int ctc_read(int which, int offset)
{
    const ctc_state *cp = chip(which, "ctc_read");
    if (!cp)
        return 0;
    const ctc_state &c = *cp;
    const ctc_channel &ch = c.channel[offset & 3];
    if (ch.mode & CTC_COUNTER)
        return ch.down & 0xff;
    const double per_count = seconds_per_count(c, ch);
    log_printf("CTC clock %f\n", per_count > 0 ? 1.0 / per_count : 0.0);
    if (!ch.timer || per_count <= 0)
        return 0;
    return (int(timer_remaining(ch.timer) / per_count) + 1) & 0xff;
}

void ctc_trigger_w(int which, int channel, offs_t, int data)
{
    ctc_state *cp = chip(which, "ctc_trigger_w");
    if (!cp)
        return;
    ctc_state &c = *cp;
    const int n = channel & 3;
    ctc_channel &ch = c.channel[n];
    const int level = (data & 0xff) != 0;
    if (level == ch.extclk)
        return;
    ch.extclk = level;
    if (level != ((ch.mode & CTC_RISING) ? 1 : 0))
        return;

    if ((ch.mode & CTC_WAITING) && !(ch.mode & CTC_COUNTER)) {
        const double per_count = seconds_per_count(c, ch);
        log_printf("CTC clock %f\n", per_count > 0 ? 1.0 / per_count : 0.0);
        start_timer(c, which, n);
    }
    ch.mode &= ~CTC_WAITING;
    // A counter in reset counts nothing until its next time constant.
    if ((ch.mode & (CTC_COUNTER | CTC_RESET)) == CTC_COUNTER && ch.down > 0 && --ch.down == 0)
        ctc_timer_callback(which * 4 + n);
}

double ctc_period(int which, int channel)
{
    const ctc_state *cp = chip(which, "ctc_period");
    if (!cp)
        return 0;
    const ctc_channel &ch = cp->channel[channel & 3];
    if (ch.mode & CTC_RESET)
        return 0;
    if (ch.mode & CTC_COUNTER) {
        log_printf("CTC %d is CounterMode : Can't calcrate period\n", channel & 3);
        return 0;
    }
    return ch.tconst * seconds_per_count(*cp, ch);
}

void ctc_timer_callback(int param)
{
    ctc_state *cp = chip(param >> 2, "ctc_timer_callback");
    if (!cp)
        return;
    ctc_state &c = *cp;
    const int n = param & 3;
    ctc_channel &ch = c.channel[n];
    if ((ch.mode & CTC_INTERRUPT) && !(ch.int_state & Z80_DAISY_INT)) {
        ch.int_state |= Z80_DAISY_INT;
        report(c);
    }
    if (c.zc[n]) {
        c.zc[n](0, 1);
        c.zc[n](0, 0);
    }
    ch.down = ch.tconst;
}

int ctc_irq_state(int which)
{
    const ctc_state *c = chip(which, "ctc_irq_state");
    return c ? combined_state(*c) : 0;
}

int ctc_interrupt_entry(int which)
{
    ctc_state *cp = chip(which, "ctc_interrupt_entry");
    if (!cp)
        return 0;
    ctc_state &c = *cp;
    int n = 0;
    while (n < 4 && !c.channel[n].int_state)
        n++;
    if (n == 4) {
        log_printf("CTC entry INT : non IRQ\n");
        n = 0;
    } else if (c.channel[n].int_state == Z80_DAISY_INT) {
        c.channel[n].int_state = Z80_DAISY_IEO;
    }
    report(c);
    return c.vector + 2 * n;
}

void ctc_reti(int which)
{
    ctc_state *cp = chip(which, "ctc_reti");
    if (!cp)
        return;
    for (ctc_channel &ch : cp->channel) {
        if (ch.int_state & Z80_DAISY_IEO) {
            ch.int_state &= ~Z80_DAISY_IEO;
            break;
        }
    }
    report(*cp);
}
