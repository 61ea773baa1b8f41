#include "support/fakezuziredi.h"

#include "support/callbackthread.h"
#include "support/fakecalls.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the fake keeps of a started connection, preview or search. Entries
// stay until reset, so that a delivery in flight always finds its own.
struct Connection
{
    KTOnvifStatusCallback status = nullptr;
    KTOnvifMessageCallback message = nullptr;
    void *user = nullptr;
    bool live = true;
    int inFlight = 0;
};

struct Preview
{
    uint64_t connection = 0;
    KTOnvifFrameCallback frame = nullptr;
    KTOnvifPreviewStatusCallback status = nullptr;
    void *user = nullptr;
    bool live = true;
    int inFlight = 0;
};

struct Search
{
    uint64_t handle = 0;
    KTOnvifSearchCallback callback = nullptr;
    void *user = nullptr;
    bool live = false;
    int inFlight = 0;
};

struct FakeOnvifState
{
    std::mutex lock;
    std::condition_variable changed;
    QVector<fakezuziredi::Call> calls;
    std::map<std::string, int64_t> results;
    QByteArray deviceInfo;
    onvif_services services{1, 1};
    std::map<std::pair<uint64_t, int32_t>, QByteArray> paramRecords;
    int queryMeeting = 0;
    int queriesInside = 0;
    int32_t statusDuringStart = -1;
    bool startDeliveryBegun = false;
    uint64_t nextConnection = 1000;
    int32_t nextPreview = 1;
    uint64_t nextSearch = 500;
    int32_t nextCapture = 1;
    uint64_t lastConnection = 0;
    int32_t lastPreview = 0;
    std::map<uint64_t, Connection> connections;
    std::map<int32_t, Preview> previews;
    Search search;
};

FakeOnvifState &state()
{
    // Never destroyed: adapter objects may outlive the test functions.
    static auto *fake = new FakeOnvifState;
    return *fake;
}

CallbackThread &callbackThread()
{
    static auto *thread = new CallbackThread;
    return *thread;
}

void deliver(const std::function<void()> &task)
{
    if (callbackThread().onWorker()) {
        task();
        return;
    }
    callbackThread().post(task);
    callbackThread().waitIdle();
}

// Records a call; the scripted answer or the given default.
int64_t record(const char *function, QVector<int64_t> values, QByteArrayList texts = {}, const void *bytes = nullptr,
               std::size_t size = 0, int64_t fallback = 1)
{
    FakeOnvifState &fake = state();
    const std::lock_guard<std::mutex> guard(fake.lock);
    fakezuziredi::Call call;
    call.function = function;
    call.values = std::move(values);
    call.texts = std::move(texts);
    if (bytes)
        call.record = QByteArray(static_cast<const char *>(bytes), int(size));
    fake.calls.append(call);
    const auto scripted = fake.results.find(function);
    return scripted != fake.results.end() ? scripted->second : fallback;
}

QByteArray textOf(const char *text)
{
    return text ? QByteArray(text) : QByteArray();
}

// Waits, with the lock held, until nothing of an entry is being delivered;
// a stop made from inside a delivery does not wait for itself.
template <typename Entry>
void waitDelivered(std::unique_lock<std::mutex> &guard, const Entry &entry)
{
    if (callbackThread().onWorker())
        return;
    state().changed.wait(guard, [&entry] { return entry.inFlight == 0; });
}

// Runs a delivery of a live entry on the fake's thread, counted in flight so
// that a stop waits for it.
template <typename Entry, typename Map, typename Key, typename Call>
void runDelivery(Map &map, Key key, Call call)
{
    Entry copy;
    {
        const std::lock_guard<std::mutex> guard(state().lock);
        auto found = map.find(key);
        if (found == map.end() || !found->second.live)
            return;
        ++found->second.inFlight;
        copy = found->second;
    }
    call(copy);
    const std::lock_guard<std::mutex> guard(state().lock);
    --map.find(key)->second.inFlight;
    state().changed.notify_all();
}

