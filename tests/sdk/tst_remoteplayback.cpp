// The remote playback against the network and play library fakes: its
// record-play request byte by byte, the stream class and restart rules, the
// play modes of every speed and direction change on devices of each
// playback-speed kind, seeks, stream switches, the group's restart, the play
// library's data and release messages, the reports, and the release message
// racing the operations.

#include "recordfixtures.h"

#include "sdk/maker/remote_playback.h"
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

using recordfixtures::timeBytes;
using wrapperfixtures::g_received;
using wrapperfixtures::logLines;
using wrapperfixtures::pointerBytes;
using wrapperfixtures::statusReceived;
using wrapperfixtures::u32Bytes;

namespace {

// An arbitrary number in the shape of a pointer. The tests in this file compare it with what the
// player fake recorded and never dereference it, so no real window is needed.
const char *const kWindow = reinterpret_cast<const char *>(uintptr_t(0x4400021));

// The device's playback-speed kind and reverse-play bit.
void setDevice(void *connection, int speedKind, bool reverse)
{
    // The C interface hands out the connection as an untyped pointer, so the helper casts it back
    // to reach the device fields directly.
    auto *device = static_cast<wrapper_connection *>(connection);
    // Both fields are written under the connection's state lock, so another thread that reads them
    // under the same lock sees the old pair or the new pair, not a mixture.
    const std::lock_guard<std::recursive_mutex> guard(device->stateLock);
    device->deviceInfo.PlaybackSpeedKind = uint8_t(speedKind);
    // The whole byte is replaced: 0x2 sets the reverse-play bit and clears the other seven, and
    // 0x0 clears all eight.
    device->deviceInfo.ControlBit2 = reverse ? 0x2u : 0x0u;
}

// Builds the smallest record the tests open with. The request pointer is stored as it is, so the
// text must outlive the record.
PlaybackOpenRecord playbackRecord(void *connection, const char *request)
{
    // Value initialisation leaves the fields not set below at zero, so the optional callbacks are
    // null unless a test fills them in.
    PlaybackOpenRecord record{};
    record.connection = connection;
    record.request = request;
    record.window = const_cast<char *>(kWindow);
    record.statusCallback = statusReceived;
    // statusReceived gets this pointer back as its user argument, which is how the reports end up
    // in g_received.
    record.user = &g_received;
    return record;
}

// The standard request, on which many expected values rest: channel 3 in log lines and reports,
// 10:05:00 as the begin when nothing was played, and 11:00:00 as the end. The record type
// 4294967295 has all 32 bits set. The leap day makes a step over midnight land on 1 March only
// after the 29th.
const char *const kOpen =
    R"({"channel": 3, "record type": 4294967295, "stream type": "main stream",
        "begin time": "2024-02-29 10:05:00", "end time": "2024-02-29 11:00:00"})";

// An empty array counts as zero as well, because 0 equals 0. requestRecordByteByByte therefore
// compares the size with 80 before it looks at slices.
bool isZero(const QByteArray &bytes)
{
    return bytes.count('\0') == bytes.size();
}

// The play-mode calls after the first `from` play library calls, as
// "mode/flag" with an "x" for the Ex form.
QStringList playModesSince(int from)
{
    // Other player calls are skipped, so the list shows which modes were sent and in what order,
    // but not what happened between them. KTPlaySetPlayMode with 50 and 0 gives "50/0";
    // KTPlaySetPlayModeEx with 17 and 1 gives "17/1x".
    QStringList modes;
    const QVector<fakektplay::Call> calls = fakektplay::calls();
    // The caller passes the number of calls recorded before its operation, which is also the index
    // of the first call made after it.
    for (int i = from; i < calls.size(); ++i) {
        if (calls[i].function == "KTPlaySetPlayMode")
            modes << QStringLiteral("%1/%2").arg(calls[i].value1).arg(calls[i].value2);
        else if (calls[i].function == "KTPlaySetPlayModeEx")
            modes << QStringLiteral("%1/%2x").arg(calls[i].value1).arg(calls[i].value2);
    }
    return modes;
}

// Counts only what an operation caused. The start made by open() is in the fake's list as well,
// and taking the size before the operation keeps it out.
QVector<fakektnet::Call> netCallsSince(int from, const char *function)
{
    QVector<fakektnet::Call> matching;
    const QVector<fakektnet::Call> calls = fakektnet::calls();
    for (int i = from; i < calls.size(); ++i) {
        if (calls[i].function == function)
            matching.append(calls[i]);
    }
    return matching;
}

// Gives an empty list when nothing was called since, because mid() at the end of a list returns no
// elements.
QByteArrayList playFunctionsSince(int from)
{
    const QByteArrayList names = fakektplay::functionNames();
    return names.mid(from);
}

// The name is put into the text without escaping, so it may hold no quotes or backslashes.
// operationJson("pause") gives {"operation type": "pause", "isBrand102": false}.
QByteArray operationJson(const char *operation, bool brand102 = false)
{
    return QByteArray(R"({"operation type": ")") + operation + R"(", "isBrand102": )"
           + (brand102 ? "true" : "false") + "}";
}

// Played time in microseconds of a UTC civil time plus a fraction.
KTPlayTime playedAt(int hour, int minute, int second, int micro = 0)
{
    // UTC keeps the result independent of the time zone of the machine, so the civil time given
    // here can be compared with the one in the request record.
    const QDateTime time(QDate(2024, 2, 29), QTime(hour, minute, second), Qt::UTC);
    // The seconds are widened to the player's time type before the multiplication. 10:07:37 with
    // 499999 microseconds is 1709201257 seconds, which gives 1709201257499999.
    return KTPlayTime(time.toSecsSinceEpoch()) * 1000000 + micro;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it, also
// once per row where a slot of the same name ending in _data supplies rows. The fakes, g_received
// and the log file are shared by the whole process, so the clearing in init() is what keeps the
// tests apart.
class tst_RemotePlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestRecordByteByByte();
    void playerSetUp();
    void startResults_data();
    void startResults();
    void timesMissingLeaveTheRangeZero();
    void syncPlayStartsNothingOnTheDevice();

    void streamClass_data();
    void streamClass();
    void restartRule_data();
    void restartRule();
    void operationPairs_data();
    void operationPairs();
    void restartMovesTheBeginToThePlayedTime_data();
    void restartMovesTheBeginToThePlayedTime();
    void pauseKeepsOperationAndReverse();
    void refusedOperations_data();
    void refusedOperations();

    void seekTime();
    void seekRefusals();
    void switchStream();
    void refusedRestartLeavesNoRecordPlay();
    void restartAndStopPlay();

    void dataRequestMessage();
    void releaseMessage();
    void reports_data();
    void reports();
    void deviceTextPassesUnchanged();
    void frameCallbackAnswers();
    void releasedSyncMemberStaysAlive();
    void nothingAfterStop();
    void stopAlwaysLogs();
    void logoutStopsIt();
    void releaseMessageRacingOperations();
    void operationsRacingStop();

private:
    // Opens through the exported function, as a caller of the library would, and returns its
    // untyped handle, or null when the start was refused. Tests that need the methods cast the
    // handle to remote_playback.
    void *open(const char *request = kOpen);

    // The folder has to live as long as the log is written, so it belongs to the test object,
    // whose end removes it.
    QTemporaryDir m_logFolder;
    // Made anew by init() for every test and every data row, so an instance never carries over
    // from one to the next.
    void *m_connection = nullptr;
};

void tst_RemotePlayback::initTestCase()
{
    // The log is opened once for all tests. If this fails, Qt Test runs none of them.
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
}

void tst_RemotePlayback::init()
{
    // The fakes are emptied before the connection exists. The login below therefore leaves its own
    // calls in their lists, and tests look calls up by name or count from an index instead of
    // expecting an empty list.
    fakektnet::reset();
    fakektplay::reset();
    g_received.clear();
    // Cutting the log to zero length lets a test search all of logLines() without finding lines of
    // an earlier test.
    QFile::resize(wrapperlog::path(), 0);
    m_connection = wrapperCreateConnection();
    QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
    // Set after the login, so nothing the login stores in these fields replaces it. Kind 2 with
    // reverse play is the default because its fast and reverse speeds ask for classes of their
    // own; tests of other devices call setDevice again.
    setDevice(m_connection, 2, true);
}

void tst_RemotePlayback::cleanup()
{
    // Runs after a failed check too, so an instance that a test left open when it returned early
    // goes down with its connection.
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

void *tst_RemotePlayback::open(const char *request)
{
    // The record lives only until this function returns; the request text belongs to the caller of
    // open().
    const PlaybackOpenRecord record = playbackRecord(m_connection, request);
    return wrapperOpenRemotePlayback(&record);
}

// Compares the record the network library received as raw bytes, so a moved field, a changed width
// or different padding shows up, which reading it through the struct's own members would hide.
void tst_RemotePlayback::requestRecordByteByByte()
{
    void *instance = open(R"({"channel": 3, "record type": 6, "stream type": "sub stream",
                             "begin time": "2024-02-29 10:05:00", "end time": "2024-03-01 01:02:03"})");
    QVERIFY(instance);
    // One open has to lead to exactly one start; the checks below read that call's copy of the
    // record.
    const auto starts = fakektnet::callsOf("KTNetStartRecordPlayEx");
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts[0].handle, KTNetHandle(1));
    const QByteArray bytes = starts[0].record;
    QCOMPARE(bytes.size(), 80);
    QCOMPARE(bytes.mid(0, 4), u32Bytes(3));
    // Record type 6 is the bits 2 and 4 together, passed on as a mask without translation.
    QCOMPARE(bytes.mid(4, 4), u32Bytes(6));
    QCOMPARE(bytes.mid(8, 8), timeBytes(2024, 2, 29, 10, 5, 0));
    // The end lies on another day and in another month than the begin, so each of the two times
    // must carry its own date.
    QCOMPARE(bytes.mid(16, 8), timeBytes(2024, 3, 1, 1, 2, 3));
    QVERIFY(!isZero(bytes.mid(24, 8)));     // frame callback
    QVERIFY(!isZero(bytes.mid(32, 8)));     // status callback
    // The user pointer of the callbacks is the instance itself, the same address the caller holds
    // as its handle.
    QCOMPARE(bytes.mid(40, 8), pointerBytes(instance));
    QVERIFY(isZero(bytes.mid(48, 12)));
    // Bytes 60 to 63 are four separate one-byte fields: the stream, the stream class, the
    // speed-change mark and the seek mark. The later tests read them by these offsets.
    QCOMPARE(int(bytes[60]), 1);            // sub stream
    QCOMPARE(int(bytes[61]), 0);            // stream class of the first start
    QCOMPARE(int(bytes[62]), 0);
    // Neither mark is set on a first start, since it comes from no speed change and no seek.
    QCOMPARE(int(bytes[63]), 0);
    QVERIFY(isZero(bytes.mid(64, 8)));
    QVERIFY(!isZero(bytes.mid(72, 8)));     // text callback
    QVERIFY(logLines().contains("[10.0.0.5 ch:3] call <remote_playback start> result:success\n"));

    // The record types of every bit, and the mobile stream.
    open(R"({"channel": 0, "record type": 4294967295, "stream type": "mobile stream",
             "begin time": "2024-02-29 10:05:00", "end time": "2024-02-29 10:06:00"})");
    // The first playback is still open and its start comes first in the list, so last() picks the
    // new one.
    const QByteArray second = fakektnet::callsOf("KTNetStartRecordPlayEx").last().record;
    // 4294967295 does not fit a signed 32-bit integer, so the request has to be read with a wider
    // type for all the bits to arrive.
    QCOMPARE(second.mid(4, 4), u32Bytes(4294967295u));
    QCOMPARE(int(second[60]), 2);
}

