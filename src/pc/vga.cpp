/*
 * Keeps one VGA card in a static object and offers three ways into it: port accesses change its
 * registers, window accesses reach its four planes, and vga_decode turns the registers into a
 * timing and a picture layout. No decoded value is stored, so a port write shows in the next
 * snapshot or status read. Input status takes its beam from the decoded timing and raster_origin
 * unless an override raster is set. The start hook and that override live outside the card and
 * survive vga_reset.
 */
#include "pc/vga.h"

#include <algorithm>
#include <new>

namespace pc {

static vga_card card;
static void (*start_hook)() = nullptr;
// Held as a pointer, not a copy: the timing given to vga_use_status_raster must stay alive until
// another one or null replaces it.
static const raster_timing *status_override = nullptr;
static uclock_t status_override_origin = 0;

vga_card &vga() { return card; }

void vga_reset()
{
    // In place: the card is too large for a temporary on the stack.
    card.~vga_card();
    // The member initialisers give the power-on values, pel_mask 0xFF among them. The object keeps
    // its address, so references taken earlier from vga() still reach the card.
    new (&card) vga_card();
}

void vga_on_start_write(void (*hook)()) { start_hook = hook; }

void vga_use_status_raster(const raster_timing *timing, uclock_t origin)
{
    status_override = timing;
    status_override_origin = origin;
}

void vga_set_mode13h()
{
    static constexpr std::uint8_t seq[5] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
    static constexpr std::uint8_t crtc[0x19] = {
        0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
    static constexpr std::uint8_t gc[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF};
    static constexpr std::uint8_t ac[0x15] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
        0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00};
    // Stored directly, not through crtc_write: CRTC 0x11 becomes 0x8E, whose bit 7 protects
    // registers 0-7, so a second mode set through the ports would lose them. The start hook is not
    // called either.
    card.misc = 0x63;
    std::copy(std::begin(seq), std::end(seq), card.seq.begin());
    std::copy(std::begin(crtc), std::end(crtc), card.crtc.begin());
    std::copy(std::begin(gc), std::end(gc), card.gc.begin());
    std::copy(std::begin(ac), std::end(ac), card.ac.begin());
    card.ac_data_next = false;
    card.pel_mask = 0xFF;
    for (auto &p : card.planes)
        p.fill(0);
    card.raster_origin = uclock();
}

// Bit `bit` of `value`, moved to position `to`.
static int bit_at(int value, int bit, int to) { return ((value >> bit) & 1) << to; }

// Mode 13h as an example: 0x5F + 5 = 100 characters of 8 dots make 800 dots a line, and 25175000 /
// 800 / 449 lines gives about 70 Hz; 80 characters * 8 / 2 gives width 320, and 400 lines / 2
// gives height 200.
vga_timing vga_decode()
{
    const auto &c = card.crtc;
    vga_timing t{};
    int select = (card.misc >> 2) & 3;
    t.dot_clock_hz = select == 0 ? 25175000 : select == 1 ? 28322000 : card.external_clock_hz;
    if (card.seq[1] & 0x08)
        t.dot_clock_hz /= 2;
    t.char_dots = (card.seq[1] & 0x01) ? 8 : 9;
    t.htotal_chars = c[0x00] + 5;
    t.hdisplay_chars = c[0x01] + 1;
    int overflow = c[0x07], max_scan = c[0x09];
    // Vertical counts are ten bits wide, with bits 8 and 9 kept in the overflow register. In mode
    // 13h 0xBF and overflow 0x1F give 0x1BF, and 447 + 2 is 449 lines.
    t.vtotal = (c[0x06] | bit_at(overflow, 0, 8) | bit_at(overflow, 5, 9)) + 2;
    t.vdisplay = (c[0x12] | bit_at(overflow, 1, 8) | bit_at(overflow, 6, 9)) + 1;
    t.vretrace_start = c[0x10] | bit_at(overflow, 2, 8) | bit_at(overflow, 7, 9);
    // The retrace ends when the low four bits of the line count match.
    int span = (c[0x11] - t.vretrace_start) & 0x0F;
    t.vretrace_end = t.vretrace_start + (span ? span : 16);
    t.line_repeat = ((max_scan & 0x1F) + 1) * ((max_scan & 0x80) ? 2 : 1);
    bool wide_pixels = card.ac[0x10] & 0x40;  // 256 colours: two dots per pixel
    t.width = t.hdisplay_chars * t.char_dots / (wide_pixels ? 2 : 1);
    t.height = t.vdisplay / t.line_repeat;
    double line_dots = double(t.htotal_chars) * t.char_dots;
    t.hrate_hz = double(t.dot_clock_hz) / line_dots;
    t.vrate_hz = t.hrate_hz / t.vtotal;
    t.chained = card.seq[4] & 0x08;
    // The doubleword bit wins over the byte bit. The unit scales both stride and start: mode 13h
    // gets 0x28 * 2 * 4 = 320 bytes per row.
    t.address_unit = (c[0x14] & 0x40) ? 4 : (c[0x17] & 0x40) ? 1 : 2;
    t.stride = c[0x13] * 2 * t.address_unit;
    t.start = (c[0x0C] << 8) | c[0x0D];
    return t;
}

raster_timing vga_timing::raster() const
{
    raster_timing r;
    r.dot_clock_hz = dot_clock_hz;
    r.htotal = htotal_chars * char_dots;
    r.hdisplay = hdisplay_chars * char_dots;
    r.vtotal = vtotal;
    r.vdisplay = vdisplay;
    r.vretrace_start = vretrace_start;
    r.vretrace_end = vretrace_end;
    return r;
}

std::uint32_t dac_rgb(std::uint8_t index)
{
    // Repeating the top two bits at the bottom makes 63 become 255 and 32 become 130. This relies
    // on components of at most 63, which the mask on port 0x3C9 ensures.
    auto widen = [](std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); };
    const auto &e = card.dac[index & card.pel_mask];
    return widen(e[0]) << 16 | widen(e[1]) << 8 | widen(e[2]);
}

