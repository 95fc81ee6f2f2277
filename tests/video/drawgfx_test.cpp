// drawgfx and its relatives against a per-pixel model of the drawing rules,
// worked out in game coordinates: game pixel (sx + u, sy + v) shows the
// element's pixel (u, v), mirrored by the flips; the machine orientation only
// decides where a game pixel is stored.
#include "drawgfx.h"

#include "alpha.h"
#include "cpuexec.h"
#include "palette.h"
#include "tilemap.h"
#include "video_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

using namespace video_test;

namespace {

// A hand-built set of three elements: 0 random, 1 all pixel 0, 2 without 0.
struct element_set {
    // Holds raw pointers into the two vectors below. Returning a set by value keeps them valid,
    // because a moved vector hands over its heap buffer; a copied set would still point at the
    // buffers of its source.
    gfx_element gfx{};
    std::vector<std::uint8_t> pixels;
    // One word per element: bit v is set when pixel value v occurs in it. Only values 0 to 31 can
    // be recorded.
    std::vector<std::uint32_t> pens_used;

    // pens must be at least 2, because element 2 takes its values modulo pens - 1. The colour
    // table is borrowed, so it has to outlive the set.
    element_set(int w, int h, int flags, int pens, const std::uint32_t *colortable,
                unsigned colors, std::mt19937 &rng)
    {
        const bool packed = flags & GFX_PACKED;
        gfx.width = w;
        gfx.height = h;
        gfx.flags = flags;
        gfx.element_count = 3;
        gfx.pens_per_color = pens;
        // Two pixels share a byte when packed, so w must be even there: width 6 gives a stride of
        // 3 bytes, while width 5 would leave the last column without storage.
        gfx.row_stride = packed ? w / 2 : w;
        gfx.element_stride = gfx.row_stride * h;
        gfx.colortable = const_cast<std::uint32_t *>(colortable);
        gfx.total_colors = colors;
        pixels.assign(std::size_t(gfx.element_stride) * 3, 0);
        pens_used.assign(3, 0);
        gfx.pixels = pixels.data();
        // A usage mask has 32 bits, so a set with more pens passes no masks at all; the 256-pen
        // ramp set below gets a null pointer here.
        gfx.pens_used = pens <= 32 ? pens_used.data() : nullptr;
        for (unsigned n = 0; n < 3; n++)
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    // With 16 pens element 2 gets values 1 to 15 and element 0 gets 0 to 15.
                    // Element 1 draws nothing from the generator.
                    unsigned v = n == 1 ? 0 : n == 2 ? 1 + rng() % (pens - 1) : rng() % pens;
                    set(n, x, y, v);
                    // The guard is needed because shifting a 32-bit word by 32 or more is
                    // undefined.
                    pens_used[n] |= v < 32 ? 1u << v : 0;
                }
    }

    // Writes pixels only and leaves pens_used as it was, so a test that changes which values an
    // element holds must update the mask itself. v has to fit in 4 bits for a packed set.
    void set(unsigned n, int x, int y, unsigned v)
    {
        // Packed rows keep even columns in the low nibble and odd ones in the high nibble, and the
        // neighbour survives a write: storing 0xa at x 3 turns byte 1 from 0x25 into 0xa5.
        std::uint8_t *row = pixels.data() + n * gfx.element_stride + y * gfx.row_stride;
        if (gfx.flags & GFX_PACKED)
            row[x / 2] = std::uint8_t(x % 2 ? (row[x / 2] & 0x0f) | v << 4 : (row[x / 2] & 0xf0) | v);
        else
            row[x] = std::uint8_t(v);
    }

    // The inverse of set, in the element's stored coordinates. A caller that wants a transposed
    // view has to exchange x and y itself.
    unsigned get(unsigned n, int x, int y) const
    {
        const std::uint8_t *row = pixels.data() + n * gfx.element_stride + y * gfx.row_stride;
        // For x 3 this is byte 1 shifted right by 4, the high nibble; for x 2 the shift is 0.
        if (gfx.flags & GFX_PACKED)
            return (row[x / 2] >> (x % 2 * 4)) & 0x0f;
        return row[x];
    }
};

// Pen p for pixel value p.
std::vector<std::uint32_t> identity_colors()
{
    // With this table and colour 0 a drawn pixel holds the element's own pixel value, so a test
    // can read off which source pixel landed where.
    std::vector<std::uint32_t> colors(256);
    for (unsigned i = 0; i < 256; i++)
        colors[i] = i;
    return colors;
}

// A 16x16 set of 256 pens whose element 0 holds (first + x + 16 y) % 256 at (x, y).
element_set ramp_set(const std::vector<std::uint32_t> &colors, unsigned first)
{
    // The seed hardly matters: it fills elements 0 and 2, and element 0 is overwritten below.
    std::mt19937 rng(1);
    // The set has a single colour and points into the caller's vector, which must stay alive and
    // unresized as long as the set is used.
    element_set set(16, 16, 0, 256, colors.data(), 1, rng);
    // With first = 1 only the last pixel is 0: (1 + 15 + 240) % 256. Row 0 then holds 1 to 16, and
    // column 0 holds 1, 17 and so on up to 241.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            set.set(0, x, y, (first + unsigned(x) + 16 * unsigned(y)) % 256);
    return set;
}

// Everything one draw call is given.
struct draw_call {
    int mode;
    // Both may exceed the set's counts. The code wraps around the element count, and the colour
    // wraps around the colour count except in the raw modes, where it is added to the pixel value.
    unsigned code, color;
    bool flipx, flipy;
    int sx, sy;
    // In game coordinates with inclusive bounds; when empty, the draw functions are given a null
    // clip.
    std::optional<rectangle> clip;
    std::uint32_t transparent_color;
    // Selects the entry point used by call(). plain is the zero value, so a value-initialised
    // draw_call is a plain draw.
    enum { plain, priority, priority_overwrite } form;
    // Bit v hides the pixel where the priority bitmap holds v; ignored by the plain form.
    std::uint32_t priority_mask;
};

