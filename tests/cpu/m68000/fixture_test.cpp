// The assembled fixture program on the real memory system, driven by the real
// run loop: it runs from a ROM region, waits with STOP for vblank interrupts
// that the machine driver's vblank routine raises, and leaves its results in
// work RAM. Once on the fixture board (with its sound Z80 running beside it),
// once on a CPS2-style board whose opcodes are encrypted.
#include "cpu/m68000/m68000.h"
#include "osd_file.h"
#include "drivers/cps2.h"
#include "fixtures/fixture_games.h"
#include "fixtures/real_machine.h"
#include "memory.h"
#include "state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

std::vector<unsigned char> fixture_program()
{
    std::vector<unsigned char> bytes(0x8000);
    std::FILE *f = std::fopen(XOBU_M68000_FIXTURE_PROGRAM, "rb");
    if (!f) return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

// The program's words, big-endian in the file.
std::uint16_t program_word(const std::vector<unsigned char> &p, std::size_t a)
{
    return std::uint16_t(p[a] << 8 | p[a + 1]);
}

void put_host16(data8_t *region, offs_t a, std::uint16_t w) { std::memcpy(region + a, &w, 2); }

// The table the program sums, and what it leaves in RAM for it.
constexpr std::uint16_t table[8] = {0x1102, 0x2203, 0x3304, 0x4405, 0x5506, 0x6607, 0x7708, 0x8809};
constexpr std::uint16_t table_sum = 0x642c;
constexpr offs_t ram = fixture_main_ram_start;

std::size_t table_address(const std::vector<unsigned char> &p)
{
    for (std::size_t a = 0; a + 4 <= p.size(); a += 2)
        if (program_word(p, a) == table[0] && program_word(p, a + 2) == table[1]) return a;
    return 0;
}

class M68000FixtureMachine : public ::testing::Test {
protected:
    std::vector<unsigned char> program = fixture_program();
    real_machine machine;

    void SetUp() override
    {
        ASSERT_GT(program.size(), 0x100u);
        ASSERT_NE(table_address(program), 0u);
        m68000_set_opcode_window_fn(nullptr);   // the memory system's own window
    }
    // The run: fifteen frames, ten of them waited for.
    void run() { machine.run_until(15.0 / 60.0); }
    void expect_common_results()
    {
        EXPECT_EQ(machine.read16(0, ram), 10u);                 // later vblanks are masked
        EXPECT_EQ(machine.read16(0, ram + 4), table_sum);       // PC-relative sum
        EXPECT_EQ(machine.read32(0, ram + 12), 0x33044405u);    // PC-relative long
        EXPECT_EQ(machine.read16(0, ram + 16) >> 8, 0x03u);     // PC-relative byte
        EXPECT_EQ(machine.read32(0, ram + 8), 0x600d600du);
    }
};

TEST_F(M68000FixtureMachine, ProgramRunsFromRomBesideTheSoundCpu)
{
    data8_t *rom = machine.region(0, fixture_main_rom_size);
    for (std::size_t a = 0; a < program.size(); a += 2) put_host16(rom, offs_t(a), program_word(program, a));
    data8_t *sound = machine.region(1, 0x10000);
    sound[0] = 0x18;   // JR $: the sound CPU takes its slices too
    sound[1] = 0xfe;
    ASSERT_EQ(machine.start(&fixture_machine, 44100), 1);
    run();
    expect_common_results();
    EXPECT_EQ(machine.read16(0, ram + 6), table_sum);   // the same table read as data
    EXPECT_GT(cpu_records[1].total_cycles, 0);
}

// A CPS2-style board: 8 MB program region, ROM over its lower half, and the
// board's machine initialisation.
int cps2_vblank() { return 2; }
const mem_read_entry cps2_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x3fffff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry cps2_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x3fffff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_WRITE_END,
};

machine_driver cps2_board()
{
    machine_driver drv{};
    drv.cpu[0] = {CPU_M68000, 11800000, cps2_read, cps2_write, nullptr, nullptr, cps2_vblank, 1, nullptr, 0, nullptr};
    drv.frames_per_second = 59.633331f;
    drv.cpu_slices_per_frame = 1;
    drv.machine_init = cps2_machine_init;
    drv.screen_width = 384;
    drv.screen_height = 224;
    drv.default_visible_area = {64, 447, 16, 239};
    return drv;
}

