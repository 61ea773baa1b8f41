// Firmware upgrades and record file conversions against the library fakes:
// the 104-byte upgrade record built from the request (file types, the
// camera channel list and its bounds, values of the wrong kind), the
// progress words of the upgrade table, the conversion's request and
// progress, failed starts that leave nothing running, and that nothing
// reaches the caller once a session is stopped.

#include "wrapperfixtures.h"

#include "sdk/maker/upgrade.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"
#include "support/fakektplay.h"

#include <ktnet/ktnet_records.h>
#include <ktplay/ktplay.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using wrapperfixtures::Received;
using wrapperfixtures::logLines;

namespace {

Received g_progress;

void progressReceived(const char *json, int32_t, void *user)
{
    static_cast<Received *>(user)->append(QByteArray(json));
}

void conversionReceived(const char *json, void *user)
{
    static_cast<Received *>(user)->append(QByteArray(json));
}

uint32_t wordAt(const QByteArray &record, int offset)
{
    uint32_t word = 0;
    std::memcpy(&word, record.constData() + offset, sizeof word);
    return word;
}

int32_t intAt(const QByteArray &record, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, record.constData() + offset, sizeof value);
    return value;
}

// The channel bits a record holds: the word at 28 for channels 0 to 31,
// the words from 40 on for 32 to 543; the word at 36 must stay 0.
QList<int> channelsIn(const QByteArray &record)
{
    QList<int> channels;
    for (int bit = 0; bit < 32; ++bit) {
        if (wordAt(record, 28) & (1u << bit))
            channels << bit;
    }
    for (int word = 1; word < 17; ++word) {
        for (int bit = 0; bit < 32; ++bit) {
            if (wordAt(record, 36 + 4 * word) & (1u << bit))
                channels << word * 32 + bit;
        }
    }
    return channels;
}

QJsonObject objectOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class tst_UpgradeSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void upgradeRecord_data();
    void upgradeRecord();
    void upgradeRefused_data();
    void upgradeRefused();
    void upgradeProgressWords_data();
    void upgradeProgressWords();
    void upgradeNothingAfterStop();
    void upgradeStopWaitsForARunningReport();

    void conversionRequest();
    void conversionRefused_data();
    void conversionRefused();
    void conversionProgress();
    void conversionNothingAfterStop();

private:
    QTemporaryDir m_logFolder;
    void *m_connection = nullptr;
};

void tst_UpgradeSessions::initTestCase()
{
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
}

void tst_UpgradeSessions::init()
{
    fakektnet::reset();
    fakektnet::resetUpgrades();
    fakektplay::reset();
    fakektplay::resetConversions();
    g_progress.clear();
    QFile::resize(wrapperlog::path(), 0);
    m_connection = wrapperCreateConnection();
    QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
}

void tst_UpgradeSessions::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

void tst_UpgradeSessions::upgradeRecord_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<int>("sleepTime");

    QTest::newRow("normal ignores the channels")
        << QByteArray(R"({"file name":"/fw/a.bin","file type":"normal","channel":"1 2","sleep time":30})") << 3
        << QList<int>{} << 30;
    QTest::newRow("98d") << QByteArray(R"({"file name":"/fw/a.bin","file type":"98d"})") << 6 << QList<int>{} << 0;
    QTest::newRow("vwt3") << QByteArray(R"({"file name":"/fw/a.bin","file type":"vwt3"})") << 7 << QList<int>{}
                          << 0;
    QTest::newRow("channel 40 is bit 8 of the word at 40")
        << QByteArray(R"({"file name":"/fw/a.bin","file type":"brand003 ipc","channel":"40"})") << 4
        << QList<int>{40} << 0;
    QTest::newRow("the first and last channel of each word")
        << QByteArray(R"({"file name":"/fw/a.bin","file type":"quillon ipc","channel":"0 31 32 63 64 543"})") << 5
        << QList<int>{0, 31, 32, 63, 64, 543} << 0;
    // Beyond the record, negative, not decimal or empty between two blanks:
    // ignored, never written anywhere.
    QTest::newRow("words that name no channel")
        << QByteArray(R"({"file name":"/fw/a.bin","file type":"brand003 ipc","channel":"544 -1 4294967336 7x +3 3.0  5"})")
        << 4 << QList<int>{5} << 0;
    QTest::newRow("a sleep time of the wrong kind reads as none")
        << QByteArray(R"({"file name":"/fw/a.bin","file type":"normal","sleep time":"30"})") << 3 << QList<int>{}
        << 0;
}

