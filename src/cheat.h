// The cheat engine.
#pragma once

extern int cheat_used;   // set once a cheat has been switched on

void cheat_init();
void cheat_exit();
