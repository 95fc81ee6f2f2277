// Input configuration files: the default file, which keeps the user's
// changes to the default input table, and one file per game with its input
// port settings, coin counters, ticket count and mixing levels. Both are
// big-endian and begin with a signature that names their format version.
#pragma once
#include "inptport.h"

struct FakeFileHandle;

// Reads the default file, then the game's file; non-zero when the game's
// file could be opened (whether or not its contents were taken). Then runs
// the first input-port update.
int load_input_port_settings();
// Writes the default file, then the game's file.
void save_input_port_settings();

// Lets the platform customise the default table, keeps it as the defaults to
// store, and applies the default file's user sequences.
void load_default_keys();
// Writes the default file and puts the kept defaults back in the table.
void save_default_keys();

// Pieces of the readers and writers; readers return 0, or -1 on a short read
// or a code that cannot be made.
int seq_read(FakeFileHandle *file, input_sequence *seq);   // format 8
void seq_write(FakeFileHandle *file, const input_sequence *seq);
// One half (keyboard or joystick) of a sequence of formats 5-7: n old codes.
using old_code_conversion = int (*)(unsigned value);
int seq_read_old(FakeFileHandle *file, input_sequence *seq, int *position, int n, old_code_conversion convert);
int read_port_entry(FakeFileHandle *file, InputPort *entry, int format);
void write_port_entry(FakeFileHandle *file, const InputPort *entry);
// An old 16-bit code as a code of today, or -1.
int old_key_code_convert(unsigned value);
int old_joystick_code_convert(unsigned value);
