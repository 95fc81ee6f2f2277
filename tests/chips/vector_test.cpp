/*
 * Draws small pictures through the vector display list into an off-screen bitmap and compares the
 * pixels with lines worked out independently here. A test sets its options, calls start to build
 * the machine, display and bitmap, then calls frame, which fills the list and updates the bitmap.
 * The result is read back as lit pixels, as colours or as marked cells of dirty_grid. Options,
 * grid, intensity and gamma tables are global, so SetUp and start bring them to a known state. The
 * beam's position carries over between frames, which is why many pictures open with a point of
 * intensity 0.
 */
#include "chips/vector.h"

#include "osd_bitmap.h"
#include "osd_video.h"
#include "osd_options.h"
#include "drawgfx.h"
#include "fixtures/chip_kit.h"
#include "gfxdecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using chip_kit::DrawingMachine;
using Pixel = std::pair<int, int>;

namespace {

// Bitmaps come from osd_alloc_bitmap, so unique_ptr has to give them back through osd_free_bitmap
// instead of delete.
struct bitmap_deleter {
    void operator()(osd_bitmap *b) const { osd_free_bitmap(b); }
};
using bitmap_ptr = std::unique_ptr<osd_bitmap, bitmap_deleter>;

// Whole pixels in vector coordinates of 16 fraction bits (one to one on the
// drawing machine).
constexpr int px(double v) { return int(v * 65536.0); }

// Returns the raw pen stored in the bitmap, whose width follows the depth. Pens may differ between
// depths, so comparisons across depths go through colour_at.
std::uint32_t pixel_at(const osd_bitmap *b, int x, int y)
{
    switch (b->depth) {
    case 8: return b->line[y][x];
    case 32: return bitmap_line<std::uint32_t>(b, y)[x];
    default: return bitmap_line<std::uint16_t>(b, y)[x];
    }
}

// The lit pixels of a bitmap whose background is pen 0.
std::set<Pixel> lit(const osd_bitmap *b)
{
    std::set<Pixel> out;
    for (int y = 0; y < b->height; y++)
        for (int x = 0; x < b->width; x++)
            if (pixel_at(b, x, y))
                out.insert({x, y});
    return out;
}

// The line rule: the error term starts at half the major difference, the
// minor axis steps when it goes negative, both ends are plotted.
std::vector<Pixel> reference_line(int x1, int y1, int x2, int y2)
{
    std::vector<Pixel> out;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 <= x2 ? 1 : -1, sy = y1 <= y2 ? 1 : -1;
    // Steps along the longer axis. From (100,100) to (117,140), dx is 17, dy is 40 and e starts at
    // 20: it falls to 3, then to -14, which adds 40 and steps x, giving (100,100), (100,101),
    // (101,102).
    if (dx < dy) {
        for (int e = dy / 2;; y1 += sy) {
            out.push_back({x1, y1});
            if (y1 == y2)
                break;
            if ((e -= dx) < 0) {
                e += dy;
                x1 += sx;
            }
        }
    } else {
        // Exact diagonals and zero-length lines take this branch too; the latter leave after their
        // single pixel, because the end test follows the plot.
        for (int e = dx / 2;; x1 += sx) {
            out.push_back({x1, y1});
            if (x1 == x2)
                break;
            if ((e -= dy) < 0) {
                e += dx;
                y1 += sy;
            }
        }
    }
    return out;
}

// Numbers the 16 by 16 pixel cells as dirty_grid does, with 256 cells to a row: pixel (100,60)
// lies in row 3, column 6, which is cell 774. The set drops the repeats of neighbouring pixels.
std::set<int> cells_of(const std::vector<Pixel> &pixels)
{
    std::set<int> out;
    for (auto [x, y] : pixels)
        out.insert((y / 16) * 256 + x / 16);
    return out;
}

// Gives the marked cells by their index in the table, so the result compares directly with
// cells_of. The loop covers the whole table, and a stray mark outside the expected cells therefore
// fails the comparison.
std::set<int> marked_cells()
{
    std::set<int> out;
    for (int i = 0; i < int(sizeof dirty_grid); i++)
        if (dirty_grid[i])
            out.insert(i);
    return out;
}

// A list entry in whole or fractional pixels; frame converts the coordinates to fixed point.
// Intensity 0 moves the beam without drawing.
struct Point {
    double x, y;
    int colour, intensity;
};

class Vector : public ::testing::Test {
protected:
    // May be called again within a test to change depth, size or orientation. Options that matter
    // at display start must be set before the call. The ASSERT inside leaves only this function,
    // not the calling test.
    void start(int depth = 8, int size = 256, int orientation = 0)
    {
        machine.reset();   // restores the machine record before the next takes it
        machine = std::make_unique<DrawingMachine>(depth, size, orientation);
        // Has to agree with the 16 fraction bits that px produces.
        vector_set_shift(16);
        ASSERT_EQ(vector_vh_start(), 0);
        bitmap.reset(osd_alloc_bitmap(size, size, depth));
        std::memset(dirty_grid, 0, sizeof dirty_grid);
    }
    void SetUp() override
    {
        saved_options = options;
        // One pixel, as a width with 16 fraction bits.
        options.beam = 0x10000;
        options.flicker = 0;
        options.translucency = 1;
        options.antialias = 0;
        vector_set_intensity(1.0f);
        vector_set_gamma(1.2f);
    }
    // The display stops first, while the bitmap and machine still exist. Some tests have already
    // stopped it themselves, so the stop must tolerate being repeated.
    void TearDown() override
    {
        vector_vh_stop();
        bitmap.reset();
        machine.reset();
        options = saved_options;
        vector_set_intensity(1.5f);
    }
    // The update also erases the previous frame, so calling this with no points leaves just what
    // others have drawn.
    void frame(const std::vector<Point> &points, int full_refresh = 0)
    {
        vector_clear_list();
        for (const Point &p : points)
            vector_add_point(px(p.x), px(p.y), p.colour, p.intensity);
        vector_vh_update(bitmap.get(), full_refresh);
    }
    int colour_at(int x, int y) const { return machine->colour_of(pixel_at(bitmap.get(), x, y)); }

