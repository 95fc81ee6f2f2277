// The vector display: each frame's list of beam points, drawn into the game
// bitmap as a vector monitor shows them (beam width, intensity, flicker,
// antialiasing, translucent crossings). It keeps the previous frame's list
// and the pixels it drew, erases exactly those, and marks in the display's
// dirty grid only the 16x16 cells that changed.
#pragma once
#include <cstdint>

struct osd_bitmap;

// One entry of a point list.
struct vector_point {
    int x, y;        // vector coordinates, vector_set_shift fraction bits
    int col;         // colour index
    int intensity;   // 0..255
    int arg1;        // point: first entry in the pixel list; clip: right edge
    int arg2;        // point: entry after its last; clip: bottom edge
    int status;      // VCLEAN, VDIRTY or VCLIP
};

enum : int { VCLEAN = 0, VDIRTY = 1, VCLIP = 2 };

inline constexpr int MAX_POINTS = 5000;      // entries of each list (4999 used)
inline constexpr int MAX_PIXELS = 850000;    // pixels listed per frame

int vector_vh_start();                       // 0 on success, 1 on failure
void vector_vh_stop();                       // safe to call twice
void vector_vh_update(osd_bitmap *bitmap, int full_refresh);

void vector_clear_list();
void vector_add_point(int x, int y, int color, int intensity);   // intensity 0: move only
void vector_add_clip(int x1, int y1, int x2, int y2);
void vector_set_shift(int shift);            // 14..31; others are refused

void vector_set_intensity(float intensity);
float vector_get_intensity();
void vector_set_gamma(float gamma);
float vector_get_gamma();

// Pixel access through a bitmap's line table.
void vector_plot_8(osd_bitmap *bitmap, int x, int y, int pen);
void vector_plot_16(osd_bitmap *bitmap, int x, int y, int pen);
void vector_plot_32(osd_bitmap *bitmap, int x, int y, int pen);
int vector_read_8(osd_bitmap *bitmap, int x, int y);
int vector_read_16(osd_bitmap *bitmap, int x, int y);
int vector_read_32(osd_bitmap *bitmap, int x, int y);

// The tables, valid from vector_vh_start to vector_vh_stop.
extern int *beam_width_table;                     // 2049 entries
extern unsigned char *colour_intensity_table;     // [level * colours + colour]
extern unsigned short *colour_mix_table;          // [a * colours + b]
extern unsigned short *pen_index_table;           // 65536 entries
extern unsigned char gamma_table[256];
extern unsigned char gamma_table_reversed[256];

// The list being built, for the generators' tests and tools.
int vector_list_count();
const vector_point *vector_list_points();
