// What both FM engines play for the same register scripts: pitch, levels,
// envelopes, algorithms, feedback and clipping, measured on the rendered
// samples (and the pitch once more by sox, an analyser nobody here wrote).
#include "opm_engines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace opm_test;

namespace {

class Engines : public ::testing::TestWithParam<const engine *> {
protected:
    const engine &e = *GetParam();
    void SetUp() override { e.start(CLOCK, RATE); }
    void TearDown() override { e.stop(); }

    // Channel 0, algorithm 7, only C2 keyed: one plain sine.
    void one_carrier(int kc = 0x4a, int kf = 0)
    {
        channel_setup(e, 0, 7, 0, kc, kf);
        plain_operator(e, 0, C2);
    }
    void key(int channel, int slots) { e.write(0x08, slots | channel); }
    void key_slot(int channel, int slot) { key(channel, key_bit(slot)); }
};

std::string engine_name(const ::testing::TestParamInfo<const engine *> &info) { return info.param->name; }

INSTANTIATE_TEST_SUITE_P(Both, Engines, ::testing::Values(&opm_engine, &alt_engine), engine_name);

double cents(double f, double ref) { return 1200.0 * std::log2(f / ref); }

TEST_P(Engines, KeyCode4AIsA440)
{
    one_carrier();
    key_slot(0, C2);
    stereo s = render(e, RATE + 100);
    double f = crossing_frequency(s.left, RATE, 100);
    EXPECT_NEAR(f, 440.0, 0.44);
    EXPECT_EQ(s.left, s.right);
}

// Pitch relative to A4 for settings of key code, fraction, DT2 and MUL.
TEST_P(Engines, PitchSettings)
{
    struct pitch_case {
        const char *what;
        int kc, kf, mul, dt2;
        double cents;
    } cases[] = {
        {"octave up", 0x5a, 0, 1, 0, 1200},
        {"octave down", 0x3a, 0, 1, 0, -1200},
        {"KF 32, a quarter tone", 0x4a, 32, 1, 0, 50},
        {"note code 12 is A#", 0x4c, 0, 1, 0, 100},
        {"DT2 1", 0x4a, 0, 1, 1, 600},
        {"DT2 2", 0x4a, 0, 1, 2, 781},
        {"DT2 3", 0x4a, 0, 1, 3, 950},
        {"MUL 0 halves", 0x4a, 0, 0, 0, -1200},
        {"MUL 15", 0x4a, 0, 15, 0, 1200 * std::log2(15.0)},
    };
    for (const pitch_case &c : cases) {
        SCOPED_TRACE(c.what);
        e.stop();
        e.start(CLOCK, RATE);
        one_carrier(c.kc, c.kf);
        e.write(slot_reg(0x40, 0, C2), c.mul);
        e.write(slot_reg(0xc0, 0, C2), c.dt2 << 6);
        key_slot(0, C2);
        stereo s = render(e, RATE / 2 + 100);
        EXPECT_NEAR(cents(crossing_frequency(s.left, RATE, 100), 440.0), c.cents, 2.0);
    }
}

// A WAV of the A4 tone: sox's spectrum peaks within one bin of 440 Hz.
TEST_P(Engines, SoxFindsTheA4Peak)
{
    if (std::system("command -v sox > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    one_carrier();
    key_slot(0, C2);
    stereo s = render(e, RATE);

    namespace fs = std::filesystem;
    fs::path wav = fs::temp_directory_path() / ("xobu_opm_" + std::string(e.name) + std::to_string(::getpid()) + ".wav");
    {
        std::ofstream out(wav, std::ios::binary);
        auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) out.put(static_cast<char>(v >> (8 * i))); };
        auto u16 = [&](uint16_t v) { out.put(static_cast<char>(v)); out.put(static_cast<char>(v >> 8)); };
        uint32_t bytes = static_cast<uint32_t>(s.left.size() * 2);
        out.write("RIFF", 4); u32(36 + bytes); out.write("WAVEfmt ", 8);
        u32(16); u16(1); u16(1); u32(RATE); u32(RATE * 2); u16(2); u16(16);
        out.write("data", 4); u32(bytes);
        for (int16_t v : s.left) u16(static_cast<uint16_t>(v));
    }
    std::string command = "sox '" + wav.string() + "' -n stat -freq 2>&1";
    FILE *p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    double peak_f = 0, peak_m = -1, bin = 0, prev_f = -1;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        double f, m;
        char rest;
        if (std::sscanf(line, "%lf %lf %c", &f, &m, &rest) != 2)
            continue;
        if (prev_f >= 0 && f > prev_f && bin == 0)
            bin = f - prev_f;
        prev_f = f;
        if (m > peak_m) {
            peak_m = m;
            peak_f = f;
        }
    }
    pclose(p);
    fs::remove(wav);
    ASSERT_GT(bin, 0) << "no spectrum from sox";
    EXPECT_LE(std::fabs(peak_f - 440.0), bin);
}

