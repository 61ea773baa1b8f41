// Local playback of record files against the play library fake: the start
// results and their log lines, the 1376-byte file records byte by byte (paths
// cut at 1023 bytes, passwords at 63), the player's set-up, seeks by time
// text (also after 2038) and by key frame, the play operations, the status
// words of the player's messages and nothing after stop.

#include "wrapperfixtures.h"

#include "sdk/maker/base_instance.h"
#include "sdk/maker/local_playback.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"
#include "support/fakektplay.h"

#include <ktplay/ktplay.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using wrapperfixtures::g_received;
using wrapperfixtures::logLines;
using wrapperfixtures::pointerBytes;
using wrapperfixtures::statusReceived;
using wrapperfixtures::zoomReceived;

namespace {

void drawCallback(void *) {}

const QByteArray kOneFile = R"({"file name":"/rec/ch1.alkt"})";

LocalPlaybackRecord localRecord(const char *request)
{
    LocalPlaybackRecord record{};
    record.request = request;
    record.window = reinterpret_cast<void *>(uintptr_t(0x4400031));
    record.statusCallback = statusReceived;
    record.user = &g_received;
    return record;
}

QByteArray u64Bytes(uint64_t value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), 8);
}

// The file record the play library should receive, written from the record
// table: path at 0 (1024), begin at 1024, end at 1032, password at 1056 (64).
QByteArray expectedFileRecord(const QByteArray &path, uint64_t begin, uint64_t end, const QByteArray &password)
{
    QByteArray record(1376, '\0');
    record.replace(0, qMin(path.size(), 1023), path.left(1023));
    record.replace(1024, 8, u64Bytes(begin));
    record.replace(1032, 8, u64Bytes(end));
    record.replace(1056, qMin(password.size(), 63), password.left(63));
    return record;
}

QByteArrayList openedFiles()
{
    const QVector<fakektplay::Call> opens = fakektplay::callsOf("KTPlayNewOpenPlayFileListExV1");
    return opens.isEmpty() ? QByteArrayList() : opens.last().texts;
}

} // namespace

class tst_LocalPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startResults_data();
    void startResults();
    void unparsableAndEmptyRequests_data();
    void unparsableAndEmptyRequests();
    void noPlayInstance();
    void fileRecordCuts_data();
    void fileRecordCuts();
    void fileListRecords();
    void fileNameWinsOverFileList();
    void playerSetUp_data();
    void playerSetUp();
    void zoomAndMoreCallbacks();
    void seekByTimeText_data();
    void seekByTimeText();
    void seekRefusedByTheLibrary();
    void seekKeyFrame();
    void operations_data();
    void operations();
    void statusWords_data();
    void statusWords();
    void nothingAfterStop();
    void stopWaitsForARunningReport();
    void syncPlayInstanceBelongsToItsGroup();

private:
    QTemporaryDir m_logFolder;
};

void tst_LocalPlayback::initTestCase()
{
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
}

void tst_LocalPlayback::init()
{
    fakektplay::reset();
    g_received.clear();
    QFile::resize(wrapperlog::path(), 0);
}

void tst_LocalPlayback::cleanup()
{
}

void tst_LocalPlayback::startResults_data()
{
    QTest::addColumn<int>("libraryResult");
    QTest::addColumn<int>("startResult");
    QTest::addColumn<QByteArray>("logLine");

    QTest::newRow("opened") << 0 << 0 << QByteArray("[:] call <local_playback start> result:success");
    QTest::newRow("not found") << -2 << -8 << QByteArray("[:] call <local_playback start> error:kt_file_not_found");
    QTest::newRow("no access") << -3 << -9 << QByteArray("[:] call <local_playback start> error:kt_file_access_error");
    QTest::newRow("password needed") << -4 << -10
                                     << QByteArray("[:] call <local_playback start> error:kt_need_input_password");
    QTest::newRow("foreign mp4") << -5 << -15 << QByteArray("[:] call <local_playback start> error:kt_hk_mp4_file");
    QTest::newRow("other mp4") << -6 << -16 << QByteArray("[:] call <local_playback start> error:kt_unknown_mp4_file");
    QTest::newRow("failure") << -1 << -2 << QByteArray("[:] call <local_playback start> error:kt_unknown_error");
    QTest::newRow("unlisted code") << -7 << -2 << QByteArray("[:] call <local_playback start> error:kt_unknown_error");
    QTest::newRow("positive code") << 3 << -2 << QByteArray("[:] call <local_playback start> error:kt_unknown_error");
}

