// The OPM core's sound generation: connections, envelope phases and the
// per-sample loop.
//
// Phases, phase inputs and output sums are unsigned 32-bit so that they wrap;
// they are read as signed values where the arithmetic needs a sign.
#include "sound/opm.h"

opm_generator opm_gen;

void opm_attack_end(opm_slot *slot)
{
    slot->phase_end = opm_decay_end;
    slot->env_counter = OPM_ENV_DECAY;
    slot->env_end = slot->sustain_level;
    slot->env_step = slot->decay_step;
}

void opm_decay_end(opm_slot *slot)
{
    slot->phase_end = opm_sustain_end;
    slot->env_counter = slot->sustain_level;
    slot->env_end = OPM_ENV_OFF;
    slot->env_step = slot->sustain_step;
}

// The end of sustain and of release: silent until the next key on.
void opm_sustain_end(opm_slot *slot)
{
    slot->env_counter = OPM_ENV_OFF;
    slot->env_end = OPM_ENV_OFF + 1;
    slot->env_step = 0;
}

void opm_release_end(opm_slot *slot) { opm_sustain_end(slot); }

void opm_set_connect(opm_channel *ch)
{
    uint32_t *in2 = &opm_gen.in[1], *in3 = &opm_gen.in[2], *in4 = &opm_gen.in[3];
    uint32_t *out = &opm_gen.out[ch->pan & 3];
    // M1, C1, M2 per algorithm; null for M1 of algorithm 5 (in2, in3 and in4).
    uint32_t *const table[8][3] = {
        {in2, in3, in4}, {in3, in3, in4}, {in4, in3, in4}, {in2, in4, in4},
        {in2, out, in4}, {nullptr, out, out}, {in2, out, out}, {out, out, out},
    };
    ch->connect[0] = table[ch->algorithm][0];
    ch->connect[1] = table[ch->algorithm][1];
    ch->connect[2] = table[ch->algorithm][2];
    ch->connect[3] = out;
}

