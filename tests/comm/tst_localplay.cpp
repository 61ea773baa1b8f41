// Local playback entry points with in-process players: which player a file
// opens in, which handles the entries accept, what reaches the player, and
// the status texts of open, closing and closed playbacks. This executable
// defines the players' entries itself; the client library binds to them.

#include "comm/devlocalplay.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "localrecord/files/recordfilekind.h"
#include "sdk/dahua/dh_base_instance.h"
#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/maker/base_instance.h"

#include "eventcatcher.h"
#include "support/logcapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

namespace localplay_test {

QMutex g_mutex;
QStringList g_calls;
std::atomic<int> g_deletedPlayers{0};
bool g_openFails = false;
LocalPlaybackRecord g_lastRecord{};

int note(const QString &call, int result = 0)
{
    QMutexLocker lock(&g_mutex);
    g_calls << call;
    return result;
}

QStringList calls()
{
    QMutexLocker lock(&g_mutex);
    return g_calls;
}

void clearCalls()
{
    QMutexLocker lock(&g_mutex);
    g_calls.clear();
}

void reset()
{
    QMutexLocker lock(&g_mutex);
    g_calls.clear();
    g_deletedPlayers = 0;
    g_openFails = false;
    g_lastRecord = LocalPlaybackRecord{};
}

// The status text a player sends while it stops.
const char *const StoppingText = R"({"status":"stopping"})";

void stopping(const LocalPlaybackRecord &record)
{
    if (record.statusCallback)
        record.statusCallback(StoppingText, record.user);
}

// A session of the maker's player playing a local file.
class MakerPlayer : public base_instance
{
public:
    explicit MakerPlayer(const LocalPlaybackRecord &record = LocalPlaybackRecord{})
        : base_instance(nullptr, 0, "local playback"), m_record(record)
    {
    }
    ~MakerPlayer() override { ++g_deletedPlayers; }

    int32_t stop() override
    {
        stopping(m_record);
        return note(QStringLiteral("stop"));
    }
    int32_t setOperation(const char *) override { return note(QStringLiteral("setOperation"), 21); }
    int32_t seekTime(const char *) override { return note(QStringLiteral("seekTime"), 22); }

private:
    LocalPlaybackRecord m_record;
};

// A session of the Hikvision or Dahua player; calls are noted with the prefix.
template <class Base>
class AdapterPlayer : public Base
{
public:
    AdapterPlayer(const QString &prefix, const LocalPlaybackRecord &record)
        : Base(nullptr), m_prefix(prefix + QLatin1Char(' ')), m_record(record)
    {
    }
    ~AdapterPlayer() override { ++g_deletedPlayers; }

    int32_t stop() override
    {
        stopping(m_record);
        return note(m_prefix + QStringLiteral("stop"));
    }
    int32_t set_speed(const char *) override { return note(m_prefix + QStringLiteral("set_speed"), 51); }
    int32_t seek_time(const char *) override { return note(m_prefix + QStringLiteral("seek_time"), 52); }
    int32_t open_sound() override { return note(m_prefix + QStringLiteral("open_sound"), 53); }
    int32_t close_sound() override { return note(m_prefix + QStringLiteral("close_sound"), 54); }
    int32_t set_volume(int32_t) override { return note(m_prefix + QStringLiteral("set_volume"), 55); }
    int32_t capture_picture(const char *) override { return note(m_prefix + QStringLiteral("capture_picture"), 56); }
    int32_t start_record(const char *) override { return note(m_prefix + QStringLiteral("start_record"), 57); }
    int32_t stop_record() override { return note(m_prefix + QStringLiteral("stop_record"), 58); }
    int32_t play_time_text(char *, int32_t) override { return note(m_prefix + QStringLiteral("play_time_text"), 59); }
    bool play_next_file() override { return note(m_prefix + QStringLiteral("play_next_file"), 1) == 1; }

private:
    QString m_prefix;
    LocalPlaybackRecord m_record;
};

void *opened(const char *entry, const LocalPlaybackRecord *record, void *session)
{
    note(QString::fromLatin1(entry));
    QMutexLocker lock(&g_mutex);
    g_lastRecord = *record;
    return session;
}

int writeRange(const char *entry, const char *text, char *out, int size)
{
    note(QString::fromLatin1(entry));
    if (int(std::strlen(text)) >= size)
        return -6;
    std::strcpy(out, text);
    return 0;
}

} // namespace localplay_test

