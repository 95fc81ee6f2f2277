// The user-interface texts and the language-file reader.
//
// A language file is a text file of "[Section]" lines. Section "LangInfo"
// holds "Key=value" lines (Version, Language, Author, Font); section
// "Strings" holds pairs of lines: a built-in text exactly as it stands, then
// its translation. Lines beginning with ";" and empty lines are skipped.
#include "ui_text.h"

#include "osd_file.h"
#include "osd_log.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

const char *const ui_text_table[UI_TEXT_COUNT + 1] = {
    "Xobu",
    "Usage of emulators in conjunction with ROMs you don't own is forbidden by copyright law.",
    "IF YOU ARE NOT LEGALLY ENTITLED TO PLAY \"%s\" ON THIS EMULATOR, PRESS ESC.",
    "Otherwise, type OK to continue",
    "Return to Main Menu",
    "Return to Prior Menu",
    "Press Any Key",
    "On",
    "Off",
    "NA",
    "INVALID",
    "(none)",
    "CPU",
    "Address",
    "Value",
    "Sound",
    "sound",
    "stereo",
    "Vector Game",
    "Screen Resolution",
    "Text",
    "Volume",
    "Relative",
    "ALL CHANNELS",
    "Brightness",
    "Gamma",
    "Vector Intensity",
    "Overclock",
    "ALL CPUS",
    "History not available",
    "\x11",   // arrow left of a value that can decrease
    "\x10",   // arrow right of a value that can increase
    "\x18",   // more items above
    "\x19",   // more items below
    "\x1a",   // marker left of the selected item
    "\x1b",   // marker right of the selected item
    "There are known problems with this game:",
    "The colors aren't 100% accurate.",
    "The colors are completely wrong.",
    "The video emulation isn't 100% accurate.",
    "The sound emulation isn't 100% accurate.",
    "The game lacks sound.",
    "Screen flipping in cocktail mode is not supported.",
    "THIS GAME DOESN'T WORK PROPERLY",
    "The game has protection which isn't fully emulated.",
    "There are working clones of this game. They are:",
    "Type OK to continue",
    "Input (general)",
    "Dip Switches",
    "Analog Controls",
    "Calibrate Joysticks",
    "Bookkeeping Info",
    "Input (this game)",
    "Game Information",
    "Game History",
    "Reset Game",
    "Return to Game",
    "Cheat",
    "Memory Card",
    "Key/Joy Speed",
    "Reverse",
    "Sensitivity",
    "Tickets dispensed",
    "Coin",
    "(locked)",
    "Load Memory Card",
    "Eject Memory Card",
    "Create Memory Card",
    "Call Memory Card Manager (RESET)",
    "Failed To Load Memory Card!",
    "Load OK!",
    "Memory Card Ejected!",
    "Memory Card Created OK!",
    "Failed To Create Memory Card!",
    "(It already exists ?)",
    "DAMN!! Internal Error!",
    "Enable/Disable a Cheat",
    "Add/Edit a Cheat",
    "Start a New Cheat Search",
    "Continue Search",
    "View Last Results",
    "Restore Previous Results",
    "Configure Watchpoints",
    "General Help",
    "Watchpoint",
    "Disabled",
    "Cheats",
    "Watchpoints",
    "More Info",
    "More Info for",
    "Name",
    "Description",
    "Code",
    "Number of bytes",
    "Label type",
    "Label",
    "X position",
    "Y position",
    "Watch",
    "Lives (or some other value)",
    "Timers (+/- some value)",
    "Energy (greater or less)",
    "Status (bits or flags)",
    "Slow but sure (changed or not)",
    "Change Search Speed",
    "Matches found",
    "Search not initialized",
    "No previous values saved",
    "Previous values already restored",
    "Restoration successful",
    nullptr,
};