// Checks what an open passes to the player when the optional parts of the record are filled in.
void tst_RemotePlayback::playerSetUp()
{
    const PlaybackOpenRecord base = playbackRecord(
        m_connection, R"({"channel": 1, "disable hardware decode": true, "cached decoded frame": 5,
                          "begin time": "2024-02-29 10:05:00", "end time": "2024-02-29 11:00:00"})");
    PlaybackOpenRecord record = base;
    record.drawCallback = [](void *) {};
    // The zoom target is given as a plain address. Pointing it at statusReceived lets the zoom
    // report arrive in g_received like any other report.
    record.zoomTarget = reinterpret_cast<void *>(&statusReceived);
    // This address is only compared, never called. The second slot is filled rather than the
    // first, so a shift by one slot would be noticed.
    record.moreCallbacks[1] = reinterpret_cast<void *>(uintptr_t(0x1234));
    void *instance = wrapperOpenRemotePlayback(&record);
    QVERIFY(instance);
    const KTPlayHandle play = fakektplay::lastInstance();
    // The handle is cast to base_instance here and to remote_playback elsewhere, so the base part
    // has to sit at the object's own address.
    QCOMPARE(static_cast<base_instance *>(instance)->playHandle(), static_cast<void *>(play));
    QCOMPARE(fakektplay::callsOf("KTPlayCreatePlayInstance").first().value1, int64_t(KTPLAY_KIND_REMOTE));
    const auto window = fakektplay::callsOf("KTPlaySetPlayWndEx");
    QCOMPARE(window.size(), 1);
    QCOMPARE(window[0].value1, int64_t(uintptr_t(kWindow)));
    QCOMPARE(int(window[0].record[4]), 1);
    // The player gives this value back with each message, and the instance is found again through
    // it.
    QCOMPARE(fakektplay::callsOf("KTPlaySetCallbackMessageEx").first().value1,
             int64_t(reinterpret_cast<intptr_t>(instance)));
    QCOMPARE(fakektplay::callsOf("KTPlayRegisterSdkwrapperDrawCallback").size(), 1);
    QCOMPARE(fakektplay::callsOf("KTPlaySetZoomCallback").size(), 1);
    const auto many = fakektplay::callsOf("KTPlayRegisterManyCallbacks");
    QCOMPARE(many.size(), 1);
    // The record starts with the user pointer and the slots follow, 8 bytes each: slot 0 at byte 8
    // and slot 1 at byte 16.
    QCOMPARE(many[0].record.mid(0, 8), pointerBytes(&g_received));
    QCOMPARE(many[0].record.mid(16, 8), pointerBytes(reinterpret_cast<void *>(uintptr_t(0x1234))));
    QCOMPARE(fakektplay::callsOf("KTPlayStartPlay").size(), 1);
    // The player runs before the device is asked.
    const QByteArrayList names = fakektplay::functionNames();
    // indexOf gives -1 for a name that is missing, which would satisfy this comparison for the
    // window call. The size checks above make sure both calls are there.
    QVERIFY(names.indexOf("KTPlayStartPlay") > names.indexOf("KTPlaySetPlayWndEx"));

    // Zoom changes reach the zoom target with the caller's user pointer.
    const KTPlayZoomInfo zoom{1920, 1080, 10, 20, 640, 360};
    fakektplay::deliverZoom(play, zoom);
    // The report is read straight after the delivery without waiting, so it has to be made within
    // the player's callback.
    const QByteArrayList texts = g_received.all();
    QCOMPARE(texts.size(), 1);
    const QJsonObject report = QJsonDocument::fromJson(texts[0]).object();
    // The first and the last of the six zoom values are checked, so both ends of the structure are
    // read at the right place.
    QCOMPARE(report.value("picture width").toInt(), 1920);
    QCOMPARE(report.value("zoom height").toInt(), 360);
}

// Rows for starts that must return null. An empty log line means that the row expects no
// particular text, and deviceAsked tells whether the failure comes after the network start or
// before it.
void tst_RemotePlayback::startResults_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("deviceRefuses");
    QTest::addColumn<bool>("playerFails");
    QTest::addColumn<QByteArray>("logLine");
    QTest::addColumn<bool>("deviceAsked");

    // The log line carries no channel, because the text failed to parse before a channel could be
    // read from it.
    QTest::newRow("request does not parse")
        << QByteArray("{channel") << false << false
        << QByteArray("[10.0.0.5] call <remote_playback start> error:kt_parse_json_error\n") << false;
    // The only row in which the device is reached. The player is already running then, so the
    // failed start has to take it down again.
    QTest::newRow("device refuses")
        << QByteArray(kOpen) << true << false
        << QByteArray("[10.0.0.5 ch:3] call <remote_playback start> result:fail\n") << true;
    QTest::newRow("no play instance") << QByteArray(kOpen) << false << true << QByteArray() << false;
    // A date without a time is refused, and so is a time without a date in the next row. Leaving a
    // time out altogether is accepted, as timesMissingLeaveTheRangeZero shows.
    QTest::newRow("begin time does not parse")
        << QByteArray(R"({"channel": 3, "begin time": "2024-02-29", "end time": "2024-02-29 11:00:00"})") << false
        << false << QByteArray() << false;
    QTest::newRow("end time does not parse")
        << QByteArray(R"({"channel": 3, "begin time": "2024-02-29 10:00:00", "end time": "11:00:00"})") << false
        << false << QByteArray() << false;
}

