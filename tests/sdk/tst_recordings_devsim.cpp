// Recordings end to end: the wrapper's record searches, remote playback,
// downloads, local and synchronised playback through the network and play
// libraries against a simulated recorder, read back from the painted windows.
//
// The recorder holds recordings on three days of March 2024 on two channels:
// channel 0 (devsim's 1) on the 5th and the 12th, channel 1 (devsim's 2) on
// the 12th and the 20th, each day 10:00:00-11:00:00 as ten-minute files of
// type 1 and 11:00:00-11:20:00 as files of type 2.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/manualplaytime.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

namespace recordingsdevsim {

const QString kPassword = QStringLiteral("records-pass");
const char kDay[] = "2024-03-12";

// ControlBit2: bit 1 reverse play, bit 7 the newer record search.
constexpr int kReverseBit = 2;
constexpr int kNewSearchBit = 128;

QJsonArray catalogue()
{
    const QJsonArray spans{
        QJsonObject{{"begin", "10:00:00"}, {"end", "11:00:00"}, {"type", 1}, {"file_seconds", 600}},
        QJsonObject{{"begin", "11:00:00"}, {"end", "11:20:00"}, {"type", 2}, {"file_seconds", 600}}};
    return QJsonArray{
        QJsonObject{{"days", QJsonArray{"2024-03-05", "2024-03-12"}}, {"channels", QJsonArray{1}}, {"spans", spans}},
        QJsonObject{{"days", QJsonArray{"2024-03-12", "2024-03-20"}}, {"channels", QJsonArray{2}}, {"spans", spans}}};
}

QJsonObject recorder(const QString &id, int controlBit2)
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 300000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}},
        {"loop_seconds", 60}};
    return QJsonObject{{"id", id},
                       {"name", id == QLatin1String("nvr") ? "Archive NVR" : "Plain NVR"},
                       {"channels", 2},
                       {"media", media},
                       {"http_port", -1},
                       {"capabilities", QJsonObject{{"PlaybackSpeedKind", 2}, {"ControlBit2", controlBit2}}},
                       {"recordings", catalogue()},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// "nvr" plays in reverse and answers the older search form unless asked for
// a count; "plain" has the newer search form and no reverse play.
QJsonObject recordingsConfig()
{
    return QJsonObject{{"devices", QJsonArray{recorder("nvr", kReverseBit), recorder("plain", kNewSearchBit)}}};
}

// Every text a session's callback received, in order; a null text counts as
// an end.
class Reports
{
public:
    static void received(const char *json, void *user)
    {
        auto *reports = static_cast<Reports *>(user);
        QMutexLocker locker(&reports->m_mutex);
        if (json)
            reports->m_texts.append(QJsonDocument::fromJson(json).object());
        else
            ++reports->m_ends;
    }

    QList<QJsonObject> texts()
    {
        QMutexLocker locker(&m_mutex);
        return m_texts;
    }
    int ends()
    {
        QMutexLocker locker(&m_mutex);
        return m_ends;
    }
    QStringList statuses()
    {
        QStringList words;
        for (const QJsonObject &text : texts())
            words.append(text.value(QLatin1String("status")).toString());
        return words;
    }

private:
    QMutex m_mutex;
    QList<QJsonObject> m_texts;
    int m_ends = 0;
};

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QDateTime utc(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    time.setTimeSpec(Qt::UTC);
    return time;
}

QString day(const char *time)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(kDay), QLatin1String(time));
}

// The played time of a session; invalid before its first picture.
QDateTime playedTime(void *session)
{
    char text[64] = {};
    if (wrapperGetPlayedTimeText(session, text, sizeof text) != 0)
        return QDateTime();
    return utc(QString::fromLatin1(text));
}

// A record file's time range as the wrapper reads it: the call's result, its
// text, and the begin and end in milliseconds since the epoch.
struct FileTimes
{
    int result = -1;
    QByteArray text;
    QString begin;
    qint64 beginMs = 0;
    qint64 endMs = 0;
};

FileTimes fileTimes(const QString &path)
{
    char range[512] = {};
    FileTimes times;
    times.result = wrapperGetFileTimeRange(path.toUtf8().constData(), range, sizeof range);
    times.text = range;
    const QJsonObject object = QJsonDocument::fromJson(times.text).object();
    times.begin = object.value("begin time").toString();
    times.beginMs = qint64(object.value("begin time millisecond").toDouble());
    times.endMs = qint64(object.value("end time millisecond").toDouble());
    return times;
}

// The strip of what the widget shows; channel 0 when it reads nothing.
BlockStripCode stripOf(QWidget &widget)
{
    BlockStripCode code;
    if (!BlockStripReader::read(widget.grab().toImage(), &code))
        code = BlockStripCode();
    return code;
}

// Sessions and connections a failed test function leaves open.
struct Leftovers
{
    QList<QPair<void *, void *>> sessions;  // (connection, session)
    QList<void *> ownerless;
    ~Leftovers()
    {
        for (const auto &open : sessions)
            wrapperReleaseInstance(open.first, open.second);
        for (void *session : ownerless)
            wrapperDeleteInstance(session);
    }
};

