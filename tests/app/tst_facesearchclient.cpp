// The real client's face search page (page 5) on two recorders of devsim:
// recorder "A" answers over its HTTP side from a dense store of 10,000 face
// and 2,000 object snapshots of today on four channels; recorder "B" has no
// web side, so the page asks it over the SDK's face parameter channels, from
// a small store. The page is driven as an operator drives it, with the real
// pointer: a search with no channel checked is refused, two channels of A and
// one of B give two tabs whose captions carry the counts devsim found, the
// pager shows 30 tiles of devsim's first snapshots and moves through the
// pages, a scripted failure ends the wait and keeps what was shown, a face
// group's faces compared at a similarity give only results above it, and
// closing the page stops the search on each tab's device. Widgets are found
// by their object names through the widget probe; what the devices received
// and hold is read from devsim's control port; tiles are read back by the
// codes devsim draws into its pictures.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdriver.h"
#include "support/blockstripreader.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "support/probedinput.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "../devsim/httpconnection.h"
#include "../devsim/protocolclient.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString clientPassword = QStringLiteral("Faces#2026");
const QString devicePassword = QStringLiteral("Admin#2026");
const QPoint homeTab(225, 29);

QJsonObject network()
{
    const QJsonArray users{DevsimProcess::user(QStringLiteral("admin"), devicePassword)};
    // Two groups of 13 enrolled faces each; 40 % of the snapshots match one
    // of them.
    const QJsonObject dense{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}},
                                                  QJsonObject{{"Id", 2}, {"Name", "Visitors"}}}},
                            {"faces_per_group", 13},
                            {"snapshots", QJsonObject{{"channels", QJsonArray{1, 2, 3, 4}},
                                                      {"store", QJsonObject{{"faces", 10000}, {"objects", 2000}}}}}};
    const QJsonObject small{{"snapshots", QJsonObject{{"per_hour", 6}, {"objects_per_hour", 30},
                                                      {"channels", QJsonArray{1, 2}}}}};
    const QJsonArray recordings{QJsonObject{
        {"days", QJsonArray{0}}, {"channels", QJsonArray{1, 2}},
        {"spans", QJsonArray{QJsonObject{{"begin", "00:30:00"}, {"end", "02:30:00"}, {"type", 1}}}}}};
    // A announces its face functions and the human and vehicle search in
    // its HTTP side's device information; B, without one, in bits 6 and 7 of
    // the first capability word and bit 0 of the second.
    return QJsonObject{
        {"devices",
         QJsonArray{QJsonObject{{"id", "nvra"}, {"name", "A"}, {"class", "nvr"}, {"channels", 4}, {"ai", dense},
                                {"device_info", QJsonObject{{"support_face_config", true}, {"support_human_vehicle_search", true}}},
{"users", users}},
                    QJsonObject{{"id", "nvrb"}, {"name", "B"}, {"class", "nvr"}, {"channels", 4}, {"http_port", -1},
                                // B's account may play back its channels 2 to 4 only, not the
                                // first (only a recorder without a web side reports its
                                // account's rights).
                                {"capabilities", QJsonObject{{"ControlBitArray", QJsonArray{0xC0, 0x01, 0, 0, 0, 0, 0, 0}},
                                                             {"PlayBackChannel", 0xE}}},
                                {"ai", small}, {"recordings", recordings}, {"users", users}}}}};
}

} // namespace

class tst_FaceSearchClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void searchWithoutChannelsIsRefused();
    void searchShowsDevsimsCountsAndFirstPage();
    void tileClickFillsTheDetail();
    void attributesNarrowTheSearch();
    void failedSearchKeepsTheResults();
    void groupFacesCompareAtSimilarity();
    void detailPlaysTheEventAndFullScreen();
    void chosenResultsAreCompared();
    void checkedResultsExportTheirPictures();
    void playWithoutThePlaybackRightIsRefused();
    void closingThePageStopsEachTabsSearch();
    void humanVehicleSearchShowsDevsimsObjects();
    void aiSearchTabsKeepTheirPages();
    void unreadableObjectSearchRepliesKeepTheResults();
    void pictureFileJoinsTheCompareStrip();
    void recorderDroppedMidSearchEndsTheWait();

private:
    bool startClient();
    QImage shot(const QString &name) const { return m_screen.grab(QStringLiteral("facesearch-") + name); }
    bool clickWidget(const QJsonObject &widget) const
    {
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    bool click(const QString &path) { return clickWidget(m_probe.widget(path)); }
    // The tree's row showing the text; empty when none shows it.
    QJsonObject treeRow(const QString &text);
    // Clicks the check box of the tree's row with the text.
    bool checkRow(const QString &text);
    // Expands A and B in the page's tree and checks A's first two channels
    // and B's first.
    bool checkTwoOfAAndOneOfB();
    // The rows of the device's channels while it is expanded in the tree.
    QList<QJsonObject> channelRows(const QString &device);
    // Number of snapshots of the device's open face search session.
    int devsimCount(const QString &device)
    {
        const QJsonObject search = m_devsim.control({{"cmd", "ai_store"}, {"device", device}})
                                       .value("face_search")
                                       .toObject();
        return search.value("open").toBool() ? search.value("count").toInt() : -1;
    }
    // The picture codes of the tiles on show, in the grid's order.
    // The picture codes of the tiles the screen shows whole, in the grid's
    // order; tiles: how many tiles the grid holds.
    QList<FacePictureCode> tileCodes(int *tiles);
    QStringList captions();
    // The shown tiles the scroll area holds whole, in the grid's order.
    QList<QRect> wholeTiles();
    // Clicks the shown tiles one after another until the detail panel shows
    // the channel; false when none of the first count does.
    bool selectTileOfChannel(const QString &channel, int count, QRect *tile);
    // Clicks the check box in a tile's title bar.
    bool checkTile(const QRect &tile)
    {
        return m_screen.click(QPoint(tile.right() - 12, tile.top() + 15));
    }
    // Opens the context menu at the point and clicks its entry with the text.
    bool menuEntry(const QPoint &at, const QString &text);
    // The played time the full-screen player's title shows; invalid before
    // it shows one.
    QDateTime playedTime();
    // The requests of the message type A received since the last clear.
    QList<QJsonObject> sentToA(const QString &msgType)
    {
        QList<QJsonObject> sent;
        for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}}).value("requests").toArray()) {
            if (r.toObject().value("msgType").toString() == msgType)
                sent << r.toObject().value("data").toObject();
        }
        return sent;
    }
    // Waits for A's compare search session to open and the caption of A's
    // tab to show its count; the count, -1 when either does not come.
    int compareSearchShown();
    // The AI search window's page buttons, top to bottom: faces, humans and
    // vehicles, repeat visitors.
    QList<QJsonObject> aiSearchTabs();
    // The ids of the first snapshots of A's open object search, asked of
    // devsim over A's HTTP side as a client of its own.
    QList<qint64> devsimFirstObjects(int count, QString *problem);
    bool waitGone() { return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); }, TestTimeScale::ms(60000)); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    // The page the helpers look at: page 5, then the AI search window's
    // human and vehicle page.
    QString m_page = QStringLiteral("Face_ID");
    QString m_tree = QStringLiteral("Face_ID/m_pGrpTree");
    int m_countA = -1;
    int m_countB = -1;
    int m_objectsA = -1;
};

void tst_FaceSearchClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config = network();
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("faces.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    // The home page keeps page 5's tile hidden: the page is opened the way
    // the tile would open it, by the main window's slot.
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 5),
                30000);
    WAIT_VERIFY(m_probe.visible(m_tree), 30000);
    // Both recorders in the tree, logged in.
    WAIT_VERIFY(!treeRow(QStringLiteral("Devices")).isEmpty(), 30000);
    QVERIFY(m_screen.doubleClick(WidgetProbeClient::rectOf(treeRow(QStringLiteral("Devices"))).center()));
    if (!QTest::qWaitFor([&] { return !treeRow(QStringLiteral("A")).isEmpty() && !treeRow(QStringLiteral("B")).isEmpty(); }, TestTimeScale::ms(20000))) {
        shot(QStringLiteral("failed-tree"));
        QFAIL(QJsonDocument(m_probe.treeCells(m_tree)).toJson(QJsonDocument::Compact).left(4000).constData());
    }
    shot(QStringLiteral("a-opened"));
}

