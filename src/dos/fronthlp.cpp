/*
 * Carries out the command-line actions that print or check something instead of running a game:
 * listings of driver_list, audits of ROM sets, identification of files by CRC, and the help text.
 * run_frontend_action turns argv into a name pattern, a clone switch and an action, then hands
 * over to show_help, serve_listing, audit_sets or identify. The pattern and the switch are
 * file-level variables read by the listing functions, so they must be set before those run.
 * Identification gathers its verdict in known_status, which match_rom_crc updates as files are
 * looked up and identify reads at the end. The status of an action goes through output_written,
 * which flushes standard output and can turn it into 1.
 */
#include "dos/fronthlp.h"

#include "audit.h"
#include "common.h"
#include "cpuintrf.h"
#include "driver.h"
#include "dos/config.h"
#include "dos/fileio.h"
#include "dos/info.h"
#include "pc/dosfs.h"
#include "pc/strcase.h"
#include "sndintrf.h"
#include "unzip.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

// ---------------------------------------------------------------- the keys

// Listing actions.
enum : int {
    // LIST_NONE has to stay first: its value 0 is what the rows of action_keys without a listing
    // hold, and run_frontend_action tests k.list for nonzero.
    LIST_NONE, LIST_SHORT, LIST_INFO, LIST_FULL, LIST_DETAILS, LIST_GAMELIST_HEADER, LIST_GAMELIST_FOOTER,
    LIST_GAMELIST, LIST_GAMES, LIST_CLONES, LIST_SAMDIR, LIST_CRC, LIST_DUPCRC, LIST_WRONGMERGE,
    LIST_ROMSIZE, LIST_CPU, LIST_WRONGORIENTATION, LIST_WRONGFPS, LIST_ROMS, LIST_SAMPLES, LIST_SOURCEFILE
};

// Verify mode bits.
enum : int {
    // The bits are combined in action_keys. For example -verifysets is 1 + 4 + 8 = 13: ROM sets, a
    // verdict for every set found, and null_print in place of console_print for the file lines.
    VERIFY_ROMS = 1,        // ROM sets, else sample sets
    VERIFY_QUIET = 2,       // no verdict lines
    VERIFY_NAME_ALL = 4,    // a verdict line for every set found
    VERIFY_TERSE = 8        // the audit's file lines are not printed
};

// Both modes walk the path in the same way; IDENTIFY_ROMIDENT prints a result for each file looked
// up, IDENTIFY_ISKNOWN one verdict for the whole path.
enum : int { IDENTIFY_NONE, IDENTIFY_ROMIDENT, IDENTIFY_ISKNOWN };

// A row sets at most one of list, verify and identify, and 0 leaves that kind of action as it was.
// With needs_pattern the key is passed over when no game pattern was found, so such a key on its
// own leads to the help text.
struct action_key {
    const char *key;
    int list;            // LIST_* or 0
    int verify;          // VERIFY_* bits or 0
    int identify;        // IDENTIFY_* or 0
    bool needs_pattern;  // only recognised with a game pattern
};

// Keys are compared whole and in any case, so the order of the rows does not matter. The -noclones
// row has no action at all: it is here to be recognised as a key, and run_frontend_action picks it
// out by its text.
static constexpr action_key action_keys[] = {
    {"-list", LIST_SHORT, 0, 0, false},
    {"-listinfo", LIST_INFO, 0, 0, false},
    {"-listfull", LIST_FULL, 0, 0, false},
    {"-listdetails", LIST_DETAILS, 0, 0, false},
    {"-gamelistheader", LIST_GAMELIST_HEADER, 0, 0, false},
    {"-gamelistfooter", LIST_GAMELIST_FOOTER, 0, 0, false},
    {"-gamelist", LIST_GAMELIST, 0, 0, false},
    {"-listgames", LIST_GAMES, 0, 0, false},
    {"-listclones", LIST_CLONES, 0, 0, false},
    {"-listsamdir", LIST_SAMDIR, 0, 0, false},
    {"-listcrc", LIST_CRC, 0, 0, false},
    {"-listdupcrc", LIST_DUPCRC, 0, 0, false},
    {"-listwrongmerge", LIST_WRONGMERGE, 0, 0, false},
    {"-listromsize", LIST_ROMSIZE, 0, 0, false},
    {"-listcpu", LIST_CPU, 0, 0, false},
    {"-wrongorientation", LIST_WRONGORIENTATION, 0, 0, false},
    {"-wrongfps", LIST_WRONGFPS, 0, 0, false},
    {"-noclones", 0, 0, 0, false},
    {"-listroms", LIST_ROMS, 0, 0, true},
    {"-listsamples", LIST_SAMPLES, 0, 0, true},
    {"-sourcefile", LIST_SOURCEFILE, 0, 0, true},
    {"-verifyroms", 0, VERIFY_ROMS, 0, true},
    {"-verifysets", 0, VERIFY_ROMS | VERIFY_NAME_ALL | VERIFY_TERSE, 0, true},
    {"-vset", 0, VERIFY_ROMS | VERIFY_NAME_ALL, 0, true},
    {"-verifysamples", 0, VERIFY_QUIET | VERIFY_NAME_ALL, 0, true},
    {"-vsam", 0, VERIFY_QUIET | VERIFY_NAME_ALL, 0, true},
    {"-romident", 0, 0, IDENTIFY_ROMIDENT, true},
    {"-isknown", 0, 0, IDENTIFY_ISKNOWN, true},
};

