// The real client's occupancy window (page 20) on devsim: recorder "A"
// counts people on channels 0 to 4 and vehicles on channel 5, in group 0
// (channels 0 to 2), group 1 (no channel) and group 2 (channels 3 and 4);
// recorder "B" has no occupancy scenario. The operator drives the window
// with the real pointer: only A is listed; a click on A reads its set-up and
// counters and asks for the day's hours; the channel tab's cells play their
// channels with their captions and counts, page by page and in the 9-window
// layout; a crossing that A pushes reaches its cell's overlay and the counter
// panel, a full place turns the panel red; the group tab lists the groups
// with channels, shows one group's channels and its map, and clears; the
// counter panel goes full screen and back; the overlay windows follow the
// main window's page; A dropped closes every stream and the poll goes on
// once A is back; A deleted leaves the window empty. What A received and
// holds is read from devsim's control port.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devicemanagementpage.h"
#include "support/devsimprocess.h"
#include "support/localrecordwindow.h"
#include "support/privatexdisplay.h"
#include "support/probedinput.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QBuffer>
#include <QDate>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString occupancyClientPassword = QStringLiteral("Occupancy#2026");
const QString occupancyDevicePassword = QStringLiteral("Admin#2057");
const QString recorderA = QStringLiteral("nvra");
// Channel 0 is full after five entries; the others have room.
const int channelZeroCapacity = 5;
const int roomyCapacity = 50;
// The real-time poll of the window, shortened for the test
// (ZELVO_OCCUPANCY_POLL_MS); silence is checked over several ticks.
const int pollMs = 1500;
const int silentTicks = 3;
const QString realTimePath = QStringLiteral("/API/AI/Scenario/CC/RealTime/Get");

// The map picture devsim serves for group 2: one colour the grab finds.
const QColor mapColour(40, 160, 90);
const QSize mapReference(1000, 600);

QByteArray mapPicturePng()
{
    QImage picture(400, 240, QImage::Format_RGB32);
    picture.fill(mapColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QJsonObject occupancyRecorder()
{
    QJsonArray channels;
    for (int channel = 0; channel < 6; ++channel) {
        channels.append(QJsonObject{{"channel", channel},
                                    {"object", channel == 5 ? "Vehicle" : "Person"},
                                    {"capacity", channel == 0 ? channelZeroCapacity : roomyCapacity}});
    }
    const QJsonObject map{{"width", mapReference.width()},
                          {"height", mapReference.height()},
                          {"picture", QString::fromLatin1(mapPicturePng().toBase64())},
                          {"positions", QJsonArray{QJsonObject{{"channel", 3}, {"x", 250}, {"y", 150}},
                                                   QJsonObject{{"channel", 4}, {"x", 750}, {"y", 450}}}}};
    const QJsonArray groups{QJsonObject{{"id", 0}, {"name", "Hall"}, {"channels", QJsonArray{0, 1, 2}}},
                            QJsonObject{{"id", 1}, {"name", "Stairs"}, {"channels", QJsonArray()}},
                            QJsonObject{{"id", 2}, {"name", "Yard"}, {"channels", QJsonArray{3, 4}}, {"map", map}}};
    return QJsonObject{
        {"id", recorderA},
        {"name", "A"},
        {"class", "nvr"},
        {"channels", 8},
        {"media", QJsonObject{{"loop_seconds", 4}}},
        // The pushed counts come on the face report channel.
        {"device_info", QJsonObject{{"support_face_config", true}}},
        {"occupancy", QJsonObject{{"channels", channels}, {"groups", groups}}},
        {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), occupancyDevicePassword)}}};
}

QJsonObject plainRecorder()
{
    return QJsonObject{{"id", "nvrb"},
                       {"name", "B"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"media", QJsonObject{{"loop_seconds", 4}}},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), occupancyDevicePassword)}}};
}

QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// A red count, as the counter panel paints a full place: clearly more red
// than green and blue on some pixels of the label.
bool showsRed(const QImage &label)
{
    int red = 0;
    for (int y = 0; y < label.height(); ++y) {
        for (int x = 0; x < label.width(); ++x) {
            const QColor c = label.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        }
    }
    return red >= 8;
}

// The counts of an overlay or the counter panel: available, entered,
// exited, stay; compared as their text.
struct Counts
{
    int available = -1;
    int entered = -1;
    int exited = -1;
    int stay = -1;
    QString text() const
    {
        return QStringLiteral("free %1 in %2 out %3 stay %4").arg(available).arg(entered).arg(exited).arg(stay);
    }
};

} // namespace

class tst_OccupancyClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void pageListsOnlyTheScenarioRecorder();
    void channelCellsPlayWithTheirCounts();
    void crossingReachesOverlayAndPanel();
    void groupTabShowsGroupsAndClears();
    void groupMapShowsPictureAndMarkers();
    void counterPanelFullScreenAndBack();
    void overlaysFollowTheMainWindowPage();
    void droppedRecorderClosesStreamsAndPollResumes();
    void deletedRecorderEmptiesTheWindow();

