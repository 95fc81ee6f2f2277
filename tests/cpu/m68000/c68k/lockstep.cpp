// Runs the first 68000 core and the second core (model 68000) side by side on
// the same random instruction streams and compares them after every
// instruction: D0-D7, A0-A6, USP and SSP (A7 is one of them), SR under
// 0x271F, the PC in 24 bits
// and every memory write (address, size, value). Each core has its own copy
// of a 16 MB memory filled with random words; the vector table points at
// random even addresses, the registers are random (address registers inside
// the memory), in supervisor or user mode. The writes of one instruction are
// compared in address order (the cores push a frame's words in different
// orders). Cycle counts are reported per family of the second core, never
// failed.
//
//     c68k_lockstep [-seed N] [-n INSTRUCTIONS] [-v]
//
// A stream ends after 500 instructions, when the PC turns odd, or on what
// one of the cores declares it does differently (each such rule is printed
// with its count); the next one starts from the memory as it was left, with
// new registers and vectors. Where the cores agree under the masks, the first
// core is given the second's state before the next instruction. Exits 1 when
// a stream diverged otherwise.
#include "cpu/m68000/m68000.h"
#include "cpu/m68000/m68kops.h"
#include "cpu/m68000/m68kx.h"
#include "cpu/m68000/singlestep.h"
#include "memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr offs_t memory_size = 0x1000000;
constexpr offs_t memory_mask = memory_size - 1;

// One core's memory: big-endian words kept in host order (the byte at a is
// at host a ^ 1), so that it also serves as the opcode base.
struct write_record {
    offs_t address;
    int size;
    std::uint32_t value;
    bool operator==(const write_record &) const = default;
};

std::vector<data8_t> memories[2] = {std::vector<data8_t>(memory_size), std::vector<data8_t>(memory_size)};
std::vector<write_record> writes[2];

template <int K> data8_t peek8(offs_t a) { return memories[K][(a & memory_mask) ^ 1]; }
template <int K> void poke8(offs_t a, data8_t v) { memories[K][(a & memory_mask) ^ 1] = v; }
template <int K> data8_t read8(offs_t a) { return peek8<K>(a); }
template <int K> data16_t read16(offs_t a) { return data16_t(peek8<K>(a) << 8 | peek8<K>(a + 1)); }
template <int K> data32_t read32(offs_t a) { return data32_t(read16<K>(a)) << 16 | read16<K>(a + 2); }
template <int K> void write8(offs_t a, data8_t v)
{
    writes[K].push_back({a & memory_mask, 1, v});
    poke8<K>(a, v);
}
template <int K> void write16(offs_t a, data16_t v)
{
    writes[K].push_back({a & memory_mask, 2, v});
    poke8<K>(a, data8_t(v >> 8));
    poke8<K>(a + 1, data8_t(v));
}
template <int K> void write32(offs_t a, data32_t v)
{
    writes[K].push_back({a & memory_mask, 4, v});
    for (int i = 0; i < 4; i++) poke8<K>(a + offs_t(i), data8_t(v >> (24 - 8 * i)));
}
void changepc(offs_t) {}
bool window(offs_t, offs_t *start, offs_t *end)
{
    *start = 0;
    *end = memory_mask;
    return true;
}

template <int K> constexpr m68k_memory_interface interface_of = {
    0, read8<K>, read16<K>, read32<K>, write8<K>, write16<K>, write32<K>, changepc,
    read8<K>, read16<K>, read32<K>, read16<K>, read32<K>,
};

void select_memory(int k)
{
    opcode_base = memories[k].data();
    opcode_arg_base = memories[k].data();
    address_mask = memory_mask;
}

// xorshift64*: the streams depend on the seed alone.
struct random_source {
    std::uint64_t s;
    std::uint64_t next()
    {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545f4914f6cdd1dull;
    }
    std::uint32_t u32() { return std::uint32_t(next() >> 32); }
};

using cpu_view = singlestep::state;

// ---------------------------------------------------------------------------
// What the cores declare they do differently: a rule either ends the stream
// before the instruction runs, or leaves bits of the result uncompared.

struct rule {
    const char *name;
    const char *reason;
    long count = 0;
};

enum rule_id { odd_pc, written_prefetch, first_decodes_none, sr_resync, pc_24, reset, unlk_a7, bcd_non_decimal, nbcd_unwritten, bcd_flags, div_flags, chk_flags, long_branch, stopped, rule_count };

