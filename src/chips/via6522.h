// Up to eight 6522 versatile interface adapters: two 8-bit ports, four
// control lines, two 16-bit timers on the core's timer scheduler, a shift
// register and one IRQ output, reached through per-chip memory handlers.
#pragma once
#include "xobutype.h"

// The handler families at the end of this header are written out for chips 0 to 7, so a change
// here needs the same change in that list. A handler for a number at or above this limit would
// have no record in the state array.
inline constexpr int MAX_VIA = 8;

struct timer_entry;

// A driver's wiring of one chip; any callback may be null (not connected).
struct via6522_interface {
    int (*port_a_in)(int offset);
    int (*port_b_in)(int offset);
    int (*unused_ca1_in)(int offset);   // control lines come only through the setters
    int (*unused_cb1_in)(int offset);
    int (*unused_ca2_in)(int offset);
    int (*unused_cb2_in)(int offset);
    void (*port_a_out)(int offset, int data);
    void (*port_b_out)(int offset, int data);
    void (*ca2_out)(int offset, int level);
    void (*cb2_out)(int offset, int level);
    // Carries the level alone, without a chip number, so a driver that wires several chips needs a
    // function of its own for each to know which one called.
    void (*irq_out)(int level);
    void (*shift_out_phi2)(int data);
    void (*t2_elapsed_out)(double seconds);
    void (*shift_out_external)(int data);
    void (*shift_in_external)();
};

struct via6522_state {
    // A pointer, not a copy: the wiring it points to must stay alive for as long as the chip uses
    // it.
    const via6522_interface *intf;
    data8_t input_a, ca1_level, ca2_level, output_a, ca2_output, ddra;
    data8_t input_b, cb1_level, cb2_level, output_b, cb2_output, ddrb;
    // Each 16-bit timer value is kept as two byte halves, since the CPU's bus moves one byte at a
    // time: high 0x12 with low 0x34 stands for 0x1234, or 4660 counts.
    data8_t t1_latch_low, t1_latch_high;
    data8_t t2_counter_low, t2_counter_high;
    data8_t t2_latch_low, t2_latch_high;
    data8_t shift_register;
    data8_t pcr, acr, ier, ifr;
    timer_entry *t1_timer;
    double t1_time;
    timer_entry *t2_timer;
    double t2_time;
    double cycle_time;
    double cycles_per_second;
};

extern via6522_state via[MAX_VIA];

// Interrupt flag and enable bits.
enum : int {
    // The seven sources fill bits 0 to 6 and together make 0x7f; bit 7 is no source of its own. A
    // flag and its enable share one position, so a flag byte ANDed with an enable byte leaves the
    // sources that may interrupt.
    VIA_INT_CA2 = 0x01, VIA_INT_CA1 = 0x02, VIA_INT_SR = 0x04, VIA_INT_CB2 = 0x08,
    VIA_INT_CB1 = 0x10, VIA_INT_T2 = 0x20, VIA_INT_T1 = 0x40, VIA_INT_ANY = 0x80
};

void via_config(int which, const via6522_interface *intf);
void via_set_clock(int which, int clock);
void via_reset();
int via_read(int which, int offset);
void via_write(int which, int offset, int data);
void via_set_input_a(int which, int data);
void via_set_input_b(int which, int data);
void via_set_input_ca1(int which, int level);
void via_set_input_ca2(int which, int level);
void via_set_input_cb1(int which, int level);
void via_set_input_cb2(int which, int level);
void via_set_input_sr(int which, int data);
void via_t1_timeout(int which);
void via_t2_timeout(int which);

// The per-chip handler kinds, one template each over the chip number.
namespace via_handlers {
// These values pick what port_level returns. The side argument of set_port is a separate 0 for A
// or 1 for B that only happens to equal IN_A and IN_B, so renumbering this list must not be
// carried over to it.
enum : int { IN_A, IN_B, CA1, CA2, CB1, CB2 };
data8_t port_level(int which, int field);
void set_port(int which, int side, int data);

// A memory map handler receives an offset and a data byte but no chip number, so the number is
// fixed at compile time and each chip gets its own function. The offset goes on undecoded.
template <int N> data8_t r(offs_t offset) { return via_read(N, offset) & 0xff; }
template <int N> void w(offs_t offset, data8_t data) { via_write(N, offset, data); }
// The offset is dropped, so every address mapped to this handler reaches the same port.
template <int N> void porta_w(offs_t, data8_t data) { set_port(N, 0, data); }
template <int N> void portb_w(offs_t, data8_t data) { set_port(N, 1, data); }
template <int N> data8_t porta_r(offs_t) { return port_level(N, IN_A); }
template <int N> data8_t portb_r(offs_t) { return port_level(N, IN_B); }
// The byte is passed on whole rather than reduced to 0 or 1, so the setter receives levels from 0
// to 255.
template <int N> void ca1_w(offs_t, data8_t data) { via_set_input_ca1(N, data); }
template <int N> void ca2_w(offs_t, data8_t data) { via_set_input_ca2(N, data); }
template <int N> void cb1_w(offs_t, data8_t data) { via_set_input_cb1(N, data); }
template <int N> void cb2_w(offs_t, data8_t data) { via_set_input_cb2(N, data); }
template <int N> data8_t ca1_r(offs_t) { return port_level(N, CA1); }
template <int N> data8_t ca2_r(offs_t) { return port_level(N, CA2); }
template <int N> data8_t cb1_r(offs_t) { return port_level(N, CB1); }
template <int N> data8_t cb2_r(offs_t) { return port_level(N, CB2); }
} // namespace via_handlers

// via_N_<kind> for N = 0 to 7: the handlers a memory or port map names.
#define XOBU_VIA_FAMILY(N)                                                      \
    inline constexpr auto via_##N##_r = &via_handlers::r<N>;                    \
    inline constexpr auto via_##N##_w = &via_handlers::w<N>;                    \
    inline constexpr auto via_##N##_porta_w = &via_handlers::porta_w<N>;        \
    inline constexpr auto via_##N##_portb_w = &via_handlers::portb_w<N>;        \
    inline constexpr auto via_##N##_porta_r = &via_handlers::porta_r<N>;        \
    inline constexpr auto via_##N##_portb_r = &via_handlers::portb_r<N>;        \
    inline constexpr auto via_##N##_ca1_w = &via_handlers::ca1_w<N>;            \
    inline constexpr auto via_##N##_ca2_w = &via_handlers::ca2_w<N>;            \
    inline constexpr auto via_##N##_cb1_w = &via_handlers::cb1_w<N>;            \
    inline constexpr auto via_##N##_cb2_w = &via_handlers::cb2_w<N>;            \
    inline constexpr auto via_##N##_ca1_r = &via_handlers::ca1_r<N>;            \
    inline constexpr auto via_##N##_ca2_r = &via_handlers::ca2_r<N>;            \
    inline constexpr auto via_##N##_cb1_r = &via_handlers::cb1_r<N>;            \
    inline constexpr auto via_##N##_cb2_r = &via_handlers::cb2_r<N>;
// The argument is pasted into the names as text, so it must be a plain digit: 0 gives via_0_r for
// r<0>, while a named constant would put its own name there.
XOBU_VIA_FAMILY(0)
XOBU_VIA_FAMILY(1)
XOBU_VIA_FAMILY(2)
XOBU_VIA_FAMILY(3)
XOBU_VIA_FAMILY(4)
XOBU_VIA_FAMILY(5)
XOBU_VIA_FAMILY(6)
XOBU_VIA_FAMILY(7)
#undef XOBU_VIA_FAMILY
