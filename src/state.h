// The save-state registry and the state file. Every part of the machine
// that keeps state registers its variables once, at start-up, under a module
// name, an instance (0-24) and an item name; the sorted registry fixes the
// layout of a state file, and a CRC-32 over its names, types and counts is
// the file's signature.
#pragma once
#include <cstdint>
#include <string>

struct FakeFileHandle;

// Element types, with their size in bytes: i8 1, u8 1, i16 2, u16 2, i32 4,
// u32 4, int 4 (one value, stored little-endian), double 8.
enum state_type : int {
    STATE_TYPE_I8 = 0,
    STATE_TYPE_U8 = 1,
    STATE_TYPE_I16 = 2,
    STATE_TYPE_U16 = 3,
    STATE_TYPE_I32 = 4,
    STATE_TYPE_U32 = 5,
    STATE_TYPE_INT = 6,
    STATE_TYPE_DOUBLE = 7,
    STATE_TYPE_COUNT = 8
};

inline constexpr int STATE_INSTANCES = 25;   // instances 0 to 24

// One registered item.
struct state_entry {
    std::string name;
    int type;
    void *data;
    unsigned count;
    int tag;              // the current tag when it was registered
    std::uint32_t offset; // of its data in the file, set when a save or load begins
};

// The 24-byte header of a state file.
struct state_file_header {
    char id[8];                    // "ZIVIZIZU"
    std::uint8_t version;          // 1
    std::uint8_t flags;            // STATE_FLAG_*
    char gamename[10];             // the game's short name, zero padded
    std::uint8_t signature[4];     // little-endian
};
static_assert(sizeof(state_file_header) == 24);

enum : std::uint8_t {
    STATE_FLAG_NO_SOUND = 0x01,    // saved with a sample rate of 0
    STATE_FLAG_SWAPPED = 0x02      // data in the other byte order: every element is swapped on load
};

// Registration: the new entry, or null for a duplicate (logged), an instance
// outside 0-24 or an unknown type.
state_entry *state_register_entry(const char *module, int instance, const char *name, int type, void *data,
                                  unsigned count);
void state_register_i8(const char *module, int instance, const char *name, std::int8_t *val, unsigned count);
void state_register_u8(const char *module, int instance, const char *name, std::uint8_t *val, unsigned count);
void state_register_i16(const char *module, int instance, const char *name, std::int16_t *val, unsigned count);
void state_register_u16(const char *module, int instance, const char *name, std::uint16_t *val,
                        unsigned count);
void state_register_i32(const char *module, int instance, const char *name, std::int32_t *val, unsigned count);
void state_register_u32(const char *module, int instance, const char *name, std::uint32_t *val,
                        unsigned count);
void state_register_double(const char *module, int instance, const char *name, double *val, unsigned count);
void state_register_int(const char *module, int instance, const char *name, int *val);

// Functions run before a save and after a load of the current tag, newest
// first.
void state_register_presave(void (*func)());
void state_register_postload(void (*func)());

// 0: machine-wide items; CPU number + 1: the items of that CPU.
void state_set_tag(int tag);

// Saving: begin (0 when the save can go on; non-zero when its buffer cannot
// be had, and then nothing is written), one save_tag per tag, finish (0 when
// the whole file was written, non-zero otherwise).
int state_save_begin(FakeFileHandle *file);
void state_save_tag();
int state_save_finish();

// Loading: begin (0 when the file can be loaded; non-zero, with a message,
// when it cannot, and then nothing of the machine changes), one load_tag per
// tag, finish.
int state_load_begin(FakeFileHandle *file);
void state_load_tag();
void state_load_finish();

// Frees every module and entry (the function lists remain).
void state_reset();

// Logs every entry: tag, module.instance.item, type name and count.
void state_dump_registry();
