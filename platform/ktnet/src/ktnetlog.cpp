/*
 * Writes one formatted line to standard error, cutting the text at 511 characters.
 */
#include "ktnetlog.h"

#include <cstdarg>
#include <cstdio>

void ktnetLog(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "KTNet64: %s\n", line);
}
