/*
 * Provides services shared by the drivers and the core: coin counters, screen flips, bitmaps,
 * snapshots, samples, memory regions and walks through ROM lists. A changed flip recomputes the
 * visible area, which is kept on Machine in the game's coordinates and again in the bitmap's; the
 * snapshot writer takes its size from the first and its starting corner from the second. Sample
 * sets and memory regions are allocated here and must go back through their own release functions.
 * Machine and its driver have to be set up before the display and region calls are used.
 */
#include "common.h"

#include "osd_options.h"
#include "osd_file.h"
#include "osd_log.h"
#include "osd_video.h"
#include "png.h"
#include "tilemap.h"
#include "xobu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

int coin_count[COIN_COUNTERS];
unsigned last_coin_state[COIN_COUNTERS];
unsigned coin_lockedout[COIN_COUNTERS];

int screen_flip_x, screen_flip_y;
int snapshot_no;

// ---------------------------------------------------------------- coins

void coin_counter_w(int num, int on)
{
    if (num < 0 || num >= COIN_COUNTERS)
        return;
    // Counts a rise from zero only, so a driver may write the same level repeatedly: 1, 1, 0, 1
    // counts two coins.
    if (on && last_coin_state[num] == 0)
        coin_count[num]++;
    last_coin_state[num] = unsigned(on);
}

void coin_lockout_w(int num, int on)
{
    if (num < 0 || num >= COIN_COUNTERS)
        return;
    coin_lockedout[num] = unsigned(on);
}

void coin_lockout_all_w(int on)
{
    for (int i = 0; i < COIN_COUNTERS; i++)
        coin_lockout_w(i, on);
}

// ---------------------------------------------------------------- flips and the visible area

void set_display_attribute(int *addr, int data)
{
    // A full refresh is asked for only when the value changes, so a game that rewrites the same
    // value each frame pays nothing.
    if (*addr != data) {
        schedule_full_refresh();
        *addr = data;
    }
}

// Applies the flips to the tilemaps and to the default visible area.
static void update_flip()
{
    // The flips are held as 0 or ~0, so each mask picks its own bit: x alone gives 1, y alone 2,
    // both 3.
    tilemap_set_flip(nullptr, (screen_flip_x & 1) | (screen_flip_y & 2));
    const machine_driver *drv = Machine->drv;
    rectangle v = drv->default_visible_area;
    // Mirrors the inclusive limits: on a screen 256 wide, columns 0 to 223 become 32 to 255. It
    // starts from the driver's default area each time, so repeated flips do not build on one
    // another.
    if (screen_flip_x)
        v = {drv->screen_width - v.max_x - 1, drv->screen_width - v.min_x - 1, v.min_y, v.max_y};
    if (screen_flip_y)
        v = {v.min_x, v.max_x, drv->screen_height - v.max_y - 1, drv->screen_height - v.min_y - 1};
    change_visible_area(v.min_x, v.max_x, v.min_y, v.max_y);
}

static void set_flip(int *flip, int on)
{
    // Any non-zero value becomes ~0 first; otherwise 1 followed by 0x80 would look like a change
    // and cause a needless refresh.
    on = on ? ~0 : 0;
    if (on == *flip)
        return;
    // The flag must be stored before update_flip, which reads both flags from the globals.
    set_display_attribute(flip, on);
    update_flip();
}

void set_screen_flip_x(int on) { set_flip(&screen_flip_x, on); }
void set_screen_flip_y(int on) { set_flip(&screen_flip_y, on); }

void set_screen_flip(int on)
{
    set_screen_flip_x(on);
    set_screen_flip_y(on);
}

