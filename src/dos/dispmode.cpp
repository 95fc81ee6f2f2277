/*
 * Chooses a display mode for the game and then sets it. select_display_mode settles the size and
 * use_vesa from the monitor type, the user's settings and the game's size. set_display_mode must
 * come after it, since it reads arcade_monitor and vesa_auto_size; it looks for a table row of
 * that size or turns to VESA. The register list of a VGA row is copied to mode_regs, edited there
 * for clock, triple buffering, centring and scanlines, and then written to the card. The mode
 * tables are searched from the top down to a row of width 0, so their order matters.
 */
#include "dos/dispmode.h"

#include "dos/frame.h"
#include "osd_log.h"
#include "dos/svga15k.h"
#include "osd_time.h"
#include "dos/video.h"
#include "driver.h"
#include "pc/gfx.h"
#include "pc/ports.h"
#include "pc/selectors.h"
#include "xobu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// -1 is undecided, 0 a VGA mode made from a register list, 1 VESA. set_display_mode resolves -1:
// to 0 when a tweaked row matches, otherwise to 1.
int use_vesa = -1;
int arcade_monitor = 0;
// Set when the size was worked out here and not asked for. set_vesa_mode may then go on to larger
// sizes; a size the user gave is tried as it stands.
int vesa_auto_size = 0;
int unchained = 0;
int vector_game = 0;
// Working copy of one register list, indexed by the E_ constants. Changes for the current mode are
// made here, so the constant lists stay as built and can be used again for the next mode.
vga_register mode_regs[vga_list_size];
int mode_reg_count = 0;
int mode_vga_clock = 0;
int mode_half = 0;
int triple_pages = 0, triple_page_size = 0;
// Line length in pixels of one page in a VESA mode. Triple buffering asks for a screen three of
// these wide, the pages side by side.
int virtual_width = 0;
int triplebuf_page_width = 0;
int video_rate = 0;
int video_fps = 0;
std::uint16_t doublepixel_tab[256];
std::uint32_t quadpixel_tab[256];

static void fill_pixel_tables()
{
    // The value 0x12 becomes 0x1212 and 0x12121212, so a single lookup gives two or four equal
    // 8-bit pixels ready to be written at once.
    for (int i = 0; i < 256; i++) {
        doublepixel_tab[i] = std::uint16_t(i | i << 8);
        quadpixel_tab[i] = std::uint32_t(i) * 0x01010101u;
    }
}
// Filled from the start as well, so a blitter never reads an empty table.
static const bool pixel_tables_filled = (fill_pixel_tables(), true);
unsigned char dirty_grid[10000];

// ---- register lists -------------------------------------------------------

// Tweaked modes run at the 31 kHz class of line rates with every pixel row
// shown twice; their totals are the centring defaults.
constexpr vga_register_list tweak_list(int w, int h, int clock, bool planar, int key)
{
    // The key picks the totals from tweaked_defaults, the same numbers that parse_options uses as
    // defaults of the centring keys. List and settings therefore agree until the user changes one.
    return make_vga_register_list(
        vga_timing_for(w, h, clock, false, true, planar, tweaked_defaults[key].h, tweaked_defaults[key].v));
}

// 15.75 kHz modes: one scan line per pixel row, the dot clock halved by the
// sequencer; the 512-wide rows need the full dot clock, since their total
// of about 196 characters would give 8 kHz at half of it.
constexpr vga_register_list arcade_list(int w, int h, int clock, int key)
{
    return make_vga_register_list(
        vga_timing_for(w, h, clock, w < 512, false, true, tweaked_defaults[key].h, tweaked_defaults[key].v));
}

// These values index tweaked_defaults, tweaked_mode_names and tweaked_adjustments. The order must
// match those tables, and a new mode needs its entry at the same place in each of them.
enum tweak_key : int {
    K224x288, K240x256, K256x240, K256x256, K256x256_hor, K288x224, K240x320, K320x240, K336x240, K384x224,
    K384x240, K384x256, A224x288, A288x224, A256x240, A256x256, A320x240, A320x256, A352x240, A352x256,
    A368x224, A368x240, A368x256, A512x224, A512x256, A512x448, A512x512, A640x480,
};

