/*
 * Turns face sightings and leave entries into one attendance result per person and date, and shows
 * the results as a table. The AttendanceCalculation functions keep no state: they map a sighting
 * to an attendance date, grade a day's sightings against the duty windows and pick an overtime
 * level. The model calls them in a fixed order: resetForRange lays out the faces and dates, then
 * SetCalculatData files the records under them and computeDays appends a row per person and date.
 * Clock times are held as UTC throughout, so they compare and subtract with no daylight saving
 * shift. The model owns its rows and its copies of the persons.
 */
#include "ai/attendance/ktattendancecalculationmodel.h"

#include "ai/attendance/attendanceholidays.h"
#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "ai/faceidlogging.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"

#include <QHash>
#include <QJsonValue>

#include <algorithm>

namespace AttendanceCalculationTimes {

// Milliseconds since midnight; an invalid time is earlier than any other.
int ms(const QTime &time)
{
    // The -1 matters in comparisons: an unset start of a window lies below any real time, so
    // nothing counts as earlier than it.
    return time.isValid() ? time.msecsSinceStartOfDay() : -1;
}

// Reads count ASCII digits starting at from. The caller must have checked that the text is long
// enough, since at() does no range handling of its own. A sign, a space or a non-ASCII digit fails
// the read and leaves *value untouched.
bool readNumber(const QString &text, int from, int count, int *value)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    *value = n;
    return true;
}

// One level's day text "a-b": a and b as numbers (a part that is no number
// reads 0); false unless it has exactly two parts.
bool levelRange(const QString &text, double *from, double *to)
{
    // "1-3" gives 1 and 3. An empty text has one part and "-1-3" has three, so both are refused.
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char('-'));
    if (parts.size() != 2)
        return false;
    *from = parts.at(0).toDouble();
    *to = parts.at(1).toDouble();
    return true;
}

// Takes Qt's day numbers, 1 for Monday to 7 for Sunday. The result is a reference into level, so
// it must not outlive that record.
const QString &levelText(const OvertimeLevelRecord &level, int dayOfWeek)
{
    switch (dayOfWeek) {
    case 1:
        return level.mon;
    case 2:
        return level.tue;
    case 3:
        return level.wed;
    case 4:
        return level.thu;
    case 5:
        return level.fri;
    case 6:
        return level.sat;
    default:
        return level.sun;
    }
}

// An end at or before the start gives 0, never a negative length; 5400 seconds give 1.5.
float hoursBetween(const QDateTime &from, const QDateTime &to)
{
    const qint64 seconds = from.secsTo(to);
    return seconds > 0 ? float(seconds) / 60.0f / 60.0f : 0.0f;
}

} // namespace AttendanceCalculationTimes

// Accepts exactly "yyyy-MM-dd hh:mm:ss", 19 characters, and returns an invalid QDateTime for
// anything else. The length test has to come first because the at() calls and readNumber rely on
// it.
QDateTime AttendanceCalculation::parseClockText(const QString &text)
{
    // The fixed form is read by hand: the generic format parser costs tens of
    // microseconds a call, which thousands of entries turn into seconds.
    if (text.size() != 19 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')
        || text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
        return QDateTime();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    using AttendanceCalculationTimes::readNumber;
    if (!readNumber(text, 0, 4, &y) || !readNumber(text, 5, 2, &mo) || !readNumber(text, 8, 2, &d)
        || !readNumber(text, 11, 2, &h) || !readNumber(text, 14, 2, &mi) || !readNumber(text, 17, 2, &s))
        return QDateTime();
    // Digits alone don't make a date: "2023-02-30 10:00:00" passes the number reads and is refused
    // here.
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, s))
        return QDateTime();
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A working day starts at inEffectiveFrom, not at midnight. With 05:00, a sighting at 02:30 on the
// 10th belongs to the 9th, while one at exactly 05:00 stays on the 10th. If inEffectiveFrom is
// invalid, no sighting moves back. An invalid clock gives an invalid date.
QDate AttendanceCalculation::attendanceDate(const QDateTime &clock, const QTime &inEffectiveFrom)
{
    if (!clock.isValid())
        return QDate();
    const QDate date = clock.date();
    return AttendanceCalculationTimes::ms(clock.time()) < AttendanceCalculationTimes::ms(inEffectiveFrom)
               ? date.addDays(-1)
               : date;
}

