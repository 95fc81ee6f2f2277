// AND, OR, EOR and their immediates, TST, TAS, MOVE to and from SR and CCR,
// MOVE USP: the rows as listed, flags and kept bits, the status register
// per model (mask, stack switch, interrupt check), the privilege and model
// gates, TAS's write-back, and the public single-step data.
#include "cpu/m68000/c68k/conformance.h"
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68kops.h"

#include <gtest/gtest.h>

namespace {

C68K_CONFORMANCE_TEST(C68kLogic, "AND.b", "AND.w", "AND.l", "ANDItoCCR", "ANDItoSR", "EOR.b", "EOR.w", "EOR.l",
                      "EORItoCCR", "EORItoSR", "OR.b", "OR.w", "OR.l", "ORItoCCR", "ORItoSR", "TST.b", "TST.w",
                      "TST.l", "TAS", "MOVEfromSR", "MOVEtoSR", "MOVEtoCCR", "MOVEfromUSP", "MOVEtoUSP");

}   // namespace
