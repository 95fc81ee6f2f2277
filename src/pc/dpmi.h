// Real-mode interrupt calls of the DOS extender, as the display and input
// code make them: the VESA BIOS (int 0x10, functions 0x4F06 and 0x4F07) and
// the mouse driver's functions of a second mouse (int 0x33, 103 and 111,
// answered with zeros: there is no second mouse). Calls are recorded while
// recording is on.
#pragma once
#include <cstdint>
#include <vector>

// The register block handed to a real-mode interrupt: the 32-bit registers,
// their 16-bit halves and the bytes of the low halves, over the same words.
union __dpmi_regs {
    struct {
        std::uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    } d;
    struct {
        std::uint16_t di, di_hi, si, si_hi, bp, bp_hi, res, res_hi;
        std::uint16_t bx, bx_hi, dx, dx_hi, cx, cx_hi, ax, ax_hi;
        std::uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
    } x;
    struct {
        std::uint8_t skip[16];
        std::uint8_t bl, bh, ebx_b2, ebx_b3, dl, dh, edx_b2, edx_b3;
        std::uint8_t cl, ch, ecx_b2, ecx_b3, al, ah, eax_b2, eax_b3;
    } h;
};

// Runs real-mode interrupt `vector` with `regs`, which it updates with the
// results. 0 on success, -1 for an interrupt nothing answers.
int __dpmi_int(int vector, __dpmi_regs *regs);

namespace pc {

struct dpmi_call {
    int vector;
    __dpmi_regs in;   // the registers as passed
    __dpmi_regs out;  // as returned
};
// Off by default (a triple-buffered run flips at every frame).
void dpmi_record(bool on);
const std::vector<dpmi_call> &dpmi_calls();
void dpmi_calls_clear();

}  // namespace pc
