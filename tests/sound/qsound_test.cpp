// The QSound chip: its start and stream, the register table through the
// ports, playback with pitch, end, loop and pan, saturation of the channel
// sums, and ROM reads beyond the sound ROM.
#include "sound/mixer.h"
#include "sound/qsound.h"
#include "sound/streams.h"
#include "sound_machine.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using sound_test::SoundMachine;

struct stereo {
    std::vector<std::int16_t> left, right;
};

stereo render(int n)
{
    stereo s{std::vector<std::int16_t>(n, 0x5555), std::vector<std::int16_t>(n, 0x5555)};
    std::int16_t *b[2] = {s.left.data(), s.right.data()};
    QSound_update(0, b, n);
    return s;
}

// Writes a register through the three ports, as the sound CPU does.
void qw(int reg, int data)
{
    QSound_data_high_w(0, data8_t(data >> 8));
    QSound_data_low_w(0, data8_t(data));
    QSound_command_w(0, data8_t(reg));
}

class QSound : public SoundMachine {
protected:
    qsound_interface intf_{4000000, REGION_SOUND1, {100, 100}};
    void start_qsound(int rate, int clock = 4000000)
    {
        intf_.clock = clock;
        ASSERT_EQ(start(rate, SOUND_QSOUND, &intf_), 0);
    }
    // Channel ch from address in bank 1 at a pitch word, to end with loop,
    // at volume vol and pan.
    static void play(int ch, int address, int pitch, int end, int loop, int vol, int pan)
    {
        qw(((ch - 1) & 15) * 8, 1);
        qw(ch * 8 + 1, address);
        qw(ch * 8 + 2, pitch);
        qw(ch * 8 + 4, loop);
        qw(ch * 8 + 5, end);
        qw(0x80 + ch, pan);
        qw(ch * 8 + 6, vol);
    }
};

TEST_F(QSound, StartsAJoinedStereoStream)
{
    start_qsound(44100);
    EXPECT_STREQ(mixer_get_name(0), "QSound L (Lt)");
    EXPECT_STREQ(mixer_get_name(1), "QSound R (Rt)");
    EXPECT_EQ(mixer_get_default_mixing_level(0), 100);
    EXPECT_EQ(mixer_get_default_mixing_level(1), 100);
    EXPECT_EQ(stream_get_sample_rate(0), 44100);
    EXPECT_EQ(qsound_frq_ratio, float(4000000.0 / 166 / 44100 * 16));
    EXPECT_EQ(sound_chip_clock(&drv_.sound[0]), 4000000);
    EXPECT_EQ(QSound_status_r(0), 0x80);

    // With sound off nothing is made and nothing is generated.
    start_qsound(0);
    EXPECT_EQ(mixer_get_name(0), nullptr);
    stereo s = render(4);
    EXPECT_EQ(s.left, std::vector<std::int16_t>(4, 0x5555));
}

TEST_F(QSound, RegisterTable)
{
    start_qsound(44100);
    using field = std::int32_t qsound_channel::*;
    struct { int reg, data, channel; field f; int expected; } cases[] = {
        {0x08, 0x01ff, 2, &qsound_channel::bank, 0x7f << 16},   // the next channel's bank
        {0x78, 0x0005, 0, &qsound_channel::bank, 5 << 16},      // channel 15's: channel 0's
        {0x09, 0x1234, 1, &qsound_channel::address, 0x1234},
        {0x0a, 0x1000, 1, &qsound_channel::pitch, int(float(0x1000) * qsound_frq_ratio)},
        {0x0b, 0x0055, 1, &qsound_channel::reg3, 0x55},
        {0x0c, 0x0010, 1, &qsound_channel::loop, 0x10},
        {0x0d, 0x0fff, 1, &qsound_channel::end, 0xfff},
        {0x0e, 0x3000, 1, &qsound_channel::vol, 0x3000},
        {0x0e, 0x3000, 1, &qsound_channel::key, 1},
        {0x81, 0x0010, 1, &qsound_channel::lvol, 256},
        {0x81, 0x0010, 1, &qsound_channel::rvol, 0},
        {0x81, 0x0030, 1, &qsound_channel::lvol, 0},
        {0x81, 0x0030, 1, &qsound_channel::rvol, 256},
        {0x81, 0x0020, 1, &qsound_channel::lvol, 181},
        {0x81, 0x0020, 1, &qsound_channel::rvol, 181},
        {0x81, 0x0020, 1, &qsound_channel::pan, 0x20},
        {0x81, 0x000f, 1, &qsound_channel::rvol, 256},          // -1 & 0x3f, above 32
        {0x81, 0x0050, 1, &qsound_channel::lvol, 256},          // 0x40 & 0x3f = 0
        {0xbd, 0x0077, 3, &qsound_channel::reg9, 0x77},
        {0x0e, 0x0000, 1, &qsound_channel::key, 0},             // volume 0 keys off
        {0x0e, 0x0100, 1, &qsound_channel::key, 1},
        {0x0a, 0x0000, 1, &qsound_channel::key, 0},             // pitch 0 keys off
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "reg " << c.reg << " data " << c.data);
        qw(c.reg, c.data);
        EXPECT_EQ(qsound_channels[c.channel].*c.f, c.expected);
    }
    // Field 7 and the registers outside the table change nothing.
    qsound_channel before[QSOUND_CHANNELS];
    std::memcpy(before, qsound_channels, sizeof before);
    for (int reg : {0x0f, 0x7f, 0x90, 0xb9, 0xca, 0xff})
        qw(reg, 0xffff);
    EXPECT_EQ(std::memcmp(before, qsound_channels, sizeof before), 0);
}

