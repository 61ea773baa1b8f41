/*
 * Implements the NET_DVR and PlayM4 functions over one shared state that tests fill through the
 * fakehcnetsdk setters. Most exports pass their arguments to record(), which logs the call under
 * the exported name and picks its answer; functions that return data then copy scripted bytes or
 * times into the caller's buffers. Callbacks are stored when the adapter registers them, and the
 * deliver functions copy them under the lock, release it, and run them on the callback thread
 * until done. reset() drops calls and scripts but keeps the message and exception callbacks and
 * the handle counter.
 */
#include "support/fakehcnetsdk.h"

#include "support/callbackthread.h"
#include "support/fakecalls.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

// What the setters write and the exports read, all guarded by the one lock.
struct FakeHikState
{
    // Recursive, so code holding it can call a helper that locks again on the same thread. It does
    // not help across threads: a delivery must still run with the lock free.
    std::recursive_mutex lock;
    QVector<fakehcnetsdk::Call> calls;
    // Lasting answers by exported function name; an entry in queued goes before them.
    std::map<std::string, int64_t> results;
    std::map<std::string, std::deque<int64_t>> queued;
    uint32_t lastError = 0;
    // Serves handles and play ports alike. The first one is 100, and reset() does not turn it
    // back.
    int32_t nextHandle = 100;
    std::deque<HikFindRecord> foundFiles;
    std::map<uint32_t, QByteArray> configOutputs;
    QByteArray abilityReply;
    QVector<int32_t> downloadPositions{100};
    int downloadPolls = 0;
    // Read by both NET_DVR_GetPlayBackOsdTime and PlayM4_GetSystemTime.
    HikTime pictureTime{};
    uint32_t playedMilliseconds = 0;
    uint32_t fileMilliseconds = 0;
    QByteArrayList unopenable;
    QByteArray jpeg = QByteArray("\xff\xd8\xff\xd9", 4);
    // A copy of the latest login request, kept for its result callback and user pointer.
    HikLoginBlock loginBlock{};
    HikMessageCallback messageCallback = nullptr;
    void *messageUser = nullptr;
    HikExceptionCallback exceptionCallback = nullptr;
    void *exceptionUser = nullptr;
    // Held per port, so several open files can each have their own file-end callback.
    std::map<int32_t, std::pair<PlayFileEndCallback, void *>> fileEnds;
};

FakeHikState &state()
{
    // Never destroyed: the adapter cleans the library up at exit.
    static auto *fake = new FakeHikState;
    return *fake;
}

// Left alive at process exit like the state, because its tasks may use that state.
CallbackThread &callbackThread()
{
    static auto *thread = new CallbackThread;
    return *thread;
}

// Records a call and answers: a queued answer first, then the scripted one,
// then the given default.
int64_t record(const char *function, QVector<int64_t> values, QByteArrayList texts = {},
               const void *bytes = nullptr, std::size_t size = 0, int64_t fallback = 1)
{
    FakeHikState &fake = state();
    const std::lock_guard<std::recursive_mutex> guard(fake.lock);
    fakehcnetsdk::Call call;
    call.function = function;
    call.values = std::move(values);
    call.texts = std::move(texts);
    // Copies the structure at the time of the call, so a test can inspect it after the caller's
    // own has gone.
    if (bytes)
        call.record = QByteArray(static_cast<const char *>(bytes), int(size));
    fake.calls.append(call);
    // With queued answers {0, 5} and a scripted 7, four calls return 0, 5, 7 and 7. A drained
    // queue stays in the map, which is why it is checked for being empty.
    auto queued = fake.queued.find(function);
    if (queued != fake.queued.end() && !queued->second.empty()) {
        const int64_t result = queued->second.front();
        queued->second.pop_front();
        return result;
    }
    const auto scripted = fake.results.find(function);
    // Callers that pass newHandle() as the fallback have drawn the number already, so a scripted
    // answer still uses one up.
    return scripted != fake.results.end() ? scripted->second : fallback;
}

int32_t newHandle()
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().nextHandle++;
}

// Returns after the task has run. Called with the lock held, it would hang as soon as the callback
// entered an export, since that runs on the other thread.
void deliver(const std::function<void()> &task)
{
    callbackThread().post(task);
    callbackThread().waitIdle();
}

} // namespace

