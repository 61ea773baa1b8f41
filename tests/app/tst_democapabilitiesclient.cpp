// The real client on the demo devices (tools/devsim/demo.json), reaching
// each capability the demo offers as an operator does: a live cell's tools
// (the Warehouse NVR's first channel talks, its second does not; the Lobby
// Fisheye cell offers the fisheye tool), the PTZ panel of the Parking Lot
// PTZ with its zoom, focus and iris buttons, presets and cruise, the
// reverse play and smart search of the Warehouse NVR's playback, and every
// rule editor of the AI set-up tab on the Warehouse NVR with its AI
// schedule. What the client shows is read through the widget probe; what
// the devices were asked, from devsim.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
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
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString clientPassword = QStringLiteral("DemoShow#2026");
const QString livePage = QStringLiteral("Mainview");
const QString liveTree = QStringLiteral("Mainview/m_pGroupTree");
const QString ptzPanel = QStringLiteral("Mainview/m_pPtzControl");
const QString playbackPage = QStringLiteral("Remote_PlayBack");
const QString playbackTree = QStringLiteral("Remote_PlayBack/m_pVideoTreeView");

QString compact(const QJsonArray &value)
{
    return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
}

} // namespace

class tst_DemoCapabilitiesClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void liveCellTools_data();
    void liveCellTools();
    void ptzPanelOfThePtzCamera_data();
    void ptzPanelOfThePtzCamera();
    void playbackReverseAndSmartSearch_data();
    void playbackReverseAndSmartSearch();
    void aiRuleEditorsOpen_data();
    void aiRuleEditorsOpen();

private:
    bool startClient();
    bool clickPath(const QString &path)
    {
        const QPoint at = m_probe.centre(path);
        return at.x() >= 0 && m_screen.click(at);
    }
    bool openLivePage();
    // Double-clicks the channel's row (from 0) below the device's row in the
    // live tree: the channel plays in the grid's chosen cell.
    bool playInLive(const QString &deviceName, int channel);
    // The shown live cell whose picture is that channel's (from 0); an
    // empty rectangle when none shows it.
    QRect cellShowing(const QString &deviceId, int channel);
    // The live cell bar's shown button with that tool tip; an empty object
    // when the bar shows none.
    QJsonObject barButton(const QRect &cell, int tipId);
    bool waitGone()
    {
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); },
                               TestTimeScale::ms(30000));
    }
    QJsonArray aiRequests(const char *device, bool clear = false)
    {
        return m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", clear}})
            .value("requests")
            .toArray();
    }
    QStringList setupPaths(const char *device, bool clear)
    {
        QStringList paths;
        for (const QJsonValue &r : aiRequests(device, clear)) {
            const QString path = r.toObject().value("path").toString();
            if (path.startsWith(QLatin1String("/API/AI/Setup/")) || path.startsWith(QLatin1String("/API/Schedules/AI/")))
                paths << path;
        }
        return paths;
    }
    bool openPlaybackPage();
    // Drags the device's first channel from the playback page's tree onto
    // its first window.
    bool dropFirstChannel(const QString &deviceName);
    bool openAiSetupTab();
    bool chooseAiRecorder(const QString &name);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_demo;
    bool m_liveOpen = false;
    bool m_aiTabOpen = false;
    bool m_playbackOpen = false;
};

void tst_DemoCapabilitiesClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    m_demo = DemoConfig::small(160, 160, false, {QStringLiteral("ipc-lobby-fisheye")});
    for (const char *id : {"nvr16", "ipc-parking", "ipc-lobby-fisheye"})
        QVERIFY2(DemoConfig::deviceIndex(m_demo, QLatin1String(id)) >= 0, id);
    QVERIFY2(m_devsim.start(m_demo), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_demo, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    // The drags' XTest pointer opens the private display.
    qputenv("DISPLAY", m_x.display().toLatin1());
    QVERIFY(startClient());
    const auto loggedIn = [&](const char *device) {
        const QJsonObject s = m_devsim.control({{"cmd", "sessions"}, {"device", device}});
        return s.value("logins").toInt() > 0 && s.value("web_sessions").toInt() > 0;
    };
    WAIT_VERIFY(loggedIn("nvr16") && loggedIn("ipc-parking") && loggedIn("ipc-lobby-fisheye"), 60000);
}

