// PTZ commands, asynchronous JSON queries and HTTP clients of the network
// library against devsim: what the device receives, the results, and that a
// stopped query or client never calls back.
#include "loginwatch.h"
#include "statusrecorder.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Used for the simulator's user entry as well as in login(), so both sides of the login change
// together.
const char kPassword[] = "Ptz2024!";
const int kWaitMs = TestTimeScale::ms(60000);

// Texts handed to a callback, with their threads.
struct Replies
{
    // Runs on a thread of the library, with the Replies object handed back through the record's
    // User pointer. A null text is kept as "<null>", so it still counts as a reply and shows up in
    // a failed comparison.
    static void onReply(const char *text, void *user)
    {
        auto *replies = static_cast<Replies *>(user);
        std::lock_guard<std::mutex> lock(replies->mutex);
        replies->texts.append(QByteArray(text ? text : "<null>"));
        replies->threads.push_back(std::this_thread::get_id());
        replies->changed.notify_all();
    }
    // Returns as soon as count replies are in, including those that came before the call, because
    // the predicate is checked first. It does not show that no more will follow; tests look at
    // count() afterwards for that.
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return texts.size() >= count; });
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return texts.size();
    }

    std::mutex mutex;
    std::condition_variable changed;
    QByteArrayList texts;
    std::vector<std::thread::id> threads;
};

// The record carries bare pointers to the text and to the Replies object, so both have to outlive
// the query. The callers pass string literals. The length leaves out the closing zero: "{}" gives
// 2.
AsyncJsonQueryRecord queryRecord(const char *text, Replies &replies)
{
    AsyncJsonQueryRecord record;
    std::memset(&record, 0, sizeof record);
    record.ParamId = 429;
    record.Text = text;
    record.TextLength = uint32_t(std::strlen(text));
    record.ReplyCallback = &Replies::onReply;
    record.User = &replies;
    return record;
}

// An HTTP client that stops itself from its own callback.
struct SelfStopping
{
    static void onResponse(const HttpClientResponseRecord *response, int32_t, int64_t)
    {
        auto *self = static_cast<SelfStopping *>(response->User);
        // The start has returned; the test is about to hand the handle over.
        while (self->handle.load() == 0)
            std::this_thread::yield();
        // The stop takes a pointer to the handle and may write to it, so it gets a copy and the
        // atomic stays as it is.
        KTNetHandle handle = self->handle.load();
        self->stopResult = KTNetStopHttpClient(&handle);
        self->text = QByteArray(response->Text);
        // Set last: the test reads text, which is no atomic, only after it has seen this flag.
        self->answered = true;
    }
    std::atomic<KTNetHandle> handle{0};
    // Starts at 1, which is neither the 0 of a stop that worked nor the -1 of one that found
    // nothing.
    std::atomic<int> stopResult{1};
    std::atomic<bool> answered{false};
    QByteArray text;
};

} // namespace

class tst_KtNetPtz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void ptzCommandReachesTheDevice_data();
    void ptzCommandReachesTheDevice();
    void ptzWithoutLoginOrRecord();
    void queryAnsweredOnceOnTheLoginThread();
    void queryStoppedBeforeItsReply();
    void queryUnansweredInTime();
    void httpRefusedRequests();
    void httpStoppedFromItsCallback();

private:
    // A replyTimeoutMs of 0 keeps the library's own reply time-out.
    KTNetHandle login(LoginWatch &watch, int replyTimeoutMs = 0);

    DevsimProcess m_devsim;
};

// Returns 0 both when the start is refused and when the login does not succeed in time. In the
// second case watch.handle still holds the started handle.
KTNetHandle tst_KtNetPtz::login(LoginWatch &watch, int replyTimeoutMs)
{
    ConnectionStartRecord start{};
    start.Address = "127.0.0.1";
    start.MediaPort = m_devsim.devicePort("cam");
    start.UserName = "admin";
    start.Password = kPassword;
    start.User = &watch;
    start.StatusTextsCallback = &LoginWatch::onStatus;
    // The time-out travels through the environment, so it has to be set before the start. It is
    // removed right after, so that the next login does not inherit it.
    if (replyTimeoutMs > 0)
        qputenv("ZELVO_KTNET_REPLY_TIMEOUT_MS", QByteArray::number(replyTimeoutMs));
    watch.handle = KTNetConnectionStartV1(&start);
    qunsetenv("ZELVO_KTNET_REPLY_TIMEOUT_MS");
    if (watch.handle == 0)
        return 0;
    return watch.statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0 ? watch.handle : 0;
}

