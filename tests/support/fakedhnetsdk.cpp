/*
 * Implements the dhnet and dhplay functions on top of one locked State, which the fakedh setters
 * script and the exported functions read. An exported function typically records its arguments
 * under a role name, asks whether that role is set to fail, and answers with 1, a fresh handle or
 * scripted data. Registered callbacks sit in the same State, and the deliver functions run them on
 * the callback thread. The lock must not be held while recording, checking for failure or waiting
 * for that thread, because each of these may need it again. reset() clears scripts and calls
 * between tests but keeps callbacks and handle counters.
 */
#include "support/fakedhnetsdk.h"

#include "support/callbackthread.h"
#include "support/fakecalls.h"

#include <dhnetsdk/dhnetsdk.h>
#include <dhplay/dhplay.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace fakedh {

namespace {

// Everything the setters, exports and deliveries share. What reset() leaves alone is the handle
// counters, the last login handle, the bookkeeping of held logins and the registered callbacks.
struct State
{
    // Not recursive: record() and fails() lock it themselves, so calling either with the lock held
    // would deadlock.
    std::mutex lock;
    // Wakes held logins to look again at the release generation and the cancelled set.
    std::condition_variable loginsChanged;
    QVector<Call> calls;
    std::set<QByteArray> failing;
    // Incremented before use, so the first login gets 0x1001. It keeps counting across reset(), so
    // a handle from an earlier test is not handed out twice.
    int64_t nextLogin = 0x1000;
    int64_t lastLogin = 0;
    int32_t loginError = 0;
    DhNetDeviceInfo info{};
    bool holdLogins = false;
    bool pendingLoginsEnd = true;
    // A waiting login is identified by the address of the info record its caller passed, the same
    // address dhnet_cancel_login takes.
    std::set<const DhNetDeviceInfo *> heldInfos;
    std::set<const DhNetDeviceInfo *> cancelledInfos;
    // Counts releases. A login waits for this to differ from the value it saw on arrival, so a
    // release frees the logins waiting now and not those that come later.
    uint64_t releaseGeneration = 0;
    int held = 0;
    std::vector<int32_t> channelStates;
    std::vector<int> monthDays;
    QVector<QByteArray> files;
    int nextFile = 0;
    DhNetTime playbackTime{};
    uint32_t played = 0;
    std::vector<uint32_t> fileLengths;
    size_t fileLengthAt = 0;
    // One entry of 1 makes every seek succeed until a test scripts something else.
    std::vector<int32_t> seekResults{1};
    size_t seekAt = 0;
    std::set<QByteArray> unopenable;
    // One counter for streams, searches, downloads and playbacks, so their handles differ from
    // each other; the first one is 0x7001.
    int64_t nextHandle = 0x7000;
    // callbacks registered by the adapter
    DhNetDisconnectCallback disconnect = nullptr;
    // There is one slot per kind of callback, so a later registration replaces the earlier one.
    DhNetReconnectCallback reconnect = nullptr;
    DhNetMessageCallback message = nullptr;
    DhNetSearchDevicesCallback search = nullptr;
    DhNetDownloadPosCallback download = nullptr;
    void *downloadUser = nullptr;
    int64_t downloadHandle = 0;
    DhNetPlayPosCallback position = nullptr;
    void *positionUser = nullptr;
    int64_t playbackHandle = 0;
    DhPlayFileEndCallback fileEnd = nullptr;
    void *fileEndUser = nullptr;
    int32_t fileEndPort = 0;
};

State &state()
{
    static State s;
    return s;
}

CallbackThread &callbackThread()
{
    static CallbackThread thread;
    return thread;
}

// Runs the task on the callback thread and waits for it to finish. Callers must not hold the state
// lock: a callback that enters an exported function would block on it while this thread waits for
// the callback.
void deliver(std::function<void()> task)
{
    callbackThread().post(std::move(task));
    callbackThread().waitIdle();
}

} // namespace

void record(const Call &call)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().calls.append(call);
}

// Looks up the role name that is recorded, not the C function name: "snapshot" stands for
// dhplay_capture_picture, for instance.
bool fails(const char *function)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    return state().failing.count(QByteArray(function)) > 0;
}

