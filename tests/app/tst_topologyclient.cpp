// The real client's topology page (page 21) on devsim's managed HTTPS
// switches: root R; A on R's port 1; B on R's port 2; C on B's port 3; two
// cameras behind A's port 3 with no switch between; an NVR on B's port 1.
// Beside them an HTTPS recorder (which answers the switch paths 404) and a
// plain camera. One client run goes through the page: nothing asked without
// an HTTPS device, the refresh and its waiting dialog, the tree of levels,
// the unknown node's device list, rename, path, zoom limit, search, PDF
// export, new root, display level across a reopen, replies that make no
// node, and an account without the topology right. What the page derives
// and places is read from its debug lines (MACs, kinds, levels and scene
// places, never names); what it shows, from grabs of the display; what it
// asks, from devsim's request lists.
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/textbands.h"
#include "switch/switchtopology.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

const QString password = QStringLiteral("Topology#2026");
const QString clerkName = QStringLiteral("watcher");
const QString clerkPassword = QStringLiteral("Watch#2026");
// The HTTPS recorder (answers the switch paths 404) and a plain camera.
const QString httpsRecorder = QStringLiteral("dvr4");
const QString plainCamera = QStringLiteral("ipc-entrance");
const QString broadcastPath = QStringLiteral("/API/switch/broadcast/Get");

// Places on the maximised 1920 x 1080 main window: the home tab, the
// topology tile and the row of the operation tiles' icons, the page's tab
// and its close button (shown while the pointer is on the tab).
const QPoint homeTab(225, 29);
const QPoint topologyTile(959, 300);
constexpr int operationIconsY = 268;
const QPoint pageTab(284, 29);
const QPoint pageTabClose(303, 8);
// The topology view: its picture area and centre, the search field, the
// tools on the right and the display level's button at the bottom left.
const QRect viewArea(12, 68, 1896, 974);
const QPoint viewCentre(960, 555);
const QPoint searchField(132, 109);
const QPoint exportButton(1880, 149);
const QPoint pathButton(1880, 191);
const QPoint refreshButton(1880, 232);
const QPoint zoomInButton(1880, 972);
const QPoint levelButton(40, 1014);
// A notice of the client, at the screen's bottom right.
const QByteArray notice("220x165");

// One placed node as the page's debug line gives it.
struct PlacedNode
{
    int level = 0;
    int kind = 0;
    QString mac;
    QString parent;
    int port = 0;
    QPoint at;
    bool shown = false;
};

QString hyphenMac(const QString &mac)
{
    return QString(mac).replace(QLatin1Char(':'), QLatin1Char('-'));
}

// The outline and texts of a node: the blues of an online switch and of a
// node without a session.
bool isNodeBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 140 && qBlue(pixel) - qRed(pixel) > 100;
}

// The box around the node-blue pixels of an area of the image; empty when
// there are fewer than a few.
QRect blueBox(const QImage &image, const QRect &area)
{
    int count = 0;
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isNodeBlue(image.pixel(x, y)))
                continue;
            ++count;
            box |= QRect(x, y, 1, 1);
        }
    }
    return count >= 40 ? box : QRect();
}

// Whether the view's tool button at the point shows its blue icon.
bool toolShown(const QImage &image, const QPoint &at)
{
    int count = 0;
    for (int y = at.y() - 15; y <= at.y() + 15; ++y) {
        for (int x = at.x() - 15; x <= at.x() + 15; ++x)
            count += isNodeBlue(image.pixel(x, y)) ? 1 : 0;
    }
    return count > 30;
}

// The outline of the node box around a point of the screen at a view
// scale: found along a row in its lower part (below texts and pictures,
// above the expand button) and a column near its right edge; null when no
// outline is met.
QRect nodeOutline(const QImage &image, const QPoint &centre, double scale)
{
    const int row = centre.y() + int(45 * scale);
    const int column = centre.x() + int(110 * scale);
    const auto firstBlue = [&](QPoint at, const QPoint &step) {
        const QRect bounds = viewArea;
        for (at += step; bounds.contains(at); at += step) {
            if (isNodeBlue(image.pixel(at)))
                return at;
        }
        return QPoint(-1, -1);
    };
    const QPoint left = firstBlue(QPoint(centre.x(), row), QPoint(-1, 0));
    const QPoint right = firstBlue(QPoint(centre.x(), row), QPoint(1, 0));
    const QPoint top = firstBlue(QPoint(column, centre.y()), QPoint(0, -1));
    const QPoint bottom = firstBlue(QPoint(column, centre.y()), QPoint(0, 1));
    if (left.x() < 0 || right.x() < 0 || top.x() < 0 || bottom.x() < 0)
        return QRect();
    return QRect(QPoint(left.x(), top.y()), QPoint(right.x(), bottom.y()));
}

// How many separate green icons a row of the home page shows.
int greenRuns(const QImage &image, int y)
{
    int runs = 0;
    bool inside = false;
    int gap = 0;
    for (int x = 0; x < image.width(); ++x) {
        bool green = false;
        for (int dy = -14; dy <= 14 && !green; ++dy) {
            const QRgb p = image.pixel(x, y + dy);
            green = qGreen(p) > 120 && qGreen(p) > qRed(p) + 50;
        }
        if (green) {
            if (!inside)
                ++runs;
            inside = true;
            gap = 0;
        } else if (inside && ++gap > 20) {
            inside = false;
        }
    }
    return runs;
}

} // namespace

