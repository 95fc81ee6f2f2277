// The PNG reader against pictures libpng wrote, byte edits of them, the
// depth conversions and the "Screen" text; the writer at every colour depth
// checked by pngcheck and read back by libpng; snapshots on disk.
#include "png.h"

#include "common.h"
#include "osd_options.h"
#include "dos/fileio.h"
#include "osd_system.h"
#include "dos/video.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fixture_games.h"
#include "libpng_io.h"
#include "palette.h"
#include "xobu.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace fs = std::filesystem;

namespace {

// An in-memory handle over the bytes, as a ZIP member gives.
FakeFileHandle *memory_file(const std::string &bytes)
{
    // The handle gets its own copy of the bytes, so callers may pass a temporary, as the Screen
    // text test does. Callers end it with osd_fclose.
    auto *f = new FakeFileHandle;
    f->kind = zip_member;
    f->length = std::uint32_t(bytes.size());
    f->data.reset(new unsigned char[bytes.size() + 1]);
    std::memcpy(f->data.get(), bytes.data(), bytes.size());
    return f;
}

// A file's chunks, and the file made again from them with correct CRCs.
struct chunk {
    std::string type, data;
};
// Expects a well-formed file. Starts behind the 8-byte signature and steps by 12 plus the data
// length: 4 bytes of length, 4 of type, the data and 4 of CRC. The CRC is dropped, since
// chunk_bytes works out a new one.
std::vector<chunk> chunks_of(const std::string &png)
{
    std::vector<chunk> out;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const auto *b = reinterpret_cast<const unsigned char *>(png.data() + at);
        const std::size_t length = std::size_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
        out.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        at += 12 + length;
    }
    return out;
}
// PNG stores its integers with the high byte first: 13 becomes 00 00 00 0D.
std::string be32(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string chunk_bytes(const std::string &type, const std::string &data)
{
    // The CRC runs over the type and the data but not the length, so it is started on the type and
    // carried on over the data.
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type.data()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size()));
    return be32(std::uint32_t(data.size())) + type + data + be32(std::uint32_t(crc));
}
const std::string png_signature("\x89PNG\r\n\x1a\n", 8);
std::string file_of(const std::vector<chunk> &chunks)
{
    std::string out = png_signature;
    for (const auto &c : chunks)
        out += chunk_bytes(c.type, c.data);
    return out;
}

// Bytes that vary along and across rows, the same for a seed.
std::vector<std::vector<std::uint8_t>> varied_rows(std::size_t bytes, int height, std::uint32_t seed)
{
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height), std::vector<std::uint8_t>(bytes));
    for (int y = 0; y < height; y++)
        for (std::size_t x = 0; x < bytes; x++) {
            // A linear congruential step. The byte comes from bits 16 to 23 because the low bits
            // of such a sequence repeat after few steps.
            seed = seed * 1103515245u + 12345u;
            rows[y][x] = std::uint8_t(seed >> 16);
        }
    return rows;
}

// Samples per pixel: 3 for RGB, 2 for grey with alpha, 4 for RGB with alpha, and 1 for plain grey
// and palette pictures.
int samples_of(int color_type) { return color_type == 2 ? 3 : color_type == 4 ? 2 : color_type == 6 ? 4 : 1; }

// The palette has all 2^depth entries, so whatever index the varied rows hold is valid. A row is
// rounded up to whole bytes: 13 pixels at 4 bits are 52 bits, or 7 bytes.
ref::picture palette_picture(int width, int height, int depth)
{
    ref::picture p;
    p.width = width;
    p.height = height;
    p.bit_depth = depth;
    p.color_type = 3;
    for (int i = 0; i < (1 << depth); i++)
        p.palette.insert(p.palette.end(), {std::uint8_t(i * 7), std::uint8_t(255 - i), std::uint8_t(i * 3)});
    p.rows = varied_rows((std::size_t(width) * depth + 7) / 8, height, 7);
    return p;
}

