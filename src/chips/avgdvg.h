// The digital (DVG) and analog (AVG) vector generators of vector boards: a
// display list in vector RAM, started by a write, turned at once into points,
// moves and clip rectangles of the vector display, with the generator busy
// for a time proportional to what it drew. Also the colour RAM writers, the
// palettes of six board types, the video start and stop entries and the busy
// query. Game type 1 is the DVG; types 2 to 8 are AVG variants.
#pragma once
#include "xobutype.h"

#include <cstddef>

extern unsigned char *vectorram;
extern std::size_t vectorram_size;   // bytes
extern int vector_game_type;
extern int colour_ram[16];           // generator colour -> palette colour index

// Runs a display list may take before it is stopped: a list that loops
// without a halt would otherwise run for ever.
inline constexpr int AVGDVG_MAX_INSTRUCTIONS = 65536;

int avgdvg_init(int type);           // 0 on success, 1 on failure

// The start entries, one per type (1 the DVG, 2 to 8 the AVG variants).
template <int Type> int avgdvg_start() { return avgdvg_init(Type); }
inline constexpr auto dvg_start = &avgdvg_start<1>;
inline constexpr auto avg_start = &avgdvg_start<2>;
inline constexpr auto avg_start_type3 = &avgdvg_start<3>;
inline constexpr auto avg_start_type4 = &avgdvg_start<4>;
inline constexpr auto avg_start_type5 = &avgdvg_start<5>;
inline constexpr auto avg_start_type6 = &avgdvg_start<6>;
inline constexpr auto avg_start_type7 = &avgdvg_start<7>;
inline constexpr auto avg_start_type8 = &avgdvg_start<8>;

void avgdvg_go(offs_t offset, data8_t data);
void avgdvg_go_word(offs_t offset, data16_t data, data16_t mem_mask);
void avgdvg_reset(offs_t offset, data8_t data);
void avgdvg_reset_word(offs_t offset, data16_t data, data16_t mem_mask);
void avgdvg_clear_busy(int param);
int avgdvg_done();                   // 1 when idle
void avgdvg_stop();
inline constexpr auto dvg_stop = &avgdvg_stop;
inline constexpr auto avg_stop = &avgdvg_stop;

void avgdvg_colour_w(offs_t offset, data8_t data);
void avgdvg_colour_logged_w(offs_t offset, data8_t data);
void avgdvg_colour_word_w(offs_t offset, data16_t data, data16_t mem_mask);

// The palettes: primaries in colours 0-7, then the type's ramps (and for
// types 3 and 6 a backdrop's colours). palette: 3 bytes per colour.
void avg_init_palette(int type, unsigned char *palette, unsigned short *colortable,
                      const unsigned char *color_prom);
template <int Type>
void avg_palette(unsigned char *palette, unsigned short *colortable, const unsigned char *color_prom)
{
    avg_init_palette(Type, palette, colortable, color_prom);
}
inline constexpr auto avg_init_palette_type1 = &avg_palette<1>;
inline constexpr auto avg_init_palette_type2 = &avg_palette<2>;
inline constexpr auto avg_init_palette_type3 = &avg_palette<3>;
inline constexpr auto avg_init_palette_type4 = &avg_palette<4>;
inline constexpr auto avg_init_palette_type5 = &avg_palette<5>;
inline constexpr auto avg_init_palette_type6 = &avg_palette<6>;

// The runs themselves (avgdvg_go calls them).
void dvg_generate_list();
void avg_generate_list();
