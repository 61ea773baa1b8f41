// Remote tests end to end: the wrapper's entry through the network library
// to a simulated recorder. For every test type the record the device lists
// is compared with a hand-written one (password fields masked in the
// listing) and the result with the device's reply read as JSON; then the stop
// of an e-mail test by its id, a type the device does not know, a test the
// device never answers at logout, PIR replies whose item walk must end inside
// the reply, and passwords kept out of the call log and the listing.
#include "sdk/maker/remote_test.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include "remotetestfixtures.h"
#include "wrapperfixtures.h"

#include <ktnet/ktnet.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using remotetestfixtures::Bytes;
using remotetestfixtures::listedHex;
using remotetestfixtures::objectOf;
using remotetestfixtures::Results;

namespace {

const char kPassword[] = "Remote2024!";
// Waits for what must come; a safety net only on a loaded machine.
const int kWaitMs = TestTimeScale::ms(60000);

typedef QList<QPair<int, int>> Fields;

const char kOk[] = R"({"RetVal":0,"RetMsg":"ok"})";

struct StatusWords
{
    static void received(const char *json, void *user)
    {
        auto *words = static_cast<StatusWords *>(user);
        QMutexLocker locker(&words->mutex);
        words->words << QJsonDocument::fromJson(json).object().value("status").toString();
    }
    int count(const QString &word)
    {
        QMutexLocker locker(&mutex);
        return words.count(word);
    }
    QMutex mutex;
    QStringList words;
};

} // namespace

Q_DECLARE_METATYPE(Fields)

class tst_RemoteTestDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyTypeSendsItsRecordAndReadsItsReply_data();
    void everyTypeSendsItsRecordAndReadsItsReply();
    void stopEndsTheEmailTestItsStartNamed();
    void unknownTypeSendsAnEmptyRequestAndNoResult();
    void unansweredTestEndsAtLogoutWithoutResult();
    void pirWalkEndsInsideTheReply_data();
    void pirWalkEndsInsideTheReply();
    void passwordsStayOutOfLogAndListing();

private:
    bool logIn(void *connection, StatusWords &words);
    QJsonArray requests(bool clear = true);
    bool script(int type, const QJsonObject &how);

    DevsimProcess m_devsim;
    QTemporaryDir m_logFolder;
    void *m_connection = nullptr;
    StatusWords m_words;
    Results m_results;
};

void tst_RemoteTestDevsim::initTestCase()
{
    QVERIFY(m_logFolder.isValid());
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
    QCOMPARE(KTNetInit(), 0);
    QCOMPARE(wrapperInit("{}"), 0);
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"channels", 4},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr}}}), qPrintable(m_devsim.errorText()));
}

void tst_RemoteTestDevsim::cleanupTestCase()
{
    KTNetRelease();
    m_devsim.stop();
}

void tst_RemoteTestDevsim::init()
{
    m_connection = wrapperCreateConnection();
    QVERIFY(logIn(m_connection, m_words));
    requests(true);
    QMutexLocker locker(&m_results.mutex);
    m_results.all.clear();
}

void tst_RemoteTestDevsim::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
    for (int type : {366, 413, 723})
        script(type, QJsonObject());
}

bool tst_RemoteTestDevsim::logIn(void *connection, StatusWords &words)
{
    const int before = words.count("success");
    const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort("nvr")},
                              {"user", "admin"}, {"password", kPassword}, {"p2p type", "ip"}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    LoginCallRecord call{connection, text.constData(), &StatusWords::received, nullptr, nullptr, &words};
    if (wrapperLogin(&call) != 0)
        return false;
    QDeadlineTimer deadline(kWaitMs);
    while (words.count("success") <= before && !deadline.hasExpired())
        QTest::qWait(10);
    return words.count("success") > before;
}

QJsonArray tst_RemoteTestDevsim::requests(bool clear)
{
    return m_devsim.control({{"cmd", "remote_tests"}, {"device", "nvr"}, {"clear", clear}})
        .value("requests")
        .toArray();
}

