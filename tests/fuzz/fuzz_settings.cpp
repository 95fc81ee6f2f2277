// The settings file of the fuzz targets, kept apart from the board since
// Allegro's header and the CPU interface's share a name.
#include "fuzz_support.h"

#include "dos/msdos.h"
#if __has_include("dos/cfgfile.h")
#include "dos/cfgfile.h"
#endif

#include <allegro.h>

#include <cstdlib>

namespace fuzz {

// The program reads "xobu.cfg" either itself (cfgfile, Allegro's own
// settings kept in memory) or through Allegro's configuration functions.
#if __has_include("dos/cfgfile.h")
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
#else
void use_settings_file(const std::string &file)
{
    static bool started = false;
    if (!started) {
        if (platform_start_allegro() != 0)
            std::abort();
        started = true;
    }
    // Allegro writes a changed file back when it lets go of it: it lets go
    // of the last one first, so that the new bytes are what it reads.
    set_config_file(path("unused.cfg").c_str());
    platform_use_config_file(file.c_str());
}
void finish_settings_file()
{
    flush_config_file();
    set_config_file(path("unused.cfg").c_str());
}
#endif

} // namespace fuzz
