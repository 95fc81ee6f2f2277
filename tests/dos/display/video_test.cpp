/*
 * Checks how the display layer lays a game out on the screen, hands out pens and turns them into
 * DAC or lookup colours, using emulated VGA and VESA hardware. State lives in globals such as
 * gfx_width, video_depth and skipcolumns, which tests set by hand or through osd_create_display().
 * The usual order is mode, visible area, osd_allocate_colors(), update_palette() to upload the
 * colours, then update_screen() to draw. Results are read back from the DAC, frame memory, the log
 * or a snapshot of the shown picture.
 */
#include "display_fixture.h"
#include "dos/blit.h"
#include "dos/blitkern.h"
#include "pc/vesa.h"
#include "driver.h"
#include "xobu.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

class Video : public DisplayTest {
protected:
    // These globals outlive a test, so they are put back to neutral values: no gamma, full
    // brightness and the plain drawing path.
    void SetUp() override
    {
        DisplayTest::SetUp();
        use_vesa = 1;
        arcade_monitor = 0;
        video_attributes = 0;
        video_orientation = 0;
        skipcolumns = skiplines = 0;
        gamma_correction = 1.0f;
        brightness = 100;
        pause_dim = 1.0f;
        use_mmx = 0;
        osd_set_gamma(1.0f);
    }
    void TearDown() override
    {
        osd_close_display();
        DisplayTest::TearDown();
    }
};

TEST_F(Video, GeometryTable)
{
    struct row {
        const char *what;
        int mode_w, mode_h, vesa, attributes, orientation, stretch, debug;
        int min_x, max_x, min_y, max_y;
        // For the first row, bounds 0 to 383 are 384 columns; 640 / 384 gives factor 1 and 480 /
        // 224 factor 2, with offsets (640 - 384) / 2 = 128 and (480 - 448) / 2 = 16. A joint
        // factor is the smaller of the two, 1 there, which moves the vertical offset to (480 -
        // 224) / 2 = 128.
        int xm, ym, xoff, yoff, columns, lines, skipc, skipl, max_skipc, max_skipl;
    } rows[] = {
        {"independent factors", 640, 480, 1, 0, 0, 1, 0, 0, 383, 0, 223, 1, 2, 128, 16, 384, 224, 0, 0, 0, 0},
        {"attribute 0x80: joint factors", 640, 480, 1, 0x80, 0, 1, 0, 0, 383, 0, 223, 1, 1, 128, 128, 384, 224, 0, 0, 0, 0},
        {"joint factors, swapped", 800, 600, 1, 0, ORIENTATION_SWAP_XY, 1, 0, 0, 223, 0, 383, 1, 1, 288, 108, 224, 384, 0, 0, 0, 0},
        {"no stretch, tall pixels", 640, 480, 1, 0x20, 0, 0, 0, 0, 319, 0, 199, 1, 2, 160, 40, 320, 200, 0, 0, 0, 0},
        {"debug: unscaled", 640, 480, 1, 0, 0, 1, 1, 0, 383, 0, 223, 1, 1, 128, 128, 384, 224, 0, 0, 0, 0},
        {"VGA", 320, 240, 0, 0, 0, 1, 0, 0, 287, 0, 223, 1, 1, 16, 8, 288, 224, 0, 0, 0, 0},
        {"columns rounded up to 4", 320, 240, 0, 0, 0, 1, 0, 0, 281, 0, 223, 1, 1, 16, 8, 284, 224, 0, 0, 0, 0},
        {"origin in the bitmap", 640, 480, 1, 0, 0, 1, 0, 64, 447, 16, 239, 1, 2, 128, 16, 384, 224, 64, 16, 64, 16},
        {"wider and taller than the screen", 320, 240, 0, 0, 0, 1, 0, 0, 399, 0, 299, 1, 1, 0, 0, 320, 240, 40, 30, 80, 60},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        gfx_width = r.mode_w;
        gfx_height = r.mode_h;
        use_vesa = r.vesa;
        video_attributes = r.attributes;
        video_orientation = r.orientation;
        use_stretch = r.stretch;
        // The skips are input as well as output. From 0 they come out at the first visible column
        // and line, or centred when the picture is too big: (400 - 320) / 2 = 40 in the last row,
        // with 80 as the limit.
        skipcolumns = skiplines = 0;
        set_visible_area_geometry(r.min_x, r.max_x, r.min_y, r.max_y, r.debug);
        EXPECT_EQ(xmultiply, r.xm);
        EXPECT_EQ(ymultiply, r.ym);
        EXPECT_EQ(gfx_xoffset, r.xoff);
        EXPECT_EQ(gfx_yoffset, r.yoff);
        // Rounded down to a multiple of 8: 284 columns in 320 leave 18 a side, which becomes 16.
        EXPECT_EQ(gfx_xoffset % 8, 0);
        EXPECT_EQ(gfx_display_columns, r.columns);
        EXPECT_EQ(gfx_display_lines, r.lines);
        EXPECT_EQ(skipcolumns, r.skipc);
        EXPECT_EQ(skiplines, r.skipl);
        EXPECT_EQ(max_skipcolumns, r.max_skipc);
        EXPECT_EQ(max_skiplines, r.max_skipl);
    }
    EXPECT_NE(log_text().find("xmultiply 1 ymultiply 2\n"), std::string::npos);
}

