// The presenter: one window on the desktop that shows the display model's
// picture, opened or resized at each mode set and closed in text mode.
// Without a display it runs headless and says so once on stderr.
#pragma once
#include <cstdint>

namespace pc {

// Opens the window at this size or resizes it; false when headless.
bool window_open(int w, int h);
void window_close();
bool window_is_open();
// Stretches a w x h picture of 0xRRGGBB pixels over the whole window.
void window_show(const std::uint32_t *rgb, int w, int h);

// The window's close button was pressed, or the window went away from
// outside the program (destroyed, or its X requests failing; nothing is drawn
// from then on and no window opens again). The input layer reads it as ESC,
// and the run ends at the end of its frame.
bool window_close_requested();
void window_clear_close_request();

// The window's title.
inline constexpr const char *window_title = "Xobu";

}  // namespace pc