// Joins the rows without filter bytes or padding, the layout that image_of returns, so the two can
// be compared directly.
std::vector<std::uint8_t> flat(const std::vector<std::vector<std::uint8_t>> &rows)
{
    std::vector<std::uint8_t> out;
    for (const auto &r : rows)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Shared by the reader tests. read wraps the bytes in a memory handle, runs png_read_file under a
// log capture and closes the handle, so log holds the text of the latest read only. The caller
// keeps the png_info and ends it with png_release.
class Png : public testing::Test {
protected:
    // Reads the bytes with png_read_file; the log of the read in `log`.
    int read(const std::string &bytes, png_info &info)
    {
        LogCapture capture(dir);
        FakeFileHandle *f = memory_file(bytes);
        const int ok = png_read_file(f, &info);
        osd_fclose(f);
        log = capture.text();
        return ok;
    }
    std::vector<std::uint8_t> image_of(const png_info &info)
    {
        // Needs a decoded image: the length is rowbytes times height, taken from the info itself.
        return {info.image, info.image + std::size_t(info.rowbytes) * info.height};
    }
    TempDir dir;
    std::string log;
};

TEST_F(Png, ReadsEveryColourTypeAndDepthAsLibpngWroteIt)
{
    // Pairs of colour type and bit depth, all the combinations that PNG allows.
    static const int pairs[][2] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                                   {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    for (const auto &pair : pairs) {
        // Only palette pictures need a palette of the real depth. For the others a 1-bit picture
        // serves as a base whose palette, type, depth and rows are replaced below; building one
        // from depth 16 would make 65536 entries.
        ref::picture p = palette_picture(13, 7, pair[0] == 3 ? pair[1] : 1);
        if (pair[0] != 3)
            p.palette.clear();
        p.color_type = pair[0];
        p.bit_depth = pair[1];
        // Rounded up to whole bytes: 1-bit grey gives (13 + 7) / 8 = 2, 16-bit RGB with alpha
        // gives 832 / 8 = 104.
        const std::size_t rowbytes = (13u * pair[1] * samples_of(pair[0]) + 7) / 8;
        // The seed differs for each pair, 16 for 0/16 and 616 for 6/16, so an image left over from
        // an earlier read would not match.
        p.rows = varied_rows(rowbytes, 7, std::uint32_t(pair[0] * 100 + pair[1]));
        const std::string file = ref::write(p);
        ASSERT_FALSE(file.empty());
        png_info info;
        ASSERT_EQ(read(file, info), 1) << pair[0] << "/" << pair[1] << "\n" << log;
        EXPECT_EQ(info.width, 13u);
        EXPECT_EQ(info.height, 7u);
        EXPECT_EQ(info.color_type, pair[0]);
        EXPECT_EQ(info.bit_depth, pair[1]);
        EXPECT_EQ(info.rowbytes, rowbytes);
        // bpp is the distance in bytes to the left neighbour that the row filters use. It is at
        // least 1, also where several pixels share a byte: 1 for 1-bit grey, 8 for 16-bit RGB with
        // alpha.
        EXPECT_EQ(info.bpp, std::max(1, pair[1] * samples_of(pair[0]) / 8));
        EXPECT_EQ(image_of(info), flat(p.rows)) << pair[0] << "/" << pair[1];
        // Pictures without a PLTE must report no palette entries, not a default palette.
        EXPECT_EQ(info.num_palette, pair[0] == 3 ? 1u << pair[1] : 0u);
        if (pair[0] == 3) {
            EXPECT_EQ(std::vector<std::uint8_t>(info.palette, info.palette + 3 * info.num_palette), p.palette);
        }
        EXPECT_NE(log.find("PNG IHDR information:\nWidth: 13, Height: 7\n"), std::string::npos);
        png_release(&info);
    }
}

TEST_F(Png, UndoesEveryRowFilter)
{
    // A picture of smooth, repeated and noisy rows: libpng's adaptive choice
    // mixes the filters, which pngcheck lists.
    ref::picture p;
    p.width = 64;
    p.height = 24;
    p.color_type = 2;
    p.filters = ref::all_filters;
    // 192 bytes are one row of 64 RGB pixels.
    auto noise = varied_rows(192, 24, 3);
    for (int y = 0; y < 24; y++) {
        std::vector<std::uint8_t> row(192);
        // By row number modulo 3: a ramp that rises by 3 per byte, a steeper ramp with a little
        // noise of 0 to 15 on it, and noise alone. Different filters suit each kind.
        for (int x = 0; x < 192; x++)
            row[x] = y % 3 == 0 ? std::uint8_t(x * 3 + y) : y % 3 == 1 ? std::uint8_t(x * y / 7 + noise[y][x] / 16)
                                                                      : noise[y][x];
        p.rows.push_back(row);
    }
    const std::string file = ref::write(p);
    write_file(dir.path() / "mixed.png", file);
    // Standard error is joined to the output, so a failing check shows its messages in the report.
    FILE *check = popen(("pngcheck -vv '" + dir / "mixed.png" + "' 2>&1").c_str(), "r");
    ASSERT_NE(check, nullptr);
    std::string report;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, check))
        report += buffer;
    ASSERT_EQ(pclose(check), 0) << report;
    const std::size_t listed = report.find("row filters");
    ASSERT_NE(listed, std::string::npos) << report;
    std::set<char> kinds;
    // Collects the digits after the "row filters" line, where 0 to 4 are None, Sub, Up, Average
    // and Paeth. The scan stops at the first 'I', with which the name of a following IDAT or IEND
    // chunk begins.
    for (std::size_t i = report.find('\n', listed) + 1; i < report.size() && report[i] != 'I'; i++)
        if (report[i] >= '0' && report[i] <= '4')
            kinds.insert(report[i]);
    // Makes sure the picture really mixes filters. Without this the read below could pass while
    // hardly testing the unfiltering.
    EXPECT_GE(kinds.size(), 3u) << report;
    png_info info;
    ASSERT_EQ(read(file, info), 1) << log;
    EXPECT_EQ(image_of(info), flat(p.rows));
    png_release(&info);

    // Sub, Average and Paeth on a 1-bit picture: the left neighbour is the
    // byte just before.
    for (int filter : {ref::filter_sub, ref::filter_avg, ref::filter_paeth}) {
        // 70 pixels at 1 bit make 9 bytes a row, so there are left neighbours to filter against
        // although a pixel is smaller than a byte. Each filter is forced on its own here.
        ref::picture bits = palette_picture(70, 9, 1);
        bits.color_type = 0;
        bits.palette.clear();
        bits.filters = filter;
        const std::string one = ref::write(bits);
        ASSERT_EQ(read(one, info), 1) << log;
        EXPECT_EQ(image_of(info), flat(bits.rows)) << filter;
        png_release(&info);
    }
}

