// The JSON-over-HTTP request object against a scripted server on 127.0.0.1:
// result rules, what goes on the wire, time-outs on an injected clock,
// abandoned requests, authentication challenges, log lines and held
// certificates.

#include "comm/certificatepins.h"
#include "comm/httpbody.h"
#include "comm/httparam.h"
#include "storage/localconfig.h"

#include "support/logcapture.h"
#include "support/scriptedhttpdevice.h"

#include <QJsonDocument>
#include <QSemaphore>
#include <QThreadPool>
#include <QSettings>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace httparam_test {

// Stands for the caller's own record; the request object never reads it.
struct CallerRecord
{
    // Filled in by the challenge case; the other cases use only the address of the record.
    int marker = 0;
};

// Comparing parsed objects keeps the order of keys and the spacing out of the checks. Text that is
// no JSON object gives an empty object.
QJsonObject parse(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// A loopback port that nothing listens on.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe closes when it goes out of scope on
    // return, and connections to that port are then refused.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace httparam_test

using httparam_test::CallerRecord;

// Each case has its own scripted server and its own Httparam, and hears the outcome through the
// HttpResp signal. Its arguments are the url, the result (0 success, 1 failure, 2 timed out), the
// requester pointer, the request id and the reply object. The held certificates and the clock are
// shared state, which init resets.
class tst_Httparam : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void resultRules_data();
    void resultRules();
    void requestAsSent_data();
    void requestAsSent();
    void refusedWithoutUrlOrRequester_data();
    void refusedWithoutUrlOrRequester();
    void unreachableServerIsNotSuccess();
    void eachReplyFindsItsOwnRequest();
    void timeout_data();
    void timeout();
    void timerTicksReportTheTimeout();
    void clearedRequestsAreNeverAnswered();
    void ownerGoneDropsPendingReplies();
    void largeBodyKeepsItsTurn();
    void ownerGoneDuringParseHearsNothing();
    void receiverRunningADialogInItsSlot();
    void challenge_data();
    void challenge();
    void credentialsServeOnlyTheirRequest();
    void logLinesCarryNoSecrets();
    void heldCertificate();

private:
    // The client gets this through a lambda and asks it anew whenever it needs the time, so moving
    // m_clock makes a request age without waiting.
    QDateTime clock() const { return m_clock; }

    QTemporaryDir m_dir;
    // Both identities stay empty without TLS support; heldCertificate, their only user, makes the
    // same check and skips itself.
    TlsIdentity m_first;
    TlsIdentity m_second;
    QDateTime m_clock;
};

void tst_Httparam::initTestCase()
{
    // The cases read what the device layer's debug lines say.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    QVERIFY(m_dir.isValid());
    // Returning early leaves the plain HTTP cases running on a system without a TLS library.
    if (!QSslSocket::supportsSsl())
        return;
    m_first = makeTlsIdentity(m_dir.path(), QStringLiteral("found-one"));
    m_second = makeTlsIdentity(m_dir.path(), QStringLiteral("found-two"));
    QVERIFY(!m_first.certificate.isNull());
    QVERIFY(!m_second.certificate.isNull());
}

void tst_Httparam::init()
{
    // Port numbers come back between cases; so would their certificates.
    getUserSettings()->remove(QStringLiteral("DeviceCertificates"));
    // Ten seconds before midnight on a leap day: an age of 16 s ends at 00:00:06 on 1 March. A
    // time-out worked out from the time of day alone would go wrong here.
    m_clock = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 50), Qt::UTC);
}

