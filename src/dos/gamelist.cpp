// The product's list of games. No board of this build has its game records,
// memory maps and video hardware described, so the list is empty.
#include "driver.h"

static const game_driver *const product_drivers[] = {
    nullptr
};

const game_driver *const *driver_list = product_drivers;