    options_record saved_options;
    std::unique_ptr<DrawingMachine> machine;
    bitmap_ptr bitmap;
};

} // namespace

TEST_F(Vector, LinesInEveryOctantMatchTheLineRule)
{
    start();
    const Pixel from{100, 100};
    // One end per octant, each 40 pixels away on one axis and 17 on the other, so that the error
    // term has uneven steps to get right.
    const Pixel ends[] = {{140, 117}, {117, 140}, {83, 140}, {60, 117},
                          {60, 83},   {83, 60},   {117, 60}, {140, 83}};
    for (Pixel to : ends) {
        // Packs the end into one number for the failure message: 140117 is (140,117).
        SCOPED_TRACE(to.first * 1000 + to.second);
        frame({{double(from.first), double(from.second), DrawingMachine::BLACK, 0},
               {double(to.first), double(to.second), DrawingMachine::RED, 255}});
        const auto expected = reference_line(from.first, from.second, to.first, to.second);
        // Comparing whole sets also catches leftovers of the line drawn in the previous round.
        EXPECT_EQ(lit(bitmap.get()), std::set<Pixel>(expected.begin(), expected.end()));
        for (auto [x, y] : expected)
            EXPECT_EQ(colour_at(x, y), DrawingMachine::RED);
    }
}

TEST_F(Vector, ZeroLengthPlotsOnePixelAndIntensityZeroOnlyMoves)
{
    start();
    // The second point lies where the beam already is and lights one pixel. The third would draw a
    // row from x 30 to 90 if intensity 0 did not suppress it.
    frame({{30, 40, DrawingMachine::GREEN, 0}, {30, 40, DrawingMachine::GREEN, 255},
           {90, 40, DrawingMachine::GREEN, 0}, {90, 50, DrawingMachine::GREEN, 255}});
    std::set<Pixel> expected{{30, 40}};
    for (auto p : reference_line(90, 40, 90, 50))
        expected.insert(p);
    EXPECT_EQ(lit(bitmap.get()), expected);
}

