// The Z80's instruction handlers, its six opcode tables and its run loop.
// One function template decodes an opcode's fields (x = bits 6-7, y = bits
// 3-5, z = bits 0-2, p = y >> 1, q = y & 1) at compile time; instantiating it
// for every opcode builds a table. The main, DD and FD tables come from the
// same template, the index register (HL, IX or IY) being its parameter.
// Handlers work on a cursor (the PC and the cycles left) that the run loop
// holds in registers; the run loop has the main table's handlers inlined
// and each one ends by dispatching the next opcode.
#include "cpu/z80/z80_core.h"

#include <array>
#include <cstddef>
#include <utility>

namespace z80 {

// A table entry takes the cursor of the running slice and gives it back.
using handler = cursor (*)(cursor c);
using xycb_handler = cursor (*)(cursor c, offs_t address);

#define Z80_INLINE [[gnu::always_inline]] inline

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
Z80_INLINE offs_t ea(cursor &c)
{
    if constexpr (X == 0) {
        return Z80.hl.w;
    } else {
        const auto d = std::int8_t(arg(c));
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
        // Overflow: the result's sign differs from both operands' signs.
        F = data8_t(SZ[res & 0xff] | ((res >> 8) & CF) | ((a ^ res ^ v) & HF) |
                    (((a ^ res) & (v ^ res) & 0x80) >> 5));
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

Z80_INLINE void jr(cursor &c)
{
    const auto d = std::int8_t(arg(c));
    c.pc = std::uint16_t(c.pc + d);
    Z80.wz.w = c.pc;
}

Z80_INLINE void call(cursor &c, std::uint16_t target)
{
    push(c, c.pc);
    c.pc = target;
}

Z80_INLINE void ret(cursor &c)
{
    c.pc = pop(c);
    Z80.wz.w = c.pc;
}

Z80_INLINE void take_extra(cursor &c, int op) { c.icount -= cc[Z80_TABLE_ex][op]; }

// LD (a),A (Q = 0) or LD A,(a) (Q = 1), with what each leaves in WZ.
template <int Q>
Z80_INLINE void ld_a_mem(cursor &c, std::uint16_t a)
{
    if constexpr (Q == 0) {
        wm(c, a, A);
        Z80.wz.w = std::uint16_t(((a + 1) & 0xff) | (A << 8));
    } else {
        A = rm(c, a);
        Z80.wz.w = std::uint16_t(a + 1);
    }
}

// ---------------------------------------------------------------------------
// Prefix entries (defined after the tables).

// They run on the published PC and cycle count (see bus).
void prefix_cb();
void prefix_ed();
template <int X> void prefix_xy();
template <int X> void prefix_xycb();

// ---------------------------------------------------------------------------
// The main, DD and FD tables: one opcode.

template <int X, int OP>
Z80_INLINE void op(cursor &c)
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
                    jr(c);
                    take_extra(c, OP);
                } else {
                    c.pc++;
                }
            } else if constexpr (y == 3) {
                jr(c);
            } else {
                if (cond<y - 4>()) {
                    jr(c);
                    take_extra(c, OP);
                } else {
                    c.pc++;
                }
            }
        } else if constexpr (z == 1) {
            if constexpr (q == 0)
                rp<p, X>().w = arg16(c);
            else
                add16(HLX, rp<p, X>().w);
        } else if constexpr (z == 2) {
            if constexpr (p <= 1) {   // LD (BC),A / LD (DE),A / LD A,(BC) / LD A,(DE)
                ld_a_mem<q>(c, rp<p, X>().w);
            } else {
                const std::uint16_t a = arg16(c);
                if constexpr (p == 2 && q == 0) {
                    wm16(c, a, HLX.w);
                    Z80.wz.w = std::uint16_t(a + 1);
                } else if constexpr (p == 2) {
                    HLX.w = rm16(c, a);
                    Z80.wz.w = std::uint16_t(a + 1);
                } else {
                    ld_a_mem<q>(c, a);
                }
            }
        } else if constexpr (z == 3) {
            if constexpr (q == 0)
                rp<p, X>().w++;
            else
                rp<p, X>().w--;
        } else if constexpr (z == 4 || z == 5) {
            if constexpr (y == 6) {
                const offs_t a = ea<X>(c);
                const data8_t v = rm(c, a);
                wm(c, a, z == 4 ? inc8(v) : dec8(v));
            } else {
                data8_t &r = reg8<y, X>();
                r = z == 4 ? inc8(r) : dec8(r);
            }
        } else if constexpr (z == 6) {
            if constexpr (y == 6) {
                const offs_t a = ea<X>(c);
                wm(c, a, arg(c));
            } else {
                reg8<y, X>() = arg(c);
            }
        } else {
            misc7<y>();
        }
    } else if constexpr (x == 1) {
        if constexpr (y == 6 && z == 6) {   // HALT
            Z80.halt = 1;
            update_service();
        } else if constexpr (z == 6) {
            reg8<y, 0>() = rm(c, ea<X>(c));
        } else if constexpr (y == 6) {
            const offs_t a = ea<X>(c);
            wm(c, a, reg8<z, 0>());
        } else {
            reg8<y, X>() = reg8<z, X>();
        }
    } else if constexpr (x == 2) {
        if constexpr (z == 6)
            alu<y>(rm(c, ea<X>(c)));
        else
            alu<y>(reg8<z, X>());
    } else {
        if constexpr (z == 0) {
            if (cond<y>()) {
                ret(c);
                take_extra(c, OP);
            }
        } else if constexpr (z == 1) {
            if constexpr (q == 0) {
                rp2<p, X>().w = pop(c);
            } else if constexpr (p == 0) {
                ret(c);
            } else if constexpr (p == 1) {   // EXX
                std::swap(Z80.bc.w, Z80.bc2.w);
                std::swap(Z80.de.w, Z80.de2.w);
                std::swap(Z80.hl.w, Z80.hl2.w);
            } else if constexpr (p == 2) {   // JP (HL)
                c.pc = HLX.w;
            } else {
                Z80.sp.w = HLX.w;
            }
        } else if constexpr (z == 2) {
            const std::uint16_t a = arg16(c);
            Z80.wz.w = a;
            if (cond<y>())
                c.pc = a;
        } else if constexpr (z == 3) {
            if constexpr (y == 0) {
                c.pc = arg16(c);
                Z80.wz.w = c.pc;
            } else if constexpr (y == 1) {
                if constexpr (X == 0)
                    bus(c, prefix_cb);
                else
                    bus(c, prefix_xycb<X>);
            } else if constexpr (y == 2) {   // OUT (n),A
                const data8_t n = arg(c);
                out(c, offs_t(n | (A << 8)), A);
                Z80.wz.w = std::uint16_t(((n + 1) & 0xff) | (A << 8));
            } else if constexpr (y == 3) {   // IN A,(n)
                const offs_t port = offs_t(arg(c) | (A << 8));
                Z80.wz.w = std::uint16_t(port + 1);
                A = in(c, port);
            } else if constexpr (y == 4) {   // EX (SP),HL
                const std::uint16_t v = rm16(c, Z80.sp.w);
                wm16(c, Z80.sp.w, HLX.w);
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
                update_service();
            }
        } else if constexpr (z == 4) {
            const std::uint16_t a = arg16(c);
            Z80.wz.w = a;
            if (cond<y>()) {
                call(c, a);
                take_extra(c, OP);
            }
        } else if constexpr (z == 5) {
            if constexpr (q == 0) {
                push(c, rp2<p, X>().w);
            } else if constexpr (p == 0) {
                const std::uint16_t a = arg16(c);
                Z80.wz.w = a;
                call(c, a);
            } else if constexpr (p == 1) {
                bus(c, prefix_xy<1>);
            } else if constexpr (p == 2) {
                bus(c, prefix_ed);
            } else {
                bus(c, prefix_xy<2>);
            }
        } else if constexpr (z == 6) {
            alu<y>(arg(c));
        } else {   // RST
            call(c, std::uint16_t(y * 8));
            Z80.wz.w = c.pc;
        }
    }
}

