// The real client's repeat-visitor page (page 17) on devsim: recorder "A"
// answers over its HTTP side, recorder "B" over the SDK's face parameter
// channels. Both hold the enrolled faces P1, P2 and P3; devsim's scripted
// visits give today's snapshots on A's first channel: P1 five times (two
// within the minimum interval), P2 three times, P3 once, the strangers S1
// six times and S2 twice. The operator drives the page with the real
// pointer: a person-mode search with minimum 2 shows S1, P1, P2 and S2 in
// that order, a click on each fills the sightings table with its visits in
// time order on the channel's name, a row's play button plays the channel
// (read back from the pictures' block strip), a double click opens the sighting grid
// and its back button leaves it, S1 is enrolled into group 2, P1's phone
// and head picture (one of P1's snapshots, picked in the snapped-face
// picker) are changed, a failed filter request brings the controls back
// with the device's notice, and a group search runs on both routes. On B,
// whose answers devsim holds until released, a person search shows its
// progress moving step by step, and Stop ends it: nothing more is asked of
// the recorder, the controls come back with the information notice, and the
// visitors found so far can be clicked. What the recorders received is read from devsim's control port.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString clientPassword = QStringLiteral("Visits#2026");
const QString devicePassword = QStringLiteral("Admin#2061");
const QString page = QStringLiteral("Repeat_Visitors");
const QString tree = QStringLiteral("Repeat_Visitors/m_pDeviceTree");

QJsonObject faceStore()
{
    const QJsonArray groups{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                            QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}}};
    const QJsonArray faces{QJsonObject{{"Id", 1}, {"GrpId", 1}, {"Name", "P1"}, {"Phone", "555-0101"}},
                           QJsonObject{{"Id", 2}, {"GrpId", 1}, {"Name", "P2"}},
                           QJsonObject{{"Id", 3}, {"GrpId", 2}, {"Name", "P3"}}};
    return QJsonObject{{"groups", groups}, {"faces", faces}};
}

QJsonObject recorder(const QString &id, const QString &name, bool http)
{
    QJsonObject device{{"id", id},
                       {"name", name},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"ai", faceStore()},
                       // The morning of the visits is recorded on the first channel.
                       {"recordings", QJsonArray{QJsonObject{
                                          {"days", QJsonArray{0}},
                                          {"channels", QJsonArray{1}},
                                          {"spans", QJsonArray{QJsonObject{{"begin", "07:50:00"}, {"end", "12:40:00"},
                                                                           {"type", 1}}}}}}},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), devicePassword)}}};
    // Without a web side the recorder announces its face functions in bits 6
    // and 7 of its first capability word.
    if (!http) {
        device.insert("http_port", -1);
        device.insert("capabilities", QJsonObject{{"ControlBitArray", QJsonArray{0xC0, 0x01, 0, 0, 0, 0, 0, 0}}});
    }
    return device;
}

