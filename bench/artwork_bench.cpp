// The per-frame artwork combination against a plain copy of the same
// 384 x 224 frame: a 16-bit overlay from shapes, and an 8-bit backdrop.
// The "ratio" counter is the frame time over copybitmap's.
#include "artwork.h"
#include "common.h"
#include "dos/config.h"
#include "dos/video.h"
#include "drawgfx.h"
#include "driver.h"
#include "xobu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Compares the time artwork_draw takes on a whole frame with the time copybitmap takes on the same
// bitmap. A benchmark first builds a bench_machine, which points Machine, the palette and the
// video settings at its own members, then creates the artwork, and only then enters its timed
// loop. The machine has to outlive that loop, because its destructor frees the artwork and clears
// the globals. The remap benchmark has no copy to compare with and times artwork_remap alone.
constexpr int W = 384, H = 224;

struct bench_machine {
    machine_driver drv{};
    game_driver game{"artwork_bench.cpp", &root_driver, "artbench", "", "", "", &drv, nullptr, nullptr, nullptr, 0};
    machine_record machine{};
    std::vector<std::uint32_t> pens;
    std::vector<std::uint8_t> display = std::vector<std::uint8_t>(65536 * 3);
    osd_bitmap *screen = nullptr;

    explicit bench_machine(int depth)
    {
        drv.screen_width = W;
        drv.screen_height = H;
        drv.default_visible_area = {0, W - 1, 0, H - 1};
        // Sets the length of pens, filled below so that pen i maps to i: 256 entries at 8 bits,
        // 32770 at 16.
        drv.total_colors = depth == 8 ? 256 : 2 + 32768;
        machine.drv = &drv;
        machine.gamedrv = &game;
        machine.color_depth = depth;
        for (unsigned i = 0; i < drv.total_colors; i++)
            pens.push_back(i);
        for (std::size_t i = 0; i < display.size(); i++)
            display[i] = std::uint8_t(i * 37 >> 3);
        // Taken only once pens is full: an earlier pointer would dangle when push_back moved the
        // storage.
        machine.pens = pens.data();
        Machine = &machine;
        current_palette = display.data();
        total_pens = 65536;
        video_depth = depth;
        modifiable_palette = 1;
        options.use_artwork = 1;
        screen = osd_alloc_bitmap(W, H, depth);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                // Values run from 0 to 96. At 16 bits they are spread by 300, so (1,1) gives 20
                // and then 6000, and the largest, 28800, stays below the 32770 pens.
                const unsigned v = unsigned((x * 7 + y * 13) % 97);
                if (depth == 8)
                    screen->line[y][x] = std::uint8_t(v);
                else
                    bitmap_line<std::uint16_t>(screen, y)[x] = std::uint16_t(v * 300);
            }
    }
    // The artwork goes first, while Machine and the palette are still set. The two globals are
    // cleared because they point into members that are about to be destroyed.
    ~bench_machine()
    {
        artwork_kill();
        osd_free_bitmap(screen);
        current_palette = nullptr;
        Machine = nullptr;
    }
};

// Mean time of one copy over 200, into a bitmap of the same depth. Allocation and release stay
// outside the clock.
double copy_seconds(bench_machine &m)
{
    osd_bitmap *dest = osd_alloc_bitmap(W, H, m.screen->depth);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; i++)
        copybitmap(dest, m.screen, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 200;
    osd_free_bitmap(dest);
    return s;
}

// Needs the artwork to exist already. A frame of 60 us against a copy of 20 us gives a ratio of 3.
void run(benchmark::State &state, bench_machine &m)
{
    const double copy = copy_seconds(m);
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        artwork_draw(artwork_bitmap, m.screen, 0);
        benchmark::ClobberMemory();
        frames++;
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(frames);
    state.counters["ratio"] = each / copy;
    state.counters["copy_us"] = copy * 1e6;
}

void BM_Overlay16(benchmark::State &state)
{
    bench_machine m(16);
    // The row starting with -1 ends the list, as no count is passed.
    static const artwork_element shapes[] = {
        {0, 383, 0, 60, 255, 64, 0, 120},   {0, 383, 50, 150, 0, 200, 255, 80},
        {192, 90, 112, ARTWORK_CIRCLE, 255, 255, 0, 0xFFFF}, {0, 383, 180, 223, 0, 0, 0, 200},
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    overlay_create(shapes, 2 + 1, 32768);   // not start pen 2: the blended path
    run(state, m);
}
BENCHMARK(BM_Overlay16)->Unit(benchmark::kMicrosecond);

// The 16-bit overlay's remap, run after every change of pens.
void BM_OverlayRemap16(benchmark::State &state)
{
    bench_machine m(16);
    static const artwork_element shapes[] = {
        {0, 383, 0, 60, 255, 64, 0, 120},   {0, 383, 50, 150, 0, 200, 255, 80},
        {192, 90, 112, ARTWORK_CIRCLE, 255, 255, 0, 0xFFFF}, {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    overlay_create(shapes, 3, 32768);
    for (auto _ : state)
        artwork_remap();
}
BENCHMARK(BM_OverlayRemap16)->Unit(benchmark::kMicrosecond);

void BM_Backdrop8(benchmark::State &state)
{
    bench_machine m(8);
    // A backdrop made directly from a picture in memory is not offered, so
    // the backdrop record is built like a loaded one: a 64-colour picture.
    artwork_backdrop = new artwork_info{};
    artwork_info *a = artwork_backdrop;
    a->artwork = osd_alloc_bitmap(W, H, 8);
    a->brightness = static_cast<std::uint8_t *>(std::calloc(65536, 1));
    // Blocks of 6 by 7 pixels take the pens 128 to 191, clear of the screen's own 0 to 96.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            a->artwork->line[y][x] = std::uint8_t(128 + (x / 6 + y / 7) % 64);
    // 53 is odd, so the 256 entries are a permutation of 0 to 255: entry 5 gets 265 % 256 = 9. The
    // rest of the table stays zero from calloc.
    for (int i = 0; i < 256; i++)
        a->brightness[i] = std::uint8_t(i * 53 % 256);
    // No create call ran to provide this bitmap, and run passes it to artwork_draw.
    artwork_bitmap = osd_alloc_bitmap(W, H, 8);
    run(state, m);
}
BENCHMARK(BM_Backdrop8)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
