// The attendance rules before the operator has saved any: the rules tab shows
// the basic rules page's defaults, and a calculation over a week with a
// weekend, its records answered by a scripted face hub, counts by those same
// rules: Saturday and Sunday are no working days, so a person not seen on
// them is not absent. Set ZELVO_E2E_SHOTS to a folder for the result table's
// weekend rows in both looks.
#include "ai/aidevicelist.h"
#include "ai/attendance/attendance_basicsetupwidget.h"
#include "ai/attendance/ktattendancecalculationmodel.h"
#include "ai/attendance/ktattendanceconfigtable.h"
#include "ai/attendance/ktattendancerecordorcalculation.h"
#include "ai/attendance/ktattendancewidget.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/faces/faceoperateobj.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "widgets/inputs/ktdatetimeedit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "devices/skinshots.h"

namespace {

// Four calendar days, 6 to 9 March 2026, with the weekend on the 7th and 8th. A result row is
// found by its distance from this date, so the calculation must use the same start.
const QDate friday(2026, 3, 6);
const QDate monday(2026, 3, 9);

// A matched snapshot at a device wall time ("yyyy-MM-dd hh:mm:ss", read as UTC).
QJsonObject sighting(int faceId, const QString &at)
{
    // The parsed value first counts as local time. Setting the spec to UTC keeps the clock reading
    // and changes only its meaning, so "2026-03-06 08:20:00" stays 08:20 whatever zone the test
    // machine is in.
    QDateTime t = QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return QJsonObject{{"MatchedFaceId", faceId},
                       {"StartTime", double(t.toSecsSinceEpoch())},
                       {"EndTime", double(t.toSecsSinceEpoch() + 3)},
                       {"Chn", 1}};
}

} // namespace

// One device and one person are set up once and shared. Each data row then runs the whole search
// again on a page of its own, so no row depends on results left by another.
class tst_AttendanceFreshRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pageShowsTheRulesInForce();
    void weekOverAWeekend_data();
    void weekOverAWeekend();

private:
    // Runs the calculation page's search from Friday to Monday; Ann is seen
    // on Friday in time and on Sunday once.
    std::unique_ptr<KTAttendanceRecordOrCalculation> calculateWeek();

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_device = nullptr;
    // The device source given to AiDeviceList reads this list at each call, so a device appended
    // after the source is set is still found. The pointers are owned here and deleted in
    // cleanupTestCase().
    QList<DeviceIteminfo *> m_devices;
};

void tst_AttendanceFreshRules::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    // The order matters: the database is made in the temporary folder and upgraded first, so the
    // DELETE meets the current schema. The row is gone before the service objects are created, so
    // they find no saved rules.
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    upgradeBaseSchema();
    // Never saved: no basic rules row.
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TAttendanceBasicRules")));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getAttendanceConfigTable() != nullptr);
    AiDeviceList::setDeviceSource([this] { return m_devices; });
    DeviceSessionServices::install();

    m_device = new DeviceIteminfo(false, nullptr);
    m_device->ID = 931;
    m_device->Name = QStringLiteral("Gate");
    m_device->m_LoginStatus = 1;
    m_device->m_ConnState = 0;
    m_device->SupportFaceOP = true;
    m_device->ChannelNum = 2;
    m_device->m_IsHttps = 2;
    m_device->m_FaceOperate = new FaceOperateObj(m_device, m_device);
    // Group 1 must be known to the device, since Ann's face record below refers to it through
    // GrpId 1.
    m_device->faceGroups.insert(1, QJsonObject{{"Id", 1}});
    m_devices.append(m_device);

    KTPersonManagementModel *persons = Model_ServiceLocator::getPersonManagementModel();
    // The spy is made before the faces are handed over, so a signal emitted within that very call
    // is counted too.
    QSignalSpy merged(persons, &KTPersonManagementModel::SaveFaceInfoFinished);
    persons->currentDevice = m_device;
    persons->setDeviceFaces({QJsonObject{{"Id", 5}, {"Name", "Ann"}, {"GrpId", 1}}}, qint64(m_device->ID));
    // wait() reports only a signal that arrives while it is waiting. The count covers the case
    // where the merge had finished before the wait began.
    QVERIFY(merged.wait(10000) || merged.count() > 0);
}