TEST_F(Video, PanningStaysWithinItsLimits)
{
    gfx_width = 320;
    gfx_height = 240;
    use_vesa = 0;
    // Below, inside and above the range. The 400 columns from 8 to 407 on a 320-wide screen can
    // start anywhere from 8 to 407 - 320 + 1 = 88, and 300 lines on 240 from 0 to 60.
    for (int option : {-50, 10, 500}) {
        skipcolumns = option;
        skiplines = option;
        set_visible_area_geometry(8, 407, 0, 299, 0);
        EXPECT_GE(skipcolumns, 8);
        EXPECT_LE(skipcolumns, max_skipcolumns);
        EXPECT_GE(skiplines, 0);
        EXPECT_LE(skiplines, max_skiplines);
    }
}

// A palette game on an 8-bit VESA screen.
void create_8bit(int colours, const std::vector<std::uint8_t> &palette, std::vector<std::uint32_t> &pens,
                 int modifiable = 0)
{
    // ASSERT macros need a function returning void, so the pens come back through the reference.
    // They must have their full size before osd_allocate_colors() writes through the pointer.
    pens.assign(std::size_t(colours), 0);
    video_depth = 8;
    video_attributes = 0;
    set_color_depth(8);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    ASSERT_EQ(osd_allocate_colors(unsigned(colours), palette.data(), pens.data(), modifiable, nullptr, nullptr), 0);
    update_palette();
}

std::array<std::uint8_t, 3> dac(int pen) { return pc::vga().dac[std::size_t(pen)]; }

