// The 6821 PIA: registers, control lines and the wired-OR interrupt outputs.
#include "chips/pia6821.h"

#include "osd_log.h"

#include <cstring>

// Register accesses and changes on the input lines meet in one array of chip records, and act at
// once through the callbacks of each chip's wiring. A port or control read polls the connected
// inputs before answering, and a port read clears that side's flags; a write stores latches and
// passes the output bits on. Line edges, port reads and control writes call update_interrupts,
// which reports a line when a chip's own output changes. Wiring survives pia_reset but not
// pia_unconfig.
pia6821_state pia[MAX_PIA];

namespace {

// A chip used before its configuration has nothing connected.
constexpr pia6821_interface no_connections{};

const pia6821_interface &wiring(const pia6821_state &p) { return p.intf ? *p.intf : no_connections; }

// The chip's record, or null (logged) for a number outside the array.
pia6821_state *chip(int which, const char *caller)
{
    if (which < 0 || which >= MAX_PIA) {
        log_printf("%s: PIA %d does not exist (0-%d)\n", caller, which, MAX_PIA - 1);
        return nullptr;
    }
    return &pia[which];
}

// Reports the level of the whole line behind one interrupt callback: 1 when
// any configured chip drives it with an asserted output.
void report_line(void (*out)(int))
{
    for (const pia6821_state &p : pia) {
        if (!p.intf)
            continue;
        // Chips whose wiring names the same function share one line, so an output that drops
        // leaves it at 1 while another chip still holds it. The caller stores the new line level
        // first, because this scan reads it.
        if ((p.intf->irq_a_out == out && p.irqa_line) || (p.intf->irq_b_out == out && p.irqb_line)) {
            out(1);
            return;
        }
    }
    out(0);
}

void update_interrupts(pia6821_state &p)
{
    const pia6821_interface &i = wiring(p);
    // Control bits 0 and 3 enable the C1 and C2 flags. A flag set while disabled stays pending and
    // raises the output once its enable bit is written.
    int level = ((p.irqa1 && (p.cra & 0x01)) || (p.irqa2 && (p.cra & 0x08))) ? 1 : 0;
    if (level != p.irqa_line) {
        p.irqa_line = level;
        if (i.irq_a_out)
            report_line(i.irq_a_out);
    }
    level = ((p.irqb1 && (p.crb & 0x01)) || (p.irqb2 && (p.crb & 0x08))) ? 1 : 0;
    if (level != p.irqb_line) {
        p.irqb_line = level;
        if (i.irq_b_out)
            report_line(i.irq_b_out);
    }
}

// Drives a C2 output to level, calling its callback only on a change.
void set_c2(data8_t &output, void (*out)(int, int), int level)
{
    if (output != level && out)
        out(0, level);
    output = level;
}

// The handshake or pulse strobe of C2 at a data access (control bits 5-4 = 10).
void strobe_c2(data8_t control, data8_t &output, void (*out)(int, int))
{
    if ((control & 0x30) != 0x20)
        return;
    if (output == 1 && out)
        out(0, 0);
    output = 0;
    // With bit 3 set C2 returns high at once (pulse); with it clear C2 stays low until set_c1 sees
    // the active edge (handshake).
    if (control & 0x08) {
        if (out)
            out(0, 1);
        output = 1;
    }
}

int translate(const pia6821_state &p, int offset)
{
    // Offset 1 is CRA in the normal order but port B in the alternate one, where it maps to 2. The
    // mask repeats the four registers, so offset 6 acts as 2.
    static constexpr int alternate[4] = {0, 2, 1, 3};
    offset &= 3;
    return (p.addressing & PIA_ALTERNATE_ORDERING) ? alternate[offset] : offset;
}

void write_ddr(data8_t &ddr, data8_t output, void (*out)(int, int), int data)
{
    if (data == ddr)
        return;
    ddr = data;
    // Bits that have just become outputs show the latched value: latch 0xF0 with a new direction
    // of 0x3C sends 0x30. With no output bits nothing is sent.
    if (out && data != 0)
        out(0, output & data);
}

void write_control(pia6821_state &p, data8_t &control, data8_t &c2_output, void (*c2_out)(int, int), int data)
{
    // Bits 7 and 6 are the interrupt flags, which a read merges in and a write cannot change.
    data &= 0x3f;
    // Any output mode of C2 takes its level from bit 3 here, so 0x38 drives it to 1 and 0x30 to 0.
    if (data & 0x20)
        set_c2(c2_output, c2_out, (data >> 3) & 1);
    // Stored before the interrupt check, since the new enable bits may release or mask a pending
    // flag.
    control = data;
    update_interrupts(p);
}

void set_c1(pia6821_state &p, data8_t control, data8_t &level, data8_t &flag, data8_t &c2_output,
            void (*c2_out)(int, int), int input)
{
    const int v = input ? 1 : 0;
    if (v != level) {
        // Bit 1 picks the active edge: set for rising, clear for falling. The flag latches even if
        // its interrupt is disabled.
        const bool active = (v == 1) == ((control & 0x02) != 0);
        if (active) {
            flag = 1;
            update_interrupts(p);
            if ((control & 0x38) == 0x20)
                set_c2(c2_output, c2_out, 1);
        }
    }
    level = v;
}

void set_c2_input(pia6821_state &p, data8_t control, data8_t &level, data8_t &flag, int input)
{
    const int v = input ? 1 : 0;
    // While C2 is an output its input level is just recorded, without setting the flag.
    if (!(control & 0x20) && v != level) {
        const bool active = (v == 1) == ((control & 0x10) != 0);
        if (active) {
            flag = 1;
            update_interrupts(p);
        }
    }
    level = v;
}

} // namespace