// The time of day halfway through the shift, which evaluateDay uses to part late arrivals from
// early departures. Duty from 09:00 to 18:00 gives 13:30.
QTime AttendanceCalculation::midpoint(const AttendanceBasicRules &rules, const QDate &today)
{
    const QDateTime onDuty(today, rules.onDutyTime.isValid() ? rules.onDutyTime : QTime(0, 0), Qt::UTC);
    // When duty starts later in the day than it ends, the shift runs past midnight and the end
    // belongs to the next date: 22:00 to 06:00 gives 02:00. Without the extra day the span would
    // be negative and the midpoint would land at 14:00.
    const QDate offDay = AttendanceCalculationTimes::ms(rules.onDutyTime) > AttendanceCalculationTimes::ms(rules.offDutyTime)
                             ? today.addDays(1)
                             : today;
    const QDateTime offDuty(offDay, rules.offDutyTime.isValid() ? rules.offDutyTime : QTime(0, 0), Qt::UTC);
    return onDuty.addSecs(onDuty.secsTo(offDuty) / 2).time();
}

HolidayRecord AttendanceCalculation::holidayForDate(const QList<HolidayRecord> &holidays, const QDate &day)
{
    return firstHolidayOnDate(holidays, day);
}

HolidayRecord AttendanceCalculation::overtimeLevelForDay(const QList<HolidayRecord> &holidays,
                                                         const QMap<int, OvertimeLevelRecord> &levels,
                                                         const QDate &day, float hours)
{
    return overtimeLevelForDay(holidayForDate(holidays, day), levels, day, hours);
}

// Returns the holiday record with its level filled in. A level set on the holiday itself wins;
// otherwise the levels are tried in ascending key order and the first match is taken, with 0
// meaning none.
HolidayRecord AttendanceCalculation::overtimeLevelForDay(const HolidayRecord &holiday,
                                                         const QMap<int, OvertimeLevelRecord> &levels,
                                                         const QDate &day, float hours)
{
    HolidayRecord result = holiday;
    if (result.level != 0)
        return result;
    const int dayOfWeek = day.dayOfWeek();
    // Weekend here means Saturday and Sunday by the calendar, whatever weekendSettings says about
    // working days.
    const bool weekend = dayOfWeek >= 6;
    int found = 0;
    for (auto it = levels.cbegin(); it != levels.cend() && found == 0; ++it) {
        if (weekend) {
            // On a weekend this first pass goes by the weekendOvertime flag alone and doesn't look
            // at hours.
            if (it.value().weekendOvertime == 1)
                found = it.key();
            continue;
        }
        double from = 0.0, to = 0.0;
        // Both ends are exclusive: "1-3" matches 2 hours but neither 1 nor 3. A day with 0 hours
        // therefore doesn't match "0-2".
        if (AttendanceCalculationTimes::levelRange(AttendanceCalculationTimes::levelText(it.value(), dayOfWeek), &from, &to)
            && hours > from && hours < to)
            found = it.key();
    }
    // No level carried the weekend flag, so fall back to the Saturday or Sunday hour ranges,
    // matched as on a weekday.
    if (found == 0 && weekend) {
        for (auto it = levels.cbegin(); it != levels.cend() && found == 0; ++it) {
            double from = 0.0, to = 0.0;
            if (AttendanceCalculationTimes::levelRange(AttendanceCalculationTimes::levelText(it.value(), dayOfWeek), &from,
                                                       &to)
                && hours > from && hours < to)
                found = it.key();
        }
    }
    result.level = found;
    return result;
}

bool AttendanceCalculation::isWorkday(const AttendanceRuleSet &rules, const QDate &day)
{
    return dateRules(rules, day).workday;
}

// Collects what depends on the date alone, so that computeDays can share it between persons. The
// date must be valid, because dayOfWeek() is 0 for an invalid one and the shift below would be
// negative.
AttendanceCalculation::DateRules AttendanceCalculation::dateRules(const AttendanceRuleSet &rules, const QDate &day)
{
    DateRules date;
    date.date = day;
    date.holiday = holidayForDate(rules.holidays, day);
    // weekendSettings holds one bit per day off, Monday in bit 0 to Sunday in bit 6. With 96 (32 +
    // 64), Saturday tests 1 << 5 = 32, finds it set and is no workday. A holiday of non-zero type
    // is a day off whatever the bits say.
    date.workday = date.holiday.type == 0 && (rules.basic.weekendSettings & (1 << (day.dayOfWeek() - 1))) == 0;
    return date;
}

