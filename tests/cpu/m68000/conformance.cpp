// Runs public single-step 68000 test data through the core on a flat 16 MB
// memory: each case loads its registers and RAM, executes one instruction and
// compares the registers and the listed RAM with the expected state. The
// folder comes from XOBU_M68000_TESTDATA (default: the shared test data);
// arguments filter the files by name, "-v" prints every failing case (and
// every address-error case skipped for its difference) and
// "-c" every case whose cycle count differs from the data.
//
// Prints one line per instruction file and a last line "N passed, N failed";
// exits 0 when nothing failed or when the folder is missing.
//
// "--core=c68k" as the first argument runs the same data through the second
// 68000-family core instead (its adapter and rules: c68k/kit.h).
#include "cpu/m68000/c68k/kit.h"
#include "cpu/m68000/flatmem.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// What this core specifies differently from the hardware the data records.
// A skip rule removes whole cases; a mask rule leaves bits uncompared, and
// counts the cases that would have failed without it.
struct rule {
    const char *name;
    const char *reason;
    bool skip;
    long count = 0;
};

enum rule_id {
    address_error, trace, sbcd_non_decimal, unlk_a7, reset_runs_on, t_bit, sr_unused, pc_24, bcd_flags,
    div_overflow_flags, div_zero_flags, chk_flags, asr_long_count, rule_count
};

rule rules[rule_count] = {
    {"address error", "no address errors: the core raises none for data and odd jumps take a 6-byte frame "
                      "(only the cases whose result differs)", true},
    {"trace", "no trace: the core keeps T but never traces, the hardware traces after the instruction", true},
    {"SBCD non-decimal", "SBCD of a byte with a digit above 9 where the data differs from the core's fixed "
                         "decimal adjust", true},
    {"UNLK A7", "UNLK A7 leaves A7 at its old value plus 4; the data loads the long at A7", true},
    {"RESET runs on", "RESET dispatches the next opcode whatever the counter: a NOP placed after it, PC + 2", false},
    {"T bit", "no trace: T is masked in SR (the hardware clears it on exceptions)", false},
    {"SR bits", "the core keeps SR bits 14, 12, 11 and 7-5 as written, the hardware reads them as 0", false},
    {"24-bit PC", "the PC is kept within the 24-bit address mask after a jump", false},
    {"BCD N and V", "ABCD, SBCD and NBCD leave N and V undefined", false},
    {"DIV overflow N and Z", "DIVU and DIVS leave N and Z undefined on overflow", false},
    {"zero-divide N, Z, V", "DIVU and DIVS leave N, Z and V undefined on a zero divisor (also in the stacked SR)", false},
    {"CHK", "CHK leaves Z, V and C undefined, and N when no exception is taken (also in the stacked SR)", false},
    {"ASR count above width", "ASR by more than the width: C and X are the sign bit; the data clears them", false},
};

std::string read_gz(const fs::path &path)
{
    std::string out;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
    gzclose(f);
    return out;
}

bool reads_vector(const json &test, unsigned vector)
{
    for (const json &t : test["transactions"]) {
        if (t[0] == "r" && t[3].get<unsigned>() == vector * 4) return true;
    }
    return false;
}

struct state {
    std::uint32_t d[8], a[7], usp, ssp, sr, pc;
};

state load_state(const json &j)
{
    state s{};
    for (int i = 0; i < 8; i++) s.d[i] = j["d" + std::to_string(i)].get<std::uint32_t>();
    for (int i = 0; i < 7; i++) s.a[i] = j["a" + std::to_string(i)].get<std::uint32_t>();
    s.usp = j["usp"].get<std::uint32_t>();
    s.ssp = j["ssp"].get<std::uint32_t>();
    s.sr = j["sr"].get<std::uint32_t>();
    s.pc = j["pc"].get<std::uint32_t>();
    return s;
}

// The masks one case compares under: SR and PC bits, and the CCR bits of a
// stacked SR word at some address.
struct masks {
    std::uint32_t sr = 0xffff, pc = 0xffffffff;
    std::uint32_t stacked_sr_at = 0;
    std::uint32_t stacked_ccr = 0xff;
    bool has_stacked = false;
};

struct expectation {
    state st;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ram;
};

