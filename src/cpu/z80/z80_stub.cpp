// Provisional Z80 row: the table's facts for the Z80 on a stand-in core. The
// Z80 interpreter replaces this file with its own z80_interface.
#include "cpu/provisional_core.h"
#include "cpu/z80/z80.h"
#include "memory.h"

namespace {
struct z80_texts {
    static constexpr const char *name = "Z80";
    static constexpr const char *family = "Zilog Z80";
    static constexpr const char *version = "0.0";
    static constexpr const char *file = "src/cpu/z80/z80";
    static constexpr const char *credits = "Provisional stand-in core";
};
} // namespace

constinit const cpu_interface z80_interface = provisional_core<z80_texts>::row({
    CPU_Z80, true, 1, 255, -1, -1000, -2, 8,
    cpu_readmem_d8_a16, cpu_writemem_d8_a16, cpu_setopbase_d8_a16,
    16, CPU_IS_LE, 1, 4,
});