void tst_UpgradeSessions::upgradeRecord()
{
    QFETCH(QByteArray, json);
    QFETCH(int, fileType);
    QFETCH(QList<int>, channels);
    QFETCH(int, sleepTime);

    void *session = wrapperStartUpgrade(m_connection, json.constData(), progressReceived, &g_progress);
    QVERIFY(session);
    const QVector<fakektnet::UpgradeStart> starts = fakektnet::upgradeStarts();
    QCOMPARE(starts.size(), 1);
    const QByteArray record = starts.first().record;
    QCOMPARE(record.size(), 104);
    QCOMPARE(starts.first().fileName, QByteArray("/fw/a.bin"));
    QCOMPARE(intAt(record, 24), fileType);
    QCOMPARE(channelsIn(record), channels);
    QCOMPARE(wordAt(record, 36), 0u);
    QCOMPARE(intAt(record, 32), sleepTime);
    // The callback and its user: the instance.
    QVERIFY(wordAt(record, 8) != 0 || wordAt(record, 12) != 0);
    QCOMPARE(record.mid(16, 8), wrapperfixtures::pointerBytes(session));
    QVERIFY(logLines().contains("call <upgrade start> result:success"));
    QCOMPARE(wrapperReleaseInstance(m_connection, session), 0);
    QVERIFY(fakektnet::upgradeStopped(starts.first().handle));
}

void tst_UpgradeSessions::upgradeRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("reachesLibrary");
    QTest::addColumn<QByteArray>("logged");

    QTest::newRow("not JSON") << QByteArray("{\"file name\":") << -3 << false
                              << QByteArray("call <upgrade start> error:kt_parse_json_error");
    QTest::newRow("unlisted file type") << QByteArray(R"({"file name":"/fw/a.bin","file type":"ipc"})") << -1
                                        << false << QByteArray();
    QTest::newRow("file type of the wrong kind") << QByteArray(R"({"file name":"/fw/a.bin","file type":3})") << -1
                                                 << false << QByteArray();
    QTest::newRow("camera type with all")
        << QByteArray(R"({"file name":"/fw/a.bin","file type":"brand003 ipc","channel":"all"})") << -14 << false
        << QByteArray();
    QTest::newRow("camera type without channels")
        << QByteArray(R"({"file name":"/fw/a.bin","file type":"quillon ipc"})") << -14 << false << QByteArray();
    QTest::newRow("camera channels of the wrong kind")
        << QByteArray(R"({"file name":"/fw/a.bin","file type":"quillon ipc","channel":40})") << -14 << false
        << QByteArray();
    QTest::newRow("the library refuses") << QByteArray(R"({"file name":"/fw/a.bin","file type":"normal"})") << -1
                                         << true << QByteArray("call <upgrade start> result:fail");
}

void tst_UpgradeSessions::upgradeRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(int, result);
    QFETCH(bool, reachesLibrary);
    QFETCH(QByteArray, logged);

    fakektnet::setUpgradeStartResult(0);
    QVERIFY(!wrapperStartUpgrade(m_connection, json.constData(), progressReceived, &g_progress));
    QCOMPARE(fakektnet::upgradeStarts().size(), reachesLibrary ? 1 : 0);
    // What the start itself answers.
    fakektnet::setUpgradeStartResult(0);
    upgrade session(static_cast<wrapper_connection *>(m_connection));
    QCOMPARE(session.start(json.constData(), progressReceived, &g_progress), result);
    QVERIFY(!session.isRunning());
    if (!logged.isEmpty())
        QVERIFY2(logLines().contains(logged), logLines().constData());
    QVERIFY(!wrapperStartUpgrade(nullptr, R"({"file name":"/fw/a.bin","file type":"normal"})", progressReceived,
                                 &g_progress));
}

