// Artwork backdrops and overlays (see artwork.h). Every artwork bitmap has
// the stored size of the screen bitmap, so the per-frame combination walks
// all of them in step, line by line.
#include "artwork.h"

#include "common.h"
#include "osd_options.h"
#include "osd_file.h"
#include "osd_log.h"
#include "osd_video.h"
#include "drawgfx.h"
#include "palette.h"
#include "png.h"
#include "xobu.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

osd_bitmap *artwork_bitmap = nullptr;
artwork_info *artwork_backdrop = nullptr;
artwork_info *artwork_overlay = nullptr;

namespace {

constexpr int colours_15bit = 32768;

int screen_depth() { return Machine->color_depth; }

bool modifies_palette() { return Machine->drv->video_attributes & VIDEO_MODIFIES_PALETTE; }

// Packs 8-bit components as 5-5-5 bits, red highest, by dropping the low three bits of each. For
// example (255, 128, 0) gives 0x7C00 | 0x200 = 0x7E00, and white gives 0x7FFF.
int index15(int r, int g, int b) { return (r & 0xF8) << 7 | (g & 0xF8) << 2 | (b >> 3); }

// The 15-bit palette: entry (r, g, b) holds each 5-bit component widened.
const std::uint8_t *palette15()
{
    static const auto table = [] {
        std::vector<std::uint8_t> t(3 * colours_15bit);
        for (int i = 0; i < colours_15bit; i++)
            for (int c = 0; c < 3; c++) {
                const int v = i >> (10 - 5 * c) & 31;
                // Copying the top three bits into the low three stretches 0-31 over the full
                // 0-255: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
                t[3 * i + c] = std::uint8_t(v << 3 | v >> 2);
            }
        return t;
    }();
    return table.data();
}

// The weights add up to 1000, so white stays 255 and the result fits a byte; pure red gives 222 *
// 255 / 1000 = 56 and pure green 180.
int brightness_of(int r, int g, int b) { return (222 * r + 707 * g + 71 * b) / 1000; }

// Pixel access in stored coordinates at 8 or 16 bits.
std::uint32_t get(const osd_bitmap *b, int x, int y)
{
    return b->depth == 8 ? b->line[y][x] : bitmap_line<std::uint16_t>(b, y)[x];
}
void put(osd_bitmap *b, int x, int y, std::uint32_t v)
{
    if (b->depth == 8)
        b->line[y][x] = std::uint8_t(v);
    else
        bitmap_line<std::uint16_t>(b, y)[x] = std::uint16_t(v);
}
void fill(osd_bitmap *b, std::uint32_t v)
{
    for (int y = 0; y < b->height; y++)
        for (int x = 0; x < b->width; x++)
            put(b, x, y, v);
}

// Game coordinates to the stored coordinates of a bitmap in the machine's
// orientation; false outside the bitmap.
bool stored(const osd_bitmap *b, int &x, int &y)
{
    // The swap has to come first: the flips mirror against the stored width and height, which
    // belong to the axes after swapping. On a stored 224 x 256 bitmap with SWAP_XY and FLIP_X,
    // game (10, 20) becomes (20, 10) and then (203, 10).
    const int o = Machine->orientation;
    if (o & ORIENTATION_SWAP_XY)
        std::swap(x, y);
    if (o & ORIENTATION_FLIP_X)
        x = b->width - 1 - x;
    if (o & ORIENTATION_FLIP_Y)
        y = b->height - 1 - y;
    return x >= 0 && y >= 0 && x < b->width && y < b->height;
}

// Takes partly built artworks too: new_info clears the structure first, so members not yet
// allocated are null and are skipped or ignored by free.
void free_info(artwork_info *a)
{
    if (!a)
        return;
    for (osd_bitmap *b : {a->artwork, a->artwork1, a->alpha, a->orig_artwork})
        if (b)
            osd_free_bitmap(b);
    std::free(a->orig_palette);
    std::free(a->transparency);
    std::free(a->brightness);
    std::free(a->pixel_table);
    std::free(a->shade_table);
    delete a;
}

// A new artwork of that game-orientation size, bitmaps and tables cleared;
// null (logged) when memory runs out.
artwork_info *new_info(int width, int height)
{
    auto *a = new artwork_info{};
    a->artwork = bitmap_alloc(width, height);
    a->artwork1 = bitmap_alloc(width, height);
    a->alpha = bitmap_alloc(width, height);
    a->orig_artwork = bitmap_alloc(width, height);
    if (!a->artwork || !a->artwork1 || !a->alpha || !a->orig_artwork) {
        log_printf("Not enough memory for artwork!\n");
        free_info(a);
        return nullptr;
    }
    a->brightness = static_cast<std::uint8_t *>(std::calloc(65536, 1));
    a->shade_table = static_cast<std::uint8_t *>(std::calloc(65536, 1));
    // Two 32-bit entries for each stored pixel, which overlay_remap_16 fills and draw_overlay_16
    // reads: the packed alpha and colour, then the largest component.
    a->pixel_table = static_cast<std::uint32_t *>(
        std::calloc(std::size_t(a->artwork->width) * a->artwork->height * 2, sizeof(std::uint32_t)));
    if (!a->brightness || !a->shade_table || !a->pixel_table) {
        log_printf("Not enough memory.\n");
        free_info(a);
        return nullptr;
    }
    return a;
}

// The game pen of each artwork colour (0 past the game's colours).
std::vector<std::uint32_t> colour_pens(const artwork_info *a)
{
    // At least one element even for an artwork without colours, because callers clamp indices to
    // size() - 1.
    std::vector<std::uint32_t> pens(std::size_t(std::max(a->num_pens_used, 1)), 0);
    const unsigned total = Machine->drv->total_colors;
    for (int i = 0; i < a->num_pens_used; i++)
        if (Machine->pens && unsigned(a->start_pen + i) < total)
            pens[std::size_t(i)] = Machine->pens[a->start_pen + i];
    return pens;
}

// Translates from orig_artwork into artwork and leaves the indices untouched, so it can run again
// after each palette change. Indices past the last colour take the last colour's pen.
void plain_remap(artwork_info *a)
{
    const std::vector<std::uint32_t> pens = colour_pens(a);
    const std::uint32_t last = std::uint32_t(pens.size() - 1);
    for (int y = 0; y < a->orig_artwork->height; y++)
        for (int x = 0; x < a->orig_artwork->width; x++)
            put(a->artwork, x, y, pens[std::min(get(a->orig_artwork, x, y), last)]);
}

// The table is indexed by pen, as the drawing loops look up screen pixels, not game colours.
// Entries of pens outside the game's palette keep their old value, zero at first. Without pens
// there is nothing to read, so the table is left alone.
void rebuild_brightness(artwork_info *a)
{
    if (!Machine->pens)
        return;
    const unsigned limit = std::min(Machine->drv->total_colors, screen_depth() == 8 ? 256u : 32768u);
    for (unsigned i = 0; i < limit; i++) {
        const std::uint32_t pen = Machine->pens[i];
        unsigned char r, g, b;
        osd_get_pen(int(pen), &r, &g, &b);
        a->brightness[pen & 0xFFFF] = std::uint8_t(brightness_of(r, g, b));
    }
}

// Red, green and blue (0-1) of a hue (0-360), saturation and value by the
// six-sector rule.
void hsv_to_rgb(double h, double s, double v, double &r, double &g, double &b)
{
    if (s == 0) {
        r = g = b = v;
        return;
    }
    h /= 60;
    int sector = int(h);
    // f is the position within the sector; one component stays at v, one at p, and the third falls
    // as q or rises as t. Hue 30 with s = v = 1 gives sector 0, f = 0.5 and t = 0.5, so the colour
    // (1, 0.5, 0).
    const double f = h - sector, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // The remainder folds a hue of 360, sector 6, back onto red.
    switch (sector % 6) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
}

void rgb_to_hsv(double r, double g, double b, double &h, double &s, double &v)
{
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
    v = mx;
    // Greys, black among them, have no hue, and returning here avoids dividing by a zero delta or
    // mx.
    if (delta == 0) {
        h = s = 0;
        return;
    }
    s = delta / mx;
    if (r == mx)
        h = (g - b) / delta;
    else if (g == mx)
        h = (b - r) / delta + 2;
    else
        h = (r - g) / delta + 4;
    h *= 60;
    if (h < 0)
        h += 360;
}

// Overlays are mostly runs of one colour and opacity, so each pixel that
// repeats the one before reuses its conversion.
void overlay_remap_16(artwork_info *a)
{
    const std::vector<std::uint32_t> pens = colour_pens(a);
    const std::uint32_t last = std::uint32_t(pens.size() - 1);
    const int w = a->orig_artwork->width;
    std::uint32_t seen_pen = 0, seen_alpha = 0, entry0 = 0, entry1 = 0, art = 0, art1 = 0;
    bool have = false;
    for (int y = 0; y < a->orig_artwork->height; y++)
        for (int x = 0; x < w; x++) {
            const std::uint32_t pen = pens[std::min(get(a->orig_artwork, x, y), last)];
            const std::uint32_t alpha = std::min<std::uint32_t>(get(a->alpha, x, y), 255);
            // have forces the first pixel through the conversion, since the zeros in seen_pen and
            // seen_alpha could match a real pixel.
            if (!have || pen != seen_pen || alpha != seen_alpha) {
                unsigned char r, g, b;
                osd_get_pen(int(pen), &r, &g, &b);
                const int value = std::max({r, g, b});
                // The top byte holds the overlay's own light, its largest component scaled by
                // opacity. For (200, 100, 50) at opacity 128 that is 200 * 128 / 255 = 100, with
                // the unscaled colour in the low 24 bits.
                entry0 = std::uint32_t(value * int(alpha) / 255) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
                entry1 = std::uint32_t(value);
                double h, s, v, rr, gg, bb;
                rgb_to_hsv(r / 255.0, g / 255.0, b / 255.0, h, s, v);
                // art is the colour where the game shows nothing: same hue and saturation, with
                // the value lowered to the same 100 of 255 as the top byte. The first division is
                // an integer one so both round alike.
                hsv_to_rgb(h, s, int(alpha) * value / 255 / 255.0, rr, gg, bb);
                // pens is looked up with a 15-bit colour index, which relies on the overlay's
                // palette being palette15 in order from start_pen.
                art = pens[std::min<std::uint32_t>(std::uint32_t(index15(int(rr * 255), int(gg * 255), int(bb * 255))), last)];
                hsv_to_rgb(h, s, 1.0, rr, gg, bb);
                art1 = pens[std::min<std::uint32_t>(std::uint32_t(index15(int(rr * 255), int(gg * 255), int(bb * 255))), last)];
                seen_pen = pen;
                seen_alpha = alpha;
                have = true;
            }
            std::uint32_t *entry = a->pixel_table + 2 * (std::size_t(y) * w + x);
            entry[0] = entry0;
            entry[1] = entry1;
            put(a->artwork, x, y, art);
            put(a->artwork1, x, y, art1);
        }
}

void backdrop_remap(artwork_info *a)
{
    plain_remap(a);
    rebuild_brightness(a);
}

// The brightness table serves the 8-bit vector draw too, so it is rebuilt
// at both depths.
void overlay_remap(artwork_info *a)
{
    if (screen_depth() == 8)
        plain_remap(a);
    else
        overlay_remap_16(a);
    rebuild_brightness(a);
}

// Sets the artwork's colours as game colours from start_pen on.
void set_colours(artwork_info *a)
{
    for (int i = 0; i < a->num_pens_used; i++)
        palette_change_color(a->start_pen + i, a->orig_palette[3 * i], a->orig_palette[3 * i + 1],
                             a->orig_palette[3 * i + 2]);
    palette_recalc();
}

bool depth_supported()
{
    if (screen_depth() == 8 || screen_depth() == 16)
        return true;
    log_printf("Artwork needs an 8- or 16-bit screen, not %i bits\n", screen_depth());
    return false;
}

// A picture as loaded: pixels as colour indices, optional opacities, and
// the palette the indices refer to.
struct picture {
    // Owns its bitmaps and malloc'd tables until release, or until a caller takes a pointer and
    // sets the member to null. release also resets the counts, so a second call does nothing.
    osd_bitmap *pixels = nullptr, *alpha = nullptr;
    std::uint8_t *palette = nullptr, *trans = nullptr;
    int num_palette = 0, num_trans = 0;
    void release()
    {
        if (pixels)
            osd_free_bitmap(pixels);
        if (alpha)
            osd_free_bitmap(alpha);
        std::free(palette);
        std::free(trans);
        *this = picture{};
    }
};

bool ends_in_png(const std::string &name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char &c : tail)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

FakeFileHandle *open_picture(const char *filename)
{
    std::string name = filename;
    if (!ends_in_png(name))
        name += ".png";
    FakeFileHandle *f = osd_fopen(Machine->gamedrv->name, name.c_str(), file_type_artwork, 0);
    if (!f)
        log_printf("Unable to open PNG %s\n", name.c_str());
    return f;
}

// On failure pic holds nothing to free. An 8-bit screen keeps the picture's own palette and
// indices; a 16-bit one turns each pixel into a 5-5-5 index into palette15 and keeps opacities in
// a second bitmap.
bool artwork_load_png(const char *filename, picture &pic)
{
    FakeFileHandle *f = open_picture(filename);
    if (!f)
        return false;
    png_info p;
    const int read = png_read_file(f, &p);
    osd_fclose(f);
    if (!read)
        return false;
    const int depth = screen_depth();
    const char *refusal = nullptr;
    char line[64];
    if (p.bit_depth > 8) {
        std::snprintf(line, sizeof line, "Unsupported bit depth %i (8 bit max.)\n", p.bit_depth);
        refusal = line;
    } else if (depth == 8 && p.color_type != 3) {
        refusal = "Use 8bit artwork for 8bpp modes. Artwork disabled.\n";
    } else if (p.color_type != 2 && p.color_type != 3 && p.color_type != 6) {
        std::snprintf(line, sizeof line, "Unsupported color type %i \n", p.color_type);
        refusal = line;
    }
    if (refusal) {
        log_printf("%s", refusal);
        png_release(&p);
        return false;
    }
    const int w = int(p.width), h = int(p.height);
    bool ok = true;
    // Expansion comes first so that an index takes a whole byte, since the loops below read one
    // index per byte.
    if (p.color_type == 3)
        ok = png_expand_depth(&p);
    if (ok && p.color_type == 3)
        png_delete_unused_colors(&p);
    if (ok) {
        pic.pixels = osd_alloc_bitmap(w, h, depth);
        // Opacities are kept only at 16 bits, and only when the picture has some: colour type 6
        // carries them in each pixel, type 3 in its transparency list. Otherwise pic.alpha stays
        // null and artwork_load leaves the artwork's alpha bitmap as allocated.
        const bool with_alpha = depth == 16 && (p.color_type == 6 || (p.color_type == 3 && p.num_trans));
        if (with_alpha)
            pic.alpha = osd_alloc_bitmap(w, h, depth);
        ok = pic.pixels && (!with_alpha || pic.alpha);
    }
    if (!ok) {
        log_printf("Unable to allocate memory for artwork\n");
        png_release(&p);
        pic.release();
        return false;
    }
    if (p.color_type == 3 && depth == 8) {
        for (int y = 0; y < h; y++)
            std::memcpy(pic.pixels->line[y], p.image + std::size_t(y) * w, std::size_t(w));
        pic.palette = p.palette;
        pic.trans = p.trans;
        pic.num_palette = int(p.num_palette);
        pic.num_trans = int(p.num_trans);
        // pic owns both tables now; clearing p's pointers keeps png_release from freeing them.
        p.palette = p.trans = nullptr;
    } else {
        const int samples = p.color_type == 3 ? 1 : p.color_type == 2 ? 3 : 4;
        for (int y = 0; y < h; y++) {
            const std::uint8_t *in = p.image + std::size_t(y) * p.rowbytes;
            for (int x = 0; x < w; x++, in += samples) {
                // An index past the palette's end is held to the last colour. With an empty
                // palette rgb must not be read, so the next line stores index 0 instead.
                const std::uint8_t *rgb = samples == 1 ? p.palette + 3 * std::min<unsigned>(in[0], p.num_palette ? p.num_palette - 1 : 0) : in;
                put(pic.pixels, x, y, std::uint32_t(p.num_palette || samples > 1 ? index15(rgb[0], rgb[1], rgb[2]) : 0));
                // Opacity is the fourth byte for RGBA; for an index it comes from the transparency
                // list, and indices past that list are opaque, 255.
                if (pic.alpha)
                    put(pic.alpha, x, y, samples == 4 ? in[3] : in[0] < p.num_trans ? p.trans[in[0]] : 255);
            }
        }
        pic.palette = static_cast<std::uint8_t *>(std::malloc(3 * colours_15bit));
        if (!pic.palette) {
            log_printf("Unable to allocate memory for artwork\n");
            png_release(&p);
            pic.release();
            return false;
        }
        std::memcpy(pic.palette, palette15(), 3 * colours_15bit);
        pic.num_palette = colours_15bit;
    }
    png_release(&p);
    return true;
}

void release_all()
{
    artwork_kill();
}

// Allocates the combined bitmap at the screen size when it is missing;
// false (everything released) when memory runs out.
bool ensure_artwork_bitmap()
{
    if (!artwork_bitmap)
        artwork_bitmap = bitmap_alloc(Machine->drv->screen_width, Machine->drv->screen_height);
    if (artwork_bitmap)
        return true;
    // artwork_kill also frees the artwork being loaded and nulls its global, so callers must stop
    // using their pointer after false.
    release_all();
    log_printf("Not enough memory for artwork!\n");
    return false;
}

} // namespace

