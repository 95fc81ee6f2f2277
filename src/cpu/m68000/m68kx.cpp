// The second 68000-family core proper: model table, registers, the execute
// loop and its prefetch window, interrupts and exception entry, reset, save
// state, callbacks, cycle accounting and the context copy.
#include "cpu/m68000/m68kops.h"
#include "state.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

// Runs a 68000-family CPU from one live record: m68k_execute fetches opcodes through a cached
// instruction long, dispatches them through a 65,536-entry jump table and charges cycles until the
// slice ends. Refills of that long go through a remembered window of opcode memory, which rebase
// sets up and forget_window drops when the model, context or window function changes. Interrupts
// and exceptions share m68k_begin_exception, which must run before anything is stacked because it
// selects the stack and returns the old SR. Reset, or m68k_build_tables_once, has to come before
// execution, since it fills the tables and callbacks used here.
m68k_cpu_state m68k_cpu;
int m68k_icount;
int m68k_initial_cycles;
m68k_memory_interface m68k_active_memory;
int m68k_tables_built;

std::uint8_t m68k_cycle_tables[3][65536];
m68k_handler m68k_jump_table[65536];

namespace {

// Exception cycles by vector, one column per cycle model.
constexpr std::array<std::array<std::uint8_t, 256>, 3> exception_tables()
{
    // Inclusive vector range with its cycles for the three columns. The ranges join without a gap
    // from 0 to 255, so no entry keeps its initial 0; vector 8, for example, gives 34, 38 and 34.
    struct span { int first, last, c[3]; };
    constexpr span spans[] = {
        {0, 1, {4, 4, 4}},      {2, 3, {50, 126, 50}},  {4, 4, {34, 38, 20}},   {5, 5, {38, 44, 38}},
        {6, 6, {40, 44, 40}},   {7, 7, {34, 34, 20}},   {8, 8, {34, 38, 34}},   {9, 9, {34, 38, 25}},
        {10, 11, {4, 4, 20}},   {12, 14, {4, 4, 4}},    {15, 15, {44, 44, 30}}, {16, 23, {4, 4, 4}},
        {24, 31, {44, 46, 30}}, {32, 47, {34, 38, 20}}, {48, 255, {4, 4, 4}},
    };
    std::array<std::array<std::uint8_t, 256>, 3> t{};
    for (const span &s : spans)
        for (int v = s.first; v <= s.last; v++)
            for (int col = 0; col < 3; col++) t[std::size_t(col)][std::size_t(v)] = std::uint8_t(s.c[col]);
    return t;
}

// One row per model: cpu_model, address mask, SR mask, cycle column, then the
// adjustments in record order (Bcc.B and Bcc.W not taken, DBcc not expired
// and expired, Scc true, MOVEM.W and MOVEM.L shifts, shift-count shift,
// RESET).
struct model_row {
    std::uint32_t model, address_mask, sr_mask;
    int column;
    std::int32_t adjust[9];
};
// The SR mask decides which state bits can exist: 0xa71f lacks T0 (0x4000) and M (0x1000), while
// 0xf71f has both. Loading 0xffff as SR on the first two models therefore gives 0xa71f, and M
// stays clear.
constexpr model_row models[4] = {
    {C68K_MODEL_68000, 0x00ffffff, 0xa71f, 0, {-2, 2, -2, 2, 2, 2, 3, 1, 132}},
    {C68K_MODEL_68010, 0x00ffffff, 0xa71f, 1, {-4, 0, 0, 6, 0, 2, 3, 1, 130}},
    {C68K_MODEL_68EC020, 0x00ffffff, 0xf71f, 2, {-2, 0, 0, 4, 0, 2, 2, 0, 518}},
    {C68K_MODEL_68020, 0xffffffff, 0xf71f, 2, {-2, 0, 0, 4, 0, 2, 2, 0, 518}},
};

// Save-state temporaries.
std::uint16_t m68k_saved_sr;
int m68k_saved_stopped;
int m68k_saved_halted;

// What the default callbacks remember; nothing reads it.
unsigned remembered_level, remembered_breakpoint, remembered_pc, remembered_fc;

m68k_opcode_window_fn window_fn = m68k_memory_window;

using c68k::cpu;
using c68k::mem;

// The stack slot of the S/M state a record is in: 0 USP, 4 ISP, 6 MSP.
inline unsigned slot_of(const m68k_cpu_state &c) { return c.s_flag | ((c.s_flag >> 1) & c.m_flag); }

// Shifts each flag from its working position to its SR bit: S is held as 4, so 4 << 11 gives
// 0x2000, and M as 2 gives 0x1000. X, N, V and C are masked because only one bit of their fields
// counts, and Z is set when not_z_flag is 0. Supervisor state with mask 0x700 and no condition
// flags packs to 0x2700.
std::uint32_t pack_sr(const m68k_cpu_state &c)
{
    return c.t1_flag | c.t0_flag | (c.s_flag << 11) | (c.m_flag << 11) | c.int_mask | ((c.x_flag & 0x100) >> 4) |
           ((c.n_flag & 0x80) >> 4) | (c.not_z_flag == 0 ? 4u : 0u) | ((c.v_flag & 0x80) >> 6) |
           ((c.c_flag >> 8) & 1);
}

// T1, T0, the mask and the five flags of an SR value already masked.
void unpack_sr_bits(std::uint32_t v)
{
    cpu.t1_flag = v & 0x8000;
    cpu.t0_flag = v & 0x4000;
    cpu.int_mask = v & 0x700;
    m68k_set_ccr(v);
}

inline void push16(std::uint32_t v)
{
    cpu.dar[15] -= 2;
    c68k::write<2>(cpu.dar[15], v);
}
inline void push32(std::uint32_t v)
{
    cpu.dar[15] -= 4;
    c68k::write<4>(cpu.dar[15], v);
}

using c68k::change_pc;

int default_interrupt_ack(int level)
{
    remembered_level = unsigned(level);
    // Dropping the level here keeps one request from being taken again. take_interrupt_at works
    // from its own copy of the level, so it still finds the right vector after this.
    cpu.int_level = 0;
    return -1;
}
void default_breakpoint_ack(unsigned data) { remembered_breakpoint = data; }
void default_reset_instruction() {}
void default_pc_change(unsigned pc) { remembered_pc = pc; }
void default_function_code(unsigned fc) { remembered_fc = fc; }
void default_instruction_hook() {}

// The interrupt entry at a level, from the acknowledge on; does nothing while
// halted or when the acknowledge gives no vector.
void take_interrupt_at(unsigned level)
{
    // Leaves before the acknowledge, so a halted CPU keeps the request pending and the callback
    // sees nothing.
    if (cpu.stopped & 2) return;
    const int ack = cpu.interrupt_ack_callback(int(level));
    unsigned vector;
    // -1 asks for the autovector: level 3 gives vector 27, level 7 gives vector 31. -2 selects
    // vector 24. Other negative values become large when cast to unsigned and are refused along
    // with those above 255.
    if (ack == -1) vector = 24 + level;
    else if (ack == -2) vector = 24;
    else if (unsigned(ack) > 255) return;   // left pending; the next check asks again
    else vector = unsigned(ack);
    // An accepted interrupt ends STOP. This waits until the vector is known, so a refused
    // acknowledge leaves the CPU stopped.
    cpu.stopped &= ~1u;
    const std::uint32_t sr = m68k_begin_exception();
    // The mask rises only after the old SR has been captured, so the stacked SR carries the
    // previous mask and restoring it reopens the lower levels.
    cpu.int_mask = level << 8;
    std::uint32_t new_pc = c68k::read<4>(cpu.vbr + 4 * vector);
    // An empty vector entry falls back to vector 15, at offset 0x3c. The frame and the cycle
    // charge still use the original vector.
    if (new_pc == 0) new_pc = c68k::read<4>(cpu.vbr + 0x3c);
    m68k_push_frame(cpu.pc, sr, vector);
    if (cpu.cpu_model == C68K_MODEL_68020 && cpu.m_flag) {
        // The throwaway frame: the first frame stays on the MSP, a second
        // one goes on the ISP.
        cpu.sp[6] = cpu.dar[15];
        cpu.m_flag = 0;
        cpu.dar[15] = cpu.sp[4];
        // Format 1 in the top four bits, the vector offset below: vector 27 gives 0x106c.
        push16(0x1000 | (4 * vector));
        push32(cpu.pc);
        // This copy of SR has S forced on, while the frame on the MSP keeps the SR as it was.
        push16(sr | 0x2000);
    }
    c68k::set_pc_from_outside(new_pc);
    // Entry cycles are owed through int_cycles rather than taken from m68k_icount, because an
    // interrupt can arrive between slices. m68k_execute settles them at its start or end.
    cpu.int_cycles += cpu.exception_cycles[vector];
}

void line_exception(unsigned vector)
{
    const std::uint32_t sr = m68k_begin_exception();
    // The working PC is already past the opcode word, so minus 2 stacks the address of the opcode
    // itself.
    m68k_push_frame(cpu.pc - 2, sr, vector);
    m68k_jump_vector(vector);
    // The execute loop still charges the opcode's base cycles after the handler returns;
    // subtracting them here makes the total equal the exception's own count.
    m68k_icount -= cpu.exception_cycles[vector] - cpu.instruction_cycles[cpu.ir];
}

}   // namespace