static constexpr vga_register_list list_240x256 = tweak_list(240, 256, 1, false, K240x256);
static constexpr vga_register_list list_256x240 = tweak_list(256, 240, 0, false, K256x240);
static constexpr vga_register_list list_256x256 = tweak_list(256, 256, 1, false, K256x256);
// Same size as the list before it, but with the other clock and a centring key of its own. The
// last column of tweaked_modes decides which of the two a game gets.
static constexpr vga_register_list list_256x256_hor = tweak_list(256, 256, 0, false, K256x256_hor);
static constexpr vga_register_list list_224x288 = tweak_list(224, 288, 1, false, K224x288);
static constexpr vga_register_list list_288x224 = tweak_list(288, 224, 0, false, K288x224);
static constexpr vga_register_list list_240x320 = tweak_list(240, 320, 1, true, K240x320);
static constexpr vga_register_list list_320x240 = tweak_list(320, 240, 0, true, K320x240);
static constexpr vga_register_list list_336x240 = tweak_list(336, 240, 0, true, K336x240);
static constexpr vga_register_list list_384x224 = tweak_list(384, 224, 1, true, K384x224);
static constexpr vga_register_list list_384x240 = tweak_list(384, 240, 1, true, K384x240);
static constexpr vga_register_list list_384x256 = tweak_list(384, 256, 1, true, K384x256);

static constexpr vga_register_list arc_224x288 = arcade_list(224, 288, 0, A224x288);
static constexpr vga_register_list arc_256x240 = arcade_list(256, 240, 0, A256x240);
static constexpr vga_register_list arc_256x256 = arcade_list(256, 256, 0, A256x256);
static constexpr vga_register_list arc_288x224 = arcade_list(288, 224, 0, A288x224);
static constexpr vga_register_list arc_320x240 = arcade_list(320, 240, 1, A320x240);
static constexpr vga_register_list arc_320x256 = arcade_list(320, 256, 1, A320x256);
static constexpr vga_register_list arc_352x240 = arcade_list(352, 240, 1, A352x240);
static constexpr vga_register_list arc_352x256 = arcade_list(352, 256, 1, A352x256);
static constexpr vga_register_list arc_368x224 = arcade_list(368, 224, 1, A368x224);
static constexpr vga_register_list arc_368x240 = arcade_list(368, 240, 1, A368x240);
static constexpr vga_register_list arc_368x256 = arcade_list(368, 256, 1, A368x256);
static constexpr vga_register_list arc_512x224 = arcade_list(512, 224, 0, A512x224);
static constexpr vga_register_list arc_512x256 = arcade_list(512, 256, 0, A512x256);

// After size, list and count come clock, unchained and vertical. The first row that is large
// enough and has the right orientation wins, so the order is a preference: an upright 256x224 game
// gets 256x240 before 256x256 is looked at. The clock repeats the value the list was built with.
const tweaked_mode tweaked_modes[] = {
    {240, 256, list_240x256.data(), vga_list_size, 1, 0, 1},
    {256, 240, list_256x240.data(), vga_list_size, 0, 0, 0},
    {256, 256, list_256x256.data(), vga_list_size, 1, 0, 1},
    {256, 256, list_256x256_hor.data(), vga_list_size, 0, 0, 0},
    {224, 288, list_224x288.data(), vga_list_size, 1, 0, 1},
    {288, 224, list_288x224.data(), vga_list_size, 0, 0, 0},
    {240, 320, list_240x320.data(), vga_list_size, 1, 1, 1},
    {320, 240, list_320x240.data(), vga_list_size, 0, 1, 0},
    {336, 240, list_336x240.data(), vga_list_size, 0, 1, 0},
    {384, 224, list_384x224.data(), vga_list_size, 1, 1, 0},
    {384, 240, list_384x240.data(), vga_list_size, 1, 1, 0},
    {384, 256, list_384x256.data(), vga_list_size, 1, 1, 0},
    {0, 0, nullptr, 0, 0, 0, 0},
};

