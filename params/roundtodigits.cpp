#include "params/roundtodigits.h"

#include <cmath>
#include <cstdint>

double roundToDigits(double value, int digits)
{
    const int places = static_cast<int16_t>(static_cast<uint16_t>(digits));
    const double scale = std::pow(10.0, places);
    // A nudge past the float's error, towards the value's own side.
    const double nudge = value >= 0 ? 0.0000001 : -0.0000001;
    return std::floor((value + 5 / std::pow(10.0, places + 1)) * scale + nudge) / scale;
}
