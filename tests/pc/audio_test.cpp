/*
 * Exercises the sound library in two ways. The fixture tests call the library directly under a
 * virtual clock, so a wait such as 10 ms takes a known number of samples, and they check error
 * codes, voice positions and the exact samples written to a WAV file. The device tests start this
 * same program again as a child process, which plays a two-tone signal through the whole sound
 * layer. Parent and child share only files in a temporary folder: the mixing rate, the captured
 * output and the raw sound that sox then analyses.
 */
#include "pc/audio.h"

#include "dos/msdos.h"
#include "dos/sound.h"
#include "osd_time.h"
#include "driver.h"
#include "fixtures/fixture_files.h"
#include "pc/clock.h"
#include "xobu.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The library alone on the timed silent device, with a virtual ticker.
class AudioLibrary : public ::testing::Test {
protected:
    // The clock starts at 0 and steps by 1 for each reading, and ticks_per_sec is set to match, so
    // that the tests can add fractions of UCLOCKS_PER_SEC to read_ticker() and get exact times.
    void SetUp() override
    {
        pc::audio_reset();
        clock_use_virtual(true, 1, 0);
        ticks_per_sec = UCLOCKS_PER_SEC;
        ASSERT_EQ(AInitialize(), AUDIO_ERROR_NONE);
    }
    void TearDown() override
    {
        pc::audio_reset();
        clock_use_virtual(false);
    }
    // A failed ASSERT here leaves only this helper, so the calling test would still run on. Each
    // opened device has four voices.
    void open(int device, bool stereo, int rate = 44100)
    {
        AUDIOINFO info{std::uint32_t(device), std::uint16_t(AUDIO_FORMAT_16BITS | (stereo ? AUDIO_FORMAT_STEREO : 0)),
                       std::uint16_t(rate)};
        ASSERT_EQ(AOpenAudio(&info), AUDIO_ERROR_NONE);
        ASSERT_EQ(AOpenVoices(4), AUDIO_ERROR_NONE);
    }
    // A looping 16-bit wave of the given samples, written whole.
    AUDIOWAVE *wave(const std::vector<std::int16_t> &samples)
    {
        // Each wave sits in its own allocation, so the pointers handed out stay valid when the
        // vector grows.
        waves_.push_back(std::make_unique<AUDIOWAVE>());
        AUDIOWAVE *w = waves_.back().get();
        w->format = AUDIO_FORMAT_16BITS | AUDIO_FORMAT_LOOP;
        // Lengths and loop ends are in bytes, two for each sample: 1000 samples give 2000.
        w->length = std::uint32_t(samples.size() * 2);
        w->loop_end = w->length;
        w->rate = 44100;
        // This call has to come before the copy, because it is what gives w->data its memory; the
        // samples are then handed over by the write below.
        EXPECT_EQ(ACreateAudioData(w), AUDIO_ERROR_NONE);
        std::memcpy(w->data, samples.data(), w->length);
        EXPECT_EQ(AWriteAudioData(w, 0, w->length), AUDIO_ERROR_NONE);
        return w;
    }
    // Owns the waves returned by wave(); clearing it ends every pointer given out before.
    std::vector<std::unique_ptr<AUDIOWAVE>> waves_;
};

