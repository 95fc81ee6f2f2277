// The second 68000-family core's handlers of MOVE, MOVEA, MOVEQ, MOVE to
// CCR (register and simple memory sources), EXG, EXT, MOVEP and MOVEM. The
// MOVE and MOVEA rows come from m68k_move_rows.inc (written by
// tools/c68k_move_rows.py from the family rule); the others are listed here.
#include "cpu/m68000/m68kops.h"

#include <bit>
#include <cstring>

namespace {

using c68k::A;
using c68k::D;
using c68k::ea;
using c68k::operand;
using c68k::reg_hi;
using c68k::reg_lo;
using c68k::sext;

// MOVE: the source's extension words, step and read; then the destination's
// extension words, step and write; the flags last. The destination sees the
// register as the source's step left it.
template <int S, ea SRC, ea DST> inline void move(std::uint32_t &pc)
{
    const operand<SRC, S> src(pc, reg_lo());
    const std::uint32_t v = src.read();
    const operand<DST, S> dst(pc, reg_hi());
    dst.write(v);
    c68k::logic_flags<S>(v);
}

// MOVEA: a word source sign-extended; the whole address register; no flags.
template <int S, ea SRC> inline void movea(std::uint32_t &pc)
{
    const operand<SRC, S> src(pc, reg_lo());
    A(reg_hi()) = sext<S>(src.read());
}

void moveq(std::uint32_t &)
{
    const std::uint32_t v = sext<1>(c68k::cpu.ir);
    D(reg_hi()) = v;
    c68k::logic_flags<4>(v);
}

// MOVE to CCR: a word source, its low five bits; the system byte untouched.
template <ea SRC> inline void move_to_ccr(std::uint32_t &pc)
{
    const operand<SRC, 2> src(pc, reg_lo());
    m68k_set_ccr(src.read());
}

// EXG: x from bits 11-9, y from bits 2-0; register numbers of the one array.
template <int XBANK, int YBANK> inline void exg(std::uint32_t &)
{
    std::uint32_t &x = c68k::cpu.dar[XBANK + reg_hi()];
    std::uint32_t &y = c68k::cpu.dar[YBANK + reg_lo()];
    const std::uint32_t t = x;
    x = y;
    y = t;
}

void ext_w(std::uint32_t &)
{
    std::uint32_t &d = D(reg_lo());
    const std::uint32_t w = sext<1>(d) & 0xffff;
    d = (d & 0xffff0000u) | w;
    c68k::logic_flags<2>(w);
}

void ext_l(std::uint32_t &)
{
    std::uint32_t &d = D(reg_lo());
    d = sext<2>(d);
    c68k::logic_flags<4>(d);
}

// MOVEP: bytes at even offsets from Ay + d16, most significant first; each
// address masked on its own, so a run past the mask wraps; Ay unchanged.
template <int S, bool TO_REG> inline void movep(std::uint32_t &pc)
{
    const std::uint32_t a = A(reg_lo()) + sext<2>(c68k::fetch_word(pc));
    std::uint32_t &d = D(reg_hi());
    if constexpr (TO_REG) {
        std::uint32_t v = 0;
        for (int i = 0; i < S; i++) v = v << 8 | c68k::read<1>(a + 2 * std::uint32_t(i));
        d = S == 4 ? v : (d & 0xffff0000u) | v;
    } else {
        for (int i = 0; i < S; i++) c68k::write<1>(a + 2 * std::uint32_t(i), d >> (8 * (S - 1 - i)));
    }
}

template <int S> inline void charge_movem(int count)
{
    m68k_icount -= count << (S == 2 ? c68k::cpu.movem_w_cycle_shift : c68k::cpu.movem_l_cycle_shift);
}

// The registers a list names, counted only where the block of host memory
// the list covers is looked for.
template <int S, c68k::bus_path P> inline std::uint32_t list_length(std::uint32_t list)
{
    std::uint32_t n = 0;
    if constexpr (S == 4 && P == c68k::bus_path::default_bus)
        for (; list; list &= list - 1) n++;
    return n;
}

// MOVEM registers to memory: the mask word first. -(An) walks A7 ... D0
// downward and writes An back after the list (a listed An is stored with
// its value from before the instruction); the other forms walk D0 ... A7
// upward from the operand's address. The bus path is asked once for the list.
template <int S, ea M, c68k::bus_path P> inline int movem_stores(std::uint32_t &pc, std::uint32_t list)
{
    std::uint32_t *const r = c68k::cpu.dar;
    int count = 0;
    if constexpr (M == ea::predec) {
        const int n = reg_lo();
        std::uint32_t a = A(n);
        const std::uint32_t lo = a - S * list_length<S, P>(list);
        data8_t *const block = c68k::host_longs<S, P>(lo, a - lo, 1);
        for (std::uint32_t bits = list; bits; bits &= bits - 1) {
            a -= S;
            const std::uint32_t v = r[15 - std::countr_zero(bits)];
            if (block) std::memcpy(block + (a - lo), &v, 4);
            else c68k::write<S, P>(a, v);
            count++;
        }
        A(n) = a;
    } else {
        const std::uint32_t lo = operand<M, S>(pc, reg_lo()).addr;
        data8_t *const block = c68k::host_longs<S, P>(lo, S * list_length<S, P>(list), 1);
        std::uint32_t a = lo;
        for (std::uint32_t bits = list; bits; bits &= bits - 1) {
            const std::uint32_t v = r[std::countr_zero(bits)];
            if (block) std::memcpy(block + (a - lo), &v, 4);
            else c68k::write<S, P>(a, v);
            a += S;
            count++;
        }
    }
    return count;
}

template <int S, ea M> inline void movem_to_ea(std::uint32_t &pc)
{
    using c68k::bus_path;
    const std::uint32_t list = c68k::fetch_word(pc);
    charge_movem<S>(c68k::default_writes<S>() ? movem_stores<S, M, bus_path::default_bus>(pc, list)
                                              : movem_stores<S, M, bus_path::interface>(pc, list));
}

// MOVEM memory to registers: D0 ... A7 upward, words sign-extended into the
// whole register, each loaded before the next read; (An)+ writes An back
// after the list, so a loaded An is lost. PC-relative forms read unmasked.
template <int S, ea M, c68k::bus_path P> inline int movem_loads(std::uint32_t &pc, std::uint32_t list)
{
    std::uint32_t *const r = c68k::cpu.dar;
    const int n = reg_lo();
    const std::uint32_t lo = M == ea::postinc ? A(n) : operand<M, S>(pc, n).addr;
    const data8_t *const block = c68k::host_longs<S, P>(lo, S * list_length<S, P>(list), 0);
    int count = 0;
    std::uint32_t a = lo;
    for (std::uint32_t bits = list; bits; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        if constexpr (c68k::is_pcrel(M)) {
            r[i] = sext<S>(c68k::read_pcrel<S>(a));
        } else if (block) {
            std::uint32_t v;
            std::memcpy(&v, block + (a - lo), 4);
            r[i] = v;
        } else {
            r[i] = sext<S>(c68k::read<S, P>(a));
        }
        a += S;
        count++;
    }
    if constexpr (M == ea::postinc) A(n) = a;
    return count;
}

template <int S, ea M> inline void movem_to_reg(std::uint32_t &pc)
{
    using c68k::bus_path;
    const std::uint32_t list = c68k::fetch_word(pc);
    if constexpr (c68k::is_pcrel(M)) charge_movem<S>(movem_loads<S, M, bus_path::interface>(pc, list));
    else
        charge_movem<S>(c68k::default_reads<S>() ? movem_loads<S, M, bus_path::default_bus>(pc, list)
                                                 : movem_loads<S, M, bus_path::interface>(pc, list));
}

}   // namespace

