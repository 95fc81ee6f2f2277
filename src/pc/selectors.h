// Selectors and far copies of the DOS run-time, over this machine's memory:
// the program's own data, conventional memory (`_dos_ds`, whose 64 KB at
// 0xA0000 is the VGA window) and the VESA card's frame memory. Every write
// through a selector other than the program's own is checked against the
// selector's limit: one that would pass it is dropped whole and counted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// The program's data segment: offsets are the program's own addresses.
int _my_ds();
// Conventional memory, the first megabyte.
extern int _dos_ds;

// Copies `longs` 32-bit words from (src_sel, src_off) to (dst_sel, dst_off).
void _movedatal(int src_sel, unsigned long src_off, int dst_sel, unsigned long dst_off, std::size_t longs);

// Copies `longs` 32-bit words from the program's data to conventional memory.
void _dosmemputl(const void *src, std::size_t longs, unsigned long dos_offset);

namespace pc {

// Selector numbers. The VESA card's: its linear frame buffer, and the 64 KB
// bank window of the banked modes (offset 0 is the start of the current bank).
inline constexpr int my_selector = 1;
inline constexpr int dos_selector = 2;
inline constexpr int frame_selector = 3;
inline constexpr int bank_window_selector = 4;

// Limit (bytes) of a selector; 0 for an unknown one.
unsigned long selector_limit(int selector);

// Writes dropped since the last reset, and the reset.
long dropped_writes();
void reset_dropped_writes();

// Conventional memory (the bytes of the VGA window are the card's, not these).
std::uint8_t *conventional_memory();

// One checked access of `n` bytes; false (and for a write, counted) when it
// passes the limit. A read past the limit gives zeros.
bool selector_write(int selector, unsigned long offset, const void *src, std::size_t n);
bool selector_read(int selector, unsigned long offset, void *dst, std::size_t n);

// The selector the _farns* stores write through, resolved: `base` is null
// when the memory behind it is a device (the VGA window) or unknown.
struct far_view_t {
    int selector;
    std::uint8_t *base;
    unsigned long limit;
};
extern far_view_t far_view;
// Resolves the current far selector again (the VESA card calls it when its
// frame memory or bank window moves).
void refresh_far_view();

template <typename T>
inline void far_store(unsigned long offset, T value)
{
    const far_view_t &v = far_view;
    if (v.base && v.limit >= sizeof(T) && offset <= v.limit - sizeof(T))
        std::memcpy(v.base + offset, &value, sizeof(T));
    else
        selector_write(v.selector, offset, &value, sizeof(T));
}

}  // namespace pc

// The selector the _farns* stores write through.
void _farsetsel(int selector);
int _fargetsel();
inline void _farnspokeb(unsigned long offset, std::uint8_t value) { pc::far_store(offset, value); }
inline void _farnspokew(unsigned long offset, std::uint16_t value) { pc::far_store(offset, value); }
inline void _farnspokel(unsigned long offset, std::uint32_t value) { pc::far_store(offset, value); }
