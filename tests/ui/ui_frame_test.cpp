// The per-frame user interface in scripted runs: keys go in at the
// platform's key state, so code -> input_ui_pressed -> UI is the real path.
#include "common.h"
#include "cpuintrf.h"
#include "osd_options.h"
#include "osd_sound.h"
#include "osd_video.h"
#include "inptport.h"
#include "sound/mixer.h"
#include "timer.h"
#include "ui_menu.h"
#include "ui_script.h"
#include "ui_sliders.h"
#include "ui_text.h"
#include "usrintrf.h"
#include "chips/vector.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using ui_test::calls;

// Drives whole UI frames from a key script and checks the state getters, the pending refresh and
// the recorded platform calls after them. An ordinary frame uses one script step, but a paused
// frame or a wait for a key loops inside a single frame and uses many, so frame counts and script
// positions differ. Presses are separated by idle steps so that each one counts as new. Most
// slider cases skip the frame and call the slider procedure directly with modifier keys held, then
// read the text and bar back from the bitmap.
class UiFrameTest : public ui_test::UiRun {
protected:
    void SetUp() override
    {
        UiRun::SetUp();
        // Cheats add entries to the main list and to the sliders, so the expected lists and menu
        // numbers below depend on this starting at 0. It is set for each test because some tests
        // change it.
        options.cheat = 0;
        options.debug = 0;
    }
};

TEST_F(UiFrameTest, CancelQuitsOnlyWithTheMenuClosed)
{
    script.hold({KEYCODE_ESC});
    start();
    // run_frames gives the number of frames run up to and including the one that quits, so Esc at
    // step 0 gives 1.
    EXPECT_EQ(run_frames(5), 1);

    // With the on-screen display open UI Cancel still quits.
    script.clear();
    script.hold({KEYCODE_TILDE}).idle().hold({KEYCODE_ESC});
    start();
    // The display opens at step 0 and Esc comes at step 2, hence three frames.
    EXPECT_EQ(run_frames(5), 3);

    // In the menu it closes the menu; the next one quits.
    script.clear();
    script.hold({KEYCODE_TAB}).idle().hold({KEYCODE_ESC}).idle().hold({KEYCODE_ESC});
    start();
    EXPECT_EQ(run_frames(3), 3);
    EXPECT_EQ(ui_setup_menu_state(), 0);
    // Steps 3 (idle) and 4 (the second Esc) remain, so the quit comes on the second frame.
    EXPECT_EQ(run_frames(5), 2);

    // While paused the menu still works and UI Cancel quits from the pause.
    calls = {};
    script.clear();
    script.hold({KEYCODE_P}).idle(2).hold({KEYCODE_ESC});
    start();
    // The pause loop takes the idle steps and the Esc inside the first frame, so only one frame is
    // counted.
    EXPECT_EQ(run_frames(5), 1);
    // Quitting from the pause never reports a resume, so no 0 follows the 1.
    EXPECT_EQ(calls.pause, (std::vector<int>{1}));
}

TEST_F(UiFrameTest, InitResetsTheState)
{
    // Each value is moved away from its reset value first, so the zeros checked after ui_init can
    // only come from it.
    snapshot_no = 7;
    script.hold({KEYCODE_TAB});
    start();
    frame();
    ASSERT_EQ(ui_setup_menu_state(), 1);
    switch_ui_orientation();   // a nesting left behind
    ui_init();
    EXPECT_EQ(snapshot_no, 0);
    EXPECT_EQ(ui_setup_menu_state(), 0);
    EXPECT_EQ(ui_orientation_nesting(), 0);
}

