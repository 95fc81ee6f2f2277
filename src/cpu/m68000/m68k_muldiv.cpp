// The second 68000-family core's handlers of multiply, divide, decimal arithmetic and CHK.
// The group has no rows yet.
#include "cpu/m68000/m68kops.h"

C68K_NO_ROWS(muldiv)