void reset()
{
    // Lets posted callbacks finish before the lock is taken, since they may need the lock
    // themselves and must not record calls into the next test.
    callbackThread().waitIdle();
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.calls.clear();
    s.failing.clear();
    s.loginError = 0;
    s.info = DhNetDeviceInfo{};
    s.holdLogins = false;
    s.pendingLoginsEnd = true;
    // A held login that was cancelled but has not woken yet loses its cancellation here and ends
    // like a released one, successfully, because the login error is cleared too.
    s.cancelledInfos.clear();
    // Frees the held logins. heldInfos and held are not cleared, because each login removes its
    // own entry when it wakes; clearing them here would make the count go negative.
    ++s.releaseGeneration;
    s.loginsChanged.notify_all();
    s.channelStates.clear();
    s.monthDays.clear();
    s.files.clear();
    s.nextFile = 0;
    s.playbackTime = DhNetTime{};
    s.played = 0;
    s.fileLengths.clear();
    s.fileLengthAt = 0;
    s.seekResults = {1};
    s.seekAt = 0;
    s.unopenable.clear();
}

// Returns a copy taken under the lock, so a test can walk it while other threads go on recording.
QVector<Call> calls()
{
    const std::lock_guard<std::mutex> guard(state().lock);
    return state().calls;
}

QVector<Call> callsOf(const char *function)
{
    return FakeCalls::of(calls(), function);
}

int countOf(const char *function)
{
    return callsOf(function).size();
}

// Takes effect from the next call of the role and lasts until it is set back or reset() runs.
// Logins do not consult it; setLoginError() scripts their failure.
void setFails(const char *function, bool failsNow)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    if (failsNow)
        state().failing.insert(QByteArray(function));
    else
        state().failing.erase(QByteArray(function));
}

// Read after a held login wakes, so an error set during the wait still decides how that login
// ends.
void setLoginError(int32_t error)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().loginError = error;
}

void setDeviceInfo(int32_t alarmInputs, int32_t alarmOutputs, int32_t typeCode, int32_t channels)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().info.alarmInputCount = alarmInputs;
    state().info.alarmOutputCount = alarmOutputs;
    state().info.deviceType = typeCode;
    state().info.channelCount = channels;
}

int64_t lastLoginHandle()
{
    const std::lock_guard<std::mutex> guard(state().lock);
    return state().lastLogin;
}

// Affects logins that arrive afterwards. Turning the hold off does not wake those already waiting;
// that takes releaseLogins(), a cancel or reset().
void holdLogins(bool hold)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().holdLogins = hold;
}

// With false, dhnet_cancel_login is still recorded but a held login keeps waiting until it is
// released.
void setPendingLoginsEnd(bool ends)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().pendingLoginsEnd = ends;
}

// Leaves the hold itself on: with holdLogins(true) still in force, the next login waits for
// another release.
void releaseLogins()
{
    const std::lock_guard<std::mutex> guard(state().lock);
    ++state().releaseGeneration;
    state().loginsChanged.notify_all();
}

// Goes up once a login has reached its wait, so a test can poll it before it cancels or releases.
int heldLogins()
{
    const std::lock_guard<std::mutex> guard(state().lock);
    return state().held;
}

// The position in the list is the channel number: {2, 0} reports channel 0 as 2 and channel 1 as
// 0.
void setChannelStates(const std::vector<int32_t> &states)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().channelStates = states;
}

// Days count from 1, and each must fit the dayFlags array of the month status, because it is used
// as an index without a check.
void setMonthDays(const std::vector<int> &days)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().monthDays = days;
}

// Starts again at the first file, as dhnet_find_file does too.
void setFoundFiles(const QVector<QByteArray> &files)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().files = files;
    state().nextFile = 0;
}

void setPlaybackTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().playbackTime = DhNetTime{year, month, day, hour, minute, second};
}

void setPlayedMilliseconds(uint32_t milliseconds)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().played = milliseconds;
}

// The index moves on with each query and stops at the last entry: {0, 0, 5000} answers 0, 0, 5000,
// 5000 and so on. An empty list answers 0.
void setFileLengths(const std::vector<uint32_t> &answers)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().fileLengths = answers;
    state().fileLengthAt = 0;
}

// Advances like the file lengths, but an empty list answers 1, so seeks succeed.
void setSeekResults(const std::vector<int32_t> &answers)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().seekResults = answers;
    state().seekAt = 0;
}

// Adds to the set. The path must match the bytes given to dhplay_open_file exactly.
void setUnopenable(const QByteArray &path)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().unopenable.insert(path);
}

