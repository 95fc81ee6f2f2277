// The OPM core's chips: start and stop, reset, the register decoder, key on
// and off, the timers, status and interrupt, and CSM.
#include "sound/opm.h"
#include "osd_log.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

// Holds the running chips from OPM_init to OPM_shutdown; a non-null array is what marks the core
// as started. Register writes are turned at once into steps, table rows and levels kept in the
// chip, its channels and its slots. Mode writes and timer overflows share the timer counts and the
// status bits, and the interrupt line follows from those bits and the mask. Public calls reach a
// chip through OPM_get_chip, so after a shutdown they find none and do nothing to it.
std::unique_ptr<opm_chip[]> chips;
int chip_count = 0;
// Shared by the chips and untouched by OPM_init and OPM_shutdown, so it stays set across a
// restart.
opm_update_handler update_handler = nullptr;

// Position within an octave of each 4-bit note code, in 1/64 semitones.
constexpr int32_t note_position[16] = {0,   64,  128, 192, 192, 256, 320, 384,
                                       384, 448, 512, 576, 576, 640, 704, 768};
// In 1/64 semitones as well: 384 is 600 cents, 500 is 781 and 608 is 950.
constexpr int32_t dt2_offset[4] = {0, 384, 500, 608};
constexpr int32_t pms_cents[8] = {0, 5, 10, 20, 50, 100, 400, 700};

// D1L 0-14 in 3 dB steps; 15 is 93 dB.
constexpr int32_t d1l_level(int d1l)
{
    return d1l == 15 ? 0x1f800000 : OPM_ENV_DECAY + d1l * 0x800000;
}

void update_request(opm_chip *chip)
{
    if (update_handler)
        update_handler(chip->index);
}

// Latches the bit even when the mask blocks it, but calls the handler only when the line goes from
// low to high. With both bits unmasked, timer B overflowing while timer A's flag holds the line
// high makes no second call.
void set_status(opm_chip *chip, int bit)
{
    chip->status |= bit;
    if (!chip->irq && (chip->status & chip->irq_mask)) {
        chip->irq = 1;
        if (chip->irq_handler)
            chip->irq_handler(chip->index, 1);
    }
}

// The line drops only once no unmasked bit is left: with status 3, clearing bit 1 leaves 2 and the
// interrupt stays high.
void clear_status(opm_chip *chip, int bit)
{
    chip->status &= ~bit;
    if (chip->irq && !(chip->status & chip->irq_mask)) {
        chip->irq = 0;
        if (chip->irq_handler)
            chip->irq_handler(chip->index, 0);
    }
}

// Acts only on a slot in release, so a repeated key on neither restarts the phase nor the attack
// of a held note.
void key_on(opm_slot *slot)
{
    if (slot->phase_end != opm_release_end)
        return;
    slot->phase = 0;
    slot->phase_end = opm_attack_end;
    slot->env_step = slot->attack_step;
    slot->env_counter = 0;
    slot->env_end = OPM_ENV_DECAY;
}

void key_off(opm_slot *slot)
{
    if (slot->phase_end == opm_release_end)
        return;
    // In attack the counter counts up on the attack curve; carry the level
    // it has reached over to the release scale.
    if (slot->env_counter < OPM_ENV_DECAY)
        slot->env_counter = (opm_envelope_curve[slot->env_counter >> 16] << 16) + OPM_ENV_DECAY;
    slot->phase_end = opm_release_end;
    slot->env_end = OPM_ENV_OFF;
    slot->env_step = slot->release_step;
}

// Marks the channel by a step of -1 in its M1 slot, whichever slot was written; no phase step is
// worked out here.
void recalculate(opm_channel *ch) { ch->slots[OPM_M1].phase_step = -1; }

// Bits 3-6 of register 0x08 key M1, C1, M2 and C2.
constexpr int key_slot[4] = {OPM_M1, OPM_C1, OPM_M2, OPM_C2};