class tst_TopologyClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void pageAsksNothingWithoutAnHttpsDevice();
    void refreshBuildsTheTreeOfLevels();
    void unknownNodeListsBothCameras();
    void renameShowsAtOnce();
    void pathFromACameraToTheRoot();
    void zoomStopsAtTheMaximum();
    void searchCentresTheNode_data();
    void searchCentresTheNode();
    void pdfExportIsOneLandscapeA4Page();
    void setAsRootRebuildsUnderTheNode();
    void displayLevelIsKeptAcrossAReopen();
    void repliesThatMakeNoNode();
    void accountWithoutTheRightIsNotOfferedThePage();

private:
    // What the client wrote since it started.
    QString log()
    {
        m_log += QString::fromUtf8(m_client.readAll());
        return m_log;
    }
    int logSize() { return log().size(); }
    bool logged(const QString &text, int from = 0) { return log().indexOf(text, from) >= 0; }
    int countIn(const QString &text, int from) { return log().mid(from).count(text); }
    // The nodes of the last tree the page placed, when it came after from.
    QList<PlacedNode> lastTree(int from = 0);
    static PlacedNode placed(const QList<PlacedNode> &tree, const QString &mac);
    QString macOf(int node) const { return hyphenMac(m_net.mac(node)); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    bool seedClerk();
    // Opens page 21 from the home page (clicked started just before the
    // tile's click); the number of operation tiles the home page showed.
    int openPage(QElapsedTimer *clicked = nullptr);
    bool closePage();
    // Types text into the search field and runs the search; true when the
    // page centred a node (m_centred: its MAC, m_centredAt: where on the
    // screen, m_scale: the view's scale).
    bool search(const QString &text);
    // Right-clicks a point and waits for the menu it opens; its rectangle.
    QRect contextMenuAt(const QPoint &at);
    QString waitNewWindow(const QStringList &known, int timeoutMs = 30000);
    // The count of the first refresh's requests after from; -1 when none came.
    int requestsSince(int from);
    // Clicks Refresh and waits for the waiting dialog to close; the log
    // position before the click, -1 on failure.
    int refreshed(int *requests = nullptr);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QString m_log;
    SwitchTopology m_net;
    int m_r = -1, m_a = -1, m_b = -1, m_c = -1, m_cam1 = -1, m_cam2 = -1, m_nvr = -1;
    QStringList m_switchIds;
    QString m_bName;
    int m_adminTiles = 0;
    QString m_centred;
    QPoint m_centredAt;
    double m_scale = 0;
    // The search button at the right end of the search field.
    QPoint m_searchButton;
};

QList<PlacedNode> tst_TopologyClient::lastTree(int from)
{
    const QString text = log();
    const int start = text.lastIndexOf(QLatin1String("topology tree nodes"));
    QList<PlacedNode> nodes;
    if (start < from)
        return nodes;
    static const QRegularExpression line(QStringLiteral(
        "topology node level=(\\d+) kind=(\\d+) mac=(\\S+) parent=(\\S+) port=(-?\\d+) x=(-?\\d+) y=(-?\\d+) shown=(\\d)"));
    auto it = line.globalMatch(text, start);
    while (it.hasNext()) {
        const auto match = it.next();
        PlacedNode node;
        node.level = match.captured(1).toInt();
        node.kind = match.captured(2).toInt();
        node.mac = match.captured(3);
        node.parent = match.captured(4);
        node.port = match.captured(5).toInt();
        node.at = QPoint(match.captured(6).toInt(), match.captured(7).toInt());
        node.shown = match.captured(8) == QLatin1String("1");
        nodes << node;
    }
    return nodes;
}

PlacedNode tst_TopologyClient::placed(const QList<PlacedNode> &tree, const QString &mac)
{
    for (const PlacedNode &node : tree) {
        if (node.mac == mac)
            return node;
    }
    return PlacedNode();
}

bool tst_TopologyClient::seedClerk()
{
    getCompanyName() = QStringLiteral("quillon");
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    getSettingsAppName() = QStringLiteral("Zelvo Pro/zelvo pro");
    getStatusConfigName() = QStringLiteral("Zelvo Pro/statusConfig");
    if (!DataBaseWrap::instance(QStringLiteral("base"))->start(getSettingsFolder() + QStringLiteral("/base.db")))
        return false;
    KTUser clerk;
    clerk.Name = clerkName;
    clerk.Type = 1;
    clerk.TopologyOP = false;
    clerk.setPassword(clerkPassword);
    const bool added = KTUserTable().insertUser(&clerk);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    return added;
}

int tst_TopologyClient::openPage(QElapsedTimer *clicked)
{
    if (!m_screen.click(homeTab))
        return 0;
    int tiles = 0;
    if (!QTest::qWaitFor([&] { return (tiles = greenRuns(screen(), operationIconsY)) >= 8; },
                         TestTimeScale::ms(30000)))
        return 0;
    if (clicked != nullptr)
        clicked->start();
    return m_screen.click(topologyTile) && m_screen.moveTo(QPoint(960, 1060)) ? tiles : 0;
}

