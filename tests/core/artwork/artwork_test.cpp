// Artwork loading, overlays from shapes and the per-frame combination,
// checked against per-pixel models written here from the rules of the
// artwork (stacked filters, brightness, shades), not from its code.
#include "artwork_fixture.h"

#include "osd_log.h"
#include "palette.h"

#include <cmath>
#include <memory>

namespace {

// Game bitmaps come from osd_alloc_bitmap and have to go back through osd_free_bitmap. Owning them
// this way also frees them when a failing ASSERT leaves the test early.
struct bitmap_deleter {
    void operator()(osd_bitmap *b) const { osd_free_bitmap(b); }
};
using bitmap_ptr = std::unique_ptr<osd_bitmap, bitmap_deleter>;

// A palette picture, 8 bits a pixel, pixel (x, y) = index(x, y).
template <typename F>
ref::picture palette_picture(int w, int h, int colours, F index)
{
    // Every index the callable returns must be below colours, which nothing here checks. The
    // colour formula gives distinct entries without wrapping up to 28 colours: entry 27 is (253,
    // 11, 135), while entry 28 would need a red of 262.
    ref::picture p;
    p.width = w;
    p.height = h;
    p.color_type = 3;
    p.bit_depth = 8;
    for (int i = 0; i < colours; i++)
        p.palette.insert(p.palette.end(), {std::uint8_t(10 + i * 9), std::uint8_t(200 - i * 7), std::uint8_t(i * 5)});
    for (int y = 0; y < h; y++) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < w; x++)
            row.push_back(std::uint8_t(index(x, y)));
        p.rows.push_back(row);
    }
    return p;
}

// Colour type 6 is RGB with alpha, 2 is RGB alone. Large products wrap in the cast to a byte, so x
// = 23, y = 15 stores a blue of 345 - 256 = 89. The tests compare with these stored rows and not
// with the formula, so the wrap does no harm.
ref::picture rgb_picture(int w, int h, bool alpha)
{
    ref::picture p;
    p.width = w;
    p.height = h;
    p.color_type = alpha ? 6 : 2;
    for (int y = 0; y < h; y++) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < w; x++) {
            row.insert(row.end(), {std::uint8_t(x * 10), std::uint8_t(y * 15), std::uint8_t(x * y)});
            if (alpha)
                row.push_back(std::uint8_t(x * 11 + y));
        }
        p.rows.push_back(row);
    }
    return p;
}

using Loading = ArtworkTest;

// Runs one table of pictures through backdrop_load and checks the two artwork pointers and the log
// after each. The names with and without an extension matter: "plain" finds plain.png and "absent"
// is reported as absent.png, while "upper.PNG" is taken as it stands.
TEST_F(Loading, RefusalsAndNames)
{
    auto diagonal = [](int x, int y) { return (x + y) % 4; };
    picture("upper.PNG", palette_picture(screen_w, screen_h, 4, diagonal));
    picture("plain.png", palette_picture(screen_w, screen_h, 4, diagonal));
    // At 16 bits a sample, a grey picture two pixels wide needs four bytes a row.
    ref::picture deep;
    deep.width = deep.height = 2;
    deep.color_type = 0;
    deep.bit_depth = 16;
    deep.rows = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    picture("deep.png", deep);
    // A picture of more than one pixel: its passes do not fill the rows
    // a plain picture of its size would.
    ref::picture laced = palette_picture(screen_w, screen_h, 4, diagonal);
    laced.interlace = 1;
    picture("laced.png", laced);
    picture("rgb.png", rgb_picture(4, 4, false));
    ref::picture grey;
    grey.width = grey.height = 2;
    grey.color_type = 0;
    grey.rows = {{1, 2}, {3, 4}};
    picture("grey.png", grey);
    picture("many.png", palette_picture(screen_w, screen_h, 20, [](int x, int) { return x % 20; }));

    // Each string in lines must occur somewhere in the log, in any order and with other text
    // around it. An empty list therefore checks nothing about the log; it does not demand silence.
    struct case_ {
        const char *name;
        int depth;
        bool loads;
        std::vector<const char *> lines;
    } cases[] = {
        {"upper.PNG", 8, true, {}},
        {"plain", 8, true, {}},
        {"absent", 8, false, {"Unable to open PNG absent.png\n"}},
        {"deep", 16, false, {"Unsupported bit depth 16 (8 bit max.)\n"}},
        {"laced", 16, false, {"Interlace unsupported\n"}},
        {"laced", 8, false, {"Interlace unsupported\n"}},
        {"rgb", 8, false, {"Use 8bit artwork for 8bpp modes. Artwork disabled.\n"}},
        {"grey", 16, false, {"Unsupported color type 0 \n"}},
        {"many", 8, false, {"Too many colors in artwork.\n", "Colors found: 20\tMax Allowed: 16\n"}},
    };
    for (const auto &c : cases) {
        use_depth(c.depth);
        LogCapture log(dir);
        // Start pen 2 and at most 16 colours for each case, which is where the "Max Allowed: 16"
        // of the last row comes from.
        backdrop_load(c.name, 2, 16);
        EXPECT_EQ(artwork_backdrop != nullptr, c.loads) << c.name << "\n" << log.text();
        EXPECT_EQ(artwork_bitmap != nullptr, c.loads) << c.name;
        for (const char *line : c.lines)
            EXPECT_NE(log.text().find(line), std::string::npos) << c.name << ": " << line << log.text();
        // Also called after a refused load, where there is nothing to release. Both pointers must
        // be null afterwards, or the next case could take this one's artwork for its own.
        artwork_kill();
        EXPECT_EQ(artwork_backdrop, nullptr);
        EXPECT_EQ(artwork_bitmap, nullptr);
    }

    // 15- and 32-bit screens take no artwork.
    for (int depth : {15, 32}) {
        // The display is set up at 16 bits and only the machine's depth is then changed, so the
        // refusal has to come from that field. One message is expected to name the depth, for
        // example "not 15 bits".
        use_depth(16);
        machine.color_depth = depth;
        LogCapture log(dir);
        backdrop_load("plain", 2, 16);
        overlay_create(nullptr, 2, 16);
        EXPECT_EQ(artwork_backdrop, nullptr);
        EXPECT_EQ(artwork_overlay, nullptr);
        EXPECT_NE(log.text().find("Artwork needs an 8- or 16-bit screen, not " + std::to_string(depth) + " bits\n"),
                  std::string::npos);
    }

    // The option off: nothing is even looked for.
    options.use_artwork = 0;
    LogCapture log(dir);
    backdrop_load("plain", 2, 16);
    overlay_load("plain", 2, 16);
    EXPECT_EQ(artwork_backdrop, nullptr);
    EXPECT_EQ(artwork_overlay, nullptr);
    EXPECT_EQ(log.text(), "");
}