TEST_F(UiFrameTest, DisplayAndMenuCloseEachOther)
{
    script.hold({KEYCODE_TAB}).idle().hold({KEYCODE_TILDE}).idle().hold({KEYCODE_TAB});
    start();
    frame();
    EXPECT_EQ(ui_setup_menu_state(), 1);
    EXPECT_EQ(ui_onscreen_state(), 0);
    frame();
    frame();
    EXPECT_EQ(ui_setup_menu_state(), 0);
    EXPECT_EQ(ui_onscreen_state(), 1);
    // Closing the menu leaves its picture on the screen, so a full redraw is requested; the next
    // frame uses the request up and clears it.
    EXPECT_EQ(full_refresh_pending, 1);
    frame();
    EXPECT_EQ(full_refresh_pending, 0);
    frame();
    EXPECT_EQ(ui_setup_menu_state(), 1);
    EXPECT_EQ(ui_onscreen_state(), 0);
    EXPECT_EQ(full_refresh_pending, 1);
}

TEST_F(UiFrameTest, ShiftLeavingPauseRunsOneFrame)
{
    // Step 0 pauses; Shift+P at step 4 leaves for one frame; P at step 10
    // resumes.
    script.hold({KEYCODE_P}).idle(3).hold({KEYCODE_LSHIFT, KEYCODE_P}).idle(5).hold({KEYCODE_P}).idle(3);
    start();
    std::vector<int> frame_starts;
    for (int i = 0; i < 3; i++) {
        frame_starts.push_back(script.position());
        frame();
    }
    // The first frame swallows steps 0 to 4 and the second steps 5 to 10, as the game is still
    // paused when it begins.
    EXPECT_EQ(frame_starts, (std::vector<int>{0, 5, 11}));
    // 3 frames and the paused passes of steps 0-3 and 5-9 each redraw.
    EXPECT_EQ(video_updates, 3 + 4 + 5);
    // One pause and one resume in total: the single frame let through in the middle reports
    // neither.
    EXPECT_EQ(calls.pause, (std::vector<int>{1, 0}));
    EXPECT_EQ(calls.sound, (std::vector<int>{0, 1}));
}

struct state_case {
    const char *name;
    std::vector<std::vector<input_code>> keys;   // each held 3 steps, then 45 idle steps
    // Expected requests in order: 1 for save or 2 for load, with the character of the slot.
    // Letters arrive in lower case, and a keypad digit gives the same character as the main key.
    std::vector<std::pair<int, int>> states;
};

TEST_F(UiFrameTest, StateKeys)
{
    const state_case cases[] = {
        {"save, 5", {{KEYCODE_F7}, {KEYCODE_5}}, {{1, '5'}}},
        {"load, keypad 5", {{KEYCODE_F1}, {KEYCODE_5_PAD}}, {{2, '5'}}},
        {"both: load wins", {{KEYCODE_F7, KEYCODE_F1}, {KEYCODE_Z}}, {{2, 'z'}}},
        {"F1 refused, the wait goes on", {{KEYCODE_F7}, {KEYCODE_F1}, {KEYCODE_A}}, {{1, 'a'}}},
        {"two keys restart the wait", {{KEYCODE_F7}, {KEYCODE_A, KEYCODE_B}, {KEYCODE_C}}, {{1, 'c'}}},
        {"Esc gives up", {{KEYCODE_F7}, {KEYCODE_ESC}}, {}},
    };
    // Each key takes 48 steps, so the second one goes down at step 48. The wait for a slot key
    // runs inside a frame, which is why two frames are enough for a script of up to 144 steps.
    for (const state_case &c : cases) {
        SCOPED_TRACE(c.name);
        calls = {};
        script.clear();
        for (const auto &k : c.keys)
            script.hold(k, 3).idle(45);
        start();
        run_frames(2);
        // A position of 45 or less would mean the wait was over before the second key had been
        // pressed at all.
        EXPECT_TRUE(script.done() || script.position() > 45) << "the wait ended early";
        EXPECT_EQ(calls.states, c.states);
        // The game is paused and the sound switched off during the wait, and both are undone even
        // when Esc gives up and no state is requested.
        EXPECT_EQ(calls.pause, (std::vector<int>{1, 0}));
        EXPECT_EQ(calls.sound, (std::vector<int>{0, 1}));
    }
}