rule rules[rule_count] = {
    {"odd PC", "the stream ends: the first core takes an address error there, the second none"},
    {"written prefetch", "the stream ends: an instruction wrote over the long the second core has prefetched, which it runs as it was read; the first core reads the new words"},
    {"first core decodes", "the stream ends: an opcode the 68000 leaves undefined that the first core's decode table runs as an instruction"},
    {"SR resync", "the first core keeps T through exceptions and SR bits 14, 12, 11, 7-5 as written; agreeing under 0x271F, it is given the second core's SR"},
    {"24-bit PC", "the first core keeps the PC in 24 bits: the second core's PC is cut to 24 bits after it left them"},
    {"RESET", "the stream ends: the first core runs on into the next instruction and the callbacks differ"},
    {"UNLK A7", "the stream ends: the first core leaves A7 at its old value plus 4"},
    {"BCD non-decimal", "the stream ends: ABCD, SBCD, NBCD on a digit above 9 follow each core's own formula"},
    {"NBCD unwritten", "NBCD of 0 with X clear: the second core writes nothing, the first writes the 0 back"},
    {"BCD N and V", "ABCD, SBCD, NBCD: N and V undefined"},
    {"DIV N Z V C", "DIVU, DIVS on overflow or a zero divisor: N, Z and C undefined (V too on zero), also stacked"},
    {"CHK N Z V C", "CHK: Z, V and C undefined, N when no exception is taken, also stacked"},
    {"0x6nFF", "the stream ends: a long branch on the 68020, a byte branch by -1 on the first core"},
    {"stopped", "the stream ends: STOP waits for an interrupt that never comes"},
};

bool is_bcd(std::uint32_t op)
{
    return (op & 0xf1f0) == 0xc100 || (op & 0xf1f0) == 0x8100 || (op & 0xffc0) == 0x4800;
}
bool is_div(std::uint32_t op) { return (op & 0xf0c0) == 0x80c0 && (op & 0x38) != 0x08; }
bool is_chk(std::uint32_t op) { return (op & 0xf1c0) == 0x4180 && (op & 0x38) != 0x08; }

bool decimal(std::uint32_t b) { return (b & 15) < 10 && ((b >> 4) & 15) < 10; }

// Whether the bytes ABCD or SBCD reads are decimal, before the instruction
// runs (the memory forms predecrement first).
bool bcd_operands_decimal(std::uint32_t op, const cpu_view &v)
{
    const int rx = int(op >> 9) & 7, ry = int(op & 7);
    if (!(op & 8)) return decimal(v.d[rx] & 0xff) && decimal(v.d[ry] & 0xff);
    auto areg = [&](int n) { return n == 7 ? ((v.sr & 0x2000) ? v.ssp : v.usp) : v.a[n]; };
    const std::uint32_t ay = areg(ry) - (ry == 7 ? 2 : 1);
    const std::uint32_t ax = (rx == ry ? ay : areg(rx)) - (rx == 7 ? 2 : 1);
    return decimal(peek8<1>(ax)) && decimal(peek8<1>(ay));
}

struct difference_masks {
    std::uint32_t sr = 0x271f;
    std::uint32_t stacked_ccr = 0x1f;   // of the SR word pushed at the new SSP
};

std::string describe(const cpu_view &a, const cpu_view &b, const difference_masks &m)
{
    std::string out;
    char buf[80];
    auto check = [&](const char *name, std::uint32_t x, std::uint32_t y) {
        if (x != y) {
            std::snprintf(buf, sizeof buf, " %s=%08X/%08X", name, x, y);
            out += buf;
        }
    };
    static const char *const names[15] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                                          "a0", "a1", "a2", "a3", "a4", "a5", "a6"};
    for (int i = 0; i < 8; i++) check(names[i], a.d[i], b.d[i]);
    for (int i = 0; i < 7; i++) check(names[8 + i], a.a[i], b.a[i]);
    check("usp", a.usp, b.usp);
    check("ssp", a.ssp, b.ssp);
    check("sr", a.sr & m.sr, b.sr & m.sr);
    check("pc", a.pc & memory_mask, b.pc & memory_mask);
    // The writes, with the CCR of a stacked SR under the mask, in address
    // order: the cores push the words of a frame in different orders.
    auto masked = [&](std::vector<write_record> w, const cpu_view &v) {
        for (write_record &r : w)
            if (r.size == 2 && r.address == (v.ssp & memory_mask)) r.value &= 0xffe0u | m.stacked_ccr;
        std::stable_sort(w.begin(), w.end(), [](const write_record &x, const write_record &y) { return x.address < y.address; });
        return w;
    };
    const std::vector<write_record> wa = masked(writes[0], a), wb = masked(writes[1], b);
    if (wa != wb) {
        out += " writes";
        for (int k = 0; k < 2; k++) {
            out += k ? " / " : " ";
            for (const write_record &r : k ? wb : wa) {
                std::snprintf(buf, sizeof buf, " %06X.%d=%X", r.address, r.size, r.value);
                out += buf;
            }
        }
    }
    return out;
}

