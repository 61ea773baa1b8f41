// The single playback window in-process against a simulated recorder on
// 127.0.0.1, through the real device sessions, network and play libraries: an
// embedding page searches the span around an event and shows the event's
// second; a channel without recordings and a recorder gone offline each
// report failure; the playback page hands its playing window to the single
// window and takes it back at the single window's last position. The play
// library runs on a manual time, so a shown second is exact.
#include "playback/widget_playback_fisheye.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_videos.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"

#include <QPointer>
#include <QStackedWidget>

#include "support/manualplaytime.h"

#include "playbackdevsimfixture.h"

namespace fisheyedevsim {

const char kPassword[] = "Replay#2024";
const int kChannels = 4;
const qulonglong kGroupId = 310;

QJsonObject recorderConfig()
{
    // Channels 1 and 2 recorded today; channels 3 and 4 never. A 60-second
    // loop: the strip's second is the played second.
    const QJsonArray spans{
        QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1}, {"file_seconds", 1800}}};
    const QJsonObject media = PlaybackDevsimFixture::media({{"loop_seconds", 60}, {"playback_limit", 16}});
    return QJsonObject{
        {"id", "nvr4"},
        {"name", "Lobby NVR"},
        {"class", "nvr"},
        {"channels", kChannels},
        {"media", media},
        {"http_port", -1},
        {"recordings", QJsonArray{QJsonObject{{"days", QJsonArray{0}}, {"channels", QJsonArray{1, 2}}, {"spans", spans}}}},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// A page of another area that plays the recording around an event, in the
// order those pages follow: the window is made embedded, searches, and is
// moved to the event and shown in a dialog only when the search found records.
class EmbeddingPage : public QObject
{
public:
    void playEvent(ktChannelData *channel, const QDateTime &event, int before, int after)
    {
        auto *window = new Widget_Playback_Fisheye(nullptr, true);
        window->setFixedSize(1027, 768);
        this->window = window;
        window->searchRecFile(channel, 0, event.addSecs(-before), event.addSecs(after));
        QObject::connect(window, &Widget_Playback_Fisheye::getRecSuccess, this, [this, window, event](bool found) {
            reports << found;
            if (!found) {
                window->deleteLater();
                return;
            }
            window->seekToTime(event.time());
            window->hidePanel();
            dialog.reset(new Dialog_Base(window, LanguageTable::text(427)));
            dialog->show();
        });
    }

    QPointer<Widget_Playback_Fisheye> window;
    std::unique_ptr<Dialog_Base> dialog;
    QList<bool> reports;
};

} // namespace fisheyedevsim

class tst_WidgetPlaybackFisheyeDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void embeddedWindowShowsTheEventSecond();
    void channelWithoutRecordsReportsFalse();
    void pageHandsOverAndTakesBack();
    void offlineRecorderReportsFalse();

private:
    // The video shows the channel (from 0) at exactly that played time.
    bool shows(Widget_Playback_Video *video, int number, const QDateTime &at);
};

void tst_WidgetPlaybackFisheyeDevsim::initTestCase()
{
    using namespace fisheyedevsim;
    Options options;
    options.recorder = recorderConfig();
    options.stored.password = QString::fromLatin1(kPassword);
    options.stored.groupId = kGroupId;
    options.stored.name = QStringLiteral("Lobby NVR");
    start(options);
}

