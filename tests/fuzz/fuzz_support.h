// What the fuzz targets share: a scratch folder per process that the file
// layer's directories point into, whole files written there, the caches of
// the file layer emptied between inputs, and the fuzz board: a small game
// whose 68000 and Z80 run short programs that read every kind of input port
// (digital, toggle, impulse, DIP switches, vblank, every analog kind, memory
// mapped and through the Z80's I/O ports), whose NVRAM handler keeps part of
// the 68000's RAM, and whose ROM files are written once per process.
#pragma once
#include "driver.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct FakeFileHandle;

namespace fuzz {

// Once per process: console output to /dev/null, standard input closed (a
// key wait ends at once), the scratch folder made (removed at exit), the
// file layer's directories and search paths pointed into it, the options a run needs, and the board's ROM files written as
// folder sets under "roms". Every target calls it from LLVMFuzzerInitialize;
// a folder name given (as the seed maker does) is used instead of a fresh
// scratch folder and kept.
void start(const char *folder = nullptr);

// The scratch folder and a path inside it.
const std::string &scratch();
std::string path(const std::string &relative);

// Writes the bytes as a file under the scratch folder (folders made on the
// way); removes a file or folder under it (nothing when absent).
void write(const std::string &relative, const std::uint8_t *data, std::size_t size);
void write(const std::string &relative, const std::string &bytes);
void remove(const std::string &relative);
// The whole file under the scratch folder, or "" when absent.
std::string read(const std::string &relative);

// The settings file as the program takes it: Allegro started (once), the
// file at the path made the one the options reader reads; the finish writes
// back what the reader added.
void use_settings_file(const std::string &path);
void finish_settings_file();

// Removes what a run of the board reads and writes (NVRAM, high scores,
// input settings, recordings, states, memory cards, snapshots), so that an
// input's run does not depend on the runs before it.
void clear_run_files();

// A ZIP archive of one member holding the bytes, stored or deflated, with
// its checksum and sizes right, as an archiver writes one.
std::string one_member_zip(const std::string &member, const std::string &bytes, bool deflated);

// Empties the ZIP cache and the stat cache.
void forget_caches();

// An in-memory handle of the file layer over a copy of the bytes, like the
// one a ZIP member gives; freed with osd_fclose.
FakeFileHandle *memory_handle(const std::uint8_t *data, std::size_t size);

// The games of driver_list: the fuzz game and its clone, which replaces the
// main program and shares the rest with its parent.
extern const game_driver fuzz_game;
extern const game_driver fuzz_clone;
inline constexpr int fuzz_game_index = 0;
inline constexpr int fuzz_clone_index = 1;
inline constexpr const char *fuzz_game_name = "fuzzgame";
inline constexpr const char *fuzz_clone_name = "fuzzclon";

// The ROM files of a set (its own ones only for the clone), with the bytes
// the ROM lists expect.
struct rom_file {
    const char *name;
    std::string bytes;
};
const rom_file *parent_roms(int &count);
const rom_file *clone_roms(int &count);
// Writes the set's own files as the folder roms/<set> (for the parent: every
// file, for the clone: its own), replacing what was there.
void write_set_folder(int game_index);

// The 68000's RAM from 0xff0000 (host order, 16-bit words) during a run,
// else null. The first nvram_words words are what NVRAM keeps.
extern std::uint16_t *board_ram;
inline constexpr int nvram_words = 8;

// Called at the end of every frame of a run with the frame's number (from
// 1), when set.
extern void (*frame_hook)(int frame);

// Runs driver_list[game] through run_game for at most `frames` frames; with
// stop_at_playback_end the run ends at the first frame after the playback
// file ran out. The game starts with the throttle off. The result of
// run_game.
int run_board(int frames, bool stop_at_playback_end = false, int game = fuzz_game_index);

// Sets up, once, a machine of a 68000 (ROM 0-0xfff, RAM 0xff0000-0xff07ff)
// and a Z80 (ROM 0-0xfff, RAM 0xf000-0xf0ff) for the fuzz game: its CPUs and
// its memory system are built, but it never runs. Aborts when it cannot.
void make_still_machine();

} // namespace fuzz