// The help keys are kept out of action_keys because help wins over every action, whatever the
// order of the arguments.
static bool is_help_key(const char *arg)
{
    return stricmp(arg, "-?") == 0 || stricmp(arg, "-h") == 0 || stricmp(arg, "-help") == 0;
}

// Whether "-" followed by text is a key of the front end.
static bool is_action_key(const char *text)
{
    // The caller passes the text after the first character, so that "-list" and "/list" are tested
    // alike; the "-" is put back because the table holds the keys with it.
    std::string key = std::string("-") + text;
    if (is_help_key(key.c_str()))
        return true;
    // needs_pattern is not looked at here: "-verifyroms" counts as a key even when no game is
    // named.
    return std::any_of(std::begin(action_keys), std::end(action_keys),
                       [&](const action_key &k) { return stricmp(k.key, key.c_str()) == 0; });
}

bool is_frontend_key(const char *arg)
{
    // The test of the first character also covers an empty argument, for which arg + 1 would point
    // past the terminator.
    return arg[0] == '-' && is_action_key(arg + 1);
}

// ---------------------------------------------------------------- state

static char gamename[9];     // the pattern
// Set to true at the start of run_frontend_action and cleared by -noclones. Besides filtering the
// games in listed, it decides whether game_title keeps the part in parentheses.
static bool list_clones;
// Set by identify for -isknown; it silences the lines of match_rom_crc, but not the error line of
// identify_path.
static bool silent_ident;
// Moves only towards 3: a known file takes 0 to 1 and 2 to 3, an unknown one takes 0 to 2 and 1 to
// 3. The value is also the index into the verdict texts of identify.
static int known_status;     // 0 nothing identified yet, 1 all known, 2 none known, 3 some known

// driver_list ends with a null pointer, which every loop over it in this file relies on.
static int game_count()
{
    int n = 0;
    while (driver_list[n])
        n++;
    return n;
}

// The filter shared by most game listings. wildcard_match follows strcmp, so 0 means a match; an
// empty pattern matches every name.
static bool listed(const game_driver *game)
{
    return (list_clones || !is_clone(game)) && wildcard_match(gamename, game->name) == 0;
}

// ---------------------------------------------------------------- helpers

int wildcard_match(const char *pattern, const char *name)
{
    // Each side cut to 8 characters, "*" for an empty one, and from its
    // first "*" on every position a "?".
    auto prepare = [](const char *from, char (&s)[9]) {
        // Clearing all 9 bytes first gives a terminator even when strncpy copies 8 characters, and
        // makes the unused positions equal in both strings.
        std::memset(s, 0, sizeof s);
        std::strncpy(s, from, 8);
        if (!s[0])
            s[0] = '*';
        if (char *star = std::strchr(s, '*'))
            std::fill(star, s + 8, '?');
    };
    char a[9], b[9];
    prepare(pattern, a);
    prepare(name, b);
    for (int i = 0; i < 8; i++) {
        if (a[i] == '?' && b[i] != '?')
            a[i] = b[i];
        else if (b[i] == '?' && a[i] != '?')
            b[i] = a[i];
    }
    return stricmp(a, b);
}

// Has the signature of console_print, so audit_sets can hand either one to verify_rom_set; this
// one drops the text.
int null_print(const char *, ...) { return 0; }

// The audit's file lines on the console.
static int console_print(const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    int n = std::vprintf(format, args);
    va_end(args);
    return n;
}

// A game's description as the listings show it: cut at its first " (", a
// leading "The " moved to the end, and with clones listed the part from the
// first "(" on.
struct title_form {
    std::string name;
    bool the;
    std::string paren;
};

// "The Foo (set 1)" gives name "Foo", the = true and, with clones listed, paren "(set 1)";
// print_title shows it as "Foo, The (set 1)". A null description is taken as an empty one.
static title_form game_title(const game_driver *game)
{
    title_form t;
    std::string desc = game->description ? game->description : "";
    // Without " (" find returns npos, and substr then takes the whole description.
    t.name = desc.substr(0, desc.find(" ("));
    t.the = t.name.compare(0, 4, "The ") == 0;
    if (t.the)
        t.name.erase(0, 4);
    // This search is for the bracket alone, without the space before it, so paren starts with "("
    // and the printing code supplies the space.
    std::size_t paren = desc.find('(');
    if (list_clones && paren != std::string::npos)
        t.paren = desc.substr(paren);
    return t;
}

static void print_title(const title_form &t)
{
    std::printf("%s", t.name.c_str());
    if (t.the)
        std::printf(", The");
    if (!t.paren.empty())
        std::printf(" %s", t.paren.c_str());
}

// Both ends of the visible area belong to it, hence the + 1: min_x 0 and max_x 223 give a width of
// 224.
static int visible_width(const machine_driver *drv)
{
    return drv->default_visible_area.max_x - drv->default_visible_area.min_x + 1;
}

static int visible_height(const machine_driver *drv)
{
    return drv->default_visible_area.max_y - drv->default_visible_area.min_y + 1;
}

static bool is_vector(const game_driver *game) { return game->drv->video_attributes & VIDEO_TYPE_VECTOR; }