private:
    // One cell of a screen as the probe sees it.
    struct Cell
    {
        bool visible = false;
        QRect video;
        QString caption;
        bool captionShown = false;
        bool overlayShown = false;
        bool compact = false;
        bool setupShown = false;
        Counts counts;
    };

    bool startClient();
    QImage shot(const QString &name) const
    {
        return m_screen.grab(name.isEmpty() ? QString() : QStringLiteral("occupancy-") + name);
    }
    bool clickWidget(const QJsonObject &widget) const
    {
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    bool clickPath(const QString &path) { return clickWidget(m_probe.widget(path)); }
    QStringList listNames();
    bool clickListEntry(const QString &name);
    bool chooseInCombo(const QString &path, const QString &text);
    bool chooseLayout(const QString &windows);
    // The cells of a screen ("m_ChannelScreen", "m_GroupScreen") in their
    // order, with their floating windows.
    QList<Cell> cells(const QString &screen);
    QList<Cell> shownCells(const QString &screen)
    {
        QList<Cell> shown;
        for (const Cell &cell : cells(screen)) {
            if (cell.visible)
                shown << cell;
        }
        return shown;
    }
    QStringList shownCaptions(const QString &screen)
    {
        QStringList captions;
        for (const Cell &cell : shownCells(screen))
            captions << (cell.captionShown ? cell.caption : QString());
        return captions;
    }
    Counts panelCounts();
    QString panelCaption() { return m_probe.text(QStringLiteral("m_pWidDisplay/m_pLabCh")); }
    QString pageText()
    {
        return m_probe.text(QStringLiteral("m_pGroupChanelScene/m_pEditPage"))
            + m_probe.text(QStringLiteral("m_pGroupChanelScene/m_pLabPage"));
    }
    // The occupancy requests A received since the last clear: path and body.
    QJsonArray occupancyRequests(bool clear = false);
    QStringList occupancyPaths(bool clear = false)
    {
        QStringList paths;
        for (const QJsonValue &r : occupancyRequests(clear))
            paths << r.toObject().value("path").toString();
        return paths;
    }
    // The data of the last request to path since the last clear.
    QJsonObject lastData(const QString &path);
    // A's counters as devsim holds them, channel by channel.
    Counts heldChannel(int channel);
    QJsonObject sessions(const QString &device)
    {
        return m_devsim.control({{"cmd", "sessions"}, {"device", device}});
    }
    int mediaSessions() { return sessions(recorderA).value("media_sessions").toInt(-1); }
    bool cross(int channel, int enter, int exit)
    {
        const QJsonObject reply = m_devsim.control(
            {{"cmd", "occupancy_cross"}, {"device", recorderA}, {"channel", channel}, {"enter", enter}, {"exit", exit}});
        if (reply.value("sent").toInt() < 1)
            qWarning("the crossing reached no report channel: %s", qPrintable(compact(reply)));
        return reply.value("sent").toInt() >= 1;
    }
    // A poll's reply puts channel 1 into the counter panel: while a step
    // shows what a pushed report put there, A answers the poll "failed",
    // which the window passes over.
    bool pollAnswersFailed(bool on)
    {
        return on ? m_devsim.scriptHttp(recorderA, realTimePath, 200, QJsonObject{{"result", "failed"}})
                  : m_devsim.clearHttpScript(recorderA, realTimePath);
    }
    // No occupancy request reaches A for the given number of the poll's
    // ticks: a wait of that long, which ends early when one does.
    bool nothingAskedFor(int ticks);
    QString channelName(int channel) const { return LanguageTable::text(1573) + QString::number(channel + 1); }
    QString groupName(int group) const { return LanguageTable::text(1968).arg(group + 1); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_config;
    bool m_bound = false;
};

void tst_OccupancyClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    m_config = QJsonObject{{"devices", QJsonArray{occupancyRecorder(), plainRecorder()}}};
    QVERIFY2(m_devsim.start(m_config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_config, m_dir.filePath(QStringLiteral("occupancy.json")), &error),
             qPrintable(error));
    // Hours of today already counted on channel 0: the day table shows them.
    const QJsonObject seeded = m_devsim.control({{"cmd", "occupancy_history"},
                                                 {"device", recorderA},
                                                 {"channel", 0},
                                                 {"date", QDate::currentDate().toString(Qt::ISODate)},
                                                 {"hours", QJsonArray{QJsonObject{{"hour", 0}, {"enter", 7}, {"exit", 4}}}}});
    QVERIFY2(seeded.value("ok").toBool(true), qPrintable(compact(seeded)));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    // Both recorders logged in with their web sessions, and A's face report
    // channel open (its pushed counts come that way).
    const auto ready = [&](const QString &device) {
        const QJsonObject s = sessions(device);
        return s.value("logins").toInt() > 0 && s.value("web_sessions").toInt() > 0;
    };
    WAIT_VERIFY(ready(recorderA) && ready(QStringLiteral("nvrb")), 60000);
    WAIT_VERIFY(m_devsim.control({{"cmd", "face_param_log"}, {"device", recorderA}}).value("report_channels").toInt() >= 1,
                60000);
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 20),
                30000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("AI_Scene/m_pListGroup")), 30000);
}

