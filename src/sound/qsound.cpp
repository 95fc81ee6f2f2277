/*
 * Mixes the sample channels into a stereo stream and decodes the register writes that control
 * them. Two port writes build a data word in data_latch, and the command write hands it to
 * QSound_set_command, so the data must be in place before the command. Registers and mixer share
 * qsound_channels: a write changes the fields that the next QSound_update reads, and the mixer
 * stores the play position back and clears the key when a sample ends. QSound_sh_start comes
 * first, because it finds the ROM and sets the ratio by which later pitch writes are scaled.
 */
#include "sound/qsound.h"

#include "common.h"
#include "driver.h"
#include "sndintrf.h"
#include "sound/mixer.h"
#include "sound/streams.h"
#include "xobu.h"

#include <algorithm>
#include <cstdio>

qsound_channel qsound_channels[QSOUND_CHANNELS];
float qsound_frq_ratio;
const int qsound_pan_table[33] = {0,   45,  64,  78,  90,  101, 110, 119, 128, 135, 143,
                                  150, 156, 163, 169, 175, 181, 186, 192, 197, 202, 207,
                                  212, 217, 221, 226, 230, 235, 239, 243, 247, 251, 256};

namespace {

const std::int8_t *rom;
// Stays 0 when there is no ROM, so the bounded mixer reads zeros and never touches the null
// pointer.
std::int64_t rom_length;
std::uint16_t data_latch;

const qsound_interface *record_of(const machine_sound *msound)
{
    return static_cast<const qsound_interface *>(msound->sound_interface);
}

// Adds `length` samples of a keyed channel into the two sums.
template <bool Bounded>
void mix_channel(qsound_channel &ch, std::int32_t *left, std::int32_t *right, int length)
{
    const std::int32_t lvol = (ch.vol * ch.lvol) >> 8, rvol = (ch.vol * ch.rvol) >> 8;
    const std::int8_t *bank = rom + ch.bank;
    std::int32_t address = ch.address, offset = ch.offset, lastdt = ch.lastdt;
    for (int i = 0; i < length; i++) {
        // The whole part of offset is the number of ROM samples to move, and the fraction carries
        // over. With a pitch of 0x8000 the address moves on every second output sample, and lastdt
        // is repeated in between.
        std::int32_t advance = offset >> 16;
        offset &= 0xffff;
        if (advance) {
            address += advance;
            if (address >= ch.end) {
                // Without a loop the channel keys itself off, and the rest of the block gets
                // nothing from it.
                if (ch.loop == 0) {
                    ch.key = 0;
                    break;
                }
                // The loop length counts back from the end: end 0x8000 and loop 0x1000 resume at
                // 0x7000. The mask keeps the result inside the 64K bank when the loop is longer
                // than the end address.
                address = (ch.end - ch.loop) & 0xffff;
            }
            if constexpr (Bounded) {
                std::int64_t at = std::int64_t(ch.bank) + address;
                lastdt = at >= 0 && at < rom_length ? rom[at] : 0;
            } else {
                // QSound_update picks this branch only when the bank's 64K lies inside the ROM.
                // The address here is either below ch.end, which is at most 0x10000, or masked to
                // 16 bits.
                lastdt = bank[address];
            }
        }
        left[i] += (lastdt * lvol) >> 6;
        right[i] += (lastdt * rvol) >> 6;
        offset += ch.pitch;
    }
    ch.address = address;
    ch.offset = offset;
    ch.lastdt = lastdt;
}

} // namespace

int QSound_clock(const machine_sound *msound)
{
    const qsound_interface *r = record_of(msound);
    return r ? r->clock : 0;
}

