// The memory system: per-CPU two-level lookup tables built from the machine
// driver's memory and port maps, the handler arrays behind their codes, the
// extra host memory behind addresses outside a CPU's region, and the bus
// accessors every emulated CPU reads, writes and fetches opcodes through.
#include "memory.h"

#include "cpuintrf.h"
#include "osd_log.h"
#include "state.h"
#include "xobu.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// ---------------------------------------------------------------------------
// Records

namespace {

// A handler of any width; called only through the type it was stored from.
using generic_handler = void (*)();

template <class F> generic_handler to_generic(F f) { return reinterpret_cast<generic_handler>(f); }
template <class F> F from_generic(generic_handler g) { return reinterpret_cast<F>(g); }

constexpr int HANDLER_COUNT = 192;        // codes 0-31 static, 32-191 installed
constexpr int FIRST_INSTALLED = 32;
constexpr int SUBTABLE_BASE = 192;        // level-1 codes 192-255 name subtables
constexpr int MAX_SUBTABLES = 64;
constexpr int SUBTABLE_GROWTH = 8;
constexpr int MAX_BANKS = 24;
constexpr int MAX_EXTRA_BLOCKS = 64;      // the last one stays empty: it ends the list

// One entry of a handler array: the function and the address subtracted from
// a CPU address before it is called.
struct handler_entry {
    generic_handler function;
    offs_t range_start;
};
using handler_array = std::array<handler_entry, HANDLER_COUNT>;

enum space_kind : int { SPACE_MEMORY = 0, SPACE_PORT = 1 };
enum direction : int { DIR_READ = 0, DIR_WRITE = 1 };

constexpr int width_index(int bytes) { return bytes == 1 ? 0 : bytes == 2 ? 1 : 2; }

// The twelve handler arrays, by space, direction and data width (8, 16, 32).
handler_array handlers[2][2][3];

// Where an address's code lies: unit = address >> shift, level-1 index =
// unit >> l2bits, level-2 index = unit & (2^l2bits - 1).
struct table_geometry {
    int shift;
    int l1bits;
    int l2bits;
};

constexpr table_geometry geometry_for(int address_bits, int data_bits)
{
    const int shift = data_bits == 32 ? 2 : data_bits == 16 ? 1 : 0;
    const int entry_bits = address_bits - shift;
    const int l1 = entry_bits < 20 ? 12 : (entry_bits + 4) / 2;
    return {shift, l1, entry_bits - l1};
}

struct lookup_table {
    std::vector<data8_t> entries;   // level-1 table, then the subtables
    data8_t subtable_count = 0;
    data8_t subtable_room = 0;
    handler_array *handlers = nullptr;
};

struct address_space_record {
    int cpu = 0;
    int address_bits = 0;
    int data_bits = 0;
    int entry_bits = 0;
    offs_t address_mask = 0;
    table_geometry geometry{};
    space_kind kind = SPACE_MEMORY;
    lookup_table read, write;

    lookup_table &table(direction dir) { return dir == DIR_READ ? read : write; }
};

struct cpu_memory_record {
    data8_t *opcode_base = nullptr;
    data8_t *ram_base = nullptr;
    std::size_t ram_length = 0;     // length of the region behind ram_base
    opbase_handler opcode_base_hook = nullptr;
    address_space_record memory_space;
    address_space_record port_space;
};

struct bank_record {
    data8_t in_use;
    data8_t owner_cpu;              // 255 when a map names the bank
    offs_t sparse_start;
    offs_t read_start;
    offs_t write_start;
};

struct extra_memory_block {
    offs_t start;
    offs_t end;
    data8_t region_code;            // cpu1 + the CPU's number
    std::unique_ptr<data8_t[]> data;
};

int cpu_count;
std::array<cpu_memory_record, MAX_CPU> cpudata;
std::array<bank_record, MAX_BANKS + 1> bankdata;   // 1-24
std::array<extra_memory_block, MAX_EXTRA_BLOCKS> ext_memory;

opbase_handler active_opcode_base_hook;
int active_address_bits;            // of the active CPU's memory space
std::size_t active_ram_length;      // of bank_base[mem_ram]

constexpr bool is_bank(std::uint32_t code) { return code >= mem_bank1 && code <= mem_bank24; }

const memory_region_slot *cpu_region(int cpu)
{
    for (const memory_region_slot &slot : Machine->regions)
        if (slot.type == REGION_CPU1 + std::uint32_t(cpu))
            return &slot;
    return nullptr;
}

} // namespace

data8_t *opcode_base;
data8_t *opcode_arg_base;
offs_t address_mask;
offs_t port_address_mask;
data8_t opcode_region_handler;
data8_t *bank_base[26];
const data8_t *active_read_table;
const data8_t *active_write_table;
const data8_t *active_port_read_table;
const data8_t *active_port_write_table;
offs_t opcode_region_start[MAX_CPU];
offs_t opcode_region_end[MAX_CPU];

int memory_error_print(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
    return 0;
}

// ---------------------------------------------------------------------------
// Host memory and byte lanes

