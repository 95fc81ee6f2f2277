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
inline int32_t sine_at(uint32_t in, int32_t level)
{
    return opm_level_table[opm_sine_table[(static_cast<int32_t>(in) / 8192) & 2047] + level];
}

// A noise entry at a level: past the end of its half it is silence.
inline int32_t noise_at(uint32_t noise_phase, int32_t level)
{
    int32_t e = opm_noise_table[(noise_phase >> 13) & 2047];
    int32_t half = e >= OPM_LEVEL_HALF ? OPM_LEVEL_HALF : 0;
    int32_t att = e - half + level;
    return att < OPM_LEVEL_HALF ? opm_level_table[half + att] : 0;
}

inline void add_to(uint32_t *target, int32_t value) { *target += static_cast<uint32_t>(value); }

// One channel of one sample. PM is a template parameter so that channels
// without phase modulation carry no multiplication; NOISE marks channel 7
// with the noise generator on.
template <bool PM, bool NOISE>
inline void channel_step(opm_channel *ch, int32_t p, int32_t am_out)
{
    opm_gen.in[0] = opm_gen.in[1] = opm_gen.in[2] = opm_gen.in[3] = 0;
    opm_slot *const m1 = &ch->slots[OPM_M1], *const m2 = &ch->slots[OPM_M2];
    opm_slot *const c1 = &ch->slots[OPM_C1], *const c2 = &ch->slots[OPM_C2];
    for (opm_slot &slot : ch->slots) {
        uint32_t step = static_cast<uint32_t>(slot.phase_step);
        if constexpr (PM)
            step += static_cast<uint32_t>(static_cast<int64_t>(slot.phase_step) * p / 1024);
        slot.phase += step;
    }
    uint32_t in1 = m1->phase;
    opm_gen.in[1] = c1->phase;
    opm_gen.in[2] = m2->phase;
    opm_gen.in[3] = c2->phase;

    int32_t l_m1 = slot_level(m1, am_out);
    int32_t l_c1 = slot_level(c1, am_out);
    int32_t l_m2 = slot_level(m2, am_out);
    int32_t l_c2 = slot_level(c2, am_out);

    if (l_m1 < OPM_SILENT_LEVEL) {
        if (ch->feedback_shift) {
            in1 += static_cast<uint32_t>((ch->m1_out[0] + ch->m1_out[1]) >> ch->feedback_shift);
            ch->m1_out[1] = ch->m1_out[0];
        }
        int32_t value = sine_at(in1, l_m1);
        ch->m1_out[0] = value;
        if (ch->connect[0]) {
            add_to(ch->connect[0], value);
        } else {
            add_to(&opm_gen.in[1], value);
            add_to(&opm_gen.in[2], value);
            add_to(&opm_gen.in[3], value);
        }
    }
    if (l_c1 < OPM_SILENT_LEVEL)
        add_to(ch->connect[1], sine_at(opm_gen.in[1], l_c1));
    if (l_m2 < OPM_SILENT_LEVEL)
        add_to(ch->connect[2], sine_at(opm_gen.in[2], l_m2));
    if constexpr (NOISE) {
        opm_gen.noise_phase += opm_gen.noise_step;
        if (l_c2 < OPM_SILENT_LEVEL)
            add_to(ch->connect[3], noise_at(opm_gen.noise_phase, l_c2));
    } else {
        if (l_c2 < OPM_SILENT_LEVEL)
            add_to(ch->connect[3], sine_at(opm_gen.in[3], l_c2));
    }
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

    opm_channel *const channels = chip->channels;
    const int32_t am_depth = chip->am_depth, pm_depth = chip->pm_depth;
    for (int i = 0; i < length; i++) {
        if (g.lfo_step) {
            g.lfo_phase += g.lfo_step;
            int32_t w = g.lfo_wave[g.lfo_phase >> 23];
            g.am_out = w * am_depth;
            g.pm_out = (w - 258) * pm_depth;
        }
        g.out[0] = g.out[1] = g.out[2] = g.out[3] = 0;
        for (int c = 0; c < 8; c++) {
            opm_channel *ch = &channels[c];
            int32_t p = g.pm_out * ch->pm_sens / 65536;
            bool noise = c == 7 && g.noise_step != 0;
            if (p != 0) {
                if (noise)
                    channel_step<true, true>(ch, p, g.am_out);
                else
                    channel_step<true, false>(ch, p, g.am_out);
            } else {
                if (noise)
                    channel_step<false, true>(ch, 0, g.am_out);
                else
                    channel_step<false, false>(ch, 0, g.am_out);
            }
        }
        int32_t r = static_cast<int32_t>(g.out[1]), l = static_cast<int32_t>(g.out[2]);
        int32_t both = static_cast<int32_t>(g.out[3]);
        left[i] = static_cast<int16_t>(limit(int64_t{l} + both) >> 13);
        right[i] = static_cast<int16_t>(limit(int64_t{r} + both) >> 13);
    }
    chip->noise_phase = g.noise_phase;
    chip->lfo_phase = g.lfo_phase;
}
