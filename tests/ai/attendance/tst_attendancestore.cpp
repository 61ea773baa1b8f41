// The attendance tables of the base database: rules, scenes, persons and
// their fill-check entries, read back as the pages and the calculation see
// them; and the sightings a live screen files per person.
#include "ai/attendance/attendanceholidays.h"
#include "ai/attendance/attendancepersonrecord.h"
#include "ai/attendance/ktattendanceconfigtable.h"
#include "ai/attendance/ktattentdancescenetable.h"
#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "core/model_servicelocator.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/testtimescale.h"

#include <memory>

// Drives the attendance table classes against a real base database in a temporary directory, and
// checks both what they hand back and what plain SQL finds in the rows. One database serves the
// whole run: initTestCase() opens it, init() empties the eight tables before each case and
// cleanupTestCase() closes it. Some writes are queued to the database thread, so drainBase()
// stands between such a write and the SQL that looks for its rows. Failed writes are staged by
// refuse() and lifted by allowAll(). The last cases need no rows: they check the sighting record
// in memory. HolidayRecord becomes a metatype here because it travels through a QFETCH column.
Q_DECLARE_METATYPE(HolidayRecord)

namespace {

using BaseQueries::column;
using BaseQueries::run;

// Makes every statement of kind ("INSERT", "DELETE", "UPDATE") on table fail.
bool refuse(const QString &kind, const QString &table)
{
    // RAISE(ABORT) undoes the refused statement but leaves a surrounding transaction open, so the
    // code under test has to roll back by itself. SQLite fires the trigger once per affected row:
    // a refused DELETE or UPDATE fails only if it matches a row.
    return run(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(kind, table));
}

// Drops the triggers refuse() made, found by their name prefix, so a case need not remember which
// ones it set.
void allowAll()
{
    // The names are read into a list before the first DROP, so no SELECT is still open on
    // sqlite_master while its entries are removed.
    const QVariantList triggers = column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name "
                                                        "LIKE 'refuse_%'"));
    for (const QVariant &name : triggers)
        run(QStringLiteral("DROP TRIGGER %1").arg(name.toString()));
}

// Waits until every task posted to base before this call has run.
void drainBase()
{
    // The empty task does nothing itself. The wait comes from sendSql() returning only after its
    // task has run, behind those already queued. Calling this while the database thread is held up
    // would block for good.
    BaseQueries::base()->sendSql([](ktDataBase *) {});
}

// Builds an unsaved person that the caller owns. The id is left as constructed, so a case can tell
// from it whether an insert has filled it in.
KTPersonData *person(const QString &name, int faceId, int deviceId = 7)
{
    auto *p = new KTPersonData;
    p->name = name;
    p->faceId = faceId;
    p->deviceId = deviceId;
    p->groupId = 1;
    return p;
}

// Collects the personnel load completions it receives.
class LoadReceiver : public QObject
{
public:
    // Takes completions straight from event(), so no signal or slot is needed. It runs when the
    // receiver's thread processes events, which is why the cases wait with
    // QTRY_COMPARE_WITH_TIMEOUT rather than compare at once.
    bool event(QEvent *e) override
    {
        if (e->type() != KTPersonnelManagementTable::LoadEventType)
            return QObject::event(e);
        // The cast relies on the type check above: only events of LoadEventType get this far.
        auto *completion = static_cast<QDataBaseEvent *>(e);
        kinds.append(completion->kind());
        oks.append(completion->ok());
        // The persons belong to the receiver from here on and are deleted with it. The map is
        // replaced, not extended, so use one receiver for one load.
        persons = KTPersonnelManagementTable::takePersons(e);
        return true;
    }
    ~LoadReceiver() override { qDeleteAll(persons); }

    // One entry per completion in both lists, so their size tells whether an answer came and
    // whether it came just once.
    QList<int> kinds;
    QList<int> oks;
    KTPersonMap persons;
};

// Builds a record with type 1. A default record has type 0, and holidaysOnDateRule() uses that
// difference to tell a hit from a miss.
HolidayRecord holiday(const QString &name, const QDate &date, int days, bool yearly, int level = 0)
{
    HolidayRecord h;
    h.name = name;
    h.date = date;
    h.days = days;
    h.type = 1;
    h.level = level;
    h.annualCycle = yearly;
    return h;
}

} // namespace

// Qt Test runs the private slots as cases, with init() before each data row as well. A failed
// check returns from its case at once, so clean-up at the end of a case may be skipped and init()
// has to repeat it.
class tst_AttendanceStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void upgradeCreatesMissingTables();
    void basicRulesRead_data();
    void basicRulesRead();
    void basicRulesNullTimesStoredAsNull();
    void holidaysRoundTrip();
    void weekendChoiceBecomesFlag_data();
    void weekendChoiceBecomesFlag();
    void failedRewriteKeepsStoredRules_data();
    void failedRewriteKeepsStoredRules();
    void leaveTypesAndSubTypes();
    void clearReportsFailure();

    void sceneTable();

    void personnelLoad();
    void personnelMergeIsAllOrNothing_data();
    void personnelMergeIsAllOrNothing();
    void modifyPersonnelRewritesRow();

    void fillCheckEntries();
    void queuedFillCheckWritesUseValuesOfTheCall();

    void holidaysOnDateRule_data();
    void holidaysOnDateRule();

    void sightingOrder();
    void sightingDateIsUtc_data();
    void sightingDateIsUtc();