// The count is in units of timer_base, 64 chip clocks each, and a count of 0 stops the timer.
void timer_start(opm_chip *chip, int timer, int32_t count)
{
    if (chip->timer_handler)
        chip->timer_handler(chip->index, timer, count, chip->timer_base);
}

// A nonzero count means the timer runs, so writing the mode again with the load bit still set
// doesn't restart it. Running counts can't be 0: timer A's is at least 1024 - 1023 = 1 and timer
// B's at least (256 - 255) * 16 = 16.
void write_mode(opm_chip *chip, int v)
{
    chip->mode = v;
    if (v & 0x20)
        clear_status(chip, 2);
    if (v & 0x10)
        clear_status(chip, 1);
    if (v & 0x02) {
        if (chip->timer_b_count == 0) {
            chip->timer_b_count = (256 - chip->timer_b) * 16;
            timer_start(chip, 1, chip->timer_b_count);
        }
    } else if (chip->timer_b_count != 0) {
        chip->timer_b_count = 0;
        timer_start(chip, 1, 0);
    }
    if (v & 0x01) {
        if (chip->timer_a_count == 0) {
            chip->timer_a_count = 1024 - chip->timer_a;
            timer_start(chip, 0, chip->timer_a_count);
        }
    } else if (chip->timer_a_count != 0) {
        chip->timer_a_count = 0;
        timer_start(chip, 0, 0);
    }
}

bool in_phase(const opm_slot *slot, opm_phase_routine end) { return slot->phase_end == end; }

void write_slot(opm_chip *chip, int reg, int v)
{
    opm_channel *ch = &chip->channels[reg & 7];
    opm_slot *slot = &ch->slots[(reg >> 3) & 3];
    switch (reg & 0xe0) {
    case 0x40:
        // Kept doubled so that setting 0, a multiple of one half, stays whole: 0 gives 1, 1 gives
        // 2, 3 gives 6.
        slot->multiple = (v & 15) ? 2 * (v & 15) : 1;
        slot->detune_row = chip->detune[(v >> 4) & 7];
        recalculate(ch);
        break;
    case 0x60:
        // Repeats the 7 bits to fill 14, then keeps the top 12, so that the largest setting
        // reaches full scale: 0x7f gives 4095, 0x40 gives 2064.
        slot->total_level = (((v & 0x7f) << 7) | (v & 0x7f)) >> 2;
        // In CSM mode the new level waits in total_level until timer A overflows and latches it.
        if (!(chip->mode & 0x80))
            slot->level_latch = slot->total_level;
        break;
    case 0x80:
        slot->key_scale_shift = 3 - (v >> 6);
        // Rows start two entries apart per rate and are indexed by key_scale_rate; rate 0 takes
        // opm_zero_row instead. env_step is a copy, so a slot already in this phase needs it
        // refreshed too.
        slot->attack_row = (v & 0x1f) ? chip->attack_steps + 2 * (v & 0x1f) : opm_zero_row;
        slot->attack_step = slot->attack_row[slot->key_scale_rate];
        if (in_phase(slot, opm_attack_end))
            slot->env_step = slot->attack_step;
        recalculate(ch);
        break;
    case 0xa0:
        slot->decay_row = (v & 0x1f) ? chip->decay_steps + 2 * (v & 0x1f) : opm_zero_row;
        slot->decay_step = slot->decay_row[slot->key_scale_rate];
        if (in_phase(slot, opm_decay_end))
            slot->env_step = slot->decay_step;
        slot->am_enable = v >> 7;
        // Zero when the slot's AM is off. Register 0x38 repeats this product, since either factor
        // can change alone.
        slot->am_factor = slot->am_enable * ch->am_sens;
        break;
    case 0xc0:
        slot->dt2 = dt2_offset[v >> 6];
        recalculate(ch);
        slot->sustain_row = (v & 0x1f) ? chip->decay_steps + 2 * (v & 0x1f) : opm_zero_row;
        slot->sustain_step = slot->sustain_row[slot->key_scale_rate];
        if (in_phase(slot, opm_sustain_end))
            slot->env_step = slot->sustain_step;
        break;
    case 0xe0:
        slot->sustain_level = d1l_level(v >> 4);
        // The 4-bit release rate r lands on the row of 5-bit rate 2r + 1, so it never selects rate
        // 0: r = 0 gives offset 2, r = 15 gives 62, the same as rate 31.
        slot->release_row = chip->decay_steps + 4 * (v & 15) + 2;
        slot->release_step = slot->release_row[slot->key_scale_rate];
        if (in_phase(slot, opm_release_end))
            slot->env_step = slot->release_step;
        break;
    }
}