void tst_RemotePlayback::startResults()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, deviceRefuses);
    QFETCH(bool, playerFails);
    QFETCH(QByteArray, logLine);
    QFETCH(bool, deviceAsked);
    // The start returns the record play's handle, so 0 stands for a refusal by the device.
    if (deviceRefuses)
        fakektnet::setRecordPlayStartResult(0);
    // Set before the open, because the play instance is created during it.
    fakektplay::setCreateFails(playerFails);
    QVERIFY(open(request.constData()) == nullptr);
    QCOMPARE(fakektnet::callsOf("KTNetStartRecordPlayEx").isEmpty(), !deviceAsked);
    if (!logLine.isEmpty())
        QVERIFY(logLines().contains(logLine));
    QVERIFY(!logLines().contains("call <remote_playback start> result:success"));
    // Nothing is left in the connection's set and no player lives on.
    QVERIFY(static_cast<wrapper_connection *>(m_connection)->instances.empty());
    // The loop runs over the play instances the fake handed out. Rows that fail before one is
    // created have nothing to check here.
    for (KTPlayHandle play : fakektplay::instances())
        QVERIFY(fakektplay::isDestroyed(play));
}

// With only one of the two times given, neither is used: the 16 bytes from offset 8, begin and end
// together, stay zero and the start still succeeds.
void tst_RemotePlayback::timesMissingLeaveTheRangeZero()
{
    QVERIFY(open(R"({"channel": 2, "begin time": "2024-02-29 10:00:00"})"));
    const QByteArray bytes = fakektnet::callsOf("KTNetStartRecordPlayEx").first().record;
    QVERIFY(isZero(bytes.mid(8, 16)));
}

// With "sync play" the open prepares the instance and reports success, but starts neither the
// record play nor the player. Both are left to the group that takes the instance.
void tst_RemotePlayback::syncPlayStartsNothingOnTheDevice()
{
    auto *instance = static_cast<remote_playback *>(open(
        R"({"channel": 4, "sync play": true, "begin time": "2024-02-29 10:05:00", "end time": "2024-02-29 11:00:00"})"));
    QVERIFY(instance);
    QVERIFY(instance->syncPlay());
    // Running means here that the instance accepts operations, not that a record play is open.
    QVERIFY(instance->isRunning());
    QVERIFY(fakektnet::callsOf("KTNetStartRecordPlayEx").isEmpty());
    QVERIFY(fakektplay::callsOf("KTPlayStartPlay").isEmpty());
    QVERIFY(logLines().contains("[10.0.0.5 ch:4] call <remote_playback start> result:success\n"));
    // The group starts the record play later with the kept request.
    QCOMPARE(instance->restartPlay(), 0);
    // This start is the first one recorded, and its channel and begin time come from the request
    // kept since the open.
    const QByteArray bytes = fakektnet::callsOf("KTNetStartRecordPlayEx").first().record;
    QCOMPARE(bytes.mid(0, 4), u32Bytes(4));
    QCOMPARE(bytes.mid(8, 8), timeBytes(2024, 2, 29, 10, 5, 0));
    QCOMPARE(instance->recordPlayHandle(), fakektnet::lastRecordPlayHandle());
    // No group takes it here: handed back as a failed group start does, the
    // release at the end of the test deletes it.
    instance->setSyncPlay(false);
}

// One row per case of the class a speed asks for. The codes, as the operation tests below pair
// them with names: 1 normal, 3 pause, 4 and 7 for 2 and 16 times slower, 16 to 19 for 2 to 16
// times faster, 48 single frame, 50 to 54 for 1 to 16 times reverse.
void tst_RemotePlayback::streamClass_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    // The class of the latest start. It matters only for pause and single frame, which have no
    // speed of their own and return it unchanged.
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("expected");
    QTest::newRow("kind 0 fast") << 19 << 0 << 0 << 0;
    QTest::newRow("kind 0 reverse") << 54 << 0 << 0 << 0;
    // 2 times faster counts as ordinary forward play, so code 16 stays at class 0 where code 17
    // already gets 1.
    QTest::newRow("kind 1 2x faster is forward") << 16 << 1 << 0 << 0;
    QTest::newRow("kind 1 4x faster") << 17 << 1 << 0 << 1;
    QTest::newRow("kind 1 16x faster") << 19 << 1 << 0 << 1;
    QTest::newRow("kind 1 reverse") << 50 << 1 << 0 << 0;
    // Kind 2 has a class for each fast speed: 17 gives 2, 18 gives 4 and 19 gives 5. The numbers
    // are not consecutive, so they cannot be computed from the code by a plain offset.
    QTest::newRow("kind 2 4x faster") << 17 << 2 << 0 << 2;
    QTest::newRow("kind 2 8x faster") << 18 << 2 << 0 << 4;
    QTest::newRow("kind 2 16x faster") << 19 << 2 << 0 << 5;
    // 1 and 2 times reverse share class 20, and from there each faster reverse speed adds one, up
    // to 23 for code 54.
    QTest::newRow("kind 2 1x reverse") << 50 << 2 << 0 << 20;
    QTest::newRow("kind 2 2x reverse") << 51 << 2 << 0 << 20;
    QTest::newRow("kind 2 4x reverse") << 52 << 2 << 0 << 21;
    QTest::newRow("kind 2 8x reverse") << 53 << 2 << 0 << 22;
    QTest::newRow("kind 2 16x reverse") << 54 << 2 << 0 << 23;
    // The last class is 5 here to show that a real speed does not inherit it: normal goes back to
    // 0.
    QTest::newRow("kind 2 normal") << 1 << 2 << 5 << 0;
    QTest::newRow("kind 2 16x slower") << 7 << 2 << 5 << 0;
    QTest::newRow("pause keeps the last") << 3 << 2 << 21 << 21;
    QTest::newRow("single frame keeps the last") << 48 << 1 << 1 << 1;
    // Keeping the last class comes before the look at the kind, so even kind 0, which otherwise
    // gives 0, returns the 4.
    QTest::newRow("pause on kind 0 keeps the last") << 3 << 0 << 4 << 4;
    // A kind outside 0 to 2 is handled like kind 0 and gets class 0 for a fast speed.
    QTest::newRow("unknown kind") << 17 << 3 << 0 << 0;
}

void tst_RemotePlayback::streamClass()
{
    QFETCH(int, code);
    QFETCH(int, kind);
    QFETCH(int, last);
    QFETCH(int, expected);
    // The class is compared as an int, so a failure prints a number rather than a character.
    QCOMPARE(int(remote_playback::streamClass(code, kind, uint8_t(last))), expected);
}

// Decides whether a change from one code to another needs a new record play. Where the speed
// groups do not settle it, the classes of both codes are compared, each worked out with the same
// last class.
void tst_RemotePlayback::restartRule_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("restart");
    QTest::newRow("same code") << 18 << 18 << 2 << 4 << false;
    // Both codes ask for class 20, so this pair is exempt from the rule that kind 2 restarts on a
    // change within the reverse speeds.
    QTest::newRow("1x to 2x reverse, kind 2") << 50 << 51 << 2 << 20 << false;
    QTest::newRow("2x to 1x reverse, kind 2") << 51 << 50 << 2 << 20 << false;
    QTest::newRow("2x to 4x reverse, kind 2") << 51 << 52 << 2 << 20 << true;
    // Kind 1 uses class 0 for every reverse speed, so a new record play would bring the same data;
    // only the player changes its speed.
    QTest::newRow("2x to 4x reverse, kind 1") << 51 << 52 << 1 << 0 << false;
    QTest::newRow("2x to 4x reverse, kind 0") << 51 << 52 << 0 << 0 << false;
    // Code 16 belongs to the normal group and 17 to the fast one, so a step from 2 to 4 times
    // faster crosses a border and restarts.
    QTest::newRow("forward to fast, kind 1") << 16 << 17 << 1 << 0 << true;
    QTest::newRow("fast to fast, kind 1") << 17 << 19 << 1 << 1 << false;
    QTest::newRow("fast to fast, kind 2") << 17 << 19 << 2 << 2 << true;
    QTest::newRow("forward to forward, kind 2") << 4 << 16 << 2 << 0 << false;
    QTest::newRow("forward to reverse, kind 1") << 1 << 50 << 1 << 0 << true;
    QTest::newRow("forward to reverse, kind 0") << 1 << 50 << 0 << 0 << false;
    QTest::newRow("fast to reverse, kind 0") << 19 << 54 << 0 << 0 << false;
    // Pause is in no group, so the classes decide: 17 gives 2, and pause keeps the last class,
    // also 2. They are equal and the record play goes on.
    QTest::newRow("pause after fast, kind 2") << 17 << 3 << 2 << 2 << false;
    QTest::newRow("pause after fast, kind 1") << 17 << 3 << 1 << 1 << false;
    QTest::newRow("single frame after 8x, kind 2") << 18 << 48 << 2 << 4 << false;
    // Single frame keeps the last class 5 while normal gives 0. The classes differ, so this
    // restarts although single frame brings no speed of its own.
    QTest::newRow("single frame after normal, last class fast") << 1 << 48 << 2 << 5 << true;
    QTest::newRow("fast after single frame, kind 2") << 48 << 17 << 2 << 2 << false;
    // Coming from single frame, the old side counts as the kept class 4 and normal as 0, hence the
    // restart. In the row before, both sides give 2.
    QTest::newRow("normal after single frame, kind 2") << 48 << 1 << 2 << 4 << true;
}

