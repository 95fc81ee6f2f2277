// Program entry.
#include "dos/frontend.h"

int main(int argc, char **argv)
{
    return xobu_main(argc, argv);
}
