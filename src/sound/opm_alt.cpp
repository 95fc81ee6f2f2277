// The log-domain FM engine: tables, chips, registers, timers and the
// generator.
#include "sound/opm_alt.h"
#include "osd_log.h"
#include "timer.h"

#include <cmath>
#include <cstring>
#include <new>
#include <random>

// Emulates eight four-operator FM channels per chip by adding attenuations in the log domain and
// converting each sum to a linear level by table lookup. Register writes are decoded into
// per-operator steps, levels and connection pointers, which alt_update then uses to produce
// samples. Initialisation must come first, because it builds the tables, publishes the chip array
// and resets each chip through the ordinary register path. The connection pointers lead into one
// generator state shared by all chips, so a channel's inputs are cleared and consumed within one
// call. Timers run outside the sample loop and reach it through the status byte and a pending CSM
// request.
ym2151_alt_core alt_core = {nullptr, 0};

int32_t alt_level_table[ALT_LEVEL_SIZE];
int32_t alt_sine_table[ALT_SINE_SIZE];
int32_t alt_lfo_table[ALT_LFO_SIZE];
int32_t alt_lfo_depth_table[128];
int32_t alt_d1l_table[16];

namespace {

// The semitone entries of one octave; between them each entry lies on the
// geometric line to the next semitone's entry (the last line runs towards
// 2595, which ends the octave at 2593).
std::array<uint16_t, 768> make_phase_rom()
{
    // The thirteenth value is only the end point of the last semitone's line and is never stored
    // itself.
    constexpr double semitone[13] = {1299, 1376, 1458, 1545, 1637, 1734, 1837,
                                     1946, 2062, 2185, 2315, 2452, 2595};
    std::array<uint16_t, 768> rom{};
    for (int i = 0; i < 768; i++) {
        int s = i / 64, j = i % 64;
        // Entry 32 lies halfway between the first two semitones: 1299 x sqrt(1376 / 1299) rounds
        // to 1337.
        rom[i] = static_cast<uint16_t>(
            std::lround(semitone[s] * std::pow(semitone[s + 1] / semitone[s], j / 64.0)));
    }
    return rom;
}

// Detune bytes per DT1 0-3 and key code >> 2.
constexpr uint8_t detune_bytes[4][32] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};
// Offsets are in key positions, 64 to a semitone, so 384 raises an operator by six semitones.
constexpr int32_t dt2_offset[4] = {0, 384, 500, 608};

// Stays set across a shutdown, since the global tables depend on neither clock nor rate and need
// building once.
bool tables_built = false;

// The log tables' rounding: 512 x log2 y, halved to the nearest, halves up.
int32_t round_log(double y)
{
    // Doubling y adds 512 before the halving and 256 after it. Table builders double the result
    // again, so a factor of two becomes 512 index steps, one octave block of the level table.
    int32_t t = static_cast<int32_t>(std::log(y) * 8.0 / std::log(2.0) * 32.0 * 2.0);
    return (t & 1) ? (t >> 1) + 1 : t >> 1;
}

// A linear level from a sum of attenuations (2 x attenuation + sign).
inline int32_t level_of(uint32_t index) { return index < ALT_LEVEL_SIZE ? alt_level_table[index] : 0; }

// A step through 64 bits, kept to its low 32 bits.
inline int32_t low32(double v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(v))); }

// Public entry points find their chip here; null covers both a stopped core and an index out of
// range, and callers then do nothing or return a neutral result.
alt_chip *chip_of(int n)
{
    if (!alt_core.chips || n < 0 || n >= alt_core.count)
        return nullptr;
    return &alt_core.chips[n];
}

// Generator state shared by all chips: the channel outputs of the sample and
// the modulation inputs of C1, M2 and C2 of the channel being computed.
struct alt_generator {
    alt_chip *chip;
    int32_t chanout[8];
    int32_t c1_in, m2_in, c2_in;
};
alt_generator gen;

// Must run again whenever detune, multiple, key position or dt2 changes, since the generator only
// adds the stored step. The sum is unsigned so that negative detune wraps cleanly.
void calc_phase_step(const alt_chip *chip, alt_operator &op)
{
    op.detune_step = chip->detune[op.dt1_offset + (op.key_code >> 2)];
    uint32_t base = static_cast<uint32_t>(op.detune_step) +
                    static_cast<uint32_t>(chip->key_steps[op.key_position + op.dt2]);
    // The multiple is held in halves, so the shift restores it: a stored 1 gives half the base
    // step, and 6 gives three times it.
    op.phase_step = (base * static_cast<uint32_t>(op.multiple)) >> 1;
}

