// The real client on four HTTPS managed switches of devsim (root R; A on R's
// port 1, B on R's port 2, C on B's port 3; two cameras behind A's port 3, an
// NVR on B's port 1), driven as an operator drives it through the topology
// page: R's details (PoE figures and bars, port names, the peers of its
// ports from the topology, the front panel in the colours of the reported
// port states), its port status page (the refresh cycle and its rate, the
// statistics' clear, an offline port), its alarm reports (a first report
// only sets port states, a later one adds events, turns R's node red and
// tells of the change), the event page (rows, check marks, clear), and the
// stored events across a killed client, a regular close and the switch's
// deletion. What the screen shows is read from grabs; what the client
// stored from its databases; what devsim received from its control port;
// texts that a grab cannot tell from the switch pages' debug lines.
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devicemanagementpage.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"
#include "tools/devsim/switch/switchtopology.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString password = QStringLiteral("Switch#2026");
const QString root = QStringLiteral("sw-r");
const QStringList switches{root, QStringLiteral("sw-a"), QStringLiteral("sw-b"), QStringLiteral("sw-c")};
const QString statusPath = QStringLiteral("/API/switch/portConfig/status/Get");

// Places on the maximised 1920 x 1080 main window: the home tab and the
// topology tile of the home page.
const QPoint homeTab(225, 29);
const QPoint topologyTile(959, 303);
// The topology page's refresh button, at its top right.
const QPoint topologyRefresh(1880, 232);
// The topology page with R as root: R's node (level 1, below the top node)
// and A's (level 2, right of B).
const QRect rootNode(842, 300, 236, 116);
const QRect nodeA(1182, 529, 236, 116);
// A right click inside R's node opens its menu at the pointer; its entries
// from the pointer.
const QPoint rootMenuPoint(959, 400);
const QPoint menuDeviceStatus(66, 18);
const QPoint menuEventHandling(66, 45);

// The dialogs by their size: the details page, the port status page, the
// event page, and the client's notice at the bottom right.
const QByteArray detailsDialog("800x645");
const QByteArray statusDialog("1250x630");
const QByteArray eventDialog("800x630");
const QByteArray notice("220x165");

// The event page from its top left corner: the check boxes of the header and
// of the rows, the Clear button, the rows' number column.
const QPoint eventHeaderBox(18, 89);
QPoint eventRowBox(int row)
{
    return QPoint(18, 119 + 31 * row);
}
const QPoint eventClear(750, 53);
// The row numbers (and what follows them: rows are counted, not read).
const QRect eventNumbers(24, 105, 60, 420);

// The details page from its top left corner: the PoE bars' rows, and the
// front panel's port pictures (PoE port n's and the uplink's left edge,
// where the picture's colour shows beside its socket).
const QRect detailsBars(120, 150, 300, 60);
QRect panelPort(int port)
{
    const int centre = port == 9 ? 660 : 156 + 62 * (port - 1);
    return QRect(centre - 25, 318, 6, 40);
}

// The port status page from its top left corner: the section list's rows;
// on "Port Statistics" the rate box and the refresh and clear buttons.
QPoint statusSection(int row)
{
    return QPoint(75, 81 + 30 * row);
}
const QPoint statusRate(394, 87);
const QPoint statusRefresh(1120, 88);
const QPoint statusClear(1199, 88);

bool isGreen(const QColor &c)
{
    return c.green() > 120 && c.green() > c.red() + 50 && c.green() > c.blue() + 20;
}
bool isRed(const QColor &c)
{
    return c.red() > 180 && c.green() < 100 && c.blue() < 100;
}
bool isGrey(const QColor &c)
{
    return c.red() > 150 && qAbs(c.red() - c.green()) < 16 && qAbs(c.red() - c.blue()) < 16;
}
bool isNodeBlue(const QColor &c)
{
    return c.blue() > 180 && c.red() < 120 && c.blue() > c.green() + 40;
}

