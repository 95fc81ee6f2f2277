/*
 * Runs the sound-card layer from the choice of device to the samples in a WAV file, under a
 * virtual clock that the tests move on themselves. Most tests set the global sound options, call
 * msdos_init_sound, start the stream, then alternate osd_update_audio_stream, which takes a frame,
 * with msdos_update_audio, which writes it. The tap records the frames on their way in, so they
 * can be compared with the file. Other tests answer the device menu through standard input, watch
 * the OPL port writes, or have sox measure a tone.
 */
#include "dos/sound.h"

#include "osd_time.h"
#include "driver.h"
#include "fixtures/fixture_files.h"
#include "fixtures/sound_machine.h"
#include "pc/audio.h"
#include "pc/clock.h"
#include "sound/streams.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <numbers>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "pc/ports.h"

extern int throttle;

namespace {

// Every frame handed to the stream, as one sequence.
std::vector<std::int16_t> tapped;
// The count is in sample frames, and a stereo frame is two values, so twice as many are copied.
void tap(const std::int16_t *buffer, int count, int stereo)
{
    tapped.insert(tapped.end(), buffer, buffer + count * (stereo ? 2 : 1));
}

// The sound-card layer on the audio library, with a virtual clock behind
// the ticker, a WAV file of its own and the machine's frame rate.
class SoundCard : public ::testing::Test {
protected:
    TempDir dir_;
    std::string wav_ = dir_ / "out.wav";
    machine_driver drv_{};
    // Copied when the fixture is built, before SetUp changes the record. Putting it back also
    // removes the pointer to drv_, which dies with the fixture.
    machine_record saved_ = *Machine;

    void SetUp() override
    {
        pc::audio_reset();
        ASSERT_EQ(msdos_init_seal(), 0);
        clock_use_virtual(true, 20, 0);
        // Set by hand as init_ticker is not called here. Ticker and virtual clock then share one
        // unit, which run_frames needs when it passes a tick count to clock_wait_until.
        ticks_per_sec = UCLOCKS_PER_SEC;
        // The path has to be in the environment before the WAV device is opened.
        setenv("XOBU_WAV", wav_.c_str(), 1);
        drv_.frames_per_second = 60.0f;
        Machine->drv = &drv_;
        // A failed or silent init sets this rate to 0, so it is needed afresh before another init.
        Machine->sample_rate = 44100;
        soundcard = AUDIO_DEVICE_WAV;
        usestereo = 1;
        sampleratedetect = 0;
        attenuation = 0;
        throttle = 1;
        tapped.clear();
        audio_stream_tap = tap;
    }
    void TearDown() override
    {
        // Tests that already stopped and shut down run both calls a second time here, and others
        // never started a stream, so both have to bear that.
        osd_stop_audio_stream();
        msdos_shutdown_sound();
        pc::audio_reset();
        audio_stream_tap = nullptr;
        unsetenv("XOBU_WAV");
        clock_use_virtual(false);
        soundcard = -1;
        sampleratedetect = 1;
        *Machine = saved_;
    }

    void stereo_game(float fps)
    {
        drv_.frames_per_second = fps;
        drv_.sound_attributes = SOUND_SUPPORTS_STEREO;
    }

    // Frames of a counter (never 0, so the WAV's start is easy to find;
    // negated on the right) handed over and written, paced by the ticker
    // at the frame rate like the frame update's throttle. The longest time
    // one write took.
    TICKER run_frames(int frames, int first_count)
    {
        // Two values per frame need both a stereo game and the stereo option; either one missing
        // gives mono.
        const int sides = (drv_.sound_attributes & SOUND_SUPPORTS_STEREO) && usestereo ? 2 : 1;
        const double ticks_per_frame = double(ticks_per_sec) / drv_.frames_per_second;
        // Kept as a double so fractions add up: at 59.637 frames a second a frame is about 20007.4
        // ticks. Cutting that to a whole number would drift by some 3800 ticks over 10000 frames.
        double target = double(read_ticker());
        int count = first_count;
        TICKER longest = 0;
        std::vector<std::int16_t> frame;
        for (int f = 0; f < frames; f++) {
            frame.clear();
            for (int i = 0; i < count; i++) {
                // Values run from 1 to 20000 and start over at 1. The counter belongs to the
                // fixture, so a second call carries on where the first stopped.
                std::int16_t v = std::int16_t(1 + (counter_++ % 20000));
                frame.push_back(v);
                if (sides == 2)
                    frame.push_back(std::int16_t(-v));
            }
            // The result is the size of the next frame, so the loop must build that one with it
            // and not with a fixed length.
            count = osd_update_audio_stream(frame.data());
            // Only the write is timed, because it may wait for the device. The pacing below is
            // left out.
            TICKER before = read_ticker();
            msdos_update_audio();
            longest = std::max(longest, read_ticker() - before);
            target += ticks_per_frame;
            clock_wait_until(uclock_t(target));
        }
        return longest;
    }
    int counter_ = 0;