void tst_RemotePlayback::restartRule()
{
    QFETCH(int, current);
    QFETCH(int, requested);
    QFETCH(int, kind);
    QFETCH(int, last);
    QFETCH(bool, restart);
    QCOMPARE(remote_playback::needsRestart(current, requested, kind, uint8_t(last)), restart);
}

void tst_RemotePlayback::operationPairs_data()
{
    // From the rules: groups R {50..54}, N {7, 6, 5, 4, 1, 16}, F {17, 18,
    // 19}; a restart for kinds above 0 between groups, for kind 2 within R
    // or F, else when the stream classes differ. The modes: a reverse code
    // first switches the player into reverse (50) and then plays the forward
    // speed of its size; leaving reverse sends 2 first.
    QTest::addColumn<int>("kind");
    // The columns give two operations to run in turn. restart, streamClass, modes and current
    // describe what the second one does, starting from the state the first one left.
    QTest::addColumn<bool>("brand102");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<int>("streamClass");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<int>("current");

    // kind 0: nothing restarts, the player still reverses.
    QTest::newRow("k0 normal > 16x faster") << 0 << false << QByteArray("normal") << QByteArray("16 times faster")
                                            << false << 0 << QStringList{"19/0"} << 19;
    // The player needs two calls: 50 turns it into reverse and 1 sets the normal speed. The
    // operation code kept by the instance is 50, not the last mode sent.
    QTest::newRow("k0 normal > 1x reverse") << 0 << false << QByteArray("normal") << QByteArray("1 times reverse")
                                            << false << 0 << QStringList{"50/0", "1/0"} << 50;
    QTest::newRow("k0 8x reverse > normal") << 0 << false << QByteArray("8 times reverse") << QByteArray("normal")
                                            << false << 0 << QStringList{"2/0", "1/0"} << 1;
    // Code 52 is 4 times reverse, and the player gets the forward code of the same size, 17, once
    // it runs in reverse.
    QTest::newRow("k0 16x slower > 4x reverse")
        << 0 << false << QByteArray("16 times slower") << QByteArray("4 times reverse") << false << 0
        << QStringList{"50/0", "17/0"} << 52;
    // kind 1: fast codes get class 1.
    QTest::newRow("k1 normal > 2x faster") << 1 << false << QByteArray("normal") << QByteArray("2 times faster")
                                           << false << 0 << QStringList{"16/0"} << 16;
    QTest::newRow("k1 2x faster > 4x faster") << 1 << false << QByteArray("2 times faster")
                                              << QByteArray("4 times faster") << true << 1 << QStringList{"17/0"}
                                              << 17;
    QTest::newRow("k1 4x faster > 16x faster") << 1 << false << QByteArray("4 times faster")
                                               << QByteArray("16 times faster") << false << 1
                                               << QStringList{"19/0"} << 19;
    QTest::newRow("k1 8x faster > 2x slower") << 1 << false << QByteArray("8 times faster")
                                              << QByteArray("2 times slower") << true << 0 << QStringList{"4/0"}
                                              << 4;
    QTest::newRow("k1 normal > 1x reverse") << 1 << false << QByteArray("normal") << QByteArray("1 times reverse")
                                            << true << 0 << QStringList{"50/0", "1/0"} << 50;
    // The player is already in reverse, so no second 50 is sent; only the speed changes, from 1 to
    // 16.
    QTest::newRow("k1 1x reverse > 2x reverse") << 1 << false << QByteArray("1 times reverse")
                                                << QByteArray("2 times reverse") << false << 0
                                                << QStringList{"16/0"} << 51;
    QTest::newRow("k1 2x reverse > 4x reverse") << 1 << false << QByteArray("2 times reverse")
                                                << QByteArray("4 times reverse") << false << 0
                                                << QStringList{"17/0"} << 52;
    // 2 takes the player out of reverse before the fast speed 18 is set. The restart comes from
    // crossing from the reverse group into the fast one.
    QTest::newRow("k1 16x reverse > 8x faster") << 1 << false << QByteArray("16 times reverse")
                                                << QByteArray("8 times faster") << true << 1
                                                << QStringList{"2/0", "18/0"} << 18;
    // kind 2: fast and reverse speeds each ask for their own class.
    QTest::newRow("k2 normal > 2x faster") << 2 << false << QByteArray("normal") << QByteArray("2 times faster")
                                           << false << 0 << QStringList{"16/0"} << 16;
    QTest::newRow("k2 2x slower > 16x slower") << 2 << false << QByteArray("2 times slower")
                                               << QByteArray("16 times slower") << false << 0
                                               << QStringList{"7/0"} << 7;
    QTest::newRow("k2 normal > 4x faster") << 2 << false << QByteArray("normal") << QByteArray("4 times faster")
                                           << true << 2 << QStringList{"17/0"} << 17;
    QTest::newRow("k2 4x faster > 8x faster") << 2 << false << QByteArray("4 times faster")
                                              << QByteArray("8 times faster") << true << 4 << QStringList{"18/0"}
                                              << 18;
    QTest::newRow("k2 8x faster > 16x faster") << 2 << false << QByteArray("8 times faster")
                                               << QByteArray("16 times faster") << true << 5
                                               << QStringList{"19/0"} << 19;
    QTest::newRow("k2 normal > 1x reverse") << 2 << false << QByteArray("normal") << QByteArray("1 times reverse")
                                            << true << 20 << QStringList{"50/0", "1/0"} << 50;
    QTest::newRow("k2 1x reverse > 2x reverse") << 2 << false << QByteArray("1 times reverse")
                                                << QByteArray("2 times reverse") << false << 20
                                                << QStringList{"16/0"} << 51;
    // Class 20 becomes 21, so the device has to send different data, while the player needs
    // nothing but its new speed.
    QTest::newRow("k2 2x reverse > 4x reverse") << 2 << false << QByteArray("2 times reverse")
                                                << QByteArray("4 times reverse") << true << 21
                                                << QStringList{"17/0"} << 52;
    QTest::newRow("k2 8x reverse > 16x reverse") << 2 << false << QByteArray("8 times reverse")
                                                 << QByteArray("16 times reverse") << true << 23
                                                 << QStringList{"19/0"} << 54;
    QTest::newRow("k2 4x reverse > normal") << 2 << false << QByteArray("4 times reverse") << QByteArray("normal")
                                            << true << 0 << QStringList{"2/0", "1/0"} << 1;
    QTest::newRow("k2 16x faster > 1x reverse") << 2 << false << QByteArray("16 times faster")
                                                << QByteArray("1 times reverse") << true << 20
                                                << QStringList{"50/0", "1/0"} << 50;
    // Pause is sent to the player, but the kept operation stays 17, so the instance still knows
    // which speed to go back to.
    QTest::newRow("k2 4x faster > pause") << 2 << false << QByteArray("4 times faster") << QByteArray("pause")
                                          << false << 2 << QStringList{"3/0"} << 17;
    // Unlike pause, single frame becomes the current operation, while the stream class stays at 4
    // for the next comparison.
    QTest::newRow("k2 8x faster > single frame") << 2 << false << QByteArray("8 times faster")
                                                 << QByteArray("single frame") << false << 4
                                                 << QStringList{"48/0"} << 48;
    // "isBrand102": kind 0 whatever the device says, the Ex form with 1.
    QTest::newRow("k2 brand102 normal > 4x faster") << 2 << true << QByteArray("normal")
                                                    << QByteArray("4 times faster") << false << 0
                                                    << QStringList{"17/1x"} << 17;
    // Only the speed uses the Ex form with flag 1. The switch into reverse still goes through the
    // plain call with 0.
    QTest::newRow("k2 brand102 normal > 2x reverse") << 2 << true << QByteArray("normal")
                                                     << QByteArray("2 times reverse") << false << 0
                                                     << QStringList{"50/0", "16/1x"} << 51;
}

