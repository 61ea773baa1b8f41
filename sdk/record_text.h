#pragma once

// Text fields of the libraries' records: up to the first NUL, and never past
// the field's width when the device filled it completely.

#include <cstddef>
#include <cstring>
#include <string>

inline std::string boundedRecordText(const char *field, std::size_t width)
{
    const void *nul = std::memchr(field, 0, width);
    return std::string(field, nul ? static_cast<const char *>(nul) - field : width);
}

template<std::size_t N>
std::string recordText(const char (&field)[N])
{
    return boundedRecordText(field, N);
}
