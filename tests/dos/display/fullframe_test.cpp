/*
 * Runs the whole-frame blitters and the MMX copiers against emulated VESA frame memory and checks
 * the bytes they leave. A test makes a bitmap of random bytes, sets a mode, writes the layout
 * globals through geometry() and calls a blitter by its slot in vesa_blitters. The frame is then
 * held against reference(), the other drawing path or an expansion worked out in the test. Filling
 * the frame with the sentinel first makes a stray byte show up as well as a missing one.
 */
#include "blit_reference.h"
#include "dos/blit.h"
#include "dos/mmxcopy.h"

#include <memory>
#include <random>
#include <set>

namespace {

class FullFrame : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        pc::vesa_set_memory(2 << 20);  // enough for these frames, quick to compare
        std::mt19937 rng(42);
        // Both halves of an entry hold the same 16-bit colour: 0x1234 times 0x10001 is 0x12341234.
        for (auto &e : palette_16bit_lookup)
            e = (rng() & 0xFFFF) * 0x10001u;
        use_dirty = 0;
        use_mmx = 0;
        use_triplebuf = 0;
        triplebuf_page_x = 0;
    }
    void TearDown() override
    {
        for (auto *b : owned)
            osd_free_bitmap(b);
        DisplayTest::TearDown();
    }
    osd_bitmap *random_bitmap(int w, int h, int depth, std::mt19937 &rng)
    {
        osd_bitmap *b = osd_alloc_bitmap(w, h, depth);
        owned.push_back(b);
        int bytes = depth == 8 ? 1 : depth == 32 ? 4 : 2;
        // Rows and columns start below zero to fill the border too, so a pixel fetched from the
        // wrong place there shows up as a difference.
        for (int y = -osd_bitmap_border; y < h + osd_bitmap_border; y++)
            for (int x = -osd_bitmap_border * bytes; x < (w + osd_bitmap_border) * bytes; x++)
                b->line[y][x] = std::uint8_t(rng());
        return b;
    }
    // A bitmap whose lines lie `stride` bytes apart (any stride, odd ones too).
    osd_bitmap *strided_bitmap(int w, int h, int depth, int stride, std::mt19937 &rng)
    {
        custom.push_back(std::make_unique<strided>());
        strided *b = custom.back().get();
        b->width = w;
        b->height = h;
        b->depth = depth;
        // Sized once, before pointers into it are taken, as a later resize could move the data.
        // The extra line and 64 bytes take reads that run beyond a line's stride.
        b->pixels.resize(std::size_t(stride) * (h + 1) + 64);
        for (auto &p : b->pixels)
            p = std::uint8_t(rng());
        for (int y = 0; y < h; y++)
            b->lines.push_back(b->pixels.data() + 1 + std::size_t(y) * stride);
        b->lines.push_back(b->pixels.data() + 1 + std::size_t(h) * stride);
        // Taken after the last push_back, which may reallocate lines and leave this pointer
        // dangling.
        b->line = b->lines.data();
        return b;
    }
    struct strided : osd_bitmap {
        std::vector<std::uint8_t> pixels;
        std::vector<unsigned char *> lines;
    };
    std::vector<osd_bitmap *> owned;
    std::vector<std::unique_ptr<strided>> custom;
};

// Sets the globals the blitters read. Columns and lines count bitmap pixels before scaling, the
// offsets count screen pixels, and the skips name the first bitmap column and line drawn.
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

// The 68 full-frame slots: (slot, X, Y, scanlines).
struct member {
    int slot, form, x, y, scan;
};
// Tries the 96 combinations of form, width, height and scanlines and leaves out the undefined
// slots. That gives 76 entries for 68 distinct functions, since eight single-height functions fill
// both their plain and their scanline slot.
std::vector<member> full_frame_members()
{
    std::vector<member> out;
    for (int form = 0; form < 4; form++)
        for (int x = 1; x <= 4; x++)
            for (int y = 1; y <= 3; y++)
                for (int scan = 0; scan <= 1; scan++) {
                    int slot = vesa_blitter_slot(form, x, y, 0, scan);
                    if (vesa_blitters[std::size_t(slot)] != undefined_update_screen)
                        out.push_back({slot, form, x, y, scan});
                }
    return out;
}