// After size, list and count come clock, svga, ntsc, half and widest. widest is the largest game
// width the row accepts; the 368-wide rows take games up to 384. The rows with half set reuse the
// lists of half their height. 640x480 has no list because it is set through VESA.
const arcade_mode arcade_modes[] = {
    {224, 288, arc_224x288.data(), vga_list_size, 0, 0, 0, 0, 224},
    {256, 240, arc_256x240.data(), vga_list_size, 0, 0, 1, 0, 256},
    {256, 256, arc_256x256.data(), vga_list_size, 0, 0, 0, 0, 256},
    {288, 224, arc_288x224.data(), vga_list_size, 0, 0, 1, 0, 288},
    {320, 240, arc_320x240.data(), vga_list_size, 1, 0, 1, 0, 320},
    {320, 256, arc_320x256.data(), vga_list_size, 1, 0, 0, 0, 320},
    {352, 240, arc_352x240.data(), vga_list_size, 1, 0, 1, 0, 352},
    {352, 256, arc_352x256.data(), vga_list_size, 1, 0, 0, 0, 352},
    {368, 224, arc_368x224.data(), vga_list_size, 1, 0, 1, 0, 384},
    {368, 240, arc_368x240.data(), vga_list_size, 1, 0, 1, 0, 384},
    {368, 256, arc_368x256.data(), vga_list_size, 1, 0, 0, 0, 384},
    {512, 224, arc_512x224.data(), vga_list_size, 0, 0, 1, 0, 512},
    {512, 256, arc_512x256.data(), vga_list_size, 0, 0, 0, 0, 512},
    {640, 480, nullptr, 0, 0, 1, 1, 0, 640},
    {512, 448, arc_512x224.data(), vga_list_size, 0, 0, 1, 1, 512},
    {512, 512, arc_512x256.data(), vga_list_size, 0, 0, 0, 1, 512},
    {0, 0, nullptr, 0, 0, 0, 0, 0, 0},
};

// 256x256 stands here twice, since its two orientations have different lists and different keys.
// The last column must agree with the one in tweaked_modes, or the key is never applied to its
// mode.
const centring_key tweaked_centring[] = {
    {240, 256, K240x256, 1}, {256, 240, K256x240, 0}, {256, 256, K256x256, 1}, {256, 256, K256x256_hor, 0},
    {224, 288, K224x288, 1}, {288, 224, K288x224, 0}, {240, 320, K240x320, 1}, {320, 240, K320x240, 0},
    {336, 240, K336x240, 0}, {384, 224, K384x224, 0}, {384, 240, K384x240, 0}, {384, 256, K384x256, 0},
    {0, 0, 0, 0},
};

// The 512x448 and 512x512 rows are centred by the 512x224 and 512x256 keys;
// their own keys are read but not applied.
const centring_key arcade_centring[] = {
    {224, 288, A224x288, 1}, {288, 224, A288x224, 0}, {256, 240, A256x240, 0}, {256, 256, A256x256, 0},
    {320, 240, A320x240, 0}, {320, 256, A320x256, 0}, {352, 240, A352x240, 0}, {352, 256, A352x256, 0},
    {368, 224, A368x224, 0}, {368, 240, A368x240, 0}, {368, 256, A368x256, 0}, {512, 224, A512x224, 0},
    {512, 256, A512x256, 0}, {512, 448, A512x224, 0}, {512, 512, A512x256, 0}, {0, 0, 0, 0},
};

// ---- choice --------------------------------------------------------------

static bool swapped(int orientation) { return orientation & ORIENTATION_SWAP_XY; }

// The ntsc column splits the table: 1 for an NTSC monitor, 0 for PAL, and an arcade monitor takes
// both. The row set through VESA is passed over while tweaked modes are wanted.
static bool arcade_row_suits(const arcade_mode &row)
{
    if (row.svga && use_tweaked)
        return false;
    if (monitor_type == MONITOR_TYPE_NTSC)
        return row.ntsc == 1;
    if (monitor_type == MONITOR_TYPE_PAL)
        return row.ntsc == 0;
    return true;
}

