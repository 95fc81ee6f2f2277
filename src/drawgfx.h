// Drawing primitives: graphics elements onto bitmaps (with transparency
// modes, priority and zoom), scanline runs, bitmap copies, scrolls,
// rotate-zoom copies and fills, for 8-, 15/16- and 32-bit bitmaps. Every
// operation takes game coordinates and applies the machine orientation.
#pragma once
#include "osd_bitmap.h"
#include "gfxdecode.h"

#include <cstdint>

// Transparency modes. The raw ones write pixel value + colour as the pen and
// need no colour table.
enum : int {
    TRANSPARENCY_NONE = 0,            // every pixel through the colour table
    TRANSPARENCY_NONE_RAW = 1,
    TRANSPARENCY_PEN = 2,             // one transparent pen
    TRANSPARENCY_PEN_RAW = 3,
    TRANSPARENCY_PENS = 4,            // a 32-bit mask of transparent pens
    TRANSPARENCY_PENS_RAW = 5,
    TRANSPARENCY_COLOR = 6,           // one transparent game colour
    TRANSPARENCY_PEN_TABLE = 7,       // pen_draw_mode_table per pixel value
    TRANSPARENCY_PEN_TABLE_RAW = 8,
    TRANSPARENCY_BLEND = 9,           // copybitmap only: pens[d | s << n]
    TRANSPARENCY_BLEND_RAW = 10,      // d | (s + colour); copybitmap: d | s << n
    TRANSPARENCY_ALPHAONE = 11,       // bits 0-7 transparent pen, 8-15 alpha pen
    TRANSPARENCY_ALPHA = 12,          // every pixel but the pen blended
    TRANSPARENCY_MODES = 13
};

// Entries of pen_draw_mode_table.
enum : std::uint8_t { DRAWMODE_NONE = 0, DRAWMODE_SOURCE = 1, DRAWMODE_SHADOW = 2 };

// 1 for the raw modes; set by set_pixel_functions.
extern std::uint8_t raw_mode_flags[TRANSPARENCY_MODES];
// What modes 7 and 8 do with each pixel value; all 0 at start, drivers fill it.
extern std::uint8_t pen_draw_mode_table[256];

// Element `code` in colour `color` at (sx, sy), mirrored by flipx/flipy,
// inside clip (or the whole bitmap when null).
void drawgfx(osd_bitmap *dest, const gfx_element *gfx, unsigned int code, unsigned int color,
             int flipx, int flipy, int sx, int sy, const rectangle *clip, int transparency,
             std::uint32_t transparent_color);
// With priority_bitmap: a pixel is drawn only where bit v of the mask is
// clear, v the pixel's priority value, which then becomes 31. pdrawgfx adds
// bit 31 to the mask, so earlier priority-drawn elements stay in front.
void pdrawgfx(osd_bitmap *dest, const gfx_element *gfx, unsigned int code, unsigned int color,
              int flipx, int flipy, int sx, int sy, const rectangle *clip, int transparency,
              std::uint32_t transparent_color, std::uint32_t priority_mask);
void pdrawgfx_overwrite(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                        unsigned int color, int flipx, int flipy, int sx, int sy,
                        const rectangle *clip, int transparency, std::uint32_t transparent_color,
                        std::uint32_t priority_mask);
// Scaled by 16.16 factors (0x10000 is 1:1).
void drawgfxzoom(osd_bitmap *dest, const gfx_element *gfx, unsigned int code, unsigned int color,
                 int flipx, int flipy, int sx, int sy, const rectangle *clip, int transparency,
                 std::uint32_t transparent_color, std::uint32_t scalex, std::uint32_t scaley);
void pdrawgfxzoom(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                  unsigned int color, int flipx, int flipy, int sx, int sy,
                  const rectangle *clip, int transparency, std::uint32_t transparent_color,
                  std::uint32_t scalex, std::uint32_t scaley, std::uint32_t priority_mask);
void pdrawgfxzoom_overwrite(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                            unsigned int color, int flipx, int flipy, int sx, int sy,
                            const rectangle *clip, int transparency,
                            std::uint32_t transparent_color, std::uint32_t scalex,
                            std::uint32_t scaley, std::uint32_t priority_mask);

