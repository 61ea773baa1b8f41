/*
 * Answers the network library's functions from scripts, records the calls made to them and plays
 * the device's side by running callbacks on a worker thread. A start function stores a copy of the
 * request under a handle; a later deliver or post function queues a task that looks the handle up,
 * copies the request and calls the callback in it. Stop functions set a stopped flag under
 * dataMutex, then wait on deliveryMutex, so no callback of that session runs after they return.
 * Where both mutexes are held, deliveryMutex is taken first. Neither waiting for the worker nor
 * calling out may happen with dataMutex held.
 */
#include "support/fakektnet.h"

#include "support/callbackthread.h"
#include "support/fakecalls.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Holds the login, preview, parameter and JSON state. Record searches, downloads and record plays
// live in statics of their own further down, but are guarded by the same two mutexes and delivered
// by the same worker.
class FakeKtNetState : public CallbackThread
{
public:
    // Ends the worker before the mutexes and maps its tasks use are destroyed.
    ~FakeKtNetState() { stop(); }

    // Scripts and records, under dataMutex.
    std::mutex dataMutex;
    QVector<fakektnet::Call> calls;
    // Returned by a login start as it is, without counting up, so repeated logins get the same
    // handle until a test sets another one. 0 makes the login fail.
    KTNetHandle nextHandle = 1;
    int32_t devInfoResult = 1;
    // Either empty or exactly as long as the library's record, because the setter pads or cuts it.
    // While it is empty, a query leaves the caller's record alone even when it reports success.
    QByteArray devInfo;
    int32_t httpDevInfoResult = 1;
    QByteArray httpDevInfo;
    int32_t captureResult = 1;
    // Request of the latest login. There is one slot, so a new login takes over the callbacks from
    // the one before.
    ConnectionStartRecord start{};
    // True before the first login too, so that a delivery made then is dropped.
    bool stopped = true;
    struct Preview
    {
        KTNetHandle login = 0;
        PreviewStreamRecord request{};
        bool stopped = false;
    };
    // Stopped previews stay in the map with their flag set, which keeps their request readable and
    // lets a second stop be told from the first.
    std::map<KTNetHandle, Preview> previews;
    KTNetHandle nextPreview = 1001;
    // A scripted 0 is a real answer, a refused start, which is why "none" has to be negative.
    KTNetHandle scriptedPreview = -1; // -1: none scripted
    KTNetHandle lastPreview = 0;

    // Keyed by login and parameter id; an entry under login 0 serves the logins that have no entry
    // of their own.
    std::map<std::pair<KTNetHandle, int32_t>, fakektnet::ParamScript> paramScripts;
    QByteArray jsonQueryReply = "{}";
    int32_t jsonQueryResult = 1;
    // When false, a query returns its result without calling the reply callback.
    bool jsonQueryWithReply = true;
    int32_t jsonSetResult = 1;
    QByteArray jsonSetDoneReply = "{}";
    KTNetHandle scriptedJsonStart = -1; // -1: none scripted
    KTNetHandle nextJsonStart = 501;
    KTNetHandle lastJsonStart = 0;
    struct PendingJsonSet
    {
        KTNetHandle login = 0;
        JsonDoneCallback onDone = nullptr;
        void *user = nullptr;
    };
    // Asynchronous sets waiting for their answer. An entry is taken out when it is answered or
    // when its login stops, so it completes at most once.
    std::map<KTNetHandle, PendingJsonSet> pendingJson;

    // Held while a callback runs, so that a stop can wait for it.
    std::mutex deliveryMutex;
};

// Built on first use, so it is ready no matter in which order the static objects of the test
// program are set up.
FakeKtNetState &fake()
{
    static FakeKtNetState state;
    return state;
}

// The handle a new session gets: the one a test scripted (used once), else
// the next of the count. Under dataMutex.
KTNetHandle takeSessionHandle(KTNetHandle *scripted, KTNetHandle *next)
{
    // Zero counts as scripted. With *scripted at 0 and *next at 1001, the first call returns 0 and
    // clears the script, and the second returns 1001 and leaves 1002 in *next.
    if (*scripted >= 0) {
        const KTNetHandle handle = *scripted;
        *scripted = -1;
        return handle;
    }
    return (*next)++;
}

// Previews, record searches, downloads and record plays are kept in maps of
// handle to an entry with a stopped flag, under dataMutex.
template <typename Sessions>
bool sessionStopped(const Sessions &sessions, KTNetHandle handle)
{
    const auto found = sessions.find(handle);
    // A handle that was never opened counts as stopped, so a test can't tell the two apart here.
    return found == sessions.end() || found->second.stopped;
}

// The entry of handle (0: the last one opened); null when it is unknown or
// stopped.
template <typename Sessions>
const typename Sessions::mapped_type *liveSession(const Sessions &sessions, KTNetHandle handle, KTNetHandle last)
{
    // The pointer leads into the map, so it may be used only while dataMutex is held; callers copy
    // what they need before letting go. If nothing was opened yet, last is 0 too and the lookup
    // finds nothing, since sessions are not stored under 0.
    const auto found = sessions.find(handle ? handle : last);
    return found == sessions.end() || found->second.stopped ? nullptr : &found->second;
}

// Stops the session of handle; false when it is unknown or stopped already.
template <typename Sessions>
bool stopSession(Sessions &sessions, KTNetHandle handle)
{
    const auto found = sessions.find(handle);
    if (found == sessions.end() || found->second.stopped)
        return false;
    // The entry is kept, not erased, so the next stop of the same handle gets false.
    found->second.stopped = true;
    return true;
}

// Takes dataMutex itself, so it must be called without it: the mutex is not recursive. This is why
// the library functions below record either before or after their own locked block.
void recordCall(const char *function, KTNetHandle handle, const void *record, std::size_t size,
                int64_t value = 0, const QByteArrayList &texts = {})
{
    const fakektnet::Call call = fakektnet::makeCall(function, handle, record, size, value, texts);
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().calls.append(call);
}

// Runs one callback of the current login unless it was stopped.
void deliver(const std::function<void(const ConnectionStartRecord &)> &callback)
{
    FakeKtNetState &state = fake();
    // Held until the callback has returned; a stop on another thread waits for it.
    const std::lock_guard<std::mutex> delivery(state.deliveryMutex);
    ConnectionStartRecord start;
    {
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        // Checked after deliveryMutex was taken. A stop sets the flag before it waits for that
        // mutex, so a task that comes later sees the flag and gives up.
        if (state.stopped)
            return;
        // Copied so that dataMutex is free during the callback, which may call the library's
        // functions and so need it.
        start = state.start;
    }
    callback(start);
}

// Runs one callback of a preview (0: the last) unless it was stopped.
void deliverToPreview(KTNetHandle preview, const std::function<void(const PreviewStreamRecord &)> &callback)
{
    FakeKtNetState &state = fake();
    const std::lock_guard<std::mutex> delivery(state.deliveryMutex);
    PreviewStreamRecord request;
    {
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        // Looked up when the task runs: a 0 posted earlier means the preview that is the last one
        // by then.
        const FakeKtNetState::Preview *entry = liveSession(state.previews, preview, state.lastPreview);
        if (!entry)
            return;
        request = entry->request;
    }
    callback(request);
}