// Adds a source and a destination table entry for each of three channels, 8 bits wide at depth 32
// and 5 bits at the other depths. Bits above the third channel come out 0: bit 15 at depth 16,
// bits 24 to 31 at depth 32.
std::uint32_t blend(std::uint32_t s, std::uint32_t d, int depth)
{
    const int bits = depth == 32 ? 8 : 5;
    const std::uint32_t m = (1u << bits) - 1;
    std::uint32_t out = 0;
    for (int i = 0; i < 3; i++) {
        const int sh = i * bits;
        // The outer mask keeps a sum from spilling into the next channel.
        out |= ((alpha_source_row[(s >> sh) & m] + alpha_dest_row[(d >> sh) & m]) & m) << sh;
    }
    return out;
}

// The priority rule for a visible pixel: drawn where bit v of the mask is
// clear, v the pixel's priority value, which becomes 31 either way.
bool priority_lets_through(std::uint32_t mask, std::uint32_t &priority)
{
    // With mask 0x80000000 only the value 31 hides. That is the value written below, so a pixel
    // covered once stays closed to later draws with the same mask.
    const bool hidden = mask >> (priority % 32) & 1;
    // Written for hidden pixels too, so this must be called only after the transparency test: a
    // transparent pixel has to leave its priority byte alone.
    priority = 31;
    return !hidden;
}

// These modes store the pixel value plus the colour without a palette lookup, so the model must
// not reduce their colour modulo the colour count.
bool raw_mode(int mode) { return mode == 1 || mode == 3 || mode == 5 || mode == 8 || mode == 10; }

// Owns the tables that the machine and the drawing globals point at during a test. check() runs
// the model on snapshots taken before the draw, lets call() draw on the real bitmaps, then
// compares the two.
class Drawgfx : public VideoTest {
protected:
    // The fixed seed makes a failure repeatable: each test gets a fresh fixture and so starts from
    // the same sequence.
    std::mt19937 rng{12345};
    std::vector<std::uint32_t> remapped = std::vector<std::uint32_t>(1024);
    // Parallel to remapped: mode 6 looks up its transparent colour here at the index the palette
    // entry has there.
    std::vector<std::uint16_t> game_colors = std::vector<std::uint16_t>(1024);
    std::vector<std::uint16_t> shadow = std::vector<std::uint16_t>(65536);
    std::vector<std::uint32_t> machine_pens = std::vector<std::uint32_t>(64);
    // Must have the size of the destination, since the model uses one index for both. check()
    // needs it for plain draws too, to see that they leave it unchanged.
    bitmap_ptr pri_map;

    void SetUp() override
    {
        VideoTest::SetUp();
        for (auto &p : remapped)
            p = rng();
        // Only eight different colours, so a transparent colour of 0 to 7 in mode 6 hides roughly
        // one pixel in eight.
        for (auto &c : game_colors)
            c = std::uint16_t(rng() % 8);
        // No entry equals its own index, even in the low 8 or 15 bits alone, because the
        // difference 6i + 3 is odd. A shadow that was not applied therefore shows at these depths
        // too. Large values wrap: entry 10000 is 70003 - 65536 = 4467.
        for (std::size_t i = 0; i < shadow.size(); i++)
            shadow[i] = std::uint16_t(i * 7 + 3);
        for (auto &p : machine_pens)
            p = rng();
        // Value 1 draws the source, 2 shadows the destination, and 0 leaves the destination alone
        // just as 3 does.
        for (auto &m : pen_draw_mode_table)
            m = std::uint8_t(rng() % 4);   // 3: draws nothing
        // The globals take addresses inside the fixture's vectors, so these must not be resized
        // while a test runs.
        Machine->remapped_colortable = remapped.data();
        Machine->game_colortable = game_colors.data();
        Machine->pens = machine_pens.data();
        shadow_table = shadow.data();
        build_alpha_tables();
        alpha_active = 1;
        // Rows other than 256 and 0 make blending visible; their sums stay in range.
        alpha_source_row = alpha_rows[160];
        // 160 + 96 = 256, so the two weights together make up one full weight.
        alpha_dest_row = alpha_rows[96];
    }

    void TearDown() override
    {
        // These globals outlive the fixture, while the vector and the bitmap behind them are
        // destroyed with it.
        shadow_table = nullptr;
        priority_bitmap = nullptr;
        alpha_active = 0;
        build_alpha_tables();
        // The table is global as well; zeros keep the random modes from reaching later tests.
        std::fill(std::begin(pen_draw_mode_table), std::end(pen_draw_mode_table), 0);
        VideoTest::TearDown();
    }

    void call(osd_bitmap *dest, const gfx_element *gfx, const draw_call &c)
    {
        // The pointer refers into c, so it is valid for the duration of the draw.
        const rectangle *clip = c.clip ? &*c.clip : nullptr;
        switch (c.form) {
        case draw_call::plain:
            drawgfx(dest, gfx, c.code, c.color, c.flipx, c.flipy, c.sx, c.sy, clip, c.mode,
                    c.transparent_color);
            break;
        case draw_call::priority:
            pdrawgfx(dest, gfx, c.code, c.color, c.flipx, c.flipy, c.sx, c.sy, clip, c.mode,
                     c.transparent_color, c.priority_mask);
            break;
        case draw_call::priority_overwrite:
            pdrawgfx_overwrite(dest, gfx, c.code, c.color, c.flipx, c.flipy, c.sx, c.sy, clip,
                               c.mode, c.transparent_color, c.priority_mask);
            break;
        }
    }

