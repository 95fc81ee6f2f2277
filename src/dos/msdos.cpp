#include "dos/msdos.h"

#include "dos/osinput.h"
#include "dos/sound.h"

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

int osd_init()
{
    if (msdos_init_sound())
        return 1;
    msdos_init_input();
    return 0;
}

void osd_exit()
{
    msdos_shutdown_sound();
    msdos_shutdown_input();
}

int platform_start_allegro()
{
    // On a machine without a display the autodetected system fails; the
    // driverless system keeps the configuration functions working. Timers
    // must not be installed in that mode. Text (the configuration file
    // above all) is plain 8-bit bytes: Allegro's UTF-8 decoding can loop for
    // ever on some byte runs of a damaged file.
    set_uformat(U_ASCII);
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) == 0)
        return 0;
    return install_allegro(SYSTEM_NONE, &errno, atexit);
}

void platform_stop_allegro()
{
    allegro_exit();
}

void platform_config_in_memory()
{
    set_config_data("", 0);
}
