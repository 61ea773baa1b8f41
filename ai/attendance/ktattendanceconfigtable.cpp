/*
 * Keeps the attendance rules in memory and mirrors them to tables of the "base" database. The
 * constructor loads basic rules, holidays and overtime levels through sendSql, and the getters and
 * day lookups then answer from those members without a query. Changes to them go back by deleting
 * a table's rows and inserting the new set in one transaction. Basic rules and holidays change the
 * cache first and post the write, while overtime levels wait for the write and change the cache
 * only when it succeeded. Leave types and their sub-types are not cached: they are read, cleared
 * and inserted directly in their tables.
 */
#include "ai/attendance/ktattendanceconfigtable.h"

#include "ai/attendance/ktattendancecalculationmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqltransactionguard.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace AttendanceConfigTableSql {

DataBaseWrap *base()
{
    return DataBaseWrap::instance(QStringLiteral("base"));
}

// Seconds are dropped: 08:30:45 is stored as "08:30", the form the constructor parses. A NULL
// column reads back as empty text, which parses to an invalid time, so an unset duty time stays
// unset across a save and load.
QVariant timeText(const QTime &time)
{
    // A null time is stored as NULL, not as an empty text.
    return time.isNull() ? QVariant(QVariant::String) : QVariant(time.toString(QStringLiteral("hh:mm")));
}

// Puts both ends in one column: 08:00 and 08:30 become "08:00-08:30". A null time leaves its side
// empty, so two null times give "-", which readWindow turns back into two invalid times.
QString windowText(const QTime &from, const QTime &to)
{
    return from.toString(QStringLiteral("hh:mm")) + QLatin1Char('-') + to.toString(QStringLiteral("hh:mm"));
}

void readWindow(const QString &text, QTime *from, QTime *to)
{
    // value() yields an empty string past the end of the list, so short text needs no extra check:
    // "17:30" alone gives a valid start and an invalid end, and empty text makes both invalid.
    const QStringList parts = text.split(QLatin1Char('-'));
    *from = QTime::fromString(parts.value(0), QStringLiteral("hh:mm"));
    *to = QTime::fromString(parts.value(1), QStringLiteral("hh:mm"));
}

// Expects a query that is already prepared and bound. The false result lets the write functions
// stop at the first failure so that rewrite can roll back.
bool run(QSqlQuery &query)
{
    if (query.exec())
        return true;
    qWarning() << "sql errno:" << query.lastError().text();
    return false;
}

// Runs a rewrite in one transaction; a failing statement leaves the old rows.
bool rewrite(ktDataBase *db, const std::function<bool(QSqlQuery &)> &statements)
{
    // The transaction has to begin before the statements run, because they start with a DELETE
    // that must be undone together with the INSERTs.
    SqlTransactionGuard guard(db);
    if (!guard.begun())
        return false;
    // Built on the database of the same db the guard was given, so that the statements fall inside
    // its transaction.
    QSqlQuery query(*db->database());
    if (!statements(query)) {
        // The DELETE may already have run at this point; rolling back restores the rows it
        // removed.
        guard.rollback();
        return false;
    }
    // A failed commit counts as a failed write too, which makes setOvertimeSettings keep its old
    // cache.
    return guard.commit();
}

// For statements without placeholders. The INSERTs call prepare and run separately, since their
// values must be bound between the two.
bool prepareAndRun(QSqlQuery &query, const QString &sql)
{
    if (!query.prepare(sql)) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    return run(query);
}

// Leaves the table with exactly one row. It is meant to run inside rewrite: without the
// transaction, a failing INSERT would leave the table empty after the DELETE.
bool writeBasicRules(QSqlQuery &query, const AttendanceBasicRules &rules)
{
    if (!prepareAndRun(query, QStringLiteral("DELETE FROM TAttendanceBasicRules")))
        return false;
    if (!query.prepare(QStringLiteral(
            "INSERT INTO TAttendanceBasicRules(Weekend_settings,Late,Leave_early,No_sign_in,Not_signed_out,"
            "On_duty_time,Off_duty_time,Out_effective_time,In_effective_time) VALUES(:Weekend_settings,:Late,"
            ":Leave_early,:No_sign_in,:Not_signed_out,:On_duty_time,:Off_duty_time,:Out_effective_time,"
            ":In_effective_time)"))) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    query.bindValue(QStringLiteral(":Weekend_settings"), rules.weekendSettings);
    query.bindValue(QStringLiteral(":Late"), rules.late);
    query.bindValue(QStringLiteral(":Leave_early"), rules.leaveEarly);
    query.bindValue(QStringLiteral(":No_sign_in"), rules.noSignIn);
    query.bindValue(QStringLiteral(":Not_signed_out"), rules.notSignedOut);
    query.bindValue(QStringLiteral(":On_duty_time"), timeText(rules.onDutyTime));
    query.bindValue(QStringLiteral(":Off_duty_time"), timeText(rules.offDutyTime));
    query.bindValue(QStringLiteral(":Out_effective_time"), windowText(rules.outEffectiveFrom, rules.outEffectiveTo));
    query.bindValue(QStringLiteral(":In_effective_time"), windowText(rules.inEffectiveFrom, rules.inEffectiveTo));
    return run(query);
}

