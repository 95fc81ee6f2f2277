// The single-step data helpers shared by both cores' harnesses; see singlestep.h.
#include "cpu/m68000/singlestep.h"
#include "cpu/m68000/m68kx.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace singlestep {

fs::path data_folder() { return cpu_testdata::folder("XOBU_M68000_TESTDATA", "m68000-singlestep"); }

fs::path opcode_map_folder() { return data_folder() / "map"; }

fs::path opcode_map_file() { return cpu_testdata::find(opcode_map_folder(), "68000.official"); }

// Looks for a recorded bus read at exactly the vector's first byte, vector * 4: vector 3 matches a
// read at address 12, but not one at 14. The address field is only looked at once the entry is
// known to be a read.
bool reads_vector(const json &test, unsigned vector)
{
    for (const json &t : test["transactions"])
        if (t[0] == "r" && t[3].get<unsigned>() == vector * 4) return true;
    return false;
}

state load_state(const json &j)
{
    state s{};
    for (int i = 0; i < 8; i++) s.d[i] = j["d" + std::to_string(i)].get<std::uint32_t>();
    // Only A0 to A6 go into the array. A7 has no slot, because it is whichever of usp and ssp the
    // S bit in sr selects.
    for (int i = 0; i < 7; i++) s.a[i] = j["a" + std::to_string(i)].get<std::uint32_t>();
    s.usp = j["usp"].get<std::uint32_t>();
    s.ssp = j["ssp"].get<std::uint32_t>();
    s.sr = j["sr"].get<std::uint32_t>();
    s.pc = j["pc"].get<std::uint32_t>();
    return s;
}

ram_list load_ram(const json &ram)
{
    ram_list out;
    for (const json &p : ram) out.emplace_back(p[0].get<std::uint32_t>(), p[1].get<std::uint32_t>());
    return out;
}

// Returns an empty string when everything matches; otherwise one piece of text is appended per
// mismatch. RAM is read from flat memory during the call, so it must run before clear_case zeroes
// those bytes.
std::string compare(const state &got, const state &want, const ram_list &ram, const masks &m)
{
    char buf[96];
    std::string out;
    auto check = [&](const char *name, std::uint32_t g, std::uint32_t w, std::uint32_t mask) {
        if ((g & mask) != (w & mask)) {
            std::snprintf(buf, sizeof buf, " %s=%08X (want %08X)", name, g & mask, w & mask);
            out += buf;
        }
    };
    static const char *const dn[8] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"};
    static const char *const an[7] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6"};
    for (int i = 0; i < 8; i++) check(dn[i], got.d[i], want.d[i], ~0u);
    for (int i = 0; i < 7; i++) check(an[i], got.a[i], want.a[i], ~0u);
    check("usp", got.usp, want.usp, ~0u);
    check("ssp", got.ssp, want.ssp, ~0u);
    check("sr", got.sr, want.sr, m.sr);
    check("pc", got.pc, want.pc, m.pc);
    // The 68000 is big-endian, so the CCR is the second byte of the stacked SR word, hence the +
    // 1. The mask wraps the address into flat memory.
    const std::uint32_t ccr_at = (m.stacked_sr_at + 1) & flatmem::mask;
    for (auto [addr, value] : ram) {
        const std::uint32_t mask = m.has_stacked && addr == ccr_at ? m.stacked_ccr : 0xff;
        const std::uint32_t g = flatmem::peek8(addr);
        if ((g & mask) != (value & mask)) {
            // Unlike the register lines, this prints the bytes unmasked, so ignored bits can
            // differ in the text too.
            std::snprintf(buf, sizeof buf, " ram[%06X]=%02X (want %02X)", addr, g, value);
            out += buf;
        }
    }
    return out;
}

// The prefetch words are written last, so they win wherever the RAM list covers the same
// addresses.
void place_case(const state &s, const json &ram, const json &prefetch)
{
    for (const json &p : ram) flatmem::poke8(p[0].get<std::uint32_t>(), data8_t(p[1].get<unsigned>()));
    flatmem::poke16(s.pc, data16_t(prefetch[0].get<unsigned>()));
    flatmem::poke16(s.pc + 2, data16_t(prefetch[1].get<unsigned>()));
}

