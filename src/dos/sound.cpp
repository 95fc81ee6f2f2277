// Provisional audio output: no sound card, every start succeeds and nothing
// plays. The audio layer replaces these bodies.
#include "dos/sound.h"

int soundcard = -1;
int usestereo = 1;
int attenuation = 0;
int sampleratedetect = 1;

int msdos_init_seal() { return 0; }
int msdos_init_sound() { return 0; }
void msdos_shutdown_sound() {}