// Waits for a running callback unless called from one.
void waitForDelivery()
{
    // The worker holds deliveryMutex while it runs a callback, so a stop called from that callback
    // would wait for itself without this test. Elsewhere, taking the mutex and dropping it at once
    // is enough to know that the running callback is done.
    if (!fake().onWorker()) {
        const std::lock_guard<std::mutex> delivery(fake().deliveryMutex);
    }
}

// Cuts or zero-pads to exactly size bytes: for size 5, three bytes get two zeros appended and
// seven bytes lose the last two. Callers can then copy a full record without reading past the
// scripted bytes.
QByteArray fixedSize(const QByteArray &bytes, int size)
{
    QByteArray sized = bytes.left(size);
    sized.append(QByteArray(size - sized.size(), '\0'));
    return sized;
}

// The script of a parameter id for a login, or the one for every login.
fakektnet::ParamScript paramScript(KTNetHandle login, int32_t paramId)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    // The login's own script wins, then the one under login 0; with neither, the defaults of
    // ParamScript apply. The result is a copy, so it stays valid after the lock is gone.
    auto found = fake().paramScripts.find({login, paramId});
    if (found == fake().paramScripts.end())
        found = fake().paramScripts.find({0, paramId});
    return found == fake().paramScripts.end() ? fakektnet::ParamScript{} : found->second;
}

bool maskNames(const ChannelMask *mask, int channel)
{
    // No mask selects every channel. Channel 37, for example, is bit 5 of word 1 (37 / 32 = 1, 37
    // % 32 = 5). The channel must lie within the mask, as nothing is checked here.
    return !mask || ((mask->bits[channel / 32] >> (channel % 32)) & 1);
}

QByteArray maskBytes(const ChannelMask *mask)
{
    // A query without a mask gives an empty array, which a test can tell from a mask with no bit
    // set.
    return mask ? QByteArray(reinterpret_cast<const char *>(mask), int(sizeof *mask)) : QByteArray();
}

// The records a set points at, stepping by each record's StructSize.
QByteArrayList sentRecords(const ParamSetHeader *set)
{
    // Reads the first four bytes of a record as its size. Copying them out avoids reading through
    // a pointer whose type and alignment are not known here.
    auto sizeOf = [](const void *record) {
        uint32_t size = 0;
        std::memcpy(&size, record, sizeof size);
        return size;
    };
    QByteArrayList records;
    // The device record comes first even when it is absent, as an empty array, so channel record i
    // is found at index i + 1.
    records.append(set->deviceRecord
                       ? QByteArray(static_cast<const char *>(set->deviceRecord), int(sizeOf(set->deviceRecord)))
                       : QByteArray());
    const char *next = static_cast<const char *>(set->channelRecords);
    for (uint32_t i = 0; next && i < set->channelCount; ++i) {
        const uint32_t size = sizeOf(next);
        records.append(QByteArray(next, int(size)));
        // A size of 0 gives no way to find the next record. With channelCount 3 and sizes 40 and
        // 0, the list ends up as the device record, 40 bytes and an empty array.
        if (size == 0)
            break;
        next += size;
    }
    return records;
}

// Answers a query by calling back on the caller's own thread, before it returns, with no lock
// held. The scripted result does not decide whether records are delivered: they come even with
// result 0.
int32_t runParamQuery(const char *function, KTNetHandle login, const ParamQueryHeader *query, bool defaults)
{
    fakektnet::Call call;
    call.function = function;
    call.handle = login;
    call.record = QByteArray(reinterpret_cast<const char *>(query), int(sizeof *query));
    call.value = query->paramId;
    // The mask is copied separately because the query record holds just a pointer to it.
    call.records = {maskBytes(query->channelMask)};
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        fake().calls.append(call);
    }
    const fakektnet::ParamScript script = paramScript(login, query->paramId);
    // A default query falls back to the normal records where no default ones are scripted. Device
    // and channel records are chosen independently, so one can be default and the other normal.
    const QByteArray device = defaults && !script.defaultDeviceRecord.isEmpty() ? script.defaultDeviceRecord
                                                                                : script.deviceRecord;
    const QByteArrayList channels = defaults && !script.defaultChannelRecords.isEmpty()
                                        ? script.defaultChannelRecords
                                        : script.channelRecords;
    // A size of 0 or a missing callback means that the caller does not want the device record.
    if (query->onDeviceRecord && query->deviceRecordSize && !device.isEmpty()) {
        const QByteArray sized = fixedSize(device, int(query->deviceRecordSize));
        query->onDeviceRecord(sized.constData(), query->userData);
    }
    // The bound of 256 keeps the index passed to maskNames limited however many records a test
    // scripts. Channels go out in ascending order.
    for (int c = 0; c < channels.size() && c < 256; ++c) {
        // An empty scripted record stands for a channel that does not answer; the ones after it
        // are still delivered.
        if (!query->onChannelRecord || !query->channelRecordSize || channels[c].isEmpty()
            || !maskNames(query->channelMask, c))
            continue;
        // The bytes live until the end of this pass, so the callback has to copy what it wants to
        // keep.
        const QByteArray sized = fixedSize(channels[c], int(query->channelRecordSize));
        query->onChannelRecord(sized.constData(), query->userData);
    }
    return defaults ? script.defaultResult : script.result;
}

// The variant that writes into the caller's buffers instead of calling back. Unlike runParamQuery
// it writes nothing when the result is 0, and the channel mask is recorded but does not filter the
// channels.
int32_t runParamQueryEx(const char *function, KTNetHandle login, const ParamQueryExHeader *query, bool defaults)
{
    fakektnet::Call call;
    call.function = function;
    call.handle = login;
    call.record = QByteArray(reinterpret_cast<const char *>(query), int(sizeof *query));
    call.value = query->paramId;
    call.records = {maskBytes(query->channelMask)};
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        fake().calls.append(call);
    }
    const fakektnet::ParamScript script = paramScript(login, query->paramId);
    const int32_t result = defaults ? script.defaultResult : script.result;
    if (result == 0)
        return 0;
    const QByteArray device = defaults && !script.defaultDeviceRecord.isEmpty() ? script.defaultDeviceRecord
                                                                                : script.deviceRecord;
    const QByteArrayList channels = defaults && !script.defaultChannelRecords.isEmpty()
                                        ? script.defaultChannelRecords
                                        : script.channelRecords;
    if (query->deviceBuffer && query->deviceBufferSize && !device.isEmpty()) {
        // Sized to the caller's buffer, so the copy fills it completely and a short script leaves
        // no old bytes at its end.
        const QByteArray sized = fixedSize(device, int(query->deviceBufferSize));
        std::memcpy(query->deviceBuffer, sized.constData(), std::size_t(sized.size()));
    }
    char *buffer = static_cast<char *>(query->channelBuffer);
    // Stops at the smaller of the caller's channel count and the number of scripted records; slots
    // beyond that keep their contents.
    for (uint32_t c = 0; buffer && query->channelRecordSize && c < query->channelCount
                         && int(c) < channels.size(); ++c) {
        if (channels[int(c)].isEmpty())
            continue;
        const QByteArray sized = fixedSize(channels[int(c)], int(query->channelRecordSize));
        // The slot depends on the channel and not on how many records were written. With records
        // of 100 bytes, channel 3 goes to offset 300 even if channel 2 was empty and its slot at
        // 200 stayed untouched.
        std::memcpy(buffer + std::size_t(c) * query->channelRecordSize, sized.constData(),
                    std::size_t(sized.size()));
    }
    return result;
}

} // namespace

