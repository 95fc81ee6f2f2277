// The second 68000-family core over the public single-step 68000 data, from
// the command line (see c68k_kit::run_main): NAME... picks files, -v prints
// every failing case, -c the cases whose cycles differ.
#include "cpu/m68000/c68k/kit.h"

int main(int argc, char **argv) { return c68k_kit::run_main(argc, argv); }