namespace {

// Frequency and key scaling of a channel marked for recalculation.
void recalculate_channel(const opm_chip *chip, opm_channel *ch)
{
    for (opm_slot &slot : ch->slots) {
        // Wraps rather than overflows at very low output rates.
        int64_t step = int64_t{slot.detune_row[ch->key_code]} + chip->key_steps[ch->key_position + slot.dt2];
        slot.phase_step = static_cast<int32_t>(static_cast<uint32_t>(step * slot.multiple));
        uint8_t ksr = ch->key_code >> slot.key_scale_shift;
        if (ksr != slot.key_scale_rate) {
            slot.key_scale_rate = ksr;
            slot.attack_step = slot.attack_row[ksr];
            slot.decay_step = slot.decay_row[ksr];
            slot.sustain_step = slot.sustain_row[ksr];
            slot.release_step = slot.release_row[ksr];
        }
    }
}

// The envelope step of one slot and its level in envelope units.
inline int32_t slot_level(opm_slot *slot, int32_t am_out)
{
    slot->env_counter += slot->env_step;
    if (slot->env_counter >= slot->env_end)
        slot->phase_end(slot);
    int32_t level = opm_envelope_curve[slot->env_counter >> 16] + slot->level_latch;
    if (slot->am_factor)
        level += static_cast<uint32_t>(slot->am_factor * am_out) >> 16;
    return level;
}

// The sine of a phase input at a level.
inline int32_t sine_at(const int32_t *levels, uint32_t in, int32_t level)
{
    return levels[opm_sine_table[(static_cast<int32_t>(in) / 8192) & 2047] + level];
}

// A noise entry at a level: past the end of its half it is silence.
inline int32_t noise_at(const int32_t *levels, uint32_t noise_phase, int32_t level)
{
    int32_t e = opm_noise_table[(noise_phase >> 13) & 2047];
    int32_t half = e >= OPM_LEVEL_HALF ? OPM_LEVEL_HALF : 0;
    int32_t att = e - half + level;
    return att < OPM_LEVEL_HALF ? levels[half + att] : 0;
}

// A channel's connections as masks, read from connect[] once per update:
// each operator's output is added (modulo 2^32) to every phase input and to
// the channel's output sum whose mask is all ones. The sums then live in
// registers through the sample instead of in the generator's memory.
struct channel_route {
    uint32_t m1_in2, m1_in3, m1_in4, m1_out;
    uint32_t c1_in3, c1_in4, c1_out;
    uint32_t m2_in4, m2_out;
    int out;   // the output sum the channel's output goes to (0-3)
};

inline uint32_t mask_if(bool b) { return b ? ~0u : 0u; }

channel_route route_of(const opm_channel &ch)
{
    uint32_t *in2 = &opm_gen.in[1], *in3 = &opm_gen.in[2], *in4 = &opm_gen.in[3];
    uint32_t *out = ch.connect[3];
    uint32_t *const m1 = ch.connect[0], *const c1 = ch.connect[1], *const m2 = ch.connect[2];
    return {mask_if(!m1 || m1 == in2), mask_if(!m1 || m1 == in3), mask_if(!m1 || m1 == in4), mask_if(m1 == out),
            mask_if(c1 == in3),         mask_if(c1 == in4),         mask_if(c1 == out),
            mask_if(m2 == in4),         mask_if(m2 == out),
            static_cast<int>(out - opm_gen.out)};
}

// Each slot's phase moves by its step, with phase modulation p when PM.
template <bool PM>
inline void advance_phases(opm_channel *ch, int32_t p)
{
    for (opm_slot &slot : ch->slots) {
        uint32_t step = static_cast<uint32_t>(slot.phase_step);
        if constexpr (PM)
            step += static_cast<uint32_t>(static_cast<int64_t>(slot.phase_step) * p / 1024);
        slot.phase += step;
    }
}

// A slot whose envelope has ended and stays so through an update: its
// counter does not move, its level stays silent, and only its phase runs.
inline bool slot_at_rest(const opm_slot &slot)
{
    return slot.env_counter == OPM_ENV_OFF && slot.env_step == 0 && slot.env_end > OPM_ENV_OFF;
}

inline bool channel_at_rest(const opm_channel &ch)
{
    for (const opm_slot &slot : ch.slots)
        if (!slot_at_rest(slot))
            return false;
    return true;
}

// One channel of one sample; returns what it adds to its output sum. PM is
// a template parameter so that channels without phase modulation carry no
// multiplication; NOISE marks channel 7 with the noise generator on.
template <bool PM, bool NOISE>
inline uint32_t channel_step(opm_channel *ch, const channel_route &r, const int32_t *levels, int32_t p,
                             int32_t am_out, uint32_t &noise_phase, uint32_t noise_step)
{
    opm_slot *const m1 = &ch->slots[OPM_M1], *const m2 = &ch->slots[OPM_M2];
    opm_slot *const c1 = &ch->slots[OPM_C1], *const c2 = &ch->slots[OPM_C2];
    advance_phases<PM>(ch, p);
    uint32_t in1 = m1->phase, in2 = c1->phase, in3 = m2->phase, in4 = c2->phase;
    uint32_t out = 0;

    int32_t l_m1 = slot_level(m1, am_out);
    int32_t l_c1 = slot_level(c1, am_out);
    int32_t l_m2 = slot_level(m2, am_out);
    int32_t l_c2 = slot_level(c2, am_out);

    if (l_m1 < OPM_SILENT_LEVEL) {
        if (ch->feedback_shift) {
            in1 += static_cast<uint32_t>((ch->m1_out[0] + ch->m1_out[1]) >> ch->feedback_shift);
            ch->m1_out[1] = ch->m1_out[0];
        }
        int32_t value = sine_at(levels, in1, l_m1);
        ch->m1_out[0] = value;
        const uint32_t v = static_cast<uint32_t>(value);
        in2 += v & r.m1_in2;
        in3 += v & r.m1_in3;
        in4 += v & r.m1_in4;
        out += v & r.m1_out;
    }
    if (l_c1 < OPM_SILENT_LEVEL) {
        const uint32_t v = static_cast<uint32_t>(sine_at(levels, in2, l_c1));
        in3 += v & r.c1_in3;
        in4 += v & r.c1_in4;
        out += v & r.c1_out;
    }
    if (l_m2 < OPM_SILENT_LEVEL) {
        const uint32_t v = static_cast<uint32_t>(sine_at(levels, in3, l_m2));
        in4 += v & r.m2_in4;
        out += v & r.m2_out;
    }
    if constexpr (NOISE) {
        noise_phase += noise_step;
        if (l_c2 < OPM_SILENT_LEVEL)
            out += static_cast<uint32_t>(noise_at(levels, noise_phase, l_c2));
    } else {
        if (l_c2 < OPM_SILENT_LEVEL)
            out += static_cast<uint32_t>(sine_at(levels, in4, l_c2));
    }
    return out;
}

inline int32_t limit(int64_t v)
{
    return static_cast<int32_t>(v < -0x10000000 ? -0x10000000 : v > 0x0fffffff ? 0x0fffffff : v);
}

} // namespace