// Derives all four envelope steps from the rate indices plus the key scaling. With a key code of
// at most 127 and a shift of at least 2, the scaling adds at most 31, so the largest index is 94 +
// 31 = 125, inside the 128 entries.
void calc_env_steps(const alt_chip *chip, alt_operator &op)
{
    int ksr = op.key_code >> op.ks_shift;
    int a = op.ar_index + ksr;
    // This step is 1024 whole levels in 16.16 form, so the fastest attacks finish within a single
    // sample.
    op.attack_step = a >= 94 ? 0x4000000 : chip->rate_steps[a];
    op.decay_step = chip->rate_steps[op.d1r_index + ksr];
    op.sustain_step = chip->rate_steps[op.d2r_index + ksr];
    op.release_step = chip->rate_steps[op.rr_index + ksr];
}

// Row order is M1, C1, M2, while the operators lie in the array as M1, M2, C1, C2, eight apart;
// hence the offsets 0, 16, 8. C2 goes to the channel output in every algorithm. The null in row 5
// tells channel_sample to feed M1 to all three inputs.
void set_connect(alt_chip *chip, int c, int algorithm)
{
    int32_t *c1 = &gen.c1_in, *m2 = &gen.m2_in, *c2 = &gen.c2_in, *out = &gen.chanout[c];
    int32_t *const table[8][3] = {
        {c1, m2, c2}, {m2, m2, c2}, {c2, m2, c2}, {c1, c2, c2},
        {c1, out, c2}, {nullptr, out, out}, {c1, out, out}, {out, out, out},
    };
    chip->ops[c].connect = table[algorithm][0];
    chip->ops[c + 16].connect = table[algorithm][1];
    chip->ops[c + 8].connect = table[algorithm][2];
    chip->ops[c + 24].connect = out;
}

// The handler is called only when the status leaves zero, so a second flag raised while the first
// is pending causes no further call.
void raise_status(alt_chip *chip, int bit)
{
    int before = chip->status;
    chip->status |= bit;
    if (!before && chip->irq_handler)
        chip->irq_handler(1);
}

// The output falls only once both flags are clear; clearing a flag that was not set calls nothing.
void lower_status(alt_chip *chip, int bit)
{
    int before = chip->status;
    chip->status &= ~bit;
    if (before && !chip->status && chip->irq_handler)
        chip->irq_handler(0);
}

// A repeated key-on does not retrigger. The envelope counter is left alone, so a new attack starts
// from the level the previous note had reached.
void key_on(alt_operator &op)
{
    if (op.key_on)
        return;
    op.key_on = 1;
    op.phase = 0;
    op.state = ALT_ATTACK;
}

void key_off(alt_operator &op)
{
    if (!op.key_on)
        return;
    op.key_on = 0;
    // Relies on attack, decay and sustain being numbered above release; an operator already
    // releasing or off keeps its state.
    if (op.state > ALT_RELEASE)
        op.state = ALT_RELEASE;
}

// Takes the handle by reference and nulls it, because write_mode reads a null handle as a stopped
// timer.
void stop_timer(timer_entry *&timer)
{
    if (timer) {
        timer_remove(timer);
        timer = nullptr;
    }
}

// Overwrites the handle without removing a timer, so it may be called only when no countdown is
// pending: from write_mode on a null handle, or after the one-shot has run out.
void start_timer_a(alt_chip *chip, int n)
{
    chip->timer_a_started = chip->timer_a_value;
    chip->timer_a = timer_set_oneshot(chip->timer_a_period[chip->timer_a_value], n, alt_timer_a_over);
}

void start_timer_b(alt_chip *chip, int n)
{
    chip->timer_b_started = chip->timer_b_value;
    chip->timer_b = timer_set_oneshot(chip->timer_b_period[chip->timer_b_value], n, alt_timer_b_over);
}

// Handles flag clearing and timer control. The interrupt-enable bits 2 and 3 and the CSM bit 7 are
// merely stored here; the timer callbacks test them at overflow.
void write_mode(alt_chip *chip, int n, int v)
{
    chip->mode = v;
    if (v & 0x20)
        lower_status(chip, 2);
    if (v & 0x10)
        lower_status(chip, 1);
    if (v & 0x02) {
        // A timer already running is left alone, so rewriting the mode register to clear a flag
        // does not disturb the countdown.
        if (!chip->timer_b)
            start_timer_b(chip, n);
    } else {
        stop_timer(chip->timer_b);
    }
    if (v & 0x01) {
        if (!chip->timer_a)
            start_timer_a(chip, n);
    } else {
        stop_timer(chip->timer_a);
    }
}