bool tst_DemoCapabilitiesClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(clientPassword) || !m_driver.typeLogin(clientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_DemoCapabilitiesClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_DemoCapabilitiesClient::cleanup()
{
    m_screen.grabOnFailure();
}

bool tst_DemoCapabilitiesClient::openLivePage()
{
    if (m_liveOpen)
        return true;
    m_liveOpen =
        QTest::qWaitFor([&] { return m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"),
                                                    QStringLiteral("openSubWindow"), 0); },
                        TestTimeScale::ms(30000))
        && QTest::qWaitFor([&] { return m_probe.visible(liveTree); }, TestTimeScale::ms(30000));
    return m_liveOpen;
}

bool tst_DemoCapabilitiesClient::playInLive(const QString &deviceName, int channel)
{
    QRect row;
    const bool listed = QTest::qWaitFor(
        [&] {
            const QJsonArray rows = m_probe.treeCells(liveTree);
            int deviceRow = -1;
            int deviceDepth = 0;
            for (int i = 0; i < rows.size(); ++i) {
                const QJsonObject cell = rows.at(i).toArray().at(0).toObject();
                if (deviceRow < 0) {
                    if (cell.value("text").toString() == deviceName) {
                        deviceRow = i;
                        deviceDepth = cell.value("depth").toInt();
                    }
                    continue;
                }
                if (cell.value("depth").toInt() <= deviceDepth)
                    break;
                if (i - deviceRow - 1 == channel) {
                    row = WidgetProbeClient::rectOf(cell);
                    return row.isValid();
                }
            }
            // Groups and devices closed: opened down to the channels.
            m_probe.invoke(liveTree, QStringLiteral("QTreeView"), QStringLiteral("expandToDepth"), 2);
            return false;
        },
        TestTimeScale::ms(30000));
    if (!listed) {
        qWarning("no channel %d of %s: %s", channel, qPrintable(deviceName),
                 qPrintable(compact(m_probe.treeCells(liveTree)).left(3000)));
        return false;
    }
    return m_screen.doubleClick(QPoint(row.left() + 60, row.center().y()));
}

QRect tst_DemoCapabilitiesClient::cellShowing(const QString &deviceId, int channel)
{
    const QPair<int, int> wanted(DemoConfig::deviceIndex(m_demo, deviceId), channel + 1);
    const QImage screen = m_screen.grab();
    for (const QJsonValue &value : m_probe.widgets(livePage + QStringLiteral("/*"), QStringLiteral("PreviewVideo"))) {
        const QJsonObject info = value.toObject();
        if (!info.value("visible").toBool())
            continue;
        const QRect rect = WidgetProbeClient::rectOf(info);
        if (BlockStripReader::shownChannel(screen.copy(rect)) == wanted)
            return rect;
    }
    return QRect();
}

QJsonObject tst_DemoCapabilitiesClient::barButton(const QRect &cell, int tipId)
{
    for (const QJsonValue &value : m_probe.widgets(QStringLiteral("*"), QStringLiteral("SSToolButton"))) {
        const QJsonObject button = value.toObject();
        if (button.value("visible").toBool() && button.value("toolTip").toString() == LanguageTable::text(tipId)
            && cell.contains(WidgetProbeClient::rectOf(button).center()))
            return button;
    }
    return QJsonObject();
}

// The bar over a playing cell offers talk where the channel talks (the
// recorder's first channel, half duplex) and the fisheye tool on the
// fisheye camera; a channel without either offers neither.
void tst_DemoCapabilitiesClient::liveCellTools_data()
{
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("talk");
    QTest::addColumn<bool>("fisheye");
    QTest::newRow("recorder's talking channel") << QStringLiteral("nvr16") << QStringLiteral("Warehouse NVR") << 0 << true << false;
    QTest::newRow("recorder's silent channel") << QStringLiteral("nvr16") << QStringLiteral("Warehouse NVR") << 1 << false << false;
    QTest::newRow("fisheye camera") << QStringLiteral("ipc-lobby-fisheye") << QStringLiteral("Lobby Fisheye") << 0 << false << true;
}