void change_visible_area(int min_x, int max_x, int min_y, int max_y)
{
    Machine->visible_area = {min_x, max_x, min_y, max_y};
    const osd_bitmap *bitmap = Machine->screen_bitmap;
    rectangle a;
    if (Machine->drv->video_attributes & VIDEO_TYPE_VECTOR) {
        // A vector game always shows its whole bitmap, whatever limits were asked for.
        a = {0, bitmap->width - 1, 0, bitmap->height - 1};
    } else {
        a = Machine->visible_area;
        // The swap comes first, as the flips then mirror within the bitmap's own, already turned,
        // size. With both swap and x flip on a bitmap 224 wide, game rows 0 to 199 become columns
        // 0 to 199 and then 24 to 223.
        if (Machine->orientation & ORIENTATION_SWAP_XY)
            a = {a.min_y, a.max_y, a.min_x, a.max_x};
        if (Machine->orientation & ORIENTATION_FLIP_X)
            a = {bitmap->width - a.max_x - 1, bitmap->width - a.min_x - 1, a.min_y, a.max_y};
        if (Machine->orientation & ORIENTATION_FLIP_Y)
            a = {a.min_x, a.max_x, bitmap->height - a.max_y - 1, bitmap->height - a.min_y - 1};
    }
    osd_set_visible_area(a.min_x, a.max_x, a.min_y, a.max_y);
    Machine->absolute_visible_area = a;
}

// ---------------------------------------------------------------- bitmaps

osd_bitmap *bitmap_alloc(int width, int height) { return bitmap_alloc_at_depth(width, height, Machine->color_depth); }

osd_bitmap *bitmap_alloc_at_depth(int width, int height, int depth)
{
    // Callers give the size in the game's own orientation; the bitmap they get back is already
    // turned.
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(width, height);
    return osd_alloc_bitmap(width, height, depth);
}

void bitmap_free(osd_bitmap *bitmap) { osd_free_bitmap(bitmap); }

// ---------------------------------------------------------------- snapshots

void save_screen_snapshot(osd_bitmap *bitmap)
{
    const char *game = Machine->gamedrv->name;
    char name[32];
    std::snprintf(name, sizeof name, "%.8s", game);
    // The first try is the game's name cut to eight characters; after that come four characters
    // and a number, such as "abcd0000". The number carries on between calls, so names already
    // tried are not tested again.
    while (osd_file_exists(name, file_type_screenshot))
        std::snprintf(name, sizeof name, "%.4s%04d", game, snapshot_no++);
    if (FakeFileHandle *f = osd_fopen(game, name, file_type_screenshot, 1)) {
        // A failed write leaves no file: the snapshot replaces its name only
        // when the handle is closed.
        if (write_snapshot_png(f, bitmap)) {
            osd_fclose(f);
        } else {
            log_printf("Snapshot %s could not be written\n", name);
            osd_fdiscard(f);
        }
    }
}

template <typename Pixel>
static void copy_scaled(osd_bitmap *to, const osd_bitmap *from, int x0, int y0, int scale_x, int scale_y)
{
    for (int y = 0; y < to->height; y++) {
        // Integer division repeats source pixels: at scale 2, target columns 0 and 1 both read x0,
        // and 2 and 3 read x0 + 1. The target size must be the source area times the scales, or
        // the reads would leave the area.
        const Pixel *src = bitmap_line<Pixel>(from, y0 + y / scale_y);
        Pixel *dst = bitmap_line<Pixel>(to, y);
        for (int x = 0; x < to->width; x++)
            dst[x] = src[x0 + x / scale_x];
    }
}