// The low five bits of the register number index the operator array directly, and the top three
// pick the parameter group.
void write_slot(alt_chip *chip, int reg, int v)
{
    alt_operator &op = chip->ops[reg & 0x1f];
    switch (reg & 0xe0) {
    case 0x40: {
        int dt1 = 32 * ((v >> 4) & 7);
        // Multiplier 0 means one half: it is stored as 1, whereas 3 is stored as 6.
        int mul = (v & 15) ? 2 * (v & 15) : 1;
        if (dt1 != op.dt1_offset || mul != op.multiple) {
            op.dt1_offset = dt1;
            op.multiple = mul;
            calc_phase_step(chip, op);
        }
        break;
    }
    case 0x60:
        // One total-level step is 8 envelope levels, and 64 levels halve the amplitude, so eight
        // steps halve it.
        op.total_level = (v & 0x7f) << 3;
        break;
    case 0x80:
        op.ks_shift = 5 - (v >> 6);
        // Rate 0 maps to index 0, which even with 31 added for key scaling stays in the zero
        // entries below 34, so such a phase stands still. Rate 1 maps to 34, the first computed
        // entry.
        op.ar_index = (v & 0x1f) ? 2 * (v & 0x1f) + 32 : 0;
        calc_env_steps(chip, op);
        break;
    case 0xa0:
        // An all-ones or zero mask lets the generator apply the amplitude LFO by a bitwise AND,
        // without a branch.
        op.ams_mask = (v & 0x80) ? 0xffffffffu : 0;
        op.d1r_index = (v & 0x1f) ? 2 * (v & 0x1f) + 32 : 0;
        calc_env_steps(chip, op);
        break;
    case 0xc0: {
        int dt2 = dt2_offset[v >> 6];
        if (dt2 != op.dt2) {
            op.dt2 = dt2;
            calc_phase_step(chip, op);
        }
        op.d2r_index = (v & 0x1f) ? 2 * (v & 0x1f) + 32 : 0;
        calc_env_steps(chip, op);
        break;
    }
    case 0xe0:
        op.sustain_level = static_cast<uint32_t>(alt_d1l_table[v >> 4]);
        // Release rate 0 gives index 34, past the zero entries, unlike the other rates, whose zero
        // value stops the phase.
        op.rr_index = 4 * (v & 15) + 34;
        calc_env_steps(chip, op);
        break;
    }
}

void write_channel(alt_chip *chip, int reg, int v)
{
    int c = reg & 7;
    alt_operator &m1 = chip->ops[c];
    switch (reg & 0xf8) {
    case 0x20: {
        int fb = (v >> 3) & 7;
        // The stored shift places the sum of M1's last two outputs in the 16.16 phase: settings 1
        // to 7 become shifts 7 to 13.
        m1.feedback_shift = fb ? fb + 6 : 0;
        chip->mask1[c] = (v & 0x40) ? 0xffffffffu : 0;
        chip->mask2[c] = (v & 0x80) ? 0xffffffffu : 0;
        set_connect(chip, c, v & 7);
        break;
    }
    case 0x28: {
        int kc = v & 0x7f;
        // M1's copy can stand for the whole channel, because key code and fraction are always
        // written to the four operators together.
        if (kc == m1.key_code)
            break;
        // Every fourth key code is skipped: codes 3 and 4 both count as note 3, and code 16 gives
        // 12 notes, exactly 768 positions. The added 768 keeps one padding row below the lowest
        // key for downward pitch modulation.
        int position = (kc - kc / 4) * 64 + 768;
        for (int s = 0; s < 4; s++) {
            alt_operator &op = chip->ops[c + 8 * s];
            op.key_code = kc;
            op.key_position = position | (op.key_position & 63);
            calc_phase_step(chip, op);
            // Key scaling depends on the key code, so the envelope steps change with it; the key
            // fraction below affects pitch alone.
            calc_env_steps(chip, op);
        }
        break;
    }
    case 0x30: {
        int kf = v >> 2;
        if (kf == (m1.key_position & 63))
            break;
        for (int s = 0; s < 4; s++) {
            alt_operator &op = chip->ops[c + 8 * s];
            op.key_position = (op.key_position & ~63) | kf;
            calc_phase_step(chip, op);
        }
        break;
    }
    case 0x38:
        // Both sensitivities are kept in M1 only, and channel_sample applies them to the whole
        // channel.
        m1.pms = (v >> 4) & 7;
        m1.ams = v & 3;
        break;
    }
}

} // namespace

const std::array<uint16_t, 768> alt_phase_rom = make_phase_rom();