// Total level in 0.75 dB steps, and TL 0x7f silent.
TEST_P(Engines, TotalLevelSteps)
{
    one_carrier();
    key_slot(0, C2);
    render(e, 100);
    double full = rms(render(e, 4410).left, 0, 4410);
    for (int tl : {1, 4, 8, 16, 32}) {
        SCOPED_TRACE(tl);
        e.write(slot_reg(0x60, 0, C2), tl);
        double level = rms(render(e, 4410).left, 0, 4410);
        EXPECT_NEAR(db(level / full), -0.75 * tl, 0.2);
    }
    e.write(slot_reg(0x60, 0, C2), 0x7f);
    stereo s = render(e, 4410);
    EXPECT_EQ(*std::max_element(s.left.begin(), s.left.end()), 0);
    EXPECT_EQ(*std::min_element(s.left.begin(), s.left.end()), 0);
}

// With a fast first decay and no second decay the tone settles D1L x 3 dB
// down; D1L 15 (93 dB) is silent.
TEST_P(Engines, SustainLevel)
{
    one_carrier();
    key_slot(0, C2);
    render(e, 100);
    double full = rms(render(e, 4410).left, 0, 4410);
    key(0, 0);
    for (int d1l : {1, 2, 5, 8, 12, 15}) {
        SCOPED_TRACE(d1l);
        e.write(slot_reg(0xa0, 0, C2), 0x1f);
        e.write(slot_reg(0xe0, 0, C2), d1l << 4 | 0x0f);
        render(e, 2000);   // released to silence
        key_slot(0, C2);
        render(e, 2000);
        stereo s = render(e, 4410);
        double level = rms(s.left, 0, 4410);
        if (d1l == 15)
            EXPECT_EQ(level, 0.0);
        else
            EXPECT_NEAR(db(level / full), -3.0 * d1l, 0.5);
        key(0, 0);
    }
}

// Samples from key on until the envelope is within 0.5 dB of full level.
int attack_samples(const engine &e, int limit)
{
    int16_t l, r;
    int16_t *b[2] = {&l, &r};
    for (int i = 1; i <= limit; i++) {
        e.update(b, 1);
        if (e.envelope_db(0, C2) < 0.5)
            return i;
    }
    return -1;
}

TEST_P(Engines, AttackRates)
{
    one_carrier();
    key_slot(0, C2);
    EXPECT_EQ(attack_samples(e, 10), 1) << "AR 31 reaches full level in one sample";
    int times[3];
    for (int i = 0; i < 3; i++) {
        key(0, 0);
        e.write(slot_reg(0xe0, 0, C2), 0x0f);
        render(e, 3000);
        e.write(slot_reg(0x80, 0, C2), 16 + 2 * i);   // KS 0 at KC 0x4a: rates 2 x AR + 2
        key_slot(0, C2);
        times[i] = attack_samples(e, 200000);
        ASSERT_GT(times[i], 0);
    }
    // An effective rate 4 higher halves the attack.
    EXPECT_NEAR(static_cast<double>(times[0]) / times[1], 2.0, 0.2);
    EXPECT_NEAR(static_cast<double>(times[1]) / times[2], 2.0, 0.2);
}

