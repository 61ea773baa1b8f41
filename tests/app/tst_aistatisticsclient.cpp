// The real client's AI statistics window (page 19) on devsim: recorder A, an
// AI recorder on the HTTP route whose CH1 counts crossings and offers a
// space heat map, CH2 a time heat map, CH4 neither; its counts are fixed
// with ai_stats for today. The operator ticks channels in each page's tree
// with the real pointer and searches: cross counting daily (table, export
// read back from the sheet) and weekly, a channel without the function, the
// space heat map as painted and the time map's chart and workbook, face
// statistics for the week with its legend and workbook (a group A counts but
// does not list among them), human and vehicle with the type
// pop-up. What A received is read from devsim's control port.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/probedinput.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "support/xlsxcells.h"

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

const QString clientPassword = QStringLiteral("Statistics#2026");
const QString devicePassword = QStringLiteral("Admin#2061");
// Both the recorder's configuration and the devsim control commands use this id, so the two sides
// must keep the same string.
const QString recorderA = QStringLiteral("nvra");

// Builds the devsim entry for the one recorder of the test. The "statistics" object names CH1 and
// CH2 only; CH3 and CH4 have no entry, and crossChannelWithoutTheFunction() relies on that for
// CH4.
QJsonObject recorder()
{
    const QJsonObject statistics{{"channels", QJsonObject{{"CH1", QJsonObject{{"ai_cross_count", true}, {"heat_map_type", 1}}},
                                                          {"CH2", QJsonObject{{"heat_map_type", 0}}}}}};
    // Groups 1 and 2 are the listed ones. The face test also fixes a record with group -1, which
    // has no entry here and so must be shown by number.
    const QJsonObject ai{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}},
                                               QJsonObject{{"Id", 2}, {"Name", "Visitors"}}}},
                         {"statistics", statistics}};
    // tickChannel() waits until it sees at least four channel rows, so "channels" cannot drop
    // below 4 without changing that check too.
    return QJsonObject{{"id", recorderA},
                       {"name", "A"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"media", QJsonObject{{"loop_seconds", 4}}},
                       {"device_info", QJsonObject{{"support_face_config", true},
                                                   {"support_human_vehicle_search", true},
                                                   {"support_ai_cc", true},
                                                   {"support_heat_map", true}}},
                       {"ai", ai},
                       {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), devicePassword)}}};
}

// Turns a JSON value into one line of text for comparisons and failure messages. Objects and
// arrays need their own branches because QVariant::toString() gives an empty string for a map or a
// list; a scalar goes through the variant, and an array holding 0 becomes "[0]".
QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

} // namespace

// One client and one devsim serve all the tests, and QtTest runs the slots in the order they are
// declared. That order matters: crossChannelWithoutTheFunction() starts on the page, and with the
// weekly table, that crossCountingDailyAndWeekly() leaves behind.
class tst_AiStatisticsClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void crossCountingDailyAndWeekly();
    void crossChannelWithoutTheFunction();
    void spaceHeatMapAsPainted();
    void faceStatisticsOfTheWeek();
    void humanAndVehicleWithTheTypePopup();

