// Runs files of the public single-step 68000 data through the second
// 68000-family core from the command line: arguments pick the files by a
// part of their name ("MOVE", "ADD.b"), "-v" prints every failing case and
// "-c" the cases whose cycle counts differ. Prints one line per file, the
// rules with their counts, and a last line "N passed, N failed"; exits 0
// when nothing failed or when the data folder is missing.
#include "cpu/m68000/c68k/kit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    const fs::path dir = c68k_kit::data_folder();
    if (!fs::is_directory(dir)) {
        std::printf("%s: no test data folder, nothing checked (SKIPPED)\n", dir.c_str());
        return 0;
    }
    bool verbose = false, show_cycles = false;
    std::vector<std::string> filters;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "-v") verbose = true;
        else if (a == "-c") show_cycles = true;
        else filters.push_back(a);
    }
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) {
        const std::string file = e.path().filename().string();
        if (!e.is_regular_file() || !file.ends_with(".json.gz")) continue;
        bool wanted = filters.empty();
        for (const std::string &f : filters) wanted |= file.find(f) != std::string::npos;
        if (wanted) names.push_back(file.substr(0, file.size() - 8));
    }
    std::sort(names.begin(), names.end());

    long passed = 0, failed = 0;
    for (const std::string &name : names) {
        const c68k_kit::file_result r = c68k_kit::run_file(name, verbose);
        std::printf("%s: %ld passed, %ld failed, %ld skipped; cycles as the data in %ld of %ld\n", name.c_str(),
                    r.passed, r.failed, r.skipped, r.cycles_match, r.passed);
        for (const std::string &f : r.failures) std::printf("  FAIL %s\n", f.c_str());
        if (show_cycles)
            for (const std::string &c : r.cycle_diffs) std::printf("  cycles %s\n", c.c_str());
        passed += r.passed;
        failed += r.failed;
    }
    std::printf("rules:\n%s", c68k_kit::rules_report().c_str());
    std::printf("%ld passed, %ld failed\n", passed, failed);
    return failed ? 1 : 0;
}
