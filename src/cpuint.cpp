/*
 * Posts changes to the interrupt, reset and halt lines as zero-delay timers, whose callbacks then
 * act on the target CPU. Each posting packs the CPU number and the new state into the timer's one
 * integer, and the callback takes them apart again. For an IRQ, the callback records the state,
 * drives the core's line and fires the CPU's trigger; when the core accepts it, the acknowledge
 * callback supplies the vector and drops a held line. The generators read the active CPU's enable
 * and vector entries, and cpu_generate_interrupt turns their result into a line change at once,
 * without a further timer.
 */
#include "cpuint.h"

#include "osd_log.h"
#include "timer.h"
#include "xobu.h"

namespace {

// The driver's acknowledge hooks.
irq_callback drv_irq_callbacks[MAX_CPU];

const cpu_interface &intf_of(int cpunum) { return *cpu_records[cpunum].intf; }

// Packed timer parameters: IRQ lines keep the line in bits 0-2, the CPU in
// bits 3-5 and the state from bit 6; the others the CPU in bits 0-2 and the
// state or type from bit 3.
int pack_irq(int cpunum, int line, int state) { return state * 64 + cpunum * 8 + (line & 7); }
// CPU 2 with value 3 packs to 26, and 26 & 7 gives 2 back, 26 >> 3 gives 3. Negative values
// survive too, since the shift keeps the sign: -1000 for CPU 2 is -7998, which unpacks to 2 and
// -1000.
int pack(int cpunum, int value) { return value * 8 + cpunum; }
int cpu_of(int param) { return param & 7; }
int value_of(int param) { return param >> 3; }

// The range is tested first, so the timer module is not asked about a CPU number that has no slot.
bool posting_allowed(int cpunum) { return cpunum >= 0 && cpunum < MAX_CPU && !cpu_refuses_interrupts(cpunum); }

// Postings whose CPU must exist on the machine.
bool machine_cpu_or_log(const char *what, int cpunum)
{
    if (cpunum >= 0 && cpunum < cpu_get_total())
        return true;
    log_printf("%s: no CPU #%d on this machine, dropped\n", what, cpunum);
    return false;
}

// The acknowledge callback of CPU n: a held line is cleared first, then the
// driver's hook, when there is one, gives the vector.
template <int N>
int irq_acknowledge(int line)
{
    line &= MAX_IRQ_LINES - 1;
    int vector = irq_line_vector[N][line];
    // Only a held line is dropped by its acknowledge; an asserted one stays up until a CLEAR_LINE
    // is posted. The core is called without a cpu_switch because it is the one asking, with its
    // state already loaded.
    if (irq_line_state[N][line] == HOLD_LINE) {
        intf_of(N).set_irq_line(line, CLEAR_LINE);
        irq_line_state[N][line] = CLEAR_LINE;
    }
    if (drv_irq_callbacks[N])
        vector = drv_irq_callbacks[N](line);
    return vector;
}

// A core passes only the line to its callback, so the CPU number has to be compiled into a
// separate function for each slot.
constexpr irq_callback acknowledge[MAX_CPU] = {
    irq_acknowledge<0>, irq_acknowledge<1>, irq_acknowledge<2>, irq_acknowledge<3>,
    irq_acknowledge<4>, irq_acknowledge<5>, irq_acknowledge<6>, irq_acknowledge<7>,
};

// Lowers the NMI line and the IRQ lines the core has. No trigger is fired, so a CPU waiting for an
// interrupt goes on waiting.
void clear_pending_callback(int param)
{
    int cpunum = cpu_of(param);
    cpu_switch to(cpunum);
    const cpu_interface &intf = intf_of(cpunum);
    intf.set_nmi_line(CLEAR_LINE);
    for (unsigned line = 0; line < intf.num_irqs; line++)
        intf.set_irq_line(line, CLEAR_LINE);
}

// The inner block ends the switch, and so saves the changed core state, before the trigger is
// fired. The trigger fires even when the core has no internal_interrupt function.
void internal_interrupt_callback(int param)
{
    int cpunum = cpu_of(param);
    {
        cpu_switch to(cpunum);
        if (intf_of(cpunum).internal_interrupt)
            intf_of(cpunum).internal_interrupt(value_of(param));
    }
    timer_trigger(TRIGGER_INT + cpunum);
}

void cause_interrupt_callback(int param) { cpu_generate_interrupt(cpu_of(param), nullptr, value_of(param)); }

// A pulse resets the CPU and lets it run on; an assert only suspends it, and the reset itself
// happens on release.
void reset_line_callback(int param)
{
    int cpunum = cpu_of(param);
    switch (value_of(param)) {
    case PULSE_LINE:
        cpu_reset_with_acknowledge(cpunum);
        break;
    case ASSERT_LINE:
        timer_suspend_cpu(cpunum, 1, SUSPEND_REASON_RESET);
        break;
    case CLEAR_LINE:
        // The suspension is tested before it is lifted: clearing a line that was not asserted must
        // not reset a running CPU.
        if (timer_is_cpu_suspended(cpunum, SUSPEND_REASON_RESET))
            cpu_reset_with_acknowledge(cpunum);
        timer_suspend_cpu(cpunum, 0, SUSPEND_REASON_RESET);
        break;
    default:
        break;
    }
}

// Halting keeps the registers, so a released CPU goes on where it stopped. States other than
// assert and clear do nothing.
void halt_line_callback(int param)
{
    int cpunum = cpu_of(param);
    int state = value_of(param);
    if (state == ASSERT_LINE)
        timer_suspend_cpu(cpunum, 1, SUSPEND_REASON_HALT);
    else if (state == CLEAR_LINE)
        timer_suspend_cpu(cpunum, 0, SUSPEND_REASON_HALT);
}

// Drives a line to a posted state through set: a held line is asserted (its
// acknowledge clears it), a pulse asserts and clears. False for an unknown state.
template <typename Set>
bool drive_line(int state, Set set)
{
    switch (state) {
    case CLEAR_LINE:
        set(CLEAR_LINE);
        return true;
    case ASSERT_LINE:
    case HOLD_LINE:
        set(ASSERT_LINE);
        return true;
    case PULSE_LINE:
        set(ASSERT_LINE);
        set(CLEAR_LINE);
        return true;
    default:
        return false;
    }
}

// A memory handler receives no CPU number, so each slot gets its own instance.
template <int N>
void line_vector_w(offs_t offset, data8_t data)
{
    cpu_irq_line_vector_w(N, offset & 7, data & 0xff);
}

int enabled_or(int value, int otherwise) { return interrupt_enable[cpu_get_active()] ? value : otherwise; }

} // namespace

