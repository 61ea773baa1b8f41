// The real client's remote playback page in synchronous mode on devsim: the
// operator switches the mode on and drags a four-channel recorder onto the
// grid, which plays its channels as one group on the device's clock. The
// device then goes away through devsim's control port, all of it (its
// connections dropped and refused) or only its record plays: every window
// stops and clears, the play button shows play again, a failure notice says
// why, and the group is gone (once the device is back, play starts a new
// one). Stop All, which synchronous mode used to disable, ends the group.
// What the page shows is read through the widget probe and from grabs; what
// the device serves, from devsim.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/pointerdrag.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "support/xtestpointer.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString syncClientPassword = QStringLiteral("SyncPlay#2026");
const QString syncDevicePassword = QStringLiteral("Admin#2060");
const QString syncRecorder = QStringLiteral("nvrsync");
constexpr int syncChannels = 4;
const QString pagePath = QStringLiteral("Remote_PlayBack");
const QString treePath = QStringLiteral("Remote_PlayBack/m_pVideoTreeView");

// A recorder of four channels that recorded all of today, in small pictures.
QJsonObject syncRecorderConfig()
{
    const QJsonObject media{{"loop_seconds", 2},
                            {"main", QJsonObject{{"width", 160}, {"height", 90}}},
                            {"sub", QJsonObject{{"width", 160}, {"height", 90}}}};
    const QJsonArray recordings{QJsonObject{
        {"days", QJsonArray{0}},
        {"spans", QJsonArray{QJsonObject{{"begin", "00:00:00"}, {"end", "24:00:00"}, {"type", 1}}}}}};
    const QJsonObject recorder{{"id", syncRecorder},
                               {"name", "Sync"},
                               {"class", "nvr"},
                               {"channels", syncChannels},
                               {"media", media},
                               {"recordings", recordings},
                               {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), syncDevicePassword)}}};
    return QJsonObject{{"devices", QJsonArray{recorder}}};
}

// The failure notices of a stream the device ended.
QString offlineNotice()
{
    return LanguageTable::text(2033).arg(LanguageTable::text(2060), LanguageTable::text(2030));
}
QString endedNotice()
{
    return LanguageTable::text(2033).arg(LanguageTable::text(2060), LanguageTable::text(2061));
}

} // namespace

class tst_SyncPlaybackClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void deviceGoneStopsEveryWindow_data();
    void deviceGoneStopsEveryWindow();
    void stopAllEndsTheGroup();

private:
    // One grid window as the probe shows it.
    struct Window
    {
        QRect rect;
        QRect picture;
        bool timeShown = false;
    };
    bool startClient();
    QList<Window> windows();
    int windowsShowingTime()
    {
        int shown = 0;
        for (const Window &w : windows())
            shown += w.timeShown ? 1 : 0;
        return shown;
    }
    // How many windows show one of the recorder's channels (and which).
    QSet<int> shownChannels()
    {
        QSet<int> channels;
        const QImage image = m_screen.grab();
        for (const Window &w : windows()) {
            const QPair<int, int> shown = BlockStripReader::shownChannel(image.copy(w.picture));
            if (shown.first == 0)
                channels.insert(shown.second);
        }
        return channels;
    }
    QString playTip() { return m_probe.widget(pagePath + QStringLiteral("/m_pBtnPlay")).value("toolTip").toString(); }
    bool stopAllEnabled() { return m_probe.enabled(pagePath + QStringLiteral("/m_pBtnStopAll")); }
    int plays() { return m_devsim.recordSessions(syncRecorder).value("plays").toInt(-1); }
    bool loggedIn()
    {
        return m_devsim.control({{"cmd", "sessions"}, {"device", syncRecorder}}).value("logins").toInt() > 0;
    }
    bool click(const QString &path)
    {
        const QPoint at = m_probe.centre(path);
        return at.x() >= 0 && m_screen.click(at);
    }
    // Plays the recorder's channels as one group: the first time by dragging
    // the recorder onto the grid, later with the play button on the windows
    // that hold them.
    bool startGroup();
    // Every window stopped: no played time, no picture, the play button
    // offering play, and the device serving no record play.
    bool everyWindowStopped()
    {
        return windowsShowingTime() == 0 && playTip() == LanguageTable::text(193) && plays() == 0
            && shownChannels().isEmpty();
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    bool m_dropped = false;
    bool m_playingShot = false;
};

