// The instant playback of a live cell against a simulated recorder on
// 127.0.0.1, through the real device object, wrapper, network and play
// libraries. The recorder's clock stands inside a recorded span of its
// channels, so the last ten minutes of the live picture are on its disk:
// loading page, then playback of the channel; the slider follows; a release
// at 50 % seeks where the clipped spans say; pause and resume; the end of the
// recording returns the cell to live view; a refused search gives 183, a
// window without recordings 155 (the 30 s wait shortened), and opening the
// playback on a second cell returns the first cell to live view.
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/grid/simpplayback.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "devsimrecordersession.h"
#include "preview/ktslider.h"
#include "support/testtimescale.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/video/widget_video.h"

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"

#include <memory>

namespace tstsimpplaybackdevsim {

const char kPassword[] = "Replay#2024";
const char kPattern[] = "yyyy-MM-dd hh:mm:ss";

DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

DeviceIteminfo *findRecorder(qulonglong deviceId)
{
    DeviceIteminfo *session = recorder();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

QDateTime at(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), QLatin1String(kPattern));
}

} // namespace tstsimpplaybackdevsim

class tst_SimpPlaybackDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void playsTheLastTenMinutes();
    void refusedOrEmptySearchReturnsToLive_data();
    void refusedOrEmptySearchReturnsToLive();
    void secondCellReturnsFirstToLive();

private:
    PreviewVideoFrame *liveFrame(ktChannelData *channel);
    QDateTime playedTime(simpPlayback *widget) const;
    QString noticeText() const;
    void setDeviceClock(const QDateTime &deviceTime);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
    std::unique_ptr<KTVideoScreen> m_grid;
    QList<ktChannelData *> m_channels;
    QList<PreviewVideoFrame *> m_frames;
};

void tst_SimpPlaybackDevsim::initTestCase()
{
    using namespace tstsimpplaybackdevsim;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findRecorder);
    createMapIconsAndImages();
    deviceLoginMode = 0;

    // Both channels recorded 10:10-10:22 and 10:25-10:29:30, in 10-minute
    // files. A seek plays on to the day's last recording, so the second span
    // ends soon after the clock.
    const QJsonArray spans{
        QJsonObject{{"begin", "10:10:00"}, {"end", "10:22:00"}, {"type", 1}, {"file_seconds", 600}},
        QJsonObject{{"begin", "10:25:00"}, {"end", "10:29:30"}, {"type", 1}, {"file_seconds", 600}}};
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 300000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"loop_seconds", 4}};
    const QJsonObject rec{
        {"id", "rec"},
        {"class", "nvr"},
        {"channels", 2},
        {"model", "REC-R"},
        {"http_port", -1},
        {"media", media},
        {"recordings", QJsonArray{QJsonObject{{"days", QJsonArray{"2024-03-12"}}, {"spans", spans}}}},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));

    m_session = newDevsimRecorderSession(m_devsim, kPassword, 2);
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QVERIFY(m_session->m_conn != nullptr && m_session->m_ParamWrap != nullptr);

    for (int number = 0; number < 2; ++number) {
        auto *channel = new ktChannelData(this);
        channel->setId(qulonglong(300 + number));
        channel->m_deviceId = m_session->ID;
        channel->m_channelNo = qulonglong(number);
        channel->m_streamType = 1;
        channel->setName(QStringLiteral("Replay %1").arg(number + 1));
        m_channels << channel;
    }

    // The administrator of the client; the recorder reports the playback right.
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    Model_ServiceLocator::setCurrentUser(user);
    QVERIFY(Model_ServiceLocator::getCurrentUserRight()->canPlayback(m_channels.at(0)));

    m_grid = std::make_unique<KTVideoScreen>();
    m_grid->resize(800, 300);
    m_grid->show();
}