bool tst_TopologyClient::closePage()
{
    // The close button shows once the pointer rests on the tab; a click
    // that comes before it only selects the tab.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!m_screen.moveTo(pageTab) || !m_screen.click(pageTabClose))
            return false;
        if (QTest::qWaitFor([&] { return greenRuns(screen(), operationIconsY) >= 8; }, TestTimeScale::ms(3000)))
            return true;
    }
    return false;
}

bool tst_TopologyClient::search(const QString &text)
{
    const int from = logSize();
    if (!m_screen.click(searchField) || !m_driver.key(QStringLiteral("ctrl+a")) || !m_driver.type(text)
        || !m_screen.click(m_searchButton) || !m_screen.moveTo(QPoint(960, 1060)))
        return false;
    static const QRegularExpression centred(
        QStringLiteral("topology centred on (\\S+) at (-?\\d+) (-?\\d+) scale ([0-9.]+)"));
    QRegularExpressionMatch match;
    if (!QTest::qWaitFor([&] { return (match = centred.match(log(), from)).hasMatch(); }, TestTimeScale::ms(20000)))
        return false;
    m_centred = match.captured(1);
    m_centredAt = QPoint(match.captured(2).toInt(), match.captured(3).toInt());
    m_scale = match.captured(4).toDouble();
    return true;
}

QString tst_TopologyClient::waitNewWindow(const QStringList &known, int timeoutMs)
{
    QString opened;
    (void)QTest::qWaitFor([&] { return !(opened = m_screen.newWindow(known)).isEmpty(); }, TestTimeScale::ms(timeoutMs));
    return opened;
}

QRect tst_TopologyClient::contextMenuAt(const QPoint &at)
{
    const QStringList before = m_driver.clientWindows();
    if (!m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("3")}))
        return QRect();
    const QString menu = waitNewWindow(before);
    return menu.isEmpty() ? QRect() : m_screen.windowRect(menu);
}

int tst_TopologyClient::requestsSince(int from)
{
    static const QRegularExpression requests(QStringLiteral("topology requests: (\\d+)"));
    int count = -1;
    (void)QTest::qWaitFor(
        [&] {
            const auto match = requests.match(log(), from);
            if (match.hasMatch())
                count = match.captured(1).toInt();
            return match.hasMatch();
        },
        TestTimeScale::ms(20000));
    return count;
}

int tst_TopologyClient::refreshed(int *requests)
{
    const int from = logSize();
    if (!m_screen.click(refreshButton) || !m_screen.moveTo(QPoint(960, 1060)))
        return -1;
    const int count = requestsSince(from);
    if (requests != nullptr)
        *requests = count;
    if (count <= 0)
        return -1;
    const bool closed = QTest::qWaitFor([&] { return logged(QStringLiteral("topology wait closed"), from); },
                                        TestTimeScale::ms(30000));
    return closed ? from : -1;
}

void tst_TopologyClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("needs ImageMagick's import and poppler's pdfinfo and pdftoppm");
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();

    m_r = m_net.addSwitch(QStringLiteral("sw-r"), 9);
    m_a = m_net.addSwitch(QStringLiteral("sw-a"), 9, m_r, 1);
    m_b = m_net.addSwitch(QStringLiteral("sw-b"), 9, m_r, 2);
    m_c = m_net.addSwitch(QStringLiteral("sw-c"), 9, m_b, 3);
    m_cam1 = m_net.addDevice(QStringLiteral("Cam-1"), quint64(4) << 40, m_a, 3);
    m_cam2 = m_net.addDevice(QStringLiteral("Cam-2"), quint64(4) << 40, m_a, 3);
    m_nvr = m_net.addDevice(QStringLiteral("NVR-1"), quint64(3) << 40, m_b, 1);
    QVERIFY(m_r >= 0 && m_a > 0 && m_b > 0 && m_c > 0 && m_cam1 > 0 && m_cam2 > 0 && m_nvr > 0);
    m_bName = m_net.id(m_b);
    QJsonArray devices = m_net.devsimConfig().value(QLatin1String("devices")).toArray();
    // The first switch to answer heads the tree: R answers at once, B and C
    // later and A last, so the waiting dialog is seen through three replies.
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices.at(i).toObject();
        const QString id = device.value(QLatin1String("id")).toString();
        m_switchIds << id;
        QJsonObject sw = device.value(QLatin1String("switch")).toObject();
        const int delay = id == m_net.id(m_r) ? 0 : id == m_net.id(m_a) ? 2500 : 1000;
        sw.insert(QStringLiteral("broadcast_delay_ms"), delay);
        device.insert(QStringLiteral("switch"), sw);
        devices.replace(i, device);
    }
    const QJsonArray demo = DemoConfig::small(160, 160).value(QLatin1String("devices")).toArray();
    for (const QJsonValue &value : demo) {
        QJsonObject device = value.toObject();
        const QString id = device.value(QLatin1String("id")).toString();
        if (id == httpsRecorder)
            device.insert(QStringLiteral("https"), true);
        if (id == httpsRecorder || id == plainCamera)
            devices.append(device);
    }
    QCOMPARE(devices.size(), 6);
    const QJsonObject config{{"devices", devices}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    // The HTTPS devices turn the client away until a step lets them in.
    for (const QString &id : m_switchIds + QStringList{httpsRecorder})
        QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", id}, {"on", true}}).value("ok").toBool());
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("devices.json")), &error),
             qPrintable(error));
    QVERIFY(seedClerk());

    QVERIFY(m_x.start(QSize(1920, 1080)));
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelvo.switch.debug=true\nzelvo.comm.debug=true"));
    // A switch that never answers counts after six seconds (long enough that
    // a loaded machine's answering switches are never taken for silent ones);
    // a refused device is tried again soon after it lets the client in.
    env.insert(QStringLiteral("ZELVO_TOPOLOGY_TIMEOUT_S"), QString::number(TestTimeScale::ms(6000) / 1000));
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    QVERIFY(m_driver.start(m_client, {QStringLiteral("scale:1")}, env));
    QVERIFY(m_driver.typeRegistration(password));
    QVERIFY(m_driver.typeLogin(password));
    WAIT_VERIFY(!m_driver.findWindow("1920x10").isEmpty(), 60000);
    WAIT_VERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", plainCamera}}).value("logins").toInt() >= 1, 60000);
    WAIT_VERIFY(m_driver.findWindow("640x360").isEmpty(), 60000);
}

