// The sound system as the core sees it: the table of sound-chip types, the
// start, per-frame update, reset and stop of the machine's sound chips, the
// chip facts the listings show, "now" within the current frame for the chip
// emulations, and the four sound latches between a main and a sound CPU.
#pragma once
#include "xobutype.h"

struct machine_sound;

// One row per sound type; the type number must equal the row's index. Any
// function may be null.
struct sound_chip_interface {
    int sound_num;
    const char *name;
    int (*chips_num)(const machine_sound *msound);
    int (*chips_clock)(const machine_sound *msound);
    int (*start)(const machine_sound *msound);   // 0 on success
    void (*stop)();
    void (*update)();
    void (*reset)();
};

inline constexpr int SOUND_CHIP_ROWS = 4;
// Writable so that a test can break the numbering.
extern sound_chip_interface sound_chip_table[SOUND_CHIP_ROWS];

// Checks the table and the machine's chip types, starts the mixer, the
// streams and every chip of the machine: 0 on success, 1 on the first failure
// (nothing is undone then; an unknown chip type fails before anything starts).
int sound_start();
void sound_stop();
// The per-frame step: chip updates, stream fills, the mix, and the start of
// the next frame's timing.
void sound_update();
void sound_reset();

const char *sound_chip_name(const machine_sound *msound);   // "" for an unknown type
int sound_chip_count(const machine_sound *msound);          // 0 when unknown
int sound_chip_clock(const machine_sound *msound);          // Hz, 0 when unknown

// The part of n that lies before "now" in the current frame: from 0 right
// after the frame's sound step up to n (never beyond) a frame later; for a
// negative n the same towards n.
int sound_scale_buffer_position(int n);

// Sound latches 1 to 4. A write lands when the scheduler next serves timers,
// so the writing CPU's own slice still reads the old value; a value written
// over one that was never read is logged. A clear stores the cleared value
// at once.
data8_t sound_latch_r(offs_t offset);
data8_t sound_latch2_r(offs_t offset);
data8_t sound_latch3_r(offs_t offset);
data8_t sound_latch4_r(offs_t offset);
data16_t sound_latch_word_r(offs_t offset, data16_t mem_mask);
data16_t sound_latch2_word_r(offs_t offset, data16_t mem_mask);
data16_t sound_latch3_word_r(offs_t offset, data16_t mem_mask);
data16_t sound_latch4_word_r(offs_t offset, data16_t mem_mask);
void sound_latch_w(offs_t offset, data8_t data);
void sound_latch2_w(offs_t offset, data8_t data);
void sound_latch3_w(offs_t offset, data8_t data);
void sound_latch4_w(offs_t offset, data8_t data);
// Word writes: the bits set in mem_mask keep the last word written.
void sound_latch_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void sound_latch2_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void sound_latch3_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void sound_latch4_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void sound_latch_clear_w(offs_t offset, data8_t data);
void sound_latch2_clear_w(offs_t offset, data8_t data);
void sound_latch3_clear_w(offs_t offset, data8_t data);
void sound_latch4_clear_w(offs_t offset, data8_t data);
void sound_latch_set_cleared_value(int value);
// The timer callbacks that store a written value.
void sound_latch_callback(int value);
void sound_latch2_callback(int value);
void sound_latch3_callback(int value);
void sound_latch4_callback(int value);