private:
    bool startClient();
    // An empty name is passed on without the prefix. The heat map test uses that for the grabs it
    // repeats while polling.
    QImage shot(const QString &name) const { return m_screen.grab(name.isEmpty() ? QString() : QStringLiteral("aistats-") + name); }
    // Clicks with the real pointer, but keeps two quick clicks on nearly the same spot from being
    // taken as a double click. A second click 3 pixels away and 200 ms after the first waits
    // another 500 ms; one 10 or more pixels away (horizontal plus vertical distance) goes out at
    // once.
    bool click(const QPoint &at)
    {
        const int doubleClickMs = 700;
        if (m_sinceClick.isValid() && (at - m_lastClick).manhattanLength() < 10 && m_sinceClick.elapsed() < doubleClickMs)
            QTest::qWait(int(doubleClickMs - m_sinceClick.elapsed()));
        m_lastClick = at;
        m_sinceClick.start();
        return m_screen.click(at);
    }
    // An empty object, as for a widget that was not found, has no "visible" and gives false
    // without moving the pointer.
    bool clickWidget(const QJsonObject &widget)
    {
        return widget.value("visible").toBool() && click(WidgetProbeClient::rectOf(widget).center());
    }
    // Asks the probe for the widget on each call, so the click uses its present position and not
    // one from before a layout change.
    bool clickPath(const QString &path) { return clickWidget(m_probe.widget(path)); }
    // The tab of the window's column by its place: face, human and vehicle,
    // cross counting, heat map, attendance.
    bool clickTab(int place);
    // Expands the tree of a page down to A's channels and ticks channel n (from 0).
    bool tickChannel(const QString &tree, int channel);
    QList<QJsonObject> channelRows(const QString &tree);
    QJsonObject treeRow(const QString &tree, const QString &text);
    bool chooseInCombo(const QJsonObject &combo, const QString &text);
    // Compares with the text of the language file, so initTestCase() must have loaded the table
    // first.
    bool noticeSeen(int textId) { return m_probe.notices().contains(LanguageTable::text(textId)); }
    // The tests call this with clear set just before they press a search button, so that
    // lastRequest() cannot answer with a request from an earlier search.
    QJsonArray aiRequests(bool clear = false)
    {
        return m_devsim.control({{"cmd", "ai_requests"}, {"device", recorderA}, {"clear", clear}}).value("requests").toArray();
    }
    // Walks the whole log so that the latest request for the path wins. An empty object means none
    // has arrived, which the waiting checks use as "not yet".
    QJsonObject lastRequest(const QString &path)
    {
        QJsonObject last;
        for (const QJsonValue &r : aiRequests()) {
            if (r.toObject().value("path").toString() == path)
                last = r.toObject();
        }
        return last;
    }
    // Fixes the counts devsim will report, adding the command name and the device to what the
    // caller gives. In these commands channels count from 1, while tickChannel() counts from 0. A
    // reply without "ok" gives false.
    bool fix(const QJsonObject &command)
    {
        QJsonObject full = command;
        full.insert("cmd", "ai_stats");
        full.insert("device", recorderA);
        return m_devsim.control(full).value("ok").toBool();
    }
    bool saveAs(const QString &button, const QString &path);

    // The order of these members matters: they are built from top to bottom, and the screen and
    // the probe take paths inside m_dir, while the driver and the screen take the display and each
    // other by reference. Destruction runs the other way, so the directory goes last.
    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
    QPoint m_lastClick;
    QElapsedTimer m_sinceClick;
    // Taken once for the whole run, so the dates given to devsim and the dates expected from the
    // client are the same ones.
    const QDate m_today = QDate::currentDate();
};

