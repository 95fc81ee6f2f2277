// The execution engine: slices, the interrupt check, exceptions, jumps, the
// opcode window, and the decode of all 65,536 opcodes.
#include "cpu/m68000/rig.h"
#include "cpu/m68000/singlestep.h"
#include "osd_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using rig::R;
using rig::step;

namespace {

constexpr std::uint16_t NOP = 0x4e71;

std::uint32_t stacked_sr() { return flatmem::peek16(R().r[15]); }
std::uint32_t stacked_pc() { return flatmem::peek32(R().r[15] + 2); }

TEST(M68000Engine, SliceOfZeroRunsOneInstructionAndSlicesOverrun)
{
    rig::boot({NOP, NOP, NOP, NOP, NOP});
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(R().pc, rig::code + 2);
    // 10 cycles: NOPs until the counter is negative, reported whole.
    EXPECT_EQ(m68000_execute(10), 12);
    EXPECT_EQ(R().pc, rig::code + 8);
}

TEST(M68000Engine, InterruptLevelsAgainstTheMask)
{
    struct { std::uint32_t mask, level; bool taken; } cases[] = {
        {7, 7, true},    // level 7 is non-maskable
        {3, 3, false},   // a level equal to the mask waits
        {3, 4, true},
        {0, 1, true},
    };
    for (auto c : cases) {
        rig::boot({NOP, NOP});
        R().sr_high = 0x20 | c.mask;
        R().irq_level = c.level;
        int cycles = m68000_execute(0);
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " level " << c.level);
        if (c.taken) {
            EXPECT_EQ(R().pc, rig::handler(24 + int(c.level)));
            EXPECT_EQ(R().sr_high & 7, c.level);
            EXPECT_EQ(stacked_pc(), rig::code);
            EXPECT_EQ(stacked_sr(), 0x2000 | c.mask << 8);
            EXPECT_EQ(R().irq_level, 0u);
            EXPECT_EQ(cycles, 46);
        } else {
            EXPECT_EQ(R().pc, rig::code + 2);
            EXPECT_EQ(R().irq_level, c.level);
        }
    }
}

int acknowledge_vector;
int acknowledge(int) { return acknowledge_vector; }

TEST(M68000Engine, AcknowledgeCallbackChoosesTheVector)
{
    rig::boot({NOP});
    R().sr_high = 0x20;
    R().irq_callback_fn = acknowledge;
    acknowledge_vector = -1;
    R().irq_level = 2;
    m68000_execute(0);
    EXPECT_EQ(R().pc, rig::handler(26));

    rig::boot({NOP});
    R().sr_high = 0x20;
    R().vbr = 0x4000;
    flatmem::poke32(0x4000 + 256, 0x3000);
    R().irq_callback_fn = acknowledge;
    acknowledge_vector = 64;
    R().irq_level = 2;
    // Vectors above 47 cost the interrupt's 46 cycles.
    EXPECT_EQ(m68000_execute(0), 46);
    EXPECT_EQ(R().pc, 0x3000u);

    // No callback at all: the autovector.
    rig::boot({NOP});
    R().sr_high = 0x20;
    R().irq_level = 5;
    m68000_execute(0);
    EXPECT_EQ(R().pc, rig::handler(29));
}

TEST(M68000Engine, ExceptionFromUserModeSwitchesStacks)
{
    rig::boot({0x4e40});   // TRAP #0
    rig::enter_user();
    EXPECT_EQ(step(), 38);
    EXPECT_EQ(R().pc, rig::handler(32));
    EXPECT_EQ(R().usp, rig::user_stack);
    EXPECT_EQ(R().r[15], rig::stack - 6);
    EXPECT_EQ(stacked_sr(), 0x0700u);
    EXPECT_EQ(stacked_pc(), rig::code + 2);
    EXPECT_TRUE(R().sr_high & M68K_SR_S);
}