void tst_Httparam::resultRules_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("res");
    QTest::addColumn<QByteArray>("reply"); // the reply object, "htt_status" included

    // The status is added to the reply object beside the keys the server sent; nothing else in it
    // may change.
    QTest::newRow("success with data")
        << 200 << QByteArray(R"({"result":"success","data":{}})") << 0
        << QByteArray(R"({"result":"success","data":{},"htt_status":200})");
    // A capital S is enough for a failure, so the text is compared with case.
    QTest::newRow("result compared exactly")
        << 200 << QByteArray(R"({"result":"Success"})") << 1
        << QByteArray(R"({"result":"Success","htt_status":200})");
    QTest::newRow("result absent") << 200 << QByteArray(R"({"data":{"a":1}})") << 1
                                   << QByteArray(R"({"data":{"a":1},"htt_status":200})");
    // The JSON value true does not count as success: only the text does.
    QTest::newRow("result not a text") << 200 << QByteArray(R"({"result":true})") << 1
                                       << QByteArray(R"({"result":true,"htt_status":200})");
    QTest::newRow("failure reason kept for the caller")
        << 200 << QByteArray(R"({"result":"failed","reason":"locked"})") << 1
        << QByteArray(R"({"result":"failed","reason":"locked","htt_status":200})");
    // An unreadable body is still answered, with an object that holds nothing but the status.
    QTest::newRow("body not JSON") << 500 << QByteArray("<html>oops</html>") << 1
                                   << QByteArray(R"({"htt_status":500})");
    // Valid JSON, but without keys to look up; it is treated like an unreadable body.
    QTest::newRow("JSON array is no object") << 200 << QByteArray("[1,2]") << 1
                                            << QByteArray(R"({"htt_status":200})");
    QTest::newRow("empty body") << 204 << QByteArray() << 1 << QByteArray(R"({"htt_status":204})");
    // The counterpart of the rows with status 200 and result 1: neither a good nor a bad status
    // has a say in the result.
    QTest::newRow("the body decides, not the status")
        << 404 << QByteArray(R"({"result":"success"})") << 0
        << QByteArray(R"({"result":"success","htt_status":404})");
}

void tst_Httparam::resultRules()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, res);
    QFETCH(QByteArray, reply);

    ScriptedHttpDevice server(false);
    // The row's values are captured by copy, so the responder does not depend on the fetched
    // variables.
    server.responder = [status, body](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.status = status;
        answer.body = body;
        return answer;
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/AccountRules/Get").arg(server.start());
    Httparam client(nullptr);
    // Connected before the request is posted, so an early answer cannot be lost.
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    // True only says that the request was accepted. The outcome follows through the signal once
    // the event loop runs.
    QVERIFY(client.postJson(url, QJsonObject{{"version", "1.0"}}, &record, 167));
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(0).toString(), url);
    QCOMPARE(replies.first().at(1).toInt(), res);
    // The requester comes back as the same pointer; with the id it lets a caller find out which of
    // its requests was answered.
    QCOMPARE(replies.first().at(2).value<void *>(), static_cast<void *>(&record));
    QCOMPARE(replies.first().at(3).toInt(), 167);
    QCOMPARE(replies.first().at(4).toJsonObject(), httparam_test::parse(reply));
    // An answered request leaves the list of pending ones, so a later tick cannot report it as
    // timed out.
    QCOMPARE(client.pendingCount(), 0);
}

void tst_Httparam::requestAsSent_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QByteArray>("wire");

    // QJsonObject keeps its keys sorted, so "data" goes out before "version" although it was added
    // second.
    QTest::newRow("object as compact JSON")
        << QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"type", QJsonArray{"base_x_public"}}}}}
        << QByteArray(R"({"data":{"type":["base_x_public"]},"version":"1.0"})");
    // An empty object written as JSON would be the two bytes "{}"; here the body must have no
    // bytes at all.
    QTest::newRow("empty object sends an empty body") << QJsonObject() << QByteArray();
}

void tst_Httparam::requestAsSent()
{
    QFETCH(QJsonObject, body);
    QFETCH(QByteArray, wire);

    ScriptedHttpDevice server(false);
    const quint16 port = server.start();
    Httparam client(nullptr);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    QVERIFY(client.postJson(QStringLiteral("http://127.0.0.1:%1/API/Login/TransKey/Get").arg(port), body,
                            &record, 168));
    QVERIFY(replies.wait(10000));
    // Exactly one request reaches the server: nothing is sent ahead of it and nothing is repeated.
    QCOMPARE(server.requests.size(), 1);
    const ScriptedRequest request = server.requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    // The URL as given: no time stamp, no token, no cookie.
    QCOMPARE(request.target, QByteArray("/API/Login/TransKey/Get"));
    QCOMPARE(request.body, wire);
    // The server's header names are looked up in lower case here, so the checks do not depend on
    // how the client spells them.
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QVERIFY(!request.headers.contains("x-csrftoken"));
    QVERIFY(!request.headers.contains("cookie"));
    // Without credentials in the call and without a challenge from the server, no authorization
    // header may appear.
    QVERIFY(!request.headers.contains("authorization"));
}

void tst_Httparam::refusedWithoutUrlOrRequester_data()
{
    QTest::addColumn<bool>("withUrl");
    QTest::addColumn<bool>("withRequester");
    QTest::newRow("empty url") << false << true;
    QTest::newRow("null requester") << true << false;
    // With both absent the call is refused just the same, whichever of the two is looked at first.
    QTest::newRow("neither") << false << false;
}