// The order of the two LFO loops matters: both draw from the same random sequence, so swapping
// them would change the noise waveforms.
void alt_build_tables()
{
    for (int x = 0; x < 256; x++) {
        int32_t m = static_cast<int32_t>(std::floor(65536.0 / std::pow(2.0, (x + 1) / 256.0)));
        int32_t n = m >> 4;
        n = (n & 1) ? (n >> 1) + 1 : n >> 1;
        int32_t v = n << 2;
        for (int k = 0; k < 13; k++) {
            // Each block of 512 entries holds half the level of the one before. Even entries are
            // positive and odd ones negative, so bit 0 of a summed index carries the sign.
            alt_level_table[512 * k + 2 * x] = v >> k;
            alt_level_table[512 * k + 2 * x + 1] = -(v >> k);
        }
    }
    for (int i = 0; i < ALT_SINE_SIZE; i++) {
        // Sampling at odd half steps keeps the sine away from zero, so the reciprocal below stays
        // finite.
        double s = std::sin((2 * i + 1) * M_PI / 1024.0);
        alt_sine_table[i] = 2 * round_log(1.0 / std::fabs(s)) + (s < 0 ? 1 : 0);
    }

    // The noise waveforms come from a fixed-seed source, so that runs repeat.
    std::minstd_rand random(1);
    auto next = [&random] { return static_cast<int>(random() & 0x7fffffff); };
    for (int w = 0; w < 4; w++)
        for (int i = 0; i < 512; i++) {
            int a = 0;
            switch (w) {
            case 0: a = 255 - i / 2; break;
            case 1: a = i < 256 ? 255 : 0; break;
            case 2: a = i < 256 ? 255 - i : i - 256; break;
            case 3: a = next() & 0xff; break;
            }
            // Amplitude goes in the even entries and pitch in the odd ones. A zero value has no
            // logarithm, so it is treated as 0.01, giving 255 / 0.01 = 25500.
            alt_lfo_table[w * 1024 + 2 * i] = 2 * (a ? round_log(255.0 / a) : round_log(25500.0));
        }
    for (int w = 0; w < 4; w++)
        for (int i = 0; i < 512; i++) {
            int p = 0;
            switch (w) {
            case 0: p = i < 256 ? i / 2 : i / 2 - 256; break;
            case 1: p = i < 256 ? 127 : -128; break;
            case 2: p = i < 128 ? i : i < 384 ? 255 - i : i - 511; break;
            case 3: p = (next() & 0xff) - 128; break;
            }
            int32_t e;
            if (p > 0)
                e = 2 * round_log(127.0 / p);
            else if (p < 0)
                e = 2 * round_log(-128.0 / p) + 1;
            else
                e = 2 * round_log(12700.0);
            alt_lfo_table[w * 1024 + 2 * i + 1] = e;
        }

    // Depth 0 is likewise a very large attenuation rather than a special case: the level read
    // through it is zero.
    alt_lfo_depth_table[0] = 2 * round_log(819200.0);
    // Depth 127 gives index 2566, which reads level 253 at the amplitude peak. The extra 0x200
    // used for pitch is one octave block, halving this to 126.
    for (int d = 1; d < 128; d++)
        alt_lfo_depth_table[d] = 2 * round_log(8192.0 / (2 * d));

    // Sustain steps are 32 levels each, but setting 15 jumps to 992 instead of 480.
    for (int i = 0; i < 15; i++)
        alt_d1l_table[i] = i * 32 * 65536;
    alt_d1l_table[15] = 992 * 65536;
    tables_built = true;
}