// ---------------------------------------------------------------- loading

void artwork_load(const char *filename, int start_pen, int max_pens, int width, int height, artwork_info **result)
{
    *result = nullptr;
    if (!options.use_artwork || !depth_supported())
        return;
    picture pic;
    if (!artwork_load_png(filename, pic))
        return;
    artwork_info *a = new_info(width, height);
    if (!a) {
        pic.release();
        return;
    }
    a->start_pen = start_pen;
    a->num_pens_used = pic.num_palette;
    a->num_pens_trans = pic.num_trans;
    a->orig_palette = pic.palette;
    a->transparency = pic.trans;
    // a owns both tables from here on, and pic.release() must free only the bitmaps.
    pic.palette = pic.trans = nullptr;
    // At 16 bits num_pens_used is always 32768, whatever the picture uses, so a smaller max_pens
    // refuses it.
    if (a->num_pens_used > max_pens) {
        log_printf("Too many colors in artwork.\n");
        log_printf("Colors found: %d\tMax Allowed: %d\n", a->num_pens_used, max_pens);
        free_info(a);
        pic.release();
        return;
    }
    // 16.16 steps through the picture in game coordinates.
    const bool swap = Machine->orientation & ORIENTATION_SWAP_XY;
    const std::int64_t pw = swap ? pic.pixels->height : pic.pixels->width;
    const std::int64_t ph = swap ? pic.pixels->width : pic.pixels->height;
    // A 640-pixel-wide picture for a 320-pixel-wide screen steps 640 * 65536 / 320 = 131072, two
    // source pixels per output pixel. The product is taken in 64 bits because sizes of 32768 and
    // up would overflow 32.
    const std::int32_t incx = std::int32_t(pw * 65536 / width), incy = std::int32_t(ph * 65536 / height);
    copyrozbitmap(a->orig_artwork, pic.pixels, 0, 0, incx, 0, 0, incy, 0, nullptr, TRANSPARENCY_NONE, 0, 0);
    if (pic.alpha)
        copyrozbitmap(a->alpha, pic.alpha, 0, 0, incx, 0, 0, incy, 0, nullptr, TRANSPARENCY_NONE, 0, 0);
    pic.release();
    // The colours must be set before the remap, which reads the pens they produce.
    if (modifies_palette()) {
        set_colours(a);
        plain_remap(a);
    }
    *result = a;
}

