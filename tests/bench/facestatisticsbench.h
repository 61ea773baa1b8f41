#pragma once

#include <QJsonObject>
#include <QString>

// The face statistics page on a year of 200,000 recognitions in 8 face
// groups: the statistics reply folded into the 12 month buckets and the
// groups, the legend rows and the pie rebuilt and the bar chart replotted,
// against a bare loop that buckets the same records by month and group from
// the same JSON array. The figure is the GUI thread's CPU time of the page
// against the loop's (the goal: 2 or less).
namespace FaceStatisticsBench {

struct Options
{
    int records = 200000;
    int groups = 8;
    int rounds = 5;
};

struct Figures
{
    int rounds = 0;
    int records = 0;
    double pageCpuSeconds = 0;
    double bareCpuSeconds = 0;
    double ratio = 0;
    double worstPageMs = 0;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
// Runs the benchmark, prints its figures and writes the figures file; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace FaceStatisticsBench
