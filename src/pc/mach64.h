// A small model of a display chip of the Mach64 family, as the 15.75 kHz
// driver programs it: a signature, the configuration its video BIOS reports
// (clock chip, reference frequency and divider, PLL limits, memory clock),
// the clock synthesiser's registers, the CRTC totals and the display FIFO
// controller. Absent unless a test fits it. Register numbers are this
// model's own.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

enum mach64_register : int {
    M64_SIGNATURE,       // reads mach64_signature when the chip is there
    M64_CHIP_ID,         // bits 0-15 id, 16-23 revision
    M64_CONFIG,          // bits 0-2 memory type
    M64_MEMORY,          // video memory in KB
    M64_CRTC_H,          // bits 0-8 total, 16-23 display (characters - 1), 24-31 sync offset
    M64_CRTC_V,          // bits 0-10 total, 16-26 display (lines - 1)
    M64_CRTC_V_SYNC,     // bits 0-10 sync start
    M64_CRTC_PITCH,      // line pitch in units of 8 pixels
    M64_CRTC_CONTROL,    // bit 0 double scan, bit 1 interlace
    M64_DSP_CONFIG,      // bits 0-13 the FIFO value, 16-19 precision, 20-23 latency
    M64_DSP_ON_OFF,      // bits 0-10 off, 16-26 on
    M64_PLL_N,           // feedback divider
    M64_PLL_POST,        // bits 0-1 post divider code, bit 4 external divider
    m64_register_count
};
inline constexpr std::uint32_t mach64_signature = 0x4D363420;

struct mach64_bios_info {
    int clock_type;   // index into the clock-chip names
    int ref_freq;     // units of 10 kHz
    int ref_divider;
    int min_freq, max_freq;  // PLL limits, units of 10 kHz
    int mem_clock;    // units of 10 kHz (10000 = 100.00 MHz)
    bool has_dsp;     // the chip has a display FIFO controller to program
};

struct mach64_state {
    bool present = false;
    mach64_bios_info bios{};
    std::array<std::uint32_t, m64_register_count> regs{};
};

mach64_state &mach64();
// Absent, registers zero.
void mach64_reset();
// Fits a chip with this configuration and a 640x480 mode's CRTC values.
void mach64_fit(const mach64_bios_info &bios, int chip_id, int revision, int memory_kb);

// Register access; reads of an absent chip give all ones, writes are lost.
std::uint32_t mach64_in(int reg);
void mach64_out(int reg, std::uint32_t value);

}  // namespace pc
