// The OPM core's chip state: timers through the timer handler, status and
// interrupt, the register decoder, key on and off, CSM, and the tables.
#include "sound/opm.h"
#include "osd_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

// Most tests run at CLOCK. The period test uses CPS_CLOCK, and the pitch test runs at both and
// scales its expected frequency by clock / CLOCK.
constexpr int CLOCK = 3579545;
constexpr int CPS_CLOCK = 3579580;
constexpr int RATE = 44100;

// One request made through the timer handler. The time asked for is count x period, and a count of
// 0 removes the timer.
struct timer_call {
    int chip, timer, count;
    double period;
};
// The handlers are plain functions, so their calls are logged in globals. start() empties all
// three logs, which lets a test compare sizes and contents from a known beginning.
std::vector<timer_call> timer_calls;
std::vector<int> irq_calls;
std::vector<int> port_calls;

void on_timer(int chip, int timer, int count, double period)
{
    timer_calls.push_back({chip, timer, count, period});
}
// Logs the line state, 1 for raised and 0 for dropped. The chip index is ignored because the
// fixture creates a single chip.
void on_irq(int, int state) { irq_calls.push_back(state); }
// Packs offset and data into one int, so offset 0 with data 3 is logged as 3.
void on_port(offs_t offset, data8_t data) { port_calls.push_back(offset << 8 | data); }

// Each test gets a freshly started one-chip core and reaches into its state through the chip
// pointer.
class Opm : public ::testing::Test {
protected:
    // OPM_init refuses a running core, so the shutdown has to come first. The logs are cleared
    // after it so that nothing it reports counts in the test, and the chip pointer is fetched
    // again for the new core.
    void start(int clock = CLOCK, int rate = RATE)
    {
        OPM_shutdown();
        timer_calls.clear();
        irq_calls.clear();
        port_calls.clear();
        ASSERT_EQ(OPM_init(1, clock, rate, on_timer, on_irq), 0);
        chip = OPM_get_chip(0);
    }
    void SetUp() override { start(); }
    void TearDown() override { OPM_shutdown(); }
    // A register write takes two steps: the even address latches the register number, the odd
    // address sends the data to it.
    void w(int reg, int v)
    {
        OPM_write(0, 0, reg);
        OPM_write(0, 1, v);
    }
    opm_chip *chip = nullptr;
};

TEST_F(Opm, InitRefusesARunningCoreAndShutdownStopsIt)
{
    // A refused init must also leave the running chip in place, hence the pointer comparison after
    // it.
    EXPECT_EQ(OPM_init(1, CLOCK, RATE, on_timer, on_irq), -1);
    EXPECT_EQ(OPM_get_chip(0), chip);
    OPM_shutdown();
    EXPECT_EQ(OPM_get_chip(0), nullptr);
    EXPECT_EQ(opm_level_table, nullptr);
    EXPECT_EQ(OPM_read_status(0, 1), 0);   // a stopped core reads 0
    start();
    EXPECT_NE(opm_level_table, nullptr);
}

// Timer A: 64 x (1024 - TA) / clock; timer B: 1024 x (256 - TB) / clock.
TEST_F(Opm, TimerPeriodsFollowTheirValues)
{
    start(CPS_CLOCK);
    // The table holds both ends of each range. Timer A runs from 65536 clocks at value 0, about
    // 18.3 ms, down to 64 clocks at 1023.
    struct { int timer, value; double period; } cases[] = {
        {0, 0, 64.0 * 1024 / CPS_CLOCK},  {0, 1, 64.0 * 1023 / CPS_CLOCK},
        {0, 512, 64.0 * 512 / CPS_CLOCK}, {0, 1023, 64.0 * 1 / CPS_CLOCK},
        {1, 0, 1024.0 * 256 / CPS_CLOCK}, {1, 255, 1024.0 * 1 / CPS_CLOCK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "timer " << c.timer << " value " << c.value);
        timer_calls.clear();
        if (c.timer == 0) {
            // Timer A's ten bits are split: the upper eight go to 0x10 and the low two to 0x11, so
            // 1023 is written as 0xff and 3.
            w(0x10, c.value >> 2);
            w(0x11, c.value & 3);
            w(0x14, 0x01);
        } else {
            w(0x12, c.value);
            w(0x14, 0x02);
        }
        ASSERT_EQ(timer_calls.size(), 1u);
        const timer_call t = timer_calls[0];
        EXPECT_EQ(t.timer, c.timer);
        // Only the product is compared, so the core may divide the time between count and period
        // as it likes.
        EXPECT_NEAR(t.count * t.period, c.period, 1e-12);
        // Periodic: each overflow asks for the same period again.
        OPM_timer_over(0, c.timer);
        ASSERT_EQ(timer_calls.size(), 2u);
        EXPECT_EQ(timer_calls[1].count, t.count);
        w(0x14, 0x00);   // stop: the count-0 request removes the timer
        ASSERT_EQ(timer_calls.size(), 3u);
        EXPECT_EQ(timer_calls[2].count, 0);
        EXPECT_EQ(timer_calls[2].timer, c.timer);
    }
}