// record plays: the login's stop and reset reach them (defined below)
namespace fakektnetrecordplays {
// Neither of these two locks anything: both expect the caller to hold dataMutex.
void resetState();
void stopLoginPlays(KTNetHandle login);
} // namespace fakektnetrecordplays

namespace fakektnet {

void reset()
{
    // Lets queued callbacks finish first, so that none from the previous test runs into the fresh
    // state. It has to precede the lock, which those callbacks need.
    fake().waitIdle();
    // Locks dataMutex itself, so it can't move below the guard, whereas the reset of the record
    // plays at the end relies on that guard.
    resetRecordSessions(); // record searches and downloads
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().calls.clear();
    fake().nextHandle = 1;
    fake().devInfoResult = 1;
    fake().devInfo.clear();
    fake().httpDevInfoResult = 1;
    fake().httpDevInfo.clear();
    fake().captureResult = 1;
    fake().start = ConnectionStartRecord{};
    fake().stopped = true;
    fake().previews.clear();
    fake().nextPreview = 1001;
    fake().scriptedPreview = -1;
    fake().lastPreview = 0;
    fake().paramScripts.clear();
    fake().jsonQueryReply = "{}";
    fake().jsonQueryResult = 1;
    fake().jsonQueryWithReply = true;
    fake().jsonSetResult = 1;
    fake().jsonSetDoneReply = "{}";
    fake().scriptedJsonStart = -1;
    fake().nextJsonStart = 501;
    fake().lastJsonStart = 0;
    fake().pendingJson.clear();
    fakektnetrecordplays::resetState(); // record plays
}

QVector<Call> calls()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return fake().calls;
}

QVector<Call> callsOf(const char *function)
{
    return FakeCalls::of(calls(), function);
}

QByteArrayList functionNames()
{
    return FakeCalls::functionNames(calls());
}

// Stays in force for later logins, unlike the scripted preview, search and download handles, which
// are used once.
void setStartResult(KTNetHandle handle)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().nextHandle = handle;
}

void setDevInfo(int32_t result, const QByteArray &record)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().devInfoResult = result;
    // Even an empty record becomes a full one of zeros. After this call a successful query
    // therefore overwrites the caller's record, which it does not do while nothing was set.
    fake().devInfo = fixedSize(record, int(sizeof(DeviceInfoRecord)));
}

void setHttpDevInfo(int32_t result, const QByteArray &record)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().httpDevInfoResult = result;
    // Padded to the size of the HTTP record, which KTNetGetHttpDevInfo copies as a whole.
    fake().httpDevInfo = fixedSize(record, int(sizeof(HttpDeviceInfoRecord)));
}

void setCaptureResult(int32_t result)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().captureResult = result;
}

// Still gives the request after the login was stopped; before the first login it is a zeroed
// record.
ConnectionStartRecord lastStart()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return fake().start;
}

bool loginStopped()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return fake().stopped;
}

// Passes null texts on as null: the flags are needed because constData() of an empty QByteArray is
// not a null pointer.
void deliverStatus(int32_t status, const char *deviceInfo, const char *channelInfo)
{
    const QByteArray info = deviceInfo ? QByteArray(deviceInfo) : QByteArray();
    const QByteArray channels = channelInfo ? QByteArray(channelInfo) : QByteArray();
    const bool hasInfo = deviceInfo, hasChannels = channelInfo;
    // The outer task outlives this scope as far as the compiler knows, so it captures by value.
    // The inner function runs inside deliver and may refer to the task's copies.
    fake().post([=] {
        deliver([&](const ConnectionStartRecord &start) {
            if (start.StatusTextsCallback)
                start.StatusTextsCallback(status, hasInfo ? info.constData() : nullptr,
                                          hasChannels ? channels.constData() : nullptr, start.User);
        });
    });
    fake().waitIdle();
}

void deliverStatusRecord(int32_t status, const ConnectionStatusRecord *record)
{
    const bool hasRecord = record;
    // The task gets its own copy of the record and, through the flag, passes null when the caller
    // gave null.
    const ConnectionStatusRecord copy = record ? *record : ConnectionStatusRecord{};
    fake().post([=] {
        deliver([&](const ConnectionStartRecord &start) {
            if (start.StatusRecordCallback)
                start.StatusRecordCallback(status, hasRecord ? &copy : nullptr, start.User);
        });
    });
    fake().waitIdle();
}

void deliverAlarm(uint16_t code, const QByteArray &data)
{
    // If the login has stopped or has no alarm callback, the alarm is dropped without a sign to
    // the test.
    fake().post([=] {
        deliver([&](const ConnectionStartRecord &start) {
            if (start.AlarmCallback)
                start.AlarmCallback(code, reinterpret_cast<const uint8_t *>(data.constData()),
                                    uint32_t(data.size()), start.User);
        });
    });
    fake().waitIdle();
}

// Returns without waiting, which lets a test stop the login while the status is queued or its
// callback is running. Both texts are null.
void postStatus(int32_t status)
{
    fake().post([=] {
        deliver([&](const ConnectionStartRecord &start) {
            if (start.StatusTextsCallback)
                start.StatusTextsCallback(status, nullptr, nullptr, start.User);
        });
    });
}

void waitIdle()
{
    fake().waitIdle();
}

void setPreviewStartResult(KTNetHandle preview)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    // Used up by the next preview start: 0 refuses that start, and a negative value means that
    // nothing is scripted.
    fake().scriptedPreview = preview;
}

// Looks the entry up whether or not it was stopped, so the request can be checked afterwards. A
// refused start does not change which preview is the last.
PreviewStreamRecord lastPreview()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    const auto found = fake().previews.find(fake().lastPreview);
    return found == fake().previews.end() ? PreviewStreamRecord{} : found->second.request;
}

KTNetHandle lastPreviewHandle()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return fake().lastPreview;
}

bool previewStopped(KTNetHandle preview)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return sessionStopped(fake().previews, preview);
}

// A code for a preview that is unknown or stopped when the task runs is dropped.
void postPreviewStatus(int32_t code, KTNetHandle preview)
{
    fake().post([=] {
        deliverToPreview(preview, [&](const PreviewStreamRecord &request) {
            if (request.StatusCallback)
                request.StatusCallback(code, request.User);
        });
    });
}

void postPreviewFrame(const QByteArray &frame, KTNetHandle preview)
{
    // The captured QByteArray keeps the bytes alive until the task has run, so the test may let go
    // of its frame at once.
    fake().post([=] {
        deliverToPreview(preview, [&](const PreviewStreamRecord &request) {
            if (request.FrameCallback)
                request.FrameCallback(reinterpret_cast<const uint8_t *>(frame.constData()),
                                      uint32_t(frame.size()), request.User);
        });
    });
}

void deliverPreviewStatus(int32_t code, KTNetHandle preview)
{
    // Posting and then waiting runs the callback on the worker, as a real delivery would, yet has
    // it finished when the test goes on.
    postPreviewStatus(code, preview);
    fake().waitIdle();
}

void deliverPreviewFrame(const QByteArray &frame, KTNetHandle preview)
{
    postPreviewFrame(frame, preview);
    fake().waitIdle();
}

