// The remote playback page in-process against a simulated Hikvision recorder
// on 127.0.0.1, through the device session, the Hikvision adapter and our
// Hikvision libraries: clicks on the timeline of a playing window move its
// playback (a play from the clicked time reaches the recorder and pictures
// of that time follow, click after click), and a stream the recorder ends
// stops the window with a failure notice and the play button at "stopped";
// a seek the recorder refuses stops the window with its own notice; a new
// play and a click after it move the playback again.
#include "playback/widget_playback_timectrl.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QSignalSpy>

#include "playbackdevsimfixture.h"

namespace pbhik {

const char kPassword[] = "Replay#2024";

QJsonObject recorderConfig()
{
    // A 60-second loop: the strip's second is the played second.
    const QJsonArray spans{
        QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1}, {"file_seconds", 1800}}};
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{0}}, {"channels", QJsonArray{1}}, {"spans", spans}}};
    return QJsonObject{{"id", "hik"},
                       {"name", "Loading Bay NVR"},
                       {"vendor", "hikvision"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"analog_channels", 4},
                       {"media", PlaybackDevsimFixture::media({{"loop_seconds", 60}, {"playback_limit", 8}})},
                       {"http_port", -1},
                       {"recordings", recordings},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

} // namespace pbhik

class tst_WidgetPlaybackHikDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void timelineClicksMoveThePlayback();
    void endedStreamStopsTheWindow();
    void refusedSeekStopsTheWindow();
    void clipModeEndsOnAHikvisionChannel();

private:
    Widget_Playback_Video *window() const { return m_page->playbackWindows().at(0); }
    // Window 0 plays channel 1's recording of today.
    bool playing();
    // A click on row 0 of the timeline at the time: the time it stands for.
    QTime clickTimeline(const QTime &at);
    // The begin of every play the recorder was asked for since the last call.
    QStringList playsAsked();
    // The window shows pictures of the time (from the key frame before it).
    bool showsPicturesOf(const QDateTime &at);
    // The page and the notice as PNG files in the folder ZELVO_E2E_SHOTS
    // names; the notice log has read the toast's text, which is shown again.
    void saveShots(const QString &name, const QString &notice = QString());
};

