/*
 * Turns the calls of a device client into dev* dispatch calls, passing the vendor type and either
 * the one connection made in the constructor or the handle of a running session. Starting a
 * stream, search, download, talk, tunnel or face session yields a handle, and a context that tells
 * the callbacks which receiver, user pointer and opcode they serve. Later calls on such a handle
 * are often checked with isSessionRegistered first, so a handle that was already stopped is turned
 * away before it reaches the library. Remote tests and upgrades work differently: the context
 * itself is the caller's handle, and it is entered in a separate registry before the start.
 * Results arrive through the callbacks, while the return values mostly tell whether a call could
 * be started.
 */
#include "comm/ktdev.h"

#include "comm/commlogging.h"
#include "comm/devdispatch.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <vector>

namespace ktdevops {

// Size of the buffer getDeviceInfo hands to the library. At 2 MB it belongs on the heap, not on a
// thread's stack.
constexpr int DeviceInfoBufferBytes = 2 * 1024 * 1024;
// Length of the fixed member array in startSyncPlayback; playbacks past it are left out of the
// group.
constexpr int MaxSyncMembers = 16;
// Has the form of a status text, so a receiver handles a login that never started in the same
// place as one that failed later.
constexpr char ConnectFailStatus[] = "{\"status\":\"connect fail\"}";

} // namespace ktdevops

// The vendor type picks the implementation for the connection as well as for the calls made on it,
// so it has to stay the same for the life of the object.
ktDev::ktDev(int vendorType, QObject *parent)
    : devBase(vendorType, parent)
{
    m_connection = devCreateConnection(vendorType);
}

ktDev::~ktDev()
{
    devDestroyConnection(m_vendorType, m_connection);
}

// Returns 0 whatever happens, a null request included, so the return value says nothing about
// success. Callers learn the outcome from LoginStatus events posted to the request's receiver.
int ktDev::login(DevLoginRequest *request)
{
    // Cleared before the login starts; clearing it afterwards could wipe out a mark set by a
    // callback that came during devLogin.
    m_infoReceived.store(false);
    if (!request)
        return 0;
    // The target and the receiver are set before devLogin, because its callbacks get this object
    // as their user pointer and may run before the call returns.
    setLoginTarget(request->receiver, request->user);
    watchReceiver(request->receiver);
    // The alarm callback is given for vendor type 0 alone; other types log in with a null one.
    // Since this is handed over as the user pointer, the object has to outlive the callbacks.
    const int result = devLogin(m_vendorType, m_connection, request->loginJson, onLoginStatus, onDeviceMessage,
                                m_vendorType == 0 ? onAlarmData : nullptr, this);
    // The outcome of a login arrives as status events; a login that could not
    // even start says so the same way instead of staying "connecting".
    if (result != 0 && request->receiver)
        QCoreApplication::postEvent(request->receiver,
                                    new QDevDataEvent(DevOpCode::LoginStatus, ktdevops::ConnectFailStatus,
                                                      request->user));
    return 0;
}

int ktDev::logout()
{
    return devLogout(m_vendorType, m_connection);
}

int ktDev::resetConnection()
{
    return devResetConnection(m_vendorType, m_connection);
}

// The opcode comes from the request here, whereas the other starts fix their own. The context is
// registered once the tunnel handle is known, so a failed start can simply delete it.
void *ktDev::startP2pTunnel(P2pTunnelRequest *request)
{
    if (!request)
        return nullptr;
    auto *context = new DevCallbackContext{request->receiver, request->user, this, request->opCode, m_connection};
    void *tunnel = devStartP2pTunnel(m_vendorType, request->requestJson, onStatusText, context);
    if (!tunnel) {
        delete context;
        return nullptr;
    }
    registerContext(context, tunnel);
    return tunnel;
}

