/*
 * Holds the table of CPU cores and the records of the machine's CPUs, and passes queries and
 * services on to the cores through function pointers. cpu_init builds the records and must run
 * first, since the other functions reach a core through a record's intf. activecpu says whose
 * state is being worked on; CPUs on the same core take turns in it, so the switch classes copy
 * their registers to and from context buffers and change the memory tables along with activecpu.
 * The same facts can be asked of the active CPU, of a CPU type or of a CPU number, and an invalid
 * type or number gets a harmless default instead of a lookup outside the tables.
 */
#include "cpuintrf.h"

#include "cpu/m68000/m68000.h"
#include "cpu/m68000/m68020.h"
#include "cpu/z80/z80.h"
#include "cpuexec.h"
#include "osd_log.h"
#include "memory.h"
#include "state.h"
#include "timer.h"
#include "xobu.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// The Dummy CPU: the row of type 0, which ends a machine's CPU list and so
// never runs.
int dummy_icount;

// These stubs let the dummy row be called like a real core, without null tests. dummy_execute
// reports the whole request as used, and a context size of 0 is what cpu_init rejects if such a
// row gets into the CPU list.
void dummy_init() {}
void dummy_reset(void *) {}
void dummy_exit() {}
int dummy_execute(int cycles) { return cycles; }
unsigned dummy_get_context(void *) { return 0; }
void dummy_set_context(void *) {}
unsigned dummy_get_pc() { return 0; }
void dummy_set_pc(unsigned) {}
unsigned dummy_get_sp() { return 0; }
void dummy_set_sp(unsigned) {}
unsigned dummy_get_reg(int) { return 0; }
void dummy_set_reg(int, unsigned) {}
void dummy_set_nmi_line(int) {}
void dummy_set_irq_line(int, int) {}
void dummy_set_irq_callback(irq_callback) {}

const char *dummy_info(void *context, int regnum)
{
    if (!context && regnum)
        return "";
    switch (regnum) {
    case CPU_INFO_NAME: return "Dummy";
    case CPU_INFO_FAMILY: return "no CPU";
    case CPU_INFO_VERSION: return "0.0";
    case CPU_INFO_FILE: return "src/cpuintrf";
    case CPU_INFO_CREDITS: return "The placeholder CPU of empty slots";
    default: return "";
    }
}

unsigned dummy_dasm(char *buffer, unsigned)
{
    // The buffer needs room for four characters, and the length of 1 lets a disassembly loop move
    // on.
    std::strcpy(buffer, "???");
    return 1;
}

// The values are positional and must follow the field order of cpu_interface. The type comes first
// and has to equal the row's index in cpuintrf.
constexpr cpu_interface dummy_interface = {
    CPU_DUMMY, dummy_init, dummy_reset, dummy_exit, dummy_execute, nullptr,
    dummy_get_context, dummy_set_context, nullptr, nullptr,
    dummy_get_pc, dummy_set_pc, dummy_get_sp, dummy_set_sp, dummy_get_reg, dummy_set_reg,
    dummy_set_nmi_line, dummy_set_irq_line, dummy_set_irq_callback, nullptr,
    dummy_info, dummy_dasm,
    1, 0, &dummy_icount, 1.0,
    0, -1, -1, 8,
    cpu_readmem_d8_a16, cpu_writemem_d8_a16, nullptr, nullptr,
    0, cpu_setopbase_d8_a16, 0, 16, CPU_IS_LE, 1, 1,
};

// The window layout for a CPU type beyond the table: five windows of x, y,
// width and height.
constexpr char default_win_layout[] = {
    0, 0, 80, 5,
    0, 5, 24, 17,
    25, 5, 55, 8,
    25, 14, 55, 8,
    0, 23, 80, 1,
};

int activecpu = -1;   // the CPU being worked on, -1 for none
int totalcpu;

