/*
 * Drives the VGA model through its I/O ports and checks both the register state in vga() and the
 * timing that vga_decode() derives from it. Port writes depend on state left by earlier ones, such
 * as a latched index, a flip-flop or an auto-incrementing palette position, so their order
 * matters. The unchained mode is followed through to the finished picture, and the last test
 * compares status bits polled over virtual time with the decoded rates.
 */
#include "pc/vga.h"
#include "pc_fixture.h"

#include <cmath>

using pc::vga;
using pc::vga_decode;

namespace {

using PcVga = PcModel;

// One word write serves two ports: the low byte selects the register at 0x3D4 and the high byte
// goes to its data port 0x3D5.
void crtc(int index, int value) { outportw(0x3D4, std::uint16_t(value << 8 | index)); }

// The published 320x240 unchained mode, programmed from the 320x200 mode.
void set_mode_x()
{
    pc::vga_set_mode13h();
    outportw(0x3C4, 0x0604);  // chain-4 off
    outportw(0x3C4, 0x0100);  // synchronous reset
    outportb(0x3C2, 0xE3);
    outportw(0x3C4, 0x0300);
    outportb(0x3D4, 0x11);
    // Bit 7 of CRTC 0x11 write-protects registers 0 to 7, so it must be cleared before the table
    // writes 0x06 and 0x07.
    outportb(0x3D5, inportb(0x3D5) & 0x7F);
    // The display end is 0x1DF (0xDF plus bit 8 from 0x07), so 480 scan lines, and 0x09 shows each
    // row twice, giving 240. The 0xAC for 0x11 sets the write protection again, so 0x06 and 0x07
    // must come first.
    static const int regs[][2] = {{0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x41}, {0x10, 0xEA}, {0x11, 0xAC},
                                  {0x12, 0xDF}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}};
    for (auto &r : regs)
        crtc(r[0], r[1]);
}

TEST_F(PcVga, Mode13hDecodesTo320x200At70HzChained)
{
    pc::vga_set_mode13h();
    pc::vga_timing t = vga_decode();
    EXPECT_EQ(t.width, 320);
    EXPECT_EQ(t.height, 200);
    EXPECT_NEAR(t.hrate_hz, 31469, 1);
    EXPECT_NEAR(t.vrate_hz, 70.09, 0.01);
    EXPECT_TRUE(t.chained);
    EXPECT_EQ(t.stride, 320);
    EXPECT_EQ(t.line_repeat, 2);
}

TEST_F(PcVga, ModeXIsUnchained320x240At60HzWithPlanesByColumn)
{
    set_mode_x();
    pc::vga_timing t = vga_decode();
    EXPECT_EQ(t.width, 320);
    EXPECT_EQ(t.height, 240);
    EXPECT_NEAR(t.vrate_hz, 60, 0.5);
    EXPECT_FALSE(t.chained);
    EXPECT_EQ(t.stride, 80);

    outportb(0x3C8, 7);
    for (int c : {63, 0, 21})
        outportb(0x3C9, std::uint8_t(c));
    _farsetsel(_dos_ds);
    const int y = 3;
    for (int x : {0, 1, 2, 3, 4, 317, 318, 319}) {
        outportw(0x3C4, std::uint16_t((1 << (x & 3)) << 8 | 0x02));  // map mask: plane x & 3
        _farnspokeb(0xA0000 + y * 80 + x / 4, 7);
        EXPECT_EQ(vga().planes[x & 3][y * 80 + x / 4], 7) << x;
    }
    int w, h;
    auto picture = pc::vga_snapshot(w, h);
    ASSERT_EQ(w * h, 320 * 240);
    for (int x = 0; x < 320; x++) {
        bool written = x <= 4 || x >= 317;
        // Six-bit palette values widen to eight bits by repeating their top two: 21 becomes 21 * 4
        // + 1 = 0x55.
        EXPECT_EQ(picture[y * 320 + x], written ? 0xFF0055u : 0u) << x;
    }
}