TEST_F(Opm, RunningTimerIsNotRestartedAndTakesNewValuesAtOverflow)
{
    // Register 0x10 holds the upper eight of ten bits, so 0x80 means 0x80 << 2 = 512.
    w(0x10, 0x80);   // TA 512
    w(0x14, 0x01);
    w(0x10, 0x40);   // TA 256 while running
    w(0x14, 0x01);   // a second start: nothing
    ASSERT_EQ(timer_calls.size(), 1u);
    EXPECT_EQ(timer_calls[0].count, 512);
    OPM_timer_over(0, 0);
    ASSERT_EQ(timer_calls.size(), 2u);
    // The count is 1024 - TA, worked out again at the overflow: 1024 - 256 = 768 shows that the
    // value written while running is picked up there.
    EXPECT_EQ(timer_calls[1].count, 768);
    // Stopping a stopped timer asks for nothing.
    w(0x14, 0x00);
    w(0x14, 0x00);
    // The third request is the first stop; the second stop adds none.
    EXPECT_EQ(timer_calls.size(), 3u);
}

TEST_F(Opm, OverflowSetsEnabledFlagsAndRaisesTheLineOnce)
{
    // Flag disabled: re-armed, no status, no interrupt.
    w(0x14, 0x03);
    // 0x03 starts both timers but leaves the flag enables, bits 2 and 3, clear.
    EXPECT_EQ(OPM_timer_over(0, 0), 0);
    EXPECT_EQ(OPM_timer_over(0, 1), 0);
    EXPECT_EQ(OPM_read_status(0, 1), 0);
    EXPECT_TRUE(irq_calls.empty());
    // Two starts and two re-arms make four requests.
    EXPECT_EQ(timer_calls.size(), 4u);

    // Both flags enabled: one rising edge for two flags.
    w(0x14, 0x0f);
    EXPECT_EQ(OPM_timer_over(0, 0), 1);
    EXPECT_EQ(OPM_timer_over(0, 1), 1);
    // Timer A's flag is already set here. The call still returns 1, but the interrupt log below
    // must not grow.
    EXPECT_EQ(OPM_timer_over(0, 0), 1);
    EXPECT_EQ(OPM_read_status(0, 1), 3);
    EXPECT_EQ(OPM_read_status(0, 0), 0);   // even address reads 0
    EXPECT_EQ(irq_calls, std::vector<int>{1});

    // Clearing A leaves B: the line stays up; clearing B drops it.
    w(0x14, 0x1f);
    // 0x1f is 0x0f plus the clear bit 0x10 for flag A, so the timers keep running with their flags
    // enabled. 0x20 does the same for flag B.
    EXPECT_EQ(OPM_read_status(0, 1), 2);
    EXPECT_EQ(irq_calls, std::vector<int>{1});
    w(0x14, 0x2f);
    EXPECT_EQ(OPM_read_status(0, 1), 0);
    EXPECT_EQ(irq_calls, (std::vector<int>{1, 0}));

    // A reset drops a raised line and stops the running timers.
    OPM_timer_over(0, 1);
    // The overflow just above raised the line again. Dropping the earlier requests leaves only the
    // reset's own two stops to count.
    timer_calls.clear();
    OPM_reset_chip(0);
    EXPECT_EQ(irq_calls, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(chip->mode, 0u);
    ASSERT_EQ(timer_calls.size(), 2u);
    EXPECT_EQ(timer_calls[0].timer, 0);
    EXPECT_EQ(timer_calls[0].count, 0);
    EXPECT_EQ(timer_calls[1].timer, 1);
    EXPECT_EQ(timer_calls[1].count, 0);
}

// The register latch starts at 0: a data write before any register write
// goes to register 0, which decodes to nothing.
TEST_F(Opm, DataBeforeAnyRegisterGoesToRegisterZero)
{
    // A copy of the whole chip, so that a change to any field would show in the comparison.
    opm_chip before = *chip;
    EXPECT_EQ(OPM_write(0, 1, 0xff), 0);
    EXPECT_EQ(chip->address, 0);
    EXPECT_EQ(std::memcmp(&before, chip, sizeof before), 0);
    // Out of range chips are left alone.
    EXPECT_EQ(OPM_write(1, 0, 0x14), 0);
    EXPECT_EQ(OPM_read_status(1, 1), 0);
}

TEST_F(Opm, RegisterDecoding)
{
    // Installed once, ahead of the resets in the loop below; the CT case relies on the handler
    // surviving OPM_reset_chip.
    OPM_set_port_write_handler(0, on_port);
    const opm_channel &ch3 = chip->channels[3];
    // In the slot registers the low three bits pick the channel and the next two the slot: 0x53 is
    // 0x40 + 0x10 + 3, which is C1 of channel 3.
    const opm_slot &c1 = ch3.slots[OPM_C1];
    // A case is a list of register and value pairs written in order after a reset, then a check of
    // the decoded fields.
    struct reg_case {
        const char *what;
        std::vector<std::pair<int, int>> writes;
        std::function<void()> check;
    };
    const reg_case cases[] = {
        {"key code and position", {{0x33, 5 << 2}, {0x2b, 0x4a}}, [&] {
             // The key code drops the low two bits of KC. In the position an octave is 768 and a
             // semitone 64; every fourth note code is skipped, so note 10 is semitone 10 - 2 = 8,
             // and 8 x 64 = 512. The fraction is added last.
             EXPECT_EQ(ch3.key_code, 0x4a >> 2);
             EXPECT_EQ(ch3.key_position, 4 * 768 + 512 + 5);
             EXPECT_EQ(ch3.slots[OPM_M1].phase_step, -1);
         }},
        {"key fraction replaces the old one", {{0x2b, 0x4e}, {0x33, 10 << 2}, {0x33, 3 << 2}}, [&] {
             // Note 14 is semitone 11, giving 704. Only the last fraction counts: adding without
             // removing the old one would end in 13 instead of 3.
             EXPECT_EQ(ch3.key_position, 4 * 768 + 704 + 3);
             EXPECT_EQ(ch3.key_fraction, 3);
         }},
        {"algorithm, feedback, pan", {{0x23, 0x80 | (5 << 3) | 4}}, [&] {
             EXPECT_EQ(ch3.algorithm, 4);
             EXPECT_EQ(ch3.feedback_shift, 4);
             // The pan value is also the index of the output the carriers feed: pan 1 leads to
             // out[1] here, pan 2 to out[2] in the next case.
             EXPECT_EQ(ch3.pan, 1);
             EXPECT_EQ(ch3.connect[1], &opm_gen.out[1]);
             EXPECT_EQ(ch3.connect[3], &opm_gen.out[1]);
             EXPECT_EQ(ch3.connect[0], &opm_gen.in[1]);
         }},
        {"feedback 0, pan left", {{0x23, 0x40 | 5}}, [&] {
             EXPECT_EQ(ch3.feedback_shift, 0);
             EXPECT_EQ(ch3.pan, 2);
             // Algorithm 5 sends M1 to all three other operators, so connect[0] is null and must
             // be tested before it is followed.
             EXPECT_EQ(ch3.connect[0], nullptr);
             EXPECT_EQ(ch3.connect[2], &opm_gen.out[2]);
         }},
        {"AMS 0", {{0x3b, 0x00}}, [&] { EXPECT_EQ(ch3.am_sens, 127); }},
        {"AMS 1", {{0x3b, 0x01}}, [&] { EXPECT_EQ(ch3.am_sens, 255); }},
        {"AMS 2", {{0x3b, 0x02}}, [&] { EXPECT_EQ(ch3.am_sens, 510); }},
        {"AMS 3, PMS 7, AMS-EN", {{0xb3, 0x80}, {0x3b, 0x73}}, [&] {
             // AMS-EN is written before the sensitivity, so the slot's factor has to follow the
             // later channel write. M1 has no AMS-EN and keeps a factor of 0.
             EXPECT_EQ(ch3.am_sens, 1020);
             EXPECT_EQ(ch3.pm_sens, 896);
             EXPECT_EQ(c1.am_factor, 1020);
             EXPECT_EQ(ch3.slots[OPM_M1].am_factor, 0);
         }},
        {"PMS 1", {{0x3b, 0x10}}, [&] { EXPECT_EQ(ch3.pm_sens, 6); }},
        {"MUL 0", {{0x53, 0x00}}, [&] { EXPECT_EQ(c1.multiple, 1); }},
        {"MUL 15, DT1 6", {{0x53, 0x6f}}, [&] {
             // The multiple is stored doubled, 15 as 30, which lets MUL 0 be the whole number 1
             // for one half.
             EXPECT_EQ(c1.multiple, 30);
             EXPECT_EQ(c1.detune_row, chip->detune[6]);
             // The write went to C1, yet it is M1's phase step that is checked for -1.
             EXPECT_EQ(ch3.slots[OPM_M1].phase_step, -1);
         }},
        {"TL 1 is 0.75 dB", {{0x73, 0x01}}, [&] {
             // Levels count in units of 0.0234375 dB, so 32 units make 0.75 dB. Outside CSM the
             // latch follows the register at once.
             EXPECT_EQ(c1.total_level, 32);
             EXPECT_EQ(c1.level_latch, 32);
         }},
        {"TL 0x7f", {{0x73, 0x7f}}, [&] { EXPECT_EQ(c1.total_level, 4095); }},
        {"CSM keeps the latch", {{0x73, 0x10}, {0x14, 0x80}, {0x73, 0x20}}, [&] {
             // TL is widened to twelve bits as (TL << 7 | TL) >> 2: 0x20 gives 1032, and 0x7f
             // gives exactly 4095.
             EXPECT_EQ(c1.total_level, 0x20 * 32 + 8);
             EXPECT_EQ(c1.level_latch, 0x10 * 32 + 4);
         }},
        {"KS 3, AR 10 at the key scale rate", {{0x2b, 0x7c}, {0x93, 0xca}}, [&] {
             // KS is kept as the shift 3 - KS applied to the key code. The row itself starts at 2
             // x AR and does not include the key scaling.
             EXPECT_EQ(c1.key_scale_shift, 0);
             EXPECT_EQ(c1.attack_row, chip->attack_steps + 20);
         }},
        {"AR 0 is the zero row", {{0x93, 0x00}}, [&] { EXPECT_EQ(c1.attack_row, opm_zero_row); }},
        {"D1R 7", {{0xb3, 0x07}}, [&] {
             EXPECT_EQ(c1.decay_row, chip->decay_steps + 14);
             EXPECT_EQ(c1.am_enable, 0);
         }},
        {"DT2 3, D2R 2", {{0xd3, 0xc2}}, [&] {
             EXPECT_EQ(c1.dt2, 608);
             EXPECT_EQ(c1.sustain_row, chip->decay_steps + 4);
         }},
        {"DT2 1", {{0xd3, 0x40}}, [&] { EXPECT_EQ(c1.dt2, 384); }},
        {"DT2 2", {{0xd3, 0x80}}, [&] { EXPECT_EQ(c1.dt2, 500); }},
        {"D1L 4, RR 5", {{0xf3, 0x45}}, [&] {
             // Each D1L step is 0x800000, or 128 units of 0.0234375 dB: 3 dB. The base 0x10000000
             // is where the attack ends and the decay begins.
             EXPECT_EQ(c1.sustain_level, 0x10000000 + 4 * 0x800000);
             // Release rows start at 4 x RR + 2, here 22.
             EXPECT_EQ(c1.release_row, chip->decay_steps + 22);
         }},
        {"D1L 15 is 93 dB", {{0xf3, 0xf0}}, [&] { EXPECT_EQ(c1.sustain_level, 0x1f800000); }},
        {"noise off", {{0x0f, 0x1f}}, [&] { EXPECT_EQ(chip->noise_step, 0u); }},
        {"noise on", {{0x0f, 0x9f}}, [&] {
             EXPECT_EQ(chip->noise_step, static_cast<uint32_t>(31 * 256 * chip->freq_base));
         }},
        {"LFO frequency", {{0x18, 0xc7}}, [&] {
             // The high nibble counts octaves and the low nibble sixteenths of one. freq_base x 64
             // is clock / rate, so the product is LFO cycles per sample, scaled to a 32-bit phase.
             double step = std::pow(2.0, 12) * std::pow(2.0, 7 / 16.0) / 4295000000.0 *
                           chip->freq_base * 64 * 4294967296.0;
             EXPECT_EQ(chip->lfo_step, static_cast<uint32_t>(static_cast<int64_t>(step)));
         }},
        {"PMD and AMD", {{0x19, 0x85}, {0x19, 0x23}}, [&] {
             // Bit 7 of the data chooses between the two depths, so the second write must leave
             // the first one's result alone.
             EXPECT_EQ(chip->pm_depth, 5);
             EXPECT_EQ(chip->am_depth, 0x23);
         }},
        {"CT pins and waveform", {{0x1b, 0xc2}}, [&] {
             EXPECT_EQ(chip->ct, 3);
             EXPECT_EQ(port_calls.back(), 3);
             EXPECT_EQ(chip->lfo_wave, opm_lfo_waves[2]);
         }},
        {"timer values", {{0x10, 0xff}, {0x11, 0x02}, {0x12, 0x9c}}, [&] {
             EXPECT_EQ(chip->timer_a, 0x3fe);
             EXPECT_EQ(chip->timer_b, 0x9c);
         }},
    };
    for (const reg_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from reset state, so no case depends on the ones before it.
        OPM_reset_chip(0);
        for (auto [reg, v] : c.writes)
            w(reg, v);
        c.check();
    }
}

// Settings that the generator caches force a reload of its cached chip.
TEST_F(Opm, CacheClearingWritesAndTheLfoReset)
{
    int16_t l[4], r[4];
    int16_t *bufs[2] = {l, r};
    // Row order matters: the fourth row repeats the third's waveform and must therefore leave the
    // cache alone.
    struct { int reg, v; bool clears; } cases[] = {
        {0x0f, 0x85, true}, {0x18, 0x40, true}, {0x1b, 0x01, true},
        {0x1b, 0x01, false},   // same waveform again
        {0x19, 0x10, false}, {0x12, 0x10, false},
    };
    // Selects waveform 0 so that the later write of 1 is a real change.
    w(0x1b, 0x00);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.reg << " " << c.v);
        // An update loads the chip into the generator's cache; without it a null pointer after the
        // write would prove nothing.
        OPM_update(0, bufs, 4);
        ASSERT_EQ(opm_gen.chip, chip);
        w(c.reg, c.v);
        EXPECT_EQ(opm_gen.chip == nullptr, c.clears);
    }
    // Test bit 1 falling resets the LFO phase; rising does not.
    chip->lfo_phase = 12345;
    w(0x01, 0x02);
    EXPECT_EQ(chip->lfo_phase, 12345u);
    w(0x01, 0x00);
    EXPECT_EQ(chip->lfo_phase, 0u);
    EXPECT_EQ(chip->test, 0);
    // Unnamed registers change nothing.
    opm_chip before = *chip;
    for (int reg : {0x00, 0x02, 0x09, 0x13, 0x15, 0x1a, 0x1c, 0x1f})
        w(reg, 0xff);
    // Only the channels and the mode are compared, because selecting each register moves the
    // address latch.
    EXPECT_EQ(std::memcmp(&before.channels, &chip->channels, sizeof before.channels), 0);
    EXPECT_EQ(before.mode, chip->mode);
}

