// The per-frame step on the virtual clock: which frames are drawn, the speed
// and its text, automatic frame skipping, the throttle with and without
// sound, and the frame keys injected through the library's key array.
#include "dos/blit.h"
#include "dos/dispmode.h"
#include "dos/frame.h"
#include "dos/sound.h"
#include "dos/svga15k.h"
#include "osd_time.h"
#include "dos/video.h"
#include "pc/clock.h"
#include "dos/osinput.h"
#include "driver.h"
#include "input.h"
#include "usrintrf.h"
#include "xobu.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Rows are skip levels 0 to 11 and columns the 12 places in a cycle. Level n must skip exactly n
// places, and a drawn place must hold the distance back to the previous drawn one.
TEST(FrameTables, LevelsSkipTheirShareAndCountBackToTheLastDrawnFrame)
{
    for (int level = 0; level < 12; level++) {
        SCOPED_TRACE(level);
        int skipped = 0, sum = 0;
        for (int c = 0; c < 12; c++) {
            skipped += frameskip_table[level][c];
            sum += frameskip_count_table[level][c];
            if (frameskip_table[level][c]) {
                EXPECT_EQ(frameskip_count_table[level][c], 0) << c;
                continue;
            }
            int back = 1;   // frames since the previous drawn one, over the cycle's end
            // Adding 12 keeps the index from going negative. The loop ends because place c itself
            // is drawn: at level 11 and c = 0 it walks through 11 skipped places and stops at back
            // = 12.
            while (frameskip_table[level][(c - back + 12) % 12])
                back++;
            EXPECT_EQ(frameskip_count_table[level][c], back) << c;
        }
        EXPECT_EQ(skipped, level);
        // The distances cover the cycle without gap or overlap, so together they make 12 whatever
        // the level.
        EXPECT_EQ(sum, 12);
    }
}

std::vector<std::string> texts;
std::vector<int> text_x, text_y;
// Stands in for the text output and keeps texts and positions in parallel vectors, so index 0 of
// each belongs to the same call.
void record_text(osd_bitmap *, const char *text, int x, int y)
{
    texts.emplace_back(text);
    text_x.push_back(x);
    text_y.push_back(y);
}
int blits = 0;
void count_blit(osd_bitmap *) { blits++; }
std::vector<int> leds;
void record_leds(int flags) { leds.push_back(flags); }

// The audio step: sound off (0), or a stand-in for the card's pacing that
// takes `audio_wait` ticks and reports that it ran.
TICKER audio_wait = 0;
int audio_result = 0;
std::vector<int> throttle_seen;
int fake_audio()
{
    // Noted at the moment of the call, because the frame step can change throttle around the audio
    // step and put it back afterwards.
    throttle_seen.push_back(throttle);
    clock_virtual_advance(uclock_t(audio_wait));
    return audio_result;
}

