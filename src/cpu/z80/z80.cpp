// The Z80's row of the CPU interface table: state, reset, interrupts, the
// instruction boundary, the opcode-fetch window, contexts, registers, info.
#include "cpu/z80/z80_core.h"
#include "driver.h"
#include "state.h"

#include <cstdio>
#include <cstring>

int z80_ICount;

namespace z80 {

state Z80;

namespace {

int memory_set_op_base(offs_t address)
{
    cpu_setopbase_d8_a16(address);
    const int code = opcode_region_handler;
    return code >= int(mem_bank1) && code <= int(mem_ramrom) ? code : -1;
}

constexpr z80_memory_hooks memory_system_hooks = {
    cpu_readmem_d8_a16, cpu_writemem_d8_a16, cpu_readport_d8_a16, cpu_writeport_d8_a16,
    memory_set_op_base, 4,
};

// What serves the window, and the bases it was made for.
int win_served_by = -1;
const data8_t *win_opcode_base, *win_arg_base;

void update_dispatch_size()
{
    dispatch_size = Z80.service || win_lo > 0xffff ? 0 : win_span + 1;
    dispatch_end = dispatch_size ? win_lo + dispatch_size : 0;
}

void window_clear()
{
    win_lo = 0x10000;   // no 16-bit address lies inside
    win_span = 0;
    dispatch_size = dispatch_end = 0;
    win_served_by = -1;
    win_opcode_base = win_arg_base = nullptr;
}

// Interrupt acceptance costs (T-states): NMI; IM 0 with RST, CALL or JP on
// the bus; IM 1; IM 2.
constexpr int nmi_cycles = 11, im0_rst_cycles = 13, im0_call_cycles = 19, im0_jp_cycles = 12;
constexpr int im1_cycles = 13, im2_cycles = 19;

void interrupt_entry()
{
    if (Z80.halt)
        Z80.halt = 0;   // the PC already points past the HALT
    ++Z80.r;            // the acknowledge cycle refreshes like an opcode fetch
    if (Z80.after_ldair)
        Z80.af.b.l &= data8_t(~PF);   // accepted right after LD A,I/R: P/V reads 0
    Z80.q = 0;                        // the acknowledge writes no flags
}

void take_nmi()
{
    interrupt_entry();
    Z80.nmi_pending = 0;
    Z80.iff1 = 0;
    push(Z80.pc.w);
    Z80.pc.w = 0x0066;
    Z80.wz.w = Z80.pc.w;
    z80_ICount -= nmi_cycles;
}

// The vector of the first daisy-chain device that requests, or -1 when none
// does; -2 when a device before any request is in service. A device reports
// its request only when nothing of its own in service holds it, so a request
// comes before the device's in-service bit: that bit holds the devices after
// it, not a source of the same device above the one in service.
int daisy_acknowledge()
{
    for (const z80_daisy_chain *d = Z80.daisy; d->irq_param != -1; ++d) {
        const int st = d->irq_state(d->irq_param);
        if (st & Z80_DAISY_INT)
            return d->interrupt_entry(d->irq_param) & 0xff;
        if (st & Z80_DAISY_IEO)
            return -2;
    }
    return -1;
}

void take_irq()
{
    int vector = Z80.daisy ? daisy_acknowledge() : -1;
    if (vector == -2)
        return;   // wait for the device in service to see its RETI
    interrupt_entry();
    Z80.iff1 = Z80.iff2 = 0;
    if (vector == -1)
        vector = Z80.irq_cb ? Z80.irq_cb(0) : 0xff;

    if (Z80.im == 2) {
        push(Z80.pc.w);
        Z80.pc.w = rm16(offs_t((Z80.i << 8) | (vector & 0xff)));
        z80_ICount -= im2_cycles;
    } else if (Z80.im == 1) {
        push(Z80.pc.w);
        Z80.pc.w = 0x0038;
        z80_ICount -= im1_cycles;
    } else {
        // Mode 0 runs the instruction on the data bus: a CALL or JP given with
        // its address (0xCDnnnn, 0xC3nnnn), an RST, or any one-byte opcode.
        switch (vector & 0xff0000) {
        case 0xcd0000:
            push(Z80.pc.w);
            Z80.pc.w = std::uint16_t(vector);
            z80_ICount -= im0_call_cycles;
            break;
        case 0xc30000:
            Z80.pc.w = std::uint16_t(vector);
            z80_ICount -= im0_jp_cycles;
            break;
        default:
            if ((vector & 0xc7) == 0xc7) {
                push(Z80.pc.w);
                Z80.pc.w = std::uint16_t(vector & 0x38);
                z80_ICount -= im0_rst_cycles;
            } else {
                execute_bus_opcode(data8_t(vector));
            }
            break;
        }
    }
    Z80.wz.w = Z80.pc.w;
}

}  // namespace

z80_memory_hooks hooks = memory_system_hooks;
offs_t win_lo = 0x10000, win_span = 0, dispatch_size = 0, dispatch_end = 0;

void update_service()
{
    Z80.service = data8_t(Z80.nmi_pending | Z80.after_ei | Z80.after_ldair | Z80.halt |
                          ((Z80.irq_state != CLEAR_LINE) & Z80.iff1));
    update_dispatch_size();
}

bool service_boundary()
{
    if (Z80.nmi_pending)
        take_nmi();
    else if (Z80.after_ei)
        Z80.after_ei = 0;   // the instruction after EI runs first
    else if (Z80.irq_state != CLEAR_LINE && Z80.iff1)
        take_irq();
    Z80.after_ldair = 0;
    update_service();
    if (Z80.halt) {
        // Halted: NOPs until an interrupt, which only a line change between
        // slices can bring; the rest of the slice goes by at once.
        const int n = z80_ICount > 0 ? (z80_ICount + 3) / 4 : 0;
        Z80.r = data8_t(Z80.r + n);
        z80_ICount -= 4 * n;
        return false;
    }
    return true;
}

void rebase(offs_t address)
{
    address &= 0xffff;
    const offs_t block = offs_t(1) << hooks.op_block_bits;
    const offs_t lo = address & ~(block - 1) & 0xffff;
    const offs_t hi = lo + (block - 1) > 0xffff ? 0xffff : lo + (block - 1);
    const int served_by = hooks.set_op_base(address);
    if (served_by < 0) {
        window_clear();
        return;
    }
    // A block next to the window, served alike with the same bases, widens it.
    const bool same = served_by == win_served_by && opcode_base == win_opcode_base &&
                      opcode_arg_base == win_arg_base;
    const offs_t win_hi = win_lo + win_span;
    if (same && win_lo <= 0xffff && lo <= win_hi + 1 && hi + 1 >= win_lo) {
        const offs_t new_lo = lo < win_lo ? lo : win_lo;
        const offs_t new_hi = hi > win_hi ? hi : win_hi;
        win_lo = new_lo;
        win_span = new_hi - new_lo;
    } else {
        win_lo = lo;
        win_span = hi - lo;
        win_served_by = served_by;
        win_opcode_base = opcode_base;
        win_arg_base = opcode_arg_base;
    }
    // A re-base for another address than the PC's (the disassembler's, or the
    // fetch at 0xFFFF that wraps the PC to 0) may leave the PC below the window.
    if (Z80.pc.w < win_lo) {
        window_clear();
        return;
    }
    update_dispatch_size();
}

data8_t fetch_outside(offs_t address, bool opcode)
{
    address &= 0xffff;
    rebase(address);
    if (address - win_lo <= win_span)
        return opcode ? opcode_base[address] : opcode_arg_base[address];
    return rm(address);   // no host memory behind the address: read it from the bus
}

}  // namespace z80

