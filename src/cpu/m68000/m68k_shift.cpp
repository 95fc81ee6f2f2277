// The second 68000-family core's handlers of the shifts and rotates (ASR,
// ASL, LSR, LSL, ROXR, ROXL, ROR, ROL on a data register by an immediate or
// a register count, and on a memory word by one bit), the single-bit
// operations (BTST, BCHG, BCLR, BSET) and the 68020 bit-field operations.
// The rows come from m68k_shift_rows.inc (written by
// tools/c68k_shift_rows.py).
#include "cpu/m68000/m68kops.h"

#include <bit>

// Entry n: the top n bits of the width set; every entry from the width on
// all ones.
#define C68K_SHIFT_MASK(T, W, n) T((n) >= (W) ? ~T(0) : (n) == 0 ? T(0) : T(~T(0) << ((W) - (n))))
#define C68K_SHIFT_MASK_ROW(T, W, n) C68K_SHIFT_MASK(T, W, n), C68K_SHIFT_MASK(T, W, n + 1), \
    C68K_SHIFT_MASK(T, W, n + 2), C68K_SHIFT_MASK(T, W, n + 3), C68K_SHIFT_MASK(T, W, n + 4), \
    C68K_SHIFT_MASK(T, W, n + 5), C68K_SHIFT_MASK(T, W, n + 6), C68K_SHIFT_MASK(T, W, n + 7)
#define C68K_SHIFT_MASK_TABLE(T, W) { \
    C68K_SHIFT_MASK_ROW(T, W, 0), C68K_SHIFT_MASK_ROW(T, W, 8), C68K_SHIFT_MASK_ROW(T, W, 16), \
    C68K_SHIFT_MASK_ROW(T, W, 24), C68K_SHIFT_MASK_ROW(T, W, 32), C68K_SHIFT_MASK_ROW(T, W, 40), \
    C68K_SHIFT_MASK_ROW(T, W, 48), C68K_SHIFT_MASK_ROW(T, W, 56), C68K_SHIFT_MASK(T, W, 64)}

constexpr std::uint8_t m68k_shift_mask_8[65] = C68K_SHIFT_MASK_TABLE(std::uint8_t, 8);
constexpr std::uint16_t m68k_shift_mask_16[65] = C68K_SHIFT_MASK_TABLE(std::uint16_t, 16);
constexpr std::uint32_t m68k_shift_mask_32[65] = C68K_SHIFT_MASK_TABLE(std::uint32_t, 32);

static_assert(m68k_shift_mask_8[1] == 0x80 && m68k_shift_mask_8[8] == 0xff && m68k_shift_mask_8[64] == 0xff);
static_assert(m68k_shift_mask_16[9] == 0xff80 && m68k_shift_mask_32[9] == 0xff800000u);
static_assert(m68k_shift_mask_32[0] == 0 && m68k_shift_mask_32[32] == 0xffffffffu);

