#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class SimDevice;

// The tags a recorder keeps on its channels' recordings. "/API/Playback/Tag/Get"
// lists those of a span, channels and keyword; "/API/Playback/Tag/Set" adds
// (operate 0), deletes (1) and renames (2) one. Each device has its own store,
// empty at start; the device numbers each tag ("label_id", "record_id").
namespace DeviceTags {

// false for another path.
bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply);

// The control command "tags": answers the store as "tags" (each tag as the
// list gives it); a "tags" array in the command replaces the store first.
bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply);

} // namespace DeviceTags