using namespace z80;

void z80_set_memory_hooks(const z80_memory_hooks *h)
{
    hooks = h ? *h : memory_system_hooks;
    window_clear();
}

// ---------------------------------------------------------------------------
// Life cycle.

namespace {

// A loaded state may have another PC and other interrupt state. It is
// outside data: the flags the instruction boundary tests are made 0 or 1
// and the interrupt mode one of 0-2, as the register setters make them.
void z80_postload()
{
    for (data8_t *flag : {&Z80.iff1, &Z80.iff2, &Z80.halt, &Z80.after_ei, &Z80.after_ldair, &Z80.nmi_state,
                          &Z80.nmi_pending, &Z80.irq_state})
        *flag = *flag != 0;
    if (Z80.im > 2)
        Z80.im = 0;
    window_clear();
    update_service();
}

}  // namespace

void z80_init()
{
    const int cpu = cpu_get_active();
    const char *mod = "z80";
    const struct { const char *name; std::uint16_t *value; } words[] = {
        {"AF", &Z80.af.w}, {"BC", &Z80.bc.w}, {"DE", &Z80.de.w}, {"HL", &Z80.hl.w},
        {"IX", &Z80.ix.w}, {"IY", &Z80.iy.w}, {"PC", &Z80.pc.w}, {"SP", &Z80.sp.w},
        {"WZ", &Z80.wz.w}, {"AF2", &Z80.af2.w}, {"BC2", &Z80.bc2.w}, {"DE2", &Z80.de2.w},
        {"HL2", &Z80.hl2.w},
    };
    const struct { const char *name; data8_t *value; } bytes[] = {
        {"R", &Z80.r}, {"R2", &Z80.r2}, {"IFF1", &Z80.iff1}, {"IFF2", &Z80.iff2},
        {"HALT", &Z80.halt}, {"IM", &Z80.im}, {"I", &Z80.i}, {"after_ei", &Z80.after_ei},
        {"after_ldair", &Z80.after_ldair}, {"nmi_state", &Z80.nmi_state},
        {"nmi_pending", &Z80.nmi_pending}, {"irq_state", &Z80.irq_state},
    };
    for (const auto &w : words)
        state_register_u16(mod, cpu, w.name, w.value, 1);
    for (const auto &b : bytes)
        state_register_u8(mod, cpu, b.name, b.value, 1);
    state_register_u8(mod, cpu, "q", &Z80.q, 1);
    cpu_register_slot_function<z80_execute, z80_postload>(state_register_postload);
}

