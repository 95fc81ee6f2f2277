// The Z80's instruction handlers, its six opcode tables and its run loop.
// One function template decodes an opcode's fields (x = bits 6-7, y = bits
// 3-5, z = bits 0-2, p = y >> 1, q = y & 1) at compile time; instantiating it
// for every opcode builds a table. The main, DD and FD tables come from the
// same template, the index register (HL, IX or IY) being its parameter.
#include "cpu/z80/z80_core.h"

#include <array>
#include <cstddef>
#include <utility>

namespace z80 {

using handler = void (*)();
using xycb_handler = void (*)(offs_t address);

// ---------------------------------------------------------------------------
// Flag tables.

data8_t SZ[256], SZP[256], SZ_BIT[256], SZHV_inc[256], SZHV_dec[256];

namespace {
struct flag_tables_init {
    flag_tables_init()
    {
        for (int i = 0; i < 256; i++) {
            const data8_t xy = data8_t(i & (YF | XF));
            const bool even = (std::popcount(unsigned(i)) & 1) == 0;
            SZ[i] = data8_t((i ? i & SF : ZF) | xy);
            SZP[i] = data8_t(SZ[i] | (even ? PF : 0));
            SZ_BIT[i] = data8_t((i ? i & SF : ZF | PF) | xy);
            SZHV_inc[i] = data8_t(SZ[i] | (i == 0x80 ? VF : 0) | ((i & 0x0f) == 0 ? HF : 0));
            SZHV_dec[i] = data8_t(SZ[i] | NF | (i == 0x7f ? VF : 0) | ((i & 0x0f) == 0x0f ? HF : 0));
        }
    }
} flag_tables_init_instance;
}  // namespace

// ---------------------------------------------------------------------------
// Cycle tables (T-states). Conditional instructions list the cost when not
// taken; cc_ex gives what taking them adds. Prefix bytes cost nothing in the
// table that leads to them: the table of the prefixed opcode holds the whole
// instruction, prefix included.

namespace {

constexpr data8_t cc_op_default[256] = {
    4, 10, 7, 6, 4, 4, 7, 4, 4, 11, 7, 6, 4, 4, 7, 4,
    8, 10, 7, 6, 4, 4, 7, 4, 12, 11, 7, 6, 4, 4, 7, 4,
    7, 10, 16, 6, 4, 4, 7, 4, 7, 11, 16, 6, 4, 4, 7, 4,
    7, 10, 13, 6, 11, 11, 10, 4, 7, 11, 13, 6, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    7, 7, 7, 7, 7, 7, 4, 7, 4, 4, 4, 4, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,
    5, 10, 10, 10, 10, 11, 7, 11, 5, 10, 10, 0, 10, 17, 7, 11,
    5, 10, 10, 11, 10, 11, 7, 11, 5, 4, 10, 11, 10, 0, 7, 11,
    5, 10, 10, 19, 10, 11, 7, 11, 5, 4, 10, 4, 10, 0, 7, 11,
    5, 10, 10, 4, 10, 11, 7, 11, 5, 6, 10, 4, 10, 0, 7, 11,
};

constexpr std::array<data8_t, 256> make_cc_cb()
{
    std::array<data8_t, 256> t{};
    for (int op = 0; op < 256; op++) {
        const bool bit = (op >> 6) == 1;
        t[op] = (op & 7) != 6 ? 8 : bit ? 12 : 15;
    }
    return t;
}

constexpr std::array<data8_t, 256> make_cc_ed()
{
    std::array<data8_t, 256> t{};
    constexpr data8_t row[8] = {12, 12, 15, 20, 8, 14, 8, 9};   // by z, for x = 1
    for (int op = 0; op < 256; op++) {
        const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
        t[op] = 8;
        if (x == 1) {
            t[op] = row[z];
            if (z == 7)
                t[op] = y < 4 ? 9 : y < 6 ? 18 : 8;   // LD I/R, RRD/RLD, the two spare NOPs
        } else if (x == 2 && y >= 4 && z <= 3) {
            t[op] = 16;
        }
    }
    return t;
}

// An indexed opcode costs its plain form plus the prefix's 4, except where it
// reaches (IX+d) (the displacement adds 8, or 5 for LD (IX+d),n) or is itself
// a prefix.
constexpr std::array<data8_t, 256> make_cc_xy()
{
    std::array<data8_t, 256> t{};
    for (int op = 0; op < 256; op++) {
        const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
        t[op] = data8_t(cc_op_default[op] + 4);
        const bool mem = (x == 1 && (y == 6) != (z == 6)) || (x == 2 && z == 6) ||
                         (x == 0 && y == 6 && (z == 4 || z == 5));
        if (mem)
            t[op] = data8_t(cc_op_default[op] + 12);
        if (op == 0x36)
            t[op] = 19;
    }
    t[0xcb] = 0;                          // the DDCB table holds it all
    t[0xdd] = t[0xed] = t[0xfd] = 4;      // an overridden prefix: a 4 T-state no-op
    return t;
}

constexpr std::array<data8_t, 256> make_cc_xycb()
{
    std::array<data8_t, 256> t{};
    for (int op = 0; op < 256; op++)
        t[op] = (op >> 6) == 1 ? 20 : 23;
    return t;
}

constexpr std::array<data8_t, 256> make_cc_ex()
{
    std::array<data8_t, 256> t{};
    t[0x10] = 5;                                          // DJNZ
    for (int op : {0x20, 0x28, 0x30, 0x38}) t[op] = 5;   // JR cc
    for (int y = 0; y < 8; y++) {
        t[0xc0 + y * 8] = 6;                              // RET cc
        t[0xc4 + y * 8] = 7;                              // CALL cc
    }
    for (int op : {0xb0, 0xb1, 0xb2, 0xb3, 0xb8, 0xb9, 0xba, 0xbb}) t[op] = 5;   // block repeats (ED)
    return t;
}

constexpr auto cc_cb_default = make_cc_cb();
constexpr auto cc_ed_default = make_cc_ed();
constexpr auto cc_xy_default = make_cc_xy();
constexpr auto cc_xycb_default = make_cc_xycb();
constexpr auto cc_ex_default = make_cc_ex();

}  // namespace

const data8_t *const cc_default[Z80_TABLE_COUNT] = {
    cc_op_default, cc_cb_default.data(), cc_ed_default.data(),
    cc_xy_default.data(), cc_xycb_default.data(), cc_ex_default.data(),
};
const data8_t *cc[Z80_TABLE_COUNT] = {
    cc_op_default, cc_cb_default.data(), cc_ed_default.data(),
    cc_xy_default.data(), cc_xycb_default.data(), cc_ex_default.data(),
};

// ---------------------------------------------------------------------------
// Registers by their encoding.

#define A Z80.af.b.h
#define F Z80.af.b.l

// X: 0 HL, 1 IX, 2 IY.
template <int X>
inline pair &xreg()
{
    if constexpr (X == 0)
        return Z80.hl;
    else if constexpr (X == 1)
        return Z80.ix;
    else
        return Z80.iy;
}

// r[R] of the encoding (B C D E H L - A); H and L are the index register's
// halves under a DD or FD prefix.
template <int R, int X>
inline data8_t &reg8()
{
    static_assert(R != 6, "(HL) is a memory operand");
    if constexpr (R == 0) return Z80.bc.b.h;
    else if constexpr (R == 1) return Z80.bc.b.l;
    else if constexpr (R == 2) return Z80.de.b.h;
    else if constexpr (R == 3) return Z80.de.b.l;
    else if constexpr (R == 4) return xreg<X>().b.h;
    else if constexpr (R == 5) return xreg<X>().b.l;
    else return Z80.af.b.h;
}

// rp[P]: BC DE HL SP; rp2[P]: BC DE HL AF.
template <int P, int X>
inline pair &rp()
{
    if constexpr (P == 0) return Z80.bc;
    else if constexpr (P == 1) return Z80.de;
    else if constexpr (P == 2) return xreg<X>();
    else return Z80.sp;
}
template <int P, int X>
inline pair &rp2()
{
    if constexpr (P == 3) return Z80.af;
    else return rp<P, X>();
}

// The address of (HL), or of (IX+d) with d fetched (which also sets WZ).
template <int X>
inline offs_t ea()
{
    if constexpr (X == 0) {
        return Z80.hl.w;
    } else {
        const auto d = std::int8_t(arg());
        Z80.wz.w = std::uint16_t(xreg<X>().w + d);
        return Z80.wz.w;
    }
}

template <int Y>
inline bool cond()
{
    if constexpr (Y == 0) return !(F & ZF);
    else if constexpr (Y == 1) return F & ZF;
    else if constexpr (Y == 2) return !(F & CF);
    else if constexpr (Y == 3) return F & CF;
    else if constexpr (Y == 4) return !(F & PF);
    else if constexpr (Y == 5) return F & PF;
    else if constexpr (Y == 6) return !(F & SF);
    else return F & SF;
}

// ---------------------------------------------------------------------------
// Arithmetic and logic.

template <int Y>
inline void alu(data8_t v)
{
    const unsigned a = A;
    if constexpr (Y == 0 || Y == 1) {   // ADD, ADC
        const unsigned res = a + v + (Y == 1 ? (F & CF) : 0);
        F = data8_t(SZ[res & 0xff] | ((res >> 8) & CF) | ((a ^ res ^ v) & HF) |
                    (((v ^ a ^ 0x80) & (v ^ res) & 0x80) >> 5));
        A = data8_t(res);
    } else if constexpr (Y == 2 || Y == 3 || Y == 7) {   // SUB, SBC, CP
        const unsigned res = a - v - (Y == 3 ? (F & CF) : 0);
        const data8_t f = data8_t(NF | ((res >> 8) & CF) | ((a ^ res ^ v) & HF) |
                                  (((v ^ a) & (a ^ res) & 0x80) >> 5));
        if constexpr (Y == 7) {
            F = data8_t(f | (SZ[res & 0xff] & (SF | ZF)) | (v & (YF | XF)));
        } else {
            F = data8_t(f | SZ[res & 0xff]);
            A = data8_t(res);
        }
    } else if constexpr (Y == 4) {
        A &= v;
        F = data8_t(SZP[A] | HF);
    } else if constexpr (Y == 5) {
        A ^= v;
        F = SZP[A];
    } else {
        A |= v;
        F = SZP[A];
    }
    q_set();
}

inline data8_t inc8(data8_t v)
{
    ++v;
    F = data8_t((F & CF) | SZHV_inc[v]);
    q_set();
    return v;
}

inline data8_t dec8(data8_t v)
{
    --v;
    F = data8_t((F & CF) | SZHV_dec[v]);
    q_set();
    return v;
}

// CB rotates and shifts: RLC RRC RL RR SLA SRA SLL SRL.
template <int Y>
inline data8_t rot(data8_t v)
{
    unsigned res, c;
    if constexpr (Y == 0) { c = v >> 7; res = (v << 1) | c; }
    else if constexpr (Y == 1) { c = v & 1; res = (v >> 1) | (c << 7); }
    else if constexpr (Y == 2) { c = v >> 7; res = (v << 1) | (F & CF); }
    else if constexpr (Y == 3) { c = v & 1; res = (v >> 1) | ((F & CF) << 7); }
    else if constexpr (Y == 4) { c = v >> 7; res = v << 1; }
    else if constexpr (Y == 5) { c = v & 1; res = (v >> 1) | (v & 0x80); }
    else if constexpr (Y == 6) { c = v >> 7; res = (v << 1) | 1; }
    else { c = v & 1; res = v >> 1; }
    res &= 0xff;
    F = data8_t(SZP[res] | c);
    q_set();
    return data8_t(res);
}

// BIT: bits 3 and 5 come from xy (the register, or the high byte of the
// address for memory operands).
inline void bit(int n, data8_t v, data8_t xy)
{
    F = data8_t((F & CF) | HF | (SZ_BIT[v & (1 << n)] & ~(YF | XF)) | (xy & (YF | XF)));
    q_set();
}

inline void add16(pair &dst, std::uint16_t v)
{
    const unsigned d = dst.w, res = d + v;
    Z80.wz.w = std::uint16_t(d + 1);
    F = data8_t((F & (SF | ZF | VF)) | (((d ^ res ^ v) >> 8) & HF) | ((res >> 16) & CF) |
                ((res >> 8) & (YF | XF)));
    dst.w = std::uint16_t(res);
    q_set();
}

inline void adc16(std::uint16_t v)
{
    const unsigned d = Z80.hl.w, res = d + v + (F & CF);
    Z80.wz.w = std::uint16_t(d + 1);
    F = data8_t((((d ^ res ^ v) >> 8) & HF) | ((res >> 16) & CF) | ((res >> 8) & (SF | YF | XF)) |
                ((res & 0xffff) ? 0 : ZF) | (((v ^ d ^ 0x8000) & (v ^ res) & 0x8000) >> 13));
    Z80.hl.w = std::uint16_t(res);
    q_set();
}

inline void sbc16(std::uint16_t v)
{
    const unsigned d = Z80.hl.w, res = d - v - (F & CF);
    Z80.wz.w = std::uint16_t(d + 1);
    F = data8_t((((d ^ res ^ v) >> 8) & HF) | NF | ((res >> 16) & CF) | ((res >> 8) & (SF | YF | XF)) |
                ((res & 0xffff) ? 0 : ZF) | (((v ^ d) & (d ^ res) & 0x8000) >> 13));
    Z80.hl.w = std::uint16_t(res);
    q_set();
}

inline void daa()
{
    const data8_t a = A;
    data8_t diff = 0, carry = F & CF;
    if ((F & HF) || (a & 0x0f) > 9)
        diff |= 0x06;
    if (carry || a > 0x99) {
        diff |= 0x60;
        carry = CF;
    }
    data8_t h;
    if (F & NF) {
        A = data8_t(a - diff);
        h = (F & HF) && (a & 0x0f) < 6 ? HF : 0;
    } else {
        A = data8_t(a + diff);
        h = (a & 0x0f) > 9 ? HF : 0;
    }
    F = data8_t(SZP[A] | carry | (F & NF) | h);
    q_set();
}

// The flags bits 3 and 5 of SCF and CCF: (Q xor F) or A, Q being the flags
// the instruction before wrote (0 when it wrote none).
inline data8_t scf_xy()
{
    return data8_t(((Z80.q ^ F) | A) & (YF | XF));
}

template <int Y>
inline void misc7()
{
    switch (Y) {
    case 0:   // RLCA
        A = data8_t((A << 1) | (A >> 7));
        F = data8_t((F & (SF | ZF | PF)) | (A & (YF | XF | CF)));
        break;
    case 1: {   // RRCA
        const data8_t c = A & 1;
        A = data8_t((A >> 1) | (c << 7));
        F = data8_t((F & (SF | ZF | PF)) | (A & (YF | XF)) | c);
        break;
    }
    case 2: {   // RLA
        const data8_t c = A >> 7;
        A = data8_t((A << 1) | (F & CF));
        F = data8_t((F & (SF | ZF | PF)) | (A & (YF | XF)) | c);
        break;
    }
    case 3: {   // RRA
        const data8_t c = A & 1;
        A = data8_t((A >> 1) | ((F & CF) << 7));
        F = data8_t((F & (SF | ZF | PF)) | (A & (YF | XF)) | c);
        break;
    }
    case 4:
        daa();
        return;
    case 5:   // CPL
        A ^= 0xff;
        F = data8_t((F & (SF | ZF | PF | CF)) | HF | NF | (A & (YF | XF)));
        break;
    case 6:   // SCF
        F = data8_t((F & (SF | ZF | PF)) | CF | scf_xy());
        break;
    default:   // CCF
        F = data8_t(((F & (SF | ZF | PF | CF)) | ((F & CF) << 4) | scf_xy()) ^ CF);
        break;
    }
    q_set();
}

// ---------------------------------------------------------------------------
// Jumps, calls, returns.

inline void jr()
{
    const auto d = std::int8_t(arg());
    Z80.pc.w = std::uint16_t(Z80.pc.w + d);
    Z80.wz.w = Z80.pc.w;
}

inline void call(std::uint16_t target)
{
    push(Z80.pc.w);
    Z80.pc.w = target;
}

inline void ret()
{
    Z80.pc.w = pop();
    Z80.wz.w = Z80.pc.w;
}

inline void take_extra(int op) { z80_ICount -= cc[Z80_TABLE_ex][op]; }

// LD (a),A (Q = 0) or LD A,(a) (Q = 1), with what each leaves in WZ.
template <int Q>
inline void ld_a_mem(std::uint16_t a)
{
    if constexpr (Q == 0) {
        wm(a, A);
        Z80.wz.w = std::uint16_t(((a + 1) & 0xff) | (A << 8));
    } else {
        A = rm(a);
        Z80.wz.w = std::uint16_t(a + 1);
    }
}

// ---------------------------------------------------------------------------
// Prefix entries (defined after the tables).

void prefix_cb();
void prefix_ed();
template <int X> void prefix_xy();
template <int X> void prefix_xycb();

// ---------------------------------------------------------------------------
// The main, DD and FD tables: one opcode.

template <int X, int OP>
void op()
{
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7, p = y >> 1, q = y & 1;
    pair &HLX = xreg<X>();
    constexpr bool prefix = OP == 0xcb || OP == 0xdd || OP == 0xed || OP == 0xfd;
    constexpr bool reads_q = OP == 0x37 || OP == 0x3f;   // SCF, CCF
    if constexpr (!prefix && !reads_q)
        q_clear();

    if constexpr (x == 0) {
        if constexpr (z == 0) {
            if constexpr (y == 0) {
                // NOP
            } else if constexpr (y == 1) {
                std::swap(Z80.af.w, Z80.af2.w);
            } else if constexpr (y == 2) {   // DJNZ
                if (--Z80.bc.b.h) {
                    jr();
                    take_extra(OP);
                } else {
                    Z80.pc.w++;
                }
            } else if constexpr (y == 3) {
                jr();
            } else {
                if (cond<y - 4>()) {
                    jr();
                    take_extra(OP);
                } else {
                    Z80.pc.w++;
                }
            }
        } else if constexpr (z == 1) {
            if constexpr (q == 0)
                rp<p, X>().w = arg16();
            else
                add16(HLX, rp<p, X>().w);
        } else if constexpr (z == 2) {
            if constexpr (p <= 1) {   // LD (BC),A / LD (DE),A / LD A,(BC) / LD A,(DE)
                ld_a_mem<q>(rp<p, X>().w);
            } else {
                const std::uint16_t a = arg16();
                if constexpr (p == 2 && q == 0) {
                    wm16(a, HLX.w);
                    Z80.wz.w = std::uint16_t(a + 1);
                } else if constexpr (p == 2) {
                    HLX.w = rm16(a);
                    Z80.wz.w = std::uint16_t(a + 1);
                } else {
                    ld_a_mem<q>(a);
                }
            }
        } else if constexpr (z == 3) {
            if constexpr (q == 0)
                rp<p, X>().w++;
            else
                rp<p, X>().w--;
        } else if constexpr (z == 4 || z == 5) {
            if constexpr (y == 6) {
                const offs_t a = ea<X>();
                const data8_t v = rm(a);
                wm(a, z == 4 ? inc8(v) : dec8(v));
            } else {
                data8_t &r = reg8<y, X>();
                r = z == 4 ? inc8(r) : dec8(r);
            }
        } else if constexpr (z == 6) {
            if constexpr (y == 6) {
                const offs_t a = ea<X>();
                wm(a, arg());
            } else {
                reg8<y, X>() = arg();
            }
        } else {
            misc7<y>();
        }
    } else if constexpr (x == 1) {
        if constexpr (y == 6 && z == 6) {   // HALT
            Z80.halt = 1;
            update_service();
        } else if constexpr (z == 6) {
            reg8<y, 0>() = rm(ea<X>());
        } else if constexpr (y == 6) {
            const offs_t a = ea<X>();
            wm(a, reg8<z, 0>());
        } else {
            reg8<y, X>() = reg8<z, X>();
        }
    } else if constexpr (x == 2) {
        if constexpr (z == 6)
            alu<y>(rm(ea<X>()));
        else
            alu<y>(reg8<z, X>());
    } else {
        if constexpr (z == 0) {
            if (cond<y>()) {
                ret();
                take_extra(OP);
            }
        } else if constexpr (z == 1) {
            if constexpr (q == 0) {
                rp2<p, X>().w = pop();
            } else if constexpr (p == 0) {
                ret();
            } else if constexpr (p == 1) {   // EXX
                std::swap(Z80.bc.w, Z80.bc2.w);
                std::swap(Z80.de.w, Z80.de2.w);
                std::swap(Z80.hl.w, Z80.hl2.w);
            } else if constexpr (p == 2) {   // JP (HL)
                Z80.pc.w = HLX.w;
            } else {
                Z80.sp.w = HLX.w;
            }
        } else if constexpr (z == 2) {
            const std::uint16_t a = arg16();
            Z80.wz.w = a;
            if (cond<y>())
                Z80.pc.w = a;
        } else if constexpr (z == 3) {
            if constexpr (y == 0) {
                Z80.pc.w = arg16();
                Z80.wz.w = Z80.pc.w;
            } else if constexpr (y == 1) {
                if constexpr (X == 0)
                    prefix_cb();
                else
                    prefix_xycb<X>();
            } else if constexpr (y == 2) {   // OUT (n),A
                const data8_t n = arg();
                out(offs_t(n | (A << 8)), A);
                Z80.wz.w = std::uint16_t(((n + 1) & 0xff) | (A << 8));
            } else if constexpr (y == 3) {   // IN A,(n)
                const offs_t port = offs_t(arg() | (A << 8));
                Z80.wz.w = std::uint16_t(port + 1);
                A = in(port);
            } else if constexpr (y == 4) {   // EX (SP),HL
                const std::uint16_t v = rm16(Z80.sp.w);
                wm16(Z80.sp.w, HLX.w);
                HLX.w = v;
                Z80.wz.w = v;
            } else if constexpr (y == 5) {
                std::swap(Z80.de.w, Z80.hl.w);
            } else if constexpr (y == 6) {   // DI
                Z80.iff1 = Z80.iff2 = 0;
                update_service();
            } else {   // EI
                Z80.iff1 = Z80.iff2 = 1;
                Z80.after_ei = 1;
                Z80.service = 1;
            }
        } else if constexpr (z == 4) {
            const std::uint16_t a = arg16();
            Z80.wz.w = a;
            if (cond<y>()) {
                call(a);
                take_extra(OP);
            }
        } else if constexpr (z == 5) {
            if constexpr (q == 0) {
                push(rp2<p, X>().w);
            } else if constexpr (p == 0) {
                const std::uint16_t a = arg16();
                Z80.wz.w = a;
                call(a);
            } else if constexpr (p == 1) {
                prefix_xy<1>();
            } else if constexpr (p == 2) {
                prefix_ed();
            } else {
                prefix_xy<2>();
            }
        } else if constexpr (z == 6) {
            alu<y>(arg());
        } else {   // RST
            call(std::uint16_t(y * 8));
            Z80.wz.w = Z80.pc.w;
        }
    }
}

// ---------------------------------------------------------------------------
// The CB table.

template <int OP>
void cb()
{
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7;
    q_clear();
    if constexpr (z == 6) {
        const offs_t a = Z80.hl.w;
        const data8_t v = rm(a);
        if constexpr (x == 0)
            wm(a, rot<y>(v));
        else if constexpr (x == 1)
            bit(y, v, Z80.wz.b.h);
        else if constexpr (x == 2)
            wm(a, data8_t(v & ~(1 << y)));
        else
            wm(a, data8_t(v | (1 << y)));
    } else {
        data8_t &r = reg8<z, 0>();
        if constexpr (x == 0)
            r = rot<y>(r);
        else if constexpr (x == 1)
            bit(y, r, r);
        else if constexpr (x == 2)
            r = data8_t(r & ~(1 << y));
        else
            r = data8_t(r | (1 << y));
    }
}

// The DDCB and FDCB table: the operand is (IX+d) or (IY+d), given; the
// undocumented forms with z other than 6 also copy the result to r[z].
template <int OP>
void xycb(offs_t a)
{
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7;
    q_clear();
    const data8_t v = rm(a);
    if constexpr (x == 1) {
        bit(y, v, data8_t(a >> 8));
    } else {
        data8_t res;
        if constexpr (x == 0)
            res = rot<y>(v);
        else if constexpr (x == 2)
            res = data8_t(v & ~(1 << y));
        else
            res = data8_t(v | (1 << y));
        wm(a, res);
        if constexpr (z != 6)
            reg8<z, 0>() = res;
    }
}

// ---------------------------------------------------------------------------
// The ED table.

// One step of LDI/LDD (D = +1 or -1); true when BC is not yet 0.
template <int D>
inline bool ldx()
{
    const data8_t v = rm(Z80.hl.w);
    wm(Z80.de.w, v);
    Z80.hl.w = std::uint16_t(Z80.hl.w + D);
    Z80.de.w = std::uint16_t(Z80.de.w + D);
    const data8_t n = data8_t(v + A);
    F = data8_t((F & (SF | ZF | CF)) | (n & XF) | ((n << 4) & YF) | (--Z80.bc.w ? VF : 0));
    return Z80.bc.w != 0;
}

// One step of CPI/CPD; true when BC is not yet 0 and no match was found.
template <int D>
inline bool cpx()
{
    const data8_t v = rm(Z80.hl.w);
    data8_t res = data8_t(A - v);
    Z80.hl.w = std::uint16_t(Z80.hl.w + D);
    Z80.wz.w = std::uint16_t(Z80.wz.w + D);
    F = data8_t((F & CF) | (SZ[res] & ~(YF | XF)) | ((A ^ v ^ res) & HF) | NF);
    if (F & HF)
        res--;
    F = data8_t(F | (res & XF) | ((res << 4) & YF) | (--Z80.bc.w ? VF : 0));
    return Z80.bc.w != 0 && !(F & ZF);
}

// The flags of INI/IND/OUTI/OUTD from the byte moved and k (the byte plus
// C+1, C-1 or L).
inline void io_flags(data8_t v, unsigned k)
{
    F = data8_t(SZ[Z80.bc.b.h] | ((v >> 6) & NF) | (k > 0xff ? HF | CF : 0) |
                (SZP[(k & 7) ^ Z80.bc.b.h] & PF));
}

template <int D>
inline data8_t inx()
{
    Z80.wz.w = std::uint16_t(Z80.bc.w + D);
    const data8_t v = in(Z80.bc.w);
    wm(Z80.hl.w, v);
    Z80.bc.b.h--;
    Z80.hl.w = std::uint16_t(Z80.hl.w + D);
    io_flags(v, v + data8_t(Z80.bc.b.l + D));
    return v;
}

template <int D>
inline data8_t outx()
{
    const data8_t v = rm(Z80.hl.w);
    Z80.bc.b.h--;
    Z80.wz.w = std::uint16_t(Z80.bc.w + D);
    out(Z80.bc.w, v);
    Z80.hl.w = std::uint16_t(Z80.hl.w + D);
    io_flags(v, unsigned(v) + Z80.hl.b.l);
    return v;
}

// A repeating block instruction goes back to itself: PC and WZ move, the
// extra cycles are charged and bits 3 and 5 of F come from the PC.
template <int OP>
inline void block_repeat()
{
    Z80.pc.w -= 2;
    Z80.wz.w = std::uint16_t(Z80.pc.w + 1);
    F = data8_t((F & ~(YF | XF)) | (Z80.pc.b.h & (YF | XF)));
    take_extra(OP);
}

// A repeating INIR/INDR/OTIR/OTDR also changes H and P/V by the byte moved.
inline void io_repeat_flags(data8_t v)
{
    const data8_t b = Z80.bc.b.h;
    data8_t f = F;
    if (f & CF) {
        const data8_t n = v & 0x80 ? data8_t(b - 1) : data8_t(b + 1);
        f = data8_t(f ^ ((SZP[n & 7] ^ PF) & PF));
        f = data8_t((f & ~HF) | ((v & 0x80 ? (b & 0x0f) == 0x00 : (b & 0x0f) == 0x0f) ? HF : 0));
    } else {
        f = data8_t(f ^ ((SZP[b & 7] ^ PF) & PF));
    }
    F = f;
}

template <int OP>
void ed()
{
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7, p = y >> 1, q = y & 1;
    q_clear();
    if constexpr (x == 1) {
        if constexpr (z == 0) {   // IN r,(C)
            Z80.wz.w = std::uint16_t(Z80.bc.w + 1);
            const data8_t v = in(Z80.bc.w);
            F = data8_t((F & CF) | SZP[v]);
            if constexpr (y != 6)
                reg8<y, 0>() = v;
            q_set();
        } else if constexpr (z == 1) {   // OUT (C),r; OUT (C),0
            if constexpr (y == 6)
                out(Z80.bc.w, 0);
            else
                out(Z80.bc.w, reg8<y, 0>());
            Z80.wz.w = std::uint16_t(Z80.bc.w + 1);
        } else if constexpr (z == 2) {
            if constexpr (q == 0)
                sbc16(rp<p, 0>().w);
            else
                adc16(rp<p, 0>().w);
        } else if constexpr (z == 3) {
            const std::uint16_t a = arg16();
            if constexpr (q == 0)
                wm16(a, rp<p, 0>().w);
            else
                rp<p, 0>().w = rm16(a);
            Z80.wz.w = std::uint16_t(a + 1);
        } else if constexpr (z == 4) {   // NEG
            const data8_t v = A;
            A = 0;
            alu<2>(v);
        } else if constexpr (z == 5) {   // RETN; RETI (y = 1) also tells the daisy chain
            ret();
            Z80.iff1 = Z80.iff2;
            if constexpr (y == 1) {
                if (Z80.daisy) {
                    for (const z80_daisy_chain *d = Z80.daisy; d->irq_param != -1; ++d)
                        if (d->irq_state(d->irq_param) & Z80_DAISY_IEO) {
                            d->interrupt_reti(d->irq_param);
                            break;
                        }
                }
            }
            update_service();
        } else if constexpr (z == 6) {
            constexpr data8_t mode[8] = {0, 0, 1, 2, 0, 0, 1, 2};
            Z80.im = mode[y];
        } else {
            if constexpr (y == 0) {
                Z80.i = A;
            } else if constexpr (y == 1) {
                Z80.r = Z80.r2 = A;
            } else if constexpr (y == 2 || y == 3) {   // LD A,I / LD A,R
                A = y == 2 ? Z80.i : data8_t((Z80.r & 0x7f) | (Z80.r2 & 0x80));
                F = data8_t((F & CF) | SZ[A] | (Z80.iff2 ? PF : 0));
                Z80.after_ldair = 1;
                Z80.service = 1;
                q_set();
            } else if constexpr (y == 4 || y == 5) {   // RRD / RLD
                const data8_t v = rm(Z80.hl.w);
                if constexpr (y == 4) {
                    wm(Z80.hl.w, data8_t((A << 4) | (v >> 4)));
                    A = data8_t((A & 0xf0) | (v & 0x0f));
                } else {
                    wm(Z80.hl.w, data8_t((v << 4) | (A & 0x0f)));
                    A = data8_t((A & 0xf0) | (v >> 4));
                }
                Z80.wz.w = std::uint16_t(Z80.hl.w + 1);
                F = data8_t((F & CF) | SZP[A]);
                q_set();
            }
        }
    } else if constexpr (x == 2 && y >= 4 && z <= 3) {
        constexpr int D = (y & 1) ? -1 : 1;
        constexpr bool repeat = y >= 6;
        if constexpr (z == 0) {
            if (ldx<D>() && repeat)
                block_repeat<OP>();
        } else if constexpr (z == 1) {
            if (cpx<D>() && repeat)
                block_repeat<OP>();
        } else {
            const data8_t v = z == 2 ? inx<D>() : outx<D>();
            if (repeat && Z80.bc.b.h) {
                block_repeat<OP>();
                io_repeat_flags(v);
            }
        }
        q_set();
    }
    // every other ED opcode is an 8 T-state no-op
}

// ---------------------------------------------------------------------------
// The six tables.

template <int X, std::size_t... I>
constexpr std::array<handler, 256> make_main(std::index_sequence<I...>) { return {{&op<X, int(I)>...}}; }
template <std::size_t... I>
constexpr std::array<handler, 256> make_cb(std::index_sequence<I...>) { return {{&cb<int(I)>...}}; }
template <std::size_t... I>
constexpr std::array<handler, 256> make_ed(std::index_sequence<I...>) { return {{&ed<int(I)>...}}; }
template <std::size_t... I>
constexpr std::array<xycb_handler, 256> make_xycb(std::index_sequence<I...>) { return {{&xycb<int(I)>...}}; }

constexpr auto seq = std::make_index_sequence<256>{};
constexpr std::array<handler, 256> op_main = make_main<0>(seq);
constexpr std::array<handler, 256> op_dd = make_main<1>(seq);
constexpr std::array<handler, 256> op_fd = make_main<2>(seq);
constexpr std::array<handler, 256> op_cb = make_cb(seq);
constexpr std::array<handler, 256> op_ed = make_ed(seq);
constexpr std::array<xycb_handler, 256> op_xycb = make_xycb(seq);

void prefix_cb()
{
    ++Z80.r;
    const data8_t o = rop();
    z80_ICount -= cc[Z80_TABLE_cb][o];
    op_cb[o]();
}

void prefix_ed()
{
    ++Z80.r;
    const data8_t o = rop();
    z80_ICount -= cc[Z80_TABLE_ed][o];
    op_ed[o]();
}

template <int X>
void prefix_xy()
{
    ++Z80.r;
    const data8_t o = rop();
    z80_ICount -= cc[Z80_TABLE_xy][o];
    (X == 1 ? op_dd : op_fd)[o]();
}

// DD CB d op: neither d nor op is an opcode fetch, so R does not count them.
template <int X>
void prefix_xycb()
{
    const offs_t a = ea<X>();
    const data8_t o = arg();
    z80_ICount -= cc[Z80_TABLE_xycb][o];
    op_xycb[o](a);
}

// Runs one opcode given from outside the program (the data bus in interrupt
// mode 0), charging its cycles plus 2.
void execute_bus_opcode(data8_t o)
{
    z80_ICount -= cc[Z80_TABLE_op][o] + 2;
    op_main[o]();
}

#undef A
#undef F

}  // namespace z80

int z80_execute(int cycles)
{
    using namespace z80;
    z80_ICount = cycles;
    // The memory system resets the opcode bases at every CPU switch.
    rebase(Z80.pc.w);
    do {
        if (Z80.service) [[unlikely]] {
            if (!service_boundary())
                break;
        }
        Z80.prvpc = Z80.pc.w;
        ++Z80.r;
        const data8_t o = rop();
        z80_ICount -= cc[Z80_TABLE_op][o];
        op_main[o]();
    } while (z80_ICount > 0);
    return cycles - z80_ICount;
}