int write_snapshot_png(FakeFileHandle *file, osd_bitmap *bitmap)
{
    const int attributes = Machine->drv->video_attributes;
    if (attributes & VIDEO_TYPE_VECTOR)
        return png_write_bitmap(file, bitmap);
    const rectangle &v = Machine->visible_area;
    int scale_x = attributes & VIDEO_PIXEL_ASPECT_RATIO_2_1 ? 2 : 1;
    int scale_y = attributes & VIDEO_PIXEL_ASPECT_RATIO_1_2 ? 2 : 1;
    // The limits are inclusive, hence the + 1: rows 0 to 239 at scale 2 make 480 lines.
    int width = (v.max_x - v.min_x + 1) * scale_x, height = (v.max_y - v.min_y + 1) * scale_y;
    // Size and scales were worked out for the unturned game, while the pixels come from a turned
    // bitmap, so the doubled axis has to turn along with the size.
    if (Machine->orientation & ORIENTATION_SWAP_XY) {
        std::swap(width, height);
        std::swap(scale_x, scale_y);
    }
    osd_bitmap *copy = osd_alloc_bitmap(width, height, bitmap->depth);
    if (!copy)
        return 0;
    const rectangle &a = Machine->absolute_visible_area;
    switch (bitmap->depth) {
    case 8: copy_scaled<std::uint8_t>(copy, bitmap, a.min_x, a.min_y, scale_x, scale_y); break;
    case 15:
    case 16: copy_scaled<std::uint16_t>(copy, bitmap, a.min_x, a.min_y, scale_x, scale_y); break;
    case 32: copy_scaled<std::uint32_t>(copy, bitmap, a.min_x, a.min_y, scale_x, scale_y); break;
    default: log_printf("Unknown color depth\n"); break;
    }
    const int written = png_write_bitmap(file, copy);
    osd_free_bitmap(copy);
    return written;
}

// ---------------------------------------------------------------- samples

namespace {

// Reads a WAV file field by field, counting every byte read or skipped;
// a short read fails the whole file.
struct wav_reader {
    FakeFileHandle *file;
    std::uint32_t offset = 0;
    bool ok = true;

    // Once a read fails, ok stays false and later reads leave the file alone, so a caller may read
    // several fields and test ok once at the end.
    bool read(void *buffer, int length)
    {
        if (ok && osd_fread(file, buffer, length) == length)
            offset += std::uint32_t(length);
        else
            ok = false;
        return ok;
    }
    // Puts the bytes together from the lowest up, independent of the host's byte order: 44 ac 00
    // 00 gives 0xac44, or 44100. A failed read gives 0.
    std::uint32_t u32()
    {
        unsigned char b[4] = {};
        read(b, 4);
        return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
               (std::uint32_t(b[3]) << 24);
    }
    std::uint16_t u16()
    {
        unsigned char b[2] = {};
        read(b, 2);
        return std::uint16_t(b[0] | (b[1] << 8));
    }
    bool tag(const char *expected)
    {
        char t[4];
        return read(t, 4) && std::memcmp(t, expected, 4) == 0;
    }
    // Skips bytes that the file still holds; a length reaching past its end
    // (which would also read as a backward seek from 0x80000000 on) fails,
    // so that every chunk skipped moves the search forward.
    bool skip(std::uint32_t length)
    {
        int size = osd_fsize(file);
        bool inside = size >= 0 && offset <= std::uint32_t(size) && length <= std::uint32_t(size) - offset;
        if (ok && inside && osd_fseek(file, int(length), SEEK_CUR) == 0)
            offset += length;
        else
            ok = false;
        return ok;
    }
    // Skips chunks up to the one with the tag; its length, or false when the
    // file ends first or the counted bytes reach the RIFF length.
    bool find_chunk(const char *wanted, std::uint32_t riff_length, std::uint32_t &length)
    {
        for (;;) {
            char t[4];
            if (!read(t, 4))
                return false;
            length = u32();
            if (!ok)
                return false;
            // On a match the file stands at the first byte of the chunk's contents, with its
            // length in the caller's variable.
            if (std::memcmp(t, wanted, 4) == 0)
                return true;
            if (!skip(length) || offset >= riff_length)
                return false;
        }
    }
};

} // namespace