// What the upper half holds: the value that, XORed onto the ROM word, gives
// the opcode word. The reset vector is fetched as program and is encrypted;
// the exception vectors are data and are not.
std::uint16_t key(offs_t a)
{
    if (a >= 8 && a < 0x100) return 0;
    return std::uint16_t(0x9c5a ^ (a * 0x0f31)) | 0x0100;
}

TEST_F(M68000FixtureMachine, EncryptedProgramRunsFromItsDecryptedCopy)
{
    constexpr offs_t half = 0x400000;
    data8_t *rom = machine.region(0, 2 * half);
    for (std::size_t a = 0; a < program.size(); a += 2) {
        put_host16(rom, offs_t(a), std::uint16_t(program_word(program, a) ^ key(offs_t(a))));
        put_host16(rom, half + offs_t(a), key(offs_t(a)));
    }
    const machine_driver drv = cps2_board();
    ASSERT_EQ(machine.start(&drv), 1);
    init_cps2();   // the game's start-up routine, after the memory maps
    run();
    expect_common_results();
    // Read through an address register, the table is the ROM as it is.
    const offs_t at = offs_t(table_address(program));
    std::uint16_t raw_sum = 0;
    for (int i = 0; i < 8; i++) raw_sum = std::uint16_t(raw_sum + (table[i] ^ key(at + 2 * offs_t(i))));
    EXPECT_NE(raw_sum, table_sum);
    EXPECT_EQ(machine.read16(0, ram + 6), raw_sum);
    // The reset pass installed the readers; the CPU reset kept them.
    EXPECT_EQ(m68k_memory_intf.read16pc, cps2_pcrel_read_word);
    EXPECT_EQ(m68k_memory_intf.read32d, cps2_pcrel_read_long);
}

}   // namespace

// A CPS2-style board with RAM mapped above 0x400000, inside the program
// region, where the opcode copy (the region's upper half) holds nothing of
// its own: code there, and a PC at the copy's last word whose extension words
// lie past it, are fetched through the bus, never from past the host buffer.
const mem_read_entry cps2_high_ram_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x3fffff, mem_rom},
    {0x400000, 0x40ffff, mem_ram},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry cps2_high_ram_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x3fffff, mem_rom},
    {0x400000, 0x40ffff, mem_ram},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_WRITE_END,
};

TEST(M68000OpcodeCopy, CodeAboveTheCopyAndAtItsLastWordIsFetchedThroughTheBus)
{
    constexpr offs_t half = 0x400000;
    constexpr std::uint16_t k = 0x0101;   // the key of every encrypted word
    real_machine machine;
    m68000_set_opcode_window_fn(nullptr);
    data8_t *rom = machine.region(0, 2 * half);
    // An encrypted word of the program (the copy decrypts it), and a word
    // of the RAM above 0x400000 (the region as it is, after the decryption).
    auto program = [&](offs_t a, std::initializer_list<std::uint16_t> words) {
        for (std::uint16_t w : words) {
            put_host16(rom, a, std::uint16_t(w ^ k));
            put_host16(rom, half + a, k);
            a += 2;
        }
    };
    auto ram_words = [&](offs_t a, std::initializer_list<std::uint16_t> words) {
        for (std::uint16_t w : words) {
            put_host16(rom, a, w);
            a += 2;
        }
    };
    machine_driver drv = cps2_board();
    drv.cpu[0].memory_read = cps2_high_ram_read;
    drv.cpu[0].memory_write = cps2_high_ram_write;
    program(0x000100, {0x4ef9, 0x0040, 0x0100});             // JMP $400100
    program(0x3ffffe, {0x4ef9});                              // JMP (abs.L): its address past the copy
    put_host16(rom, half, k);   // non-zero: the program is encrypted
    ASSERT_EQ(machine.start(&drv), 1);
    init_cps2();
    // The RAM at 0x400000 is copy offset 0: what the CPU reset reads as its
    // vectors (SP $FFF000, PC $100), and the JMP's address ($00FFF000).
    ram_words(half, {0x00ff, 0xf000, 0x0000, 0x0100});
    ram_words(half + 0x100, {0x7007, 0x4ef9, 0x003f, 0xfffe});   // MOVEQ #7,D0; JMP $3FFFFE
    put_host16(static_cast<data8_t *>(memory_find_base(0, 0xfff000)), 0, 0x60fe);   // BRA.S *
    machine.run_until(1.0 / 60.0);
    EXPECT_EQ(m68000_regs.r[0], 7u);
    EXPECT_EQ(m68000_regs.pc, 0xfff000u);
}

int main_cpu;

