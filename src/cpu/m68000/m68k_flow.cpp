// The second 68000-family core's handlers of branches, DBcc, Scc, jumps and frames, traps, returns, STOP, RESET, NOP, SWAP, BKPT and CALLM.
// The group has no rows yet.
#include "cpu/m68000/m68kops.h"

C68K_NO_ROWS(flow)
