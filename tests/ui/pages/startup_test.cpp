// The start-up screens driven by a key script that the frame hook moves on:
// the two-step confirmation of the disclaimer and the warnings, the
// warnings' text with the working relatives, the information page's wait
// and the four frames after it, and the form without a keyboard.
#include "ui/ui_kit.h"

#include "dos/osinput.h"
#include "osd_input.h"
#include "input.h"
#include "inptport.h"
#include "ui_menu.h"
#include "ui_text.h"
#include "usrintrf.h"
#include "xobu.h"

#include <allegro.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Script = std::vector<std::vector<input_code>>;

struct ScriptState {
    Script frames;
    int frame = 0;
    int menu_state_seen = 0;
} script;

unsigned platform_key(input_code standard)
{
    for (const KeyboardInfo *row = osd_get_key_list(); row->name; row++)
        if (row->standardcode == standard)
            return row->code;
    return 0;
}

// Each frame holds the script's keys; past its end Esc is held, which
// ends every wait (a refusal, or any key for the information page).
void next_frame()
{
    std::memset(const_cast<char *>(key), 0, KEY_MAX);
    const int f = script.frame++;
    if (f < int(script.frames.size())) {
        for (input_code c : script.frames[f])
            key[platform_key(c)] = 1;
    } else if (f < int(script.frames.size()) + 1000) {
        key[platform_key(KEYCODE_ESC)] = 1;
    }
    msdos_poll_input();
    script.menu_state_seen = ui_setup_menu_state();
}

class Startup : public ui_test::UiMachine {
protected:
    std::vector<const game_driver *> list;
    const game_driver *const *saved_list = driver_list;
    game_driver parent{}, working1{}, broken{}, working2{}, other{};

    void SetUp() override
    {
        UiMachine::SetUp();
        ASSERT_EQ(code_init(), 0);
        std::memset(const_cast<char *>(key), 0, KEY_MAX);
        for (int type = IPT_UI_CONFIGURE; type <= int(IPT_UI_LOAD_STATE); type++)
            input_ui_pressed(type);
        auto set = [](game_driver &g, const char *name, const game_driver *of, std::uint32_t flags) {
            g.name = name;
            g.description = "Fixture Game";
            g.year = "1991";
            g.manufacturer = "Xobu Test";
            g.clone_of = of;
            g.drv = nullptr;
            g.flags = flags;
        };
        set(parent, "parent", &root_driver, 0);
        set(working1, "clonea", &parent, 0);
        set(broken, "cloneb", &parent, GAME_NOT_WORKING);
        set(working2, "clonec", &parent, GAME_IMPERFECT_SOUND);
        set(other, "other", &root_driver, 0);
        list = {&other, &parent, &working1, &broken, &working2, nullptr};
        driver_list = list.data();
        game.description = "Fixture Game";
        game.year = "1991";
        game.manufacturer = "Xobu Test";
        script = {};
        update_video_hook = next_frame;
    }
    void TearDown() override
    {
        update_video_hook = nullptr;
        driver_list = saved_list;
        std::memset(const_cast<char *>(key), 0, KEY_MAX);
        code_close();
        UiMachine::TearDown();
    }
    // The script with a release frame after every step.
    static Script taps(std::initializer_list<input_code> codes)
    {
        Script s;
        for (input_code c : codes)
            s.push_back({c}), s.push_back({});
        return s;
    }
};

