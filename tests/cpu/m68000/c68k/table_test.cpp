// The table builder on small lists of its own (group order, later rows
// replacing earlier ones, the immediate-count shift rule, the check on a
// mis-sorted list) and the real list's opcodes as the rows stand.
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68kops.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::uint32_t h1(std::uint32_t, std::uint32_t pc) { return pc + 1; }
std::uint32_t h2(std::uint32_t, std::uint32_t pc) { return pc + 2; }
std::uint32_t h3(std::uint32_t, std::uint32_t pc) { return pc + 3; }
std::uint32_t h4(std::uint32_t, std::uint32_t pc) { return pc + 4; }
std::uint32_t h5(std::uint32_t, std::uint32_t pc) { return pc + 5; }
std::uint32_t h6(std::uint32_t, std::uint32_t pc) { return pc + 6; }

struct tables {
    m68k_handler jump[65536];
    std::uint8_t cycles[3][65536];
};

TEST(C68kBuilder, GroupsAndOverrides)
{
    const m68k_opcode_entry list[] = {
        {h1, 0xf000, 0x1000, {4, 5, 6}, 0},      // first pass: all of line 1
        {h6, 0xff00, 0x6100, {10, 10, 10}, 0},   // 256 opcodes
        {h2, 0xf1f8, 0x1008, {7, 7, 7}, 0},      // bits 9-11 and 0-2 free
        {h5, 0xf1f8, 0xe000, {6, 6, 6}, 0},      // a shift by an immediate count
        {h5, 0xf1f8, 0xe020, {6, 6, 6}, 0},      // a shift by a register count
        {h3, 0xf1ff, 0x103c, {8, 8, 8}, 0},      // bits 9-11 free
        {h5, 0xfff8, 0xe0c0, {9, 9, 9}, 0},      // in a later group: no shift rule
        {h4, 0xffff, 0x1000, {1, 2, 3}, 0},      // one opcode
        {},
    };
    auto t = std::make_unique<tables>();
    EXPECT_EQ(m68k_build_tables(list, t->jump, t->cycles), nullptr);
    struct row { unsigned op; m68k_handler h; int c0, c1, c2; };
    const row rows[] = {
        {0x0000, m68k_insn_illegal, 0, 0, 0}, {0x1001, h1, 4, 5, 6},    {0x1000, h4, 1, 2, 3},
        {0x1e0f, h2, 7, 7, 7},                {0x1010, h1, 4, 5, 6},    {0x1e3c, h3, 8, 8, 8},
        {0x61ff, h6, 10, 10, 10},             {0x6200, m68k_insn_illegal, 0, 0, 0},
        {0xe000, h5, 22, 22, 6},              {0xe207, h5, 8, 8, 6},    {0xee00, h5, 20, 20, 6},
        {0xe020, h5, 6, 6, 6},                {0xe0c3, h5, 9, 9, 9},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.op);
        EXPECT_EQ(t->jump[r.op], r.h);
        EXPECT_EQ(t->cycles[0][r.op], r.c0);
        EXPECT_EQ(t->cycles[1][r.op], r.c1);
        EXPECT_EQ(t->cycles[2][r.op], r.c2);
    }
}

TEST(C68kBuilder, MisSortedListIsReported)
{
    const m68k_opcode_entry list[] = {
        {h1, 0xffff, 0x1000, {4, 4, 4}, 0},
        {h2, 0xf1f8, 0x2000, {4, 4, 4}, 0},   // a 0xF1F8 row after the 0xFFFF group
        {h3, 0xffff, 0x3000, {4, 4, 4}, 0},
        {},
    };
    auto t = std::make_unique<tables>();
    EXPECT_EQ(m68k_build_tables(list, t->jump, t->cycles), &list[1]);
    EXPECT_EQ(t->jump[0x1000], h1);
    EXPECT_EQ(t->jump[0x3000], m68k_insn_illegal);
}

// The real list is in group order whatever order the groups register in.
TEST(C68kList, AssembledInGroupOrder)
{
    auto t = std::make_unique<tables>();
    EXPECT_EQ(m68k_build_tables(m68k_opcode_list(), t->jump, t->cycles), nullptr);
    const m68k_opcode_entry *end = m68k_opcode_list() + m68k_opcode_list_size();
    EXPECT_EQ(end->handler, nullptr);
    EXPECT_EQ(end->mask, 0u);
    // No handler stands in the list twice.
    for (const m68k_opcode_entry *a = m68k_opcode_list(); a != end; a++)
        for (const m68k_opcode_entry *b = a + 1; b != end; b++) ASSERT_NE(a->handler, b->handler) << m68k_handler_name(std::uint16_t(b->match));
}

// Opcodes of the real list: handler and cycles. Each instruction group adds
// its own opcodes here as its rows land.
TEST(C68kList, OpcodesServedAsListed)
{
    c68k_rig::start(1);
    struct row { unsigned op; const char *handler; int c0, c1, c2; };
    const row rows[] = {
        {0x0008, "m68k_insn_illegal", 0, 0, 0},
        {0x4afc, "m68k_insn_illegal", 4, 4, 4},
        {0xa000, "m68k_insn_line_a", 4, 4, 4},
        {0xafff, "m68k_insn_line_a", 4, 4, 4},
        {0xf100, "m68k_insn_line_f", 4, 4, 4},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.op);
        EXPECT_STREQ(m68k_handler_name(std::uint16_t(r.op)), r.handler);
        EXPECT_EQ(m68k_jump_table[r.op], m68k_handler_by_name(r.handler));
        EXPECT_EQ(m68k_cycle_tables[0][r.op], r.c0);
        EXPECT_EQ(m68k_cycle_tables[1][r.op], r.c1);
        EXPECT_EQ(m68k_cycle_tables[2][r.op], r.c2);
    }
}

}   // namespace