const std::array<std::array<std::uint8_t, 256>, 3> m68k_exception_cycle_tables = exception_tables();

const std::uint8_t m68k_indexed_ea_cycles[64] = {
    0, 0,  0,  0,  0, 0,  0,  0,  0, 0,  0,  0,  0, 0,  0,  0,
    0, 5,  7,  7,  0, 5,  7,  7,  0, 5,  7,  7,  0, 5,  7,  7,
    2, 7,  9,  9,  0, 7,  9,  9,  0, 7,  9,  9,  0, 7,  9,  9,
    6, 11, 13, 13, 0, 11, 13, 13, 0, 11, 13, 13, 0, 11, 13, 13,
};

// ---------------------------------------------------------------------------
// Models and registers.

void m68k_set_cpu_type(unsigned type)
{
    // Because type is unsigned, 0 and everything above 4 leave the record as it was, which keeps
    // the index below within the four rows.
    if (type < 1 || type > 4) return;
    const model_row &m = models[type - 1];
    cpu.cpu_model = m.model;
    cpu.cpu_address_mask = m.address_mask;
    cpu.sr_mask = m.sr_mask;
    cpu.instruction_cycles = m68k_cycle_tables[m.column];
    cpu.exception_cycles = m68k_exception_cycle_tables[std::size_t(m.column)].data();
    cpu.bcc_b_not_taken_cycles = m.adjust[0];
    cpu.bcc_w_not_taken_cycles = m.adjust[1];
    cpu.dbcc_not_expired_cycles = m.adjust[2];
    cpu.dbcc_expired_cycles = m.adjust[3];
    cpu.scc_true_cycles = m.adjust[4];
    cpu.movem_w_cycle_shift = m.adjust[5];
    cpu.movem_l_cycle_shift = m.adjust[6];
    cpu.shift_cycle_shift = m.adjust[7];
    cpu.reset_cycles = m.adjust[8];
    c68k::forget_window();   // the direct refill's window lies below the model's mask
}