TEST_F(Vector, ColourComesFromTheIntensityThenTheMixWithWhatLiesUnder)
{
    start();
    const int level = 128;
    frame({{10, 20, 0, 0}, {60, 20, DrawingMachine::GREY + 7, level}});
    // The table has one row of COLOURS entries per level, so the gamma-corrected level picks the
    // row and the colour picks the column. At level 128 the top grey must become a darker step of
    // the ramp, which the next two checks confirm.
    const int c = colour_intensity_table[gamma_table[level] * DrawingMachine::COLOURS + DrawingMachine::GREY + 7];
    EXPECT_GT(c, DrawingMachine::GREY);
    EXPECT_LT(c, DrawingMachine::GREY + 7);
    EXPECT_EQ(colour_at(30, 20), c);
    for (int translucency : {1, 0}) {
        SCOPED_TRACE(translucency);
        // The display is stopped and started around the changes so that it takes up both the new
        // option and the redefined colour.
        vector_vh_stop();
        options.translucency = translucency;
        machine->set_colour(DrawingMachine::HALF_RED, 128, 0, 0);
        ASSERT_EQ(vector_vh_start(), 0);
        // Clears the earlier picture, so that the crossing below mixes the two new beams and
        // nothing else.
        fillbitmap(bitmap.get(), 0, nullptr);
        frame({{50, 10, 0, 0}, {50, 90, DrawingMachine::HALF_RED, 255},
               {10, 50, 0, 0}, {90, 50, DrawingMachine::HALF_RED, 255}});
        // Away from the crossing the beam lies on black and keeps its own colour. At (50,50) two
        // half reds add up to RED with translucency on; with it off the second beam just replaces
        // the first.
        EXPECT_EQ(colour_at(50, 40), DrawingMachine::HALF_RED);
        EXPECT_EQ(colour_at(50, 50), translucency ? DrawingMachine::RED : DrawingMachine::HALF_RED);
    }
}

TEST_F(Vector, FarPointsAreHeldNearTheBitmap)
{
    start();
    vector_clear_list();
    vector_add_point(px(10), px(10), 0, 0);
    vector_add_point(0x7fff0000, px(10), DrawingMachine::RED, 255);   // 32767 pixels away
    vector_add_point(-0x7fff0000, -0x7fff0000, DrawingMachine::RED, 255);
    vector_vh_update(bitmap.get(), 0);
    // Pulling the far end in must not tilt the line, so row 10 has to be red right up to the edge.
    // The second segment leaves that end upwards and does not touch the part of the row being
    // checked.
    for (int x = 10; x < 256; x++)
        EXPECT_EQ(colour_at(x, 10), DrawingMachine::RED) << x;
}

TEST_F(Vector, ClipRectangleAndItsError)
{
    start();
    // Captured after start, because setting up the machine logs a line of its own and the log is
    // compared whole at the end.
    chip_kit::LogLines log;
    vector_clear_list();
    // A clip is an entry in the list and governs the points added after it, until the next clip.
    vector_add_clip(px(20), px(20), px(60), px(60));
    vector_add_point(px(0), px(40), 0, 0);
    vector_add_point(px(100), px(40), DrawingMachine::RED, 255);
    vector_add_clip(px(70), px(0), px(70), px(100));      // empty: the whole bitmap
    vector_add_point(px(0), px(80), 0, 0);
    vector_add_point(px(100), px(80), DrawingMachine::RED, 255);
    vector_vh_update(bitmap.get(), 0);
    std::set<Pixel> expected;
    // The clip's lower bound is included and its upper bound is not: of the line from x 0 to 100,
    // pixels 20 to 59 remain.
    for (int x = 20; x < 60; x++)
        expected.insert({x, 40});
    for (int x = 0; x <= 100; x++)
        expected.insert({x, 80});
    EXPECT_EQ(lit(bitmap.get()), expected);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Error in clipping parameters."});
}

