/*
 * Writes speech codes to the votrax code and checks the mixer calls that result, in order, as
 * lines of text. Four recording functions replace the mixer's, and take() hands over the lines
 * gathered since it was last called. The fixture writes sample files for just two phonemes, which
 * leaves the others to show what a missing sample does.
 */
#include "chips/votrax.h"

#include "osd_options.h"
#include "dos/fileio.h"
#include "fixtures/chip_kit.h"
#include "fixtures/fixture_files.h"

#include <gtest/gtest.h>

#include <string>

using chip_kit::record;
using chip_kit::take;
using List = std::vector<std::string>;

namespace {

void set_volume(int channel, int volume) { record("volume(%d, %d)", channel, volume); }
void play(int channel, const std::int8_t *data, int length, int frequency, int loop)
{
    record("play(%d, %d, %d, %d, %d)", channel, data[0], length, frequency, loop);
}
void stop(int channel) { record("stop(%d)", channel); }
int playing(int channel)
{
    record("playing(%d)", channel);
    return 1;
}

// A mono 8-bit WAV file of `length` bytes of the value v (stored unsigned).
std::string wav(int length, int v)
{
    auto u32 = [](std::uint32_t x) { return std::string{char(x), char(x >> 8), char(x >> 16), char(x >> 24)}; };
    auto u16 = [](std::uint16_t x) { return std::string{char(x), char(x >> 8)}; };
    // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36 + length. Eight-bit
    // WAV samples are unsigned around 128, so 5 is stored as 133 and -3 as 125.
    return "RIFF" + u32(36 + length) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) +
           u16(1) + u16(8) + "data" + u32(length) + std::string(std::size_t(length), char(v + 0x80));
}

class Speech : public ::testing::Test {
protected:
    TempDir dir;
    // Copied when the fixture is built, before SetUp replaces the table.
    votrax_mixer_calls saved = votrax_mixer;
    int saved_samples = options.samples;

    void SetUp() override
    {
        chip_kit::calls.clear();
        votrax_mixer = {set_volume, play, stop, playing};
        write_file(dir.path() / "samples/votrax/EH3", wav(100, 5));
        write_file(dir.path() / "samples/votrax/STOP", wav(20, -3));
        decompose_rom_sample_path("", (dir / "samples").c_str());
        options.samples = 1;
        votrax_sh_start(6);
    }
    void TearDown() override
    {
        votrax_sh_stop();
        votrax_mixer = saved;
        options.samples = saved_samples;
    }
};

} // namespace

TEST_F(Speech, PhonemeAtItsIntonation)
{
    chip_kit::LogLines log;
    // The low six bits pick the phoneme and the top two the intonation: 0xc0 is phoneme 0 at 3,
    // with 9 more volume and 768 more frequency than at 0.
    votrax_w(0xc0);
    EXPECT_EQ(take(), (List{"volume(6, 239)", "play(6, 5, 100, 8768, 0)"}));
    votrax_w(0x00);
    EXPECT_EQ(take(), (List{"volume(6, 230)", "play(6, 5, 100, 8000, 0)"}));
    EXPECT_EQ(log.lines(), (List{"Speech : EH3 at intonation 3", "Speech : EH3 at intonation 0"}));
}

TEST_F(Speech, StopStopsTheChannelThenPlaysItsSample)
{
    votrax_w(0x3f);
    EXPECT_EQ(take(), (List{"stop(6)", "volume(6, 230)", "play(6, -3, 20, 8000, 0)"}));
}

TEST_F(Speech, MissingSampleIsLoggedAndNotPlayed)
{
    chip_kit::LogLines log;
    // Phoneme 1 at intonation 1; SetUp wrote no EH2 file.
    votrax_w(0x41);
    EXPECT_EQ(take(), List{});
    EXPECT_TRUE(log.contains("Speech : EH2 at intonation 1\n"));
}

TEST_F(Speech, StatusComesFromTheMixer)
{
    EXPECT_EQ(votrax_status_r(), 1);
    EXPECT_EQ(take(), (List{"playing(6)"}));
    EXPECT_STREQ(votrax_phonemes[63], "STOP");
    EXPECT_STREQ(votrax_phonemes[32], "A");
    EXPECT_EQ(votrax_phonemes[64], nullptr);
}

TEST_F(Speech, WithoutSamplesNothingPlays)
{
    // SetUp has already started with samples on, so stop and start again with them off.
    votrax_sh_stop();
    options.samples = 0;
    votrax_sh_start(2);
    votrax_w(0x00);
    EXPECT_EQ(take(), List{});
}
