/*
 * Copies the shown part of a game bitmap, starting at skipcolumns and skiplines, to a VESA or VGA
 * screen. choose_blitter sets the function pointers through which frames are drawn, so it has to
 * run after the mode, depth and factors are known. osd_mark_dirty flags 16 x 16 cells, and the
 * dirty blitters visit just the flagged runs; the blitters read the grid but do not clear it.
 * Stretched or packed lines pass through one shared buffer on their way to video memory. The page
 * positions for triple buffering persist from one frame to the next.
 */
#include "dos/blit.h"

#include "dos/blitkern.h"
#include "dos/dispmode.h"
#include "osd_log.h"
#include "osd_time.h"
#include "dos/video.h"
#include "pc/gfx.h"
#include "pc/ports.h"
#include "pc/selectors.h"
#include "pc/vesa.h"
#include "dos/mmxcopy.h"
#include "pc/dpmi.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

// Until choose_blitter runs, both pointers lead to the logging stub, so an early call draws
// nothing instead of jumping through null.
blitter update_screen = undefined_update_screen;
blitter update_screen_clear = undefined_update_screen;
std::uint32_t palette_16bit_lookup[65536];

// ---- dirty grid ------------------------------------------------------------

void osd_mark_dirty(int x1, int y1, int x2, int y2)
{
    if (use_dirty != 1)
        return;
    // The corners arrive in bitmap coordinates and are inclusive; the grid is relative to the
    // shown area.
    x1 -= skipcolumns;
    x2 -= skipcolumns;
    y1 -= skiplines;
    y2 -= skiplines;
    int width = std::min(gfx_display_columns, dirty_grid_columns * 16);
    int height = std::min(gfx_display_lines, dirty_grid_rows * 16);
    // Rectangles wholly outside must be dropped before the clamping below, which would otherwise
    // pull them onto an edge cell and mark it.
    if (x1 > x2 || y1 > y2 || x2 < 0 || y2 < 0 || x1 >= width || y1 >= height)
        return;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width - 1);
    y2 = std::min(y2, height - 1);
    for (int row = y1 / 16; row <= y2 / 16; row++)
        std::memset(dirty_grid + row * dirty_grid_columns + x1 / 16, 1, std::size_t(x2 / 16 - x1 / 16 + 1));
}

// Calls `run(line, x0, x1)` for each line of each dirty run of the shown
// area, in bands of 16 lines; the lines below the grid count as dirty.
template <typename Run>
static void for_each_dirty_run(Run &&run)
{
    const int width = gfx_display_columns, height = gfx_display_lines;
    const int gridded = std::min(height, dirty_grid_rows * 16);
    // A partly shown last cell still counts: a width of 360 gives 23 cells, and the run's end is
    // then cut from 368 to 360.
    const int cells = std::min((width + 15) / 16, dirty_grid_columns);
    for (int band = 0; band * 16 < gridded; band++) {
        const unsigned char *row = dirty_grid + band * dirty_grid_columns;
        const int last = std::min(band * 16 + 16, gridded);
        for (int cx = 0; cx < cells;) {
            if (!row[cx]) {
                cx++;
                continue;
            }
            // Neighbouring dirty cells merge into one run, so cells 2 and 3 give a single call per
            // line for columns 32 to 64.
            int start = cx;
            while (cx < cells && row[cx])
                cx++;
            int x0 = start * 16, x1 = std::min(cx * 16, width);
            for (int line = band * 16; line < last; line++)
                run(line, x0, x1);
        }
    }
    for (int line = gridded; line < height; line++)
        run(line, 0, width);
}

// ---- VESA blitters ---------------------------------------------------------

static void write_words(unsigned long address, const std::uint32_t *words, int count)
{
    // The count is in 32-bit words. A negative one would become a huge size_t, hence the test.
    if (count > 0)
        _movedatal(_my_ds(), reinterpret_cast<unsigned long>(words), screen->seg, address, std::size_t(count));
}

