#include "sound/streams.h"

#include "fixtures/scripted_cpu.h"
#include "fixtures/sound_machine.h"
#include "sound/mixer.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A counter: sample i of a stream holds i (modulo 30,000, so that it fits
// in 16 bits); every call's length is kept.
int generated;
std::vector<int> calls;
void counter(int, std::int16_t *buffer, int length)
{
    calls.push_back(length);
    for (int i = 0; i < length; i++)
        buffer[i] = std::int16_t(generated++ % 30000);
}

// Joined: channel 0 the counter, channel 1 its negation.
void counter_pair(int, std::int16_t **buffers, int length)
{
    calls.push_back(length);
    for (int i = 0; i < length; i++) {
        buffers[0][i] = std::int16_t(generated % 30000);
        buffers[1][i] = std::int16_t(-(generated++ % 30000));
    }
}

std::vector<std::int16_t> counter_sequence(int n, int sign = 1)
{
    std::vector<std::int16_t> v;
    for (int i = 0; i < n; i++)
        v.push_back(std::int16_t(sign * (i % 30000)));
    return v;
}

int sum(const std::vector<int> &v)
{
    int s = 0;
    for (int x : v)
        s += x;
    return s;
}

class Streams : public ::testing::Test {
protected:
    void SetUp() override
    {
        generated = 0;
        calls.clear();
    }
    // Catch-ups of channel at random points of each of the frames.
    void catch_ups(int channel, int frames, int per_frame)
    {
        std::mt19937 rng(21);
        for (int f = 0; f < frames; f++)
            for (int k = 0; k < per_frame; k++) {
                long long cycle = f * 66667LL + std::uniform_int_distribution<int>(0, 66660)(rng);
                scripted_cpu::at(0, cycle, [channel] { stream_update(channel, 0); });
            }
    }
};

TEST_F(Streams, CatchUpsAndFillsMakeOneUninterruptedGeneration)
{
    sound_machine m(59.637f);
    ASSERT_EQ(m.start(), 0);
    int ch = stream_create("counter", 100, 44100, 0, counter);
    ASSERT_EQ(ch, 0);
    EXPECT_STREQ(mixer_get_name(ch), "counter");
    catch_ups(ch, 30, 7);
    m.run_frames(30);
    // The stream runs one sample ahead of the output (the resampler's one
    // more): the output is the counter itself.
    int total = sum(m.counts);
    EXPECT_EQ(generated, total + 1);
    EXPECT_EQ(m.output, counter_sequence(total));
    EXPECT_GT(calls.size(), 30u * 4);   // catch-ups did happen
}

TEST_F(Streams, EachFrameGeneratesItsNeedAndNoMore)
{
    sound_machine m;
    ASSERT_EQ(m.start(), 0);
    int ch = stream_create(nullptr, 100, 22050, 0, counter);
    EXPECT_STREQ(mixer_get_name(ch), "<channel #0>");
    std::vector<int> per_frame;
    for (int f = 0; f < 5; f++) {
        catch_ups(ch, 0, 0);
        scripted_cpu::at(0, f * 66667LL + 30000, [ch] {
            int before = generated;
            stream_update(ch, 0);
            int first = generated - before;
            stream_update(ch, 0);   // no time passed: nothing more
            EXPECT_EQ(generated - before, first);
        });
        int before = generated;
        m.run_frames(1);
        per_frame.push_back(generated - before);
    }
    // 735 output samples a frame need 367 or 368 source samples, one more
    // in the first frame.
    EXPECT_EQ(sum(per_frame), (5 * 735) / 2 + 1);
    for (int n : per_frame)
        EXPECT_TRUE(n >= 367 && n <= 369) << n;
}

TEST_F(Streams, JoinedChannelsAdvanceTogether)
{
    sound_machine m(60.0f, 44100, true);
    ASSERT_EQ(m.start(), 0);
    const char *names[] = {"up", "down"};
    const int levels[] = {100 | MIXER_PAN_LEFT << 8, 100 | MIXER_PAN_RIGHT << 8};
    int ch = stream_create_multi(2, names, levels, 44100, 0, counter_pair);
    ASSERT_EQ(ch, 0);
    EXPECT_STREQ(mixer_get_name(0), "up (Lt)");
    EXPECT_STREQ(mixer_get_name(1), "down (Rt)");
    catch_ups(ch, 10, 5);
    m.run_frames(10);
    int total = sum(m.counts);
    std::vector<std::int16_t> left, right;
    for (int i = 0; i < total; i++) {
        left.push_back(m.output[2 * i]);
        right.push_back(m.output[2 * i + 1]);
    }
    EXPECT_EQ(left, counter_sequence(total));
    EXPECT_EQ(right, counter_sequence(total, -1));
}

TEST_F(Streams, WithoutSoundNothingIsGenerated)
{
    sound_machine m(60.0f, 0);
    ASSERT_EQ(m.start(), 0);
    int ch = stream_create("counter", 100, 44100, 0, counter);
    catch_ups(ch, 3, 4);
    m.run_frames(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m.counts, (std::vector<int>{0, 0, 0}));
}

// A stream far faster than the output never writes past its slot.
TEST_F(Streams, AFastStreamStopsAtItsSlot)
{
    sound_machine m(60.0f, 44100);
    ASSERT_EQ(m.start(), 0);
    stream_create("fast", 100, 4000000, 0, counter);
    m.run_frames(2);
    for (int n : calls)
        EXPECT_LE(n, STREAM_BUFFER_SAMPLES);
}

// The RC filter runs over the whole frame, catch-ups included: a step from
// 0 to 10,000 rises smoothly across the catch-up boundary.
int level_after;
void step_source(int, std::int16_t *buffer, int length)
{
    for (int i = 0; i < length; i++)
        buffer[i] = std::int16_t(generated++ < level_after ? 0 : 10000);
}

TEST_F(Streams, TheRcFilterCoversCatchUps)
{
    sound_machine m;
    ASSERT_EQ(m.start(), 0);
    level_after = 1336;   // late in the second frame, whose first part came by a catch-up
    int ch = stream_create("rc", 100, 44100, 0, step_source);
    stream_set_rc_filter(ch, 1000, 1000, 1000, 100000);   // R 666.7 ohm, C 0.1 uF: about 1.5 samples
    scripted_cpu::at(0, 66667LL + 30000, [ch] { stream_update(ch, 0); });
    m.run_frames(3);
    // Every sample moves towards the input by the same factor.
    const double k = std::exp(-1 / (1000.0 * 2000 / 3000 * double(float(100000 * 1e-12))) / 44100);
    double y = 0;
    int bad = 0;
    for (int i = 0; i < int(m.output.size()); i++) {
        double x = i < level_after ? 0 : 10000;
        y = x + (y - x) * k;
        if (std::abs(m.output[i] - y) > 3)
            bad++;
    }
    EXPECT_EQ(bad, 0);
}

} // namespace
