/*
 * Maps selector numbers to memory and checks every far copy against a limit before touching it.
 * Plain memory is copied in one piece, while bytes in the VGA window go one by one to the card
 * model. The far stores in the header take a shortcut through `far_view`, a cached pointer and
 * limit that must be refreshed whenever the selector, the frame memory or the bank window changes.
 * Stores that the cache can't serve fall back to the checked write.
 */
#include "pc/selectors.h"

#include "pc/vesa.h"
#include "pc/vga.h"

#include <vector>

int _dos_ds = pc::dos_selector;

namespace pc {

static constexpr unsigned long conventional_size = 0x100000;
static constexpr unsigned long vga_window = 0xA0000, vga_window_end = 0xB0000;

static std::vector<std::uint8_t> &conventional()
{
    // Built on first use and zero filled, so it can be used during static initialisation of other
    // files.
    static std::vector<std::uint8_t> memory(conventional_size);
    return memory;
}

static long dropped = 0;
far_view_t far_view{my_selector, nullptr, 0};

std::uint8_t *conventional_memory() { return conventional().data(); }
long dropped_writes() { return dropped; }
void reset_dropped_writes() { dropped = 0; }

unsigned long selector_limit(int selector)
{
    switch (selector) {
    case my_selector: return ~0ul;
    case dos_selector: return conventional_size;
    case frame_selector: return vesa().frame.size();
    case bank_window_selector: {
        unsigned long size = vesa().frame.size(), base = vesa().window_base;
        // Near the end of frame memory the window is cut short: with 0x11000 bytes and the base at
        // 0x10000, only 0x1000 remain. A base at or past the end gives 0, which also keeps the
        // subtraction from wrapping.
        return base >= size ? 0 : std::min(vesa_bank_window, size - base);
    }
    default: return 0;
    }
}

// Plain memory behind a selector, or null for the program's own data (the
// offset is the address), a device window or an unknown selector.
static std::uint8_t *memory_of(int selector)
{
    switch (selector) {
    case frame_selector: return vesa().frame.data();
    case bank_window_selector: return vesa().frame.data() + vesa().window_base;
    default: return nullptr;
    }
}

static bool fits(int selector, unsigned long offset, std::size_t n)
{
    unsigned long limit = selector_limit(selector);
    // Testing `n` first makes `limit - n` valid, and comparing this way avoids a sum that could
    // wrap. With a limit of 0x100000 and four bytes, offset 0xFFFFC fits and 0xFFFFD does not.
    return n <= limit && offset <= limit - n;
}

// Does [offset, offset + n) of conventional memory meet the VGA window?
static bool meets_vga(unsigned long offset, std::size_t n)
{
    return offset < vga_window_end && offset + n > vga_window;
}

bool selector_write(int selector, unsigned long offset, const void *src, std::size_t n)
{
    // Offsets here are real addresses with no limit to test, so the caller must pass a valid
    // range.
    if (selector == my_selector) {
        std::memcpy(reinterpret_cast<void *>(offset), src, n);
        return true;
    }
    if (!fits(selector, offset, n)) {
        dropped++;
        return false;
    }
    if (selector == dos_selector) {
        auto *bytes = static_cast<const std::uint8_t *>(src);
        if (!meets_vga(offset, n)) {
            std::memcpy(conventional_memory() + offset, bytes, n);
            return true;
        }
        // The range may straddle an edge of the window, so each byte picks its own destination:
        // four bytes at 0x9FFFE put two in conventional memory and two in the card.
        for (std::size_t i = 0; i < n; i++) {
            unsigned long at = offset + i;
            if (at >= vga_window && at < vga_window_end)
                vga_memory_write(std::uint32_t(at - vga_window), bytes[i]);
            else
                conventional_memory()[at] = bytes[i];
        }
        return true;
    }
    std::memcpy(memory_of(selector) + offset, src, n);
    return true;
}

bool selector_read(int selector, unsigned long offset, void *dst, std::size_t n)
{
    if (selector == my_selector) {
        std::memcpy(dst, reinterpret_cast<const void *>(offset), n);
        return true;
    }
    if (!fits(selector, offset, n)) {
        // Clearing the destination gives callers that ignore the result defined bytes.
        std::memset(dst, 0, n);
        return false;
    }
    if (selector == dos_selector) {
        auto *bytes = static_cast<std::uint8_t *>(dst);
        for (std::size_t i = 0; i < n; i++) {
            unsigned long at = offset + i;
            bytes[i] = at >= vga_window && at < vga_window_end ? vga_memory_read(std::uint32_t(at - vga_window))
                                                               : conventional_memory()[at];
        }
        return true;
    }
    std::memcpy(dst, memory_of(selector) + offset, n);
    return true;
}

void refresh_far_view()
{
    // Conventional memory has no base here even outside the VGA window, so far stores to it take
    // the checked path and can reach the card.
    far_view.base = memory_of(far_view.selector);
    far_view.limit = far_view.base ? selector_limit(far_view.selector) : 0;
}

}  // namespace pc

int _my_ds() { return pc::my_selector; }

void _farsetsel(int selector)
{
    pc::far_view.selector = selector;
    pc::refresh_far_view();
}

int _fargetsel() { return pc::far_view.selector; }

void _movedatal(int src_sel, unsigned long src_off, int dst_sel, unsigned long dst_off, std::size_t longs)
{
    std::size_t n = longs * 4;
    if (n == 0)
        return;
    if (src_sel == pc::my_selector) {
        pc::selector_write(dst_sel, dst_off, reinterpret_cast<const void *>(src_off), n);
        return;
    }
    // The buffer lets either side be a device or plain memory. A source read that passes its limit
    // leaves zeros in it, and those are still written.
    std::vector<std::uint8_t> buffer(n);
    pc::selector_read(src_sel, src_off, buffer.data(), n);
    pc::selector_write(dst_sel, dst_off, buffer.data(), n);
}

void _dosmemputl(const void *src, std::size_t longs, unsigned long dos_offset)
{
    _movedatal(pc::my_selector, reinterpret_cast<unsigned long>(src), pc::dos_selector, dos_offset, longs);
}
