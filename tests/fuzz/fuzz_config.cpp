// The settings file: the bytes as "xobu.cfg", read as the program reads it,
// through the options reader (every section, the game's own among them),
// and completed with the settings it lacks; then values replaced where they
// stand, as the joystick calibration saves its own.
#include "dos/cfgfile.h"
#include "dos/config.h"
#include "dos/fileio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::write("xobu.cfg", data, size);
    fuzz::use_settings_file(fuzz::path("xobu.cfg"));
    static char program[] = "xobu", game[] = "fuzzgame";
    static char *argv[] = {program, game, nullptr};
    options = {};
    ignorecfg = 0;
    parse_options(2, argv, fuzz::fuzz_game_index, "");
    get_inp_dir();
    if (options.language_file)
        osd_fclose(options.language_file);
    options = {};
    cfgfile_set("joystick", "joytype", "0");
    cfgfile_set("config", "joystick", "none");
    cfgfile_set("", "emulate_three", "yes");
    fuzz::finish_settings_file();
    return 0;
}
