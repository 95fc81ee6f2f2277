#include "input_support.h"

#include "dos/osinput.h"
#include "fixtures/fixture_games.h"

#include <allegro.h>
#include <cstring>
#include <map>
#include <string>
#include <gtest/gtest.h>

unsigned platform_key(input_code standard)
{
    for (const KeyboardInfo *row = osd_get_key_list(); row->name; row++)
        if (row->standardcode == standard)
            return row->code;
    ADD_FAILURE() << "no key row for code " << standard;
    return 0;
}

ScriptedInput::ScriptedInput() { release_all(); }
ScriptedInput::~ScriptedInput() { release_all(); }
void ScriptedInput::press(input_code standard) { key[platform_key(standard)] = 1; }
void ScriptedInput::release(input_code standard) { key[platform_key(standard)] = 0; }
void ScriptedInput::release_all() { std::memset(const_cast<char *>(key), 0, KEY_MAX); }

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
// Stand-ins for the run loop and the file layer.

int test_reset_pulses;
double test_frame_fraction = 1.0;

void cpu_set_reset_line(int cpunum, int state)
{
    EXPECT_EQ(cpunum, 0);
    EXPECT_EQ(state, 3);
    test_reset_pulses++;
}

int cpu_scale_by_frame(int value) { return int(value * test_frame_fraction); }

struct FakeFileHandle {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    std::string config_name;   // a configuration file opened for writing
};

static std::map<std::string, std::vector<std::uint8_t>> config_files;

void put_config_file(const char *name, const std::vector<std::uint8_t> &bytes) { config_files[name] = bytes; }
bool config_file_exists(const char *name) { return config_files.count(name) != 0; }
std::vector<std::uint8_t> config_file(const char *name) { return config_files[name]; }
void remove_config_files() { config_files.clear(); }

FakeFileHandle *osd_fopen(const char *game, const char *, int filetype, int write)
{
    EXPECT_EQ(filetype, 6);
    if (write)
        return new FakeFileHandle{{}, 0, game};
    auto found = config_files.find(game);
    return found == config_files.end() ? nullptr : new FakeFileHandle{found->second, 0, {}};
}

void osd_fclose(FakeFileHandle *file)
{
    if (!file->config_name.empty())
        config_files[file->config_name] = file->bytes;
    delete file;
}

FakeFileHandle *memory_file(std::vector<std::uint8_t> bytes) { return new FakeFileHandle{std::move(bytes), 0, {}}; }
const std::vector<std::uint8_t> &memory_file_bytes(FakeFileHandle *file) { return file->bytes; }
void memory_file_rewind(FakeFileHandle *file) { file->position = 0; }
void memory_file_free(FakeFileHandle *file) { delete file; }

int osd_fread(FakeFileHandle *file, void *buffer, int length)
{
    std::size_t n = std::min<std::size_t>(length, file->bytes.size() - std::min(file->position, file->bytes.size()));
    std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    return int(n);
}

int osd_fwrite(FakeFileHandle *file, const void *buffer, int length)
{
    auto *p = static_cast<const std::uint8_t *>(buffer);
    file->bytes.insert(file->bytes.end(), p, p + length);
    return length;
}
