// Configuration options: the readers that fill the options_record
// (osd_options.h) and the platform's own settings from the
// built-in defaults, "xobu.cfg" (global sections, then the game's section)
// and the command line, in that order.
#pragma once
#include "osd_options.h"

#include <string>
#include <vector>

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