void artwork_load_size(artwork_info **result, const char *filename, int start_pen, int max_pens, int width,
                       int height)
{
    artwork_load(filename, start_pen, max_pens, width, height, result);
}

void artwork_load_screen(artwork_info **result, const char *filename, int start_pen, int max_pens)
{
    artwork_load(filename, start_pen, max_pens, Machine->drv->screen_width, Machine->drv->screen_height, result);
}

void backdrop_load(const char *filename, int start_pen, int max_pens)
{
    free_info(artwork_backdrop);
    artwork_backdrop = nullptr;
    artwork_load_screen(&artwork_backdrop, filename, start_pen, max_pens);
    // The tests run in this order because ensure_artwork_bitmap may release the backdrop. Before
    // the pens exist the remap is left to artwork_remap.
    if (artwork_backdrop && ensure_artwork_bitmap() && Machine->pens)
        backdrop_remap(artwork_backdrop);
}

void overlay_load(const char *filename, int start_pen, int max_pens)
{
    free_info(artwork_overlay);
    artwork_overlay = nullptr;
    artwork_load_screen(&artwork_overlay, filename, start_pen, max_pens);
    if (artwork_overlay && ensure_artwork_bitmap() && Machine->pens)
        overlay_remap(artwork_overlay);
}

// Fills result with width, height and the four screen values and returns 1; on 0 result is left
// unchanged. No artwork is created, so it needs neither use_artwork nor a supported depth.
int artwork_get_screen_location(const char *filename, int result[6])
{
    FakeFileHandle *f = open_picture(filename);
    if (!f)
        return 0;
    png_info p{};
    const int found = png_read_info(f, &p);
    osd_fclose(f);
    if (!found)
        return 0;
    result[0] = int(p.width);
    result[1] = int(p.height);
    for (int i = 0; i < 4; i++)
        result[2 + i] = p.screen[i];
    return 1;
}

