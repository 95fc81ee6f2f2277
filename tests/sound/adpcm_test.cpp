// The ADPCM voices and the OKI6295 command port: the tables against the
// published step table, decoding by hand and against sox's own ADPCM
// decoder, the interpolation to the output rate, the command protocol and
// status, the bus forms, bank switching, the bounds of the sound ROM, and
// the plain channel type.
#include "fixtures/chip_kit.h"
#include "fixtures/fixture_files.h"
#include "sound/adpcm.h"
#include "sound/mixer.h"
#include "sound_machine.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using sound_test::SoundMachine;

// The step table of the Dialogic ADPCM application note.
constexpr int dialogic_steps[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,  50,
                                    55,  60,  66,  73,  80,  88,  97,  107, 118, 130, 143, 157, 173,
                                    190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598,
                                    658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};

TEST(AdpcmTables, StepsAdjustmentsVolumesAndDifferences)
{
    adpcm_build_tables();
    for (int n = 0; n < 49; n++)
        EXPECT_EQ(adpcm_step_size[n], dialogic_steps[n]) << n;
    EXPECT_EQ(std::vector<int>(adpcm_index_shift, adpcm_index_shift + 8),
              (std::vector<int>{-1, -1, -1, -1, 2, 4, 6, 8}));
    EXPECT_EQ(std::vector<int>(adpcm_volume_table, adpcm_volume_table + 16),
              (std::vector<int>{256, 181, 128, 90, 64, 45, 32, 22, 16, 11, 8, 5, 4, 2, 2, 1}));
    for (int n = 0; n < 49; n++) {
        int st = dialogic_steps[n];
        for (int nib = 0; nib < 16; nib++) {
            int magnitude = (nib & 4 ? st : 0) + (nib & 2 ? st / 2 : 0) + (nib & 1 ? st / 4 : 0) + st / 8;
            ASSERT_EQ(adpcm_diff_lookup[n][nib], nib & 8 ? -magnitude : magnitude) << n << " " << nib;
        }
    }
}

class Oki : public SoundMachine {
protected:
    okim6295_interface intf_{1, {8000}, {REGION_SOUND1}, {100}};

    void start_oki(int rate, int frequency = 8000)
    {
        intf_.frequency[0] = frequency;
        ASSERT_EQ(start(rate, SOUND_OKIM6295, &intf_), 0);
    }
    // Directory entry `number` of the bank: start and end, 24-bit big-endian.
    void entry(int bank, int number, int start_addr, int end_addr)
    {
        data8_t *e = rom_ + bank + 8 * number;
        e[0] = data8_t(start_addr >> 16), e[1] = data8_t(start_addr >> 8), e[2] = data8_t(start_addr);
        e[3] = data8_t(end_addr >> 16), e[4] = data8_t(end_addr >> 8), e[5] = data8_t(end_addr);
    }
    static void send(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            OKIM6295_data_w(0, b);
    }
    // n samples of voice v in calls of the given lengths, repeated.
    static std::vector<std::int16_t> play(int v, int n, std::initializer_list<int> chunks = {n_all})
    {
        std::vector<std::int16_t> out(n);
        int at = 0;
        while (at < n)
            for (int c : chunks) {
                int len = c == n_all ? n : c;
                len = std::min(len, n - at);
                adpcm_update(v, out.data() + at, len);
                at += len;
                if (at >= n)
                    break;
            }
        return out;
    }
    static constexpr int n_all = -1;
};

// Three nibbles of a sample whose end equals its start (1, 7 and the next
// byte's 8), decoded by hand from signal -2 and step 0, one sample late.
TEST_F(Oki, ASampleOfOneByteDecodesThreeNibbles)
{
    entry(0, 1, 0x400, 0x400);
    rom_[0x400] = 0x17;
    rom_[0x401] = 0x80;
    start_oki(8000);
    send({0x81, 0x10});
    EXPECT_EQ(OKIM6295_status_r(0), 0xf1);
    // 1: +6 to 4, step 0; 7: +30 to 34, step 8; 8: -(34 / 8) to 30. x 16.
    EXPECT_EQ(play(0, 6), (std::vector<std::int16_t>{0, 64, 544, 480, 0, 0}));
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0);
}

