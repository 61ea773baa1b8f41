// The parameter request thread over a fake wrapper: one request at a time in
// send order, answers only to registered receivers, skipped requests of a
// destroyed device, and no connection freed under a running request.

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/ktdev.h"
#include "comm/ktdevwrap.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"

#include "eventcatcher.h"
#include "fakewrapper.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Returned by getEquipmentModel() below. It is null unless the completion test sets it, and init()
// puts it back to null before each test.
KTEquipmentModel *g_equipmentModel = nullptr;

// Gets whose request names "block" wait until the test lets them go.
QSemaphore g_entered;
// answerGet() takes one permit from here for each blocked request, so a test lets go exactly as
// many gets as it releases.
QSemaphore g_release;
// Written by the thread that runs the get and read by the test's own thread, hence atomic.
std::atomic<bool> g_blockedGetDone{false};

// Stands in for the device on every get, installed by init(). A request with "block" anywhere in
// its text first signals g_entered and then waits, so a test that has acquired g_entered knows the
// get is running and stays so until it releases g_release.
int answerGet(void *, const char *request, char *out, int size)
{
    if (std::strstr(request, "block")) {
        g_entered.release();
        g_release.acquire();
        // Set only after the permit was taken, so true means that the blocked get was let go and
        // is about to answer.
        g_blockedGetDone = true;
    }
    const char reply[] = "{\"reply\":1,\"password\":\"hunter2\"}";
    // sizeof counts the closing NUL, so the copied text arrives terminated. A buffer that is not
    // larger than the reply is left untouched.
    if (size > int(sizeof reply))
        std::memcpy(out, reply, sizeof reply);
    return 0;
}

// Guarded by g_logMutex, because lines can come from the request thread while the test reads them.
QStringList g_logLines;
QMutex g_logMutex;

// Qt calls the message handler in whichever thread logs, so the append needs the lock.
void keepLogLine(QtMsgType, const QMessageLogContext &, const QString &line)
{
    QMutexLocker lock(&g_logMutex);
    g_logLines << line;
}

} // namespace

// The device model as the locator hands it out: only its presence matters here.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel()
{
    return g_equipmentModel;
}

// Each test sends requests through the shared ktDevWrap instance, whose thread passes them to the
// fake wrapper, and reads the answers from an EventCatcher. The usual pattern is to block the
// first request, arrange queued requests or a departure behind it, release it, and then compare
// the caught events with the calls the fake recorded. Since the instance outlives a test, init()
// and cleanup() must leave no request, permit or mode behind.
class tst_KtDevWrap : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestsRunOneAtATimeInSendOrder();
    void unregisteredReceiverGetsNothingThoughTheCallRuns();
    void destroyedReceiverGetsNothing_data();
    void destroyedReceiverGetsNothing();
    void destroyedDeviceSkipsQueuedAndWaitsForTheRunningRequest();
    void simpleCommands_data();
    void simpleCommands();
    void otherVendorsAnswerMinusOne_data();
    void otherVendorsAnswerMinusOne();
    void completionIsReportedOutsideDeviceLoginMode_data();
    void completionIsReportedOutsideDeviceLoginMode();
    void debugLinesMaskSecrets();

private:
    ktDevWrap *m_wrap = nullptr;
};

void tst_KtDevWrap::init()
{
    fakewrapper::reset();
    fakewrapper::setGetAction(answerGet);
    g_blockedGetDone = false;
    // A global that the completion test changes. Setting it here keeps a device login mode from
    // reaching the next test, even if that test failed halfway.
    deviceLoginMode = 0;
    g_equipmentModel = nullptr;
    m_wrap = ktDevWrap::instance();
    QVERIFY(m_wrap);
}

void tst_KtDevWrap::cleanup()
{
    // Lets any request still waiting finish.
    g_release.release(8);
    // Must come before the permits are drained: a get still waiting in answerGet() could otherwise
    // lose its permit to the next line and hang for good.
    QTRY_COMPARE(m_wrap->isDeviceBusy(nullptr), 0);
    // Takes back the permits nobody used. If one get was still blocked, 7 of the 8 are left here,
    // and any left over would let the next test's blocked get run straight through.
    g_release.acquire(g_release.available());
    // A leftover signal would make the next test believe its get had already started.
    g_entered.acquire(g_entered.available());
}