// With no CPU active this gives 0, so active_intf falls back to the first CPU's core; code that
// must tell the two cases apart tests activecpu itself.
int cur() { return activecpu < 0 ? 0 : activecpu; }
const cpu_interface &active_intf() { return *cpu_records[cur()].intf; }
const cpu_interface &intf_of(int cpunum) { return *cpu_records[cpunum].intf; }

// Zero is handled apart because a shift by 32 is undefined. 16 bits give 0xffff and 32 bits the
// full mask; more than 32 is not allowed.
unsigned mask_of(unsigned bits) { return bits == 0 ? 0 : 0xffffffffu >> (32 - bits); }

// The row of a type number (flag bits ignored), or null beyond the table.
const cpu_interface *type_row(int cputype)
{
    unsigned t = unsigned(cputype) & ~unsigned(CPU_FLAGS_MASK);
    return t < unsigned(CPU_TYPE_COUNT) ? &cpuintrf[t] : nullptr;
}

bool valid_cpu(int cpunum) { return cpunum >= 0 && cpunum < totalcpu; }

// A CPU that has its core to itself keeps its registers there, so nothing is copied for it and its
// buffer is not brought up to date.
void save_state_of(int cpunum)
{
    cpu_run_record &rec = cpu_records[cpunum];
    if (rec.save_context)
        rec.intf->get_context(rec.context.get());
}

void load_state_of(int cpunum)
{
    cpu_run_record &rec = cpu_records[cpunum];
    if (rec.save_context)
        rec.intf->set_context(rec.context.get());
}

// The switch of the cpunum services, which may run while another CPU is
// executing: that CPU's state is put aside and brought back afterwards.
class cpunum_switch {
public:
    explicit cpunum_switch(int cpunum) : cpunum_(cpunum), previous_(activecpu)
    {
        // When the CPU asked for is already active, its current registers are in the core; loading
        // the buffer now would overwrite them with older ones.
        if (cpunum_ == previous_)
            return;
        // This must come before the load: if both CPUs run on the same core, loading the new state
        // destroys the old.
        if (previous_ >= 0)
            save_state_of(previous_);
        activecpu = cpunum_;
        // The memory tables change before the state is loaded, so a core that looks at memory
        // while taking its registers sees those of its own CPU.
        memory_set_context(cpunum_);
        load_state_of(cpunum_);
    }
    ~cpunum_switch()
    {
        if (cpunum_ == previous_)
            return;
        // Saving here is what makes a register changed by cpunum_set_reg last, as the next load
        // comes from this buffer.
        save_state_of(cpunum_);
        activecpu = previous_;
        // With no CPU active before, there is nothing to bring back, and the tables of cpunum_
        // stay selected.
        if (previous_ >= 0) {
            memory_set_context(previous_);
            load_state_of(previous_);
        }
    }
    // A copy would run the destructor's restore a second time, so copying is ruled out.
    cpunum_switch(const cpunum_switch &) = delete;
    cpunum_switch &operator=(const cpunum_switch &) = delete;

private:
    int cpunum_, previous_;
};

