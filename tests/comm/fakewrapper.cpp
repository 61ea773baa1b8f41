/*
 * Implements the wrapper's C entry points in memory, so that device code can run without a device.
 * The entries log their name through note() and answer with values set beforehand; those that open
 * something go through start(), which creates a Session whose address is the handle. A Session
 * keeps the callbacks and user pointer it was given, so a test can fire them itself. All of this
 * sits in one State behind one mutex: a test calls reset(), sets up results, runs the client code
 * and reads back what arrived.
 */
#include "fakewrapper.h"

#include "sdk/maker/wrapper_connection.h"

#include <QHash>
#include <QMap>
#include <QMutexLocker>

#include <cstring>
#include <memory>

namespace fakewrapper {
namespace {

// Holds both what a test has set up and what the entries recorded. The maps are keyed by entry
// name, such as "wrapperLogin".
struct State
{
    // Not recursive. note(), start() and session() lock it themselves, so a caller that already
    // holds it would deadlock.
    QMutex mutex;
    QStringList calls;
    QHash<QByteArray, int> results;
    QHash<QByteArray, bool> startFails;
    QHash<QByteArray, std::function<void(Session *)>> duringStart;
    std::function<int(void *, const char *, char *, int)> getAction;
    // Entries are only ever appended, which keeps each handle given out pointing at a live object.
    QVector<std::shared_ptr<Session>> sessions;
    QByteArray loginJson;
    void *loginUser = nullptr;
    LoginCallRecord login{};
    SimpleCommandInput simple{};
    QByteArray simpleData;
    int asyncMessageId = 0;
    QVector<void *> syncMembers;
    QVector<QPair<void *, QByteArray>> gets;
    // Device info fails until setDeviceInfo() stores a result of 0.
    int deviceInfoResult = -1;
    QByteArray deviceInfoText;
    int abilityByte = 0;
    int abilityByte2 = 0;
};

// Built on first use, and C++ guarantees that simultaneous first calls construct it only once.
State &state()
{
    static State s;
    return s;
}

// Logs the call and returns the result set for this entry, or 0 if none was set.
int note(const char *entry)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.calls << QString::fromLatin1(entry);
    return s.results.value(entry, 0);
}

// Common path of the opening entries. With setStartFails() the caller gets null, yet the call is
// logged, the session is kept and the setDuringStart() action still runs. firstCallback is untyped
// because the entries pass callbacks of different signatures.
void *start(const char *entry, void *connection, WrapperStatusCallback status, void *firstCallback, void *user)
{
    State &s = state();
    std::shared_ptr<Session> session;
    std::function<void(Session *)> during;
    {
        QMutexLocker lock(&s.mutex);
        s.calls << QString::fromLatin1(entry);
        session = std::make_shared<Session>(connection);
        session->entry = entry;
        session->connection = connection;
        session->status = status;
        session->firstCallback = firstCallback;
        session->user = user;
        // Added before the failure check, so lastSession() also finds a session whose opening
        // failed.
        s.sessions.append(session);
        during = s.duringStart.value(entry);
        if (s.startFails.value(entry, false)) {
            // The action runs without the lock, since it may fire callbacks that lead back into
            // these entries.
            lock.unlock();
            if (during)
                during(session.get());
            return nullptr;
        }
    }
    // Runs before the caller has its handle, which reproduces a callback that arrives while the
    // open call is still in progress.
    if (during)
        during(session.get());
    return session.get();
}

// Marks the session but never frees it. A handle that matches no session is only logged, and the
// result set for the entry comes back either way.
int releaseSession(const char *entry, void *handle)
{
    const int result = note(entry);
    if (Session *found = session(handle))
        found->released = true;
    return result;
}

} // namespace

// The owner must be an object from wrapperCreateConnection() or null; synchronous playback and the
// P2P tunnel pass null.
Session::Session(void *owner)
    : base_instance(static_cast<wrapper_connection *>(owner), 0, "fake")
{
}

int32_t Session::stop()
{
    return 0;
}

