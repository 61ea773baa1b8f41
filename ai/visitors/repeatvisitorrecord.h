#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSharedPointer>
#include <QVariant>

// One repeat visitor: the representative snapshot, the enrolled face it is
// tied to (if any) and the UUId of every sighting that counts as a visit.
// Made by the analysis and by the picture strip; shown by the pages and
// edited in place by the details dialog.
struct KTRepeatVisitorsObj
{
    qint32 accessFlag = -1;
    bool isStranger = true;
    qint64 faceId = -1;
    QVariant snapUuid;
    qint64 snapId = -1;
    QDateTime startTime;
    QDateTime endTime;
    QJsonObject snapInfo;
    QJsonObject faceInfo;
    QJsonArray sightings;
};

// Visitors are shared between the result maps and an open details dialog: a
// record lives while either holds it.
using KTRepeatVisitorsPtr = QSharedPointer<KTRepeatVisitorsObj>;

// Older names of the same record.
using RepeatVisitorRecord = KTRepeatVisitorsObj;
