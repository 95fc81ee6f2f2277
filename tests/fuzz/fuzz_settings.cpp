// The settings file of the fuzz targets, kept apart from the board since
// Allegro's header and the CPU interface's share a name.
#include "fuzz_support.h"

#include "dos/msdos.h"
#include "dos/cfgfile.h"

#include <allegro.h>

#include <cstdlib>

namespace fuzz {

// The program reads "xobu.cfg" itself, with Allegro's own settings kept in
// memory.
void use_settings_file(const std::string &file)
{
    static bool started = false;
    if (!started) {
        if (platform_start_allegro() != 0)
            std::abort();
        platform_config_in_memory();
        started = true;
    }
    cfgfile_open(file.c_str());
}
void finish_settings_file() { cfgfile_save(); }

} // namespace fuzz