extern "C" {

void *wrapperOpenLocalPlayback(const LocalPlaybackRecord *record)
{
    if (localplay_test::g_openFails)
        return localplay_test::opened("wrapperOpenLocalPlayback", record, nullptr);
    return localplay_test::opened("wrapperOpenLocalPlayback", record, new localplay_test::MakerPlayer(*record));
}

void *hik_local_playback_create(const LocalPlaybackRecord *record)
{
    if (localplay_test::g_openFails)
        return localplay_test::opened("hik_local_playback_create", record, nullptr);
    return localplay_test::opened(
        "hik_local_playback_create", record,
        static_cast<hik_base_instance *>(
            new localplay_test::AdapterPlayer<hik_base_instance>(QStringLiteral("hik"), *record)));
}

void *dh_local_playback_create(const LocalPlaybackRecord *record)
{
    if (localplay_test::g_openFails)
        return localplay_test::opened("dh_local_playback_create", record, nullptr);
    return localplay_test::opened(
        "dh_local_playback_create", record,
        static_cast<dh_base_instance *>(
            new localplay_test::AdapterPlayer<dh_base_instance>(QStringLiteral("dh"), *record)));
}

int32_t wrapperOpenSound(void *) { return localplay_test::note(QStringLiteral("wrapperOpenSound"), 31); }
int32_t wrapperCloseSound(void *) { return localplay_test::note(QStringLiteral("wrapperCloseSound"), 32); }
int32_t wrapperSetPlayVolume(void *, int32_t) { return localplay_test::note(QStringLiteral("wrapperSetPlayVolume"), 33); }
int32_t wrapperCapturePicture(void *, const char *)
{
    return localplay_test::note(QStringLiteral("wrapperCapturePicture"), 34);
}
int32_t wrapperStartLocalRecord(void *, const char *)
{
    return localplay_test::note(QStringLiteral("wrapperStartLocalRecord"), 35);
}
int32_t wrapperStopLocalRecord(void *, RecordInfo *info)
{
    return localplay_test::note(info ? QStringLiteral("wrapperStopLocalRecord with info")
                                     : QStringLiteral("wrapperStopLocalRecord"),
                                36);
}
int32_t wrapperSetViewArea(void *, const ViewArea *) { return localplay_test::note(QStringLiteral("wrapperSetViewArea"), 37); }
int32_t wrapperSetColor(void *, WrapperDrawColor, const void *)
{
    return localplay_test::note(QStringLiteral("wrapperSetColor"), 38);
}
int32_t wrapperDrawRect(void *, const void *, int32_t) { return localplay_test::note(QStringLiteral("wrapperDrawRect"), 39); }
int32_t wrapperGetPlayedTimeText(void *, char *, int32_t)
{
    return localplay_test::note(QStringLiteral("wrapperGetPlayedTimeText"), 40);
}
int32_t wrapperSetFishMode(void *, int32_t) { return localplay_test::note(QStringLiteral("wrapperSetFishMode"), 41); }
int32_t wrapperFishMouseControl(void *, const char *)
{
    return localplay_test::note(QStringLiteral("wrapperFishMouseControl"), 42);
}

int32_t wrapperGetFileTimeRange(const char *, char *out, int32_t size)
{
    return localplay_test::writeRange("wrapperGetFileTimeRange",
                                      R"({"begin time":"2024-03-01 08:00:00","end time":"2024-03-01 09:00:00"})", out,
                                      size);
}

int32_t hikGetFileTimeRange(const char *, char *out, int32_t size)
{
    return localplay_test::writeRange("hikGetFileTimeRange",
                                      R"({"begin time millisecond":0,"end time millisecond":3600000})", out, size);
}

int32_t dhGetFileTimeRange(const char *, char *out, int32_t size)
{
    return localplay_test::writeRange("dhGetFileTimeRange",
                                      R"({"begin time millisecond":5,"end time millisecond":6})", out, size);
}

} // extern "C"