void tst_UpgradeSessions::upgradeProgressWords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("close") << 390 << 0LL << QByteArray(R"({"status":"upgrade close"})");
    QTest::newRow("ok") << 391 << 0LL << QByteArray(R"({"status":"upgrade ok"})");
    QTest::newRow("read error") << 392 << 0LL << QByteArray(R"({"status":"read file error"})");
    QTest::newRow("percent") << 394 << 37LL << QByteArray(R"({"percent":37,"status":"percent"})");
    QTest::newRow("percent of lower bits -1")
        << 394 << qlonglong(0x00000005FFFFFFFFLL) << QByteArray(R"({"status":"percent"})");
    QTest::newRow("version error") << 395 << 0LL << QByteArray(R"({"status":"version error"})");
    QTest::newRow("upgrading") << 396 << 0LL << QByteArray(R"({"status":"upgrading"})");
    QTest::newRow("flash") << 764 << 0LL << QByteArray(R"({"status":"write flash progress"})");
    QTest::newRow("unknown") << 400 << 0LL << QByteArray(R"({"status":"unknown error"})");
}

void tst_UpgradeSessions::upgradeProgressWords()
{
    QFETCH(int, code);
    QFETCH(qlonglong, value);
    QFETCH(QByteArray, expected);

    void *session = wrapperStartUpgrade(m_connection, R"({"file name":"/fw/a.bin","file type":"normal"})",
                                        progressReceived, &g_progress);
    QVERIFY(session);
    fakektnet::deliverUpgradeProgress(code, value);
    QCOMPARE(g_progress.all().size(), 1);
    QCOMPARE(objectOf(g_progress.all().first()), objectOf(expected));
    wrapperReleaseInstance(m_connection, session);
}

void tst_UpgradeSessions::upgradeStopWaitsForARunningReport()
{
    void *session = wrapperStartUpgrade(m_connection, R"({"file name":"/fw/a.bin","file type":"normal"})",
                                        [](const char *json, int32_t, void *user) {
                                            wrapperfixtures::passStatusGate();
                                            static_cast<Received *>(user)->append(QByteArray(json));
                                        },
                                        &g_progress);
    QVERIFY(session);
    QVERIFY(wrapperfixtures::endWaitsForRunningReport([] { fakektnet::postUpgradeProgress(394, 10); },
                                                      [&] { wrapperReleaseInstance(m_connection, session); }));
    fakektnet::waitUpgradeDeliveries();
    QCOMPARE(g_progress.all().size(), 1);
}

void tst_UpgradeSessions::upgradeNothingAfterStop()
{
    void *session = wrapperStartUpgrade(m_connection,
                                        R"({"file name":"/fw/a.bin","file type":"brand003 ipc","channel":"2"})",
                                        progressReceived, &g_progress);
    QVERIFY(session);
    fakektnet::deliverUpgradeCamera(2, 0, 37);
    fakektnet::deliverUpgradeCamera(2, 1, 100);
    QCOMPARE(g_progress.all().size(), 2);
    QCOMPARE(objectOf(g_progress.all().at(0)),
             objectOf(R"({"channel":2,"percent":37,"status":"ipc upgrade percent"})"));
    QCOMPARE(objectOf(g_progress.all().at(1)), objectOf(R"({"channel":2,"status":"ipc upgrade success"})"));
    const KTNetHandle handle = fakektnet::upgradeStarts().first().handle;
    wrapperReleaseInstance(m_connection, session);
    QVERIFY(fakektnet::upgradeStopped(handle));
    QVERIFY(logLines().contains("call <upgrade stop> result:success"));
    // The library drops what comes after its stop; the wrapper would too.
    fakektnet::deliverUpgradeProgress(391, 0, handle);
    QCOMPARE(g_progress.all().size(), 2);

    // A logout ends an upgrade still running.
    session = wrapperStartUpgrade(m_connection, R"({"file name":"/fw/a.bin","file type":"normal"})",
                                  progressReceived, &g_progress);
    QVERIFY(session);
    const KTNetHandle second = fakektnet::upgradeStarts().last().handle;
    QCOMPARE(wrapperLogout(m_connection), 0);
    QVERIFY(fakektnet::upgradeStopped(second));
}

