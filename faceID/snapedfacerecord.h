#pragma once

#include <QJsonObject>

// A snapped or matched face as the repeat-visitor pages pass it around: the
// snapshot itself and the enrolled face it matched. The picture strip keeps
// the face whose extra pictures it edits in faceObj; its "Id" is the face id
// sent with new extra pictures.
struct SnapedFaceRecord
{
    QJsonObject snapedObj;
    QJsonObject faceObj;
};
