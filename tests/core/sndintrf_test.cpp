#include "sndintrf.h"

#include "drivers/cps1_sound.h"
#include "fixtures/fixture_files.h"
#include "fixtures/scripted_cpu.h"
#include "fixtures/sound_machine.h"
#include "sound/qsound.h"
#include "timer.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first words of each chip's interface record: YM2151 count and clock,
// OKI6295 count and first frequency, QSound clock.
const int ym2151_record[] = {2, 3579580};
const int oki_record[] = {1, 7576};
const int qsound_record[] = {4000000};

TEST(SoundChips, NamesCountsAndClocksComeFromTheTable)
{
    struct row {
        machine_sound slot;
        const char *name;
        int count, clock;
    } rows[] = {
        {{SOUND_DUMMY, nullptr}, "", 0, 0},
        {{SOUND_YM2151, ym2151_record}, "YM-2151", 2, 3579580},
        {{SOUND_OKIM6295, oki_record}, "OKI6295", 1, 7576},
        {{SOUND_QSOUND, qsound_record}, "QSound", 0, 4000000},   // no count query
        {{SOUND_COUNT, ym2151_record}, "", 0, 0},
        {{-1, ym2151_record}, "", 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.slot.sound_type);
        EXPECT_STREQ(sound_chip_name(&r.slot), r.name);
        EXPECT_EQ(sound_chip_count(&r.slot), r.count);
        EXPECT_EQ(sound_chip_clock(&r.slot), r.clock);
    }
}

TEST(SoundChips, AWronglyNumberedRowFailsTheStartWithTheEarlierRowsLogged)
{
    TempDir dir;
    LogCapture log(dir);
    sound_machine m;
    sound_chip_table[2].sound_num = 7;
    int res = sound_start();
    sound_chip_table[2].sound_num = SOUND_OKIM6295;
    EXPECT_EQ(res, 1);
    EXPECT_EQ(log.text(), "Sound #2 wrong ID 7: check enum SOUND_... in src/sndintrf.h!\n"
                          "ID  0: \n"
                          "ID  1: YM-2151\n");
}

// A slot whose type has no row in the table is refused before anything
// starts: the later update, reset and stop find nothing to index.
TEST(SoundChips, ASlotOfAnUnknownTypeFailsTheStartWithAMessage)
{
    const qsound_interface qsound{4000000, 0, {100, 100}};
    for (int type : {int(SOUND_COUNT), 99, -1}) {
        SCOPED_TRACE(type);
        TempDir dir;
        LogCapture log(dir);
        {
            sound_machine m(60.0f, 44100, false, {{SOUND_QSOUND, &qsound}, {type, ym2151_record}});
            EXPECT_EQ(m.start(), 1);
            sound_update();
            sound_reset();
        }
        EXPECT_EQ(log.text(), "Sound #1: unknown sound chip type " + std::to_string(type) + "\n");
    }
}

// A machine without sound chips still starts, steps, resets and stops the
// mixer and the streams: each frame reaches the platform.
TEST(SoundChips, AMachineWithoutChipsRunsTheMixerOnly)
{
    sound_machine m;
    ASSERT_EQ(m.start(), 0);
    sound_reset();
    m.run_frames(3);
    EXPECT_EQ(m.counts, (std::vector<int>{735, 735, 735}));
    EXPECT_EQ(m.output, std::vector<std::int16_t>(3 * 735, 0));
}

TEST(SoundTiming, ScaleBufferPositionFollowsTheFrame)
{
    sound_machine m;
    ASSERT_EQ(m.start(), 0);
    // The CPU runs 4,000,000 / 60 = 66,666 cycles a frame; the second frame
    // starts at cycle 66,667.
    std::vector<int> seen;
    auto at = [&](long long cycle, int n) {
        scripted_cpu::at(0, cycle, [&seen, n] { seen.push_back(sound_scale_buffer_position(n)); });
    };
    at(66667, 735);
    at(66667, -735);
    at(66667 + 16667, 1000);
    at(66667 + 16667, -1000);
    at(66667 + 66664, 735);   // the frame's last instruction
    at(66667 + 66664, -735);
    m.run_frames(2);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 250, -250, 734, -734}));
    // Long after the frame's step, the position stays at n.
    m.run_frames(0);
    scripted_cpu::run_until(timer_get_time() + 2 * m.frame_time());
    EXPECT_EQ(sound_scale_buffer_position(735), 735);
    EXPECT_EQ(sound_scale_buffer_position(-735), -735);
}

// Latch writes from inside the CPU's slice, reads before and after.
class Latches : public ::testing::Test {
protected:
    TempDir dir_;
    LogCapture log_{dir_};
    sound_machine m_;
    std::vector<int> seen_;

    void at(long long cycle, std::function<void()> action) { scripted_cpu::at(0, cycle, std::move(action)); }
    void run() { scripted_cpu::run_until(timer_get_time() + 0.001); }
};

TEST_F(Latches, AByteLandsWhenTimersAreNextServed)
{
    sound_latch_r(0);   // read: the next write is not an overwrite
    at(100, [&] {
        seen_.push_back(sound_latch_r(0));
        cps1_sound_command_w(0, 0x1234, 0x0000);
        seen_.push_back(sound_latch_r(0));   // same slice: the old value
    });
    int before = sound_latch_r(0);
    run();
    seen_.push_back(sound_latch_r(0));
    EXPECT_EQ(seen_, (std::vector<int>{before, before, 0x34}));
    EXPECT_EQ(log_.text(), "");
}

TEST_F(Latches, AnUnreadValueOverwrittenIsLoggedUnlessTheValueIsTheSame)
{
    sound_latch2_r(0);
    sound_latch_r(0);
    at(10, [] {
        sound_latch2_w(0, 0x11);
        sound_latch_w(0, 0x21);
    });
    run();
    at(scripted_cpu::cycles_of(0) + 10, [] {
        sound_latch2_w(0, 0x11);   // the same value: nothing to tell
        sound_latch2_w(0, 0x5a);
        sound_latch_w(0, 0x22);
    });
    run();
    EXPECT_EQ(log_.text(), "Warning: sound latch 2 written before being read. Previous: 11, new: 5a\n"
                           "Warning: sound latch written before being read. Previous: 21, new: 22\n");
    EXPECT_EQ(sound_latch2_r(0), 0x5a);
    EXPECT_EQ(sound_latch_r(0), 0x22);
}

TEST_F(Latches, WordWritesKeepTheMaskedBitsOfTheLastWord)
{
    sound_latch3_word_r(0, 0);
    sound_latch3_word_w(0, 0xabcd, 0x0000);
    run();
    EXPECT_EQ(sound_latch3_word_r(0, 0), 0xabcd);
    sound_latch3_word_w(0, 0x1200, 0x00ff);   // high byte only
    run();
    EXPECT_EQ(sound_latch3_word_r(0, 0), 0x12cd);
    EXPECT_EQ(sound_latch3_r(0), 0xcd);
    sound_latch3_word_w(0, 0x0034, 0xff00);   // low byte only
    run();
    EXPECT_EQ(sound_latch3_word_r(0, 0), 0x1234);
    EXPECT_EQ(log_.text(), "");
}

TEST_F(Latches, ClearsStoreTheClearedValueAtOnce)
{
    sound_latch4_w(0, 0x77);
    run();
    sound_latch_set_cleared_value(0x99);
    sound_latch4_clear_w(0, 0);
    EXPECT_EQ(sound_latch4_r(0), 0x99);
    sound_latch_set_cleared_value(0);
    sound_latch4_clear_w(0, 0);
    EXPECT_EQ(sound_latch4_r(0), 0);
}

} // namespace
