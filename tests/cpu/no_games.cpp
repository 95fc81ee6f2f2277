// The game list of the CPU test programs: they run no game, but the library's
// user interface and databases name the list, so it must exist; it is empty.
#include "driver.h"

namespace {
const game_driver *const no_games[] = {nullptr};
}

const game_driver *const *driver_list = no_games;
