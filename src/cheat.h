// The cheat engine.
#pragma once
#include "dos/bitmap.h"

#include <string>

extern std::string cheatfile;   // the cheat database's file name

extern int cheat_used;   // set once a cheat has been switched on

void cheat_init();
void cheat_exit();
// Applies the active cheats once per frame and draws the watches.
void cheat_update(osd_bitmap *bitmap);
// The cheat menu as a setup-menu page: takes and returns the page state
// (selection + 1; 0 back to the main list, -1 close the menu).
int cheat_menu(osd_bitmap *bitmap, int selection);