void tst_WidgetPlaybackHikDevsim::initTestCase()
{
    Options options;
    options.recorder = pbhik::recorderConfig();
    options.stored.password = QString::fromLatin1(pbhik::kPassword);
    options.stored.name = QStringLiteral("Loading Bay NVR");
    options.stored.factoryType = 1;
    options.stored.analogChannels = 4;
    options.onlineChannels = 1;
    start(options);
    if (QTest::currentTestFailed())
        return;
    startNotices();
    openPage();
    checkChannels({0});
    searchCalendar()->setSelectedDate(m_today);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->timeline()->recordSpanCount(0) > 0, TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackHikDevsim::cleanupTestCase()
{
    finish();
}

bool tst_WidgetPlaybackHikDevsim::playing()
{
    window()->setSelected(true);
    m_page->playVideo();
    return QTest::qWaitFor([this] { return window()->isPlaying() && playedTime(window()).isValid(); },
                           TestTimeScale::ms(60000))
        && m_page->playButton() == 2;
}

QTime tst_WidgetPlaybackHikDevsim::clickTimeline(const QTime &at)
{
    Widget_Playback_TimeCtrl *timeline = m_page->timeline();
    const QPoint point(120 + timeline->timeToX(at.hour(), at.minute(), at.second()), 30 + 12);
    QTest::mouseClick(timeline, Qt::LeftButton, Qt::NoModifier, point);
    return timeline->xToTime(point.x());
}

QStringList tst_WidgetPlaybackHikDevsim::playsAsked()
{
    QStringList begins;
    for (const QJsonValue &asked : m_devsim.recordRequests(m_device, true)) {
        if (asked.toObject().value(QStringLiteral("message")).toString() == QLatin1String("play"))
            begins << asked.toObject().value(QStringLiteral("begin")).toString();
    }
    return begins;
}

bool tst_WidgetPlaybackHikDevsim::showsPicturesOf(const QDateTime &at)
{
    return QTest::qWaitFor(
        [&] {
            const QDateTime played = playedTime(window());
            const qint64 off = played.isValid() ? at.secsTo(played) : -1000;
            return off >= -3 && off < 30 && shownCode(window()).channel == 1;
        },
        TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackHikDevsim::saveShots(const QString &name, const QString &notice)
{
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (folder.isEmpty())
        return;
    if (!notice.isEmpty()) {
        m_notices.reset();
        Model_MsgHelper::instance()->showMessage(notice, NoticeKind::Failure);
        QTest::qWait(100);
    }
    m_page->grab().save(folder + QStringLiteral("/%1-page.png").arg(name));
    if (QWidget *popup = Model_MsgHelper::instance()->popupWindow(); popup != nullptr && popup->isVisible())
        popup->grab().save(folder + QStringLiteral("/%1-notice.png").arg(name));
}

void tst_WidgetPlaybackHikDevsim::timelineClicksMoveThePlayback()
{
    QVERIFY(playing());
    for (const QTime &wanted : {QTime(10, 30), QTime(9, 10), QTime(11, 40)}) {
        playsAsked();
        m_notices->clear();
        const QDateTime at(m_today, clickTimeline(wanted));
        QCOMPARE(playsAsked(), QStringList{at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
        QVERIFY2(showsPicturesOf(at), qPrintable(playedTime(window()).toString()));
        QVERIFY(window()->isPlaying());
        QCOMPARE(m_page->playButton(), 2);
        QVERIFY(m_notices->texts().isEmpty());
    }
    saveShots(QStringLiteral("seeked"));
    m_page->stopAll();
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackHikDevsim::endedStreamStopsTheWindow()
{
    QVERIFY(playing());
    m_notices->clear();
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "record_drop"}, {"device", m_device}, {"kind", "play"}}).isEmpty());
    const QString ended = LanguageTable::text(2033).arg(LanguageTable::text(2060), LanguageTable::text(2061));
    QTRY_VERIFY_WITH_TIMEOUT(m_notices->texts().contains(ended), TestTimeScale::ms(60000));
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
    QTRY_VERIFY_WITH_TIMEOUT(!window()->isPlaying(), TestTimeScale::ms(60000));
    QVERIFY(window()->playbackHandle() == nullptr);
    QCOMPARE(m_page->playButton(), 0);
    saveShots(QStringLiteral("ended"), ended);
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));

    // Play again: a click moves the new playback.
    QVERIFY(playing());
    playsAsked();
    const QDateTime at(m_today, clickTimeline(QTime(10, 0)));
    QCOMPARE(playsAsked(), QStringList{at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    QVERIFY(showsPicturesOf(at));
    QCOMPARE(m_page->playButton(), 2);
    m_page->stopAll();
}

// A recorder that serves no more plays refuses the play a seek opens: the
// window says so and stops, never a last picture under "playing".
void tst_WidgetPlaybackHikDevsim::refusedSeekStopsTheWindow()
{
    if (!m_notices)
        startNotices();
    QVERIFY(playing());
    m_notices->clear();
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "record_limit"}, {"device", m_device}, {"plays", 0}}).isEmpty());
    const QTime at = clickTimeline(QTime(11, 0));
    m_devsim.control(QJsonObject{{"cmd", "record_limit"}, {"device", m_device}, {"plays", 8}});
    const QString refused = LanguageTable::text(2190).arg(at.toString(QStringLiteral("hh:mm:ss")));
    QTRY_VERIFY_WITH_TIMEOUT(m_notices->texts().contains(refused), TestTimeScale::ms(60000));
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
    QVERIFY(!window()->isPlaying());
    QVERIFY(window()->playbackHandle() == nullptr);
    QCOMPARE(m_page->playButton(), 0);
    saveShots(QStringLiteral("refused"), refused);
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

// Clips are cut from the maker's devices only: the second scissors press on
// a Hikvision channel says so and ends clip mode, and clicks seek again.
void tst_WidgetPlaybackHikDevsim::clipModeEndsOnAHikvisionChannel()
{
    if (!m_notices)
        startNotices();
    QVERIFY(playing());
    SSToolButton *scissors = m_page->form()->m_pBtnClipVideo;
    QVERIFY(scissors->isEnabled());
    scissors->click();
    QVERIFY(m_page->isClipping());
    QVERIFY(m_page->timeline()->clipMode());
    saveShots(QStringLiteral("clip-mode"));
    m_notices->clear();
    scissors->click();
    QTRY_VERIFY(m_notices->texts().contains(LanguageTable::text(1170)));
    QVERIFY(!m_page->isClipping());
    QVERIFY(!m_page->timeline()->clipMode());
    QVERIFY(m_page->timeline()->clipStartText().isEmpty());
    QCOMPARE(scissors->toolTip(), LanguageTable::text(41));
    saveShots(QStringLiteral("clip-left"), LanguageTable::text(1170));

    playsAsked();
    const QDateTime at(m_today, clickTimeline(QTime(9, 30)));
    QCOMPARE(playsAsked(), QStringList{at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    QVERIFY(showsPicturesOf(at));
    m_page->stopAll();
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

QTEST_MAIN(tst_WidgetPlaybackHikDevsim)
#include "tst_widget_playback_hik_devsim.moc"
