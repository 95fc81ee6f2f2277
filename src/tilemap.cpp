// Provisional tilemap manager: no game of this build has tilemaps yet. The
// video core's tilemap manager replaces these bodies.
#include "tilemap.h"

osd_bitmap *priority_bitmap = nullptr;

int tilemap_init() { return 0; }
void tilemap_close() {}
void tilemap_set_flip(tilemap *, int) {}