// ---------------------------------------------------------------- overlays from shapes

namespace {

// The overlay being built from shapes: colour lookup and the merge.
struct overlay_builder {
    artwork_info *a;
    int max_colours;
    std::uint32_t empty_index, empty_opacity;
    bool eight;
    // Set when the palette is full, which makes overlay_create drop the whole overlay instead of
    // showing part of it.
    bool overflow = false;

    // The colour's index (8 bits: found or appended), or -1 on overflow.
    int index_of(int r, int g, int b, int opacity)
    {
        // At 16 bits each colour has a fixed index and its opacity lives in the alpha bitmap, so
        // this path never overflows.
        if (!eight)
            return index15(r, g, b);
        for (int i = 0; i < a->num_pens_used; i++) {
            const std::uint8_t *c = a->orig_palette + 3 * i;
            // A translucent colour matches only an entry of equal opacity, so one colour can
            // occupy several entries. An opacity of 255 accepts any entry of that colour.
            if (c[0] == r && c[1] == g && c[2] == b && (opacity >= 255 || a->transparency[i] == opacity))
                return i;
        }
        if (a->num_pens_used >= max_colours) {
            log_printf("Too many colors in overlay.\n");
            log_printf("Colors found: %d\tMax Allowed: %d\n", a->num_pens_used + 1, max_colours);
            overflow = true;
            return -1;
        }
        const int i = a->num_pens_used++;
        a->orig_palette[3 * i] = std::uint8_t(r);
        a->orig_palette[3 * i + 1] = std::uint8_t(g);
        a->orig_palette[3 * i + 2] = std::uint8_t(b);
        a->transparency[i] = std::uint8_t(std::min(opacity, 255));
        if (opacity < 255)
            a->num_pens_trans++;
        return i;
    }