void statusTask(uint64_t connection, int32_t code)
{
    runDelivery<Connection>(state().connections, connection, [code](const Connection &entry) {
        if (entry.status)
            entry.status(code, entry.user);
    });
}

void messageTask(uint64_t connection, uint16_t type, const QByteArray &bytes)
{
    runDelivery<Connection>(state().connections, connection, [type, bytes](const Connection &entry) {
        // An exact copy: a reader that goes past the message shows.
        const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        if (entry.message)
            entry.message(type, exact.empty() ? nullptr : exact.data(), uint32_t(exact.size()), entry.user);
    });
}

void frameTask(int32_t preview, const QByteArray &bytes)
{
    runDelivery<Preview>(state().previews, preview, [bytes](const Preview &entry) {
        if (entry.frame)
            entry.frame(bytes.constData(), uint32_t(bytes.size()), entry.user);
    });
}

void previewStatusTask(int32_t preview, int32_t code)
{
    runDelivery<Preview>(state().previews, preview, [code](const Preview &entry) {
        if (entry.status)
            entry.status(code, entry.user);
    });
}

// Ends the search once: marks it ended, waits for a result in flight and
// hands out the null result. False when no search ran.
bool endSearch(uint64_t handle)
{
    Search ended;
    {
        std::unique_lock<std::mutex> guard(state().lock);
        Search &search = state().search;
        if (!search.live || (handle != 0 && search.handle != handle))
            return false;
        search.live = false;
        waitDelivered(guard, search);
        ended = search;
    }
    deliver([ended] {
        if (ended.callback)
            ended.callback(nullptr, ended.user);
    });
    return true;
}

std::size_t resultRecordSize(int32_t paramId)
{
    switch (paramId) {
    case KTONVIF_PARAM_NETWORK: return sizeof(onvif_network_param);
    case KTONVIF_PARAM_GENERAL: return sizeof(onvif_general_param);
    default: return 0;
    }
}

QByteArray paramRecord(uint64_t connection, int32_t paramId, bool *found)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    auto &records = state().paramRecords;
    auto entry = records.find({connection, paramId});
    if (entry == records.end())
        entry = records.find({0, paramId});
    *found = entry != records.end();
    return *found ? entry->second : QByteArray();
}

} // namespace

namespace fakezuziredi {

void reset()
{
    callbackThread().waitIdle();
    FakeOnvifState &fake = state();
    const std::lock_guard<std::mutex> guard(fake.lock);
    fake.calls.clear();
    fake.results.clear();
    fake.deviceInfo.clear();
    fake.services = onvif_services{1, 1};
    fake.paramRecords.clear();
    fake.queryMeeting = 0;
    fake.queriesInside = 0;
    fake.statusDuringStart = -1;
    fake.lastConnection = 0;
    fake.lastPreview = 0;
    fake.connections.clear();
    fake.previews.clear();
    fake.search = Search{};
}

QVector<Call> calls()
{
    const std::lock_guard<std::mutex> guard(state().lock);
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

void setResult(const char *function, int64_t result)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().results[function] = result;
}

void setDeviceInfo(const QByteArray &info)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().deviceInfo = info;
}

void setServices(bool firmwareUpgrade, bool osd)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().services = onvif_services{uint8_t(firmwareUpgrade ? 1 : 0), uint8_t(osd ? 1 : 0)};
}

void setParamRecord(int32_t paramId, const QByteArray &bytes, uint64_t connection)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().paramRecords[{connection, paramId}] = bytes;
}

void setStatusDuringStart(int32_t code)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().statusDuringStart = code;
}

void setQueryMeeting(int queries)
{
    const std::lock_guard<std::mutex> guard(state().lock);
    state().queryMeeting = queries;
    state().queriesInside = 0;
}

uint64_t lastConnection()
{
    const std::lock_guard<std::mutex> guard(state().lock);
    return state().lastConnection;
}

QVector<uint64_t> liveConnections()
{
    const std::lock_guard<std::mutex> guard(state().lock);
    QVector<uint64_t> live;
    for (const auto &entry : state().connections) {
        if (entry.second.live)
            live.append(entry.first);
    }
    return live;
}

