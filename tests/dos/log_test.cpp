/*
 * Follows one log file through closed, open and closed again, reading it back from disk after each
 * stage.
 */
#include "osd_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

static std::string slurp(const fs::path &p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Log, WritesOnlyWhenOpenAndEmptiesOnOpen)
{
    fs::path dir = fs::temp_directory_path() / ("xobu_log_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "error.log";
    {
        // The inner scope closes this stream, so the old line is on disk before the log is
        // touched.
        std::ofstream old(file);
        old << "stale contents\n";
    }

    log_close();
    log_printf("dropped %d\n", 1);   // no log asked for: nothing happens
    EXPECT_EQ(slurp(file), "stale contents\n");

    // Opening must discard the stale line, otherwise it would precede the new one below.
    ASSERT_EQ(log_open(file.c_str()), 0);
    log_printf("value %d %s\n", 42, "x");
    log_close();
    EXPECT_EQ(slurp(file), "value 42 x\n");

    log_printf("after close\n");
    EXPECT_EQ(slurp(file), "value 42 x\n");
    fs::remove_all(dir);
}