TEST_F(Vector, EachOrientationIsTheUprightDrawingTransformed)
{
    // The picture has no symmetry, so a wrong flip or swap cannot produce the same pixels by
    // accident.
    const std::vector<Point> picture = {
        {10, 20, 0, 0}, {200, 20, DrawingMachine::RED, 255}, {200, 150, DrawingMachine::GREEN, 255},
        {70, 20, DrawingMachine::BLUE, 255}, {30, 240, 0, 0}, {30, 100, DrawingMachine::GREY, 255}};
    start();
    frame(picture);
    std::vector<int> upright(256 * 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            upright[y * 256 + x] = colour_at(x, y);
    // The display stops while the machine it was started on still exists; the next start call
    // replaces that machine.
    vector_vh_stop();

    // Pairs an orientation with the place where an upright pixel should appear. Under ROT90,
    // upright (10,20) is expected at (235,10).
    struct Case {
        int orientation;
        std::function<Pixel(int, int)> map;   // upright pixel -> shown pixel
    } cases[] = {
        {ORIENTATION_FLIP_X, [](int x, int y) { return Pixel{255 - x, y}; }},
        {ORIENTATION_FLIP_Y, [](int x, int y) { return Pixel{x, 255 - y}; }},
        {ORIENTATION_SWAP_XY, [](int x, int y) { return Pixel{y, x}; }},
        {ROT90, [](int x, int y) { return Pixel{255 - y, x}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        start(8, 256, c.orientation);
        frame(picture);
        // Mismatches are counted so that a wrong orientation gives one failure instead of
        // thousands.
        int mismatches = 0;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++) {
                auto [sx, sy] = c.map(x, y);
                mismatches += colour_at(sx, sy) != upright[y * 256 + x];
            }
        EXPECT_EQ(mismatches, 0);
        vector_vh_stop();
    }
}

TEST_F(Vector, NextFrameErasesExactlyWhatWasDrawn)
{
    start();
    std::memset(bitmap->line[5], 7, 10);                   // someone else's pixels
    frame({{10, 30, 0, 0}, {120, 90, DrawingMachine::RED, 255}, {20, 200, DrawingMachine::BLUE, 255}});
    EXPECT_FALSE(lit(bitmap.get()).empty());
    // An empty list draws nothing, which leaves the erasing as the sole effect of this update.
    frame({});
    std::set<Pixel> left;
    for (int x = 0; x < 10; x++)
        left.insert({x, 5});
    // The pixels in row 5 survive, so the erase must go by what the display drew and not clear the
    // bitmap.
    EXPECT_EQ(lit(bitmap.get()), left);
}

// An update into a smaller bitmap than the last frame's: the old frame's
// pixels inside it are erased, those past its edges are left alone.
TEST_F(Vector, EraseKeepsToASmallerBitmap)
{
    start();
    frame({{10, 10, 0, 0}, {250, 250, DrawingMachine::RED, 255}});
    bitmap_ptr small(osd_alloc_bitmap(128, 96, 8));
    // With a green ground, both results are visible: erased pixels turn black, and any write
    // elsewhere breaks the green. Of the old diagonal, (10,10) to (95,95) falls inside the 128 by
    // 96 bitmap.
    fillbitmap(small.get(), machine->pen(DrawingMachine::GREEN), nullptr);
    vector_clear_list();
    vector_vh_update(small.get(), 0);
    for (int y = 0; y < 96; y++)
        for (int x = 0; x < 128; x++)
            EXPECT_EQ(pixel_at(small.get(), x, y),
                      machine->pen(x == y && x >= 10 ? DrawingMachine::BLACK : DrawingMachine::GREEN))
                << x << "," << y;
}

TEST_F(Vector, MarksOnlyWhatChanged)
{
    start();
    using L = std::vector<Pixel>;
    // A move to A, then B, C, D, E.
    const Point A{4, 4, 0, 0}, B{4, 60, DrawingMachine::RED, 255}, C{100, 60, DrawingMachine::RED, 255},
        D{100, 200, DrawingMachine::RED, 255}, E{200, 200, DrawingMachine::RED, 255};
    frame({A, B, C, D, E});
    std::memset(dirty_grid, 0, sizeof dirty_grid);
    frame({A, B, C, D, E});                                // the same frame
    EXPECT_EQ(marked_cells(), std::set<int>{});             // a run led by a move: nothing

    // Moves C from y 60 to 76, from cell row 3 to row 4, so its old and new segments touch
    // different cells.
    const Point C2{100, 76, DrawingMachine::RED, 255};
    frame({A, B, C2, D, E});
    // Both the old and the new course of B to C and C to D must be marked: the old cells lost
    // pixels and the new ones gained them. D itself did not move, but its segment now starts
    // elsewhere.
    std::set<int> expected;
    for (const L &segment : {reference_line(4, 60, 100, 60), reference_line(100, 60, 100, 200),
                             reference_line(4, 60, 100, 76), reference_line(100, 76, 100, 200)})
        for (int cell : cells_of(segment))
            expected.insert(cell);
    EXPECT_EQ(marked_cells(), expected);   // the changed point, then D leading its run; not E
    // Pixel (190,200) is on D to E, well clear of the changed segments.
    EXPECT_EQ(dirty_grid[(200 / 16) * 256 + 190 / 16], 0);
}

TEST_F(Vector, IdenticalFramesMarkOnlyTheFirstSegmentOfARun)
{
    start();
    const Point B{20, 20, DrawingMachine::GREEN, 255}, C{200, 20, DrawingMachine::GREEN, 255},
        D{200, 200, DrawingMachine::GREEN, 255};
    // This frame starts from wherever the beam stood, so its first segment differs from the later
    // ones. Only from the second frame on does each frame begin at D, and the third is the first
    // true repeat.
    frame({B, C, D});
    frame({B, C, D});                                      // from D back to B, then on to C and D
    std::memset(dirty_grid, 0, sizeof dirty_grid);
    frame({B, C, D});
    // The segment from D back to B has no move before it and is marked although nothing changed;
    // the other two match the last frame and stay unmarked.
    EXPECT_EQ(marked_cells(), cells_of(reference_line(200, 200, 20, 20)));
    // Row 1, column 6 covers x 96 to 111 and y 16 to 31. B to C passes through it at y 20, while
    // the diagonal does not.
    EXPECT_EQ(dirty_grid[1 * 256 + 6], 0);                 // on B to C only
    const auto drawn = lit(bitmap.get());
    for (auto p : reference_line(20, 20, 200, 20))
        EXPECT_TRUE(drawn.count(p));                       // redrawn all the same
}

TEST_F(Vector, DirtyMarksStayInsideTheGrid)
{
    start(8, 1024);
    frame({{1000, 600, 0, 0}, {1000, 700, DrawingMachine::RED, 255}, {0, 767, DrawingMachine::RED, 255},
           {10, 630, 0, 0}, {200, 630, DrawingMachine::RED, 255}});
    EXPECT_EQ(dirty_grid[(600 / 16) * 256 + 1000 / 16], 1);
    EXPECT_NE(colour_at(1000, 700), 0);                     // drawn, though past the grid
    EXPECT_NE(colour_at(100, 630), 0);
    // The grid's rows end at line 624: the table's bytes after them stay clear.
    const auto past = std::begin(dirty_grid) + dirty_grid_rows * dirty_grid_columns;
    EXPECT_EQ(std::count(past, std::end(dirty_grid), 1), 0);
}

TEST_F(Vector, IntensityFlickerAndTheSlider)
{
    start();
    vector_clear_list();
    vector_add_point(0, 0, 1, 100);
    // Intensity is scaled when a point is added, and entries already in the list keep their
    // values: 100 x 3.0 is held at 255, and 100 x 0.5 gives 50.
    vector_set_intensity(3.0f);
    vector_add_point(0, 0, 1, 100);
    vector_set_intensity(0.5f);
    vector_add_point(0, 0, 1, 100);
    EXPECT_EQ(vector_get_intensity(), 0.5f);
    const vector_point *list = vector_list_points();
    EXPECT_EQ(list[0].intensity, 100);
    EXPECT_EQ(list[1].intensity, 255);
    EXPECT_EQ(list[2].intensity, 50);
    // The slider's value reaches the drawing.
    vector_clear_list();
    vector_add_point(px(10), px(10), 0, 0);
    // The slider still stands at 0.5, so 200 is stored as 100, the level looked up below.
    vector_add_point(px(20), px(10), DrawingMachine::GREY + 7, 200);
    vector_vh_update(bitmap.get(), 0);
    EXPECT_EQ(colour_at(15, 10),
              colour_intensity_table[gamma_table[100] * DrawingMachine::COLOURS + DrawingMachine::GREY + 7]);

    vector_vh_stop();
    options.flicker = 255;
    ASSERT_EQ(vector_vh_start(), 0);
    vector_set_intensity(1.0f);
    // A fixed seed keeps the flicker values the same from run to run on a given library.
    std::srand(7);
    vector_clear_list();
    // Every second point is a move. Flicker must leave those at exactly 0, since any other value
    // would turn a move into a drawn line.
    for (int i = 0; i < 50; i++)
        vector_add_point(0, 0, 1, i % 2 ? 0 : 128);
    std::set<int> seen;
    for (int i = 0; i < 50; i++) {
        const int v = vector_list_points()[i].intensity;
        if (i % 2)
            EXPECT_EQ(v, 0);
        else
            seen.insert(v);
    }
    // Checks that the values really vary, while the bounds below keep them within 64 either side
    // of 128.
    EXPECT_GT(seen.size(), 5u);
    for (int v : seen) {
        EXPECT_GE(v, 64);
        EXPECT_LE(v, 192);
    }
}

TEST_F(Vector, ListHoldsAtMost4999Entries)
{
    start();
    chip_kit::LogLines log;
    vector_clear_list();
    for (int i = 0; i < 4999; i++)
        vector_add_point(0, 0, 1, 1);
    EXPECT_FALSE(log.contains("overflow"));
    // The list is full now. A point and a clip are each turned away with a warning, and the count
    // stays put.
    vector_add_point(0, 0, 1, 1);
    vector_add_clip(0, 0, 1, 1);
    EXPECT_EQ(vector_list_count(), 4999);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"*** Warning! Vector list overflow!",
                                                     "*** Warning! Vector list overflow!"}));
}