// The INSERT is prepared once and executed again with new values for each holiday. An empty list
// just empties the table and counts as success. The first failing row ends the loop, and rewrite
// then also undoes the rows inserted before it.
bool writeHolidays(QSqlQuery &query, const QList<HolidayRecord> &holidays)
{
    if (!prepareAndRun(query, QStringLiteral("DELETE FROM TAttendanceHolidaySetting")))
        return false;
    if (!query.prepare(QStringLiteral("INSERT INTO TAttendanceHolidaySetting(Holiday,Days,Holiday_type,Date,Grade,"
                                      "Annual_cycle) VALUES(:Holiday,:Days,:Holiday_type,:Date,:Grade,:Annual_cycle)"))) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    for (const HolidayRecord &holiday : holidays) {
        query.bindValue(QStringLiteral(":Holiday"), holiday.name);
        query.bindValue(QStringLiteral(":Days"), holiday.days);
        query.bindValue(QStringLiteral(":Holiday_type"), holiday.type);
        // QVariant's text form of a QDate is yyyy-MM-dd, which is the format the constructor
        // parses. A null date is bound as NULL.
        query.bindValue(QStringLiteral(":Date"), holiday.date.isNull() ? QVariant(QVariant::Date) : QVariant(holiday.date));
        query.bindValue(QStringLiteral(":Grade"), holiday.level);
        query.bindValue(QStringLiteral(":Annual_cycle"), holiday.annualCycle ? 1 : 0);
        if (!run(query))
            return false;
    }
    return true;
}

// The level number is not part of the record: it is the map key and goes into Overtime_level, from
// which the constructor rebuilds the key.
bool writeOvertimeLevels(QSqlQuery &query, const QMap<int, OvertimeLevelRecord> &levels)
{
    if (!prepareAndRun(query, QStringLiteral("DELETE FROM TAttendanceOvertimeSetting")))
        return false;
    if (!query.prepare(QStringLiteral(
            "INSERT INTO TAttendanceOvertimeSetting(Overtime_level,Level_state,Mon,Tue,Wed,Thu,Fri,Sat,Sun,"
            "Hour_ratio,Weekend_overtime) VALUES(:Overtime_level,:Level_state,:Mon,:Tue,:Wed,:Thu,:Fri,:Sat,:Sun,"
            ":Hour_ratio,:Weekend_overtime)"))) {
        qWarning() << "sql errno:" << query.lastError().text();
        return false;
    }
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        const OvertimeLevelRecord &level = it.value();
        // The incoming field names a level, while the column holds a flag. If the weekend rule
        // names level 2, the records under 1, 2 and 3 all carry 2 and are stored as 0, 1, 0. With
        // 0 no key from 1 to 3 matches, so no level is flagged.
        query.bindValue(QStringLiteral(":Weekend_overtime"), level.weekendOvertime == it.key() ? 1 : 0);
        query.bindValue(QStringLiteral(":Overtime_level"), it.key());
        query.bindValue(QStringLiteral(":Level_state"), level.enabled ? 1 : 0);
        query.bindValue(QStringLiteral(":Mon"), level.mon);
        query.bindValue(QStringLiteral(":Tue"), level.tue);
        query.bindValue(QStringLiteral(":Wed"), level.wed);
        query.bindValue(QStringLiteral(":Thu"), level.thu);
        query.bindValue(QStringLiteral(":Fri"), level.fri);
        query.bindValue(QStringLiteral(":Sat"), level.sat);
        query.bindValue(QStringLiteral(":Sun"), level.sun);
        query.bindValue(QStringLiteral(":Hour_ratio"), level.hourRatio);
        if (!run(query))
            return false;
    }
    return true;
}

} // namespace AttendanceConfigTableSql

