/*
 * Checks the model of the graphics library and its VESA card: colour packing, banked and linear
 * frame memory, display start, mode tables and the picture decoded from memory. Most tests set a
 * colour depth first and then a mode, since the mode takes the depth in force. They then write
 * through selectors as a game would, and look at the card's state or at a snapshot.
 */
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pc_fixture.h"

#include <algorithm>
#include <set>

namespace {

using PcVesa = PcModel;

TEST_F(PcVesa, ColoursRoundTripInEveryDirectDepth)
{
    for (int depth : {15, 16}) {
        set_color_depth(depth);
        // Tries every 15-bit and 16-bit value, so widening a component to 8 bits and packing it
        // again must lose nothing.
        for (int c = 0; c < (1 << depth); c++)
            ASSERT_EQ(makecol(getr(c), getg(c), getb(c)), c) << depth;
    }
    set_color_depth(32);
    EXPECT_EQ(makecol(0x12, 0x34, 0x56), 0x123456);
    EXPECT_EQ(getr(0x123456), 0x12);
    EXPECT_EQ(getb(0x123456), 0x56);
    EXPECT_EQ(makecol15(255, 0, 0), 0x7C00);
    EXPECT_EQ(makecol16(0, 255, 0), 0x07E0);
    EXPECT_EQ(getr_depth(15, 0x7C00), 255);
    // 8 bits: the nearest DAC entry.
    RGB c{63, 32, 0, 0};
    // DAC components have 6 bits: 63 reads back as 255 and 32 as 130, so the colour asked for
    // below is closest to this entry.
    set_color(200, &c);
    EXPECT_EQ(makecol8(250, 130, 5), 200);
    EXPECT_EQ(getg_depth(8, 200), 130);
}

TEST_F(PcVesa, LineAddressesAndBankSwitches)
{
    set_color_depth(16);
    ASSERT_EQ(set_gfx_mode(GFX_VESA2B, 640, 480, 0, 0), 0);
    EXPECT_EQ(screen->seg, pc::bank_window_selector);
    EXPECT_EQ(VIRTUAL_W, 640);
    std::set<unsigned long> bases;
    unsigned long last = 0;
    long moves = 0;
    for (int y = 0; y < 480; y++) {
        unsigned long at = bmp_write_line(screen, y);
        // Read after bmp_write_line, because that call moves the window to the line. Base and
        // offset together must give the line's place in frame memory, 1280 bytes a line.
        unsigned long base = pc::vesa().window_base;
        EXPECT_EQ(base + at, y * 1280ul);
        EXPECT_LE(at + 1280, pc::vesa_bank_window);  // the whole line inside the window
        // Counts the changes of base seen from outside; the card's own count must match, so no
        // switch is made for a line already within the window.
        moves += base != last;
        last = base;
    }
    EXPECT_EQ(pc::vesa().bank_switches, moves);
    EXPECT_GT(moves, 100);
    EXPECT_EQ(pc::vesa().bank_switches, moves);
    // Writes through the window land in frame memory at the line.
    _farsetsel(screen->seg);
    // The low byte is stored first, so 0xEF is found at the address itself.
    _farnspokew(bmp_write_line(screen, 300) + 2, 0xBEEF);
    EXPECT_EQ(pc::vesa().frame[300 * 1280 + 2], 0xEF);

    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 800, 600, 1024, 0), 0);
    EXPECT_EQ(screen->seg, pc::frame_selector);
    EXPECT_EQ(VIRTUAL_W, 1024);
    EXPECT_EQ(SCREEN_W, 800);
    EXPECT_EQ(bmp_write_line(screen, 7), 7 * 2048ul);
    // Linear memory needs no banks, and setting the mode has also cleared the count of the banked
    // mode before.
    EXPECT_EQ(pc::vesa().bank_switches, 0);
    EXPECT_EQ(pc::dropped_writes(), 0);
}

TEST_F(PcVesa, DisplayStartShiftsTheSnapshot)
{
    set_color_depth(32);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 320, 240, 960, 0), 0);
    _farsetsel(screen->seg);
    _farnspokel(bmp_write_line(screen, 20) + 10 * 4, 0x00FF8000);
    int w, h;
    EXPECT_EQ(pc::vesa_snapshot(w, h)[20 * 320 + 10], 0xFF8000u);

    pc::dpmi_record(true);
    __dpmi_regs r{};
    r.x.ax = 0x4F07;
    r.x.bx = 0;
    r.x.cx = 4;
    r.x.dx = 5;
    __dpmi_int(0x10, &r);
    EXPECT_EQ(r.x.ax, 0x004F);
    auto picture = pc::vesa_snapshot(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(picture[15 * 320 + 6], 0xFF8000u);
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 0xFF8000u), 1);
    ASSERT_EQ(pc::dpmi_calls().size(), 1u);
    EXPECT_EQ(pc::dpmi_calls()[0].in.x.cx, 4);

    // The line length through the BIOS: read, then set to twice as long.
    r = {};
    r.x.ax = 0x4F06;
    r.h.bl = 1;
    __dpmi_int(0x10, &r);
    // The BIOS answers with bytes per line in BX, pixels per line in CX and the number of lines
    // that fit the memory in DX.
    EXPECT_EQ(r.x.bx, 960 * 4);
    EXPECT_EQ(r.x.cx, 960);
    EXPECT_EQ(r.x.dx, pc::vesa_max_memory / (960 * 4));
    r = {};
    r.x.ax = 0x4F06;
    r.h.bl = 0;
    r.x.cx = 1920;
    __dpmi_int(0x10, &r);
    EXPECT_EQ(r.x.ax, 0x004F);
    EXPECT_EQ(VIRTUAL_W, 1920);
    EXPECT_EQ(bmp_write_line(screen, 1), 1920 * 4ul);
}

