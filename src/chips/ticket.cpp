// Provisional ticket dispenser: only the count of dispensed tickets that the
// settings file keeps. The dispenser's emulation replaces this file.
#include "chips/ticket.h"

int dispensed_tickets;
