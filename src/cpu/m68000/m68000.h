// The 68000 as the CPU interface table sees it: the row of CPU type 2.
#pragma once
#include "cpuintrf.h"

extern const cpu_interface m68000_interface;
