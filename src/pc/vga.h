// The VGA card: its registers, 256 KB of memory in four planes, the DAC and
// a beam that follows the clock and the programmed timing. The CPU reaches
// the memory through the 64 KB window at 0xA0000 (the _dos_ds selector),
// the registers through the ports.
#pragma once
#include "pc/raster.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pc {

struct vga_card {
    std::uint8_t misc = 0;                // miscellaneous output (0x3C2 write, 0x3CC read)
    std::array<std::uint8_t, 5> seq{};    // sequencer 0-4
    std::array<std::uint8_t, 0x19> crtc{};
    std::array<std::uint8_t, 9> gc{};     // graphics controller
    std::array<std::uint8_t, 0x15> ac{};  // attribute controller
    std::uint8_t seq_index = 0, crtc_index = 0, gc_index = 0, ac_index = 0;
    bool ac_data_next = false;            // the attribute flip-flop: false = next write is an index
    std::array<std::array<std::uint8_t, 3>, 256> dac{};  // 6-bit components
    std::uint8_t dac_write_index = 0, dac_read_index = 0, dac_write_part = 0, dac_read_part = 0;
    bool dac_reading = false;
    std::uint8_t pel_mask = 0xFF;
    std::array<std::array<std::uint8_t, 0x10000>, 4> planes{};
    long long external_clock_hz = 0;      // clock selects 2 and 3; 0: none fitted
    uclock_t raster_origin = 0;           // clock reading at which the first frame began
};

vga_card &vga();

// Power-on state: registers and memory zero, the DAC black, clocks 2 and 3
// absent.
void vga_reset();

// The standard 320x200 256-colour mode, from its published register values;
// memory cleared. Also restarts the beam at the top of a frame.
void vga_set_mode13h();

// What the registers make of the picture.
struct vga_timing {
    long long dot_clock_hz;  // after the sequencer's halving
    int char_dots;           // 8 or 9
    int htotal_chars, hdisplay_chars;
    int vtotal, vdisplay;    // scan lines
    int vretrace_start, vretrace_end;
    int line_repeat;         // scan lines per pixel row (maximum scan line x double scan)
    int width, height;       // visible pixels
    double hrate_hz, vrate_hz;
    bool chained;            // chain-4 addressing
    int address_unit;        // 1 byte, 2 word or 4 doubleword mode
    int stride;              // bytes of plane memory from one pixel row to the next
    int start;               // start address (CRTC 0x0C/0x0D)
    raster_timing raster() const;
};
vga_timing vga_decode();

// One DAC entry as 0xRRGGBB (6-bit components widened to 8), through the
// pel mask.
std::uint32_t dac_rgb(std::uint8_t index);

// The shown picture as 0xRRGGBB pixels through the DAC (256-colour modes
// only; empty otherwise). Memory past 64 KB of a plane wraps.
std::vector<std::uint32_t> vga_snapshot(int &width, int &height);

// Port access, for the port dispatcher.
bool vga_handles_port(unsigned short port);
std::uint8_t vga_port_read(unsigned short port);
void vga_port_write(unsigned short port, std::uint8_t value);

// One byte at `offset` of the 0xA0000 window, by chain-4 or the map mask.
void vga_memory_write(std::uint32_t offset, std::uint8_t value);
std::uint8_t vga_memory_read(std::uint32_t offset);

// Called after each write of the start address's low byte (a page flip).
void vga_on_start_write(void (*hook)());

// While another card drives the monitor (a VESA mode), input status 1
// follows its beam instead of the VGA registers; null gives it back.
void vga_use_status_raster(const raster_timing *timing, uclock_t origin);

}  // namespace pc
