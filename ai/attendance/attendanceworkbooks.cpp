#include "ai/attendance/attendanceworkbooks.h"

#include "ai/attendance/ktattendancecalculationmodel.h"
#include "ai/attendance/ktattendancedatamodel.h"
#include "core/languagetable.h"
#include "storage/xlsxworkbook.h"

#include <QCoreApplication>

namespace {

const QString attendanceBookTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString attendanceBookDateFormat = QStringLiteral("yyyy-MM-dd");
const QString attendanceBookClockFormat = QStringLiteral("hh:mm:ss");

QString attendanceBookClock(const QTime &time)
{
    return time.isValid() ? time.toString(attendanceBookClockFormat) : QString();
}

void attendanceBookHeaders(XlsxWorkbook &book, int row, std::initializer_list<int> textIds)
{
    int column = 1;
    for (int id : textIds)
        book.write(row, column++, LanguageTable::text(id));
}

} // namespace

QString attendanceExportPath(const QString &chosen)
{
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const int dot = chosen.indexOf(QLatin1Char('.'), slash + 1);
    return (dot >= 0 ? chosen.left(dot) : chosen) + QStringLiteral(".xlsx");
}

QString attendanceStatusUiText(int status)
{
    switch (status) {
    case 1:
        return LanguageTable::text(1727);
    case 2:
        return LanguageTable::text(1337);
    case 3:
        return LanguageTable::text(1338);
    case 4:
        return LanguageTable::text(1350);
    case 5:
        return LanguageTable::text(1764);
    case 6:
        return LanguageTable::text(1885);
    default:
        return LanguageTable::text(1883);
    }
}

QString attendanceOvertimeUiText(int level)
{
    switch (level) {
    case 1:
        return LanguageTable::text(1724);
    case 2:
        return LanguageTable::text(1725);
    case 3:
        return LanguageTable::text(1726);
    default:
        return LanguageTable::text(1887);
    }
}

AttendanceStatistics attendanceStatistics(const QList<KTAttendanceCalculationObj *> &rows, int persons)
{
    AttendanceStatistics stats;
    for (const KTAttendanceCalculationObj *row : rows) {
        if (!stats.first.isValid() || row->date < stats.first)
            stats.first = row->date;
        if (!stats.last.isValid() || row->date > stats.last)
            stats.last = row->date;
        AttendanceDayCounters &day = stats.days[row->date];
        day.persons = persons;
        if (row->workday)
            day.expected = persons;
        if (row->status != AttendanceStatus::Absent && row->status != AttendanceStatus::Rest)
            ++day.present;
        if (row->status == AttendanceStatus::Late || row->status == AttendanceStatus::LateAndLeaveEarly)
            ++day.late;
        if (row->status == AttendanceStatus::LeaveEarly || row->status == AttendanceStatus::LateAndLeaveEarly)
            ++day.leaveEarly;
        if (row->status == AttendanceStatus::Absent)
            ++day.absent;
        if (row->overtimeLevel != 0)
            ++day.overtime;
        if (row->onLeave)
            ++day.leave;
    }
    return stats;
}

bool writeAttendanceRecordList(const QList<KTAttendanceRecordObj *> &rows, const QString &path)
{
    XlsxWorkbook book;
    attendanceBookHeaders(book, 1, {157, 761, 1833, 1834});
    int line = 2;
    for (const KTAttendanceRecordObj *row : rows) {
        book.write(line, 1, QString::number(line - 1));
        book.write(line, 2, row->name);
        book.write(line, 3, row->start.toString(attendanceBookTimeFormat));
        book.write(line, 4, row->end.toString(attendanceBookTimeFormat));
        ++line;
    }
    return book.saveAs(path);
}

bool writeAttendanceCalculationTable(const QList<KTAttendanceCalculationObj *> &rows, const QString &path)
{
    XlsxWorkbook book;
    attendanceBookHeaders(book, 1, {157, 761, 1345, 1787, 1758, 1759, 1760, 1762, 1763, 1764});
    // The same texts for every row: looked up once.
    const QString arranged = QStringLiteral("Arrange work");
    const QString notArranged = QStringLiteral("Not Arrange work");
    const QString onLeave = LanguageTable::text(1884);
    const QString noLeave = LanguageTable::text(1886);
    QString statusTexts[8];
    for (int status = 0; status < 8; ++status)
        statusTexts[status] = attendanceStatusUiText(status);
    QString levelTexts[4];
    for (int level = 0; level < 4; ++level)
        levelTexts[level] = attendanceOvertimeUiText(level);
    int line = 2;
    for (const KTAttendanceCalculationObj *row : rows) {
        book.write(line, 1, QString::number(line - 1));
        book.write(line, 2, row->personName);
        book.write(line, 3, row->date.toString(attendanceBookDateFormat));
        book.write(line, 4, row->workday ? arranged : notArranged);
        book.write(line, 5, row->status >= 0 && row->status < 8 ? statusTexts[row->status] : statusTexts[0]);
        book.write(line, 6, attendanceBookClock(row->signInTime));
        book.write(line, 7, attendanceBookClock(row->signOutTime));
        book.write(line, 8, row->leaveText);
        book.write(line, 9, row->onLeave ? onLeave : noLeave);
        book.write(line, 10, row->overtimeLevel >= 0 && row->overtimeLevel < 4 ? levelTexts[row->overtimeLevel]
                                                                                : levelTexts[0]);
        ++line;
    }
    return book.saveAs(path);
}

bool writeAttendanceStatisticsReport(const QList<KTAttendanceCalculationObj *> &rows, int persons,
                                     const QString &deviceName, const QString &path)
{
    const AttendanceStatistics stats = attendanceStatistics(rows, persons);
    XlsxWorkbook book;
    const QString title = QCoreApplication::translate("KTAttendanceRecordOrCalculation", "Attendance statistics report");
    book.write(1, 5, deviceName.isEmpty() ? title : deviceName + QLatin1Char(' ') + title);
    book.write(2, 5,
               QStringLiteral("%1 - %2")
                   .arg(stats.first.toString(attendanceBookDateFormat), stats.last.toString(attendanceBookDateFormat)));
    attendanceBookHeaders(book, 3, {1345, 1683, 1881, 1882, 1337, 1338, 1883, 1764, 1884});
    int line = 4;
    for (auto day = stats.days.constBegin(); day != stats.days.constEnd(); ++day, ++line) {
        const AttendanceDayCounters &c = day.value();
        book.write(line, 1, day.key().toString(attendanceBookDateFormat));
        const int counters[] = {c.persons, c.expected, c.present, c.late, c.leaveEarly, c.absent, c.overtime, c.leave};
        for (int i = 0; i < 8; ++i)
            book.write(line, 2 + i, QString::number(counters[i]));
    }
    return book.saveAs(path);
}
