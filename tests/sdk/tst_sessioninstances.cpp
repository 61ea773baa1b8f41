// Session instances: release, deletion, logout and the report pattern of
// every kind; the live preview against the network and play library fakes
// (its stream request byte by byte, the player's records, status words,
// stream switches and stops racing them).

#include "wrapperfixtures.h"

#include "sdk/maker/base_instance.h"
#include "sdk/maker/preview.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"
#include "support/fakektplay.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

using wrapperfixtures::g_received;
using wrapperfixtures::logLines;
using wrapperfixtures::pointerBytes;
using wrapperfixtures::statusReceived;
using wrapperfixtures::u32Bytes;
using wrapperfixtures::zoomReceived;

namespace {

void drawCallback(void *) {}
void firstPicture(const uint8_t *, int32_t, int64_t, void *) {}
void secondPicture(const uint8_t *, int32_t, int64_t, void *) {}

// A session of any kind that reports through the common pattern.
class ReportingSession : public base_instance
{
public:
    ReportingSession(wrapper_connection *owner, int32_t typeCode, bool syncPlay = false)
        : base_instance(owner, typeCode, instanceKindName(typeCode)), m_syncPlay(syncPlay)
    {
        setRunning();
    }
    ~ReportingSession() override { ++deleted; }
    int32_t stop() override
    {
        ++stops;
        clearRunningFlag();
        return 0;
    }
    bool syncPlay() const override { return m_syncPlay; }
    int32_t clearRunning() override
    {
        ++clears;
        clearRunningFlag();
        return 0;
    }
    // A report of the library's thread.
    bool report(const char *text)
    {
        return reportWhileRunning([&] { statusReceived(text, &g_received); });
    }

    static std::atomic<int> deleted;
    std::atomic<int> stops{0};
    std::atomic<int> clears{0};

private:
    bool m_syncPlay;
};

std::atomic<int> ReportingSession::deleted{0};

// A session that offers no operation of its own.
class PlainSession : public base_instance
{
public:
    PlainSession() : base_instance(nullptr, InstanceUpgrade, "upgrade") {}
    int32_t stop() override { return 0; }
};

PreviewOpenRecord previewRecord(void *connection, const char *request)
{
    PreviewOpenRecord record{};
    record.connection = connection;
    record.request = request;
    record.window = reinterpret_cast<void *>(uintptr_t(0x4400021));
    record.statusCallback = statusReceived;
    record.user = &g_received;
    return record;
}

} // namespace

class tst_SessionInstances : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typeCodesAndKindNames_data();
    void typeCodesAndKindNames();
    void baseBodies();
    void releaseOfAnInstanceNotInTheSet();
    void releaseOfASyncPlayInstanceOnlyClearsRunning();
    void closeSyncMemberAndDelete();
    void failedStartEntersNothing();
    void logoutClearsEveryInstance();
    void noReportAfterStop_data();
    void noReportAfterStop();

    void previewStreamRequest();
    void previewStreamTypes_data();
    void previewStreamTypes();
    void previewPlayerSetUp();
    void previewPictureRecords_data();
    void previewPictureRecords();
    void previewManyCallbacksRecord();
    void previewStatusWords();
    void previewFramesReachThePlayer();
    void previewZoomReports();
    void previewRefusedAndUnparsable();
    void previewStopOfANeverStartedInstance();
    void previewSwitchStream();
    void previewFailedSwitchLeavesNoStream();
    void previewStoppedInstanceRefusesToSwitch();
    void previewNoReportAfterRelease();
    void previewSwitchRacingStop();
    void previewLogoutStopsIt();
    void playEntriesRacingStop();

private:
    QTemporaryDir m_logFolder;
    void *m_connection = nullptr;
};

void tst_SessionInstances::initTestCase()
{
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
}

void tst_SessionInstances::init()
{
    fakektnet::reset();
    fakektplay::reset();
    g_received.clear();
    QFile::resize(wrapperlog::path(), 0);
    m_connection = wrapperCreateConnection();
    QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
}

void tst_SessionInstances::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

