// ROM set audit: checks a game's ROM set on disk without loading it. Every
// file of the game's ROM list is looked for through the game and its parents
// and compared by length and CRC-32 with the list; each file gets a status
// and the set a verdict. The sample audit stands beside it; no game of this
// build uses samples, so it finds nothing to check.
#pragma once
#include <cstdint>

struct game_driver;
struct RomModule;

// Status of one file.
enum : int {
    AUDIT_CORRECT = 1,
    AUDIT_NEEDS_REDUMP = 2,         // the found CRC is the complement of the listed one
    AUDIT_NOT_FOUND = 4,
    AUDIT_NOT_FOUND_NO_DUMP = 8,    // not found, and no good dump is known
    AUDIT_BAD_CHECKSUM = 16,
    AUDIT_BAD_LENGTH = 64,
    AUDIT_NO_GOOD_DUMP = 128        // found, but no good dump is known to compare with
};

// Verdict on a set.
enum : int {
    VERIFY_CORRECT = 0,
    VERIFY_NOT_FOUND = 1,
    VERIFY_INCORRECT = 2,
    VERIFY_CLONE_NOT_FOUND = 3,     // a clone whose own files are all missing
    VERIFY_BEST_AVAILABLE = 4
};

// One file entry of a ROM list as the audit found it.
struct audit_record {
    char name[20];                  // the file name, cut to 19 characters
    int expected_length;            // of the file entry and its continuations
    int length;                     // of the file found; 0 when not found
    std::uint32_t expected_crc;     // 0: no good dump known
    std::uint32_t crc;              // of the file found
    int status;
};

// The printf-like function the verification prints its lines through.
using verify_printf_proc = int (*)(const char *format, ...);

// Audits the set of driver_list[game]: the number of records, stored in
// *records; 0 when the set (and the set of a real parent) is not present;
// -1 when the game has no ROM list. The records stay valid until the next
// audit.
int audit_rom_set(int game, const audit_record **records);

// Audits the set and prints, through print, one line for every file that is
// not correct; the verdict.
int verify_rom_set(int game, verify_printf_proc print);

// 1 when none of the game's own files (those whose CRC is not in its
// parent's list) is present, else 0.
int rom_set_missing(int game);

// 1 when some file entry of the game's ROM list has the CRC, else 0; 0 for
// a null game.
int crc_in_rom_set(const game_driver *game, std::uint32_t crc);

// The sample audit: no game here has samples, so there are no records and
// nothing to check.
struct missing_sample {
    char name[20];
};
int audit_sample_set(int game, const missing_sample **records);
int verify_sample_set(int game, verify_printf_proc print);

// The length of a ROM file: the summed lengths of the file entry and its
// continuation entries.
std::uint32_t rom_file_length(const RomModule *file);

// A clone names a real game as its parent; every other set is a parent set.
bool is_clone(const game_driver *game);
