// Runs public single-step 68000 test data through the core on a flat 16 MB
// memory: each case loads its registers and RAM, executes one instruction and
// compares the registers and the listed RAM with the expected state. The
// folder comes from XOBU_M68000_TESTDATA (default: the shared test data);
// arguments filter the files by name, "-v" prints every failing case (and
// every address-error case skipped for its difference) and
// "-c" every case whose cycle count differs from the data.
//
// Prints one line per instruction file and a last line "N passed, N failed";
// exits 0 when nothing failed, 1 when a case failed or a file could not be
// read, and 77 (SKIPPED) when no case was read (the folder missing, empty,
// or no file matching the filters). Case files are ".json.gz" or ".json".
//
// "--core=c68k" as the first argument runs the same data through the second
// 68000-family core instead (its adapter and rules: c68k/kit.h).
#include "cpu/m68000/c68k/kit.h"
#include "cpu/m68000/flatmem.h"
#include "cpu/m68000/singlestep.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using singlestep::json;
using singlestep::masks;
using singlestep::rule;
using singlestep::state;

// What this core specifies differently from the hardware the data records.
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

struct expectation {
    state st;
    singlestep::ram_list ram;
};

std::string compare(const state &got, const expectation &want, const masks &m)
{
    return singlestep::compare(got, want.st, want.ram, m);
}

void set_up(const state &s, const json &ram, const json &prefetch)
{
    singlestep::place_case(s, ram, prefetch);
    singlestep::load_first_core(s, flatmem::interface);
}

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
    return singlestep::decimal(o.dst) && singlestep::decimal(o.src);
}

struct file_result {
    long passed = 0, failed = 0, excluded = 0, cycles_match = 0;
};

file_result run_file(const std::string &stem, const json &tests, bool verbose, bool show_cycles)
{
    file_result res;
    std::string base = stem.substr(0, stem.find('.'));
    bool bcd = base == "ABCD" || base == "SBCD" || base == "NBCD";
    bool div = base == "DIVU" || base == "DIVS";
    bool chk = base == "CHK";
    std::vector<offs_t> written;
    flatmem::write_log() = &written;
    int shown = 0;

    for (const json &test : tests) {
        const json &ini = test["initial"];
        const json &fin = test["final"];
        state s0 = singlestep::load_state(ini);
        // Run, and skipped only when the result differs (below).
        bool address_error_case = singlestep::reads_vector(test, 3);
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
        expectation want{singlestep::load_state(fin), singlestep::load_ram(fin["ram"])};
        int want_cycles = test["length"].get<int>();

        written.clear();
        set_up(s0, ini["ram"], ini["prefetch"]);
        if (base == "SBCD" && !sbcd_decimal(op, s0) && !sbcd_agrees(op, s0, fin)) {
            rules[sbcd_non_decimal].count++;
            res.excluded++;
            singlestep::clear_case(s0, ini["ram"], written);
            continue;
        }
        if (op == 0x4e70) {
            flatmem::poke16(s0.pc + 2, 0x4e71);
            want.st.pc += 2;
            want_cycles += 4;
            rules[reset_runs_on].count++;
        }
        int cycles = m68000_execute(0);
        state got = singlestep::first_core_state();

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
        if (div && singlestep::reads_vector(test, 5)) {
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
            bool taken = singlestep::reads_vector(test, 6);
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
        singlestep::clear_case(s0, ini["ram"], written);
    }
    flatmem::write_log() = nullptr;
    return res;
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--core=c68k") return c68k_kit::run_main(argc - 1, argv + 1);
    const fs::path dir = singlestep::data_folder();
    const singlestep::options o = singlestep::parse_options(argc, argv);

    flatmem::reset_cpu();
    long passed = 0, failed = 0, read = 0;
    for (const cpu_testdata::case_file &f : cpu_testdata::case_files(dir, o.filters)) {
        const std::string file = f.path.filename().string();
        json tests;
        if (!cpu_testdata::read(f.path, tests) || !tests.is_array()) {
            std::printf("%s: unreadable\n", file.c_str());
            failed++;
            read++;
            continue;
        }
        file_result r = run_file(f.stem, tests, o.verbose, o.show_cycles);
        std::printf("%s: %ld passed, %ld failed, %ld excluded; cycles as the data in %ld of %ld\n",
                    file.c_str(), r.passed, r.failed, r.excluded, r.cycles_match, r.passed);
        passed += r.passed;
        failed += r.failed;
        read += r.passed + r.failed + r.excluded;
    }
    if (!read) return cpu_testdata::nothing_checked(dir, o.filters);
    std::printf("exclusions and masks:\n");
    std::printf("%s", singlestep::rules_report(rules, rule_count).c_str());
    std::printf("  %-22s %6s         not compared: cycle counts are reported above, bus transactions and "
                "prefetch not modelled\n", "cycles, bus, prefetch", "-");
    std::printf("%ld passed, %ld failed\n", passed, failed);
    return failed ? 1 : 0;
}