bool cpu_refuses_interrupts(int cpunum)
{
    // Waits for a trigger or for time are not among these reasons, so a CPU spinning until an
    // interrupt still accepts the one that wakes it.
    return timer_is_cpu_suspended(cpunum, SUSPEND_REASON_HALT | SUSPEND_REASON_RESET | SUSPEND_REASON_DISABLE);
}

void cpu_set_irq_line(int cpunum, int line, int state)
{
    if (posting_allowed(cpunum))
        timer_set_oneshot(0, pack_irq(cpunum, line, state), cpu_manualirqcallback);
}

void cpu_set_nmi_line(int cpunum, int state)
{
    if (posting_allowed(cpunum))
        timer_set_oneshot(0, pack(cpunum, state), cpu_manualnmicallback);
}

void cpu_cause_interrupt(int cpunum, int type)
{
    // The test is made again in cpu_generate_interrupt when the timer fires, as the CPU may have
    // been halted in between.
    if (posting_allowed(cpunum))
        timer_set_oneshot(0, pack(cpunum, type), cause_interrupt_callback);
}

void cpu_clear_pending_interrupts(int cpunum)
{
    if (machine_cpu_or_log("cpu_clear_pending_interrupts", cpunum))
        timer_set_oneshot(0, pack(cpunum, 0), clear_pending_callback);
}

void cpu_generate_internal_interrupt(int cpunum, int type)
{
    if (machine_cpu_or_log("cpu_generate_internal_interrupt", cpunum))
        timer_set_oneshot(0, pack(cpunum, type), internal_interrupt_callback);
}

void cpu_set_reset_line(int cpunum, int state)
{
    // The refusal test is left out here: a CPU held in reset must still accept the posting that
    // releases it. The halt line follows the same rule.
    if (machine_cpu_or_log("cpu_set_reset_line", cpunum))
        timer_set_oneshot(0, pack(cpunum, state), reset_line_callback);
}

void cpu_set_halt_line(int cpunum, int state)
{
    if (machine_cpu_or_log("cpu_set_halt_line", cpunum))
        timer_set_oneshot(0, pack(cpunum, state), halt_line_callback);
}

void cpu_manualirqcallback(int param)
{
    int line = param & 7;
    int cpunum = (param >> 3) & 7;
    int state = param >> 6;
    {
        cpu_switch to(cpunum);
        const cpu_interface &intf = intf_of(cpunum);
        // The core sees a held line as a plain assert; this record is what tells the acknowledge
        // callback to clear it. It is written before the line is driven, so an acknowledge during
        // that call already finds it.
        irq_line_state[cpunum][line] = std::uint8_t(state);
        if (!drive_line(state, [&](int level) { intf.set_irq_line(line, level); }))
            log_printf("cpu_manualirqcallback cpu #%d, line %d, unknown state %d\n", cpunum, line, state);
    }
    if (state != CLEAR_LINE)
        timer_trigger(TRIGGER_INT + cpunum);
}

void cpu_manualnmicallback(int param)
{
    int cpunum = cpu_of(param);
    int state = value_of(param);
    {
        cpu_switch to(cpunum);
        const cpu_interface &intf = intf_of(cpunum);
        if (!drive_line(state, intf.set_nmi_line))
            log_printf("cpu_manualnmicallback cpu #%d unknown state %d\n", cpunum, state);
    }
    if (state != CLEAR_LINE)
        timer_trigger(TRIGGER_INT + cpunum);
}

