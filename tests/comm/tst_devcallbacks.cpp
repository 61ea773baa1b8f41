// The callback bridge: SDK callbacks from threads of their own reach live
// receivers as posted events, and nothing reaches a receiver, context or
// device that is gone.

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "comm/ktdevsearch.h"

#include "eventcatcher.h"
#include "fakewrapper.h"

#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// The Dahua search entries: results come from a thread of their own until the
// stop, which waits for that thread as a synchronous stop does.
std::thread g_searchThread;
std::atomic<bool> g_searching{false};
std::atomic<int> g_searchStops{0};

} // namespace

extern "C" int32_t dhStartDeviceSearch(const char *, WrapperSearchCallback callback, void *user)
{
    g_searching = true;
    g_searchThread = std::thread([callback, user] {
        while (g_searching.load()) {
            callback("{\"device\":\"found\"}", user);
            std::this_thread::yield();
        }
    });
    return 0;
}

extern "C" int32_t dhStopDeviceSearch(void)
{
    ++g_searchStops;
    g_searching = false;
    if (g_searchThread.joinable())
        g_searchThread.join();
    return 0;
}

// A Hikvision login that starts: its outcome comes later.
extern "C" int32_t hikLogin(const LoginCallRecord *)
{
    return 0;
}

class tst_DevCallbacks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void loginStatusMarksDeviceInformation_data();
    void loginStatusMarksDeviceInformation();
    void callbacksOfADeviceMadeDirectlyAreDropped();
    void statusDuringAStartReachesItsReceiver_data();
    void statusDuringAStartReachesItsReceiver();
    void failedStreamStartFreesItsContext();
    void faceReportDataWaitsForItsSession();
    void faceParameterStatusGoesToTheUserObject();
    void faceSessionsTakeWhatTheyReportDuringTheirStart();
    void statusForATakenContextIsDropped();
    void destroyedReceiverGetsNothing_data();
    void destroyedReceiverGetsNothing();
    void destroyDeviceWaitsForCallbacksThenRefusesItsHandles();
    void openStreamsAreLivePreviewsAndPlaybacks_data();
    void openStreamsAreLivePreviewsAndPlaybacks();
    void upgradeProgressUntilStopped();
    void remoteTestResultsWhileRegistered();
    void answersDuringTheStartArrive();
    void searchStopsOutsideItsLock();
    void unregisteredSearchIsStillStoppedAndDeleted();
};

void tst_DevCallbacks::init()
{
    fakewrapper::reset();
}

void tst_DevCallbacks::loginStatusMarksDeviceInformation_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QList<int>>("types");
    QTest::newRow("own device with information") << 0 << QByteArray("{\"status\":\"success\",\"info\":{}}")
                                                 << QList<int>{1000, 1044};
    QTest::newRow("own device without information") << 0 << QByteArray("{\"status\":\"success\"}")
                                                    << QList<int>{1000};
    QTest::newRow("own device with null information") << 0 << QByteArray("{\"status\":\"success\",\"info\":null}")
                                                      << QList<int>{1000};
    QTest::newRow("Hikvision device") << 1 << QByteArray("{\"status\":\"success\"}") << QList<int>{1000, 1043};
}

void tst_DevCallbacks::loginStatusMarksDeviceInformation()
{
    QFETCH(int, vendor);
    QFETCH(QByteArray, status);
    QFETCH(QList<int>, types);
    EventCatcher receiver;
    int user = 0;
    ktDev *device = createDevice(vendor);
    DevLoginRequest request{&receiver, &user, "{}\n"};
    device->login(&request);
    std::thread sdk([&] {
        onLoginStatus(status.constData(), device);
        onDeviceMessage("KTSDKChannelStatusEx", "{\"ch\":1}", device);
    });
    sdk.join();
    QTRY_COMPARE(receiver.types(), types);
    QCOMPARE(receiver.events.first().user, static_cast<void *>(&user));
    if (types.size() > 1) {
        QCOMPARE(receiver.events.last().text, QStringLiteral("KTSDKChannelStatusEx"));
        QCOMPARE(receiver.events.last().user, static_cast<void *>(device));
    }
    destroyDevice(&device);
}