void deliverPreviewMessage(const char *text, KTNetHandle preview)
{
    const bool hasText = text;
    const QByteArray copy = text ? QByteArray(text) : QByteArray();
    fake().post([=] {
        deliverToPreview(preview, [&](const PreviewStreamRecord &request) {
            if (request.MessageCallback)
                request.MessageCallback(hasText ? copy.constData() : nullptr, request.User);
        });
    });
    fake().waitIdle();
}

void setParamScript(int32_t paramId, const ParamScript &script, KTNetHandle login)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    // Replaces the whole script of that key. A script for a single login hides the one under login
    // 0 completely; their fields are not merged.
    fake().paramScripts[{login, paramId}] = script;
}

void setJsonQueryReply(const QByteArray &reply, int32_t result, bool withReply)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().jsonQueryReply = reply;
    fake().jsonQueryResult = result;
    fake().jsonQueryWithReply = withReply;
}

// Applies to the synchronous KTNetSetParamJson. An asynchronous set gets its result and reply from
// deliverJsonDone instead.
void setJsonSetResult(int32_t result, const QByteArray &doneReply)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().jsonSetResult = result;
    fake().jsonSetDoneReply = doneReply;
}

void setJsonAsyncStartResult(KTNetHandle request)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().scriptedJsonStart = request;
}

// Completes one waiting asynchronous set (0: the last one started). Returns false when that set is
// not waiting, because it was answered already, was dropped with its login or never existed. A set
// without a callback still counts as completed.
bool deliverJsonDone(const QByteArray &reply, int32_t result, KTNetHandle request)
{
    FakeKtNetState::PendingJsonSet pending;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        const KTNetHandle handle = request ? request : fake().lastJsonStart;
        const auto found = fake().pendingJson.find(handle);
        if (found == fake().pendingJson.end())
            return false;
        // Copied before the erase below, which destroys the entry.
        pending = found->second;
        // From here on the callback gets the real handle, even if the caller passed 0.
        request = handle;
        // Removed before the callback runs, so a callback that looks at the pending sets no longer
        // finds this one.
        fake().pendingJson.erase(found);
    }
    // Takes deliveryMutex itself because it does not go through deliver; a stop on another thread
    // can thus wait for this callback too.
    fake().post([=] {
        const std::lock_guard<std::mutex> delivery(fake().deliveryMutex);
        if (pending.onDone)
            pending.onDone(request, reply.constData(), result, pending.user);
    });
    fake().waitIdle();
    return true;
}

QVector<KTNetHandle> pendingJsonSets()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    QVector<KTNetHandle> handles;
    // The map is ordered by handle, so the handles come out ascending.
    for (const auto &entry : fake().pendingJson)
        handles.append(entry.first);
    return handles;
}

} // namespace fakektnet

extern "C" {

int32_t KTNetInit(void)
{
    recordCall("KTNetInit", 0, nullptr, 0);
    return 0;
}

int32_t KTNetRelease(void)
{
    recordCall("KTNetRelease", 0, nullptr, 0);
    return 0;
}

int32_t KTNetInitBrand001P2PPath(const char *directory)
{
    recordCall("KTNetInitBrand001P2PPath", 0, nullptr, 0, 0,
               {directory ? QByteArray(directory) : QByteArray()});
    return 0;
}

int32_t KTNetInitP2PServerInfo(const P2PServerRecord *servers)
{
    recordCall("KTNetInitP2PServerInfo", 0, servers, sizeof *servers);
    return 0;
}

KTNetHandle KTNetConnectionStartV1(const ConnectionStartRecord *start)
{
    auto text = [](const char *value) { return value ? QByteArray(value) : QByteArray(); };
    // The texts are recorded in the order address, user name, password, DDNS server. Missing ones
    // are kept as empty entries, so the positions do not shift.
    recordCall("KTNetConnectionStartV1", 0, start, sizeof *start, 0,
               {text(start->Address), text(start->UserName), text(start->Password),
                text(start->DdnsServerAddr)});
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().start = *start;
    // A scripted handle of 0 leaves the login stopped, so nothing is delivered for a start that
    // failed.
    fake().stopped = fake().nextHandle == 0;
    return fake().nextHandle;
}

// Ends the login together with its pending JSON sets, previews and record plays. Searches and
// downloads are not touched here; they have stop functions of their own.
int32_t KTNetConnectionStop(KTNetHandle *handle)
{
    recordCall("KTNetConnectionStop", handle ? *handle : 0, nullptr, 0);
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        // The fake keeps one login, so this does not depend on the handle passed in. The sessions
        // below do: they end only if the handle matches the login they were started with.
        fake().stopped = true;
        // Its pending JSON sets never complete.
        for (auto entry = fake().pendingJson.begin(); entry != fake().pendingJson.end();) {
            // erase gives back the iterator after the removed entry, so the loop must step forward
            // itself only when it keeps one.
            if (handle && entry->second.login == *handle)
                entry = fake().pendingJson.erase(entry);
            else
                ++entry;
        }
        // The login's previews end with it.
        for (auto &entry : fake().previews) {
            if (handle && entry.second.login == *handle)
                entry.second.stopped = true;
        }
        if (handle)
            fakektnetrecordplays::stopLoginPlays(*handle); // record plays
    }
    // Synchronous, like the library: wait for a callback that is running.
    waitForDelivery();
    // Cleared after the wait, so that a callback still running can see the caller's handle
    // unchanged.
    if (handle)
        *handle = 0;
    return 0;
}

int32_t KTNetResetConnection(KTNetHandle handle)
{
    recordCall("KTNetResetConnection", handle, nullptr, 0);
    return 0;
}

int32_t KTNetGetDevInfo(KTNetHandle handle, DeviceInfoRecord *info)
{
    recordCall("KTNetGetDevInfo", handle, nullptr, 0);
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    // The caller's record is written only on a non-zero result with a scripted record; otherwise
    // it keeps what was in it.
    if (fake().devInfoResult != 0 && !fake().devInfo.isEmpty())
        std::memcpy(info, fake().devInfo.constData(), sizeof *info);
    return fake().devInfoResult;
}

int32_t KTNetGetHttpDevInfo(KTNetHandle handle, HttpDeviceInfoRecord *info)
{
    recordCall("KTNetGetHttpDevInfo", handle, nullptr, 0);
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    if (fake().httpDevInfoResult != 0 && !fake().httpDevInfo.isEmpty())
        std::memcpy(info, fake().httpDevInfo.constData(), sizeof *info);
    return fake().httpDevInfoResult;
}

int32_t KTNetSimpleCmd(KTNetHandle handle, const SimpleCommandRecord *command)
{
    // A missing command is recorded with the value 0.
    recordCall("KTNetSimpleCmd", handle, command, sizeof *command, command ? command->Command : 0);
    return 0;
}

int32_t KTNetCapture(KTNetHandle handle, const CaptureRecord *capture)
{
    recordCall("KTNetCapture", handle, capture, sizeof *capture);
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return fake().captureResult;
}

KTNetHandle KTNetStartPreviewV1(KTNetHandle login, const PreviewStreamRecord *request)
{
    KTNetHandle preview = 0;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        // Taken before the request is looked at, so a start with a null request also uses up a
        // scripted handle or a number of the count.
        preview = takeSessionHandle(&fake().scriptedPreview, &fake().nextPreview);
        if (preview != 0 && request) {
            FakeKtNetState::Preview &entry = fake().previews[preview];
            // Fields are set one by one because a scripted handle may name an older entry;
            // clearing the stopped flag brings that one back to life.
            entry.login = login;
            entry.request = *request;
            entry.stopped = false;
            fake().lastPreview = preview;
        }
    }
    // Recorded after the locked block, since recordCall locks too. The handle given out is the
    // call's value.
    recordCall("KTNetStartPreviewV1", login, request, request ? sizeof *request : 0, preview);
    // Without a request nothing was stored, so the caller gets 0 and not the handle taken above.
    return request ? preview : 0;
}