void tst_RemotePlayback::operationPairs()
{
    QFETCH(int, kind);
    QFETCH(bool, brand102);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, restart);
    QFETCH(int, streamClass);
    QFETCH(QStringList, modes);
    QFETCH(int, current);

    setDevice(m_connection, kind, true);
    auto *instance = static_cast<remote_playback *>(open());
    QVERIFY(instance);
    // The first operation only sets the scene and may restart the record play itself, so the
    // handle and the call counts are taken after it.
    QCOMPARE(instance->setOperation(operationJson(from.constData(), brand102).constData()), 0);
    const KTNetHandle before = instance->recordPlayHandle();
    const int netFrom = fakektnet::calls().size();
    const int playFrom = fakektplay::calls().size();

    QCOMPARE(instance->setOperation(operationJson(to.constData(), brand102).constData()), 0);
    // The whole list is compared, so an additional mode call or a different order fails as well.
    QCOMPARE(playModesSince(playFrom), modes);
    QCOMPARE(instance->currentOperation(), current);
    const auto stops = netCallsSince(netFrom, "KTNetStopRecordPlay");
    const auto starts = netCallsSince(netFrom, "KTNetStartRecordPlayEx");
    if (restart) {
        QCOMPARE(stops.size(), 1);
        // The stop has to name the record play that was open before, so that it is not left
        // running beside the new one.
        QCOMPARE(stops[0].value, before);
        QCOMPARE(starts.size(), 1);
        QCOMPARE(int(starts[0].record[61]), streamClass);
        QCOMPARE(int(starts[0].record[62]), 1);    // sent for a speed change
        QCOMPARE(int(starts[0].record[63]), 0);
        QVERIFY(fakektnet::recordPlayStopped(before));
        QCOMPARE(instance->recordPlayHandle(), starts[0].value);
        // Frames of the old record play still wait in the player. The restart has to drop them, or
        // the old data would be shown before the new.
        const QByteArrayList player = playFunctionsSince(playFrom);
        QVERIFY(player.contains("KTPlayClearFrameBuffer"));
        QVERIFY(player.contains("KTPlayClearFlagEx"));
        // The kept request carries the class, but not the speed byte.
        QCOMPARE(int(instance->recordPlayRequest().SpeedChange), 0);
    } else {
        QVERIFY(stops.isEmpty());
        QVERIFY(starts.isEmpty());
        // Without a restart the handle must be untouched; frames keep flowing through the same
        // record play.
        QCOMPARE(instance->recordPlayHandle(), before);
    }
    // Checked in both branches: after a restart it is the class just sent, otherwise the one the
    // running record play was started with.
    QCOMPARE(int(instance->lastStreamClass()), streamClass);
}

void tst_RemotePlayback::restartMovesTheBeginToThePlayedTime_data()
{
    QTest::addColumn<qint64>("played");
    QTest::addColumn<QByteArray>("begin");
    // The request holds whole seconds, so the played time is rounded at half a second: 37.499999
    // gives 37, and 37.500000 in the next row gives 38.
    QTest::newRow("rounded down") << qint64(playedAt(10, 7, 37, 499999)) << timeBytes(2024, 2, 29, 10, 7, 37);
    QTest::newRow("rounded up") << qint64(playedAt(10, 7, 37, 500000)) << timeBytes(2024, 2, 29, 10, 7, 38);
    // 23:59:59.7 rounds up to the next second, which carries through minute, hour, day and month
    // to 1 March.
    QTest::newRow("over midnight") << qint64(playedAt(23, 59, 59, 700000)) << timeBytes(2024, 3, 1, 0, 0, 0);
    // A played time of 0 means that no frame was shown yet. Converted like the others it would ask
    // for records from 1970, so the begin of the request is kept.
    QTest::newRow("nothing played yet keeps the begin") << qint64(0) << timeBytes(2024, 2, 29, 10, 5, 0);
}

void tst_RemotePlayback::restartMovesTheBeginToThePlayedTime()
{
    QFETCH(qint64, played);
    QFETCH(QByteArray, begin);
    auto *instance = static_cast<remote_playback *>(open());
    fakektplay::setPlayedTime(played);
    // From normal to 8 times faster on a kind 2 device forces a restart, and that restart is what
    // takes over the played time.
    QCOMPARE(instance->setOperation(operationJson("8 times faster").constData()), 0);
    const QByteArray bytes = fakektnet::callsOf("KTNetStartRecordPlayEx").last().record;
    QCOMPARE(bytes.mid(8, 8), begin);
    // Only the begin moves; the end stays as the request gave it.
    QCOMPARE(bytes.mid(16, 8), timeBytes(2024, 2, 29, 11, 0, 0));
    // The played time is read after the old record play stopped.
    const QByteArrayList player = fakektplay::functionNames();
    // lastIndexOf picks the calls of the restart, in case the open made the same ones earlier.
    QVERIFY(player.lastIndexOf("KTPlayGetCurPlayedTime") > player.lastIndexOf("KTPlayClearFlagEx"));
}

void tst_RemotePlayback::pauseKeepsOperationAndReverse()
{
    auto *instance = static_cast<remote_playback *>(open());
    QCOMPARE(instance->setOperation(operationJson("4 times reverse").constData()), 0);
    QVERIFY(instance->reverseMode());
    const int playFrom = fakektplay::calls().size();
    QCOMPARE(instance->setOperation(operationJson("pause").constData()), 0);
    // Only the 3 is sent. A 2 before it would take the player out of reverse, and going on would
    // then play forward.
    QCOMPARE(playModesSince(playFrom), QStringList{"3/0"});
    QCOMPARE(instance->currentOperation(), 52);
    QVERIFY(instance->reverseMode());
    QCOMPARE(int(instance->lastStreamClass()), 21);
    // Going on at the same speed after the pause needs no new record play.
    const int netFrom = fakektnet::calls().size();
    // The kept code is still 52, so this is the same-code case of needsRestart and the open record
    // play is used further.
    QCOMPARE(instance->setOperation(operationJson("4 times reverse").constData()), 0);
    QVERIFY(netCallsSince(netFrom, "KTNetStartRecordPlayEx").isEmpty());
}

// The result codes tell the causes apart: -19 for reverse play the device lacks, -1 for an
// operation that is missing or not listed, -3 for text that is not JSON.
void tst_RemotePlayback::refusedOperations_data()
{
    QTest::addColumn<bool>("reverseBit");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("result");
    QTest::newRow("reverse without the bit") << false << operationJson("1 times reverse") << -19;
    QTest::newRow("16x reverse without the bit") << false << operationJson("16 times reverse") << -19;
    // The brand flag makes the device count as kind 0, but the reverse bit is still asked for.
    QTest::newRow("reverse without the bit, brand102") << false << operationJson("2 times reverse", true) << -19;
    // The reverse bit is set in this and the following rows, so it cannot be the cause of the
    // refusal.
    QTest::newRow("unlisted operation") << true << operationJson("3 times faster") << -1;
    QTest::newRow("operation missing") << true << QByteArray("{}") << -1;
    QTest::newRow("text does not parse") << true << QByteArray("{operation") << -3;
}

void tst_RemotePlayback::refusedOperations()
{
    QFETCH(bool, reverseBit);
    QFETCH(QByteArray, json);
    QFETCH(int, result);
    setDevice(m_connection, 2, reverseBit);
    auto *instance = static_cast<remote_playback *>(open());
    const int netFrom = fakektnet::calls().size();
    const int playFrom = fakektplay::calls().size();
    QCOMPARE(instance->setOperation(json.constData()), result);
    // A refusal has to come before anything is touched: no record play is stopped, no mode is
    // sent, and the operation stays at 1 without reverse.
    QCOMPARE(fakektnet::calls().size(), netFrom);
    QVERIFY(playModesSince(playFrom).isEmpty());
    QCOMPARE(instance->currentOperation(), 1);
    QVERIFY(!instance->reverseMode());
    // Forward speeds stay allowed without the reverse bit.
    QCOMPARE(instance->setOperation(operationJson("2 times faster").constData()), 0);
}

