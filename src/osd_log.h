// The diagnostic log "error.log": written only when the user asked for it.
#pragma once
#include <cstdio>

// The open log stream, or null when no log was asked for.
extern FILE *errorlog;

// Opens (and empties) the log file; returns 0 on success.
int log_open(const char *name = "error.log");
void log_close();

// Formats into the log when it is open; does nothing otherwise. Never fails.
void log_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