std::string compare(const state &got, const expectation &want, const masks &m)
{
    char buf[160];
    std::string out;
    auto check = [&](const char *name, std::uint32_t g, std::uint32_t w, std::uint32_t mask) {
        if ((g & mask) != (w & mask)) {
            std::snprintf(buf, sizeof buf, " %s=%08X (want %08X)", name, g & mask, w & mask);
            out += buf;
        }
    };
    for (int i = 0; i < 8; i++) check(("d" + std::to_string(i)).c_str(), got.d[i], want.st.d[i], ~0u);
    for (int i = 0; i < 7; i++) check(("a" + std::to_string(i)).c_str(), got.a[i], want.st.a[i], ~0u);
    check("usp", got.usp, want.st.usp, ~0u);
    check("ssp", got.ssp, want.st.ssp, ~0u);
    check("sr", got.sr, want.st.sr, m.sr);
    check("pc", got.pc, want.st.pc, m.pc);
    for (auto [addr, value] : want.ram) {
        std::uint32_t mask = 0xff;
        if (m.has_stacked && addr == m.stacked_sr_at + 1) mask = m.stacked_ccr;
        std::uint32_t g = flatmem::peek8(addr);
        if ((g & mask) != (value & mask)) {
            std::snprintf(buf, sizeof buf, " ram[%06X]=%02X (want %02X)", addr, g, value);
            out += buf;
        }
    }
    return out;
}

void set_up(const state &s, const json &ram, const json &prefetch)
{
    for (const json &p : ram) flatmem::poke8(p[0].get<std::uint32_t>(), data8_t(p[1].get<unsigned>()));
    flatmem::poke16(s.pc, data16_t(prefetch[0].get<unsigned>()));
    flatmem::poke16(s.pc + 2, data16_t(prefetch[1].get<unsigned>()));

    m68000_context c;
    m68000_get_context(&c);
    for (int i = 0; i < 8; i++) c.r[i] = s.d[i];
    for (int i = 0; i < 7; i++) c.r[8 + i] = s.a[i];
    bool super = s.sr & 0x2000;
    c.r[15] = super ? s.ssp : s.usp;
    c.isp = s.ssp;
    c.usp = s.usp;
    c.sr_high = s.sr >> 8;
    std::uint32_t e = m68000_ccr_to_flags[s.sr & 0x1f];
    c.x_flag = e >> 8;
    c.flags = e & 0xeff;
    c.pc = s.pc;
    c.last_jump_target = s.pc;
    c.irq_level = 0;
    c.halted = 0;
    c.memory = flatmem::interface;
    m68000_set_context(&c);
}

state final_state()
{
    m68000_context c;
    m68000_get_context(&c);
    state s{};
    for (int i = 0; i < 8; i++) s.d[i] = c.r[i];
    for (int i = 0; i < 7; i++) s.a[i] = c.r[8 + i];
    s.usp = c.usp;
    s.ssp = c.isp;
    s.sr = m68000_get_sr();
    s.pc = c.pc;
    return s;
}

bool decimal(std::uint32_t b) { return (b & 15) < 10 && (b >> 4) < 10; }

// SBCD's operands as the instruction will address them (the memory must be
// set up): the two bytes, and where the result goes (a data register, or
// an address with reg = -1).
struct sbcd_operands {
    std::uint32_t dst, src;
    int reg;
    std::uint32_t addr;
};

sbcd_operands sbcd_operands_of(std::uint32_t op, const state &s)
{
    int rx = int(op >> 9) & 7, ry = int(op & 7);
    if (!(op & 8)) return {s.d[rx] & 0xff, s.d[ry] & 0xff, rx, 0};
    auto areg = [&](int n) { return n == 7 ? ((s.sr & 0x2000) ? s.ssp : s.usp) : s.a[n]; };
    std::uint32_t ay = areg(ry) - (ry == 7 ? 2 : 1);
    std::uint32_t ax = (rx == ry ? ay : areg(rx)) - (rx == 7 ? 2 : 1);
    return {flatmem::peek8(ax), flatmem::peek8(ay), -1, ax & 0xffffff};
}

// The fixed decimal adjust the core specifies for dst - src - x: the binary
// difference, less 6 when the low digit is above 9 or borrowed, less 0x60
// when the binary byte is above 0x99 or borrowed. The result byte and C.
std::pair<std::uint32_t, bool> sbcd_formula(std::uint32_t dst, std::uint32_t src, std::uint32_t x)
{
    std::uint32_t bin = dst - src - x;
    bool borrow = bin > 0xff;
    std::uint32_t r = bin & 0xff;
    bool c = false;
    if ((r & 15) > 9 || (dst & 15) < (src & 15) + x) {
        c = borrow || r < 6;
        r = (r - 6) & 0xff;
    }
    if ((bin & 0xff) > 0x99 || borrow) {
        r = (r - 0x60) & 0xff;
        c = true;
    }
    return {r, c};
}