int32_t lastPreview()
{
    const std::lock_guard<std::mutex> guard(state().lock);
    return state().lastPreview;
}

QVector<int32_t> livePreviews()
{
    const std::lock_guard<std::mutex> guard(state().lock);
    QVector<int32_t> live;
    for (const auto &entry : state().previews) {
        if (entry.second.live)
            live.append(entry.first);
    }
    return live;
}

bool searchRunning()
{
    const std::lock_guard<std::mutex> guard(state().lock);
    return state().search.live;
}

void deliverStatus(uint64_t connection, int32_t code)
{
    deliver([=] { statusTask(connection, code); });
}

void deliverMessage(uint64_t connection, uint16_t type, const QByteArray &bytes)
{
    deliver([=] { messageTask(connection, type, bytes); });
}

void deliverFrame(int32_t preview, const QByteArray &bytes)
{
    deliver([=] { frameTask(preview, bytes); });
}

void deliverPreviewStatus(int32_t preview, int32_t code)
{
    deliver([=] { previewStatusTask(preview, code); });
}

void deliverSearchResult(const onvif_search_result &result)
{
    deliver([result] {
        Search copy;
        {
            const std::lock_guard<std::mutex> guard(state().lock);
            if (!state().search.live)
                return;
            ++state().search.inFlight;
            copy = state().search;
        }
        if (copy.callback)
            copy.callback(&result, copy.user);
        const std::lock_guard<std::mutex> guard(state().lock);
        --state().search.inFlight;
        state().changed.notify_all();
    });
}

void deliverSearchEnd()
{
    endSearch(0);
}

void postStatus(uint64_t connection, int32_t code)
{
    callbackThread().post([=] { statusTask(connection, code); });
}

void postMessage(uint64_t connection, uint16_t type, const QByteArray &bytes)
{
    callbackThread().post([=] { messageTask(connection, type, bytes); });
}

void postFrame(int32_t preview, const QByteArray &bytes)
{
    callbackThread().post([=] { frameTask(preview, bytes); });
}

void postPreviewStatus(int32_t preview, int32_t code)
{
    callbackThread().post([=] { previewStatusTask(preview, code); });
}

void waitIdle()
{
    callbackThread().waitIdle();
}

void runOnFakeThread(const std::function<void()> &task)
{
    deliver(task);
}

} // namespace fakezuziredi

// ---- the library's functions ---------------------------------------------------

