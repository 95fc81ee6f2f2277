// Memory and port maps of the emulated CPUs: the map records a machine
// driver's CPU slots name. The memory system that walks them owns this header.
#pragma once
#include "xobutype.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

// Handler function types by data width. Offsets are relative to the start of
// the handler's range, in bus-width units; mem_mask has a bit set for every
// data bit the access leaves untouched (0 for a full-width access).
using read8_handler = data8_t (*)(offs_t offset);
using write8_handler = void (*)(offs_t offset, data8_t data);
using read16_handler = data16_t (*)(offs_t offset, data16_t mem_mask);
using write16_handler = void (*)(offs_t offset, data16_t data, data16_t mem_mask);
using read32_handler = data32_t (*)(offs_t offset, data32_t mem_mask);
using write32_handler = void (*)(offs_t offset, data32_t data, data32_t mem_mask);

// Static handler codes: values below 32 that a map may give as handler.
enum : std::uint32_t {
    STATIC_INVALID = 0,   // 0, 29 and 30 have no behaviour of their own
    mem_bank1 = 1, mem_bank2, mem_bank3, mem_bank4, mem_bank5, mem_bank6, mem_bank7, mem_bank8,
    mem_bank9, mem_bank10, mem_bank11, mem_bank12, mem_bank13, mem_bank14, mem_bank15, mem_bank16,
    mem_bank17, mem_bank18, mem_bank19, mem_bank20, mem_bank21, mem_bank22, mem_bank23, mem_bank24,
    mem_ram = 25,         // the active CPU's region memory
    mem_rom = 26,         // reads as RAM; writes are logged and dropped
    mem_ramrom = 27,      // reads as RAM; writes reach RAM and the opcode copy
    mem_nop = 28,         // reads 0; writes are ignored
    mem_unmapped = 31,    // what no map covers; logged
    STATIC_COUNT = 32
};

// A read handler: a static code or a function of one data width.
struct read_handler {
    enum kind_t : std::uint8_t { code_k, r8_k, r16_k, r32_k } kind;
    union {
        std::uint32_t code;
        read8_handler r8;
        read16_handler r16;
        read32_handler r32;
    };
    constexpr read_handler(std::uint32_t c = STATIC_INVALID) : kind(code_k), code(c) {}
    constexpr read_handler(read8_handler f) : kind(r8_k), r8(f) {}
    constexpr read_handler(read16_handler f) : kind(r16_k), r16(f) {}
    constexpr read_handler(read32_handler f) : kind(r32_k), r32(f) {}
    constexpr bool is_static() const { return kind == code_k; }
};

// A write handler: a static code or a function of one data width.
struct write_handler {
    enum kind_t : std::uint8_t { code_k, w8_k, w16_k, w32_k } kind;
    union {
        std::uint32_t code;
        write8_handler w8;
        write16_handler w16;
        write32_handler w32;
    };
    constexpr write_handler(std::uint32_t c = STATIC_INVALID) : kind(code_k), code(c) {}
    constexpr write_handler(write8_handler f) : kind(w8_k), w8(f) {}
    constexpr write_handler(write16_handler f) : kind(w16_k), w16(f) {}
    constexpr write_handler(write32_handler f) : kind(w32_k), w32(f) {}
    constexpr bool is_static() const { return kind == code_k; }
};

// Marker flags (the end word of a map_marker entry).
enum : std::uint32_t {
    MEMPORT_MARKER = 0xffffffffu,
    MEMPORT_DIRECTION_READ = 0x40000000u,
    MEMPORT_DIRECTION_WRITE = 0x80000000u,
    MEMPORT_DIRECTION_MASK = 0xc0000000u,
    MEMPORT_TYPE_MEM = 0x10000000u,
    MEMPORT_TYPE_IO = 0x20000000u,
    MEMPORT_TYPE_MASK = 0x30000000u,
    MEMPORT_ABITS_MASK = 0x08000000u,
    MEMPORT_ABITS_VAL_MASK = 0x0000001fu,
    MEMPORT_WIDTH_8 = 0x00000001u,
    MEMPORT_WIDTH_16 = 0x00000002u,
    MEMPORT_WIDTH_32 = 0x00000003u,
    MEMPORT_WIDTH_MASK = 0x00000003u
};

