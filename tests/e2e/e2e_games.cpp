// The game list of the end-to-end program: the fixture games, and "fixslow",
// fixpar on a board whose end of frame takes a millisecond, so that a run
// lasts long enough to be interrupted from outside.
#include "fixtures/fixture_games.h"

#include <chrono>
#include <thread>

static void slow_eof()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

static machine_driver make_slow_machine()
{
    machine_driver drv = fixture_machine;
    drv.video_eof = slow_eof;
    return drv;
}
static const machine_driver slow_machine = make_slow_machine();

static const game_driver driver_fixslow = {
    "e2e_games.cpp", &root_driver, "fixslow", "Slow Board Test", "1992", "Xobu Test",
    &slow_machine, driver_fixpar.input_ports, nullptr, driver_fixpar.rom, ROT0,
};

static const game_driver *const e2e_drivers[] = {&driver_fixpar, &driver_fixclone, &driver_fixslow, nullptr};
const game_driver *const *driver_list = e2e_drivers;