void tst_DemoCapabilitiesClient::liveCellTools()
{
    QFETCH(QString, deviceId);
    QFETCH(QString, deviceName);
    QFETCH(int, channel);
    QFETCH(bool, talk);
    QFETCH(bool, fisheye);
    QVERIFY(openLivePage());
    QVERIFY(playInLive(deviceName, channel));
    QRect cell;
    WAIT_VERIFY((cell = cellShowing(deviceId, channel)).isValid(), 60000);
    // The bar shows over the cell under the pointer, its snapshot button first of all.
    QVERIFY(m_screen.moveTo(cell.center()));
    WAIT_VERIFY(!barButton(cell, 1455).isEmpty(), 30000);
    const QJsonObject talkButton = barButton(cell, 280);
    QCOMPARE(!talkButton.isEmpty(), talk);
    if (talk)
        QVERIFY(talkButton.value("enabled").toBool());
    const QJsonObject fisheyeButton = barButton(cell, 88);
    QCOMPARE(!fisheyeButton.isEmpty(), fisheye);
    if (fisheye)
        QVERIFY(fisheyeButton.value("enabled").toBool());
    m_screen.grab(QStringLiteral("democapabilities-bar-") + deviceId + QString::number(channel));
    QVERIFY(m_screen.moveTo(QPoint(1000, 1075)));
}

// The PTZ camera's cell chosen, the PTZ tab shows every control its range
// offers: the direction disc and speed, zoom, focus and iris with their
// buttons, the presets and the cruise.
void tst_DemoCapabilitiesClient::ptzPanelOfThePtzCamera_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("tipId");
    QTest::newRow("direction") << QStringLiteral("PtzDisc") << 0;
    QTest::newRow("speed") << QStringLiteral("ptzhorizontalSlider") << 0;
    QTest::newRow("zoom") << QStringLiteral("PicZoomIn") << 0;
    QTest::newRow("zoom in") << QStringLiteral("tablebtn") << 882;
    QTest::newRow("zoom out") << QStringLiteral("tablebtn") << 883;
    QTest::newRow("focus") << QStringLiteral("PicFocus") << 0;
    QTest::newRow("focus far") << QStringLiteral("tablebtn") << 89;
    QTest::newRow("focus near") << QStringLiteral("tablebtn") << 90;
    QTest::newRow("iris") << QStringLiteral("PicIRIS") << 0;
    QTest::newRow("iris open") << QStringLiteral("tablebtn") << 15;
    QTest::newRow("iris close") << QStringLiteral("tablebtn") << 16;
    QTest::newRow("presets") << QStringLiteral("swiftWidget") << 0;
    QTest::newRow("cruise") << QStringLiteral("m_patrol_play") << 261;
}

void tst_DemoCapabilitiesClient::ptzPanelOfThePtzCamera()
{
    QFETCH(QString, control);
    QFETCH(int, tipId);
    QVERIFY(openLivePage());
    if (!m_probe.visible(ptzPanel + QStringLiteral("/PtzDisc"))) {
        QVERIFY(playInLive(QStringLiteral("Parking Lot PTZ"), 0));
        QRect cell;
        WAIT_VERIFY((cell = cellShowing(QStringLiteral("ipc-parking"), 0)).isValid(), 60000);
        // The cell chosen and the PTZ tab open: the panel asks the camera
        // for its range and shows what it offers.
        m_devsim.control({{"cmd", "http_ptz"}, {"device", "ipc-parking"}, {"clear", true}});
        QVERIFY(m_screen.click(cell.center()));
        QVERIFY(clickPath(livePage + QStringLiteral("/m_pBtnPTZ")));
        WAIT_VERIFY(m_probe.visible(ptzPanel + QStringLiteral("/PtzDisc")), 30000);
        m_screen.grab(QStringLiteral("democapabilities-ptz"));
    }
    QVERIFY(!m_probe.visible(livePage + QStringLiteral("/m_pPtzNewIPCControl")));
    bool shown = false;
    for (const QJsonValue &value : m_probe.widgets(ptzPanel + QLatin1Char('/') + control)) {
        const QJsonObject w = value.toObject();
        if (tipId != 0 && w.value("toolTip").toString() != LanguageTable::text(tipId))
            continue;
        shown = shown || (w.value("visible").toBool() && w.value("enabled").toBool());
    }
    QVERIFY2(shown, qPrintable(control));
}

