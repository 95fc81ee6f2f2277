// VGA register lists of the tweaked and 15.75 kHz modes: a compile-time
// builder from timing parameters, the centring and scanline rewrites of a
// list, and the helpers that write registers through the ports.
#pragma once
#include <array>
#include <cstdint>

struct vga_register {
    std::uint32_t port;
    std::uint8_t index;
    std::uint8_t value;
};

// A full mode list: miscellaneous output, CRTC 0x00-0x09 and 0x10-0x17,
// sequencer 1 and 4. The generic 15.75 kHz list is its first 17 entries.
inline constexpr int vga_list_size = 21;
using vga_register_list = std::array<vga_register, vga_list_size>;

// Entry numbers within a list.
enum vga_entry : int {
    E_MISC = 0, E_HTOTAL = 1, E_HDISPLAY_END = 2, E_HBLANK_START = 3, E_HBLANK_END = 4,
    E_HRETRACE_START = 5, E_HRETRACE_END = 6, E_VTOTAL = 7, E_OVERFLOW = 8, E_PRESET_ROW = 9,
    E_MAX_SCAN = 10, E_VRETRACE_START = 11, E_VRETRACE_END = 12, E_VDISPLAY_END = 13, E_OFFSET = 14,
    E_UNDERLINE = 15, E_VBLANK_START = 16, E_VBLANK_END = 17, E_MODE_CONTROL = 18, E_SEQ_CLOCKING = 19,
    E_SEQ_MEMORY = 20,
};

// One axis of a mode's timing, in the units the CRTC counts: character
// clocks across, scan lines down. Positions count from the first displayed
// unit; the ends are the first unit after the span.
struct vga_axis {
    int total, display, blank_start, blank_end, retrace_start, retrace_end;
};

struct vga_mode_timing {
    vga_axis h, v;
    int clock;          // clock select 0-3 (misc bits 2-3)
    bool half_clock;    // sequencer clocking mode bit 3: the dot clock halved
    bool double_lines;  // each pixel row shown on two scan lines
    bool unchained;     // planar addressing instead of chain-4
    int width;          // pixels across (four per character clock in 256 colours)
};

constexpr vga_register_list make_vga_register_list(const vga_mode_timing &t)
{
    auto bit = [](int value, int from, int to) { return ((value >> from) & 1) << to; };
    const int ht = t.h.total - 5, hde = t.h.display - 1;
    const int vt = t.v.total - 2, vde = t.v.display - 1;
    const int vrs = t.v.retrace_start, vbs = t.v.blank_start;
    const bool tall = t.v.display >= 480;
    const int misc = 0x23 | (t.clock & 3) << 2 | (t.half_clock ? 0x00 : tall ? 0xC0 : 0x40);
    const int overflow = bit(vt, 8, 0) | bit(vde, 8, 1) | bit(vrs, 8, 2) | bit(vbs, 8, 3) | 0x10 |
                         bit(vt, 9, 5) | bit(vde, 9, 6) | bit(vrs, 9, 7);
    const int max_scan = 0x40 | bit(vbs, 9, 5) | (t.double_lines ? 1 : 0);
    auto u8 = [](int v) { return std::uint8_t(v & 0xFF); };
    return {{
        {0x3C2, 0x00, u8(misc)},
        {0x3D4, 0x00, u8(ht)},
        {0x3D4, 0x01, u8(hde)},
        {0x3D4, 0x02, u8(t.h.blank_start)},
        {0x3D4, 0x03, u8(0x80 | (t.h.blank_end & 0x1F))},
        {0x3D4, 0x04, u8(t.h.retrace_start)},
        {0x3D4, 0x05, u8(((t.h.blank_end & 0x20) << 2) | (t.h.retrace_end & 0x1F))},
        {0x3D4, 0x06, u8(vt)},
        {0x3D4, 0x07, u8(overflow)},
        {0x3D4, 0x08, 0x00},
        {0x3D4, 0x09, u8(max_scan)},
        {0x3D4, 0x10, u8(vrs)},
        {0x3D4, 0x11, u8(0xA0 | (t.v.retrace_end & 0x0F))},
        {0x3D4, 0x12, u8(vde)},
        {0x3D4, 0x13, u8(t.width / 8)},
        {0x3D4, 0x14, u8(t.unchained ? 0x00 : 0x40)},
        {0x3D4, 0x15, u8(vbs)},
        {0x3D4, 0x16, u8(t.v.blank_end)},
        {0x3D4, 0x17, u8(t.unchained ? 0xE3 : 0xA3)},
        {0x3C4, 0x01, u8(0x01 | (t.half_clock ? 0x08 : 0x00))},
        {0x3C4, 0x04, u8(t.unchained ? 0x06 : 0x0E)},
    }};
}

// Timing of a 256-colour mode `width` x `height` whose totals are given as
// the register values the centring options replace (horizontal total
// register, low eight bits of the vertical total register). The vertical
// total takes the smallest high bits that leave room below the display.
// Blanking spans the whole border; the retraces sit a fifth of the way in.
constexpr vga_mode_timing vga_timing_for(int width, int height, int clock, bool half_clock, bool double_lines,
                                         bool unchained, int htotal_reg, int vtotal_low)
{
    vga_mode_timing t{};
    t.width = width;
    t.clock = clock;
    t.half_clock = half_clock;
    t.double_lines = double_lines;
    t.unchained = unchained;
    int hdisplay = width / 4, htotal = htotal_reg + 5;
    int hrs = hdisplay + (htotal - hdisplay) / 5;
    t.h = {htotal, hdisplay, hdisplay, htotal - 1, hrs, hrs + 10};
    int vdisplay = height * (double_lines ? 2 : 1);
    int vreg = vtotal_low;
    while (vreg + 2 < vdisplay + 8)
        vreg += 256;
    int vtotal = vreg + 2;
    int vrs = vdisplay + (vtotal - vdisplay) / 3;
    t.v = {vtotal, vdisplay, vdisplay + 1, vtotal - 1, vrs, vrs + 2};
    return t;
}

// A 10-bit vertical value of a list: the low byte of `entry` with bits 8 and
// 9 from the overflow register's bits `bit8` and `bit9`.
int vga_list_vertical(const vga_register *list, int entry, int bit8, int bit9);

// Recomputes blanking and retrace around the totals and display ends of a
// list of `count` entries (entries past the count are not touched), moving
// the retraces by center_x / center_y.
void center_mode(vga_register *list, int count, int center_x, int center_y);

// Turns a line-doubled list into one line per pixel row at about half the
// vertical total (the blank lines between are the scanlines). Lists whose
// maximum scan line does not double are left alone; false then.
bool make_scanline_mode(vga_register *list, int count, int center_y);

// Clears the CRTC write protect of registers 0-7 (CRTC 0x11 bit 7).
void unlock_vga_registers();
// Writes one register by its port's rules: 0x3C0 through the attribute
// flip-flop, 0x3C2 and 0x3C3 the value only, any other port index then value
// at port + 1.
void output_vga_register(const vga_register &r);
void output_register_list(const vga_register *list, int count);
