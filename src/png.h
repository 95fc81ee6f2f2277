// PNG reading and writing on zlib alone: the chunk stream is parsed here,
// every chunk's CRC-32 checked, the image data inflated and deflated with
// zlib's one-call functions, the row filters undone and sub-byte pixels
// converted to and from one byte per pixel. The artwork reads its pictures
// with it; screen snapshots are written with png_write_bitmap. Every
// diagnostic goes to the log; every failure returns 0 and leaves the file
// open (the caller opened it and closes it).
#pragma once
#include "osd_bitmap.h"

#include <cstdint>

struct FakeFileHandle;

// One picture. After a successful png_read_file the caller owns palette,
// trans and image (malloc'd; png_release frees them); the reader frees every
// other buffer itself.
struct png_info {
    std::uint32_t width, height;          // pixels (IHDR)
    std::uint32_t xres, yres;             // pixels per unit (pHYs)
    std::int32_t screen[4];               // the "Screen" text (png_read_info only)
    double source_gamma;                  // gAMA / 100000
    std::uint32_t resolution_unit;        // pHYs: 1 metre, 0 unknown
    std::uint8_t bit_depth;               // bits per sample
    std::uint8_t color_type;              // 0, 2, 3, 4 or 6
    std::uint8_t compression_method, filter_method, interlace_method;
    std::uint32_t num_palette;            // palette entries (at most 256 when read)
    std::uint8_t *palette;                // R, G, B per entry
    std::uint32_t num_trans;              // alpha bytes (at most num_palette when read)
    std::uint8_t *trans;                  // alpha of the first num_trans entries
    std::uint8_t *image;                  // height rows of rowbytes bytes, unfiltered
    std::uint8_t bpp;                     // bytes per complete pixel, at least 1
    std::uint32_t rowbytes;               // bytes of a row without its filter byte
    std::uint8_t *zimage;                 // compressed data
    std::uint32_t zlength;                // bytes in zimage
    std::uint8_t *fimage;                 // height rows of a filter byte and rowbytes bytes
};

// The largest filtered image the reader accepts, (rowbytes + 1) x height.
inline constexpr std::uint64_t png_max_image_bytes = 64u << 20;

// 1 when the next 8 bytes are the PNG signature.
int png_verify_signature(FakeFileHandle *file);
// Reads a whole PNG: 1 with image unfiltered (sub-byte pixels still packed).
int png_read_file(FakeFileHandle *file, png_info *p);
// Reads IHDR and the "Screen" text: 1 when the text held four numbers,
// which are in p->screen.
int png_read_info(FakeFileHandle *file, png_info *p);
// Inflates zimage into fimage (freeing zimage): 1 on success.
int png_inflate(png_info *p);
// Undoes the row filters of fimage into image (freeing fimage): 1 on success.
int png_unfilter(png_info *p);
// Below 8 bits per pixel, makes image one byte per pixel (rowbytes = width).
int png_expand_depth(png_info *p);
// Drops the palette entries no pixel uses and renumbers the pixels (one byte
// per pixel); a pixel beyond the palette counts as colour 0.
void png_delete_unused_colors(png_info *p);
// Below 8 bits per pixel, packs a one-byte-per-pixel image in place
// (rowbytes becomes the packed row's size).
int png_pack_depth(png_info *p);
// Writes one tEXt chunk: 1 when it was written whole.
int png_write_chunk(FakeFileHandle *file, const char *keyword, const char *text);
// Writes signature, IHDR, PLTE (when there is a palette), one IDAT with
// zimage, the "Software" and "Game" texts and IEND: 1 when all were written.
int png_write_file(FakeFileHandle *file, png_info *p);
// Writes the bitmap (in the running machine's colours) as a PNG: 1 when the
// PNG was written.
int png_write_bitmap(FakeFileHandle *file, osd_bitmap *bitmap);

// Frees palette, trans, image and any buffer left, and clears their fields.
void png_release(png_info *p);