    std::vector<std::int16_t> wav_samples()
    {
        // Skips the 44 header bytes and takes the rest as 16-bit samples. The file must be at
        // least that long, as the subtraction is unsigned.
        std::string bytes = read_file(wav_);
        std::vector<std::int16_t> out((bytes.size() - 44) / 2);
        std::memcpy(out.data(), bytes.data() + 44, out.size() * 2);
        return out;
    }
};

TEST_F(SoundCard, FrameCountsCarryTheFraction)
{
    struct row {
        float fps;
        int first, second;
        int buffer;
    } rows[] = {{60.0f, 735, 735, 2225}, {59.637f, 739, 739, 2238}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.fps);
        drv_.frames_per_second = r.fps;
        ASSERT_EQ(msdos_init_sound(), 0);
        int count = osd_start_audio_stream(0);
        EXPECT_EQ(count, r.first);
        EXPECT_EQ(audio_stream_buffer_length(), r.buffer);
        // Large enough for the longest frame here, which is 740 samples.
        std::vector<std::int16_t> silence(800);
        long total = count;
        // Starts at 1 because the count from osd_start_audio_stream is already the first of the
        // 600 frames.
        for (int f = 1; f < 600; f++) {
            count = osd_update_audio_stream(silence.data());
            EXPECT_TRUE(count == int(44100 / r.fps) || count == int(44100 / r.fps) + 1) << count;
            if (f == 1) {
                EXPECT_EQ(count, r.second);
            }
            total += count;
        }
        // At 59.637 a frame is about 739.47 samples, so counts of 739 are mixed with some of 740.
        // Dropping the fraction each time would end about 284 samples short.
        EXPECT_NEAR(total, 600 * 44100 / double(r.fps), 1.0);
        osd_stop_audio_stream();
        msdos_shutdown_sound();
    }
}

// Devices that play slower and faster than they say, with and without the
// measurement: no write lands where the device plays, no wait is longer
// than about three frames, and without underruns the file holds every frame.
TEST_F(SoundCard, TheRingIsWrittenBehindThePlayPosition)
{
    struct row {
        int true_rate;
        bool detect, stereo;
    } rows[] = {{43478, false, false}, {45000, false, true}, {43478, true, true}, {45000, true, false}};
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.true_rate << (r.detect ? " measured" : "") << (r.stereo ? " stereo" : ""));
        // Each row begins from a reset audio library, so AInitialize has to run again before the
        // device is given its true rate.
        pc::audio_reset();
        AInitialize();
        pc::audio_set_true_rate(AUDIO_DEVICE_WAV, r.true_rate);
        sampleratedetect = r.detect;
        stereo_game(59.637f);
        usestereo = r.stereo;
        tapped.clear();
        counter_ = 0;
        ASSERT_EQ(msdos_init_sound(), 0);
        if (r.detect) {
            EXPECT_NEAR(Machine->sample_rate, r.true_rate, 3);
        }
        int first = osd_start_audio_stream(r.stereo);
        TICKER longest = run_frames(10000, first);
        // Three frames are about 60022 ticks, or 50 ms, and the 1000 are slack.
        EXPECT_LE(longest, TICKER(3 * ticks_per_sec / 59.637) + 1000);
        EXPECT_EQ(pc::audio_write_collisions(), 0);
        osd_stop_audio_stream();
        msdos_shutdown_sound();

        std::vector<std::int16_t> wav = wav_samples();
        // An underrun puts gaps into the file, so only a run without one can be compared sample by
        // sample.
        if (pc::audio_underruns() == 0) {
            // Silence before the first frame came round, and after the stream
            // stopped.
            std::size_t start = 0;
            // Trimming zeros at both ends cannot eat frame data, as run_frames never makes a 0.
            while (start < wav.size() && wav[start] == 0)
                start++;
            while (!wav.empty() && wav.back() == 0)
                wav.pop_back();
            // The end of the data may still be unplayed when the stream stops, so the file can be
            // shorter. The nine tenths keep an almost empty file from passing.
            ASSERT_GT(wav.size() - start, tapped.size() * 9 / 10);
            // The comparison covers as many samples as the file has, so reaching its end means
            // that all of them matched, in order.
            auto diff = std::mismatch(wav.begin() + long(start), wav.end(), tapped.begin());
            EXPECT_TRUE(diff.first == wav.end())
                << "sample " << (diff.first - wav.begin()) << " of " << wav.size() << " is " << *diff.first
                << ", frame data " << *diff.second << " (" << (diff.second - tapped.begin()) << ")";
        } else {
            // Only a device faster than the frames it is given runs dry.
            EXPECT_GT(r.true_rate, 44100);
            // A device that plays 45000 a second but is given 44100 runs short by 900 each second.
            // With the measurement the frames are sized for the true rate.
            EXPECT_FALSE(r.detect);
        }
    }
}