void select_display_mode(int width, int height, int depth, int attributes, int orientation)
{
    vesa_auto_size = 0;
    unchained = 0;
    arcade_monitor = monitor_type != MONITOR_TYPE_STANDARD;
    fill_pixel_tables();
    use_vesa = -1;

    // VGA register modes show at most 256 colours, so these depths rule out the tweaked modes. The
    // arcade table has a single VESA row, 640x480, and that size then replaces even one the user
    // gave.
    if (depth == 16 || depth == 32) {
        log_printf("Game needs %d-bit colors. Using VESA\n", depth);
        use_tweaked = 0;
        if (arcade_monitor) {
            gfx_width = 640;
            gfx_height = 480;
        }
    }

    if (arcade_monitor) {
        log_printf(monitor_type == MONITOR_TYPE_NTSC  ? "Using special NTSC video mode.\n"
                   : monitor_type == MONITOR_TYPE_PAL ? "Using special PAL video mode.\n"
                                                      : "Using special arcade monitor mode.\n");
        use_scanlines = 0;
        if (gfx_width == 0 && gfx_height == 0) {
            const arcade_mode *found = nullptr;
            // The first row that fits is taken, not the closest. On an NTSC monitor a 384x224 game
            // passes over the rows up to 352 wide and stops at 368x224, whose widest is 384.
            for (const arcade_mode *row = arcade_modes; row->width; row++)
                if (arcade_row_suits(*row) && row->widest >= width && row->height >= height) {
                    found = row;
                    break;
                }
            if (found && vector_game && monitor_type == MONITOR_TYPE_PAL)
                found = nullptr;
            // Vector games on a PAL monitor come here too, whatever row was found. Both fallback
            // sizes are rows of arcade_modes with the ntsc value of their monitor, so
            // set_display_mode finds them again.
            if (!found) {
                gfx_width = 320;
                gfx_height = monitor_type == MONITOR_TYPE_PAL ? 256 : 240;
                use_vesa = 0;
            } else {
                gfx_width = found->width;
                gfx_height = found->height;
                use_vesa = found->svga;
            }
        }
    }

    if (use_tweaked && gfx_width == 0 && gfx_height == 0) {
        // A 57 fps game synced to the display gets 256x256 whatever its own size. set_display_mode
        // makes the same test, and the two must stay in step.
        if (video_sync && video_fps == 57) {
            gfx_width = gfx_height = 256;
            use_vesa = 0;
        } else {
            bool found = false;
            for (const tweaked_mode *row = tweaked_modes; row->width; row++) {
                if (row->width < width || row->height < height || bool(row->vertical) != swapped(orientation))
                    continue;
                found = true;
                // 320x240 without scanlines is left to VESA. The size stays 0, so the automatic
                // choice further down still runs and settles it.
                if (row->width == 320 && row->height == 240 && !use_scanlines) {
                    use_vesa = 1;
                } else {
                    gfx_width = row->width;
                    gfx_height = row->height;
                    use_vesa = 0;
                }
                break;
            }
            if (!found) {
                log_printf("Did not find a tweaked VGA mode. Using VESA.\n");
                use_vesa = 1;
            }
        }
    }

    if (gfx_width == 0 && gfx_height == 0) {
        vesa_auto_size = 1;
        use_vesa = 1;
        if (vector_game) {
            gfx_width = 640;
            gfx_height = 480;
            return;
        }
        // xf and yf are the smallest whole scales that show the game in its shape. Pixels of ratio
        // 1:2 need every row twice, or every column twice when the picture is turned.
        int xf = 1, yf = 1;
        if (attributes & VIDEO_PIXEL_ASPECT_RATIO_1_2)
            (swapped(orientation) ? xf : yf) *= 2;
        if (attributes & VIDEO_PIXEL_ASPECT_RATIO_2_1)
            (swapped(orientation) ? yf : xf) *= 2;
        auto holds = [&](int w, int h) { return xf * width <= w && yf * height <= h; };
        // True when the width is already scaled or when the next step of either scale would pass
        // 1024x768. While it is false, a larger screen could still enlarge the picture, so the
        // smaller one is not settled for.
        auto next_overflows = [&] { return xf > 1 || (yf + 1) * height > 768 || (xf + 1) * width > 1024; };
        auto take = [&](int w, int h) {
            gfx_width = w;
            gfx_height = h;
        };
        if (use_scanlines && use_stretch) {
            // Scanlines need each row twice, so both scales double. A 256x224 game becomes 512x448
            // and fits 640x480; 320x256 becomes 640x512 and needs 800x600. A 448x224 game would
            // need 896x448, which neither size holds, so the scales are halved again and the
            // ladder below gives it 512x384.
            if (yf == 1) {
                yf = 2;
                xf *= 2;
            }
            if (holds(640, 480) && next_overflows())
                take(640, 480);
            else if (holds(800, 600) && next_overflows())
                take(800, 600);
            if (xf > 1 && yf > 1) {
                xf /= 2;
                yf /= 2;
            }
        }
        if (gfx_width == 0) {
            static const int ladder[][2] = {{320, 240}, {400, 300}, {512, 384}};
            for (auto &s : ladder)
                if (holds(s[0], s[1])) {
                    take(s[0], s[1]);
                    break;
                }
        }
        if (gfx_width == 0) {
            // With stretching on, a size that holds the game can still be passed over. A 512x224
            // game with 1:2 pixels needs 512x448, but twice the width is exactly 1024 and three
            // times the height is 672, so both next steps fit and 1024x768 is taken.
            if (holds(640, 480) && (!use_stretch || next_overflows()))
                take(640, 480);
            else if (holds(800, 600) && (!use_stretch || next_overflows()))
                take(800, 600);
            else
                take(1024, 768);
        }
    }
}

