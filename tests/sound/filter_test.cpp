#include "sound/filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The normalised taps of a Hamming-windowed sinc, index 0 the centre,
// computed in double. The taps are first held in 15-bit fixed point and then
// normalised, so the reference takes that first step too: the filter's taps
// lie within the last step's 1 LSB of it.
std::vector<double> reference_taps(double fc, int order)
{
    const double pi = std::numbers::pi;
    int half = (order - 1) / 2;
    std::vector<double> h(half + 1);
    h[0] = 2 * fc;
    double gain = h[0];
    for (int j = 1; j <= half; j++) {
        h[j] = std::sin(2 * pi * fc * j) / (pi * j) * (0.54 - 0.46 * std::cos(2 * pi * (half + j) / (order - 1)));
        gain += 2 * h[j];
    }
    for (double &x : h)
        x = std::trunc(x * 32768) / gain;
    return h;
}

TEST(Lowpass, TapsFollowTheWindowedSincAndSumToUnity)
{
    for (double fc : {0.5 * 8000 / 44100, 0.1, 0.25, 0.5 * 44100 / 48000, 0.4})
        for (int order : {31, 51, 15}) {
            SCOPED_TRACE(testing::Message() << "cutoff " << fc << " order " << order);
            auto f = filter_lowpass_create(fc, order);
            ASSERT_TRUE(f);
            ASSERT_EQ(f->order % 2, 1u);
            ASSERT_LE(int(f->order), order);
            std::vector<double> ref = reference_taps(fc, order);
            int half = int(f->order / 2);
            long sum = f->xcoeffs[0];
            for (int k = 0; k <= (order - 1) / 2; k++) {
                double tap = k <= half ? f->xcoeffs[k] : 0;   // cut taps count as 0
                EXPECT_NEAR(tap, ref[k], 1.0) << "tap " << k;
                if (k > 0 && k <= half)
                    sum += 2 * f->xcoeffs[k];
            }
            EXPECT_NEAR(sum, 32768, order);
            EXPECT_NE(f->xcoeffs[half], 0);   // trailing zero taps are cut
        }
}

TEST(Lowpass, HalfBandHasZeroEvenTaps)
{
    auto f = filter_lowpass_create(0.25, 31);
    ASSERT_EQ(f->order, 31u);   // tap 15 is odd, so it survives
    for (unsigned k = 2; k <= f->order / 2; k += 2)
        EXPECT_EQ(f->xcoeffs[k], 0) << k;
}

TEST(Lowpass, OuterTapsThatTruncateLeaveTheCentreTap)
{
    // At the cutoff 0.5 every sinc tap is a zero of the sine.
    auto f = filter_lowpass_create(0.5, 31);
    EXPECT_EQ(f->order, 1u);
    EXPECT_NEAR(f->xcoeffs[0], 32768, 1);
    auto s = filter_state_create();
    filter_insert(f.get(), s.get(), 1000);
    EXPECT_EQ(filter_compute(f.get(), s.get()), f->xcoeffs[0] * 1000 >> 15);
}

TEST(Lowpass, AnImpulseReturnsTheTapsAndAFreshHistoryGivesZero)
{
    auto f = filter_lowpass_create(0.5 * 8000 / 44100, 31);
    auto s = filter_state_create();
    ASSERT_TRUE(s);
    EXPECT_EQ(filter_compute(f.get(), s.get()), 0);
    int half = int(f->order / 2);
    std::vector<int> out, taps;
    for (unsigned t = 0; t < 2 * f->order; t++) {
        filter_insert(f.get(), s.get(), t == 0 ? 32768 : 0);
        out.push_back(filter_compute(f.get(), s.get()));
    }
    for (int k = -half; k <= half; k++)
        taps.push_back(f->xcoeffs[std::abs(k)]);
    taps.resize(2 * f->order, 0);   // then the impulse has left the ring
    // The newest sample meets the outer tap first.
    EXPECT_EQ(out, taps);

    filter_state_reset(f.get(), s.get());
    EXPECT_EQ(filter_compute(f.get(), s.get()), 0);
}

// A history that ran with a longer filter is used by a shorter one: the
// index wraps instead of running past the ring.
TEST(Lowpass, AnIndexBeyondAShorterFilterWraps)
{
    auto longer = filter_lowpass_create(0.1, 51);
    auto shorter = filter_lowpass_create(0.5, 31);
    auto s = filter_state_create();
    for (int i = 0; i < 40; i++)
        filter_insert(longer.get(), s.get(), 100);
    filter_insert(shorter.get(), s.get(), 100);
    EXPECT_EQ(s->prev_mac, 0);
}

} // namespace