void append(std::string &out, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void append(std::string &out, const char *fmt, ...)
{
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    // Text beyond 255 characters is cut off, not overrun.
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    out += text;
}

// The register dump of the active CPU.
const char *dump_active_cpu()
{
    // The text lives in one static string, so the returned pointer holds only until the next dump.
    static std::string text;
    const cpu_interface &intf = active_intf();
    text.clear();
    append(text, "CPU #%d [%s]\n", cur(), intf.info(nullptr, CPU_INFO_NAME));

    const std::string layout = intf.info(nullptr, CPU_INFO_REG_LAYOUT);
    std::size_t width = 0;
    // The layout is a list of register numbers ended by a zero byte, with 255 as a line break.
    // Reading it as unsigned char matters: as a signed char, 255 would be -1 and the test would
    // miss it.
    for (unsigned char reg : layout) {
        if (reg == 255) {
            text += '\n';
            width = 0;
            continue;
        }
        const char *reg_text = intf.info(nullptr, reg);
        std::size_t len = std::strlen(reg_text);
        if (len == 0)
            continue;
        // The width counts the space after each entry. At width 70 an entry of 8 characters still
        // fits (79), while one of 9 reaches 80 and starts a new line.
        if (width + len + 1 >= 80) {
            text += '\n';
            width = 0;
        }
        text += reg_text;
        text += ' ';
        width += len + 1;
    }

    unsigned pc = intf.get_pc();
    // Starts as empty text, so the line can still be printed if the disassembler writes nothing.
    char instruction[256] = "";
    intf.dasm(instruction, pc);
    // The address gets one hex digit for each 4 bits, rounded up: 16 address bits give 19 / 4 = 4
    // digits, 24 bits give 6.
    append(text, "\n%0*X: ", int(intf.address_bits + 3) / 4, pc);
    text += instruction;
    text += "\n\n";
    return text.c_str();
}

} // namespace

// Indexed by CPU type, so the order of the rows must match the CPU_ constants; cpu_check_table
// stops the program if it does not.
cpu_interface cpuintrf[CPU_TYPE_COUNT] = {
    dummy_interface,
    z80_interface,
    m68000_interface,
    m68020_interface,
};

// Slots past the machine's last CPU are not left null: cpu_init gives them a row too.
cpu_run_record cpu_records[MAX_CPU];

// Interrupt state by CPU number, shared with the interrupt services. cpu_init registers these
// arrays for save states, so their element types are part of the saved form.
std::uint8_t interrupt_enable[MAX_CPU];
std::int32_t interrupt_vector[MAX_CPU];
std::uint8_t irq_line_state[MAX_CPU][MAX_IRQ_LINES];
std::int32_t irq_line_vector[MAX_CPU][MAX_IRQ_LINES];
std::int32_t watchdog_counter = -1;

// The cycles given to the slice now running; the part already used is this minus the core's
// icount.
int cycles_running;

void cpu_check_table(const cpu_interface *table, int count)
{
    for (int i = 0; i < count; i++) {
        // Types are used directly as indexes, so a misplaced row would silently run the wrong
        // core. The mismatch is reported and ends the program at once.
        if (table[i].type != i) {
            std::printf("CPU #%d [%s] wrong ID %d: check enum CPU_... in src/cpuintrf!\n", i,
                        table[i].info(nullptr, CPU_INFO_NAME), table[i].type);
            std::fflush(stdout);
            std::exit(1);
        }
    }
}

