// The Z80 PIO: the control-word sequence, both data paths with their ready
// handshake, the strobes and the interrupt states of the two ports.
#include "chips/z80pio.h"

#include "cpu/z80/z80.h"
#include "osd_log.h"

pio_state pios[MAX_PIO];

namespace {

// Gives null for a number out of range, after logging the caller's name; the public functions then
// return without touching any state.
pio_state *chip(int which, const char *caller)
{
    if (which < 0 || which >= MAX_PIO) {
        log_printf("%s: PIO %d does not exist (0-%d)\n", caller, which, MAX_PIO - 1);
        return nullptr;
    }
    return &pios[which];
}

char letter(int port) { return port ? 'B' : 'A'; }

// A in service hides everything else. B in service hides only its own next request, so a request
// from A still shows: A asking while B is served gives both bits together.
int combined_state(const pio_state &p)
{
    if (p.int_state[0] & Z80_DAISY_IEO)
        return Z80_DAISY_IEO;
    const int b = (p.int_state[1] & Z80_DAISY_IEO) ? Z80_DAISY_IEO : p.int_state[1];
    return b | p.int_state[0];
}

void report(const pio_state &p)
{
    if (p.intr)
        p.intr(combined_state(p));
}

void set_ready(pio_state &p, int port, int level)
{
    // The level is stored before the callback runs, so a callback that looks at the chip sees the
    // new one. The callback runs on each call, even when the level has not changed.
    p.rdy[port] = level;
    if (p.rdy_cb[port])
        p.rdy_cb[port](level);
}

// Whether the monitored input bits of a bit-mode port match: each is active
// at the chosen level; AND asks for all of them, OR for any.
bool bits_match(const pio_state &p, int port)
{
    const int control = p.enable[port];
    // With direction 0xf0 and mask 0xcf only 0x30 is monitored. If the active level is high and
    // the pins read 0x10, OR matches, but AND does not, because bit 5 is low.
    const int monitored = p.dir[port] & ~p.mask[port] & 0xff;
    const int pins = (control & PIO_INT_HIGH) ? p.in[port] : ~p.in[port];
    const int active = pins & monitored;
    // With no bit monitored, the comparison alone would be 0 == 0 and the AND would match for
    // good; the first test prevents that.
    if (control & PIO_INT_AND)
        return monitored != 0 && active == monitored;
    return active != 0;
}

// Works the request out anew from the present state instead of latching it: the request bit
// appears and disappears with its condition, while the in-service bit is left alone. Outside bit
// mode the condition is a low ready line. Call it after changing the mode, the ready line, the
// input or the interrupt control.
void check_irq(pio_state &p, int port)
{
    bool request = false;
    if (p.enable[port] & PIO_INT_ENABLE) {
        if (p.mode[port] == PIO_MODE3) {
            request = bits_match(p, port);
            // When A is bidirectional, its input side uses B's ready line, which pio_port_w lowers
            // as a byte arrives. B's request then announces that byte, whatever B's own pins say.
            if (port == 1 && p.mode[0] == PIO_MODE2 && p.rdy[1] == 0)
                request = true;
        } else {
            request = p.rdy[port] == 0;
        }
    }
    const int old = p.int_state[port];
    if (request)
        p.int_state[port] |= Z80_DAISY_INT;
    else
        p.int_state[port] &= ~Z80_DAISY_INT;
    // The daisy chain hears of a real change only, so repeated checks cost no callback.
    if (p.int_state[port] != old)
        report(p);
}

int bit_mode_value(const pio_state &p, int port)
{
    // With direction 0xf0, input 0xab and output 0xcd the result is 0xa0 | 0x0d = 0xad: inputs
    // come from the pins, outputs from the latch.
    return ((p.in[port] & p.dir[port]) | (p.out[port] & ~p.dir[port])) & 0xff;
}

// Acts in output mode alone; in the other modes the level is not even remembered. A rise from 0 to
// 1 means the board has taken the byte, so ready drops and, if enabled, an interrupt asks the CPU
// for the next one. Holding the level at 1 does nothing more.
void strobe(int which, int port, int level, const char *caller)
{
    pio_state *pp = chip(which, caller);
    if (!pp)
        return;
    pio_state &p = *pp;
    if (p.mode[port] != PIO_MODE0)
        return;
    level &= 1;
    if (level == 1 && p.strobe[port] != 1) {
        log_printf("PIO-%c positive strobe\n", letter(port));
        set_ready(p, port, 0);
        if (p.enable[port] & PIO_INT_ENABLE)
            p.int_state[port] |= Z80_DAISY_INT;
    }
    p.strobe[port] = level;
    report(p);
}

} // namespace

