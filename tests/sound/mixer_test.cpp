/*
 * Runs the mixer inside a simulated sound machine and compares its output, mostly sample for
 * sample, with values worked out by hand or in double. A typical test starts the machine,
 * allocates channels, plays a sample or creates a stream, runs some frames and then reads the
 * collected output. The machine has to be started before channels are allocated, while a saved
 * configuration is read before either step. Tests that depend on the resampler choose it through
 * the global resamplefilter option, and the stream callbacks keep their positions in globals that
 * each test resets. The configuration tests exchange a 32-byte block with the mixer through
 * temporary files.
 */
#include "sound/mixer.h"

#include "osd_options.h"
#include "osd_file.h"
#include "fixtures/fixture_files.h"
#include "fixtures/sound_machine.h"
#include "sound/streams.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// A constant 16-bit sample, long enough for the frames a test runs.
std::vector<std::int16_t> constant(int n, std::int16_t v) { return std::vector<std::int16_t>(n, v); }

TEST(Mixer, LevelVolumeAndGainScaleEverySample)
{
    // The level word packs the level in its low byte, the pan from bit 8 and the gain from bit 10.
    // The scale is level * volume * 256 / 10000, doubled once per gain step, and is applied with a
    // shift by 8. In the last row 25 * 100 * 256 / 10000 = 64, and gain 3 makes it 512, so the
    // output is 20,000.
    struct row {
        int level_word, volume;
        int default_level;   // as the mixer keeps it
        int out;             // for an input of 10,000
    } rows[] = {
        {100, 100, 100, 10000},                  // unity
        {200, 100, 19, 10000 * 48 >> 8},         // 200 * 25 / 255 = 19: volume 48
        {0, 100, 0, 0},                          // silent
        {50, 50, 50, 10000 * 64 >> 8},           // 50 * 50 * 256 / 10000 = 64
        {100 | 1 << 10, 100, 100, 20000},        // gain 1 doubles
        {25 | 3 << 10, 100, 25, 10000 * 512 >> 8},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.level_word);
        sound_machine m;
        ASSERT_EQ(m.start(), 0);
        int ch = mixer_allocate_channel(r.level_word);
        EXPECT_EQ(mixer_get_default_mixing_level(ch), r.default_level);
        mixer_set_volume(ch, r.volume);
        // The play calls take a length in bytes, so 4000 samples are passed as 8000. Two frames
        // consume 1470 of them, which keeps the sample from ending before the last one checked.
        auto data = constant(4000, 10000);
        mixer_play_sample_16(ch, data.data(), 8000, 44100, 0);
        m.run_frames(2);
        EXPECT_EQ(m.output[0], r.out);
        EXPECT_EQ(m.output[1469], r.out);
    }
}

TEST(Mixer, SumsPastSixteenBitsAreClipped)
{
    // Stereo output is interleaved: even indices are left and odd ones right, so 2 * 734 is the
    // last left sample of a 735-sample frame. Two channels are panned to each side because one
    // alone, at 30,000, would still fit in 16 bits.
    sound_machine m(60.0f, 44100, true);
    ASSERT_EQ(m.start(), 0);
    auto high = constant(2000, 30000), low = constant(2000, -30000);
    int a = mixer_allocate_channel(100 | MIXER_PAN_LEFT << 8), b = mixer_allocate_channel(100 | MIXER_PAN_LEFT << 8);
    int c = mixer_allocate_channel(100 | MIXER_PAN_RIGHT << 8), d = mixer_allocate_channel(100 | MIXER_PAN_RIGHT << 8);
    mixer_play_sample_16(a, high.data(), 4000, 44100, 0);
    mixer_play_sample_16(b, high.data(), 4000, 44100, 0);
    mixer_play_sample_16(c, low.data(), 4000, 44100, 0);
    mixer_play_sample_16(d, low.data(), 4000, 44100, 0);
    m.run_frames(1);
    // Left: 60,000 -> 32,767; right: -60,000 -> -32,768.
    EXPECT_EQ(m.output[0], 32767);
    EXPECT_EQ(m.output[1], -32768);
    EXPECT_EQ(m.output[2 * 734], 32767);
}

