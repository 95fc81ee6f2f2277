// One Z80 parallel interface: ports A and B in output, input, bidirectional
// or bit mode, with the ready/strobe handshake on the board's side and
// interrupts through the Z80 daisy chain (reset, state, entry and return
// functions taking the chip number). Any non-zero port argument is port B.
#pragma once
#include "xobutype.h"

inline constexpr int MAX_PIO = 1;

// Port modes; PIO_MODE3_DIRECTION: bit mode chosen, the direction word next.
enum : int { PIO_MODE0 = 0, PIO_MODE1 = 1, PIO_MODE2 = 2, PIO_MODE3 = 3, PIO_MODE3_DIRECTION = 0x13 };

// Interrupt control bits.
enum : int { PIO_INT_ENABLE = 0x80, PIO_INT_AND = 0x40, PIO_INT_HIGH = 0x20, PIO_INT_MASK = 0x10 };

struct pio_interface {
    int num;                        // chips, at most MAX_PIO
    void (*intr[2])(int state);     // the first serves the chip
    void (*rdyA)(int level);
    void (*rdyB)(int level);
};

struct pio_state {
    int vector[2];
    void (*intr)(int state);
    void (*rdy_cb[2])(int level);
    int mode[2];
    int enable[2];      // interrupt control
    int mask[2];        // bit mode: bits set are not monitored
    int dir[2];         // bit mode: bits set are inputs
    int rdy[2];
    int in[2];          // input latch (the board's side)
    int out[2];         // output latch (the CPU's side)
    int strobe[2];
    int int_state[2];   // Z80_DAISY_INT / Z80_DAISY_IEO
};

extern pio_state pios[MAX_PIO];

void pio_init(const pio_interface *intf);
void pio_reset(int which);
void pio_0_reset();

// The CPU's side.
void pio_control_w(int which, int port, int data);
int pio_control_r(int which, int port);
void pio_data_w(int which, int port, int data);
int pio_data_r(int which, int port);
// The board's side.
void pio_port_w(int which, int port, int data);
int pio_port_r(int which, int port);
void pio_strobe_a_w(int which, int level);
void pio_strobe_b_w(int which, int level);

// The daisy chain.
int pio_irq_state(int which);
int pio_interrupt_entry(int which);
void pio_reti(int which);

// Chip 0's handlers. pio_0_w / pio_0_r: offset bit 0 selects control (1) or
// data (0), bit 1 port B (1) or A (0).
void pio_0_w(offs_t offset, data8_t data);
data8_t pio_0_r(offs_t offset);
void pio_0_port_a_w(offs_t offset, data8_t data);
void pio_0_port_b_w(offs_t offset, data8_t data);
data8_t pio_0_port_a_r(offs_t offset);
data8_t pio_0_port_b_r(offs_t offset);