AttendanceBasicRules AttendanceBasicRules::defaults()
{
    AttendanceBasicRules rules;
    // Qt numbers Saturday 6 and Sunday 7, and the bit is the day number minus one, so bits 5 and 6
    // are set: 32 + 64 = 96.
    rules.weekendSettings = (1 << 5) | (1 << 6); // Saturday and Sunday
    rules.late = 30;
    rules.leaveEarly = 30;
    rules.noSignIn = 0;
    rules.notSignedOut = 0;
    rules.onDutyTime = QTime(8, 30);
    rules.offDutyTime = QTime(17, 30);
    // The default windows touch the duty times: sign-in ends when duty starts at 8:30, and
    // sign-out begins when duty ends at 17:30.
    rules.inEffectiveFrom = QTime(8, 0);
    rules.inEffectiveTo = QTime(8, 30);
    rules.outEffectiveFrom = QTime(17, 30);
    rules.outEffectiveTo = QTime(18, 0);
    return rules;
}

ktAttendanceConfigTable::ktAttendanceConfigTable(QObject *parent)
    : QObject(parent)
    , m_basicRules(AttendanceBasicRules::defaults())
{
    DataBaseWrap *base = AttendanceConfigTableSql::base();
    // Without a running base the reads cannot run: the rules stay as made,
    // as with empty tables. Until a row is stored the basic rules are the
    // defaults the rules page shows, so that a calculation before the first
    // save counts by what the operator sees.
    if (!base->isRunning())
        return;
    // The three reads fill members through this, so they rely on sendSql having run the function
    // before it returns. If a query fails, its members keep the values they had and the other
    // reads still go ahead.
    base->sendSql([this](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        if (!db->exec(QStringLiteral("SELECT Weekend_settings,Late,Leave_early,No_sign_in,Not_signed_out,"
                                     "On_duty_time,Off_duty_time,Out_effective_time,In_effective_time  FROM "
                                     "TAttendanceBasicRules;")))
            return;
        QSqlQuery *query = db->query();
        // With no stored row the loop does not run and the defaults remain. A stored row replaces
        // them field by field, so a NULL duty time becomes an invalid time, not the default.
        // Should there be several rows, the last one read wins.
        while (query->next()) {
            m_basicRules.weekendSettings = query->value(0).toInt();
            m_basicRules.late = query->value(1).toInt();
            m_basicRules.leaveEarly = query->value(2).toInt();
            m_basicRules.noSignIn = query->value(3).toInt();
            m_basicRules.notSignedOut = query->value(4).toInt();
            m_basicRules.onDutyTime = QTime::fromString(query->value(5).toString(), QStringLiteral("hh:mm"));
            m_basicRules.offDutyTime = QTime::fromString(query->value(6).toString(), QStringLiteral("hh:mm"));
            AttendanceConfigTableSql::readWindow(query->value(7).toString(), &m_basicRules.outEffectiveFrom,
                                                 &m_basicRules.outEffectiveTo);
            AttendanceConfigTableSql::readWindow(query->value(8).toString(), &m_basicRules.inEffectiveFrom,
                                                 &m_basicRules.inEffectiveTo);
        }
    });
    base->sendSql([this](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        if (!db->exec(QStringLiteral("SELECT Holiday,Days,Holiday_type,Date,Grade,Annual_cycle FROM "
                                     "TAttendanceHolidaySetting;")))
            return;
        QSqlQuery *query = db->query();
        // Position in the list matters, because a day lookup takes the first holiday that covers
        // the day; where two overlap, the earlier entry decides.
        while (query->next()) {
            HolidayRecord holiday;
            holiday.name = query->value(0).toString();
            holiday.days = query->value(1).toInt();
            holiday.type = query->value(2).toInt();
            // Text in another form, or NULL, gives an invalid date; the holiday is appended all
            // the same.
            holiday.date = QDate::fromString(query->value(3).toString(), QStringLiteral("yyyy-MM-dd"));
            holiday.level = query->value(4).toInt();
            holiday.annualCycle = query->value(5).toBool();
            m_holidays.append(holiday);
        }
    });
    base->sendSql([this](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        if (!db->exec(QStringLiteral("SELECT Overtime_level,Level_state,Mon,Tue,Wed,Thu,Fri,Sat,Sun,Hour_ratio,"
                                     "Weekend_overtime FROM TAttendanceOvertimeSetting;")))
            return;
        QSqlQuery *query = db->query();
        while (query->next()) {
            OvertimeLevelRecord level;
            level.enabled = query->value(1).toBool();
            level.mon = query->value(2).toString();
            level.tue = query->value(3).toString();
            level.wed = query->value(4).toString();
            level.thu = query->value(5).toString();
            level.fri = query->value(6).toString();
            level.sat = query->value(7).toString();
            level.sun = query->value(8).toString();
            level.hourRatio = query->value(9).toDouble();
            // This is the stored 0 or 1 flag, not a level number.
            level.weekendOvertime = query->value(10).toInt();
            // The key is the stored level number. A second row with the same number replaces the
            // first.
            m_overtimeLevels.insert(query->value(0).toInt(), level);
        }
    });
}