// Which operators of each algorithm are heard on their own: the carriers.
TEST_P(Engines, AlgorithmCarriers)
{
    const bool carrier[8][4] = {
        // M1, M2, C1, C2
        {false, false, false, true}, {false, false, false, true}, {false, false, false, true},
        {false, false, false, true}, {false, false, true, true},  {false, true, true, true},
        {false, true, true, true},   {true, true, true, true},
    };
    for (int alg = 0; alg < 8; alg++)
        for (int slot = 0; slot < 4; slot++) {
            SCOPED_TRACE(testing::Message() << "algorithm " << alg << " slot " << slot);
            e.stop();
            e.start(CLOCK, RATE);
            channel_setup(e, 2, alg);
            for (int s2 = 0; s2 < 4; s2++)
                plain_operator(e, 2, s2);
            key(2, key_bit(slot));
            stereo s = render(e, 2000);
            double level = rms(s.left, 100, 2000);
            if (carrier[alg][slot])
                EXPECT_GT(level, 3000);
            else
                EXPECT_EQ(level, 0.0);
        }
}

// Algorithm 0 chains all four: a modulated carrier is no longer a pure sine.
TEST_P(Engines, ModulatorsChangeTheWave)
{
    channel_setup(e, 0, 0);
    for (int s2 = 0; s2 < 4; s2++)
        plain_operator(e, 0, s2);
    e.write(slot_reg(0x60, 0, C2), 0);
    key(0, key_bit(C2));
    stereo pure = render(e, 4410);
    key(0, 0x78);
    stereo mod = render(e, 4410);
    double f0 = tone_amplitude(pure.left, 100, 4410, 440, RATE);
    double f0m = tone_amplitude(mod.left, 100, 4410, 440, RATE);
    EXPECT_GT(f0, 6000);
    EXPECT_LT(f0m, f0 * 0.9);
}

// Two channels of four full carriers each clip at both ends.
TEST_P(Engines, FullChannelsClip)
{
    for (int c : {0, 1}) {
        channel_setup(e, c, 7);
        for (int s2 = 0; s2 < 4; s2++)
            plain_operator(e, c, s2);
        key(c, 0x78);
    }
    stereo s = render(e, 4410);
    for (const std::vector<int16_t> *v : {&s.left, &s.right}) {
        EXPECT_EQ(*std::max_element(v->begin(), v->end()), 32767);
        EXPECT_EQ(*std::min_element(v->begin(), v->end()), -32768);
    }
}

// Feedback 7 on a lone M1 turns its sine into a wave rich in harmonics;
// feedback 0 leaves a clean sine.
TEST_P(Engines, Feedback)
{
    for (int fb : {0, 7}) {
        SCOPED_TRACE(fb);
        e.stop();
        e.start(CLOCK, RATE);
        channel_setup(e, 0, 7, fb);
        plain_operator(e, 0, M1);
        key_slot(0, M1);
        stereo s = render(e, 4410 + 100);
        const double f0 = 440.0;
        double fundamental = tone_amplitude(s.left, 100, 4510, f0, RATE);
        double harmonics = 0;
        for (int k = 2; k <= 6; k++)
            harmonics = std::max(harmonics, tone_amplitude(s.left, 100, 4510, k * f0, RATE));
        if (fb == 7)
            EXPECT_GT(db(harmonics / fundamental), -20.0);
        else
            EXPECT_LT(db(harmonics / fundamental), -40.0);
    }
}

// The pan bits pick the outputs.
TEST_P(Engines, PanSelectsOutputs)
{
    one_carrier();
    key_slot(0, C2);
    for (int pan : {0x40, 0x80, 0x00}) {
        SCOPED_TRACE(pan);
        e.write(0x20, pan | 7);
        stereo s = render(e, 2000);
        EXPECT_EQ(rms(s.left, 0, 2000) > 0, (pan & 0x40) != 0);
        EXPECT_EQ(rms(s.right, 0, 2000) > 0, (pan & 0x80) != 0);
    }
}

