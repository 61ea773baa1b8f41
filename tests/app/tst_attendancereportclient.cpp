// The real client's attendance reports (the attendance tab of the AI data
// analysis window, page 19) on devsim's recorder "A", whose face group
// "Staff" holds three enrolled persons seen 450 times today. The operator
// chooses A on the live attendance screen (page 16) and presses its search:
// the tab opens on A, and its first search loads A's faces, then asks
// for the sightings and fetches them in chunks of 200; every row names its
// person; Replay plays the sighting in a window of its own. The calculation
// page gives one row per person for today, and its checked rows export as
// the calculation table and the statistics report, read back from the saved
// files. Over the week before today, with the rules, a holiday and a leave
// stored before the client starts, the calculation gives each day's status,
// times, leave and overtime level. A search that A refuses ends the wait at
// once with one notice, as do a reply that is no JSON and a fetch refused
// midway; an export into a folder that cannot be written tells so.
// What A received is read from devsim's control port.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/clientdatabases.h"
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
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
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
const QString liveScreen = QStringLiteral("Face_Attendance");
const QByteArray clientZone("Asia/Tokyo");

// The client's today, in the zone it runs in; the sightings are scripted on
// that date, so that they fall on the day its date edits show.
QDate clientToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(clientZone)).date();
}

