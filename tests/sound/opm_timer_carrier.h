// Carries the main FM engine's timer requests on the scheduler's timers the
// way its caller does: one timer per chip and timer, started only when none
// runs, removed by a count of 0, and handed back to the engine on expiry.
#pragma once
#include "sound/opm.h"
#include "timer.h"

#include <vector>

namespace opm_test {

struct timer_carrier {
    timer_entry *running[2][2] = {};      // chip, timer
    std::vector<double> overflows[2];     // expiry times per timer
};
inline timer_carrier carrier;

inline void carried_over(int param)
{
    int chip = param & 0x7f, timer = param >> 7;
    carrier.running[chip][timer] = nullptr;
    carrier.overflows[timer].push_back(timer_get_time());
    OPM_timer_over(chip, timer);
}

inline void carry(int chip, int timer, int count, double period)
{
    timer_entry *&t = carrier.running[chip][timer];
    if (count == 0) {
        timer_remove(t);
        t = nullptr;
    } else if (!t) {
        t = timer_set_oneshot(count * period, chip | timer << 7, carried_over);
    }
}

inline void reset_carrier() { carrier = timer_carrier{}; }

} // namespace opm_test