// A colour outside the machine's colours is refused when the point is
// added: the point still moves the beam, draws nothing, and the first such
// colour of a display start is logged.
TEST_F(Vector, ColourOutsideTheMachinesIsRefused)
{
    start();
    chip_kit::LogLines log;
    frame({{10, 10, 0, 0},
           {50, 10, 40, 255},
           {90, 10, DrawingMachine::RED, 255},
           {90, 50, -1, 255},
           {90, 90, DrawingMachine::GREEN, 255}});
    std::set<Pixel> expected;
    // Starts at 50 because the refused point moved the beam there; had it been dropped entirely,
    // the red line would begin at x 10.
    for (int x = 50; x <= 90; x++)
        expected.insert({x, 10});
    for (int y = 50; y <= 90; y++)
        expected.insert({90, y});
    EXPECT_EQ(lit(bitmap.get()), expected);
    EXPECT_EQ(colour_at(70, 10), DrawingMachine::RED);
    EXPECT_EQ(colour_at(90, 70), DrawingMachine::GREEN);
    // The later colour -1 is refused as well but adds no second line to the log.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"vector_add_point: colour 40 is not one of the 13 colours; "
                                                    "the point only moves the beam"});
    // The refused entry is stored as a plain move, so the drawing side has no bad colour to look
    // up.
    EXPECT_EQ(vector_list_points()[1].col, 0);
    EXPECT_EQ(vector_list_points()[1].intensity, 0);
}

