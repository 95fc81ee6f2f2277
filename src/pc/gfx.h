// The graphics library calls of the display modules, answered by the PC
// display model (the VGA and VESA cards) and shown in a window by the
// presenter. The display modules include this instead of <allegro.h> and
// never touch the real library's screen; input, audio and configuration keep
// the real library. The names live in an inline namespace, so the display
// code calls them unqualified while the real library's symbols of the same
// names stay untouched.
#pragma once
#ifdef ALLEGRO_H
#error "a display module includes the display model's graphics calls, not the library's"
#endif
#include "pc/vesa_ids.h"

#include <cstdint>
#include <vector>

inline namespace pcgfx {

inline constexpr int GFX_TEXT = -1;
inline constexpr int GFX_AUTODETECT = 0;
inline constexpr int GFX_VGA = ('V' << 24) | ('G' << 16) | ('A' << 8) | ' ';

// The screen: its virtual size, the selector its lines are written through and the
// routine that gives a line's address in that selector (moving the bank
// window in banked modes).
struct BITMAP {
    int w, h;
    int seg;
    unsigned long (*write_bank)(BITMAP *bmp, int line);
};
extern BITMAP *screen;  // null in text mode
inline unsigned long bmp_write_line(BITMAP *bmp, int line) { return bmp->write_bank(bmp, line); }

struct GFX_DRIVER {
    int id;
    const char *name;
    const char *desc;
    int linear;
    int w, h;  // the mode's size
};
extern GFX_DRIVER *gfx_driver;  // the driver of the mode set; null in text mode

// The text of the last failure.
extern char allegro_error[256];

// Sets a mode: GFX_TEXT, GFX_VGA (320x200) or one of the GFX_VESA* drivers
// at the colour depth set before; 0 on success, else -1 with allegro_error.
int set_gfx_mode(int card, int w, int h, int v_w, int v_h);
void set_color_depth(int depth);
int get_color_depth();

// Width of the screen's lines in pixels (following a change of the line
// length through the BIOS).
int virtual_screen_width();
#define VIRTUAL_W (virtual_screen_width())
#define VIRTUAL_H (screen ? screen->h : 0)
#define SCREEN_W (gfx_driver ? gfx_driver->w : 0)
#define SCREEN_H (gfx_driver ? gfx_driver->h : 0)

// Colours in the model's layouts: 15 bits x555, 16 bits 565, 32 bits x888
// (red at the top); 8 bits the nearest DAC entry.
int makecol8(int r, int g, int b);
int makecol15(int r, int g, int b);
int makecol16(int r, int g, int b);
int makecol32(int r, int g, int b);
int makecol_depth(int depth, int r, int g, int b);
int makecol(int r, int g, int b);
int getr_depth(int depth, int c);
int getg_depth(int depth, int c);
int getb_depth(int depth, int c);
int getr(int c);
int getg(int c);
int getb(int c);

// Palette entries, 6-bit components, loaded into the DAC.
struct RGB {
    unsigned char r, g, b, filler;
};
using PALETTE = RGB[256];
void set_color(int index, const RGB *p);
void set_palette_range(const RGB *p, int from, int to, int retrace_sync);
void set_palette(const RGB *p);
void get_color(int index, RGB *p);
void get_palette(RGB *p);

// Waits for the start of the next vertical retrace of the shown mode.
void vsync();

// Non-zero when the processor has MMX.
extern int cpu_mmx;

}  // namespace pcgfx

namespace pc {

// One set_gfx_mode call, in order, for tests.
struct gfx_attempt {
    int card, w, h, v_w, v_h, depth;
    int result;
    bool operator==(const gfx_attempt &) const = default;
};
const std::vector<gfx_attempt> &gfx_attempts();
void gfx_attempts_clear();

// Back to power-on: text mode, both cards reset, depth 8, no attempts.
void gfx_reset();

// Shows the current picture in the window (after a frame or a page flip).
void display_present();

}  // namespace pc
