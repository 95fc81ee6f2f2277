/*
 * Checks the ticker and the DOS clock against real time, using short sleeps.
 */
#include "osd_time.h"
#include "pc/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Ticker, FallsBackToTheFineClockRate)
{
    init_ticker();
    EXPECT_EQ(ticks_per_sec, 1193180u);
}

TEST(Ticker, RateMatchesWallTimeAndNeverGoesBack)
{
    init_ticker();
    auto t0 = std::chrono::steady_clock::now();
    TICKER a = read_ticker();
    TICKER prev = a;
    for (int i = 0; i < 100000; i++) {
        TICKER now = read_ticker();
        // Equal readings are fine, as two reads can fall within one tick.
        ASSERT_GE(now, prev);
        prev = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    TICKER b = read_ticker();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double ticked = double(b - a) / double(ticks_per_sec);
    // Both clocks read the same monotonic source; allow for the two reads' gap.
    EXPECT_NEAR(ticked, wall, 0.02);
}

TEST(DosClock, CountsWallTimeAt91PerSecond)
{
    long a = dos_clock();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    long b = dos_clock();
    // Whole units make the difference 22 or 23 for an exact sleep, and the upper bound leaves room
    // for one that runs up to about 35 ms late.
    EXPECT_GE(b - a, 21);   // 0.25 s is 22.75 units
    EXPECT_LE(b - a, 26);
}
