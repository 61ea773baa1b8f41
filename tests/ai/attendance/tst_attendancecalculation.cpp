// The attendance of a person's day from the device's clock times, the
// fill-check entries and the rules; and the calculation's table.
#include "ai/attendance/ktattendancecalculationmodel.h"
#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "core/languagetable.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

// Runs worked days through the attendance rules and compares status, times, hours, level and cell
// texts with values calculated by hand. The static functions of AttendanceCalculation are tested
// on single days, with small builders supplying rules, holidays, levels and clock times. The model
// tests follow the order the model is used in: setRules, then resetForRange to lay out the dates
// of each face, then SetCalculatData to file the matched records and make the rows. Clock times
// are UTC throughout, so the results do not depend on the machine's time zone. Each test has its
// own model; the language table is what they share.
Q_DECLARE_METATYPE(AttendanceRuleSet)
Q_DECLARE_METATYPE(HolidayRecord)
using AttendanceLevelMap = QMap<int, OvertimeLevelRecord>;
// Qt handles a QMap or QList as a test column by itself once the element type is declared. The
// alias above keeps the map's comma out of QFETCH, where it would split the macro's argument.
Q_DECLARE_METATYPE(OvertimeLevelRecord)

namespace {

// The weekdays of these two dates matter: weekend rules, level texts and row order in the tests
// below are all worked out from them.
const QDate monday(2024, 3, 4);
const QDate saturday(2024, 3, 9);

// Sign-in 08:00-09:00, late 10, sign-out 17:00-19:00, leave early 10,
// on duty 09:00, off duty 17:00 (midpoint 13:00), weekend Saturday and Sunday.
AttendanceRuleSet officeRules()
{
    AttendanceRuleSet rules;
    // Bit 0 is Monday, so a day's bit is QDate::dayOfWeek() - 1: Saturday (6) is bit 5 and Sunday
    // (7) is bit 6.
    rules.basic.weekendSettings = (1 << 5) | (1 << 6);
    rules.basic.late = 10;
    rules.basic.leaveEarly = 10;
    rules.basic.onDutyTime = QTime(9, 0);
    rules.basic.offDutyTime = QTime(17, 0);
    rules.basic.inEffectiveFrom = QTime(8, 0);
    rules.basic.inEffectiveTo = QTime(9, 0);
    rules.basic.outEffectiveFrom = QTime(17, 0);
    rules.basic.outEffectiveTo = QTime(19, 0);
    return rules;
}

// The rules come in by value, so the caller's set stays as it was. A late value of 0 means that
// there is no limit on lateness, not that nobody may be late.
AttendanceRuleSet withRule(AttendanceRuleSet rules, int noSignIn, int notSignedOut, int late = 10)
{
    rules.basic.noSignIn = noSignIn;
    rules.basic.notSignedOut = notSignedOut;
    rules.basic.late = late;
    return rules;
}

// The holiday covers the given number of days counted from its date, so 3 days from Sunday take in
// Monday and Tuesday.
HolidayRecord holiday(const QDate &date, int days, int level, bool yearly = false)
{
    HolidayRecord h;
    h.name = QStringLiteral("Holiday");
    h.date = date;
    h.days = days;
    h.type = 1;
    h.level = level;
    h.annualCycle = yearly;
    return h;
}

// Text n of a list goes to level n. QStringList::value gives an empty text past the end, so a
// short list leaves the higher levels without a range. The default weekendLevel 0 matches none of
// the levels 1 to 3, so no level is marked for the weekend.
QMap<int, OvertimeLevelRecord> levels(const QStringList &weekdayTexts, const QStringList &saturdayTexts = {},
                                      int weekendLevel = 0)
{
    QMap<int, OvertimeLevelRecord> map;
    for (int level = 1; level <= 3; ++level) {
        OvertimeLevelRecord record;
        record.mon = record.tue = record.wed = record.thu = record.fri = weekdayTexts.value(level - 1);
        record.sat = record.sun = saturdayTexts.value(level - 1);
        record.weekendOvertime = level == weekendLevel ? 1 : 0;
        map.insert(level, record);
    }
    return map;
}

// The times stay in the order given, which lets a test pass them newest first, as a device may
// deliver them.
QList<QDateTime> clocks(const QDate &date, const QStringList &times)
{
    QList<QDateTime> list;
    for (const QString &t : times)
        list << QDateTime(date, QTime::fromString(t, QStringLiteral("hh:mm")), Qt::UTC);
    return list;
}

// JSON numbers are doubles, hence the casts; seconds since the epoch fit in one without loss.
QJsonObject matched(int faceId, const QDateTime &at)
{
    return QJsonObject{{"MatchedFaceId", faceId},
                       {"StartTime", double(at.toSecsSinceEpoch())},
                       {"EndTime", double(at.toSecsSinceEpoch() + 2)},
                       {"Chn", 0}};
}

// The caller owns the returned person. The tests hold it in a unique_ptr, except the one that
// deletes it on purpose.
KTPersonData *person(const QString &name, int faceId)
{
    auto *p = new KTPersonData;
    p->name = name;
    p->faceId = faceId;
    return p;
}

} // namespace