int cpu_init()
{
    cpu_check_table(cpuintrf, CPU_TYPE_COUNT);

    const machine_driver *drv = Machine->drv;
    totalcpu = 0;
    // The list ends at the first slot of type 0, whatever its flag bits, so a CPU placed after a
    // gap is not counted. The limit is tested first, to keep from reading past the last slot.
    while (totalcpu < MAX_CPU && (drv->cpu[totalcpu].cpu_type & ~CPU_FLAGS_MASK) != 0)
        totalcpu++;

    for (int i = 0; i < MAX_CPU; i++) {
        // Assigning a fresh record also frees the context buffer left by an earlier machine.
        cpu_records[i] = cpu_run_record{};
        const cpu_interface *row = type_row(drv->cpu[i].cpu_type);
        // A type beyond the table gets the dummy row as well. If it was counted as a CPU, its
        // context size of 0 then stops the start-up below.
        cpu_records[i].intf = row ? row : &cpuintrf[CPU_DUMMY];
    }

    // A second loop is needed because the search for shared cores compares each CPU with all the
    // others, whose intf must already be set.
    for (int i = 0; i < totalcpu; i++) {
        cpu_run_record &rec = cpu_records[i];
        // Made active during its own set-up, so that a core asking for the active CPU from init
        // gets the right number.
        activecpu = i;

        // Called with null, get_context copies nothing and only tells the size.
        unsigned size = rec.intf->get_context(nullptr);
        if (size == 0) {
            log_printf("CPU #%d claims to need no context buffer!\n", i);
            std::abort();
        }
        // The trailing parentheses zero the buffer, which the load before init relies on.
        rec.context.reset(new (std::nothrow) unsigned char[size]());
        if (!rec.context) {
            log_printf("CPU #%d failed to allocate context buffer (%d bytes)!\n", i, int(size));
            std::abort();
        }

        // CPUs that run on the same core share its state: swap it at switches.
        const std::string file = rec.intf->info(nullptr, CPU_INFO_FILE);
        // Cores are told apart by their file text. With two Z80s and a 68000, both Z80s get
        // save_context 1 and the 68000 keeps 0, which spares it the copying.
        for (int j = 0; j < totalcpu; j++)
            if (j != i && file == cpu_records[j].intf->info(nullptr, CPU_INFO_FILE))
                rec.save_context = 1;

        for (int line = 0; line < MAX_IRQ_LINES; line++) {
            irq_line_state[i][line] = CLEAR_LINE;
            irq_line_vector[i][line] = rec.intf->default_vector;
        }

        // Loading the zeroed buffer first keeps the second CPU on a shared core from starting with
        // the first one's registers. The save after init then keeps what init has set.
        load_state_of(i);
        // Tags from 1 up keep the state each core registers apart from its neighbours'; tag 0 is
        // left for the entries of the whole machine.
        state_set_tag(i + 1);
        rec.intf->init();
        save_state_of(i);
    }
    activecpu = -1;

    state_set_tag(0);
    // Only the machine's own CPUs are registered. The two-dimensional arrays are stored CPU after
    // CPU, so with 2 CPUs the first 2 * MAX_IRQ_LINES entries are exactly theirs.
    state_register_u8("cpu", 0, "irq enable", interrupt_enable, totalcpu);
    state_register_i32("cpu", 0, "irq vector", interrupt_vector, totalcpu);
    state_register_u8("cpu", 0, "irqline state", &irq_line_state[0][0], totalcpu * MAX_IRQ_LINES);
    state_register_i32("cpu", 0, "irqline vector", &irq_line_vector[0][0], totalcpu * MAX_IRQ_LINES);
    state_register_i32("cpu", 0, "watchdog count", &watchdog_counter, 1);

    timer_init();
    cpu_forget_frame_timers();
    return 0;
}

// Unlike cpunum_switch, this does not save the CPU it replaces: if the two share a core, the state
// of the previous one must already be in its buffer.
cpu_switch::cpu_switch(int cpunum) : cpunum_(cpunum), previous_(activecpu)
{
    activecpu = cpunum_;
    memory_set_context(cpunum_);
    load_state_of(cpunum_);
}

cpu_switch::~cpu_switch()
{
    // Line changes made during the switch are part of the core's state and would be lost without
    // this save. The previous CPU gets back its number and memory tables, but its registers are
    // not reloaded.
    save_state_of(cpunum_);
    activecpu = previous_;
    if (previous_ >= 0)
        memory_set_context(previous_);
}

// ---------------------------------------------------------------------------
// The active CPU.

int cpu_get_active() { return cur(); }
// Changes the number alone; the memory tables and the core's registers stay as they are.
void cpu_set_active(int cpunum) { activecpu = cpunum; }
int cpu_get_total() { return totalcpu; }
void cpu_set_total(int count) { totalcpu = count; }

unsigned cpu_get_pc() { return active_intf().get_pc(); }

offs_t cpu_get_pc_byte()
{
    const cpu_interface &intf = active_intf();
    offs_t pc = intf.get_pc();
    // Turns the program counter into a byte address. A positive shift divides, so with 3 the value
    // 0x80 becomes 0x10; a negative one multiplies, so with -1 the value 0x100 becomes 0x200.
    pc = intf.address_shift >= 0 ? pc >> intf.address_shift : pc << -intf.address_shift;
    return pc + intf.pgm_memory_base;
}