// The loader keeps two pictures: orig_artwork with the file's own palette indices, and artwork
// with the pens they stand for from start_pen on. Index 4 with start pen 10 must show as
// pen_of(14).
TEST_F(Loading, PalettePictureOnAnEightBitScreen)
{
    auto index = [](int x, int y) { return (x / 3 + y) % 5; };
    picture("back.png", palette_picture(screen_w, screen_h, 5, index));
    backdrop_load("back", 10, 50);
    ASSERT_NE(artwork_backdrop, nullptr);
    EXPECT_EQ(artwork_backdrop->num_pens_used, 5);
    EXPECT_EQ(artwork_backdrop->start_pen, 10);
    // orig_palette has three bytes a colour, so entry 6 is the red of colour 2, which
    // palette_picture made 10 + 2 * 9 = 28.
    EXPECT_EQ(artwork_backdrop->orig_palette[3 * 2], 10 + 2 * 9);
    for (int y = 0; y < screen_h; y++)
        for (int x = 0; x < screen_w; x++) {
            ASSERT_EQ(pixel(artwork_backdrop->orig_artwork, x, y), std::uint32_t(index(x, y)));
            ASSERT_EQ(pixel(artwork_backdrop->artwork, x, y), pen_of(10 + index(x, y)));
        }
}

TEST_F(Loading, SixteenBitScreenIndicesAndOpacities)
{
    use_depth(16);
    // A palette picture whose tRNS covers 3 of its 6 colours.
    ref::picture p = palette_picture(screen_w, screen_h, 6, [](int x, int y) { return (x + 2 * y) % 6; });
    // Only colours 0 to 2 get an opacity from the file. Colours 3 to 5 have no entry and must come
    // out fully opaque, at 255.
    p.trans = {0, 90, 180};
    picture("trns.png", p);
    overlay_load("trns", 3, 32768);
    ASSERT_NE(artwork_overlay, nullptr);
    // On a 16-bit screen the pen count is the full set of 15-bit colours, 2 to the power 15,
    // however few the picture uses. For the same reason orig_artwork is compared with index15 of
    // the colour below, and not with the picture's index.
    EXPECT_EQ(artwork_overlay->num_pens_used, 32768);
    for (int y = 0; y < screen_h; y++)
        for (int x = 0; x < screen_w; x++) {
            const int i = (x + 2 * y) % 6;
            const std::uint8_t *c = &p.palette[3 * i];
            ASSERT_EQ(pixel(artwork_overlay->orig_artwork, x, y), std::uint32_t(index15(c[0], c[1], c[2])));
            ASSERT_EQ(pixel(artwork_overlay->alpha, x, y), i < 3 ? p.trans[i] : 255u) << i;
        }
    artwork_kill();

    // Without an alpha channel an RGB picture gets opacity 0 throughout, the opposite of a palette
    // colour without a tRNS entry, which gets 255.
    for (bool alpha : {false, true}) {
        const ref::picture rgb = rgb_picture(screen_w, screen_h, alpha);
        picture("rgb.png", rgb);
        overlay_load("rgb", 3, 32768);
        ASSERT_NE(artwork_overlay, nullptr);
        // The stride through a row depends on the alpha channel, and c[3] may be read only when
        // there is one: at the last pixel of a plain RGB row it would lie past the end.
        const int samples = alpha ? 4 : 3;
        for (int y = 0; y < screen_h; y++)
            for (int x = 0; x < screen_w; x++) {
                const std::uint8_t *c = &rgb.rows[y][samples * x];
                ASSERT_EQ(pixel(artwork_overlay->orig_artwork, x, y), std::uint32_t(index15(c[0], c[1], c[2])));
                ASSERT_EQ(pixel(artwork_overlay->alpha, x, y), alpha ? c[3] : 0u);
            }
        artwork_kill();
    }
}

