// The indexed addressing forms of the 68020 (scaled brief index words, the
// full format with base displacements, suppressed index and the
// memory-indirect forms) against the oracle, through MOVE.
#include "cpu/m68000/c68k/oracle.h"

#include <gtest/gtest.h>

namespace {

using c68k_oracle::input;
using c68k_oracle::rng;

// A small signed index, as a long or in the low word with noise above.
std::uint32_t small_index(rng &r, int span) { return std::uint32_t(int(r.below(std::uint32_t(2 * span))) - span); }

void l4(input &in, rng &r)
{
    in.a[0] = in.at(128);
    in.d[1] = small_index(r, 16);
}

void w8(input &in, rng &r)
{
    in.a[0] = in.at(128);
    in.d[1] = (r.u32() << 16) | (small_index(r, 12) & 0xffff);
}

void areg2(input &in, rng &r)
{
    in.a[0] = in.at(128 + r.below(8));
    in.a[1] = small_index(r, 32);
}

void bdw(input &in, rng &r)
{
    in.a[0] = in.at(128) - 0x1000;
    in.d[1] = (r.u32() << 16) | (small_index(r, 32) & 0xffff);
}

void bdl(input &in, rng &r)
{
    in.a[0] = in.at(128) - 0x12345678;
    in.d[1] = small_index(r, 64);
}

void noindex(input &in, rng &r)
{
    in.a[0] = in.at(r.below(64)) - 0x180;
}

// A pointer at (A0) (or at 8 + A0 + index) to base + 64, read from there.
void postindexed(input &in, rng &r)
{
    in.a[0] = in.at(4 * r.below(4));
    c68k_oracle::poke32(in, in.a[0] - in.base, in.at(64));
    in.d[1] = small_index(r, 12);
}

void preindexed(input &in, rng &r)
{
    in.a[0] = in.at(32);
    in.d[1] = (r.u32() << 16) | (small_index(r, 4) & 0xffff);
    const std::uint32_t at = 32 + 8 + 2 * (std::int16_t(in.d[1]));
    c68k_oracle::poke32(in, at, in.at(128 + 2 * r.below(32)));
}

void pc_brief(input &in, rng &r) { in.d[1] = (r.u32() << 16) | r.below(8); }

const c68k_oracle::table indexed{
    "indexed",
    {
        {"index_brief_l4", 60, l4},
        {"index_brief_w8_store", 60, w8},
        {"index_brief_areg2", 60, areg2},
        {"index_full_bdw", 60, bdw},
        {"index_full_bdl", 60, bdl},
        {"index_full_noindex", 40, noindex},
        {"index_postindexed", 60, postindexed},
        {"index_preindexed", 60, preindexed},
        {"index_pc_brief", 40, pc_brief},
    },
    {},
};

TEST(C68kOracle, IndexedForms) { c68k_oracle::run(indexed); }

}   // namespace