std::vector<std::uint32_t> vga_snapshot(int &width, int &height)
{
    vga_timing t = vga_decode();
    if (!(card.ac[0x10] & 0x40) || t.width <= 0 || t.height <= 0) {
        width = height = 0;
        return {};
    }
    width = t.width;
    height = t.height;
    std::vector<std::uint32_t> out(std::size_t(width) * height);
    // Each fetch of the address counter gives one byte of every plane: four
    // pixels, plane 0 first.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // In mode 13h pixel (5, 1) is read from plane 1 at 4 * 1 + 320 = 324, which is where
            // vga_memory_write puts window offset 325.
            std::uint32_t at = std::uint32_t(t.address_unit * (t.start + x / 4) + y * t.stride) & 0xFFFF;
            out[std::size_t(y) * width + x] = dac_rgb(card.planes[x & 3][at]);
        }
    return out;
}

void vga_memory_write(std::uint32_t offset, std::uint8_t value)
{
    offset &= 0xFFFF;
    if (card.seq[4] & 0x08) {
        // The low two bits pick the plane and are cleared from the address, not shifted out, so a
        // plane uses one byte in four here.
        card.planes[offset & 3][offset & ~3u] = value;
        return;
    }
    // Unchained, one write can fill several planes: map mask 0x0F sets four neighbouring pixels at
    // once. Reads take a single plane, chosen by graphics register 4.
    for (int p = 0; p < 4; p++)
        if (card.seq[2] & (1 << p))
            card.planes[p][offset] = value;
}

std::uint8_t vga_memory_read(std::uint32_t offset)
{
    offset &= 0xFFFF;
    if (card.seq[4] & 0x08)
        return card.planes[offset & 3][offset & ~3u];
    return card.planes[card.gc[4] & 3][offset];
}

bool vga_handles_port(unsigned short port)
{
    return (port >= 0x3C0 && port <= 0x3CF) || port == 0x3D4 || port == 0x3D5 || port == 0x3DA;
}