std::uint32_t m68k_get_reg(const void *context, int regnum)
{
    m68k_cpu_state saved;
    // Copying the context out first means the caller's buffer needs no particular alignment.
    if (context) std::memcpy(&saved, context, sizeof saved);
    const m68k_cpu_state &c = context ? saved : cpu;
    const bool s = c.s_flag != 0, m = c.m_flag != 0;
    if (regnum >= C68K_REG_D0 && regnum < C68K_REG_PC) return c.dar[regnum];
    switch (regnum) {
    case C68K_REG_PC: return c.pc;
    case C68K_REG_SR: return pack_sr(c);
    case C68K_REG_SP: return c.dar[15];
    // The active stack pointer lives in dar[15] and its sp slot is stale meanwhile, so S and M
    // decide which of the two holds the current value. The ISP is in dar[15] when S is set and M
    // clear, the MSP when both are set.
    case C68K_REG_USP: return s ? c.sp[0] : c.dar[15];
    case C68K_REG_ISP: return s && !m ? c.dar[15] : c.sp[4];
    case C68K_REG_MSP: return s && m ? c.dar[15] : c.sp[6];
    case C68K_REG_SFC: return c.sfc;
    case C68K_REG_DFC: return c.dfc;
    case C68K_REG_VBR: return c.vbr;
    case C68K_REG_CACR: return c.cacr;
    case C68K_REG_CAAR: return c.caar;
    case C68K_REG_PREF_ADDR: return c.pref_addr;
    case C68K_REG_PREF_DATA: return c.pref_data;
    case C68K_REG_PPC: return c.ppc;
    case C68K_REG_IR: return c.ir;
    case C68K_REG_CPU_TYPE:
        switch (c.cpu_model) {
        case C68K_MODEL_68000: return 1;
        case C68K_MODEL_68010: return 2;
        case C68K_MODEL_68EC020: return 3;
        case C68K_MODEL_68020: return 4;
        default: return 0;
        }
    default: return 0;
    }
}

