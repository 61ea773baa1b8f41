#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

class QSqlQuery;

// The basic attendance rules: duty times, the valid sign-in and sign-out
// windows, the late and leave-early limits and the weekend days.
struct AttendanceBasicRules
{
    int weekendSettings = 0; // bit (day of week - 1): bit 0 Monday ... bit 6 Sunday
    int late = 0;            // minutes
    int leaveEarly = 0;      // minutes
    int noSignIn = 0;
    int notSignedOut = 0;
    QTime onDutyTime;
    QTime offDutyTime;
    QTime outEffectiveFrom;
    QTime outEffectiveTo;
    QTime inEffectiveFrom;
    QTime inEffectiveTo;

    // The rules in force while none has been stored: what the basic rules
    // page shows when it is made, and what the calculation then counts by.
    static AttendanceBasicRules defaults();
};

// One overtime level; its number (1 to 3) is the key it is kept under.
struct OvertimeLevelRecord
{
    bool enabled = false;
    // Per weekday: start and end hour joined by "-" ("18-20.5").
    QString mon;
    QString tue;
    QString wed;
    QString thu;
    QString fri;
    QString sat;
    QString sun;
    double hourRatio = 0.0;
    // Handed in: the weekend rule's level (0 none). Stored and cached: 1 for
    // the level that rule names, 0 for the others.
    int weekendOvertime = 0;
};

// One holiday, covering date ... date + days - 1 (every year when annualCycle).
struct HolidayRecord
{
    QString name;
    int days = 0;
    int type = 0;  // 1 fixed start date, 2 n-th weekday of a month
    int level = 0; // 0 normal work, 1 to 3 an overtime level
    QDate date;
    bool annualCycle = false;
};

// Keeps the attendance rules of the application in the "base" database:
// basic rules, overtime levels and holidays are read once and served from
// memory; leave types and their sub-types are read when asked for.
class ktAttendanceConfigTable : public QObject
{
    Q_OBJECT
public:
    explicit ktAttendanceConfigTable(QObject *parent = nullptr);
    ~ktAttendanceConfigTable() override;

    // Creates the store's tables where an older template lacks them.
    static void upgradeSchema(QSqlQuery *query);

    AttendanceBasicRules basicRules() const;
    QList<HolidayRecord> holidays() const;
    QMap<int, OvertimeLevelRecord> overtimeSettings() const;

    // The cache changes at once; the table is rewritten later, in one
    // transaction that leaves the old rows when any statement fails.
    void setBasicRules(const AttendanceBasicRules &rules);
    void setHolidays(const QList<HolidayRecord> &holidays);
    // Waits for the rewrite; the cache then holds the stored weekend flags.
    // False (cache unchanged) when the rewrite failed.
    bool setOvertimeSettings(const QMap<int, OvertimeLevelRecord> &levels);

    void loadLeaveSettings(QStringList &out);
    void loadAttendanceTypes(QMap<QString, QStringList> &out);
    bool clearLeaveSettings();
    bool clearAttendanceTypes();
    void insertLeaveSettings(const QStringList &leaveTypes);
    void insertAttendanceTypes(const QMap<QString, QStringList> &types);

    // The first holiday covering the day (yearly ones in every year from
    // their first), or a fresh record.
    HolidayRecord holidayForDate(const QDate &day) const;
    // holidayForDate's record whose level holds the overtime level of the day
    // and the hours worked (0 for none).
    HolidayRecord overtimeLevelForDay(const QDate &day, float hours) const;

private:
    AttendanceBasicRules m_basicRules;
    QList<HolidayRecord> m_holidays;
    QMap<int, OvertimeLevelRecord> m_overtimeLevels;
};
