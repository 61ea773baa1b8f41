#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

// Speed of the log searches: a copy of the "Alarm" template filled with
// alarm and operation rows in time order over 30 days (256 channels of 16
// devices, 5 accounts) and system rows, then KTLog::search timed from the
// call to its QlogEvent, against the same statement with the same values
// stepped through the bare sqlite3 C API reading every column.
namespace LogSearchBench {

struct Case
{
    QString name;
    int rows = 0;
    double searchMs = 0;
    double bareMs = 0;
};

struct Figures
{
    int alarmRows = 0;
    int operationRows = 0;
    int systemRows = 0;
    int rounds = 0;
    double fillSeconds = 0;
    QVector<Case> cases;
    QString error;
};

// Medians of rounds for each case.
Figures run(int alarmRows, int operationRows, int systemRows, int rounds);
QJsonObject toJson(const Figures &figures);

} // namespace LogSearchBench