bool tst_FaceSearchClient::startClient()
{
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, m_probe.probeEnvironment()))
        return false;
    if (!m_driver.typeRegistration(clientPassword) || !m_driver.typeLogin(clientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_FaceSearchClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_FaceSearchClient::cleanup()
{
    m_screen.grabOnFailure();
    // A dialog a failed step left open would hold every later step.
    for (int attempt = 0; attempt < 3 && (m_probe.visible(QStringLiteral("fileNameEdit"))
                                          || m_probe.visible(QStringLiteral("KTExportFacePicDlg"))); ++attempt) {
        m_driver.key(QStringLiteral("Escape"));
        (void)QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("fileNameEdit")) && !m_probe.visible(QStringLiteral("KTExportFacePicDlg")); },
                        TestTimeScale::ms(5000));
    }
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "nvra"}, {"clear", true}});
    m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/SnapedObjects/Search"}, {"clear", true}});
    m_devsim.control({{"cmd", "face_param"}, {"device", "nvrb"}, {"fault", "none"}});
}

QJsonObject tst_FaceSearchClient::treeRow(const QString &text)
{
    for (const QJsonValue &row : m_probe.treeCells(m_tree)) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == text)
            return cell;
    }
    return QJsonObject();
}

bool tst_FaceSearchClient::checkRow(const QString &text)
{
    const QJsonObject row = treeRow(text);
    if (row.isEmpty())
        return false;
    const QRect rect = WidgetProbeClient::rectOf(row);
    return m_screen.click(QPoint(rect.left() + 10, rect.center().y()));
}

QList<QJsonObject> tst_FaceSearchClient::channelRows(const QString &device)
{
    QList<QJsonObject> rows;
    bool under = false;
    for (const QJsonValue &row : m_probe.treeCells(m_tree)) {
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

bool tst_FaceSearchClient::checkTwoOfAAndOneOfB()
{
    for (const QString &device : {QStringLiteral("A"), QStringLiteral("B")}) {
        const QJsonObject row = treeRow(device);
        if (row.isEmpty() || !m_screen.doubleClick(WidgetProbeClient::rectOf(row).center()))
            return false;
    }
    // The channel rows under each recorder.
    QList<QJsonObject> channelsA, channelsB;
    const bool expanded = QTest::qWaitFor(
        [&] {
            channelsA = channelRows(QStringLiteral("A"));
            channelsB = channelRows(QStringLiteral("B"));
            return channelsA.size() == 4 && channelsB.size() == 4;
        },
        TestTimeScale::ms(30000));
    if (!expanded) {
        qWarning("%s", QJsonDocument(m_probe.treeCells(m_tree)).toJson(QJsonDocument::Compact).left(3000).constData());
        return false;
    }
    for (const QJsonObject &row : {channelsA.at(0), channelsA.at(1), channelsB.at(0)}) {
        const QRect rect = WidgetProbeClient::rectOf(row);
        if (!m_screen.click(QPoint(rect.left() + 10, rect.center().y())))
            return false;
    }
    return true;
}

QList<QJsonObject> tst_FaceSearchClient::aiSearchTabs()
{
    QList<QJsonObject> tabs;
    for (const QJsonValue &tab : m_probe.widgets(QStringLiteral("AI_Search/tabbutton"))) {
        if (tab.toObject().value("visible").toBool())
            tabs << tab.toObject();
    }
    std::sort(tabs.begin(), tabs.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return WidgetProbeClient::rectOf(a).top() < WidgetProbeClient::rectOf(b).top();
    });
    return tabs;
}

QList<qint64> tst_FaceSearchClient::devsimFirstObjects(int count, QString *problem)
{
    ProtocolClient sdk;
    if (!sdk.connectTo(m_devsim.devicePort(QStringLiteral("nvra")), TestTimeScale::ms(5000))) {
        *problem = QStringLiteral("no connection to A");
        return {};
    }
    const QJsonObject http = sdk.login(QStringLiteral("admin"), devicePassword).value("http").toObject();
    HttpConnection connection;
    if (!connection.open(m_devsim.httpPort(QStringLiteral("nvra")), false, TestTimeScale::ms(5000))) {
        *problem = QStringLiteral("no HTTP connection to A");
        return {};
    }
    const QJsonObject request{{"msgType", "AI_getSnapedObjects"},
                              {"data", QJsonObject{{"MsgId", "Check_Zelvo"}, {"StartIndex", 0}, {"Count", count},
                                                   {"SimpleInfo", 1}}}};
    const HttpConnection::Reply reply = connection.post(
        "/API/AI/SnapedObjects/GetByIndex", QJsonDocument(request).toJson(QJsonDocument::Compact),
        "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
            + http.value("cookie").toString().toLatin1() + "\r\n",
        TestTimeScale::ms(10000));
    QList<qint64> ids;
    for (const QJsonValue &record : reply.json().value("data").toObject().value("SnapedObjInfo").toArray())
        ids << qint64(record.toObject().value("UUId").toDouble());
    if (ids.isEmpty())
        *problem = QStringLiteral("A answered %1: %2").arg(reply.status).arg(QString::fromLatin1(reply.body.left(300)));
    return ids;
}

QList<FacePictureCode> tst_FaceSearchClient::tileCodes(int *tiles)
{
    QList<FacePictureCode> codes;
    QList<QRect> rects;
    for (const QJsonValue &tile : m_probe.widgets(m_page + QStringLiteral("/KTFaceImageWidget"))) {
        if (tile.toObject().value("visible").toBool())
            rects << WidgetProbeClient::rectOf(tile.toObject());
    }
    *tiles = rects.size();
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    // Only the tiles the grid's scroll area shows whole are on the screen.
    const QRect area = WidgetProbeClient::rectOf(m_probe.widget(m_page + QStringLiteral("/scrollArea_Search")));
    const QImage screen = m_screen.grab();
    for (const QRect &rect : qAsConst(rects)) {
        if (!area.contains(rect))
            break;
        // The picture area of a tile: 150 x 140 under its 28 px title bar,
        // inside a 1 px frame.
        FacePictureCode code;
        FacePictureCodeReader::readIn(screen, QRect(rect.left() + 2, rect.top() + 29, 150, 140), &code);
        codes << code;
    }
    return codes;
}

QStringList tst_FaceSearchClient::captions()
{
    // Left to right along the tab bar.
    QMap<int, QString> byPlace;
    for (const QJsonValue &label : m_probe.widgets(m_page + QStringLiteral("/faceDevBtn/m_pLabName"))) {
        if (label.toObject().value("visible").toBool())
            byPlace.insert(WidgetProbeClient::rectOf(label.toObject()).left(), label.toObject().value("text").toString());
    }
    return byPlace.values();
}

// With nothing checked there is no tab and the search stays shut: nothing
// reaches a device.
void tst_FaceSearchClient::searchWithoutChannelsIsRefused()
{
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    QVERIFY(captions().isEmpty());
    QVERIFY(m_probe.visible(QStringLiteral("Face_ID/m_pBtnSearch")));
    QVERIFY(!m_probe.enabled(QStringLiteral("Face_ID/m_pBtnSearch")));
    QVERIFY(click(QStringLiteral("Face_ID/m_pBtnSearch")));
    QVERIFY(m_probe.notices().isEmpty() || m_probe.notices().contains(LanguageTable::text(626)));
    QCOMPARE(m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}}).value("requests").toArray().size(), 0);
}