// Fixture that runs the frame step on a virtual clock with its outputs replaced by recorders. Time
// moves by explicit advances rather than by the wall clock, which makes the measured speeds
// repeatable.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_use_virtual(true, 10, 1000000);
        ticks_per_sec = UCLOCKS_PER_SEC;
        video_fps = 60;
        video_sync = wait_vsync = 0;
        use_dirty = 0;
        vector_game = 0;
        sdriver = nullptr;
        interlace = 0;
        wait_interlace = 0;
        // The whole record is copied before it is changed, because Machine->drv is about to point
        // at a member of this fixture and must not outlive it.
        saved = *Machine;
        drv = machine_driver{};
        drv.frames_per_second = 60;
        Machine->drv = &drv;
        Machine->ui_x = Machine->ui_y = 0;
        Machine->ui_width = 384;
        Machine->ui_font_width = 6;
        Machine->ui_font_height = 8;
        video_rate = 60;
        frameskip = 0;
        autoframeskip = 0;
        show_debugger = 0;
        frame_update_reset();
        frames_displayed = 0;
        update_screen = count_blit;
        frame_text_out = record_text;
        frame_audio_step = fake_audio;
        input_lib.set_leds = record_leds;
        texts.clear();
        text_x.clear();
        text_y.clear();
        blits = 0;
        leds.clear();
        audio_wait = 0;
        audio_result = 0;
        throttle_seen.clear();
        // The library declares the key array volatile, so the qualifier is cast away for memset. A
        // key left down by another test would otherwise act in this one.
        std::memset(const_cast<char *>(key), 0, KEY_MAX);
        ASSERT_EQ(code_init(), 0);
    }
    void TearDown() override
    {
        code_close();
        std::memset(const_cast<char *>(key), 0, KEY_MAX);
        // Restores the whole function table, which also undoes the LED recorder set in SetUp.
        input_lib = allegro_input_library;
        frame_audio_step = msdos_update_audio;
        frame_text_out = ui_text_at;
        *Machine = saved;
        clock_use_virtual(false);
    }
    // Length of one game frame in ticks at the 60 frames per second set above.
    TICKER frame_ticks() const { return ticks_per_sec / 60; }
    // One frame: the emulation takes `work` ticks, then the update runs.
    void frame(TICKER work = 0, std::uint32_t led_status = 0)
    {
        clock_virtual_advance(uclock_t(work));
        osd_update_frame(nullptr, nullptr, led_status);
    }
    // A key held for one frame and released for the next.
    void tap(int scancode)
    {
        // The second frame sees the key released, so that a later tap of the same key counts as a
        // new press.
        key[scancode] = 1;
        frame();
        key[scancode] = 0;
        frame();
    }
    machine_driver drv{};
    machine_record saved{};
};

// In 24 frames only frames 0 and 12 are drawn, which makes 2 blits. At level 0 the next 12 are all
// drawn, which makes 14.
TEST_F(Frame, LevelElevenDrawsOnlyTheCycleStart)
{
    throttle = 0;
    frameskip = 11;
    for (int f = 0; f < 24; f++) {
        EXPECT_EQ(osd_skip_this_frame(), f % 12 != 0) << f;
        frame();
    }
    EXPECT_EQ(blits, 2);
    frameskip = 0;
    for (int f = 0; f < 12; f++) {
        EXPECT_EQ(osd_skip_this_frame(), 0);
        frame();
    }
    EXPECT_EQ(blits, 14);
}

// A row fixes the cost of one frame and lists the level the rule should reach cycle by cycle. A
// cost of 1 / 0.85 game frames gives 85 % speed; a cost of 0 leaves the pace to the throttle, for
// full speed.
TEST_F(Frame, AutomaticFrameskipFollowsTheMeasuredSpeed)
{
    struct row {
        const char *what;
        double frames_per_frame;  // emulation time of one frame, in game frames
        int start_level;
        int cycles;
        std::vector<int> levels;  // the level after each cycle
    } rows[] = {
        {"85 %: one up every second cycle, never above 8", 1 / 0.85, 0, 20,
         {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 8, 8}},
        {"full speed: one down after three cycles", 0, 5, 9, {5, 5, 4, 4, 4, 3, 3, 3, 2}},
        {"50 %: the faster rule, 8 steps of adjustment a cycle", 2, 0, 3, {4, 8, 11}},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        // Turns the row's cost into ticks; a cost of 2 means that a frame takes twice its allotted
        // time, hence 50 % speed.
        const TICKER work = TICKER(double(frame_ticks()) * r.frames_per_frame);
        // A first cycle at the row's pace with the rule off, so that every
        // cycle below measures that pace.
        frame_update_reset();
        throttle = 0;
        for (int f = 0; f < 12; f++)
            frame(work);
        throttle = 1;
        // Clears the adjustment left over from the previous row, which would otherwise shift the
        // cycle in which the level first changes.
        frameskip_adjust = 0;
        autoframeskip = 1;
        frameskip = r.start_level;
        std::vector<int> got;
        for (int f = 0; f < 12 * r.cycles; f++) {
            frame(work);
            // Sampled after the first frame of a cycle, giving one entry per cycle. In the 50 %
            // row the level rises by 4 each time, 0 to 4 to 8, and the next step stops at the top
            // level 11 instead of 12.
            if (f % 12 == 0)
                got.push_back(frameskip);
        }
        EXPECT_EQ(got, r.levels);
    }
}

