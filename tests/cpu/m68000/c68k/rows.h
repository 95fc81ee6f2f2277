// A group's rows as its tests list them, and the check that the assembled
// list and the built tables hold them.
#pragma once
#include "cpu/m68000/m68kx.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace c68k_rows {

// A handler name without "m68k_insn_", its mask and match, and its base
// cycles on the 68000, the 68010 and the 68EC020/68020.
struct listed_row {
    const char *name;
    unsigned mask, match;
    int c0, c1, c2;
};

// Each row's handler stands in the list with the row's mask and match, and
// serves the match opcode at the row's cycles (the tables built by a reset).
inline void expect_as_listed(std::span<const listed_row> rows)
{
    for (const listed_row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::string name = std::string("m68k_insn_") + r.name;
        const m68k_handler h = m68k_handler_by_name(name.c_str());
        ASSERT_NE(h, nullptr);
        const m68k_opcode_entry *e = m68k_opcode_list();
        while (e->handler && e->handler != h) e++;
        EXPECT_EQ(e->mask, r.mask);
        EXPECT_EQ(e->match, r.match);
        EXPECT_EQ(m68k_jump_table[r.match], h);
        EXPECT_EQ(m68k_cycle_tables[0][r.match], r.c0);
        EXPECT_EQ(m68k_cycle_tables[1][r.match], r.c1);
        EXPECT_EQ(m68k_cycle_tables[2][r.match], r.c2);
    }
}

}   // namespace c68k_rows
