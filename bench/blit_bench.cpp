// A 384x224 frame shown at 2x2 and 3x3 in the 8bpp, 16bpp and 16bpp_lookup forms:
// the full-frame blitters on the plain and the fast path, the dirty member
// on a fully dirty frame, and the frame copiers alone. Each reports the
// bytes written to frame memory per second and the ratio to memcpy of the
// same number of bytes.
#include "dos/blit.h"
#include "dos/blitkern.h"
#include "dos/dispmode.h"
#include "dos/mmxcopy.h"
#include "dos/video.h"
#include "pc/clock.h"
#include "pc/gfx.h"
#include "pc/selectors.h"
#include "pc/vesa.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Measures how fast a frame reaches screen memory at double and triple size, as a share of
// memcpy's speed. set_up puts the display globals into a known state and returns the source bitmap
// with the bytes one frame writes. The benchmark then picks a routine from vesa_blitters or
// mmx_copiers and hands it to measure, which times it and works out the rates. The display globals
// are shared by all the benchmarks, so each one calls set_up before it looks up its routine.
constexpr int frame_w = 384, frame_h = 224;

// memcpy's rate (bytes per second) for `bytes` at a time, measured once per size.
double memcpy_rate(std::size_t bytes)
{
    // Kept across benchmarks, so cases that write the same number of bytes are divided by the same
    // rate.
    static std::vector<std::pair<std::size_t, double>> known;
    for (auto &k : known)
        if (k.first == bytes)
            return k.second;
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    auto start = std::chrono::steady_clock::now();
    int reps = 0;
    // Copies until 200 ms have passed, and at least once, so reps is never zero.
    do {
        std::memcpy(to.data(), from.data(), bytes);
        // Without these two barriers the compiler could drop copies whose result is not read.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        reps++;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(200));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double rate = double(bytes) * reps / seconds;
    known.push_back({bytes, rate});
    return rate;
}

// The bitmap belongs to a static in set_up and is reused by later calls, so callers must not free
// it.
struct scene {
    osd_bitmap *bitmap;
    std::size_t bytes;  // written to frame memory per frame
};

scene set_up(int form, int factor, bool dirty)
{
    // The virtual clock and the reset are wanted once per process; everything after this is set
    // again on each call.
    static bool once = [] {
        clock_use_virtual(true);
        pc::gfx_reset();
        return true;
    }();
    (void)once;
    const int depth = form == FORM_8BPP ? 8 : 16;
    set_color_depth(depth);
    // The picture has to fit the mode: 768 x 448 in 800 x 600 at factor 2, 1152 x 672 in 1280 x
    // 1024 at factor 3.
    int w = factor == 2 ? 800 : 1280, h = factor == 2 ? 600 : 1024;
    // Comes after set_color_depth, because the mode is opened in the depth last chosen.
    set_gfx_mode(GFX_VESA3, w, h, 0, 0);
    gfx_width = w;
    gfx_height = h;
    use_vesa = 1;
    use_dirty = dirty;
    use_scanlines = 0;
    use_triplebuf = 0;
    gfx_display_columns = frame_w;
    gfx_display_lines = frame_h;
    xmultiply = ymultiply = factor;
    gfx_xoffset = (w - frame_w * factor) / 2 & ~7;
    gfx_yoffset = (h - frame_h * factor) / 2;
    skipcolumns = skiplines = 0;
    // Both 16-bit forms share this bitmap. The fixed seed gives the same pixels on every run.
    static osd_bitmap *bitmap16 = [] {
        osd_bitmap *b = osd_alloc_bitmap(frame_w, frame_h, 16);
        std::mt19937 rng(1);
        for (int y = 0; y < frame_h; y++)
            for (int x = 0; x < frame_w; x++)
                bitmap_line<std::uint16_t>(b, y)[x] = std::uint16_t(rng());
        // Each entry holds one 16-bit colour in both halves, so 0x1234 becomes 0x12341234.
        for (auto &e : palette_16bit_lookup)
            e = (rng() & 0xFFFF) * 0x10001u;
        return b;
    }();
    static osd_bitmap *bitmap8 = [] {
        osd_bitmap *b = osd_alloc_bitmap(frame_w, frame_h, 8);
        std::mt19937 rng(2);
        for (int y = 0; y < frame_h; y++)
            for (int x = 0; x < frame_w; x++)
                bitmap_line<std::uint8_t>(b, y)[x] = std::uint8_t(rng());
        return b;
    }();
    // Marks the whole grid, so that a dirty blitter finds nothing it may skip.
    std::memset(dirty_grid, 1, sizeof dirty_grid);
    // Counts the enlarged picture, not the source: 8bpp at factor 2 gives 768 x 448 = 344064
    // bytes, 16bpp at factor 3 gives 1152 x 2 x 672 = 1548288.
    return {depth == 8 ? bitmap8 : bitmap16, std::size_t(frame_w) * factor * (depth / 8) * frame_h * factor};
}

// bytes is what one call of body writes. memcpy_rate is called after the clock is read, so its own
// 200 ms stay out of the result.
template <typename Body>
void measure(benchmark::State &state, std::size_t bytes, Body &&body)
{
    auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        body();
        frames++;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double rate = double(bytes) * double(frames) / seconds;
    state.SetBytesProcessed(std::int64_t(bytes) * frames);
    state.counters["vs_memcpy"] = rate / memcpy_rate(bytes);
    // Bytes that were dropped would still be counted in the rate, so the result is turned into an
    // error.
    if (pc::dropped_writes() != 0)
        state.SkipWithError("writes were dropped");
}

void full_frame(benchmark::State &state, int form, int factor, int fast)
{
    scene s = set_up(form, factor, false);
    // Set after set_up, which leaves use_mmx alone, and before the blitter is looked up and run.
    use_mmx = fast;
    blitter blit = vesa_blitters[std::size_t(vesa_blitter_slot(form, factor, factor, 0, 0))];
    measure(state, s.bytes, [&] { blit(s.bitmap); });
}

void dirty_frame(benchmark::State &state, int form, int factor)
{
    scene s = set_up(form, factor, true);
    // The fourth argument is 1 to match the use_dirty that set_up was given; full_frame passes 0
    // for both.
    blitter blit = vesa_blitters[std::size_t(vesa_blitter_slot(form, factor, factor, 1, 0))];
    measure(state, s.bytes, [&] { blit(s.bitmap); });
}

void copier_alone(benchmark::State &state, int form, int factor)
{
    scene s = set_up(form, factor, false);
    frame_copier copy = mmx_copiers[std::size_t(mmx_copier_index(form, factor, factor, 0))];
    unsigned long first = bmp_write_line(screen, gfx_yoffset);
    // The pitch is the distance between two neighbouring screen lines, so it includes any bytes
    // beyond the visible width.
    long pitch = long(bmp_write_line(screen, gfx_yoffset + 1) - first);
    // The copier gets bare offsets into screen memory, so the selector they refer to is loaded
    // beforehand, once for the whole loop.
    _farsetsel(screen->seg);
    long stride = long(s.bitmap->line[1] - s.bitmap->line[0]);
    measure(state, s.bytes, [&] {
        const int bytes = form == FORM_8BPP ? 1 : 2;
        // The width is in units of 4 bytes: 96 for 8bpp, 192 for 16bpp. The column offset is
        // turned into bytes, so column 16 at 16bpp adds 32.
        copy(frame_w * bytes / 4, frame_h, s.bitmap->line[0], stride, first + (unsigned long)gfx_xoffset * bytes,
             pitch);
    });
}

}  // namespace