void tst_LocalPlayback::startResults()
{
    QFETCH(int, libraryResult);
    QFETCH(int, startResult);
    QFETCH(QByteArray, logLine);

    const char *word = nullptr;
    if (libraryResult != 0) {
        QCOMPARE(local_playback::startResultOf(libraryResult, &word), startResult);
        QVERIFY(logLine.endsWith(word));
    }

    fakektplay::setResult("KTPlayNewOpenPlayFileListExV1", libraryResult);
    auto *instance = new local_playback;
    const LocalPlaybackRecord record = localRecord(kOneFile.constData());
    QCOMPARE(instance->start(record), startResult);
    QVERIFY(logLines().contains(logLine + "\n"));
    KTPlayHandle play = fakektplay::lastInstance();
    QCOMPARE(fakektplay::callsOf("KTPlayCreatePlayInstance").value(0).value1, int64_t(KTPLAY_KIND_LOCAL));
    QCOMPARE(instance->isRunning(), startResult == 0);
    QCOMPARE(fakektplay::callsOf("KTPlayStartPlay").size(), startResult == 0 ? 1 : 0);
    delete instance;
    QVERIFY(fakektplay::isDestroyed(play));

    // Through the entry: a failed start gives null and deletes the instance.
    fakektplay::reset();
    fakektplay::setResult("KTPlayNewOpenPlayFileListExV1", libraryResult);
    void *session = wrapperOpenLocalPlayback(&record);
    QCOMPARE(session != nullptr, startResult == 0);
    QVERIFY(fakektplay::isDestroyed(fakektplay::lastInstance()) == (startResult != 0));
    if (session)
        QCOMPARE(wrapperCloseSyncMember(session, session), 0);
    QVERIFY(fakektplay::isDestroyed(fakektplay::lastInstance()));
}

void tst_LocalPlayback::unparsableAndEmptyRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("startResult");
    QTest::addColumn<QByteArray>("logLine");
    QTest::addColumn<bool>("playMade");

    QTest::newRow("unparsable") << QByteArray("{\"file name\":") << -3
                                << QByteArray("[:] call <local_playback start> error:kt_parse_json_error") << false;
    QTest::newRow("no files") << QByteArray("{}") << -1
                              << QByteArray("[:] call <local_playback start> result:\"file list\" is empty") << true;
    QTest::newRow("empty list") << QByteArray(R"({"file name":"","file list":[]})") << -1
                                << QByteArray("[:] call <local_playback start> result:\"file list\" is empty") << true;
    QTest::newRow("list not an array") << QByteArray(R"({"file list":"/rec/a.alkt"})") << -1
                                       << QByteArray("[:] call <local_playback start> result:\"file list\" is empty")
                                       << true;
}

void tst_LocalPlayback::unparsableAndEmptyRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(int, startResult);
    QFETCH(QByteArray, logLine);
    QFETCH(bool, playMade);

    local_playback instance;
    QCOMPARE(instance.start(localRecord(request.constData())), startResult);
    QVERIFY(logLines().contains(logLine + "\n"));
    QCOMPARE(fakektplay::instances().size(), playMade ? 1 : 0);
    QVERIFY(fakektplay::callsOf("KTPlayNewOpenPlayFileListExV1").isEmpty());
    QVERIFY(!instance.isRunning());
    QVERIFY(wrapperOpenLocalPlayback(nullptr) == nullptr);
    const LocalPlaybackRecord record = localRecord(request.constData());
    QVERIFY(wrapperOpenLocalPlayback(&record) == nullptr);
}

