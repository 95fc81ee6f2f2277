// Configuration options: the options_record the front end fills before a game
// runs and the other subsystems read, and the readers that fill it from the
// built-in defaults, "xobu.cfg" (global sections, then the game's section)
// and the command line, in that order.
#pragma once
#include <string>
#include <vector>
struct FakeFileHandle;

struct options_record {
    FakeFileHandle *record;         // input recording, or null
    FakeFileHandle *playback;       // playback file, or null
    FakeFileHandle *language_file;  // or null
    int debug;                      // no option sets it
    int cheat;
    int no_key_wait;                // ROM loading does not wait for a key; no option sets it
    int samplerate;                 // Hz, 5000-50000; 0 without sound
    int samples;                    // use samples
    int emulated_opl;               // 1 when ym3812opl is off; nothing reads it
    int resamplefilter;
    int color_depth;                // 0 automatic, 8, 15, 16 or 32
    int vector_width, vector_height;  // 0 automatic
    int debug_width, debug_height;  // stay 0
    int norotate, ror, rol, flipx, flipy;
    int beam;                       // unsigned 16.16 fixed point, 0x10000-0x100000
    int flicker;                    // 0-255
    int translucency;
    int antialias;
    int use_artwork;
    int savegame;                   // name character of a state to load at start, or 0
};

extern options_record options;

// Set by "-ignorecfg": every option then takes its default, and the file is
// neither read nor written.
extern int ignorecfg;

// Keeps the command line for the readers (parse_options does it too; main
// calls it first so that get_inp_dir sees "-inp").
void set_options_command_line(int argc, char **argv);

// Names each unknown option of the command line, and each option missing
// its value (the last argument), in one warning line on standard error.
// Nothing else changes: the readers ignore such options as before.
void warn_unknown_options(int argc, char **argv);
// Whether the argument is an option the program knows ("-key", a switch's
// "-nokey" and "-autokey", "-WxH", the front end's action keys).
bool is_known_option(const char *arg);
// The keys (and short keys) the readers below have been asked for so far.
const std::vector<std::string> &config_keys_read();

// Reads every option once the game is chosen: into options, the display,
// audio and input settings, the file layer's directories and the data-file
// names. gamedir is the directory part of the game argument ("" when none).
// The settings file (cfgfile_open) gets every key it lacks, in its section,
// with its default, unless ignorecfg is set; so do the two readers below.
void parse_options(int argc, char **argv, int game_index, const char *gamedir);

// One boolean or three-state option (short_key may be null): 1, 0 or -1.
int get_bool_option(const char *section, const char *key, const char *short_key, int def);

// Reads rompath and samplepath (a non-empty gamedir replaces the ROM path),
// notes "-romdir", and hands the paths to the file layer. The game index
// names the section that may override them.
void get_rom_sample_path(int argc, char **argv, int game_index, const char *gamedir);

// Reads the input-recording directory "inp" (no game section applies).
void get_inp_dir();


// The file layer's directory settings as read; set_file_layer_directories
// hands them to the file layer.
struct directory_settings {
    std::string rompath, samplepath, inp, hi, sta, cheat, memcard, nvram, artwork, cfg, snap;
    bool romdir_given;
    std::string romdir;   // the "-romdir" value, when given
};
extern directory_settings directories;