// Brings everything up in a fixed order: devsim first, then the client's device configuration
// taken from it, then the display, and only then the client, which must find its recorder and its
// screen in place.
void tst_AiStatisticsClient::initTestCase()
{
    // A skip here skips all the tests, since none can run without the display and the pointer.
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config{{"devices", QJsonArray{recorder()}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("stats.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    // Both kinds of session must stand before the window is opened. A field that is absent from
    // the reply reads as 0 and so counts as not ready.
    const auto ready = [&] {
        const QJsonObject s = m_devsim.control({{"cmd", "sessions"}, {"device", recorderA}});
        return s.value("logins").toInt() > 0 && s.value("web_sessions").toInt() > 0;
    };
    WAIT_VERIFY(ready(), 60000);
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 19),
                30000);
    WAIT_VERIFY(m_probe.visible(QStringLiteral("m_pWidgetFace/m_pFaceTree")), 30000);
}

// Registers the client's own account in the fresh installation and then logs in with the same
// password. Success is reported only once a window matching the width of the display from
// initTestCase() is found.
bool tst_AiStatisticsClient::startClient()
{
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, m_probe.probeEnvironment()))
        return false;
    if (!m_driver.typeRegistration(clientPassword) || !m_driver.typeLogin(clientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

// The client goes before the display it draws on.
void tst_AiStatisticsClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

// Runs after each test. The picture is taken before Escape, which could close the very pop-up or
// dialog that explains the failure. Escape is sent only after a failure, so that something left
// open does not block the next test. Dropping the notices keeps noticeSeen() from matching an old
// one.
void tst_AiStatisticsClient::cleanup()
{
    m_screen.grabOnFailure();
    if (QTest::currentTestFailed())
        m_driver.key(QStringLiteral("Escape"));
    m_probe.notices(true);
}

// Finds the tab by position: hidden tab buttons are left out and the rest sorted from top to
// bottom, so place 2 is the third visible one. A place past the end gives false without a click.
bool tst_AiStatisticsClient::clickTab(int place)
{
    QList<QJsonObject> tabs;
    for (const QJsonValue &tab : m_probe.widgets(QStringLiteral("tabbutton"))) {
        if (tab.toObject().value("visible").toBool())
            tabs << tab.toObject();
    }
    std::sort(tabs.begin(), tabs.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return WidgetProbeClient::rectOf(a).top() < WidgetProbeClient::rectOf(b).top();
    });
    return place < tabs.size() && clickWidget(tabs.at(place));
}

// Looks at the first column only and returns the first row whose text matches exactly, or an empty
// object when there is none.
QJsonObject tst_AiStatisticsClient::treeRow(const QString &tree, const QString &text)
{
    for (const QJsonValue &row : m_probe.treeCells(tree)) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        if (cell.value("text").toString() == text)
            return cell;
    }
    return QJsonObject();
}

// Collects the rows below recorder A by depth. With A at depth 1, the rows that follow at depth 2
// are taken until one at depth 1 or less ends the run and sets deviceDepth back to -1. The list is
// empty while no row stands below A.
QList<QJsonObject> tst_AiStatisticsClient::channelRows(const QString &tree)
{
    QList<QJsonObject> rows;
    int deviceDepth = -1;
    for (const QJsonValue &row : m_probe.treeCells(tree)) {
        const QJsonObject cell = row.toArray().at(0).toObject();
        const int depth = cell.value("depth").toInt();
        if (cell.value("text").toString() == QLatin1String("A"))
            deviceDepth = depth;
        else if (deviceDepth >= 0 && depth > deviceDepth)
            rows << cell;
        else
            deviceDepth = -1;
    }
    return rows;
}

// The click toggles the box, so calling this twice for the same channel would not leave it ticked.
// At least four rows are present before the click, which makes 0 to 3 valid for channel.
bool tst_AiStatisticsClient::tickChannel(const QString &tree, int channel)
{
    QList<QJsonObject> rows;
    const bool shown = QTest::qWaitFor(
        [&] {
            rows = channelRows(tree);
            if (rows.size() >= 4)
                return true;
            // Expand whatever stands collapsed on the way to A's channels.
            for (const QString &text : {QStringLiteral("Devices"), QStringLiteral("A")}) {
                // The tree is read afresh for each name. "Devices" comes first, so that A can
                // already be found in the same pass once its parent has opened.
                const QJsonObject row = treeRow(tree, text);
                // A row without an "expanded" value counts as collapsed.
                if (!row.isEmpty() && !row.value("expanded").toBool(false)) {
                    m_screen.doubleClick(WidgetProbeClient::rectOf(row).center());
                    QTest::qWait(300);
                }
            }
            return false;
        },
        TestTimeScale::ms(20000));
    if (!shown) {
        // The tree as it stood goes to the log, cut to 3000 bytes, since the caller only sees
        // false.
        qWarning("%s", QJsonDocument(m_probe.treeCells(tree)).toJson(QJsonDocument::Compact).left(3000).constData());
        return false;
    }
    const QRect rect = WidgetProbeClient::rectOf(rows.at(channel));
    // Aims near the left edge, where the check box is, and not at the middle of the row.
    return click(QPoint(rect.left() + 10, rect.center().y()));
}

