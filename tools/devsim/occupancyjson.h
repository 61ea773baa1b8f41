#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

// Readers the occupancy engine's files share: client input is read without
// trusting its types, and refusals look the same everywhere.
namespace OccupancyJson {

// A whole number within low..high; false for anything else (a text, 2.5, NaN).
inline bool whole(const QJsonValue &value, qint64 low, qint64 high, qint64 &out)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < double(low) || number > double(high))
        return false;
    out = qint64(number);
    return true;
}

// The same with a fallback for a missing member.
inline bool wholeOr(const QJsonObject &object, const char *key, qint64 fallback, qint64 low, qint64 high,
                    qint64 &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        out = fallback;
        return true;
    }
    return whole(value, low, high, out);
}

inline QJsonObject failed(const QString &reason)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")}, {QStringLiteral("reason"), reason}};
}

inline QJsonObject success(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("data"), data}};
}

// "ObjType" of an object name, 0 for an unknown one.
inline int objectType(const QString &name)
{
    if (name == QLatin1String("Person"))
        return 1;
    if (name == QLatin1String("Vehicle"))
        return 2;
    return 0;
}

inline QString objectName(int type)
{
    return type == 2 ? QStringLiteral("Vehicle") : QStringLiteral("Person");
}

} // namespace OccupancyJson
