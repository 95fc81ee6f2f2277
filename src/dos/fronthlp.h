// Front-end actions: listings, audits and ROM identification, served instead
// of running a game. All output goes to standard output; the audit's
// progress goes to standard error.
#pragma once
#include "osd_system.h"

#include <cstdint>

// Serves the action the command line asks for and returns the exit status,
// or 1234 when a game is to be run. An argument beginning with "/" whose
// rest is an action key is rewritten in place to begin with "-".
int run_frontend_action(int argc, char **argv);

// Whether the argument is a key of the front end's actions ("-list",
// "-verifyroms", "-noclones", "-help" ...), in any letter case.
bool is_frontend_key(const char *arg);

// Compares a pattern with a name over their first 8 characters: "?" stands
// for any one character (or the end of the other side), "*" for the rest,
// an empty side for everything; letter case does not matter. 0 when they
// match, like a comparison result.
int wildcard_match(const char *pattern, const char *name);

// Identification of loose ROM files by CRC-32 against every game's ROM
// list. identify_path takes a file, a ".zip" archive (member by member) or,
// when descend is set, a directory (its files and archives; subdirectories
// are skipped). 1 when the path, or an entry of the directory, could not be
// examined (said on standard output), else 0.
int identify_path(const char *path, bool descend);
void identify_file(const char *path);
void match_rom_crc(const char *path, std::uint32_t crc, std::uint32_t length);

// A print function that prints nothing, for silent audits.
int null_print(const char *format, ...);