TEST_F(Opm, NoiseModeLogsItsLine)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side from sharing a log file.
    fs::path file = fs::temp_directory_path() / ("xobu_opm_" + std::to_string(::getpid()) + ".log");
    ASSERT_EQ(log_open(file.c_str()), 0);
    w(0x0f, 0x00);
    w(0x0f, 0x80);
    // The log is closed before it is read back, so that the text has reached the file.
    log_close();
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    // The match is exact: the write with the enable bit clear must add no line of its own.
    EXPECT_EQ(s.str(), "OPM Noise mode selelted\n");
    fs::remove(file);
}

TEST_F(Opm, KeyOnAndOff)
{
    w(0x20, 0xc7);
    w(0x98, 0x05);   // C2 (channel 0): AR 5, slow
    w(0xf8, 0x0f);
    opm_slot &c2 = chip->channels[0].slots[OPM_C2];
    opm_slot &m1 = chip->channels[0].slots[OPM_M1];
    w(0x08, 0x40);   // C2 only
    // Key on starts the attack with the counter at 0, climbing to 0x10000000. phase_end names the
    // function for the end of the current phase, so it also tells which phase the slot is in.
    EXPECT_EQ(c2.phase_end, opm_attack_end);
    EXPECT_EQ(c2.env_counter, 0);
    EXPECT_EQ(c2.env_end, 0x10000000);
    EXPECT_EQ(m1.phase_end, opm_release_end);

    // Run into the attack, then key on again: not restarted.
    int16_t l[100], r[100];
    int16_t *bufs[2] = {l, r};
    OPM_update(0, bufs, 100);
    int32_t counter = c2.env_counter;
    // The checks below mean something only while the attack is still under way.
    ASSERT_GT(counter, 0);
    ASSERT_LT(counter, 0x10000000);
    // An arbitrary mark: a key on that restarted the slot would not leave it standing.
    c2.phase = 777;
    w(0x08, 0x40);
    EXPECT_EQ(c2.env_counter, counter);
    EXPECT_EQ(c2.phase, 777u);

    // Key off during attack: the release starts from the level reached.
    w(0x08, 0x00);
    EXPECT_EQ(c2.phase_end, opm_release_end);
    // The attack index is turned into its attenuation, then into the counter with that same
    // attenuation in the falling half, where entry 4096 + n holds n. An attenuation of 100 gives
    // 0x10640000, index 4196. Without this step the level would jump at key off.
    EXPECT_EQ(c2.env_counter, (opm_envelope_curve[counter >> 16] << 16) + 0x10000000);
    EXPECT_EQ(c2.env_end, 0x1fffffff);
    EXPECT_EQ(c2.env_step, c2.release_step);
    EXPECT_EQ(opm_envelope_curve[c2.env_counter >> 16], opm_envelope_curve[counter >> 16]);
}