QJsonObject reportRecorder()
{
    QJsonArray faces;
    for (int i = 0; i < staffNames.size(); ++i)
        faces.append(QJsonObject{{"Id", i + 1}, {"GrpId", 1}, {"Name", staffNames.at(i)}});
    const QJsonObject ai{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}}}}, {"faces", faces}};
    QJsonArray days;
    for (int back = 7; back >= 0; --back)
        days.append(clientToday().addDays(-back).toString(QStringLiteral("yyyy-MM-dd")));
    const QJsonArray recordings{QJsonObject{
        {"days", days},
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

// Every 30 s from 08:00 of the client's today, the three persons in turn, on channel 2.
QJsonArray todaysSightings()
{
    QJsonArray records;
    const QTime first(8, 0, 0);
    for (int i = 0; i < sightingCount; ++i) {
        records.append(QJsonObject{{"face", i % 3 + 1},
                                   {"chn", 2},
                                   {"time", QDateTime(clientToday(), first.addSecs(30 * i)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                                   {"seconds", 4}});
    }
    return records;
}

// One day of the week before today: Ann's clock times and the row the
// calculation gives (the page's fixed texts).
struct WeekDay
{
    QDate date;
    QStringList times;
    QStringList row; // workday, status, sign-in, sign-out, leave type, leave, level
};

// Rules: sign-in 08:00-09:00, sign-out 17:00-19:00, late and leave early 10
// minutes, on duty 09:00 to 17:00, Saturday and Sunday off. The first
// weekday of the week is a holiday of overtime level 2; the third working
// day after it Ann is on leave (the fill-check times count as her clock
// times); the others are normal, late and leave early, late.
QList<WeekDay> scriptedWeek()
{
    QList<WeekDay> week;
    const QString none;
    bool holiday = false;
    int working = 0;
    for (int back = 7; back >= 1; --back) {
        const QDate date = clientToday().addDays(-back);
        WeekDay day{date, {}, {}};
        if (date.dayOfWeek() >= 6) {
            day.times = QStringList{"10:00:00", "15:30:00"};
            day.row = QStringList{"Not Arrange work", "Overtime", "10:00:00", "15:30:00", none, "no leave", "No overtime"};
        } else if (!holiday) {
            holiday = true;
            day.row = QStringList{"Not Arrange work", "rest", none, none, none, "no leave", "Overtime level 2"};
        } else {
            switch (working++) {
            case 0:
                day.times = QStringList{"08:30:00", "17:30:00"};
                day.row = QStringList{"Arrange work", "normal work", "08:30:00", "17:30:00", none, "no leave", "No overtime"};
                break;
            case 1:
                day.times = QStringList{"09:05:00", "16:55:00"};
                day.row = QStringList{"Arrange work", "Late and leave early", "09:05:00", "16:55:00", none, "no leave", "No overtime"};
                break;
            case 2:
                day.row = QStringList{"Arrange work", "normal work", "08:10:00", "17:20:00", "Sick", "leave", "No overtime"};
                break;
            default:
                day.times = QStringList{"09:05:00", "17:30:00"};
                day.row = QStringList{"Arrange work", "Late", "09:05:00", "17:30:00", none, "no leave", "No overtime"};
                break;
            }
        }
        week << day;
    }
    return week;
}

// The week's clock times of Ann (face 1) on channel 2.
QJsonArray weekSightings()
{
    QJsonArray records;
    for (const WeekDay &day : scriptedWeek()) {
        for (const QString &time : day.times)
            records.append(QJsonObject{{"face", 1}, {"chn", 2}, {"time", day.date.toString(QStringLiteral("yyyy-MM-dd ")) + time}, {"seconds", 4}});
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
    void weekGivesEachDaysAttendance();
    void refusedSearchEndsTheWaitAtOnce();
    void exportToAnUnwritableFolderFails();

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
    // Stores the rules, the holiday, Ann's row and her leave in the client's
    // database before it starts.
    bool storeRules();
    // Chooses the device on the live attendance screen.
    bool chooseOnLiveScreen(const QString &device);
    bool typeDate(const QString &path, const QDate &date);
    // The labels of the playback window on show; empty without one.
    QStringList playbackLabels()
    {
        for (const QJsonValue &window : m_probe.windows()) {
            if (window.toObject().value("window").toString() != LanguageTable::text(427))
                continue;
            QStringList labels;
            for (const QJsonValue &label : window.toObject().value("labels").toArray())
                labels << label.toString();
            return labels;
        }
        return {};
    }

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
    QJsonArray sightings = todaysSightings();
    for (const QJsonValue &record : weekSightings())
        sightings.append(record);
    const QJsonObject scripted = m_devsim.control(
        {{"cmd", "ai_sightings"}, {"device", recorderA}, {"records", sightings}, {"clear", true}});
    QVERIFY2(scripted.value("ok").toBool(), QJsonDocument(scripted).toJson(QJsonDocument::Compact).constData());
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, config, m_dir.filePath(QStringLiteral("reports.json")), &error),
             qPrintable(error));
    QVERIFY(storeRules());
    QVERIFY(m_x.start(QSize(1920, 1080)));
    QVERIFY(startClient());
    // A logged in.
    WAIT_VERIFY(m_devsim.control({{"cmd", "sessions"}, {"device", recorderA}}).value("logins").toInt() > 0, 60000);
}

bool tst_AttendanceReportClient::startClient()
{
    QProcessEnvironment environment = m_probe.probeEnvironment();
    // Away from UTC: the device's seconds are its wall clock read as UTC.
    environment.insert(QStringLiteral("TZ"), QString::fromLatin1(clientZone));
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
    m_devsim.control(
        {{"cmd", "script_http"}, {"device", recorderA}, {"path", "/API/AI/SnapedFaces/Search"}, {"clear", true}});
}

QList<QJsonObject> tst_AttendanceReportClient::requestsOfA(const QString &msgType)
{
    QList<QJsonObject> sent;
    for (const QJsonValue &r :
         m_devsim.control({{"cmd", "ai_requests"}, {"device", recorderA}}).value("requests").toArray()) {
        // Only the reports' own: the live screen goes on asking for its own.
        const QString msgId = r.toObject().value("data").toObject().value("MsgId").toString();
        const bool reports = msgId.startsWith(QLatin1String("getCurModel_")) || msgId.startsWith(QLatin1String("Clock_"))
            || msgId.startsWith(QLatin1String("Calculat_"));
        if (reports && (msgType.isEmpty() || r.toObject().value("msgType").toString() == msgType))
            sent << r.toObject();
    }
    return sent;
}

bool tst_AttendanceReportClient::saveAs(const QString &path)
{
    return typeIntoFileDialog(m_probe, m_screen, m_driver, path);
}

bool tst_AttendanceReportClient::storeRules()
{
    const ClientDatabases base;
    const qlonglong device =
        base.number(QStringLiteral("base.db"), QStringLiteral("SELECT ID FROM TDevice WHERE Name = ?"), {QStringLiteral("A")});
    if (device <= 0)
        return false;
    base.column(QStringLiteral("base.db"),
                QStringLiteral("INSERT INTO TAttendanceBasicRules(Weekend_settings, Late, Leave_early, No_sign_in, "
                               "Not_signed_out, On_duty_time, Off_duty_time, Out_effective_time, In_effective_time) "
                               "VALUES(96, 10, 10, 0, 0, '09:00', '17:00', '17:00-19:00', '08:00-09:00')"));
    QDate holiday;
    QDate leave;
    int working = 0;
    for (const WeekDay &day : scriptedWeek()) {
        if (day.row.value(1) == QLatin1String("rest"))
            holiday = day.date;
        if (day.row.value(4) == QLatin1String("Sick"))
            leave = day.date;
        working += day.row.value(0) == QLatin1String("Arrange work") ? 1 : 0;
    }
    base.column(QStringLiteral("base.db"),
                QStringLiteral("INSERT INTO TAttendanceHolidaySetting(Holiday, Days, Holiday_type, Date, Grade, "
                               "Annual_cycle) VALUES('Founding day', 1, 1, ?, 2, 0)"),
                {holiday.toString(QStringLiteral("yyyy-MM-dd"))});
    base.column(QStringLiteral("base.db"),
                QStringLiteral("INSERT INTO TPersonnelManagement(FACENAME, GRPID, DeviceID, FACEID) VALUES(?, 1, ?, 1)"),
                {staffNames.at(0), device});
    const qlonglong person = base.number(QStringLiteral("base.db"),
                                         QStringLiteral("SELECT ID FROM TPersonnelManagement WHERE FACEID = 1"));
    const QString day = leave.toString(QStringLiteral("yyyy-MM-dd "));
    base.column(QStringLiteral("base.db"),
                QStringLiteral("INSERT INTO TAttendanceFillCheck(personID, StartTime, EndTime, MainType, SubType, "
                               "Remark) VALUES(?, ?, ?, 'Leave', 'Sick', '')"),
                {person, day + QStringLiteral("08:10:00"), day + QStringLiteral("17:20:00")});
    return person > 0 && holiday.isValid() && leave.isValid() && working == 4
        && base.number(QStringLiteral("base.db"), QStringLiteral("SELECT COUNT(*) FROM TAttendanceFillCheck")) == 1
        && base.number(QStringLiteral("base.db"), QStringLiteral("SELECT COUNT(*) FROM TAttendanceBasicRules")) == 1;
}

bool tst_AttendanceReportClient::typeDate(const QString &path, const QDate &date)
{
    // A click on the first section takes it; the dashes move to the next.
    const QJsonObject editor = m_probe.widget(path);
    const QRect r = WidgetProbeClient::rectOf(editor);
    const QString main = m_driver.findWindow("1920x10");
    const QString text = date.toString(QStringLiteral("yyyy-M-d"));
    return editor.value("visible").toBool() && m_screen.click(QPoint(r.left() + 8, r.center().y())) && !main.isEmpty()
        && m_driver.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), main}) && m_driver.type(text)
        && m_driver.key(QStringLiteral("Tab"));
}