// The drawing cores, one per destination depth. Everything is already in
// screen coordinates; code and colour are reduced. pri_buffer may be null.
using drawgfx_core_proc = void (*)(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                                   unsigned int color, int flipx, int flipy, int sx, int sy,
                                   const rectangle *clip, int transparency,
                                   std::uint32_t transparent_color, osd_bitmap *pri_buffer,
                                   std::uint32_t pri_mask);
void drawgfx_core8(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                   unsigned int color, int flipx, int flipy, int sx, int sy,
                   const rectangle *clip, int transparency, std::uint32_t transparent_color,
                   osd_bitmap *pri_buffer, std::uint32_t pri_mask);
void drawgfx_core16(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                    unsigned int color, int flipx, int flipy, int sx, int sy,
                    const rectangle *clip, int transparency, std::uint32_t transparent_color,
                    osd_bitmap *pri_buffer, std::uint32_t pri_mask);
void drawgfx_core32(osd_bitmap *dest, const gfx_element *gfx, unsigned int code,
                    unsigned int color, int flipx, int flipy, int sx, int sy,
                    const rectangle *clip, int transparency, std::uint32_t transparent_color,
                    osd_bitmap *pri_buffer, std::uint32_t pri_mask);

// A run of `length` source values from (x, y) along a game row: each written
// as pens[value] (or as itself when pens is null), values equal to
// `transparent` skipped (-1: none). Clipped to the bitmap.
void draw_scanline8(osd_bitmap *bitmap, int x, int y, int length, const std::uint8_t *src,
                    const std::uint32_t *pens, int transparent);
void draw_scanline16(osd_bitmap *bitmap, int x, int y, int length, const std::uint16_t *src,
                     const std::uint32_t *pens, int transparent);
void draw_scanline32(osd_bitmap *bitmap, int x, int y, int length, const std::uint32_t *src,
                     const std::uint32_t *pens, int transparent);
// The same with x and y given in `orientation` (only its difference from the
// machine orientation is applied), writing `pri` into priority_bitmap at
// every drawn pixel.
void pdraw_scanline8(osd_bitmap *bitmap, int x, int y, int length, const std::uint8_t *src,
                     const std::uint32_t *pens, int transparent, int orientation, int pri);
void pdraw_scanline16(osd_bitmap *bitmap, int x, int y, int length, const std::uint16_t *src,
                      const std::uint32_t *pens, int transparent, int orientation, int pri);
void pdraw_scanline32(osd_bitmap *bitmap, int x, int y, int length, const std::uint32_t *src,
                      const std::uint32_t *pens, int transparent, int orientation, int pri);

// Copies src with its top-left corner at (sx, sy). Modes 0 (opaque), 2 (one
// transparent pen), 6 (one transparent game colour), and the raw 1, 3, 9, 10.
void copybitmap(osd_bitmap *dest, const osd_bitmap *src, int flipx, int flipy, int sx, int sy,
                const rectangle *clip, int transparency, std::uint32_t transparent_color);
// The same taking the raw modes only: 0 pens[s], 1 s, 3 s unless the pen,
// 9 pens[d | s << n], 10 d | s << n (n = transparent colour % 32).
void copybitmap_core(osd_bitmap *dest, const osd_bitmap *src, int flipx, int flipy, int sx,
                     int sy, const rectangle *clip, int transparency,
                     std::uint32_t transparent_color);
// Copies src scrolled by per-row or per-column values, wrapping around.
void copyscrollbitmap(osd_bitmap *dest, const osd_bitmap *src, int rows, const int *rowscroll,
                      int cols, const int *colscroll, const rectangle *clip, int transparency,
                      std::uint32_t transparent_color);
// Copies along an affine mapping of 16.16 positions: the source position of
// destination (x, y) is (startx + x*incxx + y*incyx, starty + x*incxy + y*incyy).
// Modes 0, 2 and 6; a non-zero priority is ORed into priority_bitmap.
void copyrozbitmap(osd_bitmap *dest, const osd_bitmap *src, std::int32_t startx,
                   std::int32_t starty, std::int32_t incxx, std::int32_t incxy, std::int32_t incyx,
                   std::int32_t incyy, int wraparound, const rectangle *clip, int transparency,
                   std::uint32_t transparent_color, std::uint32_t priority);
// Fills the clip (or the whole bitmap) with the pen.
void fillbitmap(osd_bitmap *dest, std::uint32_t pen, const rectangle *clip);
