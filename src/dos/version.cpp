// The version text, in a unit of its own so that writers of files that
// carry it (snapshots) do not pull the front end into every program.
#include "osd_system.h"

const char xobu_version[] = "0.1 (" __DATE__ ")";
