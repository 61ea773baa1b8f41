// Remote tests through the network library against devsim: the request the
// device receives, the reply record on the login's thread, scripted replies,
// tests that end without a reply (time-out, lost link), the stop of a test by
// its id, and the login's stop, after which no result runs.
#include "loginwatch.h"
#include "statusrecorder.h"
#include "support/testtimescale.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const char kPassword[] = "Remote2024!";
// Waits for what must come; a safety net only on a loaded machine.
const int kWaitMs = TestTimeScale::ms(60000);
// A test time-out that no test waits for.
constexpr uint32_t kNoTimeOutMs = 600000;

// The results of remote tests: type, reply (null kept apart), thread, and
// whether it came after the test said it must not.
struct Results
{
    // A null pointer and a reply of zero bytes would both leave an empty QByteArray, so null keeps
    // the two apart: null marks a test that ended without a reply.
    struct Result
    {
        int type = 0;
        bool null = false;
        QByteArray reply;
        std::thread::id thread;
    };

    // Runs on the thread the library calls from, while the test reads from its own, so all the
    // work is done under the mutex. The user pointer is the Results given to testRequest and must
    // outlive the requests that name it. The reply bytes are copied, so nothing here depends on
    // the library's buffer after the return.
    static int32_t onResult(int32_t type, const uint8_t *reply, uint32_t length, void *user)
    {
        auto *results = static_cast<Results *>(user);
        std::lock_guard<std::mutex> lock(results->mutex);
        // A late call is counted and still recorded, so it shows both in lateCalls() and in
        // taken().
        if (results->closed)
            ++results->late;
        results->all.push_back(Result{type, reply == nullptr,
                                      reply ? QByteArray(reinterpret_cast<const char *>(reply), int(length))
                                            : QByteArray(),
                                      std::this_thread::get_id()});
        results->changed.notify_all();
        return 1;
    }

    // Returns true as soon as at least count results are there, also when they came before the
    // call, and false after kWaitMs. More results than count pass too, so tests that need an exact
    // number compare the size of taken() afterwards.
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return all.size() >= count; });
    }
    // Hands out a copy made under the lock, so the caller can look through it while further
    // results arrive.
    std::vector<Result> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return all;
    }
    void close()
    {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
    }
    int lateCalls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return late;
    }

    // Guards all, closed and late. The condition variable waits on it as well, so a result stored
    // between the check and the sleep can't be missed.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Result> all;
    bool closed = false;
    int late = 0;
};

// Builds a request that only points to its data: param and results have to stay alive while the
// request is in use. Without results the request carries neither a callback nor a user pointer;
// without param it keeps a null Param and a ParamSize of 0.
KTNetRemoteTestRequest testRequest(int type, Results *results, const QByteArray *param = nullptr,
                                   uint32_t timeoutMs = kNoTimeOutMs)
{
    KTNetRemoteTestRequest request{};
    request.TestType = uint16_t(type);
    if (param) {
        request.Param = param->constData();
        request.ParamSize = uint32_t(param->size());
    }
    request.User = results;
    request.ResultCallback = results ? &Results::onResult : nullptr;
    request.TimeoutMs = timeoutMs;
    return request;
}

// Writes the lowest bytes of value, least significant first: le(0x5, 4) gives 05 00 00 00. Higher
// bytes that don't fit are dropped. bytes must not exceed 8, as a shift by 64 bits or more is
// undefined.
QByteArray le(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

} // namespace

class tst_KtNetRemoteTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void replyRecordReachesTheCallbackOnTheLoginsThread();
    void deviceReceivesTheRecordAndTimeOut();
    void scriptedRepliesPassAsTheyStand_data();
    void scriptedRepliesPassAsTheyStand();
    void testsWithoutReplyEndOnceWithANullReply_data();
    void testsWithoutReplyEndOnceWithANullReply();
    void stopOfATestEndsItOnTheDeviceAndInTheLibrary();
    void loginStopDropsOpenTestsWithoutACall();
    void requestWithoutCallbackIsSentAllTheSame();
    void refusedRequests();

private:
    KTNetHandle login(LoginWatch &watch);
    // Returns the tests the device has listed since the list was last cleared, oldest first. Pass
    // false when polling, so that the entries are still there for the next look.
    QJsonArray requests(bool clear = true);

    DevsimProcess m_devsim;
    // Logins that cleanup() has to stop. A test that stops its own login takes the handle out
    // first.
    QList<KTNetHandle> m_handles;
};

void tst_KtNetRemoteTest::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"channels", 4},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr}}}), qPrintable(m_devsim.errorText()));
}

void tst_KtNetRemoteTest::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