// Needs the clock and a nonzero rate to be set, and must run before the chip's first reset, which
// reads these tables.
void alt_init_chip_tables(alt_chip *chip)
{
    const double c = chip->clock / 64.0 / chip->rate;
    const double ratio = static_cast<double>(chip->clock) / chip->rate;

    int32_t *rows = chip->key_steps;
    for (int i = 0; i < 768; i++) {
        // Row 3 holds the octave computed directly from the ROM; the others are shifts of it.
        // Clearing the low six bits gives every row the same granularity.
        int32_t f = low32(alt_phase_rom[i] * c * 64.0) & ~63;
        uint32_t uf = static_cast<uint32_t>(f);
        rows[768 * 1 + i] = (f >> 2) & ~63;
        rows[768 * 2 + i] = (f >> 1) & ~63;
        rows[768 * 3 + i] = f;
        for (int k = 1; k <= 5; k++)
            rows[768 * (3 + k) + i] = static_cast<int32_t>(uf << k);
    }
    // The padding rows repeat the lowest and the highest step, so pitch modulation or dt2 beyond
    // the keyboard holds the end pitch instead of reading other data.
    for (int i = 0; i < 768; i++) {
        rows[i] = rows[768];
        rows[768 * 9 + i] = rows[768 * 10 + i] = rows[768 * 9 - 1];
    }

    for (int d = 0; d < 4; d++)
        for (int k = 0; k < 32; k++) {
            chip->detune[d * 32 + k] = static_cast<int32_t>(detune_bytes[d][k] * ratio);
            // DT1 values 4 to 7 are the negated rows of 0 to 3.
            chip->detune[(d + 4) * 32 + k] = -chip->detune[d * 32 + k];
        }

    for (int i = 0; i < 34; i++)
        chip->rate_steps[i] = 0;
    for (int i = 2; i < 64; i++) {
        // Four entries make one doubling, in quarters: entry 5 has factor 1.25 x 2. From 60 up the
        // quarters are dropped and the four entries are equal.
        double factor = i < 60 ? 1.0 + (i & 3) * 0.25 : 1.0;
        chip->rate_steps[i + 32] = low32(ratio * factor * std::ldexp(1.0, i >> 2) / 786432.0 * 65536.0);
    }
    // Key scaling can push an index past the last computed rate; these entries hold it at the
    // maximum.
    for (int i = 96; i < 128; i++)
        chip->rate_steps[i] = chip->rate_steps[95];

    const double lc = chip->clock / 65536.0;
    for (int u = 0; u < 256; u++) {
        double s = std::ldexp(1.0, u >> 4);
        // The low four bits take 1/32 to 16/32 off the octave's frequency, so 16 settings span one
        // halving and the next octave carries on from there.
        double f = std::fabs(lc / s - ((u & 15) + 1) * (lc / 32.0) / s);
        // Stored in reverse, so a larger register value runs faster. The scale is 512 table
        // positions times 2^23, making one LFO cycle a full wrap of the 32-bit phase.
        chip->lfo_steps[255 - u] = static_cast<uint32_t>(low32(f * 512.0 / chip->rate * 8388608.0));
    }

    for (int n = 0; n < 32; n++) {
        // Setting 31 runs at the same speed as 30.
        int m = n == 31 ? 30 : n;
        int32_t base = 65536 / ((32 - m) * 32);
        chip->noise_steps[n] = static_cast<uint32_t>(low32(base * 64.0 * c));
    }

    // Timer A counts up to 1024 in units of 64 clocks, so value 1023 lasts 64 clocks and value 0
    // lasts 65536.
    for (int i = 0; i < 1024; i++)
        chip->timer_a_period[i] = (1024 - i) * 64.0 / chip->clock;
    for (int i = 0; i < 256; i++)
        chip->timer_b_period[i] = (256 - i) * 1024.0 / chip->clock;
}

// Returns 0 on success, -1 when already running and 1 when memory runs out; neither failure
// changes the core.
int alt_init(int count, int clock, int rate)
{
    if (alt_core.chips)
        return -1;
    alt_chip *chips = new (std::nothrow) alt_chip[count]();
    if (!chips)
        return 1;
    if (!tables_built)
        alt_build_tables();
    // The array must be published before the loop, because alt_reset_chip and the register writes
    // look chips up through it.
    alt_core.chips = chips;
    alt_core.count = count;
    gen.chip = nullptr;
    for (int i = 0; i < count; i++) {
        alt_chip *chip = &chips[i];
        chip->clock = clock;
        // A rate of 0 is replaced, since the step tables divide by it.
        chip->rate = rate ? rate : 44100;
        chip->irq_handler = nullptr;
        chip->port_write = nullptr;
        alt_init_chip_tables(chip);
        // The handles must be null before the reset, which stops any timer it finds.
        chip->timer_a = chip->timer_b = nullptr;
        alt_reset_chip(i);
    }
    return 0;
}

void alt_shutdown()
{
    // Timers are removed while the chips still exist, since the handles are stored in them.
    if (alt_core.chips)
        for (int i = 0; i < alt_core.count; i++) {
            stop_timer(alt_core.chips[i].timer_a);
            stop_timer(alt_core.chips[i].timer_b);
        }
    delete[] alt_core.chips;
    alt_core.chips = nullptr;
    alt_core.count = 0;
    gen.chip = nullptr;
}

// Clears the state directly, then writes zero to the channel and slot registers so that steps,
// masks and connections are derived by the normal code. The handlers and the timer A and B values
// are kept.
void alt_reset_chip(int n)
{
    alt_chip *chip = chip_of(n);
    if (!chip)
        return;
    for (alt_operator &op : chip->ops) {
        // Leaves the connection pointers unset; the writes to 0x20-0x27 at the end restore them,
        // and channel_sample needs them.
        op = alt_operator{};
        op.env_counter = ALT_ENV_MAX;
    }
    // The LFO stands still until register 0x18 is written, as even its value 0 selects a step from
    // the table.
    chip->lfo_phase = chip->lfo_step = chip->lfo_wave = 0;
    chip->am_depth = alt_lfo_depth_table[0];
    chip->pm_depth = alt_lfo_depth_table[0] + 0x200;
    chip->lfo_am = chip->lfo_pm = 0;
    chip->test = 0;
    chip->noise_reg = 0;
    chip->noise_shift = 0;
    chip->noise_phase = 0;
    chip->mode = 0;
    // The interrupt output follows the status: a reset that clears a raised
    // flag lowers it.
    if (chip->status) {
        chip->status = 0;
        if (chip->irq_handler)
            chip->irq_handler(0);
    }
    chip->csm_request = 0;
    chip->noise_step = chip->noise_steps[0];
    stop_timer(chip->timer_a);
    stop_timer(chip->timer_b);
    // Also reports zero on the output port if a handler is installed.
    alt_write_register(n, 0x1b, 0);
    for (int reg = 0x20; reg <= 0xff; reg++)
        alt_write_register(n, reg, 0);
}

