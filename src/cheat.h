// The cheat engine.
#pragma once
#include <string>

extern std::string cheatfile;   // the cheat database's file name

extern int cheat_used;   // set once a cheat has been switched on

void cheat_init();
void cheat_exit();