void pio_init(const pio_interface *intf)
{
    for (pio_state &p : pios)
        p = pio_state{};
    if (!intf || intf->num <= 0)
        return;
    if (intf->num > MAX_PIO)
        log_printf("PIO: %d chips asked for, %d exists; the others are left out\n", intf->num, MAX_PIO);
    pio_state &p = pios[0];
    p.intr = intf->intr[0];
    p.rdy_cb[0] = intf->rdyA;
    p.rdy_cb[1] = intf->rdyB;
    // Comes after the callbacks are filled in, because the reset already reports the ready lines
    // and the interrupt state through them.
    pio_reset(0);
}

void pio_reset(int which)
{
    pio_state *pp = chip(which, "pio_reset");
    if (!pp)
        return;
    pio_state &p = *pp;
    // The vectors and input latches keep their values over a reset. Interrupts stay off until a
    // control word enables them.
    for (int port = 0; port < 2; port++) {
        p.mask[port] = 0xff;
        p.enable[port] = 0;
        p.mode[port] = PIO_MODE1;
        p.dir[port] = 1;
        set_ready(p, port, 0);
        p.out[port] = 0;
        p.int_state[port] = 0;
        p.strobe[port] = 0;
    }
    report(p);
}

void pio_0_reset() { pio_reset(0); }

void pio_control_w(int which, int port, int data)
{
    pio_state *pp = chip(which, "pio_control_w");
    if (!pp)
        return;
    pio_state &p = *pp;
    port = port ? 1 : 0;
    data &= 0xff;
    const char c = letter(port);

    // The direction and mask words change which bits are monitored: the
    // request is checked again against them.
    if (p.mode[port] == PIO_MODE3_DIRECTION) {
        p.dir[port] = data;
        p.mode[port] = PIO_MODE3;
        check_irq(p, port);
        return;
    }
    // A control word with this bit promised a mask, so this byte is data and must be taken before
    // the decoding below; a mask of 0x07 would otherwise pass for an interrupt control word.
    if (p.enable[port] & PIO_INT_MASK) {
        p.mask[port] = data;
        p.enable[port] &= ~PIO_INT_MASK;
        log_printf("PIO-%c interrupt mask %02x\n", c, data);
        check_irq(p, port);
        return;
    }
    switch (data & 0x0f) {
    case 0x7:
        // Word 0xb7 stores 0xb0: enabled, active high, mask to follow. Until that mask arrives,
        // the zero set here leaves every input bit monitored.
        p.enable[port] = data & 0xf0;
        p.mask[port] = 0;
        log_printf("PIO-%c Controll %02x\n", c, data);
        break;
    case 0xf:
        p.mode[port] = data >> 6;
        // The top two bits give the mode, so 0xcf gives 3. Bit mode is parked under a separate
        // value until the next byte brings the direction.
        if (p.mode[port] == PIO_MODE3)
            p.mode[port] = PIO_MODE3_DIRECTION;
        log_printf("PIO-%c Mode %x\n", c, p.mode[port]);
        break;
    case 0x3:
        // Changes the enable bit alone: 0x83 switches interrupts on and 0x03 off, with the AND and
        // level choices kept.
        p.enable[port] = (p.enable[port] & ~PIO_INT_ENABLE) | (data & PIO_INT_ENABLE);
        log_printf("PIO-%c enable %02x\n", c, data & PIO_INT_ENABLE);
        break;
    default:
        // An even word is a vector; the command codes above are all odd, so the two cannot clash.
        if (!(data & 1)) {
            p.vector[port] = data;
            log_printf("PIO-%c vector %02x\n", c, data);
        } else {
            log_printf("PIO-%c illegal command %02x\n", c, data);
        }
        break;
    }
    check_irq(p, port);
}

int pio_control_r(int which, int port)
{
    if (!chip(which, "pio_control_r"))
        return 0;
    log_printf("PIO-%c controll read\n", letter(port ? 1 : 0));
    return 0;
}

// The byte is latched in every mode, but only the output and bidirectional modes raise ready. That
// also withdraws the port's request, which comes back when the board takes the byte and ready
// falls.
void pio_data_w(int which, int port, int data)
{
    pio_state *pp = chip(which, "pio_data_w");
    if (!pp)
        return;
    pio_state &p = *pp;
    port = port ? 1 : 0;
    p.out[port] = data & 0xff;
    switch (p.mode[port]) {
    case PIO_MODE0:
    case PIO_MODE2:
        set_ready(p, port, 1);
        check_irq(p, port);
        break;
    case PIO_MODE3_DIRECTION:
        log_printf("PIO-%c data write,bad mode\n", letter(port));
        break;
    default:
        break;
    }
}