TEST_F(Vector, AntialiasedBeamOfOnePixel)
{
    options.antialias = 1;
    start();
    // Widths are factors with 28 fraction bits: entry 0 is 1.0, for a line along an axis, and
    // entry 2048 is the square root of 2, for one at 45 degrees.
    EXPECT_EQ(beam_width_table[0], 1 << 28);
    EXPECT_EQ(beam_width_table[2048], int(std::sqrt(2.0) * (1 << 28) + 0.5));
    frame({{10.6, 20.4, 0, 0}, {30.3, 20.4, DrawingMachine::RED, 255}});
    std::set<Pixel> expected;
    // The ends round to the nearest pixel: 10.6 becomes 11, 30.3 becomes 30 and the row 20.4
    // becomes 20.
    for (int x = 11; x <= 30; x++)
        expected.insert({x, 20});
    EXPECT_EQ(lit(bitmap.get()), expected);                 // rounded ends, no offset
}

TEST_F(Vector, AntialiasedWideBeam)
{
    options.antialias = 1;
    options.beam = 0x40000;                                 // 4 pixels
    start();
    // A level line, a shallow one, a steep one and an exact diagonal.
    const double lines[][4] = {{20, 30, 220, 30}, {20, 60, 220, 130}, {30, 240, 60, 20}, {40, 40, 200, 200}};
    for (const auto &l : lines) {
        SCOPED_TRACE(l[3]);
        frame({{l[0], l[1], 0, 0}, {l[2], l[3], DrawingMachine::GREY + 7, 255}});
        const double lx = l[2] - l[0], ly = l[3] - l[1], len = std::hypot(lx, ly);
        for (auto [x, y] : lit(bitmap.get())) {
            // Splits the pixel's offset from the start into its distance along the line, by the
            // dot product, and its distance from it, by the cross product. For the first line,
            // pixel (20,32) gives along 0 and across 2.
            const double along = ((x - l[0]) * lx + (y - l[1]) * ly) / len;
            const double across = std::abs((x - l[0]) * ly - (y - l[1]) * lx) / len;
            // Half the beam is 2 pixels; one more is allowed for rounding and the soft edge.
            EXPECT_LE(across, 4 / 2.0 + 1);
            EXPECT_GE(along, -(4 / 2.0 + 1));               // the run's ends reach past the ends
            EXPECT_LE(along, len + 4 / 2.0 + 1);
        }
    }
    // At 45 degrees a row of the run is wider than the beam by the width table.
    frame({{40, 40, 0, 0}, {200, 200, DrawingMachine::GREY + 7, 255}});
    int row_pixels = 0;
    for (int x = 0; x < 256; x++)
        row_pixels += pixel_at(bitmap.get(), x, 120) != 0;
    EXPECT_GE(row_pixels, 5);                               // 4 x sqrt 2 = 5.66
    EXPECT_LE(row_pixels, 7);
    // The beam reaches from 28.25 to 32.25 and so touches rows 28 to 32, five at most.
    frame({{20, 30.25, 0, 0}, {220, 30.25, DrawingMachine::GREY + 7, 255}});
    int column_pixels = 0;
    for (int y = 0; y < 256; y++)
        column_pixels += pixel_at(bitmap.get(), 100, y) != 0;
    EXPECT_LE(column_pixels, 5);
}