#include "cpu/m68000/m68k_move_rows.inc"

#define C68K_OTHER_MOVE_ROWS(X)                                                              \
    X(moveq, 0xF100, 0x7000, 4, 4, 2, moveq)                                                 \
    X(move_to_ccr_dreg, 0xFFF8, 0x44C0, 12, 12, 4, (move_to_ccr<ea::dreg>))                  \
    X(move_to_ccr_ind, 0xFFF8, 0x44D0, 16, 16, 8, (move_to_ccr<ea::ind>))                    \
    X(move_to_ccr_postinc, 0xFFF8, 0x44D8, 16, 16, 8, (move_to_ccr<ea::postinc>))            \
    X(move_to_ccr_predec, 0xFFF8, 0x44E0, 18, 18, 9, (move_to_ccr<ea::predec>))              \
    X(exg_dreg_dreg, 0xF1F8, 0xC140, 6, 6, 2, (exg<0, 0>))                                   \
    X(exg_areg_areg, 0xF1F8, 0xC148, 6, 6, 2, (exg<8, 8>))                                   \
    X(exg_dreg_areg, 0xF1F8, 0xC188, 6, 6, 2, (exg<0, 8>))                                   \
    X(ext_w, 0xFFF8, 0x4880, 4, 4, 4, ext_w)                                                 \
    X(ext_l, 0xFFF8, 0x48C0, 4, 4, 4, ext_l)                                                 \
    X(movep_w_to_reg, 0xF1F8, 0x0108, 16, 16, 12, (movep<2, true>))                          \
    X(movep_l_to_reg, 0xF1F8, 0x0148, 24, 24, 18, (movep<4, true>))                          \
    X(movep_w_to_ea, 0xF1F8, 0x0188, 16, 16, 11, (movep<2, false>))                          \
    X(movep_l_to_ea, 0xF1F8, 0x01C8, 24, 24, 17, (movep<4, false>))                          \
    X(movem_w_to_ea_ind, 0xFFF8, 0x4890, 12, 12, 8, (movem_to_ea<2, ea::ind>))               \
    X(movem_w_to_ea_predec, 0xFFF8, 0x48A0, 8, 8, 4, (movem_to_ea<2, ea::predec>))           \
    X(movem_w_to_ea_disp, 0xFFF8, 0x48A8, 16, 16, 9, (movem_to_ea<2, ea::disp>))             \
    X(movem_w_to_ea_index, 0xFFF8, 0x48B0, 18, 18, 11, (movem_to_ea<2, ea::index>))          \
    X(movem_w_to_ea_absw, 0xFFFF, 0x48B8, 16, 16, 8, (movem_to_ea<2, ea::absw>))             \
    X(movem_w_to_ea_absl, 0xFFFF, 0x48B9, 20, 20, 8, (movem_to_ea<2, ea::absl>))             \
    X(movem_l_to_ea_ind, 0xFFF8, 0x48D0, 16, 16, 8, (movem_to_ea<4, ea::ind>))               \
    X(movem_l_to_ea_predec, 0xFFF8, 0x48E0, 8, 8, 4, (movem_to_ea<4, ea::predec>))           \
    X(movem_l_to_ea_disp, 0xFFF8, 0x48E8, 20, 20, 9, (movem_to_ea<4, ea::disp>))             \
    X(movem_l_to_ea_index, 0xFFF8, 0x48F0, 22, 22, 11, (movem_to_ea<4, ea::index>))          \
    X(movem_l_to_ea_absw, 0xFFFF, 0x48F8, 20, 20, 8, (movem_to_ea<4, ea::absw>))             \
    X(movem_l_to_ea_absl, 0xFFFF, 0x48F9, 24, 24, 8, (movem_to_ea<4, ea::absl>))             \
    X(movem_w_to_reg_ind, 0xFFF8, 0x4C90, 16, 16, 12, (movem_to_reg<2, ea::ind>))            \
    X(movem_w_to_reg_postinc, 0xFFF8, 0x4C98, 12, 12, 8, (movem_to_reg<2, ea::postinc>))     \
    X(movem_w_to_reg_disp, 0xFFF8, 0x4CA8, 20, 20, 13, (movem_to_reg<2, ea::disp>))          \
    X(movem_w_to_reg_index, 0xFFF8, 0x4CB0, 22, 22, 15, (movem_to_reg<2, ea::index>))        \
    X(movem_w_to_reg_absw, 0xFFFF, 0x4CB8, 20, 20, 12, (movem_to_reg<2, ea::absw>))          \
    X(movem_w_to_reg_absl, 0xFFFF, 0x4CB9, 24, 24, 12, (movem_to_reg<2, ea::absl>))          \
    X(movem_w_to_reg_pcdisp, 0xFFFF, 0x4CBA, 16, 16, 9, (movem_to_reg<2, ea::pcdisp>))       \
    X(movem_w_to_reg_pcindex, 0xFFFF, 0x4CBB, 18, 18, 11, (movem_to_reg<2, ea::pcindex>))    \
    X(movem_l_to_reg_ind, 0xFFF8, 0x4CD0, 20, 20, 12, (movem_to_reg<4, ea::ind>))            \
    X(movem_l_to_reg_postinc, 0xFFF8, 0x4CD8, 12, 12, 8, (movem_to_reg<4, ea::postinc>))     \
    X(movem_l_to_reg_disp, 0xFFF8, 0x4CE8, 24, 24, 13, (movem_to_reg<4, ea::disp>))          \
    X(movem_l_to_reg_index, 0xFFF8, 0x4CF0, 26, 26, 15, (movem_to_reg<4, ea::index>))        \
    X(movem_l_to_reg_absw, 0xFFFF, 0x4CF8, 24, 24, 12, (movem_to_reg<4, ea::absw>))          \
    X(movem_l_to_reg_absl, 0xFFFF, 0x4CF9, 28, 28, 12, (movem_to_reg<4, ea::absl>))          \
    X(movem_l_to_reg_pcdisp, 0xFFFF, 0x4CFA, 20, 20, 9, (movem_to_reg<4, ea::pcdisp>))       \
    X(movem_l_to_reg_pcindex, 0xFFFF, 0x4CFB, 22, 22, 11, (movem_to_reg<4, ea::pcindex>))

#define C68K_ALL_MOVE_ROWS(X) C68K_MOVE_ROWS(X) C68K_MOVEA_ROWS(X) C68K_OTHER_MOVE_ROWS(X)

C68K_DEFINE_ROWS(move, C68K_ALL_MOVE_ROWS)
