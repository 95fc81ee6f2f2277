// Reading the public single-step 68000 data and checking a core against it,
// for both cores' harnesses: the data folder and its opcode map (read through
// cpu/testdata.h), a case's register state and RAM on the flat test memory, the
// comparison of a result with what a case expects (under masks), and the
// declared rules with their counts.
#pragma once
#include "cpu/m68000/flatmem.h"
#include "cpu/testdata.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace singlestep {

using json = nlohmann::json;

// The data folder: XOBU_M68000_TESTDATA, else the shared test data's
// "m68000-singlestep".
std::filesystem::path data_folder();
// The folder of the public opcode map, and the map's file in it
// ("68000.official.json.gz" or ".json": an object of 65,536 names by "%04x"
// opcode, "None" for those the 68000 lacks); empty when it is missing.
std::filesystem::path opcode_map_folder();
std::filesystem::path opcode_map_file();

// Whether a case reads the exception vector (its address in the transactions).
bool reads_vector(const json &test, unsigned vector);

struct state {
    std::uint32_t d[8], a[7], usp, ssp, sr, pc;
};
state load_state(const json &j);

using ram_list = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
ram_list load_ram(const json &ram);

// The bits one case compares: SR and PC bits, and the CCR bits of a stacked
// SR word at stacked_sr_at.
struct masks {
    std::uint32_t sr = 0xffff, pc = 0xffffffff;
    std::uint32_t stacked_sr_at = 0;
    std::uint32_t stacked_ccr = 0xff;
    bool has_stacked = false;
};

// The differences of a result from the expected registers and RAM (the RAM
// as the flat memory holds it), as " name=GOT (want WANT)" items; empty
// when they agree.
std::string compare(const state &got, const state &want, const ram_list &ram, const masks &m);

// Puts a case's RAM and its two prefetch words at PC into the flat memory;
// clear_case zeroes them again with every address the log caught.
void place_case(const state &s, const json &ram, const json &prefetch);
void clear_case(const state &s, const json &ram, const std::vector<offs_t> &written);

// A state's registers into each core, and the core's registers back (the
// memory untouched). The first core runs on the given memory interface; the
// second core has its prefetch invalidated and nothing pending.
void load_first_core(const state &s, const m68k_memory_interface &memory);
state first_core_state();
void load_c68k(const state &s);
state c68k_state();

// Both digits of a byte below 10.
inline bool decimal(std::uint32_t b) { return (b & 15) < 10 && ((b >> 4) & 15) < 10; }

// A rule: a deviation from the recorded hardware the core declares. A skip
// rule removes cases; a mask rule leaves bits uncompared and counts the
// cases that would fail without it.
struct rule {
    const char *name;
    const char *reason;
    bool skip;
    long count = 0;
};
// One line per rule: its name, count, kind and reason.
std::string rules_report(const rule *rules, std::size_t count);

// The command line both runners take: "-v" every failing case, "-c" the
// cases whose cycles differ, other arguments parts of file names.
struct options {
    bool verbose = false, show_cycles = false;
    std::vector<std::string> filters;
};
options parse_options(int argc, char **argv);

}   // namespace singlestep