int32_t KTNetStopPreview(KTNetHandle login, KTNetHandle *preview)
{
    // A null pointer is treated like handle 0, which is not in the map, so the stop is recorded
    // and answered with -1.
    const KTNetHandle stopping = preview ? *preview : 0;
    recordCall("KTNetStopPreview", login, nullptr, 0, stopping);
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        known = stopSession(fake().previews, stopping);
    }
    // Also waits when the handle was unknown or stopped before. The flag is set by now, so a
    // delivery that starts after this wait finds it.
    waitForDelivery();
    // Cleared whether or not the preview was known.
    if (preview)
        *preview = 0;
    return known ? 0 : -1;
}

int32_t KTNetRegisterP2PProcessCallback(KTNetP2PProcessCallback, void *)
{
    recordCall("KTNetRegisterP2PProcessCallback", 0, nullptr, 0);
    return 0;
}

int32_t KTNetQueryParam(KTNetHandle login, const ParamQueryHeader *query)
{
    // A null query gives 0 and is not recorded.
    return query ? runParamQuery("KTNetQueryParam", login, query, false) : 0;
}

int32_t KTNetQueryDefaultParam(KTNetHandle login, const ParamQueryHeader *query, int32_t kind)
{
    // Another kind is answered like a failed query and leaves no trace in the calls, so a test
    // sees the missing call.
    if (!query || kind != 217)
        return 0;
    return runParamQuery("KTNetQueryDefaultParam", login, query, true);
}

int32_t KTNetQueryParamEx(KTNetHandle login, const ParamQueryExHeader *query)
{
    return query ? runParamQueryEx("KTNetQueryParamEx", login, query, false) : 0;
}

int32_t KTNetQueryDefaultParamEx(KTNetHandle login, const ParamQueryExHeader *query, int32_t kind)
{
    // The same condition as for the callback variant: without the expected kind nothing is
    // recorded and the buffers stay as they are.
    if (!query || kind != 217)
        return 0;
    return runParamQueryEx("KTNetQueryDefaultParamEx", login, query, true);
}

int32_t KTNetSetParam(KTNetHandle login, const ParamSetHeader *set)
{
    if (!set)
        return 0;
    fakektnet::Call call;
    call.function = "KTNetSetParam";
    call.handle = login;
    call.record = QByteArray(reinterpret_cast<const char *>(set), int(sizeof *set));
    call.value = set->paramId;
    // Copies the records during the call, as the pointers in the set belong to the caller.
    call.records = sentRecords(set);
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        fake().calls.append(call);
    }
    // Follows the locked block because paramScript takes dataMutex itself. A script for this login
    // is preferred here as well.
    return paramScript(login, set->paramId).setResult;
}

int32_t KTNetQueryParamJson(KTNetHandle login, const JsonQueryRecord *query)
{
    if (!query)
        return 0;
    // Takes the length from the record, so the text needs no terminating NUL.
    const QByteArray text = query->text ? QByteArray(query->text, int(query->textLength)) : QByteArray();
    recordCall("KTNetQueryParamJson", login, query, sizeof *query, query->paramId, {text});
    QByteArray reply;
    int32_t result = 0;
    bool withReply = false;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        // Reply and result are copied out so that the callback below runs unlocked and may call
        // the fake or change its scripts.
        reply = fake().jsonQueryReply;
        result = fake().jsonQueryResult;
        withReply = fake().jsonQueryWithReply;
    }
    // Runs on the caller's thread before the function returns. The reply comes even with result 0,
    // so a test can combine a failure with a text.
    if (withReply && query->onReply)
        query->onReply(reply.constData(), uint32_t(reply.size()), query->userData);
    return result;
}

int32_t KTNetSetParamJson(KTNetHandle login, const JsonSetRecord *set)
{
    if (!set)
        return 0;
    const QByteArray text = set->text ? QByteArray(set->text, int(set->textLength)) : QByteArray();
    recordCall("KTNetSetParamJson", login, set, sizeof *set, set->paramId, {text});
    QByteArray reply;
    int32_t result = 0;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        reply = fake().jsonSetDoneReply;
        result = fake().jsonSetResult;
    }
    // Completes inside the call and passes 0 as the request, since a synchronous set has no
    // handle. Nothing is added to the pending sets.
    if (set->onDone)
        set->onDone(0, reply.constData(), result, set->userData);
    return result;
}

KTNetHandle KTNetAsyncStartSetParamJson(KTNetHandle login, const JsonSetRecord *set)
{
    if (!set)
        return 0;
    KTNetHandle request = 0;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        request = takeSessionHandle(&fake().scriptedJsonStart, &fake().nextJsonStart);
        // A scripted 0 makes the start fail: no set is left waiting, and the last one started
        // stays the last.
        if (request != 0) {
            FakeKtNetState::PendingJsonSet &pending = fake().pendingJson[request];
            pending.login = login;
            // Not called from here: it runs when a test calls deliverJsonDone, and is forgotten if
            // the login stops first.
            pending.onDone = set->onDone;
            pending.user = set->userData;
            fake().lastJsonStart = request;
        }
    }
    const QByteArray text = set->text ? QByteArray(set->text, int(set->textLength)) : QByteArray();
    // The new request handle is the call's value, so a test can match it with the answer it
    // delivers.
    recordCall("KTNetAsyncStartSetParamJson", login, set, sizeof *set, request, {text});
    return request;
}

int32_t KTPlaySetMaxHardwareDecodeNumber(int32_t count)
{
    // Goes into the same list as the network calls, so a test can check the order between the two
    // libraries.
    recordCall("KTPlaySetMaxHardwareDecodeNumber", 0, nullptr, 0, count);
    return 0;
}

} // extern "C"

// record searches and downloads

