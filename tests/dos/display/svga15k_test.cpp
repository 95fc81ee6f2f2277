/*
 * Checks the 15.75 kHz SVGA drivers on emulated VGA and Mach64 hardware. find_15khz_driver()
 * prefers the ATI driver when a usable chip is fitted and otherwise settles on the generic one. A
 * driver's setmode() retimes the mode that set_gfx_mode() has already set and returns 1 for
 * success or 0 for refusal; the tests read the result back from registers and the log. The clock
 * and DSP arithmetic is also checked alone, with frequencies in hundredths of a megahertz.
 */
#include "display_fixture.h"
#include "dos/mach64drv.h"

namespace {

using Svga15k = DisplayTest;

svga15k_driver *driver_named(const char *name)
{
    for (svga15k_driver *const *d = svga15k_drivers; *d; d++)
        if (std::string((*d)->name) == name)
            return *d;
    return nullptr;
}

// The second to fifth values are the reference frequency, its divider and the lowest and highest
// clock; the sixth is the memory clock.
pc::mach64_bios_info typical_bios()
{
    return {2, 1432, 67, 1000, 13500, 10000, true};
}

TEST_F(Svga15k, WithoutAMach64TheGenericDriverIsFound)
{
    svga15k_driver *d = nullptr;
    use_triplebuf = 1;
    EXPECT_EQ(find_15khz_driver(&d), 1);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "Generic");
    EXPECT_EQ(use_triplebuf, 0);
    EXPECT_NE(log_text().find("15.75KHz: Not Mach64 Chipset\n"), std::string::npos);
    EXPECT_EQ(d->width(640), 1280);

    pc::mach64_fit(typical_bios(), 0x4754, 1, 4096);
    EXPECT_EQ(find_15khz_driver(&d), 1);
    EXPECT_STREQ(d->name, "ATI");
    EXPECT_EQ(d->width(640), 640);
    EXPECT_NE(log_text().find("15.75KHz: MACH64 ref Freq:1432\n"), std::string::npos);
    EXPECT_NE(log_text().find("15.75KHz: Video Memory 4096\n"), std::string::npos);
    // A configuration with no reference divider cannot be programmed.
    auto bad = typical_bios();
    bad.ref_divider = 0;
    pc::mach64_fit(bad, 0x4754, 1, 4096);
    EXPECT_EQ(find_15khz_driver(&d), 1);
    EXPECT_STREQ(d->name, "Generic");
}

TEST_F(Svga15k, GenericDriverRetimesA640x480Mode)
{
    svga15k_driver *generic = driver_named("Generic");
    set_color_depth(8);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 800, 600, 0, 0), 0);
    EXPECT_EQ(generic->setmode(0, 800, 600), 0);
    EXPECT_NE(log_text().find("15.75KHz: Unsupported 800x600 mode\n"), std::string::npos);

    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    // CRTC register 1 holds the displayed character clocks less one, so 99 reads as 100 where a
    // 640-pixel mode has 640 / 8 = 80.
    pc::vga().crtc[0x01] = 99;
    EXPECT_EQ(generic->setmode(0, 640, 480), 0);
    EXPECT_NE(log_text().find("15.75KHz: Unsupported 640x480 mode (100 char. clocks)\n"), std::string::npos);

    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    pc::dpmi_record(true);
    EXPECT_EQ(generic->setmode(0, 640, 480), 1);
    EXPECT_EQ(interlace, 0);
    EXPECT_EQ(VIRTUAL_W, 1280);  // each field every other line
    ASSERT_EQ(pc::dpmi_calls().size(), 2u);
    EXPECT_EQ(pc::dpmi_calls()[0].in.h.bl, 1);
    EXPECT_EQ(pc::dpmi_calls()[1].in.x.cx, 1280);
    // The list went out, unlocked, with the centring totals.
    EXPECT_EQ(pc::vga().crtc[0x00], 193);
    EXPECT_EQ(pc::vga().crtc[0x06], 9);
    EXPECT_EQ(pc::vga().crtc[0x13], 1280 / 8);  // the doubled length, set last
    // Register 0 holds the line total less five: 193 means 198 character clocks, and at 8 dots
    // each and 25.175 MHz that is about 15893 lines a second. The 240 lines shown are half of 480
    // because the doubled length steps over every other line.
    pc::vga_timing t = pc::vga_decode();
    EXPECT_NEAR(t.hrate_hz, 15890, 10);
    EXPECT_EQ(t.vdisplay, 240);
    // The line shows twice the mode's width, the driver's line.
    EXPECT_EQ(t.hdisplay_chars * 8, generic->width(640));
    int w = 0, h = 0;
    pc::vesa_snapshot(w, h);
    EXPECT_EQ(w, 1280);
}