void tst_SimpPlaybackDevsim::init()
{
    simpPlayback::setTiming(simpPlayback::Timing());
    for (ktChannelData *channel : m_channels)
        channel->m_previewStatus = 1;
    if (Model_MsgHelper::instance()->popupWindow() != nullptr)
        Model_MsgHelper::instance()->popupWindow()->textLabel()->clear();
    // Inside the second recorded span: the last ten minutes hold the end of
    // the first span and most of the second.
    setDeviceClock(tstsimpplaybackdevsim::at("2024-03-12 10:29:20"));
}

void tst_SimpPlaybackDevsim::cleanup()
{
    // The grid keeps its current cell by address: it lets go first.
    m_grid->setSelectedVideo(nullptr);
    qDeleteAll(m_frames);
    m_frames.clear();
    QVERIFY(PreviewVideoFrame::instantPlayback() == nullptr);
    m_devsim.control(QJsonObject{{"cmd", "record_refuse"}, {"device", "rec"}, {"on", false}});
}

void tst_SimpPlaybackDevsim::cleanupTestCase()
{
    qDeleteAll(m_frames);
    m_frames.clear();
    m_grid.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    tstsimpplaybackdevsim::recorder() = nullptr;
    delete m_session;
}

void tst_SimpPlaybackDevsim::setDeviceClock(const QDateTime &deviceTime)
{
    QVERIFY(m_devsim.setClock("rec", QDateTime::currentDateTime().secsTo(deviceTime)));
}

QString tst_SimpPlaybackDevsim::noticeText() const
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr)
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

// A cell of the grid playing the channel live, with its first picture shown.
PreviewVideoFrame *tst_SimpPlaybackDevsim::liveFrame(ktChannelData *channel)
{
    auto *frame = new PreviewVideoFrame(m_grid.get());
    frame->video()->setGrid(m_grid.get());
    m_frames << frame;
    frame->setGeometry(m_frames.size() == 1 ? 0 : 400, 0, 400, 300);
    frame->show();
    frame->setChannel(channel, true);
    if (!frame->video()->isPlaying())
        return nullptr;
    const auto firstFrame = [frame] { return frame->video()->isFirstFrameArrived(); };
    if (!QTest::qWaitFor(firstFrame, TestTimeScale::ms(60000)))
        return nullptr;
    // The first picture is reported before the player has played it: wait
    // until the stream has a played time to keep.
    const auto played = [this, frame] {
        char text[64] = {};
        return m_session->m_conn->getPlayedTimeText(frame->video()->previewHandle(), text, int(sizeof text)) >= 0
               && text[0] != '\0';
    };
    if (!QTest::qWaitFor(played, TestTimeScale::ms(60000)))
        return nullptr;
    // The recorder reports the channel recording: the cell keeps the played
    // time of its live picture when it stops.
    m_session->m_ParamWrap->m_ChannelList.at(int(channel->m_channelNo))->recordState = 1;
    return frame;
}

QDateTime tst_SimpPlaybackDevsim::playedTime(simpPlayback *widget) const
{
    if (widget == nullptr || widget->playHandle() == nullptr)
        return QDateTime();
    char text[64] = {};
    if (m_session->m_conn->getPlayedTimeText(widget->playHandle(), text, int(sizeof text)) < 0)
        return QDateTime();
    return QDateTime::fromString(simpPlayback::playedTimeFromBuffer(text, int(sizeof text)),
                                 QLatin1String(tstsimpplaybackdevsim::kPattern));
}