    // What one source pixel does to destination d and priority byte pri, by
    // the mode table; false when the pixel is transparent.
    bool apply_rule(int mode, unsigned s, const gfx_element &gfx, unsigned color,
                    std::uint32_t tc, int depth, std::uint32_t &d)
    {
        const std::uint32_t *pal = gfx.colortable + color * gfx.pens_per_color;
        // Not cut to the depth here; the callers apply the depth mask. Pixel 5 with colour 0x1234
        // gives 0x1239, stored as 0x39 at depth 8.
        const std::uint32_t raw = s + color;
        // A destination value beyond the table is left unshadowed. This matters at depth 32, where
        // most random pixels exceed 65535.
        const std::size_t shadow_entries = depth == 8 ? 256 : 65536;
        switch (mode) {
        case 0: d = pal[s]; return true;
        case 1: d = raw; return true;
        // Modes 2 and 3 compare the whole transparent value with the pixel, so a value above the
        // largest pen hides nothing.
        case 2: if (s == tc) return false; d = pal[s]; return true;
        case 3: if (s == tc) return false; d = raw; return true;
        // Here the transparent value is a bit mask over pixel values modulo 32; with 0x88, values
        // 3 and 7 are hidden.
        case 4: if (tc >> (s % 32) & 1) return false; d = pal[s]; return true;
        case 5: if (tc >> (s % 32) & 1) return false; d = raw; return true;
        case 6:
            // The palette's offset in remapped selects the entry in the parallel table: colour
            // table offset 5, colour 2 of 32 pens and pixel 3 give index 5 + 64 + 3 = 72. This
            // works only for sets whose colour table lies inside remapped.
            if (game_colors[(pal - remapped.data()) + s] == tc) return false;
            d = pal[s];
            return true;
        case 7: case 8:
            if (s == tc) return false;
            // Whatever the table says, the pixel counts as visible from here on, so it still marks
            // the priority bitmap even if the destination keeps its value.
            if (pen_draw_mode_table[s] == 1)
                d = mode == 7 ? pal[s] : raw;
            else if (pen_draw_mode_table[s] == 2 && d < shadow_entries)
                d = shadow[d];
            return true;
        // Ors into what is already there, so bits of the destination are kept.
        case 10: if (s == tc) return false; d = d | raw; return true;
        case 11:
            // The low byte is the hidden pen and the next byte the blended one: 0x0703 hides pen
            // 3, blends pen 7 and draws the others solid. If both bytes are equal, hiding wins.
            if (s == (tc & 0xff)) return false;
            d = s == ((tc >> 8) & 0xff) ? blend(pal[s], d, depth) : pal[s];
            return true;
        case 12: if (s == (tc & 0xff)) return false; d = blend(pal[s], d, depth); return true;
        }
        // Reached only by a mode without a rule, so extending the mode list without extending this
        // switch fails loudly.
        ADD_FAILURE() << "no rule for mode " << mode;
        return false;
    }

    // The expected bitmap and priority bitmap after a 1:1 draw.
    void model(osd_bitmap *dest, const element_set &set, const draw_call &c,
               std::vector<std::uint32_t> &pixels, std::vector<std::uint32_t> &priorities)
    {
        // The loops below run over stored pixels and ask which game pixel each one shows.
        // Clipping, placement and flips can then all be done in game coordinates, whatever the
        // orientation.
        const gfx_element &gfx = set.gfx;
        const int o = Machine->orientation;
        const int depth = dest->depth;
        int mode = c.mode;
        std::uint32_t tc = c.transparent_color;
        // Code 4 draws element 1 of the three.
        const unsigned code = c.code % gfx.element_count;
        const unsigned color = raw_mode(mode) ? c.color : c.color % gfx.total_colors;
        // Without blending, mode 12 becomes an ordinary transparent-pen draw with the low byte as
        // its pen.
        if (!alpha_active && mode == 12) {
            mode = 2;
            tc &= 0xff;
        } else if (!alpha_active && mode == 11) {
            // Mode 11 alternates by frame: on odd frames both pens are hidden, on even frames only
            // the first, so the would-be blended pen is drawn solid every other frame.
            if (cpu_get_current_frame() & 1) {
                mode = 4;
                // 0x0703 becomes the mask 1 << 3 | 1 << 7 = 0x88.
                tc = 1u << (tc & 31) | 1u << ((tc >> 8) & 31);
            } else {
                mode = 2;
                tc &= 0xff;
            }
        }
        // Blending draws nothing at depth 8. The test has to follow the fallback above, which may
        // have turned the mode into one that does draw there.
        if (depth == 8 && (mode == 11 || mode == 12))
            return;
        // Swapped sets and swapped machines each transpose the element once.
        const bool transposed = ((o & ORIENTATION_SWAP_XY) != 0) != ((gfx.flags & GFX_SWAP_XY) != 0);
        // A 5x10 element that is transposed covers 10x5 game pixels.
        const int gw = transposed ? gfx.height : gfx.width;
        const int gh = transposed ? gfx.width : gfx.height;
        const bool with_pri = c.form != draw_call::plain;
        // The priority form behaves as if bit 31 were set in every mask, so pixels already marked
        // 31 stay hidden. The overwrite form takes the mask as given and can draw over them.
        const std::uint32_t mask = c.form == draw_call::priority ? c.priority_mask | 0x80000000u
                                                                 : c.priority_mask;
        for (int y = 0; y < dest->height; y++)
            for (int x = 0; x < dest->width; x++) {
                const auto [gx, gy] = to_game(o, dest->width, dest->height, x, y);
                if (c.clip && !inside(*c.clip, gx, gy))
                    continue;
                int u = gx - c.sx, v = gy - c.sy;
                if (u < 0 || v < 0 || u >= gw || v >= gh)
                    continue;
                // Mirroring uses the size seen in the game and comes before the axes are exchanged
                // for the lookup; the other order would mirror a transposed element along the
                // wrong axis.
                if (c.flipx)
                    u = gw - 1 - u;
                if (c.flipy)
                    v = gh - 1 - v;
                const unsigned s = transposed ? set.get(code, v, u) : set.get(code, u, v);
                const std::size_t i = std::size_t(y) * dest->width + x;
                // Starts from the current destination value, which the shadow, or and blend rules
                // need as input.
                std::uint32_t d = pixels[i];
                // Transparency is decided before priority, so a transparent pixel changes neither
                // bitmap.
                if (!apply_rule(mode, s, gfx, color, tc, depth, d))
                    continue;
                if (with_pri && !priority_lets_through(mask, priorities[i]))
                    continue;
                pixels[i] = d & depth_mask(depth);
            }
    }

    // Draws and compares the whole visible area and the borders of both bitmaps.
    void check(osd_bitmap *dest, const element_set &set, const draw_call &c)
    {
        // Random contents make a stray write or a wrong destination read visible. pri_map must
        // already exist here.
        fill_random(dest, rng, depth_mask(dest->depth));
        guard_border(dest);
        // Priority values stay within 0 to 31, one for each bit of the mask.
        fill_random(pri_map.get(), rng, 31);
        guard_border(pri_map.get());
        // Taken after the fill and before the draw, so the model starts from what the drawing code
        // will see.
        auto pixels = snapshot(dest);
        auto priorities = snapshot(pri_map.get());
        model(dest, set, c, pixels, priorities);
        call(dest, &set.gfx, c);
        ASSERT_TRUE(border_intact(dest));
        ASSERT_TRUE(border_intact(pri_map.get()));
        const auto got = snapshot(dest);
        // Compared one by one so that a failure names its coordinates. ASSERT returns from check()
        // only; a caller that loops must look at HasFatalFailure() itself.
        for (std::size_t i = 0; i < got.size(); i++)
            ASSERT_EQ(got[i], pixels[i]) << "pixel " << i % dest->width << "," << i / dest->width;
        // Compared for plain draws as well: the model leaves the copy untouched then, so a write
        // to the priority bitmap fails.
        const auto got_pri = snapshot(pri_map.get());
        for (std::size_t i = 0; i < got_pri.size(); i++)
            ASSERT_EQ(got_pri[i], priorities[i]) << "priority " << i % dest->width << "," << i / dest->width;
    }

