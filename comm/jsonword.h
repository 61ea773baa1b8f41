#pragma once

#include <QJsonValue>

#include <cmath>
#include <cstdint>

// A 32-bit flag word read from a device's JSON. Devices send these as plain
// JSON numbers, sometimes signed (-1 for "every bit"); the low 32 bits of the
// whole number are the word. Values that are not numbers, not finite or out of
// the 64-bit range read as 0 rather than reaching an undefined conversion.
inline quint32 jsonWord(const QJsonValue &value)
{
    const double number = value.toDouble();
    if (!std::isfinite(number) || number <= -9.2e18 || number >= 9.2e18)
        return 0;
    return static_cast<quint32>(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)) & 0xFFFFFFFFu);
}
