/*
 * Table-driven checks of the start-up helpers: colour depth and orientation are worked out from a
 * game record and the user's options, while the LED, high-score and start-up message tests drive
 * process-wide variables. The first two tests change only local copies of the fixture records. The
 * last two leave shared state behind, so they set what they need first and put the gates back
 * before they end.
 */
#include "xobu.h"

#include "cheat.h"
#include "osd_options.h"
#include "fixtures/fixture_games.h"

#include <gtest/gtest.h>

static machine_driver with_attributes(int attributes)
{
    machine_driver drv = fixture_machine;
    drv.video_attributes = attributes;
    return drv;
}

TEST(LifeCycle, ColourDepthFromRecordsThenOption)
{
    // These records must outlive the loop below, because game.drv only points at them.
    machine_driver palette = with_attributes(0);
    machine_driver direct15 = with_attributes(VIDEO_RGB_DIRECT);
    machine_driver direct32 = with_attributes(VIDEO_RGB_DIRECT | VIDEO_RGB_DIRECT_32);
    game_driver game = driver_fixpar;
    // An option the record cannot honour falls back to the record's own depth: 24 on direct15
    // stays 15, and 15 on a palette game stays 8.
    struct {
        const machine_driver *drv;
        std::uint32_t flags;
        int option, depth;
    } cases[] = {
        {&palette, 0, 0, 8},     {&palette, GAME_REQUIRES_16BIT, 0, 16},
        {&palette, 0, 16, 16},   {&palette, 0, 15, 8},   {&palette, GAME_REQUIRES_16BIT, 32, 16},
        {&palette, GAME_REQUIRES_16BIT, 8, 8},
        {&direct15, 0, 0, 15},   {&direct32, 0, 0, 32},  {&direct15, 0, 16, 15},
        {&direct32, 0, 16, 32},  {&direct15, 0, 32, 32}, {&direct32, 0, 15, 15},
        {&direct32, 0, 8, 8},    {&direct15, 0, 24, 15},
    };
    for (auto &c : cases) {
        game.drv = c.drv;
        game.flags = c.flags;
        EXPECT_EQ(choose_color_depth(&game, c.option), c.depth)
            << "attributes " << c.drv->video_attributes << " flags " << c.flags << " option " << c.option;
    }
}

TEST(LifeCycle, OrientationOptions)
{
    game_driver game = driver_fixpar;
    struct {
        std::uint32_t flags;
        int norotate, ror, rol, flipx, flipy;
        // The UI orientation starts from 0 whatever the game's flags, so ROT270 without options
        // gives 6 for the game and 0 for the UI.
        int orientation, ui_orientation;
    } cases[] = {
        {ROT0, 0, 1, 0, 0, 0, 5, 5},
        {ORIENTATION_FLIP_X, 0, 1, 0, 0, 0, 7, 5},
        {ROT90, 1, 1, 0, 0, 0, 5, 5},   // norotate first, then ror from 0
        {ROT0, 0, 0, 1, 0, 0, 6, 6},
        {ORIENTATION_FLIP_Y, 0, 0, 1, 0, 0, 7, 6},
        {ROT90, 0, 0, 1, 0, 0, 0, 6},   // rol undoes ror's quarter turn
        {ROT0, 0, 0, 0, 1, 1, 3, 3},
        {ROT180, 0, 1, 0, 1, 0, 7, 4},
        {ROT270, 0, 0, 0, 0, 0, 6, 0},
    };
    for (auto &c : cases) {
        game.flags = c.flags;
        options_record opts{};
        opts.norotate = c.norotate;
        opts.ror = c.ror;
        opts.rol = c.rol;
        opts.flipx = c.flipx;
        opts.flipy = c.flipy;
        // No case expects -1, so an output left unset fails.
        int orientation = -1, ui = -1;
        choose_orientation(&game, opts, orientation, ui);
        EXPECT_EQ(orientation, c.orientation) << "flags " << c.flags;
        EXPECT_EQ(ui, c.ui_orientation) << "flags " << c.flags;
    }
}

TEST(LifeCycle, LedBitsAndHighScoreGate)
{
    led_status = 0;
    // LED numbers wrap at 32: 33 selects bit 1, giving 2. Any non-zero state, such as the 5 below,
    // switches a LED on.
    set_led_status(33, 1);
    EXPECT_EQ(led_status, 2u);
    set_led_status(0, 5);
    EXPECT_EQ(led_status, 3u);
    set_led_status(1, 0);
    EXPECT_EQ(led_status, 1u);

    EXPECT_EQ(highscore_enabled(), 1);
    cheat_used = 1;
    EXPECT_EQ(highscore_enabled(), 0);
    cheat_used = 0;
    // Any non-null pointer serves as an open recording here. It does not point at a file, so it
    // must be null again before anything reads or writes through it.
    record_file = reinterpret_cast<FakeFileHandle *>(&led_status);
    EXPECT_EQ(highscore_enabled(), 0);
    record_file = nullptr;
}

TEST(LifeCycle, OnlyTheFirstStartupMessageIsPrinted)
{
    startup_message_printed = 0;
    testing::internal::CaptureStdout();
    startup_message("first %d\n", 1);
    startup_message("second\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "first 1\n");
    startup_message_printed = 0;
}
