// The resampling low-pass: a symmetric FIR (windowed sinc, Hamming window)
// in 15-bit fixed point, run over a per-channel history ring.
#pragma once
#include <cstdint>
#include <memory>

inline constexpr unsigned FILTER_ORDER_MAX = 51;

struct filter {
    // Index 0 is the centre tap, index k the pair of taps at distance k.
    std::int32_t xcoeffs[(FILTER_ORDER_MAX + 1) / 2];
    unsigned order;   // taps in use: odd, at most FILTER_ORDER_MAX
};

struct filter_state {
    std::int32_t prev_mac;                 // index of the newest sample
    std::int32_t xprev[FILTER_ORDER_MAX];  // the ring; its length is the filter's order
};

// A low-pass with its cutoff at `frequency` times the rate it runs at
// (0 < frequency <= 0.5), designed with `order` taps (odd, at most 51) and
// shortened while its outer taps are 0. Null when memory is short.
std::unique_ptr<filter> filter_lowpass_create(double frequency, int order);
void filter_free(std::unique_ptr<filter> &f);

// A history of zeros at index 0; null when memory is short.
std::unique_ptr<filter_state> filter_state_create();
void filter_state_free(std::unique_ptr<filter_state> &s);
// Index 0 and the first `order` samples 0.
void filter_state_reset(const filter *f, filter_state *s);

// Pushes one sample as the newest. The index wraps whenever it reaches the
// order, so a history that ran with a longer filter stays inside the ring.
inline void filter_insert(const filter *f, filter_state *s, std::int32_t x)
{
    if (unsigned(++s->prev_mac) >= f->order)
        s->prev_mac = 0;
    s->xprev[s->prev_mac] = x;
}

// One output sample: the taps applied to the history, newest sample in the
// middle of the window's end.
std::int32_t filter_compute(const filter *f, const filter_state *s);