void tst_LocalPlayback::noPlayInstance()
{
    fakektplay::setCreateFails(true);
    local_playback instance;
    QCOMPARE(instance.start(localRecord(kOneFile.constData())), -1);
    QVERIFY(logLines().contains("[:] call <local_playback start> result:fail\n"));
    QVERIFY(instance.playHandle() == nullptr);
    QCOMPARE(instance.seekTime("2024-03-01 08:15:30"), -1);
    QCOMPARE(instance.seekKeyFrame(0), -1);
    QCOMPARE(instance.setOperation(R"({"operation type":"pause"})"), -1);
}

void tst_LocalPlayback::fileRecordCuts_data()
{
    QTest::addColumn<int>("pathLength");
    QTest::addColumn<int>("passwordLength");

    QTest::newRow("short") << 12 << 6;
    QTest::newRow("widest path and password") << 1023 << 63;
    QTest::newRow("one byte over") << 1024 << 64;
    QTest::newRow("far over") << 3000 << 500;
    QTest::newRow("empty password") << 40 << 0;
}

void tst_LocalPlayback::fileRecordCuts()
{
    QFETCH(int, pathLength);
    QFETCH(int, passwordLength);

    // Every byte differs from its neighbours, so a cut one byte off shows.
    QByteArray path("/");
    while (path.size() < pathLength)
        path.append(char('a' + path.size() % 26));
    QByteArray password;
    while (password.size() < passwordLength)
        password.append(char('A' + password.size() % 26));

    QJsonObject request{{"file name", QString::fromLatin1(path)}, {"password", QString::fromLatin1(password)}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    local_playback instance;
    QCOMPARE(instance.start(localRecord(text.constData())), 0);

    const QVector<fakektplay::Call> opens = fakektplay::callsOf("KTPlayNewOpenPlayFileListExV1");
    QCOMPARE(opens.size(), 1);
    QCOMPARE(opens[0].record.size(), 272);
    QCOMPARE(opens[0].record.mid(8, 4), QByteArray("\x01\x00\x00\x00", 4));
    QCOMPARE(opens[0].record.mid(12), QByteArray(260, '\0'));
    QCOMPARE(opens[0].texts.size(), 1);
    const QByteArray file = opens[0].texts[0];
    QCOMPARE(file.size(), 1376);
    QCOMPARE(file, expectedFileRecord(path, 0, 0, password));
    QCOMPARE(file.at(qMin(pathLength, 1023)), '\0');
    QCOMPARE(file.at(1056 + qMin(passwordLength, 63)), '\0');
}

void tst_LocalPlayback::fileListRecords()
{
    const QByteArray request = R"({"password":"pw1",
        "file list":[{"path":"/rec/a.alkt","begin time":1709280930000000,"end time":1709281000000000},
                     {"path":"/rec/b.alkt"},
                     {"path":"/rec/c.alkt","begin time":18446744073709551615,"end time":0}]})";
    local_playback instance;
    QCOMPARE(instance.start(localRecord(request.constData())), 0);

    const QByteArrayList files = openedFiles();
    QCOMPARE(files.size(), 3);
    QCOMPARE(files[0], expectedFileRecord("/rec/a.alkt", 1709280930000000ull, 1709281000000000ull, "pw1"));
    QCOMPARE(files[1], expectedFileRecord("/rec/b.alkt", 0, 0, "pw1"));
    QCOMPARE(files[2], expectedFileRecord("/rec/c.alkt", 18446744073709551615ull, 0, "pw1"));
    QCOMPARE(fakektplay::callsOf("KTPlayNewOpenPlayFileListExV1").value(0).record.mid(8, 4),
             QByteArray("\x03\x00\x00\x00", 4));
}

void tst_LocalPlayback::fileNameWinsOverFileList()
{
    const QByteArray request = R"({"file name":"/rec/named.alkt","password":"x",
        "file list":[{"path":"/rec/a.alkt","begin time":5,"end time":9}]})";
    local_playback instance;
    QCOMPARE(instance.start(localRecord(request.constData())), 0);
    const QByteArrayList files = openedFiles();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files[0], expectedFileRecord("/rec/named.alkt", 0, 0, "x"));
}

