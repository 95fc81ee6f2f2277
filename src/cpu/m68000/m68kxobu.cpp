// The second 68000-family core as CPU type 3 ("68020"): the CPU interface
// row and its operations, the two memory records over the 32-bit big-endian
// bus (24- and 32-bit addresses) with the wrappers that split unaligned
// words and longs, change-PC, the opcode window on the memory system, the
// register mapping, the info texts and the one-word disassembler.
#include "cpu/m68000/m68020.h"
#include "cpu/m68000/m68kx.h"
#include "memory.h"
#include "romload.h"
#include "state.h"
#include "xobu.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// Memory wrappers: aligned accesses in one bus access, others split.

template <data8_t (*R8)(offs_t), data16_t (*R16)(offs_t)> data16_t read_word(offs_t a)
{
    if (!(a & 1)) return R16(a);
    // The byte at the lower address becomes the high half: 0x12 at 0x1001 and 0x34 at 0x1002 give
    // 0x1234.
    return data16_t(R8(a) << 8 | R8(a + 1));
}

template <data8_t (*R8)(offs_t), data16_t (*R16)(offs_t), data32_t (*R32)(offs_t)> data32_t read_long(offs_t a)
{
    if (!(a & 3)) return R32(a);
    if (!(a & 1)) return data32_t(R16(a)) << 16 | R16(a + 2);
    // At an odd address the two middle bytes form an even-aligned word: a long at 0x1001 is the
    // byte at 0x1001, the word at 0x1002 and the byte at 0x1004, three accesses instead of four.
    return data32_t(R8(a)) << 24 | data32_t(R16(a + 1)) << 8 | R8(a + 3);
}

template <void (*W8)(offs_t, data8_t), void (*W16)(offs_t, data16_t)> void write_word(offs_t a, data16_t v)
{
    if (!(a & 1)) {
        W16(a, v);
        return;
    }
    W8(a, data8_t(v >> 8));
    W8(a + 1, data8_t(v));
}

template <void (*W8)(offs_t, data8_t), void (*W16)(offs_t, data16_t), void (*W32)(offs_t, data32_t)>
void write_long(offs_t a, data32_t v)
{
    if (!(a & 3)) W32(a, v);
    else if (!(a & 1)) {
        W16(a, data16_t(v >> 16));
        W16(a + 2, data16_t(v));
    } else {
        W8(a, data8_t(v >> 24));
        // The cast keeps the middle two bytes: v = 0x11223344 is written as 0x11, 0x2233 and 0x44.
        W16(a + 1, data16_t(v >> 8));
        W8(a + 3, data8_t(v));
    }
}

// Change-PC: a new opcode base only when the page of pc is served by
// another handler than the current base's.
template <int PageBits, void (*SetOpBase)(offs_t)> void change_pc(offs_t pc)
{
    // With no read table in place the base stays as it is. PageBits has to match the level-1 page
    // size of the table, which follows from the address width: 2 KB for 24 bits, 32 KB for 32
    // bits.
    if (active_read_table && active_read_table[(pc & address_mask) >> PageBits] != opcode_region_handler)
        SetOpBase(pc);
}

}   // namespace

data16_t m68020_read_word_a24(offs_t a) { return read_word<cpu_readmem_d32be_a24, cpu_readmem_d32be_a24_word>(a); }
data32_t m68020_read_long_a24(offs_t a)
{
    return read_long<cpu_readmem_d32be_a24, cpu_readmem_d32be_a24_word, cpu_readmem_d32be_a24_dword>(a);
}
void m68020_write_word_a24(offs_t a, data16_t v)
{
    write_word<cpu_writemem_d32be_a24, cpu_writemem_d32be_a24_word>(a, v);
}
void m68020_write_long_a24(offs_t a, data32_t v)
{
    write_long<cpu_writemem_d32be_a24, cpu_writemem_d32be_a24_word, cpu_writemem_d32be_a24_dword>(a, v);
}
void m68020_change_pc_a24(offs_t pc) { change_pc<11, cpu_setopbase_d32_a24>(pc); }

data16_t m68020_read_word_a32(offs_t a) { return read_word<cpu_readmem_d32be_a32, cpu_readmem_d32be_a32_word>(a); }
data32_t m68020_read_long_a32(offs_t a)
{
    return read_long<cpu_readmem_d32be_a32, cpu_readmem_d32be_a32_word, cpu_readmem_d32be_a32_dword>(a);
}
void m68020_write_word_a32(offs_t a, data16_t v)
{
    write_word<cpu_writemem_d32be_a32, cpu_writemem_d32be_a32_word>(a, v);
}
void m68020_write_long_a32(offs_t a, data32_t v)
{
    write_long<cpu_writemem_d32be_a32, cpu_writemem_d32be_a32_word, cpu_writemem_d32be_a32_dword>(a, v);
}
void m68020_change_pc_a32(offs_t pc) { change_pc<15, cpu_setopbase_d32_a32>(pc); }