void m68k_set_reg(int regnum, std::uint32_t value)
{
    const bool s = cpu.s_flag != 0, m = cpu.m_flag != 0;
    if (regnum >= C68K_REG_D0 && regnum < C68K_REG_PC) {
        cpu.dar[regnum] = value;
        return;
    }
    switch (regnum) {
    case C68K_REG_PC:
        c68k::set_pc_from_outside(value);
        break;
    // Goes through the full SR load, so this write can swap A7 and take a pending interrupt.
    case C68K_REG_SR: m68k_set_sr(value); break;
    case C68K_REG_SP: cpu.dar[15] = value; break;
    // The conditional picks the storage to assign to: the parked slot in supervisor state, A7
    // itself in user state.
    case C68K_REG_USP: (s ? cpu.sp[0] : cpu.dar[15]) = value; break;
    case C68K_REG_ISP: (s && !m ? cpu.dar[15] : cpu.sp[4]) = value; break;
    case C68K_REG_MSP: (s && m ? cpu.dar[15] : cpu.sp[6]) = value; break;
    case C68K_REG_SFC: cpu.sfc = value & 7; break;
    case C68K_REG_DFC: cpu.dfc = value & 7; break;
    case C68K_REG_VBR: cpu.vbr = value; break;
    case C68K_REG_CACR: cpu.cacr = value; break;
    case C68K_REG_CAAR: cpu.caar = value; break;
    case C68K_REG_PPC: cpu.ppc = value; break;
    case C68K_REG_IR: cpu.ir = value & 0xffff; break;
    case C68K_REG_CPU_TYPE: m68k_set_cpu_type(value); break;
    default: break;   // the prefetch registers and unknown numbers are read only
    }
}

std::uint32_t m68k_get_sr() { return pack_sr(cpu); }

// Puts each CCR bit where the flag fields keep it, the reverse of pack_sr. 0x15 sets x_flag and
// c_flag to 0x100 and not_z_flag to 0, and leaves n_flag and v_flag at 0.
void m68k_set_ccr(std::uint32_t v)
{
    cpu.x_flag = (v & 0x10) << 4;
    cpu.n_flag = (v & 8) << 4;
    cpu.not_z_flag = !(v & 4);
    cpu.v_flag = (v & 2) << 6;
    cpu.c_flag = (v & 1) << 8;
}

void m68k_set_sr(std::uint32_t v)
{
    v &= cpu.sr_mask;
    unpack_sr_bits(v);
    // A7 must be parked while s_flag and m_flag still describe the old state, and reloaded once
    // they describe the new one. Going from 0x2000 to 0x0000 saves A7 in sp[4] and loads it from
    // sp[0]; with S and M unchanged the same value comes back.
    cpu.sp[slot_of(cpu)] = cpu.dar[15];
    cpu.s_flag = (v >> 11) & 4;
    cpu.m_flag = (v >> 11) & 2;
    cpu.dar[15] = cpu.sp[slot_of(cpu)];
    // Last, so that an interrupt let in by the new mask stacks its frame with the flags and stack
    // pointer already consistent.
    c68k::check_interrupts();
}

// ---------------------------------------------------------------------------
// The opcode window and the prefetch's slow path.