    // Stacks a shape pixel (colour index, opacity) on the overlay at game (x, y).
    bool merge(int x, int y, std::uint32_t index, int opacity)
    {
        // Pixels outside the bitmap count as merged, so shapes may overlap the edges without
        // ending the overlay.
        if (!stored(a->orig_artwork, x, y))
            return true;
        const std::uint8_t *e = a->orig_palette + 3 * get(a->orig_artwork, x, y);
        const std::uint8_t *s = a->orig_palette + 3 * index;
        int d[3];
        // Colours combine like filters: what each takes away from white is added up. When a sum
        // passes 255 the three are scaled so the largest becomes 248. Red over green gives (255,
        // 255, 510), scaled to (124, 124, 248), so the result is (131, 131, 7); a colour over
        // white stays itself.
        for (int c = 0; c < 3; c++)
            d[c] = (255 - e[c]) + (255 - s[c]);
        const int largest = std::max({d[0], d[1], d[2]});
        if (largest > 255)
            for (int &v : d)
                v = v * 248 / largest;
        // Opacities add up and stop at 255: two layers of 24 give 48.
        const int sum = std::min(255, int(get(a->alpha, x, y)) + opacity);
        const int merged = index_of(255 - d[0], 255 - d[1], 255 - d[2], sum);
        if (merged < 0)
            return false;
        put(a->orig_artwork, x, y, std::uint32_t(merged));
        put(a->alpha, x, y, std::uint32_t(sum));
        return true;
    }