// Two channels of A and one of B: two tabs; the search's captions carry
// devsim's counts, the pager its page count, and the grid shows the slices
// devsim holds, in both orders and along every way through the pages.
void tst_FaceSearchClient::searchShowsDevsimsCountsAndFirstPage()
{
    QVERIFY(checkTwoOfAAndOneOfB());
    WAIT_COMPARE(captions(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}), 30000);
    shot(QStringLiteral("b-checked"));

    QVERIFY(click(QStringLiteral("Face_ID/m_pBtnSearch")));
    WAIT_VERIFY(devsimCount(QStringLiteral("nvra")) > 0, 60000);
    m_countA = devsimCount(QStringLiteral("nvra"));
    // Two of A's four channels: half of its 10,000.
    QCOMPARE(m_countA, 5000);
    WAIT_COMPARE(captions().value(0), QStringLiteral("A[%1]").arg(m_countA), 60000);
    const int pages = (m_countA + 29) / 30;
    WAIT_COMPARE(m_probe.text(QStringLiteral("Face_ID/m_pLabPage")), QStringLiteral("/%1").arg(pages), 30000);

    // A's snapshots of the two channels, oldest first, take turns: the k-th
    // is the (k / 2)-th of its channel. A picture's code is its snapshot's
    // id, whose low 12 bits are its place in the channel's day and the 8
    // above them its channel.
    const auto expectedSlice = [&](int page, bool newestFirst) {
        QList<QPair<int, int>> slice;
        for (int k = (page - 1) * 30; k < qMin(m_countA, page * 30); ++k) {
            const int g = newestFirst ? m_countA - 1 - k : k;
            slice << qMakePair(g % 2, g / 2);
        }
        return slice;
    };
    QList<QPair<int, int>> shown;
    QString problem;
    const auto showsSlice = [&](int page, bool newestFirst) {
        int tiles = 0;
        const QList<FacePictureCode> codes = tileCodes(&tiles);
        QList<int> channels;
        shown.clear();
        for (const FacePictureCode &code : codes) {
            if (code.kind != FacePictureCode::SnapshotFace) {
                problem = QStringLiteral("a tile without a snapshot face's code");
                return false;
            }
            const int channel = int((code.id >> 12) & 0xff);
            if (!channels.contains(channel))
                channels << channel;
            shown << qMakePair(channel, int(code.id & 0xfff));
        }
        std::sort(channels.begin(), channels.end());
        for (QPair<int, int> &tile : shown)
            tile.first = channels.indexOf(tile.first);
        const QList<QPair<int, int>> expected = expectedSlice(page, newestFirst);
        problem = QStringLiteral("page %1: %2 tiles, %3 read, first %4/%5").arg(page).arg(tiles).arg(shown.size())
                      .arg(shown.isEmpty() ? -1 : shown.first().first).arg(shown.isEmpty() ? -1 : shown.first().second);
        return tiles == expected.size() && shown.size() >= qMin(9, tiles) && channels.size() <= 2
            && shown == expected.mid(0, shown.size());
    };
    QVERIFY2(QTest::qWaitFor([&] { return showsSlice(1, false); }, TestTimeScale::ms(60000)), qPrintable(problem));
    shot(QStringLiteral("c-first-page"));

    struct Step
    {
        const char *name;
        QString button; // empty: the page typed
        int typed;
        int page;
    };
    const QList<Step> steps{
        {"next", QStringLiteral("Face_ID/m_pBtnNext"), 0, 2},
        {"last", QStringLiteral("Face_ID/m_pBtnLast"), 0, pages},
        {"prev", QStringLiteral("Face_ID/m_pBtnPrev"), 0, pages - 1},
        {"typed", QString(), 100, 100},
        {"first", QStringLiteral("Face_ID/m_pBtnFirst"), 0, 1},
    };
    for (const Step &step : steps) {
        if (step.button.isEmpty()) {
            const QJsonObject edit = m_probe.widget(QStringLiteral("Face_ID/m_pEditPage"));
            QVERIFY(clickWidget(edit));
            QVERIFY(m_driver.key(QStringLiteral("End")));
            QVERIFY(m_driver.xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QStringLiteral("12"),
                                      QStringLiteral("BackSpace")}));
            QVERIFY(m_driver.type(QString::number(step.typed)));
            QVERIFY(m_driver.key(QStringLiteral("Return")));
        } else {
            QVERIFY2(click(step.button), step.name);
        }
        QVERIFY2(QTest::qWaitFor([&] { return showsSlice(step.page, false); }, TestTimeScale::ms(60000)),
                 qPrintable(QLatin1String(step.name) + QStringLiteral(": ") + problem));
        QCOMPARE(m_probe.text(QStringLiteral("Face_ID/m_pEditPage")), QString::number(step.page));
    }

    // Newest first: the newest 30 on the first page.
    QVERIFY(click(QStringLiteral("Face_ID/m_pSortComboBox")));
    QVERIFY(m_driver.key(QStringLiteral("Down")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY2(QTest::qWaitFor([&] { return showsSlice(1, true); }, TestTimeScale::ms(60000)), qPrintable(problem));
    shot(QStringLiteral("d-newest-first"));

    // B, asked over the SDK route, long since answered its count.
    m_countB = devsimCount(QStringLiteral("nvrb"));
    QVERIFY2(m_countB > 0,
             (QJsonDocument(m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvrb"}})).toJson(QJsonDocument::Compact).left(800)
              + QJsonDocument(m_devsim.control({{"cmd", "face_param_log"}, {"device", "nvrb"}})).toJson(QJsonDocument::Compact).left(800))
                 .constData());
    QCOMPARE(captions().value(1), QStringLiteral("B[%1]").arg(m_countB));
}

// A click on a tile's picture shows its snapshot in the detail panel: the
// device, the channel, the time and the similarity.
void tst_FaceSearchClient::tileClickFillsTheDetail()
{
    if (m_countA <= 0)
        QSKIP("needs the search");
    QList<QRect> rects;
    for (const QJsonValue &tile : m_probe.widgets(QStringLiteral("KTFaceImageWidget"))) {
        if (tile.toObject().value("visible").toBool())
            rects << WidgetProbeClient::rectOf(tile.toObject());
    }
    QVERIFY(!rects.isEmpty());
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    QVERIFY(m_screen.click(rects.first().center()));
    WAIT_VERIFY(!m_probe.text(QStringLiteral("Face_ID/m_pEditChEx")).isEmpty(), 30000);
    shot(QStringLiteral("e0-detail"));
    // Newest first, the first tile is the newest snapshot of A's two
    // channels: on the second, inside the last half minute before the store
    // ends at 20:00 of devsim's clock, read as UTC. Whether it matches one of
    // A's enrolled faces follows the day devsim generates it for: unmatched
    // it reads 0%, matched devsim gives it 70 to 98.99.
    QCOMPARE(m_probe.text(QStringLiteral("Face_ID/m_pEditDevNameEx")), QStringLiteral("A"));
    QCOMPARE(m_probe.text(QStringLiteral("Face_ID/m_pEditChEx")), QStringLiteral("CH2"));
    const QDateTime time = QDateTime::fromString(m_probe.text(QStringLiteral("Face_ID/m_pEditStartEx")),
                                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDateTime end(QDateTime::currentDateTimeUtc().date(), QTime(20, 0));
    QVERIFY2(time.isValid() && time >= end.addSecs(-30) && time < end,
             qPrintable(m_probe.text(QStringLiteral("Face_ID/m_pEditStartEx"))));
    const QString similarity = m_probe.text(QStringLiteral("Face_ID/m_pEditSimi"));
    QVERIFY2(QRegularExpression(QStringLiteral("^(0|[7-9][0-9](\\.[0-9]{1,2})?)%$")).match(similarity).hasMatch(),
             qPrintable(similarity));
}

// Female faces with glasses: the search carries exactly those attributes
// and A's caption the count devsim found for them.
void tst_FaceSearchClient::attributesNarrowTheSearch()
{
    if (m_countA <= 0)
        QSKIP("needs the search");
    QVERIFY(click(QStringLiteral("Face_ID/m_pBtnAttributes")));
    const QString popup = QStringLiteral("KTAttributesWidget/");
    WAIT_VERIFY(m_probe.visible(popup + QStringLiteral("m_CheFemale")), 10000);
    shot(QStringLiteral("e1-attributes"));
    const QList<QPair<QString, bool>> boxes{{QStringLiteral("m_CheMale"), false},
                                            {QStringLiteral("m_CheFemale"), true},
                                            {QStringLiteral("m_CheNoGlasses"), false},
                                            {QStringLiteral("m_CheExistGlasses"), true}};
    for (const auto &box : boxes) {
        const QJsonObject widget = m_probe.widget(popup + box.first);
        if (widget.value("checked").toBool() != box.second)
            QVERIFY2(clickWidget(widget), qPrintable(box.first));
        WAIT_COMPARE(m_probe.widget(popup + box.first).value("checked").toBool(), box.second, 10000);
    }
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    WAIT_VERIFY(!m_probe.visible(popup + QStringLiteral("m_CheFemale")), 10000);
    int tiles = 0;
    const QList<FacePictureCode> unfiltered = tileCodes(&tiles);
    QVERIFY(!unfiltered.isEmpty());
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    QVERIFY(click(QStringLiteral("Face_ID/m_pBtnSearch")));
    int filtered = -1;
    WAIT_VERIFY((filtered = devsimCount(QStringLiteral("nvra"))) > 0 && filtered < m_countA, 60000);
    WAIT_COMPARE(captions().value(0), QStringLiteral("A[%1]").arg(filtered), 60000);
    QJsonObject sent;
    for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}}).value("requests").toArray()) {
        if (r.toObject().value("msgType").toString() == QLatin1String("AI_searchSnapedFaces"))
            sent = r.toObject().value("data").toObject();
    }
    QCOMPARE(sent.value("Gender").toArray(), QJsonArray{1});
    QCOMPARE(sent.value("GlassesType").toArray(), QJsonArray{1});
    WAIT_COMPARE(m_probe.text(QStringLiteral("Face_ID/m_pLabPage")), QStringLiteral("/%1").arg((filtered + 29) / 30), 30000);
    m_countA = filtered;
    // The grid shows the newest of the narrower set: a page of other snapshots.
    QList<FacePictureCode> shown;
    const bool changed = QTest::qWaitFor(
        [&] {
            shown = tileCodes(&tiles);
            return tiles == 30 && !shown.isEmpty() && shown.first().kind == FacePictureCode::SnapshotFace
                && shown != unfiltered;
        },
        TestTimeScale::ms(30000));
    shot(QStringLiteral("e2-female-glasses"));
    QVERIFY2(changed, "the grid keeps the tiles of the search before");
}

