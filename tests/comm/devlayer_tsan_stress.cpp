// Stress of the device layer's registries, callback bridge and request thread
// under ThreadSanitizer: SDK threads call back (also with the user pointers
// of stopped sessions) while the main thread creates and destroys devices,
// opens and closes sessions, sends parameter requests and deletes receivers.
// Exits 0 when every round finished; TSan ends it earlier on a report.

#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "comm/ktdevwrap.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"

#include "tsan/fakedispatch.h"

#include <QCoreApplication>
#include <QEvent>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

int deviceLoginMode = 0;

// This program defines the locator's method itself and has no equipment model, so whatever asks
// for one here gets null.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel()
{
    return nullptr;
}

namespace {

std::atomic<long> g_delivered{0};

// Receiver that only counts. The main thread creates the sinks, so their posted events run inside
// processEvents() there, while the SDK threads go on calling back.
class Sink : public QObject
{
protected:
    void customEvent(QEvent *event) override
    {
        // 1000 is QEvent::User, the first type number open to applications.
        if (event->type() >= QEvent::Type(1000))
            ++g_delivered;
    }
};

// Body of one simulated SDK thread: each pass calls back for every live session, then once more
// with the user pointer of a stopped one. The seed gives each thread its own choice of stopped
// sessions.
void sdkThread(std::atomic<bool> *running, unsigned seed)
{
    std::mt19937 random(seed);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    while (running->load()) {
        {
            // Held through the callbacks as well, so these threads take turns and the races
            // exercised are those against the main thread. std::mutex is not recursive: nothing
            // reached from a callback may take this lock again.
            std::lock_guard<std::mutex> guard(fakedispatch::lock());
            for (const fakedispatch::Live &live : fakedispatch::live()) {
                // The user pointer is untyped, so the kind decides which callbacks may receive it.
                switch (live.kind) {
                case fakedispatch::Login:
                    onLoginStatus("{\"status\":\"success\",\"info\":{}}", live.user);
                    onDeviceMessage("KTSDKChannelStatusEx", "{}", live.user);
                    onAlarmData(1, bytes, 4, live.user);
                    break;
                case fakedispatch::Status:
                    onStatusText("{\"status\":\"open stream success\"}", live.user);
                    onFaceReportData(bytes, 4, "face", live.user);
                    break;
                case fakedispatch::Progress:
                    onUpgradeProgress("{\"progress\":1}", 0, live.user);
                    break;
                case fakedispatch::RemoteTest:
                    onRemoteTestResult(1, "{\"result\":0}", live.user);
                    break;
                }
            }
            // The check keeps the modulo from dividing by zero. One stale pointer goes to three
            // callbacks whatever its session was, so none of them can count on it being alive or
            // of its own kind.
            if (!fakedispatch::ghosts().empty()) {
                void *ghost = fakedispatch::ghosts()[random() % fakedispatch::ghosts().size()];
                onStatusText("{\"status\":\"late\"}", ghost);
                onUpgradeProgress("{\"progress\":2}", 0, ghost);
                onRemoteTestResult(2, "{}", ghost);
            }
        }
        // Paced: a flood of posted events would only measure the event queue.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

} // namespace

// The first argument sets the number of rounds; text that is no number becomes 0 through atoi.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
    std::atomic<bool> running{true};
    // The threads start before the first device exists, so callbacks also overlap creation and
    // login.
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < 3; ++i)
        threads.emplace_back(sdkThread, &running, 17u + i);

    // The fixed seed repeats the same choices in each run, though thread timing still varies.
    std::mt19937 random(5);
    ktDevWrap *wrap = ktDevWrap::instance();
    for (int round = 0; round < rounds; ++round) {
        // Two receivers share the work, so either can be deleted while requests naming the other
        // are still open.
        auto *session = new Sink;
        auto *page = new Sink;
        ktDev *device = createDevice(0);
        DevLoginRequest login{session, session, "{}\n"};
        device->login(&login);
        StreamOpenRequest stream;
        stream.receiver = page;
        void *preview = device->openPreview(&stream);
        DevTaskRequest task{page, nullptr, "{}"};
        void *search = device->searchRecordByDay(&task);
        UpgradeRequest upgradeRequest{"{}", session, nullptr};
        UpgradeContext *upgrade = device->startUpgrade(&upgradeRequest);
        RemoteTestRequest remoteRequest{1, QStringLiteral("{}"), page};
        RemoteTestContext *remote = device->remoteTest(&remoteRequest);
        // The length passed with this buffer is 3, which leaves out the terminating zero.
        char data[] = "abc";
        wrap->sendMsg(0, device->connection(), 1, QStringLiteral("{}"), page);
        wrap->sendSetSimpleMsg(0, device->connection(), 0, 2, data, 3, page);
        wrap->sendSimpleMsg(0, device->connection(), 0, 611, session);

        // Waits 200 to 599 microseconds, around one or two passes of an SDK thread, so that
        // callbacks arrive while the sessions are open.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 400));
        app.processEvents();
        // Receivers go at any point, before or after their sessions.
        if (random() % 2)
            delete page, page = nullptr;
        device->closePreview(preview);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        device->stopRecordSearch(search);
        device->stopUpgrade(upgrade);
        device->releaseRemoteTest(remote);
        // Setting the pointer to null turns the delete at the end of the round into a no-op.
        if (random() % 2)
            delete session, session = nullptr;
        bool inUse = false;
        hasOpenStreams(device, &inUse);
        destroyDevice(&device);
        // Delivers what is still queued while the remaining receivers exist; Qt discards events
        // posted to an object once it is deleted.
        app.processEvents();
        delete page;
        delete session;
    }
    // Must come before the joins, as the threads loop until they see it.
    running = false;
    for (std::thread &thread : threads)
        thread.join();
    app.processEvents();
    std::printf("devlayer stress: %d rounds, %ld events delivered\n", rounds, g_delivered.load());
    return 0;
}