namespace fakehcnetsdk {

void reset()
{
    // Done before locking, so a callback still running can take the lock and its calls are cleared
    // with the rest.
    callbackThread().waitIdle();
    FakeHikState &fake = state();
    const std::lock_guard<std::recursive_mutex> guard(fake.lock);
    fake.calls.clear();
    fake.results.clear();
    fake.queued.clear();
    fake.lastError = 0;
    fake.foundFiles.clear();
    fake.configOutputs.clear();
    fake.abilityReply.clear();
    fake.downloadPositions = {100};
    fake.downloadPolls = 0;
    fake.pictureTime = HikTime{};
    fake.playedMilliseconds = 0;
    fake.fileMilliseconds = 0;
    fake.unopenable.clear();
    fake.jpeg = QByteArray("\xff\xd8\xff\xd9", 4);
    // With the block emptied, deliverLoginResult() finds no callback until the next login.
    fake.loginBlock = HikLoginBlock{};
    fake.fileEnds.clear();
}

// Hands out a copy, so recording can go on while the test reads it.
QVector<Call> calls()
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().calls;
}

QVector<Call> callsOf(const char *function)
{
    return FakeCalls::of(calls(), function);
}

QByteArrayList functionNames()
{
    return FakeCalls::functionNames(calls());
}

// Holds until replaced or reset. NET_DVR_GetDownloadPos, PlayM4_GetPlayedTimeEx,
// PlayM4_GetFileTime and NET_DVR_GetLastError do not use it; they have setters of their own.
void setResult(const char *function, int64_t result)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().results[function] = result;
}

// Adds behind answers still waiting; each one serves a single call.
void queueResults(const char *function, const QVector<int64_t> &results)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    auto &queue = state().queued[function];
    queue.insert(queue.end(), results.begin(), results.end());
}

// Independent of the results: scripting a function to fail does not change the last error, so a
// test sets both.
void setLastError(uint32_t error)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().lastError = error;
}

// Appends to the files already waiting. They belong to no particular search, and starting one does
// not rewind them.
void queueFoundFiles(const QVector<HikFindRecord> &records)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().foundFiles.insert(state().foundFiles.end(), records.begin(), records.end());
}

// One reply per command; setting it again replaces the bytes.
void setConfigOutput(uint32_t command, const QByteArray &bytes)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().configOutputs[command] = bytes;
}

void setAbilityReply(const QByteArray &bytes)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().abilityReply = bytes;
}

// Starts over at the first position, whatever number of polls came before.
void setDownloadPositions(const QVector<int32_t> &positions)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().downloadPositions = positions;
    state().downloadPolls = 0;
}

void setPictureTime(const HikTime &time)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().pictureTime = time;
}

void setPlayedMilliseconds(uint32_t milliseconds)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().playedMilliseconds = milliseconds;
}

void setFileMilliseconds(uint32_t milliseconds)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().fileMilliseconds = milliseconds;
}

// Replaces the whole list, so an empty one makes every path openable again.
void setUnopenableFiles(const QByteArrayList &paths)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().unopenable = paths;
}

void setJpeg(const QByteArray &jpeg)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    state().jpeg = jpeg;
}

HikLoginBlock lastLoginBlock()
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().loginBlock;
}

void deliverLoginResult(int32_t loginId, uint32_t result, const HikDeviceInfo &device, uint32_t lastError)
{
    const HikLoginBlock block = lastLoginBlock();
    deliver([=]() {
        // Set on the callback thread right before the callback, so that NET_DVR_GetLastError
        // called from inside it returns this error.
        setLastError(lastError);
        // The captured device is const inside the task, while the callback is given a pointer to a
        // changeable copy.
        HikDeviceInfo info = device;
        if (block.resultCallback)
            block.resultCallback(loginId, result, &info, block.resultUser);
    });
}

