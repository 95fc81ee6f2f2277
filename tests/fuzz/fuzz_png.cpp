// PNG pictures. The first byte chooses the mode: bit 0 clear, the rest is
// the file as it is (for the signature, the chunk checks and their CRCs);
// set, the rest gives the fields of a picture built here with correct CRCs
// and a zlib stream made by zlib (so that every input reaches the geometry
// check, the inflate, the unfiltering and the pixel conversions). Bit 1 puts
// the file in the game's artwork archive ARTWORK/fuzzgame.zip (bit 2: its
// member deflated) instead of the loose file ARTWORK/picture.png.
// The file is read from a file stream (or its archive) and again from an
// in-memory handle such as a ZIP member gives, palette pictures expanded to
// one byte per pixel with their unused colours dropped (as the artwork
// loader does); then the information pass over the same bytes; last, the
// file as the backdrop and the overlay of a small 8-bit and 16-bit screen,
// through the artwork loader.
#include "artwork.h"
#include "dos/config.h"
#include "dos/fileio.h"
#include "dos/video.h"
#include "fuzz_support.h"
#include "png.h"
#include "xobu.h"

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

namespace {

// The fields of a built picture, read in order; 0 past the end.
struct field_reader {
    const std::uint8_t *data;
    std::size_t size, at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    std::uint32_t next32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v = v << 8 | next();
        return v;
    }
};

void put32(std::string &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(v >> shift & 0xff);
}

void put_chunk(std::string &png, const char *type, const std::string &body)
{
    put32(png, std::uint32_t(body.size()));
    const std::string typed = type + body;
    png += typed;
    put32(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.data()), uInt(typed.size()))));
}

std::string zlib_stream(const std::string &bytes)
{
    std::string out(compressBound(uLong(bytes.size())), '\0');
    uLongf length = uLongf(out.size());
    compress(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(bytes.data()),
             uLong(bytes.size()));
    out.resize(length);
    return out;
}

// A picture from the fields: width, height (1-64 each), bit depth and colour
// type (from the ones the format has, chosen by the byte modulo their
// count), flags, palette and transparency entries, the palette and alpha
// bytes, the "Screen" numbers, then the rows, each a filter byte (modulo 5,
// or as given) and the row's bytes. Flags: 1 interlaced, 2 the palette chunk
// present where it does not belong or absent where it does, 4 a
// transparency chunk, 8 a "Screen" text, 16 gamma and pixel-size chunks, 32
// the image data split into two chunks, 64 filter bytes as given, 128 a raw
// header (width, height, depth, type, compression, filter and interlace as
// given) followed by whatever bytes remain as the image data.
std::string built_png(const std::uint8_t *data, std::size_t size)
{
    static constexpr std::uint8_t depths[] = {1, 2, 4, 8, 16}, types[] = {0, 2, 3, 4, 6};
    field_reader in{data, size};
    std::uint32_t width = 1 + (in.next() & 63), height = 1 + (in.next() & 63);
    std::uint8_t depth = depths[in.next() % 5], type = types[in.next() % 5];
    const std::uint8_t flags = in.next();
    std::uint8_t compression = 0, filter = 0, interlace = flags & 1;
    if (flags & 128) {
        width = in.next32();
        height = in.next32();
        depth = in.next();
        type = in.next();
        compression = in.next();
        filter = in.next();
        interlace = in.next();
    }
    const unsigned palette_entries = 1 + in.next(), trans_entries = in.next();

    std::string png = "\x89PNG\r\n\x1a\n", header;
    put32(header, width);
    put32(header, height);
    header += {char(depth), char(type), char(compression), char(filter), char(interlace)};
    put_chunk(png, "IHDR", header);
    if (flags & 16) {
        std::string gamma, phys;
        put32(gamma, 45455);
        put32(phys, 2835);
        put32(phys, 2835);
        phys += '\1';
        put_chunk(png, "gAMA", gamma);
        put_chunk(png, "pHYs", phys);
    }
    std::string palette, trans;
    for (unsigned i = 0; i < 3 * palette_entries; i++)
        palette += char(in.next());
    for (unsigned i = 0; i < trans_entries; i++)
        trans += char(in.next());
    if (flags & 8) {
        char numbers[64];
        const int x = std::int8_t(in.next()), y = std::int8_t(in.next()), w = in.next(), h = in.next();
        std::snprintf(numbers, sizeof numbers, "%d %d %d %d", x, y, w, h);
        put_chunk(png, "tEXt", std::string("Screen", 7) + numbers);
    }
    if ((type == 3) != bool(flags & 2))
        put_chunk(png, "PLTE", palette);
    if (flags & 4)
        put_chunk(png, "tRNS", trans);

    std::string image;
    if (flags & 128) {
        while (in.at < in.size && image.size() < (1u << 20))
            image += char(in.next());
    } else {
        const unsigned samples = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
        const std::size_t rowbytes = (std::size_t(width) * depth * samples + 7) / 8;
        for (std::uint32_t row = 0; row < height; row++) {
            image += char(flags & 64 ? in.next() : in.next() % 5);
            for (std::size_t i = 0; i < rowbytes; i++)
                image += char(in.next());
        }
    }
    const std::string stream = zlib_stream(image);
    const std::size_t half = flags & 32 ? stream.size() / 2 : stream.size();
    put_chunk(png, "IDAT", stream.substr(0, half));
    if (half < stream.size())
        put_chunk(png, "IDAT", stream.substr(half));
    put_chunk(png, "IEND", "");
    return png;
}