// A handle that is not registered gives 0 without a call to the library; otherwise the result is
// that of devStopInstance.
int ktDev::stopP2pTunnel(void *tunnel)
{
    if (!isSessionRegistered(this, tunnel))
        return 0;
    // Taken like every other stop, so a second stop of the same tunnel is refused.
    DevCallbackContext *context = takeContext(this, tunnel);
    const int result = devStopInstance(m_vendorType, tunnel);
    delete context;
    return result;
}

void *ktDev::openPreview(StreamOpenRequest *request)
{
    return openStream(this, DevOpCode::Preview, request);
}

// The order matters: the check refuses a handle that was closed before, takeContext then removes
// the entry so a second close finds nothing, and the context is deleted after devClosePreview so
// that it still exists while the stream shuts down. The stops of searches, playbacks, downloads
// and talks follow the same steps.
void ktDev::closePreview(void *preview)
{
    if (!isSessionRegistered(this, preview))
        return;
    DevCallbackContext *context = takeContext(this, preview);
    devClosePreview(m_vendorType, preview);
    delete context;
}

// Differs from searchRecordByDay in the opcode alone. Both kinds of search are ended by
// stopRecordSearch.
void *ktDev::searchRecordByMonth(DevTaskRequest *request)
{
    if (!request)
        return nullptr;
    void *search = startTask(this, DevOpCode::RecordSearchByMonth, request->requestJson, request->receiver,
                             request->user);
    qCDebug(lcComm) << "ktDev::searchRecordByMonth" << "session id: " << search;
    return search;
}

void *ktDev::searchRecordByDay(DevTaskRequest *request)
{
    if (!request)
        return nullptr;
    void *search = startTask(this, DevOpCode::RecordSearchByDay, request->requestJson, request->receiver,
                             request->user);
    qCDebug(lcComm) << "ktDev::searchRecordByDay" << "session id: " << search;
    return search;
}

void ktDev::stopRecordSearch(void *search)
{
    qCDebug(lcComm) << "ktDev::stopRecordSearch" << "recordID: " << search;
    if (!isSessionRegistered(this, search))
        return;
    DevCallbackContext *context = takeContext(this, search);
    devStopSearchOrDownload(m_vendorType, search);
    delete context;
}

void *ktDev::openRemotePlayback(StreamOpenRequest *request)
{
    return openStream(this, DevOpCode::RemotePlayback, request);
}

void ktDev::closeRemotePlayback(void *playback)
{
    if (!isSessionRegistered(this, playback))
        return;
    DevCallbackContext *context = takeContext(this, playback);
    devCloseRemotePlayback(m_vendorType, playback);
    delete context;
}

void *ktDev::downloadByFile(DevTaskRequest *request)
{
    if (!request)
        return nullptr;
    return startTask(this, DevOpCode::DownloadByFile, request->requestJson, request->receiver, request->user);
}

void *ktDev::downloadByTime(DevTaskRequest *request)
{
    if (!request)
        return nullptr;
    return startTask(this, DevOpCode::DownloadByTime, request->requestJson, request->receiver, request->user);
}

// Ends downloads by file and by time alike. The library call is the one stopRecordSearch uses, so
// a change to it touches searches too.
void ktDev::stopDownload(void *download)
{
    if (!isSessionRegistered(this, download))
        return;
    DevCallbackContext *context = takeContext(this, download);
    devStopSearchOrDownload(m_vendorType, download);
    delete context;
}

void *ktDev::startTalk(DevTaskRequest *request)
{
    if (!request)
        return nullptr;
    return startTask(this, DevOpCode::Talk, request->requestJson, request->receiver, request->user);
}

void *ktDev::startTalkAlt(DevTaskRequest *request)
{
    if (!request)
        return nullptr;
    return startTask(this, DevOpCode::TalkAlt, request->requestJson, request->receiver, request->user);
}

// A talk is ended by devReleaseSession, not by the search and download stop, and this holds for
// startTalk and startTalkAlt sessions.
void ktDev::stopTalk(void *talk)
{
    if (!isSessionRegistered(this, talk))
        return;
    DevCallbackContext *context = takeContext(this, talk);
    devReleaseSession(m_vendorType, talk);
    delete context;
}