void cpu_set_pc(unsigned val) { active_intf().set_pc(val); }
unsigned cpu_get_sp() { return active_intf().get_sp(); }
void cpu_set_sp(unsigned val) { active_intf().set_sp(val); }
unsigned cpu_get_context(void *context) { return active_intf().get_context(context); }
void cpu_set_context(void *context) { active_intf().set_context(context); }

const void *cpu_get_cycle_table(int which)
{
    const cpu_interface &intf = active_intf();
    // Cycle tables are optional: a core without them gives null here, and setting one is ignored.
    return intf.get_cycle_table ? intf.get_cycle_table(which) : nullptr;
}

void cpu_set_cycle_table(int which, void *new_table)
{
    const cpu_interface &intf = active_intf();
    if (intf.set_cycle_table)
        intf.set_cycle_table(which, new_table);
}

unsigned cpu_get_reg(int regnum) { return active_intf().get_reg(regnum); }
void cpu_set_reg(int regnum, unsigned val) { active_intf().set_reg(regnum, val); }
void cpu_set_op_base(unsigned val) { active_intf().set_op_base(val); }

int cpu_get_icount() { return *active_intf().icount; }
// With 1000 cycles given and 300 left in icount, 700 have run.
int cpu_get_cycles_run() { return cycles_running - cpu_get_icount(); }
// The record's total does not yet include the running slice, so its used part is added for an
// exact count.
std::int64_t cpu_get_total_cycles() { return cpu_records[cur()].total_cycles + cpu_get_cycles_run(); }

// Facts of the active CPU: 0 or the empty text when no CPU is active.
unsigned activecpu_address_bits() { return activecpu < 0 ? 0 : active_intf().address_bits; }
unsigned activecpu_address_mask() { return mask_of(activecpu_address_bits()); }
int activecpu_address_shift() { return activecpu < 0 ? 0 : active_intf().address_shift; }
unsigned activecpu_endianness() { return activecpu < 0 ? 0 : active_intf().endianness; }
unsigned activecpu_align_unit() { return activecpu < 0 ? 0 : active_intf().align_unit; }
unsigned activecpu_max_inst_len() { return activecpu < 0 ? 0 : active_intf().max_inst_len; }

const char *activecpu_info(int regnum) { return activecpu < 0 ? "" : active_intf().info(nullptr, regnum); }
const char *activecpu_name() { return activecpu_info(CPU_INFO_NAME); }
const char *activecpu_family() { return activecpu_info(CPU_INFO_FAMILY); }
const char *activecpu_version() { return activecpu_info(CPU_INFO_VERSION); }
const char *activecpu_file() { return activecpu_info(CPU_INFO_FILE); }
const char *activecpu_credits() { return activecpu_info(CPU_INFO_CREDITS); }
const char *activecpu_reg_layout() { return activecpu_info(CPU_INFO_REG_LAYOUT); }
const char *activecpu_win_layout() { return activecpu_info(CPU_INFO_WIN_LAYOUT); }
const char *activecpu_flags() { return activecpu_info(CPU_INFO_FLAGS); }