namespace {

char *translations[UI_TEXT_COUNT];
ui_language_info lang_info;

// The reader's line buffer: 254 characters and the terminator.
constexpr int line_size = 255;

// One line of the file into buf, without its "\n" or "\r\n"; false at the
// end of the file. A line longer than the buffer keeps its first 254
// characters; the rest of it is read and dropped, so that it never counts
// as a line of its own.
bool read_line(FakeFileHandle *file, char *buf, int &line_no)
{
    std::string text;
    const text_line got = read_text_line(file, text, line_size - 1);
    if (got == text_line::end)
        return false;
    line_no++;
    if (got == text_line::cut)
        log_printf("language file: line %d is longer than %d characters; the rest is ignored\n", line_no,
                   line_size - 1);
    while (!text.empty() && text.back() == '\r')
        text.pop_back();
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return true;
}

// True when the text, used as a printf format, takes exactly one string and
// nothing else ("%%" aside).
bool one_string_format(const char *s)
{
    int strings = 0;
    for (; *s; s++) {
        if (*s != '%')
            continue;
        s++;
        if (*s == '%')
            continue;
        if (*s != 's')
            return false;
        strings++;
    }
    return strings == 1;
}

void copy_text(char (&dst)[255], const char *src)
{
    std::strncpy(dst, src, sizeof dst - 1);
    dst[sizeof dst - 1] = '\0';
}

void read_lang_info(const char *line)
{
    const char *eq = std::strchr(line, '=');
    if (!eq)
        return;
    const std::size_t key_len = std::size_t(eq - line);
    const char *value = eq + 1;
    auto is_key = [&](const char *key) { return std::strlen(key) == key_len && std::strncmp(line, key, key_len) == 0; };
    if (is_key("Version")) {
        const long v = std::strtol(value, nullptr, 10);
        lang_info.Version = std::int32_t(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
    } else if (is_key("Language")) {
        copy_text(lang_info.Language, value);
    } else if (is_key("Author")) {
        copy_text(lang_info.Author, value);
    } else if (is_key("Font")) {
        copy_text(lang_info.Font, value);
    }
}

void read_translation(FakeFileHandle *file, const char *english, int &line_no)
{
    int index = 0;
    while (index < UI_TEXT_COUNT && std::strcmp(english, ui_text_table[index]) != 0)
        index++;
    if (index == UI_TEXT_COUNT)
        return;
    char buf[line_size];
    if (!read_line(file, buf, line_no))
        return;
    if (index == UIS_LEGAL_WARNING && !one_string_format(buf)) {
        log_printf("language file: line %d: the translation must hold one \"%%s\" and no other "
                   "conversion; the built-in text stays\n", line_no);
        return;
    }
    const std::size_t len = std::strlen(buf);
    char *copy = static_cast<char *>(std::malloc(len + 1));
    if (!copy)
        return;
    std::memcpy(copy, buf, len + 1);
    std::free(translations[index]);
    translations[index] = copy;
}

} // namespace

const ui_language_info &ui_lang_info() { return lang_info; }

int uisting_init(FakeFileHandle *file)
{
    ui_strings_free();
    lang_info = ui_language_info{};
    if (!file)
        return 0;

    char line[line_size];
    char section[line_size] = "";
    int line_no = 0;
    while (read_line(file, line, line_no)) {
        if (line[0] == ';' || line[0] == '\0')
            continue;
        if (line[0] == '[') {
            const char *end = std::strchr(line + 1, ']');
            const std::size_t len = end ? std::size_t(end - line - 1) : std::strlen(line + 1);
            std::memcpy(section, line + 1, len);
            section[len] = '\0';
            continue;
        }
        if (std::strcmp(section, "LangInfo") == 0)
            read_lang_info(line);
        else if (std::strcmp(section, "Strings") == 0)
            read_translation(file, line, line_no);
    }
    return 0;
}

const char *ui_get_string(int index)
{
    if (index < 0 || index >= UI_TEXT_COUNT)
        return "";
    return translations[index] ? translations[index] : ui_text_table[index];
}

void ui_strings_free()
{
    for (auto &t : translations) {
        std::free(t);
        t = nullptr;
    }
}
