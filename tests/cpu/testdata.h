// Finding and reading the public single-step CPU test data, for every test
// that uses it: one lookup of a CPU's folder, one reader of its case files
// (gzip'd ".json.gz" or plain ".json"), and the SKIPPED report of a run that
// found nothing to check.
#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace cpu_testdata {

// A CPU's data folder: the environment variable (XOBU_M68000_TESTDATA,
// XOBU_Z80_TESTDATA) when it is set and not empty, else the folder of that
// name in the shared test data beside the repository.
std::filesystem::path folder(const char *variable, const char *name);

// The file "<stem>.json.gz" in dir, else "<stem>.json"; empty when neither is
// a regular file.
std::filesystem::path find(const std::filesystem::path &dir, const std::string &stem);

// A case file read and parsed, gzip'd or plain; false when it cannot be read
// or is not JSON.
bool read(const std::filesystem::path &path, nlohmann::json &out);

// The case files of a folder, by stem ("MOVE.b" for "MOVE.b.json.gz" or
// "MOVE.b.json"), sorted; a stem present in both forms once, as the gzip'd
// file. With filters, only the files whose name holds one of them. None when
// the folder is missing.
struct case_file {
    std::string stem;
    std::filesystem::path path;
};
std::vector<case_file> case_files(const std::filesystem::path &dir, const std::vector<std::string> &filters = {});

// The exit code CTest counts as skipped (SKIP_RETURN_CODE of the runners).
inline constexpr int skip_code = 77;

// Prints that no case was read, naming the folder and what was looked for,
// and returns skip_code.
int nothing_checked(const std::filesystem::path &dir, const std::vector<std::string> &filters = {});

}   // namespace cpu_testdata