// A line buffer big enough for `words`.
static std::uint32_t *line_buffer(std::size_t words)
{
    // The buffer is shared by the blitters and only grows. Growing may move it, so a pointer from
    // an earlier call must not be used after a larger request.
    static std::vector<std::uint32_t> buffer;
    if (buffer.size() < words)
        buffer.resize(words);
    return buffer.data();
}

// Source words of a line that fit the screen line from byte `dx` on, each
// widened to X words: a line never runs past the right end of the line the
// picture is laid out over.
static int clipped_words(int words, long dx, int X)
{
    // With a 640-byte line, dx 0 and X 2, there is room for 640 / 8 = 80 source words, which is
    // 320 pixels of 8 bits. A start beyond the line's end gives 0, not a negative count.
    long room = long(screen_line_width(SCREEN_W)) * (screen ? long(pc::vesa().bytes_per_pixel) : 1L) - dx;
    return int(std::min<long>(words, std::max(room, 0L) / (4L * X)));
}

// Writes the expanded pixels [x0, x1) of shown line `line` to its Y screen
// lines (Y - 1 with scanlines), clipped to the end of the screen line.
template <int F, int X, int Y, bool S>
static void put_line(osd_bitmap *bitmap, int line, int x0, int x1, std::uint32_t *buffer)
{
    constexpr int B = form_bytes<F>;
    const int pixels = x1 - x0;
    if (pixels <= 0)
        return;
    const auto *src = bitmap->line[skiplines + line] + std::size_t(skipcolumns + x0) * B;
    expand_line<F, X>(src, pixels, buffer);
    const long dx = long(gfx_xoffset + x0 * X) * B;
    // The clip is counted in source words and then multiplied by X, so a copy ends on a whole
    // widened word. The full run is expanded regardless; clipping limits just what is copied.
    const int words = clipped_words(pixels * B / 4, dx, X) * X;
    // With scanlines the last of the Y screen lines is left untouched.
    constexpr int n = Y == 1 ? 1 : S ? Y - 1 : Y;
    const int y = gfx_yoffset + line * Y;
    for (int k = 0; k < n; k++)
        write_words(bmp_write_line(screen, y + k) + (unsigned long)dx, buffer, words);
}

template <int F, int X, int Y, bool S>
static void blitscreen_dirty1_vesa(osd_bitmap *bitmap)
{
    // One word per widened pixel is what the 32-bit form needs; the narrower forms need less.
    std::uint32_t *buffer = line_buffer(std::size_t(gfx_display_columns) * X + 4);
    for_each_dirty_run([&](int line, int x0, int x1) { put_line<F, X, Y, S>(bitmap, line, x0, x1, buffer); });
}

void undefined_update_screen(osd_bitmap *)
{
    log_printf("msdos/video.c: undefined update_screen() function for %d x %d!\n", xmultiply, ymultiply);
}

// ---- full-frame VESA blitters ----------------------------------------------

int triplebuf_page_x = 0;
__dpmi_regs shared_dpmi_regs;

// One start and one pitch cannot address a banked screen: a forced fast
// path there runs the plain path, said once.
static bool fast_path_usable()
{
    // The fast path computes every line's address from a start and a pitch, which holds only when
    // the whole frame buffer is mapped at once.
    if (gfx_driver && gfx_driver->linear)
        return true;
    static bool said = false;
    if (!said) {
        said = true;
        log_printf("mmx: the fast path needs a linear frame buffer; using the plain path\n");
    }
    return false;
}

// Shows the page just drawn through the VESA display-start call, then moves on to the next. The
// order matters: advancing first would show a page not yet drawn. With a page width of 640 the x
// positions run 0, 640, 1280 and back to 0.
static void flip_page()
{
    shared_dpmi_regs.x.ax = 0x4F07;
    shared_dpmi_regs.x.bx = 0;
    shared_dpmi_regs.x.cx = std::uint16_t(triplebuf_page_x);
    shared_dpmi_regs.x.dx = 0;
    __dpmi_int(0x10, &shared_dpmi_regs);
    if (triplebuf_page_width > 0)
        triplebuf_page_x = (triplebuf_page_x + triplebuf_page_width) % (3 * triplebuf_page_width);
}