void tst_DevCallbacks::callbacksOfADeviceMadeDirectlyAreDropped()
{
    EventCatcher receiver;
    ktDev device(0);
    DevLoginRequest request{&receiver, nullptr, "{}\n"};
    device.login(&request);
    onLoginStatus("{\"status\":\"success\",\"info\":{}}", &device);
    onAlarmData(3, reinterpret_cast<const uint8_t *>("abcd"), 4, &device);
    QCoreApplication::processEvents();
    QVERIFY(receiver.events.isEmpty());
    QVERIFY(!device.infoReceived());
    device.logout();
}

void tst_DevCallbacks::statusDuringAStartReachesItsReceiver_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("type");
    QTest::newRow("record search") << QByteArray("wrapperSearchRecordByDay") << 1004;
    QTest::newRow("live preview") << QByteArray("wrapperOpenPreview") << 1003;
    QTest::newRow("remote playback") << QByteArray("wrapperOpenRemotePlayback") << 1006;
}

// The library's threads answer as soon as a session runs, which can be before
// its start call has returned: a live stream's first picture is reported once,
// and the cell waits for that report.
void tst_DevCallbacks::statusDuringAStartReachesItsReceiver()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, type);
    EventCatcher receiver;
    int user = 0;
    ktDev *device = createDevice(0);
    fakewrapper::setDuringStart(entry.constData(), [](fakewrapper::Session *session) {
        std::thread sdk([session] { session->status("{\"status\":\"network frame arrieved\"}", session->user); });
        sdk.join();
    });
    DevTaskRequest task{&receiver, &user, "{}"};
    StreamOpenRequest stream;
    stream.receiver = &receiver;
    stream.user = &user;
    void *session = type == 1004   ? device->searchRecordByDay(&task)
                    : type == 1003 ? device->openPreview(&stream)
                                   : device->openRemotePlayback(&stream);
    QVERIFY(session);
    QTRY_COMPARE(receiver.types(), QList<int>{type});
    QCOMPARE(receiver.events.first().data, QByteArray("{\"status\":\"network frame arrieved\"}"));
    QCOMPARE(receiver.events.first().user, static_cast<void *>(&user));
    if (type == 1004)
        device->stopRecordSearch(session);
    else if (type == 1003)
        device->closePreview(session);
    else
        device->closeRemotePlayback(session);
    destroyDevice(&device);
}

void tst_DevCallbacks::failedStreamStartFreesItsContext()
{
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    fakewrapper::setStartFails("wrapperOpenPreview", true);
    StreamOpenRequest stream;
    stream.receiver = &receiver;
    QVERIFY(!device->openPreview(&stream));
    // The refused start left no context behind: nothing counts as open.
    bool inUse = false;
    hasOpenStreams(device, &inUse);
    QVERIFY(!inUse);
    destroyDevice(&device);
}

