// The OPM core: an FM synthesis chip of eight four-operator channels with an
// LFO, a noise generator on the last operator of channel 7, two timers with
// status flags and an interrupt output, and two general output pins (CT).
//
// The core keeps no timers and no streams of its own. Its caller carries the
// timers (the timer handler is asked to start or stop a countdown of a number
// of ticks of a given length, and calls OPM_timer_over when one runs out),
// takes the interrupt output (the irq handler), may be told before every
// register write and timer A overflow that the output is about to change (the
// update-request handler), and pulls samples with OPM_update into its own
// buffers.
#pragma once
#include "memory.h"

#include <cstdint>

// Asked to start (count > 0: count ticks of period seconds) or stop (count 0)
// timer 0 (A) or 1 (B) of a chip.
using opm_timer_handler = void (*)(int chip, int timer, int count, double period);
// The interrupt output of a chip rises (1) or falls (0).
using opm_irq_handler = void (*)(int chip, int state);
// The chip's output is about to change: generate up to the present first.
using opm_update_handler = void (*)(int chip);

struct opm_slot;
// What a slot does when its envelope counter reaches env_end.
using opm_phase_routine = void (*)(opm_slot *slot);

// Sizes of the tables.
inline constexpr int OPM_LEVEL_HALF = 6230;       // one signed half of the level table
inline constexpr int OPM_LEVEL_ZERO = 3328;       // first silent level of a half
inline constexpr int OPM_SINE_SIZE = 2048;
inline constexpr int OPM_CURVE_SIZE = 8192;
inline constexpr int OPM_NOISE_SIZE = 2048;
inline constexpr int OPM_LFO_SIZE = 512;
inline constexpr int OPM_KEY_STEPS = 8 * 768 + 950;
inline constexpr int OPM_RATE_STEPS = 94;
// An operator at this level (68 dB) or more contributes nothing.
inline constexpr int OPM_SILENT_LEVEL = 2901;

// Envelope counter landmarks: attack runs from 0 up to OPM_ENV_DECAY; the
// decay, sustain and release phases from there (no attenuation) to
// OPM_ENV_OFF.
inline constexpr int32_t OPM_ENV_DECAY = 0x10000000;
inline constexpr int32_t OPM_ENV_OFF = 0x1fffffff;

// One operator. The four slots of a channel are kept in register order
// M1, M2, C1, C2.
struct opm_slot {
    const int32_t *detune_row;   // the chip's detune row for DT1
    int32_t dt2;                 // 0, 384, 500 or 608 key positions
    int32_t total_level;         // TL in envelope units (0-4095)
    uint8_t key_scale_shift;     // 3 - KS
    const int32_t *attack_row, *decay_row, *sustain_row;
    int32_t sustain_level;       // D1L as an envelope counter value
    const int32_t *release_row;
    uint8_t ssg_flags;
    uint8_t key_scale_rate;      // key_code >> key_scale_shift as last applied
    int32_t multiple;            // MUL in half units
    uint32_t phase;              // 2^24 per cycle, wraps
    int32_t phase_step;          // -1 in M1 asks for the channel's recalculation
    opm_phase_routine phase_end;
    int32_t env_counter, env_end, env_step;
    int32_t attack_step, decay_step, sustain_step, release_step;
    int32_t level_latch;         // total level in use
    uint8_t am_enable;
    int32_t am_factor;
};

// Slot indices in register order.
enum : int { OPM_M1 = 0, OPM_M2 = 1, OPM_C1 = 2, OPM_C2 = 3 };

struct opm_channel {
    opm_slot slots[4];
    uint8_t pan;                 // bit 0 right, bit 1 left
    uint8_t algorithm;
    uint8_t feedback_shift;      // 0 or 9 - FB
    int32_t m1_out[2];
    // Where M1, C1, M2 and C2 add their outputs: a phase input of the
    // generator or an output sum. M1 of algorithm 5 feeds three inputs and
    // has no single target: connect[0] is null then.
    uint32_t *connect[4];
    int32_t pm_sens;
    int32_t am_sens;
    int32_t key_position;        // octave x 768 + note position + KF
    uint8_t key_fraction;
    uint8_t key_code;
};

