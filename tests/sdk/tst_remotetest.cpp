// Remote tests of the wrapper against the network library fake: the records
// built from requests at their edges (texts that fill or overflow their
// fields, keys of the wrong kind, dates, unknown types), the calls with test
// ids and their refusals, and the JSON made of replies at their edges
// (empty, short, long, item walks that must end inside the reply).
#include "sdk/maker/remote_test.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"

#include "remotetestfixtures.h"
#include "wrapperfixtures.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <thread>

using remotetestfixtures::Bytes;
using remotetestfixtures::objectOf;
using remotetestfixtures::Results;

class tst_RemoteTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsAtTheirEdges_data();
    void recordsAtTheirEdges();
    void unknownTypesSendAnEmptyRequestWithoutResult_data();
    void unknownTypesSendAnEmptyRequestWithoutResult();
    void testIdsStartAndStop();
    void refusalsAnswerMinusOne_data();
    void refusalsAnswerMinusOne();
    void repliesAtTheirEdges_data();
    void repliesAtTheirEdges();
    void droppedReplies_data();
    void droppedReplies();
    void entryCodesAndTheReceiver();
    void newReceiverWaitsForAResultThatRuns();
    void notLoggedInGoesWithoutLogin();

private:
    fakektnet::RemoteTestCall lastCall();
    void *m_connection = nullptr;
    Results m_results;
};

void tst_RemoteTest::init()
{
    fakektnet::reset();
    fakektnet::resetRemoteTests();
    m_connection = wrapperCreateConnection();
    QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
    QMutexLocker locker(&m_results.mutex);
    m_results.all.clear();
}

void tst_RemoteTest::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

fakektnet::RemoteTestCall tst_RemoteTest::lastCall()
{
    const QVector<fakektnet::RemoteTestCall> calls = fakektnet::remoteTestCalls();
    return calls.isEmpty() ? fakektnet::RemoteTestCall() : calls.last();
}

