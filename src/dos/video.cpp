// The display: creation and closing, the geometry of the shown area, the
// game's colours and pens, gamma, brightness and pause dimming, and panning
// of a shown area larger than the screen.
#include "dos/video.h"

#include "common.h"
#include "dos/blit.h"
#include "dos/blitkern.h"
#include "dos/dispmode.h"
#include "dos/frame.h"
#include "osd_log.h"
#include "dos/svga15k.h"
#include "osd_time.h"
#include "driver.h"
#include "pc/gfx.h"
#include "pc/window.h"
#include "usrintrf.h"
#include "xobu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int use_scanlines = 1, use_stretch = 1;
int video_sync = 0, wait_vsync = 0, use_triplebuf = 0, use_tweaked = 0;
int gfx_mode = GFX_VESA3;
// A value of -1 leaves the choice to the program: osd_create_display settles use_dirty from the
// game's attributes, and osd_allocate_colors settles use_mmx when use_vesa is 1.
int use_mmx = -1, use_dirty = -1;
int vgafreq = -1;
int always_synced = 0;
// Both start as the user's options and later hold the first shown line and column in bitmap
// coordinates, with the origin of the visible area included.
int skiplines = 0, skipcolumns = 0;
float gamma_correction = 1.0f;
int frameskip = 0, autoframeskip = 1;
int gfx_width = 0, gfx_height = 0;
int monitor_type = MONITOR_TYPE_STANDARD;
int center_x = 0, center_y = 0;
int wait_interlace = 0;

// The order is part of the interface: tweaked_adjustments uses the same index, and the generic
// 15.75 kHz driver takes entry 27, the last one.
const char *const tweaked_mode_names[tweaked_mode_count] = {
    "224x288", "240x256", "256x240", "256x256", "256x256_hor", "288x224", "240x320",
    "320x240", "336x240", "384x224", "384x240", "384x256",
    "224x288arc", "288x224arc", "256x240arc", "256x256arc", "320x240arc", "320x256arc",
    "352x240arc", "352x256arc", "368x224arc", "368x240arc", "368x256arc", "512x224arc",
    "512x256arc", "512x448arc", "512x512arc", "640x480arc",
};
tweaked_adjustment tweaked_adjustments[tweaked_mode_count];

int video_depth = 8;
int video_attributes = 0, video_orientation = 0;
int show_debugger = 0, display_created = 0;
int gfx_xoffset = 0, gfx_yoffset = 0;
int xmultiply = 1, ymultiply = 1;
int gfx_display_columns = 0, gfx_display_lines = 0;
int max_skipcolumns = 0, max_skiplines = 0;
int total_pens = 0;
// Red, green and blue bytes for each pen, before gamma, brightness and pause dimming;
// update_palette applies those on the way out.
std::uint8_t *current_palette = nullptr;
// One flag per pen. dirtypalette must be set along with a flag, because update_palette returns
// early without it and the new colour would wait.
int *dirtycolor = nullptr;
int dirtypalette = 0;
int modifiable_palette = 0;
int brightness = 100;
float pause_dim = 1.0f;
// When set, update_palette keeps the finished pixel value of each pen in palette_16bit_lookup.
int use_lookup = 0;
std::uint32_t ui_pens[4];
std::uint32_t debug_pens_out[16];
int frames_displayed = 0;
std::uint64_t start_time = 0, end_time = 0;

static rectangle visible_area{};
static int shown_columns = 0;                              // before the rounding to 4
static int option_skipcolumns = 0, option_skiplines = 0;  // the options, before the area's origin
static int ui_white_pen = -1;                              // sent to the DAC unadjusted
static int direct_15bit = 0;
static std::uint8_t debug_colors[16 * 3];
static std::uint8_t gamma_table[256];
static bool gamma_table_wanted = true;

// ---- geometry --------------------------------------------------------------

static bool swapped_xy() { return video_orientation & ORIENTATION_SWAP_XY; }
static bool svga_15khz() { return use_vesa == 1 && arcade_monitor; }