// Combines the two grades evaluateDay found. For signIn, 0 is none, 1 is past the late allowance,
// 2 is late within it and 3 is on time; signOut runs likewise from none, through too early and
// early within the allowance, to on time. signOut first fixes the outcome for a late and for a
// punctual arrival, then signIn picks one or overrules both with Absent. For example, signIn 2
// with signOut 3 gives Late.
int AttendanceCalculation::workdayStatus(int signIn, int signOut, const AttendanceBasicRules &rules)
{
    int lateColumn = 0;
    int onTimeColumn = 0;
    switch (signOut) {
    case 0:
        lateColumn = rules.notSignedOut != 0 ? AttendanceStatus::LateAndLeaveEarly : AttendanceStatus::Absent;
        onTimeColumn = rules.notSignedOut != 0 ? AttendanceStatus::LeaveEarly : AttendanceStatus::Absent;
        break;
    case 1:
        // With an allowance, leaving before it began counts as absence. Without one, grade 2 can't
        // arise and grade 1 is a plain early departure.
        lateColumn = rules.leaveEarly > 0 ? AttendanceStatus::Absent : AttendanceStatus::LateAndLeaveEarly;
        onTimeColumn = rules.leaveEarly > 0 ? AttendanceStatus::Absent : AttendanceStatus::LeaveEarly;
        break;
    case 2:
        lateColumn = AttendanceStatus::LateAndLeaveEarly;
        onTimeColumn = AttendanceStatus::LeaveEarly;
        break;
    default:
        lateColumn = AttendanceStatus::Late;
        onTimeColumn = AttendanceStatus::Normal;
        break;
    }
    switch (signIn) {
    case 0:
        // If noSignIn is non-zero, a missing sign-in is treated like a late one rather than as
        // absence.
        return rules.noSignIn == 0 ? AttendanceStatus::Absent : lateColumn;
    case 1:
        return rules.late > 0 ? AttendanceStatus::Absent : lateColumn;
    case 2:
        return lateColumn;
    default:
        return onTimeColumn;
    }
}

// Null entries are dropped. Entries whose times don't parse are kept with invalid clocks, which
// evaluateDay passes over.
QList<AttendanceLeaveSpan> AttendanceCalculation::parseLeaves(const QList<FillCheckRecord *> &entries)
{
    QList<AttendanceLeaveSpan> spans;
    spans.reserve(entries.size());
    for (const FillCheckRecord *entry : entries) {
        if (entry == nullptr)
            continue;
        spans.append({parseClockText(entry->startTime), parseClockText(entry->endTime), entry->subType});
    }
    return spans;
}

// Convenience form for a single day. It looks up the date's rules on each call, so loops over many
// persons should pass a prepared DateRules to the other overload.
AttendanceDayResult AttendanceCalculation::evaluateDay(const AttendanceRuleSet &rules, const QDate &date,
                                                       const QList<QDateTime> &sightings,
                                                       const QList<AttendanceLeaveSpan> &leaves, const QTime &mid,
                                                       float *hoursOut)
{
    return evaluateDay(rules, dateRules(rules, date), sightings, leaves, mid, hoursOut);
}

