// Files replaced only when written whole: the new bytes go to "<file>.new"
// beside the file (the one a link names), which takes the old file's
// permissions and is renamed over it once every byte was written, so that a
// write that fails (a full disk) leaves the old file as it was. The settings
// file and the per-game files the emulator saves (states, NVRAM, input
// settings, high scores, snapshots) are written this way.
#pragma once
#include <cstdio>
#include <string>

// The stream the new file is written to ("wb", its folders made), or null
// with errno when the file cannot be replaced: a folder in its place, a file
// the user may not write, or no file could be made. target is the file
// replaced (the path, or the file its link names), written where the bytes
// go: "<target>.new", or target itself where no file can be made beside it
// or a link names no file yet.
std::FILE *replacement_open(const std::string &path, std::string &target, std::string &written);

// Closes the stream: the new file replaces the old when every byte reached
// it, else it is removed. False, with errno, when the file was not replaced.
bool replacement_close(std::FILE *f, const std::string &target, const std::string &written);

// Closes the stream and removes what it wrote beside the old file, which
// stays.
void replacement_discard(std::FILE *f, const std::string &target, const std::string &written);

// A file that cannot be written is reported, with the reason, in one line
// on standard error and in the log; the run goes on without it.
void report_write_failure(const std::string &path, int error);