class PlayWindow : public QWidget
{
public:
    PlayWindow()
    {
        resize(320, 180);
        winId();
        show();
    }
    void *window() { return reinterpret_cast<void *>(winId()); }
};

} // namespace recordingsdevsim

using recordingsdevsim::Reports;

class tst_RecordingsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void monthSearchReportsTheDays_data();
    void monthSearchReportsTheDays();
    void daySearchReportsFiles_data();
    void daySearchReportsFiles();
    void remotePlaybackSeeksChangesSpeedAndStream();
    void seekKeepsTheMediaLink();
    void reverseNeedsTheDevicesReverseBit();
    void remotePlaybackRefused_data();
    void remotePlaybackRefused();
    void deviceEndsRecordPlay_data();
    void deviceEndsRecordPlay();
    void deviceEndTakesOnlyItsCodes();
    void refusedSearchReportsNoAuthority();
    void downloadByFileReachesDownloadOk();
    void downloadByTimePlaysLocally_data();
    void downloadByTimePlaysLocally();
    void downloadDroppedMidwayPlaysToItsLastRecord();
    void groupPlaysItsMembersTogether();
    void groupStartFailingHandsTheFirstMemberBack();

private:
    void *login(const QString &device);
    int recordPlays() { return m_devsim.recordSessions("nvr").value("plays").toInt(-1); }
    // Day search of one channel over the whole of kDay: the file texts, and
    // whether exactly one end came.
    QList<QJsonObject> daySearch(void *connection, int channel, int count, quint32 typeMask, bool *oneEnd);
    void *openRemote(void *connection, int channel, const char *begin, recordingsdevsim::PlayWindow *window,
                     Reports *reports, bool syncPlay = false);
    void *openLocal(const QString &path, recordingsdevsim::PlayWindow *window, Reports *reports);

    DevsimProcess m_devsim;
    void *m_nvr = nullptr;
    void *m_plain = nullptr;
    QTemporaryDir m_files;
};

void *tst_RecordingsDevsim::login(const QString &device)
{
    void *connection = wrapperCreateConnection();
    Reports words;
    const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort(device)},
                              {"user", "admin"}, {"password", recordingsdevsim::kPassword}};
    const QByteArray text = recordingsdevsim::compact(request);
    LoginCallRecord call{connection, text.constData(), Reports::received, nullptr, nullptr, &words};
    if (wrapperLogin(&call) != 0
        || !QTest::qWaitFor([&] { return words.statuses().contains("success"); }, TestTimeScale::ms(10000))) {
        wrapperDestroyConnection(connection);
        return nullptr;
    }
    return connection;
}

void tst_RecordingsDevsim::initTestCase()
{
    QVERIFY(m_files.isValid());
    QVERIFY2(m_devsim.start(recordingsdevsim::recordingsConfig(), TestTimeScale::ms(60000)),
             qPrintable(m_devsim.errorText()));
    QCOMPARE(KTNetInit(), 0);
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
    QCOMPARE(wrapperInit("{}"), 0);
    m_nvr = login(QStringLiteral("nvr"));
    m_plain = login(QStringLiteral("plain"));
    QVERIFY(m_nvr);
    QVERIFY(m_plain);
}

void tst_RecordingsDevsim::cleanupTestCase()
{
    if (m_nvr)
        wrapperDestroyConnection(m_nvr);
    if (m_plain)
        wrapperDestroyConnection(m_plain);
    m_devsim.stop();
}

QList<QJsonObject> tst_RecordingsDevsim::daySearch(void *connection, int channel, int count, quint32 typeMask,
                                                   bool *oneEnd)
{
    *oneEnd = false;
    Reports reports;
    QJsonObject request{{"channel", channel}, {"record type", qint64(typeMask)}, {"stream type", "main stream"},
                        {"begin time", recordingsdevsim::day("00:00:00")},
                        {"end time", recordingsdevsim::day("23:59:59")}};
    if (count)
        request.insert("count", count);
    void *search = wrapperSearchRecordByDay(connection, recordingsdevsim::compact(request).constData(),
                                            Reports::received, &reports);
    if (!search)
        return {};
    // A loaded machine (the sanitizer stresses run beside this test) can keep
    // the answer a while.
    const bool ended = QTest::qWaitFor([&] { return reports.ends() > 0; }, TestTimeScale::ms(30000));
    QTest::qWait(100);  // a second end would come now
    wrapperReleaseInstance(connection, search);
    *oneEnd = ended && reports.ends() == 1;
    if (!*oneEnd)
        qWarning("day search of channel %d: %d end calls, statuses %s", channel, reports.ends(),
                 qPrintable(reports.statuses().join(QLatin1Char(','))));
    return reports.texts();
}