void tst_TopologyClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    // The client's lines beside the grabs, when a folder for them is given.
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    QFile lines(shots + QStringLiteral("/topologyclient.log"));
    if (!shots.isEmpty() && lines.open(QIODevice::WriteOnly))
        lines.write(log().toUtf8());
    m_x.stop();
}

void tst_TopologyClient::cleanup()
{
    m_screen.grabOnFailure();
}

// Only the plain camera is online: the page opens, asks no device and shows
// no waiting dialog.
void tst_TopologyClient::pageAsksNothingWithoutAnHttpsDevice()
{
    const int from = logSize();
    const QStringList before = m_driver.clientWindows();
    QVERIFY((m_adminTiles = openPage()) > 0);
    QCOMPARE(requestsSince(from), 0);
    // The view's tools are up: the page is on screen.
    WAIT_VERIFY(toolShown(screen(), refreshButton), 30000);
    QCOMPARE(m_screen.newWindow(before), QString());
    // The dark search field ends with its search button (found along a
    // row below the prompt's text).
    const QImage page = screen();
    int fieldEnd = searchField.x();
    while (fieldEnd < 800 && qGray(page.pixel(fieldEnd + 1, searchField.y() + 10)) < 120)
        ++fieldEnd;
    QVERIFY(fieldEnd > searchField.x() + 100 && fieldEnd < 800);
    m_searchButton = QPoint(fieldEnd - 13, searchField.y());
    for (const QJsonValue &request : m_devsim.httpRequests(plainCamera))
        QVERIFY(request.toObject().value(QLatin1String("path")).toString() != broadcastPath);
    screen(QStringLiteral("topology-a-nothing-asked"));
}