void tst_RemoteTest::recordsAtTheirEdges_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("record");

    QTest::newRow("e-mail with server and port only")
        << 301 << QByteArray(R"({"SMTP":"smtp.example.com","Port":25})")
        << Bytes(308).le(2, 25, 2).text(4, "smtp.example.com").bytes();
    const QByteArray full(36, 'a');
    QTest::newRow("e-mail texts that fill or pass their field have no end")
        << 413 << QByteArray(R"({"SMTP":")" + full + R"(b","SendEmail":")" + full + R"("})")
        << Bytes(308).text(4, full).text(40, full).bytes();
    QTest::newRow("e-mail keys of the wrong kind are left out")
        << 301 << QByteArray(R"({"Port":"25","SMTP":7,"SSLSwitch":true,"RecvEmail":"r@x","TestType":1.0})")
        << Bytes(308).text(76, "r@x").le(148, 1, 1).text(164, "r@x").bytes();
    QTest::newRow("wide e-mail record")
        << 427 << QByteArray(R"({"SendEmailPW":"pw","username":"u","RecvEmail_2":"c@x","StopTest":1})")
        << Bytes(1044).text(388, "pw").le(517, 1, 1).text(788, "c@x").text(916, "u").bytes();
    QTest::newRow("DDNS: wrong kinds count as missing, optional keys left out")
        << 302 << QByteArray(R"({"ServerAddr":"3","HostName":["h"],"UserName":"u","UserPW":"p","s8UseDDNS":258})")
        << Bytes(252).text(37, "u").text(73, "p").le(111, 2, 1).bytes();
    QTest::newRow("DDNS: optional keys present")
        << 302 << QByteArray(R"({"ServerAddr":513,"s8IpType":1,"s8UserUrl":"http://d"})")
        << Bytes(252).le(0, 1, 1).le(112, 1, 1).text(124, "http://d").bytes();
    QTest::newRow("channel masks: integer parts of the first eight numbers")
        << 329 << QByteArray(R"({"ChannelMask":15,"ChannelMask_EX":[1.9,-2.7,"x",1e12,3,4,5,6,7,8]})")
        << Bytes(48).le(0, 48, 4).le(4, 15, 4).le(16, 1, 4).le(20, quint32(-2), 4).le(28, 0x7fffffff, 4)
               .le(32, 3, 4).le(36, 4, 4).le(40, 5, 4).le(44, 6, 4).bytes();
    QTest::newRow("channel masks: no array")
        << 330 << QByteArray(R"({"ChannelMask_EX":"all"})") << Bytes(48).le(0, 48, 4).bytes();
    QTest::newRow("message record only with its text")
        << 321 << QByteArray(R"({"RetMsgInfo":"hello"})") << Bytes(504).text(4, "hello").bytes();
    QTest::newRow("message without its text sends none") << 321 << QByteArray(R"({"RetMsgInfo":1})") << QByteArray();
    QTest::newRow("maintenance mode 2")
        << 334 << QByteArray(R"({"mode":2,"ChannelMask":65535,"type":3,"caption":"x"})")
        << Bytes(144).le(0, 144, 4).le(4, 2, 1).le(8, 65535, 4).le(12, 3, 1).bytes();
    QTest::newRow("maintenance of an unknown mode")
        << 334 << QByteArray(R"({"mode":7,"caption":"x","RepaireType":1})")
        << Bytes(144).le(0, 144, 4).le(4, 7, 1).bytes();
    QTest::newRow("report query: one-digit month and day")
        << 710 << QByteArray(R"({"startTime":"2021-7-5","alarmType":2,"channel":3})")
        << Bytes(24).le(0, 2021, 2).le(2, 7, 1).le(3, 5, 1).le(16, 2, 1).le(20, 3, 4).bytes();
    QTest::newRow("report query: a date with its time")
        << 710 << QByteArray(R"({"startTime":"2024-02-29 10:00:00","reportType":1,"censusType":4})")
        << Bytes(24).le(0, 2024, 2).le(2, 2, 1).le(3, 29, 1).le(17, 1, 1).le(18, 4, 1).bytes();
    QTest::newRow("report query: no date") << 710 << QByteArray(R"({"startTime":"today"})") << Bytes(24).bytes();
    QTest::newRow("report query: date of the wrong kind")
        << 710 << QByteArray(R"({"startTime":20210705})") << Bytes(24).bytes();
    QTest::newRow("algorithm query")
        << 436 << QByteArray(R"({"subType":0,"type":2,"CtrlAlgName":"x"})") << Bytes(16).le(8, 2, 4).bytes();
    QTest::newRow("algorithm set of a parameter text")
        << 436 << QByteArray(R"({"subType":1,"type":3,"paramAlgName":"facedetect","algParam":"{\"a\":1}"})")
        << Bytes(261152).le(8, 3, 4).le(12, 1, 1).le(16, 7, 4).text(24, "facedete").text(32, "{\"a\":1}").bytes();
    QTest::newRow("algorithm set of modes: missing entries are empty")
        << 436
        << QByteArray(R"({"subType":1,"type":1,"modeParam":[{"type":4,"param":"p0"},7,{"type":"x","param":"p2"}]})")
        << Bytes(261152).le(8, 1, 4).le(12, 1, 1).le(20, 4, 4).text(24, "p0").text(1064, "p2").bytes();
    QTest::newRow("PIR flags: the fixed request")
        << 723 << QByteArray("{}") << Bytes(36).le(0, 36, 4).fill(4, 32, '\xff').bytes();
    QTest::newRow("wireless with its key") << 421 << QByteArray(R"({"ssid":"home","pskValue":"k3y"})")
                                          << Bytes(236).text(0, "home").text(200, "k3y").bytes();
}

void tst_RemoteTest::recordsAtTheirEdges()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, record);
    QCOMPARE(wrapperRemoteTest(m_connection, type, request.constData(), &Results::received, &m_results), 0);
    const fakektnet::RemoteTestCall call = lastCall();
    QCOMPARE(int(call.request.TestType), type);
    QCOMPARE(call.param, record);
    QCOMPARE(call.request.ParamSize, uint32_t(record.size()));
    QVERIFY(call.request.ResultCallback != nullptr);
    QCOMPARE(call.request.User, static_cast<void *>(static_cast<wrapper_connection *>(m_connection)->remoteTest.get()));
}

void tst_RemoteTest::unknownTypesSendAnEmptyRequestWithoutResult_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("unknown type") << 999 << QByteArray(R"({"SMTP":"x"})");
    QTest::newRow("algorithm of an unknown sub-type") << 436 << QByteArray(R"({"subType":2,"type":0})");
    QTest::newRow("negative type") << -301 << QByteArray("{}");
}

