// I/O ports and the interrupt flag of the PC, as the display and audio code
// program them. Accesses reach the VGA card model; port 0x80 (the POST port,
// read as a short delay) and the OPL ports 0x388-0x38B answer like an idle
// machine; any other port is logged once and reads 0xFF.
#pragma once
#include <cstdint>
#include <vector>

unsigned char inportb(unsigned short port);
void outportb(unsigned short port, unsigned char value);
// The low byte to `port`, the high byte to `port` + 1 (an index/data pair).
void outportw(unsigned short port, unsigned short value);

// Interrupts off and on: nothing to mask here, but both are recorded so
// tests can see which accesses happened inside the disabled span.
void disable();
void enable();

namespace pc {

// One recorded access, in program order.
struct port_event {
    enum kind_t : char { in = 'i', out = 'o', outw = 'w', cli = 'D', sti = 'E' } kind;
    unsigned short port;
    unsigned short value;  // the value read or written
    bool operator==(const port_event &) const = default;
};

// Recording is off by default (a running program polls the status port
// thousands of times a frame); tests switch it on and read the sequence.
void port_record(bool on);
const std::vector<port_event> &port_events();
void port_events_clear();

// Accesses to ports no device answers, since the program started.
long unhandled_port_accesses();

}  // namespace pc