// A full palette leaves no spare pens for the user interface, which borrows the darkest and
// brightest colours instead. The darkest has to sit at pen 0, so colours 0 and 5 trade pens.
TEST_F(Video, DarkestColourOfA256ColourGameShowsAtPen0)
{
    std::vector<std::uint8_t> palette(256 * 3);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            palette[std::size_t(i * 3 + c)] = std::uint8_t(std::min(255, 20 + i));
    palette[5 * 3] = palette[5 * 3 + 1] = palette[5 * 3 + 2] = 0;     // the darkest
    palette[9 * 3] = palette[9 * 3 + 1] = palette[9 * 3 + 2] = 255;   // first of the brightest
    std::vector<std::uint32_t> pens;
    create_8bit(256, palette, pens);
    EXPECT_EQ(pens[5], 0u);
    EXPECT_EQ(pens[0], 5u);
    EXPECT_EQ(ui_pens[0], 0u);
    EXPECT_EQ(ui_pens[1], 9u);
    EXPECT_EQ(dac(0), (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(dac(5), (std::array<std::uint8_t, 3>{5, 5, 5}));  // colour 0 (20) moved to pen 5
}

// Colour i gets pen 255 - i, down to 156 for colour 99, which leaves pens 0 and 1 for the
// interface's black and white.
TEST_F(Video, SmallPaletteTakesPensFromTheTop)
{
    std::vector<std::uint8_t> palette(100 * 3, 40);
    std::vector<std::uint32_t> pens;
    create_8bit(100, palette, pens);
    EXPECT_EQ(pens[0], 255u);
    EXPECT_EQ(pens[99], 156u);
    EXPECT_EQ(ui_pens[0], 0u);
    EXPECT_EQ(ui_pens[1], 1u);
    EXPECT_EQ(dac(1), (std::array<std::uint8_t, 3>{63, 63, 63}));
}

TEST_F(Video, DirectColourPens)
{
    std::vector<std::uint32_t> pens(3);
    video_depth = 16;
    video_attributes = VIDEO_RGB_DIRECT;
    set_color_depth(16);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    // Direct 16-bit colour is handled as 5-5-5, hence 32768 pens. The three pens receive the red,
    // green and blue masks, so no palette is needed.
    ASSERT_EQ(osd_allocate_colors(3, nullptr, pens.data(), 0, nullptr, nullptr), 0);
    EXPECT_EQ(total_pens, 32768);
    EXPECT_EQ(pens, (std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F}));
    EXPECT_EQ(use_lookup, 1);
    unsigned char r, g, b;
    osd_get_pen(0x7C1F, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 255);

    const std::uint8_t rgb[] = {255, 0, 0, 0x12, 0x34, 0x56};
    pens.assign(2, 0);
    video_depth = 32;
    video_attributes = VIDEO_RGB_DIRECT | VIDEO_RGB_DIRECT_32;
    set_color_depth(32);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    ASSERT_EQ(osd_allocate_colors(2, rgb, pens.data(), 0, nullptr, nullptr), 0);
    EXPECT_EQ(pens[0], std::uint32_t(makecol(255, 0, 0)));
    EXPECT_EQ(pens[1], 0x123456u);
}

TEST_F(Video, PauseRestoresEveryPenExactlyAndGammaShapesTheTable)
{
    std::vector<std::uint8_t> palette(100 * 3);
    for (std::size_t i = 0; i < palette.size(); i++)
        palette[i] = std::uint8_t(i * 7);
    std::vector<std::uint32_t> pens;
    create_8bit(100, palette, pens);
    // The DAC must return to exactly these values. Scaling dimmed 6-bit values back up would lose
    // steps, so the full colours have to be kept apart.
    auto before = pc::vga().dac;
    osd_pause(1);
    update_palette();
    EXPECT_NE(pc::vga().dac, before);
    EXPECT_EQ(dac(1), (std::array<std::uint8_t, 3>{63, 63, 63}));  // the UI white, unadjusted
    osd_pause(0);
    update_palette();
    EXPECT_EQ(pc::vga().dac, before);

    osd_set_gamma(2.0f);
    update_palette();
    int pen = int(pens[20]);
    // This is the red of colour 20: 60 * 7 = 420 wraps to 164. Gamma 2 gives sqrt(164 / 255) * 63
    // = 50.52, rounded to 51, and brightness 50 halves the unrounded value to give 25.
    int c = palette[60];
    EXPECT_EQ(dac(pen)[0], std::lround(std::pow(c / 255.0, 0.5) * 63));
    osd_set_brightness(50);
    update_palette();
    EXPECT_EQ(dac(pen)[0], std::lround(std::pow(c / 255.0, 0.5) * 0.5 * 63));
    EXPECT_EQ(dac(1), (std::array<std::uint8_t, 3>{63, 63, 63}));

    // A 16-bit modifiable palette: the lookup follows the same way.
    osd_set_gamma(1.0f);
    osd_set_brightness(100);
    video_depth = 16;
    set_color_depth(16);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    pens.assign(100, 0);
    ASSERT_EQ(osd_allocate_colors(100, palette.data(), pens.data(), 1, nullptr, nullptr), 0);
    update_palette();
    std::vector<std::uint32_t> lookup(palette_16bit_lookup, palette_16bit_lookup + 256);
    EXPECT_EQ(palette_16bit_lookup[pens[3]], std::uint32_t(makecol(palette[9], palette[10], palette[11])) * 0x10001u);
    osd_pause(1);
    update_palette();
    osd_pause(0);
    update_palette();
    EXPECT_EQ(std::vector<std::uint32_t>(palette_16bit_lookup, palette_16bit_lookup + 256), lookup);
}

TEST_F(Video, ModifyingPens)
{
    std::vector<std::uint8_t> palette(16 * 3, 0);
    std::vector<std::uint32_t> pens;
    create_8bit(16, palette, pens, 0);
    osd_modify_pen(int(pens[0]), 1, 2, 3);  // 8 bits but not modifiable: refused
    EXPECT_NE(log_text().find("error: osd_modify_pen() called with modifiable_palette == 0\n"), std::string::npos);
    create_8bit(16, palette, pens, 1);
    osd_modify_pen(int(pens[2]), 252, 128, 4);
    EXPECT_EQ(dirtypalette, 1);
    update_palette();
    // 252 / 255 * 63 is 62.3, so 62; merely dropping the two low bits would give 63.
    EXPECT_EQ(dac(int(pens[2])), (std::array<std::uint8_t, 3>{62, 32, 1}));  // through the table
    unsigned char r, g, b;
    osd_get_pen(int(pens[2]), &r, &g, &b);
    EXPECT_EQ(r, 252);
    // The colour is the one already stored, so the flag cleared by the upload stays clear.
    osd_modify_pen(int(pens[2]), 252, 128, 4);  // unchanged: nothing to send
    EXPECT_EQ(dirtypalette, 0);
}

TEST_F(Video, LookupPenChangeReachesTheScreenAfterTheUpload)
{
    std::vector<std::uint8_t> palette(16 * 3, 0);
    std::vector<std::uint32_t> pens(16);
    video_depth = 16;
    use_dirty = 1;
    use_scanlines = 0;
    set_color_depth(16);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    gfx_width = 640;
    gfx_height = 480;
    set_visible_area_geometry(0, 31, 0, 31, 0);
    ASSERT_EQ(osd_allocate_colors(16, palette.data(), pens.data(), 1, nullptr, nullptr), 0);
    update_palette();
    osd_bitmap *b = osd_alloc_bitmap(32, 32, 16);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            bitmap_line<std::uint16_t>(b, y)[x] = std::uint16_t(pens[3]);
    // Marked by hand, as no game does it here, and cleared again afterwards so that later marks
    // can come only from update_palette().
    std::fill(std::begin(dirty_grid), std::end(dirty_grid), 1);
    update_screen(b);
    std::fill(std::begin(dirty_grid), std::end(dirty_grid), 0);
    auto pixel = [&] {
        unsigned long at = (unsigned long)gfx_yoffset * pc::vesa().line_length + (unsigned long)gfx_xoffset * 2;
        return std::uint16_t(pc::vesa().frame[at] | pc::vesa().frame[at + 1] << 8);
    };
    EXPECT_EQ(pixel(), 0);
    osd_modify_pen(int(pens[3]), 255, 0, 0);
    update_palette();  // marks the whole grid
    EXPECT_EQ(std::count(std::begin(dirty_grid), std::end(dirty_grid), 1), 10000);
    // The bitmap still holds the same pen. Without the marks this call would skip the cells and
    // the old colour would stay on the screen.
    update_screen(b);
    EXPECT_EQ(pixel(), makecol16(255, 0, 0));
    osd_free_bitmap(b);
}

TEST_F(Video, CreatingAndClosingTheDisplay)
{
    // A value of -1 leaves the choice to the display code, which picks dirty updates here because
    // the game declares support.
    use_dirty = -1;
    ASSERT_EQ(osd_create_display(320, 224, 16, 60, VIDEO_SUPPORTS_DIRTY, 0), 0);
    EXPECT_EQ(display_created, 1);
    EXPECT_EQ(use_dirty, 1);
    EXPECT_EQ(gfx_width, 640);
    EXPECT_EQ(gfx_height, 480);
    ASSERT_NE(screen, nullptr);
    std::string log = log_text();
    EXPECT_NE(log.find("width 320, height 224 depth 16\n"), std::string::npos);
    osd_set_visible_area(0, 319, 0, 223);
    EXPECT_EQ(xmultiply, 2);
    EXPECT_EQ(ymultiply, 2);
    std::vector<std::uint32_t> pens(8);
    std::vector<std::uint8_t> palette(8 * 3, 0);
    ASSERT_EQ(osd_allocate_colors(8, palette.data(), pens.data(), 0, nullptr, nullptr), 0);
    EXPECT_NE(log_text().find("blitscreen_dirty1_vesa_2x2s_16bpp\n"), std::string::npos);
    // Closing prints the average, so these set up 30 frames in one second. The expected 10 shows
    // that it is not a plain quotient of frames and seconds.
    frames_displayed = 30;
    start_time = 0;
    end_time = ticks_per_sec;
    ::testing::internal::CaptureStdout();
    osd_close_display();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Average FPS: 10.000000\n");
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(display_created, 0);
}

TEST_F(Video, DebuggerSwitchClearsEveryPageOnTheWayBack)
{
    machine_driver drv{};
    machine_record machine{};
    machine.drv = &drv;
    machine.debug_bitmap = osd_alloc_bitmap(200, 100, 16);
    machine_record *old = Machine;
    Machine = &machine;
    video_depth = 16;
    use_scanlines = 0;
    set_color_depth(16);
    gfx_width = 640;
    gfx_height = 480;
    // One line of 3 * 1024 pixels holds the three pages side by side. The triple buffer globals
    // are set by hand since osd_create_display() is not used.
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 3 * 1024, 0), 0);
    use_triplebuf = 1;
    triplebuf_page_width = 1024;
    triplebuf_page_x = 0;
    osd_set_visible_area(0, 255, 0, 223);
    std::vector<std::uint32_t> pens(4);
    std::vector<std::uint8_t> palette(4 * 3, 0);
    ASSERT_EQ(osd_allocate_colors(4, palette.data(), pens.data(), 0, nullptr, nullptr), 0);
    EXPECT_EQ(xmultiply, 2);
    osd_debugger_focus(1);
    EXPECT_EQ(xmultiply, 1);
    EXPECT_EQ(ymultiply, 1);
    EXPECT_EQ(gfx_display_columns, 200);
    EXPECT_EQ(dirtypalette, 1);
    // A value unlike black on all pages, so that a page missed by the clearing shows.
    std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), 0x77);
    pc::dpmi_record(true);
    osd_debugger_focus(0);
    EXPECT_EQ(xmultiply, 2);
    EXPECT_EQ(pc::dpmi_calls().size(), 3u);  // three pages shown in turn
    for (int page = 0; page < 3; page++) {
        unsigned long at = (unsigned long)gfx_yoffset * pc::vesa().line_length + (unsigned long)(page * 1024 + gfx_xoffset) * 2;
        EXPECT_EQ(pc::vesa().frame[at], std::uint8_t(ui_pens[0])) << page;  // the UI's black
    }
    osd_free_bitmap(machine.debug_bitmap);
    use_triplebuf = 0;
    triplebuf_page_x = 0;
    Machine = old;
}

}  // namespace

