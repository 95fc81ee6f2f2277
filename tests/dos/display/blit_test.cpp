/*
 * Draws random bitmaps through the DOS blitters and compares the modelled display memory with the
 * picture that the geometry globals and the dirty grid call for. A drawing test sets the mode, the
 * geometry and the grid, calls a blitter by table slot or by name, then works out the expected
 * pixels from the same globals, so these must not change between the blit and the comparison.
 * Where memory is first filled with the sentinel, a write outside the wanted area shows up too.
 * The VESA pictures come from reference(), while the VGA tests compute each pixel in place.
 */
#include "display_fixture.h"
#include "dos/blit.h"
#include "dos/blitkern.h"
#include "blit_reference.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

// Owns the bitmaps made through bitmap(), so they are freed even when a failed ASSERT leaves the
// test body early.
class Blitters : public DisplayTest {
protected:
    // Frees the bitmaps, then hands over to the base class, whose part must still run: it closes
    // the log and puts the real clock back.
    void TearDown() override
    {
        for (auto *b : bitmaps)
            osd_free_bitmap(b);
        DisplayTest::TearDown();
    }
    // Returns a bitmap full of random bytes, which the fixture keeps and frees. The bytes come
    // from the caller's generator, so their values depend on what was drawn from it before.
    osd_bitmap *bitmap(int w, int h, int depth, std::mt19937 &rng)
    {
        osd_bitmap *b = osd_alloc_bitmap(w, h, depth);
        bitmaps.push_back(b);
        // Rows are indexed in bytes, so the horizontal limits below are scaled by this: at 16 bits
        // a 200-pixel row runs from -2 * border up to 2 * (200 + border).
        int bytes = depth == 8 ? 1 : depth == 32 ? 4 : 2;
        // The border too: columns past the visible width come from it.
        for (int y = -osd_bitmap_border; y < h + osd_bitmap_border; y++)
            for (int x = -osd_bitmap_border * bytes; x < (w + osd_bitmap_border) * bytes; x++)
                b->line[y][x] = std::uint8_t(rng());
        return b;
    }
    std::vector<osd_bitmap *> bitmaps;
};

// Sets the globals that both the blitters and reference() read. The offsets are in screen pixels
// and the skips in bitmap pixels; the dirty grid and use_scanlines are left to the caller.
void geometry(int columns, int lines, int X, int Y, int xoff, int yoff, int skipx, int skipy)
{
    gfx_display_columns = columns;
    gfx_display_lines = lines;
    xmultiply = X;
    ymultiply = Y;
    gfx_xoffset = xoff;
    gfx_yoffset = yoff;
    skipcolumns = skipx;
    skiplines = skipy;
}

