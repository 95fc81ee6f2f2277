/*
 * Backs the core's memory hooks with one 64 KB array, wrapping addresses to 16 bits, and sends
 * port traffic through two replaceable function pointers.
 */
#include "z80_flat.h"

#include "memory.h"

namespace z80_flat {

std::array<data8_t, 0x10000> ram;

namespace {

data8_t default_in(offs_t) { return 0xff; }
void default_out(offs_t, data8_t) {}

data8_t read(offs_t a) { return ram[a & 0xffff]; }
void write(offs_t a, data8_t v) { ram[a & 0xffff] = v; }
// Looks the pointer up on each access, so a handler assigned after install() takes effect without
// reinstalling the hooks.
data8_t in(offs_t port) { return port_in(port); }
void out(offs_t port, data8_t v) { port_out(port, v); }
int set_op_base(offs_t)
{
    opcode_base = opcode_arg_base = ram.data();
    return mem_ram;
}

}  // namespace

data8_t (*port_in)(offs_t) = default_in;
void (*port_out)(offs_t, data8_t) = default_out;

void install()
{
    ram.fill(0);
    port_in = default_in;
    port_out = default_out;
    static const z80_memory_hooks hooks = {read, write, in, out, set_op_base, 16};
    z80_set_memory_hooks(&hooks);
}

}  // namespace z80_flat