void tst_UpgradeSessions::conversionRequest()
{
    void *session = wrapperConvertFileType(R"({"source file":"/rec/a.kt","target file":"/out/a.mp4"})",
                                           conversionReceived, &g_progress);
    QVERIFY(session);
    const QVector<fakektplay::ConversionStart> starts = fakektplay::conversionStarts();
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().source, QByteArray("/rec/a.kt"));
    QCOMPARE(starts.first().target, QByteArray("/out/a.mp4"));
    const QVector<fakektplay::Call> creates = fakektplay::callsOf("KTPlayCreatePlayInstance");
    QCOMPARE(creates.size(), 1);
    QCOMPARE(creates.first().value1, qint64(KTPLAY_KIND_LOCAL));
    QCOMPARE(starts.first().play, fakektplay::lastInstance());
    QVERIFY(logLines().contains("[:] call <convert_file_type start> result:success"));

    QCOMPARE(wrapperDeleteInstance(session), 0);
    QCOMPARE(fakektplay::conversionStops(), QVector<KTPlayHandle>{starts.first().play});
    QVERIFY(fakektplay::isDestroyed(starts.first().play));
    QVERIFY(logLines().contains("[:] call <convert_file_type stop> result:success"));
}

void tst_UpgradeSessions::conversionRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("createFails");
    QTest::addColumn<int>("startResult");
    QTest::addColumn<QByteArray>("logged");

    QTest::newRow("not JSON") << QByteArray("[") << false << 0
                              << QByteArray("[:] call <convert_file_type start> error:kt_parse_json_error");
    QTest::newRow("no play instance") << QByteArray(R"({"source file":"/rec/a.kt","target file":"/o.mp4"})")
                                      << true << 0 << QByteArray("[:] call <convert_file_type start> result:fail");
    QTest::newRow("the library refuses") << QByteArray(R"({"source file":"/rec/a.kt","target file":"/o.mkv"})")
                                         << false << -1
                                         << QByteArray("[:] call <convert_file_type start> result:fail");
}

void tst_UpgradeSessions::conversionRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, createFails);
    QFETCH(int, startResult);
    QFETCH(QByteArray, logged);

    fakektplay::setCreateFails(createFails);
    fakektplay::setConvertStartResult(startResult);
    QVERIFY(!wrapperConvertFileType(json.constData(), conversionReceived, &g_progress));
    QVERIFY2(logLines().contains(logged), logLines().constData());
    // A play instance made for a refused start does not outlive it.
    for (KTPlayHandle play : fakektplay::instances())
        QVERIFY(fakektplay::isDestroyed(play));
}

void tst_UpgradeSessions::conversionProgress()
{
    // Members of the wrong kind read as empty paths, handed on as such.
    void *session = wrapperConvertFileType(R"({"source file":7,"target file":["/o.mp4"]})", conversionReceived,
                                           &g_progress);
    QVERIFY(session);
    QCOMPARE(fakektplay::conversionStarts().first().source, QByteArray(""));
    QCOMPARE(fakektplay::conversionStarts().first().target, QByteArray(""));
    fakektplay::deliverConvertProgress(0);
    fakektplay::deliverConvertProgress(55);
    fakektplay::deliverConvertProgress(100);
    QCOMPARE(g_progress.all().size(), 3);
    QCOMPARE(objectOf(g_progress.all().at(1)), objectOf(R"({"progress":55})"));
    QCOMPARE(objectOf(g_progress.all().at(2)), objectOf(R"({"progress":100})"));
    QCOMPARE(wrapperDeleteInstance(session), 0);
}

void tst_UpgradeSessions::conversionNothingAfterStop()
{
    void *session = wrapperConvertFileType(R"({"source file":"/rec/a.kt","target file":"/o.avi"})",
                                           [](const char *json, void *user) {
                                               wrapperfixtures::passStatusGate();
                                               static_cast<Received *>(user)->append(QByteArray(json));
                                           },
                                           &g_progress);
    QVERIFY(session);
    const KTPlayHandle play = fakektplay::conversionStarts().first().play;
    QVERIFY(wrapperfixtures::endWaitsForRunningReport([] { fakektplay::postConvertProgress(10); },
                                                      [&] { wrapperDeleteInstance(session); }));
    fakektplay::waitConversionDeliveries();
    QCOMPARE(g_progress.all().size(), 1);
    fakektplay::deliverConvertProgress(20, play);
    QCOMPARE(g_progress.all().size(), 1);
}

QTEST_GUILESS_MAIN(tst_UpgradeSessions)
#include "tst_upgradesessions.moc"