TEST_F(UiFrameTest, MessageHeldWhilePausedThenRefresh)
{
    start();
    ui_show_message("hello");
    ASSERT_EQ(ui_message.frames, 120);
    script.hold({KEYCODE_P}).idle(10).hold({KEYCODE_P});
    // start() ran before these keys were added, so the script is set back to its first step here.
    script.restart();
    frame();
    EXPECT_EQ(ui_message.frames, 119);   // one count for the whole pause
    EXPECT_EQ(row_text(H() - 5 * fh() / 2), "hello");
    // Shortens the remaining time to two frames: the first leaves 1 and no refresh, the second
    // reaches 0 and asks for the redraw that removes the text.
    ui_message.frames = 2;
    frame();
    EXPECT_EQ(full_refresh_pending, 0);
    frame();
    EXPECT_EQ(ui_message.frames, 0);
    EXPECT_EQ(full_refresh_pending, 1);
}

TEST_F(UiFrameTest, ResetGame)
{
    script.hold({KEYCODE_F3});
    start();
    run_frames(2);
    // The second frame has no key held, so one press must give exactly one reset.
    EXPECT_EQ(calls.resets, 1);

    // The main list's "Reset Game" resets and the menu stays open.
    calls = {};
    script.clear();
    // Tab opens at state 1, the first Up wraps to the last item, 8, and the second reaches 7,
    // which is "Reset Game".
    script.hold({KEYCODE_TAB}).idle().hold({KEYCODE_UP}).idle().hold({KEYCODE_UP}).idle().hold({KEYCODE_ENTER});
    start();
    ASSERT_STREQ(setup_menu_text(setup_menu_count() - 2), "Reset Game");
    run_script();
    EXPECT_EQ(calls.resets, 1);
    // The menu state is the item's index plus one, because 0 means closed: index 6 gives state 7.
    EXPECT_EQ(ui_setup_menu_state(), setup_menu_count() - 2 + 1);
}

// ---- the main list and its frame -------------------------------------------

int test_page(osd_bitmap *, int selection)
{
    if (input_ui_pressed(IPT_UI_CONFIGURE))
        return -1;
    if (input_ui_pressed(IPT_UI_CANCEL))
        return 0;
    return selection;
}

TEST_F(UiFrameTest, MenuStateAfterEachKey)
{
    // The page table is shared by all tests, so the real entry is kept and put back at the end.
    const setup_page_proc saved = setup_page_table[SETUP_PAGE_INPUT_GAME];
    setup_page_table[SETUP_PAGE_INPUT_GAME] = test_page;
    // State and refresh flag expected right after the frame that sees the keys. In 0x1002 the low
    // part is still main-list item 2, which is why Esc in the page comes back to state 2.
    struct key_state {
        std::vector<input_code> keys;
        int state, refresh;
    } const steps[] = {
        {{KEYCODE_TAB}, 1, 0},
        {{KEYCODE_DOWN}, 2, 0},
        {{KEYCODE_ENTER}, 0x1002, 1},   // "Input (this game)" entered
        {{}, 0x1002, 0},
        {{KEYCODE_TAB}, 0, 1},          // Config Menu in the page closes the menu
        {{KEYCODE_TAB}, 0x1002, 0},     // and reopening returns to the page
        {{KEYCODE_ESC}, 2, 1},          // the page goes back to the main list
        {{KEYCODE_UP}, 1, 0},
        {{KEYCODE_UP}, 8, 0},           // wraps to "Return to Game"
        {{KEYCODE_ENTER}, 0, 1},
        {{KEYCODE_TAB}, 1, 0},          // reopens at the first item
    };
    for (const key_state &s : steps)
        script.hold(s.keys).idle();
    start();
    // The wrap from 1 to 8 in the table holds only for a list of exactly eight items.
    ASSERT_EQ(setup_menu_count(), 8);
    for (const key_state &s : steps) {
        // Each case takes two steps, so half the position is the index of the case.
        SCOPED_TRACE(script.position() / 2);
        frame();
        EXPECT_EQ(ui_setup_menu_state(), s.state);
        EXPECT_EQ(full_refresh_pending, s.refresh);
        // Uses up the idle step, so the next case's key is seen as a new press.
        frame();
    }
    setup_page_table[SETUP_PAGE_INPUT_GAME] = saved;
}

