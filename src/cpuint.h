// Interrupt lines of the emulated CPUs: every CPU has an NMI line and up to 8
// IRQ lines, each with a vector (the state lives in cpuintrf.h). Changes made
// while a CPU runs are posted as zero-delay timers, which end the running
// slice, so they take effect before any CPU runs further. Also the interrupt
// generators that machine drivers put in their CPU slots.
#pragma once
#include "cpuintrf.h"
#include "xobutype.h"

// Trigger fired whenever a line of CPU n is set to a non-zero state.
inline constexpr int TRIGGER_INT = -2000;

// Posted line changes. IRQ and NMI lines and caused interrupts are dropped
// for CPU numbers of 8 and above and for CPUs halted, held in reset or off
// for lack of sound (unless held); the others are dropped (and logged) for
// CPU numbers beyond the machine's CPUs.
void cpu_set_irq_line(int cpunum, int line, int state);
void cpu_set_nmi_line(int cpunum, int state);
void cpu_cause_interrupt(int cpunum, int type);
void cpu_clear_pending_interrupts(int cpunum);
void cpu_generate_internal_interrupt(int cpunum, int type);
void cpu_set_reset_line(int cpunum, int state);   // 3 pulses a reset
void cpu_set_halt_line(int cpunum, int state);

// The driver's acknowledge hook of a CPU: its result replaces the vector.
void cpu_set_irq_callback(int cpunum, irq_callback callback);

// Sets the vector of one IRQ line (below the CPU's num_irqs).
void cpu_irq_line_vector_w(int cpunum, int line, int vector);
// Memory write handlers: the vector of line offset & 7 of CPU n = data.
void cpu_0_irq_line_vector_w(offs_t offset, data8_t data);
void cpu_1_irq_line_vector_w(offs_t offset, data8_t data);
void cpu_2_irq_line_vector_w(offs_t offset, data8_t data);
void cpu_3_irq_line_vector_w(offs_t offset, data8_t data);
void cpu_4_irq_line_vector_w(offs_t offset, data8_t data);
void cpu_5_irq_line_vector_w(offs_t offset, data8_t data);
void cpu_6_irq_line_vector_w(offs_t offset, data8_t data);
void cpu_7_irq_line_vector_w(offs_t offset, data8_t data);

// Memory write handlers acting on the active CPU.
void interrupt_enable_w(offs_t offset, data8_t data);
void interrupt_vector_w(offs_t offset, data8_t data);

// Interrupt generators for a CPU slot's vblank and timed routines (called
// with their CPU active).
int interrupt_gen_irq();
int interrupt_gen_nmi();
int interrupt_gen_level1();
int interrupt_gen_level2();
int interrupt_gen_level3();
int interrupt_gen_level4();
int interrupt_gen_level5();
int interrupt_gen_level6();
int interrupt_gen_level7();
int interrupt_gen_none();

// Turns an interrupt routine's result (or, without a routine, type) into
// line changes on CPU n: no_int nothing, nmi_int an NMI pulse, otherwise an
// IRQ held until the CPU acknowledges it.
void cpu_generate_interrupt(int cpunum, int (*routine)(), int type);

// The posted-line callbacks (parameters packed as the posting services do).
void cpu_manualirqcallback(int param);
void cpu_manualnmicallback(int param);

// Machine reset: every slot's irq enable 1, irq vector 0xff, no hook.
void cpu_reset_interrupt_state();
// Resets CPU n with its slot's parameter and installs its acknowledge callback.
void cpu_reset_with_acknowledge(int cpunum);
// True when postings to CPU n are refused (halted, in reset, off for sound).
bool cpu_refuses_interrupts(int cpunum);