bool tst_RemoteTestDevsim::script(int type, const QJsonObject &how)
{
    QJsonObject command = how;
    command.insert("cmd", "remote_test");
    command.insert("device", "nvr");
    command.insert("type", type);
    return m_devsim.control(command).value("ok").toBool();
}

void tst_RemoteTestDevsim::everyTypeSendsItsRecordAndReadsItsReply_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<Fields>("passwords");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QByteArray>("result");

    QTest::newRow("301 e-mail")
        << 301
        << QByteArray(R"({"SSLSwitch":1,"Port":465,"SMTP":"smtp.mail.test","SendEmail":"cam@mail.test",)"
                      R"("RecvEmail":"ops@mail.test","SendEmailPW":"Mail-Secret1","TestType":1,)"
                      R"("RecvEmail_1":"a@mail.test","username":"cam"})")
        << Bytes(308).le(0, 1, 2).le(2, 465, 2).text(4, "smtp.mail.test").text(40, "cam@mail.test")
               .text(76, "ops@mail.test").text(112, "Mail-Secret1").le(148, 1, 1).text(164, "ops@mail.test")
               .text(200, "a@mail.test").text(272, "cam").bytes()
        << Fields{{112, 36}} << 60000 << QByteArray(kOk);
    QTest::newRow("413 e-mail")
        << 413 << QByteArray(R"({"SMTP":"smtp.mail.test","SendEmailPW":"Mail-Secret2","StopTest":0})")
        << Bytes(308).text(4, "smtp.mail.test").text(112, "Mail-Secret2").bytes() << Fields{{112, 36}} << 60000
        << QByteArray(kOk);
    QTest::newRow("427 e-mail, wide texts")
        << 427
        << QByteArray(R"({"SMTP":"smtp.mail.test","SendEmail":"cam@mail.test","SendEmailPW":"Mail-Secret3",)"
                      R"("RecvEmail":"ops@mail.test","RecvEmail_2":"b@mail.test","username":"cam"})")
        << Bytes(1044).text(4, "smtp.mail.test").text(132, "cam@mail.test").text(260, "ops@mail.test")
               .text(388, "Mail-Secret3").text(532, "ops@mail.test").text(788, "b@mail.test").text(916, "cam").bytes()
        << Fields{{388, 128}} << 60000 << QByteArray(kOk);
    QTest::newRow("302 DDNS")
        << 302
        << QByteArray(R"({"ServerAddr":2,"HostName":"cam.ddns.test","UserName":"ddnsuser","UserPW":"Ddns-Secret",)"
                      R"("s8C112UseLoginFlag":1,"s8UseDDNS":1,"s8IpType":0,"s8UserUrl":"http://ddns.test/u"})")
        << Bytes(252).le(0, 2, 1).text(1, "cam.ddns.test").text(37, "ddnsuser").text(73, "Ddns-Secret")
               .le(110, 1, 1).le(111, 1, 1).text(124, "http://ddns.test/u").bytes()
        << Fields{{73, 36}} << 12000 << QByteArray(kOk);
    QTest::newRow("303") << 303 << QByteArray("{}") << QByteArray() << Fields() << 0 << QByteArray(kOk);
    QTest::newRow("309 disk") << 309 << QByteArray(R"({"HddBitmap":3,"ChBitmap":15})")
                              << Bytes(20).le(0, 3, 4).le(4, 15, 4).bytes() << Fields() << 10000
                              << QByteArray(R"({"State":2,"Process":100,"HddNO":1})");
    QTest::newRow("312") << 312 << QByteArray("{}") << QByteArray() << Fields() << 10000 << QByteArray(kOk);
    QTest::newRow("321 message") << 321 << QByteArray(R"({"RetMsgInfo":"door open"})")
                                 << Bytes(504).text(4, "door open").bytes() << Fields() << 30000
                                 << QByteArray(R"({"ErrCode":0,"InfoFlag":1,"RetMsg":"message received"})");
    QTest::newRow("323 FTP")
        << 323
        << QByteArray(R"({"FtpIpAddr":"192.0.2.10","FtpPort":21,"FtpLoginName":"ftpuser","FtpLoginPwd":"Ftp-Secret"})")
        << Bytes(128).text(0, "192.0.2.10").le(36, 21, 4).text(40, "ftpuser").text(76, "Ftp-Secret").bytes()
        << Fields{{76, 36}} << 60000 << QByteArray(kOk);
    QTest::newRow("327") << 327 << QByteArray("{}") << QByteArray() << Fields() << 6000 << QByteArray(kOk);
    QTest::newRow("329 channel mask") << 329 << QByteArray(R"({"ChannelMask":5,"ChannelMask_EX":[1,2]})")
                                      << Bytes(48).le(0, 48, 4).le(4, 5, 4).le(16, 1, 4).le(20, 2, 4).bytes()
                                      << Fields() << 10000 << QByteArray(kOk);
    QTest::newRow("330 channel mask") << 330 << QByteArray(R"({"ChannelMask":1})")
                                      << Bytes(48).le(0, 48, 4).le(4, 1, 4).bytes() << Fields() << 10000
                                      << QByteArray(kOk);
    QTest::newRow("333") << 333 << QByteArray("{}") << QByteArray() << Fields() << 10000 << QByteArray(kOk);
    QTest::newRow("334 maintenance, mode 0")
        << 334 << QByteArray(R"({"mode":0,"caption":"weekly","RepaireType":1,"ErrorType":2})")
        << Bytes(144).le(0, 144, 4).text(8, "weekly").le(136, 1, 1).le(137, 2, 1).bytes() << Fields() << 6000
        << QByteArray(kOk);
    QTest::newRow("334 maintenance, mode 1")
        << 334 << QByteArray(R"({"mode":1,"caption":"c","EquipMaintain":3,"MaintainRes":4})")
        << Bytes(144).le(0, 144, 4).le(4, 1, 1).text(8, "c").le(136, 3, 1).le(137, 4, 1).bytes() << Fields()
        << 6000 << QByteArray(kOk);
    QTest::newRow("336 split") << 336 << QByteArray("{}") << Bytes(32).bytes() << Fields() << 10000
                               << QByteArray(R"({"SplitMode":4,"PreviewMode":1,"ChnList":[1,2,3,4,)"
                                             R"(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})");
    QTest::newRow("337 request") << 337 << QByteArray(R"({"ReqType":3,"ReqSubType":2})")
                                 << Bytes(32).le(0, 3, 1).le(1, 2, 1).bytes() << Fields() << 10000
                                 << QByteArray(R"({"MainType":3,"SubType":2,"RetValue":0})");
    QTest::newRow("365 IP") << 365 << QByteArray(R"({"IP":"192.0.2.44"})") << Bytes(72).text(8, "192.0.2.44").bytes()
                            << Fields() << 10000 << QByteArray(R"({"ipValid":1})");
    QTest::newRow("366") << 366 << QByteArray("{}") << QByteArray() << Fields() << 30000 << QByteArray("{}");
    QTest::newRow("367") << 367 << QByteArray("{}") << QByteArray() << Fields() << 10000
                         << QByteArray(R"({"RetVal":0})");
    QTest::newRow("403") << 403 << QByteArray("{}") << QByteArray() << Fields() << 60000
                         << QByteArray(R"({"ErrCode":0,"RetMsg":"up to date"})");
    QTest::newRow("420 wireless networks")
        << 420 << QByteArray("{}") << QByteArray() << Fields() << 60000
        << QByteArray(R"({"COUNT":2,"DATA":[)"
                      R"({"ssid":"ZelvoLab","mac":"02:11:22:33:44:55","security":"WPA2-PSK","rssi":-42,"pskValue":""},)"
                      R"({"ssid":"Guest","mac":"02:11:22:33:44:66","security":"NONE","rssi":-71,"pskValue":""}]})");
    QTest::newRow("421 wireless") << 421 << QByteArray(R"({"ssid":"ZelvoLab","pskValue":"Wifi-Secret"})")
                                  << Bytes(236).text(0, "ZelvoLab").text(200, "Wifi-Secret").bytes()
                                  << Fields{{200, 36}} << 60000 << QByteArray(kOk);
    QTest::newRow("422 channel") << 422 << QByteArray(R"({"channel":2})") << Bytes(24).le(0, 24, 4).le(4, 2, 4).bytes()
                                 << Fields() << 60000 << QByteArray(R"({"ErrorCode":0})");
    QTest::newRow("425 bandwidth") << 425 << QByteArray("{}") << QByteArray() << Fields() << 60000
                                   << QByteArray(R"({"TotalBandWidth":100000000,"UsedBandWidth":12500000})");
    QTest::newRow("436 algorithm query, type 0")
        << 436 << QByteArray(R"({"subType":0,"type":0})") << Bytes(16).bytes() << Fields() << 12000
        << QByteArray(R"({"subType":0,"type":0,"CtrlAlgName":"face","CtrlAlgEnable":1})");
    QTest::newRow("436 algorithm query, type 1")
        << 436 << QByteArray(R"({"subType":0,"type":1})") << Bytes(16).le(8, 1, 4).bytes() << Fields() << 12000
        << QByteArray(R"({"subType":0,"type":1,"modeParam":[{"type":0,"isSet":1,"param":"sensitivity=5"},)"
                      R"({"type":1,"isSet":1,"param":"zone=1"},{"type":2,"isSet":0,"param":""},)"
                      R"({"type":3,"isSet":0,"param":""}]})");
    QTest::newRow("436 algorithm query, type 2")
        << 436 << QByteArray(R"({"subType":0,"type":2})") << Bytes(16).le(8, 2, 4).bytes() << Fields() << 12000
        << QByteArray(R"({"subType":0,"type":2,"alg_num":3,"statusParam":[{"alg_list":"face","alg_status":1},)"
                      R"({"alg_list":"person","alg_status":0},{"alg_list":"vehicle","alg_status":0},)"
                      R"({"alg_list":"","alg_status":0},{"alg_list":"","alg_status":0},)"
                      R"({"alg_list":"","alg_status":0},{"alg_list":"","alg_status":0},)"
                      R"({"alg_list":"","alg_status":0}]})");
    QTest::newRow("436 algorithm query, type 3")
        << 436 << QByteArray(R"({"subType":0,"type":3})") << Bytes(16).le(8, 3, 4).bytes() << Fields() << 12000
        << QByteArray(R"({"subType":0,"type":3,"paramAlgName":"face","algParam":"{\"threshold\":80}"})");
    QTest::newRow("436 algorithm set, type 0")
        << 436 << QByteArray(R"({"subType":1,"type":0,"CtrlAlgName":"face","CtrlAlgEnable":1})")
        << Bytes(261152).le(12, 1, 1).text(16, "face").le(24, 1, 1).bytes() << Fields() << 12000
        << QByteArray(R"({"subType":1,"type":0})");
    QTest::newRow("438") << 438 << QByteArray("{}") << QByteArray() << Fields() << 10000
                         << QByteArray(R"({"RetVal":1})");
    QTest::newRow("626") << 626 << QByteArray("{}") << QByteArray() << Fields() << 12000
                         << QByteArray(R"({"status":1})");
    QTest::newRow("710 counting report")
        << 710 << QByteArray(R"({"startTime":"2021-7-5","alarmType":2,"reportType":1,"censusType":0,"channel":3})")
        << Bytes(24).le(0, 2021, 2).le(2, 7, 1).le(3, 5, 1).le(16, 2, 1).le(17, 1, 1).le(20, 3, 4).bytes()
        << Fields() << 10000
        << QByteArray(R"({"alarmType":2,"channel":3,"version":1,"filename":true,"report":[)"
                      R"({"item":0},{"item":1},{"item":2},{"item":0},{"item":1},{"item":2},{"item":0},{"item":1},)"
                      R"({"item":2},{"item":12},{"item":1},{"item":2},{"item":0},{"item":1},{"item":2},{"item":0},)"
                      R"({"item":1},{"item":2},{"item":0},{"item":1},{"item":2},{"item":0},{"item":1},{"item":2},)"
                      R"({"item":0},{"item":1},{"item":2},{"item":0},{"item":1},{"item":2},{"item":0},{"item":1}],)"
                      R"("reportExt":[{"item":0},{"item":1},{"item":2},{"item":3},{"item":4},{"item":0},{"item":1},)"
                      R"({"item":2},{"item":3},{"item":4},{"item":0},{"item":1},{"item":2},{"item":3},{"item":4},)"
                      R"({"item":0},{"item":1},{"item":2},{"item":3},{"item":4},{"item":0},{"item":1},{"item":2},)"
                      R"({"item":3},{"item":4},{"item":0},{"item":1},{"item":2},{"item":3},{"item":4},{"item":0},)"
                      R"({"item":1}]})");
    QTest::newRow("723 PIR flags") << 723 << QByteArray("{}") << Bytes(36).le(0, 36, 4).fill(4, 32, '\xff').bytes()
                                   << Fields() << 10000 << QByteArray(R"({"PirFlag":[0,1,0,1]})");
}