void tst_KtNetPtz::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    const QJsonObject cam{{"id", "cam"}, {"class", "ipc"}, {"channels", 2},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam}}}), qPrintable(m_devsim.errorText()));
}

// The library is released while the simulator still runs, so the links are ended from the client's
// side.
void tst_KtNetPtz::cleanupTestCase()
{
    KTNetRelease();
    m_devsim.stop();
}

// Qt Test calls this before each test and each data row. All tests share one simulator, so a
// ten-minute delay or a failing result left by one test must be undone before the next logs in.
void tst_KtNetPtz::init()
{
    m_devsim.control({{"cmd", "ptz_log"}, {"device", "cam"}, {"clear", true}});
    m_devsim.control({{"cmd", "ptz-fail"}, {"device", "cam"}, {"result", 1}});
    m_devsim.control({{"cmd", "delay"}, {"device", "cam"}, {"ms", 0}});
}

// Both columns hold the same number in each row: the library hands the device's result on
// unchanged, 2 as well as 1 and 0.
void tst_KtNetPtz::ptzCommandReachesTheDevice_data()
{
    QTest::addColumn<int>("deviceResult");
    QTest::addColumn<int>("result");
    QTest::newRow("done") << 1 << 1;
    QTest::newRow("no right") << 2 << 2;
    QTest::newRow("failed") << 0 << 0;
}

void tst_KtNetPtz::ptzCommandReachesTheDevice()
{
    QFETCH(int, deviceResult);
    QFETCH(int, result);
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle != 0);
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "cam"}, {"result", deviceResult}}).value("ok").toBool());
    PtzControlRecord record;
    // The whole record is compared byte for byte below, so any padding has to hold known values
    // too.
    std::memset(&record, 0, sizeof record);
    record.Channel = 1;
    // Bytes 1 to 40 all differ and none is zero, so a byte that is lost, moved or swapped on the
    // way shows in the hex text.
    for (int i = 0; i < 40; ++i)
        record.Fields[i] = uint8_t(i + 1);
    // The call returns the device's own result, so the device has handled the command by then and
    // its log can be read without waiting.
    QCOMPARE(KTNetPTZControl(handle, 53, &record), result);
    const QJsonArray log = m_devsim.control({{"cmd", "ptz_log"}, {"device", "cam"}}).value("commands").toArray();
    QCOMPARE(log.size(), 1);
    const QJsonObject entry = log.first().toObject();
    QCOMPARE(entry.value("command").toInt(), 53);
    QCOMPARE(entry.value("channel").toInt(), 1);
    QCOMPARE(entry.value("hex").toString().toLatin1(),
             QByteArray(reinterpret_cast<const char *>(&record), sizeof record).toHex());
    QCOMPARE(entry.value("result").toInt(), deviceResult);
}

void tst_KtNetPtz::ptzWithoutLoginOrRecord()
{
    PtzControlRecord record{};
    QCOMPARE(KTNetPTZControl(0, 1, &record), 0);
    QCOMPARE(KTNetPTZControl(987654, 1, &record), 0);
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle != 0);
    QCOMPARE(KTNetPTZControl(handle, 1, nullptr), 0);
    // A refusal returns 0 just as a failure on the device does, so only the empty log proves that
    // nothing was sent.
    QCOMPARE(m_devsim.control({{"cmd", "ptz_log"}, {"device", "cam"}}).value("commands").toArray().size(), 0);
}

void tst_KtNetPtz::queryAnsweredOnceOnTheLoginThread()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle != 0);
    Replies replies;
    const AsyncJsonQueryRecord record = queryRecord(R"({"msgType":"getPushSubscribe","data":{}})", replies);
    const int32_t query = KTNetAsyncStartQueryParamJson(handle, &record);
    QVERIFY(query > 0);
    QVERIFY(replies.waitFor(1));
    QVERIFY(!QJsonDocument::fromJson(replies.texts.first()).isNull());
    // Replies come on the same thread as the login's callbacks, not on one of their own.
    QVERIFY(replies.threads.front() == watch.loginThread());
    // Answered: nothing is left to stop.
    QCOMPARE(KTNetAsyncStopQueryParamJson(handle, query), -1);
    QCOMPARE(replies.count(), 1);
    // A refused start gives 0, which is no query number, since those are above 0.
    QCOMPARE(KTNetAsyncStartQueryParamJson(handle, nullptr), 0);
    QCOMPARE(KTNetAsyncStartQueryParamJson(0, &record), 0);
}

