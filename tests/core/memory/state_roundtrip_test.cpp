// A whole machine through a state file: two CPUs with region RAM, sparse RAM
// and a bank, saved tag by tag, scribbled over and loaded back; refused
// files leave the machine as it was.
#include "core/memory/memory_fixture.h"

#include "dos/fileio.h"
#include "fixtures/fixture_files.h"

#include <cstring>

namespace {

// Takes a two-CPU machine through a save state on disk and compares its memory before and after.
// The fixture registers the register arrays under one tag per CPU, starts the machine under tag 0
// and fills the RAM with patterns. machine_bytes flattens the compared memory into a string and
// scribble overwrites those same ranges, so an equal string after a load shows that the file
// restored them. save and load walk the tags in one order: 0, then each CPU's with its context
// active. The tests cover a good file as well as cut, altered and outdated ones.
const mem_read_entry main_read[] = {
    MEMORY_READ_START16,
    {0x000000, 0x07ffff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry main_write[] = {
    MEMORY_WRITE_START16,
    {0x000000, 0x07ffff, mem_rom},
    {0xff0000, 0xffffff, mem_ram},
    MEMORY_WRITE_END,
};
// The compared bytes include region offsets 0x8000-0xbfff, which this map gives only as bank 1.
// SaveScribbleLoad therefore passes only if the bank's contents come back too, not just the RAM
// from 0xc000.
const mem_read_entry sound_read[] = {
    MEMORY_READ_START8,
    {0x0000, 0x7fff, mem_rom},
    {0x8000, 0xbfff, mem_bank1},
    {0xc000, 0xffff, mem_ram},
    MEMORY_READ_END,
};
const mem_write_entry sound_write[] = {
    MEMORY_WRITE_START8,
    {0x0000, 0xbfff, mem_rom},
    {0xc000, 0xffff, mem_ram},
    MEMORY_WRITE_END,
};

class StateRoundTrip : public testing::Test {
protected:
    void SetUp() override
    {
        // stadir is a bare pointer into stadir_text, so the string is a member that lasts as long
        // as the test does.
        stadir_text = dir / "sta";
        stadir = stadir_text.c_str();
        m.cpu(0, CPU_M68000, main_read, main_write);
        m.cpu(1, CPU_Z80 | CPU_AUDIO_CPU, sound_read, sound_write);
        m.region(0, 0x80000);
        sound = m.region(1, 0x10000);
        // Each CPU's own items under its tag, as its core registers them.
        state_set_tag(1);
        state_register_u32("m68000", 0, "regs", main_regs, 4);
        state_set_tag(2);
        state_register_u16("z80", 1, "regs", sound_regs, 2);
        // Back to tag 0 before init, so that what the memory system registers there falls under
        // the tag that save and load handle first.
        state_set_tag(0);
        ASSERT_EQ(m.init(), 1);
        // Address 0xff0000 lies far beyond the 0x80000 bytes of region 0, so this RAM has to be
        // looked up through the memory system, and only after init.
        main_ram = static_cast<data8_t *>(memory_find_base(0, 0xff0000));
        // Neighbouring bytes differ in both patterns, so data loaded at a shifted offset would not
        // compare equal.
        for (int i = 0; i < 0x10000; i++)
            main_ram[i] = data8_t(i * 3);
        for (int i = 0x8000; i < 0x10000; i++)
            sound[i] = data8_t(i * 5 + 1);
        main_regs[2] = 0xdeadbeef;
        sound_regs[1] = 0xbeef;
    }
    // Points stadir at a literal again before stadir_text is destroyed with the fixture.
    void TearDown() override { stadir = "STA"; }

    // Everything saved, as one string of bytes.
    std::string machine_bytes() const
    {
        std::string s(reinterpret_cast<const char *>(main_ram), 0x10000);
        s.append(reinterpret_cast<const char *>(sound) + 0x8000, 0x8000);
        s.append(reinterpret_cast<const char *>(main_regs), sizeof main_regs);
        s.append(reinterpret_cast<const char *>(sound_regs), sizeof sound_regs);
        return s;
    }
    // Must cover the same ranges as machine_bytes. A range compared there but not overwritten here
    // would look restored without any load.
    void scribble()
    {
        std::memset(main_ram, 0xee, 0x10000);
        std::memset(sound + 0x8000, 0xee, 0x8000);
        std::memset(main_regs, 0xee, sizeof main_regs);
        std::memset(sound_regs, 0xee, sizeof sound_regs);
    }
    // The run loop's order: tag 0, then each CPU with its context switched in.
    void save(const char *slot)
    {
        FakeFileHandle *f = osd_fopen(m.game.name, slot, file_type_state, 1);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(state_save_begin(f), 0);
        state_set_tag(0);
        state_save_tag();
        for (int cpu = 0; cpu < 2; cpu++) {
            m.activate(cpu);
            state_set_tag(cpu + 1);
            state_save_tag();
        }
        EXPECT_EQ(state_save_finish(), 0);
        osd_fclose(f);
    }
    // Gives -1 if the file can't be opened, otherwise the result of state_load_begin. When that is
    // not 0, no tag is loaded and state_load_finish is not called, but the handle is still closed.
    int load(const char *slot)
    {
        FakeFileHandle *f = osd_fopen(m.game.name, slot, file_type_state, 0);
        if (!f)
            return -1;
        const int result = state_load_begin(f);
        if (result == 0) {
            state_set_tag(0);
            state_load_tag();
            for (int cpu = 0; cpu < 2; cpu++) {
                m.activate(cpu);
                state_set_tag(cpu + 1);
                state_load_tag();
            }
            state_load_finish();
        }
        osd_fclose(f);
        return result;
    }
    std::string path_of(const char *slot) const { return dir / ("sta/memtest-" + std::string(slot) + ".sta"); }

    TempDir dir;
    std::string stadir_text;
    test_machine m;
    data8_t *main_ram = nullptr, *sound = nullptr;
    std::uint32_t main_regs[4] = {};
    std::uint16_t sound_regs[2] = {};
};

TEST_F(StateRoundTrip, SaveScribbleLoad)
{
    const std::string before = machine_bytes();
    save("1");
    scribble();
    ASSERT_EQ(load("1"), 0);
    EXPECT_TRUE(machine_bytes() == before);
}

TEST_F(StateRoundTrip, RefusedFilesLeaveTheMachineAsItWas)
{
    save("g");
    const std::string good = read_file(path_of("g"));
    // One flipped bit at offset 23 leaves the length and the other bytes as they were.
    std::string wrong_signature = good;
    wrong_signature[23] ^= 0x80;
    for (const auto &[name, bytes] :
         {std::pair<const char *, std::string>{"t", good.substr(0, 0x9000)}, {"s", wrong_signature}}) {
        SCOPED_TRACE(name);
        write_file(path_of(name), bytes);
        // With 0xee everywhere, even a partial load before the refusal would show up as a
        // difference.
        scribble();
        const std::string scribbled = machine_bytes();
        EXPECT_NE(load(name), 0);
        EXPECT_TRUE(machine_bytes() == scribbled);
    }

    // One more item in the registry: the good file no longer fits.
    static std::uint8_t latch;
    // Registered after "g" was written, so the registry now holds an item that the file knows
    // nothing of.
    state_register_u8("sound", 0, "latch", &latch, 1);
    scribble();
    const std::string scribbled = machine_bytes();
    EXPECT_NE(load("g"), 0);
    EXPECT_TRUE(machine_bytes() == scribbled);
}

} // namespace