bool tst_AttendanceReportClient::chooseOnLiveScreen(const QString &device)
{
    if (!click(liveScreen + QStringLiteral("/m_pLabCustomName")))
        return false;
    QJsonObject menu;
    if (!QTest::qWaitFor(
            [&] {
                menu = m_probe.widget(QStringLiteral("*"), QStringLiteral("ktPopMenuWidget"));
                return menu.value("visible").toBool();
            },
            TestTimeScale::ms(20000)))
        return false;
    for (const QJsonValue &action : menu.value("actions").toArray()) {
        if (action.toObject().value("text").toString() == device)
            return m_screen.click(WidgetProbeClient::rectOf(action.toObject()).center())
                && QTest::qWaitFor([&] { return m_probe.text(liveScreen + QStringLiteral("/m_pLabCustomName")) == device; },
                                   TestTimeScale::ms(20000));
    }
    return false;
}

// Search on the live attendance screen (page 16) opens the reports' record
// page on its device.
void tst_AttendanceReportClient::firstSearchLoadsFacesThenFetchesInChunks()
{
    // Asked for again until it shows: on a busy machine the first ask could
    // reach a client still settling after its start (twice in about ten
    // full 2-core runs the page never showed, and every later case failed).
    // Asking for an open page only raises it.
    WAIT_VERIFY(m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 16)
                    && QTest::qWaitFor([&] { return m_probe.visible(liveScreen + QStringLiteral("/m_pBtnSearch")); },
                                       TestTimeScale::ms(5000)),
                60000);
    QVERIFY(chooseOnLiveScreen(QStringLiteral("A")));
    clearRequests();
    QVERIFY(click(liveScreen + QStringLiteral("/m_pBtnSearch")));
    WAIT_VERIFY(m_probe.visible(recordPage + QStringLiteral("/AttendanceTable")), 30000);
    QCOMPARE(m_probe.text(recordPage + QStringLiteral("/comboBox")), QStringLiteral("A"));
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
    const QString today = clientToday().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(search.value("StartTime").toString(), today + QStringLiteral(" 00:00:00"));
    // Clock times before the next day's sign-in window count for today.
    QCOMPARE(search.value("EndTime").toString(),
             clientToday().addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:00:00"));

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
    const QJsonArray row = m_probe.cells(recordPage + QStringLiteral("/AttendanceTable")).at(0).toArray();
    const QString at = row.at(3).toObject().value("text").toString();
    const QRect rect = WidgetProbeClient::rectOf(row.at(5).toObject());
    QVERIFY(!rect.isEmpty());
    m_probe.clearNotices();
    // The replay icon, 25 px, a little right of the cell's middle.
    const QPoint icon(rect.left() + (rect.width() - 55) / 2 + 27, rect.center().y());
    QVERIFY(m_screen.moveTo(icon));
    QVERIFY(m_screen.click(icon));
    // The player's window shows the sighting's channel playing from its second on.
    const auto playsFromTheSighting = [&] {
        const QStringList labels = playbackLabels();
        return std::any_of(labels.cbegin(), labels.cend(),
                           [&](const QString &label) { return label.startsWith(at.left(18)); });
    };
    WAIT_VERIFY(playsFromTheSighting(), 60000);
    QVERIFY(!m_probe.notices().contains(LanguageTable::text(1377)));
    // Closing the window frees Replay for the next sighting.
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    WAIT_VERIFY(playbackLabels().isEmpty(), 30000);
    QVERIFY(m_screen.click(icon));
    WAIT_VERIFY(!playbackLabels().isEmpty(), 60000);
    QVERIFY(!m_probe.notices().contains(LanguageTable::text(1377)));
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    WAIT_VERIFY(playbackLabels().isEmpty(), 30000);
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
    const QString today = clientToday().toString(QStringLiteral("yyyy-MM-dd"));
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
    // A refusal, in the look of a failure.
    QVERIFY(m_probe.failureNotices().contains(LanguageTable::text(1864)));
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

void tst_AttendanceReportClient::weekGivesEachDaysAttendance()
{
    QVERIFY(click(QStringLiteral("AttendanceCalculation")));
    WAIT_VERIFY(m_probe.visible(calculationPage + QStringLiteral("/btnSearch")), 30000);
    const QList<WeekDay> week = scriptedWeek();
    QVERIFY(typeDate(calculationPage + QStringLiteral("/StartDateTimeEdit"), week.first().date));
    QVERIFY(typeDate(calculationPage + QStringLiteral("/EndDateTimeEdit"), week.last().date));
    const QJsonObject name = m_probe.widget(calculationPage + QStringLiteral("/EditName"));
    QVERIFY(m_screen.click(WidgetProbeClient::rectOf(name).center()));
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")) && m_driver.type(staffNames.at(0)));
    WAIT_COMPARE(m_probe.text(calculationPage + QStringLiteral("/EditName")), staffNames.at(0), 30000);
    clearRequests();
    QVERIFY(click(calculationPage + QStringLiteral("/btnSearch")));
    WAIT_COMPARE(rowCount(calculationPage), week.size(), 60000);
    QVERIFY(waitIdle());
    const QJsonObject search = requestsOfA(QStringLiteral("AI_searchSnapedFaces")).value(0).value("data").toObject();
    QCOMPARE(search.value("StartTime").toString(), week.first().date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    QCOMPARE(search.value("EndTime").toString(), clientToday().toString(QStringLiteral("yyyy-MM-dd 08:00:00")));
    const QJsonArray rows = m_probe.cells(calculationPage + QStringLiteral("/AttendanceTable"));
    for (int i = 0; i < week.size(); ++i) {
        QStringList shown;
        for (int column = 4; column <= 10; ++column)
            shown << rows.at(i).toArray().at(column).toObject().value("text").toString();
        const QString date = rows.at(i).toArray().at(3).toObject().value("text").toString();
        QCOMPARE(date, week.at(i).date.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(rows.at(i).toArray().at(2).toObject().value("text").toString(), staffNames.at(0));
        QVERIFY2(shown == week.at(i).row, qPrintable(date + QStringLiteral(": ") + shown.join(QLatin1Char('|'))));
    }
}

void tst_AttendanceReportClient::refusedSearchEndsTheWaitAtOnce()
{
    QVERIFY(click(QStringLiteral("AttendanceCalculation")));
    WAIT_VERIFY(m_probe.visible(calculationPage + QStringLiteral("/btnSearch")), 30000);
    // A refused search, a body that is no JSON, and a fetch refused after
    // the first chunk: one notice each, and the wait ends far within its
    // own minute.
    const QString searchPath = QStringLiteral("/API/AI/SnapedFaces/Search");
    const QList<QJsonObject> faults{
        {{"cmd", "ai_fail"}, {"device", recorderA}, {"msgType", "AI_searchSnapedFaces"}, {"Result", 3}},
        {{"cmd", "script_http"}, {"device", recorderA}, {"path", searchPath}, {"body", "<html>busy</html>"}},
        {{"cmd", "ai_fail"}, {"device", recorderA}, {"msgType", "AI_getSnapedFaces"}, {"Result", 3}}};
    for (const QJsonObject &fault : faults) {
        const QJsonObject set = m_devsim.control(fault);
        QVERIFY2(set.value("ok").toBool(), QJsonDocument(set).toJson(QJsonDocument::Compact).constData());
        m_probe.clearNotices();
        QVERIFY(click(calculationPage + QStringLiteral("/btnSearch")));
        WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(1312)), 30000);
        WAIT_VERIFY(!m_probe.visible(QStringLiteral("*"), QStringLiteral("WaitingDialog")), 10000);
        QCOMPARE(m_probe.notices().count(LanguageTable::text(1312)), 1);
        QCOMPARE(rowCount(calculationPage), 0);
        m_devsim.control({{"cmd", "ai_fail"}, {"device", recorderA}, {"clear", true}});
        m_devsim.control({{"cmd", "script_http"}, {"device", recorderA}, {"path", searchPath}, {"clear", true}});
    }
}

void tst_AttendanceReportClient::exportToAnUnwritableFolderFails()
{
    QVERIFY(click(QStringLiteral("AttendanceRecord")));
    WAIT_VERIFY(m_probe.visible(recordPage + QStringLiteral("/btnExport")), 30000);
    WAIT_COMPARE(rowCount(recordPage), sightingCount, 30000);
    const QRect box = WidgetProbeClient::rectOf(
        m_probe.cells(recordPage + QStringLiteral("/AttendanceTable")).at(0).toArray().at(0).toObject());
    QVERIFY(m_screen.click(QPoint(box.left() + 10, box.center().y())));
    // A "folder" that is a file: no one, not even root, writes below it.
    const QString folder = m_dir.filePath(QStringLiteral("plain-file"));
    QFile plain(folder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    m_probe.clearNotices();
    QVERIFY(click(recordPage + QStringLiteral("/btnExport")));
    QVERIFY(saveAs(folder + QStringLiteral("/records")));
    WAIT_VERIFY(m_probe.notices().contains(LanguageTable::text(481)), 30000);
}

QTEST_MAIN(tst_AttendanceReportClient)
#include "tst_attendancereportclient.moc"
