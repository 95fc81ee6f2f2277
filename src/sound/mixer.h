// The mixer: channel levels saved in a game's configuration file.
#pragma once

struct FakeFileHandle;

// Reads 16 default levels then 16 levels, one byte each (255 when unreadable).
void mixer_read_config(FakeFileHandle *file);
// Writes the 16 default levels then the 16 current levels.
void mixer_write_config(FakeFileHandle *file);