namespace {

// Guarded by fake().dataMutex; callbacks run on the fake's thread under its
// deliveryMutex, so the stops can wait for them.
struct FakeRecordSessions
{
    // Serves both kinds of search: month tells which of the two requests was filled, and the other
    // one stays zeroed, with null callbacks.
    struct Search
    {
        KTNetHandle login = 0;
        bool month = false;
        RecordSearchDayRecord day{};
        RecordSearchMonthRecord monthRequest{};
        bool stopped = false;
    };
    // Like a search, with byTime choosing between the two requests.
    struct Download
    {
        KTNetHandle login = 0;
        bool byTime = false;
        DownloadByFileRecord file{};
        DownloadByTimeRecord time{};
        bool stopped = false;
    };
    std::map<KTNetHandle, Search> searches;
    KTNetHandle nextSearch = 2001;
    KTNetHandle scriptedSearch = -1;
    KTNetHandle lastSearch = 0;
    // An answer given while the start call is still running.
    bool answerDuringStart = false;
    // A null array means no error. An empty array that is not null means an error with an empty
    // text.
    QByteArray errorDuringStart;
    // Good for one download: the start that reports the progress clears it.
    bool progressDuringStart = false;
    int32_t progressCode = 0;
    int32_t progressPercent = 0;
    std::map<KTNetHandle, Download> downloads;
    KTNetHandle nextDownload = 3001;
    KTNetHandle scriptedDownload = -1;
    KTNetHandle lastDownload = 0;
};

FakeRecordSessions &recordSessions()
{
    static FakeRecordSessions sessions;
    return sessions;
}

// Opens a session of login in sessions under a new handle (scripted or
// next), a fresh entry filled by fill, and keeps it as the last; a scripted
// handle 0 opens none. Under dataMutex.
template <typename Entry>
KTNetHandle openRecordSession(std::map<KTNetHandle, Entry> &sessions, KTNetHandle *scripted, KTNetHandle *next,
                              KTNetHandle *last, KTNetHandle login, const std::function<void(Entry &)> &fill)
{
    const KTNetHandle handle = takeSessionHandle(scripted, next);
    if (handle != 0) {
        Entry &entry = sessions[handle];
        // Clears what an earlier session under the same scripted handle left behind, including its
        // stopped flag.
        entry = Entry{};
        entry.login = login;
        // Runs with dataMutex held, so fill may copy the request but must not call anything that
        // locks.
        fill(entry);
        *last = handle;
    }
    return handle;
}

KTNetHandle openRecordSearch(KTNetHandle login, const std::function<void(FakeRecordSessions::Search &)> &fill)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    FakeRecordSessions &sessions = recordSessions();
    return openRecordSession(sessions.searches, &sessions.scriptedSearch, &sessions.nextSearch, &sessions.lastSearch,
                             login, fill);
}

KTNetHandle openDownload(KTNetHandle login, const std::function<void(FakeRecordSessions::Download &)> &fill)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    FakeRecordSessions &sessions = recordSessions();
    return openRecordSession(sessions.downloads, &sessions.scriptedDownload, &sessions.nextDownload,
                             &sessions.lastDownload, login, fill);
}

void deliverToSearch(KTNetHandle search, const std::function<void(const FakeRecordSessions::Search &)> &callback)
{
    const std::lock_guard<std::mutex> delivery(fake().deliveryMutex);
    FakeRecordSessions::Search entry;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        // Finds the entry at delivery time, with 0 standing for the last search started.
        const FakeRecordSessions::Search *live =
            liveSession(recordSessions().searches, search, recordSessions().lastSearch);
        if (!live)
            return;
        // The copy is taken because the pointer is good only under the lock, while the callback
        // has to run without it.
        entry = *live;
    }
    callback(entry);
}

void deliverToDownload(KTNetHandle download,
                       const std::function<void(KTNetDownloadProgressCallback, KTNetDownloadTextCallback, void *)>
                           &callback)
{
    const std::lock_guard<std::mutex> delivery(fake().deliveryMutex);
    KTNetDownloadProgressCallback progress = nullptr;
    KTNetDownloadTextCallback text = nullptr;
    void *user = nullptr;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        const FakeRecordSessions::Download *live =
            liveSession(recordSessions().downloads, download, recordSessions().lastDownload);
        if (!live)
            return;
        const FakeRecordSessions::Download &entry = *live;
        // Picks the callbacks out of the request that was filled, so the functions that deliver
        // need not know which kind of download it is.
        progress = entry.byTime ? entry.time.ProgressCallback : entry.file.ProgressCallback;
        text = entry.byTime ? entry.time.TextCallback : entry.file.TextCallback;
        user = entry.byTime ? entry.time.User : entry.file.User;
    }
    callback(progress, text, user);
}

// How long a start waits for the answer it gave during the call: only a
// caller that holds that answer back until the start returned makes it wait
// this long.
constexpr int kAnswerDuringStartWaitMs = 500;

// Posts the answer scripted for a search started now and waits for it.
void answerSearchDuringStart(KTNetHandle search)
{
    QByteArray errorText;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        FakeRecordSessions &sessions = recordSessions();
        // A refused start leaves the answer armed for the next search.
        if (search == 0 || !sessions.answerDuringStart)
            return;
        // Cleared before posting, so a search started from within the callback is not answered the
        // same way.
        sessions.answerDuringStart = false;
        errorText = sessions.errorDuringStart;
    }
    fake().post([=] {
        deliverToSearch(search, [&](const FakeRecordSessions::Search &entry) {
            // With an error text the caller gets the error first and then an empty result as well.
            // Without one only the empty result comes.
            if (!errorText.isNull() && entry.day.ErrorCallback && !entry.month)
                entry.day.ErrorCallback(errorText.constData(), entry.day.User);
            if (!errorText.isNull() && entry.monthRequest.ErrorCallback && entry.month)
                entry.monthRequest.ErrorCallback(errorText.constData(), entry.monthRequest.User);
            if (entry.month && entry.monthRequest.ResultCallback)
                entry.monthRequest.ResultCallback(nullptr, 0, entry.monthRequest.User);
            if (!entry.month && entry.day.ResultCallback)
                entry.day.ResultCallback(nullptr, 0, entry.day.User);
        });
    });
    // The wait has a limit because a caller may hold a lock that its callback needs. Waiting
    // without end would then block both threads, while after 500 ms the start goes on and returns.
    fake().waitIdleFor(kAnswerDuringStartWaitMs);
}

void reportDownloadDuringStart(KTNetHandle download)
{
    int32_t code = 0;
    int32_t percent = 0;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        FakeRecordSessions &sessions = recordSessions();
        // As with searches, a refused start keeps the scripted progress for the next one.
        if (download == 0 || !sessions.progressDuringStart)
            return;
        sessions.progressDuringStart = false;
        code = sessions.progressCode;
        percent = sessions.progressPercent;
    }
    fake().post([=] {
        deliverToDownload(download, [&](KTNetDownloadProgressCallback callback, KTNetDownloadTextCallback, void *user) {
            if (callback)
                callback(code, uint32_t(percent), 0, user);
        });
    });
    // Limited for the same reason as for a search: the callback may be blocked until this start
    // has returned.
    fake().waitIdleFor(kAnswerDuringStartWaitMs);
}

} // namespace

namespace fakektnet {

void answerNextSearchDuringStart(const char *errorText)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    recordSessions().answerDuringStart = true;
    // Passing null asks for an empty result without an error; passing an empty text makes an array
    // that is not null, so the error callback is called.
    recordSessions().errorDuringStart = errorText ? QByteArray(errorText) : QByteArray();
}

void reportNextDownloadDuringStart(int32_t code, int32_t percent)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    recordSessions().progressDuringStart = true;
    recordSessions().progressCode = code;
    recordSessions().progressPercent = percent;
}

void resetRecordSessions()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    // Assigning a fresh object also puts the handle counts back to 2001 and 3001 and drops answers
    // that were armed but not used.
    recordSessions() = FakeRecordSessions{};
}

void setSearchStartResult(KTNetHandle search)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    // Holds for one search, by day or by month, whichever starts next.
    recordSessions().scriptedSearch = search;
}

void setDownloadStartResult(KTNetHandle download)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    recordSessions().scriptedDownload = download;
}

KTNetHandle lastSearchHandle()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return recordSessions().lastSearch;
}

KTNetHandle lastDownloadHandle()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return recordSessions().lastDownload;
}

bool searchStopped(KTNetHandle search)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return sessionStopped(recordSessions().searches, search);
}