void tst_Httparam::refusedWithoutUrlOrRequester()
{
    QFETCH(bool, withUrl);
    QFETCH(bool, withRequester);

    ScriptedHttpDevice server(false);
    const QString url = QStringLiteral("http://127.0.0.1:%1/Check").arg(server.start());
    Httparam client(nullptr);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    // The refusal is told by the return value alone; no signal may follow for a request that never
    // existed.
    QVERIFY(!client.postJson(withUrl ? url : QString(), QJsonObject{{"a", 1}},
                             withRequester ? &record : nullptr, 1));
    QCOMPARE(client.pendingCount(), 0);
    m_clock = m_clock.addSecs(60);
    // A tick must not find anything to report: a refused request may not linger in the pending
    // list.
    client.onTimeOut();
    // Runs the event loop for a moment, so that a connection or a signal that should not happen
    // would have time to show up before the counts are read.
    QTest::qWait(200);
    QCOMPARE(replies.size(), 0);
    QCOMPARE(server.connections, 0);
}

void tst_Httparam::unreachableServerIsNotSuccess()
{
    Httparam client(nullptr);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    // The login dialog's question to a companion service that does not run.
    const QString url = QStringLiteral("http://127.0.0.1:%1/Check").arg(httparam_test::closedPort());
    // The id is the largest 32-bit int, which must come back unchanged.
    QVERIFY(client.postJson(url, QJsonObject(), &record, 2147483647));
    QVERIFY(replies.wait(10000));
    // A refused connection is reported as failure 1 as soon as it is known; 2 is kept for requests
    // that ran out of time.
    QCOMPARE(replies.first().at(1).toInt(), 1);
    QCOMPARE(replies.first().at(3).toInt(), 2147483647);
    // No HTTP answer came, so the status is 0. The key is present all the same, and a caller can
    // tell this from a real status code.
    QCOMPARE(replies.first().at(4).toJsonObject(), (QJsonObject{{"htt_status", 0}}));
}

void tst_Httparam::eachReplyFindsItsOwnRequest()
{
    ScriptedHttpDevice server(false);
    server.responder = [](const ScriptedRequest &request) {
        ScriptedAnswer answer;
        // The first request is answered last.
        answer.delayMs = request.target.endsWith("/Range") ? 400 : 0;
        // The body repeats the path that was asked for, so a reply given to the wrong request
        // would show in its content as well as in its id.
        answer.body = R"({"result":"success","path":")" + request.target + "\"}";
        return answer;
    };
    const QString base = QStringLiteral("http://127.0.0.1:%1/API/").arg(server.start());
    Httparam client(nullptr);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord first;
    CallerRecord second;

    QVERIFY(client.postJson(base + QStringLiteral("Login/Range"), QJsonObject(), &first, 1001));
    QVERIFY(client.postJson(base + QStringLiteral("RecoverPassword/Authorization/Get"), QJsonObject(), &second,
                            176));
    // Both are open at the same time: the second request does not wait for the first one to be
    // finished.
    QCOMPARE(client.pendingCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 10000);

    // Index 0 is the second request, since its answer came in first. All of url, requester, id and
    // body must belong to it.
    QCOMPARE(replies.at(0).at(0).toString(), base + QStringLiteral("RecoverPassword/Authorization/Get"));
    QCOMPARE(replies.at(0).at(2).value<void *>(), static_cast<void *>(&second));
    QCOMPARE(replies.at(0).at(3).toInt(), 176);
    QCOMPARE(replies.at(0).at(4).toJsonObject().value("path").toString(),
             QStringLiteral("/API/RecoverPassword/Authorization/Get"));
    QCOMPARE(replies.at(1).at(0).toString(), base + QStringLiteral("Login/Range"));
    QCOMPARE(replies.at(1).at(2).value<void *>(), static_cast<void *>(&first));
    QCOMPARE(replies.at(1).at(3).toInt(), 1001);
    QCOMPARE(replies.at(1).at(4).toJsonObject().value("path").toString(), QStringLiteral("/API/Login/Range"));
}

