// Line E: ASL, ASR, LSL, LSR, ROXL, ROXR, ROL and ROR on registers and memory
// words; lines A and F, the unimplemented-instruction exceptions.
#include "cpu/m68000/m68kcpu.h"

namespace m68k {
namespace {

// Decodes the shift and rotate opcodes and the two unimplemented lines into handlers, and defines
// those handlers. decode_shift reads kind, direction, size and operand form from the opcode; pick,
// reg_handler and mem_handler turn them into template arguments, so a running handler no longer
// tests them. The handlers compute through shift_value, except for some immediate shifts that
// x86-64 hosts do natively. Flags and X live in the shared R, and a handler returns the pc to
// continue from.
enum class shift { as, ls, rox, ro };
// Rows follow the direction bit (0 right, 1 left); columns follow both the enum's order and the
// opcode's two-bit kind field, so all three must change together.
inline constexpr const char *shift_names[2][4] = {{"asr", "lsr", "roxr", "ror"}, {"asl", "lsl", "roxl", "rol"}};

// Shifts or rotates v (size S) by n, 0 to 63, setting the flags (and X where
// the kind does); returns the result.
template <shift K, bool Left, int S> inline std::uint32_t shift_value(std::uint32_t v, std::uint32_t n)
{
    constexpr std::uint32_t w = bits_of<S>;
    constexpr std::uint32_t mask = mask_of<S>;
    v &= mask;
    if (n == 0) {
        // Only a Dx count gets here, for example 64, which is 0 modulo 64. ROXL and ROXR copy X
        // into C, the others clear C, and X itself stays as it was.
        std::uint32_t c = K == shift::rox ? x_bit() : 0;
        R.flags = n_of<S>(v) | z_of(v) | c;
        return v;
    }
    std::uint32_t r, c, vflag = 0;
    std::uint64_t wide = v;
    if constexpr (K == shift::rox) {
        // X takes part as an extra bit above the operand, so the rotation repeats every w + 1
        // steps: a byte rotated by 9 comes back unchanged, with C equal to X.
        std::uint32_t m = n % (w + 1);
        std::uint64_t t = std::uint64_t(x_bit()) << w | wide;
        std::uint64_t all = (std::uint64_t(1) << (w + 1)) - 1;
        if (m) t = (Left ? (t << m | t >> (w + 1 - m)) : (t >> m | t << (w + 1 - m))) & all;
        r = std::uint32_t(t) & mask;
        c = std::uint32_t(t >> w) & 1;
        R.x_flag = c;
    } else if constexpr (K == shift::ro) {
        // A nonzero multiple of the width leaves the value alone but still sets C from the bit
        // last carried round. X is not touched.
        std::uint32_t m = n & (w - 1);
        r = m ? std::uint32_t(Left ? (wide << m | wide >> (w - m)) : (wide >> m | wide << (w - m))) & mask : v;
        c = Left ? r & 1 : (r >> (w - 1)) & 1;
    } else if constexpr (Left) {
        r = n < w ? std::uint32_t(wide << n) & mask : 0;
        c = n <= w ? std::uint32_t(wide >> (w - n)) & 1 : 0;
        if constexpr (K == shift::as) {
            if (n < w) {
                // V is set if the sign changes at any step, so these bits must all be equal. ASL.W
                // by 1 of 0x4000 gives top = 01 and sets V; 0xC000 gives 11 and leaves it clear.
                std::uint32_t top = std::uint32_t(wide >> (w - n - 1));   // the top n + 1 bits
                std::uint32_t ones = std::uint32_t((std::uint64_t(1) << (n + 1)) - 1);
                vflag = (top != 0 && top != ones) ? VF : 0;
            } else {
                vflag = v ? VF : 0;
            }
        }
        R.x_flag = c;
    } else if constexpr (K == shift::as) {
        std::int64_t sv = sext<S>(v);
        // Limiting the shift to w - 1 fills the result with the sign: byte 0x80 by 10 gives 0xFF
        // with C set.
        r = std::uint32_t(sv >> (n < w ? n : w - 1)) & mask;
        c = n < w ? std::uint32_t(sv >> (n - 1)) & 1 : (v >> (w - 1)) & 1;
        R.x_flag = c;
    } else {
        r = n < w ? std::uint32_t(wide >> n) : 0;
        c = n <= w ? std::uint32_t(wide >> (n - 1)) & 1 : 0;
        R.x_flag = c;
    }
    R.flags = n_of<S>(r) | z_of(r) | vflag | c;
    return r;
}

// A count of 1-8 in bits 9-11 (0 means 8), or Dx modulo 64; One marks the
// ASL #1 handlers.
template <shift K, bool Left, int S, bool RegCount, bool One>
std::uint32_t shift_reg(std::uint32_t op, std::uint32_t pc)
{
    std::uint32_t n;
    if constexpr (One) n = 1;
    else if constexpr (RegCount) n = D((op >> 9) & 7) & 63;
    else n = (((op >> 9) - 1) & 7) + 1;
    int y = int(op & 7);
#if defined(__x86_64__)
    // LSL, LSR and ASR of a word or a long by an immediate count (1 to 8,
    // below the width): the host's own shift gives N, Z and C where the flags
    // word keeps them, V clear; X follows C.
    if constexpr (!RegCount && S >= 2 && (K == shift::ls || (K == shift::as && !Left))) {
        unsigned_of<S> r = unsigned_of<S>(D(y));
        std::uint32_t ax;
        const std::uint8_t count = std::uint8_t(n);
        if constexpr (K == shift::as) asm("sar %%cl, %0\n\tlahf" : "+r"(r), "=a"(ax) : "c"(count) : "cc");
        else if constexpr (Left) asm("shl %%cl, %0\n\tlahf" : "+r"(r), "=a"(ax) : "c"(count) : "cc");
        else asm("shr %%cl, %0\n\tlahf" : "+r"(r), "=a"(ax) : "c"(count) : "cc");
        R.flags = (ax >> 8) & (NF | ZF | CF);
        x_from_c();
        set_dn<S>(y, r);
        charge((S == 4 ? 8 : 6) + 2 * int(n));
        return pc;
    }
#endif
    set_dn<S>(y, shift_value<K, Left, S>(D(y), n));
    if constexpr (One && S == 4) charge(8);
    else charge((S == 4 ? 8 : 6) + 2 * int(n));
    return pc;
}

template <shift K, bool Left, ea M> std::uint32_t shift_mem(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    operand<M, 2> o(pc, int(op & 7));
    std::uint32_t v = o.read();
    o.write(shift_value<K, Left, 2>(v, 1));
    charge(8 + ea_time<2>(M));
    return pc;
}

std::uint32_t line_a(std::uint32_t, std::uint32_t)
{
    // The pc argument is ignored: R.pc is read before the exception and returned as it stands
    // afterwards.
    m68000_exception(10, R.pc - 2);
    end_slice_if_spent();
    return R.pc;
}

std::uint32_t line_f(std::uint32_t, std::uint32_t)
{
    m68000_exception(11, R.pc - 2);
    end_slice_if_spent();
    return R.pc;
}

template <shift K, bool Left> m68000_handler reg_handler(int size, bool reg_count, bool one)
{
    return with_size(size, [&]<int S>() -> m68000_handler {
        if (reg_count) return &shift_reg<K, Left, S, true, false>;
        if constexpr (K == shift::as && Left)
            if (one) return &shift_reg<K, Left, S, false, true>;
        return &shift_reg<K, Left, S, false, false>;
    });
}

template <shift K, bool Left> m68000_handler mem_handler(ea m)
{
    return with_ea(m, []<ea M>() -> m68000_handler {
        if constexpr (is_mem_alterable(M)) return &shift_mem<K, Left, M>;
        else return nullptr;
    });
}

template <bool Left> m68000_handler pick(int kind, bool memory, int size, bool reg_count, bool one, ea m)
{
    return with_index<4>(kind, [&]<int K>() {
        return memory ? mem_handler<shift(K), Left>(m) : reg_handler<shift(K), Left>(size, reg_count, one);
    });
}

}   // namespace

decoded decode_shift(std::uint32_t op)
{
    switch (op >> 12) {
    case 0xa: return make(&line_a, "line_a");
    case 0xf: return make(&line_f, "line_f");
    default: break;
    }
    bool left = op & 0x100;
    // Size code 3 marks the memory form, whose low six bits hold the address mode, so the kind
    // moves up to bits 9-10.
    if ((op & 0xc0) == 0xc0) {
        if (op & 0x800) return {};   // the bit-field instructions of later family members
        int kind = int(op >> 9) & 3;
        ea m = ea_of(int(op >> 3) & 7, int(op & 7), 2);
        m68000_handler h = left ? pick<true>(kind, true, 2, false, false, m) : pick<false>(kind, true, 2, false, false, m);
        return make(h, shift_names[left][kind], 'w', name_of(m));
    }
    int size = size_of_field(int(op >> 6) & 3);
    // Example: 0xE148 has bit 8 set, size code 1, kind 1 and count field 0, which makes it LSL.W
    // #8,D0.
    int kind = int(op >> 3) & 3;
    bool reg_count = op & 0x20;
    bool one = !reg_count && ((op >> 9) & 7) == 1 && kind == 0 && left;
    m68000_handler h = left ? pick<true>(kind, false, size, reg_count, one, ea::dn)
                            : pick<false>(kind, false, size, reg_count, one, ea::dn);
    return make(h, shift_names[left][kind], size_char(size), reg_count ? "dn" : one ? "one" : "imm", "dn");
}

}   // namespace m68k