// Grades one person's day. A workday's sightings are sorted into sign-in, sign-out and overtime
// marks; on a day off, the span from first to last sighting is overtime. The caller's sightings
// aren't changed, as the leave times are added to the copy in the result.
AttendanceDayResult AttendanceCalculation::evaluateDay(const AttendanceRuleSet &rules, const DateRules &dateRules,
                                                       const QList<QDateTime> &sightings,
                                                       const QList<AttendanceLeaveSpan> &leaves, const QTime &mid,
                                                       float *hoursOut)
{
    using AttendanceCalculationTimes::ms;
    const AttendanceBasicRules &basic = rules.basic;
    const QDate &date = dateRules.date;
    AttendanceDayResult day;
    day.sightings = sightings;
    day.workday = dateRules.workday;
    for (const AttendanceLeaveSpan &leave : leaves) {
        for (const QDateTime &clock : {leave.start, leave.end}) {
            // A leave's start or end falling on this date joins the sightings as if the person had
            // been seen then, so it can serve as sign-in or sign-out. When several match, the last
            // one's text is kept.
            if (clock.isValid() && attendanceDate(clock, basic.inEffectiveFrom) == date) {
                day.sightings.append(clock);
                day.leaveText = leave.subType;
                day.onLeave = true;
            }
        }
    }
    // Devices list their records in either order; the earliest time is the
    // sign-in candidate and the latest the sign-out one, whatever came first.
    std::sort(day.sightings.begin(), day.sightings.end());

    float hours = 0.0f;
    if (day.workday) {
        const int inFrom = ms(basic.inEffectiveFrom);
        const int inTo = ms(basic.inEffectiveTo);
        const int outFrom = ms(basic.outEffectiveFrom);
        const int outTo = ms(basic.outEffectiveTo);
        // The end of the late allowance: a window closing at 09:00 with late = 30 gives 09:30.
        // earlyStart is the mirror case, so sign-out from 18:00 with leaveEarly = 30 gives 17:30.
        const int lateEnd = ms(basic.inEffectiveTo.addSecs(basic.late * 60));
        const int earlyStart = ms(basic.outEffectiveFrom.addSecs(-basic.leaveEarly * 60));
        const int midMs = ms(mid);
        // Both grades only rise during the loop, so a later, poorer sighting can't spoil a better
        // one.
        int signIn = 0;
        int signOut = 0;
        QTime markA;
        QTime markB;
        for (const QDateTime &clock : qAsConst(day.sightings)) {
            const QTime time = clock.time();
            const int t = ms(time);
            // The steps form a chain from SignOutTooEarly through SignOutWindow and SignOutOnTime
            // to OvertimeMark. A step may pass a sighting on to a later one but never back, so the
            // if blocks below must stay in this order.
            enum Step { SignOutTooEarly, SignOutWindow, SignOutOnTime, OvertimeMark, Done } step = Done;
            if (inFrom <= t && t <= inTo) {
                if (signIn < 3) {
                    // A further sighting inside the window changes nothing, and signInTime keeps
                    // the earliest time because the list is sorted.
                    signIn = 3;
                    if (!day.signInTime.isValid())
                        day.signInTime = time;
                }
            } else if (t > inTo && t <= lateEnd) {
                if (signIn < 2) {
                    signIn = 2;
                    if (!day.signInTime.isValid())
                        day.signInTime = time;
                }
            } else if (t > lateEnd) {
                // Past the late allowance, the midpoint decides: with 13:30, a sighting at 11:00
                // is a very late arrival and one at 15:00 is tried as a departure.
                if (t <= midMs) {
                    if (signIn < 1) {
                        signIn = 1;
                        if (!day.signInTime.isValid())
                            day.signInTime = time;
                    }
                } else {
                    step = SignOutTooEarly;
                }
            } else {
                // A time before inFrom falls after midnight, at the tail of the shift. Below the
                // midpoint it skips the too-early test, which would misjudge it when earlyStart
                // lies before midnight: 00:15 is less than 23:40 by the clock although it comes
                // later.
                step = t < midMs ? SignOutWindow : SignOutTooEarly;
            }
            if (step == SignOutTooEarly) {
                if (t < earlyStart) {
                    // Using <= lets a later sighting of the same grade replace the time, so the
                    // latest early departure is shown.
                    if (signOut <= 1) {
                        signOut = 1;
                        day.signOutTime = time;
                        // Fills the displayed sign-in time only. The signIn grade stays 0, so
                        // workdayStatus still applies the noSignIn rule.
                        if (!day.signInTime.isValid())
                            day.signInTime = time;
                    }
                    step = Done;
                } else {
                    step = SignOutWindow;
                }
            }
            if (step == SignOutWindow) {
                // A time can be below earlyStart yet not below outFrom when taking off the
                // allowance crossed midnight. With outFrom 00:10 and 30 minutes, earlyStart is
                // 23:40, and a sighting at 00:15 is on time.
                if (t < earlyStart) {
                    if (t < outFrom)
                        step = t <= outTo ? Done : OvertimeMark;
                    else
                        step = SignOutOnTime;
                } else if (t < outFrom) {
                    if (signOut <= 2) {
                        signOut = 2;
                        day.signOutTime = time;
                        if (!day.signInTime.isValid())
                            day.signInTime = time;
                    }
                    step = Done;
                } else {
                    step = SignOutOnTime;
                }
            }
            if (step == SignOutOnTime) {
                if (t <= outTo) {
                    // The first on-time departure is kept as the sign-out time. A second one in
                    // the window sets markA to the window's end, so overtime counts from there:
                    // with a window to 22:00, sightings at 18:10, 19:00 and 23:30 give a sign-out
                    // of 18:10 and 1.5 hours.
                    if (signOut < 3) {
                        signOut = 3;
                        day.signOutTime = time;
                    } else if (!markA.isValid()) {
                        markA = basic.outEffectiveTo;
                    }
                    step = Done;
                } else {
                    step = OvertimeMark;
                }
            }
            if (step == OvertimeMark) {
                // Sightings beyond the window fill markA, then markB; later ones are ignored.
                // Overtime needs both marks.
                if (!markA.isValid())
                    markA = time;
                else if (!markB.isValid())
                    markB = time;
            }
        }
        day.status = workdayStatus(signIn, signOut, basic);
        if (markA.isValid() && markB.isValid()) {
            const QDateTime from(date, markA, Qt::UTC);
            // Marks are bare times, so a markB smaller than markA means the next date: 23:00 and
            // 01:30 give 2.5 hours.
            const QDateTime to(markB < markA ? date.addDays(1) : date, markB, Qt::UTC);
            hours = AttendanceCalculationTimes::hoursBetween(from, to);
        }
    } else if (day.sightings.size() < 2) {
        // One sighting spans no time, so the day counts as rest and its sign-in and sign-out times
        // stay empty.
        day.status = AttendanceStatus::Rest;
    } else {
        const QDateTime &first = day.sightings.first();
        const QDateTime &last = day.sightings.last();
        // Uses full date-times, so work past midnight needs no special case. Sightings at the same
        // second give 0 hours and thus Rest, though both times are shown.
        hours = AttendanceCalculationTimes::hoursBetween(first, last);
        day.signInTime = first.time();
        day.signOutTime = last.time();
        day.status = hours > 0.0f ? AttendanceStatus::Overtime : AttendanceStatus::Rest;
    }
    day.overtimeLevel = overtimeLevelForDay(dateRules.holiday, rules.levels, date, hours).level;
    if (hoursOut != nullptr)
        *hoursOut = hours;
    return day;
}

