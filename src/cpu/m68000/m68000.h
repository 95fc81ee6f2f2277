// The 68000 main CPU: an interpreter whose opcode handlers are generated from
// templates over operand size and addressing form and dispatched through a
// 65,536-entry jump table. This header offers the CPU's row of the CPU
// interface table, the m68000_* services of the core and its glue, the memory
// interface through which every operand access goes, and the register block.
#pragma once
#include "cpuintrf.h"
#include "xobutype.h"

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// The memory operations shared by both 68000-family cores, in slot order.
struct m68k_memory_interface {
    offs_t opcode_xor;                          // 0: applied to MOVEC's extension word only
    data8_t (*read8)(offs_t address);           // 1
    data16_t (*read16)(offs_t address);         // 2
    data32_t (*read32)(offs_t address);         // 3
    void (*write8)(offs_t address, data8_t value);     // 4
    void (*write16)(offs_t address, data16_t value);   // 5
    void (*write32)(offs_t address, data32_t value);   // 6
    void (*changepc)(offs_t address);           // 7: called at every jump
    data8_t (*read8pc)(offs_t address);         // 8: d16(PC) and d8(PC,Xn) sources
    data16_t (*read16pc)(offs_t address);       // 9
    data32_t (*read32pc)(offs_t address);       // 10
    data16_t (*read16d)(offs_t address);        // 11: opcode data (carried, not called)
    data32_t (*read32d)(offs_t address);        // 12
};
inline constexpr int M68K_MEMORY_SLOTS = 13;

// The interface the handlers call through, and the core's default set.
extern m68k_memory_interface m68k_memory_intf;
extern const m68k_memory_interface m68000_default_memory_interface;

// ---------------------------------------------------------------------------
// The register block. D0-D7 and A0-A7 are contiguous, so that a 4-bit register
// number (0-7 data, 8-15 address) indexes all sixteen.
struct m68000_context {
    std::uint32_t r[16];          // D0-D7, A0-A7; A7 is the live stack pointer
    std::uint32_t isp;            // supervisor stack pointer
    std::uint32_t sr_high;        // SR bits 15-8 as written: T 0x80, S 0x20, mask 0-2
    std::uint32_t flags;          // C bit 0, Z bit 6, N bit 7, V bit 11
    std::uint32_t x_flag;         // X in bit 0
    std::uint32_t pc;             // address of the next opcode
    std::uint32_t irq_level;      // pending level in bits 0-2; 0x80 while stopped
    std::uint16_t sr_word;        // SR packed for saving; not kept current
    irq_callback irq_callback_fn; // acknowledge: level -> vector, negative: autovector
    std::uint32_t previous_pc;    // opcode of the last instruction that accessed data
    void (*reset_callback)();     // called by the RESET instruction
    std::uint32_t sfc, dfc;       // 68010 function codes
    std::uint32_t usp;            // user stack pointer while in supervisor mode
    std::uint32_t vbr;            // vector base
    std::uint32_t spare;
    std::uint32_t cpu_type;       // 0: 68000; non-zero enables the 68010 instructions
    m68k_memory_interface memory; // the active memory interface as installed
    std::uint32_t last_jump_target;   // unmasked target of the last jump
    std::uint32_t halted;         // non-zero after a double address error, until reset
};

extern m68000_context m68000_regs;
extern int m68000_icount;         // cycles left in the slice; the run ends when negative

// Field masks of the flags word and of the system byte.
inline constexpr std::uint32_t M68K_FLAG_C = 0x001;
inline constexpr std::uint32_t M68K_FLAG_Z = 0x040;
inline constexpr std::uint32_t M68K_FLAG_N = 0x080;
inline constexpr std::uint32_t M68K_FLAG_V = 0x800;
inline constexpr std::uint32_t M68K_SR_T = 0x80;
inline constexpr std::uint32_t M68K_SR_S = 0x20;
inline constexpr std::uint32_t M68K_STOPPED = 0x80;

// ---------------------------------------------------------------------------
// Execution engine.

// A handler is entered with its opcode word and the PC just past it (R.pc
// holds the same), and returns the address of the next opcode.
using m68000_handler = std::uint32_t (*)(std::uint32_t opcode, std::uint32_t pc);
extern m68000_handler m68000_jump_table[65536];

// 32 flags words by CCR value (X bit 4, N 3, Z 2, V 1, C 0); X lands in bit 8.
extern const std::uint32_t m68000_ccr_to_flags[32];
// Cycles charged for taking exception vectors 0-47; later vectors cost 46.
extern const std::uint8_t m68000_exception_cycles[48];