void tst_RemotePlayback::seekTime()
{
    auto *instance = static_cast<remote_playback *>(open());
    // Gives the instance a speed with a class of its own, 2, so the seek below can be seen to keep
    // it.
    QCOMPARE(instance->setOperation(operationJson("4 times faster").constData()), 0);
    const KTNetHandle before = instance->recordPlayHandle();
    const int netFrom = fakektnet::calls().size();
    const int playFrom = fakektplay::calls().size();
    QCOMPARE(instance->seekTime(R"({"curDateTime": "2024-02-29 10:07:37", "isBrand102": false})"), 0);

    QVERIFY(fakektnet::recordPlayStopped(before));
    const QByteArrayList player = playFunctionsSince(playFrom);
    // The list is exact. The player is emptied and its time cleared, but the played time is not
    // read, since the new begin comes from the request.
    QCOMPARE(player, (QByteArrayList{"KTPlayClearFrameBuffer", "KTPlayClearFlagEx", "KTPlayClearTime"}));
    QCOMPARE(fakektplay::callsOf("KTPlayClearFlagEx").last().value1, int64_t(1));
    const auto starts = netCallsSince(netFrom, "KTNetStartRecordPlayEx");
    QCOMPARE(starts.size(), 1);
    const QByteArray bytes = starts[0].record;
    QCOMPARE(bytes.mid(8, 8), timeBytes(2024, 2, 29, 10, 7, 37));
    // A seek also moves the end, here from 11:00:00 to the last second of the day, so play can run
    // past the range first asked for.
    QCOMPARE(bytes.mid(16, 8), timeBytes(2024, 2, 29, 23, 59, 59));
    QCOMPARE(int(bytes[61]), 2);   // the class of the current speed
    QCOMPARE(int(bytes[62]), 0);
    QCOMPARE(int(bytes[63]), 1);   // sent for a seek
    // The mark belongs to the one start that was sent. If it stayed in the kept request, a later
    // restart would be announced as a seek too.
    QCOMPARE(int(instance->recordPlayRequest().Seek), 0);
    QCOMPARE(instance->recordPlayHandle(), starts[0].value);

    // A seek with "isBrand102" asks as on a device of kind 0.
    QCOMPARE(instance->seekTime(R"({"curDateTime": "2024-02-28 08:00:01", "isBrand102": true})"), 0);
    const QByteArray brand = fakektnet::callsOf("KTNetStartRecordPlayEx").last().record;
    QCOMPARE(brand.mid(8, 8), timeBytes(2024, 2, 28, 8, 0, 1));
    // The target lies on 28 February, yet the end stays on the 29th, so its day comes from the
    // kept request and not from the time sought.
    QCOMPARE(brand.mid(16, 8), timeBytes(2024, 2, 29, 23, 59, 59));
    // The speed is still 4 times faster, but kind 0 has no classes of its own, so 0 is sent
    // instead of 2.
    QCOMPARE(int(brand[61]), 0);
}

void tst_RemotePlayback::seekRefusals()
{
    auto *instance = static_cast<remote_playback *>(open());
    const int netFrom = fakektnet::calls().size();
    QCOMPARE(instance->seekTime("{curDateTime"), -3);
    QCOMPARE(instance->seekTime(R"({"curDateTime": "10:07:37"})"), -1);
    QCOMPARE(instance->seekTime(R"({})"), -1);
    // All three refusals are decided from the text alone, before the running record play is
    // stopped.
    QCOMPARE(fakektnet::calls().size(), netFrom);
    // The device refuses the new record play: -1, and the instance waits
    // without a record play for a restart.
    fakektnet::setRecordPlayStartResult(0);
    QCOMPARE(instance->seekTime(R"({"curDateTime": "2024-02-29 10:07:37"})"), -1);
    // The old record play was already stopped when the device refused, so there is no handle to
    // fall back to.
    QCOMPARE(instance->recordPlayHandle(), KTNetHandle(0));
    // A refused start does not end the instance; it keeps its player and can be started again.
    QVERIFY(instance->isRunning());
    QCOMPARE(instance->seekTime(R"({"curDateTime": "2024-02-29 10:08:00"})"), -1);
}

void tst_RemotePlayback::switchStream()
{
    auto *instance = static_cast<remote_playback *>(open());
    const int netFrom = fakektnet::calls().size();
    QCOMPARE(instance->switchStream(R"({"stream type": "main stream"})"), 0);
    QCOMPARE(instance->switchStream(R"({"stream type": "zero stream"})"), 0);   // main stream too
    // Both requests ended at the stream already playing, so the network library was not called for
    // either of them.
    QCOMPARE(fakektnet::calls().size(), netFrom);
    QCOMPARE(instance->switchStream("{stream"), -3);

    const KTNetHandle before = instance->recordPlayHandle();
    // 100 microseconds past the second round down, so the new stream has to begin at 10:06:12.
    fakektplay::setPlayedTime(playedAt(10, 6, 12, 100));
    QCOMPARE(instance->switchStream(R"({"stream type": "sub stream"})"), 0);
    QVERIFY(fakektnet::recordPlayStopped(before));
    const QByteArray bytes = fakektnet::callsOf("KTNetStartRecordPlayEx").last().record;
    QCOMPARE(int(bytes[60]), 1);
    QCOMPARE(bytes.mid(8, 8), timeBytes(2024, 2, 29, 10, 6, 12));
    // A stream switch is neither a speed change nor a seek, so both marks are zero in its start.
    QCOMPARE(int(bytes[62]), 0);
    QCOMPARE(int(bytes[63]), 0);
    // The play instance keeps running across the switch.
    QVERIFY(!fakektplay::isDestroyed(fakektplay::lastInstance()));
    // One play instance in all: only the record play behind it was replaced.
    QCOMPARE(fakektplay::callsOf("KTPlayCreatePlayInstance").size(), 1);
}

void tst_RemotePlayback::refusedRestartLeavesNoRecordPlay()
{
    auto *instance = static_cast<remote_playback *>(open());
    // Nothing sets this back before the speed change to normal succeeds below, so the refusal
    // covers one start only.
    fakektnet::setRecordPlayStartResult(0);
    QCOMPARE(instance->setOperation(operationJson("8 times faster").constData()), -1);
    QCOMPARE(instance->recordPlayHandle(), KTNetHandle(0));
    // The device would accept again, so this -1 and the next come from the instance: a stream
    // switch and a seek both need an open record play to replace.
    QCOMPARE(instance->switchStream(R"({"stream type": "sub stream"})"), -1);
    QCOMPARE(instance->seekTime(R"({"curDateTime": "2024-02-29 10:07:37"})"), -1);
    // A speed change that restarts obtains a record play again.
    QCOMPARE(instance->setOperation(operationJson("normal").constData()), 0);
    // The restart gave the instance a handle again, and with it the seek that was refused above
    // succeeds.
    QVERIFY(instance->recordPlayHandle() != 0);
    QCOMPARE(instance->seekTime(R"({"curDateTime": "2024-02-29 10:07:37"})"), 0);
}

void tst_RemotePlayback::restartAndStopPlay()
{
    auto *instance = static_cast<remote_playback *>(open());
    const KTNetHandle first = instance->recordPlayHandle();
    QCOMPARE(instance->stopPlay(), 0);
    QVERIFY(fakektnet::recordPlayStopped(first));
    QCOMPARE(instance->recordPlayHandle(), KTNetHandle(0));
    // Stopping twice is allowed. The handle was cleared by the first call, so the second finds
    // nothing to stop and the library is called once.
    QCOMPARE(instance->stopPlay(), 0);
    QCOMPARE(fakektnet::callsOf("KTNetStopRecordPlay").size(), 1);

    QCOMPARE(instance->restartPlay(), 0);
    const KTNetHandle second = instance->recordPlayHandle();
    QVERIFY(second != 0 && second != first);
    // A restart while a record play is open stops it first: none is lost.
    QCOMPARE(instance->restartPlay(), 0);
    QVERIFY(fakektnet::recordPlayStopped(second));
    // Comparing the whole list shows that exactly one record play is open and that it is the one
    // the instance knows.
    QCOMPARE(fakektnet::openRecordPlays(), QVector<KTNetHandle>{instance->recordPlayHandle()});

    fakektnet::setRecordPlayStartResult(0);
    // The old record play is stopped before the new one is asked for, so a refusal leaves none
    // open.
    QCOMPARE(instance->restartPlay(), -1);
    QVERIFY(fakektnet::openRecordPlays().isEmpty());

    // A stopped instance opens nothing.
    instance->stop();
    // After stop() a restart is refused by the instance itself, or a record play would be opened
    // that nobody stops any more.
    QCOMPARE(instance->restartPlay(), -1);
    QVERIFY(fakektnet::openRecordPlays().isEmpty());
}