TEST_F(Oki, StreamsPerVoiceAndRefusedRecords)
{
    intf_.num = 2;
    intf_.mixing_level[1] = 50;
    start_oki(44100);
    EXPECT_STREQ(mixer_get_name(0), "OKI6295 #0 (voice 0)");
    EXPECT_STREQ(mixer_get_name(7), "OKI6295 #1 (voice 3)");
    EXPECT_EQ(mixer_get_default_mixing_level(3), 100);
    EXPECT_EQ(mixer_get_default_mixing_level(4), 50);
    EXPECT_EQ(mixer_get_name(8), nullptr);
    EXPECT_EQ(sound_chip_count(&drv_.sound[0]), 2);
    EXPECT_EQ(sound_chip_clock(&drv_.sound[0]), 8000);

    chip_kit::LogLines log;
    intf_.num = 3;
    EXPECT_EQ(start(44100, SOUND_OKIM6295, &intf_), 1);
    EXPECT_TRUE(log.contains("OKIM6295: 3 chips asked for, at most 2 can be started"));
}

// sox encodes a sine as Dialogic VOX (the same ADPCM, high nibble first) and
// decodes it again; the voice playing the file at equal rates follows sox's
// decode one sample late. sox sums each difference as (2n + 1) x step / 8,
// the voice truncates each term, so the two differ slightly.
TEST_F(Oki, PlaysWhatSoxEncodedAsSoxDecodesIt)
{
    if (std::system("command -v sox > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    for (int tone : {440, 1500}) {
        SCOPED_TRACE(tone);
        TempDir dir;
        std::string synth = "sox -n -r 8000 -b 16 -c 1 s.wav synth 1 sine " + std::to_string(tone) +
                            " vol 0.5 && sox s.wav -t vox s.vox && "
                            "sox -t vox -r 8000 s.vox -t raw -e signed -b 16 -c 1 d.raw";
        ASSERT_EQ(run_in(dir.path(), synth), 0);
        std::string vox = read_file(dir.path() / "s.vox"), raw = read_file(dir.path() / "d.raw");
        ASSERT_EQ(vox.size(), 4000u);
        ASSERT_EQ(raw.size(), 16000u);
        std::vector<std::int16_t> ref(raw.size() / 2);
        std::memcpy(ref.data(), raw.data(), raw.size());

        std::memcpy(rom_ + 0x400, vox.data(), vox.size());
        entry(0, 5, 0x400, 0x400 + int(vox.size()) - 1);
        start_oki(8000);
        send({0x85, 0x10});
        std::vector<std::int16_t> out = play(0, 8001, {735});
        double signal = 0, noise = 0;
        for (std::size_t k = 0; k < ref.size(); k++) {
            signal += double(ref[k]) * ref[k];
            noise += double(out[k + 1] - ref[k]) * (out[k + 1] - ref[k]);
        }
        EXPECT_GT(10 * std::log10(signal / noise), 25.0);
    }
}

// At 7576 Hz to 44,100 Hz each output lies between two decoded samples at
// its 14-bit position, whatever the lengths the stream asks for.
TEST_F(Oki, InterpolatesToTheOutputRateAcrossCalls)
{
    unsigned seed = 12345;
    for (int i = 0; i < 2000; i++) {
        seed = seed * 1103515245 + 12345;
        rom_[0x400 + i] = data8_t(seed >> 16);
    }
    entry(0, 1, 0x400, 0x400 + 1999);
    // The decoded samples: equal rates, one sample late.
    start_oki(7576, 7576);
    send({0x81, 0x10});
    std::vector<std::int16_t> equal = play(0, 4003);
    std::vector<int> decoded(equal.begin() + 1, equal.end());

    start_oki(44100, 7576);
    send({0x81, 0x10});
    const std::uint32_t step = std::uint32_t(7576 * 16384.0 / 44100);
    int n = int((decoded.size() - 1) * 16384.0 / step);
    std::vector<std::int16_t> out = play(0, n, {1, 735, 3, 0, 97, 2});
    for (int k = 0; k < n; k++) {
        std::uint64_t p = std::uint64_t(k) * step;
        std::size_t j = std::size_t(p >> 14);
        int frac = int(p & 0x3fff);
        int before = j ? decoded[j - 1] : 0;
        int expected = ((0x4000 - frac) * before + frac * decoded[j]) >> 14;
        ASSERT_EQ(out[k], expected) << k;
    }
}

// The command protocol: each script runs on a fresh start; what the status
// shows after it, and what the log says.
TEST_F(Oki, CommandsAndStatus)
{
    struct { const char *what; std::vector<int> bytes; int status; const char *log; } cases[] = {
        {"start voice 0", {0x81, 0x10}, 0xf1, nullptr},
        {"start all four", {0x81, 0xf0}, 0xff, nullptr},
        {"no channel bits: nothing starts, the latch clears", {0x81, 0x00, 0x20}, 0xf0, nullptr},
        {"stop voices 0 and 2", {0x81, 0xf0, 0x28}, 0xfa, nullptr},
        {"stop all", {0x82, 0xf0, 0x78}, 0xf0, nullptr},
        {"an invalid sample", {0x83, 0x10}, 0xf0, "OKIM6295: requested to play invalid sample 03"},
        {"an invalid start stops a playing voice", {0x81, 0x10, 0x84, 0x10}, 0xf0,
         "OKIM6295: requested to play invalid sample 04"},
        {"a phrase byte latches anew after a start", {0x81, 0x10, 0x82, 0x20}, 0xf3, nullptr},
    };
    entry(0, 1, 0x400, 0x40f);
    entry(0, 2, 0x500, 0x5ff);
    entry(0, 3, 0x040000, 0x040010);
    entry(0, 4, 0x600, 0x040000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_oki(8000);
        chip_kit::LogLines log;
        for (int b : c.bytes)
            OKIM6295_data_w(0, b);
        EXPECT_EQ(OKIM6295_status_r(0), c.status);
        if (c.log)
            EXPECT_TRUE(log.contains(c.log));
        else
            EXPECT_TRUE(log.lines().empty());
    }
}

// A playing voice started again begins the new sample from its first
// nibble; its bit clears once the nibble the count names was decoded.
TEST_F(Oki, RestartAndTheEndOfASample)
{
    entry(0, 1, 0x400, 0x40f);   // 33 nibbles
    entry(0, 2, 0x500, 0x5ff);
    for (int i = 0; i < 0x200; i++)
        rom_[0x400 + i] = data8_t(i * 37 + 11);
    start_oki(8000);
    send({0x81, 0x10});
    std::vector<std::int16_t> fresh = play(0, 40);

    start_oki(8000);
    send({0x82, 0x10});
    play(0, 50);
    send({0x81, 0x10});
    std::vector<std::int16_t> again = play(0, 40);
    // The first output still holds the last sample of the old one.
    EXPECT_EQ(std::vector<std::int16_t>(again.begin() + 1, again.end()),
              std::vector<std::int16_t>(fresh.begin() + 1, fresh.end()));

    start_oki(8000);
    send({0x81, 0x10});
    play(0, 32);
    EXPECT_EQ(OKIM6295_status_r(0), 0xf1);
    play(0, 1);
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0);
}