TEST_F(FullFrame, PlainPathMatchesTheReference)
{
    std::mt19937 rng(7);
    auto members = full_frame_members();
    std::set<blitter> distinct;
    for (auto &m : members)
        distinct.insert(vesa_blitters[std::size_t(m.slot)]);
    EXPECT_EQ(distinct.size(), 68u);
    for (auto &m : members) {
        SCOPED_TRACE(vesa_blitter_name(m.slot));
        // The drawn area starts at column 5 and is 116 wide, so its last column is 120, the first
        // one beyond this 120-wide bitmap.
        osd_bitmap *b = random_bitmap(120, 60, depth_of(m.form), rng);
        vesa_frame(m.form, 640, 480);  // banked: write_bank for every line
        // 116 columns past a visible width of 113 come from the border;
        // panned by 5 columns and 3 lines.
        geometry(116, 50, m.x, m.y, 8, 4, 5, 3);
        vesa_blitters[std::size_t(m.slot)](b);
        ASSERT_TRUE(pc::vesa().frame == reference(m.form, b, m.x, m.y, m.scan, false));
        if (m.y == 1 && m.x != 3) {  // 3x1 has no scanline member
            auto once = pc::vesa().frame;
            std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel);
            // A single-height line has no row to leave out, so the slot with the opposite scanline
            // flag must draw the same frame.
            vesa_blitters[std::size_t(vesa_blitter_slot(m.form, m.x, 1, 0, !m.scan))](b);
            ASSERT_TRUE(pc::vesa().frame == once);
        }
    }
    EXPECT_EQ(pc::dropped_writes(), 0);
    EXPECT_EQ(vesa_blitter_name(vesa_blitter_slot(FORM_8BPP, 1, 1, 0, 0)), "blitscreen_dirty0_vesa_1x1_8bpp");
    EXPECT_EQ(vesa_blitter_name(vesa_blitter_slot(FORM_16BPP_LOOKUP, 4, 3, 0, 1)),
              "blitscreen_dirty0_vesa_4x3s_16bpp_lookup");
}

TEST_F(FullFrame, FastPathEqualsPlainPathByteForByte)
{
    std::mt19937 rng(11);
    int checked = 0;
    for (auto &m : full_frame_members()) {
        int B = bytes_of(m.form);
        for (int words : {1, 2, 3, 4, 5, 6, 7}) {
            // A word is four bytes: 3 words at 2 bytes a pixel are 6 columns, with a stride of 12
            // + 6 + 1 = 19. One word at 4 bytes a pixel has stride 7 while 9 columns need 36
            // bytes, so lines overlap and reads pass the stride into the room strided_bitmap()
            // leaves.
            int columns = words * 4 / B;
            int stride = columns * B + 2 * words + 1;  // odd
            osd_bitmap *b = strided_bitmap(columns + 8, 9, depth_of(m.form), stride, rng);
            int pitch_pixels = 320 + 64 * words;
            std::vector<std::uint8_t> frames[2];
            for (int fast = 0; fast <= 1; fast++) {
                set_color_depth(depth_of(m.form));
                ASSERT_EQ(set_gfx_mode(GFX_VESA3, 320, 240, pitch_pixels, 0), 0);
                std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel);
                gfx_width = 320;
                gfx_height = 240;
                use_mmx = fast;
                geometry(columns, 8, m.x, m.y, 16, 3, 2, 1);
                vesa_blitters[std::size_t(m.slot)](b);
                frames[fast] = pc::vesa().frame;
            }
            ASSERT_TRUE(frames[0] == frames[1]) << vesa_blitter_name(m.slot) << " words " << words;
            checked++;
        }
    }
    EXPECT_EQ(checked, 76 * 7);  // 68 members, the single-height ones in two slots
    EXPECT_EQ(pc::dropped_writes(), 0);
}

