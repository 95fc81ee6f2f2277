// The 68000 execution engine: register block, jump table, run loop, the
// interrupt check and the exception entry that all handlers share.
#include "cpu/m68000/m68kcpu.h"

#include <cassert>

m68000_context m68000_regs;
int m68000_icount;
m68000_handler m68000_jump_table[65536];

namespace {

bool running = false;            // inside m68000_run
bool dispatch_anyway = false;    // RESET: the next opcode runs whatever the counter says
bool table_built = false;

// A PC written from outside the core while it runs (a memory handler setting
// it): the run loop's own copy of the window span is cleared, so that its
// next opcode fetch takes the slow path, which resumes at R.pc as the rest of
// the instruction left it (a jump or an exception after the write wins).
bool pc_moved = false;
offs_t run_span = 0;

m68000_opcode_window_fn window_fn = m68k::memory_window;

}   // namespace

// C bit 0, V bit 11, Z bit 6, N bit 7, X bit 8.
const std::uint32_t m68000_ccr_to_flags[32] = {
    0x000, 0x001, 0x800, 0x801, 0x040, 0x041, 0x840, 0x841,
    0x080, 0x081, 0x880, 0x881, 0x0c0, 0x0c1, 0x8c0, 0x8c1,
    0x100, 0x101, 0x900, 0x901, 0x140, 0x141, 0x940, 0x941,
    0x180, 0x181, 0x980, 0x981, 0x1c0, 0x1c1, 0x9c0, 0x9c1};

const std::uint8_t m68000_exception_cycles[48] = {
    0, 0, 0, 0, 38, 42, 44, 38, 38, 0, 38, 38, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 46, 46, 46, 46, 46, 46, 46, 46,
    38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38};

namespace m68k {

data8_t *op_base = nullptr;
const data8_t *op_window = nullptr;
int icount_bias = 0;
offs_t win_start = 0, win_span = 0;
offs_t io_start = 0, io_span = 0;

void reload_base(std::uint32_t pc)
{
    op_base = opcode_base;
    pc &= address_bits_mask;
    offs_t start = pc, end = pc + 1;
    bool direct = op_base && window_fn(pc, &start, &end);
    // A span of end - start: the last word starts one byte before the end.
    offs_t span = end >= start ? end - start : 0;
    io_start = start;
    io_span = direct ? 0 : span;
    // The direct window starts at a word: an odd first byte is left to the
    // slow fetch.
    if (direct && (start & 1) && span) {
        start++;
        span--;
    }
    win_start = start;
    win_span = direct ? span : 0;
    op_window = direct ? op_base + start : nullptr;
    run_span = pc_moved ? 0 : win_span;
}

void rebase(std::uint32_t pc)
{
    mem.changepc(pc);
    reload_base(pc);
}

std::uint32_t fetch_slow(std::uint32_t pc)
{
    std::uint32_t a = pc & address_bits_mask & ~1u;
    bool known = opcode_base == op_base && (a - win_start < win_span || a - io_start < io_span);
    if (!known)
        rebase(a);
    if (a - win_start < win_span)
        return load16(op_base + a);
    return mem.read16(a);
}

std::uint32_t read32_words(std::uint32_t a)
{
    return std::uint32_t(cpu_readmem_d16be_a24_word(a)) << 16 | cpu_readmem_d16be_a24_word(a + 2);
}

void write32_words(std::uint32_t a, std::uint32_t v)
{
    cpu_writemem_d16be_a24_word(a, data16_t(v >> 16));
    cpu_writemem_d16be_a24_word(a + 2, data16_t(v));
}

std::uint32_t illegal(std::uint32_t, std::uint32_t)
{
    m68000_exception(4, R.pc - 2);
    end_slice_if_spent();
    return R.pc;
}

void move_pc(std::uint32_t pc)
{
    R.pc = pc;
    if (!running) return;
    pc_moved = true;
    run_span = 0;
}

void privilege_violation(std::uint32_t opcode_pc)
{
    m68000_exception(8, opcode_pc);
}

}   // namespace m68k

using namespace m68k;

void m68000_set_opcode_window_fn(m68000_opcode_window_fn fn)
{
    window_fn = fn ? fn : m68k::memory_window;
    op_base = nullptr;    // the next run entry asks the new window
    win_span = io_span = run_span = 0;
}

std::uint32_t m68000_get_sr()
{
    return pack_sr(R);
}

void m68000_set_ccr(std::uint32_t ccr)
{
    std::uint32_t e = m68000_ccr_to_flags[ccr & 0x1f];
    R.x_flag = e >> 8;
    R.flags = e & 0xeff;
}

