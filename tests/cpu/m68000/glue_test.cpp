// The interface glue: reset, the CPU-interface row, registers, lines,
// contexts, information texts, PC-relative overrides and the save state.
#include "cpu/m68000/rig.h"
#include "state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using rig::R;
using rig::step;

namespace {

constexpr std::uint16_t NOP = 0x4e71;

// The registers and control fields are dirtied first, so the zeros checked afterwards must come
// from the reset itself. The new vectors have to be in flat memory before reset_cpu, because the
// core reads them during that call.
TEST(M68000Glue, ResetLoadsTheVectorsAndClearsTheRest)
{
    rig::boot({NOP});
    R().r[3] = 5;
    R().vbr = 0x100;
    R().irq_level = 3;
    flatmem::poke32(0, 0x00123456);
    // The top byte is set on purpose: the PC keeps 24 bits, so 0xab001000 is expected back as
    // 0x001000, while the stack pointer above is compared as a full 32-bit value.
    flatmem::poke32(4, 0xab001000);
    flatmem::reset_cpu();
    EXPECT_EQ(R().r[15], 0x00123456u);
    EXPECT_EQ(R().isp, 0x00123456u);
    EXPECT_EQ(R().pc, 0x001000u);
    EXPECT_EQ(rig::sr(), 0x2700u);
    // The loop stops at r[14] because r[15] is A7, which has just been loaded from the vector at
    // address 0.
    for (int i = 0; i < 15; i++) EXPECT_EQ(R().r[i], 0u) << i;
    // ORing the fields makes one check for all of them: the result is zero only if each field is
    // zero. A failure therefore doesn't tell which one was left set.
    EXPECT_EQ(R().usp | R().vbr | R().sfc | R().dfc | R().irq_level | R().cpu_type, 0u);
    EXPECT_EQ(R().irq_callback_fn, nullptr);
}

TEST(M68000Glue, InterfaceRowGivesTheFixedFacts)
{
    const cpu_interface &row = m68000_interface;
    EXPECT_EQ(row.type, 2);
    EXPECT_EQ(row.execute, m68000_execute);
    EXPECT_EQ(row.burn, nullptr);
    EXPECT_EQ(row.num_irqs, 8u);
    EXPECT_EQ(row.default_vector, -1);
    EXPECT_EQ(row.icount, &m68000_icount);
    EXPECT_EQ(row.irq_int, -1);
    EXPECT_EQ(row.databus_width, 16);
    EXPECT_EQ(row.memory_read, cpu_readmem_d16be_a24);
    EXPECT_EQ(row.set_op_base, cpu_setopbase_d16_a24);
    EXPECT_EQ(row.address_bits, 24u);
    EXPECT_EQ(row.endianness, unsigned(CPU_IS_BE));
    EXPECT_EQ(row.align_unit, 2u);
    EXPECT_EQ(row.max_inst_len, 10u);
    // A null destination asks for the size of the context block, which a caller needs in order to
    // provide storage for it.
    EXPECT_EQ(row.get_context(nullptr), sizeof(m68000_context));
}

data16_t pcrel_word(offs_t) { return 0x5555; }
data16_t other_word(offs_t) { return 0x6666; }

// Handlers are compared by address and no instruction runs. The slot numbers match positions in
// m68k_memory_interface counted from 0: 9 is read16pc, 10 is read32pc, and 5 is write16, which has
// to stay at its default. The first reset carries the override into both the global interface and
// the register block, and the second one goes back to the default reader.
TEST(M68000Glue, PcRelativeOverrideSurvivesOneReset)
{
    flatmem::reset_cpu();
    // This must follow reset_cpu, which leaves the flat interface installed; the checks below
    // compare the untouched slots with the defaults.
    m68k_memory_intf = m68000_default_memory_interface;
    m68000_install_pcrel_read_handler(9, pcrel_word);
    m68000_install_pcrel_read_handler(5, other_word);     // not a PC-relative slot
    m68000_install_pcrel_read_handler(10, pcrel_word);    // a word reader for the long slot
    EXPECT_EQ(m68k_memory_intf.read16pc, pcrel_word);
    EXPECT_EQ(m68k_memory_intf.read32pc, m68000_default_memory_interface.read32pc);
    EXPECT_EQ(m68k_memory_intf.write16, m68000_default_memory_interface.write16);
    m68000_reset(nullptr);
    EXPECT_EQ(m68k_memory_intf.read16pc, pcrel_word);
    EXPECT_EQ(m68000_regs.memory.read16pc, pcrel_word);
    m68000_reset(nullptr);
    EXPECT_EQ(m68k_memory_intf.read16pc, m68000_default_memory_interface.read16pc);
}

// d16(PC) operands go through the PC-relative slot, (An) through the data slot.
data16_t marked_word(offs_t a) { return data16_t(0x8000 | (a & 0xfff)); }

// The marker reader encodes the address it was given. The displacement counts from the extension
// word at 0x1002, so the operand is at 0x1012 and D0 becomes 0x8012. D1 gets 0x1234 from flat
// memory, which shows that (A0) didn't go through the replaced slot.
TEST(M68000Glue, PcRelativeOperandsUseTheirOwnReaders)
{
    rig::boot({0x303a, 0x0010,      // MOVE.W (16,PC),D0
               0x3210});            // MOVE.W (A0),D1
    m68k_memory_intf.read16pc = marked_word;
    R().r[8] = 0x2000;
    flatmem::poke16(0x2000, 0x1234);
    step();
    step();
    EXPECT_EQ(R().r[0], 0x8000u | ((rig::code + 2 + 0x10) & 0xfff));
    EXPECT_EQ(R().r[1], 0x1234u);
}

TEST(M68000Glue, IrqLineTakesAtOnceOrStaysPending)
{
    rig::boot({NOP, NOP, 0x46fc, 0x2000, NOP});   // ...; MOVE #$2000,SR
    // The low three bits of sr_high are the interrupt mask. Level 3 is above mask 2, so the
    // interrupt is accepted, and its autovector is 24 + 3 = 27.
    R().sr_high = 0x22;
    m68000_set_irq_line(3, ASSERT_LINE);
    EXPECT_EQ(R().pc, rig::handler(27));   // inside the call

    rig::boot({NOP, 0x46fc, 0x2000, NOP, NOP});
    // With the mask equal to the level, 3 against 3, the request is not accepted. It is only
    // recorded in irq_level, and the PC stays where it was.
    R().sr_high = 0x23;
    m68000_set_irq_line(3, HOLD_LINE);
    EXPECT_EQ(R().pc, rig::code);
    EXPECT_EQ(R().irq_level, 3u);
    step();
    m68000_execute(20);   // MOVE to SR lowers the mask: taken right after it
    EXPECT_EQ(R().pc, rig::handler(27));
    // The 68000 exception frame holds the SR word at A7 and the return PC in the long at A7 + 2.
    // The NOP takes 2 bytes and MOVE to SR takes 4, so execution would resume at code + 6.
    EXPECT_EQ(flatmem::peek32(R().r[15] + 2), rig::code + 6);

    // Clearing any line clears the pending level.
    rig::boot({NOP});
    m68000_set_irq_line(4, ASSERT_LINE);
    m68000_set_irq_line(2, CLEAR_LINE);
    EXPECT_EQ(R().irq_level, 0u);
    // The NMI is level 7, which gets through even the mask of 7 that boot leaves; its autovector
    // is 24 + 7 = 31.
    m68000_set_nmi_line(ASSERT_LINE);
    EXPECT_EQ(R().pc, rig::handler(31));
}

// Besides the named registers, negative numbers reach other values: -1 is the previous PC, while
// -2 and -3 are the first and second longs on the stack at isp. Those two go to memory on reads
// and on writes. Numbers 2 and 200 read as 0 even though r[2] is filled, so a register number is
// not an index into r.
TEST(M68000Glue, RegistersByNumber)
{
    rig::boot({NOP});
    R().r[2] = 0x22222222;
    R().r[9] = 0x99999999;
    R().usp = 0x1234;
    R().previous_pc = 0x4444;
    R().isp = 0x7000;
    flatmem::poke32(0x7000, 0xdeadbeef);
    flatmem::poke32(0x7004, 0xcafef00d);
    EXPECT_EQ(m68000_get_reg(M68K_D0 + 2), 0x22222222u);
    EXPECT_EQ(m68000_get_reg(M68K_A0 + 1), 0x99999999u);
    EXPECT_EQ(m68000_get_reg(M68K_USP), 0x1234u);
    EXPECT_EQ(m68000_get_reg(-1), 0x4444u);
    EXPECT_EQ(m68000_get_reg(-2), 0xdeadbeefu);
    EXPECT_EQ(m68000_get_reg(-3), 0xcafef00du);
    EXPECT_EQ(m68000_get_reg(2), 0u);
    EXPECT_EQ(m68000_get_reg(200), 0u);
    m68000_set_reg(-3, 0x11111111);
    EXPECT_EQ(flatmem::peek32(0x7004), 0x11111111u);
    // A long takes four bytes, so 0xfffffc is the last address where one fits below the 24-bit
    // limit. From 0xfffffe it would run two bytes past the end.
    R().isp = 0xfffffe;   // past 0xFFFFFC: refused both ways
    EXPECT_EQ(m68000_get_reg(-2), 0u);
    m68000_set_reg(-2, 5);
    EXPECT_EQ(flatmem::peek16(0xfffffe), 0u);

    // SR comes from the live flags, not the packed save word.
    m68000_set_ccr(0x1f);
    EXPECT_EQ(m68000_get_reg(M68K_SR), 0x271fu);
    m68000_set_reg(M68K_SR, 0x2304);
    EXPECT_EQ(rig::sr(), 0x2304u);
    EXPECT_STREQ(m68000_info(nullptr, M68K_SR), "SR:00002304");
}

TEST(M68000Glue, InformationTexts)
{
    rig::boot({NOP});
    R().r[8 + 3] = 0xabcdef01;
    m68000_set_ccr(0x15);   // X, Z, C
    EXPECT_STREQ(m68000_info(nullptr, M68K_PC), "PC:001000");
    EXPECT_STREQ(m68000_info(nullptr, M68K_A0 + 3), "A3:ABCDEF01");
    EXPECT_STREQ(m68000_info(nullptr, M68K_D0), "D0:00000000");
    // One character stands for each SR bit, from bit 15 down to bit 0, with a dot for a clear bit.
    // The SR here is 0x2715: S is bit 13, the three I's are bits 10 to 8, and X, Z and C are bits
    // 4, 2 and 0.
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_FLAGS), "..S..III...X.Z.C");
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_NAME), "68000");
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_FAMILY), "Motorola 68K");
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_VERSION), "0.16");
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_FILE), "src/cpu/m68000/asmintf");
    EXPECT_STREQ(m68000_info(nullptr, 99), "");
    const char *layout = m68000_info(nullptr, CPU_INFO_REG_LAYOUT);
    const unsigned char want[] = {1, 3, 255, 6, 4, 255, 14, 22, 255, 15, 23, 255, 16, 24, 255, 17, 25, 255,
                                  18, 26, 255, 19, 27, 255, 20, 28, 255, 21, 29, 0};
    // The layout is compared as bytes, and sizeof want takes in the final 0, so a longer layout
    // would fail as well.
    EXPECT_EQ(std::memcmp(layout, want, sizeof want), 0);
    // This layout has a zero byte at index 4 with more data after it, so it is read by index; a
    // string comparison would end there.
    EXPECT_EQ(m68000_info(nullptr, CPU_INFO_WIN_LAYOUT)[4], 0);
    EXPECT_EQ(m68000_info(nullptr, CPU_INFO_WIN_LAYOUT)[19], 1);

    // A given context is read instead of the live block.
    m68000_context c{};
    c.pc = 0xabcdef;
    c.sr_high = 0x27;
    EXPECT_STREQ(m68000_info(&c, M68K_PC), "PC:ABCDEF");
    EXPECT_STREQ(m68000_info(&c, M68K_SR), "SR:00002700");

    // A ring of 32 buffers: a text survives 31 later calls.
    const char *first = m68000_info(nullptr, M68K_PC);
    for (int i = 0; i < 31; i++) m68000_info(nullptr, M68K_D0);
    EXPECT_STREQ(first, "PC:001000");
}

