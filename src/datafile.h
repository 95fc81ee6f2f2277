// The history and information databases.
#pragma once
#include <cstddef>

struct game_driver;

// Fills buffer with the game's history text; 0 when found.
int datafile_load_history(const game_driver *drv, char *buffer, std::size_t size);