void tst_Httparam::timeout_data()
{
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<int>("limitSeconds"); // 0: the default of 15 s
    // The age counts in whole seconds and must exceed the limit: 15,000 ms and 15,999 ms both
    // count as 15 and still wait, 16,000 ms counts as 16 and has timed out.
    QTest::newRow("15 s is still waiting") << 15000 << false << 0;
    QTest::newRow("just under 16 s is still waiting") << 15999 << false << 0;
    QTest::newRow("16 s has timed out") << 16000 << true << 0;
    QTest::newRow("17 s has timed out") << 17000 << true << 0;
    // Past the default limit but within the one set, so this row fails if the setting is ignored.
    QTest::newRow("limit 30 s: 20 s is still waiting") << 20000 << false << 30;
    QTest::newRow("limit 30 s: 31 s has timed out") << 31000 << true << 30;
    // The limit works downwards too: 3 s is far below the default.
    QTest::newRow("limit 2 s: 3 s has timed out") << 3000 << true << 2;
}

void tst_Httparam::timeout()
{
    QFETCH(int, ageMs);
    QFETCH(bool, timedOut);
    QFETCH(int, limitSeconds);

    ScriptedHttpDevice server(false);
    server.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        // The answer is held back on the server, so nothing but the clock can end the request.
        answer.hold = true;
        return answer;
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/AccountRules/Get").arg(server.start());
    Httparam client(nullptr);
    // Set before the request is posted, so that its start and its age are measured on the same
    // clock.
    client.setClock([this]() { return clock(); });
    // A row with 0 does not call the setter and so tests the built-in limit.
    if (limitSeconds)
        client.setTimeoutSeconds(limitSeconds);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    QVERIFY(client.postJson(url, QJsonObject(), &record, 167));
    // The request must have reached the server before time moves on; only then is there a held
    // answer to release later.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
    m_clock = m_clock.addMSecs(ageMs);
    // The tick is called directly and reports before it returns, so the count can be checked
    // without waiting.
    client.onTimeOut();
    QCOMPARE(replies.size(), timedOut ? 1 : 0);
    if (!timedOut)
        return;
    QCOMPARE(replies.first().at(0).toString(), url);
    // 2 tells a time-out apart from the failures reported as 1.
    QCOMPARE(replies.first().at(1).toInt(), 2);
    QCOMPARE(replies.first().at(2).value<void *>(), static_cast<void *>(&record));
    QCOMPARE(replies.first().at(3).toInt(), 167);
    // The object is entirely empty, without even the status of 0 that an unreachable server gives.
    QCOMPARE(replies.first().at(4).toJsonObject(), QJsonObject());
    QCOMPARE(client.pendingCount(), 0);

    // Reported once: later ticks and a late answer add nothing.
    m_clock = m_clock.addSecs(10);
    // The request was removed when it was reported, so this tick, ten seconds later, finds
    // nothing.
    client.onTimeOut();
    // The server answers only now. The reply belongs to a request already given up and must be
    // swallowed.
    server.releaseHeld();
    QTest::qWait(300);
    QCOMPARE(replies.size(), 1);
}

// Differs from the timeout case in that onTimeOut is never called by hand: the client's own timer
// has to do it.
void tst_Httparam::timerTicksReportTheTimeout()
{
    ScriptedHttpDevice server(false);
    server.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.hold = true;
        return answer;
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1/Check").arg(server.start());
    Httparam client(nullptr);
    client.setClock([this]() { return clock(); });
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    QVERIFY(client.postJson(url, QJsonObject(), &record, 2147483647));
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
    // One jump of the injected clock past the default limit; the timer itself runs in real time.
    m_clock = m_clock.addSecs(16);
    // The once-a-second timer, started by the request, finds it.
    QVERIFY(replies.wait(3000));
    QCOMPARE(replies.first().at(1).toInt(), 2);
}

void tst_Httparam::clearedRequestsAreNeverAnswered()
{
    ScriptedHttpDevice server(false);
    server.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.hold = true;
        return answer;
    };
    const QString base = QStringLiteral("http://127.0.0.1:%1/API/").arg(server.start());
    Httparam client(nullptr);
    client.setClock([this]() { return clock(); });
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    QVERIFY(client.postJson(base + QStringLiteral("AccountRules/Get"), QJsonObject(), &record, 167));
    QVERIFY(client.postJson(base + QStringLiteral("Login/TransKey/Get"), QJsonObject(), &record, 168));
    // Both requests are held at the server, so clearHttp has to give up requests that are really
    // under way.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 10000);
    // Forgets the requests without telling their callers. Someone who clears them must not wait
    // for a signal.
    client.clearHttp();
    QCOMPARE(client.pendingCount(), 0);
    // The two ways in which a cleared request could still be heard are tried in turn: its late
    // answer here, and the time-out tick after the clock has moved on.
    server.releaseHeld();
    m_clock = m_clock.addSecs(60);
    client.onTimeOut();
    QTest::qWait(300);
    QCOMPARE(replies.size(), 0);

    // The object goes on serving new requests.
    server.responder = [](const ScriptedRequest &) { return ScriptedAnswer(); };
    // Clearing ends the open requests but not the object: the same client with the same spy gets
    // an ordinary answer afterwards.
    QVERIFY(client.postJson(base + QStringLiteral("AccountRules/Get"), QJsonObject(), &record, 167));
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(1).toInt(), 0);
}