// Puts the entries back to answering 0 and device info back to failing. As sessions are kept,
// lastSession() can return one from an earlier test until a new one starts.
void reset()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.calls.clear();
    s.results.clear();
    s.startFails.clear();
    s.duringStart.clear();
    s.getAction = nullptr;
    // Sessions stay allocated: late callbacks of an earlier test may still name them.
    s.loginJson.clear();
    s.loginUser = nullptr;
    s.simple = SimpleCommandInput{};
    s.simpleData.clear();
    s.asyncMessageId = 0;
    s.syncMembers.clear();
    s.gets.clear();
    s.deviceInfoResult = -1;
    s.deviceInfoText.clear();
    s.abilityByte = 0;
    s.abilityByte2 = 0;
}

QStringList calls()
{
    QMutexLocker lock(&state().mutex);
    return state().calls;
}

// Matches the whole name, so the "remoteTestSession" that wrapperRemoteTest() logs is counted
// apart from the entry itself.
int callCount(const char *entry)
{
    return calls().count(QString::fromLatin1(entry));
}

void setResult(const char *entry, int result)
{
    QMutexLocker lock(&state().mutex);
    state().results.insert(entry, result);
}

void setStartFails(const char *entry, bool fails)
{
    QMutexLocker lock(&state().mutex);
    state().startFails.insert(entry, fails);
}

// The action stays in place for each later start of this entry, until it is replaced or reset()
// clears it.
void setDuringStart(const char *entry, std::function<void(Session *)> action)
{
    QMutexLocker lock(&state().mutex);
    state().duringStart.insert(entry, std::move(action));
}

// While an action is set, its return value replaces any result set for wrapperGetParam.
void setGetAction(std::function<int(void *, const char *, char *, int)> action)
{
    QMutexLocker lock(&state().mutex);
    state().getAction = std::move(action);
}

void setDeviceInfo(int result, const QByteArray &text)
{
    QMutexLocker lock(&state().mutex);
    state().deviceInfoResult = result;
    state().deviceInfoText = text;
}

void setAbility(int byte, int byte2)
{
    QMutexLocker lock(&state().mutex);
    state().abilityByte = byte;
    state().abilityByte2 = byte2;
}

// Null until the first session is started.
Session *lastSession()
{
    QMutexLocker lock(&state().mutex);
    return state().sessions.isEmpty() ? nullptr : state().sessions.last().get();
}

// Compares addresses without dereferencing the handle, so a pointer that never belonged to a
// session simply gives null.
Session *session(void *handle)
{
    QMutexLocker lock(&state().mutex);
    for (const auto &s : qAsConst(state().sessions)) {
        if (s.get() == handle)
            return s.get();
    }
    return nullptr;
}

QByteArray lastLoginJson()
{
    QMutexLocker lock(&state().mutex);
    return state().loginJson;
}

void *lastLoginUser()
{
    QMutexLocker lock(&state().mutex);
    return state().loginUser;
}

// The record is a shallow copy whose pointers still refer to the caller's memory; lastLoginJson()
// has its own copy of the request text.
LoginCallRecord lastLogin()
{
    QMutexLocker lock(&state().mutex);
    return state().login;
}

// Also shallow: param64 may point to memory that is gone by now, so the bytes are read through
// lastSimpleCommandData().
SimpleCommandInput lastSimpleCommand()
{
    QMutexLocker lock(&state().mutex);
    return state().simple;
}

QByteArray lastSimpleCommandData()
{
    QMutexLocker lock(&state().mutex);
    return state().simpleData;
}

int lastAsyncMessageId()
{
    QMutexLocker lock(&state().mutex);
    return state().asyncMessageId;
}

QVector<void *> lastSyncMembers()
{
    QMutexLocker lock(&state().mutex);
    return state().syncMembers;
}

QVector<QPair<void *, QByteArray>> getRequests()
{
    QMutexLocker lock(&state().mutex);
    return state().gets;
}

} // namespace fakewrapper


