#include "gfxdecode.h"

#include "xobu.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Bit `pos` of the source, counted from the top bit of byte 0; 0 past the end.
inline unsigned read_bit(const std::uint8_t *src, std::uint64_t bits, std::uint64_t pos)
{
    if (pos >= bits)
        return 0;
    return (src[pos >> 3] >> (7 - (pos & 7))) & 1;
}

bool orientation_swaps() { return (Machine->orientation & ORIENTATION_SWAP_XY) != 0; }

std::uint32_t resolve_offset(std::uint32_t v, std::uint64_t region_bits)
{
    if (!IS_FRAC(v))
        return v;
    const std::uint32_t den = FRAC_DEN(v);
    const std::uint64_t share = den ? region_bits * FRAC_NUM(v) / den : 0;
    return std::uint32_t(share + FRAC_OFFSET(v));
}

} // namespace

void resolve_gfx_layout(gfx_layout *gl, std::size_t region_length)
{
    const std::uint64_t bits = std::uint64_t(region_length) * 8;
    if (IS_FRAC(gl->total)) {
        const std::uint32_t den = FRAC_DEN(gl->total);
        std::uint64_t total = 0;
        if (den && gl->element_increment)
            total = bits / gl->element_increment * FRAC_NUM(gl->total) / den;
        gl->total = std::uint32_t(total);
    }
    for (auto &o : gl->plane_offset)
        o = resolve_offset(o, bits);
    for (auto &o : gl->x_offset)
        o = resolve_offset(o, bits);
    for (auto &o : gl->y_offset)
        o = resolve_offset(o, bits);
}

void decode_gfx_code(gfx_element *gfx, unsigned int code, const std::uint8_t *src,
                     std::size_t length, const gfx_layout *gl)
{
    // Stored columns and rows read the layout's columns and rows, exchanged
    // under a swapping orientation, unless the set swaps at draw time itself.
    const std::uint32_t *col_offset = gl->x_offset;
    const std::uint32_t *row_offset = gl->y_offset;
    if (orientation_swaps())
        std::swap(col_offset, row_offset);
    if (gfx->flags & GFX_SWAP_XY)
        std::swap(col_offset, row_offset);

    const bool packed = (gfx->flags & GFX_PACKED) != 0;
    std::uint8_t *dst = gfx->pixels + std::size_t(code) * gfx->element_stride;
    std::memset(dst, 0, std::size_t(gfx->element_stride));

    const std::uint64_t bits = std::uint64_t(length) * 8;
    const std::uint64_t base = std::uint64_t(code) * gl->element_increment;
    for (int plane = 0; plane < gl->planes; plane++) {
        const unsigned weight = 1u << (gl->planes - 1 - plane);
        const std::uint64_t plane_base = base + gl->plane_offset[plane];
        for (int y = 0; y < gfx->height; y++) {
            std::uint8_t *row = dst + std::size_t(y) * gfx->row_stride;
            const std::uint64_t row_base = plane_base + row_offset[y];
            for (int x = 0; x < gfx->width; x++) {
                if (!read_bit(src, bits, row_base + col_offset[x]))
                    continue;
                if (packed)
                    row[x >> 1] |= std::uint8_t(weight << ((x & 1) * 4));
                else
                    row[x] |= std::uint8_t(weight);
            }
        }
    }

    if (gfx->pens_used) {
        std::uint32_t used = 0;
        for (int y = 0; y < gfx->height; y++) {
            const std::uint8_t *row = dst + std::size_t(y) * gfx->row_stride;
            for (int x = 0; x < gfx->width; x++) {
                const unsigned p = packed ? (row[x >> 1] >> ((x & 1) * 4)) & 0x0f : row[x];
                used |= 1u << (p & 31);
            }
        }
        gfx->pens_used[code] = used;
    }
}

gfx_element *decode_gfx(const std::uint8_t *src, std::size_t length, const gfx_layout *gl)
{
    auto *gfx = static_cast<gfx_element *>(std::calloc(1, sizeof(gfx_element)));
    if (!gfx)
        return nullptr;
    gfx->width = gl->width;
    gfx->height = gl->height;
    if (orientation_swaps())
        std::swap(gfx->width, gfx->height);
    gfx->row_stride = gfx->width;
    gfx->element_stride = gfx->width * gfx->height;
    gfx->element_count = gl->total;
    gfx->pens_per_color = 1 << gl->planes;

    // One byte more than needed keeps the allocation non-empty for an empty set.
    gfx->pixels = static_cast<std::uint8_t *>(
        std::malloc(std::size_t(gfx->element_stride) * gfx->element_count + 1));
    if (!gfx->pixels) {
        std::free(gfx);
        return nullptr;
    }
    if (gfx->pens_per_color <= 32)
        gfx->pens_used = static_cast<std::uint32_t *>(
            std::malloc(sizeof(std::uint32_t) * (std::size_t(gfx->element_count) + 1)));

    for (unsigned int code = 0; code < gfx->element_count; code++)
        decode_gfx_code(gfx, code, src, length, gl);
    return gfx;
}

gfx_element *decode_gfx_entry(const gfx_decode_entry *entry, const std::uint8_t *region_base,
                              std::size_t region_length)
{
    gfx_layout layout = *entry->layout;
    resolve_gfx_layout(&layout, region_length);
    const std::size_t start = entry->start < region_length ? entry->start : region_length;
    gfx_element *gfx = decode_gfx(region_base + start, region_length - start, &layout);
    if (!gfx)
        return nullptr;
    if (Machine->remapped_colortable)
        gfx->colortable = Machine->remapped_colortable + entry->color_start;
    gfx->total_colors = unsigned(entry->color_count);
    return gfx;
}

void free_gfx_element(gfx_element *gfx)
{
    if (!gfx)
        return;
    std::free(gfx->pens_used);
    std::free(gfx->pixels);
    std::free(gfx);
}