// QTEST compares a value with the column named in its second argument, and QFETCH looks its column
// up by the variable's name, so these names must stay equal to those in addColumn.
class tst_AttendanceCalculation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dayOfAPerson_data();
    void dayOfAPerson();
    void overtimeLevel_data();
    void overtimeLevel();
    void midpoint_data();
    void midpoint();
    void attendanceDate_data();
    void attendanceDate();
    void clockText_data();
    void clockText();

    void rangeAndRecords();
    void weekFedNewestFirstGivesSameRows();
    void fillCheckLeaveOnItsDay();
    void personsAreCopied();

    void cellTexts();
    void checkStates();
};

// The expected cell texts further down are written out in English, so they hold only with this
// language file loaded.
void tst_AttendanceCalculation::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
}

// The window limits are inclusive. Sign-in is normal from 08:00 to 09:00 and late up to 09:00 + 10
// minutes; at 09:11 the day counts as absent, though both times are still reported. On the other
// side, leaving early begins at 17:00 - 10 minutes = 16:50.
void tst_AttendanceCalculation::dayOfAPerson_data()
{
    QTest::addColumn<AttendanceRuleSet>("rules");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("signIn");
    QTest::addColumn<QString>("signOut");
    QTest::addColumn<double>("hours");
    QTest::addColumn<int>("level");

    const AttendanceRuleSet office = officeRules();
    using S = AttendanceStatus;
    QTest::newRow("no sightings, no sign-in rule 0") << office << monday << QStringList() << int(S::Absent) << ""
                                                     << "" << 0.0 << 0;
    // Both rules have to be set before a day without sightings becomes late and leave early; with
    // one of them alone it stays absent, as the next row shows.
    QTest::newRow("no sightings, both rules set")
        << withRule(office, 1, 1) << monday << QStringList() << int(S::LateAndLeaveEarly) << "" << "" << 0.0 << 0;
    QTest::newRow("no sightings, only no sign-in rule")
        << withRule(office, 1, 0) << monday << QStringList() << int(S::Absent) << "" << "" << 0.0 << 0;
    QTest::newRow("in at window start") << office << monday << QStringList{"08:00", "17:30"} << int(S::Normal)
                                        << "08:00:00" << "17:30:00" << 0.0 << 0;
    QTest::newRow("in at window end") << office << monday << QStringList{"09:00", "17:30"} << int(S::Normal)
                                      << "09:00:00" << "17:30:00" << 0.0 << 0;
    QTest::newRow("in at window end + late") << office << monday << QStringList{"09:10", "17:30"} << int(S::Late)
                                             << "09:10:00" << "17:30:00" << 0.0 << 0;
    QTest::newRow("a minute later is too late") << office << monday << QStringList{"09:11", "17:30"}
                                                << int(S::Absent) << "09:11:00" << "17:30:00" << 0.0 << 0;
    QTest::newRow("too late counts as late without a limit")
        << withRule(office, 0, 0, 0) << monday << QStringList{"09:11", "17:30"} << int(S::Late) << "09:11:00"
        << "17:30:00" << 0.0 << 0;
    QTest::newRow("out at window start - leave early")
        << office << monday << QStringList{"08:30", "16:50"} << int(S::LeaveEarly) << "08:30:00" << "16:50:00" << 0.0
        << 0;
    QTest::newRow("on time both") << office << monday << QStringList{"08:30", "17:30"} << int(S::Normal)
                                  << "08:30:00" << "17:30:00" << 0.0 << 0;
    QTest::newRow("late and early") << office << monday << QStringList{"09:05", "16:55"}
                                    << int(S::LateAndLeaveEarly) << "09:05:00" << "16:55:00" << 0.0 << 0;
    // Overtime starts at the end of the sign-out window, 19:00, and runs to the first sighting
    // after it, 20:00, which is 1.0 hour; 21:00 adds nothing. The sign-out is the first sighting
    // inside the window, 17:30, not 18:00.
    QTest::newRow("overtime from window end to the next mark")
        << office << monday << QStringList{"08:30", "17:30", "18:00", "20:00", "21:00"} << int(S::Normal) << "08:30:00"
        << "17:30:00" << 1.0 << 0;
    QTest::newRow("device newest first") << office << monday << QStringList{"21:00", "20:00", "18:00", "17:30", "08:30"}
                                         << int(S::Normal) << "08:30:00" << "17:30:00" << 1.0 << 0;
    // 07:00 lies before the 08:00 window start and before the 13:00 midpoint, so it is neither a
    // sign-in nor a sign-out.
    QTest::newRow("before the window and the midpoint counts for nothing")
        << office << monday << QStringList{"07:00", "08:30", "17:30"} << int(S::Normal) << "08:30:00" << "17:30:00"
        << 0.0 << 0;
    // A weekend day needs two different sightings to become overtime. It then runs from the first
    // to the last, 10:00 to 15:30 = 5.5 hours, and sightings in between do not matter.
    QTest::newRow("weekend, one sighting: rest") << office << saturday << QStringList{"10:00"} << int(S::Rest) << ""
                                                 << "" << 0.0 << 0;
    QTest::newRow("weekend, 10:00 to 15:30") << office << saturday << QStringList{"10:00", "15:30"}
                                             << int(S::Overtime) << "10:00:00" << "15:30:00" << 5.5 << 0;
    QTest::newRow("weekend newest first") << office << saturday << QStringList{"15:30", "12:00", "10:00"}
                                          << int(S::Overtime) << "10:00:00" << "15:30:00" << 5.5 << 0;

    AttendanceRuleSet holidayRules = office;
    // The three days start on Sunday, so Monday is the second of them. This checks the length of a
    // holiday and not just its first date.
    holidayRules.holidays = {holiday(monday.addDays(-1), 3, 2)};
    QTest::newRow("holiday of level 2, nobody came") << holidayRules << monday << QStringList() << int(S::Rest) << ""
                                                     << "" << 0.0 << 2;
    AttendanceRuleSet yearly = office;
    // The stored date is a year back, so only the yearly flag makes it apply. A holiday's hours
    // run from first to last sighting: 08:30 to 17:30 = 9.0.
    yearly.holidays = {holiday(monday.addYears(-1), 1, 3, true)};
    QTest::newRow("yearly holiday in its second year")
        << yearly << monday << QStringList{"08:30", "17:30"} << int(S::Overtime) << "08:30:00" << "17:30:00" << 9.0
        << 3;
    AttendanceRuleSet workingSaturday = office;
    // Only Sunday's bit is left, so Saturday is judged like a working day and its status is
    // normal. The level does not follow this setting and goes by the calendar weekend, so level 2
    // is still given.
    workingSaturday.basic.weekendSettings = 1 << 6;
    workingSaturday.levels = levels({"0-2", "2-4", "4-8"}, {}, 2);
    QTest::newRow("working Saturday still gets the weekend level")
        << workingSaturday << saturday << QStringList{"08:30", "17:30"} << int(S::Normal) << "08:30:00" << "17:30:00"
        << 0.0 << 2;
}

