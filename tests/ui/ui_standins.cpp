// Stand-ins that record what the user interface asks of the run loop and
// the platform.
#include "ui_script.h"

namespace ui_test {
recorded_calls calls;
int joystick_wants_calibration = 0;
} // namespace ui_test

void machine_reset() { ui_test::calls.resets++; }
void cpu_schedule_state(int kind, int name) { ui_test::calls.states.push_back({kind, name}); }
void osd_pause(int paused) { ui_test::calls.pause.push_back(paused); }
void osd_sound_enable(int enable) { ui_test::calls.sound.push_back(enable); }
void osd_save_snapshot(osd_bitmap *) { ui_test::calls.snapshots++; }
int osd_joystick_needs_calibration() { return ui_test::joystick_wants_calibration; }
