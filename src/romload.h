// ROM lists: the RomModule entries of a game driver and their builders. The
// ROM loader that walks them owns this header.
#pragma once
#include <cstdint>
#include <stdexcept>

// Region codes. Codes 0-31 name a slot of Machine->regions directly.
enum : std::uint32_t {
    REGION_INVALID = 0x80,
    REGION_CPU1 = 0x81, REGION_CPU2, REGION_CPU3, REGION_CPU4,
    REGION_CPU5, REGION_CPU6, REGION_CPU7, REGION_CPU8,
    REGION_GFX1 = 0x89, REGION_GFX2, REGION_GFX3, REGION_GFX4,
    REGION_GFX5, REGION_GFX6, REGION_GFX7, REGION_GFX8,
    REGION_PROMS = 0x91,
    REGION_SOUND1 = 0x92, REGION_SOUND2, REGION_SOUND3, REGION_SOUND4,
    REGION_SOUND5, REGION_SOUND6, REGION_SOUND7, REGION_SOUND8,
    REGION_USER1 = 0x9a, REGION_USER2, REGION_USER3, REGION_USER4,
    REGION_USER5, REGION_USER6, REGION_USER7, REGION_USER8,
    REGION_MAX = 0xa2
};

// Region flags (the offset word of a ROM_REGION entry).
enum : std::uint32_t {
    ROMREGION_WIDTHMASK = 0x3,
    ROMREGION_8BIT = 0x0, ROMREGION_16BIT = 0x1, ROMREGION_32BIT = 0x2, ROMREGION_64BIT = 0x3,
    ROMREGION_LE = 0x0, ROMREGION_BE = 0x4,
    ROMREGION_INVERT = 0x8,
    ROMREGION_DISPOSE = 0x10,
    ROMREGION_SOUNDONLY = 0x20,
    ROMREGION_ERASE = 0x80,
    ROMREGION_ERASEVALMASK = 0xff00
};
constexpr std::uint32_t ROMREGION_ERASEVAL(std::uint32_t v) { return ((v & 0xff) << 8) | ROMREGION_ERASE; }

// Load flags of file, ROM_CONTINUE and ROM_RELOAD entries (the length word).
enum : std::uint32_t {
    ROM_LENGTHMASK = 0x000007ff,
    ROM_NOLENGTH = 0x7ff,
    ROM_OPTIONAL = 0x00000800,
    ROM_GROUPMASK = 0x0000f000,
    ROM_SKIPMASK = 0x000f0000,
    ROM_REVERSE = 0x00100000,
    ROM_BITWIDTHMASK = 0x00e00000,
    ROM_BITSHIFTMASK = 0x07000000,
    ROM_INHERITFLAGS = 0x08000000
};
constexpr std::uint32_t ROM_GROUPSIZE(std::uint32_t n) { return ((n - 1) & 15) << 12; }
constexpr std::uint32_t ROM_SKIP(std::uint32_t n) { return (n & 15) << 16; }
constexpr std::uint32_t ROM_BITWIDTH(std::uint32_t n) { return (n & 7) << 21; }
constexpr std::uint32_t ROM_BITSHIFT(std::uint32_t n) { return (n & 7) << 24; }
inline constexpr std::uint32_t ROM_GROUPBYTE = ROM_GROUPSIZE(1);
inline constexpr std::uint32_t ROM_GROUPWORD = ROM_GROUPSIZE(2);
inline constexpr std::uint32_t ROM_GROUPDWORD = ROM_GROUPSIZE(4);

// Entry kinds. File entries (ROM_LOAD) carry their file name in `name`.
enum : std::uint32_t {
    ROMENTRYTYPE_REGION = 1,
    ROMENTRYTYPE_END = 2,
    ROMENTRYTYPE_RELOAD = 3,
    ROMENTRYTYPE_CONTINUE = 4,
    ROMENTRYTYPE_FILL = 5,
    ROMENTRYTYPE_COPY = 6,
    ROMENTRYTYPE_ROM = 7
};

// One entry of a ROM list: kind (or file), offset word, length-and-flags word
// and CRC word, with the meanings of the table in the loader's header.
struct RomModule {
    std::uint32_t kind;
    const char *name;        // file name of a ROM_LOAD entry, else null
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t crc;
};

// The coded length: bits 0-7 shifted left by 4 x bits 8-10. A length that
// cannot be coded exactly stops the compile of a constant ROM list.
constexpr std::uint32_t rom_code_length(std::uint32_t length)
{
    for (std::uint32_t shift = 0; shift < 8; shift++) {
        std::uint32_t base = length >> (4 * shift);
        if (base < 256 && (base << (4 * shift)) == length)
            return base | (shift << 8);
    }
    throw std::invalid_argument("ROM length cannot be coded");
}
constexpr std::uint32_t rom_decode_length(std::uint32_t word)
{
    std::uint32_t coded = word & ROM_LENGTHMASK;
    if (coded == ROM_NOLENGTH)
        return 0;
    return (coded & 0xff) << (4 * ((coded >> 8) & 7));
}

