#include "pc/dpmi.h"

#include "pc/vesa.h"

namespace pc {

static std::vector<dpmi_call> calls;
static bool recording = false;

void dpmi_record(bool on) { recording = on; }
const std::vector<dpmi_call> &dpmi_calls() { return calls; }
void dpmi_calls_clear() { calls.clear(); }

static constexpr std::uint16_t vbe_ok = 0x004F, vbe_failed = 0x014F;

// Function 0x4F06: BL 0 sets the logical line length in pixels (CX), BL 1
// reads it; both return the length in bytes (BX), in pixels (CX) and the
// number of lines the memory holds (DX).
static void vbe_line_length(__dpmi_regs &r)
{
    vesa_state &v = vesa();
    if (!v.active || (r.h.bl != 0 && r.h.bl != 1)) {
        r.x.ax = vbe_failed;
        return;
    }
    if (r.h.bl == 0 && !vesa_set_line_pixels(r.x.cx)) {
        r.x.ax = vbe_failed;
        return;
    }
    r.x.bx = std::uint16_t(v.line_length);
    r.x.cx = std::uint16_t(v.line_length / v.bytes_per_pixel);
    r.x.dx = std::uint16_t(v.frame.size() / v.line_length);
    r.x.ax = vbe_ok;
}

// Function 0x4F07: BL 0 (or 0x80, during the retrace) sets the display start
// to pixel CX of line DX; BL 1 reads it back.
static void vbe_display_start(__dpmi_regs &r)
{
    vesa_state &v = vesa();
    if (!v.active) {
        r.x.ax = vbe_failed;
        return;
    }
    if (r.h.bl == 0 || r.h.bl == 0x80) {
        vesa_set_display_start(r.x.cx, r.x.dx);
    } else if (r.h.bl == 1) {
        r.h.bh = 0;
        r.x.cx = std::uint16_t(v.start_x);
        r.x.dx = std::uint16_t(v.start_y);
    } else {
        r.x.ax = vbe_failed;
        return;
    }
    r.x.ax = vbe_ok;
}

static int video_bios(__dpmi_regs &r)
{
    switch (r.x.ax) {
    case 0x4F06: vbe_line_length(r); return 0;
    case 0x4F07: vbe_display_start(r); return 0;
    default: r.x.ax = vbe_failed; return 0;
    }
}

static int mouse_driver(__dpmi_regs &r)
{
    if (r.x.ax == 103 || r.x.ax == 111) {
        r.x.ax = r.x.bx = r.x.cx = r.x.dx = 0;
        return 0;
    }
    return -1;
}

}  // namespace pc

int __dpmi_int(int vector, __dpmi_regs *regs)
{
    pc::dpmi_call call{vector, *regs, {}};
    int result = vector == 0x10 ? pc::video_bios(*regs) : vector == 0x33 ? pc::mouse_driver(*regs) : -1;
    call.out = *regs;
    if (pc::recording)
        pc::calls.push_back(call);
    return result;
}
