/*
 * Provides an Allegro-style graphics interface on top of the emulated VGA and VESA hardware.
 * Setting a mode programs one of the two, points the shared screen and gfx_driver at its static
 * descriptions and opens the host window; text mode clears both pointers and closes it. Palette
 * writes go through the DAC ports, and 8-bit colour lookups read the DAC back, so their answers
 * follow the current palette. Presenting takes a snapshot of whichever hardware is active and
 * hands it to the window.
 */
#include "pc/gfx.h"

#include "pc/clock.h"
#include "pc/ports.h"
#include "pc/selectors.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pc/window.h"

#include <cstdio>
#include <cstring>

inline namespace pcgfx {

BITMAP *screen = nullptr;
GFX_DRIVER *gfx_driver = nullptr;
char allegro_error[256] = "";

static int mmx_flag()
{
#if defined(__x86_64__) || defined(__i386__)
    // Needed because this runs during static initialisation, possibly before the run-time has
    // filled in the CPU data that the next call reads.
    __builtin_cpu_init();
    return __builtin_cpu_supports("mmx") ? 1 : 0;
#else
    return 0;
#endif
}
int cpu_mmx = mmx_flag();

// Colour conversions follow a change at once, but the display only does so at the next VESA mode
// set.
static int color_depth = 8;

static unsigned long vga_line(BITMAP *, int line) { return 0xA0000ul + (unsigned long)line * 320; }
static unsigned long vesa_line(BITMAP *, int line) { return pc::vesa_line_address(line); }

static BITMAP vga_screen{320, 200, pc::dos_selector, vga_line};
static BITMAP vesa_screen{0, 0, pc::frame_selector, vesa_line};

static GFX_DRIVER vga_driver{GFX_VGA, "VGA", "Standard VGA 320x200", 0, 320, 200};
// Indexed by the kind that vesa_kind_of returns, so the order must match it. Width and height stay
// 0 until a mode is set.
static GFX_DRIVER vesa_drivers[pc::vesa_kinds] = {
    {GFX_VESA1, "VESA 1.x", "VESA 1.2, banked frame memory", 0, 0, 0},
    {GFX_VESA2B, "VESA 2.0 (banked)", "VESA 2.0, banked frame memory", 0, 0, 0},
    {GFX_VESA2L, "VESA 2.0 (linear)", "VESA 2.0, linear frame buffer", 1, 0, 0},
    {GFX_VESA3, "VESA 3.0", "VESA 3.0, linear frame buffer", 1, 0, 0},
};

void set_color_depth(int depth) { color_depth = depth; }
int get_color_depth() { return color_depth; }

int virtual_screen_width()
{
    if (!screen)
        return 0;
    // A VESA line can be longer than the visible width, so the width comes from the current line
    // length: 2048 bytes at 2 bytes per pixel give 1024.
    if (screen == &vesa_screen)
        return int(pc::vesa().line_length / pc::vesa().bytes_per_pixel);
    return screen->w;
}

static int fail(const char *why)
{
    // Longer reasons are cut to fit the buffer. A later success does not clear the text, so it
    // means something only after a -1 result.
    std::snprintf(allegro_error, sizeof allegro_error, "%s", why);
    return -1;
}

static int set_mode(int card, int w, int h, int v_w, int v_h)
{
    pc::vga_on_start_write(pc::display_present);
    pc::vesa_on_start_change(pc::display_present);
    if (card == GFX_TEXT) {
        pc::vesa_unset();
        screen = nullptr;
        gfx_driver = nullptr;
        pc::window_close();
        return 0;
    }
    if (card == GFX_VGA) {
        // A virtual size of 0 passes, since only larger ones are refused. The refusal comes before
        // the screen pointer, driver or window change.
        if (w != 320 || h != 200 || v_w > 320 || v_h > 200)
            return fail("Unsupported screen size");
        pc::vesa_unset();
        pc::vga_set_mode13h();
        screen = &vga_screen;
        gfx_driver = &vga_driver;
        pc::window_open(640, 480);
        return 0;
    }
    int kind = pc::vesa_kind_of(card);
    if (kind < 0)
        return fail("Unsupported graphics driver");
    if (const char *why = pc::vesa_set_mode(kind, w, h, color_depth, v_w, v_h))
        return fail(why);
    const pc::vesa_state &v = pc::vesa();
    // Read only after the mode is set, because the line length chosen there may exceed the
    // requested width.
    vesa_screen.w = int(v.line_length / v.bytes_per_pixel);
    vesa_screen.h = std::max(h, v_h);
    vesa_screen.seg = pc::vesa_screen_selector();
    vesa_drivers[kind].w = w;
    vesa_drivers[kind].h = h;
    screen = &vesa_screen;
    gfx_driver = &vesa_drivers[kind];
    pc::window_open(w, h);
    return 0;
}

static std::vector<pc::gfx_attempt> attempts;

int set_gfx_mode(int card, int w, int h, int v_w, int v_h)
{
    int result = set_mode(card, w, h, v_w, v_h);
    // Failures are logged too, with the colour depth in force at the call.
    attempts.push_back({card, w, h, v_w, v_h, color_depth, result});
    return result;
}

static int scale_down(int c, int bits) { return (c & 0xFF) >> (8 - bits); }
// Rounds to the nearest value and maps full scale to 255. With 5 bits, 25 becomes (6375 + 15) / 31
// = 206, and 31 becomes 255.
static int scale_up(int v, int bits) { return (v * 255 + (1 << (bits - 1)) - 1) / ((1 << bits) - 1); }

// Searches all 256 DAC entries for the smallest squared RGB distance. The strict comparison keeps
// the lowest index among equals.
int makecol8(int r, int g, int b)
{
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < 256; i++) {
        std::uint32_t c = pc::dac_rgb(std::uint8_t(i));
        long dr = long(c >> 16) - r, dg = long((c >> 8) & 0xFF) - g, db = long(c & 0xFF) - b;
        long d = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}
int makecol15(int r, int g, int b) { return scale_down(r, 5) << 10 | scale_down(g, 5) << 5 | scale_down(b, 5); }
// Green keeps six bits, the others five: (255, 128, 0) gives 31 << 11 | 32 << 5 = 0xFC00.
int makecol16(int r, int g, int b) { return scale_down(r, 5) << 11 | scale_down(g, 6) << 5 | scale_down(b, 5); }
int makecol32(int r, int g, int b) { return (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF); }

int makecol_depth(int depth, int r, int g, int b)
{
    switch (depth) {
    case 8: return makecol8(r, g, b);
    case 15: return makecol15(r, g, b);
    case 16: return makecol16(r, g, b);
    default: return makecol32(r, g, b);
    }
}
int makecol(int r, int g, int b) { return makecol_depth(color_depth, r, g, b); }

int getr_depth(int depth, int c)
{
    switch (depth) {
    case 8: return int(pc::dac_rgb(std::uint8_t(c)) >> 16);
    case 15: return scale_up((c >> 10) & 31, 5);
    case 16: return scale_up((c >> 11) & 31, 5);
    default: return (c >> 16) & 0xFF;
    }
}
int getg_depth(int depth, int c)
{
    switch (depth) {
    case 8: return int((pc::dac_rgb(std::uint8_t(c)) >> 8) & 0xFF);
    case 15: return scale_up((c >> 5) & 31, 5);
    case 16: return scale_up((c >> 5) & 63, 6);
    default: return (c >> 8) & 0xFF;
    }
}
int getb_depth(int depth, int c)
{
    switch (depth) {
    case 8: return int(pc::dac_rgb(std::uint8_t(c)) & 0xFF);
    case 15:
    case 16: return scale_up(c & 31, 5);
    default: return c & 0xFF;
    }
}
int getr(int c) { return getr_depth(color_depth, c); }
int getg(int c) { return getg_depth(color_depth, c); }
int getb(int c) { return getb_depth(color_depth, c); }

// Both ends are included, and p is indexed by colour number, so the first entry used is p[from],
// not p[0].
void set_palette_range(const RGB *p, int from, int to, int retrace_sync)
{
    if (retrace_sync)
        vsync();
    // One index write is enough: the DAC moves to the next entry after every three data writes,
    // which must come as red, green, blue.
    outportb(0x3C8, std::uint8_t(from));
    for (int i = from; i <= to; i++) {
        outportb(0x3C9, p[i].r);
        outportb(0x3C9, p[i].g);
        outportb(0x3C9, p[i].b);
    }
}

void set_color(int index, const RGB *p)
{
    outportb(0x3C8, std::uint8_t(index));
    outportb(0x3C9, p->r);
    outportb(0x3C9, p->g);
    outportb(0x3C9, p->b);
}

void set_palette(const RGB *p) { set_palette_range(p, 0, 255, 0); }

void get_color(int index, RGB *p)
{
    // Reads the DAC state directly instead of through the ports, so a palette write in progress
    // keeps its place.
    const auto &e = pc::vga().dac[std::uint8_t(index)];
    *p = RGB{e[0], e[1], e[2], 0};
}

void get_palette(RGB *p)
{
    for (int i = 0; i < 256; i++)
        get_color(i, &p[i]);
}

void vsync()
{
    // Without a valid timing (text mode) there is no retrace to wait for.
    const pc::vesa_state &v = pc::vesa();
    pc::raster_timing t = v.active ? v.raster : pc::vga_decode().raster();
    uclock_t origin = v.active ? v.raster_origin : pc::vga().raster_origin;
    if (!t.valid())
        return;
    // The search starts one tick after the present reading. On the virtual clock the wait is a
    // jump, and the uclock() read itself also moves the count on.
    clock_wait_until(pc::raster_next_retrace(t, origin, uclock() + 1));
}

}  // namespace pcgfx

namespace pc {

const std::vector<gfx_attempt> &gfx_attempts() { return attempts; }
void gfx_attempts_clear() { attempts.clear(); }

void gfx_reset()
{
    // Calls set_mode directly, so the reset adds no attempt. It also drops the screen pointer and
    // closes the window before the hardware state is reset.
    set_mode(GFX_TEXT, 0, 0, 0, 0);
    vga_reset();
    vesa_reset();
    color_depth = 8;
    allegro_error[0] = 0;
    attempts.clear();
}

void display_present()
{
    if (!window_is_open())
        return;
    int w = 0, h = 0;
    std::vector<std::uint32_t> picture;
    // VESA is asked first because screen is non-null in both graphics modes and cannot tell them
    // apart. In text mode the picture stays empty and nothing is shown.
    if (vesa().active)
        picture = vesa_snapshot(w, h);
    else if (screen)
        picture = vga_snapshot(w, h);
    if (!picture.empty())
        window_show(picture.data(), w, h);
}

}  // namespace pc
