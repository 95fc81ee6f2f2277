// The ticket dispenser: the count of tickets paid out, kept with a game's
// settings.
#pragma once

extern int dispensed_tickets;
