// A small CP/M machine for Z80 test programs: loads the .COM file named on
// the command line at 0x100 into 64 KB of RAM, answers BDOS calls 2 (print
// the character in E) and 9 (print the text at DE up to '$') on standard
// output, and ends when the program jumps to 0 (or returns to it).
#include "cpu/z80/z80.h"
#include "z80_flat.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr offs_t bdos = 0xfe00;
constexpr data8_t bdos_port = 0xff, exit_port = 0xfe;
bool done;
int left_at_exit;   // cycles of the last slice not run

void trap(offs_t port, data8_t)
{
    if ((port & 0xff) == exit_port) {
        done = true;
        left_at_exit = z80_ICount;
        z80_ICount = 0;   // end the slice here
        return;
    }
    if ((port & 0xff) != bdos_port)
        return;
    const unsigned c = z80_get_reg(Z80_BC) & 0xff;
    const unsigned de = z80_get_reg(Z80_DE);
    if (c == 2) {
        std::putchar(de & 0xff);
    } else if (c == 9) {
        for (unsigned a = de, n = 0; n < 0x10000 && z80_flat::ram[a & 0xffff] != '$'; a++, n++)
            std::putchar(z80_flat::ram[a & 0xffff]);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s program.com\n", argv[0]);
        return 2;
    }
    FILE *f = std::fopen(argv[1], "rb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot open\n", argv[1]);
        return 2;
    }
    z80_reset(nullptr);
    z80_flat::install();
    auto &ram = z80_flat::ram;
    const std::size_t size = std::fread(ram.data() + 0x100, 1, bdos - 0x100, f);
    const bool too_big = std::fgetc(f) != EOF;
    std::fclose(f);
    if (size == 0 || too_big) {
        std::fprintf(stderr, "%s: empty or larger than the program area\n", argv[1]);
        return 2;
    }
    z80_flat::port_out = trap;

    // 0x0000: OUT (exit),A     0x0005: JP bdos     bdos: OUT (bdos),A; RET
    const data8_t low[] = {0xd3, exit_port, 0x00, 0x00, 0x00, 0xc3, data8_t(bdos), data8_t(bdos >> 8)};
    for (unsigned i = 0; i < sizeof low; i++)
        ram[i] = low[i];
    ram[bdos] = 0xd3;
    ram[bdos + 1] = bdos_port;
    ram[bdos + 2] = 0xc9;
    z80_set_reg(Z80_SP, bdos - 2);   // holds 0x0000: a RET from the program ends it too
    z80_set_reg(Z80_PC, 0x100);

    const auto start = std::chrono::steady_clock::now();
    long long cycles = 0;
    while (!done)
        cycles += z80_execute(1 << 20);
    cycles -= left_at_exit;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fflush(stdout);
    std::fprintf(stderr, "\n%lld T-states in %.2f s (%.1f MHz)\n", cycles, seconds, cycles / seconds / 1e6);
    return 0;
}
