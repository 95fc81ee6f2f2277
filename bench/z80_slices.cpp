// Runs the Z80 benchmark's workload for a fixed number of 8 MHz / 60 slices,
// for instruction counts under callgrind, where the benchmark's own number
// of iterations would vary with time:
//   z80_slices N          runs N slices; prints the T-states
//   z80_slices --count N  then steps the same T-states one instruction at a
//                         time from the start and prints the instructions
// Counted inside z80_execute only the slices run (callgrind
// --toggle-collect='z80_execute(int)'), N slices of the first form give the
// host instructions of the instructions the second form prints.
#include "z80_workload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    const bool count = argc > 2 && std::strcmp(argv[1], "--count") == 0;
    const int slices = argc > 1 ? std::atoi(argv[argc - 1]) : 100;
    z80_workload::load_workload();
    long long cycles = 0;
    for (int i = 0; i < slices; i++)
        cycles += z80_execute(133333);
    std::printf("%lld T-states\n", cycles);
    if (!count)
        return 0;
    z80_workload::load_workload();
    long long stepped = 0, instructions = 0;
    while (stepped < cycles) {
        stepped += z80_execute(1);
        instructions++;
    }
    std::printf("%lld instructions\n", instructions);
    return stepped == cycles ? 0 : 1;
}