void tst_SessionInstances::typeCodesAndKindNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "convert_file_type";
    QTest::newRow("1") << 1 << "download_record";
    QTest::newRow("2") << 2 << "human_face_alarm_report";
    QTest::newRow("3") << 3 << "human_face_remote_param";
    QTest::newRow("4") << 4 << "local_playback";
    QTest::newRow("5 unused") << 5 << "";
    QTest::newRow("6") << 6 << "preview";
    QTest::newRow("7") << 7 << "remote_playback";
    QTest::newRow("8 unused") << 8 << "";
    QTest::newRow("9") << 9 << "search_record";
    QTest::newRow("10") << 10 << "talk";
    QTest::newRow("11") << 11 << "upgrade";
    QTest::newRow("12") << 12 << "sync_playback";
    QTest::newRow("13") << 13 << "p2p_tunnel";
    QTest::newRow("14") << 14 << "kt_wrapper_http_client";
}

void tst_SessionInstances::typeCodesAndKindNames()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(QString::fromLatin1(instanceKindName(code)), name);
}

void tst_SessionInstances::baseBodies()
{
    PlainSession session;
    base_instance *instance = &session;
    QVERIFY(instance->popMessage() == nullptr);
    QCOMPARE(instance->switchStream("{}"), -1);
    QCOMPARE(instance->seekTime("{}"), -1);
    QCOMPARE(instance->setOperation("{}"), -1);
    QCOMPARE(instance->seekKeyFrame(3), -1);
    QCOMPARE(instance->sendJson("{}", 2), -1);
    QCOMPARE(instance->restartPlay(), -1);
    QCOMPARE(instance->stopPlay(), -1);
    QCOMPARE(instance->syncPlay(), false);
    instance->detachFromConnection();
    QCOMPARE(instance->addMember(nullptr), -1);
    QCOMPARE(instance->removeMember(nullptr), -1);
    QCOMPARE(instance->clearRunning(), -1);
    QCOMPARE(instance->nameText(), std::string());
    QCOMPARE(instance->value(), 0);
    QVERIFY(instance->playHandle() == nullptr);
}

void tst_SessionInstances::releaseOfAnInstanceNotInTheSet()
{
    ReportingSession::deleted = 0;
    ReportingSession session(static_cast<wrapper_connection *>(m_connection), InstancePreview);
    QCOMPARE(wrapperReleaseInstance(m_connection, &session), 0);
    QCOMPARE(session.stops.load(), 0);
    QCOMPARE(ReportingSession::deleted.load(), 0);
    QCOMPARE(wrapperReleaseInstance(m_connection, nullptr), 0);
    QCOMPARE(wrapperReleaseInstance(nullptr, &session), 0);
}

void tst_SessionInstances::releaseOfASyncPlayInstanceOnlyClearsRunning()
{
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    auto *session = new ReportingSession(connection, InstanceRemotePlayback, true);
    QVERIFY(enterStartedInstance(session, 0) == session);
    ReportingSession::deleted = 0;
    QCOMPARE(wrapperReleaseInstance(m_connection, session), 0);
    QCOMPARE(session->clears.load(), 1);
    QCOMPARE(session->stops.load(), 0);
    QVERIFY(!session->isRunning());
    QCOMPARE(ReportingSession::deleted.load(), 0);
    QVERIFY(connection->instances.empty());
    // Released twice: not in the set any more, left alone.
    QCOMPARE(wrapperReleaseInstance(m_connection, session), 0);
    QCOMPARE(session->clears.load(), 1);
    delete session;
}

void tst_SessionInstances::closeSyncMemberAndDelete()
{
    QCOMPARE(wrapperCloseSyncMember(nullptr, nullptr), -5);
    QCOMPARE(wrapperDeleteInstance(nullptr), -5);
    ReportingSession::deleted = 0;
    auto *member = new ReportingSession(nullptr, InstanceLocalPlayback, true);
    QCOMPARE(wrapperCloseSyncMember(member, nullptr), -5);
    QCOMPARE(ReportingSession::deleted.load(), 0);
    QCOMPARE(member->stops.load(), 0);
    delete member;
    QCOMPARE(wrapperCloseSyncMember(new ReportingSession(nullptr, InstanceLocalPlayback), nullptr), 0);
    QCOMPARE(ReportingSession::deleted.load(), 2);
    QCOMPARE(wrapperDeleteInstance(new ReportingSession(nullptr, InstanceConvertFileType)), 0);
    QCOMPARE(ReportingSession::deleted.load(), 3);
}