void tst_DevCallbacks::faceReportDataWaitsForItsSession()
{
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    // While the task starts its context is registered without a session.
    fakewrapper::setDuringStart("wrapperSearchRecordByDay", [](fakewrapper::Session *session) {
        onFaceReportData(reinterpret_cast<const uint8_t *>("face"), 4, "report", session->user);
        onFaceParamData(reinterpret_cast<const uint8_t *>("face"), 4, session->user);
        onStatusText("{\"status\":\"searching\"}", session->user);
    });
    DevTaskRequest task{&receiver, nullptr, "{}"};
    void *search = device->searchRecordByDay(&task);
    QTRY_COMPARE(receiver.types(), QList<int>{1004});

    void *report = device->startFaceAlarmReport(&receiver);
    fakewrapper::Session *session = fakewrapper::session(report);
    std::thread sdk([session] {
        auto data = reinterpret_cast<void (*)(const uint8_t *, int32_t, const char *, void *)>(session->firstCallback);
        data(reinterpret_cast<const uint8_t *>("\x01\x02"), 2, "face\xe9", session->user);
    });
    sdk.join();
    QTRY_COMPARE(receiver.types(), (QList<int>{1004, 1033}));
    QCOMPARE(receiver.events.last().text, QString(QStringLiteral("face") + QChar(0xe9)));
    QCOMPARE(receiver.events.last().data, QByteArray("\x01\x02"));
    QCOMPARE(receiver.events.last().user, static_cast<void *>(&receiver));
    QCOMPARE(device->stopFaceAlarmReport(report), 0);
    QVERIFY(session->released);
    // A late report names a context that is gone: nothing is read from it.
    auto data = reinterpret_cast<void (*)(const uint8_t *, int32_t, const char *, void *)>(session->firstCallback);
    data(reinterpret_cast<const uint8_t *>("\x03"), 1, "late", session->user);
    onFaceParamData(reinterpret_cast<const uint8_t *>("\x03"), 1, session->user);
    onFaceParamStatus("{}", session->user);
    QCoreApplication::processEvents();
    QCOMPARE(receiver.events.size(), 2);
    device->stopRecordSearch(search);
    destroyDevice(&device);
}

void tst_DevCallbacks::faceParameterStatusGoesToTheUserObject()
{
    EventCatcher receiver;
    EventCatcher page;
    ktDev *device = createDevice(0);
    void *session = device->startFaceParamSession(&receiver, &page);
    QVERIFY(session);
    fakewrapper::Session *started = fakewrapper::session(session);
    std::thread sdk([started] {
        auto data = reinterpret_cast<void (*)(const uint8_t *, int32_t, void *)>(started->firstCallback);
        data(reinterpret_cast<const uint8_t *>("ab"), 2, started->user);
        started->status("{\"status\":\"success\"}", started->user);
    });
    sdk.join();
    QTRY_COMPARE(receiver.types(), QList<int>{1034});
    QTRY_COMPARE(page.types(), QList<int>{1034});
    QCOMPARE(receiver.events.first().data, QByteArray("ab"));
    QCOMPARE(receiver.events.first().user, static_cast<void *>(&page));
    QCOMPARE(page.events.first().data, QByteArray("{\"status\":\"success\"}"));
    QCOMPARE(page.events.first().user, static_cast<void *>(&page));
    // The page's end stops its status texts; the session still reports data.
    emit page.destroyed(&page);
    started->status("{\"status\":\"late\"}", started->user);
    QCoreApplication::processEvents();
    QCOMPARE(page.events.size(), 1);
    QCOMPARE(device->stopFaceParamSession(session), 0);
    destroyDevice(&device);
}

// The library's session thread can say "success" before the start call has
// returned; the device asks for its face groups on that word, so it must not
// be lost. A refused start leaves nothing that takes callbacks.
void tst_DevCallbacks::faceSessionsTakeWhatTheyReportDuringTheirStart()
{
    EventCatcher receiver;
    EventCatcher page;
    ktDev *device = createDevice(0);
    fakewrapper::setDuringStart("wrapperStartFaceParamSession", [](fakewrapper::Session *session) {
        std::thread sdk([session] { session->status("{\"status\":\"success\"}", session->user); });
        sdk.join();
    });
    fakewrapper::setDuringStart("wrapperStartFaceAlarmReport", [](fakewrapper::Session *session) {
        std::thread sdk([session] {
            auto data = reinterpret_cast<void (*)(const uint8_t *, int32_t, const char *, void *)>(
                session->firstCallback);
            data(reinterpret_cast<const uint8_t *>("\x07"), 1, "first", session->user);
        });
        sdk.join();
    });
    void *param = device->startFaceParamSession(&receiver, &page);
    QVERIFY(param);
    QTRY_COMPARE(page.types(), QList<int>{1034});
    QCOMPARE(page.events.first().data, QByteArray("{\"status\":\"success\"}"));
    void *report = device->startFaceAlarmReport(&receiver);
    QVERIFY(report);
    QTRY_COMPARE(receiver.types(), QList<int>{1033});
    QCOMPARE(receiver.events.first().text, QStringLiteral("first"));
    // The started sessions are registered under their handles.
    QVERIFY(isSessionRegistered(device, param));
    QVERIFY(isSessionRegistered(device, report));
    QCOMPARE(device->stopFaceAlarmReport(report), 0);
    QCOMPARE(device->stopFaceParamSession(param), 0);

    fakewrapper::setStartFails("wrapperStartFaceParamSession", true);
    void *refused = nullptr;
    fakewrapper::setDuringStart("wrapperStartFaceParamSession", [&refused](fakewrapper::Session *session) {
        refused = session->user;
    });
    QVERIFY(!device->startFaceParamSession(&receiver, &page));
    QVERIFY(refused);
    // A status for the refused start's context is dropped (it names freed
    // memory only as a key that is no longer in the map).
    onFaceParamStatus("{\"status\":\"late\"}", refused);
    QCoreApplication::processEvents();
    QCOMPARE(page.events.size(), 1);
    destroyDevice(&device);
}