// Undoes place_case and also zeroes the addresses in written, so that nothing from one case is
// left for the next without wiping the whole memory.
void clear_case(const state &s, const json &ram, const std::vector<offs_t> &written)
{
    for (const json &p : ram) flatmem::poke8(p[0].get<std::uint32_t>(), 0);
    flatmem::poke16(s.pc, 0);
    flatmem::poke16(s.pc + 2, 0);
    for (offs_t a : written) flatmem::poke8(a, 0);
}

void load_first_core(const state &s, const m68k_memory_interface &memory)
{
    m68000_context c;
    // Starting from the current context keeps the value of every field not assigned below.
    m68000_get_context(&c);
    for (int i = 0; i < 8; i++) c.r[i] = s.d[i];
    for (int i = 0; i < 7; i++) c.r[8 + i] = s.a[i];
    c.r[15] = (s.sr & 0x2000) ? s.ssp : s.usp;
    c.isp = s.ssp;
    c.usp = s.usp;
    c.sr_high = s.sr >> 8;
    const std::uint32_t e = m68000_ccr_to_flags[s.sr & 0x1f];
    c.x_flag = e >> 8;
    // The table entry holds both fields: x_flag comes from bit 8 upwards, and 0xeff takes bit 8
    // out of flags.
    c.flags = e & 0xeff;
    c.pc = s.pc;
    c.last_jump_target = s.pc;
    c.irq_level = 0;
    c.halted = 0;
    c.vbr = 0;
    c.memory = memory;
    m68000_set_context(&c);
}

state first_core_state()
{
    m68000_context c;
    m68000_get_context(&c);
    state s{};
    for (int i = 0; i < 8; i++) s.d[i] = c.r[i];
    for (int i = 0; i < 7; i++) s.a[i] = c.r[8 + i];
    // A7 is the live stack pointer; the field of the other one holds it.
    const bool super = c.sr_high & M68K_SR_S;
    // The saved field for the active mode may be stale, since a run moves r[15] and not isp or
    // usp.
    s.usp = super ? c.usp : c.r[15];
    s.ssp = super ? c.r[15] : c.isp;
    s.sr = m68000_get_sr();
    s.pc = c.pc;
    return s;
}

void load_c68k(const state &s)
{
    m68k_cpu_state &c = m68k_cpu;
    for (int i = 0; i < 8; i++) c.dar[i] = s.d[i];
    for (int i = 0; i < 7; i++) c.dar[8 + i] = s.a[i];
    const bool super = s.sr & 0x2000;
    c.dar[15] = super ? s.ssp : s.usp;
    // Both stack slots are filled whatever the mode, so a switch during the case finds the other
    // pointer.
    c.sp[0] = s.usp;
    c.sp[4] = s.ssp;
    const std::uint32_t sr = s.sr & c.sr_mask;
    c.t1_flag = sr & 0x8000;
    c.t0_flag = 0;
    // Moves S from bit 13 to bit 2, so the flag is 0 or 4 (0x2000 >> 11 = 4), the same numbers
    // that index sp for the two stacks.
    c.s_flag = (sr >> 11) & 4;
    c.m_flag = 0;
    c.int_mask = sr & 0x700;
    m68k_set_ccr(sr);
    c.pc = s.pc;
    c.vbr = 0;
    c.pref_addr = 1;   // matches no aligned address: the first fetch refills
    c.int_level = 0;
    c.int_cycles = 0;
    c.stopped = 0;
}

state c68k_state()
{
    const m68k_cpu_state &c = m68k_cpu;
    state s{};
    for (int i = 0; i < 8; i++) s.d[i] = c.dar[i];
    for (int i = 0; i < 7; i++) s.a[i] = c.dar[8 + i];
    const bool super = c.s_flag != 0;
    s.usp = super ? c.sp[0] : c.dar[15];
    s.ssp = super ? c.dar[15] : c.sp[4];
    s.sr = m68k_get_sr();
    s.pc = c.pc;
    return s;
}

std::string rules_report(const rule *rules, std::size_t count)
{
    std::string out;
    char line[256];
    for (std::size_t i = 0; i < count; i++) {
        const rule &r = rules[i];
        std::snprintf(line, sizeof line, "  %-22s %6ld cases %s: %s\n", r.name, r.count, r.skip ? "skipped" : "masked",
                      r.reason);
        out += line;
    }
    return out;
}

// Anything other than -v and -c becomes a filter, even an unknown option such as -x.
options parse_options(int argc, char **argv)
{
    options o;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "-v") o.verbose = true;
        else if (a == "-c") o.show_cycles = true;
        else o.filters.push_back(a);
    }
    return o;
}

}   // namespace singlestep