void tst_AttendanceCalculation::dayOfAPerson()
{
    QFETCH(AttendanceRuleSet, rules);
    QFETCH(QDate, date);
    QFETCH(QStringList, times);
    // No row expects a negative number, so a path that forgets to write the hours is noticed.
    float hours = -1.0f;
    const QTime mid = AttendanceCalculation::midpoint(rules.basic, date);
    const AttendanceDayResult day = AttendanceCalculation::evaluateDay(rules, date, clocks(date, times), {}, mid, &hours);
    QTEST(day.status, "status");
    // An invalid QTime formats as an empty text, which is how the rows above say that there is no
    // time.
    QTEST(day.signInTime.toString(QStringLiteral("hh:mm:ss")), "signIn");
    QTEST(day.signOutTime.toString(QStringLiteral("hh:mm:ss")), "signOut");
    QTEST(double(hours), "hours");
    QTEST(day.overtimeLevel, "level");
}

// A range text is open at both ends: 1.5 hours fit "0-2", but exactly 2 hours fit neither "0-2"
// nor "2-4" and give level 0. A text without a dash never matches.
void tst_AttendanceCalculation::overtimeLevel_data()
{
    QTest::addColumn<AttendanceLevelMap>("levelMap");
    QTest::addColumn<QList<HolidayRecord>>("holidays");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<float>("hours");
    QTest::addColumn<int>("level");

    const auto weekdays = levels({"0-2", "2-4", "4-8"});
    QTest::newRow("Monday 1.5 h") << weekdays << QList<HolidayRecord>() << monday << 1.5f << 1;
    QTest::newRow("Monday exactly 2 h") << weekdays << QList<HolidayRecord>() << monday << 2.0f << 0;
    QTest::newRow("Monday 3 h") << weekdays << QList<HolidayRecord>() << monday << 3.0f << 2;
    QTest::newRow("half hours") << levels({"1.5-3"}) << QList<HolidayRecord>() << monday << 2.0f << 1;
    QTest::newRow("text without a range") << levels({"5"}) << QList<HolidayRecord>() << monday << 2.0f << 0;
    QTest::newRow("Saturday tries every Saturday text")
        << levels({"0-2", "2-4", "4-8"}, {"0-2", "2-4", "4-8"}) << QList<HolidayRecord>() << saturday << 3.0f << 2;
    // The marked weekend level is given even for 0 hours, before the range texts are looked at.
    QTest::newRow("weekend level whatever the hours")
        << levels({}, {}, 3) << QList<HolidayRecord>() << saturday.addDays(1) << 0.0f << 3;
    // 1.5 hours alone would give level 1, so the 2 shows that the holiday's level takes
    // precedence. A holiday of level 0 has none to give, and the hours decide again.
    QTest::newRow("holiday level first") << weekdays << QList<HolidayRecord>{holiday(monday, 1, 2)} << monday << 1.5f
                                         << 2;
    QTest::newRow("holiday of level 0 leaves the hours") << weekdays << QList<HolidayRecord>{holiday(monday, 1, 0)}
                                                         << monday << 3.0f << 2;
}