void tst_SyncPlaybackClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config = syncRecorderConfig();
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("sync.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    // The drag's XTest pointer opens the private display.
    qputenv("DISPLAY", m_x.display().toLatin1());
    QVERIFY(startClient());
    WAIT_VERIFY(loggedIn(), 60000);
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 1),
                30000);
    WAIT_VERIFY(m_probe.visible(pagePath + QStringLiteral("/m_pBtnPlaySmart")), 30000);
    WAIT_COMPARE(windows().size(), 4, 30000);

    // Synchronous mode on: Stop All waits for something to play.
    QVERIFY(click(pagePath + QStringLiteral("/m_pBtnPlaySmart")));
    WAIT_VERIFY(m_probe.widget(pagePath + QStringLiteral("/m_pBtnPlaySmart")).value("checked").toBool(), 30000);
    QVERIFY(!stopAllEnabled());
}

bool tst_SyncPlaybackClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    // A recorder that turned the client away is tried again soon after it
    // lets it in.
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(syncClientPassword) || !m_driver.typeLogin(syncClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_SyncPlaybackClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_SyncPlaybackClient::cleanup()
{
    m_screen.grabOnFailure();
    m_devsim.control({{"cmd", "refuse"}, {"device", syncRecorder}, {"on", false}});
}

QList<tst_SyncPlaybackClient::Window> tst_SyncPlaybackClient::windows()
{
    QList<Window> found;
    for (const QJsonValue &value : m_probe.widgets(pagePath + QStringLiteral("/*"), QStringLiteral("Widget_Playback_Video"))) {
        const QJsonObject w = value.toObject();
        if (!w.value("visible").toBool())
            continue;
        Window window;
        window.rect = WidgetProbeClient::rectOf(w);
        found << window;
    }
    // The played time and the speed share the title's object name.
    for (const QJsonValue &value : m_probe.widgets(QStringLiteral("Widget_Playback_Video/datetime"))) {
        const QJsonObject label = value.toObject();
        if (!label.value("visible").toBool() || label.value("text").toString().isEmpty())
            continue;
        const QPoint at = WidgetProbeClient::rectOf(label).center();
        for (Window &window : found)
            window.timeShown = window.timeShown || window.rect.contains(at);
    }
    for (const QJsonValue &value : m_probe.widgets(QStringLiteral("Widget_Playback_Video/video"))) {
        const QJsonObject surface = value.toObject();
        if (!surface.value("visible").toBool())
            continue;
        const QRect r = WidgetProbeClient::rectOf(surface);
        for (Window &window : found) {
            if (window.rect.contains(r.center()))
                window.picture = r.adjusted(2, 2, -2, -2);
        }
    }
    return found;
}

bool tst_SyncPlaybackClient::startGroup()
{
    const QSet<int> all{1, 2, 3, 4};
    if (!m_dropped) {
        XTestPointer pointer;
        if (!pointer.isValid()) {
            qWarning("no XTest pointer");
            return false;
        }
        // The recorder's row of the video tree, under the root group.
        QRect recorderRow;
        const bool listed = QTest::qWaitFor(
            [&] {
                for (const QJsonValue &row : m_probe.treeCells(treePath)) {
                    const QJsonObject cell = row.toArray().at(0).toObject();
                    if (cell.value("text").toString().startsWith(QLatin1String("Sync"))) {
                        recorderRow = WidgetProbeClient::rectOf(cell);
                        return true;
                    }
                }
                // Its group closed: opened one level.
                m_probe.invoke(treePath, QStringLiteral("KtTreeView"), QStringLiteral("expandToDepth"), 0);
                return false;
            },
            TestTimeScale::ms(30000));
        if (!listed) {
            qWarning("%s", QJsonDocument(m_probe.treeCells(treePath))
                               .toJson(QJsonDocument::Compact)
                               .left(3000)
                               .constData());
            return false;
        }
        const QList<Window> grid = windows();
        if (grid.isEmpty())
            return false;
        const QPoint from(recorderRow.left() + 40, recorderRow.center().y());
        if (!dragWithPointer(m_driver, m_screen, pointer, from, grid.first().picture.center())) {
            qWarning("the recorder's row did not drag onto the grid");
            return false;
        }
        m_dropped = true;
    } else if (!click(pagePath + QStringLiteral("/m_pBtnPlay"))) {
        return false;
    }
    m_screen.moveTo(QPoint(1000, 1075));
    // In synchronous mode windows play only in a group the device started:
    // the page closes them again when it starts none.
    const bool playing = QTest::qWaitFor(
        [&] {
            return plays() == syncChannels && windowsShowingTime() == syncChannels && shownChannels() == all
                && playTip() == LanguageTable::text(178);
        },
        TestTimeScale::ms(120000));
    if (playing && !m_playingShot) {
        m_screen.grab(QStringLiteral("sync-playing"));
        m_playingShot = true;
    }
    if (!playing) {
        QStringList shown;
        for (const int channel : shownChannels())
            shown << QString::number(channel);
        qWarning("the group does not play: %d plays, %d windows with a time, channels %s shown, play tip \"%s\"",
                 plays(), windowsShowingTime(), qPrintable(shown.join(QLatin1Char(','))), qPrintable(playTip()));
    }
    return playing;
}

void tst_SyncPlaybackClient::deviceGoneStopsEveryWindow_data()
{
    QTest::addColumn<bool>("wholeDevice");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("shot");
    QTest::newRow("device dropped and refused") << true << offlineNotice() << "sync-device-offline";
    QTest::newRow("record plays dropped") << false << endedNotice() << "sync-plays-dropped";
}

// The group plays; the device goes. Every window stops within the time the
// links take to close, whatever the group was doing, with the reason.
void tst_SyncPlaybackClient::deviceGoneStopsEveryWindow()
{
    QFETCH(bool, wholeDevice);
    QFETCH(QString, notice);
    QFETCH(QString, shot);
    QVERIFY(m_client.state() == QProcess::Running);
    WAIT_VERIFY(loggedIn(), 60000);
    QVERIFY(startGroup());
    m_probe.clearNotices();

    if (wholeDevice) {
        QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", syncRecorder}, {"on", true}}).value("ok").toBool());
        QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", syncRecorder}}).value("ok").toBool());
    } else {
        QCOMPARE(m_devsim.dropRecordSessions(syncRecorder, QStringLiteral("play")), syncChannels);
    }
    WAIT_VERIFY(everyWindowStopped(), 30000);
    WAIT_VERIFY(m_probe.failureNotices().contains(notice), 30000);
    // The screen of the stopped windows with the notice, while it shows.
    if (m_probe.noticeShown(notice))
        m_screen.grab(shot);
    // The device that stayed is not called offline.
    if (!wholeDevice)
        QVERIFY2(!m_probe.failureNotices().contains(offlineNotice()),
                 qPrintable(m_probe.failureNotices().join(QLatin1Char('|'))));
    // Nothing plays: Stop All waits again, and the windows stay stopped.
    WAIT_VERIFY(!stopAllEnabled(), 30000);
    QCOMPARE(windowsShowingTime(), 0);
    QCOMPARE(playTip(), LanguageTable::text(193));

    // The device back: play starts a new group, so the old one was ended.
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", syncRecorder}, {"on", false}}).value("ok").toBool());
    WAIT_VERIFY(loggedIn(), 60000);
    QVERIFY(startGroup());
    QVERIFY(click(pagePath + QStringLiteral("/m_pBtnStop")));
    WAIT_VERIFY(everyWindowStopped(), 30000);
}

// Stop All in synchronous mode ends the group: every window stops, the
// device serves nothing, and the button waits for the next group.
void tst_SyncPlaybackClient::stopAllEndsTheGroup()
{
    QVERIFY(m_client.state() == QProcess::Running);
    WAIT_VERIFY(loggedIn(), 60000);
    QVERIFY(startGroup());
    QVERIFY(stopAllEnabled());
    m_probe.clearNotices();
    QVERIFY(click(pagePath + QStringLiteral("/m_pBtnStopAll")));
    WAIT_VERIFY(everyWindowStopped(), 30000);
    m_screen.grab(QStringLiteral("sync-stop-all"));
    WAIT_VERIFY(!stopAllEnabled(), 30000);
    // The operator's stop is no failure.
    QVERIFY2(m_probe.failureNotices().isEmpty(), qPrintable(m_probe.failureNotices().join(QLatin1Char('|'))));
    // And the next group plays again.
    QVERIFY(startGroup());
    QVERIFY(click(pagePath + QStringLiteral("/m_pBtnStopAll")));
    WAIT_VERIFY(everyWindowStopped(), 30000);
}

QTEST_GUILESS_MAIN(tst_SyncPlaybackClient)
#include "tst_syncplaybackclient.moc"