void tst_DevCallbacks::statusForATakenContextIsDropped()
{
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    StreamOpenRequest stream;
    stream.receiver = &receiver;
    void *preview = device->openPreview(&stream);
    fakewrapper::Session *session = fakewrapper::session(preview);
    session->status("{\"status\":\"open stream success\"}", session->user);
    device->closePreview(preview);
    QVERIFY(session->released);
    session->status("{\"status\":\"late\"}", session->user);
    QTRY_COMPARE(receiver.types(), QList<int>{1003});
    QCoreApplication::processEvents();
    QCOMPARE(receiver.datas(), QList<QByteArray>{"{\"status\":\"open stream success\"}"});
    destroyDevice(&device);
}

void tst_DevCallbacks::destroyedReceiverGetsNothing_data()
{
    QTest::addColumn<QString>("registration");
    QTest::newRow("session context") << "context";
    QTest::newRow("device object") << "device";
    QTest::newRow("remote task") << "remote";
    QTest::newRow("LAN search") << "search";
}

void tst_DevCallbacks::destroyedReceiverGetsNothing()
{
    QFETCH(QString, registration);
    // The receiver reports its end but stays readable, so the test can see that
    // nothing arrives for it afterwards.
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    std::function<void()> lateCallback;
    void *preview = nullptr;
    RemoteTestContext *remote = nullptr;
    ktDevSearch *search = nullptr;
    if (registration == "context") {
        StreamOpenRequest stream;
        stream.receiver = &receiver;
        preview = device->openPreview(&stream);
        fakewrapper::Session *session = fakewrapper::session(preview);
        lateCallback = [session] { session->status("{\"status\":\"late\"}", session->user); };
    } else if (registration == "device") {
        DevLoginRequest request{&receiver, nullptr, "{}\n"};
        device->login(&request);
        lateCallback = [device] { onLoginStatus("{\"status\":\"close\"}", device); };
    } else if (registration == "remote") {
        RemoteTestRequest request{3, QStringLiteral("{}"), &receiver};
        remote = device->remoteTest(&request);
        QVERIFY(remote);
        fakewrapper::Session *session = fakewrapper::lastSession();
        lateCallback = [session] {
            reinterpret_cast<WrapperRemoteTestCallback>(session->firstCallback)(0, "{\"result\":0}", session->user);
        };
    } else {
        DevSearchRequest request{2, &receiver, nullptr, "{}"};
        search = createDevSearch(&request);
        lateCallback = [search] { onDevSearchResult("{\"device\":\"late\"}", search); };
    }
    emit receiver.destroyed(&receiver);
    std::thread sdk(lateCallback);
    sdk.join();
    QCoreApplication::processEvents();
    if (registration == "search") {
        destroyDevSearch(&search);
        QCoreApplication::processEvents();
        receiver.events.clear();   // results before the end may have arrived
        lateCallback = nullptr;
    }
    QVERIFY(receiver.events.isEmpty());
    if (preview)
        device->closePreview(preview);
    device->releaseRemoteTest(remote);
    destroyDevice(&device);
}

