// Provisional mixer configuration: levels are neither read nor written until
// the mixer exists.
#include "sound/mixer.h"

void mixer_read_config(FakeFileHandle *) {}
void mixer_write_config(FakeFileHandle *) {}
