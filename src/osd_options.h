// The options record: the settings the front end fills before a game runs
// and the other subsystems read.
#pragma once

struct FakeFileHandle;

struct options_record {
    FakeFileHandle *record;         // input recording, or null
    FakeFileHandle *playback;       // playback file, or null
    FakeFileHandle *language_file;  // or null
    int debug;                      // no option sets it
    int cheat;
    int no_key_wait;                // ROM loading does not wait for a key; no option sets it
    int samplerate;                 // Hz, 5000-50000; 0 without sound
    int samples;                    // use samples
    int emulated_opl;               // 1 when ym3812opl is off; nothing reads it
    int resamplefilter;
    int color_depth;                // 0 automatic, 8, 15, 16 or 32
    int vector_width, vector_height;  // 0 automatic
    int debug_width, debug_height;  // stay 0
    int norotate, ror, rol, flipx, flipy;
    int beam;                       // unsigned 16.16 fixed point, 0x10000-0x100000
    int flicker;                    // 0-255
    int translucency;
    int antialias;
    int use_artwork;
    int savegame;                   // name character of a state to load at start, or 0
};

extern options_record options;