namespace localplay_test {

void drawn(void *) {}

// Calls one entry by name; a bool answer comes back as 0 or 1.
int callEntry(const QString &entry, int vendorType, void *session)
{
    char text[64] = {};
    ViewArea area{};
    WrapperDrawColor colour{};
    if (entry == QLatin1String("control"))
        return localPlayControl(vendorType, session, R"({"operation type":"fast"})");
    if (entry == QLatin1String("seek"))
        return localPlaySeek(vendorType, session, R"({"time":"2024-03-01 08:30:00"})");
    if (entry == QLatin1String("sound on"))
        return localPlayEnableSound(vendorType, session, true);
    if (entry == QLatin1String("sound off"))
        return localPlayEnableSound(vendorType, session, false);
    if (entry == QLatin1String("volume"))
        return localPlaySetVolume(vendorType, session, 60);
    if (entry == QLatin1String("capture"))
        return localPlayCapturePicture(vendorType, session, R"({"picture name":"/tmp/a.jpg"})");
    if (entry == QLatin1String("start record"))
        return localPlayStartRecord(vendorType, session, R"({"file name":"/tmp/a.ktf"})");
    if (entry == QLatin1String("stop record"))
        return localPlayStopRecord(vendorType, session);
    if (entry == QLatin1String("view area"))
        return localPlaySetViewArea(vendorType, session, &area);
    if (entry == QLatin1String("draw rect"))
        return localPlayDrawRect(vendorType, session, colour, &area, 2);
    if (entry == QLatin1String("played time"))
        return localPlayGetPlayedTimeText(vendorType, session, text, int(sizeof text));
    if (entry == QLatin1String("fish mode"))
        return localPlaySetFishMode(vendorType, session, 3);
    if (entry == QLatin1String("fish control"))
        return localPlayFishControl(vendorType, session, R"({"mouse flag":"move"})");
    if (entry == QLatin1String("notify"))
        return localPlayNotify(vendorType, session) ? 1 : 0;
    if (entry == QLatin1String("close"))
        return localPlayClose(vendorType, session);
    qFatal("no entry %s", qPrintable(entry));
    return 0;
}

} // namespace localplay_test

using localplay_test::callEntry;
using localplay_test::calls;

class tst_LocalPlay : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void openRegistersThePlayback_data();
    void openRegistersThePlayback();
    void playerThatCannotOpenRegistersNothing();
    void entriesReachThePlayer_data();
    void entriesReachThePlayer();
    void unregisteredHandlesAreRefused_data();
    void unregisteredHandlesAreRefused();
    void closeStopsThePlayerOnce_data();
    void closeStopsThePlayerOnce();
    void synchronisedGroupIsAcceptedUntilClosed();
    void drawCallbackDrawsUnderTheLock();
    void statusOfADestroyedReceiverIsDropped();
    void statusTextsFromAPlayerThreadDuringClose();
    void fileTimeRange_data();
    void fileTimeRange();

private:
    void *open(int vendorType, QObject *receiver, void *user = nullptr);
};

void tst_LocalPlay::init()
{
    localplay_test::reset();
}

void *tst_LocalPlay::open(int vendorType, QObject *receiver, void *user)
{
    LocalPlayOpenRequest request;
    request.receiver = receiver;
    request.user = user;
    request.requestJson = R"({"file name":"/records/hall.ktf"})";
    request.statusCallback = playerStatusCallback;
    void *session = localPlayOpen(vendorType, DevOpCode::LocalPlayback, &request);
    localplay_test::clearCalls();
    return session;
}

