// The single-step data through the second 68000-family core; see kit.h.
#include "cpu/m68000/c68k/kit.h"
#include "cpu/m68000/c68k/rig.h"

#include "cpu/m68000/singlestep.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace c68k_kit {

namespace {

using singlestep::json;
using singlestep::masks;
using singlestep::ram_list;
using singlestep::rule;
using singlestep::state;

// Each value indexes rules[], so the order here must match the table's rows; rule_count stays last
// because it sizes the table.
enum rule_id { address_error, trace, bcd_non_decimal, bcd_flags, div_overflow, div_zero, chk_flags, asr_wide, byte_branch_ff, rule_count };

// The final flag separates the kinds: true where run_file adds the case to skipped, false where it
// only widens the compare mask. The counts are never reset here, so they add up over all files run
// in one process.
rule rules[rule_count] = {
    {"address error", "no address or bus error is emulated", true},
    {"trace", "the trace bits are only stored, stacked and cleared", true},
    {"BCD non-decimal", "ABCD, SBCD, NBCD on a digit above 9: the fixed formulas differ from the data", true},
    {"BCD N and V", "ABCD, SBCD, NBCD: V kept, N by a fixed formula", false},
    {"DIV overflow N Z C", "DIVU and DIVS on overflow keep N, Z and C", false},
    {"zero divide N Z V C", "a zero divisor leaves N, Z, V and C unchanged, also in the stacked SR", false},
    {"CHK Z V C (N)", "CHK keeps Z, V, C, and N when in bounds, also in the stacked SR", false},
    {"ASR count above width", "ASR by more than the width gives C and X the sign bit; the data clears them", false},
    {"Bcc.B displacement -1", "opcodes 0x6nFF are the 68020's long branches, illegal on the 68000", true},
};

void set_up(const state &s, const json &ram, const json &prefetch)
{
    singlestep::place_case(s, ram, prefetch);
    singlestep::load_c68k(s);
}

// Whether the operand bytes of an ABCD, SBCD or NBCD case are decimal
// (memory as set up for the case).
bool bcd_decimal(const std::string &base, std::uint32_t op, const state &s, const json &ini, const json &fin)
{
    // 0xC308 gives rx 1 and ry 0, and its bit 3 selects the memory form.
    const int rx = int(op >> 9) & 7, ry = int(op & 7);
    using singlestep::decimal;
    // A7 is not read from s.a: bit 13 of SR, the supervisor bit, picks which of the two stack
    // pointers stands for it.
    auto areg = [&](int n) { return n == 7 ? ((s.sr & 0x2000) ? s.ssp : s.usp) : s.a[n]; };
    if (base == "NBCD") {
        if ((op & 0x38) == 0) return decimal(s.d[ry] & 0xff);
        // A memory operand: the byte the case rewrites.
        for (const json &p : fin["ram"]) {
            const std::uint32_t a = p[0].get<std::uint32_t>();
            // The operand address is not decoded from the opcode. The byte whose value differs
            // between the initial and final RAM is taken as the operand, and its old value is
            // tested.
            for (const json &q : ini["ram"])
                if (q[0].get<std::uint32_t>() == a && q[1] != p[1]) return decimal(q[1].get<std::uint32_t>());
        }
        // No byte changed, so no operand was found; the case counts as decimal and a mismatch in
        // it is a failure, not a skip.
        return true;
    }
    if (!(op & 8)) return decimal(s.d[ry] & 0xff) && decimal(s.d[rx] & 0xff);
    // Both operands are predecremented, by 2 for A7 because byte accesses keep the stack pointer
    // even. With the same register twice the second step starts from the first: A3 = 0x1002 gives
    // ay 0x1001 and ax 0x1000.
    const std::uint32_t ay = areg(ry) - (ry == 7 ? 2 : 1);
    const std::uint32_t ax = (rx == ry ? ay : areg(rx)) - (rx == 7 ? 2 : 1);
    return decimal(flatmem::peek8(ay)) && decimal(flatmem::peek8(ax));
}

}   // namespace

bool has_file(const std::string &name) { return !cpu_testdata::find(singlestep::data_folder(), name).empty(); }