template <int F, int X, int Y, bool S>
static void blitscreen_dirty0_vesa(osd_bitmap *bitmap)
{
    constexpr int B = form_bytes<F>;
    const int lines = gfx_display_lines;
    const long dx = long(triplebuf_page_x + gfx_xoffset) * B;
    // The page's x goes into dx but not into the clip, so the three pages are cut at the same
    // column.
    const int words = clipped_words(gfx_display_columns * B / 4, long(gfx_xoffset) * B, X);
    if (lines > 0 && words > 0) {
        const std::uint8_t *src = bitmap->line[skiplines] + std::size_t(skipcolumns) * B;
        // Taking one stride for the whole picture relies on evenly spaced lines, as
        // osd_alloc_bitmap lays them out.
        const long stride = long(bitmap->line[1] - bitmap->line[0]);
        if (use_mmx && fast_path_usable()) {
            const unsigned long first = bmp_write_line(screen, gfx_yoffset);
            const long pitch = long(bmp_write_line(screen, gfx_yoffset + 1)) - long(first);
            // The copier receives offsets without a selector, so the screen's selector is loaded
            // first.
            _farsetsel(screen->seg);
            mmx_copiers[std::size_t(mmx_copier_index(F, X, Y, S && Y > 1))](words, lines, src, stride,
                                                                         first + (unsigned long)dx, pitch);
        } else {
            constexpr int n = Y == 1 ? 1 : S ? Y - 1 : Y;
            std::uint32_t *buffer = line_buffer(std::size_t(words) * X + 4);
            int y = gfx_yoffset;
            for (int l = 0; l < lines; l++, y += Y, src += stride) {
                // Each source line is widened once and then written n times; words * 4 / B turns
                // the clipped word count back into pixels.
                expand_line<F, X>(src, words * 4 / B, buffer);
                for (int k = 0; k < n; k++)
                    write_words(bmp_write_line(screen, y + k) + (unsigned long)dx, buffer, words * X);
            }
        }
    }
    // The flip happens even when clipping left nothing to draw.
    if (use_triplebuf)
        flip_page();
}

// The shape every form's block of 48 has: no 1x3 and no 4x1, no 3x1 with
// scanlines; a single-height member stands in both scanline slots.
static constexpr bool slot_has_member(int x, int y, bool scanlines)
{
    return !(x == 1 && y == 3) && !(x == 4 && y == 1) && !(x == 3 && y == 1 && scanlines);
}

// Decodes a slot number, the inverse of vesa_blitter_slot. Slot 67 is form 1 with rest 19: x is 19
// / 12 + 1 = 2, y is 7 / 4 + 1 = 2, and the two low bits are set, so it is the 16-bit 2x2 dirty
// member with scanlines. Both must change together.
template <std::size_t I>
static constexpr blitter slot_member()
{
    constexpr int form = int(I) / 48, rest = int(I) % 48;
    constexpr int x = rest / 12 + 1, y = rest % 12 / 4 + 1;
    constexpr bool dirty = rest & 1, scanlines = rest & 2;
    if constexpr (!slot_has_member(x, y, scanlines)) {
        return undefined_update_screen;
    } else if constexpr (dirty) {
        // At y 1 the scanline flag is forced off, so both scanline slots share one instantiation.
        return blitscreen_dirty1_vesa<form, x, y, y == 1 ? false : scanlines>;
    } else {
        return blitscreen_dirty0_vesa<form, x, y, y == 1 ? false : scanlines>;
    }
}

template <std::size_t... I>
static constexpr std::array<blitter, sizeof...(I)> make_blitter_table(std::index_sequence<I...>)
{
    return {slot_member<I>()...};
}

