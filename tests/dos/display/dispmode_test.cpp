/*
 * Sets display modes through the option globals and checks what reaches the modelled hardware:
 * decoded VGA timings, register values, port writes, the modes tried in order, and the messages
 * logged or printed. A typical test loads the globals, calls select_display_mode() to choose a
 * size or set_display_mode() to set one, and reads the model back. Those calls also write to the
 * globals, for instance clearing use_triplebuf, so the loops load them again for each row. Other
 * tests call the steps underneath directly: centring, register output and the measurement of the
 * refresh rate.
 */
#include "display_fixture.h"
#include "driver.h"
#include "xobu.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds start values for the globals that the base fixture leaves alone. use_vesa begins at -1,
// which is neither of the two values select_display_mode() is expected to leave.
class DisplayModes : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        use_vesa = -1;
        arcade_monitor = 0;
        unchained = 0;
        mode_half = 0;
    }
};

// The mode tables hold a plain vertical flag, while set_display_mode() takes orientation bits.
int orientation_of(int vertical) { return vertical ? int(ORIENTATION_SWAP_XY) : 0; }

// Sets each row of the tweaked table with and without scanlines and checks the timing decoded from
// the registers, not the numbers the table holds.
TEST_F(DisplayModes, TweakedRowsDecodeToTheirSizeAt31kHz)
{
    // The table ends at a row of width 0.
    for (const tweaked_mode *row = tweaked_modes; row->width; row++) {
        SCOPED_TRACE(std::to_string(row->width) + "x" + std::to_string(row->height) + (row->vertical ? " v" : ""));
        for (int scan : {0, 1}) {
            gfx_width = row->width;
            gfx_height = row->height;
            use_tweaked = 1;
            use_vesa = 0;
            use_scanlines = scan;
            ASSERT_EQ(set_display_mode(row->width, row->height, 8, 0, orientation_of(row->vertical)), 1);
            pc::vga_timing t = pc::vga_decode();
            EXPECT_EQ(t.width, row->width);
            EXPECT_EQ(t.height, row->height);
            EXPECT_EQ(t.chained, !row->unchained);
            // Without scanlines each row is shown on two lines; with them it is shown once, which
            // halves the lines per frame.
            EXPECT_EQ(t.line_repeat, scan ? 1 : 2);
            // 240x320 runs at 37.3 kHz: its total of 95 characters at the
            // 28 MHz clock of its row.
            double top = row->width == 240 && row->height == 320 ? 37500 : 36000;
            EXPECT_GE(t.hrate_hz, 30000);
            EXPECT_LE(t.hrate_hz, top);
            // At 31.5 kHz, 525 lines give 60 Hz and 262 lines about 120 Hz, hence the two ranges.
            if (!scan) {
                EXPECT_GE(t.vrate_hz, 56.5);
                EXPECT_LE(t.vrate_hz, 61);
            } else {
                // One line per row at about half the total: twice the rate.
                EXPECT_GE(t.vrate_hz, 105);
                EXPECT_LE(t.vrate_hz, 125);
            }
            std::printf("%dx%d%s scan %d: %.2f kHz %.2f Hz\n", row->width, row->height, row->vertical ? "v" : "",
                        scan, t.hrate_hz / 1000, t.vrate_hz);
        }
    }
    EXPECT_EQ(pc::dropped_writes(), 0);
    EXPECT_EQ(log_text().find("leaves no room"), std::string::npos);  // no default warns
}