// Selects an entry by keyboard, counting steps from the current one: from index 0 to index 2 it
// sends Down twice and then Return. An entry already selected is left alone, and a text that is
// not offered gives false with the combo's contents in the log.
bool tst_AiStatisticsClient::chooseInCombo(const QJsonObject &combo, const QString &text)
{
    const int target = combo.value("items").toArray().toVariantList().indexOf(text);
    if (target < 0) {
        qWarning("the combo offers no %s: %s", qPrintable(text), qPrintable(compact(combo)));
        return false;
    }
    const int current = combo.value("currentIndex").toInt();
    if (current == target)
        return true;
    if (!clickWidget(combo))
        return false;
    // The keys must wait for the pop-up, because a closed combo box would take the arrows itself.
    if (!QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("*"), QStringLiteral("QComboBoxPrivateContainer")); },
                         TestTimeScale::ms(30000)))
        return false;
    const QString key = target > current ? QStringLiteral("Down") : QStringLiteral("Up");
    for (int step = 0; step < qAbs(target - current); ++step) {
        if (!m_driver.key(key))
            return false;
    }
    // Waiting for the pop-up to go keeps the caller's next click from landing on it.
    return m_driver.key(QStringLiteral("Return"))
        && QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("QComboBoxPrivateContainer")); },
                           TestTimeScale::ms(30000));
}

// Returns once the path has been entered, not when the file is written, so callers wait for the
// workbook themselves.
bool tst_AiStatisticsClient::saveAs(const QString &button, const QString &path)
{
    if (!clickPath(button))
        return false;
    return typeIntoFileDialog(m_probe, m_screen, m_driver, path);
}

void tst_AiStatisticsClient::crossCountingDailyAndWeekly()
{
    QJsonArray daily;
    // Hour 9 gets 35 while the others get 0, 1 or 2, so a 35 in any other row would show that
    // hours are shifted.
    for (int hour = 0; hour < 24; ++hour)
        daily.append(hour == 9 ? 35 : hour % 3);
    QVERIFY(fix({{"kind", "cross"}, {"channel", 1}, {"date", m_today.toString(Qt::ISODate)}, {"values", daily}}));
    QVERIFY(clickTab(2));
    const QString tree = QStringLiteral("m_pWidgetCross/m_pGrpTree");
    WAIT_VERIFY(m_probe.visible(tree), 30000);
    QVERIFY(tickChannel(tree, 0));
    aiRequests(true);
    QVERIFY(clickPath(QStringLiteral("m_pWidgetCross/m_SearchBtn")));
    const QString table = QStringLiteral("m_pWidgetCross/tableView");
    WAIT_COMPARE(m_probe.cells(table).size(), 24, 30000);
    QCOMPARE(m_probe.cellText(table, 9, 1), QStringLiteral("9:00-9:59"));
    QCOMPARE(m_probe.cellText(table, 9, 2), QStringLiteral("35"));
    // The configuration first, then the query of the ticked channel.
    const QJsonObject query = lastRequest(QStringLiteral("/API/AI/CCStatistics/Set"));
    QVERIFY2(!lastRequest(QStringLiteral("/API/AI/CCStatistics/Get")).isEmpty(), qPrintable(compact(aiRequests())));
    // channel_info is keyed by channel. Only one channel is ticked, so the first entry is the one
    // asked for.
    const QJsonObject asked = query.value("data").toObject().value("channel_info").toObject().constBegin().value().toObject();
    QCOMPARE(asked.value("report_type").toString(), QStringLiteral("Daily report"));
    QCOMPARE(asked.value("search_date").toString(), m_today.toString(Qt::ISODate));
    QCOMPARE(asked.value("cross_type").toString(), QStringLiteral("Cross In"));
    QVERIFY(m_probe.visible(QStringLiteral("m_pWidgetCross/m_pheatMapChart")));

    // The workbook reads back one row per hour.
    const QString written = m_dir.filePath(QStringLiteral("cross.xlsx"));
    // The name typed has an extra dotted part, yet the file awaited is cross.xlsx:
    // "cross.day.xlsx" is expected to be cut at its first dot.
    QVERIFY(saveAs(QStringLiteral("m_pWidgetCross/m_ExportBtn"), m_dir.filePath(QStringLiteral("cross.day.xlsx"))));
    // Existence alone could catch a file still being written, so the wait also asks for all 25
    // rows, the header and 24 hours.
    WAIT_VERIFY(QFile::exists(written) && XlsxCells::rows(written, 3).size() == 25, 30000);
    const QList<QStringList> rows = XlsxCells::rows(written, 3);
    QCOMPARE(rows.at(0), (QStringList{"NO", "Time", "Count"}));
    // The header is row 0, so hour 9 is in row 10 and numbered 10. The count reads back with a
    // leading #, the number in the first column without.
    QCOMPARE(rows.at(10), (QStringList{"10", m_today.toString(Qt::ISODate) + " 9:00-9:59", "#35"}));

    // Weekly: seven rows from the Monday, named by their weekday.
    QVERIFY(fix({{"kind", "cross"}, {"channel", 1}, {"date", m_today.toString(Qt::ISODate)},
                 {"values", QJsonArray{7, 6, 5, 4, 3, 2, 1}}}));
    QVERIFY(chooseInCombo(m_probe.widget(QStringLiteral("m_pWidgetCross/comboBox")), LanguageTable::text(1488)));
    QVERIFY(clickPath(QStringLiteral("m_pWidgetCross/m_SearchBtn")));
    WAIT_COMPARE(m_probe.cells(table).size(), 7, 30000);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 2 days, a Sunday
    // 6, and a Monday stays.
    const QDate monday = m_today.addDays(1 - m_today.dayOfWeek());
    QCOMPARE(m_probe.cellText(table, 0, 1), LanguageTable::text(1326) + "(" + monday.toString("M.dd") + ")");
    QCOMPARE(m_probe.cellText(table, 6, 1), LanguageTable::text(1325) + "(" + monday.addDays(6).toString("M.dd") + ")");
    // The seven values all differ, so 7 in the first row shows that the week starts with the first
    // value.
    QCOMPARE(m_probe.cellText(table, 0, 2), QStringLiteral("7"));
    shot(QStringLiteral("cross-weekly"));
}

