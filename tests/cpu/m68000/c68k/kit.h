// The shared test kit of the second 68000-family core's instruction groups:
// runs files of the public single-step 68000 data through the core, the
// model set to 68000, on the flat test memory (opcode XOR 0, an empty
// opcode region, every address masked to 24 bits by the record), with the
// prefetch invalidated before each case. Each case loads the registers and
// RAM, runs one instruction and compares registers and RAM with the data.
//
// What this core does differently from the recorded hardware is declared
// once, as rules: a skip rule removes cases, a mask rule leaves bits
// uncompared; each counts the cases it decided. Cycle counts are reported,
// never failed; bus transactions and the prefetch are not compared.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace c68k_kit {

// Whether the data folder (singlestep::data_folder) holds the case file
// "<name>.json.gz" or "<name>.json" (for example "MOVE.b").
bool has_file(const std::string &name);

struct file_result {
    long passed = 0, failed = 0, skipped = 0;
    long cycles_match = 0;                 // passed cases whose cycle count is the data's
    std::vector<std::string> failures;     // the first few, or all when asked
    std::vector<std::string> cycle_diffs;  // the first few cases whose cycles differ
    std::map<int, long> cycle_deltas;      // passed cases by cycles minus the data's, where they differ
};

// Runs one file; all_failures keeps every failing case's text. A file that
// cannot be read counts as one failure.
file_result run_file(const std::string &name, bool all_failures = false);

// One line per rule with the cases it decided so far.
std::string rules_report();

// The command-line runner: arguments pick files by a part of their name,
// "-v" prints every failing case, "-c" the cases whose cycles differ. One
// line per file, the rules, then "N passed, N failed"; returns 0 when
// nothing failed, 77 (SKIPPED) when no case was read.
int run_main(int argc, char **argv);

}   // namespace c68k_kit
