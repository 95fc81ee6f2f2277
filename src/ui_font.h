// The user-interface font: 256 cells of 6x8 pixels (ASCII 0x20-0x7E, arrow
// glyphs at 0x10, 0x11 and 0x18-0x1B, the other cells blank), one byte per
// row with the leftmost pixel in bit 7, and the four layouts that decode it
// at single, double-width, double-height and double size.
#pragma once
#include "gfxdecode.h"

#include <array>
#include <cstdint>

inline constexpr int UI_FONT_CELLS = 256;
inline constexpr int UI_FONT_CELL_WIDTH = 6;
inline constexpr int UI_FONT_CELL_HEIGHT = 8;

extern const std::array<std::uint8_t, UI_FONT_CELLS * UI_FONT_CELL_HEIGHT> ui_font_cells;

extern const gfx_layout ui_font_layout_6x8;
extern const gfx_layout ui_font_layout_12x8;    // each column twice
extern const gfx_layout ui_font_layout_6x16;    // each row twice
extern const gfx_layout ui_font_layout_12x16;