namespace c68k {

opcode_window_state window;

void forget_window() { window = opcode_window_state{}; }

void rebase(offs_t address)
{
    // Has to come first: it can move opcode_base, and the window below is recorded against the
    // base as it then stands.
    mem.changepc(address);
    window.base = opcode_base;
    offs_t start = address, end = address;
    // Without an opcode base the window function is not asked, and start and end both stay at
    // address. The I/O run then covers that one address, so a refill elsewhere rebases again.
    const bool direct = opcode_base && window_fn(address, &start, &end);
    const offs_t span = end >= start ? end - start : 0;
    window.start = start;
    window.word_span = direct ? span : 0;
    // A long needs two more bytes than a word. For a window of 0 to 0xffff, word_span is 0xffff,
    // which admits the word at 0xfffe, and long_span is 0xfffd, which admits the long at 0xfffc
    // but nothing after it.
    window.long_span = direct && span >= 2 ? span - 2 : 0;
    window.io_start = start;
    window.io_span = direct ? 0 : span + 1;
    // The direct refill reads bytes q..q+3 of opcode memory in one load. It
    // equals the two word reads when no address of the window wraps under
    // address_mask (the last refill inside reads bytes up to last_long + 3)
    // and the word swap is none (words in order) or 2 (the two
    // words of each long exchanged); refills reach it 4-aligned.
    const offs_t x = mem.opcode_xor;
    // Computed in 64 bits so that a window reaching the top of the address space cannot wrap and
    // pass the mask tests. For 0 to 0xffff this gives 0xfffc, whose last byte is 0xffff.
    const std::uint64_t last_long = (std::uint64_t(start) + window.long_span - 1) & ~std::uint64_t(3);
    const bool in_mask = last_long + 3 <= address_mask && last_long + 3 <= cpu.cpu_address_mask;
    const bool one_load = window.long_span && (x == 0 || x == 2) && (address_mask & 3) == 3 && in_mask;
    window.host = one_load ? opcode_base + start : nullptr;
    window.fast_span = window.direct_span = one_load ? window.long_span : 0;
    // A host long holds the emulated long as is when words are exchanged on a
    // little-endian host or kept in order on a big-endian one; else rotate.
    const bool as_is = (x == 2) == (std::endian::native == std::endian::little);
    // With words in order on a little-endian host, one load leaves the first word in the low half.
    // Rotating by 16 moves it to the high half, where pref_data keeps it.
    window.host_rotate = as_is ? 0 : 16;
}

namespace {
std::uint32_t word_slow(offs_t a)
{
    // Tested per word, because the second word of a long can lie past the window's end; it then
    // goes through the normal word read. The unsigned difference also rejects addresses below
    // start.
    if (opcode_base == window.base && a - window.start < window.word_span) return opcode_word(a);
    return mem.read16(a);
}
}   // namespace

void refill_words(std::uint32_t p)
{
    restore_direct_form();   // the tag no longer waits for a take-up
    // The cache is tagged with the unmasked address so that it compares directly with the PC; the
    // model's mask is applied just for the bus access.
    cpu.pref_addr = p;
    window.fetch_tag = p;
    cpu.pref_data = refill_slow(p & cpu.cpu_address_mask);
}

std::uint32_t refill_or_take_up(std::uint32_t at, bool opcode)
{
    // An odd tag cannot equal a long-aligned address, so it can serve as the mark for a PC change.
    // The caller's address is then out of date and is replaced by cpu.pc, which is also what is
    // returned.
    if (window.fetch_tag & 1) {   // a PC written from outside: the run goes on there
        restore_direct_form();
        at = cpu.pc;
        // The execute loop set ppc from the old address before fetching, so an opcode fetch has to
        // correct it.
        if (opcode) cpu.ppc = at;
        // A PC of 0x1006 needs the long at 0x1004; if that one is already cached it is kept and
        // memory is not read again.
        if ((at & ~3u) != cpu.pref_addr) refill(at & ~3u);
        window.fetch_tag = cpu.pref_addr;
        return at;
    }
    refill_words(at & ~3u);
    return at;
}

std::uint32_t refill_slow(offs_t q)
{
    // The remembered run counts only while opcode_base is unchanged. An address in either the
    // direct or the I/O run avoids the rebase.
    const bool known = opcode_base == window.base &&
                       (q - window.start < window.word_span || q - window.io_start < window.io_span);
    if (!known) rebase(q);
    return word_slow(q) << 16 | word_slow(q + 2);
}

}   // namespace c68k

void m68k_set_opcode_window_fn(m68k_opcode_window_fn fn)
{
    window_fn = fn ? fn : m68k_memory_window;
    c68k::forget_window();
}

// ---------------------------------------------------------------------------
// Execution and interrupts.

