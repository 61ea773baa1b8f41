#include "onviflog.h"

#include <cstdarg>
#include <cstdio>

namespace zuziredi {

void onvifWarning(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "ZUZiredi64: %s\n", line);
}

} // namespace zuziredi