TEST_F(SoundCard, TheMeasuredRateDrivesTheMixerWhileTheVoicesKeepTheNominalOne)
{
    clock_use_virtual(true, 1, 0);   // the second is measured to the tick
    pc::audio_set_true_rate(AUDIO_DEVICE_WAV, 43478);
    sampleratedetect = 1;
    ASSERT_EQ(msdos_init_sound(), 0);
    EXPECT_NEAR(Machine->sample_rate, 43478, 1);
    // The clock goes back to the coarser setting, with the current reading passed in so that the
    // ticker carries on from there.
    clock_use_virtual(true, 20, read_ticker());
    int count = osd_start_audio_stream(0);
    // 43478 / 60 gives 724 samples a frame, where the nominal rate would give 735.
    EXPECT_EQ(count, Machine->sample_rate / 60);
    run_frames(120, count);
    msdos_shutdown_sound();
    std::string bytes = read_file(wav_);
    ASSERT_GE(bytes.size(), 44u);
    // The header keeps the rate at offset 24, low byte first. Three of its four bytes are enough
    // for 44100.
    std::uint32_t header_rate = std::uint8_t(bytes[24]) | std::uint8_t(bytes[25]) << 8 | std::uint8_t(bytes[26]) << 16;
    EXPECT_EQ(header_rate, 44100u);
}

TEST_F(SoundCard, AnUnbelievableMeasurementKeepsTheNominalRate)
{
    pc::audio_set_true_rate(AUDIO_DEVICE_WAV, 10000);
    sampleratedetect = 1;
    TempDir logdir;
    // The capture has to exist before the init, which writes the message.
    LogCapture log(logdir);
    ASSERT_EQ(msdos_init_sound(), 0);
    EXPECT_EQ(Machine->sample_rate, 44100);
    EXPECT_NE(log.text().find("not believable"), std::string::npos) << log.text();
}

// Settings are held between -32 and 0, so -40 is stored as -32 and 5 as 0. The device value is 256
// * 10^(dB/20): -12 gives about 64.3, hence 64, and -1 gives 228.
TEST_F(SoundCard, MasterVolumeInDecibelSteps)
{
    ASSERT_EQ(msdos_init_sound(), 0);
    struct row {
        int db, stored, value;
    } rows[] = {{-32, -32, 6}, {-12, -12, 64}, {0, 0, 256}, {-40, -32, 6}, {5, 0, 256}, {-1, -1, 228}};
    for (const row &r : rows) {
        osd_set_master_volume(r.db);
        EXPECT_EQ(osd_get_master_volume(), r.stored) << r.db;
        EXPECT_EQ(attenuation, r.stored) << r.db;
        EXPECT_EQ(pc::audio_master_value(), r.value) << r.db;
    }
    osd_set_master_volume(-12);
    // Muting sets the device value to 0 but keeps the stored -12, from which enabling brings back
    // 64.
    osd_sound_enable(0);
    EXPECT_EQ(pc::audio_master_value(), 0);
    osd_sound_enable(1);
    EXPECT_EQ(pc::audio_master_value(), 64);
}

// The device menu with standard input in place of the keyboard.
struct MenuRun {
    std::string out;
};