int m68k_execute(int cycles)
{
    // A stopped or halted CPU uses up its whole slice at once, and any interrupt cycles owed are
    // dropped with it.
    if (cpu.stopped) {
        m68k_icount = 0;
        cpu.int_cycles = 0;
        return cycles;
    }
    m68k_initial_cycles = cycles;
    // Cycles owed from an interrupt between slices come off first. With 100 given and 44 owed, 56
    // remain.
    m68k_icount = cycles - int(cpu.int_cycles);
    cpu.int_cycles = 0;
    c68k::restore_direct_form();   // another CPU may have run since, or the PC been written
    c68k::window.fetch_tag = cpu.pref_addr;   // the record may have been written between runs
    std::uint32_t pc = cpu.pc;
    std::uint32_t ir;
    // The test is at the bottom, so at least one instruction runs even if the owed cycles exceed
    // the slice. The return value can therefore be larger than the count asked for.
    do {
        cpu.ppc = pc;
        ir = c68k::fetch_word<c68k::stream::opcode>(pc);
        pc = m68k_jump_table[ir](ir, pc);
        // The returned address and the record must agree, except after a PC change from outside;
        // the next fetch then takes cpu.pc instead.
        assert(pc == cpu.pc || (c68k::window.fetch_tag & 1));
    } while (c68k::charge(cpu.instruction_cycles[ir]));
    cpu.ppc = cpu.pc;
    // Interrupts taken during the slice left their entry cycles in int_cycles; they are charged
    // here so that the returned count includes them.
    m68k_icount -= int(cpu.int_cycles);
    cpu.int_cycles = 0;
    return m68k_initial_cycles - m68k_icount;
}

void m68k_set_int_level(unsigned level)
{
    const std::uint32_t old = cpu.int_level;
    cpu.int_level = (level & 7) << 8;
    // Level 7 bypasses the mask on its rising edge. Setting 7 again while it is still 7 is not an
    // edge and goes through the ordinary check.
    if (old != 0x700 && cpu.int_level == 0x700) take_interrupt_at(7);
    else c68k::check_interrupts();
}

void m68k_check_interrupts() { c68k::check_interrupts(); }

// Does not test the mask itself; the caller must already have decided that the current level may
// interrupt.
void m68k_take_interrupt() { take_interrupt_at(cpu.int_level >> 8); }

std::uint32_t m68k_begin_exception()
{
    // Packed before trace and S change, because this is the value the caller has to stack.
    const std::uint32_t sr = pack_sr(cpu);
    cpu.t1_flag = cpu.t0_flag = 0;
    cpu.sp[slot_of(cpu)] = cpu.dar[15];
    cpu.s_flag = 4;
    // M is left alone, so with M set the frame goes on the MSP in sp[6], otherwise on the ISP in
    // sp[4]. A7 was parked first, which also keeps this right when the CPU was already in
    // supervisor state.
    cpu.dar[15] = cpu.sp[4 | (cpu.m_flag & 2)];
    return sr;
}

void m68k_push_frame(std::uint32_t pc, std::uint32_t sr, unsigned vector)
{
    // The stack grows down, so the format word is pushed first and SR ends up lowest. The largest
    // offset is 4 * 255 = 0x3fc, which leaves the format bits 0. The frame is 6 bytes on the 68000
    // and 8 on the others.
    if (cpu.cpu_model != C68K_MODEL_68000) push16(4 * vector);
    push32(pc);
    push16(sr);
}

void m68k_jump_vector(unsigned vector)
{
    c68k::set_pc_from_outside(c68k::read<4>(cpu.vbr + 4 * vector));
}

void m68k_take_exception(unsigned vector, m68k_frame_kind kind, std::uint32_t stacked_pc, m68k_cycle_rule rule)
{
    const std::uint32_t sr = m68k_begin_exception();
    if (cpu.cpu_model == C68K_MODEL_68000) {
        push32(stacked_pc);
        push16(sr);
    } else if (kind == m68k_frame_kind::trap && (cpu.cpu_model & (C68K_MODEL_68EC020 | C68K_MODEL_68020))) {
        // The six-word frame, format 2: it also holds the address of the trapping instruction,
        // separately from the PC to return to. On the 68010 a trap uses the four-word frame below.
        push32(cpu.ppc);
        push16(0x2000 | (4 * vector));
        push32(stacked_pc);
        push16(sr);
    } else {
        push16(4 * vector);
        push32(stacked_pc);
        push16(sr);
    }
    m68k_jump_vector(vector);
    // With replace, the base cycles the execute loop will charge are taken off in advance. A 68000
    // privilege violation thus costs 34 in total; under the other rule the exception cycles come
    // on top of the base cycles.
    if (rule == m68k_cycle_rule::replace) m68k_icount -= cpu.exception_cycles[vector] - cpu.instruction_cycles[cpu.ir];
    else m68k_icount -= cpu.exception_cycles[vector];
}

