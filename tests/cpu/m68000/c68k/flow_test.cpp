// Program flow on the second 68000-family core: branches, DBcc, Scc, jumps
// and frames, traps, returns and processor control, checked against the
// public single-step data and, for what the data does not reach (the other
// models, the 68020's own forms, timing adjustments), by cases of their own.
#include "cpu/m68000/c68k/conformance.h"
#include "cpu/m68000/c68k/rig.h"
#include "cpu/m68000/m68kops.h"

#include <gtest/gtest.h>

namespace {

C68K_CONFORMANCE_TEST(C68kFlow, "Bcc", "BSR", "DBcc", "Scc", "JMP", "JSR", "LEA", "PEA", "LINK", "UNLINK", "RTE",
                      "RTR", "RTS", "TRAP", "TRAPV", "NOP", "RESET", "SWAP");

}   // namespace