class DeviceMenu : public SoundCard {
protected:
    // Puts the typed text into a pipe, makes that pipe standard input while msdos_init_sound runs,
    // and returns what was printed meanwhile. The text is written before anyone reads, so it has
    // to fit the pipe's buffer.
    MenuRun choose(const std::string &typed)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        if (!typed.empty()) {
            EXPECT_EQ(write(fds[1], typed.data(), typed.size()), ssize_t(typed.size()));
        }
        // With the writing end closed, a reader that runs out of text gets end of file instead of
        // waiting.
        close(fds[1]);
        int saved = dup(STDIN_FILENO);
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        // An end of file met by an earlier run sticks to the stream and would hide the new input.
        std::clearerr(stdin);
        console_capture_start();
        EXPECT_EQ(msdos_init_sound(), 0);
        MenuRun run{console_capture_end()};
        dup2(saved, STDIN_FILENO);
        close(saved);
        std::clearerr(stdin);
        return run;
    }
};

const char menu[] = "\nSelect the audio device:\n"
                    "   0. No sound\n"
                    "   1. Allegro digital output\n"
                    "   2. WAV file writer\n"
                    "   3. Silent (timed)\n";

TEST_F(DeviceMenu, AListedDevicesKeyOpensIt)
{
    // -1 asks for the menu. With four entries one key is the whole answer, so no line end is
    // typed.
    soundcard = -1;
    MenuRun run = choose("2");
    EXPECT_EQ(run.out, std::string(menu) + "\n");
    EXPECT_EQ(Machine->sample_rate, 44100);
    msdos_shutdown_sound();
    EXPECT_EQ(read_file(wav_).substr(0, 4), "RIFF");   // the WAV writer it was
}

TEST_F(DeviceMenu, NoAnswerOrAWrongOneRunsWithoutSound)
{
    for (std::string typed : {"", "7", "x"}) {
        SCOPED_TRACE(typed);
        soundcard = -1;
        // The round before left the rate at 0.
        Machine->sample_rate = 44100;
        MenuRun run = choose(typed);
        EXPECT_EQ(Machine->sample_rate, 0);
        EXPECT_NE(run.out.find("audio initialization failed\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(typed == "7" ? "no audio device 7: the game runs without sound\n"
                                            : "no audio device chosen: the game runs without sound\n"),
                  std::string::npos)
            << run.out;
    }
}

TEST_F(DeviceMenu, ADeviceSettingNamingNoDeviceRunsWithoutSound)
{
    // A setting that names a device skips the menu, so the output holds just the two failure
    // lines.
    soundcard = 9;
    MenuRun run = choose("");
    EXPECT_EQ(Machine->sample_rate, 0);
    EXPECT_EQ(run.out, "audio initialization failed\nno audio device 9: the game runs without sound\n");
    EXPECT_EQ(osd_start_audio_stream(0), 0);
    std::int16_t frame[1] = {};
    EXPECT_EQ(osd_update_audio_stream(frame), 0);
    EXPECT_EQ(msdos_update_audio(), 0);
}

TEST_F(DeviceMenu, NoSoundLeavesTheRateAtZero)
{
    // Choosing no sound is not a failure, so nothing is printed, but the stream calls give 0 just
    // as after a failed init.
    soundcard = 0;
    MenuRun run = choose("");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Machine->sample_rate, 0);
    EXPECT_EQ(osd_start_audio_stream(0), 0);
    EXPECT_EQ(msdos_update_audio(), 0);
}