namespace {

template <int Bytes> struct uint_of;
template <> struct uint_of<1> { using type = data8_t; };
template <> struct uint_of<2> { using type = data16_t; };
template <> struct uint_of<4> { using type = data32_t; };
template <int Bytes> using data_t = typename uint_of<Bytes>::type;

template <int Bytes> data_t<Bytes> load(const data8_t *p)
{
    data_t<Bytes> v;
    std::memcpy(&v, p, Bytes);
    return v;
}
template <int Bytes> void store(data8_t *p, data_t<Bytes> v) { std::memcpy(p, &v, Bytes); }

template <int Bytes> constexpr std::uint32_t all_ones = Bytes == 4 ? 0xffffffffu : (1u << (8 * Bytes)) - 1;
template <int Bytes> constexpr int bytes_shift = Bytes == 4 ? 2 : Bytes == 2 ? 1 : 0;

// Where an access of A bytes at bus offset off lies on a bus of W bytes. The
// host holds the bus's units in its own (little-endian) order, so a
// big-endian bus finds its bytes and words mirrored within each unit.
template <int W, bool BE, int A> constexpr offs_t host_offset(offs_t off)
{
    return BE ? off ^ offs_t(W - A) : off;
}
// The access's bit position within the bus unit a handler sees.
template <int W, bool BE, int A> constexpr int lane_shift(offs_t off)
{
    const offs_t lane = off & offs_t(W - 1) & ~offs_t(A - 1);
    return int(8 * (BE ? lane ^ offs_t(W - A) : lane));
}

// Handler function types by width.
template <int Bytes> struct handler_types;
template <> struct handler_types<1> {
    using read = read8_handler;
    using write = write8_handler;
};
template <> struct handler_types<2> {
    using read = read16_handler;
    using write = write16_handler;
};
template <> struct handler_types<4> {
    using read = read32_handler;
    using write = write32_handler;
};

// The code an address has in a table of the given geometry.
template <table_geometry G> inline data8_t lookup_code(const data8_t *table, offs_t address)
{
    const offs_t unit = address >> G.shift;
    data8_t code = table[unit >> G.l2bits];
    if (code >= SUBTABLE_BASE)
        code = table[(offs_t(1) << G.l1bits) + (offs_t(code - SUBTABLE_BASE) << G.l2bits) +
                     (unit & ((offs_t(1) << G.l2bits) - 1))];
    return code;
}

const data8_t *&active_table(space_kind kind, direction dir)
{
    if (kind == SPACE_MEMORY)
        return dir == DIR_READ ? active_read_table : active_write_table;
    return dir == DIR_READ ? active_port_read_table : active_port_write_table;
}

// ---------------------------------------------------------------------------
// Accessors: one definition for every bus width W (bytes), byte order,
// address width and space; A is the access size in bytes.

template <int W, bool BE, int AB, space_kind K, int A> data_t<A> bus_read(offs_t address)
{
    constexpr table_geometry g = geometry_for(K == SPACE_MEMORY ? AB : 16, 8 * W);
    const handler_array &array = handlers[K][DIR_READ][width_index(W)];
    // A wide access uses the aligned address below: the bus has no lines
    // under its width, and so no access leaves the block it starts in.
    const offs_t a = address & (K == SPACE_MEMORY ? address_mask : port_address_mask) & ~offs_t(A - 1);
    const data8_t code = lookup_code<g>(K == SPACE_MEMORY ? active_read_table : active_port_read_table, a);
    if constexpr (W == 1) {
        if (code == mem_ram)
            return bank_base[mem_ram][a];
        return from_generic<read8_handler>(array[code].function)(a - array[code].range_start);
    } else {
        const offs_t off = a - array[code].range_start;
        if (offs_t(code) - mem_bank1 < mem_ram)   // banks 1-24 and RAM
            return load<A>(bank_base[code] + host_offset<W, BE, A>(off));
        const int shift = lane_shift<W, BE, A>(off);
        const data_t<W> mem_mask = data_t<W>(~(all_ones<A> << shift));
        const data_t<W> value =
            from_generic<typename handler_types<W>::read>(array[code].function)(off >> bytes_shift<W>, mem_mask);
        return data_t<A>(value >> shift);
    }
}

template <int W, bool BE, int AB, space_kind K, int A> void bus_write(offs_t address, data_t<A> data)
{
    constexpr table_geometry g = geometry_for(K == SPACE_MEMORY ? AB : 16, 8 * W);
    const handler_array &array = handlers[K][DIR_WRITE][width_index(W)];
    const offs_t a = address & (K == SPACE_MEMORY ? address_mask : port_address_mask) & ~offs_t(A - 1);
    const data8_t code = lookup_code<g>(K == SPACE_MEMORY ? active_write_table : active_port_write_table, a);
    if constexpr (W == 1) {
        if (code == mem_ram) {
            bank_base[mem_ram][a] = data;
            return;
        }
        from_generic<write8_handler>(array[code].function)(a - array[code].range_start, data);
    } else {
        const offs_t off = a - array[code].range_start;
        if (offs_t(code) - mem_bank1 < mem_ram) {
            store<A>(bank_base[code] + host_offset<W, BE, A>(off), data);
            return;
        }
        const int shift = lane_shift<W, BE, A>(off);
        const data_t<W> mem_mask = data_t<W>(~(all_ones<A> << shift));
        from_generic<typename handler_types<W>::write>(array[code].function)(
            off >> bytes_shift<W>, data_t<W>(data_t<W>(data) << shift), mem_mask);
    }
}

// Keeps opcode_base and opcode_arg_base on the memory behind pc.
template <int W, int AB> void set_opbase(offs_t pc)
{
    constexpr table_geometry g = geometry_for(AB, 8 * W);
    if (active_opcode_base_hook) {
        pc = active_opcode_base_hook(pc);
        if (pc == 0xffffffffu)
            return;   // the hook set the bases itself
    }
    if (!active_read_table)
        return;   // no tables yet (a CPU switched in before memory_init)
    const data8_t code = lookup_code<g>(active_read_table, pc & address_mask);
    opcode_region_handler = code;
    data8_t *base;
    if (code >= mem_ram && code <= mem_ramrom)
        base = bank_base[mem_ram];
    else if (is_bank(code))
        base = bank_base[code];
    else {
        log_printf("cpu #%d (PC=%08X): warning - op-code execute on mapped I/O\n", cpu_get_active(), cpu_get_pc());
        return;
    }
    // Integer arithmetic: the bases may lie outside the memory they index.
    const std::uintptr_t arg =
        std::uintptr_t(base) - handlers[SPACE_MEMORY][DIR_READ][width_index(W)][code].range_start;
    opcode_base = reinterpret_cast<data8_t *>(std::uintptr_t(opcode_base) - std::uintptr_t(opcode_arg_base) + arg);
    opcode_arg_base = reinterpret_cast<data8_t *>(arg);
}

// ---------------------------------------------------------------------------
// Built-in handlers behind the static codes

const char *space_name(space_kind kind) { return kind == SPACE_MEMORY ? "memory" : "port"; }

// Whether an unmapped access of `bytes` at RAM offset `at` reads and writes
// the region: only on buses of at most 20 address bits, and only inside it.
bool unmapped_hits_ram(space_kind kind, offs_t at, int bytes)
{
    return kind == SPACE_MEMORY && active_address_bits <= 20 && bank_base[mem_ram] &&
           std::size_t(at) + std::size_t(bytes) <= active_ram_length;
}

template <space_kind K> data8_t unmapped_byte_read(offs_t offset)
{
    log_printf("cpu #%d (PC=%08X): unmapped %s byte read from %08X\n", cpu_get_active(), cpu_get_pc(),
               space_name(K), offset);
    return unmapped_hits_ram(K, offset, 1) ? bank_base[mem_ram][offset] : 0;
}

template <space_kind K> void unmapped_byte_write(offs_t offset, data8_t data)
{
    log_printf("cpu #%d (PC=%08X): unmapped %s byte write to %08X = %02X\n", cpu_get_active(), cpu_get_pc(),
               space_name(K), offset, data);
    if (unmapped_hits_ram(K, offset, 1))
        bank_base[mem_ram][offset] = data;
}

template <space_kind K, int W> data_t<W> unmapped_wide_read(offs_t offset, data_t<W> mem_mask)
{
    const offs_t at = offset << bytes_shift<W>;
    if constexpr (W == 2)
        log_printf("cpu #%d (PC=%08X): unmapped %s word read from %08X & %04X\n", cpu_get_active(), cpu_get_pc(),
                   space_name(K), at, ~mem_mask & 0xffffu);
    else
        log_printf("cpu #%d (PC=%08X): unmapped %s dword read from %08X & %08X\n", cpu_get_active(), cpu_get_pc(),
                   space_name(K), at, ~mem_mask);
    return unmapped_hits_ram(K, at, W) ? load<W>(bank_base[mem_ram] + at) : 0;
}

template <space_kind K, int W> void unmapped_wide_write(offs_t offset, data_t<W> data, data_t<W> mem_mask)
{
    const offs_t at = offset << bytes_shift<W>;
    if constexpr (W == 2)
        log_printf("cpu #%d (PC=%08X): unmapped %s word write to %08X = %04X & %04X\n", cpu_get_active(),
                   cpu_get_pc(), space_name(K), at, unsigned(data), ~mem_mask & 0xffffu);
    else
        log_printf("cpu #%d (PC=%08X): unmapped %s dword write to %08X = %08X & %08X\n", cpu_get_active(),
                   cpu_get_pc(), space_name(K), at, data, ~mem_mask);
    if (unmapped_hits_ram(K, at, W)) {
        data8_t *p = bank_base[mem_ram] + at;
        store<W>(p, data_t<W>((load<W>(p) & mem_mask) | (data & ~mem_mask)));
    }
}

data8_t unmapped_mem_read8(offs_t offset) { return unmapped_byte_read<SPACE_MEMORY>(offset); }
data16_t unmapped_mem_read16(offs_t offset, data16_t mem_mask) { return unmapped_wide_read<SPACE_MEMORY, 2>(offset, mem_mask); }
data32_t unmapped_mem_read32(offs_t offset, data32_t mem_mask) { return unmapped_wide_read<SPACE_MEMORY, 4>(offset, mem_mask); }
void unmapped_mem_write8(offs_t offset, data8_t data) { unmapped_byte_write<SPACE_MEMORY>(offset, data); }
void unmapped_mem_write16(offs_t offset, data16_t data, data16_t mem_mask)
{
    unmapped_wide_write<SPACE_MEMORY, 2>(offset, data, mem_mask);
}
void unmapped_mem_write32(offs_t offset, data32_t data, data32_t mem_mask)
{
    unmapped_wide_write<SPACE_MEMORY, 4>(offset, data, mem_mask);
}
data8_t unmapped_port_read8(offs_t offset) { return unmapped_byte_read<SPACE_PORT>(offset); }
data16_t unmapped_port_read16(offs_t offset, data16_t mem_mask) { return unmapped_wide_read<SPACE_PORT, 2>(offset, mem_mask); }
data32_t unmapped_port_read32(offs_t offset, data32_t mem_mask) { return unmapped_wide_read<SPACE_PORT, 4>(offset, mem_mask); }
void unmapped_port_write8(offs_t offset, data8_t data) { unmapped_byte_write<SPACE_PORT>(offset, data); }
void unmapped_port_write16(offs_t offset, data16_t data, data16_t mem_mask)
{
    unmapped_wide_write<SPACE_PORT, 2>(offset, data, mem_mask);
}
void unmapped_port_write32(offs_t offset, data32_t data, data32_t mem_mask)
{
    unmapped_wide_write<SPACE_PORT, 4>(offset, data, mem_mask);
}

void rom_write8(offs_t offset, data8_t data)
{
    log_printf("cpu #%d (PC=%08X): byte write to ROM %08X = %02X\n", cpu_get_active(), cpu_get_pc(), offset, data);
}

template <int W> void rom_wide_write(offs_t offset, data_t<W> data, data_t<W> mem_mask)
{
    const offs_t at = offset << bytes_shift<W>;
    if constexpr (W == 2)
        log_printf("cpu #%d (PC=%08X): word write to %08X = %04X & %04X\n", cpu_get_active(), cpu_get_pc(), at,
                   unsigned(data), ~mem_mask & 0xffffu);
    else
        log_printf("cpu #%d (PC=%08X): dword write to %08X = %08X & %08X\n", cpu_get_active(), cpu_get_pc(), at,
                   data, ~mem_mask);
}

void rom_write16(offs_t offset, data16_t data, data16_t mem_mask) { rom_wide_write<2>(offset, data, mem_mask); }
void rom_write32(offs_t offset, data32_t data, data32_t mem_mask) { rom_wide_write<4>(offset, data, mem_mask); }

// The RAM byte i has its opcode copy at RAM + (opcode_base - opcode_arg_base) + i.
data8_t *opcode_copy(offs_t at)
{
    return reinterpret_cast<data8_t *>(std::uintptr_t(bank_base[mem_ram]) + std::uintptr_t(opcode_base) -
                                       std::uintptr_t(opcode_arg_base) + at);
}

data8_t ram_read8(offs_t offset) { return bank_base[mem_ram][offset]; }
void ram_write8(offs_t offset, data8_t data) { bank_base[mem_ram][offset] = data; }

void ramrom_write8(offs_t offset, data8_t data)
{
    bank_base[mem_ram][offset] = data;
    *opcode_copy(offset) = data;
}

template <int W> void ramrom_wide_write(offs_t offset, data_t<W> data, data_t<W> mem_mask)
{
    const offs_t at = offset << bytes_shift<W>;
    for (data8_t *p : {bank_base[mem_ram] + at, opcode_copy(at)})
        store<W>(p, data_t<W>((load<W>(p) & mem_mask) | (data & ~mem_mask)));
}

void ramrom_write16(offs_t offset, data16_t data, data16_t mem_mask) { ramrom_wide_write<2>(offset, data, mem_mask); }
void ramrom_write32(offs_t offset, data32_t data, data32_t mem_mask) { ramrom_wide_write<4>(offset, data, mem_mask); }

data8_t nop_read8(offs_t) { return 0; }
data16_t nop_read16(offs_t, data16_t) { return 0; }
data32_t nop_read32(offs_t, data32_t) { return 0; }
void nop_write8(offs_t, data8_t) {}
void nop_write16(offs_t, data16_t, data16_t) {}
void nop_write32(offs_t, data32_t, data32_t) {}

// bank_read8_<n> and bank_write8_<n>: the 8-bit functions of bank n.
template <int N> data8_t bank_read8_(offs_t offset) { return bank_base[N][offset]; }
template <int N> void bank_write8_(offs_t offset, data8_t data) { bank_base[N][offset] = data; }

// The 8-bit functions of every bank code, 1 to 24.
template <int... N> constexpr std::array<read8_handler, MAX_BANKS + 1> bank_reads(std::integer_sequence<int, N...>)
{
    return {nullptr, &bank_read8_<N + 1>...};
}
template <int... N> constexpr std::array<write8_handler, MAX_BANKS + 1> bank_writes(std::integer_sequence<int, N...>)
{
    return {nullptr, &bank_write8_<N + 1>...};
}
constexpr auto bank_read8_functions = bank_reads(std::make_integer_sequence<int, MAX_BANKS>());
constexpr auto bank_write8_functions = bank_writes(std::make_integer_sequence<int, MAX_BANKS>());

template <space_kind K> void static_handlers_fill()
{
    handler_array &r8 = handlers[K][DIR_READ][0], &w8 = handlers[K][DIR_WRITE][0];
    handler_array &r16 = handlers[K][DIR_READ][1], &w16 = handlers[K][DIR_WRITE][1];
    handler_array &r32 = handlers[K][DIR_READ][2], &w32 = handlers[K][DIR_WRITE][2];
    for (handler_array *array : {&r8, &w8, &r16, &w16, &r32, &w32})
        array->fill({nullptr, 0});
    if constexpr (K == SPACE_MEMORY)
        for (auto *table : {&memory_fast::bank_start16, &memory_fast::bank_start32})
            for (auto &starts : *table)
                std::fill(std::begin(starts), std::end(starts), offs_t(0));

    // Every code without a function of its own (0, 29, 30, reads of ROM and
    // RAM-ROM codes, which only port tables keep) behaves as unmapped. On
    // 16- and 32-bit buses banks and RAM are served directly, but code 0 is
    // not, so the unmapped handler covers it there too.
    for (std::uint32_t code = 0; code < STATIC_COUNT; code++) {
        constexpr bool mem = K == SPACE_MEMORY;
        r8[code].function = to_generic(mem ? &unmapped_mem_read8 : &unmapped_port_read8);
        w8[code].function = to_generic(mem ? &unmapped_mem_write8 : &unmapped_port_write8);
        r16[code].function = to_generic(mem ? &unmapped_mem_read16 : &unmapped_port_read16);
        w16[code].function = to_generic(mem ? &unmapped_mem_write16 : &unmapped_port_write16);
        r32[code].function = to_generic(mem ? &unmapped_mem_read32 : &unmapped_port_read32);
        w32[code].function = to_generic(mem ? &unmapped_mem_write32 : &unmapped_port_write32);
    }
    for (std::uint32_t bank = mem_bank1; bank <= mem_bank24; bank++) {
        r8[bank].function = to_generic(bank_read8_functions[bank]);
        w8[bank].function = to_generic(bank_write8_functions[bank]);
    }
    r8[mem_ram].function = to_generic(&ram_read8);
    w8[mem_ram].function = to_generic(&ram_write8);
    w8[mem_rom].function = to_generic(&rom_write8);
    w16[mem_rom].function = to_generic(&rom_write16);
    w32[mem_rom].function = to_generic(&rom_write32);
    w8[mem_ramrom].function = to_generic(&ramrom_write8);
    w16[mem_ramrom].function = to_generic(&ramrom_write16);
    w32[mem_ramrom].function = to_generic(&ramrom_write32);
    r8[mem_nop].function = to_generic(&nop_read8);
    w8[mem_nop].function = to_generic(&nop_write8);
    r16[mem_nop].function = to_generic(&nop_read16);
    w16[mem_nop].function = to_generic(&nop_write16);
    r32[mem_nop].function = to_generic(&nop_read32);
    w32[mem_nop].function = to_generic(&nop_write32);
}

// The 8-bit memory functions of the static codes, kept apart from the
// handler array so that a redirected bank can still name another bank's own
// function.
std::array<generic_handler, STATIC_COUNT> bank_functions[2];   // by direction

void static_handlers_init()
{
    static_handlers_fill<SPACE_MEMORY>();
    static_handlers_fill<SPACE_PORT>();
    for (direction dir : {DIR_READ, DIR_WRITE})
        for (std::uint32_t code = 0; code < STATIC_COUNT; code++)
            bank_functions[dir][code] = handlers[SPACE_MEMORY][dir][0][code].function;
    // Reads of ROM and RAM-ROM are RAM reads, as the memory tables install them.
    bank_functions[DIR_READ][mem_rom] = bank_functions[DIR_READ][mem_ramrom] = to_generic(&ram_read8);
}

// ---------------------------------------------------------------------------
// Lookup tables

offs_t natural_mask(int address_bits) { return address_bits >= 32 ? 0xffffffffu : (offs_t(1) << address_bits) - 1; }

// Makes a new subtable behind level-1 entry l1, filled with the entry's code.
// The caller has checked that there is room for it.
bool subtable_create(lookup_table &t, const table_geometry &g, offs_t l1)
{
    const std::size_t l1size = std::size_t(1) << g.l1bits, l2size = std::size_t(1) << g.l2bits;
    // The last subtable a table can hold is still made, with a warning.
    if (t.subtable_count == MAX_SUBTABLES - 1)
        memory_error_print("error: ran out of memory subtables\n");
    if (t.subtable_count >= t.subtable_room) {
        const data8_t *old = t.entries.data();
        try {
            t.entries.resize(l1size + (t.subtable_room + SUBTABLE_GROWTH) * l2size);
        } catch (const std::bad_alloc &) {
            return memory_error_print("error: ran out of memory allocating memory subtable\n");
        }
        t.subtable_room += SUBTABLE_GROWTH;
        // The storage may have moved: the active tables follow it.
        for (space_kind k : {SPACE_MEMORY, SPACE_PORT})
            for (direction d : {DIR_READ, DIR_WRITE})
                if (active_table(k, d) == old)
                    active_table(k, d) = t.entries.data();
    }
    const data8_t previous = t.entries[l1];
    std::memset(&t.entries[l1size + t.subtable_count * l2size], previous, l2size);
    t.entries[l1] = data8_t(SUBTABLE_BASE + t.subtable_count);
    t.subtable_count++;
    return true;
}

// The subtable of level-1 entry l1, made when the entry has none.
data8_t *subtable_of(lookup_table &t, const table_geometry &g, offs_t l1)
{
    if (t.entries[l1] < SUBTABLE_BASE && !subtable_create(t, g, l1))
        return nullptr;
    return &t.entries[(std::size_t(1) << g.l1bits) + (std::size_t(t.entries[l1] - SUBTABLE_BASE) << g.l2bits)];
}

// Writes code over [start, end] of one table; false (with a message) when the
// table cannot take the subtables the range needs, and then nothing changes.
bool lookup_fill_range(address_space_record &space, direction dir, offs_t start, offs_t end, std::uint32_t code)
{
    lookup_table &t = space.table(dir);
    if (end < start)
        return true;
    // Accesses are masked to the space, so nothing beyond it can be reached.
    const offs_t limit = natural_mask(space.address_bits);
    if (start > limit)
        return true;
    if (end > limit)
        end = limit;

    if (code != STATIC_INVALID && code != 29 && code != 30 && (code < mem_ram || code > mem_ramrom)) {
        (*t.handlers)[code].range_start = start;
        if (is_bank(code) && space.kind == SPACE_MEMORY && space.data_bits == 16)
            memory_fast::bank_start16[dir][code] = start;
        if (is_bank(code) && space.kind == SPACE_MEMORY && space.data_bits == 32)
            memory_fast::bank_start32[dir][code] = start;
    }
    if (is_bank(code)) {
        if (dir == DIR_READ)
            bankdata[code].read_start = start;
        else
            bankdata[code].write_start = start;
    }

    const table_geometry &g = space.geometry;
    const offs_t l2max = (offs_t(1) << g.l2bits) - 1;
    std::int64_t l1s = (start >> g.shift) >> g.l2bits, l1e = (end >> g.shift) >> g.l2bits;
    const offs_t l2s = (start >> g.shift) & l2max, l2e = (end >> g.shift) & l2max;

    // Count the subtables first, so that a full table refuses the whole range
    // rather than wrap the byte that names a subtable.
    const bool head = l2s != 0, tail = l2e != l2max && !(head && l1s == l1e);
    const int needed = (head && t.entries[l1s] < SUBTABLE_BASE) + (tail && t.entries[l1e] < SUBTABLE_BASE);
    if (t.subtable_count + needed > MAX_SUBTABLES)
        return memory_error_print("error: ran out of memory subtables\n");

    if (head) {
        data8_t *sub = subtable_of(t, g, offs_t(l1s));
        if (!sub)
            return false;
        const offs_t last = l1s == l1e ? l2e : l2max;
        std::memset(sub + l2s, int(code), last - l2s + 1);
        if (l1s == l1e)
            return true;
        l1s++;
    }
    if (l2e != l2max) {
        data8_t *sub = subtable_of(t, g, offs_t(l1e));
        if (!sub)
            return false;
        std::memset(sub, int(code), l2e + 1);
        if (l1s == l1e)
            return true;
        l1e--;
    }
    if (l1s <= l1e)
        std::memset(&t.entries[l1s], int(code), std::size_t(l1e - l1s + 1));
    return true;
}

// The handler-array index of a function installed at start: the first entry
// that already holds {function, start}, else the first free one; 0 when all
// 160 are taken by others.
std::uint32_t handler_index(handler_array &array, generic_handler function, offs_t start)
{
    for (int i = FIRST_INSTALLED; i < HANDLER_COUNT; i++) {
        handler_entry &e = array[i];
        if (!e.function)
            e = {function, start};
        if (e.function == function && e.range_start == start)
            return std::uint32_t(i);
    }
    return STATIC_INVALID;
}

generic_handler handler_function(const read_handler &h)
{
    switch (h.kind) {
    case read_handler::r8_k: return to_generic(h.r8);
    case read_handler::r16_k: return to_generic(h.r16);
    case read_handler::r32_k: return to_generic(h.r32);
    default: return nullptr;
    }
}
generic_handler handler_function(const write_handler &h)
{
    switch (h.kind) {
    case write_handler::w8_k: return to_generic(h.w8);
    case write_handler::w16_k: return to_generic(h.w16);
    case write_handler::w32_k: return to_generic(h.w32);
    default: return nullptr;
    }
}

// Data width in bits of a handler's function, 0 for a static code.
template <class H> int handler_width(const H &h)
{
    return h.is_static() ? 0 : 8 << (int(h.kind) - 1);
}

// Whether one extra block of the CPU holds all of [start, end].
bool extra_block_covers(int cpu, offs_t start, offs_t end)
{
    for (const extra_memory_block &block : ext_memory) {
        if (!block.data)
            break;
        if (block.region_code == REGION_CPU1 + std::uint32_t(cpu) && block.start <= start && end <= block.end)
            return true;
    }
    return false;
}

template <class H> bool port_install_range(address_space_record &space, direction dir, offs_t start, offs_t end,
                                           const H &handler)
{
    std::uint32_t code = handler.is_static() ? handler.code
                                             : handler_index(*space.table(dir).handlers, handler_function(handler), start);
    return lookup_fill_range(space, dir, start, end, code);
}

template <class H> bool space_install_range(address_space_record &space, direction dir, offs_t start, offs_t end,
                                            const H &handler)
{
    cpu_memory_record &cpu = cpudata[space.cpu];
    std::uint32_t code = handler.is_static() ? handler.code : STATIC_COUNT;
    if (dir == DIR_READ && (code == mem_rom || code == mem_ramrom))
        code = mem_ram;

    // RAM is served straight from host memory, so there must be memory behind
    // all of it: one extra block for sparse RAM, the region for region RAM.
    const bool sparse = space.address_bits > 20 && code == mem_ram && start >= cpu.ram_length;
    const bool region_ram = !sparse && (code == mem_ram || (dir == DIR_WRITE && code == mem_ramrom));
    if (end >= start && (sparse ? !extra_block_covers(space.cpu, start, end) : region_ram && end >= cpu.ram_length))
        return memory_error_print("cpu #%d: RAM at %08x-%08x has no memory behind it\n", space.cpu, start, end);

    // RAM beyond the region of a wide-address CPU lives in a bank of its own;
    // the read and the write entry of one range share it.
    if (sparse) {
        code = STATIC_INVALID;
        for (std::uint32_t bank = mem_bank1; bank <= mem_bank24; bank++) {
            bank_record &b = bankdata[bank];
            if (!b.in_use || (b.owner_cpu == space.cpu && b.sparse_start == start)) {
                b = {1, data8_t(space.cpu), start, b.read_start, b.write_start};
                code = bank;
                break;
            }
        }
        if (code == STATIC_INVALID)
            memory_error_print("cpu #%d: ran out of banks for sparse memory regions!\n", space.cpu);
    }

    if (!handler.is_static())
        code = handler_index(*space.table(dir).handlers, handler_function(handler), start);
    if (!lookup_fill_range(space, dir, start, end, code))
        return false;
    if (is_bank(code))
        bank_base[code] = static_cast<data8_t *>(memory_find_base(space.cpu, start));
    return true;
}

// ---------------------------------------------------------------------------
// memory_init and its steps

bool space_record_init(address_space_record &space, int cpu, int address_bits, int data_bits, space_kind kind)
{
    space.cpu = cpu;
    space.address_bits = address_bits;
    space.data_bits = data_bits;
    space.kind = kind;
    space.geometry = geometry_for(address_bits, data_bits);
    space.entry_bits = address_bits - space.geometry.shift;
    space.address_mask = natural_mask(address_bits);
    const std::size_t l1size = std::size_t(1) << space.geometry.l1bits;
    for (direction dir : {DIR_READ, DIR_WRITE}) {
        lookup_table &t = space.table(dir);
        t = lookup_table();
        t.handlers = &handlers[kind][dir][width_index(data_bits / 8)];
        try {
            t.entries.assign(l1size, data8_t(mem_unmapped));
        } catch (const std::bad_alloc &) {
            return memory_error_print(dir == DIR_READ ? "cpu #%d couldn't allocate read table\n"
                                                      : "cpu #%d couldn't allocate write table\n",
                                      cpu);
        }
    }
    return true;
}

bool memory_records_init()
{
    for (cpu_memory_record &record : cpudata)
        record = cpu_memory_record();
    cpu_count = cpu_get_total();
    for (int cpu = 0; cpu < cpu_count; cpu++) {
        cpu_memory_record &record = cpudata[cpu];
        if (const memory_region_slot *region = cpu_region(cpu)) {
            record.ram_base = region->base;
            record.ram_length = region->base ? region->length : 0;
        }
        record.opcode_base = record.ram_base;
        opcode_region_start[cpu] = opcode_region_end[cpu] = 0;
        const int data_bits = int(cpu_databus_width(cpu));
        if (!space_record_init(record.memory_space, cpu, cpu_map_address_bits(cpu), data_bits, SPACE_MEMORY) ||
            !space_record_init(record.port_space, cpu, 16, data_bits, SPACE_PORT))
            return false;
        const int type = Machine->drv->cpu[cpu].cpu_type;
        if ((type & ~CPU_FLAGS_MASK) == CPU_Z80 && !(type & CPU_16BIT_PORT))
            record.port_space.address_mask = 0xff;
    }
    return true;
}

std::uint32_t width_code(int data_bits)
{
    switch (data_bits) {
    case 8: return MEMPORT_WIDTH_8;
    case 16: return MEMPORT_WIDTH_16;
    case 32: return MEMPORT_WIDTH_32;
    default: return 0;
    }
}

// Calls f on every ordinary entry of a map, in order.
template <class E, class F> void for_each_entry(const E *map, F f)
{
    if (!map)
        return;
    for (const E *e = map; !is_map_end(e->start, e->end); e++)
        if (!is_map_marker(e->start, e->end))
            f(*e);
}

// Every entry's handler must be a static code or a function of the CPU's
// data width: anything else could not be called correctly.
template <class E> bool handlers_check(int cpu, const E *map, int data_bits)
{
    bool ok = true;
    for_each_entry(map, [&](const E &e) {
        if (!ok)
            return;
        if (e.handler.is_static() ? e.handler.code >= STATIC_COUNT : handler_width(e.handler) != data_bits) {
            memory_error_print("cpu #%d has a handler of the wrong kind at %08x-%08x (width = %d)\n", cpu, e.start,
                               e.end, data_bits);
            ok = false;
        }
    });
    return ok;
}

// The messages of one kind of map (memory or port).
struct map_messages {
    const char *read_kind, *read_direction;
    const char *write_kind, *write_direction;
    const char *width;
};
constexpr map_messages memory_map_messages = {
    "cpu #%d has port handlers in place of memory read handlers!\n",
    "cpu #%d has memory write handlers in place of memory read handlers!\n",
    "cpu #%d has port handlers in place of memory write handlers!\n",
    "cpu #%d has memory read handlers in place of memory write handlers!\n",
    "cpu #%d uses wrong data width memory handlers! (width = %d, memory = %08x)\n",
};
constexpr map_messages port_map_messages = {
    "cpu #%d has memory handlers in place of I/O read handlers!\n",
    "cpu #%d has port write handlers in place of port read handlers!\n",
    "cpu #%d has memory handlers in place of I/O write handlers!\n",
    "cpu #%d has port read handlers in place of port write handlers!\n",
    "cpu #%d uses wrong data width port handlers! (width = %d, memory = %08x)\n",
};

// The marker tests of one map; a map without a marker passes untested.
template <class E> bool marker_check(int cpu, const E *map, std::uint32_t kind, std::uint32_t dir, int data_bits,
                                     const char *wrong_kind, const char *wrong_direction, const char *wrong_width)
{
    if (!map || !is_map_marker(map->start, map->end) || map->end == 0)
        return true;
    const std::uint32_t flags = map->end;
    if ((flags & MEMPORT_TYPE_MASK) != kind)
        return memory_error_print(wrong_kind, cpu);
    if ((flags & MEMPORT_DIRECTION_MASK) != dir)
        return memory_error_print(wrong_direction, cpu);
    if ((flags & MEMPORT_WIDTH_MASK) != width_code(data_bits))
        return memory_error_print(wrong_width, cpu, data_bits, flags);
    return true;
}

// The tests of a CPU's read and write map of one kind.
bool maps_check(int cpu, const mem_read_entry *read, const mem_write_entry *write, std::uint32_t kind,
                int data_bits, const map_messages &m)
{
    if (!width_code(data_bits))
        return memory_error_print("cpu #%d has invalid memory width!\n", cpu);
    return marker_check(cpu, read, kind, MEMPORT_DIRECTION_READ, data_bits, m.read_kind, m.read_direction, m.width) &&
           marker_check(cpu, write, kind, MEMPORT_DIRECTION_WRITE, data_bits, m.write_kind, m.write_direction,
                        m.width) &&
           handlers_check(cpu, read, data_bits) && handlers_check(cpu, write, data_bits);
}

bool memory_maps_check()
{
    for (bank_record &b : bankdata)
        b = bank_record();
    for (int cpu = 0; cpu < cpu_count; cpu++) {
        const machine_cpu &slot = Machine->drv->cpu[cpu];
        if (!maps_check(cpu, slot.memory_read, slot.memory_write, MEMPORT_TYPE_MEM, cpudata[cpu].memory_space.data_bits,
                        memory_map_messages))
            return false;
        // A bank any map names belongs to the maps, never to sparse RAM.
        auto claim_bank = [](const auto &e) {
            if (e.handler.is_static() && is_bank(e.handler.code)) {
                bankdata[e.handler.code].in_use = 1;
                bankdata[e.handler.code].owner_cpu = 255;
            }
        };
        for_each_entry(slot.memory_read, claim_bank);
        for_each_entry(slot.memory_write, claim_bank);
    }
    return true;
}

bool port_maps_check()
{
    for (int cpu = 0; cpu < cpu_count; cpu++) {
        const machine_cpu &slot = Machine->drv->cpu[cpu];
        if (!maps_check(cpu, slot.port_read, slot.port_write, MEMPORT_TYPE_IO, cpudata[cpu].port_space.data_bits,
                        port_map_messages))
            return false;
    }
    return true;
}

// Whether a range needs host memory behind it: banks, RAM and a write
// entry's base pointer always, and on wide-address CPUs anything but a no-op
// (so that base pointers and memory_find_base have memory to point at).
template <class E> bool needs_memory(const E &e, bool wide)
{
    if constexpr (std::is_same_v<E, mem_write_entry>)
        if (e.base)
            return true;
    if (!e.handler.is_static())
        return wide;
    return (e.handler.code >= mem_bank1 && e.handler.code <= mem_ramrom) || (wide && e.handler.code != mem_nop);
}

bool extra_memory_allocate()
{
    if (!Machine->gamedrv || !Machine->gamedrv->rom)
        return true;
    int blocks = 0;
    for (int cpu = 0; cpu < cpu_count; cpu++) {
        const machine_cpu &slot = Machine->drv->cpu[cpu];
        const bool wide = cpudata[cpu].memory_space.address_bits > 20;
        // Walks the qualifying entries of both maps.
        auto each = [&](auto f) {
            auto qualifying = [&](const auto &e) {
                if (needs_memory(e, wide))
                    f(e.start, e.end);
            };
            for_each_entry(slot.memory_read, qualifying);
            for_each_entry(slot.memory_write, qualifying);
        };
        std::uint64_t p = cpudata[cpu].ram_length;
        while (p <= 0xffffffffu) {
            std::uint64_t lowest = UINT64_MAX;
            each([&](offs_t start, offs_t end) {
                if (end >= p && start < lowest)
                    lowest = start;
            });
            if (lowest == UINT64_MAX)
                break;
            std::uint64_t end = lowest;
            for (bool grown = true; grown;) {
                grown = false;
                each([&](offs_t s, offs_t e) {
                    if (s <= end + 1 && e > end) {
                        end = e;
                        grown = true;
                    }
                });
            }
            if (blocks == MAX_EXTRA_BLOCKS - 1)
                return memory_error_print("error: ran out of extra memory blocks\n");
            const std::uint64_t size = end - lowest + 1;
            extra_memory_block &block = ext_memory[blocks];
            block.data.reset(new (std::nothrow) data8_t[size]());
            if (!block.data)
                return memory_error_print("malloc(%d) failed (lowest: %x - end: %x)\n", int(size), unsigned(lowest),
                                          unsigned(end));
            block.start = offs_t(lowest);
            block.end = offs_t(end);
            block.region_code = data8_t(REGION_CPU1 + cpu);
            blocks++;
            p = end + 1;
        }
    }
    return true;
}

// Markers with the address-bits flag narrow the space (never beyond its own
// width, which the table geometry is built for).
template <class E> void address_bits_apply(const E *map, address_space_record &space)
{
    if (!map)
        return;
    for (const E *e = map; !is_map_end(e->start, e->end); e++)
        if (is_map_marker(e->start, e->end) && (e->end & MEMPORT_ABITS_MASK)) {
            const int bits = int(e->end & MEMPORT_ABITS_VAL_MASK);
            space.address_mask = (0xffffffffu >> ((32 - bits) % 32)) & natural_mask(space.address_bits);
        }
}

// The ordinary entries of a map from index `first` on, last to first.
template <class E> std::vector<const E *> entries_backwards(const E *map, std::size_t first)
{
    std::vector<const E *> list;
    if (!map)
        return list;
    for (std::size_t i = 0; !is_map_end(map[i].start, map[i].end); i++)
        if (i >= first && !is_map_marker(map[i].start, map[i].end))
            list.push_back(&map[i]);
    return {list.rbegin(), list.rend()};
}

void write_entry_results(int cpu, const mem_write_entry &e)
{
    if (e.base) {
        void *base = memory_find_base(cpu, e.start);
        std::memcpy(e.base, &base, sizeof base);   // a host-pointer variable of any pointee type
    }
    if (e.size)
        *e.size = int(e.end - e.start + 1);
}

bool memory_tables_build()
{
    for (int cpu = 0; cpu < cpu_count; cpu++) {
        const machine_cpu &slot = Machine->drv->cpu[cpu];
        address_space_record &space = cpudata[cpu].memory_space;
        address_bits_apply(slot.memory_read, space);
        for (const mem_read_entry *e : entries_backwards(slot.memory_read, 0))
            if (!space_install_range(space, DIR_READ, e->start, e->end, e->handler))
                return false;
        address_bits_apply(slot.memory_write, space);
        for (const mem_write_entry *e : entries_backwards(slot.memory_write, 0)) {
            if (!space_install_range(space, DIR_WRITE, e->start, e->end, e->handler))
                return false;
            write_entry_results(cpu, *e);
        }
    }
    return true;
}

bool port_tables_build()
{
    for (int cpu = 0; cpu < cpu_count; cpu++) {
        const machine_cpu &slot = Machine->drv->cpu[cpu];
        address_space_record &space = cpudata[cpu].port_space;
        address_bits_apply(slot.port_read, space);
        for (const port_read_entry *e : entries_backwards(slot.port_read, 1))
            if (!port_install_range(space, DIR_READ, e->start, e->end, e->handler))
                return false;
        address_bits_apply(slot.port_write, space);
        for (const port_write_entry *e : entries_backwards(slot.port_write, 1))
            if (!port_install_range(space, DIR_WRITE, e->start, e->end, e->handler))
                return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Save-state registration of CPU memory

// A range of a CPU's address space and what its maps make of it: the low byte
// for reads (1 RAM, 2 anything else), the second for writes (0x100 RAM, 0x200
// anything else). The list is sorted by start, without overlaps.
struct state_range {
    offs_t start;
    offs_t end;
    int flags;
};
constexpr int STATE_RAM = 0x101;

// Merges [start, end] into the list: gaps take flags; the parts of existing
// ranges inside it take the bytes that flags has.
void state_range_merge(std::vector<state_range> &list, offs_t start, offs_t end, int flags)
{
    if (end < start)
        return;
    const int bytes = ((flags & 0xff) ? 0xff : 0) | ((flags & 0xff00) ? 0xff00 : 0);
    std::vector<state_range> merged;
    std::uint64_t next = start;   // the first address of [start, end] not yet placed
    for (const state_range &r : list) {
        if (r.end < start) {
            merged.push_back(r);
            continue;
        }
        if (r.start > end) {
            if (next <= end) {
                merged.push_back({offs_t(next), end, flags});
                next = std::uint64_t(end) + 1;
            }
            merged.push_back(r);
            continue;
        }
        if (r.start < start)
            merged.push_back({r.start, start - 1, r.flags});
        if (next < r.start)
            merged.push_back({offs_t(next), r.start - 1, flags});
        const offs_t s = std::max(r.start, start), e = std::min(r.end, end);
        merged.push_back({s, e, (r.flags & ~bytes) | (flags & bytes)});
        next = std::uint64_t(e) + 1;
        if (r.end > end)
            merged.push_back({end + 1, r.end, r.flags});
    }
    if (next <= end)
        merged.push_back({offs_t(next), end, flags});
    list = std::move(merged);
}

// Registers `bytes` of host memory as elements of the bus's data width.
void state_register_bus_memory(const char *module, int instance, const char *name, void *base, unsigned bytes,
                               int data_bits)
{
    switch (data_bits) {
    case 8: state_register_u8(module, instance, name, static_cast<std::uint8_t *>(base), bytes); break;
    case 16: state_register_u16(module, instance, name, static_cast<std::uint16_t *>(base), bytes / 2); break;
    case 32: state_register_u32(module, instance, name, static_cast<std::uint32_t *>(base), bytes / 4); break;
    }
}

// Registers [start, end] of a CPU as one item of module "memory".
void state_range_register(int cpu, offs_t start, offs_t end)
{
    char name[20];
    std::snprintf(name, sizeof name, "%08x-%08x", start, end);
    void *base = memory_find_base(cpu, start);
    if (!base)
        return;
    state_register_bus_memory("memory", cpu, name, base, end - start + 1, cpudata[cpu].memory_space.data_bits);
}

struct bank_state {
    unsigned size;
    int owner;
};

// What a map entry's code says for the save state: RAM or not, and the bank
// it uses. Codes that no map may hold are a fatal inconsistency.
template <class E> int state_flags_of(int cpu, const E &e, std::array<bank_state, MAX_BANKS + 1> &banks)
{
    constexpr bool write = std::is_same_v<E, mem_write_entry>;
    const int ram = write ? 0x100 : 0x001, other = write ? 0x200 : 0x002;
    if (!e.handler.is_static()) {
        if constexpr (write)
            return e.base ? ram : other;
        return other;
    }
    const std::uint32_t code = e.handler.code;
    if (code == mem_ram || code == mem_ramrom)
        return ram;
    if (code == mem_rom || code == mem_nop)
        return other;
    if (is_bank(code)) {
        banks[code].size = std::max(banks[code].size, unsigned(e.end - e.start + 1));
        banks[code].owner = cpu;
        return other;
    }
    memory_error_print("cpu #%d has handler code %u in its maps at %08x-%08x\n", cpu, code, e.start, e.end);
    std::fflush(stdout);
    std::abort();
}

void memory_state_register()
{
    std::array<bank_state, MAX_BANKS + 1> banks;
    banks.fill({0, -1});
    for (int cpu = 0; cpu < cpu_count; cpu++) {
        const machine_cpu &slot = Machine->drv->cpu[cpu];
        const cpu_memory_record &record = cpudata[cpu];
        std::vector<state_range> list;
        // On narrow buses the whole region counts as RAM unless a map says
        // otherwise (unmapped addresses read and write it); a CPU without a
        // region has nothing to flag.
        if (record.memory_space.address_bits <= 20 && record.ram_length)
            state_range_merge(list, 0,
                              offs_t(std::min<std::uint64_t>(record.ram_length,
                                                             std::uint64_t(1) << record.memory_space.address_bits) -
                                     1),
                              STATE_RAM);
        for (const mem_read_entry *e : entries_backwards(slot.memory_read, 1))
            state_range_merge(list, e->start, e->end, state_flags_of(cpu, *e, banks));
        for (const mem_write_entry *e : entries_backwards(slot.memory_write, 1))
            state_range_merge(list, e->start, e->end, state_flags_of(cpu, *e, banks));

        // Adjacent RAM ranges are one item, as long as the host memory behind
        // them is one piece too (the region and an extra block are not).
        auto contiguous = [&](const state_range &a, const state_range &b) {
            return std::uint64_t(a.end) + 1 == b.start &&
                   static_cast<data8_t *>(memory_find_base(cpu, a.start)) + (b.start - a.start) ==
                       memory_find_base(cpu, b.start);
        };
        for (std::size_t i = 0; i < list.size();) {
            if (!(list[i].flags & STATE_RAM)) {
                i++;
                continue;
            }
            std::size_t last = i;
            while (last + 1 < list.size() && (list[last + 1].flags & STATE_RAM) && contiguous(list[last], list[last + 1]))
                last++;
            state_range_register(cpu, list[i].start, list[last].end);
            i = last + 1;
        }
    }
    for (std::uint32_t bank = mem_bank1; bank <= mem_bank24; bank++) {
        const bank_state &b = banks[bank];
        if (!b.size || !bank_base[bank])
            continue;
        state_register_bus_memory("bank", int(bank), "ram", bank_base[bank], b.size,
                                  cpudata[b.owner].memory_space.data_bits);
    }
}

// The byte read accessor of each bus family gives its address width.
struct readmem_bits {
    int bits;
    data8_t (*read)(offs_t);
};
constexpr readmem_bits readmem_to_bits[] = {
    {16, cpu_readmem_d8_a16},     {20, cpu_readmem_d8_a20},     {21, cpu_readmem_d8_a21},
    {24, cpu_readmem_d8_a24},     {16, cpu_readmem_d16be_a16},  {24, cpu_readmem_d16be_a24},
    {32, cpu_readmem_d16be_a32},  {16, cpu_readmem_d16le_a16},  {17, cpu_readmem_d16le_a17},
    {29, cpu_readmem_d16le_a29},  {32, cpu_readmem_d16le_a32},  {24, cpu_readmem_d32be_a24},
    {29, cpu_readmem_d32be_a29},  {32, cpu_readmem_d32be_a32},  {26, cpu_readmem_d32le_a26},
    {29, cpu_readmem_d32le_a29},  {32, cpu_readmem_d32le_a32},  {18, cpu_readmem_d32be_a18},
};

} // namespace

// ---------------------------------------------------------------------------
// Public services

int cpu_map_address_bits(int cpu)
{
    const int type = Machine->drv->cpu[cpu].cpu_type & ~CPU_FLAGS_MASK;
    if (type >= 0 && type < CPU_TYPE_COUNT)
        for (const readmem_bits &row : readmem_to_bits)
            if (row.read == cpuintrf[type].memory_read)
                return row.bits;
    memory_error_print("CPU #%d memory handlers don't have a table entry in readmem_to_bits!\n", cpu);
    std::exit(1);
}

int memory_init()
{
    static_handlers_init();
    if (!memory_records_init() || !memory_maps_check() || !port_maps_check() || !extra_memory_allocate() ||
        !memory_tables_build() || !port_tables_build())
        return 0;
    memory_state_register();
    return 1;
}

void memory_shutdown()
{
    for (cpu_memory_record &record : cpudata)
        record = cpu_memory_record();
    for (extra_memory_block &block : ext_memory)
        block = extra_memory_block();
    active_read_table = active_write_table = active_port_read_table = active_port_write_table = nullptr;
    cpu_count = 0;
}

void memory_set_context(int activecpu)
{
    cpu_memory_record &record = cpudata[activecpu];
    opcode_region_handler = mem_rom;
    bank_base[mem_ram] = opcode_arg_base = record.ram_base;
    opcode_base = record.opcode_base;
    active_read_table = record.memory_space.read.entries.data();
    active_write_table = record.memory_space.write.entries.data();
    active_port_read_table = record.port_space.read.entries.data();
    active_port_write_table = record.port_space.write.entries.data();
    address_mask = record.memory_space.address_mask;
    port_address_mask = record.port_space.address_mask;
    active_opcode_base_hook = record.opcode_base_hook;
    active_address_bits = record.memory_space.address_bits;
    active_ram_length = record.ram_length;
}

void *memory_find_base(int cpu, offs_t offset)
{
    const data8_t region = data8_t(REGION_CPU1 + cpu);
    for (const extra_memory_block &block : ext_memory) {
        if (!block.data)
            break;
        if (block.region_code == region && block.start <= offset && offset <= block.end)
            return block.data.get() + (offset - block.start);
    }
    data8_t *ram = cpudata[cpu].ram_base;
    return ram ? ram + offset : nullptr;
}

// ---------------------------------------------------------------------------
// Run-time changes

namespace {

// The installers: a width check, then the same install as the maps take.
template <space_kind K, direction D, int W, class H>
void *install_handler(const char *name, int cpu, offs_t start, offs_t end, const H &handler)
{
    address_space_record &space = K == SPACE_MEMORY ? cpudata[cpu].memory_space : cpudata[cpu].port_space;
    if (space.data_bits != 8 * W) {
        std::printf("fatal: %s called on %d-bit cpu\n", name, space.data_bits);
        std::exit(1);
    }
    if constexpr (K == SPACE_PORT) {
        port_install_range(space, D, start, end, handler);
        return nullptr;
    } else {
        space_install_range(space, D, start, end, handler);
        return memory_find_base(cpu, start);
    }
}

} // namespace

void *install_mem_read_handler(int cpu, offs_t start, offs_t end, read8_arg handler)
{
    return install_handler<SPACE_MEMORY, DIR_READ, 1>(__func__, cpu, start, end, handler.handler);
}
void *install_mem_read16_handler(int cpu, offs_t start, offs_t end, read16_arg handler)
{
    return install_handler<SPACE_MEMORY, DIR_READ, 2>(__func__, cpu, start, end, handler.handler);
}
void *install_mem_read32_handler(int cpu, offs_t start, offs_t end, read32_arg handler)
{
    return install_handler<SPACE_MEMORY, DIR_READ, 4>(__func__, cpu, start, end, handler.handler);
}
void *install_mem_write_handler(int cpu, offs_t start, offs_t end, write8_arg handler)
{
    return install_handler<SPACE_MEMORY, DIR_WRITE, 1>(__func__, cpu, start, end, handler.handler);
}
void *install_mem_write16_handler(int cpu, offs_t start, offs_t end, write16_arg handler)
{
    return install_handler<SPACE_MEMORY, DIR_WRITE, 2>(__func__, cpu, start, end, handler.handler);
}
void *install_mem_write32_handler(int cpu, offs_t start, offs_t end, write32_arg handler)
{
    return install_handler<SPACE_MEMORY, DIR_WRITE, 4>(__func__, cpu, start, end, handler.handler);
}
void install_port_read_handler(int cpu, offs_t start, offs_t end, read8_arg handler)
{
    install_handler<SPACE_PORT, DIR_READ, 1>(__func__, cpu, start, end, handler.handler);
}
void install_port_read16_handler(int cpu, offs_t start, offs_t end, read16_arg handler)
{
    install_handler<SPACE_PORT, DIR_READ, 2>(__func__, cpu, start, end, handler.handler);
}
void install_port_read32_handler(int cpu, offs_t start, offs_t end, read32_arg handler)
{
    install_handler<SPACE_PORT, DIR_READ, 4>(__func__, cpu, start, end, handler.handler);
}
void install_port_write_handler(int cpu, offs_t start, offs_t end, write8_arg handler)
{
    install_handler<SPACE_PORT, DIR_WRITE, 1>(__func__, cpu, start, end, handler.handler);
}
void install_port_write16_handler(int cpu, offs_t start, offs_t end, write16_arg handler)
{
    install_handler<SPACE_PORT, DIR_WRITE, 2>(__func__, cpu, start, end, handler.handler);
}
void install_port_write32_handler(int cpu, offs_t start, offs_t end, write32_arg handler)
{
    install_handler<SPACE_PORT, DIR_WRITE, 4>(__func__, cpu, start, end, handler.handler);
}

namespace {

// Points the 8-bit memory handler of a bank code at another function, with
// the range start that makes address a of the bank's ranges reach it at
// a + offset.
template <direction D, class H> void bank_function_set(int bank, offs_t offset, const H &h)
{
    if (!is_bank(std::uint32_t(bank)) || (h.is_static() && h.code >= STATIC_COUNT))
        return;
    auto start_of = [](std::uint32_t b) { return D == DIR_READ ? bankdata[b].read_start : bankdata[b].write_start; };
    handler_entry &entry = handlers[SPACE_MEMORY][D][0][bank];
    if (!h.is_static())
        entry = {handler_function(h), start_of(std::uint32_t(bank)) - offset};
    else if (h.code >= mem_ram && h.code <= mem_ramrom)
        entry = {bank_functions[D][h.code], 0 - offset};   // the active CPU's RAM
    else if (is_bank(h.code))
        entry = {bank_functions[D][h.code], start_of(h.code) - offset};
    else
        entry = {bank_functions[D][h.code], start_of(std::uint32_t(bank)) - offset};
}

} // namespace

void bank_read_function_set(int bank, offs_t offset, read8_arg handler)
{
    bank_function_set<DIR_READ>(bank, offset, handler.handler);
}
void bank_write_function_set(int bank, offs_t offset, write8_arg handler)
{
    bank_function_set<DIR_WRITE>(bank, offset, handler.handler);
}

opbase_handler opcode_base_hook_set(int cpu, opbase_handler hook)
{
    const opbase_handler old = cpudata[cpu].opcode_base_hook;
    cpudata[cpu].opcode_base_hook = hook;
    if (cpu == cpu_get_active())
        active_opcode_base_hook = hook;
    return old;
}

void memory_set_opcode_base(int cpu, data8_t *base) { cpudata[cpu].opcode_base = base; }

void memory_set_opcode_region(int cpu, offs_t start, offs_t end)
{
    opcode_region_start[cpu] = start;
    opcode_region_end[cpu] = end;
}

// ---------------------------------------------------------------------------
// The named accessors of every family

#define XOBU_MEMORY_FAMILY8(name, W, BE, AB, K, kind)                                                       \
    data8_t cpu_read##kind##_##name(offs_t a) { return bus_read<W, BE, AB, K, 1>(a); }                      \
    void cpu_write##kind##_##name(offs_t a, data8_t d) { bus_write<W, BE, AB, K, 1>(a, d); }
#define XOBU_MEMORY_FAMILY16(name, W, BE, AB, K, kind)                                                      \
    XOBU_MEMORY_FAMILY8(name, W, BE, AB, K, kind)                                                           \
    data16_t cpu_read##kind##_##name##_word(offs_t a) { return bus_read<W, BE, AB, K, 2>(a); }              \
    void cpu_write##kind##_##name##_word(offs_t a, data16_t d) { bus_write<W, BE, AB, K, 2>(a, d); }
#define XOBU_MEMORY_FAMILY32(name, W, BE, AB, K, kind)                                                      \
    XOBU_MEMORY_FAMILY16(name, W, BE, AB, K, kind)                                                          \
    data32_t cpu_read##kind##_##name##_dword(offs_t a) { return bus_read<W, BE, AB, K, 4>(a); }             \
    void cpu_write##kind##_##name##_dword(offs_t a, data32_t d) { bus_write<W, BE, AB, K, 4>(a, d); }

XOBU_MEMORY_FAMILY8(d8_a16, 1, false, 16, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY8(d8_a20, 1, false, 20, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY8(d8_a21, 1, false, 21, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY8(d8_a24, 1, false, 24, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY16(d16be_a16, 2, true, 16, SPACE_MEMORY, mem)
// The 68000's bus: the header inlines its RAM and bank path.
offs_t memory_fast::bank_start16[2][26];
data8_t memory_fast::read8_d16be_a24(offs_t a) { return bus_read<2, true, 24, SPACE_MEMORY, 1>(a); }
void memory_fast::write8_d16be_a24(offs_t a, data8_t d) { bus_write<2, true, 24, SPACE_MEMORY, 1>(a, d); }
data16_t memory_fast::read16_d16be_a24(offs_t a) { return bus_read<2, true, 24, SPACE_MEMORY, 2>(a); }
void memory_fast::write16_d16be_a24(offs_t a, data16_t d) { bus_write<2, true, 24, SPACE_MEMORY, 2>(a, d); }
XOBU_MEMORY_FAMILY16(d16be_a32, 2, true, 32, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY16(d16le_a16, 2, false, 16, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY16(d16le_a17, 2, false, 17, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY16(d16le_a29, 2, false, 29, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY16(d16le_a32, 2, false, 32, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY32(d32be_a18, 4, true, 18, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY32(d32be_a24, 4, true, 24, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY32(d32be_a29, 4, true, 29, SPACE_MEMORY, mem)
// The second 68000-family core's bus: the header inlines its RAM and bank path.
offs_t memory_fast::bank_start32[2][26];
template <int S> memory_fast::d32_value<S> memory_fast::read_d32be_a32(offs_t a)
{
    return bus_read<4, true, 32, SPACE_MEMORY, S>(a);
}
template <int S> void memory_fast::write_d32be_a32(offs_t a, d32_value<S> d)
{
    bus_write<4, true, 32, SPACE_MEMORY, S>(a, d);
}
template data8_t memory_fast::read_d32be_a32<1>(offs_t);
template data16_t memory_fast::read_d32be_a32<2>(offs_t);
template data32_t memory_fast::read_d32be_a32<4>(offs_t);
template void memory_fast::write_d32be_a32<1>(offs_t, data8_t);
template void memory_fast::write_d32be_a32<2>(offs_t, data16_t);
template void memory_fast::write_d32be_a32<4>(offs_t, data32_t);
XOBU_MEMORY_FAMILY32(d32le_a26, 4, false, 26, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY32(d32le_a29, 4, false, 29, SPACE_MEMORY, mem)
XOBU_MEMORY_FAMILY32(d32le_a32, 4, false, 32, SPACE_MEMORY, mem)

XOBU_MEMORY_FAMILY8(d8_a16, 1, false, 16, SPACE_PORT, port)
XOBU_MEMORY_FAMILY16(d16be_a16, 2, true, 16, SPACE_PORT, port)
XOBU_MEMORY_FAMILY16(d16le_a16, 2, false, 16, SPACE_PORT, port)
XOBU_MEMORY_FAMILY32(d32be_a16, 4, true, 16, SPACE_PORT, port)
XOBU_MEMORY_FAMILY32(d32le_a16, 4, false, 16, SPACE_PORT, port)

void cpu_setopbase_d8_a16(offs_t pc) { set_opbase<1, 16>(pc); }
void cpu_setopbase_d8_a20(offs_t pc) { set_opbase<1, 20>(pc); }
void cpu_setopbase_d8_a21(offs_t pc) { set_opbase<1, 21>(pc); }
void cpu_setopbase_d8_a24(offs_t pc) { set_opbase<1, 24>(pc); }
void cpu_setopbase_d16_a16(offs_t pc) { set_opbase<2, 16>(pc); }
void cpu_setopbase_d16_a17(offs_t pc) { set_opbase<2, 17>(pc); }
void cpu_setopbase_d16_a24(offs_t pc) { set_opbase<2, 24>(pc); }
void cpu_setopbase_d16_a29(offs_t pc) { set_opbase<2, 29>(pc); }
void cpu_setopbase_d16_a32(offs_t pc) { set_opbase<2, 32>(pc); }
void cpu_setopbase_d32_a18(offs_t pc) { set_opbase<4, 18>(pc); }
void cpu_setopbase_d32_a24(offs_t pc) { set_opbase<4, 24>(pc); }
void cpu_setopbase_d32_a26(offs_t pc) { set_opbase<4, 26>(pc); }
void cpu_setopbase_d32_a29(offs_t pc) { set_opbase<4, 29>(pc); }
void cpu_setopbase_d32_a32(offs_t pc) { set_opbase<4, 32>(pc); }