TEST(M68000Engine, OddJumpTargetsTakeTheAddressError)
{
    rig::boot({0x6001});   // BRA.S to code + 3
    EXPECT_EQ(step(), 10);
    EXPECT_EQ(R().pc, rig::handler(3));
    EXPECT_EQ(stacked_pc(), rig::code + 1);

    // The 24-bit mask comes after the odd test.
    rig::boot({0x4ef9, 0x0100, 0x0001});   // JMP $01000001
    step();
    EXPECT_EQ(R().pc, rig::handler(3));
    EXPECT_EQ(stacked_pc(), 0x00ffffffu);
}

TEST(M68000Engine, OddVectorTakesTheAddressErrorAndOddAddressErrorVectorHalts)
{
    rig::boot({0x4e40, NOP});   // TRAP #0
    flatmem::poke32(4 * 32, 0x20001);
    step();
    EXPECT_EQ(R().pc, rig::handler(3));
    EXPECT_EQ(stacked_pc(), 0x1ffffu);

    rig::boot({0x6001, NOP});
    flatmem::poke32(12, 0x20001);
    step();
    EXPECT_TRUE(R().halted);
    std::uint32_t pc = R().pc;
    EXPECT_EQ(m68000_execute(1000), 1000);
    EXPECT_EQ(R().pc, pc);
    R().irq_level = 7;
    m68000_execute(100);
    EXPECT_EQ(R().pc, pc);

    flatmem::poke32(12, rig::handler(3));
    flatmem::reset_cpu();
    EXPECT_FALSE(R().halted);
    EXPECT_EQ(step(), 10);
}

TEST(M68000Engine, ReturnAddressesKeepTheTopByteOfTheJumpTarget)
{
    rig::boot({0x4eb8, 0x8000});                 // JSR $8000.W = $FFFF8000
    rig::load(0xff8000, {0x6102, NOP, NOP});     // BSR.S +2
    step();
    EXPECT_EQ(R().pc, 0xff8000u);
    EXPECT_EQ(flatmem::peek32(R().r[15]), rig::code + 4);
    step();
    EXPECT_EQ(R().pc, 0xff8004u);
    EXPECT_EQ(flatmem::peek32(R().r[15]), 0xffff8002u);
}

TEST(M68000Engine, MoveToSrSwapsStacksAndLetsAPendingInterruptInAtOnce)
{
    rig::boot({0x46fc, 0x0000, NOP});   // MOVE #$0000,SR
    R().usp = rig::user_stack;
    m68000_set_irq_line(1, ASSERT_LINE);   // pending under mask 7
    EXPECT_EQ(R().pc, rig::code);
    m68000_execute(20);   // the check follows while the counter is not negative
    EXPECT_EQ(R().pc, rig::handler(25));
    EXPECT_EQ(R().usp, rig::user_stack);
    EXPECT_EQ(R().r[15], rig::stack - 6);
    EXPECT_EQ(stacked_sr(), 0x0000u);
    EXPECT_EQ(stacked_pc(), rig::code + 4);
}

TEST(M68000Engine, CcrPacksAndUnpacksAllValues)
{
    for (std::uint32_t c = 0; c < 32; c++) {
        m68000_set_ccr(c);
        EXPECT_EQ(m68000_get_sr() & 0x1f, c);
        EXPECT_EQ(m68000_ccr_to_flags[c] & 0x100 ? 1u : 0u, c >> 4);
    }
}

