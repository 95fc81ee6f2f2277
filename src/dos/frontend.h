// Program entry and game lookup: what main does, kept in the library so that
// test programs can call it.
#pragma once
#include <string>

// Everything main does; the process exit status.
int xobu_main(int argc, char **argv);

// Distance of a typed name from a reference text: the runs of reference
// characters skipped plus the typed characters never found; 0 when every
// typed character is found in order.
int fuzzy_name_compare(const char *typed, const char *reference);

// A game argument split into its directory part (before the last "\" or "/",
// empty when there is none) and its base name (after it, cut at its first
// ".").
struct game_argument {
    std::string directory;
    std::string base_name;
};
game_argument split_game_argument(const char *argument);

// The index in driver_list of the game whose short name is base_name (any
// case), else of the one whose description is closest; -1 only for an empty
// list. A fuzzy choice prints "fuzzy name compare, running %s\n".
int find_game(const char *base_name);

// Playback: the 32-byte header of the recording open as options.playback
// may name the game (a first byte that is a letter or digit); the file is
// left after the header, or at its start when it has none. Returns the
// index in driver_list of the game named, or -1 (no header, or no such
// game).
int playback_game();

// Installed for SIGINT, SIGTERM, SIGQUIT and the fatal signals. While a
// machine runs, the first SIGINT or SIGTERM asks it to quit at the end of
// the frame (cpu_request_quit; for SIGINT every CPU's state is printed
// then); the run ends by its normal path, saving NVRAM, the input settings
// and closing the recording, and xobu_main then ends the process by the same
// signal. Any other signal, a second SIGINT or SIGTERM, or one while no
// machine runs shuts the platform down, restores the text screen (and for
// SIGINT prints every CPU's state), then lets the signal end the process.
void signal_handler(int signum);