int alt_read_status(int n)
{
    alt_chip *chip = chip_of(n);
    return chip ? chip->status : 0;
}

void alt_set_irq_handler(int n, alt_irq_handler handler)
{
    if (alt_chip *chip = chip_of(n))
        chip->irq_handler = handler;
}

void alt_set_port_write_handler(int n, write8_handler handler)
{
    if (alt_chip *chip = chip_of(n))
        chip->port_write = handler;
}

// Re-arms before raising the flag, using the current register value, so a value written during a
// countdown takes effect from the next one.
void alt_timer_a_over(int n)
{
    alt_chip *chip = chip_of(n);
    if (!chip)
        return;
    start_timer_a(chip, n);
    if (chip->mode & 0x04)
        raise_status(chip, 1);
    // Only leaves a request, which alt_update carries out at its next sample.
    if (chip->mode & 0x80)
        chip->csm_request = 2;
}

void alt_timer_b_over(int n)
{
    alt_chip *chip = chip_of(n);
    if (!chip)
        return;
    start_timer_b(chip, n);
    if (chip->mode & 0x08)
        raise_status(chip, 2);
}

// Both arguments are cut to eight bits, so the table lookups below cannot be indexed out of range
// by v.
void alt_write_register(int n, int reg, int v)
{
    alt_chip *chip = chip_of(n);
    if (!chip)
        return;
    reg &= 0xff;
    v &= 0xff;
    if (reg >= 0x40) {
        write_slot(chip, reg, v);
        return;
    }
    if (reg >= 0x20) {
        write_channel(chip, reg, v);
        return;
    }
    switch (reg) {
    case 0x01:
        chip->test = v;
        // Bit 1 resets the LFO phase here and, while set, keeps it at zero in alt_update.
        if (v & 0x02)
            chip->lfo_phase = 0;
        break;
    case 0x08: {
        int c = v & 7;
        // Bits 3-6 key M1, C1, M2 and C2.
        const int op_of_bit[4] = {c, c + 16, c + 8, c + 24};
        for (int b = 0; b < 4; b++) {
            if (v & (0x08 << b))
                key_on(chip->ops[op_of_bit[b]]);
            else
                key_off(chip->ops[op_of_bit[b]]);
        }
        break;
    }
    case 0x0f:
        chip->noise_reg = v;
        chip->noise_step = chip->noise_steps[v & 0x1f];
        break;
    case 0x10:
        // Timer A's ten bits arrive in two writes: 0xff here and 3 in register 0x11 give 1023.
        // Neither write touches a running countdown.
        chip->timer_a_value = (chip->timer_a_value & 3) | (v << 2);
        break;
    case 0x11:
        chip->timer_a_value = (chip->timer_a_value & 0x3fc) | (v & 3);
        break;
    case 0x12:
        chip->timer_b_value = v;
        break;
    case 0x14:
        write_mode(chip, n, v);
        break;
    case 0x18:
        chip->lfo_step = chip->lfo_steps[v];
        break;
    case 0x19:
        // One register serves both depths, bit 7 choosing pitch or amplitude, so the other depth
        // keeps its value.
        if (v & 0x80)
            chip->pm_depth = alt_lfo_depth_table[v & 0x7f] + 0x200;
        else
            chip->am_depth = alt_lfo_depth_table[v & 0x7f];
        break;
    case 0x1b:
        chip->ct_reg = v;
        chip->lfo_wave = (v & 3) * 1024;
        if (chip->port_write)
            chip->port_write(0, v >> 6);
        break;
    default:
        log_printf("YM2151 Write %02x to undocumented register #%02x\n", v, reg);
        break;
    }
}

