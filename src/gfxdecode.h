// Graphics decoding: ROM bit planes into gfx_element sets. The graphics
// decoder owns these records.
#pragma once
#include <cstdint>

inline constexpr int MAX_GFX_PLANES = 8;
inline constexpr int MAX_GFX_SIZE = 64;
inline constexpr int MAX_GFX_ELEMENTS = 32;

// A region fraction: bit 31 set, numerator in bits 27-30, denominator in
// bits 23-26, an added offset in bits 0-22.
constexpr std::uint32_t RGN_FRAC(std::uint32_t num, std::uint32_t den)
{
    return 0x80000000u | ((num & 0x0f) << 27) | ((den & 0x0f) << 23);
}
constexpr bool IS_FRAC(std::uint32_t v) { return (v & 0x80000000u) != 0; }
constexpr std::uint32_t FRAC_NUM(std::uint32_t v) { return (v >> 27) & 0x0f; }
constexpr std::uint32_t FRAC_DEN(std::uint32_t v) { return (v >> 23) & 0x0f; }
constexpr std::uint32_t FRAC_OFFSET(std::uint32_t v) { return v & 0x007fffff; }

// How the elements of one size lie in ROM (a static record of the driver).
struct gfx_layout {
    std::uint16_t width, height;      // at most 64 each
    std::uint32_t total;              // element count or a region fraction
    std::uint16_t planes;             // bits per pixel, 1 to 8
    std::uint32_t planeoffset[MAX_GFX_PLANES];  // plane 0 gives the top bit
    std::uint32_t xoffset[MAX_GFX_SIZE];
    std::uint32_t yoffset[MAX_GFX_SIZE];
    std::uint16_t charincrement;      // bits from one element to the next
};

// One line of a machine's graphics decode list; region -1 ends the list.
struct gfx_decode_entry {
    int memory_region;
    std::uint32_t start;
    const gfx_layout *gfxlayout;
    int color_codes_start;
    int total_color_codes;
};

enum : int {
    GFX_PACKED = 1,   // two pixels per byte, column x even in the low nibble
    GFX_SWAPXY = 2    // rows and columns swapped at decode
};

// A decoded element set.
struct gfx_element {
    int width, height;           // as stored, after any swap
    unsigned int total_elements;
    int color_granularity;       // pens per colour code: 1 << planes
    std::uint32_t *colortable;   // into the palette's remapped table, or null
    unsigned int total_colors;
    std::uint32_t *pen_usage;    // per element, bit p set when pen p occurs; or null
    std::uint8_t *gfxdata;
    int line_modulo;             // bytes from one row to the next
    int char_modulo;             // bytes from one element to the next
    int flags;
};
