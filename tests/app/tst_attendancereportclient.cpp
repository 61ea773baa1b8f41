// The real client's attendance reports (the attendance tab of the AI data
// analysis window, page 19) on devsim's recorder "A", whose face group
// "Staff" holds three enrolled persons seen 450 times today. The operator
// opens the tab and searches: the first search loads A's faces, then asks
// for the sightings and fetches them in chunks of 200; every row names its
// person; Replay plays the sighting in a window of its own. The calculation
// page gives one row per person for today, and its checked rows export as
// the calculation table and the statistics report, read back from the saved
// files. A search that A refuses ends the wait at once with one notice.
// What A received is read from devsim's control port.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "support/xlsxcells.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString reportClientPassword = QStringLiteral("Reports#2026");
const QString reportDevicePassword = QStringLiteral("Admin#2059");
const QString recorderA = QStringLiteral("nvra");
const QStringList staffNames{QStringLiteral("Ann Lee"), QStringLiteral("Bo Chan"), QStringLiteral("Cy Diaz")};
const int sightingCount = 450;
const QString recordPage = QStringLiteral("m_AttandanceRecordPage");
const QString calculationPage = QStringLiteral("m_AttandanceCalculationPage");

QJsonObject reportRecorder()
{
    QJsonArray faces;
    for (int i = 0; i < staffNames.size(); ++i)
        faces.append(QJsonObject{{"Id", i + 1}, {"GrpId", 1}, {"Name", staffNames.at(i)}});
    const QJsonObject ai{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}}}}, {"faces", faces}};
    const QJsonArray recordings{QJsonObject{
        {"days", QJsonArray{0}},
        {"channels", QJsonArray{1, 2}},
        {"spans", QJsonArray{QJsonObject{{"begin", "00:00:00"}, {"end", "23:59:59"}, {"type", 1}}}}}};
    return QJsonObject{{"id", recorderA},
                       {"name", "A"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"ai", ai},
                       {"recordings", recordings},
                       {"media", QJsonObject{{"loop_seconds", 4}}},
                       {"device_info", QJsonObject{{"support_face_config", true}, {"support_face_attendance", true}}},
                       {"users", QJsonArray{DevsimProcess::user(QStringLiteral("admin"), reportDevicePassword)}}};
}

// Every 30 s from 08:00 today, the three persons in turn, on channel 2.
QJsonArray todaysSightings()
{
    QJsonArray records;
    const QTime first(8, 0, 0);
    for (int i = 0; i < sightingCount; ++i) {
        records.append(QJsonObject{{"face", i % 3 + 1},
                                   {"chn", 2},
                                   {"time", first.addSecs(30 * i).toString(QStringLiteral("hh:mm:ss"))},
                                   {"seconds", 4}});
    }
    return records;
}

} // namespace

class tst_AttendanceReportClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void firstSearchLoadsFacesThenFetchesInChunks();
    void replayPlaysTheSighting();
    void calculationExportsTheCheckedRows();
    void refusedSearchEndsTheWaitAtOnce();

private:
    bool startClient();
    bool click(const QString &path)
    {
        const QJsonObject widget = m_probe.widget(path);
        return widget.value("visible").toBool() && m_screen.click(WidgetProbeClient::rectOf(widget).center());
    }
    QList<QJsonObject> requestsOfA(const QString &msgType);
    void clearRequests() { m_devsim.control({{"cmd", "ai_requests"}, {"device", recorderA}, {"clear", true}}); }
    bool waitIdle()
    {
        return QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")); },
                               TestTimeScale::ms(30000));
    }
    int rowCount(const QString &page) { return m_probe.cells(page + QStringLiteral("/AttendanceTable")).size(); }
    bool saveAs(const QString &path);

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    DevsimProcess m_devsim;
    QProcess m_client;
};