TEST(M68000Glue, DasmShowsTheOpcodeWord)
{
    rig::boot({0x4e71});
    char text[16];
    EXPECT_EQ(m68000_dasm(text, rig::code), 2u);
    EXPECT_STREQ(text, "$4E71");
}

// The interface travels with the context. The live one is swapped for the default before the
// restore, so getting the flat reader back proves that set_context reinstalled it. The PC returns
// too, which is why the next step executes MOVEQ #2 a second time.
TEST(M68000Glue, ContextSwitchKeepsStateAndInterface)
{
    rig::boot({0x7001, 0x7002});   // MOVEQ #1,D0; MOVEQ #2,D0
    m68000_context saved;
    step();
    m68000_get_context(&saved);
    step();
    EXPECT_EQ(R().r[0], 2u);
    m68k_memory_intf = m68000_default_memory_interface;
    m68000_set_context(&saved);
    EXPECT_EQ(R().r[0], 1u);
    EXPECT_EQ(m68k_memory_intf.read16, flatmem::interface.read16);
    step();
    EXPECT_EQ(R().r[0], 2u);
    m68000_set_context(nullptr);   // ignored
    EXPECT_EQ(R().r[0], 2u);
}

// The order, names, types and counts are all pinned, so adding or moving an item means changing
// this table. D and A are two runs of eight within the single r array. SR points at the packed
// sr_word rather than at the live flags, and INT_CYCLES points at the global counter outside the
// register block.
TEST(M68000Glue, SaveStateKeysInOrder)
{
    int count = 0;
    const m68000_state_item *items = m68000_state_items(&count);
    const char *names[] = {"D", "A", "PPC", "PC", "USP", "ISP", "MSP", "VBR", "SFC", "DFC", "CACR", "CAAR",
                           "SR", "INT_LEVEL", "INT_CYCLES", "STOPPED", "HALTED", "PREF_ADDR", "PREF_DATA"};
    ASSERT_EQ(count, 19);
    for (int i = 0; i < count; i++) {
        EXPECT_STREQ(items[i].name, names[i]);
        int want_type = std::string(names[i]) == "SR" ? STATE_TYPE_U16
                      : std::string(names[i]) == "STOPPED" || std::string(names[i]) == "HALTED" ? STATE_TYPE_INT
                      : STATE_TYPE_U32;
        EXPECT_EQ(items[i].type, want_type) << names[i];
        EXPECT_EQ(items[i].count, i < 2 ? 8u : 1u) << names[i];
    }
    EXPECT_EQ(items[0].data, &R().r[0]);
    EXPECT_EQ(items[1].data, &R().r[8]);
    EXPECT_EQ(items[12].data, &R().sr_word);
    EXPECT_EQ(items[14].data, &m68000_icount);
}