void tst_RemoteTest::unknownTypesSendAnEmptyRequestWithoutResult()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QCOMPARE(wrapperRemoteTest(m_connection, type, request.constData(), &Results::received, &m_results), 0);
    const fakektnet::RemoteTestCall call = lastCall();
    QCOMPARE(call.function, QByteArray("KTNetRemoteTest"));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&call.request), int(sizeof call.request)), QByteArray(48, '\0'));
    QVERIFY(call.param.isEmpty());
}

void tst_RemoteTest::testIdsStartAndStop()
{
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    QCOMPARE(wrapperRemoteTest(m_connection, 413, R"({"SMTP":"s"})", &Results::received, &m_results), 0);
    QCOMPARE(lastCall().function, QByteArray("KTNetRemoteTestEx"));
    QCOMPARE(connection->remoteTest->testId(), 4001);
    QCOMPARE(wrapperRemoteTest(m_connection, 412, R"({"StopTest":1})", &Results::received, &m_results), 0);
    fakektnet::RemoteTestCall stop = lastCall();
    QCOMPARE(stop.function, QByteArray("KTNetRemoteTestStopEx"));
    QCOMPARE(stop.stoppedTest, 4001);
    QCOMPARE(stop.param, Bytes(308).le(149, 1, 1).bytes());
    QCOMPARE(stop.request.TimeoutMs, 60000u);
    // A refused start keeps the id of the test that runs.
    fakektnet::setRemoteTestResult(0);
    QCOMPARE(wrapperRemoteTest(m_connection, 427, "{}", &Results::received, &m_results), -1);
    QCOMPARE(connection->remoteTest->testId(), 4001);
    QCOMPARE(wrapperRemoteTest(m_connection, 301, "{}", &Results::received, &m_results), 0);
    QCOMPARE(connection->remoteTest->testId(), 4002);
    QCOMPARE(wrapperRemoteTest(m_connection, 412, "{}", &Results::received, &m_results), 0);
    QCOMPARE(lastCall().stoppedTest, 4002);
}

void tst_RemoteTest::refusalsAnswerMinusOne_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("function");
    QTest::newRow("e-mail test") << 301 << QByteArray("KTNetRemoteTestEx");
    QTest::newRow("stop") << 412 << QByteArray("KTNetRemoteTestStopEx");
    QTest::newRow("e-mail test of a stop") << 413 << QByteArray("KTNetRemoteTestEx");
    QTest::newRow("wide e-mail test") << 427 << QByteArray("KTNetRemoteTestEx");
    QTest::newRow("plain test") << 425 << QByteArray("KTNetRemoteTest");
}

void tst_RemoteTest::refusalsAnswerMinusOne()
{
    QFETCH(int, type);
    QFETCH(QByteArray, function);
    for (const int refusal : {0, -1}) {
        fakektnet::setRemoteTestResult(refusal);
        QCOMPARE(wrapperRemoteTest(m_connection, type, "{}", &Results::received, &m_results), -1);
        QCOMPARE(lastCall().function, function);
    }
    fakektnet::setRemoteTestResult(7);
    QCOMPARE(wrapperRemoteTest(m_connection, type, "{}", &Results::received, &m_results), 0);
}

