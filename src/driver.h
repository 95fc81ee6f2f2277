// Game and machine driver records, and the driver list.
#pragma once
#include "osd_bitmap.h"
#include "gfxdecode.h"
#include "inptport.h"
#include "memory.h"
#include "romload.h"

#include <cstdint>

struct FakeFileHandle;

inline constexpr int MAX_CPU = 8;
inline constexpr int MAX_SOUND = 5;

// CPU types (the low byte of a machine_cpu type word).
enum : int {
    CPU_DUMMY = 0,
    CPU_Z80 = 1,
    CPU_M68000 = 2,
    CPU_M68020 = 3,
    CPU_COUNT = 4
};
// Flag bits of the type word.
inline constexpr int CPU_FLAGS_MASK = 0xff00;
inline constexpr int CPU_16BIT_PORT = 0x4000;
inline constexpr int CPU_AUDIO_CPU = 0x8000;

// One CPU slot of a machine.
struct machine_cpu {
    int cpu_type;                         // type | flags; 0 ends the list
    int cpu_clock;                        // Hz
    const mem_read_entry *memory_read;
    const mem_write_entry *memory_write;
    const port_read_entry *port_read;
    const port_write_entry *port_write;
    int (*vblank_interrupt)();
    int vblank_interrupts_per_frame;
    int (*timed_interrupt)();
    int timed_interrupts_per_second;      // 50000 and above: a period in ns
    void *reset_param;
};

// Sound types: the row of the sound-chip table (sndintrf.h) for each chip.
enum : int {
    SOUND_DUMMY = 0,
    SOUND_YM2151 = 1,
    SOUND_OKIM6295 = 2,
    SOUND_QSOUND = 3,
    SOUND_COUNT = 4
};

struct machine_sound {
    int sound_type;
    const void *sound_interface;
};

// Video attribute bits.
enum : int {
    VIDEO_TYPE_VECTOR = 0x0001,
    VIDEO_RGB_DIRECT_32 = 0x0008,   // with VIDEO_RGB_DIRECT: 32-bit, not 15-bit
    VIDEO_UPDATE_AFTER_VBLANK = 0x0010,
    VIDEO_PIXEL_ASPECT_RATIO_1_2 = 0x0020,   // pixels twice as high as wide
    VIDEO_PIXEL_ASPECT_RATIO_2_1 = 0x0040,   // pixels twice as wide as high
    VIDEO_SUPPORTS_DIRTY = 0x0002,
    VIDEO_MODIFIES_PALETTE = 0x0004,   // the artwork sets its colours as game colours
    VIDEO_BUFFERS_SPRITERAM = 0x0100,
    VIDEO_RGB_DIRECT = 0x0200
};
// Sound attribute bits.
enum : int { SOUND_SUPPORTS_STEREO = 0x0001 };

// A static description of one board.
struct machine_driver {
    machine_cpu cpu[MAX_CPU];
    float frames_per_second;
    int vblank_duration;                 // microseconds
    int cpu_slices_per_frame;
    void (*machine_init)();
    int screen_width, screen_height;
    rectangle default_visible_area;
    const gfx_decode_entry *gfxdecodeinfo;
    unsigned int total_colors;
    unsigned int color_table_len;
    void (*vh_init_palette)(unsigned char *game_palette, unsigned short *game_colortable,
                            const unsigned char *color_prom);
    int video_attributes;
    void (*video_eof)();
    int (*video_start)();
    void (*video_stop)();
    void (*video_update)(osd_bitmap *bitmap, int full_refresh);
    int sound_attributes;
    machine_sound sound[MAX_SOUND];
    void (*nvram_handler)(FakeFileHandle *file, int read_or_write);
};

// Game flag bits.
enum : std::uint32_t {
    ORIENTATION_MASK = 0x0007,
    ORIENTATION_FLIP_X = 0x0001,
    ORIENTATION_FLIP_Y = 0x0002,
    ORIENTATION_SWAP_XY = 0x0004,
    ROT0 = 0,
    ROT90 = ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X,
    ROT180 = ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y,
    ROT270 = ORIENTATION_SWAP_XY | ORIENTATION_FLIP_Y,
    GAME_NOT_WORKING = 0x0008,
    GAME_WRONG_COLORS = 0x0010,
    GAME_IMPERFECT_COLORS = 0x0020,
    GAME_NO_SOUND = 0x0040,
    GAME_IMPERFECT_SOUND = 0x0080,
    GAME_REQUIRES_16BIT = 0x0100,
    GAME_NO_COCKTAIL = 0x0200,
    GAME_UNEMULATED_PROTECTION = 0x0400,
    GAME_IMPERFECT_GRAPHICS = 0x0800,
    NOT_A_DRIVER = 0x4000
};

// A static record per game.
struct game_driver {
    const char *source_file;
    const game_driver *clone_of;   // the root_driver for a parent set
    const char *name;
    const char *description;
    const char *year;
    const char *manufacturer;
    const machine_driver *drv;
    const input_port_template *input_ports;
    void (*driver_init)();
    const RomModule *rom;
    std::uint32_t flags;
};

// The parent of every parent set: an empty name and NOT_A_DRIVER.
extern const game_driver root_driver;

// The null-terminated list of games; a game is run by its index here. The
// product's list lives in its own library so that test programs can link a
// list of their own in its place.
extern const game_driver *const *driver_list;