TEST(M68000Glue, SaveAndLoadRoundTrip)
{
    rig::boot({NOP});
    for (int i = 0; i < 16; i++) R().r[i] = 0x1000u * std::uint32_t(i + 1);
    R().usp = 0x1234;
    R().vbr = 0x400;
    R().sr_high = 0x25;
    m68000_set_ccr(0x1b);
    R().pc = 0x2468;
    // This has to come before the snapshot: it packs the live flags into sr_word, the only form in
    // which the items carry them.
    m68000_pre_save();
    // Snapshot the registered items, scramble the block, restore, post-load.
    int count;
    const m68000_state_item *items = m68000_state_items(&count);
    std::vector<std::vector<char>> saved;
    for (int i = 0; i < count; i++) {
        // Sizes follow the item type: 2 bytes for U16 and 4 for the others, times the count, so D
        // takes 32 bytes.
        std::size_t bytes = (items[i].type == STATE_TYPE_U16 ? 2 : 4) * items[i].count;
        const char *p = static_cast<const char *>(items[i].data);
        saved.emplace_back(p, p + bytes);
    }
    m68000_context before = R();
    // The fill reaches the whole block, including its memory interface, so no instruction is run
    // after this point. A field that was neither restored nor rebuilt would show the 0x5a pattern.
    std::memset(&R(), 0x5a, sizeof R());
    for (int i = 0; i < count; i++) std::memcpy(items[i].data, saved[std::size_t(i)].data(), saved[std::size_t(i)].size());
    // Only after the items are copied back can the flags be unpacked from sr_word; 0x25 and CCR
    // 0x1b must read as 0x251b again.
    m68000_post_load();
    for (int i = 0; i < 16; i++) EXPECT_EQ(R().r[i], before.r[i]);
    EXPECT_EQ(R().pc, 0x2468u);
    EXPECT_EQ(R().usp, 0x1234u);
    EXPECT_EQ(R().isp, before.isp);
    EXPECT_EQ(R().vbr, 0x400u);
    EXPECT_EQ(R().sr_high, 0x25u);
    EXPECT_EQ(rig::sr(), 0x251bu);
    EXPECT_EQ(R().halted, 0u);
}