// The rows of an area that hold white pixels (the mark in a check box).
int markRows(const QImage &image, const QRect &area)
{
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool white = false;
        for (int x = area.left(); x <= area.right() && !white; ++x)
            white = qGray(image.pixel(x, y)) > 220;
        rows += white;
    }
    return rows;
}

int pixelsOf(const QImage &image, const QRect &area, bool (*match)(const QColor &))
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (match(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

// The four switches, R's PoE budget fixed (12.5 W of 120 W now, 30 W at
// peak). The others answer their neighbour reports late, so that R's report
// comes first and R is the topology's root.
QJsonObject network()
{
    SwitchTopology topology;
    const int r = topology.addSwitch(root, 9);
    const int a = topology.addSwitch(QStringLiteral("sw-a"), 9, r, 1);
    const int b = topology.addSwitch(QStringLiteral("sw-b"), 9, r, 2);
    topology.addSwitch(QStringLiteral("sw-c"), 9, b, 3);
    topology.addDevice(QStringLiteral("Cam-1"), quint64(4) << 40, a, 3);
    topology.addDevice(QStringLiteral("Cam-2"), quint64(4) << 40, a, 3);
    topology.addDevice(QStringLiteral("NVR-1"), quint64(2) << 40, b, 1);
    QJsonObject config = topology.devsimConfig();
    QJsonArray devices = config.value(QLatin1String("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        QJsonObject settings = device.value(QLatin1String("switch")).toObject();
        if (device.value(QLatin1String("id")).toString() == root)
            settings.insert(QStringLiteral("poe"),
                            QJsonObject{{"max", "120W"}, {"min", "0W"}, {"power", "12.5W"}, {"peak", "30W"}});
        else
            settings.insert(QStringLiteral("broadcast_delay_ms"), 1500);
        device.insert(QStringLiteral("switch"), settings);
        devices.replace(i, device);
    }
    config.insert(QStringLiteral("devices"), devices);
    return config;
}

QJsonObject portAlarm(int port, const QString &category, const char *key, const QString &value)
{
    return QJsonObject{{"port", port},
                       {"port_name", category == QLatin1String("poe") ? QStringLiteral("Eth%1").arg(port)
                                                                      : QStringLiteral("G1")},
                       {"port_category", category},
                       {QLatin1String(key), value}};
}

// Runs of pixels of a kind along the rows of an area: the longest run of
// each band of rows that hold one, top to bottom (a progress bar's fill).
QList<int> filledRuns(const QImage &image, const QRect &area, bool (*match)(const QColor &))
{
    QList<int> runs;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int longest = 0;
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = match(image.pixelColor(x, y)) ? run + 1 : 0;
            longest = qMax(longest, run);
        }
        if (longest > 2) {
            if (!inBand)
                runs.append(longest);
            else
                runs.last() = qMax(runs.last(), longest);
            inBand = true;
        } else {
            inBand = false;
        }
    }
    return runs;
}

} // namespace

class tst_SwitchPagesClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void switchesLogInWithTheirPortCount();
    void firstReportSetsPortStatesOnly();
    void detailsOfTheRoot();
    void laterReportAddsEvents();
    void eventPageChecksAndClears();
    void portStatusPageRefreshesAndClears();
    void killedClientKeepsItsEvents();
    void regularCloseAndDeletion();

