// The second 68000-family core's handlers of CAS and CAS2, CHK2 and CMP2, the coprocessor forms, MOVEC and MOVES.
// The group has no rows yet.
#include "cpu/m68000/m68kops.h"

C68K_NO_ROWS(system)
