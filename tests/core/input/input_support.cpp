#include "input_support.h"

#include "dos/fileio.h"
#include "osd_input.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fixture_games.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <gtest/gtest.h>

InputMachine::InputMachine(const input_port_template *ports, float fps, int vblank_us)
    : drv(fixture_machine), saved(*Machine)
{
    drv.frames_per_second = fps;
    drv.vblank_duration = vblank_us;
    Machine->drv = &drv;
    Machine->input_ports = ports ? input_port_allocate(ports) : nullptr;
    Machine->input_ports_default = ports ? input_port_allocate(ports) : nullptr;
    EXPECT_EQ(code_init(), 0);
    // Let pulses and held flags of earlier tests run out with nothing held.
    ScriptedInput{}.release_all();
    for (int frame = 0; frame < 256; frame++)
        update_input_ports();
    input_port_reset_analog();
}

InputMachine::~InputMachine()
{
    input_port_free(Machine->input_ports);
    input_port_free(Machine->input_ports_default);
    code_close();
    *Machine = saved;
}

// ---------------------------------------------------------------------------
// Stand-ins for the two run-loop services the input ports call, so that the
// tests see a reset pulse and choose the share of a frame that has passed.

int test_reset_pulses;
double test_frame_fraction = 1.0;

void cpu_set_reset_line(int cpunum, int state)
{
    EXPECT_EQ(cpunum, 0);
    EXPECT_EQ(state, 3);   // a pulse
    test_reset_pulses++;
}

int cpu_scale_by_frame(int value) { return int(value * test_frame_fraction); }

// ---------------------------------------------------------------------------
// Files through the real file layer: configuration files in a folder of
// their own, recordings in anonymous streams.

static TempDir &config_dir()
{
    static TempDir dir;
    static std::string text = dir.path().string();
    cfgdir = text.c_str();
    return dir;
}

static std::filesystem::path config_path(const char *name) { return config_dir().path() / (std::string(name) + ".cfg"); }

void put_config_file(const char *name, const std::vector<std::uint8_t> &bytes)
{
    write_file(config_path(name), std::string(bytes.begin(), bytes.end()));
}

bool config_file_exists(const char *name) { return std::filesystem::exists(config_path(name)); }

std::vector<std::uint8_t> config_file(const char *name)
{
    std::string bytes = read_file(config_path(name));
    return {bytes.begin(), bytes.end()};
}

void remove_config_files()
{
    for (const auto &entry : std::filesystem::directory_iterator(config_dir().path()))
        std::filesystem::remove_all(entry.path());
}

FakeFileHandle *memory_file(std::vector<std::uint8_t> bytes)
{
    auto *file = new FakeFileHandle;
    file->file = std::tmpfile();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file->file);
    std::rewind(file->file);
    return file;
}

std::vector<std::uint8_t> memory_file_bytes(FakeFileHandle *file)
{
    std::fflush(file->file);
    long position = std::ftell(file->file);
    std::rewind(file->file);
    std::vector<std::uint8_t> bytes;
    for (int c; (c = std::fgetc(file->file)) != EOF;)
        bytes.push_back(std::uint8_t(c));
    std::fseek(file->file, position, SEEK_SET);
    return bytes;
}

void memory_file_rewind(FakeFileHandle *file) { std::rewind(file->file); }
void memory_file_free(FakeFileHandle *file) { osd_fclose(file); }