private:
    // Holds base.db for the whole run. The directory is removed with this object, after
    // cleanupTestCase() has closed the database.
    QTemporaryDir m_dir;
};

void tst_AttendanceStore::initTestCase()
{
    // Far from UTC, so a conversion to local time would show.
    qputenv("TZ", "Pacific/Kiritimati");
    QVERIFY(m_dir.isValid());
    // The driver is registered before the database is opened, and the schema upgrade comes last
    // because it needs the open database.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    upgradeBaseSchema();
}

void tst_AttendanceStore::init()
{
    // Must come before the deletes: a DELETE trigger left by a case that stopped early would
    // refuse them.
    allowAll();
    for (const char *table : {"TAttendanceBasicRules", "TAttendanceOvertimeSetting", "TAttendanceHolidaySetting",
                              "TAttendanceLeaveSetting", "TAttendanceType", "TAttendanceScene", "TPersonnelManagement",
                              "TAttendanceFillCheck"})
        QVERIFY(run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
}

void tst_AttendanceStore::cleanupTestCase()
{
    // Closes the database while its directory still exists; m_dir deletes the file later.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// Drops the eight tables and lets the upgrade run a second time on the same database. The later
// cases use the tables made here, so this also shows that the recreated ones work.
void tst_AttendanceStore::upgradeCreatesMissingTables()
{
    const QStringList tables{"TAttendanceBasicRules", "TAttendanceOvertimeSetting", "TAttendanceHolidaySetting",
                             "TAttendanceLeaveSetting",  "TAttendanceType",           "TAttendanceScene",
                             "TPersonnelManagement",     "TAttendanceFillCheck"};
    for (const QString &table : tables)
        QVERIFY(run(QStringLiteral("DROP TABLE %1").arg(table)));
    upgradeBaseSchema();
    // A count of exactly 1 rules out both a table that is still absent and a second schema entry
    // of the same name.
    for (const QString &table : tables)
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(table)),
                 QVariantList{1});
    // Their ids are the database's to give.
    QVERIFY(run(QStringLiteral("INSERT INTO TAttendanceScene (DeviceID) VALUES (1)")));
    // Neither insert names an ID. The table is new, so numbering starts at 1 and the rows get 1
    // and 2.
    QVERIFY(run(QStringLiteral("INSERT INTO TAttendanceScene (DeviceID) VALUES (1)")));
    QCOMPARE(column(QStringLiteral("SELECT ID FROM TAttendanceScene ORDER BY ID")), (QVariantList{1, 2}));
}

void tst_AttendanceStore::basicRulesRead_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("late");
    QTest::addColumn<QTime>("onDuty");
    QTest::addColumn<QTime>("inFrom");
    QTest::addColumn<QTime>("outTo");

    // Never saved: the basic rules page's defaults, which the page shows.
    QTest::newRow("empty table: the defaults") << QStringList() << 30 << QTime(8, 30) << QTime(8, 0) << QTime(18, 0);
    // The two rows differ in every checked column except the start of the in window, 08:00 against
    // 07:00 being told apart there too, so a read of the first row would give late 5 instead of
    // 10.
    QTest::newRow("two rows: the second")
        << QStringList{"1,5,5,0,0,'08:00','17:00','17:00-19:00','07:00-09:00'",
                       "2,10,15,1,1,'09:00','18:00','18:00-20:00','08:00-09:30'"}
        << 10 << QTime(9, 0) << QTime(8, 0) << QTime(20, 0);
    // A NULL time and a window of a bare '-' both have to come back as null QTimes, not as
    // midnight, which is a valid time.
    QTest::newRow("windows stored as '-'") << QStringList{"0,3,0,0,0,NULL,NULL,'-','-'"} << 3 << QTime() << QTime()
                                           << QTime();
}

void tst_AttendanceStore::basicRulesRead()
{
    QFETCH(QStringList, rows);
    // The rows go in by plain SQL and before the store is created, so the result comes from the
    // table and not from values the store was given.
    for (const QString &row : rows)
        QVERIFY(run(QStringLiteral("INSERT INTO TAttendanceBasicRules(Weekend_settings,Late,Leave_early,No_sign_in,"
                                   "Not_signed_out,On_duty_time,Off_duty_time,Out_effective_time,In_effective_time) "
                                   "VALUES(%1)")
                        .arg(row)));
    ktAttendanceConfigTable store;
    const AttendanceBasicRules rules = store.basicRules();
    QTEST(rules.late, "late");
    QTEST(rules.onDutyTime, "onDuty");
    QTEST(rules.inEffectiveFrom, "inFrom");
    QTEST(rules.outEffectiveTo, "outTo");
    // The data columns cover four fields. For the empty table the remaining ones are compared with
    // defaults(), and the weekend mask also with a literal: 96 is 32 + 64, bits 5 and 6.
    if (rows.isEmpty()) {
        const AttendanceBasicRules defaults = AttendanceBasicRules::defaults();
        QCOMPARE(rules.weekendSettings, 96); // Saturday and Sunday
        QCOMPARE(defaults.weekendSettings, 96);
        QCOMPARE(rules.leaveEarly, defaults.leaveEarly);
        QCOMPARE(rules.noSignIn, defaults.noSignIn);
        QCOMPARE(rules.notSignedOut, defaults.notSignedOut);
        QCOMPARE(rules.offDutyTime, defaults.offDutyTime);
        QCOMPARE(rules.inEffectiveTo, defaults.inEffectiveTo);
        QCOMPARE(rules.outEffectiveFrom, defaults.outEffectiveFrom);
    }
}

