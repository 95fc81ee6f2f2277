// Configuration options: the options_record the front end fills before a game
// runs and the other subsystems read.
#pragma once

struct FakeFileHandle;

struct options_record {
    FakeFileHandle *record;         // input recording, or null
    FakeFileHandle *playback;       // playback file, or null
    FakeFileHandle *language_file;  // or null
    int debug;
    int cheat;
    int no_key_wait;                // ROM loading does not wait for a key
    int samplerate;                 // Hz; 0 without sound
    int use_samples;
    int use_emulated_ym3812;
    int use_filter;                 // resample filter
    int color_depth;                // 0 automatic, 8, 15, 16 or 32
    int vector_width, vector_height;
    int debug_width, debug_height;
    int norotate, ror, rol, flipx, flipy;
    int beam;                       // 16.16 fixed point
    int flicker;
    int translucency;
    int antialias;
    int use_artwork;
    char savegame;                  // state to load at start, or 0
};

extern options_record options;
