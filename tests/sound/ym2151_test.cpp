// The FM chip as a sound chip of a running machine: started by the sound
// system from an interface record, its streams, levels and rates, the port
// handlers' gates, the timers carried on the scheduler, and a register write
// taking effect at its own point of the frame.
#include "dos/sound.h"
#include "fixtures/scripted_cpu.h"
#include "sndintrf.h"
#include "sound/mixer.h"
#include "sound/opm.h"
#include "sound/streams.h"
#include "sound/ym2151.h"
#include "timer.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scripted_cpu::cpu_slot;

namespace {

constexpr int CPS_CLOCK = 3579580;

struct edge {
    int chip, state;
    double time;
};
std::vector<edge> edges;
void irq0(int state) { edges.push_back({0, state, timer_get_time()}); }
void irq1(int state) { edges.push_back({1, state, timer_get_time()}); }

std::vector<std::string> ct_writes;
void ct0(offs_t, data8_t data) { ct_writes.push_back("0:" + std::to_string(data)); }
void ct1(offs_t, data8_t data) { ct_writes.push_back("1:" + std::to_string(data)); }

// The frames the mixer hands to the platform.
std::vector<std::vector<std::int16_t>> frames;
constexpr int FRAME = 735;   // 44,100 Hz at 60 frames per second
const audio_stream_hooks capture = {
    [](int) { return FRAME; },
    [](std::int16_t *buffer) {
        frames.emplace_back(buffer, buffer + FRAME);
        return FRAME;
    },
    [] {},
};

class Ym2151Sound : public ::testing::Test {
protected:
    scripted_cpu::install z80_{CPU_Z80};
    machine_driver drv_;
    ym2151_interface intf_{1, CPS_CLOCK, {0x0223 << 16 | 0x0123, 0}, {irq0, irq1}, {ct0, ct1}};

    void SetUp() override
    {
        edges.clear();
        ct_writes.clear();
        frames.clear();
        audio_stream_fake = &capture;
        drv_ = scripted_cpu::machine({cpu_slot(CPU_Z80, 4000000)});
        drv_.sound[0] = {SOUND_YM2151, &intf_};
        scripted_cpu::start(&drv_);
        // Keeps the slices short while no chip timer runs.
        timer_set_periodic(0.0005, 0, nullptr);
    }
    void TearDown() override
    {
        sound_stop();
        audio_stream_fake = nullptr;
    }
    // Starts the sound system at a rate; 0 on success.
    int start(int rate = 44100)
    {
        Machine->sample_rate = rate;
        return sound_start();
    }
    static void w(int reg, int v)
    {
        YM2151_register_port_0_w(0, data8_t(reg));
        YM2151_data_port_0_w(0, data8_t(v));
    }
};

double period_a(int ta) { return 64.0 * (1024 - ta) / CPS_CLOCK; }

TEST_F(Ym2151Sound, EachChipGetsANamedStereoStreamAtTheRecordsLevels)
{
    intf_.num = 2;
    intf_.volume[1] = 0x0050 << 16 | 0x0264;
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(sound_chip_count(&drv_.sound[0]), 2);
    EXPECT_EQ(sound_chip_clock(&drv_.sound[0]), CPS_CLOCK);

    struct { int channel; const char *name; int level; } cases[] = {
        {0, "YM-2151 #0 Ch1 (Lt)", 35}, {1, "YM-2151 #0 Ch2 (Rt)", 35},
        {2, "YM-2151 #1 Ch1 (Rt)", 100}, {3, "YM-2151 #1 Ch2", 80},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_STREQ(mixer_get_name(c.channel), c.name);
        EXPECT_EQ(mixer_get_default_mixing_level(c.channel), c.level);
        EXPECT_EQ(stream_get_sample_rate(c.channel), 44100);
    }
    EXPECT_EQ(mixer_get_name(4), nullptr);
    for (int chip = 0; chip < 2; chip++) {
        const opm_chip *c = OPM_get_chip(chip);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->clock, CPS_CLOCK);
        EXPECT_EQ(c->rate, 44100);
    }
    EXPECT_EQ(OPM_get_chip(2), nullptr);