void tst_DevCallbacks::destroyDeviceWaitsForCallbacksThenRefusesItsHandles()
{
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    DevLoginRequest request{&receiver, nullptr, "{}\n"};
    device->login(&request);
    StreamOpenRequest stream;
    stream.receiver = &receiver;
    void *preview = device->openPreview(&stream);
    fakewrapper::Session *session = fakewrapper::session(preview);
    std::atomic<bool> running{true};
    std::atomic<int> rounds{0};
    ktDev *target = device;
    std::thread sdk([&] {
        while (running.load()) {
            onLoginStatus("{\"status\":\"connecting\"}", target);
            session->status("{\"status\":\"open stream success\"}", session->user);
            rounds.fetch_add(1);
        }
    });
    // The library's thread has delivered before the device goes.
    QTRY_VERIFY(rounds.load() > 0);
    ktDev *slot = device;
    destroyDevice(&slot);
    QVERIFY(!slot);
    QCoreApplication::processEvents();
    const int delivered = receiver.events.size();
    QVERIFY(delivered > 0);
    // Callbacks go on after the device went; none of them may reach the receiver.
    const int roundsAtDestroy = rounds.load();
    QTRY_VERIFY(rounds.load() > roundsAtDestroy + 100);
    running = false;
    sdk.join();
    QCoreApplication::processEvents();
    QCOMPARE(receiver.events.size(), delivered);
    // The preview went with the device's logout: its handle is no session now.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^ssid not exist:"));
    QVERIFY(!isSessionRegistered(nullptr, preview));
}

void tst_DevCallbacks::openStreamsAreLivePreviewsAndPlaybacks_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<bool>("inUse");
    QTest::newRow("live preview") << "preview" << true;
    QTest::newRow("remote playback") << "playback" << true;
    QTest::newRow("record search only") << "search" << false;
    QTest::newRow("download only") << "download" << false;
}

void tst_DevCallbacks::openStreamsAreLivePreviewsAndPlaybacks()
{
    QFETCH(QString, open);
    QFETCH(bool, inUse);
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    ktDev *other = createDevice(0);
    StreamOpenRequest stream;
    stream.receiver = &receiver;
    DevTaskRequest task{&receiver, nullptr, "{}"};
    void *session = open == "preview"    ? device->openPreview(&stream)
                    : open == "playback" ? device->openRemotePlayback(&stream)
                    : open == "search"   ? device->searchRecordByDay(&task)
                                         : device->downloadByFile(&task);
    QVERIFY(session);
    bool used = false;
    hasOpenStreams(device, &used);
    QCOMPARE(used, inUse);
    bool otherUsed = false;
    hasOpenStreams(other, &otherUsed);
    QVERIFY(!otherUsed);
    bool already = true;
    hasOpenStreams(other, &already);
    QVERIFY(already);
    destroyDevice(&device);
    destroyDevice(&other);
}