    std::uint32_t transparent_for(int mode, int pens)
    {
        switch (mode) {
        // Bit 0 is set each time, so pixel value 0 is hidden and element 1 disappears completely.
        case 4: case 5: return rng() | 1;
        case 6: return rng() % 8;
        // Both pens lie below the pen count, so each can occur in the element.
        case 11: return (rng() % pens) | (rng() % pens) << 8;
        // Gives pen 0 at least a third of the time, the case that hides all of element 1 and
        // nothing of element 2.
        default: return rng() % 3 ? rng() % pens : 0;
        }
    }
};

// Mode 9 is absent because it is unsupported; MissingTablesAndCountsDrawNothing checks that it
// draws nothing.
constexpr int all_modes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};

} // namespace

TEST_F(Drawgfx, MatchesTheModelInEveryCombination)
{
    std::array<int, 4> depths = {8, 15, 16, 32};
    // Counts the 1536 combinations of the loops and varies shape, orientation and element code
    // along with them. With six placements each this makes 9216 draws.
    int combination = 0;
    for (int depth : depths)
        for (int mode : all_modes)
            for (int packed = 0; packed < 2; packed++)
                for (int swap = 0; swap < 2; swap++)
                    for (int form = 0; form < 2; form++)
                        for (int flips = 0; flips < 4; flips++, combination++) {
                            // Non-square elements, odd widths where bytes allow.
                            const bool tall = combination % 2;
                            // Packed rows need an even width, so the narrow shape is 6 wide there
                            // and 5 wide otherwise.
                            const int w = tall ? (packed ? 6 : 5) : 16, h = tall ? 10 : 8;
                            // 16 pens fill a nibble exactly, and 32 are the most a usage mask can
                            // describe.
                            const int pens = packed ? 16 : 32;
                            // The offset of 5 puts the palette at an uneven place inside remapped;
                            // with colour 9 wrapped to 2, the highest index used is 5 + 64 + 31 =
                            // 100.
                            element_set set(w, h, (packed ? GFX_PACKED : 0) | (swap ? GFX_SWAP_XY : 0),
                                            pens, remapped.data() + 5, 7, rng);
                            for (int place = 0; place < 6; place++) {
                                const int o = (combination + place) % 8;
                                set_machine(depth, o);
                                auto dest = make_bitmap(40, 36, depth);
                                pri_map = make_bitmap(40, 36, 8);
                                priority_bitmap = pri_map.get();
                                // Placements are given in game coordinates, so the right and
                                // bottom edges must come from the game's size and not from the
                                // stored bitmap.
                                const auto [gw_dest, gh_dest] = game_size(o, dest.get());
                                // The same rule as in the model, needed here because the clip of
                                // place 3 is built from the element's size on the screen.
                                const bool transposed = ((o & 4) != 0) != (swap != 0);
                                const int gw = transposed ? h : w, gh = transposed ? w : h;
                                draw_call c{};
                                c.mode = mode;
                                // Odd placements add 3, which must select the same element as the
                                // code without it.
                                c.code = unsigned(combination + place) % 3 + 3 * (place % 2);
                                // The raw colour is wider than 8 bits, so truncation to the depth
                                // is exercised; 9 exceeds the 7 colours and wraps to 2.
                                c.color = raw_mode(mode) ? 0x1234 : 9;
                                c.flipx = flips & 1;
                                c.flipy = flips & 2;
                                c.transparent_color = transparent_for(mode, pens);
                                c.form = form ? (place % 2 ? draw_call::priority : draw_call::priority_overwrite)
                                              : draw_call::plain;
                                c.priority_mask = rng();
                                switch (place) {
                                case 0: c.sx = 5; c.sy = 3; break;                    // inside, odd x
                                case 1: c.sx = -3; c.sy = -5; break;                  // cut left and top
                                case 2: c.sx = gw_dest - 7; c.sy = gh_dest - 4; break; // cut right and bottom
                                case 3:                                               // clip on all four sides
                                    // A 16x8 element covers columns 7 to 22 and rows 4 to 11. The
                                    // clip of 9 to 20 and 5 to 10 removes two columns at each side
                                    // and one row at top and bottom.
                                    c.sx = 7; c.sy = 4;
                                    c.clip = rectangle{c.sx + 2, c.sx + gw - 3, c.sy + 1, c.sy + gh - 2};
                                    break;
                                case 4:                                               // clip wider than the bitmap
                                    // Clip bounds outside the bitmap must still be cut to it;
                                    // otherwise the draw would run into the guarded border.
                                    c.sx = gw_dest - 9; c.sy = -3;
                                    c.clip = rectangle{-5, gw_dest + 5, -5, gh_dest + 5};
                                    break;
                                // Nothing is expected to be drawn, so both bitmaps must come out
                                // exactly as filled.
                                case 5: c.sx = gw_dest + 2; c.sy = 1; break;          // off the bitmap
                                }
                                SCOPED_TRACE(testing::Message()
                                             << "depth " << depth << " mode " << mode << " packed " << packed
                                             << " swap " << swap << " form " << c.form << " flips " << flips
                                             << " orientation " << o << " place " << place);
                                check(dest.get(), set, c);
                                // Stops at the first mismatch instead of repeating it for
                                // thousands of draws.
                                if (HasFatalFailure())
                                    return;
                            }
                        }
}