void pia_unconfig() { std::memset(pia, 0, sizeof(pia)); }

// Keeps the pointer, not a copy, so the wiring must outlive its use; the registers are left as
// they are.
void pia_config(int which, int addressing, const pia6821_interface *intf)
{
    if (which < 0 || which >= MAX_PIA)
        return;
    pia[which].intf = intf;
    pia[which].addressing = addressing;
}

void pia_reset()
{
    for (pia6821_state &p : pia) {
        const pia6821_interface *intf = p.intf;
        const data8_t addressing = p.addressing;
        p = pia6821_state{};
        p.intf = intf;
        p.addressing = addressing;
    }
}

int pia_read(int which, int offset)
{
    pia6821_state *pp = chip(which, "pia_read");
    if (!pp)
        return 0;
    pia6821_state &p = *pp;
    const pia6821_interface &i = wiring(p);
    switch (translate(p, offset)) {
    case 0:
        // Control bit 2 picks the data port; while it is clear the same address reaches the
        // direction register, and reading that clears no flags.
        if (!(p.cra & 0x04))
            return p.ddra;
        if (i.port_a_in)
            p.input_a = i.port_a_in(0);
        {
            // Output bits read back the latch and input bits the pins: direction 0xF0, latch 0xA5
            // and input 0x3C give 0xAC. The value is taken before the interrupt and strobe
            // callbacks run, so they cannot alter it.
            const int value = (p.output_a & p.ddra) | (p.input_a & ~p.ddra);
            p.irqa1 = p.irqa2 = 0;
            update_interrupts(p);
            strobe_c2(p.cra, p.ca2_output, i.ca2_out);
            return value & 0xff;
        }
    case 1:
        // Polling the lines first lets an edge since the last poll show in the flags of this very
        // read.
        if (i.ca1_in)
            pia_set_input_ca1(which, i.ca1_in(0) & 0xff);
        if (i.ca2_in)
            pia_set_input_ca2(which, i.ca2_in(0) & 0xff);
        return p.cra | (p.irqa1 ? 0x80 : 0) | ((p.irqa2 && !(p.cra & 0x20)) ? 0x40 : 0);
    case 2:
        if (!(p.crb & 0x04))
            return p.ddrb;
        if (i.port_b_in)
            p.input_b = i.port_b_in(0);
        {
            const int value = (p.output_b & p.ddrb) | (p.input_b & ~p.ddrb);
            p.irqb1 = p.irqb2 = 0;
            update_interrupts(p);
            return value & 0xff;
        }
    default:
        if (i.cb1_in)
            pia_set_input_cb1(which, i.cb1_in(0) & 0xff);
        if (i.cb2_in)
            pia_set_input_cb2(which, i.cb2_in(0) & 0xff);
        return p.crb | (p.irqb1 ? 0x80 : 0) | ((p.irqb2 && !(p.crb & 0x20)) ? 0x40 : 0);
    }
}

