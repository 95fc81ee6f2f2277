// Provisional input codes: no input is ever down. The input-code module
// replaces this body.
#include "input.h"

int code_pressed(input_code) { return 0; }
