// Case-insensitive comparisons of the DOS run-time.
#pragma once
#include <cstddef>
#include <strings.h>

inline int stricmp(const char *a, const char *b) { return strcasecmp(a, b); }
inline int strnicmp(const char *a, const char *b, std::size_t n) { return strncasecmp(a, b, n); }