// A's search answered "Result" 3: notice 1312, the wait ends without its
// time-out, and the results on show stay.
void tst_FaceSearchClient::failedSearchKeepsTheResults()
{
    if (m_countA <= 0)
        QSKIP("needs the search");
    int tiles = 0;
    // The grid on show, once every tile shown whole has its picture (they
    // are decoded apart from the fill).
    QList<FacePictureCode> before;
    WAIT_VERIFY(!(before = tileCodes(&tiles)).isEmpty()
                    && std::all_of(before.cbegin(), before.cend(),
                                   [](const FacePictureCode &code) { return code.kind != FacePictureCode::Unknown; }),
                30000);
    const QJsonObject failed = m_devsim.control(
        {{"cmd", "ai_fail"}, {"device", "nvra"}, {"msgType", "AI_searchSnapedFaces"}, {"Result", 3}});
    QVERIFY(failed.value("ok").toBool());
    m_probe.clearNotices();
    QVERIFY(click(QStringLiteral("Face_ID/m_pBtnSearch")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1312)), 30000);
    shot(QStringLiteral("e-search-failed"));
    // Far within the wait's own minute.
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")), 10000);
    int after = 0;
    QCOMPARE(tileCodes(&after), before);
    QCOMPARE(after, tiles);
    QCOMPARE(captions().value(0), QStringLiteral("A[%1]").arg(m_countA));
}

// The face group chooser with A's group 2 fills the compare strip, 12 faces
// a page; with the strip checked and similarity 80 the search is a compare
// search of matched results only, and the results shown score 80 or more.
void tst_FaceSearchClient::groupFacesCompareAtSimilarity()
{
    if (m_countA <= 0)
        QSKIP("needs the search");
    int groupFaces = 0;
    for (const QJsonValue &face : m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("faces").toArray())
        groupFaces += face.toObject().value("GrpId").toInt() == 2 ? 1 : 0;
    QVERIFY(groupFaces > 12);

    QVERIFY(click(QStringLiteral("Face_ID/m_pBtnAlarmGrp")));
    QJsonObject box;
    WAIT_VERIFY(!(box = m_probe.widgetShowing(QStringLiteral("*"), QStringLiteral("Visitors"), QStringLiteral("QCheckBox")))
                     .isEmpty(),
                10000);
    shot(QStringLiteral("g0-groups"));
    QVERIFY(clickWidget(box));
    WAIT_VERIFY(m_probe.widgetShowing(QStringLiteral("*"), QStringLiteral("Visitors"), QStringLiteral("QCheckBox"))
                    .value("checked")
                    .toBool(),
                10000);
    QVERIFY(clickWidget(m_probe.widgetShowing(QStringLiteral("tablebtn"), LanguageTable::text(754))));
    const auto stripTiles = [&] {
        int shown = 0;
        for (const QJsonValue &tile : m_probe.widgets(QStringLiteral("Face_ID/*"), QStringLiteral("ktAttendanceFaceImageWidget")))
            shown += tile.toObject().value("visible").toBool() ? 1 : 0;
        return shown;
    };
    WAIT_COMPARE(m_probe.text(QStringLiteral("Face_ID/m_pLabPage_3")), QStringLiteral("/%1").arg((groupFaces + 11) / 12),
                 30000);
    WAIT_COMPARE(stripTiles(), 12, 30000);
    QCOMPARE(m_probe.text(QStringLiteral("Face_ID/m_pLinePage_2")), QStringLiteral("1"));
    QVERIFY(waitGone());
    shot(QStringLiteral("g1-strip"));

    // The whole strip compared, at 80.
    // On the box itself, at the left end of its text. Under the bare X
    // server the first click after the chooser's dialog closes only gives
    // the main window back its activation: the box is clicked until it
    // shows checked, three times at most (a click that toggled it twice
    // would leave it unchecked and fail).
    const QJsonObject all = m_probe.widget(QStringLiteral("Face_ID/m_pChkAll"));
    QVERIFY(all.value("visible").toBool());
    const QPoint allBox(WidgetProbeClient::rectOf(all).left() + 8, WidgetProbeClient::rectOf(all).center().y());
    bool allChecked = false;
    for (int attempt = 0; attempt < 3 && !allChecked; ++attempt) {
        QVERIFY(m_screen.click(allBox));
        allChecked = QTest::qWaitFor(
            [&] { return m_probe.widget(QStringLiteral("Face_ID/m_pChkAll")).value("checked").toBool(); },
            TestTimeScale::ms(3000));
    }
    QVERIFY(allChecked);
    QVERIFY(click(QStringLiteral("Face_ID/m_pEditSimilarity")));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(QStringLiteral("80")));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    WAIT_COMPARE(m_probe.text(QStringLiteral("Face_ID/m_pEditSimilarity")), QStringLiteral("80"), 10000);
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    QVERIFY(click(QStringLiteral("Face_ID/m_pBtnSearch")));
    QJsonObject search, page;
    WAIT_VERIFY(([&] {
                    for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}}).value("requests").toArray()) {
                        const QString type = r.toObject().value("msgType").toString();
                        if (type == QLatin1String("AI_searchSnapedFaces"))
                            search = r.toObject().value("data").toObject();
                        else if (type == QLatin1String("AI_getSnapedFaces"))
                            page = r.toObject().value("data").toObject();
                    }
                    return !search.isEmpty() && !page.isEmpty();
                }()),
                60000);
    QCOMPARE(search.value("Similarity").toInt(), 80);
    QCOMPARE(search.value("FaceInfo").toArray().size(), 12);
    QCOMPARE(page.value("MatchedFaces").toInt(), 1);
    const QJsonObject session = m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("face_search").toObject();
    QVERIFY(session.value("open").toBool());
    const int found = session.value("count").toInt();
    QVERIFY2(found > 0 && found < m_countA, qPrintable(QString::number(found)));
    WAIT_COMPARE(captions().value(0), QStringLiteral("A[%1]").arg(found), 60000);
    QVERIFY(waitGone());
    shot(QStringLiteral("g2-compared"));

    // Each tile on show, clicked, scores 80 or more in the detail panel.
    QList<QRect> rects;
    WAIT_VERIFY(([&] {
                    rects.clear();
                    for (const QJsonValue &tile : m_probe.widgets(QStringLiteral("KTFaceImageWidget"))) {
                        if (tile.toObject().value("visible").toBool())
                            rects << WidgetProbeClient::rectOf(tile.toObject());
                    }
                    return rects.size() == qMin(30, found);
                }()),
                30000);
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    const QRect area = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("Face_ID/scrollArea_Search")));
    int checkedTiles = 0;
    for (const QRect &rect : qAsConst(rects)) {
        if (!area.contains(rect) || checkedTiles == 6)
            break;
        const QString before = m_probe.text(QStringLiteral("Face_ID/m_pEditStartEx"));
        QVERIFY(m_screen.click(rect.center()));
        QString simi;
        WAIT_VERIFY(!(simi = m_probe.text(QStringLiteral("Face_ID/m_pEditSimi"))).isEmpty()
                        && (checkedTiles == 0 || m_probe.text(QStringLiteral("Face_ID/m_pEditStartEx")) != before),
                    30000);
        bool ok = false;
        const double score = QString(simi).remove(QLatin1Char('%')).toDouble(&ok);
        QVERIFY2(ok && score >= 80 && score < 100, qPrintable(QStringLiteral("tile %1: %2").arg(checkedTiles).arg(simi)));
        ++checkedTiles;
    }
    QVERIFY(checkedTiles > 0);
}

QList<QRect> tst_FaceSearchClient::wholeTiles()
{
    QList<QRect> rects;
    const QRect area = WidgetProbeClient::rectOf(m_probe.widget(m_page + QStringLiteral("/scrollArea_Search")));
    for (const QJsonValue &tile : m_probe.widgets(m_page + QStringLiteral("/KTFaceImageWidget"))) {
        const QRect rect = WidgetProbeClient::rectOf(tile.toObject());
        if (tile.toObject().value("visible").toBool() && area.contains(rect))
            rects << rect;
    }
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return rects;
}

bool tst_FaceSearchClient::selectTileOfChannel(const QString &channel, int count, QRect *tile)
{
    const QList<QRect> rects = wholeTiles();
    for (int i = 0; i < qMin(count, rects.size()); ++i) {
        // A click is seen by the snapshot's time changing in the panel; a
        // time that stays is that of the tile already shown.
        const QString before = m_probe.text(m_page + QStringLiteral("/m_pEditStartEx"));
        if (!m_screen.click(rects.at(i).center()))
            return false;
        (void)QTest::qWaitFor(
            [&] {
                const QString shown = m_probe.text(m_page + QStringLiteral("/m_pEditStartEx"));
                return !shown.isEmpty() && shown != before;
            },
            TestTimeScale::ms(10000));
        if (m_probe.text(m_page + QStringLiteral("/m_pEditChEx")) == channel) {
            *tile = rects.at(i);
            return true;
        }
    }
    return false;
}