// ---------------------------------------------------------------------------
// The CB table.

template <int OP>
Z80_INLINE void cb(cursor &c)
{
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7;
    q_clear();
    if constexpr (z == 6) {
        const offs_t a = Z80.hl.w;
        const data8_t v = rm(c, a);
        if constexpr (x == 0)
            wm(c, a, rot<y>(v));
        else if constexpr (x == 1)
            bit(y, v, Z80.wz.b.h);
        else if constexpr (x == 2)
            wm(c, a, data8_t(v & ~(1 << y)));
        else
            wm(c, a, data8_t(v | (1 << y)));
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
Z80_INLINE void xycb(cursor &c, offs_t a)
{
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7;
    q_clear();
    const data8_t v = rm(c, a);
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
        wm(c, a, res);
        if constexpr (z != 6)
            reg8<z, 0>() = res;
    }
}

// ---------------------------------------------------------------------------
// The ED table.

// One step of LDI/LDD (D = +1 or -1); true when BC is not yet 0.
template <int D>
Z80_INLINE bool ldx(cursor &c)
{
    const data8_t v = rm(c, Z80.hl.w);
    wm(c, Z80.de.w, v);
    Z80.hl.w = std::uint16_t(Z80.hl.w + D);
    Z80.de.w = std::uint16_t(Z80.de.w + D);
    const data8_t n = data8_t(v + A);
    F = data8_t((F & (SF | ZF | CF)) | (n & XF) | ((n << 4) & YF) | (--Z80.bc.w ? VF : 0));
    return Z80.bc.w != 0;
}

// One step of CPI/CPD; true when BC is not yet 0 and no match was found.
template <int D>
Z80_INLINE bool cpx(cursor &c)
{
    const data8_t v = rm(c, Z80.hl.w);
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
Z80_INLINE data8_t inx(cursor &c)
{
    Z80.wz.w = std::uint16_t(Z80.bc.w + D);
    const data8_t v = in(c, Z80.bc.w);
    wm(c, Z80.hl.w, v);
    Z80.bc.b.h--;
    Z80.hl.w = std::uint16_t(Z80.hl.w + D);
    io_flags(v, v + data8_t(Z80.bc.b.l + D));
    return v;
}

template <int D>
Z80_INLINE data8_t outx(cursor &c)
{
    const data8_t v = rm(c, Z80.hl.w);
    Z80.bc.b.h--;
    Z80.wz.w = std::uint16_t(Z80.bc.w + D);
    out(c, Z80.bc.w, v);
    Z80.hl.w = std::uint16_t(Z80.hl.w + D);
    io_flags(v, unsigned(v) + Z80.hl.b.l);
    return v;
}

// A repeating block instruction goes back to itself: PC and WZ move, the
// extra cycles are charged and bits 3 and 5 of F come from the PC.
template <int OP>
Z80_INLINE void block_repeat(cursor &c)
{
    c.pc = std::uint16_t(c.pc - 2);
    Z80.wz.w = std::uint16_t(c.pc + 1);
    F = data8_t((F & ~(YF | XF)) | ((c.pc >> 8) & (YF | XF)));
    take_extra(c, OP);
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

// RETI ends the service of the first device of the daisy chain in service.
inline void reti_daisy()
{
    for (const z80_daisy_chain *d = Z80.daisy; d->irq_param != -1; ++d)
        if (d->irq_state(d->irq_param) & Z80_DAISY_IEO) {
            d->interrupt_reti(d->irq_param);
            break;
        }
}

template <int OP>
Z80_INLINE void ed(cursor &c)
{
    constexpr int x = OP >> 6, y = (OP >> 3) & 7, z = OP & 7, p = y >> 1, q = y & 1;
    q_clear();
    if constexpr (x == 1) {
        if constexpr (z == 0) {   // IN r,(C)
            Z80.wz.w = std::uint16_t(Z80.bc.w + 1);
            const data8_t v = in(c, Z80.bc.w);
            F = data8_t((F & CF) | SZP[v]);
            if constexpr (y != 6)
                reg8<y, 0>() = v;
            q_set();
        } else if constexpr (z == 1) {   // OUT (C),r; OUT (C),0
            if constexpr (y == 6)
                out(c, Z80.bc.w, 0);
            else
                out(c, Z80.bc.w, reg8<y, 0>());
            Z80.wz.w = std::uint16_t(Z80.bc.w + 1);
        } else if constexpr (z == 2) {
            if constexpr (q == 0)
                sbc16(rp<p, 0>().w);
            else
                adc16(rp<p, 0>().w);
        } else if constexpr (z == 3) {
            const std::uint16_t a = arg16(c);
            if constexpr (q == 0)
                wm16(c, a, rp<p, 0>().w);
            else
                rp<p, 0>().w = rm16(c, a);
            Z80.wz.w = std::uint16_t(a + 1);
        } else if constexpr (z == 4) {   // NEG
            const data8_t v = A;
            A = 0;
            alu<2>(v);
        } else if constexpr (z == 5) {   // RETN; RETI (y = 1) also tells the daisy chain
            ret(c);
            Z80.iff1 = Z80.iff2;
            if constexpr (y == 1) {
                if (Z80.daisy)
                    bus(c, reti_daisy);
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
                update_service();
                q_set();
            } else if constexpr (y == 4 || y == 5) {   // RRD / RLD
                const data8_t v = rm(c, Z80.hl.w);
                if constexpr (y == 4) {
                    wm(c, Z80.hl.w, data8_t((A << 4) | (v >> 4)));
                    A = data8_t((A & 0xf0) | (v & 0x0f));
                } else {
                    wm(c, Z80.hl.w, data8_t((v << 4) | (A & 0x0f)));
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
            if (ldx<D>(c) && repeat)
                block_repeat<OP>(c);
        } else if constexpr (z == 1) {
            if (cpx<D>(c) && repeat)
                block_repeat<OP>(c);
        } else {
            const data8_t v = z == 2 ? inx<D>(c) : outx<D>(c);
            if (repeat && Z80.bc.b.h) {
                block_repeat<OP>(c);
                io_repeat_flags(v);
            }
        }
        q_set();
    }
    // every other ED opcode is an 8 T-state no-op
}

// ---------------------------------------------------------------------------
// The six tables.

template <auto H>
cursor entry(cursor c)
{
    H(c);
    return c;
}
template <int OP>
cursor xycb_entry(cursor c, offs_t a)
{
    xycb<OP>(c, a);
    return c;
}

template <int X, std::size_t... I>
constexpr std::array<handler, 256> make_main(std::index_sequence<I...>) { return {{&entry<&op<X, int(I)>>...}}; }
template <std::size_t... I>
constexpr std::array<handler, 256> make_cb(std::index_sequence<I...>) { return {{&entry<&cb<int(I)>>...}}; }
template <std::size_t... I>
constexpr std::array<handler, 256> make_ed(std::index_sequence<I...>) { return {{&entry<&ed<int(I)>>...}}; }
template <std::size_t... I>
constexpr std::array<xycb_handler, 256> make_xycb(std::index_sequence<I...>) { return {{&xycb_entry<int(I)>...}}; }

constexpr auto seq = std::make_index_sequence<256>{};
constexpr std::array<handler, 256> op_main = make_main<0>(seq);
constexpr std::array<handler, 256> op_dd = make_main<1>(seq);
constexpr std::array<handler, 256> op_fd = make_main<2>(seq);
constexpr std::array<handler, 256> op_cb = make_cb(seq);
constexpr std::array<handler, 256> op_ed = make_ed(seq);
constexpr std::array<xycb_handler, 256> op_xycb = make_xycb(seq);

// The opcode after a CB, ED, DD or FD prefix, by the table it belongs to.
template <int TABLE>
inline void prefixed(const std::array<handler, 256> &table)
{
    cursor c = collected();
    ++Z80.r;
    const data8_t o = rop(c);
    c.icount -= cc[TABLE][o];
    publish(table[o](c));
}

void prefix_cb() { prefixed<Z80_TABLE_cb>(op_cb); }
void prefix_ed() { prefixed<Z80_TABLE_ed>(op_ed); }
template <int X>
void prefix_xy() { prefixed<Z80_TABLE_xy>(X == 1 ? op_dd : op_fd); }

// DD CB d op: neither d nor op is an opcode fetch, so R does not count them.
template <int X>
void prefix_xycb()
{
    cursor c = collected();
    const offs_t a = ea<X>(c);
    const data8_t o = arg(c);
    c.icount -= cc[Z80_TABLE_xycb][o];
    publish(op_xycb[o](c, a));
}

// Runs one opcode given from outside the program (the data bus in interrupt
// mode 0), charging its cycles plus 2.
void execute_bus_opcode(data8_t o)
{
    cursor c = collected();
    c.icount -= cc[Z80_TABLE_op][o] + 2;
    publish(op_main[o](c));
}

#undef A
#undef F

// The main table's opcodes that may leave the PC anywhere: the jumps, calls
// and returns, and the prefixes, whose tables hold more of them.
constexpr bool jumps(int op)
{
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    if (op == 0xcb || op == 0xdd || op == 0xed || op == 0xfd)
        return true;
    if (x == 0)
        return z == 0 && y >= 2;                       // DJNZ, JR, JR cc
    if (x != 3)
        return false;
    switch (z) {
    case 1: return q == 1 && (p == 0 || p == 2);      // RET, JP (HL)
    case 3: return y == 0;                             // JP
    case 5: return q == 1 && p == 0;                   // CALL
    case 6: return false;
    default: return true;                              // RET cc, JP cc, CALL cc, RST
    }
}

// Whether the opcode at pc may be dispatched at once after opcode OP. After
// one that does not jump the PC lies at or above the window's start (see
// dispatch_end), which leaves one bound to test.
template <int OP>
[[gnu::always_inline]] inline bool dispatches(std::size_t pc)
{
    if constexpr (jumps(OP))
        return offs_t(pc) - win_lo < dispatch_size;
    else
        return offs_t(pc) < dispatch_end;
}

// The run loop jumps to the main table's handlers (the same ones as op_main)
// by a table of label addresses, so that the cursor stays in registers from
// one instruction to the next. The labels come from the opcode numbers.
#define Z80_HEX16(M, h) \
    M(h##0) M(h##1) M(h##2) M(h##3) M(h##4) M(h##5) M(h##6) M(h##7) \
    M(h##8) M(h##9) M(h##a) M(h##b) M(h##c) M(h##d) M(h##e) M(h##f)
#define Z80_HEX256(M) \
    Z80_HEX16(M, 0x0) Z80_HEX16(M, 0x1) Z80_HEX16(M, 0x2) Z80_HEX16(M, 0x3) \
    Z80_HEX16(M, 0x4) Z80_HEX16(M, 0x5) Z80_HEX16(M, 0x6) Z80_HEX16(M, 0x7) \
    Z80_HEX16(M, 0x8) Z80_HEX16(M, 0x9) Z80_HEX16(M, 0xa) Z80_HEX16(M, 0xb) \
    Z80_HEX16(M, 0xc) Z80_HEX16(M, 0xd) Z80_HEX16(M, 0xe) Z80_HEX16(M, 0xf)
#define Z80_LABEL_ADDRESS(n) &&op_##n,

// The start of an instruction: its opcode comes from the given fetch. The
// handler's address is read first, by a host-sized index: the compiler then
// needs no copy of the opcode for the cycle charge.
#define Z80_DISPATCH(fetch_opcode)             \
    {                                          \
        Z80.prvpc = std::uint16_t(c.pc);       \
        ++Z80.r;                               \
        const std::size_t o = fetch_opcode;    \
        const void *const next = handlers[o];  \
        c.icount -= cycles_of[o];              \
        goto *next;                            \
    }

// Each handler ends in its own dispatch of the next opcode, read at once
// when the PC lies in the dispatch range; a boundary with work to do or a
// fetch outside the window goes the long way, through start.
#define Z80_HANDLER(n)                                          \
    op_##n:                                                     \
    op<0, n>(c);                                                \
    if (c.icount <= 0)                                          \
        goto done;                                              \
    if (!dispatches<n>(c.pc)) [[unlikely]]                      \
        goto start;                                             \
    Z80_DISPATCH(opcode_base[c.pc++])

}  // namespace z80

int z80_execute(int cycles)
{
    using namespace z80;
    static const void *const handlers[256] = {Z80_HEX256(Z80_LABEL_ADDRESS)};
    z80_ICount = cycles;
    // The memory system resets the opcode bases at every CPU switch.
    rebase(Z80.pc.w);
    cursor c = collected();
    // The main cycle table is taken once a slice: a new one set from inside
    // the slice counts from the next.
    const data8_t *const cycles_of = cc[Z80_TABLE_op];
start:
    if (Z80.service) [[unlikely]] {
        if (!bus(c, service_boundary))
            goto done;
    }
    Z80_DISPATCH(fetch<true>(c))
    Z80_HEX256(Z80_HANDLER)
done:
    publish(c);
    return cycles - c.icount;
}