constexpr std::array<blitter, vesa_blitter_slots> vesa_blitters =
    make_blitter_table(std::make_index_sequence<vesa_blitter_slots>());

// x must be 1 to 4 and y 1 to 3; a y of 4 would add 12 and land in the block of the next x.
int vesa_blitter_slot(int form, int x, int y, int dirty, int scanlines)
{
    return form * 48 + (x - 1) * 12 + (y - 1) * 4 + (dirty ? 1 : 0) + (scanlines ? 2 : 0);
}

std::string vesa_blitter_name(int slot)
{
    int form = slot / 48, rest = slot % 48;
    int x = rest / 12 + 1, y = rest % 12 / 4 + 1;
    // The "s" is dropped at y 1, where both scanline slots hold the same function.
    bool dirty = rest & 1, scanlines = (rest & 2) && y > 1;
    if (vesa_blitters[slot] == undefined_update_screen)
        return "undefined_update_screen";
    return "blitscreen_dirty" + std::to_string(dirty ? 1 : 0) + "_vesa_" + std::to_string(x) + "x" +
           std::to_string(y) + (scanlines ? "s" : "") + "_" + blit_form_names[form];
}

// ---- VGA blitters ----------------------------------------------------------

static constexpr unsigned long vga_memory = 0xA0000;

// Chained (linear) VGA: each shown line at 0xA0000 + line x width.
static void put_vga_line(osd_bitmap *bitmap, int line, int x0, int x1)
{
    if (x1 <= x0)
        return;
    const std::uint8_t *src = bitmap->line[skiplines + line] + skipcolumns + x0;
    unsigned long at = vga_memory + (unsigned long)(gfx_yoffset + line) * gfx_width + gfx_xoffset + x0;
    // _dosmemputl counts in 32-bit words, so four 8-bit pixels move at a time.
    _dosmemputl(src, std::size_t(x1 - x0) / 4, at);
}

void blitscreen_dirty1_vga(osd_bitmap *bitmap)
{
    for_each_dirty_run([&](int line, int x0, int x1) { put_vga_line(bitmap, line, x0, x1); });
}

void blitscreen_dirty0_vga(osd_bitmap *bitmap)
{
    for (int line = 0; line < gfx_display_lines; line++)
        put_vga_line(bitmap, line, 0, gfx_display_columns);
}

// Planar VGA: the pixels of plane p are every fourth pixel from p.
static int unchained_page = -1;

// A negative page means none has been drawn yet; blit_unchained then starts at page 0.
void reset_unchained_page() { unchained_page = -1; }

// Packs the plane's pixels of shown line `line`, columns [x0, x1), into
// the line of the page (x0 and the width multiples of 4).
static void put_plane_line(osd_bitmap *bitmap, int plane, int line, int x0, int x1, unsigned long page_base)
{
    int count = (x1 - x0) / 4;
    if (count <= 0)
        return;
    int source_line = skiplines + (line << mode_half);
    const std::uint8_t *src = bitmap->line[source_line] + skipcolumns + x0 + plane;
    // The word buffer is used as bytes here; the extra word makes room for a count that is not a
    // multiple of 4.
    std::uint8_t *packed = reinterpret_cast<std::uint8_t *>(line_buffer(std::size_t(count) / 4 + 1));
    for (int i = 0; i < count; i++)
        packed[i] = src[i * 4];
    unsigned long at = vga_memory + page_base + (unsigned long)(gfx_xoffset + x0) / 4 +
                       (unsigned long)((gfx_yoffset >> mode_half) + line) * (gfx_width / 4);
    int words = count / 4;
    _dosmemputl(packed, std::size_t(words), at);
    // The tail of a width that is a multiple of 8 or 4 but not of 16.
    _farsetsel(_dos_ds);
    for (int i = words * 4; i < count; i++)
        _farnspokeb(at + i, packed[i]);
}