// The switches log in (each session with its ports as channels); Refresh
// asks the four, the waiting dialog stays through three replies and closes
// on the fourth, and the tree stands: R at level 1, B left of A, C and the
// NVR under B, an unknown node under A's port 3 with both cameras below it.
void tst_TopologyClient::refreshBuildsTheTreeOfLevels()
{
    for (const QString &id : qAsConst(m_switchIds))
        QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", id}, {"on", false}}).value("ok").toBool());
    // Each switch session takes from its login the 8-port panel's type
    // word, the MAC in hyphen form, its nine ports as channels (stored too)
    // and the HTTPS web mode.
    ClientDatabases databases;
    for (int node : {m_r, m_a, m_b, m_c}) {
        const int port = m_devsim.devicePort(m_net.id(node));
        WAIT_COMPARE(databases.number(QStringLiteral("base.db"),
                                      QStringLiteral("SELECT ChannelNum FROM TDevice WHERE Port = ?"), {port}),
                     9LL, 60000);
        const qlonglong id = databases.number(QStringLiteral("base.db"),
                                              QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?"), {port});
        const QString session = QStringLiteral("switch session %1 type word 4b540700012f0901 mac %2 ports 9 web mode 1")
                                    .arg(id)
                                    .arg(macOf(node));
        WAIT_VERIFY(logged(session), 30000);
    }

    const int from = logSize();
    const QStringList before = m_driver.clientWindows();
    QVERIFY(m_screen.click(refreshButton));
    QCOMPARE(requestsSince(from), 4);
    QString dialog;
    WAIT_VERIFY(!(dialog = m_screen.newWindow(before)).isEmpty(), 20000);
    WAIT_VERIFY(logged(QStringLiteral("topology reply 3 of 4"), from), 20000);
    // Until the fourth reply the dialog stays: shown now, or the fourth came.
    const bool stillShown = m_driver.clientWindows().contains(dialog);
    QVERIFY(stillShown || logged(QStringLiteral("topology reply 4 of 4"), from));
    screen(QStringLiteral("topology-b-waiting"));
    WAIT_VERIFY(logged(QStringLiteral("topology wait closed, replies 4 of 4"), from), 20000);
    QVERIFY(m_driver.waitGone(dialog, TestTimeScale::ms(20000)));
    // The wait closed once, after the fourth reply and no other.
    QCOMPARE(countIn(QStringLiteral("topology wait closed"), from), 1);
    QVERIFY(log().indexOf(QStringLiteral("topology wait closed"), from)
            > log().indexOf(QStringLiteral("topology reply 4 of 4"), from));
    // R answered first.
    QVERIFY2(logged(QStringLiteral("topology reply 1 of 4 node %1").arg(macOf(m_r)), from), qPrintable(log().mid(from)));

    QList<PlacedNode> tree;
    WAIT_COMPARE((tree = lastTree(from)).size(), 8, 10000);
    const PlacedNode r = placed(tree, macOf(m_r));
    const PlacedNode a = placed(tree, macOf(m_a));
    const PlacedNode b = placed(tree, macOf(m_b));
    const PlacedNode c = placed(tree, macOf(m_c));
    const PlacedNode nvr = placed(tree, macOf(m_nvr));
    const QString unknownMac = QStringLiteral("%1_3_UNKNOWN").arg(macOf(m_a));
    const PlacedNode unknown = placed(tree, unknownMac);
    const struct
    {
        PlacedNode node;
        int level;
        int kind;
        QString parent;
    } expected[] = {
        {r, 1, 1, QStringLiteral("-")},
        {a, 2, 1, macOf(m_r)},
        {b, 2, 1, macOf(m_r)},
        {c, 3, 1, macOf(m_b)},
        {nvr, 3, 2, macOf(m_b)},
        {unknown, 3, 6, macOf(m_a)},
        {placed(tree, macOf(m_cam1)), 4, 4, unknownMac},
        {placed(tree, macOf(m_cam2)), 4, 4, unknownMac},
    };
    for (const auto &row : expected) {
        QVERIFY2(!row.node.mac.isEmpty(), qPrintable(row.parent));
        QCOMPARE(row.node.level, row.level);
        QCOMPARE(row.node.kind, row.kind);
        QCOMPARE(row.node.parent, row.parent);
        QVERIFY(row.node.shown);
    }
    QCOMPARE(unknown.port, 3);
    // The highest port leftmost: B (port 2) left of A (port 1), C (port 3)
    // left of the NVR (port 1); each level below the one above.
    QVERIFY2(b.at.x() < a.at.x(), qPrintable(QStringLiteral("%1 %2").arg(b.at.x()).arg(a.at.x())));
    QVERIFY(c.at.x() < nvr.at.x());
    QVERIFY(r.at.y() < a.at.y() && a.at.y() == b.at.y() && b.at.y() < c.at.y() && c.at.y() == unknown.at.y());
    // The tree is drawn: node boxes fill the view.
    const QImage shown = screen(QStringLiteral("topology-c-tree"));
    QVERIFY(!blueBox(shown, viewArea.adjusted(100, 100, -100, -100)).isEmpty());
}

// The unknown node's menu offers its device list: both cameras.
void tst_TopologyClient::unknownNodeListsBothCameras()
{
    QVERIFY(search(QStringLiteral("Cam-1")));
    QCOMPARE(m_centred, macOf(m_cam1));
    const QList<PlacedNode> tree = lastTree();
    const PlacedNode camera = placed(tree, macOf(m_cam1));
    const PlacedNode unknown = placed(tree, QStringLiteral("%1_3_UNKNOWN").arg(macOf(m_a)));
    QVERIFY(!camera.mac.isEmpty() && !unknown.mac.isEmpty());
    const QPoint unknownOnScreen = m_centredAt + (unknown.at - camera.at) * m_scale;
    QVERIFY2(nodeOutline(screen(), unknownOnScreen, m_scale).isValid(),
             qPrintable(QStringLiteral("%1,%2").arg(unknownOnScreen.x()).arg(unknownOnScreen.y())));
    const QRect menu = contextMenuAt(unknownOnScreen);
    QVERIFY(menu.isValid());
    screen(QStringLiteral("topology-d-unknown-menu"));
    const int from = logSize();
    const QStringList before = m_driver.clientWindows();
    QVERIFY(m_screen.click(menu.center()));
    const QString dialog = waitNewWindow(before);
    QVERIFY(!dialog.isEmpty());
    WAIT_VERIFY(logged(QStringLiteral("topology device list of"), from), 10000);
    const QString marker = QStringLiteral("topology device list of ");
    const QString line = log().mid(log().indexOf(marker, from) + marker.size()).section(QLatin1Char('\n'), 0, 0);
    QStringList listed = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(listed.takeFirst(), unknown.mac);
    listed.sort();
    QCOMPARE(listed, (QStringList{macOf(m_cam1), macOf(m_cam2)}));
    QVERIFY(m_screen.moveTo(QPoint(960, 1060)));
    // Its table shows the two rows.
    const QRect frame = m_screen.windowRect(dialog);
    const QRect indexColumn(frame.left() + 12, frame.top() + 70, 47, frame.height() - 80);
    WAIT_COMPARE(textBands(screen(), indexColumn).size(), 2, 10000);
    screen(QStringLiteral("topology-e-device-list"));
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    QVERIFY(m_driver.waitGone(dialog));
}

// "Modify Name" on B: the node shows the new name at once, and a search by
// it finds B.
void tst_TopologyClient::renameShowsAtOnce()
{
    QVERIFY(search(m_bName));
    QCOMPARE(m_centred, macOf(m_b));
    const QPoint node = m_centredAt;
    QVERIFY(nodeOutline(screen(), node, m_scale).isValid());
    // The name's line, right of the picture.
    const QRect nameArea(node.x(), node.y() - 12, 118, 24);
    const QRect before = blueBox(screen(), nameArea);
    const QRect menu = contextMenuAt(node);
    QVERIFY(menu.isValid());
    screen(QStringLiteral("topology-f-switch-menu"));
    const QStringList windows = m_driver.clientWindows();
    // The fourth of five entries.
    QVERIFY(m_screen.click(QPoint(menu.center().x(), menu.top() + menu.height() * 7 / 10)));
    const QString dialog = waitNewWindow(windows);
    QVERIFY(!dialog.isEmpty());
    QVERIFY(!m_driver.waitForFocus(QByteArray()).isEmpty());
    const QString renamed = QStringLiteral("Gate switch B2");
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(renamed));
    QVERIFY(m_driver.key(QStringLiteral("Tab")));
    QVERIFY(m_driver.key(QStringLiteral("space")));
    QVERIFY(m_driver.waitGone(dialog));
    QVERIFY(m_screen.moveTo(QPoint(960, 1060)));
    QRect after;
    WAIT_VERIFY((after = blueBox(screen(), nameArea)).width() > before.width() + 20, 10000);
    screen(QStringLiteral("topology-g-renamed"));
    m_bName = renamed;
    QVERIFY(search(renamed));
    QCOMPARE(m_centred, macOf(m_b));
}

