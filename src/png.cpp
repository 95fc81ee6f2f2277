// Provisional PNG writer: writes nothing and reports failure. The PNG module
// replaces this body.
#include "png.h"

int png_write_bitmap(FakeFileHandle *, osd_bitmap *) { return 1; }