// One range of a read map (memory or port): start, inclusive end, handler.
// An entry whose start is MEMPORT_MARKER and whose end is neither 0 nor
// 0xffffffff is a map_marker carrying flags; flags 0 ends the map.
struct mem_read_entry {
    offs_t start, end;
    read_handler handler;
};

// One range of a write map: start, inclusive end, handler, where to store the
// host memory behind start (a pointer variable of any pixel type) and where
// to store the range's size.
struct mem_write_entry {
    offs_t start, end;
    write_handler handler;
    void *base = nullptr;    // address of a host-pointer variable, or null
    int *size = nullptr;     // receives end - start + 1, or null

    constexpr mem_write_entry(offs_t s, offs_t e, write_handler h = write_handler())
        : start(s), end(e), handler(h) {}
    template <typename T>
    mem_write_entry(offs_t s, offs_t e, write_handler h, T **b, int *sz = nullptr)
        : start(s), end(e), handler(h), base(static_cast<void *>(b)), size(sz) {}
    constexpr mem_write_entry(offs_t s, offs_t e, write_handler h, std::nullptr_t, int *sz)
        : start(s), end(e), handler(h), size(sz) {}
};

using port_read_entry = mem_read_entry;
using port_write_entry = mem_write_entry;

// Builders of map markers.
constexpr mem_read_entry map_marker_read(std::uint32_t kind, std::uint32_t width)
{
    return {MEMPORT_MARKER, MEMPORT_DIRECTION_READ | kind | width, read_handler()};
}
constexpr mem_write_entry map_marker_write(std::uint32_t kind, std::uint32_t width)
{
    return {MEMPORT_MARKER, MEMPORT_DIRECTION_WRITE | kind | width};
}
inline constexpr mem_read_entry MEMORY_READ_START8 = map_marker_read(MEMPORT_TYPE_MEM, MEMPORT_WIDTH_8);
inline constexpr mem_read_entry MEMORY_READ_START16 = map_marker_read(MEMPORT_TYPE_MEM, MEMPORT_WIDTH_16);
inline constexpr mem_read_entry MEMORY_READ_START32 = map_marker_read(MEMPORT_TYPE_MEM, MEMPORT_WIDTH_32);
inline constexpr mem_write_entry MEMORY_WRITE_START8 = map_marker_write(MEMPORT_TYPE_MEM, MEMPORT_WIDTH_8);
inline constexpr mem_write_entry MEMORY_WRITE_START16 = map_marker_write(MEMPORT_TYPE_MEM, MEMPORT_WIDTH_16);
inline constexpr mem_write_entry MEMORY_WRITE_START32 = map_marker_write(MEMPORT_TYPE_MEM, MEMPORT_WIDTH_32);
inline constexpr mem_read_entry PORT_READ_START8 = map_marker_read(MEMPORT_TYPE_IO, MEMPORT_WIDTH_8);
inline constexpr mem_write_entry PORT_WRITE_START8 = map_marker_write(MEMPORT_TYPE_IO, MEMPORT_WIDTH_8);
inline constexpr mem_read_entry PORT_READ_START16 = map_marker_read(MEMPORT_TYPE_IO, MEMPORT_WIDTH_16);
inline constexpr mem_write_entry PORT_WRITE_START16 = map_marker_write(MEMPORT_TYPE_IO, MEMPORT_WIDTH_16);
inline constexpr mem_read_entry PORT_READ_START32 = map_marker_read(MEMPORT_TYPE_IO, MEMPORT_WIDTH_32);
inline constexpr mem_write_entry PORT_WRITE_START32 = map_marker_write(MEMPORT_TYPE_IO, MEMPORT_WIDTH_32);
inline constexpr mem_read_entry MEMORY_READ_END = {MEMPORT_MARKER, 0, read_handler()};
inline constexpr mem_write_entry MEMORY_WRITE_END = {MEMPORT_MARKER, 0};