TEST(Mixer, ALoopingSamplePlaysWithoutAGapAcrossFrames)
{
    sound_machine m(59.637f);
    ASSERT_EQ(m.start(), 0);
    // The 100 values are all different, so a sample dropped or repeated at the loop seam or at a
    // frame's end shifts everything after it and fails the comparison.
    std::int8_t data[100];
    for (int i = 0; i < 100; i++)
        data[i] = std::int8_t(i - 50);
    int ch = mixer_allocate_channel(100);
    mixer_play_sample(ch, data, 100, 44100, 1);
    m.run_frames(5);
    // 44100 / 59.637 is about 739.47 samples a frame. The running total is floored, 739, 1478,
    // 2218, 2957, 3697, and the counts are its differences. None is a multiple of 100, so each
    // frame ends inside the loop.
    EXPECT_EQ(m.counts, (std::vector<int>{739, 739, 740, 739, 740}));   // at 59.637 fps
    for (std::size_t i = 0; i < m.output.size(); i++)
        ASSERT_EQ(m.output[i], data[i % 100] * 256) << i;
    EXPECT_EQ(mixer_is_sample_playing(ch), 1);
}

TEST(Mixer, AOneShotSampleEndsAndFallsSilent)
{
    sound_machine m;
    ASSERT_EQ(m.start(), 0);
    auto data = constant(1000, 1234);
    int ch = mixer_allocate_channel(100);
    // At the output rate the 1000 samples end 265 samples into the second frame, so the change to
    // silence has to happen in the middle of a frame.
    mixer_play_sample_16(ch, data.data(), 2000, 44100, 0);
    m.run_frames(2);
    EXPECT_EQ(m.output[999], 1234);
    EXPECT_EQ(m.output[1000], 0);
    EXPECT_EQ(mixer_is_sample_playing(ch), 0);
}

// A negative rate would step the plain resampler backwards from the start of
// the data: the sample is refused, logged, and the channel falls silent.
TEST(Mixer, ANegativeSampleFrequencyStopsTheChannel)
{
    options.resamplefilter = 0;
    std::vector<std::int8_t> bytes(4000, 40);
    auto words = constant(2000, 10000);
    struct row {
        bool is_16bit;
        int frequency;   // of the play call
        int change_to;   // a later frequency after one frame, or 0
        int first;       // the first output sample
    } rows[] = {
        {false, -44100, 0, 0},
        {true, -1, 0, 0},
        {true, 44100, -22050, 10000},
        {false, 44100, -44100, 40 * 256},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.is_16bit << " " << r.frequency << " " << r.change_to);
        TempDir dir;
        // A new capture for each row lets the exact comparison below prove that the line is logged
        // once, not again for every frame that follows.
        LogCapture log(dir);
        sound_machine m;
        ASSERT_EQ(m.start(), 0);
        int ch = mixer_allocate_channel(100);
        if (r.is_16bit)
            mixer_play_sample_16(ch, words.data(), 4000, r.frequency, 1);
        else
            mixer_play_sample(ch, bytes.data(), 4000, r.frequency, 1);
        // Rows refused at the play call must be silent from the first sample. Rows with a later
        // change play one frame first, and the next frame is skipped too: of 2205 samples, the
        // check covers the last 735.
        const int frames_heard = r.change_to ? 1 : 0;
        if (r.change_to) {
            m.run_frames(1);
            mixer_set_sample_frequency(ch, r.change_to);
        }
        EXPECT_EQ(mixer_is_sample_playing(ch), 0);
        m.run_frames(2);
        ASSERT_GE(m.output.size(), std::size_t(735 * (2 + frames_heard)));
        EXPECT_EQ(m.output[0], r.first);
        // Silent from the frame after the call on (the call lands at the end
        // of the frame the run stopped in).
        const auto silent_from = m.output.begin() + 735 * 2 * frames_heard;
        EXPECT_EQ(*std::max_element(silent_from, m.output.end()), 0);
        EXPECT_EQ(*std::min_element(silent_from, m.output.end()), 0);
        EXPECT_EQ(log.text(), "mixer: channel 0: a negative sample frequency, the sample is not played\n");
    }
}

// 440 Hz through a stream at the output rate, at a frame rate whose counts
// alternate: every sample arrives, none lost at a frame's end.
int sine_index;
// The index lives outside the callback, so the wave continues in phase however the mixer divides
// its requests.
void sine(int, std::int16_t *buffer, int length)
{
    for (int i = 0; i < length; i++, sine_index++)
        buffer[i] = std::int16_t(std::lround(20000 * std::sin(2 * std::numbers::pi * 440 * sine_index / 44100)));
}