void tst_SessionInstances::failedStartEntersNothing()
{
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    ReportingSession::deleted = 0;
    QVERIFY(enterStartedInstance(new ReportingSession(connection, InstancePreview), -1) == nullptr);
    QCOMPARE(ReportingSession::deleted.load(), 1);
    QVERIFY(connection->instances.empty());

    fakektnet::setPreviewStartResult(0);
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 1})");
    QVERIFY(wrapperOpenPreview(&record) == nullptr);
    QVERIFY(connection->instances.empty());
    QVERIFY(fakektplay::isDestroyed(fakektplay::lastInstance()));
    QVERIFY(logLines().contains("[10.0.0.5 ch:1] call <preview start> result:fail\n"));
}

void tst_SessionInstances::logoutClearsEveryInstance()
{
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    QVERIFY(wrapperOpenPreview(&record) != nullptr);
    ReportingSession::deleted = 0;
    enterStartedInstance(new ReportingSession(connection, InstanceTalk), 0);
    QCOMPARE(int(connection->instances.size()), 2);
    QCOMPARE(wrapperLogout(m_connection), 0);
    QVERIFY(connection->instances.empty());
    QCOMPARE(ReportingSession::deleted.load(), 1);
    const QByteArray log = logLines();
    QVERIFY(log.contains("[10.0.0.5] call <logout_clear_instance> name:preview\n"));
    QVERIFY(log.contains("[10.0.0.5] call <logout_clear_instance> name:talk\n"));
    QVERIFY(log.contains("[10.0.0.5 ch:0] call <preview stop> result:success\n"));
}

void tst_SessionInstances::noReportAfterStop_data()
{
    QTest::addColumn<int>("code");
    for (int code : {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14})
        QTest::addRow("%s", instanceKindName(code)) << code;
}

void tst_SessionInstances::noReportAfterStop()
{
    // A report that runs while stop is called holds the stop until it has
    // finished; once stop has returned no report reaches the caller.
    QFETCH(int, code);
    ReportingSession session(nullptr, code);
    std::thread library;
    std::atomic<bool> stopped{false};
    const bool waited = wrapperfixtures::endWaitsForRunningReport(
        [&] { library = std::thread([&] { session.report("{\"status\": \"one\"}"); }); },
        [&] {
            session.stop();
            stopped = true;
        });
    library.join();
    QVERIFY(waited);
    QVERIFY(stopped);
    const int before = g_received.count;
    QCOMPARE(before, 1);
    QVERIFY(!session.report("{\"status\": \"two\"}"));
    QCOMPARE(g_received.count.load(), before);
}

void tst_SessionInstances::previewStreamRequest()
{
    const PreviewOpenRecord record =
        previewRecord(m_connection, R"({"channel": 2, "stream type": "sub stream", "auto connect": true})");
    void *instance = wrapperOpenPreview(&record);
    QVERIFY(instance);
    const auto starts = fakektnet::callsOf("KTNetStartPreviewV1");
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts[0].handle, KTNetHandle(1));
    const QByteArray bytes = starts[0].record;
    QCOMPARE(bytes.size(), 320);
    const PreviewStreamRecord request = fakektnet::lastPreview();
    QByteArray expected(320, '\0');
    expected.replace(0, 4, u32Bytes(2));
    expected[4] = char(1);
    expected.replace(12, 4, u32Bytes(1));
    expected.replace(16, 8, pointerBytes(reinterpret_cast<const void *>(request.FrameCallback)));
    expected.replace(24, 8, pointerBytes(instance));
    expected.replace(48, 8, pointerBytes(reinterpret_cast<const void *>(request.StatusCallback)));
    expected.replace(56, 8, pointerBytes(reinterpret_cast<const void *>(request.MessageCallback)));
    QCOMPARE(bytes.toHex(), expected.toHex());
    QVERIFY(request.FrameCallback && request.StatusCallback && request.MessageCallback);
    QVERIFY(logLines().contains("[10.0.0.5 ch:2] call <preview start> result:success\n"));
    QCOMPARE(wrapperReleaseInstance(m_connection, instance), 0);
    QVERIFY(logLines().contains("[10.0.0.5 ch:2] call <preview stop> result:success\n"));
}

