#include "support/fakektnet.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

class FakeKtNetState
{
public:
    FakeKtNetState() : worker([this] { run(); }) {}
    ~FakeKtNetState()
    {
        {
            const std::lock_guard<std::mutex> guard(queueMutex);
            quitting = true;
        }
        queueChanged.notify_all();
        worker.join();
    }

    void post(std::function<void()> task)
    {
        {
            const std::lock_guard<std::mutex> guard(queueMutex);
            tasks.push_back(std::move(task));
            ++pending;
        }
        queueChanged.notify_all();
    }

    void waitIdle()
    {
        std::unique_lock<std::mutex> guard(queueMutex);
        queueChanged.wait(guard, [this] { return pending == 0; });
    }

    bool onWorker() const { return std::this_thread::get_id() == worker.get_id(); }

    // Scripts and records, under dataMutex.
    std::mutex dataMutex;
    QVector<fakektnet::Call> calls;
    KTNetHandle nextHandle = 1;
    int32_t devInfoResult = 1;
    QByteArray devInfo;
    int32_t httpDevInfoResult = 1;
    QByteArray httpDevInfo;
    int32_t captureResult = 1;
    ConnectionStartRecord start{};
    bool stopped = true;

    // Held while a callback runs, so that a stop can wait for it.
    std::mutex deliveryMutex;

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(queueMutex);
        for (;;) {
            queueChanged.wait(guard, [this] { return quitting || !tasks.empty(); });
            if (tasks.empty())
                return;
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            guard.unlock();
            task();
            guard.lock();
            --pending;
            queueChanged.notify_all();
        }
    }

    std::mutex queueMutex;
    std::condition_variable queueChanged;
    std::deque<std::function<void()>> tasks;
    int pending = 0;
    bool quitting = false;
    std::thread worker;
};

FakeKtNetState &fake()
{
    static FakeKtNetState state;
    return state;
}

void recordCall(const char *function, KTNetHandle handle, const void *record, std::size_t size,
                int64_t value = 0, const QByteArrayList &texts = {})
{
    fakektnet::Call call;
    call.function = function;
    call.handle = handle;
    if (record)
        call.record = QByteArray(static_cast<const char *>(record), int(size));
    call.value = value;
    call.texts = texts;
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().calls.append(call);
}

// Runs one callback of the current login unless it was stopped.
void deliver(const std::function<void(const ConnectionStartRecord &)> &callback)
{
    FakeKtNetState &state = fake();
    const std::lock_guard<std::mutex> delivery(state.deliveryMutex);
    ConnectionStartRecord start;
    {
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        if (state.stopped)
            return;
        start = state.start;
    }
    callback(start);
}

QByteArray fixedSize(const QByteArray &bytes, int size)
{
    QByteArray sized = bytes.left(size);
    sized.append(QByteArray(size - sized.size(), '\0'));
    return sized;
}

} // namespace

namespace fakektnet {

void reset()
{
    fake().waitIdle();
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
}

QVector<Call> calls()
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return fake().calls;
}

QVector<Call> callsOf(const char *function)
{
    QVector<Call> matching;
    for (const Call &call : calls()) {
        if (call.function == function)
            matching.append(call);
    }
    return matching;
}

QByteArrayList functionNames()
{
    QByteArrayList names;
    for (const Call &call : calls())
        names.append(call.function);
    return names;
}

void setStartResult(KTNetHandle handle)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().nextHandle = handle;
}

void setDevInfo(int32_t result, const QByteArray &record)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().devInfoResult = result;
    fake().devInfo = fixedSize(record, int(sizeof(DeviceInfoRecord)));
}

void setHttpDevInfo(int32_t result, const QByteArray &record)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().httpDevInfoResult = result;
    fake().httpDevInfo = fixedSize(record, int(sizeof(HttpDeviceInfoRecord)));
}

void setCaptureResult(int32_t result)
{
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().captureResult = result;
}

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

void deliverStatus(int32_t status, const char *deviceInfo, const char *channelInfo)
{
    const QByteArray info = deviceInfo ? QByteArray(deviceInfo) : QByteArray();
    const QByteArray channels = channelInfo ? QByteArray(channelInfo) : QByteArray();
    const bool hasInfo = deviceInfo, hasChannels = channelInfo;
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
    fake().post([=] {
        deliver([&](const ConnectionStartRecord &start) {
            if (start.AlarmCallback)
                start.AlarmCallback(code, reinterpret_cast<const uint8_t *>(data.constData()),
                                    uint32_t(data.size()), start.User);
        });
    });
    fake().waitIdle();
}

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
    recordCall("KTNetConnectionStartV1", 0, start, sizeof *start, 0,
               {text(start->Address), text(start->UserName), text(start->Password),
                text(start->DdnsServerAddr)});
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    fake().start = *start;
    fake().stopped = fake().nextHandle == 0;
    return fake().nextHandle;
}

int32_t KTNetConnectionStop(KTNetHandle *handle)
{
    recordCall("KTNetConnectionStop", handle ? *handle : 0, nullptr, 0);
    {
        const std::lock_guard<std::mutex> guard(fake().dataMutex);
        fake().stopped = true;
    }
    // Synchronous, like the library: wait for a callback that is running.
    if (!fake().onWorker()) {
        const std::lock_guard<std::mutex> delivery(fake().deliveryMutex);
    }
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
    recordCall("KTNetSimpleCmd", handle, command, sizeof *command, command ? command->Command : 0);
    return 0;
}

int32_t KTNetCapture(KTNetHandle handle, const CaptureRecord *capture)
{
    recordCall("KTNetCapture", handle, capture, sizeof *capture);
    const std::lock_guard<std::mutex> guard(fake().dataMutex);
    return fake().captureResult;
}

int32_t KTNetRegisterP2PProcessCallback(KTNetP2PProcessCallback, void *)
{
    recordCall("KTNetRegisterP2PProcessCallback", 0, nullptr, 0);
    return 0;
}

int32_t KTPlaySetMaxHardwareDecodeNumber(int32_t count)
{
    recordCall("KTPlaySetMaxHardwareDecodeNumber", 0, nullptr, 0, count);
    return 0;
}

} // extern "C"
