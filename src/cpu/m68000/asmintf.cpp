// The interface glue of the 68000 core: its row of the CPU interface table,
// reset, execute, contexts, registers, interrupt lines, information texts,
// the memory interface and the save-state entries.
#include "cpu/m68000/m68kcpu.h"
#include "osd_log.h"
#include "state.h"
#include "xobu.h"

#include <cstdio>
#include <cstring>

using namespace m68k;

bool m68000_log_change_pc = false;

const m68k_memory_interface m68000_default_memory_interface = {
    0,
    cpu_readmem_d16be_a24,
    cpu_readmem_d16be_a24_word,
    m68000_read_long,
    cpu_writemem_d16be_a24,
    cpu_writemem_d16be_a24_word,
    m68000_write_long,
    m68000_change_pc,
    cpu_readmem_d16be_a24,
    cpu_readmem_d16be_a24_word,
    m68000_read_long,
    cpu_readmem_d16be_a24_word,
    m68000_read_long,
};

m68k_memory_interface m68k_memory_intf = m68000_default_memory_interface;

namespace {

// Slots 8-12 keep an installed routine through the next reset.
bool kept_override[5];

// Placeholders of the save-state layout shared with the other 68000 core.
std::uint32_t placeholder_msp, placeholder_cacr, placeholder_caar;
std::uint32_t placeholder_pref_addr, placeholder_pref_data;
int placeholder_stopped, halted_state;

// Takes a pending interrupt at once when the core is not running; a line
// written from inside the run (a memory handler) only records its level.
void take_pending()
{
    if (is_running() || R.halted) return;
    m68000_icount = -1;
    m68000_run();
}

void set_level(int level)
{
    R.irq_level = (R.irq_level & M68K_STOPPED) | std::uint32_t(level & 7);
    take_pending();
}

}   // namespace

// ---------------------------------------------------------------------------

constinit const cpu_interface m68000_interface = {
    2,
    m68000_init, m68000_reset, m68000_exit, m68000_execute,
    nullptr,
    m68000_get_context, m68000_set_context,
    nullptr, nullptr,
    m68000_get_pc, m68000_set_pc, m68000_get_sp, m68000_set_sp,
    m68000_get_reg, m68000_set_reg,
    m68000_set_nmi_line, m68000_set_irq_line, m68000_set_irq_callback,
    nullptr,
    m68000_info, m68000_dasm,
    8, -1, &m68000_icount, 1.0,
    0, -1, -1,
    16,
    cpu_readmem_d16be_a24, cpu_writemem_d16be_a24,
    nullptr, nullptr,
    0,
    cpu_setopbase_d16_a24,
    0, 24, CPU_IS_BE, 2, 10,
};

void m68000_init()
{
    m68000_register_state("m68000");
}

void m68000_reset(void *)
{
    m68k_memory_interface &active = m68k_memory_intf;
    const m68k_memory_interface &def = m68000_default_memory_interface;
    m68k_memory_interface kept = active;
    active = def;
    if (kept_override[0]) active.read8pc = kept.read8pc;
    if (kept_override[1]) active.read16pc = kept.read16pc;
    if (kept_override[2]) active.read32pc = kept.read32pc;
    if (kept_override[3]) active.read16d = kept.read16d;
    if (kept_override[4]) active.read32d = kept.read32d;
    for (bool &k : kept_override) k = false;

    R = m68000_context{};
    R.sr_high = 0x27;
    if (opcode_base) {
        std::uint32_t sp = load16(opcode_base) << 16 | load16(opcode_base + 2);
        std::uint32_t pc = load16(opcode_base + 4) << 16 | load16(opcode_base + 6);
        R.isp = sp;
        A7() = sp;
        R.pc = pc & address_bits_mask;
    }
    m68000_build_jump_table();
    R.memory = active;
    op_base = nullptr;   // the next run asks for the opcode window afresh
}

void m68000_exit() {}

int m68000_execute(int cycles)
{
    if (R.halted) return cycles;
    if (R.irq_level & M68K_STOPPED) {
        // Stopped: only an interrupt the mask lets through ends the wait.
        std::uint32_t level = R.irq_level & 7;
        if (level != 7 && level <= (R.sr_high & 7)) return cycles;
    }
    m68000_icount = cycles;
    m68000_run();
    return cycles - m68000_icount;
}

unsigned m68000_get_context(void *dst)
{
    if (dst) std::memcpy(dst, &R, sizeof R);
    return sizeof R;
}

void m68000_set_context(void *src)
{
    if (!src) return;
    std::memcpy(&R, src, sizeof R);
    m68k_memory_intf = R.memory;
    op_base = nullptr;
}