std::unique_ptr<sound_sample> read_wav_sample(FakeFileHandle *file)
{
    wav_reader r{file};
    if (!r.tag("RIFF"))
        return nullptr;
    std::uint32_t riff_length = r.u32();
    if (!r.ok || !r.tag("WAVE"))
        return nullptr;

    std::uint32_t length = 0;
    // A length below 16 has to be refused here, because length - 16 is skipped further down and
    // would wrap to a huge number.
    if (!r.find_chunk("fmt ", riff_length, length) || length < 16)
        return nullptr;
    std::uint16_t format = r.u16(), channels = r.u16();
    std::uint32_t rate = r.u32();
    unsigned char ignored[6];
    r.read(ignored, 6);   // bytes per second and block alignment
    std::uint16_t bits = r.u16();
    // Only uncompressed mono of 8 or 16 bits is accepted. The fields read so far take 16 bytes, so
    // a format chunk of 18 has 2 left to skip before the next chunk.
    if (!r.ok || format != 1 || channels != 1 || (bits != 8 && bits != 16) || !r.skip(length - 16))
        return nullptr;

    if (!r.find_chunk("data", riff_length, length))
        return nullptr;
    // A data chunk longer than what the file still holds is a short file:
    // refused before any memory is taken for it.
    int size = osd_fsize(file);
    // The minimum keeps the subtraction from going below zero. Passing this test also means the
    // length fits an int, which the casts below rely on.
    if (size < 0 || length > std::uint32_t(size) - std::min<std::uint32_t>(r.offset, std::uint32_t(size)))
        return nullptr;
    auto sample = std::make_unique<sound_sample>();
    // The length is in bytes, so a 16-bit sample holds half as many sound values.
    sample->length = int(length);
    sample->smpfreq = int(rate);
    sample->resolution = bits;
    sample->data.resize(length);
    if (!r.read(sample->data.data(), int(length)))
        return nullptr;
    // WAV stores 8-bit sound unsigned around 0x80, while the sample data is signed. Flipping the
    // top bit turns 0x80 into 0, 0xff into 127 and 0x00 into -128.
    if (bits == 8)
        for (std::int8_t &b : sample->data)
            b = std::int8_t(std::uint8_t(b) ^ 0x80);
    return sample;
}

sample_set *load_samples(const char *const *names, const char *game)
{
    if (!options.samples || !names || !names[0])
        return nullptr;
    const char *shared = nullptr;
    // A first name with a star is no sample but a second place to look. From "*other", "boom" the
    // sample "boom" gets index 0 and is sought under the game first, then under "other".
    if (names[0][0] == '*') {
        shared = names[0] + 1;
        names++;
    }
    int count = 0;
    while (names[count])
        count++;
    if (count == 0)
        return nullptr;

    auto *set = new sample_set;
    set->sample.resize(std::size_t(count));
    for (int i = 0; i < count; i++) {
        // An empty name, a missing file or an unreadable one leaves a null entry, so the samples
        // after it keep their numbers. Players must test the entry before using it.
        if (!names[i][0])
            continue;
        FakeFileHandle *f = osd_fopen(game, names[i], file_type_sample, 0);
        if (!f && shared)
            f = osd_fopen(shared, names[i], file_type_sample, 0);
        if (f) {
            set->sample[std::size_t(i)] = read_wav_sample(f);
            osd_fclose(f);
        }
    }
    return set;
}

void free_samples(sample_set *samples) { delete samples; }

// ---------------------------------------------------------------- memory regions

// The slot a region number names: below 32 the slot itself, else the slot
// holding that region code; null when none does.
static memory_region_slot *find_region(int num)
{
    if (num < 0)
        return nullptr;
    if (num < MAX_MEMORY_REGIONS)
        return &Machine->regions[num];
    // The first slot with the code wins.
    for (memory_region_slot &slot : Machine->regions)
        if (slot.type == std::uint32_t(num))
            return &slot;
    return nullptr;
}

unsigned char *memory_region(int num)
{
    memory_region_slot *slot = find_region(num);
    return slot ? slot->base : nullptr;
}

std::size_t memory_region_length(int num)
{
    memory_region_slot *slot = find_region(num);
    return slot ? slot->length : 0;
}

