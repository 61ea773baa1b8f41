#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class DeviceIteminfo;
class QDateTime;

// The bodies of the device's tag requests ("/API/Playback/Tag/Get" lists the
// tags of a span, "/API/Playback/Tag/Set" adds, renames and deletes one) and
// the one way they are posted. Each request has its own index, and its reply
// comes back through the session's signal of that index.
namespace playbacktagrequests {

enum Request {
    SearchRequest = 137, // sendSearchTagPlayBack
    AddRequest = 138,    // sendAddTagName
    RenameRequest = 139, // sendModifyTagName
    DeleteRequest = 140, // sendDelTagPlayBack
};

// Seconds a tag request may take before the session gives it up.
constexpr int RequestTimeout = 20;

// The tags of channels between begin and end whose name holds keyword
// (empty: every tag).
QJsonObject searchBody(const QDateTime &begin, const QDateTime &end, const QStringList &channels,
                       const QString &keyword);

// A new tag at moment on one channel. A playback window names no record and
// sends the device's identifiers as 0 (withIds); the live view leaves them out.
QJsonObject addBody(const QString &channel, const QString &name, const QDateTime &moment, bool withIds);

QJsonObject renameBody(const QString &channel, int labelId, int recordId, const QString &name);
QJsonObject deleteBody(const QString &channel, int labelId, int recordId);

// Whether a reply reports the device's acceptance: the exchange worked (res 0)
// with a success status and "result" is "success".
bool succeeded(const QJsonObject &reply, int res);

// Posts body as request through the session's HTTP client; false, and nothing
// sent, without a session or client. A non-zero serial comes back with the
// reply (a request the answer of an earlier one must not be taken for).
bool post(DeviceIteminfo *device, Request request, const QJsonObject &body, qlonglong serial = 0);

} // namespace playbacktagrequests