void *tst_RecordingsDevsim::openRemote(void *connection, int channel, const char *begin,
                                       recordingsdevsim::PlayWindow *window, Reports *reports, bool syncPlay)
{
    const QJsonObject request{{"channel", channel},
                              {"record type", qint64(4294967295u)},
                              {"stream type", "main stream"},
                              {"begin time", recordingsdevsim::day(begin)},
                              {"end time", recordingsdevsim::day("23:59:59")},
                              {"sync play", syncPlay}};
    const QByteArray text = recordingsdevsim::compact(request);
    PlaybackOpenRecord record{};
    record.connection = connection;
    record.request = text.constData();
    record.window = window->window();
    record.statusCallback = Reports::received;
    record.user = reports;
    return wrapperOpenRemotePlayback(&record);
}

void *tst_RecordingsDevsim::openLocal(const QString &path, recordingsdevsim::PlayWindow *window, Reports *reports)
{
    const QByteArray text = recordingsdevsim::compact(QJsonObject{{"file name", path}});
    LocalPlaybackRecord record{};
    record.request = text.constData();
    record.window = window->window();
    record.statusCallback = Reports::received;
    record.user = reports;
    return wrapperOpenLocalPlayback(&record);
}

void tst_RecordingsDevsim::monthSearchReportsTheDays_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QList<int>>("days");
    QTest::newRow("both channels listed") << "nvr" << "0 1" << "2024-03" << QList<int>{5, 12, 20};
    QTest::newRow("second channel only") << "nvr" << "1" << "2024-03" << QList<int>{12, 20};
    QTest::newRow("all") << "nvr" << "all" << "2024-03" << QList<int>{5, 12, 20};
    QTest::newRow("empty text means all") << "nvr" << "" << "2024-03" << QList<int>{5, 12, 20};
    QTest::newRow("month without recordings") << "plain" << "all" << "2024-04" << QList<int>{};
}

void tst_RecordingsDevsim::monthSearchReportsTheDays()
{
    QFETCH(QString, device);
    QFETCH(QString, channels);
    QFETCH(QString, month);
    QFETCH(QList<int>, days);
    void *connection = device == QLatin1String("nvr") ? m_nvr : m_plain;
    Reports reports;
    const QJsonObject request{{"channel", channels}, {"record type", qint64(4294967295u)},
                              {"stream type", "main stream"}, {"time", month}};
    void *search = wrapperSearchRecordByMonth(connection, recordingsdevsim::compact(request).constData(),
                                              Reports::received, &reports);
    QVERIFY(search);
    QTRY_COMPARE_WITH_TIMEOUT(reports.ends(), 1, TestTimeScale::ms(60000));
    QTest::qWait(100);
    QCOMPARE(wrapperReleaseInstance(connection, search), 0);
    QList<int> found;
    for (const QJsonObject &text : reports.texts())
        found.append(text.value("day").toInt());
    QCOMPARE(found, days);
    QCOMPARE(reports.ends(), 1);
}

void tst_RecordingsDevsim::daySearchReportsFiles_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("typeMask");
    QTest::addColumn<bool>("newerForm");
    QTest::addColumn<QStringList>("times");
    const QStringList firstHour{"10:00:00 - 2024-03-12 10:10:00", "10:10:00 - 2024-03-12 10:20:00",
                                "10:20:00 - 2024-03-12 10:30:00", "10:30:00 - 2024-03-12 10:40:00",
                                "10:40:00 - 2024-03-12 10:50:00", "10:50:00 - 2024-03-12 11:00:00"};
    const QStringList alarms{"11:00:00 - 2024-03-12 11:10:00", "11:10:00 - 2024-03-12 11:20:00"};
    QTest::newRow("older form without count") << "nvr" << 0 << 4294967295u << false << firstHour + alarms;
    QTest::newRow("newer form asked by count") << "nvr" << 100 << 4294967295u << true << firstHour + alarms;
    QTest::newRow("newer form by the device's ability") << "plain" << 0 << 4294967295u << true
                                                        << firstHour + alarms;
    QTest::newRow("type mask keeps type 2 only") << "nvr" << 0 << 2u << false << alarms;
}

void tst_RecordingsDevsim::daySearchReportsFiles()
{
    QFETCH(QString, device);
    QFETCH(int, count);
    QFETCH(quint32, typeMask);
    QFETCH(bool, newerForm);
    QFETCH(QStringList, times);
    bool oneEnd = false;
    const QList<QJsonObject> files = daySearch(device == QLatin1String("nvr") ? m_nvr : m_plain, 1, count,
                                               typeMask, &oneEnd);
    QVERIFY2(oneEnd, "one empty call ends the search");
    QStringList found;
    QSet<quint32> indexes;
    for (const QJsonObject &file : files) {
        found.append(file.value("time").toString().mid(11));
        QVERIFY(file.contains("index"));
        indexes.insert(quint32(file.value("index").toDouble()));
        QVERIFY(file.value("size").toDouble() > 0);
        const QString begin = file.value("time").toString().left(19);
        QCOMPARE(file.value("type").toInt(), begin >= QLatin1String("2024-03-12 11:00:00") ? 2 : 1);
        QCOMPARE(file.contains("record id"), newerForm);
        QCOMPARE(file.contains("disk event id"), newerForm);
    }
    QCOMPARE(found, times);
    QCOMPARE(indexes.size(), files.size());
}

