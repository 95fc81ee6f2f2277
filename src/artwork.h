// Artwork: a backdrop (a picture behind the game, shown where the game is
// darker) and an overlay (translucent colour filters in front of it, from a
// PNG picture or from rectangles and circles). At most one of each exists;
// while either does, the screen is combined into artwork_bitmap each frame
// and the display shows that. Pictures are PNG files of the artwork file
// type. Artwork is made only when the "artwork" option is on, and only on
// 8- and 16-bit screens.
#pragma once
#include "osd_bitmap.h"

#include <cstdint>

// One backdrop or overlay.
struct artwork_info {
    osd_bitmap *artwork;        // the picture in the game's current pens
    osd_bitmap *artwork1;       // 16-bit overlays: the same colours at full value
    osd_bitmap *alpha;          // per-pixel opacity 0-255
    osd_bitmap *orig_artwork;   // the picture as indices into orig_palette
    std::uint8_t *orig_palette; // R, G, B per colour
    int num_pens_used;
    std::uint8_t *transparency; // opacity per colour (8-bit shape overlays; the picture's tRNS)
    int num_pens_trans;
    int start_pen;              // first game colour the artwork's colours take
    std::uint8_t *brightness;   // 65,536 entries: brightness of each pen value
    std::uint32_t *pixel_table; // 16-bit overlays, 2 words a pixel: a << 24 | R << 16 | G << 8 | B, then V
    std::uint8_t *shade_table;  // 8-bit vector overlays: pen by colour x 256 + brightness
};

// A shape of an overlay; a list ends with an element whose min_x is negative.
struct artwork_element {
    std::int32_t min_x;   // rectangle: left; circle: centre x
    std::int32_t max_x;   // rectangle: right (inclusive); circle: radius
    std::int32_t min_y;   // rectangle: top; circle: centre y
    std::int32_t max_y;   // rectangle: bottom (inclusive); circle: -1 blended, -2 replacing
    std::uint8_t red, green, blue;
    std::uint16_t alpha;  // 0-255; 0xFFFF: the default opacity 24
};
inline constexpr std::int32_t ARTWORK_CIRCLE = -1;
inline constexpr std::int32_t ARTWORK_REMOVE_CIRCLE = -2;

extern osd_bitmap *artwork_bitmap;       // the combined bitmap, or null
extern artwork_info *artwork_backdrop;   // null when not loaded
extern artwork_info *artwork_overlay;    // null when not loaded

// Loads the picture into a new artwork of that size (game orientation) at
// *result; *result stays null on any failure.
void artwork_load(const char *filename, int start_pen, int max_pens, int width, int height, artwork_info **result);
void artwork_load_size(artwork_info **result, const char *filename, int start_pen, int max_pens, int width,
                       int height);
void artwork_load_screen(artwork_info **result, const char *filename, int start_pen, int max_pens);
// The picture at the screen size as the backdrop or the overlay.
void backdrop_load(const char *filename, int start_pen, int max_pens);
void overlay_load(const char *filename, int start_pen, int max_pens);
// The overlay built from shapes.
void overlay_create(const artwork_element *elements, int start_pen, int max_pens);
// Scales a list designed for the first element's size to width x height.
void overlay_scale_elements(artwork_element *elements, int width, int height);
// The shades each translucent colour gets out of `shades` pens (malloc'd,
// num_pens_trans entries; the caller frees it), or null.
int *overlay_shade_shares(const artwork_info *overlay, int shades);
// 1 with the picture's width, height and the four "Screen" numbers.
int artwork_get_screen_location(const char *filename, int result[6]);

// Combines the game bitmap with the backdrop, then the overlay, into dest.
void artwork_draw(osd_bitmap *dest, osd_bitmap *source, int full_refresh);
// Maps the artwork's colours to the game's pens again (after the palette is
// set up and after each change of pens).
void artwork_remap();
// Frees artwork_bitmap, the backdrop and the overlay.
void artwork_kill();
