// Provisional artwork: none is ever loaded. The artwork module replaces these.
#include "artwork.h"

osd_bitmap *artwork_bitmap = nullptr;
artwork_info *artwork_backdrop = nullptr;
artwork_info *artwork_overlay = nullptr;

void artwork_draw(osd_bitmap *, osd_bitmap *, int) {}
void artwork_kill() {}
void artwork_remap() {}