// ---- setting -------------------------------------------------------------

static const char *card_name(int card)
{
    switch (card) {
    case GFX_VESA1: return "VESA1";
    case GFX_VESA2B: return "VESA2B";
    case GFX_VESA2L: return "VESA2L";
    default: return "VESA3";
    }
}

static int next_card(int card)
{
    // The chain runs VESA3, VESA2L, VESA2B, VESA1, and 0 ends it. The walk starts at the driver
    // the user selected, so those ahead of it in the chain are not tried.
    switch (card) {
    case GFX_VESA3: return GFX_VESA2L;
    case GFX_VESA2L: return GFX_VESA2B;
    case GFX_VESA2B: return GFX_VESA1;
    default: return 0;  // after VESA1
    }
}

static int line_length_for(int width, int depth)
{
    // Lines are rounded up to whole kilobytes: at 8 bits 640 pixels become 1024, while at 16 bits,
    // with two bytes a pixel, 512 pixels are already a full kilobyte and stay 512.
    if (depth == 8)
        return (width + 1023) & ~1023;
    if (depth == 16)
        return (width + 511) & ~511;
    return (width + 511) & ~255;
}

static int set_vesa_mode(int depth)
{
    int card = gfx_mode;
    for (;;) {
        // A card may offer 15-bit colour where it has no 16-bit mode, so that depth is a second
        // try for 16. Other depths get one try.
        int tries[2] = {depth, 15};
        int count = depth == 16 ? 2 : 1;
        for (int t = 0; t < count; t++) {
            int bits = tries[t];
            set_color_depth(bits);
            virtual_width = line_length_for(gfx_width, bits);
            log_printf("Trying %s", card_name(card));
            log_printf("  %dx%d, %d bit\n", gfx_width, gfx_height, bits);
            int err = -1;
            // If the triple-width screen is refused, err stays nonzero and the same mode is tried
            // at ordinary width. use_triplebuf is left set here; set_display_mode compares the
            // width really obtained and clears it.
            if (use_triplebuf)
                err = set_gfx_mode(card, gfx_width, gfx_height, 3 * virtual_width, 0);
            if (err != 0)
                err = set_gfx_mode(card, gfx_width, gfx_height, sdriver ? sdriver->width(gfx_width) : 0, 0);
            if (err == 0) {
                gfx_mode = card;
                return 1;
            }
            log_printf("%s\n", allegro_error);
        }
        card = next_card(card);
        if (card)
            continue;
        // gfx_mode changes only on success, so it still holds the driver first asked for, and each
        // larger size starts the walk again from there.
        card = gfx_mode;
        bool larger = false;
        if (vesa_auto_size) {
            // Doubling keeps the proportions and allows a whole scale: 320x240 goes to 640x480.
            // Above 512 the next wider entry is taken, so 640x480 goes to 800x600. After 1024x768
            // nothing is left and the search fails.
            if (use_stretch && gfx_width <= 512) {
                gfx_width *= 2;
                gfx_height *= 2;
                larger = true;
            } else {
                static const int sizes[][2] = {{400, 300}, {512, 384}, {640, 480}, {800, 600}, {1024, 768}};
                for (auto &s : sizes)
                    if (s[0] > gfx_width) {
                        gfx_width = s[0];
                        gfx_height = s[1];
                        larger = true;
                        break;
                    }
            }
        }
        if (!larger || gfx_width > 1024) {
            std::printf("\nNo %d-bit %dx%d VESA mode available.\n", depth, gfx_width, gfx_height);
            std::printf("\nPossible causes:\n"
                        "1) Your video card does not support VESA modes at all. Many older cards\n"
                        "   need a VESA driver loaded first.\n"
                        "2) Your VESA implementation does not support this resolution and depth,\n"
                        "   or is faulty.\n");
            return 0;
        }
    }
}

