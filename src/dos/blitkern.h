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

// One source pixel; the source lines need not be aligned.
template <int F>
inline form_pixel<F> pixel_at(const std::uint8_t *s, int i)
{
    form_pixel<F> v;
    std::memcpy(&v, s + std::size_t(i) * sizeof v, sizeof v);
    return v;
}

// The pixels one group widens: a whole number of 32-bit words at every
// factor (4 of 8 bits, 2 of 16 bits, 1 of 32 bits).
template <int F>
inline constexpr int group_pixels = 4 / form_bytes<F>;

// Whether groups of the form widen in parallel (see expand_line): the
// 8-bit and plain 16-bit forms at factors 2 and 4.
template <int F, int X>
inline constexpr bool parallel_groups = (F == FORM_8BPP || F == FORM_16BPP) && (X == 2 || X == 4);

// Widens one group of pixels from s into X words at out (at factor 1 only
// the lookup form: expand_line copies the others). At factors 2 and 4
// 8-bit pixels take the values of doublepixel_tab and replicate4_table
// computed, so that the compiler can widen many groups at once; at factor 3
// the table reads cost less.
template <int F, int X>
inline void expand_group(const std::uint8_t *s, std::uint32_t *out)
{
    if constexpr (F == FORM_8BPP) {
        constexpr auto twice = [](std::uint8_t v) { return std::uint32_t(v) * 0x0101u; };
        constexpr auto four = [](std::uint8_t v) { return std::uint32_t(v) * 0x01010101u; };
        if constexpr (X == 2) {
            *out++ = twice(s[0]) | twice(s[1]) << 16;
            *out++ = twice(s[2]) | twice(s[3]) << 16;
        } else if constexpr (X == 3) {
            const std::uint32_t a = replicate4_table[s[0]], b = replicate4_table[s[1]];
            const std::uint32_t c = replicate4_table[s[2]], d = replicate4_table[s[3]];
            *out++ = (a & 0x00FFFFFF) | (b & 0xFF000000);
            *out++ = (b & 0x0000FFFF) | (c & 0xFFFF0000);
            *out++ = (c & 0x000000FF) | (d & 0xFFFFFF00);
        } else {
            *out++ = four(s[0]);
            *out++ = four(s[1]);
            *out++ = four(s[2]);
            *out++ = four(s[3]);
        }
    } else if constexpr (F == FORM_16BPP) {
        const std::uint32_t a = pixel_at<F>(s, 0), b = pixel_at<F>(s, 1);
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
    } else if constexpr (F == FORM_16BPP_LOOKUP) {
        const std::uint32_t a = palette_16bit_lookup[pixel_at<F>(s, 0)];
        const std::uint32_t b = palette_16bit_lookup[pixel_at<F>(s, 1)];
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
    } else {
        const std::uint32_t v = pixel_at<F>(s, 0);
        for (int k = 0; k < X; k++)
            *out++ = v;
    }
}

// Widens `pixels` source pixels (a multiple of 4) into `out`, which receives
// pixels x X x bytes / 4 words, group by group; where groups widen in
// parallel, eight at a time through a local block first (nothing else can
// alias it, so the compiler widens them together).
template <int F, int X>
inline void expand_line(const void *source, int pixels, std::uint32_t *out)
{
    static_assert(X >= 1 && X <= 4);
    const auto *bytes = static_cast<const std::uint8_t *>(source);
    if constexpr (X == 1 && F != FORM_16BPP_LOOKUP) {
        std::memcpy(out, bytes, std::size_t(pixels) * form_bytes<F>);
    } else {
        constexpr int G = group_pixels<F>, N = 8, step = G * form_bytes<F>;
        constexpr bool blocks = parallel_groups<F, X>;
        int i = 0;
        for (; blocks && i + G * N <= pixels; i += G * N, bytes += step * N, out += X * N) {
            std::uint32_t block[X * N];
            for (int k = 0; k < N; k++)
                expand_group<F, X>(bytes + k * step, block + k * X);
            std::memcpy(out, block, sizeof block);
        }
        for (; i < pixels; i += G, bytes += step, out += X)
            expand_group<F, X>(bytes, out);
    }
}