QString compact(const QJsonValue &value)
{
    return QString::fromUtf8(value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

} // namespace

class tst_RepeatVisitorsClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void personModeShowsVisitorsByVisits();
    void clickFillsTheSightingsInTimeOrder();
    void doubleClickOpensTheSightingGrid();
    void strangerEnrolledIntoGroupTwo();
    void personEditedWithSnappedHeadPicture();
    void failedFilterGivesTheControlsBack();
    void groupModeOnBothRoutes();
    void progressMovesAndStopEndsTheSearch();

private:
    bool startClient();
    bool visit(const QString &device, const QJsonValue &person, const QStringList &times);
    QJsonObject treeRow(const QString &text);
    QList<QJsonObject> channelRows(const QString &device);
    bool tickFirstChannelOf(const QString &device);
    bool typeInto(const QString &path, const QString &text);
    bool click(const QString &path)
    {
        const QJsonObject w = m_probe.widget(path);
        return w.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(w).center());
    }
    // The visitor tiles (or sighting tiles) on show, in the grid's order.
    QList<QRect> tiles(const QString &grid);
    bool searchDone() { return m_probe.enabled(page + QStringLiteral("/m_pBtnSearch")); }
    // Runs a search and waits for its end; false when it does not end.
    bool search();
    int tableRows() { return m_probe.cells(page + QStringLiteral("/m_pSnapInfoTable")).size(); }
    QList<QJsonObject> received(const QString &device, const QString &msgType, bool clear = false);
    // Opens the details of the visitor tile: its title bar's info button,
    // left of the check box.
    bool openDetails(const QRect &tile)
    {
        return m_screen.click(QPoint(tile.right() - 3 - 16 - 12 - 10, tile.top() + 14))
            && QTest::qWaitFor([&] { return m_probe.visible(details); }, TestTimeScale::ms(15000));
    }
    // Ticks or unticks a group in the group pop-up and closes it.
    bool toggleGroup(const QString &name);
    // B's face answers: held until released, or answered at once.
    bool holdAnswers(bool hold, bool release);
    bool chooseSecondItem(const QString &combo)
    {
        if (!click(combo))
            return false;
        m_driver.key(QStringLiteral("Down"));
        m_driver.key(QStringLiteral("Return"));
        return QTest::qWaitFor([&] { return m_probe.widget(combo).value("currentIndex").toInt() == 1; },
                               TestTimeScale::ms(10000));
    }
    const QString details = QStringLiteral("KTRepeatVisitorsDetailInfomation");

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QString m_ticked;
};

void tst_RepeatVisitorsClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config{{"devices", QJsonArray{recorder(QStringLiteral("nvra"), QStringLiteral("A"), true),
                                                   recorder(QStringLiteral("nvrb"), QStringLiteral("B"), false)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("visits.json")), &error),
             qPrintable(error));
    // Today's visits on the first channel, in the device's clock.
    const QString day = QDate::currentDate().toString(Qt::ISODate) + QLatin1Char(' ');
    auto at = [&day](const QStringList &times) {
        QStringList out;
        for (const QString &t : times)
            out << day + t;
        return out;
    };
    for (const QString &device : {QStringLiteral("nvra"), QStringLiteral("nvrb")}) {
        QVERIFY(visit(device, 1, at({"08:00:00", "08:00:30", "08:10:00", "08:20:00", "08:30:00"})));
        QVERIFY(visit(device, 2, at({"09:00:00", "09:10:00", "09:20:00"})));
        QVERIFY(visit(device, 3, at({"10:00:00"})));
        QVERIFY(visit(device, "S1", at({"11:00:00", "11:05:00", "11:10:00", "11:15:00", "11:20:00", "11:25:00"})));
        QVERIFY(visit(device, "S2", at({"12:00:00", "12:30:00"})));
    }
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 17),
                30000);
    WAIT_VERIFY(m_probe.visible(tree), 30000);
    WAIT_VERIFY(!treeRow(QStringLiteral("Devices")).isEmpty(), 30000);
    if (treeRow(QStringLiteral("A")).isEmpty())
        QVERIFY(m_screen.doubleClick(WidgetProbeClient::rectOf(treeRow(QStringLiteral("Devices"))).center()));
    if (!QTest::qWaitFor([&] { return !treeRow(QStringLiteral("A")).isEmpty() && !treeRow(QStringLiteral("B")).isEmpty(); },
                         TestTimeScale::ms(30000))) {
        m_screen.grab(QStringLiteral("repeatvisitors-tree"));
        QFAIL(qPrintable(compact(m_probe.treeCells(tree)).left(3000)));
    }
    QVERIFY(tickFirstChannelOf(QStringLiteral("A")));
    // Minimum interval 60 s and at least two visits.
    QVERIFY(typeInto(page + QStringLiteral("/m_pLineInterval"), QStringLiteral("60")));
    QVERIFY(typeInto(page + QStringLiteral("/m_pLineOccurrences"), QStringLiteral("2")));
}