bool tst_DemoCapabilitiesClient::openPlaybackPage()
{
    if (m_playbackOpen)
        return true;
    m_playbackOpen =
        QTest::qWaitFor([&] { return m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"),
                                                    QStringLiteral("openSubWindow"), 1); },
                        TestTimeScale::ms(30000))
        && QTest::qWaitFor([&] { return m_probe.visible(playbackPage + QStringLiteral("/m_pBtnSmartSearch")); },
                           TestTimeScale::ms(30000));
    return m_playbackOpen;
}

bool tst_DemoCapabilitiesClient::dropFirstChannel(const QString &deviceName)
{
    XTestPointer pointer;
    if (!pointer.isValid()) {
        qWarning("no XTest pointer");
        return false;
    }
    QRect row;
    const bool listed = QTest::qWaitFor(
        [&] {
            const QJsonArray rows = m_probe.treeCells(playbackTree);
            for (int i = 0; i + 1 < rows.size(); ++i) {
                const QJsonObject cell = rows.at(i).toArray().at(0).toObject();
                const QJsonObject next = rows.at(i + 1).toArray().at(0).toObject();
                if (cell.value("text").toString() == deviceName
                    && next.value("depth").toInt() > cell.value("depth").toInt()) {
                    row = WidgetProbeClient::rectOf(next);
                    return row.isValid();
                }
            }
            m_probe.invoke(playbackTree, QStringLiteral("QTreeView"), QStringLiteral("expandToDepth"), 2);
            return false;
        },
        TestTimeScale::ms(30000));
    if (!listed) {
        qWarning("no channel of %s: %s", qPrintable(deviceName), qPrintable(compact(m_probe.treeCells(playbackTree)).left(3000)));
        return false;
    }
    QRect window;
    for (const QJsonValue &value : m_probe.widgets(playbackPage + QStringLiteral("/*"), QStringLiteral("Widget_Playback_Video"))) {
        const QRect r = WidgetProbeClient::rectOf(value.toObject());
        if (value.toObject().value("visible").toBool() && (!window.isValid() || r.y() < window.y()
                                                           || (r.y() == window.y() && r.x() < window.x())))
            window = r;
    }
    if (!window.isValid())
        return false;
    return dragWithPointer(m_driver, m_screen, pointer, QPoint(row.left() + 40, row.center().y()), window.center());
}

// The recorder that plays backwards steps its playing window into reverse
// play; one that does not says so. In smart search the recorder that
// searches by motion takes its channel and searches it; one that does not
// turns the channel away.
void tst_DemoCapabilitiesClient::playbackReverseAndSmartSearch_data()
{
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<bool>("offered");
    QTest::newRow("AI recorder") << QStringLiteral("nvr16") << QStringLiteral("Warehouse NVR") << true;
    QTest::newRow("recorder without either") << QStringLiteral("dvr4") << QStringLiteral("Front Office DVR") << false;
}