unsigned activecpu_dasm(char *buffer, unsigned pc)
{
    // The buffer is made an empty text even without a CPU, so the caller can print it either way.
    if (activecpu < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return active_intf().dasm(buffer, pc);
}

// ---------------------------------------------------------------------------
// CPU types: 0 or the empty text beyond the table.

// A fact of a row, or 0 for no row.
template <typename T>
static T fact_of(const cpu_interface *row, T cpu_interface::*field)
{
    // T() is zero for the number fields, so one template serves the queries by type and by CPU
    // number.
    return row ? row->*field : T();
}

int cpu_type_address_shift(int cputype) { return fact_of(type_row(cputype), &cpu_interface::address_shift); }
unsigned cpu_type_address_bits(int cputype) { return fact_of(type_row(cputype), &cpu_interface::address_bits); }
unsigned cpu_type_address_mask(int cputype) { return mask_of(cpu_type_address_bits(cputype)); }
unsigned cpu_type_endianness(int cputype) { return fact_of(type_row(cputype), &cpu_interface::endianness); }
unsigned cpu_type_databus_width(int cputype) { return fact_of(type_row(cputype), &cpu_interface::databus_width); }
unsigned cpu_type_align_unit(int cputype) { return fact_of(type_row(cputype), &cpu_interface::align_unit); }
unsigned cpu_type_max_inst_len(int cputype) { return fact_of(type_row(cputype), &cpu_interface::max_inst_len); }

// The text of a query, or for no row the empty text or the default layout.
static const char *info_of(const cpu_interface *row, int query)
{
    if (row)
        return row->info(nullptr, query);
    // The default layout begins with a zero byte, so it has to be read as 20 numbers and not as
    // text.
    return query == CPU_INFO_WIN_LAYOUT ? default_win_layout : "";
}

static const char *type_info(int cputype, int query) { return info_of(type_row(cputype), query); }

const char *cpu_type_name(int cputype) { return type_info(cputype, CPU_INFO_NAME); }
const char *cpu_type_family(int cputype) { return type_info(cputype, CPU_INFO_FAMILY); }
const char *cpu_type_version(int cputype) { return type_info(cputype, CPU_INFO_VERSION); }
const char *cpu_type_file(int cputype) { return type_info(cputype, CPU_INFO_FILE); }
const char *cpu_type_credits(int cputype) { return type_info(cputype, CPU_INFO_CREDITS); }
const char *cpu_type_reg_layout(int cputype) { return type_info(cputype, CPU_INFO_REG_LAYOUT); }
const char *cpu_type_win_layout(int cputype) { return type_info(cputype, CPU_INFO_WIN_LAYOUT); }

// ---------------------------------------------------------------------------
// CPU n of the machine: 0 or the empty text beyond the machine's CPUs.

static const cpu_interface *cpu_row(int cpunum) { return valid_cpu(cpunum) ? &intf_of(cpunum) : nullptr; }

unsigned cpu_address_bits(int cpunum) { return fact_of(cpu_row(cpunum), &cpu_interface::address_bits); }
unsigned cpu_address_mask(int cpunum) { return mask_of(cpu_address_bits(cpunum)); }
unsigned cpu_endianness(int cpunum) { return fact_of(cpu_row(cpunum), &cpu_interface::endianness); }
unsigned cpu_databus_width(int cpunum) { return fact_of(cpu_row(cpunum), &cpu_interface::databus_width); }
unsigned cpu_align_unit(int cpunum) { return fact_of(cpu_row(cpunum), &cpu_interface::align_unit); }
unsigned cpu_max_inst_len(int cpunum) { return fact_of(cpu_row(cpunum), &cpu_interface::max_inst_len); }

// Descriptive texts need no registers, so unlike cpunum_get_info this asks the core without
// switching to the CPU.
static const char *cpu_info_text(int cpunum, int query) { return info_of(cpu_row(cpunum), query); }

const char *cpu_name(int cpunum) { return cpu_info_text(cpunum, CPU_INFO_NAME); }
const char *cpu_family(int cpunum) { return cpu_info_text(cpunum, CPU_INFO_FAMILY); }
const char *cpu_version(int cpunum) { return cpu_info_text(cpunum, CPU_INFO_VERSION); }
const char *cpu_file(int cpunum) { return cpu_info_text(cpunum, CPU_INFO_FILE); }
const char *cpu_credits(int cpunum) { return cpu_info_text(cpunum, CPU_INFO_CREDITS); }
const char *cpu_reg_layout(int cpunum) { return cpu_info_text(cpunum, CPU_INFO_REG_LAYOUT); }
const char *cpu_win_layout(int cpunum) { return cpu_info_text(cpunum, CPU_INFO_WIN_LAYOUT); }

// Current only as of the last save: an executing CPU's newest registers are still in its core.
void *cpu_get_context_buffer(int cpunum) { return valid_cpu(cpunum) ? cpu_records[cpunum].context.get() : nullptr; }
int cpu_get_save_context(int cpunum) { return valid_cpu(cpunum) ? cpu_records[cpunum].save_context : 0; }

// ---------------------------------------------------------------------------
// Services on CPU n.

unsigned cpunum_get_reg(int cpunum, int regnum)
{
    if (!valid_cpu(cpunum))
        return 0;
    cpunum_switch to(cpunum);
    // The result is fetched before the switch's destructor brings the previous CPU back.
    return intf_of(cpunum).get_reg(regnum);
}

void cpunum_set_reg(int cpunum, int regnum, unsigned val)
{
    if (!valid_cpu(cpunum))
        return;
    cpunum_switch to(cpunum);
    intf_of(cpunum).set_reg(regnum, val);
}

unsigned cpunum_dasm(int cpunum, char *buffer, unsigned pc)
{
    if (!valid_cpu(cpunum)) {
        buffer[0] = '\0';
        return 0;
    }
    cpunum_switch to(cpunum);
    return intf_of(cpunum).dasm(buffer, pc);
}

const char *cpunum_get_info(int cpunum, int regnum)
{
    if (!valid_cpu(cpunum))
        return "";
    // The query may name a register, whose value is right only while this CPU's state is in the
    // core.
    cpunum_switch to(cpunum);
    return intf_of(cpunum).info(nullptr, regnum);
}

const char *cpunum_flags(int cpunum) { return cpunum_get_info(cpunum, CPU_INFO_FLAGS); }

const char *cpunum_dump_state(int cpunum)
{
    // A static copy, good until the next call; a caller that wants two dumps must use or copy the
    // first before asking for the second.
    static std::string copy;
    if (!valid_cpu(cpunum))
        return "";
    cpunum_switch to(cpunum);
    copy = dump_active_cpu();
    return copy.c_str();
}

void cpu_dump_states()
{
    for (int i = 0; i < totalcpu; i++)
        std::printf("%s\n", cpunum_dump_state(i));
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// One byte of CPU n's address space.

namespace {

// CPU n's memory tables made the active ones while the object lives, when n
// is not the CPU being executed; afterwards that CPU's tables are back. The
// CPU states are left alone: only the memory handlers are asked.
class memory_context_switch {
public:
    // Compared with activecpu itself and not cur(), so that with no CPU active even CPU 0 gets its
    // tables selected.
    explicit memory_context_switch(int cpunum) : switched_(cpunum != activecpu)
    {
        if (switched_)
            memory_set_context(cpunum);
    }
    ~memory_context_switch()
    {
        if (switched_ && activecpu >= 0)
            memory_set_context(activecpu);
    }
    memory_context_switch(const memory_context_switch &) = delete;
    memory_context_switch &operator=(const memory_context_switch &) = delete;

private:
    bool switched_;
};

} // namespace

int cpu_memory_read_byte(int cpunum, offs_t address)
{
    // A core may have no read handler, and then the byte reads as 0, as it does for an invalid CPU
    // number.
    if (!valid_cpu(cpunum) || !intf_of(cpunum).memory_read)
        return 0;
    memory_context_switch to(cpunum);
    // The handler's result is cut to its low 8 bits.
    return intf_of(cpunum).memory_read(address) & 0xff;
}

void cpu_memory_write_byte(int cpunum, offs_t address, int data)
{
    if (!valid_cpu(cpunum) || !intf_of(cpunum).memory_write)
        return;
    memory_context_switch to(cpunum);
    // Only the low byte is written: 0x1ff is stored as 0xff.
    intf_of(cpunum).memory_write(address, data8_t(data));
}