void tst_Httparam::ownerGoneDropsPendingReplies()
{
    ScriptedHttpDevice server(false);
    server.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.hold = true;
        return answer;
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/AccountRules/Get").arg(server.start());
    // The client is a child of this object and is deleted with it, which is how a closing page
    // takes its requests along.
    auto *owner = new QObject;
    auto *client = new Httparam(owner);
    int heard = 0;
    // The listener is independent of the owner and lives on, so a signal sent during or after the
    // deletion would still be counted.
    QObject listener;
    connect(client, &Httparam::HttpResp, &listener, [&heard]() { ++heard; });
    CallerRecord record;

    QVERIFY(client->postJson(url, QJsonObject(), &record, 167));
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
    // The client pointer is dangling from here on; only the server and the listener are used
    // below.
    delete owner;
    // The answer now goes to a connection whose client is gone; the wait gives it time to do harm
    // if it could.
    server.releaseHeld();
    QTest::qWait(300);
    QCOMPARE(heard, 0);
}

void tst_Httparam::largeBodyKeepsItsTurn()
{
    // A large body is parsed on a worker thread; a short reply that finishes
    // after it is still answered after it, on the caller's thread.
    const QByteArray large =
        R"({"result":"success","image":")" + QByteArray(HttpBody::InlineParseLimit * 4, 'A') + R"("})";
    ScriptedHttpDevice server(false);
    server.responder = [&large](const ScriptedRequest &request) {
        ScriptedAnswer answer;
        answer.body = request.target.endsWith("/Get") ? large : QByteArray(R"({"result":"success"})");
        return answer;
    };
    const QString base = QStringLiteral("http://127.0.0.1:%1/API/").arg(server.start());
    Httparam client(nullptr);
    // atGate tells that the parser has reached the hook, gate keeps it there. Together they hold
    // the large body half done for as long as the test needs.
    QSemaphore atGate;
    QSemaphore gate;
    QThread *parsedOn = nullptr;
    // The thread is noted before atGate is released, so the test may read it once it has seen the
    // permit.
    client.setParseHook([&]() {
        parsedOn = QThread::currentThread();
        atGate.release();
        gate.acquire();
    });
    QThread *answeredOn = nullptr;
    QSignalSpy replies(&client, &Httparam::HttpResp);
    connect(&client, &Httparam::HttpResp, this, [&answeredOn]() { answeredOn = QThread::currentThread(); });
    CallerRecord record;

    QVERIFY(client.postJson(base + QStringLiteral("RecoverPassword/Authorization/Get"), QJsonObject(), &record, 176));
    // Polled instead of acquired: a blocking wait would stop this thread's event loop, and the
    // reply that leads to the parse would never be read.
    QTRY_COMPARE_WITH_TIMEOUT(atGate.available(), 1, 10000);
    QVERIFY(parsedOn != QThread::currentThread());
    QVERIFY(client.postJson(base + QStringLiteral("Login/Range"), QJsonObject(), &record, 1001));
    QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 10000);
    // The short reply is in; it waits for the large one.
    QTRY_VERIFY_WITH_TIMEOUT(client.pendingCount() == 2 && replies.isEmpty(), 10000);
    // The body being parsed is still counted in the shared budget, which therefore stands above
    // the inline limit.
    QVERIFY(HttpBodyBudget::inUse() > HttpBody::InlineParseLimit);
    // One permit only, so the hook may run just once: the small body must not pass through it.
    gate.release();
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 10000);
    QCOMPARE(answeredOn, QThread::currentThread());
    // The ids come out in the order in which the replies finished, 176 before 1001, although the
    // second had nothing left to do but wait.
    QCOMPARE(replies.at(0).at(3).toInt(), 176);
    QCOMPARE(replies.at(0).at(1).toInt(), 0);
    // The whole image text must have come through the worker, not a shortened one.
    QCOMPARE(replies.at(0).at(4).toJsonObject().value("image").toString().size(), HttpBody::InlineParseLimit * 4);
    QCOMPARE(replies.at(1).at(3).toInt(), 1001);
    QCOMPARE(replies.at(1).at(1).toInt(), 0);
    // Handed out, the bodies no longer count against what replies in flight may hold.
    QCOMPARE(HttpBodyBudget::inUse(), qint64(0));
}

