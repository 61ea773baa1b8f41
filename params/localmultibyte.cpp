#include "params/localmultibyte.h"

#include <cstring>

std::string utf8ToLocalMultiByte(const std::string &utf8)
{
    return std::string(utf8.c_str(), std::strlen(utf8.c_str()));
}
