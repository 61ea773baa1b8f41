// A device's own log fetched from simulated devices on 127.0.0.1 over the
// three roads: the HTTP search of a recorder with the HTTP API, the JSON
// query "LOG_getlogInfo" answered in parts by a recorder without it, and the
// log search page 160608 of one that also lacks the query; with the device
// failing (time-out, a reply that is no JSON, a refused page, a reply that
// never ends) and replies of an earlier search arriving late.
#include "alarms/ktremotelogobj.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "core/languagetable.h"
#include "services/alarms/alarmtypenames.h"
#include "services/ktlogrecords.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/logresultcatcher.h"
#include "support/recordingsessionlistener.h"
#include "support/testtimescale.h"

namespace RemoteLogDevsimTest {

// Shared by both ends: deviceConfig() gives it to the simulated user and session() logs in with
// it, so the two must stay equal or no session reaches status 1.
const char kPassword[] = "Camera#2024";
// Selects what scriptHttp() overrides, what cleanup() clears and which recorded request
// httpRecorder() reads. It has to equal the path the client posts to, or the scripted failures
// would not touch the search.
const char kLogPath[] = "/API/Maintenance/Log/Search";

using ResultCatcher = LogResultCatcher;

// The rows are dated in initTestCase(), while the searches ask for the day at the time they run.
// Both must fall on the same date for the rows to be found.
QDate today()
{
    return QDate::currentDate();
}

// A log row of today at 08:00:<second>.
QJsonObject logRow(int mainType, int second, int channel, int operation, const QString &text)
{
    // Channels count from 0 here and from 1 in the result: channel 0 comes back as CH1, and -1, a
    // row of no channel, as empty text. With an empty text the content is made from main_type and
    // operation instead.
    return QJsonObject{{"main_type", mainType},
                       {"time", QDateTime(today(), QTime(8, 0, second)).toString("yyyy-MM-dd hh:mm:ss")},
                       {"channel", channel},
                       {"operation", operation},
                       {"text", text}};
}

// The two flags pick the road the search takes: http gives the HTTP search, bit23 without http
// gives the JSON query, and neither of them leaves the log search page.
QJsonObject deviceConfig(const QString &id, bool http, bool bit23, const QJsonArray &logs)
{
    QJsonObject config{{"id", id},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"logs", logs},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    // Without the HTTP API the session ends up with m_IsHttps 2, which initTestCase() checks
    // before a test relies on the road.
    if (!http)
        config.insert("http_port", -1);
    // 1 << 23 is 8388608 in the first number of the array; hasControlArrayBit23() must find it
    // there after the login.
    if (bit23)
        config.insert("capabilities", QJsonObject{{"ControlBitArray", QJsonArray{1 << 23, 0, 0, 0, 0, 0, 0, 0}}});
    return config;
}

} // namespace RemoteLogDevsimTest

// The devices log in once and their sessions serve the whole run, while the page and the log
// object are made anew for each test, so result counts start at 0. What a test changes on a device
// or in the static time-out is put back in cleanup().
class tst_RemoteLogDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void httpRecorder();
    void httpFailures_data();
    void httpFailures();
    void httpLateReplyOfEarlierSearchDropped();
    void sdkTwoChunksMakeOneResult();
    void sdkReplyWithoutEnd();
    void paramRoad();
    void paramReplyAfterDeviceChangeDropped();

private:
    DeviceIteminfo *session(const QString &id);
    QDateTime dayStart() const { return QDateTime(RemoteLogDevsimTest::today(), QTime(0, 0, 0)); }
    // The range is inclusive in whole seconds, so 23:59:59 ends the day; the HTTP request carries
    // this value as its end_time.
    QDateTime dayEnd() const { return QDateTime(RemoteLogDevsimTest::today(), QTime(23, 59, 59)); }

    // Holds the two database files, which cleanupTestCase() closes before the directory is removed
    // with the test object.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    RecordingSessionListener *m_listener = nullptr;
    // Owns the sessions, also one whose login did not succeed, until cleanupTestCase() deletes
    // them.
    QMap<QString, DeviceIteminfo *> m_sessions;
    RemoteLogDevsimTest::ResultCatcher *m_page = nullptr;
    // Made with m_page as its constructor argument and given up together with it: cleanup()
    // deletes m_page and merely clears this pointer.
    KTRemoteLogObj *m_logs = nullptr;
};