TEST_F(UiFrameTest, MainListConditions)
{
    // Builds an input port in which only the type matters to these cases.
    auto port = [](std::uint32_t type) { return InputPort{0xff, 0, type, "input", {}}; };
    struct list_case {
        const char *name;
        std::uint32_t analog_type;   // 0: no analog input
        int cheat, calibration;
        std::vector<std::string> items;
    };
    const std::vector<std::string> plain = {"Input (general)", "Input (this game)", "Dip Switches",
                                            "Bookkeeping Info", "Game Information", "Game History",
                                            "Reset Game", "Return to Game"};
    // Inserts extra items at positions counted in the plain list. It works from the back so that
    // earlier inserts don't shift later ones: "Cheat" goes in at 6, before "Reset Game", and then
    // "Analog Controls" at 3. In forward order "Cheat" would land before "Game History".
    auto with = [&](std::vector<std::pair<int, std::string>> extra) {
        std::vector<std::string> v = plain;
        for (auto it = extra.rbegin(); it != extra.rend(); ++it)
            v.insert(v.begin() + it->first, it->second);
        return v;
    };
    // An analog input flagged as a cheat counts only with cheats on, and turning cheats on brings
    // in "Analog Controls" even without any analog input.
    const list_case cases[] = {
        {"plain", 0, 0, 0, plain},
        {"analog input", IPT_PADDLE, 0, 0, with({{3, "Analog Controls"}})},
        {"cheat-only analog, cheats off", IPT_DIAL | IPF_CHEAT, 0, 0, plain},
        {"cheat-only analog, cheats on", IPT_PEDAL | IPF_CHEAT, 1, 0,
         with({{3, "Analog Controls"}, {6, "Cheat"}})},
        {"cheats on without analog input", 0, 1, 0, with({{3, "Analog Controls"}, {6, "Cheat"}})},
        {"joystick calibration", 0, 0, 1, with({{3, "Calibrate Joysticks"}})},
    };
    for (const list_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<InputPort> ports = {port(IPT_PORT), port(IPT_BUTTON1)};
        if (c.analog_type)
            ports.push_back(port(c.analog_type));
        // The list of ports has no length of its own; this entry ends it.
        ports.push_back(port(IPT_END));
        Machine->input_ports = ports.data();
        options.cheat = c.cheat;
        ui_test::joystick_wants_calibration = c.calibration;
        // Builds the list from the ports, options and joystick state set above, so it has to come
        // after them.
        setup_menu_init();
        std::vector<std::string> items;
        for (int i = 0; i < setup_menu_count(); i++)
            items.push_back(setup_menu_text(i));
        EXPECT_EQ(items, c.items);
        // The ports belong to this round's vector, so the pointer must not outlive it.
        Machine->input_ports = nullptr;
    }
}

// ---- sliders ---------------------------------------------------------------