TEST_F(Opm, CsmIgnoresKeyWritesAndKeysOnTimerAOverflow)
{
    w(0x60, 0x10);
    w(0x14, 0x80);
    w(0x60, 0x30);
    w(0x08, 0x78);
    for (const opm_channel &ch : chip->channels)
        for (const opm_slot &s : ch.slots)
            ASSERT_EQ(s.phase_end, opm_release_end);
    opm_slot &m1 = chip->channels[0].slots[OPM_M1];
    // The latch still holds the level from before CSM was switched on: 0x30 is in the register but
    // not yet in use.
    EXPECT_EQ(m1.level_latch, 0x10 * 32 + 4);
    // Called directly, with timer A never started: the overflow alone latches the levels and keys
    // the slots on.
    OPM_timer_over(0, 0);
    EXPECT_EQ(m1.level_latch, 0x30 * 32 + 12);
    for (const opm_channel &ch : chip->channels)
        for (const opm_slot &s : ch.slots)
            EXPECT_EQ(s.phase_end, opm_attack_end);
    EXPECT_EQ(OPM_read_status(0, 1), 0);   // flag not enabled
}

TEST_F(Opm, ResetState)
{
    for (const opm_channel &ch : chip->channels) {
        EXPECT_EQ(ch.pan, 0);   // register 0x20 written with 0 after pan 3
        EXPECT_EQ(ch.key_position, 0);
        for (const opm_slot &s : ch.slots) {
            EXPECT_EQ(s.phase_end, opm_release_end);
            // A resting envelope sits one count below its end, at the bottom of the release.
            EXPECT_EQ(s.env_counter, 0x1fffffff);
            EXPECT_EQ(s.env_end, 0x20000000);
            EXPECT_EQ(s.multiple, 1);
        }
    }
    EXPECT_EQ(chip->irq_mask, 3);
    EXPECT_EQ(chip->lfo_wave, opm_lfo_waves[0]);
    EXPECT_EQ(chip->timer_interval, 1);
}