void m68000_exception(int vector, std::uint32_t stacked_pc)
{
    m68000_icount -= vector < 48 ? m68000_exception_cycles[vector] : 46;
    std::uint32_t sr = m68000_get_sr();
    if (!(R.sr_high & M68K_SR_S)) {
        R.sr_high |= M68K_SR_S;
        R.usp = A7();
        A7() = R.isp;
    }
    A7() -= 6;
    mem.write16(A7(), data16_t(sr));
    mem.write32(A7() + 2, stacked_pc);
    std::uint32_t target = mem.read32(R.vbr + 4 * std::uint32_t(vector));
    if (target & 1) {
        if (vector == 3) {
            // The address-error vector itself is odd: a real 68000 stops on
            // this double fault, and so does the core, until the next reset.
            R.halted = 1;
            if (m68000_icount >= 0) m68000_icount = -1;
            return;
        }
        m68000_exception(3, target - 2);
        return;
    }
    R.last_jump_target = target;
    R.pc = target & address_bits_mask;
    change_pc(R.pc);
}

void m68000_check_interrupts()
{
    std::uint32_t level = R.irq_level & 7;
    if (level != 7 && level <= (R.sr_high & 7))
        return;
    R.irq_level &= ~0x87u;
    int vector = R.irq_callback_fn ? R.irq_callback_fn(int(level)) : -1;
    vector = vector < 0 ? 24 + int(level) : (vector & 0xff);
    m68000_exception(vector, R.pc);
    R.sr_high = (R.sr_high & ~7u) | level;
}

bool m68k::is_running()
{
    return running;
}

void m68k::dispatch_next()
{
    dispatch_anyway = true;
}

namespace {

struct opcode_at {
    std::uint32_t op, pc;   // the opcode word and the address past it
};

// The run loop's fetch outside its window: after a PC written from outside,
// the run resumes there.
[[gnu::noinline]] opcode_at fetch_opcode_slow(std::uint32_t pc)
{
    if (pc_moved) {
        pc_moved = false;
        pc = R.pc;
    }
    run_span = win_span;
    const std::uint32_t op = fetch(pc);   // a new window sets run_span itself
    return {op, pc};
}

}   // namespace

void m68000_run()
{
    running = true;
    pc_moved = false;
    if (opcode_base != op_base)
        reload_base(R.pc);
    run_span = win_span;
    if (R.irq_level & 7)
        m68000_check_interrupts();
    // The working PC stays in a register from handler to handler; R.pc is
    // written at every fetch, where memory calls and exceptions read it.
    std::uint32_t pc = R.pc;
    for (;;) {
        if (m68000_icount < 0) [[unlikely]] {
            if (!dispatch_anyway) break;
            dispatch_anyway = false;
        }
        std::size_t op;
        if (const std::uint32_t off = pc - win_start; off < run_span) [[likely]] {
            op = load16(op_window + (off & ~1u));
            pc += 2;
            R.pc = pc;
        } else {
            const opcode_at next = fetch_opcode_slow(pc);
            op = next.op;
            pc = next.pc;
        }
        pc = m68000_jump_table[op](op, pc);
        assert(pc == R.pc || pc_moved);
    }
    pc_moved = false;
    m68000_icount += icount_bias;
    icount_bias = 0;
    if (R.sr_high & M68K_SR_S) R.isp = A7();
    else R.usp = A7();
    running = false;
}

// ---------------------------------------------------------------------------
// Decoding and the jump table.

namespace {

decoded decode(std::uint32_t op)
{
    decoded d;
    switch (op >> 12) {
    case 0x0: d = decode_line0(op); break;
    case 0x1: case 0x2: case 0x3: d = decode_move(op); break;
    case 0x4:
        d = decode_quick(op);
        if (!d.handler) d = decode_line4(op);
        break;
    case 0x5: case 0x6: case 0x7: d = decode_quick(op); break;
    case 0x8: case 0x9: case 0xb: case 0xc: case 0xd: d = decode_arith(op); break;
    default: d = decode_shift(op); break;
    }
    if (!d.handler) d = decoded{&illegal, "illegal"};
    return d;
}

}   // namespace

void m68000_build_jump_table()
{
    if (table_built) return;
    for (std::uint32_t op = 0; op < 65536; op++)
        m68000_jump_table[op] = decode(op).handler;
    table_built = true;
}

m68000_extension m68000_extension_of(std::uint16_t opcode)
{
    return decode(opcode).extension;
}

std::string m68000_handler_name(std::uint16_t opcode)
{
    decoded d = decode(opcode);
    std::string name = "m68000_insn_";
    name += d.mnemonic;
    if (d.size) (name += '_') += d.size;
    if (d.form1) (name += '_') += d.form1;
    if (d.form2) (name += '_') += d.form2;
    return name;
}
