// The file layer's own settings: the directories of the file types, the ROM
// and sample search paths, the cache of directory look-ups and the whole-file
// reader; what the core opens, reads and writes is in osd_file.h.
#pragma once
#include "osd_file.h"

#include <cstdint>
#include <memory>
#include <sys/stat.h>

// The directories of the file types (section "directory" of the
// configuration). The options reader points them at its own texts, which
// must outlive every use.
extern const char *nvdir;          // "NVRAM"
extern const char *hidir;          // "HI"
extern const char *cfgdir;         // "CFG"
extern const char *inpdir;         // "INP"
extern const char *stadir;         // "STA"
extern const char *memcarddir;     // "MEMCARD"
extern const char *artworkdir;     // "ARTWORK"
extern const char *screenshotdir;  // "SNAP"
extern const char *cheatdir;       // "." (the cheat engine's)
// The "-romdir" name, which replaces the game's name in every path, or null.
extern const char *romdir_name;

// Splits the ROM and sample paths at every ";" (empty pieces dropped) into
// the two search lists, replacing earlier ones; the first call also sizes
// the stat cache for the number of ROM directories.
void decompose_rom_sample_path(const char *rompath, const char *samplepath);

// The status of a path through the cache of directory look-ups: 0 when it
// exists, with st filled; non-zero otherwise. Answers are kept for the whole
// run.
int cached_stat(const char *path, struct stat *st);
// Forgets every answer of the stat cache (its size stays).
void stat_cache_clear();

// Reads a loose file whole: its length and CRC-32, and its bytes when data
// is not null. 0 on success, -1 on any failure.
int checksum_file(const char *path, std::unique_ptr<unsigned char[]> *data, std::uint32_t &length,
                  std::uint32_t &crc);
