// The attendance reports without a device: the clock-in table and its check
// boxes, the three workbooks read back from the saved files, the search's
// requests and its fetch loop, the record and calculation page and the
// attendance tab against a scripted face hub, the result table's delegate
// and the data-analysis window's tabs and shared wait. The clock runs in a
// zone away from UTC, so that a device's seconds shown in local time would
// show.
#include "ai/aidevicelist.h"
#include "ai/attendance/attendancedetaildialog.h"
#include "ai/attendance/attendanceworkbooks.h"
#include "ai/attendance/ktattendancecalculationmodel.h"
#include "ai/attendance/ktattendancedataanalysis.h"
#include "ai/attendance/ktattendancedatamodel.h"
#include "ai/attendance/ktattendancerecordorcalculation.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "ai/attendance/ktrecordcalculationdelegate.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/statistics/ktdataanalysis.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "support/shownnotice.h"
#include "support/xlsxcells.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// Seconds of a device wall time ("yyyy-MM-dd hh:mm:ss" read as UTC).
qint64 deviceSeconds(const QString &wallTime)
{
    // fromString() reads the text in the local zone; setTimeSpec() then relabels the same digits
    // as UTC without converting them. Without that step "2026-03-02 08:30:00" would be taken as
    // Tokyo time and give seconds nine hours earlier.
    QDateTime t = QDateTime::fromString(wallTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t.toSecsSinceEpoch();
}

// One entry of a reply's SnapedFaceInfo list. The times go in as doubles because that is how
// QJsonValue holds numbers; seconds since 1970 fit a double exactly.
QJsonObject sighting(int faceId, const QString &start, const QString &end, int channel)
{
    return QJsonObject{{"MatchedFaceId", faceId},
                       {"StartTime", double(deviceSeconds(start))},
                       {"EndTime", double(deviceSeconds(end))},
                       {"Chn", channel}};
}

// The caller owns the row and frees it with qDeleteAll(). The sign-in and sign-out times are left
// as the constructor sets them, so a test that looks at them sets them itself.
KTAttendanceCalculationObj *dayRow(const QString &name, const QDate &date, bool workday, int status, int level,
                                   bool onLeave)
{
    auto *row = new KTAttendanceCalculationObj;
    row->personName = name;
    row->date = date;
    row->workday = workday;
    row->status = status;
    row->overtimeLevel = level;
    row->onLeave = onLeave;
    row->leaveText = onLeave ? QStringLiteral("Sick") : QString();
    return row;
}

} // namespace

// Runs the attendance models, pages and windows in one process against hand-made devices. Dialogs,
// requests and notices are replaced by callbacks, so a test calls a page's method, emits the
// device's answer from its FaceOperateObj and checks what was sent or shown. The core objects, the
// person model and the devices in m_devices outlive a single test, which is why tests restore the
// login state they change and why each new page starts with emptied lists.
class tst_AttendanceReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void recordRowsKeepKnownFacesInOrder();
    void checkStatesFollowTheHeader_data();
    void checkStatesFollowTheHeader();

    void exportPathDropsTheExtension_data();
    void exportPathDropsTheExtension();
    void recordListFollowsTheCheckedOrder();
    void calculationTableWritesTheLanguageTexts();
    void statisticsReportCountsPerDate();
    void statisticsReportWithoutRowsHasHeadersOnly();
    void unwritableFolderFails();

    void searchRequestsFollowTheRoute_data();
    void searchRequestsFollowTheRoute();
    void fetchLoopEndsAfterItsChunks_data();
    void fetchLoopEndsAfterItsChunks();

    void pageSearchesFetchesAndShows();
    void pageRefusals_data();
    void pageRefusals();
    void hubFailureEndsTheWaitAtOnce();
    void loginChangesDuringASearch();
    void deletedDeviceIsNone();
    void replayCountsAWindowUntilItIsGone();
    void pageExportsWhatIsChecked();

    void facesLoadThenTheAskingPageSearches();
    void faceLoadWithoutFacesOrOnFailureEndsTheWait();
    void silentOrLostDeviceEndsTheFaceLoad_data();
    void silentOrLostDeviceEndsTheFaceLoad();

    void detailShowsTheSearchedPersonByFaceId();

    void delegateHandlesOnlyItsModesColumn_data();
    void delegateHandlesOnlyItsModesColumn();

    void analysisWindowTabsAndSharedWait();

private:
    DeviceIteminfo *makeDevice(qulonglong id, const QString &name);
    bool loadPersons(DeviceIteminfo *device, const QList<QPair<int, QString>> &faces);
    std::unique_ptr<KTAttendanceRecordOrCalculation> makePage(bool record);
    QString cell(const QString &path, const QString &reference);

    // Holds the base database and every workbook the tests write; the folder is removed together
    // with the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Owned here and handed to AiDeviceList by the callback set in initTestCase(). A test that
    // deletes a device itself must take it out of this list first.
    QList<DeviceIteminfo *> m_devices;
    // Notice ids in the order the page raised them. makePage() empties the list, and within a test
    // it keeps growing unless the test clears it.
    QList<int> m_notices;
    // The request envelopes a page wanted to send. Nothing reaches a network, so the tests play
    // the device's part by emitting the hub's signals.
    QList<QJsonObject> m_sent;
};

// Prepares what the tests share: the time zone, the language texts, the base database with its
// upgraded schema, the core objects and the source of devices. The database is opened and upgraded
// before the core objects are created.
void tst_AttendanceReports::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Tokyo is nine hours ahead of UTC all year. A device time wrongly shown as local time would
    // turn "2026-03-02 17:40:05" into "2026-03-03 02:40:05", so even the date would differ.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    // Qt has to know the pointer type by name before a queued connection or a signal spy can carry
    // it.
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    upgradeBaseSchema();
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getPersonManagementModel() != nullptr);
    // The callback reads m_devices anew at each call, so a device made in the middle of a test is
    // found the next time the list is asked for.
    AiDeviceList::setDeviceSource([this] { return m_devices; });
    // The page finds a channel's records through the session's services.
    DeviceSessionServices::install();
}

void tst_AttendanceReports::cleanupTestCase()
{
    // The source goes first, because its callback captures this object and would return pointers
    // to devices deleted on the next line.
    AiDeviceList::setDeviceSource({});
    qDeleteAll(m_devices);
    m_devices.clear();
    m_locator.reset();
}

// Makes a device that counts as logged in, with a hub of its own, and adds it to the shared list.
// For a device set up like this the page's search carries FaceInfo, the form searchData() builds
// when its last argument is true.
DeviceIteminfo *tst_AttendanceReports::makeDevice(qulonglong id, const QString &name)
{
    auto *device = new DeviceIteminfo(false, nullptr);
    device->ID = id;
    device->Name = name;
    device->m_LoginStatus = 1;
    device->m_ConnState = 0;
    device->SupportFaceOP = true;
    // The page's search names one channel for each of these, so pageSearchesFetchesAndShows()
    // expects four entries in Chn.
    device->ChannelNum = 4;
    device->m_IsHttps = 2;
    device->m_FaceOperate = new FaceOperateObj(device, device);
    // Group 2 is inserted before group 1 so that the expected GrpId list [1, 2] shows ascending
    // order and not the order of insertion.
    device->faceGroups.insert(2, QJsonObject{{"Id", 2}});
    device->faceGroups.insert(1, QJsonObject{{"Id", 1}});
    m_devices.append(device);
    return device;
}