TEST_F(AudioLibrary, UnknownDevicesAndHandlesAreRefused)
{
    AUDIOCAPS caps;
    // The valid numbers are 0 to 3, so 4 and -1 are the nearest ones outside on either side.
    EXPECT_EQ(AGetAudioNumDevs(), 4);
    EXPECT_EQ(AGetAudioDevCaps(4, &caps), AUDIO_ERROR_BADDEVICEID);
    EXPECT_EQ(AGetAudioDevCaps(-1, &caps), AUDIO_ERROR_BADDEVICEID);
    ASSERT_EQ(AGetAudioDevCaps(3, &caps), AUDIO_ERROR_NONE);
    EXPECT_STREQ(caps.name, "Silent (timed)");
    AUDIOINFO info{7, AUDIO_FORMAT_16BITS, 44100};
    EXPECT_EQ(AOpenAudio(&info), AUDIO_ERROR_BADDEVICEID);
    info.device = 0;
    // Device 0 is within the range but cannot be opened, which has an error of its own, unlike
    // number 7 above.
    EXPECT_EQ(AOpenAudio(&info), AUDIO_ERROR_NODEVICE);
    long pos;
    EXPECT_EQ(AGetVoicePosition(0, &pos), AUDIO_ERROR_INVALHANDLE);   // nothing open
    open(AUDIO_DEVICE_SILENT, false);
    // The info still names device 0, yet the answer is now "busy": an open device is noticed
    // before the number is looked at.
    EXPECT_EQ(AOpenAudio(&info), AUDIO_ERROR_DEVICEBUSY);
    HAC v;
    ASSERT_EQ(ACreateAudioVoice(&v), AUDIO_ERROR_NONE);
    EXPECT_EQ(AStartVoice(v), AUDIO_ERROR_INVALHANDLE);   // no wave primed
    EXPECT_EQ(ASetVoiceVolume(v + 1, 10), AUDIO_ERROR_INVALHANDLE);
    EXPECT_EQ(ASetVoiceVolume(99, 10), AUDIO_ERROR_INVALHANDLE);
    AUDIOWAVE stranger{};
    stranger.handle = 12345;
    EXPECT_EQ(APrimeVoice(v, &stranger), AUDIO_ERROR_INVALHANDLE);
    EXPECT_EQ(AWriteAudioData(&stranger, 0, 0), AUDIO_ERROR_INVALHANDLE);
    AUDIOWAVE *w = wave(std::vector<std::int16_t>(100));
    // The wave holds 200 bytes; 102 bytes from offset 100 would end at 202.
    EXPECT_EQ(AWriteAudioData(w, 100, 102), AUDIO_ERROR_INVALPARAM);   // past its end
    EXPECT_EQ(ADestroyAudioVoice(v), AUDIO_ERROR_NONE);
    EXPECT_EQ(ADestroyAudioVoice(v), AUDIO_ERROR_INVALHANDLE);
    EXPECT_EQ(ASetAudioMixerValue(2, 100), AUDIO_ERROR_INVALPARAM);
}

// Positions are counted in samples of the wave, not of the device, and they wrap at the loop's
// end.
TEST_F(AudioLibrary, AVoicesPositionMovesAsTheDeviceTakesSamples)
{
    // The device is opened at 44100 but really takes 22050 samples a second. The position must
    // follow the true rate: 10 ms move it by about 220, where the nominal rate would give 441.
    pc::audio_set_true_rate(AUDIO_DEVICE_SILENT, 22050);
    open(AUDIO_DEVICE_SILENT, false);
    HAC v;
    ASSERT_EQ(ACreateAudioVoice(&v), AUDIO_ERROR_NONE);
    AUDIOWAVE *w = wave(std::vector<std::int16_t>(1000, 1));
    APrimeVoice(v, w);
    // Equal to the rate the device was opened with, so one wave sample goes to each device sample.
    ASetVoiceFrequency(v, 44100);
    AStartVoice(v);
    long start;
    AGetVoicePosition(v, &start);
    clock_wait_until(read_ticker() + UCLOCKS_PER_SEC / 100);   // 10 ms: 220 samples taken
    long pos;
    AGetVoicePosition(v, &pos);
    EXPECT_NEAR(pos - start, 220, 1);
    ASetVoiceFrequency(v, 88200);   // two wave samples per device sample, looping at 1000
    AGetVoicePosition(v, &start);
    clock_wait_until(read_ticker() + UCLOCKS_PER_SEC / 10);
    AGetVoicePosition(v, &pos);
    // A tenth of a second takes 2205 device samples, or 4410 wave samples, which is 410 after four
    // loops. Adding 1000 keeps the difference from going negative when the position has wrapped
    // below its start.
    EXPECT_NEAR((pos - start + 1000) % 1000, (2 * 2205) % 1000, 2);
}