// Requests 1 and 3 go to device a and request 2 to device b, all while request 1 is held. Nothing
// else may start until it is released, although b itself is idle.
void tst_KtDevWrap::requestsRunOneAtATimeInSendOrder()
{
    EventCatcher receiver;
    ktDev *a = createDevice(0);
    ktDev *b = createDevice(0);
    m_wrap->sendMsg(0, a->connection(), 1, "{\"message\":1,\"block\":1}", &receiver);
    m_wrap->sendMsg(0, b->connection(), 2, "{\"message\":2}", &receiver);
    m_wrap->sendMsg(0, a->connection(), 3, "{\"message\":3}", &receiver);
    QVERIFY(g_entered.tryAcquire(1, 5000));
    // Only the device of the running request counts as busy: b reports 0 although its request 2 is
    // already queued.
    QCOMPARE(m_wrap->isDeviceBusy(a->connection()), 1);
    QCOMPARE(m_wrap->isDeviceBusy(b->connection()), 0);
    // Gives the request thread time to start the second request, if it were going to, before the
    // count is taken.
    QTest::qWait(30);
    QCOMPARE(fakewrapper::getRequests().size(), 1);   // the next waits for the running one
    g_release.release();
    QTRY_COMPARE(receiver.events.size(), 3);
    // 1027 is the event type of a get's answer; a set answers with 1028 and a simple command with
    // 1029, as the tests below check.
    QCOMPARE(receiver.types(), (QList<int>{1027, 1027, 1027}));
    QList<int> ids;
    for (const auto &event : qAsConst(receiver.events)) {
        ids << event.msgId;
        QCOMPARE(event.result, 0);
        QVERIFY(event.data.startsWith("{\"reply\":1"));
    }
    QCOMPARE(ids, (QList<int>{1, 2, 3}));
    const auto gets = fakewrapper::getRequests();
    QCOMPARE(gets.size(), 3);
    // The order a, b, a shows that requests run in the order sent across devices, not grouped by
    // device.
    QCOMPARE(gets.at(0).first, a->connection());
    QCOMPARE(gets.at(1).first, b->connection());
    QCOMPARE(gets.at(2).first, a->connection());
    QCOMPARE(m_wrap->isDeviceBusy(a->connection()), 0);
    destroyDevice(&a);
    destroyDevice(&b);
}

// The receiver leaves while its request 5 runs and its set request 6 waits. Both calls still go to
// the wrapper, but neither answer may reach it.
void tst_KtDevWrap::unregisteredReceiverGetsNothingThoughTheCallRuns()
{
    EventCatcher leaving;
    EventCatcher staying;
    ktDev *device = createDevice(0);
    m_wrap->sendMsg(0, device->connection(), 5, "{\"message\":5,\"block\":1}", &leaving);
    m_wrap->sendSetMsg(0, device->connection(), 6, "{\"message\":6}", "{}", &leaving);
    m_wrap->sendMsg(0, device->connection(), 7, "{\"message\":7}", &staying);
    QVERIFY(g_entered.tryAcquire(1, 5000));
    m_wrap->unregisterReceiver(&leaving);
    g_release.release();
    // Request 7 was sent last and requests run in order, so its answer shows that 5 and 6 are done
    // as well.
    QTRY_COMPARE(staying.events.size(), 1);
    // Delivers whatever is still posted before the list is checked, so an answer that is merely
    // late would be noticed.
    QCoreApplication::processEvents();
    QVERIFY(leaving.events.isEmpty());
    // Requests 5 and 7 are the two gets, and request 6 is the one set.
    QCOMPARE(fakewrapper::callCount("wrapperGetParam"), 2);
    QCOMPARE(fakewrapper::callCount("wrapperSetParam"), 1);
    destroyDevice(&device);
}

void tst_KtDevWrap::destroyedReceiverGetsNothing_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("receiver deleted while its request runs") << true;
    QTest::newRow("receiver reporting its end while its request runs") << false;
}