TEST_F(FullFrame, EveryCopierMatchesItsExpansion)
{
    std::mt19937 rng(3);
    std::set<std::string> names;
    for (int index = 0; index < mmx_copier_count; index++) {
        // Index fields from the low end: one bit for scanlines, two for height less one, two for
        // width less one, then the form. Index 45 is form 1, width 2, height 3, with scanlines.
        int form = index / 32, X = index % 32 / 8 + 1, Y = index % 8 / 2 + 1;
        bool scan = index & 1;
        int B = bytes_of(form);
        names.insert(mmx_copier_name(index));
        SCOPED_TRACE(mmx_copier_name(index));
        set_color_depth(depth_of(form));
        ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
        std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel);
        const int words = 7, lines = 5;
        const long stride = 37, pitch = 1000;
        std::vector<std::uint8_t> source(std::size_t(stride) * lines + 64);
        for (auto &v : source)
            v = std::uint8_t(rng());
        // The copier's dest is an offset within the selected segment, not a pointer, so the
        // selector must be loaded before a copier runs.
        _farsetsel(pc::frame_selector);
        const unsigned long dest = 4000;
        mmx_copiers[std::size_t(index)](words, lines, source.data(), stride, dest, pitch);
        std::vector<std::uint8_t> expect(pc::vesa().frame.size(), sentinel);
        // Rows written for one bitmap line. With scanlines the last row of a group is left alone:
        // height 3 writes 2 rows and the third keeps the sentinel, while height 1 still writes its
        // row.
        int n = Y == 1 ? 1 : scan ? Y - 1 : Y;
        for (int l = 0; l < lines; l++)
            for (int p = 0; p < words * 4 / B; p++) {
                std::uint32_t v = 0;
                for (int k = 0; k < B; k++)
                    v |= std::uint32_t(source[std::size_t(l * stride + p * B + k)]) << (8 * k);
                if (form == FORM_16BPP_LOOKUP)
                    v = palette_16bit_lookup[v] & 0xFFFF;
                for (int j = 0; j < n; j++)
                    for (int i = 0; i < X; i++)
                        for (int k = 0; k < B; k++)
                            expect[dest + std::size_t((l * Y + j) * pitch) + std::size_t((p * X + i) * B + k)] =
                                std::uint8_t(v >> (8 * k));
            }
        ASSERT_TRUE(pc::vesa().frame == expect);
        // Nothing at all for no words or no lines.
        std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel);
        mmx_copiers[std::size_t(index)](0, lines, source.data(), stride, dest, pitch);
        mmx_copiers[std::size_t(index)](words, 0, source.data(), stride, dest, pitch);
        ASSERT_EQ(std::count(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel),
                  long(pc::vesa().frame.size()));
    }
    EXPECT_EQ(names.size(), 128u);
    EXPECT_TRUE(names.count("mmx_copy_1x2s_8bpp"));
    EXPECT_TRUE(names.count("mmx_copy_4x4_32bpp"));
    // A copy that would pass the end of frame memory is dropped, not written.
    _farsetsel(pc::frame_selector);
    std::vector<std::uint8_t> line(64, 1);
    mmx_copiers[0](4, 1, line.data(), 64, pc::vesa().frame.size() - 8, 0);
    EXPECT_EQ(pc::dropped_writes(), 1);
}

TEST_F(FullFrame, LookupFollowsAChangedEntryWithoutARedraw)
{
    std::mt19937 rng(5);
    osd_bitmap *b = random_bitmap(32, 8, 16, rng);
    for (int fast = 0; fast <= 1; fast++) {
        set_color_depth(16);
        ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
        gfx_width = 640;
        gfx_height = 480;
        use_mmx = fast;
        geometry(32, 8, 2, 2, 0, 0, 0, 0);
        blitter blit = vesa_blitters[std::size_t(vesa_blitter_slot(FORM_16BPP_LOOKUP, 2, 2, 0, 0))];
        std::uint16_t pen = bitmap_line<std::uint16_t>(b, 0)[0];
        palette_16bit_lookup[pen] = 0x12341234;
        blit(b);
        EXPECT_EQ(pc::vesa().frame[0], 0x34);
        // The bitmap is untouched between the two calls, so the new colour can come only from
        // reading the table again during the blit. The low half is stored low byte first: 0xEF,
        // then 0xBE.
        palette_16bit_lookup[pen] = 0xBEEFBEEF;
        blit(b);
        EXPECT_EQ(pc::vesa().frame[0], 0xEF);
        EXPECT_EQ(pc::vesa().frame[1], 0xBE);
    }
}

