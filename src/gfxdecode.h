// Graphics decoding: ROM bit planes into gfx_element sets, and the freeing of
// those sets. The graphics decoder owns these records.
#pragma once
#include <cstddef>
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
// Bit offsets count from the element set's first byte; bit n is bit
// 7 - n % 8 of byte n / 8.
struct gfx_layout {
    std::uint16_t width, height;      // at most 64 each
    std::uint32_t total;              // element count or a region fraction
    std::uint16_t planes;             // bits per pixel, 1 to 8
    std::uint32_t plane_offset[MAX_GFX_PLANES];  // plane 0 gives the top bit
    std::uint32_t x_offset[MAX_GFX_SIZE];
    std::uint32_t y_offset[MAX_GFX_SIZE];
    std::uint16_t element_increment;  // bits from one element to the next
};

// One line of a machine's graphics decode list; region -1 ends the list.
struct gfx_decode_entry {
    int region;                 // region code or slot number
    std::uint32_t start;        // byte offset of the first element in the region
    const gfx_layout *layout;
    int color_start;            // first entry in the remapped colour table
    int color_count;            // colour codes the set may use
};

enum : int {
    GFX_PACKED = 1,   // two pixels per byte, column x even in the low nibble
    GFX_SWAP_XY = 2   // rows and columns swapped at decode
};

// A decoded element set. The record, its pixels and its pens_used array are
// allocated with std::malloc/std::calloc (sets built by hand too) and freed
// together by free_gfx_element; the colour table belongs to the palette.
struct gfx_element {
    int width, height;            // as stored, after any swap
    unsigned int element_count;   // drawing takes codes modulo this
    int pens_per_color;           // 1 << planes
    std::uint32_t *colortable;    // into the palette's remapped table, or null
    unsigned int total_colors;    // drawing takes colour codes modulo this
    std::uint32_t *pens_used;     // per element, bit p set when pen p occurs; or null
    std::uint8_t *pixels;
    int row_stride;               // bytes from one row to the next
    int element_stride;           // bytes from one element to the next
    int flags;                    // GFX_PACKED, GFX_SWAP_XY
};

// Decodes a whole set from the source bytes (the first element's data, and
// the number of bytes there are from it on: bits past them read as 0). The
// layout's fractions must be resolved already. Returns the new set, with
// colortable and total_colors left 0 for the caller, or null when memory runs
// out.
gfx_element *decode_gfx(const std::uint8_t *src, std::size_t length, const gfx_layout *gl);

// Decodes element `code` of an existing set again, in place.
void decode_gfx_code(gfx_element *gfx, unsigned int code, const std::uint8_t *src,
                     std::size_t length, const gfx_layout *gl);

// Replaces every region fraction of the layout (the total, the plane, column
// and row offsets) by its value for a region of region_length bytes.
void resolve_gfx_layout(gfx_layout *gl, std::size_t region_length);

// One line of a decode list over its region's bytes: resolves a copy of the
// layout, decodes from the entry's start and points the set at the machine's
// remapped colour table. Null when memory runs out.
gfx_element *decode_gfx_entry(const gfx_decode_entry *entry, const std::uint8_t *region_base,
                              std::size_t region_length);

// Frees a set and everything it owns; null does nothing.
void free_gfx_element(gfx_element *gfx);
