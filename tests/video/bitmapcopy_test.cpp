// Bitmap copies, scrolls, rotate-zoom copies and fills against models in
// game coordinates: a bitmap's game pixel (x, y) is stored where the machine
// orientation puts it.
#include "drawgfx.h"

#include "tilemap.h"
#include "video_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

using namespace video_test;

namespace {

// Remainder that is never negative, for a positive size. The % operator keeps the sign of v, so
// wrap(-13, 48) first gets -13 and returns 35.
int wrap(std::int64_t v, int size)
{
    const std::int64_t m = v % size;
    return int(m < 0 ? m + size : m);
}

// The helpers map through Machine->orientation at the time of the call, so a test calls
// set_machine before it uses them.
class BitmapCopy : public VideoTest {
protected:
    // The fixed seed gives each test the same numbers on every run, so a failing case can be
    // repeated.
    std::mt19937 rng{777};
    std::vector<std::uint32_t> pens = std::vector<std::uint32_t>(64);

    void SetUp() override
    {
        VideoTest::SetUp();
        for (auto &p : pens)
            p = rng();
        // Machine points into the vector. Tests change its elements in place but must not resize
        // it, which could leave this pointer dangling.
        Machine->pens = pens.data();
    }
    void TearDown() override
    {
        // The rotate-zoom test points this at a bitmap local to its loop, which is gone by now;
        // the pointer must not reach the next test.
        priority_bitmap = nullptr;
        VideoTest::TearDown();
    }

    // Source game pixel (x, y).
    static std::uint32_t game_pixel(const osd_bitmap *b, int x, int y)
    {
        // to_screen takes the stored width and height, not the game size, which is the other way
        // round when the orientation swaps the axes.
        const auto [sx, sy] = to_screen(Machine->orientation, b->width, b->height, x, y);
        return get_pixel(b, sx, sy);
    }

    // Calls fn(game x, game y, stored index) for every destination pixel
    // inside the game clip.
    template <typename Fn>
    static void each_dest_pixel(const osd_bitmap *dest, const std::optional<rectangle> &clip, Fn fn)
    {
        // Walks the stored pixels and maps each back to game coordinates, so the index fits a
        // snapshot directly. A clip that reaches past the bitmap needs no trimming, because only
        // existing pixels are visited.
        for (int y = 0; y < dest->height; y++)
            for (int x = 0; x < dest->width; x++) {
                const auto [gx, gy] = to_game(Machine->orientation, dest->width, dest->height, x, y);
                if (!clip || inside(*clip, gx, gy))
                    fn(gx, gy, std::size_t(y) * dest->width + x);
            }
    }
};

// The raw copy modes: what source pixel s does to destination d.
std::optional<std::uint32_t> copy_rule(int mode, std::uint32_t s, std::uint32_t d,
                                       std::uint32_t pen, const std::vector<std::uint32_t> &pens)
{
    // Shift for modes 9 and 10, kept in 0 to 31 so that it is defined for 32-bit values. With pen
    // 2, source 3 over destination 5 gives 5 | 12 = 13.
    const int n = int(pen % 32);
    // An empty result means the destination pixel stays as it is. Modes 0 and 9 give one when the
    // index lies past the pens.
    switch (mode) {
    case 0: if (s < pens.size()) return pens[s]; return std::nullopt;
    case 1: return s;
    case 3: if (s == pen) return std::nullopt; return s;
    case 9: {
        const std::uint32_t i = d | s << n;
        if (i < pens.size()) return pens[i];
        return std::nullopt;
    }
    case 10: return d | s << n;
    }
    // Modes 2 and 6 have no rule here; the caller must turn them into mode 3 first.
    ADD_FAILURE() << mode;
    return std::nullopt;
}

} // namespace

