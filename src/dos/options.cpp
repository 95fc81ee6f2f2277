// The options record itself, apart from its reader (config.cpp), so that a
// module that reads the options does not bring in the reader and the game
// list it looks sections up in.
#include "dos/config.h"

options_record options;
int ignorecfg;
