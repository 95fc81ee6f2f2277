// The 68020 oracle's host side: loads the image, makes the inputs, runs
// them under the emulator and on the core, and compares the results.
#include "cpu/m68000/c68k/oracle.h"

#include "cpu/m68000/c68k/rig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>

namespace c68k_oracle {

// The low bit of one draw picks the branch and one more draw picks the value, so each call
// advances the generator by two steps either way.
std::uint32_t rng::edgy()
{
    static constexpr std::uint32_t edges[] = {
        0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0x8000,
        0xffff, 0x10000, 0x7fffffff, 0x80000000, 0xffffffff, 0xfffffffe, 0xffffff80, 0xffff8000,
    };
    if (u32() & 1) return edges[below(std::uint32_t(std::size(edges)))];
    return u32();
}

namespace {

// Case index, sixteen registers, CCR, scratch area: 4 + 64 + 4 + 256 = 328 bytes. Inputs and
// results share this layout, so encode, decode and the image's runner have to agree on it.
inline constexpr std::uint32_t record_size = 4 + 64 + 4 + scratch_size;

struct image_case {
    std::string name;
    // A run on the core stops when PC equals end, before the instruction there executes.
    std::uint32_t start, end;
};

struct image {
    std::string error;                   // why it is unusable; empty when loaded
    struct segment {
        std::uint32_t vaddr;
        std::vector<std::uint8_t> bytes;   // memsz bytes, the tail zero
    };
    std::vector<segment> segments;
    std::uint32_t scratch = 0;
    std::vector<image_case> cases;
};

// The top byte is widened before the shift because 0x80 << 24 does not fit a signed int; the lower
// bytes fit as they are.
std::uint32_t be32(const std::uint8_t *p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
std::uint32_t be16(const std::uint8_t *p) { return std::uint32_t(p[0]) << 8 | p[1]; }
void put32(std::uint8_t *p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

std::vector<std::uint8_t> slurp(const std::string &path)
{
    // A file that cannot be opened yields an empty vector, which load_image rejects by its size
    // check and run_emulator's caller sees as zero results.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The image's loadable segments, then the header the runner keeps after its
// first branch (marker, case table start and end, scratch area and size).
image load_image()
{
    image im;
    const std::vector<std::uint8_t> f = slurp(XOBU_C68K_ORACLE_IMAGE);
    // 52 bytes is the size of a 32-bit ELF header, so the fixed offsets read below stay inside the
    // file. The literal is split because E is a hex digit and would otherwise be taken into the \x
    // escape.
    if (f.size() < 52 || std::memcmp(f.data(), "\x7f" "ELF\x01\x02", 6) != 0) {
        im.error = std::string("no 32-bit big-endian ELF image at ") + XOBU_C68K_ORACLE_IMAGE;
        return im;
    }
    const std::uint32_t entry = be32(&f[24]), phoff = be32(&f[28]);
    const std::uint32_t phentsize = be16(&f[42]), phnum = be16(&f[44]);
    for (std::uint32_t i = 0; i < phnum; i++) {
        const std::size_t p = phoff + std::size_t(i) * phentsize;
        // A program header is 32 bytes. A table running past the file just ends the scan; if no
        // segment was loaded by then, the runner header check below reports it.
        if (p + 32 > f.size()) break;
        if (be32(&f[p]) != 1) continue;   // PT_LOAD
        const std::uint32_t off = be32(&f[p + 4]), vaddr = be32(&f[p + 8]);
        const std::uint32_t filesz = be32(&f[p + 16]), memsz = be32(&f[p + 20]);
        // filesz may not exceed memsz, since the copy below goes into a buffer of memsz bytes.
        if (std::size_t(off) + filesz > f.size() || filesz > memsz || vaddr + memsz > flatmem::size) {
            im.error = "image segment out of range";
            return im;
        }
        image::segment s{vaddr, std::vector<std::uint8_t>(memsz)};
        std::memcpy(s.bytes.data(), &f[off], filesz);
        im.segments.push_back(std::move(s));
    }
    // Turns an image address into a host pointer, or null unless one segment holds all n bytes.
    // The pointers lead into the segments' vectors, so the segments must not change while they are
    // in use.
    auto peek = [&](std::uint32_t a, std::uint32_t n) -> const std::uint8_t * {
        for (const auto &s : im.segments)
            if (a >= s.vaddr && a - s.vaddr + n <= s.bytes.size()) return &s.bytes[a - s.vaddr];
        return nullptr;
    };
    const std::uint8_t *h = peek(entry + 4, 20);
    // The scratch size has to match the host's because the records carry no length: a different
    // size would shift every record after the first.
    if (!h || be32(h) != 0x4f52434c || be32(h + 16) != scratch_size) {
        im.error = "the image has no runner header";
        return im;
    }
    im.scratch = be32(h + 12);
    // An entry is four longs: start, end, the address of the name, and one that is not read here.
    for (std::uint32_t a = be32(h + 4); a + 16 <= be32(h + 8); a += 16) {
        const std::uint8_t *e = peek(a, 16);
        const std::uint8_t *n = e ? peek(be32(e + 8), 1) : nullptr;
        if (!n) {
            im.error = "bad case table entry";
            return im;
        }
        // The position in this list is the index that encode sends to the runner, so entries must
        // stay in table order with none left out.
        im.cases.push_back({reinterpret_cast<const char *>(n), be32(e), be32(e + 4)});
    }
    return im;
}

const image &the_image()
{
    // Loaded on first use and kept for the process, a failed load included. The plan's pointers
    // into the case list rely on it staying put.
    static const image im = load_image();
    return im;
}

struct result {
    std::uint32_t regs[16] = {};
    std::uint32_t ccr = 0;
    std::uint8_t mem[scratch_size] = {};
    std::string fault;   // the core left the case or never reached its end
};

// Index at 0, D0-D7 at 4, A0-A7 at 36, CCR at 68, scratch at 72. The input's base is not sent, as
// the image has its own scratch address.
void encode(std::uint8_t *p, std::uint32_t index, const input &in)
{
    put32(p, index);
    for (int i = 0; i < 8; i++) put32(p + 4 + 4 * i, in.d[i]);
    for (int i = 0; i < 8; i++) put32(p + 36 + 4 * i, in.a[i]);
    put32(p + 68, in.ccr & 0x1f);
    std::memcpy(p + 72, in.mem, scratch_size);
}

result decode(const std::uint8_t *p)
{
    result r;
    // The address registers follow the data registers directly, so one loop fills both: regs[8],
    // which is A0, comes from offset 36. The index at offset 0 is not checked.
    for (int i = 0; i < 16; i++) r.regs[i] = be32(p + 4 + 4 * i);
    r.ccr = be32(p + 68) & 0x1f;
    std::memcpy(r.mem, p + 72, scratch_size);
    return r;
}

// The emulator: XOBU_QEMU_M68K, else qemu-m68k-static on the path.
std::string emulator()
{
    if (const char *e = std::getenv("XOBU_QEMU_M68K"); e && *e) return e;
    return "qemu-m68k-static";
}

bool emulator_present(const std::string &qemu)
{
    // command -v accepts a bare name on the path as well as a path to a file, so the variable may
    // hold either.
    const std::string cmd = "command -v '" + qemu + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Runs the records under the emulator; the result records it wrote (fewer
// when it stopped early).
std::vector<result> run_emulator(const std::string &qemu, const std::vector<std::uint8_t> &records,
                                 std::string &error)
{
    const auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test processes running at the same time off each other's files.
    const std::string stem = (dir / ("xobu-oracle-" + std::to_string(getpid()))).string();
    const std::string in = stem + ".in", out = stem + ".out";
    {
        // The inner scope closes the stream, so the records are flushed before the emulator opens
        // the file.
        std::ofstream f(in, std::ios::binary);
        f.write(reinterpret_cast<const char *>(records.data()), std::streamsize(records.size()));
    }
    const std::string cmd = "'" + qemu + "' -cpu m68020 '" + XOBU_C68K_ORACLE_IMAGE + "' <'" + in + "' >'" + out + "'";
    // A failure does not return here: the results written before it are still read, which lets run
    // name the case where they end.
    if (std::system(cmd.c_str()) != 0) error = "the emulator failed: " + cmd;
    const std::vector<std::uint8_t> o = slurp(out);
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    std::vector<result> rs;
    // A partial record at the end is dropped: 700 bytes give two results, and the last 44 are
    // ignored.
    for (std::size_t p = 0; p + record_size <= o.size(); p += record_size) rs.push_back(decode(&o[p]));
    return rs;
}

// Loads the image into the flat memory of a fresh 68020.
void start_core(const image &im)
{
    // Has to come before the copy, as it clears the whole memory.
    c68k_rig::start(4);
    for (const auto &s : im.segments)
        for (std::size_t i = 0; i < s.bytes.size(); i++) flatmem::poke8(s.vaddr + std::uint32_t(i), s.bytes[i]);
}

result run_core(const image &im, const image_case &c, const input &in)
{
    for (std::uint32_t i = 0; i < scratch_size; i++) flatmem::poke8(im.scratch + i, in.mem[i]);
    // SR is set before the registers: in user state A7 is the user stack pointer, so the state
    // must be switched before A7 is written.
    m68k_set_reg(C68K_REG_SR, in.ccr & 0x1f);   // user state
    for (int i = 0; i < 8; i++) {
        m68k_set_reg(C68K_REG_D0 + i, in.d[i]);
        m68k_set_reg(C68K_REG_A0 + i, in.a[i]);
    }
    m68k_set_reg(C68K_REG_PC, c.start);
    result r;
    int steps = 0;
    for (;;) {
        c68k_rig::step();
        const std::uint32_t pc = m68k_get_reg(nullptr, C68K_REG_PC);
        // Tested before the range check, since end itself lies outside the case's code. An
        // exception taken in a case usually shows up below as PC leaving the range.
        if (pc == c.end) break;
        char buf[96];
        if (pc < c.start || pc > c.end) {
            std::snprintf(buf, sizeof buf, "left the case for %06X (SR %04X)", pc,
                          m68k_get_reg(nullptr, C68K_REG_SR));
            r.fault = buf;
            break;
        }
        // A case may take 64 instructions, provided the last one lands on its end; this stops one
        // that loops.
        if (++steps == 64) {
            r.fault = "never reached the case's end";
            break;
        }
    }
    // Registers and memory are collected after a fault too, so the failure message also shows what
    // differed by then.
    for (int i = 0; i < 16; i++) r.regs[i] = m68k_get_reg(nullptr, C68K_REG_D0 + i);
    r.ccr = m68k_get_reg(nullptr, C68K_REG_SR) & 0x1f;
    for (std::uint32_t i = 0; i < scratch_size; i++) r.mem[i] = flatmem::peek8(im.scratch + i);
    return r;
}

bool name_matches(const char *pattern, const std::string &name)
{
    const std::size_t n = std::strlen(pattern);
    // "asl_w_*" matches "asl_w_ind" but not "asl_b_dreg", and "*" alone matches any name. A name
    // shorter than the prefix compares unequal.
    if (n && pattern[n - 1] == '*') return name.compare(0, n - 1, pattern, n - 1) == 0;
    return name == pattern;
}

std::string reg_name(int i) { return (i < 8 ? "D" : "A") + std::to_string(i & 7); }

std::string describe(const input &in)
{
    std::ostringstream o;
    o << std::hex;
    for (int i = 0; i < 8; i++) o << " D" << i << "=" << in.d[i];
    for (int i = 0; i < 8; i++) o << " A" << i << "=" << in.a[i];
    o << " CCR=" << in.ccr;
    return o.str();
}

}   // namespace

void run(const table &t)
{
    const image &im = the_image();
    ASSERT_TRUE(im.error.empty()) << im.error;
    const std::string qemu = emulator();
    if (!emulator_present(qemu)) {
        // CI installs the emulator; there a missing one is a failure.
        if (const char *ci = std::getenv("CI"); ci && *ci) FAIL() << "no " << qemu << " to compare with";
        GTEST_SKIP() << "SKIPPED: no " << qemu << " to compare with";
    }

    int runs = 1;
    // Text that is not a number, zero and negative values all leave one run.
    if (const char *e = std::getenv("XOBU_ORACLE_RUNS"); e && std::atoi(e) > 0) runs = std::atoi(e);

    struct planned {
        const image_case *c;
        input in;
    };
    std::vector<planned> plan;
    // One generator serves all rows in turn, so changing a row's count or maker, or
    // XOBU_ORACLE_RUNS, also changes the inputs of the rows after it.
    rng r(0x68020);
    for (const case_row &row : t.cases) {
        const image_case *c = nullptr;
        for (const auto &ic : im.cases)
            if (ic.name == row.name) c = &ic;
        ASSERT_NE(c, nullptr) << "no case " << row.name << " in the image";
        for (int k = 0; k < row.count * runs; k++) {
            planned p{c, {}};
            input &in = p.in;
            // Set before the address registers, as at() adds to it.
            in.base = im.scratch;
            for (auto &d : in.d) d = r.edgy();
            for (int i = 0; i < 7; i++) in.a[i] = in.at(96 + 2 * r.below(32));
            in.a[7] = in.at(128);
            in.ccr = r.below(32);
            for (auto &b : in.mem) b = std::uint8_t(r.u32());
            // Runs last, so a maker overrides the defaults and can build on them, for example by
            // storing a pointer into the random scratch bytes.
            if (row.make) row.make(in, r);
            plan.push_back(p);
        }
    }

    std::vector<std::uint8_t> records(plan.size() * record_size);
    // The pointer's distance from the start of the list is the case's index in the image's table.
    for (std::size_t i = 0; i < plan.size(); i++)
        encode(&records[i * record_size], std::uint32_t(plan[i].c - im.cases.data()), plan[i].in);
    std::string error;
    const std::vector<result> theirs = run_emulator(qemu, records, error);
    EXPECT_TRUE(error.empty()) << error;
    // With three results, plan[3] is the first input that has none. The size test keeps the index
    // in range when there are too many results instead.
    ASSERT_EQ(theirs.size(), plan.size()) << "the emulator stopped at "
                                          << (theirs.size() < plan.size() ? plan[theirs.size()].c->name : "?");

    // Done once for the whole plan. Between inputs run_core rewrites just the scratch area, the
    // registers, SR and PC, so a store elsewhere would carry over into later cases.
    start_core(im);
    std::vector<long> declared(t.differences.size());
    long failed = 0;
    std::map<std::string, long> failing;   // by case
    for (std::size_t i = 0; i < plan.size(); i++) {
        const planned &p = plan[i];
        const result ours = run_core(im, *p.c, p.in);
        const result &want = theirs[i];
        std::uint32_t reg_diff = 0;
        // Bit k stands for regs[k], the same numbering as difference::regs, so the two masks
        // combine directly.
        for (int k = 0; k < 16; k++)
            if (ours.regs[k] != want.regs[k]) reg_diff |= 1u << k;
        const std::uint32_t ccr_diff = (ours.ccr ^ want.ccr) & 0x1f;
        const bool mem_diff = std::memcmp(ours.mem, want.mem, scratch_size) != 0;
        std::uint32_t skip_regs = 0, skip_ccr = 0;
        bool skip_mem = false;
        for (std::size_t k = 0; k < t.differences.size(); k++) {
            const difference &d = t.differences[k];
            if (!name_matches(d.name, p.c->name) || (d.applies && !d.applies(p.in))) continue;
            // Counts an input only when a declared part really differs, so a declaration that no
            // longer applies prints 0. Where several declarations match one input, their masks add
            // up.
            if ((d.regs & reg_diff) || (d.ccr & ccr_diff) || (d.memory && mem_diff)) declared[k]++;
            skip_regs |= d.regs;
            skip_ccr |= d.ccr;
            skip_mem |= d.memory;
        }
        std::ostringstream o;
        o << std::hex;
        // A fault is reported whatever the table declares.
        if (!ours.fault.empty()) o << " core " << ours.fault << ";";
        // A reg_diff of 0x0102 with 0x0002 declared leaves 0x0100, so only A0 is printed.
        for (int k = 0; k < 16; k++)
            if ((reg_diff & ~skip_regs) >> k & 1)
                o << " " << reg_name(k) << " " << ours.regs[k] << " (oracle " << want.regs[k] << ")";
        // One undeclared bit is enough to print both full values, declared bits included.
        if (ccr_diff & ~skip_ccr) o << " CCR " << ours.ccr << " (oracle " << want.ccr << ")";
        // A memory declaration covers the whole scratch area, not just the word the case writes.
        if (mem_diff && !skip_mem)
            for (std::uint32_t k = 0; k < scratch_size; k++)
                if (ours.mem[k] != want.mem[k])
                    o << " [base+" << k << "] " << unsigned(ours.mem[k]) << " (oracle " << unsigned(want.mem[k])
                      << ")";
        const std::string diff = o.str();
        if (!diff.empty()) {
            // The first twelve differing inputs are printed in full; later ones still count in the
            // totals below.
            if (failed++ < 12) ADD_FAILURE() << t.name << " " << p.c->name << ":" << diff << "\n  input" << describe(p.in);
            failing[p.c->name]++;
        }
    }
    std::printf("oracle %s: %zu inputs, %ld differ\n", t.name, plan.size(), failed);
    for (const auto &[name, n] : failing) std::printf("  differing %s: %ld inputs\n", name.c_str(), n);
    for (std::size_t k = 0; k < t.differences.size(); k++)
        std::printf("  declared %s (%s): %ld inputs differ\n", t.differences[k].name, t.differences[k].reason, declared[k]);
    EXPECT_EQ(failed, 0);
}

}   // namespace c68k_oracle