// Gives the person model a face list for the device, all in group 1, and returns once the model
// reports it as taken over. False means that no report came within ten seconds.
bool tst_AttendanceReports::loadPersons(DeviceIteminfo *device, const QList<QPair<int, QString>> &faces)
{
    KTPersonManagementModel *model = Model_ServiceLocator::getPersonManagementModel();
    QList<QJsonObject> list;
    for (const auto &face : faces)
        list.append(QJsonObject{{"Id", face.first}, {"Name", face.second}, {"GrpId", 1}});
    // The spy has to exist before setDeviceFaces() runs, or a report sent from inside that call
    // would go unseen.
    QSignalSpy merged(model, &KTPersonManagementModel::SaveFaceInfoFinished);
    model->currentDevice = device;
    model->setDeviceFaces(list, qint64(device->ID));
    // wait() answers true only for a signal that arrives while it is waiting; the count covers one
    // that came before.
    return merged.wait(10000) || merged.count() > 0;
}

// Builds a page that runs without an operator or a device. The two sinks capture this object and
// write to its shared lists, so only the page made last should be in use when a test reads them.
std::unique_ptr<KTAttendanceRecordOrCalculation> tst_AttendanceReports::makePage(bool record)
{
    auto page = std::make_unique<KTAttendanceRecordOrCalculation>();
    page->setMode(record);
    // The wait dialog is handed to a function that does nothing, so starting a wait returns at
    // once. isWaiting() still reports the wait, and the test goes on to emit the answer.
    page->setWaitRunner([](WaitingDialog *) {});
    page->setNoticeSink([this](int id) { m_notices << id; });
    page->setRequestSink([this](DeviceIteminfo *, const QJsonObject &envelope, int) { m_sent << envelope; });
    // Emptied as the last step, so that nothing from an earlier page or from setting this one up
    // is counted.
    m_notices.clear();
    m_sent.clear();
    return page;
}

// value() gives an empty string both for a cell that does not exist and for one without text.
// Tests that need to tell them apart use contains() on the whole map.
QString tst_AttendanceReports::cell(const QString &path, const QString &reference)
{
    return XlsxCells::cells(path).value(reference);
}

// ---------------------------------------------------------------- table

void tst_AttendanceReports::recordRowsKeepKnownFacesInOrder()
{
    KTAttendanceDataModel model;
    // Deliberately not in time order. Faces 0 and 9 have no entry in the name map passed below, so
    // only the first and last records become rows, and Bo at 17:40 stays above Ann at 08:30.
    const QList<QJsonObject> records{sighting(7, "2026-03-02 17:40:05", "2026-03-02 17:40:09", 2),
                                     sighting(0, "2026-03-02 09:00:00", "2026-03-02 09:00:01", 0),
                                     sighting(9, "2026-03-02 09:10:00", "2026-03-02 09:10:01", 0),
                                     sighting(5, "2026-03-02 08:30:00", "2026-03-02 08:30:02", 1)};
    model.setRecords(records, {{5, QStringLiteral("Ann")}, {7, QStringLiteral("Bo")}});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.index(0, KTAttendanceDataModel::NameColumn).data().toString(), QStringLiteral("Bo"));
    QCOMPARE(model.index(1, KTAttendanceDataModel::NameColumn).data().toString(), QStringLiteral("Ann"));
    // The device's own clock, not shifted by this machine's zone.
    QCOMPARE(model.index(0, KTAttendanceDataModel::StartColumn).data().toString(), QStringLiteral("2026-03-02 17:40:05"));
    QCOMPARE(model.index(0, KTAttendanceDataModel::EndColumn).data().toString(), QStringLiteral("2026-03-02 17:40:09"));
    // The number counts the rows shown, from 1: Ann is the fourth record given but gets 2.
    QCOMPARE(model.index(1, KTAttendanceDataModel::NumberColumn).data().toInt(), 2);
    QCOMPARE(model.rowAt(0)->channel, 2);
    // The Replay column has no text of its own; KTRecordCalculationDelegate handles the clicks in
    // it.
    QCOMPARE(model.index(0, KTAttendanceDataModel::ReplayColumn).data(), QVariant());
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(model.index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Replay"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), LanguageTable::text(761));
}

// steps: "row:state" applied in order, "all:state" the header's check box.
void tst_AttendanceReports::checkStatesFollowTheHeader_data()
{
    // States are Qt's numbers: 0 unchecked, 1 partly checked, 2 checked. headerStates lists what
    // the model reports to the header, one entry for each report; checkedRows lists row indexes in
    // the order they were checked, which the export follows.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("headerStates");
    QTest::addColumn<QList<int>>("checkedRows");
    QTest::newRow("one of three") << QStringList{"1:2"} << QList<int>{1} << QList<int>{1};
    // After rows 2 and 0 only part of the three is checked, so the header hears 1 twice; row 1
    // completes the set and it hears 2.
    QTest::newRow("all by hand reports all") << QStringList{"2:2", "0:2", "1:2"} << QList<int>{1, 1, 2}
                                             << QList<int>{2, 0, 1};
    // The second check reports to the header again, but the row is in the list only once.
    QTest::newRow("twice is once") << QStringList{"1:2", "1:2"} << QList<int>{1, 1} << QList<int>{1};
    // Checking everything through the header reports nothing back to it. The only report is the 1
    // that follows when row 1 is unchecked.
    QTest::newRow("unchecking one of all") << QStringList{"all:2", "1:0"} << QList<int>{1} << QList<int>{0, 2};
    // Row 2 keeps its first place and the header's check box appends rows 0 and 1 after it, giving
    // 2, 0, 1.
    QTest::newRow("header adds the rest in row order")
        << QStringList{"2:2", "all:2"} << QList<int>{1} << QList<int>{2, 0, 1};
    QTest::newRow("last unchecked reports none") << QStringList{"0:2", "0:0"} << QList<int>{1, 0} << QList<int>{};
    QTest::newRow("partial state keeps the list") << QStringList{"0:2", "0:1"} << QList<int>{1, 0} << QList<int>{0};
    // The table has rows 0 to 2, so the index for row 3 is invalid and setData() neither changes
    // nor reports anything.
    QTest::newRow("row beyond the table") << QStringList{"3:2"} << QList<int>{} << QList<int>{};
}

void tst_AttendanceReports::checkStatesFollowTheHeader()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, headerStates);
    QFETCH(QList<int>, checkedRows);
    KTAttendanceDataModel model;
    // All three sightings are of the same face. They stay separate rows, so a check belongs to a
    // row and not to a person.
    model.setRecords({sighting(1, "2026-03-02 08:00:00", "2026-03-02 08:00:00", 0),
                      sighting(1, "2026-03-02 09:00:00", "2026-03-02 09:00:00", 0),
                      sighting(1, "2026-03-02 10:00:00", "2026-03-02 10:00:00", 0)},
                     {{1, QStringLiteral("Ann")}});
    // Created after the table is filled, so a report caused by setRecords() would not be counted
    // among the steps.
    QSignalSpy header(&model, &KTAttendanceDataModel::checkstatetoheadview);
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(':'));
        if (parts.at(0) == QLatin1String("all"))
            model.oncheckstatechange(parts.at(1).toInt());
        else
            model.setData(model.index(parts.at(0).toInt(), 0), parts.at(1).toInt(), Qt::CheckStateRole);
    }
    QList<int> emitted;
    for (const QList<QVariant> &signal : header)
        emitted << signal.at(0).toInt();
    QCOMPARE(emitted, headerStates);
    QList<int> checked;
    // The model hands out row pointers; looking them up in rows() turns them back into the indexes
    // the data table uses.
    for (KTAttendanceRecordObj *row : model.checkedRows())
        checked << model.rows().indexOf(row);
    QCOMPARE(checked, checkedRows);
}

// ---------------------------------------------------------------- workbooks