class UiSliderTest : public UiFrameTest {
protected:
    void SetUp() override
    {
        UiFrameTest::SetUp();
        // A sample rate of 0 leaves the volume sliders out of the list, so a real one is set
        // before the mixer starts.
        Machine->sample_rate = 44100;
        ASSERT_EQ(mixer_start(), 0);
        // The first two channels allocated are numbers 0 and 1, which the slider arguments and
        // level checks rely on.
        const int fm = mixer_allocate_channel(50), adpcm = mixer_allocate_channel(80);
        mixer_set_name(fm, "FM");
        mixer_set_name(adpcm, "ADPCM");
        driver.cpu[0].cpu_clock = 8000000;
        driver.cpu[1].cpu_clock = 4000000;
        // The CPU count is global; TearDown puts the old one back.
        saved_cpus = cpu_get_total();
        cpu_set_total(2);
        timer_set_overclock(0, 1.0);
        timer_set_overclock(1, 1.0);
        reset_values();
    }
    // The values every slider case starts from; forgets the relative
    // snapshot too.
    void reset_values()
    {
        // Same levels as the two channels were allocated with, so a case that changed them leaves
        // no trace in the next.
        mixer_set_mixing_level(0, 50);
        mixer_set_mixing_level(1, 80);
        timer_set_overclock(0, 1.0);
        timer_set_overclock(1, 1.0);
        osd_set_master_volume(-12);
        osd_set_brightness(100);
        osd_set_gamma(1.0f);
        vector_set_intensity(1.5f);
        onscreen_display_init();
    }
    void TearDown() override
    {
        // Undoes the global settings made here before the base class takes the machine down.
        keys.release_all();
        mixer_stop();
        cpu_set_total(saved_cpus);
        osd_set_master_volume(0);
        UiFrameTest::TearDown();
    }
    // The slider's text as the row reader gives it (two or more blanks
    // separate runs) and its bar's filled width.
    std::string slider_text() { return row_text(H() - 2 * fh() + 2); }
    // The bar is 59 characters wide and centred, and the sampled line lies three pixels into its
    // row.
    int bar_fill() { return filled_width((W() - 59 * fw()) / 2, H() - 3 * fh() + 3); }
    // Filled width expected for a percentage, with a font 6 pixels wide: 0 still gives 1 pixel, 62
    // gives 62 * 353 / 100 + 1 = 219, and 100 gives the full 354.
    static int fill_for(int percent) { return percent * (59 * 6 - 1) / 100 + 1; }

    // Keys held by hand, apart from the step script, for direct calls to the slider procedures.
    ScriptedInput keys;
    int saved_cpus = 0;
};

// Turns each run of two or more blanks into one '|', the form the row reader gives. "FM Volume
// 55%" becomes "FM Volume|55%", while "Volume -12dB" has only single blanks and stays as it is.
std::string runs(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // At the last character the compared piece is one long and cannot match, so a single blank
        // at the end is copied as it is.
        if (text.compare(i, 2, "  ") == 0) {
            while (i < text.size() && text[i] == ' ')
                i++;
            out += '|';
        } else {
            out += text[i++];
        }
    }
    return out;
}

