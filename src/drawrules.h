// What the drawing modes do to one pixel, shared by the element cores, the
// scaled path and the bitmap copies. Internal to the drawing module.
#pragma once
#include "alpha.h"
#include "drawgfx.h"
#include "palette.h"
#include "xobu.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace draw_rules {

// The scaled path's form of mode 6: transparent where the pixel's pen equals
// a given pen.
inline constexpr int MODE_PEN_VALUE = TRANSPARENCY_MODES;
inline constexpr int RULE_MODES = TRANSPARENCY_MODES + 1;

// Everything a mode reads, prepared once per call.
struct pixel_rule {
    const std::uint32_t *pal;       // colour row: pen of pixel value p is pal[p]
    std::uint32_t color;            // added to the pixel in raw modes
    std::uint32_t pen;              // the transparent pen (or pen value)
    std::uint32_t alpha_pen;        // mode 11
    std::uint32_t mask;             // modes 4 and 5
    const std::uint16_t *game_row;  // mode 6: game colour of pixel value p
    std::uint32_t game_color;
    const std::uint16_t *shadow;    // modes 7 and 8; null: no shadowing
    std::uint32_t shadow_size;
    std::uint32_t pri_mask;
};

// Calls f.template operator()<Mode>() for every mode number below Count, to
// fill tables of handlers generated per mode.
template <int Count, typename F>
constexpr void for_each_mode(F f)
{
    [&]<int... Mode>(std::integer_sequence<int, Mode...>) {
        (f.template operator()<Mode>(), ...);
    }(std::make_integer_sequence<int, Count>{});
}

// Sets a block's destination area (x, y, cols, rows) from a clipped rectangle.
template <typename Block>
inline void set_area(Block &b, const rectangle &r)
{
    b.x = r.min_x;
    b.y = r.min_y;
    b.cols = r.max_x - r.min_x + 1;
    b.rows = r.max_y - r.min_y + 1;
}

inline bool dirty_tracking()
{
    return Machine->drv && (Machine->drv->video_attributes & VIDEO_SUPPORTS_DIRTY);
}

// f(P{}) with P the pixel type of a bitmap depth: 8-bit, 15/16-bit, else 32-bit.
template <typename F>
inline decltype(auto) with_pixel_type(int depth, F &&f)
{
    switch (depth) {
    case 8: return f(std::uint8_t{});
    case 15: case 16: return f(std::uint16_t{});
    default: return f(std::uint32_t{});
    }
}

// Distance in pixels from one line of a bitmap to the next.
template <typename P>
inline std::ptrdiff_t line_pitch(const osd_bitmap *b)
{
    return (b->line[1] - b->line[0]) / std::ptrdiff_t(sizeof(P));
}

// The machine's pen of game colour `color`; false past the pen table.
inline bool machine_pen(std::uint32_t color, std::uint32_t &pen)
{
    if (!Machine->pens || !Machine->drv || color >= Machine->drv->total_colors)
        return false;
    pen = Machine->pens[color];
    return true;
}

// Which modes a destination pixel type has: no 9, no alpha on 8-bit bitmaps.
template <typename P>
constexpr bool mode_draws(int mode)
{
    if (mode == TRANSPARENCY_BLEND)
        return false;
    if (sizeof(P) == 1 && (mode == TRANSPARENCY_ALPHAONE || mode == TRANSPARENCY_ALPHA))
        return false;
    return mode >= 0 && mode < RULE_MODES;
}

// Prepares the rule of one call; false when a table the mode needs is missing.
inline bool make_rule(pixel_rule &r, const gfx_element *gfx, unsigned int color, int mode,
                      std::uint32_t transparent_color, bool raw)
{
    r = {};
    if (!raw) {
        if (!gfx->colortable)
            return false;
        r.pal = gfx->colortable + std::size_t(color) * gfx->pens_per_color;
    }
    r.color = color;
    r.pen = transparent_color;
    r.mask = transparent_color;
    switch (mode) {
    case TRANSPARENCY_ALPHAONE:
        r.pen = transparent_color & 0xff;
        r.alpha_pen = (transparent_color >> 8) & 0xff;
        break;
    case TRANSPARENCY_ALPHA:
        r.pen = transparent_color & 0xff;
        break;
    case TRANSPARENCY_COLOR:
        if (!Machine->game_colortable || !Machine->remapped_colortable)
            return false;
        r.game_row = Machine->game_colortable + (r.pal - Machine->remapped_colortable);
        r.game_color = transparent_color;
        break;
    case MODE_PEN_VALUE:
        return machine_pen(transparent_color, r.pen);
    case TRANSPARENCY_PEN_TABLE:
    case TRANSPARENCY_PEN_TABLE_RAW:
        r.shadow = shadow_table;
        r.shadow_size = Machine->color_depth == 8 ? 0x100 : 0x10000;
        break;
    default:
        break;
    }
    return true;
}

