// The CPU test data lookup and reader; see testdata.h.
#include "cpu/testdata.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace cpu_testdata {

fs::path folder(const char *variable, const char *name)
{
    const char *env = std::getenv(variable);
    // The variable's value is taken as the whole path; name is appended only to the shared folder.
    return env && *env ? fs::path(env) : fs::path(XOBU_TESTDATA_DIR) / name;
}

fs::path find(const fs::path &dir, const std::string &stem)
{
    // With an error code passed, a missing file makes the test false instead of throwing, so the
    // loop goes on to the plain form.
    std::error_code ec;
    for (const char *ext : {".json.gz", ".json"}) {
        const fs::path p = dir / (stem + ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

bool read(const fs::path &path, nlohmann::json &out)
{
    // zlib passes a file that is not gzip'd through as it is.
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) text.append(buf, std::size_t(n));
    // gzread gives 0 at the end of the data and a negative value on an error, so the last n tells
    // the two apart.
    const bool ok = n == 0;
    gzclose(f);
    if (!ok) return false;
    // The false turns exceptions off: bad or empty text yields a discarded value, which still
    // overwrites out.
    out = nlohmann::json::parse(text, nullptr, false);
    return !out.is_discarded();
}

std::vector<case_file> case_files(const fs::path &dir, const std::vector<std::string> &filters)
{
    std::vector<case_file> files;
    std::error_code ec;
    // A folder that cannot be opened gives the end iterator, hence an empty list.
    for (const auto &e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // The suffix length to drop: "MOVE.b.json.gz" less 8 characters is "MOVE.b"; 0 marks a
        // file to pass over.
        const std::size_t cut = name.ends_with(".json.gz") ? 8 : name.ends_with(".json") ? 5 : 0;
        if (!cut || !e.is_regular_file(ec)) continue;
        bool wanted = filters.empty();
        for (const std::string &f : filters) wanted |= name.find(f) != std::string::npos;
        if (wanted) files.push_back({name.substr(0, name.size() - cut), e.path()});
    }
    // By stem, the gzip'd form first; then one file per stem.
    std::sort(files.begin(), files.end(), [](const case_file &a, const case_file &b) {
        return a.stem != b.stem ? a.stem < b.stem : a.path.extension() == ".gz" && b.path.extension() != ".gz";
    });
    // unique keeps the first of neighbouring equals, so it relies on the sort above to retain the
    // gzip'd file.
    files.erase(std::unique(files.begin(), files.end(), [](const case_file &a, const case_file &b) { return a.stem == b.stem; }),
                files.end());
    return files;
}

int nothing_checked(const fs::path &dir, const std::vector<std::string> &filters)
{
    std::string which;
    // Each later filter closes the quote before it: ADD and SUB give whose names hold "ADD" or
    // "SUB", the last quote coming after the loop.
    for (const std::string &f : filters) which += (which.empty() ? " whose names hold \"" : "\" or \"") + f;
    if (!which.empty()) which += "\"";
    std::printf("%s: no case read (looked for *.json.gz and *.json case files%s): nothing checked: SKIPPED\n",
                dir.c_str(), which.c_str());
    return skip_code;
}

}   // namespace cpu_testdata