TEST_F(UiSliderTest, Sliders)
{
    // One direct call: before() changes the start values, held lists the modifiers, and increment
    // is -1, 0 or 1, where 0 only draws. The percent is a whole number cut down, so an overclock
    // of 105% is expected at 52 on the bar and 1% at 0.
    struct slider_case {
        const char *name;
        std::function<void()> before;
        slider_proc proc;
        int arg, increment;
        std::vector<input_code> held;
        const char *text;
        int percent;
        std::function<void()> check;
    };
    // Makes a check to run later; the levels are captured by value because the parameters are gone
    // by then.
    auto levels = [](int a, int b) {
        return [a, b] {
            EXPECT_EQ(mixer_get_mixing_level(0), a);
            EXPECT_EQ(mixer_get_mixing_level(1), b);
        };
    };
    auto set_levels = [](int a, int b) {
        return [a, b] {
            mixer_set_mixing_level(0, a);
            mixer_set_mixing_level(1, b);
        };
    };
    auto none = [] {};
    // Relative steps scale all levels by the same factor as the chosen channel: 50 to 55 is 1.1,
    // so 80 becomes 88. Starting from 95 that would give 104.5, above 100, and then no channel may
    // change.
    const slider_case cases[] = {
        {"master at -12 dB", none, onscreen_master_volume, 0, 0, {}, "Volume -12dB", 62, none},
        {"master up", none, onscreen_master_volume, 0, 1, {}, "Volume -11dB", 65,
         [] { EXPECT_EQ(osd_get_master_volume(), -11); }},
        {"master at its top", [] { osd_set_master_volume(0); }, onscreen_master_volume, 0, 1, {}, "Volume   0dB",
         100, [] { EXPECT_EQ(osd_get_master_volume(), 0); }},
        {"channel by 5", none, onscreen_channel_volume, 0, 1, {}, "FM Volume  55%", 55, levels(55, 80)},
        {"channel by 1 with Control", none, onscreen_channel_volume, 0, 1, {KEYCODE_LCONTROL}, "FM Volume  51%",
         51, levels(51, 80)},
        {"Shift: all channels", none, onscreen_channel_volume, 0, -1, {KEYCODE_RSHIFT},
         "ALL CHANNELS Volume  45%", 45, [] {
             // Goes over all mixer channels, not just the two allocated ones, since Shift sets
             // every one to the chosen channel's new level, 50 - 5 = 45.
             for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
                 EXPECT_EQ(mixer_get_mixing_level(ch), 45) << "channel " << ch;
         }},
        {"Alt: relative", none, onscreen_channel_volume, 0, 1, {KEYCODE_LALT}, "ALL CHANNELS Relative  55%", 55,
         levels(55, 88)},
        {"relative past 100 changes none", set_levels(50, 95), onscreen_channel_volume, 0, 1, {KEYCODE_RALT},
         "ALL CHANNELS Relative  50%", 50, levels(50, 95)},
        {"channel at 0 stays", set_levels(0, 80), onscreen_channel_volume, 0, -1, {}, "FM Volume   0%", 0,
         levels(0, 80)},
        {"brightness", none, onscreen_brightness, 0, -1, {}, "Brightness  95%", 95,
         [] { EXPECT_EQ(osd_get_brightness(), 95); }},
        {"gamma 1.00", none, onscreen_gamma, 0, 0, {}, "Gamma 1.00", 33, none},
        {"gamma up", none, onscreen_gamma, 0, 1, {}, "Gamma 1.05", 36, none},
        {"gamma at its top", [] { osd_set_gamma(2.0f); }, onscreen_gamma, 0, 1, {}, "Gamma 2.00", 100, none},
        {"overclock by 0.05", none, onscreen_overclock_slider, 1, 1, {}, "Overclock CPU1 105%", 52,
         [] { EXPECT_DOUBLE_EQ(timer_get_overclock(1), 1.05); EXPECT_DOUBLE_EQ(timer_get_overclock(0), 1.0); }},
        {"overclock by 0.01 with Control", none, onscreen_overclock_slider, 0, -1, {KEYCODE_RCONTROL},
         "Overclock CPU0  99%", 49, [] { EXPECT_DOUBLE_EQ(timer_get_overclock(0), 0.99); }},
        {"overclock with Shift: all CPUs", none, onscreen_overclock_slider, 0, 1, {KEYCODE_LSHIFT},
         "ALL CPUS Overclock 105%", 52, [] { EXPECT_DOUBLE_EQ(timer_get_overclock(1), 1.05); }},
        {"overclock at its bottom", [] { timer_set_overclock(0, 0.01); }, onscreen_overclock_slider, 0, -1, {},
         "Overclock CPU0   1%", 0, [] { EXPECT_DOUBLE_EQ(timer_get_overclock(0), 0.01); }},
        {"vector intensity", none, onscreen_vector_intensity_slider, 0, 0, {}, "Vector Intensity 1.50", 40, none},
        {"vector intensity down", none, onscreen_vector_intensity_slider, 0, -1, {}, "Vector Intensity 1.45", 38,
         [] { EXPECT_FLOAT_EQ(vector_get_intensity(), 1.45f); }},
    };
    for (const slider_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Must run before before(), which it would otherwise overwrite.
        reset_values();
        c.before();
        for (input_code k : c.held)
            keys.press(k);
        // The bar's width is measured from pixels, so a longer bar left from the previous case
        // would give a wrong reading.
        clear();
        c.proc(bitmap(), c.increment, c.arg);
        // The modifiers have to be down during the call and up again before the next case.
        keys.release_all();
        EXPECT_EQ(slider_text(), runs(c.text));
        EXPECT_EQ(bar_fill(), fill_for(c.percent));
        c.check();
    }
}