void OPM_update(int n, int16_t **buffers, int length)
{
    opm_chip *chip = OPM_get_chip(n);
    int16_t *left = buffers[0], *right = buffers[1];
    if (!chip || !opm_level_table) {
        for (int i = 0; i < length; i++)
            left[i] = right[i] = 0;
        return;
    }
    opm_generator &g = opm_gen;
    if (g.chip != chip) {
        g.noise_phase = chip->noise_phase;
        g.noise_step = chip->noise_step;
        g.lfo_phase = chip->lfo_phase;
        g.lfo_wave = chip->lfo_wave;
        if (g.lfo_step == 0)
            g.am_out = g.pm_out = 0;
        g.chip = chip;
    }
    g.lfo_step = (chip->am_depth == 0 && chip->pm_depth == 0) ? 0 : chip->lfo_step;

    for (opm_channel &ch : chip->channels)
        if (ch.slots[OPM_M1].phase_step == -1)
            recalculate_channel(chip, &ch);

    // Register writes come between updates, so a channel at rest now stays
    // at rest to the end of this one: it adds nothing, and only its phases
    // (and the noise phase on channel 7) move. Without phase modulation they
    // move by length steps at once; the other channels run sample by sample.
    struct running_channel {
        opm_channel *ch;
        channel_route route;
        bool noise;
    };
    running_channel running[8];
    int running_count = 0;
    const bool pm_moves = g.lfo_step != 0 || g.pm_out != 0;
    const uint32_t noise_step = g.noise_step;
    uint32_t noise_phase = g.noise_phase;
    for (int c = 0; c < 8; c++) {
        opm_channel &ch = chip->channels[c];
        if (channel_at_rest(ch) && (ch.pm_sens == 0 || !pm_moves)) {
            for (opm_slot &slot : ch.slots)
                slot.phase += static_cast<uint32_t>(slot.phase_step) * static_cast<uint32_t>(length);
            if (c == 7)
                noise_phase += noise_step * static_cast<uint32_t>(length);
            continue;
        }
        running[running_count++] = {&ch, route_of(ch), c == 7 && noise_step != 0};
    }

    // The LFO and the output sums stay in locals through the loop.
    const int32_t *const levels = opm_level_table;
    const int32_t am_depth = chip->am_depth, pm_depth = chip->pm_depth;
    const uint32_t lfo_step = g.lfo_step;
    const int32_t *const lfo_wave = g.lfo_wave;
    uint32_t lfo_phase = g.lfo_phase;
    int32_t am_out = g.am_out, pm_out = g.pm_out;
    uint32_t out[4] = {};
    for (int i = 0; i < length; i++) {
        if (lfo_step) {
            lfo_phase += lfo_step;
            int32_t w = lfo_wave[lfo_phase >> 23];
            am_out = w * am_depth;
            pm_out = (w - 258) * pm_depth;
        }
        out[0] = out[1] = out[2] = out[3] = 0;
        for (int k = 0; k < running_count; k++) {
            const running_channel &rc = running[k];
            opm_channel *ch = rc.ch;
            int32_t p = pm_out * ch->pm_sens / 65536;
            uint32_t v;
            if (p != 0) {
                v = rc.noise ? channel_step<true, true>(ch, rc.route, levels, p, am_out, noise_phase, noise_step)
                             : channel_step<true, false>(ch, rc.route, levels, p, am_out, noise_phase, noise_step);
            } else {
                v = rc.noise ? channel_step<false, true>(ch, rc.route, levels, 0, am_out, noise_phase, noise_step)
                             : channel_step<false, false>(ch, rc.route, levels, 0, am_out, noise_phase, noise_step);
            }
            out[rc.route.out] += v;
        }
        int32_t r = static_cast<int32_t>(out[1]), l = static_cast<int32_t>(out[2]);
        int32_t both = static_cast<int32_t>(out[3]);
        left[i] = static_cast<int16_t>(limit(int64_t{l} + both) >> 13);
        right[i] = static_cast<int16_t>(limit(int64_t{r} + both) >> 13);
    }
    for (int k = 0; k < 4; k++)
        g.out[k] = out[k];
    g.lfo_phase = lfo_phase;
    g.am_out = am_out;
    g.pm_out = pm_out;
    g.noise_phase = noise_phase;
    chip->noise_phase = noise_phase;
    chip->lfo_phase = lfo_phase;
}