void tst_SessionInstances::previewStreamTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("main") << "main stream" << 0;
    QTest::newRow("sub") << "sub stream" << 1;
    QTest::newRow("mobile") << "mobile stream" << 2;
    QTest::newRow("zero") << "zero stream" << 4;
    QTest::newRow("other text") << "third stream" << 0;
    QTest::newRow("missing") << QString() << 0;
}

void tst_SessionInstances::previewStreamTypes()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    const QByteArray request = text.isNull() ? QByteArray(R"({"channel": 0})")
                                             : R"({"channel": 0, "stream type": ")" + text.toUtf8() + "\"}";
    const PreviewOpenRecord record = previewRecord(m_connection, request.constData());
    QVERIFY(wrapperOpenPreview(&record));
    QCOMPARE(int(fakektnet::lastPreview().StreamType), code);
    QCOMPARE(fakektnet::lastPreview().AutoConnect, 0u);
}

void tst_SessionInstances::previewPlayerSetUp()
{
    PreviewOpenRecord record =
        previewRecord(m_connection, R"({"channel": 3, "disable hardware decode": true, "cached decoded frame": 5})");
    record.drawCallback = drawCallback;
    QVERIFY(wrapperOpenPreview(&record));
    QCOMPARE(fakektplay::functionNames(),
             (QByteArrayList{"KTPlayCreatePlayInstance", "KTPlaySetCallbackMessageEx", "KTPlaySetPlayWndEx",
                             "KTPlaySetCushionRange", "KTPlayRegisterSdkwrapperDrawCallback", "KTPlayStartPlay"}));
    QCOMPARE(fakektplay::callsOf("KTPlayCreatePlayInstance")[0].value1, 2);
    const auto window = fakektplay::callsOf("KTPlaySetPlayWndEx")[0];
    QCOMPARE(window.value1, qint64(0x4400021));
    QByteArray options(260, '\0');
    options[4] = char(1);
    QCOMPARE(window.record, options);
    const auto cushion = fakektplay::callsOf("KTPlaySetCushionRange")[0];
    QCOMPARE(cushion.value1, 1);
    QCOMPARE(cushion.value2, 200);
    QCOMPARE(fakektplay::callsOf("KTPlayRegisterSdkwrapperDrawCallback")[0].value1,
             qint64(reinterpret_cast<intptr_t>(&g_received)));
}

void tst_SessionInstances::previewPictureRecords_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("window");
    QTest::newRow("first only") << true << false << 0 << true << false;
    QTest::newRow("second with a value") << false << true << 9 << true << true;
    QTest::newRow("both") << true << true << 9 << true << false;
    QTest::newRow("second with zero value alone") << false << true << 0 << false << true;
    QTest::newRow("second with zero value and first") << true << true << 0 << true << false;
    QTest::newRow("none") << false << false << 0 << false << true;
}