// Both rows end the receiver without unregisterReceiver(). Emitting destroyed() by hand keeps the
// object alive, so that its event list can still be looked at, which a deleted receiver does not
// allow.
void tst_KtDevWrap::destroyedReceiverGetsNothing()
{
    QFETCH(bool, deleted);
    // On the heap, because one row has to delete it in the middle of the test.
    auto *leaving = new EventCatcher;
    EventCatcher staying;
    ktDev *device = createDevice(0);
    m_wrap->sendMsg(0, device->connection(), 5, "{\"message\":5,\"block\":1}", leaving);
    // Queued behind the blocked get, so it starts only after its receiver has gone.
    m_wrap->sendSimpleMsg(0, device->connection(), 1, 6, leaving);
    m_wrap->sendMsg(0, device->connection(), 7, "{\"message\":7}", &staying);
    QVERIFY(g_entered.tryAcquire(1, 5000));
    // It never unregisters itself: its end alone takes it out.
    if (deleted)
        delete leaving;
    else
        emit leaving->destroyed(leaving);
    g_release.release();
    QTRY_COMPARE(staying.events.size(), 1);
    QCoreApplication::processEvents();
    if (!deleted) {
        QVERIFY(leaving->events.isEmpty());
        delete leaving;
    }
    // The queued command still ran: losing the receiver drops the answer, not the call to the
    // device.
    QCOMPARE(fakewrapper::callCount("wrapperSimpleCommand"), 1);
    destroyDevice(&device);
}

// Destroying a device drops its queued requests 2 and 3 but has to wait for request 1, which is
// using the connection at that moment.
void tst_KtDevWrap::destroyedDeviceSkipsQueuedAndWaitsForTheRunningRequest()
{
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    void *connection = device->connection();
    m_wrap->sendMsg(0, connection, 1, "{\"message\":1,\"block\":1}", &receiver);
    m_wrap->sendMsg(0, connection, 2, "{\"message\":2}", &receiver);
    m_wrap->sendSimpleMsg(0, connection, 0, 3, &receiver);
    QVERIFY(g_entered.tryAcquire(1, 5000));
    // destroyDevice() holds up this thread until the running get ends, so the permit has to come
    // from another thread. The pause lets the destruction begin while the get is still blocked.
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        g_release.release();
    });
    destroyDevice(&device);
    // Only once the running get had finished did the connection go.
    QVERIFY(g_blockedGetDone.load());
    const QStringList calls = fakewrapper::calls();
    // The fake lists calls in order, so the last get has to stand before the last destroyed
    // connection.
    QVERIFY(calls.lastIndexOf("wrapperGetParam") < calls.lastIndexOf("wrapperDestroyConnection"));
    later.join();
    // A later request of another device still runs: the skipped ones are gone.
    ktDev *other = createDevice(0);
    m_wrap->sendMsg(0, other->connection(), 9, "{\"message\":9}", &receiver);
    // Looks only at the last event, so an answer to request 1 that arrived earlier does not
    // disturb the check.
    QTRY_VERIFY(!receiver.events.isEmpty() && receiver.events.last().msgId == 9);
    // The two gets are requests 1 and 9. Request 2 never reached the wrapper, and neither did the
    // simple command of request 3.
    QCOMPARE(fakewrapper::callCount("wrapperGetParam"), 2);
    QCOMPARE(fakewrapper::callCount("wrapperSimpleCommand"), 0);
    destroyDevice(&other);
}

void tst_KtDevWrap::simpleCommands_data()
{
    QTest::addColumn<bool>("withData");
    QTest::addColumn<int>("command");
    QTest::addColumn<uint>("sentCommand");
    // Only the form without data replaces the command 0, by 890. The last row shows that the form
    // with data sends 0 as it is.
    QTest::newRow("simple command 0 goes as 890") << false << 0 << 890u;
    QTest::newRow("simple command kept") << false << 12 << 12u;
    QTest::newRow("set-simple command 0 stays 0") << true << 0 << 0u;
}

// Sends one command in either form and checks both ends: what the wrapper was given and what the
// receiver got back.
void tst_KtDevWrap::simpleCommands()
{
    QFETCH(bool, withData);
    QFETCH(int, command);
    QFETCH(uint, sentCommand);
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    if (withData) {
        // Three bytes without a closing NUL, so the length passed along is the only thing that
        // says where the data ends.
        char *buffer = new char[3]{'a', 'b', 'c'};
        m_wrap->sendSetSimpleMsg(0, device->connection(), command, 611, buffer, 3, &receiver);
        // The caller's buffer may go at once: the request has its own copy.
        std::memset(buffer, 'z', 3);
        delete[] buffer;
    } else {
        m_wrap->sendSimpleMsg(0, device->connection(), command, 611, &receiver);
    }
    QTRY_COMPARE(receiver.events.size(), 1);
    const auto answer = receiver.events.first();
    QCOMPARE(answer.type, 1029);
    QCOMPARE(answer.msgId, 611);
    QCOMPARE(answer.result, 0);
    // The bytes sent come back in the answer. Without data the answer is empty.
    QCOMPARE(answer.data, withData ? QByteArray("abc") : QByteArray());
    // The command travels in firstWord, while the field named command carries the message id 611.
    const SimpleCommandInput sent = fakewrapper::lastSimpleCommand();
    QCOMPARE(sent.firstWord, sentCommand);
    QCOMPARE(sent.command, 611u);
    QCOMPARE(fakewrapper::lastSimpleCommandData(), withData ? QByteArray("abc") : QByteArray());
    destroyDevice(&device);
}