TEST_F(Drawgfx, AlphaModesFallBackWithoutBlendTables)
{
    // Undoes what SetUp switched on; the model reads the same flag and follows the fallback.
    alpha_active = 0;
    element_set set(16, 16, 0, 32, remapped.data(), 4, rng);
    // Depth 8 belongs here: modes 11 and 12 draw nothing there with blending on, but their
    // replacements do draw.
    for (int depth : {8, 16, 32})
        for (int mode : {11, 12})
            for (int o : {0, 5}) {
                set_machine(depth, o);
                auto dest = make_bitmap(24, 20, depth);
                pri_map = make_bitmap(24, 20, 8);
                draw_call c{};
                c.mode = mode;
                c.sx = -2;
                c.sy = 3;
                // Shifts bind tighter than |, so this is 0x0703: pen 3 hidden and pen 7 the one
                // that would be blended.
                c.transparent_color = 3 | 7 << 8;
                c.code = 0;
                c.color = 1;
                SCOPED_TRACE(testing::Message() << depth << " " << mode << " " << o);
                check(dest.get(), set, c);
            }
}

TEST_F(Drawgfx, SpecificCases)
{
    set_machine(8, 0);
    const auto identity = identity_colors();
    Machine->remapped_colortable = const_cast<std::uint32_t *>(identity.data());
    // 16 colours of 16 pens use exactly the 256 entries of the identity table.
    element_set set(16, 16, 0, 16, identity.data(), 16, rng);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            set.set(0, x, y, unsigned(x));
    // set() does not maintain the mask, so it is stated here that all 16 pens occur.
    set.pens_used[0] = 0xffff;
    auto dest = make_bitmap(32, 32, 8);

    // At x -4 without a clip: element columns 4-15 at x 0-11; mirrored: 11 down to 0.
    drawgfx(dest.get(), &set.gfx, 0, 0, 0, 0, -4, 0, nullptr, TRANSPARENCY_NONE, 0);
    // Each row of the element holds its column number, so a pixel's value tells directly which
    // column was drawn there.
    for (int x = 0; x < 12; x++)
        EXPECT_EQ(get_pixel(dest.get(), x, 5), unsigned(x + 4));
    // Mirrored, screen column x shows element column 15 - (x + 4) = 11 - x.
    drawgfx(dest.get(), &set.gfx, 0, 0, 1, 0, -4, 0, nullptr, TRANSPARENCY_NONE, 0);
    for (int x = 0; x < 12; x++)
        EXPECT_EQ(get_pixel(dest.get(), x, 5), unsigned(11 - x));

    // Mode 10: 0x08 | (0x02 + 0x30) = 0x3a.
    set_pixel(dest.get(), 20, 20, 0x08);
    // The draw starts at x 18, so x 20 shows element column 2, the source of the 0x02.
    drawgfx(dest.get(), &set.gfx, 0, 0x30, 0, 0, 18, 20, nullptr, TRANSPARENCY_BLEND_RAW, 0);
    EXPECT_EQ(get_pixel(dest.get(), 20, 20), 0x3au);

    // The pen-usage masks: only pen 0 in mode 2 with pen 0 draws nothing.
    fillbitmap(dest.get(), 0x77, nullptr);
    // Bit 0 alone: element 1 consists of pixel value 0 only.
    set.pens_used[1] = 1;
    drawgfx(dest.get(), &set.gfx, 1, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 0);
    EXPECT_EQ(get_pixel(dest.get(), 3, 3), 0x77u);
    // A transparent pen beyond the 32 a mask holds skips the shortcut and draws.
    drawgfx(dest.get(), &set.gfx, 1, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 40);
    // Pen 0 replaced the fill value, so the draw did happen.
    EXPECT_EQ(get_pixel(dest.get(), 3, 3), 0u);
    // The shortcut takes the pen's low byte: 0x100 hides an element of pen 0
    // only, though the core itself would never match it.
    fillbitmap(dest.get(), 0x77, nullptr);
    drawgfx(dest.get(), &set.gfx, 1, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 0x100);
    EXPECT_EQ(get_pixel(dest.get(), 3, 3), 0x77u);
    drawgfx(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 0x100);
    // Element 0 uses other pens as well, so the shortcut does not apply. No pixel equals 0x100,
    // and column 0 is drawn with its value 0.
    EXPECT_EQ(get_pixel(dest.get(), 0, 3), 0u);
}

TEST_F(Drawgfx, OrientationPlacesAndMirrors)
{
    // Flip x on a 384-wide bitmap: a 16-wide element at x 0 lands at 368, mirrored.
    const auto identity = identity_colors();
    // Row 0 of the ramp holds the column number, so values in stored row 0 name the source column.
    element_set set = ramp_set(identity, 0);
    set_machine(8, ORIENTATION_FLIP_X);
    auto wide = make_bitmap(384, 32, 8);
    drawgfx(wide.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0);
    // Game column x is stored at 383 - x: column 0 at 383 and column 15 at 368.
    EXPECT_EQ(get_pixel(wide.get(), 383, 0), 0u);
    EXPECT_EQ(get_pixel(wide.get(), 368, 0), 15u);
    // Clips are given in game coordinates, so this one covers the stored columns 284 to 383.
    const rectangle clip{0, 99, 0, 31};
    fillbitmap(wide.get(), 0xee, nullptr);
    drawgfx(wide.get(), &set.gfx, 0, 0, 0, 0, 90, 0, &clip, TRANSPARENCY_NONE, 0);
    // Game columns 90-99 only: stored 284-293.
    EXPECT_EQ(get_pixel(wide.get(), 293, 0), 0u);
    EXPECT_EQ(get_pixel(wide.get(), 284, 0), 9u);
    // Stored column 283 is game column 100, the first one beyond the clip, and keeps the fill.
    EXPECT_EQ(get_pixel(wide.get(), 283, 0), 0xeeu);

    // Swap: (10, 20) with flip x is stored at (20, 10), mirrored vertically.
    set_machine(8, ORIENTATION_SWAP_XY);
    auto square = make_bitmap(64, 64, 8);
    drawgfx(square.get(), &set.gfx, 0, 0, 1, 0, 10, 20, nullptr, TRANSPARENCY_NONE, 0);
    // The machine swaps but the set does not, so the element is transposed: game column u reads
    // element row 15 - u because of the flip. Stored (20, 10) shows element pixel (0, 15), value
    // 240, and stored (20, 25) shows pixel (0, 0).
    EXPECT_EQ(get_pixel(square.get(), 20, 10), set.get(0, 0, 15));
    EXPECT_EQ(get_pixel(square.get(), 20, 25), set.get(0, 0, 0));
}