bool tst_FaceSearchClient::menuEntry(const QPoint &at, const QString &text)
{
    if (!m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QStringLiteral("3")}))
        return false;
    QRect entry;
    const auto entryShown = [&] {
        for (const QJsonValue &menu : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QMenu"))) {
            if (!menu.toObject().value("visible").toBool())
                continue;
            for (const QJsonValue &action : menu.toObject().value("actions").toArray()) {
                const QJsonObject a = action.toObject();
                if (a.value("visible").toBool() && a.value("text").toString() == text)
                    entry = WidgetProbeClient::rectOf(a);
            }
        }
        return entry.isValid();
    };
    if (!QTest::qWaitFor(entryShown, TestTimeScale::ms(30000)))
        return false;
    return m_screen.click(entry.center());
}

QDateTime tst_FaceSearchClient::playedTime()
{
    // The title's two texts share one name: the played time is the one that
    // reads as a time.
    for (const QJsonValue &label : m_probe.widgets(QStringLiteral("Widget_Playback_Fisheye/videoWidget/titlebar/datetime"))) {
        const QDateTime time = QDateTime::fromString(label.toObject().value("text").toString(),
                                                     QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (time.isValid())
            return time;
    }
    return QDateTime();
}

int tst_FaceSearchClient::compareSearchShown()
{
    QJsonObject session;
    const bool open = QTest::qWaitFor(
        [&] {
            session = m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("face_search").toObject();
            return session.value("open").toBool() && session.value("compare").toBool()
                && !sentToA(QStringLiteral("AI_searchSnapedFaces")).isEmpty() && !sentToA(QStringLiteral("AI_getSnapedFaces")).isEmpty();
        },
        TestTimeScale::ms(60000));
    if (!open)
        return -1;
    const int found = session.value("count").toInt();
    const bool shown = QTest::qWaitFor([&] { return captions().value(0) == QStringLiteral("A[%1]").arg(found); },
                                       TestTimeScale::ms(60000));
    return shown && waitGone() ? found : -1;
}

// Play in the detail panel of a result on A's second channel: A is asked to
// play that channel and the player's pane shows it, its pictures moving on.
// Full screen then opens the playback window on the same channel near the
// event's time, its played time moving on, and closes with Escape.
void tst_FaceSearchClient::detailPlaysTheEventAndFullScreen()
{
    if (m_countA <= 0)
        QSKIP("needs the search");
    QRect tile;
    QVERIFY2(selectTileOfChannel(QStringLiteral("CH2"), 12, &tile), "no result of CH2 among the first tiles");
    const QDateTime event = QDateTime::fromString(m_probe.text(m_page + QStringLiteral("/m_pEditStartEx")),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(event.isValid());
    m_devsim.recordRequests(QStringLiteral("nvra"), true);
    WAIT_VERIFY(m_probe.enabled(m_page + QStringLiteral("/m_pBtnPlay")), 10000);
    m_probe.clearNotices();
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnPlay")));
    const auto askedToPlay = [&] {
        for (const QJsonValue &request : m_devsim.recordRequests(QStringLiteral("nvra"))) {
            const QJsonObject r = request.toObject();
            if (r.value("message").toString() == QLatin1String("play") && r.value("channel").toInt() == 2)
                return true;
        }
        return false;
    };
    WAIT_VERIFY(askedToPlay(), 60000);
    const QPair<int, int> channel(DemoConfig::deviceIndex(network(), QStringLiteral("nvra")), 2);
    BlockStripCode shown;
    QSet<int> counters;
    const auto playsOn = [&](const QString &pane) {
        const QJsonObject widget = m_probe.widget(pane);
        if (!widget.value("visible").toBool() || !BlockStripReader::read(m_screen.grab().copy(WidgetProbeClient::rectOf(widget)), &shown))
            shown = BlockStripCode();
        if (qMakePair(shown.device, shown.channel) == channel)
            counters << shown.second;
        return counters.size() >= 3;
    };
    QVERIFY2(QTest::qWaitFor([&] { return playsOn(m_page + QStringLiteral("/m_pWidgetVideo")); }, TestTimeScale::ms(60000)),
             qPrintable(QStringLiteral("the pane showed device %1 channel %2, %3 pictures of CH2; notices %4")
                            .arg(shown.device)
                            .arg(shown.channel)
                            .arg(counters.size())
                            .arg(m_probe.notices().join(QLatin1Char('|')))));
    shot(QStringLiteral("m0-playing"));

    // Full screen: the single playback window, on the channel, from near
    // the event's second.
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnFullScreen")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("Widget_Playback_Fisheye/videoWidget")), 60000);
    QDateTime first, played;
    counters.clear();
    const bool moves = QTest::qWaitFor(
        [&] {
            played = playedTime();
            if (played.isValid() && !first.isValid())
                first = played;
            return playsOn(QStringLiteral("Widget_Playback_Fisheye/videoWidget/video")) && first.isValid()
                && first.secsTo(played) >= 3;
        },
        TestTimeScale::ms(60000));
    shot(QStringLiteral("m1-full-screen"));
    QVERIFY2(moves, qPrintable(QStringLiteral("played %1 to %2; the pane showed device %3 channel %4, %5 pictures of CH2")
                                   .arg(first.toString(Qt::ISODate), played.toString(Qt::ISODate))
                                   .arg(shown.device)
                                   .arg(shown.channel)
                                   .arg(counters.size())));
    QCOMPARE(m_probe.widgets(QStringLiteral("Widget_Playback_Fisheye/videoWidget")).size(), 1);
    // Both read as times of devsim's clock.
    const qint64 offset = QDateTime(event.date(), event.time(), Qt::UTC).secsTo(QDateTime(first.date(), first.time(), Qt::UTC));
    QVERIFY2(offset >= -5 && offset <= 60, qPrintable(QStringLiteral("event %1, played from %2")
                                                           .arg(event.toString(Qt::ISODate), first.toString(Qt::ISODate))));
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        QVERIFY(m_driver.key(QStringLiteral("Escape")));
        closed = QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("Widget_Playback_Fisheye")); },
                                 TestTimeScale::ms(5000));
    }
    QVERIFY(closed);
    QVERIFY(!m_probe.notices().contains(LanguageTable::text(1377)));
}

// Three checked results compared by hand: A receives one compare-face
// request holding exactly those three pictures, numbered one apart, holds
// them, and the compare search's count shows. A tile's quick compare then
// sends that tile's picture alone as the compare face.
void tst_FaceSearchClient::chosenResultsAreCompared()
{
    if (m_countA <= 0)
        QSKIP("needs the search");
    QList<QRect> rects;
    WAIT_VERIFY((rects = wholeTiles()).size() >= 3, 30000);
    int tiles = 0;
    QList<FacePictureCode> codes;
    WAIT_VERIFY((codes = tileCodes(&tiles)).size() >= 3, 30000);
    for (int i = 0; i < 3; ++i)
        QVERIFY(checkTile(rects.at(i)));
    shot(QStringLiteral("n0-three-checked"));
    const int heldBefore = m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("compare_faces").toArray().size();
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnMCompare")));
    QList<QJsonObject> added;
    WAIT_VERIFY(!(added = sentToA(QStringLiteral("AI_addCompareFaces"))).isEmpty(), 30000);
    const int found = compareSearchShown();
    QVERIFY(found >= 0);
    added = sentToA(QStringLiteral("AI_addCompareFaces"));
    QCOMPARE(added.size(), 1);
    const QJsonArray faces = added.first().value("FaceInfo").toArray();
    QCOMPARE(faces.size(), 3);
    if (added.first().contains("Count"))
        QCOMPARE(added.first().value("Count").toInt(), 3);
    // Each face sent is the picture A served for the tile in that place,
    // numbered one after the other, and A holds all three.
    WAIT_COMPARE(m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("compare_faces").toArray().size(),
                 heldBefore + 3, 30000);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject face = faces.at(i).toObject();
        QCOMPARE(face.value("UIid").toInt(), faces.at(0).toObject().value("UIid").toInt() + i);
        QCOMPARE(face.value("Image1").toString(), QStringLiteral("<%1 bytes>").arg(FacePicture::jpeg(codes.at(i)).size()));
    }
    shot(QStringLiteral("n1-manual-compare"));

    // Quick compare from the first tile's menu: the one picture sent is that
    // tile's, as A served it.
    WAIT_VERIFY((rects = wholeTiles()).size() >= 1, 30000);
    FacePictureCode code;
    WAIT_VERIFY(!(codes = tileCodes(&tiles)).isEmpty() && (code = codes.first()).kind == FacePictureCode::SnapshotFace, 30000);
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    QVERIFY(menuEntry(rects.first().center(), LanguageTable::text(633)));
    QVERIFY(compareSearchShown() >= 0);
    const QList<QJsonObject> searches = sentToA(QStringLiteral("AI_searchSnapedFaces"));
    QCOMPARE(searches.size(), 1);
    const QJsonArray quick = searches.first().value("FaceInfo").toArray();
    QCOMPARE(quick.size(), 1);
    QCOMPARE(quick.first().toObject().value("Image1").toString(),
             QStringLiteral("<%1 bytes>").arg(FacePicture::jpeg(code).size()));
    shot(QStringLiteral("n2-quick-compare"));
}

