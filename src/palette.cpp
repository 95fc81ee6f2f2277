// Provisional palette: a headless machine needs no colours. The video-core
// palette replaces these bodies.
#include "palette.h"

std::uint16_t *shadow_table = nullptr;

int palette_start() { return 0; }
void palette_stop() {}
int palette_init() { return 0; }
void palette_post_screen_update() {}