void set_ccr_of_main_cpu(std::uint32_t ccr)
{
    cpu_switch to(main_cpu);
    m68000_set_ccr(ccr);
}

// The 68000's pre-save and post-load functions (here: the CCR packed into SR
// and back) run for every machine, whichever CPU slot its 68000 has: a
// first machine has it as CPU 0, a later one as CPU 1 beside a Z80 at 0.
TEST(M68000StateFunctions, RunForEveryMachineWhateverItsCpuSlot)
{
    for (int slot : {0, 1}) {
        real_machine machine;
        machine_driver drv = fixture_machine;
        if (slot == 1) std::swap(drv.cpu[0], drv.cpu[1]);
        machine.region(slot, fixture_main_rom_size);
        machine.region(1 - slot, 0x10000);
        ASSERT_EQ(machine.start(&drv), 1);
        main_cpu = slot;
        set_ccr_of_main_cpu(0x1f);
        std::FILE *file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        save_machine_state(file);
        set_ccr_of_main_cpu(0);
        load_machine_state(file);
        std::fclose(file);
        cpu_switch to(slot);
        EXPECT_EQ(m68000_get_sr() & 0x1f, 0x1fu) << "68000 as CPU " << slot;
    }
}

// Word and long accesses at odd addresses at the top of the map, where the
// RAM block ends: the bus has no A0, so each uses the even address below and
// none leaves the block. An operand read and write through A0 = $FFFFFF, an
// exception frame pushed at an odd A7 (its SR word at $FFFFFF), and an
// instruction fetched at the odd PC $FFFFFF.
const mem_read_entry top_ram_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x007fff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry top_ram_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x007fff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_WRITE_END,
};

TEST(M68000OddAccess, WordAndLongAccessesUseTheEvenAddressBelow)
{
    real_machine machine;
    m68000_set_opcode_window_fn(nullptr);
    data8_t *rom = machine.region(0, 0x8000);
    auto words = [](data8_t *host, offs_t a, std::initializer_list<std::uint16_t> ws) {
        for (std::uint16_t w : ws) {
            put_host16(host, a, w);
            a += 2;
        }
    };
    words(rom, 0x000, {0x00ff, 0xf000, 0x0000, 0x0100});   // SP $FFF000, PC $100
    words(rom, 0x00c, {0x0000, 0x0300});                   // address error: $300
    words(rom, 0x080, {0x0000, 0x0200});                   // TRAP #0: $200
    words(rom, 0x100, {
        0x207c, 0x00ff, 0xffff,           // MOVEA.L #$FFFFFF,A0
        0x3010,                           // MOVE.W (A0),D0: the word at $FFFFFE
        0x2210,                           // MOVE.L (A0),D1: $FFFFFE, then $000000
        0x5240, 0x3080,                   // ADDQ.W #1,D0; MOVE.W D0,(A0)
        0x2e7c, 0x0100, 0x0005,           // MOVEA.L #$1000005,A7
        0x4e40,                           // TRAP #0: the frame from $FFFFFF up
    });
    words(rom, 0x200, {
        0x3638, 0xfffe,                   // MOVE.W $FFFE.W,D3: the SR the frame left
        0x31fc, 0x60fe, 0xfffe,           // MOVE.W #$60FE,$FFFE.W
        0x4ef9, 0x00ff, 0xff00,           // JMP $FFFF00
    });
    words(rom, 0x300, {0x60fe});          // BRA.S *
    machine_driver drv = cps2_board();
    drv.cpu[0].memory_read = top_ram_read;
    drv.cpu[0].memory_write = top_ram_write;
    drv.machine_init = nullptr;
    ASSERT_EQ(machine.start(&drv), 1);
    data8_t *ram = static_cast<data8_t *>(memory_find_base(0, 0xff0000));
    words(ram, 0xfffe, {0x1233});
    // MOVEQ #1,D7; DBF D7 to $FFFFFF: the fetch there reads BRA.S at
    // $FFFFFE, whose odd target takes the address error.
    words(ram, 0xff00, {0x7e01, 0x51cf, 0x00fb});
    machine.run_until(1.0 / 60.0);
    EXPECT_EQ(m68000_regs.r[0] & 0xffff, 0x1234u);
    EXPECT_EQ(m68000_regs.r[1], 0x123300ffu);
    EXPECT_EQ(m68000_regs.r[3], 0x2700u);
    EXPECT_EQ(m68000_regs.r[7] & 0xffff, 0u);
    EXPECT_EQ(m68000_regs.pc, 0x300u);
}