TEST_F(Png, ManyImageChunksWithAncillaryChunksBetween)
{
    // The rows hold 1200 noisy bytes that hardly compress, so a 64-byte buffer makes libpng split
    // them over many IDAT chunks.
    ref::picture p = palette_picture(40, 30, 8);
    p.trans = {0, 128, 255};
    p.compression_buffer = 64;
    p.texts = {{"Title", "Fixture picture"}};
    p.with_time = p.with_gamma = p.with_phys = true;
    // The lower-case first letter marks the chunk as ancillary, so a reader that doesn't know it
    // may skip it.
    p.extras = {{"xoTe", "private data"}};
    const std::string file = ref::write(p);
    png_info info;
    ASSERT_EQ(read(file, info), 1) << log;
    EXPECT_EQ(image_of(info), flat(p.rows));
    // Three alpha entries for 256 colours: tRNS may be shorter than the palette, and the count
    // must stay 3.
    EXPECT_EQ(info.num_trans, 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(info.trans, info.trans + 3), p.trans);
    EXPECT_EQ(info.xres, 2835u);
    EXPECT_EQ(info.resolution_unit, 1u);
    EXPECT_DOUBLE_EQ(info.source_gamma, 0.45455);
    std::size_t idats = 0;
    // The reader logs a line for each chunk, so counting the IDAT lines proves that the image data
    // really came in pieces that had to be joined.
    for (std::size_t at = log.find("Reading PNG chunk IDAT"); at != std::string::npos;
         at = log.find("Reading PNG chunk IDAT", at + 1))
        idats++;
    EXPECT_GT(idats, 5u);
    for (const char *line :
         {"256 palette entries\n", "3 transparent palette entries\n", "Keyword: Title\nText: Fixture picture\n",
          "Image last-modification time: 2026/12/31 (17:5:9) GMT\n", "Source gamma: 0.454550\n",
          "Pixel per unit, X axis: 2835\nPixel per unit, Y axis: 2835\nUnit is meter\n",
          "Ignoring ancillary chunk xoTe\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    png_release(&info);
}

// An interlaced picture is refused for what it is, before its data is
// inflated (its passes make a filtered image of another size); its header
// still reads.
TEST_F(Png, InterlacedPictureIsRefused)
{
    ref::picture p = palette_picture(20, 12, 4);
    p.interlace = 1;
    const std::string file = ref::write(p);
    ASSERT_FALSE(file.empty());
    png_info info;
    EXPECT_EQ(read(file, info), 0);
    EXPECT_NE(log.find("Compression method: 0, filter: 0, interlace: 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Interlace unsupported\n"), std::string::npos) << log;
    // The refusal has to come before the inflating step, which would otherwise have left its line
    // in the log.
    EXPECT_EQ(log.find("inflating"), std::string::npos) << log;
    // A refused picture leaves neither the image nor its compressed data behind in the info.
    EXPECT_EQ(info.image, nullptr);
    EXPECT_EQ(info.zimage, nullptr);

    // The info pass goes over the same file without decoding the picture, so it fills in the
    // header although png_read_file refused.
    LogCapture capture(dir);
    FakeFileHandle *f = memory_file(file);
    png_info header{};
    png_read_info(f, &header);
    osd_fclose(f);
    EXPECT_EQ(header.interlace_method, 1);
    EXPECT_EQ(header.width, 20u);
}

TEST_F(Png, ByteEditsOfAFile)
{
    ref::picture p = palette_picture(20, 12, 4);
    // 12 rows of 11 bytes, filter byte included, are 132 bytes of mostly noise, so a 48-byte
    // buffer yields more than one IDAT. The indices used below rest on the order IHDR, PLTE, IDAT,
    // IDAT.
    p.compression_buffer = 48;
    const std::string base = ref::write(p);
    const std::vector<chunk> parts = chunks_of(base);
    ASSERT_GE(parts.size(), 5u);
    ASSERT_EQ(parts[2].type, "IDAT");
    ASSERT_EQ(parts[3].type, "IDAT");
    // Each edit works on a fresh copy of the chunks, and file_of gives the result correct CRCs. So
    // the reader meets the edit itself and not a checksum error caused by it.
    auto edited = [&](auto edit) {
        std::vector<chunk> c = parts;
        edit(c);
        return file_of(c);
    };
    std::string flipped = base;
    // The offset adds up the 8-byte signature, IHDR (12 + 13), PLTE (12 + 3 * 16), the first
    // IDAT's length and type (8) and its data. The final 1 picks the second byte of the CRC.
    flipped[8 + 12 + 13 + 12 + 3 * 16 + 8 + parts[2].data.size() + 1] ^= 0x10;   // a bit of IDAT's CRC
    std::string long_length = base, past_end = base, huge = base;
    // These three overwrite the length of IHDR, the first field after the signature. 0x80000000 is
    // one above the largest length PNG allows, 0xffffffff the largest 32-bit value, and 0x4000 is
    // a permitted length that runs past the end of the file.
    std::memcpy(&long_length[8], "\x80\x00\x00\x00", 4);
    std::memcpy(&huge[8], "\xff\xff\xff\xff", 4);
    std::memcpy(&past_end[8], "\x00\x00\x40\x00", 4);
    std::string short_rows;
    {
        // Image data one row short of what IHDR asks for.
        std::string filtered;
        // Each row gets filter byte 0 in front. 11 rows of 11 bytes make 121 bytes where the
        // header asks for 132.
        for (int y = 0; y < 11; y++)
            filtered += std::string(1, '\0') + std::string(p.rows[y].begin(), p.rows[y].end());
        // compress takes the room in size and returns the used length there, hence the resize
        // afterwards.
        uLongf size = compressBound(uLong(filtered.size()));
        std::string z(size, '\0');
        compress(reinterpret_cast<Bytef *>(z.data()), &size, reinterpret_cast<const Bytef *>(filtered.data()),
                 uLong(filtered.size()));
        z.resize(size);
        short_rows = edited([&](std::vector<chunk> &c) {
            // Removes all the IDAT chunks, which lie between PLTE and IEND, then puts the single
            // short one in front of IEND. Its stream and CRC are valid, so only the amount of data
            // is wrong.
            c.erase(c.begin() + 2, c.end() - 1);
            c.insert(c.end() - 1, {"IDAT", z});
        });
    }
    // result is what png_read_file must return; each of the lines must turn up somewhere in the
    // log of that read.
    struct case_ {
        const char *what;
        std::string bytes;
        int result;
        std::vector<const char *> lines;
    } cases[] = {
        {"text between image chunks",
         edited([](std::vector<chunk> &c) { c.insert(c.begin() + 3, {"tEXt", std::string("Note\0between", 12)}); }),
         1, {"Keyword: Note\nText: between\n"}},
        {"one CRC bit flipped", flipped, 0,
         {"CRC check failed while reading PNG chunk IDAT\n", "Found: "}},
        {"cut in the signature", base.substr(0, 5), 0, {"Unable to read PNG signature (EOF)\n"}},
        {"wrong signature", "GIF89a" + base.substr(6), 0, {"PNG signature mismatch found: GIF89a"}},
        {"cut in a length", base.substr(0, 10), 0, {"Unexpected EOF in PNG\n"}},
        {"cut in a type", base.substr(0, 14), 0, {"Unexpected EOF in PNG file\n"}},
        {"cut in data", base.substr(0, 8 + 8 + 6), 0, {"Unexpected EOF in PNG file\n"}},
        {"cut in a CRC", base.substr(0, 8 + 8 + 13 + 2), 0, {"Unexpected EOF in PNG\n"}},
        {"length above 2^31 - 1", long_length, 0, {"PNG chunk IHDR too long (2147483648 bytes)\n"}},
        {"length 2^32 - 1", huge, 0, {"too long"}},
        {"length past the end", past_end, 0, {"Unexpected EOF in PNG file\n"}},
        {"unknown critical chunk",
         edited([](std::vector<chunk> &c) { c.insert(c.begin() + 2, {"XoBu", "skip me"}); }), 1,
         {"Ignoring critical chunk XoBu!\n"}},
        {"short IHDR", edited([](std::vector<chunk> &c) { c[0].data.resize(12); }), 0,
         {"PNG chunk IHDR too short (12 bytes)\n"}},
        {"repeated IHDR", edited([](std::vector<chunk> &c) { c.insert(c.begin() + 1, c[0]); }), 0,
         {"Repeated PNG chunk IHDR\n"}},
        {"zero width", edited([](std::vector<chunk> &c) { c[0].data.replace(0, 4, std::string(4, '\0')); }), 0,
         {"Invalid PNG image header\n"}},
        {"colour type 2 at 4 bits", edited([](std::vector<chunk> &c) { c[0].data[9] = 2; }), 0,
         {"Invalid PNG image header\n"}},
        {"huge height", edited([](std::vector<chunk> &c) { c[0].data.replace(4, 4, std::string("\x10\0\0\0", 4)); }), 0,
         {"PNG image too large"}},
        {"no IHDR", edited([](std::vector<chunk> &c) { c.erase(c.begin()); }), 0, {"PNG without IHDR\n"}},
        {"palette of 257 entries", edited([](std::vector<chunk> &c) { c[1].data = std::string(3 * 257, 'a'); }), 0,
         {"Invalid PNG palette of 771 bytes\n"}},
        {"palette not in triples", edited([](std::vector<chunk> &c) { c[1].data.resize(47); }), 0,
         {"Invalid PNG palette of 47 bytes\n"}},
        {"short tIME, gAMA and pHYs",
         edited([](std::vector<chunk> &c) {
             // A full tIME has 7 bytes, gAMA 4 and pHYs 9; these have 2, 1 and 8. They are
             // ancillary, so the reader skips them and still delivers the picture.
             c.insert(c.begin() + 1, {{"tIME", "12"}, {"gAMA", "1"}, {"pHYs", "12345678"}});
         }),
         1, {"Ignoring short PNG chunk tIME\n", "Ignoring short PNG chunk gAMA\n", "Ignoring short PNG chunk pHYs\n"}},
        {"image data short by a row", short_rows, 0, {"Error while inflating image\n"}},
    };
    // An accepted edit must leave the pixels as in the base picture; a refused one must leave no
    // image. png_release runs in both cases, so it also has to cope with the info of a failed
    // read.
    for (const auto &c : cases) {
        png_info info;
        EXPECT_EQ(read(c.bytes, info), c.result) << c.what << "\n" << log;
        for (const char *line : c.lines)
            EXPECT_NE(log.find(line), std::string::npos) << c.what << ": " << line << "\n" << log;
        if (c.result)
            EXPECT_EQ(image_of(info), flat(p.rows)) << c.what;
        else
            EXPECT_EQ(info.image, nullptr) << c.what;
        png_release(&info);
    }
}

TEST_F(Png, RepeatedPaletteAndAlphaReplaceTheEarlierOnesAndAlphaIsClamped)
{
    // Two bits give a palette of four entries, with an alpha for the first one only.
    ref::picture p = palette_picture(6, 2, 2);
    p.trans = {9};
    std::vector<chunk> c = chunks_of(ref::write(p));
    ASSERT_EQ(c[1].type, "PLTE");
    ASSERT_EQ(c[2].type, "tRNS");
    // The second PLTE again has four entries, the bytes 1 to 12 in octal escapes, so the last byte
    // tells it from the first. The second tRNS has 300 bytes for those four colours.
    c.insert(c.begin() + 3, {{"PLTE", std::string("\1\2\3\4\5\6\7\10\11\12\13\14", 12)}, {"tRNS", std::string(300, 'x')}});
    png_info info;
    ASSERT_EQ(read(file_of(c), info), 1) << log;
    EXPECT_EQ(info.num_palette, 4u);
    EXPECT_EQ(info.palette[11], 12);
    EXPECT_EQ(info.num_trans, 4u);   // clamped to the palette
    EXPECT_EQ(info.trans[0], 'x');
    png_release(&info);   // LeakSanitizer: the first PLTE and tRNS were freed
}

TEST_F(Png, UnknownFilterLogsEachByteAndAddsNothing)
{
    png_info info{};
    info.width = 3;
    info.height = 2;
    info.bit_depth = 8;
    info.color_type = 0;
    info.bpp = 1;
    info.rowbytes = 3;
    // Two rows of a filter byte and three pixels. Type 7 does not exist, so 10, 20, 30 pass
    // through unchanged with one message per byte. Type 2 is Up and adds the row above: 1 + 10, 1
    // + 20, 1 + 30.
    const std::uint8_t filtered[] = {7, 10, 20, 30, 2, 1, 1, 1};
    // Allocated with malloc because png_unfilter disposes of the filtered data itself and clears
    // the pointer, as checked below.
    info.fimage = static_cast<std::uint8_t *>(std::malloc(sizeof filtered));
    std::memcpy(info.fimage, filtered, sizeof filtered);
    LogCapture capture(dir);
    ASSERT_EQ(png_unfilter(&info), 1);
    EXPECT_EQ(image_of(info), (std::vector<std::uint8_t>{10, 20, 30, 11, 21, 31}));
    std::string text = capture.text();
    EXPECT_EQ(text, "Unknown filter type 7\nUnknown filter type 7\nUnknown filter type 7\n");
    EXPECT_EQ(info.fimage, nullptr);
    png_release(&info);
}

TEST_F(Png, DepthRoundTripAndUnusedColours)
{
    png_info info{};
    info.width = 5;
    info.height = 2;
    info.bit_depth = 4;
    info.color_type = 3;
    info.rowbytes = 3;
    // Five 4-bit pixels fill two and a half bytes, so the low half of each row's third byte is
    // padding. It is 0 here because packing writes 0 there, and the round trip is compared byte
    // for byte.
    const std::uint8_t packed[] = {0x12, 0x34, 0x50, 0xAB, 0xCD, 0xE0};
    info.image = static_cast<std::uint8_t *>(std::malloc(sizeof packed));
    std::memcpy(info.image, packed, sizeof packed);
    ASSERT_EQ(png_expand_depth(&info), 1);
    EXPECT_EQ(info.rowbytes, 5u);
    EXPECT_EQ(image_of(info), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0xA, 0xB, 0xC, 0xD, 0xE}));
    ASSERT_EQ(png_pack_depth(&info), 1);
    EXPECT_EQ(info.rowbytes, 3u);
    EXPECT_EQ(image_of(info), std::vector<std::uint8_t>(packed, packed + 6));

    // 1 and 2 bits: partial last bytes from their high bits.
    const std::uint8_t one_bit[] = {0b10110010, 0b01000000};
    // The info is used again for a second picture, so the old image is freed first and the size,
    // depth and row length are set to match the new one.
    std::free(info.image);
    info.image = static_cast<std::uint8_t *>(std::malloc(2));
    std::memcpy(info.image, one_bit, 2);
    info.width = 10;
    info.height = 1;
    info.bit_depth = 1;
    info.rowbytes = 2;
    ASSERT_EQ(png_expand_depth(&info), 1);
    // The first byte gives eight pixels from its high bit down, the second only its top two bits,
    // 0 and 1. The other six are padding and must not become pixels.
    EXPECT_EQ(image_of(info), (std::vector<std::uint8_t>{1, 0, 1, 1, 0, 0, 1, 0, 0, 1}));
    ASSERT_EQ(png_pack_depth(&info), 1);
    EXPECT_EQ(image_of(info), std::vector<std::uint8_t>(one_bit, one_bit + 2));
    png_release(&info);

    // Entries 0, 2 and 5 of six are used (5 twice, and 9 lies beyond the
    // palette, so it counts as 0); entries below 3 have an alpha.
    png_info pal{};
    pal.width = 5;
    pal.height = 1;
    pal.num_palette = 6;
    pal.num_trans = 3;
    pal.palette = static_cast<std::uint8_t *>(std::malloc(18));
    // Entry i holds 3i, 3i + 1 and 3i + 2, so each surviving entry can be recognised by its bytes:
    // entry 5 is 15, 16, 17.
    for (int i = 0; i < 18; i++)
        pal.palette[i] = std::uint8_t(i);
    pal.trans = static_cast<std::uint8_t *>(std::malloc(3));
    pal.trans[0] = 10, pal.trans[1] = 11, pal.trans[2] = 12;
    pal.image = static_cast<std::uint8_t *>(std::malloc(5));
    const std::uint8_t pixels[] = {5, 2, 9, 5, 2};
    std::memcpy(pal.image, pixels, 5);
    LogCapture capture(dir);
    png_delete_unused_colors(&pal);
    EXPECT_EQ(pal.num_palette, 3u);
    EXPECT_EQ(pal.num_trans, 2u);
    // Entries 0, 2 and 5 move down to 0, 1 and 2, and the pixels are renumbered to match: 5
    // becomes 2, 2 becomes 1, and the 9 becomes 0.
    EXPECT_EQ(std::vector<std::uint8_t>(pal.image, pal.image + 5), (std::vector<std::uint8_t>{2, 1, 0, 2, 1}));
    EXPECT_EQ(std::vector<std::uint8_t>(pal.palette, pal.palette + 9),
              (std::vector<std::uint8_t>{0, 1, 2, 6, 7, 8, 15, 16, 17}));
    // The alphas move with their entries: entry 1's value 11 goes, and entry 2's 12 takes its
    // place. Entry 5 had none, so two are left.
    EXPECT_EQ(pal.trans[0], 10);
    EXPECT_EQ(pal.trans[1], 12);
    EXPECT_EQ(capture.text(), "3 unused pen(s) deleted\n");
    png_release(&pal);
}