bool tst_OccupancyClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    // A recorder that turned the client away is tried again soon after it
    // lets it in.
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    env.insert(QStringLiteral("ZELVO_OCCUPANCY_POLL_MS"), QString::number(pollMs));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(occupancyClientPassword) || !m_driver.typeLogin(occupancyClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_OccupancyClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_OccupancyClient::cleanup()
{
    m_screen.grabOnFailure();
    m_devsim.control({{"cmd", "refuse"}, {"device", recorderA}, {"on", false}});
    pollAnswersFailed(false);
}

QStringList tst_OccupancyClient::listNames()
{
    QStringList names;
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("AI_Scene/m_pListGroup")))
        names << row.toArray().at(0).toObject().value("text").toString();
    return names;
}

bool tst_OccupancyClient::clickListEntry(const QString &name)
{
    for (const QJsonValue &row : m_probe.cells(QStringLiteral("AI_Scene/m_pListGroup"))) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == name)
            return m_screen.click(WidgetProbeClient::rectOf(cell).center());
    }
    return false;
}

bool tst_OccupancyClient::chooseInCombo(const QString &path, const QString &text)
{
    return ::chooseInCombo(m_probe, m_screen, m_driver, path, text);
}

bool tst_OccupancyClient::chooseLayout(const QString &windows)
{
    if (!clickPath(QStringLiteral("m_pGroupChanelScene/m_pBtnLayout")))
        return false;
    QJsonObject button;
    if (!QTest::qWaitFor(
            [&] {
                button = m_probe.widgetShowing(QStringLiteral("KTVideoScreenLayoutMenu/*"), windows,
                                               QStringLiteral("QToolButton"));
                return !button.isEmpty();
            },
            TestTimeScale::ms(30000)))
        return false;
    return clickWidget(button)
        && QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("KTVideoScreenLayoutMenu")); },
                           TestTimeScale::ms(30000));
}

QList<tst_OccupancyClient::Cell> tst_OccupancyClient::cells(const QString &screen)
{
    // Every cell has one of each: the lists line up cell by cell.
    const QString base = screen + QStringLiteral("/ktScenePreview");
    const QJsonArray frames = m_probe.widgets(base, QStringLiteral("ktScenePreview"));
    const QJsonArray videos = m_probe.widgets(base + QStringLiteral("/widget_2"));
    const QJsonArray captions = m_probe.widgets(base + QStringLiteral("/m_LabChannel"));
    const QJsonArray overlays = m_probe.widgets(base + QStringLiteral("/ktDisplayNumbar"));
    const QJsonArray buttons = m_probe.widgets(base + QStringLiteral("/m_pBtnToSetup"));
    const QJsonArray available = m_probe.widgets(base + QStringLiteral("/m_IntAvailableCnt"));
    const QJsonArray entered = m_probe.widgets(base + QStringLiteral("/m_IntEnterCnt"));
    const QJsonArray exited = m_probe.widgets(base + QStringLiteral("/m_IntExitCnt"));
    const QJsonArray stay = m_probe.widgets(base + QStringLiteral("/m_IntStayCnt"));
    QList<Cell> found;
    const int n = frames.size();
    for (const QJsonArray *list : {&videos, &captions, &overlays, &buttons, &available, &entered, &exited, &stay}) {
        if (list->size() != n) {
            qWarning("%s: %d cells, but a part of them %d times", qPrintable(screen), n, int(list->size()));
            return found;
        }
    }
    for (int i = 0; i < n; ++i) {
        Cell cell;
        const QJsonObject frame = frames.at(i).toObject();
        cell.visible = frame.value("visible").toBool();
        cell.video = WidgetProbeClient::rectOf(videos.at(i).toObject());
        cell.caption = captions.at(i).toObject().value("text").toString();
        cell.captionShown = captions.at(i).toObject().value("visible").toBool();
        cell.overlayShown = overlays.at(i).toObject().value("visible").toBool();
        cell.compact = !available.at(i).toObject().value("visible").toBool();
        cell.setupShown = buttons.at(i).toObject().value("visible").toBool();
        cell.counts.available = available.at(i).toObject().value("text").toString().toInt();
        cell.counts.entered = entered.at(i).toObject().value("text").toString().toInt();
        cell.counts.exited = exited.at(i).toObject().value("text").toString().toInt();
        cell.counts.stay = stay.at(i).toObject().value("text").toString().toInt();
        found << cell;
    }
    return found;
}

Counts tst_OccupancyClient::panelCounts()
{
    const auto number = [&](const char *name) {
        bool ok = false;
        const int value = m_probe.text(QStringLiteral("m_pWidDisplay/") + QLatin1String(name)).toInt(&ok);
        return ok ? value : -1;
    };
    Counts c;
    c.available = number("m_pIntAvailable");
    c.entered = number("m_pIntEnter");
    c.exited = number("m_pIntExit");
    c.stay = number("m_pIntStay");
    return c;
}

QJsonArray tst_OccupancyClient::occupancyRequests(bool clear)
{
    QJsonArray found;
    for (const QJsonValue &r : m_devsim.httpRequests(recorderA, clear)) {
        if (r.toObject().value("path").toString().startsWith(QLatin1String("/API/AI/Scenario/CC/")))
            found.append(r);
    }
    return found;
}

