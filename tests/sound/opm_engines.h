// Both FM engines behind one small interface for tests that play the same
// register script on each: start, register writes, rendering, and a view of
// an operator's envelope.
#pragma once
#include "sound/opm.h"
#include "sound/opm_alt.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace opm_test {

inline constexpr int CLOCK = 3579545;
inline constexpr int RATE = 44100;

struct stereo {
    std::vector<int16_t> left, right;
};

struct engine {
    const char *name;
    void (*start)(int clock, int rate);
    void (*stop)();
    void (*write)(int reg, int v);
    void (*update)(int16_t **buffers, int length);
    // Attenuation of operator slot (register order M1, M2, C1, C2) of a
    // channel by its envelope alone, in dB.
    double (*envelope_db)(int channel, int slot);
};

inline const engine opm_engine = {
    "opm",
    [](int clock, int rate) { OPM_init(1, clock, rate, nullptr, nullptr); },
    [] { OPM_shutdown(); },
    [](int reg, int v) {
        OPM_write(0, 0, reg);
        OPM_write(0, 1, v);
    },
    [](int16_t **b, int n) { OPM_update(0, b, n); },
    [](int channel, int slot) {
        const opm_slot &s = OPM_get_chip(0)->channels[channel].slots[slot];
        return opm_envelope_curve[s.env_counter >> 16] * 0.0234375;
    },
};

inline const engine alt_engine = {
    "alt",
    [](int clock, int rate) { alt_init(1, clock, rate); },
    [] { alt_shutdown(); },
    [](int reg, int v) { alt_write_register(0, reg, v); },
    [](int16_t **b, int n) { alt_update(0, b, n); },
    [](int channel, int slot) {
        const alt_operator &op = alt_core.chips[0].ops[channel + 8 * slot];
        return (op.env_counter >> 16) * 4.0 / 256.0 * 20.0 * std::log10(2.0);
    },
};

inline stereo render(const engine &e, int length)
{
    stereo s;
    s.left.resize(length);
    s.right.resize(length);
    int16_t *b[2] = {s.left.data(), s.right.data()};
    e.update(b, length);
    return s;
}

// Slot register offsets in register order.
enum : int { M1 = 0, M2 = 1, C1 = 2, C2 = 3 };
inline int slot_reg(int base, int channel, int slot) { return base + 8 * slot + channel; }

// One operator set up as a plain, loud, sustained tone: MUL 1, TL 0, AR 31,
// no decay, fast release.
inline void plain_operator(const engine &e, int channel, int slot)
{
    e.write(slot_reg(0x40, channel, slot), 0x01);
    e.write(slot_reg(0x60, channel, slot), 0x00);
    e.write(slot_reg(0x80, channel, slot), 0x1f);
    e.write(slot_reg(0xa0, channel, slot), 0x00);
    e.write(slot_reg(0xc0, channel, slot), 0x00);
    e.write(slot_reg(0xe0, channel, slot), 0x0f);
}

// Channel on both outputs with an algorithm and feedback, key code and
// fraction.
inline void channel_setup(const engine &e, int channel, int algorithm, int feedback = 0, int kc = 0x4a,
                          int kf = 0)
{
    e.write(0x20 + channel, 0xc0 | feedback << 3 | algorithm);
    e.write(0x28 + channel, kc);
    e.write(0x30 + channel, kf << 2);
}

// Key-on mask bits of register 0x08 per slot in register order.
inline int key_bit(int slot)
{
    constexpr int bits[4] = {0x08, 0x20, 0x10, 0x40};
    return bits[slot];
}

// Frequency by rising zero crossings, interpolated between samples.
inline double crossing_frequency(const std::vector<int16_t> &v, int rate, size_t from = 0)
{
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = from + 1; i < v.size(); i++) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            double t = (i - 1) + static_cast<double>(-v[i - 1]) / (v[i] - v[i - 1]);
            if (first < 0)
                first = t;
            last = t;
            count++;
        }
    }
    if (count < 2)
        return 0;
    return (count - 1) * rate / (last - first);
}

inline double rms(const std::vector<int16_t> &v, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; i++)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / (to - from));
}

inline double db(double ratio) { return 20.0 * std::log10(ratio); }

// Amplitude of frequency f in v (Goertzel over the range, Hann window).
inline double tone_amplitude(const std::vector<int16_t> &v, size_t from, size_t to, double f, int rate)
{
    double w = 2 * M_PI * f / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    const double n = static_cast<double>(to - from);
    for (size_t i = from; i < to; i++) {
        double hann = 0.5 - 0.5 * std::cos(2 * M_PI * (i - from) / n);
        double s0 = v[i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
    return 4 * std::sqrt(re * re + im * im) / n;
}

inline std::vector<std::string> engine_names() { return {"opm", "alt"}; }

} // namespace opm_test
