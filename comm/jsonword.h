#pragma once

#include "params/paramjson.h"

#include <QJsonValue>

// A 32-bit flag word read from a device's JSON. Devices send these as plain
// JSON numbers, sometimes signed (-1 for "every bit"); the low 32 bits of the
// whole number are the word. Values that are not numbers, not finite or out of
// the 64-bit range read as 0 rather than reaching an undefined conversion.
inline quint32 jsonWord(const QJsonValue &value)
{
    return paramjson::lowWordOfNumber(value.toDouble());
}