void tst_Httparam::ownerGoneDuringParseHearsNothing()
{
    const QByteArray large =
        R"({"result":"success","image":")" + QByteArray(HttpBody::InlineParseLimit * 4, 'A') + R"("})";
    ScriptedHttpDevice server(false);
    server.responder = [&large](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.body = large;
        return answer;
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/Login/TransKey/Get").arg(server.start());
    // As in the case above, the client dies with its owner, but this time while a worker is busy
    // with its body.
    auto *owner = new QObject;
    auto *client = new Httparam(owner);
    QSemaphore atGate;
    QSemaphore gate;
    // The hook refers to local semaphores, so this function must not return before the worker has
    // left the hook.
    client->setParseHook([&]() {
        atGate.release();
        gate.acquire();
    });
    int heard = 0;
    QObject listener;
    connect(client, &Httparam::HttpResp, &listener, [&heard]() { ++heard; });
    CallerRecord record;

    QVERIFY(client->postJson(url, QJsonObject(), &record, 168));
    // From here on the worker is known to be inside the hook, so the deletion below is certain to
    // fall into the parse.
    QTRY_COMPARE_WITH_TIMEOUT(atGate.available(), 1, 10000);
    // The gate is still closed, so the deletion must not wait for the worker: it would wait for
    // ever.
    delete owner;
    gate.release();
    // Waits until the worker is done with the hook and the body, and any result it sends is queued
    // by then.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers what the worker may have queued for this thread; the check for silence would mean
    // little before that.
    QCoreApplication::processEvents();
    QCOMPARE(heard, 0);
    // The share of the budget must be returned even though nobody took the result. Otherwise
    // abandoned bodies would use it up over time.
    QCOMPARE(HttpBodyBudget::inUse(), qint64(0));
}

// A page opens a modal dialog from its answer slot; the dialog's wait runs
// deferred deletions, the answered reply's among them. The reply must not be
// freed under the network manager, which still reads it after its signal.
void tst_Httparam::receiverRunningADialogInItsSlot()
{
    ScriptedHttpDevice server(false);
    server.responder = [](const ScriptedRequest &) { return ScriptedAnswer(); };
    const QString base = QStringLiteral("http://127.0.0.1:%1/API/").arg(server.start());
    Httparam client(nullptr);
    CallerRecord record;
    QList<int> heard;
    bool dialogRan = false;
    // The slot is entered twice, one call inside the other: the call for 167 posts 168 and waits,
    // and the call for 168 notes its id and returns at once.
    connect(&client, &Httparam::HttpResp, this, [&](QString, int res, void *, int id, QJsonObject) {
        heard << id;
        if (id != 167)
            return;
        QVERIFY(res == 0);
        // The dialog waits for the next answer, as its operator would.
        QVERIFY(client.postJson(base + QStringLiteral("Login/TransKey/Get"), QJsonObject(), &record, 168));
        // Runs an event loop inside the signal of the first reply. dialogRan becomes true only if
        // the second answer arrives while that first slot is still on the stack.
        dialogRan = QTest::qWaitFor([&heard] { return heard.contains(168); }, 10000);
    });

    QVERIFY(client.postJson(base + QStringLiteral("AccountRules/Get"), QJsonObject(), &record, 167));
    QTRY_VERIFY_WITH_TIMEOUT(dialogRan, 10000);
    // Each id is heard once and in this order, so the nested loop neither repeats the first answer
    // nor loses the second.
    QCOMPARE(heard, (QList<int>{167, 168}));
}

void tst_Httparam::challenge_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("authorization"); // empty: none sent
    QTest::addColumn<int>("res");
    QTest::addColumn<int>("status");

    // Basic authentication sends the Base64 form of "admin:pw-SECRET-1". The challenge is answered
    // by the client itself, so the caller sees only the final 200.
    QTest::newRow("found device asked with its credentials")
        << "admin" << "pw-SECRET-1" << ("Basic " + QByteArray("admin:pw-SECRET-1").toBase64()) << 0 << 200;
    // The caller gets the 401 with its body as an ordinary failure; nobody is asked for a
    // password.
    QTest::newRow("request without credentials leaves the challenge unanswered")
        << QString() << QString() << QByteArray() << 1 << 401;
}