private:
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    bool startClient(bool firstRun);
    // What the client wrote since it started (its debug lines).
    QString output()
    {
        m_output += QString::fromLocal8Bit(m_client.readAll());
        return m_output;
    }
    bool openTopology();
    bool nodeRed(const QImage &image) const { return pixelsOf(image, rootNode, isRed) > 200; }
    // Opens an entry of R's node menu; the id of the dialog of the geometry it opens.
    QString openFromRootMenu(const QPoint &entry, const QByteArray &geometry);
    bool closeDialog(const QString &id);
    qlonglong deviceId(const QString &id) const
    {
        return ClientDatabases().number(QStringLiteral("base.db"),
                                        QStringLiteral("SELECT ID FROM TDevice WHERE Name = ?"), {id});
    }
    qlonglong storedEvents() const
    {
        return ClientDatabases().number(QStringLiteral("Alarm.db"),
                                        QStringLiteral("SELECT count(*) FROM TSwitchAlarmEvent WHERE DeviceID = ?"),
                                        {m_rootId});
    }
    int statusReads()
    {
        int count = 0;
        for (const QJsonValue &request : m_devsim.httpRequests(root))
            count += request.toObject().value(QLatin1String("path")).toString() == statusPath;
        return count;
    }
    int eventRows(const QString &page) const
    {
        const QPoint at = m_screen.windowPosition(page);
        return textBands(screen(), eventNumbers.translated(at), 150).size();
    }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QString m_output;
    QJsonObject m_config = network();
    qlonglong m_rootId = 0;
};

void tst_SwitchPagesClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY2(m_devsim.start(m_config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_config, m_dir.filePath(QStringLiteral("switches.json")), &error),
             qPrintable(error));
    m_rootId = deviceId(root);
    QVERIFY(m_rootId > 0);
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient(true));
}

void tst_SwitchPagesClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_SwitchPagesClient::cleanup()
{
    m_screen.grabOnFailure();
    // A failed step may leave its dialog open over the next test's places.
    for (const QByteArray &geometry : {detailsDialog, statusDialog, eventDialog}) {
        const QString left = m_driver.findWindow(geometry);
        if (!left.isEmpty())
            closeDialog(left);
    }
}

bool tst_SwitchPagesClient::startClient(bool firstRun)
{
    m_output.clear();
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.switch.debug=true"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, extra))
        return false;
    if (firstRun && !m_driver.typeRegistration(password))
        return false;
    if (!m_driver.typeLogin(password))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

bool tst_SwitchPagesClient::openTopology()
{
    // The splash screen gone, every switch logged in.
    if (!QTest::qWaitFor([&] { return m_driver.findWindow("640x360").isEmpty(); }, TestTimeScale::ms(60000)))
        return false;
    if (!m_screen.click(homeTab) || !m_screen.click(topologyTile) || !m_screen.moveTo(QPoint(1500, 200)))
        return false;
    // R's node and, once all four reports are in, A's. A switch that logged
    // in after the page asked is asked again by the page's refresh button.
    const auto drawn = [&] {
        const QImage image = screen();
        return pixelsOf(image, rootNode, isNodeBlue) + pixelsOf(image, rootNode, isRed) > 200
            && pixelsOf(image, nodeA, isNodeBlue) > 200;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (QTest::qWaitFor(drawn, TestTimeScale::ms(20000)))
            return true;
        if (!m_screen.click(topologyRefresh) || !m_screen.moveTo(QPoint(1500, 200)))
            return false;
    }
    return false;
}

QString tst_SwitchPagesClient::openFromRootMenu(const QPoint &entry, const QByteArray &geometry)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!m_driver.xdotool({QStringLiteral("mousemove"), QString::number(rootMenuPoint.x()),
                               QString::number(rootMenuPoint.y()), QStringLiteral("click"), QStringLiteral("3")}))
            return QString();
        // The menu is a window of its own.
        const QStringList before = m_driver.clientWindows();
        (void)QTest::qWaitFor([&] { return !m_screen.newWindow(before).isEmpty(); }, TestTimeScale::ms(3000));
        if (!m_screen.click(rootMenuPoint + entry))
            return QString();
        QString dialog;
        if (QTest::qWaitFor([&] { return !(dialog = m_driver.findWindow(geometry)).isEmpty(); },
                            TestTimeScale::ms(10000)))
            return dialog;
        m_driver.key(QStringLiteral("Escape"));
    }
    return QString();
}