TEST(Mixer, AStreamAtTheOutputRateComesOutSampleForSample)
{
    // Output sample i is compared with source sample i, so the source has to start from 0.
    sine_index = 0;
    sound_machine m(59.637f);
    ASSERT_EQ(m.start(), 0);
    stream_create("sine", 100, 44100, 0, sine);
    m.run_frames(120);
    // 120 frames at about 739.47 samples give some 88,737. The lower bound keeps the loop below
    // from passing on missing output.
    ASSERT_GT(m.output.size(), 88000u);
    for (std::size_t i = 0; i < m.output.size(); i++)
        ASSERT_EQ(m.output[i], std::lround(20000 * std::sin(2 * std::numbers::pi * 440 * double(i) / 44100)))
            << "sample " << i;
}

// The plain resampler against positions computed in double: output sample k
// is source sample floor(k * step / 65536), across every frame boundary.
int counter_index;
void counter(int, std::int16_t *buffer, int length)
{
    // Wrapping at 30,000 keeps the values within 16 bits. The 48,000 Hz run needs it, as it reads
    // about 48,300 source samples.
    for (int i = 0; i < length; i++)
        buffer[i] = std::int16_t(counter_index++ % 30000);
}

TEST(Mixer, PlainResamplingFollowsTheStepAcrossFrames)
{
    options.resamplefilter = 0;
    for (int from : {8000, 48000, 22050}) {
        SCOPED_TRACE(from);
        counter_index = 0;
        sound_machine m(59.637f);
        ASSERT_EQ(m.start(), 0);
        stream_create("counter", 100, from, 0, counter);
        m.run_frames(60);
        // The step is 16.16 fixed point with its fraction cut, and the reference must cut it too
        // or it would drift away. For 8000 Hz it is 11888: outputs 0 to 5 read source 0, and
        // output 6, at 71328 / 65536, reads source 1.
        const double step = std::trunc(from * 65536.0 / 44100);
        int bad = 0;
        for (std::size_t k = 0; k < m.output.size(); k++) {
            long source = long(std::floor(double(k) * step / 65536));
            // The increment is reached on a mismatch alone, so bad counts all of them while just
            // the first five are printed.
            if (m.output[k] != source % 30000 && bad++ < 5)
                ADD_FAILURE() << "output " << k << " is " << m.output[k] << ", source " << source;
        }
        EXPECT_EQ(bad, 0);
    }
}

// The filtered resampler passes a constant at unity gain, up and down, and
// survives a rate change that shortens the filter (under the sanitizers).
TEST(Mixer, FilteredResamplingHasUnityDcGain)
{
    options.resamplefilter = 1;
    for (int from : {8000, 48000}) {
        SCOPED_TRACE(from);
        sound_machine m(60.0f, 44100, true);
        ASSERT_EQ(m.start(), 0);
        // One second of a constant is looped, so neither the seam nor the source position can
        // affect the expected value.
        auto data = constant(from, 10000);
        int ch = mixer_allocate_channel(100);
        mixer_play_sample_16(ch, data.data(), 2 * from, from, 1);
        m.run_frames(10);
        // The first 100 stereo pairs are skipped: the filter's history starts out as zeros, and
        // the output settles once real samples have filled it.
        for (std::size_t i = 2 * 100; i < m.output.size(); i++)
            ASSERT_NEAR(m.output[i], 10000, 100) << i;
    }
    options.resamplefilter = 0;
}

TEST(Mixer, ARateChangeThatShortensTheFilterStaysInItsHistory)
{
    options.resamplefilter = 1;
    sound_machine m(60.0f, 44100, true);
    ASSERT_EQ(m.start(), 0);
    auto data = constant(22050, 10000);
    int ch = mixer_allocate_channel(100);
    mixer_play_sample_16(ch, data.data(), 2 * 22050, 11025, 1);   // cutoff 0.125: 31 taps
    m.run_frames(3);
    // The channel's history index was moving through a ring of 31 and may now lie beyond the new
    // filter's length, so it has to wrap.
    mixer_set_sample_frequency(ch, 44000);   // cutoff near 0.5: a single tap
    m.run_frames(3);
    // Looks at the last frame alone, well after the change, when the history has refilled.
    for (std::size_t i = m.output.size() - 2 * 735; i < m.output.size(); i++)
        ASSERT_NEAR(m.output[i], 10000, 100) << i;
    options.resamplefilter = 0;
}