// Calls f(file) for every ROM file of the game, in list order.
template <typename F> static void for_each_rom_file(const game_driver *game, F f)
{
    // A driver entry without a ROM list is skipped here, so the callers need no test of their own.
    // In the functions they pass, a return only ends the work on one file; the walk goes on.
    if (!game->rom)
        return;
    for (const RomModule *region = rom_first_region(game); region; region = rom_next_region(region))
        for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file))
            f(file);
}

// ---------------------------------------------------------------- listings

static void list_short()
{
    // The total covers all of driver_list, clones and unmatched games included, so it can differ
    // from the number shown; the line with the displayed count appears only then.
    int total = game_count(), shown = 0;
    std::printf("\nXOBU currently supports the following games:\n\n");
    for (int i = 0; i < total; i++)
        if (listed(driver_list[i])) {
            std::printf("%-8s", driver_list[i]->name);
            shown++;
            // Eight names make a row: 8 columns each and two spaces between them is 8 * 8 + 7 * 2
            // = 78 columns, which fits an 80-column screen.
            std::printf(shown % 8 == 0 ? "\n" : "  ");
        }
    // Ends a row left incomplete; after exactly 8, 16 and so on the newline has already been
    // printed.
    if (shown % 8)
        std::printf("\n");
    std::printf("\n");
    if (shown != total)
        std::printf("Total ROM sets displayed: %4d - ", shown);
    std::printf("Total ROM sets supported: %4d\n", total);
}

static void list_full()
{
    std::printf("Name:     Description:\n");
    for (int i = 0; driver_list[i]; i++)
        if (listed(driver_list[i])) {
            std::printf("%-10s\"", driver_list[i]->name);
            print_title(game_title(driver_list[i]));
            std::printf("\"\n");
        }
}

static void list_games()
{
    for (int i = 0; driver_list[i]; i++) {
        const game_driver *game = driver_list[i];
        // Here the pattern is held against the description and not the short name. wildcard_match
        // looks at 8 characters only, so "pac*" finds "Pac-Man", while "pac" without the star does
        // not.
        if ((list_clones || !is_clone(game)) && wildcard_match(gamename, game->description) == 0) {
            std::printf("%-5s%-36s ", game->year, game->manufacturer);
            print_title(game_title(game));
            std::printf("\n");
        }
    }
}

// The source file name without the drivers' folder when it begins with it;
// any other name whole.
static const char *source_name(const game_driver *game)
{
    static constexpr char drivers_folder[] = "src/drivers/";
    const char *s = game->source_file ? game->source_file : "";
    // The - 1 leaves out the terminator of the literal, so that just the prefix is compared and
    // skipped: "src/drivers/abc.cpp" becomes "abc.cpp".
    const std::size_t n = sizeof drivers_folder - 1;
    return std::strncmp(s, drivers_folder, n) == 0 ? s + n : s;
}

static void list_details()
{
    std::printf(" romname driver     ");
    for (int j = 1; j <= MAX_CPU; j++)
        std::printf("cpu %d    ", j);
    for (int j = 1; j <= MAX_SOUND; j++)
        std::printf("sound %d     ", j);
    std::printf("name\n");
    std::printf("-------- ---------- ");
    for (int j = 0; j < MAX_CPU; j++)
        std::printf("-------- ");
    for (int j = 0; j < MAX_SOUND; j++)
        std::printf("----------- ");
    std::printf("--------------------------\n");

    for (int i = 0; driver_list[i]; i++) {
        const game_driver *game = driver_list[i];
        if (!listed(game))
            continue;
        std::printf("%-8s ", game->name);
        std::printf("%-10s ", source_name(game));
        for (const machine_cpu &cpu : game->drv->cpu) {
            // Audio CPUs are shown in brackets. "[%-6s] " takes 9 columns just as "%-8s " does, so
            // the table stays aligned for names of up to 6 characters.
            if (cpu.cpu_type & CPU_AUDIO_CPU)
                std::printf("[%-6s] ", cpu_type_name(cpu.cpu_type));
            else
                std::printf("%-8s ", cpu_type_name(cpu.cpu_type));
        }
        for (const machine_sound &sound : game->drv->sound) {
            // A count of 0 means that no number is shown for the chip. With a one-digit count, the
            // "2x" and the 9 columns after it fill the same 11 columns as the plain form.
            int count = sound_chip_count(&sound);
            if (count) {
                std::printf("%dx", count);
                std::printf("%-9s ", sound_chip_name(&sound));
            } else {
                std::printf("%-11s ", sound_chip_name(&sound));
            }
        }
        std::printf("%s\n", game->description);
    }
}

// Used above and below the column titles and again at the end of the table. Its columns must agree
// with the widths printed by gamelist and flag_column.
static const char gamelist_rule[] =
    "+----------------------------------+-------+-------+-------+-------+----------+\n";