TEST(M68000Engine, StopWaitsForAnInterruptTheMaskLetsThrough)
{
    rig::boot({0x4e72, 0x2300, NOP});   // STOP #$2300
    EXPECT_EQ(m68000_execute(100), 104);
    EXPECT_EQ(R().irq_level, M68K_STOPPED);
    EXPECT_EQ(m68000_execute(100), 100);
    // A level under the mask is recorded and the CPU stays stopped; so does a clear.
    m68000_set_irq_line(2, ASSERT_LINE);
    EXPECT_EQ(m68000_execute(100), 100);
    m68000_set_irq_line(0, CLEAR_LINE);
    EXPECT_EQ(m68000_execute(100), 100);
    EXPECT_EQ(R().pc, rig::code + 4);
    // A level above the mask is taken inside the line call and ends the wait.
    m68000_set_irq_line(4, ASSERT_LINE);
    EXPECT_EQ(R().pc, rig::handler(28));
    EXPECT_EQ(R().irq_level, 0u);
    EXPECT_EQ(stacked_pc(), rig::code + 4);

    // A level pending above the new mask is taken by STOP itself.
    rig::boot({0x4e72, 0x2000, NOP});
    m68000_set_irq_line(3, ASSERT_LINE);
    EXPECT_EQ(step(), 46);
    EXPECT_EQ(R().pc, rig::handler(27));
    EXPECT_EQ(R().irq_level, 0u);
}

// A memory write that raises an interrupt line while the core runs.
void write16_raising(offs_t a, data16_t v)
{
    flatmem::write16(a, v);
    m68000_set_irq_line(5, ASSERT_LINE);
}

TEST(M68000Engine, LineWrittenWhileRunningIsOnlyRecorded)
{
    rig::boot({0x3080, NOP, NOP});   // MOVE.W D0,(A0)
    R().sr_high = 0x20;
    R().r[8] = 0x5000;
    m68k_memory_intf.write16 = write16_raising;
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(R().pc, rig::code + 2);
    EXPECT_EQ(R().irq_level, 5u);
    EXPECT_EQ(step(), 46);   // taken at the next run entry
    EXPECT_EQ(R().pc, rig::handler(29));
    EXPECT_EQ(stacked_pc(), rig::code + 2);
}

TEST(M68000Engine, IllegalAndPrivilegeExceptionsStackTheOpcode)
{
    struct { std::initializer_list<std::uint16_t> program; bool user; int vector; } cases[] = {
        {{0x4afc}, false, 4},            // ILLEGAL
        {{0x4848}, false, 4},            // BKPT
        {{0xa123}, false, 10},           // line A
        {{0xffff}, false, 11},           // line F
        {{0x46fc, 0x2700}, true, 8},     // MOVE #,SR in user mode
        {{0x027c, 0x0000}, true, 8},     // ANDI #,SR
        {{0x4e73}, true, 8},             // RTE
        {{0x4e62}, true, 8},             // MOVE A2,USP
    };
    for (auto &c : cases) {
        rig::boot(c.program);
        if (c.user) rig::enter_user();
        std::uint32_t sr = rig::sr();
        step();
        SCOPED_TRACE(m68000_handler_name(flatmem::peek16(rig::code)));
        EXPECT_EQ(R().pc, rig::handler(c.vector));
        EXPECT_EQ(stacked_pc(), rig::code);
        EXPECT_EQ(stacked_sr(), sr);
    }
}

TEST(M68000Engine, ChangePcLogLineIsOffByDefault)
{
    std::string path = testing::TempDir() + "m68000_change_pc.log";
    ASSERT_EQ(log_open(path.c_str()), 0);
    EXPECT_FALSE(m68000_log_change_pc);
    m68000_change_pc(0x1234);
    m68000_log_change_pc = true;
    m68000_change_pc(0x5678);
    m68000_log_change_pc = false;
    log_close();
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Change PC - 005678\n");
}

// Opcodes from a separate copy inside a window; the data memory beyond it.
std::vector<data8_t> opcode_copy;
offs_t window_end;
int window_asks;
bool small_window(offs_t pc, offs_t *start, offs_t *end)
{
    window_asks++;
    if (pc <= window_end) {
        *start = 0;
        *end = window_end;
        return true;
    }
    *start = window_end + 1;
    *end = flatmem::mask;
    return false;
}