void write_channel(opm_chip *chip, int reg, int v)
{
    opm_channel *ch = &chip->channels[reg & 7];
    switch (reg & 0xf8) {
    case 0x20: {
        ch->algorithm = v & 7;
        int fb = (v >> 3) & 7;
        // Stronger feedback means a smaller shift: 7 gives 2 and 1 gives 8. A stored 0 stands for
        // no feedback, not for a shift by 0.
        ch->feedback_shift = fb ? 9 - fb : 0;
        // Bit 7 moves to bit 0 and bit 6 to bit 1.
        ch->pan = ((v >> 7) & 1) | ((v >> 5) & 2);
        opm_set_connect(ch);
        break;
    }
    case 0x28:
        ch->key_code = (v >> 2) & 0x1f;
        // An octave is 12 * 64 = 768. For 0x4a: 4 * 768 + 512 = 3584, plus the fraction from
        // register 0x30.
        ch->key_position = ((v >> 4) & 7) * 768 + note_position[v & 15] + ch->key_fraction;
        recalculate(ch);
        break;
    case 0x30:
        // Takes the old fraction out before adding the new one, so the position stays octave plus
        // note plus one fraction (0-63, less than a semitone) in whichever order 0x28 and 0x30 are
        // written.
        ch->key_position = ch->key_position - ch->key_fraction + (v >> 2);
        ch->key_fraction = v >> 2;
        recalculate(ch);
        break;
    case 0x38:
        // Halves with each lower setting: 3 gives 1020, 2 gives 510.
        ch->am_sens = static_cast<int32_t>(1020.0 / std::ldexp(1.0, 3 - (v & 3)));
        for (opm_slot &slot : ch->slots)
            slot.am_factor = slot.am_enable * ch->am_sens;
        // Cents times 1.28, truncated: 5 cents give 6, 10 give 12.
        ch->pm_sens = static_cast<int32_t>(pms_cents[(v >> 4) & 7] * 0.00125 * 1024.0);
        break;
    }
}

} // namespace

// Null before OPM_init, after OPM_shutdown and for an index out of range. The pointer lasts until
// OPM_shutdown.
opm_chip *OPM_get_chip(int chip)
{
    if (!chips || chip < 0 || chip >= chip_count)
        return nullptr;
    return &chips[chip];
}

int OPM_init(int count, int clock, int rate, opm_timer_handler timer_handler,
             opm_irq_handler irq_handler)
{
    // Refuses a second start before anything is touched, so the running chips and the generator
    // keep their state.
    if (chips)
        return -1;
    // A new start forgets the generator state of the last one too, its LFO
    // outputs included.
    opm_gen = opm_generator{};
    // Zeroed, so the first reset below finds no interrupt to lower and no timer to stop. Held
    // locally until the tables exist: a failure frees it and leaves the core unstarted.
    std::unique_ptr<opm_chip[]> made(new (std::nothrow) opm_chip[count]());
    if (!made)
        return -1;
    if (!OPM_alloc_tables())
        return -1;
    // Must come before the loop, because OPM_reset_chip finds its chip through OPM_get_chip.
    chips = std::move(made);
    chip_count = count;
    for (int i = 0; i < count; i++) {
        opm_chip *chip = &chips[i];
        chip->index = i;
        chip->clock = clock;
        chip->rate = rate;
        chip->timer_interval = 1;
        // The chip's own sample rate, clock / 64, over the output rate: 4000000 Hz at 62500 gives
        // 1.0. A rate of 0 gives 0 rather than a division by zero.
        chip->freq_base = rate ? static_cast<double>(clock) / rate / 64.0 : 0.0;
        // Seconds per timer unit: 16 microseconds at 4000000 Hz.
        chip->timer_base = 1.0 / (clock / 64.0);
        chip->timer_handler = timer_handler;
        chip->irq_handler = irq_handler;
        chip->port_write = nullptr;
        OPM_reset_chip(i);
    }
    return 0;
}