TEST_F(Vector, AntialiasedEdgesTakeTheirLevelsFromTheGammaTables)
{
    options.antialias = 1;
    options.beam = 0x20000;                                 // 2 pixels: no rounding, offset by 1
    start();
    // The full-level colour of the beam, from which the edge colours below are dimmed in a second
    // lookup.
    const int c = colour_intensity_table[255 * DrawingMachine::COLOURS + DrawingMachine::GREY + 7];
    frame({{20, 20.25, 0, 0}, {220, 20.25, DrawingMachine::GREY + 7, 255}});
    const int n = DrawingMachine::COLOURS;
    // From 19.25: the top pixel by its uncovered share, one full pixel, the bottom one by the rest.
    EXPECT_EQ(colour_at(100, 19), colour_intensity_table[gamma_table_reversed[0x40] * n + c]);
    EXPECT_EQ(colour_at(100, 20), c);
    // The fraction 0.25 is 0x40 of 256. The bottom pixel takes gamma_table[64], while the top one
    // takes the reversed table's entry, equal to gamma_table[191].
    EXPECT_EQ(colour_at(100, 21), colour_intensity_table[gamma_table[0x40] * n + c]);
    EXPECT_EQ(colour_at(100, 18), 0);
    EXPECT_EQ(colour_at(100, 22), 0);
    // The tables are rebuilt at once, without a restart. Gamma 2.0 means an exponent of one half,
    // so entry 64 becomes 127.
    vector_set_gamma(2.0f);
    EXPECT_EQ(gamma_table[64], int(255 * std::pow(64 / 255.0, 0.5)));
    EXPECT_EQ(gamma_table_reversed[255 - 64], gamma_table[64]);
}

