/*
 * Checks decode_gfx and its companions by turning small ROM images, hand-written or seeded random,
 * into element sets and comparing the stored pixels with values worked out separately. A layout is
 * built by planar_layout or filled in by hand, the decoder makes a set from it, and stored() reads
 * single pixels back from packed and unpacked sets alike. Sets held in a gfx_ptr are freed even
 * when an ASSERT returns early. Results also depend on global state: the machine's orientation and
 * remapped colour table must be in place before the decode call they are meant to affect.
 */
#include "gfxdecode.h"

#include "video_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

using namespace video_test;

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed decode held in a gfx_ptr never
// reaches free_gfx_element.
struct gfx_deleter {
    void operator()(gfx_element *g) const { free_gfx_element(g); }
};
using gfx_ptr = std::unique_ptr<gfx_element, gfx_deleter>;

// Pixel (x, y) of element n as stored.
unsigned stored(const gfx_element *g, unsigned n, int x, int y)
{
    // Both strides count bytes, not pixels. In a packed set with a row stride of 4, pixel (5, 1)
    // sits in byte 4 + 2 of its element, in the high nibble because 5 is odd.
    const std::uint8_t *row = g->pixels + n * g->element_stride + y * g->row_stride;
    if (g->flags & GFX_PACKED)
        return (row[x / 2] >> (x % 2 * 4)) & 0x0f;
    return row[x];
}

// A linear layout: planes stored one after the other inside each element,
// each plane a w x h block of bits, row-major.
gfx_layout planar_layout(int w, int h, int planes, std::uint32_t total)
{
    // Offsets are in bits. For 8x8 with 3 planes, the planes start at 0, 64 and 128 and the
    // increment is 192, so one element takes 24 bytes. Entries past the given sizes stay 0.
    gfx_layout l{};
    l.width = std::uint16_t(w);
    l.height = std::uint16_t(h);
    l.total = total;
    l.planes = std::uint16_t(planes);
    for (int p = 0; p < planes; p++)
        l.plane_offset[p] = std::uint32_t(p * w * h);
    for (int x = 0; x < w; x++)
        l.x_offset[x] = std::uint32_t(x);
    for (int y = 0; y < h; y++)
        l.y_offset[y] = std::uint32_t(y * w);
    // The cast keeps 16 bits, so planes * w * h has to stay below 65536; the largest layout used
    // here needs 1024.
    l.element_increment = std::uint16_t(planes * w * h);
    return l;
}

std::vector<std::uint8_t> random_rom(std::size_t n, unsigned seed)
{
    // The fixed seed gives the same bytes on each run, so a failing pixel can be reproduced.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> rom(n);
    for (auto &b : rom)
        b = std::uint8_t(rng());
    return rom;
}

class GfxDecode : public VideoTest {};

} // namespace

TEST_F(GfxDecode, PlaneZeroGivesTheTopBitOfThePixel)
{
    // Two 4-plane pixels in one byte, planes at bit offsets 0-3, columns 4 apart.
    gfx_layout l{};
    l.width = 2;
    l.height = 1;
    l.total = 1;
    l.planes = 4;
    l.plane_offset[0] = 0; l.plane_offset[1] = 1; l.plane_offset[2] = 2; l.plane_offset[3] = 3;
    // Bit offset 0 is the top bit of the byte. 0xa5 is 1010 0101: the left pixel takes bits 0-3
    // and reads 10, the right takes bits 4-7 and reads 5.
    l.x_offset[0] = 0; l.x_offset[1] = 4;
    l.element_increment = 8;
    struct Case { std::uint8_t rom; unsigned left, right; } cases[] = {
        {0x80, 8, 0}, {0x10, 1, 0}, {0x08, 0, 8}, {0x01, 0, 1}, {0xa5, 10, 5}, {0xff, 15, 15},
    };
    for (const auto &c : cases) {
        gfx_ptr g(decode_gfx(&c.rom, 1, &l));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(stored(g.get(), 0, 0, 0), c.left) << int(c.rom);
        EXPECT_EQ(stored(g.get(), 0, 1, 0), c.right) << int(c.rom);
        EXPECT_EQ(g->pens_per_color, 16);
        // One mask bit per pen that occurs: 0xa5 gives bits 10 and 5, while 0xff gives bit 15
        // alone because both pixels share the pen.
        EXPECT_EQ(g->pens_used[0], (1u << c.left) | (1u << c.right));
    }
}