bool tst_RepeatVisitorsClient::startClient()
{
    QProcessEnvironment env = m_probe.probeEnvironment();
    env.insert(QStringLiteral("ZELVO_KTNET_RETRY_MAX_MS"), QStringLiteral("300"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, env))
        return false;
    if (!m_driver.typeRegistration(clientPassword) || !m_driver.typeLogin(clientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_RepeatVisitorsClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_RepeatVisitorsClient::cleanup()
{
    m_screen.grabOnFailure();
    for (const QString &device : {QStringLiteral("nvra"), QStringLiteral("nvrb")})
        m_devsim.control({{"cmd", "ai_fail"}, {"device", device}, {"clear", true}});
}

bool tst_RepeatVisitorsClient::visit(const QString &device, const QJsonValue &person, const QStringList &times)
{
    const QJsonObject answer = m_devsim.control({{"cmd", "ai_visits"}, {"device", device}, {"person", person},
                                                 {"chn", 1}, {"times", QJsonArray::fromStringList(times)}});
    if (answer.value("uuids").toArray().size() != times.size()) {
        qWarning("ai_visits: %s", qPrintable(compact(answer)));
        return false;
    }
    return true;
}

QJsonObject tst_RepeatVisitorsClient::treeRow(const QString &text)
{
    for (const QJsonValue &row : m_probe.treeCells(tree)) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == text)
            return cell;
    }
    return QJsonObject();
}

QList<QJsonObject> tst_RepeatVisitorsClient::channelRows(const QString &device)
{
    QList<QJsonObject> rows;
    bool under = false;
    for (const QJsonValue &row : m_probe.treeCells(tree)) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == device)
            under = true;
        else if (under && cell.value("depth").toInt() >= 2)
            rows << cell;
        else
            under = false;
    }
    return rows;
}

bool tst_RepeatVisitorsClient::tickFirstChannelOf(const QString &device)
{
    if (channelRows(device).isEmpty()
        && !m_screen.doubleClick(WidgetProbeClient::rectOf(treeRow(device)).center()))
        return false;
    QList<QJsonObject> rows;
    if (!QTest::qWaitFor([&] { return !(rows = channelRows(device)).isEmpty(); }, TestTimeScale::ms(20000))) {
        qWarning("%s", qPrintable(compact(m_probe.treeCells(tree)).left(3000)));
        return false;
    }
    const QRect rect = WidgetProbeClient::rectOf(rows.first());
    if (!m_screen.click(QPoint(rect.left() + 10, rect.center().y())))
        return false;
    m_ticked = rows.first().value("text").toString();
    return true;
}

bool tst_RepeatVisitorsClient::typeInto(const QString &path, const QString &text)
{
    if (!click(path))
        return false;
    m_driver.key(QStringLiteral("ctrl+a"));
    m_driver.type(text);
    return QTest::qWaitFor([&] { return m_probe.text(path) == text; }, TestTimeScale::ms(10000));
}

QList<QRect> tst_RepeatVisitorsClient::tiles(const QString &grid)
{
    QList<QRect> rects;
    for (const QJsonValue &w : m_probe.widgets(page + QLatin1Char('/') + grid + QStringLiteral("/KTFaceImageWidget"))) {
        if (w.toObject().value("visible").toBool())
            rects << WidgetProbeClient::rectOf(w.toObject());
    }
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.top() < b.top() - 5 || (qAbs(a.top() - b.top()) <= 5 && a.left() < b.left());
    });
    return rects;
}

bool tst_RepeatVisitorsClient::search()
{
    m_probe.clearNotices();
    if (!click(page + QStringLiteral("/m_pBtnSearch")))
        return false;
    // The controls go while the chain runs (a short chain may end before
    // that is seen) and come back at its end.
    (void)QTest::qWaitFor([&] { return !searchDone(); }, TestTimeScale::ms(2000));
    return QTest::qWaitFor([&] { return searchDone(); }, TestTimeScale::ms(30000));
}