KTAttendanceCalculationModel::KTAttendanceCalculationModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The position in this list is the column number, and columnCount follows its length, so its
    // order must match the column constants used in data().
    m_headers << tr(" ") << LanguageTable::text(157) << LanguageTable::text(761) << LanguageTable::text(1345)
              << LanguageTable::text(1787) << LanguageTable::text(1758) << LanguageTable::text(1759)
              << LanguageTable::text(1760) << LanguageTable::text(1762) << LanguageTable::text(1763)
              << LanguageTable::text(1764) << LanguageTable::text(494);
}

KTAttendanceCalculationModel::~KTAttendanceCalculationModel()
{
    beginResetModel();
    deleteRows();
    endResetModel();
    qDeleteAll(m_persons);
}

// From here on these rules replace the attendance store's. Rows already shown aren't recalculated;
// the rules take effect with the next calculation.
void KTAttendanceCalculationModel::setRules(const AttendanceRuleSet &rules)
{
    m_rules = rules;
    m_rulesGiven = true;
}

int KTAttendanceCalculationModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KTAttendanceCalculationModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

Qt::ItemFlags KTAttendanceCalculationModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == CheckColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant KTAttendanceCalculationModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

QString KTAttendanceCalculationModel::workdayText(bool workday)
{
    return workday ? QStringLiteral("Arrange work") : QStringLiteral("Not Arrange work");
}

QString KTAttendanceCalculationModel::statusText(int status)
{
    switch (status) {
    case AttendanceStatus::Normal:
        return QStringLiteral("normal work");
    case AttendanceStatus::Late:
        return QStringLiteral("Late");
    case AttendanceStatus::LeaveEarly:
        return QStringLiteral("Leave early");
    case AttendanceStatus::LateAndLeaveEarly:
        return QStringLiteral("Late and leave early");
    case AttendanceStatus::Overtime:
        return QStringLiteral("Overtime");
    case AttendanceStatus::Rest:
        return QStringLiteral("rest");
    // Absent is also the text for a status value not listed above.
    default:
        return QStringLiteral("Absent");
    }
}

QString KTAttendanceCalculationModel::leaveStateText(bool onLeave)
{
    return onLeave ? QStringLiteral("leave") : QStringLiteral("no leave");
}