TEST_F(GfxDecode, DecodesEveryElementThroughTheOffsetTables)
{
    // 3-plane 8x8 elements against a direct reading of the planar bits.
    const gfx_layout l = planar_layout(8, 8, 3, 5);
    const auto rom = random_rom(5 * 24, 1);
    gfx_ptr g(decode_gfx(rom.data(), rom.size(), &l));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 8);
    EXPECT_EQ(g->height, 8);
    EXPECT_EQ(g->element_count, 5u);
    EXPECT_EQ(g->row_stride, 8);
    EXPECT_EQ(g->element_stride, 64);
    // Zero flags mean one byte per pixel, which is why the row stride equals the width.
    EXPECT_EQ(g->flags, 0);
    EXPECT_EQ(g->colortable, nullptr);
    for (unsigned n = 0; n < 5; n++) {
        std::uint32_t used = 0;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                unsigned want = 0;
                for (int p = 0; p < 3; p++) {
                    const unsigned bit = n * 192 + p * 64 + y * 8 + x;
                    // Plane 0 is shifted in first and so ends as the highest of the three bits.
                    // Bits 1, 0, 1 from planes 0, 1, 2 make pixel 5.
                    want = want << 1 | ((rom[bit / 8] >> (7 - bit % 8)) & 1);
                }
                ASSERT_EQ(stored(g.get(), n, x, y), want) << n << " " << x << "," << y;
                used |= 1u << want;
            }
        EXPECT_EQ(g->pens_used[n], used);
    }
}

TEST_F(GfxDecode, RegionFractions)
{
    // Row three: 0x20000 bytes are 0x100000 bits, and 4096 elements of 256 bits halve to 2048. The
    // added 4 counts in the offset, 0x80004, but not in the total. A zero increment empties the
    // total yet still resolves the offsets.
    struct Case { std::uint32_t value; std::size_t region; std::uint16_t increment; std::uint32_t total, offset; } cases[] = {
        // total: (bits / increment) * num / den; offsets: bits * num / den + added offset
        {RGN_FRAC(1, 1), 0x10000, 256, 2048, 0x80000},
        {RGN_FRAC(1, 2), 0x10000, 256, 1024, 0x40000},
        {RGN_FRAC(1, 2) + 4, 0x20000, 256, 2048, 0x80004},
        {RGN_FRAC(3, 4) + 0x10, 0x8000, 128, 1536, 0x30010},
        {RGN_FRAC(1, 0) + 8, 0x10000, 256, 0, 8},       // no divisor
        {RGN_FRAC(1, 1), 0x10000, 0, 0, 0x80000},        // no element increment
        {1234, 0x10000, 256, 1234, 1234},                // plain numbers stay
    };
    for (const auto &c : cases) {
        gfx_layout l{};
        l.total = c.value;
        l.element_increment = c.increment;
        // High indexes are used so that resolving just the first entries of a table would be
        // noticed.
        l.plane_offset[7] = c.value;
        l.x_offset[63] = c.value;
        l.y_offset[0] = c.value;
        resolve_gfx_layout(&l, c.region);
        EXPECT_EQ(l.total, c.total) << std::hex << c.value;
        EXPECT_EQ(l.plane_offset[7], c.offset) << std::hex << c.value;
        EXPECT_EQ(l.x_offset[63], c.offset);
        EXPECT_EQ(l.y_offset[0], c.offset);
        EXPECT_EQ(l.plane_offset[0], 0u);
    }
}