    // Unlike merge, the earlier colour and opacity are discarded, and no new colour is needed, so
    // it cannot fail.
    void replace(int x, int y, std::uint32_t index, int opacity)
    {
        if (!stored(a->orig_artwork, x, y))
            return;
        put(a->orig_artwork, x, y, index);
        put(a->alpha, x, y, std::uint32_t(opacity));
    }
};

// The disc of radius r in a 2r x 2r square: one flag per pixel, rows of 2r.
std::vector<std::uint8_t> disc(int r)
{
    const int size = 2 * r;
    std::vector<std::uint8_t> mask(std::size_t(size) * size, 0);
    auto row = [&](int y, int x0, int count) {
        for (int x = x0; x < x0 + count; x++)
            if (y >= 0 && y < size && x >= 0 && x < size)
                mask[std::size_t(y) * size + x] = 1;
    };
    // Midpoint circle walk over one octave, where wide is 2x, narrow is 2y and the sign of d tells
    // whether x must shrink. Each step fills four mirrored rows. For r = 2 the rows come out as 2,
    // 4, 4 and 2 pixels, a 4 x 4 square without its corners.
    int x = r, y = 0, d = 1 - r, wide = 2 * r, narrow = 0;
    while (y < x) {
        y += 1;
        narrow += 2;
        if (d < 0) {
            d += narrow + 1;
        } else {
            x -= 1;
            wide -= 2;
            d += narrow - wide + 1;
        }
        row(r - x, r - y, narrow);
        row(r + x - 1, r - y, narrow);
        row(r - y, r - x, wide);
        row(r + y - 1, r - x, wide);
    }
    return mask;
}

// The 8-bit vector overlay's shades: the pens left after the overlay's
// colours are shared among the translucent colours, each getting shades
// from black to its full value; shade_table[colour x 256 + v] is the pen
// of the shade whose brightness is nearest v (opaque colours: their own pen).
void make_shades(artwork_info *a, int max_pens)
{
    const std::vector<std::uint32_t> own = colour_pens(a);
    // Every entry first gets the colour's own pen, which stays for opaque colours and for
    // translucent ones that get no shade.
    for (int c = 0; c < 256; c++)
        for (int v = 0; v < 256; v++)
            a->shade_table[c * 256 + v] = std::uint8_t(own[std::min<std::size_t>(std::size_t(c), own.size() - 1)]);
    const int left = max_pens - a->num_pens_used;
    int *shares = left > 0 && a->num_pens_trans ? overlay_shade_shares(a, left) : nullptr;
    if (!shares)
        return;
    // New pens follow the overlay's own colours and never reach start_pen + max_pens, even if the
    // shares add up to more.
    int next = a->start_pen + a->num_pens_used;
    const int end = a->start_pen + max_pens;
    for (int c = 0; c < a->num_pens_trans; c++) {
        const std::uint8_t *rgb = a->orig_palette + 3 * c;
        std::vector<std::pair<int, int>> shades;   // brightness, game colour
        for (int j = 1; j <= shares[c] && next < end; j++, next++) {
            const int r = rgb[0] * j / shares[c], g = rgb[1] * j / shares[c], b = rgb[2] * j / shares[c];
            palette_change_color(next, std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
            shades.push_back({brightness_of(r, g, b), next});
        }
        if (shades.empty())
            continue;
        // Brightness 0 is skipped because draw_overlay_8 shows the artwork itself there.
        for (int v = 1; v < 256; v++) {
            auto best = std::min_element(shades.begin(), shades.end(), [v](const auto &l, const auto &r) {
                return std::abs(l.first - v) < std::abs(r.first - v);
            });
            const unsigned colour = unsigned(best->second);
            a->shade_table[c * 256 + v] =
                std::uint8_t(Machine->pens && colour < Machine->drv->total_colors ? Machine->pens[colour] : 0);
        }
    }
    std::free(shares);
    palette_recalc();
}

} // namespace

void overlay_create(const artwork_element *elements, int start_pen, int max_pens)
{
    free_info(artwork_overlay);
    artwork_overlay = nullptr;
    if (!options.use_artwork || !depth_supported())
        return;
    artwork_info *a = new_info(Machine->drv->screen_width, Machine->drv->screen_height);
    if (!a)
        return;
    // Published before the next allocation, so a failure that calls release_all frees a as well.
    artwork_overlay = a;
    if (!ensure_artwork_bitmap())
        return;
    a->start_pen = start_pen;
    const bool eight = screen_depth() == 8;
    overlay_builder o{a, std::min(256, max_pens), eight ? 0u : 0x7FFFu, eight ? 255u : 0xFFFFu, eight};
    if (eight) {
        a->orig_palette = static_cast<std::uint8_t *>(std::calloc(256, 3));
        a->transparency = static_cast<std::uint8_t *>(std::calloc(256, 1));
        if (!a->orig_palette || !a->transparency) {
            log_printf("Not enough memory.\n");
            release_all();
            return;
        }
        a->orig_palette[0] = a->orig_palette[1] = a->orig_palette[2] = 255;   // white, opacity 0
        // The cleared orig_artwork already points at this index 0, so the overlay starts out white
        // with no opacity.
        a->num_pens_used = 1;
        a->num_pens_trans = 1;
    } else {
        a->orig_palette = static_cast<std::uint8_t *>(std::malloc(3 * colours_15bit));
        if (!a->orig_palette) {
            log_printf("Not enough memory.\n");
            release_all();
            return;
        }
        std::memcpy(a->orig_palette, palette15(), 3 * colours_15bit);
        a->num_pens_used = colours_15bit;
        // Index 0 is black in this palette, so the bitmap has to be filled with white, the neutral
        // colour for merge.
        fill(a->orig_artwork, 0x7FFF);
    }

    for (const artwork_element *e = elements; e && e->min_x >= 0; e++) {
        // An alpha of 0xFFFF stands for opacity 24; other values are capped at 255.
        const int opacity = e->alpha == 0xFFFF ? 24 : std::min<int>(e->alpha, 255);
        const int index = o.index_of(e->red, e->green, e->blue, opacity);
        if (index < 0)
            break;
        bool ok = true;
        // For circles min_x and min_y are the centre, max_x is the radius and max_y the marker.
        // Centre 100 with radius 2 covers columns 98 to 101.
        if (e->max_y == ARTWORK_CIRCLE || e->max_y == ARTWORK_REMOVE_CIRCLE) {
            const int r = e->max_x;
            if (r <= 0) {
                log_printf("Overlay circle of radius %d skipped\n", r);
                continue;
            }
            const std::vector<std::uint8_t> mask = disc(r);
            for (int y = 0; ok && y < 2 * r; y++)
                for (int x = 0; ok && x < 2 * r; x++) {
                    if (!mask[std::size_t(y) * 2 * r + x])
                        continue;
                    const int gx = e->min_x - r + x, gy = e->min_y - r + y;
                    if (e->max_y == ARTWORK_CIRCLE)
                        ok = o.merge(gx, gy, std::uint32_t(index), opacity);
                    else
                        o.replace(gx, gy, std::uint32_t(index), opacity);
                }
        } else {
            if (e->max_x < e->min_x || e->max_y < e->min_y) {
                log_printf("Overlay rectangle %d-%d x %d-%d skipped\n", e->min_x, e->max_x, e->min_y, e->max_y);
                continue;
            }
            for (int y = e->min_y; ok && y <= e->max_y; y++)
                for (int x = e->min_x; ok && x <= e->max_x; x++)
                    ok = o.merge(x, y, std::uint32_t(index), opacity);
        }
        if (!ok)
            break;
    }
    // Only overflow ends the loop early, and then nothing of the overlay is kept.
    if (o.overflow) {
        release_all();
        return;
    }
    if (modifies_palette())
        set_colours(a);
    if (Machine->pens) {
        plain_remap(a);
        overlay_remap(a);
    }
    if (eight && (Machine->drv->video_attributes & VIDEO_TYPE_VECTOR))
        make_shades(a, max_pens);
}

void overlay_scale_elements(artwork_element *elements, int width, int height)
{
    if (!elements || elements[0].min_x < 0)
        return;
    // The first element spans the whole design area from 0, so its max + 1 is the design size.
    const std::int64_t design_w = std::int64_t(elements[0].max_x) + 1, design_h = std::int64_t(elements[0].max_y) + 1;
    if (design_w <= 0 || design_h <= 0) {
        log_printf("Overlay design size %lld x %lld skipped\n", static_cast<long long>(design_w),
                   static_cast<long long>(design_h));
        return;
    }
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(width, height);
    // These are 16.16 factors: a 224-wide design on a 448-wide screen gives 448 * 65536 / 224 =
    // 131072, and x = 100 becomes 200. The array is changed in place.
    const std::int64_t fx = std::int64_t(width) * 65536 / design_w, fy = std::int64_t(height) * 65536 / design_h;
    for (artwork_element *e = elements; e->min_x >= 0; e++) {
        e->min_x = std::int32_t(e->min_x * fx >> 16);
        e->max_x = std::int32_t(e->max_x * fx >> 16);
        e->min_y = std::int32_t(e->min_y * fy >> 16);
        // A negative max_y is not scaled, so a marker value there survives.
        if (e->max_y >= 0)
            e->max_y = std::int32_t(e->max_y * fy >> 16);
    }
}

int *overlay_shade_shares(const artwork_info *a, int shades)
{
    // Null means no translucent colours or no memory; otherwise the caller frees the array.
    if (!a || a->num_pens_trans <= 0)
        return nullptr;
    const int trans = a->num_pens_trans;
    std::vector<long long> count(std::size_t(trans), 0);
    long long total = 0;
    for (int y = 0; y < a->orig_artwork->height; y++)
        for (int x = 0; x < a->orig_artwork->width; x++) {
            const std::uint32_t v = get(a->orig_artwork, x, y) & 0xFFu;   // at 16 bits the low byte
            if (v < std::uint32_t(trans)) {
                count[v]++;
                total++;
            }
        }
    const int spare = shades - a->num_pens_used - 3 * trans;
    int bonus = 3;
    if (spare < 0) {
        log_printf("Too many colors in overlay. Vector colors may be wrong.\n");
        bonus = 0;
    }
    const long long divisor = shades - (a->num_pens_used - trans) - bonus * trans;
    int *shares = static_cast<int *>(std::malloc(sizeof(int) * std::size_t(trans)));
    if (!shares)
        return nullptr;
    // A divisor of 0 or less (no pens to share) or a count too small to give
    // each share a pixel: every colour gets the bonus alone.
    const long long quotient = divisor > 0 ? total / divisor : 0;
    // Each colour gets pens in proportion to the pixels it covers, plus the bonus. With 100
    // shades, 3 colours used, 2 of them translucent, the divisor is 100 - 1 - 6 = 93; counts of
    // 6200 and 3100 give a quotient of 100 and shares of 65 and 34.
    for (int i = 0; i < trans; i++)
        shares[i] = int((quotient > 0 ? count[std::size_t(i)] / quotient : 0) + bonus);
    return shares;
}

// ---------------------------------------------------------------- per frame

namespace {

template <typename Pixel>
void draw_backdrop(osd_bitmap *dest, const osd_bitmap *src, const artwork_info *a, int w, int h)
{
    // The brighter of game and backdrop pixel wins, and a tie goes to the backdrop, so a black
    // game pixel shows the backdrop through.
    const std::uint8_t *bright = a->brightness;
    for (int y = 0; y < h; y++) {
        const Pixel *g = bitmap_line<Pixel>(src, y);
        const Pixel *b = bitmap_line<Pixel>(a->artwork, y);
        Pixel *d = bitmap_line<Pixel>(dest, y);
        for (int x = 0; x < w; x++)
            d[x] = bright[g[x]] > bright[b[x]] ? g[x] : b[x];
    }
}

void draw_overlay_8(osd_bitmap *dest, const osd_bitmap *src, const artwork_info *a, int w, int h)
{
    const bool vector = Machine->drv->video_attributes & VIDEO_TYPE_VECTOR;
    // Game colour 0 counts as background. On raster screens it stays as it is, and every other
    // pixel takes the overlay's colour whatever its own.
    const std::uint8_t background = std::uint8_t(Machine->pens ? Machine->pens[0] : 0);
    for (int y = 0; y < h; y++) {
        const std::uint8_t *g = src->line[y], *art = a->artwork->line[y], *orig = a->orig_artwork->line[y];
        std::uint8_t *d = dest->line[y];
        if (vector) {
            for (int x = 0; x < w; x++) {
                // Vector lines keep their brightness through the shade table; an unlit pixel shows
                // the artwork. The row is orig's colour index, so 255 * 256 + 255 still fits the
                // 65536 entries.
                const int v = a->brightness[g[x]];
                d[x] = v ? a->shade_table[orig[x] * 256 + v] : art[x];
            }
        } else {
            for (int x = 0; x < w; x++)
                d[x] = g[x] == background ? background : art[x];
        }
    }
}

// floor(n / v) for n below 2^16 as (n x reciprocal[v]) >> 24.
const std::array<std::uint32_t, 256> reciprocal = [] {
    // Rounded up so the product never falls short of the exact quotient: for v = 200 the entry is
    // 83887, and 35400 * 83887 >> 24 = 177 = 35400 / 200. Entry 0 stays 0 and must not be used for
    // dividing.
    std::array<std::uint32_t, 256> t{};
    for (unsigned v = 1; v < 256; v++)
        t[v] = ((1u << 24) + v - 1) / v;
    return t;
}();

void draw_overlay_16(osd_bitmap *dest, const osd_bitmap *src, const artwork_info *a, int w, int h)
{
    const std::uint16_t background = std::uint16_t(Machine->pens ? Machine->pens[0] : 0);
    // With start_pen 2 each game pixel counts as just off or on: background shows the dimmed
    // artwork, any other pixel the full-value one, and pixel_table is not needed.
    if (a->start_pen == 2) {
        for (int y = 0; y < h; y++) {
            const std::uint16_t *g = bitmap_line<std::uint16_t>(src, y);
            const std::uint16_t *art = bitmap_line<std::uint16_t>(a->artwork, y);
            const std::uint16_t *full = bitmap_line<std::uint16_t>(a->artwork1, y);
            std::uint16_t *d = bitmap_line<std::uint16_t>(dest, y);
            for (int x = 0; x < w; x++)
                d[x] = g[x] == background ? art[x] : full[x];
        }
        return;
    }
    // The game pens of the artwork's colours, read in place (none past the
    // game's colours).
    const std::int64_t available = std::int64_t(Machine->drv->total_colors) - a->start_pen;
    if (!Machine->pens || available <= 0)
        return;
    const std::uint32_t *pen = Machine->pens + a->start_pen;
    // The highest index that may be read from pen, bounded by both the artwork's colour count and
    // what is left of the game's colours.
    const std::size_t last = std::size_t(std::min<std::int64_t>(available, a->num_pens_used) - 1);
    const int stride = a->artwork->width;
    for (int y = 0; y < h; y++) {
        const std::uint16_t *g = bitmap_line<std::uint16_t>(src, y);
        const std::uint16_t *art = bitmap_line<std::uint16_t>(a->artwork, y);
        const std::uint32_t *entry = a->pixel_table + 2 * std::size_t(y) * stride;
        std::uint16_t *d = bitmap_line<std::uint16_t>(dest, y);
        for (int x = 0; x < w; x++, entry += 2) {
            const unsigned v = a->brightness[g[x]];
            if (!v) {
                d[x] = art[x];
                continue;
            }
            const unsigned alpha = entry[0] >> 24, value = entry[1];
            // The game's light fills what the overlay leaves: with alpha 100 and v 128, hv = 100 +
            // 155 * 128 / 255 = 177, and v = 255 always reaches 255.
            const unsigned hv = alpha + (255 - alpha) * v / 255;
            std::size_t index;
            if (value) {
                // Scales the colour so its largest component becomes hv: (200, 100, 50) at 177
                // turns into (177, 88, 44). m is 64 bits wide because up to 65025 * 2^24 passes 32
                // bits.
                const std::uint64_t m = reciprocal[value];
                const unsigned r = unsigned(hv * (entry[0] >> 16 & 255) * m >> 24);
                const unsigned gg = unsigned(hv * (entry[0] >> 8 & 255) * m >> 24);
                const unsigned b = unsigned(hv * (entry[0] & 255) * m >> 24);
                index = std::size_t(index15(int(r), int(gg), int(b)));
            } else {
                // A black overlay colour has no hue to scale, so the game's light comes out grey.
                index = std::size_t(index15(int(hv), int(hv), int(hv)));
            }
            d[x] = std::uint16_t(pen[std::min(index, last)]);
        }
    }
}

} // namespace

void artwork_draw(osd_bitmap *dest, osd_bitmap *source, int)
{
    if (!dest || !source)
        return;
    // Dest, source and artwork bitmaps must share one depth, as dest->depth picks the pixel type
    // for all of them; the common size keeps the loops inside both screen bitmaps.
    const int w = std::min(dest->width, source->width), h = std::min(dest->height, source->height);
    const bool eight = dest->depth == 8;
    if (artwork_backdrop) {
        // The game may have changed its colours since the last frame, so brightness is read again
        // from the pens.
        if (modifies_palette())
            rebuild_brightness(artwork_backdrop);
        if (eight)
            draw_backdrop<std::uint8_t>(dest, source, artwork_backdrop, w, h);
        else
            draw_backdrop<std::uint16_t>(dest, source, artwork_backdrop, w, h);
        // The overlay then works on the combined picture in place. That holds because its loops
        // read each game pixel before writing the same position.
        source = dest;
    }
    if (artwork_overlay) {
        if (modifies_palette())
            rebuild_brightness(artwork_overlay);
        if (eight)
            draw_overlay_8(dest, source, artwork_overlay, w, h);
        else
            draw_overlay_16(dest, source, artwork_overlay, w, h);
    }
}

// Needed when pens appear or change after loading. Only the translated bitmaps and tables are
// rebuilt; orig_artwork and the colours stay as loaded.
void artwork_remap()
{
    if (!Machine || !Machine->pens)
        return;
    if (artwork_backdrop)
        backdrop_remap(artwork_backdrop);
    if (artwork_overlay)
        overlay_remap(artwork_overlay);
}

void artwork_kill()
{
    if (artwork_bitmap)
        osd_free_bitmap(artwork_bitmap);
    // Clearing the pointers lets it be called again, and by release_all after a partial load,
    // without freeing twice.
    artwork_bitmap = nullptr;
    free_info(artwork_backdrop);
    free_info(artwork_overlay);
    artwork_backdrop = artwork_overlay = nullptr;
}
