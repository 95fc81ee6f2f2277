// Provisional run-time input ports: the per-frame steps do nothing yet. The
// input-port module replaces this file.
#include "inptport.h"

void update_input_ports() {}
void input_vblank_end() {}
