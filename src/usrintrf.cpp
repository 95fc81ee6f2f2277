// Provisional user interface: no menus are drawn, the start-up screens count
// as confirmed and the user never quits from here. The per-frame user
// interface replaces these bodies.
#include "usrintrf.h"

int handle_user_interface(osd_bitmap *) { return 0; }
void ui_init() {}
int ui_show_disclaimer(osd_bitmap *) { return 0; }
int ui_show_game_warnings(osd_bitmap *) { return 0; }