void tst_KtNetPtz::queryStoppedBeforeItsReply()
{
    LoginWatch watch;
    const KTNetHandle handle = login(watch);
    QVERIFY(handle != 0);
    // Ten minutes, far beyond the test's run, so no reply can overtake the stop. It is set after
    // the login, which would otherwise have to get by with the delay as well.
    QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", "cam"}, {"ms", 600000}}).value("ok").toBool());
    Replies replies;
    const AsyncJsonQueryRecord record = queryRecord("{}", replies);
    const int32_t query = KTNetAsyncStartQueryParamJson(handle, &record);
    QVERIFY(query > 0);
    QCOMPARE(KTNetAsyncStopQueryParamJson(handle, query), 0);
    // The first stop has used up the query number, so the second finds nothing.
    QCOMPARE(KTNetAsyncStopQueryParamJson(handle, query), -1);
    // A second query left open ends silently with the login.
    QVERIFY(KTNetAsyncStartQueryParamJson(handle, &record) > 0);
    QCOMPARE(KTNetConnectionStop(&watch.handle), 0);
    // Covers both queries: the one stopped by its number and the one that ended with the login.
    QCOMPARE(replies.count(), 0);
}

void tst_KtNetPtz::queryUnansweredInTime()
{
    LoginWatch watch;
    // The library gives up after one second while the device holds its reply back for ten minutes,
    // so the text that arrives is the library's own.
    const KTNetHandle handle = login(watch, 1000);
    QVERIFY(handle != 0);
    QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", "cam"}, {"ms", 600000}}).value("ok").toBool());
    Replies replies;
    const AsyncJsonQueryRecord record = queryRecord("{}", replies);
    QVERIFY(KTNetAsyncStartQueryParamJson(handle, &record) > 0);
    QVERIFY(replies.waitFor(1));
    QVERIFY(replies.texts.first().contains("no reply"));
    QCOMPARE(KTNetConnectionStop(&watch.handle), 0);
    // Ending the login does not report the timed-out query a second time.
    QCOMPARE(replies.count(), 1);
}

void tst_KtNetPtz::httpRefusedRequests()
{
    HttpClientRecord record;
    std::memset(&record, 0, sizeof record);
    record.ResponseCallback = &SelfStopping::onResponse;
    QCOMPARE(KTNetStartHttpClient(nullptr), KTNetHandle(0));
    // The callback is set but the URL is still null.
    QCOMPARE(KTNetStartHttpClient(&record), KTNetHandle(0));
    // In turn: a scheme other than http, no host, port 0, a port above 65535, a user part, another
    // foreign scheme, and a blank in the path.
    for (const char *url : {"https://127.0.0.1/x", "http:///x", "http://127.0.0.1:0/x", "http://127.0.0.1:99999/",
                            "http://user@127.0.0.1/", "ftp://127.0.0.1/", "http://127.0.0.1/a b"}) {
        record.Url = url;
        QCOMPARE(KTNetStartHttpClient(&record), KTNetHandle(0));
    }
    record.Url = "http://127.0.0.1:1/";
    // The URL is now well formed, so the missing callback is the reason for the refusal.
    record.ResponseCallback = nullptr;
    QCOMPARE(KTNetStartHttpClient(&record), KTNetHandle(0));
    QCOMPARE(KTNetStopHttpClient(nullptr), -1);
    KTNetHandle unknown = 12345;
    QCOMPARE(KTNetStopHttpClient(&unknown), -1);
    // The stop clears the caller's handle even when it names no client.
    QCOMPARE(unknown, KTNetHandle(0));
}

void tst_KtNetPtz::httpStoppedFromItsCallback()
{
    SelfStopping self;
    // Held in a variable because the record stores only the pointer that constData() returns.
    const QByteArray url = QStringLiteral("http://127.0.0.1:%1/API/x").arg(m_devsim.httpPort("cam")).toLatin1();
    HttpClientRecord record;
    std::memset(&record, 0, sizeof record);
    record.Url = url.constData();
    record.ResponseCallback = &SelfStopping::onResponse;
    record.User = &self;
    // The callback never runs before the start returned: it finds the handle.
    const KTNetHandle handle = KTNetStartHttpClient(&record);
    QVERIFY(handle != 0);
    // Ends the wait in onResponse(), which spins until the handle is no longer 0.
    self.handle = handle;
    QTRY_VERIFY_WITH_TIMEOUT(self.answered.load(), kWaitMs);
    QCOMPARE(self.stopResult.load(), 0);
    QCOMPARE(QJsonDocument::fromJson(self.text).object().value("http_code").toInt(), 405);
    KTNetHandle again = handle;
    // The stop inside the callback was the real one, so the same handle is unknown now.
    QCOMPARE(KTNetStopHttpClient(&again), -1);
}

QTEST_GUILESS_MAIN(tst_KtNetPtz)
#include "tst_ktnetptz.moc"
