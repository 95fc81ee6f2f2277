// File names as the DOS file system treats them: letter case does not
// matter. The emulator's built-in names ("ROMS", "CFG", "HISTORY.DAT") and the
// names in ROM lists were written for such a system; on Linux a file is found
// under its exact name first, then by looking each path component up
// without regard to case.
#pragma once
#include <cstdio>
#include <string>
#include <sys/stat.h>

// The path as it lies on disk: every leading component that exists (under
// its exact name, else under a name differing only in case) is spelled as on
// disk; from the first component that does not exist on, the rest is kept as
// given. A path that exists exactly is returned unchanged.
std::string dos_find_path(const char *path);

// stat() of the path found by dos_find_path; 0 when it exists.
int dos_stat(const char *path, struct stat *st);

// fopen() of the path found by dos_find_path. For a mode that writes, the
// missing directories of the path are created first, so that a file written
// on a fresh install is not lost for want of its folder.
std::FILE *dos_fopen(const char *path, const char *mode);