QList<QJsonObject> tst_RepeatVisitorsClient::received(const QString &device, const QString &msgType, bool clear)
{
    QList<QJsonObject> sent;
    const QJsonObject answer = m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", clear}});
    for (const QJsonValue &r : answer.value("requests").toArray()) {
        if (r.toObject().value("msgType").toString() == msgType)
            sent << r.toObject().value("data").toObject();
    }
    return sent;
}

void tst_RepeatVisitorsClient::personModeShowsVisitorsByVisits()
{
    received(QStringLiteral("nvra"), QString(), true);
    QVERIFY(search());
    WAIT_COMPARE(tiles(QStringLiteral("m_pWidPic")).size(), 4, 20000);
    QCOMPARE(m_probe.text(page + QStringLiteral("/m_pLabPage")), QStringLiteral("/1"));
    // One filter request per person, the Filter face leaving each time, then
    // one match of the five visitors with the enrolled faces.
    QCOMPARE(received(QStringLiteral("nvra"), QStringLiteral("AI_filterSnapedFaces")).size(), 5);
    const QList<QJsonObject> match = received(QStringLiteral("nvra"), QStringLiteral("AI_matchAddedFaces"));
    QCOMPARE(match.size(), 1);
    QCOMPARE(match.first().value("UUIds").toArray().size(), 5);
    const QList<QJsonObject> names = received(QStringLiteral("nvra"), QStringLiteral("AI_getAddedFacesById"));
    QCOMPARE(names.size(), 1);
    QCOMPARE(names.first().value("FacesId").toArray(), (QJsonArray{1, 2, 3}));
}

void tst_RepeatVisitorsClient::clickFillsTheSightingsInTimeOrder()
{
    const QList<QRect> shown = tiles(QStringLiteral("m_pWidPic"));
    QCOMPARE(shown.size(), 4);
    // S1, P1, P2, S2: most visits first.
    const QList<int> visits{6, 4, 3, 2};
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY(m_screen.click(shown.at(i).center()));
        WAIT_COMPARE(tableRows(), visits.at(i), 15000);
        const QJsonArray rows = m_probe.cells(page + QStringLiteral("/m_pSnapInfoTable"));
        QStringList starts;
        for (const QJsonValue &row : rows) {
            // The channel's own name; the tree adds its recorder's.
            QCOMPARE(row.toArray().at(1).toObject().value("text").toString() + QStringLiteral("_A"), m_ticked);
            starts << row.toArray().at(2).toObject().value("text").toString();
        }
        QStringList sorted = starts;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(starts, sorted);
        QCOMPARE(rows.at(0).toArray().at(0).toObject().value("text").toString(), QStringLiteral("1"));
    }
    // P1's counted visits: 08:00:30 came within the minimum interval.
    QVERIFY(m_screen.click(shown.at(1).center()));
    WAIT_COMPARE(tableRows(), 4, 15000);
    QVERIFY(m_probe.cellText(page + QStringLiteral("/m_pSnapInfoTable"), 0, 2).endsWith(QStringLiteral("08:00:00")));
    QVERIFY(m_probe.cellText(page + QStringLiteral("/m_pSnapInfoTable"), 1, 2).endsWith(QStringLiteral("08:10:00")));

    // Play on the second row: the recorder is asked for its first channel,
    // and the pane shows that channel's pictures.
    m_devsim.recordRequests(QStringLiteral("nvra"), true);
    const QJsonObject play = m_probe.cells(page + QStringLiteral("/m_pSnapInfoTable")).at(1).toArray().at(4).toObject();
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(play).center()));
    const auto askedToPlay = [&] {
        for (const QJsonValue &request : m_devsim.recordRequests(QStringLiteral("nvra"))) {
            const QJsonObject r = request.toObject();
            if (r.value("message").toString() == QLatin1String("play") && r.value("channel").toInt() == 1)
                return true;
        }
        return false;
    };
    WAIT_VERIFY(askedToPlay(), 30000);
    BlockStripCode code;
    QSet<int> seconds;
    const bool plays = QTest::qWaitFor(
        [&] {
            const QJsonObject pane = m_probe.widget(page + QStringLiteral("/m_pVideo/m_pWidgetVideo"));
            if (pane.value("visible").toBool()
                && BlockStripReader::read(m_screen.grab().copy(WidgetProbeClient::rectOf(pane)), &code)
                && code.device == 0 && code.channel == 1)
                seconds << code.second;
            return seconds.size() >= 2;
        },
        TestTimeScale::ms(30000));
    QVERIFY2(plays, qPrintable(QStringLiteral("the pane showed device %1 channel %2").arg(code.device).arg(code.channel)));
    // Stopped again: visitor clicks and searches are refused while it plays.
    QVERIFY(click(page + QStringLiteral("/m_pVideo/m_pBtnStop")));
}