void tst_DemoCapabilitiesClient::playbackReverseAndSmartSearch()
{
    QFETCH(QString, deviceId);
    QFETCH(QString, deviceName);
    QFETCH(bool, offered);
    QVERIFY(openPlaybackPage());
    const auto plays = [&] { return m_devsim.recordSessions(deviceId).value("plays").toInt(-1); };
    QVERIFY(dropFirstChannel(deviceName));
    WAIT_VERIFY(plays() >= 1, 60000);
    const QString reverse = playbackPage + QStringLiteral("/m_pBtnReverse");
    WAIT_VERIFY(m_probe.enabled(reverse), 30000);
    // The record plays the device was asked to open backwards (stream
    // classes 20 to 23: key frames backwards).
    const auto backwardPlays = [&] {
        int asked = 0;
        for (const QJsonValue &r : m_devsim.recordRequests(deviceId)) {
            const QJsonObject request = r.toObject();
            const int streamClass = request.value("class").toInt();
            asked += request.value("message").toString() == QLatin1String("play") && streamClass >= 20 && streamClass <= 23;
        }
        return asked;
    };
    m_probe.clearNotices();
    m_devsim.recordRequests(deviceId, true);
    QVERIFY(clickPath(reverse));
    if (offered)
        WAIT_VERIFY(backwardPlays() >= 1, 30000);
    else
        WAIT_VERIFY(m_probe.failureNotices().contains(LanguageTable::text(1147)), 30000);
    m_screen.grab(QStringLiteral("democapabilities-reverse-") + deviceId);
    QVERIFY(clickPath(playbackPage + QStringLiteral("/m_pBtnStopAll")));
    WAIT_COMPARE(plays(), 0, 30000);
    QCOMPARE(m_probe.failureNotices().contains(LanguageTable::text(1147)), !offered);
    if (!offered)
        QCOMPARE(backwardPlays(), 0);

    // Smart search: the mode's search and clear buttons show; the channel
    // dropped into it.
    const QString smart = playbackPage + QStringLiteral("/m_pBtnSmartSearch");
    QVERIFY(m_probe.enabled(smart));
    QVERIFY(clickPath(smart));
    WAIT_VERIFY(m_probe.visible(playbackPage + QStringLiteral("/smarttoolbtn")), 30000);
    m_probe.clearNotices();
    m_devsim.recordRequests(deviceId, true);
    QVERIFY(dropFirstChannel(deviceName));
    if (offered) {
        // The search button searches once the dropped channel is in the
        // mode's window: a press before that is pressed again.
        bool searched = false;
        for (int attempt = 0; attempt < 3 && !searched; ++attempt) {
            QVERIFY(clickPath(playbackPage + QStringLiteral("/smarttoolbtn")));
            searched = QTest::qWaitFor([&] { return plays() >= 1; }, TestTimeScale::ms(20000));
        }
        QVERIFY2(searched, qPrintable(m_probe.notices().join(QLatin1Char('|'))));
        QVERIFY(!m_probe.failureNotices().contains(LanguageTable::text(1437)));
    } else {
        WAIT_VERIFY(m_probe.failureNotices().contains(LanguageTable::text(1437)), 30000);
        QCOMPARE(plays(), 0);
    }
    m_screen.grab(QStringLiteral("democapabilities-smart-") + deviceId);
    // Out of the mode again once nothing plays (the mode hides Stop All).
    if (plays() > 0) {
        QVERIFY(clickPath(playbackPage + QStringLiteral("/m_pBtnStop")));
        WAIT_COMPARE(plays(), 0, 30000);
    }
    QVERIFY(clickPath(smart));
    WAIT_VERIFY(!m_probe.visible(playbackPage + QStringLiteral("/smarttoolbtn")), 30000);
}

bool tst_DemoCapabilitiesClient::openAiSetupTab()
{
    if (m_aiTabOpen)
        return true;
    // The AI window lists the recorders whose face groups came in.
    const auto groupsRead = [&] {
        for (const QJsonValue &r : aiRequests("nvr16")) {
            if (r.toObject().value("path").toString() == QStringLiteral("/API/AI/FDGroup/Get"))
                return true;
        }
        return false;
    };
    if (!QTest::qWaitFor(groupsRead, TestTimeScale::ms(60000))) {
        qWarning("the recorder's face groups were never read");
        return false;
    }
    if (!QTest::qWaitFor([&] { return m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"),
                                                     QStringLiteral("openSubWindow"), 18); },
                         TestTimeScale::ms(30000))
        || !QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("ktRecognition/m_pListGroup")); },
                            TestTimeScale::ms(30000))
        || !waitGone()) {
        qWarning("the AI window did not open");
        return false;
    }
    const QRect bar = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("tabbar"), QStringLiteral("QTabBar")));
    if (!m_screen.click(QPoint(bar.left() + bar.width() * 3 / 8, bar.center().y()))
        || !QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("ktSetupWidget/m_pListGroup")); },
                            TestTimeScale::ms(30000))) {
        qWarning("no set-up tab in the tab bar at %d,%d %dx%d", bar.x(), bar.y(), bar.width(), bar.height());
        return false;
    }
    m_aiTabOpen = chooseAiRecorder(QStringLiteral("Warehouse NVR"));
    return m_aiTabOpen;
}

