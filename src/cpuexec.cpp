// Provisional run-loop services: no frame has ended yet. The run loop
// replaces these bodies.
#include "cpuexec.h"

int cpu_get_current_frame() { return 0; }