void tst_DevCallbacks::upgradeProgressUntilStopped()
{
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    int user = 0;
    UpgradeRequest request{"{\"file\":\"x\"}", &receiver, &user};
    UpgradeContext *upgrade = device->startUpgrade(&request);
    QVERIFY(upgrade);
    fakewrapper::Session *session = fakewrapper::lastSession();
    auto progress = reinterpret_cast<WrapperProgressCallback>(session->firstCallback);
    std::thread sdk([&] { progress("{\"progress\":50}", 0, session->user); });
    sdk.join();
    QTRY_COMPARE(receiver.types(), QList<int>{1008});
    QCOMPARE(receiver.events.first().user, static_cast<void *>(&user));
    device->stopUpgrade(upgrade);
    QVERIFY(session->released);
    progress("{\"progress\":60}", 0, session->user);
    progress("{\"progress\":70}", 0, nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(receiver.events.size(), 1);
    destroyDevice(&device);
}

void tst_DevCallbacks::remoteTestResultsWhileRegistered()
{
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    RemoteTestRequest request{710, QStringLiteral("{\"password\":\"secret\"}"), &receiver};
    RemoteTestContext *context = device->remoteTest(&request);
    QVERIFY(context);
    QCOMPARE(context->requestJson, request.requestJson);
    fakewrapper::Session *session = fakewrapper::lastSession();
    auto result = reinterpret_cast<WrapperRemoteTestCallback>(session->firstCallback);
    result(710, "{\"result\":\"ok\"}", session->user);
    QTRY_COMPARE(receiver.types(), QList<int>{1038});
    QCOMPARE(receiver.events.first().msgId, 710);
    QCOMPARE(receiver.events.first().result, 0);
    device->releaseRemoteTest(context);
    result(710, "{\"result\":\"late\"}", session->user);
    QCoreApplication::processEvents();
    QCOMPARE(receiver.events.size(), 1);

    fakewrapper::setResult("wrapperRemoteTest", -1);
    QVERIFY(!device->remoteTest(&request));
    destroyDevice(&device);
}

// A device may answer a test, or report the first progress of an upgrade,
// before the wrapper's start has returned: those reach the receiver too.
void tst_DevCallbacks::answersDuringTheStartArrive()
{
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    fakewrapper::setDuringStart("remoteTestSession", [](fakewrapper::Session *session) {
        std::thread sdk([session] {
            reinterpret_cast<WrapperRemoteTestCallback>(session->firstCallback)(710, "{\"result\":\"ok\"}",
                                                                                 session->user);
        });
        sdk.join();
    });
    RemoteTestRequest test{710, QStringLiteral("{}"), &receiver};
    RemoteTestContext *context = device->remoteTest(&test);
    QVERIFY(context);
    QTRY_COMPARE(receiver.types(), QList<int>{1038});

    int user = 0;
    fakewrapper::setDuringStart("wrapperStartUpgrade", [](fakewrapper::Session *session) {
        std::thread sdk([session] {
            reinterpret_cast<WrapperProgressCallback>(session->firstCallback)("{\"progress\":1}", 0, session->user);
        });
        sdk.join();
    });
    UpgradeRequest upgradeRequest{"{\"file\":\"x\"}", &receiver, &user};
    UpgradeContext *upgrade = device->startUpgrade(&upgradeRequest);
    QVERIFY(upgrade);
    QTRY_COMPARE(receiver.types(), (QList<int>{1038, 1008}));

    // A refused start leaves nothing registered for the context it freed.
    fakewrapper::setResult("wrapperRemoteTest", -1);
    QVERIFY(!device->remoteTest(&test));
    device->releaseRemoteTest(context);
    device->stopUpgrade(upgrade);
    destroyDevice(&device);
}

void tst_DevCallbacks::searchStopsOutsideItsLock()
{
    EventCatcher receiver;
    int user = 0;
    DevSearchRequest request{2, &receiver, &user, "{}"};
    g_searchStops = 0;
    ktDevSearch *search = createDevSearch(&request);
    QVERIFY(search);
    QTRY_VERIFY(!receiver.events.isEmpty());
    QCOMPARE(receiver.events.first().type, 1001);
    QCOMPARE(receiver.events.first().user, static_cast<void *>(&user));
    QCOMPARE(devSearchModifyCallback(nullptr, search, "{}"), -1);   // Dahua: no network change
    // The stop waits for the search thread, which is posting under the lock.
    destroyDevSearch(&search);
    QVERIFY(!search);
    QCOMPARE(g_searchStops.load(), 1);
}

void tst_DevCallbacks::unregisteredSearchIsStillStoppedAndDeleted()
{
    DevSearchRequest request{3, nullptr, nullptr, "{}"};
    auto *search = new ktDevSearch(request);
    QCOMPARE(devSearchModifyCallback(nullptr, search, "{}"), -1);
    ktDevSearch *slot = search;
    destroyDevSearch(&slot);
    QVERIFY(!slot);
    destroyDevSearch(nullptr);
    destroyDevSearch(&slot);
}

QTEST_GUILESS_MAIN(tst_DevCallbacks)
#include "tst_devcallbacks.moc"