void tst_AttendanceFreshRules::cleanupTestCase()
{
    // The source lambda holds this object and hands out the device pointers, so it is replaced
    // before they are deleted.
    AiDeviceList::setDeviceSource({});
    qDeleteAll(m_devices);
    m_devices.clear();
    m_locator.reset();
}

// The tab made over the fresh store shows what the store serves, and both
// are the page's own defaults: Saturday and Sunday ticked.
void tst_AttendanceFreshRules::pageShowsTheRulesInForce()
{
    // Read before the tab exists, so the values compared below come from the store alone and
    // cannot have been put there by opening the page.
    const AttendanceBasicRules stored = Model_ServiceLocator::getAttendanceConfigTable()->basicRules();
    ktAttendanceWidget tab;
    const AttendanceBasicRules shown = tab.basicRulesOfPage();
    // 96 is 32 + 64, two set bits, in keeping with the two ticked boxes and the unticked Friday
    // checked next.
    QCOMPARE(shown.weekendSettings, 96);
    QVERIFY(tab.basicPage()->findChild<QCheckBox *>(QStringLiteral("m_chkSat"))->isChecked());
    QVERIFY(tab.basicPage()->findChild<QCheckBox *>(QStringLiteral("m_chkSun"))->isChecked());
    QVERIFY(!tab.basicPage()->findChild<QCheckBox *>(QStringLiteral("m_chkFri"))->isChecked());
    QCOMPARE(stored.weekendSettings, shown.weekendSettings);
    QCOMPARE(stored.late, shown.late);
    QCOMPARE(stored.leaveEarly, shown.leaveEarly);
    QCOMPARE(stored.noSignIn, shown.noSignIn);
    QCOMPARE(stored.notSignedOut, shown.notSignedOut);
    QCOMPARE(stored.onDutyTime, shown.onDutyTime);
    QCOMPARE(stored.offDutyTime, shown.offDutyTime);
    QCOMPARE(stored.inEffectiveFrom, shown.inEffectiveFrom);
    QCOMPARE(stored.inEffectiveTo, shown.inEffectiveTo);
    QCOMPARE(stored.outEffectiveFrom, shown.outEffectiveFrom);
    QCOMPARE(stored.outEffectiveTo, shown.outEffectiveTo);
    // Nothing was written by showing the page.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT COUNT(*) FROM TAttendanceBasicRules")), QVariantList{0});
}

std::unique_ptr<KTAttendanceRecordOrCalculation> tst_AttendanceFreshRules::calculateWeek()
{
    // The result is null when the page does not behave as scripted. The QVERIFY macros return
    // without a value and so can't be used in a function that returns one; the caller checks the
    // pointer instead.
    auto page = std::make_unique<KTAttendanceRecordOrCalculation>();
    page->setMode(false);
    // The empty runner shows no waiting dialog, so the search call comes back at once and the
    // answers can be emitted from here.
    page->setWaitRunner([](WaitingDialog *) {});
    page->setNoticeSink([](int) {});
    QList<QJsonObject> sent;
    // The sink keeps each request instead of sending it. It refers to the local list, so it has to
    // be replaced before this function returns.
    page->setRequestSink([&sent](DeviceIteminfo *, const QJsonObject &envelope, int) { sent << envelope; });
    page->updataDevLogin();
    page->selectDevice(m_device);
    page->findChild<KtDateTimeEdit *>(QStringLiteral("StartDateTimeEdit"))->setDate(friday);
    page->findChild<KtDateTimeEdit *>(QStringLiteral("EndDateTimeEdit"))->setDate(monday);
    page->OnSearchAttendanceRecord();
    // Looks through all requests sent so far, so neither their number nor other requests in
    // between matter.
    const auto asked = [&sent](const char *msgType) {
        return std::any_of(sent.cbegin(), sent.cend(), [msgType](const QJsonObject &envelope) {
            return envelope.value("msgType").toString() == QLatin1String(msgType);
        });
    };
    // The hub may answer only once the search has been asked for and the page is waiting;
    // otherwise the signals below would prove nothing.
    if (!page->isWaiting() || !asked("AI_searchSnapedFaces"))
        return nullptr;
    // Id 5 is Ann's face from initTestCase(). Friday gets an arrival at 08:20 and a departure at
    // 17:40, Sunday a single sighting, and Saturday and Monday none.
    const QJsonArray faces{sighting(5, "2026-03-06 08:20:00"), sighting(5, "2026-03-06 17:40:00"),
                           sighting(5, "2026-03-08 10:00:00")};
    FaceOperateObj *hub = m_device->m_FaceOperate;
    // The answer comes in two steps, as the page asks for it: first the number of matches, 3, and
    // then the snapshots themselves. Both go out through the hub's own signal.
    emit hub->SendCalculatObj(
        QJsonObject{{"data", QJsonObject{{"MsgId", "Calculat_SearchSnapedFaces_Zelvo"}, {"Count", faces.size()}}}});
    emit hub->SendCalculatObj(QJsonObject{{"data", QJsonObject{{"MsgId", "Calculat_GetSnapedFaces_Zelvo"},
                                                                {"Count", faces.size()},
                                                                {"SnapedFaceInfo", faces}}}});
    // The page must have asked for the snapshots after learning the count, and must have stopped
    // waiting once they came. This is checked straight after the emit, without running an event
    // loop.
    if (page->isWaiting() || !asked("AI_getSnapedFaces"))
        return nullptr;
    // Drops the reference to the local request list, which ends here while the page lives on with
    // the caller.
    page->setRequestSink({});
    return page;
}