// Builders for writing ROM lists.
constexpr RomModule ROM_REGION(std::uint32_t length, std::uint32_t type, std::uint32_t flags = 0)
{
    return {ROMENTRYTYPE_REGION, nullptr, flags, length, type};
}
constexpr RomModule ROM_END() { return {ROMENTRYTYPE_END, nullptr, 0, 0, 0}; }
constexpr RomModule ROMX_LOAD(const char *name, std::uint32_t offset, std::uint32_t length,
                              std::uint32_t crc, std::uint32_t flags)
{
    return {ROMENTRYTYPE_ROM, name, offset, rom_code_length(length) | flags, crc};
}
constexpr RomModule ROM_LOAD(const char *name, std::uint32_t offset, std::uint32_t length, std::uint32_t crc)
{
    return ROMX_LOAD(name, offset, length, crc, 0);
}
constexpr RomModule ROM_LOAD_OPTIONAL(const char *name, std::uint32_t offset, std::uint32_t length,
                                      std::uint32_t crc)
{
    return ROMX_LOAD(name, offset, length, crc, ROM_OPTIONAL);
}
constexpr RomModule ROM_CONTINUE(std::uint32_t offset, std::uint32_t length)
{
    return {ROMENTRYTYPE_CONTINUE, nullptr, offset, rom_code_length(length) | ROM_INHERITFLAGS, 0};
}
constexpr RomModule ROM_RELOAD(std::uint32_t offset, std::uint32_t length)
{
    return {ROMENTRYTYPE_RELOAD, nullptr, offset, rom_code_length(length) | ROM_INHERITFLAGS, 0};
}
constexpr RomModule ROM_FILL(std::uint32_t offset, std::uint32_t length, std::uint8_t value)
{
    return {ROMENTRYTYPE_FILL, nullptr, offset, rom_code_length(length), value};
}
constexpr RomModule ROM_COPY(std::uint32_t source_region, std::uint32_t source_offset,
                             std::uint32_t offset, std::uint32_t length)
{
    return {ROMENTRYTYPE_COPY, nullptr, offset, (rom_code_length(length) & 0x7ff) | (source_region << 24),
            source_offset};
}
// Interleaved loads of 16- and 32-bit boards.
constexpr RomModule ROM_LOAD_NIB_HIGH(const char *n, std::uint32_t o, std::uint32_t l, std::uint32_t c)
{
    return ROMX_LOAD(n, o, l, c, ROM_BITWIDTH(4) | ROM_BITSHIFT(4));
}
constexpr RomModule ROM_LOAD_NIB_LOW(const char *n, std::uint32_t o, std::uint32_t l, std::uint32_t c)
{
    return ROMX_LOAD(n, o, l, c, ROM_BITWIDTH(4));
}
constexpr RomModule ROM_LOAD16_BYTE(const char *n, std::uint32_t o, std::uint32_t l, std::uint32_t c)
{
    return ROMX_LOAD(n, o, l, c, ROM_SKIP(1));
}
constexpr RomModule ROM_LOAD16_WORD(const char *n, std::uint32_t o, std::uint32_t l, std::uint32_t c)
{
    return ROM_LOAD(n, o, l, c);
}
constexpr RomModule ROM_LOAD16_WORD_SWAP(const char *n, std::uint32_t o, std::uint32_t l, std::uint32_t c)
{
    return ROMX_LOAD(n, o, l, c, ROM_GROUPWORD | ROM_REVERSE);
}
constexpr RomModule ROM_LOAD32_BYTE(const char *n, std::uint32_t o, std::uint32_t l, std::uint32_t c)
{
    return ROMX_LOAD(n, o, l, c, ROM_SKIP(3));
}
constexpr RomModule ROM_LOAD32_WORD(const char *n, std::uint32_t o, std::uint32_t l, std::uint32_t c)
{
    return ROMX_LOAD(n, o, l, c, ROM_GROUPWORD | ROM_SKIP(2));
}
constexpr RomModule ROM_LOAD32_WORD_SWAP(const char *n, std::uint32_t o, std::uint32_t l, std::uint32_t c)
{
    return ROMX_LOAD(n, o, l, c, ROM_GROUPWORD | ROM_REVERSE | ROM_SKIP(2));
}

// Entry classification. Every kind from ROMENTRYTYPE_ROM on is a file entry.
constexpr bool ROMENTRY_ISREGION(const RomModule *r) { return r->kind == ROMENTRYTYPE_REGION; }
constexpr bool ROMENTRY_ISEND(const RomModule *r) { return r->kind == ROMENTRYTYPE_END; }
constexpr bool ROMENTRY_ISRELOAD(const RomModule *r) { return r->kind == ROMENTRYTYPE_RELOAD; }
constexpr bool ROMENTRY_ISCONTINUE(const RomModule *r) { return r->kind == ROMENTRYTYPE_CONTINUE; }
constexpr bool ROMENTRY_ISFILL(const RomModule *r) { return r->kind == ROMENTRYTYPE_FILL; }
constexpr bool ROMENTRY_ISCOPY(const RomModule *r) { return r->kind == ROMENTRYTYPE_COPY; }
constexpr bool ROMENTRY_ISFILE(const RomModule *r) { return r->kind >= ROMENTRYTYPE_ROM; }
constexpr bool ROMENTRY_ISREGIONEND(const RomModule *r) { return ROMENTRY_ISREGION(r) || ROMENTRY_ISEND(r); }

