#include "fuzz_support.h"

#include "cpuint.h"
#include "dos/config.h"
#include "dos/fileio.h"
#include "dos/frame.h"
#include "inptport.h"
#include "memory.h"
#include "romload.h"
#include "state.h"
#include "unzip.h"
#include "xobu.h"

#include <zlib.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace fuzz {

std::uint16_t *board_ram = nullptr;
void (*frame_hook)(int frame) = nullptr;

namespace {

std::string scratch_folder;
bool remove_at_exit = false;

// ------------------------------------------------------------------ programs

constexpr int port_count = 7;   // ports 0-6 of the input-port list below

// The 68000's program (its stack at the top of its 2 KB of RAM): vectors, a
// loop that waits for an interrupt and counts its rounds at 0xff0010, and a
// level-2 handler, once a frame, that copies every input port to RAM at
// 0xff0100 and counts the frames at 0xff0012. Ports are read once a frame so
// that a recording holds a few words a frame, and the waits keep a frame
// short to emulate.
std::vector<std::uint16_t> main_program(std::uint16_t variant)
{
    std::vector<std::uint16_t> words(0x800, variant);   // 0x1000 bytes
    auto put = [&](std::size_t address, std::initializer_list<std::uint16_t> code) {
        for (std::uint16_t w : code)
            words[address / 2] = w, address += 2;
        return address;
    };
    put(0x000, {0x00ff, 0x0800, 0x0000, 0x0100});   // stack, start
    put(0x068, {0x0000, 0x0200});                   // level 2 autovector
    std::size_t a = put(0x100, {0x46fc, 0x2000});   // move.w #$2000,sr
    const std::size_t loop = a;
    a = put(a, {0x4e72, 0x2000, 0x5279, 0x00ff, 0x0010});           // stop #$2000; addq.w #1,$ff0010
    put(a, {std::uint16_t(0x6000 | ((loop - (a + 2)) & 0xff))});    // bra.s loop
    a = put(0x200, {0x41f9, 0x0080, 0x0000, 0x43f9, 0x00ff, 0x0100});   // lea ports,a0; lea copy,a1
    for (int i = 0; i < port_count; i++)
        a = put(a, {0x32d8});                                       // move.w (a0)+,(a1)+
    put(a, {0x5279, 0x00ff, 0x0012, 0x4e73});                       // addq.w #1,$ff0012; rte
    return words;
}

// The Z80's program: in interrupt mode 1 it waits for its timed interrupt,
// whose handler reads I/O ports 0 and 1 and the memory-mapped port 3 and
// stores them at 0xf000-0xf002.
std::string sound_program()
{
    static const unsigned char start[] = {
        0xf3,                     // di
        0x31, 0x00, 0xf1,         // ld sp,$f100
        0xed, 0x56,               // im 1
        0xfb,                     // ei
        0x76,                     // halt
        0x18, 0xfd,               // jr $-1
    };
    static const unsigned char handler[] = {
        0xdb, 0x00,               // in a,($00)
        0x32, 0x00, 0xf0,         // ld ($f000),a
        0xdb, 0x01,               // in a,($01)
        0x32, 0x01, 0xf0,         // ld ($f001),a
        0x3a, 0x00, 0xe0,         // ld a,($e000)
        0x32, 0x02, 0xf0,         // ld ($f002),a
        0xfb,                     // ei
        0xed, 0x4d,               // reti
    };
    std::string rom(0x400, '\0');
    std::memcpy(rom.data(), start, sizeof start);
    std::memcpy(rom.data() + 0x38, handler, sizeof handler);
    return rom;
}

// The even (high) or odd (low) bytes of the big-endian words.
std::string interleave_half(const std::vector<std::uint16_t> &words, bool high)
{
    std::string half;
    for (std::uint16_t w : words)
        half += char(high ? w >> 8 : w & 0xff);
    return half;
}

std::string gfx_bytes()
{
    std::string gfx(0x400, '\0');
    for (std::size_t i = 0; i < gfx.size(); i++)
        gfx[i] = char(i * 37 + (i >> 4));
    return gfx;
}

std::uint32_t crc_of(const std::string &bytes)
{
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
}

const std::vector<std::uint16_t> parent_main = main_program(0x4e71);
const std::vector<std::uint16_t> clone_main = main_program(0x4afc);
const rom_file parent_files[] = {
    {"fz_main.u1", interleave_half(parent_main, true)},
    {"fz_main.u2", interleave_half(parent_main, false)},
    {"fz_snd.u3", sound_program()},
    {"fz_gfx.u4", gfx_bytes()},
};
const rom_file clone_files[] = {
    {"fc_main.u1", interleave_half(clone_main, true)},
    {"fc_main.u2", interleave_half(clone_main, false)},
};

// ------------------------------------------------------------------ board

const mem_read_entry main_readmem[] = {
    MEMORY_READ_START16,
    {0x000000, 0x000fff, mem_rom},
    {0x800000, 0x800001, input_port_0_read16},
    {0x800002, 0x800003, input_port_1_read16},
    {0x800004, 0x800005, input_port_2_read16},
    {0x800006, 0x800007, input_port_3_read16},
    {0x800008, 0x800009, input_port_4_read16},
    {0x80000a, 0x80000b, input_port_5_read16},
    {0x80000c, 0x80000d, input_port_6_read16},
    {0xff0000, 0xff07ff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry main_writemem[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x000fff, mem_rom},
    {0xff0000, 0xff07ff, mem_ram, &board_ram},
    MEMORY_WRITE_END,
};

// Every address of the Z80 is mapped, so that its state holds its 256 bytes
// of RAM and no more.
const mem_read_entry sound_readmem[] = {
    MEMORY_READ_START8,
    {0x0000, 0x03ff, mem_rom},
    {0x0400, 0xdfff, mem_nop},
    {0xe000, 0xe000, input_port_3_r},
    {0xe001, 0xefff, mem_nop},
    {0xf000, 0xf0ff, mem_ram},
    {0xf100, 0xffff, mem_nop},
    MEMORY_READ_END,
};
const mem_write_entry sound_writemem[] = {
    MEMORY_WRITE_START8,
    {0x0000, 0xefff, mem_rom},
    {0xf000, 0xf0ff, mem_ram},
    {0xf100, 0xffff, mem_nop},
    MEMORY_WRITE_END,
};
const port_read_entry sound_readport[] = {
    PORT_READ_START8,
    {0x00, 0x00, input_port_0_r},
    {0x01, 0x01, input_port_1_r},
    MEMORY_READ_END,
};

int main_vblank() { return 2; }
int video_start() { return 0; }

int frame_number = 0;
bool stop_when_played = false;

void video_eof()
{
    frame_number++;
    if (frame_hook)
        frame_hook(frame_number);
    if (stop_when_played && playback_file && osd_feof(playback_file))
        frames_until_quit = 1;
}

// NVRAM: the first words of the 68000's RAM, big-endian in the file; a
// short file leaves the rest as the game set it.
void nvram_handler(FakeFileHandle *file, int read_or_write)
{
    if (!board_ram)
        return;
    if (read_or_write) {
        osd_fwrite_swap(file, board_ram, nvram_words * 2);
    } else if (file) {
        std::uint16_t words[nvram_words];
        std::memcpy(words, board_ram, sizeof words);
        osd_fread_swap(file, words, sizeof words);
        std::memcpy(board_ram, words, sizeof words);
    } else {
        for (int i = 0; i < nvram_words; i++)
            board_ram[i] = std::uint16_t(0x1111 * i);
    }
}

const machine_driver fuzz_machine = {
    {
        {CPU_M68000, 10000000, main_readmem, main_writemem, nullptr, nullptr, main_vblank, 1, nullptr, 0,
         nullptr},
        {CPU_Z80 | CPU_AUDIO_CPU, 3579545, sound_readmem, sound_writemem, sound_readport, nullptr, nullptr, 0,
         interrupt_gen_irq, 120, nullptr},
    },
    60.0f,
    0,
    1,
    nullptr,
    320, 224,
    {0, 319, 0, 223},
    nullptr,
    256, 0,
    nullptr,
    0,
    video_eof,
    video_start,
    nullptr,
    nullptr,
    0,
    {},
    nvram_handler,
};

const RomModule parent_rom[] = {
    ROM_REGION(0x1000, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD16_BYTE("fz_main.u1", 0x0000, 0x800, crc_of(parent_files[0].bytes)),
    ROM_LOAD16_BYTE("fz_main.u2", 0x0001, 0x800, crc_of(parent_files[1].bytes)),
    ROM_REGION(0x10000, REGION_CPU2),
    ROM_LOAD("fz_snd.u3", 0x0000, 0x400, crc_of(parent_files[2].bytes)),
    ROM_REGION(0x400, REGION_GFX1, ROMREGION_DISPOSE),
    ROM_LOAD("fz_gfx.u4", 0x0000, 0x400, crc_of(parent_files[3].bytes)),
    ROM_END(),
};
const RomModule clone_rom[] = {
    ROM_REGION(0x1000, REGION_CPU1, ROMREGION_16BIT | ROMREGION_BE),
    ROM_LOAD16_BYTE("fc_main.u1", 0x0000, 0x800, crc_of(clone_files[0].bytes)),
    ROM_LOAD16_BYTE("fc_main.u2", 0x0001, 0x800, crc_of(clone_files[1].bytes)),
    ROM_REGION(0x10000, REGION_CPU2),
    ROM_LOAD("fz_snd.u3", 0x0000, 0x400, crc_of(parent_files[2].bytes)),
    ROM_REGION(0x400, REGION_GFX1, ROMREGION_DISPOSE),
    ROM_LOAD("fz_gfx.u4", 0x0000, 0x400, crc_of(parent_files[3].bytes)),
    ROM_END(),
};

const input_port_template fuzz_ports[] = {
    PORT_START(),   // 0: digital controls, one toggling, one impulse
    PORT_BIT(0x0001, 0x0001, IPT_JOYSTICK_RIGHT | IPF_8WAY | IPF_PLAYER1),
    PORT_BIT(0x0002, 0x0002, IPT_JOYSTICK_LEFT | IPF_8WAY | IPF_PLAYER1),
    PORT_BIT(0x0004, 0x0004, IPT_JOYSTICK_DOWN | IPF_4WAY | IPF_PLAYER2),
    PORT_BIT(0x0008, 0x0008, IPT_JOYSTICK_UP | IPF_4WAY | IPF_PLAYER2),
    PORT_BIT(0x0010, 0x0010, IPT_BUTTON1 | IPF_PLAYER1),
    PORT_BIT(0x0020, 0x0020, IPT_BUTTON2 | IPF_TOGGLE | IPF_PLAYER1),
    PORT_BIT(0x0040, 0x0040, IPT_START1),
    PORT_BIT(0x0080, 0x0080, IPT_COIN1 | IPF_IMPULSE | IPF_DELTA(2)),
    PORT_START(),   // 1: DIP switches, service, tilt, vblank
    PORT_DIPNAME(0x0003, 0x0003, "Lives"),
    PORT_DIPSETTING(0x0003, "3"),
    PORT_DIPSETTING(0x0002, "4"),
    PORT_DIPSETTING(0x0001, "5"),
    PORT_DIPSETTING(0x0000, "6"),
    PORT_DIPNAME(0x0004, 0x0004, "Demo Sounds"),
    PORT_DIPSETTING(0x0000, "Off"),
    PORT_DIPSETTING(0x0004, "On"),
    PORT_BIT(0x0010, 0x0010, IPT_SERVICE1),
    PORT_BIT(0x0020, 0x0020, IPT_TILT),
    PORT_BIT(0x0080, 0x0080, IPT_VBLANK),
    PORT_START(),   // 2
    PORT_BIT(0x00ff, 0x0080, IPT_DIAL | IPF_PLAYER1),
    PORT_ANALOG_EXT(0x00, 0xff, 50, 10),
    PORT_START(),   // 3
    PORT_BIT(0x00ff, 0x0000, IPT_TRACKBALL_X | IPF_REVERSE),
    PORT_ANALOG_EXT(0x00, 0xff, 100, 20),
    PORT_START(),   // 4
    PORT_BIT(0x00ff, 0x0080, IPT_PADDLE | IPF_CENTER),
    PORT_ANALOG_EXT(0x10, 0xf0, 30, 5),
    PORT_START(),   // 5
    PORT_BIT(0x00ff, 0x0080, IPT_AD_STICK_Y | IPF_PLAYER2),
    PORT_ANALOG_EXT(0x20, 0xe0, 70, 8),
    PORT_START(),   // 6
    PORT_BIT(0x00ff, 0x0000, IPT_PEDAL),
    PORT_ANALOG_EXT(0x00, 0xff, 40, 16),
    INPUT_PORTS_END(),
};

const game_driver *const fuzz_drivers[] = {&fuzz_game, &fuzz_clone, nullptr};

// A process that crashed (or was ended) leaves its scratch folder behind:
// folders of processes that are gone are removed.
void remove_stale_scratch(const fs::path &base)
{
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("xobu_fuzz_", 0) != 0)
            continue;
        const long pid = std::strtol(name.c_str() + 10, nullptr, 10);
        if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(e.path(), ec);
    }
}

void remove_scratch()
{
    if (remove_at_exit) {
        std::error_code ec;
        fs::remove_all(scratch_folder, ec);
    }
}

} // namespace

