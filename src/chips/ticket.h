// A ticket dispenser on one bit (0x80) of a game's output port: while the
// game holds the motor on, the status bit toggles at a fixed interval; each
// time it shows a dispensed ticket the count rises and LED 2 lights.
#pragma once
#include "xobutype.h"

// Tickets paid out, kept with the game's settings and shown in the
// bookkeeping menu.
extern int dispensed_tickets;

// interval in ms; the motor runs while the bit is high (motor_on_high) or
// low; the status bit shows a dispensed ticket high (status_active_high) or low.
void ticket_dispenser_init(int interval_ms, int motor_on_high, int status_active_high);
data8_t ticket_dispenser_r(offs_t offset);
void ticket_dispenser_w(offs_t offset, data8_t data);
