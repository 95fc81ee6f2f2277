// Provisional sprite lists and graphic-object lists; the video core replaces
// these bodies.
#include "sprite.h"

int sprite_init() { return 0; }
void sprite_close() {}
int gfxobj_init() { return 0; }
void gfxobj_close() {}