TEST_F(DisplayModes, ArcadeRowsDecodeAt15kHz)
{
    monitor_type = MONITOR_TYPE_ARCADE;
    arcade_monitor = 1;
    use_scanlines = 0;
    for (const arcade_mode *row = arcade_modes; row->width; row++) {
        // These rows cannot be set with use_vesa at 0: FailureTexts has 640x480 refused for that.
        if (row->svga)
            continue;
        SCOPED_TRACE(std::to_string(row->width) + "x" + std::to_string(row->height));
        gfx_width = row->width;
        gfx_height = row->height;
        use_vesa = 0;
        ASSERT_EQ(set_display_mode(row->width, row->height, 8, 0, 0), 1);
        EXPECT_EQ(unchained, 1);
        // The half flag has to reach mode_half, because the unchained blitters read it to show
        // every second bitmap line.
        EXPECT_EQ(mode_half, row->half);
        pc::vga_timing t = pc::vga_decode();
        EXPECT_EQ(t.width, row->width);
        EXPECT_EQ(t.height, row->half ? row->height / 2 : row->height);  // a half row shows a field
        EXPECT_FALSE(t.chained);
        EXPECT_GE(t.hrate_hz, 15000);
        EXPECT_LE(t.hrate_hz, 16500);
        // At 15.75 kHz about 262 lines give 60 Hz and 276 give 57 Hz, so the row's line total
        // decides which range applies.
        if (row->ntsc) {
            EXPECT_NEAR(t.vrate_hz, 60, 1);
        } else {
            // The 256-line rows' default vertical total gives 57 Hz.
            EXPECT_GE(t.vrate_hz, 50);
            EXPECT_LE(t.vrate_hz, 58);
        }
        std::printf("arc %dx%d: %.2f kHz %.2f Hz\n", row->width, row->height, t.hrate_hz / 1000, t.vrate_hz);
    }
    EXPECT_EQ(log_text().find("leaves no room"), std::string::npos);  // no default warns
}

// A list with the given horizontal and vertical values, the rest zero.
vga_register_list list_with(int misc, int ht, int hde, int hrs, int vt, int vde, int vrs)
{
    // Takes a generated 320x240 list, so that each entry has its port and index, and overwrites
    // the values the centring tests vary. Entries not set here keep that mode's values.
    vga_register_list l = make_vga_register_list(vga_timing_for(320, 240, 0, false, true, false, 95, 12));
    l[E_MISC].value = std::uint8_t(misc);
    l[E_HTOTAL].value = std::uint8_t(ht);
    l[E_HDISPLAY_END].value = std::uint8_t(hde);
    l[E_HRETRACE_START].value = std::uint8_t(hrs);
    // Moves one bit of a value to another position, for the overflow register.
    auto bit = [](int v, int from, int to) { return ((v >> from) & 1) << to; };
    l[E_VTOTAL].value = std::uint8_t(vt);
    l[E_VDISPLAY_END].value = std::uint8_t(vde);
    l[E_VRETRACE_START].value = std::uint8_t(vrs);
    // Vertical values have 10 bits, of which their own registers hold the low 8. A total of 524 is
    // 0x20C: 0x0C goes to its register and bit 9 becomes bit 5 here.
    l[E_OVERFLOW].value = std::uint8_t(bit(vt, 8, 0) | bit(vde, 8, 1) | bit(vrs, 8, 2) | bit(vt, 9, 5) |
                                       bit(vde, 9, 6) | bit(vrs, 9, 7) | 0x10);
    // Bit 5, which is bit 9 of the blank start, begins clear, so the 600-line row can show
    // center_mode() setting it.
    l[E_MAX_SCAN].value = 0x41;
    return l;
}