void tst_RepeatVisitorsClient::doubleClickOpensTheSightingGrid()
{
    const QList<QRect> shown = tiles(QStringLiteral("m_pWidPic"));
    QVERIFY(shown.size() == 4);
    QVERIFY(m_screen.doubleClick(shown.first().center()));
    WAIT_COMPARE(m_probe.widget(page + QStringLiteral("/m_PicWidget")).value("currentIndex").toInt(), 1, 15000);
    WAIT_COMPARE(tiles(QStringLiteral("m_pDetail")).size(), 6, 15000);
    QVERIFY(m_probe.visible(page + QStringLiteral("/m_pBtnExit")));
    QVERIFY(!m_probe.enabled(page + QStringLiteral("/m_pComboBox")));
    QVERIFY(click(page + QStringLiteral("/m_pBtnExit")));
    WAIT_COMPARE(m_probe.widget(page + QStringLiteral("/m_PicWidget")).value("currentIndex").toInt(), 0, 10000);
    QVERIFY(m_probe.enabled(page + QStringLiteral("/m_pComboBox")));
    QCOMPARE(tiles(QStringLiteral("m_pWidPic")).size(), 4);
}

void tst_RepeatVisitorsClient::strangerEnrolledIntoGroupTwo()
{
    // S1 leads with six visits; a stranger's details offer the enrolment.
    const QList<QRect> shown = tiles(QStringLiteral("m_pWidPic"));
    QCOMPARE(shown.size(), 4);
    QVERIFY(openDetails(shown.first()));
    WAIT_VERIFY(m_probe.visible(details + QStringLiteral("/m_pBtnModifyStrangerPage")), 10000);
    QVERIFY(!m_probe.visible(details + QStringLiteral("/EditPage")));
    QVERIFY(click(details + QStringLiteral("/m_pBtnModifyStrangerPage")));
    const QString chooser = QStringLiteral("KTRepeatVisitorsAddGroupDialog");
    WAIT_VERIFY(m_probe.visible(chooser + QStringLiteral("/m_pComboGroup")), 10000);
    QCOMPARE(m_probe.widget(chooser + QStringLiteral("/m_pComboGroup")).value("items").toArray(),
             (QJsonArray{"[G1]Staff", "[G2]Guests"}));
    QVERIFY(chooseSecondItem(chooser + QStringLiteral("/m_pComboGroup")));
    QVERIFY(click(chooser + QStringLiteral("/m_pBtnOk")));
    WAIT_VERIFY(m_probe.visible(details + QStringLiteral("/m_pLineNameEditPage")), 10000);
    QVERIFY(typeInto(details + QStringLiteral("/m_pLineNameEditPage"), QStringLiteral("S1")));
    received(QStringLiteral("nvra"), QString(), true);
    m_probe.clearNotices();
    QVERIFY(click(details + QStringLiteral("/m_pBtnSaveEditPage")));
    // Saved: the page takes the visitor back and closes the details.
    WAIT_VERIFY(!m_probe.visible(details), 15000);
    QVERIFY(m_probe.notices().contains(LanguageTable::text(1282)));
    const QList<QJsonObject> added = received(QStringLiteral("nvra"), QStringLiteral("AI_addFaces"));
    QCOMPARE(added.size(), 1);
    const QJsonObject face = added.first().value("FaceInfo").toArray().at(0).toObject();
    QCOMPARE(face.value("GrpId").toInt(), 2);
    QCOMPARE(face.value("Name").toString(), QStringLiteral("S1"));
    QCOMPARE(tiles(QStringLiteral("m_pWidPic")).size(), 4);
}