QJsonObject tst_OccupancyClient::lastData(const QString &path)
{
    QJsonObject data;
    for (const QJsonValue &r : occupancyRequests()) {
        const QJsonObject request = r.toObject();
        if (request.value("path").toString() != path)
            continue;
        const QJsonValue body = request.value("body");
        const QJsonObject object =
            body.isObject() ? body.toObject() : QJsonDocument::fromJson(body.toString().toUtf8()).object();
        data = object.value("data").toObject();
    }
    return data;
}

Counts tst_OccupancyClient::heldChannel(int channel)
{
    const QJsonObject held = m_devsim.control({{"cmd", "occupancy"}, {"device", recorderA}});
    Counts c;
    for (const QJsonValue &value : held.value("channels").toArray()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("ChnId").toInt(-1) != channel)
            continue;
        c.available = entry.value("AvailableCnt").toInt();
        c.entered = entry.value("EnterCnt").toInt();
        c.exited = entry.value("ExitCnt").toInt();
        c.stay = entry.value("StayCnt").toInt();
    }
    return c;
}

bool tst_OccupancyClient::nothingAskedFor(int ticks)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < qint64(ticks) * pollMs) {
        const QStringList asked = occupancyPaths();
        if (!asked.isEmpty()) {
            qWarning("asked after %lld ms: %s", waited.elapsed(), qPrintable(asked.join(QLatin1Char(','))));
            return false;
        }
        QTest::qWait(100);
    }
    return occupancyPaths().isEmpty();
}