// A centring value replaces the total as given. A total that does not reach
// past the display end leaves no time for blank and retrace: it is still
// written, with a warning in the log.
static void warn_without_room(const char *name, const char *axis, int value, int total, int display)
{
    if (total <= display)
        log_printf("tweaked %s%s = %d leaves no room for blank and retrace\n", name, axis, value);
}

static void apply_centring(const centring_key *table, int orientation)
{
    // The first row with this size and orientation is applied and the search ends. Without one,
    // the registers stay as center_mode left them.
    for (const centring_key *k = table; k->width; k++) {
        if (k->width != gfx_width || k->height != gfx_height || bool(k->vertical) != swapped(orientation))
            continue;
        const char *name = tweaked_mode_names[k->key];
        // The registers hold eight bits, so a setting of 300 is used as 44. For the check, a
        // horizontal value of 95 counts as 100 characters; with a display end of 79, 80 of them
        // are shown and 20 remain for blank and retrace.
        int h = tweaked_adjustments[k->key].h & 0xFF, v = tweaked_adjustments[k->key].v & 0xFF;
        // Characters: total + 5 against display end + 1; lines: total + 2
        // (with its bits 8 and 9 from the list) against display end + 1.
        warn_without_room(name, "_h", h, h + 5, mode_regs[E_HDISPLAY_END].value + 1);
        // The user's value replaces only the low byte of the line total. With 0x200 from the list,
        // a value of 0x0B counts as 0x20B + 2, that is 525 lines.
        int high = vga_list_vertical(mode_regs, E_VTOTAL, 0, 5) & 0x300;
        warn_without_room(name, "_v", v, (v | high) + 2, vga_list_vertical(mode_regs, E_VDISPLAY_END, 1, 6) + 1);
        mode_regs[E_HTOTAL].value = std::uint8_t(h);
        mode_regs[E_VTOTAL].value = std::uint8_t(v);
        return;
    }
}

static void use_list(const vga_register *regs, int count)
{
    std::copy(regs, regs + count, mode_regs);
    mode_reg_count = count;
}

static int set_vga_mode(int orientation)
{
    // Bits 2 and 3 of the miscellaneous register select the dot clock; clock 1 sets 0x04. This
    // comes before the triple-buffer part, which clears two of the flags tested here.
    if (video_sync || always_synced || wait_vsync)
        mode_regs[E_MISC].value = std::uint8_t((mode_regs[E_MISC].value & ~0x0C) | (mode_vga_clock & 3) << 2);
    if (use_triplebuf) {
        // Three pages must fit into the 256 KB of VGA memory: 320x240 needs 230400 bytes and fits,
        // 384x240 needs 276480 and does not. One address covers four pixels, one in each plane, so
        // a 320x240 page is 19200 addresses long.
        if (gfx_width * gfx_height * 3 > 0x40000) {
            log_printf("tweaked mode %dx%d is too large to triple buffer\ntriple buffering disabled\n", gfx_width,
                       gfx_height);
            use_triplebuf = 0;
        } else {
            triple_pages = 3;
            triple_page_size = gfx_width * gfx_height / 4;
            log_printf("unchained VGA triple buffering page size :%d\n", triple_page_size);
            // These three registers switch the list to planar addressing, which the page size
            // assumes. Lists built for chained memory need the change, so unchained is set
            // whatever the table row said.
            mode_regs[E_UNDERLINE].value = 0x00;
            mode_regs[E_MODE_CONTROL].value = 0xE3;
            mode_regs[E_SEQ_MEMORY].value = 0x06;
            unchained = 1;
            video_sync = 0;
            wait_vsync = 0;
        }
    }
    // The order matters. The centring keys replace the totals that center_mode may have touched,
    // and the scanline step then works on the list as centred. Arcade modes skip that step, as
    // they show one scan line per row anyway.
    center_mode(mode_regs, mode_reg_count, center_x, center_y);
    apply_centring(arcade_monitor ? arcade_centring : tweaked_centring, orientation);
    if (use_scanlines && !arcade_monitor)
        make_scanline_mode(mode_regs, mode_reg_count, center_y);
    // Allegro first sets the standard 320x200 mode, and the list is then written over it. The
    // other way round the list would be lost, because setting a mode programs the same registers.
    if (set_gfx_mode(GFX_VGA, 320, 200, 0, 0) != 0) {
        std::printf("\nUnable to set the %dx%d VGA mode (%s)\n", gfx_width, gfx_height, allegro_error);
        return 0;
    }
    log_printf("Generated Tweak Values :-\n");
    for (int i = 0; i < mode_reg_count; i++) {
        log_printf("{ 0x%02x, 0x%02x, 0x%02x},", unsigned(mode_regs[i].port), mode_regs[i].index,
                   mode_regs[i].value);
        if (i % 3 == 2)
            log_printf("\n");
    }
    // The first CRT controller registers of a VGA are write-protected by a bit in another
    // register. Without the unlock, writes to them, the horizontal total among them, would have no
    // effect.
    unlock_vga_registers();
    output_register_list(mode_regs, mode_reg_count);
    if (unchained) {
        // Sequencer register 2 with the value 0x0F opens all four planes to every write. The
        // 0x4000 longs, 64 KB, therefore clear the full 256 KB. The zeros are static to keep them
        // off the stack.
        outportw(0x3C4, 0x0F02);
        static const std::uint32_t zeros[0x4000] = {};
        _dosmemputl(zeros, 0x4000, 0xA0000);
    }
    return 1;
}