// Two checked results exported to "a.jpg" of a new folder: a.jpg and
// a_1.jpg hold the pictures A served for those results, in display order.
void tst_FaceSearchClient::checkedResultsExportTheirPictures()
{
    if (m_countA <= 0)
        QSKIP("needs the search");
    QList<QRect> rects;
    WAIT_VERIFY((rects = wholeTiles()).size() >= 2, 30000);
    int tiles = 0;
    QList<FacePictureCode> codes;
    WAIT_VERIFY((codes = tileCodes(&tiles)).size() >= 2, 30000);
    for (int i = 0; i < 2; ++i)
        QVERIFY(checkTile(rects.at(i)));
    const QString folder = m_dir.filePath(QStringLiteral("export"));
    QVERIFY(QDir().mkpath(folder));
    // The export button, at the right end of the tab bar's row, carries the
    // compare buttons' look and name.
    QVERIFY(click(m_page + QStringLiteral("/m_pDevBtnFrame/compareOPBtn")));
    QJsonObject choose;
    WAIT_VERIFY(!(choose = m_probe.widgetShowing(QStringLiteral("KTExportFacePicDlg/compareOPBtn"), QStringLiteral("..."))).isEmpty(), 30000);
    shot(QStringLiteral("o0-export"));
    QVERIFY(clickWidget(choose));
    QVERIFY(typeIntoFileDialog(m_probe, m_screen, m_driver, folder + QStringLiteral("/a.jpg")));
    WAIT_COMPARE(m_probe.text(QStringLiteral("KTExportFacePicDlg/m_pLineeditPath")), folder + QStringLiteral("/a.jpg"), 30000);
    QVERIFY(clickWidget(m_probe.widgetShowing(QStringLiteral("KTExportFacePicDlg/compareOPBtn"), LanguageTable::text(1638))));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("KTExportFacePicDlg")), 60000);
    shot(QStringLiteral("o1-exported"));
    const QStringList written = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(written, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("a_1.jpg")}));
    for (int i = 0; i < 2; ++i) {
        FacePictureCode code;
        QVERIFY2(FacePictureCodeReader::read(QImage(folder + QLatin1Char('/') + written.at(i)), &code), qPrintable(written.at(i)));
        QCOMPARE(code, codes.at(i));
    }
}

// B's account may not play back its first channel: a plain search (the
// compare strip unchecked), B's tab, Play on a result of B's CH1: notice
// 255, B is asked to play nothing and the pane shows no video.
void tst_FaceSearchClient::playWithoutThePlaybackRightIsRefused()
{
    if (m_countA <= 0)
        QSKIP("needs the search");
    const QJsonObject all = m_probe.widget(m_page + QStringLiteral("/m_pChkAll"));
    const QPoint allBox(WidgetProbeClient::rectOf(all).left() + 8, WidgetProbeClient::rectOf(all).center().y());
    bool cleared = !all.value("checked").toBool();
    for (int attempt = 0; attempt < 3 && !cleared; ++attempt) {
        QVERIFY(m_screen.click(allBox));
        cleared = QTest::qWaitFor(
            [&] { return !m_probe.widget(m_page + QStringLiteral("/m_pChkAll")).value("checked").toBool(); },
            TestTimeScale::ms(3000));
    }
    QVERIFY(cleared);
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvrb"}, {"clear", true}});
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnSearch")));
    WAIT_VERIFY(!m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvrb"}}).value("requests").toArray().isEmpty(), 60000);
    WAIT_VERIFY(devsimCount(QStringLiteral("nvrb")) > 0
                    && captions().value(1) == QStringLiteral("B[%1]").arg(devsimCount(QStringLiteral("nvrb"))),
                60000);
    QVERIFY(waitGone());
    QJsonObject tabB;
    for (const QJsonValue &label : m_probe.widgets(m_page + QStringLiteral("/faceDevBtn/m_pLabName"))) {
        if (label.toObject().value("visible").toBool() && label.toObject().value("text").toString().startsWith(QLatin1String("B[")))
            tabB = label.toObject();
    }
    QVERIFY(clickWidget(tabB));
    QRect tile;
    QVERIFY(QTest::qWaitFor([&] { return !wholeTiles().isEmpty(); }, TestTimeScale::ms(30000)));
    WAIT_VERIFY(selectTileOfChannel(QStringLiteral("CH1"), 1, &tile)
                    && m_probe.text(m_page + QStringLiteral("/m_pEditDevNameEx")) == QLatin1String("B"),
                30000);
    m_devsim.recordRequests(QStringLiteral("nvrb"), true);
    m_probe.clearNotices();
    WAIT_VERIFY(m_probe.enabled(m_page + QStringLiteral("/m_pBtnPlay")), 10000);
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnPlay")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(255)), 30000);
    QVERIFY(m_probe.failureNotices().contains(LanguageTable::text(255)));
    shot(QStringLiteral("p-no-playback-right"));
    QStringList asked;
    for (const QJsonValue &request : m_devsim.recordRequests(QStringLiteral("nvrb")))
        asked << request.toObject().value("message").toString();
    QVERIFY2(!asked.contains(QStringLiteral("play")), qPrintable(asked.join(QLatin1Char(','))));
    if (!asked.isEmpty())
        qWarning("B was asked before the refusal: %s", qPrintable(asked.join(QLatin1Char(','))));
    QVERIFY(!m_probe.visible(m_page + QStringLiteral("/m_pWidgetVideo")));
}

// Closing the page sends each tab's device one stop of its face search;
// A's search session ends.
void tst_FaceSearchClient::closingThePageStopsEachTabsSearch()
{
    if (m_countA <= 0)
        QSKIP("needs the search");
    for (const char *device : {"nvra", "nvrb"})
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    // The page's tab is the second of the title bar, after the home tab; its
    // close button shows while the pointer is over it.
    QMap<int, QRect> tabs;
    for (const QJsonValue &tab : m_probe.widgets(QStringLiteral("KTTab"))) {
        if (tab.toObject().value("visible").toBool())
            tabs.insert(WidgetProbeClient::rectOf(tab.toObject()).left(), WidgetProbeClient::rectOf(tab.toObject()));
    }
    QVERIFY(tabs.size() >= 2);
    const QRect pageTab = tabs.values().at(1);
    QVERIFY(m_screen.moveTo(pageTab.center()));
    QJsonObject close;
    WAIT_VERIFY(!(close = m_probe.widget(QStringLiteral("KTTab/m_BtnTabClose"))).isEmpty()
                    && close.value("visible").toBool() && pageTab.contains(WidgetProbeClient::rectOf(close)),
                10000);
    QVERIFY(clickWidget(close));
    WAIT_VERIFY(m_probe.widgets(QStringLiteral("Face_ID")).isEmpty(), 30000);
    const auto stops = [&](const char *device) {
        int count = 0;
        for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", device}}).value("requests").toArray())
            count += r.toObject().value("msgType").toString() == QLatin1String("AI_stopSearchSnapedFaces") ? 1 : 0;
        return count;
    };
    WAIT_COMPARE(stops("nvra"), 1, 30000);
    QCOMPARE(devsimCount(QStringLiteral("nvra")), -1);
    QCOMPARE(stops("nvrb"), 1);
    shot(QStringLiteral("f-page-closed"));
}

// The AI search window's human and vehicle page lists the recorders that
// announce the object search. Humans only, on two channels of A and one of
// B: the search asks for kind 1 alone on the checked channels, the tabs'
// captions carry devsim's object counts, and the first page shows devsim's
// first 30 objects of A.
void tst_FaceSearchClient::humanVehicleSearchShowsDevsimsObjects()
{
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 15),
                30000);
    QList<QJsonObject> tabs;
    WAIT_VERIFY((tabs = aiSearchTabs()).size() == 3, 30000);
    QVERIFY(clickWidget(tabs.at(1)));
    m_page = QStringLiteral("m_HumanVehiclePage");
    m_tree = m_page + QStringLiteral("/m_pGrpTree");
    WAIT_VERIFY(m_probe.visible(m_tree), 30000);
    if (!QTest::qWaitFor([&] { return !treeRow(QStringLiteral("Devices")).isEmpty(); }, TestTimeScale::ms(20000)))
        QFAIL(QJsonDocument(m_probe.treeCells(m_tree)).toJson(QJsonDocument::Compact).left(3000).constData());
    if (treeRow(QStringLiteral("A")).isEmpty())
        QVERIFY(m_screen.doubleClick(WidgetProbeClient::rectOf(treeRow(QStringLiteral("Devices"))).center()));
    if (!QTest::qWaitFor([&] { return !treeRow(QStringLiteral("A")).isEmpty() && !treeRow(QStringLiteral("B")).isEmpty(); },
                         TestTimeScale::ms(20000))) {
        shot(QStringLiteral("h-failed-tree"));
        QFAIL(QJsonDocument(m_probe.treeCells(m_tree)).toJson(QJsonDocument::Compact).left(3000).constData());
    }
    QVERIFY(checkTwoOfAAndOneOfB());
    WAIT_COMPARE(captions(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}), 30000);
    QVERIFY(m_probe.widget(m_page + QStringLiteral("/radioPD")).value("checked").toBool());
    // On the box itself, at the left end of the widget: a check box takes
    // clicks on its box and text only, and the widget is wider than both.
    const QRect vehicle = WidgetProbeClient::rectOf(m_probe.widget(m_page + QStringLiteral("/m_pChkVehicle")));
    QVERIFY(m_screen.click(QPoint(vehicle.left() + 8, vehicle.center().y())));
    WAIT_VERIFY(!m_probe.widget(m_page + QStringLiteral("/m_pChkVehicle")).value("checked").toBool(), 10000);
    QVERIFY(m_probe.widget(m_page + QStringLiteral("/m_pChkHuman")).value("checked").toBool());
    shot(QStringLiteral("h0-checked"));

    for (const char *device : {"nvra", "nvrb"})
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnSearchHV")));
    const auto objectCount = [&](const char *device) {
        const QJsonObject search = m_devsim.control({{"cmd", "ai_store"}, {"device", device}})
                                       .value("object_search")
                                       .toObject();
        return search.value("open").toBool() ? search.value("count").toInt() : -1;
    };
    WAIT_VERIFY(objectCount("nvra") > 30 && objectCount("nvrb") >= 0, 60000);
    const int countA = objectCount("nvra");
    const int countB = objectCount("nvrb");
    // Fewer than the 1,000 objects of A's two channels: only the humans.
    QVERIFY2(countA < 1000, qPrintable(QString::number(countA)));
    QVERIFY(countB > 0);
    for (const char *device : {"nvra", "nvrb"}) {
        QJsonObject sent;
        for (const QJsonValue &r : m_devsim.control({{"cmd", "ai_requests"}, {"device", device}}).value("requests").toArray()) {
            if (r.toObject().value("msgType").toString() == QLatin1String("AI_searchSnapedObjects"))
                sent = r.toObject().value("data").toObject();
        }
        QCOMPARE(sent.value("Type").toArray(), QJsonArray{1});
        QCOMPARE(sent.value("Chn").toArray(), QLatin1String(device) == QLatin1String("nvra") ? QJsonArray({0, 1}) : QJsonArray{0});
    }
    WAIT_COMPARE(captions(), (QStringList{QStringLiteral("A[%1]").arg(countA), QStringLiteral("B[%1]").arg(countB)}), 60000);
    WAIT_COMPARE(m_probe.text(m_page + QStringLiteral("/m_pLabPage")), QStringLiteral("/%1").arg((countA + 29) / 30),
                 30000);

    // Oldest first: devsim's first 30 of A's search, each tile its object's
    // picture.
    QString problem;
    const QList<qint64> first = devsimFirstObjects(30, &problem);
    QVERIFY2(first.size() == 30, qPrintable(problem));
    QList<FacePictureCode> expected;
    for (const qint64 id : first)
        expected << FacePictureCode{FacePictureCode::Object, id};
    int tiles = 0;
    QList<FacePictureCode> shown;
    const bool firstPage = QTest::qWaitFor(
        [&] {
            shown = tileCodes(&tiles);
            return tiles == 30 && shown.size() >= 9 && shown == expected.mid(0, shown.size());
        },
        TestTimeScale::ms(60000));
    QVERIFY(waitGone());
    shot(QStringLiteral("h1-humans"));
    QVERIFY2(firstPage, qPrintable(QStringLiteral("%1 tiles, %2 read, first %3/%4 against %5")
                                       .arg(tiles)
                                       .arg(shown.size())
                                       .arg(shown.isEmpty() ? -1 : shown.first().kind)
                                       .arg(shown.isEmpty() ? -1 : shown.first().id)
                                       .arg(first.first())));
    m_objectsA = countA;
}

