#include "dos/svga15k.h"

#include "dos/dispmode.h"
#include "osd_log.h"
#include "dos/mach64drv.h"
#include "dos/video.h"
#include "pc/dpmi.h"
#include "pc/gfx.h"
#include "pc/ports.h"

int interlace = 0;
svga15k_driver *sdriver = nullptr;

void interlace_sync()
{
    vsync();
    vsync();
}

// ---- generic driver: the standard CRTC registers of a VESA 640x480 mode ----

// A 15.75 kHz timing for a VESA 640x480 mode at its own 25.175 MHz clock:
// a line of that rate lasts about 1600 dots, so 160 characters of 8 dots
// (1280 dots, twice the mode's width: the driver's line) fill the picture
// across; 240 lines a field. Its totals are the "640x480arc" centring
// defaults.
static constexpr vga_register_list generic_full = make_vga_register_list(
    vga_timing_for(640, 240, 0, false, false, false, tweaked_defaults[27].h, tweaked_defaults[27].v));
static constexpr int generic_count = 17;

static int generic_detect()
{
    use_triplebuf = 0;
    return 1;
}

static int generic_width(int w) { return 2 * w; }

static int generic_setmode(int, int w, int h)
{
    if (w != 640 || h != 480) {
        log_printf("15.75KHz: Unsupported %dx%d mode\n", w, h);
        return 0;
    }
    outportb(0x3D4, 0x01);
    int chars = inportb(0x3D5);
    if (chars != 79) {
        log_printf("15.75KHz: Unsupported %dx%d mode (%d char. clocks)\n", w, h, chars + 1);
        return 0;
    }
    vga_register list[generic_count];
    std::copy(generic_full.begin(), generic_full.begin() + generic_count, list);
    list[E_HTOTAL].value = std::uint8_t(tweaked_adjustments[27].h);
    list[E_VTOTAL].value = std::uint8_t(tweaked_adjustments[27].v);

    __dpmi_regs r{};
    r.x.ax = 0x4F06;
    r.h.bl = 1;
    __dpmi_int(0x10, &r);
    int length = r.x.ax == 0x004F ? r.x.cx : 0;  // pixels
    outportb(0x3D4, 0x13);
    int offset = inportb(0x3D5);
    list[E_OFFSET].value = std::uint8_t(length ? offset : offset * 2);

    interlace = 0;
    center_mode(list, generic_count, center_x, center_y);
    unlock_vga_registers();
    output_register_list(list, generic_count);
    if (length) {
        // Each field takes every other line of the frame.
        r = {};
        r.x.ax = 0x4F06;
        r.h.bl = 0;
        r.x.cx = std::uint16_t(2 * length);
        __dpmi_int(0x10, &r);
    }
    return 1;
}

static void generic_reset() {}

static svga15k_driver generic_driver = {"Generic", generic_detect, generic_width, generic_setmode, generic_reset};

svga15k_driver *const svga15k_drivers[] = {&ati_15k_driver, &generic_driver, nullptr};

int find_15khz_driver(svga15k_driver **driver)
{
    for (svga15k_driver *const *d = svga15k_drivers; *d; d++)
        if ((*d)->detect()) {
            *driver = *d;
            return 1;
        }
    *driver = nullptr;
    return 0;
}