TEST_F(Oki, BusFormsAndChipsNotStarted)
{
    entry(0, 1, 0x400, 0x40f);
    start_oki(8000);
    chip_kit::LogLines log;
    OKIM6295_data_0_msb_w(0, 0x8100, 0xff00);   // high byte not written
    OKIM6295_data_0_lsb_w(0, 0x0081, 0x00ff);   // low byte not written
    EXPECT_EQ(OKIM6295_status_0_r(0), 0xf0);
    OKIM6295_data_0_msb_w(0, 0x8100, 0x00ff);   // latch sample 1
    OKIM6295_data_0_lsb_w(0, 0x0010, 0xff00);   // start voice 0
    EXPECT_EQ(OKIM6295_status_0_r(0), 0xf1);
    EXPECT_EQ(OKIM6295_status_0_lsb_r(0, 0), 0xf1);
    EXPECT_EQ(OKIM6295_status_0_msb_r(0, 0), 0xf100);
    OKIM6295_data_0_w(0, 0x08);
    EXPECT_EQ(OKIM6295_status_0_r(0), 0xf0);
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(OKIM6295_status_1_r(0), 0xff);
    EXPECT_EQ(OKIM6295_status_1_lsb_r(0, 0), 0xff);
    EXPECT_EQ(OKIM6295_status_1_msb_r(0, 0), 0xff00);
    OKIM6295_data_1_w(0, 0x81);
    OKIM6295_data_1_lsb_w(0, 0x10, 0);
    OKIM6295_data_1_msb_w(0, 0x1000, 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
        "error: OKIM6295_status_r() called with chip = 1, but only 1 chips allocated",
        "error: OKIM6295_status_r() called with chip = 1, but only 1 chips allocated",
        "error: OKIM6295_status_r() called with chip = 1, but only 1 chips allocated",
        "error: OKIM6295_data_w() called with chip = 1, but only 1 chips allocated",
        "error: OKIM6295_data_w() called with chip = 1, but only 1 chips allocated",
        "error: OKIM6295_data_w() called with chip = 1, but only 1 chips allocated",
    }));
}

