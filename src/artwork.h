// Artwork backdrops and overlays.
#pragma once
#include "dos/bitmap.h"

struct artwork_info;

extern osd_bitmap *artwork_bitmap;       // the combined bitmap, or null
extern artwork_info *artwork_backdrop;   // null when not loaded
extern artwork_info *artwork_overlay;    // null when not loaded

void artwork_draw(osd_bitmap *dest, osd_bitmap *source, int full_refresh);
void artwork_kill();
// Maps the artwork's colours to the game's pens again (after the palette is
// set up and after each change of pens).
void artwork_remap();