void tst_LocalPlay::openRegistersThePlayback_data()
{
    QTest::addColumn<int>("vendorType");
    QTest::addColumn<QString>("player"); // the open entry; empty: none
    QTest::newRow("maker's player") << 0 << "wrapperOpenLocalPlayback";
    QTest::newRow("Hikvision player") << 1 << "hik_local_playback_create";
    QTest::newRow("Dahua player") << 2 << "dh_local_playback_create";
    QTest::newRow("ONVIF file in the maker's player") << 3 << "wrapperOpenLocalPlayback";
    QTest::newRow("unknown vendor has no player") << 4 << "";
}

void tst_LocalPlay::openRegistersThePlayback()
{
    QFETCH(int, vendorType);
    QFETCH(QString, player);

    EventCatcher receiver;
    int user = 0;
    int window = 0;
    const char *const requestJson = R"({"file list":[{"path":"/r/1.ktf"}],"password":"x"})";
    LocalPlayOpenRequest request;
    request.receiver = &receiver;
    request.user = &user;
    request.requestJson = requestJson;
    request.window = &window;
    request.drawCallback = localplay_test::drawn;
    request.statusCallback = playerStatusCallback;

    void *session = localPlayOpen(vendorType, DevOpCode::LocalPlayback, &request);
    QCOMPARE(calls(), player.isEmpty() ? QStringList() : QStringList{player});
    QCOMPARE(session != nullptr, !player.isEmpty());
    QCOMPARE(isLocalPlayRegistered(session), !player.isEmpty());
    if (!session)
        return;

    // The player got the file request, the window, both callbacks and the
    // playback's context, which carries receiver, user and operation code.
    const LocalPlaybackRecord record = localplay_test::g_lastRecord;
    QCOMPARE(record.request, requestJson);
    QCOMPARE(record.window, static_cast<void *>(&window));
    QVERIFY(record.statusCallback == playerStatusCallback);
    QVERIFY(record.drawCallback == localplay_test::drawn);
    const auto *context = static_cast<const DevCallbackContext *>(record.user);
    QVERIFY(context);
    QCOMPARE(context->receiver, static_cast<QObject *>(&receiver));
    QCOMPARE(context->user, static_cast<void *>(&user));
    QCOMPARE(context->opCode, DevOpCode::LocalPlayback);
    QVERIFY(!context->device);
    QVERIFY(!context->connection);

    record.statusCallback(R"({"status":"play"})", record.user);
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(receiver.types(), QList<int>{DevOpCode::LocalPlayback});
    QCOMPARE(receiver.events.first().data, QByteArray(R"({"status":"play"})"));
    QCOMPARE(receiver.events.first().user, static_cast<void *>(&user));

    localPlayClose(vendorType, session);
    QVERIFY(!isLocalPlayRegistered(session));
}

void tst_LocalPlay::playerThatCannotOpenRegistersNothing()
{
    localplay_test::g_openFails = true;
    EventCatcher receiver;
    LocalPlayOpenRequest request;
    request.receiver = &receiver;
    request.requestJson = R"({"file name":"/records/broken.ktf"})";
    request.statusCallback = playerStatusCallback;

    QVERIFY(!localPlayOpen(0, DevOpCode::LocalPlayback, &request));
    QVERIFY(!isLocalPlayRegistered(nullptr));
    QVERIFY(!localPlayOpen(0, DevOpCode::LocalPlayback, nullptr));
    // A late status of the refused open names a context that is gone.
    playerStatusCallback(R"({"status":"open failed"})", localplay_test::g_lastRecord.user);
    QCoreApplication::sendPostedEvents(&receiver);
    QVERIFY(receiver.events.isEmpty());
}

