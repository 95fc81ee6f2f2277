// The on-screen user interface: the per-frame handler, the start-up
// screens and the graphics viewer. Its drawing primitives and the message
// line are in ui_draw.h, the setup menu in ui_menu.h, the sliders in
// ui_sliders.h.
#pragma once
#include "osd_bitmap.h"
#include "ui_draw.h"

#include <string>

// Once per frame, after the game's screen is drawn: 1 when the user quits
// (UI Cancel with the setup menu closed), else 0.
int handle_user_interface(osd_bitmap *bitmap);
// Resets the per-frame state at each machine start: builds the setup
// menu's list and the slider list, closes both, clears single step and the
// orientation nesting, and starts the snapshot numbers again.
void ui_init();
// The states of the setup menu and of the on-screen display (see ui_menu.h;
// the display's is 0 closed, -1 just opened, else slider + 1).
int ui_setup_menu_state();
void ui_set_setup_menu_state(int state);
int ui_onscreen_state();
// Non-zero when the user leaves instead of confirming. The warnings also
// show the game information page and wait for a key.
int ui_show_disclaimer(osd_bitmap *bitmap);
int ui_show_game_warnings(osd_bitmap *bitmap);
// The warnings' text: the problem lines and, for a game that does not
// work, its working relatives.
std::string game_warnings_text();
// The graphics viewer; returns when the user leaves it.
void ui_show_gfx(osd_bitmap *bitmap);
