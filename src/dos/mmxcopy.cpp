#include "dos/mmxcopy.h"

#include "dos/blitkern.h"
#include "pc/selectors.h"

#include <algorithm>
#include <utility>
#include <vector>

// Stores `bytes` (a multiple of 4) at `offset` of the current far selector
// in one block copy (stores of 8 bytes and wider). A store that would pass
// the selector's limit is dropped whole (and counted) by the selector.
static inline void store_block(unsigned long offset, const std::uint32_t *block, std::size_t bytes)
{
    const pc::far_view_t &v = pc::far_view;
    if (!v.base || bytes > v.limit || offset > v.limit - bytes) {
        pc::selector_write(v.selector, offset, block, bytes);
        return;
    }
    std::memcpy(v.base + offset, block, bytes);
}

// The processor's multimedia state needs no clearing here.
static inline void leave_multimedia_state() {}

// A line buffer of at least `words` 32-bit words.
static std::uint32_t *line_words(std::size_t words)
{
    static std::vector<std::uint32_t> buffer;
    if (buffer.size() < words)
        buffer.resize(words);
    return buffer.data();
}

template <int F, int X, int Y, bool S>
static void mmx_copy(int words, int lines, const void *source, long stride, unsigned long dest, long pitch)
{
    constexpr int B = form_bytes<F>;
    constexpr int n = Y == 1 ? 1 : S ? Y - 1 : Y;
    if (words <= 0 || lines <= 0)
        return;
    // Each line is widened block by block (16 source bytes at a time, the
    // last block only as wide as the words left, so nothing past the source
    // line is read), then stored into each of its screen lines.
    std::uint32_t *expanded = line_words(std::size_t(words) * X);
    const std::size_t bytes = std::size_t(words) * 4 * X;
    const auto *line = static_cast<const std::uint8_t *>(source);
    for (int l = 0; l < lines; l++, line += stride, dest += (unsigned long)(Y * pitch)) {
        expand_line<F, X>(line, words * 4 / B, expanded);
        for (int k = 0; k < n; k++)
            store_block(dest + (unsigned long)(k * pitch), expanded, bytes);
    }
    leave_multimedia_state();
}

template <std::size_t I>
static constexpr frame_copier copier_at()
{
    constexpr int form = int(I) / 32, x = int(I) % 32 / 8 + 1, y = int(I) % 8 / 2 + 1;
    constexpr bool scanlines = I & 1;
    return mmx_copy<form, x, y, scanlines>;
}

template <std::size_t... I>
static constexpr std::array<frame_copier, sizeof...(I)> make_copiers(std::index_sequence<I...>)
{
    return {copier_at<I>()...};
}

constexpr std::array<frame_copier, mmx_copier_count> mmx_copiers =
    make_copiers(std::make_index_sequence<mmx_copier_count>());

std::string mmx_copier_name(int index)
{
    int form = index / 32, x = index % 32 / 8 + 1, y = index % 8 / 2 + 1;
    return "mmx_copy_" + std::to_string(x) + "x" + std::to_string(y) + ((index & 1) ? "s" : "") + "_" +
           blit_form_names[form];
}