// Gives center_mode() hand-made lists and compares the blank and retrace values it writes with
// rows worked out by hand.
TEST_F(DisplayModes, CentringMovesAndClampsBlankAndRetrace)
{
    struct row {
        int misc, ht, hde, hrs, cx;
        int hrs_out, hre_out, hbs_out, hbe_out;
    } rows[] = {
        {0xE3, 95, 79, 84, 0, 84, 94, 80, 95},     // width 10, blank end clamped to the total
        {0xE7, 95, 79, 84, 0, 84, 95, 80, 95},     // width 11
        {0xE3, 95, 79, 84, -10, 80, 90, 80, 92},   // retrace at least display end + 1
        {0xE3, 95, 79, 84, 8, 92, 95, 80, 95},     // retrace end clamped to the total
        {0xE3, 191, 127, 140, 3, 146, 166, 128, 168},  // total above 150: centring and width doubled
    };
    // With a centring of 3 and a total of 191, the retrace start is 140 + 6 = 146, its end 20
    // later at 166 and the blank end at 168. With 8 and a total of 95, the start is 92 and both
    // ends stop at 95.
    for (auto &r : rows) {
        auto l = list_with(r.misc, r.ht, r.hde, r.hrs, 525, 479, 490);
        center_mode(l.data(), vga_list_size, r.cx, 0);
        SCOPED_TRACE(r.cx);
        EXPECT_EQ(l[E_HRETRACE_START].value, r.hrs_out);
        EXPECT_EQ(l[E_HBLANK_START].value, r.hbs_out);
        // The blank end is split: five bits here and bit 5 in bit 7 of the retrace end. For 168,
        // or 0xA8, the two registers hold 0x88 and, with a retrace end of 166, 0x86.
        EXPECT_EQ(l[E_HBLANK_END].value, (r.hbe_out & 0x1F) | 0x80);
        EXPECT_EQ(l[E_HRETRACE_END].value, ((r.hbe_out & 0x20) << 2) | (r.hre_out & 0x1F));
    }
    struct vrow {
        int vt, vde, vrs, cy;
        int vrs_out, vre_out, vbs_out, vbe_out;
    } vrows[] = {
        {524, 479, 490, 0, 490, 492, 481, 494},
        {524, 479, 490, -20, 480, 482, 480, 484},   // at least display end + 1
        {524, 479, 490, 33, 523, 524, 481, 524},    // ends clamped to the total
        {300, 239, 250, 10, 260, 262, 241, 264},    // bit 8 only
        {265, 200, 250, 10, 260, 262, 202, 264},
        {600, 520, 540, 0, 540, 542, 522, 544},     // bit 9 of the blank start in the maximum scan line
    };
    // The retrace lasts two lines and the blank ends two lines after it: 490 gives 492 and 494.
    // The blank starts two past the display end, as in 479 to 481, but not after the retrace
    // start, which is why the -20 row expects 480.
    for (auto &r : vrows) {
        auto l = list_with(0xE3, 95, 79, 84, r.vt, r.vde, r.vrs);
        center_mode(l.data(), vga_list_size, 0, r.cy);
        SCOPED_TRACE(r.vrs);
        EXPECT_EQ(vga_list_vertical(l.data(), E_VRETRACE_START, 2, 7), r.vrs_out);
        // The register keeps the low four bits of the end line: 492 is 0x1EC, so 0xAC is expected.
        // Bit 7 locks CRTC registers 0 to 7, which is why a later mode set has to unlock them
        // first.
        EXPECT_EQ(l[E_VRETRACE_END].value, (r.vre_out & 0x0F) | 0xA0);
        // Gathers the blank start from three registers: 522 is 0x0A in its own, a clear bit 3 in
        // the overflow and a set bit 5 in the maximum scan line.
        int vbs = l[E_VBLANK_START].value | ((l[E_OVERFLOW].value >> 3) & 1) << 8 | ((l[E_MAX_SCAN].value >> 5) & 1) << 9;
        EXPECT_EQ(vbs, r.vbs_out);
        EXPECT_EQ(l[E_VBLANK_END].value, r.vbe_out & 0xFF);
    }
    // A 17-entry list has no vertical blank end to write.
    auto l = list_with(0xE3, 95, 79, 84, 524, 479, 490);
    // A marker the function would not leave by chance, so that any write to this entry shows.
    l[E_VBLANK_END].value = 0x5A;
    center_mode(l.data(), 17, 0, 0);
    EXPECT_EQ(l[E_VBLANK_END].value, 0x5A);
}

