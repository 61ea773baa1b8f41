#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

class KTAttendanceCalculationObj;
class KTAttendanceRecordObj;

// The workbooks of the attendance reports, written from the rows the
// operator checked, in the order they were checked. Every cell is text.

// The path an export is written to: the chosen name up to its first dot (in
// the file's name only, not its folders), then ".xlsx".
QString attendanceExportPath(const QString &chosen);

// The counters of one date of the statistics report.
struct AttendanceDayCounters
{
    int persons = 0;
    int expected = 0;
    int present = 0;
    int late = 0;
    int leaveEarly = 0;
    int absent = 0;
    int overtime = 0;
    int leave = 0;
};

struct AttendanceStatistics
{
    QDate first;
    QDate last;
    QMap<QDate, AttendanceDayCounters> days;
};

// persons: the number of persons the search covered.
AttendanceStatistics attendanceStatistics(const QList<KTAttendanceCalculationObj *> &rows, int persons);

// Each writer answers false when the file could not be written.
bool writeAttendanceRecordList(const QList<KTAttendanceRecordObj *> &rows, const QString &path);
bool writeAttendanceCalculationTable(const QList<KTAttendanceCalculationObj *> &rows, const QString &path);
// deviceName heads the title when not empty.
bool writeAttendanceStatisticsReport(const QList<KTAttendanceCalculationObj *> &rows, int persons,
                                     const QString &deviceName, const QString &path);

// The calculation table's texts of the operator's language.
QString attendanceStatusUiText(int status);
QString attendanceOvertimeUiText(int level);
