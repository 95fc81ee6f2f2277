// Lines 1-3: MOVE.B, MOVE.W, MOVE.L, MOVEA.W and MOVEA.L.
#include "cpu/m68000/m68kcpu.h"

namespace m68k {
namespace {

// Executes and decodes the MOVE family. decode_move reads size, source and destination from the
// opcode and selects an instance of move or movea for that combination, or a null handler where
// the templates exclude it. At run time the instance reads the source, sets the flags (movea
// leaves them alone), writes the destination, charges the cycles and returns the advanced PC.
constexpr bool a7_byte_form(ea m) { return m == ea::pi7 || m == ea::pd7; }

// Register-direct sources take bits 0-3, so Dn and An share one handler.
constexpr int src_reg(ea m, std::uint32_t op) { return int(m == ea::rn ? op & 15 : op & 7); }

template <int S, ea Src, ea Dst> std::uint32_t move(std::uint32_t op, std::uint32_t pc)
{
    if constexpr ((is_memory(Src) || is_memory(Dst)) && !a7_byte_form(Src) && !a7_byte_form(Dst))
        note_ppc(pc);
    operand<Src, S> src(pc, src_reg(Src, op));
    std::uint32_t v = src.read();
    logic_flags<S>(v);
    // Built only after the source has been read: the source's extension words come first, and a
    // step of An by the source must show in a destination that uses the same An.
    operand<Dst, S> dst(pc, int((op >> 9) & 7));
    dst.write(v);
    charge(4 + ea_time<S>(Src) + ea_time<S>(Dst));
    return pc;
}

template <int S, ea Src> std::uint32_t movea(std::uint32_t op, std::uint32_t pc)
{
    if constexpr (is_memory(Src)) note_ppc(pc);
    operand<Src, S> src(pc, src_reg(Src, op));
    std::uint32_t v = src.read();
    // The full register is written: word 0x8000 gives 0xffff8000.
    A((op >> 9) & 7) = S == 2 ? std::uint32_t(std::int16_t(v)) : v;
    charge(4 + ea_time<S>(Src));
    return pc;
}

template <int S> constexpr bool move_source(ea m)
{
    // Dn and An are refused because decode_move has already merged them into rn.
    return m != ea::dn && m != ea::an && m != ea::count && (S == 1 || !a7_byte_form(m));
}
template <int S> constexpr bool move_destination(ea m)
{
    return is_data_alterable(m) && (S == 1 || !a7_byte_form(m));
}

}   // namespace

decoded decode_move(std::uint32_t op)
{
    int line = int(op >> 12);
    int size = line == 1 ? 1 : line == 3 ? 2 : 4;
    ea src = ea_of(int(op >> 3) & 7, int(op & 7), size);
    int dmode = int(op >> 6) & 7;
    if (src == ea::count) return {};
    const bool byte_from_an = size == 1 && src == ea::an;
    if (src == ea::dn || src == ea::an) src = ea::rn;
    if (dmode == 1) {
        if (size == 1) return {};
        m68000_handler h = with_size(size, [&]<int S>() {
            return with_ea(src, [&]<ea M>() -> m68000_handler {
                if constexpr (move_source<S>(M) && S != 1) return &movea<S, M>;
                else return nullptr;
            });
        });
        return make(h, "movea", size_char(size), name_of(src), "an");
    }
    // The destination field has its halves swapped: mode in bits 6-8, register in bits 9-11.
    ea dst = ea_of(dmode, int(op >> 9) & 7, size);
    if (!is_data_alterable(dst)) return {};
    m68000_handler h = with_size(size, [&]<int S>() {
        return with_ea(src, [&]<ea M>() -> m68000_handler {
            if constexpr (move_source<S>(M)) {
                return with_ea(dst, [&]<ea N>() -> m68000_handler {
                    if constexpr (move_destination<S>(N)) return &move<S, M, N>;
                    else return nullptr;
                });
            } else {
                return nullptr;
            }
        });
    });
    decoded d = make(h, "move", size_char(size), name_of(src), name_of(dst));
    return byte_from_an ? extend(d) : d;
}

}   // namespace m68k
