// The second 68000-family interpreter: one core for the 68000, 68010,
// 68EC020 and 68020. This header offers its state record, model selection,
// register access, execution, interrupts, reset, save state, callbacks,
// cycle accounting and context copy. The glue that offers the core to the
// emulation core as CPU type 3 is m68020.h (m68kxobu.cpp); the handler side
// (operand access, flags, exceptions, the opcode rows) is m68kops.h.
#pragma once
#include "cpu/m68000/m68000.h"   // m68k_memory_interface, the record both cores share
#include "xobutype.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// An opcode handler. The execute loop hands it the opcode word and the
// working PC past it in registers (the handler's decoding does not wait for a
// store to the record) and carries on at the address it returns, the next
// opcode's. The handler stores the opcode into ir before anything else, for
// what reads ir later (the exceptions, the register reads); cpu.pc holds the
// working PC throughout.
using m68k_handler = std::uint32_t (*)(std::uint32_t op, std::uint32_t pc);

// One row of the opcode list: the handler serves every opcode w with
// (w AND mask) == match, at the given base cycles on the 68000, the 68010 and
// the 68EC020/68020. The list ends with an all-zero row.
struct m68k_opcode_entry {
    m68k_handler handler;
    std::uint32_t mask;
    std::uint32_t match;
    std::uint8_t cycles[3];
    std::uint8_t pad;
};

// The whole state of the core; a context is one copy of it.
struct m68k_cpu_state {
    std::uint32_t cpu_model;          // 1 68000, 2 68010, 4 68EC020, 8 68020; 0 before a model is chosen
    std::uint32_t dar[16];            // D0-D7, A0-A7; A7 is the active stack pointer
    std::uint32_t ppc;                // address of the instruction being executed
    std::uint32_t pc;
    std::uint32_t sp[7];              // inactive stack pointers: 0 USP, 4 ISP, 6 MSP
    std::uint32_t vbr;
    std::uint32_t sfc, dfc;           // 3 bits each
    std::uint32_t cacr, caar;         // stored and reported; no cache is modelled
    std::uint32_t ir;                 // the opcode word being executed
    std::uint32_t t1_flag, t0_flag;   // 0 or 0x8000, 0 or 0x4000
    std::uint32_t s_flag;             // 0 or 4
    std::uint32_t m_flag;             // 0 or 2
    std::uint32_t x_flag;             // X is bit 8
    std::uint32_t n_flag;             // N is bit 7
    std::uint32_t not_z_flag;         // Z is set when the field is 0
    std::uint32_t v_flag;             // V is bit 7
    std::uint32_t c_flag;             // C is bit 8
    std::uint32_t int_mask;           // SR bits 8-10 in place (0x000-0x700)
    std::uint32_t int_level;          // level on the pins << 8
    std::uint32_t int_cycles;         // owed to interrupt processing
    std::uint32_t stopped;            // bit 0 STOP, bit 1 halted
    std::uint32_t pref_addr;          // long-aligned address of the cached instruction long
    std::uint32_t pref_data;          // the long there, first word in the high half
    std::uint32_t cpu_address_mask;   // for every address put on the bus
    std::uint32_t sr_mask;            // SR bits the model has
    // Per-model cycle adjustments, subtracted from m68k_icount.
    std::int32_t bcc_b_not_taken_cycles;
    std::int32_t bcc_w_not_taken_cycles;
    std::int32_t dbcc_not_expired_cycles;
    std::int32_t dbcc_expired_cycles;
    std::int32_t scc_true_cycles;     // Scc on a data register when the condition holds
    std::int32_t movem_w_cycle_shift; // MOVEM: count << shift extra cycles
    std::int32_t movem_l_cycle_shift;
    std::int32_t shift_cycle_shift;   // register-count shifts: count << shift
    std::int32_t reset_cycles;
    const std::uint8_t *instruction_cycles;   // the model's 65,536-byte base-cycle table
    const std::uint8_t *exception_cycles;     // the model's 256-byte table by vector
    int (*interrupt_ack_callback)(int level);
    void (*breakpoint_ack_callback)(unsigned data);
    void (*reset_instruction_callback)();
    void (*pc_change_callback)(unsigned new_pc);
    void (*function_code_callback)(unsigned fc);
    void (*instruction_hook_callback)();
};
static_assert(std::is_trivially_copyable_v<m68k_cpu_state>);

extern m68k_cpu_state m68k_cpu;           // the live record
extern int m68k_icount;                   // cycles left in the current execute call
extern int m68k_initial_cycles;           // the count given to the current execute call
extern m68k_memory_interface m68k_active_memory;   // a copy of one memory record

// Models, bit values of cpu_model.
enum : std::uint32_t {
    C68K_MODEL_68000 = 1, C68K_MODEL_68010 = 2, C68K_MODEL_68EC020 = 4, C68K_MODEL_68020 = 8
};

// Cycle tables: base cycles per opcode (68000, 68010, 68EC020 and 68020) and
// exception cycles per vector (the same three columns).
extern std::uint8_t m68k_cycle_tables[3][65536];
extern const std::array<std::array<std::uint8_t, 256>, 3> m68k_exception_cycle_tables;
extern const std::uint8_t m68k_indexed_ea_cycles[64];   // full-format index words, by bits 5-0
extern m68k_handler m68k_jump_table[65536];

// Model selection: 1 68000, 2 68010, 3 68EC020, 4 68020; any other value
// changes nothing.
void m68k_set_cpu_type(unsigned type);