void tst_LocalPlay::entriesReachThePlayer_data()
{
    QTest::addColumn<int>("vendorType");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("player"); // what reached the player, in order

    QTest::newRow("control in the maker's player") << 0 << "control" << 21 << QStringList{"setOperation"};
    QTest::newRow("control of an ONVIF file") << 3 << "control" << 21 << QStringList{"setOperation"};
    QTest::newRow("control in the Hikvision player") << 1 << "control" << 51 << QStringList{"hik set_speed"};
    QTest::newRow("seek of an ONVIF file") << 3 << "seek" << 22 << QStringList{"seekTime"};
    QTest::newRow("seek in the Dahua player") << 2 << "seek" << 52 << QStringList{"dh seek_time"};
    QTest::newRow("sound on") << 0 << "sound on" << 31 << QStringList{"wrapperOpenSound"};
    QTest::newRow("sound off of an ONVIF file") << 3 << "sound off" << 32 << QStringList{"wrapperCloseSound"};
    QTest::newRow("sound on in the Hikvision player") << 1 << "sound on" << 53 << QStringList{"hik open_sound"};
    QTest::newRow("volume of an ONVIF file") << 3 << "volume" << 33 << QStringList{"wrapperSetPlayVolume"};
    QTest::newRow("volume in the Dahua player") << 2 << "volume" << 55 << QStringList{"dh set_volume"};
    QTest::newRow("capture") << 0 << "capture" << 34 << QStringList{"wrapperCapturePicture"};
    QTest::newRow("capture in the Dahua player") << 2 << "capture" << 56 << QStringList{"dh capture_picture"};
    QTest::newRow("start record of an ONVIF file") << 3 << "start record" << 35
                                                   << QStringList{"wrapperStartLocalRecord"};
    QTest::newRow("stop record asks for no record info") << 0 << "stop record" << 36
                                                         << QStringList{"wrapperStopLocalRecord"};
    QTest::newRow("stop record in the Hikvision player") << 1 << "stop record" << 58
                                                         << QStringList{"hik stop_record"};
    QTest::newRow("view area of an ONVIF file") << 3 << "view area" << 37 << QStringList{"wrapperSetViewArea"};
    QTest::newRow("draw rect sets the colour, then draws") << 3 << "draw rect" << 39
                                                           << QStringList{"wrapperSetColor", "wrapperDrawRect"};
    QTest::newRow("played time of an ONVIF file") << 3 << "played time" << 40
                                                  << QStringList{"wrapperGetPlayedTimeText"};
    QTest::newRow("played time in the Dahua player") << 2 << "played time" << 59
                                                     << QStringList{"dh play_time_text"};
    QTest::newRow("fisheye mode in the maker's player") << 0 << "fish mode" << 41
                                                        << QStringList{"wrapperSetFishMode"};
    QTest::newRow("fisheye mode of an ONVIF file is refused") << 3 << "fish mode" << -1 << QStringList();
    QTest::newRow("fisheye control in the maker's player") << 0 << "fish control" << 42
                                                           << QStringList{"wrapperFishMouseControl"};
    QTest::newRow("fisheye control of an ONVIF file is refused") << 3 << "fish control" << -1 << QStringList();
    QTest::newRow("next file in the Hikvision player") << 1 << "notify" << 1 << QStringList{"hik play_next_file"};
    QTest::newRow("next file in the Dahua player") << 2 << "notify" << 1 << QStringList{"dh play_next_file"};
    QTest::newRow("no next file in the maker's player") << 0 << "notify" << 0 << QStringList();
    QTest::newRow("no next file of an ONVIF file") << 3 << "notify" << 0 << QStringList();
}

void tst_LocalPlay::entriesReachThePlayer()
{
    QFETCH(int, vendorType);
    QFETCH(QString, entry);
    QFETCH(int, result);
    QFETCH(QStringList, player);

    EventCatcher receiver;
    void *session = open(vendorType, &receiver);
    QVERIFY(session);
    QCOMPARE(callEntry(entry, vendorType, session), result);
    QCOMPARE(calls(), player);
    localPlayClose(vendorType, session);
}

void tst_LocalPlay::unregisteredHandlesAreRefused_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("refusal");
    const QStringList entries = {"control", "seek", "sound on", "sound off", "volume", "capture",
                                 "start record", "stop record", "view area", "played time", "fish mode",
                                 "fish control", "close"};
    for (const QString &entry : entries)
        QTest::newRow(qPrintable(entry)) << entry << -1;
    QTest::newRow("notify") << "notify" << 0;
}