// The path from the first camera to R: the column camera, unknown node, A,
// R; the close button brings the graph back with its tools.
void tst_TopologyClient::pathFromACameraToTheRoot()
{
    const QStringList before = m_driver.clientWindows();
    QVERIFY(m_screen.click(pathButton));
    const QString dialog = waitNewWindow(before);
    QVERIFY(!dialog.isEmpty());
    QVERIFY(!m_driver.waitForFocus(QByteArray()).isEmpty());
    screen(QStringLiteral("topology-h-path-chooser"));
    const int from = logSize();
    // The camera list's first entry (Cam-1), the switch list's first (R), Ok.
    for (const char *key : {"Down", "Tab", "Down", "Tab", "space"})
        QVERIFY(m_driver.key(QLatin1String(key)));
    QVERIFY(m_driver.waitGone(dialog));
    WAIT_VERIFY(logged(QStringLiteral("topology path"), from), 10000);
    QVERIFY2(logged(QStringLiteral("topology path %1 %2_3_UNKNOWN %3 %4")
                        .arg(macOf(m_cam1), macOf(m_a), macOf(m_a), macOf(m_r)),
                    from),
             qPrintable(log().mid(from)));
    QVERIFY(m_screen.moveTo(QPoint(960, 1060)));
    // The tools give way to the path's header; the column stands in the view.
    WAIT_VERIFY(!toolShown(screen(), refreshButton), 10000);
    const QImage path = screen(QStringLiteral("topology-i-path"));
    const QRect column = blueBox(path, viewArea.adjusted(0, 80, -200, 0));
    QVERIFY2(column.height() > 3 * column.width(), qPrintable(QStringLiteral("%1x%2").arg(column.width()).arg(column.height())));
    // The close button: the grey cross right of the header.
    const QRect header(viewArea.center().x() - 200, viewArea.top(), 400, 40);
    QPoint cross(-1, -1);
    for (int x = header.right(); x >= header.left() && cross.x() < 0; --x) {
        for (int y = header.top(); y <= header.bottom(); ++y) {
            const QColor colour = path.pixelColor(x, y);
            if (qAbs(colour.red() - 0xae) < 24 && qAbs(colour.blue() - 0xba) < 24 && colour.red() < 200) {
                cross = QPoint(x - 4, y + 3);
                break;
            }
        }
    }
    QVERIFY(cross.x() > 0);
    const int closeFrom = logSize();
    QVERIFY(m_screen.click(cross));
    WAIT_VERIFY(logged(QStringLiteral("topology graph shown again"), closeFrom), 10000);
    QVERIFY(m_screen.moveTo(QPoint(960, 1060)));
    WAIT_VERIFY(toolShown(screen(), refreshButton), 10000);
    screen(QStringLiteral("topology-j-graph-again"));
}

// 25 steps in are taken; the 26th shows "Maximum reached" and changes
// nothing. Back out by 11 steps for the searches.
void tst_TopologyClient::zoomStopsAtTheMaximum()
{
    QVERIFY(m_driver.findWindow(notice).isEmpty());
    for (int i = 0; i < 25; ++i)
        QVERIFY(m_screen.click(zoomInButton));
    // A search reports the scale once every click has been handled.
    QVERIFY(search(QStringLiteral("127.0.0.1")));
    QVERIFY2(qAbs(m_scale - std::pow(1.1, 25)) < 0.01, qPrintable(QString::number(m_scale)));
    QVERIFY(m_driver.findWindow(notice).isEmpty());
    QVERIFY(m_screen.click(zoomInButton));
    QString shown;
    WAIT_VERIFY(!(shown = m_driver.findWindow(notice)).isEmpty(), 10000);
    screen(QStringLiteral("topology-k-maximum"));
    QVERIFY(search(QStringLiteral("127.0.0.1")));
    QVERIFY(qAbs(m_scale - std::pow(1.1, 25)) < 0.01);
    // The notice lies over the zoom buttons until it goes.
    QVERIFY(m_driver.waitGone(shown, TestTimeScale::ms(20000)));
    const QPoint zoomOutButton = zoomInButton + QPoint(0, 42);
    for (int i = 0; i < 11; ++i)
        QVERIFY(m_screen.click(zoomOutButton));
}

