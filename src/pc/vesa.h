// The VESA card: a mode table per interface (two banked, two linear), up to
// 8 MB of frame memory with a logical line length and a display start, the
// line addresses a program writes through, and the picture it shows. The VGA
// card's DAC gives the colours of the 8-bit modes.
#pragma once
#include "pc/raster.h"

#include <cstdint>
#include <vector>

namespace pc {

enum vesa_kind : int { vesa1 = 0, vesa2b, vesa2l, vesa3, vesa_kinds };
// The kind of a GFX_VESA* driver id; -1 for any other id.
int vesa_kind_of(int driver_id);
inline bool vesa_linear(int kind) { return kind == vesa2l || kind == vesa3; }

struct vesa_mode_entry {
    int w, h, depth;  // depth 8, 15, 16 or 32
    bool operator==(const vesa_mode_entry &) const = default;
};

// Banked modes move a window of 64 KB in steps of this many bytes.
inline constexpr unsigned long vesa_bank_window = 0x10000;
inline constexpr unsigned long vesa_bank_granularity = 0x1000;
inline constexpr unsigned long vesa_max_memory = 8ul << 20;

struct vesa_state {
    std::vector<std::uint8_t> frame;  // frame memory
    bool active = false;              // a VESA mode is set
    int kind = vesa3;
    int w = 0, h = 0, depth = 0, bytes_per_pixel = 0;
    unsigned long line_length = 0;    // bytes from one line to the next
    int start_x = 0, start_y = 0;     // display start (pixels, lines)
    unsigned long window_base = 0;    // banked modes: frame offset of the window
    long bank_switches = 0;           // window moves since the mode was set
    raster_timing raster;             // the beam while the mode is shown
    uclock_t raster_origin = 0;
};

vesa_state &vesa();

// Power-on: default mode tables, 8 MB, no mode set.
void vesa_reset();
// The mode table of a kind, which tests may change.
std::vector<vesa_mode_entry> &vesa_modes(int kind);
// Frame memory size (at most 8 MB); takes effect at the next mode set.
void vesa_set_memory(unsigned long bytes);

// Sets a mode of the table: virtual size at least the mode's (0 = the
// mode's). Clears the frame memory, sets the display start to 0, 0 and loads
// the VGA CRTC with a standard 640x480 view. nullptr on success, else the
// reason.
const char *vesa_set_mode(int kind, int w, int h, int depth, int virtual_w, int virtual_h);
// Leaves the VESA mode (text or VGA modes).
void vesa_unset();

// Address of the start of `line` in the screen's selector: the frame offset
// in linear modes; in banked modes the window is moved (counted) so that the
// line starts inside it and the offset within the window is returned.
unsigned long vesa_line_address(int line);
// The selector the screen's lines are written through.
int vesa_screen_selector();

// Logical line length in pixels; false when it does not fit the memory.
bool vesa_set_line_pixels(int pixels);
void vesa_set_display_start(int x, int y);
// Called after each change of the display start (a page flip).
void vesa_on_start_change(void (*hook)());

// Colour of one frame pixel value of the current depth, as 0xRRGGBB.
std::uint32_t vesa_pixel_rgb(std::uint32_t value);
// The shown picture, w x h pixels from the display start, as 0xRRGGBB: the
// mode's size, or as wide as a retimed CRTC shows its lines.
std::vector<std::uint32_t> vesa_snapshot(int &width, int &height);

}  // namespace pc