int ktDev::ptzControl(const char *json)
{
    return devPtzControl(m_vendorType, m_connection, json);
}

// An unregistered session gives -1 here, while the neighbouring calls give 0 for it.
int ktDev::startLocalRecord(void *session, const char *json)
{
    if (!isSessionRegistered(this, session))
        return -1;
    return devStartLocalRecord(m_vendorType, session, json);
}

int ktDev::stopLocalRecord(void *session)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devStopLocalRecord(m_vendorType, session, nullptr);
}

// Fills out only when the library reports success with 0. An unregistered session also returns 0
// but leaves out untouched, so callers should initialise it themselves.
int ktDev::stopLocalRecordEx(void *session, RecordInfo *out)
{
    if (!isSessionRegistered(this, session))
        return 0;
    // The library writes into a zeroed local record, so a failed stop cannot leave the caller's
    // record half filled.
    RecordInfo info{};
    if (devStopLocalRecord(m_vendorType, session, &info) != 0)
        return -1;
    if (out)
        *out = info;
    return 0;
}

int ktDev::switchRecordFile(void *session, const char *json)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devSwitchRecordFile(m_vendorType, session, json);
}

int ktDev::captureFromDevice(const char *json)
{
    return devCaptureFromDevice(m_vendorType, m_connection, json);
}

int ktDev::capturePicture(void *session, const char *json)
{
    return devCapturePicture(m_vendorType, session, json);
}

int ktDev::switchStreamType(void *session, const char *json)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devSwitchStreamType(m_vendorType, session, json);
}

int ktDev::playbackControl(void *session, const char *json)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devPlaybackControl(m_vendorType, session, json);
}

// Exactly 1 opens the sound; any other value closes it, so 2 or -1 mutes just as 0 does.
int ktDev::enableSound(void *session, int on)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return on == 1 ? devOpenSound(m_vendorType, session) : devCloseSound(m_vendorType, session);
}

int ktDev::setVolume(void *session, int volume)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devSetVolume(m_vendorType, session, volume);
}

int ktDev::getVolume(void *session)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devGetVolume(m_vendorType, session);
}

int ktDev::setDisplayProportion(void *session, const char *json)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devSetDisplayProportion(m_vendorType, session, json);
}

// Both values are written even when the result is false, and either pointer may be null. Success
// depends on the first value alone: first = -1 gives false whatever second holds, while first = 4
// with second = -1 gives true.
bool ktDev::getAbility(int *first, int *second)
{
    const int channels = devGetAbilityByte2(m_vendorType, m_connection);
    const int analog = devGetAbilityByte(m_vendorType, m_connection);
    if (first)
        *first = channels;
    if (second)
        *second = analog;
    return channels != -1;
}

int ktDev::getDeviceInfoField()
{
    return devGetDeviceInfoField(m_vendorType, m_connection);
}

// Returns false when the library call fails and also when its text is not a JSON object or is an
// empty one. In these cases out keeps its old value.
bool ktDev::getDeviceInfo(QJsonObject *out)
{
    std::vector<char> buffer(size_t(ktdevops::DeviceInfoBufferBytes), '\0');
    if (devGetDeviceInfo(m_vendorType, m_connection, buffer.data(), ktdevops::DeviceInfoBufferBytes) != 0)
        return false;
    // The text is read up to its first zero byte, so the last byte is forced to zero in case the
    // library filled the whole buffer.
    buffer.back() = '\0';
    const QJsonObject info = QJsonDocument::fromJson(QByteArray(buffer.data())).object();
    if (info.isEmpty())
        return false;
    if (out)
        *out = info;
    return true;
}

// Hands over the raw text in the caller's buffer, without the parsing and the forced end mark of
// getDeviceInfo.
bool ktDev::getDeviceInfoText(char *buffer, int size)
{
    return devGetDeviceInfo(m_vendorType, m_connection, buffer, size) == 0;
}