// LFO amplitude modulation: the level rises and falls at the LFO rate.
TEST_P(Engines, AmplitudeModulationFollowsTheLfo)
{
    one_carrier();
    e.write(0x38, 0x03);                          // AMS 3
    e.write(slot_reg(0xa0, 0, C2), 0x80);         // AMS-EN
    e.write(0x1b, 0x02);                          // triangle
    e.write(0x18, 0xc0);                          // about 3.41 Hz
    e.write(0x19, 0x7f);                          // AMD 127
    key_slot(0, C2);
    const int window = 441;
    stereo s = render(e, 2 * RATE);
    std::vector<double> level;
    for (size_t i = 0; i + window <= s.left.size(); i += window)
        level.push_back(rms(s.left, i, i + window));
    double lo = *std::min_element(level.begin(), level.end());
    double hi = *std::max_element(level.begin(), level.end());
    EXPECT_GT(db(hi / std::max(lo, 1.0)), 15.0);
    // Crossings of the middle level: two per LFO cycle.
    double mid = (lo + hi) / 2;
    std::vector<int> ups;
    for (size_t i = 1; i < level.size(); i++)
        if (level[i - 1] < mid && level[i] >= mid)
            ups.push_back(static_cast<int>(i));
    ASSERT_GE(ups.size(), 3u);
    double period = (ups.back() - ups.front()) * window / static_cast<double>(RATE) / (ups.size() - 1);
    double expected = std::pow(2.0, 12) * CLOCK / 4295000000.0;
    EXPECT_NEAR(1.0 / period, expected, expected * 0.05);
}

// Settings that stress the tables' edges: the highest key with MUL 15, DT2 3
// and full phase modulation, and noise at high attenuation. The sanitizers
// watch the lookups.
TEST_P(Engines, ExtremeSettingsStayInTheTables)
{
    channel_setup(e, 0, 7, 7, 0x7f, 63);
    e.write(0x38, 0x73);
    for (int s2 = 0; s2 < 4; s2++) {
        plain_operator(e, 0, s2);
        e.write(slot_reg(0x40, 0, s2), 0x7f);
        e.write(slot_reg(0xc0, 0, s2), 0xc0);
    }
    e.write(0x18, 0xff);
    e.write(0x19, 0xff);
    e.write(0x19, 0x7f);
    for (int wave = 0; wave < 4; wave++) {
        e.write(0x1b, wave);
        key(0, 0x78);
        render(e, 3000);
        key(0, 0);
    }
    channel_setup(e, 7, 7);
    plain_operator(e, 7, C2);
    e.write(0x0f, 0x9f);
    key_slot(7, C2);
    for (int tl = 0; tl < 128; tl += 3) {
        e.write(slot_reg(0x60, 7, C2), tl);
        render(e, 200);
    }
    e.write(0x0f, 0x80);
    render(e, 2000);
    SUCCEED();
}

// Harmonics of M1 at feedback 3: the two engines emulate the same chip, so
// their spectra agree.
TEST(EnginesAgree, FeedbackSpectrum)
{
    std::vector<double> profile[2];
    const engine *engines[2] = {&opm_engine, &alt_engine};
    for (int i = 0; i < 2; i++) {
        const engine &e = *engines[i];
        e.start(CLOCK, RATE);
        channel_setup(e, 0, 7, 3);
        plain_operator(e, 0, M1);
        e.write(0x08, key_bit(M1));
        stereo s = render(e, 4510);
        double a1 = tone_amplitude(s.left, 100, 4510, 440, RATE);
        for (int k = 2; k <= 4; k++)
            profile[i].push_back(db(tone_amplitude(s.left, 100, 4510, 440 * k, RATE) / a1));
        e.stop();
    }
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(k + 2);
        EXPECT_LT(profile[0][k], -5.0);
        EXPECT_NEAR(profile[0][k], profile[1][k], 1.0);
    }
}