void tst_RemoteTestDevsim::everyTypeSendsItsRecordAndReadsItsReply()
{
    QFETCH(int, type);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, record);
    QFETCH(Fields, passwords);
    QFETCH(int, timeoutMs);
    QFETCH(QByteArray, result);
    QCOMPARE(wrapperRemoteTest(m_connection, type, request.constData(), &Results::received, &m_results), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_results.count(), 1, kWaitMs);
    const Results::Result got = m_results.taken().at(0);
    QCOMPARE(got.code, type);
    QCOMPARE(got.object(), objectOf(result.constData()));
    const QJsonArray received = requests();
    QCOMPARE(received.size(), 1);
    const QJsonObject entry = received.at(0).toObject();
    QCOMPARE(entry.value("type").toInt(), type);
    QCOMPARE(entry.value("size").toInt(), record.size());
    QCOMPARE(entry.value("timeout_ms").toInt(), timeoutMs);
    QCOMPARE(entry.value("hex").toString(), listedHex(record, passwords));
}

void tst_RemoteTestDevsim::stopEndsTheEmailTestItsStartNamed()
{
    QVERIFY(script(413, {{"none", true}}));
    QCOMPARE(wrapperRemoteTest(m_connection, 413, R"({"SMTP":"smtp.mail.test"})", &Results::received, &m_results),
             0);
    const int testId = static_cast<wrapper_connection *>(m_connection)->remoteTest->testId();
    QVERIFY(testId > 0);
    QCOMPARE(wrapperRemoteTest(m_connection, 412, R"({"StopTest":1,"SendEmailPW":"Stop-Secret"})",
                               &Results::received, &m_results),
             0);
    QTRY_COMPARE_WITH_TIMEOUT(m_results.count(), 1, kWaitMs);
    QCOMPARE(m_results.taken().at(0).code, 412);
    QCOMPARE(m_results.taken().at(0).object(), objectOf(kOk));
    const QJsonArray received = requests();
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(0).toObject().value("type").toInt(), 413);
    QCOMPARE(received.at(0).toObject().value("request").toInt(), testId);
    const QJsonObject stop = received.at(1).toObject();
    QCOMPARE(stop.value("type").toInt(), 412);
    QCOMPARE(stop.value("stops").toInt(), testId);
    QCOMPARE(stop.value("timeout_ms").toInt(), 60000);
    QCOMPARE(stop.value("hex").toString(),
             listedHex(Bytes(308).text(112, "Stop-Secret").le(149, 1, 1), Fields{{112, 36}}));
}

