// The line kernels of the blitters: one template over the colour form and
// the horizontal factor that widens a run of bitmap pixels into the 32-bit
// words of a screen line. The dirty-cell blitters and the full-frame
// blitters both expand their lines through it.
#pragma once
#include "dos/dispmode.h"

#include <cstdint>
#include <cstring>

// The colour forms, in the order of the blitter table's families.
enum blit_form : int { FORM_8BPP = 0, FORM_16BPP = 1, FORM_16BPP_LOOKUP = 2, FORM_32BPP = 3 };
inline constexpr const char *blit_form_names[4] = {"8bpp", "16bpp", "16bpp_lookup", "32bpp"};

// One 32-bit word per pen, the pen's 16-bit screen colour in both halves;
// 65,536 entries, so any 16-bit pixel value reads inside it.
extern std::uint32_t palette_16bit_lookup[65536];

template <int F>
inline constexpr int form_bytes = F == FORM_8BPP ? 1 : F == FORM_32BPP ? 4 : 2;

template <int F>
using form_pixel = std::conditional_t<F == FORM_8BPP, std::uint8_t,
                                      std::conditional_t<F == FORM_32BPP, std::uint32_t, std::uint16_t>>;

// Widens `pixels` source pixels (a multiple of 4) into `out`, which receives
// pixels x X x bytes / 4 words.
// One source pixel; the source lines need not be aligned.
template <int F>
inline form_pixel<F> pixel_at(const std::uint8_t *s, int i)
{
    form_pixel<F> v;
    std::memcpy(&v, s + std::size_t(i) * sizeof v, sizeof v);
    return v;
}

template <int F, int X>
inline void expand_line(const void *source, int pixels, std::uint32_t *out)
{
    static_assert(X >= 1 && X <= 4);
    const auto *bytes = static_cast<const std::uint8_t *>(source);
    if constexpr (X == 1 && F != FORM_16BPP_LOOKUP) {
        std::memcpy(out, bytes, std::size_t(pixels) * form_bytes<F>);
    } else if constexpr (F == FORM_8BPP) {
        const std::uint8_t *s = bytes;
        for (int i = 0; i < pixels; i += 4, s += 4) {
            if constexpr (X == 2) {
                *out++ = std::uint32_t(doublepixel_tab[s[0]]) | std::uint32_t(doublepixel_tab[s[1]]) << 16;
                *out++ = std::uint32_t(doublepixel_tab[s[2]]) | std::uint32_t(doublepixel_tab[s[3]]) << 16;
            } else if constexpr (X == 3) {
                const std::uint32_t a = replicate4_table[s[0]], b = replicate4_table[s[1]];
                const std::uint32_t c = replicate4_table[s[2]], d = replicate4_table[s[3]];
                *out++ = (a & 0x00FFFFFF) | (b & 0xFF000000);
                *out++ = (b & 0x0000FFFF) | (c & 0xFFFF0000);
                *out++ = (c & 0x000000FF) | (d & 0xFFFFFF00);
            } else {
                *out++ = replicate4_table[s[0]];
                *out++ = replicate4_table[s[1]];
                *out++ = replicate4_table[s[2]];
                *out++ = replicate4_table[s[3]];
            }
        }
    } else if constexpr (F == FORM_16BPP) {
        for (int i = 0; i < pixels; i += 2) {
            const std::uint32_t a = pixel_at<F>(bytes, i), b = pixel_at<F>(bytes, i + 1);
            if constexpr (X == 2) {
                *out++ = a | a << 16;
                *out++ = b | b << 16;
            } else if constexpr (X == 3) {
                *out++ = a | a << 16;
                *out++ = a | b << 16;
                *out++ = b | b << 16;
            } else {
                *out++ = a | a << 16;
                *out++ = a | a << 16;
                *out++ = b | b << 16;
                *out++ = b | b << 16;
            }
        }
    } else if constexpr (F == FORM_16BPP_LOOKUP) {
        const std::uint32_t *lookup = palette_16bit_lookup;
        for (int i = 0; i < pixels; i += 2) {
            const std::uint32_t a = lookup[pixel_at<F>(bytes, i)], b = lookup[pixel_at<F>(bytes, i + 1)];
            if constexpr (X == 1) {
                *out++ = (a & 0xFFFF) | (b & 0xFFFF0000);
            } else if constexpr (X == 2) {
                *out++ = a;
                *out++ = b;
            } else if constexpr (X == 3) {
                *out++ = a;
                *out++ = (a & 0xFFFF) | (b & 0xFFFF0000);
                *out++ = b;
            } else {
                *out++ = a;
                *out++ = a;
                *out++ = b;
                *out++ = b;
            }
        }
    } else {
        for (int i = 0; i < pixels; i++) {
            const std::uint32_t v = pixel_at<F>(bytes, i);
            for (int k = 0; k < X; k++)
                *out++ = v;
        }
    }
}