    // Each chip's CT pins reach its own port handler.
    w(0x1b, 0x40);
    YM2151_register_port_1_w(0, 0x1b);
    YM2151_data_port_1_w(0, 0x80);
    EXPECT_EQ(ct_writes, (std::vector<std::string>{"0:1", "1:2"}));
}

TEST_F(Ym2151Sound, WithSoundOffTheStreamRunsAt1000HzAndTheCoreAtRate0)
{
    ASSERT_EQ(start(0), 0);
    EXPECT_EQ(stream_get_sample_rate(0), 1000);
    EXPECT_EQ(stream_get_sample_rate(1), 1000);
    const opm_chip *c = OPM_get_chip(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rate, 0);
    EXPECT_EQ(c->freq_base, 0.0);
}

TEST_F(Ym2151Sound, AStartInAnotherModeFailsWithNothingCreated)
{
    drv_.sound[0] = {};
    ASSERT_EQ(start(), 0);
    machine_sound slot = {SOUND_YM2151, &intf_};
    EXPECT_EQ(YM2151_sh_start(&slot, 1), 1);
    EXPECT_EQ(mixer_get_name(0), nullptr);
    EXPECT_EQ(stream_get_sample_rate(0), 0);
    EXPECT_EQ(OPM_get_chip(0), nullptr);

    // Even with a core running, the ports stay shut in that mode.
    ASSERT_EQ(OPM_init(1, CPS_CLOCK, 44100, nullptr, nullptr), 0);
    OPM_get_chip(0)->status = 3;
    EXPECT_EQ(YM2151_status_port_0_r(0), 0);
    w(0x10, 0x80);
    EXPECT_EQ(OPM_get_chip(0)->timer_a, 0);
    YM2151_stop();   // not the glue's core: left running
    EXPECT_NE(OPM_get_chip(0), nullptr);
    OPM_shutdown();
}

TEST_F(Ym2151Sound, RecordsWithoutAChipOrWithMoreThanTwoFail)
{
    for (int num : {0, 3}) {
        intf_.num = num;
        machine_sound slot = {SOUND_YM2151, &intf_};
        EXPECT_EQ(YM2151_sh_start(&slot, 0), 1) << num;
        EXPECT_EQ(OPM_get_chip(0), nullptr);
    }
    machine_sound none = {SOUND_YM2151, nullptr};
    EXPECT_EQ(YM2151_sh_start(&none, 0), 1);
    EXPECT_EQ(YM2151_num(&none), 0);
    EXPECT_EQ(YM2151_clock(&none), 0);
}

// The 16-bit forms act on the low byte only when it is written; chips not
// started read 0 and drop data, their latches still taking bytes.
TEST_F(Ym2151Sound, PortGates)
{
    ASSERT_EQ(start(), 0);
    const opm_chip *chip = OPM_get_chip(0);
    YM2151_register_port_0_w(0, 0x10);
    YM2151_register_port_0_lsb_w(0, 0x1211, 0x00ff);   // high byte only
    YM2151_data_port_0_lsb_w(0, 0x4080, 0x00ff);
    EXPECT_EQ(chip->timer_a, 0);
    YM2151_data_port_0_lsb_w(0, 0x4080, 0xff00);      // low byte: TA high bits 0x80
    EXPECT_EQ(chip->timer_a, 0x80 << 2);
    YM2151_register_port_0_lsb_w(0, 0x0011, 0x0000);  // a whole word
    YM2151_data_port_0_lsb_w(0, 0x0003, 0x0000);
    EXPECT_EQ(chip->timer_a, 0x80 << 2 | 3);

    // A flag raised on chip 0 reads on its 8- and 16-bit status ports only.
    w(0x10, 0xff);
    w(0x11, 0x03);
    w(0x14, 0x05);
    scripted_cpu::run_until(timer_get_time() + 1.5 * period_a(1023));
    EXPECT_EQ(YM2151_status_port_0_r(0), 1);
    EXPECT_EQ(YM2151_status_port_0_lsb_r(0, 0), 1);
    EXPECT_EQ(YM2151_status_port_1_r(0), 0);
    EXPECT_EQ(YM2151_status_port_1_lsb_r(0, 0), 0);
    EXPECT_EQ(YM2151_status_port_2_r(0), 0);

    // Chips 1 and 2 were not started: their data writes reach nothing.
    YM2151_register_port_1_w(0, 0x14);
    YM2151_data_port_1_w(0, 0x30);
    YM2151_register_port_2_lsb_w(0, 0x14, 0);
    YM2151_data_port_2_lsb_w(0, 0x30, 0);
    EXPECT_EQ(YM2151_status_port_0_r(0), 1);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].chip, 0);
    EXPECT_EQ(edges[0].state, 1);
    w(0x14, 0x10);
    EXPECT_EQ(YM2151_status_port_0_r(0), 0);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[1].state, 0);
}