ktAttendanceConfigTable::~ktAttendanceConfigTable() = default;

// Can be run repeatedly: IF NOT EXISTS leaves a present table and its rows alone. For the same
// reason, a column added to a statement here does not reach a table that already exists.
void ktAttendanceConfigTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    // Homes made from an earlier template lack the attendance rule tables.
    const QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS TAttendanceBasicRules (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Weekend_settings INTEGER DEFAULT 0, Late INTEGER DEFAULT 0, Leave_early INTEGER DEFAULT 0, "
                       "No_sign_in INTEGER DEFAULT 0, Not_signed_out INTEGER DEFAULT 0, On_duty_time TEXT, "
                       "Off_duty_time TEXT, Out_effective_time TEXT, In_effective_time TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TAttendanceOvertimeSetting (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Overtime_level INTEGER, Level_state INTEGER DEFAULT 0, Mon TEXT, Tue TEXT, Wed TEXT, "
                       "Thu TEXT, Fri TEXT, Sat TEXT, Sun TEXT, Hour_ratio REAL DEFAULT 0, "
                       "Weekend_overtime INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TAttendanceHolidaySetting (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Holiday TEXT, Days INTEGER DEFAULT 0, Holiday_type INTEGER DEFAULT 0, Date TEXT, "
                       "Grade INTEGER DEFAULT 0, Annual_cycle INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TAttendanceLeaveSetting (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Leave_Type TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TAttendanceType (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "L_Type TEXT, Type TEXT)"),
    };
    // Each statement is tried on its own. A failure is logged and the remaining tables are still
    // created; the caller gets no result.
    for (const QString &sql : statements) {
        if (!query->exec(sql))
            qWarning() << "sql errno:" << query->lastError().text();
    }
}

AttendanceBasicRules ktAttendanceConfigTable::basicRules() const
{
    return m_basicRules;
}

QList<HolidayRecord> ktAttendanceConfigTable::holidays() const
{
    return m_holidays;
}

// The records carry the weekend rule as a 0 or 1 flag, while setOvertimeSettings expects the level
// number in that field. Convert it before handing them back: an unchanged 1 under key 2 would not
// match the key and would be stored as 0.
QMap<int, OvertimeLevelRecord> ktAttendanceConfigTable::overtimeSettings() const
{
    return m_overtimeLevels;
}

void ktAttendanceConfigTable::setBasicRules(const AttendanceBasicRules &rules)
{
    m_basicRules = rules;
    // The write runs later, so the function holds its own copy of the rules and does not use this.
    // The caller is not told how the write ended.
    AttendanceConfigTableSql::base()->postSql([rules](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        AttendanceConfigTableSql::rewrite(
            db, [&rules](QSqlQuery &query) { return AttendanceConfigTableSql::writeBasicRules(query, rules); });
    });
}

void ktAttendanceConfigTable::setHolidays(const QList<HolidayRecord> &holidays)
{
    // Lookups use the new list from here on, even while the posted write is still pending.
    m_holidays = holidays;
    AttendanceConfigTableSql::base()->postSql([holidays](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        AttendanceConfigTableSql::rewrite(
            db, [&holidays](QSqlQuery &query) { return AttendanceConfigTableSql::writeHolidays(query, holidays); });
    });
}

bool ktAttendanceConfigTable::setOvertimeSettings(const QMap<int, OvertimeLevelRecord> &levels)
{
    // Starts as false so that a missing or closed database is reported as a failed write.
    bool written = false;
    // Capturing locals by reference works only because sendSql waits; with postSql the references
    // could outlive this call.
    AttendanceConfigTableSql::base()->sendSql([&levels, &written](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        written = AttendanceConfigTableSql::rewrite(
            db, [&levels](QSqlQuery &query) { return AttendanceConfigTableSql::writeOvertimeLevels(query, levels); });
    });
    if (!written)
        return false;
    // Repeats on a copy the conversion writeOvertimeLevels made for the table, so the cache
    // matches what a fresh load would give: 2, 2, 2 under keys 1 to 3 becomes 0, 1, 0.
    QMap<int, OvertimeLevelRecord> stored = levels;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        it.value().weekendOvertime = it.value().weekendOvertime == it.key() ? 1 : 0;
    m_overtimeLevels = stored;
    return true;
}

