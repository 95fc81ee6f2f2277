// The frame copiers of the full-frame blitters' fast path: one call copies
// a whole frame of bitmap lines into a linear frame buffer, widening each
// pixel X times and each line Y times (the last of each group left alone
// with scanlines), with 8-byte stores through the current far selector.
// A complete grid of 128, from one template: 4 forms x X 1-4 x Y 1-4 x
// scanlines.
#pragma once
#include <array>
#include <string>

// words: 32-bit words of one source line; lines: source lines; dest, pitch:
// offset of the first screen pixel in the current far selector and the
// bytes from one screen line to the next.
using frame_copier = void (*)(int words, int lines, const void *source, long stride, unsigned long dest,
                              long pitch);

inline constexpr int mmx_copier_count = 128;
constexpr int mmx_copier_index(int form, int x, int y, int scanlines)
{
    return form * 32 + (x - 1) * 8 + (y - 1) * 2 + (scanlines ? 1 : 0);
}
extern const std::array<frame_copier, mmx_copier_count> mmx_copiers;
// "mmx_copy_2x2s_16bpp_lookup" and the like.
std::string mmx_copier_name(int index);