void tst_AttendanceReportClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    const QJsonObject config{{"devices", QJsonArray{reportRecorder()}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    const QJsonObject scripted = m_devsim.control(
        {{"cmd", "ai_sightings"}, {"device", recorderA}, {"records", todaysSightings()}, {"clear", true}});
    QVERIFY2(scripted.value("ok").toBool(), QJsonDocument(scripted).toJson(QJsonDocument::Compact).constData());
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("reports.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 19),
                30000);
    // The window's five tab buttons, top to bottom; the last is attendance.
    QList<QJsonObject> tabs;
    WAIT_VERIFY((tabs = [&] {
                    QList<QJsonObject> shown;
                    for (const QJsonValue &tab : m_probe.widgets(QStringLiteral("tabbutton"), QStringLiteral("QPushButton")))
                        if (tab.toObject().value("visible").toBool())
                            shown << tab.toObject();
                    return shown;
                }()).size() == 5,
                30000);
    std::sort(tabs.begin(), tabs.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return WidgetProbeClient::rectOf(a).top() < WidgetProbeClient::rectOf(b).top();
    });
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(tabs.last()).center()));
    WAIT_VERIFY(m_probe.visible(recordPage + QStringLiteral("/btnSearch")), 30000);
    // A logged in: the page lists it.
    WAIT_COMPARE(m_probe.text(recordPage + QStringLiteral("/comboBox")), QStringLiteral("A"), 60000);
}

bool tst_AttendanceReportClient::startClient()
{
    QProcessEnvironment environment = m_probe.probeEnvironment();
    // Away from UTC: the device's seconds are its wall clock read as UTC.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Tokyo"));
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, environment))
        return false;
    if (!m_driver.typeRegistration(reportClientPassword) || !m_driver.typeLogin(reportClientPassword))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

void tst_AttendanceReportClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_AttendanceReportClient::cleanup()
{
    m_screen.grabOnFailure();
    for (int attempt = 0; attempt < 3 && m_probe.visible(QStringLiteral("fileNameEdit")); ++attempt) {
        m_driver.key(QStringLiteral("Escape"));
        (void)QTest::qWaitFor([&] { return !m_probe.visible(QStringLiteral("fileNameEdit")); }, TestTimeScale::ms(5000));
    }
    m_devsim.control({{"cmd", "ai_fail"}, {"device", recorderA}, {"clear", true}});
}

QList<QJsonObject> tst_AttendanceReportClient::requestsOfA(const QString &msgType)
{
    QList<QJsonObject> sent;
    for (const QJsonValue &r :
         m_devsim.control({{"cmd", "ai_requests"}, {"device", recorderA}}).value("requests").toArray()) {
        if (msgType.isEmpty() || r.toObject().value("msgType").toString() == msgType)
            sent << r.toObject();
    }
    return sent;
}

bool tst_AttendanceReportClient::saveAs(const QString &path)
{
    if (!QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("fileNameEdit")); }, TestTimeScale::ms(30000)))
        return false;
    if (!m_screen.click(m_probe.centre(QStringLiteral("fileNameEdit"))) || !m_driver.key(QStringLiteral("ctrl+a"))
        || !m_driver.type(path))
        return false;
    if (!QTest::qWaitFor([&] { return m_probe.text(QStringLiteral("fileNameEdit")) == path; }, TestTimeScale::ms(30000)))
        return false;
    return m_driver.key(QStringLiteral("Return"));
}

