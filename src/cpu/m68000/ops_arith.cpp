// Lines 8, 9, B, C and D: OR, DIVU, DIVS, SBCD; SUB, SUBA, SUBX; CMP, CMPA,
// CMPM, EOR; AND, MULU, MULS, ABCD, EXG; ADD, ADDA, ADDX.
#include "cpu/m68000/m68kcpu.h"

namespace m68k {
namespace {

enum class alu { or_, and_, sub, add, cmp, eor };

// Modes 0 and 1 differ in bit 3 alone, so four bits number both register files: 2 is D2, 10 is A2.
constexpr int src_reg(ea m, std::uint32_t op) { return int(m == ea::rn ? op & 15 : op & 7); }

// The result of operation O at size S on dst and src, with its flags.
template <alu O, int S> inline std::uint32_t compute(std::uint32_t dst, std::uint32_t src)
{
    std::uint32_t r;
    if constexpr (O == alu::add) {
        r = add_op<S>(dst, src);
        x_from_c();
    } else if constexpr (O == alu::sub) {
        r = sub_op<S>(dst, src);
        x_from_c();
    } else if constexpr (O == alu::cmp) {
        // Sets the flags as sub does but leaves X as it was, the one difference in flags between
        // CMP and SUB.
        r = sub_op<S>(dst, src);
    } else {
        r = O == alu::or_ ? dst | src : O == alu::and_ ? dst & src : dst ^ src;
        // dst can be a whole data register, so bits above the operand size must go before the
        // flags are set: 0x12345600 OR 0 as a byte has to give Z.
        r &= mask_of<S>;
        logic_flags<S>(r);
    }
    return r;
}

// <ea>,Dn and the address-register forms: .B/.W 4 + EA; .L 6 + EA, 8 from a register.
template <int S> constexpr int to_reg_cycles(ea m)
{
    if (S < 4) return 4 + ea_time<2>(m);
    return is_reg(m) ? 8 : 6 + ea_time<4>(m);
}

template <alu O, int S, ea M> std::uint32_t alu_to_dn(std::uint32_t op, std::uint32_t pc)
{
    // Done before the operand is built, as that moves pc past any extension words; register forms
    // skip it because they access no memory.
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, S> src(pc, src_reg(M, op));
    std::uint32_t v = src.read();
    int n = int(op >> 9) & 7;
    std::uint32_t r = compute<O, S>(D(n), v);
    if constexpr (O != alu::cmp) set_dn<S>(n, r);
    charge(to_reg_cycles<S>(M));
    return pc;
}

template <alu O, int S, ea M> std::uint32_t alu_to_ea(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, S> dst(pc, int(op & 7));
    std::uint32_t d = dst.read();
    dst.write(compute<O, S>(d, D((op >> 9) & 7)));
    if constexpr (M == ea::dn) charge(S == 4 ? 12 : 8);   // EOR to a data register
    else charge((S == 4 ? 12 : 8) + ea_time<S>(M));
    return pc;
}

// ADDA, SUBA, CMPA: a word source is sign-extended; ADDA and SUBA keep the flags.
template <alu O, int S, ea M> std::uint32_t alu_an(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, S> src(pc, src_reg(M, op));
    std::uint32_t v = src.read();
    // 0x8000 becomes 0xffff8000, and the whole 32-bit register takes part below: adding the word
    // 0xffff to 0x00010000 leaves 0x0000ffff.
    if constexpr (S == 2) v = std::uint32_t(std::int16_t(v));
    std::uint32_t &an = A((op >> 9) & 7);
    if constexpr (O == alu::add) an += v;
    else if constexpr (O == alu::sub) an -= v;
    else sub_op<4>(an, v);
    charge(to_reg_cycles<S>(M));
    return pc;
}

// ADDX, SUBX: Z is only ever cleared, so a multi-precision result tests whole.
template <bool Sub, int S> inline std::uint32_t extended(std::uint32_t dst, std::uint32_t src)
{
    // X goes in as the carry of the lower part and comes out as the one for the next. For
    // 0x00000000ffffffff + 1, ADD.L on the low halves gives 0 with Z and X set; ADDX.L then gives
    // 0 + 0 + 1 = 1 and clears Z.
    std::uint32_t r = Sub ? sub_op<S, true>(dst, src, x_bit()) : add_op<S, true>(dst, src, x_bit());
    x_from_c();
    return r;
}

template <bool Sub, int S> std::uint32_t addx_reg(std::uint32_t op, std::uint32_t pc)
{
    int x = int(op >> 9) & 7;
    set_dn<S>(x, extended<Sub, S>(D(x), D(op & 7)));
    charge(S == 4 ? 8 : 4);
    return pc;
}

// The byte forms step A7 by 2 so that the stack pointer stays even.
template <int S, bool A7Form> constexpr std::uint32_t step() { return S == 1 && A7Form ? 2 : S; }

template <bool Sub, int S, bool Ay7, bool Ax7> std::uint32_t addx_mem(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    // The source register steps and is read before the destination register steps. The order shows
    // when both are the same: from A0 = 0x1002 a byte ADDX reads its source at 0x1001 and its
    // destination at 0x1000.
    std::uint32_t ay = A(op & 7) -= step<S, Ay7>();
    std::uint32_t src = rd<S>(ay);
    std::uint32_t ax = A((op >> 9) & 7) -= step<S, Ax7>();
    std::uint32_t dst = rd<S>(ax);
    wr<S>(ax, extended<Sub, S>(dst, src));
    charge(S == 4 ? 30 : 18);
    return pc;
}

template <int S, bool Ay7, bool Ax7> std::uint32_t cmpm(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    std::uint32_t &ay = A(op & 7);
    std::uint32_t src = rd<S>(ay);
    // The step comes before the second register is read, so CMPM.B (A0)+,(A0)+ from 0x1000
    // compares the bytes at 0x1000 and 0x1001 and leaves A0 at 0x1002.
    ay += step<S, Ay7>();
    std::uint32_t &ax = A((op >> 9) & 7);
    std::uint32_t dst = rd<S>(ax);
    ax += step<S, Ax7>();
    sub_op<S>(dst, src);
    charge(S == 4 ? 20 : 12);
    return pc;
}

// ---------------------------------------------------------------------------
// Decimal arithmetic on bytes, adjusted the way the host's decimal-adjust
// instructions do it. N follows the new C; V keeps its value.

inline std::uint32_t bcd_add(std::uint32_t dst, std::uint32_t src)
{
    std::uint32_t x = x_bit();
    std::uint32_t bin = dst + src + x;
    // The half carry catches digit sums of 16 and more, whose low digit looks valid: 9 + 8 = 0x11
    // shows a 1, and adding 6 makes it 0x17.
    bool h = ((dst & 15) + (src & 15) + x) > 15;
    std::uint32_t r = bin & 0xff;
    if ((r & 15) > 9 || h) r = (r + 6) & 0xff;
    // Tested on the sum before the low adjustment. For 58 + 67, bin is 0xbf, the low digit 15
    // makes r 0xc5, and bin above 0x99 adds 0x60, leaving 0x25 with carry, that is 125.
    bool carry = bin > 0x99;
    if (carry) r = (r + 0x60) & 0xff;
    // Z is kept or cleared but not set, so a chain of decimal additions tests as one number; the
    // program has to set Z before the first.
    R.flags = (R.flags & (VF | (r ? 0 : ZF))) | (carry ? CF | NF : 0);
    x_from_c();
    return r;
}

}   // namespace

// Shares its flag rules with bcd_add except for N, which can come from bit 7 of the result
// instead. The SBCD forms here pass false, so N copies the carry. Operands must be plain bytes.
std::uint32_t bcd_subtract(std::uint32_t dst, std::uint32_t src, bool n_from_result)
{
    std::uint32_t x = x_bit();
    std::uint32_t bin = dst - src - x;
    bool c = bin > 0xff;
    bool h = (dst & 15) < (src & 15) + x;
    std::uint32_t r = bin & 0xff;
    bool carry = false;
    if ((r & 15) > 9 || h) {
        // Taking 6 from less than 6 borrows once more. Valid decimal digits do not get there
        // without c; 0x10 - 0x0f does, with r = 1.
        carry = c || r < 6;
        r = (r - 6) & 0xff;
    }
    // Also tested before the low adjustment. 0x15 - 0x42 wraps to 0xffffffd3, so c is set; the low
    // digit 3 needs no adjustment, and 0xd3 - 0x60 = 0x73 with carry, which is 15 - 42 + 100.
    if ((bin & 0xff) > 0x99 || c) {
        r = (r - 0x60) & 0xff;
        carry = true;
    }
    std::uint32_t n = n_from_result ? (r & 0x80) : (carry ? NF : 0);
    R.flags = (R.flags & (VF | (r ? 0 : ZF))) | (carry ? CF : 0) | n;
    x_from_c();
    return r;
}

namespace {

template <bool Sub> std::uint32_t bcd_reg(std::uint32_t op, std::uint32_t pc)
{
    int x = int(op >> 9) & 7;
    // Higher register bits would look like a carry or borrow in the byte sum.
    std::uint32_t d = D(x) & 0xff, s = D(op & 7) & 0xff;
    set_dn<1>(x, Sub ? bcd_subtract(d, s, false) : bcd_add(d, s));
    charge(6);
    return pc;
}

template <bool Sub, bool Ay7, bool Ax7> std::uint32_t bcd_mem(std::uint32_t op, std::uint32_t pc)
{
    note_ppc(pc);
    std::uint32_t ay = A(op & 7) -= Ay7 ? 2 : 1;
    std::uint32_t src = mem.read8(ay);
    std::uint32_t ax = A((op >> 9) & 7) -= Ax7 ? 2 : 1;
    std::uint32_t dst = mem.read8(ax);
    mem.write8(ax, data8_t(Sub ? bcd_subtract(dst, src, false) : bcd_add(dst, src)));
    charge(18);
    return pc;
}

// ---------------------------------------------------------------------------
// Multiplication and division on the low word of the source.

template <bool Signed, ea M> std::uint32_t mul(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, 2> src(pc, int(op & 7));
    std::uint32_t s = src.read();
    std::uint32_t &dn = D((op >> 9) & 7);
    // Neither product can overflow: the extremes are 0x40000000 for -32768 squared and 0xfffe0001
    // for 0xffff squared. The low word of dn is the factor, but the result replaces all 32 bits.
    std::uint32_t r = Signed ? std::uint32_t(std::int32_t(std::int16_t(dn)) * std::int16_t(s))
                             : (dn & 0xffff) * s;
    dn = r;
    logic_flags<4>(r);
    charge(70 + ea_time<2>(M));
    return pc;
}

// Whole costs per operand form, picked by col(M), so div adds no ea_time. The signed figures are
// 17 above the unsigned ones wherever the entry is not zero.
inline constexpr int divu_cycles[12] = {133, 0, 137, 137, 139, 141, 145, 141, 145, 141, 143, 137};
inline constexpr int divs_cycles[12] = {150, 0, 154, 154, 156, 158, 162, 158, 162, 158, 160, 154};

template <bool Signed, ea M> std::uint32_t div(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(M)) note_ppc(pc);
    operand<M, 2> src(pc, int(op & 7));
    std::uint32_t s = src.read();
    std::uint32_t &dn = D((op >> 9) & 7);
    // C is cleared whichever way the division ends, and before the exception, which stacks the
    // status register.
    R.flags &= ~CF;
    charge(Signed ? divs_cycles[col(M)] : divu_cycles[col(M)]);
    if (s == 0) {
        // Gives back part of the charge: with the first table entries, 133 - 95 and 150 - 112 both
        // leave 38 cycles.
        m68000_icount += Signed ? 112 : 95;
        m68000_exception(5, R.pc);
        end_slice_if_spent();
        // The exception has moved R.pc to its handler; returning the local pc would resume after
        // the division.
        return R.pc;
    }
    bool overflow;
    std::uint32_t quotient = 0, remainder = 0;
    if constexpr (Signed) {
        std::int32_t dividend = std::int32_t(dn), divisor = std::int16_t(s);
        // This quotient, 2147483648, does not fit an int32; in C++ the division is undefined and
        // on some hosts it traps, so it is caught first.
        if (dividend == INT32_MIN && divisor == -1) {
            overflow = true;
        } else {
            std::int32_t q = dividend / divisor;
            overflow = q < -32768 || q > 32767;
            quotient = std::uint32_t(q);
            // The remainder takes the dividend's sign: -7 / 2 gives -3 and -1, packed as 0xffff in
            // the high word and 0xfffd in the low.
            remainder = std::uint32_t(dividend % divisor);
        }
    } else {
        quotient = dn / s;
        remainder = dn % s;
        overflow = quotient > 0xffff;
    }
    if (overflow) {
        R.flags = (R.flags & (NF | ZF)) | VF;
    } else {
        // Without the mask the sign bits of a negative quotient would overwrite the remainder.
        quotient &= 0xffff;
        dn = remainder << 16 | quotient;
        logic_flags<2>(quotient);
    }
    end_slice_if_spent();
    return pc;
}

// Kind 0 swaps two data registers, 1 two address registers, 2 a data register from bits 11-9 with
// an address register from bits 2-0. Flags stay as they are.
template <int Kind> std::uint32_t exg(std::uint32_t op, std::uint32_t pc)
{
    int x = int(op >> 9) & 7, y = int(op & 7);
    if constexpr (Kind == 0) std::swap(D(x), D(y));
    else if constexpr (Kind == 1) std::swap(A(x), A(y));
    else std::swap(D(x), A(y));
    charge(6);
    return pc;
}

// ---------------------------------------------------------------------------
// Decoding.

constexpr bool data_form(ea m) { return m != ea::an && m != ea::count; }

// Turns the run-time size and operand form into one compiled instance of alu_to_dn; a null handler
// marks a combination that is not accepted. dn and an are refused because source_form has merged
// them into rn.
template <alu O> m68000_handler to_dn_handler(int size, ea m)
{
    return with_size(size, [&]<int S>() {
        return with_ea(m, [&]<ea M>() -> m68000_handler {
            constexpr bool pi7_ok = S == 1 || (M != ea::pi7 && M != ea::pd7);
            if constexpr (M != ea::count && M != ea::dn && M != ea::an && pi7_ok) return &alu_to_dn<O, S, M>;
            else return nullptr;
        });
    });
}

template <alu O> m68000_handler to_ea_handler(int size, ea m)
{
    return with_size(size, [&]<int S>() {
        return with_ea(m, [&]<ea M>() -> m68000_handler {
            constexpr bool pi7_ok = S == 1 || (M != ea::pi7 && M != ea::pd7);
            // EOR may write to a data register. For the others that encoding means ADDX, SUBX,
            // ABCD, SBCD or EXG, or nothing.
            constexpr bool form_ok = O == alu::eor ? is_data_alterable(M) : is_mem_alterable(M);
            if constexpr (form_ok && pi7_ok) return &alu_to_ea<O, S, M>;
            else return nullptr;
        });
    });
}

template <alu O> m68000_handler an_handler(int size, ea m)
{
    return with_size(size, [&]<int S>() {
        return with_ea(m, [&]<ea M>() -> m68000_handler {
            if constexpr (S != 1 && M != ea::count && M != ea::dn && M != ea::an && M != ea::pi7 &&
                          M != ea::pd7)
                return &alu_an<O, S, M>;
            else
                return nullptr;
        });
    });
}

template <bool Signed> m68000_handler muldiv_handler(bool divide, ea m)
{
    return with_ea(m, [&]<ea M>() -> m68000_handler {
        // rn is kept out: the factor or divisor may be a data register, which arrives as plain dn,
        // but not an address register.
        if constexpr (data_form(M) && M != ea::pi7 && M != ea::pd7 && M != ea::rn)
            return divide ? &div<Signed, M> : &mul<Signed, M>;
        else
            return nullptr;
    });
}

// Four handlers per byte form with two address registers: neither A7, Ay only,
// Ax only, both; the other sizes have one.
m68000_handler addx_mem_handler(bool sub, int size, bool ay7, bool ax7)
{
    return with_size(size, [&]<int S>() -> m68000_handler {
        auto pick = [&]<bool Sub>() -> m68000_handler {
            // Words and longs step by their own size on A7 as well, so one instance covers the
            // four cases.
            if constexpr (S != 1) return &addx_mem<Sub, S, false, false>;
            else if (ay7 && ax7) return &addx_mem<Sub, 1, true, true>;
            else if (ay7) return &addx_mem<Sub, 1, true, false>;
            else if (ax7) return &addx_mem<Sub, 1, false, true>;
            else return &addx_mem<Sub, 1, false, false>;
        };
        return sub ? pick.template operator()<true>() : pick.template operator()<false>();
    });
}

m68000_handler cmpm_handler(int size, bool ay7, bool ax7)
{
    return with_size(size, [&]<int S>() -> m68000_handler {
        if constexpr (S != 1) return &cmpm<S, false, false>;
        else if (ay7 && ax7) return &cmpm<1, true, true>;
        else if (ay7) return &cmpm<1, true, false>;
        else if (ax7) return &cmpm<1, false, true>;
        else return &cmpm<1, false, false>;
    });
}

template <bool Sub> m68000_handler bcd_mem_handler(bool ay7, bool ax7)
{
    if (ay7 && ax7) return &bcd_mem<Sub, true, true>;
    if (ay7) return &bcd_mem<Sub, true, false>;
    if (ax7) return &bcd_mem<Sub, false, true>;
    return &bcd_mem<Sub, false, false>;
}

// The source of an <ea>,Dn or <ea>,An form: registers through bits 0-3.
ea source_form(int mode, int reg, int size)
{
    ea m = ea_of(mode, reg, size);
    return m == ea::dn || m == ea::an ? ea::rn : m;
}

const char *pair_name(bool memory) { return memory ? "pd" : "dn"; }

decoded decode_or_and(std::uint32_t op, bool is_and)
{
    int opmode = int(op >> 6) & 7, mode = int(op >> 3) & 7, reg = int(op & 7);
    const char *mn = is_and ? "and" : "or";
    if (opmode == 3 || opmode == 7) {
        bool sign = opmode == 7;
        ea m = ea_of(mode, reg, 2);
        m68000_handler h = sign ? muldiv_handler<true>(!is_and, m) : muldiv_handler<false>(!is_and, m);
        const char *names[2][2] = {{"divu", "divs"}, {"mulu", "muls"}};
        return make(h, names[is_and][sign], 'w', name_of(m), "dn");
    }
    int size = size_of_field(opmode & 3);
    if (opmode < 3) {
        // source_form would turn an address register into rn and so accept it, but AND and OR take
        // none.
        if (mode == 1) return {};
        ea m = source_form(mode, reg, size);
        return make(is_and ? to_dn_handler<alu::and_>(size, m) : to_dn_handler<alu::or_>(size, m), mn,
                    size_char(size), name_of(m), "dn");
    }
    // The two register modes are no ordinary destinations here; opmodes 4 to 6 reuse them for the
    // decimal and exchange instructions.
    if (mode <= 1) {
        bool memory = mode == 1;
        if (opmode == 4) {
            const char *bcd = is_and ? "abcd" : "sbcd";
            m68000_handler h = memory ? (is_and ? bcd_mem_handler<false>(reg == 7, ((op >> 9) & 7) == 7)
                                                : bcd_mem_handler<true>(reg == 7, ((op >> 9) & 7) == 7))
                                      : (is_and ? &bcd_reg<false> : &bcd_reg<true>);
            return make(h, bcd, 'b', pair_name(memory), pair_name(memory));
        }
        if (!is_and) return {};
        // 0xc141 is opmode 5, mode 0, x = 0 and y = 1: EXG D0,D1.
        if (opmode == 5) return make(memory ? &exg<1> : &exg<0>, "exg", 'l', memory ? "an" : "dn", memory ? "an" : "dn");
        if (memory) return make(&exg<2>, "exg", 'l', "dn", "an");
        return {};
    }
    ea m = ea_of(mode, reg, size);
    return make(is_and ? to_ea_handler<alu::and_>(size, m) : to_ea_handler<alu::or_>(size, m), mn,
                size_char(size), "dn", name_of(m));
}

decoded decode_add_sub(std::uint32_t op, bool sub)
{
    int opmode = int(op >> 6) & 7, mode = int(op >> 3) & 7, reg = int(op & 7);
    const char *mn = sub ? "sub" : "add";
    if (opmode == 3 || opmode == 7) {
        int size = opmode == 3 ? 2 : 4;
        ea m = source_form(mode, reg, size);
        return make(sub ? an_handler<alu::sub>(size, m) : an_handler<alu::add>(size, m), sub ? "suba" : "adda",
                    size_char(size), name_of(m), "an");
    }
    int size = size_of_field(opmode & 3);
    if (opmode < 3) {
        // Byte operations cannot read an address register; words and longs can.
        if (mode == 1 && size == 1) return {};
        ea m = source_form(mode, reg, size);
        return make(sub ? to_dn_handler<alu::sub>(size, m) : to_dn_handler<alu::add>(size, m), mn,
                    size_char(size), name_of(m), "dn");
    }
    if (mode <= 1) {
        bool memory = mode == 1;
        m68000_handler h;
        if (memory) h = addx_mem_handler(sub, size, reg == 7, ((op >> 9) & 7) == 7);
        else if (sub) h = size == 1 ? &addx_reg<true, 1> : size == 2 ? &addx_reg<true, 2> : &addx_reg<true, 4>;
        else h = size == 1 ? &addx_reg<false, 1> : size == 2 ? &addx_reg<false, 2> : &addx_reg<false, 4>;
        return make(h, sub ? "subx" : "addx", size_char(size), pair_name(memory), pair_name(memory));
    }
    ea m = ea_of(mode, reg, size);
    return make(sub ? to_ea_handler<alu::sub>(size, m) : to_ea_handler<alu::add>(size, m), mn,
                size_char(size), "dn", name_of(m));
}

decoded decode_cmp_eor(std::uint32_t op)
{
    int opmode = int(op >> 6) & 7, mode = int(op >> 3) & 7, reg = int(op & 7);
    if (opmode == 3 || opmode == 7) {
        int size = opmode == 3 ? 2 : 4;
        ea m = source_form(mode, reg, size);
        return make(an_handler<alu::cmp>(size, m), "cmpa", size_char(size), name_of(m), "an");
    }
    int size = size_of_field(opmode & 3);
    if (opmode < 3) {
        // CMP.B takes An sources as well, comparing the register's low byte.
        ea m = source_form(mode, reg, size);
        decoded d = make(to_dn_handler<alu::cmp>(size, m), "cmp", size_char(size), name_of(m), "dn");
        return size == 1 && mode == 1 ? extend(d) : d;
    }
    // Mode 1 alone is diverted; mode 0 goes on to EOR, which accepts a data register as
    // destination.
    if (mode == 1)
        return make(cmpm_handler(size, reg == 7, ((op >> 9) & 7) == 7), "cmpm", size_char(size), "pi", "pi");
    ea m = ea_of(mode, reg, size);
    return make(to_ea_handler<alu::eor>(size, m), "eor", size_char(size), "dn", name_of(m));
}

}   // namespace

decoded decode_arith(std::uint32_t op)
{
    switch (op >> 12) {
    case 0x8: return decode_or_and(op, false);
    case 0x9: return decode_add_sub(op, true);
    case 0xb: return decode_cmp_eor(op);
    case 0xc: return decode_or_and(op, true);
    default: return decode_add_sub(op, false);
    }
}

}   // namespace m68k