bool tst_SwitchPagesClient::closeDialog(const QString &id)
{
    return m_driver.xdotool({QStringLiteral("windowfocus"), id}) && m_driver.key(QStringLiteral("Escape"))
        && m_driver.waitGone(id);
}

// Each switch logs in over the maker's protocol; its login gives the stored
// entry (one channel, as the installer stores it) the switch's port count.
void tst_SwitchPagesClient::switchesLogInWithTheirPortCount()
{
    for (const QString &id : switches)
        WAIT_COMPARE(m_devsim.control({{"cmd", "sessions"}, {"device", id}}).value("logins").toInt(), 1, 60000);
    const QString channels = QStringLiteral("SELECT ChannelNum FROM TDevice WHERE Name = ?");
    for (const QString &id : switches)
        WAIT_COMPARE(ClientDatabases().number(QStringLiteral("base.db"), channels, {id}), 9LL, 30000);
}

// A first report describes the ports as they are: R's node stays as it was,
// no notice comes and nothing is stored; the front panel (next test) shows
// the states.
void tst_SwitchPagesClient::firstReportSetsPortStatesOnly()
{
    QVERIFY(openTopology());
    const QJsonArray ports{portAlarm(1, QStringLiteral("poe"), "link_state", QStringLiteral("online")),
                           portAlarm(2, QStringLiteral("poe"), "poe_state", QStringLiteral("poe close")),
                           portAlarm(3, QStringLiteral("poe"), "link_state", QStringLiteral("offline")),
                           portAlarm(9, QStringLiteral("uplink"), "link_state", QStringLiteral("online"))};
    const QJsonObject sent = m_devsim.control({{"cmd", "switch_alarm"},
                                               {"device", root},
                                               {"first_flag", true},
                                               {"alarm_list", QJsonArray{QJsonObject{{"port_alarm", ports}}}}});
    QCOMPARE(sent.value("sent").toInt(), 1);
    const QString taken = QStringLiteral("switch report of device %1 (first): 4 port states, 0 new events").arg(m_rootId);
    WAIT_VERIFY(output().contains(taken), 30000);
    const QImage image = screen(QStringLiteral("switchpages-a-first-report"));
    QVERIFY(!nodeRed(image));
    QVERIFY(pixelsOf(image, rootNode, isNodeBlue) > 200);
    QVERIFY(m_driver.findWindow(notice).isEmpty());
    QCOMPARE(storedEvents(), 0LL);
}

