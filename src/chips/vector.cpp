// The vector display: settings, the colour and beam tables, the point lists,
// the line drawing (Bresenham or the antialiased beam) and the frame update
// with its erase and dirty marks.
#include "chips/vector.h"

#include "osd_video.h"
#include "osd_options.h"
#include "osd_log.h"
#include "drawgfx.h"
#include "gfxdecode.h"
#include "xobu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

// Vectors are collected as points in a display list, and each update turns that list into pixels.
// vector_vh_start must build the tables first; a frame is then a clear, a series of added points
// and clips, and vector_vh_update. The update marks what differs from the previous list, erases
// the pixels recorded last time, and draws the current list while recording new ones. Colours are
// handled as indexes: one table dims an index by intensity, another mixes it with the pixel
// already there, and the machine's pens translate the result for the bitmap.
int *beam_width_table;
unsigned char *colour_intensity_table;
unsigned short *colour_mix_table;
unsigned short *pen_index_table;
unsigned char gamma_table[256];
unsigned char gamma_table_reversed[256];

namespace {

// Slopes run from 0 to 0x10000 and are shifted right by 5 to index the table, so 2048 is the last
// index and must exist.
constexpr int BEAM_TABLE_ENTRIES = 2049;
constexpr int PEN_INDEX_ENTRIES = 65536;

// Settings.
int beam = 0x10000;          // 16.16 pixels
bool beam_is_one = true;
int flicker;                 // 0..255
int translucency;
int antialias;
float intensity_correction = 1.5f;
float vector_gamma = 1.2f;
int vector_shift = 16;

int colours;                 // colour indexes in use
const std::uint32_t *pens;   // the machine's pen of each colour index

// Owned tables.
std::unique_ptr<int[]> beam_table_mem;
std::unique_ptr<unsigned char[]> intensity_table_mem;
std::unique_ptr<unsigned short[]> mix_table_mem;
std::unique_ptr<unsigned short[]> pen_table_mem;
std::unique_ptr<std::uint32_t[]> pixels;
std::unique_ptr<vector_point[]> list_a, list_b;
int pixel_count;

// A 32-bit pixel mapped back to its colour index: the pens sorted by value.
std::unique_ptr<std::pair<std::uint32_t, int>[]> pens_sorted;

// These swap between list_a and list_b, so the frame on screen stays available for comparison
// while the next is built.
vector_point *current_list, *previous_list;
int current_count, previous_count;
int clears_since_update;
bool bad_colour_logged;      // since the display's start

// Drawing state.
osd_bitmap *vecbitmap;
int vecwidth, vecheight;
int xscale, yscale;
int clip_min_x, clip_min_y, clip_max_x, clip_max_y;   // maxima exclusive
// Where the last vector ended: whole pixels in plain drawing, 16.16 with antialiasing.
int beam_x, beam_y;
void (*plot_pixel)(osd_bitmap *, int, int, int) = vector_plot_8;
int (*read_pixel)(osd_bitmap *, int, int) = vector_read_8;
int depth32;

template <typename T> std::unique_ptr<T[]> allocate(std::size_t count)
{
    // The trailing parentheses zero the array, so a pen_index_table entry that no pen claims reads
    // as index 0. Failure gives null rather than an exception.
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

void build_gamma_tables()
{
    for (int i = 0; i < 256; i++) {
        // Brightness follows a power curve: with gamma 1.2, level 128 becomes 143. The reversed
        // table holds the same curve for 255 minus the index, the share left over by a fraction of
        // a pixel.
        const double v = 255.0 * std::pow(i / 255.0, 1.0 / vector_gamma);
        const int g = std::min(255, int(v));
        gamma_table[i] = static_cast<unsigned char>(g);
        gamma_table_reversed[255 - i] = static_cast<unsigned char>(g);
    }
}

// The colour index of a pixel read back from the bitmap; a value that is no
// colour's pen maps to index 0.
int pixel_colour(std::uint32_t pixel)
{
    if (!depth32)
        return pen_index_table[pixel & 0xffff];
    const auto *first = pens_sorted.get(), *last = first + colours;
    const auto *it = std::lower_bound(first, last, pixel,
                                      [](const std::pair<std::uint32_t, int> &e, std::uint32_t v) { return e.first < v; });
    return (it != last && it->first == pixel) ? it->second : 0;
}

static_assert(dirty_grid_columns * dirty_grid_rows <= int(sizeof dirty_grid), "the grid fits its table");

void mark_cell(int x, int y)
{
    // Cells are 16 by 16 pixels: (35, 20) falls in column 2, row 1.
    const int column = x >> 4, row = y >> 4;
    if (x < 0 || y < 0 || column >= dirty_grid_columns || row >= dirty_grid_rows)
        return;
    dirty_grid[row * dirty_grid_columns + column] = 1;
}

void plot(int x, int y, int colour, int dirty)
{
    if (x < clip_min_x || x >= clip_max_x || y < clip_min_y || y >= clip_max_y)
        return;
    // The mix depends on what the bitmap already holds, so the old pixel is read before it is
    // overwritten, and last frame's pixels must be erased before new ones are drawn.
    const int under = pixel_colour(std::uint32_t(read_pixel(vecbitmap, x, y)));
    plot_pixel(vecbitmap, x, y, int(pens[colour_mix_table[under * colours + colour]]));
    if (pixel_count < MAX_PIXELS)
        pixels[pixel_count++] = std::uint32_t(x) << 16 | std::uint32_t(y);
    if (dirty)
        mark_cell(x, y);
}

int level_colour(int level, int colour) { return colour_intensity_table[level * colours + colour]; }

// Vector coordinates to 16.16 pixels, in the screen's orientation. A point
// far off the bitmap is held within 16384 pixels of it, so that the
// differences and steps of a line stay in range and a line never runs for
// more than 32768 pixels.
void convert(int x, int y, int &px, int &py)
{
    constexpr std::int64_t limit = std::int64_t(1) << 30;
    // The scale carries 28 extra bits, so the shift leaves 16.16 pixels. At vector shift 16, a
    // visible range of 1024 on 512 pixels gives a scale of 1 << 27, and 512 << 16 becomes 256 <<
    // 16.
    std::int64_t X = (std::int64_t(x) * xscale) >> 28;   // the high half of (x * 16) * xscale
    std::int64_t Y = (std::int64_t(y) * yscale) >> 28;
    const int orientation = Machine->orientation;
    // The swap precedes the flips, which work in bitmap axes: at width 640 a flipped 0 becomes
    // pixel 639.
    if (orientation & ORIENTATION_SWAP_XY)
        std::swap(X, Y);
    if (orientation & ORIENTATION_FLIP_X)
        X = (std::int64_t(vecwidth - 1) << 16) - X;
    if (orientation & ORIENTATION_FLIP_Y)
        Y = (std::int64_t(vecheight - 1) << 16) - Y;
    px = int(std::clamp(X, -limit, limit));
    py = int(std::clamp(Y, -limit, limit));
}

// The colour in the palette nearest to (r, g, b).
struct rgb {
    int r, g, b;
};
std::unique_ptr<rgb[]> palette;

int nearest_colour(int r, int g, int b)
{
    // Colours off by the tolerance or more in any channel are passed over, so two exact channels
    // cannot hide a bad third. Doubling from 32, the tolerance reaches 256, where no colour is
    // refused; the loop therefore needs at least one colour to end.
    for (int tolerance = 32;; tolerance *= 2) {
        int best = -1;
        long best_score = 0;
        for (int k = 0; k < colours; k++) {
            // Adding 1 keeps an exact channel from zeroing the product: differences 0, 10, 10
            // score 121 rather than 0.
            const int dr = std::abs(r - palette[k].r) + 1;
            const int dg = std::abs(g - palette[k].g) + 1;
            const int db = std::abs(b - palette[k].b) + 1;
            if (dr > tolerance || dg > tolerance || db > tolerance)
                continue;
            const long score = long(dr) * dg * db;
            if (best < 0 || score < best_score) {
                best = k;
                best_score = score;
            }
        }
        if (best >= 0)
            return best;
    }
}

void mark_pixels(const vector_point &p)
{
    for (int i = p.arg1; i < p.arg2; i++)
        mark_cell(int(pixels[i] >> 16), int(pixels[i] & 0xffff));
}

void draw_plain(int x2, int y2, int c, int dirty)
{
    int x1 = beam_x, y1 = beam_y;
    const int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    const int sx = x1 <= x2 ? 1 : -1, sy = y1 <= y2 ? 1 : -1;
    if (dx < dy) {
        int error = dy >> 1;
        for (;;) {
            plot(x1, y1, c, dirty);
            if (y1 == y2)
                break;
            y1 += sy;
            error -= dx;
            if (error < 0) {
                error += dy;
                x1 += sx;
            }
        }
    } else {
        // Starting at half the major length centres the steps: (0,0) to (4,2) plots (0,0), (1,0),
        // (2,1), (3,1), (4,2). Both ends are drawn, so a zero-length vector gives one dot.
        int error = dx >> 1;
        for (;;) {
            plot(x1, y1, c, dirty);
            if (x1 == x2)
                break;
            x1 += sx;
            error -= dy;
            if (error < 0) {
                error += dx;
                y1 += sy;
            }
        }
    }
}

// One antialiased run across the beam: the minor-axis position `along`
// (16.16), the beam width w; plot(major, minor) places a pixel.
template <typename Plot> void beam_run(int along, int w, int c, Plot put)
{
    int minor = along >> 16;
    // The first pixel gets the part of the beam it covers: at 3.25 the fraction is 0x40, and pixel
    // 3 is drawn at level gamma_table[191].
    put(minor, level_colour(gamma_table_reversed[(along >> 8) & 0xff], c));
    // What remains of the width after that pixel: whole pixels in full colour, then a fraction. A
    // width of 0x10000 at 3.25 leaves 0x4000, so there is no whole pixel and pixel 4 gets
    // gamma_table[64]. The beam is at least one pixel wide, so this is not negative.
    const int t = w - 0x10000 + (along & 0xffff);
    for (int n = t >> 16; n > 0; n--)
        put(++minor, c);
    put(minor + 1, level_colour(gamma_table[(t >> 8) & 0xff], c));
}

int beam_slope(int minor_delta, int major_delta)
{
    // Dropping 12 bits here and multiplying by 16 below yields minor * 65536 / major: 0x20000 over
    // 0x40000 gives 0x8000, half a pixel a step. A major length below 1/16 pixel would divide by
    // zero and gets a slope of one instead.
    const int divisor = major_delta >> 12;
    if (divisor == 0)
        return 0x10000;
    const std::int64_t s = std::int64_t(minor_delta) * 16 / divisor;
    // The truncated divisor can push the slope past one; the clamp keeps beam_width inside its
    // table.
    return int(std::clamp<std::int64_t>(s, -0x10000, 0x10000));
}

int beam_width(int slope)
{
    // A slanted beam is cut wider along the minor axis: at slope 0x10000 a one-pixel beam measures
    // about 1.41 pixels. The product needs 64 bits before the shift.
    return int((std::int64_t(beam) * 16 * beam_width_table[std::abs(slope) >> 5]) >> 32);
}

void draw_antialiased(int x2, int y2, int c, int dirty)
{
    int x1 = beam_x, y1 = beam_y;
    const int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    if (dx < dy) {
        const int step = y1 <= y2 ? 1 : -1;
        const int slope = beam_slope(x2 - x1, dy);
        const int w = beam_width(slope);
        int row = y1 >> 16;
        const int last = y2 >> 16;
        // Moves the run back so that a wide beam is centred on the vector; a one-pixel beam
        // already starts on a whole pixel.
        if (!beam_is_one)
            x1 -= w / 2;
        for (;;) {
            beam_run(x1, w, c, [&](int column, int colour) { plot(column, row, colour, dirty); });
            if (row == last)
                break;
            row += step;
            x1 += slope;
        }
    } else {
        const int step = x1 <= x2 ? 1 : -1;
        const int slope = beam_slope(y2 - y1, dx);
        const int w = beam_width(slope);
        int column = x1 >> 16;
        const int last = x2 >> 16;
        if (!beam_is_one)
            y1 -= w / 2;
        for (;;) {
            beam_run(y1, w, c, [&](int row, int colour) { plot(column, row, colour, dirty); });
            if (column == last)
                break;
            column += step;
            y1 += slope;
        }
    }
}

void vector_draw_to(int x, int y, int colour, int intensity, int dirty)
{
    int px, py;
    convert(x, y, px, py);
    if (!antialias) {
        px >>= 16;
        py >>= 16;
    } else if (beam_is_one) {
        // Rounds to the nearest whole pixel: 2.5, or 0x28000, becomes 0x30000.
        px = (px + 0x8000) & ~0xffff;
        py = (py + 0x8000) & ~0xffff;
    }
    // Intensity 0 draws nothing but still moves the beam, which is how a list repositions it.
    if (intensity != 0) {
        const int c = level_colour(intensity, colour);
        if (antialias)
            draw_antialiased(px, py, c, dirty);
        else
            draw_plain(px, py, c, dirty);
    }
    beam_x = px;
    beam_y = py;
}

void vector_set_clip(int x1, int y1, int x2, int y2)
{
    // The whole bitmap is set first, so an empty or inverted rectangle leaves drawing limited by
    // the bitmap's edges alone.
    clip_min_x = clip_min_y = 0;
    clip_max_x = vecwidth;
    clip_max_y = vecheight;
    if (x1 >= x2 || y1 >= y2) {
        log_printf("Error in clipping parameters.\n");
        return;
    }
    int ax, ay, bx, by;
    convert(x1, y1, ax, ay);
    convert(x2, y2, bx, by);
    // A flipped orientation can exchange the corners, hence the minimum and maximum of both.
    clip_min_x = std::max(0, std::min(ax, bx) >> 16);
    clip_min_y = std::max(0, std::min(ay, by) >> 16);
    clip_max_x = std::min(vecwidth, std::max(ax, bx) >> 16);
    clip_max_y = std::min(vecheight, std::max(ay, by) >> 16);
}

// Marks the cells of what changed since the previous frame, and flags as
// clean the points of a run of unchanged segments after its first.
void vector_mark_changed()
{
    const int common = std::min(previous_count, current_count);
    vector_point old_clip{}, new_clip{};
    bool clips_equal = true, last_matched = false;
    for (int i = 0; i < common; i++) {
        const vector_point &old = previous_list[i];
        vector_point &now = current_list[i];
        if (old.status == VCLIP || now.status == VCLIP) {
            if (old.status == VCLIP)
                old_clip = old;
            if (now.status == VCLIP)
                new_clip = now;
            // Equal points can look different under different clips, so matching is suspended
            // until the clips in force agree again.
            clips_equal = old_clip.x == new_clip.x && old_clip.y == new_clip.y &&
                          old_clip.arg1 == new_clip.arg1 && old_clip.arg2 == new_clip.arg2;
            if (!clips_equal)
                last_matched = false;
            if (old.status != VCLIP)
                mark_pixels(old);
            continue;
        }
        if (clips_equal && old.x == now.x && old.y == now.y && old.col == now.col &&
            old.intensity == now.intensity) {
            // A segment starts at the point before it, so both points must match for it to be
            // unchanged. With old A, B, C and new X, B, C, B stays dirty because it now starts at
            // X, and C is clean.
            if (last_matched) {
                now.status = VCLEAN;
            } else {
                last_matched = true;
                mark_pixels(old);
            }
        } else {
            last_matched = false;
            mark_pixels(old);
        }
    }
    for (int i = common; i < previous_count; i++)
        if (previous_list[i].status != VCLIP)
            mark_pixels(previous_list[i]);
}

bool add_entry(const vector_point &p)
{
    // Holds the list to MAX_POINTS - 1 entries; further ones are dropped and the frame goes on
    // with what fits.
    if (current_count + 1 > MAX_POINTS - 1) {
        log_printf("*** Warning! Vector list overflow!\n");
        return false;
    }
    current_list[current_count++] = p;
    return true;
}

} // namespace

// These accessors do no bounds check; plot and the erase loop test the coordinates beforehand.
void vector_plot_8(osd_bitmap *bitmap, int x, int y, int pen) { bitmap->line[y][x] = static_cast<unsigned char>(pen); }
void vector_plot_16(osd_bitmap *bitmap, int x, int y, int pen) { bitmap_line<std::uint16_t>(bitmap, y)[x] = static_cast<std::uint16_t>(pen); }
void vector_plot_32(osd_bitmap *bitmap, int x, int y, int pen) { bitmap_line<std::uint32_t>(bitmap, y)[x] = std::uint32_t(pen); }
int vector_read_8(osd_bitmap *bitmap, int x, int y) { return bitmap->line[y][x]; }
int vector_read_16(osd_bitmap *bitmap, int x, int y) { return bitmap_line<std::uint16_t>(bitmap, y)[x]; }
int vector_read_32(osd_bitmap *bitmap, int x, int y) { return int(bitmap_line<std::uint32_t>(bitmap, y)[x]); }

int vector_vh_start()
{
    antialias = options.antialias ? 1 : 0;
    translucency = options.translucency ? 1 : 0;
    flicker = std::clamp(options.flicker, 0, 255);
    beam = std::clamp(options.beam, 0x10000, 0x100000);
    beam_is_one = beam == 0x10000;

    // The intensity table stores indexes as bytes, so 256 colours is the limit.
    colours = std::min(256, int(Machine->drv->total_colors));
    pens = Machine->pens;
    // With no colours nearest_colour would search forever.
    if (colours <= 0 || !pens) {
        log_printf("vector_vh_start: the machine has no colours to draw with\n");
        return 1;
    }
    depth32 = Machine->color_depth == 32;
    if (Machine->color_depth == 8) {
        plot_pixel = vector_plot_8;
        read_pixel = vector_read_8;
    } else if (depth32) {
        plot_pixel = vector_plot_32;
        read_pixel = vector_read_32;
    } else {
        plot_pixel = vector_plot_16;
        read_pixel = vector_read_16;
    }

    pixel_count = 0;
    current_count = previous_count = 0;
    clears_since_update = 0;
    bad_colour_logged = false;

    beam_table_mem = allocate<int>(BEAM_TABLE_ENTRIES);
    intensity_table_mem = allocate<unsigned char>(std::size_t(256) * colours);
    mix_table_mem = allocate<unsigned short>(std::size_t(colours) * colours);
    pen_table_mem = allocate<unsigned short>(PEN_INDEX_ENTRIES);
    pixels = allocate<std::uint32_t>(MAX_PIXELS);
    list_a = allocate<vector_point>(MAX_POINTS);
    list_b = allocate<vector_point>(MAX_POINTS);
    pens_sorted = allocate<std::pair<std::uint32_t, int>>(colours);
    palette = allocate<rgb>(colours);
    if (!beam_table_mem || !intensity_table_mem || !mix_table_mem || !pen_table_mem || !pixels ||
        !list_a || !list_b || !pens_sorted || !palette) {
        // Frees whatever was allocated and leaves current_list null, which turns the list
        // functions and the update into no-ops.
        vector_vh_stop();
        return 1;
    }
    beam_width_table = beam_table_mem.get();
    colour_intensity_table = intensity_table_mem.get();
    colour_mix_table = mix_table_mem.get();
    pen_index_table = pen_table_mem.get();
    previous_list = list_a.get();
    current_list = list_b.get();

    // One over the cosine of the slope's angle, scaled by 1 << 28, which beam_width shifts away
    // again.
    for (int i = 0; i < BEAM_TABLE_ENTRIES; i++)
        beam_width_table[i] = int(268435456.0 / std::cos(std::atan(i / 2048.0)) + 0.5);
    for (int i = 0; i < colours; i++) {
        // Only pens that fit the table are listed in it; a 32-bit pen is
        // found through the sorted list instead.
        if (pens[i] < PEN_INDEX_ENTRIES)
            pen_index_table[pens[i]] = static_cast<unsigned short>(i);
        pens_sorted[i] = {pens[i], i};
        unsigned char r, g, b;
        osd_get_pen(int(pens[i]), &r, &g, &b);
        palette[i] = {r, g, b};
    }
    // Equal pens keep the lowest colour index, as the table above does not.
    std::stable_sort(pens_sorted.get(), pens_sorted.get() + colours,
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    // Four levels share one search: levels 128 to 131 scale a component by 129/256, so 200 becomes
    // 100.
    for (int j = 0; j < 256; j += 4) {
        for (int i = 0; i < colours; i++) {
            const int k = nearest_colour((palette[i].r * (j + 1)) >> 8, (palette[i].g * (j + 1)) >> 8,
                                         (palette[i].b * (j + 1)) >> 8);
            for (int level = j; level < j + 4; level++)
                colour_intensity_table[level * colours + i] = static_cast<unsigned char>(k);
        }
    }
    for (int i = 0; i < colours; i++) {
        for (int k = 0; k <= i; k++) {
            const rgb &a = palette[i], &b = palette[k];
            int r, g, bl;
            // Translucent beams add up, 200 and 100 giving 255, while others keep the brighter
            // component, here 200.
            if (translucency) {
                r = std::min(255, a.r + b.r);
                g = std::min(255, a.g + b.g);
                bl = std::min(255, a.b + b.b);
            } else {
                r = std::max(a.r, b.r);
                g = std::max(a.g, b.g);
                bl = std::max(a.b, b.b);
            }
            const auto n = static_cast<unsigned short>(nearest_colour(r, g, bl));
            colour_mix_table[k * colours + i] = n;
            colour_mix_table[i * colours + k] = n;
        }
    }
    build_gamma_tables();
    return 0;
}

void vector_vh_stop()
{
    beam_table_mem.reset();
    intensity_table_mem.reset();
    mix_table_mem.reset();
    pen_table_mem.reset();
    pixels.reset();
    list_a.reset();
    list_b.reset();
    pens_sorted.reset();
    palette.reset();
    beam_width_table = nullptr;
    colour_intensity_table = nullptr;
    colour_mix_table = nullptr;
    pen_index_table = nullptr;
    current_list = previous_list = nullptr;
    current_count = previous_count = 0;
    pixel_count = 0;
}

void vector_set_shift(int shift)
{
    // The scale 2^(44 - shift) must fit 32 bits.
    if (shift < 14 || shift > 31) {
        log_printf("vector_set_shift: shift %d outside 14-31, keeping %d\n", shift, vector_shift);
        return;
    }
    vector_shift = shift;
}

void vector_set_intensity(float intensity) { intensity_correction = intensity; }
float vector_get_intensity() { return intensity_correction; }

void vector_set_gamma(float gamma)
{
    vector_gamma = gamma;
    build_gamma_tables();
}

float vector_get_gamma() { return vector_gamma; }

void vector_clear_list()
{
    if (!current_list)
        return;
    // Just the first clear after an update swaps the lists. A second clear before the next update
    // discards the unfinished list and keeps the previous one, whose pixels are still in the
    // bitmap.
    if (clears_since_update == 0) {
        std::swap(current_list, previous_list);
        previous_count = current_count;
    }
    current_count = 0;
    clears_since_update++;
}

void vector_add_point(int x, int y, int color, int intensity)
{
    if (!current_list)
        return;
    int i = int(intensity * intensity_correction);
    if (i > 255)
        i = 255;
    if (flicker && i > 0) {
        const int r = std::rand() & 0xff;
        // Flicker shifts the level by up to about half: at the full setting of 255, a level of 200
        // lands between 101 and 255 after clamping.
        i += ((128 - r) * i * flicker) >> 16;
        i = std::clamp(i, 0, 255);
    }
    if (i < 0)
        i = 0;
    // The drawing looks the colour up in tables of the machine's colours: a
    // colour past them keeps the point's move and draws nothing.
    if (color < 0 || color >= colours) {
        if (!bad_colour_logged)
            log_printf("vector_add_point: colour %d is not one of the %d colours; the point only moves the beam\n",
                       color, colours);
        bad_colour_logged = true;
        color = 0;
        i = 0;
    }
    add_entry({x, y, color, i, 0, 0, VDIRTY});
}

void vector_add_clip(int x1, int y1, int x2, int y2)
{
    if (!current_list)
        return;
    // The second corner goes where points keep their pixel range, so VCLIP entries must not reach
    // mark_pixels.
    add_entry({x1, y1, 0, 0, x2, y2, VCLIP});
}

void vector_vh_update(osd_bitmap *bitmap, int full_refresh)
{
    if (!current_list || !bitmap)
        return;
    if (full_refresh) {
        const gfx_element *font = Machine->ui_font;
        fillbitmap(bitmap, (font && font->colortable) ? font->colortable[0] : pens[0], nullptr);
    }
    vecbitmap = bitmap;
    vecwidth = bitmap->width;
    vecheight = bitmap->height;
    const int s = 1 << (44 - vector_shift);
    const rectangle &va = Machine->visible_area;
    xscale = s / std::max(1, va.max_x - va.min_x);
    yscale = s / std::max(1, va.max_y - va.min_y);
    // With swapped axes x runs along the bitmap's height, so it takes that size.
    if (Machine->orientation & ORIENTATION_SWAP_XY) {
        xscale *= vecheight;
        yscale *= vecwidth;
    } else {
        xscale *= vecwidth;
        yscale *= vecheight;
    }
    clip_min_x = clip_min_y = 0;
    clip_max_x = vecwidth;
    clip_max_y = vecheight;
    clears_since_update = 0;

    // Must come before the erase, since the old entries point into the pixel list that is emptied
    // there.
    vector_mark_changed();

    // The pixels were drawn into the last frame's bitmap, which may have been
    // larger: those past this one's edges are not on it.
    for (int i = pixel_count - 1; i >= 0; i--) {
        const int x = int(pixels[i] >> 16), y = int(pixels[i] & 0xffff);
        if (x < vecwidth && y < vecheight)
            plot_pixel(bitmap, x, y, int(pens[0]));
    }
    pixel_count = 0;

    for (int i = 0; i < current_count; i++) {
        vector_point &p = current_list[i];
        if (p.status == VCLIP) {
            vector_set_clip(p.x, p.y, p.arg1, p.arg2);
        } else {
            // The two counts bracket the pixels of this vector, and a later update uses them to
            // mark its cells if it changed. A mere move leaves an empty range.
            p.arg1 = pixel_count;
            vector_draw_to(p.x, p.y, p.col, gamma_table[p.intensity & 0xff], p.status);
            p.arg2 = pixel_count;
        }
    }
}

int vector_list_count() { return current_count; }
// The list stays owned here and changes roles at the next clear; the pointer is null before a
// start and after a stop.
const vector_point *vector_list_points() { return current_list; }
