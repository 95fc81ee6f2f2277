// Provisional audio output: no sound card, every start succeeds and nothing
// plays. The audio layer replaces these bodies.
#include "dos/sound.h"

int msdos_init_seal() { return 0; }
int msdos_init_sound() { return 0; }
void msdos_shutdown_sound() {}
