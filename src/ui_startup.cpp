// The start-up screens: the disclaimer, the game's warnings and its
// information page, each waiting frame by frame for the user's answer.
#include "usrintrf.h"

#include "osd_log.h"
#include "drawgfx.h"
#include "input.h"
#include "inptport.h"
#include "osd_video.h"
#include "ui_menu.h"
#include "ui_text.h"
#include "xobu.h"

#include <cstdio>
#include <string>

namespace {

const char *ui(int index) { return ui_get_string(index); }

// Without a display the run has no keyboard (tests that script keys drive
// the waits through the frame hook), so a start-up screen could never be
// answered: it is shown for one frame and taken as accepted.
bool startup_keyboard() { return osd_display_shown() || update_video_hook != nullptr; }

void clear_to_black(osd_bitmap *bitmap)
{
    fillbitmap(bitmap, Machine->ui_font ? Machine->ui_font->colortable[0] : 0, nullptr);
}

// Shows the text and waits for O then K (or UI Left then UI Right): 1 when
// UI Cancel refuses instead.
int confirm_screen(osd_bitmap *bitmap, const std::string &text)
{
    clear_to_black(bitmap);
    ui_display_message_window(bitmap, text.c_str());
    ui_set_setup_menu_state(-1);
    if (!startup_keyboard()) {
        static bool said = false;
        if (!said)
            log_printf("no keyboard: start-up screens not shown\n");
        said = true;
        update_video_and_audio();
    } else {
        bool second = false;
        for (;;) {
            update_video_and_audio();
            if (input_ui_pressed(IPT_UI_CANCEL)) {
                ui_set_setup_menu_state(0);
                return 1;
            }
            // Both edges are read every frame, so that a K pressed before
            // the O does not count once the O has come.
            const bool o = (code_pressed_once(KEYCODE_O) | input_ui_pressed(IPT_UI_LEFT)) != 0;
            const bool k = (code_pressed_once(KEYCODE_K) | input_ui_pressed(IPT_UI_RIGHT)) != 0;
            if (second && k)
                break;
            if (o)
                second = true;
        }
    }
    clear_to_black(bitmap);
    update_video_and_audio();
    ui_set_setup_menu_state(0);
    return 0;
}

std::string disclaimer_text()
{
    const char *game = Machine->gamedrv->description;
    const int n = std::snprintf(nullptr, 0, ui(UIS_LEGAL_WARNING), game);
    std::string warning(std::size_t(n > 0 ? n : 0), '\0');
    std::snprintf(warning.data(), warning.size() + 1, ui(UIS_LEGAL_WARNING), game);
    return std::string(ui(UIS_LEGAL_NOTICE)) + "\n\n" + warning + "\n\n" + ui(UIS_LEGAL_CONFIRM);
}

} // namespace

std::string game_warnings_text()
{
    const game_driver *game = Machine->gamedrv;
    const std::uint32_t flags = game->flags;
    constexpr std::uint32_t bad = GAME_NOT_WORKING | GAME_UNEMULATED_PROTECTION;
    std::string text = std::string(ui(UIS_KNOWN_PROBLEMS)) + "\n\n";
    static constexpr struct {
        std::uint32_t flag;
        int text;
    } lines[] = {
        {GAME_IMPERFECT_COLORS, UIS_COLORS_IMPERFECT}, {GAME_WRONG_COLORS, UIS_COLORS_WRONG},
        {GAME_IMPERFECT_GRAPHICS, UIS_VIDEO_IMPERFECT}, {GAME_IMPERFECT_SOUND, UIS_SOUND_IMPERFECT},
        {GAME_NO_SOUND, UIS_NO_SOUND},                  {GAME_NO_COCKTAIL, UIS_NO_COCKTAIL},
    };
    for (const auto &l : lines)
        if (flags & l.flag)
            text += std::string(ui(l.text)) + "\n";

    if (flags & bad) {
        if (flags & GAME_NOT_WORKING)
            text += std::string(ui(UIS_NOT_WORKING)) + "\n";
        if (flags & GAME_UNEMULATED_PROTECTION)
            text += std::string(ui(UIS_PROTECTION)) + "\n";
        const game_driver *parent =
            (game->clone_of && game->clone_of != &root_driver && !(game->clone_of->flags & NOT_A_DRIVER))
                ? game->clone_of
                : game;
        bool first = true;
        for (int i = 0; driver_list && driver_list[i]; i++) {
            const game_driver *d = driver_list[i];
            if ((d == parent || d->clone_of == parent) && !(d->flags & bad)) {
                if (first)
                    text += std::string("\n") + ui(UIS_WORKING_CLONES) + "\n\n";
                first = false;
                text += std::string(d->name) + "\n";
            }
        }
    }
    return text + "\n" + ui(UIS_TYPE_OK);
}

int ui_show_disclaimer(osd_bitmap *bitmap) { return confirm_screen(bitmap, disclaimer_text()); }

int ui_show_game_warnings(osd_bitmap *bitmap)
{
    constexpr std::uint32_t shown = GAME_NOT_WORKING | GAME_WRONG_COLORS | GAME_IMPERFECT_COLORS | GAME_NO_SOUND |
                                    GAME_IMPERFECT_SOUND | GAME_NO_COCKTAIL | GAME_UNEMULATED_PROTECTION |
                                    GAME_IMPERFECT_GRAPHICS;
    if ((Machine->gamedrv->flags & shown) && confirm_screen(bitmap, game_warnings_text()))
        return 1;

    clear_to_black(bitmap);
    if (startup_keyboard()) {
        // Keys still down from the screen before must not end the page.
        do
            update_video_and_audio();
        while (code_read_any() != CODE_NONE);
        while (!ui_game_info_startup(bitmap))
            update_video_and_audio();
    } else {
        ui_game_info_startup(bitmap);
        update_video_and_audio();
    }
    clear_to_black(bitmap);
    for (int i = 0; i < 4; i++)
        update_video_and_audio();
    return 0;
}