void tst_RemotePlayback::dataRequestMessage()
{
    auto *instance = static_cast<remote_playback *>(open());
    const KTPlayHandle play = fakektplay::lastInstance();
    // The player says that it runs short of data, and the instance passes this on to the device
    // for its own record play.
    fakektplay::deliverMessage(play, KTPLAY_MSG_NEED_DATA);
    const auto requests = fakektnet::callsOf("KTNetReqRecordData");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].handle, instance->recordPlayHandle());
    // The message is handled inside the library, so the caller gets no report of it.
    QCOMPARE(g_received.count.load(), 0);
    // Without a record play nothing is asked.
    instance->stopPlay();
    fakektplay::deliverMessage(play, KTPLAY_MSG_NEED_DATA);
    // The count is still 1: the handle is 0 after stopPlay, and no request is made with it.
    QCOMPARE(fakektnet::callsOf("KTNetReqRecordData").size(), 1);
}

void tst_RemotePlayback::releaseMessage()
{
    void *handle = open();
    auto *instance = static_cast<remote_playback *>(handle);
    const KTPlayHandle play = fakektplay::lastInstance();
    const KTNetHandle recordPlay = instance->recordPlayHandle();
    // The player asks to be given up. Within this one message the instance stops its record play
    // and destroys its play instance, but the object stays, because the caller still holds its
    // handle.
    fakektplay::deliverMessage(play, KTPLAY_MSG_RELEASE_REQUEST);
    QVERIFY(fakektnet::recordPlayStopped(recordPlay));
    QVERIFY(fakektplay::isDestroyed(play));
    QVERIFY(instance->playHandle() == nullptr);
    QCOMPARE(instance->recordPlayHandle(), KTNetHandle(0));
    QCOMPARE(g_received.count.load(), 0);
    // Operations find nothing to act on; the release still works.
    QCOMPARE(instance->setOperation(operationJson("normal").constData()), -1);
    // With the play handle gone the operations return -1 instead of calling a library with a null
    // handle.
    QCOMPARE(instance->seekTime(R"({"curDateTime": "2024-02-29 10:07:37"})"), -1);
    QCOMPARE(instance->switchStream(R"({"stream type": "sub stream"})"), -1);
    QCOMPARE(instance->restartPlay(), -1);
    QCOMPARE(wrapperReleaseInstance(m_connection, handle), 0);
    // The count stays at one, so the release saw that the play instance was gone and did not
    // destroy it a second time.
    QCOMPARE(fakektplay::callsOf("KTPlayDestroyPlayInstance").size(), 1);
    QVERIFY(logLines().contains("[10.0.0.5 ch:3] call <remote_playback stop> result:success\n"));
}

// Codes of the network library and messages of the player use separate tables but give the same
// kind of report. An empty status stands for a code that is swallowed without one.
void tst_RemotePlayback::reports_data()
{
    QTest::addColumn<bool>("fromPlayer");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("status");
    QTest::newRow("303") << false << 303 << "start open stream";
    QTest::newRow("304") << false << 304 << "open stream success";
    QTest::newRow("301") << false << 301 << "record no data";
    QTest::newRow("300") << false << 300 << "preivew closed";
    QTest::newRow("324") << false << 324 << "network frame arrieved";
    QTest::newRow("325") << false << 325 << "max playback number";
    QTest::newRow("302 no report") << false << 302 << "";
    // A code without a text of its own is still reported, as "unknown error". Only codes left out
    // on purpose, such as 302 or message 1, stay silent.
    QTest::newRow("312") << false << 312 << "unknown error";
    QTest::newRow("message 11") << true << 11 << "file play end";
    QTest::newRow("message 21") << true << 21 << "create decoder failed";
    QTest::newRow("message 35") << true << 35 << "normal frame";
    QTest::newRow("message 2") << true << 2 << "unknown error";
    QTest::newRow("message 1 no report") << true << 1 << "";
}

void tst_RemotePlayback::reports()
{
    QFETCH(bool, fromPlayer);
    QFETCH(int, code);
    QFETCH(QString, status);
    open();
    if (fromPlayer)
        fakektplay::deliverMessage(fakektplay::lastInstance(), code);
    else
        fakektnet::deliverRecordPlayStatus(code);
    const QByteArrayList texts = g_received.all();
    // For the silent codes an empty list is the whole expectation, and the JSON checks below would
    // have nothing to read.
    if (status.isEmpty()) {
        QVERIFY(texts.isEmpty());
        return;
    }
    QCOMPARE(texts.size(), 1);
    const QJsonObject report = QJsonDocument::fromJson(texts[0]).object();
    // Exactly two keys, so a field added to the report would be noticed here.
    QCOMPARE(report.size(), 2);
    QCOMPARE(report.value("channel").toInt(), 3);
    QCOMPARE(report.value("status").toString(), status);
}

void tst_RemotePlayback::deviceTextPassesUnchanged()
{
    open();
    // The unusual spacing would be lost if the text were parsed and written again, so it shows
    // that the bytes are passed on as they came.
    fakektnet::deliverRecordPlayText("{ \"raw\" : 1 }");
    fakektnet::deliverRecordPlayText(nullptr);
    // The null text after it produced no report, so the list holds one entry only.
    QCOMPARE(g_received.all(), QByteArrayList{"{ \"raw\" : 1 }"});
}

void tst_RemotePlayback::frameCallbackAnswers()
{
    open();
    const KTPlayHandle play = fakektplay::lastInstance();
    // The answer 1 tells the network library that the frame was taken, and the player's frame
    // count confirms it.
    QCOMPARE(fakektnet::deliverRecordPlayFrame(QByteArray(64, 'f')), 1);
    QCOMPARE(fakektplay::frameCount(play), 1);
    // The player refuses for lack of memory: the frame is not taken.
    fakektplay::setResult("KTPlayInputNetFrame", KTPLAY_E_OUTOFMEMORY);
    QCOMPARE(fakektnet::deliverRecordPlayFrame(QByteArray(64, 'f')), 0);
    // Any other answer counts as taken.
    fakektplay::setResult("KTPlayInputNetFrame", -1);
    QCOMPARE(fakektnet::deliverRecordPlayFrame(QByteArray(64, 'f')), 1);
}

void tst_RemotePlayback::releasedSyncMemberStaysAlive()
{
    // No times are given; the request is accepted all the same, and "sync play" keeps the open
    // from starting anything.
    void *handle = open(R"({"channel": 5, "sync play": true})");
    auto *instance = static_cast<remote_playback *>(handle);
    // Plays the part of the group, so that there is a record play that the release could wrongly
    // stop.
    QCOMPARE(instance->restartPlay(), 0);
    const KTNetHandle recordPlay = instance->recordPlayHandle();
    // For a group member the release only ends the caller's hold. The object must survive it,
    // since the test goes on using the pointer, as a group would.
    QCOMPARE(wrapperReleaseInstance(m_connection, handle), 0);
    // Left to its group: not running, nothing stopped, nothing reported.
    QVERIFY(!instance->isRunning());
    QVERIFY(!fakektnet::recordPlayStopped(recordPlay));
    QVERIFY(!fakektplay::isDestroyed(fakektplay::lastInstance()));
    // The record play is still open, so frames keep coming. The instance answers 0 because it no
    // longer runs and does not hand them to the player.
    QCOMPARE(fakektnet::deliverRecordPlayFrame(QByteArray(16, 'f')), 0);
    fakektnet::deliverRecordPlayStatus(304);
    QCOMPARE(g_received.count.load(), 0);
    // The group stops and deletes it.
    instance->stopPlay();
    instance->stop();
    // The order matters: first the record play and the player are stopped, then the tie to the
    // connection is cut, and only then may the object be deleted.
    instance->detachFromConnection();
    QVERIFY(fakektnet::recordPlayStopped(recordPlay));
    QVERIFY(!instance->syncPlay());
    // This test deletes the instance itself, because the release above left it to its group and no
    // group exists here.
    delete instance;
}

