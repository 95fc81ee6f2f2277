// The whole opcode list: its groups and their sizes, the opcodes each later
// group takes from an earlier one, the opcodes served after the build, and
// the 68000 model against the public opcode map (every opcode word named by
// its instruction or "None").
#include "cpu/m68000/c68k/kit.h"
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68kops.h"
#include "cpu/m68000/singlestep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The list's place of a row: 0 the first pass, then the groups 2 to 7 by mask.
int group_of(std::uint32_t mask)
{
    static const std::uint32_t masks[] = {0xff00, 0xf1f8, 0xfff0, 0xf1ff, 0xfff8, 0xffff};
    for (int i = 0; i < 6; i++)
        if (masks[i] == mask) return i + 2;
    return 0;
}

// Every opcode one row serves: the free bits of its mask enumerated.
template <typename F> void for_each_opcode(const m68k_opcode_entry &e, F f)
{
    const std::uint32_t free = ~e.mask & 0xffff;
    std::uint32_t k = 0;
    do {
        f(e.match | k);
        k = (k - free) & free;
    } while (k);
}

// The muldiv group lands separately; until then the counts cannot hold.
bool list_complete() { return c68k::rows_muldiv().count != 0; }

const m68k_opcode_entry *list_end() { return m68k_opcode_list() + m68k_opcode_list_size(); }

std::string group_name(const m68k_opcode_entry &e)
{
    return group_of(e.mask) ? "group " + std::to_string(group_of(e.mask)) : "first pass";
}

// What served an opcode before a later row took it: the two first-pass rows
// that lose opcodes by what they are, the rest by group.
std::string owner_name(const m68k_opcode_entry &e)
{
    if (e.mask == 0xf000 && e.match == 0xf000) return "line F";
    if (e.mask == 0xf1c0 && e.match == 0xf040) return "cpScc";
    return group_name(e);
}

TEST(C68kWholeList, GroupsInOrderWithTheirSizes)
{
    if (!list_complete()) GTEST_SKIP() << "the multiply/divide group has no rows yet";
    EXPECT_EQ(m68k_opcode_list_size(), 1962u);
    std::vector<int> sizes(8, 0);
    int last = 0;
    for (const m68k_opcode_entry *e = m68k_opcode_list(); e != list_end(); e++) {
        const int g = group_of(e->mask);
        EXPECT_GE(g, last) << "row " << std::hex << e->match << " out of group order";
        last = g;
        sizes[std::size_t(g)]++;
    }
    EXPECT_EQ(sizes, (std::vector<int>{6, 0, 16, 533, 2, 343, 592, 470}));
}

// Within a group no two rows share an opcode; across groups the later one
// wins, and the list relies on exactly these take-overs.
TEST(C68kWholeList, TakeOversAsCounted)
{
    std::vector<const m68k_opcode_entry *> owner(65536, nullptr);
    std::map<std::string, int> taken;
    std::vector<std::string> clashes;
    for (const m68k_opcode_entry *e = m68k_opcode_list(); e != list_end(); e++) {
        for_each_opcode(*e, [&](std::uint32_t op) {
            const m68k_opcode_entry *was = owner[op];
            if (was && group_of(was->mask) == group_of(e->mask) && (group_of(e->mask) != 0 || was->match != 0xf000)) {
                char buf[80];
                std::snprintf(buf, sizeof buf, "%04X: rows %04X/%04X and %04X/%04X", op, was->mask, was->match, e->mask,
                              e->match);
                clashes.push_back(buf);
            } else if (was) {
                taken[owner_name(*was) + " -> " + group_name(*e)]++;
            }
            owner[op] = e;
        });
    }
    std::string shown;
    for (std::size_t i = 0; i < clashes.size() && i < 20; i++) shown += "\n  " + clashes[i];
    EXPECT_TRUE(clashes.empty()) << clashes.size() << " opcodes served twice within a group:" << shown;
    if (!list_complete()) GTEST_SKIP() << "the multiply/divide group has no rows yet";
    const std::map<std::string, int> expected = {
        {"line F -> first pass", 2048}, {"cpScc -> group 3", 128}, {"group 3 -> group 5", 408},
        {"group 3 -> group 6", 141},    {"group 5 -> group 6", 11}, {"group 5 -> group 7", 10},
        {"group 2 -> group 7", 32},     {"group 6 -> group 7", 88},
    };
    EXPECT_EQ(taken, expected);

    int served = 0;
    for (const m68k_opcode_entry *o : owner) served += o != nullptr;
    EXPECT_EQ(served, 55612);
    EXPECT_EQ(65536 - served, 9924);
}

// On the 68000 model an opcode the map names runs a row with a 68000 count
// (or RESET, which charges itself); an opcode the map calls "None" runs the
// illegal handler, line A, line F or a form the 68000 lacks. The 16
// opcodes 0x6nFF are the long branches here, named by the map as byte
// branches with displacement -1.
TEST(C68kWholeList, The68000AgainstTheOpcodeMap)
{
    const std::filesystem::path map = singlestep::opcode_map_file();
    if (map.empty()) GTEST_SKIP() << "no opcode map 68000.official (.json.gz or .json) in " << singlestep::opcode_map_folder();
    if (!list_complete()) GTEST_SKIP() << "the multiply/divide group has no rows yet";
    singlestep::json names;
    ASSERT_TRUE(cpu_testdata::read(map, names)) << map;
    ASSERT_EQ(names.size(), 65536u);
    c68k_rig::start(1);
    std::vector<std::string> broken;
    int long_branches = 0;
    for (unsigned op = 0; op < 65536; op++) {
        char key[8];
        std::snprintf(key, sizeof key, "%04x", op);
        const bool none = names.at(key).get<std::string>() == "None";
        const m68k_handler h = m68k_jump_table[op];
        const bool exception = h == m68k_insn_illegal || h == m68k_insn_line_a || h == m68k_insn_line_f;
        const int c0 = m68k_cycle_tables[0][op];
        const bool ok = none ? exception || c0 == 0 : (!exception && c0 != 0) || op == 0x4e70;
        if (ok) continue;
        if ((op & 0xf0ff) == 0x60ff && !none && c0 == 0) {
            long_branches++;
            continue;
        }
        char buf[96];
        std::snprintf(buf, sizeof buf, "%04X map %s, served by %s (%d cycles)", op, names.at(key).get<std::string>().c_str(),
                      m68k_handler_name(std::uint16_t(op)), c0);
        broken.push_back(buf);
    }
    EXPECT_EQ(long_branches, 16);
    std::string shown;
    for (const std::string &b : broken) shown += "\n  " + b;
    EXPECT_TRUE(broken.empty()) << broken.size() << " opcodes against the map:" << shown;
}

}   // namespace