void tst_RecordingsDevsim::remotePlaybackSeeksChangesSpeedAndStream()
{
    recordingsdevsim::Leftovers open;
    recordingsdevsim::PlayWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Reports reports;
    void *session = openRemote(m_nvr, 1, "10:05:00", &window, &reports);
    QVERIFY(session);
    open.sessions.append(qMakePair(m_nvr, session));
    auto *playback = static_cast<base_instance *>(session);
    QTRY_VERIFY_WITH_TIMEOUT(reports.statuses().contains("open stream success"), TestTimeScale::ms(60000));
    for (const QJsonObject &text : reports.texts())
        QCOMPARE(text.value("channel").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::stripOf(window).channel == 2, TestTimeScale::ms(60000));
    QCOMPARE(recordingsdevsim::stripOf(window).stream, 0);
    const QDateTime started = recordingsdevsim::playedTime(session);
    QVERIFY(started >= recordingsdevsim::utc(recordingsdevsim::day("10:05:00")));
    QVERIFY(started < recordingsdevsim::utc(recordingsdevsim::day("10:05:30")));

    // A seek shows the picture of the second asked while the played time names it.
    QCOMPARE(playback->seekTime(R"({"curDateTime": "2024-03-12 10:07:37", "isBrand102": false})"), 0);
    const auto showsSeekTarget = [&] {
        return recordingsdevsim::stripOf(window).second == 37
            && recordingsdevsim::playedTime(session) == recordingsdevsim::utc(recordingsdevsim::day("10:07:37"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(showsSeekTarget(), TestTimeScale::ms(60000));
    QVERIFY(recordingsdevsim::playedTime(session) < recordingsdevsim::utc(recordingsdevsim::day("10:07:45")));

    {
        // On the play library's manual time: what the speed shows after a
        // given play time is exact, however busy the machine.
        ManualPlayTime time;
        void *play = playback->playHandle();
        QVERIFY(play != nullptr);
        // Twice as fast: two seconds of recording per second. The clock starts
        // again at the next picture, which shows at once.
        const KTPlayTime before = KTPlayGetCurPlayedTime(play);
        QCOMPARE(playback->setOperation(R"({"operation type": "2 times faster", "isBrand102": false})"), 0);
        QTRY_VERIFY(KTPlayGetCurPlayedTime(play) > before);
        const KTPlayTime fastFrom = KTPlayGetCurPlayedTime(play);
        QVERIFY2(time.advance(3000000, [&](int64_t elapsed) {
                     return KTPlayGetCurPlayedTime(play) == ManualPlayTime::pictureDue(fastFrom, 2.0, elapsed, INT64_MAX);
                 }),
                 qPrintable(QStringLiteral("%1 us of recording after %2 us")
                                .arg(KTPlayGetCurPlayedTime(play) - fastFrom).arg(time.elapsedUs())));

        // Paused, the played time holds.
        QCOMPARE(playback->setOperation(R"({"operation type": "pause", "isBrand102": false})"), 0);
        const KTPlayTime paused = KTPlayGetCurPlayedTime(play);
        QVERIFY(time.advance(1500000, [&](int64_t) { return KTPlayGetCurPlayedTime(play) == paused; }));
    }

    // Backwards on a device of speed kind 2 with the reverse bit: the played time falls.
    QCOMPARE(playback->setOperation(R"({"operation type": "1 times reverse", "isBrand102": false})"), 0);
    QTest::qWait(1000);
    const QDateTime reverseFrom = recordingsdevsim::playedTime(session);
    QVERIFY(reverseFrom.isValid());
    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::playedTime(session).isValid()
                                 && recordingsdevsim::playedTime(session) <= reverseFrom.addSecs(-3),
                             TestTimeScale::ms(60000));

    // Forward again, then the sub stream.
    QCOMPARE(playback->setOperation(R"({"operation type": "normal", "isBrand102": false})"), 0);
    QCOMPARE(playback->switchStream(R"({"stream type": "sub stream"})"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::stripOf(window).stream == 1, TestTimeScale::ms(60000));
    QCOMPARE(recordingsdevsim::stripOf(window).channel, 2);

    // Once released, nothing more reaches the caller.
    open.sessions.clear();
    QCOMPARE(wrapperReleaseInstance(m_nvr, session), 0);
    const int reported = reports.texts().size();
    QTest::qWait(300);
    QCOMPARE(reports.texts().size(), reported);
}

// Seeks to seconds on and between key frames: each shows the picture of
// its second while the played time names it, and none opens a new media
// link or logs in again.
void tst_RecordingsDevsim::seekKeepsTheMediaLink()
{
    recordingsdevsim::Leftovers open;
    recordingsdevsim::PlayWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Reports reports;
    void *session = openRemote(m_nvr, 1, "10:05:00", &window, &reports);
    QVERIFY(session);
    open.sessions.append(qMakePair(m_nvr, session));
    auto *playback = static_cast<base_instance *>(session);
    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::playedTime(session).isValid(), TestTimeScale::ms(60000));
    const auto sessions = [this] { return m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}); };
    const QJsonObject before = sessions();

    for (const char *target : {"10:08:20", "10:03:41", "10:06:13", "10:06:14"}) {
        const QByteArray seek =
            QStringLiteral(R"({"curDateTime": "%1", "isBrand102": false})").arg(recordingsdevsim::day(target)).toUtf8();
        QCOMPARE(playback->seekTime(seek.constData()), 0);
        const QDateTime expected = recordingsdevsim::utc(recordingsdevsim::day(target));
        const auto showsTarget = [&] {
            return recordingsdevsim::stripOf(window).second == expected.time().second()
                && recordingsdevsim::playedTime(session) == expected;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(showsTarget(), target, TestTimeScale::ms(60000));
    }
    const QJsonObject after = sessions();
    QCOMPARE(after.value("login_attempts").toInt(), before.value("login_attempts").toInt());
    QCOMPARE(after.value("connections").toInt(), before.value("connections").toInt());
    QCOMPARE(after.value("record_plays").toInt(), 1);

    open.sessions.clear();
    QCOMPARE(wrapperReleaseInstance(m_nvr, session), 0);
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

void tst_RecordingsDevsim::reverseNeedsTheDevicesReverseBit()
{
    recordingsdevsim::Leftovers open;
    recordingsdevsim::PlayWindow window;
    Reports reports;
    void *session = openRemote(m_plain, 0, "10:05:00", &window, &reports);
    QVERIFY(session);
    open.sessions.append(qMakePair(m_plain, session));
    QTRY_VERIFY_WITH_TIMEOUT(reports.statuses().contains("open stream success"), TestTimeScale::ms(60000));
    auto *playback = static_cast<base_instance *>(session);
    QCOMPARE(playback->setOperation(R"({"operation type": "1 times reverse", "isBrand102": false})"), -19);
    QCOMPARE(playback->setOperation(R"({"operation type": "4 times reverse", "isBrand102": false})"), -19);
    // Forward play goes on.
    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::stripOf(window).channel == 1, TestTimeScale::ms(60000));
    const QDateTime before = recordingsdevsim::playedTime(session);
    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::playedTime(session) > before, TestTimeScale::ms(60000));
}