void tst_RemoteTestDevsim::unknownTypeSendsAnEmptyRequestAndNoResult()
{
    QCOMPARE(wrapperRemoteTest(m_connection, 999, R"({"SMTP":"x"})", &Results::received, &m_results), 0);
    // Answered in order on one link: once the next result is in, the reply
    // to the first has come and found no receiver.
    QCOMPARE(wrapperRemoteTest(m_connection, 303, "{}", &Results::received, &m_results), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_results.count(), 1, kWaitMs);
    QCOMPARE(m_results.taken().at(0).code, 303);
    const QJsonArray received = requests();
    QCOMPARE(received.size(), 2);
    const QJsonObject empty = received.at(0).toObject();
    QCOMPARE(empty.value("type").toInt(), 0);
    QCOMPARE(empty.value("size").toInt(), 0);
    QCOMPARE(empty.value("timeout_ms").toInt(), 0);
    QCOMPARE(empty.value("hex").toString(), QString());
}

void tst_RemoteTestDevsim::unansweredTestEndsAtLogoutWithoutResult()
{
    QVERIFY(script(366, {{"none", true}}));
    QCOMPARE(wrapperRemoteTest(m_connection, 366, "{}", &Results::received, &m_results), 0);
    QTRY_COMPARE_WITH_TIMEOUT(requests(false).size(), 1, kWaitMs);
    QCOMPARE(wrapperLogout(m_connection), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}).value("logins").toInt(), 0,
                              kWaitMs);
    QCOMPARE(m_results.count(), 0);
    // The next login's tests are answered; the ended one never comes.
    QVERIFY(logIn(m_connection, m_words));
    QCOMPARE(wrapperRemoteTest(m_connection, 425, "{}", &Results::received, &m_results), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_results.count(), 1, kWaitMs);
    QCOMPARE(m_results.taken().at(0).code, 425);
    // A connection destroyed with a test open goes cleanly too.
    QCOMPARE(wrapperRemoteTest(m_connection, 366, "{}", &Results::received, &m_results), 0);
    QTRY_COMPARE_WITH_TIMEOUT(requests(false).size(), 3, kWaitMs);
    QCOMPARE(wrapperDestroyConnection(m_connection), 0);
    m_connection = nullptr;
    QCOMPARE(m_results.count(), 1);
}