namespace c68k {
namespace {

enum class sh { asr, asl, lsr, lsl, roxr, roxl, ror, rol };

// The top n bits of size S set (all for n at or above the width).
template <int S> inline std::uint32_t shift_mask(unsigned n)
{
    if constexpr (S == 1) return m68k_shift_mask_8[n];
    else if constexpr (S == 2) return m68k_shift_mask_16[n];
    else return m68k_shift_mask_32[n];
}

// Shifts or rotates the S-byte value v by n (0-63) and sets the flags; the
// result, masked. Count 0 changes nothing but the flags: C cleared (C = X
// for the rotations through X), X kept.
template <int S, sh OP> inline std::uint32_t shift_value(std::uint32_t v, unsigned n)
{
    constexpr unsigned W = 8 * S;
    constexpr std::uint32_t M = size_mask<S>;
    std::uint32_t r = v, c = 0;   // c: the last bit out, in bit 0
    bool x_too = n != 0;
    cpu.v_flag = 0;
    if constexpr (OP == sh::roxr || OP == sh::roxl) {
        // The ring of X above the value's top bit, W + 1 bits.
        const unsigned k = n % (W + 1);
        const std::uint64_t ring = std::uint64_t(cpu.x_flag >> 8 & 1) << W | v;
        constexpr std::uint64_t RM = (std::uint64_t(1) << (W + 1)) - 1;
        if (k == 0) {
            c = cpu.x_flag >> 8 & 1;
            x_too = false;
        } else {
            const std::uint64_t rot = OP == sh::roxr ? (ring >> k | ring << (W + 1 - k)) & RM
                                                     : (ring << k | ring >> (W + 1 - k)) & RM;
            r = std::uint32_t(rot) & M;
            c = std::uint32_t(rot >> W) & 1;
        }
    } else if (n != 0) {
        if constexpr (OP == sh::asr) {
            const bool neg = v >> (W - 1) & 1;
            if (n < W) {
                r = v >> n | (neg ? shift_mask<S>(n) : 0);
                c = v >> (n - 1) & 1;
            } else {
                r = neg ? M : 0;
                c = neg;
            }
        } else if constexpr (OP == sh::asl) {
            if (n < W) {
                r = (v << n) & M;
                c = v >> (W - n) & 1;
                const std::uint32_t m = shift_mask<S>(n + 1);
                cpu.v_flag = (v & m) != 0 && (v & m) != m ? 0x80 : 0;
            } else {
                r = 0;
                c = n == W ? v & 1 : 0;
                cpu.v_flag = v != 0 ? 0x80 : 0;
            }
        } else if constexpr (OP == sh::lsr) {
            r = n < W ? v >> n : 0;
            c = n <= W ? v >> (n - 1) & 1 : 0;
        } else if constexpr (OP == sh::lsl) {
            r = n < W ? (v << n) & M : 0;
            c = n <= W ? v >> (W - n) & 1 : 0;
        } else {
            // ROR and ROL: modulo the width; X untouched; C the bit that
            // lands last, at the result's top (ROR) or bottom (ROL).
            const unsigned k = n & (W - 1);
            if (k) r = OP == sh::ror ? (v >> k | v << (W - k)) & M : (v << k | v >> (W - k)) & M;
            c = OP == sh::ror ? r >> (W - 1) & 1 : r & 1;
            x_too = false;
        }
    }
    cpu.c_flag = c << 8;
    if (x_too) cpu.x_flag = c << 8;
    cpu.n_flag = n_of<S>(r);
    cpu.not_z_flag = r;
    return r;
}

// Dy shifted by an immediate count (bits 9-11, 0 meaning 8: their cost is
// in the base cycles) or by Dx AND 63 (charged count << shift_cycle_shift,
// all of it also where the rotation is shorter). Dx is read before Dy is
// written.
template <int S, sh OP, bool REG_COUNT> inline void shift_dreg(std::uint32_t &)
{
    unsigned n;
    if constexpr (REG_COUNT) {
        n = D(reg_hi()) & 63;
        if (n) m68k_icount -= int(n) << cpu.shift_cycle_shift;
    } else {
        n = ((unsigned(reg_hi()) - 1) & 7) + 1;
    }
    std::uint32_t &d = D(reg_lo());
    const std::uint32_t r = shift_value<S, OP>(d & size_mask<S>, n);
    d = S == 4 ? r : (d & ~size_mask<S>) | r;
}

// A memory word shifted by one bit: read, written back, flags.
template <sh OP, ea M> inline void shift_mem(std::uint32_t &pc)
{
    const operand<M, 2> o(pc, reg_lo());
    o.write(shift_value<2, OP>(o.read(), 1));
}

// ---------------------------------------------------------------------------
// Single-bit operations. Only Z changes: not_z_flag takes the tested bit in
// place.

enum class bop { tst, chg, clr, set };

template <bop OP> inline std::uint32_t bit_apply(std::uint32_t v, std::uint32_t mask)
{
    if constexpr (OP == bop::chg) return v ^ mask;
    else if constexpr (OP == bop::clr) return v & ~mask;
    else return v | mask;
}

// The bit number: an immediate word fetched first, or Dx (bits 9-11).
template <bool IMM> inline std::uint32_t bit_number(std::uint32_t &pc)
{
    if constexpr (IMM) return c68k::fetch_word(pc);
    else return D(reg_hi());
}

// On Dn: a long, the bit number modulo 32.
template <bop OP, bool IMM> inline void bit_dreg(std::uint32_t &pc)
{
    const std::uint32_t mask = 1u << (bit_number<IMM>(pc) & 31);
    std::uint32_t &d = D(reg_lo());
    cpu.not_z_flag = d & mask;
    if constexpr (OP != bop::tst) d = bit_apply<OP>(d, mask);
}

// On a memory byte (or BTST's immediate byte): modulo 8; the byte is written
// back even when it keeps its value.
template <bop OP, bool IMM, ea M> inline void bit_mem(std::uint32_t &pc)
{
    const std::uint32_t mask = 1u << (bit_number<IMM>(pc) & 7);
    const operand<M, 1> o(pc, reg_lo());
    const std::uint32_t v = o.read();
    cpu.not_z_flag = v & mask;
    if constexpr (OP != bop::tst) o.write(bit_apply<OP>(v, mask));
}

// ---------------------------------------------------------------------------
// Bit fields (68020 only: the gate comes before the extension word).

enum class bf { tst, extu, chg, exts, clr, ffo, set, ins };

struct field {
    std::int32_t offset;      // as given: the immediate, or the whole signed register
    unsigned width;           // 1-32
    std::uint32_t mask_base;  // the top width bits set
    unsigned reg;             // bits 14-12: the destination or source register
};

inline field field_word(std::uint32_t &pc)
{
    const std::uint32_t w = c68k::fetch_word(pc);
    field f;
    f.offset = (w & 0x800) ? std::int32_t(D(int(w >> 6) & 7)) : std::int32_t(w >> 6 & 31);
    f.width = (((w & 0x20) ? D(int(w & 7)) : w) - 1) % 32 + 1;
    f.mask_base = ~0u << (32 - f.width);
    f.reg = w >> 12 & 7;
    return f;
}

inline std::uint32_t rotr(std::uint32_t v, unsigned k) { return std::rotr(v, int(k)); }

// The field's value (the top bits of value, which holds it left-aligned)
// for the extracting instructions, with N from its first bit; V and C
// cleared.
template <bf OP> inline void extract(const field &f, std::uint32_t value, unsigned offset_for_ffo)
{
    cpu.n_flag = value >> 24;
    cpu.v_flag = 0;
    cpu.c_flag = 0;
    const unsigned right = 32 - f.width;
    const std::uint32_t u = value >> right;
    if constexpr (OP == bf::exts) {
        const std::uint32_t s = std::uint32_t(std::int32_t(value) >> right);
        cpu.not_z_flag = s;
        D(int(f.reg)) = s;
    } else {
        cpu.not_z_flag = u;
        if constexpr (OP == bf::extu) D(int(f.reg)) = u;
        else {
            const unsigned count = u == 0 ? f.width : unsigned(std::countl_zero(u)) - right;
            D(int(f.reg)) = offset_for_ffo + count;
        }
    }
}

template <bf OP> inline std::uint32_t field_apply(std::uint32_t v, std::uint32_t mask)
{
    if constexpr (OP == bf::chg) return v ^ mask;
    else if constexpr (OP == bf::clr) return v & ~mask;
    else return v | mask;
}

// In Dn: counted from bit 31 down, wrapping from bit 0 to bit 31; the
// offset modulo 32.
template <bf OP> inline void bitfield_dreg(std::uint32_t &pc)
{
    if (!gate_68020()) return;
    const field f = field_word(pc);
    const unsigned off = std::uint32_t(f.offset) & 31;
    std::uint32_t &d = D(reg_lo());
    const std::uint32_t mask = rotr(f.mask_base, off);
    if constexpr (OP == bf::extu || OP == bf::exts || OP == bf::ffo) {
        extract<OP>(f, std::rotl(d, int(off)), off);
    } else if constexpr (OP == bf::ins) {
        const std::uint32_t insert = D(int(f.reg)) << (32 - f.width);
        cpu.n_flag = insert >> 24;
        cpu.not_z_flag = insert;
        cpu.v_flag = 0;
        cpu.c_flag = 0;
        d = (d & ~mask) | rotr(insert, off);
    } else {
        cpu.n_flag = (d << off) >> 24;
        cpu.not_z_flag = d & mask;
        cpu.v_flag = 0;
        cpu.c_flag = 0;
        if constexpr (OP != bf::tst) d = field_apply<OP>(d, mask);
    }
}

// In memory: from the top bit of the byte at the address plus the offset's
// byte part (floor division by 8), over up to five bytes; a long at that
// byte, then the fifth byte when the field reaches it. PC-relative forms
// read through the plain data reads as the others do.
template <bf OP, ea M> inline void bitfield_mem(std::uint32_t &pc)
{
    if (!gate_68020()) return;
    const field f = field_word(pc);
    const operand<M, 4> o(pc, reg_lo());
    const std::uint32_t a = o.addr + std::uint32_t(f.offset >> 3);
    const unsigned bit = std::uint32_t(f.offset) & 7;
    const std::uint32_t mask_long = f.mask_base >> bit;
    const bool fifth = bit + f.width > 32;
    const std::uint32_t mask_byte = (f.mask_base << (8 - bit)) & 0xff;
    if constexpr (OP == bf::extu || OP == bf::exts || OP == bf::ffo) {
        std::uint32_t value = read<4>(a) << bit;
        if (fifth) value |= (read<1>(a + 4) << bit) >> 8;
        extract<OP>(f, value, std::uint32_t(f.offset));
    } else if constexpr (OP == bf::ins) {
        const std::uint32_t insert = D(int(f.reg)) << (32 - f.width);
        cpu.n_flag = insert >> 24;
        cpu.not_z_flag = insert;
        cpu.v_flag = 0;
        cpu.c_flag = 0;
        const std::uint32_t data = read<4>(a);
        write<4>(a, (data & ~mask_long) | (insert >> bit));
        if (fifth) {
            const std::uint32_t b = read<1>(a + 4);
            write<1>(a + 4, (b & ~mask_byte) | ((insert << (8 - bit)) & 0xff));
        }
    } else {
        const std::uint32_t data = read<4>(a);
        cpu.n_flag = (data << bit) >> 24;
        cpu.not_z_flag = data & mask_long;
        cpu.v_flag = 0;
        cpu.c_flag = 0;
        if constexpr (OP != bf::tst) write<4>(a, field_apply<OP>(data, mask_long));
        if (fifth) {
            const std::uint32_t b = read<1>(a + 4);
            cpu.not_z_flag |= b & mask_byte;
            if constexpr (OP != bf::tst) write<1>(a + 4, field_apply<OP>(b, mask_byte));
        }
    }
}

}   // namespace
}   // namespace c68k

#include "cpu/m68000/m68k_shift_rows.inc"

C68K_DEFINE_ROWS(shift, C68K_SHIFT_ROWS)