void tst_AttendanceReports::exportPathDropsTheExtension_data()
{
    // The file name is cut at its first dot and ".xlsx" is added. Dots in the folder part are left
    // alone.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/tmp/out/march" << "/tmp/out/march.xlsx";
    QTest::newRow("other extension") << "/tmp/out/march.csv" << "/tmp/out/march.xlsx";
    // Both the "2024" part and the old extension go: "march.2024.xlsx" becomes "march" and then
    // "march.xlsx".
    QTest::newRow("two dots") << "/tmp/out/march.2024.xlsx" << "/tmp/out/march.xlsx";
    // A cut at the first dot of the whole path would give "/tmp/v1.xlsx" here.
    QTest::newRow("dotted folder") << "/tmp/v1.2/march" << "/tmp/v1.2/march.xlsx";
    QTest::newRow("dotted folder and name") << "/tmp/v1.2/march.csv" << "/tmp/v1.2/march.xlsx";
}

void tst_AttendanceReports::exportPathDropsTheExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, path);
    QCOMPARE(attendanceExportPath(chosen), path);
}

void tst_AttendanceReports::recordListFollowsTheCheckedOrder()
{
    KTAttendanceDataModel model;
    model.setRecords({sighting(1, "2026-03-02 08:30:00", "2026-03-02 08:30:04", 0),
                      sighting(2, "2026-03-02 17:45:10", "2026-03-02 17:45:12", 1)},
                     {{1, QStringLiteral("Ann")}, {2, QStringLiteral("Bo")}});
    // The second row is checked first, so the sheet has to list Bo above Ann, although the table
    // shows them the other way round.
    model.setData(model.index(1, 0), 2, Qt::CheckStateRole);
    model.setData(model.index(0, 0), 2, Qt::CheckStateRole);
    const QString path = m_dir.filePath(QStringLiteral("records.xlsx"));
    QVERIFY(writeAttendanceRecordList(model.checkedRows(), path));
    const QMap<QString, QString> cells = XlsxCells::cells(path);
    QCOMPARE(cells.value("A1"), LanguageTable::text(157));
    QCOMPARE(cells.value("D1"), LanguageTable::text(1834));
    // The number is counted afresh in the sheet: Bo is row 2 of the table but number 1 here.
    QCOMPARE(cells.value("A2"), QStringLiteral("1"));
    QCOMPARE(cells.value("B2"), QStringLiteral("Bo"));
    QCOMPARE(cells.value("C2"), QStringLiteral("2026-03-02 17:45:10"));
    QCOMPARE(cells.value("D2"), QStringLiteral("2026-03-02 17:45:12"));
    QCOMPARE(cells.value("A3"), QStringLiteral("2"));
    QCOMPARE(cells.value("B3"), QStringLiteral("Ann"));
    // contains() shows that no further row was written at all, not just that its cell is empty.
    QVERIFY(!cells.contains("A4"));
}

void tst_AttendanceReports::calculationTableWritesTheLanguageTexts()
{
    // The rows differ in workday, status, overtime level and leave, so that the columns show
    // different texts. They are written in the order given: Cy on 3 March comes after Bo on 7
    // March.
    QList<KTAttendanceCalculationObj *> rows{dayRow("Ann", QDate(2026, 3, 2), true, 2, 0, false),
                                             dayRow("Bo", QDate(2026, 3, 7), false, 5, 2, true),
                                             dayRow("Cy", QDate(2026, 3, 3), true, 0, 0, false)};
    rows[0]->signInTime = QTime(9, 5, 0);
    rows[0]->signOutTime = QTime(17, 30, 0);
    // A default QTime is invalid, which is not the same as midnight; QTime(0, 0) would be a real
    // time.
    rows[2]->signInTime = QTime();
    rows[2]->signOutTime = QTime();
    const QString path = m_dir.filePath(QStringLiteral("calculation.xlsx"));
    QVERIFY(writeAttendanceCalculationTable(rows, path));
    const QMap<QString, QString> cells = XlsxCells::cells(path);
    QCOMPARE(cells.value("J1"), LanguageTable::text(1764));
    QCOMPARE(cells.value("A2"), QStringLiteral("1"));
    QCOMPARE(cells.value("C2"), QStringLiteral("2026-03-02"));
    QCOMPARE(cells.value("D2"), QStringLiteral("Arrange work"));
    QCOMPARE(cells.value("E2"), LanguageTable::text(1337));
    QCOMPARE(cells.value("F2"), QStringLiteral("09:05:00"));
    QCOMPARE(cells.value("G2"), QStringLiteral("17:30:00"));
    QCOMPARE(cells.value("I2"), LanguageTable::text(1886));
    QCOMPARE(cells.value("J2"), LanguageTable::text(1887));
    QCOMPARE(cells.value("D3"), QStringLiteral("Not Arrange work"));
    QCOMPARE(cells.value("E3"), LanguageTable::text(1764));
    QCOMPARE(cells.value("H3"), QStringLiteral("Sick"));
    QCOMPARE(cells.value("I3"), LanguageTable::text(1884));
    QCOMPARE(cells.value("J3"), LanguageTable::text(1725));
    QCOMPARE(cells.value("E4"), LanguageTable::text(1883));
    // An invalid time is an empty cell, not "00:00:00".
    QVERIFY(cells.value("F4").isEmpty());
    // The writer only reads the rows, so they are still the test's to free.
    qDeleteAll(rows);
}

void tst_AttendanceReports::statisticsReportCountsPerDate()
{
    const QDate monday(2026, 3, 2);
    const QDate saturday(2026, 3, 7);
    // Saturday's row comes first, yet Monday is expected in sheet row 4 and at the start of the
    // range in E2: the report groups by date and sorts.
    QList<KTAttendanceCalculationObj *> rows{dayRow("Cy", saturday, false, 6, 0, false),
                                             dayRow("Ann", monday, true, 2, 0, false),
                                             dayRow("Bo", monday, true, 1, 1, true),
                                             dayRow("Cy", monday, true, 0, 0, false)};
    const QString path = m_dir.filePath(QStringLiteral("statistics.xlsx"));
    // The 3 is the number of persons. It is passed in and not counted from the rows, which is why
    // column B shows 3 also for Saturday, where only Cy has a row.
    QVERIFY(writeAttendanceStatisticsReport(rows, 3, QStringLiteral("Gate"), path));
    const QMap<QString, QString> cells = XlsxCells::cells(path);
    QCOMPARE(cells.value("E1"), QStringLiteral("Gate Attendance statistics report"));
    QCOMPARE(cells.value("E2"), QStringLiteral("2026-03-02 - 2026-03-07"));
    QCOMPARE(cells.value("B3"), LanguageTable::text(1683));
    QCOMPARE(cells.value("I3"), LanguageTable::text(1884));
    const QStringList monday4{"2026-03-02", "3", "3", "2", "1", "0", "1", "1", "1"};
    // Cy's Saturday row is not a workday, so it adds to none of the counts from column C on, even
    // with its status of 6. The date still gets its line.
    const QStringList saturday5{"2026-03-07", "3", "0", "0", "0", "0", "0", "0", "0"};
    for (int i = 0; i < 9; ++i) {
        // Turns 0 to 8 into the column letters A to I.
        const QString column(QChar('A' + i));
        QCOMPARE(cells.value(column + "4"), monday4.at(i));
        QCOMPARE(cells.value(column + "5"), saturday5.at(i));
    }
    qDeleteAll(rows);
}

void tst_AttendanceReports::statisticsReportWithoutRowsHasHeadersOnly()
{
    const QString path = m_dir.filePath(QStringLiteral("empty.xlsx"));
    // No rows is not an error: the file is written with title and headers. The title starts
    // without a space when the name is empty, and the range has two empty dates around its dash.
    QVERIFY(writeAttendanceStatisticsReport({}, 0, QString(), path));
    const QMap<QString, QString> cells = XlsxCells::cells(path);
    QCOMPARE(cells.value("E1"), QStringLiteral("Attendance statistics report"));
    QCOMPARE(cells.value("E2"), QStringLiteral(" - "));
    QCOMPARE(cells.value("A3"), LanguageTable::text(1345));
    QVERIFY(!cells.contains("A4"));
}