// With sound off the core runs at rate 0: no steps from freq_base.
TEST_F(Opm, RateZero)
{
    OPM_shutdown();
    start(CLOCK, 0);
    // A zero rate must not be divided by; freq_base becomes 0 and the steps scaled by it vanish,
    // even at the highest settings written below.
    EXPECT_EQ(chip->freq_base, 0.0);
    w(0x0f, 0x9f);
    w(0x18, 0xff);
    EXPECT_EQ(chip->noise_step, 0u);
    EXPECT_EQ(chip->lfo_step, 0u);
    EXPECT_EQ(chip->detune[3][31], 0);
    EXPECT_EQ(chip->attack_steps[40], 0);
    // The key steps stay nonzero because they are left unscaled at rate 0. Position 0 lies 400
    // cents above 6.875, about 8.66, cut to 8.
    EXPECT_EQ(chip->key_steps[0], static_cast<int32_t>(std::pow(2.0, 256 * 1.5625 / 1200) * 6.875));
}

TEST_F(Opm, KeyStepsAndDetune)
{
    // KC 0x4a KF 0 is A4, 440 Hz at the datasheet's clock.
    for (int clock : {CLOCK, CPS_CLOCK}) {
        SCOPED_TRACE(clock);
        OPM_shutdown();
        start(clock);
        int pos = 4 * 768 + 512;
        // The factor 2 is MUL 1, stored doubled; 16777216 phase units make one cycle.
        double f = chip->key_steps[pos] * 2.0 * RATE / 16777216.0;
        EXPECT_NEAR(f, 440.0 * clock / CLOCK, 440.0 * 0.001);
        EXPECT_NEAR(static_cast<double>(chip->key_steps[pos + 768]) / chip->key_steps[pos], 2.0, 1e-4);
        // A position is 1.5625 cents, so 384, 500 and 608 positions are 600, 781.25 and 950 cents.
        for (auto [dt2, cents] : {std::pair{384, 600.0}, {500, 781.0}, {608, 950.0}}) {
            double ratio = static_cast<double>(chip->key_steps[pos + dt2]) / chip->key_steps[pos];
            EXPECT_NEAR(1200 * std::log2(ratio), cents, 0.5);
        }
    }
    for (int d = 0; d < 4; d++)
        for (int k = 0; k < 32; k++) {
            int32_t v = static_cast<int32_t>(opm_detune_bytes[d][k] * chip->freq_base * 8);
            EXPECT_EQ(chip->detune[d][k], v);
            // Rows 4 to 7 are the negated rows 0 to 3. The value is truncated before the sign is
            // changed, so both directions detune equally.
            EXPECT_EQ(chip->detune[d + 4][k], -v);
        }
    // The loop above reads the same bytes as the core and would accept any contents; these entries
    // pin the table itself.
    EXPECT_EQ(opm_detune_bytes[3][24], 16);
    EXPECT_EQ(opm_detune_bytes[2][31], 16);
    EXPECT_EQ(opm_detune_bytes[1][27], 7);
}