// Blends source colour s over destination d, component by component: three
// 5-bit components on 15/16-bit pixels, three 8-bit ones on 32-bit pixels.
template <typename P>
inline P blend(std::uint32_t s, P d)
{
    constexpr int bits = sizeof(P) == 2 ? 5 : 8;
    constexpr std::uint32_t m = (1u << bits) - 1;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 3 * bits; shift += bits)
        out |= ((alpha_source_row[(s >> shift) & m] + alpha_dest_row[(d >> shift) & m]) & m)
               << shift;
    return P(out);
}

template <int Mode>
inline bool is_transparent(std::uint32_t s, const pixel_rule &r)
{
    if constexpr (Mode == TRANSPARENCY_NONE || Mode == TRANSPARENCY_NONE_RAW)
        return false;
    else if constexpr (Mode == TRANSPARENCY_PENS || Mode == TRANSPARENCY_PENS_RAW)
        return (r.mask >> (s & 31)) & 1;
    else if constexpr (Mode == TRANSPARENCY_COLOR)
        return r.game_row[s] == r.game_color;
    else if constexpr (Mode == MODE_PEN_VALUE)
        return r.pal[s] == r.pen;
    else
        return s == r.pen;
}

template <typename P, int Mode>
inline void apply(P &d, std::uint32_t s, const pixel_rule &r)
{
    if constexpr (Mode == TRANSPARENCY_NONE_RAW || Mode == TRANSPARENCY_PEN_RAW ||
                  Mode == TRANSPARENCY_PENS_RAW) {
        d = P(s + r.color);
    } else if constexpr (Mode == TRANSPARENCY_PEN_TABLE || Mode == TRANSPARENCY_PEN_TABLE_RAW) {
        const std::uint8_t how = pen_draw_mode_table[s];
        if (how == DRAWMODE_SOURCE) {
            if constexpr (Mode == TRANSPARENCY_PEN_TABLE)
                d = P(r.pal[s]);
            else
                d = P(s + r.color);
        } else if (how == DRAWMODE_SHADOW && r.shadow && d < r.shadow_size) {
            d = P(r.shadow[d]);
        }
    } else if constexpr (Mode == TRANSPARENCY_BLEND_RAW) {
        d = P(d | (s + r.color));
    } else if constexpr (Mode == TRANSPARENCY_ALPHAONE) {
        d = s == r.alpha_pen ? blend<P>(r.pal[s], d) : P(r.pal[s]);
    } else if constexpr (Mode == TRANSPARENCY_ALPHA) {
        d = blend<P>(r.pal[s], d);
    } else {
        d = P(r.pal[s]);
    }
}

// Pixel c of a run: the mode's test, then the priority rule, then the write.
// A visible pixel sets its priority value to 31 whether or not it is drawn.
// Modes whose write is cheap enough to compute for every pixel and keep or
// drop by a select instead of a branch on the pixel.
constexpr bool select_mode(int mode)
{
    return mode == TRANSPARENCY_PEN || mode == TRANSPARENCY_PEN_RAW || mode == TRANSPARENCY_PENS ||
           mode == TRANSPARENCY_PENS_RAW || mode == TRANSPARENCY_COLOR || mode == MODE_PEN_VALUE ||
           mode == TRANSPARENCY_BLEND_RAW;
}

template <typename P, int Mode, bool Pri>
inline void put(P *d, std::uint8_t *pri, int c, std::uint32_t s, const pixel_rule &r)
{
    if constexpr (!Pri && select_mode(Mode)) {
        const P old = d[c];
        P v = old;
        apply<P, Mode>(v, s, r);
        d[c] = is_transparent<Mode>(s, r) ? old : v;
        return;
    }
    if (is_transparent<Mode>(s, r))
        return;
    if constexpr (Pri) {
        const bool hidden = (r.pri_mask >> (pri[c] & 31)) & 1;
        pri[c] = 31;
        if (hidden)
            return;
    }
    apply<P, Mode>(d[c], s, r);
}

} // namespace draw_rules