void tst_AttendanceReports::unwritableFolderFails()
{
    // A "folder" that is a file: no one, not even root, writes below it.
    const QString folder = m_dir.filePath(QStringLiteral("plain-file"));
    QFile plain(folder);
    // Opening for writing is what creates the file.
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString path = folder + QStringLiteral("/march.xlsx");
    // One expected warning for each of the three writers. QtTest fails the test if an announced
    // message does not come, so this also checks that each writer reports its failure.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^workbook not saved")));
    // Empty lists are enough here, since a workbook is saved even without rows and the failure
    // comes from the path.
    QVERIFY(!writeAttendanceRecordList({}, path));
    QVERIFY(!writeAttendanceCalculationTable({}, path));
    QVERIFY(!writeAttendanceStatisticsReport({}, 1, QString(), path));
}

// ---------------------------------------------------------------- requests

void tst_AttendanceReports::searchRequestsFollowTheRoute_data()
{
    // The search runs past the last chosen day: with 7 March as the end it stops on 8 March when
    // the sign-in window opens, so a sign-out after midnight is still inside the range.
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("sdk");
    QTest::addColumn<QTime>("signInFrom");
    QTest::addColumn<QString>("endTime");
    QTest::newRow("record, SDK route, window at 06:00") << true << true << QTime(6, 0) << "2026-03-08 06:00:00";
    QTest::newRow("calculation, HTTP route") << false << false << QTime(7, 30) << "2026-03-08 07:30:00";
    // A default QTime is invalid; the end then falls on the midnight that closes 7 March.
    QTest::newRow("no stored rules: midnight") << true << true << QTime() << "2026-03-08 00:00:00";
}

void tst_AttendanceReports::searchRequestsFollowTheRoute()
{
    QFETCH(bool, record);
    QFETCH(bool, sdk);
    QFETCH(QTime, signInFrom);
    QFETCH(QString, endTime);
    // The 3 is the number of channels and becomes the list 0, 1, 2. Face ids and group ids are
    // both passed, but the last argument decides which of them goes into the request.
    const QJsonObject data = AttendanceSearch::searchData(record, QDate(2026, 3, 2), QDate(2026, 3, 7), signInFrom, 3,
                                                          {4, 9}, {1, 2}, sdk);
    QCOMPARE(data.value("MsgId").toString(),
             record ? QStringLiteral("Clock_SearchSnapedFaces_Zelvo") : QStringLiteral("Calculat_SearchSnapedFaces_Zelvo"));
    QCOMPARE(data.value("StartTime").toString(), QStringLiteral("2026-03-02 00:00:00"));
    QCOMPARE(data.value("EndTime").toString(), endTime);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the commas.
    QCOMPARE(data.value("Chn").toArray(), (QJsonArray{0, 1, 2}));
    // The default of -1 tells an absent key from a real 0.
    QCOMPARE(data.value("Engine").toInt(-1), 0);
    if (sdk) {
        QCOMPARE(data.value("FaceInfo").toArray(), (QJsonArray{QJsonObject{{"Id", 4}}, QJsonObject{{"Id", 9}}}));
        // Counts the faces listed in FaceInfo. In the other form, which lists groups instead, it
        // is 0.
        QCOMPARE(data.value("count").toInt(), 2);
        QVERIFY(!data.contains("AlarmGroup"));
    } else {
        QCOMPARE(data.value("AlarmGroup").toArray(), (QJsonArray{1, 2}));
        QCOMPARE(data.value("count").toInt(-1), 0);
        QVERIFY(!data.contains("FaceInfo"));
    }
}

void tst_AttendanceReports::fetchLoopEndsAfterItsChunks_data()
{
    // Two counters are checked apart: the start index moves by what the device returned, the
    // remaining number falls by what was asked for. The second guarantees an end even if the
    // device returns too little.
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("returnedPerChunk"); // 0: what was asked
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QList<int>>("counts");
    // 450 is asked for as 200, 200 and 50, and the starts follow the full replies: 0, 200, 400.
    QTest::newRow("450 in full chunks") << 450 << 0 << QList<int>{0, 200, 400} << QList<int>{200, 200, 50};
    QTest::newRow("exactly one chunk") << 200 << 0 << QList<int>{0} << QList<int>{200};
    // Each reply brings 150, so the starts are 0, 150 and 300, while the remaining number still
    // goes 450, 250, 50, 0.
    QTest::newRow("device returns less") << 450 << 150 << QList<int>{0, 150, 300} << QList<int>{200, 200, 50};
    // The start stays at 0 because nothing came, but 250 falls to 50 and then to 0, so the loop
    // ends after two requests.
    QTest::newRow("device returns nothing") << 250 << -1 << QList<int>{0, 0} << QList<int>{200, 50};
}

void tst_AttendanceReports::fetchLoopEndsAfterItsChunks()
{
    QFETCH(int, total);
    QFETCH(int, returnedPerChunk);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, counts);
    AttendanceSearch::Chain chain;
    chain.remaining = total;
    QList<int> seenStarts;
    QList<int> seenCounts;
    // The longest case needs three rounds. The limit makes a chain that does not end fail the
    // comparison below and not hang the test.
    for (int guard = 0; guard < 10; ++guard) {
        // Read before the chain moves on, because the request has to name the position this chunk
        // begins at.
        const int start = chain.startIndex;
        const int n = chain.takeNext();
        if (n == 0)
            break;
        const QJsonObject data = AttendanceSearch::fetchData(true, start, n);
        seenStarts << data.value("StartIndex").toInt();
        seenCounts << data.value("Count").toInt();
        QCOMPARE(data.value("MatchedFaces").toInt(), 1);
        // A table value of 0 stands for a full reply, and qMax() turns -1 into a reply with no
        // records.
        chain.received(returnedPerChunk == 0 ? n : qMax(0, returnedPerChunk));
        if (chain.remaining == 0)
            break;
    }
    QCOMPARE(seenStarts, starts);
    QCOMPARE(seenCounts, counts);
}

// ---------------------------------------------------------------- page

