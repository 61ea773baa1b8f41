#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

// One repeat-visitor result as the repeat-visitor pages hand it to the
// picture grid: the person seen, the snapshot shown for them and every
// sighting.
struct RepeatVisitorRecord
{
    bool notEnrolled = true;
    qint64 personId = -1;     // -1 when the person is not enrolled
    QVariant tileId;
    QJsonObject snapshot;     // "UUId" and the picture in "Image1" or "FaceImage"
    QJsonObject matchedFace;  // "Name" of the enrolled face
    QJsonArray sightings;
};
