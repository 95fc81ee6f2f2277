// Ready-made video start, stop and update callbacks and memory handlers for
// simple boards: video and colour RAM tracked by a dirty buffer and drawn
// through an off-screen bitmap, a bitmapped variant, sprite RAM handlers and
// the copies into the buffered sprite RAM of the core's video open.
#pragma once
#include "xobutype.h"

#include <cstddef>
#include <cstdint>

struct osd_bitmap;

// Set by the driver's memory map or by the routines below.
extern unsigned char *videoram;
extern std::size_t videoram_size;            // bytes
extern unsigned char *colorram;              // videoram_size bytes, sharing the dirty buffer
extern unsigned char *dirtybuffer;           // 1 per video RAM byte: redraw that cell
extern osd_bitmap *tmpbitmap;                // the screen's size
extern unsigned char *spriteram;
extern std::uint16_t *spriteram16;
extern std::uint32_t *spriteram32;
extern unsigned char *spriteram_2;
extern std::uint16_t *spriteram16_2;
extern std::uint32_t *spriteram32_2;

int generic_vh_start();             // 0 on success, 1 on failure
void generic_vh_stop();
int generic_bitmapped_vh_start();   // tmpbitmap alone
void generic_bitmapped_vh_stop();
void generic_bitmapped_vh_update(osd_bitmap *bitmap, int full_refresh);

data8_t videoram_r(offs_t offset);
void videoram_w(offs_t offset, data8_t data);
data8_t colorram_r(offs_t offset);
void colorram_w(offs_t offset, data8_t data);
data8_t spriteram_r(offs_t offset);
void spriteram_w(offs_t offset, data8_t data);
data8_t spriteram_2_r(offs_t offset);
void spriteram_2_w(offs_t offset, data8_t data);
data16_t spriteram16_r(offs_t offset, data16_t mem_mask);
void spriteram16_w(offs_t offset, data16_t data, data16_t mem_mask);

// Copies of the sprite RAM into its buffer (the arguments are ignored).
void buffer_spriteram_w(offs_t offset, data8_t data);
void buffer_spriteram16_w(offs_t offset, data16_t data, data16_t mem_mask);
void buffer_spriteram32_w(offs_t offset, data32_t data, data32_t mem_mask);
void buffer_spriteram_2_w(offs_t offset, data8_t data);
void buffer_spriteram16_2_w(offs_t offset, data16_t data, data16_t mem_mask);
void buffer_spriteram32_2_w(offs_t offset, data32_t data, data32_t mem_mask);
// A given block copied into the first or the second buffer.
void buffer_spriteram(const unsigned char *ptr, std::size_t length);
void buffer_spriteram_2(const unsigned char *ptr, std::size_t length);
