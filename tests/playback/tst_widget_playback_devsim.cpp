// The remote playback page in-process against a simulated 16-channel
// recorder on 127.0.0.1, through the real device sessions, network and play
// libraries: the operator checks channels 1-4 in the video tree, the month
// search marks the recording days, the day search of today fills timeline
// rows 0-3 in the type colours, a window plays its channel (read back from
// the picture's block strip), a timeline seek, speeds, pause, reverse and
// single frames act on the played time (on the play library's manual time),
// two channels play as one synchronous group; refused, delayed, dropped,
// ended and over-limit recordings, a dropped recorder and an account without
// playback on channel 3 each end as the operator is told; a channel dropped on
// a second window starts no day search, and the recorder dropped on the grid
// opens every channel the account may play back. Clips of windows 0 and 1
// download their range into files that play locally; too little free space,
// a channel without the download right and a logout while the download
// dialog is open each end as the operator is told.
#include "comm/devlocalplay.h"
#include "model/ktgroupdata.h"
#include "playback/ktindexobject.h"
#include "playback/widget_playback_downloadrecord_cut.h"
#include "playback/widget_playback_timectrl.h"
#include "sdk/maker/base_instance.h"
#include "services/ktcuruserright.h"
#include "storage/passwordcipher.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/tables/kttreeview.h"

#include <ktplay/ktplay.h>
#include <zelvoos/diskvolumes.h>

#include <QApplication>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimeEdit>

#include "support/manualplaytime.h"

#include "playbackdevsimfixture.h"

namespace pbdevsim {

const char kPassword[] = "Replay#2024";
const int kChannels = 16;
const qulonglong kGroupId = 300;

// Channels 1-4 recorded today, two and five days ago; channel 5 only nine
// days ago, so a day it alone recorded is never marked for channels 1-4.
// The last file of each day ends at midnight.
QJsonArray recordings()
{
    const QJsonArray spans{
        QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1}, {"file_seconds", 1800}},
        QJsonObject{{"begin", "12:05:00"}, {"end", "12:20:00"}, {"type", 4}, {"file_seconds", 600}},
        QJsonObject{{"begin", "14:30:00"}, {"end", "14:42:00"}, {"type", 2}, {"file_seconds", 600}},
        QJsonObject{{"begin", "18:30:00"}, {"end", "19:00:00"}, {"type", 8}, {"file_seconds", 600}},
        QJsonObject{{"begin", "23:00:00"}, {"end", "24:00:00"}, {"type", 1}, {"file_seconds", 3600}}};
    return QJsonArray{
        QJsonObject{{"days", QJsonArray{0, 2, 5}}, {"channels", QJsonArray{1, 2, 3, 4}}, {"spans", spans}},
        QJsonObject{{"days", QJsonArray{9}}, {"channels", QJsonArray{5}}, {"spans", spans}}};
}

QJsonObject recorderConfig()
{
    // A 60-second loop: the strip's second is the played second.
    const QJsonObject media = PlaybackDevsimFixture::media({{"loop_seconds", 60}, {"playback_limit", 16}});
    return QJsonObject{{"id", "nvr16"},
                       {"name", "Warehouse NVR"},
                       {"class", "nvr"},
                       {"channels", kChannels},
                       {"media", media},
                       {"http_port", -1},
                       {"capabilities", QJsonObject{{"ControlBit2", 386}, {"PlaybackSpeedKind", 2}}},
                       {"recordings", recordings()},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// One record file as the timeline should hold it.
struct Bar
{
    QTime begin;
    QTime end;
    int type = 0;
    QColor colour;
    bool operator==(const Bar &other) const
    {
        return begin == other.begin && end == other.end && type == other.type && colour == other.colour;
    }
};

QString describe(const QList<Bar> &bars)
{
    QStringList lines;
    for (const Bar &bar : bars)
        lines << QStringLiteral("%1-%2 type %3 %4")
                     .arg(bar.begin.toString(QStringLiteral("hh:mm:ss")), bar.end.toString(QStringLiteral("hh:mm:ss")))
                     .arg(bar.type)
                     .arg(bar.colour.name(QColor::HexArgb));
    return lines.join(QStringLiteral("; "));
}

QString daysText(const QList<int> &days)
{
    QStringList texts;
    for (int day : days)
        texts << QString::number(day);
    return texts.join(QLatin1Char(','));
}

QTime timeOf(const DevTime &time)
{
    return QTime(time.hour, time.minute, time.second);
}

} // namespace pbdevsim

class tst_WidgetPlaybackDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void pageShowsTheRecordersChannels();
    void monthSearchMarksTheRecordingDays();
    void daySearchFillsTheRowsInTypeColours();
    void windowPlaysSeeksAndChangesSpeed();
    void playAfterSearchPlaysTheSearchedChannel();
    void resumedSpeedIsTheShownSpeed_data();
    void resumedSpeedIsTheShownSpeed();
    void synchronousGroupPlaysAsOne();
    void refusedSearchNamesTheChannels();
    void dayWithoutRecordingsGives155();
    void delayedSearchTimesOut();
    void deviceEndsThePlayingWindow_data();
    void deviceEndsThePlayingWindow();
    void droppedRecorderStopsTheWindow();
    void accountWithoutPlaybackOnChannel3();
    void channelDroppedOnASecondWindowStartsNoDaySearch();
    void recorderDroppedOnTheGridOpensItsChannels();
    void clipOfTwoWindowsDownloadsTheirRange();
    void clipRefusedForLittleFreeSpace();
    void clipWithoutDownloadRightNamesTheChannel();
    void logoutStopsTheClipDownload();

private:
    Widget_Playback_Video *window(int index) const { return m_page->playbackWindows().value(index); }
    // The operator picks the day in the search calendar: the page's month
    // search and then its day search run to their ends.
    void pickDay(const QDate &day);
    // The days of the shown month that the calendar marks.
    QList<int> markedDays() const { return markedDaysOf(searchCalendar()); }
    // The days of the month with recordings of the recorder's channels
    // (numbers from 1; 0 every channel).
    QList<int> recordedDays(const QDate &month, const QList<int> &numbers);
    // Today's files of the channel (from 0) as the day search should place
    // them: clamped to the searched day.
    QList<pbdevsim::Bar> expectedBars(int number);
    QList<pbdevsim::Bar> shownBars(int windowIndex) const;
    // The play library's played time of the window in microseconds; 0 without a play.
    qint64 playedMicroseconds(Widget_Playback_Video *video) const;
    // Channels 1-4 checked and today searched: windows 0-3 hold their spans.
    bool searchToday(const QList<int> &numbers);
    // Window index plays its channel: the strip names it and shows the played second.
    bool showsPlayedSecond(int index, int number);
    // Windows 0 and 1 searched, clip mode on with the marks at start and end
    // and rows 0 and 1 chosen.
    bool clipWindows01(const QTime &start, const QTime &end);
    // The begin and end a downloaded file holds, "yyyy-MM-dd hh:mm:ss".
    QPair<QString, QString> fileRange(const QString &path) const;
};