// Each case of a readable file ends in exactly one of passed, failed or skipped. The skips decided
// by vector, trace bit or opcode come before set_up, so they leave nothing to clear.
file_result run_file(const std::string &name, bool all_failures)
{
    file_result res;
    json tests;
    const fs::path path = cpu_testdata::find(singlestep::data_folder(), name);
    if (path.empty() || !cpu_testdata::read(path, tests) || !tests.is_array()) {
        res.failed = 1;
        res.failures.push_back(name + (path.empty() ? ": no case file in " + singlestep::data_folder().string()
                                                    : ": unreadable " + path.string()));
        return res;
    }
    // A name without a dot is kept whole, since find then returns npos.
    const std::string base = name.substr(0, name.find('.'));
    const bool bcd = base == "ABCD" || base == "SBCD" || base == "NBCD";
    const bool div = base == "DIVU" || base == "DIVS";
    const bool chk = base == "CHK";

    // A clean bench for every file: whatever other tests left behind.
    c68k_rig::start(1);
    std::vector<offs_t> written;
    // The log points at a local vector, so it must be detached again before this function returns.
    flatmem::write_log() = &written;

    for (const json &test : tests) {
        const json &ini = test["initial"];
        const json &fin = test["final"];
        const state s0 = singlestep::load_state(ini);
        if (singlestep::reads_vector(test, 3)) {
            rules[address_error].count++;
            res.skipped++;
            continue;
        }
        if (s0.sr & 0x8000) {
            rules[trace].count++;
            res.skipped++;
            continue;
        }
        const std::uint32_t op = ini["prefetch"][0].get<std::uint32_t>();
        // The mask drops the condition field: 0x67FF and 0x61FF both become 0x60FF.
        if ((op & 0xf0ff) == 0x60ff) {
            rules[byte_branch_ff].count++;
            res.skipped++;
            continue;
        }
        const state want = singlestep::load_state(fin);
        const ram_list ram = singlestep::load_ram(fin["ram"]);
        const int want_cycles = test["length"].get<int>();

        written.clear();
        set_up(s0, ini["ram"], ini["prefetch"]);
        // This must run before the instruction, which may overwrite the operand bytes that
        // bcd_decimal peeks at.
        const bool non_decimal = bcd && !bcd_decimal(base, op, s0, ini, fin);
        const int cycles = m68k_execute(1);
        const state got = singlestep::c68k_state();

        // The masks that apply to this case, each under its rule.
        std::vector<std::pair<rule_id, masks>> parts;
        // The 68000's short exception frame has SR at its lowest address, so the expected final
        // SSP is where the stacked copy lies. Its CCR bits are masked along with the live ones.
        auto stacked = [&](masks m, std::uint32_t ccr_bits) {
            m.has_stacked = true;
            m.stacked_sr_at = want.ssp;
            m.stacked_ccr &= ~ccr_bits;
            return m;
        };
        if (bcd) parts.push_back({bcd_flags, masks{0xffffu & ~0x0au}});
        // Zero divide is tested first, so the overflow mask applies only to divisions that did not
        // trap. That one leaves V (bit 1) compared and frees N, Z and C (0x0d).
        if (div && singlestep::reads_vector(test, 5)) parts.push_back({div_zero, stacked(masks{0xffffu & ~0x0fu}, 0x0f)});
        else if (div && (want.sr & 2)) parts.push_back({div_overflow, masks{0xffffu & ~0x0du}});
        if (chk) {
            const bool taken = singlestep::reads_vector(test, 6);
            // With the trap taken N is still compared (0x07 frees Z, V, C); in bounds N is freed
            // as well (0x0f).
            masks m{0xffffu & ~(taken ? 0x07u : 0x0fu)};
            parts.push_back({chk_flags, taken ? stacked(m, 0x07) : m});
        }
        if ((op & 0xf138) == 0xe020 && (op & 0xc0) != 0xc0) {   // ASR by a register count
            // 0xE2A0, ASR.L D1,D0, has size field 2 and so width 32. The count is D1 modulo 64: 33
            // gets the mask, 32 is still compared in full.
            const std::uint32_t width = 8u << ((op >> 6) & 3);
            if ((s0.d[(op >> 9) & 7] & 63) > width) parts.push_back({asr_wide, masks{0xffffu & ~0x11u}});
        }
        // ANDs the masks so that a bit is compared only if every included rule allows it. An index
        // leaves that rule out; -1 includes them all.
        auto combined = [&](int leave_out) {
            masks m;
            for (int i = 0; i < int(parts.size()); i++) {
                if (i == leave_out) continue;
                const masks &p = parts[std::size_t(i)].second;
                m.sr &= p.sr;
                if (p.has_stacked) {
                    m.has_stacked = true;
                    m.stacked_sr_at = p.stacked_sr_at;
                    m.stacked_ccr &= p.stacked_ccr;
                }
            }
            return m;
        };
        const std::string diff = singlestep::compare(got, want, ram, combined(-1));
        // The masked comparison decides first, so a non-decimal BCD case that agrees with the data
        // still passes; the skip applies only to one that differs.
        if (diff.empty()) {
            res.passed++;
            // A jump or branch to itself ends the slice: its count is not compared.
            if (cycles == want_cycles || got.pc == s0.pc) res.cycles_match++;
            else res.cycle_deltas[cycles - want_cycles]++;
            if (cycles != want_cycles && got.pc != s0.pc && res.cycle_diffs.size() < 8)
                res.cycle_diffs.push_back(test["name"].get<std::string>() + ": " + std::to_string(cycles) +
                                          " (data " + std::to_string(want_cycles) + ")");
            // A mask rule is counted only if the case would fail without it, not each time it
            // applies.
            for (int i = 0; i < int(parts.size()); i++)
                if (!singlestep::compare(got, want, ram, combined(i)).empty()) rules[parts[std::size_t(i)].first].count++;
        } else if (non_decimal) {
            rules[bcd_non_decimal].count++;
            res.skipped++;
        } else {
            res.failed++;
            if (all_failures || res.failures.size() < 5) res.failures.push_back(test["name"].get<std::string>() + ":" + diff);
        }

        // Clear what the case touched for the next one.
        singlestep::clear_case(s0, ini["ram"], written);
    }
    flatmem::write_log() = nullptr;
    return res;
}

