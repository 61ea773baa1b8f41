#pragma once

#include <QJsonObject>

// The stranger group and group 4 hold the device's unknown faces: they are
// never offered for enrolment, comparison or group searches.
inline bool isEnrolmentGroup(qint64 id, const QJsonObject &group)
{
    return id != 4 && group.value(QStringLiteral("Name")).toString() != QLatin1String("Stranger");
}