struct totals {
    long instructions = 0, streams = 0, diverged = 0;
    long cycles_agree = 0;
    std::vector<long> cycle_diffs = std::vector<long>(65536, 0);
    std::vector<long> executed = std::vector<long>(65536, 0);
    std::map<std::string, long> first_decodes;       // the first core's families behind that rule
};

// One stream from the random source: returns false when it diverged.
bool run_stream(random_source &rnd, long length, totals &t, bool verbose)
{
    // The memory: random words at the first stream, after that as the last
    // stream left it; new vectors at random even addresses each time.
    if (t.streams == 0)
        for (offs_t a = 0; a < memory_size; a += 8) {
            const std::uint64_t r = rnd.next();
            std::memcpy(&memories[0][a], &r, 8);
        }
    for (offs_t v = 0; v < 256; v++) {
        const std::uint32_t to = rnd.u32() & memory_mask & ~1u;
        for (int i = 0; i < 4; i++) poke8<0>(v * 4 + offs_t(i), data8_t(to >> (24 - 8 * i)));
    }
    memories[1] = memories[0];

    cpu_view start{};
    for (std::uint32_t &d : start.d) d = rnd.u32();
    for (std::uint32_t &a : start.a) a = rnd.u32() & memory_mask;
    start.usp = rnd.u32() & memory_mask;
    start.ssp = rnd.u32() & memory_mask;
    start.sr = (rnd.u32() & 0x071f) | ((rnd.u32() & 1) ? 0x2000 : 0);
    start.pc = rnd.u32() & memory_mask & ~1u;

    select_memory(0);
    singlestep::load_first_core(start, interface_of<0>);
    m68k_memory_intf = interface_of<0>;
    select_memory(1);
    singlestep::load_c68k(start);
    m68k_active_memory = interface_of<1>;
    t.streams++;

    cpu_view before = start;
    for (long n = 0; n < length; n++) {
        if (before.pc & 1) {
            rules[odd_pc].count++;
            return true;
        }
        const std::uint32_t op = read16<1>(before.pc);
        const bool super = before.sr & 0x2000;
        if (op == 0x4e70 && super) {
            rules[reset].count++;
            return true;
        }
        if (op == 0x4e5f) {
            rules[unlk_a7].count++;
            return true;
        }
        if ((op & 0xf0ff) == 0x60ff) {
            rules[long_branch].count++;
            return true;
        }
        if (((op & 0xf1f0) == 0xc100 || (op & 0xf1f0) == 0x8100) && !bcd_operands_decimal(op, before)) {
            rules[bcd_non_decimal].count++;
            return true;
        }

        writes[0].clear();
        writes[1].clear();
        // NBCD's operand is only known once it is written: the byte the first
        // core wrote, as the second core's memory still has it.
        select_memory(0);
        m68k_memory_intf = interface_of<0>;
        const int c0 = m68000_execute(0);
        const cpu_view a = singlestep::first_core_state();
        std::uint32_t nbcd_old = 0;
        if ((op & 0xffc0) == 0x4800) {
            nbcd_old = (op & 0x38) == 0 ? before.d[op & 7] & 0xff
                       : writes[0].empty()  ? 0
                                            : peek8<1>(writes[0].back().address);
            if (!decimal(nbcd_old)) {
                rules[bcd_non_decimal].count++;
                return true;
            }
        }
        select_memory(1);
        m68k_active_memory = interface_of<1>;
        const int c1 = m68k_execute(1);
        const cpu_view b = singlestep::c68k_state();
        if (b.pc & 1) {
            rules[odd_pc].count++;
            return true;
        }
        // An opcode the 68000 leaves undefined, which the second core treats
        // as illegal (by default or by a gated row), and the first core runs
        // as the instruction next to it.
        if (m68000_extension_of(std::uint16_t(op)) == m68000_extension::undefined_form &&
            (m68k_jump_table[op] == m68k_insn_illegal || m68k_cycle_tables[0][op] == 0)) {
            rules[first_decodes_none].count++;
            t.first_decodes[m68000_handler_name(std::uint16_t(op))]++;
            return true;
        }
        t.instructions++;
        t.executed[op]++;
        if (c0 == c1) t.cycles_agree++;
        else t.cycle_diffs[op]++;

        // NBCD whose operand plus X is a multiple of 256: the second core
        // writes nothing, the first writes the unchanged byte back.
        if ((op & 0xffc0) == 0x4800 && writes[1].empty() && writes[0].size() == 1 && writes[0][0].size == 1 &&
            writes[0][0].value == nbcd_old) {
            writes[0].clear();
            rules[nbcd_unwritten].count++;
        }
        difference_masks m;
        if (is_bcd(op)) m.sr &= ~0x0au;
        const bool pushed = !writes[1].empty();
        if (is_div(op) && (pushed || (a.sr & 2) || (b.sr & 2))) {
            m.sr &= ~0x0fu;
            m.stacked_ccr &= ~0x0fu;
        }
        if (is_chk(op)) {
            m.sr &= pushed ? ~0x07u : ~0x0fu;
            m.stacked_ccr &= ~0x07u;
        }
        const std::string diff = describe(a, b, m);
        if (diff.empty() && m.sr != 0x271f) {
            if (is_bcd(op)) rules[bcd_flags].count += describe(a, b, difference_masks{}).empty() ? 0 : 1;
            if (is_div(op)) rules[div_flags].count += describe(a, b, difference_masks{}).empty() ? 0 : 1;
            if (is_chk(op)) rules[chk_flags].count += describe(a, b, difference_masks{}).empty() ? 0 : 1;
        }
        if (!diff.empty()) {
            t.diverged++;
            if (verbose || t.diverged <= 10)
                std::printf("  DIVERGED at %06X op %04X (%s), instruction %ld of the stream:%s\n", before.pc, op,
                            m68k_handler_name(std::uint16_t(op)), n, diff.c_str());
            return false;
        }
        const bool first_stopped = m68000_regs.irq_level & M68K_STOPPED;
        if (first_stopped || (m68k_cpu.stopped & 1)) {
            rules[stopped].count++;
            return true;
        }
        const offs_t pref = m68k_cpu.pref_addr & memory_mask;
        for (const write_record &w : writes[1])
            if (w.address < pref + 4 && pref < w.address + offs_t(w.size)) {
                rules[written_prefetch].count++;
                return true;
            }
        before = b;
        if (b.pc > memory_mask) {
            rules[pc_24].count++;
            m68k_cpu.pc &= memory_mask;
            before.pc &= memory_mask;
        }
        // Agreeing where compared, the cores start the next instruction alike.
        if (a.sr != b.sr || m.sr != 0x271f || m.stacked_ccr != 0x1f) {
            if (a.sr != b.sr && m.sr == 0x271f) rules[sr_resync].count++;
            select_memory(0);
            singlestep::load_first_core(before, interface_of<0>);
        }
    }
    return true;
}

}   // namespace

