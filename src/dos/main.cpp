// Program entry.
#include "dos/log.h"
#include "dos/msdos.h"
#include "dos/ticker.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "-log") == 0)
            log_open();

    if (platform_start_allegro() != 0) {
        std::fprintf(stderr, "Unable to start the platform layer\n");
        return 1;
    }
    init_ticker();
    std::printf("xobu: no game drivers in this build\n");
    log_close();
    return 0;
}