// A picture of double size is halved by dropping pixels, not by averaging them, since an average
// of palette indices would mean nothing. The halved copy keeps the picture's own axes in both
// orientations.
TEST_F(Loading, TwiceTheScreenSizeTakesEverySecondPixel)
{
    for (int orientation : {0, int(ORIENTATION_SWAP_XY)}) {
        use_depth(8, orientation);
        // The picture is stored as the screen is: swapped, it is 2h x 2w.
        const bool swap = orientation != 0;
        const int pw = 2 * (swap ? screen_h : screen_w), ph = 2 * (swap ? screen_w : screen_h);
        // The factors 3 and 5 make the four pixels of each 2 x 2 block differ: going right adds 3,
        // down adds 5, and diagonally 8, which is 1 modulo 7. Taking any pixel but the top left
        // one is therefore noticed.
        auto index = [](int x, int y) { return (x * 3 + y * 5) % 7; };
        picture("big.png", palette_picture(pw, ph, 7, index));
        // Seven colours with a maximum of 7: reaching the limit exactly is still allowed.
        backdrop_load("big", 0, 7);
        ASSERT_NE(artwork_backdrop, nullptr);
        const osd_bitmap *o = artwork_backdrop->orig_artwork;
        ASSERT_EQ(o->width, pw / 2);
        ASSERT_EQ(o->height, ph / 2);
        for (int y = 0; y < o->height; y++)
            for (int x = 0; x < o->width; x++)
                ASSERT_EQ(pixel(o, x, y), std::uint32_t(index(2 * x, 2 * y))) << orientation << " " << x << "," << y;
        artwork_kill();
    }
}

// The location is read from the picture's "Screen" text, whose numbers may be decimal or
// hexadecimal. The caller's array needs six places: the picture's width and height first, then the
// four numbers, so 0x10 arrives as 16 and 0x90 as 144.
TEST_F(Loading, ScreenLocation)
{
    ref::picture p = palette_picture(30, 20, 2, [](int x, int) { return x & 1; });
    p.texts = {{"Screen", "0x10 8 200 0x90"}};
    picture("located.png", p);
    int where[6] = {};
    EXPECT_EQ(artwork_get_screen_location("located", where), 1);
    EXPECT_EQ(std::vector<int>(where, where + 6), (std::vector<int>{30, 20, 16, 8, 200, 144}));
    EXPECT_EQ(artwork_get_screen_location("absent", where), 0);
}

// ---------------------------------------------------------------- shapes

using Shapes = ArtworkTest;

// The overlay's colour at game (x, y) (orientation 0) and its opacity.
std::array<int, 3> overlay_colour(int x, int y)
{
    // orig_artwork holds a colour number at both depths, a small table index at 8 bits and a
    // 15-bit colour at 16, and orig_palette is indexed by it either way. The overlay must exist,
    // so callers assert that first.
    const std::uint32_t i = pixel(artwork_overlay->orig_artwork, x, y);
    const std::uint8_t *c = artwork_overlay->orig_palette + 3 * i;
    return {c[0], c[1], c[2]};
}

// Elements are min x, max x, min y, max y, then colour and opacity, with both ends of a range
// inside the shape. A min x of -1 ends the list. Where shapes overlap the colours mix and the
// opacities add up.
TEST_F(Shapes, FiltersStackLikeGels)
{
    const artwork_element list[] = {
        {0, 11, 0, 15, 255, 0, 0, 100},        // red, left half
        {6, 17, 0, 15, 0, 255, 0, 200},        // green, overlapping columns 6-11
        {20, 23, 0, 3, 0, 0, 255, 0xFFFF},     // blue at the default opacity
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int depth : {8, 16}) {
        use_depth(depth);
        overlay_create(list, 2, 250);
        ASSERT_NE(artwork_overlay, nullptr) << depth;
        ASSERT_NE(artwork_bitmap, nullptr);
        // On a 16-bit screen a channel keeps its upper five bits and is widened to eight again, so
        // the expected colours have to go the same way. The overlap's 131 becomes 16, then 128 | 4
        // = 132, and its 7 becomes 0; 255 stays 255.
        const auto q = [depth](std::array<int, 3> c) {
            if (depth == 8)
                return c;
            for (int &v : c)
                v = (v >> 3) << 3 | (v >> 3) >> 2;
            return c;
        };
        EXPECT_EQ(overlay_colour(3, 5), q({255, 0, 0}));
        EXPECT_EQ(overlay_colour(8, 5), q({131, 131, 7})) << depth;
        EXPECT_EQ(overlay_colour(14, 5), q({0, 255, 0}));
        // Pixels that no shape covers are white with opacity 0, so they do not tint the game.
        EXPECT_EQ(overlay_colour(19, 5), q({255, 255, 255}));
        EXPECT_EQ(pixel(artwork_overlay->alpha, 3, 5), 100u);
        EXPECT_EQ(pixel(artwork_overlay->alpha, 8, 5), 255u);   // 100 + 200, at most 255
        EXPECT_EQ(pixel(artwork_overlay->alpha, 14, 5), 200u);
        EXPECT_EQ(pixel(artwork_overlay->alpha, 21, 2), 24u);
        EXPECT_EQ(pixel(artwork_overlay->alpha, 19, 5), 0u);
        if (depth == 8) {
            // White, red, green, the overlap, blue: each opacity below 255 recorded.
            EXPECT_EQ(artwork_overlay->num_pens_used, 5);
            // Colours are numbered in the order they turn up, with white as number 0. Red from the
            // first element is therefore number 1 and carries its opacity of 100.
            EXPECT_EQ(artwork_overlay->transparency[1], 100);
        }
        artwork_kill();
    }
}

