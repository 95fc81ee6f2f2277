// The palette: pens, colour tables and the shadow table of the running game.
#pragma once
#include <cstdint>

// Entry d replaces destination pixel d in shadow drawing; null when the
// palette mode keeps none.
extern std::uint16_t *shadow_table;

int palette_start();               // 0 on success
void palette_stop();
int palette_init();                // 0 on success
void palette_post_screen_update();