void deliverMessage(int32_t command, int64_t loginHandle, const QByteArray &buffer)
{
    const DhNetMessageCallback callback = state().message;
    // The capture copies the buffer, and the pointer handed to the callback is valid only while
    // the callback runs.
    deliver([=] {
        if (callback)
            callback(command, loginHandle, buffer.constData(), uint32_t(buffer.size()), "127.0.0.1", 37777,
                     nullptr);
    });
}

void deliverDisconnect(int64_t loginHandle)
{
    const DhNetDisconnectCallback callback = state().disconnect;
    deliver([=] {
        if (callback)
            callback(loginHandle, "127.0.0.1", 37777, nullptr);
    });
}

void deliverReconnect(int64_t loginHandle)
{
    const DhNetReconnectCallback callback = state().reconnect;
    deliver([=] {
        if (callback)
            callback(loginHandle, "127.0.0.1", 37777, nullptr);
    });
}

// The bytes reach the callback by a cast, so a record must hold a whole DhNetLanDevice.
void deliverSearchRecord(const QByteArray *record)
{
    const DhNetSearchDevicesCallback callback = state().search;
    const QByteArray copy = record ? *record : QByteArray();
    // Kept apart from the copy because an empty record and a null one would look alike there; only
    // null is passed on as a null device.
    const bool end = !record;
    deliver([=] {
        if (callback)
            callback(end ? nullptr : reinterpret_cast<const DhNetLanDevice *>(copy.constData()), nullptr);
    });
}

// Returns at once. The task owns its copy of the bytes, so the caller's record may be gone when
// the callback runs.
void postSearchRecord(const QByteArray &record)
{
    const DhNetSearchDevicesCallback callback = state().search;
    callbackThread().post([=] {
        if (callback)
            callback(reinterpret_cast<const DhNetLanDevice *>(record.constData()), nullptr);
    });
}

void deliverProgress(uint32_t total, uint32_t done)
{
    std::unique_lock<std::mutex> guard(state().lock);
    const DhNetDownloadPosCallback callback = state().download;
    void *user = state().downloadUser;
    const int64_t handle = state().downloadHandle;
    // Callback, user pointer and handle are copied together so they belong to the same download;
    // the lock must then be open for whatever the callback calls.
    guard.unlock();
    deliver([=] {
        if (callback)
            callback(handle, total, done, user);
    });
}

void deliverPosition(int32_t total, int32_t position)
{
    std::unique_lock<std::mutex> guard(state().lock);
    const DhNetPlayPosCallback callback = state().position;
    void *user = state().positionUser;
    const int64_t handle = state().playbackHandle;
    guard.unlock();
    // Negative arguments wrap to large unsigned values, so a total or position of -1 arrives as
    // 4294967295.
    deliver([=] {
        if (callback)
            callback(handle, uint32_t(total), uint32_t(position), user);
    });
}

// Uses the port and user pointer of the latest registration; after dhplay_stop there is no
// callback and nothing happens.
void deliverFileEnd()
{
    std::unique_lock<std::mutex> guard(state().lock);
    const DhPlayFileEndCallback callback = state().fileEnd;
    void *user = state().fileEndUser;
    const int32_t port = state().fileEndPort;
    guard.unlock();
    deliver([=] {
        if (callback)
            callback(port, user);
    });
}

// For the export files.
namespace detail {

// Builds the entry without recording it, so an export can still attach raw bytes to it first.
Call call(const char *function, std::initializer_list<int64_t> values, const char *text = nullptr)
{
    Call made;
    made.function = function;
    for (int64_t value : values)
        made.values.append(value);
    if (text)
        made.text = text;
    return made;
}

// Records before it decides, so a call scripted to fail shows up in calls() as well.
int32_t answer(const char *function, std::initializer_list<int64_t> values, const char *text = nullptr)
{
    record(call(function, values, text));
    return fails(function) ? 0 : 1;
}

// Returns 0 on a scripted failure without using up a number.
int64_t newHandle(const char *function, std::initializer_list<int64_t> values, const char *text = nullptr)
{
    record(call(function, values, text));
    if (fails(function))
        return 0;
    // Locked only now, because record() and fails() have each taken and released the lock above.
    const std::lock_guard<std::mutex> guard(state().lock);
    return ++state().nextHandle;
}

} // namespace detail

} // namespace fakedh