TEST_F(Drawgfx, PriorityKeepsEarlierElementsInFront)
{
    set_machine(16, 0);
    element_set a(8, 8, 0, 32, remapped.data(), 4, rng), b(8, 8, 0, 32, remapped.data(), 4, rng);
    auto dest = make_bitmap(16, 16, 16);
    pri_map = make_bitmap(16, 16, 8);
    priority_bitmap = pri_map.get();
    // Marks its 64 pixels with priority 31. The next draw passes mask 0, but this form adds bit
    // 31, so it is hidden on all of them.
    pdrawgfx(dest.get(), &a.gfx, 2, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0, 0);
    const auto first = snapshot(dest.get());
    pdrawgfx(dest.get(), &b.gfx, 2, 1, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0, 0);
    EXPECT_EQ(snapshot(dest.get()), first);
    // The overwrite form with a clear mask draws over it.
    pdrawgfx_overwrite(dest.get(), &b.gfx, 2, 1, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0, 0);
    // Colour 1 of a 32-pen set starts at entry 32 of the table.
    EXPECT_EQ(get_pixel(dest.get(), 0, 0), b.gfx.colortable[32 + b.get(2, 0, 0)] & 0xffff);

    // Without a priority bitmap the priority forms draw plainly.
    priority_bitmap = nullptr;
    // The marks left in pri_map would hide this draw if they were still consulted; element a
    // covering b again shows that they are not.
    pdrawgfx(dest.get(), &a.gfx, 2, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0, 0);
    EXPECT_EQ(snapshot(dest.get()), first);
}

TEST_F(Drawgfx, MissingTablesAndCountsDrawNothing)
{
    set_machine(16, 0);
    auto dest = make_bitmap(16, 16, 16);
    fillbitmap(dest.get(), 0x1111, nullptr);
    const auto before = snapshot(dest.get());
    element_set set(8, 8, 0, 32, remapped.data(), 4, rng);

    drawgfx(dest.get(), nullptr, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0);
    // Each case removes one thing and puts it back before the next, so that no other missing piece
    // explains why nothing is drawn.
    set.gfx.colortable = nullptr;
    drawgfx(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0);
    drawgfxzoom(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN_RAW, 0, 0x8000, 0x8000);
    set.gfx.colortable = remapped.data();
    // Colours are reduced modulo this count, so zero has to be caught before the division.
    set.gfx.total_colors = 0;
    drawgfx(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0);
    drawgfxzoom(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 0, 0x8000, 0x8000);
    set.gfx.total_colors = 4;
    // The same holds for the element count. The raw mode shows that the check does not depend on
    // the palette path.
    set.gfx.element_count = 0;
    drawgfx(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE_RAW, 0);
    drawgfxzoom(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 0, 0x8000, 0x8000);
    set.gfx.element_count = 3;
    // Mode 6 without the game colour table; shadows without a shadow table.
    Machine->game_colortable = nullptr;
    drawgfx(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_COLOR, 0);
    shadow_table = nullptr;
    std::fill(std::begin(pen_draw_mode_table), std::end(pen_draw_mode_table), DRAWMODE_SHADOW);
    // Element 2 has no pixel 0, so the transparent pen hides none of it; the bitmap stays
    // unchanged only because shadowing without a table does nothing.
    drawgfx(dest.get(), &set.gfx, 2, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN_TABLE, 0);
    // Unsupported modes.
    for (int mode : {9, 13, -1, 200}) {
        drawgfx(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, mode, 0);
        pdrawgfx(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, mode, 0, 0);
    }
    // Modes 0, 1 and 5 are drawn at 1:1 but not by the scaled path.
    for (int mode : {0, 1, 5, 9, 13})
        drawgfxzoom(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, mode, 0, 0x8000, 0x8000);
    // Scale 0.
    drawgfxzoom(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 0, 0, 0x10000);
    // One comparison covers all the calls above, since none of them may change a pixel.
    EXPECT_EQ(snapshot(dest.get()), before);

    // At 1:1 the zoom form is drawgfx, mode 0 included.
    drawgfxzoom(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_NONE, 0, 0x10000, 0x10000);
    EXPECT_EQ(get_pixel(dest.get(), 1, 1), remapped[set.get(0, 1, 1)] & 0xffff);
}

