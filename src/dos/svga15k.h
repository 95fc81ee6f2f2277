// Drivers that turn a VESA 640x480 mode into a 15.75 kHz mode for arcade
// and TV monitors: one for chips of the Mach64 family (clock synthesiser and
// display FIFO reprogrammed) and a generic one (standard CRTC registers).
#pragma once

struct svga15k_driver {
    char name[64];
    int (*detect)();                         // non-zero when usable
    int (*width)(int w);                     // the VESA width to ask for a screen w wide
    int (*setmode)(int doubling, int w, int h);  // non-zero on success
    void (*reset)();
};

// The drivers, tried in this order, null-terminated.
extern svga15k_driver *const svga15k_drivers[];

// 1 and the first driver whose detect succeeds, else 0 and null.
int find_15khz_driver(svga15k_driver **driver);

// The driver found for this run's arcade monitor (null: none).
extern svga15k_driver *sdriver;

// Set by the drivers when the mode is interlaced.
extern int interlace;

// Shows both fields of every frame: two waits for the retrace.
void interlace_sync();