void tst_AttendanceStore::basicRulesNullTimesStoredAsNull()
{
    // The times are left unset, so they are null, and two windows without ends are written.
    AttendanceBasicRules rules;
    rules.weekendSettings = 0x60;
    rules.late = 10;
    {
        ktAttendanceConfigTable store;
        store.setBasicRules(rules);
        QCOMPARE(store.basicRules().weekendSettings, 0x60); // at once, before the write
        // The write is only queued by setBasicRules(); without this wait the SQL below could look
        // before the row is there.
        drainBase();
    }
    QCOMPARE(column(QStringLiteral("SELECT On_duty_time IS NULL AND Off_duty_time IS NULL FROM TAttendanceBasicRules")),
             QVariantList{1});
    // Each window is stored as its two ends joined by '-', so an empty one is a single '-' and the
    // two together give "--".
    QCOMPARE(column(QStringLiteral("SELECT Out_effective_time || In_effective_time FROM TAttendanceBasicRules")),
             QVariantList{"--"});
    // A new store has no values from the earlier call, so these checks go through the table.
    ktAttendanceConfigTable reread;
    QCOMPARE(reread.basicRules().weekendSettings, 0x60);
    QVERIFY(reread.basicRules().onDutyTime.isNull());
    QVERIFY(reread.basicRules().inEffectiveTo.isNull());

    rules.onDutyTime = QTime(9, 0);
    rules.inEffectiveFrom = QTime(8, 0);
    rules.inEffectiveTo = QTime(9, 30);
    // Saves over the row written above. The query below expects a single value, so the old row
    // must have been replaced and not joined by a second one. In this round the window 08:00 to
    // 09:30 becomes "08:00-09:30".
    reread.setBasicRules(rules);
    drainBase();
    QCOMPARE(column(QStringLiteral("SELECT On_duty_time || '|' || In_effective_time FROM TAttendanceBasicRules")),
             QVariantList{"09:00|08:00-09:30"});
}

void tst_AttendanceStore::holidaysRoundTrip()
{
    // The second record has no date on purpose: it must be stored as NULL and still keep its place
    // and its other fields.
    const QList<HolidayRecord> list{holiday("New year", QDate(2024, 1, 1), 1, true, 2),
                                    holiday("Undated", QDate(), 3, false)};
    {
        ktAttendanceConfigTable store;
        store.setHolidays(list);
        drainBase();
    }
    // Ordered by ID, the dated record gives 0 and the undated one 1, which also shows that the
    // rows were written in list order.
    QCOMPARE(column(QStringLiteral("SELECT Date IS NULL FROM TAttendanceHolidaySetting ORDER BY ID")),
             (QVariantList{0, 1}));
    {
        ktAttendanceConfigTable store;
        const QList<HolidayRecord> read = store.holidays();
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).name, QStringLiteral("New year"));
        QCOMPARE(read.at(0).date, QDate(2024, 1, 1));
        QCOMPARE(read.at(0).level, 2);
        QVERIFY(read.at(0).annualCycle);
        QVERIFY(read.at(1).date.isNull());
        QCOMPARE(read.at(1).days, 3);
        // An empty list is a real value: it clears the holidays. The store answers with it at
        // once, while the rows go when the queued write runs.
        store.setHolidays({});
        QVERIFY(store.holidays().isEmpty());
        drainBase();
    }
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM TAttendanceHolidaySetting")), QVariantList{0});
}

void tst_AttendanceStore::weekendChoiceBecomesFlag_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QVariantList>("flags");
    // With choice 2, levels 1, 2 and 3 are stored with 0, 1 and 0. Choice 0 names no level, so no
    // row is flagged.
    QTest::newRow("weekend as level 2") << 2 << QVariantList{0, 1, 0};
    QTest::newRow("weekend as normal work") << 0 << QVariantList{0, 0, 0};
}