QString KTAttendanceCalculationModel::overtimeLevelText(int level)
{
    switch (level) {
    case 1:
        return QStringLiteral("Overtime level 1");
    case 2:
        return QStringLiteral("Overtime level 2");
    case 3:
        return QStringLiteral("Overtime level 3");
    // Level 0 and any level above 3 read as no overtime.
    default:
        return QStringLiteral("No overtime");
    }
}

QVariant KTAttendanceCalculationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    const KTAttendanceCalculationObj *row = m_rows.at(index.row());
    if (role == Qt::CheckStateRole)
        return index.column() == CheckColumn ? QVariant(row->checkState) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case NumberColumn:
        // The number is the row's current position and isn't stored in the row.
        return index.row() + 1;
    case NameColumn:
        return row->personName;
    case DateColumn:
        return row->date.toString(QStringLiteral("yyyy-MM-dd"));
    case WorkdayColumn:
        return workdayText(row->workday);
    case StatusColumn:
        return statusText(row->status);
    case SignInColumn:
        return row->signInTime.isValid() ? row->signInTime.toString(QStringLiteral("hh:mm:ss")) : QString();
    case SignOutColumn:
        return row->signOutTime.isValid() ? row->signOutTime.toString(QStringLiteral("hh:mm:ss")) : QString();
    case LeaveTypeColumn:
        return row->leaveText;
    case LeaveColumn:
        return leaveStateText(row->onLeave);
    case OvertimeColumn:
        return overtimeLevelText(row->overtimeLevel);
    default:
        return QVariant();
    }
}

// Accepts check state changes only. It keeps m_checkedRows in step without duplicates, then
// recounts the rows to report the overall state: with 3 rows, 2 checked give PartiallyChecked.
bool KTAttendanceCalculationModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid() || index.row() >= m_rows.size())
        return false;
    KTAttendanceCalculationObj *row = m_rows.at(index.row());
    row->checkState = value.toInt();
    if (row->checkState == Qt::Checked) {
        if (!m_checkedRows.contains(row))
            m_checkedRows.append(row);
    } else if (row->checkState == Qt::Unchecked) {
        m_checkedRows.removeOne(row);
    }
    int checked = 0;
    for (const KTAttendanceCalculationObj *each : qAsConst(m_rows)) {
        if (each->checkState == Qt::Checked)
            ++checked;
    }
    emit checkstatetoheadview(checked == 0 ? Qt::Unchecked : checked == m_rows.size() ? Qt::Checked : Qt::PartiallyChecked);
    return true;
}

// Applies one state to the whole table, with a model reset in place of a change notice per row. It
// doesn't emit checkstatetoheadview.
void KTAttendanceCalculationModel::oncheckstatechange(int state)
{
    beginResetModel();
    for (KTAttendanceCalculationObj *row : qAsConst(m_rows)) {
        row->checkState = state;
        if (state == Qt::Checked && !m_checkedRows.contains(row))
            m_checkedRows.append(row);
    }
    if (state == Qt::Unchecked)
        m_checkedRows.clear();
    endResetModel();
}

// Sends no model signals, so callers must wrap it in a reset. m_checkedRows holds the same
// pointers as m_rows without owning them, and has to be emptied together with it.
void KTAttendanceCalculationModel::deleteRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    m_checkedRows.clear();
}

void KTAttendanceCalculationModel::clear()
{
    beginResetModel();
    deleteRows();
    endResetModel();
}

// The model keeps ownership: the pointer is dead once the rows are cleared, which resetForRange
// also does. A row out of range gives null.
KTAttendanceCalculationObj *KTAttendanceCalculationModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

const KTPersonData *KTAttendanceCalculationModel::personForFaceId(int faceId) const
{
    return m_persons.value(faceId, nullptr);
}

// Must be called before each SetCalculatData, which appends sightings and rows and would otherwise
// repeat the earlier ones. A date gets an empty result up front, so a day without sightings still
// yields a row. Face id 0 and repeated ids are skipped.
void KTAttendanceCalculationModel::resetForRange(const QList<int> &faceIds, const QDate &start, const QDate &end)
{
    clear();
    m_dayMap.clear();
    for (int faceId : faceIds) {
        if (faceId == 0 || m_dayMap.contains(faceId))
            continue;
        QMap<QDate, AttendanceDayResult> &days = m_dayMap[faceId];
        for (QDate day = start; day.isValid() && day <= end; day = day.addDays(1))
            days.insert(days.cend(), day, AttendanceDayResult());
    }
}

