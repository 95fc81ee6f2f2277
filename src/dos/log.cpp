#include "osd_log.h"

#include <cstdarg>

FILE *errorlog = nullptr;

int log_open(const char *name)
{
    log_close();
    errorlog = std::fopen(name, "w");
    return errorlog ? 0 : -1;
}

void log_close()
{
    if (errorlog) {
        std::fclose(errorlog);
        errorlog = nullptr;
    }
}

void log_printf(const char *fmt, ...)
{
    if (!errorlog)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(errorlog, fmt, ap);
    va_end(ap);
}