// Centring values go into the total registers unchanged, even when they leave too little room; the
// mode is still set and only a warning is logged.
TEST_F(DisplayModes, CentringValuesReplaceTheTotalsAsGiven)
{
    // 320x240: 80 characters shown, 480 lines (doubled); 224x288: 576 lines.
    struct row {
        // The key is the index of the mode's entry in tweaked_adjustments. A v of 0 replaces only
        // the low byte of the total: with the overflow bits giving 512 there is room for 480
        // lines, but not for 576.
        int key, width, height, vertical, h, v;
        const char *warning;
    } rows[] = {
        {7, 320, 240, 0, 90, 12, nullptr},  // close to the display end, still room
        {7, 320, 240, 0, 97, 0, nullptr},
        {7, 320, 240, 0, 60, 12, "tweaked 320x240_h = 60 leaves no room for blank and retrace\n"},
        {0, 224, 288, 1, 95, 0, "tweaked 224x288_v = 0 leaves no room for blank and retrace\n"},
    };
    use_scanlines = 0;
    for (auto &r : rows) {
        SCOPED_TRACE(std::to_string(r.h) + "/" + std::to_string(r.v));
        tweaked_adjustments[r.key] = {r.h, r.v};
        gfx_width = r.width;
        gfx_height = r.height;
        use_tweaked = 1;
        use_vesa = 0;
        // Remembers the length of the log, so that a warning from an earlier row is not taken for
        // this one's.
        std::size_t mark = log_text().size();
        ASSERT_EQ(set_display_mode(r.width, r.height, 8, 0, orientation_of(r.vertical)), 1);
        EXPECT_EQ(mode_regs[E_HTOTAL].value, r.h);
        EXPECT_EQ(mode_regs[E_VTOTAL].value, r.v);
        // The list and the registers are both checked, since a right list could still be written
        // wrongly, for instance with the CRTC locked.
        EXPECT_EQ(pc::vga().crtc[0x00], r.h);
        EXPECT_EQ(pc::vga().crtc[0x06], r.v);
        std::string log = log_text().substr(mark);
        EXPECT_EQ(log.find("leaves no room") != std::string::npos, r.warning != nullptr) << log;
        if (r.warning) {
            EXPECT_NE(log.find(r.warning), std::string::npos) << log;
        }
        // Rows share keys, and a value left here would carry over to later modes in this test.
        tweaked_adjustments[r.key] = tweaked_defaults[r.key];
    }
}

// Runs select_display_mode() alone, without setting a mode, and checks the size and the kind of
// mode it picks.
TEST_F(DisplayModes, ChoiceOfTheModeForAGame)
{
    struct row {
        const char *what;
        int w, h, depth, attributes, orientation;
        int tweak, vsync, fps, scan;
        int out_w, out_h, vesa;
    } rows[] = {
        {"defaults, 384x224", 384, 224, 8, 0, 0, 0, 0, 60, 1, 800, 600, 1},
        {"defaults, 320x224", 320, 224, 8, 0, 0, 0, 0, 60, 1, 640, 480, 1},
        {"tweak, vsync, 57 fps", 384, 224, 8, 0, 0, 1, 1, 57, 1, 256, 256, 0},
        {"tweak, 288x224", 288, 224, 8, 0, 0, 1, 0, 60, 1, 288, 224, 0},
        {"tweak, swapped 224x288", 224, 288, 8, 0, ORIENTATION_SWAP_XY, 1, 0, 60, 1, 224, 288, 0},
        {"tweak 320x240 without scanlines", 320, 240, 8, 0, 0, 1, 0, 60, 0, 320, 240, 1},
        {"tweak, no row", 400, 300, 8, 0, 0, 1, 0, 60, 1, 800, 600, 1},
        {"16-bit", 320, 224, 16, 0, 0, 1, 0, 60, 1, 640, 480, 1},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        // The choice comes back in these same globals, so each row starts from zero instead of the
        // size picked for the row before.
        gfx_width = gfx_height = 0;
        use_tweaked = r.tweak;
        video_sync = r.vsync;
        video_fps = r.fps;
        use_scanlines = r.scan;
        select_display_mode(r.w, r.h, r.depth, r.attributes, r.orientation);
        // Doubled, 384x224 is 768x448 and needs 800x600, while 320x224 becomes 640x448 and fits
        // 640x480.
        EXPECT_EQ(gfx_width, r.out_w);
        EXPECT_EQ(gfx_height, r.out_h);
        EXPECT_EQ(use_vesa, r.vesa);
    }
    EXPECT_EQ(doublepixel_tab[0x12], 0x1212);
    EXPECT_EQ(replicate4_table[0xAB], 0xABABABABu);
    EXPECT_NE(log_text().find("Did not find a tweaked VGA mode. Using VESA.\n"), std::string::npos);
    EXPECT_NE(log_text().find("Game needs 16-bit colors. Using VESA\n"), std::string::npos);
}