// The scaled path: destination column c of a W-wide draw samples element
// column (c' * dx) >> 16, c' = c or W - 1 - c when flipped, dx = (w << 16) / W.
TEST_F(Drawgfx, ZoomMatchesTheSamplingModel)
{
    // The last scale is just above 1:1: the size still rounds to 16, but the draw has to go
    // through the scaling code.
    const std::uint32_t scales[] = {0x8000, 0x18000, 0x4000, 0x23456, 0x9abc, 0x10000 + 1};
    int n = 0;
    for (int depth : {8, 16, 32})
        for (int mode : {2, 3, 4, 6, 7, 8, 10, 11, 12})
            for (int packed = 0; packed < 2; packed++)
                for (int form = 0; form < 2; form++, n++) {
                    // Only no flip and both flips are used, so the model below needs no exchange
                    // of axes.
                    const int o = n % 2 ? 0 : ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y;
                    set_machine(depth, o);
                    const int pens = packed ? 16 : 32;
                    element_set set(16, 12, packed ? GFX_PACKED : 0, pens, remapped.data() + 3, 5, rng);
                    auto dest = make_bitmap(48, 40, depth);
                    pri_map = make_bitmap(48, 40, 8);
                    priority_bitmap = pri_map.get();
                    // Two entries apart, so the horizontal and vertical scales differ in every
                    // draw and a mix-up of the two would show.
                    const std::uint32_t scalex = scales[n % 6], scaley = scales[(n + 2) % 6];
                    const bool flipx = n % 3 == 0, flipy = n % 5 < 2;
                    const int sx = n % 4 == 0 ? -5 : 7, sy = n % 3 == 1 ? -3 : 2;
                    const rectangle clip{1 + n % 3, 40, 0, 37 - n % 4};
                    // Both exceed their counts and wrap: codes 3 to 5 to elements 0 to 2, colour 6
                    // to colour 1 of five.
                    const unsigned code = unsigned(n) % 3 + 3, color = 6;
                    std::uint32_t tc = transparent_for(mode, pens);
                    if (mode == 6) {
                        // Pixel value 1's pen is the machine pen of game colour 7.
                        tc = 7;
                        machine_pens[tc] = set.gfx.colortable[color % 5 * pens + 1];
                    }

                    fill_random(dest.get(), rng, depth_mask(depth));
                    guard_border(dest.get());
                    fill_random(pri_map.get(), rng, 31);
                    guard_border(pri_map.get());
                    auto want = snapshot(dest.get());
                    auto want_pri = snapshot(pri_map.get());
                    // Bit 31 is already set in the mask passed to the priority form, so the model
                    // can use the same value as it stands.
                    const std::uint32_t mask = rng() | (form ? 0x80000000u : 0);

                    // The model, in stored coordinates: both flips of the
                    // machine mirror the drawn area by its rounded extent.
                    const gfx_element &g = set.gfx;
                    const unsigned cc = color % g.total_colors, ce = code % g.element_count;
                    // Sizes round to the nearest pixel: 16 columns at 0x9abc are 9.67 and become
                    // 10, and 12 rows are 7.25 and become 7.
                    const int W = int((16ull * scalex + 0x8000) >> 16), H = int((12ull * scaley + 0x8000) >> 16);
                    // For width 10 at sx 7 on 48 columns this is 48 - 10 - 7 = 31, the mirror
                    // image of columns 7 to 16. The extent here rounds an exact half down while W
                    // rounds it up, so the two differ only in that case.
                    const int X = o ? dest->width - int((16ull * scalex + 0x7fff) >> 16) - sx : sx;
                    const int Y = o ? dest->height - int((12ull * scaley + 0x7fff) >> 16) - sy : sy;
                    // A machine flip and an element flip cancel each other.
                    const bool fx = flipx != (o != 0), fy = flipy != (o != 0);
                    // Mirroring exchanges the bounds: columns 1 to 40 of 48 become 7 to 46.
                    const rectangle sclip = o ? rectangle{dest->width - 1 - clip.max_x, dest->width - 1 - clip.min_x,
                                                          dest->height - 1 - clip.max_y, dest->height - 1 - clip.min_y}
                                              : clip;
                    // The step is rounded down, which keeps samples inside the element: for W = 10
                    // it is 104857, and the last column samples 9 * 104857 >> 16 = 14.
                    const std::int64_t dx = (16ll << 16) / W, dy = (12ll << 16) / H;
                    for (int r = 0; r < H; r++)
                        for (int c = 0; c < W; c++) {
                            const int px = X + c, py = Y + r;
                            if (px < 0 || py < 0 || px >= dest->width || py >= dest->height || !inside(sclip, px, py))
                                continue;
                            const int col = int(((fx ? W - 1 - c : c) * dx) >> 16);
                            const int row = int(((fy ? H - 1 - r : r) * dy) >> 16);
                            const unsigned s = set.get(ce, col, row);
                            const std::size_t i = std::size_t(py) * dest->width + px;
                            std::uint32_t d = want[i];
                            const std::uint32_t *pal = g.colortable + cc * g.pens_per_color;
                            bool visible;
                            if (mode == 6) {
                                // Scaled draws compare the palette entry with the machine's pen
                                // for the transparent colour; the 1:1 rule looks in the game
                                // colour table instead.
                                visible = pal[s] != machine_pens[tc];
                                d = pal[s];
                            } else if (mode == 11) {
                                visible = s != (tc & 0xff);
                                d = s == tc >> 8 ? blend(pal[s], d, depth) : pal[s];
                            } else {
                                visible = apply_rule(mode, s, g, cc, tc, depth, d);
                            }
                            // As at 1:1, blending modes draw nothing at depth 8. Clearing visible
                            // here also keeps the priority bytes unchanged.
                            if (depth == 8 && mode >= 11)
                                visible = false;
                            if (!visible)
                                continue;
                            // Called for visible pixels only, because the call itself marks the
                            // pixel.
                            if (form && !priority_lets_through(mask, want_pri[i]))
                                continue;
                            want[i] = d & depth_mask(depth);
                        }

                    SCOPED_TRACE(testing::Message() << "depth " << depth << " mode " << mode << " packed "
                                                    << packed << " scale " << std::hex << scalex << "," << scaley);
                    if (form)
                        pdrawgfxzoom(dest.get(), &g, code, color, flipx, flipy, sx, sy, &clip, mode, tc, scalex,
                                     scaley, mask);
                    else
                        drawgfxzoom(dest.get(), &g, code, color, flipx, flipy, sx, sy, &clip, mode, tc, scalex,
                                    scaley);
                    ASSERT_TRUE(border_intact(dest.get()));
                    ASSERT_TRUE(border_intact(pri_map.get()));
                    ASSERT_EQ(snapshot(dest.get()), want);
                    if (form) {
                        ASSERT_EQ(snapshot(pri_map.get()), want_pri);
                    }
                }
}

TEST_F(Drawgfx, ZoomSizesAndSamples)
{
    set_machine(8, 0);
    const auto identity = identity_colors();
    // Starting at 1 leaves row 0 and column 0 free of pixel 0, so with pen 0 transparent the
    // nonzero pixels there count exactly the drawn size.
    element_set set = ramp_set(identity, 1);
    auto dest = make_bitmap(40, 40, 8);
    // 16 * 0x1000 is one whole pixel. 16 * 0x800 is exactly half a pixel and rounds up, so the
    // element does not vanish.
    struct Case { std::uint32_t scale; int size; } cases[] = {{0x8000, 8}, {0x18000, 24}, {0x1000, 1}, {0x800, 1}};
    for (const auto &c : cases) {
        // Clears the previous size, which would otherwise be counted along.
        fillbitmap(dest.get(), 0, nullptr);
        drawgfxzoom(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 0, c.scale, c.scale);
        int w = 0, h = 0;
        for (int i = 0; i < 40; i++) {
            w += get_pixel(dest.get(), i, 0) != 0;
            h += get_pixel(dest.get(), 0, i) != 0;
        }
        EXPECT_EQ(w, c.size) << std::hex << c.scale;
        EXPECT_EQ(h, c.size) << std::hex << c.scale;
    }
    // Half scale samples columns 0, 2, ..., 14; mirrored 14, ..., 0.
    drawgfxzoom(dest.get(), &set.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANSPARENCY_PEN, 0, 0x8000, 0x8000);
    drawgfxzoom(dest.get(), &set.gfx, 0, 0, 1, 0, 0, 20, nullptr, TRANSPARENCY_PEN, 0, 0x8000, 0x8000);
    for (int c = 0; c < 8; c++) {
        EXPECT_EQ(get_pixel(dest.get(), c, 0), unsigned(1 + 2 * c));
        EXPECT_EQ(get_pixel(dest.get(), c, 20), unsigned(1 + 14 - 2 * c));
    }
    // Sizes past 32 bits, positions far outside: the arithmetic is 64-bit.
    fillbitmap(dest.get(), 0, nullptr);
    guard_border(dest.get());
    drawgfxzoom(dest.get(), &set.gfx, 0, 0, 0, 0, -100000, 0, nullptr, TRANSPARENCY_PEN, 0, 0x7fffffff, 0x20000);
    // 16 * 0x7fffffff needs 35 bits. W comes to 524288 and the step to 2, so screen column 0
    // samples element column 200000 >> 16 = 3, value 4.
    const std::int64_t W = (16 * 0x7fffffffll + 0x8000) >> 16, dx = (16ll << 16) / W;
    EXPECT_EQ(get_pixel(dest.get(), 0, 0), unsigned(1 + ((100000 * dx) >> 16)));
    // Vertically the scale is 2, so screen row 31 samples element row 15, which adds 16 * 15 to
    // the value.
    EXPECT_EQ(get_pixel(dest.get(), 39, 31), unsigned(1 + ((100039 * dx) >> 16) + 16 * 15));
    // Lies wholly outside the bitmap, so an intact border is all there is to check.
    drawgfxzoom(dest.get(), &set.gfx, 0, 0, 1, 1, -0x40000000, -0x40000000, nullptr, TRANSPARENCY_PEN, 0, 0x8000, 0x8000);
    EXPECT_TRUE(border_intact(dest.get()));
}