// QtTest runs this after each test function and each data row, also after a failed one. All tests
// share one simulated device, so the logins, scripts and request list of one test must not reach
// the next.
void tst_KtNetRemoteTest::cleanup()
{
    // The loop works on a copy of each handle, so the stop call can't change the list itself; the
    // list is cleared afterwards.
    for (KTNetHandle handle : qAsConst(m_handles))
        KTNetConnectionStop(&handle);
    m_handles.clear();
    // Sent with neither "hex" nor "none", the two keys by which the tests script a reply. The list
    // holds every type scripted in this file (301, 413 and 420); a test that scripts another type
    // has to add it here.
    for (int type : {301, 309, 413, 420, 425, 999})
        m_devsim.control({{"cmd", "remote_test"}, {"device", "nvr"}, {"type", type}});
    requests(true);
    // The device may notice the end of a login later than the stop returns. The next test starts
    // only once none is left, which the wait for zero logins in
    // loginStopDropsOpenTestsWithoutACall also relies on.
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("logins").toInt(), 0,
                              kWaitMs);
}

// Starts a login and waits until it is up. Returns 0 both when the start is refused and when the
// login status doesn't come in time, so callers check the handle before they go on.
KTNetHandle tst_KtNetRemoteTest::login(LoginWatch &watch)
{
    ConnectionStartRecord start{};
    start.Address = "127.0.0.1";
    start.MediaPort = m_devsim.devicePort("nvr");
    start.UserName = "admin";
    start.Password = kPassword;
    start.User = &watch;
    start.StatusTextsCallback = &LoginWatch::onStatus;
    const KTNetHandle handle = KTNetConnectionStartV1(&start);
    if (!handle)
        return 0;
    // Noted before the wait, so that cleanup() stops the login even if it never gets as far as
    // KTNET_STATUS_LOGIN_OK.
    m_handles.append(handle);
    watch.statuses.endsWithRecorder(handle);
    return watch.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0 ? handle : 0;
}

QJsonArray tst_KtNetRemoteTest::requests(bool clear)
{
    return m_devsim.control({{"cmd", "remote_tests"}, {"device", "nvr"}, {"clear", clear}})
        .value("requests")
        .toArray();
}

void tst_KtNetRemoteTest::replyRecordReachesTheCallbackOnTheLoginsThread()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle);
    Results results;
    const KTNetRemoteTestRequest request = testRequest(425, &results);
    QCOMPARE(KTNetRemoteTest(handle, &request), 1);
    QVERIFY(results.waitFor(1));
    const Results::Result result = results.taken().at(0);
    QCOMPARE(result.type, 425);
    QVERIFY(!result.null);
    // The device's bandwidth record: total and used bits per second.
    QCOMPARE(result.reply, QByteArray(8, '\0') + le(100000000, 8) + le(12500000, 8));
    QCOMPARE(result.thread, watch.loginThread());
}

void tst_KtNetRemoteTest::deviceReceivesTheRecordAndTimeOut()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle);
    Results results;
    // 4 + 4 + 12 = 20 bytes, the size expected below. In hex that is 05000000, ff000000 and 24
    // zeros for the last 12 bytes.
    const QByteArray disk = le(0x5, 4) + le(0xff, 4) + QByteArray(12, '\0');
    const KTNetRemoteTestRequest request = testRequest(309, &results, &disk, 10000);
    QCOMPARE(KTNetRemoteTest(handle, &request), 1);
    QVERIFY(results.waitFor(1));
    // Read after the result has come: the device has answered by then, so the request is in its
    // list.
    const QJsonArray received = requests();
    QCOMPARE(received.size(), 1);
    const QJsonObject entry = received.at(0).toObject();
    QCOMPARE(entry.value("type").toInt(), 309);
    QCOMPARE(entry.value("size").toInt(), 20);
    QCOMPARE(entry.value("timeout_ms").toInt(), 10000);
    QCOMPARE(entry.value("hex").toString(), QString("05000000ff000000") + QString(24, '0'));
    QVERIFY(!entry.contains("stops"));
}

void tst_KtNetRemoteTest::scriptedRepliesPassAsTheyStand_data()
{
    QTest::addColumn<QString>("hex");
    QTest::newRow("empty reply") << "";
    QTest::newRow("a few bytes") << "01020304ff";
    // 70000 bytes don't fit a 16-bit length (at most 65535), so this row fails if the length is
    // cut anywhere on the way.
    QTest::newRow("longer than any record") << QString(QByteArray(70000, '\x5a').toHex());
}

