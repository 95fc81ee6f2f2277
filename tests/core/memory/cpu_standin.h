// Test-only stand-ins for the CPU-interface services the memory system
// calls, until the CPU-interface module is in the library. They answer from
// the machine driver's CPU types; the active CPU and its PC are set here.
#pragma once

extern int standin_active_cpu;
extern unsigned standin_pc;
