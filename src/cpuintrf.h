// The CPU interface table: one cpu_interface row per CPU type, the per-CPU
// run records, and the services that act on the active CPU, a CPU type or
// CPU n. The CPU-interface module owns this header.
#pragma once
#include "xobutype.h"

#include <cstdint>

// Info queries.
enum cpu_info_query : int {
    CPU_INFO_REG = 0,           // 1-127: text of register n
    CPU_INFO_FLAGS = 128,
    CPU_INFO_NAME = 129,
    CPU_INFO_FAMILY = 130,
    CPU_INFO_VERSION = 131,
    CPU_INFO_FILE = 132,
    CPU_INFO_CREDITS = 133,
    CPU_INFO_REG_LAYOUT = 134,
    CPU_INFO_WIN_LAYOUT = 135
};

// Register numbers every core shares; the core's own registers follow.
enum : int {
    REG_PREVIOUSPC = -1,
    REG_PC = -2,
    REG_SP = -3,
    REG_SP_CONTENTS = -4
};

inline constexpr int MAX_REGS = 128;
inline constexpr int CLEAR_LINE = 0;
inline constexpr int ASSERT_LINE = 1;
inline constexpr int HOLD_LINE = 2;
inline constexpr int PULSE_LINE = 3;

inline constexpr int IRQ_LINE_NMI = 127;
inline constexpr int CPU_IS_LE = 0;
inline constexpr int CPU_IS_BE = 1;

using irq_callback = int (*)(int irqline);

// The operations and facts of one CPU type; entry order is fixed.
struct cpu_interface {
    int cpu_num;                                 // equals the row's index
    void (*init)();
    void (*reset)(void *param);
    void (*exit)();
    int (*execute)(int cycles);
    void (*burn)(int cycles);                    // may be null
    unsigned (*get_context)(void *reg);          // null buffer: the state size
    void (*set_context)(void *reg);
    const void *(*get_cycle_table)(int which);   // may be null
    void (*set_cycle_table)(int which, void *new_table);  // may be null
    unsigned (*get_pc)();
    void (*set_pc)(unsigned val);
    unsigned (*get_sp)();
    void (*set_sp)(unsigned val);
    unsigned (*get_reg)(int regnum);
    void (*set_reg)(int regnum, unsigned val);
    void (*set_nmi_line)(int linestate);
    void (*set_irq_line)(int irqline, int linestate);
    void (*set_irq_callback)(irq_callback callback);
    void (*internal_interrupt)(int type);        // null in every row
    const char *(*cpu_info)(void *context, int regnum);
    unsigned (*cpu_dasm)(char *buffer, unsigned pc);
    unsigned num_irqs;
    int default_vector;
    int *icount;
    double overclock;
    int no_int, irq_int, nmi_int;
    int databus_width;
    data8_t (*memory_read)(offs_t offset);
    void (*memory_write)(offs_t offset, data8_t data);
    data8_t (*internal_read)(offs_t offset);     // null in every row
    void (*internal_write)(offs_t offset, data8_t data);  // null in every row
    offs_t pgm_memory_base;
    void (*set_op_base)(offs_t pc);
    int address_shift;
    unsigned address_bits;
    unsigned endianess;
    unsigned align_unit;
    unsigned max_inst_len;
};

// The table of all CPU types, indexed by type number.
extern const cpu_interface cpuintrf[];
inline constexpr int CPU_TYPE_COUNT = 4;

// Start-up of the machine's CPUs (after the ROMs load, before the maps).
int cpu_init();

// Services on the active CPU (CPU 0 when none is active).
int cpu_get_active();
void cpu_set_active(int cpunum);
int cpu_get_total();
unsigned cpu_get_pc();
offs_t cpu_get_pc_byte();
void cpu_set_pc(unsigned val);
unsigned cpu_get_sp();
void cpu_set_sp(unsigned val);
unsigned cpu_get_context(void *context);
void cpu_set_context(void *context);
const void *cpu_get_cycle_table(int which);
void cpu_set_cycle_table(int which, void *new_table);
unsigned cpu_get_reg(int regnum);
void cpu_set_reg(int regnum, unsigned val);
void cpu_set_op_base(unsigned val);
int cpu_get_icount();
int cpu_get_cycles_run();
int cpu_get_total_cycles();

// Properties of the active CPU.
unsigned activecpu_address_bits();
unsigned activecpu_address_mask();
int activecpu_address_shift();
unsigned activecpu_endianess();
unsigned activecpu_align_unit();
unsigned activecpu_max_inst_len();
const char *activecpu_name();
const char *activecpu_core_family();
const char *activecpu_core_version();
const char *activecpu_core_file();
const char *activecpu_core_credits();
const char *activecpu_reg_layout();
const char *activecpu_win_layout();
const char *activecpu_flags();
const char *activecpu_info(int regnum);
unsigned activecpu_dasm(char *buffer, unsigned pc);

// Properties of a CPU type (flag bits 8-15 ignored).
int cpu_type_address_shift(int cputype);
unsigned cpu_type_address_bits(int cputype);
unsigned cpu_type_address_mask(int cputype);
unsigned cpu_type_endianess(int cputype);
unsigned cpu_type_databus_width(int cputype);
unsigned cpu_type_align_unit(int cputype);
unsigned cpu_type_max_inst_len(int cputype);
const char *cpu_type_name(int cputype);
const char *cpu_type_core_family(int cputype);
const char *cpu_type_core_version(int cputype);
const char *cpu_type_core_file(int cputype);
const char *cpu_type_core_credits(int cputype);
const char *cpu_type_reg_layout(int cputype);
const char *cpu_type_win_layout(int cputype);

// Properties of CPU n of the running machine.
unsigned cpu_address_bits(int cpunum);
unsigned cpu_address_mask(int cpunum);
unsigned cpu_endianess(int cpunum);
unsigned cpu_databus_width(int cpunum);
unsigned cpu_align_unit(int cpunum);
unsigned cpu_max_inst_len(int cpunum);
const char *cpu_name(int cpunum);
const char *cpu_core_family(int cpunum);
const char *cpu_core_version(int cpunum);
const char *cpu_core_file(int cpunum);
const char *cpu_core_credits(int cpunum);
const char *cpu_reg_layout(int cpunum);
const char *cpu_win_layout(int cpunum);
void *cpu_get_context_buffer(int cpunum);
int cpu_get_save_context(int cpunum);

// Services on CPU n that switch to it when it is not active.
unsigned cpunum_get_reg(int cpunum, int regnum);
void cpunum_set_reg(int cpunum, int regnum, unsigned val);
unsigned cpunum_dasm(int cpunum, char *buffer, unsigned pc);
const char *cpunum_flags(int cpunum);
const char *cpunum_get_info(int cpunum, int regnum);
const char *cpunum_dump_state(int cpunum);
void cpu_dump_states();