TEST(M68000Engine, OpcodesOutsideTheWindowComeThroughTheWordRead)
{
    rig::boot({});
    opcode_copy.assign(flatmem::size, 0);
    auto copy_word = [](offs_t a, std::uint16_t w) { std::memcpy(&opcode_copy[a], &w, 2); };
    // The copy holds MOVEQ #1,D0 up to the window end; the data memory MOVEQ #2.
    for (offs_t a = rig::code; a < rig::code + 0x20; a += 2) {
        copy_word(a, 0x7001);
        flatmem::poke16(a, 0x7002);
    }
    window_end = rig::code + 0x0f;   // words up to code + 0x0e
    opcode_base = opcode_copy.data();
    m68000_set_opcode_window_fn(small_window);
    window_asks = 0;
    int calls = flatmem::changepc_calls();
    m68000_execute(4 * 7);            // 8 MOVEQs
    EXPECT_EQ(R().pc, rig::code + 0x10);
    EXPECT_EQ(R().r[0], 1u);
    m68000_execute(4 * 3);            // 4 more, past the window
    EXPECT_EQ(R().r[0], 2u);
    EXPECT_EQ(R().pc, rig::code + 0x18);
    // Asked at the run entry and once on leaving; re-based once.
    EXPECT_EQ(window_asks, 2);
    EXPECT_EQ(flatmem::changepc_calls(), calls + 1);
    m68000_set_opcode_window_fn(flatmem::window);
    opcode_base = flatmem::memory();
}

int reset_calls;
void reset_moves_pc()
{
    reset_calls++;
    m68000_regs.pc = rig::code + 0x100;
}

TEST(M68000Engine, ResetInstructionRunsTheNextOpcodeAfterItsCallback)
{
    rig::boot({0x4e70, 0x7003});          // RESET; MOVEQ #3,D0
    rig::load(rig::code + 0x100, {0x7005});  // MOVEQ #5,D0
    m68000_set_reset_callback(reset_moves_pc);
    reset_calls = 0;
    EXPECT_EQ(step(), 132 + 4);   // the next opcode runs whatever the counter says
    EXPECT_EQ(reset_calls, 1);
    EXPECT_EQ(R().r[0], 5u);
    EXPECT_EQ(R().pc, rig::code + 0x102);
}

// RESET grants one dispatch past the slice's end, not a standing one that a
// later end of slice would use.
TEST(M68000Engine, ResetGrantsOnlyTheDispatchRightAfterIt)
{
    rig::boot({0x4e70, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP,
               NOP, NOP});
    EXPECT_EQ(m68000_execute(200), 132 + 18 * 4);   // RESET and NOPs until the counter is negative
    EXPECT_EQ(R().pc, rig::code + 2 + 18 * 2);

    rig::boot({0x4e70, NOP, 0x4e72, 0x2000, 0x7001});   // RESET; NOP; STOP #$2000; MOVEQ #1,D0
    m68000_execute(200);
    EXPECT_EQ(R().irq_level, M68K_STOPPED);
    EXPECT_EQ(R().pc, rig::code + 8);
    EXPECT_EQ(R().r[0], 0u);
}

// A write handler that moves the PC, the way a board's memory handler could
// through the CPU interface: the run goes on at the new PC from the next
// instruction, and the handler sees the PC past the writing instruction.
void (*move_pc_with)(unsigned) = nullptr;
unsigned pc_seen_by_handler;
void set_pc_service(unsigned pc) { m68000_set_pc(pc); }
void set_reg_service(unsigned pc) { m68000_set_reg(M68K_PC, pc); }
void write16_moving_pc(offs_t a, data16_t v)
{
    if (a == 0x4000) {
        pc_seen_by_handler = m68000_get_pc();
        move_pc_with(rig::code + 0x100);
    }
    flatmem::write16(a, v);
}