unsigned m68000_get_pc() { return R.pc; }
void m68000_set_pc(unsigned pc) { move_pc(pc); }
unsigned m68000_get_sp() { return R.isp; }
void m68000_set_sp(unsigned sp) { R.isp = sp; }

unsigned m68000_get_reg(int regnum)
{
    switch (regnum) {
    case M68K_PC: return R.pc;
    case M68K_ISP: return R.isp;
    case M68K_USP: return R.usp;
    case M68K_SR: return m68000_get_sr();
    case M68K_VBR: return R.vbr;
    case M68K_SFC: return R.sfc;
    case M68K_DFC: return R.dfc;
    case -1: return R.previous_pc;
    default: break;
    }
    if (regnum >= M68K_D0 && regnum <= M68K_A7) return R.r[regnum - M68K_D0];
    if (regnum <= -2) {
        std::uint32_t a = R.isp + 4 * std::uint32_t(-2 - regnum);
        if (a <= 0xfffffc) return m68k_memory_intf.read32(a);
    }
    return 0;
}

void m68000_set_reg(int regnum, unsigned value)
{
    switch (regnum) {
    case M68K_PC: move_pc(value); return;
    case M68K_ISP: R.isp = value; return;
    case M68K_USP: R.usp = value; return;
    case M68K_SR:
        R.sr_word = std::uint16_t(value);
        R.sr_high = (value >> 8) & 0xff;
        m68000_set_ccr(value);
        return;
    case M68K_VBR: R.vbr = value; return;
    case M68K_SFC: R.sfc = value; return;
    case M68K_DFC: R.dfc = value; return;
    case -1: R.previous_pc = value; return;
    default: break;
    }
    if (regnum >= M68K_D0 && regnum <= M68K_A7) {
        R.r[regnum - M68K_D0] = value;
    } else if (regnum <= -2) {
        std::uint32_t a = R.isp + 4 * std::uint32_t(-2 - regnum);
        if (a <= 0xfffffc) m68k_memory_intf.write32(a, value);
    }
}

void m68000_set_nmi_line(int state)
{
    if (state == CLEAR_LINE) {
        R.irq_level &= M68K_STOPPED;
        return;
    }
    set_level(7);
}

void m68000_set_irq_line(int irqline, int state)
{
    if (state == CLEAR_LINE) {
        R.irq_level &= M68K_STOPPED;
        return;
    }
    set_level(irqline);
}

void m68000_set_irq_callback(irq_callback callback) { R.irq_callback_fn = callback; }
void m68000_set_interrupt(int level) { set_level(level); }
void m68000_clear_interrupt() { R.irq_level &= M68K_STOPPED; }
void m68000_set_reset_callback(void (*callback)()) { R.reset_callback = callback; }

// ---------------------------------------------------------------------------

const char *m68000_info(void *context, int regnum)
{
    static char buffers[32][48];
    static int which = 0;
    static const char reg_layout[] = {1, 3, char(255), 6, 4, char(255),
                                      14, 22, char(255), 15, 23, char(255), 16, 24, char(255),
                                      17, 25, char(255), 18, 26, char(255), 19, 27, char(255),
                                      20, 28, char(255), 21, 29, 0};
    static const char win_layout[] = {48, 0, 32, 13, 0, 0, 47, 13, 0, 14, 47, 8, 48, 14, 32, 8, 0, 23, 80, 1};

    const m68000_context &c = context ? *static_cast<const m68000_context *>(context) : R;
    char *buffer = buffers[which];
    which = (which + 1) % 32;
    std::memset(buffer, 0, sizeof buffers[0]);
    switch (regnum) {
    case M68K_PC: std::snprintf(buffer, 48, "PC:%06X", c.pc); break;
    case M68K_ISP: std::snprintf(buffer, 48, "ISP:%08X", c.isp); break;
    case M68K_USP: std::snprintf(buffer, 48, "USP:%08X", c.usp); break;
    case M68K_SR: std::snprintf(buffer, 48, "SR:%08X", pack_sr(c)); break;
    case M68K_VBR: std::snprintf(buffer, 48, "VBR:%08X", c.vbr); break;
    case M68K_SFC: std::snprintf(buffer, 48, "SFC:%08X", c.sfc); break;
    case M68K_DFC: std::snprintf(buffer, 48, "DFC:%08X", c.dfc); break;
    case CPU_INFO_FLAGS: {
        static const char names[] = "T?S??III???XNZVC";
        std::uint32_t sr = pack_sr(c);
        for (int i = 0; i < 16; i++)
            buffer[i] = (sr >> (15 - i)) & 1 ? names[i] : '.';
        break;
    }
    case CPU_INFO_NAME: return "68000";
    case CPU_INFO_FAMILY: return "Motorola 68K";
    case CPU_INFO_VERSION: return "0.16";
    case CPU_INFO_FILE: return "src/cpu/m68000/asmintf";
    case CPU_INFO_CREDITS: return "Generated 68000 core of the Xobu developers";
    case CPU_INFO_REG_LAYOUT: return reg_layout;
    case CPU_INFO_WIN_LAYOUT: return win_layout;
    default:
        if (regnum >= M68K_D0 && regnum <= M68K_A7) {
            int n = regnum - M68K_D0;
            std::snprintf(buffer, 48, "%c%d:%08X", n < 8 ? 'D' : 'A', n & 7, c.r[n]);
        }
        break;
    }
    return buffer;
}