// Waits (bounded by about two frames) for display enable to turn off, then
// shows the page starting at `start`.
static void show_page(unsigned long start)
{
    // Interrupts stay off until both halves of the start address are written, so no handler can
    // run between the end of the wait and the register writes.
    disable();
    // The lower bound of 1 keeps a zero frame rate from dividing by zero.
    TICKER limit = 2 * ticks_per_sec / TICKER(std::max(video_fps, 1));
    TICKER began = read_ticker();
    while (!(inportb(0x3DA) & 0x01) && read_ticker() - began < limit) {
    }
    // CRTC registers 0x0C and 0x0D take the high and low byte of the start address.
    outportb(0x3D4, 0x0C);
    outportb(0x3D5, std::uint8_t(start >> 8));
    outportb(0x3D4, 0x0D);
    outportb(0x3D5, std::uint8_t(start & 0xFF));
    enable();
}

template <bool Dirty>
static void blit_unchained(osd_bitmap *bitmap)
{
    int pages = use_triplebuf && triple_pages > 1 ? triple_pages : 1;
    // The modulo brings a page number kept from a setting with more pages back into range.
    int drawn = unchained_page < 0 ? 0 : unchained_page % pages;
    unchained_page = (drawn + 1) % pages;
    unsigned long base = (unsigned long)drawn * (unsigned long)triple_page_size;
    int lines = gfx_display_lines >> mode_half;
    for (int plane = 0; plane < 4; plane++) {
        // Sequencer register 2 is the plane write mask: plane 2 gives 0x0402, so the writes that
        // follow reach that plane alone. The dirty grid is walked once per plane and must not
        // change in between.
        outportw(0x3C4, std::uint16_t((0x100 << plane) | 0x02));
        if constexpr (Dirty)
            for_each_dirty_run([&](int line, int x0, int x1) {
                // With a half mode only every second bitmap line is shown.
                if (!(line & mode_half))
                    put_plane_line(bitmap, plane, line >> mode_half, x0, x1, base);
            });
        else
            for (int line = 0; line < lines; line++)
                put_plane_line(bitmap, plane, line, 0, gfx_display_columns, base);
    }
    // The page is shown after all four planes are in place, since before that its pixels would mix
    // two frames.
    if (pages > 1)
        show_page(base);
}

void blitscreen_dirty1_unchained_vga(osd_bitmap *bitmap) { blit_unchained<true>(bitmap); }
void blitscreen_dirty0_unchained_vga(osd_bitmap *bitmap) { blit_unchained<false>(bitmap); }

// ---- choice ----------------------------------------------------------------

void choose_blitter()
{
    if (!use_vesa) {
        if (unchained) {
            update_screen = use_dirty == 1 ? blitscreen_dirty1_unchained_vga : blitscreen_dirty0_unchained_vga;
            update_screen_clear = blitscreen_dirty0_unchained_vga;
            log_printf(use_dirty == 1 ? "blitscreen_dirty1_unchained_vga\n" : "blitscreen_dirty0_unchained_vga\n");
        } else {
            update_screen = use_dirty == 1 ? blitscreen_dirty1_vga : blitscreen_dirty0_vga;
            update_screen_clear = blitscreen_dirty0_vga;
            log_printf(use_dirty == 1 ? "blitscreen_dirty1_vga\n" : "blitscreen_dirty0_vga\n");
        }
        return;
    }
    // Depths other than 8 and 32 are treated as 16-bit, and use_lookup matters only there.
    int form = video_depth == 8 ? FORM_8BPP : video_depth == 32 ? FORM_32BPP : use_lookup ? FORM_16BPP_LOOKUP : FORM_16BPP;
    int slot = vesa_blitter_slot(form, xmultiply, ymultiply, use_dirty == 1, use_scanlines);
    update_screen = vesa_blitters[std::size_t(slot)];
    // The clearing blitter is the unstretched full-frame one, so it ignores the dirty grid and
    // skips no scanlines.
    update_screen_clear = vesa_blitters[std::size_t(vesa_blitter_slot(form, 1, 1, 0, 0))];
    log_printf("%s\n", vesa_blitter_name(slot).c_str());
}
