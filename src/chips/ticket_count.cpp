// The count of dispensed tickets, kept with a game's settings. It lives apart
// from the dispenser so that the settings code, which reads and writes it,
// links without the dispenser's timers.
#include "chips/ticket.h"

int dispensed_tickets;
