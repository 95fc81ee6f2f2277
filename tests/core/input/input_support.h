// Helpers of the input tests: scripted keys (fixtures/scripted_keys.h), a machine
// with given input ports, and a memory file for the recording stream.
#pragma once
#include "osd_file.h"
#include "fixtures/scripted_keys.h"
#include "inptport.h"
#include "xobu.h"

#include <cstdint>
#include <vector>

// A machine on the fixture board with the code table and the ports of a
// template list built; torn down at the end.
struct InputMachine {
    explicit InputMachine(const input_port_template *ports = nullptr, float fps = 60.0f, int vblank_us = 0);
    ~InputMachine();
    machine_driver drv;
    machine_record saved;
};

// What the stand-ins of the run loop saw and give: CPU-0 reset pulses, and
// the share of a frame that cpu_scale_by_frame passes on.
extern int test_reset_pulses;
extern double test_frame_fraction;

// Configuration files as the file layer keeps them: put one in place, read
// what was written, remove them all.
void put_config_file(const char *name, const std::vector<std::uint8_t> &bytes);
bool config_file_exists(const char *name);
std::vector<std::uint8_t> config_file(const char *name);
void remove_config_files();

// A stream handle of the file layer on an anonymous file.
FakeFileHandle *memory_file(std::vector<std::uint8_t> bytes = {});
std::vector<std::uint8_t> memory_file_bytes(FakeFileHandle *file);
void memory_file_rewind(FakeFileHandle *file);
void memory_file_free(FakeFileHandle *file);