// A double click on R opens its details: the PoE figures as the switch gives
// them with bars at 12.5 and 30 of 120, the ports Eth1 to Eth8 and G1, the
// ports that lead to several devices filled from the topology (A on 1, B on
// 2), and the front panel in the colours of the first report's states.
void tst_SwitchPagesClient::detailsOfTheRoot()
{
    m_output.clear();
    (void)output();
    m_output.clear();
    QVERIFY(m_screen.doubleClick(rootNode.center()));
    QString dialog;
    WAIT_VERIFY(!(dialog = m_driver.findWindow(detailsDialog)).isEmpty(), 30000);
    WAIT_VERIFY(output().contains(QLatin1String("switch details:")), 30000);
    const QRegularExpressionMatch details =
        QRegularExpression(
            QStringLiteral("switch details: (\\S+) poe (\\S+) peak (\\S+) ports (\\S+) rows from the topology (\\d+)"))
            .match(output());
    QVERIFY2(details.hasMatch(), qPrintable(output().right(2000)));
    // The kind from the login's 64-bit type word.
    QCOMPARE(details.captured(1), QStringLiteral("SWITCH"));
    QCOMPARE(details.captured(2), QStringLiteral("12.5W/120W"));
    QCOMPARE(details.captured(3), QStringLiteral("30W/120W"));
    QCOMPARE(details.captured(4), QStringLiteral("Eth1,Eth2,Eth3,Eth4,Eth5,Eth6,Eth7,Eth8,G1"));
    // The ports that lead to several devices (1 and 2) filled from the
    // topology, found under the switch's MAC in its hyphen form.
    QCOMPARE(details.captured(5).toInt(), 2);

    const QPoint at = m_screen.windowPosition(dialog);
    QImage image;
    QList<int> bars;
    // The bars: 12.5 W and 30 W of 120 W, the peak's fill 2.4 times the power's.
    WAIT_VERIFY((bars = filledRuns(image = screen(), detailsBars.translated(at), isGreen)).size() == 2, 30000);
    QVERIFY2(bars.at(1) * 10 > bars.at(0) * 20 && bars.at(1) * 10 < bars.at(0) * 29,
             qPrintable(QStringLiteral("%1 %2").arg(bars.at(0)).arg(bars.at(1))));
    QVERIFY2(bars.at(0) > 15 && bars.at(0) < 40, qPrintable(QString::number(bars.at(0))));

    // The front panel: port 1 online (green), port 2's PoE alarm (red), port
    // 3 offline in a first report (grey), the uplink online; port 4 had no
    // state and shows no picture.
    const QList<QPair<int, bool (*)(const QColor &)>> panel{{1, isGreen}, {2, isRed}, {3, isGrey}, {9, isGreen}};
    for (const auto &port : panel)
        QVERIFY2(pixelsOf(image, panelPort(port.first).translated(at), port.second) > 150,
                 qPrintable(QStringLiteral("port %1").arg(port.first)));
    for (const auto match : {isGreen, isRed, isGrey})
        QCOMPARE(pixelsOf(image, panelPort(4).translated(at), match), 0);
    // The address the switch logged in at beside "Device IP".
    QCOMPARE(textBands(image, QRect(at + QPoint(120, 92), QSize(200, 22)), 150).size(), 1);
    screen(QStringLiteral("switchpages-b-details"));
    QVERIFY(closeDialog(dialog));
}

// A later report adds one event per port entry, stored at once, turns R's
// node red and tells the operator that the topology changed.
void tst_SwitchPagesClient::laterReportAddsEvents()
{
    QVERIFY(m_driver.findWindow(notice).isEmpty());
    const QJsonArray ports{portAlarm(2, QStringLiteral("poe"), "poe_state", QStringLiteral("poe close")),
                           portAlarm(4, QStringLiteral("poe"), "link_state", QStringLiteral("online")),
                           portAlarm(9, QStringLiteral("uplink"), "link_state", QStringLiteral("offline"))};
    const QJsonObject sent = m_devsim.control({{"cmd", "switch_alarm"},
                                               {"device", root},
                                               {"first_flag", false},
                                               {"alarm_list", QJsonArray{QJsonObject{{"port_alarm", ports}}}}});
    QCOMPARE(sent.value("sent").toInt(), 1);
    // Ports 2 and 4 join the first report's four states.
    const QString taken = QStringLiteral("switch report of device %1 : 5 port states, 3 new events").arg(m_rootId);
    WAIT_VERIFY(output().contains(taken), 30000);
    WAIT_VERIFY(!m_driver.findWindow(notice).isEmpty(), 30000);
    WAIT_VERIFY(nodeRed(screen()), 30000);
    screen(QStringLiteral("switchpages-c-later-report"));
    WAIT_COMPARE(storedEvents(), 3LL, 30000);
    const QList<QVariant> rows = ClientDatabases().column(
        QStringLiteral("Alarm.db"),
        QStringLiteral("SELECT Port || '|' || Source || '|' || PortInfo || '|' || EventContent FROM TSwitchAlarmEvent "
                       "WHERE DeviceID = ? ORDER BY ID"),
        {m_rootId});
    QStringList texts;
    for (const QVariant &row : rows)
        texts << row.toString();
    QCOMPARE(texts, QStringList({QStringLiteral("2|Switch Device:sw-r|Port:Eth2|Port POE power-off alarm"),
                                 QStringLiteral("4|Switch Device:sw-r|Port:Eth4|Network port connection event"),
                                 QStringLiteral("9|Switch Device:sw-r|Port:Ge1|Network port disconnection alarm")}));
}