// The bank base moves the directory and the data together.
TEST_F(Oki, BankBaseMovesDirectoryAndData)
{
    entry(0, 1, 0x400, 0x400);
    rom_[0x400] = 0x00;
    entry(0x10000, 1, 0x400, 0x400);
    rom_[0x10400] = 0x17;
    rom_[0x10401] = 0x80;
    start_oki(8000);
    OKIM6295_set_bank_base(0, 0x10000);
    send({0x81, 0x10});
    EXPECT_EQ(play(0, 4), (std::vector<std::int16_t>{0, 64, 544, 480}));
}

// Directory entries, sample bytes and the nibble past a sample's end that
// lie beyond the ROM read 0, and such samples end as their count says.
TEST_F(Oki, ReadsBeyondTheRomAreZero)
{
    set_rom(0x1000);
    entry(0, 1, 0xffe, 0xfff);      // its fifth nibble lies past the ROM
    entry(0, 2, 0xff0, 0x1100);     // most of it lies past the ROM
    rom_[0xffe] = 0x17;
    rom_[0xfff] = 0x80;
    start_oki(8000);
    send({0x81, 0x10});
    std::vector<std::int16_t> out = play(0, 7);
    // 1, 7, 8, 0, then nibble 0 from beyond: +30 / 8 = 3 at step 6 (30).
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 64, 544, 480, 528, 576, 0}));
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0);

    send({0x82, 0x10});
    play(0, 2 * (0x1100 - 0xff0) + 2);
    EXPECT_EQ(OKIM6295_status_r(0), 0xf1);
    play(0, 1);
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0);

    // A bank whose directory lies past the ROM: entries read 0, so the
    // sample starts at the bank itself, three nibbles long.
    OKIM6295_set_bank_base(0, 0x2000);
    send({0x81, 0x10});
    EXPECT_EQ(OKIM6295_status_r(0), 0xf1);
    play(0, 3);
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0);
}