// What a voice of constant samples contributes to the WAV file, by device
// format, volume, pan and master.
TEST_F(AudioLibrary, VoicesMixByVolumePanAndMaster)
{
    TempDir dir;
    std::string file = dir / "mix.wav";
    setenv("XOBU_WAV", file.c_str(), 1);
    // A volume of 64 and a master of 256 are full scale. Mono ignores the pan: 10,000 at volume 32
    // gives 5000 even at pan 0. Stereo shares out twice the mono level by pan/255, so pan 128 at
    // full volume gives 20,000 * 127/255 = 9960 on the left and 20,000 * 128/255 = 10,039 on the
    // right, both cut to whole numbers. The right value is not compared for mono rows.
    struct row {
        bool stereo;
        int volume, pan, master;
        int left, right;   // for a voice of 10,000
    } rows[] = {
        {false, 64, 128, 256, 10000, 0}, {false, 32, 0, 256, 5000, 0},   {false, 64, 0, 128, 5000, 0},
        {true, 32, 0, 256, 10000, 0},    {true, 32, 255, 256, 0, 10000}, {true, 64, 128, 256, 9960, 10039},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.stereo << " " << r.volume << " " << r.pan << " " << r.master);
        // Each row starts from a reset library, so no voice, master volume or open device carries
        // over from the row before.
        pc::audio_reset();
        AInitialize();
        waves_.clear();
        open(AUDIO_DEVICE_WAV, r.stereo);
        ASetAudioMixerValue(AUDIO_MIXER_MASTER_VOLUME, r.master);
        HAC v;
        ACreateAudioVoice(&v);
        APrimeVoice(v, wave(std::vector<std::int16_t>(64, 10000)));
        ASetVoiceFrequency(v, 44100);
        ASetVoiceVolume(v, r.volume);
        ASetVoicePanning(v, r.pan);
        AStartVoice(v);
        // Ten milliseconds at 44,100 make the 441 frames expected below; the single update after
        // the wait mixes them all.
        clock_wait_until(read_ticker() + UCLOCKS_PER_SEC / 100);
        AUpdateAudioEx(0);
        ACloseAudio();
        std::string bytes = read_file(file);
        // The header takes 44 bytes, and 8 more guarantee that the samples read below exist.
        ASSERT_GT(bytes.size(), 44u + 8);
        // Samples are stored low byte first. The low byte is made unsigned so that its sign does
        // not spill over the high byte.
        auto sample = [&](std::size_t i) { return std::int16_t(std::uint8_t(bytes[44 + 2 * i]) | bytes[45 + 2 * i] << 8); };
        std::size_t frames = (bytes.size() - 44) / (r.stereo ? 4 : 2);
        EXPECT_NEAR(double(frames), 441, 2);
        EXPECT_EQ(sample(0), r.left);
        if (r.stereo) {
            EXPECT_EQ(sample(1), r.right);
        }
    }
    unsetenv("XOBU_WAV");
}

// The header's sizes follow the data while the file grows, so a run that
// ends abruptly leaves a file that reads.
TEST_F(AudioLibrary, TheWavHeaderFollowsTheData)
{
    TempDir dir;
    std::string file = dir / "grow.wav";
    setenv("XOBU_WAV", file.c_str(), 1);
    open(AUDIO_DEVICE_WAV, true, 22050);
    for (int i = 0; i < 5; i++) {
        // A seventh of a second at 22050 is 3150 frames, so the file grows by about 12,600 bytes
        // in each round.
        clock_wait_until(read_ticker() + UCLOCKS_PER_SEC / 7);
        AUpdateAudioEx(0);
        // The file is read while the device is still open, so the update itself must have brought
        // both header and data to the disk.
        std::string bytes = read_file(file);
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        auto u32 = [&](int at) {
            return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
                   std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
        };
        // The RIFF size at offset 4 leaves out the first 8 bytes, and the data size at offset 40
        // leaves out the whole 44-byte header. The rate stands at offset 24.
        EXPECT_EQ(u32(4), bytes.size() - 8);
        EXPECT_EQ(u32(40), bytes.size() - 44);
        EXPECT_EQ(u32(24), 22050u);
        EXPECT_GT(u32(40), 0u);
    }
    ACloseAudio();
    unsetenv("XOBU_WAV");
}

// ---------------------------------------------------------------------------
// Device 1 through Allegro. A child process of this test program plays a
// tone through the sound-card layer: under a virtual X display, with ALSA's
// default device turned into a raw file by the child's own HOME, and without
// a display, where the device falls back to the silent one.

