// The front-end actions. This build serves only the help; every other
// command line runs a game.
#include "dos/fronthlp.h"

#include "pc/strcase.h"

#include <cstdio>

const char xobu_version[] = "0.1 (" __DATE__ ")";

static void show_help()
{
    std::printf("XOBU v%s\n\n", xobu_version);
    std::printf("Usage:  XOBU gamename [options]\n\n"
                "        XOBU -list      for a brief list of supported games\n"
                "        XOBU -listfull  for a full list of supported games\n\n"
                "See readme.txt for a complete list of options.\n");
}

int run_frontend_action(int argc, char **argv)
{
    // The game pattern: the first argument that is not an option, not empty
    // and not beginning with ".".
    bool have_pattern = false;
    bool help = false;
    for (int i = 1; i < argc; i++) {
        if (argv[i][0] != '-' && argv[i][0] != 0 && argv[i][0] != '.')
            have_pattern = true;
        if (stricmp(argv[i], "-?") == 0 || stricmp(argv[i], "-h") == 0 || stricmp(argv[i], "-help") == 0)
            help = true;
    }
    if (help || !have_pattern) {
        show_help();
        return 0;
    }
    return 1234;
}