int ktDev::getPlayedSeconds(void *session)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devGetPlayedSeconds(m_vendorType, session);
}

int ktDev::seekTime(void *session, const char *json)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devSeekTime(m_vendorType, session, json);
}

// For an unregistered session the buffer is not written, so its old contents remain.
int ktDev::getPlayedTimeText(void *session, char *buffer, int size)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devGetPlayedTimeText(m_vendorType, session, buffer, size);
}

// The draw call takes no colour, so the colour has to be set just before it. The same shape
// pointer goes to both calls, and the result is that of the drawing alone. The other shape and
// text calls below work in the same way.
int ktDev::drawRect(void *session, WrapperDrawColor colour, const void *shape, int value)
{
    devSetDrawColor(m_vendorType, session, colour, shape);
    return devDrawRect(m_vendorType, session, shape, value);
}

int ktDev::drawLine(void *session, WrapperDrawColor colour, const void *shape, int value)
{
    devSetDrawColor(m_vendorType, session, colour, shape);
    return devDrawLine(m_vendorType, session, shape, value);
}

int ktDev::drawSolidRect(void *session, WrapperDrawColor colour, const void *shape, int value, float alpha)
{
    devSetDrawColor(m_vendorType, session, colour, shape);
    return devDrawSolidRect(m_vendorType, session, shape, value, alpha);
}

int ktDev::drawHollowCircle(void *session, WrapperDrawColor colour, const void *shape, int value)
{
    devSetDrawColor(m_vendorType, session, colour, shape);
    return devDrawHollowCircle(m_vendorType, session, shape, value);
}

int ktDev::drawText(void *session, WrapperDrawColor colour, const void *shape, const char *text)
{
    devSetDrawColor(m_vendorType, session, colour, shape);
    return devDrawText(m_vendorType, session, shape, text);
}

int ktDev::setFishMode(void *session, int mode)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devSetFishMode(m_vendorType, session, mode);
}

int ktDev::fishMouseControl(void *session, const char *json)
{
    return devFishMouseControl(m_vendorType, session, json);
}

int ktDev::fishPtzControl(void *session, const char *json)
{
    return devFishPtzControl(m_vendorType, session, json);
}

int ktDev::sendSimpleCommand(int value, int command, char *data, int length)
{
    // The command record: command, value, data address, length.
    SimpleCommandInput input{};
    // The record's field names do not match the parameter names: sendSimpleCommand(5, 9, data,
    // length) puts 9 in firstWord and 5 in command.
    input.firstWord = uint32_t(command);
    input.command = uint32_t(value);
    // The address goes through uintptr_t so that it fills the 64-bit field correctly whether
    // pointers are 32 or 64 bits wide.
    input.param64 = uint64_t(reinterpret_cast<uintptr_t>(data));
    input.param = uint32_t(length);
    return devSendSimpleCommand(m_vendorType, m_connection, &input);
}

int ktDev::setViewArea(void *session, ViewArea *area)
{
    return devSetViewArea(m_vendorType, session, area);
}

// The receiver also serves as the context's user pointer. The caller ends the session with
// stopFaceAlarmReport, which frees the context.
void *ktDev::startFaceAlarmReport(QObject *receiver)
{
    auto *context = new DevCallbackContext{receiver, receiver, this, DevOpCode::FaceAlarmReport, nullptr};
    FaceSessionRecord record{};
    record.connection = m_connection;
    // The field is an untyped pointer, so the compiler does not check the callback's signature; a
    // change to onFaceReportData has to be matched by hand with what the library calls.
    record.firstCallback = reinterpret_cast<void *>(&onFaceReportData);
    record.statusCallback = onFaceReportStatus;
    record.user = context;
    // Entered before the start, so that reports sent during it arrive.
    registerContext(context, nullptr);
    void *session = devStartFaceAlarmReport(m_vendorType, &record);
    if (!session) {
        unregisterContext(context);
        delete context;
        return nullptr;
    }
    // Registered a second time now that the handle is known, because stopping and the session
    // checks look the context up by that handle.
    registerContext(context, session);
    return session;
}

