/*
 * Rewrites lists of VGA register values in memory and sends them to the ports. center_mode and
 * make_scanline_mode take the timing out of a list, shift or halve it and store it back, so they
 * belong before output_register_list. Vertical values are up to ten bits wide and split between a
 * low byte, the overflow entry and, for the blank start, the maximum scan entry, so a change has
 * to reach every part.
 */
#include "dos/vgaregs.h"

#include "pc/ports.h"

#include <algorithm>

static int bit(int value, int from, int to) { return ((value >> from) & 1) << to; }

int vga_list_vertical(const vga_register *list, int entry, int bit8, int bit9)
{
    int overflow = list[E_OVERFLOW].value;
    return list[entry].value | bit(overflow, bit8, 8) | bit(overflow, bit9, 9);
}

static void set_overflow_bit(vga_register *list, int at, int on)
{
    list[E_OVERFLOW].value = std::uint8_t((list[E_OVERFLOW].value & ~(1 << at)) | (on ? 1 << at : 0));
}

void center_mode(vga_register *list, int count, int center_x, int center_y)
{
    // The retrace lasts 10 or 11 character clocks. Above a total of 150 both its length and the
    // shift double, as the line holds about twice as many clocks.
    int width = list[E_MISC].value == 0xE7 ? 11 : 10;
    int htotal = list[E_HTOTAL].value;
    if (htotal > 150) {
        center_x *= 2;
        width *= 2;
    }
    int hde = list[E_HDISPLAY_END].value;
    // The retrace may not begin inside the picture: with hde 79, a far negative center_x stops at
    // 80. The ends are cut at htotal.
    int hrs = std::max(list[E_HRETRACE_START].value + center_x, hde + 1);
    int hre = std::min(hrs + width, htotal);
    int hbs = std::min(hde + 1, hrs);
    int hbe = std::min(hre + 2, htotal);
    list[E_HRETRACE_START].value = std::uint8_t(hrs);
    list[E_HBLANK_START].value = std::uint8_t(hbs);
    list[E_HBLANK_END].value = std::uint8_t((hbe & 0x1F) | 0x80);
    // Bit 5 of the blank end lives here as bit 7. An end of 98 (0x62) puts 2 in the blank end
    // entry and 0x80 in this one.
    list[E_HRETRACE_END].value = std::uint8_t(((hbe & 0x20) << 2) | (hre & 0x1F));

    int vt = vga_list_vertical(list, E_VTOTAL, 0, 5);
    int vde = vga_list_vertical(list, E_VDISPLAY_END, 1, 6);
    int vrs = std::max(vga_list_vertical(list, E_VRETRACE_START, 2, 7) + center_y, vde + 1);
    list[E_VRETRACE_START].value = std::uint8_t(vrs);
    set_overflow_bit(list, 2, vrs & 0x100);
    set_overflow_bit(list, 7, vrs & 0x200);
    int vre = std::min(vrs + 2, vt);
    list[E_VRETRACE_END].value = std::uint8_t((vre & 0x0F) | 0xA0);
    int vbs = std::min(vde + 2, vrs);
    list[E_VBLANK_START].value = std::uint8_t(vbs);
    set_overflow_bit(list, 3, vbs & 0x100);
    list[E_MAX_SCAN].value = std::uint8_t((list[E_MAX_SCAN].value & ~0x20) | bit(vbs, 9, 5));
    // A 17-entry list stops at the blank start, so this entry does not exist there.
    if (count > E_VBLANK_END)
        list[E_VBLANK_END].value = std::uint8_t(std::min(vre + 2, vt));
}

bool make_scanline_mode(vga_register *list, int count, int center_y)
{
    if (count <= E_VBLANK_END || !(list[E_MAX_SCAN].value & 1))
        return false;
    int vt = vga_list_vertical(list, E_VTOTAL, 0, 5);
    int vde = vga_list_vertical(list, E_VDISPLAY_END, 1, 6);
    int vrs = vga_list_vertical(list, E_VRETRACE_START, 2, 7);
    int half_total = vt / 2;
    // With vde 479, vt 523 and vrs 490 the display end becomes 239, the total 261 and the retrace
    // start 245.
    int de = (vde + 1) / 2 - 1;
    int rs;
    if (vt - (vde + 1) <= 39 && center_y == 0) {
        rs = de;
        half_total += 2;
    } else {
        rs = vrs / 2;
    }
    rs = std::max(rs, de);
    // Keeps at least nine lines between the retrace end and the total; the later test does the
    // same for the blank end.
    if (rs + 2 > half_total - 9)
        half_total = rs + 11;
    list[E_VRETRACE_END].value = std::uint8_t((list[E_VRETRACE_END].value & 0xF0) | ((rs + 2) & 0x0F));
    int bs = std::min(de + 1, rs + 2);
    if (rs + 3 > half_total - 9)
        half_total = rs + 12;
    int be = rs + 3;
    list[E_VTOTAL].value = std::uint8_t(half_total);
    list[E_VDISPLAY_END].value = std::uint8_t(de);
    list[E_VRETRACE_START].value = std::uint8_t(rs);
    list[E_VBLANK_START].value = std::uint8_t(bs);
    list[E_VBLANK_END].value = std::uint8_t(be);
    list[E_OVERFLOW].value = std::uint8_t(bit(half_total, 8, 0) | bit(de, 8, 1) | bit(rs, 8, 2) | bit(bs, 8, 3) |
                                          bit(half_total, 9, 5) | bit(de, 9, 6) | bit(rs, 9, 7));
    list[E_MAX_SCAN].value = std::uint8_t(0x40 | bit(bs, 9, 5));
    return true;
}

void unlock_vga_registers()
{
    outportb(0x3D4, 0x11);
    outportb(0x3D5, inportb(0x3D5) & 0x7F);
}

void output_vga_register(const vga_register &r)
{
    switch (r.port) {
    case 0x3C0:
        inportb(0x3DA);  // the flip-flop to "index"
        outportb(0x3C0, std::uint8_t(r.index | 0x20));
        outportb(0x3C0, r.value);
        break;
    case 0x3C2:
    case 0x3C3:
        outportb(std::uint16_t(r.port), r.value);
        break;
    default:
        outportb(std::uint16_t(r.port), r.index);
        outportb(std::uint16_t(r.port + 1), r.value);
        break;
    }
}

void output_register_list(const vga_register *list, int count)
{
    // Order matters: CRTC 0x00-0x07 go out before 0x11, whose value sets the write protect again.
    for (int i = 0; i < count; i++)
        output_vga_register(list[i]);
}
