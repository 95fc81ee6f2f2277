/*
 * Holds the state of one VESA card, its mode tables and its memory size. Setting a mode checks the
 * request, then fills the state, loads the VGA CRTC registers and hands the beam timing to the VGA
 * card. Programs then ask for line addresses, which in banked modes moves the window and refreshes
 * the cached far view. The snapshot reads frame memory from the display start and converts each
 * pixel to RGB, using the DAC for 8-bit modes.
 */
#include "pc/vesa.h"

#include "pc/selectors.h"
#include "pc/vesa_ids.h"
#include "pc/vga.h"

#include <algorithm>
#include <array>

namespace pc {

static vesa_state card;
static unsigned long memory_size = vesa_max_memory;
static void (*start_hook)() = nullptr;

vesa_state &vesa() { return card; }

int vesa_kind_of(int driver_id)
{
    switch (driver_id) {
    case GFX_VESA1: return vesa1;
    case GFX_VESA2B: return vesa2b;
    case GFX_VESA2L: return vesa2l;
    case GFX_VESA3: return vesa3;
    default: return -1;
    }
}

static std::vector<vesa_mode_entry> default_table()
{
    static constexpr int sizes[][2] = {{320, 200}, {320, 240}, {400, 300}, {512, 384}, {640, 400},
                                       {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    std::vector<vesa_mode_entry> t;
    for (int depth : {8, 15, 16, 32})
        for (auto &s : sizes)
            t.push_back({s[0], s[1], depth});
    return t;
}

using mode_tables = std::array<std::vector<vesa_mode_entry>, vesa_kinds>;
static mode_tables default_tables()
{
    mode_tables all;
    for (auto &t : all)
        t = default_table();
    return all;
}
static mode_tables tables = default_tables();

void vesa_reset()
{
    // Replacing the state frees the frame memory, so the far view is resolved again below to drop
    // its old pointer. The start hook is left installed.
    card = vesa_state{};
    tables = default_tables();
    memory_size = vesa_max_memory;
    refresh_far_view();
}

// A kind outside the tables throws `std::out_of_range` instead of returning a reference.
std::vector<vesa_mode_entry> &vesa_modes(int kind) { return tables.at(std::size_t(kind)); }

void vesa_set_memory(unsigned long bytes) { memory_size = std::min(bytes, vesa_max_memory); }

// A beam for the mode: 640x480 at the standard 25.175 MHz timing, other
// sizes at about 60 Hz with the same proportions of blanking.
static raster_timing mode_raster(int w, int h)
{
    raster_timing r;
    if (w == 640 && h == 480) {
        r.dot_clock_hz = 25175000;
        r.htotal = 800;
        r.vtotal = 525;
        r.vretrace_start = 490;
    } else {
        // A quarter of the width is added as blanking and the total is rounded up to whole 8-dot
        // characters: 400 gives 500, then 504. For 800x600 the totals are 1000 dots and 665 lines,
        // so 60 frames a second need 39.9 MHz.
        r.htotal = (w * 5 / 4 + 7) & ~7;
        r.vtotal = h + h / 10 + 5;
        r.vretrace_start = h + 2;
        r.dot_clock_hz = (long long)r.htotal * r.vtotal * 60;
    }
    r.hdisplay = w;
    r.vdisplay = h;
    r.vretrace_end = r.vretrace_start + 2;
    return r;
}

// The horizontal display end of the CRTC view a mode set loads (80
// characters).
static constexpr std::uint8_t view_display_end = 0x4F;

// The CRTC as a 640x480 mode leaves it, with the offset of the line length;
// the 15.75 kHz drivers read and reprogram these.
static void load_crtc_view()
{
    static constexpr std::uint8_t crtc[0x19] = {
        0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x50, 0x00, 0xE7, 0x04, 0xE3, 0xFF};
    static_assert(crtc[0x01] == view_display_end);
    vga_card &v = vga();
    std::copy(std::begin(crtc), std::end(crtc), v.crtc.begin());
    // The offset register counts units of 8 bytes and is one byte wide. A 640-byte line gives 80;
    // a 2560-byte line would give 320 and is held at 255. This needs `line_length` to be set
    // before the view is loaded.
    v.crtc[0x13] = std::uint8_t(std::min<unsigned long>(card.line_length / 8, 0xFF));
    v.misc = 0xE3;
    v.seq[1] = 0x01;
}

const char *vesa_set_mode(int kind, int w, int h, int depth, int virtual_w, int virtual_h)
{
    if (kind < 0 || kind >= vesa_kinds)
        return "Unknown VESA driver";
    const auto &t = tables[std::size_t(kind)];
    if (std::find(t.begin(), t.end(), vesa_mode_entry{w, h, depth}) == t.end())
        return "Resolution not supported";
    // Rounds up to whole bytes, so 15 bits take two like 16.
    int bpp = (depth + 7) / 8;
    unsigned long line = (unsigned long)std::max(w, virtual_w) * bpp;
    unsigned long lines = (unsigned long)std::max(h, virtual_h);
    // All the checks come before the first change to `card`, so a refused request leaves the
    // current mode and its picture as they were.
    if (line * lines > memory_size)
        return "Virtual screen size too large";
    // Allocates all of the card's memory, not just the virtual screen, so a later change of line
    // length has room to grow. The buffer may move, which is why the far view is refreshed at the
    // end.
    card.frame.assign(memory_size, 0);
    card.active = true;
    card.kind = kind;
    card.w = w;
    card.h = h;
    card.depth = depth;
    card.bytes_per_pixel = bpp;
    card.line_length = line;
    card.start_x = card.start_y = 0;
    card.window_base = 0;
    card.bank_switches = 0;
    card.raster = mode_raster(w, h);
    card.raster_origin = uclock();
    load_crtc_view();
    // The VGA card is given a pointer to the raster, which stays valid because `card` is static
    // and is only ever assigned over.
    vga_use_status_raster(&card.raster, card.raster_origin);
    refresh_far_view();
    return nullptr;
}

void vesa_unset()
{
    // The frame memory and mode values stay; only the active flag and the status timing are
    // withdrawn.
    card.active = false;
    vga_use_status_raster(nullptr, 0);
}

unsigned long vesa_line_address(int line)
{
    unsigned long at = (unsigned long)std::max(line, 0) * card.line_length;
    if (vesa_linear(card.kind))
        return at;
    unsigned long base = at & ~(vesa_bank_granularity - 1);
    // Lines that share a step leave the window alone, so `bank_switches` counts real moves and not
    // calls.
    if (base != card.window_base) {
        card.window_base = base;
        card.bank_switches++;
        refresh_far_view();
    }
    return at - base;
}

int vesa_screen_selector() { return vesa_linear(card.kind) ? frame_selector : bank_window_selector; }

bool vesa_set_line_pixels(int pixels)
{
    if (!card.active || pixels < card.w)
        return false;
    unsigned long line = (unsigned long)pixels * card.bytes_per_pixel;
    // Only the lines of the mode's height have to fit at the new length, not the virtual height
    // asked for at the mode set.
    if (line * (unsigned long)card.h > card.frame.size())
        return false;
    card.line_length = line;
    vga().crtc[0x13] = std::uint8_t(std::min<unsigned long>(line / 8, 0xFF));
    return true;
}

void vesa_set_display_start(int x, int y)
{
    card.start_x = x;
    card.start_y = y;
    // Runs after both coordinates are stored, so the hook sees the new start. A mode set zeroes
    // them directly and doesn't call it.
    if (start_hook)
        start_hook();
}

void vesa_on_start_change(void (*hook)()) { start_hook = hook; }

std::uint32_t vesa_pixel_rgb(std::uint32_t v)
{
    // Scales to 0-255 with rounding, so that full intensity reaches 255: five bits of 16 give
    // (4080 + 15) / 31 = 132, and 31 gives 255.
    auto scale = [](std::uint32_t c, int bits) { return (c * 255 + (1u << (bits - 1)) - 1) / ((1u << bits) - 1); };
    switch (card.depth) {
    case 8: return dac_rgb(std::uint8_t(v));
    case 15: return scale((v >> 10) & 31, 5) << 16 | scale((v >> 5) & 31, 5) << 8 | scale(v & 31, 5);
    case 16: return scale((v >> 11) & 31, 5) << 16 | scale((v >> 5) & 63, 6) << 8 | scale(v & 31, 5);
    default: return v & 0xFFFFFF;
    }
}

// Pixels of each line that reach the monitor: the mode's width, unless a
// program retimed the mode through the CRTC (a 15.75 kHz driver does): then
// as many 8-dot characters as its horizontal display end gives, within the
// line.
static int shown_width()
{
    int chars = vga().crtc[0x01] + 1;
    // The value loaded by the mode set means the CRTC was not retimed, so the mode's own width
    // applies, even in modes that aren't 640 wide.
    if (chars == view_display_end + 1)
        return card.w;
    // Pixels left on the line to the right of the display start; a wider CRTC setting is cut here
    // so the picture doesn't run into the next line. A display end of 0x3F asks for 64 characters,
    // or 512 pixels.
    int room = int(card.line_length / (unsigned long)card.bytes_per_pixel) - card.start_x;
    return std::max(1, std::min(chars * 8, room));
}

std::vector<std::uint32_t> vesa_snapshot(int &width, int &height)
{
    if (!card.active) {
        width = height = 0;
        return {};
    }
    width = shown_width();
    height = card.h;
    std::vector<std::uint32_t> out(std::size_t(width) * height);
    int bpp = card.bytes_per_pixel;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            unsigned long at = (unsigned long)(card.start_y + y) * card.line_length +
                               (unsigned long)(card.start_x + x) * bpp;
            std::uint32_t v = 0;
            // A pixel past the end of memory keeps the value 0, which is DAC entry 0 in 8-bit
            // modes and black in the others. Bytes are stored low first, so the loop starts at the
            // highest: 0x1F, 0x7C becomes 0x7C1F.
            if (at + bpp <= card.frame.size())
                for (int b = bpp - 1; b >= 0; b--)
                    v = v << 8 | card.frame[at + b];
            out[std::size_t(y) * width + x] = vesa_pixel_rgb(v);
        }
    return out;
}

}  // namespace pc
