/*
 * Keeps one chip as a flat array of register words, with no behaviour behind them: a value written
 * is the value later read back. Fitting a chip makes it present; until then, and again after a
 * reset, port accesses find nothing.
 */
#include "pc/mach64.h"

namespace pc {

static mach64_state chip;

mach64_state &mach64() { return chip; }

void mach64_reset() { chip = mach64_state{}; }

void mach64_fit(const mach64_bios_info &bios, int chip_id, int revision, int memory_kb)
{
    chip = mach64_state{};
    chip.present = true;
    chip.bios = bios;
    chip.regs[M64_SIGNATURE] = mach64_signature;
    chip.regs[M64_CHIP_ID] = std::uint32_t(chip_id & 0xFFFF) | std::uint32_t(revision & 0xFF) << 16;
    chip.regs[M64_CONFIG] = 1;
    chip.regs[M64_MEMORY] = std::uint32_t(memory_kb);
    // The display fields hold the count less one: 79 means 80 characters, or 640 pixels, and 479
    // in the next register means 480 lines.
    chip.regs[M64_CRTC_H] = 99 | 79u << 16 | 82u << 24;
    chip.regs[M64_CRTC_V] = 524 | 479u << 16;
    chip.regs[M64_CRTC_V_SYNC] = 490;
    chip.regs[M64_CRTC_PITCH] = 80;
    chip.regs[M64_DSP_CONFIG] = 0x00450123;
    chip.regs[M64_DSP_ON_OFF] = 0x00400080;
    chip.regs[M64_PLL_N] = 0x9C;
    chip.regs[M64_PLL_POST] = 0x01;
}

std::uint32_t mach64_in(int reg)
{
    if (!chip.present || reg < 0 || reg >= m64_register_count)
        return 0xFFFFFFFF;
    return chip.regs[std::size_t(reg)];
}

void mach64_out(int reg, std::uint32_t value)
{
    // The two identity registers ignore writes, so a program can still recognise the chip after
    // writing to them.
    if (!chip.present || reg < 0 || reg >= m64_register_count || reg == M64_SIGNATURE || reg == M64_CHIP_ID)
        return;
    chip.regs[std::size_t(reg)] = value;
}

}  // namespace pc