// Scanline runs: game pixel x + i of row y gets value i of the run, stored
// where the orientation puts it, when it lies on the bitmap.
TEST_F(Drawgfx, ScanlinesMatchTheModel)
{
    std::vector<std::uint32_t> pens(1 << 16);
    for (auto &p : pens)
        p = rng();
    // Inside, cut left, cut right in the last row, cut at both ends, above, below, and empty. Row
    // 36 lies below a 40x36 screen but on the bitmap once the axes are swapped.
    struct Run { int x, y, length; } runs[] = {
        {3, 4, 20}, {-7, 0, 15}, {30, 35, 30}, {-50, 10, 200}, {5, -1, 10}, {2, 36, 5}, {0, 0, 0},
    };
    int n = 0;
    for (int depth : {8, 15, 32})
        for (int source = 8; source <= 32; source *= 2)
            for (int o = 0; o < 8; o++)
                for (const auto &run : runs) {
                    // Every third run passes the machine's own orientation; the others pass
                    // whatever n gives.
                    const int given = n % 3 == 0 ? o : n % 8;
                    const bool with_pri = n % 2;
                    const bool with_pens = n % 5 < 3;
                    // The values are 0 to 5, so -1 matches none of them and makes the run opaque.
                    const int transparent = n % 4 == 0 ? -1 : 3;
                    const int pri_value = 17;
                    n++;
                    set_machine(depth, o);
                    auto dest = make_bitmap(40, 36, depth);
                    pri_map = make_bitmap(40, 36, 8);
                    priority_bitmap = pri_map.get();
                    fill_random(dest.get(), rng, depth_mask(depth));
                    guard_border(dest.get());
                    guard_border(pri_map.get());
                    // An empty run still gets one value, so data() points at real storage; the
                    // loop below goes by run.length and ignores it.
                    std::vector<std::uint32_t> values(std::size_t(std::max(run.length, 1)));
                    for (auto &v : values)
                        v = rng() % 6;
                    auto want = snapshot(dest.get());
                    auto want_pri = snapshot(pri_map.get());
                    // The plain form uses the machine's orientation. The priority form combines it
                    // with the one passed in: equal ones cancel to 0, so the run is stored
                    // untransformed, and 5 with 1 gives 4.
                    const int applied = with_pri ? o ^ given : o;
                    for (int i = 0; i < run.length; i++) {
                        const auto [x, y] = to_screen(applied, dest->width, dest->height, run.x + i, run.y);
                        // The bounds are tested on the stored position before it is used as an
                        // index; parts of a run that fall outside are dropped pixel by pixel.
                        if (x < 0 || y < 0 || x >= dest->width || y >= dest->height || int(values[i]) == transparent)
                            continue;
                        const std::size_t at = std::size_t(y) * dest->width + x;
                        // Without a pen table the value itself is stored.
                        want[at] = (with_pens ? pens[values[i]] : values[i]) & depth_mask(depth);
                        // The priority value is written without consulting a mask, and only for
                        // pixels that are drawn.
                        if (with_pri)
                            want_pri[at] = pri_value;
                    }
                    const std::uint32_t *table = with_pens ? pens.data() : nullptr;
                    // The same values narrowed to each source width; all are below 6, so nothing
                    // is lost.
                    std::vector<std::uint8_t> v8(values.begin(), values.end());
                    std::vector<std::uint16_t> v16(values.begin(), values.end());
                    auto *b = dest.get();
                    // One key for width and form: 8, 16 and 32 bits give 16, 32 and 64, plus 1 for
                    // the priority form.
                    switch (source * 2 + with_pri) {
                    case 16: draw_scanline8(b, run.x, run.y, run.length, v8.data(), table, transparent); break;
                    case 17: pdraw_scanline8(b, run.x, run.y, run.length, v8.data(), table, transparent, given, pri_value); break;
                    case 32: draw_scanline16(b, run.x, run.y, run.length, v16.data(), table, transparent); break;
                    case 33: pdraw_scanline16(b, run.x, run.y, run.length, v16.data(), table, transparent, given, pri_value); break;
                    case 64: draw_scanline32(b, run.x, run.y, run.length, values.data(), table, transparent); break;
                    case 65: pdraw_scanline32(b, run.x, run.y, run.length, values.data(), table, transparent, given, pri_value); break;
                    }
                    SCOPED_TRACE(testing::Message() << "depth " << depth << " source " << source << " o " << o
                                                    << " given " << given << " run " << run.x << "," << run.y << "+" << run.length);
                    ASSERT_TRUE(border_intact(dest.get()));
                    ASSERT_TRUE(border_intact(pri_map.get()));
                    ASSERT_EQ(snapshot(dest.get()), want);
                    // Also checked after plain runs, which must leave the priority bitmap as it
                    // was.
                    ASSERT_EQ(snapshot(pri_map.get()), want_pri);
                }
}
