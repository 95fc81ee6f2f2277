// The second 68000-family core's handlers of MOVE, MOVEA, MOVEQ, MOVE to CCR (short forms), EXG, EXT, MOVEP and MOVEM.
// The group has no rows yet.
#include "cpu/m68000/m68kops.h"

C68K_NO_ROWS(move)
