#include "cpu/z80/z80.h"
#include "z80_flat.h"

#include <gtest/gtest.h>

TEST(Z80Row, Placeholder) { EXPECT_EQ(z80_interface.cpu_num, 1); }
