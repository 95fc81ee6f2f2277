// Generic video start/stop/update and the video, colour and sprite RAM
// handlers.
#include "chips/generic_video.h"

#include "common.h"
#include "osd_log.h"
#include "drawgfx.h"
#include "xobu.h"

#include <cstdlib>
#include <cstring>

// Keeps video and colour RAM with a shared map of changed cells, an off-screen bitmap, and plain
// access to sprite RAM with copies into its buffers. A start routine allocates what the handlers
// and the update use, and the matching stop frees it. The write handlers only mark cells in
// dirtybuffer; no code here clears the marks or draws the cells.
unsigned char *videoram;
std::size_t videoram_size;
unsigned char *colorram;
unsigned char *dirtybuffer;
osd_bitmap *tmpbitmap;
unsigned char *spriteram;
std::uint16_t *spriteram16;
std::uint32_t *spriteram32;
unsigned char *spriteram_2;
std::uint16_t *spriteram16_2;
std::uint32_t *spriteram32_2;

namespace {

void copy(void *to, const void *from, std::size_t length)
{
    // A null pointer on either side or a length of 0 makes the copy do nothing, so a board may
    // leave out any of the sprite blocks.
    if (to && from && length)
        std::memcpy(to, from, length);
}

} // namespace

int generic_vh_start()
{
    // Cleared before the first check, so that a failed start leaves both pointers null and
    // generic_vh_stop has nothing old to free.
    dirtybuffer = nullptr;
    tmpbitmap = nullptr;
    if (videoram_size == 0) {
        log_printf("Error: generic_vh_start() called but videoram_size not initialized\n");
        return 1;
    }
    dirtybuffer = static_cast<unsigned char *>(std::malloc(videoram_size));
    if (!dirtybuffer)
        return 1;
    // Every cell starts as changed, so the first redraw covers the whole screen.
    std::memset(dirtybuffer, 1, videoram_size);
    tmpbitmap = bitmap_alloc(Machine->drv->screen_width, Machine->drv->screen_height);
    if (!tmpbitmap) {
        // Without the bitmap the start counts as failed, and the buffer already obtained is given
        // back.
        std::free(dirtybuffer);
        dirtybuffer = nullptr;
        return 1;
    }
    return 0;
}

void generic_vh_stop()
{
    std::free(dirtybuffer);
    bitmap_free(tmpbitmap);
    // Nulling the pointers keeps a second stop from freeing the same blocks again.
    dirtybuffer = nullptr;
    tmpbitmap = nullptr;
}

int generic_bitmapped_vh_start()
{
    // No dirty buffer is allocated here, and videoram_w and colorram_w need one for any write that
    // changes a byte.
    tmpbitmap = bitmap_alloc(Machine->drv->screen_width, Machine->drv->screen_height);
    return tmpbitmap ? 0 : 1;
}

void generic_bitmapped_vh_stop()
{
    bitmap_free(tmpbitmap);
    tmpbitmap = nullptr;
}

void generic_bitmapped_vh_update(osd_bitmap *bitmap, int full_refresh)
{
    // Without a full refresh the target is left as it is; what was drawn only into tmpbitmap does
    // not reach it by this call.
    if (full_refresh)
        copybitmap(bitmap, tmpbitmap, 0, 0, 0, 0, &Machine->visible_area, TRANSPARENCY_NONE, 0);
}

data8_t videoram_r(offs_t offset) { return videoram[offset]; }
data8_t colorram_r(offs_t offset) { return colorram[offset]; }
data8_t spriteram_r(offs_t offset) { return spriteram[offset]; }
data8_t spriteram_2_r(offs_t offset) { return spriteram_2[offset]; }
void spriteram_w(offs_t offset, data8_t data) { spriteram[offset] = data; }
void spriteram_2_w(offs_t offset, data8_t data) { spriteram_2[offset] = data; }

void videoram_w(offs_t offset, data8_t data)
{
    // Writing the value already there leaves the cell unmarked and saves a redraw.
    if (videoram[offset] != data) {
        dirtybuffer[offset] = 1;
        videoram[offset] = data;
    }
}

void colorram_w(offs_t offset, data8_t data)
{
    // Marks the same flag as videoram_w, so a change of either byte redraws the cell at that
    // offset.
    if (colorram[offset] != data) {
        dirtybuffer[offset] = 1;
        colorram[offset] = data;
    }
}

data16_t spriteram16_r(offs_t offset, data16_t) { return spriteram16[offset]; }

void spriteram16_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    // Bits set in mem_mask keep their old value: 0x1234 written with 0x00cd under mask 0xff00
    // becomes 0x12cd.
    spriteram16[offset] = data16_t((spriteram16[offset] & mem_mask) | (data & ~mem_mask));
}

void buffer_spriteram_w(offs_t, data8_t) { copy(buffered_spriteram, spriteram, spriteram_size); }
// The length goes to memcpy unchanged, so spriteram_size counts bytes here too, not 16-bit words.
void buffer_spriteram16_w(offs_t, data16_t, data16_t) { copy(buffered_spriteram16, spriteram16, spriteram_size); }
void buffer_spriteram32_w(offs_t, data32_t, data32_t) { copy(buffered_spriteram32, spriteram32, spriteram_size); }
void buffer_spriteram_2_w(offs_t, data8_t) { copy(buffered_spriteram_2, spriteram_2, spriteram_2_size); }
void buffer_spriteram16_2_w(offs_t, data16_t, data16_t) { copy(buffered_spriteram16_2, spriteram16_2, spriteram_2_size); }
void buffer_spriteram32_2_w(offs_t, data32_t, data32_t) { copy(buffered_spriteram32_2, spriteram32_2, spriteram_2_size); }
void buffer_spriteram(const unsigned char *ptr, std::size_t length) { copy(buffered_spriteram, ptr, length); }
void buffer_spriteram_2(const unsigned char *ptr, std::size_t length) { copy(buffered_spriteram_2, ptr, length); }
