// A 384x224 screen of 16x16 tiles drawn onto a 16-bit bitmap, opaque and
// with a transparent pen, against memcpy of the screen's bytes.
#include "drawgfx.h"
#include "pixel.h"
#include "xobu.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Fills a 16-bit screen with 24 x 14 = 336 tiles per iteration and reports the bytes covered per
// second, next to a memcpy of the same size. draw_screen prepares Machine, generates a tile_set
// and then calls drawgfx for each cell. The benchmarks differ only in pixel packing, transparency
// mode and the share of pen 0. The generator's seed is fixed, so runs with the same packing and
// share draw identical tiles.
constexpr int screen_w = 384, screen_h = 224, tile = 16;
constexpr int tile_count = 256;

// gfx holds plain pointers into the vectors beside it, so a copied tile_set would still point at
// the original's data.
struct tile_set {
    gfx_element gfx{};
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint32_t> pens_used;
    std::vector<std::uint32_t> colors = std::vector<std::uint32_t>(16 * 32);

    // Random pixels of 16 pens; pen 0 takes `transparent_share` of them.
    tile_set(bool packed, double transparent_share)
    {
        std::mt19937 rng(1);
        std::bernoulli_distribution hole(transparent_share);
        // Bytes per tile row: 8 when two pixels share a byte, otherwise 16.
        const int row = packed ? tile / 2 : tile;
        pixels.assign(std::size_t(row) * tile * tile_count, 0);
        pens_used.assign(tile_count, 0);
        for (int n = 0; n < tile_count; n++)
            for (int y = 0; y < tile; y++)
                for (int x = 0; x < tile; x++) {
                    // Pixels that are not holes get 1 to 15, so pen 0 comes from the holes alone.
                    const unsigned v = hole(rng) ? 0 : 1 + rng() % 15;
                    // Packed pixel 5 of row 3 in tile 2 lies at 2 * 8 * 16 + 3 * 8 + 2 = 282.
                    std::uint8_t &b = pixels[std::size_t(n) * row * tile + y * row + (packed ? x / 2 : x)];
                    // Even columns take the low nibble and odd ones the high. The OR keeps the
                    // neighbour's nibble and relies on the zero fill above.
                    b = packed ? std::uint8_t(b | v << (x % 2 * 4)) : std::uint8_t(v);
                    // One bit per pen that occurs in the tile, so bit 0 is set only if the tile
                    // has a hole.
                    pens_used[n] |= 1u << v;
                }
        for (auto &c : colors)
            c = rng() & 0x7fff;
        gfx.width = tile;
        gfx.height = tile;
        gfx.element_count = tile_count;
        gfx.pens_per_color = 16;
        gfx.colortable = colors.data();
        gfx.total_colors = 32;
        gfx.pens_used = pens_used.data();
        gfx.pixels = pixels.data();
        gfx.row_stride = row;
        gfx.element_stride = row * tile;
        gfx.flags = packed ? GFX_PACKED : 0;
    }
};

// Lives outside setup_machine because Machine keeps pointing at it.
machine_driver bench_driver{};

void setup_machine()
{
    bench_driver.video_attributes = 0;
    Machine->drv = &bench_driver;
    Machine->color_depth = 16;
    Machine->orientation = 0;
    set_pixel_functions();
}

void draw_screen(benchmark::State &state, bool packed, int mode, double transparent_share)
{
    setup_machine();
    tile_set set(packed, transparent_share);
    osd_bitmap *screen = osd_alloc_bitmap(screen_w, screen_h, 16);
    // Runs on from frame to frame. It passes the 256 tiles within the first screen, so drawgfx is
    // relied on to wrap it.
    unsigned code = 0;
    for (auto _ : state) {
        for (int y = 0; y < screen_h; y += tile)
            for (int x = 0; x < screen_w; x += tile, code++)
                drawgfx(screen, &set.gfx, code, code % 32, 0, 0, x, y, nullptr, mode, 0);
        benchmark::ClobberMemory();
    }
    // Counts all 172032 bytes of the screen, including pixels left undrawn as transparent, so the
    // figure compares directly with BM_memcpy_screen.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * screen_w * screen_h * 2);
    osd_free_bitmap(screen);
}

void BM_memcpy_screen(benchmark::State &state)
{
    const std::size_t bytes = std::size_t(screen_w) * screen_h * 2;
    std::vector<std::uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}

void BM_tiles_opaque(benchmark::State &state) { draw_screen(state, false, TRANSPARENCY_NONE, 0.25); }
void BM_tiles_transparent(benchmark::State &state) { draw_screen(state, false, TRANSPARENCY_PEN, 0.25); }
void BM_tiles_transparent_half(benchmark::State &state) { draw_screen(state, false, TRANSPARENCY_PEN, 0.5); }
void BM_packed_tiles_opaque(benchmark::State &state) { draw_screen(state, true, TRANSPARENCY_NONE, 0.25); }
void BM_packed_tiles_transparent(benchmark::State &state) { draw_screen(state, true, TRANSPARENCY_PEN, 0.25); }

} // namespace

BENCHMARK(BM_memcpy_screen);
BENCHMARK(BM_tiles_opaque);
BENCHMARK(BM_tiles_transparent);
BENCHMARK(BM_tiles_transparent_half);
BENCHMARK(BM_packed_tiles_opaque);
BENCHMARK(BM_packed_tiles_transparent);
BENCHMARK_MAIN();