using namespace fakedh;
using fakedh::detail::answer;
using fakedh::detail::newHandle;

extern "C" {

// Not recorded. The user pointer is ignored, and the disconnect delivery passes null in its place.
int32_t dhnet_init(DhNetDisconnectCallback callback, void *)
{
    state().disconnect = callback;
    return 1;
}

void dhnet_cleanup(void) {}

void dhnet_set_connect_time(int32_t, int32_t) {}

void dhnet_set_reconnect_callback(DhNetReconnectCallback callback, void *)
{
    state().reconnect = callback;
}

void dhnet_set_message_callback(DhNetMessageCallback callback, void *)
{
    state().message = callback;
}

uint32_t dhnet_get_last_error(void)
{
    return 0;
}

// The address goes into text, the port into values and the user name into record. After any hold,
// a cancellation counts before a scripted error. On failure only error is written, on success only
// info.
DhNetHandle dhnet_login(const char *ip, uint16_t port, const char *user, const char *, int32_t, void *,
                        DhNetDeviceInfo *info, int32_t *error)
{
    Call made = detail::call("login", {port}, ip);
    made.record = QByteArray(user ? user : "");
    // Recorded before the wait, so a test sees a login that is still held.
    record(made);
    State &s = state();
    std::unique_lock<std::mutex> guard(s.lock);
    bool cancelled = false;
    if (s.holdLogins) {
        // If this reads 3, a release raises it to 4 and ends the wait; a login arriving after that
        // starts from 4 and waits for 5.
        const uint64_t generation = s.releaseGeneration;
        s.heldInfos.insert(info);
        ++s.held;
        s.loginsChanged.notify_all();
        // Waiting gives up the lock, so setters and other exports keep working while a login is
        // held.
        s.loginsChanged.wait(guard, [&] {
            return s.releaseGeneration != generation || s.cancelledInfos.count(info) > 0;
        });
        // Removing the entry uses the cancellation up; otherwise a later held login with its info
        // record at the same address would end at once.
        cancelled = s.cancelledInfos.erase(info) > 0;
        s.heldInfos.erase(info);
        --s.held;
    }
    if (cancelled) {
        *error = DHNET_LOGIN_CONNECT_FAILED;
        return 0;
    }
    if (s.loginError != 0) {
        *error = s.loginError;
        return 0;
    }
    *info = s.info;
    // Successful handles are therefore nonzero, which sets them apart from the 0 of a failure.
    s.lastLogin = ++s.nextLogin;
    return s.lastLogin;
}

// A null info cancels every held login. A login that has not reached its wait is not in heldInfos,
// so a cancel that comes too early has no effect on it.
void dhnet_cancel_login(const DhNetDeviceInfo *info)
{
    record(detail::call("cancelLogin", {}));
    State &s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    if (!s.pendingLoginsEnd)
        return;
    for (const DhNetDeviceInfo *held : s.heldInfos) {
        if (!info || held == info)
            s.cancelledInfos.insert(held);
    }
    s.loginsChanged.notify_all();
}

int32_t dhnet_logout(DhNetHandle login)
{
    return answer("logout", {login});
}

int32_t dhnet_start_listen(DhNetHandle login)
{
    return answer("startListen", {login});
}

int32_t dhnet_stop_listen(DhNetHandle login)
{
    return answer("stopListen", {login});
}

// Answers with channel states whatever type is asked for; type is recorded for the test to check.
// The request must be at least as large as DhNetChannelStateRequest, since that many bytes are
// copied.
int32_t dhnet_query_device_state(DhNetHandle login, int32_t type, void *request, void *reply, void *,
                                 int32_t waitMs)
{
    Call made = detail::call("queryDeviceState", {login, type, waitMs});
    made.record = QByteArray(static_cast<const char *>(request), int(sizeof(DhNetChannelStateRequest)));
    record(made);
    if (fails("queryDeviceState"))
        return 0;
    auto *header = static_cast<DhNetChannelStateReply *>(reply);
    const std::lock_guard<std::mutex> guard(state().lock);
    // Bounded by the caller's room and by the script: with room for 2 and 4 scripted states, 2
    // entries are written and returned is 2.
    const int32_t count = std::min<int32_t>(header->capacity, int32_t(state().channelStates.size()));
    for (int32_t i = 0; i < count; ++i) {
        header->entries[i].channel = i;
        header->entries[i].state = state().channelStates[size_t(i)];
    }
    header->returned = count;
    return 1;
}

// Reads value as an int32_t and records the number itself, so the pointer must not be null.
int32_t dhnet_set_device_mode(DhNetHandle login, int32_t mode, void *value)
{
    return answer("setDeviceMode", {login, mode, *static_cast<int32_t *>(value)});
}

// The window pointer is recorded as an integer, which a test can compare with the handle of its
// widget.
DhNetHandle dhnet_real_play(DhNetHandle login, int32_t channel, void *window, int32_t streamKind)
{
    return newHandle("realPlay", {login, channel, int64_t(reinterpret_cast<intptr_t>(window)), streamKind});
}

int32_t dhnet_stop_real_play(DhNetHandle stream)
{
    return answer("stopRealPlay", {stream});
}

int32_t dhnet_save_real_data(DhNetHandle stream, const char *fileName)
{
    return answer("saveRealData", {stream}, fileName);
}

int32_t dhnet_stop_save_real_data(DhNetHandle stream)
{
    return answer("stopSaveRealData", {stream});
}

int32_t dhnet_open_sound(DhNetHandle stream)
{
    return answer("openSound", {stream});
}

int32_t dhnet_close_sound(void)
{
    return answer("closeSound", {});
}

int32_t dhnet_set_volume(DhNetHandle stream, int32_t volume)
{
    return answer("setVolume", {stream, volume});
}

int32_t dhnet_capture_picture(DhNetHandle stream, const char *fileName, int32_t format)
{
    return answer("capturePicture", {stream, format}, fileName);
}

// Recorded in the order login, channel, command, the three parameters, stop.
int32_t dhnet_ptz_control(DhNetHandle login, int32_t channel, uint32_t command, int32_t param1, int32_t param2,
                          int32_t param3, int32_t stop)
{
    return answer("ptzControl", {login, channel, command, param1, param2, param3, stop});
}

// Sets flags and clears none, so the caller must zero the status first. Days {1, 15} set
// dayFlags[0] and dayFlags[14].
int32_t dhnet_query_month_records(DhNetHandle login, int32_t channel, int32_t recordType, const DhNetTime *month,
                                  const char *, DhNetMonthStatus *status, int32_t waitMs)
{
    record(detail::call("queryMonthRecords", {login, channel, recordType, month->year, month->month, waitMs}));
    if (fails("queryMonthRecords"))
        return 0;
    const std::lock_guard<std::mutex> guard(state().lock);
    for (int day : state().monthDays)
        status->dayFlags[day - 1] = 1;
    return 1;
}

DhNetHandle dhnet_find_file(DhNetHandle login, int32_t channel, int32_t, const char *, const DhNetTime *begin,
                            const DhNetTime *end, int32_t, int32_t)
{
    {
        // The inner scope releases the lock before newHandle() takes it. The rewind happens even
        // if the search is then scripted to fail.
        const std::lock_guard<std::mutex> guard(state().lock);
        state().nextFile = 0;
    }
    // Position 0 is the login and 1 the channel, 2 to 7 hold the begin time from year to second,
    // and 8 to 13 the end time.
    return newHandle("findFile", {login, channel, begin->year, begin->month, begin->day, begin->hour,
                                  begin->minute, begin->second, end->year, end->month, end->day, end->hour,
                                  end->minute, end->second});
}

// The find handle is recorded but does not select a list: all searches share one position in the
// scripted files.
int32_t dhnet_find_next_file(DhNetHandle find, DhNetFileRecord *file)
{
    record(detail::call("findNextFile", {find}));
    const std::lock_guard<std::mutex> guard(state().lock);
    if (state().nextFile >= state().files.size())
        return 0;
    const QByteArray &next = state().files.at(state().nextFile++);
    // A scripted record shorter than the structure leaves the remaining bytes of the caller's file
    // as they were; a longer one is cut.
    std::memcpy(file, next.constData(), std::min<size_t>(sizeof *file, size_t(next.size())));
    return 1;
}

int32_t dhnet_find_close(DhNetHandle find)
{
    return answer("findClose", {find});
}

DhNetHandle dhnet_download_by_file(DhNetHandle login, const DhNetFileRecord *file, const char *localName,
                                   DhNetDownloadPosCallback callback, void *user)
{
    Call made = detail::call("downloadByFile", {login}, localName);
    made.record = QByteArray(reinterpret_cast<const char *>(file), int(sizeof *file));
    record(made);
    if (fails("downloadByFile"))
        return 0;
    // The handle is drawn here and not through newHandle(), so it is stored under the same lock as
    // its callback.
    const std::lock_guard<std::mutex> guard(state().lock);
    state().download = callback;
    state().downloadUser = user;
    state().downloadHandle = ++state().nextHandle;
    return state().downloadHandle;
}

// After a successful stop of the latest download no progress callback is running and none will
// follow. A scripted failure leaves the callback in place.
int32_t dhnet_stop_download(DhNetHandle download)
{
    if (!answer("stopDownload", {download}))
        return 0;
    // Must come before the lock, or a progress callback that needs the lock could never finish.
    callbackThread().waitIdle();
    const std::lock_guard<std::mutex> guard(state().lock);
    // Stopping an older download must not silence the one started after it.
    if (state().downloadHandle == download)
        state().download = nullptr;
    return 1;
}

DhNetHandle dhnet_playback_by_file(DhNetHandle login, const DhNetFileRecord *file, void *window,
                                   DhNetPlayPosCallback callback, void *user, void *, void *)
{
    Call made = detail::call("playbackByFile", {login, int64_t(reinterpret_cast<intptr_t>(window))});
    made.record = QByteArray(reinterpret_cast<const char *>(file), int(sizeof *file));
    record(made);
    if (fails("playbackByFile"))
        return 0;
    // Playback by file and by time share this one slot, so positions go to whichever started last.
    const std::lock_guard<std::mutex> guard(state().lock);
    state().position = callback;
    state().positionUser = user;
    state().playbackHandle = ++state().nextHandle;
    return state().playbackHandle;
}

DhNetHandle dhnet_playback_by_time(DhNetHandle login, int32_t channel, const DhNetTime *begin,
                                   const DhNetTime *end, void *window, DhNetPlayPosCallback callback, void *user,
                                   void *, void *)
{
    // Laid out as for findFile, with the window following at position 14.
    record(detail::call("playbackByTime", {login, channel, begin->year, begin->month, begin->day, begin->hour,
                                           begin->minute, begin->second, end->year, end->month, end->day,
                                           end->hour, end->minute, end->second,
                                           int64_t(reinterpret_cast<intptr_t>(window))}));
    if (fails("playbackByTime"))
        return 0;
    const std::lock_guard<std::mutex> guard(state().lock);
    state().position = callback;
    state().positionUser = user;
    state().playbackHandle = ++state().nextHandle;
    return state().playbackHandle;
}

// Follows the same order as dhnet_stop_download: wait for the running callback, then lock and drop
// the slot if the handle still matches.
int32_t dhnet_stop_playback(DhNetHandle playback)
{
    if (!answer("stopPlayback", {playback}))
        return 0;
    callbackThread().waitIdle();
    const std::lock_guard<std::mutex> guard(state().lock);
    if (state().playbackHandle == playback)
        state().position = nullptr;
    return 1;
}

int32_t dhnet_seek_playback(DhNetHandle playback, uint32_t offsetSeconds, uint32_t offsetBytes)
{
    return answer("seekPlayback", {playback, offsetSeconds, offsetBytes});
}

int32_t dhnet_pause_playback(DhNetHandle playback, int32_t pause)
{
    return answer("pausePlayback", {playback, pause});
}

int32_t dhnet_fast_playback(DhNetHandle playback)
{
    return answer("fastPlayback", {playback});
}

int32_t dhnet_slow_playback(DhNetHandle playback)
{
    return answer("slowPlayback", {playback});
}

int32_t dhnet_normal_playback(DhNetHandle playback)
{
    return answer("normalPlayback", {playback});
}

// Fills in the current time only; the two other time arguments are left untouched.
int32_t dhnet_get_playback_time(DhNetHandle playback, DhNetTime *current, DhNetTime *, DhNetTime *)
{
    if (!answer("getPlaybackTime", {playback}))
        return 0;
    const std::lock_guard<std::mutex> guard(state().lock);
    *current = state().playbackTime;
    return 1;
}

DhNetHandle dhnet_start_search_devices(DhNetSearchDevicesCallback callback, void *)
{
    const int64_t handle = newHandle("startSearchDevices", {});
    // A search that fails to start leaves the earlier callback registered.
    if (handle != 0)
        state().search = callback;
    return handle;
}

// Keeps the search callback, so a record delivered after the stop still reaches it.
int32_t dhnet_stop_search_devices(DhNetHandle search)
{
    return answer("stopSearchDevices", {search});
}

// Play library.

int32_t dhplay_get_free_port(int32_t *port)
{
    // A success hands out port 7 each time; on failure the caller's port is not written.
    if (!answer("getFreePort", {}))
        return 0;
    *port = 7;
    return 1;
}

int32_t dhplay_release_port(int32_t port)
{
    return answer("releasePort", {port});
}

int32_t dhplay_open_file(int32_t port, const char *path)
{
    record(detail::call("openFile", {port}, path));
    const std::lock_guard<std::mutex> guard(state().lock);
    // Looks into the failing set directly because fails() would take the lock a second time.
    // Either a failing role or a listed path gives 0.
    return state().failing.count("openFile") || state().unopenable.count(QByteArray(path)) ? 0 : 1;
}

int32_t dhplay_close_file(int32_t port)
{
    return answer("closeFile", {port});
}

int32_t dhplay_play(int32_t port, void *window)
{
    return answer("play", {port, int64_t(reinterpret_cast<intptr_t>(window))});
}

// Waits for a running file-end callback and then drops it, so the callback has to be set again
// before another file end can be delivered. The answer is 1 whatever is scripted for "stop".
int32_t dhplay_stop(int32_t port)
{
    answer("stop", {port});
    callbackThread().waitIdle();
    const std::lock_guard<std::mutex> guard(state().lock);
    state().fileEnd = nullptr;
    return 1;
}

int32_t dhplay_set_file_end_callback(int32_t port, DhPlayFileEndCallback callback, void *user)
{
    if (!answer("setFileEndCallback", {port}))
        return 0;
    const std::lock_guard<std::mutex> guard(state().lock);
    state().fileEnd = callback;
    state().fileEndUser = user;
    state().fileEndPort = port;
    return 1;
}

int32_t dhplay_pause(int32_t port, int32_t pause)
{
    return answer("pause", {port, pause});
}

int32_t dhplay_fast(int32_t port)
{
    return answer("fast", {port});
}

int32_t dhplay_slow(int32_t port)
{
    return answer("slow", {port});
}

int32_t dhplay_one_by_one(int32_t port)
{
    return answer("oneByOne", {port});
}

int32_t dhplay_play_sound(int32_t port)
{
    return answer("playSound", {port});
}

int32_t dhplay_stop_sound(int32_t port)
{
    return answer("stopSound", {port});
}

// Recorded as "playVolume", which keeps it apart from the "setVolume" of a live stream.
int32_t dhplay_set_volume(int32_t port, int32_t volume)
{
    return answer("playVolume", {port, volume});
}

int32_t dhplay_capture_picture(int32_t port, const char *fileName, int32_t format)
{
    return answer("snapshot", {port, format}, fileName);
}

uint32_t dhplay_get_played_time(int32_t port)
{
    record(detail::call("getPlayedTime", {port}));
    const std::lock_guard<std::mutex> guard(state().lock);
    return state().played;
}

// Does not move the played time; dhplay_get_played_time goes on answering the value the test set.
int32_t dhplay_set_played_time(int32_t port, uint32_t milliseconds)
{
    record(detail::call("setPlayedTime", {port, milliseconds}));
    const std::lock_guard<std::mutex> guard(state().lock);
    State &s = state();
    // With {0, 1} the first seek fails and all later ones succeed, as the index stops at the last
    // entry.
    const int32_t result = s.seekResults.empty() ? 1 : s.seekResults[std::min(s.seekAt, s.seekResults.size() - 1)];
    ++s.seekAt;
    return result;
}

uint32_t dhplay_get_file_time(int32_t port)
{
    record(detail::call("getFileTime", {port}));
    const std::lock_guard<std::mutex> guard(state().lock);
    State &s = state();
    if (s.fileLengths.empty())
        return 0;
    // The growing counter is clamped on reading, so the last length repeats for as long as it is
    // polled.
    const uint32_t result = s.fileLengths[std::min(s.fileLengthAt, s.fileLengths.size() - 1)];
    ++s.fileLengthAt;
    return result;
}

} // extern "C"
