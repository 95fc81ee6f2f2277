// Fresh display options and a fresh PC display model for each test, the
// virtual clock, and the diagnostic log captured into a string.
#pragma once
#include "dos/dispmode.h"
#include "osd_log.h"
#include "dos/svga15k.h"
#include "osd_time.h"
#include "dos/video.h"
#include "pc/clock.h"
#include "pc/dpmi.h"
#include "pc/gfx.h"
#include "pc/mach64.h"
#include "pc/ports.h"
#include "pc/selectors.h"
#include "pc/vesa.h"
#include "pc/vga.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// Puts the option globals listed in SetUp() back to known values, so that a test does not depend
// on which one ran before. The shown geometry, dirty_grid, use_vesa, unchained and mode_half are
// not among them: a test that relies on those sets them itself.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_use_virtual(true, 1, 0);
        pc::gfx_reset();
        pc::mach64_reset();
        pc::port_record(false);
        pc::port_events_clear();
        pc::dpmi_record(false);
        pc::dpmi_calls_clear();
        pc::reset_dropped_writes();
        use_scanlines = 1;
        use_stretch = 1;
        video_sync = wait_vsync = use_triplebuf = use_tweaked = 0;
        gfx_mode = GFX_VESA3;
        use_mmx = -1;
        use_dirty = 0;
        vgafreq = -1;
        always_synced = 0;
        gfx_width = gfx_height = 0;
        monitor_type = MONITOR_TYPE_STANDARD;
        center_x = center_y = 0;
        // A test may change the centring values, so they are copied afresh from the defaults.
        for (int i = 0; i < tweaked_mode_count; i++)
            tweaked_adjustments[i] = tweaked_defaults[i];
        video_fps = 60;
        vector_game = 0;
        sdriver = nullptr;
        interlace = 0;
        ticks_per_sec = UCLOCKS_PER_SEC;
        // The process id keeps test programs running at the same time from writing to one log
        // file.
        log_path = ::testing::TempDir() + "/display_log_" + std::to_string(getpid()) + ".txt";
        log_open(log_path.c_str());
    }
    void TearDown() override
    {
        log_close();
        std::remove(log_path.c_str());
        pc::gfx_reset();
        pc::mach64_reset();
        clock_use_virtual(false);
        ticks_per_sec = UCLOCKS_PER_SEC;
    }
    // The log so far.
    std::string log_text()
    {
        // The log goes through a buffered stream while the file is read through another one, so
        // without the flush the newest lines would be missing.
        std::fflush(errorlog);
        std::ifstream in(log_path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string log_path;
};