// A marker that narrows its space to the given number of address bits
// (0 keeps all 32).
constexpr mem_read_entry MEMPORT_SET_BITS_READ(std::uint32_t bits)
{
    return {MEMPORT_MARKER, MEMPORT_ABITS_MASK | (bits & MEMPORT_ABITS_VAL_MASK), read_handler()};
}
constexpr mem_write_entry MEMPORT_SET_BITS_WRITE(std::uint32_t bits)
{
    return {MEMPORT_MARKER, MEMPORT_ABITS_MASK | (bits & MEMPORT_ABITS_VAL_MASK)};
}

constexpr bool is_map_marker(offs_t start, offs_t end) { return start == MEMPORT_MARKER && end != 0xffffffffu; }
constexpr bool is_map_end(offs_t start, offs_t end) { return start == MEMPORT_MARKER && end == 0; }


// ---------------------------------------------------------------------------
// The memory system's active state, switched by memory_set_context.

extern data8_t *opcode_base;       // opcode_base[address] is the opcode byte
extern data8_t *opcode_arg_base;   // the same for operands
extern offs_t address_mask;
extern offs_t port_address_mask;
extern data8_t opcode_region_handler;   // handler code of opcode_base's region
extern data8_t *bank_base[26];     // 1-24 banks, 25 the active CPU's RAM base
// The active CPU's four lookup tables (level-1 entries first).
extern const data8_t *active_read_table;
extern const data8_t *active_write_table;
extern const data8_t *active_port_read_table;
extern const data8_t *active_port_write_table;

