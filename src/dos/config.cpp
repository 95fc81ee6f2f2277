// The options reader. Every setting is read the same way: the built-in
// default, then its section of "xobu.cfg" (a missing key is added there with
// its default, so the file lists every setting after the first run), then
// the game's own section, then the command line.
#include "dos/config.h"

#include "dos/cfgfile.h"
#include "dos/fronthlp.h"
#include "cheat.h"
#include "datafile.h"
#include "driver.h"
#include "dos/fileio.h"
#include "osd_log.h"
#include "dos/osinput.h"
#include "dos/sound.h"
#include "dos/video.h"
#include "pc/strcase.h"

#include <allegro.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// One record serves the whole program. The file layer is given pointers into its strings, so an
// assignment to a member can leave the layer with a stale pointer until the matching set_ function
// below runs again. Each reader that changes a directory does that hand-over after its
// assignments.
directory_settings directories;

// The command line and the game whose section applies (-1: none).
static int cmd_argc;
// Only the pointer is kept, so the argument array must stay in place while the readers are in use.
// The count is 0 before set_options_command_line runs; a reader called then finds no arguments and
// works from the default and the file alone.
static char **cmd_argv;
static int cmd_game = -1;

// Hand-over of the settings to the file layer: the ROM and sample search
// paths with the "-romdir" set name, the input-recording directory, the other
// directories, and the language file. The layer keeps pointers to the texts
// of `directories`, which live as long as the program.
static void set_rom_sample_paths()
{
    // Null says that no "-romdir" was given. An empty string could not say it, since the option
    // may be given with an empty value; hence the separate flag.
    romdir_name = directories.romdir_given ? directories.romdir.c_str() : nullptr;
    decompose_rom_sample_path(directories.rompath.c_str(), directories.samplepath.c_str());
}

static void set_input_log_directory()
{
    inpdir = directories.inp.c_str();
}

static void set_file_layer_directories()
{
    hidir = directories.hi.c_str();
    stadir = directories.sta.c_str();
    cheatdir = directories.cheat.c_str();
    memcarddir = directories.memcard.c_str();
    nvdir = directories.nvram.c_str();
    artworkdir = directories.artwork.c_str();
    cfgdir = directories.cfg.c_str();
    screenshotdir = directories.snap.c_str();
}

static FakeFileHandle *open_language_file(const char *name)
{
    return osd_fopen(nullptr, name, file_type_language, 0);
}

static const char *game_section()
{
    // A null result makes file_text skip the second lookup, so an index of -1 turns the game's
    // section off. get_inp_dir relies on this for its one read.
    return cmd_game >= 0 ? driver_list[cmd_game]->name : nullptr;
}

// "-key" (or "-short") at argument i, the leading "-" already checked.
static bool names_option(const char *rest, const char *key, const char *short_key)
{
    // Case is ignored but the whole word must match: "-SR" fits the short key "sr", "-srx" does
    // not.
    return stricmp(rest, key) == 0 || (short_key && stricmp(rest, short_key) == 0);
}

// The value argument of the last "-key value" pair on the command line, or null.
static const char *command_line_value(const char *key, const char *short_key)
{
    const char *value = nullptr;
    // The scan runs to the end, so the last pair wins: "-volume -5 -volume -10" gives "-10". A
    // matched value is stepped over and not tested as an option itself. A key in last place has no
    // value and leaves the earlier result standing. The returned text points into the argument
    // array.
    for (int i = 1; i < cmd_argc; i++)
        if (cmd_argv[i][0] == '-' && names_option(cmd_argv[i] + 1, key, short_key) && i + 1 < cmd_argc)
            value = cmd_argv[++i];
    return value;
}

// The keys the readers were asked for (for the check of the option table).
static std::vector<std::string> keys_read;

// Short keys become entries of their own, and a null one is skipped. A key is stored once however
// many times it is read. Only keys that pass through a reader get in, so "romdir", which
// get_rom_sample_path picks out by hand, stays out.
static void note_key(const char *key, const char *short_key)
{
    for (const char *k : {key, short_key})
        if (k && std::find(keys_read.begin(), keys_read.end(), k) == keys_read.end())
            keys_read.push_back(k);
}

