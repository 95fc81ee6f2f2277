// The tilemap manager.
#pragma once
#include "osd_bitmap.h"

struct tilemap;

// The 8-bit priority bitmap of the screen's size, or null before tilemap_init.
extern osd_bitmap *priority_bitmap;

int tilemap_init();
void tilemap_close();
// Sets the flip (bit 0 x, bit 1 y) of one tilemap, or of all when null.
void tilemap_set_flip(tilemap *tmap, int attributes);
