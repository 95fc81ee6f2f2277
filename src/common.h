// Common machine services for drivers, the user interface and the front
// end: coin counters and lock-out, screen flips and the visible area, bitmaps
// in the game's orientation, screen snapshots, WAV samples, the memory
// regions, the ROM-list walkers, and the ROM list and legal notice printers.
#pragma once
#include "osd_bitmap.h"
#include "romload.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct FakeFileHandle;
struct game_driver;

// Coin counters and lock-out, one per coin slot.
inline constexpr int COIN_COUNTERS = 4;
extern int coin_count[COIN_COUNTERS];
extern unsigned last_coin_state[COIN_COUNTERS];
extern unsigned coin_lockedout[COIN_COUNTERS];   // non-zero while locked out
// Counts a coin when the slot's value goes from 0 to non-zero.
void coin_counter_w(int num, int on);
void coin_lockout_w(int num, int on);
void coin_lockout_all_w(int on);

// Screen flips: 0, or all bits set while that axis is flipped.
extern int screen_flip_x, screen_flip_y;
void set_screen_flip_x(int on);
void set_screen_flip_y(int on);
void set_screen_flip(int on);   // both axes
// Stores the value; a change schedules a full refresh.
void set_display_attribute(int *addr, int data);
// Sets the visible area in game coordinates and hands the area in screen
// orientation to the display.
void change_visible_area(int min_x, int max_x, int min_y, int max_y);

// Bitmaps of a game-coordinate size: made height wide and width high when
// the orientation swaps x and y. bitmap_alloc uses the machine's depth.
osd_bitmap *bitmap_alloc(int width, int height);
osd_bitmap *bitmap_alloc_at_depth(int width, int height, int depth);
void bitmap_free(osd_bitmap *bitmap);

// Screen snapshots: "<name cut to 8>.png" in the snapshot directory, then
// "<name cut to 4><4-digit number>.png" with the first free number.
extern int snapshot_no;
void save_screen_snapshot(osd_bitmap *bitmap);
// The visible area of the bitmap (wide pixels doubled) as a PNG: 1 when written.
int write_snapshot_png(FakeFileHandle *file, osd_bitmap *bitmap);

// One sound sample: 8-bit samples are signed bytes, 16-bit samples signed
// little-endian words.
struct sound_sample {
    int length;       // bytes
    int smpfreq;      // Hz
    int resolution;   // bits per sample, 8 or 16
    std::vector<std::int8_t> data;
};
// The samples of a game, in the order of its name list; absent ones null.
struct sample_set {
    std::vector<std::unique_ptr<sound_sample>> sample;
    int total() const { return int(sample.size()); }
};
// The game's samples (a first name "*set" names a shared set that is tried
// after the game), or null when samples are off or the list is empty.
sample_set *load_samples(const char *const *names, const char *game);
// A mono 8- or 16-bit PCM WAV file, or null for anything else or a short file.
std::unique_ptr<sound_sample> read_wav_sample(FakeFileHandle *file);
void free_samples(sample_set *samples);   // null does nothing

// Memory regions: a number below 32 names a slot, 32 or more a region code.
unsigned char *memory_region(int num);
std::size_t memory_region_length(int num);
// 0 on success, 1 when no slot is free or memory is short.
int allocate_memory_region(int num, std::size_t length, std::uint32_t flags);
void release_memory_region(int num);

// ROM-list walkers; each returns null when there is no such entry.
const RomModule *rom_first_region(const game_driver *drv);
const RomModule *rom_next_region(const RomModule *romp);
const RomModule *rom_first_file(const RomModule *romp);
const RomModule *rom_next_file(const RomModule *romp);
const RomModule *rom_first_chunk(const RomModule *romp);
const RomModule *rom_next_chunk(const RomModule *romp);

// The game's ROM files with their sizes and CRCs, on the console.
void print_rom_list(const RomModule *romp, const char *name);
// The legal notice, on the console.
void print_disclaimer();