// The heading, the rows and the closing part of the table are three separate actions, and one run
// serves one listing; the whole table is the output of -gamelistheader, -gamelist and
// -gamelistfooter put together.
static void gamelist_header()
{
    std::printf("This is the complete list of games supported by XOBU %s.\n", xobu_version);
    if (!list_clones)
        std::printf("Variants of the same game are not included, you can use the -listclones command\n"
                    "to get a list of the alternate versions of a given game.\n");
    // This text is itself the format string, so a percent sign in it must be written twice.
    std::printf("\n"
                "This list is generated automatically and is not 100%% accurate, particularly\n"
                "in the \"Screen Flip\" column. Please let us know of any errors so we can\n"
                "correct them.\n"
                "\n"
                "Here are the meanings of the columns:\n"
                "\n"
                "Working\n"
                "=======\n"
                "  NO: Emulation is still in progress; the game does not work correctly. This\n"
                "  means anything from major problems to a black screen.\n"
                "\n"
                "Correct Colors\n"
                "==============\n"
                "    YES: Colors should be identical to the original.\n"
                "  CLOSE: Colors are nearly correct.\n"
                "     NO: Colors are completely wrong. \n"
                "  \n"
                "  Note: In some cases, the color PROMs for some games are not yet available.\n"
                "  This causes a NO GOOD DUMP KNOWN message on startup (and, of course, the game\n"
                "  has wrong colors). The game will still say YES in this column, however,\n"
                "  because the code to handle the color PROMs has been added to the driver. When\n"
                "  the PROMs are available, the colors will be correct.\n"
                "\n"
                "Sound\n"
                "=====\n"
                "  PARTIAL: Sound support is incomplete or not entirely accurate. \n"
                "\n"
                "  Note: Some original games contain analog sound circuitry, which is difficult\n"
                "  to emulate. Such sounds are reproduced with samples, if at all.\n"
                "\n"
                "Screen Flip\n"
                "===========\n"
                "  Many games were offered in cocktail-table models, allowing two players to sit\n"
                "  across from each other; the game's picture flips 180 degrees for each\n"
                "  player's turn. Some games also have a \"Flip Screen\" DIP switch to turn the\n"
                "  picture upside down. Many of these features have not yet been emulated.\n"
                "\n"
                "Internal Name\n"
                "=============\n"
                "  This is the unique name that must be used when running the game from a\n"
                "  command line.\n"
                "\n"
                "  Note: Each game's ROM set must be placed in the ROM path, either in a .zip\n"
                "  file (files inside it are found by their CRC, so their names do not matter)\n"
                "  or in a subdirectory with the game's Internal Name. The name that must be\n"
                "  used for the .zip file or the subdirectory is the one given in this column.\n"
                "\n");
    std::printf("%s", gamelist_rule);
    std::printf("|                                  |       |Correct|       |Screen | Internal |\n");
    std::printf("| Game Name                        |Working|Colors | Sound | Flip  |   Name   |\n");
    std::printf("%s", gamelist_rule);
}

static void gamelist_footer()
{
    std::printf("%s\n", gamelist_rule);
    std::printf("(1) There are variants of the game (usually bootlegs) that work correctly\n");
}

// Either flag is enough to make the game count as not working.
static bool works(const game_driver *game)
{
    return !(game->flags & (GAME_NOT_WORKING | GAME_UNEMULATED_PROTECTION));
}

// Whether the parent set of the game, or one of its clones, works.
static bool relative_works(const game_driver *game)
{
    // Going to the parent first lets one loop cover the whole family, whether the game is the
    // parent or a clone. The game itself may be met again in the loop, which does no harm: the
    // caller asks only when it does not work.
    const game_driver *main_set = is_clone(game) ? game->clone_of : game;
    if (works(main_set))
        return true;
    for (int i = 0; driver_list[i]; i++)
        if (driver_list[i]->clone_of == main_set && works(driver_list[i]))
            return true;
    return false;
}

// A column of the game list from the flags: "No" for the missing flag, the
// imperfect text for the imperfect flag, else "Yes".
static const char *flag_column(std::uint32_t flags, std::uint32_t missing, std::uint32_t imperfect,
                               const char *imperfect_text)
{
    // The missing flag is tested first, so a game with both flags set shows "No".
    if (flags & missing)
        return "|   No  ";
    if (flags & imperfect)
        return imperfect_text;
    return "|  Yes  ";
}

static void gamelist()
{
    for (int i = 0; driver_list[i]; i++) {
        const game_driver *game = driver_list[i];
        if (!listed(game))
            continue;
        title_form t = game_title(game);
        std::string text = t.name + (t.the ? ", The " : " ") + t.paren;
        // Pads and cuts the title to exactly 33 characters; a longer one would push the columns
        // after it out of line.
        std::printf("| %-33.33s", text.c_str());

        std::uint32_t flags = game->flags;
        // "No(1)" refers to the note printed by gamelist_footer, that another variant of the game
        // works.
        if (!works(game))
            std::printf(relative_works(game) ? "| No(1) " : "|   No  ");
        else
            std::printf("|  Yes  ");
        std::printf("%s", flag_column(flags, GAME_WRONG_COLORS, GAME_IMPERFECT_COLORS, "| Close "));
        std::printf("%s", flag_column(flags, GAME_NO_SOUND, GAME_IMPERFECT_SOUND, "|Partial"));
        // There is no imperfect state for this column. With a mask of 0 that test cannot succeed,
        // so the null text is never returned.
        std::printf("%s", flag_column(flags, GAME_NO_COCKTAIL, 0, nullptr));
        std::printf("| %-8s |\n", game->name);
    }
}

static void list_clones_of()
{
    std::printf("Name:    Clone of:\n");
    for (int i = 0; driver_list[i]; i++) {
        const game_driver *game = driver_list[i];
        // is_clone comes first because clone_of is followed only for clones. The pattern may name
        // the clone or its parent, so a parent's name lists all its clones; -noclones has no
        // effect here.
        if (is_clone(game) && (wildcard_match(gamename, game->name) == 0 ||
                               wildcard_match(gamename, game->clone_of->name) == 0))
            std::printf("%-8s %-8s\n", game->name, game->clone_of->name);
    }
}