const std::vector<std::string> &config_keys_read() { return keys_read; }

// The text setting of the file: section, then the game's section. A key
// missing from the section is added to it with its default.
static std::string file_text(const char *section, const char *key, const std::string &def)
{
    // The game's section is looked up second, so its value wins. Only the general section is
    // completed with a missing key: its absence from the game's section is what lets the general
    // value through. The found text is copied to a string before the next lookup, so nothing
    // depends on how long the returned pointer lasts.
    const char *found = cfgfile_get(section, key);
    if (!found)
        cfgfile_add(section, key, def);
    std::string value = found ? found : def;
    if (const char *game = game_section())
        if (const char *own = cfgfile_get(game, key))
            value = own;
    return value;
}

static std::string get_string(const char *section, const char *key, const char *short_key, const char *def)
{
    note_key(key, short_key);
    // With ignorecfg set the file is not consulted, so no missing key is added either; the command
    // line still applies.
    std::string value = ignorecfg ? def : file_text(section, key, def);
    if (const char *arg = command_line_value(key, short_key))
        value = arg;
    return value;
}

// A number of the file: decimal, or hexadecimal after "0x" (or octal after
// "0"), held to the int range.
static int file_int(const std::string &text)
{
    // Base 0 lets strtol choose by the prefix: "0x1F" gives 31, "010" gives 8 and "10" gives 10.
    // Text without a leading number gives 0, not the default. Where long is wider than int, the
    // clamp holds 3000000000 to INT_MAX instead of letting the conversion change it to some other
    // number.
    long n = std::strtol(text.c_str(), nullptr, 0);
    return int(std::clamp<long>(n, INT_MIN, INT_MAX));
}

static int get_int(const char *section, const char *key, const char *short_key, int def)
{
    note_key(key, short_key);
    int value = def;
    if (!ignorecfg)
        value = file_int(file_text(section, key, std::to_string(def)));
    // atoi reads decimal only, so "0x10" means 16 in the file and 0 on the command line.
    if (const char *arg = command_line_value(key, short_key))
        value = std::atoi(arg);
    return value;
}

static float get_float(const char *section, const char *key, const char *short_key, float def)
{
    note_key(key, short_key);
    float value = def;
    if (!ignorecfg) {
        char def_text[64];
        // The default goes through text like a value from the file: 1.0 becomes "1.000000", and
        // digits past the sixth decimal would be lost. The largest float has 39 digits before the
        // point, so 64 characters are enough.
        std::snprintf(def_text, sizeof def_text, "%f", double(def));
        value = float(std::atof(file_text(section, key, def_text).c_str()));
    }
    if (const char *arg = command_line_value(key, short_key))
        value = float(std::atof(arg));
    // "nan" is no number either: it becomes 0 like any text that does not
    // parse, so the ranges the callers hold the value to still apply.
    if (std::isnan(value))
        value = 0.0f;
    return value;
}

int get_bool_option(const char *section, const char *key, const char *short_key, int def)
{
    note_key(key, short_key);
    int value = def;
    if (!ignorecfg) {
        // The sign of the default picks its word, and the word reads back as the same state: -1 is
        // written as "auto" and becomes -1 again below.
        const char *def_text = def == 0 ? "no" : def > 0 ? "yes" : "auto";
        std::string text = file_text(section, key, def_text);
        // The three words are tried first and other text falls to atoi, so "1" and "-1" work like
        // "yes" and "auto", while an unlisted word gives 0.
        if (stricmp(text.c_str(), "no") == 0)
            value = 0;
        else if (stricmp(text.c_str(), "yes") == 0)
            value = 1;
        else if (stricmp(text.c_str(), "auto") == 0)
            value = -1;
        else
            value = std::atoi(text.c_str());
    }
    // "-key" switches on, "-nokey" off, "-autokey" to automatic; no value follows.
    for (int i = 1; i < cmd_argc; i++) {
        const char *arg = cmd_argv[i];
        if (arg[0] != '-')
            continue;
        // The plain name is tested before the prefixes, so "-norotate" switches the norotate
        // option on instead of being split into "no" and "rotate"; "-nonorotate" switches it off.
        // The offsets 3 and 5 step over "-no" and "-auto" and are used only after strnicmp has
        // matched those letters, so they stay inside the argument. The last matching argument
        // counts.
        if (names_option(arg + 1, key, short_key))
            value = 1;
        else if (strnicmp(arg + 1, "no", 2) == 0 && names_option(arg + 3, key, short_key))
            value = 0;
        else if (strnicmp(arg + 1, "auto", 4) == 0 && names_option(arg + 5, key, short_key))
            value = -1;
    }
    return value;
}