void z80_reset(void *param)
{
    const irq_callback cb = Z80.irq_cb;
    Z80 = state{};
    Z80.irq_cb = cb;
    Z80.af.w = Z80.sp.w = 0xffff;
    Z80.ix.w = Z80.iy.w = 0xffff;
    Z80.daisy = static_cast<const z80_daisy_chain *>(param);
    if (Z80.daisy)
        for (const z80_daisy_chain *d = Z80.daisy; d->irq_param != -1; ++d)
            if (d->reset)
                d->reset(d->irq_param);
    window_clear();
    update_service();
}

void z80_exit() {}

void z80_burn(int cycles)
{
    z80_ICount -= cycles;
}

// ---------------------------------------------------------------------------
// Contexts and cycle tables.

unsigned z80_get_context(void *dst)
{
    if (dst)
        std::memcpy(dst, &Z80, sizeof Z80);
    return sizeof Z80;
}

void z80_set_context(void *src)
{
    if (!src)
        return;
    std::memcpy(&Z80, src, sizeof Z80);
    window_clear();
    update_service();
}

const void *z80_get_cycle_table(int which)
{
    return which >= 0 && which < Z80_TABLE_COUNT ? cc[which] : nullptr;
}

void z80_set_cycle_table(int which, void *new_table)
{
    if (which >= 0 && which < Z80_TABLE_COUNT)
        cc[which] = new_table ? static_cast<const data8_t *>(new_table) : cc_default[which];
}

// ---------------------------------------------------------------------------
// Registers.

unsigned z80_get_pc() { return Z80.pc.w; }
void z80_set_pc(unsigned val)
{
    Z80.pc.w = std::uint16_t(val);
    window_clear();   // the new PC may lie below the window, even inside a slice
}
unsigned z80_get_sp() { return Z80.sp.w; }
void z80_set_sp(unsigned val) { Z80.sp.w = std::uint16_t(val); }