// Vertical games known to be shown the right way although their visible
// area is not wider than high.
static constexpr const char *orientation_exceptions[] = {
    "crater",   "mpatrol",  "troangel", "travrusa", "kungfum",  "battroad", "vigilant", "sonson",
    "brkthru",  "darwin",   "exprraid", "sidetrac", "targ",     "spectar",  "venture",  "mtrap",
    "pepper2",  "hardhat",  "fax",      "circus",   "robotbwl", "crash",    "ripcord",  "starfire",
    "fireone",  "renegade", "battlane", "megatack", "killcom",  "challeng", "kaos",     "formatz",
    "bankp",    "liberatr", "toki",     "stactics", "sprint1",  "sprint2",  "nitedrvr", "punchout",
    "spnchout", "armwrest", "route16",  "stratvox", "irobot",   "leprechn", "starcrus", "astrof",
    "tomahawk",
};

static void wrong_orientation()
{
    for (int i = 0; driver_list[i]; i++) {
        const game_driver *game = driver_list[i];
        if (is_clone(game) || is_vector(game))
            continue;
        int w = visible_width(game->drv), h = visible_height(game->drv);
        // Only games at most as wide as they are high go on; a square picture is reported too. The
        // pattern is not used, so this check covers the whole driver list.
        if (w > h)
            continue;
        bool excepted = std::any_of(std::begin(orientation_exceptions), std::end(orientation_exceptions),
                                    [&](const char *n) { return std::strcmp(n, game->name) == 0; });
        if (!excepted)
            std::printf("%s %dx%d\n", game->name, w, h);
    }
}

static void wrong_fps()
{
    for (int i = 0; driver_list[i]; i++) {
        const game_driver *game = driver_list[i];
        if (is_clone(game) || is_vector(game))
            continue;
        int w = visible_width(game->drv), h = visible_height(game->drv);
        // Reports raster games with a rate above 57 and a visible height of 245 to 256 lines: 256
        // lines at 60 frames are listed, 224 lines at 60 are not.
        if (game->drv->frames_per_second > 57.0f && h >= 245 && h <= 256)
            std::printf("%s %dx%d %fHz\n", game->name, w, h, double(game->drv->frames_per_second));
    }
}

static void list_crc()
{
    for (int i = 0; driver_list[i]; i++)
        for_each_rom_file(driver_list[i], [&](const RomModule *file) {
            std::printf("%08x %-12s %s\n", unsigned(ROM_GETCRC(file)), ROM_GETNAME(file),
                        driver_list[i]->description);
        });
}

static void list_dup_crc()
{
    for (int i = 0; driver_list[i]; i++)
        for_each_rom_file(driver_list[i], [&](const RomModule *rom) {
            // Files with a CRC of 0 are left out, since otherwise they would all pair up with one
            // another.
            if (!ROM_GETCRC(rom))
                return;
            // Starting after i reports each pair of games once and never compares a set with
            // itself.
            for (int j = i + 1; driver_list[j]; j++)
                for_each_rom_file(driver_list[j], [&](const RomModule *other) {
                    // Equal CRCs under the same name are not reported; only a difference in name
                    // makes a line.
                    if (ROM_GETCRC(other) == ROM_GETCRC(rom) &&
                        std::strcmp(ROM_GETNAME(other), ROM_GETNAME(rom)) != 0)
                        std::printf("%08x %-12s %-8s <-> %-12s %-8s\n", unsigned(ROM_GETCRC(rom)),
                                    ROM_GETNAME(rom), driver_list[i]->name, ROM_GETNAME(other),
                                    driver_list[j]->name);
                });
        });
}

static void list_wrong_merge()
{
    for (int i = 0; driver_list[i]; i++) {
        const game_driver *a = driver_list[i];
        for_each_rom_file(a, [&](const RomModule *rom) {
            std::uint32_t crc = ROM_GETCRC(rom);
            if (!crc)
                return;
            for (int j = 0; driver_list[j]; j++) {
                const game_driver *b = driver_list[j];
                // Pairs a parent with each of its clones, wherever they stand in the list, and two
                // clones of one parent only when j > i. For a parent P with clones A and B this
                // gives P-A, P-B and A-B, each once.
                if (j == i || !(b->clone_of == a || (j > i && is_clone(b) && b->clone_of == a->clone_of)))
                    continue;
                // First the file of the same name: a different good CRC is
                // a wrong merge.
                bool found = false;
                for_each_rom_file(b, [&](const RomModule *other) {
                    if (std::strcmp(ROM_GETNAME(other), ROM_GETNAME(rom)) != 0)
                        return;
                    std::uint32_t other_crc = ROM_GETCRC(other);
                    // Three cases are accepted under the same name: a CRC of 0, the same CRC, and
                    // the complement, the form that match_rom_crc reports as (BAD). After a
                    // mismatch found is not set, so the search by contents below still runs for
                    // this pair.
                    if (other_crc && other_crc != crc && other_crc != ~crc)
                        std::printf("%-12s %08x %-8s <-> %08x %-8s\n", ROM_GETNAME(rom), unsigned(crc), a->name,
                                    unsigned(other_crc), b->name);
                    else
                        found = true;
                });
                // Else the same contents under another name.
                if (!found)
                    for_each_rom_file(b, [&](const RomModule *other) {
                        if (ROM_GETCRC(other) == crc && std::strcmp(ROM_GETNAME(other), ROM_GETNAME(rom)) != 0)
                            std::printf("%08x %-12s %-8s <-> %-12s %-8s\n", unsigned(crc), ROM_GETNAME(rom),
                                        a->name, ROM_GETNAME(other), b->name);
                    });
            }
        });
    }
}