void tst_RepeatVisitorsClient::personEditedWithSnappedHeadPicture()
{
    const QList<QRect> shown = tiles(QStringLiteral("m_pWidPic"));
    QCOMPARE(shown.size(), 4);
    // P1 is second.
    QVERIFY(openDetails(shown.at(1)));
    WAIT_COMPARE(m_probe.text(details + QStringLiteral("/m_pLineName")), QStringLiteral("P1"), 10000);
    QVERIFY(click(details + QStringLiteral("/EditPage")));
    WAIT_VERIFY(m_probe.visible(details + QStringLiteral("/m_pLinePhoneNumEditPage")), 10000);
    QVERIFY(typeInto(details + QStringLiteral("/m_pLinePhoneNumEditPage"), QStringLiteral("555-0199")));
    // A new head picture from P1's own snapshots.
    QVERIFY(click(details + QStringLiteral("/m_pBtnChangeHead")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("AddOptionDialog/m_pBtnCaptrue")), 10000);
    QVERIFY(click(QStringLiteral("AddOptionDialog/m_pBtnCaptrue")));
    const QString picker = QStringLiteral("KTRepeatSelSnapedFacePicDialog");
    WAIT_VERIFY(m_probe.visible(picker + QStringLiteral("/m_pBtnSearch")), 10000);
    received(QStringLiteral("nvra"), QString(), true);
    QVERIFY(click(picker + QStringLiteral("/m_pBtnSearch")));
    auto pickerTiles = [&] {
        QList<QRect> rects;
        for (const QJsonValue &w : m_probe.widgets(picker + QStringLiteral("/m_pWidSelPic/KTFaceImageWidget"))) {
            if (w.toObject().value("visible").toBool())
                rects << WidgetProbeClient::rectOf(w.toObject());
        }
        return rects;
    };
    QList<QRect> found;
    WAIT_VERIFY(!(found = pickerTiles()).isEmpty(), 15000);
    // P1's five snapshots, and none of anyone else's.
    QCOMPARE(found.size(), 5);
    const QList<QJsonObject> searches = received(QStringLiteral("nvra"), QStringLiteral("AI_searchSnapedFaces"));
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches.first().value("FaceInfo").toArray().at(0).toObject().value("Id").toInt(), 1);
    QVERIFY(m_screen.click(found.first().center()));
    QVERIFY(click(picker + QStringLiteral("/m_pBtnOk")));
    WAIT_VERIFY(!m_probe.visible(picker), 10000);
    received(QStringLiteral("nvra"), QString(), true);
    m_probe.clearNotices();
    QVERIFY(click(details + QStringLiteral("/m_pBtnSaveEditPage")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1281)), 15000);
    const QList<QJsonObject> modified = received(QStringLiteral("nvra"), QStringLiteral("AI_modifyFaces"));
    QCOMPARE(modified.size(), 1);
    const QJsonObject face = modified.first().value("FaceInfo").toArray().at(0).toObject();
    QCOMPARE(face.value("Id").toInt(), 1);
    QCOMPARE(face.value("Phone").toString(), QStringLiteral("555-0199"));
    // The picture travels as its size in devsim's list: a snapshot's face, not the old head.
    QVERIFY(face.value("Image1").toString().contains(QStringLiteral("bytes")));
    m_driver.key(QStringLiteral("Escape"));
    WAIT_VERIFY(!m_probe.visible(details), 10000);
}

