// A second FM synthesis engine for the same chip, working in the log domain:
// the sine, the envelope, the LFO and the depth settings are attenuations
// that are added and turned into a linear level by one table lookup. It
// drives the scheduler's timers itself and keeps its own chips, registers,
// status and interrupt. Nothing in the system starts it; it stands beside
// the main engine for comparison and measurement.
#pragma once
#include "memory.h"

#include <array>
#include <cstdint>

struct timer_entry;

// Table sizes.
inline constexpr int ALT_LEVEL_SIZE = 13 * 512;     // 2 x attenuation + sign
inline constexpr int ALT_SINE_SIZE = 1024;
inline constexpr int ALT_LFO_SIZE = 4 * 1024;
inline constexpr int ALT_KEY_ROWS = 11;
inline constexpr int ALT_ENV_MAX = 0x3ffffff;       // envelope counter at the largest attenuation
// An operator whose envelope value reaches this (78 dB) is silent.
inline constexpr int ALT_SILENT = 832;

// Envelope states.
enum : int32_t { ALT_OFF = 0, ALT_RELEASE = 1, ALT_SUSTAIN = 2, ALT_DECAY = 3, ALT_ATTACK = 4 };

// One operator; the operators of channel c are c (M1), c + 8 (M2), c + 16
// (C1) and c + 24 (C2), as the low five bits of a slot register number them.
struct alt_operator {
    uint32_t phase;           // 2^16 per sine entry, 2^26 per cycle
    uint32_t phase_step;
    int32_t detune_step;
    int32_t multiple;         // half units: 1 for MUL 0, else 2 x MUL
    int32_t dt1_offset;       // 32 x DT1
    int32_t dt2;              // key positions
    int32_t *connect;         // where the output goes; null for M1 of algorithm 5
    int32_t feedback_shift;   // 0 or FB + 6
    int32_t output, prev_output;
    int32_t key_code, key_position;
    int32_t pms, ams;         // read from M1 only
    uint32_t ams_mask;        // all ones with AMS-EN, else 0
    int32_t state;
    int32_t attack_step;
    int32_t total_level;      // TL x 8
    int32_t env_counter;      // 16.16: the integer part is the attenuation in 4/256 of a factor of 2
    int32_t decay_step;
    uint32_t sustain_level;
    int32_t sustain_step, release_step;
    int32_t key_on;
    int32_t ks_shift;         // 5 - KS
    int32_t ar_index, d1r_index, d2r_index, rr_index;
    int32_t unused[3];
};

using alt_irq_handler = void (*)(int state);

struct alt_chip {
    alt_operator ops[32];
    uint32_t mask1[8], mask2[8];       // per channel: first and second buffer enabled
    uint32_t lfo_phase, lfo_step, lfo_wave;   // one LFO cycle per 2^32; waveform x 1024
    int32_t pm_depth, am_depth;        // depth words (attenuations)
    int32_t lfo_am, lfo_pm;            // LFO outputs of the last sample
    int32_t test;
    int32_t ct_reg;                    // last value of register 0x1b
    int32_t noise_reg;
    uint32_t noise_shift;              // 17-bit shift register
    uint32_t noise_phase;              // 16-bit fraction
    uint32_t noise_step;
    int32_t csm_request;               // 2: key on next sample, 1: key off
    int32_t mode;                      // register 0x14
    int32_t status;
    timer_entry *timer_a, *timer_b;
    double timer_a_period[1024], timer_b_period[256];
    int32_t timer_a_value, timer_b_value;
    int32_t timer_a_started, timer_b_started;
    int32_t key_steps[ALT_KEY_ROWS * 768];
    int32_t detune[8 * 32];
    int32_t rate_steps[128];
    uint32_t lfo_steps[256];
    uint32_t noise_steps[32];
    alt_irq_handler irq_handler;
    write8_handler port_write;
    int32_t clock, rate;
};

// All chips and their count.
struct ym2151_alt_core {
    alt_chip *chips;
    int count;
};
extern ym2151_alt_core alt_core;

// 0, -1 when already running, 1 when memory runs out. Rate 0 means 44100.
int alt_init(int count, int clock, int rate);
void alt_shutdown();
void alt_reset_chip(int chip);
void alt_write_register(int chip, int reg, int value);
int alt_read_status(int chip);
void alt_set_irq_handler(int chip, alt_irq_handler handler);
void alt_set_port_write_handler(int chip, write8_handler handler);
// Fills length samples into buffers[0] and buffers[1].
void alt_update(int chip, int16_t **buffers, int length);
// Scheduler callbacks; the parameter is the chip.
void alt_timer_a_over(int chip);
void alt_timer_b_over(int chip);

void alt_build_tables();
void alt_init_chip_tables(alt_chip *chip);

// Global tables.
extern int32_t alt_level_table[ALT_LEVEL_SIZE];
extern int32_t alt_sine_table[ALT_SINE_SIZE];
extern int32_t alt_lfo_table[ALT_LFO_SIZE];
extern int32_t alt_lfo_depth_table[128];
extern int32_t alt_d1l_table[16];
// Phase increments of one octave in 1/64 semitones.
extern const std::array<uint16_t, 768> alt_phase_rom;