TEST_F(Png, ScreenTextOfTheInfoPass)
{
    // Four numbers are needed, so three are refused and screen stays 0. The others show how
    // numbers are read: 0x or 0X for hexadecimal, a leading 0 for octal (010 is 8), a minus sign,
    // and blanks or tabs between them.
    struct case_ {
        std::string text;
        int result;
        const char *line;
        std::int32_t screen[4];
    } cases[] = {
        {"12 34 56", 0, "Invalid Screen value 12 34 56\n", {0, 0, 0, 0}},
        {"0x10 0x20\t0x1F 0X40", 1, "Screen location found at 16, 32, 31, 64\n", {16, 32, 31, 64}},
        {"-3 010 7 8", 1, "Screen location found at -3, 8, 7, 8\n", {-3, 8, 7, 8}},
    };
    for (const auto &c : cases) {
        ref::picture p = palette_picture(9, 4, 8);
        // The Title text comes first, so the search has to go past a keyword that is not the
        // wanted one.
        p.texts = {{"Title", "x"}, {"Screen", c.text}};
        LogCapture capture(dir);
        FakeFileHandle *f = memory_file(ref::write(p));
        png_info info{};
        EXPECT_EQ(png_read_info(f, &info), c.result) << c.text;
        osd_fclose(f);
        // The header fields are filled in even where the Screen text was refused.
        EXPECT_EQ(info.width, 9u);
        EXPECT_EQ(info.color_type, 3);
        EXPECT_EQ(std::vector<std::int32_t>(info.screen, info.screen + 4), std::vector<std::int32_t>(c.screen, c.screen + 4));
        EXPECT_NE(capture.text().find(c.line), std::string::npos) << capture.text();
    }
}