void m68000_run();
void m68000_exception(int vector, std::uint32_t stacked_pc);
void m68000_build_jump_table();   // done once; later calls keep the table
void m68000_check_interrupts();

// The SR as a 16-bit word from the live system byte, flags word and X byte.
std::uint32_t m68000_get_sr();
// Unpacks a CCR value into the flags word and the X byte.
void m68000_set_ccr(std::uint32_t ccr);

// What the jump table holds for an opcode the 68000 does not define: none
// (the 68000's own instruction, or the illegal-instruction handler), an
// undefined form that the core runs as the instruction next to it (MOVEQ
// with bit 8 set; MOVE.B, ADDQ.B, SUBQ.B and CMP.B with an An operand;
// EXT 0x49C0-0x49C7; TST.W and TST.L An), or a 68010 instruction, which
// takes exception 4 while cpu_type is 0 (MOVE from CCR, RTD, MOVEC).
enum class m68000_extension { none, undefined_form, m68010 };
m68000_extension m68000_extension_of(std::uint16_t opcode);

// The handler family that serves an opcode, as "m68000_insn_<mnemonic>_<size>_<forms>";
// "m68000_insn_illegal" for the opcodes that take the illegal-instruction exception.
std::string m68000_handler_name(std::uint16_t opcode);

// Which addresses around pc the opcode base serves. The window function gives
// the run [start, end] that holds pc and returns true when opcodes there come
// straight from opcode_base, false when they must be read through the 16-bit
// read (I/O, or memory the base does not cover). The core fetches inside the
// run without asking again and re-bases through change-PC once it leaves it.
// The default asks the memory system; a test bench on flat memory installs
// its own.
using m68000_opcode_window_fn = bool (*)(offs_t pc, offs_t *start, offs_t *end);
void m68000_set_opcode_window_fn(m68000_opcode_window_fn fn);   // null: the default

// ---------------------------------------------------------------------------
// Interface glue: the CPU interface row and its operations.

extern const cpu_interface m68000_interface;

void m68000_init();
void m68000_reset(void *param);
void m68000_exit();
int m68000_execute(int cycles);
unsigned m68000_get_context(void *dst);
void m68000_set_context(void *src);
unsigned m68000_get_pc();
void m68000_set_pc(unsigned pc);
unsigned m68000_get_sp();
void m68000_set_sp(unsigned sp);
unsigned m68000_get_reg(int regnum);
void m68000_set_reg(int regnum, unsigned value);
void m68000_set_nmi_line(int state);
void m68000_set_irq_line(int irqline, int state);
void m68000_set_irq_callback(irq_callback callback);
void m68000_set_interrupt(int level);
void m68000_clear_interrupt();
void m68000_set_reset_callback(void (*callback)());
const char *m68000_info(void *context, int regnum);
unsigned m68000_dasm(char *buffer, unsigned pc);

// Replaces a PC-relative reader of the active memory interface: the byte reader
// in slot 8, the word readers in slots 9 and 11, the long readers in slots 10
// and 12. The routine survives the next reset once; any other slot is ignored.
void m68000_install_pcrel_read_handler(int slot, data8_t (*routine)(offs_t address));
void m68000_install_pcrel_read_handler(int slot, data16_t (*routine)(offs_t address));
void m68000_install_pcrel_read_handler(int slot, data32_t (*routine)(offs_t address));

data32_t m68000_read_long(offs_t address);
void m68000_write_long(offs_t address, data32_t value);
void m68000_change_pc(offs_t address);

// The save-state entries in registration order; type is one of the state
// registry's element types (STATE_TYPE_U16, STATE_TYPE_U32, STATE_TYPE_INT).
struct m68000_state_item {
    const char *name;
    int type;
    void *data;
    unsigned count;
};
const m68000_state_item *m68000_state_items(int *count);

void m68000_register_state(const char *module);
void m68000_pre_save();
void m68000_post_load();

// Logs "Change PC" at every jump when set; off by default, since it floods the log.
extern bool m68000_log_change_pc;

// Register numbers of get_reg and set_reg.
enum : int {
    M68K_PC = 1, M68K_ISP = 3, M68K_USP = 4, M68K_SR = 6, M68K_VBR = 7,
    M68K_SFC = 8, M68K_DFC = 9,
    M68K_D0 = 14, M68K_D7 = 21, M68K_A0 = 22, M68K_A7 = 29
};
