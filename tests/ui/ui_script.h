// Scripted runs of the per-frame user interface on the UI test kit: keys
// held at the platform's key-state seam step by step, one step at every
// update_video_and_audio (each frame's end and each pass of a wait), the
// 91-per-second clock moved by a frame's time at every step, and a cap that
// fails a test whose interface never gives control back.
//
//   class PauseTest : public ui_test::UiRun {};
//   TEST_F(PauseTest, X) {
//       start();                                  // ui_init on this machine
//       script.hold({KEYCODE_P}).idle(2).hold({KEYCODE_P});
//       run_frames(6);
//       EXPECT_EQ(calls.pause, (std::vector<int>{1, 0}));
//   }
//
// The stand-ins (tests/ui/ui_standins.cpp, linked with
// --allow-multiple-definition) record machine_reset, cpu_schedule_state,
// osd_pause, osd_sound_enable and osd_save_snapshot in `calls`.
#pragma once
#include "fixtures/scripted_keys.h"
#include "input.h"
#include "inptport.h"
#include "osd_options.h"
#include "dos/frame.h"
#include "pc/clock.h"
#include "ui_kit.h"
#include "usrintrf.h"

#include <utility>
#include <vector>

namespace ui_test {

struct recorded_calls {
    int resets = 0;
    std::vector<std::pair<int, int>> states;   // kind, name character
    std::vector<int> pause;
    std::vector<int> sound;
    int snapshots = 0;
};
extern recorded_calls calls;
extern int joystick_wants_calibration;

// The keys held at each step.
class key_script {
public:
    // Holds the keys for `steps` steps.
    key_script &hold(std::vector<input_code> keys, int steps = 1)
    {
        for (int i = 0; i < steps; i++)
            steps_.push_back(keys);
        return *this;
    }
    // Nothing held for `steps` steps.
    key_script &idle(int steps = 1) { return hold({}, steps); }

    // The next step: its keys go down, every other key up, and the clock
    // moves on by a frame. Past the cap the script fails the test and keeps
    // pressing Esc and P, so that a wait or a pause ends.
    void advance()
    {
        position_++;
        clock_virtual_advance(UCLOCKS_PER_SEC / 60);
        input_.release_all();
        if (position_ > cap) {
            if (position_ == cap + 1)
                ADD_FAILURE() << "the user interface did not return within " << cap << " steps";
            if (position_ % 2)
                for (input_code c : {KEYCODE_ESC, KEYCODE_P})
                    input_.press(c);
            return;
        }
        if (position_ < int(steps_.size()))
            for (input_code c : steps_[std::size_t(position_)])
                input_.press(c);
    }
    // Starts over at step 0, whose keys go down now.
    void restart()
    {
        position_ = 0;
        input_.release_all();
        if (!steps_.empty())
            for (input_code c : steps_[0])
                input_.press(c);
    }
    void clear()
    {
        steps_.clear();
        position_ = -1;
        input_.release_all();
    }
    int position() const { return position_; }
    bool done() const { return position_ >= int(steps_.size()) - 1; }

    int cap = 3000;

private:
    std::vector<std::vector<input_code>> steps_;
    int position_ = -1;
    ScriptedInput input_;
};

inline key_script *active_script = nullptr;

// A machine for per-frame runs: the kit's drawing machine with the input
// codes, a driver whose video update is counted, the clock made virtual
// and the script hooked into update_video_and_audio.
class UiRun : public UiMachine {
protected:
    key_script script;
    static inline int video_updates = 0;
    options_record saved_options;
    int saved_throttle = 1;

    void SetUp() override
    {
        UiMachine::SetUp();
        saved_options = options;
        calls = {};
        joystick_wants_calibration = 0;
        video_updates = 0;
        driver.video_update = [](osd_bitmap *, int) { video_updates++; };
        ASSERT_EQ(code_init(), 0);
        forget_held_inputs();
        clock_use_virtual(true, 0, 0);
        // The frame update's throttle would wait on a clock that stands still.
        saved_throttle = throttle;
        throttle = 0;
        active_script = &script;
        update_video_hook = [] { active_script->advance(); };
        shown_bitmap = bitmap();
        full_refresh_pending = 0;
    }
    void TearDown() override
    {
        update_video_hook = nullptr;
        active_script = nullptr;
        script.clear();
        forget_held_inputs();
        clock_use_virtual(false);
        throttle = saved_throttle;
        code_close();
        shown_bitmap = nullptr;
        full_refresh_pending = 0;
        options = saved_options;
        UiMachine::TearDown();
    }

    // With every key up, polls each user-interface input once, so that no
    // press edge remembered from an earlier test is swallowed.
    static void forget_held_inputs()
    {
        ScriptedInput{}.release_all();
        for (int type = int(IPT_UI_CONFIGURE); type <= int(IPT_UI_LOAD_STATE); type++) {
            input_ui_pressed(type);
            input_ui_pressed_repeat(type, 8);
        }
    }

    // ui_init for the machine as set up, then the script from its step 0.
    void start()
    {
        ui_init();
        script.restart();
    }

    // One frame as the run loop makes it: the game screen, the user
    // interface, the display. True when the user quit.
    bool frame()
    {
        draw_screen();
        const bool quit = handle_user_interface(bitmap()) != 0;
        update_video_and_audio();
        return quit;
    }
    // Frames until a quit or n frames; the frames run.
    int run_frames(int n)
    {
        for (int i = 0; i < n; i++)
            if (frame())
                return i + 1;
        return n;
    }
    // Frames until the script has run out (plus `extra`).
    void run_script(int extra = 1)
    {
        while (!script.done() && script.position() < script.cap)
            frame();
        run_frames(extra);
    }
};

} // namespace ui_test