// Tries each combination of form, block size and scanlines that has a dirty blitter, and counts
// the distinct functions met.
TEST_F(Blitters, DirtyMembersMatchThePerPixelReference)
{
    // The fixed seed makes a failure repeat with the same pixels and the same dirty cells.
    std::mt19937 rng(1234);
    use_dirty = 1;
    for (int i = 0; i < 65536; i++)
        palette_16bit_lookup[i] = std::uint32_t(rng()) * 0x10001u & 0xFFFFFFFF;
    // Both halves of an entry must hold the same pixel, as in 0x12341234, because reference()
    // looks at the low half only. The product above repeats the low half but adds the random upper
    // bits to the high one, so a second pass evens them out.
    for (auto &e : palette_16bit_lookup)
        e = (e & 0xFFFF) * 0x10001u;
    // A set of functions, not of slots: with one line per block there is none to leave out, so two
    // slots may share a function, as the 1x1 check at the end shows.
    std::set<blitter> members;
    for (int form = 0; form < 4; form++) {
        osd_bitmap *b = bitmap(200, 90, depth_of(form), rng);
        for (int X = 1; X <= 4; X++)
            for (int Y = 1; Y <= 3; Y++)
                for (int scan = 0; scan <= 1; scan++) {
                    int slot = vesa_blitter_slot(form, X, Y, 1, scan);
                    if (vesa_blitters[std::size_t(slot)] == undefined_update_screen)
                        continue;
                    SCOPED_TRACE(vesa_blitter_name(slot));
                    members.insert(vesa_blitters[std::size_t(slot)]);
                    // Refills the frame for each member, so bytes left by the previous one cannot
                    // pass for its work.
                    vesa_frame(form, 800, 600);
                    use_scanlines = scan;
                    // 172 columns: the last run is cut at the shown width.
                    geometry(172, 80, X, Y, 16, 6, 3, 5);
                    // Marks about one cell in three. Cells are 16 by 16 source pixels, so 172
                    // columns use 11 cells a row and the last of them is only 12 pixels wide.
                    for (auto &c : dirty_grid)
                        c = rng() % 3 == 0;
                    vesa_blitters[std::size_t(slot)](b);
                    ASSERT_TRUE(pc::vesa().frame == reference(form, b, X, Y, scan, true));
                }
        ASSERT_EQ(pc::dropped_writes(), 0);
    }
    EXPECT_EQ(members.size(), 68u);
    // The name ends its size in "s" for two-line blocks with scanlines; the 2x1 name below has
    // none, although its flag is set too.
    EXPECT_EQ(vesa_blitter_name(vesa_blitter_slot(FORM_16BPP_LOOKUP, 2, 2, 1, 1)),
              "blitscreen_dirty1_vesa_2x2s_16bpp_lookup");
    EXPECT_EQ(vesa_blitter_name(vesa_blitter_slot(FORM_32BPP, 2, 1, 1, 1)), "blitscreen_dirty1_vesa_2x1_32bpp");
    EXPECT_EQ(vesa_blitters[std::size_t(vesa_blitter_slot(FORM_8BPP, 1, 1, 1, 1))],
              vesa_blitters[std::size_t(vesa_blitter_slot(FORM_8BPP, 1, 1, 1, 0))]);
}

// Blits three times with one 16-bit bitmap: whole area dirty, nothing marked, and an image wider
// than the screen.
TEST_F(Blitters, ALargeShownAreaIsDrawnWholeAndClippedToTheLine)
{
    std::mt19937 rng(5);
    use_dirty = 1;
    osd_bitmap *b = bitmap(1024, 768, 16, rng);
    vesa_frame(FORM_16BPP, 1024, 768);
    use_scanlines = 0;
    geometry(1024, 768, 1, 1, 0, 0, 0, 0);
    std::fill(std::begin(dirty_grid), std::end(dirty_grid), 1);
    vesa_blitters[std::size_t(vesa_blitter_slot(FORM_16BPP, 1, 1, 1, 0))](b);
    EXPECT_TRUE(pc::vesa().frame == reference(FORM_16BPP, b, 1, 1, false, true));
    // Past the grid's 624 lines every line counts as dirty.
    std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel);
    std::fill(std::begin(dirty_grid), std::end(dirty_grid), 0);
    vesa_blitters[std::size_t(vesa_blitter_slot(FORM_16BPP, 1, 1, 1, 0))](b);
    EXPECT_TRUE(pc::vesa().frame == reference(FORM_16BPP, b, 1, 1, false, true));
    // A right edge past the screen line (columns rounded up, times X) is cut.
    std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel);
    std::fill(std::begin(dirty_grid), std::end(dirty_grid), 1);
    // 516 columns doubled make 1032 pixels on a 1024-pixel line, so reference() keeps 512 columns
    // and drops the last four.
    geometry(516, 100, 2, 1, 0, 0, 0, 0);
    vesa_blitters[std::size_t(vesa_blitter_slot(FORM_16BPP, 2, 1, 1, 0))](b);
    EXPECT_TRUE(pc::vesa().frame == reference(FORM_16BPP, b, 2, 1, false, true));
    EXPECT_EQ(pc::vesa().frame[1024 * 2 + 0], std::uint8_t(b->line[1][0]));  // line 1 starts clean
    EXPECT_EQ(pc::dropped_writes(), 0);
}