TEST_F(Svga15k, AtiClockArithmetic)
{
    struct row {
        int ref_divider;
        int divider, code, external, n, actual;
    } rows[] = {
        {261, 1, 0, 0, 128, 1404}, {200, 2, 1, 0, 196, 1403}, {150, 3, 0, 1, 220, 1400},
        {100, 4, 2, 0, 196, 1403}, {70, 6, 2, 1, 205, 1397},  {50, 8, 3, 0, 196, 1403},
        {30, 12, 3, 1, 176, 1400},
    };
    // In these rows the divider is the largest of 1, 2, 3, 4, 6, 8 and 12 that keeps n within 255.
    // For reference divider 200, 1400 * 200 / (2 * 1432) is 97.8; doubled it rounds to n 196, and
    // 2 * 1432 * 196 / (200 * 2) gives 1403.
    for (auto &r : rows) {
        SCOPED_TRACE(r.ref_divider);
        ati_clock c = ati_clock_for(1400, 1432, r.ref_divider, 1000, 20000);
        EXPECT_EQ(c.post_divider, r.divider);
        EXPECT_EQ(c.post_code, r.code);
        EXPECT_EQ(c.external, r.external);
        EXPECT_EQ(c.n, r.n);
        EXPECT_EQ(c.actual, r.actual);
        EXPECT_FALSE(c.q_clamped);
    }
    // Q is limited to 255, so the clock falls to 2 * 1000 * 255 / 600 = 850, far from 1400, and
    // q_clamped reports it.
    ati_clock big = ati_clock_for(1400, 1000, 600, 1000, 20000);  // Q 420
    EXPECT_TRUE(big.q_clamped);
    EXPECT_EQ(big.q, 255);
    EXPECT_EQ(big.n, 255);
    EXPECT_EQ(big.actual, 850);
    EXPECT_EQ(ati_clock_for(1400, 1432, 67, 1500, 20000).actual, 1503);  // the target raised to the minimum
}

TEST_F(Svga15k, AtiDspValuesByDepthAndMemoryClock)
{
    struct row {
        int depth, mem_clock, value;
    } rows[] = {{8, 10000, 2239}, {8, 8300, 2189}, {16, 10000, 3655}, {15, 6000, 3679}, {32, 10000, -1}};
    // A value of -1 marks a depth without a DSP setting; setmode() turns down 32 bits in the next
    // test.
    for (auto &r : rows)
        EXPECT_EQ(ati_dsp_value(r.depth, r.mem_clock), r.value) << r.depth << " " << r.mem_clock;
}

TEST_F(Svga15k, AtiDriverProgramsTheChipAndResetRestoresIt)
{
    pc::mach64_fit(typical_bios(), 0x4754, 1, 4096);
    // Copied after the chip is fitted and before a mode is set: the state reset() must bring back.
    auto before = pc::mach64().regs;
    svga15k_driver *ati = driver_named("ATI");
    ASSERT_TRUE(ati->detect());
    set_color_depth(32);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    EXPECT_EQ(ati->setmode(0, 640, 480), 0);
    EXPECT_NE(log_text().find("15.75KHz: Unsupported colour depth for ATI driver (32)\n"), std::string::npos);

    set_color_depth(16);
    ASSERT_EQ(set_gfx_mode(GFX_VESA3, 640, 480, 0, 0), 0);
    ASSERT_EQ(ati->setmode(0, 640, 480), 1);
    ati_clock c = ati_clock_for(1400, 1432, 67, 1000, 13500);
    auto &regs = pc::mach64().regs;
    EXPECT_EQ(regs[pc::M64_PLL_N], std::uint32_t(c.n));
    EXPECT_EQ(regs[pc::M64_PLL_POST], std::uint32_t(c.post_code | c.external << 4));
    // The total is scaled by the clock really reached so that the line time holds: 110 * 1403 /
    // 1400 is 110.2, cut to 110, and the register takes one less.
    int total = int(double(193 - 83) / 1400 * c.actual);
    EXPECT_EQ(regs[pc::M64_CRTC_H] & 0x1FF, std::uint32_t(total - 1));
    EXPECT_EQ(regs[pc::M64_CRTC_V] & 0x7FF, std::uint32_t(9 + 256 - 1));
    EXPECT_EQ(regs[pc::M64_CRTC_CONTROL] & 2, 2u);  // interlaced
    EXPECT_EQ(interlace, 1);
    EXPECT_EQ(regs[pc::M64_DSP_CONFIG] & 0x3FFF, 3655u);
    EXPECT_EQ(regs[pc::M64_DSP_ON_OFF], 206u | 106u << 16);
    std::string log = log_text();
    EXPECT_NE(log.find("15.75KHz: 640x480 mode Attempting to use 14MHz Clock\n"), std::string::npos);
    EXPECT_NE(log.find("DSP value 3655 (16bit)\n"), std::string::npos);
    EXPECT_NE(log.find("15.75KHz: Programming the DSP\n"), std::string::npos);

    // Software doubling: no interlace, the pitch doubled.
    ASSERT_EQ(ati->setmode(1, 640, 480), 1);
    EXPECT_EQ(interlace, 0);
    EXPECT_NE(log_text().find("software doubling"), std::string::npos);

    ati->reset();
    EXPECT_EQ(pc::mach64().regs, before);

    // A mode that is not 80 characters wide is refused.
    pc::vga().crtc[0x01] = 99;
    EXPECT_EQ(ati->setmode(0, 640, 480), 0);
    EXPECT_NE(log_text().find("15.75KHz: Unsupported SVGA 15.75KHz mode (100 chars)\n"), std::string::npos);
}

}  // namespace