void tst_AttendanceFreshRules::weekOverAWeekend_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("workday");
    QTest::addColumn<int>("status");

    QTest::newRow("Friday, seen in time") << friday << true << int(AttendanceStatus::Normal);
    QTest::newRow("Saturday, not seen") << friday.addDays(1) << false << int(AttendanceStatus::Rest);
    QTest::newRow("Monday, not seen") << monday << true << int(AttendanceStatus::Absent);
    // Last: its screens leave the dark look set.
    QTest::newRow("Sunday, seen once") << friday.addDays(2) << false << int(AttendanceStatus::Rest);
}

void tst_AttendanceFreshRules::weekOverAWeekend()
{
    QFETCH(QDate, date);
    QFETCH(bool, workday);
    QFETCH(int, status);

    const std::unique_ptr<KTAttendanceRecordOrCalculation> page = calculateWeek();
    QVERIFY(page);
    KTAttendanceCalculationModel *model = page->calculationModel();
    QCOMPARE(model->rowCount(), 4);
    // One person over four days gives four rows in date order. Sunday the 8th is two days after
    // Friday the 6th, so it is row 2.
    const int row = int(friday.daysTo(date));
    const auto cell = [&](int column) { return model->index(row, column).data().toString(); };
    QCOMPARE(cell(KTAttendanceCalculationModel::NameColumn), QStringLiteral("Ann"));
    QCOMPARE(cell(KTAttendanceCalculationModel::DateColumn), date.toString(QStringLiteral("yyyy-MM-dd")));
    // The expected words come from the model's own text functions, so the check is about the value
    // and doesn't depend on the language loaded.
    QCOMPARE(cell(KTAttendanceCalculationModel::WorkdayColumn), KTAttendanceCalculationModel::workdayText(workday));
    QCOMPARE(cell(KTAttendanceCalculationModel::StatusColumn), KTAttendanceCalculationModel::statusText(status));

    // Qt counts Monday as 1 and Sunday as 7, so the screens are taken for one data row out of the
    // four.
    if (date.dayOfWeek() == 7) {
        // The result table as the operator sees it, the weekend rows in view.
        QTableView *table = page->table();
        page->resize(1600, 360);
        page->show();
        // The window has to be on screen before the table is scrolled and the shots are taken.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Row 1 is Saturday; Sunday follows it directly.
        table->scrollTo(model->index(1, 0));
        SkinShots::shootInBothLooks(page.get(), QStringLiteral("attendance-fresh-rules-weekend"));
    }
}

QTEST_MAIN(tst_AttendanceFreshRules)
#include "tst_attendancefreshrules.moc"