// The event page lists R's three events; two checked make the header's box
// partly checked; Clear removes them from the page and the store.
void tst_SwitchPagesClient::eventPageChecksAndClears()
{
    const QString page = openFromRootMenu(menuEventHandling, eventDialog);
    QVERIFY(!page.isEmpty());
    WAIT_COMPARE(eventRows(page), 3, 30000);
    const QPoint at = m_screen.windowPosition(page);
    const auto box = [&](const QPoint &point) { return QRect(at + point - QPoint(6, 6), QSize(13, 13)); };
    for (int row = 0; row < 2; ++row) {
        QVERIFY(m_screen.click(at + eventRowBox(row)));
        WAIT_VERIFY(pixelsOf(screen(), box(eventRowBox(row)), isGreen) > 20, 30000);
    }
    QVERIFY(m_screen.moveTo(at + QPoint(400, 500)));
    const QImage checked = screen(QStringLiteral("switchpages-d-events-checked"));
    // A checked box holds a tick over several rows, a partly checked one a
    // dash of a row or two; both on the green of the box.
    QCOMPARE(markRows(checked, box(eventRowBox(2))), 0);
    QVERIFY(markRows(checked, box(eventRowBox(0))) >= 4);
    QVERIFY(pixelsOf(checked, box(eventHeaderBox), isGreen) > 20);
    const int dash = markRows(checked, box(eventHeaderBox));
    QVERIFY2(dash > 0 && dash <= 3, qPrintable(QString::number(dash)));

    QVERIFY(m_screen.click(at + eventClear));
    WAIT_COMPARE(eventRows(page), 1, 30000);
    WAIT_COMPARE(storedEvents(), 1LL, 30000);
    QCOMPARE(ClientDatabases().number(QStringLiteral("Alarm.db"),
                                      QStringLiteral("SELECT Port FROM TSwitchAlarmEvent WHERE DeviceID = ?"),
                                      {m_rootId}),
             9LL);
    screen(QStringLiteral("switchpages-e-events-cleared"));
    QVERIFY(closeDialog(page));
}