// ---------------------------------------------------------------- writing

// A machine at one colour depth whose pens come from the display.
class PngWriter : public Png {
protected:
    // The writer reads its depth, pens and names through the global Machine, so a private record
    // takes its place for the test. The old pointer is kept for TearDown.
    void SetUp() override
    {
        saved = Machine;
        machine.drv = &drv;
        machine.gamedrv = &game;
        Machine = &machine;
    }
    // Also clears game_palette, which the direct colour test points at arrays on its own stack.
    void TearDown() override
    {
        Machine = saved;
        game_palette = nullptr;
        video_attributes = 0;
    }
    // The display's pens for these colours at 8 or 16 bits.
    void use_colours(int depth, const std::vector<std::uint8_t> &rgb)
    {
        machine.color_depth = depth;
        drv.total_colors = unsigned(rgb.size() / 3);
        // assign may move the buffer, so machine.pens is set again at the end of each call.
        pens.assign(drv.total_colors + 3, 0);
        video_depth = depth;
        video_attributes = 0;
        ASSERT_EQ(osd_allocate_colors(drv.total_colors, rgb.data(), pens.data(), 1, nullptr, nullptr), 0);
        machine.pens = pens.data();
    }
    // Writes the bitmap to a file; the result of png_write_bitmap.
    int write(osd_bitmap *b, const std::string &name)
    {
        // png_write_bitmap gets a handle on the stack around an ordinary stdio file. The pointer
        // is cleared after fclose so that the handle does not keep a closed file.
        LogCapture capture(dir);
        FakeFileHandle f;
        f.file = std::fopen((dir / name).c_str(), "wb");
        const int ok = png_write_bitmap(&f, b);
        std::fclose(f.file);
        f.file = nullptr;
        log = capture.text();
        return ok;
    }
    bool pngcheck(const std::string &name) { return run_in(dir.path(), "pngcheck -v " + name) == 0; }