int measure_video_rate()
{
    // The 60 retraces let the display settle; the empty rounds take the
    // reading away from the retrace's start.
    TICKER a = 0;
    for (int i = 0; i < 60; i++) {
        vsync();
        a = read_ticker();
    }
    volatile int rounds = 0;
    for (int i = 0; i < 100000; i++)
        rounds = rounds + 1;
    vsync();
    TICKER b = read_ticker();
    // Equal readings would make the division below one by zero, so the mode is given up and the
    // screen goes back to text.
    if (b == a) {
        log_printf("-vsync option cannot be used with this display mode:\n"
                   "the ticker did not move across a retrace\n");
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        return 0;
    }
    double rate = double(ticks_per_sec) / double(b - a);
    log_printf("target frame rate = %dfps, video frame rate = %3.2fHz\n", video_fps, rate);
    // A display running at a multiple of the game's rate is halved into range. The limits are
    // whole numbers: for 60 fps they are 55 and 64. A 120 Hz display halves to 60 and passes; a 70
    // Hz one is above 64, halves to 35 and is refused.
    while (rate > video_fps * 108 / 100)
        rate /= 2;
    if (rate < video_fps * 92 / 100) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        log_printf("-vsync option cannot be used with this display mode:\n"
                   "video refresh frequency = %dHz, target frame rate = %ffps\n",
                   int(rate), Machine && Machine->drv ? double(Machine->drv->frames_per_second) : double(video_fps));
        return 0;
    }
    log_printf("adjusted video frame rate = %3.2fHz\n", rate);
    video_rate = int(rate);
    if (Machine && Machine->sample_rate) {
        double fps = Machine->drv ? double(Machine->drv->frames_per_second) : double(video_fps);
        // The display now sets the pace of the game, so the sample rate is scaled by the same
        // factor to keep sound and picture together. At 60 fps on a 57 Hz display, 44100 becomes
        // 46421.
        Machine->sample_rate = int(Machine->sample_rate * fps / rate);
        log_printf("sample rate adjusted to match video freq: %d\n", Machine->sample_rate);
    }
    return 1;
}

