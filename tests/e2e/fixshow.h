// The show board of the end-to-end program and where its picture lies.
#pragma once
#include "driver.h"

extern const game_driver driver_fixshow;

// Eight bars of 48 columns across the 384x224 screen; the 16x16 box's top
// line (its x is the 68000's, 184 after reset, moved 4 a frame).
inline constexpr int fixshow_bar_width = 48;
inline constexpr int fixshow_box_size = 16;
inline constexpr int fixshow_box_y = 104;