void tst_RemoteTestDevsim::pirWalkEndsInsideTheReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("item size 0") << Bytes(600).fill(280, 1, '\x01').bytes() << QByteArray(R"({"PirFlag":[]})");
    QTest::newRow("item size -1") << Bytes(600).le(0, 0xffffffffu, 4).fill(280, 1, '\x01').bytes()
                                  << QByteArray(R"({"PirFlag":[]})");
    QTest::newRow("item size 280") << Bytes(600).le(0, 280, 4).fill(280, 1, '\x01').bytes()
                                   << QByteArray(R"({"PirFlag":[]})");
    QTest::newRow("two items of 281 bytes and a rest")
        << Bytes(600).le(0, 281, 4).le(280, 1, 1).le(561, 1, 1).fill(562, 38, '\x01').bytes()
        << QByteArray(R"({"PirFlag":[1,1]})");
}

void tst_RemoteTestDevsim::pirWalkEndsInsideTheReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, result);
    QVERIFY(script(723, {{"hex", QString(reply.toHex())}}));
    QCOMPARE(wrapperRemoteTest(m_connection, 723, "{}", &Results::received, &m_results), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_results.count(), 1, kWaitMs);
    QCOMPARE(m_results.taken().at(0).object(), objectOf(result.constData()));
}