void tst_KtDevWrap::otherVendorsAnswerMinusOne_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<bool>("set");
    QTest::newRow("get on Hikvision") << 1 << false;
    QTest::newRow("get on Dahua") << 2 << false;
    QTest::newRow("set on Dahua") << 2 << true;
}

// Devices of vendor 1 or 2 still answer a request with the event type that belongs to it, but with
// result -1 and no data, so a requester is not left waiting.
void tst_KtDevWrap::otherVendorsAnswerMinusOne()
{
    QFETCH(int, vendor);
    QFETCH(bool, set);
    EventCatcher receiver;
    ktDev *device = createDevice(vendor);
    if (set)
        device->webSetParam("{\"message\":4,\"type\":0}", "{}", 4, &receiver);
    else
        device->webGetParam("{\"message\":4,\"type\":0}", 4, &receiver);
    QTRY_COMPARE(receiver.events.size(), 1);
    QCOMPARE(receiver.events.first().type, set ? 1028 : 1027);
    QCOMPARE(receiver.events.first().msgId, 4);
    QCOMPARE(receiver.events.first().result, -1);
    QVERIFY(receiver.events.first().data.isEmpty());
    // The -1 is given without asking the wrapper for the parameter.
    QCOMPARE(fakewrapper::callCount("wrapperGetParam"), 0);
    destroyDevice(&device);
}

void tst_KtDevWrap::completionIsReportedOutsideDeviceLoginMode_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<bool>("model");
    QTest::addColumn<int>("reports");
    // Two reports are expected because the test sends two requests, a get and a simple command,
    // and each completion is reported once. The other rows each change one condition, and that
    // alone brings the count to 0.
    QTest::newRow("client login with the device model") << 0 << true << 2;
    QTest::newRow("device login") << 1 << true << 0;
    QTest::newRow("no device model yet") << 0 << false << 0;
}

void tst_KtDevWrap::completionIsReportedOutsideDeviceLoginMode()
{
    QFETCH(int, loginMode);
    QFETCH(bool, model);
    QFETCH(int, reports);
    deviceLoginMode = loginMode;
    // Only its address is used, as a model pointer that is not null. It is no real model, so
    // nothing may look inside it.
    static int presence = 0;
    g_equipmentModel = model ? reinterpret_cast<KTEquipmentModel *>(&presence) : nullptr;
    QSignalSpy spy(m_wrap, &ktDevWrap::CompleteQueryDevInfo);
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    m_wrap->sendMsg(0, device->connection(), 1, "{}", &receiver);
    m_wrap->sendSimpleMsg(0, device->connection(), 1, 2, &receiver);
    QTRY_COMPARE(receiver.events.size(), 2);
    QTRY_COMPARE(spy.count(), reports);
    destroyDevice(&device);
}

// One password goes out in the request and another comes back in the reply of answerGet(), so the
// log is checked in both directions.
void tst_KtDevWrap::debugLinesMaskSecrets()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    // In place only while the request runs. The previous handler is put back before the lines are
    // read, so later messages go their usual way.
    QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    m_wrap->sendMsg(0, device->connection(), 1, "{\"message\":1,\"data\":{\"password\":\"letmein\"}}", &receiver);
    QTRY_COMPARE(receiver.events.size(), 1);
    qInstallMessageHandler(previous);
    QMutexLocker lock(&g_logMutex);
    const QString lines = g_logLines.join('\n');
    // Proves that debug lines were really caught. With an empty log the two checks below would
    // pass without showing anything.
    QVERIFY(lines.contains("ktMsgWrap::recvMsg"));
    QVERIFY(!lines.contains("letmein"));
    QVERIFY(!lines.contains("hunter2"));
    lock.unlock();
    // The answer itself is not masked: the requester needs it.
    QVERIFY(receiver.events.first().data.contains("hunter2"));
    destroyDevice(&device);
}

QTEST_GUILESS_MAIN(tst_KtDevWrap)
#include "tst_ktdevwrap.moc"