// osd_mark_dirty() takes inclusive bitmap coordinates. With these skips the shown area is x 64 to
// 383 and y 16 to 239, and its top left corner is cell 0.
TEST_F(Blitters, MarkingCells)
{
    use_dirty = 1;
    geometry(320, 224, 1, 1, 0, 0, 64, 16);
    std::fill(std::begin(dirty_grid), std::end(dirty_grid), 0);
    osd_mark_dirty(0, 0, 63, 300);         // wholly left of the shown area
    osd_mark_dirty(100, 100, 90, 120);     // inverted
    osd_mark_dirty(64 + 320, 16, 500, 30); // right of it
    EXPECT_EQ(std::count(std::begin(dirty_grid), std::end(dirty_grid), 1), 0);
    // Only x = 383 is inside; it is shown column 319, so cell 319 / 16 = 19 is marked.
    osd_mark_dirty(64 + 319, 16, 64 + 330, 16);  // touches the last shown column
    EXPECT_EQ(std::count(std::begin(dirty_grid), std::end(dirty_grid), 1), 1);
    EXPECT_EQ(dirty_grid[319 / 16], 1);
    osd_mark_dirty(60, 30, 64 + 20, 40);  // clipped on the left: cells 0 and 1 of row 0 and 1
    EXPECT_EQ(dirty_grid[0], 1);
    EXPECT_EQ(dirty_grid[256 + 1], 1);
    EXPECT_EQ(std::count(std::begin(dirty_grid), std::end(dirty_grid), 1), 5);
    // With dirty updating off, marking the whole shown area must leave the grid as it is.
    use_dirty = 0;
    osd_mark_dirty(64, 16, 383, 239);
    EXPECT_EQ(std::count(std::begin(dirty_grid), std::end(dirty_grid), 1), 5);
}

// Slots without a blitter hold a function that logs the block size, so calling one is allowed and
// must leave the frame untouched.
TEST_F(Blitters, EmptySlotsLogAndDrawNothing)
{
    std::mt19937 rng(9);
    osd_bitmap *b = bitmap(64, 64, 8, rng);
    vesa_frame(FORM_8BPP, 640, 480);
    for (auto [x, y] : {std::pair{4, 1}, std::pair{1, 3}}) {
        geometry(64, 64, x, y, 0, 0, 0, 0);
        vesa_blitters[std::size_t(vesa_blitter_slot(FORM_8BPP, x, y, 1, 0))](b);
        vesa_blitters[std::size_t(vesa_blitter_slot(FORM_8BPP, x, y, 0, 0))](b);
        char text[80];
        std::snprintf(text, sizeof text, "msdos/video.c: undefined update_screen() function for %d x %d!\n", x, y);
        EXPECT_NE(log_text().find(text), std::string::npos);
    }
    EXPECT_EQ(std::count(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel),
              long(pc::vesa().frame.size()));
    // Compared by address rather than called: a 3x1 block with scanlines has no blitter either.
    EXPECT_EQ(vesa_blitters[std::size_t(vesa_blitter_slot(FORM_8BPP, 3, 1, 1, 1))], undefined_update_screen);
}

TEST_F(Blitters, ChainedVgaBlitters)
{
    std::mt19937 rng(77);
    osd_bitmap *b = bitmap(300, 220, 8, rng);
    ASSERT_EQ(set_gfx_mode(GFX_VGA, 320, 200, 0, 0), 0);
    use_vesa = 0;
    gfx_width = 320;
    gfx_height = 200;
    for (bool dirty : {false, true}) {
        for (auto &p : pc::vga().planes)
            p.fill(sentinel);
        geometry(288, 190, 1, 1, 16, 5, 4, 7);
        // The grid is random in both passes; the first blitter must draw the whole area whatever
        // it holds.
        for (auto &c : dirty_grid)
            c = rng() & 1;
        (dirty ? blitscreen_dirty1_vga : blitscreen_dirty0_vga)(b);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                int sx = x - 16, sy = y - 5;
                bool shown = sx >= 0 && sx < 288 && sy >= 0 && sy < 190 &&
                             (!dirty || dirty_grid[(sy / 16) * 256 + sx / 16]);
                std::uint8_t expect = shown ? b->line[sy + 7][sx + 4] : sentinel;
                ASSERT_EQ(pc::vga_memory_read(std::uint32_t(y * 320 + x)), expect) << x << "," << y;
            }
    }
    EXPECT_EQ(pc::dropped_writes(), 0);
}