// The main engine's own behaviour around its generator state.
class MainEngine : public ::testing::Test {
protected:
    const engine &e = opm_engine;
    void SetUp() override { e.start(CLOCK, RATE); }
    void TearDown() override { e.stop(); }
    opm_chip *chip() { return OPM_get_chip(0); }
};

// Without feedback M1's older output is never shifted along.
TEST_F(MainEngine, FeedbackZeroLeavesTheOlderOutput)
{
    for (int fb : {0, 1}) {
        e.stop();
        e.start(CLOCK, RATE);
        channel_setup(e, 0, 7, fb);
        plain_operator(e, 0, M1);
        e.write(0x08, key_bit(M1));
        render(e, 50);
        const opm_channel &ch = chip()->channels[0];
        EXPECT_NE(ch.m1_out[0], 0);
        EXPECT_EQ(ch.m1_out[1] != 0, fb != 0);
    }
}

// Depths set to 0 stop the LFO where it is: the modulated level stays.
TEST_F(MainEngine, ZeroDepthFreezesTheModulation)
{
    channel_setup(e, 0, 7);
    plain_operator(e, 0, C2);
    e.write(0x38, 0x03);
    e.write(slot_reg(0xa0, 0, C2), 0x80);
    e.write(0x18, 0xc0);
    e.write(0x19, 0x7f);
    e.write(0x08, key_bit(C2));
    render(e, RATE / 10);   // a third of an LFO cycle into its saw
    e.write(0x19, 0x00);
    int32_t am = opm_gen.am_out;
    EXPECT_GT(am, 0);
    std::vector<double> level;
    for (int i = 0; i < 10; i++) {
        stereo s = render(e, 4410);
        level.push_back(rms(s.left, 0, 4410));
    }
    EXPECT_EQ(opm_gen.am_out, am);
    for (double l : level)
        EXPECT_NEAR(db(l / level[0]), 0.0, 0.05);
    EXPECT_LT(level[0], 5700);   // below the unmodulated 5790
}

// The noise generator steps on channel 7 even while its operator is silent.
TEST_F(MainEngine, NoiseRunsWhileItsOperatorIsSilent)
{
    e.write(0x0f, 0x85);
    uint32_t before = chip()->noise_phase;
    stereo s = render(e, 1000);
    EXPECT_EQ(chip()->noise_phase - before, 1000u * chip()->noise_step);
    EXPECT_EQ(rms(s.left, 0, 1000), 0.0);
}

// Quiet noise stays quiet: an attenuation past the table's half is silence,
// neither a loud value of the other sign nor a read past the table.
TEST_F(MainEngine, QuietNoiseIsQuiet)
{
    channel_setup(e, 7, 7);
    plain_operator(e, 7, C2);
    e.write(0x0f, 0x9f);
    for (int tl : {0x58, 0x6c, 0x78}) {
        SCOPED_TRACE(tl);
        e.write(slot_reg(0x60, 7, C2), tl);
        e.write(0x08, 0x07 | key_bit(C2));
        stereo s = render(e, 4000);
        e.write(0x08, 0x07);
        render(e, 1000);
        int peak = 0;
        for (int16_t v : s.left)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        // The loudest noise entry at this total level.
        int32_t level = ((tl << 7 | tl) >> 2);
        int32_t bound = level < OPM_LEVEL_HALF ? (opm_level_table[level] >> 13) + 1 : 1;
        EXPECT_LE(peak, bound);
    }
}

// CSM: timer A's overflow latches the total levels and keys every slot on.
TEST_F(MainEngine, CsmKeysTheChannelsOnTimerA)
{
    channel_setup(e, 0, 7);
    plain_operator(e, 0, C2);
    e.write(slot_reg(0x60, 0, C2), 0x7f);
    e.write(0x14, 0x80);
    e.write(slot_reg(0x60, 0, C2), 0x00);   // latched only by the overflow
    e.write(0x08, key_bit(C2));             // ignored in CSM
    EXPECT_EQ(rms(render(e, 2000).left, 0, 2000), 0.0);
    OPM_timer_over(0, 0);
    EXPECT_GT(rms(render(e, 2000).left, 0, 2000), 3000);
}