void tst_Httparam::challenge()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, authorization);
    QFETCH(int, res);
    QFETCH(int, status);

    ScriptedHttpDevice server(false);
    server.responder = [](const ScriptedRequest &request) {
        ScriptedAnswer answer;
        // Each request without the header is challenged. The row with credentials therefore
        // reaches the server twice, first bare and then with the header, and the other row once.
        if (!request.headers.contains("authorization")) {
            answer.status = 401;
            answer.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"device\""));
            answer.body = R"({"result":"failed"})";
        }
        // An answer left at its defaults is a success with status 200, which the first row
        // expects.
        return answer;
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/RecoverPassword/Authorization/Get").arg(server.start());
    Httparam client(nullptr);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    // The requester is the caller's own business: a record without any
    // credentials in it, which must never be read as one.
    CallerRecord record{42};

    // Capturing starts before the request is posted, so the lines about sending it are searched
    // too.
    LogCapture capture;
    QVERIFY(client.postJson(url, QJsonObject(), &record, 176, user, password));
    QVERIFY(replies.wait(10000));
    // The round with the challenge stays hidden: two exchanges on the wire still make one signal.
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies.first().at(1).toInt(), res);
    QCOMPARE(replies.first().at(4).toJsonObject().value("htt_status").toInt(), status);
    // Stays empty if no request carried the header, and that is just what the row without
    // credentials expects.
    QByteArray sent;
    for (const ScriptedRequest &request : qAsConst(server.requests)) {
        if (request.headers.contains("authorization"))
            sent = request.headers.value("authorization");
    }
    QCOMPARE(sent, authorization);
    // The password in the row holds the word SECRET, so any log line that shows it in plain text
    // is found.
    for (const QString &line : LogCapture::lines())
        QVERIFY2(!line.contains(QLatin1String("SECRET")), qPrintable(line));
}

void tst_Httparam::credentialsServeOnlyTheirRequest()
{
    ScriptedHttpDevice server(false);
    server.responder = [](const ScriptedRequest &request) {
        ScriptedAnswer answer;
        if (!request.headers.contains("authorization")) {
            answer.status = 401;
            answer.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"device\""));
            answer.body = R"({"result":"failed"})";
        }
        return answer;
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1/API/AccountRules/Get").arg(server.start());
    // The same client is used for both requests. Qt's network manager can remember credentials for
    // an address, and this is where remembered ones would show.
    Httparam client(nullptr);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    QVERIFY(client.postJson(url, QJsonObject(), &record, 167, "admin", "pw-1"));
    QVERIFY(replies.wait(10000));
    // The server only gives a success to a request with the header, so the first credentials did
    // work and could have been kept.
    QCOMPARE(replies.last().at(1).toInt(), 0);
    // The next request to the same address comes without credentials: the
    // earlier ones are neither sent ahead nor used to answer its challenge.
    server.requests.clear();
    // Same url, same requester and same id as before: only the credentials differ, so nothing else
    // can explain a different outcome.
    QVERIFY(client.postJson(url, QJsonObject(), &record, 167));
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.last().at(1).toInt(), 1);
    // The 401 proves that the server really asked, and that the earlier name and password were not
    // used as the answer.
    QCOMPARE(replies.last().at(4).toJsonObject().value("htt_status").toInt(), 401);
    for (const ScriptedRequest &request : qAsConst(server.requests))
        QVERIFY(!request.headers.contains("authorization"));
}