extern "C" {

int32_t KTOnvifInit(void)
{
    return int32_t(record("KTOnvifInit", {}, {}, nullptr, 0, 0));
}

int32_t KTOnvifRelease(void)
{
    return int32_t(record("KTOnvifRelease", {}, {}, nullptr, 0, 0));
}

uint64_t KTOnvifConnectionStart(const onvif_connect_info *info)
{
    if (!info)
        return uint64_t(record("KTOnvifConnectionStart", {}, {}, nullptr, 0, 0));
    // The texts are copied during the call, as the library does.
    const QByteArrayList texts{textOf(info->address), textOf(info->user), textOf(info->password)};
    uint64_t next = 0;
    {
        const std::lock_guard<std::mutex> guard(state().lock);
        next = state().nextConnection++;
    }
    const auto handle = uint64_t(record("KTOnvifConnectionStart", {info->port}, texts, info, sizeof *info,
                                        int64_t(next)));
    int32_t early = -1;
    if (handle != 0) {
        const std::lock_guard<std::mutex> guard(state().lock);
        Connection &connection = state().connections[handle];
        connection = Connection{};
        connection.status = info->statusCallback;
        connection.message = info->messageCallback;
        connection.user = info->userData;
        state().lastConnection = handle;
        early = state().statusDuringStart;
        state().startDeliveryBegun = false;
    }
    if (early >= 0) {
        callbackThread().post([handle, early] {
            {
                const std::lock_guard<std::mutex> guard(state().lock);
                state().startDeliveryBegun = true;
            }
            state().changed.notify_all();
            statusTask(handle, early);
        });
        std::unique_lock<std::mutex> guard(state().lock);
        state().changed.wait(guard, [] { return state().startDeliveryBegun; });
    }
    return handle;
}

int32_t KTOnvifConnectionStop(uint64_t *handle)
{
    const uint64_t connection = handle ? *handle : 0;
    record("KTOnvifConnectionStop", {int64_t(connection)});
    if (handle)
        *handle = 0;
    std::unique_lock<std::mutex> guard(state().lock);
    for (auto &preview : state().previews) {
        if (preview.second.connection == connection && preview.second.live) {
            preview.second.live = false;
            waitDelivered(guard, preview.second);
        }
    }
    auto found = state().connections.find(connection);
    if (found == state().connections.end())
        return 0;
    found->second.live = false;
    waitDelivered(guard, found->second);
    return 1;
}

bool KTOnvifGetDevInfo(uint64_t handle, void *info, int32_t size)
{
    record("KTOnvifGetDevInfo", {int64_t(handle), size});
    const std::lock_guard<std::mutex> guard(state().lock);
    const QByteArray &device = state().deviceInfo;
    if (handle == 0 || !info || size < int32_t(sizeof(onvif_device_info)) || device.isEmpty())
        return false;
    std::memset(info, 0, sizeof(onvif_device_info));
    std::memcpy(info, device.constData(), std::min<std::size_t>(std::size_t(device.size()), sizeof(onvif_device_info)));
    return true;
}

bool KTOnvifGetServices(uint64_t handle, onvif_services *services)
{
    const bool result = record("KTOnvifGetServices", {int64_t(handle)}) != 0;
    if (result && services) {
        const std::lock_guard<std::mutex> guard(state().lock);
        *services = state().services;
    }
    return result;
}

int32_t KTOnvifQueryParam(uint64_t handle, onvif_query_request *request)
{
    if (!request)
        return int32_t(record("KTOnvifQueryParam", {int64_t(handle)}, {}, nullptr, 0, 0));
    const int32_t id = request->paramId;
    const bool served = id == KTONVIF_PARAM_BASE || id == KTONVIF_PARAM_LIVE || id == KTONVIF_PARAM_UPGRADE;
    const auto result = int32_t(record("KTOnvifQueryParam",
                                       {int64_t(handle), id, request->baseCallback ? 1 : 0,
                                        request->liveCallback ? 1 : 0},
                                       {}, request, sizeof *request, served ? 1 : 0));
    {
        // Queries that are to meet wait here until all of them are inside.
        std::unique_lock<std::mutex> guard(state().lock);
        if (state().queryMeeting > 0) {
            ++state().queriesInside;
            state().changed.notify_all();
            state().changed.wait(guard, [] { return state().queriesInside >= state().queryMeeting; });
        }
    }
    bool found = false;
    const QByteArray bytes = paramRecord(handle, id, &found);
    const KTOnvifParamCallback callback = id == KTONVIF_PARAM_BASE ? request->baseCallback : request->liveCallback;
    if (result == 1 && found && callback) {
        void *user = request->user;
        deliver([bytes, callback, user] {
            // An exact copy: a reader that goes past the record shows.
            const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
            callback(exact.data(), user);
        });
    }
    return result;
}

int32_t KTOnvifQueryParamEx(uint64_t handle, onvif_query_request *request)
{
    if (!request)
        return int32_t(record("KTOnvifQueryParamEx", {int64_t(handle)}, {}, nullptr, 0, 0));
    const int32_t id = request->paramId;
    const bool served = id == KTONVIF_PARAM_NETWORK || id == KTONVIF_PARAM_GENERAL;
    const auto result = int32_t(record("KTOnvifQueryParamEx",
                                       {int64_t(handle), id, request->result ? 1 : 0, request->outputSize}, {},
                                       request, sizeof *request, served ? 1 : 0));
    bool found = false;
    const QByteArray bytes = paramRecord(handle, id, &found);
    if (result == 1 && found && request->result)
        std::memcpy(request->result, bytes.constData(), std::min<std::size_t>(std::size_t(bytes.size()), resultRecordSize(id)));
    return result;
}

int32_t KTOnvifSetParam(uint64_t handle, const onvif_set_request *request)
{
    if (!request)
        return int32_t(record("KTOnvifSetParam", {int64_t(handle)}, {}, nullptr, 0, 0));
    const int32_t id = request->paramId;
    const bool served = id == KTONVIF_PARAM_LIVE || id == KTONVIF_PARAM_NETWORK || id == KTONVIF_PARAM_RESTORE
                        || id == KTONVIF_PARAM_REBOOT;
    const void *bytes = request->network ? static_cast<const void *>(request->network)
                                         : static_cast<const void *>(request->live);
    const std::size_t size = request->network ? sizeof(onvif_network_param)
                             : request->live  ? sizeof(onvif_live_param)
                                              : 0;
    return int32_t(record("KTOnvifSetParam",
                          {int64_t(handle), id, request->network ? 1 : 0, request->live ? 1 : 0}, {}, bytes, size,
                          served ? 1 : 0));
}

int32_t KTOnvifStartPreview(uint64_t handle, const onvif_preview_info *info)
{
    if (!info)
        return int32_t(record("KTOnvifStartPreview", {int64_t(handle)}, {}, nullptr, 0, 0));
    int32_t next = 0;
    {
        const std::lock_guard<std::mutex> guard(state().lock);
        next = state().nextPreview++;
    }
    const auto preview = int32_t(record("KTOnvifStartPreview", {int64_t(handle)}, {}, info, sizeof *info, next));
    if (preview != 0) {
        const std::lock_guard<std::mutex> guard(state().lock);
        Preview &entry = state().previews[preview];
        entry = Preview{};
        entry.connection = handle;
        entry.frame = info->frameCallback;
        entry.status = info->statusCallback;
        entry.user = info->user;
        state().lastPreview = preview;
    }
    return preview;
}

int32_t KTOnvifStopPreview(uint64_t handle, int32_t preview)
{
    record("KTOnvifStopPreview", {int64_t(handle), preview});
    std::unique_lock<std::mutex> guard(state().lock);
    auto found = state().previews.find(preview);
    if (found == state().previews.end())
        return 0;
    found->second.live = false;
    waitDelivered(guard, found->second);
    return 1;
}

int32_t KTOnvifAsyncCapture(uint64_t handle, const onvif_capture_info *info)
{
    int32_t next = 0;
    {
        const std::lock_guard<std::mutex> guard(state().lock);
        next = state().nextCapture++;
    }
    return int32_t(record("KTOnvifAsyncCapture", {int64_t(handle)}, {}, info, info ? sizeof *info : 0,
                          info ? next : 0));
}

int32_t KTOnvifPTZControl(uint64_t handle, int32_t command, const onvif_ptz_param *param)
{
    return int32_t(record("KTOnvifPTZControl", {int64_t(handle), command}, {}, param, param ? sizeof *param : 0));
}

uint64_t KTOnvifSearchDevStart(const onvif_search_start *start)
{
    uint64_t next = 0;
    {
        const std::lock_guard<std::mutex> guard(state().lock);
        next = state().nextSearch++;
    }
    const auto handle = uint64_t(record("KTOnvifSearchDevStart", {}, {}, start, start ? sizeof *start : 0,
                                        start ? int64_t(next) : 0));
    if (handle != 0 && start) {
        const std::lock_guard<std::mutex> guard(state().lock);
        state().search = Search{};
        state().search.handle = handle;
        state().search.callback = start->callback;
        state().search.user = start->user;
        state().search.live = true;
    }
    return handle;
}

int32_t KTOnvifSearchDevStop(uint64_t *handle)
{
    const uint64_t search = handle ? *handle : 0;
    record("KTOnvifSearchDevStop", {int64_t(search)});
    if (handle)
        *handle = 0;
    return search != 0 && endSearch(search) ? 1 : 0;
}

} // extern "C"