void tst_SessionInstances::previewPictureRecords()
{
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(int, value);
    QFETCH(bool, registered);
    QFETCH(bool, window);
    PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    record.frameCallback = first ? firstPicture : nullptr;
    record.pictureCallback = second ? secondPicture : nullptr;
    record.pictureParam = value;
    QVERIFY(wrapperOpenPreview(&record));
    QCOMPARE(fakektplay::callsOf("KTPlaySetPlayWndEx")[0].value1, window ? qint64(0x4400021) : qint64(0));
    const auto calls = fakektplay::callsOf("KTPlayRegisterPictureCallback");
    QCOMPARE(calls.size(), registered ? 1 : 0);
    if (!registered)
        return;
    QByteArray expected(272, '\0');
    if (first) {
        expected.replace(0, 8, pointerBytes(reinterpret_cast<const void *>(firstPicture)));
        expected.replace(8, 8, pointerBytes(&g_received));
    }
    if (second && value != 0) {
        expected.replace(16, 8, pointerBytes(reinterpret_cast<const void *>(secondPicture)));
        expected.replace(24, 4, u32Bytes(uint32_t(value)));
        // The second callback gets the caller's context too, with or without a first.
        expected.replace(8, 8, pointerBytes(&g_received));
    }
    QCOMPARE(calls[0].record.toHex(), expected.toHex());
}

void tst_SessionInstances::previewManyCallbacksRecord()
{
    PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    QVERIFY(wrapperOpenPreview(&record));
    QVERIFY(fakektplay::callsOf("KTPlayRegisterManyCallbacks").isEmpty());

    fakektplay::reset();
    record.moreCallbacks[1] = reinterpret_cast<void *>(uintptr_t(0x1234));
    QVERIFY(wrapperOpenPreview(&record));
    const auto calls = fakektplay::callsOf("KTPlayRegisterManyCallbacks");
    QCOMPARE(calls.size(), 1);
    QByteArray expected(2080, '\0');
    expected.replace(0, 8, pointerBytes(&g_received));
    expected.replace(16, 8, pointerBytes(reinterpret_cast<void *>(uintptr_t(0x1234))));
    QCOMPARE(calls[0].record.toHex(), expected.toHex());
}

void tst_SessionInstances::previewStatusWords()
{
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    QVERIFY(wrapperOpenPreview(&record));
    const KTPlayHandle play = fakektplay::lastInstance();
    fakektnet::deliverPreviewStatus(201);
    fakektnet::deliverPreviewStatus(202);
    fakektnet::deliverPreviewStatus(209);
    fakektnet::deliverPreviewStatus(205);      // no report
    fakektplay::deliverMessage(play, 35);
    fakektplay::deliverMessage(play, 11);
    QCOMPARE(g_received.words(), (QStringList{"start open stream", "open stream success", "network frame arrieved",
                                              "normal frame", "unknown error"}));
    QCOMPARE(g_received.texts.first(), QByteArray("{\n\t\"status\" : \"start open stream\"\n}"));
    // The device's message text reaches the caller unchanged.
    fakektnet::deliverPreviewMessage("{\"alarm\": 1}");
    QCOMPARE(g_received.texts.last(), QByteArray("{\"alarm\": 1}"));
    fakektnet::deliverPreviewMessage(nullptr);
    QCOMPARE(g_received.count.load(), 6);
}

void tst_SessionInstances::previewFramesReachThePlayer()
{
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    void *instance = wrapperOpenPreview(&record);
    const KTPlayHandle play = fakektplay::lastInstance();
    fakektnet::deliverPreviewFrame(QByteArray(40, 'f'));
    fakektnet::deliverPreviewFrame(QByteArray(48, 'g'));
    QCOMPARE(fakektplay::frameCount(play), 2);
    QCOMPARE(fakektplay::callsOf("KTPlayInputNetFrame")[1].record, QByteArray(48, 'g'));
    QCOMPARE(static_cast<base_instance *>(instance)->playHandle(), play);
}

void tst_SessionInstances::previewZoomReports()
{
    PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    QVERIFY(wrapperOpenPreview(&record));
    QVERIFY(fakektplay::callsOf("KTPlaySetZoomCallback").isEmpty());

    fakektplay::reset();
    record.zoomTarget = zoomReceived;
    void *instance = wrapperOpenPreview(&record);
    const auto zoomCalls = fakektplay::callsOf("KTPlaySetZoomCallback");
    QCOMPARE(zoomCalls.size(), 1);
    QCOMPARE(zoomCalls[0].record.size(), 80);
    QCOMPARE(zoomCalls[0].record.mid(8, 8), pointerBytes(instance));
    QCOMPARE(zoomCalls[0].record.mid(16), QByteArray(64, '\0'));
    fakektplay::deliverZoom(fakektplay::lastInstance(), KTPlayZoomInfo{640, 360, 10, 20, 320, 180});
    QCOMPARE(g_received.zooms.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(g_received.zooms[0]).object().value("zoom width").toInt(), 320);
}