namespace {

// A 16-bit frame of eight 48-column bars in eight colours, none black, on
// pens allocated for it.
struct BarFrame {
    // A mode must be set first, as the pens are made for the current colour depth. EXPECT is used
    // because gtest does not allow ASSERT in a constructor.
    explicit BarFrame(int width = 384, int height = 224)
    {
        for (int i = 0; i < 8; i++) {
            // The bits of i choose the channels: bar 5 is 255, 64, 255. The low level is 64, not
            // 0, because shown_runs() skips black.
            palette[3 * i] = std::uint8_t(i & 1 ? 255 : 64);
            palette[3 * i + 1] = std::uint8_t(i & 2 ? 255 : 64);
            palette[3 * i + 2] = std::uint8_t(i & 4 ? 255 : 64);
        }
        EXPECT_EQ(osd_allocate_colors(8, palette.data(), pens.data(), 0, nullptr, nullptr), 0);
        bitmap = osd_alloc_bitmap(width, height, 16);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                bitmap_line<std::uint16_t>(bitmap, y)[x] = std::uint16_t(pens[std::size_t(x / 48 % 8)]);
    }
    ~BarFrame() { osd_free_bitmap(bitmap); }
    std::array<std::uint8_t, 24> palette{};
    std::array<std::uint32_t, 8> pens{};
    osd_bitmap *bitmap = nullptr;
};

// The colour runs of the shown picture's line y: {first x, width}.
std::vector<std::pair<int, int>> shown_runs(int y)
{
    // vesa_snapshot() sets w and h to the size shown, which can differ from the mode's, as with
    // the generic 15.75 kHz driver's 1280-pixel line.
    int w = 0, h = 0;
    std::vector<std::uint32_t> picture = pc::vesa_snapshot(w, h);
    std::vector<std::pair<int, int>> out;
    if (y >= h)
        return out;
    for (int x = 0; x < w; x++) {
        std::uint32_t c = picture[std::size_t(y) * w + x];
        if (c == 0)
            continue;
        // A run starts when there is none yet, after a black gap, or at a change of colour.
        // Reading x - 1 stays in range because the condition before it has found a run ending at
        // x. A run starts at width 0 and the increment below counts its first pixel: black, A, A,
        // B gives {1, 2} and {3, 1}.
        if (out.empty() || out.back().first + out.back().second != x ||
            picture[std::size_t(y) * w + x - 1] != c)
            out.push_back({x, 0});
        out.back().second++;
    }
    return out;
}

}  // namespace