// R's port status page: a refresh cycle (one status read, one port
// information read) every 5 s; "20s" restarts the timer at once; clear
// zeroes the statistics on the page at once and the switch's counters; a
// port gone offline shows "--" for its speed, duplex and flow control.
void tst_SwitchPagesClient::portStatusPageRefreshesAndClears()
{
    m_output.clear();
    (void)output();
    m_output.clear();
    const QString page = openFromRootMenu(menuDeviceStatus, statusDialog);
    QVERIFY(!page.isEmpty());
    const QPoint at = m_screen.windowPosition(page);
    const QString cycle = QStringLiteral("switch status refresh cycle complete, 9 ports, next in");
    const auto cycles = [&] { return output().count(cycle); };
    WAIT_COMPARE(cycles(), 1, 30000);
    QVERIFY(output().contains(cycle + QStringLiteral(" 5000 ms")));
    // The next cycle comes by itself, with one status read, and not before
    // most of a period has passed since the first was seen (seeing a line
    // may lag behind the line on a busy machine; the timer never fires early
    // by more than 5 %).
    const int readsBefore = statusReads();
    QElapsedTimer period;
    period.start();
    WAIT_COMPARE(cycles(), 2, 30000);
    QVERIFY2(period.elapsed() >= 3500, qPrintable(QString::number(period.elapsed())));
    QCOMPARE(output().count(cycle + QStringLiteral(" 5000 ms")), 2);
    QCOMPARE(statusReads() - readsBefore, 1);

    // Port statistics, at once "20s" (well before the next tick): the timer
    // restarts at 20 s, so no read comes for a while.
    QVERIFY(m_screen.click(at + statusSection(2)));
    QVERIFY(m_screen.click(at + statusRate));
    QVERIFY(m_driver.key(QStringLiteral("Down")) && m_driver.key(QStringLiteral("Down"))
            && m_driver.key(QStringLiteral("Return")));
    WAIT_VERIFY(output().contains(QLatin1String("switch status refresh rate 20000 ms")), 30000);
    QElapsedTimer quiet;
    quiet.start();
    const int readsAtTwenty = statusReads();

    // Nine rows with R's traffic.
    const auto cell = [&](int row, int left, int right) {
        return QRect(at + QPoint(left + 4, 154 + 31 * row - 10), QSize(right - left - 8, 21));
    };
    const auto width = [&](const QImage &image, const QRect &area) {
        const QList<TextBand> bands = textBands(image, area, 150);
        return bands.size() == 1 ? bands.first().width() : (bands.isEmpty() ? 0 : -1);
    };
    const QList<QPair<int, int>> counters{{355, 440}, {440, 550}, {550, 670}, {670, 800}};
    const QList<QPair<int, int>> rates{{800, 904}, {904, 1008}, {1008, 1112}, {1112, 1230}};
    WAIT_VERIFY(width(screen(), cell(0, 355, 440)) > 30, 30000);
    const QRect portNames(at + QPoint(275, 140), QSize(70, 290));
    QCOMPARE(textBands(screen(QStringLiteral("switchpages-f-statistics")), portNames, 150).size(), 9);

    // Clear: every counter 0 and every rate "--" at once, the switch told once.
    const int cyclesAtClear = cycles();
    QVERIFY(m_screen.click(at + statusClear));
    WAIT_VERIFY(output().contains(QLatin1String("switch statistics cleared, 9 ports")), 30000);
    WAIT_COMPARE(m_devsim.control({{"cmd", "switch_state"}, {"device", root}}).value("clears").toInt(), 1, 30000);
    const QImage cleared = screen(QStringLiteral("switchpages-g-cleared"));
    QCOMPARE(cycles(), cyclesAtClear);
    for (int row = 0; row < 9; ++row) {
        for (const auto &column : counters)
            QVERIFY2(width(cleared, cell(row, column.first, column.second)) > 0
                         && width(cleared, cell(row, column.first, column.second)) < 12,
                     qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column.first)));
        for (const auto &column : rates)
            QVERIFY2(textBands(cleared, cell(row, column.first, column.second), 150).size() == 1,
                     qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column.first)));
    }
    // The switch's own counters start again from 0.
    const QJsonArray ports = m_devsim.control({{"cmd", "switch_state"}, {"device", root}}).value("ports").toArray();
    QCOMPARE(ports.size(), 9);
    QVERIFY(ports.at(0).toObject().value("send_bytes").toDouble() < 694528);
    // Past the old period (a timer fires late on a busy machine, never early).
    QVERIFY(QTest::qWaitFor([&] { return quiet.elapsed() >= 6000; }, 10000));
    QCOMPARE(statusReads(), readsAtTwenty);

    // The uplink goes offline (R, the root, has nothing above it, so the
    // topology stays as it is); a refresh shows "--" for it and port 1's speed.
    const QJsonObject changed =
        m_devsim.control({{"cmd", "switch_port"}, {"device", root}, {"port", 9}, {"link_state", "offline"}});
    QCOMPARE(changed.value("sent").toInt(), 1);
    QVERIFY(m_screen.click(at + statusRefresh));
    WAIT_COMPARE(cycles(), cyclesAtClear + 1, 30000);
    QVERIFY(output().contains(cycle + QStringLiteral(" 20000 ms")));
    QVERIFY(m_screen.click(at + statusSection(1)));
    const auto statusCell = [&](int row, int left, int right) {
        return QRect(at + QPoint(left + 4, 120 + 31 * row - 10), QSize(right - left - 8, 21));
    };
    WAIT_VERIFY(width(screen(), statusCell(0, 370, 470)) > 25, 30000);
    const QImage status = screen(QStringLiteral("switchpages-h-port-status"));
    for (const auto &column : {qMakePair(370, 470), qMakePair(470, 570), qMakePair(570, 1230)}) {
        const int offline = width(status, statusCell(8, column.first, column.second));
        QVERIFY2(offline > 4 && offline < 16, qPrintable(QString::number(offline)));
        QVERIFY(width(status, statusCell(0, column.first, column.second)) > 25);
    }
    // The port's change is an event of its own, stored at once.
    WAIT_COMPARE(storedEvents(), 2LL, 30000);
    QVERIFY(closeDialog(page));
}

