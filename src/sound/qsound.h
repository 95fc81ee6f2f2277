// The QSound chip: 16 channels of signed 8-bit PCM from a sound ROM, each
// with its bank, address, 16.16 pitch, end and loop, volume and pan, mixed
// into one joined stereo stream at the machine's output rate. The sound CPU
// writes a 16-bit data word in two bytes, then the register number that
// takes it. Commands apply at once, for the whole frame being generated.
//
// ROM reads beyond the region read 0; the channel sums saturate to 16 bits.
#pragma once
#include "memory.h"

#include <cstdint>

struct machine_sound;

inline constexpr int QSOUND_CHANNELS = 16;
inline constexpr int QSOUND_CLOCKDIV = 166;

// What a driver's machine_sound slot of the QSound type points to.
struct qsound_interface {
    int clock;             // Hz
    int region;            // the sample ROM's region code
    int mixing_level[2];   // left, right
};

struct qsound_channel {
    std::int32_t bank;      // (value & 0x7f) << 16
    std::int32_t address;   // within the bank
    std::int32_t pitch;     // 16.16 step per output sample
    std::int32_t reg3;
    std::int32_t loop;      // loop length
    std::int32_t end;
    std::int32_t vol;
    std::int32_t pan;       // the register value
    std::int32_t reg9;
    std::int32_t key;       // 1 while playing
    std::int32_t lvol, rvol;
    std::int32_t lastdt;    // current sample
    std::int32_t offset;    // 16.16 fraction of the position
};

// Channel state and the pitch ratio, for inspection.
extern qsound_channel qsound_channels[QSOUND_CHANNELS];
extern float qsound_frq_ratio;
// The pan levels: 256 / sqrt(32) x sqrt(i), truncated.
extern const int qsound_pan_table[33];

int QSound_clock(const machine_sound *msound);
// 0 on success (nothing is done with sound off), 1 when the stream cannot
// be made.
int QSound_sh_start(const machine_sound *msound);
void QSound_sh_stop();

// The ports: data high byte, data low byte, register number (which applies
// the data word), status (always 0x80).
void QSound_data_high_w(offs_t offset, data8_t data);
void QSound_data_low_w(offs_t offset, data8_t data);
void QSound_command_w(offs_t offset, data8_t data);
data8_t QSound_status_r(offs_t offset);

void QSound_set_command(int reg, int data);

// The stream callback: buffers[0] left, buffers[1] right.
void QSound_update(int param, std::int16_t **buffers, int length);