// On the way in, weekendOvertime holds the number of the level that weekend work counts as, the
// same in all three records. On the way out it is a 0 or 1 per level.
void tst_AttendanceStore::weekendChoiceBecomesFlag()
{
    QFETCH(int, choice);
    QFETCH(QVariantList, flags);
    QMap<int, OvertimeLevelRecord> levels;
    for (int level = 1; level <= 3; ++level) {
        OvertimeLevelRecord record;
        record.enabled = level != 3;
        // Gives each level its own range, "0-2", "2-4" and "4-6", so a mix-up of levels would show
        // in the values read back.
        record.mon = QStringLiteral("%1-%2").arg(level * 2 - 2).arg(level * 2);
        record.hourRatio = 1.5 * level;
        record.weekendOvertime = choice;
        levels.insert(level, record);
    }
    ktAttendanceConfigTable store;
    // Unlike the basic rules and the holidays, this write reports its result to the caller, so the
    // rows can be read without draining first.
    QVERIFY(store.setOvertimeSettings(levels));
    QCOMPARE(column(QStringLiteral("SELECT Weekend_overtime FROM TAttendanceOvertimeSetting ORDER BY Overtime_level")),
             flags);
    // The store's own copy must hold the flags too, not the choice it was handed. The map is
    // walked by level, which matches the ORDER BY above.
    QVariantList cached;
    for (const OvertimeLevelRecord &record : store.overtimeSettings())
        cached << record.weekendOvertime;
    QCOMPARE(cached, flags);
    ktAttendanceConfigTable reread;
    QCOMPARE(reread.overtimeSettings().value(2).mon, QStringLiteral("2-4"));
    QCOMPARE(reread.overtimeSettings().value(3).hourRatio, 4.5);
    QVERIFY(!reread.overtimeSettings().value(3).enabled);
    QCOMPARE(reread.overtimeSettings().value(2).weekendOvertime, flags.at(1).toInt());
}

void tst_AttendanceStore::failedRewriteKeepsStoredRules_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("basic rules") << "TAttendanceBasicRules";
    QTest::newRow("holidays") << "TAttendanceHolidaySetting";
    QTest::newRow("overtime levels") << "TAttendanceOvertimeSetting";
}

// Each rewrite deletes the old rows and inserts the new ones. Here the insert is refused, in one
// table per data row, and the whole rewrite has to be taken back.
void tst_AttendanceStore::failedRewriteKeepsStoredRules()
{
    QFETCH(QString, table);
    ktAttendanceConfigTable store;
    AttendanceBasicRules rules;
    rules.late = 7;
    store.setBasicRules(rules);
    store.setHolidays({holiday("Kept", QDate(2024, 5, 1), 1, false)});
    OvertimeLevelRecord level;
    level.mon = QStringLiteral("0-2");
    QVERIFY(store.setOvertimeSettings({{1, level}}));
    // The rows to be kept must be in the tables before the trigger is added, or their own inserts
    // could be refused.
    drainBase();

    // The insert after the delete fails: the old row must survive.
    QVERIFY(refuse(QStringLiteral("INSERT"), table));
    rules.late = 9;
    level.mon = QStringLiteral("4-8");
    // Also a check: Qt Test fails the case if the announced warning does not come. For the two
    // queued writes it is the only sign of the failure, as they return nothing to test here.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    if (table == QLatin1String("TAttendanceBasicRules"))
        store.setBasicRules(rules);
    else if (table == QLatin1String("TAttendanceHolidaySetting"))
        store.setHolidays({holiday("Lost", QDate(2024, 6, 1), 1, false)});
    else
        QVERIFY(!store.setOvertimeSettings({{1, level}}));
    // Lets the queued write meet the trigger before allowAll() removes it.
    drainBase();
    allowAll();

    // The three tables are checked whichever one was refused: the two left alone must still hold
    // their first values as well.
    QCOMPARE(column(QStringLiteral("SELECT Late FROM TAttendanceBasicRules")), QVariantList{7});
    QCOMPARE(column(QStringLiteral("SELECT Holiday FROM TAttendanceHolidaySetting")), QVariantList{"Kept"});
    QCOMPARE(column(QStringLiteral("SELECT Mon FROM TAttendanceOvertimeSetting")), QVariantList{"0-2"});
    // The store's copy of the overtime levels must stay with the table: after the refused write it
    // still says "0-2", not "4-8".
    QCOMPARE(store.overtimeSettings().value(1).mon, QStringLiteral("0-2"));
    // The connection is usable afterwards: no transaction was left open.
    store.setHolidays({holiday("Next", QDate(2024, 7, 1), 1, false)});
    drainBase();
    QCOMPARE(column(QStringLiteral("SELECT Holiday FROM TAttendanceHolidaySetting")), QVariantList{"Next"});
}