void tst_TopologyClient::searchCentresTheNode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("node");
    // Switch nodes show their session's address: R is the first switch.
    QTest::newRow("switch by address") << QStringLiteral("127.0.0.1") << 0;
    QTest::newRow("switch by name") << QStringLiteral("sw-a") << 1;
    QTest::newRow("renamed switch by name") << QStringLiteral("Gate switch B2") << 2;
    QTest::newRow("recorder by address") << QStringLiteral("192.168.0.3") << 6;
    QTest::newRow("recorder by name") << QStringLiteral("NVR-1") << 6;
}

// At 14 steps in the scene is wider and higher than the view: a search by
// address or name brings the node's box to the middle of the view.
void tst_TopologyClient::searchCentresTheNode()
{
    QFETCH(QString, text);
    QFETCH(int, node);
    QVERIFY(search(text));
    QCOMPARE(m_centred, macOf(node));
    QVERIFY2(qAbs(m_scale - std::pow(1.1, 14)) < 0.01, qPrintable(QString::number(m_scale)));
    QVERIFY2((m_centredAt - viewCentre).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(m_centredAt.x()).arg(m_centredAt.y())));
    QRect box;
    WAIT_VERIFY((box = nodeOutline(screen(), viewCentre, m_scale)).isValid()
                    && (box.center() - viewCentre).manhattanLength() <= 8,
                10000);
    QVERIFY2(qAbs(box.width() - 240 * m_scale) < 12, qPrintable(QString::number(box.width())));
    screen(QStringLiteral("topology-l-search-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
}

// The export writes one A4 landscape page whose picture is not blank.
void tst_TopologyClient::pdfExportIsOneLandscapeA4Page()
{
    const QString file = m_dir.filePath(QStringLiteral("topology.pdf"));
    const QStringList before = m_driver.clientWindows();
    QVERIFY(m_screen.click(exportButton));
    const QString dialog = waitNewWindow(before);
    QVERIFY(!dialog.isEmpty());
    QVERIFY(!m_driver.waitForFocus(QByteArray()).isEmpty());
    QVERIFY(m_driver.type(file));
    screen(QStringLiteral("topology-m-export"));
    // Past the file chooser's button to Save.
    for (const char *key : {"Tab", "Tab", "space"})
        QVERIFY(m_driver.key(QLatin1String(key)));
    QVERIFY(m_driver.waitGone(dialog));
    WAIT_VERIFY(QFileInfo(file).size() > 0, 20000);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    QVERIFY(info.waitForFinished(TestTimeScale::ms(30000)));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(text));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(text);
    QVERIFY2(size.hasMatch(), qPrintable(text));
    QCOMPARE(qRound(size.captured(1).toDouble()), 842);
    QCOMPARE(qRound(size.captured(2).toDouble()), 595);

    const QString picture = m_dir.filePath(QStringLiteral("page"));
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), file, picture}),
             0);
    const QImage page(picture + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    QVERIFY(page.width() > page.height());
    int drawn = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            drawn += isNodeBlue(page.pixel(x, y)) ? 1 : 0;
    }
    QVERIFY2(drawn > 100, qPrintable(QString::number(drawn)));
}

// "Set as root node" on B rebuilds the tree from the same reports with B
// at level 1 and R below it.
void tst_TopologyClient::setAsRootRebuildsUnderTheNode()
{
    QVERIFY(search(m_bName));
    QCOMPARE(m_centred, macOf(m_b));
    const QRect menu = contextMenuAt(m_centredAt);
    QVERIFY(menu.isValid());
    const int from = logSize();
    // The last of five entries.
    QVERIFY(m_screen.click(QPoint(menu.center().x(), menu.top() + menu.height() * 9 / 10)));
    QList<PlacedNode> tree;
    WAIT_COMPARE((tree = lastTree(from)).size(), 8, 10000);
    const struct
    {
        int node;
        int level;
        int parent;
    } expected[] = {{m_b, 1, -1}, {m_r, 2, m_b}, {m_c, 2, m_b}, {m_nvr, 2, m_b}, {m_a, 3, m_r}};
    for (const auto &row : expected) {
        const PlacedNode node = placed(tree, macOf(row.node));
        QCOMPARE(node.level, row.level);
        QCOMPARE(node.parent, row.parent < 0 ? QStringLiteral("-") : macOf(row.parent));
    }
    QVERIFY(m_screen.moveTo(QPoint(960, 1060)));
    screen(QStringLiteral("topology-n-root-b"));
}