TEST_F(UiSliderTest, ListOrderAndMembers)
{
    // Reads the list as pairs of procedure and argument, because the channel and overclock sliders
    // share one procedure and differ only in the argument.
    auto list = [] {
        std::vector<std::pair<slider_proc, int>> v;
        for (int i = 0; i < onscreen_slider_count(); i++)
            v.push_back({onscreen_sliders()[i].proc, onscreen_sliders()[i].arg});
        return v;
    };
    using L = std::vector<std::pair<slider_proc, int>>;
    onscreen_display_init();
    EXPECT_EQ(list(), (L{{onscreen_master_volume, 0}, {onscreen_channel_volume, 0}, {onscreen_channel_volume, 1},
                         {onscreen_brightness, 0}, {onscreen_gamma, 0}}));
    // Cheats add one overclock slider per CPU, two here, and a vector game adds the intensity
    // slider at the end.
    options.cheat = 1;
    driver.video_attributes = VIDEO_TYPE_VECTOR;
    onscreen_display_init();
    EXPECT_EQ(list(), (L{{onscreen_master_volume, 0}, {onscreen_channel_volume, 0}, {onscreen_channel_volume, 1},
                         {onscreen_overclock_slider, 0}, {onscreen_overclock_slider, 1}, {onscreen_brightness, 0},
                         {onscreen_gamma, 0}, {onscreen_vector_intensity_slider, 0}}));
    // Without sound the master and channel volumes go, although both mixer channels are still
    // allocated.
    Machine->sample_rate = 0;
    options.cheat = 0;
    driver.video_attributes = 0;
    onscreen_display_init();
    EXPECT_EQ(list(), (L{{onscreen_brightness, 0}, {onscreen_gamma, 0}}));
}

TEST_F(UiSliderTest, UpDownWrapAndTheSliderIsRemembered)
{
    script.hold({KEYCODE_TILDE}).idle().hold({KEYCODE_UP}).idle().hold({KEYCODE_DOWN}).idle().hold({KEYCODE_UP})
        .idle().hold({KEYCODE_TILDE}).idle().hold({KEYCODE_TILDE}).idle();
    start();
    std::vector<std::string> shown;
    // Keys sit on the even steps 0 to 10, so the text is taken after the frame that sees the key,
    // and the second frame uses up the idle step.
    for (int i = 0; i < 12; i += 2) {
        frame();
        shown.push_back(ui_onscreen_state() ? slider_text() : "closed");
        frame();
    }
    // Up from the first slider wraps to the last, gamma, and Down wraps back. Closing on gamma and
    // opening again must show gamma, not the volume.
    EXPECT_EQ(shown, (std::vector<std::string>{runs("Volume -12dB"), "Gamma 1.00", runs("Volume -12dB"),
                                               "Gamma 1.00", "closed", "Gamma 1.00"}));
}

TEST_F(UiSliderTest, RightStepsTheShownSliderAndWinsOverLeft)
{
    script.hold({KEYCODE_TILDE}).idle().hold({KEYCODE_RIGHT}).idle().hold({KEYCODE_LEFT, KEYCODE_RIGHT}).idle();
    start();
    run_frames(3);
    // The volume started at -12 from reset_values, and one press of Right adds 1 dB.
    EXPECT_EQ(osd_get_master_volume(), -11);
    run_frames(3);
    // If Left won this would be -12, and if the two cancelled out it would stay at -11.
    EXPECT_EQ(osd_get_master_volume(), -10);   // both held: Right wins
}

} // namespace