TEST_F(GfxDecode, SwappedOrientationStoresTheTransposedElement)
{
    const gfx_layout l = planar_layout(8, 16, 2, 3);
    const auto rom = random_rom(3 * 32, 2);
    gfx_ptr straight(decode_gfx(rom.data(), rom.size(), &l));
    // Has to come after the straight decode, since decode_gfx takes the orientation in force when
    // it is called.
    set_machine(16, ROT90);
    gfx_ptr swapped(decode_gfx(rom.data(), rom.size(), &l));
    ASSERT_NE(straight, nullptr);
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(swapped->width, 16);
    EXPECT_EQ(swapped->height, 8);
    EXPECT_EQ(swapped->row_stride, 16);
    for (unsigned n = 0; n < 3; n++) {
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++)
                ASSERT_EQ(stored(swapped.get(), n, x, y), stored(straight.get(), n, y, x));
        // Transposing moves pixels without changing which pens occur.
        EXPECT_EQ(swapped->pens_used[n], straight->pens_used[n]);
    }

    // A set that swaps at draw time keeps the layout's orientation.
    gfx_ptr own(decode_gfx(rom.data(), rom.size(), &l));
    ASSERT_NE(own, nullptr);
    // The set was decoded under ROT90 as 16x8. Swapping the sizes back makes it 8x16, and the row
    // stride has to follow or rows would be read 16 bytes apart. The element stride stays valid
    // because the area is still 128.
    std::swap(own->width, own->height);
    own->row_stride = own->width;
    own->flags = GFX_SWAP_XY;
    // Rewrites element 1 alone, so the comparison below is limited to it. The machine is still
    // rotated; the flag is what keeps the pixels untransposed.
    decode_gfx_code(own.get(), 1, rom.data(), rom.size(), &l);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(stored(own.get(), 1, x, y), stored(straight.get(), 1, x, y));
}

TEST_F(GfxDecode, PenMasksExistUpTo32Pens)
{
    const auto rom = random_rom(64 * 8, 3);
    for (int planes = 1; planes <= 8; planes++) {
        const gfx_layout l = planar_layout(8, 8, planes, 2);
        gfx_ptr g(decode_gfx(rom.data(), rom.size(), &l));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->pens_per_color, 1 << planes);
        // The mask has 32 bits, one per pen, so five planes (32 pens) are the most it can
        // describe.
        EXPECT_EQ(g->pens_used != nullptr, planes <= 5) << planes;
    }
    // An element of pixels 0 only uses pen 0.
    const std::vector<std::uint8_t> zeros(40, 0);
    const gfx_layout l = planar_layout(8, 8, 5, 1);
    gfx_ptr g(decode_gfx(zeros.data(), zeros.size(), &l));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->pens_used[0], 1u);
}

TEST_F(GfxDecode, BitsPastTheRegionReadAsZero)
{
    // Four 16x16 4-plane elements over a region cut off in the third one.
    const gfx_layout l = planar_layout(16, 16, 4, 4);
    const auto full = random_rom(4 * 128, 4);
    // Byte 306 falls 50 bytes into element 2. Its plane 0 (32 bytes) is complete, plane 1 keeps 18
    // bytes, and element 3 has no data at all.
    const std::size_t cut = 2 * 128 + 50;
    std::vector<std::uint8_t> padded(full.begin(), full.begin() + cut);
    padded.resize(full.size(), 0);
    const std::vector<std::uint8_t> region(full.begin(), full.begin() + cut);
    gfx_ptr short_set(decode_gfx(region.data(), region.size(), &l));
    gfx_ptr padded_set(decode_gfx(padded.data(), padded.size(), &l));
    ASSERT_NE(short_set, nullptr);
    ASSERT_NE(padded_set, nullptr);
    EXPECT_EQ(0, std::memcmp(short_set->pixels, padded_set->pixels, 4 * 256));
    EXPECT_EQ(short_set->pens_used[3], 1u);
    // Shows that the partly covered element keeps its real pixels instead of being blanked as a
    // whole.
    EXPECT_NE(short_set->pens_used[2], 1u);
}