namespace {

// One sine operator: its level at envelope value e with a phase offset.
inline int32_t sine_op(uint32_t phase, uint32_t offset, int32_t e)
{
    // A cycle is 1024 table entries in the upper half of the phase. The phase fraction is dropped
    // before the offset is added, so it cannot carry into the index.
    uint32_t index = (((phase & 0xffff0000u) + offset) >> 16) & 1023;
    // One envelope level is 8 index steps. That is even, so the sign bit from the sine entry
    // survives the addition.
    return level_of(static_cast<uint32_t>(alt_sine_table[index] + 8 * e));
}

// Computes one channel for one sample and adds it to its output slot; phases and envelopes advance
// later, in alt_update.
void channel_sample(alt_chip *chip, int c)
{
    alt_generator &g = gen;
    alt_operator &m1 = chip->ops[c], &m2 = chip->ops[c + 8];
    alt_operator &c1 = chip->ops[c + 16], &c2 = chip->ops[c + 24];
    g.c1_in = g.m2_in = g.c2_in = 0;
    g.chanout[c] = 0;

    int32_t am = m1.ams ? chip->lfo_am << (m1.ams - 1) : 0;
    if (m1.pms) {
        // Sensitivities 1 to 5 shift the LFO right by 5 to 1, while 6 and 7 multiply it by 2 and
        // 4. A peak of 126 thus moves the pitch by 63 positions at 5, just under a semitone, and
        // by 504 at 7.
        int32_t pm = m1.pms <= 5 ? chip->lfo_pm >> (6 - m1.pms) : chip->lfo_pm * (1 << (m1.pms - 5));
        if (pm) {
            for (alt_operator *op : {&m1, &m2, &c1, &c2}) {
                int index = m1.key_position + pm + op->dt2;
                // Key positions moved past either end of the table read its
                // end entries, which the padding rows repeat anyway.
                index = index < 0 ? 0 : index >= ALT_KEY_ROWS * 768 ? ALT_KEY_ROWS * 768 - 1 : index;
                uint32_t base = static_cast<uint32_t>(op->detune_step) + static_cast<uint32_t>(chip->key_steps[index]);
                // Adds only the difference between the modulated and the plain step, because
                // alt_update adds the plain step afterwards.
                op->phase += ((base * static_cast<uint32_t>(op->multiple)) >> 1) - op->phase_step;
            }
        }
    }

    auto env = [am](const alt_operator &op) {
        return static_cast<int32_t>((static_cast<uint32_t>(am) & op.ams_mask) +
                                    static_cast<uint32_t>(op.env_counter >> 16) +
                                    static_cast<uint32_t>(op.total_level));
    };

    // M1 feeds the others with its output of the previous sample.
    int32_t e = env(m1);
    // Feedback uses the sum of M1's last two outputs, so it must be taken before the history is
    // shifted.
    uint32_t s = static_cast<uint32_t>(m1.output) + static_cast<uint32_t>(m1.prev_output);
    m1.prev_output = m1.output;
    if (m1.connect)
        *m1.connect = m1.output;
    else
        g.c1_in = g.m2_in = g.c2_in = m1.output;
    m1.output = 0;
    if (e < ALT_SILENT)
        m1.output = sine_op(m1.phase, s << m1.feedback_shift, e);

    // C1 must come before M2 and M2 before C2, since an operator may feed any later one within the
    // same sample.
    e = env(c1);
    // The factor 32768 moves the phase by half the input in table entries: a full output of 8168
    // shifts it by 4084, nearly four cycles.
    if (e < ALT_SILENT)
        *c1.connect += sine_op(c1.phase, static_cast<uint32_t>(g.c1_in) * 32768u, e);
    e = env(m2);
    if (e < ALT_SILENT)
        *m2.connect += sine_op(m2.phase, static_cast<uint32_t>(g.m2_in) * 32768u, e);
    e = env(c2);
    if (c == 7 && (chip->noise_reg & 0x80)) {
        // Noise replaces C2's sine and is linear in the envelope: level 0 gives 2046, and from
        // 1023 on it is silent. Bit 16 of the shift register picks the sign.
        int32_t v = e < 1023 ? (1023 - e) * 2 : 0;
        *c2.connect += (chip->noise_shift & 0x10000) ? v : -v;
    } else if (e < ALT_SILENT) {
        *c2.connect += sine_op(c2.phase, static_cast<uint32_t>(g.c2_in) * 32768u, e);
    }
}

inline int16_t clamp16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Moves an envelope one sample on. The counter is an attenuation in 16.16 form, so attack lowers
// it and the other phases raise it.
void envelope_step(alt_operator &op)
{
    switch (op.state) {
    case ALT_ATTACK: {
        int32_t old = op.env_counter;
        int32_t counter = static_cast<int32_t>(static_cast<uint32_t>(old) - static_cast<uint32_t>(op.attack_step));
        // Counts the whole levels crossed in this sample. A counter that went below zero looks
        // huge when shifted unsigned, so d turns negative and the loop is skipped.
        int32_t d = (old >> 16) - static_cast<int32_t>(static_cast<uint32_t>(counter) >> 16);
        if (d > 0) {
            // Puts the crossed levels back, then takes off one level plus a sixteenth of the
            // current one for each, which makes the attack exponential. From level 512 one
            // crossing subtracts 32 + 1 and leaves 479.
            int32_t x = counter + d * 65536;
            for (int k = 0; k < d && x >= 65536; k++)
                x -= static_cast<int32_t>((static_cast<uint32_t>(x >> 4) & 0xffff0000u) + 65536u);
            counter = x;
        }
        // Less than one whole level counts as the end of the attack; a negative counter is set to
        // zero first.
        if (counter < 65536) {
            if (counter < 0)
                counter = 0;
            op.state = ALT_DECAY;
        }
        op.env_counter = counter;
        break;
    }
    case ALT_DECAY:
        op.env_counter += op.decay_step;
        // A sustain level of 0 ends the decay at its first step. Clamping to the level makes the
        // sustain phase start exactly there.
        if (static_cast<uint32_t>(op.env_counter) >= op.sustain_level) {
            op.env_counter = static_cast<int32_t>(op.sustain_level);
            op.state = ALT_SUSTAIN;
        }
        break;
    case ALT_SUSTAIN:
    case ALT_RELEASE:
        op.env_counter += op.state == ALT_SUSTAIN ? op.sustain_step : op.release_step;
        // The clamp keeps a finished envelope from growing until the counter overflows.
        if (op.env_counter > ALT_ENV_MAX) {
            op.state = ALT_OFF;
            op.env_counter = ALT_ENV_MAX;
        }
        break;
    default:
        break;
    }
}

} // namespace