void tst_RemoteLogDevsim::initTestCase()
{
    using namespace RemoteLogDevsimTest;
    QVERIFY(m_dir.isValid());
    // The tests look up the expected type and content words by number in this table, so it is
    // loaded before the names are built and the searches run.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    buildAlarmTypeNames();
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    // Stays until the sessions are deleted, so a report made during their logout still finds it.
    m_listener = new RecordingSessionListener;

    // The recorder's three rows of today and one of yesterday.
    QJsonArray recLogs{logRow(2, 1, 0, 5, "Motion"), logRow(0, 2, -1, 0, "Boot"), logRow(3, 3, -1, 1, "Login")};
    // This row lies outside dayStart() to dayEnd(), and must therefore be missing from the results
    // although its main type 2 would match. Inserting "time" again replaces the value set by
    // logRow().
    QJsonObject yesterday = logRow(2, 4, 1, 5, "Old");
    yesterday.insert("time", QDateTime(RemoteLogDevsimTest::today().addDays(-1), QTime(8, 0, 4)).toString("yyyy-MM-dd hh:mm:ss"));
    recLogs.append(yesterday);
    QJsonArray sdkLogs;
    // Seconds 1 to 5 go with channels 0 to 4, so the order of a result can be read from its
    // channels. The text is empty, which leaves the content to the name of operation 5.
    for (int second = 1; second <= 5; ++second)
        sdkLogs.append(logRow(2, second, second - 1, 5, QString()));
    QJsonObject sdk = deviceConfig("sdk", false, true, sdkLogs);
    // Five rows at three a part make a reply of two parts, 3 and 2 rows; the client has to join
    // them.
    sdk.insert("log_chunk_rows", 3);
    const QJsonObject config{
        {"devices", QJsonArray{deviceConfig("rec", true, false, recLogs), sdk,
                               deviceConfig("plain", false, false,
                                            QJsonArray{logRow(2, 7, 2, 113, QString()), logRow(4, 8, -1, 128, QString()),
                                                       logRow(9, 9, -1, 1, QString())})}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    // One device after the other; a login that fails ends the set-up here, and the tests are then
    // not run.
    for (const char *id : {"rec", "sdk", "plain"})
        QVERIFY(session(QLatin1String(id)) != nullptr);
    // The road depends on these values, so they are checked once here: 0 for a device reached over
    // plain HTTP, 2 for one without the HTTP API. Of the two without it, control bit 23 tells the
    // JSON query from the log page.
    QCOMPARE(m_sessions.value("rec")->m_IsHttps, 0);
    QCOMPARE(m_sessions.value("sdk")->m_IsHttps, 2);
    QCOMPARE(m_sessions.value("plain")->m_IsHttps, 2);
    QVERIFY(m_sessions.value("sdk")->m_ParamWrap->hasControlArrayBit23());
    QVERIFY(!m_sessions.value("plain")->m_ParamWrap->hasControlArrayBit23());
}

// Starts a login and runs the event loop until the status is 1. Returns null when that takes
// longer than the scaled 60 s. The simulator must be running already, as the port is asked from
// it.
DeviceIteminfo *tst_RemoteLogDevsim::session(const QString &id)
{
    auto *device = new DeviceIteminfo(true, nullptr);
    // Taken before the insert, so the ids run 1, 2, 3. They stay unique as long as each name is
    // passed once.
    device->ID = qulonglong(m_sessions.size() + 1);
    device->Name = id;
    device->Address = QStringLiteral("127.0.0.1");
    device->Port = quint16(m_devsim.devicePort(id));
    device->User = QStringLiteral("admin");
    device->Password = QString::fromLatin1(RemoteLogDevsimTest::kPassword);
    // Entered before the login, so that a session that fails to log in is still freed by
    // cleanupTestCase().
    m_sessions.insert(id, device);
    device->login(0, 1, QString());
    if (!QTest::qWaitFor([device] { return device->m_LoginStatus == 1; }, TestTimeScale::ms(60000)))
        return nullptr;
    return device;
}

// Runs before each data row too, so a result left from one row cannot count in the next.
void tst_RemoteLogDevsim::init()
{
    m_page = new RemoteLogDevsimTest::ResultCatcher;
    m_logs = new KTRemoteLogObj(m_page);
}

// Qt Test calls this after a failed test as well, so the resets stand here and not at the end of
// the tests that need them.
void tst_RemoteLogDevsim::cleanup()
{
    delete m_page;
    m_page = nullptr;
    m_logs = nullptr;
    // The time-out is static and outlives the log object; httpFailures() lowers it to 1 s, which
    // would cut short the slower answers of the other HTTP tests.
    KTRemoteLogObj::setHttpTimeoutSeconds(20);
    m_devsim.clearHttpScript("rec", RemoteLogDevsimTest::kLogPath);
    // Back to the three-row parts of the configuration, with the reply ended again, after
    // sdkReplyWithoutEnd() changed both.
    m_devsim.control({{"cmd", "log_chunks"}, {"device", "sdk"}, {"rows", 3}, {"no_end", false}});
}

// Takes things down against the order of the set-up: sessions first, then the listener they report
// to, and the databases last.
void tst_RemoteLogDevsim::cleanupTestCase()
{
    for (DeviceIteminfo *device : qAsConst(m_sessions)) {
        device->logout(false);
        delete device;
    }
    m_sessions.clear();
    delete m_listener;
    for (const char *name : {"Alarm", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

void tst_RemoteLogDevsim::httpRecorder()
{
    DeviceIteminfo *rec = m_sessions.value("rec");
    // The returned list is dropped; the call takes out the requests recorded so far, so that the
    // loop below reads those of this search.
    m_devsim.httpRequests("rec", true);
    // 255 asks for every main type and goes out as the word "All", as checked below.
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, rec, 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->results.size(), 1, TestTimeScale::ms(30000));
    const RemoteLogDevsimTest::ResultCatcher::Result result = m_page->results.first();
    // The device lists oldest first; the result is the other way round.
    QCOMPARE(result.contents, (QStringList{"Login", "Boot", "Motion"}));
    // Main types 3, 0 and 2 in the order of the contents: 3 reads as text 476, 0 as 474 and 2 as
    // 472.
    QCOMPARE(result.types, (QStringList{LanguageTable::text(476), LanguageTable::text(474), LanguageTable::text(472)}));
    QCOMPARE(result.channels, (QStringList{"", "", "CH1"}));
    // On this road the date keeps the month-first form of the HTTP interface; the two other roads
    // give yyyy-MM-dd.
    QCOMPARE(result.times.last(), RemoteLogDevsimTest::today().toString("MM/dd/yyyy") + QStringLiteral(" 08:00:01"));

    QJsonObject request;
    // The session may send requests of its own, so other paths are skipped. If none matches,
    // request stays empty and the compares below fail.
    for (const QJsonValue &value : m_devsim.httpRequests("rec", true)) {
        if (value.toObject().value("path").toString() == QLatin1String(RemoteLogDevsimTest::kLogPath))
            request = QJsonDocument::fromJson(value.toObject().value("body").toString().toUtf8()).object();
    }
    const QJsonObject data = request.value("data").toObject();
    QCOMPARE(data.value("start_date").toString(), RemoteLogDevsimTest::today().toString("MM/dd/yyyy"));
    QCOMPARE(data.value("end_time").toString(), QStringLiteral("23:59:59"));
    QCOMPARE(data.value("main_type").toString(), QStringLiteral("All"));
    QCOMPARE(request.value("version").toString(), QStringLiteral("1.0"));

    // The word of the page's alarm item picks the alarm rows.
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 2, rec, 3));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->results.size(), 2, TestTimeScale::ms(30000));
    // Yesterday's "Old" row is of main type 2 as well, so this also shows that the date range
    // still holds.
    QCOMPARE(m_page->results.last().contents, QStringList{"Motion"});
}

// noAnswer is the argument expected from searchFailed: true when the device did not answer in
// time, false when it answered with something that cannot be used. A status of 200 alone is not
// enough, as the second row shows.
void tst_RemoteLogDevsim::httpFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("noAnswer");

    // The client gives up after 1 s; the device would answer after 4.
    QTest::newRow("time-out") << 200 << QJsonValue(QJsonObject{{"data", QJsonObject{{"log", QJsonArray{}}}}})
                              << 4000 << true;
    QTest::newRow("not JSON") << 200 << QJsonValue("<html>busy</html>") << 0 << false;
    QTest::newRow("server error") << 500 << QJsonValue("oops") << 0 << false;
}

