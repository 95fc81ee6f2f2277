// The dirty grid and the blitters that copy the shown part of the game
// bitmap to the screen: the table of VESA blitters (4 colour forms x 48
// slots), the dirty-cell members, and the VGA blitters (chained and planar,
// the planar ones with page flipping).
#pragma once
#include "osd_video.h"

#include <array>
#include <string>

using blitter = void (*)(osd_bitmap *bitmap);

// The chosen blitter, and the plain full-frame one of the same form (used
// to clear pages).
extern blitter update_screen;
extern blitter update_screen_clear;

// Slot = form x 48 + (X - 1) x 12 + (Y - 1) x 4 + dirty + 2 x scanlines.
inline constexpr int vesa_blitter_slots = 192;
extern const std::array<blitter, vesa_blitter_slots> vesa_blitters;
int vesa_blitter_slot(int form, int x, int y, int dirty, int scanlines);
// The member's name, or "undefined_update_screen" for an empty slot.
std::string vesa_blitter_name(int slot);

// The empty slots' blitter: logs the factors and draws nothing.
void undefined_update_screen(osd_bitmap *bitmap);

void blitscreen_dirty1_vga(osd_bitmap *bitmap);
void blitscreen_dirty0_vga(osd_bitmap *bitmap);
void blitscreen_dirty1_unchained_vga(osd_bitmap *bitmap);
void blitscreen_dirty0_unchained_vga(osd_bitmap *bitmap);
// Triple buffering of the VESA modes: x of the page drawn next (0, one or
// two page widths; kept across games and modes), and the register block of
// the display-start call.
extern int triplebuf_page_x;
union __dpmi_regs;
extern __dpmi_regs shared_dpmi_regs;

// Back to the first page: the next unchained blit draws page 0.
void reset_unchained_page();

// Picks update_screen for the mode, the colour form and the factors, and
// logs the name chosen.
void choose_blitter();
