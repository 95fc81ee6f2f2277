// The cheat engine: the cheat list read from the cheat files, the cheats
// written into the CPUs' memory every frame, the cheat menu and its pages,
// and the state of the memory search and the watches.
#pragma once
#include "osd_bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FakeFileHandle;

extern std::string cheatfile;   // the cheat files' names, separated by ";"

extern int cheat_used;   // set once a cheat has been switched on

inline constexpr int MAX_CHEATS = 200;
inline constexpr int MAX_WATCHES = 20;

// One write of a cheat.
struct subcheat {
    int cpu;
    int address;              // masked with the CPU's address mask
    std::uint8_t data;        // value to write
    std::uint8_t backup;      // a remembered memory value
    int code;                 // the type
    std::uint8_t subflags;    // SUBCHEAT_DONE, SUBCHEAT_WAITING
    std::uint8_t bcd;         // 1 for types 62, 65, 72 and 75
    std::uint8_t max;         // types 60-75: the value of the file (data is then 0), else 255
    int frames;               // the delay of the timed types
    int frame_count;          // frames left of the current delay
};
enum : std::uint8_t { SUBCHEAT_DONE = 1, SUBCHEAT_WAITING = 2 };

struct cheat_entry {
    std::string name;
    std::string comment;
    bool has_comment;
    std::uint8_t flags;       // CHEAT_ACTIVE, CHEAT_998, CHEAT_NOTE
    std::vector<subcheat> subcheats;   // at least one
};
enum : std::uint8_t { CHEAT_ACTIVE = 1, CHEAT_998 = 2, CHEAT_NOTE = 4 };

extern cheat_entry cheat_list[MAX_CHEATS];
extern int cheat_count;          // entries of cheat_list in use
extern int cheat_active_count;   // of those, switched on
extern int cheat_display_on;     // cheats are applied
extern int watch_display_on;     // watches are drawn
extern int watches_in_use;       // some watch has bytes to show

// The memory search: five tables of the same areas (the first null buffer
// ends a table).
inline constexpr int SEARCH_AREAS = 64;
struct search_area {
    std::uint32_t start;
    std::uint32_t end;        // inclusive
    std::uint8_t region;      // CPU number + 0x81
    std::uint8_t *buffer;     // end - start + 1 bytes, owned
};
using search_table = search_area[SEARCH_AREAS];
extern search_table search_tables[5];
extern int search_cpu;
extern int search_start_value;   // 0-255
extern int search_restore_state; // 1 no search yet, 2 a search was started

struct watch {
    std::uint32_t address;
    std::uint16_t cpu;
    std::uint8_t num_bytes;   // 0-16; 0: off
    std::uint8_t label_type;  // 0 none, 1 address, 2 text
    char label[256];
    std::int16_t x, y;        // UI coordinates
};
extern watch watches[MAX_WATCHES];

void cheat_init();
void cheat_exit();
// Reads one cheat file and appends the running game's cheats; without merge
// the list is emptied first. A missing file loads nothing.
void cheat_load_file(int merge, const char *filename);
// Reads the cheat lines of the running game from an open file.
void cheat_read_file(FakeFileHandle *file);
// Applies the active cheats once per frame, draws the watches and serves
// the Toggle Cheat key.
void cheat_update(osd_bitmap *bitmap);

// List editing. Insert: a cheat named "(none)" with one zeroed sub-cheat
// at the position (0 on success, 1 when the list is full or out of memory).
int cheat_insert(int position);
void cheat_delete(int position);
int subcheat_insert(int cheat, int position);
void subcheat_delete(int cheat, int position);
// Switches a cheat on or off; notes stay off. Clears every sub-cheat's
// delay, backup and flags; on sets cheat_used.
void cheat_set_active(int cheat, int on);

// The cheat menu as a setup-menu page: takes and returns the page state
// (selection + 1; 0 back to the main list, -1 close the menu).
int cheat_menu(osd_bitmap *bitmap, int selection);
// Its pages, each (bitmap, selection + 1) -> new state: 0 back, -1 Config Menu.
int cheat_enable_page(osd_bitmap *bitmap, int selection);
int cheat_more_info(osd_bitmap *bitmap, int selection);
int cheat_edit_list_page(osd_bitmap *bitmap, int selection);
int cheat_edit_page(osd_bitmap *bitmap, int selection);
int cheat_search_page(osd_bitmap *bitmap, int selection);
int cheat_results_page(osd_bitmap *bitmap, int selection);
int watch_list_page(osd_bitmap *bitmap, int selection);
int watch_edit_page(osd_bitmap *bitmap, int selection);
void search_restore();
// The search areas of the CPU's RAM and banks 1-8: 0, or 1 when a buffer
// could not be had (every table is then empty).
int search_areas_build(int cpu);
// Where the search buffers come from (tests make it fail).
extern void *(*search_buffer_alloc)(std::size_t);
void cheat_draw_watches(osd_bitmap *bitmap);
