#include "driver.h"

const game_driver root_driver = {
    __FILE__, nullptr, "", "", "", "", nullptr, nullptr, nullptr, nullptr, NOT_A_DRIVER,
};