const game_driver fuzz_game = {
    "fuzz_support.cpp", &root_driver, fuzz_game_name, "Fuzz Board", "1992", "Xobu Test",
    &fuzz_machine, fuzz_ports, nullptr, parent_rom, ROT0,
};
const game_driver fuzz_clone = {
    "fuzz_support.cpp", &fuzz_game, fuzz_clone_name, "Fuzz Board (clone set)", "1993", "Xobu Test",
    &fuzz_machine, fuzz_ports, nullptr, clone_rom, ROT0,
};

const rom_file *parent_roms(int &count)
{
    count = int(std::size(parent_files));
    return parent_files;
}
const rom_file *clone_roms(int &count)
{
    count = int(std::size(clone_files));
    return clone_files;
}

void start(const char *folder)
{
    if (!scratch_folder.empty())
        return;
    if (folder) {
        fs::create_directories(folder);
        scratch_folder = fs::absolute(folder).string();
    } else {
        // In memory where the system has such a folder: the targets write
        // their files anew for every input.
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        remove_stale_scratch(base);
        scratch_folder = (base / ("xobu_fuzz_" + std::to_string(getpid()))).string();
        fs::remove_all(scratch_folder, ec);
        if (!fs::create_directory(scratch_folder, ec))
            std::abort();
        remove_at_exit = true;
        std::atexit(remove_scratch);
    }
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "r", stdin))
        std::abort();

    options = {};
    options.no_key_wait = 1;
    options.samplerate = 0;
    // The file layer's folders, with their usual names, inside the scratch
    // folder (the working folder stays, so that paths given to the fuzzer
    // keep their meaning).
    static std::string folders[8];
    const char **settings[8] = {&nvdir, &hidir, &cfgdir, &inpdir, &stadir, &memcarddir, &artworkdir, &screenshotdir};
    for (int i = 0; i < 8; i++) {
        folders[i] = path(*settings[i]);
        *settings[i] = folders[i].c_str();
    }
    decompose_rom_sample_path(path("roms").c_str(), path("samples").c_str());
    write_set_folder(fuzz_game_index);
}