void tst_AttendanceStore::leaveTypesAndSubTypes()
{
    // The rows of 'A' are split by one of 'B', so grouping must go by name and not by neighbouring
    // rows: A gets x and z, B gets y.
    QVERIFY(run(QStringLiteral("INSERT INTO TAttendanceType(L_Type,Type) VALUES ('A','x'),('B','y'),('A','z')")));
    ktAttendanceConfigTable store;
    QMap<QString, QStringList> types;
    store.loadAttendanceTypes(types);
    QCOMPARE(types.value(QStringLiteral("A")), (QStringList{"x", "z"}));
    QCOMPARE(types.value(QStringLiteral("B")), QStringList{"y"});
    QCOMPARE(types.size(), 2);

    QVERIFY(store.clearAttendanceTypes());
    store.insertAttendanceTypes({{"Sick", {"half day", "full day"}}, {"Annual", {"paid"}}});
    store.insertLeaveSettings({"Sick", "Annual", "Personal"});
    QStringList leaves;
    store.loadLeaveSettings(leaves); // waits behind the queued inserts
    QCOMPARE(leaves, (QStringList{"Sick", "Annual", "Personal"}));
    // The sub types keep their list order, while the types follow the map's key order: Annual
    // comes before Sick although it was given second.
    QCOMPARE(column(QStringLiteral("SELECT L_Type || ':' || Type FROM TAttendanceType ORDER BY ID")),
             (QVariantList{"Annual:paid", "Sick:half day", "Sick:full day"}));
    // Names are values, never statement text.
    store.insertLeaveSettings({"it's; DROP TABLE TAttendanceType"});
    leaves.clear();
    store.loadLeaveSettings(leaves);
    QCOMPARE(leaves.last(), QStringLiteral("it's; DROP TABLE TAttendanceType"));
}

void tst_AttendanceStore::clearReportsFailure()
{
    // A row is needed in the table, as the DELETE trigger fires per row and an empty table would
    // be cleared without an error.
    QVERIFY(run(QStringLiteral("INSERT INTO TAttendanceType(L_Type,Type) VALUES ('A','x')")));
    QVERIFY(run(QStringLiteral("INSERT INTO TAttendanceLeaveSetting(Leave_Type) VALUES ('A')")));
    QVERIFY(refuse(QStringLiteral("DELETE"), QStringLiteral("TAttendanceType")));
    ktAttendanceConfigTable store;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    QVERIFY(!store.clearAttendanceTypes());
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM TAttendanceType")), QVariantList{1});
    // The trigger sits on the other table only, so this clear has to succeed and shows that the
    // first failure did not block the connection.
    QVERIFY(store.clearLeaveSettings());
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM TAttendanceLeaveSetting")), QVariantList{0});
}

void tst_AttendanceStore::sceneTable()
{
    ktAttentdanceSceneTable table;
    // An unknown device still gets a record, an empty one, and the caller owns it. The checks on
    // it therefore test its fields and not the pointer.
    std::unique_ptr<AttendanceSceneRecord> none(table.sceneForDevice(42));
    QVERIFY(none->themeName.isEmpty() && none->groupIdList.isEmpty() && none->channelIdList.isEmpty());

    AttendanceSceneRecord scene;
    scene.deviceId = 4294967302LL; // wider than 32 bits
    scene.themeName = QStringLiteral("NVR");
    scene.groupIdList = QStringLiteral("1-2");
    scene.channelIdList = QStringLiteral("0-3");
    table.insertScene(&scene);
    // insertScene() writes the new row's id back into the record it was given.
    QVERIFY(scene.id > 0);
    std::unique_ptr<AttendanceSceneRecord> read(table.sceneForDevice(scene.deviceId));
    QCOMPARE(read->id, scene.id);
    QCOMPARE(read->themeName, QStringLiteral("NVR"));
    QCOMPARE(read->groupIdList, QStringLiteral("1-2"));
    QCOMPARE(read->channelIdList, QStringLiteral("0-3"));
    // 4294967302 is 4294967296 + 6. An id cut to 32 bits would be found again under its own
    // number, so only asking for device 6 shows the cut.
    std::unique_ptr<AttendanceSceneRecord> other(table.sceneForDevice(6)); // the same low 32 bits
    QVERIFY(other->themeName.isEmpty());

    // A second row for the device: the later one is the scene.
    AttendanceSceneRecord later = scene;
    later.themeName = QStringLiteral("Later");
    // The copy still carries the first row's id; the insert has to give it a new one, which the
    // check on read->id relies on.
    table.insertScene(&later);
    read.reset(table.sceneForDevice(scene.deviceId));
    QCOMPARE(read->themeName, QStringLiteral("Later"));
    QCOMPARE(read->id, later.id);

    // Empty lists are stored as NULL and read back empty.
    later.groupIdList.clear();
    // Empty but not null, unlike the cleared list above it. Both kinds of empty string must end up
    // as NULL.
    later.channelIdList = QString(QLatin1String(""));
    table.updateScene(&later);
    QCOMPARE(column(QStringLiteral("SELECT GroupIDList IS NULL AND ChannelIDList IS NULL FROM TAttendanceScene WHERE "
                                   "ID = %1")
                        .arg(later.id)),
             QVariantList{1});
    read.reset(table.sceneForDevice(scene.deviceId));
    QVERIFY(read->groupIdList.isEmpty() && read->channelIdList.isEmpty());
    QCOMPARE(read->themeName, QStringLiteral("Later"));
}

