// Provisional 68020 row: the table's facts for the 68020 on a stand-in core.
// The second 68000-family core replaces this file with its own
// m68020_interface.
#include "cpu/m68000/m68020.h"
#include "cpu/provisional_core.h"
#include "memory.h"

namespace {
struct m68020_texts {
    static constexpr const char *name = "68020";
    static constexpr const char *family = "Motorola 68K";
    static constexpr const char *version = "0.0";
    static constexpr const char *file = "src/cpu/m68000/m68020";
    static constexpr const char *credits = "Provisional stand-in core";
};
} // namespace

constinit const cpu_interface m68020_interface = provisional_core<m68020_texts>::row({
    CPU_M68020, false, 8, -1, 0, -1, -1, 32,
    cpu_readmem_d32be_a32, cpu_writemem_d32be_a32, cpu_setopbase_d32_a32,
    32, CPU_IS_BE, 4, 10,
});
