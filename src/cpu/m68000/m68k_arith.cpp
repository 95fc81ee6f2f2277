// The second 68000-family core's handlers of ADD, ADDA, ADDI, ADDQ, ADDX, SUB, SUBA, SUBI, SUBQ, SUBX, CLR, CMP, CMPA, CMPI, CMPM, NEG, NEGX and NOT.
// The group has no rows yet.
#include "cpu/m68000/m68kops.h"

C68K_NO_ROWS(arith)