// Display level 3 set in the popup is stored in "switch/level"; the page
// opened again refreshes half a second after it opens, reads the level and
// shows the top node and two levels of switches, the rest folded.
void tst_TopologyClient::displayLevelIsKeptAcrossAReopen()
{
    const QStringList before = m_driver.clientWindows();
    QVERIFY(m_screen.click(levelButton));
    const QString popup = waitNewWindow(before);
    QVERIFY(!popup.isEmpty());
    // A click on the slider's groove gives it the keys: to its start, two
    // steps up, then OK.
    const QRect frame = m_screen.windowRect(popup);
    QVERIFY(m_screen.click(frame.topLeft() + QPoint(160, 40)));
    for (const char *key : {"Home", "Right", "Right"})
        QVERIFY(m_driver.key(QLatin1String(key)));
    screen(QStringLiteral("topology-o-level-3"));
    QVERIFY(m_screen.click(frame.topLeft() + QPoint(447, 90)));
    QVERIFY(m_driver.waitGone(popup));
    const auto storedLevel = [] {
        return QSettings(ClientDriver::settingsFolder() + QStringLiteral("/zelvo pro.ini"), QSettings::IniFormat)
            .value(QStringLiteral("switch/level"))
            .toInt();
    };
    WAIT_COMPARE(storedLevel(), 3, 10000);

    QVERIFY(closePage());
    const int from = logSize();
    QElapsedTimer opened;
    QVERIFY(openPage(&opened) > 0);
    QCOMPARE(requestsSince(from), 4);
    // Not before the half second (less the 5 % a coarse timer may fire early).
    QVERIFY2(opened.elapsed() >= 475, qPrintable(QString::number(opened.elapsed())));
    WAIT_VERIFY(logged(QStringLiteral("topology wait closed, replies 4 of 4"), from), 20000);
    QList<PlacedNode> tree;
    WAIT_COMPARE((tree = lastTree(from)).size(), 8, 10000);
    QCOMPARE(placed(tree, macOf(m_r)).level, 1);
    for (const PlacedNode &node : qAsConst(tree))
        QVERIFY2(node.shown == (node.level <= 2), qPrintable(node.mac));
    QVERIFY(m_screen.moveTo(QPoint(960, 1060)));
    screen(QStringLiteral("topology-p-level-3"));
}

// An HTTPS recorder answers 404 and a switch that never answers counts
// after its time-out: both count toward the end of the wait, neither makes
// a node.
void tst_TopologyClient::repliesThatMakeNoNode()
{
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", httpsRecorder}, {"on", false}}).value("ok").toBool());
    WAIT_VERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", httpsRecorder}}).value("logins").toInt() >= 1, 60000);
    // Refresh until the client has the recorder's session online too.
    int requests = 0;
    int from = -1;
    WAIT_VERIFY((from = refreshed(&requests)) >= 0 && requests == 5, 60000);
    WAIT_VERIFY(logged(QStringLiteral("topology wait closed, replies 5 of 5"), from), 20000);
    QCOMPARE(countIn(QStringLiteral(" no node "), from), 1);
    QCOMPARE(countIn(QStringLiteral(" node 02-5A-53-"), from), 4);
    bool asked = false;
    for (const QJsonValue &request : m_devsim.httpRequests(httpsRecorder))
        asked = asked || request.toObject().value(QLatin1String("path")).toString() == broadcastPath;
    QVERIFY(asked);
    QList<PlacedNode> tree;
    WAIT_COMPARE((tree = lastTree(from)).size(), 8, 10000);

    // C falls silent.
    QVERIFY(m_devsim.control({{"cmd", "switch_fault"}, {"device", m_net.id(m_c)}, {"silent", true}}).value("ok").toBool());
    QElapsedTimer waited;
    waited.start();
    QVERIFY((from = refreshed(&requests)) >= 0);
    QCOMPARE(requests, 5);
    QVERIFY(logged(QStringLiteral("topology wait closed, replies 5 of 5"), from));
    QVERIFY2(waited.elapsed() >= 2000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(logged(QStringLiteral("no node %1").arg(macOf(m_c)), from));
    WAIT_COMPARE((tree = lastTree(from)).size(), 7, 10000);
    QVERIFY(placed(tree, macOf(m_c)).mac.isEmpty());
    QVERIFY(!placed(tree, macOf(m_nvr)).mac.isEmpty());
    QVERIFY(m_devsim.control({{"cmd", "switch_fault"}, {"device", m_net.id(m_c)}, {"none", true}}).value("ok").toBool());
    screen(QStringLiteral("topology-q-without-c"));
}

// An account without the topology right: its home page offers one tile
// fewer than the administrator's, the topology tile.
void tst_TopologyClient::accountWithoutTheRightIsNotOfferedThePage()
{
    // The main window takes the keys again (the waiting dialogs took them).
    QVERIFY(m_screen.click(QPoint(1000, 20)));
    QVERIFY(!m_driver.waitForFocus("1920x10").isEmpty());
    const QStringList before = m_driver.clientWindows();
    QVERIFY(m_driver.key(QStringLiteral("F10")));
    const QString dialog = waitNewWindow(before);
    QVERIFY(!dialog.isEmpty());
    QVERIFY(!m_driver.waitForFocus(QByteArray()).isEmpty());
    QVERIFY(m_driver.typeAccount(clerkName, clerkPassword));
    QVERIFY(m_driver.waitGone(dialog));
    QVERIFY(m_screen.click(homeTab));
    QVERIFY(m_screen.moveTo(QPoint(960, 1060)));
    WAIT_COMPARE(greenRuns(screen(), operationIconsY), m_adminTiles - 1, 30000);
    screen(QStringLiteral("topology-r-watcher-home"));
}

QTEST_GUILESS_MAIN(tst_TopologyClient)
#include "tst_topologyclient.moc"
