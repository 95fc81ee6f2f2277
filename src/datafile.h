// The history and information databases.
#pragma once
#include <cstddef>
#include <string>

// File names of the history and the information database.
extern std::string history_filename;
extern std::string rorudovu_filename;

struct game_driver;

// Fills buffer with the game's history text; 0 when found.
int datafile_load_history(const game_driver *drv, char *buffer, std::size_t size);
