// Runs the public Z80 single-step tests through the Z80 row: for every case
// the initial state goes in through set_reg and a flat 64 KB memory, one
// instruction runs, and every register (flags bits 3 and 5 included, WZ, R,
// I, the interrupt state, the EI delay, Q and the LD A,I/R mark), the listed
// memory, the port writes and the T-state count must match.
//
// The folder comes from XOBU_Z80_TESTDATA, else <testdata>/z80-singlestep;
// case files are ".json.gz" or ".json". Prints one line per file and last
// "N passed, N failed"; when no case was read (the folder missing, empty, or
// no file matching) it says so and exits 77, which CTest counts as skipped.
// Arguments, if any, are substrings of the file names to run.
#include "cpu/testdata.h"
#include "cpu/z80/z80.h"
#include "z80_flat.h"

#include <cstdio>
#include <string>
#include <vector>

using json = nlohmann::json;

namespace {

const cpu_interface &row = z80_interface;

struct reg_field {
    const char *name;
    int regnum;
    int shift;   // the byte of a register pair: 8 high, 0 low, -1 the whole value
};

// Fields of "initial" and "final" and the row's register each one maps to.
const reg_field fields[] = {
    {"a", Z80_AF, 8}, {"f", Z80_AF, 0}, {"b", Z80_BC, 8}, {"c", Z80_BC, 0},
    {"d", Z80_DE, 8}, {"e", Z80_DE, 0}, {"h", Z80_HL, 8}, {"l", Z80_HL, 0},
    {"pc", Z80_PC, -1}, {"sp", Z80_SP, -1}, {"ix", Z80_IX, -1}, {"iy", Z80_IY, -1},
    {"af_", Z80_AF2, -1}, {"bc_", Z80_BC2, -1}, {"de_", Z80_DE2, -1}, {"hl_", Z80_HL2, -1},
    {"wz", Z80_WZ, -1}, {"i", Z80_I, -1}, {"r", Z80_R, -1}, {"im", Z80_IM, -1},
    {"iff1", Z80_IFF1, -1}, {"iff2", Z80_IFF2, -1}, {"ei", Z80_EI_DELAY, -1},
    {"q", Z80_Q, -1}, {"p", Z80_LD_A_IR, -1},
};

unsigned field_of(int regnum, int shift)
{
    const unsigned v = row.get_reg(regnum);
    return shift < 0 ? v : (v >> shift) & 0xff;
}

// The port accesses of the running case.
struct port_access {
    unsigned port, value;
};
std::vector<port_access> port_reads, port_writes_expected, port_writes;
std::size_t next_read;

data8_t case_in(offs_t port)
{
    // Reads come in the listed order; an unlisted read gives 0xFF.
    if (next_read < port_reads.size() && port_reads[next_read].port == (port & 0xffff))
        return data8_t(port_reads[next_read++].value);
    return 0xff;
}

void case_out(offs_t port, data8_t data)
{
    port_writes.push_back({port & 0xffff, data});
}

void load_state(const json &init)
{
    row.reset(nullptr);
    z80_flat::install();
    z80_flat::port_in = case_in;
    z80_flat::port_out = case_out;
    const unsigned af = (init["a"].get<unsigned>() << 8) | init["f"].get<unsigned>();
    const unsigned bc = (init["b"].get<unsigned>() << 8) | init["c"].get<unsigned>();
    const unsigned de = (init["d"].get<unsigned>() << 8) | init["e"].get<unsigned>();
    const unsigned hl = (init["h"].get<unsigned>() << 8) | init["l"].get<unsigned>();
    row.set_reg(Z80_AF, af);
    row.set_reg(Z80_BC, bc);
    row.set_reg(Z80_DE, de);
    row.set_reg(Z80_HL, hl);
    for (const reg_field &fd : fields)
        if (fd.shift < 0)
            row.set_reg(fd.regnum, init[fd.name].get<unsigned>());
    // Q belongs to the instruction before: set it once the PC is in place.
    row.set_reg(Z80_Q, init["q"].get<unsigned>());
    for (const auto &cell : init["ram"])
        z80_flat::ram[cell[0].get<unsigned>() & 0xffff] = data8_t(cell[1].get<unsigned>());
}

// Runs one case; returns the text of its first difference, or empty.
std::string run_case(const json &t)
{
    const char *name = t["name"].get_ref<const std::string &>().c_str();
    port_reads.clear();
    port_writes_expected.clear();
    port_writes.clear();
    next_read = 0;
    if (t.contains("ports"))
        for (const auto &p : t["ports"]) {
            const port_access a{p[0].get<unsigned>(), p[1].get<unsigned>()};
            (p[2].get<std::string>() == "r" ? port_reads : port_writes_expected).push_back(a);
        }

    load_state(t["initial"]);
    const int cycles = row.execute(1);

    const json &fin = t["final"];
    char buf[160];
    for (const reg_field &fd : fields) {
        const unsigned want = fin[fd.name].get<unsigned>();
        const unsigned got = field_of(fd.regnum, fd.shift);
        if (want != got) {
            std::snprintf(buf, sizeof buf, "%s: %s is %X, expected %X", name, fd.name, got, want);
            return buf;
        }
    }
    for (const auto &cell : fin["ram"]) {
        const unsigned a = cell[0].get<unsigned>(), want = cell[1].get<unsigned>();
        if (z80_flat::ram[a & 0xffff] != want) {
            std::snprintf(buf, sizeof buf, "%s: RAM %04X is %02X, expected %02X", name, a,
                          z80_flat::ram[a & 0xffff], want);
            return buf;
        }
    }
    bool ports_ok = port_writes.size() == port_writes_expected.size();
    for (std::size_t i = 0; ports_ok && i < port_writes.size(); i++)
        ports_ok = port_writes[i].port == port_writes_expected[i].port &&
                   port_writes[i].value == port_writes_expected[i].value;
    if (!ports_ok || next_read != port_reads.size()) {
        std::snprintf(buf, sizeof buf, "%s: port accesses differ", name);
        return buf;
    }
    const int want_cycles = int(t["cycles"].size());
    if (cycles != want_cycles) {
        std::snprintf(buf, sizeof buf, "%s: %d T-states, expected %d", name, cycles, want_cycles);
        return buf;
    }
    return {};
}

}  // namespace

int main(int argc, char **argv)
{
    const auto dir = cpu_testdata::folder("XOBU_Z80_TESTDATA", "z80-singlestep");
    const std::vector<std::string> filters(argv + 1, argv + argc);

    long passed = 0, failed = 0, read = 0;
    for (const cpu_testdata::case_file &f : cpu_testdata::case_files(dir, filters)) {
        const auto &file = f.path;
        json cases;
        if (!cpu_testdata::read(file, cases) || !cases.is_array()) {
            std::printf("%s: unreadable\n", file.filename().c_str());
            failed++;
            read++;
            continue;
        }
        read += long(cases.size());
        long file_passed = 0, file_failed = 0;
        std::string first;
        for (const json &t : cases) {
            std::string diff = run_case(t);
            if (diff.empty()) {
                file_passed++;
            } else {
                if (first.empty())
                    first = diff;
                file_failed++;
            }
        }
        std::printf("%s: %ld passed, %ld failed%s%s\n", file.filename().c_str(), file_passed, file_failed,
                    first.empty() ? "" : "; first: ", first.c_str());
        passed += file_passed;
        failed += file_failed;
    }
    if (!read)
        return cpu_testdata::nothing_checked(dir, filters);
    std::printf("%ld passed, %ld failed\n", passed, failed);
    return failed ? 1 : 0;
}