// Continues on the cross counting page as the test before left it, with CH1 ticked and the weekly
// result in the table.
void tst_AiStatisticsClient::crossChannelWithoutTheFunction()
{
    const QString tree = QStringLiteral("m_pWidgetCross/m_pGrpTree");
    QVERIFY(m_probe.visible(tree));
    // Ticking CH4 unticks CH1; the device says CH4 counts nothing.
    QVERIFY(tickChannel(tree, 3));
    // Cleared right before the search, so the notice awaited below can only come from what
    // follows.
    m_probe.notices(true);
    QVERIFY(clickPath(QStringLiteral("m_pWidgetCross/m_SearchBtn")));
    WAIT_VERIFY(noticeSeen(1592), 30000);
    // The failed search must not bring a new result: the table is either hidden or still holds the
    // seven weekly rows.
    QVERIFY(!m_probe.visible(QStringLiteral("m_pWidgetCross/tableView")) || m_probe.cells(QStringLiteral("m_pWidgetCross/tableView")).size() == 7);
}

// Checks the space map by its pixels, then the time map of the same channel through its chart and
// workbook. The pixels are polled, because the request reaching devsim does not mean the picture
// is painted yet.
void tst_AiStatisticsClient::spaceHeatMapAsPainted()
{
    // Two cells: nothing, and the hottest.
    QVERIFY(fix({{"kind", "heat_space"}, {"channel", 1}, {"date", m_today.toString(Qt::ISODate)},
                 {"grid", QJsonObject{{"width", 2}, {"height", 1}, {"values", QJsonArray{12, 255}}}}}));
    QVERIFY(clickTab(3));
    const QString tree = QStringLiteral("m_pWidgetHeatMap/m_pGrpTree");
    WAIT_VERIFY(m_probe.visible(tree), 30000);
    QVERIFY(tickChannel(tree, 0));
    aiRequests(true);
    QVERIFY(clickPath(QStringLiteral("m_pWidgetHeatMap/m_SearchHeatMapBtn")));
    WAIT_VERIFY(!lastRequest(QStringLiteral("/API/AI/HeatMapStatistics/Set")).isEmpty(), 30000);
    const QRect viewer = WidgetProbeClient::rectOf(m_probe.widget(QStringLiteral("m_pWidgetHeatMap/m_pheatMapWidget")));
    QVERIFY(viewer.width() > 100 && viewer.height() > 100);
    // The right half carries the bar's red end at alpha 160 over the
    // background; the left half shows the background alone.
    const auto painted = [&] {
        const QImage grab = shot(QString()).copy(viewer);
        // Three quarters and one quarter of the width are the middles of the two cells: at 800
        // pixels wide, x is 600 and 200. Both samples are taken at the same height.
        const QColor hot = grab.pixelColor(grab.width() * 3 / 4, grab.height() / 3);
        const QColor cold = grab.pixelColor(grab.width() / 4, grab.height() / 3);
        // The limits hold over any background if the bar ends in pure red: at alpha 160 red is at
        // least 160, and green and blue are at most 95.
        return hot.red() >= 150 && hot.green() <= 110 && hot.blue() <= 110 && cold.red() < 140;
    };
    WAIT_VERIFY(painted(), 30000);
    shot(QStringLiteral("heat-space"));
    const QJsonObject asked = lastRequest(QStringLiteral("/API/AI/HeatMapStatistics/Set"))
                                  .value("data").toObject().value("channel_info").toObject().value("CH1").toObject();
    QCOMPARE(asked.value("heat_map_type").toInt(), 1);
    QCOMPARE(asked.value("start_hour").toInt(), 0);
    QCOMPARE(asked.value("end_hour").toInt(), 23);

    // The time map of the same channel charts its hours, and its workbook
    // holds them.
    QJsonArray hours;
    // Each hour gets its own number plus one, so every count from 1 to 24 tells which hour it
    // belongs to; hour 23 must appear as 24 in the last row.
    for (int hour = 0; hour < 24; ++hour)
        hours.append(hour + 1);
    QVERIFY(fix({{"kind", "heat_time"}, {"channel", 1}, {"date", m_today.toString(Qt::ISODate)}, {"values", hours}}));
    QVERIFY(chooseInCombo(m_probe.widget(QStringLiteral("m_pWidgetHeatMap/comboBox_2")), LanguageTable::text(1492)));
    QVERIFY(clickPath(QStringLiteral("m_pWidgetHeatMap/m_SearchHeatMapBtn")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("m_pWidgetHeatMap/m_pheatMapChart")), 30000);
    // The log still holds the space search, and lastRequest() picks the newer one. The default of
    // -1 matters, because a missing type would otherwise read as the expected 0.
    QCOMPARE(lastRequest(QStringLiteral("/API/AI/HeatMapStatistics/Set"))
                 .value("data").toObject().value("channel_info").toObject().value("CH1").toObject()
                 .value("heat_map_type").toInt(-1), 0);
    const QString written = m_dir.filePath(QStringLiteral("heat.xlsx"));
    QVERIFY(saveAs(QStringLiteral("m_pWidgetHeatMap/m_ExportBtn"), written));
    WAIT_VERIFY(QFile::exists(written) && XlsxCells::rows(written, 3).size() == 25, 30000);
    QCOMPARE(XlsxCells::rows(written, 3).at(24), (QStringList{"24", m_today.toString(Qt::ISODate) + " 23:00-23:59", "#24"}));
    shot(QStringLiteral("heat-time"));
}