TEST(M68000Engine, PcWrittenByAMemoryHandlerTakesEffectAtTheNextInstruction)
{
    for (auto service : {set_pc_service, set_reg_service}) {
        // MOVE.W D0,$4000.W; MOVEQ #7,D1; there MOVEQ #5,D1; NOP.
        rig::boot({0x31c0, 0x4000, 0x7207});
        rig::load(rig::code + 0x100, {0x7205, NOP});
        m68k_memory_interface moving = flatmem::interface;
        moving.write16 = write16_moving_pc;
        m68k_memory_intf = moving;
        move_pc_with = service;
        EXPECT_EQ(m68000_execute(12 + 4), 12 + 4 + 4);   // the move, MOVEQ and the NOP at a counter of 0
        EXPECT_EQ(pc_seen_by_handler, rig::code + 4);
        EXPECT_EQ(R().r[1], 5u);
        EXPECT_EQ(R().pc, rig::code + 0x104);
        m68k_memory_intf = flatmem::interface;
    }
}

// A jump later in the same instruction wins over the written PC: RTS whose
// stack read moves the PC still returns to the popped address.
data32_t read32_moving_pc(offs_t a)
{
    m68000_set_pc(rig::code + 0x100);
    return flatmem::read32(a);
}

TEST(M68000Engine, JumpAfterAPcWrittenByAMemoryHandlerWins)
{
    rig::boot({0x4e75});                       // RTS
    rig::load(rig::code + 0x100, {0x7205});    // MOVEQ #5,D1
    rig::load(rig::code + 0x200, {0x7209});    // MOVEQ #9,D1
    R().r[15] -= 4;
    flatmem::poke32(R().r[15], rig::code + 0x200);
    m68k_memory_interface moving = flatmem::interface;
    moving.read32 = read32_moving_pc;
    m68k_memory_intf = moving;
    m68000_execute(16);                        // RTS and the MOVEQ at a counter of 0
    m68k_memory_intf = flatmem::interface;
    EXPECT_EQ(R().r[1], 9u);
    EXPECT_EQ(R().pc, rig::code + 0x202);
}

// ---------------------------------------------------------------------------
// Decoding.

TEST(M68000Decode, IllegalCountsPerLine)
{
    flatmem::reset_cpu();
    // Derived from the accepted encodings line by line, e.g. line 1: 61 source
    // forms (An included) times 50 data-alterable destinations are MOVE.B.
    const int expected[16] = {1108, 1046, 558, 558, 2062, 384, 0, 0, 840, 328, 0, 264, 648, 328, 688, 0};
    int per_line[16] = {};
    int line_a = 0, line_f = 0, total = 0;
    for (int op = 0; op < 65536; op++) {
        std::string name = m68000_handler_name(std::uint16_t(op));
        if (name == "m68000_insn_illegal") {
            per_line[op >> 12]++;
            total++;
        }
        line_a += name == "m68000_insn_line_a";
        line_f += name == "m68000_insn_line_f";
        ASSERT_EQ(name == "m68000_insn_illegal", m68000_jump_table[op] == m68000_jump_table[0x4afc])
            << std::hex << op;
    }
    for (int line = 0; line < 16; line++) EXPECT_EQ(per_line[line], expected[line]) << "line " << line;
    EXPECT_EQ(total, 8812);
    EXPECT_EQ(line_a, 4096);
    EXPECT_EQ(line_f, 4096);
}

TEST(M68000Decode, HandlerNamesFollowTheFamilyPattern)
{
    struct { std::uint16_t op; const char *name; } cases[] = {
        {0x1290, "m68000_insn_move_b_ind_ind"},
        {0x13d0, "m68000_insn_move_b_ind_absl"},
        {0x1f00, "m68000_insn_move_b_rn_pd7"},
        {0x3048, "m68000_insn_movea_w_rn_an"},
        {0x0c41, "m68000_insn_cmpi_w_dn"},
        {0x003c, "m68000_insn_ori_ccr"},
        {0x6700, "m68000_insn_b_w_eq"},
        {0x51c8, "m68000_insn_db_f"},
        {0x7180, "m68000_insn_moveq_l_imm_dn"},
        {0xe388, "m68000_insn_lsl_l_imm_dn"},
        {0xe380, "m68000_insn_asl_l_one_dn"},
        {0x4afc, "m68000_insn_illegal"},
    };
    for (auto c : cases) EXPECT_EQ(m68000_handler_name(c.op), c.name) << std::hex << c.op;
}