void OPM_shutdown()
{
    OPM_free_tables();
    chips.reset();
    chip_count = 0;
    // Would otherwise point into the array just freed.
    opm_gen.chip = nullptr;
}

void OPM_reset_chip(int n)
{
    opm_chip *chip = OPM_get_chip(n);
    if (!chip)
        return;
    OPM_init_key_steps(chip);
    OPM_init_chip_tables(chip, opm_detune_bytes, 399128, 5514396);

    chip->status = 0;
    // Cleared before the register sweep below, so the zero total levels also reach level_latch
    // instead of waiting for a CSM overflow.
    chip->mode = 0;
    if (chip->irq) {
        chip->irq = 0;
        if (chip->irq_handler)
            chip->irq_handler(chip->index, 0);
    }
    // A timer that runs is stopped with its count, or its next overflow
    // would re-arm a timer the chip no longer runs.
    if (chip->timer_a_count)
        timer_start(chip, 0, 0);
    if (chip->timer_b_count)
        timer_start(chip, 1, 0);
    chip->timer_a = chip->timer_a_count = 0;
    chip->timer_b = 0;
    chip->timer_b_count = 0;
    for (opm_channel &ch : chip->channels) {
        ch.key_position = 0;
        ch.pan = 3;
        for (opm_slot &slot : ch.slots) {
            slot.ssg_flags = 0;
            // Released and at the off level, the state from which key_on will start a note.
            slot.phase_end = opm_release_end;
            slot.env_counter = OPM_ENV_OFF;
            slot.env_end = OPM_ENV_OFF + 1;
            slot.env_step = 0;
        }
    }
    chip->irq_mask = 3;
    // status is 0 here: the interrupt stays low.
    if (opm_gen.chip == chip)
        opm_gen.chip = nullptr;
    // Goes through the decoder, so a port handler set after OPM_init is called with 0 at a later
    // reset.
    OPM_write_register(n, 0x1b, 0);
    for (int reg = 0xff; reg >= 0x20; reg--)
        OPM_write_register(n, reg, 0);
}

// An even address latches the register number and an odd one writes data to it; the latch stays
// for further data writes. The update handler is called before the register changes, while the
// chip still holds the old settings. OPM_write_register called directly skips that step. The
// interrupt level is returned after the write, which may have lowered it through register 0x14.
int OPM_write(int n, int a, int v)
{
    opm_chip *chip = OPM_get_chip(n);
    if (!chip)
        return 0;
    if (!(a & 1)) {
        chip->address = v & 0xff;
    } else {
        update_request(chip);
        OPM_write_register(n, chip->address, v & 0xff);
    }
    return chip->irq;
}

int OPM_read_status(int n, int a)
{
    opm_chip *chip = OPM_get_chip(n);
    if (!chip || !(a & 1))
        return 0;
    return chip->status;
}

void OPM_set_port_write_handler(int n, write8_handler handler)
{
    if (opm_chip *chip = OPM_get_chip(n))
        chip->port_write = handler;
}

void OPM_set_update_handler(opm_update_handler handler) { update_handler = handler; }