bool downloadStopped(KTNetHandle download)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return sessionStopped(recordSessions().downloads, download);
}

// The count is passed on as given and not compared with the bytes, so a test has to make them fit.
// Empty records arrive as a null pointer.
void postDayResult(const QByteArray &records, uint32_t count, KTNetHandle search)
{
    fake().post([=] {
        deliverToSearch(search, [&](const FakeRecordSessions::Search &entry) {
            // A result by day posted to a search by month is dropped.
            if (!entry.month && entry.day.ResultCallback)
                entry.day.ResultCallback(records.isEmpty() ? nullptr : records.constData(), count, entry.day.User);
        });
    });
}

void deliverDayResult(const QByteArray &records, uint32_t count, KTNetHandle search)
{
    postDayResult(records, count, search);
    fake().waitIdle();
}

void deliverMonthResult(const QByteArray &records, uint32_t count, KTNetHandle search)
{
    fake().post([=] {
        deliverToSearch(search, [&](const FakeRecordSessions::Search &entry) {
            // The opposite of the day result: nothing happens unless the search was started by
            // month.
            if (entry.month && entry.monthRequest.ResultCallback)
                entry.monthRequest.ResultCallback(records.isEmpty() ? nullptr : records.constData(), count,
                                                  entry.monthRequest.User);
        });
    });
    fake().waitIdle();
}

void deliverSearchError(const char *text, KTNetHandle search)
{
    const bool hasText = text;
    const QByteArray copy = text ? QByteArray(text) : QByteArray();
    fake().post([=] {
        deliverToSearch(search, [&](const FakeRecordSessions::Search &entry) {
            // Errors, unlike results, suit both kinds of search, so the callback and its user
            // pointer are both taken from the request that was filled.
            const KTNetRecordSearchErrorCallback callback =
                entry.month ? entry.monthRequest.ErrorCallback : entry.day.ErrorCallback;
            if (callback)
                callback(hasText ? copy.constData() : nullptr, entry.month ? entry.monthRequest.User : entry.day.User);
        });
    });
    fake().waitIdle();
}

void postDownloadProgress(int32_t code, int32_t percent, KTNetHandle download)
{
    fake().post([=] {
        deliverToDownload(download, [&](KTNetDownloadProgressCallback progress, KTNetDownloadTextCallback, void *user) {
            // The percentage is passed unsigned: a test that gives -1 makes the callback see
            // 4294967295.
            if (progress)
                progress(code, uint32_t(percent), 0, user);
        });
    });
}

void postDownloadText(const char *text, KTNetHandle download)
{
    const bool hasText = text;
    // Copied now, because the caller's text may be gone when the worker gets to the task.
    const QByteArray copy = text ? QByteArray(text) : QByteArray();
    fake().post([=] {
        deliverToDownload(download, [&](KTNetDownloadProgressCallback, KTNetDownloadTextCallback callback, void *user) {
            if (callback)
                callback(hasText ? copy.constData() : nullptr, user, 0, 0);
        });
    });
}

void deliverDownloadProgress(int32_t code, int32_t percent, KTNetHandle download)
{
    postDownloadProgress(code, percent, download);
    fake().waitIdle();
}

void deliverDownloadText(const char *text, KTNetHandle download)
{
    postDownloadText(text, download);
    fake().waitIdle();
}

} // namespace fakektnet

extern "C" {

KTNetHandle KTNetAsyncQueryRecordFileByDayV1(KTNetHandle login, const RecordSearchDayRecord *request)
{
    KTNetHandle search = 0;
    if (request)
        search = openRecordSearch(login, [request](FakeRecordSessions::Search &entry) { entry.day = *request; });
    // Recorded before the answer below, so in the list of calls the start stands ahead of whatever
    // the callback calls.
    recordCall("KTNetAsyncQueryRecordFileByDayV1", login, request, request ? sizeof *request : 0, search);
    // The callback may run before the caller has received the handle, which is the case a test
    // arms this for.
    answerSearchDuringStart(search);
    return search;
}

KTNetHandle KTNetAsyncQueryRecordFileByMonthV1(KTNetHandle login, const RecordSearchMonthRecord *request)
{
    KTNetHandle search = 0;
    if (request) {
        // Setting month routes later results and errors to the request by month; a missing flag
        // would send them to the zeroed request by day.
        search = openRecordSearch(login, [request](FakeRecordSessions::Search &entry) {
            entry.month = true;
            entry.monthRequest = *request;
        });
    }
    recordCall("KTNetAsyncQueryRecordFileByMonthV1", login, request, request ? sizeof *request : 0, search);
    answerSearchDuringStart(search);
    return search;
}

int32_t KTNetAsyncQueryRecordFileStopV1(KTNetHandle login, KTNetHandle search)
{
    recordCall("KTNetAsyncQueryRecordFileStopV1", login, nullptr, 0, search);
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        // Marks the search before the wait below, so a result already queued is dropped when its
        // turn comes.
        known = stopSession(recordSessions().searches, search);
    }
    waitForDelivery();
    return known ? 0 : -1;
}

KTNetHandle KTNetStartDownloadByFile(KTNetHandle login, const DownloadByFileRecord *request)
{
    KTNetHandle download = 0;
    QByteArrayList texts;
    if (request) {
        texts.append(request->FilePath ? QByteArray(request->FilePath) : QByteArray());
        // The record behind the pointer has one of two layouts, and FileForm tells which. Copying
        // the larger size for the older layout would read past its end.
        const int recordBytes = request->FileForm == KTNET_RECORD_FILE_NEWER ? int(sizeof(RecordFileRecordEx))
                                                                            : int(sizeof(RecordFileRecord));
        texts.append(request->FileRecord ? QByteArray(static_cast<const char *>(request->FileRecord), recordBytes)
                                         : QByteArray());
        download = openDownload(login, [request](FakeRecordSessions::Download &entry) {
            // Copied as a whole for the callbacks and the user pointer; path and record were saved
            // in texts above, at index 0 and 1.
            entry.file = *request;
            // The pointers live only during the call.
            entry.file.FileRecord = nullptr;
            entry.file.FilePath = nullptr;
        });
    }
    recordCall("KTNetStartDownloadByFile", login, request, request ? sizeof *request : 0, download, texts);
    reportDownloadDuringStart(download);
    return download;
}

KTNetHandle KTNetStartDownloadByTime(KTNetHandle login, const DownloadByTimeRecord *request)
{
    KTNetHandle download = 0;
    QByteArrayList texts;
    if (request) {
        // The path is an array inside the request. The bounded length keeps the read within it
        // even when the text fills it without a NUL.
        texts.append(QByteArray(request->FilePath, int(qstrnlen(request->FilePath, sizeof request->FilePath))));
        download = openDownload(login, [request](FakeRecordSessions::Download &entry) {
            entry.byTime = true;
            entry.time = *request;
        });
    }
    recordCall("KTNetStartDownloadByTime", login, request, request ? sizeof *request : 0, download, texts);
    // Comes after the recording, so the start is listed before calls made by the progress
    // callback.
    reportDownloadDuringStart(download);
    return download;
}

int32_t KTNetStopDownloadFile(KTNetHandle *download)
{
    const KTNetHandle stopping = download ? *download : 0;
    // The function is not told the login, so the call is recorded under handle 0 with the download
    // as its value.
    recordCall("KTNetStopDownloadFile", 0, nullptr, 0, stopping);
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        known = stopSession(recordSessions().downloads, stopping);
    }
    waitForDelivery();
    if (download)
        *download = 0;
    return known ? 0 : -1;
}

} // extern "C"