void tst_LocalPlay::unregisteredHandlesAreRefused()
{
    QFETCH(QString, entry);
    QFETCH(int, refusal);

    // A real player session that was never opened through the entries, and one
    // that was opened and closed: neither reaches the player.
    localplay_test::MakerPlayer stranger;
    EventCatcher receiver;
    void *closed = open(1, &receiver);
    localPlayClose(1, closed);
    localplay_test::clearCalls();
    const int deleted = localplay_test::g_deletedPlayers;

    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.comm.debug=true"));
    LogCapture capture;
    QCOMPARE(callEntry(entry, 0, &stranger), refusal);
    QCOMPARE(callEntry(entry, 1, closed), refusal);
    QCOMPARE(callEntry(entry, 0, nullptr), refusal);
    QCOMPARE(calls(), QStringList());
    QCOMPARE(int(localplay_test::g_deletedPlayers), deleted);
    QCOMPARE(LogCapture::lines().filter(QStringLiteral("local ssid not exist:")).size(), 3);
}

void tst_LocalPlay::closeStopsThePlayerOnce_data()
{
    QTest::addColumn<int>("vendorType");
    QTest::addColumn<QString>("stop");
    QTest::newRow("maker's player") << 0 << "stop";
    QTest::newRow("Hikvision player") << 1 << "hik stop";
    QTest::newRow("Dahua player") << 2 << "dh stop";
    QTest::newRow("ONVIF file in the maker's player") << 3 << "stop";
}

void tst_LocalPlay::closeStopsThePlayerOnce()
{
    QFETCH(int, vendorType);
    QFETCH(QString, stop);

    EventCatcher receiver;
    int user = 0;
    void *session = open(vendorType, &receiver, &user);
    QVERIFY(session);
    void *context = localplay_test::g_lastRecord.user;

    QCOMPARE(localPlayClose(vendorType, session), -1);
    QCOMPARE(calls(), QStringList{stop});
    QCOMPARE(int(localplay_test::g_deletedPlayers), 1);
    QVERIFY(!isLocalPlayRegistered(session));
    // The text the player sent while stopping still arrived.
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(receiver.types(), QList<int>{DevOpCode::LocalPlayback});
    QCOMPARE(receiver.events.first().data, QByteArray(localplay_test::StoppingText));

    // A second close of the same handle leaves the freed player alone.
    QCOMPARE(localPlayClose(vendorType, session), -1);
    QCOMPARE(calls(), QStringList{stop});
    QCOMPARE(int(localplay_test::g_deletedPlayers), 1);
    // So is a late status text of the closed playback.
    playerStatusCallback(R"({"status":"late"})", context);
    QCoreApplication::sendPostedEvents(&receiver);
    QCOMPARE(receiver.events.size(), 1);
}

void tst_LocalPlay::synchronisedGroupIsAcceptedUntilClosed()
{
    // A group the caller started itself; its handle is a maker's session.
    auto *group = new localplay_test::MakerPlayer;
    QVERIFY(!isLocalPlayRegistered(group));
    QCOMPARE(localPlayControl(0, group, R"({"operation type":"pause"})"), -1);

    localPlayRegisterSync(group);
    QVERIFY(isLocalPlayRegistered(group));
    QCOMPARE(localPlayControl(0, group, R"({"operation type":"pause"})"), 21);
    QCOMPARE(localPlaySeek(0, group, R"({"time":"2024-03-01 08:00:00"})"), 22);

    localPlayClose(0, group);
    QCOMPARE(int(localplay_test::g_deletedPlayers), 1);
    QVERIFY(!isLocalPlayRegistered(group));
    QCOMPARE(calls(), (QStringList{"setOperation", "seekTime", "stop"}));
}

void tst_LocalPlay::drawCallbackDrawsUnderTheLock()
{
    EventCatcher receiver;
    void *session = open(0, &receiver);
    void *context = localplay_test::g_lastRecord.user;
    int stranger = 0;

    // The draw callback finds its playback and draws while holding the lock;
    // drawing takes no lock of its own.
    void *found = nullptr;
    QVERIFY(withLocalPlayContext(context, [&found](DevCallbackContext *, void *playing) {
        found = playing;
        ViewArea shape{};
        localPlayDrawRect(0, playing, WrapperDrawColor{}, &shape, 1);
    }));
    QCOMPARE(found, session);
    QCOMPARE(calls(), (QStringList{"wrapperSetColor", "wrapperDrawRect"}));
    QVERIFY(!withLocalPlayContext(&stranger, [](DevCallbackContext *, void *) { QFAIL("not a playback"); }));

    localPlayClose(0, session);
    QVERIFY(!withLocalPlayContext(context, [](DevCallbackContext *, void *) { QFAIL("closed"); }));
}