// Four of the five fixed records fall in this week. The fifth, on the Sunday before, must stay
// out: counted in, it would turn the 50% share of Staff into 40%.
void tst_AiStatisticsClient::faceStatisticsOfTheWeek()
{
    const QDate monday = m_today.addDays(1 - m_today.dayOfWeek());
    const auto at = [&](int day, const char *time) { return monday.addDays(day).toString(Qt::ISODate) + " " + time; };
    QVERIFY(fix({{"kind", "face"}, {"channel", 1},
                 {"values", QJsonArray{QJsonObject{{"time", at(0, "08:00:00")}, {"group", 1}},
                                       QJsonObject{{"time", at(0, "09:00:00")}, {"group", 1}},
                                       QJsonObject{{"time", at(1, "11:00:00")}, {"group", -1}},
                                       QJsonObject{{"time", at(2, "10:00:00")}, {"group", 2}},
                                       QJsonObject{{"time", monday.addDays(-1).toString(Qt::ISODate) + " 12:00:00"}, {"group", 2}}}}}));
    QVERIFY(clickTab(0));
    const QString tree = QStringLiteral("m_pWidgetFace/m_pFaceTree");
    WAIT_VERIFY(m_probe.visible(tree), 30000);
    QVERIFY(tickChannel(tree, 0));
    QVERIFY(chooseInCombo(m_probe.widget(QStringLiteral("m_pWidgetFace/comboBox_FaceType")), LanguageTable::text(1001)));
    aiRequests(true);
    QVERIFY(clickPath(QStringLiteral("m_pWidgetFace/m_FaceSearch")));
    const QString legend = QStringLiteral("m_pWidgetFace/m_pieListWidget");
    // Three entries are expected, one for each group with a record in the week: -1, 1 and 2.
    WAIT_VERIFY(m_probe.visible(legend) && m_probe.cells(legend).size() == 3, 30000);
    const QJsonObject search = lastRequest(QStringLiteral("/API/AI/FaceStatistics/Search")).value("data").toObject();
    QCOMPARE(search.value("StartTime").toString(), monday.toString(Qt::ISODate) + " 00:00:00");
    QCOMPARE(search.value("EndTime").toString(), monday.addDays(6).toString(Qt::ISODate) + " 23:59:59");
    // The request counts channels from 0, so CH1, which is channel 1 in the fixed counts, is 0
    // here.
    QCOMPARE(compact(search.value("Chn")), QStringLiteral("[0]"));
    // The shares of the four records of the week, with two decimals; the
    // group A counts but does not list (-1) is named by its number.
    const QString unlisted = LanguageTable::text(1968).arg(-1);
    QStringList texts;
    for (const QJsonValue &label : m_probe.widgets(legend + QStringLiteral("/*"), QStringLiteral("QLabel")))
        texts << label.toObject().value("text").toString();
    // Two of four records give 50.00% and one of four gives 25.00%. Only the presence of the texts
    // is checked, not their order or which share belongs to which name.
    QVERIFY2(texts.contains(QStringLiteral("50.00%")) && texts.contains(QStringLiteral("25.00%"))
                 && texts.contains(unlisted) && texts.contains(QStringLiteral("Staff")),
             qPrintable(texts.join('|')));
    QVERIFY(m_probe.visible(QStringLiteral("m_pWidgetFace/m_pFaceChart")));
    shot(QStringLiteral("face-week"));

    // The workbook: a column per counted group, each count under its group.
    const QString written = m_dir.filePath(QStringLiteral("faces.xlsx"));
    QVERIFY(saveAs(QStringLiteral("m_pWidgetFace/m_ExportFace"), m_dir.filePath(QStringLiteral("faces.week.xlsx"))));
    // Ten rows: the header, seven days in rows 1 to 7, row 8 and the totals in row 9. As with the
    // cross counting export, the second dotted part of the typed name is expected to be gone.
    WAIT_VERIFY(QFile::exists(written) && XlsxCells::rows(written, 7).size() == 10, 30000);
    const QList<QStringList> rows = XlsxCells::rows(written, 7);
    const auto day = [&](int d, const char *time) { return monday.addDays(d).toString(Qt::ISODate) + " " + time; };
    // The unlisted group has its column before the listed ones, and an empty column separates the
    // groups from the sum.
    QCOMPARE(rows.at(0), (QStringList{"Start Time", "End Time", unlisted, "Staff", "Visitors", "", "Summary"}));
    QCOMPARE(rows.at(1), (QStringList{day(0, "00:00:00"), day(0, "23:59:59"), "#0", "#2", "#0", "", "#2"}));
    QCOMPARE(rows.at(2), (QStringList{day(1, "00:00:00"), day(1, "23:59:59"), "#1", "#0", "#0", "", "#1"}));
    QCOMPARE(rows.at(3), (QStringList{day(2, "00:00:00"), day(2, "23:59:59"), "#0", "#0", "#1", "", "#1"}));
    // The totals add up to 4, which again shows that the record of the week before was left out.
    QCOMPARE(rows.at(9), (QStringList{"Summary", "", "#1", "#2", "#1", "", "#4"}));
}

