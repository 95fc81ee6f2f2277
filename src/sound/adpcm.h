// 4-bit ADPCM voices: eight voice records, each a mono stream at the
// machine's output rate that decodes a sample from a sound ROM at its own
// frequency and interpolates to the output rate. The OKI6295 chip (up to two,
// four voices each) drives them through its command port; the plain ADPCM
// type lets a driver start its channels directly.
//
// Sound ROM reads stop at the region's length: a directory entry, sample byte
// or nibble beyond it reads as 0.
#pragma once
#include "memory.h"

#include <cstdint>

struct machine_sound;

inline constexpr int ADPCM_MAX_VOICES = 8;
inline constexpr int OKIM6295_MAX_CHIPS = 2;
inline constexpr int OKIM6295_VOICES = 4;

// What a driver's machine_sound slot of the OKI6295 type points to.
struct okim6295_interface {
    int num;                              // chips, at most 2
    int frequency[OKIM6295_MAX_CHIPS];    // sample frequency per chip, Hz
    int region[OKIM6295_MAX_CHIPS];       // the sample ROM's region code
    int mixing_level[OKIM6295_MAX_CHIPS];
};

// The plain ADPCM type: channels started by the driver.
struct adpcm_interface {
    int num;         // channels, at most 8
    int frequency;   // Hz, every channel
    int region;
    int mixing_level[ADPCM_MAX_VOICES];
};

// The tables, rebuilt at every start: step sizes, the signed difference of
// each step and nibble, the step adjustment of a nibble's low 3 bits, and
// the 16 volumes in 3 dB steps.
inline constexpr int ADPCM_STEPS = 49;
extern int adpcm_step_size[ADPCM_STEPS];
extern int adpcm_diff_lookup[ADPCM_STEPS][16];
extern const int adpcm_index_shift[8];
extern int adpcm_volume_table[16];
void adpcm_build_tables();

// The sound-chip table's entries. The start returns 0, or 1 when a stream
// cannot be made or the record asks for more than two chips.
int OKIM6295_num(const machine_sound *msound);
int OKIM6295_clock(const machine_sound *msound);
int OKIM6295_sh_start(const machine_sound *msound);
void OKIM6295_sh_stop();
void OKIM6295_sh_update();

// Commands: a byte with bit 7 latches a sample number (the low 7 bits); the
// next byte starts voice 0-3 for each of its bits 4-7, at the attenuation of
// its low nibble. Without a latched number, bits 3-6 stop voices 0-3.
void OKIM6295_data_w(int chip, int data);
// 0xF0 with bit i set while voice i plays; 0xFF for a chip not started.
int OKIM6295_status_r(int chip);
// Moves the directory and the sample data of every voice of the chip.
void OKIM6295_set_bank_base(int chip, int offset);

// Bus forms of chips 0 and 1. The lsb forms act on the low byte of the
// word (writes only when it is written), the msb forms on the high byte.
data8_t OKIM6295_status_0_r(offs_t offset);
data8_t OKIM6295_status_1_r(offs_t offset);
data16_t OKIM6295_status_0_lsb_r(offs_t offset, data16_t mem_mask);
data16_t OKIM6295_status_1_lsb_r(offs_t offset, data16_t mem_mask);
data16_t OKIM6295_status_0_msb_r(offs_t offset, data16_t mem_mask);
data16_t OKIM6295_status_1_msb_r(offs_t offset, data16_t mem_mask);
void OKIM6295_data_0_w(offs_t offset, data8_t data);
void OKIM6295_data_1_w(offs_t offset, data8_t data);
void OKIM6295_data_0_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void OKIM6295_data_1_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);
void OKIM6295_data_0_msb_w(offs_t offset, data16_t data, data16_t mem_mask);
void OKIM6295_data_1_msb_w(offs_t offset, data16_t data, data16_t mem_mask);

// The plain type: 0 on success, 1 on failure.
int ADPCM_sh_start(const machine_sound *msound);
// Plays count + 1 nibbles from offset bytes into the region.
void ADPCM_trigger(int channel, int offset, int count);
void ADPCM_setvol(int channel, int volume);
void ADPCM_stop(int channel);
int ADPCM_playing(int channel);

// The stream callback of voice `voice`.
void adpcm_update(int voice, std::int16_t *buffer, int length);