// record plays
namespace fakektnetrecordplays {

// One record play with the login that started it, which is needed to end it together with that
// login.
struct RecordPlay
{
    KTNetHandle login = 0;
    RecordPlayRecord request{};
    bool stopped = false;
};

// Under fake().dataMutex.
struct State
{
    std::map<KTNetHandle, RecordPlay> plays;
    // The same first number as for searches. The two are kept in separate maps, so equal handles
    // do not clash, but a test should not take the number alone as a sign of the kind.
    KTNetHandle next = 2001;
    KTNetHandle scripted = -1; // -1: none scripted
    KTNetHandle last = 0;
};

State &state()
{
    static State plays;
    return plays;
}

// Needs dataMutex held by the caller. Reset calls it after waiting for the worker, so no play is
// being delivered at that moment.
void resetState()
{
    state() = State{};
}

void stopLoginPlays(KTNetHandle login)
{
    // The plays stay in the map as stopped, so stopping one by its handle later is answered with
    // -1.
    for (auto &entry : state().plays) {
        if (entry.second.login == login)
            entry.second.stopped = true;
    }
}

// Runs one callback of a record play (0: the last) unless it was stopped.
void deliverToPlay(KTNetHandle recordPlay, const std::function<void(const RecordPlayRecord &)> &callback)
{
    const std::lock_guard<std::mutex> delivery(fake().deliveryMutex);
    RecordPlayRecord request;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        // A play ended by its login's stop is treated like one stopped by its own handle: the
        // callback is skipped.
        const RecordPlay *entry = liveSession(state().plays, recordPlay, state().last);
        if (!entry)
            return;
        request = entry->request;
    }
    callback(request);
}

} // namespace fakektnetrecordplays

namespace fakektnet {

void setRecordPlayStartResult(KTNetHandle recordPlay)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    // Used once by the next record play; 0 refuses it.
    fakektnetrecordplays::state().scripted = recordPlay;
}

RecordPlayRecord lastRecordPlay()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    const auto &plays = fakektnetrecordplays::state().plays;
    const auto found = plays.find(fakektnetrecordplays::state().last);
    // Found even after the play has stopped; a zeroed record means that none was started since the
    // reset.
    return found == plays.end() ? RecordPlayRecord{} : found->second.request;
}

KTNetHandle lastRecordPlayHandle()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return fakektnetrecordplays::state().last;
}

bool recordPlayStopped(KTNetHandle recordPlay)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return sessionStopped(fakektnetrecordplays::state().plays, recordPlay);
}

// Gives the plays still running, in ascending order of handle, so a test can check at its end that
// none was left open.
QVector<KTNetHandle> openRecordPlays()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    QVector<KTNetHandle> open;
    for (const auto &entry : fakektnetrecordplays::state().plays) {
        if (!entry.second.stopped)
            open.append(entry.first);
    }
    return open;
}

void postRecordPlayStatus(int32_t code, KTNetHandle recordPlay)
{
    fake().post([=] {
        fakektnetrecordplays::deliverToPlay(recordPlay, [&](const RecordPlayRecord &request) {
            if (request.StatusCallback)
                request.StatusCallback(code, request.User);
        });
    });
}

// The frame callback's answer is dropped here; deliverRecordPlayFrame hands it back.
void postRecordPlayFrame(const QByteArray &frame, KTNetHandle recordPlay)
{
    fake().post([=] {
        fakektnetrecordplays::deliverToPlay(recordPlay, [&](const RecordPlayRecord &request) {
            if (request.FrameCallback)
                request.FrameCallback(reinterpret_cast<const uint8_t *>(frame.constData()),
                                      uint32_t(frame.size()), request.User);
        });
    });
}

void deliverRecordPlayStatus(int32_t code, KTNetHandle recordPlay)
{
    postRecordPlayStatus(code, recordPlay);
    fake().waitIdle();
}

int32_t deliverRecordPlayFrame(const QByteArray &frame, KTNetHandle recordPlay)
{
    // Shared, so the task owns the value it writes to even though it is captured by copy. It stays
    // -1 if no callback ran, because the play was unknown or stopped or had no frame callback; a
    // callback that answers -1 itself looks the same.
    auto answer = std::make_shared<std::atomic<int32_t>>(-1);
    fake().post([=] {
        fakektnetrecordplays::deliverToPlay(recordPlay, [&](const RecordPlayRecord &request) {
            if (request.FrameCallback)
                *answer = request.FrameCallback(reinterpret_cast<const uint8_t *>(frame.constData()),
                                                uint32_t(frame.size()), request.User);
        });
    });
    fake().waitIdle();
    // Read after the wait, when the worker has stored the answer.
    return answer->load();
}

void deliverRecordPlayText(const char *text, KTNetHandle recordPlay)
{
    const bool hasText = text;
    const QByteArray copy = text ? QByteArray(text) : QByteArray();
    // Both the flag and the copy travel with the task, so a null text reaches the message callback
    // as null.
    fake().post([=] {
        fakektnetrecordplays::deliverToPlay(recordPlay, [&](const RecordPlayRecord &request) {
            if (request.MessageCallback)
                request.MessageCallback(hasText ? copy.constData() : nullptr, request.User);
        });
    });
    fake().waitIdle();
}

} // namespace fakektnet

extern "C" {

KTNetHandle KTNetStartRecordPlayEx(KTNetHandle login, const RecordPlayRecord *request)
{
    KTNetHandle recordPlay = 0;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        fakektnetrecordplays::State &plays = fakektnetrecordplays::state();
        // Works as for previews: the handle is used up even if the request is null, and a scripted
        // 0 stores nothing.
        recordPlay = takeSessionHandle(&plays.scripted, &plays.next);
        if (recordPlay != 0 && request) {
            fakektnetrecordplays::RecordPlay &entry = plays.plays[recordPlay];
            entry.login = login;
            entry.request = *request;
            entry.stopped = false;
            // From now on a delivery that names no play goes to this one.
            plays.last = recordPlay;
        }
    }
    recordCall("KTNetStartRecordPlayEx", login, request, request ? sizeof *request : 0, recordPlay);
    return request ? recordPlay : 0;
}

int32_t KTNetStopRecordPlay(KTNetHandle *recordPlay)
{
    // The handle is read before it is cleared below; a null pointer becomes 0, which is an unknown
    // play.
    const KTNetHandle stopping = recordPlay ? *recordPlay : 0;
    recordCall("KTNetStopRecordPlay", 0, nullptr, 0, stopping);
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        known = stopSession(fakektnetrecordplays::state().plays, stopping);
    }
    // Synchronous, like the library: wait for a callback that is running.
    waitForDelivery();
    if (recordPlay)
        *recordPlay = 0;
    // Gives -1 as well when the login's stop had already ended the play.
    return known ? 0 : -1;
}

// Checks just that the play is open and delivers nothing itself: frames come when a test posts
// them.
int32_t KTNetReqRecordData(KTNetHandle recordPlay)
{
    recordCall("KTNetReqRecordData", recordPlay, nullptr, 0);
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return sessionStopped(fakektnetrecordplays::state().plays, recordPlay) ? -1 : 0;
}

} // extern "C"
// end of record plays