int ktDev::stopFaceAlarmReport(void *session)
{
    if (!isSessionRegistered(this, session))
        return 0;
    // Released first: the context goes only once no callback can use it.
    const int result = devReleaseSession(m_vendorType, session);
    delete takeContext(this, session);
    return result;
}

// user must have been a QObject pointer when it was turned into void *, since it is cast straight
// back to one below. A pointer to another base of the same object could give a wrong address.
void *ktDev::startFaceParamSession(QObject *receiver, void *user)
{
    auto *context = new DevCallbackContext{receiver, user, this, DevOpCode::FaceParamSession, nullptr};
    FaceSessionRecord record{};
    record.connection = m_connection;
    record.firstCallback = reinterpret_cast<void *>(&onFaceParamData);
    record.statusCallback = onFaceParamStatus;
    record.user = context;
    // Its status texts go to the object given as user. Both are entered before
    // the start: the library may say "success" from its own thread before the
    // start returns, and the device's face groups are asked for on that word.
    watchReceiver(static_cast<QObject *>(user));
    registerContext(context, nullptr);
    void *session = devStartFaceParamSession(m_vendorType, &record);
    if (!session) {
        unregisterContext(context);
        delete context;
        return nullptr;
    }
    registerContext(context, session);
    return session;
}

int ktDev::sendInstanceData(void *session, const char *data, int length)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devSendInstanceData(m_vendorType, session, data, length);
}

int ktDev::stopFaceParamSession(void *session)
{
    return stopFaceAlarmReport(session);
}

int ktDev::stopInstance(void *session)
{
    return devStopInstance(m_vendorType, session);
}

void *ktDev::convertFileType(const char *json, WrapperConvertCallback callback, void *user)
{
    return devConvertFileType(m_vendorType, json, callback, user);
}

// Each image is encoded as PNG in memory and uploaded in turn, so the ids stand in the order of
// the images. An unregistered session gives an empty list.
QList<qint64> ktDev::uploadPictureFromMemory(void *session, QList<QImage> images)
{
    QList<qint64> ids;
    if (!isSessionRegistered(this, session))
        return ids;
    for (const QImage &image : qAsConst(images)) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG", -1);
        ids.append(devUploadPictureFromMemory(m_vendorType, session,
                                              reinterpret_cast<const uint8_t *>(bytes.constData()),
                                              bytes.size()));
    }
    return ids;
}

int ktDev::deletePicture(void *session, qint64 id)
{
    if (!isSessionRegistered(this, session))
        return 0;
    return devDeletePicture(m_vendorType, session, id);
}

int ktDev::drawPicture(void *session, qint64 first, qint64 second, double value)
{
    return devDrawPicture(m_vendorType, session, first, second, value);
}

// The returned context is the handle of the test and belongs to the caller, who gives it back
// through releaseRemoteTest. Null means the request was null or the start failed, and nothing is
// left to release.
RemoteTestContext *ktDev::remoteTest(RemoteTestRequest *request)
{
    if (!request)
        return nullptr;
    auto *context = new RemoteTestContext{request->command, request->requestJson, request->receiver};
    const QByteArray json = request->requestJson.toUtf8();
    // Registered before the start: a device can answer before the start returns.
    registerRemoteTask(context);
    if (devRemoteTest(m_vendorType, m_connection, request->command, json.constData(), onRemoteTestResult,
                      context) != 0) {
        unregisterRemoteTask(context);
        delete context;
        return nullptr;
    }
    return context;
}

void ktDev::releaseRemoteTest(RemoteTestContext *context)
{
    if (!context)
        return;
    // Unregistered before it is deleted, so that a late result no longer finds the context in the
    // registry.
    unregisterRemoteTask(context);
    delete context;
}

