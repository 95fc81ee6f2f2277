// The ticket dispenser: the motor bit, the status toggle on a one-shot core
// timer, LED 2 and the count of dispensed tickets.
#include "chips/ticket.h"

#include "timer.h"
#include "xobu.h"

namespace {

constexpr int ACTIVE_BIT = 0x80;
constexpr int TICKET_LED = 2;

double interval;   // seconds
int motor_on;      // the bit's value that runs the motor
int dispensed;     // the status value of a dispensed ticket
int not_dispensed;
int status;
int power;
timer_entry *toggle_timer;

void toggle(int)
{
    if (power) {
        status ^= ACTIVE_BIT;
        timer_rearm(toggle_timer, interval);
    } else {
        toggle_timer = nullptr;
    }
    if (status == dispensed) {
        set_led_status(TICKET_LED, 1);
        dispensed_tickets++;
    } else {
        set_led_status(TICKET_LED, 0);
    }
}

} // namespace

void ticket_dispenser_init(int interval_ms, int motor_on_high, int status_active_high)
{
    interval = interval_ms * 0.001;
    motor_on = motor_on_high ? ACTIVE_BIT : 0;
    dispensed = status_active_high ? ACTIVE_BIT : 0;
    not_dispensed = dispensed ^ ACTIVE_BIT;
    status = not_dispensed;
    power = 0;
    // A handle left from an earlier machine names a timer of a pool that has
    // been rebuilt since: forget it.
    toggle_timer = nullptr;
    // The count was loaded with the game's settings before this runs, and is
    // saved back at the end: it is kept, not reset.
}

data8_t ticket_dispenser_r(offs_t) { return data8_t(status); }

void ticket_dispenser_w(offs_t, data8_t data)
{
    if ((data & ACTIVE_BIT) == motor_on) {
        if (!power) {
            toggle_timer = timer_set_oneshot(interval, 0, toggle);
            power = 1;
            status = not_dispensed;
        }
    } else if (power) {
        timer_remove(toggle_timer);
        toggle_timer = nullptr;
        set_led_status(TICKET_LED, 0);
        power = 0;
    }
}