int set_display_mode(int, int, int depth, int, int orientation)
{
    // A missing height arrives here as 0: "-640x" gives a width of 640 and nothing else.
    if (gfx_width == 0 || gfx_height == 0) {
        std::printf("Please specify height AND width (e.g. -640x480)\n");
        return 0;
    }
    if (use_dirty == 1)
        std::memset(dirty_grid, 1, sizeof dirty_grid);
    mark_all_pens_dirty();
    // Provisional: the arcade branch always replaces this with the clock of its row, the tweaked
    // branch only when the user left vgafreq at -1 or the 57 fps mode is used.
    mode_vga_clock = vgafreq;
    mode_reg_count = 0;

    if (arcade_monitor) {
        const arcade_mode *row = nullptr;
        for (const arcade_mode *r = arcade_modes; r->width; r++)
            if (r->width == gfx_width && r->height == gfx_height) {
                row = r;
                break;
            }
        if (!row) {
            std::printf("\nNo %dx%d 15.75KHz mode available.\n", gfx_width, gfx_height);
            return 0;
        }
        if (row->svga && use_vesa == 0) {
            std::printf("\n %dx%d SVGA 15.75KHz mode only available if tweaked flag is set to 0\n", gfx_width,
                        gfx_height);
            return 0;
        }
        // A size the user gave has not been through arcade_row_suits, so the row is checked
        // against the monitor here. An arcade monitor accepts rows of both kinds.
        if (monitor_type != MONITOR_TYPE_ARCADE) {
            if (row->ntsc && monitor_type != MONITOR_TYPE_NTSC) {
                std::printf("\n %dx%d 15.75KHz mode only available if -monitor set to 'arcade' or 'ntsc' \n",
                            gfx_width, gfx_height);
                return 0;
            }
            if (!row->ntsc && monitor_type != MONITOR_TYPE_PAL) {
                std::printf("\n %dx%d 15.75KHz mode only available if -monitor set to 'arcade' or 'pal' \n",
                            gfx_width, gfx_height);
                return 0;
            }
        }
        // The 640x480 row has no list; mode_reg_count then stays 0.
        if (row->regs)
            use_list(row->regs, row->count);
        use_vesa = row->svga;
        unchained = !row->svga;
        mode_half = row->half;
        mode_vga_clock = row->clock;
        log_printf("15.75KHz mode (%dx%d) vesa:%d half:%d unchained:%d\n", gfx_width, gfx_height, use_vesa,
                   mode_half, unchained);
    } else if (use_vesa != 1 && use_tweaked) {
        const tweaked_mode *row = nullptr;
        // The size is set once more because the user may have given another one. The clock is
        // fixed by the orientation, 1 for a turned picture and 0 otherwise, the same as in the two
        // 256x256 rows.
        if (video_sync && video_fps == 57) {
            gfx_width = gfx_height = 256;
            for (const tweaked_mode *r = tweaked_modes; r->width; r++)
                if (r->width == 256 && r->height == 256 && bool(r->vertical) == swapped(orientation)) {
                    row = r;
                    break;
                }
            mode_vga_clock = swapped(orientation) ? 1 : 0;
        } else {
            for (const tweaked_mode *r = tweaked_modes; r->width; r++)
                if (r->width == gfx_width && r->height == gfx_height && bool(r->vertical) == swapped(orientation)) {
                    row = r;
                    break;
                }
            if (row && vgafreq == -1)
                mode_vga_clock = row->clock;
        }
        if (row) {
            use_list(row->regs, row->count);
            unchained = row->unchained;
            // Dirty-rectangle drawing is switched off in planar modes, even when the user asked
            // for it.
            if (unchained)
                use_dirty = 0;
            use_vesa = 0;
            // The clock goes into a two-bit field, so a vgafreq of 7 is taken as 3 and not as the
            // remainder of a cut-off number.
            mode_vga_clock = std::clamp(mode_vga_clock, 0, 3);
        } else {
            // No register list has this size and orientation, so VESA is tried with the same size.
            use_vesa = 1;
        }
    }
    if (use_vesa != 0)
        use_vesa = 1;

    if (use_vesa) {
        if (!set_vesa_mode(depth))
            return 0;
        log_printf("Found matching %s mode\n", gfx_driver->desc);
        log_printf("Virtual screen size %dx%d\n", VIRTUAL_W, VIRTUAL_H);
        // The driver may have given the ordinary width after refusing the triple one. A 640-wide
        // 8-bit mode has pages of 1024, so anything below 3072 is too narrow for three.
        if (use_triplebuf && VIRTUAL_W < 3 * virtual_width) {
            use_triplebuf = 0;
            log_printf("Triple buffer disabled\n");
        }
        if (use_triplebuf) {
            video_sync = 0;
            wait_vsync = 0;
            triplebuf_page_width = virtual_width;
        }
    } else if (!set_vga_mode(orientation)) {
        return 0;
    }

    // The game's own rate is assumed until measure_video_rate replaces it with the measured one.
    // Triple buffering has cleared video_sync by now, so those modes are not measured.
    video_rate = video_fps;
    display_mode_changed = 1;
    if (video_sync)
        return measure_video_rate();
    return 1;
}