// The levels block of a configuration file.
FakeFileHandle *memory_file(const std::vector<unsigned char> &bytes)
{
    // The caller owns the result and must close the inner file before deleting the handle.
    auto *file = new FakeFileHandle{};
    file->file = std::tmpfile();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file->file);
    // Without this the reader would start at the end of the data just written.
    std::rewind(file->file);
    return file;
}

std::vector<unsigned char> contents(FakeFileHandle *file)
{
    std::rewind(file->file);
    std::vector<unsigned char> bytes;
    // c is an int so that a byte of 255, which the mixer writes for unallocated channels, is not
    // taken for EOF.
    for (int c; (c = std::fgetc(file->file)) != EOF;)
        bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

TEST(MixerConfig, SavedLevelsApplyWhileTheDefaultsMatch)
{
    // Bytes 0 to 15 hold the default levels of the 16 channels and bytes 16 to 31 their saved
    // levels. A saved level applies when the stored default equals the one the channel is
    // allocated with.
    std::vector<unsigned char> block(32, 0);
    block[0] = 35, block[1] = 35, block[2] = 30;          // defaults
    block[16] = 80, block[17] = 10, block[18] = 60;       // levels
    FakeFileHandle *file = memory_file(block);
    mixer_read_config(file);
    std::fclose(file->file);
    // The file is gone before any channel exists, so the levels applied at allocation come from
    // what the mixer kept in memory.
    delete file;

    sound_machine m;
    ASSERT_EQ(m.start(), 0);
    mixer_allocate_channel(35 | MIXER_PAN_LEFT << 8);
    mixer_allocate_channel(35 | MIXER_PAN_RIGHT << 8);
    EXPECT_EQ(mixer_get_mixing_level(0), 80);
    EXPECT_EQ(mixer_get_mixing_level(1), 10);
    mixer_set_mixing_level(1, 44);

    FakeFileHandle *out = memory_file({});
    mixer_write_config(out);
    std::vector<unsigned char> written = contents(out);
    std::fclose(out->file);
    delete out;
    ASSERT_EQ(written.size(), 32u);
    EXPECT_EQ(written[0], 35);
    EXPECT_EQ(written[1], 35);
    EXPECT_EQ(written[16], 80);
    EXPECT_EQ(written[17], 44);
    EXPECT_EQ(written[2], 255);   // never allocated
}

TEST(MixerConfig, AChangedDefaultResetsEveryLevelForTheGame)
{
    std::vector<unsigned char> block(32, 0);
    // Channel 1 is the one mismatch, 50 against 40. It also takes back the 80 already given to
    // channel 0 and keeps channel 2 from getting its 60.
    block[0] = 35, block[1] = 50, block[2] = 30;
    block[16] = 80, block[17] = 10, block[18] = 60;
    FakeFileHandle *file = memory_file(block);
    mixer_read_config(file);
    std::fclose(file->file);
    delete file;

    sound_machine m;
    ASSERT_EQ(m.start(), 0);
    mixer_allocate_channel(35);
    EXPECT_EQ(mixer_get_mixing_level(0), 80);
    mixer_allocate_channel(40);   // the file says 50: written for another build
    mixer_allocate_channel(30);   // matches, but the file no longer counts
    EXPECT_EQ(mixer_get_mixing_level(0), 35);
    EXPECT_EQ(mixer_get_mixing_level(1), 40);
    EXPECT_EQ(mixer_get_mixing_level(2), 30);
}

TEST(MixerConfig, AShortFileReadsAsUnset)
{
    // Three bytes cover the defaults of channels 0 to 2 and no levels. Default 21 still matches,
    // so channel 1 takes its level from the absent byte 17, which reads as 255.
    FakeFileHandle *file = memory_file({20, 21, 22});
    mixer_read_config(file);
    std::fclose(file->file);
    delete file;
    sound_machine m;
    ASSERT_EQ(m.start(), 0);
    mixer_allocate_channel(20);
    mixer_allocate_channel(21);
    EXPECT_EQ(mixer_get_mixing_level(1), 255);   // the saved level was missing
}

TEST(MixerDeathTest, MoreThanSixteenChannelsEndTheProgram)
{
    // The statement runs in a child process, so the mixer's exit does not end the test program.
    // The pattern is matched against the child's stderr.
    EXPECT_EXIT(
        {
            sound_machine m;
            m.start();
            for (int i = 0; i < 16; i++)
                mixer_allocate_channel(50);
            mixer_allocate_channel(50);
        },
        testing::ExitedWithCode(1), "Too many mixer channels \\(requested 17, available 16\\)");
}

} // namespace