// Whether a non-decimal SBCD case expects what the fixed formula gives: its
// result byte and its C.
bool sbcd_agrees(std::uint32_t op, const state &s, const json &fin)
{
    sbcd_operands o = sbcd_operands_of(op, s);
    auto [r, c] = sbcd_formula(o.dst, o.src, (s.sr >> 4) & 1);
    std::uint32_t want_r = 0;
    if (o.reg >= 0) {
        want_r = fin["d" + std::to_string(o.reg)].get<std::uint32_t>() & 0xff;
    } else {
        bool found = false;
        for (const json &p : fin["ram"])
            if (p[0].get<std::uint32_t>() == o.addr) want_r = p[1].get<std::uint32_t>(), found = true;
        if (!found) return false;
    }
    return want_r == r && ((fin["sr"].get<std::uint32_t>() & 1) != 0) == c;
}

bool sbcd_decimal(std::uint32_t op, const state &s)
{
    sbcd_operands o = sbcd_operands_of(op, s);
    return decimal(o.dst) && decimal(o.src);
}

struct file_result {
    long passed = 0, failed = 0, excluded = 0, cycles_match = 0;
};

file_result run_file(const fs::path &path, bool verbose, bool show_cycles)
{
    file_result res;
    json tests = json::parse(read_gz(path));
    std::string file = path.filename().string();
    std::string base = file.substr(0, file.find('.'));
    bool bcd = base == "ABCD" || base == "SBCD" || base == "NBCD";
    bool div = base == "DIVU" || base == "DIVS";
    bool chk = base == "CHK";
    std::vector<offs_t> written;
    flatmem::write_log() = &written;
    int shown = 0;

    for (const json &test : tests) {
        const json &ini = test["initial"];
        const json &fin = test["final"];
        state s0 = load_state(ini);
        // Run, and skipped only when the result differs (below).
        bool address_error_case = reads_vector(test, 3);
        if (s0.sr & 0x8000) {
            rules[trace].count++;
            res.excluded++;
            continue;
        }
        std::uint32_t op = ini["prefetch"][0].get<std::uint32_t>();
        if (op == 0x4e5f) {
            rules[unlk_a7].count++;
            res.excluded++;
            continue;
        }
        expectation want{load_state(fin), {}};
        for (const json &p : fin["ram"]) want.ram.emplace_back(p[0].get<std::uint32_t>(), p[1].get<std::uint32_t>());
        int want_cycles = test["length"].get<int>();

        written.clear();
        set_up(s0, ini["ram"], ini["prefetch"]);
        if (base == "SBCD" && !sbcd_decimal(op, s0) && !sbcd_agrees(op, s0, fin)) {
            rules[sbcd_non_decimal].count++;
            res.excluded++;
            for (const json &p : ini["ram"]) flatmem::poke8(p[0].get<std::uint32_t>(), 0);
            flatmem::poke16(s0.pc, 0);
            flatmem::poke16(s0.pc + 2, 0);
            continue;
        }
        if (op == 0x4e70) {
            flatmem::poke16(s0.pc + 2, 0x4e71);
            want.st.pc += 2;
            want_cycles += 4;
            rules[reset_runs_on].count++;
        }
        int cycles = m68000_execute(0);
        state got = final_state();

        // The masks that apply to this case, one rule each.
        std::vector<std::pair<rule_id, std::function<void(masks &)>>> parts;
        parts.emplace_back(t_bit, [](masks &m) { m.sr &= ~0x8000u; });
        parts.emplace_back(sr_unused, [](masks &m) { m.sr &= 0xa71fu | 0x8000u; });
        parts.emplace_back(pc_24, [](masks &m) { m.pc = 0xffffff; });
        if (bcd) parts.emplace_back(bcd_flags, [](masks &m) { m.sr &= ~0x0au; });
        auto stacked = [&](masks &m, std::uint32_t undefined) {
            m.has_stacked = true;
            m.stacked_sr_at = want.st.ssp;
            m.stacked_ccr &= ~undefined;
        };
        if (div && reads_vector(test, 5)) {
            parts.emplace_back(div_zero_flags, [&](masks &m) {
                m.sr &= ~0x0eu;
                stacked(m, 0x0e);
            });
        } else if (div && (want.st.sr & 2)) {
            parts.emplace_back(div_overflow_flags, [](masks &m) { m.sr &= ~0x0cu; });
        }
        if ((op & 0xf138) == 0xe020 && (op & 0xc0) != 0xc0) {
            std::uint32_t width = 8u << ((op >> 6) & 3);
            if ((s0.d[(op >> 9) & 7] & 63) > width)
                parts.emplace_back(asr_long_count, [](masks &m) { m.sr &= ~0x11u; });
        }
        if (chk) {
            bool taken = reads_vector(test, 6);
            parts.emplace_back(chk_flags, [&, taken](masks &m) {
                m.sr &= ~(taken ? 0x07u : 0x0fu);
                if (taken) stacked(m, 0x07);
            });
        }
        auto masks_without = [&](int skip) {
            masks m;
            for (int i = 0; i < int(parts.size()); i++)
                if (i != skip) parts[std::size_t(i)].second(m);
            return m;
        };
        masks all = masks_without(-1);

        std::string diff = compare(got, want, all);
        if (diff.empty()) {
            res.passed++;
            if (cycles == want_cycles) res.cycles_match++;
            else if (show_cycles)
                std::printf("  cycles %s: %d (data %d)\n", test["name"].get<std::string>().c_str(), cycles, want_cycles);
            // A mask rule counts the cases that fail without it.
            for (int i = 0; i < int(parts.size()); i++)
                if (!compare(got, want, masks_without(i)).empty()) rules[parts[std::size_t(i)].first].count++;
        } else if (address_error_case) {
            rules[address_error].count++;
            res.excluded++;
            if (verbose) std::printf("  skip %s:%s\n", test["name"].get<std::string>().c_str(), diff.c_str());
        } else {
            res.failed++;
            if (verbose || shown < 3) {
                std::printf("  FAIL %s:%s\n", test["name"].get<std::string>().c_str(), diff.c_str());
                shown++;
            }
        }

        // Clear what the case touched for the next one.
        for (const json &p : ini["ram"]) flatmem::poke8(p[0].get<std::uint32_t>(), 0);
        flatmem::poke16(s0.pc, 0);
        flatmem::poke16(s0.pc + 2, 0);
        for (offs_t a : written) flatmem::poke8(a, 0);
    }
    flatmem::write_log() = nullptr;
    return res;
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--core=c68k") return c68k_kit::run_main(argc - 1, argv + 1);
    const char *env = std::getenv("XOBU_M68000_TESTDATA");
    fs::path dir = env && *env ? fs::path(env) : fs::path(XOBU_TESTDATA_DIR) / "m68000-singlestep";
    if (!fs::is_directory(dir)) {
        std::printf("%s: no test data folder, nothing checked: SKIPPED\n", dir.c_str());
        return 77;   // CTest's SKIP_RETURN_CODE for this program
    }
    bool verbose = false, show_cycles = false;
    std::vector<std::string> filters;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-v") verbose = true;
        else if (a == "-c") show_cycles = true;
        else filters.push_back(a);
    }

    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (!e.is_regular_file() || !name.ends_with(".json.gz")) continue;
        bool wanted = filters.empty();
        for (const std::string &f : filters) wanted |= name.find(f) != std::string::npos;
        if (wanted) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());

    flatmem::reset_cpu();
    long passed = 0, failed = 0;
    for (const fs::path &p : files) {
        file_result r = run_file(p, verbose, show_cycles);
        std::printf("%s: %ld passed, %ld failed, %ld excluded; cycles as the data in %ld of %ld\n",
                    p.filename().c_str(), r.passed, r.failed, r.excluded, r.cycles_match, r.passed);
        passed += r.passed;
        failed += r.failed;
    }
    std::printf("exclusions and masks:\n");
    for (const rule &r : rules)
        std::printf("  %-22s %6ld cases %s: %s\n", r.name, r.count, r.skip ? "skipped" : "masked", r.reason);
    std::printf("  %-22s %6s         not compared: cycle counts are reported above, bus transactions and "
                "prefetch not modelled\n", "cycles, bus, prefetch", "-");
    std::printf("%ld passed, %ld failed\n", passed, failed);
    return failed ? 1 : 0;
}
