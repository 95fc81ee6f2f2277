// The profiler switched on by its key during a run: after some frames its
// table is drawn over the game's screen, ending with the switch count;
// the key again switches it off.
#include "ui_kit.h"
#include "ui_script.h"

#include "input.h"
#include "pc/clock.h"
#include "profiler.h"

#include <string>

namespace {

class ProfilerRun : public ui_test::UiRun {};

TEST_F(ProfilerRun, KeyShowsTheTableOverTheRunningGameAndHidesIt)
{
    // The game's video update takes time on the virtual clock.
    driver.video_update = [](osd_bitmap *, int) { clock_virtual_advance(1000); };
    script.idle().hold({KEYCODE_LSHIFT, KEYCODE_F11}).idle(10).hold({KEYCODE_LSHIFT, KEYCODE_F11}).idle(5);
    auto table = [&] {
        std::string t;
        for (int y = 0; y + fh() <= H(); y += fh())
            if (std::string row = row_text(y); !row.empty())
                t += row + "\n";
        return t;
    };
    start();
    run_frames(10);
    EXPECT_EQ(table(), "Video|100%100%\nCPU switches|0\n");
    // The test game draws nothing, so the screen is wiped by hand: once the
    // key is pressed again no table comes back.
    run_frames(2);
    clear();
    run_frames(2);
    EXPECT_EQ(table(), "");
}

} // namespace
