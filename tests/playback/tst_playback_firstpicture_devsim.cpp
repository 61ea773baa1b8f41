// The first picture of a remote playback on the page, against a simulated
// recorder whose streams are coded in H.265, through the real device session,
// network and play libraries: after the day search the operator presses Play
// and the window paints the first second of the day's recording of the
// channel (read back from the picture's block strip), on the play library's
// manual time so that the picture stays while it is read; played again after
// a stop, it paints the same picture.
#include "sdk/maker/base_instance.h"

#include <ktplay/ktplay.h>

#include "support/manualplaytime.h"

#include "playbackdevsimfixture.h"

namespace firstpicture {

const char kPassword[] = "Replay#2024";
const qulonglong kGroupId = 310;
const QTime kSpanBegin(6, 0, 0);

QJsonObject recorderConfig()
{
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h265"}, {"width", 640}, {"height", 360}, {"bitrate", 400000}}},
        {"sub", QJsonObject{{"codec", "h265"}, {"width", 320}, {"height", 180}, {"bitrate", 150000}}},
        {"playback_limit", 4}};
    const QJsonArray spans{QJsonObject{{"begin", kSpanBegin.toString(QStringLiteral("hh:mm:ss"))},
                                       {"end", "22:00:00"},
                                       {"type", 1},
                                       {"file_seconds", 3600}}};
    return QJsonObject{{"id", "dvr4"},
                       {"name", "Front Office DVR"},
                       {"class", "dvr"},
                       {"channels", 4},
                       {"media", media},
                       {"http_port", -1},
                       {"capabilities", QJsonObject{{"ControlBit2", 386}, {"PlaybackSpeedKind", 2}}},
                       {"recordings", QJsonArray{QJsonObject{{"days", QJsonArray{0}}, {"spans", spans}}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

} // namespace firstpicture

class tst_PlaybackFirstPictureDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void playPaintsTheFirstSecondOfTheRecording();

private:
    // The window paints channel 1's picture of the span's first second while
    // its played time is that second.
    bool showsSpanBegin(Widget_Playback_Video *video);
};

void tst_PlaybackFirstPictureDevsim::initTestCase()
{
    Options options;
    options.recorder = firstpicture::recorderConfig();
    options.stored.password = QString::fromLatin1(firstpicture::kPassword);
    options.stored.groupId = firstpicture::kGroupId;
    start(options);
    if (QTest::currentTestFailed())
        return;
    openPage();
}

void tst_PlaybackFirstPictureDevsim::cleanupTestCase()
{
    finish();
}

bool tst_PlaybackFirstPictureDevsim::showsSpanBegin(Widget_Playback_Video *video)
{
    return QTest::qWaitFor(
        [&] {
            const QDateTime played = playedTime(video);
            const BlockStripCode code = shownCode(video);
            return played == QDateTime(m_today, firstpicture::kSpanBegin) && code.channel == 1
                   && code.second == firstpicture::kSpanBegin.second();
        },
        TestTimeScale::ms(60000));
}

void tst_PlaybackFirstPictureDevsim::playPaintsTheFirstSecondOfTheRecording()
{
    checkChannels({0});
    searchCalendar()->setSelectedDate(m_today);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->timeline()->recordSpanCount(0) > 0, TestTimeScale::ms(60000));
    Widget_Playback_Video *video = m_page->playbackWindows().value(0);
    QVERIFY(video != nullptr);
    video->setSelected(true);
    // The clock stands still: the first picture stays until the test moves it.
    ManualPlayTime time;
    for (int round = 0; round < 2; ++round) {
        m_page->playVideo();
        QTRY_VERIFY_WITH_TIMEOUT(video->isPlaying(), TestTimeScale::ms(60000));
        QVERIFY2(showsSpanBegin(video), qPrintable(QStringLiteral("round %1: played %2, strip channel %3 second %4")
                                                       .arg(round)
                                                       .arg(playedTime(video).toString(Qt::ISODate))
                                                       .arg(shownCode(video).channel)
                                                       .arg(shownCode(video).second)));
        m_page->stopVideo();
        QTRY_VERIFY_WITH_TIMEOUT(!video->isPlaying(), TestTimeScale::ms(60000));
        QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
    }
}

QTEST_MAIN(tst_PlaybackFirstPictureDevsim)
#include "tst_playback_firstpicture_devsim.moc"