void tst_AttendanceReports::pageSearchesFetchesAndShows()
{
    DeviceIteminfo *device = makeDevice(901, QStringLiteral("Gate"));
    // The ids are given out of order, so the ascending FaceInfo list checked below cannot come
    // from the order of loading.
    QVERIFY(loadPersons(device, {{5, "Ann"}, {7, "Bo"}, {3, "Cy"}}));
    auto page = makePage(true);
    page->updataDevLogin();
    page->selectDevice(device);
    QCOMPARE(page->currentDevice(), device);
    // Drops whatever selecting the device sent, so that the count below is of this one search.
    m_sent.clear();
    page->OnSearchAttendanceRecord();
    QCOMPARE(m_sent.size(), 1);
    const QJsonObject search = m_sent.at(0).value("data").toObject();
    QCOMPARE(m_sent.at(0).value("msgType").toString(), QStringLiteral("AI_searchSnapedFaces"));
    // Every face of the device, ascending, whatever the name filter.
    QCOMPARE(search.value("FaceInfo").toArray(),
             (QJsonArray{QJsonObject{{"Id", 3}}, QJsonObject{{"Id", 5}}, QJsonObject{{"Id", 7}}}));
    // One entry for each of the device's four channels.
    QCOMPARE(search.value("Chn").toArray().size(), 4);
    QVERIFY(page->isWaiting());

    // The device's answers come through its hub.
    FaceOperateObj *hub = device->m_FaceOperate;
    emit hub->SendRecordObj(QJsonObject{{"data", QJsonObject{{"MsgId", "Clock_SearchSnapedFaces_Zelvo"}, {"Count", 450}}}});
    QList<int> starts;
    for (int chunk = 0; chunk < 3; ++chunk) {
        // The page sends its next request while the answer is still being emitted, so no event
        // loop is needed. The search and the first fetch make 2, and each of the next two replies
        // adds one more.
        QCOMPARE(m_sent.size(), 2 + chunk);
        const QJsonObject fetch = m_sent.last().value("data").toObject();
        QCOMPARE(m_sent.last().value("msgType").toString(), QStringLiteral("AI_getSnapedFaces"));
        starts << fetch.value("StartIndex").toInt();
        const int n = fetch.value("Count").toInt();
        QJsonArray faces;
        for (int i = 0; i < n; ++i) {
            // Every other sighting is of a face without a person, which makes the number received
            // differ from the number shown.
            const int face = i % 2 == 0 ? 5 : 42; // 42 is nobody's
            faces.append(sighting(face, "2026-03-02 08:30:00", "2026-03-02 08:30:03", 1));
        }
        // A reply of the other page is not this page's.
        emit hub->SendCalculatObj(QJsonObject{{"data", QJsonObject{{"MsgId", "Calculat_GetSnapedFaces_Zelvo"}, {"Count", 1}}}});
        emit hub->SendRecordObj(QJsonObject{
            {"data", QJsonObject{{"MsgId", "Clock_GetSnapedFaces_Zelvo"}, {"Count", n}, {"SnapedFaceInfo", faces}}}});
    }
    QCOMPARE(starts, (QList<int>{0, 200, 400}));
    // The third reply completes the 450, so it causes no further fetch: one search and three
    // fetches in all.
    QCOMPARE(m_sent.size(), 4);
    QVERIFY(!page->isWaiting());
    // The page keeps all it received, strangers included, while the table shows only known faces:
    // 100 + 100 + 25 rows.
    QCOMPARE(page->records().size(), 450);
    QCOMPARE(page->dataModel()->rowCount(), 225);
    QCOMPARE(page->dataModel()->index(0, 2).data().toString(), QStringLiteral("Ann"));
    // A late answer after the search has ended starts nothing.
    emit hub->SendRecordObj(QJsonObject{{"data", QJsonObject{{"MsgId", "Clock_GetSnapedFaces_Zelvo"}, {"Count", 1}}}});
    QCOMPARE(m_sent.size(), 4);
    QCOMPARE(page->dataModel()->rowCount(), 225);
}

// The refusals of a search: notices, and nothing sent.
void tst_AttendanceReports::pageRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("endDaysAfterStart");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QList<int>>("notices");
    QTest::newRow("end before start") << "" << -1 << false << QList<int>{1349};
    // The person is stored as "Ann". The name filter minds upper and lower case, so "ann" matches
    // nobody and the search stops with a notice.
    QTest::newRow("nobody of that name") << "ann" << 0 << false << QList<int>{1312};
    // The page refuses an offline device without any notice.
    QTest::newRow("device offline") << "" << 0 << true << QList<int>{};
}

void tst_AttendanceReports::pageRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, endDaysAfterStart);
    QFETCH(bool, offline);
    QFETCH(QList<int>, notices);
    // Static, so that each data row gets a device with its own id and no row works with the faces
    // loaded for the one before.
    static qulonglong nextId = 920;
    DeviceIteminfo *device = makeDevice(++nextId, QStringLiteral("Door"));
    QVERIFY(loadPersons(device, {{5, "Ann"}}));
    auto page = makePage(true);
    page->updataDevLogin();
    page->selectDevice(device);
    // Ends any wait that selecting the device began; otherwise isWaiting() at the end would not
    // speak for the refused search alone.
    page->stopWaitForDialg();
    // The fields are found by their object names. Renaming one in the page makes findChild()
    // return null here.
    page->findChild<QLineEdit *>(QStringLiteral("EditName"))->setText(name);
    auto *start = page->findChild<QDateTimeEdit *>(QStringLiteral("StartDateTimeEdit"));
    auto *end = page->findChild<QDateTimeEdit *>(QStringLiteral("EndDateTimeEdit"));
    start->setDate(QDate(2026, 3, 5));
    end->setDate(QDate(2026, 3, 5).addDays(endDaysAfterStart));
    // Only now, after the device was selected, so the refusal concerns a device the page already
    // holds.
    if (offline)
        device->m_LoginStatus = 0;
    m_sent.clear();
    m_notices.clear();
    page->OnSearchAttendanceRecord();
    QCOMPARE(m_notices, notices);
    QVERIFY(m_sent.isEmpty());
    QVERIFY(!page->isWaiting());
    // The device stays in the shared list for the tests that follow, so it goes back to being
    // online.
    device->m_LoginStatus = 1;
}

void tst_AttendanceReports::hubFailureEndsTheWaitAtOnce()
{
    DeviceIteminfo *device = makeDevice(903, QStringLiteral("Hall"));
    QVERIFY(loadPersons(device, {{5, "Ann"}}));
    auto page = makePage(false);
    // Ten minutes, far longer than the test runs: whatever ends the wait below, it is not the
    // time-out.
    page->setWaitMs(600000);
    page->updataDevLogin();
    page->selectDevice(device);
    page->OnSearchAttendanceRecord();
    QVERIFY(page->isWaiting());
    emit device->m_FaceOperate->SendCalculatObj(
        QJsonObject{{"data", QJsonObject{{"MsgId", "Calculat_SearchSnapedFaces_Zelvo"}, {"Count", 20}}}});
    // Taken after the search's answer, which may already have caused a fetch. The late reply at
    // the end must not raise this number.
    const int sent = m_sent.size();
    // Another device's failure is not this search's.
    DeviceIteminfo *other = makeDevice(904, QStringLiteral("Other"));
    // Both devices are logged in and have hubs, so only the page's choice of device can make the
    // difference.
    emit other->m_FaceOperate->Req_Failed();
    QVERIFY(page->isWaiting());
    emit device->m_FaceOperate->Req_Failed();
    QVERIFY(!page->isWaiting());
    // The chain is over: its late reply fetches nothing more.
    emit device->m_FaceOperate->SendCalculatObj(QJsonObject{
        {"data", QJsonObject{{"MsgId", "Calculat_GetSnapedFaces_Zelvo"}, {"Count", 20}, {"SnapedFaceInfo", QJsonArray()}}}});
    QCOMPARE(m_sent.size(), sent);
    // The late reply must not fill the table either.
    QCOMPARE(page->calculationModel()->rowCount(), 0);
}

// Another device logging in or out keeps the search going; the page's own
// device going offline ends it.
void tst_AttendanceReports::loginChangesDuringASearch()
{
    DeviceIteminfo *device = makeDevice(909, QStringLiteral("Wing"));
    QVERIFY(loadPersons(device, {{5, "Ann"}}));
    auto page = makePage(true);
    page->setWaitMs(600000);
    page->updataDevLogin();
    page->selectDevice(device);
    page->stopWaitForDialg();
    page->OnSearchAttendanceRecord();
    QVERIFY(page->isWaiting());
    // Called with the page's device still online, as happens when some other device logs in or
    // out.
    page->updataDevLogin();
    QVERIFY(page->isWaiting());
    m_sent.clear();
    emit device->m_FaceOperate->SendRecordObj(
        QJsonObject{{"data", QJsonObject{{"MsgId", "Clock_SearchSnapedFaces_Zelvo"}, {"Count", 3}}}});
    // The answer still leads to a fetch, which shows that the search itself went on and not only
    // its wait.
    QCOMPARE(m_sent.size(), 1);
    m_notices.clear();
    // Changing the field alone tells nobody; the page learns of it from the updataDevLogin() call
    // that follows.
    device->m_LoginStatus = 0;
    page->updataDevLogin();
    QVERIFY(!page->isWaiting());
    // The operator is told why, once, also when the session reports it too.
    emit device->sendConnectStatus(1, false, 0);
    // Lets queued calls run, so that a second notice raised through one of them would be in the
    // list before it is compared.
    QCoreApplication::processEvents();
    QCOMPARE(m_notices, QList<int>{2030});
    emit device->m_FaceOperate->SendRecordObj(QJsonObject{
        {"data", QJsonObject{{"MsgId", "Clock_GetSnapedFaces_Zelvo"}, {"Count", 3}, {"SnapedFaceInfo", QJsonArray()}}}});
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_notices, QList<int>{2030});
    // Online again for the second half, which needs a device the page accepts.
    device->m_LoginStatus = 1;

    // A device that stays silent: the search ends at its time-out, saying so.
    page->updataDevLogin();
    page->selectDevice(device);
    page->stopWaitForDialg();
    page->setWaitMs(TestTimeScale::ms(100));
    page->OnSearchAttendanceRecord();
    QVERIFY(page->isWaiting());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isWaiting(), TestTimeScale::ms(5000));
    // The list was not cleared in between: 2030 is the lost connection from the first half, 2031
    // the time-out.
    QCOMPARE(m_notices, (QList<int>{2030, 2031}));
}