std::string self_path()
{
    char buf[4096];
    // readlink does not end the text with a zero, so the string is built from the returned length;
    // a failure gives an empty path.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

// Runs on across frames, so the tones keep their phase from one buffer to the next.
int sine_index;

// The child: 440 Hz on the left, 880 Hz on the right, for 80 frames at 60
// fps; writes Allegro's mixing rate to the file named by XOBU_ALLEGRO_CHILD.
// Disabled in the ordinary run: only the AllegroDevice tests start it.
TEST(AllegroChild, DISABLED_PlaysATone)
{
    const char *result = std::getenv("XOBU_ALLEGRO_CHILD");
    ASSERT_NE(result, nullptr) << "run by AllegroDevice tests only";
    ASSERT_EQ(platform_start_allegro(), 0);
    machine_driver drv{};
    drv.frames_per_second = 60.0f;
    drv.sound_attributes = SOUND_SUPPORTS_STEREO;
    Machine->drv = &drv;
    Machine->sample_rate = 44100;
    soundcard = AUDIO_DEVICE_ALLEGRO;
    usestereo = 1;
    sampleratedetect = 0;
    init_ticker();
    ASSERT_EQ(msdos_init_seal(), 0);
    ASSERT_EQ(msdos_init_sound(), 0);
    // The tones below are computed for 44100, so another rate would shift their pitch.
    ASSERT_EQ(Machine->sample_rate, 44100);
    int count = osd_start_audio_stream(1);
    std::vector<std::int16_t> frame;
    // Each update returns how many stereo pairs the next frame needs. At 60 fps that averages 735,
    // so 80 frames last about 1.3 seconds.
    for (int f = 0; f < 80; f++) {
        frame.clear();
        for (int i = 0; i < count; i++, sine_index++) {
            frame.push_back(std::int16_t(12000 * std::sin(2 * std::numbers::pi * 440 * sine_index / 44100)));
            frame.push_back(std::int16_t(12000 * std::sin(2 * std::numbers::pi * 880 * sine_index / 44100)));
        }
        count = osd_update_audio_stream(frame.data());
        msdos_update_audio();
    }
    // Written before the shutdown, while the driver can still be asked; 0 tells the parent that
    // Allegro has no digital output.
    std::ofstream(result) << (digi_driver && digi_card != DIGI_NONE ? get_mixer_frequency() : 0) << "\n";
    osd_stop_audio_stream();
    msdos_shutdown_sound();
    platform_stop_allegro();
}

// Runs the child with the temporary folder as its working folder and HOME, and returns what it
// wrote to standard error. The env text goes straight after the env command, so it may hold
// options such as "-u DISPLAY" as well as assignments. A child that hangs is ended after 60
// seconds, which gives a non-zero status and fails the test.
std::string run_child(const TempDir &home, const std::string &env, bool under_x)
{
    // The sound libraries keep a little memory for the whole process.
    std::string command = "cd '" + home.path().string() + "' && env " + env + " ASAN_OPTIONS=detect_leaks=0 HOME='" + home.path().string() +
                          "' XOBU_ALLEGRO_CHILD='" + (home / "rate") + "' timeout 60 " +
                          (under_x ? "xvfb-run -a " : "") + "'" + self_path() +
                          "' --gtest_also_run_disabled_tests --gtest_filter=AllegroChild.DISABLED_PlaysATone > '" + (home / "out.txt") + "' 2> '" +
                          (home / "err.txt") + "'";
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << read_file(home / "out.txt") << read_file(home / "err.txt");
    return read_file(home / "err.txt");
}

// Returns the frequency with the largest magnitude in the table printed by sox's "stat -freq", or
// 0 when there is none. That table goes to standard error, hence the redirection; lines with a
// colon belong to the summary and are passed over.
double peak(const std::string &command)
{
    std::string out;
    if (FILE *p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    std::istringstream in(out);
    std::string line;
    double best = 0, best_freq = 0;
    while (std::getline(in, line)) {
        double f, m;
        if (line.find(':') == std::string::npos && std::sscanf(line.c_str(), "%lf %lf", &f, &m) == 2 && m > best) {
            best = m;
            best_freq = f;
        }
    }
    return best_freq;
}

TEST(AllegroDevice, PlaysThroughAlsaIntoARawFile)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1 && command -v sox > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or sox is not installed";
    TempDir home;
    const std::string raw = home / "alsa.raw";
    write_file(home.path() / ".asoundrc", "pcm.!default {\n"
                                          "  type file\n"
                                          "  slave.pcm \"null\"\n"
                                          "  file \"" + raw + "\"\n"
                                          "  format \"raw\"\n"
                                          "}\n");
    std::string err = run_child(home, "", true);
    EXPECT_EQ(err.find("using Silent"), std::string::npos) << err;
    int rate = std::atoi(read_file(home / "rate").c_str());
    ASSERT_GT(rate, 0) << err;
    // A second of sound takes four times the rate in bytes, so this asks for more than a quarter
    // of a second.
    ASSERT_GT(std::filesystem::file_size(raw), std::uintmax_t(rate));
    const std::string input = "sox -t raw -r " + std::to_string(rate) + " -e unsigned -b 16 -c 2 '" + raw + "' -n";
    // The width of one step of a 4096-point spectrum plus 1 Hz; at 44100 that is about 11.8 Hz,
    // far less than the distance between the tones.
    const double bin = double(rate) / 4096 + 1;
    EXPECT_NEAR(peak(input + " remix 1 stat -freq"), 440, bin);
    EXPECT_NEAR(peak(input + " remix 2 stat -freq"), 880, bin);
}

// The child must still succeed here: its sound calls work on the silent device, and only the
// message and the rate of 0 show the change.
TEST(AllegroDevice, WithoutADisplayTheSilentDeviceTakesOver)
{
    TempDir home;
    std::string err = run_child(home, "-u DISPLAY", false);
    EXPECT_EQ(err, "Allegro digital output: Allegro runs without a display system; using Silent (timed)\n");
    EXPECT_EQ(read_file(home / "rate"), "0\n");
}

} // namespace