void tst_SessionInstances::previewRefusedAndUnparsable()
{
    auto *connection = static_cast<wrapper_connection *>(m_connection);
    const PreviewOpenRecord bad = previewRecord(m_connection, "{\"channel\": ");
    QVERIFY(wrapperOpenPreview(&bad) == nullptr);
    QVERIFY(logLines().contains("[10.0.0.5] call <preview start> error:kt_parse_json_error\n"));
    QVERIFY(fakektplay::calls().isEmpty());

    fakektplay::setCreateFails(true);
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    QVERIFY(wrapperOpenPreview(&record) == nullptr);
    QVERIFY(fakektnet::callsOf("KTNetStartPreviewV1").isEmpty());
    QVERIFY(connection->instances.empty());
    QVERIFY(wrapperOpenPreview(nullptr) == nullptr);
}

void tst_SessionInstances::previewStopOfANeverStartedInstance()
{
    preview instance(static_cast<wrapper_connection *>(m_connection));
    QCOMPARE(instance.stop(), 0);
    QVERIFY(!logLines().contains("<preview stop>"));
    QVERIFY(fakektnet::callsOf("KTNetStopPreview").isEmpty());
    QVERIFY(instance.popMessage() == nullptr);
}

void tst_SessionInstances::previewSwitchStream()
{
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 2})");
    void *instance = wrapperOpenPreview(&record);
    auto *session = static_cast<base_instance *>(instance);
    const KTNetHandle first = fakektnet::lastPreviewHandle();
    fakektplay::reset();

    // The type already playing: nothing reaches the device.
    QCOMPARE(session->switchStream(R"({"stream type": "main stream"})"), 0);
    QCOMPARE(fakektnet::callsOf("KTNetStartPreviewV1").size(), 1);
    QVERIFY(fakektnet::callsOf("KTNetStopPreview").isEmpty());
    QCOMPARE(session->switchStream("{"), -3);

    QCOMPARE(session->switchStream(R"({"stream type": "sub stream"})"), 0);
    QVERIFY(fakektnet::previewStopped(first));
    const auto starts = fakektnet::callsOf("KTNetStartPreviewV1");
    QCOMPARE(starts.size(), 2);
    QCOMPARE(int(starts[1].record.at(4)), 1);
    QCOMPARE(starts[1].record.left(4), u32Bytes(2));
    QCOMPARE(fakektplay::functionNames(), (QByteArrayList{"KTPlayClearFrameBuffer", "KTPlayClearFlagEx"}));
    QCOMPARE(fakektplay::callsOf("KTPlayClearFlagEx")[0].value1, 1);
    // Reports of the new stream come through.
    fakektnet::deliverPreviewStatus(202);
    QCOMPARE(g_received.words(), QStringList{"open stream success"});
}

void tst_SessionInstances::previewFailedSwitchLeavesNoStream()
{
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    auto *session = static_cast<base_instance *>(wrapperOpenPreview(&record));
    fakektnet::setPreviewStartResult(0);
    QCOMPARE(session->switchStream(R"({"stream type": "sub stream"})"), -1);
    QVERIFY(session->isRunning());
    // Without a stream a switch is refused; the caller closes and reopens.
    QCOMPARE(session->switchStream(R"({"stream type": "main stream"})"), -1);
    QCOMPARE(fakektnet::callsOf("KTNetStartPreviewV1").size(), 2);
}

void tst_SessionInstances::previewStoppedInstanceRefusesToSwitch()
{
    preview instance(static_cast<wrapper_connection *>(m_connection));
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    QCOMPARE(instance.start(record), 0);
    QCOMPARE(instance.stop(), 0);
    QCOMPARE(instance.switchStream(R"({"stream type": "sub stream"})"), -1);
    QCOMPARE(fakektnet::callsOf("KTNetStartPreviewV1").size(), 1);
    QVERIFY(instance.playHandle() == nullptr);
}