void tst_RecordingsDevsim::remotePlaybackRefused_data()
{
    QTest::addColumn<QString>("begin");
    QTest::addColumn<int>("playbackLimit");
    QTest::addColumn<QString>("status");
    QTest::newRow("nothing recorded") << "15:00:00" << 16 << "record no data";
    QTest::newRow("over the playback limit") << "10:05:00" << 0 << "max playback number";
}

void tst_RecordingsDevsim::remotePlaybackRefused()
{
    QFETCH(QString, begin);
    QFETCH(int, playbackLimit);
    QFETCH(QString, status);
    recordingsdevsim::Leftovers open;
    QVERIFY(m_devsim.setPlaybackLimit("nvr", playbackLimit));
    recordingsdevsim::PlayWindow window;
    Reports reports;
    void *session = openRemote(m_nvr, 0, begin.toLatin1().constData(), &window, &reports);
    if (session)
        open.sessions.append(qMakePair(m_nvr, session));
    // The record play opens on the library's thread: the limit stays until it answered.
    const bool reported = QTest::qWaitFor([&] { return reports.statuses().contains(status); },
                                          TestTimeScale::ms(10000));
    QVERIFY(m_devsim.setPlaybackLimit("nvr", 16));
    QVERIFY(session);
    QVERIFY2(reported, qPrintable(reports.statuses().join(", ")));
    QVERIFY(!reports.statuses().contains("open stream success"));
}

void tst_RecordingsDevsim::deviceEndsRecordPlay_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("device plays back") << 306 << "device playback";
    QTest::newRow("disk format") << 307 << "hdd format";
    QTest::newRow("bandwidth") << 308 << "not enough bandwidth";
    QTest::newRow("no authority") << 310 << "no authority";
    QTest::newRow("disks changed") << 311 << "modify hdd";
}

void tst_RecordingsDevsim::deviceEndsRecordPlay()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    recordingsdevsim::Leftovers open;
    recordingsdevsim::PlayWindow window;
    Reports reports;
    void *session = openRemote(m_nvr, 0, "10:05:00", &window, &reports);
    QVERIFY(session);
    open.sessions.append(qMakePair(m_nvr, session));
    QTRY_VERIFY_WITH_TIMEOUT(reports.statuses().contains("open stream success"), TestTimeScale::ms(60000));
    // Plays of earlier functions may still be closing on the device.
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 1, TestTimeScale::ms(30000));

    const QJsonObject reply = m_devsim.control({{"cmd", "record_status"}, {"device", "nvr"}, {"status", status}});
    QVERIFY2(reply.value("ok").toBool(), qPrintable(reply.value("error").toString()));
    QCOMPARE(reply.value("applied").toInt(), 1);
    QTRY_VERIFY2_WITH_TIMEOUT(reports.statuses().contains(text), qPrintable(reports.statuses().join(", ")),
                              TestTimeScale::ms(30000));
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(30000));
    // The device's own status is the play's one end: no lost-link report follows.
    QTest::qWait(300);
    QVERIFY2(!reports.statuses().contains("preivew closed"), qPrintable(reports.statuses().join(", ")));
}

