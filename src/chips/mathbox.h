// A board's math coprocessor: each of 32 function codes, written with a data
// byte, loads a register byte or runs a fixed routine (rotation products, a
// shift-and-subtract division, a midpoint search, a distance estimate); the
// 16-bit result is read back as two bytes. It answers at once.
#pragma once
#include "xobutype.h"

#include <cstdint>

extern std::int16_t mb_reg[16];   // R0-R15
extern std::int16_t mb_result;

void mb_go_w(offs_t offset, data8_t data);   // offset: the function code
data8_t mb_status_r(offs_t offset);          // 0: never busy
data8_t mb_lo_r(offs_t offset);
data8_t mb_hi_r(offs_t offset);
