// PNG reading and writing (see png.h). Chunks are read one by one, each
// bounded by what is left of the file; IDAT data is joined in file order and
// inflated in one call into a buffer of exactly the size IHDR gives.
#include "png.h"

#include "osd_file.h"
#include "osd_system.h"
#include "osd_log.h"
#include "osd_video.h"
#include "palette.h"
#include "xobu.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Packs the name high byte first, as get32 reads it from the file, so a chunk's type can be
// compared with these constants and used in a switch: "IHDR" is 0x49484452.
constexpr std::uint32_t chunk_code(const char (&t)[5])
{
    return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
           std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint32_t(std::uint8_t(t[3]));
}
constexpr std::uint32_t IHDR = chunk_code("IHDR"), PLTE = chunk_code("PLTE"), tRNS = chunk_code("tRNS"),
                        IDAT = chunk_code("IDAT"), tEXt = chunk_code("tEXt"), tIME = chunk_code("tIME"),
                        gAMA = chunk_code("gAMA"), pHYs = chunk_code("pHYs"), IEND = chunk_code("IEND");

std::uint32_t get32(const std::uint8_t *b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}
void put32(std::uint8_t *b, std::uint32_t v)
{
    b[0] = std::uint8_t(v >> 24);
    b[1] = std::uint8_t(v >> 16);
    b[2] = std::uint8_t(v >> 8);
    b[3] = std::uint8_t(v);
}

// Bytes left in the file from the read position, or -1 when unknown.
std::int64_t bytes_left(FakeFileHandle *file)
{
    const std::int64_t size = osd_fsize(file);
    // Stream handles are asked for their position, while the other kinds carry it in offset. An
    // unknown size or position gives -1, and read_chunk then relies on short reads alone to notice
    // the end.
    const std::int64_t here = file->kind == stream_file ? std::int64_t(osd_ftell(file)) : std::int64_t(file->offset);
    if (size < 0 || here < 0)
        return -1;
    return std::max<std::int64_t>(0, size - here);
}

// One chunk as read: its data (NUL-terminated, malloc'd; null when empty).
struct chunk {
    std::uint32_t length = 0;
    std::uint32_t type = 0;
    char name[5] = {};
    // No destructor frees this. After a successful read_chunk the caller must free it or hand it
    // on, as png_read_file does with the palette and alpha table.
    std::uint8_t *data = nullptr;
};

// Reads the signature: 1 when it matches, logging a short read or mismatch.
int read_signature(FakeFileHandle *file)
{
    std::uint8_t got[8];
    if (osd_fread(file, got, 8) != 8) {
        log_printf("Unable to read PNG signature (EOF)\n");
        return 0;
    }
    if (std::memcmp(got, signature, 8) != 0) {
        log_printf("PNG signature mismatch found: %.8s expected: %.8s\n", reinterpret_cast<const char *>(got),
                   reinterpret_cast<const char *>(signature));
        return 0;
    }
    return 1;
}

// Reads one chunk whole and checks its CRC; false (logged, nothing kept) on
// a short read, an impossible length or a CRC mismatch.
bool read_chunk(FakeFileHandle *file, chunk &c)
{
    std::uint8_t head[8];
    if (osd_fread(file, head, 4) != 4) {
        log_printf("Unexpected EOF in PNG\n");
        return false;
    }
    if (osd_fread(file, head + 4, 4) != 4) {
        log_printf("Unexpected EOF in PNG file\n");
        return false;
    }
    c.length = get32(head);
    c.type = get32(head + 4);
    std::memcpy(c.name, head + 4, 4);
    c.name[4] = 0;
    c.data = nullptr;
    // The limit is the format's own, and it also keeps the length positive when it is passed to
    // osd_fread as an int.
    if (c.length > 0x7FFFFFFFu) {
        log_printf("PNG chunk %s too long (%u bytes)\n", c.name, c.length);
        return false;
    }
    // Checked before allocating, so a damaged length of a million bytes with 500 left in the file
    // fails here without asking for the memory. The four CRC bytes are not counted; their own read
    // reports it if they are missing.
    const std::int64_t left = bytes_left(file);
    if (left >= 0 && std::int64_t(c.length) > left) {
        log_printf("Unexpected EOF in PNG file\n");
        return false;
    }
    if (c.length) {
        // The extra byte holds a terminating zero, which lets the tEXt code treat the data as a C
        // string even when the file supplies no zero. Empty chunks skip this block and keep data
        // null.
        c.data = static_cast<std::uint8_t *>(std::malloc(std::size_t(c.length) + 1));
        if (!c.data) {
            log_printf("Out of memory\n");
            return false;
        }
        if (osd_fread(file, c.data, int(c.length)) != int(c.length)) {
            log_printf("Unexpected EOF in PNG file\n");
            std::free(c.data);
            c.data = nullptr;
            return false;
        }
        c.data[c.length] = 0;
    }
    std::uint8_t stored[4];
    if (osd_fread(file, stored, 4) != 4) {
        log_printf("Unexpected EOF in PNG\n");
        std::free(c.data);
        c.data = nullptr;
        return false;
    }
    // The CRC covers the type and the data but not the length. Empty data needs the guard below,
    // because zlib's crc32 answers a null buffer with its start value instead of the running one.
    uLong crc = crc32(0, head + 4, 4);
    if (c.length)
        crc = crc32(crc, c.data, uInt(c.length));
    if (std::uint32_t(crc) != get32(stored)) {
        log_printf("CRC check failed while reading PNG chunk %s\n", c.name);
        log_printf("Found: %08X  Expected: %08X\n", unsigned(crc), unsigned(get32(stored)));
        std::free(c.data);
        c.data = nullptr;
        return false;
    }
    log_printf("Reading PNG chunk %s\n", c.name);
    return true;
}