// The arguments are form, factor and then 0 for the plain or 1 for the fast path; the name repeats
// them and must be kept in step.
BENCHMARK_CAPTURE(full_frame, plain_2x2_8bpp, FORM_8BPP, 2, 0);
BENCHMARK_CAPTURE(full_frame, fast_2x2_8bpp, FORM_8BPP, 2, 1);
BENCHMARK_CAPTURE(full_frame, plain_3x3_8bpp, FORM_8BPP, 3, 0);
BENCHMARK_CAPTURE(full_frame, fast_3x3_8bpp, FORM_8BPP, 3, 1);
BENCHMARK_CAPTURE(full_frame, plain_2x2_16bpp, FORM_16BPP, 2, 0);
BENCHMARK_CAPTURE(full_frame, fast_2x2_16bpp, FORM_16BPP, 2, 1);
BENCHMARK_CAPTURE(full_frame, plain_3x3_16bpp, FORM_16BPP, 3, 0);
BENCHMARK_CAPTURE(full_frame, fast_3x3_16bpp, FORM_16BPP, 3, 1);
BENCHMARK_CAPTURE(full_frame, plain_2x2_16bpp_lookup, FORM_16BPP_LOOKUP, 2, 0);
BENCHMARK_CAPTURE(full_frame, fast_2x2_16bpp_lookup, FORM_16BPP_LOOKUP, 2, 1);
BENCHMARK_CAPTURE(full_frame, plain_3x3_16bpp_lookup, FORM_16BPP_LOOKUP, 3, 0);
BENCHMARK_CAPTURE(full_frame, fast_3x3_16bpp_lookup, FORM_16BPP_LOOKUP, 3, 1);
BENCHMARK_CAPTURE(dirty_frame, dirty_2x2_8bpp, FORM_8BPP, 2);
BENCHMARK_CAPTURE(dirty_frame, dirty_2x2_16bpp, FORM_16BPP, 2);
BENCHMARK_CAPTURE(dirty_frame, dirty_3x3_16bpp, FORM_16BPP, 3);
BENCHMARK_CAPTURE(dirty_frame, dirty_2x2_16bpp_lookup, FORM_16BPP_LOOKUP, 2);
BENCHMARK_CAPTURE(dirty_frame, dirty_3x3_16bpp_lookup, FORM_16BPP_LOOKUP, 3);
BENCHMARK_CAPTURE(copier_alone, copy_2x2_8bpp, FORM_8BPP, 2);
BENCHMARK_CAPTURE(copier_alone, copy_2x2_16bpp, FORM_16BPP, 2);
BENCHMARK_CAPTURE(copier_alone, copy_3x3_16bpp, FORM_16BPP, 3);
BENCHMARK_CAPTURE(copier_alone, copy_2x2_16bpp_lookup, FORM_16BPP_LOOKUP, 2);
BENCHMARK_CAPTURE(copier_alone, copy_3x3_16bpp_lookup, FORM_16BPP_LOOKUP, 3);

BENCHMARK_MAIN();