void tst_SimpPlaybackDevsim::playsTheLastTenMinutes()
{
    PreviewVideoFrame *frame = liveFrame(m_channels.at(1));
    QVERIFY(frame != nullptr);
    frame->openInstantPlayback();
    simpPlayback *widget = PreviewVideoFrame::instantPlayback();
    QVERIFY(widget != nullptr);
    const Ui_simpPlayback &form = widget->form();

    // The window ends where the live picture stopped, inside the span.
    const QDateTime liveEnd = QDateTime::fromString(frame->video()->lastPlayedTimeText(),
                                                    QLatin1String(tstsimpplaybackdevsim::kPattern));
    QVERIFY2(liveEnd.isValid(), qPrintable(frame->video()->lastPlayedTimeText()));
    QVERIFY(liveEnd >= tstsimpplaybackdevsim::at("2024-03-12 10:29:19"));
    QVERIFY(liveEnd < tstsimpplaybackdevsim::at("2024-03-12 10:35:00"));
    QCOMPARE(widget->windowEnd(), liveEnd);
    QCOMPARE(widget->windowStart(), liveEnd.addSecs(-600));

    // Loading page first, then the video page with its controls.
    QVERIFY(widget->searchHandle() != nullptr);
    QCOMPARE(form.stackedWidget->currentIndex(), 0);
    QVERIFY(!form.btn_play->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(widget->playHandle() != nullptr, TestTimeScale::ms(60000));
    QCOMPARE(form.stackedWidget->currentIndex(), 1);
    QVERIFY(form.btn_play->isVisible() && form.videoSlider->isVisible());
    QCOMPARE(widget->timer()->interval(), 1000);
    const qint64 firstSpan = widget->windowStart().secsTo(tstsimpplaybackdevsim::at("2024-03-12 10:22:00"));
    const QDateTime secondEnd = qMin(liveEnd, tstsimpplaybackdevsim::at("2024-03-12 10:29:30"));
    QCOMPARE(widget->totalSeconds(), firstSpan + tstsimpplaybackdevsim::at("2024-03-12 10:25:00").secsTo(secondEnd));

    // The channel's recording plays from the window's start.
    BlockStripCode code;
    const auto stripShows = [&] {
        return BlockStripReader::read(form.widget->grab().toImage(), &code) && code.channel == 2 && code.stream == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(), TestTimeScale::ms(60000));
    QVERIFY(form.widget->isRendering());
    QTRY_VERIFY_WITH_TIMEOUT(playedTime(widget).isValid(), TestTimeScale::ms(60000));
    QVERIFY(playedTime(widget) >= widget->windowStart().addSecs(-2));
    QVERIFY(playedTime(widget) < tstsimpplaybackdevsim::at("2024-03-12 10:22:00"));
    // The slider follows at every tick.
    QTRY_VERIFY_WITH_TIMEOUT(form.videoSlider->value() >= 1, TestTimeScale::ms(60000));

    // A release at 50 %: the place the clipped spans give, in the second span.
    const QDateTime target = simpPlayback::seekTimeAt(widget->records(), widget->totalSeconds(), 50);
    QVERIFY(target > tstsimpplaybackdevsim::at("2024-03-12 10:25:00"));
    QTest::mouseRelease(form.videoSlider, Qt::LeftButton, Qt::NoModifier,
                        QPoint(form.videoSlider->width() / 2, form.videoSlider->height() / 2));
    QCOMPARE(widget->sliderPosition(), 50);
    const auto nearTarget = [&] {
        const QDateTime played = playedTime(widget);
        return played >= target && played <= target.addSecs(20);
    };
    QTRY_VERIFY_WITH_TIMEOUT(nearTarget(), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(form.videoSlider->value() >= 50 && form.videoSlider->value() <= 60,
                             TestTimeScale::ms(60000));

    // Pause: the played time stands through three ticks; resume: it runs on.
    QTest::mouseClick(form.btn_play, Qt::LeftButton);
    QCOMPARE(widget->playState(), int(simpPlayback::StatePaused));
    QSignalSpy ticks(widget->timer(), &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 2, TestTimeScale::ms(60000));
    const QDateTime paused = playedTime(widget);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 5, TestTimeScale::ms(60000));
    QCOMPARE(playedTime(widget), paused);
    QTest::mouseClick(form.btn_play, Qt::LeftButton);
    QCOMPARE(widget->playState(), int(simpPlayback::StatePlaying));
    QTRY_VERIFY_WITH_TIMEOUT(playedTime(widget) > paused, TestTimeScale::ms(60000));

    // A release near the end: the end of the recording returns the cell to
    // live view.
    QTest::mouseRelease(form.videoSlider, Qt::LeftButton, Qt::NoModifier,
                        QPoint(form.videoSlider->width() * 99 / 100, form.videoSlider->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!frame->showsInstantPlayback(true), TestTimeScale::ms(60000));
    QVERIFY(!widget->isVisible());
    QVERIFY(widget->playHandle() == nullptr);
    QVERIFY(frame->video()->isPlaying());
    QVERIFY(frame->video()->isVisible());
    QCOMPARE(m_grid->selectedVideo(), frame);
    QTRY_VERIFY_WITH_TIMEOUT(frame->video()->isFirstFrameArrived(), TestTimeScale::ms(60000));
}

void tst_SimpPlaybackDevsim::refusedOrEmptySearchReturnsToLive_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("search refused: 183, then 155") << true;
    QTest::newRow("nothing recorded in the window: 155") << false;
}

void tst_SimpPlaybackDevsim::refusedOrEmptySearchReturnsToLive()
{
    QFETCH(bool, refused);
    // The 30 s wait for a record, shortened.
    simpPlayback::Timing timing;
    timing.searchTickMs = 100;
    timing.noRecordLimitMs = 1500;
    simpPlayback::setTiming(timing);
    if (refused)
        QVERIFY(m_devsim.control(QJsonObject{{"cmd", "record_refuse"}, {"device", "rec"}, {"on", true}})
                    .value("ok").toBool());
    else
        setDeviceClock(tstsimpplaybackdevsim::at("2024-03-12 09:30:00"));

    PreviewVideoFrame *frame = liveFrame(m_channels.at(0));
    QVERIFY(frame != nullptr);
    frame->openInstantPlayback();
    simpPlayback *widget = PreviewVideoFrame::instantPlayback();
    QVERIFY(widget != nullptr && widget->searchHandle() != nullptr);
    if (refused)
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(183), TestTimeScale::ms(60000));

    QTRY_VERIFY_WITH_TIMEOUT(!frame->showsInstantPlayback(true), TestTimeScale::ms(60000));
    QCOMPARE(noticeText(), LanguageTable::text(155));
    QVERIFY(widget->records().isEmpty());
    QVERIFY(widget->playHandle() == nullptr);
    QVERIFY(frame->video()->isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(frame->video()->isFirstFrameArrived(), TestTimeScale::ms(60000));
}

void tst_SimpPlaybackDevsim::secondCellReturnsFirstToLive()
{
    PreviewVideoFrame *first = liveFrame(m_channels.at(0));
    PreviewVideoFrame *second = liveFrame(m_channels.at(1));
    QVERIFY(first != nullptr && second != nullptr);

    first->openInstantPlayback();
    QPointer<simpPlayback> firstWidget = PreviewVideoFrame::instantPlayback();
    QTRY_VERIFY_WITH_TIMEOUT(firstWidget->playHandle() != nullptr, TestTimeScale::ms(60000));
    QVERIFY(!first->video()->isPlaying());

    second->openInstantPlayback();
    QVERIFY(firstWidget.isNull());
    QVERIFY(first->video()->isPlaying());
    QVERIFY(first->video()->isVisible());
    QVERIFY(!first->showsInstantPlayback(true));
    QVERIFY(second->showsInstantPlayback(true));
    QTRY_VERIFY_WITH_TIMEOUT(first->video()->isFirstFrameArrived(), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(PreviewVideoFrame::instantPlayback()->playHandle() != nullptr,
                             TestTimeScale::ms(60000));
    // One playback on the recorder, the first one closed.
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control(QJsonObject{{"cmd", "sessions"}, {"device", "rec"}})
                                  .value("record_plays").toInt(),
                              1, TestTimeScale::ms(60000));
}

QTEST_MAIN(tst_SimpPlaybackDevsim)
#include "tst_simpplayback_devsim.moc"
