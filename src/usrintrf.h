// The on-screen user interface: the per-frame handler and the start-up
// screens. Its drawing primitives and the message line are in ui_draw.h.
#pragma once
#include "dos/bitmap.h"
#include "ui_draw.h"

// 1 when the user quits, else 0; draws menus and messages onto the bitmap.
int handle_user_interface(osd_bitmap *bitmap);
void ui_init();
// Non-zero when the user leaves instead of confirming.
int ui_show_disclaimer(osd_bitmap *bitmap);
int ui_show_game_warnings(osd_bitmap *bitmap);