    machine_driver drv{};
    game_driver game{"png_test.cpp", &root_driver, "pngtest", "Picture Board", "1995", "Xobu Test", &drv,
                     nullptr, nullptr, nullptr, 0};
    machine_record machine{}, *saved = nullptr;
    std::vector<std::uint32_t> pens;
};

TEST_F(PngWriter, EightBitScreensGetTheSmallestPaletteDepth)
{
    std::vector<std::uint8_t> rgb;
    // Red rises by 6 per entry, from 0 to 234, so all 40 colours are distinct and a wrong palette
    // entry shows in the pixels.
    for (int i = 0; i < 40; i++)
        rgb.insert(rgb.end(), {std::uint8_t(i * 6), std::uint8_t(200 - i * 5), std::uint8_t(i * i % 251)});
    use_colours(8, rgb);
    // One palette depth for each range of used colours: 1 bit up to 2, 2 bits up to 4, 4 bits up
    // to 16 and 8 bits above that. 16 and 17 stand on either side of the last step.
    struct case_ {
        int colours, depth;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {5, 4}, {16, 4}, {17, 8}, {40, 8}};
    for (const auto &c : cases) {
        osd_bitmap *b = osd_alloc_bitmap(23, 11, 8);
        // x + 3y runs from 0 to 52, so even the case of 40 colours uses each one at least once.
        for (int y = 0; y < 11; y++)
            for (int x = 0; x < 23; x++)
                b->line[y][x] = std::uint8_t(pens[(x + 3 * y) % c.colours]);
        const std::string name = "eight" + std::to_string(c.colours) + ".png";
        ASSERT_EQ(write(b, name), 1) << log;
        EXPECT_TRUE(pngcheck(name)) << name;
        const std::string bytes = read_file(dir.path() / name);
        const auto parts = chunks_of(bytes);
        ASSERT_EQ(parts[0].type, "IHDR");
        EXPECT_EQ(parts[0].data[8], c.depth) << c.colours;
        EXPECT_EQ(parts[0].data[9], 3);
        ASSERT_EQ(parts[1].type, "PLTE");
        // The display has 40 colours in each case, but the palette in the file may hold only those
        // the bitmap uses.
        EXPECT_EQ(parts[1].data.size(), 3u * c.colours);
        const ref::pixels got = ref::read(dir / name);
        ASSERT_EQ(got.width, 23) << name;
        for (int y = 0; y < 11; y++)
            for (int x = 0; x < 23; x++) {
                // Compares colours and not indices, because dropping unused entries renumbers the
                // pixels.
                const int colour = (x + 3 * y) % c.colours;
                for (int k = 0; k < 3; k++)
                    ASSERT_EQ(got.rgb[3 * (y * 23 + x) + k], rgb[3 * colour + k]) << name << " " << x << "," << y;
            }
        EXPECT_NE(log.find("Type(3) Color Depth(" + std::to_string(c.depth) + ")"), std::string::npos);
        osd_free_bitmap(b);
    }
}

// What the user interface drew over the game (the graphics viewer's title
// and labels) keeps its colours in an 8-bit snapshot: the UI font's pens are
// the display's own, outside the game's.
TEST_F(PngWriter, EightBitSnapshotKeepsTheUiPens)
{
    gfx_element font{};
    std::uint32_t font_pens[4] = {};
    font.colortable = font_pens;
    font.pens_per_color = 2;
    font.total_colors = 2;
    // Has to be in place before use_colours: allocating the colours is what fills font_pens, which
    // start out equal at 0.
    machine.ui_font = &font;
    const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 0, 255, 40, 40, 40};
    use_colours(8, rgb);
    ASSERT_NE(font_pens[0], font_pens[1]);
    // Rows: game colours 0-2, then the UI's black and white.
    osd_bitmap *b = osd_alloc_bitmap(6, 5, 8);
    // The five rows hold pen values as they stand in an 8-bit bitmap. The last two are not in the
    // game's pens, so the writer must find their colours elsewhere.
    const std::uint32_t row_pen[5] = {pens[0], pens[1], pens[2], font_pens[0], font_pens[1]};
    const std::uint8_t want[5][3] = {{255, 0, 0}, {0, 0, 255}, {40, 40, 40}, {0, 0, 0}, {255, 255, 255}};
    for (int y = 0; y < 5; y++)
        std::memset(b->line[y], int(row_pen[y]), 6);
    ASSERT_EQ(write(b, "ui.png"), 1) << log;
    EXPECT_TRUE(pngcheck("ui.png"));
    const ref::pixels got = ref::read(dir / "ui.png");
    ASSERT_EQ(got.width, 6);
    ASSERT_EQ(got.height, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++)
            for (int k = 0; k < 3; k++)
                ASSERT_EQ(got.rgb[3 * (y * 6 + x) + k], want[y][k]) << x << "," << y;
    osd_free_bitmap(b);
    // font is a local variable, so the machine must not keep pointing at it.
    machine.ui_font = nullptr;
}