TEST_F(PcVesa, WritesPastFrameMemoryAreDroppedAndCounted)
{
    pc::vesa_set_memory(1 << 20);
    set_color_depth(8);
    ASSERT_EQ(set_gfx_mode(GFX_VESA2L, 640, 480, 0, 0), 0);
    _farsetsel(pc::frame_selector);
    // The last four bytes of the megabyte: an exact fit is not a drop.
    _farnspokel((1 << 20) - 4, 0x11223344);
    EXPECT_EQ(pc::dropped_writes(), 0);
    // Half of this write lies inside, but it is dropped all the same.
    _farnspokel((1 << 20) - 2, 0x11223344);
    _farnspokeb(1 << 20, 1);
    std::uint32_t words[4] = {1, 2, 3, 4};
    // Sixteen bytes starting eight before the end; the block counts as one drop, however many
    // words it has, and its first half is not stored either.
    _movedatal(_my_ds(), reinterpret_cast<unsigned long>(words), pc::frame_selector, (1 << 20) - 8, 4);
    EXPECT_EQ(pc::dropped_writes(), 3);
    EXPECT_EQ(pc::vesa().frame[(1 << 20) - 8], 0);  // dropped whole
    // A mode that does not fit the memory is refused.
    EXPECT_NE(set_gfx_mode(GFX_VESA2L, 640, 480, 640 * 4, 0), 0);
    // Lines of 2560 bytes times 480 need 1,228,800 bytes, more than the 1,048,576 there are.
    EXPECT_STREQ(allegro_error, "Virtual screen size too large");
}

TEST_F(PcVesa, ModeTablesDecideWhatSets)
{
    // Taken by reference, so that the erasure changes the table the mode setting looks at. Only
    // the VESA 3 table loses its 16-bit modes, and the VESA 2 linear driver can still set one.
    auto &table = pc::vesa_modes(pc::vesa3);
    table.erase(std::remove_if(table.begin(), table.end(), [](auto &m) { return m.depth == 16; }), table.end());
    set_color_depth(16);
    EXPECT_NE(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    EXPECT_STREQ(allegro_error, "Resolution not supported");
    EXPECT_EQ(set_gfx_mode(GFX_VESA2L, 640, 480, 0, 0), 0);
    set_color_depth(15);
    EXPECT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    EXPECT_NE(std::string(gfx_driver->desc).find("linear"), std::string::npos);
    EXPECT_EQ(set_gfx_mode(GFX_VGA, 320, 200, 0, 0), 0);
    EXPECT_NE(set_gfx_mode(GFX_VGA, 320, 240, 0, 0), 0);
    EXPECT_EQ(set_gfx_mode(GFX_TEXT, 0, 0, 0, 0), 0);
    EXPECT_EQ(screen, nullptr);
    // Refused attempts are listed too, with -1 as result, and each carries the colour depth in
    // force, even for the VGA and text modes.
    std::vector<pc::gfx_attempt> expected = {
        {GFX_VESA3, 640, 480, 0, 0, 16, -1}, {GFX_VESA2L, 640, 480, 0, 0, 16, 0},
        {GFX_VESA3, 640, 480, 0, 0, 15, 0},  {GFX_VGA, 320, 200, 0, 0, 15, 0},
        {GFX_VGA, 320, 240, 0, 0, 15, -1},   {GFX_TEXT, 0, 0, 0, 0, 15, 0}};
    EXPECT_EQ(pc::gfx_attempts(), expected);
}

TEST_F(PcVesa, CrtcViewOfA640x480Mode)
{
    set_color_depth(16);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    outportb(0x3D4, 0x01);
    // Register 1 holds the visible width in 8-pixel characters, less one: 640 / 8 - 1.
    EXPECT_EQ(inportb(0x3D5), 79);
    pc::vga_timing t = pc::vga_decode();
    EXPECT_EQ(t.vdisplay, 480);
    EXPECT_EQ(pc::vga().crtc[0x13], 1280 / 8);
    // The status port follows the VESA beam: about 60 retraces a second.
    int retraces = 0;
    bool last = false;
    uclock_t end = uclock() + UCLOCKS_PER_SEC / 2;
    while (uclock() < end) {
        bool now = inportb(0x3DA) & 8;
        // Bit 3 stays set over many reads of one retrace, so only its rise is counted. Each
        // reading moves the virtual clock, which lets the loop end.
        retraces += now && !last;
        last = now;
    }
    EXPECT_NEAR(retraces, 30, 1);
}

TEST_F(PcVesa, SnapshotDecodesEachDepth)
{
    struct row {
        int depth;
        std::uint32_t value, rgb;
    } rows[] = {{15, 0x7C1F, 0xFF00FF}, {16, 0x07E0, 0x00FF00}, {32, 0x00123456, 0x123456}, {8, 9, 0x00FC00}};
    RGB green{0, 63, 0, 0};
    for (auto &r : rows) {
        set_color_depth(r.depth);
        ASSERT_EQ(set_gfx_mode(GFX_VESA1, 320, 200, 0, 0), 0);
        set_color(9, &green);
        green.g = 63;
        // Rounded up, so 15 bits take two bytes.
        int bpp = (r.depth + 7) / 8;
        _farsetsel(screen->seg);
        unsigned long at = bmp_write_line(screen, 199) + 319 * bpp;
        for (int b = 0; b < bpp; b++)
            _farnspokeb(at + b, std::uint8_t(r.value >> (8 * b)));
        int w, h;
        auto picture = pc::vesa_snapshot(w, h);
        EXPECT_EQ(picture.back(), r.depth == 8 ? 0x00FF00u : r.rgb) << r.depth;
        EXPECT_EQ(picture.front(), 0u);
    }
}

}  // namespace
