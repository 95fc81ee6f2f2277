// Up to eight 6821 peripheral interface adapters: two 8-bit ports with data
// direction registers, four control lines and two interrupt outputs each,
// reached through per-chip memory handlers. Nothing in the chip is timed:
// every effect happens inside the access or setter that causes it.
#pragma once
#include "xobutype.h"

inline constexpr int MAX_PIA = 8;

// Bit 0 of the addressing flags: registers in the order port A, port B, CRA,
// CRB instead of port A, CRA, port B, CRB.
inline constexpr int PIA_ALTERNATE_ORDERING = 1;

// A driver's wiring of one chip; any callback may be null (not connected).
struct pia6821_interface {
    int (*port_a_in)(int offset);
    int (*port_b_in)(int offset);
    int (*ca1_in)(int offset);
    int (*cb1_in)(int offset);
    int (*ca2_in)(int offset);
    int (*cb2_in)(int offset);
    void (*port_a_out)(int offset, int data);
    void (*port_b_out)(int offset, int data);
    void (*ca2_out)(int offset, int level);
    void (*cb2_out)(int offset, int level);
    void (*irq_a_out)(int level);
    void (*irq_b_out)(int level);
};

struct pia6821_state {
    const pia6821_interface *intf;
    data8_t addressing;
    data8_t input_a, ca1_level, ca2_level, output_a, ca2_output, ddra, cra, irqa1, irqa2, irqa_line;
    data8_t input_b, cb1_level, cb2_level, output_b, cb2_output, ddrb, crb, irqb1, irqb2, irqb_line;
};

extern pia6821_state pia[MAX_PIA];

void pia_unconfig();
void pia_config(int which, int addressing, const pia6821_interface *intf);
void pia_reset();
int pia_read(int which, int offset);
void pia_write(int which, int offset, int data);
void pia_set_input_a(int which, int data);
void pia_set_input_b(int which, int data);
void pia_set_input_ca1(int which, int level);
void pia_set_input_ca2(int which, int level);
void pia_set_input_cb1(int which, int level);
void pia_set_input_cb2(int which, int level);

// The per-chip handler kinds, one template each over the chip number.
namespace pia_handlers {
data8_t port_level(int which, int field);   // input_a, input_b, ca1 ... cb2 level
void set_port(int which, int side, int data);
enum : int { IN_A, IN_B, CA1, CA2, CB1, CB2 };

template <int N> data8_t r(offs_t offset) { return pia_read(N, offset); }
template <int N> void w(offs_t offset, data8_t data) { pia_write(N, offset, data); }
template <int N> data16_t lsb_r(offs_t offset, data16_t) { return pia_read(N, offset) & 0xff; }
template <int N> void lsb_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    if ((mem_mask & 0x00ff) == 0)
        pia_write(N, offset, data & 0xff);
}
template <int N> data16_t msb_r(offs_t offset, data16_t) { return (pia_read(N, offset) & 0xff) << 8; }
template <int N> void msb_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    if ((mem_mask & 0xff00) == 0)
        pia_write(N, offset, data >> 8);
}
template <int N> void porta_w(offs_t, data8_t data) { set_port(N, 0, data); }
template <int N> void portb_w(offs_t, data8_t data) { set_port(N, 1, data); }
template <int N> data8_t porta_r(offs_t) { return port_level(N, IN_A); }
template <int N> data8_t portb_r(offs_t) { return port_level(N, IN_B); }
template <int N> void ca1_w(offs_t, data8_t data) { pia_set_input_ca1(N, data); }
template <int N> void ca2_w(offs_t, data8_t data) { pia_set_input_ca2(N, data); }
template <int N> void cb1_w(offs_t, data8_t data) { pia_set_input_cb1(N, data); }
template <int N> void cb2_w(offs_t, data8_t data) { pia_set_input_cb2(N, data); }
template <int N> data8_t ca1_r(offs_t) { return port_level(N, CA1); }
template <int N> data8_t ca2_r(offs_t) { return port_level(N, CA2); }
template <int N> data8_t cb1_r(offs_t) { return port_level(N, CB1); }
template <int N> data8_t cb2_r(offs_t) { return port_level(N, CB2); }
} // namespace pia_handlers

// pia_N_<kind> for N = 0 to 7: the handlers a memory or port map names.
#define XOBU_PIA_FAMILY(N)                                                      \
    inline constexpr auto pia_##N##_r = &pia_handlers::r<N>;                    \
    inline constexpr auto pia_##N##_w = &pia_handlers::w<N>;                    \
    inline constexpr auto pia_##N##_lsb_r = &pia_handlers::lsb_r<N>;            \
    inline constexpr auto pia_##N##_lsb_w = &pia_handlers::lsb_w<N>;            \
    inline constexpr auto pia_##N##_msb_r = &pia_handlers::msb_r<N>;            \
    inline constexpr auto pia_##N##_msb_w = &pia_handlers::msb_w<N>;            \
    inline constexpr auto pia_##N##_porta_w = &pia_handlers::porta_w<N>;        \
    inline constexpr auto pia_##N##_portb_w = &pia_handlers::portb_w<N>;        \
    inline constexpr auto pia_##N##_porta_r = &pia_handlers::porta_r<N>;        \
    inline constexpr auto pia_##N##_portb_r = &pia_handlers::portb_r<N>;        \
    inline constexpr auto pia_##N##_ca1_w = &pia_handlers::ca1_w<N>;            \
    inline constexpr auto pia_##N##_ca2_w = &pia_handlers::ca2_w<N>;            \
    inline constexpr auto pia_##N##_cb1_w = &pia_handlers::cb1_w<N>;            \
    inline constexpr auto pia_##N##_cb2_w = &pia_handlers::cb2_w<N>;            \
    inline constexpr auto pia_##N##_ca1_r = &pia_handlers::ca1_r<N>;            \
    inline constexpr auto pia_##N##_ca2_r = &pia_handlers::ca2_r<N>;            \
    inline constexpr auto pia_##N##_cb1_r = &pia_handlers::cb1_r<N>;            \
    inline constexpr auto pia_##N##_cb2_r = &pia_handlers::cb2_r<N>;
XOBU_PIA_FAMILY(0)
XOBU_PIA_FAMILY(1)
XOBU_PIA_FAMILY(2)
XOBU_PIA_FAMILY(3)
XOBU_PIA_FAMILY(4)
XOBU_PIA_FAMILY(5)
XOBU_PIA_FAMILY(6)
XOBU_PIA_FAMILY(7)
#undef XOBU_PIA_FAMILY