// The instruction family of a handler name, in the naming of the official
// opcode map of the test data.
std::string family_of(std::uint16_t op)
{
    std::string n = m68000_handler_name(op).substr(12);
    auto starts = [&](const char *p) { return n.rfind(p, 0) == 0; };
    std::string mn = n.substr(0, n.find('_'));
    std::string rest = n.size() > mn.size() ? n.substr(mn.size() + 1) : "";
    char size = rest.size() >= 1 && (rest.size() == 1 || rest[1] == '_') ? rest[0] : 0;
    auto sized = [&](std::string f) { return size ? f + "." + size : f; };
    static const std::map<std::string, std::string> plain = {
        {"adda", "ADDA"}, {"suba", "SUBA"}, {"cmpa", "CMPA"},
        {"addx", "ADDX"}, {"subx", "SUBX"}, {"movea", "MOVEA"}, {"movem", "MOVEM"}, {"movep", "MOVEP"},
        {"clr", "CLR"}, {"neg", "NEG"}, {"negx", "NEGX"}, {"not", "NOT"}, {"tst", "TST"}, {"ext", "EXT"},
        {"asl", "ASL"}, {"asr", "ASR"}, {"lsl", "LSL"}, {"lsr", "LSR"}, {"rol", "ROL"}, {"ror", "ROR"},
        {"roxl", "ROXL"}, {"roxr", "ROXR"}};
    static const std::map<std::string, std::string> unsized = {
        {"abcd", "ABCD"}, {"sbcd", "SBCD"}, {"bchg", "BCHG"}, {"bclr", "BCLR"}, {"bset", "BSET"}, {"btst", "BTST"}, {"bsr", "BSR"},
        {"chk", "CHK"}, {"divs", "DIVS"}, {"divu", "DIVU"}, {"muls", "MULS"}, {"mulu", "MULU"},
        {"exg", "EXG"}, {"jmp", "JMP"}, {"jsr", "JSR"}, {"lea", "LEA"}, {"pea", "PEA"}, {"link", "LINK"},
        {"unlk", "UNLINK"}, {"nbcd", "NBCD"}, {"nop", "NOP"}, {"reset", "RESET"}, {"rte", "RTE"},
        {"rtr", "RTR"}, {"rts", "RTS"}, {"stop", "STOP"}, {"swap", "SWAP"}, {"tas", "TAS"}, {"trap", "TRAP"},
        {"trapv", "TRAPV"}, {"db", "DBcc"}, {"s", "Scc"}, {"b", "Bcc"}, {"bra", "Bcc"}};
    if (starts("move_w_sr_")) return "MOVEfromSR";
    if (starts("move_w_ccr_")) return "MOVEfromCCR";
    if (n.ends_with("_sr") && starts("move_w_")) return "MOVEtoSR";
    if (n.ends_with("_ccr") && starts("move_w_")) return "MOVEtoCCR";
    if (n == "move_l_an_usp") return "MOVEtoUSP";
    if (n == "move_l_usp_an") return "MOVEfromUSP";
    if (n == "moveq_l_imm_dn") return "MOVE.q";
    for (const char *logic : {"ori", "andi", "eori"}) {
        std::string up = logic;
        for (char &ch : up) ch = char(std::toupper(ch));
        up = up.substr(0, up.size() - 1) + "I";
        if (n == std::string(logic) + "_ccr") return up + "toCCR";
        if (n == std::string(logic) + "_sr") return up + "toSR";
    }
    for (auto [root, fam] : std::map<std::string, std::string>{
             {"add", "ADD"}, {"sub", "SUB"}, {"and", "AND"}, {"or", "OR"}, {"eor", "EOR"}, {"cmp", "CMP"}}) {
        if (mn == root || mn == root + "i" || mn == root + "q" || (root == "cmp" && mn == "cmpm"))
            return sized(fam);
    }
    if (mn == "move") return sized("MOVE");
    if (auto it = plain.find(mn); it != plain.end()) return sized(it->second);
    if (auto it = unsized.find(mn); it != unsized.end()) return it->second;
    return n;
}

