// Provisional databases: no history text is ever found. The database reader
// replaces this body.
#include "datafile.h"

std::string history_filename = "HISTORY.DAT";
std::string rorudovu_filename = "RORUDOVU.DAT";

int datafile_load_history(const game_driver *, char *buffer, std::size_t size)
{
    if (buffer && size)
        buffer[0] = 0;
    return 1;
}