void tst_LocalPlayback::playerSetUp_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("disableHardwareDecode");
    QTest::addColumn<bool>("started");

    QTest::newRow("plain") << kOneFile << false << true;
    QTest::newRow("no hardware decode") << QByteArray(R"({"file name":"/a","disable hardware decode":true})") << true
                                        << true;
    QTest::newRow("sync play") << QByteArray(R"({"file name":"/a","sync play":true,"cached decoded frame":3})")
                               << false << false;
}

void tst_LocalPlayback::playerSetUp()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, disableHardwareDecode);
    QFETCH(bool, started);

    LocalPlaybackRecord record = localRecord(request.constData());
    record.drawCallback = drawCallback;
    void *session = wrapperOpenLocalPlayback(&record);
    QVERIFY(session);
    auto *instance = static_cast<local_playback *>(session);
    KTPlayHandle play = fakektplay::lastInstance();
    QCOMPARE(instance->playHandle(), static_cast<void *>(play));
    QCOMPARE(instance->syncPlay(), !started);
    QVERIFY(instance->isRunning());

    const QVector<fakektplay::Call> windows = fakektplay::callsOf("KTPlaySetPlayWndEx");
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows[0].value1, int64_t(0x4400031));
    QCOMPARE(windows[0].record.size(), 260);
    QByteArray options(260, '\0');
    options[4] = disableHardwareDecode ? 1 : 0;
    QCOMPARE(windows[0].record, options);

    // The message callback is registered once the files opened, with the
    // instance as user; the draw callback with the caller's user.
    QByteArrayList names = fakektplay::functionNames();
    QVERIFY(names.indexOf("KTPlayNewOpenPlayFileListExV1") < names.indexOf("KTPlaySetCallbackMessageEx"));
    QCOMPARE(fakektplay::callsOf("KTPlaySetCallbackMessageEx").value(0).value1,
             int64_t(reinterpret_cast<intptr_t>(session)));
    QCOMPARE(fakektplay::callsOf("KTPlayRegisterSdkwrapperDrawCallback").value(0).value1,
             int64_t(reinterpret_cast<intptr_t>(&g_received)));
    QCOMPARE(fakektplay::callsOf("KTPlayStartPlay").size(), started ? 1 : 0);
    QVERIFY(fakektplay::callsOf("KTPlaySetZoomCallback").isEmpty());
    QVERIFY(fakektplay::callsOf("KTPlayRegisterManyCallbacks").isEmpty());

    // A "sync play" instance belongs to its group: the caller cannot close it.
    QCOMPARE(wrapperCloseSyncMember(session, session), started ? 0 : -5);
    if (!started)
        QCOMPARE(wrapperDeleteInstance(session), 0);
    QVERIFY(fakektplay::isDestroyed(play));
    QVERIFY(logLines().contains("[:] call <local_playback stop> result:success\n"));
}

void tst_LocalPlayback::zoomAndMoreCallbacks()
{
    LocalPlaybackRecord record = localRecord(kOneFile.constData());
    record.zoomTarget = reinterpret_cast<void *>(zoomReceived);
    record.moreCallbacks[1] = reinterpret_cast<void *>(drawCallback);
    auto *instance = static_cast<local_playback *>(wrapperOpenLocalPlayback(&record));
    QVERIFY(instance);
    KTPlayHandle play = fakektplay::lastInstance();

    const QVector<fakektplay::Call> zooms = fakektplay::callsOf("KTPlaySetZoomCallback");
    QCOMPARE(zooms.size(), 1);
    QCOMPARE(zooms[0].record.size(), 80);
    QCOMPARE(zooms[0].record.mid(8, 8), pointerBytes(instance));
    QCOMPARE(zooms[0].record.mid(16), QByteArray(64, '\0'));

    const QVector<fakektplay::Call> many = fakektplay::callsOf("KTPlayRegisterManyCallbacks");
    QCOMPARE(many.size(), 1);
    QCOMPARE(many[0].record.mid(0, 8), pointerBytes(&g_received));
    QCOMPARE(many[0].record.mid(8, 8), QByteArray(8, '\0'));
    QCOMPARE(many[0].record.mid(16, 8), pointerBytes(reinterpret_cast<void *>(drawCallback)));
    QCOMPARE(many[0].record.mid(24, 8), QByteArray(8, '\0'));

    KTPlayZoomInfo zoom{640, 480, 10, 20, 320, 240};
    fakektplay::deliverZoom(play, zoom);
    QCOMPARE(g_received.zooms.size(), 1);
    const QJsonObject report = QJsonDocument::fromJson(g_received.zooms[0]).object();
    QCOMPARE(report.value("picture width").toInt(), 640);
    QCOMPARE(report.value("zoom height").toInt(), 240);
    QCOMPARE(wrapperDeleteInstance(instance), 0);
}