// With a 16.16 pitch of exactly one, a channel plays 0, then one ROM byte
// per sample from address + 1; without a loop it stops at its end and stays
// silent until keyed again; with one it wraps to (end - loop) & 0xFFFF.
TEST_F(QSound, PlaysLoopsAndStops)
{
    for (int i = 0; i < 0x10000; i++)
        rom_[0x10000 + i] = data8_t(i * 7);
    auto byte = [&](int address) { return std::int16_t(std::int8_t(rom_[0x10000 + address])); };
    start_qsound(8000, 166000);   // ratio 2: word 0x8000 is a step of 0x10000
    ASSERT_EQ(qsound_frq_ratio, 2.0f);

    play(0, 0x100, 0x8000, 0x200, 0, 0x40, 0x10);   // level 64: a byte as it is, left only
    stereo s = render(0x120);
    EXPECT_EQ(s.left[0], 0);
    for (int i = 1; i < 0x100; i++)
        ASSERT_EQ(s.left[i], byte(0x100 + i)) << i;
    for (int i = 0x100; i < 0x120; i++)
        ASSERT_EQ(s.left[i], 0) << i;
    EXPECT_EQ(s.right, std::vector<std::int16_t>(0x120, 0));
    EXPECT_EQ(qsound_channels[0].key, 0);
    EXPECT_EQ(render(8).left, std::vector<std::int16_t>(8, 0));

    play(0, 0x1f0, 0x8000, 0x200, 0x80, 0x40, 0x30);   // right only, looping
    s = render(0x20);
    std::vector<std::int16_t> expected = {0};
    for (int a = 0x1f1; a < 0x200; a++)
        expected.push_back(byte(a));
    for (int a = 0x180; expected.size() < 0x20; a++)
        expected.push_back(byte(a));
    EXPECT_EQ(s.right, expected);
    EXPECT_EQ(s.left, std::vector<std::int16_t>(0x20, 0));
}

// Two full-volume channels of the loudest bytes saturate the sums.
TEST_F(QSound, SumsSaturate)
{
    rom_[0x10001] = 0x7f;
    rom_[0x10002] = 0x80;
    start_qsound(8000, 166000);
    play(0, 0, 0x8000, 0x10, 1, 0xffff, 0x20);
    play(1, 0, 0x8000, 0x10, 1, 0xffff, 0x20);
    stereo s = render(3);
    EXPECT_EQ(s.left, (std::vector<std::int16_t>{0, 32767, -32768}));
    EXPECT_EQ(s.right, (std::vector<std::int16_t>{0, 32767, -32768}));
}

// A bank past the ROM reads 0; a bank that straddles its end reads what
// lies inside and 0 beyond.
TEST_F(QSound, ReadsBeyondTheRomAreZero)
{
    set_rom(0x18000);
    rom_[0x17fff] = 5;
    start_qsound(8000, 166000);
    play(0, 0x7ffe, 0x8000, 0x8010, 1, 0x40, 0x10);
    EXPECT_EQ(render(5).left, (std::vector<std::int16_t>{0, 5, 0, 0, 0}));

    qw(0x78, 0x7f);   // channel 0's bank far past the ROM
    qw(0x01, 0x0000);
    EXPECT_EQ(render(5).left, std::vector<std::int16_t>(5, 0));
}

// Random ROMs and random register writes through the ports: every read
// stays inside the ROM (the sanitizers watch).
TEST_F(QSound, RandomRomsAndRegistersStayInBounds)
{
    unsigned seed = 11;
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 20; round++) {
        std::size_t length = 1 + rnd(0x30000);
        set_rom(length);
        for (std::size_t i = 0; i < length; i += 1 + rnd(64))
            rom_[i] = data8_t(rnd(256));
        start_qsound(int(8000 + rnd(40000)));
        for (int step = 0; step < 300; step++) {
            if (rnd(8) == 0)
                render(int(rnd(3000)));
            else
                qw(int(rnd(0xd0)), int(rnd(0x10000)));
        }
        render(1000);
    }
}

// A key-on written halfway through a frame applies to the whole frame: the
// chip does not bring its stream up to the write.
TEST_F(QSound, ACommandAppliesToTheWholeFrame)
{
    for (int i = 0; i < 0x10000; i++)
        rom_[0x10000 + i] = data8_t(0x40 | (i & 1));
    start_qsound(44100);
    sound_update();
    scripted_cpu::run_until(timer_get_time() + 1.0 / 120);
    play(0, 0, 0x2000, 0xfff0, 0x100, 0x4000, 0x20);   // just over a byte per sample
    sound_update();
    ASSERT_EQ(sound_test::frames.size(), 2u);
    const std::vector<std::int16_t> &out = sound_test::frames[1];
    // The mixer's first sample is the last frame's; then the key-on sample.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    for (std::size_t i = 2; i < out.size(); i++)
        ASSERT_NE(out[i], 0) << i;
}

} // namespace