TEST_F(BitmapCopy, CopyMatchesTheModel)
{
    // With core set, the case goes straight to copybitmap_core, where mode 0 looks pixels up in
    // the pens; through copybitmap mode 0 copies them raw.
    struct Entry { bool core; int mode; } entries[] = {
        {false, 0}, {false, 1}, {false, 2}, {false, 3}, {false, 6}, {false, 9}, {false, 10}, {true, 0},
    };
    int n = 0;
    for (int depth : {8, 16, 32})
        for (const auto &e : entries)
            for (int flips = 0; flips < 4; flips++)
                for (int o = 0; o < 8; o++)
                    for (int place = 0; place < 4; place++, n++) {
                        set_machine(depth, o);
                        // Neither bitmap is square, so mixing up width and height shows in the
                        // swapped orientations.
                        auto src = make_bitmap(20, 14, depth);
                        auto dest = make_bitmap(40, 36, depth);
                        // Pen indexes partly past the 64 pens; few values where pens are compared.
                        const bool indexes = e.mode == 9 || (e.core && e.mode == 0);
                        // Mode 9 shifts the source by 2 and ORs it with a destination of at most
                        // 15: source 15 gives at most 60 | 15 = 63, the last pen, while 16 gives
                        // 64 or more and must draw nothing.
                        fill_random(src.get(), rng, e.mode == 9 ? 20 : indexes ? 80 : n % 2 ? depth_mask(depth) : 7);
                        fill_random(dest.get(), rng, indexes ? 15 : depth_mask(depth));
                        guard_border(dest.get());
                        // Modes 9 and 10 use this as their shift. The others take the value of a
                        // real source pixel, so at least one pixel is transparent where pens are
                        // compared.
                        std::uint32_t tc = e.mode == 9 || e.mode == 10 ? 2 : get_pixel(src.get(), 3, 3);
                        // Mode 6 compares with pens[tc] and not with tc. The random pen would
                        // hardly ever match a source pixel, so it is set to one that exists.
                        if (e.mode == 6) {
                            tc = 17;
                            pens[tc] = get_pixel(src.get(), 4, 4);
                        }
                        // Plain variables, because the lambda below uses them and before C++20 a
                        // lambda cannot capture structured bindings.
                        int gw, gh;
                        std::tie(gw, gh) = game_size(o, src.get());
                        const auto [dw, dh] = game_size(o, dest.get());
                        int sx = 3, sy = 5;
                        std::optional<rectangle> clip;
                        // Cuts five columns off the left of the picture and two rows off its top.
                        if (place == 1) { sx = -5; sy = -2; }
                        // Leaves only seven columns and three rows of the picture on the
                        // destination.
                        if (place == 2) { sx = dw - 7; sy = dh - 3; }
                        // Clip bounds are inclusive: this cuts two columns from the left, three
                        // from the right, one row from the top and two from the bottom.
                        if (place == 3) clip = rectangle{sx + 2, sx + gw - 4, sy + 1, sy + gh - 3};
                        const bool flipx = flips & 1, flipy = flips & 2;

                        // Taken before the copy, so pixels no rule touches must keep their old
                        // value, and modes 9 and 10 find the old destination here.
                        auto want = snapshot(dest.get());
                        // The public modes as raw ones.
                        int mode = e.mode;
                        std::uint32_t pen = tc & depth_mask(depth);
                        if (!e.core && mode == 0) mode = 1;
                        if (!e.core && (mode == 2 || mode == 6)) {
                            if (mode == 6) pen = pens[tc];
                            mode = 3;
                        }
                        each_dest_pixel(dest.get(), clip, [&](int x, int y, std::size_t i) {
                            int u = x - sx, v = y - sy;
                            if (u < 0 || v < 0 || u >= gw || v >= gh)
                                return;
                            // Flips mirror the source position after the bounds test, so the
                            // picture keeps its place: with gw 20, column 0 reads column 19.
                            if (flipx) u = gw - 1 - u;
                            if (flipy) v = gh - 1 - v;
                            // Only mode 3 compares with a pen; the others get tc, which modes 9
                            // and 10 need as the shift.
                            const auto out = copy_rule(mode, game_pixel(src.get(), u, v), want[i],
                                                       mode == 3 ? pen : tc, pens);
                            if (out)
                                want[i] = *out & depth_mask(depth);
                        });
                        SCOPED_TRACE(testing::Message() << "depth " << depth << " mode " << e.mode << " core "
                                                        << e.core << " flips " << flips << " o " << o << " place " << place);
                        const rectangle *c = clip ? &*clip : nullptr;
                        if (e.core)
                            copybitmap_core(dest.get(), src.get(), flipx, flipy, sx, sy, c, e.mode, tc);
                        else
                            copybitmap(dest.get(), src.get(), flipx, flipy, sx, sy, c, e.mode, tc);
                        // ASSERT ends the test at the first bad case; otherwise one fault could be
                        // reported for up to 3072 combinations.
                        ASSERT_TRUE(border_intact(dest.get()));
                        ASSERT_EQ(snapshot(dest.get()), want);
                    }
}

