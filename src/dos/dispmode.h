// Choosing and setting the screen mode for a game: the standard, tweaked and
// 15.75 kHz VGA modes with their register lists, and the VESA modes.
#pragma once
#include "dos/vgaregs.h"
#include "osd_video.h"

#include <cstdint>

// The layer's state (gfx_width and gfx_height are in dos/video.h).
extern int use_vesa;          // -1 not decided, 0 VGA or tweaked, 1 VESA (or 15.75 kHz SVGA)
extern int arcade_monitor;    // monitor "ntsc", "pal" or "arcade"
extern int vesa_auto_size;    // the VESA size came from the size ladder
extern int unchained;         // planar VGA mode
extern int vector_game;
extern vga_register mode_regs[vga_list_size];  // the chosen list, as it will be written
extern int mode_reg_count;
extern int mode_vga_clock;    // clock select 0-3
extern int mode_half;         // interlaced tall 15.75 kHz mode
extern int triple_pages, triple_page_size;
extern int virtual_width;     // VESA line length asked for triple buffering
extern int triplebuf_page_width;  // pixels of one page of the three-page screen
extern int video_rate;        // the display's refresh rate in whole Hz
extern int video_fps;         // the game's rate, whole frames per second
extern std::uint16_t doublepixel_tab[256];  // byte v twice
extern std::uint32_t quadpixel_tab[256];    // byte v four times
inline std::uint32_t (&replicate4_table)[256] = quadpixel_tab;

struct tweaked_mode {
    int width, height;
    const vga_register *regs;
    int count;
    int clock;
    int unchained;
    int vertical;  // serves games whose orientation swaps x and y
};
extern const tweaked_mode tweaked_modes[];  // ends with a zero row

struct arcade_mode {
    int width, height;
    const vga_register *regs;
    int count;
    int clock;
    int svga;
    int ntsc;  // 1 NTSC, 0 PAL
    int half;
    int widest;  // widest game served
};
extern const arcade_mode arcade_modes[];  // ends with a zero row

// Which tweaked-option pair centres a mode: tweaked_adjustments[key].
struct centring_key {
    int width, height;
    int key;  // index into tweaked_mode_names / tweaked_adjustments
    int vertical;
};
extern const centring_key tweaked_centring[];  // ends with a zero row
extern const centring_key arcade_centring[];

void select_display_mode(int width, int height, int depth, int attributes, int orientation);
// 1 on success, 0 on failure (a message was printed or logged).
int set_display_mode(int width, int height, int depth, int attributes, int orientation);

// The vsync check of a mode just set: measures the refresh rate and adapts
// the video and sample rates; 0 (display closed) when it cannot serve the
// game's rate.
int measure_video_rate();

// Pens to send again at the next upload (the colour layer's, marked here).
void mark_all_pens_dirty();
