#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Time stamps come from devices and files and may lie anywhere in the 64-bit
// range: distances between them and steps past them saturate at the limits
// instead of overflowing.
namespace stampdistance {

// to - from, held at the limits.
inline std::int64_t between(std::int64_t from, std::int64_t to)
{
    std::int64_t distance = 0;
    if (!__builtin_sub_overflow(to, from, &distance))
        return distance;
    return to > from ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// |a - b|, held at the largest value.
inline std::int64_t apart(std::int64_t a, std::int64_t b)
{
    return between(std::min(a, b), std::max(a, b));
}

// The stamp right after timestampUs (itself at the largest).
inline std::int64_t after(std::int64_t timestampUs)
{
    return timestampUs < std::numeric_limits<std::int64_t>::max() ? timestampUs + 1 : timestampUs;
}

} // namespace stampdistance