void set_options_command_line(int argc, char **argv)
{
    cmd_argc = argc;
    cmd_argv = argv;
}

// ---------------------------------------------------------------- the options known

namespace {

// takes_value is 0 and option_form_of reports an unknown key as -1, so a caller must test for >= 0
// and not for true.
enum option_form {
    takes_value,      // "-key value"
    is_switch,        // "-key", also "-nokey" and "-autokey"
    switch_or_value,  // a switch that is also a directory setting: takes the next argument when there is one
    plain_switch      // "-key" only
};

// The key stands without its "-". A short key such as "sr" has a row of its own, since the lookup
// knows nothing of pairs.
struct known_option {
    const char *key;
    option_form form;
};

// Every option of the command line but the front end's actions and "-WxH".
constexpr known_option known_options[] = {
    // display
    {"scanlines", is_switch}, {"stretch", is_switch}, {"vsync", is_switch}, {"waitvsync", is_switch},
    {"triplebuffer", is_switch}, {"tweak", is_switch}, {"vesamode", takes_value}, {"mmx", is_switch},
    {"dirty", is_switch}, {"vgafreq", takes_value}, {"alwayssynced", is_switch}, {"depth", takes_value},
    {"skiplines", takes_value}, {"skipcolumns", takes_value}, {"gamma", takes_value},
    {"frameskip", takes_value}, {"fs", takes_value}, {"resolution", takes_value}, {"vectorres", takes_value},
    {"monitor", takes_value}, {"centerx", takes_value}, {"centery", takes_value}, {"waitinterlace", is_switch},
    // orientation and vector screens
    {"norotate", is_switch}, {"ror", is_switch}, {"rol", is_switch}, {"flipx", is_switch}, {"flipy", is_switch},
    {"beam", takes_value}, {"flicker", takes_value}, {"antialias", is_switch}, {"translucency", is_switch},
    // sound
    {"soundcard", takes_value}, {"samplerate", takes_value}, {"sr", takes_value}, {"stereo", is_switch},
    {"volume", takes_value}, {"sampleratedetect", is_switch}, {"resamplefilter", is_switch},
    {"samples", is_switch}, {"ym3812opl", is_switch},
    // input
    {"mouse", is_switch}, {"joystick", takes_value}, {"joy", takes_value}, {"hotrod", is_switch},
    {"hotrodse", is_switch},
    // extras
    {"artwork", switch_or_value}, {"cheat", switch_or_value}, {"cheatfile", takes_value}, {"cf", takes_value},
    {"historyfile", takes_value}, {"rorudovufile", takes_value}, {"language", takes_value},
    // directories
    {"rompath", takes_value}, {"samplepath", takes_value}, {"inp", takes_value}, {"hi", takes_value},
    {"sta", takes_value}, {"memcard", takes_value}, {"nvram", takes_value}, {"cfg", takes_value},
    {"snap", takes_value}, {"romdir", takes_value},
    // the run
    {"record", takes_value}, {"playback", takes_value}, {"ignorecfg", plain_switch}, {"log", plain_switch},
};

bool is_tweaked_key(const char *key)
{
    // The centring keys are built from the mode names, each with both axes, so they need no rows
    // in known_options and follow the name table when it changes.
    for (int i = 0; i < tweaked_mode_count; i++)
        for (const char *axis : {"_h", "_v"})
            if (stricmp(key, (std::string(tweaked_mode_names[i]) + axis).c_str()) == 0)
                return true;
    return false;
}

// The form of "-key" (key without its "-"), or -1 when no option has it.
int option_form_of(const char *key)
{
    // The first row that fits decides. For "novsync" no row has that exact name, but at the
    // "vsync" row the part after "no" matches and the result is is_switch.
    for (const known_option &o : known_options) {
        if (stricmp(key, o.key) == 0)
            return o.form;
        if (o.form != is_switch)
            continue;
        if ((strnicmp(key, "no", 2) == 0 && stricmp(key + 2, o.key) == 0) ||
            (strnicmp(key, "auto", 4) == 0 && stricmp(key + 4, o.key) == 0))
            return is_switch;
    }
    if (is_tweaked_key(key))
        return takes_value;
    return -1;
}

// "-WxH": a digit, then an "x".
bool is_resolution_option(const char *arg)
{
    // Both callers have checked the leading "-", so arg[1] exists; for a lone "-" it is the end
    // mark and the test fails. "-640x480" and "-640x" pass, "-640" does not.
    return arg[1] >= '0' && arg[1] <= '9' && std::strpbrk(arg, "xX");
}

} // namespace