// Re-arms the timer from the present register value, so a value written while it runs counts from
// the next overflow. The flag is set only if its enable bit is (0x04 for A, 0x08 for B), but the
// timer goes on either way.
int OPM_timer_over(int n, int timer)
{
    opm_chip *chip = OPM_get_chip(n);
    if (!chip)
        return 0;
    if (timer == 0) {
        // Only timer A asks for an update, as only its overflow can change the sound, through CSM.
        update_request(chip);
        if (chip->mode & 0x04)
            set_status(chip, 1);
        chip->timer_a_count = 1024 - chip->timer_a;
        timer_start(chip, 0, chip->timer_a_count);
        // CSM latches the waiting levels and keys on the slots of the eight channels; those not in
        // release are left as they are by key_on.
        if (chip->mode & 0x80) {
            for (opm_channel &ch : chip->channels) {
                for (opm_slot &slot : ch.slots)
                    slot.level_latch = slot.total_level;
                for (int s : key_slot)
                    key_on(&ch.slots[s]);
            }
        }
    } else {
        if (chip->mode & 0x08)
            set_status(chip, 2);
        chip->timer_b_count = (256 - chip->timer_b) * 16;
        timer_start(chip, 1, chip->timer_b_count);
    }
    return chip->irq;
}

void OPM_write_register(int n, int reg, int v)
{
    opm_chip *chip = OPM_get_chip(n);
    if (!chip)
        return;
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
        // The LFO phase restarts when test bit 1 falls, not while it is held.
        if ((chip->test & 0x02) && !(v & 0x02)) {
            chip->lfo_phase = 0;
            opm_gen.chip = nullptr;
        }
        chip->test = v;
        break;
    case 0x08:
        // In CSM mode timer A does the keying and this register is ignored, key offs included.
        if (chip->mode & 0x80)
            break;
        // A clear bit keys its slot off: 0x0a turns M1 of channel 2 on and C1, M2 and C2 off.
        for (int i = 0; i < 4; i++) {
            opm_slot *slot = &chip->channels[v & 7].slots[key_slot[i]];
            if (v & (0x08 << i))
                key_on(slot);
            else
                key_off(slot);
        }
        break;
    case 0x0f:
        if (v & 0x80) {
            chip->noise_step = static_cast<uint32_t>((v & 0x1f) * 256 * chip->freq_base);
            log_printf("OPM Noise mode selelted\n");
        } else {
            chip->noise_step = 0;
        }
        opm_gen.chip = nullptr;
        break;
    case 0x10:
        // The upper 8 of timer A's 10 bits; 0x11 holds the lower 2. 0xfa with low bits 0 gives
        // 1000, a count of 24.
        chip->timer_a = (chip->timer_a & 3) | (v << 2);
        break;
    case 0x11:
        chip->timer_a = (chip->timer_a & 0x3fc) | (v & 3);
        break;
    case 0x12:
        chip->timer_b = v;
        break;
    case 0x14:
        write_mode(chip, v);
        break;
    case 0x18: {
        // The high nibble doubles the rate and the low one divides the octave in 16. With
        // freq_base 1.0, 0x40 gives 16 * 64 scaled by just under 1, truncated to 1023.
        double step = std::ldexp(1.0, v >> 4) * std::pow(2.0, (v & 15) / 16.0) / 4295000000.0 *
                      chip->freq_base * 64.0 * 4294967296.0;
        chip->lfo_step = static_cast<uint32_t>(static_cast<int64_t>(step));
        opm_gen.chip = nullptr;
        break;
    }
    case 0x19:
        // Both depths share this register; bit 7 picks which one the low 7 bits set.
        if (v & 0x80)
            chip->pm_depth = v & 0x7f;
        else
            chip->am_depth = v & 0x7f;
        break;
    case 0x1b: {
        chip->ct = v >> 6;
        if (chip->port_write)
            chip->port_write(0, chip->ct);
        const int32_t *wave = opm_lfo_waves[v & 3];
        // Rewriting the same waveform, as a write meant only for the port bits does, leaves the
        // generator's chip alone.
        if (wave != chip->lfo_wave) {
            chip->lfo_wave = wave;
            opm_gen.chip = nullptr;
        }
        break;
    }
    default:
        break;
    }
}