// Each sample is computed and mixed first; LFO, noise, CSM and envelopes advance afterwards, so
// their new values are heard in the next sample.
void alt_update(int n, int16_t **buffers, int length)
{
    alt_chip *chip = chip_of(n);
    int16_t *first = buffers[0], *second = buffers[1];
    if (!chip) {
        std::memset(first, 0, sizeof(int16_t) * length);
        std::memset(second, 0, sizeof(int16_t) * length);
        return;
    }
    gen.chip = chip;
    for (int i = 0; i < length; i++) {
        for (int c = 0; c < 8; c++)
            channel_sample(chip, c);
        int32_t a = 0, b = 0;
        for (int c = 0; c < 8; c++) {
            // The masks from register 0x20 decide which buffer a channel reaches: bit 6 for the
            // first, bit 7 for the second.
            a += static_cast<int32_t>(static_cast<uint32_t>(gen.chanout[c]) & chip->mask1[c]);
            b += static_cast<int32_t>(static_cast<uint32_t>(gen.chanout[c]) & chip->mask2[c]);
        }
        first[i] = clamp16(a);
        second[i] = clamp16(b);

        // LFO.
        uint32_t position = chip->lfo_wave;
        if (chip->test & 0x02)
            chip->lfo_phase = 0;
        else
            position += 2 * (chip->lfo_phase >> 23);
        chip->lfo_am = level_of(static_cast<uint32_t>(chip->am_depth + alt_lfo_table[position]));
        chip->lfo_pm = level_of(static_cast<uint32_t>(chip->pm_depth + alt_lfo_table[position + 1]));
        if (!(chip->test & 0x02))
            chip->lfo_phase += chip->lfo_step;

        // Noise: every carry out of the 16-bit fraction shifts the register.
        chip->noise_phase += chip->noise_step;
        // The loop runs once per carry, as a fast noise setting can shift the register several
        // times in one sample.
        for (uint32_t k = chip->noise_phase >> 16; k; k--) {
            uint32_t r = chip->noise_shift;
            // The new top bit is the inverted XOR of bits 0 and 3, so the all-zero state after a
            // reset moves on: the first shift gives 0x10000.
            chip->noise_shift = (r >> 1) | (((((r >> 3) ^ r) & 1) ^ 1) << 16);
        }
        chip->noise_phase &= 0xffff;

        // CSM: a timer A overflow keys every idle operator on for one sample.
        if (chip->csm_request == 2) {
            for (alt_operator &op : chip->ops)
                if (!op.key_on) {
                    op.phase = 0;
                    // The key_on field stays clear, so the next sample's release below can tell
                    // these operators from those held by the keyboard register.
                    op.state = ALT_ATTACK;
                }
            chip->csm_request = 1;
        } else if (chip->csm_request == 1) {
            for (alt_operator &op : chip->ops)
                if (!op.key_on && op.state > ALT_RELEASE)
                    op.state = ALT_RELEASE;
            chip->csm_request = 0;
        }

        // Runs after the CSM step, so an operator it has just started already takes its first
        // attack step in this sample.
        for (alt_operator &op : chip->ops) {
            op.phase += op.phase_step;
            envelope_step(op);
        }
    }
}
