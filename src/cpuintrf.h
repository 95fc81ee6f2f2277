// The CPU interface table: one cpu_interface row per CPU type, the per-CPU
// run records, the switch from one CPU to another, and the services that act
// on the active CPU, a CPU type or CPU n. The CPU-interface module owns this
// header.
#pragma once
#include "driver.h"
#include "xobutype.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

struct timer_entry;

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
    int type;                                    // equals the row's index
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
    const char *(*info)(void *context, int regnum);   // null context: the live state
    unsigned (*dasm)(char *buffer, unsigned pc);
    unsigned num_irqs;
    int default_vector;
    int *icount;                                 // cycles left in the slice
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
    unsigned endianness;                         // CPU_IS_LE or CPU_IS_BE
    unsigned align_unit;
    unsigned max_inst_len;
};

// The table of all CPU types, indexed by type number. It is filled from the
// cores' rows before main runs; a test program may put a row of its own in
// place of one before cpu_init.
inline constexpr int CPU_TYPE_COUNT = CPU_COUNT;
extern cpu_interface cpuintrf[CPU_TYPE_COUNT];

// The run record of one CPU slot of the running machine.
struct cpu_run_record {
    const cpu_interface *intf = &cpuintrf[CPU_DUMMY];   // the row of the slot's type
    int iloops;                             // vblank interrupts left in the frame
    std::int64_t total_cycles;              // before the current slice, since reset (64 bits:
                                            // 2^31 cycles pass in 215 s at 10 MHz)
    int vblankint_countdown;                // -1 without vblank interrupts
    int vblankint_multiplier;
    timer_entry *vblankint_timer;           // reference timer of the CPU's vblank interrupts
    double vblankint_period;
    timer_entry *timedint_timer;
    double timedint_period;
    std::unique_ptr<unsigned char[]> context;   // the CPU's state while it is switched out
    int save_context;                       // 1: swap the state at every switch
};
extern cpu_run_record cpu_records[MAX_CPU];

// Interrupt-line state of every CPU slot and the watchdog counter, saved
// with the machine (module "cpu").
inline constexpr int MAX_IRQ_LINES = 8;
extern std::uint8_t interrupt_enable[MAX_CPU];
extern std::int32_t interrupt_vector[MAX_CPU];
extern std::uint8_t irq_line_state[MAX_CPU][MAX_IRQ_LINES];
extern std::int32_t irq_line_vector[MAX_CPU][MAX_IRQ_LINES];
extern std::int32_t watchdog_counter;       // -1 disarmed, else frames left

// The cycle budget of the current slice.
extern int cycles_running;

// Start-up of the machine's CPUs (after the ROMs load, before the maps):
// checks the table, counts the CPUs, sizes their state buffers and lets each
// core register its state. Returns 0.
int cpu_init();

// Ends the program with exit code 1 when a row's type is not its index.
void cpu_check_table(const cpu_interface *table, int count);

// Switches to CPU n for as long as the object lives (the memory system and,
// for CPUs that share a core, the CPU state), then back to the CPU that was
// active. Used by the timer callbacks, which run between slices.
class cpu_switch {
public:
    explicit cpu_switch(int cpunum);
    ~cpu_switch();
    cpu_switch(const cpu_switch &) = delete;
    cpu_switch &operator=(const cpu_switch &) = delete;

private:
    int cpunum_, previous_;
};

// Services on the active CPU (CPU 0 when none is active).
int cpu_get_active();
void cpu_set_active(int cpunum);         // -1: no CPU
int cpu_get_total();
void cpu_set_total(int count);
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
std::int64_t cpu_get_total_cycles();

// Properties of the active CPU.
unsigned activecpu_address_bits();
unsigned activecpu_address_mask();
int activecpu_address_shift();
unsigned activecpu_endianness();
unsigned activecpu_align_unit();
unsigned activecpu_max_inst_len();
const char *activecpu_name();
const char *activecpu_family();
const char *activecpu_version();
const char *activecpu_file();
const char *activecpu_credits();
const char *activecpu_reg_layout();
const char *activecpu_win_layout();
const char *activecpu_flags();
const char *activecpu_info(int regnum);
unsigned activecpu_dasm(char *buffer, unsigned pc);

// Properties of a CPU type (flag bits 8-15 ignored).
int cpu_type_address_shift(int cputype);
unsigned cpu_type_address_bits(int cputype);
unsigned cpu_type_address_mask(int cputype);
unsigned cpu_type_endianness(int cputype);
unsigned cpu_type_databus_width(int cputype);
unsigned cpu_type_align_unit(int cputype);
unsigned cpu_type_max_inst_len(int cputype);
const char *cpu_type_name(int cputype);
const char *cpu_type_family(int cputype);
const char *cpu_type_version(int cputype);
const char *cpu_type_file(int cputype);
const char *cpu_type_credits(int cputype);
const char *cpu_type_reg_layout(int cputype);
const char *cpu_type_win_layout(int cputype);

// Properties of CPU n of the running machine.
unsigned cpu_address_bits(int cpunum);
unsigned cpu_address_mask(int cpunum);
unsigned cpu_endianness(int cpunum);
unsigned cpu_databus_width(int cpunum);
unsigned cpu_align_unit(int cpunum);
unsigned cpu_max_inst_len(int cpunum);
const char *cpu_name(int cpunum);
const char *cpu_family(int cpunum);
const char *cpu_version(int cpunum);
const char *cpu_file(int cpunum);
const char *cpu_credits(int cpunum);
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

// One byte of CPU n's address space through its memory handlers, as the
// CPU itself would read or write it; when n is not the CPU being executed
// its memory tables are switched in for the access and out again. The read
// gives the low 8 bits; a CPU that does not exist reads 0 and takes nothing.
int cpu_memory_read_byte(int cpunum, offs_t address);
void cpu_memory_write_byte(int cpunum, offs_t address, int data);

// A core's save-state functions, one per CPU slot. The registry keeps a
// function for good under the tag it was first registered with, and tag
// n + 1 is always CPU slot n, so slot n's function serves whichever machine
// has the core there: it runs `Fn` when slot n's row has the core's
// `Execute`, and does nothing when the slot now holds another core.
namespace cpu_slot_detail {
template <int (*Execute)(int), void (*Fn)(), int N> void run_if_slot_runs_core()
{
    if (N < cpu_get_total() && cpu_records[N].intf->execute == Execute) Fn();
}
template <int (*Execute)(int), void (*Fn)(), int... N>
constexpr std::array<void (*)(), MAX_CPU> functions_of_slots(std::integer_sequence<int, N...>)
{
    return {&run_if_slot_runs_core<Execute, Fn, N>...};
}
}  // namespace cpu_slot_detail

// Registers slot n's function for `Fn` with `add` (the save-state pre-save or
// post-load list), n being the active CPU slot, once per slot: the function
// lists outlive every machine.
template <int (*Execute)(int), void (*Fn)()> void cpu_register_slot_function(void (*add)(void (*)()))
{
    static constexpr auto functions =
        cpu_slot_detail::functions_of_slots<Execute, Fn>(std::make_integer_sequence<int, MAX_CPU>());
    static bool registered[MAX_CPU];
    const int cpu = cpu_get_active();
    if (cpu < 0 || cpu >= MAX_CPU || registered[cpu]) return;
    add(functions[std::size_t(cpu)]);
    registered[cpu] = true;
}