void m68k_privilege_violation()
{
    // Stacks ppc, the instruction's own address, so returning from the handler meets the same
    // instruction again unless the stacked PC is changed.
    m68k_take_exception(8, m68k_frame_kind::short_frame, cpu.ppc, m68k_cycle_rule::replace);
}

void m68k_illegal_instruction()
{
    m68k_take_exception(4, m68k_frame_kind::short_frame, cpu.ppc, m68k_cycle_rule::replace);
}

std::uint32_t m68k_insn_illegal(std::uint32_t op, std::uint32_t)
{
    // Must be stored before the exception, whose cycle adjustment looks up the base cycles through
    // cpu.ir.
    cpu.ir = op;
    m68k_illegal_instruction();
    return cpu.pc;
}
std::uint32_t m68k_insn_line_a(std::uint32_t op, std::uint32_t)
{
    cpu.ir = op;
    line_exception(10);
    return cpu.pc;
}
std::uint32_t m68k_insn_line_f(std::uint32_t op, std::uint32_t)
{
    cpu.ir = op;
    line_exception(11);
    return cpu.pc;
}

// ---------------------------------------------------------------------------
// Reset, save state, callbacks.

void m68k_build_tables_once()
{
    if (!m68k_tables_built) {
        m68k_build_opcode_table();
        // Installs all the defaults, so callbacks set before the first build are lost; set them
        // afterwards.
        m68k_set_interrupt_ack_callback(nullptr);
        m68k_set_breakpoint_ack_callback(nullptr);
        m68k_set_reset_instruction_callback(nullptr);
        m68k_set_pc_change_callback(nullptr);
        m68k_set_function_code_callback(nullptr);
        m68k_set_instruction_hook_callback(nullptr);
        m68k_tables_built = 1;
    }
}

void m68k_reset()
{
    m68k_build_tables_once();
    if (cpu.cpu_model == 0) m68k_set_cpu_type(1);
    // Parks A7 according to the old S and M before both are overwritten, so a reset from user
    // state keeps the USP.
    cpu.sp[slot_of(cpu)] = cpu.dar[15];
    cpu.stopped = 0;
    cpu.t1_flag = cpu.t0_flag = 0;
    cpu.int_mask = 0x700;
    cpu.vbr = 0;
    cpu.dar[15] = cpu.sp[4];
    m68k_icount = 0;
    cpu.s_flag = 4;
    cpu.m_flag = 0;
    cpu.pref_addr = 0x1000;   // no fetch from 0 can match it
    cpu.pc = 0;
    c68k::forget_window();
    mem.changepc(0);
    // Both values come through the instruction stream starting at PC 0, so the order matters: the
    // stack pointer is read first, then the new PC.
    cpu.dar[15] = m68k_fetch_long();
    cpu.pc = m68k_fetch_long();
    change_pc(cpu.pc);
}

