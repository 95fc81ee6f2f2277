// Up to four 8255 programmable peripheral interfaces in mode 0: ports A and
// B and the two halves of port C, each an input or an output as the control
// word says, plus the bit set/reset command on port C. The board's handlers
// supply what input ports read and receive what output ports hold.
#pragma once
#include "xobutype.h"

inline constexpr int MAX_8255 = 4;

struct ppi8255_interface {
    int num;                                 // chips, at most MAX_8255
    int (*portAread)(int chip);              // any handler may be null
    int (*portBread)(int chip);
    int (*portCread)(int chip);
    void (*portAwrite)(int chip, int data);
    void (*portBwrite)(int chip, int data);
    void (*portCwrite)(int chip, int data);
};

struct ppi8255_state {
    int groupA_mode;    // 0..3
    int groupB_mode;    // 0..1
    int io[3];          // direction of A, B, C: set bits are inputs
    int latch[3];       // output latches
    int control;
};

extern ppi8255_state ppi8255[MAX_8255];

void ppi8255_init(const ppi8255_interface *intf);
int ppi8255_r(int which, int offset);
void ppi8255_w(int which, int offset, int data);

namespace ppi8255_handlers {
template <int N> data8_t r(offs_t offset) { return data8_t(ppi8255_r(N, offset)); }
template <int N> void w(offs_t offset, data8_t data) { ppi8255_w(N, offset, data); }
} // namespace ppi8255_handlers

#define XOBU_PPI_FAMILY(N)                                                      \
    inline constexpr auto ppi8255_##N##_r = &ppi8255_handlers::r<N>;            \
    inline constexpr auto ppi8255_##N##_w = &ppi8255_handlers::w<N>;
XOBU_PPI_FAMILY(0)
XOBU_PPI_FAMILY(1)
XOBU_PPI_FAMILY(2)
XOBU_PPI_FAMILY(3)
#undef XOBU_PPI_FAMILY