// One core timer per chip and timer: a second request while it runs is
// ignored, a count of 0 removes it, and the expiry re-arms it for the next
// period through the same handler.
TEST_F(Ym2151Sound, TimersRideOnTheScheduler)
{
    ASSERT_EQ(start(), 0);
    const double tick = 64.0 / CPS_CLOCK;
    w(0x10, 512 >> 2);
    w(0x11, 0);
    double begin = timer_get_time();
    w(0x14, 0x05);
    YM2151_timer_handler(0, 0, 1, tick);   // would expire after one tick
    scripted_cpu::run_until(begin + period_a(512) / 2);
    EXPECT_TRUE(edges.empty());
    scripted_cpu::run_until(begin + 2.5 * period_a(512));
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_NEAR(edges[0].time - begin, period_a(512), 1e-9);
    EXPECT_EQ(edges[0].state, 1);
    w(0x14, 0x15);   // clear the flag; the timer goes on
    edges.clear();
    double cleared = timer_get_time();
    scripted_cpu::run_until(begin + 3.5 * period_a(512));
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_NEAR(edges[0].time - begin, 3 * period_a(512), 1e-9);
    EXPECT_GT(edges[0].time, cleared);

    // Removed by a count of 0 (the chip still counting): no overflow comes
    // any more.
    w(0x14, 0x15);
    edges.clear();
    YM2151_timer_handler(0, 0, 0, 0);
    YM2151_timer_handler(0, 0, 0, 0);   // nothing left to remove
    scripted_cpu::run_until(timer_get_time() + 3 * period_a(512));
    EXPECT_TRUE(edges.empty());

    // A machine reset stops what runs.
    w(0x14, 0x00);
    w(0x14, 0x05);
    sound_reset();
    scripted_cpu::run_until(timer_get_time() + 3 * period_a(512));
    EXPECT_TRUE(edges.empty());
    EXPECT_EQ(YM2151_status_port_0_r(0), 0);
}

// A key-on written halfway through a frame sounds from that point: the
// stream is generated up to the write first, with the old settings.
TEST_F(Ym2151Sound, AWriteTakesEffectAtItsPointOfTheFrame)
{
    ASSERT_EQ(start(), 0);
    // Channel 0, algorithm 7, only C2 audible, fastest attack, no decay.
    w(0x20, 0xc7);
    w(0x28, 0x4a);
    for (int slot = 0; slot < 4; slot++) {
        w(0x40 + 8 * slot, 0x01);
        w(0x60 + 8 * slot, slot == 3 ? 0x00 : 0x7f);
        w(0x80 + 8 * slot, 0x1f);
        w(0xa0 + 8 * slot, 0x00);
        w(0xc0 + 8 * slot, 0x00);
        w(0xe0 + 8 * slot, 0x0f);
    }
    sound_update();   // the frame so far: silence
    ASSERT_EQ(frames.size(), 1u);

    double frame = 1.0 / 60, begin = timer_get_time();
    scripted_cpu::run_until(begin + frame / 2);
    w(0x08, 0x40);   // key on C2 of channel 0
    int at = int((timer_get_time() - begin) / frame * FRAME);
    sound_update();
    ASSERT_EQ(frames.size(), 2u);
    const std::vector<std::int16_t> &out = frames[1];
    int first = 0;
    while (first < FRAME && out[first] == 0)
        first++;
    EXPECT_NEAR(first, at, 3);
    int sounding = 0;
    for (int i = first; i < FRAME; i++)
        sounding += out[i] != 0;
    EXPECT_GT(sounding, (FRAME - first) * 9 / 10);
}

} // namespace