int main(int argc, char **argv)
{
    std::uint64_t seed = 0x5eed68000ull;
    long total = 100000;
    bool verbose = false;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "-seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 0);
        else if (a == "-n" && i + 1 < argc) total = std::strtol(argv[++i], nullptr, 0);
        else if (a == "-v") verbose = true;
        else {
            std::fprintf(stderr, "usage: c68k_lockstep [-seed N] [-n INSTRUCTIONS] [-v]\n");
            return 2;
        }
    }

    // Both cores on their own memory; the first core's table and the second
    // core's list are built by their resets.
    select_memory(0);
    m68000_set_opcode_window_fn(window);
    m68000_reset(nullptr);
    m68000_regs.memory = interface_of<0>;
    m68k_memory_intf = interface_of<0>;
    m68000_set_reset_callback(nullptr);
    select_memory(1);
    opcode_region_start[0] = opcode_region_end[0] = 0;
    m68k_set_opcode_window_fn(window);
    m68k_active_memory = interface_of<1>;
    m68k_set_cpu_type(1);
    m68k_reset();

    random_source rnd{seed ? seed : 1};
    totals t;
    const long stream_length = 500;
    while (t.instructions < total) run_stream(rnd, std::min(stream_length, total - t.instructions), t, verbose);

    std::printf("seed %llu: %ld instructions in %ld streams, %ld diverged\n", (unsigned long long)seed, t.instructions,
                t.streams, t.diverged);
    std::printf("rules:\n");
    for (const rule &r : rules) std::printf("  %-18s %7ld  %s\n", r.name, r.count, r.reason);
    for (const auto &[name, n] : t.first_decodes) std::printf("    %-40s %7ld\n", name.c_str(), n);

    // Cycles: by the second core's handler family, the ones that differ most.
    std::map<std::string, std::pair<long, long>> families;   // differing, executed
    for (unsigned op = 0; op < 65536; op++)
        if (t.executed[op]) {
            auto &f = families[m68k_handler_name(std::uint16_t(op))];
            f.first += t.cycle_diffs[op];
            f.second += t.executed[op];
        }
    std::vector<std::pair<std::string, std::pair<long, long>>> differing;
    for (const auto &f : families)
        if (f.second.first) differing.push_back(f);
    std::sort(differing.begin(), differing.end(), [](const auto &x, const auto &y) { return x.second.first > y.second.first; });
    std::printf("cycles: %ld of %ld instructions agree; %zu of %zu families differ somewhere\n", t.cycles_agree,
                t.instructions, differing.size(), families.size());
    for (std::size_t i = 0; i < differing.size() && (verbose || i < 15); i++)
        std::printf("  %-40s %6ld of %6ld\n", differing[i].first.c_str(), differing[i].second.first, differing[i].second.second);
    return t.diverged ? 1 : 0;
}