void tst_RepeatVisitorsClient::failedFilterGivesTheControlsBack()
{
    const QJsonObject failed = m_devsim.control({{"cmd", "ai_fail"}, {"device", "nvra"},
                                                 {"path", "/API/AI/FilterSnapedFaces/Get"}, {"Result", 1}});
    QVERIFY2(failed.value("ok").toBool(), qPrintable(compact(failed)));
    QVERIFY(search());
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1312)), 15000);
    QVERIFY(m_probe.enabled(page + QStringLiteral("/m_pWidPic")));
    // The page is alive: the next search runs through.
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "nvra"}, {"clear", true}});
    QVERIFY(search());
    WAIT_COMPARE(tiles(QStringLiteral("m_pWidPic")).size(), 4, 20000);
}

void tst_RepeatVisitorsClient::groupModeOnBothRoutes()
{
    const struct
    {
        QString device;
        QString name;
    } routes[] = {{QStringLiteral("nvra"), QStringLiteral("A")}, {QStringLiteral("nvrb"), QStringLiteral("B")}};
    for (const auto &route : routes) {
        if (route.name == QLatin1String("B")) {
            // A's channel off, B's first on.
            QList<QJsonObject> rowsA = channelRows(QStringLiteral("A"));
            QVERIFY(!rowsA.isEmpty());
            const QRect a = WidgetProbeClient::rectOf(rowsA.first());
            QVERIFY(m_screen.click(QPoint(a.left() + 10, a.center().y())));
            QVERIFY(tickFirstChannelOf(QStringLiteral("B")));
        }
        // The group pop-up: "Staff" ticked, then the pop-up closed.
        QVERIFY(toggleGroup(QStringLiteral("Staff")));
        received(route.device, QString(), true);
        QVERIFY(search());
        // P1 (five snapshots) and P2 (three); P3 is in the other group.
        WAIT_COMPARE(tiles(QStringLiteral("m_pWidPic")).size(), 2, 20000);
        const QList<QJsonObject> searches = received(route.device, QStringLiteral("AI_searchSnapedFaces"));
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches.first().contains("AlarmGroup"), route.name == QLatin1String("A"));
        QCOMPARE(searches.first().contains("FaceInfo"), route.name == QLatin1String("B"));
        QCOMPARE(received(route.device, QStringLiteral("AI_filterSnapedFaces")).size(), 0);
    }
}

bool tst_RepeatVisitorsClient::toggleGroup(const QString &name)
{
    if (!click(page + QStringLiteral("/m_pBtnGroup")))
        return false;
    QJsonObject item;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (const QJsonValue &row : m_probe.cells(QStringLiteral("AlarmAttendance/*"), QStringLiteral("QListWidget"))) {
                const QJsonObject cell = row.toArray().at(0).toObject();
                if (cell.value("text").toString() == name) {
                    item = cell;
                    return true;
                }
            }
            return false;
        },
        TestTimeScale::ms(15000));
    if (!shown)
        return false;
    const QRect box = WidgetProbeClient::rectOf(item);
    if (!m_screen.click(QPoint(box.left() + 10, box.center().y())))
        return false;
    m_driver.key(QStringLiteral("Escape"));
    return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("AlarmAttendance")); }, TestTimeScale::ms(10000));
}

bool tst_RepeatVisitorsClient::holdAnswers(bool hold, bool release)
{
    const QJsonObject answer = m_devsim.control({{"cmd", "face_param"}, {"device", "nvrb"},
                                                 {"fault", hold ? "delay" : "none"}, {"count", 0},
                                                 {"delay_ms", 600000}, {"release", release}});
    return !answer.contains("error");
}

