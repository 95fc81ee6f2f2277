// Weak stand-ins for the entry points of the chips not built yet: a chip
// module's own definitions replace them at link time. Until then a chip
// starts without a stream and stays silent; its count and clock are read
// from its interface record, whose first words are the same for every chip
// (OKI6295: count, first frequency; QSound: clock).
#include "sound/chip_entries.h"

#include "driver.h"

static int interface_word(const machine_sound *msound, int index)
{
    if (!msound->sound_interface)
        return 0;
    return static_cast<const int *>(msound->sound_interface)[index];
}

__attribute__((weak)) int OKIM6295_num(const machine_sound *m) { return interface_word(m, 0); }
__attribute__((weak)) int OKIM6295_clock(const machine_sound *m) { return interface_word(m, 1); }
__attribute__((weak)) int OKIM6295_sh_start(const machine_sound *) { return 0; }
__attribute__((weak)) void OKIM6295_sh_stop() {}
__attribute__((weak)) void OKIM6295_sh_update() {}

__attribute__((weak)) int QSound_clock(const machine_sound *m) { return interface_word(m, 0); }
__attribute__((weak)) int QSound_sh_start(const machine_sound *) { return 0; }
__attribute__((weak)) void QSound_sh_stop() {}