bool is_known_option(const char *arg)
{
    return arg[0] == '-' && (option_form_of(arg + 1) >= 0 || is_resolution_option(arg) || is_frontend_key(arg));
}

void warn_unknown_options(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (arg[0] != '-')
            continue;
        int form = option_form_of(arg + 1);
        // The value is stepped over the same way command_line_value does it, so the "-5" of
        // "-volume -5" is not reported as an unknown option.
        if (form == takes_value || form == switch_or_value) {
            if (i + 1 < argc)
                i++;   // the value, whatever it looks like
            else if (form == takes_value)
                std::fprintf(stderr, "Warning: option %s is missing its value, ignored\n", arg);
        } else if (form < 0 && !is_resolution_option(arg) && !is_frontend_key(arg)) {
            std::fprintf(stderr, "Warning: unknown option %s, ignored\n", arg);
        }
    }
}

void get_rom_sample_path(int argc, char **argv, int game_index, const char *gamedir)
{
    // Stored here as well, so that this function can be called on its own before parse_options;
    // when parse_options calls it, the same values are set again.
    set_options_command_line(argc, argv);
    cmd_game = game_index;

    // A directory in the game argument replaces the search path outright: neither the file nor
    // "-rompath" is asked, and this call does not add the key to the file.
    if (gamedir && gamedir[0])
        directories.rompath = gamedir;
    else
        directories.rompath = get_string("directory", "rompath", nullptr, ".;ROMS");
    directories.samplepath = get_string("directory", "samplepath", nullptr, ".;SAMPLES");

    // Cleared first, so a second call does not keep the result of an earlier one. The last
    // complete pair wins; a "-romdir" in last place has no value and does not count.
    directories.romdir_given = false;
    directories.romdir.clear();
    for (int i = 1; i < argc; i++)
        if (stricmp(argv[i], "-romdir") == 0 && i + 1 < argc) {
            directories.romdir_given = true;
            directories.romdir = argv[++i];
        }
    set_rom_sample_paths();
    cfgfile_save();
}

void get_inp_dir()
{
    // With the index at -1 an "inp" key in the game's section is passed over. The old index is put
    // back for the reads that follow.
    int saved_game = cmd_game;
    cmd_game = -1;
    directories.inp = get_string("directory", "inp", nullptr, "INP");
    cmd_game = saved_game;
    set_input_log_directory();
    cfgfile_save();
}

// The four VESA drivers by name.
static int vesa_driver(const std::string &name)
{
    static const struct {
        const char *name;
        int driver;
    } table[] = {
        {"vesa1", GFX_VESA1}, {"vesa2b", GFX_VESA2B}, {"vesa2l", GFX_VESA2L}, {"vesa3", GFX_VESA3},
    };
    // An unknown name is logged and taken as VESA3, the start of the chain of drivers that
    // set_vesa_mode walks down.
    for (const auto &entry : table)
        if (stricmp(name.c_str(), entry.name) == 0)
            return entry.driver;
    log_printf("%s is not a valid entry for vesamode\n", name.c_str());
    return GFX_VESA3;
}

