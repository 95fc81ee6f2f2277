// The second 68000-family core's handlers of AND, EOR, OR and their immediates to CCR and SR, TST, TAS, MOVE to and from SR and CCR, MOVE USP.
// The group has no rows yet.
#include "cpu/m68000/m68kops.h"

C68K_NO_ROWS(logic)
