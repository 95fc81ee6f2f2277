// The second 68000-family core as the CPU interface table sees it: the row
// of CPU type 3 (68020).
#pragma once
#include "cpuintrf.h"

extern const cpu_interface m68020_interface;