extern "C" {

// Returns a real wrapper_connection, because Session hands its owner to base_instance as one. The
// caller owns it until wrapperDestroyConnection().
void *wrapperCreateConnection(void)
{
    fakewrapper::note("wrapperCreateConnection");
    return new wrapper_connection;
}

int32_t wrapperDestroyConnection(void *connection)
{
    fakewrapper::note("wrapperDestroyConnection");
    delete static_cast<wrapper_connection *>(connection);
    return 0;
}

int32_t wrapperLogin(const LoginCallRecord *call)
{
    {
        // The inner block ends the lock before note() takes the same mutex; the other recording
        // entries follow this pattern.
        QMutexLocker lock(&fakewrapper::state().mutex);
        fakewrapper::state().loginJson = call->request ? QByteArray(call->request) : QByteArray();
        fakewrapper::state().loginUser = call->user;
        fakewrapper::state().login = *call;
    }
    return fakewrapper::note("wrapperLogin");
}

int32_t wrapperLogout(void *)
{
    return fakewrapper::note("wrapperLogout");
}

int32_t wrapperGetParam(void *connection, const char *request, char *out, int32_t size)
{
    std::function<int(void *, const char *, char *, int)> action;
    {
        QMutexLocker lock(&fakewrapper::state().mutex);
        fakewrapper::state().gets.append({connection, QByteArray(request)});
        // Copied under the lock and called after it is released, so the action may itself use the
        // functions of this namespace.
        action = fakewrapper::state().getAction;
    }
    const int result = fakewrapper::note("wrapperGetParam");
    return action ? action(connection, request, out, size) : result;
}

int32_t wrapperSetParam(void *, const char *, const char *)
{
    return fakewrapper::note("wrapperSetParam");
}

int32_t wrapperSimpleCommand(void *, const SimpleCommandInput *input)
{
    {
        QMutexLocker lock(&fakewrapper::state().mutex);
        fakewrapper::state().simple = *input;
        // param64 carries an address as an integer and param the byte count: "abc" sent with a
        // count of 3 is stored as those three bytes. They are copied now, since the caller's
        // buffer need not outlive the call.
        const char *data = reinterpret_cast<const char *>(uintptr_t(input->param64));
        fakewrapper::state().simpleData = data ? QByteArray(data, int(input->param)) : QByteArray();
    }
    return fakewrapper::note("wrapperSimpleCommand");
}

int32_t wrapperGetDeviceInfo(void *, char *buffer, int32_t size)
{
    fakewrapper::note("wrapperGetDeviceInfo");
    QMutexLocker lock(&fakewrapper::state().mutex);
    // The strict comparison leaves room for the terminating zero: 4 characters fit a buffer of 5,
    // and 5 characters leave it untouched.
    if (fakewrapper::state().deviceInfoResult == 0 && buffer && fakewrapper::state().deviceInfoText.size() < size)
        std::memcpy(buffer, fakewrapper::state().deviceInfoText.constData(), size_t(fakewrapper::state().deviceInfoText.size()) + 1);
    return fakewrapper::state().deviceInfoResult;
}

int32_t wrapperGetAbilityByte(void *)
{
    fakewrapper::note("wrapperGetAbilityByte");
    QMutexLocker lock(&fakewrapper::state().mutex);
    return fakewrapper::state().abilityByte;
}

int32_t wrapperGetAbilityByte2(void *)
{
    fakewrapper::note("wrapperGetAbilityByte2");
    QMutexLocker lock(&fakewrapper::state().mutex);
    return fakewrapper::state().abilityByte2;
}

int32_t wrapperAsyncQueryParamJson(void *, const AsyncJsonParamRequest *request)
{
    {
        QMutexLocker lock(&fakewrapper::state().mutex);
        fakewrapper::state().asyncMessageId = request->messageId;
    }
    return fakewrapper::note("wrapperAsyncQueryParamJson");
}

void *wrapperOpenPreview(const PreviewOpenRecord *record)
{
    return fakewrapper::start("wrapperOpenPreview", record->connection, record->statusCallback, nullptr,
                              record->user);
}

void *wrapperOpenRemotePlayback(const PlaybackOpenRecord *record)
{
    return fakewrapper::start("wrapperOpenRemotePlayback", record->connection, record->statusCallback, nullptr,
                              record->user);
}

void *wrapperSearchRecordByDay(void *connection, const char *, WrapperStatusCallback callback, void *user)
{
    return fakewrapper::start("wrapperSearchRecordByDay", connection, callback, nullptr, user);
}

void *wrapperSearchRecordByMonth(void *connection, const char *, WrapperStatusCallback callback, void *user)
{
    return fakewrapper::start("wrapperSearchRecordByMonth", connection, callback, nullptr, user);
}

void *wrapperDownloadByFile(void *connection, const char *, WrapperStatusCallback callback, void *user)
{
    return fakewrapper::start("wrapperDownloadByFile", connection, callback, nullptr, user);
}

void *wrapperStartTalk(void *connection, const char *, WrapperStatusCallback callback, void *user)
{
    return fakewrapper::start("wrapperStartTalk", connection, callback, nullptr, user);
}

void *wrapperStartUpgrade(void *connection, const char *, WrapperProgressCallback callback, void *user)
{
    // A progress callback has another signature than a status callback, so it travels as
    // firstCallback and must be cast back to its own type before it is called.
    return fakewrapper::start("wrapperStartUpgrade", connection, nullptr, reinterpret_cast<void *>(callback),
                              user);
}

void *wrapperStartFaceAlarmReport(const FaceSessionRecord *record)
{
    return fakewrapper::start("wrapperStartFaceAlarmReport", record->connection, record->statusCallback,
                              record->firstCallback, record->user);
}

void *wrapperStartFaceParamSession(const FaceSessionRecord *record)
{
    return fakewrapper::start("wrapperStartFaceParamSession", record->connection, record->statusCallback,
                              record->firstCallback, record->user);
}

void *wrapperStartSyncPlayback(const SyncPlaybackRecord *record)
{
    {
        QMutexLocker lock(&fakewrapper::state().mutex);
        fakewrapper::state().syncMembers.clear();
        // Copies the member handles out of the caller's array, which is only sure to exist during
        // this call.
        for (int i = 0; i < record->count; ++i)
            fakewrapper::state().syncMembers.append(record->members[i]);
    }
    return fakewrapper::start("wrapperStartSyncPlayback", nullptr, record->statusCallback, nullptr, record->user);
}

void *wrapperStartP2pTunnel(const char *, WrapperStatusCallback callback, void *user)
{
    return fakewrapper::start("wrapperStartP2pTunnel", nullptr, callback, nullptr, user);
}

// This entry returns a number and no handle, so its session is reached through lastSession(). The
// session is created whatever the result is, and its start action is set under
// "remoteTestSession".
int32_t wrapperRemoteTest(void *connection, int32_t, const char *, WrapperRemoteTestCallback callback, void *user)
{
    const int result = fakewrapper::note("wrapperRemoteTest");
    fakewrapper::start("remoteTestSession", connection, nullptr, reinterpret_cast<void *>(callback), user);
    return result;
}

int32_t wrapperReleaseInstance(void *, void *session)
{
    return fakewrapper::releaseSession("wrapperReleaseInstance", session);
}

// The session is the first argument here, whereas wrapperReleaseInstance() takes it second.
int32_t wrapperCloseSyncMember(void *session, void *)
{
    return fakewrapper::releaseSession("wrapperCloseSyncMember", session);
}

// Sets the same released mark as the two entries above, so the mark alone does not tell stopping
// from releasing.
int32_t wrapperStopInstance(void *session)
{
    return fakewrapper::releaseSession("wrapperStopInstance", session);
}

int32_t wrapperOpenSound(void *)
{
    return fakewrapper::note("wrapperOpenSound");
}

int32_t wrapperCloseSound(void *)
{
    return fakewrapper::note("wrapperCloseSound");
}

int32_t wrapperGetPlayVolume(void *)
{
    return fakewrapper::note("wrapperGetPlayVolume");
}

int32_t wrapperStopLocalRecord(void *, RecordInfo *info)
{
    // The caller may pass null. The two values differ, so fields swapped on their way through the
    // client would show.
    if (info) {
        info->value1 = 111;
        info->value2 = 222;
    }
    return fakewrapper::note("wrapperStopLocalRecord");
}

int64_t wrapperUploadPictureFromMemory(void *, const uint8_t *bytes, int32_t size)
{
    fakewrapper::note("wrapperUploadPictureFromMemory");
    // The id tells which picture came: its size, which differs per picture.
    const bool png = bytes && size > 8 && std::memcmp(bytes, "\x89PNG", 4) == 0;
    // More than 8 bytes and the PNG signature's first four are required: 9 such bytes return 9,
    // while 8 return -1. The size test comes first and keeps memcmp inside the buffer.
    return png ? size : -1;
}

} // extern "C"