// Follows the type selection from the pop-up into the request: what is ticked there decides how
// many codes the search sends.
void tst_AiStatisticsClient::humanAndVehicleWithTheTypePopup()
{
    QJsonArray hours;
    for (int hour = 0; hour < 24; ++hour)
        hours.append(hour == 14 ? 345 : 0);
    QVERIFY(fix({{"kind", "object"}, {"channel", 1}, {"date", m_today.toString(Qt::ISODate)}, {"values", hours}}));
    QVERIFY(clickTab(1));
    const QString tree = QStringLiteral("m_pWidgetHumanVehicle/m_pVehicleTree");
    WAIT_VERIFY(m_probe.visible(tree), 30000);
    QVERIFY(tickChannel(tree, 0));
    // Unticking one type in the pop-up leaves five codes in the request.
    QVERIFY(clickPath(QStringLiteral("m_pWidgetHumanVehicle/m_btnVehicleIntelligent")));
    const QString popup = QStringLiteral("IntelligentListWidget");
    WAIT_VERIFY(m_probe.visible(popup), 30000);
    const QJsonArray rows = m_probe.cells(popup);
    // One row stands for the whole list and six for the types, which is why unticking one type
    // leaves five codes.
    QCOMPARE(rows.size(), 7);
    const QRect second = WidgetProbeClient::rectOf(rows.at(1).toArray().at(0).toObject());
    QVERIFY(click(QPoint(second.left() + 10, second.center().y())));
    // The click was on the second row, but the first is watched: it must lose its tick as soon as
    // one of the types does.
    WAIT_VERIFY(m_probe.roleCells(popup, {Qt::CheckStateRole}).at(0).toArray().at(0).toObject()
                        .value("roles").toObject().value(QString::number(Qt::CheckStateRole)).toInt() == Qt::Unchecked,
                30000);
    // Escape only closes the pop-up; the request checked below shows that the changed selection is
    // kept.
    m_driver.key(QStringLiteral("Escape"));
    WAIT_VERIFY(!m_probe.visible(popup), 30000);
    aiRequests(true);
    QVERIFY(clickPath(QStringLiteral("m_pWidgetHumanVehicle/m_BtnVehicleSearch")));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("m_pWidgetHumanVehicle/m_pHumanChart")), 30000);
    const QJsonObject data = lastRequest(QStringLiteral("/API/AI/ObjectStatistics/Get")).value("data").toObject();
    // The day is asked for as hour boundaries, and 24 hours have 25 of them.
    QCOMPARE(data.value("TimePoints").toArray().size(), 25);
    QCOMPARE(data.value("TimePoints").toArray().first().toString(), m_today.toString(Qt::ISODate) + " 00:00:00");
    QCOMPARE(data.value("Type").toArray().size(), 5);
    QCOMPARE(compact(data.value("Chn")), QStringLiteral("[0]"));
    QVERIFY(m_probe.visible(QStringLiteral("m_pWidgetHumanVehicle/m_ExportVehicle")));
    shot(QStringLiteral("human-vehicle"));
}

// The class and its Q_OBJECT are defined in this .cpp, so the generated moc code has to be
// included after the class.
QTEST_MAIN(tst_AiStatisticsClient)
#include "tst_aistatisticsclient.moc"