// The AI search window makes each of its pages once and keeps it: back on
// the face page and again on the human and vehicle page, the tabs, counts,
// kind boxes and tiles are those left there, and no device was asked
// anything on the way.
void tst_FaceSearchClient::aiSearchTabsKeepTheirPages()
{
    if (m_objectsA < 0)
        QSKIP("needs the object search");
    int tiles = 0;
    const QList<FacePictureCode> before = tileCodes(&tiles);
    QVERIFY(!before.isEmpty());
    const QStringList captionsBefore = captions();
    const QString pagesBefore = m_probe.text(m_page + QStringLiteral("/m_pLabPage"));
    for (const char *device : {"nvra", "nvrb"})
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});

    const QList<QJsonObject> tabs = aiSearchTabs();
    QCOMPARE(tabs.size(), 3);
    QVERIFY(clickWidget(tabs.at(0)));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("m_facePage/m_pGrpTree")) && !m_probe.visible(m_tree), 30000);
    shot(QStringLiteral("i0-face-page"));
    QVERIFY(clickWidget(tabs.at(1)));
    WAIT_VERIFY(m_probe.visible(m_tree) && !m_probe.visible(QStringLiteral("m_facePage/m_pGrpTree")), 30000);
    // One page each, made on first show.
    QCOMPARE(m_probe.widgets(QStringLiteral("AI_Search/m_facePage/KTFaceID")).size(), 1);
    QCOMPARE(m_probe.widgets(QStringLiteral("AI_Search/m_HumanVehiclePage/KTFaceID")).size(), 1);
    QCOMPARE(captions(), captionsBefore);
    QCOMPARE(m_probe.text(m_page + QStringLiteral("/m_pLabPage")), pagesBefore);
    QVERIFY(!m_probe.widget(m_page + QStringLiteral("/m_pChkVehicle")).value("checked").toBool());
    QList<FacePictureCode> after;
    WAIT_VERIFY((after = tileCodes(&tiles)) == before, 30000);
    shot(QStringLiteral("i1-back"));
    for (const char *device : {"nvra", "nvrb"})
        QCOMPARE(m_devsim.control({{"cmd", "ai_requests"}, {"device", device}}).value("requests").toArray().size(), 0);
}

// Both recorders answer the object search with a body that is no JSON, A
// over its HTTP side, B over the SDK's face parameter channel: notice 1312,
// the wait ends without its time-out, the tabs keep their counts and A's
// stored results still page.
void tst_FaceSearchClient::unreadableObjectSearchRepliesKeepTheResults()
{
    if (m_objectsA < 0)
        QSKIP("needs the object search");
    const QStringList captionsBefore = captions();
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/SnapedObjects/Search"},
                              {"body", "<html>busy</html>"}})
                .value("ok")
                .toBool());
    QVERIFY(m_devsim.control({{"cmd", "face_param"}, {"device", "nvrb"}, {"fault", "non_json"}}).value("ok").toBool());
    m_probe.clearNotices();
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnSearchHV")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1312)), 30000);
    // Far within the wait's own minute.
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")), 10000);
    shot(QStringLiteral("j0-unreadable"));
    QCOMPARE(captions(), captionsBefore);
    QCOMPARE(m_probe.text(m_page + QStringLiteral("/m_pLabPage")), QStringLiteral("/%1").arg((m_objectsA + 29) / 30));

    // The search emptied the grid; the next page comes from the results kept.
    m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/SnapedObjects/Search"}, {"clear", true}});
    QString problem;
    const QList<qint64> first = devsimFirstObjects(60, &problem);
    QVERIFY2(first.size() == 60, qPrintable(problem));
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnNext")));
    int tiles = 0;
    QList<FacePictureCode> shown;
    const auto secondPage = [&] {
        shown = tileCodes(&tiles);
        if (tiles != 30 || shown.size() < 9)
            return false;
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i) != FacePictureCode{FacePictureCode::Object, first.at(30 + i)})
                return false;
        }
        return true;
    };
    QVERIFY2(QTest::qWaitFor(secondPage, TestTimeScale::ms(60000)), qPrintable(QStringLiteral("%1 tiles").arg(tiles)));
    QCOMPARE(m_probe.text(m_page + QStringLiteral("/m_pEditPage")), QStringLiteral("2"));
    shot(QStringLiteral("j1-next-page"));
}