// Builds every CPU's tables from the machine driver's maps: 1 on success,
// 0 after the first failure (its message printed on standard output).
int memory_init();
void memory_shutdown();
void memory_set_context(int activecpu);
// The host memory behind a CPU address: an extra block, else the region.
void *memory_find_base(int cpu, offs_t offset);
// Address bits of CPU n, from the bus family its interface row names.
int cpu_map_address_bits(int cpu);
// Prints a memory-map or table fault to standard output; returns 0.
int memory_error_print(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------
// Run-time changes of the maps.

// A handler function of one width, or a static code (mem_ram, a bank...).
template <class F, class H> struct handler_arg {
    H handler;
    constexpr handler_arg(F f) : handler(f) {}
    constexpr handler_arg(std::uint32_t code) : handler(code) {}
};
using read8_arg = handler_arg<read8_handler, read_handler>;
using read16_arg = handler_arg<read16_handler, read_handler>;
using read32_arg = handler_arg<read32_handler, read_handler>;
using write8_arg = handler_arg<write8_handler, write_handler>;
using write16_arg = handler_arg<write16_handler, write_handler>;
using write32_arg = handler_arg<write32_handler, write_handler>;

// Install a handler over [start, end] of CPU n, overriding what was there,
// and return the host memory behind start. Called on a CPU of another data
// width they print a fatal message and end the program with exit code 1.
void *install_mem_read_handler(int cpu, offs_t start, offs_t end, read8_arg handler);
void *install_mem_read16_handler(int cpu, offs_t start, offs_t end, read16_arg handler);
void *install_mem_read32_handler(int cpu, offs_t start, offs_t end, read32_arg handler);
void *install_mem_write_handler(int cpu, offs_t start, offs_t end, write8_arg handler);
void *install_mem_write16_handler(int cpu, offs_t start, offs_t end, write16_arg handler);
void *install_mem_write32_handler(int cpu, offs_t start, offs_t end, write32_arg handler);
void install_port_read_handler(int cpu, offs_t start, offs_t end, read8_arg handler);
void install_port_read16_handler(int cpu, offs_t start, offs_t end, read16_arg handler);
void install_port_read32_handler(int cpu, offs_t start, offs_t end, read32_arg handler);
void install_port_write_handler(int cpu, offs_t start, offs_t end, write8_arg handler);
void install_port_write16_handler(int cpu, offs_t start, offs_t end, write16_arg handler);
void install_port_write32_handler(int cpu, offs_t start, offs_t end, write32_arg handler);

// Redirect the 8-bit handler of a bank code (1-24): address a of the bank's
// ranges is then served by handler at a + offset. 25-27 name the active
// CPU's RAM (with ROM-write or RAM-ROM behaviour for writes).
void bank_read_function_set(int bank, offs_t offset, read8_arg handler);
void bank_write_function_set(int bank, offs_t offset, write8_arg handler);

// A hook the opcode-base update calls first: it maps the address, or sets
// the bases itself and returns 0xffffffff. Returns the previous hook.
using opbase_handler = offs_t (*)(offs_t address);
opbase_handler opcode_base_hook_set(int cpu, opbase_handler hook);

// Opcode fetches of CPU n come from base (a decrypted copy laid out like the
// region) from its next memory_set_context on.
void memory_set_opcode_base(int cpu, data8_t *base);
// [start, end) of CPU n whose opcodes the second 68000-family core reads
// from the opcode copy.
void memory_set_opcode_region(int cpu, offs_t start, offs_t end);
extern offs_t opcode_region_start[];
extern offs_t opcode_region_end[];

// A driver switches bank n by storing into bank_base[n]; when
// opcode_region_handler is n it then sets opcode_region_handler to 255 and
// calls cpu_set_op_base(cpu_get_pc_byte()), so that the running CPU fetches
// from the new bank at once.

// ---------------------------------------------------------------------------
// Bus accessors: cpu_readmem_d<width><order>_a<address bits>[_word|_dword]
// and the matching writes. Values are zero-extended; a write uses only the
// access's width of data.

data8_t cpu_readmem_d8_a16(offs_t address);
void cpu_writemem_d8_a16(offs_t address, data8_t data);

data8_t cpu_readmem_d8_a20(offs_t address);
void cpu_writemem_d8_a20(offs_t address, data8_t data);

data8_t cpu_readmem_d8_a21(offs_t address);
void cpu_writemem_d8_a21(offs_t address, data8_t data);

data8_t cpu_readmem_d8_a24(offs_t address);
void cpu_writemem_d8_a24(offs_t address, data8_t data);

data8_t cpu_readmem_d16be_a16(offs_t address);
void cpu_writemem_d16be_a16(offs_t address, data8_t data);
data16_t cpu_readmem_d16be_a16_word(offs_t address);
void cpu_writemem_d16be_a16_word(offs_t address, data16_t data);

// The 68000's bus: its RAM and bank path is defined below, for the callers
// to inline; every other code goes through the out-of-line accessor.
inline data8_t cpu_readmem_d16be_a24(offs_t address);
inline void cpu_writemem_d16be_a24(offs_t address, data8_t data);
inline data16_t cpu_readmem_d16be_a24_word(offs_t address);
inline void cpu_writemem_d16be_a24_word(offs_t address, data16_t data);

data8_t cpu_readmem_d16be_a32(offs_t address);
void cpu_writemem_d16be_a32(offs_t address, data8_t data);
data16_t cpu_readmem_d16be_a32_word(offs_t address);
void cpu_writemem_d16be_a32_word(offs_t address, data16_t data);

data8_t cpu_readmem_d16le_a16(offs_t address);
void cpu_writemem_d16le_a16(offs_t address, data8_t data);
data16_t cpu_readmem_d16le_a16_word(offs_t address);
void cpu_writemem_d16le_a16_word(offs_t address, data16_t data);

data8_t cpu_readmem_d16le_a17(offs_t address);
void cpu_writemem_d16le_a17(offs_t address, data8_t data);
data16_t cpu_readmem_d16le_a17_word(offs_t address);
void cpu_writemem_d16le_a17_word(offs_t address, data16_t data);

data8_t cpu_readmem_d16le_a29(offs_t address);
void cpu_writemem_d16le_a29(offs_t address, data8_t data);
data16_t cpu_readmem_d16le_a29_word(offs_t address);
void cpu_writemem_d16le_a29_word(offs_t address, data16_t data);

data8_t cpu_readmem_d16le_a32(offs_t address);
void cpu_writemem_d16le_a32(offs_t address, data8_t data);
data16_t cpu_readmem_d16le_a32_word(offs_t address);
void cpu_writemem_d16le_a32_word(offs_t address, data16_t data);

data8_t cpu_readmem_d32be_a18(offs_t address);
void cpu_writemem_d32be_a18(offs_t address, data8_t data);
data16_t cpu_readmem_d32be_a18_word(offs_t address);
void cpu_writemem_d32be_a18_word(offs_t address, data16_t data);
data32_t cpu_readmem_d32be_a18_dword(offs_t address);
void cpu_writemem_d32be_a18_dword(offs_t address, data32_t data);

data8_t cpu_readmem_d32be_a24(offs_t address);
void cpu_writemem_d32be_a24(offs_t address, data8_t data);
data16_t cpu_readmem_d32be_a24_word(offs_t address);
void cpu_writemem_d32be_a24_word(offs_t address, data16_t data);
data32_t cpu_readmem_d32be_a24_dword(offs_t address);
void cpu_writemem_d32be_a24_dword(offs_t address, data32_t data);

data8_t cpu_readmem_d32be_a29(offs_t address);
void cpu_writemem_d32be_a29(offs_t address, data8_t data);
data16_t cpu_readmem_d32be_a29_word(offs_t address);
void cpu_writemem_d32be_a29_word(offs_t address, data16_t data);
data32_t cpu_readmem_d32be_a29_dword(offs_t address);
void cpu_writemem_d32be_a29_dword(offs_t address, data32_t data);

// cpu_readmem_d32be_a32 and its relatives: inline, at the end of this header.

data8_t cpu_readmem_d32le_a26(offs_t address);
void cpu_writemem_d32le_a26(offs_t address, data8_t data);
data16_t cpu_readmem_d32le_a26_word(offs_t address);
void cpu_writemem_d32le_a26_word(offs_t address, data16_t data);
data32_t cpu_readmem_d32le_a26_dword(offs_t address);
void cpu_writemem_d32le_a26_dword(offs_t address, data32_t data);

data8_t cpu_readmem_d32le_a29(offs_t address);
void cpu_writemem_d32le_a29(offs_t address, data8_t data);
data16_t cpu_readmem_d32le_a29_word(offs_t address);
void cpu_writemem_d32le_a29_word(offs_t address, data16_t data);
data32_t cpu_readmem_d32le_a29_dword(offs_t address);
void cpu_writemem_d32le_a29_dword(offs_t address, data32_t data);

data8_t cpu_readmem_d32le_a32(offs_t address);
void cpu_writemem_d32le_a32(offs_t address, data8_t data);
data16_t cpu_readmem_d32le_a32_word(offs_t address);
void cpu_writemem_d32le_a32_word(offs_t address, data16_t data);
data32_t cpu_readmem_d32le_a32_dword(offs_t address);
void cpu_writemem_d32le_a32_dword(offs_t address, data32_t data);

// Port accessors: 16-bit port addresses masked by port_address_mask.
data8_t cpu_readport_d8_a16(offs_t port);
void cpu_writeport_d8_a16(offs_t port, data8_t data);

data8_t cpu_readport_d16be_a16(offs_t port);
void cpu_writeport_d16be_a16(offs_t port, data8_t data);
data16_t cpu_readport_d16be_a16_word(offs_t port);
void cpu_writeport_d16be_a16_word(offs_t port, data16_t data);

data8_t cpu_readport_d16le_a16(offs_t port);
void cpu_writeport_d16le_a16(offs_t port, data8_t data);
data16_t cpu_readport_d16le_a16_word(offs_t port);
void cpu_writeport_d16le_a16_word(offs_t port, data16_t data);

data8_t cpu_readport_d32be_a16(offs_t port);
void cpu_writeport_d32be_a16(offs_t port, data8_t data);
data16_t cpu_readport_d32be_a16_word(offs_t port);
void cpu_writeport_d32be_a16_word(offs_t port, data16_t data);
data32_t cpu_readport_d32be_a16_dword(offs_t port);
void cpu_writeport_d32be_a16_dword(offs_t port, data32_t data);

data8_t cpu_readport_d32le_a16(offs_t port);
void cpu_writeport_d32le_a16(offs_t port, data8_t data);
data16_t cpu_readport_d32le_a16_word(offs_t port);
void cpu_writeport_d32le_a16_word(offs_t port, data16_t data);
data32_t cpu_readport_d32le_a16_dword(offs_t port);
void cpu_writeport_d32le_a16_dword(offs_t port, data32_t data);

// Opcode-base updates: called when the program counter may have left the
// region opcode_base points into. They depend on data width and address
// bits only.
void cpu_setopbase_d8_a16(offs_t pc);
void cpu_setopbase_d8_a20(offs_t pc);
void cpu_setopbase_d8_a21(offs_t pc);
void cpu_setopbase_d8_a24(offs_t pc);
void cpu_setopbase_d16_a16(offs_t pc);
void cpu_setopbase_d16_a17(offs_t pc);
void cpu_setopbase_d16_a24(offs_t pc);
void cpu_setopbase_d16_a29(offs_t pc);
void cpu_setopbase_d16_a32(offs_t pc);
void cpu_setopbase_d32_a18(offs_t pc);
void cpu_setopbase_d32_a24(offs_t pc);
void cpu_setopbase_d32_a26(offs_t pc);
void cpu_setopbase_d32_a29(offs_t pc);
void cpu_setopbase_d32_a32(offs_t pc);

// ---------------------------------------------------------------------------
// The fast form of the 68000 bus accessors (16-bit big-endian data, 24
// address bits): the two-level look-up and the load or store of a bank or RAM
// code inline, any other code through the full accessor out of line. The
// table has 8,192 level-1 entries of 2 KB; codes 192 and up name subtables
// of 1,024 words.

namespace memory_fast {

// Where the range of each bank code (1-24) starts in the 16-bit memory read
// and write tables (0 for RAM, code 25): the host memory of address a is
// bank_base[code] + (a - start).
extern offs_t bank_start16[2][26];

inline data8_t code_d16_a24(const data8_t *table, offs_t a)
{
    data8_t code = table[a >> 11];
    if (code >= 192) [[unlikely]]
        code = table[8192 + (offs_t(code - 192) << 10) + ((a >> 1) & 1023)];
    return code;
}

inline bool is_host_memory(data8_t code) { return offs_t(code) - mem_bank1 < mem_ram; }   // banks, RAM

data8_t read8_d16be_a24(offs_t address);
void write8_d16be_a24(offs_t address, data8_t data);
data16_t read16_d16be_a24(offs_t address);
void write16_d16be_a24(offs_t address, data16_t data);

}  // namespace memory_fast

// A word access uses the even address below: the bus has no A0.
inline data16_t cpu_readmem_d16be_a24_word(offs_t address)
{
    const offs_t a = address & address_mask & ~offs_t(1);
    const data8_t code = memory_fast::code_d16_a24(active_read_table, a);
    if (!memory_fast::is_host_memory(code)) [[unlikely]]
        return memory_fast::read16_d16be_a24(a);
    data16_t v;
    std::memcpy(&v, bank_base[code] + (a - memory_fast::bank_start16[0][code]), 2);
    return v;
}

inline void cpu_writemem_d16be_a24_word(offs_t address, data16_t data)
{
    const offs_t a = address & address_mask & ~offs_t(1);
    const data8_t code = memory_fast::code_d16_a24(active_write_table, a);
    if (!memory_fast::is_host_memory(code)) [[unlikely]]
        return memory_fast::write16_d16be_a24(a, data);
    std::memcpy(bank_base[code] + (a - memory_fast::bank_start16[1][code]), &data, 2);
}

// The host keeps each word in its own (little-endian) order: byte a of the
// bus is host byte a ^ 1.
inline data8_t cpu_readmem_d16be_a24(offs_t address)
{
    const offs_t a = address & address_mask;
    const data8_t code = memory_fast::code_d16_a24(active_read_table, a);
    if (!memory_fast::is_host_memory(code)) [[unlikely]]
        return memory_fast::read8_d16be_a24(a);
    return bank_base[code][(a - memory_fast::bank_start16[0][code]) ^ 1];
}

inline void cpu_writemem_d16be_a24(offs_t address, data8_t data)
{
    const offs_t a = address & address_mask;
    const data8_t code = memory_fast::code_d16_a24(active_write_table, a);
    if (!memory_fast::is_host_memory(code)) [[unlikely]]
        return memory_fast::write8_d16be_a24(a, data);
    bank_base[code][(a - memory_fast::bank_start16[1][code]) ^ 1] = data;
}

// ---------------------------------------------------------------------------
// The fast form of the 32-bit big-endian bus with 32 address bits, the bus of
// the second 68000-family core: the level-1 look-up and the load or store of
// a bank or RAM code inline, any other code (a subtable, a handler) through
// the full accessor out of line. The table has 131,072 level-1 entries of
// 32 KB. The host keeps each long of the bus in its own (little-endian) order,
// so the byte at a lies at host offset a ^ 3 and the word at an even a at a ^ 2.

namespace memory_fast {

// Where the range of each bank code (1-24) starts in the 32-bit memory read
// and write tables (0 for RAM, code 25).
extern offs_t bank_start32[2][26];

// The host memory of the S bytes at a (a multiple of S) of a bank or RAM
// code, in the read (0) or write (1) table.
template <int S> [[gnu::always_inline]] inline data8_t *host_d32be_a32(data8_t code, int direction, offs_t a)
{
    return bank_base[code] + ((a - bank_start32[direction][code]) ^ offs_t(4 - S));
}

// The host memory of the long-aligned block [a, a + bytes) when it lies in
// one level-1 page of RAM or a bank, or null: the long at a + k is then the
// host's 32-bit value at the result + k.
[[gnu::always_inline]] inline data8_t *host_longs_d32be_a32(const data8_t *table, int direction, offs_t a,
                                                            offs_t bytes)
{
    const data8_t code = table[a >> 15];
    if ((a & 0x7fff) + bytes > 0x8000 || !is_host_memory(code))
        return nullptr;
    return host_d32be_a32<4>(code, direction, a);
}

// The full accessors of the bus, out of line (S = 1, 2 or 4).
template <int S> using d32_value = std::conditional_t<S == 1, data8_t, std::conditional_t<S == 2, data16_t, data32_t>>;
template <int S> d32_value<S> read_d32be_a32(offs_t address);
template <int S> void write_d32be_a32(offs_t address, d32_value<S> data);

// One access of S bytes; wide accesses use the aligned address below, as
// every 32-bit accessor does.
template <int S> [[gnu::always_inline]] inline d32_value<S> fast_read_d32be_a32(offs_t address)
{
    const offs_t a = address & address_mask & ~offs_t(S - 1);
    const data8_t code = active_read_table[a >> 15];
    if (!is_host_memory(code)) [[unlikely]]
        return read_d32be_a32<S>(a);
    d32_value<S> v;
    std::memcpy(&v, host_d32be_a32<S>(code, 0, a), S);
    return v;
}

template <int S> [[gnu::always_inline]] inline void fast_write_d32be_a32(offs_t address, d32_value<S> data)
{
    const offs_t a = address & address_mask & ~offs_t(S - 1);
    const data8_t code = active_write_table[a >> 15];
    if (!is_host_memory(code)) [[unlikely]]
        return write_d32be_a32<S>(a, data);
    std::memcpy(host_d32be_a32<S>(code, 1, a), &data, S);
}

}  // namespace memory_fast

[[gnu::always_inline]] inline data8_t cpu_readmem_d32be_a32(offs_t a) { return memory_fast::fast_read_d32be_a32<1>(a); }
[[gnu::always_inline]] inline void cpu_writemem_d32be_a32(offs_t a, data8_t d) { memory_fast::fast_write_d32be_a32<1>(a, d); }
[[gnu::always_inline]] inline data16_t cpu_readmem_d32be_a32_word(offs_t a) { return memory_fast::fast_read_d32be_a32<2>(a); }
[[gnu::always_inline]] inline void cpu_writemem_d32be_a32_word(offs_t a, data16_t d) { memory_fast::fast_write_d32be_a32<2>(a, d); }
[[gnu::always_inline]] inline data32_t cpu_readmem_d32be_a32_dword(offs_t a) { return memory_fast::fast_read_d32be_a32<4>(a); }
[[gnu::always_inline]] inline void cpu_writemem_d32be_a32_dword(offs_t a, data32_t d) { memory_fast::fast_write_d32be_a32<4>(a, d); }
