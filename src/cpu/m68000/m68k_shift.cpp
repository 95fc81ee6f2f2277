// The second 68000-family core's handlers of shifts and rotates, single-bit and bit-field operations.
// The group has no rows yet.
#include "cpu/m68000/m68kops.h"

C68K_NO_ROWS(shift)