// A start written halfway through a frame sounds from that point of the
// mixed frame: the voice's stream is brought up to the write first.
TEST_F(Oki, AStartTakesEffectAtItsPointOfTheFrame)
{
    std::memset(rom_ + 0x400, 0x77, 0x1000);   // each nibble a step up
    entry(0, 1, 0x400, 0x13ff);
    start_oki(44100, 7576);
    sound_update();
    double begin = timer_get_time();
    scripted_cpu::run_until(begin + 1.0 / 120);
    send({0x81, 0x10});
    int at = int((timer_get_time() - begin) * 60 * sound_test::frame_length);
    sound_update();
    ASSERT_EQ(sound_test::frames.size(), 2u);
    const std::vector<std::int16_t> &out = sound_test::frames[1];
    int first = 0;
    while (first < int(out.size()) && out[first] == 0)
        first++;
    // The voice glides from 0 to its first sample over one source sample
    // (under six outputs), behind the mixer's one sample.
    EXPECT_GE(first, at);
    EXPECT_LE(first, at + 8);
}

// Random ROMs of random lengths, random command bytes, bank bases and call
// lengths: every read stays inside the ROM (the sanitizers watch) and the
// outputs stay within the 12-bit signal at full volume.
TEST_F(Oki, RandomRomsAndCommandsStayInBounds)
{
    unsigned seed = 7;
    auto rnd = [&](unsigned n) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 8) % n;
    };
    std::vector<std::int16_t> out(2000);
    for (int round = 0; round < 40; round++) {
        std::size_t length = 1 + rnd(0x3000);
        set_rom(length);
        // Directory entries (at multiples of 8) with addresses up to
        // 0x3FFFF, most of them past the ROM.
        for (std::size_t i = 0; i < length; i++)
            rom_[i] = data8_t(i % 8 == 0 || i % 8 == 3 ? rnd(4) : rnd(256));
        start_oki(int(8000 + rnd(40000)), int(1000 + rnd(9000)));
        for (int step = 0; step < 60; step++) {
            switch (rnd(4)) {
            case 0: OKIM6295_data_w(0, int(rnd(256))); break;
            case 1: OKIM6295_set_bank_base(0, int(8 * rnd(0x800))); break;
            default: adpcm_update(int(rnd(4)), out.data(), int(rnd(2000))); break;
            }
            for (std::int16_t v : out)
                ASSERT_TRUE(v >= -2048 * 16 && v <= 2047 * 16);
        }
    }
}

TEST_F(Oki, PlainChannels)
{
    adpcm_interface plain{2, 8000, REGION_SOUND1, {100, 100}};
    machine_sound slot{0, &plain};
    ASSERT_EQ(start(8000), 0);
    ASSERT_EQ(ADPCM_sh_start(&slot), 0);
    rom_[0x400] = 0x17;
    rom_[0x401] = 0x80;
    ADPCM_trigger(1, 0x400, 2);
    EXPECT_EQ(ADPCM_playing(1), 1);
    EXPECT_EQ(ADPCM_playing(0), 0);
    ADPCM_setvol(1, 128);
    EXPECT_EQ(play(1, 5), (std::vector<std::int16_t>{0, 32, 272, 240, 0}));
    EXPECT_EQ(ADPCM_playing(1), 0);
    ADPCM_trigger(1, 0x400, 2);
    ADPCM_stop(1);
    EXPECT_EQ(ADPCM_playing(1), 0);

    chip_kit::LogLines log;
    ADPCM_trigger(2, 0, 0);
    ADPCM_setvol(-1, 0);
    ADPCM_stop(2);
    EXPECT_EQ(ADPCM_playing(2), 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
        "error: ADPCM_trigger() called with channel = 2, but only 2 channels allocated",
        "error: ADPCM_setvol() called with channel = -1, but only 2 channels allocated",
        "error: ADPCM_stop() called with channel = 2, but only 2 channels allocated",
        "error: ADPCM_playing() called with channel = 2, but only 2 channels allocated",
    }));

    // With sound off the calls do nothing and say nothing.
    Machine->sample_rate = 0;
    ADPCM_trigger(1, 0x400, 2);
    ADPCM_trigger(5, 0x400, 2);
    EXPECT_EQ(ADPCM_playing(1), 0);
    EXPECT_EQ(log.lines().size(), 4u);
    Machine->sample_rate = 8000;
}

} // namespace