void tst_RecordingsDevsim::deviceEndTakesOnlyItsCodes()
{
    for (const QJsonValue &status : {QJsonValue(305), QJsonValue(309), QJsonValue(325), QJsonValue("308"),
                                     QJsonValue(308.5), QJsonValue()}) {
        QJsonObject command{{"cmd", "record_status"}, {"device", "nvr"}};
        if (!status.isNull())
            command.insert("status", status);
        const QJsonObject reply = m_devsim.control(command);
        QVERIFY2(!reply.isEmpty(), "no answer from the control port");
        QVERIFY2(!reply.value("ok").toBool(), qPrintable(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    }
    // With nothing open the command ends nothing.
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(30000));
    const QJsonObject idle = m_devsim.control({{"cmd", "record_status"}, {"device", "nvr"}, {"status", 308}});
    QVERIFY(idle.value("ok").toBool());
    QCOMPARE(idle.value("applied").toInt(), 0);
}

void tst_RecordingsDevsim::refusedSearchReportsNoAuthority()
{
    QVERIFY(m_devsim.refuseRecordSearches("plain", true, "no right to search"));
    Reports day, month;
    const QJsonObject dayRequest{{"channel", 0}, {"record type", qint64(4294967295u)}, {"stream type", "main stream"},
                                 {"begin time", recordingsdevsim::day("00:00:00")},
                                 {"end time", recordingsdevsim::day("23:59:59")}};
    void *daySearch = wrapperSearchRecordByDay(m_plain, recordingsdevsim::compact(dayRequest).constData(),
                                               Reports::received, &day);
    const QJsonObject monthRequest{{"channel", "all"}, {"record type", qint64(4294967295u)},
                                   {"stream type", "main stream"}, {"time", "2024-03"}};
    void *monthSearch = wrapperSearchRecordByMonth(m_plain, recordingsdevsim::compact(monthRequest).constData(),
                                                   Reports::received, &month);
    const bool reported = QTest::qWaitFor([&] {
        return day.statuses().contains("no authority") && month.statuses().contains("no authority");
    }, TestTimeScale::ms(10000));
    QVERIFY(m_devsim.refuseRecordSearches("plain", false));
    QVERIFY(daySearch);
    QVERIFY(monthSearch);
    QVERIFY2(reported, qPrintable(QStringLiteral("day: %1 (ends %2), month: %3 (ends %4)")
                                      .arg(day.statuses().join(',')).arg(day.ends())
                                      .arg(month.statuses().join(',')).arg(month.ends())));
    QCOMPARE(wrapperReleaseInstance(m_plain, daySearch), 0);
    QCOMPARE(wrapperReleaseInstance(m_plain, monthSearch), 0);
    for (const QJsonObject &text : day.texts() + month.texts())
        QVERIFY2(!text.contains("day") && !text.contains("index"), "a refused search reports nothing found");
}

void tst_RecordingsDevsim::downloadByFileReachesDownloadOk()
{
    bool oneEnd = false;
    const QList<QJsonObject> files = daySearch(m_nvr, 1, 100, 4294967295u, &oneEnd);
    QVERIFY(oneEnd);
    QVERIFY(!files.isEmpty());
    const QJsonObject file = files.first();  // 10:00:00 - 10:10:00
    const QString path = QDir(m_files.path()).filePath("by-file.alkt");
    Reports reports;
    const QJsonObject request{{"channel", 1}, {"index", file.value("index")}, {"file name", path}};
    void *download = wrapperDownloadByFile(m_nvr, recordingsdevsim::compact(request).constData(),
                                           Reports::received, &reports);
    QVERIFY(download);
    QTRY_VERIFY_WITH_TIMEOUT(reports.statuses().contains("download ok"), TestTimeScale::ms(60000));
    QCOMPARE(wrapperReleaseInstance(m_nvr, download), 0);
    int percent = 0;
    for (const QJsonObject &text : reports.texts()) {
        if (text.value("status") != QLatin1String("download percent"))
            continue;
        QVERIFY2(text.value("percent").toInt() >= percent, "the percent never decreases");
        percent = text.value("percent").toInt();
    }
    QVERIFY(percent <= 100);
    char range[512];
    QCOMPARE(wrapperGetFileTimeRange(path.toUtf8().constData(), range, sizeof range), 0);
    const QJsonObject times = QJsonDocument::fromJson(range).object();
    QCOMPARE(times.value("begin time").toString(), recordingsdevsim::day("10:00:00"));

    // An index the store does not hold gives no download.
    const QJsonObject unknown{{"channel", 1}, {"index", qint64(file.value("index").toDouble()) ^ 1},
                              {"file name", path}};
    bool knownIndex = false;
    for (const QJsonObject &other : files)
        knownIndex |= other.value("index").toDouble() == unknown.value("index").toDouble();
    if (!knownIndex)
        QVERIFY(!wrapperDownloadByFile(m_nvr, recordingsdevsim::compact(unknown).constData(), Reports::received,
                                       &reports));
}

void tst_RecordingsDevsim::downloadByTimePlaysLocally_data()
{
    QTest::addColumn<bool>("withIndex");
    QTest::newRow("found file's index") << true;
    QTest::newRow("channel, stream and type without index") << false;
}

void tst_RecordingsDevsim::downloadByTimePlaysLocally()
{
    QFETCH(bool, withIndex);
    recordingsdevsim::Leftovers open;
    QJsonObject request{{"channel", 1},
                        {"file name", QDir(m_files.path()).filePath(withIndex ? "minute-index.alkt"
                                                                              : "minute-type.alkt")},
                        {"begin time", recordingsdevsim::day("10:05:00")},
                        {"end time", recordingsdevsim::day("10:06:00")}};
    if (withIndex) {
        bool oneEnd = false;
        const QList<QJsonObject> files = daySearch(m_nvr, 1, 0, 4294967295u, &oneEnd);
        QVERIFY(oneEnd);
        QVERIFY(!files.isEmpty());
        request.insert("index", files.first().value("index"));
    } else {
        request.insert("streamtype", 0);
        request.insert("type", 1);
    }
    const QString path = request.value("file name").toString();
    Reports reports;
    void *download = wrapperDownloadByTime(m_nvr, recordingsdevsim::compact(request).constData(),
                                           Reports::received, &reports);
    QVERIFY(download);
    QTRY_VERIFY_WITH_TIMEOUT(reports.statuses().contains("download ok"), TestTimeScale::ms(60000));
    QCOMPARE(wrapperReleaseInstance(m_nvr, download), 0);

    // The file holds that minute.
    const recordingsdevsim::FileTimes times = recordingsdevsim::fileTimes(path);
    QCOMPARE(times.result, 0);
    QCOMPARE(times.begin, recordingsdevsim::day("10:05:00"));
    const qint64 beginMs = recordingsdevsim::utc(recordingsdevsim::day("10:05:00")).toMSecsSinceEpoch();
    QCOMPARE(times.beginMs, beginMs);
    QVERIFY2(times.endMs >= beginMs + 59000 && times.endMs <= beginMs + 60000, times.text.constData());

    // It plays into a widget with its channel's strip, and seeks land where asked.
    recordingsdevsim::PlayWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Reports played;
    void *session = openLocal(path, &window, &played);
    QVERIFY(session);
    open.ownerless.append(session);
    auto *playback = static_cast<base_instance *>(session);
    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::stripOf(window).channel == 2, TestTimeScale::ms(60000));

    QCOMPARE(playback->seekTime("2024-03-12 10:05:30"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::stripOf(window).second == 30
                                 && recordingsdevsim::playedTime(session)
                                        == recordingsdevsim::utc(recordingsdevsim::day("10:05:30")),
                             TestTimeScale::ms(60000));
    // Key frames every two seconds from 10:05:00: the eleventh is 10:05:20.
    QCOMPARE(playback->seekKeyFrame(10), 0);
    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::stripOf(window).second == 20
                                 && recordingsdevsim::playedTime(session)
                                        == recordingsdevsim::utc(recordingsdevsim::day("10:05:20")),
                             TestTimeScale::ms(60000));

    // Fast to the end of the file.
    QCOMPARE(playback->setOperation(R"({"operation type": "16 times faster"})"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(played.statuses().contains("file play end"), TestTimeScale::ms(60000));
    open.ownerless.clear();
    QCOMPARE(wrapperDeleteInstance(session), 0);
}

void tst_RecordingsDevsim::downloadDroppedMidwayPlaysToItsLastRecord()
{
    recordingsdevsim::Leftovers open;
    // The device closes the download's link after 300 frames (12 s of the minute).
    QVERIFY(m_devsim.dropRecordSessions("nvr", "download", 300) >= 0);
    const QString path = QDir(m_files.path()).filePath("dropped.alkt");
    const QJsonObject request{{"channel", 1},
                              {"file name", path},
                              {"begin time", recordingsdevsim::day("10:05:00")},
                              {"end time", recordingsdevsim::day("10:06:00")},
                              {"streamtype", 0},
                              {"type", 1}};
    Reports reports;
    void *download = wrapperDownloadByTime(m_nvr, recordingsdevsim::compact(request).constData(),
                                           Reports::received, &reports);
    QVERIFY(download);
    const auto ended = [&] {
        const QStringList words = reports.statuses();
        return std::any_of(words.begin(), words.end(),
                           [](const QString &word) { return word != QLatin1String("download percent"); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(ended(), TestTimeScale::ms(60000));
    QCOMPARE(wrapperReleaseInstance(m_nvr, download), 0);
    QVERIFY2(!reports.statuses().contains("download ok"), qPrintable(reports.statuses().join(", ")));

    const recordingsdevsim::FileTimes times = recordingsdevsim::fileTimes(path);
    QCOMPARE(times.result, 0);
    QCOMPARE(times.begin, recordingsdevsim::day("10:05:00"));
    const qint64 beginMs = recordingsdevsim::utc(recordingsdevsim::day("10:05:00")).toMSecsSinceEpoch();
    QVERIFY2(times.endMs > beginMs && times.endMs < beginMs + 59000, times.text.constData());

    recordingsdevsim::PlayWindow window;
    Reports played;
    void *session = openLocal(path, &window, &played);
    QVERIFY(session);
    open.ownerless.append(session);
    QCOMPARE(static_cast<base_instance *>(session)->setOperation(R"({"operation type": "16 times faster"})"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(played.statuses().contains("file play end"), TestTimeScale::ms(60000));
    // The played time text is rounded to the second.
    QVERIFY(recordingsdevsim::playedTime(session).toMSecsSinceEpoch() <= times.endMs + 500);
}

void tst_RecordingsDevsim::groupPlaysItsMembersTogether()
{
    recordingsdevsim::Leftovers open;
    recordingsdevsim::PlayWindow first;
    recordingsdevsim::PlayWindow second;
    Reports firstReports, secondReports, groupReports;
    void *members[2] = {openRemote(m_nvr, 0, "10:05:00", &first, &firstReports, true),
                        openRemote(m_nvr, 1, "10:05:00", &second, &secondReports, true)};
    QVERIFY(members[0]);
    open.sessions.append(qMakePair(m_nvr, members[0]));
    QVERIFY(members[1]);
    open.sessions.append(qMakePair(m_nvr, members[1]));
    SyncPlaybackRecord record{};
    record.members = members;
    record.count = 2;
    record.statusCallback = Reports::received;
    record.user = &groupReports;
    void *group = wrapperStartSyncPlayback(&record);
    QVERIFY(group);
    open.sessions.clear();  // the group owns its members from here
    open.ownerless.append(group);

    QTRY_VERIFY_WITH_TIMEOUT(recordingsdevsim::stripOf(first).channel == 1
                                 && recordingsdevsim::stripOf(second).channel == 2,
                             TestTimeScale::ms(60000));
    const auto together = [&] {
        const QDateTime a = recordingsdevsim::playedTime(members[0]);
        const QDateTime b = recordingsdevsim::playedTime(members[1]);
        return a.isValid() && b.isValid() && qAbs(a.msecsTo(b)) <= 1000;
    };
    QTRY_VERIFY_WITH_TIMEOUT(together(), TestTimeScale::ms(60000));
    const QDateTime from = recordingsdevsim::playedTime(members[0]);
    QTest::qWait(2000);
    QVERIFY(together());
    QVERIFY(recordingsdevsim::playedTime(members[0]) >= from.addSecs(1));
    QVERIFY(recordingsdevsim::playedTime(members[1]) >= from.addSecs(1));

    // The group's pause holds both.
    QCOMPARE(static_cast<base_instance *>(group)->setOperation(R"({"operation type": "pause"})"), 0);
    QTest::qWait(300);
    const QDateTime pausedFirst = recordingsdevsim::playedTime(members[0]);
    const QDateTime pausedSecond = recordingsdevsim::playedTime(members[1]);
    QTest::qWait(1000);
    QCOMPARE(recordingsdevsim::playedTime(members[0]), pausedFirst);
    QCOMPARE(recordingsdevsim::playedTime(members[1]), pausedSecond);

    // Releasing a member through its connection leaves it to the group; the
    // group's release ends both record plays.
    QCOMPARE(wrapperReleaseInstance(m_nvr, members[0]), 0);
    open.ownerless.clear();
    QCOMPARE(wrapperDeleteInstance(group), 0);
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

void tst_RecordingsDevsim::groupStartFailingHandsTheFirstMemberBack()
{
    recordingsdevsim::Leftovers open;
    recordingsdevsim::PlayWindow window;
    Reports reports, groupReports;
    void *first = openRemote(m_nvr, 0, "10:05:00", &window, &reports, true);
    QVERIFY(first);
    open.sessions.append(qMakePair(m_nvr, first));
    void *members[2] = {first, nullptr};
    SyncPlaybackRecord record{};
    record.members = members;
    record.count = 2;
    record.statusCallback = Reports::received;
    record.user = &groupReports;
    QVERIFY(!wrapperStartSyncPlayback(&record));

    // Handed back alive, no longer a group member, its record play stopped.
    auto *playback = static_cast<base_instance *>(first);
    QVERIFY(!playback->syncPlay());
    QVERIFY(playback->playHandle());
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
    open.sessions.clear();
    QCOMPARE(wrapperReleaseInstance(m_nvr, first), 0);
    // Released once; a second release finds nothing.
    QCOMPARE(wrapperReleaseInstance(m_nvr, first), 0);
}

QTEST_MAIN(tst_RecordingsDevsim)
#include "tst_recordings_devsim.moc"
