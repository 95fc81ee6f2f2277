// libpng as the reference of the PNG tests: fixture pictures written in
// memory with chosen colour types, depths, filters, compression buffer and
// extra chunks, and files read back as 8-bit RGB(A) pixels. libpng's own
// header stays in libpng_io.cpp: its png_info is not the program's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ref {

// Row filters to choose from (libpng's filter mask bits).
enum : int { filter_none = 0x08, filter_sub = 0x10, filter_up = 0x20, filter_avg = 0x40, filter_paeth = 0x80,
             all_filters = 0xF8 };

struct extra_chunk {
    std::string name;   // 4 letters
    std::string data;
};

// What to write: rows as PNG stores them (packed, 16-bit big-endian).
struct picture {
    int width = 0, height = 0;
    int color_type = 3;
    int bit_depth = 8;
    int interlace = 0;                    // 1: Adam7
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<std::uint8_t> palette;   // R, G, B triples
    std::vector<std::uint8_t> trans;     // palette alpha
    int filters = filter_none;
    std::size_t compression_buffer = 0;  // 0: libpng's default
    std::vector<std::pair<std::string, std::string>> texts;
    bool with_time = false, with_gamma = false, with_phys = false;
    std::vector<extra_chunk> extras;     // written after the header chunks
};

// The PNG file bytes, or "" when libpng refused.
std::string write(const picture &p);

// A file read back as 8-bit RGB (or RGBA with alpha) pixels; empty when
// libpng could not read it.
struct pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};
pixels read(const std::string &path, bool alpha = false);

} // namespace ref