std::string rules_report()
{
    return singlestep::rules_report(rules, rule_count) +
           "  cycles are reported, not failed; bus transactions and the prefetch are not compared\n";
}

}   // namespace c68k_kit

int c68k_kit::run_main(int argc, char **argv)
{
    const fs::path dir = singlestep::data_folder();
    const singlestep::options o = singlestep::parse_options(argc, argv);

    long passed = 0, failed = 0, read = 0;
    for (const cpu_testdata::case_file &f : cpu_testdata::case_files(dir, o.filters)) {
        const std::string &name = f.stem;
        const file_result r = run_file(name, o.verbose);
        // Skipped cases and the one failure of an unreadable file count as read too, so only a run
        // that yielded neither reaches nothing_checked.
        read += r.passed + r.failed + r.skipped;
        std::printf("%s: %ld passed, %ld failed, %ld skipped; cycles as the data in %ld of %ld\n", name.c_str(),
                    r.passed, r.failed, r.skipped, r.cycles_match, r.passed);
        for (const std::string &f : r.failures) std::printf("  FAIL %s\n", f.c_str());
        if (!r.cycle_deltas.empty()) {
            std::string by = "  cycles differ by";
            // to_string writes a minus but no plus, so the plus is added: 14 cases two cycles over
            // print as "+2 (14)".
            for (auto [delta, n] : r.cycle_deltas) by += " " + std::string(delta > 0 ? "+" : "") + std::to_string(delta) + " (" + std::to_string(n) + ")";
            std::printf("%s\n", by.c_str());
        }
        if (o.show_cycles)
            for (const std::string &c : r.cycle_diffs) std::printf("  cycles %s\n", c.c_str());
        passed += r.passed;
        failed += r.failed;
    }
    if (!read) return cpu_testdata::nothing_checked(dir, o.filters);
    std::printf("rules:\n%s", rules_report().c_str());
    std::printf("%ld passed, %ld failed\n", passed, failed);
    return failed ? 1 : 0;
}