void tst_RemotePlayback::nothingAfterStop()
{
    void *handle = open();
    const KTNetHandle recordPlay = fakektnet::lastRecordPlayHandle();
    const KTPlayHandle play = fakektplay::lastInstance();
    // The release waits for the report that is running.
    QVERIFY(wrapperfixtures::endWaitsForRunningReport([] { fakektnet::postRecordPlayStatus(304); },
                                                      [&] { wrapperReleaseInstance(m_connection, handle); }));
    fakektnet::waitIdle();
    // The one report is the one that was running when the release began; none followed it.
    QCOMPARE(g_received.count.load(), 1);
    QVERIFY(fakektnet::recordPlayStopped(recordPlay));
    QVERIFY(fakektplay::isDestroyed(play));
    // Whatever the libraries still try reaches nobody.
    fakektnet::deliverRecordPlayStatus(324, recordPlay);
    // The callback itself answers 0 or 1, as frameCallbackAnswers shows, so -1 means that the fake
    // found no callback to call.
    QCOMPARE(fakektnet::deliverRecordPlayFrame(QByteArray(40, 'f'), recordPlay), -1);
    fakektplay::deliverMessage(play, 11);
    QCOMPARE(g_received.count.load(), 1);
    QCOMPARE(fakektplay::frameCount(play), 0);
}

void tst_RemotePlayback::stopAlwaysLogs()
{
    // Built directly and never opened: it has no request, so the log line names channel 0, and
    // there are no handles to stop.
    remote_playback instance(static_cast<wrapper_connection *>(m_connection));
    QCOMPARE(instance.stop(), 0);
    QVERIFY(logLines().contains("[10.0.0.5 ch:0] call <remote_playback stop> result:success\n"));
    // Stopping with nothing open makes no library calls, yet it still returns 0 and writes its
    // line.
    QVERIFY(fakektnet::callsOf("KTNetStopRecordPlay").isEmpty());
    QVERIFY(fakektplay::callsOf("KTPlayStopPlay").isEmpty());
}

void tst_RemotePlayback::logoutStopsIt()
{
    QVERIFY(open());
    const KTNetHandle recordPlay = fakektnet::lastRecordPlayHandle();
    const KTPlayHandle play = fakektplay::lastInstance();
    QCOMPARE(wrapperLogout(m_connection), 0);
    QVERIFY(fakektnet::recordPlayStopped(recordPlay));
    QVERIFY(fakektplay::isDestroyed(play));
    const QByteArrayList names = fakektnet::functionNames();
    // The record play runs over the connection, so it has to be stopped while the connection still
    // exists. The check of recordPlayStopped above makes sure that the first name is in the list.
    QVERIFY(names.indexOf("KTNetStopRecordPlay") < names.indexOf("KTNetConnectionStop"));
    QVERIFY(logLines().contains("[10.0.0.5] call <logout_clear_instance> name:remote_playback\n"));
}

void tst_RemotePlayback::releaseMessageRacingOperations()
{
    // The play library's release message stops the record play and destroys
    // the play instance on its own thread while the caller changes speed,
    // seeks and switches streams and the network library delivers frames:
    // every operation sees either both or neither, nothing is used after it
    // was destroyed, and no record play stays open once the instance is gone.
    for (int round = 0; round < 40; ++round) {
        // The connection is kept for all rounds while the fakes forget everything, so each round
        // logs in again and sets the device fields anew.
        fakektnet::reset();
        fakektplay::reset();
        QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
        setDevice(m_connection, 2, true);
        auto *instance = static_cast<remote_playback *>(open());
        QVERIFY(instance);
        const KTPlayHandle play = fakektplay::lastInstance();
        // Queued before the race starts, so the network thread is busy with frame callbacks while
        // the other two threads begin.
        for (int i = 0; i < 30; ++i)
            fakektnet::postRecordPlayFrame(QByteArray(32, 'f'));
        // The caller thread spins on this flag, so its start-up time does not decide the race.
        // From here to the join there may be no check: a failing one returns, and destroying a
        // thread that was not joined ends the program.
        std::atomic<bool> go{false};
        std::thread caller([&] {
            while (!go) {
            }
            static const char *const operations[] = {"8 times faster", "1 times reverse", "normal",
                                                     "16 times reverse", "pause"};
            for (int i = 0; i < 10; ++i) {
                // The offset by the round changes which operation meets the release message: round
                // 0 starts with "8 times faster", round 1 with "1 times reverse". The results are
                // ignored, since success and refusal are both right here.
                instance->setOperation(operationJson(operations[(i + round) % 5]).constData());
                instance->seekTime(R"({"curDateTime": "2024-02-29 10:07:37"})");
                // Alternating between the two streams makes the switches real ones; asking for the
                // same stream again would change nothing.
                instance->switchStream(i % 2 ? R"({"stream type": "sub stream"})" : R"({"stream type": "main stream"})");
                instance->restartPlay();
                fakektnet::postRecordPlayFrame(QByteArray(32, 'f'));
            }
        });
        go = true;
        // Both messages are posted, not delivered, so they are handled on the play library's
        // thread while the caller works.
        fakektplay::postMessage(play, KTPLAY_MSG_NEED_DATA);
        fakektplay::postMessage(play, KTPLAY_MSG_RELEASE_REQUEST);
        // The caller is joined before the queues are waited for, because it still posts frames.
        // The checks below run once all three threads are quiet.
        caller.join();
        fakektplay::waitIdle();
        fakektnet::waitIdle();
        QVERIFY(fakektplay::isDestroyed(play));
        QVERIFY(instance->playHandle() == nullptr);
        // Operations after the release open nothing.
        QVERIFY(fakektnet::openRecordPlays().isEmpty());
        // The operations have ended, so nobody uses the instance any more when the release takes
        // it away.
        QCOMPARE(wrapperReleaseInstance(m_connection, instance), 0);
        // Nothing used the play instance once it was stopped.
        const QVector<fakektplay::Call> calls = fakektplay::calls();
        // Looks for the first stop of the player. From there on the only call allowed is the one
        // that destroys it, so a late mode change or frame would be found by name.
        int stopped = -1;
        for (int i = 0; i < calls.size(); ++i) {
            if (calls[i].function == "KTPlayStopPlay") {
                stopped = i;
                break;
            }
        }
        QVERIFY(stopped >= 0);
        for (int i = stopped + 1; i < calls.size(); ++i)
            QVERIFY2(calls[i].function == "KTPlayDestroyPlayInstance", calls[i].function.constData());
        // The release message and the later release both end the instance, but the play instance
        // may be destroyed only once.
        QCOMPARE(fakektplay::callsOf("KTPlayDestroyPlayInstance").size(), 1);
    }
}

void tst_RemotePlayback::operationsRacingStop()
{
    // Operations on one caller thread and the release on another: no record
    // play is left open after both, whichever came first.
    for (int round = 0; round < 40; ++round) {
        fakektnet::reset();
        fakektplay::reset();
        QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
        setDevice(m_connection, 2, true);
        void *handle = open();
        auto *instance = static_cast<remote_playback *>(handle);
        std::atomic<bool> go{false};
        std::thread caller([&] {
            while (!go) {
            }
            // Over 40 rounds each of the four operations meets the stop ten times.
            switch (round % 4) {
            case 0: instance->setOperation(operationJson("8 times faster").constData()); break;
            case 1: instance->seekTime(R"({"curDateTime": "2024-02-29 10:07:37"})"); break;
            case 2: instance->switchStream(R"({"stream type": "sub stream"})"); break;
            default: instance->restartPlay(); break;
            }
        });
        go = true;
        // Runs on the test's own thread against the single operation. If the operation comes
        // first, stop() has to close the record play it opened; if it comes second, it must not
        // open one.
        instance->stop();
        caller.join();
        QVERIFY(fakektnet::openRecordPlays().isEmpty());
        QVERIFY(!instance->isRunning());
        // The release may free the instance, so it has to wait until the caller thread was joined.
        QCOMPARE(wrapperReleaseInstance(m_connection, handle), 0);
    }
}

// Starts the tests with a core application and no GUI, so they run without a display. The moc file
// is included below because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_RemotePlayback)
#include "tst_remoteplayback.moc"
