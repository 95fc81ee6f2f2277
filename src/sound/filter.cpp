/*
 * Designs a low-pass and applies it to a ring of past samples. The filter holds only taps and the
 * state only history, so one filter can serve several states; filter_insert moves the ring on
 * before filter_compute reads it.
 */
#include "sound/filter.h"

#include <cmath>
#include <new>
#include <numbers>

std::unique_ptr<filter> filter_lowpass_create(double frequency, int order)
{
    std::unique_ptr<filter> f(new (std::nothrow) filter{});
    if (!f)
        return f;
    if (order > int(FILTER_ORDER_MAX))
        order = FILTER_ORDER_MAX;
    // An order of 1 leaves only the centre tap, so the window's division by order - 1 is never
    // reached.
    if (order < 1)
        order = 1;
    const double pi = std::numbers::pi;
    int half = (order - 1) / 2;

    f->xcoeffs[0] = std::int32_t(2 * frequency * 32768);
    double gain = 2 * frequency;
    for (int j = 1; j <= half; j++) {
        double h = std::sin(2 * pi * frequency * j) / (pi * j) *
                   (0.54 - 0.46 * std::cos(2 * pi * (half + j) / (order - 1)));
        f->xcoeffs[j] = std::int32_t(h * 32768);
        gain += 2 * h;
    }
    // Normalise so that all taps together sum to about 32768 (unity).
    for (int k = 0; k <= half; k++)
        f->xcoeffs[k] = std::int32_t(f->xcoeffs[k] / gain);
    // Outer taps that rounded to 0 are dropped, which shortens the ring and the sum without
    // changing the result.
    while (half > 0 && f->xcoeffs[half] == 0)
        half--;
    f->order = unsigned(2 * half + 1);
    return f;
}

void filter_free(std::unique_ptr<filter> &f) { f.reset(); }

std::unique_ptr<filter_state> filter_state_create()
{
    return std::unique_ptr<filter_state>(new (std::nothrow) filter_state{});
}

void filter_state_free(std::unique_ptr<filter_state> &s) { s.reset(); }

void filter_state_reset(const filter *f, filter_state *s)
{
    s->prev_mac = 0;
    for (unsigned i = 0; i < f->order; i++)
        s->xprev[i] = 0;
}

std::int32_t filter_compute(const filter *f, const filter_state *s)
{
    const unsigned order = f->order;
    const unsigned half = order / 2;
    unsigned i = unsigned(s->prev_mac);          // newest
    unsigned j = i + 1 == order ? 0 : i + 1;     // oldest
    // Scaled samples reach 2^18 and taps 2^15; the sum is kept in 64 bits.
    std::int64_t sum = 0;
    for (unsigned k = half; k > 0; k--) {
        // Tap pairs are equal, so the oldest and newest samples share one multiplication while
        // both indices walk inwards.
        sum += std::int64_t(s->xprev[j] + s->xprev[i]) * f->xcoeffs[k];
        j = j + 1 == order ? 0 : j + 1;
        i = i == 0 ? order - 1 : i - 1;
    }
    sum += std::int64_t(f->xcoeffs[0]) * s->xprev[i];
    return std::int32_t(sum >> 15);
}