static void list_rom_size()
{
    for (int i = 0; driver_list[i]; i++) {
        const game_driver *game = driver_list[i];
        if (is_clone(game))
            continue;
        unsigned size = 0;
        // Adds up the files of all regions, so the figure is the sum of the file lengths and not
        // the size of the memory they are loaded into.
        for_each_rom_file(game, [&](const RomModule *file) { size += rom_file_length(file); });
        std::printf("%-8s\t%-5s\t%u\n", game->name, game->year, size);
    }
}

static void list_cpu()
{
    constexpr int first_type = 1, last_type = 3;
    for (int t = first_type; t <= last_type; t++)
        std::printf("\t%s", cpu_type_name(t));
    std::printf("\n");
    for (int year = 1980; year <= 1995; year++) {
        // One slot more than last_type, so that the type can be the index. Slot 0 is counted but
        // never printed.
        int count[last_type + 1] = {};
        for (int i = 0; driver_list[i]; i++) {
            const game_driver *game = driver_list[i];
            // Only parents count, under their exact year. A year such as "198?" is read by atoi as
            // 198, which no row matches.
            if (is_clone(game) || std::atoi(game->year ? game->year : "") != year)
                continue;
            // The mask keeps the type number and drops the flags above the low byte; it also keeps
            // the index from being negative. Only the first CPU of a machine is counted.
            int type = game->drv->cpu[0].cpu_type & 0xff;
            if (type <= last_type)
                count[type]++;
        }
        std::printf("%d", year);
        for (int t = first_type; t <= last_type; t++)
            std::printf("\t%d", count[t]);
        std::printf("\n");
    }
}

static void list_source_file()
{
    // Tests the pattern directly instead of calling listed, so clones appear even with -noclones.
    for (int i = 0; driver_list[i]; i++)
        if (wildcard_match(gamename, driver_list[i]->name) == 0)
            std::printf("%-8s %s\n", driver_list[i]->name, driver_list[i]->source_file);
}

// The game whose short name is the pattern, or null after the message.
static const game_driver *named_game()
{
    // Compares the pattern as plain text, in any case: a "*" is not expanded here, as the listing
    // needs one particular game.
    for (int i = 0; driver_list[i]; i++)
        if (stricmp(gamename, driver_list[i]->name) == 0)
            return driver_list[i];
    std::printf("Game \"%s\" not supported!\n", gamename);
    return nullptr;
}

// Gives 0 for a listing that was served and 1 when the game named for it is not in driver_list.
static int serve_listing(int list)
{
    switch (list) {
    case LIST_SHORT: list_short(); break;
    case LIST_INFO: print_all_game_info(stdout, driver_list); break;
    case LIST_FULL: list_full(); break;
    case LIST_SAMDIR: std::printf("Name:     Samples dir:\n"); break;
    case LIST_ROMS: {
        const game_driver *game = named_game();
        if (!game)
            return 1;
        print_rom_list(game->rom, game->name);
        break;
    }
    case LIST_SAMPLES:
        if (!named_game())
            return 1;
        break;
    case LIST_DETAILS: list_details(); break;
    case LIST_GAMELIST_HEADER: gamelist_header(); break;
    case LIST_GAMELIST_FOOTER: gamelist_footer(); break;
    case LIST_GAMELIST: gamelist(); break;
    case LIST_GAMES: list_games(); break;
    case LIST_CLONES: list_clones_of(); break;
    case LIST_WRONGORIENTATION: wrong_orientation(); break;
    case LIST_WRONGFPS: wrong_fps(); break;
    case LIST_CRC: list_crc(); break;
    case LIST_DUPCRC: list_dup_crc(); break;
    case LIST_WRONGMERGE: list_wrong_merge(); break;
    case LIST_ROMSIZE: list_rom_size(); break;
    case LIST_CPU: list_cpu(); break;
    case LIST_SOURCEFILE: list_source_file(); break;
    default: break;
    }
    return 0;
}

// ---------------------------------------------------------------- audit