void tst_RepeatVisitorsClient::progressMovesAndStopEndsTheSearch()
{
    // B's first channel stays ticked from the group search; without the
    // group the search is a person search.
    QVERIFY(toggleGroup(QStringLiteral("Staff")));
    const QString label = page + QStringLiteral("/m_pLabAnalysis");
    const QString bar = page + QStringLiteral("/m_pAnalysisProgress");
    const QString stop = page + QStringLiteral("/m_pBtnStopAnalysis");
    QVERIFY(!m_probe.visible(stop));
    QVERIFY(holdAnswers(true, false));
    received(QStringLiteral("nvrb"), QString(), true);
    m_probe.clearNotices();
    const auto asked = [&] { return m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvrb"}})
                                 .value("requests").toArray().size(); };
    QVERIFY(click(page + QStringLiteral("/m_pBtnSearch")));
    WAIT_COMPARE(asked(), 1, 15000);
    WAIT_COMPARE(m_probe.text(label), LanguageTable::text(2192), 10000);
    QVERIFY(m_probe.visible(bar));
    QVERIFY(m_probe.visible(stop));
    QVERIFY(!m_probe.enabled(page + QStringLiteral("/m_pBtnSearch")));

    // One answer at a time: each next request shows where the analysis is,
    // in faces of the 17 that B found.
    QStringList seen{m_probe.text(label)};
    int requests = 1;
    int lastDone = -1;
    while (requests < 12) {
        QVERIFY(holdAnswers(true, true));
        WAIT_VERIFY(asked() > requests, 15000);
        requests = asked();
        // The page shows the step before it sends its request.
        const int done = m_probe.text(bar).toInt();
        QCOMPARE(m_probe.text(label), LanguageTable::text(2193).arg(done).arg(17));
        QVERIFY(done >= lastDone);
        seen << m_probe.text(label);
        lastDone = done;
        if (done > 0 && done < 17)
            break;
    }
    QVERIFY2(lastDone > 0 && lastDone < 17, qPrintable(seen.join(QStringLiteral(" | "))));
    QVERIFY(seen.contains(LanguageTable::text(2193).arg(0).arg(17)));
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty())
        m_screen.grab().save(shots + QStringLiteral("/repeatvisitors-progress.png"));

    // Stop while the next request waits for its answer.
    const int beforeStop = asked();
    QVERIFY(click(stop));
    WAIT_VERIFY(m_probe.enabled(page + QStringLiteral("/m_pBtnSearch")), 10000);
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(2197)), 10000);
    QVERIFY(!m_probe.visible(stop));
    QVERIFY(!m_probe.visible(bar));
    QVERIFY(m_probe.enabled(page + QStringLiteral("/m_pWidPic")));
    // The held answer arrives now; a click on a visitor found so far is
    // answered after it on the same channel, so once the table fills, the
    // page has had that answer too.
    QVERIFY(holdAnswers(false, true));
    QList<QRect> shown;
    WAIT_VERIFY(!(shown = tiles(QStringLiteral("m_pWidPic"))).isEmpty(), 10000);
    QVERIFY(m_screen.click(shown.first().center()));
    WAIT_VERIFY(tableRows() >= 2, 15000);
    const QJsonArray all = m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvrb"}}).value("requests").toArray();
    QStringList after;
    for (int i = beforeStop; i < all.size(); ++i) {
        const QJsonObject r = all.at(i).toObject();
        const QString msgId = r.value("data").toObject().value("MsgId").toString();
        if (r.value("msgType").toString() == QLatin1String("AI_stopSearchSnapedFaces")
            || msgId == QLatin1String("Repeat_GetInfoByTableClick_Zelvo"))
            continue;
        after << r.value("msgType").toString() + QLatin1Char(' ') + msgId;
    }
    QVERIFY2(after.isEmpty(), qPrintable(after.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_RepeatVisitorsClient)
#include "tst_repeatvisitorsclient.moc"