// Sets one mode whose three pages fit VGA memory and one whose pages do not.
TEST_F(DisplayModes, TripleBufferingATweaked320x240Mode)
{
    gfx_width = 320;
    gfx_height = 240;
    use_tweaked = 1;
    use_triplebuf = 1;
    video_sync = 1;
    use_vesa = 0;
    ASSERT_EQ(set_display_mode(320, 240, 8, 0, 0), 1);
    EXPECT_EQ(triple_pages, 3);
    // One page takes 320 * 240 / 4 = 19200 bytes in each plane, so three take 57600 of the 65536
    // there.
    EXPECT_EQ(triple_page_size, 19200);
    EXPECT_EQ(unchained, 1);
    // Asking for both triple buffering and video_sync leaves only the first.
    EXPECT_EQ(video_sync, 0);
    EXPECT_NE(log_text().find("unchained VGA triple buffering page size :19200\n"), std::string::npos);
    // Too large: 384x256 x 3 passes 256 KB.
    gfx_width = 384;
    gfx_height = 256;
    use_triplebuf = 1;
    // Three pages of 384x256 need 294912 bytes against 262144. The mode is still set and returns
    // 1; only the buffering is given up.
    ASSERT_EQ(set_display_mode(384, 256, 8, 0, 0), 1);
    EXPECT_EQ(use_triplebuf, 0);
    EXPECT_NE(log_text().find("tweaked mode 384x256 is too large to triple buffer\ntriple buffering disabled\n"),
              std::string::npos);
}

TEST_F(DisplayModes, SixteenBitGameRetriesFifteenBitsOnEachCardBeforeGrowing)
{
    // Takes the 16-bit modes and the 640-wide 15-bit modes from each card, so that the first mode
    // that can succeed is a larger one in 15 bits.
    for (int k = 0; k < pc::vesa_kinds; k++) {
        auto &t = pc::vesa_modes(k);
        t.erase(std::remove_if(t.begin(), t.end(),
                               [](auto &m) { return m.depth == 16 || (m.depth == 15 && m.w == 640); }),
                t.end());
    }
    select_display_mode(320, 224, 16, 0, 0);
    ASSERT_EQ(gfx_width, 640);
    // Drops attempts made while choosing, so the list holds only those of set_display_mode().
    pc::gfx_attempts_clear();
    ASSERT_EQ(set_display_mode(320, 224, 16, 0, 0), 1);
    std::vector<pc::gfx_attempt> expected;
    // Both depths are tried on a card before the next card, and the four cards before a larger
    // size: eight failures at 640x480. At 800x600 the order starts again with the first card,
    // where 16 bits fail and 15 succeed.
    for (int card : {GFX_VESA3, GFX_VESA2L, GFX_VESA2B, GFX_VESA1})
        for (int bits : {16, 15})
            expected.push_back({card, 640, 480, 0, 0, bits, -1});
    expected.push_back({GFX_VESA3, 800, 600, 0, 0, 16, -1});
    expected.push_back({GFX_VESA3, 800, 600, 0, 0, 15, 0});
    EXPECT_EQ(pc::gfx_attempts(), expected);
    EXPECT_EQ(gfx_mode, GFX_VESA3);
    std::string log = log_text();
    EXPECT_NE(log.find("Trying VESA2B  640x480, 15 bit\n"), std::string::npos);
    EXPECT_NE(log.find("Found matching VESA 3.0, linear frame buffer mode\n"), std::string::npos);
    EXPECT_NE(log.find("Virtual screen size 800x600\n"), std::string::npos);
}