void tst_LocalPlayback::seekByTimeText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("microseconds");

    QTest::newRow("epoch") << QByteArray("1970-01-01 00:00:00") << qint64(0);
    QTest::newRow("2024") << QByteArray("2024-03-01 08:15:30") << qint64(1709280930000000);
    QTest::newRow("leap day") << QByteArray("2024-02-29 00:00:00") << qint64(1709164800000000);
    QTest::newRow("last 32-bit second") << QByteArray("2038-01-19 03:14:07") << qint64(2147483647000000);
    QTest::newRow("first second after 32 bits") << QByteArray("2038-01-19 03:14:08") << qint64(2147483648000000);
    QTest::newRow("2040") << QByteArray("2040-01-01 00:00:00") << qint64(2208988800000000);
    QTest::newRow("2100, not a leap year") << QByteArray("2100-03-01 00:00:00") << qint64(4107542400000000);
    QTest::newRow("2106, past unsigned 32 bits") << QByteArray("2106-02-07 06:28:16") << qint64(4294967296000000);
}

void tst_LocalPlayback::seekByTimeText()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, microseconds);

    const LocalPlaybackRecord record = localRecord(kOneFile.constData());
    auto *instance = static_cast<local_playback *>(wrapperOpenLocalPlayback(&record));
    QVERIFY(instance);
    QCOMPARE(instance->seekTime(text.constData()), 0);
    const QVector<fakektplay::Call> seeks = fakektplay::callsOf("KTPlaySetCurPlayedTimeEX");
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks[0].play, fakektplay::lastInstance());
    QCOMPARE(seeks[0].value1, microseconds);
    QCOMPARE(wrapperDeleteInstance(instance), 0);
}

void tst_LocalPlayback::seekRefusedByTheLibrary()
{
    const LocalPlaybackRecord record = localRecord(kOneFile.constData());
    auto *instance = static_cast<local_playback *>(wrapperOpenLocalPlayback(&record));
    QVERIFY(instance);
    // Texts that are no date and time seek nowhere.
    QCOMPARE(instance->seekTime("2024-03-01"), -1);
    QCOMPARE(instance->seekTime("2024-13-01 00:00:00"), -1);
    QCOMPARE(instance->seekTime(nullptr), -1);
    QVERIFY(fakektplay::callsOf("KTPlaySetCurPlayedTimeEX").isEmpty());

    fakektplay::setResult("KTPlaySetCurPlayedTimeEX", -1);
    QCOMPARE(instance->seekTime("2024-03-01 08:15:30"), -1);
    fakektplay::setResult("KTPlaySetCurPlayedTimeEX", 2);
    QCOMPARE(instance->seekTime("2024-03-01 08:15:30"), -1);

    QCOMPARE(instance->stop(), 0);
    const int calls = fakektplay::callsOf("KTPlaySetCurPlayedTimeEX").size();
    QCOMPARE(instance->seekTime("2024-03-01 08:15:30"), -1);
    QCOMPARE(fakektplay::callsOf("KTPlaySetCurPlayedTimeEX").size(), calls);
    QCOMPARE(wrapperDeleteInstance(instance), 0);
}