static constexpr int joy_id(const char (&id)[5])
{
    // The first character goes into the highest byte: "STD " becomes 0x53544420. The parameter
    // type accepts only arrays of five characters, that is four letters and the end mark, so a
    // three-letter name has to be padded with a space.
    return (id[0] << 24) | (id[1] << 16) | (id[2] << 8) | id[3];
}

static int joystick_type(const std::string &name)
{
    static const struct {
        const char *name;
        int type;
    } table[] = {
        {"none", 0},
        {"auto", -1},
        {"standard", joy_id("STD ")},
        {"dual", joy_id("2PAD")},
        {"4button", joy_id("4BUT")},
        {"6button", joy_id("6BUT")},
        {"8button", joy_id("8BUT")},
        {"fspro", joy_id("FPRO")},
        {"wingex", joy_id("WING")},
        {"sidewinder", joy_id("SWAG")},
        {"gamepadpro", joy_id("GPRO")},
        {"grip", joy_id("GRIP")},
        {"grip4", joy_id("GRI4")},
        {"sneslpt1", joy_id("SNE1")},
        {"sneslpt2", joy_id("SNE2")},
        {"sneslpt3", joy_id("SNE3")},
        {"psxlpt1", joy_id("PSX1")},
        {"psxlpt2", joy_id("PSX2")},
        {"psxlpt3", joy_id("PSX3")},
        {"n64lpt1", joy_id("N641")},
        {"n64lpt2", joy_id("N642")},
        {"n64lpt3", joy_id("N643")},
        {"wingwarrior", joy_id("WWAR")},
        {"segaisa", joy_id("SEGI")},
        {"segapci", joy_id("SEGP")},
    };
    for (const auto &entry : table)
        if (stricmp(name.c_str(), entry.name) == 0) {
            log_printf("using joystick %s = %08x\n", name.c_str(), unsigned(entry.type));
            return entry.type;
        }
    log_printf("%s is not a valid entry for a joystick\n", name.c_str());
    // An unknown name ends up with the same value as "none".
    return 0;
}

static int monitor_from_name(const std::string &name)
{
    // The position in this list is the result, so the order must follow the MONITOR_TYPE_
    // constants that monitor_type is compared with.
    static const char *const names[] = {"standard", "ntsc", "pal", "arcade"};
    for (int i = 0; i < 4; i++)
        if (stricmp(name.c_str(), names[i]) == 0)
            return i;
    return MONITOR_TYPE_STANDARD;
}

// Width and height of "WxH" (only the first 10 characters count; the height
// may be missing).
static void parse_resolution(const std::string &text, int &width, int &height)
{
    // "1024x768x16" is cut to "1024x768x1", and atoi stops at the second "x", which gives 1024 and
    // 768. Without an "x" the whole head is the width and the height is 0, a size that
    // set_display_mode refuses.
    std::string head = text.substr(0, 10);
    std::size_t x = head.find_first_of("xX");
    width = std::atoi(head.substr(0, x).c_str());
    height = x == std::string::npos ? 0 : std::atoi(head.c_str() + x + 1);
}