void tst_AttendanceReportClient::firstSearchLoadsFacesThenFetchesInChunks()
{
    clearRequests();
    QVERIFY(click(recordPage + QStringLiteral("/btnSearch")));
    WAIT_COMPARE(rowCount(recordPage), sightingCount, 60000);
    QVERIFY(waitIdle());
    QStringList order;
    QList<int> starts;
    QList<int> counts;
    for (const QJsonObject &request : requestsOfA(QString())) {
        const QJsonObject data = request.value("data").toObject();
        order << data.value("MsgId").toString();
        if (request.value("msgType").toString() == QLatin1String("AI_getSnapedFaces")) {
            starts << data.value("StartIndex").toInt();
            counts << data.value("Count").toInt();
        }
    }
    // The faces first, then the search and its three fetches.
    QCOMPARE(order, (QStringList{"getCurModel_GetAddedFacesId_Zelvo", "getCurModel_GetAddedFaces_Zelvo",
                                 "Clock_SearchSnapedFaces_Zelvo", "Clock_GetSnapedFaces_Zelvo",
                                 "Clock_GetSnapedFaces_Zelvo", "Clock_GetSnapedFaces_Zelvo"}));
    QCOMPARE(starts, (QList<int>{0, 200, 400}));
    QCOMPARE(counts, (QList<int>{200, 200, 50}));
    const QJsonObject search = requestsOfA(QStringLiteral("AI_searchSnapedFaces")).value(0).value("data").toObject();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(search.value("StartTime").toString(), today + QStringLiteral(" 00:00:00"));
    // No rules stored yet: the search ends at the next midnight.
    QCOMPARE(search.value("EndTime").toString(),
             QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));

    // Every row names one of the three, at the time devsim holds.
    QSet<QString> names;
    QStringList times;
    const QJsonArray rows = m_probe.cells(recordPage + QStringLiteral("/AttendanceTable"));
    for (const QJsonValue &row : rows) {
        names.insert(row.toArray().at(2).toObject().value("text").toString());
        times << row.toArray().at(3).toObject().value("text").toString();
    }
    QCOMPARE(names, QSet<QString>(staffNames.cbegin(), staffNames.cend()));
    QVERIFY2(times.contains(today + QStringLiteral(" 08:00:00")), qPrintable(times.mid(0, 3).join(',')));
    QVERIFY(times.contains(today + QStringLiteral(" 11:44:30")));

    // A second search on the same device asks for no faces again.
    clearRequests();
    QVERIFY(click(recordPage + QStringLiteral("/btnSearch")));
    WAIT_VERIFY(requestsOfA(QStringLiteral("AI_getSnapedFaces")).size() == 3, 60000);
    QVERIFY(waitIdle());
    QVERIFY(requestsOfA(QStringLiteral("AI_getAddedFacesId")).isEmpty());
    QCOMPARE(rowCount(recordPage), sightingCount);
}

void tst_AttendanceReportClient::replayPlaysTheSighting()
{
    WAIT_COMPARE(rowCount(recordPage), sightingCount, 30000);
    const QJsonObject cell =
        m_probe.cells(recordPage + QStringLiteral("/AttendanceTable")).at(0).toArray().at(5).toObject();
    const QRect rect = WidgetProbeClient::rectOf(cell);
    QVERIFY(!rect.isEmpty());
    m_probe.clearNotices();
    // The replay icon, 25 px, a little right of the cell's middle.
    const QPoint icon(rect.left() + (rect.width() - 55) / 2 + 27, rect.center().y());
    QVERIFY(m_screen.moveTo(icon));
    QVERIFY(m_screen.click(icon));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("*"), QStringLiteral("Widget_Playback_Fisheye")), 60000);
    QVERIFY(!m_probe.notices().contains(LanguageTable::text(1377)));
    // Closing the window frees Replay for the next sighting.
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("Widget_Playback_Fisheye")), 30000);
    QVERIFY(m_screen.click(icon));
    WAIT_VERIFY(m_probe.visible(QStringLiteral("*"), QStringLiteral("Widget_Playback_Fisheye")), 60000);
    QVERIFY(!m_probe.notices().contains(LanguageTable::text(1377)));
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("Widget_Playback_Fisheye")), 30000);
}

