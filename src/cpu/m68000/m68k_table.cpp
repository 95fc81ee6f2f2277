// The opcode list of the second 68000-family core and the table builder:
// the registration table of the instruction groups, the list assembled from
// their rows in group order, its expansion into the jump table and the three
// cycle tables, and the lookups from opcode or name to handler. Also the
// core's own rows (ILLEGAL, line A, line F) and the full-format index word.
#include "cpu/m68000/m68kops.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace c68k {

// ILLEGAL has its own row; every opcode no row claims gets the same handler
// with 0 cycles. Line A and line F are first-pass rows over their lines.
row_span rows_core()
{
    static constexpr row rows[] = {
        {{m68k_insn_line_a, 0xf000, 0xa000, {4, 4, 4}, 0}, "m68k_insn_line_a"},
        {{m68k_insn_line_f, 0xf000, 0xf000, {4, 4, 4}, 0}, "m68k_insn_line_f"},
        {{m68k_insn_illegal, 0xffff, 0x4afc, {4, 4, 4}, 0}, "m68k_insn_illegal"},
    };
    return {rows, std::size(rows)};
}

namespace {

// The registration table: every instruction group, one source file each.
// Within the first pass the order of the groups is the order of their rows
// (line F before the coprocessor rows that take opcodes from it).
constexpr row_span (*groups[])() = {
    rows_core, rows_move, rows_arith, rows_logic, rows_shift, rows_flow, rows_muldiv, rows_system,
};

// The masks of the groups after the first pass, in building order.
constexpr std::uint32_t group_masks[] = {0xff00, 0xf1f8, 0xfff0, 0xf1ff, 0xfff8, 0xffff};

// 0 for the first pass, then 1-6 by group_masks.
int group_rank(std::uint32_t mask)
{
    for (int i = 0; i < 6; i++)
        if (group_masks[i] == mask) return i + 1;
    return 0;
}

struct assembled {
    std::vector<m68k_opcode_entry> list;   // with the end row
    std::vector<const char *> names;       // by list index
};

const assembled &the_list()
{
    static const assembled a = [] {
        std::vector<row> rows;
        for (auto group : groups) {
            const row_span s = group();
            rows.insert(rows.end(), s.rows, s.rows + s.count);
        }
        std::stable_sort(rows.begin(), rows.end(), [](const row &x, const row &y) {
            return group_rank(x.entry.mask) < group_rank(y.entry.mask);
        });
        assembled out;
        for (const row &r : rows) {
            out.list.push_back(r.entry);
            out.names.push_back(r.name);
        }
        out.list.push_back(m68k_opcode_entry{});
        return out;
    }();
    return a;
}

void set_opcode(const m68k_opcode_entry &e, unsigned op, m68k_handler *jump, std::uint8_t (*cycles)[65536])
{
    jump[op] = e.handler;
    for (int k = 0; k < 3; k++) cycles[k][op] = e.cycles[k];
}

}   // namespace

}   // namespace c68k

const m68k_opcode_entry *m68k_opcode_list() { return c68k::the_list().list.data(); }
std::size_t m68k_opcode_list_size() { return c68k::the_list().list.size() - 1; }

const m68k_opcode_entry *m68k_build_tables(const m68k_opcode_entry *list, m68k_handler *jump,
                                           std::uint8_t (*cycles)[65536])
{
    using c68k::set_opcode;
    for (unsigned op = 0; op < 65536; op++) {
        jump[op] = m68k_insn_illegal;
        for (int k = 0; k < 3; k++) cycles[k][op] = 0;
    }
    const m68k_opcode_entry *e = list;
    // First pass: every opcode each row matches.
    for (; e->handler && c68k::group_rank(e->mask) == 0; e++)
        for (unsigned op = 0; op < 65536; op++)
            if ((op & e->mask) == e->match) set_opcode(*e, op, jump, cycles);
    for (; e->mask == 0xff00; e++)
        for (unsigned k = 0; k < 256; k++) set_opcode(*e, e->match | k, jump, cycles);
    for (; e->mask == 0xf1f8; e++)
        for (unsigned i = 0; i < 8; i++)
            for (unsigned j = 0; j < 8; j++) {
                const unsigned op = e->match | (i << 9) | j;
                set_opcode(*e, op, jump, cycles);
                // Shifts and rotates by an immediate count: the 68000 and
                // 68010 costs carry the count (a field of 0 counts 8).
                if ((op & 0xf020) == 0xe000) {
                    const unsigned n = ((i - 1) & 7) + 1;
                    cycles[0][op] = std::uint8_t(e->cycles[0] + 2 * n);
                    cycles[1][op] = std::uint8_t(e->cycles[1] + 2 * n);
                }
            }
    for (; e->mask == 0xfff0; e++)
        for (unsigned k = 0; k < 16; k++) set_opcode(*e, e->match | k, jump, cycles);
    for (; e->mask == 0xf1ff; e++)
        for (unsigned i = 0; i < 8; i++) set_opcode(*e, e->match | (i << 9), jump, cycles);
    for (; e->mask == 0xfff8; e++)
        for (unsigned k = 0; k < 8; k++) set_opcode(*e, e->match | k, jump, cycles);
    for (; e->mask == 0xffff; e++) set_opcode(*e, e->match, jump, cycles);
    return e->handler ? e : nullptr;
}

void m68k_build_opcode_table()
{
    const m68k_opcode_entry *bad = m68k_build_tables(m68k_opcode_list(), m68k_jump_table, m68k_cycle_tables);
    if (bad) {
        // A row out of its group's place would silently leave the rest of
        // the list out of the tables.
        std::fprintf(stderr, "68000-family core: opcode row mask %04X match %04X breaks the group order\n",
                     unsigned(bad->mask), unsigned(bad->match));
        std::abort();
    }
}

const char *m68k_handler_name(std::uint16_t opcode)
{
    const m68k_handler h = m68k_jump_table[opcode];
    const auto &a = c68k::the_list();
    for (std::size_t i = 0; i + 1 < a.list.size(); i++)
        if (a.list[i].handler == h) return a.names[i];
    return h == m68k_insn_illegal ? "m68k_insn_illegal" : "?";
}

m68k_handler m68k_handler_by_name(const char *name)
{
    const auto &a = c68k::the_list();
    for (std::size_t i = 0; i + 1 < a.list.size(); i++)
        if (std::strcmp(a.names[i], name) == 0) return a.list[i].handler;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The full extension-word format of (d8,An,Xn) and (d8,PC,Xn).

std::uint32_t m68k_indexed_ea_full(std::uint32_t base, std::uint32_t ext)
{
    using c68k::cpu;
    m68k_icount -= m68k_indexed_ea_cycles[ext & 0x3f];
    if (ext & 0x80) base = 0;
    std::uint32_t index = 0;
    if (!(ext & 0x40)) {
        index = cpu.dar[ext >> 12];
        if (!(ext & 0x800)) index = c68k::sext<2>(index);
        index <<= (ext >> 9) & 3;
    }
    std::uint32_t bd = 0;
    if (ext & 0x20) bd = (ext & 0x10) ? m68k_fetch_long() : c68k::sext<2>(m68k_fetch_word());
    if ((ext & 7) == 0) return base + bd + index;
    std::uint32_t od = 0;
    if (ext & 2) od = (ext & 1) ? m68k_fetch_long() : c68k::sext<2>(m68k_fetch_word());
    if (ext & 4) return c68k::read<4>(base + bd) + index + od;
    return c68k::read<4>(base + bd + index) + od;
}
