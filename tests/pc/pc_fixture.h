// A fresh PC display model for each test: text mode, both cards at power-on,
// the virtual clock, no recorded accesses, no dropped writes.
#pragma once
#include "pc/clock.h"
#include "pc/dpmi.h"
#include "pc/gfx.h"
#include "pc/ports.h"
#include "pc/selectors.h"

#include <gtest/gtest.h>

class PcModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_use_virtual(true, 1, 0);
        pc::gfx_reset();
        pc::port_record(false);
        pc::port_events_clear();
        pc::dpmi_record(false);
        pc::dpmi_calls_clear();
        pc::reset_dropped_writes();
    }
    void TearDown() override
    {
        pc::gfx_reset();
        clock_use_virtual(false);
    }
};