TEST_F(Vector, DeeperBitmapsDrawTheSamePicture)
{
    options.antialias = 1;
    // A width of 2.5 pixels, which gives partly covered edges to compare as well.
    options.beam = 0x28000;
    const std::vector<Point> picture = {
        {10, 20, 0, 0}, {200, 20, DrawingMachine::RED, 255}, {60, 180, DrawingMachine::GREEN, 200},
        {60, 5, DrawingMachine::GREY + 4, 255}, {230, 160, DrawingMachine::HALF_RED, 90}};
    std::vector<int> reference;
    for (int depth : {8, 16, 32}) {
        SCOPED_TRACE(depth);
        start(depth);
        frame(picture);
        frame(picture);                                     // erase and redraw through the depth's pens
        std::vector<int> colours;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                colours.push_back(colour_at(x, y));
        // The first depth supplies the reference for the other two.
        if (reference.empty())
            reference = colours;
        else
            EXPECT_EQ(colours, reference);
        EXPECT_EQ(std::count(colours.begin(), colours.end(), -1), 0);
        vector_vh_stop();
    }
}

TEST_F(Vector, FullRefreshFillsWithTheInterfaceFontPen)
{
    start();
    // Entry 0 of the font's colour table is the pen the refresh should fill with.
    std::uint32_t font_pens[2] = {machine->pen(DrawingMachine::GREY), 0};
    gfx_element font{};
    font.colortable = font_pens;
    Machine->ui_font = &font;
    // The list is empty, so the fill is all that can show; opposite corners are checked to see
    // that it covers the bitmap.
    frame({}, 1);
    EXPECT_EQ(colour_at(0, 0), DrawingMachine::GREY);
    EXPECT_EQ(colour_at(255, 255), DrawingMachine::GREY);
    // The font is a local variable, so the global pointer to it must be cleared before the test
    // returns.
    Machine->ui_font = nullptr;
}

TEST_F(Vector, StartAndSettingsRefuseWhatCannotWork)
{
    DrawingMachine m;   // before the capture: the display logs its choice of blitter
    chip_kit::LogLines log;
    // A machine without colours makes the start fail with 1 and log one line. The two refused
    // shifts add one each, which makes the three counted below.
    m.drv.total_colors = 0;
    EXPECT_EQ(vector_vh_start(), 1);
    EXPECT_TRUE(log.contains("no colours"));
    vector_set_shift(13);
    vector_set_shift(32);
    EXPECT_EQ(log.lines().size(), 3u);
    // Stopping must be harmless after a failed start and when repeated; TearDown then does it once
    // more.
    vector_vh_stop();
    vector_vh_stop();
}