TEST_F(Frame, ThrottleKeepsTheGameRateWithoutSound)
{
    const TICKER begin = read_ticker();
    for (int f = 0; f < 120; f++)
        frame();
    const TICKER took = read_ticker() - begin;
    // 120 frames at 60 per second are two seconds, give or take one frame.
    EXPECT_NEAR(double(took), 2.0 * double(ticks_per_sec), double(frame_ticks()));
    EXPECT_EQ(speed, 100);

    throttle = 0;  // off: no wait at all
    const TICKER begin_off = read_ticker();
    for (int f = 0; f < 120; f++)
        frame();
    EXPECT_LT(read_ticker() - begin_off, frame_ticks());
}

// Half a frame of audio wait for 120 frames makes one second, or 200 % speed. If the frame step
// also waited by itself, it would take two seconds and show 100 %.
TEST_F(Frame, WithSoundTheAudioWaitPacesAndTheBusyWaitIsSkipped)
{
    audio_result = 1;
    audio_wait = frame_ticks() / 2;  // a card that takes only half a frame per frame
    const TICKER begin = read_ticker();
    for (int f = 0; f < 120; f++)
        frame();
    EXPECT_NEAR(double(read_ticker() - begin), 1.0 * double(ticks_per_sec), double(frame_ticks()));
    EXPECT_EQ(speed, 200);
}

// A frame that took three frame times is behind its target, so its audio step must see throttle 0.
// The user's setting returns before the next frame, which the 1, 1 after it shows.
TEST_F(Frame, ALateFrameRunsItsAudioUnthrottledAndDoesNotWait)
{
    for (int f = 0; f < 5; f++)
        frame();
    throttle_seen.clear();
    frame(3 * frame_ticks());
    const TICKER before = read_ticker();
    frame();
    frame();
    EXPECT_EQ(throttle_seen, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(throttle, 1);
    // The frames after the late one catch up: they are behind their targets.
    EXPECT_LT(read_ticker() - before, frame_ticks());
}

// The keys walk a ring of levels 0 to 11 plus automatic. Up from 11 or down from 0 enters
// automatic and keeps the level; from automatic, up leads to 0 and down to 11.
TEST_F(Frame, FrameskipKeysWrapThroughAutomatic)
{
    throttle = 0;
    struct row {
        int autoskip, level, scancode, want_auto, want_level;
    } rows[] = {
        {0, 11, KEY_F9, 1, 11}, {0, 0, KEY_F8, 1, 0}, {1, 4, KEY_F9, 0, 0},
        {1, 4, KEY_F8, 0, 11},  {0, 3, KEY_F9, 0, 4}, {0, 3, KEY_F8, 0, 2},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.level);
        autoframeskip = r.autoskip;
        frameskip = r.level;
        // A value well above the two frames that a tap runs, so a small count afterwards proves
        // the restart.
        frames_displayed = 50;
        tap(r.scancode);
        EXPECT_EQ(autoframeskip, r.want_auto);
        EXPECT_EQ(frameskip, r.want_level);
        EXPECT_LE(frames_displayed, 2);       // the average restarted
        // The speed is shown for two seconds of frames (one of them may have been drawn since).
        EXPECT_GE(showfpstemp, 2 * 60 - 1);
        EXPECT_LE(showfpstemp, 2 * 60);
        // Cleared so that the next row has to set it again by its own key press.
        showfpstemp = 0;
    }
}

