// The game list of the programs that run no game (the CPU test programs and
// the benchmarks): the library's user interface and databases name the list,
// so it must exist; it is empty.
#include "driver.h"

namespace {
const game_driver *const no_games[] = {nullptr};
}

const game_driver *const *driver_list = no_games;