TEST_F(BitmapCopy, PenZeroCopiesEveryOtherPixelAndBadModesCopyNothing)
{
    set_machine(16, 0);
    auto src = make_bitmap(8, 8, 16);
    auto dest = make_bitmap(8, 8, 16);
    // Small values make pen 0 frequent and can't be mistaken for the 0x4444 already in the
    // destination.
    fill_random(src.get(), rng, 3);
    fillbitmap(dest.get(), 0x4444, nullptr);
    copybitmap(dest.get(), src.get(), 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            const std::uint32_t s = get_pixel(src.get(), x, y);
            EXPECT_EQ(get_pixel(dest.get(), x, y), s ? s : 0x4444u);
        }
    // The picture after the valid copy is the reference: none of the calls below may change a
    // pixel.
    const auto before = snapshot(dest.get());
    for (int mode : {4, 5, 7, 8, 11, 12, 13, -1})
        copybitmap(dest.get(), src.get(), 0, 0, 0, 0, nullptr, mode, 0);
    // Mode 3, which copybitmap accepts, draws nothing here. The steps are one source pixel each,
    // so an accepted mode would have copied the picture.
    copyrozbitmap(dest.get(), src.get(), 0, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, 3, 0, 0);
    EXPECT_EQ(snapshot(dest.get()), before);
}

TEST_F(BitmapCopy, ScrollMatchesTheModel)
{
    // rows holds horizontal shifts for equal bands of source rows, cols vertical shifts for equal
    // bands of source columns. Shifts may be negative or larger than the source.
    struct Case { std::vector<int> rows, cols; } cases[] = {
        {{}, {}},
        {{}, {-8}},
        {{}, {5, 5, 5, 5, -3, -3, 40, 0}},
        {{7, 7, -20, 100, 3, 3, 3, 3, 0, 1, 2, 3}, {}},
        {{-13}, {29}},
        {{11}, {2, 2, -9, 70, 70, 1, 0, 0}},
        {{-4, -4, 9, 9, 30, 31}, {-6}},
        {{1, 2}, {3, 4}},   // several of both: nothing
    };
    int n = 0;
    for (const auto &c : cases)
        for (int depth : {8, 16})
            for (int o = 0; o < 8; o++)
                for (int clipped = 0; clipped < 2; clipped++, n++) {
                    set_machine(depth, o);
                    auto src = make_bitmap(64, 48, depth);
                    auto dest = make_bitmap(40, 36, depth);
                    fill_random(src.get(), rng, 7);
                    fill_random(dest.get(), rng, depth_mask(depth));
                    guard_border(dest.get());
                    int sw, sh;
                    std::tie(sw, sh) = game_size(o, src.get());
                    std::optional<rectangle> clip;
                    if (clipped)
                        clip = rectangle{3, 29, 2, 27};
                    // Every third case copies all pixels; the others leave out pen 0.
                    const int mode = n % 3 ? TRANSPARENCY_PEN : TRANSPARENCY_NONE;
                    const int rows = int(c.rows.size()), cols = int(c.cols.size());
                    auto want = snapshot(dest.get());
                    each_dest_pixel(dest.get(), clip, [&](int x, int y, std::size_t i) {
                        int u, v;
                        if (rows == 0 && cols == 0) {
                            u = x; v = y;
                        } else if (rows == 0) {
                            // The band width is rounded down, so columns left over at the right
                            // edge belong to no band and are not drawn.
                            const int col = x / (sw / cols);
                            if (col >= cols) return;
                            // A positive shift moves the picture down. With shift -8 and height
                            // 48, row 0 becomes 0 - 40, which wraps to source row 8.
                            u = x; v = wrap(y - std::int64_t(wrap(c.cols[col], sh)), sh);
                        } else if (cols == 0) {
                            // The same for rows: 12 bands on a height of 64 are 5 high and cover
                            // 60 rows, so rows 60 to 63 have no band.
                            const int row = y / (sh / rows);
                            if (row >= rows) return;
                            v = y; u = wrap(x - std::int64_t(wrap(c.rows[row], sw)), sw);
                        } else if (rows == 1) {
                            // The single row shift comes first, and the band is then chosen by the
                            // source column, not the screen column. With shift 11 and width 64, x
                            // = 0 reads column 53, which is band 6 of 8; choosing by x would take
                            // band 0.
                            u = wrap(x - c.rows[0], sw);
                            const int col = u / (sw / cols);
                            if (col >= cols) return;
                            v = wrap(y - c.cols[col], sh);
                        } else if (cols == 1) {
                            // The mirror case: the single column shift comes first. With shift -6
                            // and height 48, y = 10 reads row 16 and so takes band 2 of 6, not
                            // band 1.
                            v = wrap(y - c.cols[0], sh);
                            const int row = v / (sh / rows);
                            if (row >= rows) return;
                            u = wrap(x - c.rows[row], sw);
                        } else {
                            // Several shifts in both directions are not drawn at all, so the
                            // expected picture stays the old destination.
                            return;
                        }
                        if (u >= sw || v >= sh)
                            return;
                        const std::uint32_t s = game_pixel(src.get(), u, v);
                        if (mode == TRANSPARENCY_NONE || s != 0)
                            want[i] = s;
                    });
                    SCOPED_TRACE(testing::Message() << "case " << &c - cases << " depth " << depth << " o " << o
                                                    << " clipped " << clipped);
                    // data() of an empty vector may be null, so with a count of 0 the shifts must
                    // not be read.
                    copyscrollbitmap(dest.get(), src.get(), rows, c.rows.data(), cols, c.cols.data(),
                                     clip ? &*clip : nullptr, mode, 0);
                    ASSERT_TRUE(border_intact(dest.get()));
                    ASSERT_EQ(snapshot(dest.get()), want);
                }
}

