// Audio output to the sound card.
#pragma once

// Audio settings, filled by the options reader before the game starts.
extern int soundcard;          // -1: ask the user; 0: no sound
extern int usestereo;
extern int attenuation;        // -32..0 dB
extern int sampleratedetect;

int msdos_init_seal();      // starts the audio library; 0 on success
int msdos_init_sound();     // opens output for the game; 0 on success
void msdos_shutdown_sound();