void tst_RemoteLogDevsim::httpFailures()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, body);
    QFETCH(int, delayMs);
    QFETCH(bool, noAnswer);
    DeviceIteminfo *rec = m_sessions.value("rec");
    // Set before the search starts, so that it governs this request: 1 s against a delay of 4 s in
    // the first row.
    KTRemoteLogObj::setHttpTimeoutSeconds(1);
    QVERIFY(m_devsim.scriptHttp("rec", RemoteLogDevsimTest::kLogPath, status, body, delayMs));
    QSignalSpy failed(m_logs, &KTRemoteLogObj::searchFailed);
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, rec, 0));
    // A request that failed is a failed search, not a device without log
    // rows: no (empty) result reaches the page.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestTimeScale::ms(30000));
    QCOMPARE(failed.first().first().toBool(), noAnswer);
    // Waits until no request is open and then delivers queued events, so that a result or a second
    // failure on its way would be counted by the last two checks.
    QTRY_COMPARE_WITH_TIMEOUT(rec->m_httpObj->pendingCount(), 0, TestTimeScale::ms(30000));
    QCoreApplication::processEvents();
    QCOMPARE(m_page->results.size(), 0);
    QCOMPARE(failed.count(), 1);
}

// Two searches run on one log object towards the same device. A reply must be matched to its
// search, since device and path are the same for both.
void tst_RemoteLogDevsim::httpLateReplyOfEarlierSearchDropped()
{
    DeviceIteminfo *rec = m_sessions.value("rec");
    // The row is dated outside the day searched and is still expected on the page: on this road
    // the device applies the range and the client takes the rows as they come.
    const auto answer = [](const QString &text) {
        return QJsonObject{{"result", "success"},
                           {"data", QJsonObject{{"log", QJsonArray{QJsonObject{{"start_date", "01/01/2020"},
                                                                             {"start_time", "00:00:00"},
                                                                             {"main_type", "System"},
                                                                             {"sub_type", text},
                                                                             {"channel", ""}}}}}}};
    };
    // The first search's answer comes after 1 s, the second's after 3 s:
    // the earlier search's answer arrives while the later one waits.
    QVERIFY(m_devsim.scriptHttp("rec", RemoteLogDevsimTest::kLogPath, 200, answer("Earlier"), 1000));
    // Empties the record, so that the wait below is ended by a request sent after this point.
    m_devsim.httpRequests("rec", true);
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, rec, 0));
    // The device has the first request before the script changes.
    QTRY_VERIFY_WITH_TIMEOUT(m_devsim.httpRequests("rec", false).size() > 0, TestTimeScale::ms(30000));
    QVERIFY(m_devsim.scriptHttp("rec", RemoteLogDevsimTest::kLogPath, 200, answer("Later"), 3000));
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, rec, 0));
    // By the delays, "Earlier" lands near 1 s and must be dropped, and "Later" near 3 s ends this
    // wait. Taking the first reply would show in the contents.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->results.isEmpty(), TestTimeScale::ms(30000));
    QTRY_COMPARE_WITH_TIMEOUT(rec->m_httpObj->pendingCount(), 0, TestTimeScale::ms(30000));
    QCoreApplication::processEvents();
    QCOMPARE(m_page->results.size(), 1);
    QCOMPARE(m_page->results.first().contents, QStringList{"Later"});
}