int samples_per_pixel(int color_type)
{
    switch (color_type) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// Depths below 8 are accepted only for the one-sample types, so a pixel with several samples
// always occupies whole bytes. Types unknown to samples_per_pixel, which gives them 0, are refused
// here as well.
bool valid_depth(int color_type, int depth)
{
    switch (color_type) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// The IHDR fields and their log lines; false for a short chunk.
bool read_header(const chunk &c, png_info *p)
{
    // Thirteen bytes hold all the fields read below, and this test also rules out null data. Extra
    // bytes are ignored. The values themselves are judged later, in image_geometry.
    if (c.length < 13) {
        log_printf("PNG chunk IHDR too short (%u bytes)\n", c.length);
        return false;
    }
    const std::uint8_t *d = c.data;
    p->width = get32(d);
    p->height = get32(d + 4);
    p->bit_depth = d[8];
    p->color_type = d[9];
    p->compression_method = d[10];
    p->filter_method = d[11];
    p->interlace_method = d[12];
    log_printf("PNG IHDR information:\n");
    log_printf("Width: %i, Height: %i\n", int(p->width), int(p->height));
    log_printf("Bit depth %i, color type: %i\n", p->bit_depth, p->color_type);
    log_printf("Compression method: %i, filter: %i, interlace: %i\n", p->compression_method, p->filter_method,
               p->interlace_method);
    return true;
}

// bpp and rowbytes from IHDR, and the size of the filtered image; false
// (logged) when the header cannot describe a picture this reader handles.
bool image_geometry(png_info *p, std::uint64_t &filtered_size)
{
    const int samples = samples_per_pixel(p->color_type);
    if (p->width < 1 || p->height < 1 || !valid_depth(p->color_type, p->bit_depth) || p->compression_method != 0 ||
        p->filter_method != 0) {
        log_printf("Invalid PNG image header\n");
        return false;
    }
    // Rows are padded to whole bytes, and each has a filter byte in front in the inflated data.
    // Ten 1-bit pixels need 10 bits, so 2 bytes, and 3 in the filtered image.
    const std::uint64_t bits = std::uint64_t(p->width) * p->bit_depth * unsigned(samples);
    const std::uint64_t rowbytes = (bits + 7) / 8;
    filtered_size = (rowbytes + 1) * p->height;
    if (filtered_size > png_max_image_bytes) {
        log_printf("PNG image too large (%u x %u)\n", p->width, p->height);
        return false;
    }
    // This is the distance in bytes to the same sample of the pixel on the left, as the filters
    // need it: 3 for 8-bit RGB, 8 for 16-bit RGBA. Packed pixels would give 0 and use 1, the
    // previous byte.
    p->bpp = std::uint8_t(std::max(1, p->bit_depth * samples / 8));
    p->rowbytes = std::uint32_t(rowbytes);
    return true;
}

// Clearing the pointer lets the cleanup paths overlap: a buffer freed here can meet png_release
// later, where freeing null does nothing.
void free_and_clear(std::uint8_t *&buffer)
{
    std::free(buffer);
    buffer = nullptr;
}

// Once the output buffer exists, zimage is used up whether inflating succeeds or not; if that
// allocation fails, zimage stays in p. On success fimage holds the filtered rows, and png_unfilter
// consumes it.
int inflate_into(png_info *p, std::uint64_t size)
{
    p->fimage = static_cast<std::uint8_t *>(std::malloc(std::size_t(size)));
    if (!p->fimage) {
        log_printf("Out of memory\n");
        return 0;
    }
    uLongf got = uLongf(size);
    const int result = uncompress(p->fimage, &got, p->zimage, p->zlength);
    free_and_clear(p->zimage);
    // A stream that inflates to more than the buffer makes uncompress fail; one that inflates to
    // less returns Z_OK with a smaller count, which the second test catches. A picture with
    // missing rows is thus refused.
    if (result != Z_OK || got != size) {
        log_printf("Error while inflating image\n");
        free_and_clear(p->fimage);
        return 0;
    }
    return 1;
}

// Writes a chunk: length, type, data, CRC; true when every byte was written.
bool write_chunk(FakeFileHandle *file, const char *type, const std::uint8_t *data, std::uint32_t length)
{
    std::uint8_t head[8], tail[4];
    put32(head, length);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (length)
        crc = crc32(crc, data, uInt(length));
    put32(tail, std::uint32_t(crc));
    std::int64_t written = osd_fwrite(file, head, 8);
    if (length)
        written += osd_fwrite(file, data, int(length));
    written += osd_fwrite(file, tail, 4);
    // All parts are attempted and only the sum is compared. The 12 stands for four bytes each of
    // length, type and CRC.
    if (written != 12 + std::int64_t(length)) {
        log_printf("Chunk write failed\n");
        return false;
    }
    return true;
}

} // namespace

// Each pointer must be null or come from malloc, so a png_info has to start zeroed. With the
// pointers cleared, a second call is harmless.
void png_release(png_info *p)
{
    free_and_clear(p->palette);
    free_and_clear(p->trans);
    free_and_clear(p->image);
    free_and_clear(p->zimage);
    free_and_clear(p->fimage);
    p->num_palette = p->num_trans = 0;
}

int png_verify_signature(FakeFileHandle *file) { return read_signature(file); }

// Success leaves image, palette and alpha table for the caller to release, with zimage and fimage
// already freed; failure leaves none of them. Buffers that p held before the call are dropped
// without being freed, so a used png_info must be released first.
int png_read_file(FakeFileHandle *file, png_info *p)
{
    *p = png_info{};
    if (!read_signature(file))
        return 0;

    // The compressed stream may be split between IDAT chunks at any byte, so the pieces are joined
    // before zlib sees them.
    std::vector<std::uint8_t> idat;
    bool have_header = false;
    bool ok = true;
    for (bool end = false; ok && !end;) {
        chunk c;
        if (!read_chunk(file, c)) {
            ok = false;
            break;
        }
        bool keep = false;   // the buffer became the palette or the alpha table
        switch (c.type) {
        case IHDR:
            if (have_header) {
                log_printf("Repeated PNG chunk IHDR\n");
                ok = false;
            } else {
                ok = have_header = read_header(c, p);
            }
            break;
        case PLTE:
            // Entries are three bytes, and an 8-bit index can name 256 of them at most. An empty
            // palette passes this test with zero entries and null data.
            if (c.length > 3 * 256 || c.length % 3 != 0) {
                log_printf("Invalid PNG palette of %u bytes\n", c.length);
                ok = false;
                break;
            }
            // A repeated palette replaces the earlier one, whose buffer would leak without this.
            free_and_clear(p->palette);
            p->num_palette = c.length / 3;
            p->palette = c.data;
            keep = true;
            log_printf("%i palette entries\n", int(p->num_palette));
            break;
        case tRNS:
            // The alpha table keeps its full length for now. Nothing in this loop demands that
            // PLTE comes first, so the count can be cut to the palette only after the loop.
            free_and_clear(p->trans);
            p->num_trans = c.length;
            p->trans = c.data;
            keep = true;
            log_printf("%i transparent palette entries\n", int(p->num_trans));
            break;
        case IDAT:
            // The sum is tested before the vector grows, so many small chunks meet the same limit
            // as one large chunk.
            if (idat.size() + std::uint64_t(c.length) > png_max_image_bytes) {
                log_printf("PNG image data too large\n");
                ok = false;
                break;
            }
            idat.insert(idat.end(), c.data, c.data + c.length);
            break;
        case tEXt: {
            const char *keyword = c.data ? reinterpret_cast<const char *>(c.data) : "";
            const std::size_t klen = std::strlen(keyword);
            // The text begins after the keyword's zero: for "Title", zero, "Hi" the length is 8,
            // klen is 5 and the text starts at 6. Without a separator klen equals the length, and
            // the pointer lands on the zero read_chunk added, giving an empty text.
            const char *text = klen < c.length ? keyword + klen + 1 : keyword + klen;
            log_printf("Keyword: %s\n", keyword);
            log_printf("Text: %s\n", text);
            break;
        }
        case tIME:
            if (c.length < 7) {
                log_printf("Ignoring short PNG chunk %s\n", c.name);
                break;
            }
            // The year takes two bytes, high byte first: 7 and 208 make 7 * 256 + 208 = 2000.
            log_printf("Image last-modification time: %i/%i/%i (%i:%i:%i) GMT\n", c.data[0] * 256 + c.data[1],
                       c.data[2], c.data[3], c.data[4], c.data[5], c.data[6]);
            break;
        case gAMA:
            if (c.length < 4) {
                log_printf("Ignoring short PNG chunk %s\n", c.name);
                break;
            }
            // The file stores gamma times 100000, so 45455 reads as 0.45455.
            p->source_gamma = get32(c.data) / 100000.0;
            log_printf("Source gamma: %f\n", p->source_gamma);
            break;
        case pHYs:
            if (c.length < 9) {
                log_printf("Ignoring short PNG chunk %s\n", c.name);
                break;
            }
            p->xres = get32(c.data);
            p->yres = get32(c.data + 4);
            p->resolution_unit = c.data[8];
            log_printf("Pixel per unit, X axis: %i\n", int(p->xres));
            log_printf("Pixel per unit, Y axis: %i\n", int(p->yres));
            log_printf(p->resolution_unit ? "Unit is meter\n" : "Unit is unknown\n");
            break;
        case IEND: end = true; break;
        default:
            // Bit 0x20 makes an ASCII letter lower case, and PNG marks a chunk as optional by a
            // lower-case first letter. An unknown critical chunk is only logged as well; reading
            // goes on.
            if (c.name[0] & 0x20)
                log_printf("Ignoring ancillary chunk %s\n", c.name);
            else
                log_printf("Ignoring critical chunk %s!\n", c.name);
            break;
        }
        if (!keep)
            std::free(c.data);
    }

    std::uint64_t size = 0;
    // The header is judged only after IEND. The loop does not enforce chunk order, so an IHDR
    // after other chunks is still accepted.
    if (ok && !have_header) {
        log_printf("PNG without IHDR\n");
        ok = false;
    }
    if (ok)
        ok = image_geometry(p, size);
    if (ok && p->interlace_method != 0) {
        // Interlaced data holds the picture in passes of other sizes: it is
        // refused before any inflating.
        log_printf("Interlace unsupported\n");
        ok = false;
    }
    if (ok) {
        // The alpha table covers palette entries only, at most 256 of them.
        p->num_trans = std::min({p->num_trans, p->num_palette, 256u});
        p->zlength = std::uint32_t(idat.size());
        // At least one byte is requested because malloc(0) may return null, which would be taken
        // for lack of memory. A file without image data goes on to fail in inflating instead.
        p->zimage = static_cast<std::uint8_t *>(std::malloc(std::max<std::size_t>(idat.size(), 1)));
        if (!p->zimage) {
            log_printf("Out of memory\n");
            ok = false;
        } else {
            std::copy(idat.begin(), idat.end(), p->zimage);
            idat = {};
            ok = inflate_into(p, size) && png_unfilter(p);
        }
    }
    if (!ok) {
        png_release(p);
        return 0;
    }
    return 1;
}

// Looks for a "Screen" text chunk holding four integers and returns 1 only when one was found and
// IEND was reached; a damaged chunk after it still gives 0. Every chunk is read and its CRC
// checked, but pixel data is thrown away. p is not reset here, so fields without a matching chunk
// keep their values.
int png_read_info(FakeFileHandle *file, png_info *p)
{
    if (!read_signature(file))
        return 0;
    int found = 0;
    for (;;) {
        chunk c;
        if (!read_chunk(file, c))
            return 0;
        if (c.type == IHDR && !read_header(c, p)) {
            std::free(c.data);
            return 0;
        }
        if (c.type == tEXt && c.data) {
            const char *keyword = reinterpret_cast<const char *>(c.data);
            const std::size_t klen = std::strlen(keyword);
            const char *text = klen < c.length ? keyword + klen + 1 : keyword + klen;
            if (std::strcmp(keyword, "Screen") == 0) {
                int v[4];
                // The numbers are parsed into a local array first, so a text with fewer than four
                // leaves p->screen as it was. The %i form also takes hexadecimal with 0x and octal
                // with a leading zero.
                if (std::sscanf(text, "%i%i%i%i", &v[0], &v[1], &v[2], &v[3]) == 4) {
                    std::copy(v, v + 4, p->screen);
                    log_printf("Screen location found at %i, %i, %i, %i\n", v[0], v[1], v[2], v[3]);
                    found = 1;
                } else {
                    log_printf("Invalid %s value %s\n", keyword, text);
                }
            }
        }
        std::free(c.data);
        if (c.type == IEND)
            return found;
    }
}

// Serves callers that have filled the header fields, zimage and zlength themselves. image_geometry
// also sets bpp and rowbytes, which png_unfilter needs next. A refused header frees zimage too, as
// a failed inflate does.
int png_inflate(png_info *p)
{
    std::uint64_t size = 0;
    if (!image_geometry(p, size)) {
        free_and_clear(p->zimage);
        return 0;
    }
    return inflate_into(p, size);
}

int png_unfilter(png_info *p)
{
    // A bpp of zero counts as 1, so the byte at i - bpp always lies before the one being decoded.
    const std::size_t rowbytes = p->rowbytes, height = p->height, bpp = p->bpp ? p->bpp : 1;
    p->image = static_cast<std::uint8_t *>(std::malloc(std::max<std::size_t>(rowbytes * height, 1)));
    if (!p->image) {
        log_printf("Out of memory\n");
        free_and_clear(p->fimage);
        return 0;
    }
    const std::uint8_t *in = p->fimage;
    for (std::size_t y = 0; y < height; y++, in += rowbytes + 1) {
        std::uint8_t *out = p->image + y * rowbytes;
        // The top row has nothing above it, and the filters below then use zero, as they do for
        // bytes left of the first pixel.
        const std::uint8_t *up = y ? out - rowbytes : nullptr;
        const int filter = in[0];
        const std::uint8_t *raw = in + 1;
        switch (filter) {
        case 0: std::memcpy(out, raw, rowbytes); break;
        case 1:
            // Must run left to right, since each byte builds on output already decoded: with bpp
            // 1, raw bytes 10, 5, 5 become 10, 15, 20. Sums wrap at 256.
            for (std::size_t i = 0; i < rowbytes; i++)
                out[i] = std::uint8_t(raw[i] + (i >= bpp ? out[i - bpp] : 0));
            break;
        case 2:
            for (std::size_t i = 0; i < rowbytes; i++)
                out[i] = std::uint8_t(raw[i] + (up ? up[i] : 0));
            break;
        case 3:
            for (std::size_t i = 0; i < rowbytes; i++) {
                const int a = i >= bpp ? out[i - bpp] : 0, b = up ? up[i] : 0;
                // The sum is formed in int, so it keeps its ninth bit before halving: 200 and 100
                // average to 150. The result is rounded down.
                out[i] = std::uint8_t(raw[i] + ((a + b) >> 1));
            }
            break;
        case 4:
            for (std::size_t i = 0; i < rowbytes; i++) {
                const int a = i >= bpp ? out[i - bpp] : 0, b = up ? up[i] : 0;
                const int c = (up && i >= bpp) ? up[i - bpp] : 0;
                const int pr = a + b - c, pa = std::abs(pr - a), pb = std::abs(pr - b), pc = std::abs(pr - c);
                // Picks the neighbour nearest to a + b - c. With a = 10, b = 20, c = 12 the
                // estimate is 18 and the distances are 8, 2 and 6, so b is used. On a tie the
                // order is a, b, c; changing it would decode wrong bytes, as the encoder used the
                // same order.
                const int predictor = (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
                out[i] = std::uint8_t(raw[i] + predictor);
            }
            break;
        // An unknown filter number does not fail the picture: the row is taken as unfiltered.
        default:
            for (std::size_t i = 0; i < rowbytes; i++) {
                log_printf("Unknown filter type %i\n", filter);
                out[i] = raw[i];
            }
            break;
        }
    }
    free_and_clear(p->fimage);
    return 1;
}

// Gives every pixel its own byte, as png_delete_unused_colors needs. bit_depth keeps its old value
// so that png_pack_depth can reverse the step; for the same reason a second call would take the
// widened bytes for packed ones. If memory runs out, the image is unchanged.
int png_expand_depth(png_info *p)
{
    if (p->bit_depth >= 8)
        return 1;
    const unsigned depth = p->bit_depth ? p->bit_depth : 1, per_byte = 8 / depth, mask = (1u << depth) - 1;
    const std::size_t width = p->width, height = p->height;
    std::uint8_t *out = static_cast<std::uint8_t *>(std::malloc(std::max<std::size_t>(width * height, 1)));
    if (!out) {
        log_printf("Out of memory\n");
        return 0;
    }
    for (std::size_t y = 0; y < height; y++) {
        const std::uint8_t *in = p->image + y * p->rowbytes;
        std::uint8_t *o = out + y * width;
        for (std::size_t x = 0; x < width; x++) {
            // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 is the second in
            // byte 1: the shift is 8 - 2 * 2 = 4, which selects bits 5 and 4.
            const unsigned shift = 8 - depth * unsigned(x % per_byte + 1);
            o[x] = std::uint8_t(in[x / per_byte] >> shift & mask);
        }
    }
    std::free(p->image);
    p->image = out;
    p->rowbytes = p->width;
    return 1;
}

void png_delete_unused_colors(png_info *p)
{
    const std::size_t pixels = std::size_t(p->width) * p->height;
    const unsigned entries = std::min(p->num_palette, 256u);
    const unsigned alphas = std::min(p->num_trans, entries);
    std::uint32_t count[256] = {};
    for (std::size_t i = 0; i < pixels; i++) {
        // An index beyond the palette becomes 0, so the counting and renumbering below deal only
        // with entries that exist.
        if (p->image[i] >= entries)
            p->image[i] = 0;
        count[p->image[i]]++;
    }
    std::uint8_t renumber[256] = {};
    unsigned used = 0, used_alpha = 0;
    for (unsigned i = 0; i < entries; i++) {
        if (!count[i])
            continue;
        renumber[i] = std::uint8_t(used);
        // The target never lies beyond the source, so moving entries down in place loses none
        // still to be read. If only 0, 3 and 7 are in use, they become 0, 1 and 2.
        std::memmove(p->palette + 3 * used, p->palette + 3 * i, 3);
        // The alpha table covers the first entries of the palette. Order is kept, so the surviving
        // alphas again belong to the first entries and both numberings agree.
        if (i < alphas)
            p->trans[used_alpha++] = p->trans[i];
        used++;
    }
    for (std::size_t i = 0; i < pixels; i++)
        p->image[i] = renumber[p->image[i]];
    if (used < entries)
        log_printf("%i unused pen(s) deleted\n", int(entries - used));
    p->num_palette = used;
    p->num_trans = used_alpha;
}

int png_pack_depth(png_info *p)
{
    if (p->bit_depth >= 8)
        return 1;
    const unsigned depth = p->bit_depth ? p->bit_depth : 1, per_byte = 8 / depth, mask = (1u << depth) - 1;
    const std::size_t width = p->width, height = p->height;
    // A row is rounded up to whole bytes: five 4-bit pixels take 20 bits, so 3 bytes, with the
    // last four bits left zero.
    const std::size_t packed = (width * depth + 7) / 8;
    for (std::size_t y = 0; y < height; y++) {
        const std::uint8_t *in = p->image + y * width;
        std::uint8_t *out = p->image + y * packed;   // never ahead of the row being read
        for (std::size_t b = 0; b < packed; b++) {
            unsigned byte = 0;
            for (unsigned k = 0; k < per_byte; k++) {
                const std::size_t x = b * per_byte + k;
                if (x < width)
                    byte |= (in[x] & mask) << (8 - depth * (k + 1));
            }
            // Stored only once its pixels have been read. Byte b lies no further along than pixel
            // b * per_byte, so packing in place overwrites no pixel that is still needed.
            out[b] = std::uint8_t(byte);
        }
    }
    p->rowbytes = std::uint32_t(packed);
    return 1;
}

int png_write_chunk(FakeFileHandle *file, const char *keyword, const char *text)
{
    const std::size_t klen = std::strlen(keyword), tlen = std::strlen(text);
    // A tEXt chunk is the keyword, a zero and the text without a final zero: "Game" with "A B"
    // takes 4 + 1 + 3 = 8 bytes.
    std::vector<std::uint8_t> data(klen + 1 + tlen);
    std::memcpy(data.data(), keyword, klen);
    data[klen] = 0;
    std::memcpy(data.data() + klen + 1, text, tlen);
    return write_chunk(file, "tEXt", data.data(), std::uint32_t(data.size())) ? 1 : 0;
}

// Expects zimage and zlength to be compressed already and frees nothing. The chunk order matters
// to readers: IHDR first, the palette before the image data, IEND last. A failed write ends the
// call and leaves a partial file.
int png_write_file(FakeFileHandle *file, png_info *p)
{
    if (osd_fwrite(file, signature, 8) != 8) {
        log_printf("PNG sig write failed\n");
        return 0;
    }
    log_printf("Type(%d) Color Depth(%d)\n", p->color_type, p->bit_depth);
    std::uint8_t header[13];
    put32(header, p->width);
    put32(header + 4, p->height);
    header[8] = p->bit_depth;
    header[9] = p->color_type;
    header[10] = p->compression_method;
    header[11] = p->filter_method;
    header[12] = p->interlace_method;
    if (!write_chunk(file, "IHDR", header, 13))
        return 0;
    if (p->num_palette && !write_chunk(file, "PLTE", p->palette, 3 * p->num_palette))
        return 0;
    if (!write_chunk(file, "IDAT", p->zimage, p->zlength))
        return 0;
    char text[512];
    std::snprintf(text, sizeof text, "XOBU %s", xobu_version);
    if (!png_write_chunk(file, "Software", text))
        return 0;
    // Works without a running machine or driver: absent names become empty strings. snprintf cuts
    // the text to 511 characters.
    const game_driver *game = Machine && Machine->gamedrv ? Machine->gamedrv : nullptr;
    std::snprintf(text, sizeof text, "%s %s", game && game->manufacturer ? game->manufacturer : "",
                  game && game->description ? game->description : "");
    if (!png_write_chunk(file, "Game", text))
        return 0;
    return write_chunk(file, "IEND", nullptr, 0) ? 1 : 0;
}

namespace {

// Splits a direct-colour pixel with a channel mask into 0..max; false when
// the mask is too small to divide.
bool mask_divisor(std::uint32_t mask, std::uint32_t max, std::uint32_t &divisor)
{
    // The quotient is the value of the channel's lowest bit: 0x7C00 / 31 is 0x400, and 0xFF0000 /
    // 255 is 0x10000. A zero or too narrow mask gives 0, by which fill_image must not divide.
    divisor = mask / max;
    return divisor != 0;
}

// The bitmap's pixels as packed palette indices or R, G, B bytes; false
// (logged) when its depth is not one the writer knows.
bool fill_image(png_info &p, const osd_bitmap *bitmap)
{
    const std::size_t w = p.width, h = p.height;
    const int depth = Machine->color_depth;
    // The bitmap's pixel size must agree with the machine's depth, because the rows below are read
    // with the type the machine's depth calls for. Depths 15 and 16 both use two bytes.
    const int bytes = bitmap->depth == 8 ? 1 : bitmap->depth == 32 ? 4 : 2;
    const int wanted = depth == 8 ? 1 : depth == 32 ? 4 : depth == 15 || depth == 16 ? 2 : 0;
    if (wanted == 0 || bytes != wanted) {
        log_printf("Unknown color depth\n");
        return false;
    }
    if (depth == 8) {
        p.color_type = 3;
        // calloc leaves entries without a pen black. On failure here and below the buffers stay in
        // p, and png_write_bitmap releases them.
        p.palette = static_cast<std::uint8_t *>(std::calloc(256, 3));
        p.image = static_cast<std::uint8_t *>(std::malloc(std::max<std::size_t>(w * h, 1)));
        if (!p.palette || !p.image) {
            log_printf("Out of memory\n");
            return false;
        }
        // The game's pens, and the user interface's: what the interface drew
        // over the game (the graphics viewer's texts) keeps its colours.
        auto add_pen = [&](std::uint32_t pen) {
            if (pen < 256)
                osd_get_pen(int(pen), &p.palette[3 * pen], &p.palette[3 * pen + 1], &p.palette[3 * pen + 2]);
        };
        for (unsigned i = 0; i < Machine->drv->total_colors; i++)
            add_pen(Machine->pens[i]);
        if (const gfx_element *font = Machine->ui_font; font && font->colortable)
            for (unsigned i = 0; i < font->total_colors * unsigned(font->pens_per_color); i++)
                add_pen(font->colortable[i]);
        // Claiming all 256 entries stops the next step from turning a pixel outside the known pens
        // into index 0; the entries no pixel uses are then removed.
        p.num_palette = 256;
        for (std::size_t y = 0; y < h; y++)
            std::memcpy(p.image + y * w, bitmap->line[y], w);
        // Must come before the packing, as it works on one byte per pixel, and the colours left
        // decide the depth: five colours need 4 bits, PNG having no 3-bit depth.
        png_delete_unused_colors(&p);
        p.bit_depth = p.num_palette <= 2 ? 1 : p.num_palette <= 4 ? 2 : p.num_palette <= 16 ? 4 : 8;
        p.rowbytes = std::uint32_t((w * p.bit_depth + 7) / 8);
        png_pack_depth(&p);
        return true;
    }
    p.color_type = 2;
    p.bit_depth = 8;
    p.rowbytes = std::uint32_t(3 * w);
    p.image = static_cast<std::uint8_t *>(std::malloc(std::max<std::size_t>(3 * w * h, 1)));
    if (!p.image) {
        log_printf("Out of memory\n");
        return false;
    }
    std::uint8_t *out = p.image;
    // A 16-bit pixel is a pen number, so its colour is looked up; at depths 15 and 32 the pixel
    // holds the colour itself and is taken apart with the masks.
    if (depth == 16) {
        for (std::size_t y = 0; y < h; y++) {
            const std::uint16_t *in = bitmap_line<std::uint16_t>(bitmap, int(y));
            for (std::size_t x = 0; x < w; x++, out += 3)
                osd_get_pen(in[x], &out[0], &out[1], &out[2]);
        }
        return true;
    }
    const std::uint32_t max = depth == 15 ? 31 : 255;
    std::uint32_t mask[3], div[3];
    for (int c = 0; c < 3; c++) {
        // Without a game palette the masks count as zero, which mask_divisor refuses, so no file
        // is written.
        mask[c] = game_palette ? game_palette[c] : 0;
        if (!mask_divisor(mask[c], max, div[c])) {
            log_printf("Colour mask %08X too small for %i bits\n", unsigned(mask[c]), depth);
            return false;
        }
    }
    for (std::size_t y = 0; y < h; y++)
        for (std::size_t x = 0; x < w; x++, out += 3) {
            const std::uint32_t pixel =
                depth == 15 ? bitmap_line<std::uint16_t>(bitmap, int(y))[x] : bitmap_line<std::uint32_t>(bitmap, int(y))[x];
            for (int c = 0; c < 3; c++) {
                // The clamp holds a mask that is not an exact multiple of max within the channel's
                // range.
                const std::uint32_t v = std::min((pixel & mask[c]) / div[c], max);
                // Five bits widen to eight by repeating the top ones: 31 becomes 248 + 7 = 255,
                // and 16 becomes 128 + 4 = 132.
                out[c] = depth == 15 ? std::uint8_t(v << 3 | v >> 2) : std::uint8_t(v);
            }
        }
    return true;
}

} // namespace

int png_write_bitmap(FakeFileHandle *file, osd_bitmap *bitmap)
{
    png_info p{};
    p.width = std::uint32_t(bitmap->width);
    p.height = std::uint32_t(bitmap->height);
    int result = 0;
    if (fill_image(p, bitmap)) {
        const std::size_t row = p.rowbytes, h = p.height, size = (row + 1) * h;
        p.fimage = static_cast<std::uint8_t *>(std::malloc(std::max<std::size_t>(size, 1)));
        // compressBound gives the largest size compress can produce, so picture data that does not
        // shrink still fits. compress then replaces zsize with the size used.
        uLongf zsize = compressBound(uLong(size));
        p.zimage = static_cast<std::uint8_t *>(std::malloc(zsize));
        if (!p.fimage || !p.zimage) {
            log_printf("Out of memory\n");
        } else {
            for (std::size_t y = 0; y < h; y++) {
                // Filter 0 marks the row as stored unchanged, the case png_unfilter simply copies.
                p.fimage[y * (row + 1)] = 0;
                std::memcpy(p.fimage + y * (row + 1) + 1, p.image + y * row, row);
            }
            if (compress(p.zimage, &zsize, p.fimage, uLong(size)) != Z_OK) {
                log_printf("Error while deflating image\n");
            } else {
                p.zlength = std::uint32_t(zsize);
                result = png_write_file(file, &p);
            }
        }
    }
    // Reached on success and failure alike. p started zeroed, so buffers that were never allocated
    // are null here.
    png_release(&p);
    return result;
}