void cpu_generate_interrupt(int cpunum, int (*routine)(), int type)
{
    if (!posting_allowed(cpunum))
        return;
    // The routine runs with its CPU active, because the generators look up the active CPU. The
    // switch ends with this block, before the line callbacks make their own.
    if (routine) {
        cpu_switch to(cpunum);
        type = routine();
    }
    const cpu_interface &intf = intf_of(cpunum);
    if (type == intf.no_int)
        return;
    if (type == intf.nmi_int) {
        cpu_manualnmicallback(pack(cpunum, PULSE_LINE));
        return;
    }
    // The 68000 family takes a level (autovectored); the others a vector on line 0.
    int line = 0, vector = type;
    if (intf.type == CPU_M68000 || intf.type == CPU_M68020) {
        line = type >= 1 && type <= 7 ? type : 0;
        vector = -1;
    }
    // The vector must be in place before the line is driven, since the core may ask for it as soon
    // as it sees the line.
    if (unsigned(line) < intf.num_irqs)
        irq_line_vector[cpunum][line] = vector;
    cpu_manualirqcallback(pack_irq(cpunum, line, HOLD_LINE));
}

void cpu_set_irq_callback(int cpunum, irq_callback callback)
{
    if (cpunum >= 0 && cpunum < MAX_CPU)
        drv_irq_callbacks[cpunum] = callback;
}

void cpu_irq_line_vector_w(int cpunum, int line, int vector)
{
    if (!machine_cpu_or_log("cpu_irq_line_vector_w", cpunum))
        return;
    line &= 7;
    if (unsigned(line) < intf_of(cpunum).num_irqs)
        irq_line_vector[cpunum][line] = vector;
}

void cpu_0_irq_line_vector_w(offs_t offset, data8_t data) { line_vector_w<0>(offset, data); }
void cpu_1_irq_line_vector_w(offs_t offset, data8_t data) { line_vector_w<1>(offset, data); }
void cpu_2_irq_line_vector_w(offs_t offset, data8_t data) { line_vector_w<2>(offset, data); }
void cpu_3_irq_line_vector_w(offs_t offset, data8_t data) { line_vector_w<3>(offset, data); }
void cpu_4_irq_line_vector_w(offs_t offset, data8_t data) { line_vector_w<4>(offset, data); }
void cpu_5_irq_line_vector_w(offs_t offset, data8_t data) { line_vector_w<5>(offset, data); }
void cpu_6_irq_line_vector_w(offs_t offset, data8_t data) { line_vector_w<6>(offset, data); }
void cpu_7_irq_line_vector_w(offs_t offset, data8_t data) { line_vector_w<7>(offset, data); }

void interrupt_enable_w(offs_t, data8_t data)
{
    int cpunum = cpu_get_active();
    interrupt_enable[cpunum] = data;
    // Switching off also withdraws interrupts already raised but not yet taken. The enable is
    // consulted by the generators, not by cpu_set_irq_line.
    if (data == 0)
        cpu_clear_pending_interrupts(cpunum);
}

void interrupt_vector_w(offs_t, data8_t data)
{
    int cpunum = cpu_get_active();
    // Writing the same vector again leaves pending interrupts alone; only a change clears them.
    if (interrupt_vector[cpunum] != (data & 0xff)) {
        interrupt_vector[cpunum] = data & 0xff;
        cpu_clear_pending_interrupts(cpunum);
    }
}

int interrupt_gen_irq()
{
    const cpu_interface &intf = intf_of(cpu_get_active());
    // An irq_int of -1000 marks a CPU whose interrupt value is the vector last written through
    // interrupt_vector_w.
    int irq = intf.irq_int == -1000 ? interrupt_vector[cpu_get_active()] : intf.irq_int;
    return enabled_or(irq, intf.no_int);
}

int interrupt_gen_nmi()
{
    const cpu_interface &intf = intf_of(cpu_get_active());
    return enabled_or(intf.nmi_int, intf.no_int);
}

int interrupt_gen_level1() { return enabled_or(1, 0); }
int interrupt_gen_level2() { return enabled_or(2, 0); }
int interrupt_gen_level3() { return enabled_or(3, 0); }
int interrupt_gen_level4() { return enabled_or(4, 0); }
int interrupt_gen_level5() { return enabled_or(5, 0); }
int interrupt_gen_level6() { return enabled_or(6, 0); }
int interrupt_gen_level7() { return enabled_or(7, 0); }
int interrupt_gen_none() { return intf_of(cpu_get_active()).no_int; }

void cpu_reset_interrupt_state()
{
    for (int i = 0; i < MAX_CPU; i++) {
        interrupt_enable[i] = 1;
        interrupt_vector[i] = 0xff;
        drv_irq_callbacks[i] = nullptr;
    }
}

void cpu_reset_with_acknowledge(int cpunum)
{
    cpu_switch to(cpunum);
    intf_of(cpunum).reset(Machine->drv->cpu[cpunum].reset_param);
    // Installed after the reset, so that a core which clears its callback while resetting does not
    // lose it.
    intf_of(cpunum).set_irq_callback(acknowledge[cpunum]);
}
