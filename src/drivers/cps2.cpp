// The CPS2 board's encrypted main program. The program ROM holds opcodes
// encrypted; the upper half of the 8 MB region holds what, XORed onto the
// lower half, gives the decrypted opcodes. The 68000 fetches opcodes from that
// copy, and reads PC-relative operands inside the program from it as well,
// since on the board every program-space read goes through the decryption;
// all other reads see the ROM as it is.
#include "drivers/cps2.h"

#include "common.h"
#include "cpu/m68000/m68000.h"
#include "osd_log.h"
#include "memory.h"
#include "romload.h"

#include <cstring>

namespace {

constexpr offs_t half = 0x400000;

// The decrypted copy (the upper half of region cpu1), null while the program
// is not encrypted.
const data8_t *decrypted;

// The address as the 24 address lines carry it.
bool in_opcode_region(offs_t address)
{
    address &= address_mask;
    return decrypted && address >= opcode_region_start[0] && address < opcode_region_end[0];
}

// The decrypted word that holds the address; the copy keeps words in host order.
data16_t decrypted_word(offs_t address)
{
    data16_t w;
    std::memcpy(&w, decrypted + (address & address_mask & ~offs_t(1)), 2);
    return w;
}

}  // namespace

void init_cps2()
{
    decrypted = nullptr;
    data8_t *rom = memory_region(REGION_CPU1);
    const std::size_t length = memory_region_length(REGION_CPU1);
    // The XOR needs both halves: a shorter region holds no opcode copy.
    if (!rom || length < 2 * std::size_t(half)) {
        log_printf("CPS2 program region is %u bytes: no decrypted opcodes\n", unsigned(length));
        return;
    }
    if (rom[half] == 0)
        return;
    for (offs_t i = 0; i < half; i++)
        rom[half + i] ^= rom[i];
    decrypted = rom + half;
    memory_set_opcode_base(0, rom + half);
    memory_set_opcode_region(0, 0, half);
}

void cps2_machine_init()
{
    m68000_install_pcrel_read_handler(8, cps2_pcrel_read_byte);
    m68000_install_pcrel_read_handler(9, cps2_pcrel_read_word);
    m68000_install_pcrel_read_handler(10, cps2_pcrel_read_long);
    m68000_install_pcrel_read_handler(11, cps2_pcrel_read_word);
    m68000_install_pcrel_read_handler(12, cps2_pcrel_read_long);
}

data8_t cps2_pcrel_read_byte(offs_t address)
{
    if (!in_opcode_region(address))
        return cpu_readmem_d16be_a24(address);
    data16_t w = decrypted_word(address);
    return data8_t(address & 1 ? w : w >> 8);
}

data16_t cps2_pcrel_read_word(offs_t address)
{
    if (!in_opcode_region(address))
        return cpu_readmem_d16be_a24_word(address);
    return decrypted_word(address);
}

// Each word by itself: a long at the region's last word takes its low word
// from the ordinary read, not from past the end of the copy.
data32_t cps2_pcrel_read_long(offs_t address)
{
    return data32_t(cps2_pcrel_read_word(address)) << 16 | cps2_pcrel_read_word(address + 2);
}