void tst_Httparam::logLinesCarryNoSecrets()
{
    ScriptedHttpDevice server(false);
    // Each secret has its own number, so a failing line tells at once which value got into the
    // log. They cover keys, a salt, passwords and a token, in both directions.
    server.responder = [](const ScriptedRequest &request) {
        ScriptedAnswer answer;
        if (request.target.endsWith("/TransKey/Get"))
            answer.body = R"({"result":"success","data":{"Key_lists":[{"key":"pk-SECRET-2","seq":3}]}})";
        else if (request.target.endsWith("/Broken"))
            answer.body = R"({"result":"success","data":{"salt":"sa-SECRET-3",)";
        else
            answer.body = R"({"result":"success","data":{"password":"pw-SECRET-4","token":"tk-SECRET-5"}})";
        return answer;
    };
    const QString base = QStringLiteral("http://127.0.0.1:%1/API/").arg(server.start());
    Httparam client(nullptr);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    LogCapture capture;
    // Used as the body of all three requests, so the outgoing side is searched for secrets along
    // with the answers.
    const QJsonObject recovery{{"version", "1.0"},
                               {"data", QJsonObject{{"password", "np-SECRET-6"}, {"key", "ek-SECRET-7"}}}};
    QVERIFY(client.postJson(base + QStringLiteral("Login/TransKey/Get"), recovery, &record, 168, "admin",
                            "cr-SECRET-8"));
    QVERIFY(client.postJson(base + QStringLiteral("RecoverPassword/Authorization/Set"), recovery, &record, 178));
    QVERIFY(client.postJson(base + QStringLiteral("Broken"), recovery, &record, 3));
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 3, 10000);

    // The secrets did travel, and the caller got them.
    QCOMPARE(server.requests.first().body, QJsonDocument(recovery).toJson(QJsonDocument::Compact));
    bool keyDelivered = false;
    // The replies may come in any order, so each of them is searched for the key.
    for (const QList<QVariant> &reply : qAsConst(replies))
        keyDelivered |= QJsonDocument(reply.at(4).toJsonObject()).toJson().contains("pk-SECRET-2");
    QVERIFY(keyDelivered);

    const QStringList lines = LogCapture::lines();
    // Three receive lines show that the logging was on and captured. Without this check an empty
    // log would pass the search below.
    QCOMPARE(lines.filter(QStringLiteral("recv url :")).size(), 3);
    for (const QString &line : lines)
        QVERIFY2(!line.contains(QLatin1String("SECRET")), qPrintable(line));
}

void tst_Httparam::heldCertificate()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS library");
    // The server starts with the first identity; the second one takes its place further down on
    // the same port.
    ScriptedHttpDevice server(true, m_first);
    const quint16 port = server.start();
    const QString url = QStringLiteral("https://127.0.0.1:%1/API/Login/TransKey/Get").arg(port);
    Httparam client(nullptr);
    QSignalSpy replies(&client, &Httparam::HttpResp);
    CallerRecord record;

    // First contact: the self-signed certificate is taken and held.
    QVERIFY(client.postJson(url, QJsonObject{{"version", "1.0"}}, &record, 168));
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.last().at(1).toInt(), 0);
    // The fingerprint is held under address and port together, which is why the port is kept in a
    // variable of its own.
    QCOMPARE(CertificatePins::pin(QStringLiteral("127.0.0.1"), port), CertificatePins::fingerprint(m_first.certificate));

    // Another certificate at the same address and port: nothing of the request
    // (body, credentials) leaves, and the caller hears of a failure.
    server.setIdentity(m_second);
    // Forgets what the first exchange left behind, so the numbers below describe only the contact
    // with the changed certificate.
    server.requests.clear();
    server.bytesReceived = 0;
    server.connections = 0;
    {
        LogCapture capture;
        QVERIFY(client.postJson(url, QJsonObject{{"data", QJsonObject{{"password", "pw"}}}}, &record, 178, "admin",
                                "pw"));
        QVERIFY(replies.wait(10000));
        QCOMPARE(replies.last().at(1).toInt(), 1);
        // The same object as for an unreachable server: the connection ended before there was any
        // HTTP answer.
        QCOMPARE(replies.last().at(4).toJsonObject(), (QJsonObject{{"htt_status", 0}}));
        // The log has to name the reason, since the reply itself looks like any other failed
        // connection.
        QVERIFY(!LogCapture::lines().filter(QStringLiteral("not the one")).isEmpty());
    }
    // Time for a second attempt to show up, if the client made one on its own.
    QTest::qWait(200);
    // One connection was opened and given up. It was not retried, and none of the request arrived
    // over it.
    QCOMPARE(server.connections, 1);
    QCOMPARE(server.bytesReceived, 0);
    QVERIFY(server.requests.isEmpty());

    // Once the device is forgotten, its new certificate is taken.
    CertificatePins::clearPin(QStringLiteral("127.0.0.1"), port);
    // Forgetting the address and port brings back the state of a first contact: the certificate
    // met next is taken and held.
    QVERIFY(client.postJson(url, QJsonObject(), &record, 168));
    QVERIFY(replies.wait(10000));
    QCOMPARE(replies.last().at(1).toInt(), 0);
    // The second fingerprint has replaced the first, so from now on the old certificate would be
    // the one refused.
    QCOMPARE(CertificatePins::pin(QStringLiteral("127.0.0.1"), port), CertificatePins::fingerprint(m_second.certificate));
}

// Runs with a core application instead of a GUI one, so the cases need an event loop but no
// display.
QTEST_GUILESS_MAIN(tst_Httparam)
#include "tst_httparam.moc"