TEST_F(PcVga, AttributeFlipFlopResetsOnStatusRead)
{
    pc::vga_set_mode13h();
    outportb(0x3C0, 0x10);
    outportb(0x3C0, 0x01);  // data: mode control
    EXPECT_EQ(vga().ac[0x10], 0x01);
    outportb(0x3C0, 0x12);  // an index again
    // Without this read, 0x13 would be taken as data for register 0x12.
    inportb(0x3DA);         // back to index
    outportb(0x3C0, 0x13);
    outportb(0x3C0, 0x05);
    EXPECT_EQ(vga().ac[0x13], 0x05);
    EXPECT_EQ(vga().ac[0x12], 0x0F);  // untouched
}

TEST_F(PcVga, CrtcWriteProtectKeepsRegisters0To7)
{
    pc::vga_set_mode13h();  // leaves CRTC 0x11 bit 7 set
    crtc(0x00, 0x12);
    crtc(0x07, 0xFF);
    EXPECT_EQ(vga().crtc[0x00], 0x5F);
    EXPECT_EQ(vga().crtc[0x07], 0x1F | 0x10);  // only the line compare bit
    crtc(0x08, 0x03);                          // above 7: writable
    EXPECT_EQ(vga().crtc[0x08], 0x03);
    // Bit 7 of 0x0E is clear, which lifts the protection.
    crtc(0x11, 0x0E);
    crtc(0x00, 0x12);
    EXPECT_EQ(vga().crtc[0x00], 0x12);
}

TEST_F(PcVga, DacTripletsAutoIncrementBothWays)
{
    outportb(0x3C8, 254);
    for (int v : {1, 2, 3, 4, 5, 0xFF, 7, 8, 9})
        outportb(0x3C9, std::uint8_t(v));
    EXPECT_EQ(vga().dac[254], (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(vga().dac[255], (std::array<std::uint8_t, 3>{4, 5, 0x3F}));  // 6 bits
    EXPECT_EQ(vga().dac[0], (std::array<std::uint8_t, 3>{7, 8, 9}));       // the index wraps
    outportb(0x3C7, 255);
    std::vector<int> read;
    for (int i = 0; i < 6; i++)
        read.push_back(inportb(0x3C9));
    EXPECT_EQ(read, (std::vector<int>{4, 5, 0x3F, 7, 8, 9}));
    EXPECT_EQ(pc::dac_rgb(255), 0x1014FFu);
}

// Rising edges of a status bit over `seconds` of virtual time, one read per tick.
long edges(int bit, double seconds)
{
    long count = 0;
    // Starting from the current level keeps a pulse already under way from being counted.
    bool last = inportb(0x3DA) & bit;
    uclock_t end = uclock() + uclock_t(seconds * UCLOCKS_PER_SEC);
    while (uclock() < end) {
        bool now = inportb(0x3DA) & bit;
        count += now && !last;
        last = now;
    }
    return count;
}

TEST_F(PcVga, StatusBitsFollowTheDecodedRates)
{
    struct row {
        const char *mode;
        void (*set)();
    } modes[] = {{"13h", pc::vga_set_mode13h}, {"X", set_mode_x}};
    for (auto &m : modes) {
        m.set();
        pc::vga_timing t = vga_decode();
        clock_use_virtual(true, 1, 0);
        // At 70.09 Hz half a second holds about 35 retraces; where the interval starts can add or
        // lose one.
        EXPECT_NEAR(edges(0x08, 0.5), t.vrate_hz * 0.5, 1) << m.mode;
        // Display enable turns off once per visible line.
        EXPECT_NEAR(edges(0x01, 0.25), t.vrate_hz * 0.25 * t.vdisplay, t.vdisplay) << m.mode;
        vsync();
        EXPECT_TRUE(inportb(0x3DA) & 0x08) << m.mode;
    }
}

}  // namespace
