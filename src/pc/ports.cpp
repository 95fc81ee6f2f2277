/*
 * Routes byte accesses to the VGA model, the POST port or the OPL range, and counts whatever is
 * left as unhandled. The public port calls wrap this routing and add an event to a shared list
 * while recording is on. Interrupt calls only leave events, which mark where they fall among the
 * accesses.
 */
#include "pc/ports.h"

#include "osd_log.h"
#include "pc/vga.h"

#include <bitset>

namespace pc {

static bool recording = false;
static std::vector<port_event> events;
static long unhandled = 0;
static std::bitset<65536> logged;

void port_record(bool on) { recording = on; }
const std::vector<port_event> &port_events() { return events; }
void port_events_clear() { events.clear(); }
long unhandled_port_accesses() { return unhandled; }

static void record(port_event::kind_t kind, unsigned short port, unsigned short value)
{
    if (recording)
        events.push_back({kind, port, value});
}

static void no_device(unsigned short port)
{
    // Counts each access, while the bit set limits the log to one line per port, so a polling loop
    // can't flood it.
    unhandled++;
    if (!logged[port]) {
        logged[port] = true;
        log_printf("pc: no device at port 0x%04x\n", port);
    }
}

static bool opl_port(unsigned short port) { return port >= 0x388 && port <= 0x38B; }

static unsigned char read_port(unsigned short port)
{
    if (vga_handles_port(port))
        return vga_port_read(port);
    if (port == 0x80)
        return 0xFF;
    if (opl_port(port))
        return 0x00;  // status: no timer has expired
    no_device(port);
    return 0xFF;
}

static void write_port(unsigned short port, unsigned char value)
{
    if (vga_handles_port(port))
        vga_port_write(port, value);
    else if (!opl_port(port) && port != 0x80)
        no_device(port);
}

}  // namespace pc

unsigned char inportb(unsigned short port)
{
    // The read has to come first, since the event stores the value it returned.
    unsigned char v = pc::read_port(port);
    pc::record(pc::port_event::in, port, v);
    return v;
}

void outportb(unsigned short port, unsigned char value)
{
    pc::record(pc::port_event::out, port, value);
    pc::write_port(port, value);
}

void outportw(unsigned short port, unsigned short value)
{
    // One event covers both bytes: 0x0C11 to port 0x3D4 is recorded once, then written as 0x11 to
    // 0x3D4 and 0x0C to 0x3D5. The index must go first so that the data byte reaches the register
    // it selects.
    pc::record(pc::port_event::outw, port, value);
    pc::write_port(port, value & 0xFF);
    pc::write_port(port + 1, value >> 8);
}

void disable() { pc::record(pc::port_event::cli, 0, 0); }
void enable() { pc::record(pc::port_event::sti, 0, 0); }