// Core register numbers of m68k_get_reg and m68k_set_reg.
enum : int {
    C68K_REG_D0 = 0, C68K_REG_A0 = 8, C68K_REG_PC = 16, C68K_REG_SR = 17, C68K_REG_SP = 18,
    C68K_REG_USP = 19, C68K_REG_ISP = 20, C68K_REG_MSP = 21, C68K_REG_SFC = 22, C68K_REG_DFC = 23,
    C68K_REG_VBR = 24, C68K_REG_CACR = 25, C68K_REG_CAAR = 26, C68K_REG_PREF_ADDR = 27,
    C68K_REG_PREF_DATA = 28, C68K_REG_PPC = 29, C68K_REG_IR = 30, C68K_REG_CPU_TYPE = 31
};
// Reads a register of a saved context, or of the live record when it is null.
std::uint32_t m68k_get_reg(const void *context, int regnum);
void m68k_set_reg(int regnum, std::uint32_t value);

// The status register, packed and loaded. m68k_set_sr switches the stack
// pointer when S or M change and takes a pending interrupt.
std::uint32_t m68k_get_sr();
void m68k_set_sr(std::uint32_t value);
void m68k_set_ccr(std::uint32_t value);

// Execution and interrupts.
int m68k_execute(int cycles);               // -> cycles used
void m68k_set_int_level(unsigned level);    // 0-7; a rising edge to 7 is taken whatever the mask
void m68k_check_interrupts();

// Reset: the first one builds the opcode tables and installs the default
// callbacks; loads SSP and PC from addresses 0 and 4.
void m68k_reset();
extern int m68k_tables_built;
// Builds the handler and cycle tables and the default callbacks on first use
// (the first reset does it too).
void m68k_build_tables_once();

// Save state: registers the 19 keys under the active CPU's index; the glue
// registers the two functions, which pack the SR and the stopped and halted
// bits into the saved keys and back, for the CPU slot.
void m68k_register_state(const char *module);
void m68k_pre_save();
void m68k_post_load();

// Callbacks; null installs the default.
void m68k_set_interrupt_ack_callback(int (*callback)(int level));
void m68k_set_breakpoint_ack_callback(void (*callback)(unsigned data));
void m68k_set_reset_instruction_callback(void (*callback)());
void m68k_set_pc_change_callback(void (*callback)(unsigned new_pc));
void m68k_set_function_code_callback(void (*callback)(unsigned fc));
void m68k_set_instruction_hook_callback(void (*callback)());
int m68k_default_interrupt_ack(int level);

// Cycle accounting inside a slice, halting, context copy.
int m68k_cycles_run();
int m68k_cycles_remaining();
void m68k_modify_timeslice(int cycles);
void m68k_end_timeslice();
void m68k_halt();
unsigned m68k_context_size();
unsigned m68k_get_context(void *dst);       // null: the size only
void m68k_set_context(const void *src);     // null: nothing

// Which addresses around a PC the opcode base serves: the run [start, end]
// (inclusive, long-aligned) holding pc, true when opcodes there come straight
// from opcode_base, false when they must be read through the word read. The
// default (m68k_memory_window) asks the memory system; a test bench on flat
// memory installs its own (null: the default). Reset, a context load and a
// new function forget the known run.
using m68k_opcode_window_fn = bool (*)(offs_t pc, offs_t *start, offs_t *end);
void m68k_set_opcode_window_fn(m68k_opcode_window_fn fn);
bool m68k_memory_window(offs_t pc, offs_t *start, offs_t *end);

// The exception steps the interrupt entry, line A/F and the instruction
// exceptions share (see m68kops.h for the instruction side).
std::uint32_t m68k_begin_exception();
void m68k_push_frame(std::uint32_t pc, std::uint32_t sr, unsigned vector);
void m68k_jump_vector(unsigned vector);

// ---------------------------------------------------------------------------
// The opcode list and the table builder.

// The list of every group's rows in group order (first-pass masks, then
// 0xFF00, 0xF1F8, 0xFFF0, 0xF1FF, 0xFFF8, 0xFFFF), ended by an all-zero row;
// assembled on first use.
const m68k_opcode_entry *m68k_opcode_list();
std::size_t m68k_opcode_list_size();   // rows, without the end row
// Fills m68k_jump_table and m68k_cycle_tables from the list.
void m68k_build_opcode_table();
// The builder's steps on any list and tables: returns null when the list
// was laid out to its end row, else the first row that breaks the group
// sequence (the rows before it are laid out; the rest are not).
const m68k_opcode_entry *m68k_build_tables(const m68k_opcode_entry *list, m68k_handler *jump_table,
                                           std::uint8_t (*cycle_tables)[65536]);
// The name of the handler that serves an opcode ("m68k_insn_illegal" for
// every opcode no row claims); the tables must have been built.
const char *m68k_handler_name(std::uint16_t opcode);

// The handlers the core itself defines.
std::uint32_t m68k_insn_illegal(std::uint32_t op, std::uint32_t pc);
std::uint32_t m68k_insn_line_a(std::uint32_t op, std::uint32_t pc);
std::uint32_t m68k_insn_line_f(std::uint32_t op, std::uint32_t pc);

// A handler by its name ("m68k_insn_move_b_dreg_dreg"), null when no row has it.
m68k_handler m68k_handler_by_name(const char *name);