TEST_F(Startup, DisclaimerKeyScripts)
{
    struct Case {
        const char *what;
        Script keys;
        int refused;
    } cases[] = {
        {"O then K", taps({KEYCODE_O, KEYCODE_K}), 0},
        {"K then O is not enough", taps({KEYCODE_K, KEYCODE_O}), 1},
        {"K then O then K", taps({KEYCODE_K, KEYCODE_O, KEYCODE_K}), 0},
        {"O held while K comes", {{KEYCODE_O}, {KEYCODE_O, KEYCODE_K}}, 0},
        {"UI Left then UI Right", taps({KEYCODE_LEFT, KEYCODE_RIGHT}), 0},
        {"Esc refuses", taps({KEYCODE_ESC}), 1},
        {"Esc after O", taps({KEYCODE_O, KEYCODE_ESC}), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script = {};
        script.frames = c.keys;
        EXPECT_EQ(ui_show_disclaimer(bitmap()), c.refused);
        EXPECT_EQ(script.menu_state_seen, -1);   // the menu state during the wait
        EXPECT_EQ(ui_setup_menu_state(), 0);
        if (!c.refused) {   // accepted within the script, then one more frame
            EXPECT_LE(script.frame, int(c.keys.size()) + 1);
        }
        std::memset(const_cast<char *>(key), 0, KEY_MAX);
        for (int type = IPT_UI_CONFIGURE; type <= int(IPT_UI_LOAD_STATE); type++)
            input_ui_pressed(type);
        code_read_any();
    }
}

TEST_F(Startup, WarningsText)
{
    auto s = [](int i) { return std::string(ui_get_string(i)); };
    parent.flags = GAME_IMPERFECT_COLORS | GAME_IMPERFECT_SOUND | GAME_NOT_WORKING;
    Machine->gamedrv = &parent;
    EXPECT_EQ(game_warnings_text(), s(UIS_KNOWN_PROBLEMS) + "\n\n" + s(UIS_COLORS_IMPERFECT) + "\n" +
                                        s(UIS_SOUND_IMPERFECT) + "\n" + s(UIS_NOT_WORKING) + "\n" + "\n" +
                                        s(UIS_WORKING_CLONES) + "\n\nclonea\nclonec\n\n" + s(UIS_TYPE_OK));

    // A clone that does not work lists its parent, when that works, and the
    // parent's other working clones.
    parent.flags = 0;
    Machine->gamedrv = &broken;
    EXPECT_EQ(game_warnings_text(), s(UIS_KNOWN_PROBLEMS) + "\n\n" + s(UIS_NOT_WORKING) + "\n\n" +
                                        s(UIS_WORKING_CLONES) + "\n\nparent\nclonea\nclonec\n\n" + s(UIS_TYPE_OK));

    // Protection, and no working relative at all.
    broken.flags = GAME_UNEMULATED_PROTECTION | GAME_NO_COCKTAIL;
    working1.flags = working2.flags = parent.flags = GAME_NOT_WORKING;
    EXPECT_EQ(game_warnings_text(),
              s(UIS_KNOWN_PROBLEMS) + "\n\n" + s(UIS_NO_COCKTAIL) + "\n" + s(UIS_PROTECTION) + "\n\n" + s(UIS_TYPE_OK));
}

TEST_F(Startup, WarningsWaitThenInformationPage)
{
    // A game with a problem: O, K, then the information page until a key.
    game.flags = GAME_IMPERFECT_SOUND;
    script.frames = taps({KEYCODE_O, KEYCODE_K});
    script.frames.push_back({});
    script.frames.push_back({});
    script.frames.push_back({KEYCODE_A});
    const int key_frame = int(script.frames.size());
    EXPECT_EQ(ui_show_game_warnings(bitmap()), 0);
    EXPECT_EQ(script.frame, key_frame + 4);
    EXPECT_EQ(ui_setup_menu_state(), 0);

    // Esc in the warnings cancels.
    script = {};
    script.frames = taps({KEYCODE_ESC});
    EXPECT_EQ(ui_show_game_warnings(bitmap()), 1);
}

TEST_F(Startup, NoProblemFlagsGoStraightToTheInformationPage)
{
    game.flags = 0;
    script.frames = {{}, {}, {}, {KEYCODE_B}};
    EXPECT_EQ(ui_show_game_warnings(bitmap()), 0);
    EXPECT_EQ(script.frame, 4 + 4);
}

TEST_F(Startup, WithoutKeyboardEachScreenShowsOneFrame)
{
    update_video_hook = nullptr;
    game.flags = GAME_NOT_WORKING;
    EXPECT_EQ(ui_show_disclaimer(bitmap()), 0);
    EXPECT_EQ(ui_show_game_warnings(bitmap()), 0);
    EXPECT_EQ(ui_setup_menu_state(), 0);
}

} // namespace
