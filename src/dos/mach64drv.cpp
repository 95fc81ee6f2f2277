#include "dos/mach64drv.h"

#include "osd_log.h"
#include "dos/video.h"
#include "pc/gfx.h"
#include "pc/mach64.h"
#include "pc/ports.h"
#include "pc/vga.h"

#include <algorithm>
#include <cmath>

using namespace pc;

static const char *const clock_names[] = {"none", "synthesiser 1", "synthesiser 2", "synthesiser 3",
                                          "synthesiser 4", "synthesiser 5", "internal"};
static constexpr int clock_name_count = int(sizeof clock_names / sizeof clock_names[0]);

// What reset puts back.
static bool saved = false;
static std::uint32_t saved_regs[m64_register_count];
static constexpr int saved_list[] = {M64_CRTC_H,       M64_CRTC_V,     M64_CRTC_V_SYNC, M64_CRTC_PITCH,
                                     M64_CRTC_CONTROL, M64_DSP_CONFIG, M64_DSP_ON_OFF,  M64_PLL_N,
                                     M64_PLL_POST};

ati_clock ati_clock_for(int target, int ref_freq, int ref_divider, int min_freq, int max_freq)
{
    ati_clock c{};
    target = std::clamp(target, min_freq, std::max(min_freq, max_freq));
    c.q = double(target) * ref_divider / (double(ref_freq) * 2);
    if (c.q > 255) {
        c.q = 255;
        c.q_clamped = true;
    }
    struct band {
        double above;
        int divider, code, external;
    };
    static constexpr band bands[] = {{127.5, 1, 0, 0}, {85, 2, 1, 0},     {63.75, 3, 0, 1}, {42.5, 4, 2, 0},
                                     {31.875, 6, 2, 1}, {21.25, 8, 3, 0}, {-1, 12, 3, 1}};
    for (const band &b : bands)
        if (c.q > b.above) {
            c.post_divider = b.divider;
            c.post_code = b.code;
            c.external = b.external;
            break;
        }
    c.n = int(std::lround(c.q * c.post_divider));
    c.actual = int((long long)c.n * 2 * ref_freq / ((long long)c.post_divider * ref_divider));
    return c;
}

int ati_dsp_value(int depth, int mem_clock)
{
    bool fast = mem_clock == 10000;
    if (depth == 8)
        return fast ? 2239 : 2189;
    if (depth == 15 || depth == 16)
        return fast ? 3655 : 3679;
    return -1;
}

static int ati_detect()
{
    if (mach64_in(M64_SIGNATURE) != mach64_signature) {
        log_printf("15.75KHz: Not Mach64 Chipset\n");
        return 0;
    }
    const mach64_bios_info &b = mach64().bios;
    int type = b.clock_type;
    log_printf("15.75KHz: type of MACH64 clk: %s (%d)\n",
               type >= 0 && type < clock_name_count ? clock_names[type] : "unknown", type);
    log_printf("15.75KHz: MACH64 ref Freq:%d\n", b.ref_freq);
    log_printf("15.75KHz: MACH64 ref Divider:%d\n", b.ref_divider);
    log_printf("15.75KHz: MACH64 min Freq:%d\n", b.min_freq);
    log_printf("15.75KHz: MACH64 max Freq:%d\n", b.max_freq);
    log_printf("15.75KHz: MACH64 memory clock:%d\n", b.mem_clock);
    std::uint32_t id = mach64_in(M64_CHIP_ID);
    log_printf("15.75KHz: MACH64 chip id:%04x\n", unsigned(id & 0xFFFF));
    log_printf("15.75KHz: MACH64 revision:%d\n", int((id >> 16) & 0xFF));
    log_printf("15.75KHz: MACH64 memory type:%d\n", int(mach64_in(M64_CONFIG) & 7));
    log_printf("15.75KHz: Video Memory %d\n", int(mach64_in(M64_MEMORY)));
    if (b.ref_freq <= 0 || b.ref_divider <= 0) {
        log_printf("15.75KHz: MACH64 clock configuration unusable\n");
        return 0;
    }
    return 1;
}

static int ati_width(int w) { return w; }