// The disc rule: rows and columns of the midpoint circle, written out here.
std::vector<std::uint8_t> disc_model(int r)
{
    // The disc is 2r pixels wide, an even number, so its centre lies between pixels and not on
    // one. Rows r - x and r + x - 1 mirror each other about it, as their sum is always n - 1.
    const int n = 2 * r;
    std::vector<std::uint8_t> m(std::size_t(n) * n, 0);
    // Marks pixels by setting them, not by counting, because the spans of one step may cover
    // pixels of an earlier one. A count of 0 marks nothing.
    auto span = [&](int row, int from, int count) {
        for (int i = from; i < from + count; i++)
            m[std::size_t(row) * n + i] = 1;
    };
    // Throughout the loop wide is 2x and narrow is 2y, and d decides when x steps inwards. The
    // order inside a step matters, as d uses the widths already updated. For r = 1 the single step
    // gives narrow = 2, x = 0 and wide = 0: rows 1 and 0 are filled over two columns, so the disc
    // is the whole 2 x 2 square.
    int x = r, y = 0, d = 1 - r, wide = n, narrow = 0;
    while (y < x) {
        y++;
        narrow += 2;
        if (d < 0)
            d += narrow + 1;
        else
            x--, wide -= 2, d += narrow - wide + 1;
        span(r - x, r - y, narrow), span(r + x - 1, r - y, narrow);
        span(r - y, r - x, wide), span(r + y - 1, r - x, wide);
    }
    return m;
}