void deliverMessage(int32_t command, int32_t loginId, bool loginIdValid, const QByteArray &buffer)
{
    HikMessageCallback callback = nullptr;
    void *user = nullptr;
    {
        // The inner scope ends before deliver(), so the callback finds the lock free.
        const std::lock_guard<std::recursive_mutex> guard(state().lock);
        callback = state().messageCallback;
        user = state().messageUser;
    }
    deliver([=]() {
        // Zeroed first, so that everything but the login id and its valid flag reads as 0.
        HikAlarmer alarmer{};
        alarmer.loginIdValid = loginIdValid ? 1 : 0;
        alarmer.loginId = loginId;
        // A local copy gives the callback a writable buffer and leaves the test's bytes alone. It
        // lives only until the callback returns.
        QByteArray bytes = buffer;
        if (callback)
            callback(command, &alarmer, bytes.data(), uint32_t(bytes.size()), user);
    });
}

void deliverException(uint32_t type, int32_t loginId, int32_t handle)
{
    HikExceptionCallback callback = nullptr;
    void *user = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> guard(state().lock);
        callback = state().exceptionCallback;
        user = state().exceptionUser;
    }
    deliver([=]() {
        if (callback)
            callback(type, loginId, handle, user);
    });
}

// A port with no callback registered, or one already freed, leaves the target null, and the
// delivery does nothing.
void deliverFileEnd(int32_t port)
{
    std::pair<PlayFileEndCallback, void *> target{nullptr, nullptr};
    {
        const std::lock_guard<std::recursive_mutex> guard(state().lock);
        const auto found = state().fileEnds.find(port);
        if (found != state().fileEnds.end())
            target = found->second;
    }
    deliver([=]() {
        if (target.first)
            target.first(port, target.second);
    });
}

// Lets a test run its own code on the thread that library callbacks use; it returns when the task
// is done.
void runOnFakeThread(const std::function<void()> &task)
{
    deliver(task);
}

} // namespace fakehcnetsdk