void tst_SessionInstances::previewNoReportAfterRelease()
{
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    void *instance = wrapperOpenPreview(&record);
    const KTNetHandle handle = fakektnet::lastPreviewHandle();
    const KTPlayHandle play = fakektplay::lastInstance();
    QVERIFY(wrapperfixtures::endWaitsForRunningReport([] { fakektnet::postPreviewStatus(202); },
                                                      [&] { wrapperReleaseInstance(m_connection, instance); }));
    fakektnet::waitIdle();
    QCOMPARE(g_received.count.load(), 1);
    QVERIFY(fakektnet::previewStopped(handle));
    QVERIFY(fakektplay::isDestroyed(play));
    // Whatever the libraries still try reaches nobody.
    fakektnet::deliverPreviewStatus(209, handle);
    fakektnet::deliverPreviewFrame(QByteArray(40, 'f'), handle);
    fakektplay::deliverMessage(play, 35);
    QCOMPARE(g_received.count.load(), 1);
    QCOMPARE(fakektplay::frameCount(play), 0);
}

void tst_SessionInstances::previewSwitchRacingStop()
{
    // A switch on one caller thread and the stop on another: no stream is
    // left open after both, whichever came first.
    for (int round = 0; round < 50; ++round) {
        fakektnet::reset();
        QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
        preview instance(static_cast<wrapper_connection *>(m_connection));
        const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
        QCOMPARE(instance.start(record), 0);
        std::atomic<bool> go{false};
        std::thread switcher([&] {
            while (!go) {
            }
            instance.switchStream(round % 2 ? R"({"stream type": "sub stream"})" : R"({"stream type": "zero stream"})");
        });
        go = true;
        instance.stop();
        switcher.join();
        for (const fakektnet::Call &start : fakektnet::callsOf("KTNetStartPreviewV1"))
            QVERIFY(start.value == 0 || fakektnet::previewStopped(start.value));
        QVERIFY(!instance.isRunning());
    }
}

void tst_SessionInstances::previewLogoutStopsIt()
{
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    QVERIFY(wrapperOpenPreview(&record));
    const KTNetHandle handle = fakektnet::lastPreviewHandle();
    const KTPlayHandle play = fakektplay::lastInstance();
    QCOMPARE(wrapperLogout(m_connection), 0);
    QVERIFY(fakektnet::previewStopped(handle));
    QVERIFY(fakektplay::isDestroyed(play));
    const QByteArrayList names = fakektnet::functionNames();
    QVERIFY(names.indexOf("KTNetStopPreview") < names.indexOf("KTNetConnectionStop"));
}

void tst_SessionInstances::playEntriesRacingStop()
{
    // The play-window entries on one caller thread while another stops the
    // preview: each reads the play handle once; after the stop they find none.
    preview instance(static_cast<wrapper_connection *>(m_connection));
    const PreviewOpenRecord record = previewRecord(m_connection, R"({"channel": 0})");
    QCOMPARE(instance.start(record), 0);
    const KTPlayHandle play = fakektplay::lastInstance();
    std::atomic<bool> stopped{false};
    std::thread caller([&] {
        const char *capture = R"({"picture name": "/tmp/x.jpg"})";
        for (int i = 0; i < 2000 && !stopped; ++i) {
            wrapperCapturePicture(&instance, capture);
            wrapperOpenSound(&instance);
            wrapperGetPlayedMilliseconds(&instance);
        }
    });
    QTest::qWait(5);
    instance.stop();
    stopped = true;
    caller.join();
    QVERIFY(fakektplay::isDestroyed(play));
    fakektplay::reset();
    QCOMPARE(wrapperOpenSound(&instance), -1);
    QCOMPARE(wrapperCapturePicture(&instance, R"({"picture name": "/tmp/x.jpg"})"), -1);
    QVERIFY(fakektplay::calls().isEmpty());
}

QTEST_GUILESS_MAIN(tst_SessionInstances)
#include "tst_sessioninstances.moc"