// The family of a handler name as the map names it, for the opcodes the
// decode table declares beyond the 68000.
std::string extension_family(std::uint16_t op)
{
    const std::string f = family_of(op);
    return f == "rtd" ? "RTD" : f.starts_with("movec") ? "MOVEC" : f;
}

// Every opcode the decode table runs although the 68000 does not define it,
// by family: the undefined forms the core runs as the instruction next to
// them, and the 68010 instructions (exception 4 while cpu_type is 0).
TEST(M68000Decode, DeclaresWhatItRunsBeyondThe68000)
{
    std::map<std::string, int> undefined_forms, m68010;
    for (int op = 0; op < 65536; op++) {
        const m68000_extension e = m68000_extension_of(std::uint16_t(op));
        if (e == m68000_extension::none) continue;
        EXPECT_NE(m68000_handler_name(std::uint16_t(op)), "m68000_insn_illegal") << std::hex << op;
        (e == m68000_extension::m68010 ? m68010 : undefined_forms)[extension_family(std::uint16_t(op))]++;
    }
    const std::map<std::string, int> want_undefined = {
        {"MOVE.b", 400},                // MOVE.B An,<ea>
        {"ADD.b", 64}, {"SUB.b", 64},   // ADDQ.B, SUBQ.B #,An
        {"CMP.b", 64},                  // CMP.B An,Dn
        {"MOVE.q", 2048},               // MOVEQ with bit 8 set
        {"EXT.l", 8},                   // 0x49C0-0x49C7
        {"TST.w", 8}, {"TST.l", 8},     // TST An
    };
    EXPECT_EQ(undefined_forms, want_undefined);
    const std::map<std::string, int> want_68010 = {{"MOVEfromCCR", 50}, {"RTD", 1}, {"MOVEC", 2}};
    EXPECT_EQ(m68010, want_68010);
}

// The public opcode map as a second opinion: every opcode it names decodes
// as that family, and the ones it calls "None" that the table runs are
// exactly those the table declares beyond the 68000.
TEST(M68000Decode, AgreesWithTheOfficialOpcodeMap)
{
    const std::filesystem::path map = singlestep::opcode_map_file();
    if (map.empty()) GTEST_SKIP() << "no opcode map 68000.official (.json.gz or .json) in " << singlestep::opcode_map_folder();
    singlestep::json official;
    ASSERT_TRUE(cpu_testdata::read(map, official)) << map;
    ASSERT_EQ(official.size(), 65536u);

    std::map<std::pair<std::string, std::string>, int> mismatches;   // (map, core) -> opcodes
    std::vector<std::string> undeclared;
    for (int op = 0; op < 65536; op++) {
        char key[8];
        std::snprintf(key, sizeof key, "%04x", op);
        std::string want = official.at(key).get<std::string>();
        want = want.substr(0, want.find(' '));
        const std::string got = family_of(std::uint16_t(op));
        const bool runs = got != "illegal" && got != "line_a" && got != "line_f";
        const bool declared = m68000_extension_of(std::uint16_t(op)) != m68000_extension::none;
        if (want == "None" ? runs != declared : declared) undeclared.push_back(std::string(key) + " " + want + " " + got);
        else if (want != "None" && got != want) mismatches[{want, got}]++;
    }
    for (auto &[pair, count] : mismatches)
        ADD_FAILURE() << count << " opcodes of " << pair.first << " decode as " << pair.second;
    std::string shown;
    for (std::size_t i = 0; i < undeclared.size() && i < 20; i++) shown += "\n  " + undeclared[i];
    EXPECT_TRUE(undeclared.empty()) << undeclared.size() << " opcodes whose declaration disagrees with the map:" << shown;
}

}   // namespace