// The page must get one result when the reply has ended, not one for each part, and the
// newest-first order has to hold across the joint of the parts.
void tst_RemoteLogDevsim::sdkTwoChunksMakeOneResult()
{
    DeviceIteminfo *sdk = m_sessions.value("sdk");
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, sdk, 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->results.size(), 1, TestTimeScale::ms(30000));
    const RemoteLogDevsimTest::ResultCatcher::Result result = m_page->results.first();
    QCOMPARE(result.times.size(), 5);
    // The reverse of channels 0 to 4 as sent. Turning round each part by itself would give CH3,
    // CH2, CH1, CH5, CH4.
    QCOMPARE(result.channels, (QStringList{"CH5", "CH4", "CH3", "CH2", "CH1"}));
    QCOMPARE(result.times.first(), QDateTime(RemoteLogDevsimTest::today(), QTime(8, 0, 5)).toString("yyyy-MM-dd hh:mm:ss"));
    QCOMPARE(result.contents.first(), alarmTypeName(5));
    // Nothing for a main type the device has no rows of, in one part.
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 4, sdk, 5));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->results.size(), 2, TestTimeScale::ms(30000));
    // A search that finds nothing still reports a result, so the page can tell it from one that is
    // running.
    QVERIFY(m_page->results.last().times.isEmpty());
}