void pia_write(int which, int offset, int data)
{
    pia6821_state *pp = chip(which, "pia_write");
    if (!pp)
        return;
    pia6821_state &p = *pp;
    const pia6821_interface &i = wiring(p);
    data &= 0xff;
    switch (translate(p, offset)) {
    case 0:
        if (!(p.cra & 0x04)) {
            write_ddr(p.ddra, p.output_a, i.port_a_out, data);
            break;
        }
        p.output_a = data;
        // With all bits set as inputs the latch is still stored, and write_ddr sends it when bits
        // become outputs.
        if (i.port_a_out && p.ddra)
            i.port_a_out(0, data & p.ddra);
        break;
    case 1:
        write_control(p, p.cra, p.ca2_output, i.ca2_out, data);
        break;
    case 2:
        if (!(p.crb & 0x04)) {
            write_ddr(p.ddrb, p.output_b, i.port_b_out, data);
            break;
        }
        p.output_b = data;
        if (i.port_b_out && p.ddrb)
            i.port_b_out(0, data & p.ddrb);
        // After the data, so that a device strobed by CB2 already has the byte.
        strobe_c2(p.crb, p.cb2_output, i.cb2_out);
        break;
    default:
        write_control(p, p.crb, p.cb2_output, i.cb2_out, data);
        break;
    }
}

void pia_set_input_a(int which, int data)
{
    if (pia6821_state *p = chip(which, "pia_set_input_a"))
        p->input_a = data;
}

void pia_set_input_b(int which, int data)
{
    if (pia6821_state *p = chip(which, "pia_set_input_b"))
        p->input_b = data;
}

void pia_set_input_ca1(int which, int level)
{
    if (pia6821_state *p = chip(which, "pia_set_input_ca1"))
        set_c1(*p, p->cra, p->ca1_level, p->irqa1, p->ca2_output, wiring(*p).ca2_out, level);
}

void pia_set_input_cb1(int which, int level)
{
    if (pia6821_state *p = chip(which, "pia_set_input_cb1"))
        set_c1(*p, p->crb, p->cb1_level, p->irqb1, p->cb2_output, wiring(*p).cb2_out, level);
}

void pia_set_input_ca2(int which, int level)
{
    if (pia6821_state *p = chip(which, "pia_set_input_ca2"))
        set_c2_input(*p, p->cra, p->ca2_level, p->irqa2, level);
}

void pia_set_input_cb2(int which, int level)
{
    if (pia6821_state *p = chip(which, "pia_set_input_cb2"))
        set_c2_input(*p, p->crb, p->cb2_level, p->irqb2, level);
}

namespace pia_handlers {

data8_t port_level(int which, int field)
{
    const pia6821_state *p = chip(which, "pia port handler");
    if (!p)
        return 0;
    switch (field) {
    case IN_A: return p->input_a;
    case IN_B: return p->input_b;
    case CA1: return p->ca1_level;
    case CA2: return p->ca2_level;
    case CB1: return p->cb1_level;
    default: return p->cb2_level;
    }
}

void set_port(int which, int side, int data)
{
    if (side == 0)
        pia_set_input_a(which, data & 0xff);
    else
        pia_set_input_b(which, data & 0xff);
}

} // namespace pia_handlers
