// The configuration file: the bytes as "xobu.cfg", handed to Allegro's
// configuration reader as the program does, then read through the options
// reader (every section, the game's own among them) and written back.
#include "dos/config.h"
#include "dos/fileio.h"
#include "dos/msdos.h"
#include "fuzz_support.h"

#include <allegro.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    if (platform_start_allegro() != 0)
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Allegro writes a changed file back when it lets go of it: let go
    // first, so that the new bytes are what it reads.
    set_config_file(fuzz::path("unused.cfg").c_str());
    fuzz::write("xobu.cfg", data, size);
    platform_use_config_file(fuzz::path("xobu.cfg").c_str());

    static char program[] = "xobu", game[] = "fuzzgame";
    static char *argv[] = {program, game, nullptr};
    options = {};
    ignorecfg = 0;
    parse_options(2, argv, fuzz::fuzz_game_index, "");
    get_inp_dir();
    if (options.language_file)
        osd_fclose(options.language_file);
    options = {};
    flush_config_file();
    return 0;
}