// Page 20 lists A alone: B has no occupancy scenario. A click on A reads
// its set-up range and its counters, then its set-up values and the day's
// hours of its six channels with their kinds.
void tst_OccupancyClient::pageListsOnlyTheScenarioRecorder()
{
    WAIT_COMPARE(listNames(), QStringList{QStringLiteral("A")}, 30000);
    shot(QStringLiteral("a-list"));
    occupancyRequests(true);
    QVERIFY(clickListEntry(QStringLiteral("A")));
    const QString range = QStringLiteral("/API/AI/Scenario/CC/Config/Range");
    const QString realTime = QStringLiteral("/API/AI/Scenario/CC/RealTime/Get");
    const QString get = QStringLiteral("/API/AI/Scenario/CC/Config/Get");
    const QString day = QStringLiteral("/API/AI/Scenario/CC/Statistics/Set");
    WAIT_VERIFY(occupancyPaths().contains(get) && occupancyPaths().contains(day), 30000);
    const QStringList paths = occupancyPaths();
    QVERIFY2(paths.size() >= 4, qPrintable(paths.join(QLatin1Char(','))));
    // The first two go out together on connections of their own: either may
    // arrive first. The next two each wait for one of their replies.
    QCOMPARE(QSet<QString>(paths.begin(), paths.begin() + 2), (QSet<QString>{range, realTime}));
    QCOMPARE(QSet<QString>(paths.begin() + 2, paths.begin() + 4), (QSet<QString>{get, day}));
    const QJsonObject asked = lastData(day);
    QCOMPARE(asked.value("ReportType").toString(), QStringLiteral("Day"));
    QCOMPARE(asked.value("Date").toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(compact(asked.value("Channels")), QStringLiteral("[0,1,2,3,4,5]"));
    QCOMPARE(compact(asked.value("ChnObjType")), QStringLiteral("[1,1,1,1,1,2]"));
    QCOMPARE(compact(asked.value("Groups")), QStringLiteral("[0,1,2]"));
    m_bound = true;
}

// The 2 x 2 preset: two pages; the first page's cells play channels 1 to 4
// of A (the strip read on each cell's picture, the counters hidden by the
// show-info button meanwhile) with their captions and A's counts. The
// second page holds channels 5 and 6 and two empty cells that lead to the
// set-up; page 2 typed and Enter shows it too. The 9-window layout shows
// all six channels and three empty cells.
void tst_OccupancyClient::channelCellsPlayWithTheirCounts()
{
    if (!m_bound)
        QSKIP("needs A chosen");
    const QString screen = QStringLiteral("m_ChannelScreen");
    const QStringList firstPage{QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("CH3"), QStringLiteral("CH4")};
    WAIT_COMPARE(shownCaptions(screen), firstPage, 30000);
    QCOMPARE(pageText(), QStringLiteral("1/2"));
    // The counts of A's six channels on their overlays.
    for (int channel = 0; channel < 4; ++channel)
        WAIT_COMPARE(shownCells(screen).value(channel).counts.text(), heldChannel(channel).text(), 30000);
    // The day table: channel 1's seeded hour 0 (7 in, 4 out), three rows an entry.
    WAIT_COMPARE(m_probe.cellText(QStringLiteral("m_DatatableView"), 0, 2), QStringLiteral("7"), 30000);
    QCOMPARE(m_probe.cellText(QStringLiteral("m_DatatableView"), 1, 2), QStringLiteral("4"));
    QCOMPARE(m_probe.cellText(QStringLiteral("m_DatatableView"), 0, 0), channelName(0));
    shot(QStringLiteral("b-channels"));

    // The overlays lie over the pictures' strips: hidden for the reading.
    QVERIFY(clickPath(QStringLiteral("m_pGroupChanelScene/m_pBtnShowInfo")));
    const auto anyOverlay = [&] {
        const QList<Cell> shown = shownCells(screen);
        return std::any_of(shown.begin(), shown.end(), [](const Cell &c) { return c.overlayShown; });
    };
    WAIT_VERIFY(!anyOverlay(), 30000);
    const int deviceA = DemoConfig::deviceIndex(m_config, recorderA);
    for (int channel = 0; channel < 4; ++channel) {
        const QRect video = shownCells(screen).value(channel).video;
        WAIT_COMPARE(BlockStripReader::shownChannel(shot(QString()).copy(video)), qMakePair(deviceA, channel + 1), 30000);
    }
    // And the pictures go on: the strip's second moves.
    const auto secondShown = [&] {
        BlockStripCode code;
        return BlockStripReader::read(shot(QString()).copy(shownCells(screen).value(0).video), &code) ? code.second : -1;
    };
    const int firstSecond = secondShown();
    QVERIFY(firstSecond >= 0);
    WAIT_VERIFY(secondShown() >= 0 && secondShown() != firstSecond, 30000);
    QVERIFY(clickPath(QStringLiteral("m_pGroupChanelScene/m_pBtnShowInfo")));
    WAIT_VERIFY(shownCells(screen).value(0).overlayShown, 30000);

    QVERIFY(clickPath(QStringLiteral("m_pGroupChanelScene/m_pBtnNext")));
    WAIT_COMPARE(shownCaptions(screen), (QStringList{QStringLiteral("CH5"), QStringLiteral("CH6"), QString(), QString()}),
                 30000);
    QCOMPARE(pageText(), QStringLiteral("2/2"));
    const QList<Cell> second = shownCells(screen);
    QVERIFY(!second.at(0).setupShown && !second.at(1).setupShown);
    QVERIFY(second.at(2).setupShown && second.at(3).setupShown);
    shot(QStringLiteral("c-page2"));
    // Past the last page: the first again; a typed page number and Enter.
    QVERIFY(clickPath(QStringLiteral("m_pGroupChanelScene/m_pBtnNext")));
    WAIT_COMPARE(shownCaptions(screen), firstPage, 30000);
    QVERIFY(clickPath(QStringLiteral("m_pGroupChanelScene/m_pEditPage")));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")) && m_driver.type(QStringLiteral("2")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_COMPARE(pageText(), QStringLiteral("2/2"), 30000);
    WAIT_COMPARE(shownCaptions(screen).value(0), QStringLiteral("CH5"), 30000);

    QVERIFY(chooseLayout(QStringLiteral("9")));
    WAIT_COMPARE(shownCaptions(screen),
                 (QStringList{QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("CH3"), QStringLiteral("CH4"),
                              QStringLiteral("CH5"), QStringLiteral("CH6"), QString(), QString(), QString()}),
                 30000);
    QCOMPARE(pageText(), QStringLiteral("1/1"));
    const QList<Cell> nine = shownCells(screen);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(nine.at(k).setupShown, k >= 6);
    shot(QStringLiteral("d-nine"));
}

// Three entries pushed on channel 2 reach CH3's overlay and the counter
// panel without a poll (a reply would put channel 1 there). A click on CH2
// shows its counts until the next report. Channel 0 full: the panel's free
// count turns red and it asks the visitors to wait.
void tst_OccupancyClient::crossingReachesOverlayAndPanel()
{
    if (!m_bound)
        QSKIP("needs A chosen");
    const QString screen = QStringLiteral("m_ChannelScreen");
    QVERIFY(pollAnswersFailed(true));
    // A reply already on its way has been shown once the next request came.
    occupancyRequests(true);
    WAIT_VERIFY(occupancyPaths().contains(realTimePath), 30000);
    const Counts before = heldChannel(2);
    QVERIFY(cross(2, 3, 0));
    const Counts after = heldChannel(2);
    QCOMPARE(after.entered, before.entered + 3);
    WAIT_COMPARE(shownCells(screen).value(2).counts.text(), after.text(), 30000);
    WAIT_COMPARE(panelCaption(), channelName(2), 30000);
    QCOMPARE(panelCounts().text(), after.text());
    shot(QStringLiteral("e-crossing"));

    const Cell second = shownCells(screen).value(1);
    QVERIFY(m_screen.click(second.video.center()));
    WAIT_COMPARE(panelCaption(), channelName(1), 30000);
    QCOMPARE(panelCounts().text(), heldChannel(1).text());
    QVERIFY(cross(4, 1, 0));
    WAIT_COMPARE(panelCaption(), channelName(4), 30000);
    QCOMPARE(panelCounts().text(), heldChannel(4).text());

    // Channel 0 with no place left shows no caption (its id and its free
    // count are both 0).
    QVERIFY(cross(0, channelZeroCapacity, 0));
    WAIT_COMPARE(panelCounts().available, 0, 30000);
    QCOMPARE(panelCaption(), QString());
    QCOMPARE(panelCounts().text(), heldChannel(0).text());
    WAIT_COMPARE(m_probe.text(QStringLiteral("m_pWidDisplay/m_pLabPlease")), LanguageTable::text(1655), 30000);
    const QRect free = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_pWidDisplay/m_pIntAvailable")));
    WAIT_VERIFY(showsRed(shot(QString()).copy(free)), 30000);
    shot(QStringLiteral("f-full"));
    QVERIFY(pollAnswersFailed(false));
}

// The group tab lists the groups that have channels, by their names; the
// second shows channels 4 and 5 with compact overlays. Clear one names that
// group ("groupId" 2); clear all in the channel tab names every channel.
void tst_OccupancyClient::groupTabShowsGroupsAndClears()
{
    if (!m_bound)
        QSKIP("needs A chosen");
    QVERIFY(clickPath(QStringLiteral("AI_Scene/m_pBtnGroup")));
    const QString combo = QStringLiteral("m_pGroupChanelScene/m_pComGroup");
    WAIT_VERIFY(m_probe.visible(combo), 30000);
    QCOMPARE(m_probe.widget(combo).value("items").toArray().toVariantList(),
             (QVariantList{groupName(0), groupName(2)}));
    QVERIFY(chooseInCombo(combo, groupName(2)));
    const QString screen = QStringLiteral("m_GroupScreen");
    WAIT_COMPARE(shownCaptions(screen).mid(0, 2), (QStringList{QStringLiteral("CH4"), QStringLiteral("CH5")}), 30000);
    WAIT_VERIFY(shownCells(screen).value(0).overlayShown && shownCells(screen).value(1).overlayShown, 30000);
    QVERIFY(shownCells(screen).value(0).compact && shownCells(screen).value(1).compact);
    // No channel cell's overlay floats over the group tab.
    const QList<Cell> channelCells = cells(QStringLiteral("m_ChannelScreen"));
    QVERIFY(std::none_of(channelCells.begin(), channelCells.end(),
                         [](const Cell &c) { return c.overlayShown || c.captionShown; }));
    shot(QStringLiteral("g-group"));

    occupancyRequests(true);
    QVERIFY(clickPath(QStringLiteral("m_pGroupChanelScene/m_pBtnClearOne")));
    const QString set = QStringLiteral("/API/AI/Scenario/CC/RealTime/Set");
    WAIT_VERIFY(occupancyPaths().contains(set), 30000);
    const QJsonObject one = lastData(set);
    QCOMPARE(one.value("msgType").toString(), QStringLiteral("clear_CCScenario_RTData"));
    QCOMPARE(one.value("clear_type").toString(), QStringLiteral("Group"));
    QCOMPARE(one.value("groupId").toInt(-1), 2);

    QVERIFY(clickPath(QStringLiteral("AI_Scene/m_pBtnChannel")));
    WAIT_VERIFY(shownCells(QStringLiteral("m_ChannelScreen")).value(0).overlayShown, 30000);
    occupancyRequests(true);
    // The tool row is laid out anew for the channel mode: a click that a
    // busy client takes while the row still moves can land beside the
    // button. Click again until the request goes out.
    WAIT_VERIFY(occupancyPaths().contains(set)
                    || (clickPath(QStringLiteral("m_pGroupChanelScene/m_pBtnClearAll"))
                        && QTest::qWaitFor([&] { return occupancyPaths().contains(set); }, TestTimeScale::ms(5000))),
                30000);
    QCOMPARE(lastData(set).value("clear_type").toString(), QStringLiteral("All Channels"));
    for (int channel = 0; channel < 6; ++channel)
        QCOMPARE(heldChannel(channel).entered, 0);
}

// The map of group 3: devsim's picture with the two cameras' markers where
// their reference positions fall on it.
void tst_OccupancyClient::groupMapShowsPictureAndMarkers()
{
    if (!m_bound)
        QSKIP("needs A chosen");
    QVERIFY(clickPath(QStringLiteral("AI_Scene/m_pBtnGroup")));
    // The live and map buttons go by their texts (both are "streamBtn").
    const auto viewButton = [&](int textId) {
        return m_probe.widgetShowing(QStringLiteral("m_pGroupChanelScene/*"), LanguageTable::text(textId),
                                     QStringLiteral("QToolButton"));
    };
    WAIT_VERIFY(!viewButton(1652).isEmpty(), 30000);
    occupancyRequests(true);
    QVERIFY(clickWidget(viewButton(1652)));
    const QString get = QStringLiteral("/API/AI/Scenario/CC/MapConfig/Get");
    WAIT_VERIFY(occupancyPaths().contains(get), 30000);
    QCOMPARE(lastData(get).value("GroupId").toInt(-1), 2);
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")), 30000);
    const QJsonArray markers = m_probe.widgets(QStringLiteral("m_GroupEMap/*"), QStringLiteral("ktEditScene_emap_Object"));
    QList<QRect> shownMarkers;
    for (const QJsonValue &marker : markers) {
        if (marker.toObject().value("visible").toBool())
            shownMarkers << WidgetProbeClient::rectOf(marker.toObject());
    }
    QCOMPARE(shownMarkers.size(), 2);
    // The picture, found by its colour on the map, and each camera where
    // its reference position falls on it.
    const QImage screenShot = shot(QStringLiteral("h-map"));
    const QRect mapArea = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_GroupEMap")));
    QRect picture;
    for (int y = mapArea.top(); y <= mapArea.bottom(); ++y) {
        for (int x = mapArea.left(); x <= mapArea.right(); ++x) {
            const QColor c = screenShot.pixelColor(x, y);
            if (qAbs(c.red() - mapColour.red()) < 12 && qAbs(c.green() - mapColour.green()) < 12
                && qAbs(c.blue() - mapColour.blue()) < 12)
                picture |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(picture.width() > 100 && picture.height() > 60, qPrintable(QStringLiteral("picture %1x%2")
                                                                          .arg(picture.width())
                                                                          .arg(picture.height())));
    const auto onPicture = [&](int x, int y) {
        return picture.topLeft()
            + QPoint(x * picture.width() / mapReference.width(), y * picture.height() / mapReference.height());
    };
    for (const QPoint &expected : {onPicture(250, 150), onPicture(750, 450)}) {
        const bool placed = std::any_of(shownMarkers.begin(), shownMarkers.end(), [&](const QRect &marker) {
            return marker.adjusted(-25, -25, 25, 25).contains(expected);
        });
        QVERIFY2(placed, qPrintable(QStringLiteral("no marker at %1,%2").arg(expected.x()).arg(expected.y())));
    }

    QVERIFY(clickWidget(viewButton(1651)));
    WAIT_VERIFY(shownCells(QStringLiteral("m_GroupScreen")).value(0).overlayShown, 30000);
}

// The counter panel's full-screen button: the panel fills the screen and
// the main window goes; every text of its large type stays on the screen.
// A right click on the panel brings both back.
void tst_OccupancyClient::counterPanelFullScreenAndBack()
{
    if (!m_bound)
        QSKIP("needs A chosen");
    QVERIFY(clickPath(QStringLiteral("AI_Scene/m_pBtnChannel")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("m_pWidDisplay/m_pBtnadvertising")), 30000);
    // The panel's texts, and with them its width, stay as they are.
    QVERIFY(pollAnswersFailed(true));
    occupancyRequests(true);
    WAIT_VERIFY(occupancyPaths().contains(realTimePath), 30000);
    const QRect normal = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_pWidDisplay")));
    QVERIFY(clickPath(QStringLiteral("m_pWidDisplay/m_pBtnadvertising")));
    const QRect screen(0, 0, 1920, 1080);
    WAIT_COMPARE(WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_pWidDisplay"))), screen, 30000);
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("AI_Scene")), 30000);
    for (const char *name : {"m_pLabCh", "m_pLabIcon", "m_pLabPlease", "m_pIntAvailable", "m_pLabAvailable", "m_pIntStay",
                             "m_pIntEnter", "m_pIntExit", "m_pLabStay", "m_pLabEnter", "m_pLabExit"}) {
        const QRect label = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_pWidDisplay/") + QLatin1String(name)));
        QVERIFY2(screen.contains(label), name);
    }
    shot(QStringLiteral("i-full-screen"));
    const QPoint onPanel(screen.width() / 2, screen.height() - 20);
    QVERIFY(m_driver.xdotool({QStringLiteral("mousemove"), QString::number(onPanel.x()), QString::number(onPanel.y()),
                              QStringLiteral("click"), QStringLiteral("3")}));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("AI_Scene")), 30000);
    WAIT_COMPARE(WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_pWidDisplay"))), normal, 30000);
    QVERIFY(m_probe.visible(QStringLiteral("m_pWidDisplay/m_pBtnadvertising")));
    QVERIFY(pollAnswersFailed(false));
}

// Another page of the main window hides every overlay and caption window of
// the cells; page 20 again shows them.
void tst_OccupancyClient::overlaysFollowTheMainWindowPage()
{
    if (!m_bound)
        QSKIP("needs A chosen");
    const QString screen = QStringLiteral("m_ChannelScreen");
    WAIT_VERIFY(shownCells(screen).value(0).overlayShown, 30000);
    QVERIFY(m_screen.click(LocalRecordWindow::homeTab));
    const auto floating = [&] {
        int shown = 0;
        for (const QString &s : {QStringLiteral("m_ChannelScreen"), QStringLiteral("m_GroupScreen")}) {
            for (const Cell &cell : cells(s))
                shown += (cell.overlayShown ? 1 : 0) + (cell.captionShown ? 1 : 0);
        }
        return shown;
    };
    WAIT_COMPARE(floating(), 0, 30000);
    shot(QStringLiteral("j-home"));
    QVERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 20));
    // Six channels in the 9-window layout: a band and a caption each.
    WAIT_COMPARE(floating(), 12, 30000);
}