const m68k_memory_interface m68k_memory_a24 = {
    2, cpu_readmem_d32be_a24, m68020_read_word_a24, m68020_read_long_a24,
    cpu_writemem_d32be_a24, m68020_write_word_a24, m68020_write_long_a24, m68020_change_pc_a24,
    nullptr, nullptr, nullptr, nullptr, nullptr,
};
const m68k_memory_interface m68k_memory_a32 = {
    2, cpu_readmem_d32be_a32, m68020_read_word_a32, m68020_read_long_a32,
    cpu_writemem_d32be_a32, m68020_write_word_a32, m68020_write_long_a32, m68020_change_pc_a32,
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

// ---------------------------------------------------------------------------
// The opcode window on the memory system, for a 32-bit bus: the run of the
// read table around pc whose entries hold the same code (one level-1 page,
// or the run inside its subtable), served straight from opcode_base when the
// code is the CPU's region (within the region's length) or a bank.

namespace {

// Looks the active CPU's region up by type, which relies on the CPU regions being numbered upward
// from REGION_CPU1. A result of 0, for no machine or no such region, makes m68k_memory_window
// refuse a region run.
std::size_t region_length()
{
    if (!Machine) return 0;
    for (const memory_region_slot &slot : Machine->regions)
        if (slot.type == REGION_CPU1 + std::uint32_t(cpu_get_active())) return slot.length;
    return 0;
}

}   // namespace

// start and end are inclusive byte bounds and are set even when the result is false. True says
// that the run can be read through opcode_base, not that pc is inside it: clipping to the region
// can put end before pc, so a caller has to compare. The base must already belong to pc, which is
// why m68020_dasm changes pc first.
bool m68k_memory_window(offs_t pc, offs_t *start, offs_t *end)
{
    const data8_t *table = active_read_table;
    // Wrapped to the bus width and rounded down to a long, the smallest unit the table describes;
    // these four bytes are the answer if the next test refuses.
    pc &= address_mask & ~3u;
    *start = pc;
    *end = pc + 3;
    if (!table || address_mask < 0xffff) return false;
    // The table's geometry for a 32-bit bus: one entry per long.
    const int entry_bits = std::bit_width(address_mask) - 2;
    // The two table levels share the entry bits. A 24-bit mask gives 22, split 13 and 9, so a
    // level-1 page is 512 longs or 2 KB; a 32-bit mask gives 30, split 17 and 13, for 32 KB pages.
    // These match the shifts of 11 and 15 that change_pc is given.
    const int l1bits = entry_bits < 20 ? 12 : (entry_bits + 4) / 2;
    const int l2bits = entry_bits - l1bits;
    const offs_t unit = pc >> 2, l2size = offs_t(1) << l2bits;
    const offs_t page = unit >> l2bits;
    const data8_t e = table[page];
    unsigned code;
    offs_t lo, hi;   // units
    if (e >= 192) {
        // A level-1 code of 192 or more names a subtable. The subtables lie behind the level-1
        // table, l2size bytes each: with a 24-bit mask, code 194 starts at 0x2000 + 2 * 512 =
        // 0x2400.
        const data8_t *sub = table + (offs_t(1) << l1bits) + offs_t(e - 192) * l2size;
        const offs_t u = unit & (l2size - 1);
        code = sub[u];
        // The run grows both ways but stops at the subtable's edges, so it may be shorter than the
        // full stretch with that code, yet it holds no entry with another.
        offs_t l = u, h = u;
        while (l > 0 && sub[l - 1] == code) l--;
        while (h + 1 < l2size && sub[h + 1] == code) h++;
        lo = page * l2size + l;
        hi = page * l2size + h;
    } else {
        code = e;
        // A plain code covers the whole page: with a 24-bit mask, pc 0x1234 lies in page 2, longs
        // 0x400 to 0x5ff, bytes 0x1000 to 0x17ff.
        lo = page * l2size;
        hi = lo + l2size - 1;
    }
    *start = lo << 2;
    *end = (hi << 2) + 3;
    const bool region = code >= mem_ram && code <= mem_ramrom;
    const bool bank = code >= mem_bank1 && code <= mem_bank24;
    if (!region && !bank) return false;
    // A decrypted copy covers the region only; code in banks is fetched from
    // the memory itself.
    if (opcode_base != opcode_arg_base && !region) return false;
    if (region) {
        const std::size_t length = region_length();
        if (length < 4 || *start >= length) return false;
        // Whole longs are kept and a partial one at the end is left out: a length of 0x1006 puts
        // end at 0x1003.
        if (*end >= length) *end = offs_t((length & ~std::size_t(3)) - 1);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The CPU interface operations.

void m68020_register_state()
{
    m68k_register_state("m68020");
    cpu_register_slot_function<m68020_execute, m68k_pre_save>(state_register_presave);
    cpu_register_slot_function<m68020_execute, m68k_post_load>(state_register_postload);
}

void m68020_init()
{
    m68k_set_cpu_type(4);
    m68k_active_memory = m68k_memory_a32;
    m68020_register_state();
}

void m68020_reset(void *) { m68k_reset(); }
void m68020_exit() {}
int m68020_execute(int cycles) { return m68k_execute(cycles); }
unsigned m68020_get_context(void *dst) { return m68k_get_context(dst); }

void m68020_set_context(void *src)
{
    // The active record is shared by whatever runs on this core, so a switch back to this CPU has
    // to restore it. The byte-read pointer identifies the record, as the 24-bit one holds another
    // function there.
    if (m68k_active_memory.read8 != cpu_readmem_d32be_a32) m68k_active_memory = m68k_memory_a32;
    m68k_set_context(src);
}

unsigned m68020_get_pc() { return m68k_get_reg(nullptr, C68K_REG_PC); }
void m68020_set_pc(unsigned pc) { m68k_set_reg(C68K_REG_PC, pc); }
unsigned m68020_get_sp() { return m68k_get_reg(nullptr, C68K_REG_SP); }
void m68020_set_sp(unsigned sp) { m68k_set_reg(C68K_REG_SP, sp); }

namespace {

// Emulator register numbers 1-29 to the core's, and the read-only ones.
constexpr int core_reg[30] = {
    -1,
    C68K_REG_PC, C68K_REG_SP, C68K_REG_ISP, C68K_REG_USP, C68K_REG_MSP, C68K_REG_SR, C68K_REG_VBR,
    C68K_REG_SFC, C68K_REG_DFC, C68K_REG_CACR, C68K_REG_CAAR, C68K_REG_PREF_ADDR, C68K_REG_PREF_DATA,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
};

// The stack entry of an emulator number of -2 or below, or false when its
// address lies above the last long.
bool stack_entry(int regnum, offs_t *address)
{
    // The count is done in 64 bits so that neither negating the lowest int nor the addition wraps:
    // with SP at 0x1000, number -2 gives 0x1000 and -5 gives 0x1000 + 4 * 3 = 0x100c.
    const std::uint64_t a = std::uint64_t(m68k_get_reg(nullptr, C68K_REG_SP)) + 4 * std::uint64_t(-2 - std::int64_t(regnum));
    if (a > 0xfffffc) return false;
    *address = offs_t(a);
    return true;
}

}   // namespace

unsigned m68020_get_reg(int regnum)
{
    if (regnum >= 1 && regnum <= 29) return m68k_get_reg(nullptr, core_reg[regnum]);
    if (regnum == -1) return m68k_get_reg(nullptr, C68K_REG_PPC);
    offs_t a;
    // This is a true bus read, with whatever effects the handler at that address has. Number 0,
    // numbers above 29 and refused stack entries give 0.
    if (regnum <= -2 && stack_entry(regnum, &a)) return m68k_active_memory.read32(a);
    return 0;
}

void m68020_set_reg(int regnum, unsigned value)
{
    if (regnum >= 1 && regnum <= 29) {
        // The prefetch address and data can be read but not set; a write to them is dropped
        // silently.
        if (regnum != 12 && regnum != 13) m68k_set_reg(core_reg[regnum], value);
        return;
    }
    offs_t a;
    if (regnum <= -2 && stack_entry(regnum, &a)) m68k_active_memory.write32(a, value);
}

void m68020_set_nmi_line(int state) { m68k_set_int_level(state ? 7 : 0); }
// The line number serves as the interrupt level. Releasing a line sets level 0, whichever line had
// raised the level before.
void m68020_set_irq_line(int line, int state) { m68k_set_int_level(state ? unsigned(line) : 0); }
void m68020_set_irq_callback(irq_callback callback) { m68k_set_interrupt_ack_callback(callback); }

// Texts are handed out from a ring, so one stays valid until the 32nd later call of m68020_info;
// every call uses up a slot, even one that returns a constant.
char m68020_info_buffers[32][48];

const char *m68020_info(void *context, int query)
{
    static int which = 0;
    static const unsigned char reg_layout[] = {
        1, 5, 255, 6, 3, 255, 8, 4, 255, 9, 7, 255,
        14, 22, 255, 15, 23, 255, 16, 24, 255, 17, 25, 255, 18, 26, 255, 19, 27, 255, 20, 28, 255, 21, 29, 0};
    static const unsigned char win_layout[] = {48, 0, 32, 13, 0, 0, 47, 13, 0, 14, 47, 8, 48, 14, 32, 8, 0, 23, 80, 1};
    static const char *const reg_format[30] = {
        nullptr, "PC :%08X", "SP :%08X", "ISP:%08X", "USP:%08X", "MSP:%08X", "SR :%04X", "VBR:%08X",
        "SFC:%X", "DFC:%X", "CCR:%08X", "CAR:%08X", "PAR:%08X", "PDA:%08X",
        "D0 :%08X", "D1 :%08X", "D2 :%08X", "D3 :%08X", "D4 :%08X", "D5 :%08X", "D6 :%08X", "D7 :%08X",
        "A0 :%08X", "A1 :%08X", "A2 :%08X", "A3 :%08X", "A4 :%08X", "A5 :%08X", "A6 :%08X", "A7 :%08X",
    };
    char *buffer = m68020_info_buffers[which];
    which = (which + 1) % 32;
    // Clearing first makes an unknown query return an empty text rather than an old one.
    std::memset(buffer, 0, sizeof m68020_info_buffers[0]);
    const std::size_t size = sizeof m68020_info_buffers[0];

    if (query >= 1 && query <= 29) {
        std::snprintf(buffer, size, reg_format[query], unsigned(m68k_get_reg(context, core_reg[query])));
        return buffer;
    }
    switch (query) {
    case CPU_INFO_FLAGS: {
        const std::uint32_t sr = m68k_get_reg(context, C68K_REG_SR);
        static const char letters[] = "TtSM?III???XNZVC";
        // Letter i stands for bit 15 - i, and a clear bit shows a dot: 0x2700 gives
        // ..S..III........
        for (int i = 0; i < 16; i++) buffer[i] = (sr & (0x8000u >> i)) ? letters[i] : '.';
        buffer[16] = 0;
        return buffer;
    }
    case CPU_INFO_NAME: return "68020";
    case CPU_INFO_FAMILY: return "Motorola 68K";
    case CPU_INFO_VERSION: return "3.2";
    case CPU_INFO_FILE: return "src/cpu/m68000/m68kxobu.c";
    case CPU_INFO_CREDITS:
        // Longer than a buffer: cut at its end.
        static const char credits[] = "68000-family C core, copyright the Xobu developers, all rights reserved.";
        std::snprintf(buffer, size, "%.*s", int(size - 1), credits);
        return buffer;
    case CPU_INFO_REG_LAYOUT: return reinterpret_cast<const char *>(reg_layout);
    case CPU_INFO_WIN_LAYOUT: return reinterpret_cast<const char *>(win_layout);
    default: return buffer;
    }
}

unsigned m68020_dasm(char *buffer, unsigned pc)
{
    // Reading the word moves the opcode base; the running CPU gets its own back.
    data8_t *const saved_base = opcode_base, *const saved_arg = opcode_arg_base;
    const data8_t saved_handler = opcode_region_handler;
    // The base has to follow pc before the window test, which judges the table around pc but not
    // whether opcode_base belongs to it.
    if (m68k_active_memory.changepc) m68k_active_memory.changepc(pc);
    unsigned word = 0;
    offs_t start, end;
    const offs_t a = pc & address_mask;
    // The bounds are compared because a clipped window may end below a; such a word, like one
    // outside region and banks, is read over the bus instead.
    if (opcode_base && m68k_memory_window(a, &start, &end) && a >= start && a + 1 <= end) {
        std::uint16_t w;
        std::memcpy(&w, opcode_base + ((a ^ m68k_active_memory.opcode_xor) & address_mask), 2);
        word = w;
    } else if (m68k_active_memory.read16) {
        word = m68k_active_memory.read16(a);
    }
    opcode_base = saved_base;
    opcode_arg_base = saved_arg;
    opcode_region_handler = saved_handler;
    std::snprintf(buffer, 8, "$%04X", word);
    return 2;
}

constinit const cpu_interface m68020_interface = {
    CPU_M68020, m68020_init, m68020_reset, m68020_exit, m68020_execute, nullptr,
    m68020_get_context, m68020_set_context, nullptr, nullptr,
    m68020_get_pc, m68020_set_pc, m68020_get_sp, m68020_set_sp, m68020_get_reg, m68020_set_reg,
    m68020_set_nmi_line, m68020_set_irq_line, m68020_set_irq_callback, nullptr,
    m68020_info, m68020_dasm,
    8, -1, &m68k_icount, 1.0,
    0, -1, -1, 32,
    cpu_readmem_d32be_a32, cpu_writemem_d32be_a32, nullptr, nullptr,
    0, cpu_setopbase_d32_a32, 0, 32, CPU_IS_BE, 4, 10,
};