void parse_options(int argc, char **argv, int game_index, const char *gamedir)
{
    set_options_command_line(argc, argv);
    cmd_game = game_index;

    // Allegro's mouse: no emulated third button, whatever the file or
    // -ignorecfg say (Allegro's own settings live in memory only). The file
    // gets the key when it lacks it.
    set_config_string(nullptr, "emulate_three", "no");
    if (!ignorecfg && !cfgfile_get(nullptr, "emulate_three"))
        cfgfile_add(nullptr, "emulate_three", "no");

    // Each read may add its key to the file, so the order of these calls is also the order in
    // which missing keys are added. Values kept in locals here are turned into their final form
    // further down.
    use_scanlines = get_bool_option("config", "scanlines", nullptr, 1);
    use_stretch = get_bool_option("config", "stretch", nullptr, 1);
    options.use_artwork = get_bool_option("config", "artwork", nullptr, 1);
    options.samples = get_bool_option("config", "samples", nullptr, 1);
    video_sync = get_bool_option("config", "vsync", nullptr, 0);
    wait_vsync = get_bool_option("config", "waitvsync", nullptr, 0);
    use_triplebuf = get_bool_option("config", "triplebuffer", nullptr, 0);
    use_tweaked = get_bool_option("config", "tweak", nullptr, 0);
    std::string vesamode = get_string("config", "vesamode", nullptr, "vesa3");
    use_mmx = get_bool_option("config", "mmx", nullptr, -1);
    use_dirty = get_bool_option("config", "dirty", nullptr, -1);
    options.antialias = get_bool_option("config", "antialias", nullptr, 1);
    options.translucency = get_bool_option("config", "translucency", nullptr, 1);
    vgafreq = get_int("config", "vgafreq", nullptr, -1);
    always_synced = get_bool_option("config", "alwayssynced", nullptr, 0);
    std::string depth = get_string("config", "depth", nullptr, "auto");
    skiplines = get_int("config", "skiplines", nullptr, 0);
    skipcolumns = get_int("config", "skipcolumns", nullptr, 0);
    float beam = get_float("config", "beam", nullptr, 1.0f);
    float flicker = get_float("config", "flicker", nullptr, 0.0f);
    // std::clamp would let a NaN through, as its comparisons are false for it. get_float has
    // already made it 0, so "nan" ends as 0.5.
    gamma_correction = std::clamp(get_float("config", "gamma", nullptr, 1.0f), 0.5f, 2.0f);
    std::string frameskip_text = get_string("config", "frameskip", "fs", "auto");
    options.norotate = get_bool_option("config", "norotate", nullptr, 0);
    options.ror = get_bool_option("config", "ror", nullptr, 0);
    options.rol = get_bool_option("config", "rol", nullptr, 0);
    options.flipx = get_bool_option("config", "flipx", nullptr, 0);
    options.flipy = get_bool_option("config", "flipy", nullptr, 0);

    soundcard = get_int("config", "soundcard", nullptr, -1);
    // The option and the field have opposite senses: "-ym3812opl" clears emulated_opl.
    options.emulated_opl = !get_bool_option("config", "ym3812opl", nullptr, 0);
    options.samplerate = std::clamp(get_int("config", "samplerate", "sr", 44100), 5000, 50000);
    usestereo = get_bool_option("config", "stereo", nullptr, 1);
    // The range ends at 0, so 5 is taken as 0 and -40 as -32.
    attenuation = std::clamp(get_int("config", "volume", nullptr, 0), -32, 0);
    sampleratedetect = get_bool_option("config", "sampleratedetect", nullptr, 1);
    options.resamplefilter = get_bool_option("config", "resamplefilter", nullptr, 1);

    use_mouse = get_bool_option("config", "mouse", nullptr, 1);
    std::string joyname = get_string("config", "joystick", "joy", "none");
    // hotrodse is tested second and wins when both are on. Both keys are read in either case, so
    // both get into the file.
    use_hotrod = 0;
    if (get_bool_option("config", "hotrod", nullptr, 0))
        use_hotrod = 1;
    if (get_bool_option("config", "hotrodse", nullptr, 0))
        use_hotrod = 2;

    options.cheat = get_bool_option("config", "cheat", nullptr, 0);
    cheatfile = get_string("config", "cheatfile", "cf", "CHEAT.DAT");
    history_filename = get_string("config", "historyfile", nullptr, "HISTORY.DAT");
    rorudovu_filename = get_string("config", "rorudovufile", nullptr, "RORUDOVU.DAT");

    std::string resolution = get_string("config", "resolution", nullptr, "auto");
    std::string vectorres = get_string("config", "vectorres", nullptr, "auto");

    directories.hi = get_string("directory", "hi", nullptr, "HI");
    directories.sta = get_string("directory", "sta", nullptr, "STA");
    directories.cheat = get_string("directory", "cheat", nullptr, ".");
    directories.memcard = get_string("directory", "memcard", nullptr, "MEMCARD");
    directories.nvram = get_string("directory", "nvram", nullptr, "NVRAM");
    directories.artwork = get_string("directory", "artwork", nullptr, "ARTWORK");
    directories.cfg = get_string("directory", "cfg", nullptr, "CFG");
    directories.snap = get_string("directory", "snap", nullptr, "SNAP");
    set_file_layer_directories();
    log_printf("cheatfile = %s - cheatdir = %s\n", cheatfile.c_str(), directories.cheat.c_str());

    std::string language = get_string("config", "language", nullptr, "english");
    options.language_file = open_language_file(language.c_str());

    for (int i = 0; i < tweaked_mode_count; i++) {
        std::string key = tweaked_mode_names[i];
        // Names, defaults and results share one index, so the keys "_h" and "_v" of a name always
        // meet the numbers of the same mode.
        tweaked_adjustments[i].h = get_int("tweaked", (key + "_h").c_str(), nullptr, tweaked_defaults[i].h);
        tweaked_adjustments[i].v = get_int("tweaked", (key + "_v").c_str(), nullptr, tweaked_defaults[i].v);
    }

    get_rom_sample_path(argc, argv, game_index, gamedir);

    std::string monitor = get_string("config", "monitor", nullptr, "standard");
    center_x = get_int("config", "centerx", nullptr, 0);
    center_y = get_int("config", "centery", nullptr, 0);
    wait_interlace = get_bool_option("config", "waitinterlace", nullptr, 0);

    // Derived values.
    beam = std::clamp(beam, 1.0f, 16.0f);
    // 16.16 fixed point: 1.0 becomes 0x10000 and 2.5 becomes 0x28000. The float is held to its
    // range before the conversion, because converting a float too large for int is undefined.
    options.beam = std::clamp(int(beam * 65536.0f), 0x10000, 0x100000);
    flicker = std::clamp(flicker, 0.0f, 100.0f);
    // Percent become 0 to 255: 50 gives 127.5, cut to 127.
    options.flicker = std::clamp(int(flicker * 2.55f), 0, 255);

    if (stricmp(frameskip_text.c_str(), "auto") == 0) {
        autoframeskip = 1;
        frameskip = 0;
    } else {
        autoframeskip = 0;
        frameskip = std::atoi(frameskip_text.c_str());
    }

    // "auto" has no leading digits and gives 0, the same value that a depth outside the four
    // accepted ones, such as 24, is set to.
    options.color_depth = std::atoi(depth.c_str());
    if (options.color_depth != 8 && options.color_depth != 15 && options.color_depth != 16 &&
        options.color_depth != 32)
        options.color_depth = 0;

    gfx_mode = vesa_driver(vesamode);

    // "-WxH" sets both resolutions.
    for (int i = 1; i < argc; i++)
        if (argv[i][0] == '-' && argv[i][1] >= '0' && argv[i][1] <= '9' && std::strpbrk(argv[i], "xX")) {
            // Both texts have been read by now, so "-640x480" beats "-resolution" and "-vectorres"
            // wherever it stands on the command line. The last such argument wins.
            resolution = argv[i] + 1;
            vectorres = argv[i] + 1;
        }
    gfx_width = gfx_height = 0;
    if (stricmp(resolution.c_str(), "auto") != 0) {
        parse_resolution(resolution, gfx_width, gfx_height);
        options.vector_width = gfx_width;
        options.vector_height = gfx_height;
    }
    // For a vector game this text has the last word on the size; "auto" leaves what the general
    // resolution gave.
    if (game_index >= 0 && (driver_list[game_index]->drv->video_attributes & VIDEO_TYPE_VECTOR) &&
        stricmp(vectorres.c_str(), "auto") != 0) {
        parse_resolution(vectorres, gfx_width, gfx_height);
        options.vector_width = gfx_width;
        options.vector_height = gfx_height;
    }

    joystick = joystick_type(joyname);
    monitor_type = monitor_from_name(monitor);
    // get_rom_sample_path has saved once already, but the monitor and centring keys are read after
    // it and may have been added since.
    cfgfile_save();
}