// The length of a screen line in pixels, which can exceed the mode's width: the generic 15.75 kHz
// driver makes 1280 of 640. Without a driver the mode's own width stands.
int screen_line_width(int mode_width) { return svga_15khz() && sdriver ? sdriver->width(mode_width) : mode_width; }

// Derives scale factors, borders, the shown size and the pan limits from an area with inclusive
// bounds. It recomputes everything from the arguments, the mode and the saved options, so it can
// be called again for each new area. In debug the factors stay 1.
void set_visible_area_geometry(int min_x, int max_x, int min_y, int max_y, int debug)
{
    log_printf("set visible area %d-%d %d-%d\n", min_x, max_x, min_y, max_y);
    int sw = screen_line_width(gfx_width);
    int vw = max_x - min_x + 1, vh = max_y - min_y + 1;
    bool half_modes = (gfx_width == 320 && gfx_height == 480) || (gfx_width == 400 && gfx_height == 600);
    int xm = 1, ym = 1;
    if (!debug && gfx_width > 0) {
        // The factor starts at 2 where the driver's line is twice the mode's width, otherwise at
        // 1. The gfx_width test above keeps this division from a zero divisor.
        xm = sw / gfx_width;
        ym = 1;
        if (use_vesa == 1 && !vector_game) {
            bool tall = video_attributes & VIDEO_PIXEL_ASPECT_RATIO_1_2;
            bool wide = video_attributes & VIDEO_PIXEL_ASPECT_RATIO_2_1;
            if (use_stretch && !swapped_xy() && !(video_attributes & 0x80)) {
                // Independent integer factors, each only raised.
                if (vw > 0)
                    xm = std::max(xm, sw / vw);
                if (vh > 0)
                    ym = std::max(ym, gfx_height / vh);
            } else if (use_stretch) {
                // Here both factors grow together, so the shape of the picture is kept. On 640x480
                // a 256x224 area reaches 2 by 2 (512x448), since 3 by 3 would need 768 columns.
                // For pixels of unequal sides the available length is halved first and the factor
                // doubled afterwards: a tall 256x224 game gets 1 by 2. With swapped axes the
                // halving and doubling move to the other axis.
                int aw = sw, ah = gfx_height;
                if (tall)
                    (swapped_xy() ? aw : ah) /= 2;
                if (wide)
                    (swapped_xy() ? ah : aw) /= 2;
                // 320x480 and 400x600 have twice as many lines as the picture's shape calls for,
                // so each row is counted as two.
                if (half_modes)
                    ah /= 2;
                while ((xm + 1) * vw <= aw && (ym + 1) * vh <= ah) {
                    xm++;
                    ym++;
                }
                if (tall)
                    (swapped_xy() ? xm : ym) *= 2;
                if (wide)
                    (swapped_xy() ? ym : xm) *= 2;
                if (half_modes)
                    ym *= 2;
            } else {
                // Without stretching, only the pixel shape and the half modes raise a factor.
                if (tall) {
                    if (swapped_xy())
                        xm *= 2;
                    else
                        ym = 2;
                }
                if (wide) {
                    if (swapped_xy())
                        ym = 2;
                    else
                        xm *= 2;
                }
                if (half_modes)
                    ym *= 2;
            }
        }
        // The blitting factors are limited to 1-4 across and 1-3 down, whatever the divisions
        // gave.
        xm = std::clamp(xm, 1, 4);
        ym = std::clamp(ym, 1, 3);
    }
    xmultiply = xm;
    ymultiply = ym;

    gfx_display_columns = vw;
    gfx_display_lines = vh;
    // Half of the unused space on each side. The result is negative when the scaled area is larger
    // than the screen, and the code further down turns that into a starting position.
    gfx_xoffset = (sw - vw * xm) / 2;
    gfx_yoffset = (gfx_height - vh * ym) / 2;
    gfx_display_columns = std::min(gfx_display_columns, sw / xm);
    gfx_display_lines = std::min(gfx_display_lines, gfx_height / ym);
    // The last first line and column that still fill the shown size. They have to be computed
    // before the columns are rounded up to 4, or the limit would fall short by up to three
    // columns.
    max_skiplines = min_y + vh - gfx_display_lines;
    max_skipcolumns = min_x + vw - gfx_display_columns;
    // Rounds down to a multiple of 8, for negative values too: -30 becomes -32.
    gfx_xoffset &= ~7;

    // Starts from the saved options and not from the current position, so that repeated calls do
    // not add up the origin and the centring.
    skipcolumns = option_skipcolumns + min_x;
    skiplines = option_skiplines + min_y;
    // A shown area larger than the screen starts at its centre.
    if (gfx_xoffset < 0) {
        // A 384-column area on a 320-column screen at factor 1 has an offset of -32: the view
        // starts 32 columns in, halfway to the limit of 64, and the border becomes 0.
        skipcolumns += -gfx_xoffset / xm;
        gfx_xoffset = 0;
    }
    if (gfx_yoffset < 0) {
        skiplines += -gfx_yoffset / ym;
        gfx_yoffset = 0;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    skipcolumns = std::clamp(skipcolumns, min_x, std::max(min_x, max_skipcolumns));
    skiplines = std::clamp(skiplines, min_y, std::max(min_y, max_skiplines));

    log_printf("gfx_width = %d gfx_height = %d\ngfx_xoffset = %d gfx_yoffset = %d\n"
               "xmin %d ymin %d xmax %d ymax %d\nskiplines %d skipcolumns %d\n"
               "gfx_display_lines %d gfx_display_columns %d\nxmultiply %d ymultiply %d\n",
               gfx_width, gfx_height, gfx_xoffset, gfx_yoffset, min_x, min_y, max_x, max_y, skiplines,
               skipcolumns, gfx_display_lines, gfx_display_columns, xmultiply, ymultiply);
    shown_columns = gfx_display_columns;
    // The user interface is told the true width; only the width used for drawing is then rounded
    // up to a multiple of 4 (321 becomes 324).
    set_ui_visible_area(skipcolumns, skiplines, skipcolumns + shown_columns - 1, skiplines + gfx_display_lines - 1);
    gfx_display_columns = (gfx_display_columns + 3) & ~3;
}

// Moves the shown window by dx columns and dy lines and stops at the edges of the area. At an edge
// nothing changes and no refresh is asked for.
void pan_display(int dx, int dy)
{
    // The debugger's bitmap starts at 0, while a game's area may start elsewhere.
    const int min_x = show_debugger ? 0 : visible_area.min_x, min_y = show_debugger ? 0 : visible_area.min_y;
    int c = std::clamp(skipcolumns + dx, min_x, std::max(min_x, max_skipcolumns));
    int l = std::clamp(skiplines + dy, min_y, std::max(min_y, max_skiplines));
    if (c == skipcolumns && l == skiplines)
        return;
    skipcolumns = c;
    skiplines = l;
    set_ui_visible_area(skipcolumns, skiplines, skipcolumns + shown_columns - 1, skiplines + gfx_display_lines - 1);
    // Every screen position now shows another part of the bitmap, so the game's own dirty marks
    // are not enough.
    if (use_dirty == 1)
        std::memset(dirty_grid, 1, sizeof dirty_grid);
    schedule_full_refresh();
}

void osd_set_visible_area(int min_x, int max_x, int min_y, int max_y)
{
    // Remembered for pan_display's limits and for the return from the debugger.
    visible_area = {min_x, max_x, min_y, max_y};
    set_visible_area_geometry(min_x, max_x, min_y, max_y, 0);
}

// ---- creation --------------------------------------------------------------

static void free_colour_tables()
{
    // The null pointers and the zero count matter as much as the freeing: mark_all_pens_dirty
    // tests the pointer, and osd_modify_pen rejects each pen while the count is 0.
    std::free(current_palette);
    std::free(dirtycolor);
    current_palette = nullptr;
    dirtycolor = nullptr;
    total_pens = 0;
}

// Prepares the settings for the game, sets the mode and resets the frame counters. The result is 0
// on success and 1 on failure. No colours exist yet after it; osd_allocate_colors creates them and
// picks the blitter.
int osd_create_display(int width, int height, int depth, int fps, int attributes, int orientation)
{
    log_printf("width %d, height %d depth %d\n", width, height, depth);
    // 15-bit games are stored as depth 16; direct_15bit later tells the two apart where the pens
    // are direct colours.
    video_depth = depth == 15 ? 16 : depth;
    video_fps = fps;
    video_attributes = attributes;
    video_orientation = orientation;
    pause_dim = 1.0f;
    brightness = 100;
    gamma_table_wanted = true;
    frameskip = std::clamp(frameskip, 0, 11);
    vector_game = attributes & VIDEO_TYPE_VECTOR;
    // The automatic choice is written back, so -1 is gone from here on.
    if (use_dirty == -1)
        use_dirty = (attributes & VIDEO_SUPPORTS_DIRTY) ? 1 : 0;
    if (use_dirty == 1 && !(attributes & VIDEO_SUPPORTS_DIRTY)) {
        // Such a game marks nothing: only whole frames show its picture.
        static const char refused[] = "-dirty option cannot be used with this game: drawing whole frames\n";
        log_printf("%s", refused);
        std::printf("%s", refused);
        use_dirty = 0;
    }
    // Saved before set_visible_area_geometry overwrites both globals with positions.
    option_skipcolumns = skipcolumns;
    option_skiplines = skiplines;
    // A new display draws its first frame on the first page.
    reset_unchained_page();
    triplebuf_page_x = 0;

    select_display_mode(width, height, video_depth, attributes, orientation);
    // Looked up before the geometry is computed, because screen_line_width asks the driver for the
    // line length.
    if (arcade_monitor)
        find_15khz_driver(&sdriver);
    if (!set_display_mode(width, height, video_depth, attributes, orientation))
        return 1;

    // A placeholder area of one pixel, giving the geometry some value until osd_set_visible_area
    // brings the game's real one.
    visible_area = {0, 0, 0, 0};
    set_visible_area_geometry(0, 0, 0, 0, 0);

    if (svga_15khz()) {
        if (!sdriver) {
            std::printf("\nUnable to find 15.75KHz SVGA driver for %dx%d\n", gfx_width, gfx_height);
            return 1;
        }
        log_printf("Using %s 15.75KHz SVGA driver\n", sdriver->name);
        if (!sdriver->setmode(ymultiply > 1, gfx_width, gfx_height)) {
            std::printf("\nUnable to set SVGA 15.75KHz mode %dx%d (driver: %s)\n", gfx_width, gfx_height,
                        sdriver->name);
            return 1;
        }
        if (ymultiply > 1)
            use_scanlines = 1;
    }
    // Set only after all steps above have succeeded; osd_close_display resets the driver and
    // returns to text mode only when it is set.
    display_created = 1;
    frames_displayed = 0;
    frame_update_reset();
    return 0;
}

// The 15.75 kHz driver is reset before the change to text mode. The colour tables are freed even
// if no display was created.
void osd_close_display()
{
    if (display_created) {
        if (svga_15khz() && sdriver)
            sdriver->reset();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        // The first 20 frames are left out of the count: 620 frames with ten seconds between the
        // two times give 60. The test on the times also prevents a division by zero.
        if (frames_displayed > 20 && end_time > start_time)
            std::printf("Average FPS: %f\n",
                        double(ticks_per_sec) / double(end_time - start_time) * (frames_displayed - 20));
        display_created = 0;
    }
    free_colour_tables();
}

// ---- colours ---------------------------------------------------------------

static void mark_pens_dirty()
{
    for (int i = 0; i < total_pens; i++)
        dirtycolor[i] = 1;
    dirtypalette = 1;
}

// May be called before any colours are allocated; it then does nothing.
void mark_all_pens_dirty()
{
    if (dirtycolor)
        mark_pens_dirty();
}

// A component through the gamma and the brightness, 0-255.
static int adjusted(int c)
{
    // With gamma 1 and brightness 50, a component of 255 gives 127.5 and is cut to 127. Pause
    // dimming plays no part, since these values are mixed into pens once, at allocation.
    double v = std::pow(c / 255.0, 1.0 / gamma_correction) * brightness * 255 / 100;
    return std::clamp(int(v), 0, 255);
}

// Replaces the old tables with zeroed ones, so each pen starts black, and marks every pen for
// output. If either allocation fails both are released and the result is false.
static bool allocate_tables(int pens)
{
    free_colour_tables();
    current_palette = static_cast<std::uint8_t *>(std::calloc(std::size_t(pens), 3));
    dirtycolor = static_cast<int *>(std::calloc(std::size_t(pens), sizeof(int)));
    if (!current_palette || !dirtycolor) {
        free_colour_tables();
        return false;
    }
    total_pens = pens;
    mark_pens_dirty();
    return true;
}

// Two pairs, the second with black and white exchanged. The font's colour table gets a copy if the
// font is already loaded.
static void set_ui_pens(std::uint32_t black, std::uint32_t white)
{
    ui_pens[0] = ui_pens[3] = black;
    ui_pens[1] = ui_pens[2] = white;
    if (Machine && Machine->ui_font && Machine->ui_font->colortable)
        std::copy(ui_pens, ui_pens + 4, Machine->ui_font->colortable);
}

// Assigns a pen to each of the game's colours, in one of several ways: direct colours by red,
// green and blue masks, indices into a table that may change, or finished pixel values that stay
// fixed. It also picks the pens of the user interface and the debugger, then the blitter. The
// result is 1 if the tables cannot be allocated, otherwise 0.
int osd_allocate_colors(unsigned total, const std::uint8_t *palette, std::uint32_t *pens, int modifiable,
                        const std::uint8_t *debug_palette, std::uint32_t *debug_pens)
{
    modifiable_palette = modifiable;
    ui_white_pen = -1;
    use_lookup = 0;
    std::fill(std::begin(palette_16bit_lookup), std::end(palette_16bit_lookup), 0u);
    if (debug_palette)
        std::copy(debug_palette, debug_palette + 16 * 3, debug_colors);

    direct_15bit = (video_attributes & VIDEO_RGB_DIRECT) && video_depth == 16;
    if (video_attributes & VIDEO_RGB_DIRECT) {
        if (video_depth == 16) {
            // One entry for each 15-bit value, so a direct colour is also a table index, and gamma
            // and pause dimming can reach it through the lookup.
            if (!allocate_tables(32768))
                return 1;
            for (int i = 0; i < 32768; i++) {
                int r = (i >> 10) & 31, g = (i >> 5) & 31, b = i & 31;
                // Repeats the top bits at the bottom to fill eight bits: 31 becomes 255 and 16
                // becomes 132.
                current_palette[3 * i] = std::uint8_t(r << 3 | r >> 2);
                current_palette[3 * i + 1] = std::uint8_t(g << 3 | g >> 2);
                current_palette[3 * i + 2] = std::uint8_t(b << 3 | b >> 2);
            }
            pens[0] = 0x7C00;
            pens[1] = 0x03E0;
            pens[2] = 0x001F;
            set_ui_pens(0, 0x7FFF);
            if (debug_palette && debug_pens)
                for (int i = 0; i < 16; i++) {
                    const std::uint8_t *c = debug_palette + 3 * i;
                    debug_pens[i] = std::uint32_t((c[0] * 31 / 255) << 10 | (c[1] * 31 / 255) << 5 | c[2] * 31 / 255);
                }
            use_lookup = 1;
        } else {
            // The pens hold the colours themselves here, so the tables need no entry for each
            // colour.
            if (!allocate_tables(2))
                return 1;
            for (unsigned i = 0; i < total; i++)
                pens[i] = std::uint32_t(makecol(adjusted(palette[3 * i]), adjusted(palette[3 * i + 1]),
                                                adjusted(palette[3 * i + 2])));
            set_ui_pens(std::uint32_t(makecol(0, 0, 0)), std::uint32_t(makecol(255, 255, 255)));
            if (debug_palette && debug_pens)
                for (int i = 0; i < 16; i++)
                    debug_pens[i] = std::uint32_t(
                        makecol(debug_palette[3 * i], debug_palette[3 * i + 1], debug_palette[3 * i + 2]));
        }
    } else {
        // Outside 8 bits, two entries are added for the black and white of the user interface.
        if (!allocate_tables(video_depth == 8 ? 256 : int(total) + 2))
            return 1;
        // Serves only to compare colours, so the sum of squares needs no root or weighting.
        auto luminance = [&](unsigned i) {
            int r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
            return r * r + g * g + b * b;
        };
        if (video_depth == 8 && total > 254) {
            // Only 256 pens exist: colours past them share pens (the palette
            // keeps no used-colour remapping yet).
            unsigned darkest = 0, brightest = 0;
            for (unsigned i = 0; i < total; i++) {
                pens[i] = i & 0xFF;
                if (i >= 256)
                    continue;
                if (luminance(i) < luminance(darkest))
                    darkest = i;
                if (luminance(i) > luminance(brightest))
                    brightest = i;
            }
            // The darkest colour trades places with colour 0 to make pen 0 the darkest: if it is
            // colour 5, then pens[5] is 0 and pens[0] is 5. The pens for the user interface are
            // read after the exchange.
            pens[darkest] = 0;
            pens[0] = darkest;
            set_ui_pens(pens[darkest], pens[brightest]);
            ui_white_pen = int(pens[brightest]);
        } else if (video_depth == 8 || modifiable) {
            // Pen 1 becomes white, and pen 0 is black already from the zeroed table. The game's
            // colours count down from the top, so 254 colours take pens 255 to 2 and leave both
            // free. That is why more than 254 go the other way above.
            current_palette[3] = current_palette[4] = current_palette[5] = 255;
            set_ui_pens(0, 1);
            ui_white_pen = 1;
            for (unsigned i = 0; i < total; i++)
                pens[i] = std::uint32_t(total_pens - 1 - int(i));
            // These are also game pens. The debugger's colours replace them while it has the
            // focus, and osd_debugger_focus marks all pens dirty to bring the game's back.
            if (video_depth == 8 && debug_pens)
                for (int i = 0; i < 16; i++)
                    debug_pens[i] = std::uint32_t(i);
            use_lookup = video_depth == 16;
        } else {
            // Fixed colours become finished pixel values, with the gamma and brightness of this
            // moment included.
            for (unsigned i = 0; i < total; i++)
                pens[i] = std::uint32_t(makecol(adjusted(palette[3 * i]), adjusted(palette[3 * i + 1]),
                                                adjusted(palette[3 * i + 2])));
            set_ui_pens(std::uint32_t(makecol(0, 0, 0)), std::uint32_t(makecol(255, 255, 255)));
            if (debug_palette && debug_pens)
                for (int i = 0; i < 16; i++)
                    debug_pens[i] = std::uint32_t(
                        makecol(debug_palette[3 * i], debug_palette[3 * i + 1], debug_palette[3 * i + 2]));
        }
        // With shared pens only the first 256 colours are stored; otherwise colour 260, which has
        // pen 4, would overwrite colour 4.
        if (video_depth == 8 || modifiable)
            for (unsigned i = 0; i < total; i++)
                if (int(pens[i]) < total_pens && (video_depth != 8 || total <= 254 || i < 256))
                    std::memcpy(current_palette + 3 * pens[i], palette + 3 * i, 3);
    }
    if (debug_pens)
        std::copy(debug_pens, debug_pens + 16, debug_pens_out);

    // Decided here because it depends on the mode and the scale factors, both known by now. A
    // setting of 0 or 1 is kept.
    if (use_vesa == 1 && use_mmx == -1)
        use_mmx = cpu_mmx && (gfx_mode == GFX_VESA2L || gfx_mode == GFX_VESA3) && xmultiply <= 2 && ymultiply < 3;
    choose_blitter();
    return 0;
}

// Changes one entry of the table; the screen follows at the next update_palette. An equal colour
// is left clean, so a game that rewrites its whole palette each frame costs little.
void osd_modify_pen(int pen, unsigned char red, unsigned char green, unsigned char blue)
{
    if (!modifiable_palette) {
        log_printf("error: osd_modify_pen() called with modifiable_palette == 0\n");
        return;
    }
    if (pen < 0 || pen >= total_pens)
        return;
    std::uint8_t *c = current_palette + 3 * pen;
    if (c[0] == red && c[1] == green && c[2] == blue)
        return;
    c[0] = red;
    c[1] = green;
    c[2] = blue;
    dirtycolor[pen] = 1;
    dirtypalette = 1;
}

void osd_get_pen(int pen, unsigned char *red, unsigned char *green, unsigned char *blue)
{
    // Table entries come back as the game set them. For other pens the colour is decoded from the
    // pixel value, so it includes the adjustment made at allocation.
    if ((video_depth == 8 || modifiable_palette || direct_15bit) && pen >= 0 && pen < total_pens) {
        *red = current_palette[3 * pen];
        *green = current_palette[3 * pen + 1];
        *blue = current_palette[3 * pen + 2];
        return;
    }
    *red = std::uint8_t(getr(pen));
    *green = std::uint8_t(getg(pen));
    *blue = std::uint8_t(getb(pen));
}

// Only marks the work: update_palette rebuilds the gamma table and sends the pens again, so
// several changes in one frame cost one rebuild.
static void colours_changed()
{
    if (dirtycolor)
        mark_pens_dirty();
    gamma_table_wanted = true;
}

void osd_set_gamma(float gamma)
{
    gamma_correction = gamma;
    colours_changed();
}
float osd_get_gamma() { return gamma_correction; }
void osd_set_brightness(int percent)
{
    brightness = percent;
    colours_changed();
}
int osd_get_brightness() { return brightness; }
void osd_pause(int paused)
{
    // Applied in build_gamma_table: at gamma 1 and brightness 100, a component of 255 is shown as
    // 166 while paused, or as 41 of 63 in 8 bits.
    pause_dim = paused ? 0.65f : 1.0f;
    colours_changed();
}

static void build_gamma_table()
{
    // In 8-bit modes set_color takes components of 0-63, elsewhere makecol takes 0-255. Brightness
    // above 100 is cut off at the top.
    double top = video_depth == 8 ? 63 : 255;
    for (int i = 0; i < 256; i++) {
        double v = std::pow(i / 255.0, 1.0 / gamma_correction) * brightness * pause_dim / 100 * top;
        gamma_table[i] = std::uint8_t(std::clamp(std::lround(v), 0L, long(top)));
    }
    gamma_table_wanted = false;
}

// Sends changed colours to the DAC or to the 16-bit lookup table and clears their flags. Other
// depths get nothing from here. The gamma table comes first because the colours below are read
// through it.
void update_palette()
{
    if (gamma_table_wanted)
        build_gamma_table();
    if (!dirtypalette)
        return;
    dirtypalette = 0;
    // The debugger's 16 colours go out without gamma or dimming. The game's dirty flags stay as
    // they are, and leaving the debugger marks all pens again.
    if (show_debugger) {
        for (int i = 0; i < 16; i++) {
            const std::uint8_t *c = debug_colors + 3 * i;
            if (video_depth == 8) {
                RGB rgb{std::uint8_t(c[0] / 4), std::uint8_t(c[1] / 4), std::uint8_t(c[2] / 4), 0};
                set_color(int(debug_pens_out[i]), &rgb);
            } else if (use_lookup) {
                std::uint32_t v = std::uint32_t(makecol(c[0], c[1], c[2]));
                palette_16bit_lookup[debug_pens_out[i] & 0xFFFF] = v | v << 16;
            }
        }
        return;
    }
    if (video_depth == 8) {
        for (int pen = 0; pen < total_pens; pen++) {
            if (!dirtycolor[pen])
                continue;
            dirtycolor[pen] = 0;
            const std::uint8_t *c = current_palette + 3 * pen;
            // The white of the user interface skips the gamma table, so menus stay readable in a
            // dimmed picture. Dividing by 4 brings 255 to the DAC's 63.
            RGB rgb = pen == ui_white_pen ? RGB{std::uint8_t(c[0] / 4), std::uint8_t(c[1] / 4), std::uint8_t(c[2] / 4), 0}
                                          : RGB{gamma_table[c[0]], gamma_table[c[1]], gamma_table[c[2]], 0};
            set_color(pen, &rgb);
        }
    } else if (use_lookup) {
        for (int pen = 0; pen < total_pens; pen++) {
            if (!dirtycolor[pen])
                continue;
            dirtycolor[pen] = 0;
            const std::uint8_t *c = current_palette + 3 * pen;
            std::uint32_t v = std::uint32_t(makecol(gamma_table[c[0]], gamma_table[c[1]], gamma_table[c[2]])) & 0xFFFF;
            // The pixel is stored twice, in the low and the high half, so that one 32-bit entry
            // holds two equal pixels: 0xF800 becomes 0xF800F800.
            palette_16bit_lookup[pen] = v | v << 16;
        }
        // Unlike a DAC change, a new lookup value shows only when pixels are drawn again, and the
        // game has not marked them.
        if (use_dirty == 1)
            std::memset(dirty_grid, 1, sizeof dirty_grid);
    }
}

void osd_save_snapshot(osd_bitmap *bitmap) { save_screen_snapshot(bitmap); }

// Switches the screen between the game and the debugger's bitmap, each with its own geometry and
// colours. Nothing happens if the focus is already there.
void osd_debugger_focus(int debugger)
{
    if (show_debugger == debugger)
        return;
    show_debugger = debugger;
    colours_changed();
    if (debugger && Machine && Machine->debug_bitmap) {
        set_visible_area_geometry(0, Machine->debug_bitmap->width - 1, 0, Machine->debug_bitmap->height - 1, 1);
        return;
    }
    set_visible_area_geometry(visible_area.min_x, visible_area.max_x, visible_area.min_y, visible_area.max_y, 0);
    // Clear every page with the UI's black through the full-frame blitter.
    int depth = video_depth == 16 && direct_15bit ? 15 : video_depth;
    // Large enough for the blitter to start at skipcolumns and skiplines and still find the whole
    // shown size. If the allocation fails, the switch stands and only the clearing is left out.
    osd_bitmap *blank = osd_alloc_bitmap(skipcolumns + gfx_display_columns, skiplines + gfx_display_lines, depth);
    if (!blank)
        return;
    for (int y = 0; y < blank->height; y++)
        for (int x = 0; x < blank->width; x++) {
            if (depth == 8)
                blank->line[y][x] = std::uint8_t(ui_pens[0]);
            else if (depth == 32)
                bitmap_line<std::uint32_t>(blank, y)[x] = ui_pens[0];
            else
                bitmap_line<std::uint16_t>(blank, y)[x] = std::uint16_t(ui_pens[0]);
        }
    // Three rounds, one for each page that triple buffering can use; a page left out would show
    // remains of the debugger.
    for (int i = 0; i < 3; i++)
        update_screen_clear(blank);
    osd_free_bitmap(blank);
}

// Asks the window itself, so the answer does not depend on display_created.
bool osd_display_shown() { return pc::window_is_open(); }
