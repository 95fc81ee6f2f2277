// A running machine for the sound-chip tests: one scripted CPU on the real
// scheduler, a zeroed sound ROM in region sound1, and the real sound system
// started at a chosen output rate with the machine's sound slots; the mixed
// frames it hands to the platform are kept.
#pragma once
#include "common.h"
#include "dos/sound.h"
#include "fixtures/scripted_cpu.h"
#include "romload.h"
#include "sndintrf.h"
#include "timer.h"
#include "xobu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace sound_test {

// The mixed frames (mono) since the last start, and the frame length: the
// output rate at 60 frames per second.
inline std::vector<std::vector<std::int16_t>> frames;
inline int frame_length;
inline const audio_stream_hooks capture = {
    [](int) { return frame_length; },
    [](std::int16_t *buffer) {
        frames.emplace_back(buffer, buffer + frame_length);
        return frame_length;
    },
    [] {},
};

class SoundMachine : public ::testing::Test {
protected:
    scripted_cpu::install cpu_{CPU_Z80};
    machine_driver drv_;
    data8_t *rom_ = nullptr;
    bool started_ = false;

    void SetUp() override
    {
        drv_ = scripted_cpu::machine({scripted_cpu::cpu_slot(CPU_Z80, 4000000)});
        scripted_cpu::start(&drv_);
        set_rom(0x20000);
        audio_stream_fake = &capture;
        // Keeps the scripted CPU's slices short.
        timer_set_periodic(0.0005, 0, nullptr);
    }
    void TearDown() override
    {
        stop();
        release_memory_region(REGION_SOUND1);
        audio_stream_fake = nullptr;
    }
    // A zeroed sound ROM of the given length in place of the last one.
    void set_rom(std::size_t length)
    {
        release_memory_region(REGION_SOUND1);
        ASSERT_EQ(allocate_memory_region(REGION_SOUND1, length, 0), 0);
        rom_ = memory_region(REGION_SOUND1);
        std::memset(rom_, 0, length);
    }
    // Starts the sound system with one slot (none for type 0); its result.
    int start(int rate, int type = 0, const void *intf = nullptr)
    {
        stop();
        drv_.sound[0] = {type, intf};
        Machine->sample_rate = rate;
        frames.clear();
        frame_length = rate / 60;
        started_ = true;
        return sound_start();
    }
    void stop()
    {
        if (started_)
            sound_stop();
        started_ = false;
    }
};

} // namespace sound_test