// On the AI search window's face page, with a channel of A checked, a
// picture file of an enrolled person chosen in the compare panel reaches A
// as a compare face: devsim holds one more record, its MD5 that of the
// picture sent, and the strip shows one face on one page. Searching with it
// is a compare search whose results are that person's snapshots.
void tst_FaceSearchClient::pictureFileJoinsTheCompareStrip()
{
    if (m_objectsA < 0)
        QSKIP("needs the AI search window");
    // A face of group 1, which no compare before took.
    qint64 person = -1;
    for (const QJsonValue &face : m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("faces").toArray()) {
        if (person < 0 && face.toObject().value("GrpId").toInt() == 1)
            person = face.toObject().value("Id").toVariant().toLongLong();
    }
    QVERIFY(person > 0);
    const FacePictureCode code{FacePictureCode::EnrolledFace, person};
    QFile file(m_dir.filePath(QStringLiteral("compare-905.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray picture = FacePicture::jpeg(code);
    QVERIFY(file.write(picture) == picture.size());
    file.close();
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(picture.toBase64(), QCryptographicHash::Md5).toHex());
    const auto held = [&] {
        return m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("compare_faces").toArray();
    };
    const int heldBefore = held().size();

    const QList<QJsonObject> tabs = aiSearchTabs();
    QCOMPARE(tabs.size(), 3);
    QVERIFY(clickWidget(tabs.at(0)));
    m_page = QStringLiteral("m_facePage");
    m_tree = m_page + QStringLiteral("/m_pGrpTree");
    WAIT_VERIFY(m_probe.visible(m_tree), 30000);
    if (treeRow(QStringLiteral("A")).isEmpty())
        QVERIFY(m_screen.doubleClick(WidgetProbeClient::rectOf(treeRow(QStringLiteral("Devices"))).center()));
    WAIT_VERIFY(!treeRow(QStringLiteral("A")).isEmpty(), 20000);
    QVERIFY(m_screen.doubleClick(WidgetProbeClient::rectOf(treeRow(QStringLiteral("A"))).center()));
    QList<QJsonObject> channels;
    WAIT_VERIFY((channels = channelRows(QStringLiteral("A"))).size() == 4, 20000);
    const QRect first = WidgetProbeClient::rectOf(channels.first());
    QVERIFY(m_screen.click(QPoint(first.left() + 10, first.center().y())));
    WAIT_COMPARE(captions(), QStringList{QStringLiteral("A")}, 30000);

    // The compare panel's add button: the left one of its two.
    QList<QJsonObject> buttons;
    for (const QJsonValue &button : m_probe.widgets(m_page + QStringLiteral("/m_pFrameComparePic/compareOPBtn"))) {
        if (button.toObject().value("visible").toBool())
            buttons << button.toObject();
    }
    QVERIFY(!buttons.isEmpty());
    std::sort(buttons.begin(), buttons.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return WidgetProbeClient::rectOf(a).left() < WidgetProbeClient::rectOf(b).left();
    });
    QVERIFY(clickWidget(buttons.first()));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("AddOptionDialog/m_pBtnLocal")), 30000);
    QVERIFY(m_screen.click(m_probe.centre(QStringLiteral("AddOptionDialog/m_pBtnLocal"))));
    // The folder first: Return on it opens it and empties the field.
    QVERIFY(typeIntoFileDialog(m_probe, m_screen, m_driver, m_dir.path() + QLatin1Char('/')));
    WAIT_VERIFY(m_probe.text(QStringLiteral("fileNameEdit")).isEmpty(), 30000);
    QVERIFY(typeTextInto(m_probe, m_screen, m_driver, QStringLiteral("fileNameEdit"), QStringLiteral("compare-905.jpg")));
    shot(QStringLiteral("k0-file"));
    QVERIFY(m_driver.key(QStringLiteral("Return")));

    WAIT_COMPARE(held().size(), heldBefore + 1, 30000);
    bool sent = false;
    for (const QJsonValue &face : held())
        sent = sent || face.toObject().value("MD5").toString() == md5;
    QVERIFY2(sent, qPrintable(md5));
    const auto stripTiles = [&] {
        int shown = 0;
        for (const QJsonValue &tile : m_probe.widgets(m_page + QStringLiteral("/*"), QStringLiteral("ktAttendanceFaceImageWidget")))
            shown += tile.toObject().value("visible").toBool() ? 1 : 0;
        return shown;
    };
    WAIT_COMPARE(stripTiles(), 1, 30000);
    QCOMPARE(m_probe.text(m_page + QStringLiteral("/m_pLabPage_3")), QStringLiteral("/1"));
    QVERIFY(waitGone());
    shot(QStringLiteral("k1-strip"));

    // The strip's face comes checked: the search compares with it.
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnSearch")));
    QJsonObject session;
    WAIT_VERIFY((session = m_devsim.control({{"cmd", "ai_store"}, {"device", "nvra"}}).value("face_search").toObject())
                        .value("open")
                        .toBool()
                    && session.value("compare").toBool(),
                60000);
    const int found = session.value("count").toInt();
    QVERIFY(found > 0);
    WAIT_COMPARE(captions(), QStringList{QStringLiteral("A[%1]").arg(found)}, 60000);
    QVERIFY(waitGone());
    QList<QRect> rects;
    WAIT_VERIFY(([&] {
                    rects.clear();
                    for (const QJsonValue &tile : m_probe.widgets(m_page + QStringLiteral("/KTFaceImageWidget"))) {
                        if (tile.toObject().value("visible").toBool())
                            rects << WidgetProbeClient::rectOf(tile.toObject());
                    }
                    return rects.size() == qMin(30, found);
                }()),
                30000);
    QVERIFY(m_screen.click(rects.first().center()));
    QString simi;
    WAIT_VERIFY(!(simi = m_probe.text(m_page + QStringLiteral("/m_pEditSimi"))).isEmpty(), 30000);
    shot(QStringLiteral("k2-compared"));
    bool ok = false;
    const double score = QString(simi).remove(QLatin1Char('%')).toDouble(&ok);
    QVERIFY2(ok && score >= 90 && score < 100, qPrintable(simi));
}

// A drops the HTTP connection its object search came on, with only A's tab
// left on the human and vehicle page: notice 1312, the wait ends without
// its time-out, and A's tab keeps its count.
void tst_FaceSearchClient::recorderDroppedMidSearchEndsTheWait()
{
    if (m_objectsA < 0)
        QSKIP("needs the object search");
    const QList<QJsonObject> tabs = aiSearchTabs();
    QCOMPARE(tabs.size(), 3);
    QVERIFY(clickWidget(tabs.at(1)));
    m_page = QStringLiteral("m_HumanVehiclePage");
    m_tree = m_page + QStringLiteral("/m_pGrpTree");
    WAIT_VERIFY(m_probe.visible(m_tree), 30000);
    // B's tab (the right one) closes.
    QList<QJsonObject> closers;
    for (const QJsonValue &button : m_probe.widgets(m_page + QStringLiteral("/faceDevBtn/m_pBtnClose"))) {
        if (button.toObject().value("visible").toBool())
            closers << button.toObject();
    }
    QCOMPARE(closers.size(), 2);
    std::sort(closers.begin(), closers.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return WidgetProbeClient::rectOf(a).left() < WidgetProbeClient::rectOf(b).left();
    });
    QVERIFY(clickWidget(closers.last()));
    const QStringList onlyA{QStringLiteral("A[%1]").arg(m_objectsA)};
    WAIT_COMPARE(captions(), onlyA, 30000);
    QVERIFY(waitGone());

    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "nvra"}, {"path", "/API/AI/SnapedObjects/Search"},
                              {"close", true}, {"delay_ms", 300}})
                .value("ok")
                .toBool());
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}, {"clear", true}});
    m_probe.clearNotices();
    QVERIFY(click(m_page + QStringLiteral("/m_pBtnSearchHV")));
    // The search reaches A, which then drops the link.
    WAIT_VERIFY(m_devsim.control({{"cmd", "ai_requests"}, {"device", "nvra"}}).value("requests").toArray().size() > 0,
                30000);
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1312)), 30000);
    // Far within the wait's own minute.
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")), 10000);
    shot(QStringLiteral("l-dropped"));
    QCOMPARE(captions(), onlyA);
}

QTEST_MAIN(tst_FaceSearchClient)
#include "tst_facesearchclient.moc"