void tst_AttendanceStore::personnelLoad()
{
    KTPersonnelManagementTable table;
    {
        LoadReceiver receiver;
        // Returns before the answer is there. A device without persons is no failure: it answers
        // once, with ok set and an empty map.
        table.getPersonnelInfo(&receiver, 7);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.kinds.size(), 1, TestTimeScale::ms(30000));
        QCOMPARE(receiver.kinds, QList<int>{KTPersonnelManagementTable::LoadEventKind});
        QCOMPARE(receiver.oks, QList<int>{1});
        QVERIFY(receiver.persons.isEmpty());
    }
    QVERIFY(run(QStringLiteral("INSERT INTO TPersonnelManagement(FACENAME,GRPID,DeviceID,FACEID) VALUES "
                               "('Ann',1,7,11),('Bob',2,7,12),('Ann again',1,7,11),('Other device',1,8,13)")));
    {
        LoadReceiver receiver;
        table.getPersonnelInfo(&receiver, 7);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.kinds.size(), 1, TestTimeScale::ms(30000));
        // Four rows give two persons: device 8 is left out, and the two rows with face id 11 share
        // one key, where the later row wins.
        QCOMPARE(receiver.persons.keys(), (QList<int>{11, 12}));
        QCOMPARE(receiver.persons.value(11)->name, QStringLiteral("Ann again"));
        QCOMPARE(receiver.persons.value(12)->groupId, 2);
        QCOMPARE(receiver.persons.value(12)->deviceId, 7);
        QVERIFY(receiver.persons.value(12)->id > 0);
        // Made on the database thread, handed over to the receiver's.
        QCOMPARE(receiver.persons.value(12)->thread(), QThread::currentThread());
    }
    {
        // A receiver gone before the completion: nothing reaches it, and a
        // later load still answers.
        auto *gone = new LoadReceiver;
        // The receiver is deleted before this thread gets back to its event loop, so the answer
        // has no one left to go to. The second load shows that the database thread got through it.
        table.getPersonnelInfo(gone, 7);
        delete gone;
        LoadReceiver receiver;
        table.getPersonnelInfo(&receiver, 7);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.kinds.size(), 1, TestTimeScale::ms(30000));
        QCOMPARE(receiver.persons.size(), 2);
    }
}

void tst_AttendanceStore::personnelMergeIsAllOrNothing_data()
{
    QTest::addColumn<QString>("refusedKind");
    QTest::addColumn<bool>("ok");
    QTest::newRow("all statements run") << QString() << true;
    QTest::newRow("first delete fails") << "DELETE" << false;
    QTest::newRow("update fails") << "UPDATE" << false;
    QTest::newRow("last insert fails") << "INSERT" << false;
}

// The lists are the persons to add, to change and to remove, in that order. One person goes into
// each of the last two and two into the first, so any of the three kinds of statement can be made
// to fail.
void tst_AttendanceStore::personnelMergeIsAllOrNothing()
{
    QFETCH(QString, refusedKind);
    QFETCH(bool, ok);
    KTPersonnelManagementTable table;
    std::unique_ptr<KTPersonData> gone(person("Gone", 1));
    std::unique_ptr<KTPersonData> changed(person("Before", 2));
    // Stores the two starting rows and fills in the ids that the change and the removal below
    // depend on.
    QVERIFY(table.updataPerSonnelInfo({gone.get(), changed.get()}, {}, {}));
    QVERIFY(gone->id > 0 && changed->id > gone->id);

    changed->name = QStringLiteral("After");
    std::unique_ptr<KTPersonData> added1(person("New one", 3));
    std::unique_ptr<KTPersonData> added2(person("New two", 4));
    if (!refusedKind.isEmpty()) {
        QVERIFY(refuse(refusedKind, QStringLiteral("TPersonnelManagement")));
        // Only announced when a statement is refused, since an expected warning that does not come
        // fails the case.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    }
    QCOMPARE(table.updataPerSonnelInfo({added1.get(), added2.get()}, {changed.get()}, {gone.get()}), ok);
    allowAll();

    // Ordered by face id. After success 1 is gone and 2, 3 and 4 remain; after a failure 1 and 2
    // are there with their old names.
    const QVariantList names = column(QStringLiteral("SELECT FACENAME FROM TPersonnelManagement ORDER BY FACEID"));
    if (ok) {
        QCOMPARE(names, (QVariantList{"After", "New one", "New two"}));
        QVERIFY(added1->id > changed->id && added2->id > added1->id);
        // The id written back must belong to the person's own row: looking up the id of added2 has
        // to find face id 4.
        QCOMPARE(column(QStringLiteral("SELECT FACEID FROM TPersonnelManagement WHERE ID = %1").arg(added2->id)),
                 QVariantList{4});
    } else {
        QCOMPARE(names, (QVariantList{"Gone", "Before"}));
        // Ids of rows that were taken back must not stay in the objects, or the persons would look
        // stored.
        QCOMPARE(added1->id, 0);
        QCOMPARE(added2->id, 0);
    }
}

void tst_AttendanceStore::modifyPersonnelRewritesRow()
{
    KTPersonnelManagementTable table;
    std::unique_ptr<KTPersonData> p(person("Ann", 5));
    QVERIFY(table.updataPerSonnelInfo({p.get()}, {}, {}));
    // The apostrophe would break a statement put together as text, so the name has to arrive as a
    // value.
    p->name = QStringLiteral("Ann O'Neil");
    p->phone = QStringLiteral("555");
    p->feature = QStringLiteral("abc==");
    p->featureVersion = 3;
    table.modifyPersonnel(p.get());
    // The query has no WHERE: a single result means that the row was rewritten and no second one
    // added.
    QCOMPARE(column(QStringLiteral("SELECT FACENAME || '|' || PHONE || '|' || FEATURE || '|' || FTVERION FROM "
                                   "TPersonnelManagement")),
             QVariantList{"Ann O'Neil|555|abc==|3"});
}

void tst_AttendanceStore::fillCheckEntries()
{
    ktPersonelFillCheckTable table;
    FillCheckRecord entry;
    entry.personId = 9;
    entry.mainType = QStringLiteral("Leave");
    entry.subType = QStringLiteral("Sick");
    entry.startTime = QStringLiteral("2024-03-04 08:00:00");
    entry.endTime = QStringLiteral("2024-03-04 17:00:00");
    entry.remark = QStringLiteral("flu");
    entry.checkState = 2;
    table.addFillCheckInfos(&entry);
    QVERIFY(entry.id > 0);

    QList<FillCheckRecord *> read;
    table.getFillCheckInfos(&read, 9);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.at(0)->id, entry.id);
    QCOMPARE(read.at(0)->subType, QStringLiteral("Sick"));
    QCOMPARE(read.at(0)->endTime, QStringLiteral("2024-03-04 17:00:00"));
    QCOMPARE(read.at(0)->remark, QStringLiteral("flu"));
    // The state 2 set above does not come back: an entry that has just been added reads as 0.
    QCOMPARE(read.at(0)->checkState, 0);
    // getFillCheckInfos() fills the list with records that the caller has to delete.
    qDeleteAll(read);
    read.clear();
    table.getFillCheckInfos(&read, 10);
    QVERIFY(read.isEmpty());

    // An empty list must delete nothing, rather than turn into a DELETE without a condition. The
    // row is counted only after the queue has drained.
    table.deleteFillCheckInfos({});
    drainBase();
    QCOMPARE(column(QStringLiteral("SELECT count(*) FROM TAttendanceFillCheck")), QVariantList{1});
}