void tst_AttendanceReports::deletedDeviceIsNone()
{
    DeviceIteminfo *device = makeDevice(905, QStringLiteral("Yard"));
    QVERIFY(loadPersons(device, {{5, "Ann"}}));
    auto page = makePage(true);
    page->updataDevLogin();
    page->selectDevice(device);
    page->stopWaitForDialg();
    QCOMPARE(page->currentDevice(), device);
    // Taken out before the delete, or the device source would hand out a dangling pointer and
    // cleanupTestCase() would delete the device a second time.
    m_devices.removeOne(device);
    delete device;
    // The page must notice the deletion by itself, since nothing told it.
    QCOMPARE(page->currentDevice(), nullptr);
    m_sent.clear();
    // Each of these actions has to stop quietly when there is no device: no request, no wait and
    // no playback window.
    page->OnSearchAttendanceRecord();
    page->PlayRecordVideo(0);
    page->exportStatisticsReport();
    QVERIFY(m_sent.isEmpty());
    QVERIFY(!page->isWaiting());
    QCOMPARE(page->openPlaybacks(), 0);
}

void tst_AttendanceReports::replayCountsAWindowUntilItIsGone()
{
    DeviceIteminfo *device = makeDevice(906, QStringLiteral("Lobby"));
    // The channel belongs to this test and the device's list holds only a plain pointer to it. Its
    // number 0 matches the channel of the sighting set below, which is how the replay finds it.
    auto channel = std::make_unique<ktChannelData>();
    channel->m_deviceId = device->ID;
    channel->m_channelNo = 0;
    device->m_ChnList.append(channel.get());
    QVERIFY(loadPersons(device, {{5, "Ann"}}));
    auto page = makePage(true);
    // Short, so that the window whose record search stays unanswered is closed while the test
    // waits for it.
    page->setPlaybackGuardMs(150);
    // A QPointer turns null when its window is deleted, so the test can watch a window go without
    // touching freed memory.
    QList<QPointer<QWidget>> windows;
    page->setPlaybackStarter([&windows](QWidget *window, ktChannelData *, const QDateTime &, const QDateTime &) {
        // The record search never answers.
        windows << window;
    });
    int dialogs = 0;
    // Counts message dialogs. The count must still be 0 at the end, because the refused second
    // replay gives a notice and the guard closes its window without asking.
    page->setDialogRunner([&dialogs](QWidget *, const QString &) {
        ++dialogs;
        return 0;
    });
    // A global shared by everything in this process, so the old value is put back at the end.
    const int savedMode = deviceLoginMode;
    deviceLoginMode = 1;
    page->updataDevLogin();
    page->selectDevice(device);
    // Filled directly, since a replay needs only a row in the table and no search before it.
    page->dataModel()->setRecords({sighting(5, "2026-03-02 08:30:00", "2026-03-02 08:30:03", 0)}, {{5, "Ann"}});
    page->PlayRecordVideo(0);
    QCOMPARE(windows.size(), 1);
    QCOMPARE(page->openPlaybacks(), 1);
    m_notices.clear();
    page->PlayRecordVideo(0);
    // One playback at a time: with a window open, a further replay gives this notice and opens
    // nothing.
    QCOMPARE(m_notices, QList<int>{1377});
    QCOMPARE(windows.size(), 1);
    // Without an answer the window goes after its guard, and Replay is free again.
    QTRY_VERIFY(windows.at(0).isNull());
    QCOMPARE(page->openPlaybacks(), 0);
    page->PlayRecordVideo(0);
    QCOMPARE(windows.size(), 2);
    QCOMPARE(page->openPlaybacks(), 1);
    // The operator closing the window counts the same as the guard doing it, and the number drops
    // at once without the event loop.
    delete windows.at(1).data();
    QCOMPARE(page->openPlaybacks(), 0);
    QCOMPARE(dialogs, 0);
    deviceLoginMode = savedMode;
    // The list must let go of the channel before the unique_ptr frees it at the end of this
    // function, because the device lives on until cleanupTestCase().
    device->m_ChnList.clear();
}

void tst_AttendanceReports::pageExportsWhatIsChecked()
{
    auto page = makePage(true);
    QString chosen;
    page->setSavePathChooser([&chosen] { return chosen; });
    page->exportTable();
    // With no row checked the export stops at this notice.
    QCOMPARE(m_notices, QList<int>{1864});
    page->dataModel()->setRecords({sighting(5, "2026-03-02 08:30:00", "2026-03-02 08:30:03", 0)}, {{5, "Ann"}});
    // State 2 is the header's check box being ticked, which checks every row.
    page->dataModel()->oncheckstatechange(2);
    // From here what the operator is shown: the notices themselves.
    page->setNoticeSink({});
    ShownNotice::dismiss();
    // The extension rule applies to the operator's choice as well: "page.2026.csv" is saved as
    // "page.xlsx".
    chosen = m_dir.filePath(QStringLiteral("page.2026.csv"));
    page->exportTable();
    QCOMPARE(ShownNotice::now(), ShownNotice::savedFile(m_dir.filePath(QStringLiteral("page.xlsx"))));
    QCOMPARE(cell(m_dir.filePath(QStringLiteral("page.xlsx")), "B2"), QStringLiteral("Ann"));
    // Below a file nothing can be written.
    QFile plain(m_dir.filePath(QStringLiteral("plain-file")));
    // Created here again, so this test does not depend on unwritableFolderFails() having run.
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    ShownNotice::dismiss();
    chosen = plain.fileName() + QStringLiteral("/page");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^workbook not saved")));
    page->exportTable();
    QCOMPARE(ShownNotice::now(), ShownNotice::failure(LanguageTable::text(481)));
    // Cancelled: nothing.
    ShownNotice::dismiss();
    // An empty path is how the chooser reports a cancelled dialog.
    chosen.clear();
    page->exportTable();
    QCOMPARE(ShownNotice::now(), QString());
    // The page is never shown, so isVisible() would be false for any of its children.
    // isVisibleTo() asks whether the button would appear along with the page.
    QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("btnReport"))->isVisibleTo(page.get()));
}

// ---------------------------------------------------------------- attendance tab

