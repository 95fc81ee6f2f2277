// The Z80 as the CPU interface table sees it: the row of CPU type 1.
#pragma once
#include "cpuintrf.h"

extern const cpu_interface z80_interface;