void tst_AttendanceReportClient::calculationExportsTheCheckedRows()
{
    QVERIFY(click(QStringLiteral("AttendanceCalculation")));
    WAIT_VERIFY(m_probe.visible(calculationPage + QStringLiteral("/btnSearch")), 30000);
    QVERIFY(m_probe.visible(calculationPage + QStringLiteral("/btnReport")));
    WAIT_COMPARE(m_probe.text(calculationPage + QStringLiteral("/comboBox")), QStringLiteral("A"), 30000);
    clearRequests();
    QVERIFY(click(calculationPage + QStringLiteral("/btnSearch")));
    WAIT_COMPARE(rowCount(calculationPage), 3, 60000);
    QVERIFY(waitIdle());
    QCOMPARE(requestsOfA(QStringLiteral("AI_getSnapedFaces")).size(), 3);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList names;
    for (const QJsonValue &row : m_probe.cells(calculationPage + QStringLiteral("/AttendanceTable"))) {
        names << row.toArray().at(2).toObject().value("text").toString();
        QCOMPARE(row.toArray().at(3).toObject().value("text").toString(), today);
    }
    QCOMPARE(names, staffNames);

    // Nothing checked: nothing to export.
    m_probe.clearNotices();
    QVERIFY(click(calculationPage + QStringLiteral("/btnExport")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1864)), 30000);
    QVERIFY(!m_probe.visible(QStringLiteral("fileNameEdit")));

    // Check the rows by hand, last first: the workbook follows that order.
    const QJsonArray rows = m_probe.cells(calculationPage + QStringLiteral("/AttendanceTable"));
    for (int row : {2, 0, 1}) {
        const QRect box = WidgetProbeClient::rectOf(rows.at(row).toArray().at(0).toObject());
        QVERIFY(m_screen.click(QPoint(box.left() + 10, box.center().y())));
    }
    const QString folder = m_dir.filePath(QStringLiteral("v1.2"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(click(calculationPage + QStringLiteral("/btnExport")));
    QVERIFY(saveAs(folder + QStringLiteral("/march.csv")));
    const QString table = folder + QStringLiteral("/march.xlsx");
    WAIT_VERIFY(QFile::exists(table), 30000);
    QMap<QString, QString> cells;
    WAIT_VERIFY(!(cells = XlsxCells::cells(table)).isEmpty(), 30000);
    QCOMPARE(cells.value("A1"), LanguageTable::text(157));
    QCOMPARE(cells.value("B2"), staffNames.at(2));
    QCOMPARE(cells.value("B3"), staffNames.at(0));
    QCOMPARE(cells.value("B4"), staffNames.at(1));
    QCOMPARE(cells.value("A4"), QStringLiteral("3"));
    QCOMPARE(cells.value("C2"), today);
    QVERIFY(!cells.contains("A5"));

    QVERIFY(click(calculationPage + QStringLiteral("/btnReport")));
    QVERIFY(saveAs(folder + QStringLiteral("/report")));
    const QString report = folder + QStringLiteral("/report.xlsx");
    WAIT_VERIFY(QFile::exists(report), 30000);
    WAIT_VERIFY(!(cells = XlsxCells::cells(report)).isEmpty(), 30000);
    QCOMPARE(cells.value("E1"), QStringLiteral("A Attendance statistics report"));
    QCOMPARE(cells.value("E2"), today + QStringLiteral(" - ") + today);
    QCOMPARE(cells.value("A4"), today);
    QCOMPARE(cells.value("B4"), QStringLiteral("3"));
    QVERIFY(!cells.contains("A5"));
}

void tst_AttendanceReportClient::refusedSearchEndsTheWaitAtOnce()
{
    QVERIFY(click(QStringLiteral("AttendanceCalculation")));
    WAIT_VERIFY(m_probe.visible(calculationPage + QStringLiteral("/btnSearch")), 30000);
    const QJsonObject failed = m_devsim.control(
        {{"cmd", "ai_fail"}, {"device", recorderA}, {"msgType", "AI_searchSnapedFaces"}, {"Result", 3}});
    QVERIFY(failed.value("ok").toBool());
    m_probe.clearNotices();
    QVERIFY(click(calculationPage + QStringLiteral("/btnSearch")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1312)), 30000);
    // Far within the wait's own minute.
    WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")), 10000);
    QCOMPARE(m_probe.notices().count(LanguageTable::text(1312)), 1);
    QCOMPARE(rowCount(calculationPage), 0);
}

QTEST_MAIN(tst_AttendanceReportClient)
#include "tst_attendancereportclient.moc"
