// The OPM core's tables: the global level, sine, envelope, noise and LFO
// tables, and each chip's key, detune and rate steps.
#include "sound/opm.h"

#include <cmath>
#include <memory>
#include <new>
#include <random>

// Indexed by attenuation: positive levels in the first half, the same levels negated in the
// second. While it is null, OPM_update writes silence.
int32_t *opm_level_table = nullptr;
int32_t opm_sine_table[OPM_SINE_SIZE];
int32_t opm_envelope_curve[OPM_CURVE_SIZE];
int32_t opm_noise_table[OPM_NOISE_SIZE];
int32_t opm_lfo_waves[4][OPM_LFO_SIZE];
const int32_t opm_zero_row[32] = {};

// Detune steps per DT1 setting 0-3 and key code.
const uint8_t opm_detune_bytes[4][32] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

namespace {

// One envelope unit in dB.
constexpr double UNIT_DB = 0.0234375;

// The random tables come from a fixed-seed uniform source, so that every run
// sounds the same.
std::minstd_rand table_random;
int table_rand() { return static_cast<int>(table_random() & 0x7fffffff); }

} // namespace

// Returns 1, or 0 when memory runs out. The new level table is filled on the side, so a failed
// allocation leaves the old one in use.
int OPM_build_tables()
{
    std::unique_ptr<int32_t[]> level(new (std::nothrow) int32_t[2 * OPM_LEVEL_HALF]);
    if (!level)
        return 0;
    for (int i = 0; i < OPM_LEVEL_HALF; i++) {
        int32_t v = 0;
        // Entry 256 is 6 dB down, about half of entry 0; from OPM_LEVEL_ZERO on the entries stay
        // 0.
        if (i < OPM_LEVEL_ZERO)
            v = static_cast<int32_t>(67108863.0 / std::pow(10.0, i * UNIT_DB / 20.0));
        level[i] = v;
        level[OPM_LEVEL_HALF + i] = -v;
    }

    // The logarithm of a zero sine is not finite, so these two points are set by hand and the loop
    // starts at 1.
    opm_sine_table[0] = opm_sine_table[1024] = OPM_LEVEL_ZERO;
    for (int j = 1; j <= 512; j++) {
        double s = std::sin(2.0 * M_PI * j / 2048.0);
        double a = 20.0 * std::log10(1.0 / s) / UNIT_DB;
        int32_t att = a >= OPM_LEVEL_ZERO ? OPM_LEVEL_ZERO : static_cast<int32_t>(a);
        // One quarter wave fills the cycle by symmetry. The second half adds OPM_LEVEL_HALF, which
        // moves the lookup into the negated levels.
        opm_sine_table[j] = opm_sine_table[1024 - j] = att;
        opm_sine_table[1024 + j] = opm_sine_table[2048 - j] = OPM_LEVEL_HALF + att;
    }

    for (int k = 0; k < 4096; k++) {
        // The attack half is curved: k = 2047 gives 0.5^8 x 4096 = 16 and k = 4095 gives 0. The
        // decay half is linear in the counter.
        opm_envelope_curve[k] = static_cast<int32_t>(std::pow((4095 - k) / 4096.0, 8) * 4096.0);
        opm_envelope_curve[4096 + k] = k;
    }

    OPM_free_tables();
    opm_level_table = level.release();
    return 1;
}

int OPM_alloc_tables()
{
    // Reseeding repeats the same sequence on a second call. The noise is drawn before the random
    // LFO wave, so swapping the loops would change both tables.
    table_random.seed(1);
    for (int i = 0; i < OPM_NOISE_SIZE; i++) {
        int negative = table_rand() & 1;
        int32_t att = 8 * (table_rand() & 0x1ff);
        opm_noise_table[i] = (negative ? OPM_LEVEL_HALF : 0) + att;
    }
    for (int i = 0; i < OPM_LFO_SIZE; i++) {
        opm_lfo_waves[0][i] = i * 128 / 127;
        opm_lfo_waves[1][i] = i < 256 ? 0 : 516;
        opm_lfo_waves[2][i] = (i < 256 ? i : 512 - i) * 256 / 127;
        opm_lfo_waves[3][i] = (table_rand() & 0xff) * 256 / 127;
    }
    return OPM_build_tables();
}

void OPM_free_tables()
{
    delete[] opm_level_table;
    opm_level_table = nullptr;
}

void OPM_init_key_steps(opm_chip *chip)
{
    double scale = 1.0;
    // A rate of 0 keeps the scale at 1 and avoids a division by zero.
    if (chip->rate != 0)
        scale = 16777216.0 / (chip->rate * (3579545.0 / chip->clock));
    for (int i = 0; i < OPM_KEY_STEPS; i++)
        chip->key_steps[i] =
            static_cast<int32_t>(std::pow(2.0, (i + 256) * 1.5625 / 1200.0) * 6.875 * scale);
}

void OPM_init_chip_tables(opm_chip *chip, const uint8_t (*detune_bytes)[32], int attack_div,
                          int decay_div)
{
    for (int d = 0; d < 4; d++)
        for (int k = 0; k < 32; k++) {
            double v = detune_bytes[d][k] * chip->freq_base * 8.0;
            chip->detune[d][k] = static_cast<int32_t>(v);
            chip->detune[d + 4][k] = static_cast<int32_t>(-v);
        }
    // A step of 0 holds the envelope where it is.
    for (int i = 0; i < 4; i++)
        chip->attack_steps[i] = chip->decay_steps[i] = 0;
    for (int i = 4; i < 64; i++) {
        // The low two bits add quarters and the rest doubles: rate 4 has factor 1, rate 5 has
        // 1.25, rate 8 has 2. Rates 60 to 63 share one factor.
        double r = chip->freq_base * (i < 60 ? 1.0 + (i & 3) * 0.25 : 1.0) *
                   std::ldexp(1.0, (i >> 2) - 1) * 268435456.0;
        chip->attack_steps[i] = static_cast<int32_t>(r / attack_div);
        chip->decay_steps[i] = static_cast<int32_t>(r / decay_div);
    }
    chip->attack_steps[62] = chip->attack_steps[63] = OPM_ENV_DECAY;
    // Repeating rate 63 lets a row pointer plus a key scale rate run past it and still read the
    // fastest step.
    for (int i = 64; i < OPM_RATE_STEPS; i++) {
        chip->attack_steps[i] = chip->attack_steps[63];
        chip->decay_steps[i] = chip->decay_steps[63];
    }
}