// The two writes are queued with pointers to entries that the caller may free right after the
// call, so their values have to be copied during the call.
void tst_AttendanceStore::queuedFillCheckWritesUseValuesOfTheCall()
{
    ktPersonelFillCheckTable table;
    auto *first = new FillCheckRecord{0, 9, "Leave", "Sick", "2024-03-04 08:00:00", "2024-03-04 12:00:00", "", 0};
    auto *second = new FillCheckRecord{0, 9, "Leave", "Annual", "2024-03-05 08:00:00", "2024-03-05 12:00:00", "", 0};
    table.addFillCheckInfos(first);
    table.addFillCheckInfos(second);
    // Kept aside because the entries are deleted before the result is checked.
    const int firstId = first->id;
    const int secondId = second->id;

    // Hold the database thread, so both queued writes run only after the
    // caller has changed and freed its entries.
    QSemaphore release;
    QSemaphore holding;
    // The task uses the two semaphores on this stack by reference. Until release is given there
    // must be no check that can return early, as the database thread would still be waiting on
    // them.
    BaseQueries::base()->postSql([&](ktDataBase *) {
        holding.release();
        release.acquire();
    });
    // Waits until the task is really running; from then on nothing queued after it can start.
    holding.acquire();
    first->subType = QStringLiteral("Personal");
    table.modifyFillCheckInfo({first});
    table.deleteFillCheckInfos({second});
    first->subType = QStringLiteral("changed after the call");
    second->id = firstId; // a stale pointer read would now delete the other row
    delete first;
    delete second;
    // Has to come before drainBase(), which would otherwise wait for a thread that is itself
    // waiting for this.
    release.release();
    drainBase();

    // "Personal" is the value at the time of the call. The later text would mean the entry was
    // read too late, and an empty result that the changed id was used.
    QCOMPARE(column(QStringLiteral("SELECT ID || ':' || SubType FROM TAttendanceFillCheck")),
             QVariantList{QStringLiteral("%1:Personal").arg(firstId)});
    QVERIFY(firstId != secondId);
}