// Envelope times as the rate tables give them, worked out here from their
// formulas, against the time a rendered tone takes to reach a level.
enum envelope_phase { ATTACK, DECAY, RELEASE };

struct envelope_setting {
    envelope_phase phase;
    int rate;   // AR, D1R or RR
    int ks;     // key scaling 0-3, at key code 0x4a
};

// The step per sample of a phase's rate index (2 x rate, 4 x RR + 2 for the
// release, plus KC >> (3 - KS)): quarter-octave rates of freq_base x 2^28
// over 399128 for the attack and 5514396 for the decay and release; the
// attack is immediate from index 62 on.
int32_t table_step(const envelope_setting &s)
{
    int ksr = ((0x4a >> 2) & 0x1f) >> (3 - s.ks);
    int index = (s.phase == RELEASE ? 4 * s.rate + 2 : 2 * s.rate) + ksr;
    if (s.phase == ATTACK && index >= 62)
        return 0x10000000;
    index = std::min(index, 63);
    const double freq_base = CLOCK / double(RATE) / 64.0;
    double r = freq_base * (index < 60 ? 1.0 + (index & 3) * 0.25 : 1.0) * std::ldexp(1.0, (index >> 2) - 1) *
               268435456.0;
    return static_cast<int32_t>(r / (s.phase == ATTACK ? 399128 : 5514396));
}

// Samples from the phase's start (key on; key off for the release) until the
// envelope is `db` below full level: up to it in the attack, down to it in
// the decay and release. The attack counter climbs from 0 to 2^28 and its
// top bits k give an attenuation of ((4095 - k) / 4096)^8 x 4096 units of
// 96 / 4096 dB; the decay and release fall one unit per 65536 of their
// counter from full level. At AR 31 the decay starts one sample after key
// on. By that curve the attack reaches full level at 65 % of the counter's
// run (k = 2647).
double expected_samples(const envelope_setting &s, double db)
{
    const double step = table_step(s), units = db / 0.0234375;
    if (s.phase == ATTACK) {
        int k = 0;
        while (k < 4096 && std::floor(std::pow((4095 - k) / 4096.0, 8) * 4096.0) > units)
            k++;
        return std::ceil(std::min(k * 65536.0, 268435456.0) / step);
    }
    return std::ceil(std::ceil(units) * 65536 / step) + (s.phase == DECAY ? 1 : 0);
}

// One carrier, channel 0's C2 in algorithm 7, at KC 0x4a with MUL 4: about
// 1760 Hz, a crest every 12.5 samples. AR, D1R, D1L and RR from the setting:
// an attack into a held tone, a decay to 24 dB down (D1L 8) or a release of
// a held tone. The second decay is off.
void envelope_carrier(const engine &e, const envelope_setting &s, int ar, int d1r, int d1l, int rr)
{
    channel_setup(e, 0, 7, 0, 0x4a);
    e.write(slot_reg(0x40, 0, C2), 0x04);
    e.write(slot_reg(0x60, 0, C2), 0x00);
    e.write(slot_reg(0x80, 0, C2), s.ks << 6 | ar);
    e.write(slot_reg(0xa0, 0, C2), d1r);
    e.write(slot_reg(0xc0, 0, C2), 0x00);
    e.write(slot_reg(0xe0, 0, C2), d1l << 4 | rr);
}