static std::uint8_t input_status()
{
    card.ac_data_next = false;  // reading input status 1 resets the flip-flop
    if (status_override)
        return std::uint8_t(raster_status(*status_override, status_override_origin, uclock()));
    return std::uint8_t(raster_status(vga_decode().raster(), card.raster_origin, uclock()));
}

std::uint8_t vga_port_read(unsigned short port)
{
    switch (port) {
    case 0x3C0: return card.ac_index;
    case 0x3C1: return card.ac_index < card.ac.size() ? card.ac[card.ac_index & 0x1F] : 0xFF;
    case 0x3C4: return card.seq_index;
    case 0x3C5: return card.seq_index < card.seq.size() ? card.seq[card.seq_index] : 0xFF;
    case 0x3C6: return card.pel_mask;
    case 0x3C7: return card.dac_reading ? 0x03 : 0x00;
    case 0x3C8: return card.dac_write_index;
    case 0x3C9: {
        // Three reads fetch one entry, then the index moves on and wraps from 255 to 0. Reading
        // this port therefore changes state, as reading 0x3DA does.
        std::uint8_t v = card.dac[card.dac_read_index][card.dac_read_part];
        if (++card.dac_read_part == 3) {
            card.dac_read_part = 0;
            card.dac_read_index++;
        }
        return v;
    }
    case 0x3CC: return card.misc;
    case 0x3CE: return card.gc_index;
    case 0x3CF: return card.gc_index < card.gc.size() ? card.gc[card.gc_index] : 0xFF;
    case 0x3D4: return card.crtc_index;
    case 0x3D5: return card.crtc_index < card.crtc.size() ? card.crtc[card.crtc_index] : 0xFF;
    case 0x3DA: return input_status();
    default: return 0xFF;
    }
}

static void crtc_write(std::uint8_t value)
{
    std::uint8_t index = card.crtc_index;
    if (index >= card.crtc.size())
        return;
    // Register 0x11 lies above the protected range, so a program can always clear its bit 7 to
    // unlock registers 0-7.
    if (index <= 7 && (card.crtc[0x11] & 0x80)) {
        // Protected; only the line compare's bit 8 in the overflow register
        // stays writable.
        if (index == 7)
            card.crtc[7] = std::uint8_t((card.crtc[7] & ~0x10) | (value & 0x10));
        return;
    }
    card.crtc[index] = value;
    // Runs after the store, so a hook that decodes sees the new low byte with the high byte as
    // last written.
    if (index == 0x0D && start_hook)
        start_hook();
}

void vga_port_write(unsigned short port, std::uint8_t value)
{
    switch (port) {
    case 0x3C0:
        if (!card.ac_data_next)
            card.ac_index = value & 0x3F;  // bit 5: the palette address source
        else if ((card.ac_index & 0x1F) < card.ac.size())
            card.ac[card.ac_index & 0x1F] = value;
        card.ac_data_next = !card.ac_data_next;
        break;
    case 0x3C2: card.misc = value; break;
    case 0x3C4: card.seq_index = value; break;
    case 0x3C5:
        if (card.seq_index < card.seq.size())
            card.seq[card.seq_index] = value;
        break;
    case 0x3C6: card.pel_mask = value; break;
    case 0x3C7:
        card.dac_read_index = value;
        card.dac_read_part = 0;
        card.dac_reading = true;
        break;
    case 0x3C8:
        card.dac_write_index = value;
        card.dac_write_part = 0;
        card.dac_reading = false;
        break;
    case 0x3C9:
        // Each component takes effect at once, so a snapshot between the three writes shows a
        // partly changed colour.
        card.dac[card.dac_write_index][card.dac_write_part] = value & 0x3F;
        if (++card.dac_write_part == 3) {
            card.dac_write_part = 0;
            card.dac_write_index++;
        }
        break;
    case 0x3CE: card.gc_index = value; break;
    case 0x3CF:
        if (card.gc_index < card.gc.size())
            card.gc[card.gc_index] = value;
        break;
    case 0x3D4: card.crtc_index = value; break;
    case 0x3D5: crtc_write(value); break;
    default: break;
    }
}

}  // namespace pc