void tst_LocalPlayback::seekKeyFrame()
{
    const LocalPlaybackRecord record = localRecord(kOneFile.constData());
    auto *instance = static_cast<local_playback *>(wrapperOpenLocalPlayback(&record));
    QVERIFY(instance);
    QCOMPARE(instance->seekKeyFrame(7), 0);
    QCOMPARE(instance->seekKeyFrame(0), 0);
    fakektplay::setResult("KTPlaySeekByKeyFrameIndex", -1);
    QCOMPARE(instance->seekKeyFrame(100000), -1);
    const QVector<fakektplay::Call> seeks = fakektplay::callsOf("KTPlaySeekByKeyFrameIndex");
    QCOMPARE(seeks.size(), 3);
    QCOMPARE(seeks[0].value1, int64_t(7));
    QCOMPARE(seeks[1].value1, int64_t(0));
    QCOMPARE(seeks[2].value1, int64_t(100000));
    QCOMPARE(seeks[0].play, fakektplay::lastInstance());

    QCOMPARE(instance->stop(), 0);
    QCOMPARE(instance->seekKeyFrame(1), -1);
    QCOMPARE(fakektplay::callsOf("KTPlaySeekByKeyFrameIndex").size(), 3);
    QCOMPARE(wrapperDeleteInstance(instance), 0);
}

void tst_LocalPlayback::operations_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("mode");     // 0: no mode call

    QTest::newRow("normal") << QByteArray(R"({"operation type":"normal"})") << 0 << 1;
    QTest::newRow("pause") << QByteArray(R"({"operation type":"pause"})") << 0 << 3;
    QTest::newRow("single frame") << QByteArray(R"({"operation type":"single frame"})") << 0 << 48;
    QTest::newRow("16 times slower") << QByteArray(R"({"operation type":"16 times slower"})") << 0 << 7;
    QTest::newRow("8 times slower") << QByteArray(R"({"operation type":"8 times slower"})") << 0 << 6;
    QTest::newRow("4 times slower") << QByteArray(R"({"operation type":"4 times slower"})") << 0 << 5;
    QTest::newRow("2 times slower") << QByteArray(R"({"operation type":"2 times slower"})") << 0 << 4;
    QTest::newRow("2 times faster") << QByteArray(R"({"operation type":"2 times faster"})") << 0 << 16;
    QTest::newRow("4 times faster") << QByteArray(R"({"operation type":"4 times faster"})") << 0 << 17;
    QTest::newRow("8 times faster") << QByteArray(R"({"operation type":"8 times faster"})") << 0 << 18;
    QTest::newRow("16 times faster") << QByteArray(R"({"operation type":"16 times faster"})") << 0 << 19;
    QTest::newRow("no reverse for files") << QByteArray(R"({"operation type":"1 times reverse"})") << -1 << 0;
    QTest::newRow("unlisted") << QByteArray(R"({"operation type":"Normal"})") << -1 << 0;
    QTest::newRow("missing") << QByteArray(R"({})") << -1 << 0;
    QTest::newRow("unparsable") << QByteArray("{\"operation type\"") << -3 << 0;
}

void tst_LocalPlayback::operations()
{
    QFETCH(QByteArray, request);
    QFETCH(int, result);
    QFETCH(int, mode);

    const LocalPlaybackRecord record = localRecord(kOneFile.constData());
    auto *instance = static_cast<local_playback *>(wrapperOpenLocalPlayback(&record));
    QVERIFY(instance);
    QCOMPARE(instance->setOperation(request.constData()), result);
    const QVector<fakektplay::Call> modes = fakektplay::callsOf("KTPlaySetPlayMode");
    QCOMPARE(modes.size(), mode ? 1 : 0);
    if (mode) {
        QCOMPARE(modes[0].play, fakektplay::lastInstance());
        QCOMPARE(modes[0].value1, int64_t(mode));
        QCOMPARE(modes[0].value2, int64_t(0));
    }
    QVERIFY(fakektplay::callsOf("KTPlaySetPlayModeEx").isEmpty());
    QCOMPARE(wrapperDeleteInstance(instance), 0);
    // Without a play instance nothing is parsed or applied.
    local_playback unstarted;
    QCOMPARE(unstarted.setOperation(request.constData()), -1);
}