static int audit_sets(int argc, char **argv, int verify)
{
    bool roms = verify & VERIFY_ROMS;
    // A first pass with the same test as the second counts the matching sets, for the percentage.
    // As done cannot pass total, the display ends at 100.
    int total = 0;
    for (int i = 0; driver_list[i]; i++)
        if (wildcard_match(gamename, driver_list[i]->name) == 0)
            total++;

    int done = 0, good = 0, bad = 0, not_found = 0;
    for (int i = 0; driver_list[i]; i++) {
        const game_driver *game = driver_list[i];
        if (wildcard_match(gamename, game->name) != 0)
            continue;
        // Sets up the paths for this game before its files are looked for, and so has to be
        // repeated for each game ahead of verify_rom_set.
        get_rom_sample_path(argc, argv, i, nullptr);

        // There is no sample audit: a sample mode counts no set.
        if (roms) {
            int res = verify_rom_set(i, (verify & VERIFY_TERSE) ? null_print : console_print);
            // A set that is not there is no error by itself: with a wildcard most sets may be
            // absent. The count only chooses the message when nothing at all was found.
            if (res == VERIFY_NOT_FOUND || res == VERIFY_CLONE_NOT_FOUND) {
                not_found++;
            } else {
                if (res == VERIFY_INCORRECT || res == VERIFY_BEST_AVAILABLE || (verify & VERIFY_NAME_ALL)) {
                    std::printf("romset %s ", game->name);
                    if (is_clone(game))
                        std::printf("[%s] ", game->clone_of->name);
                }
                if (!(verify & VERIFY_QUIET)) {
                    if (res == VERIFY_INCORRECT) {
                        std::printf("is bad\n");
                        bad++;
                    } else if (res == VERIFY_CORRECT) {
                        if (verify & VERIFY_NAME_ALL)
                            std::printf("is good\n");
                        // Without VERIFY_NAME_ALL a correct set is counted without a line, so
                        // -verifyroms prints lines only for bad and best available sets. The
                        // latter count as good in the summary.
                        good++;
                    } else if (res == VERIFY_BEST_AVAILABLE) {
                        std::printf("is best available\n");
                        good++;
                    }
                }
            }
        }
        done++;
        // Sends out the verdicts before the progress goes to stderr, so that the two keep their
        // order on a screen. The "\r" lets the next percentage overwrite this one; three sets show
        // 33%, 66% and 100%.
        std::fflush(stdout);
        std::fprintf(stderr, "%d%%\r", 100 * done / total);
    }

    if (good + bad == 0) {
        std::printf("%s ", roms ? "romset" : "sampleset");
        if (not_found)
            std::printf("\"%s\" not found!\n", gamename);
        else
            std::printf("\"%s\" not supported!\n", gamename);
        return 1;
    }
    std::printf("%d %s found, %d were OK.\n", good + bad, roms ? "romsets" : "samplesets", good);
    // The status tells the outcomes apart: 0 when every set counted was good, 2 when at least one
    // was bad, and 1, above, when none was counted.
    return bad ? 2 : 0;
}

// ---------------------------------------------------------------- identification

void match_rom_crc(const char *path, std::uint32_t crc, std::uint32_t length)
{
    if (!silent_ident) {
        // Shows the name after the last separator of either kind; for a zip entry the path is that
        // of the archive, "/" and the entry name.
        const char *base = path;
        for (const char *p = path; *p; p++)
            if (*p == '/' || *p == '\\')
                base = p + 1;
        std::printf("%-12s ", base);
    }

    int hits = 0;
    auto hit = [&](const char *format, const RomModule *rom, const game_driver *game) {
        if (!silent_ident) {
            // The file name is printed once; later matches are indented to stand under the first.
            if (hits)
                std::printf("             ");
            std::printf(format, ROM_GETNAME(rom), game->description);
        }
        hits++;
    };
    for (int i = 0; driver_list[i]; i++)
        for_each_rom_file(driver_list[i], [&](const RomModule *rom) {
            // The search does not stop at the first match, as one file may belong to several sets.
            // The complement of a listed CRC also counts as a hit, marked (BAD).
            if (ROM_GETCRC(rom) == crc)
                hit("= %-12s  %s\n", rom, driver_list[i]);
            else if (ROM_GETCRC(rom) == ~crc)
                hit("= (BAD) %-12s  %s\n", rom, driver_list[i]);
        });

    if (hits) {
        if (known_status == 0)
            known_status = 1;
        else if (known_status == 2)
            known_status = 3;
        return;
    }
    // A file whose length is not a power of two is no ROM image.
    if (length & (length - 1)) {
        if (!silent_ident)
            std::printf("NOT A ROM\n");
        return;
    }
    if (!silent_ident)
        std::printf("NO MATCH\n");
    if (known_status == 0)
        known_status = 2;
    else if (known_status == 1)
        known_status = 3;
}

void identify_file(const char *path)
{
    std::uint32_t length = 0, crc = 0;
    // A file that could not be read and an empty one are both passed over without a line and
    // without touching known_status.
    if (checksum_file(path, nullptr, length, crc) == 0 && length != 0)
        match_rom_crc(path, crc, length);
}

static bool has_zip_extension(const char *path)
{
    std::size_t n = std::strlen(path);
    // The length is tested first, so that the pointer never goes before the start of a short path.
    return n >= 4 && stricmp(path + n - 4, ".zip") == 0;
}

// Returns 1 when a path could not be examined by dos_stat, or, for a directory, when that happened
// to one of its entries. A directory or archive that will not open gives 0 and no lines.
int identify_path(const char *path, bool descend)
{
    struct stat st;
    if (dos_stat(path, &st) != 0) {
        std::printf("%s: %s\n", path, std::strerror(errno));
        return 1;
    }
    int failed = 0;
    if (S_ISDIR(st.st_mode)) {
        // The entries of a directory are visited with descend false, so only one level is read:
        // files and archives in the given directory are looked at, its subdirectories are not.
        if (!descend)
            return 0;
        DIR *dir = opendir(dos_find_path(path).c_str());
        if (!dir)
            return 0;
        while (dirent *ent = readdir(dir))
            if (ent->d_name[0] != '.')
                failed |= identify_path((std::string(path) + "/" + ent->d_name).c_str(), false);
        closedir(dir);
    } else if (has_zip_extension(path)) {
        zip_ptr zip = zip_open(path);
        if (!zip)
            return 0;
        while (const zip_entry *ent = zip_read_entry(*zip))
            if (ent->uncompressed_size != 0)
                match_rom_crc((std::string(path) + "/" + ent->name).c_str(), ent->crc32, ent->uncompressed_size);
    } else {
        identify_file(path);
    }
    return failed;
}