void tst_RemoteTest::repliesAtTheirEdges_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("no wireless network") << 420 << QByteArray() << QByteArray(R"({"COUNT":0})");
    const QByteArray two = Bytes(500).text(0, "a").le(196, quint32(-50), 4).text(236, "b").text(236 + 200, "k")
                               .fill(472, 28, 'z').bytes();
    QTest::newRow("two wireless networks in 500 bytes")
        << 420 << two
        << QByteArray(R"({"COUNT":2,"DATA":[{"ssid":"a","mac":"","security":"","rssi":-50,"pskValue":""},)"
                      R"({"ssid":"b","mac":"","security":"","rssi":0,"pskValue":"k"}]})");
    QTest::newRow("bandwidth reads its first 24 bytes")
        << 425 << Bytes(100).le(8, 5000000000ull, 8).le(16, 7, 8).fill(24, 76, '\x11').bytes()
        << QByteArray(R"({"TotalBandWidth":5000000000,"UsedBandWidth":7})");
    QTest::newRow("empty bandwidth reply") << 425 << QByteArray()
                                           << QByteArray(R"({"TotalBandWidth":0,"UsedBandWidth":0})");
    QTest::newRow("short reply is zero-filled")
        << 309 << QByteArray("\x02\x50", 2) << QByteArray(R"({"State":0,"Process":80,"HddNO":2})");
    QTest::newRow("signed bytes and a text") << 321 << Bytes(504).le(0, 0xff, 1).le(1, 0xfe, 1).text(4, "m").bytes()
                                             << QByteArray(R"({"ErrCode":-2,"InfoFlag":-1,"RetMsg":"m"})");
    QTest::newRow("a text without end stops at the reply's end")
        << 403 << QByteArray(60, 'A') << QByteArray(R"({"ErrCode":1094795585,"RetMsg":")" + QByteArray(40, 'A') + "\"}");
    QTest::newRow("empty reply of a type that takes one") << 333 << QByteArray()
                                                          << QByteArray(R"({"RetVal":0,"RetMsg":""})");
    QTest::newRow("nothing to report") << 366 << QByteArray(8, '\x7f') << QByteArray("{}");
    QTest::newRow("algorithm set answers only its kind")
        << 436 << Bytes(64).le(8, 0, 4).le(12, 1, 1).text(16, "name").bytes()
        << QByteArray(R"({"subType":1,"type":0})");
    QTest::newRow("counting report")
        << 710 << Bytes(296).le(0, 3, 1).le(1, 2, 1).le(4, 9, 4).le(8, 11, 4).le(136 + 31 * 4, 5, 4).bytes()
        << QByteArray(R"({"alarmType":3,"version":2,"channel":9,"filename":true,"report":[{"item":11})"
                      + QByteArray(R"(,{"item":0})").repeated(31) + R"(],"reportExt":[)"
                      + QByteArray(R"({"item":0},)").repeated(31) + R"({"item":5}]})");
    QTest::newRow("PIR items of 281 bytes")
        << 723 << Bytes(600).le(0, 281, 4).le(280, 1, 1).le(281, 281, 4).le(561, 7, 1).le(562, 9, 1).bytes()
        << QByteArray(R"({"PirFlag":[1,7]})");
    QTest::newRow("PIR item size 0") << 723 << Bytes(600).bytes() << QByteArray(R"({"PirFlag":[]})");
    QTest::newRow("PIR item size -1") << 723 << Bytes(600).le(0, 0xffffffffu, 4).bytes()
                                      << QByteArray(R"({"PirFlag":[]})");
    QTest::newRow("PIR item size 280") << 723 << Bytes(600).le(0, 280, 4).fill(280, 1, '\x01').bytes()
                                       << QByteArray(R"({"PirFlag":[]})");
    QTest::newRow("PIR item longer than the reply") << 723 << Bytes(600).le(0, 601, 4).bytes()
                                                    << QByteArray(R"({"PirFlag":[]})");
    QTest::newRow("PIR item size near the 32-bit limit") << 723 << Bytes(600).le(0, 0x7fffffff, 4).bytes()
                                                         << QByteArray(R"({"PirFlag":[]})");
    QTest::newRow("any other type") << 302 << Bytes(504).le(0, quint32(-3), 4).text(4, "no server").bytes()
                                    << QByteArray(R"({"RetVal":-3,"RetMsg":"no server"})");
}

void tst_RemoteTest::repliesAtTheirEdges()
{
    QFETCH(int, type);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, json);
    QCOMPARE(wrapperRemoteTest(m_connection, type, R"({"subType":1})", &Results::received, &m_results), 0);
    int32_t answered = -1;
    QVERIFY(fakektnet::deliverRemoteTestReply(reply, false, &answered));
    QCOMPARE(answered, 1);
    const QList<Results::Result> results = m_results.taken();
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].code, type);
    QCOMPARE(results[0].object(), objectOf(json.constData()));
}

void tst_RemoteTest::droppedReplies_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("nullReply");
    QTest::newRow("null reply") << 425 << true;
    QTest::newRow("empty disk reply") << 309 << false;
    QTest::newRow("empty PIR reply") << 723 << false;
}