extern "C" {

int32_t NET_DVR_Init(void) { return int32_t(record("NET_DVR_Init", {})); }
int32_t NET_DVR_Cleanup(void) { return int32_t(record("NET_DVR_Cleanup", {})); }
uint32_t NET_DVR_GetSDKVersion(void) { return uint32_t(record("NET_DVR_GetSDKVersion", {}, {}, nullptr, 0, 0x0501)); }

// Not recorded, so error queries do not appear among the calls a test compares.
uint32_t NET_DVR_GetLastError(void)
{
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().lastError;
}

int32_t NET_DVR_SetDVRMessageCallBack_V30(HikMessageCallback callback, void *user)
{
    {
        // Stored before the answer is looked up, so the callback is registered even when this
        // function is scripted to fail.
        const std::lock_guard<std::recursive_mutex> guard(state().lock);
        state().messageCallback = callback;
        state().messageUser = user;
    }
    return int32_t(record("NET_DVR_SetDVRMessageCallBack_V30", {}));
}

int32_t NET_DVR_SetExceptionCallBack_V30(uint32_t, void *, HikExceptionCallback callback, void *user)
{
    {
        const std::lock_guard<std::recursive_mutex> guard(state().lock);
        state().exceptionCallback = callback;
        state().exceptionUser = user;
    }
    return int32_t(record("NET_DVR_SetExceptionCallBack_V30", {}));
}

// Answers 0 unless scripted. The output argument is not filled in; the device information comes
// later through deliverLoginResult(), which uses the block saved here.
int32_t NET_DVR_Login_V40(HikLoginBlock *login, HikLoginOutput *)
{
    {
        const std::lock_guard<std::recursive_mutex> guard(state().lock);
        state().loginBlock = *login;
    }
    return int32_t(record("NET_DVR_Login_V40", {}, {}, login, sizeof(*login), 0));
}

int32_t NET_DVR_Logout(int32_t loginId) { return int32_t(record("NET_DVR_Logout", {loginId})); }

// Without a script the answer is a fresh handle, and the setup structure is kept as raw bytes in
// the call.
int32_t NET_DVR_SetupAlarmChan_V41(int32_t loginId, HikAlarmSetup *setup)
{
    return int32_t(record("NET_DVR_SetupAlarmChan_V41", {loginId}, {}, setup, sizeof(*setup), newHandle()));
}

int32_t NET_DVR_CloseAlarmChan_V30(int32_t handle) { return int32_t(record("NET_DVR_CloseAlarmChan_V30", {handle})); }

// The scripted result and the output bytes are independent: the output is filled even when the
// result says failure, and a command without scripted bytes leaves it untouched.
int32_t NET_DVR_GetDeviceConfig(int32_t loginId, uint32_t command, uint32_t count, void *input, uint32_t inputSize,
                                void *status, void *output, uint32_t outputSize)
{
    const int64_t result = record("NET_DVR_GetDeviceConfig", {loginId, command, count, inputSize, outputSize}, {},
                                  input, inputSize);
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    const auto found = state().configOutputs.find(command);
    // Copies no more than the caller's buffer holds: 10 scripted bytes into a buffer of 4 deliver
    // the first 4.
    if (found != state().configOutputs.end())
        std::memcpy(output, found->second.constData(), std::min<std::size_t>(found->second.size(), outputSize));
    // Clears the first 32-bit status only, even if count asks for more.
    if (status)
        std::memset(status, 0, sizeof(uint32_t));
    return int32_t(result);
}

// The input is recorded by its given length and needs no terminator. The reply is cut to the
// output size, and nothing is written behind it, so a reply that must end in a zero has to include
// one or rely on a cleared buffer.
int32_t NET_DVR_GetDeviceAbility(int32_t loginId, uint32_t abilityType, char *input, uint32_t inputLength,
                                 char *output, uint32_t outputSize)
{
    const int64_t result = record("NET_DVR_GetDeviceAbility", {loginId, abilityType, inputLength, outputSize},
                                  {QByteArray(input, int(inputLength))});
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    std::memcpy(output, state().abilityReply.constData(), std::min<std::size_t>(state().abilityReply.size(), outputSize));
    return int32_t(result);
}

int32_t NET_DVR_SetCapturePictureMode(uint32_t mode) { return int32_t(record("NET_DVR_SetCapturePictureMode", {mode})); }

// The stream data callback is not kept, so a preview started here never delivers any data.
int32_t NET_DVR_RealPlay_V40(int32_t loginId, HikPreviewInfo *preview, HikRealDataCallback, void *)
{
    return int32_t(record("NET_DVR_RealPlay_V40", {loginId}, {}, preview, sizeof(*preview), newHandle()));
}

int32_t NET_DVR_StopRealPlay(int32_t handle) { return int32_t(record("NET_DVR_StopRealPlay", {handle})); }
int32_t NET_DVR_OpenSound(int32_t handle) { return int32_t(record("NET_DVR_OpenSound", {handle})); }
int32_t NET_DVR_CloseSound(void) { return int32_t(record("NET_DVR_CloseSound", {})); }

int32_t NET_DVR_SaveRealData(int32_t handle, char *fileName)
{
    return int32_t(record("NET_DVR_SaveRealData", {handle}, {QByteArray(fileName)}));
}

int32_t NET_DVR_StopSaveRealData(int32_t handle) { return int32_t(record("NET_DVR_StopSaveRealData", {handle})); }

int32_t NET_DVR_CapturePicture(int32_t handle, char *fileName)
{
    return int32_t(record("NET_DVR_CapturePicture", {handle}, {QByteArray(fileName)}));
}

// The values follow the parameter order: login, channel, command, stop, speed.
int32_t NET_DVR_PTZControlWithSpeed_Other(int32_t loginId, int32_t channel, uint32_t command, uint32_t stop,
                                          uint32_t speed)
{
    return int32_t(record("NET_DVR_PTZControlWithSpeed_Other", {loginId, channel, command, stop, speed}));
}

int32_t NET_DVR_PTZPreset_Other(int32_t loginId, int32_t channel, uint32_t command, uint32_t presetIndex)
{
    return int32_t(record("NET_DVR_PTZPreset_Other", {loginId, channel, command, presetIndex}));
}

int32_t NET_DVR_PTZCruise_Other(int32_t loginId, int32_t channel, uint32_t command, uint8_t route, uint8_t point,
                                uint16_t value)
{
    return int32_t(record("NET_DVR_PTZCruise_Other", {loginId, channel, command, route, point, value}));
}

int32_t NET_DVR_FindFile_V40(int32_t loginId, HikFindCondition *condition)
{
    return int32_t(record("NET_DVR_FindFile_V40", {loginId}, {}, condition, sizeof(*condition), newHandle()));
}

// Hands out the queued files first, one per call and for any handle, then falls back to the
// scripted answer or "no more".
int32_t NET_DVR_FindNextFile_V40(int32_t findHandle, HikFindRecord *found)
{
    {
        const std::lock_guard<std::recursive_mutex> guard(state().lock);
        if (!state().foundFiles.empty()) {
            *found = state().foundFiles.front();
            state().foundFiles.pop_front();
            // Logged by hand instead of through record(), so queued or scripted results are
            // neither used nor consumed while files remain.
            fakehcnetsdk::Call call;
            call.function = "NET_DVR_FindNextFile_V40";
            call.values = {findHandle};
            state().calls.append(call);
            return HIK_FIND_FILE;
        }
    }
    return int32_t(record("NET_DVR_FindNextFile_V40", {findHandle}, {}, nullptr, 0, HIK_FIND_NO_MORE));
}

int32_t NET_DVR_FindClose_V30(int32_t findHandle) { return int32_t(record("NET_DVR_FindClose_V30", {findHandle})); }

// The texts hold the name on the device first and the local name second.
int32_t NET_DVR_GetFileByName(int32_t loginId, char *deviceFileName, char *savedFileName)
{
    return int32_t(record("NET_DVR_GetFileByName", {loginId}, {QByteArray(deviceFileName), QByteArray(savedFileName)},
                          nullptr, 0, newHandle()));
}

int32_t NET_DVR_GetFileByTime_V40(int32_t loginId, char *savedFileName, HikDownloadCondition *condition)
{
    return int32_t(record("NET_DVR_GetFileByTime_V40", {loginId}, {QByteArray(savedFileName)}, condition,
                          sizeof(*condition), newHandle()));
}

int32_t NET_DVR_GetDownloadPos(int32_t handle)
{
    // Called for the log only; the value returned comes from the scripted positions.
    record("NET_DVR_GetDownloadPos", {handle});
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    FakeHikState &fake = state();
    // Positions {0, 50, 100} answer 0, 50, 100 and then 100 again. With an empty list the index is
    // -1, for which value() returns its default of 100.
    const int index = std::min(fake.downloadPolls, fake.downloadPositions.size() - 1);
    ++fake.downloadPolls;
    return fake.downloadPositions.value(index, 100);
}

int32_t NET_DVR_StopGetFile(int32_t handle) { return int32_t(record("NET_DVR_StopGetFile", {handle})); }

int32_t NET_DVR_PlayBackByName(int32_t loginId, char *deviceFileName, HikWindow window)
{
    return int32_t(record("NET_DVR_PlayBackByName", {loginId, int64_t(reinterpret_cast<intptr_t>(window))},
                          {QByteArray(deviceFileName)}, nullptr, 0, newHandle()));
}

// The playback structure is recorded as bytes; a test casts them back to see the requested times.
int32_t NET_DVR_PlayBackByTime_V40(int32_t loginId, HikPlaybackRecord *playback)
{
    return int32_t(record("NET_DVR_PlayBackByTime_V40", {loginId}, {}, playback, sizeof(*playback), newHandle()));
}

// Records the control code and the input length but not the input itself.
int32_t NET_DVR_PlayBackControl_V40(int32_t handle, uint32_t control, void *, uint32_t inputLength, void *,
                                    uint32_t *)
{
    return int32_t(record("NET_DVR_PlayBackControl_V40", {handle, control, inputLength}));
}

int32_t NET_DVR_PlayBackControl(int32_t handle, uint32_t control, uint32_t input, uint32_t *)
{
    return int32_t(record("NET_DVR_PlayBackControl", {handle, control, input}));
}

// Writes the scripted time whatever the result, so a scripted failure still changes osdTime.
int32_t NET_DVR_GetPlayBackOsdTime(int32_t handle, HikTime *osdTime)
{
    const int64_t result = record("NET_DVR_GetPlayBackOsdTime", {handle});
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    *osdTime = state().pictureTime;
    return int32_t(result);
}

int32_t NET_DVR_StopPlayBack(int32_t handle) { return int32_t(record("NET_DVR_StopPlayBack", {handle})); }

// ---- play library ----

uint32_t PlayM4_GetSdkVersion(void) { return uint32_t(record("PlayM4_GetSdkVersion", {}, {}, nullptr, 0, 0x0701)); }

int32_t PlayM4_GetPort(int32_t *port)
{
    // Drawn first because the port number is part of the recorded call. A failing call uses the
    // number up but leaves the caller's port unwritten.
    const int32_t next = newHandle();
    const int64_t result = record("PlayM4_GetPort", {next});
    if (result)
        *port = next;
    return int32_t(result);
}

int32_t PlayM4_FreePort(int32_t port)
{
    {
        const std::lock_guard<std::recursive_mutex> guard(state().lock);
        // A file end delivered for this port from now on reaches nobody.
        state().fileEnds.erase(port);
    }
    return int32_t(record("PlayM4_FreePort", {port}));
}

int32_t PlayM4_SetFileEndCallback(int32_t port, PlayFileEndCallback callback, void *user)
{
    {
        const std::lock_guard<std::recursive_mutex> guard(state().lock);
        // Setting it again for the same port replaces both the callback and its user pointer.
        state().fileEnds[port] = {callback, user};
    }
    return int32_t(record("PlayM4_SetFileEndCallback", {port}));
}

// A listed path fails even if success is scripted. The call is recorded first, so it still
// consumes a queued answer.
int32_t PlayM4_OpenFile(int32_t port, char *fileName)
{
    const int64_t result = record("PlayM4_OpenFile", {port}, {QByteArray(fileName)});
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().unopenable.contains(QByteArray(fileName)) ? 0 : int32_t(result);
}

int32_t PlayM4_CloseFile(int32_t port) { return int32_t(record("PlayM4_CloseFile", {port})); }

int32_t PlayM4_Play(int32_t port, PlayWindow window)
{
    return int32_t(record("PlayM4_Play", {port, int64_t(reinterpret_cast<intptr_t>(window))}));
}

int32_t PlayM4_Stop(int32_t port) { return int32_t(record("PlayM4_Stop", {port})); }
int32_t PlayM4_Pause(int32_t port, uint32_t pause) { return int32_t(record("PlayM4_Pause", {port, pause})); }
int32_t PlayM4_OneByOne(int32_t port) { return int32_t(record("PlayM4_OneByOne", {port})); }
int32_t PlayM4_Fast(int32_t port) { return int32_t(record("PlayM4_Fast", {port})); }
int32_t PlayM4_Slow(int32_t port) { return int32_t(record("PlayM4_Slow", {port})); }

// Recorded only: the played time that is reported stays as the test set it.
int32_t PlayM4_SetPlayedTimeEx(int32_t port, uint32_t milliseconds)
{
    return int32_t(record("PlayM4_SetPlayedTimeEx", {port, milliseconds}));
}

uint32_t PlayM4_GetPlayedTimeEx(int32_t port)
{
    record("PlayM4_GetPlayedTimeEx", {port});
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().playedMilliseconds;
}

uint32_t PlayM4_GetFileTime(int32_t port)
{
    record("PlayM4_GetFileTime", {port});
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    return state().fileMilliseconds;
}

int32_t PlayM4_GetSystemTime(int32_t port, PlayTime *time)
{
    const int64_t result = record("PlayM4_GetSystemTime", {port});
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    // The same scripted time as for network playback, copied field by field into the play
    // library's own type.
    const HikTime &picture = state().pictureTime;
    *time = PlayTime{picture.year, picture.month, picture.day, picture.hour, picture.minute, picture.second};
    return int32_t(result);
}

int32_t PlayM4_PlaySoundShare(int32_t port) { return int32_t(record("PlayM4_PlaySoundShare", {port})); }
int32_t PlayM4_StopSoundShare(int32_t port) { return int32_t(record("PlayM4_StopSoundShare", {port})); }

int32_t PlayM4_GetJPEG(int32_t port, uint8_t *buffer, uint32_t size, uint32_t *jpegSize)
{
    const int64_t result = record("PlayM4_GetJPEG", {port, size});
    const std::lock_guard<std::recursive_mutex> guard(state().lock);
    const QByteArray &jpeg = state().jpeg;
    // A picture larger than the buffer is cut, and the size reported is what was copied: the
    // default 4 bytes into a buffer of 2 give a size of 2.
    const uint32_t length = std::min<uint32_t>(uint32_t(jpeg.size()), size);
    std::memcpy(buffer, jpeg.constData(), length);
    *jpegSize = length;
    return int32_t(result);
}

} // extern "C"