void tst_AttendanceCalculation::overtimeLevel()
{
    QFETCH(AttendanceLevelMap, levelMap);
    QFETCH(QList<HolidayRecord>, holidays);
    QFETCH(QDate, day);
    QFETCH(float, hours);
    QTEST(AttendanceCalculation::overtimeLevelForDay(holidays, levelMap, day, hours).level, "level");
}

// An off-duty time before the on-duty time belongs to the next day: 22:00 to 06:00 is 8 hours,
// half is 4, so 02:00. Three seconds halve to 1, because the division is in whole seconds.
void tst_AttendanceCalculation::midpoint_data()
{
    QTest::addColumn<QTime>("onDuty");
    QTest::addColumn<QTime>("offDuty");
    QTest::addColumn<QTime>("mid");
    QTest::newRow("day shift") << QTime(9, 0) << QTime(17, 0) << QTime(13, 0);
    QTest::newRow("night shift") << QTime(22, 0) << QTime(6, 0) << QTime(2, 0);
    QTest::newRow("odd seconds truncate") << QTime(9, 0) << QTime(9, 0, 3) << QTime(9, 0, 1);
}

void tst_AttendanceCalculation::midpoint()
{
    QFETCH(QTime, onDuty);
    QFETCH(QTime, offDuty);
    AttendanceBasicRules rules;
    rules.onDutyTime = onDuty;
    rules.offDutyTime = offDuty;
    // The night shift crosses into 31 March. In a European local time that night has only 7 hours
    // between 22:00 and 06:00, and the midpoint would come out as 01:30 and not 02:00.
    QTEST(AttendanceCalculation::midpoint(rules, QDate(2024, 3, 30)), "mid"); // a clock-change night in Europe
}