// A turns the client away: every cell closes its stream and the window
// asks nothing while A is offline. Back, A is asked again by the poll
// itself at its next tick, and the counts cleared before show.
void tst_OccupancyClient::droppedRecorderClosesStreamsAndPollResumes()
{
    if (!m_bound)
        QSKIP("needs A chosen");
    WAIT_VERIFY(mediaSessions() >= 6, 30000);
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", recorderA}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", recorderA}}).value("ok").toBool());
    occupancyRequests(true);
    WAIT_COMPARE(mediaSessions(), 0, 30000);
    // What the page shows is A's of before: the counter panel and the day
    // table say since when, every count of the panel and the cells reads
    // "—", and the panel no longer greets or holds back visitors.
    const QString since = LanguageTable::text(2035).section(QLatin1Char('%'), 0, 0);
    const auto marked = [&](const QString &target) {
        const QJsonObject caption = m_probe.widget(target + QStringLiteral("/notCurrentCaption"));
        return caption.value("visible").toBool() && caption.value("text").toString().startsWith(since);
    };
    WAIT_VERIFY(marked(QStringLiteral("m_pWidDisplay")), 30000);
    QVERIFY(marked(QStringLiteral("m_DatatableView")));
    const QString none = LanguageTable::text(2135);
    for (const char *count : {"m_pIntAvailable", "m_pIntEnter", "m_pIntExit", "m_pIntStay"})
        QCOMPARE(m_probe.text(QStringLiteral("m_pWidDisplay/") + QLatin1String(count)), none);
    QCOMPARE(m_probe.text(QStringLiteral("m_pWidDisplay/m_pLabPlease")), LanguageTable::text(2034));
    const auto overlayTexts = [&](const char *count) {
        QStringList texts;
        for (const QJsonValue &label : m_probe.widgets(QStringLiteral("m_ChannelScreen/ktScenePreview/") + QLatin1String(count))) {
            if (label.toObject().value("visible").toBool())
                texts << label.toObject().value("text").toString();
        }
        return texts;
    };
    const QStringList entered = overlayTexts("m_IntEnterCnt");
    QVERIFY(!entered.isEmpty());
    QCOMPARE(entered, QStringList(QVector<QString>(entered.size(), none).toList()));
    shot(QStringLiteral("k-dropped"));
    // A counts on while the client cannot hear it (no report channel takes
    // the report).
    QVERIFY(m_devsim.control({{"cmd", "occupancy_cross"}, {"device", recorderA}, {"channel", 1}, {"enter", 2}})
                .value("ok")
                .toBool());
    const int logins = sessions(recorderA).value("logins").toInt();
    // The poll goes on ticking while A is away and asks nothing. A request
    // on its way when A went may still arrive: first one quiet tick.
    QElapsedTimer settling;
    settling.start();
    do {
        occupancyRequests(true);
    } while (!nothingAskedFor(1) && settling.elapsed() < TestTimeScale::ms(30000));
    QVERIFY(nothingAskedFor(silentTicks));
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", recorderA}, {"on", false}}).value("ok").toBool());
    WAIT_VERIFY(sessions(recorderA).value("logins").toInt() > logins && sessions(recorderA).value("web_sessions").toInt() > 0,
                60000);
    // The click is not repeated: only the poll's next tick asks again.
    WAIT_VERIFY(occupancyPaths().contains(realTimePath), 30000);
    // The channels cleared before: their counts come with the poll's reply.
    WAIT_COMPARE(shownCells(QStringLiteral("m_ChannelScreen")).value(2).counts.entered, 0, 30000);
    // Live again by itself: no mark, numbers where the dashes were, the
    // entries A counted meanwhile on CH2, and a greeting or a wait again.
    WAIT_VERIFY(!marked(QStringLiteral("m_pWidDisplay")) && !marked(QStringLiteral("m_DatatableView")), 30000);
    WAIT_VERIFY(panelCounts().entered >= 0 && panelCounts().available >= 0, 30000);
    WAIT_COMPARE(overlayTexts("m_IntEnterCnt").value(1), QString::number(heldChannel(1).entered), 30000);
    QVERIFY(!overlayTexts("m_IntEnterCnt").contains(none));
    const QString live = m_probe.text(QStringLiteral("m_pWidDisplay/m_pLabPlease"));
    QVERIFY2(live == LanguageTable::text(1654) || live == LanguageTable::text(1655), qPrintable(live));
    shot(QStringLiteral("l-back"));
}

