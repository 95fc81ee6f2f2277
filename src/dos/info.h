// The game information listing of "-listinfo": one machine-readable text
// record per game with its ROMs, chips, screen, sound, inputs, DIP switches
// and emulation status. Every line inside a record begins with a tab.
#pragma once
#include <cstdio>

struct game_driver;

// The record of every game of the null-terminated list, in list order.
void print_all_game_info(std::FILE *out, const game_driver *const *games);
// The record of one game.
void print_game_info(std::FILE *out, const game_driver *game);

// The parts of a record.
void print_game_roms(std::FILE *out, const game_driver *game);
void print_game_chips(std::FILE *out, const game_driver *game);
void print_game_video(std::FILE *out, const game_driver *game);
void print_game_sound(std::FILE *out, const game_driver *game);
void print_game_input(std::FILE *out, const game_driver *game);
void print_game_switches(std::FILE *out, const game_driver *game);
void print_game_driver_status(std::FILE *out, const game_driver *game);

// A text in double quotes with C escapes: the control characters that have
// a letter escape use it, the quote and the backslash are escaped, other
// bytes outside space to "~" are written "\xNN" with their unsigned value.
// A null text gives "".
void print_c_string(std::FILE *out, const char *s);
// A name as one word: white space, quotes and parentheses become "_"; a null
// name prints null.
void print_identifier(std::FILE *out, const char *s);