// A sighting before the start of the sign-in window belongs to the day before, so that a night
// shift stays together. The start itself already counts for the new day, and with no window the
// calendar date is used.
void tst_AttendanceCalculation::attendanceDate_data()
{
    QTest::addColumn<QTime>("clock");
    QTest::addColumn<QTime>("inFrom");
    QTest::addColumn<QDate>("date");
    QTest::newRow("03:00 before a 06:00 window") << QTime(3, 0) << QTime(6, 0) << monday.addDays(-1);
    QTest::newRow("at the window start") << QTime(6, 0) << QTime(6, 0) << monday;
    QTest::newRow("no window") << QTime(0, 0) << QTime() << monday;
}

void tst_AttendanceCalculation::attendanceDate()
{
    QFETCH(QTime, clock);
    QFETCH(QTime, inFrom);
    QTEST(AttendanceCalculation::attendanceDate(QDateTime(monday, clock, Qt::UTC), inFrom), "date");
}

// Parsing is strict: the complete form with seconds or nothing. February 2024 has 29 days, so the
// 30th must be refused and not moved on to March. An invalid QDateTime is the expected answer for
// each bad text.
void tst_AttendanceCalculation::clockText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("parsed");
    QTest::newRow("well formed") << "2024-03-04 17:05:09" << QDateTime(monday, QTime(17, 5, 9), Qt::UTC);
    QTest::newRow("no such day") << "2024-02-30 08:00:00" << QDateTime();
    QTest::newRow("no seconds") << "2024-03-04 08:00" << QDateTime();
    QTest::newRow("letters") << "2024-03-0x 08:00:00" << QDateTime();
    QTest::newRow("hour 24") << "2024-03-04 24:00:00" << QDateTime();
}

void tst_AttendanceCalculation::clockText()
{
    QFETCH(QString, text);
    QTEST(AttendanceCalculation::parseClockText(text), "parsed");
}