// Each row asks for a mode that cannot be had and expects a return of 0 and a printed explanation.
TEST_F(DisplayModes, FailureTexts)
{
    struct row {
        const char *what;
        int w, h, monitor, vesa;
        const char *text;
    } rows[] = {
        {"no height", 640, 0, MONITOR_TYPE_STANDARD, 1, "Please specify height AND width (e.g. -640x480)\n"},
        {"no arcade row", 400, 300, MONITOR_TYPE_ARCADE, 0, "\nNo 400x300 15.75KHz mode available.\n"},
        {"svga row with tweak", 640, 480, MONITOR_TYPE_ARCADE, 0,
         "\n 640x480 SVGA 15.75KHz mode only available if tweaked flag is set to 0\n"},
        {"ntsc row on pal", 320, 240, MONITOR_TYPE_PAL, 0,
         "\n 320x240 15.75KHz mode only available if -monitor set to 'arcade' or 'ntsc' \n"},
        {"pal row on ntsc", 320, 256, MONITOR_TYPE_NTSC, 0,
         "\n 320x256 15.75KHz mode only available if -monitor set to 'arcade' or 'pal' \n"},
        {"no vesa mode", 1600, 1200, MONITOR_TYPE_STANDARD, 1, "\nNo 8-bit 1600x1200 VESA mode available.\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        gfx_width = r.w;
        gfx_height = r.h;
        monitor_type = r.monitor;
        // The monitor type and this flag are separate globals, so a row has to set them to agree.
        arcade_monitor = r.monitor != MONITOR_TYPE_STANDARD;
        use_vesa = r.vesa;
        vesa_auto_size = 0;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(set_display_mode(r.w, r.h, 8, 0, 0), 0);
        std::string out = ::testing::internal::GetCapturedStdout();
        // Only the beginning is compared, so further text after the message does no harm.
        EXPECT_EQ(out.substr(0, std::strlen(r.text)), r.text);
    }
}

// Checks the exact order of port accesses, first for a short list and then for a whole mode.
TEST_F(DisplayModes, RegisterListIsWrittenByThePortRules)
{
    // Set before recording begins, so the mode's own port writes do not appear among the expected
    // events.
    pc::vga_set_mode13h();
    pc::port_record(true);
    const vga_register regs[] = {{0x3C2, 0x00, 0xE3}, {0x3C0, 0x10, 0x41}, {0x3D4, 0x06, 0x0D}, {0x3C4, 0x04, 0x06}};
    // Must come before the list: while bit 7 of CRTC register 0x11 is set, writes to registers 0
    // to 7 are ignored. The unlock reads 0x8E and writes back 0x0E.
    unlock_vga_registers();
    output_register_list(regs, 4);
    using ev = pc::port_event;
    // Port 0x3C2 takes its value directly. Port 0x3C0 takes index and value in turn, so 0x3DA is
    // read first to make the next write an index; 0x10 goes out as 0x30 because bit 5 keeps the
    // display on. The others take the index, then the value one port higher. The status value
    // varies, so it is copied from the recording.
    std::vector<ev> expected = {{ev::out, 0x3D4, 0x11}, {ev::in, 0x3D5, 0x8E}, {ev::out, 0x3D5, 0x0E},
                                {ev::out, 0x3C2, 0xE3}, {ev::in, 0x3DA, pc::port_events()[4].value},
                                {ev::out, 0x3C0, 0x30}, {ev::out, 0x3C0, 0x41},
                                {ev::out, 0x3D4, 0x06}, {ev::out, 0x3D5, 0x0D},
                                {ev::out, 0x3C4, 0x04}, {ev::out, 0x3C5, 0x06}};
    EXPECT_EQ(pc::port_events(), expected);
    EXPECT_EQ(pc::vga().crtc[6], 0x0D);  // unlocked first
    EXPECT_EQ(pc::vga().ac[0x10], 0x41);

    // A whole mode: the log's three entries a line, unlock first, the 64 KB
    // cleared through all four planes after an unchained list.
    pc::port_events_clear();
    // A nonzero fill, so that zeros found later must come from the mode set.
    for (auto &p : pc::vga().planes)
        p.fill(0x55);
    gfx_width = 320;
    gfx_height = 240;
    use_tweaked = 1;
    use_vesa = 0;
    use_scanlines = 0;
    ASSERT_EQ(set_display_mode(320, 240, 8, 0, 0), 1);
    auto &events = pc::port_events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], (ev{ev::out, 0x3D4, 0x11}));
    // Sequencer register 2 with 0x0F enables writing to the four planes together, so one pass over
    // the 64 KB clears them all.
    EXPECT_EQ(events.back(), (ev{ev::outw, 0x3C4, 0x0F02}));
    for (auto &p : pc::vga().planes)
        EXPECT_EQ(std::count(p.begin(), p.end(), 0), 0x10000);
    std::string log = log_text();
    auto at = log.find("Generated Tweak Values :-\n");
    ASSERT_NE(at, std::string::npos);
    // 26 is the length of the heading with its line break, so this takes the first line after it.
    std::string first = log.substr(at + 26, log.find('\n', at + 26) - at - 26);
    char expect[128];
    std::snprintf(expect, sizeof expect, "{ 0x3c2, 0x00, 0x%02x},{ 0x3d4, 0x00, 0x%02x},{ 0x3d4, 0x01, 0x%02x},",
                  mode_regs[0].value, mode_regs[1].value, mode_regs[2].value);
    EXPECT_EQ(first, expect);
    EXPECT_EQ(std::count(log.begin() + long(at), log.end(), '{'), 21);
}

