// The log-domain engine's own facts: its tables, register decoding, envelope
// states, LFO hold, noise register and the log line for unknown registers.
#include "sound/opm_alt.h"
#include "osd_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int CLOCK = 3579545;
constexpr int RATE = 44100;

class Alt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(alt_init(1, CLOCK, RATE), 0); }
    void TearDown() override { alt_shutdown(); }
    alt_chip &chip() { return alt_core.chips[0]; }
    void w(int reg, int v) { alt_write_register(0, reg, v); }
    void run(int n)
    {
        std::vector<int16_t> l(n), r(n);
        int16_t *b[2] = {l.data(), r.data()};
        alt_update(0, b, n);
    }
};

TEST_F(Alt, StartAndStop)
{
    EXPECT_EQ(alt_init(1, CLOCK, RATE), -1);
    alt_shutdown();
    EXPECT_EQ(alt_core.chips, nullptr);
    EXPECT_EQ(alt_read_status(0), 0);
    ASSERT_EQ(alt_init(2, CLOCK, 0), 0);
    EXPECT_EQ(alt_core.chips[1].rate, 44100);   // rate 0 means 44100
}

TEST_F(Alt, GlobalTables)
{
    EXPECT_EQ(alt_level_table[0], 8168);
    EXPECT_EQ(alt_level_table[1], -8168);
    EXPECT_EQ(alt_level_table[510], 4096);
    EXPECT_EQ(alt_level_table[512], 8168 >> 1);
    EXPECT_EQ(alt_sine_table[255], 0);
    EXPECT_EQ(alt_sine_table[256], 0);
    EXPECT_EQ(alt_sine_table[0], 4274);
    EXPECT_EQ(alt_sine_table[512], 4275);
    for (int i = 0; i < 512; i++) {
        ASSERT_EQ(alt_sine_table[i] & 1, 0) << i;           // first half positive
        ASSERT_EQ(alt_sine_table[i + 512], alt_sine_table[i] + 1) << i;
        ASSERT_EQ(alt_sine_table[511 - i], alt_sine_table[i]) << i;
    }
    EXPECT_EQ(alt_lfo_depth_table[1], 6144);
    EXPECT_EQ(alt_lfo_depth_table[64], 3072);
    EXPECT_EQ(alt_lfo_depth_table[127], 2566);
    EXPECT_EQ(alt_d1l_table[1], 32 * 65536);
    EXPECT_EQ(alt_d1l_table[15], 992 * 65536);
    // Square AM: full level for the first half, no level (the silent entry)
    // for the second.
    EXPECT_EQ(alt_lfo_table[1024 + 0], 0);
    EXPECT_GE(alt_lfo_table[1024 + 2 * 256], ALT_LEVEL_SIZE);
}

TEST_F(Alt, PhaseRom)
{
    const int semitones[12] = {1299, 1376, 1458, 1545, 1637, 1734, 1837, 1946, 2062, 2185, 2315, 2452};
    for (int s = 0; s < 12; s++)
        EXPECT_EQ(alt_phase_rom[64 * s], semitones[s]);
    EXPECT_EQ(alt_phase_rom[767], 2593);
    for (int i = 1; i < 768; i++) {
        ASSERT_GE(alt_phase_rom[i], alt_phase_rom[i - 1]) << i;
        double ideal = 1299 * std::pow(2.0, i / 768.0);
        ASSERT_NEAR(alt_phase_rom[i], ideal, ideal * 0.0015) << i;
    }
}

TEST_F(Alt, ChipTables)
{
    const alt_chip &c = chip();
    EXPECT_EQ(c.noise_steps[31], c.noise_steps[30]);
    EXPECT_LT(c.noise_steps[29], c.noise_steps[30]);
    // Padding rows repeat the ends of the eight octaves.
    EXPECT_EQ(c.key_steps[0], c.key_steps[768]);
    EXPECT_EQ(c.key_steps[767], c.key_steps[768]);
    EXPECT_EQ(c.key_steps[9 * 768], c.key_steps[9 * 768 - 1]);
    EXPECT_EQ(c.key_steps[11 * 768 - 1], c.key_steps[9 * 768 - 1]);
    EXPECT_EQ(c.key_steps[4 * 768 + 5], 2 * c.key_steps[3 * 768 + 5]);
    for (int i = 0; i < 34; i++)
        ASSERT_EQ(c.rate_steps[i], 0);
    EXPECT_GT(c.rate_steps[34], 0);
    EXPECT_EQ(c.rate_steps[127], c.rate_steps[95]);
    EXPECT_EQ(c.detune[4 * 32 + 31], -c.detune[31]);
    EXPECT_EQ(c.detune[3 * 32 + 31], static_cast<int32_t>(22.0 * CLOCK / RATE));
    // LFRQ 255 is the fastest LFO, about 52.9 Hz.
    EXPECT_NEAR(c.lfo_steps[255] * static_cast<double>(RATE) / 4294967296.0, CLOCK / 65536.0 * 31 / 32, 0.01);
}