void tst_KtNetRemoteTest::scriptedRepliesPassAsTheyStand()
{
    QFETCH(QString, hex);
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle);
    // The script has to be in place before the test is sent, or the device could answer without
    // it.
    QVERIFY(m_devsim.control({{"cmd", "remote_test"}, {"device", "nvr"}, {"type", 420}, {"hex", hex}})
                .value("ok")
                .toBool());
    Results results;
    const KTNetRemoteTestRequest request = testRequest(420, &results);
    QCOMPARE(KTNetRemoteTest(handle, &request), 1);
    QVERIFY(results.waitFor(1));
    QCOMPARE(int(results.taken().size()), 1);
    QVERIFY(!results.taken().at(0).null);
    QCOMPARE(results.taken().at(0).reply, QByteArray::fromHex(hex.toLatin1()));
}

void tst_KtNetRemoteTest::testsWithoutReplyEndOnceWithANullReply_data()
{
    QTest::addColumn<bool>("dropLink");
    QTest::newRow("time-out of the test") << false;
    QTest::newRow("link lost") << true;
}

void tst_KtNetRemoteTest::testsWithoutReplyEndOnceWithANullReply()
{
    QFETCH(bool, dropLink);
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle);
    // With "none" the device takes the test but doesn't answer, which leaves the time-out or the
    // lost link to end it.
    QVERIFY(m_devsim.control({{"cmd", "remote_test"}, {"device", "nvr"}, {"type", 301}, {"none", true}})
                .value("ok")
                .toBool());
    Results results;
    const QByteArray mail(308, '\0');
    // In the lost-link row the time-out is 600000 ms, ten times the 60000 ms that waitFor allows
    // on an unscaled machine, so a result in time can't stem from the time-out. The other row ends
    // after 200 ms.
    const KTNetRemoteTestRequest request = testRequest(301, &results, &mail, dropLink ? kNoTimeOutMs : 200);
    QVERIFY(KTNetRemoteTestEx(handle, &request) > 0);
    // Makes sure the device has the test before the link is dropped. The list isn't cleared,
    // because QTRY_COMPARE evaluates its expression again after it first matches and would then
    // find it empty.
    QTRY_COMPARE_WITH_TIMEOUT(requests(false).size(), 1, kWaitMs);
    if (dropLink)
        QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    QVERIFY(results.waitFor(1));
    const Results::Result result = results.taken().at(0);
    QCOMPARE(result.type, 301);
    QVERIFY(result.null);
    QCOMPARE(result.thread, watch.loginThread());
    // The login goes on; the next test is answered and the ended one stays ended.
    if (dropLink) {
        // The first wait finds the login status that login() already saw and gives its position;
        // the second searches from the one after it, so only a new login after the drop satisfies
        // it.
        const int first = watch.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs);
        QVERIFY(watch.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs, first + 1) > first);
    }
    // Uses the same Results as the ended test, so a second call for that one would show as a wrong
    // type at position 1 or as a third result.
    const KTNetRemoteTestRequest next = testRequest(425, &results);
    QCOMPARE(KTNetRemoteTest(handle, &next), 1);
    QVERIFY(results.waitFor(2));
    QCOMPARE(int(results.taken().size()), 2);
    QCOMPARE(results.taken().at(1).type, 425);
}

void tst_KtNetRemoteTest::stopOfATestEndsItOnTheDeviceAndInTheLibrary()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle);
    QVERIFY(m_devsim.control({{"cmd", "remote_test"}, {"device", "nvr"}, {"type", 413}, {"none", true}})
                .value("ok")
                .toBool());
    Results stopped;
    const QByteArray mail(308, '\0');
    // Left alone it would end with a null reply at its time-out.
    const KTNetRemoteTestRequest start = testRequest(413, &stopped, &mail, 300);
    const int32_t id = KTNetRemoteTestEx(handle, &start);
    QVERIFY(id > 0);
    Results results;
    // The stop is a request of its own, with its own type and reply, and the id passed beside it
    // names the test to end. Separate Results show which of the two was called back.
    const KTNetRemoteTestRequest stop = testRequest(412, &results, &mail);
    QCOMPARE(KTNetRemoteTestStopEx(handle, &stop, id), 1);
    QVERIFY(results.waitFor(1));
    QCOMPARE(results.taken().at(0).type, 412);
    QCOMPARE(results.taken().at(0).reply.size(), 504);
    const QJsonArray received = requests();
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(0).toObject().value("type").toInt(), 413);
    QCOMPARE(received.at(0).toObject().value("request").toInt(), id);
    QCOMPARE(received.at(1).toObject().value("type").toInt(), 412);
    QCOMPARE(received.at(1).toObject().value("stops").toInt(), id);
    // A test started after it, with a later time-out, has ended: the stopped
    // one would have ended before it.
    QVERIFY(m_devsim.control({{"cmd", "remote_test"}, {"device", "nvr"}, {"type", 301}, {"none", true}})
                .value("ok")
                .toBool());
    // The stopped test would be due 300 ms after its start. This one starts later and runs 400 ms,
    // so its null reply comes at least 100 ms after that moment, and stopped must still be empty
    // then.
    const KTNetRemoteTestRequest later = testRequest(301, &results, &mail, 400);
    QVERIFY(KTNetRemoteTestEx(handle, &later) > 0);
    QVERIFY(results.waitFor(2));
    QVERIFY(results.taken().at(1).null);
    QVERIFY(stopped.taken().empty());
}

