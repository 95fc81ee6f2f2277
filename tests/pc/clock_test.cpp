/*
 * Checks that the virtual clock adds its quantum after each reading, jumps on waits and never runs
 * backwards.
 */
#include "pc/clock.h"

#include <gtest/gtest.h>

TEST(VirtualClock, ReadsStepByTheQuantumAndWaitsJump)
{
    clock_use_virtual(true, 10, 1000);
    EXPECT_TRUE(clock_is_virtual());
    EXPECT_EQ(uclock(), 1000);
    EXPECT_EQ(uclock(), 1010);
    clock_virtual_advance(UCLOCKS_PER_SEC);
    // The second reading left the clock at 1020, and the advance adds one second to that.
    EXPECT_EQ(uclock(), 1020 + UCLOCKS_PER_SEC);
    clock_wait_until(5 * UCLOCKS_PER_SEC);
    EXPECT_EQ(uclock(), 5 * UCLOCKS_PER_SEC);
    EXPECT_EQ(dos_clock(), 5 * DOS_CLOCKS_PER_SEC);
    clock_wait_until(0); // a time already past does not move the clock back
    EXPECT_EQ(uclock(), 5 * UCLOCKS_PER_SEC + 10);
    clock_use_virtual(false);
    EXPECT_FALSE(clock_is_virtual());
    uclock_t a = uclock();
    EXPECT_GE(uclock(), a);
}