static int ati_setmode(int doubling, int, int)
{
    int chars = vga().crtc[0x01] + 1;
    if (chars != 80) {
        log_printf("15.75KHz: Unsupported SVGA 15.75KHz mode (%d chars)\n", chars);
        return 0;
    }
    int display_end = vga_decode().vdisplay - 1;
    if (display_end != 479) {
        log_printf("15.75KHz: Unsupported SVGA 15.75KHz height (%d)\n", display_end);
        return 0;
    }
    log_printf("15.75KHz: 640x480 mode Attempting to use 14MHz Clock\n");

    const mach64_bios_info &b = mach64().bios;
    int dsp = -1;
    int depth = get_color_depth();
    if (b.has_dsp) {
        dsp = ati_dsp_value(depth, b.mem_clock);
        if (dsp < 0) {
            log_printf("15.75KHz: Unsupported colour depth for ATI driver (%d)\n", depth);
            return 0;
        }
    }

    ati_clock c = ati_clock_for(1400, b.ref_freq, b.ref_divider, b.min_freq, b.max_freq);
    if (c.q_clamped)
        log_printf("15.75KHz: Q too big\n");
    log_printf("15.75KHz: Q:%d\n", int(c.q));
    log_printf("15.75KHz: MACH64 N val:%d\n", c.n);
    log_printf("15.75KHz: MACH64 Post Div val:%d\n", c.post_code);
    log_printf("15.75KHz: MACH64 external div:%d\n", c.external);

    int target_total = tweaked_adjustments[27].h - 83;
    int actual_total = int(double(target_total) / 1400 * c.actual);
    log_printf("15.75KHz: tgt MHz:%d, act MHz:%d, tgt HzTot:%d, act HzTot:%d\n", 1400, c.actual, target_total,
               actual_total);
    int vtotal = tweaked_adjustments[27].v + 256;

    if (!saved) {
        for (int r : saved_list)
            saved_regs[r] = mach64_in(r);
        saved = true;
    }

    std::uint32_t control = mach64_in(M64_CRTC_CONTROL);
    std::uint32_t pitch = mach64_in(M64_CRTC_PITCH);
    int disable_double = 0;
    if (doubling) {
        log_printf("15.75KHz: Mode is using software doubling, disabling interlace and halfing y res\n");
        interlace = 0;
        pitch *= 2;
    } else if (control & 1) {
        log_printf("15.75KHz: Mode is using hardware doubling, disabling interlace, disabling hardware "
                   "doubling\n");
        interlace = 0;
        disable_double = 1;
    } else {
        interlace = 1;
    }
    control = (control & ~3u) | (interlace ? 2u : 0u);
    int hdisplay = 80, hsync = hdisplay + (actual_total - hdisplay) / 4;
    // Lines of one field (interlaced) or of the frame, and the sync just below them.
    int vdisplay = doubling ? 240 : 480, vsync_start = (interlace ? 240 : vdisplay) + 4;
    log_printf("15.75KHz: Offset:%d ,Interlace:%d ,Dis. Double:%d\n", int(pitch), interlace, disable_double);
    log_printf("15.75KHz: H total %d, H display %d, H sync offset %d\n", actual_total, hdisplay, hsync);
    log_printf("15.75KHz: V total %d, V display %d, V sync offset %d\n", vtotal, vdisplay, vsync_start);

    mach64_out(M64_PLL_N, std::uint32_t(c.n));
    mach64_out(M64_PLL_POST, std::uint32_t(c.post_code) | std::uint32_t(c.external) << 4);
    mach64_out(M64_CRTC_H, std::uint32_t(actual_total - 1) | std::uint32_t(hdisplay - 1) << 16 |
                               std::uint32_t(hsync) << 24);
    mach64_out(M64_CRTC_V, std::uint32_t(vtotal - 1) | std::uint32_t(vdisplay - 1) << 16);
    mach64_out(M64_CRTC_V_SYNC, std::uint32_t(vsync_start));
    mach64_out(M64_CRTC_PITCH, pitch);
    mach64_out(M64_CRTC_CONTROL, control);

    if (b.has_dsp) {
        log_printf("15.75KHz: Programming the DSP\n");
        log_printf(depth == 8 ? "DSP value %d (8bit)\n" : "DSP value %d (16bit)\n", dsp);
        const int on = 106, off = 206, precision = 5, latency = int(mach64_in(M64_CONFIG) & 7) + 3;
        log_printf("15.75KHz: DSP on:%d DSP off:%d DSP clks :%d  DSP prec:%d  latency :%d\n", on, off, dsp,
                   precision, latency);
        mach64_out(M64_DSP_CONFIG, std::uint32_t(dsp) | std::uint32_t(precision) << 16 |
                                       std::uint32_t(latency) << 20);
        mach64_out(M64_DSP_ON_OFF, std::uint32_t(off) | std::uint32_t(on) << 16);
    } else {
        log_printf("15.75KHz: Decided NOT to program the DSP\n");
    }
    return 1;
}

static void ati_reset()
{
    if (!saved)
        return;
    for (int r : saved_list)
        mach64_out(r, saved_regs[r]);
    saved = false;
}

svga15k_driver ati_15k_driver = {"ATI", ati_detect, ati_width, ati_setmode, ati_reset};
