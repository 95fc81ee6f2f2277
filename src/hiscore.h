// High scores: the database "hiscore.dat" names, per game, the CPU memory
// ranges that hold its high-score table. The bytes of those ranges are
// written back from the game's file once the game has set up its own table
// after a reset, and saved to that file at the end of the game and before a
// reset.
//
// Database format: a block for a game begins with a line holding the game's
// short name followed directly by a colon; more name lines may follow; then
// one line per range, "cpu:address:length:start:end" in hexadecimal (each
// field ended by any non-hex character, missing fields 0). A line is a
// range line when its first colon is followed by a hex digit; the block ends
// at the first other line after its ranges. Lines are read 47 characters at
// most (the rest is ignored), carriage returns dropped.
#pragma once
#include "xobutype.h"

#include <vector>

struct FakeFileHandle;

// One memory range of a game's high-score table.
struct hiscore_range {
    int cpu;
    offs_t address;
    unsigned length;
    unsigned start_value;   // the range's first byte once the game has set it up
    unsigned end_value;     // its last byte
};

// Reads the game's ranges from "hiscore.dat" (none when the file or the
// game is absent), replacing any read before.
void hiscore_open(const char *name);
// The same from a database already open; the handle stays open. A range on
// a CPU the machine does not have, of length 0, or passing the end of its
// CPU's address space is skipped and logged.
void hiscore_read_database(FakeFileHandle *db, const char *name);
// The ranges read, in file order.
const std::vector<hiscore_range> &hiscore_ranges();

// At each machine reset: the complement of each range's start byte at its
// first address and of its end byte at its last address, so that the check
// below fails until the game writes its own table; the table counts as not
// loaded.
void hiscore_init();
// Every vblank: loads the table once the game has set it up.
void hiscore_update();
// True when every range's first and last bytes are its start and end bytes.
int hiscore_is_ready();
// Writes the game's file (as far as it goes) into the ranges; the table
// counts as loaded even when there is no file, so that it is saved later.
void hiscore_load();
// Writes the ranges' bytes to the game's file; an earlier file is replaced
// only once the new one is written whole.
void hiscore_save();
// At the end of the game and before a reset: saves the table if it was
// loaded, then forgets the ranges.
void hiscore_close();
