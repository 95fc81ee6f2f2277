// PNG reading and writing.
#pragma once
#include "dos/bitmap.h"

struct FakeFileHandle;

// Writes the bitmap into the open file as a PNG image; 0 on success.
int png_write_bitmap(FakeFileHandle *file, osd_bitmap *bitmap);