// Rows gathered from a reply that is not finished must neither be shown nor leak into the next
// search.
void tst_RemoteLogDevsim::sdkReplyWithoutEnd()
{
    DeviceIteminfo *sdk = m_sessions.value("sdk");
    // At two rows a part the five rows come as 2, 2 and 1, with no part marked as the last.
    QVERIFY(m_devsim.control({{"cmd", "log_chunks"}, {"device", "sdk"}, {"rows", 2}, {"no_end", true}})
                .value("ok")
                .toBool());
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, sdk, 0));
    // Let the parts of the reply land: they make no result.
    QTest::qWait(TestTimeScale::ms(300));
    QVERIFY(m_page->results.isEmpty());
    // The next search (of the channel-1 row only, the device ending its
    // reply again) gives its own rows alone.
    QVERIFY(m_devsim.control({{"cmd", "log_chunks"}, {"device", "sdk"}, {"rows", 2}, {"no_end", false}})
                .value("ok")
                .toBool());
    // Start and end are the same second. As the range is inclusive, it holds the row of 08:00:01
    // on channel 0 and no other.
    const QDateTime first(RemoteLogDevsimTest::today(), QTime(8, 0, 1));
    QVERIFY(m_logs->search(first, first, 255, sdk, 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->results.size(), 1, TestTimeScale::ms(30000));
    QCOMPARE(m_page->results.first().channels, QStringList{"CH1"});
    // Leaves time for a second result made from the rows of the first search; the count must stay
    // at 1.
    QTest::qWait(TestTimeScale::ms(300));
    QCOMPARE(m_page->results.size(), 1);
}

// The log page carries numbers rather than words, so types and contents are put together on the
// client from the language table.
void tst_RemoteLogDevsim::paramRoad()
{
    DeviceIteminfo *plain = m_sessions.value("plain");
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, plain, 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->results.size(), 1, TestTimeScale::ms(30000));
    const RemoteLogDevsimTest::ResultCatcher::Result result = m_page->results.first();
    // Main type 9 is left out; the others come newest first.
    QCOMPARE(result.types, (QStringList{LanguageTable::text(477), LanguageTable::text(472)}));
    // Operation 113 of main type 2 has the word 1255, while operation 128 of main type 4 has none
    // and leaves the content empty.
    QCOMPARE(result.contents, (QStringList{QString(), LanguageTable::text(1255)}));
    QCOMPARE(result.channels, (QStringList{QString(), "CH3"}));
    QCOMPARE(result.times.last(), QDateTime(RemoteLogDevsimTest::today(), QTime(8, 0, 7)).toString("yyyy-MM-dd hh:mm:ss"));

    // A refused page gives an empty result.
    QVERIFY(m_devsim.failNextParam("plain", 160608, 0));
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, plain, 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->results.size(), 2, TestTimeScale::ms(30000));
    // Here a refusal reaches the page as a result without rows, unlike the HTTP road, where a
    // failed request gives searchFailed and no result.
    QVERIFY(m_page->results.last().times.isEmpty());
}

// The second search moves the log object to another device while the page request of the first may
// still be open. The rows of "plain" must not appear under "rec".
void tst_RemoteLogDevsim::paramReplyAfterDeviceChangeDropped()
{
    DeviceIteminfo *plain = m_sessions.value("plain");
    DeviceIteminfo *rec = m_sessions.value("rec");
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, plain, 0));
    QVERIFY(m_logs->search(dayStart(), dayEnd(), 255, rec, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->results.isEmpty(), TestTimeScale::ms(30000));
    // The page request has been answered by now or is, once the request
    // thread is done with the device.
    QTRY_COMPARE_WITH_TIMEOUT(ktDevWrap::instance()->isDeviceBusy(plain->m_conn), 0, TestTimeScale::ms(30000));
    // The reply may be queued to this thread although the device is no longer busy; delivering it
    // now lets the count below catch it.
    QCoreApplication::processEvents();
    QCOMPARE(m_page->results.size(), 1);
    QCOMPARE(m_page->results.first().contents, (QStringList{"Login", "Boot", "Motion"}));
}

QTEST_MAIN(tst_RemoteLogDevsim)
#include "tst_remotelogdevsim.moc"