// A circle reuses the rectangle's fields: min x and min y are the centre, max x is the radius, and
// max y holds the marker that tells the kinds of circle apart.
TEST_F(Shapes, DiscsBlendedAndReplacing)
{
    // The screen is enlarged so that the radius 20 disc around 24 fits without clipping; it covers
    // columns and rows 4 to 43.
    drv.screen_width = drv.screen_height = 48;
    for (int r : {1, 5, 20}) {
        const artwork_element list[] = {{24, r, 24, ARTWORK_CIRCLE, 0, 0, 255, 80}, {-1, 0, 0, 0, 0, 0, 0, 0}};
        overlay_create(list, 2, 250);
        ASSERT_NE(artwork_overlay, nullptr);
        const std::vector<std::uint8_t> model = disc_model(r);
        int lit = 0;
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 48; x++) {
                // Moves the screen position into the model's square, which starts at 24 - r. The
                // range tests in the next line must come before the lookup, as most pixels lie
                // outside that square.
                const int mx = x - (24 - r), my = y - (24 - r);
                const bool in = mx >= 0 && my >= 0 && mx < 2 * r && my < 2 * r && model[std::size_t(my) * 2 * r + mx];
                lit += in;
                ASSERT_EQ(pixel(artwork_overlay->alpha, x, y), in ? 80u : 0u) << r << " " << x << "," << y;
            }
        // This checks the area apart from the model, so a mistake shared by model and code would
        // still show. Radius 20 must light between 1200 and 1324 pixels, around 1257. The added 4
        // in the upper bound leaves room for radius 1, whose square has 4 pixels.
        EXPECT_GT(lit, int(3.0 * r * r)) << r;   // about pi r^2
        EXPECT_LT(lit, int(3.3 * r * r) + 4) << r;
        artwork_kill();
    }

    // A replacing circle cuts its disc out of what lay there.
    const artwork_element list[] = {
        {0, 47, 0, 47, 255, 0, 0, 200},
        {24, 5, 24, ARTWORK_CIRCLE, 0, 255, 0, 50},
        {24, 3, 24, ARTWORK_REMOVE_CIRCLE, 255, 255, 0, 30},
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    // The green disc of radius 5 covers rows 19 to 28 and the replacing one of radius 3 rows 21 to
    // 26. Row 24 thus tests the replacement and row 20 the ring left around it. At the centre the
    // opacity is the last circle's 30 alone, not 30 added to the 250 below.
    overlay_create(list, 2, 250);
    ASSERT_NE(artwork_overlay, nullptr);
    EXPECT_EQ(overlay_colour(24, 24), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(pixel(artwork_overlay->alpha, 24, 24), 30u);
    // The mix equals the one in FiltersStackLikeGels although the opacities differ (200 and 50
    // here, 100 and 200 there): opacity does not weigh the colours.
    EXPECT_EQ(overlay_colour(24, 20), (std::array<int, 3>{131, 131, 7}));   // green over red
    EXPECT_EQ(pixel(artwork_overlay->alpha, 24, 20), 250u);   // inside the blended disc only
    EXPECT_EQ(overlay_colour(2, 2), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(Shapes, TooManyColoursAndBadShapes)
{
    // 256 distinct colours fit the 8-bit table with white; the 257th fails.
    std::vector<artwork_element> list;
    // Each element covers a single pixel, 24 to a row, the last one at column 15 of row 10. The
    // red channel makes them all distinct and none is white, so the white of the uncovered pixels
    // is the 257th colour.
    for (int i = 0; i < 256; i++)
        list.push_back({i % 24, i % 24, i / 24, i / 24, std::uint8_t(i), 7, 9, 255});
    list.push_back({-1, 0, 0, 0, 0, 0, 0, 0});
    LogCapture log(dir);
    overlay_create(list.data(), 0, 256);
    // A failed creation leaves neither an overlay nor a combined bitmap behind, so the next
    // overlay_create can follow without artwork_kill.
    EXPECT_EQ(artwork_overlay, nullptr);
    EXPECT_EQ(artwork_bitmap, nullptr);
    EXPECT_NE(log.text().find("Too many colors in overlay.\nColors found: 257\tMax Allowed: 256\n"), std::string::npos)
        << log.text();

    const artwork_element bad[] = {
        {5, 3, 0, 4, 255, 0, 0, 100},            // max x below min x
        {0, 4, 6, 2, 255, 0, 0, 100},            // max y below min y
        {10, 0, 10, ARTWORK_CIRCLE, 0, 255, 0, 100},
        {10, -4, 10, ARTWORK_REMOVE_CIRCLE, 0, 255, 0, 100},
        {20, 30, 12, 40, 0, 0, 255, 100},        // reaches outside: clipped
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    LogCapture log2(dir);
    // A bad shape is reported and skipped without ending the list: the last element, after four
    // bad ones, must still be drawn. It is cut to the screen, so the corner pixel (23, 15) is
    // covered and column 19 is not.
    overlay_create(bad, 0, 256);
    ASSERT_NE(artwork_overlay, nullptr);
    const std::string text = log2.text();
    EXPECT_NE(text.find("Overlay rectangle 5-3 x 0-4 skipped\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Overlay rectangle 0-4 x 6-2 skipped\n"), std::string::npos);
    EXPECT_NE(text.find("Overlay circle of radius 0 skipped\n"), std::string::npos);
    EXPECT_NE(text.find("Overlay circle of radius -4 skipped\n"), std::string::npos);
    EXPECT_EQ(pixel(artwork_overlay->alpha, 23, 15), 100u);
    EXPECT_EQ(pixel(artwork_overlay->alpha, 19, 15), 0u);
}

TEST_F(Shapes, ScaleElementsAndShadeShares)
{
    artwork_element list[] = {
        {0, 99, 0, 49, 0, 0, 0, 0},
        {10, 20, 30, 40, 1, 2, 3, 4},
        {50, 8, 25, ARTWORK_CIRCLE, 1, 2, 3, 4},
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    artwork_element swapped[4];
    // overlay_scale_elements changes the list in place, so the second orientation needs its own
    // unscaled copy.
    std::copy(std::begin(list), std::end(list), swapped);
    // The first element gives the size the list was drawn for, here 100 x 50. Results are
    // truncated: the circle's centre y of 25 becomes 12. Its radius goes by the x factor, from 8
    // to 16, and its marker in max y must not be scaled, or the element would turn into a
    // rectangle.
    overlay_scale_elements(list, 200, 25);   // x factor 2, y factor 1/2
    EXPECT_EQ(list[1].min_x, 20);
    EXPECT_EQ(list[1].max_x, 40);
    EXPECT_EQ(list[1].min_y, 15);
    EXPECT_EQ(list[1].max_y, 20);
    EXPECT_EQ(list[2].max_x, 16);
    EXPECT_EQ(list[2].min_y, 12);
    EXPECT_EQ(list[2].max_y, ARTWORK_CIRCLE);
    // With the axes swapped the new size is passed swapped too, and the same factors of 2 and 1/2
    // have to result.
    machine.orientation = ORIENTATION_SWAP_XY;
    overlay_scale_elements(swapped, 25, 200);
    EXPECT_EQ(swapped[1].min_x, 20);
    EXPECT_EQ(swapped[1].max_y, 20);
    machine.orientation = 0;
    // The first element spans -1 - 0 + 1 = 0 columns, so no factor can be formed and the list has
    // to stay as it was.
    artwork_element no_size[] = {{0, -1, 0, 9, 0, 0, 0, 0}, {5, 6, 7, 8, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0, 0, 0}};
    overlay_scale_elements(no_size, 100, 100);
    EXPECT_EQ(no_size[1].min_x, 5);

    // Two translucent colours (white with opacity 0 and red) and one opaque.
    const artwork_element shapes[] = {
        {0, 23, 0, 9, 255, 0, 0, 100},     // 240 red pixels
        {0, 23, 10, 15, 0, 0, 255, 255},   // 144 blue pixels, opaque
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    overlay_create(shapes, 0, 256);
    ASSERT_NE(artwork_overlay, nullptr);
    // White with opacity 0 counts as a colour although no pixel shows it, and it is also one of
    // the two translucent ones. Blue is opaque and needs no shades, which leaves its 144 pixels
    // out of the sums below.
    ASSERT_EQ(artwork_overlay->num_pens_used, 3);
    ASSERT_EQ(artwork_overlay->num_pens_trans, 2);
    // 100 shades: spare 100 - 3 - 6 >= 0, bonus 3; divisor 100 - 1 - 6 = 93;
    // 240 counted pixels / 93 = 2 a shade: white 0 / 2 + 3, red 240 / 2 + 3.
    std::unique_ptr<int, decltype(&std::free)> shares(overlay_shade_shares(artwork_overlay, 100), std::free);
    // The array holds one share per colour and belongs to the caller, who releases it with free.
    // The reset calls below free the array before.
    ASSERT_NE(shares, nullptr);
    EXPECT_EQ(shares.get()[0], 3);
    EXPECT_EQ(shares.get()[1], 123);
    // 8 shades: spare 8 - 3 - 6 < 0, bonus 0: divisor 8 - 1 = 7, 240 / 7 = 34.
    LogCapture log(dir);
    shares.reset(overlay_shade_shares(artwork_overlay, 8));
    EXPECT_EQ(shares.get()[1], 240 / 34);
    EXPECT_NE(log.text().find("Too many colors in overlay. Vector colors may be wrong.\n"), std::string::npos);
    // 1 shade: the divisor is 0: every colour gets the bonus alone (0).
    shares.reset(overlay_shade_shares(artwork_overlay, 1));
    EXPECT_EQ(shares.get()[0], 0);
    EXPECT_EQ(shares.get()[1], 0);
}

// ---------------------------------------------------------------- per frame

using Frame = ArtworkTest;

// Rows carry the four game greys and columns the four backdrop colours, so every pairing occurs.
// The expected pixel is chosen by comparing the brightness of the two pens.
TEST_F(Frame, BackdropShowsWhereTheGameIsDarker)
{
    for (int depth : {8, 16}) {
        use_depth(depth);
        // Game colours 0-3 grey levels; the backdrop's 4 colours from 4 on.
        for (int i = 0; i < 4; i++)
            set_colour(i, i * 60, i * 60, i * 60);
        ref::picture p = palette_picture(screen_w, screen_h, 4, [](int x, int) { return x % 4; });
        p.palette = {0, 0, 0, 60, 60, 60, 0, 255, 0, 255, 0, 0};
        picture("back.png", p);
        // A 16-bit backdrop picks from all 15-bit colours, so the whole range is laid out from pen
        // 4. At 8 bits just the picture's four colours are needed there.
        if (depth == 16)
            colours_15bit(4);
        else
            for (int i = 0; i < 4; i++)
                set_colour(4 + i, p.palette[3 * i], p.palette[3 * i + 1], p.palette[3 * i + 2]);
        backdrop_load("back", 4, depth == 8 ? 4 : 32768);
        ASSERT_NE(artwork_backdrop, nullptr);
        bitmap_ptr game_bitmap(osd_alloc_bitmap(screen_w, screen_h, depth));
        osd_bitmap *game = game_bitmap.get();
        for (int y = 0; y < screen_h; y++)
            for (int x = 0; x < screen_w; x++)
                set_pixel(game, x, y, pen_of(y % 4));
        artwork_draw(artwork_bitmap, game, 1);
        for (int y = 0; y < screen_h; y++)
            for (int x = 0; x < screen_w; x++) {
                const std::uint32_t back = pixel(artwork_backdrop->artwork, x, y), g = pen_of(y % 4);
                // The colours are read back from the pens and not taken from the palette above,
                // because a 16-bit backdrop pixel has lost the low bits of each channel.
                const auto bc = colour_of_pen(back), gc = colour_of_pen(g);
                const std::uint32_t want = brightness_of(gc[0], gc[1], gc[2]) > brightness_of(bc[0], bc[1], bc[2]) ? g : back;
                ASSERT_EQ(pixel(artwork_bitmap, x, y), want) << depth << " " << x << "," << y;
            }
        // Equal brightness (grey 60 over grey 60) keeps the backdrop.
        if (depth == 8) {
            // Checked at 8 bits only: in a 15-bit colour the backdrop's 60 loses its low three
            // bits, so the two greys need not be equal there.
            EXPECT_EQ(pixel(artwork_bitmap, 1, 1), pixel(artwork_backdrop->artwork, 1, 1));
        }

        // A palette change and the remap give the backdrop's new pens.
        pens[4 + pixel(artwork_backdrop->orig_artwork, 1, 0)] = pen_of(2);
        artwork_remap();
        EXPECT_EQ(pixel(artwork_backdrop->artwork, 1, 0), pen_of(2));
        artwork_kill();
    }
}

// The game's three colours run in diagonals so that each of them meets both the translucent red
// half and the opaque blue half. The same game bitmap is then drawn for a raster and for a vector
// driver.
TEST_F(Frame, EightBitOverlays)
{
    set_colour(0, 0, 0, 0);
    set_colour(1, 40, 40, 40);   // both below full red's brightness (56)
    set_colour(2, 20, 20, 20);
    const artwork_element list[] = {{0, 11, 0, 15, 255, 0, 0, 100}, {12, 23, 0, 15, 0, 0, 255, 255}, {-1, 0, 0, 0, 0, 0, 0, 0}};
    bitmap_ptr game_bitmap(osd_alloc_bitmap(screen_w, screen_h, 8));
    osd_bitmap *game = game_bitmap.get();
    for (int y = 0; y < screen_h; y++)
        for (int x = 0; x < screen_w; x++)
            set_pixel(game, x, y, pen_of((x + y) % 3));

    // Raster: the background stays, everything else takes the overlay's pen.
    overlay_create(list, 10, 100);
    ASSERT_NE(artwork_overlay, nullptr);
    artwork_draw(artwork_bitmap, game, 1);
    for (int y = 0; y < screen_h; y++)
        for (int x = 0; x < screen_w; x++) {
            const std::uint32_t g = pen_of((x + y) % 3);
            ASSERT_EQ(pixel(artwork_bitmap, x, y), g == pen_of(0) ? g : pixel(artwork_overlay->artwork, x, y));
        }
    EXPECT_EQ(pixel(artwork_overlay->artwork, 3, 3), pen_of(10 + 1));   // red is the second colour

    // Vector: lit pixels take the shade of their overlay colour nearest
    // their brightness; the shades are game colours after the overlay's.
    artwork_kill();
    // The driver becomes a vector one before the overlay is made anew, so that creation and
    // drawing both see the change.
    drv.video_attributes = VIDEO_TYPE_VECTOR;
    overlay_create(list, 10, 100);
    ASSERT_NE(artwork_overlay, nullptr);
    artwork_draw(artwork_bitmap, game, 1);
    for (int y = 0; y < screen_h; y++)
        for (int x = 0; x < screen_w; x++) {
            const int c = (x + y) % 3;
            const std::uint32_t got = pixel(artwork_bitmap, x, y);
            // The background behaves the other way round from the raster case: here the overlay's
            // own colour shows through and the game's pen is not kept.
            if (c == 0) {
                ASSERT_EQ(got, pixel(artwork_overlay->artwork, x, y));
            } else if (x >= 12) {
                ASSERT_EQ(got, pen_of(10 + 2));   // opaque blue: its own pen
            } else {
                // Undoes pen_of at 8 bits, where the pen is 255 less the colour: pen 242 is colour
                // 13, the first one after the three overlay colours.
                const int colour = 255 - int(got);
                ASSERT_GE(colour, 10 + 3);        // a shade, after the three overlay colours
                ASSERT_LT(colour, 10 + 100);
            }
        }
    // The shade nearest the beam's brightness: a brighter beam, a brighter shade.
    // Red's shades follow white's: shade j of n is (255 j / n, 0, 0).
    std::unique_ptr<int, decltype(&std::free)> shares(overlay_shade_shares(artwork_overlay, 100 - 3), std::free);
    // The shades start at 13, after the three overlay colours, and white's share comes first. The
    // share is asked for with 100 - 3 because those three take their pens from the same hundred.
    const int first_red = 10 + 3 + shares.get()[0], n = shares.get()[1];
    // Turns a pen back into the red of its shade. The + 1 is needed because the first red pen is
    // shade 1, not a black shade 0. With n = 99, shade 71 would have a red of 255 * 71 / 99 = 182.
    const auto red_of = [&](int x) { return 255 * (255 - int(pixel(artwork_bitmap, x, 0)) - first_red + 1) / n; };
    EXPECT_GT(red_of(1), red_of(2));
    // Pixels 1 and 2 of row 0 hold the greys 40 and 20. A difference of 1 is allowed because the
    // shades come in whole steps.
    EXPECT_LE(std::abs(brightness_of(red_of(1), 0, 0) - 40), 1);
    EXPECT_LE(std::abs(brightness_of(red_of(2), 0, 0) - 20), 1);
}

// Lit pixels are checked against the filter's colour scaled to a new value, which rises from the
// filter's opacity towards full with the game's brightness. Background pixels show the overlay's
// own picture.
TEST_F(Frame, SixteenBitOverlays)
{
    use_depth(16);
    // The 15-bit colours take the pens from 3 on, which leaves pens 0 to 2 for the game's own
    // greys.
    colours_15bit(3);
    for (int i = 0; i < 3; i++)
        set_colour(i, i * 100, i * 100, i * 100);
    const artwork_element list[] = {
        {0, 7, 0, 15, 255, 64, 0, 120},
        {8, 15, 0, 15, 0, 0, 0, 200},     // black filter
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    bitmap_ptr game_bitmap(osd_alloc_bitmap(screen_w, screen_h, 16));
    osd_bitmap *game = game_bitmap.get();
    for (int y = 0; y < screen_h; y++)
        for (int x = 0; x < screen_w; x++)
            set_pixel(game, x, y, pen_of(y % 3));
    overlay_create(list, 3, 32768);
    ASSERT_NE(artwork_overlay, nullptr);
    artwork_draw(artwork_bitmap, game, 1);
    for (int y = 0; y < screen_h; y++)
        for (int x = 0; x < screen_w; x++) {
            const auto gc = colour_of_pen(pen_of(y % 3));
            const unsigned v = unsigned(brightness_of(gc[0], gc[1], gc[2]));
            const std::uint32_t got = pixel(artwork_bitmap, x, y);
            if (!v) {
                ASSERT_EQ(got, pixel(artwork_overlay->artwork, x, y));
                continue;
            }
            const auto oc = overlay_colour(x, y);
            const unsigned a = pixel(artwork_overlay->alpha, x, y);
            const unsigned value = unsigned(std::max({oc[0], oc[1], oc[2]}));
            // Worked for the orange filter, which the 15-bit colours turn into (255, 66, 0), with
            // opacity 120 and v = 100: alpha is 120, h is 120 + 135 * 100 / 255 = 172, and the
            // colour is (172, 44, 0).
            const unsigned alpha = value * a / 255;
            const unsigned h = alpha + (255 - alpha) * v / 255;
            // A black filter has no hue to scale and would divide by zero. Its alpha is 0 whatever
            // its opacity, so h equals v and the game shows as plain grey.
            const int index = value ? index15(int(h * oc[0] / value), int(h * oc[1] / value), int(h * oc[2] / value))
                                    : index15(int(h), int(h), int(h));
            ASSERT_EQ(got, pen_of(3 + index)) << x << "," << y;
        }

    // start_pen 2: the overlay's own picture on the background, the full
    // value picture elsewhere.
    artwork_kill();
    // Start pen 2 makes game colour 2 an overlay colour as well. The expected picture therefore
    // goes by the row's colour number, with row 0 of each three as background, and not by
    // brightness.
    colours_15bit(2);
    overlay_create(list, 2, 32768);
    ASSERT_NE(artwork_overlay, nullptr);
    artwork_draw(artwork_bitmap, game, 1);
    for (int y = 0; y < screen_h; y++)
        for (int x = 0; x < screen_w; x++)
            ASSERT_EQ(pixel(artwork_bitmap, x, y), y % 3 == 0 ? pixel(artwork_overlay->artwork, x, y)
                                                              : pixel(artwork_overlay->artwork1, x, y));
    // Full value of the orange filter (255, 64, 0): value 1 keeps its hue.
    EXPECT_EQ(pixel(artwork_overlay->artwork1, 2, 2), pen_of(2 + index15(255, 64, 0)));
}

TEST_F(Frame, HueSectorsOfTheSixteenBitRemap)
{
    use_depth(16);
    colours_15bit(3);
    // One filter colour in each sector of the hue circle, at opacity 255
    // (value kept) and 128 (value halved).
    const std::array<int, 3> colours[6] = {{248, 128, 0}, {128, 248, 0}, {0, 248, 128},
                                           {0, 128, 248}, {128, 0, 248}, {248, 0, 128}};
    for (int opacity : {255, 128}) {
        std::vector<artwork_element> list;
        // Each colour gets a strip four columns wide and the full height, so the six strips fill
        // the 24 columns and pixel i * 4 lies in strip i.
        for (int i = 0; i < 6; i++)
            list.push_back({i * 4, i * 4 + 3, 0, 15, std::uint8_t(colours[i][0]), std::uint8_t(colours[i][1]),
                            std::uint8_t(colours[i][2]), std::uint16_t(opacity)});
        list.push_back({-1, 0, 0, 0, 0, 0, 0, 0});
        overlay_create(list.data(), 3, 32768);
        ASSERT_NE(artwork_overlay, nullptr);
        for (int i = 0; i < 6; i++) {
            const std::array<int, 3> c = overlay_colour(i * 4, 0);
            // Scaling the value scales every channel alike (truncated).
            const int value = std::max({c[0], c[1], c[2]}), scaled = opacity * value / 255;
            // Gives the channel after the value is reduced, on a scale of 255. The orange strip
            // reads back as (255, 132, 0); at opacity 128 the scaled value is 128 and its green
            // becomes 132 * 128 / 255 = 66, which is 8 in five bits.
            const auto expect = [&](int ch) { return int(double(c[ch]) / value * scaled / 255.0 * 255.0); };
            const std::uint32_t pen = pixel(artwork_overlay->artwork, i * 4, 0);
            // Undoes pen_of at 16 bits and takes off the start pen, leaving the 15-bit colour with
            // red in the top five bits.
            const int index = int((pen ^ 0x5A5A) - 3);
            const int got[3] = {(index >> 10 & 31), (index >> 5 & 31), index & 31};
            // One step of 31 is allowed, since the conversion through hue and value may truncate
            // at other points than the model does.
            for (int ch = 0; ch < 3; ch++)
                EXPECT_NEAR(got[ch], expect(ch) >> 3, 1) << "sector " << i << " channel " << ch << " opacity " << opacity;
        }
        artwork_kill();
    }
}

} // namespace

namespace {

// A driver that modifies the palette: the artwork's colours become game
// colours through the palette, and its pens follow.
TEST_F(Frame, ModifiedPaletteTakesTheArtworksColours)
{
    // The artwork asks for pens 40 to 59, which have to lie within the driver's 64 colours. Unlike
    // the other tests, this one reads its pens from the running palette, so palette_start and
    // palette_init must succeed before the picture is loaded.
    drv.total_colors = 64;
    drv.video_attributes = VIDEO_MODIFIES_PALETTE;
    video_attributes = 0;
    current_palette = nullptr;   // the display's own from here
    ASSERT_EQ(palette_start(), 0);
    ASSERT_EQ(palette_init(), 0);
    ref::picture p = palette_picture(screen_w, screen_h, 3, [](int x, int) { return x % 3; });
    picture("mod.png", p);
    backdrop_load("mod", 40, 20);
    ASSERT_NE(artwork_backdrop, nullptr);
    for (int i = 0; i < 3; i++) {
        unsigned char r, g, b;
        osd_get_pen(int(Machine->pens[40 + i]), &r, &g, &b);
        EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{p.palette[3 * i], p.palette[3 * i + 1], p.palette[3 * i + 2]}));
    }
    // Column 4 has index 4 % 3 = 1, hence pen 41 of the machine's table.
    EXPECT_EQ(pixel(artwork_backdrop->artwork, 4, 0), Machine->pens[40 + 1]);
    // The brightness table is indexed by the pen and not by the colour number. Colour 2 of the
    // picture is (28, 186, 10).
    EXPECT_EQ(artwork_backdrop->brightness[Machine->pens[40 + 2]],
              brightness_of(p.palette[6], p.palette[7], p.palette[8]));
    // Taken down in the reverse order of setting up: the artwork goes while the palette and the
    // display it uses still exist.
    artwork_kill();
    palette_stop();
    osd_close_display();
}

} // namespace