void tst_AttendanceReports::facesLoadThenTheAskingPageSearches()
{
    DeviceIteminfo *device = makeDevice(907, QStringLiteral("Plant"));
    KTPersonManagementModel *persons = Model_ServiceLocator::getPersonManagementModel();
    // The person model is shared with the earlier tests; without this it could still name the
    // device of one of them.
    persons->currentDevice = nullptr;
    ktAttendanceDataAnalysis tab;
    QList<QJsonObject> sent;
    tab.setWaitRunner([](WaitingDialog *) {});
    tab.setRequestSink([&sent](DeviceIteminfo *, const QJsonObject &envelope, int) { sent << envelope; });
    QList<QJsonObject> pageSent;
    // Both pages record into the same list, so its size shows that just one of them searched. The
    // callbacks are set before the first open, which would otherwise start the real wait and the
    // real requests.
    for (KTAttendanceRecordOrCalculation *page : {tab.recordPage(), tab.calculationPage()}) {
        page->setWaitRunner([](WaitingDialog *) {});
        page->setRequestSink([&pageSent](DeviceIteminfo *, const QJsonObject &envelope, int) { pageSent << envelope; });
    }
    QVERIFY(tab.recordPage()->isRecordMode());
    QVERIFY(!tab.calculationPage()->isRecordMode());
    // The mark of the first open is static and shared by all pages, so an earlier test may have
    // used it up.
    KTAttendanceRecordOrCalculation::resetFirstOpen();
    tab.openRecordPage(device);
    QCOMPARE(tab.currentPage(), 0);
    // The first open loads the faces whatever the model holds.
    QCOMPARE(sent.size(), 1);
    // Loading takes two requests: the ids of the faces in the device's groups first, then the
    // faces for those ids.
    QCOMPARE(sent.at(0).value("msgType").toString(), QStringLiteral("AI_getAddedFacesId"));
    QCOMPARE(sent.at(0).value("data").toObject().value("GrpId").toArray(), (QJsonArray{1, 2}));
    // The calculation page asks too before the ids come: it is the asker now.
    tab.calculationPage()->selectDevice(device);
    QCOMPARE(sent.size(), 2);
    // No page may search before the faces are known.
    QVERIFY(pageSent.isEmpty());

    FaceOperateObj *hub = device->m_FaceOperate;
    emit hub->SendUpdataModel(QJsonObject{
        {"data", QJsonObject{{"MsgId", "getCurModel_GetAddedFacesId_Zelvo"}, {"FaceIds", QJsonArray{3, 8}}}}});
    // Two requests for ids went out, but one answer leads to one request for faces.
    QCOMPARE(sent.size(), 3);
    const QJsonObject byId = sent.last().value("data").toObject();
    QCOMPARE(sent.last().value("msgType").toString(), QStringLiteral("AI_getAddedFacesById"));
    QCOMPARE(byId.value("FacesId").toArray(), (QJsonArray{3, 8}));
    QCOMPARE(byId.value("WithFeature").toInt(), 1);
    // The default of -1 shows that the key is present and really 0.
    QCOMPARE(byId.value("WithImage").toInt(-1), 0);
    QSignalSpy merged(persons, &KTPersonManagementModel::SaveFaceInfoFinished);
    emit hub->SendUpdataModel(QJsonObject{
        {"data", QJsonObject{{"MsgId", "getCurModel_GetAddedFaces_Zelvo"},
                             {"FaceInfo", QJsonArray{QJsonObject{{"Id", 3}, {"Name", "Dee"}},
                                                     QJsonObject{{"Id", 8}, {"Name", "Eve"}}}}}}});
    QCOMPARE(persons->currentDevice.data(), device);
    // The search starts only after the model has merged the faces, so it has to be waited for.
    // Exactly one is expected: the record page asked first, but the last asker replaced it.
    QTRY_COMPARE(pageSent.size(), 1);
    QVERIFY(!tab.isWaiting());
    QCOMPARE(pageSent.at(0).value("data").toObject().value("MsgId").toString(),
             QStringLiteral("Calculat_SearchSnapedFaces_Zelvo"));
    // An empty name matches everyone, so this counts the two persons just loaded.
    QCOMPARE(persons->findByName(QString()).size(), 2);
}

void tst_AttendanceReports::faceLoadWithoutFacesOrOnFailureEndsTheWait()
{
    DeviceIteminfo *device = makeDevice(908, QStringLiteral("Dock"));
    ktAttendanceDataAnalysis tab;
    QList<int> notices;
    int sent = 0;
    tab.setWaitRunner([](WaitingDialog *) {});
    // Too long to run out here; the waits below have to end because of the answer and the failure.
    tab.setWaitMs(600000);
    tab.setNoticeSink([&notices](int id) { notices << id; });
    tab.setRequestSink([&sent](DeviceIteminfo *, const QJsonObject &, int) { ++sent; });
    tab.GetFacesId(device);
    QVERIFY(tab.isWaiting());
    emit device->m_FaceOperate->SendUpdataModel(
        QJsonObject{{"data", QJsonObject{{"MsgId", "getCurModel_GetAddedFacesId_Zelvo"}, {"FaceIds", QJsonArray()}}}});
    QCOMPARE(notices, QList<int>{1312});
    QVERIFY(!tab.isWaiting());
    // With no ids there is nothing to ask for, so the second request is not sent.
    QCOMPARE(sent, 1);

    tab.GetFacesId(device);
    QVERIFY(tab.isWaiting());
    emit device->m_FaceOperate->Req_Failed();
    QVERIFY(!tab.isWaiting());
    // The faces of a load that failed are not taken.
    emit device->m_FaceOperate->SendUpdataModel(QJsonObject{
        {"data", QJsonObject{{"MsgId", "getCurModel_GetAddedFaces_Zelvo"}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 1}}}}}}});
    QVERIFY(Model_ServiceLocator::getPersonManagementModel()->currentDevice.data() != device);
    // One request for each GetFacesId() call; neither the failure nor the late faces caused
    // another.
    QCOMPARE(sent, 2);
}

void tst_AttendanceReports::silentOrLostDeviceEndsTheFaceLoad_data()
{
    QTest::addColumn<bool>("lost");
    QTest::newRow("silent") << false;
    QTest::newRow("lost") << true;
}

void tst_AttendanceReports::silentOrLostDeviceEndsTheFaceLoad()
{
    QFETCH(bool, lost);
    DeviceIteminfo *device = makeDevice(lost ? 910 : 909, QStringLiteral("Gate"));
    ktAttendanceDataAnalysis tab;
    QList<int> notices;
    tab.setWaitRunner([](WaitingDialog *) {});
    // Silent: a short time-out; lost: one the test does not wait for.
    tab.setWaitMs(lost ? 600000 : TestTimeScale::ms(100));
    tab.setNoticeSink([&notices](int id) { notices << id; });
    tab.setRequestSink([](DeviceIteminfo *, const QJsonObject &, int) {});
    tab.GetFacesId(device);
    QVERIFY(tab.isWaiting());
    if (lost) {
        // The field is set before the signal, so that a receiver looking at the device already
        // finds it offline.
        device->m_LoginStatus = 0;
        emit device->sendConnectStatus(1, false, 0);
    }
    // The limit lies far below the ten minutes set for the lost device, so in that case only the
    // connection signal can end the wait in time.
    QTRY_VERIFY_WITH_TIMEOUT(!tab.isWaiting(), TestTimeScale::ms(5000));
    // The same two ids as on the page: 2030 for a lost connection, 2031 for a time-out.
    QCOMPARE(notices, QList<int>{lost ? 2030 : 2031});
    // The answer after the failure changes nothing.
    emit device->m_FaceOperate->SendUpdataModel(
        QJsonObject{{"data", QJsonObject{{"MsgId", "getCurModel_GetAddedFacesId_Zelvo"}, {"FaceIds", QJsonArray()}}}});
    QCOMPARE(notices, QList<int>{lost ? 2030 : 2031});
    QVERIFY(!tab.isWaiting());
}