unsigned m68000_dasm(char *buffer, unsigned pc)
{
    std::uint32_t a = pc & address_mask;
    rebase(a);
    std::snprintf(buffer, 8, "$%04X", unsigned(read_opcode_word(a)));
    return 2;
}

void m68000_install_pcrel_read_handler(int slot, data8_t (*routine)(offs_t))
{
    if (slot != 8) return;
    m68k_memory_intf.read8pc = routine;
    kept_override[0] = true;
}

void m68000_install_pcrel_read_handler(int slot, data16_t (*routine)(offs_t))
{
    if (slot == 9) m68k_memory_intf.read16pc = routine;
    else if (slot == 11) m68k_memory_intf.read16d = routine;
    else return;
    kept_override[slot - 8] = true;
}

void m68000_install_pcrel_read_handler(int slot, data32_t (*routine)(offs_t))
{
    if (slot == 10) m68k_memory_intf.read32pc = routine;
    else if (slot == 12) m68k_memory_intf.read32d = routine;
    else return;
    kept_override[slot - 8] = true;
}

data32_t m68000_read_long(offs_t address)
{
    return data32_t(cpu_readmem_d16be_a24_word(address)) << 16 | cpu_readmem_d16be_a24_word(address + 2);
}

void m68000_write_long(offs_t address, data32_t value)
{
    cpu_writemem_d16be_a24_word(address, data16_t(value >> 16));
    cpu_writemem_d16be_a24_word(address + 2, data16_t(value));
}

void m68000_change_pc(offs_t address)
{
    if (m68000_log_change_pc) log_printf("Change PC - %6.6x\n", unsigned(address));
    if (active_read_table && active_read_table[(address & address_mask) >> 11] != opcode_region_handler)
        cpu_setopbase_d16_a24(address);
}

// ---------------------------------------------------------------------------
// The opcode window on the memory system: the run of addresses around pc
// whose read-table codes reach the same host memory, codes 25-27 the CPU's
// region and a bank code its bank. The 68000's table has 8,192 level-1
// entries of 2 KB; an entry of 192 or more names a subtable of 1,024 words.

namespace {

constexpr offs_t page_units = 1024;      // words of a level-1 entry
constexpr offs_t level1_entries = 8192;

int code_at(const data8_t *table, offs_t unit)
{
    data8_t e = table[unit / page_units];
    if (e >= 192) e = table[level1_entries + offs_t(e - 192) * page_units + unit % page_units];
    return e;
}

// The host memory a code reaches: 25 for the region, the bank, or 0 for I/O.
int memory_of(int code)
{
    if (code >= int(mem_ram) && code <= int(mem_ramrom)) return mem_ram;
    if (code >= int(mem_bank1) && code <= int(mem_bank24)) return code;
    return 0;
}

// The length of the active CPU's region, 0 when it has none.
std::size_t region_length()
{
    for (const memory_region_slot &slot : Machine->regions)
        if (slot.type == REGION_CPU1 + std::uint32_t(cpu_get_active())) return slot.length;
    return 0;
}

}   // namespace