bool tst_DemoCapabilitiesClient::chooseAiRecorder(const QString &name)
{
    bool clicked = false;
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("ktSetupWidget/m_pListGroup"))) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == name)
            clicked = m_screen.click(WidgetProbeClient::rectOf(cell).center());
    }
    if (!clicked) {
        qWarning("%s is not listed: %s", qPrintable(name),
                 qPrintable(compact(m_probe.cells(QStringLiteral("ktSetupWidget/m_pListGroup")))));
        return false;
    }
    const bool shown = QTest::qWaitFor(
        [&] {
            return m_probe.visible(QStringLiteral("fdWidget/m_CombFDchannel"))
                && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog"));
        },
        TestTimeScale::ms(30000));
    if (!shown)
        qWarning("%s chosen, its first page did not show", qPrintable(name));
    return shown;
}

// Every rule editor of the AI recorder's set-up tab opens on its first
// channel after the recorder answered its range and values, the schedule
// with it.
void tst_DemoCapabilitiesClient::aiRuleEditorsOpen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("channelCombo");
    QTest::addColumn<QString>("function");
    QTest::newRow("PID") << QStringLiteral("m_pBtnPID") << QStringLiteral("pidWidget/m_ComboxChannel")
                         << QStringLiteral("/API/AI/Setup/PID/");
    QTest::newRow("LCD") << QStringLiteral("m_pBtnLCD") << QStringLiteral("lcdWidget/m_ComboxChannel")
                         << QStringLiteral("/API/AI/Setup/LCD/");
    QTest::newRow("CD") << QStringLiteral("m_pBtnCD") << QStringLiteral("CDWidget/m_ComboxChannel_3")
                        << QStringLiteral("/API/AI/Setup/CD/");
    QTest::newRow("QD") << QStringLiteral("m_pBtnQD") << QStringLiteral("QDWidget/m_ComboxChannel_3")
                        << QStringLiteral("/API/AI/Setup/QD/");
    QTest::newRow("RSD") << QStringLiteral("m_pBtnRSD") << QStringLiteral("RSDWidget/m_CombRSDchannel")
                         << QStringLiteral("/API/AI/Setup/RSD/");
    QTest::newRow("cross counting") << QStringLiteral("m_pBtnCC") << QStringLiteral("CCountingWidget/m_CombCCchannel")
                                    << QStringLiteral("/API/AI/Setup/CrossCount/");
    QTest::newRow("schedule") << QStringLiteral("m_pBtnSchedule") << QStringLiteral("scheduleWidget/m_CombSchechannel")
                              << QStringLiteral("/API/Schedules/AI/");
}

void tst_DemoCapabilitiesClient::aiRuleEditorsOpen()
{
    QFETCH(QString, button);
    QFETCH(QString, channelCombo);
    QFETCH(QString, function);
    QVERIFY(openAiSetupTab());
    setupPaths("nvr16", true);
    m_probe.clearNotices();
    QVERIFY2(clickPath(QStringLiteral("ktSetupWidget/") + button), qPrintable(button));
    WAIT_VERIFY(m_probe.visible(channelCombo) && m_probe.text(channelCombo) == QStringLiteral("CH1")
                    && !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")),
                30000);
    WAIT_COMPARE(setupPaths("nvr16", false), (QStringList{function + QStringLiteral("Range"), function + QStringLiteral("Get")}),
                 30000);
    QVERIFY2(m_probe.failureNotices().isEmpty(), qPrintable(m_probe.failureNotices().join(QLatin1Char('|'))));
    m_screen.grab(QStringLiteral("democapabilities-ai-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
}

QTEST_GUILESS_MAIN(tst_DemoCapabilitiesClient)
#include "tst_democapabilitiesclient.moc"