const std::string &scratch() { return scratch_folder; }
std::string path(const std::string &relative) { return scratch_folder + "/" + relative; }

void write(const std::string &relative, const std::uint8_t *data, std::size_t size)
{
    fs::path p = path(relative);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    if (!out)
        std::abort();
}

void write(const std::string &relative, const std::string &bytes)
{
    write(relative, reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

void remove(const std::string &relative)
{
    std::error_code ec;
    fs::remove_all(path(relative), ec);
}

std::string read(const std::string &relative)
{
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

void put_le(std::string &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out += char(value >> (8 * i) & 0xff);
}

// Raw deflate (no zlib header), as ZIP members hold it.
std::string raw_deflate(const std::string &bytes)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace

std::string one_member_zip(const std::string &member, const std::string &bytes, bool deflated)
{
    const std::string data = deflated ? raw_deflate(bytes) : bytes;
    // The fields the local header and the central directory share: version,
    // flags, method, time, date, CRC-32, sizes, name length, extra length.
    std::string common;
    put_le(common, 20, 2);
    put_le(common, 0, 2);
    put_le(common, deflated ? 8 : 0, 2);
    put_le(common, 0, 4);
    put_le(common, crc_of(bytes), 4);
    put_le(common, std::uint32_t(data.size()), 4);
    put_le(common, std::uint32_t(bytes.size()), 4);
    put_le(common, std::uint32_t(member.size()), 2);
    put_le(common, 0, 2);
    std::string zip;
    put_le(zip, 0x04034b50, 4);
    zip += common + member + data;
    const std::uint32_t directory = std::uint32_t(zip.size());
    put_le(zip, 0x02014b50, 4);
    put_le(zip, 20, 2);   // made by
    zip += common;
    put_le(zip, 0, 2);    // comment length
    put_le(zip, 0, 2);    // disk
    put_le(zip, 0, 2);    // internal attributes
    put_le(zip, 0, 4);    // external attributes
    put_le(zip, 0, 4);    // offset of the local header
    zip += member;
    const std::uint32_t directory_size = std::uint32_t(zip.size()) - directory;
    put_le(zip, 0x06054b50, 4);
    put_le(zip, 0, 4);    // disks
    put_le(zip, 1, 2);
    put_le(zip, 1, 2);
    put_le(zip, directory_size, 4);
    put_le(zip, directory, 4);
    put_le(zip, 0, 2);    // comment length
    return zip;
}

void forget_caches()
{
    unzip_cache_clear();
    stat_cache_clear();
}

void clear_run_files()
{
    for (const char *folder : {nvdir, hidir, cfgdir, inpdir, stadir, memcarddir, screenshotdir}) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

FakeFileHandle *memory_handle(const std::uint8_t *data, std::size_t size)
{
    auto *f = new FakeFileHandle;
    f->kind = zip_member;
    f->data.reset(new unsigned char[size ? size : 1]);
    if (size)
        std::memcpy(f->data.get(), data, size);
    f->length = std::uint32_t(size);
    return f;
}

void write_set_folder(int game_index)
{
    int count = 0;
    const rom_file *files = game_index == fuzz_game_index ? parent_roms(count) : clone_roms(count);
    const char *set = game_index == fuzz_game_index ? fuzz_game_name : fuzz_clone_name;
    remove(std::string("roms/") + set);
    remove(std::string("roms/") + set + ".zip");
    for (int i = 0; i < count; i++)
        write(std::string("roms/") + set + "/" + files[i].name, files[i].bytes);
}

int run_board(int frames, bool stop_at_playback_end, int game)
{
    frame_number = 0;
    stop_when_played = stop_at_playback_end;
    // As fast as the host goes: with the throttle on, most of a run is
    // spent waiting on the clock.
    throttle_at_start = 0;
    frames_until_quit = frames + 1;
    int result = run_game(game);
    frames_until_quit = 0;
    stop_when_played = false;
    board_ram = nullptr;
    return result;
}

} // namespace fuzz

const game_driver *const *driver_list = fuzz::fuzz_drivers;

// ---- a machine that never runs: a 68000 and a Z80 with ROM and RAM ----------

namespace {

const mem_read_entry main_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x000fff, mem_rom},
    {0xff0000, 0xff07ff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry main_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x000fff, mem_rom},
    {0xff0000, 0xff07ff, mem_ram},
    MEMORY_WRITE_END,
};
const mem_read_entry sound_read[] = {
    MEMORY_READ_START8,
    {0x0000, 0x0fff, mem_rom},
    {0xf000, 0xf0ff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry sound_write[] = {
    MEMORY_WRITE_START8,
    {0xf000, 0xf0ff, mem_ram},
    MEMORY_WRITE_END,
};

machine_driver machine{};
const RomModule no_roms[] = {ROM_END()};   // a ROM list, so that memory beyond the regions is allocated
game_driver game{};
std::vector<unsigned char> main_region(0x1000), sound_region(0x10000);

} // namespace

namespace fuzz {

// The machine is made once: its CPUs are set up and its memory system built,
// but it never runs.
void make_still_machine()
{
    machine.frames_per_second = 60;
    machine.cpu[0] = {CPU_M68000, 8000000, main_read, main_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    machine.cpu[1] = {CPU_Z80, 4000000, sound_read, sound_write, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    game = fuzz::fuzz_game;
    game.drv = &machine;
    game.rom = no_roms;
    Machine->regions[0] = {main_region.data(), main_region.size(), REGION_CPU1, 0};
    Machine->regions[1] = {sound_region.data(), sound_region.size(), REGION_CPU2, 0};
    Machine->drv = &machine;
    Machine->gamedrv = &game;
    state_reset();
    if (cpu_init() != 0 || memory_init() != 1)
        std::abort();
}


} // namespace fuzz