void tst_RemoteTestDevsim::passwordsStayOutOfLogAndListing()
{
    const QList<QPair<int, QByteArray>> tests = {
        {301, R"({"SendEmailPW":"Pw-Mail-301"})"}, {427, R"({"SendEmailPW":"Pw-Mail-427"})"},
        {302, R"({"UserPW":"Pw-Ddns-302"})"},     {323, R"({"FtpLoginPwd":"Pw-Ftp-323"})"},
        {421, R"({"pskValue":"Pw-Wifi-421"})"}};
    for (const auto &test : tests)
        QCOMPARE(wrapperRemoteTest(m_connection, test.first, test.second.constData(), &Results::received, &m_results),
                 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_results.count(), tests.size(), kWaitMs);
    const QByteArray listing = QJsonDocument(requests()).toJson();
    const QByteArray log = wrapperfixtures::logLines();
    for (const char *secret : {"Pw-Mail-301", "Pw-Mail-427", "Pw-Ddns-302", "Pw-Ftp-323", "Pw-Wifi-421"}) {
        for (const QByteArray &form : {QByteArray(secret), QByteArray(secret).toHex()}) {
            QVERIFY2(!listing.contains(form), secret);
            QVERIFY2(!log.contains(form), secret);
        }
    }
    QVERIFY(listing.contains("**"));
}

QTEST_MAIN(tst_RemoteTestDevsim)
#include "tst_remotetest_devsim.moc"