// The three pages lie side by side in one 1536-pixel line, and triplebuf_page_x is the left edge
// of the page the next call draws on.
TEST_F(FullFrame, TripleBufferingDrawsAndShowsEachPageInTurn)
{
    std::mt19937 rng(8);
    osd_bitmap *b = random_bitmap(64, 16, 16, rng);
    set_color_depth(16);
    gfx_width = 320;
    gfx_height = 240;
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 320, 240, 3 * 512, 0), 0);
    use_triplebuf = 1;
    triplebuf_page_width = 512;
    pc::dpmi_record(true);
    for (int fast = 0; fast <= 1; fast++) {
        use_mmx = fast;
        pc::dpmi_calls_clear();
        std::vector<int> drawn, shown;
        for (int call = 0; call < 4; call++) {
            std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel);
            geometry(64, 16, 1, 1, 8, 2, 0, 0);
            int page = triplebuf_page_x;
            vesa_blitters[std::size_t(vesa_blitter_slot(FORM_16BPP, 1, 1, 0, 0))](b);
            ASSERT_TRUE(pc::vesa().frame == reference(FORM_16BPP, b, 1, 1, false, false, page));
            drawn.push_back(page);
            shown.push_back(pc::vesa().start_x);
        }
        EXPECT_EQ(drawn, (std::vector<int>{0, 512, 1024, 0}));
        EXPECT_EQ(shown, drawn);
        ASSERT_EQ(pc::dpmi_calls().size(), 4u);
        // VBE function 4F07 sets the display start. The first line shown, in dx, stays 0 because
        // the pages differ only in x.
        for (auto &c : pc::dpmi_calls()) {
            EXPECT_EQ(c.in.x.ax, 0x4F07);
            EXPECT_EQ(c.in.x.bx, 0);
            EXPECT_EQ(c.in.x.dx, 0);
        }
        // No lines: nothing drawn, the flip still happens.
        std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel);
        geometry(64, 0, 1, 1, 8, 2, 0, 0);
        int page = triplebuf_page_x;
        vesa_blitters[std::size_t(vesa_blitter_slot(FORM_16BPP, 1, 1, 0, 0))](b);
        EXPECT_EQ(std::count(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel),
                  long(pc::vesa().frame.size()));
        EXPECT_EQ(pc::vesa().start_x, page);
        // Five calls have moved this to 1024, and the second pass expects to start on page 0.
        triplebuf_page_x = 0;
    }
    EXPECT_EQ(pc::dropped_writes(), 0);
}

TEST_F(FullFrame, ForcedFastPathInABankedModeRunsThePlainPath)
{
    std::mt19937 rng(9);
    osd_bitmap *b = random_bitmap(64, 16, 8, rng);
    vesa_frame(FORM_8BPP, 640, 480);  // banked
    use_mmx = 1;
    geometry(64, 16, 2, 2, 8, 2, 0, 0);
    vesa_blitters[std::size_t(vesa_blitter_slot(FORM_8BPP, 2, 2, 0, 0))](b);
    // The second call is there for the log: the notice about the linear frame buffer must appear
    // once, not once a frame.
    vesa_blitters[std::size_t(vesa_blitter_slot(FORM_8BPP, 2, 2, 0, 0))](b);
    EXPECT_TRUE(pc::vesa().frame == reference(FORM_8BPP, b, 2, 2, false, false));
    std::string log = log_text();
    auto first = log.find("fast path needs a linear frame buffer");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("fast path needs a linear frame buffer", first + 1), std::string::npos);
}

}  // namespace
