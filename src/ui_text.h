// The user-interface texts: 110 built-in English strings, served by index,
// each of which a language file may replace.
#pragma once
#include <cstdint>

struct FakeFileHandle;

inline constexpr int UI_TEXT_COUNT = 110;

// Indexes into ui_text_table; other modules and the cheat engine use them.
enum ui_text_id : int {
    UIS_PRODUCT = 0, UIS_LEGAL_NOTICE, UIS_LEGAL_WARNING /* a format with one %s */, UIS_LEGAL_CONFIRM,
    UIS_RETURN_TO_MAIN, UIS_RETURN_TO_PRIOR, UIS_PRESS_ANY_KEY, UIS_ON, UIS_OFF, UIS_NA,
    UIS_INVALID = 10, UIS_NONE, UIS_CPU, UIS_ADDRESS, UIS_VALUE, UIS_SOUND, UIS_SOUND_LOWER, UIS_STEREO,
    UIS_VECTOR_GAME, UIS_SCREEN_RESOLUTION,
    UIS_TEXT = 20, UIS_VOLUME, UIS_RELATIVE, UIS_ALL_CHANNELS, UIS_BRIGHTNESS, UIS_GAMMA,
    UIS_VECTOR_INTENSITY, UIS_OVERCLOCK, UIS_ALL_CPUS, UIS_HISTORY_MISSING,
    UIS_ARROW_LEFT = 30, UIS_ARROW_RIGHT, UIS_MORE_ABOVE, UIS_MORE_BELOW, UIS_MARK_LEFT, UIS_MARK_RIGHT,
    UIS_KNOWN_PROBLEMS = 36, UIS_COLORS_IMPERFECT, UIS_COLORS_WRONG, UIS_VIDEO_IMPERFECT,
    UIS_SOUND_IMPERFECT = 40, UIS_NO_SOUND, UIS_NO_COCKTAIL, UIS_NOT_WORKING, UIS_PROTECTION,
    UIS_WORKING_CLONES, UIS_TYPE_OK,
    UIS_INPUT_GENERAL = 47, UIS_DIP_SWITCHES, UIS_ANALOG_CONTROLS, UIS_CALIBRATE, UIS_BOOKKEEPING,
    UIS_INPUT_GAME, UIS_GAME_INFO, UIS_GAME_HISTORY, UIS_RESET_GAME, UIS_RETURN_TO_GAME, UIS_CHEAT,
    UIS_MEMORY_CARD = 58, UIS_KEYJOY_SPEED, UIS_REVERSE, UIS_SENSITIVITY, UIS_TICKETS, UIS_COIN,
    UIS_LOCKED,
    UIS_CARD_LOAD = 65, UIS_CARD_EJECT, UIS_CARD_CREATE, UIS_CARD_MANAGER, UIS_CARD_LOAD_FAILED,
    UIS_CARD_LOAD_OK, UIS_CARD_EJECTED, UIS_CARD_CREATED, UIS_CARD_CREATE_FAILED,
    UIS_CARD_EXISTS, UIS_INTERNAL_ERROR,
    UIS_CHEAT_ENABLE = 76, UIS_CHEAT_EDIT, UIS_SEARCH_START, UIS_SEARCH_CONTINUE, UIS_SEARCH_VIEW,
    UIS_SEARCH_RESTORE, UIS_WATCH_CONFIGURE, UIS_GENERAL_HELP, UIS_WATCHPOINT, UIS_DISABLED,
    UIS_CHEATS, UIS_WATCHPOINTS, UIS_MORE_INFO, UIS_MORE_INFO_FOR, UIS_NAME, UIS_DESCRIPTION,
    UIS_CODE, UIS_BYTE_COUNT, UIS_LABEL_TYPE, UIS_LABEL, UIS_X_POSITION, UIS_Y_POSITION, UIS_WATCH,
    UIS_SEARCH_LIVES = 99, UIS_SEARCH_TIMERS, UIS_SEARCH_ENERGY, UIS_SEARCH_STATUS, UIS_SEARCH_SLOW,
    UIS_SEARCH_SPEED, UIS_SEARCH_MATCHES, UIS_SEARCH_NOT_STARTED, UIS_SEARCH_NOTHING_SAVED,
    UIS_SEARCH_ALREADY_RESTORED, UIS_SEARCH_RESTORED
};
static_assert(UIS_SEARCH_RESTORED == UI_TEXT_COUNT - 1);

// The built-in texts by index, then a null pointer.
extern const char *const ui_text_table[UI_TEXT_COUNT + 1];

// What the language file says about itself (section "LangInfo"); cleared by
// every uisting_init.
struct ui_language_info {
    std::int32_t Version;
    char Language[255];
    char Font[255];
    char Author[255];
};
const ui_language_info &ui_lang_info();

// Drops every translation, then reads the open language file (null: none).
// Always 0: a file that cannot be used leaves the built-in texts.
int uisting_init(FakeFileHandle *language_file);
// The translation of the index if one was loaded, else the built-in text;
// "" outside 0-109. Never pass the result as a printf format, except index
// 2, which the reader keeps to exactly one "%s".
const char *ui_get_string(int index);
// Frees the translations; the built-in texts are served again.
void ui_strings_free();