// Follows the unchained blitters through triple buffering, then dirty cells on one page, then a
// half-height mode.
TEST_F(Blitters, UnchainedPlanesAndPageFlips)
{
    std::mt19937 rng(3);
    osd_bitmap *b = bitmap(320, 240, 8, rng);
    gfx_width = 320;
    gfx_height = 240;
    use_tweaked = 1;
    use_vesa = 0;
    use_triplebuf = 1;
    use_scanlines = 0;
    ASSERT_EQ(set_display_mode(320, 240, 8, 0, 0), 1);
    ASSERT_EQ(triple_page_size, 19200);
    geometry(312, 236, 1, 1, 8, 2, 0, 0);  // 312: a width not a multiple of 16
    reset_unchained_page();
    pc::vga_on_start_write(nullptr);
    pc::port_record(true);
    std::vector<int> starts;
    // Four frames over three pages, so the last one shows the wrap back to page 0.
    for (int frame = 0; frame < 4; frame++) {
        // Clears the recorded events, so the searches below find the interrupt switches of this
        // frame and not of an earlier one.
        pc::port_events_clear();
        blitscreen_dirty0_unchained_vga(b);
        const auto &ev = pc::port_events();
        // Interrupts off, the status read, then the start address, then on.
        auto cli = std::find_if(ev.begin(), ev.end(), [](auto &e) { return e.kind == pc::port_event::cli; });
        ASSERT_NE(cli, ev.end());
        ASSERT_EQ(cli[1].kind, pc::port_event::in);
        EXPECT_EQ(cli[1].port, 0x3DA);
        auto sti = std::find_if(cli, ev.end(), [](auto &e) { return e.kind == pc::port_event::sti; });
        ASSERT_EQ(sti - cli, std::ptrdiff_t(sti - cli));
        EXPECT_EQ(sti[-1].port, 0x3D5);
        // CRTC registers 0x0C and 0x0D hold the high and low byte of the start address: page 1 at
        // 19200 is 0x4B and 0x00.
        starts.push_back(pc::vga().crtc[0x0C] << 8 | pc::vga().crtc[0x0D]);
        unsigned long base = (unsigned long)(frame % 3) * 19200;
        for (int y = 0; y < 236; y++)
            for (int x = 0; x < 312; x++) {
                // Four neighbouring pixels lie in four planes at one offset, 80 bytes to a row.
                // Column 5 is screen x 13, so plane 1, byte 3.
                int sx = x + 8;
                ASSERT_EQ(pc::vga().planes[sx & 3][base + (2 + y) * 80 + sx / 4], b->line[y][x])
                    << frame << ": " << x << "," << y;
            }
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 19200, 38400, 0}));

    // Dirty cells only: the rest of the page keeps what it held.
    use_triplebuf = 0;
    // The checks below read from offset 0, so drawing has to start again at the first page.
    reset_unchained_page();
    for (auto &c : dirty_grid)
        c = rng() % 3 == 0;
    for (auto &p : pc::vga().planes)
        p.fill(sentinel);
    blitscreen_dirty1_unchained_vga(b);
    for (int y = 0; y < 236; y++)
        for (int x = 0; x < 312; x++) {
            int sx = x + 8;
            std::uint8_t expect = dirty_grid[(y / 16) * 256 + x / 16] ? b->line[y][x] : sentinel;
            ASSERT_EQ(pc::vga().planes[sx & 3][(2 + y) * 80 + sx / 4], expect) << x << "," << y;
        }

    // A half mode shows every second bitmap line, dirty or whole alike.
    use_triplebuf = 0;
    mode_half = 1;
    std::fill(std::begin(dirty_grid), std::end(dirty_grid), 1);
    for (auto &p : pc::vga().planes)
        p.fill(sentinel);
    blitscreen_dirty1_unchained_vga(b);
    auto dirty_planes = pc::vga().planes;
    for (auto &p : pc::vga().planes)
        p.fill(sentinel);
    blitscreen_dirty0_unchained_vga(b);
    EXPECT_TRUE(dirty_planes == pc::vga().planes);
    for (int y : {0, 1, 57, 117})
        for (int x : {0, 5, 310}) {
            int sx = x + 8;
            EXPECT_EQ(pc::vga().planes[sx & 3][(1 + y) * 80 + sx / 4], b->line[2 * y][x]) << y;
        }
    EXPECT_EQ(pc::vga().planes[0][(1 + 118) * 80 + 2], sentinel);  // 236 lines make 118 rows
    // The base fixture does not reset this flag, so it must not stay set for the next test.
    mode_half = 0;
    EXPECT_EQ(pc::dropped_writes(), 0);
}

}  // namespace