UpgradeContext *ktDev::startUpgrade(UpgradeRequest *request)
{
    if (!request)
        return nullptr;
    auto *context = new UpgradeContext{request->receiver, request->user, nullptr};
    // Registered before the start: the first progress can come before the start returns.
    registerRemoteTask(context);
    void *session = devStartUpgrade(m_vendorType, m_connection, request->requestJson, onUpgradeProgress, context);
    if (!session) {
        unregisterRemoteTask(context);
        delete context;
        return nullptr;
    }
    // The session is still null while devStartUpgrade runs, so a progress callback that comes
    // early must not rely on it.
    context->session = session;
    return context;
}

// The context leaves the registry first, then its session is released, and its memory goes last.
// It is the pointer startUpgrade returned and may be passed once only, as it is deleted here.
void ktDev::stopUpgrade(UpgradeContext *context)
{
    if (!context)
        return;
    unregisterRemoteTask(context);
    if (context->session)
        devReleaseSession(m_vendorType, context->session);
    delete context;
}

// When there is no ktDevWrap instance nothing is sent, and the caller is not told. The same goes
// for webGetParam.
void ktDev::webSetParam(QString header, QString data, int msgId, QObject *receiver)
{
    if (ktDevWrap *wrap = ktDevWrap::instance())
        wrap->sendSetMsg(m_vendorType, m_connection, msgId, header, data, receiver);
}

void ktDev::webGetParam(QString request, int msgId, QObject *receiver)
{
    if (ktDevWrap *wrap = ktDevWrap::instance())
        wrap->sendMsg(m_vendorType, m_connection, msgId, request, receiver);
}

void *ktDev::startSyncPlayback(QList<void *> playbacks, SyncPlaybackRequest *request)
{
    if (!request)
        return nullptr;
    void *members[ktdevops::MaxSyncMembers] = {};
    int count = 0;
    for (void *playback : qAsConst(playbacks)) {
        // Given 20 playbacks, the first 16 go into the group in list order and count stays at 16.
        if (count == ktdevops::MaxSyncMembers)
            break;
        members[count++] = playback;
    }
    auto *context = new DevCallbackContext{request->receiver, request->user, this, DevOpCode::RemotePlayback,
                                           m_connection};
    SyncPlaybackRecord record{};
    // The array lives on this function's stack, so the record's pointer to it is good only until
    // the function returns.
    record.members = members;
    record.count = count;
    record.statusCallback = onStatusText;
    record.user = context;
    void *group = devStartSyncPlayback(m_vendorType, &record);
    if (!group) {
        delete context;
        return nullptr;
    }
    registerContext(context, group);
    return group;
}

// Writes the message id into the caller's own request, replacing whatever was there, so that the
// answer is recognised as a JSON parameter message. asyncSetParamJson does the same.
int ktDev::asyncQueryParamJson(AsyncJsonParamRequest *request)
{
    if (request)
        request->messageId = DevOpCode::JsonParamMessage;
    return devAsyncQueryParamJson(m_vendorType, m_connection, request);
}

int ktDev::asyncSetParamJson(AsyncJsonParamRequest *request)
{
    if (request)
        request->messageId = DevOpCode::JsonParamMessage;
    return devAsyncSetParamJson(m_vendorType, m_connection, request);
}

int ktDev::stopAsyncParamJson(int handle)
{
    return devStopAsyncParamJson(m_vendorType, m_connection, handle);
}

int ktDev::queryParamDirect(const char *request, char *out, int size)
{
    return devQueryParamDirect(m_vendorType, m_connection, request, out, size);
}

int ktDev::setParamDirect(const char *request)
{
    return devSetParamDirect(m_vendorType, m_connection, request);
}

int ktDev::onvifRequest(char *out, int size)
{
    return devOnvifRequest(m_vendorType, m_connection, out, size);
}