TEST_F(BitmapCopy, RotateZoomMatchesTheModel)
{
    // Steps through the source in 16.16 fixed point: xx and xy for each destination column, yx and
    // yy for each row. 0x10000 is one source pixel; 0x8000 shows every pixel twice, and a negative
    // xx mirrors.
    struct Incs { std::int32_t xx, xy, yx, yy; } incs[] = {
        {0x10000, 0, 0, 0x10000},
        {0x8000, 0, 0, 0x18000},
        {-0x10000, 0, 0, 0x10000},
        {0xddb3, 0x8000, -0x8000, 0xddb3},   // 30 degrees
        {0x3000, -0x15000, 0x12345, 0x7000},
    };
    // 0x80000 is source pixel 8. The last pair starts just under half a pixel and just below -1,
    // where rounding matters.
    const std::int32_t starts[][2] = {{0, 0}, {0x80000, 0}, {-0x31234, 0x5c000}, {0x7fff, -0x10001}};
    int n = 0;
    for (const auto &inc : incs)
        for (const auto &start : starts)
            for (int depth : {8, 16, 32})
                for (int wrap_around = 0; wrap_around < 2; wrap_around++, n++) {
                    // The orientation changes from case to case instead of multiplying the 120
                    // combinations by eight.
                    const int o = n % 8;
                    set_machine(depth, o);
                    // Both sides are powers of two, which the masks in the wrapping branch below
                    // rely on.
                    auto src = make_bitmap(32, 16, depth);
                    auto dest = make_bitmap(40, 36, depth);
                    // Same size as the destination, so one index serves both expected pictures.
                    auto pri = make_bitmap(40, 36, 8);
                    priority_bitmap = pri.get();
                    fill_random(src.get(), rng, 9);
                    fill_random(dest.get(), rng, depth_mask(depth));
                    fill_random(pri.get(), rng, 31);
                    guard_border(dest.get());
                    guard_border(pri.get());
                    int gw, gh;
                    std::tie(gw, gh) = game_size(o, src.get());
                    std::optional<rectangle> clip;
                    if (n % 3 == 1)
                        clip = rectangle{2, 30, 5, 33};
                    const int mode = n % 4 == 0 ? TRANSPARENCY_NONE : n % 4 == 1 ? TRANSPARENCY_COLOR : TRANSPARENCY_PEN;
                    // TRANSPARENCY_COLOR gets a pen index, and pens[33] = 6 makes source value 6
                    // transparent; TRANSPARENCY_PEN compares with 4 directly. Both values are
                    // within the source's range.
                    const std::uint32_t tc = mode == TRANSPARENCY_COLOR ? 33 : 4;
                    pens[33] = 6;
                    // Without transparency the pen is a value that no source pixel has, so every
                    // pixel is drawn.
                    const std::uint32_t pen = mode == TRANSPARENCY_NONE ? ~0u : mode == TRANSPARENCY_COLOR ? 6 : 4;
                    const std::uint32_t priority = n % 2 ? 0x21 : 0;
                    auto want = snapshot(dest.get());
                    auto want_pri = snapshot(pri.get());
                    each_dest_pixel(dest.get(), clip, [&](int x, int y, std::size_t i) {
                        // Game coordinates count from the bitmap's corner, so a clip does not move
                        // the picture. With start 0x80000 and xx 0x8000, x = 3 gives 0x98000,
                        // source column 9.
                        const std::int64_t cx = start[0] + std::int64_t(x) * inc.xx + std::int64_t(y) * inc.yx;
                        const std::int64_t cy = start[1] + std::int64_t(x) * inc.xy + std::int64_t(y) * inc.yy;
                        // The shift rounds down, also below zero: -0x10001 becomes -2, where a
                        // division would give -1.
                        std::int64_t u = cx >> 16, v = cy >> 16;
                        if (wrap_around) {
                            // The mask wraps negative positions as well: -2 & 31 is 30.
                            u &= gw - 1;
                            v &= gh - 1;
                        } else if (u < 0 || v < 0 || u >= gw || v >= gh) {
                            return;
                        }
                        const std::uint32_t s = game_pixel(src.get(), int(u), int(v));
                        if (s == pen)
                            return;
                        want[i] = s;
                        // Priority bits are ORed in only where a pixel was drawn; transparent and
                        // outside pixels leave the priority bitmap as it was.
                        if (priority)
                            want_pri[i] |= priority;
                    });
                    SCOPED_TRACE(testing::Message() << "inc " << &inc - incs << " start " << &start - starts
                                                    << " depth " << depth << " wrap " << wrap_around << " o " << o);
                    copyrozbitmap(dest.get(), src.get(), start[0], start[1], inc.xx, inc.xy, inc.yx, inc.yy,
                                  wrap_around, clip ? &*clip : nullptr, mode, tc, priority);
                    ASSERT_TRUE(border_intact(dest.get()));
                    ASSERT_TRUE(border_intact(pri.get()));
                    ASSERT_EQ(snapshot(dest.get()), want);
                    ASSERT_EQ(snapshot(pri.get()), want_pri);
                }
}

