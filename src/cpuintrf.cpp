// Provisional CPU-type facts for the ROM loader: the data-bus width and byte
// order of each CPU type. The CPU interface module replaces this file.
#include "cpuintrf.h"

#include "driver.h"

namespace {
struct type_facts {
    unsigned databus_width, endianess;
};
constexpr type_facts facts[CPU_COUNT] = {{8, CPU_IS_LE}, {8, CPU_IS_LE}, {16, CPU_IS_BE}, {32, CPU_IS_BE}};
} // namespace

unsigned cpu_type_databus_width(int cputype)
{
    cputype &= ~CPU_FLAGS_MASK;
    return cputype >= 0 && cputype < CPU_COUNT ? facts[cputype].databus_width : 0;
}

unsigned cpu_type_endianess(int cputype)
{
    cputype &= ~CPU_FLAGS_MASK;
    return cputype >= 0 && cputype < CPU_COUNT ? facts[cputype].endianess : 0;
}