// A state file is outside data: what the run loop relies on comes back in
// range. A cycle counter left positive between slices would read to the
// scheduler as cycles still to run (a slice of about 1.6e9 cycles after a
// load); the pending level keeps its stopped bit and level only, the PC its
// 24 bits.
TEST(M68000Glue, LoadedValuesTheRunLoopReliesOnComeBackInRange)
{
    int count;
    const m68000_state_item *items = m68000_state_items(&count);
    // Items are found by name, and the pointer is typed for 32-bit data, so this suits INT_CYCLES,
    // INT_LEVEL and PC but not the 16-bit SR. An unknown name records a failure and returns a
    // dummy, which gives the caller's write somewhere to go.
    auto item = [&](const char *name) {
        for (int i = 0; i < count; i++)
            if (std::strcmp(items[i].name, name) == 0) return static_cast<std::uint32_t *>(items[i].data);
        ADD_FAILURE() << name;
        static std::uint32_t none;
        return &none;
    };
    // Each row gives raw loaded values, then the expected ones. In the second row the counter is
    // the most negative int and is also brought to 0, while the level 0x102 keeps only 0x02 under
    // the mask 0x87.
    struct { std::uint32_t cycles, level, pc; int want_cycles; std::uint32_t want_level, want_pc; } cases[] = {
        {0x60000000u, 0xffffffffu, 0xffffffffu, 0, 0x87u, 0xffffffu},
        {0x80000000u, 0x00000102u, 0x01001000u, 0, 0x02u, 0x001000u},
        {std::uint32_t(-38), 0x80u, 0x1000u, -38, 0x80u, 0x1000u},   // a slice's overrun stays
    };
    for (const auto &c : cases) {
        rig::boot({NOP});
        // Packing first gives post_load an SR that matches the freshly booted core; the three
        // values are overwritten afterwards, as a load would do.
        m68000_pre_save();
        *item("INT_CYCLES") = c.cycles;
        *item("INT_LEVEL") = c.level;
        *item("PC") = c.pc;
        m68000_post_load();
        EXPECT_EQ(m68000_icount, c.want_cycles) << std::hex << c.cycles;
        EXPECT_EQ(R().irq_level, c.want_level);
        EXPECT_EQ(R().pc, c.want_pc);
    }
}

}   // namespace