TEST_F(BitmapCopy, RotateZoomWrapsAroundTheSource)
{
    // Start (8, 0) on a 256-wide source: destination column 0 shows source column 8.
    set_machine(8, 0);
    auto src = make_bitmap(256, 16, 8);
    auto dest = make_bitmap(300, 16, 8);
    // Each column of row 0 holds its own number, so a pixel read back tells which source column it
    // came from.
    for (int x = 0; x < 256; x++)
        set_pixel(src.get(), x, 0, std::uint32_t(x));
    copyrozbitmap(dest.get(), src.get(), 0x80000, 0, 0x10000, 0, 0, 0x10000, 1, nullptr,
                  TRANSPARENCY_NONE, 0, 0);
    EXPECT_EQ(get_pixel(dest.get(), 0, 0), 8u);
    // Column 247 reads 247 + 8 = 255, the last source column; the next one wraps to 0.
    EXPECT_EQ(get_pixel(dest.get(), 247, 0), 255u);
    EXPECT_EQ(get_pixel(dest.get(), 248, 0), 0u);   // mode 0 writes pixel 0 too
}

TEST_F(BitmapCopy, FillCoversTheGameClip)
{
    // The clips are none, one past the bottom, one past the left and bottom, and an empty one: no
    // column is both at least 9 and at most 3, so nothing may be filled.
    for (int depth : {8, 15, 16, 32})
        for (int o = 0; o < 8; o++)
            for (const std::optional<rectangle> &clip :
                 {std::optional<rectangle>{}, std::optional<rectangle>{rectangle{0, 9, 0, 99}},
                  std::optional<rectangle>{rectangle{-5, 12, 20, 200}}, std::optional<rectangle>{rectangle{9, 3, 0, 5}}}) {
                set_machine(depth, o);
                auto b = make_bitmap(30, 26, depth);
                guard_border(b.get());
                // Outside depth 16 the pen is a full 32-bit value and must be cut to the depth: at
                // 8 bits 0x89abcdef fills with 0xef.
                const std::uint32_t pen = depth == 16 ? 0x1212 : 0x89abcdefu;
                auto want = snapshot(b.get());
                each_dest_pixel(b.get(), clip, [&](int, int, std::size_t i) { want[i] = pen & depth_mask(depth); });
                fillbitmap(b.get(), pen, clip ? &*clip : nullptr);
                ASSERT_TRUE(border_intact(b.get()));
                ASSERT_EQ(snapshot(b.get()), want) << depth << " " << o;
            }
    // Flip x: game columns 0-9 are the rightmost ten.
    set_machine(8, ORIENTATION_FLIP_X);
    // A case worked out by hand, free of the mapping helpers: game column 0 is stored at 29 and
    // column 9 at 20. The zeros expected elsewhere rely on a new bitmap starting at 0.
    auto b = make_bitmap(30, 4, 8);
    const rectangle clip{0, 9, 0, 3};
    fillbitmap(b.get(), 1, &clip);
    for (int x = 0; x < 30; x++)
        EXPECT_EQ(get_pixel(b.get(), x, 2), x >= 20 ? 1u : 0u) << x;
}