void tst_AttendanceStore::holidaysOnDateRule_data()
{
    QTest::addColumn<HolidayRecord>("h");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("covered");

    const HolidayRecord octoberYearly = holiday("National", QDate(2024, 10, 1), 7, true);
    const HolidayRecord octoberOnce = holiday("National", QDate(2024, 10, 1), 7, false);
    QTest::newRow("yearly, first year, first day") << octoberYearly << QDate(2024, 10, 1) << true;
    QTest::newRow("yearly, second year, last day") << octoberYearly << QDate(2025, 10, 7) << true;
    // Seven days from 1 October end on 7 October, so the 8th is the first day outside.
    QTest::newRow("yearly, second year, day after") << octoberYearly << QDate(2025, 10, 8) << false;
    QTest::newRow("yearly, year before its first") << octoberYearly << QDate(2023, 10, 2) << false;
    QTest::newRow("once, second year") << octoberOnce << QDate(2025, 10, 2) << false;
    // Four days from 30 December 2024 are 30, 31, 1 and 2, so a single holiday does reach into the
    // new year.
    QTest::newRow("once, across the new year")
        << holiday("Turn", QDate(2024, 12, 30), 4, false) << QDate(2025, 1, 2) << true;
    // For a day in 2026 the yearly holiday is placed at 30 December 2026, so 1 January 2026 is not
    // covered by the span that began two days earlier.
    QTest::newRow("yearly occurrence stays in the day's year")
        << holiday("Turn", QDate(2024, 12, 30), 4, true) << QDate(2026, 1, 1) << false;
    QTest::newRow("yearly from 29 February, common year")
        << holiday("Leap", QDate(2024, 2, 29), 1, true) << QDate(2025, 3, 1) << false;
    QTest::newRow("yearly from 29 February, next leap year")
        << holiday("Leap", QDate(2024, 2, 29), 1, true) << QDate(2028, 2, 29) << true;
    // The span of two days ends on 29 February. In 2025, which has no such day, the row expects
    // not even 28 February to be covered.
    QTest::newRow("yearly span over 29 February, common year")
        << holiday("Span", QDate(2024, 2, 28), 2, true) << QDate(2025, 2, 28) << false;
    QTest::newRow("no date") << holiday("None", QDate(), 3, true) << QDate(2024, 1, 1) << false;
}

void tst_AttendanceStore::holidaysOnDateRule()
{
    QFETCH(HolidayRecord, h);
    QFETCH(QDate, day);
    QFETCH(bool, covered);
    // A one-day holiday on the asked day, so it is found in each row. With it the result is 2 or 1
    // and not empty, and h has to come first, as in the list passed in.
    const HolidayRecord other = holiday("Other", day.isValid() ? day : QDate(2024, 1, 1), 1, false);
    const QList<HolidayRecord> found = holidaysOnDate({h, other}, day);
    QCOMPARE(found.size(), covered ? 2 : 1);
    QCOMPARE(found.first().name, covered ? h.name : QStringLiteral("Other"));
    QCOMPARE(firstHolidayOnDate({h}, day).type, covered ? 1 : 0);

    ktAttendanceConfigTable store;
    // The same rule is then asked through the store, where a miss gives a record with an empty
    // name.
    store.setHolidays({h});
    drainBase();
    QCOMPARE(store.holidayForDate(day).name, covered ? h.name : QString());
}

void tst_AttendanceStore::sightingOrder()
{
    const QDate d1(2024, 3, 4);
    const QDate d2(2024, 3, 5);
    AttendancePersonRecord record;
    record.addSighting(d1, {QTime(8, 0)});
    QCOMPARE(record.days.first().startTime, record.days.last().startTime);
    record.addSighting(d2, {QTime(9, 0)});
    record.addSighting(d1, {QTime(12, 0)});
    record.addSighting(d1, {QTime(7, 0)});
    QList<QTime> order;
    for (const AttendanceDayRecord &day : record.days)
        order << day.startTime;
    // Dates run upwards, but within one date the newest sighting comes first: 7, 12, 8 for the
    // first day in reverse order of arrival, then 9 for the second.
    QCOMPARE(order, (QList<QTime>{QTime(7, 0), QTime(12, 0), QTime(8, 0), QTime(9, 0)}));
    QCOMPARE(record.days.first().startTime, QTime(7, 0));
    QCOMPARE(record.days.last().startTime, QTime(9, 0));
    // Whatever order they came in: the earliest of the first date, the latest
    // of the last.
    QCOMPARE(record.earliestTime(), QTime(7, 0));
    QCOMPARE(record.latestTime(), QTime(9, 0));
    record.addSighting(d2, {QTime(18, 0)});
    // The second day now lists 10, 18, 9. The latest time is in the middle, so taking the last
    // entry of the map would give 9:00 instead of 18:00.
    record.addSighting(d2, {QTime(10, 0)});
    QCOMPARE(record.latestTime(), QTime(18, 0));
}

void tst_AttendanceStore::sightingDateIsUtc_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::newRow("last second of the first day") << 86399.0 << QDate(1970, 1, 1) << QTime(23, 59, 59);
    QTest::newRow("first second of the next") << 86400.0 << QDate(1970, 1, 2) << QTime(0, 0);
    // Above 2147483647, the largest signed 32-bit value, so the seconds must not pass through an
    // int.
    QTest::newRow("beyond 31 bits") << 4000000000.0 << QDate(2096, 10, 2) << QTime(7, 6, 40);
}

void tst_AttendanceStore::sightingDateIsUtc()
{
    QFETCH(double, seconds);
    AttendancePersonRecord record;
    // The end lies two hours after the start. In the first row that is already 01:59:59 on 2
    // January, yet the sighting is filed under 1 January, the date of its start.
    record.addSighting(QJsonObject{{"StartTime", seconds}, {"EndTime", seconds + 7200}});
    QCOMPARE(record.days.size(), 1);
    QTEST(record.days.firstKey(), "date");
    QTEST(record.days.first().startTime, "time");
}

// No window is needed, but an application object is: the load completions reach their receivers
// through its event handling.
QTEST_GUILESS_MAIN(tst_AttendanceStore)
#include "tst_attendancestore.moc"
