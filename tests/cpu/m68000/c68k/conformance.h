// One GoogleTest case per instruction group over its files of the public
// single-step data (see kit.h): every file must exist (else the test is
// SKIPPED), pass some cases and fail none. Prints each file's counts and its
// cycle agreement, and the rules with what they decided so far.
//
//     C68K_CONFORMANCE_TEST(C68kMove, "MOVE.b", "MOVE.w", "MOVEQ");
#pragma once
#include "cpu/m68000/c68k/kit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#define C68K_CONFORMANCE_TEST(suite, ...)                                                                   \
    TEST(suite, PublicSingleStepData)                                                                       \
    {                                                                                                       \
        const std::vector<std::string> files = {__VA_ARGS__};                                               \
        for (const std::string &f : files)                                                                  \
            if (!c68k_kit::has_file(f)) GTEST_SKIP() << "no single-step data for " << f;                     \
        for (const std::string &f : files) {                                                                \
            const c68k_kit::file_result r = c68k_kit::run_file(f);                                          \
            std::printf("%s: %ld passed, %ld failed, %ld skipped; cycles as the data in %ld of %ld\n",       \
                        f.c_str(), r.passed, r.failed, r.skipped, r.cycles_match, r.passed);                \
            for (const std::string &c : r.cycle_diffs) std::printf("  cycles %s\n", c.c_str());             \
            std::string why;                                                                                \
            for (const std::string &x : r.failures) why += "\n  " + x;                                      \
            EXPECT_EQ(r.failed, 0) << f << why;                                                             \
            EXPECT_GT(r.passed, 0) << f;                                                                    \
        }                                                                                                   \
        std::printf("%s", c68k_kit::rules_report().c_str());                                                \
    }