void read_picture(FakeFileHandle *file)
{
    png_info info;
    if (png_read_file(file, &info)) {
        if (info.color_type == 3 && png_expand_depth(&info))
            png_delete_unused_colors(&info);
        png_release(&info);
    }
}

// The picture as artwork of a 40 x 30 screen at 8 and 16 bits.
void load_as_artwork()
{
    static machine_driver drv{};
    static machine_record machine{};
    static std::vector<std::uint32_t> pens(3 + 32768);
    static std::vector<std::uint8_t> display(65536 * 3);
    drv.screen_width = 40;
    drv.screen_height = 30;
    machine_record *saved = Machine;
    std::uint8_t *saved_palette = current_palette;
    const int saved_total = total_pens, saved_modifiable = modifiable_palette, saved_artwork = options.use_artwork;
    machine = machine_record{};
    machine.drv = &drv;
    machine.gamedrv = &fuzz::fuzz_game;
    Machine = &machine;
    current_palette = display.data();
    total_pens = 65536;
    modifiable_palette = 1;
    options.use_artwork = 1;
    for (int depth : {8, 16}) {
        machine.color_depth = depth;
        drv.total_colors = depth == 8 ? 256 : unsigned(pens.size());
        for (std::size_t i = 0; i < pens.size(); i++)
            pens[i] = std::uint32_t(depth == 8 ? i & 0xFF : i);
        machine.pens = pens.data();
        backdrop_load("picture", 3, depth == 8 ? 200 : 32768);
        overlay_load("picture", 3, depth == 8 ? 200 : 32768);
        artwork_remap();
        if (artwork_bitmap) {
            osd_bitmap *game = osd_alloc_bitmap(40, 30, depth);
            artwork_draw(artwork_bitmap, game, 1);
            osd_free_bitmap(game);
        }
        artwork_kill();
    }
    Machine = saved;
    current_palette = saved_palette;
    total_pens = saved_total;
    modifiable_palette = saved_modifiable;
    options.use_artwork = saved_artwork;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return -1;
    const std::uint8_t mode = data[0];
    const std::string file = mode & 1 ? built_png(data + 1, size - 1)
                                      : std::string(reinterpret_cast<const char *>(data + 1), size - 1);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(file.data());
    fuzz::forget_caches();
    fuzz::remove("ARTWORK");
    if (mode & 2)
        fuzz::write("ARTWORK/fuzzgame.zip", fuzz::one_member_zip("picture.png", file, mode & 4));
    else
        fuzz::write("ARTWORK/picture.png", file);
    if (FakeFileHandle *stream = osd_fopen(fuzz::fuzz_game_name, "picture.png", file_type_artwork, 0)) {
        read_picture(stream);
        osd_fclose(stream);
    }

    FakeFileHandle *member = fuzz::memory_handle(bytes, file.size());
    read_picture(member);
    osd_fclose(member);

    member = fuzz::memory_handle(bytes, file.size());
    png_info info{};
    png_read_info(member, &info);
    osd_fclose(member);

    load_as_artwork();
    return 0;
}