void tst_RemoteTest::droppedReplies()
{
    QFETCH(int, type);
    QFETCH(bool, nullReply);
    QCOMPARE(wrapperRemoteTest(m_connection, type, "{}", &Results::received, &m_results), 0);
    int32_t answered = -1;
    QVERIFY(fakektnet::deliverRemoteTestReply(QByteArray(), nullReply, &answered));
    QCOMPARE(answered, 0);
    QCOMPARE(m_results.count(), 0);
}

void tst_RemoteTest::entryCodesAndTheReceiver()
{
    QCOMPARE(wrapperRemoteTest(nullptr, 425, "{}", &Results::received, &m_results), -4);
    QVERIFY(fakektnet::remoteTestCalls().isEmpty());
    QCOMPARE(wrapperRemoteTest(m_connection, 425, "{}", &Results::received, &m_results), 0);
    Results other;
    // Not JSON: nothing sent, the receiver stays.
    QCOMPARE(wrapperRemoteTest(m_connection, 425, "{\"Port\":", &Results::received, &other), -3);
    QCOMPARE(wrapperRemoteTest(m_connection, 425, nullptr, &Results::received, &other), -3);
    QCOMPARE(fakektnet::remoteTestCalls().size(), 1);
    QVERIFY(fakektnet::deliverRemoteTestReply(QByteArray(24, '\0')));
    QCOMPARE(m_results.count(), 1);
    QCOMPARE(other.count(), 0);
    // The latest receiver gets every result, also of an earlier test.
    QCOMPARE(wrapperRemoteTest(m_connection, 422, "{}", &Results::received, &other), 0);
    QVERIFY(fakektnet::deliverRemoteTestReply(QByteArray(24, '\0')));
    QCOMPARE(m_results.count(), 1);
    QCOMPARE(other.count(), 1);
    QCOMPARE(other.taken().at(0).code, 422);
    // A logout keeps the receiver; the stopped login delivers nothing more.
    QCOMPARE(wrapperLogout(m_connection), 0);
    QVERIFY(!fakektnet::deliverRemoteTestReply(QByteArray(24, '\0')));
    QCOMPARE(other.count(), 1);
}

namespace {

// Results::received behind the fixtures' gate.
void gatedReceived(int32_t code, const char *json, void *user)
{
    wrapperfixtures::passStatusGate();
    Results::received(code, json, user);
}

} // namespace

void tst_RemoteTest::newReceiverWaitsForAResultThatRuns()
{
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    QCOMPARE(wrapperRemoteTest(m_connection, 425, "{}", &gatedReceived, &m_results), 0);
    Results other;
    QSemaphore entered;
    QSemaphore block;
    wrapperfixtures::g_statusEntered = &entered;
    wrapperfixtures::g_blockStatus = &block;
    QVERIFY(fakektnet::postRemoteTestReply(QByteArray(24, '\0')));
    QVERIFY(entered.tryAcquire(1, 5000));
    // A result runs in the receiver: the entry that replaces the receiver
    // changes nothing until it has returned.
    std::atomic<bool> replaced{false};
    std::thread caller([&] {
        wrapperRemoteTest(m_connection, 422, "{}", &Results::received, &other);
        replaced = true;
    });
    QTest::qWait(50);
    const bool entryWaited = !replaced;
    void *const userMeanwhile = connection->remoteTestUser;
    wrapperfixtures::g_statusEntered = nullptr;
    wrapperfixtures::g_blockStatus = nullptr;
    block.release(16);
    caller.join();
    QVERIFY(entryWaited);
    QCOMPARE(userMeanwhile, static_cast<void *>(&m_results));
    QVERIFY(fakektnet::deliverRemoteTestReply(QByteArray(24, '\0')));
    QCOMPARE(m_results.count(), 1);
    QCOMPARE(m_results.taken().at(0).code, 425);
    QCOMPARE(other.count(), 1);
    QCOMPARE(other.taken().at(0).code, 422);
}

void tst_RemoteTest::notLoggedInGoesWithoutLogin()
{
    void *connection = wrapperCreateConnection();
    fakektnet::setRemoteTestResult(0);
    QCOMPARE(wrapperRemoteTest(connection, 425, "{}", &Results::received, &m_results), -1);
    QCOMPARE(lastCall().login, KTNetHandle(0));
    QCOMPARE(wrapperDestroyConnection(connection), 0);
}

QTEST_MAIN(tst_RemoteTest)
#include "tst_remotetest.moc"
