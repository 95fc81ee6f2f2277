// The 8255 PPI in mode 0: port reads through the board's handlers, output
// latches, the mode-set and bit set/reset control words.
#include "chips/ppi8255.h"

#include "osd_log.h"

// Accesses come in by chip number and register offset, and data goes out through the handlers of
// the interface given to ppi8255_init, which must run first. Each port has a latch and a mask of
// input bits; reads draw on these and the handlers, while writes to a latch or to the directions
// are passed on by send. Accesses to a chip or register that does not exist are logged and
// dropped, with reads giving 0.
ppi8255_state ppi8255[MAX_8255];

namespace {

const ppi8255_interface *intf;
int chips;   // how many records the interface configured

// What an output port shows: the latch on output bits, 1 on input bits.
int output_value(const ppi8255_state &p, int port)
{
    // Latch 0x5A with input mask 0x0F shows 0x5F.
    return ((p.latch[port] & ~p.io[port]) | (p.io[port] & 0xff)) & 0xff;
}

void send(int which, int port)
{
    void (*const handlers[3])(int, int) = {intf->portAwrite, intf->portBwrite, intf->portCwrite};
    if (handlers[port])
        handlers[port](which, output_value(ppi8255[which], port));
}

} // namespace

void ppi8255_init(const ppi8255_interface *i)
{
    intf = i;
    // With no interface the count stays 0, which keeps the accesses below from reaching the null
    // pointer.
    chips = 0;
    if (!i)
        return;
    chips = i->num < 0 ? 0 : i->num;
    if (chips > MAX_8255) {
        log_printf("8255: %d chips asked for, %d exist; the others are left out\n", chips, MAX_8255);
        chips = MAX_8255;
    }
    for (int n = 0; n < chips; n++) {
        ppi8255_state &p = ppi8255[n];
        p.groupA_mode = p.groupB_mode = 0;
        p.io[0] = p.io[1] = p.io[2] = 0xff;
        p.latch[0] = p.latch[1] = p.latch[2] = 0;
        p.control = 0x1b;
    }
}

int ppi8255_r(int which, int offset)
{
    if (which < 0 || which >= chips) {
        log_printf("Attempting to read an unmapped 8255 chip\n");
        return 0;
    }
    if (offset < 0 || offset > 3) {
        log_printf("Attempting to read an invalid 8255 register\n");
        return 0;
    }
    const ppi8255_state &p = ppi8255[which];
    switch (offset) {
    case 0:
    case 1: {
        if (p.io[offset] == 0)
            return p.latch[offset];
        int (*const read)(int) = offset == 0 ? intf->portAread : intf->portBread;
        if (read)
            return read(which) & 0xff;
        log_printf("8255 chip %d: Port %c is being read but has no handler", which, 'A' + offset);
        return 0;
    }
    case 2: {
        // Port C's halves can differ in direction, so the handler is asked regardless and its bits
        // are masked off where the port is an output.
        const int v = intf->portCread ? intf->portCread(which) : 0;
        return ((p.latch[2] & ~p.io[2]) | (p.io[2] & v)) & 0xff;
    }
    default:
        return 0xff;
    }
}

void ppi8255_w(int which, int offset, int data)
{
    if (which < 0 || which >= chips) {
        log_printf("Attempting to write an unmapped 8255 chip\n");
        return;
    }
    if (offset < 0 || offset > 3) {
        log_printf("Attempting to write an invalid 8255 register\n");
        return;
    }
    ppi8255_state &p = ppi8255[which];
    data &= 0xff;
    if (offset < 3) {
        p.latch[offset] = data;
        send(which, offset);
        return;
    }
    if (!(data & 0x80)) {
        // Bits 3-1 number the port C bit and bit 0 is its new value: 0x0D sets bit 6.
        const int bit = 1 << ((data >> 1) & 7);
        if (data & 1)
            p.latch[2] |= bit;
        else
            p.latch[2] &= ~bit;
        send(which, 2);
        return;
    }
    p.control = data;
    p.groupA_mode = (data >> 5) & 3;
    p.groupB_mode = (data >> 2) & 1;
    if (p.groupA_mode || p.groupB_mode)
        log_printf("8255 chip %d: Setting an unsupported mode!\n", which);
    p.io[0] = (data & 0x10) ? 0xff : 0;
    p.io[1] = (data & 0x02) ? 0xff : 0;
    p.io[2] = ((data & 0x08) ? 0xf0 : 0) | ((data & 0x01) ? 0x0f : 0);
    // A mode word clears the latches, so the loop below reports 0 on output bits and 1 on input
    // bits.
    p.latch[0] = p.latch[1] = p.latch[2] = 0;
    for (int port = 0; port < 3; port++)
        send(which, port);
}