// Rules given through setRules win over the store. Without either, default-constructed rules are
// used.
AttendanceRuleSet KTAttendanceCalculationModel::currentRules() const
{
    if (m_rulesGiven)
        return m_rules;
    AttendanceRuleSet rules;
    ktAttendanceConfigTable *store = Model_ServiceLocator::getAttendanceConfigTable();
    if (store != nullptr) {
        rules.basic = store->basicRules();
        rules.holidays = store->holidays();
        rules.levels = store->overtimeSettings();
    }
    return rules;
}

void KTAttendanceCalculationModel::SetCalculatData(const QList<QJsonObject> &records, const QMap<int, QString> &names,
                                                   const QMap<int, KTPersonData *> &persons)
{
    beginResetModel();
    m_names = names;
    // The personnel list may be reloaded while these rows are shown: keep
    // copies of the searched persons rather than the list's objects.
    qDeleteAll(m_persons);
    // The old copies were just deleted, so the map must be emptied before new ones go in. Persons
    // outside the requested faces aren't copied.
    m_persons.clear();
    for (auto it = persons.cbegin(); it != persons.cend(); ++it) {
        if (it.value() != nullptr && m_dayMap.contains(it.key()))
            m_persons.insert(it.key(), it.value()->clone());
    }
    const QTime inEffectiveFrom = currentRules().basic.inEffectiveFrom;
    const QString matchedKey = QStringLiteral("MatchedFaceId");
    const QString startKey = QStringLiteral("StartTime");
    for (const QJsonObject &record : records) {
        const int faceId = record.value(matchedKey).toInt();
        if (faceId == 0)
            continue;
        const auto person = m_dayMap.find(faceId);
        // Records of faces that resetForRange didn't lay out are ignored.
        if (person == m_dayMap.end())
            continue;
        const auto seconds = static_cast<quint32>(static_cast<qint64>(record.value(startKey).toDouble()));
        const QDateTime clock = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        // Files the sighting under its attendance date, which may be the day before its calendar
        // date. Dates outside the range aren't in the map, so those sightings are dropped.
        const auto day = person.value().find(AttendanceCalculation::attendanceDate(clock, inEffectiveFrom));
        if (day != person.value().end())
            day.value().sightings.append(clock);
    }
    // Must stay inside the reset, since it adds rows without notifying views.
    computeDays();
    endResetModel();
    qCDebug(lcFaceId) << "attendance calculation:" << m_rows.size() << "rows";
}

// Builds rows ordered by face id, then date, as the maps iterate in key order. A face without a
// person copy gets no rows.
void KTAttendanceCalculationModel::computeDays()
{
    const AttendanceRuleSet rules = currentRules();
    const QTime mid = AttendanceCalculation::midpoint(rules.basic, QDate::currentDate());
    // Every person's range is the same dates: what each date is, once.
    QHash<QDate, AttendanceCalculation::DateRules> dates;
    for (auto person = m_dayMap.cbegin(); person != m_dayMap.cend(); ++person) {
        const KTPersonData *data = m_persons.value(person.key(), nullptr);
        if (data == nullptr)
            continue;
        // Parsed once per person, not once per date.
        const QList<AttendanceLeaveSpan> leaves = AttendanceCalculation::parseLeaves(data->fillChecks);
        for (auto day = person.value().cbegin(); day != person.value().cend(); ++day) {
            auto known = dates.find(day.key());
            // The rules of a date are looked up once and shared: 20 persons over 30 days need 30
            // lookups, not 600.
            if (known == dates.end())
                known = dates.insert(day.key(), AttendanceCalculation::dateRules(rules, day.key()));
            const AttendanceDayResult result =
                AttendanceCalculation::evaluateDay(rules, known.value(), day.value().sightings, leaves, mid);
            auto *row = new KTAttendanceCalculationObj;
            row->workday = result.workday;
            row->status = result.status;
            row->signInTime = result.signInTime;
            row->signOutTime = result.signOutTime;
            row->leaveText = result.leaveText;
            row->onLeave = result.onLeave;
            row->overtimeLevel = result.overtimeLevel;
            row->personName = data->name;
            row->date = day.key();
            row->faceId = person.key();
            m_rows.append(row);
        }
    }
}