TEST_F(Frame, ThrottleAndShowFpsKeysToggle)
{
    frames_displayed = 50;
    tap(KEY_F10);
    EXPECT_EQ(throttle, 0);
    EXPECT_LE(frames_displayed, 1);
    tap(KEY_F10);
    EXPECT_EQ(throttle, 1);

    tap(KEY_F11);
    EXPECT_EQ(showfps, 1);
    // The tap has already drawn the text in its own frames, so the list is emptied to count a
    // single frame.
    texts.clear();
    frame();
    EXPECT_EQ(texts.size(), 1u);
    tap(KEY_F11);
    EXPECT_EQ(showfps, 0);
    texts.clear();
    frame();
    EXPECT_TRUE(texts.empty());
}

// The rate shown is 60 * speed * (12 - level) / 12, rounded: level 2 at 50 % gives 25, and level 5
// at 97 % gives 33.95, shown as 34. In the last row the level and speed fill their fields, so no
// space remains between them.
TEST_F(Frame, SpeedTextIsRightAligned)
{
    throttle = 0;
    showfps = 1;
    struct row {
        int autoskip, level, speed_now, counter;
        const char *text;
    } rows[] = {
        {1, 0, 100, 1, "auto 0 100%  60/60 fps"},
        {0, 2, 50, 1, "fskp 2  50%  25/60 fps"},
        {1, 5, 97, 2, "auto 5  97%  34/60 fps"},
        {0, 10, 1234, 6, "fskp101234% 123/60 fps"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.text);
        autoframeskip = r.autoskip;
        frameskip = r.level;
        speed = r.speed_now;
        frameskip_counter = r.counter;
        texts.clear();
        text_x.clear();
        frame();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], r.text);
        // The text ends at the right edge: 22 characters of 6 pixels start at 384 - 132 = 252.
        EXPECT_EQ(text_x[0], 384 - int(std::strlen(r.text)) * 6);
        EXPECT_EQ(text_y[0], 0);
    }
}

// Bits 0, 1 and 2 become 0x200, 0x400 and 0x100. Six frames give five calls, because the repeated
// status 1 is not sent again.
TEST_F(Frame, LedBitsMoveToTheLockFlags)
{
    throttle = 0;
    for (std::uint32_t status : {0u, 1u, 1u, 2u, 4u, 7u})
        frame(0, status);
    EXPECT_EQ(leds, (std::vector<int>{0, 0x200, 0x400, 0x100, 0x700}));
}

// An area of 400 by 300 on a 320 by 240 mode leaves 60 lines to pan over, and the view starts
// centred at 30. The user interface origin has to follow the panned view.
TEST_F(Frame, PanKeysStayWithinTheLimitsAndTellTheShownArea)
{
    throttle = 0;
    use_vesa = 0;
    arcade_monitor = 0;
    gfx_width = 320;
    gfx_height = 240;
    osd_set_visible_area(0, 399, 0, 299);
    ASSERT_EQ(max_skiplines, 60);
    ASSERT_EQ(skiplines, 30);
    key[KEY_PGDN] = 1;
    // Far more frames than the 30 remaining lines need, so the value must stop at the limit and
    // not run past it.
    for (int f = 0; f < 200; f++)
        frame();
    key[KEY_PGDN] = 0;
    EXPECT_EQ(skiplines, 60);
    EXPECT_EQ(Machine->ui_y, 60);
    key[KEY_LSHIFT] = 1;  // pan left
    key[KEY_PGUP] = 1;
    for (int f = 0; f < 200; f++)
        frame();
    key[KEY_LSHIFT] = 0;
    key[KEY_PGUP] = 0;
    EXPECT_EQ(skipcolumns, 0);
    EXPECT_EQ(Machine->ui_x, 0);
    // The interface is as wide as the shown part, 320, and not the 400 of the game area.
    EXPECT_EQ(Machine->ui_width, 320);
    frame();
    key[KEY_LSHIFT] = 1;  // one step right
    // Both keys stay down at the end of the test; TearDown clears the key array.
    key[KEY_PGDN] = 1;
    msdos_poll_input();
    frame();
    EXPECT_EQ(skipcolumns, pan_step);
}

}  // namespace