// -romident fails (status 1) when a path it was given could not be
// examined; -isknown answers ERROR for it and ends with status 0.
static int identify(int argc, char **argv, int mode)
{
    silent_ident = mode == IDENTIFY_ISKNOWN;
    const char *target = nullptr;
    // Goes back to argv for the path because gamename holds at most 8 characters and is normally
    // cut at the first dot.
    for (int i = 1; i < argc && !target; i++)
        if (argv[i][0] != '-')
            target = argv[i];
    if (!target)
        return 0;

    // Must be reset before the walk, since match_rom_crc builds on the value it finds.
    known_status = 0;
    const int failed = identify_path(target, true);
    if (mode == IDENTIFY_ISKNOWN) {
        static constexpr const char *verdicts[] = {"ERROR     %s\n", "KNOWN     %s\n", "UNKNOWN   %s\n",
                                                   "PARTKNOWN %s\n"};
        // ERROR stands for a status still at 0: the path could not be examined, or nothing in it
        // was judged, for example an empty directory or only files with lengths that are not a
        // power of two.
        std::printf(verdicts[known_status], target);
        return 0;
    }
    return failed;
}

// ---------------------------------------------------------------- entry

static void show_help()
{
    std::printf("XOBU v%s\n\n", xobu_version);
    print_disclaimer();
    std::printf("Usage:  XOBU gamename [options]\n\n"
                "        XOBU -list      for a brief list of supported games\n"
                "        XOBU -listfull  for a full list of supported games\n\n"
                "See readme.txt for a complete list of options.\n");
}

// The status of an action whose output is done: a listing that could not
// be written whole (standard output on a full disk) ends with one line
// saying why and status 1, so that a script saving it does not take a cut
// file for a whole one.
static int output_written(int res)
{
    // Cleared so that an old value is not reported. If an earlier write failed and the flush now
    // succeeds, errno stays 0 and the message falls back to EIO.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return res;
    std::fprintf(stderr, "Error writing the listing: %s\n", std::strerror(errno ? errno : EIO));
    return 1;
}

// Works in an order that matters: slashes are turned into dashes, then the pattern is found, then
// the keys are read, since some of them depend on the pattern. The change to argv is made in place
// and stays visible to the caller.
int run_frontend_action(int argc, char **argv)
{
    // On this system "/" begins a path, so it stands for "-" only before an
    // action key.
    for (int i = 1; i < argc; i++)
        if (argv[i][0] == '/' && is_action_key(argv[i] + 1))
            argv[i][0] = '-';

    // The pattern: the first argument not beginning with "-", up to its
    // first "." and at most 8 characters. A path beginning "./" or "../"
    // (or just "." or "..") is not cut at those dots, as a path beginning
    // with "/" is not cut before its name.
    gamename[0] = 0;
    // "pacman.zip" gives "pacman" and "roms/pacman.zip" gives "roms/pac". An argument cut to
    // nothing leaves gamename empty, and the search goes on with the next one.
    for (int i = 1; i < argc && !gamename[0]; i++)
        if (argv[i][0] != '-') {
            const char *a = argv[i];
            bool relative = std::strcmp(a, ".") == 0 || std::strcmp(a, "..") == 0 || std::strncmp(a, "./", 2) == 0 ||
                            std::strncmp(a, "../", 3) == 0;
            // Cut at its first dot, "./pacman.zip" would be empty, and the keys that need a
            // pattern would not be recognised.
            std::size_t n = relative ? std::strlen(a) : std::strcspn(a, ".");
            // The limit of 8 leaves room for the terminator in the 9 bytes of gamename.
            n = std::min<std::size_t>(n, 8);
            std::memcpy(gamename, argv[i], n);
            gamename[n] = 0;
        }

    list_clones = true;
    int list = LIST_NONE, verify = 0, ident = IDENTIFY_NONE;
    bool help = false;
    for (int i = 1; i < argc; i++) {
        if (is_help_key(argv[i]))
            help = true;
        // The last key of each kind wins: after "-list -listfull" list is LIST_FULL. Arguments
        // that match no row are ignored here.
        for (const action_key &k : action_keys) {
            if (stricmp(argv[i], k.key) != 0 || (k.needs_pattern && !gamename[0]))
                continue;
            if (k.list)
                list = k.list;
            if (k.verify)
                verify = k.verify;
            if (k.identify)
                ident = k.identify;
            if (std::strcmp(k.key, "-noclones") == 0)
                list_clones = false;
        }
    }

    int res;
    // ident needs no test: both identify keys require a pattern, so it can be set only when
    // gamename is not empty. Below, a listing goes before an audit and an audit before
    // identification.
    if (help || (!gamename[0] && list == LIST_NONE && !verify)) {
        show_help();
        res = 0;
    } else if (list != LIST_NONE) {
        res = serve_listing(list);
    } else if (verify) {
        res = audit_sets(argc, argv, verify);
    } else if (ident != IDENTIFY_NONE) {
        res = identify(argc, argv, ident);
    } else {
        // Reached when a name was given without an action. The value differs from the statuses 0,
        // 1 and 2 of the actions, so the caller can tell that nothing was done; it also bypasses
        // output_written.
        return 1234;
    }
    return output_written(res);
}