void m68k_register_state(const char *module)
{
    const int n = cpu_get_active();
    state_register_u32(module, n, "D", &cpu.dar[0], 8);
    state_register_u32(module, n, "A", &cpu.dar[8], 8);
    state_register_u32(module, n, "PPC", &cpu.ppc, 1);
    state_register_u32(module, n, "PC", &cpu.pc, 1);
    state_register_u32(module, n, "USP", &cpu.sp[0], 1);
    state_register_u32(module, n, "ISP", &cpu.sp[4], 1);
    state_register_u32(module, n, "MSP", &cpu.sp[6], 1);
    state_register_u32(module, n, "VBR", &cpu.vbr, 1);
    state_register_u32(module, n, "SFC", &cpu.sfc, 1);
    state_register_u32(module, n, "DFC", &cpu.dfc, 1);
    state_register_u32(module, n, "CACR", &cpu.cacr, 1);
    state_register_u32(module, n, "CAAR", &cpu.caar, 1);
    // SR and the stop bits are registered from temporaries, which hold current values only once
    // m68k_pre_save has run.
    state_register_u16(module, n, "SR", &m68k_saved_sr, 1);
    state_register_u32(module, n, "INT_LEVEL", &cpu.int_level, 1);
    state_register_u32(module, n, "INT_CYCLES", &cpu.int_cycles, 1);
    state_register_int(module, n, "STOPPED", &m68k_saved_stopped);
    state_register_int(module, n, "HALTED", &m68k_saved_halted);
    state_register_u32(module, n, "PREF_ADDR", &cpu.pref_addr, 1);
    state_register_u32(module, n, "PREF_DATA", &cpu.pref_data, 1);
}

void m68k_pre_save()
{
    m68k_saved_sr = std::uint16_t(pack_sr(cpu));
    m68k_saved_stopped = int(cpu.stopped & 1);
    m68k_saved_halted = int((cpu.stopped >> 1) & 1);
}

void m68k_post_load()
{
    const std::uint32_t v = m68k_saved_sr & cpu.sr_mask;
    unpack_sr_bits(v);
    // Sets S and M directly instead of calling m68k_set_sr, which would swap A7. The saved A
    // registers already include the active stack pointer, and a swap would replace it with a
    // parked one.
    cpu.s_flag = (v >> 11) & 4;
    cpu.m_flag = (v >> 11) & 2;
    // Both bits come back: a CPU that was stopped and halted stays halted.
    cpu.stopped = (m68k_saved_stopped ? 1u : 0u) | (m68k_saved_halted ? 2u : 0u);
    c68k::forget_window();
    change_pc(cpu.pc);
}

int m68k_default_interrupt_ack(int level) { return default_interrupt_ack(level); }

void m68k_set_interrupt_ack_callback(int (*callback)(int level))
{
    // Null becomes the default, so take_interrupt_at can call through the pointer without a test.
    cpu.interrupt_ack_callback = callback ? callback : default_interrupt_ack;
}
void m68k_set_breakpoint_ack_callback(void (*callback)(unsigned data))
{
    cpu.breakpoint_ack_callback = callback ? callback : default_breakpoint_ack;
}
void m68k_set_reset_instruction_callback(void (*callback)())
{
    cpu.reset_instruction_callback = callback ? callback : default_reset_instruction;
}
void m68k_set_pc_change_callback(void (*callback)(unsigned new_pc))
{
    cpu.pc_change_callback = callback ? callback : default_pc_change;
}
void m68k_set_function_code_callback(void (*callback)(unsigned fc))
{
    cpu.function_code_callback = callback ? callback : default_function_code;
}
void m68k_set_instruction_hook_callback(void (*callback)())
{
    cpu.instruction_hook_callback = callback ? callback : default_instruction_hook;
}

// ---------------------------------------------------------------------------
// Cycle accounting, halt, context.

int m68k_cycles_run() { return m68k_initial_cycles - m68k_icount; }
int m68k_cycles_remaining() { return m68k_icount; }

void m68k_modify_timeslice(int cycles)
{
    // Moving both counts by the same amount leaves m68k_cycles_run unchanged: 100 given with 40
    // left becomes 150 and 90 after adding 50, still 60 run.
    m68k_initial_cycles += cycles;
    m68k_icount += cycles;
}

void m68k_end_timeslice()
{
    m68k_initial_cycles = m68k_icount;
    m68k_icount = 0;
}

// Sets its own bit, so a STOP in force is remembered beside it. Interrupts do not clear this bit;
// m68k_reset does.
void m68k_halt() { cpu.stopped |= 2; }

unsigned m68k_context_size() { return sizeof(m68k_cpu_state); }

unsigned m68k_get_context(void *dst)
{
    if (dst) std::memcpy(dst, &cpu, sizeof cpu);
    return sizeof cpu;
}

void m68k_set_context(const void *src)
{
    if (!src) return;
    // The record includes the callbacks and the cycle table pointers, so a context brings its own
    // model and callbacks and is meaningful only within the running program.
    std::memcpy(&cpu, src, sizeof cpu);
    c68k::forget_window();
}
