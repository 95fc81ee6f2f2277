// Provisional cheat engine: no cheats are loaded. The cheat engine replaces these.
#include "cheat.h"

int cheat_used = 0;
std::string cheatfile = "CHEAT.DAT";

void cheat_init() {}
void cheat_exit() {}
void cheat_update(osd_bitmap *) {}
int cheat_menu(osd_bitmap *, int) { return 0; }