// A deleted in device management: its streams end, the window lists no
// device and shows no cell, and A is asked nothing more.
void tst_OccupancyClient::deletedRecorderEmptiesTheWindow()
{
    if (!m_bound)
        QSKIP("needs A chosen");
    QVERIFY(m_screen.click(LocalRecordWindow::homeTab));
    QVERIFY(m_screen.click(DeviceManagementPage::tile));
    const auto tableShown = [&] {
        for (const QJsonValue &table : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QTableView"))) {
            if (table.toObject().value("visible").toBool()
                && WidgetProbeClient::rectOf(table.toObject()).contains(DeviceManagementPage::rowDelete(0)))
                return true;
        }
        return false;
    };
    WAIT_VERIFY(tableShown(), 30000);
    occupancyRequests(true);
    // Sorted by name: A is the first row.
    QVERIFY(DeviceManagementPage::deleteRow(m_driver, m_screen, 0));
    WAIT_COMPARE(mediaSessions(), 0, 30000);
    WAIT_COMPARE(cells(QStringLiteral("m_ChannelScreen")).size(), 0, 30000);
    QCOMPARE(cells(QStringLiteral("m_GroupScreen")).size(), 0);
    // The device list lets go of A at once, and the poll asks nothing more.
    // (A tick before the deletion may have asked.)
    WAIT_COMPARE(listNames(), QStringList(), 30000);
    occupancyRequests(true);
    QVERIFY(nothingAskedFor(silentTicks));
    shot(QStringLiteral("m-deleted"));
}

QTEST_MAIN(tst_OccupancyClient)
#include "tst_occupancyclient.moc"
