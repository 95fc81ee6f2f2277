// The version text, in an object of its own so that the user interface can
// show it without linking the command-line front end.
#include "dos/fronthlp.h"

const char xobu_version[] = "0.1 (" __DATE__ ")";
