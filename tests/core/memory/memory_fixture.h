// A small machine for memory-system tests: CPU slots with their maps, zeroed
// CPU regions, a ROM list (so extra memory is allocated), and helpers that
// capture the log and standard output.
#pragma once
#include "cpuintrf.h"
#include "osd_log.h"
#include "driver.h"
#include "fixtures/real_machine.h"
#include "memory.h"
#include "state.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class test_machine {
public:
    test_machine()
    {
        game.rom = rom;
        game.drv = &drv;
        game.name = "memtest";
    }
    ~test_machine() { tear_down_machine(); }
    test_machine(const test_machine &) = delete;
    test_machine &operator=(const test_machine &) = delete;

    void cpu(int n, int type, const mem_read_entry *mr, const mem_write_entry *mw,
             const port_read_entry *pr = nullptr, const port_write_entry *pw = nullptr)
    {
        drv.cpu[n] = {type, 1000000, mr, mw, pr, pw, nullptr, 0, nullptr, 0, nullptr};
    }
    // A zeroed region cpu1 + n of the given length.
    data8_t *region(int n, std::size_t length)
    {
        regions.emplace_back(length);
        memory_region_slot &slot = Machine->regions[regions.size() - 1];
        slot = {regions.back().data(), length, REGION_CPU1 + std::uint32_t(n), 0};
        return regions.back().data();
    }
    // Starts the CPUs and builds the memory system.
    int init()
    {
        Machine->drv = &drv;
        Machine->gamedrv = &game;
        cpu_init();
        // Every test starts with its CPUs at PC 0 (the log lines show it).
        for (int n = 0; n < cpu_get_total(); n++) {
            cpu_set_active(n);
            cpu_set_pc(0);
        }
        cpu_set_active(-1);
        return memory_init();
    }
    // Makes CPU n the active one, as a CPU switch does.
    void activate(int n)
    {
        cpu_set_active(n);
        memory_set_context(n);
    }

    machine_driver drv{};
    game_driver game{};

private:
    static constexpr RomModule rom[] = {ROM_END()};
    std::vector<std::vector<data8_t>> regions;
};

// The log of one test, in a file of its own.
class log_capture {
public:
    log_capture()
        : path(std::filesystem::temp_directory_path() /
               ("xobu_memlog_" + std::to_string(::getpid()) + "_" + std::to_string(counter++)))
    {
        log_open(path.c_str());
    }
    ~log_capture()
    {
        log_close();
        std::filesystem::remove(path);
    }
    // Everything logged so far; the log starts empty again.
    std::string take()
    {
        std::fflush(errorlog);
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        log_open(path.c_str());
        return s.str();
    }

private:
    static inline int counter = 0;
    std::filesystem::path path;
};

// Runs f in a death test with standard output sent to standard error, where
// the death test's pattern can see it.
#define EXPECT_EXIT_PRINTING(statement, code, pattern)                                                    \
    EXPECT_EXIT(                                                                                            \
        {                                                                                                   \
            ::dup2(2, 1);                                                                                   \
            statement;                                                                                      \
        },                                                                                                  \
        testing::ExitedWithCode(code), pattern)

// Host 16- and 32-bit values in memory.
inline data16_t host16(const data8_t *p)
{
    data16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline data32_t host32(const data8_t *p)
{
    data32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
