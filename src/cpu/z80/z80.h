// The Z80 interpreter: row 1 of the CPU interface table. It runs the sound
// programs: every opcode of the six tables (main, CB, ED, DD, FD and the
// indexed bit operations), documented or not, with the T-states of each
// instruction, the undocumented flag bits 3 and 5, the R register, the
// internal MEMPTR register, HALT, NMI, interrupt modes 0, 1 and 2 and a
// daisy chain of peripheral devices.
#pragma once
#include "cpuintrf.h"
#include "xobutype.h"

// The row of the CPU interface table.
extern const cpu_interface z80_interface;

// Register numbers of get_reg, set_reg and info (besides the shared ones).
enum : int {
    Z80_PC = 1, Z80_SP, Z80_AF, Z80_BC, Z80_DE, Z80_HL, Z80_IX, Z80_IY,
    Z80_AF2, Z80_BC2, Z80_DE2, Z80_HL2, Z80_WZ, Z80_R, Z80_I, Z80_IM,
    Z80_IFF1, Z80_IFF2, Z80_HALT, Z80_NMI_STATE, Z80_IRQ_STATE,
    Z80_EI_DELAY,     // 1 right after EI: interrupts wait one instruction
    Z80_Q,            // F when the last instruction changed the flags, else 0
    Z80_LD_A_IR,      // 1 right after LD A,I or LD A,R
    Z80_REG_COUNT
};

// Cycle tables of get_cycle_table and set_cycle_table: 256 unsigned bytes
// each, T-states by opcode; the extra table holds what a taken conditional
// jump, call or return or a repeating block instruction adds, by opcode.
enum : int {
    Z80_TABLE_op = 0, Z80_TABLE_cb, Z80_TABLE_ed, Z80_TABLE_xy, Z80_TABLE_xycb,
    Z80_TABLE_ex, Z80_TABLE_COUNT
};

// Interrupt codes of the row: what interrupt routines return.
inline constexpr int Z80_IGNORE_INT = -1;     // no interrupt
inline constexpr int Z80_NMI_INT = -2;        // the NMI
inline constexpr int Z80_IRQ_INT = -1000;     // the IRQ with the stored vector

// Interrupt state bits a daisy-chain device reports.
inline constexpr int Z80_DAISY_INT = 0x01;    // requesting an interrupt
inline constexpr int Z80_DAISY_IEO = 0x02;    // in service: lower devices wait

// One device of a daisy chain. reset takes a list of them in priority order
// (highest first), ended by an entry whose irq_param is -1. A device asserts
// the CPU's IRQ line while it requests. When the CPU takes the interrupt it
// acknowledges the first device that requests, unless a device before it is
// in service (then it waits); that device's interrupt_entry gives the vector.
// A device reports its request together with its in-service bit only when a
// source of higher priority than the one in service requests: it is taken.
// With no device requesting, the IRQ callback gives it. RETI goes to the
// first device in service.
struct z80_daisy_chain {
    void (*reset)(int param);
    int (*irq_state)(int param);           // Z80_DAISY_INT / Z80_DAISY_IEO bits
    int (*interrupt_entry)(int param);     // acknowledge: the vector
    void (*interrupt_reti)(int param);     // end of service
    int irq_param;                         // -1 ends the list
};

// Where the core reads and writes memory and ports and how it re-bases its
// opcode fetches. By default these are the memory system's d8 a16 accessors;
// a test program can plug in flat memory instead.
struct z80_memory_hooks {
    data8_t (*read)(offs_t address);
    void (*write)(offs_t address, data8_t data);
    data8_t (*in)(offs_t port);
    void (*out)(offs_t port, data8_t data);
    // Points opcode_base and opcode_arg_base at the memory behind address and
    // returns what serves it (the memory system's handler code), or -1 when
    // no host memory does (the core then fetches through read).
    int (*set_op_base)(offs_t address);
    // A re-base holds for the aligned block of 2^op_block_bits addresses
    // around the address (4: the memory system's 16-byte blocks); neighbouring
    // blocks served alike with the same bases form one window.
    unsigned op_block_bits;
};

// Installs hooks (copied); null restores the memory system's accessors.
void z80_set_memory_hooks(const z80_memory_hooks *hooks);

// The cycles left in the current slice.
extern int z80_ICount;

// The row's operations.
void z80_init();
void z80_reset(void *param);     // param: a z80_daisy_chain list or null
void z80_exit();
int z80_execute(int cycles);
void z80_burn(int cycles);
unsigned z80_get_context(void *dst);
void z80_set_context(void *src);
const void *z80_get_cycle_table(int which);
void z80_set_cycle_table(int which, void *new_table);
unsigned z80_get_pc();
void z80_set_pc(unsigned val);
unsigned z80_get_sp();
void z80_set_sp(unsigned val);
unsigned z80_get_reg(int regnum);
void z80_set_reg(int regnum, unsigned val);
void z80_set_nmi_line(int state);
void z80_set_irq_line(int irqline, int state);
void z80_set_irq_callback(irq_callback callback);
const char *z80_info(void *context, int regnum);
unsigned z80_dasm(char *buffer, unsigned pc);

// Disassembles the instruction whose bytes are given (at least 4) at pc into
// buffer; returns its length in bytes.
unsigned z80_disassemble(char *buffer, unsigned pc, const data8_t *bytes);
