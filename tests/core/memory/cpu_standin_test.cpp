// Definitions of the stand-ins declared in cpu_standin.h (no tests here).
#include "core/memory/cpu_standin.h"

#include "cpuintrf.h"
#include "driver.h"
#include "memory.h"
#include "xobu.h"

int standin_active_cpu = 0;
unsigned standin_pc = 0;

// Members not assigned here stay zero or null through the value initialisation.
static cpu_interface row(int num, int width, data8_t (*read)(offs_t), void (*write)(offs_t, data8_t),
                         void (*set_op_base)(offs_t), unsigned bits)
{
    cpu_interface r{};
    r.cpu_num = num;
    r.databus_width = width;
    r.memory_read = read;
    r.memory_write = write;
    r.set_op_base = set_op_base;
    r.address_bits = bits;
    return r;
}

// Rows are looked up by CPU type, so each row's position must equal its number.
const cpu_interface cpuintrf[CPU_TYPE_COUNT] = {
    row(0, 8, cpu_readmem_d8_a16, cpu_writemem_d8_a16, cpu_setopbase_d8_a16, 16),
    row(1, 8, cpu_readmem_d8_a16, cpu_writemem_d8_a16, cpu_setopbase_d8_a16, 16),
    row(2, 16, cpu_readmem_d16be_a24, cpu_writemem_d16be_a24, cpu_setopbase_d16_a24, 24),
    row(3, 32, cpu_readmem_d32be_a32, cpu_writemem_d32be_a32, cpu_setopbase_d32_a32, 32),
};

// Drivers may or flag bits into the type; they have to go before it can index cpuintrf.
static int type_of(int cpunum) { return Machine->drv->cpu[cpunum].cpu_type & ~CPU_FLAGS_MASK; }

int cpu_get_total()
{
    // Type 0 ends the list, so a CPU placed after an empty slot is not counted.
    int n = 0;
    while (n < MAX_CPU && type_of(n) != 0)
        n++;
    return n;
}
int cpu_get_active() { return standin_active_cpu; }
unsigned cpu_get_pc() { return standin_pc; }
offs_t cpu_get_pc_byte() { return standin_pc; }
// The active CPU's type must have a row in cpuintrf.
void cpu_set_op_base(unsigned val) { cpuintrf[type_of(standin_active_cpu)].set_op_base(val); }
unsigned cpu_databus_width(int cpunum)
{
    const int type = type_of(cpunum);
    // A type past the table yields width 0 instead of a read beyond its end.
    return type < CPU_TYPE_COUNT ? unsigned(cpuintrf[type].databus_width) : 0;
}
