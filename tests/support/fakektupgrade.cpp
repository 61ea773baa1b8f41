// The network library fake's firmware upgrades.
#include "support/fakektnet.h"

#include "support/callbackthread.h"

#include <ktnet/ktnet.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>

namespace {

class FakeUpgrades : public CallbackThread
{
public:
    ~FakeUpgrades() { stop(); }

    struct Upgrade
    {
        RemoteUpgradeRecord request{};
        bool stopped = false;
    };

    std::mutex dataMutex; // the members below
    QVector<fakektnet::UpgradeStart> starts;
    std::map<KTNetHandle, Upgrade> upgrades;
    KTNetHandle scripted = -1; // -1: none scripted
    KTNetHandle next = 4001;
    KTNetHandle last = 0;

    // Held while a callback runs, so that a stop can wait for it.
    std::mutex deliveryMutex;
};

FakeUpgrades &upgradeFake()
{
    static FakeUpgrades state;
    return state;
}

void postToUpgrade(KTNetHandle handle, const std::function<void(const RemoteUpgradeRecord &)> &callback)
{
    upgradeFake().post([=] {
        FakeUpgrades &fake = upgradeFake();
        const std::lock_guard<std::mutex> delivery(fake.deliveryMutex);
        RemoteUpgradeRecord request;
        {
            const std::lock_guard<std::mutex> guard(fake.dataMutex);
            const auto found = fake.upgrades.find(handle ? handle : fake.last);
            if (found == fake.upgrades.end() || found->second.stopped)
                return;
            request = found->second.request;
        }
        callback(request);
    });
}

} // namespace

namespace fakektnet {

void resetUpgrades()
{
    upgradeFake().waitIdle();
    const std::lock_guard<std::mutex> guard(upgradeFake().dataMutex);
    upgradeFake().starts.clear();
    upgradeFake().upgrades.clear();
    upgradeFake().scripted = -1;
    upgradeFake().next = 4001;
    upgradeFake().last = 0;
}

void setUpgradeStartResult(KTNetHandle upgrade)
{
    const std::lock_guard<std::mutex> guard(upgradeFake().dataMutex);
    upgradeFake().scripted = upgrade;
}

QVector<UpgradeStart> upgradeStarts()
{
    const std::lock_guard<std::mutex> guard(upgradeFake().dataMutex);
    return upgradeFake().starts;
}

bool upgradeStopped(KTNetHandle upgrade)
{
    const std::lock_guard<std::mutex> guard(upgradeFake().dataMutex);
    const auto found = upgradeFake().upgrades.find(upgrade);
    return found == upgradeFake().upgrades.end() || found->second.stopped;
}

void postUpgradeProgress(int32_t code, int64_t value, KTNetHandle upgrade)
{
    postToUpgrade(upgrade, [=](const RemoteUpgradeRecord &request) {
        if (request.ProgressCallback)
            request.ProgressCallback(code, value, request.User);
    });
}

void deliverUpgradeProgress(int32_t code, int64_t value, KTNetHandle upgrade)
{
    postUpgradeProgress(code, value, upgrade);
    upgradeFake().waitIdle();
}

void deliverUpgradeCamera(int32_t channel, uint8_t state, int8_t percent, KTNetHandle upgrade)
{
    postToUpgrade(upgrade, [=](const RemoteUpgradeRecord &request) {
        KTNetUpgradeCameraRecord camera;
        std::memset(&camera, 0, sizeof camera);
        camera.Channel = channel;
        camera.State = state;
        camera.Percent = percent;
        if (request.ProgressCallback)
            request.ProgressCallback(KTNET_UPGRADE_CAMERA, int64_t(reinterpret_cast<intptr_t>(&camera)),
                                     request.User);
    });
    upgradeFake().waitIdle();
}

void waitUpgradeDeliveries()
{
    upgradeFake().waitIdle();
}

} // namespace fakektnet

extern "C" {

KTNetHandle KTNetStartRemoteUpgradeEx(KTNetHandle login, const RemoteUpgradeRecord *request)
{
    FakeUpgrades &fake = upgradeFake();
    const std::lock_guard<std::mutex> guard(fake.dataMutex);
    KTNetHandle handle = fake.next;
    if (fake.scripted >= 0) {
        handle = fake.scripted;
        fake.scripted = -1;
    } else {
        ++fake.next;
    }
    fakektnet::UpgradeStart start;
    start.login = login;
    start.handle = request ? handle : 0;
    if (request) {
        start.record = QByteArray(reinterpret_cast<const char *>(request), int(sizeof *request));
        start.fileName = request->FileName ? QByteArray(request->FileName) : QByteArray();
    }
    fake.starts.append(start);
    if (!request || handle == 0)
        return 0;
    FakeUpgrades::Upgrade &entry = fake.upgrades[handle];
    entry.request = *request;
    entry.request.FileName = nullptr; // lives only during the call
    entry.stopped = false;
    fake.last = handle;
    return handle;
}

int32_t KTNetStopRemoteUpgrade(KTNetHandle *upgrade)
{
    FakeUpgrades &fake = upgradeFake();
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(fake.dataMutex);
        const auto found = upgrade ? fake.upgrades.find(*upgrade) : fake.upgrades.end();
        if (found != fake.upgrades.end() && !found->second.stopped) {
            found->second.stopped = true;
            known = true;
        }
    }
    // Synchronous, like the library: wait for a callback that is running.
    if (!fake.onWorker()) {
        const std::lock_guard<std::mutex> delivery(fake.deliveryMutex);
    }
    if (upgrade)
        *upgrade = 0;
    return known ? 0 : -1;
}

} // extern "C"