TEST_F(Video, A15kHzSvgaModeShowsTheWholePicture)
{
    // The generic driver's mode shows a line twice the VESA mode's width:
    // the picture is laid out over that line and drawn across all of it.
    for (int stretch : {1, 0}) {
        SCOPED_TRACE(stretch);
        monitor_type = MONITOR_TYPE_NTSC;
        use_stretch = stretch;
        ASSERT_EQ(osd_create_display(384, 224, 16, 60, 0, 0), 0);
        EXPECT_NE(log_text().find("Using Generic 15.75KHz SVGA driver\n"), std::string::npos);
        osd_set_visible_area(0, 383, 0, 223);
        // The line is 1280 wide: 1280 / 384 gives 3 when stretched, with bars of 144 from offset
        // (1280 - 1152) / 2 = 64. Unstretched, 2 makes up for pixels half as wide, with bars of 96
        // from offset 256.
        EXPECT_EQ(xmultiply, stretch ? 3 : 2);
        BarFrame frame;
        update_palette();
        update_screen(frame.bitmap);
        auto bars = shown_runs(gfx_yoffset);
        ASSERT_EQ(bars.size(), 8u);
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(bars[std::size_t(i)], std::make_pair(gfx_xoffset + i * 48 * xmultiply, 48 * xmultiply)) << i;
        osd_close_display();
    }
    monitor_type = MONITOR_TYPE_STANDARD;
}

