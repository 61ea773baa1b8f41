#pragma once

#include <QJsonObject>
#include <QString>

// The occupancy statistics search page on a Year report of 8 channels
// (12 buckets each): the reply read, the three pies filled and painted, the
// first channel's buckets drawn (table, scale, bar and line charts) and both
// plots and the table painted, against a bare QwtPlot with a
// QwtPlotMultiBarChart and one with three QwtPlotCurves given the same
// samples and painted at the same sizes, in the same run. The figure is the
// GUI thread's CPU time of the page against the bare plots.
namespace OccupancyStatsBench {

struct Options
{
    int rounds = 200;
    int channels = 8;
};

struct Figures
{
    int rounds = 0;
    double pageCpuSeconds = 0;
    double bareCpuSeconds = 0;
    double ratio = 0;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
// Runs the benchmark, prints its figures and writes the figures file; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace OccupancyStatsBench