void tst_LocalPlay::statusOfADestroyedReceiverIsDropped()
{
    auto *receiver = new EventCatcher;
    void *session = open(2, receiver);
    void *context = localplay_test::g_lastRecord.user;
    delete receiver;

    playerStatusCallback(R"({"status":"play"})", context);
    QCoreApplication::processEvents();
    localPlayClose(2, session);
    QCOMPARE(int(localplay_test::g_deletedPlayers), 1);
}

void tst_LocalPlay::statusTextsFromAPlayerThreadDuringClose()
{
    // The player's thread keeps reporting while the page closes the playback:
    // texts arrive until the close, none after it, and nothing is read from a
    // freed context.
    EventCatcher receiver;
    for (int round = 0; round < 50; ++round) {
        void *session = open(round % 4, &receiver);
        void *context = localplay_test::g_lastRecord.user;
        std::atomic<bool> running{true};
        std::atomic<int> sent{0};
        std::thread player([&running, &sent, context] {
            while (running.load()) {
                playerStatusCallback(R"({"status":"playing"})", context);
                ++sent;
            }
        });
        while (sent.load() < 20)
            std::this_thread::yield();
        localPlayClose(round % 4, session);
        const int before = sent.load();
        while (sent.load() < before + 20)
            std::this_thread::yield();
        running = false;
        player.join();
        QCoreApplication::sendPostedEvents(&receiver);
        const int delivered = receiver.events.size();
        QVERIFY(delivered >= 20);
        QVERIFY(delivered < sent.load());
        playerStatusCallback(R"({"status":"late"})", context);
        QCoreApplication::sendPostedEvents(&receiver);
        QCOMPARE(receiver.events.size(), delivered);
        receiver.events.clear();
    }
}

void tst_LocalPlay::fileTimeRange_data()
{
    QTest::addColumn<int>("vendorType");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("range");

    const QByteArray maker = R"({"begin time":"2024-03-01 08:00:00","end time":"2024-03-01 09:00:00"})";
    QTest::newRow("maker's file") << 0 << 512 << 0 << "wrapperGetFileTimeRange" << maker;
    QTest::newRow("ONVIF file read by the maker's player") << 3 << 512 << 0 << "wrapperGetFileTimeRange" << maker;
    QTest::newRow("Hikvision file") << 1 << 512 << 0 << "hikGetFileTimeRange"
                                    << QByteArray(R"({"begin time millisecond":0,"end time millisecond":3600000})");
    QTest::newRow("Dahua file") << 2 << 512 << 0 << "dhGetFileTimeRange"
                                << QByteArray(R"({"begin time millisecond":5,"end time millisecond":6})");
    QTest::newRow("unknown vendor") << 7 << 512 << -1 << "" << QByteArray();
    QTest::newRow("no room to write into") << 0 << 0 << -1 << "" << QByteArray();
}

void tst_LocalPlay::fileTimeRange()
{
    QFETCH(int, vendorType);
    QFETCH(int, size);
    QFETCH(int, result);
    QFETCH(QString, reader);
    QFETCH(QByteArray, range);

    // No playback is open.
    char out[512] = {};
    QCOMPARE(localPlayGetFileTimeRange(vendorType, "/records/hall.ktf", out, size), result);
    QCOMPARE(calls(), reader.isEmpty() ? QStringList() : QStringList{reader});
    QCOMPARE(QByteArray(out), range);
    QCOMPARE(localPlayGetFileTimeRange(vendorType, nullptr, out, size), -1);
}

QTEST_GUILESS_MAIN(tst_LocalPlay)
#include "tst_localplay.moc"