namespace {

unsigned reg_of(const state &s, int regnum)
{
    switch (regnum) {
    case REG_PC: case Z80_PC: return s.pc.w;
    case REG_SP: case Z80_SP: return s.sp.w;
    case Z80_AF: return s.af.w;
    case Z80_BC: return s.bc.w;
    case Z80_DE: return s.de.w;
    case Z80_HL: return s.hl.w;
    case Z80_IX: return s.ix.w;
    case Z80_IY: return s.iy.w;
    case Z80_AF2: return s.af2.w;
    case Z80_BC2: return s.bc2.w;
    case Z80_DE2: return s.de2.w;
    case Z80_HL2: return s.hl2.w;
    case Z80_WZ: return s.wz.w;
    case Z80_R: return (s.r & 0x7f) | (s.r2 & 0x80);
    case Z80_I: return s.i;
    case Z80_IM: return s.im;
    case Z80_IFF1: return s.iff1;
    case Z80_IFF2: return s.iff2;
    case Z80_HALT: return s.halt;
    case Z80_NMI_STATE: return s.nmi_state;
    case Z80_IRQ_STATE: return s.irq_state;
    case Z80_EI_DELAY: return s.after_ei;
    case Z80_Q: return s.q;
    case Z80_LD_A_IR: return s.after_ldair;
    case REG_PREVIOUSPC: return s.prvpc;
    default: return 0;
    }
}

}  // namespace

unsigned z80_get_reg(int regnum)
{
    if (regnum <= REG_SP_CONTENTS) {
        // The stack's words: REG_SP_CONTENTS the top one, the ones below it deeper.
        const unsigned a = Z80.sp.w + 2u * unsigned(REG_SP_CONTENTS - regnum);
        return a < 0xffff ? rm16(a) : 0;
    }
    return reg_of(Z80, regnum);
}

void z80_set_reg(int regnum, unsigned val)
{
    const auto w = std::uint16_t(val);
    const auto b = data8_t(val);
    if (regnum <= REG_SP_CONTENTS) {
        const unsigned a = Z80.sp.w + 2u * unsigned(REG_SP_CONTENTS - regnum);
        if (a < 0xffff)
            wm16(a, w);
        return;
    }
    switch (regnum) {
    case REG_PC: case Z80_PC: z80_set_pc(w); break;
    case REG_SP: case Z80_SP: Z80.sp.w = w; break;
    case Z80_AF: Z80.af.w = w; break;
    case Z80_BC: Z80.bc.w = w; break;
    case Z80_DE: Z80.de.w = w; break;
    case Z80_HL: Z80.hl.w = w; break;
    case Z80_IX: Z80.ix.w = w; break;
    case Z80_IY: Z80.iy.w = w; break;
    case Z80_AF2: Z80.af2.w = w; break;
    case Z80_BC2: Z80.bc2.w = w; break;
    case Z80_DE2: Z80.de2.w = w; break;
    case Z80_HL2: Z80.hl2.w = w; break;
    case Z80_WZ: Z80.wz.w = w; break;
    case Z80_R: Z80.r = Z80.r2 = b; break;
    case Z80_I: Z80.i = b; break;
    case Z80_IM: Z80.im = b > 2 ? 0 : b; break;
    case Z80_IFF1: Z80.iff1 = b & 1; break;
    case Z80_IFF2: Z80.iff2 = b & 1; break;
    case Z80_HALT: Z80.halt = b & 1; break;
    case Z80_NMI_STATE: z80_set_nmi_line(b); break;
    case Z80_IRQ_STATE: z80_set_irq_line(0, b); break;
    case Z80_EI_DELAY: Z80.after_ei = b & 1; break;
    case Z80_Q: Z80.q = b; break;
    case Z80_LD_A_IR: Z80.after_ldair = b & 1; break;
    default: break;
    }
    update_service();
}

// ---------------------------------------------------------------------------
// Interrupt lines.

void z80_set_nmi_line(int linestate)
{
    if (Z80.nmi_state == CLEAR_LINE && linestate != CLEAR_LINE)
        Z80.nmi_pending = 1;   // the NMI is taken on the rising edge
    Z80.nmi_state = data8_t(linestate != CLEAR_LINE);
    update_service();
}

void z80_set_irq_line(int irqline, int linestate)
{
    if (irqline != 0)
        return;
    Z80.irq_state = data8_t(linestate != CLEAR_LINE);
    update_service();
}

void z80_set_irq_callback(irq_callback callback)
{
    Z80.irq_cb = callback;
}

// ---------------------------------------------------------------------------
// Info and disassembly.

