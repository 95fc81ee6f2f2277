// Provisional 68000 row: the table's facts for the 68000 on a stand-in core.
// The 68000 interpreter replaces this file with its own m68000_interface.
#include "cpu/m68000/m68000.h"
#include "cpu/provisional_core.h"
#include "memory.h"

namespace {
struct m68000_texts {
    static constexpr const char *name = "68000";
    static constexpr const char *family = "Motorola 68K";
    static constexpr const char *version = "0.16";
    static constexpr const char *file = "src/cpu/m68000/asmintf";
    static constexpr const char *credits = "Provisional stand-in core";
};
} // namespace

constinit const cpu_interface m68000_interface = provisional_core<m68000_texts>::row({
    CPU_M68000, false, 8, -1, 0, -1, -1, 16,
    cpu_readmem_d16be_a24, cpu_writemem_d16be_a24, cpu_setopbase_d16_a24,
    24, CPU_IS_BE, 2, 10,
});
