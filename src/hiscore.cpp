// Provisional high-score support: no game has a high-score entry yet. The
// high-score module replaces these bodies.
#include "hiscore.h"

void hiscore_open(const char *) {}
void hiscore_init() {}
void hiscore_update() {}
void hiscore_close() {}
