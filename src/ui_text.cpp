// Provisional UI strings: the built-in texts only; the string table replaces
// these bodies.
#include "ui_text.h"

int uisting_init(FakeFileHandle *) { return 0; }
void ui_strings_free() {}
