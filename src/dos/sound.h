// Audio output to the sound card.
#pragma once

int msdos_init_seal();      // starts the audio library; 0 on success
int msdos_init_sound();     // opens output for the game; 0 on success
void msdos_shutdown_sound();