// An event stored as it comes survives a killed client: the next run's
// event page lists it with the others.
void tst_SwitchPagesClient::killedClientKeepsItsEvents()
{
    const QJsonArray ports{portAlarm(5, QStringLiteral("poe"), "poe_state", QStringLiteral("poe open"))};
    const QJsonObject sent = m_devsim.control({{"cmd", "switch_alarm"},
                                               {"device", root},
                                               {"first_flag", false},
                                               {"alarm_list", QJsonArray{QJsonObject{{"port_alarm", ports}}}}});
    QCOMPARE(sent.value("sent").toInt(), 1);
    WAIT_COMPARE(storedEvents(), 3LL, 30000);
    m_client.kill();
    QVERIFY(m_client.waitForFinished(TestTimeScale::ms(30000)));
    QCOMPARE(m_client.exitStatus(), QProcess::CrashExit);
    QCOMPARE(storedEvents(), 3LL);

    QVERIFY(startClient(false));
    QVERIFY(openTopology());
    const QString page = openFromRootMenu(menuEventHandling, eventDialog);
    QVERIFY(!page.isEmpty());
    WAIT_COMPARE(eventRows(page), 3, 30000);
    screen(QStringLiteral("switchpages-i-events-after-kill"));
    QVERIFY(closeDialog(page));
    QCOMPARE(storedEvents(), 3LL);
}

// A regular close saves the events as they are; deleting the switch in
// device management drops its stored events.
void tst_SwitchPagesClient::regularCloseAndDeletion()
{
    const QString events = QStringLiteral(
        "SELECT Port || '|' || EventContent FROM TSwitchAlarmEvent WHERE DeviceID = ? ORDER BY ID");
    const QList<QVariant> before = ClientDatabases().column(QStringLiteral("Alarm.db"), events, {m_rootId});
    QCOMPARE(before.size(), 3);
    QVERIFY(ClientDriver::stop(m_client));
    QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ClientDatabases().column(QStringLiteral("Alarm.db"), events, {m_rootId}), before);

    QVERIFY(startClient(false));
    WAIT_VERIFY(m_driver.findWindow("640x360").isEmpty(), 60000);
    QVERIFY(m_screen.click(homeTab) && m_screen.click(DeviceManagementPage::tile));
    QVERIFY(m_screen.moveTo(QPoint(1000, 1060)));
    WAIT_COMPARE(textBands(screen(), DeviceManagementPage::deviceNames).size(), 4, 30000);
    screen(QStringLiteral("switchpages-j-devices"));
    // Sorted by name, R ("sw-r") is the last row.
    QVERIFY(DeviceManagementPage::deleteRow(m_driver, m_screen, 3));
    WAIT_VERIFY(deviceId(root) <= 0, 30000);
    WAIT_COMPARE(storedEvents(), 0LL, 30000);
    QVERIFY(ClientDriver::stop(m_client));
    QCOMPARE(storedEvents(), 0LL);
    QCOMPARE(ClientDatabases().number(QStringLiteral("Alarm.db"),
                                      QStringLiteral("SELECT count(*) FROM TSwitchAlarmEvent")),
             0LL);
}

QTEST_GUILESS_MAIN(tst_SwitchPagesClient)
#include "tst_switchpagesclient.moc"