TEST_F(Opm, RateTables)
{
    EXPECT_EQ(chip->attack_steps[3], 0);
    EXPECT_EQ(chip->decay_steps[3], 0);
    EXPECT_EQ(chip->attack_steps[62], 0x10000000);
    EXPECT_EQ(chip->attack_steps[63], 0x10000000);
    // The highest index is 93, from 2 x 31 or 4 x 15 + 2 plus a key scaling of 31. The tables
    // repeat entry 63 up to there, so a lookup needs no clamp.
    for (int i = 64; i < 94; i++) {
        EXPECT_EQ(chip->attack_steps[i], chip->attack_steps[63]);
        EXPECT_EQ(chip->decay_steps[i], chip->decay_steps[63]);
    }
    // Four rates an octave: index + 4 doubles the step.
    EXPECT_NEAR(static_cast<double>(chip->decay_steps[44]) / chip->decay_steps[40], 2.0, 1e-3);
    EXPECT_NEAR(static_cast<double>(chip->decay_steps[41]) / chip->decay_steps[40], 1.25, 1e-3);
    // Index 42 is 42 >> 2 = 10 octaves, less one, and 42 & 3 = 2 quarters: 2^9 x 1.5.
    double r = chip->freq_base * 1.5 * std::pow(2.0, 9) * 268435456.0;
    EXPECT_EQ(chip->attack_steps[42], static_cast<int32_t>(r / 399128));
    EXPECT_EQ(chip->decay_steps[42], static_cast<int32_t>(r / 5514396));
}