void tst_WidgetPlaybackDevsim::initTestCase()
{
    using namespace pbdevsim;
    Options options;
    options.recorder = recorderConfig();
    options.stored.password = QString::fromLatin1(kPassword);
    options.stored.groupId = kGroupId;
    start(options);
    if (QTest::currentTestFailed())
        return;
    startNotices();
    openPage();
}

void tst_WidgetPlaybackDevsim::init()
{
    m_notices->clear();
}

void tst_WidgetPlaybackDevsim::cleanup()
{
    m_devsim.control(QJsonObject{{"cmd", "record_refuse"}, {"device", "nvr16"}, {"on", false}});
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr16"}, {"ms", 0}});
    m_devsim.control(QJsonObject{{"cmd", "record_limit"}, {"device", "nvr16"}, {"plays", 16}});
    bringRecorderBack();
    if (m_page->isSyncMode())
        m_page->stopVideo();
    m_page->stopAll();
    if (m_page->isSyncMode())
        m_page->toggleSyncMode(false);
    checkChannels({});
    QVERIFY(waitForLogin());
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackDevsim::cleanupTestCase()
{
    finish();
}

void tst_WidgetPlaybackDevsim::pickDay(const QDate &day)
{
    searchCalendar()->setSelectedDate(day);
}

QList<int> tst_WidgetPlaybackDevsim::recordedDays(const QDate &month, const QList<int> &numbers)
{
    QList<int> days;
    for (int number : numbers) {
        for (const QJsonValue &file : m_devsim.recordings(QStringLiteral("nvr16"), number)) {
            const QDate date = QDate::fromString(file.toObject().value(QStringLiteral("begin")).toString().left(10),
                                                 QStringLiteral("yyyy-MM-dd"));
            if (date.year() == month.year() && date.month() == month.month() && !days.contains(date.day()))
                days << date.day();
        }
    }
    std::sort(days.begin(), days.end());
    return days;
}

QList<pbdevsim::Bar> tst_WidgetPlaybackDevsim::expectedBars(int number)
{
    // The colours of the record types the recorder holds.
    const QMap<int, QColor> colours{{1, QColor(0xFF008000)}, {2, QColor(0xFF00FF00)}, {4, QColor(0xFFFFFF00)},
                                    {8, QColor(0xFFFF3737)}};
    const QString day = m_today.toString(QStringLiteral("yyyy-MM-dd"));
    QList<pbdevsim::Bar> bars;
    for (const QJsonValue &value : m_devsim.recordings(QStringLiteral("nvr16"), number + 1)) {
        const QJsonObject file = value.toObject();
        const QString begin = file.value(QStringLiteral("begin")).toString();
        const QString end = file.value(QStringLiteral("end")).toString();
        if (!begin.startsWith(day))
            continue;
        pbdevsim::Bar bar;
        bar.begin = QTime::fromString(begin.mid(11), QStringLiteral("hh:mm:ss"));
        // A file that runs past midnight ends at the end of the searched day.
        bar.end = end.startsWith(day) ? QTime::fromString(end.mid(11), QStringLiteral("hh:mm:ss"))
                                      : QTime(23, 59, 59);
        bar.type = file.value(QStringLiteral("type")).toInt();
        bar.colour = colours.value(bar.type);
        bars << bar;
    }
    return bars;
}

QList<pbdevsim::Bar> tst_WidgetPlaybackDevsim::shownBars(int windowIndex) const
{
    QList<pbdevsim::Bar> bars;
    for (const RecordSpan *span : m_page->timeline()->recordSpans(windowIndex)) {
        pbdevsim::Bar bar;
        bar.begin = pbdevsim::timeOf(span->record.begin);
        bar.end = pbdevsim::timeOf(span->record.end);
        bar.type = span->record.recordType;
        bar.colour = span->color;
        bars << bar;
    }
    return bars;
}

qint64 tst_WidgetPlaybackDevsim::playedMicroseconds(Widget_Playback_Video *video) const
{
    if (video == nullptr || video->playbackHandle() == nullptr)
        return 0;
    void *play = static_cast<base_instance *>(video->playbackHandle())->playHandle();
    return play != nullptr ? qint64(KTPlayGetCurPlayedTime(play)) : 0;
}

void tst_WidgetPlaybackDevsim::pageShowsTheRecordersChannels()
{
    // The page is built with sixteen windows over the logged-in recorder.
    QCOMPARE(m_page->playbackWindows().size(), 16);
    QVERIFY(m_page->timeline() != nullptr);
    QVERIFY(recorder()->m_conn != nullptr);
    ktGroupData *group = Model_ServiceLocator::getTreeModel()->findGroup(pbdevsim::kGroupId);
    QVERIFY(group != nullptr);
    // The video tree lists every channel of the recorder.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(m_page->videoTree()->model());
    QVERIFY(proxy != nullptr);
    for (int n = 0; n < pbdevsim::kChannels; ++n) {
        QVERIFY(channel(n) != nullptr);
        QCOMPARE(channel(n)->m_groupId, pbdevsim::kGroupId);
        QVERIFY(proxy->mapFromSource(Model_ServiceLocator::getTreeModel()->indexOf(channel(n))).isValid());
    }
    QCOMPARE(m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", "nvr16"}}).value("logins").toInt(), 1);
}

bool tst_WidgetPlaybackDevsim::searchToday(const QList<int> &numbers)
{
    checkChannels(numbers);
    pickDay(m_today);
    for (int i = 0; i < numbers.size(); ++i) {
        if (m_page->timeline()->recordSpanCount(i) == 0)
            return false;
    }
    return true;
}

bool tst_WidgetPlaybackDevsim::showsPlayedSecond(int index, int number)
{
    Widget_Playback_Video *video = window(index);
    return QTest::qWaitFor(
        [&] {
            const BlockStripCode code = shownCode(video);
            const QDateTime played = playedTime(video);
            return code.channel == number + 1 && played.isValid() && code.second == played.time().second();
        },
        TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackDevsim::monthSearchMarksTheRecordingDays()
{
    checkChannels({0, 1, 2, 3});
    m_page->searchCalendarRecFilesByMonth();
    const QDate month = searchCalendar()->shownMonth();
    const QList<int> recorded = recordedDays(month, {1, 2, 3, 4});
    QVERIFY(!recorded.isEmpty());
    const QList<int> marked = markedDays();
    for (int day : recorded)
        QVERIFY2(marked.contains(day), qPrintable(QStringLiteral("day %1 unmarked; marked: %2").arg(day).arg(pbdevsim::daysText(marked))));
    // Only the checked channels' days are marked: not the days on which
    // only another channel recorded, nor a day without recordings.
    for (int day : marked)
        QVERIFY2(recorded.contains(day), qPrintable(QStringLiteral("day %1 marked").arg(day)));
    QVERIFY(m_notices->texts().isEmpty());
}

void tst_WidgetPlaybackDevsim::daySearchFillsTheRowsInTypeColours()
{
    checkChannels({0, 1, 2, 3});
    pickDay(m_today);
    for (int i = 0; i < 4; ++i) {
        const QList<pbdevsim::Bar> expected = expectedBars(i);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(pbdevsim::describe(shownBars(i)), pbdevsim::describe(expected));
        QCOMPARE(window(i)->channel(), channel(i));
    }
    for (int i = 4; i < 16; ++i)
        QCOMPARE(m_page->timeline()->recordSpanCount(i), 0);
    // Every channel found its records: nothing to tell.
    QVERIFY2(m_notices->texts().isEmpty(), qPrintable(m_notices->texts().join(QLatin1Char('|'))));
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
    QVERIFY(m_page->form()->m_pBtnPlay->isEnabled());
}

void tst_WidgetPlaybackDevsim::windowPlaysSeeksAndChangesSpeed()
{
    QVERIFY(searchToday({0, 1, 2, 3}));
    // On the play library's manual time: what a speed, a pause or a step
    // shows after a given play time is exact, however busy the machine.
    ManualPlayTime time;
    Widget_Playback_Video *video = window(0);
    video->setSelected(true);
    QCOMPARE(m_page->currentVideo, video);
    m_page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(video->isPlaying(), TestTimeScale::ms(60000));
    QCOMPARE(m_page->playButton(), 2);
    QVERIFY(!searchCalendar()->isEnabled());
    // The day's first recording, channel 1.
    QVERIFY(showsPlayedSecond(0, 0));
    QCOMPARE(playedTime(video).date(), m_today);
    QCOMPARE(playedTime(video).time().hour(), 8);
    QCOMPARE(playedTime(video).time().minute(), 0);

    // A release on the timeline at 10:30:00: the picture of that second, and
    // its label once the window's tick has read it.
    emit m_page->timeline()->SendChangePos(QTime(10, 30, 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(playedTime(video) == QDateTime(m_today, QTime(10, 30, 0)) && shownCode(video).second == 0,
                             TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(video->dateTimeText().contains(QLatin1String("10:30:00")), TestTimeScale::ms(60000));

    // Twice as fast: two seconds of recording per second of play time. The
    // first picture at the new speed comes with the next step of the time.
    m_page->fasterVideo();
    QCOMPARE(video->speedText(), QStringLiteral(">>2x"));
    QCOMPARE(m_page->playButton(), 1);
    qint64 before = playedMicroseconds(video);
    QVERIFY(time.advanceUntil([&] { return playedMicroseconds(video) > before; }, 1000000));
    // The new speed starts from a picture shown at once, and pictures that
    // fell behind while the first one was awaited are caught up by skipping:
    // the rate is measured only once a short run at 2x has settled.
    const qint64 settleFromUs = playedMicroseconds(video);
    const qint64 settleAtUs = time.elapsedUs();
    QVERIFY(time.advance(200000, [&](int64_t at) {
        return playedMicroseconds(video) >= settleFromUs + 2 * (at - settleAtUs) - ManualPlayTime::kStepUs;
    }));
    const qint64 fastFromUs = playedMicroseconds(video);
    const qint64 fastAtUs = time.elapsedUs();
    QVERIFY(time.advance(2000000, [&](int64_t at) {
        return playedMicroseconds(video) >= fastFromUs + 2 * (at - fastAtUs) - ManualPlayTime::kStepUs;
    }));
    // One step of play time at 2x shows two pictures, so the measured run may
    // start one picture off a step: the bound is one such step either way.
    const qint64 gainedUs = playedMicroseconds(video) - fastFromUs;
    QVERIFY2(gainedUs >= 4000000 - 2 * ManualPlayTime::kStepUs && gainedUs <= 4000000 + 2 * ManualPlayTime::kStepUs,
             qPrintable(QStringLiteral("%1 us of recording in 2 s").arg(gainedUs)));

    // Back to normal speed: every picture again.
    m_page->normalPlayVideo();
    QCOMPARE(m_page->playButton(), 2);
    QVERIFY(video->speedText().isEmpty());
    before = playedMicroseconds(video);
    QVERIFY(time.advanceUntil([&] { return playedMicroseconds(video) > before; }, 3000000));
    const qint64 normalFromUs = playedMicroseconds(video);
    const qint64 normalAtUs = time.elapsedUs();
    QVERIFY(time.advance(1000000, [&](int64_t at) {
        return playedMicroseconds(video) >= normalFromUs + (at - normalAtUs) - ManualPlayTime::kStepUs;
    }));
    QVERIFY(playedMicroseconds(video) <= normalFromUs + 1000000 + ManualPlayTime::kStepUs);

    // Paused, the played time holds.
    m_page->pauseVideo();
    QVERIFY(video->isPaused());
    QCOMPARE(m_page->playButton(), 1);
    const qint64 paused = playedMicroseconds(video);
    QVERIFY(time.advance(1500000, [&](int64_t) { return playedMicroseconds(video) == paused; }));

    // Single frames: each press moves the picture on (the window resumes
    // normal speed for a moment before each step, which may let one more
    // picture through), and nothing runs between presses.
    for (int press = 0; press < 3; ++press) {
        const qint64 shown = playedMicroseconds(video);
        m_page->onBtnPlaySingleClicked();
        QVERIFY(video->isSingleStepping());
        QTRY_VERIFY_WITH_TIMEOUT(playedMicroseconds(video) > shown, TestTimeScale::ms(60000));
        // The picture the moment of normal speed let through may still be
        // on its way: half a second of play would go far past it.
        QVERIFY(time.advance(500000, [&](int64_t) {
            return playedMicroseconds(video) <= shown + 2 * ManualPlayTime::kStepUs;
        }));
    }

    // Backwards: the played time falls.
    m_page->normalPlayVideo();
    m_page->reverseVideo();
    QCOMPARE(m_page->playButton(), 1);
    before = playedMicroseconds(video);
    QVERIFY(time.advanceUntil([&] { return playedMicroseconds(video) <= before - 3000000; }, 20000000));
    QVERIFY(video->speedText().startsWith(QLatin1String("<<")));
}

void tst_WidgetPlaybackDevsim::playAfterSearchPlaysTheSearchedChannel()
{
    // An empty window is current when the search starts; the search fills
    // window 0 only.
    m_page->layoutMenuResponse(1);
    QVERIFY(window(2) != nullptr);
    window(2)->setSelected(true);
    QCOMPARE(m_page->currentVideo, window(2));
    QVERIFY(searchToday({0}));
    QCOMPARE(m_page->timeline()->recordSpanCount(window(2)->index()), 0);

    // The first press of Play plays the searched channel.
    m_page->playOrPause();
    QTRY_VERIFY_WITH_TIMEOUT(window(0)->isPlaying(), TestTimeScale::ms(60000));
    QCOMPARE(m_page->currentVideo, window(0));
    QCOMPARE(m_page->playButton(), 2);
    QVERIFY(showsPlayedSecond(0, 0));
    QVERIFY(!window(2)->isPlaying());
}

void tst_WidgetPlaybackDevsim::resumedSpeedIsTheShownSpeed_data()
{
    // How the window at 2x is paused and resumed, alone or with window 1 in
    // a synchronous group.
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("group");
    QTest::newRow("pause, then the play button") << QStringLiteral("play") << false;
    QTest::newRow("the region tool on and off") << QStringLiteral("region") << false;
    QTest::newRow("a timeline release, pause, play") << QStringLiteral("seek") << false;
    QTest::newRow("pause, another window chosen and back, play") << QStringLiteral("select") << false;
    QTest::newRow("pause, then faster") << QStringLiteral("faster") << false;
    QTest::newRow("pause, then slower") << QStringLiteral("slower") << false;
    QTest::newRow("group: pause, then the play button") << QStringLiteral("play") << true;
    QTest::newRow("group: a timeline release, pause, play") << QStringLiteral("seek") << true;
    QTest::newRow("group: pause, then faster") << QStringLiteral("faster") << true;
}

void tst_WidgetPlaybackDevsim::resumedSpeedIsTheShownSpeed()
{
    QFETCH(QString, route);
    QFETCH(bool, group);
    if (group) {
        m_page->toggleSyncMode(true);
        QVERIFY(m_page->isSyncMode());
    }
    QVERIFY(searchToday(group ? QList<int>{0, 1} : QList<int>{0}));
    ManualPlayTime time;
    Widget_Playback_Video *video = window(0);
    video->setSelected(true);
    m_page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(video->isPlaying(), TestTimeScale::ms(60000));
    if (group) {
        QTRY_VERIFY_WITH_TIMEOUT(window(1)->isPlaying(), TestTimeScale::ms(60000));
        QVERIFY(video->isSyncPlay());
    }
    QVERIFY(showsPlayedSecond(0, 0));

    // Whether the recording runs at that many times the play time: after a
    // short settling run, two seconds of play time show that many seconds
    // of recording, to a step of play time either way. A stream of key
    // pictures only (a lone window above 2x) is measured in longer steps,
    // to a second of recording either way.
    const auto playsAtRate = [&](double times) {
        const bool keyPictures = times > 2 && !group;
        const int64_t stepUs = keyPictures ? 250000 : ManualPlayTime::kStepUs;
        const qint64 slackUs = keyPictures ? 1000000 : ManualPlayTime::kStepUs;
        const qint64 before = playedMicroseconds(video);
        if (!time.advanceUntil([&] { return playedMicroseconds(video) > before; }, 3000000))
            return false;
        const qint64 settleFromUs = playedMicroseconds(video);
        const qint64 settleAtUs = time.elapsedUs();
        if (!time.advance(keyPictures ? 1000000 : 200000, [&](int64_t at) {
                return playedMicroseconds(video) >= settleFromUs + qint64(times * (at - settleAtUs)) - slackUs;
            }, stepUs))
            return false;
        const qint64 fromUs = playedMicroseconds(video);
        const qint64 atUs = time.elapsedUs();
        if (!time.advance(2000000, [&](int64_t at) {
                return playedMicroseconds(video) >= fromUs + qint64(times * (at - atUs)) - slackUs;
            }, stepUs))
            return false;
        const qint64 gainedUs = playedMicroseconds(video) - fromUs;
        return gainedUs <= qint64(times * 2000000) + 2 * slackUs;
    };
    // The speed the window's label tells.
    const auto shownRate = [](const QString &label) {
        if (label.isEmpty())
            return 1.0;
        if (label == QLatin1String(">>2x"))
            return 2.0;
        if (label == QLatin1String(">>4x"))
            return 4.0;
        if (label == QLatin1String(">>1/2"))
            return 0.5;
        return -1.0;
    };
    const auto pause = [&] {
        m_page->pauseVideo();
        return video->isPaused() && m_page->playButton() == 1;
    };

    m_page->fasterVideo();
    QCOMPARE(video->speedText(), QStringLiteral(">>2x"));
    QVERIFY(playsAtRate(2));

    if (route == QLatin1String("seek")) {
        // A release on the timeline at 10:30, still at 2x.
        emit m_page->timeline()->SendChangePos(QTime(10, 30, 0), 0);
        QTRY_VERIFY_WITH_TIMEOUT(playedTime(video) >= QDateTime(m_today, QTime(10, 30, 0))
                                     && playedTime(video) < QDateTime(m_today, QTime(10, 31, 0)),
                                 TestTimeScale::ms(60000));
        QCOMPARE(video->speedText(), QStringLiteral(">>2x"));
        QVERIFY(playsAtRate(2));
    }

    // Paused at 2x and resumed: the window plays at the speed it shows.
    if (route == QLatin1String("region")) {
        video->toggleRegionSnapshot();
        QVERIFY(video->isPaused());
        video->toggleRegionSnapshot();
    } else {
        QVERIFY(pause());
        if (route == QLatin1String("select")) {
            window(1)->setSelected(true);
            QCOMPARE(m_page->currentVideo, window(1));
            video->setSelected(true);
            QCOMPARE(m_page->currentVideo, video);
        }
        if (route == QLatin1String("faster"))
            m_page->fasterVideo();
        else if (route == QLatin1String("slower"))
            m_page->slowerVideo();
        else
            m_page->playOrPause();
    }
    const QString label = video->speedText();
    const double rate = shownRate(label);
    QVERIFY2(rate > 0, qPrintable(label));
    QVERIFY2(!video->isPaused(), qPrintable(label));
    QVERIFY2(playsAtRate(rate), qPrintable(label));
    if (group)
        QCOMPARE(window(1)->speedText(), label);
}

void tst_WidgetPlaybackDevsim::synchronousGroupPlaysAsOne()
{
    m_page->toggleSyncMode(true);
    QVERIFY(m_page->isSyncMode());
    QVERIFY(searchToday({0, 1}));
    m_page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(window(0)->isPlaying() && window(1)->isPlaying(), TestTimeScale::ms(60000));
    QVERIFY(window(0)->isSyncPlay());
    QVERIFY(window(1)->isSyncPlay());
    QVERIFY(!window(2)->isPlaying());
    QCOMPARE(m_page->playButton(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 2, TestTimeScale::ms(60000));
    // Both windows show their own channel.
    QVERIFY(showsPlayedSecond(0, 0));
    QVERIFY(showsPlayedSecond(1, 1));
    // The shared pointer moves with the group.
    const QTime first = m_page->timeline()->pointerTime(0);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->timeline()->pointerTime(0) > first, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(m_page->timeline()->pointerTime(0) > first.addSecs(1), TestTimeScale::ms(60000));

    m_page->stopVideo();
    QVERIFY(!window(0)->isPlaying());
    QVERIFY(!window(1)->isPlaying());
    QCOMPARE(m_page->playButton(), 0);
    QVERIFY(searchCalendar()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackDevsim::refusedSearchNamesTheChannels()
{
    checkChannels({0, 1});
    m_page->searchCalendarRecFilesByMonth();
    QVERIFY(searchCalendar()->hasRecordMarks());
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "record_refuse"}, {"device", "nvr16"}, {"on", true}}).isEmpty());
    m_page->searchRecFilesByDay();
    QCOMPARE(m_notices->texts(), QStringList{QStringLiteral("CH1,CH2,") + LanguageTable::text(183)});
    QCOMPARE(m_page->timeline()->recordSpanCount(0), 0);
    QCOMPARE(m_page->timeline()->recordSpanCount(1), 0);
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
    QVERIFY(!m_page->form()->m_pBtnPlay->isEnabled());
}

void tst_WidgetPlaybackDevsim::dayWithoutRecordingsGives155()
{
    checkChannels({0, 1});
    // Yesterday holds nothing; the month around it does.
    pickDay(m_today.addDays(-1));
    QVERIFY(searchCalendar()->hasRecordMarks());
    QCOMPARE(m_notices->texts(), QStringList{LanguageTable::text(155)});
    QCOMPARE(m_page->timeline()->recordSpanCount(0), 0);
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
    // Back to today for the scenarios after this one.
    m_notices->clear();
    pickDay(m_today);
    QVERIFY(m_notices->texts().isEmpty());
}

void tst_WidgetPlaybackDevsim::delayedSearchTimesOut()
{
    checkChannels({0, 1});
    m_page->searchCalendarRecFilesByMonth();
    QVERIFY(searchCalendar()->hasRecordMarks());
    // The recorder answers long after the page's (shortened) time-out, which
    // cannot be reached before it by any load of the machine.
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr16"}, {"ms", 20000}}).isEmpty());
    m_page->setSearchTimeout(500);
    struct Restore
    {
        Widget_Playback *page;
        ~Restore() { page->setSearchTimeout(30000); }
    } restore{m_page};
    // The modal wait ends by itself.
    m_page->searchRecFilesByDay();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
    QCOMPARE(m_notices->texts(), QStringList{LanguageTable::text(155)});
    QCOMPARE(m_page->timeline()->recordSpanCount(0), 0);
    QCOMPARE(m_page->timeline()->recordSpanCount(1), 0);
    // The searches still waiting for the recorder are closed.
    QVERIFY(channel(0)->m_daySearchHandle == nullptr);
    QVERIFY(channel(1)->m_daySearchHandle == nullptr);
}

void tst_WidgetPlaybackDevsim::deviceEndsThePlayingWindow_data()
{
    QTest::addColumn<QJsonObject>("command");
    QTest::addColumn<bool>("beforePlay");
    QTest::addColumn<int>("notice");
    QTest::newRow("play dropped") << QJsonObject{{"cmd", "record_drop"}, {"device", "nvr16"}, {"kind", "play"}}
                                  << false << 0;
    QTest::newRow("disks changed") << QJsonObject{{"cmd", "record_status"}, {"device", "nvr16"}, {"status", 311}}
                                   << false << 0;
    QTest::newRow("no play left") << QJsonObject{{"cmd", "record_limit"}, {"device", "nvr16"}, {"plays", 0}} << true
                                  << 0;
    QTest::newRow("not enough bandwidth")
        << QJsonObject{{"cmd", "record_status"}, {"device", "nvr16"}, {"status", 308}} << false << 1439;
}

void tst_WidgetPlaybackDevsim::deviceEndsThePlayingWindow()
{
    QFETCH(QJsonObject, command);
    QFETCH(bool, beforePlay);
    QFETCH(int, notice);
    QVERIFY(searchToday({0}));
    Widget_Playback_Video *video = window(0);
    video->setSelected(true);
    if (beforePlay)
        QVERIFY(!m_devsim.control(command).isEmpty());
    m_page->playVideo();
    if (!beforePlay) {
        QTRY_VERIFY_WITH_TIMEOUT(video->isPlaying(), TestTimeScale::ms(60000));
        QVERIFY(showsPlayedSecond(0, 0));
        QVERIFY(!searchCalendar()->isEnabled());
        QVERIFY(!m_devsim.control(command).isEmpty());
    }
    if (notice != 0)
        QTRY_VERIFY_WITH_TIMEOUT(m_notices->texts().contains(LanguageTable::text(notice)), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(!video->isPlaying(), TestTimeScale::ms(60000));
    QVERIFY(video->playbackHandle() == nullptr);
    QTRY_VERIFY(searchCalendar()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
    // The records stay: the window plays again once the recorder serves it.
    QVERIFY(m_page->timeline()->recordSpanCount(0) > 0);
}

void tst_WidgetPlaybackDevsim::droppedRecorderStopsTheWindow()
{
    QVERIFY(searchToday({0, 1}));
    Widget_Playback_Video *video = window(0);
    video->setSelected(true);
    m_page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(video->isPlaying(), TestTimeScale::ms(60000));
    QVERIFY(showsPlayedSecond(0, 0));

    // The recorder drops every connection and answers the next login with
    // the account locked: the session logs out.
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "lock"}, {"device", "nvr16"}, {"user", "admin"}, {"on", true}})
                 .isEmpty());
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "drop"}, {"device", "nvr16"}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_conn == nullptr, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(!video->isPlaying(), TestTimeScale::ms(60000));
    QVERIFY(video->playbackHandle() == nullptr);
    QVERIFY(video->channel() == nullptr);
    QCOMPARE(m_page->timeline()->recordSpanCount(0), 0);
    QCOMPARE(m_page->timeline()->recordSpanCount(1), 0);
    QTRY_VERIFY(searchCalendar()->isEnabled());
}

void tst_WidgetPlaybackDevsim::accountWithoutPlaybackOnChannel3()
{
    const std::shared_ptr<void> administratorBack = becomeOperatorWithout(ChannelRight::Playback, 2);
    QVERIFY(!Model_ServiceLocator::getCurrentUserRight()->canPlayback(channel(2)));
    QVERIFY(Model_ServiceLocator::getCurrentUserRight()->canPlayback(channel(1)));

    QVERIFY(searchToday({0, 1, 2, 3}));
    m_notices->clear();
    window(2)->setSelected(true);
    m_page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(m_notices->texts().contains(LanguageTable::text(255)), TestTimeScale::ms(60000));
    QVERIFY(!window(2)->isPlaying());
    QCOMPARE(recordPlays(), 0);
    // Channel 2 is the operator's to play.
    window(1)->setSelected(true);
    m_page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(window(1)->isPlaying(), TestTimeScale::ms(60000));
    QVERIFY(showsPlayedSecond(1, 1));
}

void tst_WidgetPlaybackDevsim::channelDroppedOnASecondWindowStartsNoDaySearch()
{
    QVERIFY(searchToday({0}));
    QCOMPARE(window(0)->channel(), channel(0));
    m_devsim.recordRequests(QStringLiteral("nvr16"), true);
    m_page->searchResponseByDrag(channel(0), window(5), true);
    QStringList asked;
    for (const QJsonValue &request : m_devsim.recordRequests(QStringLiteral("nvr16")))
        asked << request.toObject().value(QStringLiteral("message")).toString();
    // Its month search still runs.
    QCOMPARE(asked, QStringList{QStringLiteral("search month")});
    QVERIFY(window(5)->channel() == nullptr);
    QCOMPARE(m_page->timeline()->recordSpanCount(5), 0);
}

void tst_WidgetPlaybackDevsim::recorderDroppedOnTheGridOpensItsChannels()
{
    const std::shared_ptr<void> administratorBack = becomeOperatorWithout(ChannelRight::Playback, 2);
    ktGroupData *recorderNode = Model_ServiceLocator::getTreeModel()->findGroup(pbdevsim::kGroupId);
    QVERIFY(recorderNode != nullptr);
    m_page->openDragDevResp(recorderNode);
    // The refused channel is named; the fifteen others fill windows 0-14, and
    // the grid shows sixteen windows.
    QVERIFY2(m_notices->texts().contains(LanguageTable::text(282) + channel(2)->name() + QLatin1Char(' ')
                                         + LanguageTable::text(183)),
             qPrintable(m_notices->texts().join(QLatin1Char('|'))));
    const QList<int> opened{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < opened.size(); ++i)
        QCOMPARE(window(i)->channel(), channel(opened.at(i)));
    QVERIFY(window(15)->channel() == nullptr);
    QCOMPARE(m_page->layoutCounts().value(m_page->currentLayout()), 16);
    // The channels recorded today play: 1, 2 and 4.
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(window(i)->isPlaying(), TestTimeScale::ms(60000));
        QVERIFY(showsPlayedSecond(i, opened.at(i)));
    }
    for (int i = 3; i < opened.size(); ++i)
        QVERIFY(!window(i)->isPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 3, TestTimeScale::ms(60000));
}

bool tst_WidgetPlaybackDevsim::clipWindows01(const QTime &start, const QTime &end)
{
    // Four windows over a four-row timeline that shows the whole day.
    m_page->resetVideoClipRespone();
    m_page->setVideoLayout(1);
    Widget_Playback_TimeCtrl *timeline = m_page->timeline();
    while (timeline->zoomLevel() > 0)
        timeline->btnZoomOut();
    if (!searchToday({0, 1}) || timeline->rowMode() != 4)
        return false;
    window(0)->setSelected(true);
    timeline->setPointerTime(0, start.hour(), start.minute(), start.second(), false);
    m_page->form()->m_pBtnClipVideo->click();
    if (!m_page->isClipping() || timeline->clipStartTime() != start)
        return false;
    // The end mark dragged down over row 1 chooses rows 0 and 1.
    const int endX = timeline->clipEndPoint().x();
    QTest::mousePress(timeline, Qt::LeftButton, {}, QPoint(endX, 40));
    QMouseEvent move(QEvent::MouseMove, QPoint(endX + 20, 60), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(timeline, &move);
    QTest::mouseRelease(timeline, Qt::LeftButton, {}, QPoint(endX + 20, 60));
    // Then the end is typed to the second.
    timeline->setDialogRunner([end](QWidget *content, const QString &) {
        content->findChild<QTimeEdit *>(QStringLiteral("m_ptimeEdit"))->setTime(end);
        int result = -1;
        auto *editor = qobject_cast<Widget_DialogBase *>(content);
        QObject::connect(editor, &Widget_DialogBase::doneRequest, [&result](ResultType r, QObject *) { result = r; });
        for (QPushButton *button : content->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Ok"))
                button->click();
        }
        return result;
    });
    QTest::mouseDClick(timeline, Qt::LeftButton, {}, QPoint(timeline->clipEndPoint().x() + 2, 40));
    timeline->setDialogRunner(DialogRunner());
    return timeline->clipEndTime() == end && timeline->clipWindows() == 3;
}

QPair<QString, QString> tst_WidgetPlaybackDevsim::fileRange(const QString &path) const
{
    char out[512] = {};
    if (localPlayGetFileTimeRange(0, QDir::fromNativeSeparators(path).toUtf8().constData(), out, int(sizeof out)) != 0)
        return {};
    const QJsonObject range = QJsonDocument::fromJson(QByteArray(out)).object();
    return {range.value(QStringLiteral("begin time")).toString().left(19),
            range.value(QStringLiteral("end time")).toString().left(19)};
}

void tst_WidgetPlaybackDevsim::clipOfTwoWindowsDownloadsTheirRange()
{
    QVERIFY(clipWindows01(QTime(10, 5), QTime(10, 7)));
    QStringList files;
    QList<int> bars;
    m_page->setClipDialogRunner([&](QWidget *content, const QString &) {
        auto *dialog = qobject_cast<Widget_Playback_DownloadRecord_Cut *>(content);
        if (dialog == nullptr)
            return -2;
        dialog->downloadFile();
        if (!QTest::qWaitFor([dialog] { return !dialog->isDownloading(); }, TestTimeScale::ms(120000)))
            return -3;
        files << dialog->windowFile(0) << dialog->windowFile(1);
        for (int n = 1; n <= 2; ++n)
            bars << dialog->findChild<QProgressBar *>(QStringLiteral("progressBar_%1").arg(n))->value();
        return -1;
    });
    m_page->form()->m_pBtnClipVideo->click();
    m_page->setClipDialogRunner(DialogRunner());
    QVERIFY(!m_page->isClipping());
    QCOMPARE(files.size(), 2);
    QCOMPARE(bars, (QList<int>{100, 100}));
    QVERIFY(files.at(0) != files.at(1));
    const QString day = m_today.toString(QStringLiteral("yyyy-MM-dd "));
    for (const QString &file : files) {
        const QPair<QString, QString> range = fileRange(file);
        QCOMPARE(range.first, day + "10:05:00");
        QVERIFY2(range.second >= day + "10:06:58" && range.second <= day + "10:07:00", qPrintable(range.second));
    }
    // The two downloads asked for the windows' channels.
    QStringList channels;
    for (const QJsonValue &request : m_devsim.recordRequests(QStringLiteral("nvr16"))) {
        const QJsonObject r = request.toObject();
        if (r.value(QStringLiteral("message")).toString() == QLatin1String("download"))
            channels << QString::number(r.value(QStringLiteral("channel")).toInt());
    }
    QStringList last = channels.mid(channels.size() - 2);
    last.sort();
    QVERIFY2(last == (QStringList{"1", "2"}), qPrintable(channels.join(',')));
}

void tst_WidgetPlaybackDevsim::clipRefusedForLittleFreeSpace()
{
    zos::DiskVolume volume;
    volume.root = LocalConfig::instance()->videoPath();
    QVERIFY(QDir().mkpath(volume.root));
    volume.fsType = QStringLiteral("ext4");
    volume.fakeTotalMiB = 1000;
    volume.fakeFreeMiB = 5;
    zos::setVolumeOverride({volume});
    const std::shared_ptr<void> realDisks(nullptr, [](void *) { zos::clearVolumeOverride(); });

    QVERIFY(clipWindows01(QTime(10, 5), QTime(10, 7)));
    bool downloading = true;
    m_page->setClipDialogRunner([&](QWidget *content, const QString &) {
        auto *dialog = qobject_cast<Widget_Playback_DownloadRecord_Cut *>(content);
        dialog->downloadFile();
        downloading = dialog->isDownloading();
        return -1;
    });
    m_page->form()->m_pBtnClipVideo->click();
    m_page->setClipDialogRunner(DialogRunner());
    QVERIFY(!downloading);
    QVERIFY(m_notices->texts().contains(LanguageTable::text(1169)));
    QCOMPARE(m_devsim.recordSessions(QStringLiteral("nvr16")).value(QStringLiteral("downloads")).toInt(), 0);
}

void tst_WidgetPlaybackDevsim::clipWithoutDownloadRightNamesTheChannel()
{
    const std::shared_ptr<void> administratorBack = becomeOperatorWithout(ChannelRight::DownloadRecord, 1);
    QVERIFY(!Model_ServiceLocator::getCurrentUserRight()->canDownloadRecord(channel(1)));

    QVERIFY(clipWindows01(QTime(10, 5), QTime(10, 7)));
    // Window 1's channel may not be downloaded: its clip button is off.
    window(1)->setSelected(true);
    QTRY_VERIFY(!m_page->form()->m_pBtnClipVideo->isEnabled());
    window(0)->setSelected(true);
    QTRY_VERIFY(m_page->form()->m_pBtnClipVideo->isEnabled());

    QList<int> windows;
    m_page->setClipDialogRunner([&](QWidget *content, const QString &) {
        for (const ClipDownloadItem &clip : qobject_cast<Widget_Playback_DownloadRecord_Cut *>(content)->clipItems())
            windows << clip.windowIndex;
        return -1;
    });
    m_notices->clear();
    m_page->form()->m_pBtnClipVideo->click();
    m_page->setClipDialogRunner(DialogRunner());
    // Only window 0 reaches the dialog, in its first box; the notice names window 1's channel.
    QCOMPARE(windows, QList<int>{0});
    QVERIFY2(m_notices->texts().contains(QStringLiteral("Channel %1 does not have permission to download video")
                                             .arg(channel(1)->name())),
             qPrintable(m_notices->texts().join('|')));
}

void tst_WidgetPlaybackDevsim::logoutStopsTheClipDownload()
{
    QVERIFY(clipWindows01(QTime(10, 5), QTime(10, 7)));
    bool stopped = false;
    bool usable = false;
    int sessionsAfter = -1;
    m_page->setClipDialogRunner([&](QWidget *content, const QString &) {
        auto *dialog = qobject_cast<Widget_Playback_DownloadRecord_Cut *>(content);
        dialog->downloadFile();
        if (!dialog->isDownloading() || dialog->downloadJobs().size() != 2)
            return -2;
        recorder()->logout(true);
        stopped = !dialog->isDownloading();
        usable = dialog->findChild<QLineEdit *>(QStringLiteral("m_pLineEditDownload"))->isEnabled()
            && dialog->findChild<QGroupBox *>(QStringLiteral("groupBox_1"))->isEnabled();
        sessionsAfter = QTest::qWaitFor([this] {
            return m_devsim.recordSessions(QStringLiteral("nvr16")).value(QStringLiteral("downloads")).toInt() == 0;
        }, TestTimeScale::ms(60000)) ? 0 : 1;
        // Pressing download again without the device starts nothing and stays ready.
        dialog->downloadFile();
        usable = usable && !dialog->isDownloading();
        return -1;
    });
    m_page->form()->m_pBtnClipVideo->click();
    m_page->setClipDialogRunner(DialogRunner());
    QVERIFY(stopped);
    QVERIFY(usable);
    QCOMPARE(sessionsAfter, 0);
}


QTEST_MAIN(tst_WidgetPlaybackDevsim)
#include "tst_widget_playback_devsim.moc"
