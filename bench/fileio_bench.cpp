// Reading every member of a multi-megabyte deflated archive through the file
// layer, against Info-ZIP's unzip extracting the same archive to /dev/null.
// Both are timed on the wall clock (the tool runs in a child process).
#include "dos/fileio.h"
#include "unzip.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Compares two ways of unpacking the same 8 MB of generated data: osd_fopen on each member in
// turn, and one run of the unzip command. Both use a single archive that is built in a temporary
// directory on first use and deleted at exit. Both report uncompressed bytes per second of real
// time, so their figures can be set side by side.
constexpr int member_count = 16;
constexpr std::size_t member_size = 512 * 1024;

// ROM-like contents: runs of repeated words between stretches of noise, so
// that deflate gains about half, as it does on program and graphics ROMs.
std::string rom_like(std::size_t length, std::uint32_t seed)
{
    std::string s(length, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < length;) {
        x = x * 1103515245u + 12345u;
        // Runs are 8 to 63 bytes long; the inner loop cuts the last one off at length.
        std::size_t run = 8 + (x >> 24) % 56;
        bool noise = (x >> 8) & 1;
        unsigned char fill = static_cast<unsigned char>(x >> 16);
        for (std::size_t j = 0; j < run && i < length; j++, i++) {
            if (noise)
                x = x * 1103515245u + 12345u;
            // Noise takes a fresh step of the generator for each byte. A plain run repeats four
            // bytes, so a fill of 0x40 gives 40 41 42 43 over and over.
            s[i] = char(noise ? x >> 16 : fill + (j & 3));
        }
    }
    return s;
}

struct Archive {
    fs::path dir;
    std::string path;
    std::vector<std::string> members;
    std::size_t bytes = 0;

    Archive()
    {
        // The process id keeps two runs at the same time out of each other's directory, which the
        // destructor deletes whole.
        dir = fs::temp_directory_path() / ("xobu_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "roms");
        std::string list;
        for (int i = 0; i < member_count; i++) {
            std::string name = "rom" + std::to_string(i) + ".bin";
            std::string bytes_of = rom_like(member_size, std::uint32_t(i + 1));
            // The temporary stream closes at the end of this statement, so the file is complete
            // before zip reads it.
            std::ofstream(dir / "src" / name, std::ios::binary).write(bytes_of.data(), std::streamsize(bytes_of.size()));
            members.push_back(name);
            list += " " + name;
            bytes += bytes_of.size();
        }
        path = (dir / "roms" / "benchset.zip").string();
        // Changing into src first stores the members under their bare names, the ones later passed
        // to osd_fopen.
        std::string command = "cd '" + (dir / "src").string() + "' && zip -q -9 '" + path + "'" + list;
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "zip failed\n");
    }
    ~Archive() { fs::remove_all(dir); }
};

Archive &archive()
{
    static Archive a;
    return a;
}

void BM_FileLayerReadsEveryMember(benchmark::State &state)
{
    Archive &a = archive();
    std::string roms = (a.dir / "roms").string();
    // Points the ROM search at the directory that holds benchset.zip; the set name given to
    // osd_fopen is that file's name without its extension.
    decompose_rom_sample_path(roms.c_str(), "");
    for (auto _ : state) {
        for (const std::string &m : a.members) {
            FakeFileHandle *f = osd_fopen("benchset", m.c_str(), file_type_rom, 0);
            if (!f) {
                state.SkipWithError("member not found");
                return;
            }
            benchmark::DoNotOptimize(f->crc);
            osd_fclose(f);
        }
    }
    // Called once after the loop, so whatever the cache holds carries over from one pass to the
    // next.
    unzip_cache_clear();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(a.bytes));
}
// Real time is needed for a fair match, as the CPU time of a child process is not counted in this
// one.
BENCHMARK(BM_FileLayerReadsEveryMember)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration also pays for starting a shell and the tool.
void BM_UnzipToolExtractsEveryMember(benchmark::State &state)
{
    Archive &a = archive();
    std::string command = "unzip -p '" + a.path + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip failed");
            return;
        }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(a.bytes));
}
BENCHMARK(BM_UnzipToolExtractsEveryMember)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