TEST_F(PngWriter, DirectAndPenColourDepths)
{
    osd_bitmap *b15 = osd_alloc_bitmap(7, 5, 15);
    osd_bitmap *b32 = osd_alloc_bitmap(7, 5, 32);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++) {
            // Masking with 31 keeps each 15-bit component inside its field. The 32-bit ones need
            // no mask: their largest values, 222, 200 and 90, fit in a byte.
            const int r = (x * 5 + y) & 31, g = (y * 6 + 1) & 31, b = (x * y) & 31;
            bitmap_line<std::uint16_t>(b15, y)[x] = std::uint16_t(r << 10 | g << 5 | b);
            bitmap_line<std::uint32_t>(b32, y)[x] = std::uint32_t((x * 37) << 16 | (y * 50) << 8 | (x + y) * 9);
        }
    // Pixel 0 gets fixed components for the exact checks below. Five bits widen to eight by
    // repeating the top bits: 31 gives 248 + 7 = 255, 16 gives 128 + 4 = 132.
    bitmap_line<std::uint16_t>(b15, 0)[0] = 31 << 10 | 16 << 5 | 0;

    // At these depths there are no pens to look up; game_palette supplies the red, green and blue
    // masks, in that order.
    std::uint32_t masks15[3] = {0x7C00, 0x03E0, 0x001F}, masks32[3] = {0xFF0000, 0xFF00, 0xFF};
    game_palette = masks15;
    machine.color_depth = 15;
    ASSERT_EQ(write(b15, "d15.png"), 1) << log;
    EXPECT_TRUE(pngcheck("d15.png"));
    ref::pixels got = ref::read(dir / "d15.png");
    ASSERT_EQ(got.rgb.size(), 7u * 5 * 3);
    EXPECT_EQ(got.rgb[0], 255);   // component 31
    EXPECT_EQ(got.rgb[1], 132);   // component 16
    EXPECT_EQ(got.rgb[2], 0);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++) {
            const std::uint16_t v = bitmap_line<std::uint16_t>(b15, y)[x];
            const int c[3] = {v >> 10 & 31, v >> 5 & 31, v & 31};
            for (int k = 0; k < 3; k++)
                ASSERT_EQ(got.rgb[3 * (y * 7 + x) + k], (c[k] << 3 | c[k] >> 2));
        }

    game_palette = masks32;
    machine.color_depth = 32;
    ASSERT_EQ(write(b32, "d32.png"), 1) << log;
    EXPECT_TRUE(pngcheck("d32.png"));
    got = ref::read(dir / "d32.png");
    ASSERT_EQ(got.rgb.size(), 7u * 5 * 3);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++) {
            const std::uint32_t v = bitmap_line<std::uint32_t>(b32, y)[x];
            ASSERT_EQ(got.rgb[3 * (y * 7 + x)], v >> 16 & 255);
            ASSERT_EQ(got.rgb[3 * (y * 7 + x) + 1], v >> 8 & 255);
            ASSERT_EQ(got.rgb[3 * (y * 7 + x) + 2], v & 255);
        }

    // Masks too small to divide fail instead of dividing by 0.
    std::uint32_t small[3] = {30, 0x3E0, 0x1F};
    game_palette = small;
    machine.color_depth = 15;
    EXPECT_EQ(write(b15, "bad.png"), 0);
    EXPECT_NE(log.find("too small"), std::string::npos) << log;
    // The depth comes from the machine, not from the bitmap: b15 is the same as before, yet the
    // writer now reports an unknown depth.
    machine.color_depth = 24;
    EXPECT_EQ(write(b15, "bad.png"), 0);
    EXPECT_NE(log.find("Unknown color depth\n"), std::string::npos);

    // 16 bits: each pixel is a pen of the display.
    std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 250, 128, 1};
    use_colours(16, rgb);
    osd_bitmap *b16 = osd_alloc_bitmap(7, 5, 16);
    // Diagonal stripes through all five colours.
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++)
            bitmap_line<std::uint16_t>(b16, y)[x] = std::uint16_t(pens[(x + y) % 5]);
    ASSERT_EQ(write(b16, "d16.png"), 1) << log;
    EXPECT_TRUE(pngcheck("d16.png"));
    got = ref::read(dir / "d16.png");
    ASSERT_EQ(got.rgb.size(), 7u * 5 * 3);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++)
            for (int k = 0; k < 3; k++)
                ASSERT_EQ(got.rgb[3 * (y * 7 + x) + k], rgb[3 * ((x + y) % 5) + k]);
    const auto parts = chunks_of(read_file(dir.path() / "d16.png"));
    // The chunks are IHDR, IDAT, two texts and IEND. There is no PLTE, so the pens were turned
    // into direct colours.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[1].type, "IDAT");
    // The lengths are spelled out because the literals contain the NUL between keyword and text,
    // where a plain C string would end. The Game text joins the driver's manufacturer and
    // description.
    EXPECT_EQ(parts[2].data, std::string("Software\0XOBU ", 14) + xobu_version);
    EXPECT_EQ(parts[3].data, std::string("Game\0Xobu Test Picture Board", 28));
    EXPECT_EQ(parts[4].type, "IEND");

    // A full device: the signature write fails and so does the picture.
    LogCapture capture(dir);
    FakeFileHandle full;
    full.file = std::fopen("/dev/full", "wb");
    ASSERT_NE(full.file, nullptr);
    // /dev/full refuses each write. Without buffering the failure reaches the write call at once;
    // with a buffer it would only appear at a later flush.
    std::setvbuf(full.file, nullptr, _IONBF, 0);
    EXPECT_EQ(png_write_bitmap(&full, b16), 0);
    EXPECT_EQ(png_write_chunk(&full, "Title", "x"), 0);
    std::fclose(full.file);
    full.file = nullptr;
    EXPECT_NE(capture.text().find("PNG sig write failed\n"), std::string::npos);
    EXPECT_NE(capture.text().find("Chunk write failed\n"), std::string::npos);

    osd_free_bitmap(b15);
    osd_free_bitmap(b16);
    osd_free_bitmap(b32);
}