int QSound_sh_start(const machine_sound *msound)
{
    if (Machine->sample_rate == 0)
        return 0;
    const qsound_interface *intf = record_of(msound);
    if (!intf)
        return 1;
    rom = reinterpret_cast<const std::int8_t *>(memory_region(intf->region));
    rom_length = rom ? std::int64_t(memory_region_length(intf->region)) : 0;
    for (qsound_channel &ch : qsound_channels)
        ch = qsound_channel{};
    // The factor 16 makes a pitch value of 0x1000 equal to 1.0 in 16.16, one ROM sample per tick
    // of clock / QSOUND_CLOCKDIV.
    qsound_frq_ratio = float(double(intf->clock) / QSOUND_CLOCKDIV / Machine->sample_rate * 16.0);

    const char *chip_name = sound_chip_name(msound);
    char names[2][40];
    std::snprintf(names[0], sizeof names[0], "%s L", chip_name);
    std::snprintf(names[1], sizeof names[1], "%s R", chip_name);
    const char *name_ptrs[2] = {names[0], names[1]};
    // The level takes the low eight bits and the pan position sits above them.
    int levels[2] = {(intf->mixing_level[0] & 0xff) | MIXER_PAN_LEFT << 8,
                     (intf->mixing_level[1] & 0xff) | MIXER_PAN_RIGHT << 8};
    return stream_create_multi(2, name_ptrs, levels, Machine->sample_rate, 0, QSound_update) < 0 ? 1 : 0;
}

void QSound_sh_stop() {}

void QSound_data_high_w(offs_t, data8_t data) { data_latch = std::uint16_t((data_latch & 0xff) | data << 8); }
void QSound_data_low_w(offs_t, data8_t data) { data_latch = std::uint16_t((data_latch & 0xff00) | data); }
void QSound_command_w(offs_t, data8_t data) { QSound_set_command(data, data_latch); }
data8_t QSound_status_r(offs_t) { return 0x80; }

void QSound_set_command(int reg, int data)
{
    if (reg < 0x80) {
        // The low three bits select the field and the bits above them the channel: 0x1a is field 2
        // (pitch) of channel 3.
        int channel = reg >> 3;
        qsound_channel &ch = qsound_channels[channel];
        switch (reg & 7) {
        case 0:   // the bank belongs to the next channel
            // The index wraps, so register 0x78 of channel 15 sets the bank of channel 0.
            qsound_channels[(channel + 1) & 15].bank = (data & 0x7f) << 16;
            break;
        case 1:
            ch.address = data;
            break;
        case 2:
            ch.pitch = std::int32_t(float(data) * qsound_frq_ratio);
            if (data == 0)
                ch.key = 0;
            break;
        case 3:
            ch.reg3 = data;
            break;
        case 4:
            ch.loop = data;
            break;
        case 5:
            ch.end = data;
            break;
        case 6:
            if (data == 0) {
                ch.key = 0;
            } else if (ch.key == 0) {
                ch.key = 1;
                ch.offset = 0;
                ch.lastdt = 0;
            }
            ch.vol = data;
            break;
        default:
            break;
        }
    } else if (reg < 0x90) {
        qsound_channel &ch = qsound_channels[reg - 0x80];
        // 0x10 is full left (p = 0), 0x20 the centre (p = 16, 181 on both sides) and 0x30 full
        // right (p = 32).
        int p = (data - 0x10) & 0x3f;
        if (p > 32)
            p = 32;
        ch.lvol = qsound_pan_table[32 - p];
        ch.rvol = qsound_pan_table[p];
        ch.pan = data;
    } else if (reg >= 0xba && reg < 0xca) {
        qsound_channels[reg - 0xba].reg9 = data;
    }
}

void QSound_update(int, std::int16_t **buffers, int length)
{
    if (Machine->sample_rate == 0)
        return;
    // The sums live on the stack, so long requests are split: 1200 samples run as 512, 512 and
    // 176. The channels keep their position between blocks.
    constexpr int CHUNK = 512;
    std::int32_t left[CHUNK], right[CHUNK];
    std::int16_t *out_l = buffers[0], *out_r = buffers[1];
    while (length > 0) {
        int n = std::min(length, CHUNK);
        std::fill_n(left, n, 0);
        std::fill_n(right, n, 0);
        for (qsound_channel &ch : qsound_channels) {
            if (!ch.key)
                continue;
            // A channel that can only read within a bank that lies inside
            // the ROM reads it straight.
            if (rom && ch.bank >= 0 && std::int64_t(ch.bank) + 0x10000 <= rom_length && ch.address >= 0 &&
                ch.end <= 0x10000 && ch.pitch >= 0 && ch.offset >= 0)
                mix_channel<false>(ch, left, right, n);
            else
                mix_channel<true>(ch, left, right, n);
        }
        for (int i = 0; i < n; i++) {
            out_l[i] = std::int16_t(std::clamp(left[i], -32768, 32767));
            out_r[i] = std::int16_t(std::clamp(right[i], -32768, 32767));
        }
        out_l += n;
        out_r += n;
        length -= n;
    }
}
