// The per-pixel picture the blitters must leave in VESA frame memory, and
// the frame set-up the blitter tests share.
#pragma once
#include "display_fixture.h"
#include "dos/blitkern.h"

#include "pc/vesa.h"

#include <vector>

inline constexpr std::uint8_t sentinel = 0xA5;

inline int depth_of(int form) { return form == FORM_8BPP ? 8 : form == FORM_32BPP ? 32 : 16; }
inline int bytes_of(int form) { return form == FORM_8BPP ? 1 : form == FORM_32BPP ? 4 : 2; }

// Sets a VESA mode for the form, frame memory full of the sentinel.
inline void vesa_frame(int form, int w, int h)
{
    set_color_depth(depth_of(form));
    ASSERT_EQ(set_gfx_mode(GFX_VESA2B, w, h, 0, 0), 0);  // banked: every line asks write_bank
    std::fill(pc::vesa().frame.begin(), pc::vesa().frame.end(), sentinel);
    use_vesa = 1;
    gfx_width = w;
    gfx_height = h;
}

// The screen bytes of one source pixel.
inline std::uint32_t screen_value(int form, const osd_bitmap *b, int x, int y)
{
    switch (form) {
    case FORM_8BPP: return b->line[y][x];
    case FORM_16BPP: return bitmap_line<std::uint16_t>(b, y)[x];
    case FORM_16BPP_LOOKUP: return palette_16bit_lookup[bitmap_line<std::uint16_t>(b, y)[x]] & 0xFFFF;
    default: return bitmap_line<std::uint32_t>(b, y)[x];
    }
}

// What frame memory must hold after a blit: pixel (x, y) of the shown area
// as an X-by-Y block, the last line of a block left alone with scanlines,
// only inside dirty cells when `dirty`.
inline std::vector<std::uint8_t> reference(int form, const osd_bitmap *b, int X, int Y, bool scan, bool dirty,
                                           int page_x = 0)
{
    std::vector<std::uint8_t> frame(pc::vesa().frame.size(), sentinel);
    int B = bytes_of(form);
    unsigned long line = pc::vesa().line_length;
    int n = Y == 1 ? 1 : scan ? Y - 1 : Y;
    // Whole source words that fit the screen line from the image's start.
    int fitting = (SCREEN_W * B - gfx_xoffset * B) / (4 * X) * 4 / B;
    for (int y = 0; y < gfx_display_lines; y++)
        for (int x = 0; x < gfx_display_columns; x++) {
            if (dirty && y < 624 && !dirty_grid[(y / 16) * 256 + x / 16])
                continue;
            std::uint32_t v = screen_value(form, b, skipcolumns + x, skiplines + y);
            for (int j = 0; j < n; j++)
                for (int i = 0; i < X; i++) {
                    long px = long(page_x + gfx_xoffset + x * X + i) * B;
                    if (x >= fitting)
                        continue;
                    unsigned long at = (unsigned long)(gfx_yoffset + y * Y + j) * line + (unsigned long)px;
                    for (int k = 0; k < B; k++)
                        frame[at + k] = std::uint8_t(v >> (8 * k));
                }
        }
    return frame;
}