TEST_F(GfxDecode, PackedElementsTakeTwoColumnsPerByte)
{
    // A hand-made packed set: odd columns in the high nibble.
    const gfx_layout l = planar_layout(8, 2, 4, 1);
    const auto rom = random_rom(8, 5);
    gfx_ptr plain(decode_gfx(rom.data(), rom.size(), &l));
    ASSERT_NE(plain, nullptr);
    gfx_ptr packed(decode_gfx(rom.data(), rom.size(), &l));
    ASSERT_NE(packed, nullptr);
    packed->flags = GFX_PACKED;
    // Eight pixels at two per byte make 4-byte rows, and two rows make 8 bytes. That fits the
    // buffer, which was allocated for 16 unpacked pixels. These fields must be set before
    // decode_gfx_code writes through them.
    packed->row_stride = 4;
    packed->element_stride = 8;
    decode_gfx_code(packed.get(), 0, rom.data(), rom.size(), &l);
    for (int y = 0; y < 2; y++)
        for (int k = 0; k < 4; k++) {
            // Read raw rather than through stored(), so the nibble order is checked independently
            // of that helper.
            const unsigned byte = packed->pixels[y * 4 + k];
            EXPECT_EQ(byte & 0x0f, stored(plain.get(), 0, 2 * k, y));
            EXPECT_EQ(byte >> 4, stored(plain.get(), 0, 2 * k + 1, y));
        }
    EXPECT_EQ(packed->pens_used[0], plain->pens_used[0]);
}

TEST_F(GfxDecode, DecodeEntryResolvesStartsAndPointsAtTheColours)
{
    std::array<std::uint32_t, 256> remapped{};
    Machine->remapped_colortable = remapped.data();
    gfx_layout l = planar_layout(8, 8, 2, RGN_FRAC(1, 1));
    l.plane_offset[1] = RGN_FRAC(1, 2);
    // Each plane has its own half of the region, so successive elements are one 64-bit plane
    // apart, not the 128 bits planar_layout had set.
    l.element_increment = 64;
    // Plane 0 in the first half of the region, plane 1 in the second.
    const auto rom = random_rom(64, 6);
    const gfx_decode_entry entry{2, 8, &l, 32, 12};
    gfx_ptr g(decode_gfx_entry(&entry, rom.data(), rom.size()));
    ASSERT_NE(g, nullptr);
    // The 8-byte start does not reduce the count, so the last elements run past the region.
    EXPECT_EQ(g->element_count, 8u);   // 512 bits / 64
    EXPECT_EQ(g->colortable, remapped.data() + 32);
    EXPECT_EQ(g->total_colors, 12u);
    for (unsigned n = 0; n < 8; n++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) {
                auto bit = [&](std::size_t pos) {
                    pos += 64;   // the entry's start, 8 bytes
                    // Bits past the region count as 0. Plane 1 of element 3 starts at 256 + 192 +
                    // 64 = 512, so from there on plane 1 is all zero.
                    return pos < 512 ? (rom[pos / 8] >> (7 - pos % 8)) & 1 : 0;
                };
                const unsigned want = bit(n * 64 + y * 8 + x) << 1 | bit(256 + n * 64 + y * 8 + x);
                ASSERT_EQ(stored(g.get(), n, x, y), want);
            }

    // No remapped table: no colours; a start past the region: all zero.
    Machine->remapped_colortable = nullptr;
    const gfx_decode_entry past{2, 1000, &l, 0, 1};
    gfx_ptr empty(decode_gfx_entry(&past, rom.data(), rom.size()));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->colortable, nullptr);
    for (unsigned n = 0; n < empty->element_count; n++)
        EXPECT_EQ(empty->pens_used[n], 1u);
}

TEST_F(GfxDecode, FreeingTakesNullAndSetsWithoutPenMasks)
{
    free_gfx_element(nullptr);
    const gfx_layout l = planar_layout(8, 8, 6, 0);
    // A raw pointer, because the explicit free is what is being tested. Six planes mean 64 pens,
    // hence no masks, and a total of 0 lets the ROM pointer be null.
    gfx_element *g = decode_gfx(nullptr, 0, &l);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->element_count, 0u);
    EXPECT_EQ(g->pens_used, nullptr);
    free_gfx_element(g);   // the leak checker sees anything left
}