namespace {

const char *const reg_names[Z80_REG_COUNT] = {
    nullptr, "PC", "SP", "AF", "BC", "DE", "HL", "IX", "IY", "AF'", "BC'", "DE'", "HL'",
    "WZ", "R", "I", "IM", "IFF1", "IFF2", "HALT", "NMI", "IRQ", "EI", "Q", "LDAIR",
};

const data8_t reg_layout[] = {
    Z80_PC, Z80_SP, Z80_AF, Z80_BC, Z80_DE, Z80_HL, 255,
    Z80_IX, Z80_IY, Z80_AF2, Z80_BC2, Z80_DE2, Z80_HL2, 255,
    Z80_WZ, Z80_R, Z80_I, Z80_IM, Z80_IFF1, Z80_IFF2, 255,
    Z80_HALT, Z80_NMI_STATE, Z80_IRQ_STATE, Z80_EI_DELAY, 0,
};

// Registers (4 lines), disassembly, two memory windows, command line.
const data8_t win_layout[20] = {
    0, 0, 80, 4, 0, 5, 24, 17, 25, 5, 55, 8, 25, 14, 55, 8, 0, 23, 80, 1,
};

// Reads a byte of the program as the CPU would fetch it.
data8_t peek(offs_t a, bool opcode)
{
    a &= 0xffff;
    if (a - win_lo <= win_span)
        return opcode ? opcode_base[a] : opcode_arg_base[a];
    return fetch_outside(a, opcode);
}

}  // namespace

const char *z80_info(void *context, int regnum)
{
    static char buffer[8][48];
    static int which;
    const state &s = context ? *static_cast<const state *>(context) : Z80;
    char *out = buffer[which = (which + 1) % 8];

    if (regnum > CPU_INFO_REG && regnum < Z80_REG_COUNT) {
        const unsigned v = reg_of(s, regnum);
        const bool wide = regnum <= Z80_WZ;
        std::snprintf(out, sizeof buffer[0], wide ? "%s:%04X" : "%s:%02X", reg_names[regnum], v);
        return out;
    }
    switch (regnum) {
    case CPU_INFO_FLAGS: {
        const data8_t f = s.af.b.l;
        const char *names = "SZYHXPNC";
        for (int i = 0; i < 8; i++)
            out[i] = f & (0x80 >> i) ? names[i] : '.';
        out[8] = 0;
        return out;
    }
    case CPU_INFO_NAME: return "Z80";
    case CPU_INFO_FAMILY: return "Zilog Z80";
    case CPU_INFO_VERSION: return "1.0";
    case CPU_INFO_FILE: return "src/cpu/z80/z80.cpp";
    case CPU_INFO_CREDITS: return "Z80 interpreter of the Xobu team";
    case CPU_INFO_REG_LAYOUT: return reinterpret_cast<const char *>(reg_layout);
    case CPU_INFO_WIN_LAYOUT: return reinterpret_cast<const char *>(win_layout);
    default: return "";
    }
}

unsigned z80_dasm(char *buffer, unsigned pc)
{
    data8_t bytes[4];
    bytes[0] = peek(pc, true);
    const bool prefix = bytes[0] == 0xcb || bytes[0] == 0xdd || bytes[0] == 0xed || bytes[0] == 0xfd;
    bytes[1] = peek(pc + 1, prefix);
    bytes[2] = peek(pc + 2, false);
    bytes[3] = peek(pc + 3, false);
    return z80_disassemble(buffer, pc, bytes);
}

// ---------------------------------------------------------------------------
// The row.

constinit const cpu_interface z80_interface = {
    CPU_Z80,
    z80_init, z80_reset, z80_exit, z80_execute, z80_burn,
    z80_get_context, z80_set_context, z80_get_cycle_table, z80_set_cycle_table,
    z80_get_pc, z80_set_pc, z80_get_sp, z80_set_sp, z80_get_reg, z80_set_reg,
    z80_set_nmi_line, z80_set_irq_line, z80_set_irq_callback,
    nullptr,   // internal_interrupt
    z80_info, z80_dasm,
    1,         // num_irqs
    255,       // default_vector
    &z80_ICount,
    1.0,       // overclock
    Z80_IGNORE_INT, Z80_IRQ_INT, Z80_NMI_INT,
    8,         // databus_width
    cpu_readmem_d8_a16, cpu_writemem_d8_a16,
    nullptr, nullptr,   // internal_read, internal_write
    0,         // pgm_memory_base
    cpu_setopbase_d8_a16,
    0,         // address_shift
    16,        // address_bits
    CPU_IS_LE,
    1,         // align_unit
    4,         // max_inst_len
};