void tst_AttendanceCalculation::rangeAndRecords()
{
    AttendanceRuleSet rules = officeRules();
    rules.basic.inEffectiveFrom = QTime(6, 0);
    KTAttendanceCalculationModel model;
    model.setRules(rules);
    // Face 0 means no match and is dropped, and the repeated 5 is laid out once. Both dates of the
    // range are included, so each face gets two days.
    model.resetForRange({5, 0, 6, 5}, monday, monday.addDays(1));
    QCOMPARE(model.dayMap().keys(), (QList<int>{5, 6}));
    QCOMPARE(model.dayMap().value(5).size(), 2);

    std::unique_ptr<KTPersonData> ann(person("Ann", 5));
    // With the window starting at 06:00, a 03:00 sighting is filed one date back. Monday's falls
    // on Sunday and out of the range, while Wednesday's lands on Tuesday and is kept.
    const QList<QJsonObject> records{
        matched(5, QDateTime(monday, QTime(3, 0), Qt::UTC)),             // the day before the range
        matched(5, QDateTime(monday.addDays(2), QTime(3, 0), Qt::UTC)),  // counts for the second date
        matched(5, QDateTime(monday, QTime(8, 30), Qt::UTC)),
        matched(0, QDateTime(monday, QTime(8, 31), Qt::UTC)),            // no match
        matched(7, QDateTime(monday, QTime(8, 32), Qt::UTC)),            // not searched
    };
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Face 6 has a name in the second argument but no entry among the persons in the third, and it
    // is the missing person that leaves it without rows.
    model.SetCalculatData(records, {{5, "Ann"}, {6, "Gone"}}, {{5, ann.get()}});
    QVERIFY(reset.count() >= 1);
    // Face 6 is no longer in the person list: no rows for it.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.dayMap().value(5).value(monday).sightings.size(), 1);
    QCOMPARE(model.dayMap().value(5).value(monday.addDays(1)).sightings.size(), 1);
    QCOMPARE(model.rowAt(0)->date, monday);
    QCOMPARE(model.rowAt(0)->personName, QStringLiteral("Ann"));
    // 03:00 is before the sign-in window and the midpoint: filed, but no sign-in.
    QCOMPARE(model.rowAt(1)->status, int(AttendanceStatus::Absent));
    QVERIFY(!model.rowAt(1)->signOutTime.isValid());
    QCOMPARE(model.rowAt(0)->signInTime, QTime(8, 30));

    // A range that ends before it starts has no days; the rows of the earlier calculation must be
    // gone as well.
    model.resetForRange({5}, monday, monday.addDays(-1));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.dayMap().value(5).isEmpty());
}

void tst_AttendanceCalculation::weekFedNewestFirstGivesSameRows()
{
    AttendanceRuleSet rules = officeRules();
    rules.holidays = {holiday(monday.addDays(2), 1, 2)};
    rules.levels = levels({"0-2", "2-4", "4-8"});
    QList<QJsonObject> week;
    for (int d = 0; d < 7; ++d) {
        const QDate date = monday.addDays(d);
        // On an ordinary weekday 08:40 is the sign-in, 17:20 the first sighting in the sign-out
        // window, and 19:30 is half an hour past 19:00. That 0.5 hour lies in "0-2", so level 1;
        // the other times change nothing.
        for (const QString &t : {"08:40", "09:05", "12:00", "17:20", "19:30", "21:00"})
            week << matched(5, QDateTime(date, QTime::fromString(t, QStringLiteral("hh:mm")), Qt::UTC));
    }
    // A fresh model is used for each call, so the second run cannot profit from days already filed
    // by the first.
    auto rowsOf = [&](const QList<QJsonObject> &records) {
        KTAttendanceCalculationModel model;
        model.setRules(rules);
        model.resetForRange({5}, monday, monday.addDays(6));
        std::unique_ptr<KTPersonData> ann(person("Ann", 5));
        model.SetCalculatData(records, {{5, "Ann"}}, {{5, ann.get()}});
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            // Leaves out the first column, the check box, and the last one; ten of the twelve
            // columns go into the compared text.
            for (int c = 1; c < model.columnCount() - 1; ++c)
                cells << model.index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    QList<QJsonObject> reversed = week;
    std::reverse(reversed.begin(), reversed.end());
    const QStringList oldestFirst = rowsOf(week);
    QCOMPARE(oldestFirst.size(), 7);
    QCOMPARE(rowsOf(reversed), oldestFirst);
    QCOMPARE(oldestFirst.at(0),
             QStringLiteral("1|Ann|2024-03-04|Arrange work|normal work|08:40:00|17:20:00||no leave|Overtime level 1"));
    QCOMPARE(oldestFirst.at(2), QStringLiteral("3|Ann|2024-03-06|Not Arrange work|Overtime|08:40:00|21:00:00||no "
                                               "leave|Overtime level 2"));
    // Saturday counts as overtime by status, but no Saturday texts were given and no level is
    // marked for the weekend, so the level stays empty of a match. Status and level are decided
    // separately.
    QCOMPARE(oldestFirst.at(5), QStringLiteral("6|Ann|2024-03-09|Not Arrange work|Overtime|08:40:00|21:00:00||no "
                                               "leave|No overtime"));
}

// Leave applies on the date of its start time only: Tuesday gets it, and Monday stays absent. The
// second entry's time cannot be parsed, so it must not mark any day.
void tst_AttendanceCalculation::fillCheckLeaveOnItsDay()
{
    KTAttendanceCalculationModel model;
    model.setRules(officeRules());
    model.resetForRange({5}, monday, monday.addDays(1));
    std::unique_ptr<KTPersonData> ann(person("Ann", 5));
    ann->fillChecks << new FillCheckRecord{1, 1, "Leave", "Sick", "2024-03-05 08:30:00", "2024-03-05 17:30:00", "", 0};
    ann->fillChecks << new FillCheckRecord{2, 1, "Leave", "Bad", "not a time", "", "", 0};
    model.SetCalculatData({}, {{5, "Ann"}}, {{5, ann.get()}});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowAt(0)->onLeave, false);
    QCOMPARE(model.rowAt(0)->status, int(AttendanceStatus::Absent));
    QCOMPARE(model.rowAt(1)->onLeave, true);
    QCOMPARE(model.rowAt(1)->leaveText, QStringLiteral("Sick"));
    // There are no sightings at all on this day; the leave entry's times alone, 08:30 and 17:30,
    // make it normal.
    QCOMPARE(model.rowAt(1)->status, int(AttendanceStatus::Normal));
    QCOMPARE(model.index(1, KTAttendanceCalculationModel::LeaveColumn).data().toString(), QStringLiteral("leave"));
}

