// The on-screen user interface: menus, messages and the start-up screens.
#pragma once
#include "dos/bitmap.h"

struct gfx_element;

// 1 when the user quits, else 0; draws menus and messages onto the bitmap.
int handle_user_interface(osd_bitmap *bitmap);
void ui_init();
// Non-zero when the user leaves instead of confirming.
int ui_show_disclaimer(osd_bitmap *bitmap);
int ui_show_game_warnings(osd_bitmap *bitmap);
// Shows the formatted text on the message line for 2 seconds' worth of frames.
void ui_show_message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The user-interface font, built in the user-interface orientation; or null.
gfx_element *ui_build_font();
// The area of the screen bitmap the user interface draws in (the game's
// shown rectangle, bitmap coordinates, inclusive).
void set_ui_visible_area(int min_x, int min_y, int max_x, int max_y);
void switch_ui_orientation();
void switch_true_orientation();
// Draws one line of text at (x, y) of the user-interface area, without
// wrapping or dirty marking.
void ui_text_at(osd_bitmap *bitmap, const char *text, int x, int y);