void tst_KtNetRemoteTest::loginStopDropsOpenTestsWithoutACall()
{
    LoginWatch watch;
    KTNetHandle handle = login(watch);
    QVERIFY(handle);
    QVERIFY(m_devsim.control({{"cmd", "remote_test"}, {"device", "nvr"}, {"type", 420}, {"none", true}})
                .value("ok")
                .toBool());
    Results results;
    const KTNetRemoteTestRequest request = testRequest(420, &results);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(KTNetRemoteTest(handle, &request), 1);
    // All three tests have to be open on the device before the login stops; otherwise the stop
    // might meet fewer of them.
    QTRY_COMPARE_WITH_TIMEOUT(requests(false).size(), 3, kWaitMs);
    // KTNetConnectionStop gets a pointer to the handle and may change it, so the old value is kept
    // for the call that must be refused below.
    const KTNetHandle stoppedHandle = handle;
    m_handles.removeAll(handle);
    // The test ends this login itself, so the handle is first withdrawn from m_handles and from
    // the recorder.
    watch.statuses.endsWithRecorder(0);
    QCOMPARE(KTNetConnectionStop(&handle), 0);
    // Closed only once the stop has returned. A call during the stop wouldn't count as late, but
    // it would still be recorded and fail the check that taken() is empty.
    results.close();
    QCOMPARE(KTNetRemoteTest(stoppedHandle, &request), 0);
    // The device sees the login go; by then nothing of it is on its way.
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("logins").toInt(), 0,
                              kWaitMs);
    QVERIFY(results.taken().empty());
    QCOMPARE(results.lateCalls(), 0);
}

void tst_KtNetRemoteTest::requestWithoutCallbackIsSentAllTheSame()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle);
    // All fields are zero: type 0, no parameter, no callback and no user pointer. The device must
    // still list it, with size 0.
    const KTNetRemoteTestRequest empty{};
    QCOMPARE(KTNetRemoteTest(handle, &empty), 1);
    // A test after it is answered after it: the first reply has come and gone.
    Results results;
    const KTNetRemoteTestRequest next = testRequest(425, &results);
    QCOMPARE(KTNetRemoteTest(handle, &next), 1);
    QVERIFY(results.waitFor(1));
    QCOMPARE(int(results.taken().size()), 1);
    const QJsonArray received = requests();
    QCOMPARE(received.size(), 2);
    const QJsonObject entry = received.at(0).toObject();
    QCOMPARE(entry.value("type").toInt(), 0);
    QCOMPARE(entry.value("size").toInt(), 0);
    QCOMPARE(entry.value("hex").toString(), QString());
}

void tst_KtNetRemoteTest::refusedRequests()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle);
    Results results;
    const KTNetRemoteTestRequest plain = testRequest(425, &results);
    QCOMPARE(KTNetRemoteTest(987654, &plain), 0);
    QCOMPARE(KTNetRemoteTestEx(987654, &plain), 0);
    QCOMPARE(KTNetRemoteTest(handle, nullptr), 0);
    // Claims 20 bytes of parameter while Param stays null.
    KTNetRemoteTestRequest missing = plain;
    missing.ParamSize = 20;
    QCOMPARE(KTNetRemoteTest(handle, &missing), 0);
    // One byte more than 1 MiB: 1048577 bytes.
    const QByteArray huge(1024 * 1024 + 1, '\0');
    const KTNetRemoteTestRequest tooLong = testRequest(436, &results, &huge);
    QCOMPARE(KTNetRemoteTest(handle, &tooLong), 0);
    // KTNetRemoteTestEx reports a started test by an id above 0, so neither 0 nor a negative
    // number can name one.
    QCOMPARE(KTNetRemoteTestStopEx(handle, &plain, 0), 0);
    QCOMPARE(KTNetRemoteTestStopEx(handle, &plain, -5), 0);
    // Nothing of these reached the device.
    const KTNetRemoteTestRequest next = testRequest(425, &results);
    // Serves as a marker: once it is answered, the device's list and the results must each hold
    // one entry. The refused requests share these Results, so a callback for one of them would
    // raise the count.
    QCOMPARE(KTNetRemoteTest(handle, &next), 1);
    QVERIFY(results.waitFor(1));
    QCOMPARE(requests().size(), 1);
    QCOMPARE(int(results.taken().size()), 1);
}

QTEST_MAIN(tst_KtNetRemoteTest)
#include "tst_ktnetremotetest.moc"