int pio_data_r(int which, int port)
{
    pio_state *pp = chip(which, "pio_data_r");
    if (!pp)
        return 0;
    pio_state &p = *pp;
    port = port ? 1 : 0;
    switch (p.mode[port]) {
    case PIO_MODE0:
        return p.out[port];
    case PIO_MODE1:
        // Reading tells the board that there is room for another byte and ends the request which
        // pio_port_w raised by lowering ready.
        set_ready(p, port, 1);
        check_irq(p, port);
        return p.in[port];
    case PIO_MODE2:
        // The bidirectional port takes its input handshake on port B's lines.
        if (port == 1)
            log_printf("PIO-B mode 2 \n");
        // B's request follows the ready line just raised.
        set_ready(p, 1, 1);
        check_irq(p, port);
        // A read through port B has already checked B in the line above.
        if (port == 0)
            check_irq(p, 1);
        return p.in[port];
    case PIO_MODE3:
        return bit_mode_value(p, port);
    default:
        log_printf("PIO-%c data read,bad mode\n", letter(port));
        return 0;
    }
}

void pio_port_w(int which, int port, int data)
{
    pio_state *pp = chip(which, "pio_port_w");
    if (!pp)
        return;
    pio_state &p = *pp;
    port = port ? 1 : 0;
    // Latched in every mode, so a port switched later to input or bit mode finds the last byte the
    // board put there.
    p.in[port] = data & 0xff;
    switch (p.mode[port]) {
    case PIO_MODE0:
        log_printf("PIO-%c OUTPUT mode and data write\n", letter(port));
        break;
    case PIO_MODE1:
        set_ready(p, port, 0);
        check_irq(p, port);
        break;
    case PIO_MODE2:
        // The arriving byte lowers B's ready line, not A's, since A's own line belongs to the
        // output direction.
        set_ready(p, 1, 0);
        check_irq(p, 1);
        break;
    case PIO_MODE3:
        check_irq(p, port);
        break;
    default:
        break;
    }
}

int pio_port_r(int which, int port)
{
    pio_state *pp = chip(which, "pio_port_r");
    if (!pp)
        return 0;
    pio_state &p = *pp;
    port = port ? 1 : 0;
    switch (p.mode[port]) {
    case PIO_MODE1:
        log_printf("PIO-%c INPUT mode and data read\n", letter(port));
        return p.out[port];
    case PIO_MODE0:
    case PIO_MODE2:
        // The read itself is the handshake: it lowers ready and so asks the CPU for the next byte.
        // Reading just to look at the latch would disturb the transfer.
        set_ready(p, port, 0);
        check_irq(p, port);
        return p.out[port];
    case PIO_MODE3:
        return bit_mode_value(p, port);
    default:
        return p.out[port];
    }
}

void pio_strobe_a_w(int which, int level) { strobe(which, 0, level, "pio_strobe_a_w"); }
void pio_strobe_b_w(int which, int level) { strobe(which, 1, level, "pio_strobe_b_w"); }

int pio_irq_state(int which)
{
    const pio_state *p = chip(which, "pio_irq_state");
    return p ? combined_state(*p) : 0;
}

// Called when the CPU accepts the interrupt: marks the port in service and returns its vector,
// trying A before B. The request bit stays set beside the in-service bit, so a condition that
// still holds at the RETI shows again.
int pio_interrupt_entry(int which)
{
    pio_state *pp = chip(which, "pio_interrupt_entry");
    if (!pp)
        return 0;
    pio_state &p = *pp;
    int vector = p.vector[0];
    if (p.int_state[0] == Z80_DAISY_INT) {
        p.int_state[0] = Z80_DAISY_INT | Z80_DAISY_IEO;
    } else if (p.int_state[0] == 0) {
        if (p.int_state[1] == Z80_DAISY_INT) {
            p.int_state[1] = Z80_DAISY_INT | Z80_DAISY_IEO;
            vector = p.vector[1];
        } else {
            log_printf("PIO entry INT : non IRQ\n");
        }
    }
    report(p);
    return vector;
}

void pio_reti(int which)
{
    pio_state *pp = chip(which, "pio_reti");
    if (!pp)
        return;
    pio_state &p = *pp;
    // Ends one level for each RETI. If A interrupted B's handler, both are in service; A's ends
    // first and B's waits for the next RETI.
    if (p.int_state[0] & Z80_DAISY_IEO)
        p.int_state[0] &= ~Z80_DAISY_IEO;
    else
        p.int_state[1] &= ~Z80_DAISY_IEO;
    report(p);
}

void pio_0_w(offs_t offset, data8_t data)
{
    // Only bits 0 and 1 count, so the four registers repeat through a larger mapped range.
    if (offset & 1)
        pio_control_w(0, (offset >> 1) & 1, data);
    else
        pio_data_w(0, (offset >> 1) & 1, data);
}

data8_t pio_0_r(offs_t offset)
{
    return data8_t((offset & 1) ? pio_control_r(0, (offset >> 1) & 1) : pio_data_r(0, (offset >> 1) & 1));
}

void pio_0_port_a_w(offs_t, data8_t data) { pio_port_w(0, 0, data); }
void pio_0_port_b_w(offs_t, data8_t data) { pio_port_w(0, 1, data); }
data8_t pio_0_port_a_r(offs_t) { return data8_t(pio_port_r(0, 0)); }
data8_t pio_0_port_b_r(offs_t) { return data8_t(pio_port_r(0, 1)); }