TEST_F(DeviceMenu, TheExcludedCardIsNotOfferedAndManyDevicesAreReadAsANumber)
{
    // The built-in entries are 0 to 3, so this card becomes 4 and the extras 5 to 10. It is hidden
    // but keeps its number, which is why "Extra 10" is still entry 10. With two-digit numbers the
    // answer ends with a line end.
    pc::audio_add_test_device("Sound Blaster AWE32");
    for (int i = 5; i <= 10; i++)
        pc::audio_add_test_device("Extra " + std::to_string(i));
    soundcard = -1;
    MenuRun run = choose("10\n");
    EXPECT_EQ(run.out.find("AWE32"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  10. Extra 10\n"), std::string::npos) << run.out;
    EXPECT_EQ(Machine->sample_rate, 44100);
    msdos_shutdown_sound();
    // The excluded card cannot be named either.
    soundcard = 4;
    Machine->sample_rate = 44100;
    choose("");
    EXPECT_EQ(Machine->sample_rate, 0);
}

TEST_F(SoundCard, OplWritesReachThePortsOnlyWithSoundOnAndShutdownSilencesTheChip)
{
    pc::port_record(true);
    pc::port_events_clear();
    opl_write_index(0, 0x20);   // no device open yet
    ASSERT_EQ(msdos_init_sound(), 0);
    // Writes for a second chip are dropped even with a device open.
    opl_write_index(1, 0x20);   // only chip 0
    opl_write_data(1, 0x01);
    EXPECT_TRUE(pc::port_events().empty());
    opl_write_index(0, 0x20);
    opl_write_data(0, 0x01);
    std::vector<pc::port_event> writes;
    int delays = 0;
    // Reads of port 0x80 are just delays, so they are counted apart from the real writes: an index
    // write to 0x388, then a data write to 0x389.
    for (const pc::port_event &e : pc::port_events())
        if (e.kind == pc::port_event::in && e.port == 0x80) {
            delays++;
        } else {
            writes.push_back(e);
        }
    EXPECT_EQ(delays, 32);
    EXPECT_EQ(writes, (std::vector<pc::port_event>{{pc::port_event::out, 0x388, 0x20}, {pc::port_event::out, 0x389, 0x01}}));
    pc::port_events_clear();
    msdos_shutdown_sound();
    int silenced = 0;
    for (const pc::port_event &e : pc::port_events()) {
        if (e.kind == pc::port_event::out && e.port == 0x389)
            silenced++;
    }
    // One data write for each register from 0x40 to 0x55, 0x60 to 0x95 and 0xa0 to 0xb0: 22 + 54 +
    // 17 = 93.
    EXPECT_EQ(silenced, (0x55 - 0x40 + 1) + (0x95 - 0x60 + 1) + (0xb0 - 0xa0 + 1));
    pc::port_record(false);
}

// sox reads what the WAV writer leaves, mono and stereo, and finds the tone
// the mixer made.
std::string sox(const std::string &args)
{
    // sox prints its statistics on the error stream, so that is joined to the output read here.
    std::string command = "sox " + args + " 2>&1";
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        if (pclose(p) != 0)
            out += "\n(sox failed)";
    }
    return out;
}

// The frequency of the strongest line of `sox ... stat -freq`.
double peak_frequency(const std::string &stat)
{
    std::istringstream in(stat);
    std::string line;
    double best = 0, best_freq = 0;
    while (std::getline(in, line)) {
        double f, m;
        // A spectrum line is two bare numbers, while the summary lines carry a colon and are
        // passed over.
        if (std::sscanf(line.c_str(), "%lf %lf", &f, &m) == 2 && line.find(':') == std::string::npos && m > best) {
            best = m;
            best_freq = f;
        }
    }
    return best_freq;
}

// Kept between calls so that the wave runs on without a jump at frame borders; each round of the
// test sets it back to 0.
int sine_index;
void sine440(int, std::int16_t *buffer, int length)
{
    for (int i = 0; i < length; i++, sine_index++)
        buffer[i] = std::int16_t(16000 * std::sin(2 * std::numbers::pi * 440 * sine_index / 44100));
}

TEST_F(SoundCard, ToneFromTheMixerReadsBackThroughSox)
{
    if (std::system("command -v sox > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo);
        pc::audio_reset();
        AInitialize();
        sine_index = 0;
        sound_machine m(60.0f, 44100, stereo);
        // Cleared after the machine is built and before sound starts, so the mixer's frames reach
        // the device.
        audio_stream_fake = nullptr;   // the real stream
        usestereo = 1;
        ASSERT_EQ(msdos_init_sound(), 0);
        ASSERT_EQ(m.start(), 0);
        stream_create("sine", 100, 44100, 0, sine440);
        const double ticks_per_frame = double(ticks_per_sec) / 60;
        double target = double(read_ticker());
        for (int f = 0; f < 64; f++) {
            m.run_frames(1);
            msdos_update_audio();
            target += ticks_per_frame;
            clock_wait_until(uclock_t(target));
        }
        msdos_shutdown_sound();

        std::string info = sox("--i " + wav_);
        EXPECT_NE(info.find(stereo ? "Channels       : 2" : "Channels       : 1"), std::string::npos) << info;
        EXPECT_NE(info.find("Sample Rate    : 44100"), std::string::npos) << info;
        std::string stat = sox(wav_ + " -n stat");
        EXPECT_EQ(stat.find("sox failed"), std::string::npos) << stat;
        std::string freq = sox(wav_ + " -n remix 1 stat -freq");
        // Spectrum lines lie 44100 / 4096, about 10.8 Hz, apart, so the peak may miss 440 by up to
        // one line.
        EXPECT_NEAR(peak_frequency(freq), 440, 44100.0 / 4096 + 1) << freq.substr(0, 400);
    }
}

} // namespace