void tst_WidgetPlaybackFisheyeDevsim::cleanup()
{
    m_devsim.control(QJsonObject{{"cmd", "lock"}, {"device", "nvr4"}, {"user", "admin"}, {"on", false}});
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackFisheyeDevsim::cleanupTestCase()
{
    finish();
}

bool tst_WidgetPlaybackFisheyeDevsim::shows(Widget_Playback_Video *video, int number, const QDateTime &at)
{
    return QTest::qWaitFor(
        [&] {
            const BlockStripCode code = shownCode(video);
            return playedTime(video) == at && code.channel == number + 1 && code.second == at.time().second();
        },
        TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackFisheyeDevsim::embeddedWindowShowsTheEventSecond()
{
    ManualPlayTime time;
    fisheyedevsim::EmbeddingPage page;
    const QDateTime event(m_today, QTime(10, 5, 0));
    page.playEvent(channel(0), event, 10, 20);
    QTRY_COMPARE_WITH_TIMEOUT(page.reports, QList<bool>{true}, TestTimeScale::ms(60000));
    QVERIFY(page.window != nullptr);
    QVERIFY(page.dialog != nullptr && page.dialog->isVisible());
    QCOMPARE(page.window->searchBeginTime(), QDateTime(m_today, QTime(10, 4, 50)));
    QCOMPARE(page.window->searchEndTime(), QDateTime(m_today, QTime(10, 5, 20)));
    QCOMPARE(page.window->timeline()->recordSpanCount(0), 1);
    QVERIFY(shows(page.window->pane(), 0, event));
}

void tst_WidgetPlaybackFisheyeDevsim::channelWithoutRecordsReportsFalse()
{
    fisheyedevsim::EmbeddingPage page;
    page.playEvent(channel(2), QDateTime(m_today, QTime(10, 5, 0)), 30, 30);
    QTRY_COMPARE_WITH_TIMEOUT(page.reports, QList<bool>{false}, TestTimeScale::ms(60000));
    // The page lets the window go.
    QTRY_VERIFY(page.window == nullptr);
    QVERIFY(page.dialog == nullptr);
}

void tst_WidgetPlaybackFisheyeDevsim::pageHandsOverAndTakesBack()
{
    LocalConfig::instance()->fisheyeEnabled = true;
    ManualPlayTime time;
    auto page = std::make_unique<Widget_Playback>();
    page->resize(1280, 800);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    Widget_Playback_Fisheye *single = page->fisheyeView();
    QVERIFY(single != nullptr);
    QVERIFY(!single->isEmbedded());

    // Channels 1 and 2 searched today; window 1 plays channel 2, and window 0,
    // the current one, channel 1 from 10:05:00.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    tree->setData(tree->indexOf(channel(0)), 2, ktTreeModel::RemotePlaybackCheckRole);
    tree->setData(tree->indexOf(channel(1)), 2, ktTreeModel::RemotePlaybackCheckRole);
    page->form()->periodLineEdit->popup()->calendar()->setSelectedDate(m_today);
    QVERIFY(page->timeline()->recordSpanCount(0) > 0);
    QVERIFY(page->timeline()->recordSpanCount(1) > 0);
    Widget_Playback_Video *other = page->playbackWindows().value(1);
    other->setSelected(true);
    page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(other->isPlaying(), TestTimeScale::ms(60000));
    Widget_Playback_Video *video = page->playbackWindows().value(0);
    video->setSelected(true);
    page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(video->isPlaying(), TestTimeScale::ms(60000));
    emit page->timeline()->SendChangePos(QTime(10, 5, 0), 0);
    QVERIFY(shows(video, 0, QDateTime(m_today, QTime(10, 5, 0))));
    QTRY_COMPARE_WITH_TIMEOUT(page->timeline()->pointerTime(0), QTime(10, 5, 0), TestTimeScale::ms(60000));

    // A channel of another maker's device stays on the grid, playing.
    recorder()->FactoryType = 1;
    page->form()->m_pBtnFisheye->click();
    recorder()->FactoryType = 0;
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->textLabel()->text(), LanguageTable::text(1147));
    QCOMPARE(page->form()->m_pVideosStackedWidget->currentWidget(), page->windowGrid());
    QVERIFY(video->isPlaying());
    QVERIFY(!single->pane()->isPlaying());

    // The fisheye button: every window stops, the single window plays the
    // same spans from the same second in place of the grid.
    page->form()->m_pBtnFisheye->click();
    QCOMPARE(page->form()->m_pVideosStackedWidget->currentWidget(), single);
    QVERIFY(!video->isPlaying());
    QVERIFY(!other->isPlaying());
    QVERIFY(page->timeline()->isHidden());
    QCOMPARE(single->timeline()->recordSpanCount(0), page->timeline()->recordSpanCount(0));
    QVERIFY(shows(single->pane(), 0, QDateTime(m_today, QTime(10, 5, 0))));

    // The operator moves on in the single window, then leaves it.
    single->seekToTime(QTime(10, 7, 12));
    QVERIFY(shows(single->pane(), 0, QDateTime(m_today, QTime(10, 7, 12))));
    QTRY_COMPARE_WITH_TIMEOUT(single->timeline()->pointerTime(0), QTime(10, 7, 12), TestTimeScale::ms(60000));
    single->findChild<SSToolButton *>(QStringLiteral("fisheyeBtn"))->click();
    QVERIFY(!single->pane()->isPlaying());
    QCOMPARE(single->lastPosition(), QTime(10, 7, 12));
    QCOMPARE(page->form()->m_pVideosStackedWidget->currentWidget(), page->windowGrid());
    QVERIFY(!page->timeline()->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(video->isPlaying(), TestTimeScale::ms(60000));
    QVERIFY(shows(video, 0, QDateTime(m_today, QTime(10, 7, 12))));
    // The other window that played before plays again, its own channel.
    QTRY_VERIFY_WITH_TIMEOUT(other->isPlaying(), TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(shownCode(other).channel, 2, TestTimeScale::ms(60000));

    // Stopping every window, as closing or leaving the tab does, stops the
    // single window too and shows the grid.
    page->form()->m_pBtnFisheye->click();
    QCOMPARE(page->form()->m_pVideosStackedWidget->currentWidget(), single);
    QVERIFY(single->pane()->isPlaying());
    page->closeAllWindows(true);
    QVERIFY(!single->pane()->isPlaying());
    QCOMPARE(page->form()->m_pVideosStackedWidget->currentWidget(), page->windowGrid());
    QVERIFY(!page->timeline()->isHidden());
    QVERIFY(!video->isPlaying());
    QVERIFY(!other->isPlaying());
    page.reset();
    tree->setData(tree->indexOf(channel(0)), 0, ktTreeModel::RemotePlaybackCheckRole);
    tree->setData(tree->indexOf(channel(1)), 0, ktTreeModel::RemotePlaybackCheckRole);

    // A build without fisheye functions has neither the button nor the window.
    LocalConfig::instance()->fisheyeEnabled = false;
    Widget_Playback plain;
    QVERIFY(plain.fisheyeView() == nullptr);
    QVERIFY(plain.form()->m_pBtnFisheye->isHidden());
}

void tst_WidgetPlaybackFisheyeDevsim::offlineRecorderReportsFalse()
{
    // The recorder drops every connection and refuses the next login.
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "lock"}, {"device", "nvr4"}, {"user", "admin"}, {"on", true}})
                 .isEmpty());
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "drop"}, {"device", "nvr4"}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_conn == nullptr, TestTimeScale::ms(60000));
    fisheyedevsim::EmbeddingPage page;
    page.playEvent(channel(0), QDateTime(m_today, QTime(10, 5, 0)), 30, 30);
    QTRY_COMPARE_WITH_TIMEOUT(page.reports, QList<bool>{false}, TestTimeScale::ms(60000));
    QTRY_VERIFY(page.window == nullptr);
}

QTEST_MAIN(tst_WidgetPlaybackFisheyeDevsim)
#include "tst_widget_playback_fisheye_devsim.moc"