int allocate_memory_region(int num, std::size_t length, std::uint32_t flags)
{
    memory_region_slot *slot = nullptr;
    // A small number names its slot directly; a region code takes the first slot without a base.
    if (num >= 0 && num < MAX_MEMORY_REGIONS) {
        slot = &Machine->regions[num];
    } else {
        for (memory_region_slot &s : Machine->regions)
            if (!s.base) {
                slot = &s;
                break;
            }
    }
    if (!slot)
        return 1;
    // At least one byte is asked for, since malloc(0) may return null, which would look like a
    // failure here and like a free slot elsewhere. The memory is not cleared.
    auto *base = static_cast<unsigned char *>(std::malloc(length ? length : 1));
    if (!base)
        return 1;
    slot->base = base;
    slot->length = length;
    // Storing the code is what lets find_region reach the slot again; a slot taken by number needs
    // none.
    if (num >= MAX_MEMORY_REGIONS) {
        slot->type = std::uint32_t(num);
        slot->flags = flags;
    }
    return 0;
}

void release_memory_region(int num)
{
    if (memory_region_slot *slot = find_region(num)) {
        // The whole slot is cleared after the free, so the old code no longer finds it and the
        // next allocation can take it.
        std::free(slot->base);
        *slot = {};
    }
}

void free_memory_regions()
{
    for (memory_region_slot &slot : Machine->regions) {
        std::free(slot.base);
        slot = {};
    }
}

// ---------------------------------------------------------------- ROM-list walkers

const RomModule *rom_first_region(const game_driver *drv) { return drv->rom; }

const RomModule *rom_next_region(const RomModule *romp)
{
    // Steps off the region's own entry first, so romp must point at a region and not at the end of
    // the list.
    romp++;
    while (!ROMENTRY_ISREGIONEND(romp))
        romp++;
    return ROMENTRY_ISEND(romp) ? nullptr : romp;
}

const RomModule *rom_first_file(const RomModule *romp) { return rom_next_file(romp); }

const RomModule *rom_next_file(const RomModule *romp)
{
    romp++;
    // The region's end stops the search, so a walk over files never runs on into the next region.
    while (!ROMENTRY_ISREGIONEND(romp) && !ROMENTRY_ISFILE(romp))
        romp++;
    return ROMENTRY_ISREGIONEND(romp) ? nullptr : romp;
}

// The file entry is itself the first chunk; the continue entries directly behind it are the
// others.
const RomModule *rom_first_chunk(const RomModule *romp) { return ROMENTRY_ISFILE(romp) ? romp : nullptr; }

const RomModule *rom_next_chunk(const RomModule *romp)
{
    romp++;
    return ROMENTRY_ISCONTINUE(romp) ? romp : nullptr;
}

// ---------------------------------------------------------------- printers

void print_rom_list(const RomModule *romp, const char *name)
{
    if (!romp)
        return;
    std::printf("This is the list of the ROMs required for driver \"%s\".\n"
                "Name              Size       Checksum\n",
                name);
    for (const RomModule *region = romp; region; region = rom_next_region(region)) {
        for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file)) {
            std::uint32_t length = 0;
            // A file may be loaded in pieces, so its size is their sum: 0x2000 and a continued
            // 0x1000 print as 12288 bytes.
            for (const RomModule *chunk = rom_first_chunk(file); chunk; chunk = rom_next_chunk(chunk))
                length += ROM_GETLENGTH(chunk);
            if (ROM_NOGOODDUMP(file))
                std::printf("%-12s  %7d bytes  NO GOOD DUMP KNOWN\n", ROM_GETNAME(file), int(length));
            else
                std::printf("%-12s  %7d bytes  %08x\n", ROM_GETNAME(file), int(length), unsigned(ROM_GETCRC(file)));
        }
    }
}

void print_disclaimer()
{
    std::printf("Xobu is an emulator: it reproduces, more or less faithfully, the behaviour of\n"
                "a number of arcade machines. Hardware does nothing without its software, so an\n"
                "image of the ROMs that run on that hardware is needed. Those ROMs, like other\n"
                "commercial software, are protected by copyright, and using them is unlawful\n"
                "unless you own the original arcade machine. It goes without saying that no\n"
                "ROMs are distributed together with Xobu. Distributing Xobu together with ROM\n"
                "images breaks copyright law and should be reported promptly to the authors,\n"
                "so that legal action can be taken against whoever has done it.\n");
}
