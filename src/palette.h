// The palette: pens, colour tables and the shadow table of the running game.
// Provisional in its least form: the game's colours are handed to the
// display once at start, and changes go to the display pen by pen.
#pragma once
#include <cstdint>

// Entry d replaces destination pixel d in shadow drawing; null when the
// palette mode keeps none.
extern std::uint16_t *shadow_table;

// The pen of each game colour, as the display returned it; in the direct
// colour modes the three pixel values of pure red, green and blue.
extern std::uint32_t *game_palette;
// One byte per colour in the 8-bit palette modes (null otherwise), for
// tools that mark colours as used.
extern std::uint8_t *palette_used_colors;

int palette_start();               // 0 on success
void palette_stop();
int palette_init();                // 0 on success
void palette_post_screen_update();

void palette_change_color(int color, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// One byte per pen, non-zero for the pens changed since the last call; null
// when none changed.
const std::uint8_t *palette_recalc();