TEST_F(Opm, GlobalTables)
{
    EXPECT_EQ(opm_level_table[0], 67108863);
    // Each entry is 0.0234375 dB below the one before it. Entry 3327, about 78 dB down, is the
    // last that is not zero.
    EXPECT_EQ(opm_level_table[3327], static_cast<int32_t>(67108863 / std::pow(10.0, 3327 * 0.0234375 / 20)));
    for (int i = 3328; i < 6230; i++)
        ASSERT_EQ(opm_level_table[i], 0) << i;
    for (int i = 0; i < 6230; i++)
        ASSERT_EQ(opm_level_table[6230 + i], -opm_level_table[i]) << i;
    // Sine: zero at 0 and 1024, peak at 512, mirrored in each half and
    // negated in the second.
    EXPECT_EQ(opm_sine_table[0], 3328);
    EXPECT_EQ(opm_sine_table[1024], 3328);
    EXPECT_EQ(opm_sine_table[512], 0);
    EXPECT_EQ(opm_sine_table[1536], 6230);
    for (int j = 1; j < 512; j++) {
        ASSERT_EQ(opm_sine_table[j], opm_sine_table[1024 - j]);
        ASSERT_EQ(opm_sine_table[1024 + j], opm_sine_table[j] + 6230);
        ASSERT_EQ(opm_sine_table[2048 - j], opm_sine_table[j] + 6230);
        ASSERT_GE(opm_sine_table[j], opm_sine_table[j + 1]);
    }
    // The first 4096 entries are the attack, falling along a curve from 4088 to 0; those from 4096
    // on are the linear decay and release.
    EXPECT_EQ(opm_envelope_curve[0], 4088);
    EXPECT_EQ(opm_envelope_curve[4095], 0);
    EXPECT_EQ(opm_envelope_curve[4096 + 100], 100);
    EXPECT_EQ(opm_lfo_waves[0][511], 511 * 128 / 127);
    EXPECT_EQ(opm_lfo_waves[1][255], 0);
    EXPECT_EQ(opm_lfo_waves[1][256], 516);
    EXPECT_EQ(opm_lfo_waves[2][256], 516);
    // The triangle rises with the index up to 256 and then falls as 512 - index, so entry 300 uses
    // 212. The integer division gives 427.
    EXPECT_EQ(opm_lfo_waves[2][300], 212 * 256 / 127);
    int negative = 0;
    for (int32_t e : opm_noise_table) {
        // Taking the remainder strips the sign half and leaves the attenuation. It may reach 4088,
        // which is beyond the last audible level entry.
        int att = e % 6230;
        ASSERT_EQ(att % 8, 0);
        ASSERT_LE(att, 8 * 511);
        negative += e >= 6230;
    }
    EXPECT_NEAR(negative, 1024, 150);   // a fair coin
}

} // namespace