TEST_F(Alt, RegisterDecoding)
{
    w(0x2b, 0x4a);
    w(0x33, 5 << 2);
    const alt_operator &m1 = chip().ops[3], &c2 = chip().ops[3 + 24];
    EXPECT_EQ(m1.key_code, 0x4a);
    EXPECT_EQ(c2.key_position, (0x4a - 0x4a / 4) * 64 + 768 + 5);
    w(0x2b, 0x4c);   // the fraction stays
    EXPECT_EQ(c2.key_position, (0x4c - 0x4c / 4) * 64 + 768 + 5);
    w(0x23, 0x40 | (5 << 3) | 5);
    EXPECT_EQ(m1.feedback_shift, 11);
    EXPECT_EQ(m1.connect, nullptr);
    EXPECT_EQ(chip().mask1[3], 0xffffffffu);
    EXPECT_EQ(chip().mask2[3], 0u);
    w(0x3b, 0x72);
    EXPECT_EQ(m1.pms, 7);
    EXPECT_EQ(m1.ams, 2);
    w(0x5b, 0x35);   // C2: DT1 3, MUL 5
    EXPECT_EQ(c2.multiple, 10);
    EXPECT_EQ(c2.dt1_offset, 96);
    EXPECT_EQ(c2.phase_step,
              static_cast<uint32_t>((c2.detune_step + chip().key_steps[c2.key_position]) * 10) >> 1);
    w(0x7b, 0x11);
    EXPECT_EQ(c2.total_level, 0x88);
    w(0xbb, 0x85);
    EXPECT_EQ(c2.ams_mask, 0xffffffffu);
    EXPECT_EQ(c2.d1r_index, 42);
    w(0xdb, 0xc3);
    EXPECT_EQ(c2.dt2, 608);
    EXPECT_EQ(c2.d2r_index, 38);
    w(0xfb, 0xa7);
    EXPECT_EQ(c2.sustain_level, static_cast<uint32_t>(10 * 32 * 65536));
    EXPECT_EQ(c2.rr_index, 62);
    // Attack: AR 31 (or AR 30 with key scaling) is an attack in one sample.
    w(0x9b, 0xde);   // KS 3, AR 30: 60 + (0x4c >> 2)
    EXPECT_EQ(c2.ks_shift, 2);
    EXPECT_EQ(c2.attack_step, 0x4000000);
    w(0x9b, 0x0a);   // KS 0, AR 10
    EXPECT_EQ(c2.attack_step, chip().rate_steps[52 + (0x4c >> 5)]);
    w(0x19, 0x85);
    EXPECT_EQ(chip().pm_depth, alt_lfo_depth_table[5] + 0x200);
    w(0x19, 0x06);
    EXPECT_EQ(chip().am_depth, alt_lfo_depth_table[6]);
    w(0x1b, 0x43);
    EXPECT_EQ(chip().lfo_wave, 3u * 1024);
    w(0x0f, 0x9f);
    EXPECT_EQ(chip().noise_step, chip().noise_steps[31]);
    w(0x18, 0x33);
    EXPECT_EQ(chip().lfo_step, chip().lfo_steps[0x33]);
}

TEST_F(Alt, UndocumentedRegisterLogsItsLine)
{
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("xobu_alt_" + std::to_string(::getpid()) + ".log");
    ASSERT_EQ(log_open(file.c_str()), 0);
    w(0x02, 0x5a);
    w(0x08, 0x00);   // documented: no line
    w(0x1f, 0xff);
    log_close();
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "YM2151 Write 5a to undocumented register #02\n"
                       "YM2151 Write ff to undocumented register #1f\n");
    fs::remove(file);
}

// AR 0 never leaves attack; a key on starts from the present attenuation.
TEST_F(Alt, EnvelopeStates)
{
    alt_operator &op = chip().ops[0];
    w(0x08, 0x08);
    run(1000);
    EXPECT_EQ(op.state, ALT_ATTACK);
    EXPECT_EQ(op.env_counter, ALT_ENV_MAX);

    w(0x80, 0x0c);   // AR 12: a slow attack
    w(0xe0, 0x00);   // D1L 0, RR 0
    w(0x08, 0x00);   // key off: release at RR 0 (rate 2) barely moves
    w(0x08, 0x08);
    run(300);
    int32_t part = op.env_counter;
    ASSERT_EQ(op.state, ALT_ATTACK);
    ASSERT_LT(part, ALT_ENV_MAX);
    ASSERT_GT(part, 65536);
    w(0x08, 0x00);
    EXPECT_EQ(op.state, ALT_RELEASE);
    w(0x08, 0x08);
    EXPECT_EQ(op.env_counter, part);   // not reset
    EXPECT_EQ(op.state, ALT_ATTACK);

    // A sustain running past the largest attenuation turns the operator off.
    w(0x80, 0x1f);
    w(0xc0, 0x1f);   // D2R 31
    run(2000);
    EXPECT_EQ(op.state, ALT_OFF);
    EXPECT_EQ(op.env_counter, ALT_ENV_MAX);
}

// Test bit 1 holds the LFO at its waveform's first position.
TEST_F(Alt, TestBitHoldsTheLfo)
{
    w(0x18, 0xff);
    w(0x19, 0x7f);
    w(0x19, 0xff);
    w(0x1b, 0x00);   // saw
    run(100);
    EXPECT_NE(chip().lfo_phase, 0u);
    w(0x01, 0x02);
    EXPECT_EQ(chip().lfo_phase, 0u);
    run(500);
    EXPECT_EQ(chip().lfo_phase, 0u);
    // Position 0 of the saw: AM at full depth, PM at its zero.
    EXPECT_EQ(chip().lfo_am, alt_level_table[alt_lfo_depth_table[127] + alt_lfo_table[0]]);
    EXPECT_EQ(chip().lfo_pm, 0);
    w(0x01, 0x00);
    run(10);
    EXPECT_NE(chip().lfo_phase, 0u);
}

// The noise register shifts whether the noise is on or not.
TEST_F(Alt, NoiseRegisterRunsAlways)
{
    w(0x0f, 0x1f);
    run(1000);
    uint32_t a = chip().noise_shift;
    EXPECT_NE(a, 0u);
    run(10);
    EXPECT_NE(chip().noise_shift, a);
    EXPECT_LT(chip().noise_shift, 1u << 17);
}

} // namespace