// The caller may free its persons as soon as SetCalculatData has returned, so the model has to
// hold copies and not the pointers it was given.
void tst_AttendanceCalculation::personsAreCopied()
{
    KTAttendanceCalculationModel model;
    model.setRules(officeRules());
    model.resetForRange({5}, monday, monday);
    auto *ann = person("Ann", 5);
    ann->phone = QStringLiteral("555");
    model.SetCalculatData({}, {{5, "Ann"}}, {{5, ann}});
    // The personnel list reloads and frees its persons.
    delete ann;
    const KTPersonData *copy = model.personForFaceId(5);
    QVERIFY(copy != nullptr);
    QCOMPARE(copy->name, QStringLiteral("Ann"));
    QCOMPARE(copy->phone, QStringLiteral("555"));
    QVERIFY(model.personForFaceId(6) == nullptr);
}

void tst_AttendanceCalculation::cellTexts()
{
    using M = KTAttendanceCalculationModel;
    // The position in the list is the numeric status code, so the order here has to follow the
    // AttendanceStatus values. A code outside the list reads as absent.
    const QStringList status{"Absent", "normal work", "Late", "Leave early", "Late and leave early", "Overtime", "rest"};
    for (int code = 0; code < status.size(); ++code)
        QCOMPARE(M::statusText(code), status.at(code));
    QCOMPARE(M::statusText(99), QStringLiteral("Absent"));
    QCOMPARE(M::overtimeLevelText(0), QStringLiteral("No overtime"));
    QCOMPARE(M::overtimeLevelText(3), QStringLiteral("Overtime level 3"));
    QCOMPARE(M::overtimeLevelText(4), QStringLiteral("No overtime"));
    QCOMPARE(M::workdayText(false), QStringLiteral("Not Arrange work"));

    M model;
    QCOMPARE(model.columnCount(), 12);
    QCOMPARE(model.headerData(M::NameColumn, Qt::Horizontal).toString(), LanguageTable::text(761));
    QVERIFY(!model.headerData(M::NameColumn, Qt::Vertical).isValid());
    model.setRules(officeRules());
    model.resetForRange({5}, monday, monday);
    std::unique_ptr<KTPersonData> ann(person("Ann", 5));
    // 17:30 is inside the sign-out window and after the 13:00 midpoint, so it is taken as a
    // sign-out. Without a sign-in the day is still absent, even though a time is shown.
    model.SetCalculatData({matched(5, QDateTime(monday, QTime(17, 30), Qt::UTC))}, {{5, "Ann"}}, {{5, ann.get()}});
    QCOMPARE(model.rowCount(), 1);
    // Only an on-time sign-out: no sign-in time, an empty cell.
    QCOMPARE(model.index(0, M::SignInColumn).data().toString(), QString());
    QCOMPARE(model.index(0, M::SignOutColumn).data().toString(), QStringLiteral("17:30:00"));
    QCOMPARE(model.index(0, M::StatusColumn).data().toString(), QStringLiteral("Absent"));
    QCOMPARE(model.index(0, M::NumberColumn).data().toInt(), 1);
    QCOMPARE(model.index(0, M::DetailColumn).data(), QVariant());
    // 132 is Qt::AlignCenter as a number: AlignHCenter 4 plus AlignVCenter 128.
    QCOMPARE(model.index(0, M::DateColumn).data(Qt::TextAlignmentRole).toInt(), 132);
    QCOMPARE(model.flags(model.index(0, M::CheckColumn)) & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
    QCOMPARE(model.flags(model.index(0, M::StatusColumn)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

void tst_AttendanceCalculation::checkStates()
{
    KTAttendanceCalculationModel model;
    model.setRules(officeRules());
    model.resetForRange({5}, monday, monday.addDays(2));
    std::unique_ptr<KTPersonData> ann(person("Ann", 5));
    model.SetCalculatData({}, {{5, "Ann"}}, {{5, ann.get()}});
    QCOMPARE(model.rowCount(), 3);
    QSignalSpy header(&model, &KTAttendanceCalculationModel::checkstatetoheadview);
    auto check = [&](int row, int state) {
        return model.setData(model.index(row, 0), state, Qt::CheckStateRole);
    };
    QVERIFY(check(2, Qt::Checked));
    // Checking a checked row succeeds but must not list it twice, or an export would write it
    // twice.
    QVERIFY(check(2, Qt::Checked));
    QCOMPARE(model.checkedRows().size(), 1);
    QVERIFY(check(0, Qt::Checked));
    QVERIFY(check(1, Qt::Checked));
    QCOMPARE(header.last().at(0).toInt(), int(Qt::Checked));
    // The exports write rows in the order they were checked.
    QCOMPARE(model.checkedRows(), (QList<KTAttendanceCalculationObj *>{model.rowAt(2), model.rowAt(0), model.rowAt(1)}));
    QVERIFY(check(0, Qt::Unchecked));
    // The signal tells the header box what to show: checked when all three rows are, partly
    // checked when only some of them are.
    QCOMPARE(header.last().at(0).toInt(), int(Qt::PartiallyChecked));
    // An invalid value and a role other than the check state are both refused, and row 0 stays
    // unchecked.
    QVERIFY(!model.setData(model.index(0, 0), QVariant(), Qt::CheckStateRole));
    QVERIFY(!model.setData(model.index(0, 0), 2, Qt::DisplayRole));
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Checking all keeps the rows already checked in their place and appends the missing one: rows
    // 2 and 1 were left after row 0 was unchecked, so row 0 now comes last.
    model.oncheckstatechange(Qt::Checked);
    QCOMPARE(model.checkedRows(), (QList<KTAttendanceCalculationObj *>{model.rowAt(2), model.rowAt(1), model.rowAt(0)}));
    model.oncheckstatechange(Qt::Unchecked);
    QVERIFY(model.checkedRows().isEmpty());
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(check(1, Qt::Checked));
    QCOMPARE(header.last().at(0).toInt(), int(Qt::PartiallyChecked));
    // checkedRows returns pointers to row objects, so clearing the model has to empty that list
    // together with the rows.
    model.clear();
    QVERIFY(model.checkedRows().isEmpty());
    QCOMPARE(model.rowCount(), 0);
}

// The guiless form starts a QCoreApplication only. That is enough for a model and plain functions,
// but a test that creates a widget could not run under it.
QTEST_GUILESS_MAIN(tst_AttendanceCalculation)
#include "tst_attendancecalculation.moc"
