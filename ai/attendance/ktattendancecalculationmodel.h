#pragma once

#include "ai/attendance/ktattendanceconfigtable.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>

class KTPersonData;
struct FillCheckRecord;

// Attendance status codes of a person's day.
struct AttendanceStatus
{
    enum Code {
        Absent = 0,
        Normal = 1,
        Late = 2,
        LeaveEarly = 3,
        LateAndLeaveEarly = 4,
        Overtime = 5,
        Rest = 6,
    };
};

// One person's date while the calculation runs.
struct AttendanceDayResult
{
    QList<QDateTime> sightings;
    bool workday = true;
    int status = 0;
    QTime signInTime;
    QTime signOutTime;
    QString leaveText;
    bool onLeave = false;
    int overtimeLevel = 0;
    QString personName;
};

// One result row: a person's attendance on one date.
class KTAttendanceCalculationObj : public QObject
{
    Q_OBJECT
public:
    KTAttendanceCalculationObj() = default;

    bool workday = true;
    int status = 0;
    QTime signInTime = QTime(8, 30);
    QTime signOutTime = QTime(17, 30);
    QString leaveText;
    bool onLeave = false;
    int overtimeLevel = 0;
    QString personName;
    QDate date;
    int faceId = 0;
    int checkState = 0;
};

// The rules one calculation applies.
struct AttendanceRuleSet
{
    AttendanceBasicRules basic;
    QList<HolidayRecord> holidays;
    QMap<int, OvertimeLevelRecord> levels;
};

// A fill-check entry with its times parsed.
struct AttendanceLeaveSpan
{
    QDateTime start;
    QDateTime end;
    QString subType;
};

// The steps of the calculation, free of any model or window.
namespace AttendanceCalculation {

// Parses "yyyy-MM-dd hh:mm:ss"; invalid for any other text.
QDateTime parseClockText(const QString &text);
// The date a clock time counts for: the day before when it lies before the
// start of the sign-in window.
QDate attendanceDate(const QDateTime &clock, const QTime &inEffectiveFrom);
// Time of day halfway from on-duty to off-duty (off-duty the next day when
// it is earlier).
QTime midpoint(const AttendanceBasicRules &rules, const QDate &today);
// The first holiday covering the day (yearly holidays recur), or a fresh one.
HolidayRecord holidayForDate(const QList<HolidayRecord> &holidays, const QDate &day);
// holidayForDate's record with level set to the day's overtime level.
HolidayRecord overtimeLevelForDay(const QList<HolidayRecord> &holidays, const QMap<int, OvertimeLevelRecord> &levels,
                                  const QDate &day, float hours);
// The same, the day's holiday given (as holidayForDate found it).
HolidayRecord overtimeLevelForDay(const HolidayRecord &holiday, const QMap<int, OvertimeLevelRecord> &levels,
                                  const QDate &day, float hours);
bool isWorkday(const AttendanceRuleSet &rules, const QDate &day);
// What a date is, the same for every person: looked up once per date.
struct DateRules
{
    QDate date;
    HolidayRecord holiday;
    bool workday = true;
};
DateRules dateRules(const AttendanceRuleSet &rules, const QDate &day);
// Status of a working day from the sign-in state S and the sign-out state E
// (0 none ... 3 on time).
int workdayStatus(int signIn, int signOut, const AttendanceBasicRules &rules);
// The person's leave entries that turn into clock times of the date.
QList<AttendanceLeaveSpan> parseLeaves(const QList<FillCheckRecord *> &entries);
// One person's date: classifies the day's clock times (sorted ascending
// first, whatever order the device sent them in) and fills status, times,
// hours and level. leaves are the person's parsed fill-check entries.
AttendanceDayResult evaluateDay(const AttendanceRuleSet &rules, const QDate &date, const QList<QDateTime> &sightings,
                                const QList<AttendanceLeaveSpan> &leaves, const QTime &mid, float *hours = nullptr);
AttendanceDayResult evaluateDay(const AttendanceRuleSet &rules, const DateRules &date, const QList<QDateTime> &sightings,
                                const QList<AttendanceLeaveSpan> &leaves, const QTime &mid, float *hours = nullptr);

} // namespace AttendanceCalculation

// The attendance of each searched person per date, computed from the
// device's matched records and the persons' fill-check entries, as a table.
class KTAttendanceCalculationModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        CheckColumn = 0,
        NumberColumn,
        NameColumn,
        DateColumn,
        WorkdayColumn,
        StatusColumn,
        SignInColumn,
        SignOutColumn,
        LeaveTypeColumn,
        LeaveColumn,
        OvertimeColumn,
        DetailColumn,
        ColumnCount
    };

    explicit KTAttendanceCalculationModel(QObject *parent = nullptr);
    ~KTAttendanceCalculationModel() override;

    // Rules come from the application's rule store unless given here.
    void setRules(const AttendanceRuleSet &rules);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Deletes every row; the per-date map stays.
    void clear();
    // Clears, then gives every non-zero face id one empty entry per date of
    // start ... end.
    void resetForRange(const QList<int> &faceIds, const QDate &start, const QDate &end);
    // Files each record's clock time and computes the rows. The persons are
    // copied: the caller may free them afterwards.
    void SetCalculatData(const QList<QJsonObject> &records, const QMap<int, QString> &names,
                         const QMap<int, KTPersonData *> &persons);

    const QList<KTAttendanceCalculationObj *> &rows() const { return m_rows; }
    const QList<KTAttendanceCalculationObj *> &checkedRows() const { return m_checkedRows; }
    KTAttendanceCalculationObj *rowAt(int row) const;
    // The model's copy of a searched person, null when not searched.
    const KTPersonData *personForFaceId(int faceId) const;
    const QMap<int, QMap<QDate, AttendanceDayResult>> &dayMap() const { return m_dayMap; }

    // The fixed English cell texts.
    static QString workdayText(bool workday);
    static QString statusText(int status);
    static QString leaveStateText(bool onLeave);
    static QString overtimeLevelText(int level);

signals:
    void checkstatetoheadview(int state);

public slots:
    void oncheckstatechange(int state);
    // Shows the row's person in a modal detail dialog.
    void ShowDetailinfo(int row);

private:
    void computeDays();
    void deleteRows();
    AttendanceRuleSet currentRules() const;

    QStringList m_headers;
    QList<KTAttendanceCalculationObj *> m_rows;
    QList<KTAttendanceCalculationObj *> m_checkedRows;
    QMap<int, QMap<QDate, AttendanceDayResult>> m_dayMap;
    QMap<int, QString> m_names;
    QMap<int, KTPersonData *> m_persons; // owned copies
    AttendanceRuleSet m_rules;
    bool m_rulesGiven = false;
};