TEST_F(Video, ADisplayAfterATripleBufferedOneDrawsOnItsFirstPage)
{
    use_triplebuf = 1;
    ASSERT_EQ(osd_create_display(384, 224, 16, 60, 0, 0), 0);
    osd_set_visible_area(0, 383, 0, 223);
    ASSERT_EQ(use_triplebuf, 1);
    {
        BarFrame frame;
        update_screen(frame.bitmap);
        update_screen(frame.bitmap);
        EXPECT_NE(triplebuf_page_x, 0);
    }
    osd_close_display();
    // Just the switch is turned off here; the test leaves triplebuf_page_x to the display code,
    // which must bring it back to 0. Otherwise the picture would be drawn beyond the part shown.
    use_triplebuf = 0;
    ASSERT_EQ(osd_create_display(384, 224, 16, 60, 0, 0), 0);
    osd_set_visible_area(0, 383, 0, 223);
    BarFrame frame;
    update_palette();
    update_screen(frame.bitmap);
    auto bars = shown_runs(gfx_yoffset);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.front().first, gfx_xoffset);
    EXPECT_EQ(bars.size(), 8u);
}

TEST_F(Video, ForcedDirtyUpdatesNeedAGameThatMarksThem)
{
    for (int attributes : {0, int(VIDEO_SUPPORTS_DIRTY)}) {
        SCOPED_TRACE(attributes);
        use_dirty = 1;
        // Searches start from here so that lines logged in the first pass are not found in the
        // second.
        const std::size_t mark = log_text().size();
        ::testing::internal::CaptureStdout();
        ASSERT_EQ(osd_create_display(320, 224, 16, 60, attributes, 0), 0);
        std::string out = ::testing::internal::GetCapturedStdout();
        const std::string line = "-dirty option cannot be used with this game: drawing whole frames\n";
        EXPECT_EQ(use_dirty, attributes ? 1 : 0);
        EXPECT_EQ(out, attributes ? "" : line);
        EXPECT_EQ(log_text().find(line, mark) != std::string::npos, !attributes);
        osd_set_visible_area(0, 319, 0, 223);
        // Allocating the colours picks the blitter and logs its name, so this must come before the
        // search.
        BarFrame frame(320);
        EXPECT_NE(log_text().find(attributes ? "blitscreen_dirty1_vesa_2x2s_16bpp\n" : "blitscreen_dirty0_vesa_2x2s_16bpp\n",
                                  mark),
                  std::string::npos);
        if (!attributes) {
            // Nothing marks the grid: the frame is drawn whole all the same.
            std::fill(std::begin(dirty_grid), std::end(dirty_grid), 0);
            update_palette();
            update_screen(frame.bitmap);
            EXPECT_EQ(shown_runs(gfx_yoffset).size(), 7u);  // 320 columns: six bars and two thirds
        }
        osd_close_display();
    }
}