bool m68k::memory_window(offs_t pc, offs_t *start, offs_t *end)
{
    const data8_t *table = active_read_table;
    *start = pc;
    *end = pc + 1;
    if (!table) return false;
    const offs_t last = (address_mask >> 1);
    offs_t unit = pc >> 1;
    const int kind = memory_of(code_at(table, unit));
    auto same = [&](offs_t u) { return memory_of(code_at(table, u)) == kind; };
    offs_t lo = unit, hi = unit;
    for (;;) {   // down to the first unit of the run
        if (table[lo / page_units] < 192) lo -= lo % page_units;
        else while (lo % page_units && same(lo - 1)) lo--;
        if (lo % page_units || lo == 0 || !same(lo - 1)) break;
        lo--;
    }
    for (;;) {   // up to the last
        if (table[hi / page_units] < 192) hi += page_units - 1 - hi % page_units;
        else while (hi % page_units != page_units - 1 && same(hi + 1)) hi++;
        if (hi % page_units != page_units - 1 || hi == last || !same(hi + 1)) break;
        hi++;
    }
    *start = lo * 2;
    *end = hi * 2 + 1;
    if (!kind) return false;
    // The base serves the memory change-PC last based it on: a PC that moved
    // elsewhere without a jump (set from outside) reads through the word read
    // until its next jump re-bases.
    if (kind != memory_of(opcode_region_handler)) return false;
    // An opcode copy (a decrypted program) covers the region only; code in
    // banks is fetched from the memory itself.
    if (opcode_base != opcode_arg_base && kind != mem_ram) return false;
    if (kind == mem_ram) {
        // Bounded by the bytes really behind it: the region's for the
        // operands, and for the opcodes those the copy holds past its offset
        // when it lies inside the region (the CPS2 copy is its upper half).
        std::size_t length = region_length();
        const std::uintptr_t region = std::uintptr_t(bank_base[mem_ram]);
        const std::uintptr_t copy_offset = std::uintptr_t(opcode_base) - region;
        if (region && copy_offset < length) length -= copy_offset;
        // Past them the run is fetched through the accessors.
        if (std::size_t(pc) + 1 >= length) {
            if (*start < length) *start = offs_t(length);
            return false;
        }
        if (*end >= length) *end = offs_t(length - 1);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Save state.

const m68000_state_item *m68000_state_items(int *count)
{
    static const m68000_state_item items[] = {
        {"D", STATE_TYPE_U32, &R.r[0], 8},
        {"A", STATE_TYPE_U32, &R.r[8], 8},
        {"PPC", STATE_TYPE_U32, &R.previous_pc, 1},
        {"PC", STATE_TYPE_U32, &R.pc, 1},
        {"USP", STATE_TYPE_U32, &R.usp, 1},
        {"ISP", STATE_TYPE_U32, &R.isp, 1},
        {"MSP", STATE_TYPE_U32, &placeholder_msp, 1},
        {"VBR", STATE_TYPE_U32, &R.vbr, 1},
        {"SFC", STATE_TYPE_U32, &R.sfc, 1},
        {"DFC", STATE_TYPE_U32, &R.dfc, 1},
        {"CACR", STATE_TYPE_U32, &placeholder_cacr, 1},
        {"CAAR", STATE_TYPE_U32, &placeholder_caar, 1},
        {"SR", STATE_TYPE_U16, &R.sr_word, 1},
        {"INT_LEVEL", STATE_TYPE_U32, &R.irq_level, 1},
        {"INT_CYCLES", STATE_TYPE_U32, &m68000_icount, 1},
        {"STOPPED", STATE_TYPE_INT, &placeholder_stopped, 1},
        {"HALTED", STATE_TYPE_INT, &halted_state, 1},
        {"PREF_ADDR", STATE_TYPE_U32, &placeholder_pref_addr, 1},
        {"PREF_DATA", STATE_TYPE_U32, &placeholder_pref_data, 1},
    };
    *count = int(sizeof items / sizeof items[0]);
    return items;
}

void m68000_register_state(const char *module)
{
    int count;
    const m68000_state_item *items = m68000_state_items(&count);
    int cpu = cpu_get_active();
    for (int i = 0; i < count; i++)
        state_register_entry(module, cpu, items[i].name, items[i].type, items[i].data, items[i].count);
    cpu_register_slot_function<m68000_execute, m68000_pre_save>(state_register_presave);
    cpu_register_slot_function<m68000_execute, m68000_post_load>(state_register_postload);
}

// Values the run loop relies on: the cycle counter between slices lies
// between an instruction's overrun below 0 and 0.
constexpr int icount_floor = -1024;

void m68000_pre_save()
{
    R.sr_word = std::uint16_t(m68000_get_sr());
    halted_state = int(R.halted);
    placeholder_msp = placeholder_cacr = placeholder_caar = 0;
    placeholder_pref_addr = placeholder_pref_data = 0;
    placeholder_stopped = 0;
}

// A state file is outside data: what the run loop relies on is brought into
// range here (the cycle counter, the pending level and the stopped bit, the
// 24-bit PC); the rest may hold any value.
void m68000_post_load()
{
    R.sr_high = (R.sr_word >> 8) & 0xff;
    m68000_set_ccr(R.sr_word);
    R.halted = halted_state != 0;
    R.irq_level &= M68K_STOPPED | 7u;
    R.pc &= address_bits_mask;
    if (m68000_icount > 0 || m68000_icount < icount_floor) m68000_icount = 0;
    op_base = nullptr;
}