struct opm_chip {
    uint8_t index;
    int32_t clock;
    int32_t rate;
    double freq_base;            // clock / rate / 64, 0 for rate 0
    double timer_base;           // seconds per timer tick
    uint8_t address;
    uint8_t irq;
    uint8_t irq_mask;
    uint8_t status;
    uint32_t mode;
    int32_t timer_a;
    int32_t timer_a_count;
    uint8_t timer_b;
    int32_t timer_b_count;
    int32_t detune[8][32];
    int32_t attack_steps[OPM_RATE_STEPS];
    int32_t decay_steps[OPM_RATE_STEPS];
    opm_timer_handler timer_handler;
    opm_irq_handler irq_handler;
    uint8_t timer_interval;
    opm_channel channels[8];
    uint8_t ct;
    uint32_t noise_phase;
    uint32_t noise_step;
    uint32_t lfo_phase;
    uint32_t lfo_step;
    uint8_t pm_depth;
    uint8_t am_depth;
    const int32_t *lfo_wave;
    uint8_t test;
    int32_t key_steps[OPM_KEY_STEPS];
    write8_handler port_write;
};

// Start and stop. OPM_init returns 0, or -1 when the core already runs or
// memory runs out (the core is then left stopped). Rate 0 means no sound.
int OPM_init(int count, int clock, int rate, opm_timer_handler timer_handler,
             opm_irq_handler irq_handler);
void OPM_shutdown();
void OPM_reset_chip(int chip);

// Bus access: an even a latches the register number, an odd a writes the
// latched register. Returns the interrupt output.
int OPM_write(int chip, int a, int v);
// The status byte for an odd a (never busy), else 0.
int OPM_read_status(int chip, int a);
void OPM_set_port_write_handler(int chip, write8_handler handler);
// Module-wide: called before a register write or a timer A overflow takes
// effect; may be null.
void OPM_set_update_handler(opm_update_handler handler);
// Timer 0 (A) or 1 (B) ran out; re-arms it. Returns the interrupt output.
int OPM_timer_over(int chip, int timer);
void OPM_write_register(int chip, int reg, int v);

// The running chips (null while stopped, or for a chip out of range).
opm_chip *OPM_get_chip(int chip);

// Generation: fills length samples into buffers[0] (left) and buffers[1]
// (right).
void OPM_update(int chip, int16_t **buffers, int length);

// Envelope phase routines.
void opm_attack_end(opm_slot *slot);
void opm_decay_end(opm_slot *slot);
void opm_sustain_end(opm_slot *slot);
void opm_release_end(opm_slot *slot);

// Tables. The level table holds two halves of OPM_LEVEL_HALF levels, the
// second negated; the sine and noise tables hold indices into it (the start
// of an attenuation in one half), to which an operator's level is added.
extern int32_t *opm_level_table;
extern int32_t opm_sine_table[OPM_SINE_SIZE];
extern int32_t opm_envelope_curve[OPM_CURVE_SIZE];
extern int32_t opm_noise_table[OPM_NOISE_SIZE];
extern int32_t opm_lfo_waves[4][OPM_LFO_SIZE];
extern const int32_t opm_zero_row[32];
extern const uint8_t opm_detune_bytes[4][32];

// Builds the global tables; 1 on success, 0 when memory runs out.
int OPM_alloc_tables();
int OPM_build_tables();
void OPM_free_tables();
// A chip's key_steps (from its clock and rate) and its detune and rate tables.
void OPM_init_key_steps(opm_chip *chip);
void OPM_init_chip_tables(opm_chip *chip, const uint8_t (*detune_bytes)[32], int attack_div,
                          int decay_div);

// Generator state shared by all chips: the phase inputs of the four operators
// of the channel being computed and the four output sums (none, right, left,
// both). The connections of a channel point here.
struct opm_generator {
    opm_chip *chip;              // the cached chip, null after a settings change
    uint32_t noise_phase, noise_step;
    uint32_t lfo_phase, lfo_step;
    const int32_t *lfo_wave;
    int32_t am_out, pm_out;
    uint32_t in[4];
    uint32_t out[4];
};
extern opm_generator opm_gen;
// Points the channel's connections at the generator for its algorithm and pan.
void opm_set_connect(opm_channel *ch);