// Fields of a ROM_REGION entry.
constexpr std::uint32_t ROMREGION_GETTYPE(const RomModule *r) { return r->crc; }
constexpr std::uint32_t ROMREGION_GETLENGTH(const RomModule *r) { return r->length; }
constexpr std::uint32_t ROMREGION_GETFLAGS(const RomModule *r) { return r->offset; }
constexpr std::uint32_t ROMREGION_GETWIDTH(const RomModule *r) { return 8u << (r->offset & ROMREGION_WIDTHMASK); }
constexpr bool ROMREGION_ISLITTLEENDIAN(const RomModule *r) { return (r->offset & ROMREGION_BE) == 0; }
constexpr bool ROMREGION_ISBIGENDIAN(const RomModule *r) { return (r->offset & ROMREGION_BE) != 0; }
constexpr bool ROMREGION_ISINVERTED(const RomModule *r) { return (r->offset & ROMREGION_INVERT) != 0; }
constexpr bool ROMREGION_ISDISPOSE(const RomModule *r) { return (r->offset & ROMREGION_DISPOSE) != 0; }
constexpr bool ROMREGION_ISSOUNDONLY(const RomModule *r) { return (r->offset & ROMREGION_SOUNDONLY) != 0; }
constexpr bool ROMREGION_ISERASE(const RomModule *r) { return (r->offset & ROMREGION_ERASE) != 0; }
constexpr std::uint8_t ROMREGION_GETERASEVAL(const RomModule *r) { return std::uint8_t(r->offset >> 8); }

// Fields of file, ROM_CONTINUE, ROM_RELOAD, FILL and COPY entries.
constexpr const char *ROM_GETNAME(const RomModule *r) { return r->name; }
constexpr std::uint32_t ROM_GETOFFSET(const RomModule *r) { return r->offset; }
constexpr std::uint32_t ROM_GETCRC(const RomModule *r) { return r->crc; }
constexpr std::uint32_t ROM_GETLENGTH(const RomModule *r) { return rom_decode_length(r->length); }
constexpr std::uint32_t ROM_GETFLAGS(const RomModule *r) { return r->length & ~ROM_LENGTHMASK; }
constexpr bool ROM_ISOPTIONAL(const RomModule *r) { return (r->length & ROM_OPTIONAL) != 0; }
constexpr std::uint32_t ROM_GETGROUPSIZE(const RomModule *r) { return ((r->length & ROM_GROUPMASK) >> 12) + 1; }
constexpr std::uint32_t ROM_GETSKIPCOUNT(const RomModule *r) { return (r->length & ROM_SKIPMASK) >> 16; }
constexpr bool ROM_ISREVERSED(const RomModule *r) { return (r->length & ROM_REVERSE) != 0; }
constexpr std::uint32_t ROM_GETBITWIDTH(const RomModule *r)
{
    std::uint32_t w = (r->length & ROM_BITWIDTHMASK) >> 21;
    return w ? w : 8;
}
constexpr std::uint32_t ROM_GETBITSHIFT(const RomModule *r) { return (r->length & ROM_BITSHIFTMASK) >> 24; }
constexpr bool ROM_INHERITSFLAGS(const RomModule *r) { return (r->length & ROM_INHERITFLAGS) != 0; }
constexpr bool ROM_NOGOODDUMP(const RomModule *r) { return r->crc == 0; }
// The flags a ROM_INHERITFLAGS entry takes over: group, skip, reverse, bit
// width and bit shift.
inline constexpr std::uint32_t ROM_INHERITEDFLAGS = ROM_GROUPMASK | ROM_SKIPMASK | ROM_REVERSE |
                                                     ROM_BITWIDTHMASK | ROM_BITSHIFTMASK;
// A COPY entry: its source region and the offset in it.
constexpr std::uint32_t ROM_GETCOPYREGION(const RomModule *r) { return r->length >> 24; }
constexpr std::uint32_t ROM_GETCOPYOFFSET(const RomModule *r) { return r->crc; }
constexpr std::uint8_t ROM_GETFILLVALUE(const RomModule *r) { return std::uint8_t(r->crc); }

// Loads the ROM list of the running game (Machine->gamedrv) into the
// machine's memory regions: allocates every region, finds each file up the
// parent chain (by name, then by CRC text), places it with its interleave,
// mask and shift, checks length and CRC, finishes the regions (invert, host
// byte order) and prints one report. 0 when the game can run (warnings
// allowed), 1 when it cannot.
int readroms();

// Frees the base of every memory region and clears all 32 slots.
void free_memory_regions();
