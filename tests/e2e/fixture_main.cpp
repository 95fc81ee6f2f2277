// The program as the end-to-end tests run it: the product's entry, plus
// "-testframes N", which ends the run after N frames as if the user quit, and
// "-nothrottle", which starts the game with the throttle off.
#include "dos/frame.h"
#include "dos/frontend.h"
#include "xobu.h"

#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<char *> args;
    for (int i = 0; i < argc; i++) {
        if (std::strcmp(argv[i], "-testframes") == 0 && i + 1 < argc) {
            frames_until_quit = std::atoi(argv[++i]);
            continue;
        }
        if (std::strcmp(argv[i], "-nothrottle") == 0) {
            throttle_at_start = 0;
            continue;
        }
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    return xobu_main(int(args.size()) - 1, args.data());
}