TEST_F(PngWriter, FailedSnapshotLeavesNoFile)
{
    const std::string snap = dir / "SNAP";
    fs::create_directories(snap);
    // screenshotdir will point into the local snap, so the old value is put back before the test
    // ends.
    const char *saved_dir = screenshotdir;
    screenshotdir = snap.c_str();
    drv.screen_width = 16;
    drv.screen_height = 8;
    // The visible area includes both ends: 0-15 by 0-7 is the whole 16 by 8 bitmap.
    machine.visible_area = machine.absolute_visible_area = {0, 15, 0, 7};
    machine.color_depth = 24;   // no writer for it
    osd_bitmap *b = osd_alloc_bitmap(16, 8, 16);
    LogCapture capture(dir);
    save_screen_snapshot(b);
    // Opening the file creates it before the writer finds out that it can't write the depth, so an
    // empty directory means the started file was removed again.
    EXPECT_TRUE(fs::is_empty(snap));
    EXPECT_NE(capture.text().find("Snapshot pngtest could not be written\n"), std::string::npos) << capture.text();

    std::vector<std::uint8_t> rgb = {0, 0, 0, 255, 255, 255};
    // Switches the same machine to depth 16, which has a writer, so the same bitmap can now be
    // saved.
    use_colours(16, rgb);
    save_screen_snapshot(b);
    // The plain name is used, so the failed attempt did not use it up; the count below shows that
    // nothing else was written either.
    EXPECT_TRUE(fs::exists(fs::path(snap) / "pngtest.png"));
    EXPECT_EQ(run_in(snap, "pngcheck -q pngtest.png"), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(snap), fs::directory_iterator()), 1);
    screenshotdir = saved_dir;
    osd_free_bitmap(b);
}

} // namespace

// ---------------------------------------------------------------- a run

namespace {

// Counts the end-of-frame calls. It is global because the hook takes no arguments, and the test
// sets it to 0 before the run.
int snapshot_frames = 0;

int stripes_start()
{
    // Bit 0 of the number switches red, bit 1 green and bit 2 blue; without bit 2 blue is 40 times
    // the number. Colour 1 is 255, 0, 40 and colour 3 is 255, 255, 120.
    for (int i = 0; i < 8; i++)
        palette_change_color(i, std::uint8_t(i & 1 ? 255 : 0), std::uint8_t(i & 2 ? 255 : 0),
                             std::uint8_t(i & 4 ? 255 : 40 * i));
    return 0;
}
// Eight vertical bands of colours 0-7 over the visible area, a box of
// colour 7 in the top left corner.
void stripes_update(osd_bitmap *bitmap, int)
{
    for (int y = 0; y < bitmap->height; y++)
        for (int x = 0; x < bitmap->width; x++) {
            // 384 columns at 48 per band give the eight bands, and column 100 gets colour 2. The
            // coordinates are those of the bitmap, whose visible part begins at row 16.
            const int colour = x < 40 && y < 56 ? 7 : x / 48;
            if (bitmap->depth == 8)
                bitmap->line[y][x] = std::uint8_t(Machine->pens[colour]);
            else
                bitmap_line<std::uint16_t>(bitmap, y)[x] = std::uint16_t(Machine->pens[colour]);
        }
}
// By the second call a frame has been drawn in full; later frames take no further snapshot.
void snapshot_at_second_frame()
{
    if (++snapshot_frames == 2)
        osd_save_snapshot(Machine->screen_bitmap);
}
machine_driver make_stripes_board()
{
    // A copy of the common fixture machine in which only the three video hooks differ.
    machine_driver drv = fixture_machine;
    drv.video_start = stripes_start;
    drv.video_update = stripes_update;
    drv.video_eof = snapshot_at_second_frame;
    return drv;
}
const machine_driver stripes_board = make_stripes_board();
// Borrows the input ports and ROM list of another fixture driver, so the run can use that driver's
// ROM files.
const game_driver game_stripes = {
    "png_test.cpp", &root_driver, "stripes", "Stripe Board", "1996", "Xobu Test",
    &stripes_board, driver_fixpar.input_ports, nullptr, driver_fixpar.rom, ROT0,
};
const game_driver *const stripe_games[] = {&game_stripes, nullptr};

TEST(PngSnapshot, ARunSavesTheVisibleAreaInSnap)
{
    TempDir dir;
    // The list holds just this game, which makes it number 0 for run_game.
    GameListScope list(stripe_games);
    const options_record saved_options = options;
    options = {};
    options.no_key_wait = 1;
    const char *saved_snap = screenshotdir, *saved_nv = nvdir, *saved_cfg = cfgdir;
    // The global directory settings will point into these strings, so they have to outlive the
    // run.
    const std::string snap = dir / "SNAP", nv = dir / "nv", cfg = dir / "cfg";
    screenshotdir = snap.c_str();
    nvdir = nv.c_str();
    cfgdir = cfg.c_str();
    fs::create_directories(snap);
    decompose_rom_sample_path((dir / "roms").c_str(), "");
    snapshot_frames = 0;
    // Four frames leave room for the snapshot at the end of the second one.
    frames_until_quit = 4;
    console_capture_start();
    EXPECT_EQ(run_game(0), 0);
    const std::string console = console_capture_end();
    // The globals are restored before the first ASSERT, since a failing ASSERT leaves the function
    // and would pass the changed settings on to later tests.
    frames_until_quit = 0;
    options = saved_options;
    screenshotdir = saved_snap;
    nvdir = saved_nv;
    cfgdir = saved_cfg;

    const fs::path file = fs::path(snap) / "stripes.png";
    ASSERT_TRUE(fs::exists(file)) << console;
    EXPECT_EQ(run_in(snap, "pngcheck -q stripes.png"), 0);
    // Copies the snapshot to the path in this variable, if it is set, so that it can be looked at
    // after the run.
    if (const char *keep = std::getenv("XOBU_KEEP_SNAPSHOT"))
        fs::copy_file(file, keep, fs::copy_options::overwrite_existing);
    const ref::pixels got = ref::read(file.string());
    ASSERT_EQ(got.width, 384);
    ASSERT_EQ(got.height, 224);
    // Samples 32 rows by 77 columns instead of all 86016 pixels.
    for (int y = 0; y < 224; y += 7)
        for (int x = 0; x < 384; x += 5) {
            // Row 0 of the file is bitmap row 16, so the box, which ends at row 56 there, covers
            // the first 40 rows here: sampled row 35 is inside it, row 42 is not.
            const int colour = x < 40 && y + 16 < 56 ? 7 : x / 48;
            const std::uint8_t want[3] = {std::uint8_t(colour & 1 ? 255 : 0), std::uint8_t(colour & 2 ? 255 : 0),
                                          std::uint8_t(colour & 4 ? 255 : 40 * colour)};
            for (int k = 0; k < 3; k++)
                ASSERT_EQ(got.rgb[3 * (y * 384 + x) + k], want[k]) << x << "," << y;
        }
}

} // namespace