// The detail button shows the person the search found, by the row's face
// id, even after the person list that person came from was freed.
void tst_AttendanceReports::detailShowsTheSearchedPersonByFaceId()
{
    KTAttendanceCalculationModel model;
    auto *ann = new KTPersonData;
    ann->faceId = 5;
    ann->name = QStringLiteral("Ann");
    ann->phone = QStringLiteral("555-0101");
    // Face 8 is in the range asked for but gets neither a name nor a person in the next call.
    model.resetForRange({5, 8}, QDate(2026, 3, 2), QDate(2026, 3, 3));
    model.SetCalculatData({}, {{5, QStringLiteral("Ann")}}, {{5, ann}});
    // The model was given a plain pointer, so it must have taken its own copy of the person by
    // now; showing the detail would otherwise read freed memory.
    delete ann;
    QCOMPARE(model.rowCount(), 2);
    QStringList titles;
    QStringList fields;
    // Stands in for the modal dialog: it notes the title and the text of every line edit and
    // returns at once.
    setAttendanceDetailRunner([&](QWidget *content, const QString &title) {
        titles << title;
        for (QLineEdit *field : content->findChildren<QLineEdit *>())
            fields << field->text();
        return 0;
    });
    model.ShowDetailinfo(1);
    // The table has rows 0 and 1, so 2 and -1 lie just outside it and must open nothing. That is
    // why a single title is expected.
    model.ShowDetailinfo(2);
    model.ShowDetailinfo(-1);
    // The runner outlives this test, and its lambda refers to local lists; it has to be removed
    // before they go.
    setAttendanceDetailRunner({});
    QCOMPARE(titles, QStringList{LanguageTable::text(1011)});
    QVERIFY(fields.contains(QStringLiteral("Ann")));
    QVERIFY(fields.contains(QStringLiteral("555-0101")));
}

// ---------------------------------------------------------------- delegate

void tst_AttendanceReports::delegateHandlesOnlyItsModesColumn_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("plays");
    QTest::addColumn<int>("details");
    // Mode 0 is the record table and mode 1 the calculation table. Each reacts in its own column
    // only, although the model below has both columns in either case.
    QTest::newRow("record table replays in column 5") << 0 << 5 << 1 << 0;
    QTest::newRow("record table ignores column 11") << 0 << 11 << 0 << 0;
    QTest::newRow("calculation table details in column 11") << 1 << 11 << 0 << 1;
    QTest::newRow("calculation table ignores column 5") << 1 << 5 << 0 << 0;
}

void tst_AttendanceReports::delegateHandlesOnlyItsModesColumn()
{
    QFETCH(int, mode);
    QFETCH(int, column);
    QFETCH(int, plays);
    QFETCH(int, details);
    QStandardItemModel model(3, 12);
    auto *check = new QStandardItem;
    // An item has to be user-checkable for a press on its box to count.
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setData(0, Qt::CheckStateRole);
    model.setItem(1, 0, check);
    QTableView view;
    view.setModel(&model);
    KTRecordCalculationDelegate delegate(mode);
    QSignalSpy playSpy(&delegate, &KTRecordCalculationDelegate::playVideo);
    QSignalSpy detailSpy(&delegate, &KTRecordCalculationDelegate::detailinfo);
    QStyleOptionViewItem option;
    // The delegate compares the mouse position with this rectangle, so no painting and no visible
    // view are needed.
    option.rect = QRect(0, 0, 100, 40);
    option.widget = &view;
    const QModelIndex cell = model.index(1, column);
    // Taken from the delegate itself, so the click still hits if the icon is moved or resized.
    const QPoint centre = KTRecordCalculationDelegate::iconRect(option.rect).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // A whole click is a press and a release, and the two together must give one signal, not two.
    delegate.editorEvent(&press, &model, option, cell);
    delegate.editorEvent(&release, &model, option, cell);
    QCOMPARE(playSpy.count(), plays);
    QCOMPARE(detailSpy.count(), details);
    // Without a signal the spies are empty and at(0) would assert. The argument expected is the
    // row, 1.
    if (plays + details > 0)
        QCOMPARE((plays ? playSpy : detailSpy).at(0).at(0).toInt(), 1);
    // A release beside the icon is no click.
    QMouseEvent beside(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    delegate.editorEvent(&beside, &model, option, cell);
    QCOMPARE(playSpy.count() + detailSpy.count(), plays + details);

    // The check box flips once per press inside it, never beside it.
    QStyleOptionViewItem checkOption(option);
    checkOption.rect = QRect(0, 0, 40, 30);
    const QModelIndex box = model.index(1, 0);
    QStyleOptionViewItem prepared(checkOption);
    // The style gives a place to the check box only if the option says that the item has one.
    prepared.features |= QStyleOptionViewItem::HasCheckIndicator;
    // Asked of the view's own style, so the test does not rely on where a particular style draws
    // the box.
    const QRect indicator = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, &view);
    QMouseEvent inBox(QEvent::MouseButtonPress, indicator.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(delegate.editorEvent(&inBox, &model, checkOption, box));
    QCOMPARE(box.data(Qt::CheckStateRole).toInt(), 2);
    // Inside the 40 by 30 cell but near its far corner, away from the check box.
    QMouseEvent besideBox(QEvent::MouseButtonPress, QPoint(38, 28), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!delegate.editorEvent(&besideBox, &model, checkOption, box));
    QCOMPARE(box.data(Qt::CheckStateRole).toInt(), 2);
    // A second press on the same spot turns the 2 back into 0.
    QVERIFY(delegate.editorEvent(&inBox, &model, checkOption, box));
    QCOMPARE(box.data(Qt::CheckStateRole).toInt(), 0);
}

// ---------------------------------------------------------------- window

void tst_AttendanceReports::analysisWindowTabsAndSharedWait()
{
    ktDataAnalysis window;
    // Keeps the window's wait from opening a dialog that would block the test.
    window.setWaitRunner([](WaitingDialog *) {});
    QCOMPARE(window.currentPage(), int(ktDataAnalysis::FacePage));
    // All five tab buttons share one object name, so the tests below rely on the order in which
    // findChildren() returns them.
    const QList<QPushButton *> buttons = window.findChildren<QPushButton *>(QStringLiteral("tabbutton"));
    QCOMPARE(buttons.size(), 5);
    int selected = 0;
    for (QPushButton *button : buttons)
        selected += button->property("selected").toBool() ? 1 : 0;
    // Counted over all buttons, so a second highlighted tab would be noticed as well.
    QCOMPARE(selected, 1);
    QVERIFY(buttons.at(0)->property("selected").toBool());
    QCOMPARE(buttons.at(4)->toolTip(), LanguageTable::text(1269));

    // The cross button (third) shows page 3, the heat-map button (fourth) page 2.
    buttons.at(2)->click();
    QCOMPARE(window.currentPage(), int(ktDataAnalysis::CrossPage));
    buttons.at(3)->click();
    QCOMPARE(window.currentPage(), int(ktDataAnalysis::HeatMapPage));
    QVERIFY(buttons.at(3)->property("selected").toBool());
    QVERIFY(!buttons.at(0)->property("selected").toBool());
    // Calls the slot directly; the page and the highlighted button must change together this way
    // too.
    window.onAttendanceBtnClicked();
    QCOMPARE(window.currentPage(), int(ktDataAnalysis::AttendancePage));
    QVERIFY(buttons.at(4)->property("selected").toBool());

    window.setWaitMs(100);
    // Stopping when nothing is being waited for has to be harmless.
    window.stopWaitForDialg();
    QVERIFY(!window.isWaiting());
    window.startWaitForDialg();
    QVERIFY(window.isWaiting());
    WaitingDialog *first = window.findChild<WaitingDialog *>();
    // A second start while a wait is running keeps the window waiting.
    window.startWaitForDialg(nullptr);
    QVERIFY(window.isWaiting());
    Q_UNUSED(first)
    // Its own time-out ends a wait nobody stops.
    QTRY_VERIFY(!window.isWaiting());
}

// The tests create widgets, so the application object made here has to be a QApplication. The moc
// file is included below because the class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_MAIN(tst_AttendanceReports)
#include "tst_attendancereports.moc"