void tst_LocalPlayback::statusWords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("word");

    QTest::newRow("1") << 1 << "net file not enough";
    QTest::newRow("11") << 11 << "file play end";
    QTest::newRow("21") << 21 << "create decoder failed";
    QTest::newRow("31") << 31 << "file create failed";
    QTest::newRow("32") << 32 << "file write failed";
    QTest::newRow("34") << 34 << "fisheye frame";
    QTest::newRow("35") << 35 << "normal frame";
    QTest::newRow("33") << 33 << "unknown error";
    QTest::newRow("0") << 0 << "unknown error";
}

void tst_LocalPlayback::statusWords()
{
    QFETCH(int, code);
    QFETCH(QString, word);

    const LocalPlaybackRecord record = localRecord(kOneFile.constData());
    void *session = wrapperOpenLocalPlayback(&record);
    QVERIFY(session);
    fakektplay::deliverMessage(fakektplay::lastInstance(), code);
    QCOMPARE(g_received.words(), QStringList{word});
    QCOMPARE(g_received.texts[0], QByteArray("{\n\t\"status\" : \"") + word.toLatin1() + "\"\n}");
    QCOMPARE(wrapperDeleteInstance(session), 0);
}

void tst_LocalPlayback::nothingAfterStop()
{
    const LocalPlaybackRecord record = localRecord(kOneFile.constData());
    auto *instance = static_cast<local_playback *>(wrapperOpenLocalPlayback(&record));
    QVERIFY(instance);
    KTPlayHandle play = fakektplay::lastInstance();
    QCOMPARE(instance->stop(), 0);
    QVERIFY(!instance->isRunning());
    QVERIFY(instance->playHandle() == nullptr);
    QVERIFY(fakektplay::isDestroyed(play));
    const QByteArrayList names = fakektplay::functionNames();
    QVERIFY(names.indexOf("KTPlayStopPlay") < names.indexOf("KTPlayDestroyPlayInstance"));
    fakektplay::deliverMessage(play, 11);
    QVERIFY(g_received.words().isEmpty());
    QVERIFY(instance->popMessage() == nullptr);

    // A second stop finds nothing to do and logs nothing.
    QFile::resize(wrapperlog::path(), 0);
    QCOMPARE(instance->stop(), 0);
    QVERIFY(logLines().isEmpty());
    QCOMPARE(wrapperDeleteInstance(instance), 0);
    QCOMPARE(wrapperDeleteInstance(nullptr), -5);
    QCOMPARE(wrapperCloseSyncMember(nullptr, nullptr), -5);
}

void tst_LocalPlayback::stopWaitsForARunningReport()
{
    const LocalPlaybackRecord record = localRecord(kOneFile.constData());
    void *session = wrapperOpenLocalPlayback(&record);
    QVERIFY(session);
    const KTPlayHandle play = fakektplay::lastInstance();
    QVERIFY(wrapperfixtures::endWaitsForRunningReport([&] { fakektplay::postMessage(play, 11); },
                                                      [&] { wrapperDeleteInstance(session); }));
    fakektplay::waitIdle();
    QCOMPARE(g_received.words(), QStringList{"file play end"});
    QVERIFY(fakektplay::isDestroyed(play));
    fakektplay::deliverMessage(play, 11);
    QCOMPARE(g_received.words().size(), 1);
}

void tst_LocalPlayback::syncPlayInstanceBelongsToItsGroup()
{
    const QByteArray request = R"({"file name":"/rec/a.alkt","sync play":true})";
    const LocalPlaybackRecord record = localRecord(request.constData());
    auto *instance = static_cast<local_playback *>(wrapperOpenLocalPlayback(&record));
    QVERIFY(instance);
    QVERIFY(instance->syncPlay());
    QCOMPARE(wrapperCloseSyncMember(instance, instance), -5);
    QVERIFY(!fakektplay::isDestroyed(fakektplay::lastInstance()));
    // Handed back by its group, it is the caller's again.
    instance->setSyncPlay(false);
    QCOMPARE(wrapperCloseSyncMember(instance, instance), 0);
    QVERIFY(fakektplay::isDestroyed(fakektplay::lastInstance()));
}

QTEST_GUILESS_MAIN(tst_LocalPlayback)
#include "tst_localplayback.moc"