// Runs measure_video_rate() on made-up refresh rates: one equal to the game's rate, one too far
// off, and one near enough to adapt the sound to.
TEST_F(DisplayModes, VsyncMeasurementAdaptsRates)
{
    // Ticker time in which all three refresh rates have whole-tick frames.
    ticks_per_sec = 1192380;
    machine_driver drv{};
    drv.frames_per_second = 60;
    machine_record machine{};
    machine.drv = &drv;
    // Machine is pointed at a local object, so the old pointer has to be put back before the test
    // returns.
    machine_record *old = Machine;
    Machine = &machine;
    struct row {
        double hz;
        int result, rate, sample_rate;
        const char *text;
    } rows[] = {
        {60, 1, 60, 44100, "adjusted video frame rate = 60.00Hz\n"},
        {70, 0, 0, 44100, "video refresh frequency = 35Hz, target frame rate = 60.000000fps\n"},
        {59.5, 1, 59, 44470, "sample rate adjusted to match video freq: 44470\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.hz);
        // A successful measurement may change the sample rate: at 59.5 Hz it becomes 44100 * 60 /
        // 59.5, cut to 44470. Each row therefore starts from 44100 again.
        machine.sample_rate = 44100;
        video_rate = 0;
        set_color_depth(8);
        // The mode is set for each row, because a failed measurement closes the display.
        ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
        // One dot per tick of the clock, one line per frame.
        pc::raster_timing &t = pc::vesa().raster;
        t.dot_clock_hz = UCLOCKS_PER_SEC;
        // The frame length in ticks: 19873 at 60 Hz, 17034 at 70 Hz and 20040 at 59.5 Hz, with no
        // rounding error to disturb the result.
        t.htotal = int(std::lround(ticks_per_sec / r.hz));
        t.hdisplay = t.htotal / 2;
        t.vtotal = 1;
        t.vdisplay = 1;
        t.vretrace_start = 0;
        t.vretrace_end = 1;
        EXPECT_EQ(measure_video_rate(), r.result);
        EXPECT_EQ(machine.sample_rate, r.sample_rate);
        // The rate is kept as a whole number, so 59.5 is stored as 59.
        if (r.result)
            EXPECT_EQ(video_rate, r.rate);
        else
            EXPECT_EQ(screen, nullptr);  // the display was closed
        EXPECT_NE(log_text().find(r.text), std::string::npos);
    }
    // A ticker that does not move across a retrace gives no rate.
    clock_use_virtual(true, 0, 0);
    set_gfx_mode(GFX_VESA3, 640, 480, 0, 0);
    pc::vesa().raster = {};  // no timing: the waits return at once
    // With no ticks between two retraces there is nothing to divide by, so the result is 0 and the
    // log says why.
    EXPECT_EQ(measure_video_rate(), 0);
    EXPECT_NE(log_text().find("the ticker did not move"), std::string::npos);
    Machine = old;
}

}  // namespace