// Measured samples from the phase's start until the tone's crests are `db`
// below the crests of the same tone held at full level.
std::vector<double> measured_samples(const engine &e, const envelope_setting &s, const std::vector<double> &dbs)
{
    // Full level: a held tone, then released at once. Each tone starts
    // from silence so that its key on takes.
    envelope_carrier(e, s, 31, 0, 0, 15);
    e.write(0x08, 0);
    render(e, 2000);
    e.write(0x08, key_bit(C2));
    std::vector<int16_t> held = render(e, 3000).left;
    const double full = *std::max_element(held.begin() + 500, held.end());
    e.write(0x08, 0);
    render(e, 2000);

    const int length = static_cast<int>(expected_samples(s, dbs.back()) * 1.5) + 2000;
    if (s.phase == ATTACK)
        envelope_carrier(e, s, s.rate, 0, 0, 15);
    else if (s.phase == DECAY)
        envelope_carrier(e, s, 31, s.rate, 8, 15);
    else
        envelope_carrier(e, s, 31, 0, 0, s.rate);
    e.write(0x08, key_bit(C2));
    if (s.phase == RELEASE) {
        render(e, 1000);
        e.write(0x08, 0);
    }
    std::vector<int16_t> wave = render(e, length).left;
    std::vector<double> times;
    for (double db : dbs) {
        const double threshold = full * std::pow(10.0, -db / 20);
        auto loud = [threshold](int16_t v) { return std::abs(v) >= threshold; };
        if (s.phase == ATTACK)
            times.push_back(double(std::find_if(wave.begin(), wave.end(), loud) - wave.begin()) + 1);
        else
            times.push_back(double(std::find_if(wave.rbegin(), wave.rend(), loud).base() - wave.begin()) + 1);
    }
    return times;
}

// Attack, first decay and release times at several rates and key scalings,
// at levels along each phase. A measured time may miss the envelope by up to
// half a period of the tone (7 samples: crests come every 12.5 samples) and
// by the time the envelope takes to move 0.25 dB: a crest is sampled up to 41
// of the sine's 2048 steps from its top (0.07 dB low), the 16-bit output
// rounds by up to 0.1 dB at 40 dB down, and the full level is itself a
// sampled crest.
TEST_F(MainEngine, EnvelopeTimesFollowTheRateTables)
{
    const std::vector<double> attack_dbs = {20, 6, 1}, fall_dbs = {6, 12, 20}, release_dbs = {6, 20, 40};
    const envelope_setting settings[] = {
        {ATTACK, 10, 0}, {ATTACK, 13, 0}, {ATTACK, 5, 3},  {ATTACK, 8, 1},  {DECAY, 12, 0},
        {DECAY, 15, 0},  {DECAY, 6, 3},   {RELEASE, 6, 0}, {RELEASE, 9, 0}, {RELEASE, 3, 2},
    };
    for (const envelope_setting &s : settings) {
        const std::vector<double> &dbs = s.phase == ATTACK ? attack_dbs : s.phase == DECAY ? fall_dbs : release_dbs;
        std::vector<double> times = measured_samples(e, s, dbs);
        for (std::size_t i = 0; i < dbs.size(); i++) {
            SCOPED_TRACE(testing::Message() << "phase " << s.phase << " rate " << s.rate << " KS " << s.ks << " at "
                                            << dbs[i] << " dB");
            double a = expected_samples(s, dbs[i] - 0.25), b = expected_samples(s, dbs[i] + 0.25);
            EXPECT_GE(times[i], std::min(a, b) - 7);
            EXPECT_LE(times[i], std::max(a, b) + 7);
        }
    }
}

} // namespace

// Phases run whether or not an operator sounds: a channel whose envelopes
// have all ended keeps step with a keyed twin over one long update, with and
// without phase modulation.
TEST_F(MainEngine, PhasesRunWhileAChannelRests)
{
    for (int pms : {0, 7}) {
        e.stop();
        e.start(CLOCK, RATE);
        for (int c : {0, 1}) {
            channel_setup(e, c, 7);
            for (int s : {M1, M2, C1, C2})
                plain_operator(e, c, s);
            e.write(0x38 + c, pms << 4);
        }
        e.write(0x18, 0xc0);
        e.write(0x19, 0xff);
        e.write(0x08, 0x78 | 1);
        render(e, 10);     // the release rates written above end at once
        render(e, 3000);
        for (int s : {M1, M2, C1, C2}) {
            SCOPED_TRACE(::testing::Message() << "PMS " << pms << ", slot " << s);
            EXPECT_NE(chip()->channels[1].slots[s].phase, 0u);
            EXPECT_EQ(chip()->channels[0].slots[s].phase, chip()->channels[1].slots[s].phase);
        }
    }
}