// Appends to out without clearing it, so pass an empty list to get just the stored types. When the
// read cannot run, out stays as it was, which looks the same as an empty table.
void ktAttendanceConfigTable::loadLeaveSettings(QStringList &out)
{
    AttendanceConfigTableSql::base()->sendSql([&out](ktDataBase *db) {
        if (db == nullptr || !db->isOpen() || !db->exec(QStringLiteral("SELECT Leave_Type FROM TAttendanceLeaveSetting;")))
            return;
        QSqlQuery *query = db->query();
        while (query->next())
            out.append(query->value(0).toString());
    });
}

// Groups the rows by main type: rows (A, x) and (A, y) become A with the list x, y. Entries
// already in out are kept and added to.
void ktAttendanceConfigTable::loadAttendanceTypes(QMap<QString, QStringList> &out)
{
    AttendanceConfigTableSql::base()->sendSql([&out](ktDataBase *db) {
        if (db == nullptr || !db->isOpen() || !db->exec(QStringLiteral("SELECT L_Type,Type FROM TAttendanceType;")))
            return;
        QSqlQuery *query = db->query();
        while (query->next())
            out[query->value(0).toString()].append(query->value(1).toString());
    });
}

namespace AttendanceConfigTableSql {

bool clearTable(const QString &sql)
{
    bool ok = true;
    // Uses sendSql because ok is captured by reference and returned right after the call.
    base()->sendSql([&ok, &sql](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        ok = prepareAndRun(query, sql);
    });
    return ok;
}

} // namespace AttendanceConfigTableSql

bool ktAttendanceConfigTable::clearLeaveSettings()
{
    return AttendanceConfigTableSql::clearTable(QStringLiteral("DELETE FROM TAttendanceLeaveSetting"));
}

bool ktAttendanceConfigTable::clearAttendanceTypes()
{
    return AttendanceConfigTableSql::clearTable(QStringLiteral("DELETE FROM TAttendanceType"));
}

// Adds to the stored rows, so replacing the list takes a clearLeaveSettings call first. The
// inserts are not grouped by rewrite: a failing row is logged and the loop goes on with the next.
void ktAttendanceConfigTable::insertLeaveSettings(const QStringList &leaveTypes)
{
    AttendanceConfigTableSql::base()->postSql([leaveTypes](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        for (const QString &type : leaveTypes) {
            query.prepare(QStringLiteral("INSERT INTO TAttendanceLeaveSetting(Leave_Type) VALUES(:Leave_Type)"));
            query.bindValue(QStringLiteral(":Leave_Type"), type);
            AttendanceConfigTableSql::run(query);
        }
    });
}

// Writes one row per sub-type, repeating the main type. A main type with an empty list writes no
// row and is therefore absent from a later loadAttendanceTypes: A with x and y plus an empty B
// gives two rows, both for A.
void ktAttendanceConfigTable::insertAttendanceTypes(const QMap<QString, QStringList> &types)
{
    AttendanceConfigTableSql::base()->postSql([types](ktDataBase *db) {
        if (db == nullptr || !db->isOpen())
            return;
        QSqlQuery query(*db->database());
        for (auto it = types.cbegin(); it != types.cend(); ++it) {
            for (const QString &subType : it.value()) {
                query.prepare(QStringLiteral("INSERT INTO TAttendanceType(L_Type,Type)VALUES(:L_Type, :Type)"));
                query.bindValue(QStringLiteral(":L_Type"), it.key());
                query.bindValue(QStringLiteral(":Type"), subType);
                AttendanceConfigTableSql::run(query);
            }
        }
    });
}

// Searches the cached list with the same function the calculation offers for a given rule set, so
// both find the same holiday for the same rules.
HolidayRecord ktAttendanceConfigTable::holidayForDate(const QDate &day) const
{
    return AttendanceCalculation::holidayForDate(m_holidays, day);
}

// Passes the cached levels, whose weekendOvertime is the 0 or 1 flag; the shared function must be
// given that form, not the level number setOvertimeSettings takes.
HolidayRecord ktAttendanceConfigTable::overtimeLevelForDay(const QDate &day, float hours) const
{
    return AttendanceCalculation::overtimeLevelForDay(m_holidays, m_overtimeLevels, day, hours);
}
